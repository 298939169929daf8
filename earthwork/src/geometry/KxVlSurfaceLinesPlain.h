// The plain form of the surface-line join, kept inside the module: the
// tests compare the join with it.
#pragma once

#include "KxVlSurfaceLines.h"

namespace kxvl {

// The same join as joinSurfacePolyline with every crossing checked against,
// and located on, the whole of both lines (a pass over each line per
// crossing): the plain form whose results joinSurfacePolyline keeps while it
// looks only at the pieces near each crossing.
int joinSurfacePolylinePlain(const ZcGePoint2dArray& first, const ZcGePoint2dArray& second, LineList& result,
                             int upper, LineList* below, LineList* above);

}  // namespace kxvl
