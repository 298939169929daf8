// Short date texts by the locale's pattern, sizes and refusals.
#include <win/DateFormat.h>
#include <win/WinError.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The day of the week stays 0 even where the date falls on another day; the tests expect it not to
// matter.
SYSTEMTIME DfDay(int y, int m, int d) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(m);
  t.wDay = static_cast<WORD>(d);
  return t;
}

// A refusal comes back as the error in angle brackets, such as <87>, so one comparison covers text
// and failure.
std::wstring DfText(const SYSTEMTIME& t, const wchar_t* format = nullptr) {
  wchar_t buffer[64];
  const int n = GetDateFormatW(LOCALE_USER_DEFAULT, format ? 0 : DATE_SHORTDATE, &t, format, buffer, 64);
  return n > 0 ? std::wstring(buffer) : L"<" + std::to_wstring(GetLastError()) + L">";
}

}  // namespace

TEST(DateFormat, ShortDatesFollowTheLocalePattern) {
  EXPECT_EQ(kxp::ShortDatePattern(), L"dd.MM.yyyy");
  EXPECT_EQ(DfText(DfDay(2005, 3, 7)), L"07.03.2005");
  EXPECT_EQ(DfText(DfDay(2024, 2, 29)), L"29.02.2024");
  // The pattern is shared state, so the old one is put back for later tests.
  const std::wstring previous = kxp::SetShortDatePattern(L"M/d/yy 'г.'");
  EXPECT_EQ(DfText(DfDay(2005, 3, 7)), L"3/7/05 г.");
  kxp::SetShortDatePattern(previous);
  // Two quotes outside quoted text print one quote, so the d between them is still the day.
  EXPECT_EQ(DfText(DfDay(1999, 12, 31), L"yyyy-MM-dd ''d''"), L"1999-12-31 '31'");
}

TEST(DateFormat, SizesAndRefusals) {
  const SYSTEMTIME day = DfDay(2005, 3, 7);
  // Ten characters plus the terminator.
  EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &day, nullptr, nullptr, 0), 11);
  wchar_t small[5];
  EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &day, nullptr, small, 5), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  for (const SYSTEMTIME& bad : {DfDay(2023, 2, 29), DfDay(2005, 13, 1), DfDay(2005, 0, 1), DfDay(0, 1, 1), DfDay(2005, 4, 31)})
    EXPECT_EQ(DfText(bad), L"<87>");
  wchar_t buffer[32];
  // A null date means today, so only the length can be checked.
  EXPECT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buffer, 32), 0);
}
