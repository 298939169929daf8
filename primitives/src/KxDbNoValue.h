// The value that stands for "no value" in the module's doubles and coordinates
// (an unset elevation, a point that is not there). Private to the module.
#pragma once

namespace kxp::primitives {

inline constexpr double kNoValue = -1e20;

}  // namespace kxp::primitives
