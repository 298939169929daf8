// Dates of the drawing database.
#include <db/Date.h>

#include <ctime>
#include <mutex>

#include <db/DwgFiler.h>
#include <mfc/SessionClock.h>

namespace {

// Century years count only when divisible by 400: 1900 is not a leap year, 2000 is.
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be known to lie in 1 to 12, since it indexes the table.
int daysInMonth(int m, int y) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

constexpr std::int32_t kMsecPerDay = 24 * 60 * 60 * 1000;
// Julian day numbers of 1 January of year 1 and of 31 December 9999.
constexpr std::int32_t kMinJulian = 1721426;
// These limits match the years 1 to 9999 that setDate accepts.
constexpr std::int32_t kMaxJulian = 5373484;

// The session's fixed "now", when one is set.
std::mutex gClockMutex;
// A separate flag is needed because a zero date can be the fixed time too. The mutex guards both
// variables.
bool gClockFixed = false;
ZcDbDate gClockDate;

}  // namespace

namespace kxp {

// Null releases the clock. A zero date still fixes the drawing time, but has no day to convert, so
// the session clock is released. The lock lasts to the end, so two calls cannot mix their drawing
// and session times.
void SetFixedDrawingTime(const ZcDbDate* date) {
  const std::lock_guard<std::mutex> lock(gClockMutex);
  gClockFixed = date != nullptr;
  gClockDate = date != nullptr ? *date : ZcDbDate();
  // What else the session stamps (workbooks, new identifiers) follows the
  // same clock.
  if (date == nullptr || date->isZero()) {
    SetFixedSessionTime(nullptr);
  } else {
    // Day 2440588 at midnight gives 0 seconds; noon on the next day gives 86400 + 43200 = 129600.
    // Milliseconds are dropped.
    constexpr std::int64_t kJulianDayOf1970 = 2440588;
    const std::int64_t seconds =
        (static_cast<std::int64_t>(date->julianDay()) - kJulianDayOf1970) * 86400 + date->msecsPastMidnight() / 1000;
    SetFixedSessionTime(&seconds);
  }
}

// The argument is left alone when no time is fixed, so callers can pass the object they are about
// to fill.
bool FixedDrawingTime(ZcDbDate& date) {
  const std::lock_guard<std::mutex> lock(gClockMutex);
  if (gClockFixed) date = gClockDate;
  return gClockFixed;
}

}  // namespace kxp

ZcDbDate::ZcDbDate(InitialValue init) {
  if (init == kInitLocalTime) getLocalTime();
  else if (init == kInitUniversalTime) getUniversalTime();
}

void ZcDbDate::getDate(short& month, short& day, short& year) const {
  month = mMonth;
  day = mDay;
  year = mYear;
}

void ZcDbDate::setDate(int month, int day, int year) {
  // Three zeros mean "no date" and clear the day only; the time of day stays.
  if (month == 0 && day == 0 && year == 0) {
    mMonth = mDay = mYear = 0;
    return;
  }
  // Any other bad date is ignored and the old one kept. The month is tested before daysInMonth
  // uses it. 29 February passes for 2024 but not for 2023.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(month, year)) return;
  mMonth = static_cast<short>(month);
  mDay = static_cast<short>(day);
  mYear = static_cast<short>(year);
}

void ZcDbDate::getTime(short& hour, short& min, short& sec, short& msec) const {
  hour = mHour;
  min = mMinute;
  sec = mSecond;
  msec = mMsec;
}

void ZcDbDate::setTime(int hour, int min, int sec, int msec) {
  // One value out of range rejects the whole call, so the time is never half changed.
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) return;
  mHour = static_cast<short>(hour);
  mMinute = static_cast<short>(min);
  mSecond = static_cast<short>(sec);
  mMsec = static_cast<short>(msec);
}

// Clears the time as well, unlike setDate(0, 0, 0).
void ZcDbDate::setToZero() { *this = ZcDbDate(); }

namespace {
void fromTm(ZcDbDate& d, const std::tm& t) {
  // std::tm counts months from 0 and years from 1900, so tm_mon 0 and tm_year 124 become January
  // 2024.
  d.setDate(t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  d.setTime(t.tm_hour, t.tm_min, t.tm_sec, 0);
}


// SOURCE_DATE_EPOCH, when set, stands for "now" (in universal time, as a
// fixed time stands for both), so that runs can be reproduced.
bool reproducibleNow(ZcDbDate& d) {
  std::int64_t seconds = 0;
  if (!kxp::ReproducibleTime(seconds)) return false;
  const std::time_t now = static_cast<std::time_t>(seconds);
  std::tm t{};
  if (gmtime_r(&now, &t) == nullptr) return false;
  fromTm(d, t);
  return true;
}
}  // namespace

void ZcDbDate::getLocalTime() {
  // A fixed drawing time comes first, then the reproducible time; the system clock is read only
  // when neither is there.
  if (kxp::FixedDrawingTime(*this) || reproducibleNow(*this)) return;
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  fromTm(*this, t);
}

void ZcDbDate::getUniversalTime() {
  if (kxp::FixedDrawingTime(*this) || reproducibleNow(*this)) return;
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  fromTm(*this, t);
}

std::int32_t ZcDbDate::julianDay() const {
  // "No date" maps to day 0, which setJulianDay turns back into "no date".
  if (mYear == 0) return 0;
  // Gregorian calendar date to Julian day number.
  const int a = (14 - mMonth) / 12;
  // The year is counted from March, so a leap day falls at its end; a is 1 for January and
  // February. For 1 January 1970, a = 1, y = 6769 and m = 10, giving 2440588.
  const int y = mYear + 4800 - a;
  const int m = mMonth + 12 * a - 3;
  return mDay + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

void ZcDbDate::setJulianDay(std::int32_t jd) {
  if (jd == 0) {
    mYear = mMonth = mDay = 0;
    return;
  }
  // Days outside the range are ignored and the old date is kept.
  if (jd < kMinJulian || jd > kMaxJulian) return;
  // Reverses julianDay by peeling off centuries (b), years (d) and months from March (m). For
  // 2440588, b = 67, d = 69, e = 306 and m = 10, which gives day 1, month 1, year 1970; m / 10
  // moves January and February into the next year.
  const int a = jd + 32044;
  const int b = (4 * a + 3) / 146097;
  const int c = a - 146097 * b / 4;
  const int d = (4 * c + 3) / 1461;
  const int e = c - 1461 * d / 4;
  const int m = (5 * e + 2) / 153;
  mDay = static_cast<short>(e - (153 * m + 2) / 5 + 1);
  mMonth = static_cast<short>(m + 3 - 12 * (m / 10));
  mYear = static_cast<short>(100 * b + d - 4800 + m / 10);
}

std::int32_t ZcDbDate::msecsPastMidnight() const {
  return ((mHour * 60 + mMinute) * 60 + mSecond) * 1000 + mMsec;
}

void ZcDbDate::setMsecsPastMidnight(std::int32_t msec) {
  // A full day is already too much: 86399999, or 23:59:59.999, is the largest value taken.
  if (msec < 0 || msec >= kMsecPerDay) return;
  mMsec = static_cast<short>(msec % 1000);
  msec /= 1000;
  mSecond = static_cast<short>(msec % 60);
  msec /= 60;
  mMinute = static_cast<short>(msec % 60);
  mHour = static_cast<short>(msec / 60);
}

Zcad::ErrorStatus ZcDbDate::dwgOut(ZcDbDwgFiler* filer) const {
  // Day first, then milliseconds; dwgIn reads them in this order.
  filer->writeInt32(julianDay());
  filer->writeInt32(msecsPastMidnight());
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbDate::dwgIn(ZcDbDwgFiler* filer) {
  std::int32_t jd = 0, ms = 0;
  filer->readInt32(&jd);
  filer->readInt32(&ms);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Checked here because the setters ignore bad values silently, which would let damaged data pass
  // as a zero date.
  if ((jd != 0 && (jd < kMinJulian || jd > kMaxJulian)) || ms < 0 || ms >= kMsecPerDay) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  // Built in a temporary, so a failed read leaves this object unchanged.
  ZcDbDate d;
  d.setJulianDay(jd);
  d.setMsecsPastMidnight(ms);
  *this = d;
  return Zcad::eOk;
}

bool ZcDbDate::operator==(const ZcDbDate& d) const {
  return julianDay() == d.julianDay() && msecsPastMidnight() == d.msecsPastMidnight();
}

bool ZcDbDate::operator<(const ZcDbDate& d) const {
  // A date without a day has day number 0 and so sorts before every real date.
  if (julianDay() != d.julianDay()) return julianDay() < d.julianDay();
  return msecsPastMidnight() < d.msecsPastMidnight();
}
