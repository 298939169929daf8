// The "no value" mark of the modules (defined once, in the mathematics module)
// as the foundation and the modules above it name it; the object modules know
// it as KxSt::kNoValue.
#pragma once

#include <numerics/KxMtNoValue.h>

namespace kxbs {

inline constexpr double kNoValue = kxmt::kNoValue;

}  // namespace kxbs
