// The selection marker drawn before a label that an object draws for itself
// (a label generator's, a section's or a view's own labels) and on the lines
// of a view that cannot be picked: the smallest 32-bit integer, widened. It
// names no sub-entity, so the sub-entity queries and grips pass it over.
#pragma once

#include <cstdint>
#include <limits>

namespace KxSt {

inline constexpr int kLabelMarker = std::numeric_limits<std::int32_t>::min();

}  // namespace KxSt
