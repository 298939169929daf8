// Arc constructions of the polyline jigs against analytic geometry: the
// arc's ends, its centre equidistant from them, its turning sense and its
// bulge tan(sweep / 4).
#include "ArcConstruction.h"

#include <ge/LinearEnt3d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kEps = 1e-9;

void ExpectPoint(const ZcGePoint3d& p, double x, double y, const char* what) {
  EXPECT_NEAR(p.x, x, kEps) << what;
  EXPECT_NEAR(p.y, y, kEps) << what;
}

// True when the arc passes through p (distance from the centre = radius and
// the angle lies inside the sweep).
bool OnArc(const ZcGeCircArc3d& arc, const ZcGePoint3d& p) {
  if (std::fabs(p.distanceTo(arc.center()) - arc.radius()) > 1e-9) return false;
  const ZcGeVector3d x = arc.refVec();
  const ZcGeVector3d y = arc.normal().crossProduct(x);
  const ZcGeVector3d d = p - arc.center();
  double a = std::atan2(d.dotProduct(y), d.dotProduct(x));
  if (a < arc.startAng() - 1e-12) a += 2 * std::numbers::pi;
  return a <= arc.endAng() + 1e-12;
}

double Bulge(const ZcGeCircArc3d& arc) {
  double b = 99;
  EXPECT_TRUE(kxut::ArcBulgeOfCurve(arc, b));
  return b;
}

const ZcGeLineSeg3d kChord(ZcGePoint3d(0, 0, 0), ZcGePoint3d(2, 0, 0));

TEST(ArcByTangent, BuildsTheArcLeavingTheChordStartAlongTheTangent) {
  ZcGeCircArc3d arc;
  // Tangent (-1,1): three-quarter circle about (1,1) through (1, 1 + sqrt 2), clockwise.
  ASSERT_TRUE(kxut::ArcByTangent(arc, ZcGeVector3d(-1, 1, 0), kChord));
  ExpectPoint(arc.center(), 1, 1, "centre");
  EXPECT_NEAR(arc.radius(), std::sqrt(2.0), kEps);
  EXPECT_TRUE(OnArc(arc, ZcGePoint3d(1, 1 + std::sqrt(2.0), 0)));
  ExpectPoint(arc.startPoint(), 0, 0, "start");
  ExpectPoint(arc.endPoint(), 2, 0, "end");
  EXPECT_NEAR(Bulge(arc), -std::tan(67.5 * std::numbers::pi / 180), kEps);
  // The arc really leaves along the tangent.
  const ZcGeVector3d d = kxut::ArcStartDirection(arc);
  EXPECT_NEAR(d.x, -std::sqrt(0.5), kEps);
  EXPECT_NEAR(d.y, std::sqrt(0.5), kEps);

  // Tangent (1,1): quarter circle about (1,-1), clockwise.
  ASSERT_TRUE(kxut::ArcByTangent(arc, ZcGeVector3d(1, 1, 0), kChord));
  ExpectPoint(arc.center(), 1, -1, "centre");
  EXPECT_NEAR(Bulge(arc), -std::tan(22.5 * std::numbers::pi / 180), kEps);
  // Tangent (0,-1): counter-clockwise half circle through (1,-1).
  ASSERT_TRUE(kxut::ArcByTangent(arc, ZcGeVector3d(0, -1, 0), kChord));
  EXPECT_TRUE(OnArc(arc, ZcGePoint3d(1, -1, 0)));
  EXPECT_NEAR(Bulge(arc), 1.0, kEps);
}

TEST(ArcByTangent, TinyChordsAndHeightsKeepTheShapeInThePlaneOfTheStart) {
  // The first case above, scaled by 1/1000, moved to (10, 20, 5): the end's
  // height and the tangent's Z are dropped, the arc lies at the start's height.
  ZcGeCircArc3d arc;
  const ZcGeLineSeg3d chord(ZcGePoint3d(10, 20, 5), ZcGePoint3d(10.002, 20, 7));
  ASSERT_TRUE(kxut::ArcByTangent(arc, ZcGeVector3d(-1, 1, 3), chord));
  EXPECT_NEAR(arc.center().x, 10.001, 1e-12);
  EXPECT_NEAR(arc.center().y, 20.001, 1e-12);
  EXPECT_NEAR(arc.center().z, 5.0, 1e-12);
  EXPECT_NEAR(arc.radius(), std::sqrt(2.0) * 0.001, 1e-12);
  EXPECT_NEAR(arc.endPoint().distanceTo(ZcGePoint3d(10.002, 20, 5)), 0.0, 1e-12);
  EXPECT_NEAR(Bulge(arc), -std::tan(67.5 * std::numbers::pi / 180), 1e-9);
}

TEST(ArcByTangent, RefusesDegenerateInputAndLeavesTheArc) {
  const ZcGeCircArc3d before(ZcGePoint3d(5, 5, 0), ZcGeVector3d::kZAxis, 3.0);
  ZcGeCircArc3d arc = before;
  EXPECT_FALSE(kxut::ArcByTangent(arc, ZcGeVector3d(1, 0, 0), kChord));   // along the chord
  EXPECT_FALSE(kxut::ArcByTangent(arc, ZcGeVector3d(-3, 0, 0), kChord));  // against it
  EXPECT_FALSE(kxut::ArcByTangent(arc, ZcGeVector3d(0, 0, 0), kChord));
  EXPECT_FALSE(kxut::ArcByTangent(arc, ZcGeVector3d(0, 1, 0), ZcGeLineSeg3d(ZcGePoint3d(1, 1, 0), ZcGePoint3d(1, 1, 0))));
  ExpectPoint(arc.center(), 5, 5, "unchanged");
  EXPECT_DOUBLE_EQ(arc.radius(), 3.0);
}

TEST(ArcByBulge, HalfCirclesAndTheRoundTripThroughTheBulge) {
  ZcGeCircArc3d arc;
  ASSERT_TRUE(kxut::ArcByBulge(arc, kChord, 1.0));
  EXPECT_TRUE(OnArc(arc, ZcGePoint3d(1, -1, 0)));
  EXPECT_GT(arc.normal().z, 0);
  EXPECT_NEAR(Bulge(arc), 1.0, kEps);
  ASSERT_TRUE(kxut::ArcByBulge(arc, kChord, -1.0));
  EXPECT_TRUE(OnArc(arc, ZcGePoint3d(1, 1, 0)));
  EXPECT_LT(arc.normal().z, 0);
  EXPECT_NEAR(Bulge(arc), -1.0, kEps);
  // Any bulge: ends on the chord ends, sweep 4 atan|b|, bulge comes back.
  const ZcGeLineSeg3d slanted(ZcGePoint3d(3, -1, 2), ZcGePoint3d(-2, 4, 2));
  for (double b : {0.1, 0.5, 2.0, 7.0, -0.3, -1.7}) {
    ASSERT_TRUE(kxut::ArcByBulge(arc, slanted, b)) << b;
    ExpectPoint(arc.startPoint(), 3, -1, "start");
    ExpectPoint(arc.endPoint(), -2, 4, "end");
    EXPECT_NEAR(arc.endAng() - arc.startAng(), 4 * std::atan(std::fabs(b)), kEps);
    EXPECT_NEAR(Bulge(arc), b, 1e-9) << b;
    EXPECT_NEAR(arc.center().z, 2.0, kEps);
  }
  const ZcGeCircArc3d keep = arc;
  EXPECT_FALSE(kxut::ArcByBulge(arc, ZcGeLineSeg3d(ZcGePoint3d(1, 1, 0), ZcGePoint3d(1, 1, 0)), 0.5));
  EXPECT_FALSE(kxut::ArcByBulge(arc, kChord, 0.0));
  EXPECT_TRUE(arc.center().isEqualTo(keep.center()));
}

TEST(ArcByRadius, PositiveRightCounterClockwiseNegativeLeftClockwise) {
  ZcGeCircArc3d arc;
  ASSERT_TRUE(kxut::ArcByRadius(arc, kChord, 1.0));
  EXPECT_TRUE(OnArc(arc, ZcGePoint3d(1, -1, 0)));
  EXPECT_NEAR(Bulge(arc), 1.0, kEps);
  ASSERT_TRUE(kxut::ArcByRadius(arc, kChord, -1.0));
  EXPECT_TRUE(OnArc(arc, ZcGePoint3d(1, 1, 0)));
  EXPECT_NEAR(Bulge(arc), -1.0, kEps);
  // Radius 2 over a chord of 2: sweep 60 degrees, centre (1, sqrt 3).
  ASSERT_TRUE(kxut::ArcByRadius(arc, kChord, 2.0));
  ExpectPoint(arc.center(), 1, std::sqrt(3.0), "centre");
  EXPECT_NEAR(Bulge(arc), std::tan(std::numbers::pi / 12), kEps);
  EXPECT_FALSE(kxut::ArcByRadius(arc, kChord, 0.5));
  EXPECT_FALSE(kxut::ArcByRadius(arc, kChord, 0.0));
}

TEST(ArcBulge, ThreePointsAndCurvesOtherThanArcs) {
  // Over the top from (0,0) to (2,0) turns clockwise; under it counter-clockwise.
  EXPECT_NEAR(kxut::BulgeOf3Points(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0), ZcGePoint3d(2, 0, 0)), -1.0, kEps);
  EXPECT_NEAR(kxut::BulgeOf3Points(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, -1, 0), ZcGePoint3d(2, 0, 0)), 1.0, kEps);
  EXPECT_EQ(kxut::BulgeOf3Points(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0), ZcGePoint3d(2, 0, 0)), 0.0);
  double b = 5;
  EXPECT_TRUE(kxut::ArcBulgeOfCurve(kChord, b));
  EXPECT_EQ(b, 0.0);
}

}  // namespace
