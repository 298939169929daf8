// Number text of the settings stores: the wide-character atoi and atof rules
// (leading blanks, an optional sign, then as many digits as make sense; the
// rest is ignored; no number gives 0), always in the "C" locale.
#pragma once

#include <mfc/CString.h>

namespace kxbs {

int TextToInt(const wchar_t* text);
double TextToDouble(const wchar_t* text);

// min == max: no range; otherwise min <= value <= max.
template <class T>
bool InRange(T value, T min, T max) {
  return min == max || (value >= min && value <= max);
}

}  // namespace kxbs
