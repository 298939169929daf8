// Private helpers of the typed values.
#pragma once

#include <mfc/CString.h>

#include <ge/GeTol.h>

namespace kxp::values {

constexpr double kNoValue = -1e20;
constexpr int kNoInteger = static_cast<int>(0x80000000u);
constexpr double kPi = 3.141592653589793;

// Equal to 0 within the point tolerance of the host's global tolerance.
bool IsZero(double value);
// Removes every occurrence of `part`; the count removed.
int RemoveAll(CString& text, const CString& part);
// Pads the integer part (the text before a point) with leading "0" to
// `digits` characters.
CString PadInteger(const CString& text, int digits);
CString FormatInt(long long value);

}  // namespace kxp::values
