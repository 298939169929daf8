// Helpers shared by the label generator's labelling passes.
#pragma once

#include "KxRsAlignmentGenerator.h"

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>

class COleVariant;
class KxDbAlignment;
class KxDbLabelStyle;
class KxDbStyleEntity;
class ZcGiWorldDraw;

namespace kxag {

// A label style open for read, or null when the id is null or does not open
// as a label style (such a label is skipped).
KxDbLabelStyle* generatorOpenStyle(const ZcDbObjectId& id);
// Whether the style's visibility property is on.
bool generatorStyleVisible(KxDbLabelStyle* style);
// A profile open for read as a styled entity, or null.
KxDbStyleEntity* generatorOpenProfile(const ZcDbObjectId& id);
// Draws one label of the connected style under the generated-label marker.
void generatorDrawLabel(ZcGiWorldDraw* draw, KxDbLabelStyle* style, KxDbAlignment* alignment);
// Draws the marker symbol of a marker style at a point with an angle;
// nothing when the id is null or does not open.
void generatorDrawMarker(ZcGiWorldDraw* draw, const ZcDbObjectId& markerId, const ZcGePoint2d& point,
                         double angle);
// The profile values shared by the station, PVI and PI labels, at station s:
// 1 with a value, 0 without, -1 when the name is none of them.
int generatorProfileValue(const CString& name, double s, COleVariant& value);

}  // namespace kxag

// The module's access to the generator's private parts: the shared label
// state that the labelling passes write and the callbacks read, and the
// major generator a minor records as its parent.
class KxAgGeneratorPass {
public:
  static KxRsAlignmentGenerator::LayoutData& state() { return KxRsAlignmentGenerator::layout_data; }
  static KxRsAlignmentGenerator* parent(const KxRsAlignmentGenerator& generator) { return generator.m_pParent; }
};
