// COleDateTime, COleDateTimeSpan and COleCurrency.
#include <mfc/DateTime.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

namespace {

// Checks dates stored as a double of days, spans between them, and currency amounts stored as a
// scaled 64-bit integer. The date tests turn a raw value into calendar fields and back, then move
// on to text, arithmetic and ordering. Fields are gathered into one struct, so a single comparison
// covers date and time and a failure prints both sides in full. Bad input is expected to show up
// as an invalid status on the object, which the tests read after the call. The tests share no
// state and can run in any order.
struct Ymdhms {
  int y, mo, d, h, mi, s;
};

Ymdhms fieldsOf(const COleDateTime& t) {
  return {t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond()};
}

bool operator==(const Ymdhms& a, const Ymdhms& b) {
  return a.y == b.y && a.mo == b.mo && a.d == b.d && a.h == b.h && a.mi == b.mi && a.s == b.s;
}

// GoogleTest finds this operator through the argument's namespace and uses it to print both values
// when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Ymdhms& f) {
  return os << f.y << "-" << f.mo << "-" << f.d << " " << f.h << ":" << f.mi << ":" << f.s;
}

}  // namespace

// Day 0 is 30 December 1899. Below zero the whole part counts days backwards but the fraction
// still runs forward from midnight: -1.25 is day -1, 29 December, at a quarter of a day, 06:00. So
// -0.5 and 0.5 both mean noon on the epoch day.
TEST(OleDateTime, KnownDates) {
  struct Case {
    DATE dt;
    Ymdhms f;
  } cases[] = {
      {0.0, {1899, 12, 30, 0, 0, 0}},       {2.0, {1900, 1, 1, 0, 0, 0}},          {60.0, {1900, 2, 28, 0, 0, 0}},
      {61.0, {1900, 3, 1, 0, 0, 0}},        {36526.0, {2000, 1, 1, 0, 0, 0}},      {45000.5, {2023, 3, 15, 12, 0, 0}},
      {-1.25, {1899, 12, 29, 6, 0, 0}},     {-0.5, {1899, 12, 30, 12, 0, 0}},      {-657434.0, {100, 1, 1, 0, 0, 0}},
      {2958465.0, {9999, 12, 31, 0, 0, 0}}, {1.0 - 1e-9, {1899, 12, 31, 0, 0, 0}},  // rounds to the next midnight
  };
  for (const Case& c : cases) {
    COleDateTime t(c.dt);
    EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(fieldsOf(t), c.f) << c.dt;
  }
  COleDateTime t(45000.5);
  EXPECT_EQ(t.GetDayOfWeek(), 4);  // a Wednesday
  EXPECT_EQ(t.GetDayOfYear(), 74);
  EXPECT_EQ(COleDateTime(2023, 3, 15, 12, 0, 0).m_dt, 45000.5);
  EXPECT_EQ(COleDateTime(1899, 12, 29, 6, 0, 0).m_dt, -1.25);
  // The lowest valid day is -657434, 1 January 100, so one day earlier must be refused.
  EXPECT_EQ(COleDateTime(-657435.0).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(COleDateTime(NAN).GetStatus(), COleDateTime::invalid);
}

TEST(OleDateTime, CalendarAgreesWithStdChrono) {
  using namespace std::chrono;
  const sys_days epoch = sys_days(year(1899) / December / 30);
  // The step of 97 days shares no factor with 7, so successive samples run through all the
  // weekdays while the loop spans the whole valid range.
  for (long n = -657434; n <= 2958465; n += 97) {
    year_month_day ymd(epoch + days(n));
    // The time of day is added away from zero: for day -1 the value is -1.75, which reads as 18:00
    // on 29 December.
    COleDateTime t(double(n) + (n < 0 ? -0.75 : 0.75));  // 18:00 either side of the epoch
    ASSERT_EQ(fieldsOf(t), (Ymdhms{int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), 18, 0, 0}))
        << n;
    // std::chrono encodes Sunday as 0, while GetDayOfWeek starts at 1 for Sunday.
    ASSERT_EQ(t.GetDayOfWeek(), int(weekday(ymd).c_encoding()) + 1) << n;
    COleDateTime back(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), 18, 0, 0);
    // Exact equality is fair here because three quarters of a day has an exact binary form.
    ASSERT_EQ(back.m_dt, t.m_dt) << n;
  }
}

TEST(OleDateTime, CurrentTimeIsTheLocalClock) {
  // Clock readings on both sides bracket the call, so the test holds even if the second changes in
  // between.
  std::time_t before = std::time(nullptr);
  COleDateTime now = COleDateTime::GetCurrentTime();
  std::time_t after = std::time(nullptr);
  ASSERT_EQ(now.GetStatus(), COleDateTime::valid);
  COleDateTime lo(before), hi(after);
  EXPECT_LE(lo.m_dt, now.m_dt);
  EXPECT_LE(now.m_dt, hi.m_dt);
  std::tm tm{};
  localtime_r(&before, &tm);
  EXPECT_EQ(lo.GetYear(), tm.tm_year + 1900);
  EXPECT_EQ(lo.GetMinute(), tm.tm_min);
}

TEST(OleDateTime, SetAndInvalidFields) {
  COleDateTime t;
  EXPECT_EQ(t.SetDateTime(2024, 2, 29, 23, 59, 59), 0);
  EXPECT_EQ(t.GetDay(), 29);
  // 2023 is not a leap year. The failed call also replaces the valid date set above with the
  // invalid status.
  EXPECT_EQ(t.SetDate(2023, 2, 29), 1);
  EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(t.GetYear(), AFX_OLE_DATETIME_ERROR);
  EXPECT_TRUE(t.Format() == L"Invalid DateTime");
  EXPECT_EQ(t.SetTime(24, 0, 0), 1);
  // A successful SetTime brings the object back to valid with day 0 as its date, so 06:00 is
  // stored as 6 / 24 = 0.25.
  EXPECT_EQ(t.SetTime(6, 0, 0), 0);
  EXPECT_EQ(t.m_dt, 0.25);
  t.SetStatus(COleDateTime::null);
  EXPECT_TRUE(t.Format().IsEmpty());
  SYSTEMTIME st{};
  COleDateTime(45000.5).GetAsSystemTime(st);
  EXPECT_EQ(st.wYear, 2023);
  // SYSTEMTIME counts weekdays from Sunday as 0, so this Wednesday is 3 here but 4 from
  // GetDayOfWeek.
  EXPECT_EQ(st.wDayOfWeek, 3);
  EXPECT_EQ(COleDateTime(st).m_dt, 45000.5);
}

TEST(OleDateTime, FormatCodesAndDefaultForms) {
  COleDateTime t(2023, 3, 5, 7, 8, 9);
  // 5 March 2023 is a Sunday and day 31 + 28 + 5 = 64. %U starts weeks on Sunday and already
  // counts week 10, while %W starts them on Monday and is still in week 9.
  EXPECT_TRUE(t.Format(L"%Y-%m-%d %H:%M:%S %a %A %b %B %j %p %I %y %w %U %W %%") ==
              L"2023-03-05 07:08:09 Sun Sunday Mar March 064 AM 07 23 0 10 09 %");
  EXPECT_TRUE(t.Format(L"%#d.%#m.%Y %#H") == L"5.3.2023 7");
  EXPECT_TRUE(t.Format(L"%x %X") == L"03/05/23 07:08:09");
  EXPECT_TRUE(COleDateTime(2024, 12, 31, 23, 59, 59).Format(L"%j %U %W %w") == L"366 52 53 2");
  EXPECT_TRUE(COleDateTime(2023, 1, 1, 0, 0, 0).Format(L"%j %U %W %w") == L"001 01 00 0");

  EXPECT_TRUE(COleDateTime(45000.5).Format() == L"03/15/2023 12:00:00");
  // The default form leaves out a midnight time, and for day 0 it leaves out the date.
  EXPECT_TRUE(COleDateTime(45000.0).Format() == L"03/15/2023");
  EXPECT_TRUE(COleDateTime(0.75).Format() == L"18:00:00");
  EXPECT_TRUE(COleDateTime(45000.5).Format(VAR_DATEVALUEONLY) == L"03/15/2023");
  EXPECT_TRUE(COleDateTime(45000.5).Format(VAR_TIMEVALUEONLY) == L"12:00:00");
}

TEST(OleDateTime, ParseForms) {
  const double sixThirty = 6.5 / 24;
  // Slashed dates with the year last are read month first, dotted ones day first. 12:00 AM is
  // midnight and 59.6 seconds round up to the next minute. 1 January 1899 lies 363 days before the
  // epoch, so its noon is -363.5.
  struct Case {
    const wchar_t* text;
    bool ok;
    DATE dt;
  } cases[] = {
      {L"2023-03-15", true, 45000},
      {L"2023-03-15T12:00:00", true, 45000.5},
      {L" 2023-03-15 12:00 ", true, 45000.5},
      {L"2023/3/15 06:30", true, 45000 + sixThirty},
      {L"3/15/2023 12:00 PM", true, 45000.5},
      {L"3/15/2023 12:00 AM", true, 45000},
      {L"03/15/23", true, 45000},
      {L"15.03.2023", true, 45000},
      {L"15 Mar 2023 6:30", true, 45000 + sixThirty},
      {L"March 15, 2023", true, 45000},
      {L"Wed, Mar 15 2023 06:30:00", true, 45000 + sixThirty},
      {L"2023-03-15 06:29:59.6", true, 45000 + sixThirty},
      {L"12:00:00", true, 0.5},
      {L"1/1/1899 12:00", true, -363.5},
      {L"2023-02-29", false, 0},
      {L"25:00", false, 0},
      {L"13:00 PM", false, 0},
      {L"", false, 0},
      {L"hello", false, 0},
      {L"2023-03-15 12:00 xyz", false, 0},
      {L"15 Foo 2023", false, 0},
      {L"3/15", false, 0},
      {L"99999999999/1/1", false, 0},
  };
  for (const Case& c : cases) {
    // Starting from a valid value proves that a failed parse changes the status itself.
    COleDateTime t(1.0);
    EXPECT_EQ(t.ParseDateTime(c.text), c.ok) << std::wstring(c.text).size() << " " << c.dt;
    if (c.ok) {
      EXPECT_NEAR(t.m_dt, c.dt, 1e-9);
      EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
    } else {
      EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
    }
  }
  COleDateTime t;
  ASSERT_TRUE(t.ParseDateTime(L"2023-03-15 12:34:56", VAR_DATEVALUEONLY));
  EXPECT_EQ(t.m_dt, 45000.0);
  ASSERT_TRUE(t.ParseDateTime(L"2023-03-15 06:00", VAR_TIMEVALUEONLY));
  EXPECT_EQ(t.m_dt, 0.25);
}

TEST(OleDateTime, FormatParseRoundTrip) {
  // The first date falls in the year 120, so years below 1000 are covered too. Only fields are
  // compared, since the text keeps whole seconds and the raw doubles may differ.
  for (double dt = -650000.3; dt < 2958000; dt += 12345.678) {
    COleDateTime t(dt);
    COleDateTime back;
    ASSERT_TRUE(back.ParseDateTime(t.Format())) << t.Format();
    EXPECT_EQ(fieldsOf(back), fieldsOf(t));
  }
}

TEST(OleDateTime, ArithmeticAcrossTheEpoch) {
  COleDateTime a(2023, 3, 15, 12, 0, 0), b(2023, 3, 14, 6, 0, 0);
  COleDateTimeSpan d = a - b;
  EXPECT_DOUBLE_EQ(d.GetTotalDays(), 1.25);
  EXPECT_EQ(fieldsOf(a + COleDateTimeSpan(1, 12, 0, 0)), (Ymdhms{2023, 3, 17, 0, 0, 0}));
  COleDateTime early(1899, 12, 30, 6, 0, 0);
  // Plain subtraction of the doubles would give 0.25 - 0.5 = -0.25, which means 06:00 on the same
  // day. The result has to be worked out on a continuous time line and then stored as -1.75.
  COleDateTime before = early - COleDateTimeSpan(0, 12, 0, 0);
  EXPECT_EQ(fieldsOf(before), (Ymdhms{1899, 12, 29, 18, 0, 0}));
  EXPECT_DOUBLE_EQ(before.m_dt, -1.75);
  EXPECT_DOUBLE_EQ((early - before).GetTotalHours(), 12.0);
  // Ordered by time, not by the raw double: -0.5 is noon of the epoch day.
  EXPECT_TRUE(COleDateTime(-0.5) > COleDateTime(0.25));
  EXPECT_TRUE(COleDateTime(-1.25) < COleDateTime(-0.5));
  COleDateTime bad;
  bad.SetStatus(COleDateTime::invalid);
  EXPECT_EQ((bad + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ((COleDateTime(2958465.0) + COleDateTimeSpan(2.0)).GetStatus(), COleDateTime::invalid);
}

TEST(OleDateTimeSpan, ComponentsAndFormat) {
  COleDateTimeSpan s(1.5 + 1.0 / 86400);
  EXPECT_EQ(s.GetDays(), 1);
  EXPECT_EQ(s.GetHours(), 12);
  EXPECT_EQ(s.GetMinutes(), 0);
  EXPECT_EQ(s.GetSeconds(), 1);
  EXPECT_TRUE(s.Format(L"%D days %H:%M:%S") == L"1 days 12:00:01");
  COleDateTimeSpan n(-1.25);
  EXPECT_EQ(n.GetDays(), -1);
  // A span is a plain signed number, so its fraction keeps the sign: -1.25 is -1 day and -6 hours,
  // not -1 day and +6 as in a date.
  EXPECT_EQ(n.GetHours(), -6);
  EXPECT_EQ(COleDateTimeSpan(2, 3, 4, 5).GetTotalSeconds(), 2 * 86400 + 3 * 3600 + 4 * 60 + 5.0);
  EXPECT_TRUE((COleDateTimeSpan(1.0) - COleDateTimeSpan(0.25)) == COleDateTimeSpan(0.75));
}

TEST(OleCurrency, FormatParseAndArithmetic) {
  EXPECT_TRUE(COleCurrency(12, 5000).Format() == L"12.5");
  EXPECT_TRUE(COleCurrency(0, -1).Format() == L"-0.0001");
  EXPECT_TRUE(COleCurrency(3, 0).Format() == L"3");
  // Values are in ten-thousandths. The fifth decimal decides the rounding: 1.23455 lies halfway
  // between 12345 and 12346 and goes to the even 12346. The two long amounts that parse are the
  // ends of the signed 64-bit range, and one unit above the top must fail.
  struct Case {
    const wchar_t* text;
    bool ok;
    LONGLONG value;
  } cases[] = {
      {L"1234.5678", true, 12345678},
      {L" -0.5 ", true, -5000},
      {L"+7", true, 70000},
      {L".25", true, 2500},
      {L"1.23455", true, 12346},   // half to even: up to the even digit
      {L"1.23465", true, 12346},   // half to even: stays even
      {L"1.234651", true, 12347},  // past the half
      {L"922337203685477.5807", true, 0x7FFFFFFFFFFFFFFFLL},
      {L"-922337203685477.5808", true, LLONG_MIN},
      {L"922337203685477.5808", false, 0},
      {L"99999999999999999999", false, 0},
      {L"abc", false, 0},
      {L"1,5", false, 0},
      {L"", false, 0},
      {L"-", false, 0},
  };
  for (const Case& c : cases) {
    COleCurrency cur;
    EXPECT_EQ(cur.ParseCurrency(c.text), c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(cur.m_cur.int64, c.value);
    } else {
      EXPECT_EQ(cur.GetStatus(), COleCurrency::invalid);
    }
  }
  COleCurrency price(2, 5000);
  EXPECT_EQ((price * 3).m_cur.int64, 75000);
  EXPECT_EQ((price / 2).m_cur.int64, 12500);
  EXPECT_EQ((price - COleCurrency(3, 0)).m_cur.int64, -5000);
  // Division by zero and the overflow below are reported through the status.
  EXPECT_EQ((price / 0).GetStatus(), COleCurrency::invalid);
  CY max;
  max.int64 = 0x7FFFFFFFFFFFFFFFLL;
  EXPECT_EQ((COleCurrency(max) + COleCurrency(0, 1)).GetStatus(), COleCurrency::invalid);
  EXPECT_TRUE(COleCurrency(1, 0) < COleCurrency(1, 1));
}
