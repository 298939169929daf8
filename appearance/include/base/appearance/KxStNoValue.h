// The values that stand for "no value" across the module: in doubles and coordinates, in
// integers, and the text shown where a value is missing.
#pragma once

namespace KxSt {

inline constexpr double kNoValue = -1e20;
inline constexpr int kNoInteger = static_cast<int>(0x80000000u);
inline constexpr const wchar_t* kNoValueText = L"<НЕТ ЗНАЧЕНИЯ>";

}  // namespace KxSt
