// Angles and distances as text in the unit formats, both ways.
#include <ed/Units.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

// Checks the conversion of angles and distances to text and back, along with the point helpers for
// angle, distance and polar offset. Tables fix the exact text of each unit and precision, and the
// round trips then feed written text to the reader over many values. AngToS and RToS turn a failed
// call into the text "<error>", so a failure shows up as a mismatch in the same comparison. One
// test replaces the working database, which is shared by the whole program, and puts the old one
// back.
double Deg(double d) { return d * std::numbers::pi / 180.0; }

std::wstring AngToS(double v, int unit, int prec) {
  wchar_t buf[100];
  if (zcdbAngToS(v, unit, prec, buf, 100) != RTNORM) return L"<error>";
  return buf;
}

std::wstring RToS(double v, int unit, int prec) {
  wchar_t buf[100];
  if (zcdbRToS(v, unit, prec, buf, 100) != RTNORM) return L"<error>";
  return buf;
}

// The units are 0 for decimal degrees, 1 for degrees, minutes and seconds, 2 for grads, 3 for
// radians and 4 for bearings.
struct AngleCase {
  double radians;
  int unit;
  int prec;
  const wchar_t* text;
};

TEST(AngleText, WritesEveryUnitForm) {
  // In unit 1 the precision picks the smallest part shown: 0 stops at degrees (45.5 gives 46d), 2
  // at minutes, 4 at seconds, and beyond that come decimals of a second, so 10 gives six. Bearings
  // count from north or south towards east or west: 120 degrees lies 30 past north, giving N 30d
  // W, and 200 lies 70 short of south. Rounding up to a full turn is written as zero.
  const AngleCase cases[] = {
      {Deg(45), 0, 4, L"45.0000"},
      {Deg(-45), 0, 4, L"315.0000"},  // angles are written within one turn
      {Deg(45), 1, 4, L"45d0'0\""},
      {Deg(45.5), 1, 2, L"45d30'"},
      {Deg(45.5), 1, 0, L"46d"},
      {Deg(45 + 30 / 60.0 + 15 / 3600.0), 1, 4, L"45d30'15\""},
      {Deg(10.5 / 3600.0), 1, 5, L"0d0'10.5\""},
      {Deg(30.5), 1, 10, L"30d30'0.000000\""},
      {Deg(10 + 59 / 60.0 + 59.9999 / 3600.0), 1, 4, L"11d0'0\""},  // carries into degrees
      {Deg(359.99999), 0, 2, L"0.00"},
      {Deg(359.9999999), 1, 4, L"0d0'0\""},
      {Deg(45), 2, 4, L"50.0000g"},
      {Deg(45), 3, 4, L"0.7854r"},
      {Deg(45), 4, 4, L"N 45d0'0\" E"},
      {Deg(-45), 4, 0, L"S 45d E"},
      {Deg(120), 4, 2, L"N 30d0' W"},
      {Deg(200), 4, 0, L"S 70d W"},
      {0.0, 4, 4, L"E"},
      {Deg(90), 4, 4, L"N"},
      {Deg(180), 4, 4, L"W"},
      {Deg(270), 4, 4, L"S"},
  };
  for (const AngleCase& c : cases) {
    EXPECT_EQ(AngToS(c.radians, c.unit, c.prec), c.text) << "unit " << c.unit << " prec " << c.prec;
  }
}

TEST(AngleText, RefusesBadArguments) {
  wchar_t buf[100];
  EXPECT_EQ(zcdbAngToS(1.0, 5, 2, buf, 100), RTERROR);
  // Precision -1 is not among the refused values because it asks for the drawing's own setting.
  EXPECT_EQ(zcdbAngToS(1.0, 0, -2, buf, 100), RTERROR);
  EXPECT_EQ(zcdbAngToS(1.0, 0, 17, buf, 100), RTERROR);
  EXPECT_EQ(zcdbAngToS(std::nan(""), 0, 2, buf, 100), RTERROR);
  // A short buffer gets what fits and an error.
  EXPECT_EQ(zcdbAngToS(Deg(45), 0, 4, buf, 4), RTERROR);
  // Four characters hold three of the text and the terminator.
  EXPECT_STREQ(buf, L"45.");
  double v = 0;
  EXPECT_EQ(zcdbAngToF(nullptr, 0, &v), RTERROR);
  // Among these are a bearing beyond 90 degrees, one without its east or west letter, negative
  // minutes, a doubled mark and a second decimal point.
  for (const wchar_t* bad : {L"", L"abc", L"N 95d E", L"N 45d", L"45q", L"12d-3'", L"45dd", L"1.2.3"}) {
    EXPECT_EQ(zcdbAngToF(bad, 0, &v), RTERROR) << std::wstring(bad).size();
  }
}

TEST(AngleText, ReadsEveryUnitForm) {
  // The unit decides only how a bare number is read; a mark in the text wins over it. So "50" is
  // 45 degrees in unit 2, and "50g" is 45 degrees even in unit 0. Results are brought within one
  // turn: 405 becomes 45 and -45 becomes 315.
  struct ReadCase {
    const wchar_t* text;
    int unit;
    double degrees;
  } cases[] = {
      {L"45", 0, 45},           {L"45.5", 1, 45.5},   {L"45d30'", 1, 45.5},     {L"45d30'15\"", 1, 45.50416666666667},
      {L"50", 2, 45},           {L"50g", 0, 45},      {L"0.7853981633974483r", 0, 45},
      {L"0.7853981633974483", 3, 45},                 {L"N 45d0'0\" E", 4, 45}, {L"S 45d E", 4, 315},
      {L"N30dW", 4, 120},       {L"E", 4, 0},         {L"s", 4, 270},           {L"-45", 0, 315},
      {L"405", 0, 45},          {L" 30d30'0.000000\" ", 1, 30.5},
  };
  for (const ReadCase& c : cases) {
    // No angle read is negative, so -1 would reveal a result that was never written.
    double v = -1;
    ASSERT_EQ(zcdbAngToF(c.text, c.unit, &v), RTNORM) << c.unit;
    EXPECT_NEAR(v, Deg(c.degrees), 1e-12);
  }
}

TEST(AngleText, RoundTripsThroughEveryUnit) {
  // Radians need the looser limit: eight decimals round by up to 5e-9 radians, while the same
  // rounding in degrees is below 1e-10 radians.
  const double tolerance[] = {1e-9, 1e-9, 1e-9, 1e-8, 1e-9};
  for (int unit = 0; unit <= 4; ++unit) {
    for (int k = 0; k < 200; ++k) {
      const double a = std::fmod(k * 0.0317 + k * k * 1e-4, 2 * std::numbers::pi);
      const std::wstring text = AngToS(a, unit, 8);
      double back = -1;
      ASSERT_EQ(zcdbAngToF(text.c_str(), unit, &back), RTNORM) << text;
      double diff = std::fabs(back - a);
      // The difference is taken the shorter way round, since an angle just under a full turn may
      // be written as zero.
      diff = std::min(diff, 2 * std::numbers::pi - diff);
      EXPECT_LT(diff, tolerance[unit]) << text;
    }
  }
}

TEST(AngleText, MinusOneTakesTheWorkingDrawingSettings) {
  ZcDbDatabase db(true);
  ZcDbDatabase* saved = zcdbHostApplicationServices()->workingDatabase();
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  ASSERT_EQ(db.setAunits(2), Zcad::eOk);
  ASSERT_EQ(db.setAuprec(1), Zcad::eOk);
  ASSERT_EQ(db.setLunits(5), Zcad::eOk);
  ASSERT_EQ(db.setLuprec(3), Zcad::eOk);
  // 90 degrees are 100 grads, shown with the one decimal of Auprec.
  EXPECT_EQ(AngToS(Deg(90), -1, -1), L"100.0g");
  // Luprec 3 means eighths in fractional units, so 2.375 is 2 3/8.
  EXPECT_EQ(RToS(2.375, -1, -1), L"2 3/8");
  double v = 0;
  ASSERT_EQ(zcdbAngToF(L"100", -1, &v), RTNORM);  // grads
  EXPECT_NEAR(v, Deg(90), 1e-12);
  // The old database goes back before db is destroyed at the end of the test, or the services
  // would keep a pointer to a dead object.
  zcdbHostApplicationServices()->setWorkingDatabase(saved);
}

TEST(DistanceText, WritesEveryUnitForm) {
  // In units 4 and 5 the precision is a power of two for the smallest fraction: 2 gives quarters,
  // and 15.5 becomes 1'-3 1/2" with the fraction reduced. Rounding carries into feet, so 23.999999
  // is 2'-0.00", and a value that rounds to zero loses its minus sign.
  struct Case {
    double v;
    int unit;
    int prec;
    const wchar_t* text;
  } cases[] = {
      {15.5, 1, 4, L"1.5500E+01"}, {15.5, 2, 4, L"15.5000"},        {-15.5, 2, 2, L"-15.50"},
      {15.5, 3, 4, L"1'-3.5000\""}, {23.999999, 3, 2, L"2'-0.00\""}, {3.25, 3, 2, L"0'-3.25\""},
      {15.5, 4, 2, L"1'-3 1/2\""}, {12.0, 4, 4, L"1'-0\""},          {15.5, 5, 2, L"15 1/2"},
      {0.5, 5, 2, L"1/2"},          {-2.75, 5, 3, L"-2 3/4"},         {-0.0001, 2, 2, L"0.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(RToS(c.v, c.unit, c.prec), c.text) << c.v << " unit " << c.unit;
  wchar_t buf[100];
  EXPECT_EQ(zcdbRToS(1.0, 0, 2, buf, 100), RTERROR);
  EXPECT_EQ(zcdbRToS(1.0, 6, 2, buf, 100), RTERROR);
  EXPECT_EQ(zcdbRToS(INFINITY, 2, 2, buf, 100), RTERROR);
}

TEST(DistanceText, ReadsEveryUnitForm) {
  // A leading minus covers feet and inches together: -1'-3 1/2" is -(12 + 3.5) = -15.5. The dash
  // after the feet only separates and may be left out, as may the closing inch mark.
  struct Case {
    const wchar_t* text;
    int unit;
    double v;
  } cases[] = {
      {L"15.5", 2, 15.5},      {L"1.55E+01", 1, 15.5}, {L"15.5", 4, 15.5}, {L"1'-3.5\"", 3, 15.5},
      {L"1'3.5", 3, 15.5},     {L"1'", 3, 12.0},       {L"-1'-3 1/2\"", 4, -15.5},
      {L"3 1/2\"", 4, 3.5},    {L"15 1/2", 5, 15.5},   {L"1/2", 5, 0.5},   {L"-2 3/4", 5, -2.75},
  };
  for (const Case& c : cases) {
    double v = 0;
    ASSERT_EQ(zcdbDisToF(c.text, c.unit, &v), RTNORM) << c.unit;
    EXPECT_DOUBLE_EQ(v, c.v);
  }
  double v = 0;
  // Unit 4 takes both feet and fractions, so these fail for their own form, such as a zero
  // denominator or an exponent without digits.
  for (const wchar_t* bad : {L"", L"x", L"1'-3\"x", L"1/0", L"--1", L"1e"}) {
    EXPECT_EQ(zcdbDisToF(bad, 4, &v), RTERROR);
  }
  EXPECT_EQ(zcdbDisToF(L"1'-3\"", 2, &v), RTERROR);  // feet only in units 3 and 4
  EXPECT_EQ(zcdbDisToF(L"1/2", 2, &v), RTERROR);     // fractions only in units 4 and 5
  EXPECT_EQ(zcdbDisToF(L"1", 0, &v), RTERROR);
}

TEST(DistanceText, RoundTripsThroughEveryUnit) {
  for (int unit = 1; unit <= 5; ++unit) {
    const int prec = unit >= 4 ? 8 : 10;
    // Precision 8 writes fractions to 1/256, so rounding is off by at most half of that, 1/512.
    const double tol = unit >= 4 ? 1.0 / 512 : 1e-9;
    for (int k = -50; k <= 50; ++k) {
      const double v = k * 7.318 + k * k * 0.01;
      const std::wstring text = RToS(v, unit, prec);
      double back = 0;
      ASSERT_EQ(zcdbDisToF(text.c_str(), unit, &back), RTNORM) << text;
      // Scientific text keeps a fixed number of digits, so its error grows with the value and the
      // limit is scaled to match.
      EXPECT_NEAR(back, v, tol * std::max(1.0, unit == 1 ? std::fabs(v) : 1.0)) << text;
    }
  }
}

TEST(PointUtilities, AngleDistanceAndPolarAgree) {
  const ads_point a = {1.0, 2.0, 3.0};
  ads_point b;
  // From (1, 2) this goes 5 units at 210 degrees to about (-3.33, -0.5), and z is carried over
  // from a.
  zcutPolar(a, Deg(210), 5.0, b);
  EXPECT_NEAR(zcutAngle(a, b), Deg(210), 1e-12);
  EXPECT_NEAR(zcutDistance(a, b), 5.0, 1e-12);
  EXPECT_DOUBLE_EQ(b[2], 3.0);
  // This point lies straight below a in the XY plane, so the angle must come back as 270 and not
  // -90; the difference in z plays no part.
  const ads_point c = {1.0, 0.0, 0.0};
  EXPECT_NEAR(zcutAngle(a, c), Deg(270), 1e-12);  // never negative
}

}  // namespace
