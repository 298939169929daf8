// The value that stands for "no value" in doubles and coordinates across the
// modules: an unset elevation, a point that is not there, a result that could
// not be computed. Defined once here, below every module that files or tests
// it; the object modules know it as KxSt::kNoValue.
#pragma once

namespace kxbs {

inline constexpr double kNoValue = -1e20;

}  // namespace kxbs
