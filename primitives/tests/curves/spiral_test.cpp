// The plan clothoid: geometry against independent oracles (series of the
// Fresnel integrals, chord sums, circumcircles of close points), the curve
// protocol, drawing and its cache, snaps, intersections, splitting,
// reversal, listing and filing.
#include <numerics/KxMtNoValue.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbLine.h>
#include <primitives/KxDbCurve.h>
#include <primitives/KxDbEntity.h>
#include <primitives/KxDbSpiral.h>

#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <dbent/Ray.h>
#include <dbent/Xline.h>
#include <ed/CommandLine.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <gi/RecordingDraw.h>
#include <mfc/Guid.h>
#include <rx/ZcRxClass.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace {

class SpiralTest : public prtest::ClassesTest<KxDbEntity, KxDbCurve, KxDbSpiral, KxDb3dPolyline, KxDbLine, KxDbArc> {};

// A transition from a straight (infinite radius) to radius 200 over 80:
// A^2 = 16000, turning angle L / 2R = 0.2.
constexpr double kL = 80.0;
constexpr double kR = 200.0;

KxDbSpiral Transition(const ZcGePoint2d& base = ZcGePoint2d(0, 0), const ZcGeVector2d& dir = ZcGeVector2d(1, 0)) {
  return KxDbSpiral(base, dir, 1e20, kR, kL, 0.0, 10);
}

ZcGePoint3d PointAt(const KxDbSpiral& s, double dist) {
  ZcGePoint3d p;
  EXPECT_EQ(s.getPointAtDist(dist, p), Zcad::eOk);
  return p;
}

// The cached approximation, reached as exploding gives it (a clone of it).
std::unique_ptr<ZcDbPolyline> Cache(const KxDbSpiral& s) {
  ZcDbVoidPtrArray parts;
  EXPECT_EQ(s.explode(parts), Zcad::eOk);
  EXPECT_EQ(parts.length(), 1);
  if (parts.length() != 1) return std::make_unique<ZcDbPolyline>();
  return std::unique_ptr<ZcDbPolyline>(ZcDbPolyline::cast(static_cast<ZcDbEntity*>(parts[0])));
}

// Curvature of the circle through three points.
double Curvature(const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& c) {
  const double ab = a.distanceTo(b), bc = b.distanceTo(c), ca = c.distanceTo(a);
  const double cross = (b - a).crossProduct(c - a).length();
  return 2.0 * cross / (ab * bc * ca);
}

ZcGeTol Tol(double t) {
  ZcGeTol tol;
  tol.setEqualPoint(t);
  tol.setEqualVector(t);
  return tol;
}

void DeleteAll(ZcDbVoidPtrArray& items) {
  for (void* p : items) delete static_cast<ZcDbEntity*>(p);
  items.setLogicalLength(0);
}

TEST_F(SpiralTest, GeometryAgreesWithTheFresnelSeriesAndTheCurvatureIsLinear) {
  const KxDbSpiral s = Transition();
  EXPECT_EQ(s.length(), kL);  // offset 0: the base length itself
  const double A2 = kR * kL;
  // End point from the series of the Fresnel integrals; a positive radius
  // turns clockwise (to the right).
  const double x = kL - std::pow(kL, 5) / (40 * A2 * A2) + std::pow(kL, 9) / (3456 * std::pow(A2, 4)) -
                   std::pow(kL, 13) / (599040 * std::pow(A2, 6));
  const double y = std::pow(kL, 3) / (6 * A2) - std::pow(kL, 7) / (336 * std::pow(A2, 3)) +
                   std::pow(kL, 11) / (42240 * std::pow(A2, 5));
  ZcGePoint3d end;
  ASSERT_EQ(s.getEndPoint(end), Zcad::eOk);
  EXPECT_NEAR(end.x, x, 1e-6);
  EXPECT_NEAR(end.y, -y, 1e-6);
  EXPECT_EQ(end.z, 0.0);
  ZcGePoint3d start;
  s.getStartPoint(start);
  EXPECT_TRUE(start.isEqualTo(ZcGePoint3d(0, 0, 0)));

  // The polygon of many points is as long as the curve.
  double chords = 0.0;
  for (int i = 1; i <= 400; ++i) chords += PointAt(s, kL * (i - 1) / 400).distanceTo(PointAt(s, kL * i / 400));
  EXPECT_NEAR(chords, kL, 1e-4);

  // Curvature grows linearly with the length: s / (R L).
  for (double d : {10.0, 40.0, 70.0}) {
    const double h = 0.5;
    const double k = Curvature(PointAt(s, d - h), PointAt(s, d), PointAt(s, d + h));
    EXPECT_NEAR(k, d / (kR * kL), 1e-6) << d;
  }
  // The azimuth turns clockwise from east by L / 2R.
  EXPECT_NEAR(s.startAzimuth(), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(s.endAzimuth(), std::numbers::pi / 2 + kL / (2 * kR), 1e-9);
}

TEST_F(SpiralTest, CurveProtocolRoundTripsAndUnitDerivative) {
  const KxDbSpiral s = Transition(ZcGePoint2d(100, 50), ZcGeVector2d(std::cos(0.5), std::sin(0.5)));
  double p0 = -1, p1 = -1;
  s.getStartParam(p0);
  s.getEndParam(p1);
  EXPECT_EQ(p0, 0.0);
  EXPECT_EQ(p1, 1.0);
  EXPECT_FALSE(s.isClosed());
  EXPECT_FALSE(s.isPeriodic());
  EXPECT_TRUE(s.isPlanar());
  for (double p : {0.0, 0.125, 0.5, 0.9, 1.0}) {
    ZcGePoint3d pt;
    ASSERT_EQ(s.getPointAtParam(p, pt), Zcad::eOk);
    double back = -1, dist = -1;
    ASSERT_EQ(s.getParamAtPoint(pt, back), Zcad::eOk);
    EXPECT_NEAR(back, p, 1e-9);
    ASSERT_EQ(s.getDistAtPoint(pt, dist), Zcad::eOk);
    EXPECT_NEAR(dist, p * kL, 1e-7);
    double d2 = 0, p2 = 0;
    s.getDistAtParam(p, d2);
    s.getParamAtDist(d2, p2);
    EXPECT_DOUBLE_EQ(p2, p);
    // The derivative is the unit tangent, the direction of the chord to a
    // very close point.
    ZcGeVector3d t, tAtPoint;
    ASSERT_EQ(s.getFirstDeriv(p, t), Zcad::eOk);
    ASSERT_EQ(s.getFirstDeriv(pt, tAtPoint), Zcad::eOk);
    EXPECT_NEAR(t.length(), 1.0, 1e-12);
    EXPECT_TRUE(t.isEqualTo(tAtPoint, Tol(1e-7)));
    const double h = p < 1.0 ? 1e-4 : -1e-4;
    ZcGeVector3d chord = PointAt(s, p * kL + h) - pt;
    chord /= h;
    EXPECT_NEAR(chord.x, t.x, 1e-5);
    EXPECT_NEAR(chord.y, t.y, 1e-5);
    // A point off the curve along the normal has this point as closest.
    const ZcGePoint3d off = pt + 3.0 * ZcGeVector3d(-t.y, t.x, 0.0) + ZcGeVector3d(0, 0, 9);
    ZcGePoint3d closest;
    ASSERT_EQ(s.getClosestPointTo(off, closest), Zcad::eOk);
    EXPECT_TRUE(closest.isEqualTo(pt, Tol(1e-6))) << p;
    EXPECT_EQ(closest.z, 0.0);
  }
  ZcGePlane plane;
  ZcDb::Planarity planarity = ZcDb::kNonPlanar;
  s.getPlane(plane, planarity);
  EXPECT_EQ(planarity, ZcDb::kPlanar);
  EXPECT_TRUE(plane.normal().isEqualTo(ZcGeVector3d::kZAxis));
}

TEST_F(SpiralTest, OffsetCurveIsParallelAndShorterOnTheInside) {
  const KxDbSpiral s = Transition();
  ZcDbVoidPtrArray curves;
  ASSERT_EQ(s.getOffsetCurves(2.0, curves), Zcad::eOk);
  ASSERT_EQ(curves.length(), 1);
  auto* off = KxDbSpiral::cast(static_cast<ZcDbEntity*>(curves[0]));
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->offset(), 2.0);
  EXPECT_EQ(s.offset(), 0.0);
  // Right of the direction of travel, the inside of a right turn: the
  // length shrinks by offset times the turning angle.
  EXPECT_NEAR(off->length(), kL - 2.0 * kL / (2 * kR), 1e-6);
  ZcGePoint3d a;
  off->getStartPoint(a);
  EXPECT_TRUE(a.isEqualTo(ZcGePoint3d(0, -2, 0), Tol(1e-9)));
  for (double p : {0.3, 1.0}) {
    ZcGePoint3d q, base;
    off->getPointAtParam(p, q);
    ASSERT_EQ(s.getClosestPointTo(q, base), Zcad::eOk);
    EXPECT_NEAR(q.distanceTo(base), 2.0, 1e-6) << p;
  }
  DeleteAll(curves);
  KxDbSpiral empty(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), 1e20, 5.0, 0.0, 0.0, 10);
  EXPECT_EQ(empty.getOffsetCurves(1.0, curves), Zcad::eNotApplicable);  // no valid clothoid
  EXPECT_EQ(curves.length(), 0);

  ZcDbCurve* projected = nullptr;
  ASSERT_EQ(s.getOrthoProjectedCurve(ZcGePlane(), projected), Zcad::eOk);
  ASSERT_NE(KxDbSpiral::cast(projected), nullptr);
  EXPECT_EQ(KxDbSpiral::cast(projected)->baseLength(), kL);
  delete projected;
}

TEST_F(SpiralTest, DrawingChainCacheArrowAndExplode) {
  KxDbSpiral s = Transition();
  s.setColorIndex(3);
  ZcDbVoidPtrArray parts;
  ASSERT_EQ(s.explode(parts), Zcad::eOk);  // before any drawing: the initial cache
  ASSERT_EQ(parts.length(), 1);
  auto* first = ZcDbPolyline::cast(static_cast<ZcDbEntity*>(parts[0]));
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->numVerts(), 2u);
  ZcGePoint2d v;
  first->getPointAt(1, v);
  EXPECT_EQ(v, ZcGePoint2d(0, 1));
  DeleteAll(parts);

  s.setArrowVisibility(0);
  kxp::RecordingDraw rec;
  EXPECT_FALSE(s.worldDraw(&rec));
  ASSERT_EQ(rec.count(kxp::GiCall::Polyline), 1);
  const kxp::RecordedCall* chain = rec.first(kxp::GiCall::Polyline);
  ASSERT_GE(chain->points.size(), 11u);
  EXPECT_EQ(chain->traits.color.colorIndex(), 3);
  for (const ZcGePoint3d& p : chain->points) {
    EXPECT_EQ(p.z, 0.0);
    ZcGePoint3d on;
    s.getClosestPointTo(p, on);
    EXPECT_LT(p.distanceTo(on), 1e-7);
  }
  // The cache holds the same chain with clockwise arcs: it follows the curve
  // more closely than the chords.
  const std::unique_ptr<ZcDbPolyline> cached = Cache(s);
  const ZcDbPolyline& cache = *cached;
  ASSERT_EQ(cache.numVerts(), chain->points.size());
  double bulge = 0;
  cache.getBulgeAt(5, bulge);
  EXPECT_LT(bulge, 0.0);
  double chordSum = 0;
  for (std::size_t i = 1; i < chain->points.size(); ++i) chordSum += chain->points[i].distanceTo(chain->points[i - 1]);
  EXPECT_LT(std::fabs(cache.length() - kL), std::fabs(chordSum - kL));
  EXPECT_NEAR(cache.length(), kL, 1e-3);

  s.setArrowVisibility(1);
  rec.clear();
  s.worldDraw(&rec);
  ASSERT_EQ(rec.count(kxp::GiCall::Polyline), 4);
  // The arrow: tip at mid-length + 4.25 %, length 8.5 %, half-width 1.2 % of L.
  const auto lines = rec.callsOf(kxp::GiCall::Polyline);
  const ZcGePoint3d tip = lines[1]->points[1];
  double tipDist = 0;
  s.getDistAtPoint(tip, tipDist);
  EXPECT_NEAR(tipDist, kL / 2 + 0.085 * kL / 2, 0.01);
  EXPECT_NEAR(lines[3]->points[0].distanceTo(lines[3]->points[1]), 2 * 0.012 * kL, 0.01);
  EXPECT_EQ(lines[2]->points[1], tip);

  ASSERT_EQ(s.explode(parts), Zcad::eOk);
  auto* exploded = ZcDbPolyline::cast(static_cast<ZcDbEntity*>(parts[0]));
  ASSERT_NE(exploded, nullptr);
  EXPECT_EQ(exploded->numVerts(), cache.numVerts());
  EXPECT_DOUBLE_EQ(exploded->length(), cache.length());
  DeleteAll(parts);

  ZcDbExtents box;
  ASSERT_EQ(s.getGeomExtents(box), Zcad::eOk);
  ZcGePoint3d end;
  s.getEndPoint(end);
  EXPECT_NEAR(box.maxPoint().x, end.x, 1e-9);
  EXPECT_NEAR(box.minPoint().y, end.y, 1e-9);
}

TEST_F(SpiralTest, SnapsAndGrips) {
  KxDbSpiral s = Transition(ZcGePoint2d(10, 10));
  auto snap = [&s](ZcDb::OsnapMode mode, const ZcGePoint3d& pick, const ZcGePoint3d& last) {
    ZcGePoint3dArray pts;
    ZcDbIntArray ids;
    EXPECT_EQ(s.getOsnapPoints(mode, 0, pick, last, ZcGeMatrix3d(), pts, ids), Zcad::eOk);
    return pts;
  };
  ZcGePoint3d start, end, mid;
  s.getStartPoint(start);
  s.getEndPoint(end);
  s.getPointAtDist(kL / 2, mid);
  const ZcGePoint3dArray ends = snap(ZcDb::kOsModeEnd, ZcGePoint3d(), ZcGePoint3d());
  ASSERT_EQ(ends.length(), 2);
  EXPECT_TRUE(ends[0].isEqualTo(start));
  EXPECT_TRUE(ends[1].isEqualTo(end));
  const ZcGePoint3dArray mids = snap(ZcDb::kOsModeMid, ZcGePoint3d(), ZcGePoint3d());
  ASSERT_EQ(mids.length(), 1);
  EXPECT_TRUE(mids[0].isEqualTo(mid));
  // Node: the intersection of the start and end tangents.
  const ZcGePoint3dArray node = snap(ZcDb::kOsModeNode, ZcGePoint3d(), ZcGePoint3d());
  ASSERT_EQ(node.length(), 1);
  ZcGeVector3d te;
  s.getFirstDeriv(1.0, te);
  EXPECT_NEAR(node[0].y, 10.0, 1e-7);  // on the start tangent (y = 10)
  EXPECT_NEAR((node[0] - end).crossProduct(te).length(), 0.0, 1e-6);  // on the end tangent
  // Perpendicular from a point on the normal at mid-length.
  ZcGeVector3d tm;
  s.getFirstDeriv(0.5, tm);
  const ZcGePoint3d outside = mid + 5.0 * ZcGeVector3d(tm.y, -tm.x, 0);
  const ZcGePoint3dArray feet = snap(ZcDb::kOsModePerp, ZcGePoint3d(), outside);
  ASSERT_GE(feet.length(), 1);
  bool found = false;
  for (const ZcGePoint3d& f : feet) found = found || f.isEqualTo(mid, Tol(1e-6));
  EXPECT_TRUE(found);
  const ZcGePoint3dArray near = snap(ZcDb::kOsModeNear, outside, ZcGePoint3d());
  ASSERT_EQ(near.length(), 1);
  EXPECT_TRUE(near[0].isEqualTo(mid, Tol(1e-6)));
  // Tangent from a point inside the bend touches the curve where the line
  // through it is tangent.
  const ZcGePoint3dArray touch = snap(ZcDb::kOsModeTan, ZcGePoint3d(), ZcGePoint3d(10, 0, 0));
  for (const ZcGePoint3d& p : touch) {
    ZcGeVector3d t;
    ASSERT_EQ(s.getFirstDeriv(p, t), Zcad::eOk);
    EXPECT_NEAR((p - ZcGePoint3d(10, 0, 0)).normal().crossProduct(t).length(), 0.0, 1e-6);
  }
  EXPECT_EQ(snap(ZcDb::kOsModeCen, ZcGePoint3d(), ZcGePoint3d()).length(), 0);

  ZcGePoint3dArray grips;
  ZcDbIntArray modes, geom;
  s.getGripPoints(grips, modes, geom);
  ASSERT_EQ(grips.length(), 1);
  EXPECT_TRUE(grips[0].isEqualTo(ZcGePoint3d(10, 10, 0)));
  ZcDbIntArray idx;
  idx.append(1);
  s.moveGripPointsAt(idx, ZcGeVector3d(1, 2, 3));
  EXPECT_EQ(s.basePoint(), ZcGePoint2d(10, 10));
  idx.append(0);
  s.moveGripPointsAt(idx, ZcGeVector3d(1, 2, 3));
  EXPECT_EQ(s.basePoint(), ZcGePoint2d(11, 12));
}

TEST_F(SpiralTest, TransformationMovesTheCurveRigidly) {
  KxDbSpiral s = Transition(ZcGePoint2d(3, 4));
  ZcGePoint3d before[3];
  for (int i = 0; i < 3; ++i) s.getPointAtParam(i / 2.0, before[i]);
  const ZcGeMatrix3d m = ZcGeMatrix3d::translation(ZcGeVector3d(5, -1, 7)) *
                         ZcGeMatrix3d::rotation(1.1, ZcGeVector3d::kZAxis, ZcGePoint3d(2, 2, 0));
  ASSERT_EQ(s.transformBy(m), Zcad::eOk);
  for (int i = 0; i < 3; ++i) {
    ZcGePoint3d after, expected = before[i];
    expected.transformBy(m);
    s.getPointAtParam(i / 2.0, after);
    EXPECT_NEAR(after.x, expected.x, 1e-9);
    EXPECT_NEAR(after.y, expected.y, 1e-9);
    EXPECT_EQ(after.z, 0.0);
  }
  EXPECT_NEAR(s.startDirection().length(), 1.0, 1e-12);
  EXPECT_EQ(s.baseLength(), kL);

  // A transformed copy is a new clothoid on the moved curve; the source stays.
  const ZcGePoint2d keptBase = s.basePoint();
  ZcDbEntity* raw = nullptr;
  ASSERT_EQ(s.getTransformedCopy(m, raw), Zcad::eOk);
  std::unique_ptr<ZcDbEntity> owned(raw);
  const KxDbSpiral* copy = KxDbSpiral::cast(raw);
  ASSERT_NE(copy, nullptr);
  for (int i = 0; i < 3; ++i) {
    ZcGePoint3d source, moved;
    s.getPointAtParam(i / 2.0, source);
    copy->getPointAtParam(i / 2.0, moved);
    source.transformBy(m);
    EXPECT_NEAR(moved.x, source.x, 1e-9);
    EXPECT_NEAR(moved.y, source.y, 1e-9);
  }
  EXPECT_EQ(copy->baseLength(), kL);
  EXPECT_TRUE(s.basePoint().isEqualTo(keptBase));
}

// What the clothoid leaves to the host curve: no second derivative, spline,
// extension, area or sub-entities, and an identity coordinate system.
TEST_F(SpiralTest, HostCurveAnswersWhereTheClothoidHasNone) {
  KxDbSpiral s = Transition(ZcGePoint2d(3, 4));
  ZcGeVector3d second(7, 7, 7);
  EXPECT_EQ(s.getSecondDeriv(0.5, second), Zcad::eNotImplementedYet);
  EXPECT_EQ(s.getSecondDeriv(PointAt(s, kL / 2), second), Zcad::eNotImplementedYet);
  EXPECT_TRUE(second.isEqualTo(ZcGeVector3d(7, 7, 7)));
  ZcDbSpline* spline = reinterpret_cast<ZcDbSpline*>(&s);
  EXPECT_EQ(s.getSpline(spline), Zcad::eNotApplicable);
  EXPECT_EQ(spline, nullptr);
  double area = -1.0;
  EXPECT_EQ(s.getArea(area), Zcad::eNotImplementedYet);
  EXPECT_EQ(s.extend(1.5), Zcad::eNotImplementedYet);
  EXPECT_EQ(s.extend(false, ZcGePoint3d(200, 0, 0)), Zcad::eNotImplementedYet);
  EXPECT_EQ(s.baseLength(), kL);
  EXPECT_TRUE(s.basePoint().isEqualTo(ZcGePoint2d(3, 4)));
  ZcGeMatrix3d ecs = ZcGeMatrix3d::translation(ZcGeVector3d(1, 2, 3));
  s.getEcs(ecs);
  EXPECT_TRUE(ecs.isEqualTo(ZcGeMatrix3d::kIdentity));
  ZcArray<Adesk::GsMarker> markers;
  const ZcDbFullSubentPath path(ZcDbObjectId::kNull, ZcDb::kEdgeSubentType, 1);
  EXPECT_EQ(s.getGsMarkersAtSubentPath(path, markers), Zcad::eNotApplicable);
  EXPECT_TRUE(markers.isEmpty());
  EXPECT_EQ(s.subentPtr(path), nullptr);
}

TEST_F(SpiralTest, IntersectionsWithHostCurvesAndPrimitives) {
  const KxDbSpiral s = Transition();
  ZcGePoint3d mid;
  ZcGeVector3d t;
  s.getPointAtParam(0.5, mid);
  s.getFirstDeriv(0.5, t);
  const ZcGeVector3d n(-t.y, t.x, 0.0);
  auto cut = [&s](const ZcDbEntity& other, ZcDb::Intersect mode, ZcGePoint3dArray& pts) {
    pts.setLogicalLength(0);
    return s.intersectWith(&other, mode, pts);
  };
  ZcGePoint3dArray pts;

  // A line across the curve at mid-length; a short piece only when extended.
  ZcDbLine across(mid - 4.0 * n, mid + 4.0 * n);
  ASSERT_EQ(cut(across, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  ASSERT_EQ(pts.length(), 1);
  EXPECT_TRUE(pts[0].isEqualTo(mid, Tol(1e-6)));
  ZcDbLine shortLine(mid + 2.0 * n, mid + 4.0 * n);
  ASSERT_EQ(cut(shortLine, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  EXPECT_EQ(pts.length(), 0);
  ASSERT_EQ(cut(shortLine, ZcDb::kExtendArg, pts), Zcad::eOk);
  EXPECT_EQ(pts.length(), 1);
  ASSERT_EQ(cut(shortLine, ZcDb::kExtendThis, pts), Zcad::eOk);  // the clothoid is never extended
  EXPECT_EQ(pts.length(), 0);

  // A circle about a curve point: its points are on both.
  ZcDbCircle circle(mid, ZcGeVector3d::kZAxis, 3.0);
  ASSERT_EQ(cut(circle, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  ASSERT_EQ(pts.length(), 2);
  for (const ZcGePoint3d& p : pts) {
    EXPECT_NEAR(p.distanceTo(mid), 3.0, 1e-6);
    ZcGePoint3d on;
    s.getClosestPointTo(p, on);
    EXPECT_LT(p.distanceTo(on), 1e-6);
  }
  // A circle-shaped ellipse gives the same points; another ratio nothing.
  ZcDbEllipse round(mid, ZcGeVector3d::kZAxis, ZcGeVector3d(3, 0, 0), 1.0);
  ZcGePoint3dArray viaEllipse;
  ASSERT_EQ(s.intersectWith(&round, ZcDb::kOnBothOperands, viaEllipse), Zcad::eOk);
  EXPECT_EQ(viaEllipse.length(), 2);
  // Arcs that keep one of the two points: the host arc and the arc
  // primitive of the same geometry agree.
  const double a0 = (pts[0] - mid).convert2d(ZcGePlane()).angle();
  ZcDbArc hostArc(mid, 3.0, a0 - 0.3, a0 + 0.3);
  KxDbArc planArc(mid, 3.0, a0 - 0.3, a0 + 0.3, 0);
  ZcGePoint3dArray viaHost, viaPlan;
  ASSERT_EQ(s.intersectWith(&hostArc, ZcDb::kOnBothOperands, viaHost), Zcad::eOk);
  ASSERT_EQ(s.intersectWith(&planArc, ZcDb::kOnBothOperands, viaPlan), Zcad::eOk);
  ASSERT_EQ(viaHost.length(), 1);
  ASSERT_EQ(viaPlan.length(), 1);
  EXPECT_TRUE(viaHost[0].isEqualTo(pts[0], Tol(1e-9)));
  EXPECT_TRUE(viaPlan[0].isEqualTo(pts[0], Tol(1e-9)));
  ASSERT_EQ(s.intersectWith(&hostArc, ZcDb::kExtendBoth, viaHost), Zcad::eOk);  // the whole circle
  EXPECT_EQ(viaHost.length(), 3);
  KxDbLine planLine(mid - 4.0 * n, mid + 4.0 * n);
  ZcGePoint3dArray viaLine;
  ASSERT_EQ(s.intersectWith(&planLine, ZcDb::kOnBothOperands, viaLine), Zcad::eOk);
  ASSERT_EQ(viaLine.length(), 1);
  EXPECT_TRUE(viaLine[0].isEqualTo(mid, Tol(1e-6)));
  ZcDbEllipse flat(mid, ZcGeVector3d::kZAxis, ZcGeVector3d(3, 0, 0), 0.5);
  ASSERT_EQ(cut(flat, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  EXPECT_EQ(pts.length(), 0);

  // A ray towards the curve meets it; one pointing away (crossing only
  // behind its base point) does not.
  ZcDbRay ray;
  ray.setBasePoint(mid + 5.0 * n);
  ray.setUnitDir(-n);
  ASSERT_EQ(cut(ray, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  EXPECT_EQ(pts.length(), 1);
  ray.setUnitDir(n);
  ASSERT_EQ(cut(ray, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  EXPECT_EQ(pts.length(), 0);
  ZcDbXline xline;
  xline.setBasePoint(mid + 5.0 * n);
  xline.setUnitDir(n);
  ASSERT_EQ(cut(xline, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  EXPECT_EQ(pts.length(), 1);

  // A lightweight polyline: a straight segment across and an arc segment
  // whose circle crosses the curve outside the arc.
  ZcDbPolyline pline;
  pline.addVertexAt(0, ZcGePoint2d(20, 5));
  pline.addVertexAt(1, ZcGePoint2d(20, -5), -1.0);  // half circle bulging away (to +x? no: clockwise)
  pline.addVertexAt(2, ZcGePoint2d(20, -15));
  ASSERT_EQ(cut(pline, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  ASSERT_GE(pts.length(), 1);
  for (const ZcGePoint3d& p : pts) {
    double param = -1;
    EXPECT_TRUE(pline.getParamAtPoint(p, param) == Zcad::eOk) << p.x << "," << p.y;
  }
  KxDb3dPolyline poly3d;
  poly3d.addVertexAt(0, ZcGePoint3d(20, 5, 100), 0.0);
  poly3d.addVertexAt(1, ZcGePoint3d(20, -5, 200), -1.0);
  poly3d.addVertexAt(2, ZcGePoint3d(20, -15, 300), 0.0);
  ZcGePoint3dArray via3d;
  ASSERT_EQ(s.intersectWith(&poly3d, ZcDb::kOnBothOperands, via3d), Zcad::eOk);
  ASSERT_EQ(via3d.length(), pts.length());
  for (int i = 0; i < pts.length(); ++i) EXPECT_TRUE(via3d[i].isEqualTo(pts[i]));

  // Another clothoid: crossing gives points on both; apart gives status 2.
  const KxDbSpiral crossing(ZcGePoint2d(mid.x, mid.y) - ZcGeVector2d(n.x, n.y) * 10.0, ZcGeVector2d(n.x, n.y), 1e20,
                            500.0, 20.0, 0.0, 10);
  ASSERT_EQ(cut(crossing, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  ASSERT_EQ(pts.length(), 1);
  EXPECT_LT(pts[0].distanceTo(mid), 0.1);
  for (const KxDbSpiral* curve : {&s, &crossing}) {
    ZcGePoint3d on;
    curve->getClosestPointTo(pts[0], on);
    EXPECT_LT(pts[0].distanceTo(on), 1e-6);
  }
  const KxDbSpiral apart(ZcGePoint2d(0, 100), ZcGeVector2d(1, 0), 1e20, 500.0, 20.0, 0.0, 10);
  EXPECT_EQ(cut(apart, ZcDb::kOnBothOperands, pts), Zcad::eNotApplicable);

  ZcDbPoint point(mid);
  EXPECT_EQ(cut(point, ZcDb::kOnBothOperands, pts), Zcad::eIllegalEntityType);
  ZcGePoint3dArray viaPlane;
  EXPECT_EQ(s.intersectWith(&across, ZcDb::kOnBothOperands, ZcGePlane(), viaPlane), Zcad::eOk);
  EXPECT_EQ(viaPlane.length(), 1);
}

TEST_F(SpiralTest, SplittingGivesClothoidPiecesOnTheCurve) {
  KxDbSpiral s = Transition(ZcGePoint2d(1, 2));
  s.setLayer(L"0", false);
  s.setArrowVisibility(0);
  struct Case {
    std::vector<double> params;
    std::vector<std::pair<double, double>> pieces;  // (from, to) in curve parameters
  } cases[] = {{{0.5}, {{0.0, 0.5}, {0.5, 1.0}}},
               {{0.5, 0.5}, {{0.0, 0.5}, {0.5, 1.0}}},
               {{0.7, 0.3}, {{0.0, 0.7}, {0.7, 0.3}, {0.3, 1.0}}}};
  for (const Case& c : cases) {
    ZcGeDoubleArray params;
    for (double p : c.params) params.append(p);
    ZcDbVoidPtrArray pieces;
    ASSERT_EQ(s.getSplitCurves(params, pieces), Zcad::eOk);
    ASSERT_EQ(pieces.length(), static_cast<int>(c.pieces.size()));
    for (int i = 0; i < pieces.length(); ++i) {
      auto* piece = KxDbSpiral::cast(static_cast<ZcDbEntity*>(pieces[i]));
      ASSERT_NE(piece, nullptr);
      const auto [from, to] = c.pieces[i];
      EXPECT_NEAR(piece->length(), std::fabs(to - from) * kL, 1e-9);
      EXPECT_EQ(piece->arrowVisibility(), 1);
      EXPECT_EQ(piece->segmentCount(), 10);
      // Every point of the piece lies on the source at the matching distance.
      for (double q : {0.0, 0.25, 0.5, 1.0}) {
        ZcGePoint3d onPiece, onSource;
        ASSERT_EQ(piece->getPointAtParam(q, onPiece), Zcad::eOk);
        s.getPointAtParam(from + (to - from) * q, onSource);
        EXPECT_TRUE(onPiece.isEqualTo(onSource, Tol(1e-6))) << from << ".." << to << " at " << q;
      }
    }
    DeleteAll(pieces);
  }
  ZcGePoint3dArray at;
  ZcGePoint3d cutPoint;
  s.getPointAtParam(0.25, cutPoint);
  at.append(cutPoint);
  ZcDbVoidPtrArray pieces;
  ASSERT_EQ(s.getSplitCurves(at, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  EXPECT_NEAR(KxDbSpiral::cast(static_cast<ZcDbEntity*>(pieces[0]))->length(), kL / 4, 1e-6);
  DeleteAll(pieces);
  EXPECT_EQ(s.getSplitCurves(ZcGeDoubleArray(), pieces), Zcad::eInvalidInput);
  EXPECT_EQ(s.getSplitCurves(ZcGePoint3dArray(), pieces), Zcad::eInvalidInput);
}

TEST_F(SpiralTest, ReversalSwapsTheEndsAndKeepsTheOffset) {
  KxDbSpiral s(ZcGePoint2d(5, 5), ZcGeVector2d(0, 1), 1e20, 150.0, 60.0, 2.0, 10);
  ZcGePoint3d start, end;
  s.getStartPoint(start);
  s.getEndPoint(end);
  ZcGeVector3d tEnd;
  s.getFirstDeriv(1.0, tEnd);
  ASSERT_EQ(s.reverseCurve(), Zcad::eOk);
  EXPECT_EQ(s.offset(), 2.0);
  KxDbSpiral plain(s.basePoint(), s.startDirection(), s.startRadius(), s.endRadius(), s.baseLength(), 0.0, 10);
  ZcGePoint3d newStart;
  plain.getStartPoint(newStart);
  ZcGeVector3d tNew;
  plain.getFirstDeriv(0.0, tNew);
  EXPECT_TRUE(tNew.isEqualTo(-tEnd, Tol(1e-9)));
  EXPECT_NEAR(std::fabs(s.endRadius()), 1e20, 1.0);
  EXPECT_NEAR(std::fabs(s.startRadius()), 150.0, 1e-9);
  // Without the offset the reversed clothoid starts where the original
  // clothoid ended (the offset ends lie 2 to the side of those).
  KxDbSpiral original(ZcGePoint2d(5, 5), ZcGeVector2d(0, 1), 1e20, 150.0, 60.0, 0.0, 10);
  ZcGePoint3d originalEnd;
  original.getEndPoint(originalEnd);
  EXPECT_TRUE(newStart.isEqualTo(originalEnd, Tol(1e-6)));
  EXPECT_NEAR(end.distanceTo(originalEnd), 2.0, 1e-6);
}

TEST_F(SpiralTest, ConstructionCopyingAndListing) {
  KxDbSpiral made(ZcGePoint2d(1, 2), ZcGeVector2d(0, 1), -300.0, -40.0, 25.0, 0.5, 7);
  EXPECT_EQ(made.endRadius(), 40.0);  // the value constructor keeps the magnitude
  made.setEndRadius(-40.0);
  EXPECT_EQ(made.endRadius(), -40.0);  // the setter keeps the sign
  EXPECT_EQ(made.spiral().endRadius(), 40.0);
  EXPECT_EQ(made.set(ZcGePoint2d(1, 2), ZcGeVector2d(0, 1), kxmt::kInfiniteRadius, -kxmt::kInfiniteRadius, 25.0,
                     0.5, 7),
            Zcad::eOk);
  EXPECT_EQ(made.endRadius(), -kxmt::kInfiniteRadius);

  KxDbSpiral source = Transition();
  source.setArrowVisibility(0);
  kxp::RecordingDraw rec;
  source.worldDraw(&rec);  // fills the source's cache
  KxDbSpiral target;
  ASSERT_EQ(target.copyFrom(&source), Zcad::eOk);
  EXPECT_EQ(target.arrowVisibility(), 0);
  EXPECT_EQ(target.baseLength(), kL);
  EXPECT_EQ(Cache(target)->numVerts(), 2u);  // the cache is not copied
  ZcDbLine line;
  EXPECT_EQ(target.copyFrom(&line), Zcad::eInvalidInput);
  ZcRxObject* cloned = source.clone();
  ASSERT_NE(KxDbSpiral::cast(cloned), nullptr);
  EXPECT_EQ(KxDbSpiral::cast(cloned)->arrowVisibility(), 0);
  EXPECT_EQ(KxDbSpiral::cast(cloned)->endRadius(), kR);
  delete cloned;
  KxGeSpiral value(ZcGePoint2d(9, 9), ZcGeVector2d(1, 0), 100.0, 50.0, 10.0, 3.0);
  target.setSpiral(value);
  EXPECT_EQ(target.basePoint(), ZcGePoint2d(9, 9));
  EXPECT_EQ(target.startRadius(), 100.0);
  EXPECT_EQ(target.offset(), 0.0);  // the stored offset stays

  prtest::OpenDrawing();
  std::wstring text;
  kxp::CommandLineSink previous = kxp::SetCommandLineSink([&](const std::wstring& t) { text += t; });
  made.list();
  kxp::SetCommandLineSink(previous);
  for (const wchar_t* line : {L"\n----- ПАРАМЕТРЫ КЛОТОИДЫ -----", L"\n\tНачальная точка\t\t\t= (1.0000, 2.0000)",
                              L"\n\tНачальный радиус\t\t= +Бесконечность", L"\n\tКонечный радиус\t\t\t= Бесконечность",
                              L"\n\tДлина (базовая)\t\t\t= 25.0000", L"\n\tСмещение\t\t\t\t= 0.5000",
                              L"\n\tКоличество сегментов    = 7"})
    EXPECT_NE(text.find(line), std::wstring::npos) << std::string(line, line + std::wcslen(line));
  prtest::CloseDrawings();
}

TEST_F(SpiralTest, DwgRecordRoundTripAndVersions) {
  KxDbSpiral s(ZcGePoint2d(1, 2), ZcGeVector2d(0.6, 0.8), 1e20, -120.0, 30.0, 0.25, 12);
  s.setEndRadius(-120.0);
  s.setArrowVisibility(0);
  kxp::RecordingDraw rec;
  s.worldDraw(&rec);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(s);
  kxp::MemoryDwgFiler expected;
  s.ZcDbCurve::dwgOutFields(&expected);
  const std::size_t versionAt = expected.buffer().size();
  expected.writeUInt32(1);
  expected.writePoint2d(ZcGePoint2d(1, 2));
  expected.writeVector2d(ZcGeVector2d(0.6, 0.8));
  for (double d : {1e20, -120.0, 30.0, 0.25}) expected.writeDouble(d);
  expected.writeUInt32(12);
  expected.writeBoolean(0);
  Cache(s)->dwgOutFields(&expected);
  EXPECT_EQ(bytes, expected.buffer());

  KxDbSpiral back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);
  EXPECT_EQ(back.endRadius(), -120.0);
  EXPECT_EQ(Cache(back)->numVerts(), Cache(s)->numVerts());

  std::vector<std::uint8_t> old(bytes.begin(), bytes.begin() + static_cast<long>(versionAt) + 4);
  old[versionAt] = 0;
  KxDbSpiral fresh;
  ASSERT_EQ(kxp::testing::readBytesInto(fresh, old), Zcad::eOk);  // version 0: the constructor values stay
  EXPECT_EQ(fresh.startRadius(), 1e20);
  EXPECT_EQ(fresh.segmentCount(), 10);
  std::vector<std::uint8_t> newer = bytes;
  newer[versionAt] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(fresh, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(fresh.baseLength(), 1.0);

  // The values are taken as filed; the result is the filer's status.
  std::vector<std::uint8_t> nan = bytes;
  const double bad = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(&nan[versionAt + 4 + 32 + 16], &bad, sizeof bad);  // the base length
  EXPECT_EQ(kxp::testing::readBytesInto(fresh, nan), Zcad::eOk);
  EXPECT_TRUE(std::isnan(fresh.baseLength()));
  kxp::RecordingDraw nanDraw;  // and such an entity still draws and answers
  fresh.worldDraw(&nanDraw);
  ZcGePoint3d nanPoint;
  fresh.getPointAtParam(0.5, nanPoint);
}

TEST_F(SpiralTest, CorruptRecordsFailCleanly) {
  KxDbSpiral s = Transition(ZcGePoint2d(1, 2));
  kxp::RecordingDraw rec;
  s.worldDraw(&rec);
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(s);
  kxp::MemoryDwgFiler base;
  s.ZcDbCurve::dwgOutFields(&base);
  const std::size_t basePointEnd = base.buffer().size() + 4 + 16;
  // A record cut short fails and keeps what was read before the cut.
  for (std::size_t len = 0; len < good.size(); len += 3) {
    KxDbSpiral reader(ZcGePoint2d(9, 9));
    EXPECT_NE(kxp::testing::readBytesInto(reader, good, len), Zcad::eOk) << len;
    if (len >= basePointEnd) EXPECT_EQ(reader.basePoint(), ZcGePoint2d(1, 2)) << len;
    if (len <= base.buffer().size()) EXPECT_EQ(reader.basePoint(), ZcGePoint2d(9, 9)) << len;
  }
  std::uint32_t seed = 4242;
  int read = 0, refused = 0;
  for (int round = 0; round < 600; ++round) {
    std::vector<std::uint8_t> bad = good;
    for (int flips = 0; flips < 1 + round % 3; ++flips) {
      seed = seed * 1664525u + 1013904223u;
      bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u + (seed >> 24) % 255u);
    }
    KxDbSpiral reader;
    if (kxp::testing::readBytesInto(reader, bad) != Zcad::eOk) {
      ++refused;
      continue;
    }
    ++read;
    kxp::RecordingDraw draw;  // what was read draws and answers queries
    reader.worldDraw(&draw);
    ZcGePoint3d p;
    reader.getPointAtParam(0.5, p);
  }
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

// The record holds the cached chain as the last drawing left it (a new
// entity's segment (0,0)-(0,1) before any drawing), and a reader explodes
// into that chain.
TEST_F(SpiralTest, FilingKeepsTheCacheOfTheFiledValues) {
  // Never drawn: the record holds the new entity's cache, (0,0)-(0,1), and a
  // reader explodes into that segment.
  KxDbSpiral never = Transition();
  const std::vector<std::uint8_t> undrawn = kxp::testing::filedBytes(never);
  KxDbSpiral readNever;
  ASSERT_EQ(kxp::testing::readBytesInto(readNever, undrawn), Zcad::eOk);
  {
    const std::unique_ptr<ZcDbPolyline> got = Cache(readNever);
    ASSERT_EQ(got->numVerts(), 2u);
    ZcGePoint2d a, b;
    got->getPointAt(0, a);
    got->getPointAt(1, b);
    EXPECT_EQ(a, ZcGePoint2d(0, 0));
    EXPECT_EQ(b, ZcGePoint2d(0, 1));
  }

  // Drawn: the record files the drawn chain (ten chords along the clothoid),
  // and a save after the drawing differs from the one before it.
  kxp::RecordingDraw rec;
  never.worldDraw(&rec);
  const std::vector<std::uint8_t> drawn = kxp::testing::filedBytes(never);
  EXPECT_NE(drawn, undrawn);
  KxDbSpiral readDrawn;
  ASSERT_EQ(kxp::testing::readBytesInto(readDrawn, drawn), Zcad::eOk);
  EXPECT_EQ(Cache(readDrawn)->numVerts(), 11u);
  EXPECT_NEAR(Cache(readDrawn)->length(), kL, 1e-3);
  ZcGePoint3d endOfPiece, endOfCurve;
  Cache(readDrawn)->getEndPoint(endOfPiece);
  readDrawn.getEndPoint(endOfCurve);
  EXPECT_NEAR(endOfPiece.distanceTo(endOfCurve), 0.0, 1e-6);

  // Edited and not drawn again: the record still ends with the chain as last
  // drawn, byte for byte the cached polyline's own fields.
  never.setBaseLength(kL / 2);
  const std::vector<std::uint8_t> edited = kxp::testing::filedBytes(never);
  kxp::MemoryDwgFiler cacheFields;
  Cache(never)->dwgOutFields(&cacheFields);
  ASSERT_GE(edited.size(), cacheFields.buffer().size());
  EXPECT_TRUE(std::equal(cacheFields.buffer().begin(), cacheFields.buffer().end(),
                         edited.end() - static_cast<std::ptrdiff_t>(cacheFields.buffer().size())));
  KxDbSpiral back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, edited), Zcad::eOk);
  EXPECT_NEAR(Cache(back)->length(), kL, 1e-3);
  EXPECT_EQ(back.baseLength(), kL / 2);

  // The cache's own fields come back as filed (elevation, widths).
  ZcDbPolyline filedCache;
  filedCache.addVertexAt(0, ZcGePoint2d(0, 0), 0.5, 2.0, 3.0);
  filedCache.addVertexAt(1, ZcGePoint2d(4, 0), 0.0, 2.0, 3.0);
  filedCache.setElevation(4.0);
  kxp::MemoryDwgFiler record;
  never.ZcDbCurve::dwgOutFields(&record);
  record.writeUInt32(1);
  record.writePoint2d(ZcGePoint2d(0, 0));
  record.writeVector2d(ZcGeVector2d(1, 0));
  for (double d : {1e20, 200.0, 80.0, 0.0}) record.writeDouble(d);
  record.writeUInt32(10);
  record.writeBoolean(1);
  filedCache.dwgOutFields(&record);
  KxDbSpiral crafted;
  ASSERT_EQ(kxp::testing::readBytesInto(crafted, record.buffer()), Zcad::eOk);
  const std::unique_ptr<ZcDbPolyline> got = Cache(crafted);
  EXPECT_EQ(got->elevation(), 4.0);
  double start = 0, end = 0, bulge = 0;
  got->getWidthsAt(0, start, end);
  got->getBulgeAt(0, bulge);
  EXPECT_EQ(start, 2.0);
  EXPECT_EQ(end, 3.0);
  EXPECT_EQ(bulge, 0.5);
}

// A huge segment count would make the clothoid routine reserve ten points a
// chord (gigabytes) and evaluate the curve tens of millions of times on each
// redraw: the drawing is bounded to a million chords.
TEST_F(SpiralTest, HugeSegmentCountsDrawABoundedChain) {
  KxDbSpiral s = Transition();
  s.setArrowVisibility(0);
  s.setSegmentCount(150000);  // fine, but not absurd: drawn as asked
  kxp::RecordingDraw rec;
  s.worldDraw(&rec);
  ASSERT_EQ(rec.count(kxp::GiCall::Polyline), 1);
  EXPECT_EQ(rec.first(kxp::GiCall::Polyline)->points.size(), 150001u);
  s.setSegmentCount(50000000);
  rec.clear();
  s.worldDraw(&rec);
  ASSERT_EQ(rec.count(kxp::GiCall::Polyline), 1);
  EXPECT_EQ(rec.first(kxp::GiCall::Polyline)->points.size(), 1000001u);
}

TEST_F(SpiralTest, RegistrationAndIdentity) {
  ZcRxClass* cls = KxDbSpiral::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->isDerivedFrom(KxDbCurve::desc()));
  EXPECT_EQ(std::wstring(cls->dxfName()), L"KXDBSPIRAL");
  ZcRxObject* made = cls->create();
  auto* s = KxDbSpiral::cast(made);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->startRadius(), 1e20);
  EXPECT_EQ(s->endRadius(), 1.0);
  EXPECT_EQ(s->baseLength(), 1.0);
  EXPECT_EQ(s->segmentCount(), 10);
  EXPECT_EQ(s->arrowVisibility(), 1);
  EXPECT_EQ(s->typeString(), CString(L"Клотоида плана"));
  EXPECT_EQ(s->entityType(), KxSt::kEntityPlanSpiral);
  GUID id{};
  ASSERT_EQ(s->getClassID(&id), Zcad::eOk);
  EXPECT_EQ(id.Data1, 0x08CA5165u);
  EXPECT_EQ(id.Data4[7], 0xC9);
  delete made;
}

}  // namespace
