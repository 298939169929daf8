// The drawing of a polyline by its line rule: every line of the rule's view
// becomes dashes along the polyline offset sideways by the line's offset,
// drawn with the line's width and colour and interrupted where conventional
// signs stand. Shared by the topographic polyline and the legacy 2D one,
// which differ where `legacy` says.
#pragma once

#include "KxGeOffsetCurve3d.h"
#include "KxTpGiTrait.h"

#include <db/ObjectId.h>
#include <ge/CompositeCurve3d.h>
#include <ge/Matrix3d.h>
#include <ge/Vector3d.h>

#include <vector>

class ZcDbDatabase;
class ZcDbEntity;
class ZcGiWorldDraw;

struct KxTcRuleDrawInput {
  const ZcDbEntity* entity = nullptr;  // owner of the signs, layer and colour
  ZcDbDatabase* db = nullptr;          // the drawing whose cache holds the rule
  ZcDbObjectId ruleId;
  int graphView = 1;
  double userWidth = 0.0;
  int justification = 0;
  double patternScale = 1.0;  // the entity's linetype scale x LTSCALE
  // The chain the pattern is laid along: in the plane's own coordinates
  // (z 0) for the topographic polyline, in world coordinates for the legacy
  // one.
  ZcGeCompositeCurve3d chain;
  // From the chain's coordinates to the world (topographic polyline).
  ZcGeMatrix3d planeToWorld;
  // The legacy polyline: no transform, no simplification, no element limit,
  // dashes in its own colour at its elevation, signs on its normal.
  bool legacy = false;
  ZcGeVector3d normal = ZcGeVector3d::kZAxis;
  double elevation = 0.0;
  bool dragging = false;
};

// A sign placed on a line: the cached description (the cache keeps it) and
// where and how it stands; made into a KxTpGiTrait when it is drawn.
struct KxTcPlacedSign {
  const CTpDataTrait* sign = nullptr;
  ZcGePoint3d position = ZcGePoint3d::kOrigin;
  double directionAngle = 0.0;
  double signAngle = 0.0;
  double scale = 1.0;
  double widthFactor = 1.0;
  ZcGeVector3d normal = ZcGeVector3d::kZAxis;
  ZcGeVector2d offset{0.0, 0.0};
  KxTpGiTrait trait() const;
};

// One laid-out line of a rule view: its dashes on the offset, its signs
// moved onto the offset, its stroke width and colour index.
struct KxTcRuleLineLayout {
  std::vector<KxGeImpCurve> dashes;
  std::vector<KxTcPlacedSign> signs;
  double width = 0.0;
  int colorIndex = 0;
};

// Lays the rule's lines out along the chain; 1, or 0 when the rule, its
// view or a sign is missing or the chain has no pieces.
int kxtcLayOutRule(const KxTcRuleDrawInput& input, std::vector<KxTcRuleLineLayout>& lines, int& dashCount);

// Lays out and draws; 1 when drawn by the rule, 0 when the caller draws
// the plain polyline instead.
int kxtcDrawByRule(const KxTcRuleDrawInput& input, ZcGiWorldDraw* mode);

// A polyline's segments as a chain of lines and arcs (every arc from 0 over
// its sweep); vertices as given (world points with their bulges), closed
// when asked. Points and empty segments are left out.
void kxtcChainFromVertices(const std::vector<ZcGePoint3d>& points, const std::vector<double>& bulges, bool closed,
                           ZcGeCompositeCurve3d& chain);
