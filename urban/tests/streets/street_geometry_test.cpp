// The plan street's geometry: offset lines with concentric corner
// roundings, steps and refused U-turns, the drawing primitives, joining of
// closing lines, distances against brute force, and areas against the
// shoelace formula.
#include "KxDbStreet.h"

#include "StreetGripAccess.h"
#include "UrbanTestSupport.h"

#include <db/Extents.h>
#include <dbent/Arc.h>
#include <dbent/Curve.h>
#include <dbent/GripData.h>
#include <dbent/Polyline.h>
#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>
#include <primitives/KxGiWorldDraw.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// The street's joining of two polylines, reached by the tests.
struct KxDbStreetJoinAccess {
  static int join(ZcDbPolyline* poly, const ZcDbPolyline* other) { return KxDbStreet::joinPoly(poly, other); }
};

// The street's polyline drawing primitive, reached by the tests.
struct KxDbStreetDrawAccess {
  static void drawPline(const KxDbStreet& s, const ZcDbPolyline* poly, ZcGiWorldDraw* draw) {
    s.localDrawPline(poly, draw, ZcDb::kLnWt000, ZcDbObjectId(), 1.0);
  }
};

namespace {

// Opens the drawing of a piece with openings to the tests.
struct GeoOpenings : KxDbStreet {
  using KxDbStreet::localDrawLineIntersected;
  using KxDbStreet::localDrawPLineIntersected;
};

KxStreetOpening GeoOpening(double x1, double x2) {
  KxStreetOpening o;
  if (x1 >= 0.0) o.x1 = x1, o.firstSet = 1;
  if (x2 >= 0.0) o.x2 = x2, o.secondSet = 1;
  return o;
}

// The x ranges of the curves a capture drew along y = 0, in order.
std::vector<std::pair<double, double>> GeoDrawnRuns(const KxGiWorldDraw& capture) {
  ZcDbVoidPtrArray ents;
  capture.entityArray(ents);
  std::vector<std::pair<double, double>> runs;
  for (int i = 0; i < ents.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
    auto* curve = ZcDbCurve::cast(e.get());
    if (curve == nullptr) continue;
    ZcGePoint3d a, b;
    curve->getStartPoint(a);
    curve->getEndPoint(b);
    runs.emplace_back(std::min(a.x, b.x), std::max(a.x, b.x));
  }
  std::sort(runs.begin(), runs.end());
  return runs;
}

// A vertex whose offset lines lie at the given strip widths, both sides.
KxRsStreetVertex* GeoVertex(double x, double y, std::vector<double> strips, double radius = 0.0, int join = 0) {
  auto* v = new KxRsStreetVertex();
  v->setVertex(ZcGePoint3d(x, y, 0));
  v->setRadius(radius);
  v->setJoinType(static_cast<KxRsStreetVertex::KxJoinType>(join));
  v->appendWidth(0.0, 0.0);
  v->appendThickness(0);
  v->appendLineType(ZcDbObjectId::kNull);
  v->appendScale(1.0);
  for (double w : strips) {
    v->appendWidth(w, w);
    v->appendThickness(25);
    v->appendLineType(ZcDbObjectId::kNull);
    v->appendScale(1.0);
  }
  return v;
}

void GeoNames(KxDbStreet& s, int n) {
  const wchar_t* names[] = {L"Ось", L"Проезд", L"Тротуар", L"Газон"};
  for (int i = 0; i < n; ++i) {
    s.appendOffsetName(names[i]);
    s.appendOffsetCouplingName(names[i]);
    ZcCmColor c;
    c.setColorIndex(static_cast<std::uint16_t>(i + 1));
    s.addBorderColor(c);
  }
}

std::vector<ZcGePoint2d> PolyPoints(const ZcDbPolyline& p) {
  std::vector<ZcGePoint2d> out;
  for (unsigned int i = 0; i < p.numVerts(); ++i) {
    ZcGePoint2d q;
    p.getPointAt(i, q);
    out.push_back(q);
  }
  return out;
}

double LineDistance(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2d& p) {
  const ZcGeVector2d d = b - a;
  return std::fabs(d.x * (p.y - a.y) - d.y * (p.x - a.x)) / d.length();
}

double Shoelace(const std::vector<ZcGePoint2d>& ring) {
  double s = 0.0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const ZcGePoint2d& a = ring[i];
    const ZcGePoint2d& b = ring[(i + 1) % ring.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return std::fabs(s) / 2.0;
}

// The corner piece of offset a on a side at vertex 1 of a three-vertex street.
ZcGeCircArc2d CornerArc(const KxDbStreet& s, int a, int side, ZcGeLineSeg2d* straight = nullptr) {
  ZcGePoint3d running;
  EXPECT_EQ(s.calcStreet(0, running, a, side, nullptr), 1);
  ZcGeLineSeg2d seg;
  ZcGeCircArc2d arc;
  EXPECT_EQ(s.calcStreet(1, running, a, side, nullptr, &seg, &arc), 1);
  if (straight != nullptr) *straight = seg;
  return arc;
}

}  // namespace

TEST(StreetOffsets, StraightStreetOffsetsLieAtTheirDistances) {
  KxDbStreet s;
  ASSERT_EQ(s.appendVertex(GeoVertex(0, 0, {3.5, 2.0})), 1);
  ASSERT_EQ(s.appendVertex(GeoVertex(100, 0, {3.5, 2.0})), 1);
  GeoNames(s, 3);
  const struct {
    int a, side;
    double y;
  } cases[] = {{1, 1, 3.5}, {1, -1, -3.5}, {2, 1, 5.5}, {-2, -1, -5.5}};
  for (const auto& c : cases) {
    ZcDbPolyline* p = nullptr;
    ASSERT_EQ(s.CreateOffsetPoly(p, c.a, c.side), 1);
    std::unique_ptr<ZcDbPolyline> hold(p);
    const auto pts = PolyPoints(*p);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(pts[0].x, 0.0, 1e-9);
    EXPECT_NEAR(pts[1].x, 100.0, 1e-9);
    for (const auto& q : pts) EXPECT_NEAR(q.y, c.y, 1e-9) << c.a << " " << c.side;
  }
  // The end records follow the free end of each offset line.
  EXPECT_NEAR(s.getLeftEnd(2).y, 5.5, 1e-9);
  EXPECT_NEAR(s.getRightEnd(1).y, -3.5, 1e-9);
}

TEST(StreetOffsets, RoundedCornerIsConcentricOnBothSides) {
  // A left turn of 90 degrees at (50, 0), radius 10 for the innermost line.
  KxDbStreet s;
  s.appendVertex(GeoVertex(0, 0, {3.0, 4.0}));
  s.appendVertex(GeoVertex(50, 0, {3.0, 4.0}, 10.0, 1));
  ASSERT_EQ(s.appendVertex(GeoVertex(50, 60, {3.0, 4.0})), 1);
  const ZcGePoint2d centre(50 - 7 - 10, 7 + 10);  // the innermost left line x = 43, y = 7
  const struct {
    int a, side;
    double radius;
  } cases[] = {{2, 1, 10.0}, {1, 1, 14.0}, {1, -1, 20.0}, {2, -1, 24.0}};
  for (const auto& c : cases) {
    ZcGeLineSeg2d straight;
    const ZcGeCircArc2d arc = CornerArc(s, c.a, c.side, &straight);
    EXPECT_NEAR(arc.center().distanceTo(centre), 0.0, 1e-7) << c.a << " " << c.side;
    EXPECT_NEAR(arc.radius(), c.radius, 1e-7);
    // Tangent to both legs: the centre lies at the radius from each line.
    const double w = (c.a == 1 ? 3.0 : 7.0) * c.side;
    EXPECT_NEAR(LineDistance(ZcGePoint2d(0, w), ZcGePoint2d(1, w), arc.center()), c.radius, 1e-7);
    EXPECT_NEAR(LineDistance(ZcGePoint2d(50 - w, 0), ZcGePoint2d(50 - w, 1), arc.center()), c.radius, 1e-7);
    EXPECT_NEAR(straight.endPoint().distanceTo(arc.startPoint()), 0.0, 1e-7);
  }
  // The axis is rounded about the same centre.
  ZcDbPolyline* axis = nullptr;
  ASSERT_EQ(s.CreateAxesPoly(axis), 1);
  std::unique_ptr<ZcDbPolyline> hold(axis);
  ZcGeCircArc2d axisArc;
  ASSERT_EQ(axis->getArcSegAt(1, axisArc), Zcad::eOk);
  EXPECT_NEAR(axisArc.center().distanceTo(centre), 0.0, 1e-7);
  EXPECT_NEAR(axisArc.radius(), 17.0, 1e-7);
}

// The axis polyline is rounded with the vertex radius plus the outermost
// left width, whichever way the street turns: a right turn of a street
// 4 wide on the left and 9 on the right gets the radius 5 + 4.
TEST(StreetOffsets, AxisPolylineRoundingAddsTheOutermostLeftWidth) {
  KxDbStreet s;
  for (const ZcGePoint2d& p : {ZcGePoint2d(0, 0), ZcGePoint2d(50, 0), ZcGePoint2d(50, -60)}) {
    auto* v = new KxRsStreetVertex();
    v->setVertex(ZcGePoint3d(p.x, p.y, 0));
    v->setRadius(5.0);
    v->setJoinType(p.x == 50 && p.y == 0 ? KxRsStreetVertex::kJoinRound : KxRsStreetVertex::kJoinSharp);
    v->appendWidth(0.0, 0.0);
    v->appendWidth(4.0, 9.0);
    ASSERT_EQ(s.appendVertex(v), 1);
  }
  ZcDbPolyline* axis = nullptr;
  ASSERT_EQ(s.CreateAxesPoly(axis), 1);
  std::unique_ptr<ZcDbPolyline> hold(axis);
  ZcGeCircArc2d arc;
  ASSERT_EQ(axis->getArcSegAt(1, arc), Zcad::eOk);
  EXPECT_NEAR(arc.radius(), 9.0, 1e-9);
  EXPECT_NEAR(arc.center().distanceTo(ZcGePoint2d(41, -9)), 0.0, 1e-9);
}

TEST(StreetOffsets, SharpOuterCornerAndNegativeIndexGiveTheCornerPoints) {
  KxDbStreet s;
  s.appendVertex(GeoVertex(0, 0, {3.0}));
  s.appendVertex(GeoVertex(50, 0, {3.0}, 5.0, 0));
  ASSERT_EQ(s.appendVertex(GeoVertex(50, 60, {3.0})), 1);
  // The outer (right) side of a left turn is sharp without join type 1.
  ZcGePoint3d running;
  s.calcStreet(0, running, 1, -1, nullptr);
  ZcGeCircArc2d arc;
  ASSERT_EQ(s.calcStreet(1, running, 1, -1, nullptr, nullptr, &arc), 1);
  EXPECT_NEAR(running.distanceTo(ZcGePoint3d(53, -3, 0)), 0.0, 1e-9);
  // The inner side is rounded; a negative index answers the rounding's start.
  ZcGePoint3d pos, neg;
  s.calcStreet(0, pos, 1, 1, nullptr);
  s.calcStreet(0, neg, 1, 1, nullptr);
  ASSERT_EQ(s.calcStreet(1, pos, 1, 1, nullptr), 1);
  ASSERT_EQ(s.calcStreet(1, neg, -1, 1, nullptr), 1);
  EXPECT_NEAR(pos.distanceTo(ZcGePoint3d(47, 8, 0)), 0.0, 1e-9);
  EXPECT_NEAR(neg.distanceTo(ZcGePoint3d(42, 3, 0)), 0.0, 1e-9);
}

TEST(StreetOffsets, UTurnIsRefusedAndTheRecordStaysUnchanged) {
  KxDbStreet s;
  s.appendVertex(GeoVertex(0, 0, {3.0}));
  s.appendVertex(GeoVertex(40, 0, {3.0}));
  GeoNames(s, 2);
  const auto before = cvtest::Filed(s);
  std::unique_ptr<KxRsStreetVertex> back(GeoVertex(10, 0, {3.0}));
  EXPECT_EQ(s.appendVertex(back.get()), 0);
  EXPECT_EQ(s.vertexCount(), 2);
  EXPECT_EQ(cvtest::Filed(s), before);
  EXPECT_EQ(back->ownerDbObject(), &s);  // still the caller's record
}

TEST(StreetOffsets, WidthChangeAtAStraightVertexHasNoRounding) {
  KxDbStreet s;
  s.appendVertex(GeoVertex(0, 0, {3.0}));
  s.appendVertex(GeoVertex(20, 0, {5.0}));
  ASSERT_EQ(s.appendVertex(GeoVertex(40, 0, {5.0})), 1);
  ZcGePoint3d running;
  s.calcStreet(0, running, 1, 1, nullptr);
  ZcGeCircArc2d arc;
  ASSERT_EQ(s.calcStreet(1, running, 1, 1, nullptr, nullptr, &arc), 1);
  EXPECT_LE(arc.radius(), 1e-10);
  EXPECT_NEAR(running.distanceTo(ZcGePoint3d(20, 5, 0)), 0.0, 1e-9);
}

TEST(StreetDrawing, PolylineArcsKeepTheirMiddleAndHugeBulgesAreSkipped) {
  KxDbStreet s;
  const struct {
    double bulge;
    int drawn;
    ZcGePoint2d middle;
  } cases[] = {{1.0, 1, ZcGePoint2d(0, 1)},
               {-1.0, 1, ZcGePoint2d(0, -1)},
               {9999.9, 1, ZcGePoint2d()},
               {10000.0, 0, ZcGePoint2d()},
               {-20000.0, 0, ZcGePoint2d()}};
  for (const auto& c : cases) {
    ZcDbPolyline p;
    p.addVertexAt(0, ZcGePoint2d(1, 0), c.bulge);
    p.addVertexAt(1, ZcGePoint2d(-1, 0), 0.0);
    KxGiWorldDraw capture;
    KxDbStreetDrawAccess::drawPline(s, &p, &capture);
    ZcDbVoidPtrArray ents;
    capture.entityArray(ents);
    ASSERT_EQ(ents.length(), c.drawn) << c.bulge;
    if (c.drawn == 0) continue;
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[0]));
    auto* arc = ZcDbArc::cast(e.get());
    ASSERT_NE(arc, nullptr);
    if (std::fabs(c.bulge) <= 1.0) {
      ZcGePoint3d mid;
      double a0 = arc->startAngle(), a1 = arc->endAngle();
      if (a1 < a0) a1 += 2 * M_PI;
      const double am = 0.5 * (a0 + a1);
      mid = arc->center() + ZcGeVector3d(std::cos(am), std::sin(am), 0) * arc->radius();
      EXPECT_NEAR(mid.x, c.middle.x, 1e-9);
      EXPECT_NEAR(mid.y, c.middle.y, 1e-9);
    } else {
      EXPECT_GT(arc->radius(), 1.0);
    }
  }
}

TEST(StreetDrawing, JoinKeepsTheRingAreaInAllFourCases) {
  // A half disc of radius 2 over the chord (0,0)-(4,0), bowing up.
  const double area = 2.0 * M_PI;
  auto make = [](ZcGePoint2d a, double bulge, ZcGePoint2d b) {
    auto p = std::make_unique<ZcDbPolyline>();
    p->addVertexAt(0, a, bulge);
    p->addVertexAt(1, b, 0.0);
    return p;
  };
  const ZcGePoint2d o(0, 0), e(4, 0);
  struct Case {
    ZcGePoint2d pa, pb;     // the straight chord
    ZcGePoint2d oa, ob;     // the arc
    double bulge;
  };
  // The arc from (4,0) to (0,0) with bulge 1 (counter-clockwise) bows above
  // the chord.
  const Case cases[] = {
      {o, e, o, e, -1.0},  // end of poly on end of other
      {o, e, e, o, 1.0},   // end of poly on start of other
      {e, o, e, o, 1.0},   // start of poly on end of other
      {e, o, o, e, -1.0},  // start of poly on start of other
  };
  for (const Case& c : cases) {
    auto poly = make(c.pa, 0.0, c.pb);
    auto other = make(c.oa, c.bulge, c.ob);
    KxDbStreetJoinAccess::join(poly.get(), other.get());
    poly->setClosed(true);
    double got = 0.0;
    ASSERT_EQ(poly->getArea(got), Zcad::eOk);
    EXPECT_NEAR(std::fabs(got), area, 1e-9);
    // The arc still bows above the chord.
    double highest = 0.0;
    for (unsigned int i = 0; i + 1 < poly->numVerts(); ++i) {
      ZcGePoint3d mid;
      ASSERT_EQ(poly->getPointAtParam(i + 0.5, mid), Zcad::eOk);
      highest = std::max(highest, mid.y);
    }
    EXPECT_NEAR(highest, 2.0, 1e-9);
  }
}

TEST(StreetDrawing, AreaMatchesTheShoelaceOfTheSampledOutline) {
  // A sharp corner (straight offset lines) and a rounded one (arcs sampled
  // finely along the lines).
  const struct {
    double radius;
    int join;
    double step, tolerance;
  } cases[] = {{0.0, 0, 0.0, 1e-9}, {10.0, 1, 0.01, 1e-3}};
  for (const auto& c : cases) {
    KxDbStreet s;
    s.appendVertex(GeoVertex(0, 0, {3.0}));
    s.appendVertex(GeoVertex(50, 0, {3.0}, c.radius, c.join));
    ASSERT_EQ(s.appendVertex(GeoVertex(50, 40, {3.0})), 1);
    GeoNames(s, 2);
    std::vector<ZcGePoint2d> ring;
    for (const int side : {1, -1}) {
      ZcDbPolyline* raw = nullptr;
      ASSERT_EQ(s.CreateOffsetPoly(raw, 1, side), 1);
      std::unique_ptr<ZcDbPolyline> line(raw);
      std::vector<ZcGePoint2d> points = PolyPoints(*line);
      if (c.step > 0.0) {
        points.clear();
        double end = 0.0, length = 0.0;
        line->getEndParam(end);
        line->getDistAtParam(end, length);
        for (double d = 0.0; d < length; d += c.step) {
          ZcGePoint3d p;
          line->getPointAtDist(d, p);
          points.emplace_back(p.x, p.y);
        }
        points.push_back(PolyPoints(*line).back());
      }
      // The right line runs back to close the ring.
      if (side == -1) ring.insert(ring.end(), points.rbegin(), points.rend());
      else ring = points;
    }
    EXPECT_NEAR(s.area(1), Shoelace(ring), c.tolerance) << c.radius;
  }
  // The sharp corner worked by hand: 6 wide, 47 + 37 inside, 53 + 43 outside.
  KxDbStreet sharp;
  sharp.appendVertex(GeoVertex(0, 0, {3.0}));
  sharp.appendVertex(GeoVertex(50, 0, {3.0}));
  sharp.appendVertex(GeoVertex(50, 40, {3.0}));
  GeoNames(sharp, 2);
  EXPECT_NEAR(sharp.area(1), 6.0 * (50.0 + 40.0), 1e-9);
}

TEST(StreetQueries, DistanceToMatchesSampledAxis) {
  KxDbStreet s;
  s.appendVertex(GeoVertex(0, 0, {3.0, 4.0}));
  s.appendVertex(GeoVertex(50, 0, {3.0, 4.0}, 10.0, 1));
  ASSERT_EQ(s.appendVertex(GeoVertex(50, 60, {3.0, 4.0})), 1);
  // The drawn axis: legs y = 0 and x = 50 joined by an arc of radius 17
  // about (33, 17).
  std::vector<ZcGePoint2d> samples;
  for (int i = 0; i <= 3300; ++i) samples.emplace_back(i * 0.01, 0.0);
  for (int i = 0; i <= 9000; ++i) {
    const double t = -M_PI / 2 + (M_PI / 2) * i / 9000.0;
    samples.emplace_back(33 + 17 * std::cos(t), 17 + 17 * std::sin(t));
  }
  for (int i = 0; i <= 4300; ++i) samples.emplace_back(50.0, 17 + i * 0.01);
  const ZcGePoint2d probes[] = {{10, 5}, {45, -3}, {40, 10}, {60, 30}, {30, 30}, {-5, 2}, {50, 70}};
  for (const ZcGePoint2d& p : probes) {
    double brute = 1e300;
    for (const auto& q : samples) brute = std::min(brute, p.distanceTo(q));
    EXPECT_NEAR(s.distanceTo(p), brute, 2e-3) << p.x << "," << p.y;
  }
  EXPECT_EQ(KxDbStreet().distanceTo(ZcGePoint2d(0, 0)), -1.0);
}

// The distance to an offset line, and its two failures: a street of fewer
// than two vertices has no line (-1); a piece that cannot be computed (here
// the end joins a street that is not there) gives the far value 1e20.
TEST(StreetQueries, DistanceToOffsetAndItsTwoFailureValues) {
  KxDbStreet straight;
  straight.appendVertex(GeoVertex(0, 0, {4.0}));
  ASSERT_EQ(straight.appendVertex(GeoVertex(60, 0, {4.0})), 1);
  // The left line of the first strip is y = 4, the right one y = -4.
  EXPECT_NEAR(straight.distanceToOffset(ZcGePoint2d(30, 10), 1, 1), 6.0, 1e-9);
  EXPECT_NEAR(straight.distanceToOffset(ZcGePoint2d(30, 10), -1, 1), 14.0, 1e-9);

  KxDbStreet none, single;
  single.appendVertex(GeoVertex(0, 0, {4.0}));
  for (const KxDbStreet* street : {&none, &single})
    EXPECT_EQ(street->distanceToOffset(ZcGePoint2d(30, 10), 1, 1), -1.0);

  KxDbStreet lost;
  lost.appendVertex(GeoVertex(0, 0, {4.0}));
  ASSERT_EQ(lost.appendVertex(GeoVertex(60, 0, {4.0})), 1);
  lost.setEndJoin(KxDbStreet::kJoinStreet);
  int piece = 0;
  EXPECT_EQ(lost.distanceToOffset(ZcGePoint2d(30, 10), 1, 1, piece), 1e20);
  EXPECT_EQ(piece, 0);
}

TEST(StreetQueries, ClosestOffsetMatchesTheAnalyticCrossing) {
  KxDbStreet main;
  main.appendVertex(GeoVertex(0, 0, {4.0}));
  main.appendVertex(GeoVertex(60, 0, {4.0}));
  ASSERT_EQ(main.appendVertex(GeoVertex(120, 30, {4.0})), 1);
  // A line down to the second segment's axis at (90, 15).
  const ZcGePoint2d onAxis(90, 15);
  const ZcGeLineSeg2d line(ZcGePoint2d(95, 60), ZcGePoint2d(95, 15));
  int piece = -1;
  ZcGeLineSeg2d segment;
  ASSERT_EQ(main.closestOffsetTo(onAxis, line, 1, piece, segment, 1, 3), 1);
  EXPECT_EQ(piece, 2);
  // The left offset line of the second segment: through (120,30) + 4 n.
  const ZcGeVector2d d(60, 30);
  const ZcGeVector2d n = ZcGeVector2d(-d.y, d.x) / d.length();
  const ZcGePoint2d base = ZcGePoint2d(120, 30) + n * 4.0;
  const double t = (95 - base.x) / d.x;
  const ZcGePoint2d expected = base + d * t;
  ZcGePoint2d x;
  ASSERT_TRUE(segment.intersectWith(ZcGeLine2d(line.startPoint(), line.endPoint() - line.startPoint()), x));
  EXPECT_NEAR(x.distanceTo(expected), 0.0, 1e-7);
  // A point off the axis answers 0.
  int p2 = -1;
  EXPECT_EQ(main.closestOffsetTo(ZcGePoint2d(90, 20), line, 1, p2, segment, 1, 3), 0);
}

// The straight part of the offset piece beside a point that lies exactly on
// the axis; an index above the street's lines means its last line.
TEST(StreetQueries, OffsetLineBesideAPointExactlyOnTheAxis) {
  KxDbStreet s;
  s.appendVertex(GeoVertex(0, 0, {3.0, 4.0}));
  s.appendVertex(GeoVertex(40, 0, {3.0, 4.0}));
  ASSERT_EQ(s.appendVertex(GeoVertex(40, 50, {3.0, 4.0})), 1);
  const struct {
    ZcGePoint2d point;
    int offset, side, answer;
    ZcGePoint2d from, to;
  } cases[] = {
      {{10, 0}, 1, 1, 1, {0, 3}, {33, 3}},          // first leg, left: rounded by 7 - 3 inside the turn
      {{10, 0}, 1, -1, 1, {0, -3}, {43, -3}},       // right: the outer side, sharp
      {{40, 20}, 1, 1, 1, {37, 7}, {37, 50}},       // second leg, after the rounding
      {{10, 0}, 9, -1, 1, {0, -7}, {47, -7}},       // 9 is the last line (4 + 3)
      {{10, 1e-9}, 1, 1, 0, {0, 0}, {0, 0}},        // off the axis
  };
  for (const auto& c : cases) {
    ZcGeLineSeg2d seg(ZcGePoint2d(-1, -1), ZcGePoint2d(-2, -2));
    EXPECT_EQ(s.getOffsetLineTo(c.point, c.offset, seg, c.side), c.answer) << c.point.x << "," << c.point.y;
    if (c.answer != 1) continue;
    EXPECT_NEAR(seg.startPoint().distanceTo(c.from), 0.0, 1e-9) << c.point.x << " " << c.offset << " " << c.side;
    EXPECT_NEAR(seg.endPoint().distanceTo(c.to), 0.0, 1e-9) << c.point.x << " " << c.offset << " " << c.side;
  }
}

namespace {

KxGpData* GripOf(const ZcDbGripDataPtrArray& grips, int kind, int vertex, int offset = 0) {
  for (int i = 0; i < grips.length(); ++i) {
    auto* r = static_cast<KxGpData*>(grips[i]->appData());
    if (r->kind == kind && r->vertexIndex == vertex && r->offsetIndex == offset) return r;
  }
  return nullptr;
}

void FreeGrips(ZcDbGripDataPtrArray& grips) {
  for (int i = 0; i < grips.length(); ++i) delete grips[i];
  grips.setLogicalLength(0);
}

}  // namespace

TEST(StreetGrips, MiddleGripDragAddsToTheRadiusByTheCornerAngle) {
  for (const double t : {2.0, 5.0}) {
    KxDbStreet s;
    s.appendVertex(GeoVertex(0, 0, {3.0}));
    s.appendVertex(GeoVertex(50, 0, {3.0}, 10.0, 1));
    ASSERT_EQ(s.appendVertex(GeoVertex(50, 60, {3.0})), 1);
    ZcDbGripDataPtrArray grips;
    ASSERT_EQ(s.getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
    KxGpData* middle = GripOf(grips, 0, 1);
    ASSERT_NE(middle, nullptr);
    // The grip lies on the drawn axis rounding of radius 13 about (37, 13).
    EXPECT_NEAR(middle->point.distanceTo(ZcGePoint3d(37, 13, 0)), 13.0, 1e-7);
    ZcDbVoidPtrArray records;
    records.append(middle);
    const ZcGeVector3d away = ZcGeVector3d(-1, 1, 0).normal() * t;
    ASSERT_EQ(s.moveGripPointsAt(records, away, 0), Zcad::eOk);
    const double theta = M_PI / 2;
    EXPECT_NEAR(s.vertexAt(1)->getRadius(), 10.0 + t / (1.0 / std::sin(theta / 2) - 1.0), 1e-7);
    s.gripStatus(ZcDb::kGripsToBeDeleted);
    EXPECT_EQ(KxDbStreetGripAccess::recordCount(s), 0);
    FreeGrips(grips);
  }
}

TEST(StreetGrips, AStreetWithoutVerticesOffersNoGrips) {
  // A new street has no vertex 0 to start the running point at.
  KxDbStreet s;
  ZcDbGripDataPtrArray grips;
  EXPECT_EQ(s.getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  EXPECT_EQ(grips.length(), 0);
}

// A segment grip dragged square to its segment moves both ends by the drag;
// on a segment of no length nothing is projected away, and the vertices stay
// real numbers.
TEST(StreetGrips, ASegmentDragIsTheMoveSquareToTheSegment) {
  for (const double length : {50.0, 0.0}) {
    KxDbStreet s;
    s.appendVertex(GeoVertex(0, 0, {3.0, 2.0}));
    s.appendVertex(GeoVertex(length, 0, {3.0, 2.0}));
    GeoNames(s, 2);
    KxGpData record;
    record.kind = 4;
    record.vertexIndex = 1;
    ZcDbVoidPtrArray records;
    records.append(&record);
    EXPECT_EQ(s.moveGripPointsAt(records, ZcGeVector3d(4, 2, 0), 0), Zcad::eOk);
    for (int i = 0; i < 2; ++i) {
      const ZcGePoint3d p = s.vertexAt(i)->getVertex();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << length << " " << i;
    }
    if (length > 0.0) {
      EXPECT_NEAR(s.vertexAt(0)->getVertex().distanceTo(ZcGePoint3d(0, 2, 0)), 0.0, 1e-9);
      EXPECT_NEAR(s.vertexAt(1)->getVertex().distanceTo(ZcGePoint3d(length, 2, 0)), 0.0, 1e-9);
    }
  }
}

TEST(StreetGrips, GripKindsAndAFailedDragTakesBackItsPoints) {
  KxDbStreet s;
  s.appendVertex(GeoVertex(0, 0, {3.0, 2.0}));
  s.appendVertex(GeoVertex(50, 0, {3.0, 2.0}));
  ASSERT_EQ(s.appendVertex(GeoVertex(100, 0, {3.0, 2.0})), 1);
  GeoNames(s, 3);
  ZcDbGripDataPtrArray grips;
  s.getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
  // Three vertex grips, two segment grips, four width grips per vertex.
  EXPECT_EQ(grips.length(), 3 + 2 + 3 * 4);
  KxGpData* width = GripOf(grips, 5, 1, 2);
  KxGpData* last = GripOf(grips, 3, 2);
  ASSERT_NE(width, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_NEAR(width->point.distanceTo(ZcGePoint3d(50, 5, 0)), 0.0, 1e-9);
  // Inwards past the previous line: the band gets width 0.
  ZcDbVoidPtrArray one;
  one.append(width);
  s.moveGripPointsAt(one, ZcGeVector3d(0, -4, 0), 0);
  EXPECT_EQ(s.vertexAt(1)->getWidthRelative(2, 1), 0.0);
  // A width change and a vertex dragged back over the axis: the vertex goes
  // back, the width stays (Q = (-30, 5) lies 5 from the first segment's
  // line, band 2 = 5 - 3).
  ZcDbVoidPtrArray both;
  both.append(width);
  both.append(last);
  s.moveGripPointsAt(both, ZcGeVector3d(-80, 0, 0), 0);
  EXPECT_EQ(s.vertexAt(2)->getVertex(), ZcGePoint3d(100, 0, 0));
  EXPECT_EQ(s.vertexAt(1)->getWidthRelative(2, 1), 2.0);
  s.gripStatus(ZcDb::kGripsToBeDeleted);
  FreeGrips(grips);
}

TEST(StreetCurve, ParametersFollowTheAxisPolylineAndExtentsHoldTheAxisAlone) {
  const struct {
    int join;
    double endParam;
  } cases[] = {{0, 2.0}, {1, 3.0}};
  for (const auto& c : cases) {
    KxDbStreet s;
    s.appendVertex(GeoVertex(0, 0, {3.0, 2.0}));
    s.appendVertex(GeoVertex(50, 0, {3.0, 2.0}, 10.0, c.join));
    ASSERT_EQ(s.appendVertex(GeoVertex(50, 60, {3.0, 2.0})), 1);
    double p0 = -1, p1 = -1;
    ASSERT_EQ(s.getStartParam(p0), Zcad::eOk);
    ASSERT_EQ(s.getEndParam(p1), Zcad::eOk);
    EXPECT_EQ(p0, 0.0);
    EXPECT_EQ(p1, c.endParam);
    ZcDbExtents ext;
    ASSERT_EQ(s.getGeomExtents(ext), Zcad::eOk);
    // The axis alone: the offset lines outside it are not in the extents.
    EXPECT_NEAR(ext.minPoint().x, 0.0, 1e-9);
    EXPECT_NEAR(ext.minPoint().y, 0.0, 1e-9);
    EXPECT_NEAR(ext.maxPoint().x, 50.0, 1e-9);
    EXPECT_NEAR(ext.maxPoint().y, 60.0, 1e-9);
    EXPECT_NEAR(s.stationAtPoint(ZcGePoint2d(-10, 3)), 0.0, 1e-12);
  }
  double param = 0.0;
  EXPECT_NE(KxDbStreet().getEndParam(param), Zcad::eOk);
}

// Fillets from a meeting line into a corner arc: the corner arc is the
// quarter of the circle of radius 5 about the origin in the first quadrant,
// the line is x = 8, the fillet radius 2. The circles of radius 2 touching
// both have their centres at (6, +-sqrt(13)); only the upper one touches the
// quarter (at 5/7 of its centre), and its short arc from the line at
// (8, sqrt(13)) sweeps acos(-6/7), the angle at (6, sqrt(13)) between (2, 0)
// and (-12/7, -2 sqrt(13)/7).
TEST(StreetFillet, MeetingLineIntoCornerArc) {
  const double h = std::sqrt(13.0);
  const ZcGeCircArc2d corner(ZcGePoint2d(0, 0), 5.0, 0.0, M_PI / 2.0);
  const ZcGePoint2d onLine(8, h), onArc(6.0 * 5.0 / 7.0, h * 5.0 / 7.0);
  const double shortSweep = std::acos(-6.0 / 7.0);
  const struct {
    ZcGePoint2d from, to;  // the line's direction
    ZcGeVector2d reference;
    int answer;
    bool filled;
  } cases[] = {
      // Leaving the line against its direction, centre on the far side of
      // the reference: the preferred fillet.
      {{8, -20}, {8, 20}, {-1, 0}, 1, true},
      // The same fillet with its centre on the reference's side: kept as the
      // result, but not preferred.
      {{8, -20}, {8, 20}, {1, 0}, 0, true},
      // Leaving the line along its direction: replaced by the complementary
      // arc, which sweeps more than pi, and dropped.
      {{8, 20}, {8, -20}, {-1, 0}, 0, false},
  };
  for (const auto& c : cases) {
    ZcGeCircArc2d result(ZcGePoint2d(100, 100), 1.0);
    EXPECT_EQ(KxDbStreet::filletTC(ZcGeLineSeg2d(c.from, c.to), corner, c.reference, 2.0, result), c.answer)
        << c.from.y;
    if (!c.filled) {
      EXPECT_TRUE(result.center().isEqualTo(ZcGePoint2d(100, 100))) << c.from.y;
      continue;
    }
    // It runs from the line to the corner arc, touching both.
    EXPECT_NEAR(result.startPoint().distanceTo(onLine), 0.0, 1e-6);
    EXPECT_NEAR(result.endPoint().distanceTo(onArc), 0.0, 1e-6);
    EXPECT_NEAR(result.center().distanceTo(ZcGePoint2d(6, h)), 0.0, 1e-6);
    EXPECT_NEAR(result.radius(), 2.0, 1e-9);
    EXPECT_NEAR(result.endAng() - result.startAng(), shortSweep, 1e-6);
    EXPECT_LT(result.endAng() - result.startAng(), M_PI);
    // Its start tangent runs against the line's direction.
    EXPECT_GE(KxDbStreet::getStartDirectionOfArc(result).angleTo(c.to - c.from), M_PI / 2.0);
  }
  // A line too far from the arc for any fillet of radius 2.
  ZcGeCircArc2d untouched(ZcGePoint2d(100, 100), 1.0);
  EXPECT_EQ(KxDbStreet::filletTC(ZcGeLineSeg2d(ZcGePoint2d(40, -20), ZcGePoint2d(40, 20)), corner,
                                 ZcGeVector2d(-1, 0), 2.0, untouched),
            0);
  EXPECT_TRUE(untouched.center().isEqualTo(ZcGePoint2d(100, 100)));
}

// A piece from x = 0 to x = 10 with openings given by their x (-1: the
// opening starts before the piece, or runs on past it); a straight segment
// and a polyline of the same course leave out the same stretches.
TEST(StreetDrawing, OpeningsAreLeftOutOfAPiece) {
  const struct {
    std::vector<KxStreetOpening> openings;
    std::vector<std::pair<double, double>> runs;
    int straight, arc, answer;
  } cases[] = {
      {{}, {{0, 10}}, 1, 1, 0},
      {{GeoOpening(2, 4)}, {{0, 2}, {4, 10}}, 1, 1, 0},
      {{GeoOpening(-1, 3)}, {{3, 10}}, 0, 1, 0},
      {{GeoOpening(6, -1)}, {{0, 6}}, 1, 0, 1},
      {{GeoOpening(1, 8), GeoOpening(2, 3)}, {{0, 1}, {8, 10}}, 1, 1, 0},  // one inside the other
      {{GeoOpening(-1, -1)}, {}, 0, 0, 1},
  };
  GeoOpenings s;
  for (const auto& c : cases) {
    int straight = 1, arc = 1;
    KxGiWorldDraw line;
    EXPECT_EQ(s.localDrawLineIntersected(c.openings, straight, arc, ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0),
                                         &line, 25),
              c.answer)
        << c.runs.size();
    EXPECT_EQ(straight, c.straight) << c.runs.size();
    EXPECT_EQ(arc, c.arc) << c.runs.size();
    const auto lineRuns = GeoDrawnRuns(line);
    ASSERT_EQ(lineRuns.size(), c.runs.size());
    for (std::size_t i = 0; i < lineRuns.size(); ++i) {
      EXPECT_NEAR(lineRuns[i].first, c.runs[i].first, 1e-9);
      EXPECT_NEAR(lineRuns[i].second, c.runs[i].second, 1e-9);
    }
    ZcDbPolyline course;
    course.addVertexAt(0, ZcGePoint2d(0, 0));
    course.addVertexAt(1, ZcGePoint2d(4, 0));
    course.addVertexAt(2, ZcGePoint2d(10, 0));
    KxGiWorldDraw poly;
    EXPECT_EQ(s.localDrawPLineIntersected(c.openings, &course, &poly, 25), 1);
    // Pieces of the polyline may end at its vertex (x = 4): join touching runs.
    std::vector<std::pair<double, double>> joined;
    for (const auto& r : GeoDrawnRuns(poly)) {
      if (!joined.empty() && std::fabs(joined.back().second - r.first) < 1e-9)
        joined.back().second = r.second;
      else
        joined.push_back(r);
    }
    ASSERT_EQ(joined.size(), c.runs.size());
    for (std::size_t i = 0; i < joined.size(); ++i) {
      EXPECT_NEAR(joined[i].first, c.runs[i].first, 1e-9);
      EXPECT_NEAR(joined[i].second, c.runs[i].second, 1e-9);
    }
  }
}

namespace {

KxDbStreet* GripUndoStreet() {
  auto* s = new KxDbStreet();
  for (double x : {0.0, 50.0, 100.0}) EXPECT_EQ(s->appendVertex(cvtest::StreetVertex(x, 0, {0.0, 3, 2})), 1);
  GeoNames(*s, 3);
  return s;
}

bool AllOffsetLinesBuild(const KxDbStreet& s) {
  for (int j = 1; j < s.getWidthNum(); ++j)
    for (int side : {1, -1}) {
      ZcGePoint3d run;
      for (int k = 0; k < s.vertexCount(); ++k)
        if (s.calcStreet(k, run, j, side, nullptr) != 1) return false;
    }
  return true;
}

}  // namespace

// A refused drag: the points go back, latest record first, and widths stay.
TEST(StreetGripUndo, FailedDragTakesBackPointsButNotWidths) {
  std::unique_ptr<KxDbStreet> s(GripUndoStreet());
  KxGpData width;
  width.kind = 5;
  width.vertexIndex = 1;
  width.offsetIndex = 2;
  width.point = ZcGePoint3d(50, 9, 0);
  KxGpData last;
  last.kind = 3;
  last.vertexIndex = 2;
  last.point = ZcGePoint3d(100, 0, 0);
  ZcDbVoidPtrArray records;
  records.append(&width);
  records.append(&last);
  ASSERT_EQ(s->moveGripPointsAt(records, ZcGeVector3d(-80, 0, 0), 0), Zcad::eOk);
  EXPECT_EQ(s->vertexAt(2)->getVertex(), ZcGePoint3d(100, 0, 0));
  // Q = (-30, 9) lies 9 from the first segment's line: band 2 = 9 - 3.
  EXPECT_NEAR(s->vertexAt(1)->getWidthRelative(2, 1), 6.0, 1e-9);
}

// A vertex grip and a segment grip on the same vertex, dragged over the
// next vertex: taken back in the order of the records, vertex 1 would get
// the point the vertex grip had left, (130, 0), a street that turns back on
// itself; taken back latest first it is where it was.
TEST(StreetGripUndo, TwoRecordsOnOneVertexAreTakenBackLatestFirst) {
  std::unique_ptr<KxDbStreet> s(GripUndoStreet());
  KxGpData vertexGrip;
  vertexGrip.kind = 3;
  vertexGrip.vertexIndex = 1;
  vertexGrip.point = ZcGePoint3d(50, 0, 0);
  KxGpData segmentGrip;
  segmentGrip.kind = 4;
  segmentGrip.vertexIndex = 1;
  segmentGrip.point = ZcGePoint3d(25, 0, 0);
  ZcDbVoidPtrArray records;
  records.append(&vertexGrip);
  records.append(&segmentGrip);
  ASSERT_EQ(s->moveGripPointsAt(records, ZcGeVector3d(80, 0, 0), 0), Zcad::eOk);
  EXPECT_EQ(s->vertexAt(0)->getVertex(), ZcGePoint3d(0, 0, 0));
  EXPECT_EQ(s->vertexAt(1)->getVertex(), ZcGePoint3d(50, 0, 0));
  EXPECT_TRUE(AllOffsetLinesBuild(*s));

  std::unique_ptr<KxDbStreet> inRecordOrder(GripUndoStreet());
  inRecordOrder->vertexAt(1)->setVertex(ZcGePoint3d(130, 0, 0));
  EXPECT_FALSE(AllOffsetLinesBuild(*inRecordOrder));
}

// Records that name a vertex without the neighbours their kind reads (a
// fillet at an end vertex, a segment at vertex 0, a vertex beyond the list)
// change nothing and read nothing outside the street.
TEST(StreetGripUndo, RecordsWithoutTheirNeighboursChangeNothing) {
  const struct {
    int kind, vertex;
  } cases[] = {{0, 0}, {1, 0}, {2, 2}, {4, 0}, {3, 3}, {5, 7}};
  for (const auto& c : cases) {
    std::unique_ptr<KxDbStreet> s(GripUndoStreet());
    const auto before = cvtest::Filed(*s);
    KxGpData record;
    record.kind = c.kind;
    record.vertexIndex = c.vertex;
    record.offsetIndex = 1;
    record.point = ZcGePoint3d(50, 0, 0);
    ZcDbVoidPtrArray records;
    records.append(&record);
    ASSERT_EQ(s->moveGripPointsAt(records, ZcGeVector3d(3, 4, 0), 0), Zcad::eOk);
    EXPECT_EQ(cvtest::Filed(*s), before) << c.kind << " at " << c.vertex;
  }
}
