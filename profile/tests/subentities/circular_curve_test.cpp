// The circular curve: its conventions against a second computation, the
// lock closure, every lock state with every edit by lock against the
// quantities it promises to keep, the curve elements, the area against a
// numeric integral, the curve protocol against the host arc, the record, the
// legacy curve and its conversion, erase and the grips.
#include "KxDbProfileEntityCurve.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxDbProfileEntityTangent.h"
#include "KxPfViewMapping.h"
#include "SubEntityTesting.h"

#include <app/KxAgExports.h>
#include <appearance/KxDbStyleCurve.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueGrade.h>
#include <db/Extents.h>
#include <db/IdMapping.h>
#include <db/MemoryDwgFiler.h>
#include <db/SubentId.h>
#include <dbent/AlignedDimension.h>
#include <dbent/Arc.h>
#include <dbent/DimData.h>
#include <dbent/Spline.h>
#include <db/testing/RecordTesting.h>
#include <ed/CommandLine.h>
#include <ge/CircArc2d.h>
#include <gi/RecordingDraw.h>

#include <cmath>
#include <limits>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

using CcBytes = std::vector<std::uint8_t>;
using CcCircular = KxDbProfileEntityCurveCircular;
constexpr double kCcTestPi = std::numbers::pi;

double CcDeg(double d) { return d * kCcTestPi / 180.0; }

// A crest from 120 to 60 degrees, clockwise: travel towards greater stations.
CcCircular CcCrest() { return CcCircular(ZcGePoint2d(500, 40), 100, CcDeg(120), CcDeg(60), 1); }
// A sag from 240 to 300 degrees, counter-clockwise.
CcCircular CcSag() { return CcCircular(ZcGePoint2d(500, 240), 100, CcDeg(240), CcDeg(300), 0); }

// The grade along the travel a little way from an end, by a chord.
double CcChordGrade(const CcCircular& c, bool atStart) {
  const double h = 1e-6;
  const ZcGePoint2d o = c.centerStationElevation();
  const ZcGePoint2d p = atStart ? c.startStationElevation() : c.endStationElevation();
  ZcGeVector2d r = p - o;
  const double sense = c.isClockWise() != 0 ? -1.0 : 1.0;
  r.rotateBy(atStart ? sense * h : -sense * h);
  const ZcGePoint2d q = o + r;
  return atStart ? (q.y - p.y) / std::fabs(q.x - p.x) : (p.y - q.y) / std::fabs(p.x - q.x);
}

TEST(CircularCurve, ConventionsAgainstASecondComputation) {
  struct Case {
    CcCircular curve;
    int crest, enable;
    double total;
  };
  const Case cases[] = {
      {CcCrest(), 1, 1, CcDeg(60)},
      {CcSag(), 0, 1, CcDeg(60)},
      {CcCircular(ZcGePoint2d(0, 0), 10, CcDeg(30), CcDeg(150), 0), 1, 1, CcDeg(120)},
      {CcCircular(ZcGePoint2d(0, 0), 10, CcDeg(300), CcDeg(200), 1), 0, 1, CcDeg(100)},
      {CcCircular(ZcGePoint2d(0, 0), 10, CcDeg(150), CcDeg(210), 0), 1, 0, CcDeg(60)},  // crosses the diameter
      {CcCircular(ZcGePoint2d(0, 0), 10, CcDeg(10), CcDeg(200), 0), 1, 0, CcDeg(190)},  // more than a half turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    EXPECT_EQ(c.curve.isCrest(), c.crest);
    EXPECT_EQ(c.curve.isCurveEnable(), c.enable);
    EXPECT_NEAR(c.curve.totalAngle(), c.total, 1e-12);
    EXPECT_NEAR(c.curve.lengthFull(), 10 * c.total * c.curve.radius() / 10, 1e-9);
    // The middle point lies on the circle, halfway along the arc.
    const ZcGePoint2d m = c.curve.middlePoint();
    EXPECT_NEAR(m.distanceTo(c.curve.centerStationElevation()), c.curve.radius(), 1e-9);
    EXPECT_NEAR(m.distanceTo(c.curve.startStationElevation()), m.distanceTo(c.curve.endStationElevation()), 1e-9);
    if (c.enable != 0) {
      EXPECT_NEAR(c.curve.startGrade(), CcChordGrade(c.curve, true), 1e-5);
      EXPECT_NEAR(c.curve.endGrade(), CcChordGrade(c.curve, false), 1e-5);
    }
  }
  // Start and end at the same point: the full circle.
  const CcCircular full(ZcGePoint2d(0, 0), 5, 0.5, 0.5, 0);
  EXPECT_NEAR(full.lengthFull(), 10 * kCcTestPi, 1e-12);
  EXPECT_TRUE(full.isClosed());
  // flip twice restores, negative gives the complement.
  CcCircular c = CcCrest();
  c.flip();
  EXPECT_EQ(c.isClockWise(), 0);
  ExpectNear(c.startStationElevation(), CcCrest().endStationElevation());
  c.flip();
  ExpectNear(c.startStationElevation(), CcCrest().startStationElevation());
  CcCircular quarter(ZcGePoint2d(0, 0), 1, 0, CcDeg(90), 0);
  quarter.negative();
  EXPECT_NEAR(quarter.totalAngle(), CcDeg(270), 1e-12);
  // A crest short of its top: extremum 0 but filled, max elevation at an end.
  CcCircular shortCrest(ZcGePoint2d(0, 0), 10, CcDeg(20), CcDeg(80), 0);
  ZcGePoint2d top;
  EXPECT_EQ(shortCrest.extremum(top), 0);
  ExpectNear(top, ZcGePoint2d(0, 10));
  EXPECT_NEAR(shortCrest.maxElevation(), 10 * std::sin(CcDeg(80)), 1e-9);
  EXPECT_EQ(CcCrest().extremum(top), 1);
  EXPECT_NEAR(CcCrest().maxElevation(), 140, 1e-9);
  // Constructors: 10 segments from centre and angles, 100 otherwise.
  EXPECT_EQ(CcCrest().segmentCount(), 10);
  EXPECT_EQ(CcCircular().segmentCount(), 100);
  EXPECT_EQ(CcCircular(ZcGeCircArc2d(ZcGePoint2d(0, 0), 1, 0, 1)).segmentCount(), 100);
}

TEST(CircularCurve, CurveElementsAreTheClassicFormulas) {
  for (double delta : {10.0, 45.0, 90.0, 150.0}) {
    for (int cw : {0, 1}) {
      SCOPED_TRACE(testing::Message() << delta << " cw " << cw);
      const double r = 250;
      const double a = CcDeg(90 - delta / 2), b = CcDeg(90 + delta / 2);
      const CcCircular c(ZcGePoint2d(1000, 20), r, cw ? b : a, cw ? a : b, cw);
      const double half = CcDeg(delta) / 2;
      EXPECT_NEAR(c.horda(), 2 * r * std::sin(half), 1e-9);
      EXPECT_NEAR(c.domer(), r * (1 - std::cos(half)), 1e-9);
      EXPECT_NEAR(c.tangent(), r * std::tan(half), 1e-8);
      EXPECT_NEAR(c.bisector(), r * (1 / std::cos(half) - 1), 1e-8);
    }
  }
}

TEST(CircularCurve, PointQueries) {
  const CcCircular c = CcCrest();
  ZcGePoint2d p;
  EXPECT_EQ(c.pointByStation(400, p), Zcad::eInvalidInput);
  ASSERT_EQ(c.pointByStation(520, p), Zcad::eOk);
  EXPECT_NEAR(p.y, 40 + std::sqrt(100.0 * 100 - 400), 1e-9);
  double g = 1;
  ASSERT_EQ(c.gradeByStation(500, g), 1);  // the top of a crest
  EXPECT_NEAR(g, 0.0, 1e-12);
  ASSERT_EQ(c.gradeByStation(520, g), 1);
  EXPECT_NEAR(g, -20 / std::sqrt(100.0 * 100 - 400), 1e-9);
  ASSERT_EQ(c.pointByGrade(-0.2, p), Zcad::eOk);
  EXPECT_EQ(c.gradeByStation(p.x, g), 1);
  EXPECT_NEAR(g, -0.2, 1e-9);
  double e = 0;
  EXPECT_EQ(c.elevationByStation(700, e), 0);
}

TEST(CircularCurve, LocksCloseOverEachOther) {
  CcCircular c = CcCrest();
  c.setBlockByType(CcCircular::kBlockStartPoint, 1);
  EXPECT_EQ(c.blockByType(CcCircular::kBlockLengthProj), 0);
  c.setBlockByType(CcCircular::kBlockEndPoint, 1);
  EXPECT_EQ(c.blockByType(CcCircular::kBlockLengthProj), 1);
  EXPECT_EQ(c.blockByType(CcCircular::kBlockStartGrade), 0);
  c.setBlockByType(CcCircular::kBlockRadius, 1);
  EXPECT_EQ(c.blockByType(CcCircular::kBlockStartGrade), 1);
  EXPECT_EQ(c.blockByType(CcCircular::kBlockEndGrade), 1);
  c.setBlockByType(CcCircular::kBlockStartPoint, 0);  // implied locks stay
  EXPECT_EQ(c.blockByType(CcCircular::kBlockLengthProj), 1);
  EXPECT_EQ(c.blockByType(CcCircular::kBlockEndGrade), 1);
  EXPECT_EQ(c.blockByType(static_cast<CcCircular::BlockType>(7)), 0);
  CcCircular d = CcCrest();
  d.setBlockByType(CcCircular::kBlockStartPoint, 1);
  d.setBlockByType(CcCircular::kBlockEndPoint, 1);
  d.setBlockByType(CcCircular::kBlockLengthProj, 0);
  d.setBlockByType(static_cast<CcCircular::BlockType>(9), 1);  // stores nothing, closes again
  EXPECT_EQ(d.blockByType(CcCircular::kBlockLengthProj), 1);
}

// Rows of the lock predicates, each case at the edge of its rule: the locks
// that make it say no, and the same less one lock that make it say yes.
TEST(CircularCurve, LockPredicatesAtTheEdgeOfTheirRules) {
  enum : int { L = 1, R = 2, S = 4, E = 8, GS = 16, GE = 32 };
  using Predicate = int (CcCircular::*)() const;
  const struct {
    Predicate predicate;
    int no, yes;
  } rows[] = {
      {&CcCircular::enableStartStation, R | E | GS | GE, R | E | GS},
      {&CcCircular::enableStartStation, L | E, L | GS},
      {&CcCircular::enableEndStation, L | S, L | GE},
      {&CcCircular::enableStartElevation, GS | GE, R | GS | GE},
      {&CcCircular::enableStartElevation, L | R | E, L | R},
      {&CcCircular::enableEndElevation, S | R | GS | GE, R | GS | GE},
      {&CcCircular::enableStartGrade, L | R | GE, L | GE},
      {&CcCircular::enableEndGrade, L | R | GS, R | GS},
      {&CcCircular::enableLengthProj, R | GS | GE, R | GE},
      {&CcCircular::enableRadius, L | GS | GE, GS | GE},
  };
  for (const auto& row : rows) {
    for (const int mask : {row.no, row.yes}) {
      CcCircular c = CcCrest();
      for (int k = 0; k < 6; ++k) c.setBlockByType(static_cast<CcCircular::BlockType>(k), (mask >> k) & 1);
      EXPECT_EQ((c.*row.predicate)(), mask == row.no ? 0 : 1) << "locks " << mask;
    }
  }
}

// Every lock state with every edit by lock: a done edit keeps every locked
// quantity, sets the asked one and leaves one half of the circle; a refused
// one changes nothing; a predicate that says no means a refusal.
TEST(CircularCurve, EveryLockStateKeepsItsQuantities) {
  enum Edit { kRadius, kProj, kStartStation, kStartElevation, kEndStation, kEndElevation, kStartGrade, kEndGrade };
  const double targets[] = {120, 90, 455, 125, 545, 125, 0.5, -0.5};
  int done = 0;
  for (const CcCircular& base : {CcCrest(), CcSag()}) {
    for (int mask = 0; mask < 64; ++mask) {
      for (int edit = kRadius; edit <= kEndGrade; ++edit) {
        SCOPED_TRACE(testing::Message() << "locks " << mask << " edit " << edit << " crest " << base.isCrest());
        CcCircular c = base;
        for (int k = 0; k < 6; ++k) c.setBlockByType(static_cast<CcCircular::BlockType>(k), (mask >> k) & 1);
        const ZcGePoint2d s0 = c.startStationElevation(), e0 = c.endStationElevation();
        const double before[6] = {c.lengthProj(), c.radius(), 0, 0, c.startGrade(), c.endGrade()};
        double x = targets[edit];
        if (base.isCrest() == 0 && (edit == kStartElevation || edit == kEndElevation)) x = 155;
        if (base.isCrest() == 0 && (edit == kStartGrade || edit == kEndGrade)) x = -x;
        int result = 0, enabled = 1;
        switch (edit) {
          case kRadius: enabled = c.enableRadius(); result = c.setRadiusByBlockType(x); break;
          case kProj: enabled = c.enableLengthProj(); result = c.setLengthProjectionByBlockType(x); break;
          case kStartStation: enabled = c.enableStartStation(); result = c.setStartStationByBlockType(x); break;
          case kStartElevation: enabled = c.enableStartElevation(); result = c.setStartElevationByBlockType(x); break;
          case kEndStation: enabled = c.enableEndStation(); result = c.setEndStationByBlockType(x); break;
          case kEndElevation: enabled = c.enableEndElevation(); result = c.setEndElevationByBlockType(x); break;
          case kStartGrade: enabled = c.enableStartGrade(); result = c.setStartGradeByBlockType(x); break;
          default: enabled = c.enableEndGrade(); result = c.setEndGradeByBlockType(x); break;
        }
        // A predicate that says no: the edit changes nothing (it refuses, or,
        // for an elevation under both grades with the radius free, answers 1
        // doing nothing).
        if (result == 0 || enabled == 0) {
          ExpectNear(c.startStationElevation(), s0);
          ExpectNear(c.endStationElevation(), e0);
          continue;
        }
        ++done;
        EXPECT_EQ(c.isCurveEnable(), 1);
        const double after[6] = {c.lengthProj(), c.radius(), 0, 0, c.startGrade(), c.endGrade()};
        for (int k : {0, 1, 4, 5}) {
          if (c.blockByType(static_cast<CcCircular::BlockType>(k)) != 0) {
            EXPECT_NEAR(after[k], before[k], 1e-6) << k;
          }
        }
        if (c.blockByType(CcCircular::kBlockStartPoint) != 0) ExpectNear(c.startStationElevation(), s0, 1e-6);
        if (c.blockByType(CcCircular::kBlockEndPoint) != 0) ExpectNear(c.endStationElevation(), e0, 1e-6);
        // The asked quantity, where the edit sets it exactly.
        switch (edit) {
          case kRadius: EXPECT_NEAR(c.radius(), x, 1e-6); break;
          case kProj: EXPECT_NEAR(c.lengthProj(), x, 1e-6); break;
          case kStartStation: EXPECT_NEAR(c.startStation(), x, 1e-6); break;
          case kEndStation: EXPECT_NEAR(c.endStation(), x, 1e-6); break;
          case kStartGrade: EXPECT_NEAR(c.startGrade(), x, 1e-6); break;
          case kEndGrade: EXPECT_NEAR(c.endGrade(), x, 1e-6); break;
          default: break;
        }
      }
    }
  }
  EXPECT_GT(done, 300);  // the free states do edit
}

TEST(CircularCurve, PrimitiveEditsWorkedCases) {
  // setStartGrade on a crest: the end and both stations stay, the radius too.
  CcCircular c = CcCrest();
  ASSERT_EQ(c.setStartGrade(0.4), 1);
  ExpectNear(c.endStationElevation(), CcCrest().endStationElevation());
  EXPECT_NEAR(c.startStation(), CcCrest().startStation(), 1e-9);
  EXPECT_NEAR(c.radius(), 100, 1e-9);
  EXPECT_NEAR(c.startGrade(), 0.4, 1e-9);
  // The end point itself is refused.
  CcCircular d = CcCrest();
  EXPECT_EQ(d.setStartStationElevation(d.endStationElevation()), 0);
  // A grade equal to the kept one is refused.
  EXPECT_EQ(d.setCurveByFixPrjGrade(80, d.startGrade(), 0, 0), 0);
  // A negative radius turns the crest into a sag on the same centre.
  CcCircular e = CcCrest();
  ASSERT_EQ(e.setRadiusFixProj(-100), 1);
  EXPECT_EQ(e.isCrest(), 0);
  ExpectNear(e.centerStationElevation(), ZcGePoint2d(500, 40));
  EXPECT_NEAR(e.minStation(), 450, 1e-9);
  EXPECT_NEAR(e.maxStation(), 550, 1e-9);
  // Nothing locked, a negative radius: a sag of that size on the other half
  // of the circle that keeps the direction of travel and the point where
  // the end tangents meet.
  auto tangentsMeet = [](const CcCircular& k) {
    ZcGePoint2d at;
    EXPECT_TRUE(ZcGeLine2d(k.startStationElevation(), k.startTangent())
                    .intersectWith(ZcGeLine2d(k.endStationElevation(), k.endTangent()), at));
    return at;
  };
  CcCircular n = CcCrest();
  const ZcGePoint2d meet = tangentsMeet(n);
  ASSERT_EQ(n.setRadiusByBlockType(-120), 1);
  EXPECT_EQ(n.isCrest(), 0);
  EXPECT_NEAR(n.radius(), 120, 1e-9);
  EXPECT_GT(n.endStation(), n.startStation());
  ExpectNear(tangentsMeet(n), meet, 1e-6);
  // The end point locked, a negative radius: both ends go to the other half
  // of the circle with the direction kept, then the end returns to its place.
  CcCircular k = CcCrest();
  k.setBlockByType(CcCircular::kBlockEndPoint, 1);
  ASSERT_EQ(k.setRadiusByBlockType(-100), 1);
  const double rise = 100 * std::sin(CcDeg(60));
  ExpectNear(k.endStationElevation(), CcCrest().endStationElevation());
  ExpectNear(k.startStationElevation(), ZcGePoint2d(650, 40 + rise));
  ExpectNear(k.centerStationElevation(), ZcGePoint2d(600, 40 + 2 * rise));
  EXPECT_EQ(k.isClockWise(), 1);
  EXPECT_EQ(k.isCrest(), 0);
  // Only the radius locked: the arc slides to the length about its middle.
  CcCircular f = CcCrest();
  f.setBlockByType(CcCircular::kBlockRadius, 1);
  ASSERT_EQ(f.setLengthProjectionByBlockType(60), 1);
  EXPECT_NEAR(f.lengthProj(), 60, 1e-9);
  EXPECT_NEAR((f.startStation() + f.endStation()) / 2, 500, 1e-9);
  // Both grades locked, radius free: the start elevation edit does nothing.
  CcCircular g = CcCrest();
  g.setBlockByType(CcCircular::kBlockStartGrade, 1);
  g.setBlockByType(CcCircular::kBlockEndGrade, 1);
  EXPECT_EQ(g.setStartElevationByBlockType(130), 1);
  ExpectNear(g.startStationElevation(), CcCrest().startStationElevation());
}

// The area between the shifted curve and elevation zero, against Simpson's
// rule on the circle's own equation.
double CcIntegral(const CcCircular& c, double s1, double s2, double shift) {
  const ZcGePoint2d o = c.centerStationElevation();
  const double r = c.radius(), sign = c.isCrest() != 0 ? 1.0 : -1.0;
  const int n = 200000;
  const double h = (s2 - s1) / n;
  double sum = 0;
  for (int i = 0; i <= n; ++i) {
    const double x = s1 + i * h;
    const double y = o.y + sign * std::sqrt(std::max(0.0, r * r - (x - o.x) * (x - o.x))) + shift;
    sum += (i == 0 || i == n ? 1 : (i % 2 != 0 ? 4 : 2)) * std::fabs(y);
  }
  return sum * h / 3;
}

TEST(CircularCurve, AreaAgainstANumericIntegral) {
  struct Case {
    CcCircular curve;
    double s1, s2, shift;
  };
  const Case cases[] = {
      {CcCrest(), 450, 550, 0},      // wholly above
      {CcCrest(), 470, 530, -200},   // wholly below after the shift
      {CcCrest(), 450, 550, -135},   // crosses twice
      {CcCrest(), 520, 460, -130},   // reversed order, crosses once
      {CcSag(), 450, 550, 0},
      {CcSag(), 450, 550, -150},     // crosses twice
      {CcSag(), 300, 700, -200},     // clamped to the curve
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s1 << ".." << c.s2 << " shift " << c.shift);
    const double lo = std::max(std::min(c.s1, c.s2), c.curve.startStation());
    const double hi = std::min(std::max(c.s1, c.s2), c.curve.endStation());
    EXPECT_NEAR(c.curve.areaAt(c.s1, c.s2, c.shift), CcIntegral(c.curve, lo, hi, c.shift), 1e-6);
  }
  EXPECT_EQ(CcCrest().areaAt(500, 500, 0), 0.0);
  EXPECT_EQ(CcCrest().areaAt(600, 700, 0), 0.0);
}

class CircularInView : public SubEntityTest {};

TEST_F(CircularInView, ClockwiseProtocolAgainstTheHostArc) {
  CcCircular c = CcCrest();
  c.setOwnerView(viewId);
  double start = 0, end = 0;
  ASSERT_EQ(c.getStartParam(start), Zcad::eOk);
  ASSERT_EQ(c.getEndParam(end), Zcad::eOk);
  ZcGePoint3d p;
  ASSERT_EQ(c.getPointAtParam(start, p), Zcad::eOk);
  ExpectNear(p, acad(c.startStationElevation()), 1e-9);
  ASSERT_EQ(c.getPointAtParam(end, p), Zcad::eOk);
  ExpectNear(p, acad(c.endStationElevation()), 1e-9);
  ASSERT_EQ(c.getPointAtDist(0, p), Zcad::eOk);
  ExpectNear(p, acad(c.startStationElevation()), 1e-9);
  double dist = 0;
  ASSERT_EQ(c.getDistAtPoint(acad(c.endStationElevation()), dist), Zcad::eOk);
  EXPECT_NEAR(dist, c.lengthFull(), 1e-9);
  // The first derivative by parameter follows the travel (towards greater
  // stations at the start of this crest), as the one by point does.
  ZcGeVector3d byParam, byPoint;
  ASSERT_EQ(c.getFirstDeriv(start, byParam), Zcad::eOk);
  ASSERT_EQ(c.getFirstDeriv(acad(c.startStationElevation()), byPoint), Zcad::eOk);
  EXPECT_GT(byParam.x, 0.0);
  ExpectNear(ZcGePoint3d::kOrigin + byParam, ZcGePoint3d::kOrigin + byPoint, 1e-9);
  // The closest point, against the host arc in station-elevation space.
  ZcDbArc host;
  c.getDbArc(host);
  const ZcGePoint2d probe(530, 150);
  ZcGePoint3d onHost, onCurve;
  host.getClosestPointTo(ZcGePoint3d(probe.x, probe.y, 0), onHost);
  ASSERT_EQ(c.getClosestPointTo(acad(probe), onCurve), Zcad::eOk);
  ExpectNear(onCurve, acad(ZcGePoint2d(onHost.x, onHost.y)), 1e-9);
  EXPECT_TRUE(c.isPlanar());
}

TEST_F(CircularInView, SplitAndOffsetPiecesKeepLocksAndView) {
  CcCircular c = CcCrest();
  c.setOwnerView(viewId);
  c.setSegmentCount(33);
  c.setBlockByType(CcCircular::kBlockRadius, 1);
  c.setBlockByType(CcCircular::kBlockEndGrade, 1);
  double start = 0, end = 0;
  c.getStartParam(start);
  c.getEndParam(end);
  ZcGeDoubleArray params;
  params.append(start + (end - start) / 3);
  params.append(start + 2 * (end - start) / 3);
  ZcDbVoidPtrArray pieces;
  ASSERT_EQ(c.getSplitCurves(params, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 3);
  double total = 0;
  ZcGePoint2d previous = c.startStationElevation();
  // The pieces come in the host arc's order, which runs against the travel
  // of a clockwise curve: the last piece starts the curve.
  for (int i = pieces.length() - 1; i >= 0; --i) {
    auto* arc = CcCircular::cast(static_cast<ZcDbEntity*>(pieces[i]));
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->isClockWise(), 1);
    EXPECT_EQ(arc->segmentCount(), 33);
    EXPECT_EQ(arc->ownerView(), viewId);
    EXPECT_EQ(arc->blockByType(CcCircular::kBlockRadius), 1);
    EXPECT_EQ(arc->blockByType(CcCircular::kBlockEndGrade), 1);
    ExpectNear(arc->startStationElevation(), previous, 1e-9);
    previous = arc->endStationElevation();
    total += arc->lengthFull();
    delete arc;
  }
  ExpectNear(previous, c.endStationElevation(), 1e-9);
  EXPECT_NEAR(total, c.lengthFull(), 1e-9);
  ZcDbVoidPtrArray offsets;
  ASSERT_EQ(c.getOffsetCurves(10, offsets), Zcad::eOk);
  ASSERT_EQ(offsets.length(), 1);
  auto* offset = CcCircular::cast(static_cast<ZcDbEntity*>(offsets[0]));
  ASSERT_NE(offset, nullptr);
  EXPECT_NEAR(std::fabs(offset->radius() - 100), 10, 1e-9);
  delete offset;
}

// A clockwise curve extended at its start grows at its own start point
// (the host arc's end); by parameter, past its end parameter, at its end.
TEST_F(CircularInView, ClockwiseExtendAtItsOwnStart) {
  CcCircular c = CcCrest();
  c.setOwnerView(viewId);
  const ZcGePoint2d at130 = ZcGePoint2d(500, 40) + ZcGeVector2d(std::cos(CcDeg(130)), std::sin(CcDeg(130))) * 100;
  ASSERT_EQ(c.extend(true, acad(at130)), Zcad::eOk);
  ExpectNear(c.startStationElevation(), at130, 1e-6);
  ExpectNear(c.endStationElevation(), CcCrest().endStationElevation(), 1e-6);
  EXPECT_EQ(c.isClockWise(), 1);
  CcCircular d = CcCrest();
  d.setOwnerView(viewId);
  double end = 0;
  ASSERT_EQ(d.getEndParam(end), Zcad::eOk);
  ASSERT_EQ(d.extend(end + CcDeg(10)), Zcad::eOk);
  const ZcGePoint2d at50 = ZcGePoint2d(500, 40) + ZcGeVector2d(std::cos(CcDeg(50)), std::sin(CcDeg(50))) * 100;
  ExpectNear(d.endStationElevation(), at50, 1e-6);
  ExpectNear(d.startStationElevation(), CcCrest().startStationElevation(), 1e-6);
}

// The extents of the station-elevation arc in the drawing; a moved copy;
// the answers the curve does not give.
TEST_F(CircularInView, ExtentsCopiesAndAnswersNotGiven) {
  CcCircular c = CcCrest();
  c.setOwnerView(viewId);
  ZcDbExtents extents;
  ASSERT_EQ(c.getGeomExtents(extents), Zcad::eOk);
  // From 120 to 60 degrees over the top: the chord's ends and the top.
  ExpectNear(extents.minPoint(), acad(ZcGePoint2d(450, 40 + 100 * std::sin(CcDeg(60)))), 1e-6);
  ExpectNear(extents.maxPoint(), acad(ZcGePoint2d(550, 140)), 1e-6);
  ZcGeMatrix3d move;
  move.setToTranslation(ZcGeVector3d(20, 8, 0));
  ZcDbEntity* copy = nullptr;
  ASSERT_EQ(c.getTransformedCopy(move, copy), Zcad::eOk);
  auto* moved = CcCircular::cast(copy);
  ASSERT_NE(moved, nullptr);
  ExpectNear(moved->centerStationElevation(), ZcGePoint2d(510, 42));
  EXPECT_EQ(moved->isClockWise(), 1);
  ExpectNear(c.centerStationElevation(), ZcGePoint2d(500, 40));
  delete moved;
  ZcDbSpline* spline = nullptr;
  EXPECT_EQ(static_cast<int>(c.getSpline(spline)), 1);
  EXPECT_EQ(spline, nullptr);
  ZcDbFullSubentPath path;
  ZcArray<Adesk::GsMarker> markers;
  EXPECT_EQ(static_cast<int>(c.getGsMarkersAtSubentPath(path, markers)), 2);
  EXPECT_TRUE(markers.isEmpty());
  EXPECT_EQ(c.subentPtr(path), nullptr);
  ZcDbObject* cloned = &c;
  ZcDbIdMapping map;
  EXPECT_EQ(c.wblockClone(nullptr, cloned, map), Zcad::eOk);
  EXPECT_EQ(cloned, nullptr);
}

TEST_F(CircularInView, IntersectionsAndTranslation) {
  CcCircular c = CcCrest();
  c.setOwnerView(viewId);
  KxDbProfileEntityTangent level(ZcGePoint2d(400, 130), ZcGePoint2d(600, 130));
  ZcGePoint3dArray points;
  ASSERT_EQ(c.intersectWith(&level, ZcDb::kOnBothOperands, points), Zcad::eOk);
  ASSERT_EQ(points.length(), 2);
  for (const ZcGePoint3d& p : points) {
    const ZcGePoint2d se = stEl(p);
    EXPECT_NEAR(se.y, 130, 1e-9);
    EXPECT_NEAR(se.distanceTo(ZcGePoint2d(500, 40)), 100, 1e-9);
  }
  ZcGeMatrix3d move, turn;
  move.setToTranslation(ZcGeVector3d(20, 8, 0));
  turn.setToRotation(0.5, ZcGeVector3d::kZAxis);
  ASSERT_EQ(c.transformBy(turn), Zcad::eOk);
  ExpectNear(c.centerStationElevation(), ZcGePoint2d(500, 40));
  ASSERT_EQ(c.transformBy(move), Zcad::eOk);
  ExpectNear(c.centerStationElevation(), ZcGePoint2d(510, 42));
  ExpectNear(c.startStationElevation(), CcCrest().startStationElevation() + ZcGeVector2d(10, 2));
}

// A record whose centre is not a number, as a damaged drawing may hold,
// has ends but no arc: no point of the arc can be found, and the area is 0
// wherever the curve lies rather than a figure through some other point.
TEST_F(CircularInView, AreaOfACurveWithoutACentre) {
  const auto damaged = [&](double dx) {
    CcCircular c(ZcGePoint2d(500 + dx, 40), 100, CcDeg(120), CcDeg(60), 1);
    CcBytes bytes = kxp::testing::filedBytes(c, ZcDb::kCopyFiler, &db);
    kxp::MemoryDwgFiler head(ZcDb::kCopyFiler, &db);
    EXPECT_EQ(c.KxDbStyleCurve::dwgOutFields(&head), Zcad::eOk);
    head.writeUInt32(1);
    head.writeHardPointerId(ZcDbObjectId::kNull);
    head.writeBoolean(1);
    head.writeUInt32(1);
    head.writePoint2d(c.startStationElevation());
    head.writePoint2d(c.endStationElevation());
    const double lost[2] = {std::nan(""), std::nan("")};
    std::memcpy(bytes.data() + head.buffer().size(), lost, sizeof lost);
    CcCircular back;
    EXPECT_EQ(kxp::testing::readBytesInto(back, bytes, ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_TRUE(std::isnan(back.centerStationElevation().x));
    return back;
  };
  for (double dx : {0.0, 1000.0, -3000.0}) {
    const CcCircular c = damaged(dx);
    EXPECT_EQ(c.areaAt(460 + dx, 540 + dx, 0), 0.0) << dx;
    EXPECT_EQ(c.areaAt(400 + dx, 600 + dx, 5), 0.0) << dx;
  }
}

TEST_F(CircularInView, RecordRoundTripNewerAndDamage) {
  CcCircular c = CcCrest();
  c.setOwnerView(viewId);
  c.setSegmentCount(17);
  c.setBlockByType(CcCircular::kBlockEndGrade, 1);
  const CcBytes good = kxp::testing::filedBytes(c, ZcDb::kCopyFiler, &db);
  CcCircular back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), good);
  EXPECT_EQ(back.segmentCount(), 17);
  EXPECT_EQ(back.isClockWise(), 1);
  for (std::uint32_t version : {0u, 2u}) {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
    ASSERT_EQ(CcCircular().KxDbStyleCurve::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(1);
    f.writeHardPointerId(viewId);
    f.writeBoolean(1);
    f.writeUInt32(version);
    CcCircular probe = CcSag();
    EXPECT_EQ(kxp::testing::readBytesInto(probe, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
    ExpectNear(probe.startStationElevation(), CcSag().startStationElevation());
    EXPECT_EQ(probe.ownerView(), viewId);  // the base block came before
  }
  // Cut inside the centre point: start and end are read, the centre stays.
  kxp::MemoryDwgFiler head(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(c.KxDbStyleCurve::dwgOutFields(&head), Zcad::eOk);
  head.writeUInt32(1);
  head.writeHardPointerId(viewId);
  head.writeBoolean(1);
  head.writeUInt32(1);
  head.writePoint2d(c.startStationElevation());
  head.writePoint2d(c.endStationElevation());
  CcCircular probe = CcSag();
  const CcBytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(head.buffer().size() + 8));
  EXPECT_NE(kxp::testing::readBytesInto(probe, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
  ExpectNear(probe.startStationElevation(), c.startStationElevation());
  ExpectNear(probe.endStationElevation(), c.endStationElevation());
  ExpectNear(probe.centerStationElevation(), CcSag().centerStationElevation());
  EXPECT_EQ(probe.segmentCount(), 10);
  EXPECT_EQ(probe.ownerView(), viewId);
  // Damaged anywhere: a status, never a crash.
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 300, 5002u, [&](const CcBytes& bytes) {
    CcCircular target = CcSag();
    return kxp::testing::readBytesInto(target, bytes, ZcDb::kCopyFiler, &db);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, static_cast<int>(good.size()));
}

TEST_F(CircularInView, LegacyCurveReadWrittenWholeAndConverted) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(KxDbProfileEntityCurve().KxDbStyleCurve::dwgOutFields(&f), Zcad::eOk);
  const CcCircular source = CcCrest();
  f.writeUInt32(1);
  f.writePoint2d(source.startStationElevation());
  f.writePoint2d(source.endStationElevation());
  f.writePoint2d(source.centerStationElevation());
  f.writeBoolean(1);
  f.writeBoolean(0);
  for (int lock : {0, 1, 1, 1, 0, 0}) f.writeBoolean(lock);
  f.writeInt32(24);
  f.writeHardPointerId(viewId);
  KxDbProfileEntityCurve legacy;
  ASSERT_EQ(kxp::testing::readBytesInto(legacy, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(legacy, ZcDb::kCopyFiler, &db), f.buffer());  // nothing lost
  legacy.setColorIndex(3);
  CcCircular* converted = legacy.convertToEntityCurve();
  ASSERT_NE(converted, nullptr);
  ExpectNear(converted->startStationElevation(), source.startStationElevation());
  ExpectNear(converted->endStationElevation(), source.endStationElevation());
  ExpectNear(converted->centerStationElevation(), source.centerStationElevation());
  EXPECT_EQ(converted->isClockWise(), 1);
  EXPECT_EQ(converted->isArrowVisible(), 0);
  // The six flags as they were: none of the locks that setting them would
  // imply (projection length, both grades) is added.
  const int locks[6] = {0, 1, 1, 1, 0, 0};
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(converted->blockByType(static_cast<CcCircular::BlockType>(k)), locks[k]) << k;
  EXPECT_EQ(converted->segmentCount(), 24);
  EXPECT_EQ(converted->ownerView(), viewId);
  // Nothing else: default entity properties, no style, no profile, indexes 0.
  EXPECT_EQ(converted->colorIndex(), CcCircular().colorIndex());
  EXPECT_TRUE(converted->styleId().isNull());
  EXPECT_TRUE(converted->idProfile().isNull());
  EXPECT_EQ(converted->indexPVI(), 0);
  EXPECT_EQ(converted->indexSegment(), 0);
  delete converted;
  kxp::MemoryDwgFiler newer(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(KxDbProfileEntityCurve().KxDbStyleCurve::dwgOutFields(&newer), Zcad::eOk);
  newer.writeUInt32(2);
  EXPECT_EQ(kxp::testing::readBytesInto(legacy, newer.buffer(), ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
  const CcBytes good = f.buffer();
  // Cut inside the owner view id: everything before it is kept.
  KxDbProfileEntityCurve cutShort;
  const CcBytes shorter(good.begin(), good.end() - 1);
  EXPECT_NE(kxp::testing::readBytesInto(cutShort, shorter, ZcDb::kCopyFiler, &db), Zcad::eOk);
  CcCircular* partial = cutShort.convertToEntityCurve();
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->segmentCount(), 24);
  EXPECT_EQ(partial->blockByType(static_cast<CcCircular::BlockType>(1)), 1);
  EXPECT_TRUE(partial->ownerView().isNull());
  delete partial;
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 200, 5003u, [&](const CcBytes& bytes) {
    KxDbProfileEntityCurve probe;
    return kxp::testing::readBytesInto(probe, bytes, ZcDb::kCopyFiler, &db);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, static_cast<int>(good.size()));
}

TEST_F(CircularInView, EraseAloneByTheViewAndUnerase) {
  auto* curve = new CcCircular(CcCrest());
  curve->setOwnerView(viewId);
  const ZcDbObjectId curveId = append(curve);
  curve->close();
  auto* line = new KxDbProfileEntityTangent(ZcGePoint2d(300, 60), ZcGePoint2d(450, 126));
  line->setOwnerView(viewId);
  const ZcDbObjectId lineId = append(line);
  line->close();
  addToView(curveId);
  addToView(lineId);
  ASSERT_EQ(listed().length(), 2);
  // Alone: out of the view's list; an explicit un-erase leaves it out too.
  ASSERT_EQ(zcdbOpenObject(curve, curveId, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(curve->erase(true), Zcad::eOk);
  curve->close();
  EXPECT_EQ(listed().length(), 1);
  ASSERT_EQ(zcdbOpenObject(curve, curveId, ZcDb::kForWrite, true), Zcad::eOk);
  ASSERT_EQ(curve->erase(false), Zcad::eOk);
  curve->close();
  EXPECT_EQ(listed().length(), 1);
  EXPECT_EQ(viewRactorActive, 1);
  // By the view: the sub-entity it lists is erased without calling back;
  // the un-erased one it no longer lists stays.
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(view->erase(true), Zcad::eOk);
  EXPECT_EQ(view->entityCount(), 1);
  view->close();
  for (const ZcDbObjectId& id : {curveId, lineId}) {
    KxDbProfileEntity* entity = nullptr;
    ASSERT_EQ(zcdbOpenObject(entity, id, ZcDb::kForRead, true), Zcad::eOk);
    EXPECT_EQ(entity->isErased(), id == lineId);
    EXPECT_EQ(entity->m_bParentForErase, 0);
    entity->close();
  }
}

TEST_F(CircularInView, CastsTestNoKindAndSameParts) {
  CcCircular c;
  KxDbProfileEntityTangent t;
  EXPECT_EQ(c.asCurveCircular(), &c);
  // No type test: the object itself, whatever its kind.
  EXPECT_EQ(static_cast<void*>(c.asCurveParabolic()), static_cast<void*>(&c));
  EXPECT_EQ(static_cast<void*>(t.asCurveCircular()), static_cast<void*>(&t));
  EXPECT_EQ(static_cast<void*>(t.asCurveAsymmetric()), static_cast<void*>(&t));
  // The same part of one profile in two views; a null profile is no part.
  c.setIdProfile(viewId);
  c.setIndexPVI(2);
  CcCircular other;
  other.setIdProfile(viewId);
  other.setIndexPVI(2);
  EXPECT_EQ(c.isSamePartProfileEntity(&other), 1);
  CcCircular plain, plain2;
  EXPECT_EQ(plain.isSamePartProfileEntity(&plain2), 0);
  EXPECT_EQ(plain.isSamePartProfileEntity(&plain), 1);
}

// The dimension helpers of the three kinds with dynamic dimensions make a
// dynamic aligned dimension at the given points and focal, editable data
// (not hidden at zero) that calls back into their own kind.
TEST(SubEntityDimensions, HelpersOfEachKind) {
  using Create = ZcDbAlignedDimension* (*)(const ZcGePoint3d&, const ZcGePoint3d&, const ZcGePoint3d&, const CString&);
  using Data = ZcDbDimData* (*)(const ZcDbObjectId&, ZcDbAlignedDimension*&);
  using SetValue = ZcGeVector3d (*)(ZcDbDimData*, ZcDbEntity*, double, const ZcGeVector3d&);
  const struct {
    Create create;
    Data data;
    SetValue setValue;
  } kinds[] = {
      {&KxDbProfileEntityTangent::dim_createAlignDimension, &KxDbProfileEntityTangent::dim_createData,
       &KxDbProfileEntityTangent::dim_setDimValueFunc},
      {&KxDbProfileEntityCurveCircular::dim_createAlignDimension, &KxDbProfileEntityCurveCircular::dim_createData,
       &KxDbProfileEntityCurveCircular::dim_setDimValueFunc},
      {&KxDbProfileEntityCurveParabolic::dim_createAlignDimension, &KxDbProfileEntityCurveParabolic::dim_createData,
       &KxDbProfileEntityCurveParabolic::dim_setDimValueFunc},
  };
  const ZcGePoint3d x1(1, 2, 0), x2(5, 2, 0), line(1, 4, 0);
  for (const auto& k : kinds) {
    ZcDbAlignedDimension* dim = k.create(x1, x2, line, CString(L"4.00"));
    ASSERT_NE(dim, nullptr);
    EXPECT_TRUE(dim->isDynamicDimension());
    ExpectNear(dim->xLine1Point(), x1);
    ExpectNear(dim->xLine2Point(), x2);
    ExpectNear(dim->dimLinePoint(), line);
    KxDbProfileEntityTangent::dim_updateAlignDimension(dim, x2, x1, x2, CString(L"3.00"));
    ExpectNear(dim->xLine1Point(), x2);
    ZcDbDimData* data = k.data(ZcDbObjectId::kNull, dim);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->dimension(), dim);
    EXPECT_TRUE(data->isDimFocal());
    EXPECT_TRUE(data->isDimEditable());
    EXPECT_FALSE(data->isDimHideIfValueIsZero());
    EXPECT_EQ(data->dimSetFunc(), k.setValue);
    delete data;
    delete dim;
  }
}

TEST_F(CircularInView, GripsAndTypedValues) {
  auto* curve = new CcCircular(CcCrest());
  curve->setOwnerView(viewId);
  const ZcDbObjectId id = append(curve);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(curve->getGripPoints(grips, 1.0, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 10);  // the top lies on the arc
  ExpectNear(grips[0]->gripPoint(), acad(CcCrest().startStationElevation()));
  ExpectNear(grips[9]->gripPoint(), acad(ZcGePoint2d(500, 140)));
  // Moving the arc keeps its shape.
  ZcDbVoidPtrArray move;
  move.append(grips[2]->appData());
  ASSERT_EQ(curve->moveGripPointsAt(move, ZcGeVector3d(20, 8, 0), 0), Zcad::eOk);
  ExpectNear(curve->centerStationElevation(), ZcGePoint2d(510, 42), 1e-9);
  EXPECT_NEAR(curve->radius(), 100, 1e-9);
  // The start along the arc: centre and radius stay.
  ZcDbVoidPtrArray along;
  along.append(grips[5]->appData());
  ASSERT_EQ(curve->moveGripPointsAt(along, ZcGeVector3d(10, 0, 0), 0), Zcad::eOk);
  ExpectNear(curve->centerStationElevation(), ZcGePoint2d(510, 42), 1e-9);
  EXPECT_NEAR(curve->radius(), 100, 1e-9);
  EXPECT_GT(curve->startStation(), 460);
  // Dragging the start onto the end changes nothing.
  const ZcGePoint2d s0 = curve->startStationElevation();
  ZcDbVoidPtrArray startGrip;
  startGrip.append(grips[0]->appData());
  const ZcGeVector3d ontoEnd = acad(curve->endStationElevation()) - acad(s0);
  ASSERT_EQ(curve->moveGripPointsAt(startGrip, ontoEnd, 0), Zcad::eOk);
  ExpectNear(curve->startStationElevation(), s0, 1e-9);
  // Dragging the end below the centre would cross the horizontal diameter:
  // the whole drag is undone.
  const ZcGePoint2d e0 = curve->endStationElevation();
  ZcDbVoidPtrArray endGrip;
  endGrip.append(grips[1]->appData());
  ASSERT_EQ(curve->moveGripPointsAt(endGrip, ZcGeVector3d(0, -400, 0), 0), Zcad::eOk);
  ExpectNear(curve->endStationElevation(), e0, 1e-9);
  EXPECT_EQ(curve->isCurveEnable(), 1);
  curve->close();

  struct Typed {
    int grip;  // index in the grip list
    double value;
  };
  // Radius (kind 0): the stations stay; curvature (kind 6): the ends stay;
  // start grade (kind 7): both points stay, the grade is the value.
  for (const Typed t : {Typed{4, 120.0}, Typed{3, 150.0}, Typed{6, 0.3}}) {
    ZcArray<ZcDbDimData*> dims;
    grips[t.grip]->hotGripDimensionFunc()(grips[t.grip], id, 1.0, dims);
    ASSERT_EQ(dims.length(), 1);
    ASSERT_EQ(zcdbOpenObject(curve, id, ZcDb::kForWrite), Zcad::eOk);
    const ZcGePoint2d s = curve->startStationElevation(), e = curve->endStationElevation();
    if (t.grip == 4) {
      // A value that does not read leaves 0, a radius the curve cannot
      // take: the message is shown and nothing changes.
      std::wstring text;
      const kxp::CommandLineSink previous =
          kxp::SetCommandLineSink([&text](const std::wstring& x) { text += x; });
      dims[0]->dimSetFunc()(dims[0], curve, std::nan(""), ZcGeVector3d(0, 0, 0));
      kxp::SetCommandLineSink(previous);
      EXPECT_NE(text.find(L"\nНедопустимое значение радиуса!"), std::wstring::npos);
      ExpectNear(curve->startStationElevation(), s);
      ExpectNear(curve->endStationElevation(), e);
    }
    dims[0]->dimSetFunc()(dims[0], curve, t.value, ZcGeVector3d(0, 0, 0));
    if (t.grip == 4) {
      EXPECT_NEAR(curve->radius(), 120, 1e-9);
      EXPECT_NEAR(curve->startStation(), s.x, 1e-9);
      EXPECT_NEAR(curve->endStation(), e.x, 1e-9);
    } else if (t.grip == 3) {
      EXPECT_NEAR(curve->radius(), 150, 1e-9);
      ExpectNear(curve->startStationElevation(), s);
      ExpectNear(curve->endStationElevation(), e);
    } else {
      // The typed number is read in the drawing's grade format.
      double grade = 0;
      ASSERT_NE(kxagSettingsValue(KxSt::kValueGrade)->asGrade()->promptToValue(kxagDoubleToString(0.3), grade), 0);
      EXPECT_NEAR(curve->startGrade(), grade, 1e-9);
      ExpectNear(curve->startStationElevation(), s);
      ExpectNear(curve->endStationElevation(), e);
    }
    EXPECT_EQ(curve->isCurveEnable(), 1);
    curve->close();
    for (ZcDbDimData* d : dims) {
      delete d->dimension();
      delete d;
    }
  }
  ASSERT_EQ(zcdbOpenObject(curve, id, ZcDb::kForWrite), Zcad::eOk);
  curve->gripStatus(ZcDb::kGripsToBeDeleted);
  curve->close();
  for (ZcDbGripData* g : grips) delete g;
}

// The grip table row by row (kind, tool tip, where the grip sits), the
// dimension each grip shows, and the listing of the curve.
TEST_F(CircularInView, GripTableDimensionsAndListing) {
  auto* curve = new CcCircular(CcCrest());
  curve->setOwnerView(viewId);
  const ZcDbObjectId id = append(curve);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(curve->getGripPoints(grips, 1.0, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  curve->close();
  ASSERT_EQ(grips.length(), 10);
  const CcCircular c = CcCrest();
  const ZcGePoint3d s = acad(c.startStationElevation()), e = acad(c.endStationElevation());
  const ZcGePoint3d m = acad(c.middlePoint()), o = acad(c.centerStationElevation());
  const struct {
    int kind;
    const wchar_t* tip;
  } rows[] = {{4, L"Изменить положение начальной точки дуги"}, {5, L"Изменить положение конечной точки дуги"},
              {3, L"Переместить дугу"},
              {6, L"Изменить кривизну дуги"},
              {0, L"Изменить радиус дуги"},
              {1, L"Перемещение начальной точки по дуге"},
              {7, L"Изменить уклон в начальной точке дуги"},
              {2, L"Перемещение конечной точки по дуге"},
              {8, L"Изменить уклон в конечной дуги"},
              {9, L"Экстремум дуги"}};
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const auto* record = static_cast<const CcCircular::GripRecord*>(grips[i]->appData());
    EXPECT_EQ(record->kind, rows[i].kind);
    EXPECT_EQ(CString(grips[i]->toolTipFunc()(grips[i])), CString(rows[i].tip));
  }
  auto point = [&](int i) { return grips[i]->gripPoint(); };
  ExpectNear(point(2), s + (e - s) / 2.0);
  ExpectNear(point(3), m);
  // Radius grip: out from the middle along the radius, twice its direction.
  const ZcGeVector3d out = point(4) - m, radial = m - o;
  EXPECT_NEAR(out.crossProduct(radial).length(), 0.0, 1e-9);
  EXPECT_GT(out.dotProduct(radial), 0.0);
  // Grade grips lie three times as far out on the prolonged end tangents as
  // the grips that slide the ends; both outside the arc.
  ExpectNear(point(6), s + (point(5) - s) * 3.0);
  ExpectNear(point(8), e + (point(7) - e) * 3.0);
  EXPECT_LT(point(5).x, s.x);
  EXPECT_GT(point(7).x, e.x);
  ExpectNear(point(9), acad(ZcGePoint2d(500, 140)));

  // The dimension of each grip: extension lines and text.
  auto dimOf = [&](int i, ZcGePoint3d& x1, ZcGePoint3d& x2) {
    ZcArray<ZcDbDimData*> dims;
    grips[i]->hotGripDimensionFunc()(grips[i], id, 1.0, dims);
    EXPECT_EQ(dims.length(), 1);
    auto* dim = ZcDbAlignedDimension::cast(dims[0]->dimension());
    x1 = dim->xLine1Point();
    x2 = dim->xLine2Point();
    wchar_t* raw = dim->dimensionText();
    const CString text(raw);
    delete[] raw;
    delete dim;
    delete dims[0];
    return text;
  };
  ZcGePoint3d x1, x2;
  EXPECT_EQ(dimOf(0, x1, x2), kxagDistanceToString(100.0, 0));  // start point: centre to start
  ExpectNear(x1, o);
  ExpectNear(x2, s);
  EXPECT_EQ(dimOf(4, x1, x2), kxagDistanceToString(100.0, 0));  // radius: centre to middle
  ExpectNear(x2, m);
  EXPECT_EQ(dimOf(5, x1, x2), kxagDistanceToString(0.0, 0));  // along the arc: nothing yet
  ExpectNear(x1, s);
  ExpectNear(x2, s);
  EXPECT_EQ(dimOf(6, x1, x2), kxagGradeToString(c.startGrade(), 0));
  ExpectNear(x1, s);
  ExpectNear(x2, point(6));

  std::wstring text;
  const kxp::CommandLineSink previous = kxp::SetCommandLineSink([&text](const std::wstring& t) { text += t; });
  ASSERT_EQ(zcdbOpenObject(curve, id, ZcDb::kForRead), Zcad::eOk);
  curve->list();
  curve->close();
  kxp::SetCommandLineSink(previous);
  for (const wchar_t* line : {L"\n\n        КООРДИНАТЫ В ОКНЕ ПРОФИЛЯ :", L"\n\tЦентральная точка:    ",
                              L"\n\n        КООРДИНАТЫ В ЧЕРТЕЖЕ :", L"\n\tРадиус:         \t\t ",
                              L"\n\tНачальный угол: \t\t ", L"\n\tКонечный угол:  \t\t "})
    EXPECT_NE(text.find(line), std::wstring::npos) << CString(line).GetString();
  EXPECT_NE(text.find(std::wstring(L"\n\tКонечный угол:  \t\t ") + kxagGradeToString(c.endGrade(), 1).GetString()),
            std::wstring::npos);

  ASSERT_EQ(zcdbOpenObject(curve, id, ZcDb::kForWrite), Zcad::eOk);
  curve->gripStatus(ZcDb::kGripsToBeDeleted);
  curve->close();
  for (ZcDbGripData* g : grips) delete g;
}

TEST_F(CircularInView, DrawsSamplesAndArrowInsideTheView) {
  CcCircular c = CcCrest();
  c.setOwnerView(viewId);
  c.setSegmentCount(20);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(c.worldDraw(&rec));
  const auto pieces = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(pieces.size(), 20u + 3u);  // 21 samples, three arrow sides
  ExpectNear(pieces[0]->points[0], acad(c.startStationElevation()));
  ExpectNear(pieces[19]->points[1], acad(c.endStationElevation()));
  // The arrow: a closed triangle about the middle of the arc, pointing along
  // the travel (towards greater stations here), its tip on the arc.
  const ZcGePoint3d tip = pieces[20]->points[0], left = pieces[21]->points[0], right = pieces[21]->points[1];
  ExpectNear(pieces[22]->points[1], tip);
  const ZcGePoint3d base = left + (right - left) / 2.0;
  EXPECT_GT(tip.x, base.x);
  const ZcGePoint2d tipStEl = stEl(tip);
  EXPECT_NEAR(tipStEl.distanceTo(c.centerStationElevation()), c.radius(), 1e-9);
  EXPECT_LT(tipStEl.distanceTo(c.middlePoint()), 0.085 * c.lengthFull());
  c.setArrowVisible(0);
  rec.clear();
  ASSERT_TRUE(c.worldDraw(&rec));
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 20);
  ZcDbVoidPtrArray models;
  ASSERT_TRUE(c.model2d(models));
  ASSERT_EQ(models.length(), 1);
  delete static_cast<ZcDbEntity*>(models[0]);
}

// The direction flag is stored as passed. Another nonzero value for a
// clockwise arc names the same direction: the ends stay where they are,
// so the arc stays the same one (not the other arc of its circle).
TEST(CircularCurve, DirectionFlagAsPassed) {
  const ZcGePoint2d o(500, 40);
  EXPECT_EQ(CcCircular(o, 100, CcDeg(120), CcDeg(60), 2).isClockWise(), 2);
  CcCircular c;
  c.set(ZcGePoint2d(450, 126), o, ZcGePoint2d(550, 126), 2);
  EXPECT_EQ(c.isClockWise(), 2);
  c.set(o, 100, CcDeg(120), CcDeg(60), 3);
  EXPECT_EQ(c.isClockWise(), 3);

  CcCircular quarter(o, 100, CcDeg(135), CcDeg(45), 1);  // a quarter arc over the top
  const ZcGePoint2d s = quarter.startStationElevation(), e = quarter.endStationElevation();
  quarter.setClockWise(2);
  EXPECT_EQ(quarter.isClockWise(), 2);
  ExpectNear(quarter.startStationElevation(), s);
  ExpectNear(quarter.endStationElevation(), e);
  EXPECT_NEAR(quarter.lengthFull(), 100 * kCcTestPi / 2, 1e-9);
  // A change of direction exchanges the ends: the same arc, travelled back.
  quarter.setClockWise(0);
  EXPECT_EQ(quarter.isClockWise(), 0);
  ExpectNear(quarter.startStationElevation(), e);
  ExpectNear(quarter.endStationElevation(), s);
  EXPECT_NEAR(quarter.lengthFull(), 100 * kCcTestPi / 2, 1e-9);
}

// Edits that would file points that are not numbers are refused and leave
// the curve as it was: an infinite grade (a grade handle dragged straight
// up gives one), and a new projection length for a curve whose ends share
// their station (scaled by an infinite factor).
TEST(CircularCurve, EditsThatWouldStoreNonFinitePointsAreRefused) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  CcCircular half;  // from the top to the bottom through the left
  half.set(ZcGePoint2d(500, 140), ZcGePoint2d(500, 40), ZcGePoint2d(500, -60), 0);
  ASSERT_EQ(half.lengthProj(), 0.0);
  struct Case {
    const char* name;
    CcCircular curve;
    int (*edit)(CcCircular&);
  };
  const Case cases[] = {
      {"grade by lock", CcCrest(), [](CcCircular& c) { return c.setStartGradeByBlockType(inf); }},
      {"grade at a fixed projection", CcCrest(),
       [](CcCircular& c) { return c.setCurveByFixPrjGrade(50, inf, 0, 1); }},
      {"through both ends", CcCrest(),
       [](CcCircular& c) { return c.set(c.startStationElevation(), c.endStationElevation(), inf, 1); }},
      {"projection of no extent", half, [](CcCircular& c) { return c.setLengthProjectionByBlockType(10); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CcCircular c = k.curve;
    EXPECT_EQ(k.edit(c), 0);
    ExpectNear(c.startStationElevation(), k.curve.startStationElevation());
    ExpectNear(c.endStationElevation(), k.curve.endStationElevation());
    ExpectNear(c.centerStationElevation(), k.curve.centerStationElevation());
  }
}

// The derivatives by parameter against finite differences of the curve's
// own points, for a clockwise and a counter-clockwise curve: the second
// derivative points to the centre whichever way the curve runs.
TEST_F(CircularInView, DerivativesAgainstFiniteDifferences) {
  for (CcCircular c : {CcCrest(), CcSag()}) {
    SCOPED_TRACE(c.isClockWise());
    c.setOwnerView(viewId);
    double start = 0, end = 0;
    ASSERT_EQ(c.getStartParam(start), Zcad::eOk);
    ASSERT_EQ(c.getEndParam(end), Zcad::eOk);
    const double t = start + (end - start) / 3, h = 1e-3;
    ZcGePoint3d before, at, after;
    ASSERT_EQ(c.getPointAtParam(t - h, before), Zcad::eOk);
    ASSERT_EQ(c.getPointAtParam(t, at), Zcad::eOk);
    ASSERT_EQ(c.getPointAtParam(t + h, after), Zcad::eOk);
    const ZcGeVector3d first = (after - before) / (2 * h);
    const ZcGeVector3d second = ((after - at) - (at - before)) / (h * h);
    ZcGeVector3d d1, d2, d2ByPoint;
    ASSERT_EQ(c.getFirstDeriv(t, d1), Zcad::eOk);
    ASSERT_EQ(c.getSecondDeriv(t, d2), Zcad::eOk);
    ASSERT_EQ(c.getSecondDeriv(at, d2ByPoint), Zcad::eOk);
    ExpectNear(ZcGePoint3d::kOrigin + d1, ZcGePoint3d::kOrigin + first, 1e-3 * first.length());
    ExpectNear(ZcGePoint3d::kOrigin + d2, ZcGePoint3d::kOrigin + second, 1e-3 * second.length());
    ExpectNear(ZcGePoint3d::kOrigin + d2ByPoint, ZcGePoint3d::kOrigin + second, 1e-3 * second.length());
  }
}

// The start-grade grip dragged straight up asks for an infinite grade: the
// drag changes nothing.
TEST_F(CircularInView, GradeGripDraggedStraightUpChangesNothing) {
  CcCircular c = CcCrest();
  c.setOwnerView(viewId);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(c.getGripPoints(grips, 1.0, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_GE(grips.length(), 7);
  const auto* record = static_cast<const CcCircular::GripRecord*>(grips[6]->appData());
  ASSERT_EQ(record->kind, 7);
  ZcDbVoidPtrArray records;
  records.append(grips[6]->appData());
  ASSERT_EQ(c.moveGripPointsAt(records, ZcGeVector3d(-6 * record->direction.x, 5, 0), 0), Zcad::eOk);
  ExpectNear(c.startStationElevation(), CcCrest().startStationElevation());
  ExpectNear(c.endStationElevation(), CcCrest().endStationElevation());
  ExpectNear(c.centerStationElevation(), CcCrest().centerStationElevation());
  for (ZcDbGripData* g : grips) delete g;
  c.gripStatus(ZcDb::kGripsToBeDeleted);
}

// The arrow of a closed curve is drawn too (the flag alone decides).
TEST_F(CircularInView, ArrowOfAClosedCurve) {
  CcCircular full(ZcGePoint2d(300, 60), 5, kCcTestPi / 2, kCcTestPi / 2, 0);
  full.setOwnerView(viewId);
  full.setSegmentCount(20);
  kxp::RecordingDraw with;
  ASSERT_TRUE(full.worldDraw(&with));
  full.setArrowVisible(0);
  kxp::RecordingDraw without;
  ASSERT_TRUE(full.worldDraw(&without));
  EXPECT_EQ(with.count(kxp::GiCall::Polyline), without.count(kxp::GiCall::Polyline) + 3);
}

}  // namespace
