// The value the module stores where a number has no value (a station, an
// offset, a coordinate of a point not yet placed).
#pragma once

#include <appearance/KxStNoValue.h>
#include <ge/Point2d.h>

namespace KxAg {

using KxSt::kNoValue;

inline bool isUndefinedPoint(const ZcGePoint2d& p) { return p.isEqualTo(ZcGePoint2d(kNoValue, kNoValue)); }

}  // namespace KxAg
