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

// Worked values shared by both families: the whole degrees carry the sign.
const DmsCase kDms[] = {
    {-30.5, -30, 30, 0.0}, {30.5, 30, 30, 0.0},   {12.345, 12, 20, 42.0}, {0.0, 0, 0, 0.0},
    {359.75, 359, 45, 0.0}, {1.0 / 3600, 0, 0, 1.0}, {-1.25, -1, 15, 0.0},
};

TEST(Dms, ThroughHostAngleTexts) {
  // Splits the value and reads the parts back.
  const auto check = [](double degrees, int wantD, int wantM, double wantS, double wantBack) {
    int d = 99, m = 99;
    double s = 99;
    kxutDgrToDgrMntSnd(degrees, d, m, s);
    EXPECT_EQ(d, wantD) << degrees;
    EXPECT_EQ(m, wantM) << degrees;
    EXPECT_NEAR(s, wantS, 1e-5) << degrees;
    double back = 1e9;
    kxutDgrMntSndToDgr(d, m, s, back);
    EXPECT_NEAR(back, wantBack, 1e-9) << degrees;
  };
  for (const auto& c : kDms) check(c.degrees, c.d, c.m, c.s, c.degrees);
  // Between -1 and 0 degrees the whole degrees are 0 and hold no sign; the
  // minutes and seconds are never negative, so the value reads back positive.
  check(-0.5, 0, 30, 0.0, 0.5);
  check(-0.0125, 0, 0, 45.0, 0.0125);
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

TEST(Dms, AnglesBelowOneDegreeKeepTheirSignThroughTheRoutines) {
  // Whole degrees of 0 cannot carry a minus sign: the split hands it to the
  // minutes, or to the seconds when the minutes are 0, so that reading the
  // parts back gives the angle itself and not its mirror.
  struct Case {
    double degrees;
    int d, m;
    double s;
  } cases[] = {{-0.5, 0, -30, 0.0}, {-0.0125, 0, 0, -45.0}, {-0.75 - 3.0 / 3600, 0, -45, 3.0}};
  for (const Case& c : cases) {
    int d = 99, m = 99;
    double s = 99;
    kxutDgrToDgrMntSnd2(c.degrees, d, m, s);
    EXPECT_EQ(d, c.d) << c.degrees;
    EXPECT_EQ(m, c.m) << c.degrees;
    EXPECT_NEAR(s, c.s, 1e-6) << c.degrees;
    double back = 0;
    kxutDgrMntSndToDgr2(d, m, s, back);
    EXPECT_NEAR(back, c.degrees, 1e-9) << c.degrees;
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

// Routines standing in for the mathematics library: the degrees-minutes-
// seconds reader records what it was handed, the split answers fixed parts.
int gSeenD = 0, gSeenM = 0;
double gSeenS = 0.0;
int gSplitD = 0, gSplitM = 0;
double gSplitS = 0.0;

double RecordingDms(int* d, int* m, double* s) {
  gSeenD = *d;
  gSeenM = *m;
  gSeenS = *s;
  return 42.25;
}

int FixedSplit(double*, int* d, int* m, double* s) {
  *d = gSplitD;
  *m = gSplitM;
  *s = gSplitS;
  return 0;
}

TEST(Dms, RoutinesGetTheValuesAndTheCarriesFollowTheSplit) {
  KxNativeTableScope scope;
  kxNative().KX_FM_GRD = RecordingDms;
  kxNative().KX_JM_GRMS = FixedSplit;
  double result = 0.0;
  EXPECT_EQ(kxutDgrMntSndToDgr2(-3, 7, 1.5, result), 42.25);
  EXPECT_EQ(result, 42.25);
  EXPECT_EQ(gSeenD, -3);
  EXPECT_EQ(gSeenM, 7);
  EXPECT_EQ(gSeenS, 1.5);

  struct Carry {
    int d, m;
    double s;
    int wantD, wantM;
    double wantS;
  } carries[] = {
      {10, 59, 59.99999999999, 11, 0, 0.0},  // 60 seconds within tolerance, then 60 minutes
      {359, 59, 60.0, 0, 0, 0.0},            // up to 360 degrees, which becomes 0
      {12, 60, 5.0, 13, 0, 5.0},             // 60 minutes alone
      {400, 0, 0.0, 40, 0, 0.0},             // one turn taken off
      {-400, 30, 0.0, -400, 30, 0.0},        // nothing for negative degrees
      {5, 10, 59.9, 5, 10, 59.9},            // not 60 seconds
  };
  for (const Carry& c : carries) {
    gSplitD = c.d;
    gSplitM = c.m;
    gSplitS = c.s;
    int d = 99, m = 99;
    double s = 99;
    EXPECT_EQ(kxutDgrToDgrMntSnd2(1.0, d, m, s), c.wantD) << c.d << " " << c.m << " " << c.s;
    EXPECT_EQ(d, c.wantD);
    EXPECT_EQ(m, c.wantM) << c.d << " " << c.m << " " << c.s;
    EXPECT_EQ(s, c.wantS) << c.d << " " << c.m << " " << c.s;
  }
}

TEST(Dms, AValueTheRoutineCannotSplitKeepsTheCallersParts) {
  // The routine writes nothing for these; the caller's parts stay and the
  // carries still apply to them.
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300}) {
    int d = 7, m = 7;
    double s = 7;
    EXPECT_EQ(kxutDgrToDgrMntSnd2(bad, d, m, s), 7) << bad;
    EXPECT_EQ(m, 7);
    EXPECT_EQ(s, 7.0);
    d = 359;
    m = 59;
    s = 60.0;
    EXPECT_EQ(kxutDgrToDgrMntSnd2(bad, d, m, s), 0) << bad;
    EXPECT_EQ(m, 0);
    EXPECT_EQ(s, 0.0);
  }
}

}  // namespace
