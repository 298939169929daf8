// A date and time of day as the drawing database keeps it (creation and
// update dates, dates of the system's objects). Filed as the Julian day
// number (Int32) and the milliseconds past midnight (Int32); the zero date
// files as (0, 0).
//
// "Now" (getLocalTime, getUniversalTime, kInitLocalTime, kInitUniversalTime)
// is the system clock, or the session's fixed time while one is set
// (kxp::SetFixedDrawingTime): a scripted session that pins its clock stamps
// the same dates on every run, so the files it writes are the same.
#pragma once

#include <cstdint>

#include <rx/ErrorStatus.h>

class ZcDbDwgFiler;
class ZcDbDxfFiler;

class ZcDbDate {
public:
  enum InitialValue { kInitZero = 1, kInitLocalTime = 2, kInitUniversalTime = 3 };

  ZcDbDate() = default;
  explicit ZcDbDate(InitialValue init);

  void getDate(short& month, short& day, short& year) const;
  // Out-of-range parts are refused (the date stays as it was).
  void setDate(int month, int day, int year);
  short month() const { return mMonth; }
  short day() const { return mDay; }
  short year() const { return mYear; }
  void setMonth(int month) { setDate(month, mDay, mYear); }
  void setDay(int day) { setDate(mMonth, day, mYear); }
  void setYear(int year) { setDate(mMonth, mDay, year); }

  void getTime(short& hour, short& min, short& sec, short& msec) const;
  void setTime(int hour, int min, int sec, int msec);
  short hour() const { return mHour; }
  short minute() const { return mMinute; }
  short second() const { return mSecond; }
  short millisecond() const { return mMsec; }

  void setToZero();
  bool isZero() const { return mYear == 0 && mMonth == 0 && mDay == 0 && msecsPastMidnight() == 0; }
  void getLocalTime();
  void getUniversalTime();

  // Julian day number of the date (0 for the zero date) and setting from one.
  std::int32_t julianDay() const;
  void setJulianDay(std::int32_t julianDay);
  std::int32_t msecsPastMidnight() const;
  void setMsecsPastMidnight(std::int32_t msec);

  Zcad::ErrorStatus dwgOut(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgIn(ZcDbDwgFiler* filer);

  bool operator==(const ZcDbDate& d) const;
  bool operator!=(const ZcDbDate& d) const { return !(*this == d); }
  bool operator<(const ZcDbDate& d) const;
  bool operator>(const ZcDbDate& d) const { return d < *this; }

private:
  short mYear = 0, mMonth = 0, mDay = 0;
  short mHour = 0, mMinute = 0, mSecond = 0, mMsec = 0;
};

namespace kxp {

// Pins "now" of every ZcDbDate to `date`, as both the local and the
// universal time; null returns to the system clock. Process-wide.
void SetFixedDrawingTime(const ZcDbDate* date);
// Whether a fixed time is set, and which.
bool FixedDrawingTime(ZcDbDate& date);

}  // namespace kxp
