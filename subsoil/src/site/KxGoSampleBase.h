// The kind of a section's base object and the station and offset of a plan
// point on a cross-section sample line, shared by the source data and the
// station look-ups of a pass.
#pragma once

#include <ge/Point2d.h>

class ZcDbObject;
class KxDbSampleLine;

namespace kxgo {

// 0 geology section line, 1 alignment, 2 cross-section sample line, -1 any
// other class (exact classes only).
int sampleTypeOf(const ZcDbObject* object);
// Station (from the alignment crossing) and plan distance of a point on a
// cross-section sample line.
ZcGePoint2d sampleLineStationOffset(const KxDbSampleLine* sample, const ZcGePoint2d& planPoint);

}  // namespace kxgo
