// The values that stand for "no value" across the module: in doubles and coordinates, in
// integers, and the text shown where a value is missing.
#pragma once

#include <foundation/KxBsNoValue.h>

namespace KxSt {

inline constexpr double kNoValue = kxbs::kNoValue;
// The positive mark, kept where results have always used it (the elevation
// of a section line off its ends, a superelevation or width target not yet
// set). Readers that meet both marks test for either; the usual mark is
// kNoValue.
inline constexpr double kNoValueAbove = -kxbs::kNoValue;
inline constexpr int kNoInteger = static_cast<int>(0x80000000u);
inline constexpr const wchar_t* kNoValueText = L"<НЕТ ЗНАЧЕНИЯ>";

}  // namespace KxSt
