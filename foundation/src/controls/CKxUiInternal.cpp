#include "CKxUiInternal.h"

#include <foundation/KxBsServices.h>
#include <mfc/Wnd.h>
#include <win/MessageBox.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cwchar>
#include <cwctype>

namespace kxbs::ui {

// The control library's texts live in the base module's string table.
CString LoadUiString(UINT id) { return kxbsLoadString(int(id)); }

CString FormatUiString(UINT id, ...) {
  const CString format = LoadUiString(id);
  CString out;
  va_list args;
  va_start(args, id);
  out.FormatV(format, args);
  va_end(args);
  return out;
}

CString DoubleToStr(double x, int decimals) {
  // A negative count would make "%.-1f", a format the runtime rejects as an
  // invalid parameter (stopping the process); it is written with none.
  decimals = std::max(decimals, 0);
  CString format;
  format.Format(L"%%.%df", decimals);
  CString out;
  out.Format(format, x);
  return out;
}

CString SignificantDoubleToStr(double x) {
  CString s = DoubleToStr(x, 15);
  s.TrimRight(L'0');
  s.TrimRight(L'.');
  return s;
}

double WToF(const wchar_t* text) {
  if (text == nullptr) return 0.0;
  wchar_t* end = nullptr;
  const double v = std::wcstod(text, &end);
  return end == text ? 0.0 : v;
}

int WToI(const wchar_t* text) {
  if (text == nullptr) return 0;
  wchar_t* end = nullptr;
  const long long v = std::wcstoll(text, &end, 10);
  if (end == text) return 0;
  return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

}  // namespace kxbs::ui
