// Private helpers of the control library of KxFoundation20: its string
// table, message boxes and number texts.
#pragma once

#include <mfc/CString.h>
#include <mfc/WinTypes.h>

namespace kxbs::ui {

// String `id` of the control library's table; empty for an unknown id.
CString LoadUiString(UINT id);
// String `id` used as a printf-style format for the further arguments.
CString FormatUiString(UINT id, ...);

// Fixed-point text with `decimals` decimals ("%.<n>f", "C" locale).
CString DoubleToStr(double x, int decimals);
// Fifteen decimals without trailing zeros and without a trailing point.
CString SignificantDoubleToStr(double x);
// The runtime's lenient conversions: the longest leading number is read,
// the rest ignored; no number gives 0.
double WToF(const wchar_t* text);
int WToI(const wchar_t* text);

// The base module's bitmap resources 5002, 5005 and 5006, drawn in code;
// null for any other id. The caller owns the bitmap.
HBITMAP LoadModuleBitmap(UINT id);

// Whether visual themes are in use (the process themed, the theme active and
// the common controls above version 5). No visual-styles library exists on
// this platform, so controls take their classic look.
inline bool VisualThemesInUse() { return false; }

// Builds the bitmap buttons' module-wide drawing resources again (system
// colours, face and light brushes, display depth); they are built when the
// module is loaded. Only after the display's colour depth has changed.
void ReloadButtonResources();

}  // namespace kxbs::ui
