/*
 * Turns a date into text by a pattern, either the caller's own or the one short-date pattern held
 * for the whole process. GetDateFormatW takes the given date or today's, rejects impossible days,
 * expands the pattern and copies the result out under the Windows size rules. SetShortDatePattern
 * changes the shared pattern, which later calls without a format then use.
 */
#include "DateFormat.h"

#include "WinError.h"

#include <cstdint>
#include <ctime>

#include <mfc/SessionClock.h>

namespace {

std::wstring& DfPattern() {
  static std::wstring pattern = L"dd.MM.yyyy";
  return pattern;
}

bool DfIsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool DfValid(const SYSTEMTIME& d) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.wYear < 1 || d.wYear > 9999 || d.wMonth < 1 || d.wMonth > 12 || d.wDay < 1) return false;
  // February gains a day in leap years: 2000 allows the 29th, 1900 does not.
  const int last = days[d.wMonth - 1] + (d.wMonth == 2 && DfIsLeap(d.wYear) ? 1 : 0);
  return d.wDay <= last;
}

std::wstring DfNumber(int value, int width) {
  std::wstring text = std::to_wstring(value);
  while (static_cast<int>(text.size()) < width) text.insert(text.begin(), L'0');
  return text;
}

// Walks the pattern by runs of one letter. For 5 March 2024, "d.MM.yy" gives 5.03.24, while runs
// of three or more d or M are copied as they stand.
std::wstring DfFormat(const SYSTEMTIME& d, const std::wstring& pattern) {
  std::wstring out;
  for (size_t i = 0; i < pattern.size();) {
    const wchar_t c = pattern[i];
    if (c == L'\'' && i + 1 < pattern.size() && pattern[i + 1] == L'\'') {
      out += L'\'';
      i += 2;
      continue;
    }
    if (c == L'\'') {
      // Quoted text; two quotes stand for one.
      ++i;
      // A quote that is not closed takes the rest of the pattern as text.
      while (i < pattern.size()) {
        if (pattern[i] == L'\'') {
          if (i + 1 < pattern.size() && pattern[i + 1] == L'\'') {
            out += L'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += pattern[i++];
      }
      continue;
    }
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    if (c == L'd' && run <= 2) out += DfNumber(d.wDay, static_cast<int>(run));
    else if (c == L'M' && run <= 2) out += DfNumber(d.wMonth, static_cast<int>(run));
    else if (c == L'y') out += run <= 2 ? DfNumber(d.wYear % 100, run == 2 ? 2 : 1) : DfNumber(d.wYear, 4);
    else out.append(run, c);
    i += run;
  }
  return out;
}

}  // namespace

// Returns the length with the terminator, so ten characters give 11; size zero only asks for that
// length. A format together with a short or long date flag is refused.
int GetDateFormatW(LCID, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR buffer, int size) {
  if (size < 0 || (buffer == nullptr && size > 0) || (format != nullptr && (flags & (DATE_SHORTDATE | DATE_LONGDATE)))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SYSTEMTIME d{};
  if (date != nullptr) {
    d = *date;
  } else {
    // Today: the session's fixed day (or SOURCE_DATE_EPOCH's) when it has
    // one, else the system clock's.
    std::int64_t fixed = 0;
    const bool reproducible = kxp::ReproducibleTime(fixed);
    const std::time_t now = reproducible ? static_cast<std::time_t>(fixed) : std::time(nullptr);
    std::tm local{};
    // A fixed time is read as UTC so that the machine's time zone cannot shift the day.
    if (reproducible) gmtime_r(&now, &local);
    else localtime_r(&now, &local);
    d.wYear = static_cast<WORD>(local.tm_year + 1900);
    d.wMonth = static_cast<WORD>(local.tm_mon + 1);
    d.wDay = static_cast<WORD>(local.tm_mday);
  }
  if (!DfValid(d)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::wstring text = DfFormat(d, format != nullptr ? std::wstring(format) : DfPattern());
  const int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = L'\0';
  return needed;
}

namespace kxp {

std::wstring SetShortDatePattern(const std::wstring& pattern) {
  std::wstring previous = DfPattern();
  DfPattern() = pattern.empty() ? std::wstring(L"dd.MM.yyyy") : pattern;
  return previous;
}

std::wstring ShortDatePattern() { return DfPattern(); }

}  // namespace kxp
