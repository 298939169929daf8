/*
 * Converts calendar dates and times to and from DATE day numbers, and amounts of money to and from
 * integers scaled by 10,000, with arithmetic, parsing and formatting for both. A DATE counts days
 * from 1899-12-30, and its fraction is a time of day that runs forward even when the number is
 * negative, so -1.25 is 1899-12-29 06:00. Setters check the fields and encode them through
 * fromFields, readers decode through toFields, and comparison and arithmetic go through linear and
 * fromLinear. Text is split into tokens, divided at the first colon into date and time, and ends
 * in SetDateTime for the range check. Each value carries a status beside its number, and failed
 * conversions or overflowing sums show up there instead of as exceptions.
 */
#include <mfc/DateTime.h>
#include <mfc/SessionClock.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

namespace {

// The limits apply to the raw number. Below zero a later time of day makes the number smaller, so
// the lowest accepted value is the last instant of its day, not the first.
constexpr double kMinDate = -657434.99999999;  // 0100-01-01 23:59:59.999... (time counts forward)
constexpr double kMaxDate = 2958465.99999999;  // 9999-12-31 23:59:59.999...

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Years start in March here, so January and February belong to the year before. That puts the
  // leap day last and lets one formula give the month offsets.
  y -= m <= 2;
  // Shifts negative years first, because integer division truncates toward zero and the era must
  // round down.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // The first term is the number of days before the month, counted from March: April is month 1
  // and gives (153 + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (long long)doe - 719468;
}

// Inverse of daysFromCivil: it splits the day number into a 400-year era of 146097 days, a year
// within the era and a day within that March-based year.
void civilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  // Leap days are taken out before dividing by 365, or the last day of a leap cycle would spill
  // into the next year: day 1460 gives (1460 - 1) / 365 = 3, not 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = (long long)yoe + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the calendar year that follows the March-based one.
  y = int(yy + (m <= 2));
}

// Works out to -25569. Adding it to a DATE's whole part gives days since 1970, and subtracting it
// goes the other way.
const long long kEpochDays = daysFromCivil(1899, 12, 30);

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Requires m in 1 to 12, since it indexes the table without a check.
int daysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

struct Fields {
  int year, month, day, hour, minute, second;
  int dayOfWeek;  // 0 = Sunday
  int dayOfYear;  // 1-based
};

// DATE -> fields, rounded to the nearest second. False when out of range.
bool toFields(DATE dt, Fields& f) {
  // Written as a negated range test so that NaN, which fails both comparisons, is rejected as
  // well.
  if (!(dt >= kMinDate && dt <= kMaxDate)) return false;
  double whole = std::trunc(dt);
  // The sign belongs to the day alone; the time is the magnitude of the fraction.
  double frac = std::fabs(dt - whole);
  long long day = (long long)whole;
  long long secs = std::llround(frac * 86400.0);
  // Rounding can reach a full day: 1.999999 gives 86400 seconds and becomes day 2 at midnight. The
  // carry is +1 for negative days too, because time runs forward there as well.
  if (secs >= 86400) {
    secs -= 86400;
    day += 1;
  }
  long long z = day + kEpochDays;
  civilFromDays(z, f.year, f.month, f.day);
  // Checked again after rounding, since the carry can push a value near the upper limit into year
  // 10000.
  if (f.year < 100 || f.year > 9999) return false;
  f.hour = int(secs / 3600);
  f.minute = int(secs / 60 % 60);
  f.second = int(secs % 60);
  // The remainder may be negative before 1970, hence the + 7. For 1899-12-30, -25569 % 7 is -5,
  // and (-5 + 7 + 4) % 7 = 6, a Saturday.
  f.dayOfWeek = int(((z % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  f.dayOfYear = int(z - daysFromCivil(f.year, 1, 1) + 1);
  return true;
}

// The month is tested before the day, so daysInMonth never sees a month outside its table.
bool validFields(int y, int mo, int d, int h, int mi, int s) {
  return y >= 100 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= daysInMonth(y, mo) && h >= 0 && h <= 23 &&
         mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
}

// Expects fields that have passed validFields. For days before 1899-12-30 the time is subtracted:
// 1899-12-29 06:00 is day -1 and time 0.25, which gives -1.25.
DATE fromFields(int y, int mo, int d, int h, int mi, int s) {
  long long day = daysFromCivil(y, unsigned(mo), unsigned(d)) - kEpochDays;
  double time = (h * 3600.0 + mi * 60.0 + s) / 86400.0;
  return day >= 0 ? double(day) + time : double(day) - time;
}

// DATE -> a linear day count in which time increases monotonically.
double linear(DATE dt) {
  // -1.25 becomes -1 + 0.25 = -0.75, which lies between 1899-12-29 at -1 and 1899-12-30 at 0. Raw
  // values would order the times within a negative day backwards.
  double whole = std::trunc(dt);
  double frac = std::fabs(dt - whole);
  return whole + frac;
}

// Inverse of linear. Floor, not truncation, finds the day: -0.75 gives day -1 and fraction 0.25,
// so the result is -1.25.
DATE fromLinear(double l) {
  double day = std::floor(l);
  double frac = l - day;
  return day >= 0 ? day + frac : day - frac;
}

const wchar_t* const kDayAbbr[7] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
const wchar_t* const kDayName[7] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                    L"Thursday", L"Friday", L"Saturday"};
const wchar_t* const kMonthAbbr[12] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                       L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
const wchar_t* const kMonthName[12] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                       L"July",    L"August",   L"September", L"October", L"November", L"December"};

// The width counts digits without the sign, so -5 padded to width 2 is "-05".
void appendNumber(std::wstring& out, long long v, int width, bool pad) {
  std::wstring digits = std::to_wstring(v < 0 ? -v : v);
  if (v < 0) out.push_back(L'-');
  if (pad)
    for (int i = int(digits.size()); i < width; ++i) out.push_back(L'0');
  out += digits;
}

// Expands strftime-like codes with fixed English names, independent of any locale. It appends to
// out, and %c, %x and %X call it again with a fixed format. Those formats contain none of the
// three codes, so the nesting stops at one level.
void formatCodes(std::wstring& out, const wchar_t* fmt, const Fields& f, int depth = 0) {
  for (const wchar_t* p = fmt; *p; ++p) {
    if (*p != L'%') {
      out.push_back(*p);
      continue;
    }
    ++p;
    bool alt = false;
    // The # flag drops zero padding from numbers and picks the long form of %c and %x.
    if (*p == L'#') {
      alt = true;
      ++p;
    }
    // A lone % at the end of the format produces nothing; stopping here also keeps the loop from
    // stepping past the terminator.
    if (!*p) break;
    bool pad = !alt;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
    int yday0 = f.dayOfYear - 1;
    switch (*p) {
      case L'a':
        out += kDayAbbr[f.dayOfWeek];
        break;
      case L'A':
        out += kDayName[f.dayOfWeek];
        break;
      case L'b':
        out += kMonthAbbr[f.month - 1];
        break;
      case L'B':
        out += kMonthName[f.month - 1];
        break;
      case L'c':
        if (depth == 0) formatCodes(out, alt ? L"%A, %B %#d, %Y %H:%M:%S" : L"%a %b %d %H:%M:%S %Y", f, 1);
        break;
      case L'd':
        appendNumber(out, f.day, 2, pad);
        break;
      case L'H':
        appendNumber(out, f.hour, 2, pad);
        break;
      case L'I':
        appendNumber(out, hour12, 2, pad);
        break;
      case L'j':
        appendNumber(out, f.dayOfYear, 3, pad);
        break;
      case L'm':
        appendNumber(out, f.month, 2, pad);
        break;
      case L'M':
        appendNumber(out, f.minute, 2, pad);
        break;
      case L'p':
        out += f.hour < 12 ? L"AM" : L"PM";
        break;
      case L'S':
        appendNumber(out, f.second, 2, pad);
        break;
      case L'U':
        // Week of the year with Sunday as first day; days before the first Sunday are week 0.
        // January 1 on a Thursday gives (0 + 7 - 4) / 7 = 0, on a Sunday 7 / 7 = 1.
        appendNumber(out, (yday0 + 7 - f.dayOfWeek) / 7, 2, pad);
        break;
      case L'w':
        appendNumber(out, f.dayOfWeek, 1, pad);
        break;
      case L'W':
        // Same count with Monday as first day: (dayOfWeek + 6) % 7 renumbers Monday as 0 and
        // Sunday as 6.
        appendNumber(out, (yday0 + 7 - (f.dayOfWeek + 6) % 7) / 7, 2, pad);
        break;
      case L'x':
        if (depth == 0) formatCodes(out, alt ? L"%A, %B %#d, %Y" : L"%m/%d/%y", f, 1);
        break;
      case L'X':
        if (depth == 0) formatCodes(out, L"%H:%M:%S", f, 1);
        break;
      case L'y':
        appendNumber(out, f.year % 100, 2, pad);
        break;
      case L'Y':
        appendNumber(out, f.year, 4, pad);
        break;
      case L'z':
      case L'Z':
        break;  // no time zone information is kept with a DATE
      case L'%':
        out.push_back(L'%');
        break;
      default:
        // Unknown codes are copied through with their percent sign.
        out.push_back(L'%');
        out.push_back(*p);
        break;
    }
  }
}

// ---------------------------------------------------------------- parsing

struct Token {
  enum Kind { Number, Word, Sep } kind = Number;
  long long value = 0;
  // Kept beside the value because leading zeros matter: "25" is a short year to expand while
  // "0025" is taken literally, and the fraction of a second needs its length.
  int digits = 0;
  std::wstring word;  // lower case
  wchar_t sep = 0;
};

// Splits text into numbers, lower-case words and single separators, dropping white space. It fails
// on any other character. Signs do not exist here, as '-' is a separator, so values are never
// negative. Empty text succeeds with no tokens, which the caller has to check.
bool tokenize(const wchar_t* text, std::vector<Token>& tokens) {
  for (const wchar_t* p = text; *p;) {
    wchar_t c = *p;
    if (std::iswspace(wint_t(c))) {
      ++p;
    } else if (c >= L'0' && c <= L'9') {
      Token t;
      t.kind = Token::Number;
      while (*p >= L'0' && *p <= L'9') {
        // Accumulates at most nine digits, so the value also fits the int casts made later; longer
        // runs are counted and then rejected.
        if (t.digits < 9) t.value = t.value * 10 + (*p - L'0');
        ++t.digits;
        ++p;
      }
      if (t.digits > 9) return false;
      tokens.push_back(t);
    } else if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) {
      Token t;
      t.kind = Token::Word;
      while ((*p >= L'a' && *p <= L'z') || (*p >= L'A' && *p <= L'Z'))
        t.word.push_back(wchar_t(std::towlower(wint_t(*p++))));
      tokens.push_back(t);
    } else if (c == L'-' || c == L'/' || c == L'.' || c == L':' || c == L',') {
      Token t;
      t.kind = Token::Sep;
      t.sep = c;
      tokens.push_back(t);
      ++p;
    } else {
      return false;
    }
  }
  return true;
}

// Expects a lower-case word, as tokenize produces, and returns 1 to 12, or 0 when no month
// matches.
int monthFromWord(const std::wstring& w) {
  for (int i = 0; i < 12; ++i) {
    std::wstring full = kMonthName[i], abbr = kMonthAbbr[i];
    for (auto& c : full) c = wchar_t(std::towlower(wint_t(c)));
    for (auto& c : abbr) c = wchar_t(std::towlower(wint_t(c)));
    if (w == full || w == abbr || (i == 8 && w == L"sept")) return i + 1;
  }
  return 0;
}

bool isWeekday(const std::wstring& w) {
  for (int i = 0; i < 7; ++i) {
    std::wstring full = kDayName[i], abbr = kDayAbbr[i];
    for (auto& c : full) c = wchar_t(std::towlower(wint_t(c)));
    for (auto& c : abbr) c = wchar_t(std::towlower(wint_t(c)));
    if (w == full || w == abbr) return true;
  }
  return false;
}

// One or two digits pivot at 30: 29 becomes 2029 and 30 becomes 1930. Three or more digits are
// used as written.
int expandYear(const Token& t) {
  return t.digits <= 2 ? int(t.value < 30 ? 2000 + t.value : 1900 + t.value) : int(t.value);
}

// Succeeds when the whole token list is one time; leftover tokens make it fail. The outputs are
// written at the very end, so a failure leaves them unchanged.
bool parseTime(const std::vector<Token>& t, int& h, int& mi, int& s) {
  // H : MM [: SS [. fraction]] [am|pm]
  size_t i = 0;
  // Both helpers advance i when they match and leave it in place otherwise, which lets optional
  // parts be tried in order.
  auto num = [&](long long& v) {
    if (i >= t.size() || t[i].kind != Token::Number) return false;
    v = t[i++].value;
    return true;
  };
  auto sep = [&](wchar_t c) {
    if (i < t.size() && t[i].kind == Token::Sep && t[i].sep == c) {
      ++i;
      return true;
    }
    return false;
  };
  long long hh, mm, ss = 0;
  if (!num(hh) || !sep(L':') || !num(mm)) return false;
  if (sep(L':')) {
    if (!num(ss)) return false;
    if (sep(L'.')) {
      if (i >= t.size() || t[i].kind != Token::Number) return false;
      const Token& frac = t[i++];
      // Round to the nearest second by the first digit of the fraction.
      long long first = frac.value;
      // Reduces the fraction to its first digit. Dividing by the digit count keeps leading zeros
      // significant: "049" has value 49 and two divisions give 0, so nothing is rounded up.
      for (int k = 1; k < frac.digits; ++k) first /= 10;
      if (first >= 5) ++ss;
    }
  }
  if (i < t.size() && t[i].kind == Token::Word) {
    const std::wstring& w = t[i].word;
    bool pm = w == L"pm" || w == L"p";
    bool am = w == L"am" || w == L"a";
    if (!pm && !am) return false;
    // With a suffix the hour must be on the 12-hour clock, so "13:00 pm" fails. 12 am becomes 0
    // and 12 pm stays 12.
    if (hh < 1 || hh > 12) return false;
    if (pm && hh != 12) hh += 12;
    if (am && hh == 12) hh = 0;
    ++i;
  }
  if (i != t.size()) return false;
  if (ss == 60) {  // a fraction rounded up into the next minute
    ss = 0;
    ++mm;
    if (mm == 60) {
      mm = 0;
      ++hh;
    }
  }
  // Checked after the suffix and the carry, because both can change the hour.
  if (hh > 23 || mm > 59 || ss > 59) return false;
  h = int(hh);
  mi = int(mm);
  s = int(ss);
  return true;
}

// Takes its tokens by value because it erases from them. It settles which number is year, month
// and day but not whether they form a real date; SetDateTime tests that later.
bool parseDate(std::vector<Token> t, int& y, int& m, int& d) {
  // A leading weekday name (with an optional comma) says nothing more.
  if (!t.empty() && t[0].kind == Token::Word && isWeekday(t[0].word)) {
    t.erase(t.begin());
    if (!t.empty() && t[0].kind == Token::Sep && t[0].sep == L',') t.erase(t.begin());
  }
  auto isNum = [&](size_t i) { return i < t.size() && t[i].kind == Token::Number; };
  auto isSep = [&](size_t i, wchar_t c) { return i < t.size() && t[i].kind == Token::Sep && t[i].sep == c; };
  if (t.size() == 5 && isNum(0) && isNum(2) && isNum(4)) {
    wchar_t s1 = t[1].kind == Token::Sep ? t[1].sep : 0;
    // Both separators must be the same, so "2024-05/06" fails.
    if (s1 == 0 || !isSep(3, s1)) return false;
    // A first number of three or more digits marks the year. With a short first number the
    // separator decides: "1/2/24" is January 2 and "1.2.24" is February 1, while '-' is refused.
    if (t[0].digits >= 3 && (s1 == L'-' || s1 == L'/' || s1 == L'.')) {  // Y-M-D
      y = int(t[0].value);
      m = int(t[2].value);
      d = int(t[4].value);
      return true;
    }
    if (s1 == L'/') {  // M/D/Y
      m = int(t[0].value);
      d = int(t[2].value);
      y = expandYear(t[4]);
      return true;
    }
    if (s1 == L'.') {  // D.M.Y
      d = int(t[0].value);
      m = int(t[2].value);
      y = expandYear(t[4]);
      return true;
    }
    return false;
  }
  // Forms with a month name: separators other than the words and numbers are
  // decoration.
  std::vector<Token> core;
  for (const Token& k : t)
    if (k.kind != Token::Sep) core.push_back(k);
  // Exactly three words and numbers must remain: "March 5, 2021" and "5-Mar-2021" both reduce to
  // that.
  if (core.size() != 3) return false;
  int month = 0;
  for (const Token& k : core)
    if (k.kind == Token::Word) {
      // A second word is refused, and so is a word that is no month, which includes a weekday that
      // does not lead the text.
      if (month) return false;
      month = monthFromWord(k.word);
      if (!month) return false;
    }
  if (!month) return false;
  if (core[1].kind == Token::Word && core[0].kind == Token::Number && core[2].kind == Token::Number) {
    m = month;
    if (core[0].digits >= 3) {  // Y Mon D
      y = int(core[0].value);
      d = int(core[2].value);
    } else {  // D Mon Y
      d = int(core[0].value);
      y = expandYear(core[2]);
    }
    return true;
  }
  if (core[0].kind == Token::Word && core[1].kind == Token::Number && core[2].kind == Token::Number) {  // Mon D Y
    m = month;
    d = int(core[1].value);
    y = expandYear(core[2]);
    return true;
  }
  return false;
}

}  // namespace

// ====================================================================== SYSTEMTIME

INT SystemTimeToVariantTime(const SYSTEMTIME* st, DATE* pvtime) {
  // Returns FALSE without touching the output when a pointer is null or a field is out of range.
  // The weekday and milliseconds of the input are not read.
  if (!st || !pvtime) return FALSE;
  if (!validFields(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond)) return FALSE;
  *pvtime = fromFields(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond);
  return TRUE;
}

INT VariantTimeToSystemTime(DATE vtime, SYSTEMTIME* st) {
  Fields f;
  // Decodes into a local first, so the caller's structure stays unchanged on failure.
  if (!st || !toFields(vtime, f)) return FALSE;
  st->wYear = WORD(f.year);
  st->wMonth = WORD(f.month);
  st->wDayOfWeek = WORD(f.dayOfWeek);
  st->wDay = WORD(f.day);
  st->wHour = WORD(f.hour);
  st->wMinute = WORD(f.minute);
  st->wSecond = WORD(f.second);
  st->wMilliseconds = 0;
  return TRUE;
}

// ====================================================================== COleDateTime

bool COleDateTime::IsValidDate(DATE dt) noexcept {
  Fields f;
  return toFields(dt, f);
}

COleDateTime COleDateTime::GetCurrentTime() {
  // A session that fixed its clock (or SOURCE_DATE_EPOCH) gets that time, as
  // the drawing's dates do.
  std::int64_t fixed = 0;
  // The fixed time is decoded as UTC, so the result does not depend on the machine's time zone;
  // the ordinary path below yields local time.
  if (kxp::ReproducibleTime(fixed)) {
    const std::time_t t = static_cast<std::time_t>(fixed);
    std::tm tm{};
    if (gmtime_r(&t, &tm) != nullptr)
      return COleDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  }
  return COleDateTime(std::time(nullptr));
}

COleDateTime::COleDateTime(DATE dtSrc) noexcept : m_dt(dtSrc), m_status(IsValidDate(dtSrc) ? valid : invalid) {}

// The status set here is provisional: the assignment operator decides the final one. The two
// constructors below work the same way.
COleDateTime::COleDateTime(const VARIANT& varSrc) : m_dt(0), m_status(valid) { *this = varSrc; }

COleDateTime::COleDateTime(std::time_t timeSrc) : m_dt(0), m_status(valid) { *this = timeSrc; }

COleDateTime::COleDateTime(const SYSTEMTIME& systimeSrc) : m_dt(0), m_status(valid) { *this = systimeSrc; }

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) : m_dt(0), m_status(valid) {
  SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

// An out-of-range number is kept in m_dt and merely marked invalid, unlike the other assignments,
// which reset it to 0 on failure.
COleDateTime& COleDateTime::operator=(DATE dtSrc) noexcept {
  m_dt = dtSrc;
  m_status = IsValidDate(dtSrc) ? valid : invalid;
  return *this;
}

COleDateTime& COleDateTime::operator=(const VARIANT& varSrc) {
  // A variant that already holds a date skips the conversion; the others are converted into a
  // temporary, which needs no clearing because a date owns no memory.
  if (varSrc.vt == VT_DATE) return *this = varSrc.date;
  VARIANT v;
  VariantInit(&v);
  if (FAILED(VariantChangeType(&v, &varSrc, 0, VT_DATE))) {
    m_dt = 0;
    m_status = invalid;
    return *this;
  }
  return *this = v.date;
}

COleDateTime& COleDateTime::operator=(std::time_t timeSrc) {
  std::tm tm{};
  if (!localtime_r(&timeSrc, &tm)) {
    m_dt = 0;
    m_status = invalid;
    return *this;
  }
  // Moves the tm fields to full years and 1-based months, and clamps a leap second of 60 to 59,
  // since validFields would refuse it.
  SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec);
  return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& systimeSrc) {
  SetDateTime(systimeSrc.wYear, systimeSrc.wMonth, systimeSrc.wDay, systimeSrc.wHour, systimeSrc.wMinute,
              systimeSrc.wSecond);
  return *this;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& sysTime) const {
  return m_status == valid && VariantTimeToSystemTime(m_dt, &sysTime);
}

// Generates the field getters. Each one decodes m_dt anew, so they share the rounding to whole
// seconds, and returns AFX_OLE_DATETIME_ERROR for a value that is not valid. GetDayOfWeek adds 1,
// making Sunday 1.
#define KXP_DATE_FIELD(Name, expr)                                              \
  int COleDateTime::Name() const {                                              \
    Fields f;                                                                   \
    if (m_status != valid || !toFields(m_dt, f)) return AFX_OLE_DATETIME_ERROR; \
    return expr;                                                                \
  }
KXP_DATE_FIELD(GetYear, f.year)
KXP_DATE_FIELD(GetMonth, f.month)
KXP_DATE_FIELD(GetDay, f.day)
KXP_DATE_FIELD(GetHour, f.hour)
KXP_DATE_FIELD(GetMinute, f.minute)
KXP_DATE_FIELD(GetSecond, f.second)
KXP_DATE_FIELD(GetDayOfWeek, f.dayOfWeek + 1)
KXP_DATE_FIELD(GetDayOfYear, f.dayOfYear)
#undef KXP_DATE_FIELD

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  // Returns 0 on success and 1 on failure. A failure discards the previous value as well.
  if (!validFields(nYear, nMonth, nDay, nHour, nMin, nSec)) {
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  m_dt = fromFields(nYear, nMonth, nDay, nHour, nMin, nSec);
  m_status = valid;
  return 0;
}

int COleDateTime::SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }

// Uses day zero, so the number is just the fraction: 06:00:00 is stored as 0.25. Any date held
// before is lost, as SetDate loses the time.
int COleDateTime::SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

// Two values that share a status other than valid are equal whatever their numbers. Valid ones
// compare on the linear scale, where -0.25 and 0.25 both mean 1899-12-30 06:00.
bool COleDateTime::operator==(const COleDateTime& date) const noexcept {
  return m_status == date.m_status && (m_status != valid || linear(m_dt) == linear(date.m_dt));
}

bool COleDateTime::operator<(const COleDateTime& date) const noexcept { return linear(m_dt) < linear(date.m_dt); }

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& dateSpan) const {
  COleDateTime result;
  if (m_status != valid || dateSpan.m_status != COleDateTimeSpan::valid) {
    result.m_status = invalid;
    return result;
  }
  // Adds on the linear scale and converts back: -1.25 plus one day is -0.75 + 1 = 0.25, whereas
  // raw addition would give -0.25. The DATE assignment then checks the range, so a sum past year
  // 9999 comes out invalid.
  result = fromLinear(linear(m_dt) + dateSpan.m_span);
  return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& dateSpan) const {
  // Negation keeps the span's status, so an invalid span still makes the result invalid.
  COleDateTimeSpan negated = -dateSpan;
  return *this + negated;
}

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& dateSpan) { return *this = *this + dateSpan; }
COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& dateSpan) { return *this = *this - dateSpan; }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const {
  COleDateTimeSpan span;
  if (m_status != valid || date.m_status != valid) {
    span.m_status = COleDateTimeSpan::invalid;
    return span;
  }
  // The difference is in days: 0.25 minus -1.25 is 0.25 - (-0.75) = 1, the same hour one day
  // apart.
  span.m_span = linear(m_dt) - linear(date.m_dt);
  return span;
}

CString COleDateTime::Format(DWORD dwFlags, LCID) const {
  if (m_status == null) return CString();
  Fields f;
  if (m_status != valid || !toFields(m_dt, f)) return CString(L"Invalid DateTime");
  bool midnight = f.hour == 0 && f.minute == 0 && f.second == 0;
  bool epochDay = f.year == 1899 && f.month == 12 && f.day == 30;
  // Without flags, midnight drops the time and day zero drops the date. Midnight is tested first,
  // so day zero at midnight prints as a date. VAR_DATEVALUEONLY wins when both flags are set.
  const wchar_t* fmt = L"%m/%d/%Y %H:%M:%S";
  if ((dwFlags & VAR_DATEVALUEONLY) || (midnight && !(dwFlags & VAR_TIMEVALUEONLY)))
    fmt = L"%m/%d/%Y";
  else if ((dwFlags & VAR_TIMEVALUEONLY) || epochDay)
    fmt = L"%H:%M:%S";
  std::wstring out;
  formatCodes(out, fmt, f);
  return CString(out);
}

CString COleDateTime::Format(LPCTSTR lpszFormat) const {
  if (m_status == null) return CString();
  Fields f;
  if (m_status != valid || !toFields(m_dt, f)) return CString(L"Invalid DateTime");
  std::wstring out;
  formatCodes(out, lpszFormat ? lpszFormat : L"", f);
  return CString(out);
}

bool COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID) {
  std::vector<Token> tokens;
  // Starts at day zero, midnight, so text with one part missing gets that default: "07:30" parses
  // to 1899-12-30 07:30.
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
  bool ok = lpszDate && tokenize(lpszDate, tokens) && !tokens.empty();
  if (ok) {
    // The first colon marks the time, and the number just before it is the hour. In
    // "2024-05-06T07:08" the split therefore falls before 07, leaving the "t" at the end of the
    // date part. Text without a colon is treated as a date alone.
    size_t colon = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i)
      if (tokens[i].kind == Token::Sep && tokens[i].sep == L':') {
        colon = i;
        break;
      }
    std::vector<Token> datePart, timePart;
    if (colon < tokens.size()) {
      if (colon == 0 || tokens[colon - 1].kind != Token::Number) {
        ok = false;
      } else {
        datePart.assign(tokens.begin(), tokens.begin() + long(colon - 1));
        timePart.assign(tokens.begin() + long(colon - 1), tokens.end());
        // ISO "T" or a comma between the date and the time.
        if (!datePart.empty() && datePart.back().kind == Token::Word && datePart.back().word == L"t")
          datePart.pop_back();
        if (!datePart.empty() && datePart.back().kind == Token::Sep && datePart.back().sep == L',') datePart.pop_back();
        ok = parseTime(timePart, h, mi, s);
      }
    } else {
      datePart = tokens;
    }
    if (ok && !datePart.empty()) ok = parseDate(datePart, y, mo, d);
  }
  if (ok) {
    // The flags apply after parsing, so the part they discard must still be well formed.
    // SetDateTime then rejects impossible dates such as 2/30/2024.
    if (dwFlags & VAR_DATEVALUEONLY) h = mi = s = 0;
    if (dwFlags & VAR_TIMEVALUEONLY) y = 1899, mo = 12, d = 30;
    ok = SetDateTime(y, mo, d, h, mi, s) == 0;
  }
  if (!ok) {
    m_dt = 0;
    m_status = invalid;
  }
  return ok;
}

// ====================================================================== COleDateTimeSpan

COleDateTimeSpan::COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept {
  SetDateTimeSpan(lDays, nHours, nMins, nSecs);
}

// Parts are summed in days without normalising or limits, so 36 hours gives 1.5 and mixed signs
// simply add up.
void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept {
  m_span = double(lDays) + nHours / 24.0 + nMins / 1440.0 + nSecs / 86400.0;
  m_status = valid;
}

namespace {
long long spanSeconds(double span) {
  double s = span * 86400.0;
  // Keeps llround within the range of long long; NaN fails the comparison too and yields 0.
  if (!(std::fabs(s) < 9e18)) return 0;
  // Rounding to whole seconds before splitting keeps binary fractions such as 1 / 24.0 from
  // showing up as 59 minutes and 59 seconds.
  return std::llround(s);
}
}  // namespace

// The getters return the parts left after the larger units, not totals. Division truncates toward
// zero, so the parts share the span's sign: -1.5 is -129600 seconds, giving -1 day and -12 hours.
LONG COleDateTimeSpan::GetDays() const noexcept { return LONG(spanSeconds(m_span) / 86400); }
LONG COleDateTimeSpan::GetHours() const noexcept { return LONG(spanSeconds(m_span) % 86400 / 3600); }
LONG COleDateTimeSpan::GetMinutes() const noexcept { return LONG(spanSeconds(m_span) % 3600 / 60); }
LONG COleDateTimeSpan::GetSeconds() const noexcept { return LONG(spanSeconds(m_span) % 60); }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& s) const noexcept {
  COleDateTimeSpan r(m_span + s.m_span);
  // Both operands must be valid; an invalid or null one makes the result invalid, though the sum
  // is still stored.
  if (m_status != valid || s.m_status != valid) r.m_status = invalid;
  return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& s) const noexcept {
  COleDateTimeSpan r(m_span - s.m_span);
  if (m_status != valid || s.m_status != valid) r.m_status = invalid;
  return r;
}

COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan& s) noexcept { return *this = *this + s; }
COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan& s) noexcept { return *this = *this - s; }

COleDateTimeSpan COleDateTimeSpan::operator-() const noexcept {
  COleDateTimeSpan r(-m_span);
  r.m_status = m_status;
  return r;
}

CString COleDateTimeSpan::Format(LPCTSTR pFormat) const {
  if (m_status == null) return CString();
  if (m_status != valid) return CString(L"Invalid DateTimeSpan");
  std::wstring out;
  for (const wchar_t* p = pFormat ? pFormat : L""; *p; ++p) {
    if (*p != L'%') {
      out.push_back(*p);
      continue;
    }
    ++p;
    if (!*p) break;
    switch (*p) {
      case L'D':
        // Days are printed unpadded and the other parts with two digits. Each part carries its own
        // sign, so -1.5 under "%D %H" prints as "-1 -12".
        appendNumber(out, GetDays(), 1, false);
        break;
      case L'H':
        appendNumber(out, GetHours(), 2, true);
        break;
      case L'M':
        appendNumber(out, GetMinutes(), 2, true);
        break;
      case L'S':
        appendNumber(out, GetSeconds(), 2, true);
        break;
      case L'%':
        out.push_back(L'%');
        break;
      default:
        out.push_back(L'%');
        out.push_back(*p);
    }
  }
  return CString(out);
}

// ====================================================================== COleCurrency

namespace kxp {

CString CurrencyToText(LONGLONG cy) {
  // Negates in unsigned arithmetic, because the most negative value has no positive counterpart in
  // LONGLONG.
  unsigned long long mag = cy < 0 ? 0ull - (unsigned long long)cy : (unsigned long long)cy;
  std::wstring out;
  if (cy < 0) out.push_back(L'-');
  out += std::to_wstring(mag / 10000);
  // Four decimals are built with leading zeros, then trailing zeros are cut: 12500 gives "1.25",
  // 50 gives "0.005" and 20000 gives "2".
  unsigned frac = unsigned(mag % 10000);
  if (frac) {
    wchar_t digits[5] = {wchar_t(L'0' + frac / 1000), wchar_t(L'0' + frac / 100 % 10), wchar_t(L'0' + frac / 10 % 10),
                         wchar_t(L'0' + frac % 10), 0};
    std::wstring f = digits;
    while (!f.empty() && f.back() == L'0') f.pop_back();
    out += L".";
    out += f;
  }
  return CString(out);
}

// Accepts optional white space, a sign, and digits with an optional point; anything else fails. cy
// is written on success alone.
bool TextToCurrency(const wchar_t* text, LONGLONG& cy) {
  if (!text) return false;
  const wchar_t* p = text;
  while (std::iswspace(wint_t(*p))) ++p;
  bool negative = false;
  if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
  unsigned long long whole = 0;
  int digits = 0;
  const unsigned long long limit = 9223372036854775808ull;  // magnitude of the most negative value
  while (*p >= L'0' && *p <= L'9') {
    // Holds whole to at most limit / 10 before each step, so multiplying by ten and adding a digit
    // cannot wrap the unsigned type.
    if (whole > limit / 10) return false;
    whole = whole * 10 + unsigned(*p++ - L'0');
    ++digits;
  }
  unsigned frac = 0;
  int fracDigits = 0;
  // The fifth decimal decides the rounding, and any later nonzero digit breaks a tie. "0.00005"
  // ties on an even 0 and stays 0, "0.00015" ties on an odd 1 and becomes 0.0002, and "0.000051"
  // is past the tie and becomes 0.0001.
  int roundDigit = -1;
  bool stickyNonZero = false;
  if (*p == L'.') {
    ++p;
    while (*p >= L'0' && *p <= L'9') {
      int dgt = *p++ - L'0';
      if (fracDigits < 4) {
        frac = frac * 10 + unsigned(dgt);
        ++fracDigits;
      } else if (roundDigit < 0) {
        roundDigit = dgt;
      } else if (dgt) {
        stickyNonZero = true;
      }
      ++digits;
    }
  }
  while (std::iswspace(wint_t(*p))) ++p;
  // Digits count on both sides of the point, so "5." and ".5" pass while "." and a bare sign fail.
  if (*p || digits == 0) return false;
  // Scales short fractions to four places: "0.25" leaves 25 here, which becomes 2500.
  for (int i = fracDigits; i < 4; ++i) frac *= 10;
  unsigned long long mag;
  if (__builtin_mul_overflow(whole, 10000ull, &mag) || __builtin_add_overflow(mag, frac, &mag)) return false;
  // Half to even on the digits past the fourth.
  if (roundDigit > 5 || (roundDigit == 5 && (stickyNonZero || (mag % 2) != 0)))
    if (__builtin_add_overflow(mag, 1ull, &mag)) return false;
  // The negative side reaches one step further than the positive side. Rounding has been applied
  // by now, so a value rounded out of range is caught too.
  if (negative ? mag > limit : mag > limit - 1) return false;
  cy = negative ? (LONGLONG)(0ull - mag) : (LONGLONG)mag;
  return true;
}

}  // namespace kxp

COleCurrency::COleCurrency(const VARIANT& varSrc) : m_status(valid) {
  m_cur.int64 = 0;
  *this = varSrc;
}

COleCurrency::COleCurrency(LONG nUnits, LONG nFractionalUnits) : m_status(valid) {
  SetCurrency(nUnits, nFractionalUnits);
}

COleCurrency& COleCurrency::operator=(CY cySrc) noexcept {
  m_cur = cySrc;
  m_status = valid;
  return *this;
}

COleCurrency& COleCurrency::operator=(const VARIANT& varSrc) {
  VARIANT v;
  VariantInit(&v);
  if (FAILED(VariantChangeType(&v, &varSrc, 0, VT_CY))) {
    m_cur.int64 = 0;
    m_status = invalid;
  } else {
    m_cur = v.cyVal;
    m_status = valid;
  }
  return *this;
}

void COleCurrency::SetCurrency(LONG nUnits, LONG nFractionalUnits) {
  // The fraction is in ten-thousandths and is added with its own sign: 12 and 5000 make 12.5,
  // while -1 and 5000 make -0.5.
  m_cur.int64 = (LONGLONG)nUnits * 10000 + nFractionalUnits;
  m_status = valid;
}

namespace {
// Common exit of the arithmetic operators. On overflow the wrapped result is replaced by 0 and the
// status becomes invalid; invalid operands mark the result but keep its number.
COleCurrency makeCurrency(bool overflow, LONGLONG value, bool operandsValid) {
  COleCurrency c;
  c.m_cur.int64 = overflow ? 0 : value;
  c.m_status = (overflow || !operandsValid) ? COleCurrency::invalid : COleCurrency::valid;
  return c;
}
}  // namespace

COleCurrency COleCurrency::operator+(const COleCurrency& c) const noexcept {
  LONGLONG r;
  bool o = __builtin_add_overflow(m_cur.int64, c.m_cur.int64, &r);
  return makeCurrency(o, r, m_status == valid && c.m_status == valid);
}

COleCurrency COleCurrency::operator-(const COleCurrency& c) const noexcept {
  LONGLONG r;
  bool o = __builtin_sub_overflow(m_cur.int64, c.m_cur.int64, &r);
  return makeCurrency(o, r, m_status == valid && c.m_status == valid);
}

COleCurrency& COleCurrency::operator+=(const COleCurrency& c) noexcept { return *this = *this + c; }
COleCurrency& COleCurrency::operator-=(const COleCurrency& c) noexcept { return *this = *this - c; }

COleCurrency COleCurrency::operator-() const noexcept {
  LONGLONG r;
  // Subtracting from zero with a check catches the most negative value, whose negation does not
  // fit.
  bool o = __builtin_sub_overflow(LONGLONG(0), m_cur.int64, &r);
  return makeCurrency(o, r, m_status == valid);
}

COleCurrency COleCurrency::operator*(long nOperand) const noexcept {
  LONGLONG r;
  // The operand is a plain integer, so the product keeps the scale of 10,000 and needs no
  // rescaling.
  bool o = __builtin_mul_overflow(m_cur.int64, LONGLONG(nOperand), &r);
  return makeCurrency(o, r, m_status == valid);
}

COleCurrency COleCurrency::operator/(long nOperand) const noexcept {
  // Both cases must return before the division: dividing by zero is undefined, and LLONG_MIN / -1
  // does not fit in the type.
  if (nOperand == 0 || (nOperand == -1 && m_cur.int64 == LLONG_MIN)) return makeCurrency(true, 0, false);
  // Truncates toward zero at the fourth decimal: 1 divided by 3 is 10000 / 3 = 3333, or 0.3333.
  return makeCurrency(false, m_cur.int64 / nOperand, m_status == valid);
}

COleCurrency& COleCurrency::operator*=(long nOperand) noexcept { return *this = *this * nOperand; }
COleCurrency& COleCurrency::operator/=(long nOperand) noexcept { return *this = *this / nOperand; }

// The flags and locale have no effect; the text uses a '.' and no currency symbol or grouping.
CString COleCurrency::Format(DWORD, LCID) const {
  if (m_status == null) return CString();
  if (m_status != valid) return CString(L"Invalid currency");
  return kxp::CurrencyToText(m_cur.int64);
}

bool COleCurrency::ParseCurrency(LPCTSTR lpszCurrency, DWORD, LCID) {
  LONGLONG cy = 0;
  if (!kxp::TextToCurrency(lpszCurrency, cy)) {
    // A failed parse discards the earlier amount instead of keeping it.
    m_cur.int64 = 0;
    m_status = invalid;
    return false;
  }
  m_cur.int64 = cy;
  m_status = valid;
  return true;
}
