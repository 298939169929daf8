// Numbers to text and back, rounding, message texts of the toolkit's string
// table, message boxes and the layout of a text entity's string into lines.
//
// Every number text uses the point as decimal separator; no digit grouping.
// Precision arguments count decimals. Parsers answer TRUE/FALSE and write
// the number only on success (see kxutStringToDouble for the one exception).
#pragma once

#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <mfc/WinTypes.h>

class CWnd;
class ZcDbText;

// --- parsing ---
// Only "+-0123456789", not empty, at most one sign and only in front; the
// value as the runtime's integer reader gives it (clamped to the int range).
BOOL kxutStrToInt(const CString& text, int& value);
// With commaIsPoint every "," is read as "."; only "+-.0123456789", not
// empty, at most one sign (in front) and one point. "-", "+" and "." read 0.
BOOL kxutStrToDouble(const CString& text, double& value, BOOL commaIsPoint);
// The strict reader: white space trimmed, optional sign, digits, optional
// fraction, optional exponent introduced by e, E, d or D in [-308, 308]; the
// result must be finite and not denormal. On the two late failures (a
// non-finite mantissa or result) the non-finite value is left in `value`.
BOOL kxutStringToDouble(const CString& text, double& value);

// --- formatting ---
// Fixed-point with `precision` decimals; rounded first with
// kxutRoundDouble when `round` is set.
CString kxutDoubleToStr(double value, int precision, BOOL round);
// Decimal, right-aligned to at least `width` characters.
CString kxutIntToStr(int value, int width);
// The shortest fixed-point text (0 to 9 decimals) that reads back as the
// value rounded to 9 decimals: 2.0 -> "2", 1.5 -> "1.5", 1e-10 -> "0".
CString kxutSignificantDoubleToStr(double value);
// "%.4f".
CString kxutLinearToString(double value);
CString kxutElevationToString(double value);
CString kxutCoordinateToString(double value);
// printf-style formatting (wide-printf rules, "C" locale).
CString kxutStringFormat(const wchar_t* format, ...);

// --- rounding ---
// Halves away from zero with a slack of 1e-10; a negative count of decimals
// and infinities return the value unchanged.
double kxutRoundDouble(double value, int decimals);
// The value read back from kxutDoubleToStr(value, decimals, TRUE).
double kxutTrimDouble(double value, int decimals);
// Nearest integer (halves away from zero) of the value rounded to decimals.
int kxutRound(double value, int decimals);
// Whole part, plus one away from zero when the fraction's magnitude exceeds
// 0.5: 2.5 -> 2, 2.6 -> 3, -2.6 -> -3.
int kxutDoubleToInt(double value);
// LUPREC of the host; 2 when it cannot be read.
int kxutGetPrecision();

// --- message texts ---
// String `id` of the toolkit's own string table ("" when missing).
CString kxutLoadString(UINT id);
// String `id` used as format for the arguments.
CString kxutFormatString(UINT id, ...);
// As kxutFormatString, printed unchanged on the command line.
void kxutPrintf(UINT id, ...);
// Message box owned by `parent` (else the active window), captioned
// `caption` (else the short product name), shown in the modal state of the
// registered frame windows; answers the pressed button.
int kxutMessage(const wchar_t* text, UINT type, CWnd* parent = nullptr, const wchar_t* caption = nullptr);
// "ProductName" under the host's machine-wide product key; "" when unreadable.
CString kxutGetProductName();
// No display name is provided: always null.
const wchar_t* kxutGetCommonEntityPropertiesDisplayName();

// --- text layout ---
// Word-wraps the text entity's string into lines whose drawn width does not
// exceed `width` (one word wider than that makes a line of its own) and
// appends them to `lines`.
void kxutPartitionStrings(const ZcDbText* text, CStringArray& lines, double width);
// Expands tabs in place to the next multiple of 8 columns; returns the buffer.
const wchar_t* kxutParseTabs(CString& text);
