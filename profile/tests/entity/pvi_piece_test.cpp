// One PVI's piece (its curve and the free tangent after it) asked on its
// own: station queries at the piece's ends, the signs of the radius, the
// area's edge cases and the piece as points sampled as the style says.
// Worked values come from the curve equations of the test profile.
#include "KxDbProfile.h"
#include "KxDbProfileStyle.h"
#include "KxRsProfilePVI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <appearance/KxStNoValue.h>

namespace {

// (0, 100) - (200, 104) - (400, 100) - (600, 106): grades +0.02, -0.02,
// +0.03; a curve of the kind at the second PVI, a parabolic sag of 80 at
// the third (its curve starts at 360, elevation 100.8).
std::unique_ptr<KxDbProfile> PvpProfile(int kind) {
  auto p = std::make_unique<KxDbProfile>();
  p->pviAppend(0.0, 100.0);
  p->pviAppend(200.0, 104.0);
  p->pviAppend(400.0, 100.0);
  p->pviAppend(600.0, 106.0);
  if (kind == 0) return p;
  switch (kind) {
    case 1: EXPECT_EQ(p->pviAt(1)->setCurve(1, 0, 100.0, 0, 0), 1); break;
    case 2: EXPECT_EQ(p->pviAt(1)->setCurve(2, 0, 100.0, 0, 0), 1); break;
    default: EXPECT_EQ(p->pviAt(1)->setCurve(3, 0, 60.0, 100.0, 0), 1); break;
  }
  EXPECT_EQ(p->pviAt(2)->setCurve(2, 0, 80.0, 0, 0), 1);
  return p;
}

}  // namespace

TEST(PviPiece, StationQueryAtThePieceEnds) {
  auto p = PvpProfile(2);
  const KxRsProfilePVI* first = p->pviAt(0);
  const KxRsProfilePVI* crest = p->pviAt(1);
  double el = 0.0, g = 0.0, r = 5.0;
  // Within the tolerance before the curve start: the curve start's values.
  ASSERT_EQ(crest->getDataAt(150.0 - 1e-11, el, g, &r), 1);
  EXPECT_NEAR(el, 103.0, 1e-9);
  EXPECT_NEAR(g, 0.02, 1e-12);
  EXPECT_GT(r, 0.0);
  // The first PVI's piece ends at the crest's curve start.
  EXPECT_EQ(first->getDataAt(150.0 + 1e-11, el, g), 1);
  el = 7.0;
  EXPECT_EQ(first->getDataAt(150.01, el, g), 0);
  EXPECT_EQ(el, 7.0);
  EXPECT_EQ(crest->getDataAt(149.99, el, g), 0);
  // On the parabola: t = 25 of L = 100 from grade 0.02 to -0.02.
  ASSERT_EQ(crest->getDataAt(175.0, el, g, &r), 1);
  EXPECT_NEAR(g, 0.01, 1e-12);
  EXPECT_NEAR(el, 103.0 + 0.02 * 25.0 - 0.04 * 625.0 / 200.0, 1e-9);
  // The radius of curvature of y'' = -0.04 / 100 where the grade is g.
  EXPECT_NEAR(r, 100.0 / 0.04 * std::pow(1.0 + g * g, 1.5), 1e-6);
  // On the free tangent after the crest: no radius.
  r = 5.0;
  ASSERT_EQ(crest->getDataAt(300.0, el, g, &r), 1);
  EXPECT_EQ(r, KxSt::kNoValue);
  EXPECT_NEAR(el, 102.0, 1e-9);
  EXPECT_NEAR(g, -0.02, 1e-12);
  // A sag gives a negative radius.
  ASSERT_EQ(p->pviAt(2)->getDataAt(400.0, el, g, &r), 1);
  EXPECT_NEAR(r, -80.0 / 0.05 * std::pow(1.0 + g * g, 1.5), 1e-6);
  // The last PVI's piece is its bare point: the previous PVI answers there.
  EXPECT_EQ(p->pviAt(3)->getDataAt(600.0, el, g), 0);
  ASSERT_EQ(p->pviAt(2)->getDataAt(600.0, el, g), 1);
  EXPECT_NEAR(el, 106.0, 1e-9);
}

TEST(PviPiece, CircularCurveAnswersFromItsArc) {
  auto p = PvpProfile(1);
  const KxRsProfilePVI* pvi = p->pviAt(1);
  const ZcGeCircArc2d arc = pvi->curveCircular();
  const double x0 = pvi->curveStartPoint().x, x1 = pvi->curveEndPoint().x;
  for (double x : {x0, (x0 + 200.0) / 2.0, 200.0, (200.0 + x1) / 2.0, x1}) {
    double el = 0.0, g = 0.0, r = 0.0;
    ASSERT_EQ(pvi->getDataAt(x, el, g, &r), 1) << x;
    // On the circle, above its centre (a crest), with the circle's slope.
    const double u = x - arc.center().x, h = el - arc.center().y;
    EXPECT_NEAR(u * u + h * h, arc.radius() * arc.radius(), 1e-6) << x;
    EXPECT_GT(h, 0.0);
    EXPECT_NEAR(g, -u / h, 1e-9) << x;
    EXPECT_EQ(r, arc.radius());
  }
}

TEST(PviPiece, AreaEdgeCases) {
  auto p = PvpProfile(2);
  const KxRsProfilePVI* first = p->pviAt(0);
  EXPECT_EQ(first->areaAt(10.0, 10.0, 0.0), KxSt::kNoValue);
  EXPECT_EQ(first->areaAt(150.0, 300.0, 0.0), 0.0);  // starts at the piece's end
  EXPECT_EQ(p->pviAt(1)->areaAt(-50.0, 150.0, 0.0), 0.0);  // ends at the curve start
  // A trapezoid under the first tangent, either order, raised by a shift.
  EXPECT_NEAR(first->areaAt(0.0, 100.0, 0.0), 100.0 * 101.0, 1e-9);
  EXPECT_NEAR(first->areaAt(100.0, 0.0, -100.0), 100.0 * 1.0, 1e-9);
  // The parabola and the tangent after it: the integral of the equation.
  const double curve = 100.0 * 103.0 + 0.02 * 100.0 * 100.0 / 2.0 - 0.04 * 1e6 / 600.0;
  const double tangent = 110.0 * (103.0 + 100.8) / 2.0;
  EXPECT_NEAR(p->pviAt(1)->areaAt(0.0, 600.0, 0.0), curve + tangent, 1e-7);
}

TEST(PviPiece, PolylineSampledAsTheStyleSays) {
  auto plain = PvpProfile(0);
  ZcGePoint2dArray pts;
  plain->pviAt(0)->getPolyline(nullptr, pts);
  ASSERT_EQ(pts.length(), 2);
  EXPECT_TRUE(pts[0].isEqualTo(ZcGePoint2d(0.0, 100.0)));
  EXPECT_TRUE(pts[1].isEqualTo(ZcGePoint2d(200.0, 104.0)));
  plain->pviAt(3)->getPolyline(nullptr, pts);
  ASSERT_EQ(pts.length(), 1);

  KxDbProfileStyle style;
  style.setCurveFixingType(KxDbProfileStyle::kFixingByCount);
  style.setCurveSegmentCount(2);
  const ZcGePoint2d nextStart(360.0, 100.8);
  // Two points by count: the chord, then the free tangent to the next curve.
  for (int kind : {1, 2}) {
    auto p = PvpProfile(kind);
    const KxRsProfilePVI* pvi = p->pviAt(1);
    pvi->getPolyline(&style, pts);
    ASSERT_EQ(pts.length(), 3) << kind;
    EXPECT_TRUE(pts[0].isEqualTo(pvi->curveStartPoint())) << kind;
    EXPECT_TRUE(pts[1].isEqualTo(pvi->curveEndPoint())) << kind;
    EXPECT_TRUE(pts[2].isEqualTo(nextStart)) << kind;
  }
  // Both asymmetric parts by count, the junction once.
  style.setCurveSegmentCount(3);
  auto asym = PvpProfile(3);
  asym->pviAt(1)->getPolyline(&style, pts);
  ASSERT_EQ(pts.length(), 6);
  EXPECT_TRUE(pts[2].isEqualTo(asym->pviAt(1)->curveAsymmetric1().endPoint()));
  // By step along the stations from the curve start, then its end.
  style.setCurveFixingType(KxDbProfileStyle::kFixingByStep);
  style.setCurveSegmentStep(30.0);
  auto p = PvpProfile(2);
  p->pviAt(1)->getPolyline(&style, pts);
  ASSERT_EQ(pts.length(), 6);
  const double expected[] = {150.0, 180.0, 210.0, 240.0, 250.0, 360.0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(pts[i].x, expected[i], 1e-9) << i;
}
