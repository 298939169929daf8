// The two marks of the system's numbers, defined once here, in the library at
// the bottom of the lowest module: "no value" (an unset elevation, a point
// that is not there, a result that could not be computed) and the radius of a
// straight piece (an infinite radius; its negative is the infinite radius of
// the other hand). The numerics module gives them as kxmt::kNoValue and
// kxmt::kInfiniteRadius, the foundation and the object modules under their
// own namespaces.
#pragma once

namespace kxn {

inline constexpr double kNoValue = -1e20;
inline constexpr double kInfiniteRadius = 1e20;

}  // namespace kxn
