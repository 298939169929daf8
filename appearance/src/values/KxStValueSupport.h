// Private helpers of the typed values.
#pragma once

#include <appearance/KxStNoValue.h>

#include <mfc/CString.h>

#include <ge/GeTol.h>

class KxStValueDouble;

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
// A number rounded by the precision and a rounding mode of the real-number
// value, as decimal text with exactly `precision` decimals (no point for 0);
// an empty text for a mode outside the enumeration. Shared by the real-number,
// station and angle values.
CString RoundText(double value, int precision, int rounding);

// Takes the sign off a number typed for the real-number value `v`: the
// brackets of sign b, then (when `minusBehind`) the "-" written behind it
// under sign s_a, then a leading "-"; with `decimalComma`, a decimal comma
// under decimal character c becomes a point. 0 when nothing is left of the
// text.
int TakeTypedSign(const KxStValueDouble& v, CString& text, bool& negative, bool minusBehind,
                  bool decimalComma = true);

}  // namespace kxp::values
