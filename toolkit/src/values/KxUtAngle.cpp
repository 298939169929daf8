// Angle, slope and degrees-minutes-seconds conversions.
#include <toolkit/KxUtAngle.h>

#include <toolkit/KxUtConversion.h>

#include "ToolkitInternal.h"

#include <db/AdsDefs.h>
#include <ed/Units.h>
#include <ge/GeTol.h>
#include <mfc/CString.h>

#include <foundation/KxBsServices.h>
#include <numerics/KxMtRedirect.h>

#include <climits>
#include <cmath>
#include <numbers>

double kxutDegToRad(double degrees) { return degrees * std::numbers::pi / 180.0; }
double kxutRadToDeg(double radians) { return radians / std::numbers::pi * 180.0; }

double kxutConvertAngle(double value, int fromUnit, int toUnit) {
  if (fromUnit < 0 || fromUnit > 2 || toUnit < 0 || toUnit > 2) return value;
  switch (toUnit) {
    case 0:
      if (fromUnit == 1) return value / 10.0;
      if (fromUnit == 2) return std::tan(value * std::numbers::pi / 180.0) * 100.0;
      return value;
    case 1:
      if (fromUnit == 0) return value * 10.0;
      if (fromUnit == 2) return std::tan(value * std::numbers::pi / 180.0) * 1000.0;
      return value;
    default:
      if (fromUnit == 0) return std::atan(value / 100.0) / std::numbers::pi * 180.0;
      if (fromUnit == 1) return std::atan(value / 1000.0) / std::numbers::pi * 180.0;
      return value;
  }
}

void kxutDgrMntSndToDgr(int degrees, int minutes, double seconds, double& result) {
  // The host's text holds the magnitude of the degrees; only the degrees
  // carry the sign, which is put back on the value read.
  CString text;
  text.Format(L"%sd%s'%s\"", kxutIntToStr(std::abs(degrees), 0).GetString(), kxutIntToStr(minutes, 0).GetString(),
              kxutDoubleToStr(seconds, 10, TRUE).GetString());
  ads_real radians = 0.0;
  zcdbAngToF(text.GetString(), 1, &radians);
  wchar_t buffer[100] = {};
  zcdbAngToS(radians, 0, 10, buffer, 100);
  const double value = kxut::Wtof(buffer);
  result = degrees < 0 ? -value : value;
}

void kxutDgrToDgrMntSnd(double degrees, int& d, int& m, double& s) {
  // Only the degrees carry the sign; minutes and seconds are never negative
  // (an angle between -1 and 0 degrees has 0 whole degrees and so no sign).
  const double r = degrees * std::numbers::pi / 180.0;
  wchar_t buffer[100] = {};
  zcdbAngToS(std::fabs(r), 1, 10, buffer, 100);
  CString text(buffer);
  const int dPos = text.Find(L'd');
  d = static_cast<int>(std::trunc(kxut::Wtof(text.Left(dPos).GetString())));
  if (r < 0) d = -d;
  text = text.Mid(dPos + 1);
  const int mPos = text.Find(L'\'');
  m = static_cast<int>(std::trunc(kxut::Wtof(text.Left(mPos).GetString())));
  text = text.Mid(mPos + 1);
  text = text.Left(text.GetLength() - 1);  // the double quote mark
  s = kxut::Wtof(text.GetString());
}

double kxutDgrMntSndToDgr2(int degrees, int minutes, double seconds, double& result) {
  result = KxMtRedirect::FM_GRD(&degrees, &minutes, &seconds);
  return result;
}

int kxutDgrToDgrMntSnd2(double degrees, int& d, int& m, double& s) {
  // The routine writes the parts through the caller's references; a value it
  // cannot split leaves them as they were. The carries follow either way.
  // An angle between -1 and 0 degrees keeps its sign on the minutes or
  // seconds (see the routine), so it reads back through
  // kxutDgrMntSndToDgr2 with its sign.
  KxMtRedirect::JM_GRMS(&degrees, &d, &m, &s);
  if (isEqual(s, 60.0, ZcGeContext::gTol)) {
    s = 0.0;
    m += 1;
  }
  if (m >= 60) {
    m = 0;
    d += 1;
  }
  if (d >= 360) d -= 360;
  return d;
}

double kxutDgrToRdn(double degrees, double& radians) {
  radians = KxMtRedirect::FM_GRRD(&degrees);
  return radians;
}

double kxutRdnToDgr(double radians, double& degrees) {
  degrees = KxMtRedirect::FM_RDGR(&radians);
  return degrees;
}
