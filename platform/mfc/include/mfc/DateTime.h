// COleDateTime (a DATE: days since 1899-12-30 00:00 as a double, the time of
// day as the fraction; for dates before the epoch the fraction still counts
// forward from midnight), COleDateTimeSpan (days as a double) and
// COleCurrency (CY: a 64-bit integer in units of 1/10000). Text is formatted
// and parsed in the "C" locale.
#pragma once

#include <mfc/CString.h>
#include <mfc/Variant.h>

#include <ctime>

#ifndef VAR_TIMEVALUEONLY
#define VAR_TIMEVALUEONLY ((DWORD)0x00000001)
#endif
#ifndef VAR_DATEVALUEONLY
#define VAR_DATEVALUEONLY ((DWORD)0x00000002)
#endif

#define AFX_OLE_DATETIME_ERROR (-1)

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

// DATE <-> calendar fields (years 100 to 9999), rounded to the second.
// FALSE for a date out of range or an invalid field.
INT SystemTimeToVariantTime(const SYSTEMTIME* lpSystemTime, DATE* pvtime);
INT VariantTimeToSystemTime(DATE vtime, SYSTEMTIME* lpSystemTime);

class COleDateTimeSpan;

class COleDateTime {
public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  // The current local time, to the second.
  static COleDateTime GetCurrentTime();
  // Whether the DATE lies within the supported range (years 100 to 9999).
  static bool IsValidDate(DATE dt) noexcept;

  COleDateTime() noexcept : m_dt(0), m_status(valid) {}
  COleDateTime(DATE dtSrc) noexcept;
  COleDateTime(const VARIANT& varSrc);
  COleDateTime(std::time_t timeSrc);  // seconds since 1970 as local time
  COleDateTime(const SYSTEMTIME& systimeSrc);
  COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);

  COleDateTime& operator=(DATE dtSrc) noexcept;
  COleDateTime& operator=(const VARIANT& varSrc);
  COleDateTime& operator=(std::time_t timeSrc);
  COleDateTime& operator=(const SYSTEMTIME& systimeSrc);

  DateTimeStatus GetStatus() const noexcept { return m_status; }
  void SetStatus(DateTimeStatus status) noexcept { m_status = status; }
  operator DATE() const noexcept { return m_dt; }

  bool GetAsSystemTime(SYSTEMTIME& sysTime) const;

  // Field access; AFX_OLE_DATETIME_ERROR unless the status is valid.
  int GetYear() const;
  int GetMonth() const;      // 1-12
  int GetDay() const;        // 1-31
  int GetHour() const;       // 0-23
  int GetMinute() const;     // 0-59
  int GetSecond() const;     // 0-59
  int GetDayOfWeek() const;  // 1 = Sunday ... 7 = Saturday
  int GetDayOfYear() const;  // 1 = 1 January

  // 0 on success; 1 (status invalid) for a field out of range.
  int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
  int SetDate(int nYear, int nMonth, int nDay);
  int SetTime(int nHour, int nMin, int nSec);

  bool operator==(const COleDateTime& date) const noexcept;
  bool operator!=(const COleDateTime& date) const noexcept { return !(*this == date); }
  bool operator<(const COleDateTime& date) const noexcept;
  bool operator>(const COleDateTime& date) const noexcept { return date < *this; }
  bool operator<=(const COleDateTime& date) const noexcept { return !(date < *this); }
  bool operator>=(const COleDateTime& date) const noexcept { return !(*this < date); }

  COleDateTime operator+(const COleDateTimeSpan& dateSpan) const;
  COleDateTime operator-(const COleDateTimeSpan& dateSpan) const;
  COleDateTime& operator+=(const COleDateTimeSpan& dateSpan);
  COleDateTime& operator-=(const COleDateTimeSpan& dateSpan);
  COleDateTimeSpan operator-(const COleDateTime& date) const;

  // Default form: "MM/DD/YYYY HH:MM:SS"; the date alone when the time is
  // midnight (or with VAR_DATEVALUEONLY), the time alone when the date is the
  // epoch day (or with VAR_TIMEVALUEONLY). "Invalid DateTime" for an invalid
  // status, empty for null.
  CString Format(DWORD dwFlags = 0, LCID lcid = 0x0400) const;
  // strftime-like codes in the "C" locale: %a %A %b %B %c %d %H %I %j %m %M
  // %p %S %U %w %W %x %X %y %Y %z %Z %%; "#" after "%" drops leading zeros.
  // (The framework's Format(UINT nFormatID) overload is left out: UINT and
  // DWORD are the same type here; load the format string and pass it.)
  CString Format(LPCTSTR lpszFormat) const;

  // Reads "YYYY-MM-DD[(T| )HH:MM[:SS]]", "M/D/YYYY", "D.M.YYYY", English month
  // names ("15 Mar 2023", "March 15, 2023"), each optionally followed by a
  // time "H:MM[:SS]" with optional AM/PM, or a time alone (on the epoch day).
  // Two-digit years 00-29 are 20xx, 30-99 19xx. On failure the status
  // becomes invalid and the result is false.
  bool ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = 0x0400);

  DATE m_dt;
  DateTimeStatus m_status;
};

class COleDateTimeSpan {
public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() noexcept : m_span(0), m_status(valid) {}
  COleDateTimeSpan(double dblSpanSrc) noexcept : m_span(dblSpanSrc), m_status(valid) {}
  COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept;

  DateTimeSpanStatus GetStatus() const noexcept { return m_status; }
  void SetStatus(DateTimeSpanStatus status) noexcept { m_status = status; }
  void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept;

  double GetTotalDays() const noexcept { return m_span; }
  double GetTotalHours() const noexcept { return m_span * 24; }
  double GetTotalMinutes() const noexcept { return m_span * 24 * 60; }
  double GetTotalSeconds() const noexcept { return m_span * 24 * 60 * 60; }
  // Components of the span rounded to the second; all carry the span's sign.
  LONG GetDays() const noexcept;
  LONG GetHours() const noexcept;
  LONG GetMinutes() const noexcept;
  LONG GetSeconds() const noexcept;

  operator double() const noexcept { return m_span; }

  bool operator==(const COleDateTimeSpan& s) const noexcept { return m_span == s.m_span; }
  bool operator!=(const COleDateTimeSpan& s) const noexcept { return m_span != s.m_span; }
  bool operator<(const COleDateTimeSpan& s) const noexcept { return m_span < s.m_span; }
  bool operator>(const COleDateTimeSpan& s) const noexcept { return m_span > s.m_span; }
  bool operator<=(const COleDateTimeSpan& s) const noexcept { return m_span <= s.m_span; }
  bool operator>=(const COleDateTimeSpan& s) const noexcept { return m_span >= s.m_span; }

  COleDateTimeSpan operator+(const COleDateTimeSpan& s) const noexcept;
  COleDateTimeSpan operator-(const COleDateTimeSpan& s) const noexcept;
  COleDateTimeSpan& operator+=(const COleDateTimeSpan& s) noexcept;
  COleDateTimeSpan& operator-=(const COleDateTimeSpan& s) noexcept;
  COleDateTimeSpan operator-() const noexcept;

  // %D days, %H hours, %M minutes, %S seconds (two digits for H, M, S), %%.
  CString Format(LPCTSTR pFormat) const;

  double m_span;
  DateTimeSpanStatus m_status;
};

class COleCurrency {
public:
  enum CurrencyStatus { valid = 0, invalid = 1, null = 2 };

  COleCurrency() noexcept : m_status(valid) { m_cur.int64 = 0; }
  COleCurrency(CY cySrc) noexcept : m_cur(cySrc), m_status(valid) {}
  COleCurrency(const VARIANT& varSrc);
  // Units plus fractional units (1/10000); both carry their own sign.
  COleCurrency(LONG nUnits, LONG nFractionalUnits);

  COleCurrency& operator=(CY cySrc) noexcept;
  COleCurrency& operator=(const VARIANT& varSrc);

  CurrencyStatus GetStatus() const noexcept { return m_status; }
  void SetStatus(CurrencyStatus status) noexcept { m_status = status; }
  void SetCurrency(LONG nUnits, LONG nFractionalUnits);
  operator CY() const noexcept { return m_cur; }

  bool operator==(const COleCurrency& c) const noexcept {
    return m_status == c.m_status && m_cur.int64 == c.m_cur.int64;
  }
  bool operator!=(const COleCurrency& c) const noexcept { return !(*this == c); }
  bool operator<(const COleCurrency& c) const noexcept { return m_cur.int64 < c.m_cur.int64; }
  bool operator>(const COleCurrency& c) const noexcept { return m_cur.int64 > c.m_cur.int64; }
  bool operator<=(const COleCurrency& c) const noexcept { return m_cur.int64 <= c.m_cur.int64; }
  bool operator>=(const COleCurrency& c) const noexcept { return m_cur.int64 >= c.m_cur.int64; }

  // Arithmetic; an overflow makes the result's status invalid.
  COleCurrency operator+(const COleCurrency& c) const noexcept;
  COleCurrency operator-(const COleCurrency& c) const noexcept;
  COleCurrency& operator+=(const COleCurrency& c) noexcept;
  COleCurrency& operator-=(const COleCurrency& c) noexcept;
  COleCurrency operator-() const noexcept;
  COleCurrency operator*(long nOperand) const noexcept;
  COleCurrency operator/(long nOperand) const noexcept;  // division by 0: invalid
  COleCurrency& operator*=(long nOperand) noexcept;
  COleCurrency& operator/=(long nOperand) noexcept;

  // The amount as a plain decimal with up to four decimals, trailing zeros
  // dropped ("12.5", "-0.0001", "3"); "Invalid currency" or empty for the
  // invalid and null states.
  CString Format(DWORD dwFlags = 0, LCID lcid = 0x0400) const;
  // Reads an optionally signed decimal (surrounding blanks allowed); more than
  // four decimals round half to even. On failure the status becomes invalid.
  bool ParseCurrency(LPCTSTR lpszCurrency, DWORD dwFlags = 0, LCID lcid = 0x0400);

  CY m_cur;
  CurrencyStatus m_status;
};

namespace kxp {
// Exact decimal text of a currency value (the Format rule above).
CString CurrencyToText(LONGLONG cy);
// Parses decimal text into 1/10000 units; false for malformed text or overflow.
bool TextToCurrency(const wchar_t* text, LONGLONG& cy);
}  // namespace kxp
