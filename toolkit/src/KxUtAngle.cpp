// Angle, slope and degrees-minutes-seconds conversions.
#include <toolkit/KxUtAngle.h>

#include <toolkit/KxUtConversion.h>

#include "ToolkitInternal.h"

#include <db/AdsDefs.h>
#include <ed/Units.h>
#include <ge/GeTol.h>
#include <mfc/CString.h>

#include <cmath>

namespace {

// Converts between degrees, radians, slopes and degrees-minutes-seconds. The DMS conversions exist
// in two forms: one pair formats and parses angle text through the zcdb functions, the pair ending
// in 2 works by plain arithmetic. Both work on the magnitude and put the sign back at the end, so
// a negative angle carries its minus on the first non-zero part.
constexpr double kPi = 3.141592653589793;

// The mathematics routines of the DMS family. The split keeps the sign on
// the first non-zero part (degrees, else minutes, else seconds).
double DmsToDegrees(int d, int m, double s) {
  // The sign may sit on any part: 0, -30, 0 is minus half a degree.
  const bool negative = d < 0 || (d == 0 && m < 0) || (d == 0 && m == 0 && s < 0);
  const double magnitude = std::abs(d) + std::abs(m) / 60.0 + std::fabs(s) / 3600.0;
  return negative ? -magnitude : magnitude;
}

int SplitDegrees(double degrees, int& d, int& m, double& s) {
  const double magnitude = std::fabs(degrees);
  const double whole = std::floor(magnitude);
  const double minutes = (magnitude - whole) * 60.0;
  const double wholeMinutes = std::floor(minutes);
  d = static_cast<int>(whole);
  m = static_cast<int>(wholeMinutes);
  s = (minutes - wholeMinutes) * 60.0;
  return 1;
}

// Puts the sign of a negative angle on the first non-zero part.
void ApplySign(bool negative, int& d, int& m, double& s) {
  if (!negative) return;
  if (d != 0)
    d = -d;
  else if (m != 0)
    m = -m;
  else
    s = -s;
}

}  // namespace

double kxutDegToRad(double degrees) { return degrees * kPi / 180.0; }
double kxutRadToDeg(double radians) { return radians / kPi * 180.0; }

// Unit 0 is slope in per cent, 1 in per mille and 2 degrees: 45 degrees is 100 in unit 0 and 1000
// in unit 1. An unknown unit returns the value unchanged.
double kxutConvertAngle(double value, int fromUnit, int toUnit) {
  if (fromUnit < 0 || fromUnit > 2 || toUnit < 0 || toUnit > 2) return value;
  switch (toUnit) {
    case 0:
      if (fromUnit == 1) return value / 10.0;
      if (fromUnit == 2) return std::tan(value * kPi / 180.0) * 100.0;
      return value;
    case 1:
      if (fromUnit == 0) return value * 10.0;
      if (fromUnit == 2) return std::tan(value * kPi / 180.0) * 1000.0;
      return value;
    default:
      if (fromUnit == 0) return std::atan(value / 100.0) / kPi * 180.0;
      if (fromUnit == 1) return std::atan(value / 1000.0) / kPi * 180.0;
      return value;
  }
}

// Writes the parts as unsigned DMS text, parses it to radians and reads it back as decimal
// degrees. If either zcdb call fails, result keeps its old value.
void kxutDgrMntSndToDgr(int degrees, int minutes, double seconds, double& result) {
  const bool negative = degrees < 0 || (degrees == 0 && minutes < 0) || (degrees == 0 && minutes == 0 && seconds < 0);
  CString text;
  text.Format(L"%sd%s'%s\"", kxutIntToStr(std::abs(degrees), 0).GetString(),
              kxutIntToStr(std::abs(minutes), 0).GetString(),
              kxutDoubleToStr(std::fabs(seconds), 10, TRUE).GetString());
  ads_real radians = 0.0;
  if (zcdbAngToF(text.GetString(), 1, &radians) != RTNORM) return;
  wchar_t buffer[100] = {};
  if (zcdbAngToS(radians, 0, 10, buffer, 100) != RTNORM) return;
  const double value = kxut::Wtof(buffer);
  result = negative ? -value : value;
}

void kxutDgrToDgrMntSnd(double degrees, int& d, int& m, double& s) {
  const double r = degrees * kPi / 180.0;
  wchar_t buffer[100] = {};
  // The text is made from the magnitude; on failure d, m and s stay untouched.
  if (zcdbAngToS(std::fabs(r), 1, 10, buffer, 100) != RTNORM) return;
  CString text(buffer);
  const int dPos = text.Find(L'd');
  if (dPos < 0) return;
  d = static_cast<int>(std::trunc(kxut::Wtof(text.Left(dPos).GetString())));
  text = text.Mid(dPos + 1);
  const int mPos = text.Find(L'\'');
  m = 0;
  if (mPos >= 0) {
    m = static_cast<int>(std::trunc(kxut::Wtof(text.Left(mPos).GetString())));
    text = text.Mid(mPos + 1);
  }
  if (!text.IsEmpty() && text[text.GetLength() - 1] == L'"') text.Truncate(text.GetLength() - 1);
  s = kxut::Wtof(text.GetString());
  ApplySign(r < 0, d, m, s);
}

double kxutDgrMntSndToDgr2(int degrees, int minutes, double seconds, double& result) {
  result = DmsToDegrees(degrees, minutes, seconds);
  return result;
}

int kxutDgrToDgrMntSnd2(double degrees, int& d, int& m, double& s) {
  SplitDegrees(degrees, d, m, s);
  // Seconds within tolerance of 60 carry upward: 359, 59, 60 becomes 360, 0, 0 and then 0, 0, 0.
  if (std::fabs(s - 60.0) <= ZcGeContext::gTol.equalPoint()) {
    s = 0.0;
    m += 1;
  }
  if (m >= 60) {
    m = 0;
    d += 1;
  }
  if (d >= 360) d -= 360;
  // The sign comes after the carries, which expect non-negative parts.
  ApplySign(degrees < 0, d, m, s);
  return d;
}

double kxutDgrToRdn(double degrees, double& radians) {
  radians = degrees * kPi / 180.0;
  return radians;
}

double kxutRdnToDgr(double radians, double& degrees) {
  degrees = radians * 180.0 / kPi;
  return degrees;
}
