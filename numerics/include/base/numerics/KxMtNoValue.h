// The value that stands for "no value" in doubles and coordinates across the
// modules: an unset elevation, a point that is not there, a result that could
// not be computed. Defined once here, in the lowest module; the foundation
// gives it as kxbs::kNoValue and the object modules as KxSt::kNoValue.
#pragma once

namespace kxmt {

inline constexpr double kNoValue = -1e20;

}  // namespace kxmt
