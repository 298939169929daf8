// Date texts in the user's short date format. The platform keeps one locale
// setting, the short date pattern of the user's default locale
// ("dd.MM.yyyy" unless changed): d, dd day, M, MM month, y, yy, yyyy year,
// text in single quotes literal ('' a quote), any other character as it
// stands.
#pragma once

#include <mfc/DateTime.h>
#include <mfc/WinTypes.h>

#include <string>

using LCID = DWORD;
#ifndef LOCALE_USER_DEFAULT
#define LOCALE_USER_DEFAULT 0x0400u
#endif
#ifndef LOCALE_SYSTEM_DEFAULT
#define LOCALE_SYSTEM_DEFAULT 0x0800u
#endif
#ifndef DATE_SHORTDATE
#define DATE_SHORTDATE 0x00000001u
#endif
#ifndef DATE_LONGDATE
#define DATE_LONGDATE 0x00000002u
#endif

// Formats `date` (the current local date when null) by `format`, or by the
// locale's short date pattern when `format` is null (DATE_SHORTDATE and
// DATE_LONGDATE both take it; they may not be given with a format).
// Returns the characters written including the null, or with `size` 0 the
// size needed. 0 on failure: ERROR_INVALID_PARAMETER for a date that is no
// calendar date (month 1..12, day within the month, year 1..9999), a
// negative size or a null buffer with a size; ERROR_INSUFFICIENT_BUFFER for
// a short buffer.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR buffer, int size);
inline int GetDateFormat(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR buffer, int size) {
  return GetDateFormatW(locale, flags, date, format, buffer, size);
}

namespace kxp {
// The short date pattern of the user's default locale; returns the previous
// one. Tests fix it; an empty pattern restores "dd.MM.yyyy".
std::wstring SetShortDatePattern(const std::wstring& pattern);
std::wstring ShortDatePattern();
}  // namespace kxp
