// The positive "no value" mark, kept where results have always used it (the
// elevation of a section line off its ends, a superelevation or width target
// not yet set). Readers that meet both marks test for either; the usual mark
// is KxSt::kNoValue.
#pragma once

namespace KxSt {

inline constexpr double kNoValueAbove = 1e20;

}  // namespace KxSt
