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

namespace {

// The sign of a value read back from degrees, minutes and seconds: that of
// the degrees, or (with 0 degrees) of the minutes, or of the seconds.
bool DmsIsNegative(int d, int m, double s) { return d < 0 || (d == 0 && m < 0) || (d == 0 && m == 0 && s < 0); }

}  // namespace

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
  // Reads back the split above: the sign of an angle between -1 and 0
  // degrees sits on its minutes or seconds, which the host's text cannot
  // hold, so magnitudes are written and the sign is put back afterwards.
  const bool negative = DmsIsNegative(degrees, minutes, seconds);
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
  const double r = degrees * std::numbers::pi / 180.0;
  wchar_t buffer[100] = {};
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
  if (r < 0) {
    // An angle between -1 and 0 degrees has 0 whole degrees, which cannot
    // carry its sign: the sign goes to the minutes (or, with 0 minutes, to
    // the seconds) instead of being lost, which would turn -0.5 into +0.5.
    if (d != 0)
      d = -d;
    else if (m != 0)
      m = -m;
    else
      s = -s;
  }
}

double kxutDgrMntSndToDgr2(int degrees, int minutes, double seconds, double& result) {
  result = KxMtRedirect::FM_GRD(&degrees, &minutes, &seconds);
  return result;
}

int kxutDgrToDgrMntSnd2(double degrees, int& d, int& m, double& s) {
  // A value the routine cannot split (not finite, beyond the int range)
  // leaves 0 degrees 0 minutes 0 seconds.
  int wd = 0, wm = 0;
  double ws = 0.0;
  KxMtRedirect::JM_GRMS(&degrees, &wd, &wm, &ws);
  if (isEqual(ws, 60.0, ZcGeContext::gTol)) {
    ws = 0.0;
    wm += 1;
  }
  if (wm >= 60) {
    wm = 0;
    wd += 1;
  }
  if (wd >= 360) wd -= 360;
  d = wd;
  m = wm;
  s = ws;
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
