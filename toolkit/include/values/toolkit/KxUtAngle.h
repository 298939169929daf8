// Angles: degrees and radians, slopes in percent and per mille, and
// degrees-minutes-seconds (DMS) values.
//
// A DMS value is whole degrees (int), whole minutes (int, 0..59) and seconds
// (double). The degrees carry the sign; for an angle between -1 and 0
// degrees, whose whole degrees are 0, the sign moves to the minutes (or to
// the seconds when the minutes are 0 too), so that such angles keep their
// sign through a DMS round trip. The readers accept this form.
#pragma once

// degrees * pi / 180 and radians / pi * 180.
double kxutDegToRad(double degrees);
double kxutRadToDeg(double radians);
// Units: 0 percent, 1 per mille, 2 degrees; any other code returns the value.
double kxutConvertAngle(double value, int fromUnit, int toUnit);

// Through the host's angle texts (zcdbAngToS / zcdbAngToF).
void kxutDgrMntSndToDgr(int degrees, int minutes, double seconds, double& result);
void kxutDgrToDgrMntSnd(double degrees, int& d, int& m, double& s);

// Through the mathematics routines; the split applies the carries
// 60 s -> 1 min, 60 min -> 1 deg, 360 deg -> 0 deg. Returns d.
double kxutDgrMntSndToDgr2(int degrees, int minutes, double seconds, double& result);
int kxutDgrToDgrMntSnd2(double degrees, int& d, int& m, double& s);
double kxutDgrToRdn(double degrees, double& radians);
double kxutRdnToDgr(double radians, double& degrees);
