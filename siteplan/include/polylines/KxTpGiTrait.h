// KxTpGiTrait: one placed conventional sign: a copy of the sign's
// description with its position, rotation, scale, width factor and shift,
// drawn by executing the sign's commands under the sign's transform.
//
// With the geometric helpers the rule-driven polylines use while they lay
// out their lines: the bulge of an arc, the arc of a polyline segment from
// its chord and bulge, and the thinning of straight runs of a chain.
#pragma once

#include "CTpDataTrait.h"

#include <ge/Matrix3d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>

class ZcDbEntity;
class ZcGeCircArc3d;
class ZcGeCompositeCurve3d;
class ZcGeLineSeg3d;
class ZcGiWorldDraw;

class KxTpGiTrait {
public:
  explicit KxTpGiTrait(const CTpDataTrait& sign);
  KxTpGiTrait(const KxTpGiTrait& other) = default;
  KxTpGiTrait& operator=(const KxTpGiTrait& other);
  virtual ~KxTpGiTrait();

  // Draws the sign: pushes signTransform, executes the commands, pops it;
  // true.
  bool draw(ZcGiWorldDraw* mode) const;
  // From the sign's units to the world: the coordinate system at the
  // position with the normal as Z axis, rotated by the direction and own
  // angles about the normal, scaled, then shifted in the sign's own units.
  ZcGeMatrix3d signTransform() const;
  void drawCommands(ZcGiWorldDraw* mode) const;

  double directionAngle = 0.0;  // radians, about the normal
  double signAngle = 0.0;       // the sign's own angle in its rule
  CTpDataTrait trait;
  double scale = 1.0;
  double widthFactor = 1.0;
  ZcGeVector3d normal = ZcGeVector3d::kZAxis;
  ZcGePoint3d position = ZcGePoint3d::kOrigin;
  ZcGeVector2d offset{0.0, 0.0};
  // The entity being drawn: its drawing gives the continuous line type and
  // the standard text style. Not owned.
  const ZcDbEntity* owner = nullptr;
};

// |tan(sweep / 4)|, negative when the arc's normal points down; true.
bool arcBulge(const ZcGeCircArc3d& arc, double& bulge);
// The arc of a polyline segment with the chord and the bulge (0: the
// three-point arc through the chord's ends and middle). False, the arc
// unchanged, for a zero chord with a bulge or circles that do not meet.
bool arcFromChord(ZcGeCircArc3d& arc, const ZcGeLineSeg3d& chord, double bulge);
// Thin the runs of line segments of a chain in place (arcs are kept, other
// curves dropped): a point stays when the turn there is at least
// `minAngle` (radians), or when the two legs through it are together at
// least `minLength` long. Every run keeps its first and last point.
void optimizeByAngle(ZcGeCompositeCurve3d& chain, double minAngle);
void optimizeByDistance(ZcGeCompositeCurve3d& chain, double minLength);
