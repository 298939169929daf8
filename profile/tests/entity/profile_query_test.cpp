// Geometry queries of a profile checked against the equations of its pieces
// and against second methods: asking every PVI in order, integrating
// numerically, and the crossing seen from both profiles.
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxPfViewFrame.h"
#include "KxRsProfilePVI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <appearance/KxStNoValue.h>

namespace {

// (0, 100) - (200, 104) - (400, 100) - (600, 106), with a curve of the kind
// at the second PVI and a parabolic sag at the third.
std::unique_ptr<KxDbProfile> QtProfile(int kind) {
  auto p = std::make_unique<KxDbProfile>();
  p->pviAppend(0.0, 100.0);
  p->pviAppend(200.0, 104.0);
  p->pviAppend(400.0, 100.0);
  p->pviAppend(600.0, 106.0);
  switch (kind) {
    case 1: EXPECT_EQ(p->pviAt(1)->setCurve(1, 0, 100.0, 0, 0), 1); break;
    case 2: EXPECT_EQ(p->pviAt(1)->setCurve(2, 0, 100.0, 0, 0), 1); break;
    case 3: EXPECT_EQ(p->pviAt(1)->setCurve(3, 0, 60.0, 100.0, 0), 1); break;
    default: break;
  }
  EXPECT_EQ(p->pviAt(2)->setCurve(2, 0, 80.0, 0, 0), 1);
  return p;
}

// The answer of the first PVI that covers the station, asked in list order.
double QtElevationInOrder(const KxDbProfile& p, double x) {
  for (int i = 0; i < p.pviCount(); ++i) {
    double el = 0.0, g = 0.0;
    if (p.pviAt(i)->getDataAt(x, el, g) != 0) return el;
  }
  return KxSt::kNoValue;
}

// Simpson's rule over |elevation + shift|.
double QtSimpson(const KxDbProfile& p, double a, double b, double shift) {
  const int n = 2000;
  const double h = (b - a) / n;
  double sum = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double w = i == 0 || i == n ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
    sum += w * std::fabs(p.elevationAt(a + i * h) + shift);
  }
  return sum * h / 3.0;
}

TEST(ProfileQuery, ElevationAgreesWithAskingEveryPVIInOrder) {
  for (int kind : {0, 1, 2, 3}) {
    auto p = QtProfile(kind);
    for (double x = -1.0; x <= 601.0; x += 0.5) EXPECT_EQ(p->elevationAt(x), QtElevationInOrder(*p, x)) << x;
    // At a shared piece end both pieces give the same value, the earlier PVI
    // answering. The last PVI's piece is its bare point, which no vertical
    // crosses: there only the previous PVI answers.
    const int last = p->pviCount() - 1;
    for (int i = 1; i <= last; ++i) {
      const double x = p->pviAt(i)->curveStartPoint().x;
      double e0 = 0.0, e1 = 0.0, g = 0.0;
      ASSERT_EQ(p->pviAt(i - 1)->getDataAt(x, e0, g), 1);
      ASSERT_EQ(p->pviAt(i)->getDataAt(x, e1, g), i < last ? 1 : 0);
      if (i < last) {
        EXPECT_NEAR(e0, e1, 1e-9);
      }
      EXPECT_EQ(p->elevationAt(x), e0);
    }
  }
}

TEST(ProfileQuery, StationsAndRadiiAtTheEnds) {
  auto p = QtProfile(2);
  EXPECT_EQ(p->elevationAt(-1e-11), 100.0);  // within the tolerance
  EXPECT_EQ(p->isStationValid(-1e-11), 0);
  EXPECT_EQ(p->elevationAt(-0.01), KxSt::kNoValue);
  EXPECT_EQ(p->elevationAt(600.0), 106.0);
  EXPECT_EQ(p->gradeAt(300.0, 5), p->gradeAt(300.0, 0));
  double el = 0.0, g = 0.0, r = 0.0;
  ASSERT_EQ(p->getProfileDataAtStation(50.0, el, g, &r), 1);
  EXPECT_EQ(r, KxSt::kNoValue);
  EXPECT_NEAR(g, 0.02, 1e-12);
  ASSERT_EQ(p->getProfileDataAtStation(200.0, el, g, &r), 1);
  EXPECT_NEAR(r, 100.0 / 0.04, 1e-6);  // crest: positive
  ASSERT_EQ(p->getProfileDataAtStation(400.0, el, g, &r), 1);
  EXPECT_LT(r, 0.0);  // sag: negative
  el = 7.0;
  EXPECT_EQ(p->getProfileDataAtStation(700.0, el, g, &r), 0);
  EXPECT_EQ(el, 7.0);

  KxDbProfile empty;
  EXPECT_EQ(empty.elevationAt(0.0), KxSt::kNoValue);
  EXPECT_EQ(empty.isStationValid(0.0), 0);
  EXPECT_EQ(empty.length(), 0.0);
  ZcGePoint2dArray pts;
  empty.getVGPoints(pts);
  empty.getPolyline(0.0, 10.0, nullptr, pts);
  EXPECT_TRUE(pts.isEmpty());
}

TEST(ProfileQuery, AreaOnAParabolaIsItsIntegral) {
  auto p = QtProfile(2);
  const KxGeParabola c = p->pviAt(1)->curveParabolic();
  const double y0 = c.basePoint().y, x0 = c.basePoint().x, g1 = c.gradeIn(), g2 = c.gradeOut(), l = c.lengthProj();
  for (double t : {10.0, 50.0, 100.0}) {
    const double exact = y0 * t + g1 * t * t / 2.0 + (g2 - g1) * t * t * t / (6.0 * l);
    EXPECT_NEAR(p->areaAt(x0, x0 + t, 0.0), exact, 1e-8);
    EXPECT_NEAR(p->areaAt(x0 + t, x0, 0.0), exact, 1e-8);
  }
  EXPECT_EQ(p->areaAt(10.0, 10.0, 0.0), KxSt::kNoValue);
}

TEST(ProfileQuery, AreaIsAdditiveAndMatchesNumericalIntegration) {
  for (int kind : {1, 2, 3}) {
    auto p = QtProfile(kind);
    for (double shift : {0.0, -102.0}) {
      const double whole = p->areaAt(20.0, 580.0, shift);
      EXPECT_NEAR(whole, p->areaAt(20.0, 180.0, shift) + p->areaAt(180.0, 580.0, shift), 1e-7);
      EXPECT_NEAR(whole, p->areaAt(580.0, 20.0, shift), 1e-9);
      EXPECT_NEAR(whole, QtSimpson(*p, 20.0, 580.0, shift), 1e-4) << kind << " " << shift;
    }
  }
  // A line crossing elevation 0: the two triangles add up.
  KxDbProfile line;
  line.pviAppend(0.0, -1.0);
  line.pviAppend(2.0, 1.0);
  EXPECT_NEAR(line.areaAt(0.0, 2.0, 0.0), 1.0, 1e-12);
  EXPECT_NEAR(line.areaAt(0.0, 2.0, 1.0), 2.0, 1e-12);
}

TEST(ProfileQuery, PointListsAndStationLists) {
  KxDbProfile p;
  p.pviAppend(0.0, 100.0);
  p.pviAppend(200.0, 104.0);
  p.pviAppend(400.0, 100.0);
  ASSERT_EQ(p.pviAt(1)->setCurve(2, 0, 100.0, 0, 0), 1);
  ZcGePoint2dArray vg;
  p.getVGPoints(vg);
  ASSERT_EQ(vg.length(), 4);
  EXPECT_EQ(vg[1].x, 150.0);
  EXPECT_EQ(vg[2].x, 250.0);
  p.getVGPoints(vg);  // the first point differs from the last present
  EXPECT_EQ(vg.length(), 8);

  ZcGePoint2dArray high, low, ext;
  p.getExtremumHighPoints(high);
  p.getExtremumLowPoints(low);
  p.getExtremumPoints(ext);
  ASSERT_EQ(high.length(), 1);
  EXPECT_TRUE(low.isEmpty());
  EXPECT_NEAR(ext[0].x, 200.0, 1e-9);
  EXPECT_NEAR(ext[0].y, p.elevationAt(200.0), 1e-9);

  KxDbProfile s;
  for (double x : {0.0, 5.0, 12.0, 30.0}) s.pviAppend(x, 1.0 + x * x / 100.0);
  ZcGeDoubleArray pvi, vgs;
  s.getPVIStation(pvi, 10.0, 1);
  ASSERT_EQ(pvi.length(), 3);
  EXPECT_EQ(pvi[0], 0.0);
  EXPECT_EQ(pvi[1], 12.0);
  EXPECT_EQ(pvi[2], 30.0);
  // Thinning by 15 drops 30 (10 from 20) ...
  KxDbProfile t;
  for (double x : {0.0, 20.0, 30.0}) t.pviAppend(x, 1.0 + x * x / 100.0);
  ZcGeDoubleArray tp;
  t.getPVIStation(tp, 15.0, 1);
  EXPECT_EQ(tp.length(), 2);
  // ... and the ends step of the vertical-geometry list brings it back.
  t.getVGPStation(vgs, 15.0, 1);
  ASSERT_EQ(vgs.length(), 3);
  EXPECT_EQ(vgs[2], 30.0);
  vgs.setLogicalLength(0);
  // A hidden PVI without a curve leaves both lists.
  s.pviAt(2)->setVisibility(0);
  pvi.setLogicalLength(0);
  vgs.setLogicalLength(0);
  s.getPVIStation(pvi, 0.0, 0);
  s.getVGPStation(vgs, 0.0, 0);
  EXPECT_EQ(pvi.length(), 3);
  EXPECT_EQ(vgs.length(), 3);
  // A hidden PVI with a curve: its own station is no vertical-geometry
  // point, so that list keeps all four.
  p.pviAt(1)->setVisibility(0);
  pvi.setLogicalLength(0);
  vgs.setLogicalLength(0);
  p.getPVIStation(pvi, 0.0, 0);
  p.getVGPStation(vgs, 0.0, 0);
  EXPECT_EQ(pvi.length(), 2);
  ASSERT_EQ(vgs.length(), 4);
  EXPECT_EQ(vgs[1], 150.0);
}

TEST(ProfileQuery, PolylineIsClippedOntoTheLine) {
  auto p = QtProfile(1);
  ZcGePoint2dArray line;
  p->getPolyline(30.0, 430.0, nullptr, line);
  ASSERT_GT(line.length(), 10);
  EXPECT_EQ(line.first().x, 30.0);
  EXPECT_NEAR(line.first().y, p->elevationAt(30.0), 1e-9);
  // 430 lies on the sag curve: the end is cut on the chord between samples.
  EXPECT_EQ(line.last().x, 430.0);
  EXPECT_NEAR(line.last().y, p->elevationAt(430.0), 0.01);
  for (int i = 0; i + 1 < line.length(); ++i) {
    EXPECT_NEAR(line[i].y, p->elevationAt(line[i].x), 1e-6) << i;  // sampled on the curves
    EXPECT_GT(line[i + 1].x, line[i].x);
  }
}

TEST(ProfileQuery, LengthAlongTheLine) {
  KxDbProfile p;
  p.pviAppend(0.0, 0.0);
  p.pviAppend(3.0, 4.0);
  p.pviAppend(9.0, 12.0);
  EXPECT_NEAR(p.length(), 15.0, 1e-12);
  EXPECT_EQ(p.isCurveExist(), 0);
}

TEST(ProfileQuery, CrossingsOfTwoProfilesAreSymmetricAndOnBoth) {
  for (int kind : {0, 1, 2, 3}) {
    auto a = QtProfile(kind);
    KxDbProfile b;
    b.pviAppend(0.0, 101.0);
    b.pviAppend(600.0, 103.5);
    ZcGePoint2dArray ab, ba;
    EXPECT_EQ(a->intersectWithOtherProfile(&b, ab), 1);
    EXPECT_EQ(b.intersectWithOtherProfile(a.get(), ba), 1);
    ASSERT_EQ(ab.length(), ba.length()) << kind;
    for (int i = 0; i < ab.length(); ++i) {
      EXPECT_NEAR(a->elevationAt(ab[i].x), ab[i].y, 1e-6);
      EXPECT_NEAR(b.elevationAt(ab[i].x), ab[i].y, 1e-6);
      bool found = false;
      for (int k = 0; k < ba.length(); ++k) found = found || ab[i].distanceTo(ba[k]) < 1e-6;
      EXPECT_TRUE(found);
    }
  }
  // Apart: none.
  KxDbProfile low;
  low.pviAppend(0.0, 0.0);
  low.pviAppend(600.0, 0.0);
  ZcGePoint2dArray none;
  EXPECT_EQ(QtProfile(2)->intersectWithOtherProfile(&low, none), 0);
}

// The direction in a view is the drawing difference of two points 0.001
// apart in station, held inside the profile at its ends.
TEST(ProfileQuery, DirectionInAViewAtTheEndsAndInside) {
  auto p = QtProfile(2);
  KxDbProfileView view;
  view.setStationElevation(-50.0, 90.0, 700.0, 130.0);
  view.setScaleHorizontal(2.0);
  view.setScaleVertical(0.2);
  view.setPosition(ZcGePoint3d(7.0, 3.0, 0.0));
  auto drawn = [&](double a, double b) {
    const ZcGePoint3d pa = view.transToAcad(ZcGePoint2d(a, p->elevationAt(a)), 0);
    const ZcGePoint3d pb = view.transToAcad(ZcGePoint2d(b, p->elevationAt(b)), 0);
    return ZcGeVector2d(pb.x - pa.x, pb.y - pa.y);
  };
  const struct {
    double station, a, b;
  } rows[] = {{0.0, 0.0, 0.001}, {300.0, 299.999, 300.001}, {600.0, 599.999, 600.0}, {160.0, 159.999, 160.001}};
  for (const auto& r : rows) {
    const ZcGeVector2d d = p->directionAt(r.station, &view), expected = drawn(r.a, r.b);
    EXPECT_NEAR(d.x, expected.x, 1e-12) << r.station;
    EXPECT_NEAR(d.y, expected.y, 1e-12) << r.station;
  }
  // Outside the PVI stations, and on a line shorter than 0.002: the X axis.
  for (double station : {-0.0001, 600.0001}) EXPECT_EQ(p->directionAt(station, &view), ZcGeVector2d(1, 0));
  KxDbProfile tiny;
  tiny.pviAppend(0.0, 0.0);
  tiny.pviAppend(0.0015, 0.0);
  EXPECT_EQ(tiny.directionAt(0.001, &view), ZcGeVector2d(1, 0));
}

}  // namespace
