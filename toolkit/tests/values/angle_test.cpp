// Angles, slopes and degrees-minutes-seconds through both families.
#include <toolkit/KxUtAngle.h>

#include <native/NativeTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {


TEST(Angle, DegreesRadiansAndSlopes) {
  EXPECT_DOUBLE_EQ(kxutDegToRad(180.0), std::numbers::pi);
  EXPECT_DOUBLE_EQ(kxutRadToDeg(std::numbers::pi / 2), 90.0);
  EXPECT_NEAR(kxutConvertAngle(45, 2, 0), 100.0, 1e-12);
  EXPECT_NEAR(kxutConvertAngle(100, 0, 2), 45.0, 1e-12);
  EXPECT_DOUBLE_EQ(kxutConvertAngle(5, 0, 1), 50.0);
  EXPECT_DOUBLE_EQ(kxutConvertAngle(50, 1, 0), 5.0);
  EXPECT_NEAR(kxutConvertAngle(45, 2, 1), 1000.0, 1e-9);
  EXPECT_NEAR(kxutConvertAngle(1000, 1, 2), 45.0, 1e-12);
  EXPECT_DOUBLE_EQ(kxutConvertAngle(5, 3, 0), 5.0);
  EXPECT_DOUBLE_EQ(kxutConvertAngle(5, 0, -1), 5.0);
  double r = 0, d = 0;
  EXPECT_DOUBLE_EQ(kxutDgrToRdn(90, r), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(r, std::numbers::pi / 2);
  EXPECT_NEAR(kxutRdnToDgr(std::numbers::pi, d), 180.0, 1e-12);
  EXPECT_NEAR(d, 180.0, 1e-12);
}

struct DmsCase {
  double degrees;
  int d, m;
  double s;
};

// Worked values and the sign of angles between -1 and 0 degrees, which
// moves to the minutes (or seconds) when the whole degrees are 0.
const DmsCase kDms[] = {
    {-30.5, -30, 30, 0.0}, {30.5, 30, 30, 0.0},   {12.345, 12, 20, 42.0}, {0.0, 0, 0, 0.0},
    {-0.5, 0, -30, 0.0},   {-0.0125, 0, 0, -45.0}, {359.75, 359, 45, 0.0}, {1.0 / 3600, 0, 0, 1.0},
};

TEST(Dms, ThroughHostAngleTexts) {
  for (const auto& c : kDms) {
    int d = 99, m = 99;
    double s = 99;
    kxutDgrToDgrMntSnd(c.degrees, d, m, s);
    EXPECT_EQ(d, c.d) << c.degrees;
    EXPECT_EQ(m, c.m) << c.degrees;
    EXPECT_NEAR(s, c.s, 1e-5) << c.degrees;
    double back = 1e9;
    kxutDgrMntSndToDgr(c.d, c.m, c.s, back);
    EXPECT_NEAR(back, c.degrees, 1e-9) << c.degrees;
  }
}

TEST(Dms, ThroughMathematicsRoutines) {
  for (const auto& c : kDms) {
    int d = 99, m = 99;
    double s = 99;
    EXPECT_EQ(kxutDgrToDgrMntSnd2(c.degrees, d, m, s), d);
    EXPECT_EQ(d, c.d) << c.degrees;
    EXPECT_EQ(m, c.m) << c.degrees;
    EXPECT_NEAR(s, c.s, 1e-6) << c.degrees;
    double back = 1e9;
    EXPECT_NEAR(kxutDgrMntSndToDgr2(c.d, c.m, c.s, back), c.degrees, 1e-9);
    EXPECT_NEAR(back, c.degrees, 1e-9);
  }
}

TEST(Dms, CarriesAfterTheSplit) {
  int d = 0, m = 0;
  double s = 0;
  // 10 degrees 59 minutes 59.99999999999 seconds: carries up to 11 degrees.
  kxutDgrToDgrMntSnd2(10.0 + 59.0 / 60 + 59.99999999999 / 3600, d, m, s);
  EXPECT_EQ(d, 11);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 0.0);
  // 359 degrees 59 minutes 60 seconds becomes 0 degrees.
  kxutDgrToDgrMntSnd2(359.0 + 59.0 / 60 + 59.999999999999 / 3600, d, m, s);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(m, 0);
}

TEST(Dms, FamiliesAgreeOnAGrid) {
  // Two independent routes must give the same split.
  for (int k = -3600; k <= 3600; k += 37) {
    const double deg = k * 0.1 + 0.0123;
    int d1, m1, d2, m2;
    double s1, s2;
    kxutDgrToDgrMntSnd(deg, d1, m1, s1);
    kxutDgrToDgrMntSnd2(deg, d2, m2, s2);
    if (std::fabs(deg) >= 360.0) continue;  // host texts wrap a full turn
    EXPECT_EQ(d1, d2) << deg;
    EXPECT_EQ(m1, m2) << deg;
    EXPECT_NEAR(s1, s2, 1e-5) << deg;
  }
}

// Plain routines that follow no sign rule and make no carries, counting their
// calls: the toolkit's sign rule and carries must hold on their own.
int gPlainCalls = 0;

double PlainDms(int* d, int* m, double* s) {
  ++gPlainCalls;
  return *d + *m / 60.0 + *s / 3600.0;
}

int PlainSplit(double* value, int* d, int* m, double* s) {
  ++gPlainCalls;
  const double x = *value;
  const double whole = std::trunc(x);
  const double minutes = (x - whole) * 60.0;
  *d = static_cast<int>(whole);
  *m = static_cast<int>(std::trunc(minutes));
  *s = (minutes - *m) * 60.0;
  return 0;
}

int FailingSplit(double*, int* d, int* m, double* s) {
  *d = 7;
  *m = 7;
  *s = 7.0;
  return 1;
}

TEST(Dms, SignAndCarriesDoNotRestOnTheRoutines) {
  KxNativeTableScope scope;
  kxNative().KX_FM_GRD = PlainDms;
  kxNative().KX_JM_GRMS = PlainSplit;
  gPlainCalls = 0;
  for (const auto& c : kDms) {
    int d = 99, m = 99;
    double s = 99;
    kxutDgrToDgrMntSnd2(c.degrees, d, m, s);
    EXPECT_EQ(d, c.d) << c.degrees;
    EXPECT_EQ(m, c.m) << c.degrees;
    EXPECT_NEAR(s, c.s, 1e-6) << c.degrees;
    double back = 1e9;
    kxutDgrMntSndToDgr2(c.d, c.m, c.s, back);
    EXPECT_NEAR(back, c.degrees, 1e-9) << c.degrees;
  }
  EXPECT_EQ(gPlainCalls, 2 * static_cast<int>(std::size(kDms)));
  // The split leaves 59.99999999999 seconds: the carries run up to the next degree.
  int d = 0, m = 0;
  double s = 0;
  EXPECT_EQ(kxutDgrToDgrMntSnd2(-(10.0 + 59.0 / 60 + 59.99999999999 / 3600), d, m, s), -11);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 0.0);
  kxutDgrToDgrMntSnd2(359.0 + 59.0 / 60 + 59.999999999999 / 3600, d, m, s);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(m, 0);
}

TEST(Dms, AValueTheRoutineCannotSplitGivesZero) {
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300}) {
    int d = 5, m = 5;
    double s = 5;
    EXPECT_EQ(kxutDgrToDgrMntSnd2(bad, d, m, s), 0) << bad;
    EXPECT_EQ(m, 0);
    EXPECT_EQ(s, 0.0);
  }
  KxNativeTableScope scope;
  kxNative().KX_JM_GRMS = FailingSplit;
  int d = 5, m = 5;
  double s = 5;
  EXPECT_EQ(kxutDgrToDgrMntSnd2(12.5, d, m, s), 0);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 0.0);
}

}  // namespace
