// Numbers, Boolean values, variants, angles and line weights as the texts
// shown in labels, tables and property grids, and back; rounding. (The
// rounding of profile and section elevations by the drawing's settings is
// with the settings, KxStSettingsDrawing.h.)
//
// Missing values: a real number of -1e20 and an integer of 0x80000000 are
// written "."; reading exactly "." gives them back and counts as success.
// Line weights are the host's codes: hundredths of a millimetre, -1 by
// layer, -2 by block, -3 by default.
#pragma once

#include <mfc/CString.h>
#include <mfc/Variant.h>

class KxStValue;

// Rounded to `precision` decimals (kxstRoundPrec) and written with exactly
// that many; with `minIntDigits` > 0 the integer part is padded with `fill`.
CString kxstDoubleToString(double value, int precision, int minIntDigits, wchar_t fill);
// Decimal text padded with `fill` to `minDigits` digits (after a "-").
CString kxstIntegerToString(int value, int minDigits, wchar_t fill);
int kxstStringToDouble(const CString& text, double& value);
int kxstStringToInteger(const CString& text, int& value);
// "Да" or "Нет".
CString kxstBooleanToString(int flag);
// The text of a variant; a given format writes integers, real numbers and
// texts of its own kind.
CString kxstVariantToString(const VARIANT& value, KxStValue* format);
// The sign of the angle is carried by the degrees alone.
void kxstDgrMntSndToRadians(int degrees, int minutes, double seconds, double& radians);
void kxstRadiansToDgrMntSnd(double radians, int& degrees, int& minutes, double& seconds);
// "ПоУмолчанию", "ПоБлоку", "ПоСлою" or millimetres with 2 decimals and " мм".
CString kxstLineweightToString(int lineweight);
int kxstStringToLineweight(const CString& text);
int isStringEqual(const CString& a, const CString& b, int ignoreCase);
// Halves away from zero; a remainder short of half a step by less than 1e-10
// rounds up too. Infinities and a negative precision return the value.
double kxstRoundPrec(double value, int precision);
