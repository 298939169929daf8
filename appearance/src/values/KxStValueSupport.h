// Private helpers of the typed values.
#pragma once

#include <appearance/KxStNoValue.h>

#include <mfc/CString.h>

#include <ge/GeTol.h>

namespace kxp::values {

using KxSt::kNoInteger;
using KxSt::kNoValue;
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
