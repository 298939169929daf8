// The value the module stores where a number has no value (a station, an
// offset, a coordinate of a point not yet placed).
#pragma once

#include <ge/Point2d.h>

namespace KxAg {

inline constexpr double kNoValue = -1e20;

inline bool isUndefinedPoint(const ZcGePoint2d& p) { return p.isEqualTo(ZcGePoint2d(kNoValue, kNoValue)); }

}  // namespace KxAg
