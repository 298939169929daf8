// Splines made from curves: the exact splines of the polylines, projections
// of polylines with arcs along slanted directions, offsets of splines and of
// true ellipses (checked against a distance computed here, independently of
// the code under test), and the extension of splines along their end spans.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include <db/Extents.h>
#include <dbent/Ellipse.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <dbent/Spline.h>
#include <ge/Plane.h>

#include "CurveTestSupport.h"

using kxtest::Near;
using kxtest::Owned;

namespace {


// A polyline with straight segments, a small arc, an arc of more than half a
// turn and a clockwise arc, in a tilted plane at an elevation.
std::unique_ptr<ZcDbPolyline> mixedPolyline(bool closed) {
  auto pl = std::make_unique<ZcDbPolyline>();
  const struct {
    double x, y, bulge;
  } v[] = {{0, 0, 0.0}, {4, 0, 0.4}, {6, 3, 0.0}, {6, 6, 1.8}, {2, 6, -0.5}, {0, 4, 0.0}};
  for (unsigned i = 0; i < 6; ++i) pl->addVertexAt(i, ZcGePoint2d(v[i].x, v[i].y), v[i].bulge);
  pl->setNormal(ZcGeVector3d(0.3, -0.2, 1.0).normal());
  pl->setElevation(2.5);
  pl->setClosed(closed);
  return pl;
}

// The points of a curve entity at n + 1 parameters spread over its range.
std::vector<ZcGePoint3d> samples(const ZcDbCurve& c, int n) {
  double p0 = 0, p1 = 0;
  c.getStartParam(p0);
  c.getEndParam(p1);
  std::vector<ZcGePoint3d> out;
  for (int i = 0; i <= n; ++i) {
    ZcGePoint3d p;
    EXPECT_EQ(c.getPointAtParam(p0 + (p1 - p0) * i / n, p), Zcad::eOk);
    out.push_back(p);
  }
  return out;
}

// The points of a curve at its whole-number parameters (the vertices of a
// polyline).
std::vector<ZcGePoint3d> vertexPoints(const ZcDbCurve& c) {
  double p1 = 0;
  c.getEndParam(p1);
  std::vector<ZcGePoint3d> out;
  for (int i = 0; i <= static_cast<int>(std::lround(p1)); ++i) {
    ZcGePoint3d p;
    EXPECT_EQ(c.getPointAtParam(i, p), Zcad::eOk);
    out.push_back(p);
  }
  return out;
}

// Two curves trace the same points: each one's samples lie on the other.
void expectSameCurve(const ZcDbCurve& a, const ZcDbCurve& b, double tol) {
  for (const ZcGePoint3d& p : samples(a, 240)) EXPECT_LT(kxtest::DistanceToCurve(b, p), tol);
  for (const ZcGePoint3d& p : samples(b, 240)) EXPECT_LT(kxtest::DistanceToCurve(a, p), tol);
}

// The distance from p to the ellipse c + a cos t X + b sin t Y (in its plane
// with normal Z), found by a dense scan and Newton steps on the squared
// distance; the angle range [t0, t1] bounds an arc.
double distanceToEllipse(const ZcGePoint3d& p, double a, double b, double t0 = 0.0, double t1 = 2 * std::numbers::pi) {
  auto f = [&](double t) { return ZcGePoint3d(a * std::cos(t), b * std::sin(t), 0.0).distanceTo(p); };
  double best = t0;
  for (int i = 0; i <= 4000; ++i) {
    const double t = t0 + (t1 - t0) * i / 4000.0;
    if (f(t) < f(best)) best = t;
  }
  for (int k = 0; k < 30; ++k) {
    // g(t) = (e(t) - p) . e'(t); Newton on g.
    const double c = std::cos(best), s = std::sin(best);
    const double ex = a * c - p.x, ey = b * s - p.y;
    const double g = ex * (-a * s) + ey * (b * c);
    const double dg = (a * s) * (a * s) + (b * c) * (b * c) + ex * (-a * c) + ey * (-b * s);
    if (dg == 0.0) break;
    best = std::clamp(best - g / dg, t0, t1);
  }
  return f(best);
}

}  // namespace

TEST(PolylineSpline, TracesTheLightweightPolylineExactly) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    auto pl = mixedPolyline(closed);
    ZcDbSpline* raw = nullptr;
    ASSERT_EQ(pl->getSpline(raw), Zcad::eOk);
    std::unique_ptr<ZcDbSpline> spline(raw);
    EXPECT_EQ(spline->degree(), 2);
    EXPECT_TRUE(spline->isRational());
    EXPECT_EQ(spline->isClosed(), closed);
    // Vertex i at parameter i.
    for (unsigned i = 0; i < pl->numVerts(); ++i) {
      ZcGePoint3d v, s;
      pl->getPointAt(i, v);
      ASSERT_EQ(spline->getPointAtParam(i, s), Zcad::eOk);
      EXPECT_TRUE(Near(v, s, 1e-9)) << i;
    }
    expectSameCurve(*pl, *spline, 1e-9);
    double lp = 0, ls = 0, p1 = 0;
    pl->getEndParam(p1);
    pl->getDistAtParam(p1, lp);
    spline->getEndParam(p1);
    spline->getDistAtParam(p1, ls);
    EXPECT_NEAR(ls, lp, 1e-8);
  }
  // Straight chains give the degree-1 spline through the vertices.
  ZcDbPolyline square;
  for (unsigned i = 0; i < 4; ++i) square.addVertexAt(i, ZcGePoint2d(i == 1 || i == 2 ? 3 : 0, i >= 2 ? 3 : 0));
  square.setClosed(true);
  ZcDbSpline* raw = nullptr;
  ASSERT_EQ(square.getSpline(raw), Zcad::eOk);
  std::unique_ptr<ZcDbSpline> s(raw);
  EXPECT_EQ(s->degree(), 1);
  EXPECT_FALSE(s->isRational());
  double area = 0;
  ASSERT_EQ(s->getArea(area), Zcad::eOk);
  EXPECT_NEAR(std::fabs(area), 9.0, 1e-9);
  ZcDbPolyline empty;
  EXPECT_EQ(empty.getSpline(raw), Zcad::eDegenerateGeometry);
  EXPECT_EQ(raw, nullptr);
}

TEST(PolylineSpline, HeavyPolylinesGiveTheirFittedCurves) {
  ZcGePoint3dArray pts;
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0), ZcGePoint3d(7, 1, 0), ZcGePoint3d(10, 5, 0),
                               ZcGePoint3d(13, 0, 0)})
    pts.append(p);
  // Spline-fit 2D polylines, open and closed: every fit vertex (sampled by
  // the polyline's own evaluator) lies on the spline of the frame.
  for (auto type : {ZcDb::k2dQuadSplinePoly, ZcDb::k2dCubicSplinePoly}) {
    for (bool closed : {false, true}) {
      ZcDb2dPolyline pl(ZcDb::k2dSimplePoly, pts, 1.5, closed);
      pl.setNormal(ZcGeVector3d(0, -1, 1).normal());
      ASSERT_EQ(pl.splineFit(type, 5), Zcad::eOk);
      ZcDbSpline* raw = nullptr;
      ASSERT_EQ(pl.getSpline(raw), Zcad::eOk);
      std::unique_ptr<ZcDbSpline> s(raw);
      EXPECT_EQ(s->degree(), type == ZcDb::k2dQuadSplinePoly ? 2 : 3);
      for (const ZcGePoint3d& p : vertexPoints(pl)) EXPECT_LT(kxtest::DistanceToCurve(*s, p), 1e-9);
      ZcGePoint3d a, b;
      s->getStartPoint(a);
      s->getEndPoint(b);
      EXPECT_EQ(a.isEqualTo(b), closed);
    }
  }
  // A curve-fit 2D polyline: its arcs, exactly.
  ZcDb2dPolyline fit(ZcDb::k2dSimplePoly, pts, 0.0, false);
  ASSERT_EQ(fit.curveFit(), Zcad::eOk);
  ZcDbSpline* raw = nullptr;
  ASSERT_EQ(fit.getSpline(raw), Zcad::eOk);
  std::unique_ptr<ZcDbSpline> fs(raw);
  EXPECT_EQ(fs->degree(), 2);
  expectSameCurve(fit, *fs, 1e-9);

  // 3D polylines: simple ones through their vertices, fitted ones on the
  // B-spline of the control vertices.
  pts[2].z = 4.0;
  ZcDb3dPolyline simple(ZcDb::k3dSimplePoly, pts, false);
  ASSERT_EQ(simple.getSpline(raw), Zcad::eOk);
  std::unique_ptr<ZcDbSpline> ss(raw);
  EXPECT_EQ(ss->degree(), 1);
  for (int i = 0; i < pts.length(); ++i) {
    ZcGePoint3d p;
    ss->getPointAtParam(i, p);
    EXPECT_TRUE(Near(p, pts[i])) << i;
  }
  for (bool closed : {false, true}) {
    ZcDb3dPolyline fitted(ZcDb::k3dSimplePoly, pts, closed);
    ASSERT_EQ(fitted.splineFit(ZcDb::k3dCubicSplinePoly, 6), Zcad::eOk);
    ASSERT_EQ(fitted.getSpline(raw), Zcad::eOk);
    std::unique_ptr<ZcDbSpline> s(raw);
    for (const ZcGePoint3d& p : vertexPoints(fitted)) EXPECT_LT(kxtest::DistanceToCurve(*s, p), 1e-9);
  }
}

TEST(PolylineProjection, ArcsSeenAtAnAngleBecomeASplineOnTheTargetPlane) {
  auto pl = mixedPolyline(false);
  const ZcGePlane target(ZcGePoint3d(0, 0, -3), ZcGeVector3d(0.1, 0.2, 1.0));
  const ZcGeVector3d dir(0.5, -0.4, 1.0);
  ZcDbCurve* raw = nullptr;
  ASSERT_EQ(pl->getProjectedCurve(target, dir, raw), Zcad::eOk);
  std::unique_ptr<ZcDbCurve> proj(raw);
  ASSERT_NE(ZcDbSpline::cast(proj.get()), nullptr);
  // Each point of the polyline, slid along the direction onto the plane (a
  // line-plane intersection worked here), is a point of the projection;
  // vertices keep their parameters.
  const ZcGeVector3d n = target.normal();
  double p1 = 0;
  pl->getEndParam(p1);
  for (int i = 0; i <= 100; ++i) {
    const double t = p1 * i / 100.0;
    ZcGePoint3d p, q;
    pl->getPointAtParam(t, p);
    const double s = (target.pointOnPlane() - p).dotProduct(n) / dir.dotProduct(n);
    const ZcGePoint3d onPlane = p + dir * s;
    EXPECT_LT(kxtest::DistanceToCurve(*proj, onPlane), 1e-9) << t;
    if (i % 20 == 0) {
      ASSERT_EQ(proj->getPointAtParam(t, q), Zcad::eOk);
      EXPECT_TRUE(Near(q, onPlane, 1e-9)) << t;
    }
  }
  // Straight along the normal onto a parallel plane, arcs stay arcs and the
  // 2D polyline stays a 2D polyline.
  ZcGePoint3dArray pts;
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 0, 0), ZcGePoint3d(4, 4, 0)}) pts.append(p);
  ZcGeDoubleArray bulges;
  for (double b : {0.0, 0.6, 0.0}) bulges.append(b);
  ZcDb2dPolyline heavy(ZcDb::k2dSimplePoly, pts, 1.0, false, 0, 0, &bulges);
  ASSERT_EQ(heavy.getProjectedCurve(ZcGePlane::kXYPlane, ZcGeVector3d::kZAxis, raw), Zcad::eOk);
  std::unique_ptr<ZcDbCurve> flat(raw);
  ASSERT_NE(ZcDb2dPolyline::cast(flat.get()), nullptr);
  ZcGePoint3d mid;
  flat->getPointAtParam(0.5, mid);
  EXPECT_TRUE(Near(mid, ZcGePoint3d(2, 0, 0)));
  ASSERT_EQ(heavy.getProjectedCurve(ZcGePlane::kXYPlane, ZcGeVector3d(1, 0, 1), raw), Zcad::eOk);
  std::unique_ptr<ZcDbCurve> slanted(raw);
  ASSERT_NE(ZcDbSpline::cast(slanted.get()), nullptr);
  ZcGePoint3d p, q;
  heavy.getPointAtParam(1.5, p);
  EXPECT_LT(kxtest::DistanceToCurve(*slanted, ZcGePoint3d(p.x - 1.0, p.y, 0)), 1e-9);  // z = 1 slid back along (1, 0, 1)
  EXPECT_EQ(heavy.getProjectedCurve(ZcGePlane::kXYPlane, ZcGeVector3d(1, 0, 0), raw), Zcad::eInvalidInput);
}

TEST(EllipseOffset, StaysAtTheDistanceWithinTheStatedTolerance) {
  const double a = 10.0, b = 4.0;  // smallest radius of curvature b^2 / a = 1.6
  ZcDbEllipse full(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, ZcGeVector3d(a, 0, 0), b / a);
  const double tol = 1e-7 * (2 * a + 2) + 1e-9;
  for (double d : {1.5, -1.0, 6.0}) {
    SCOPED_TRACE(d);
    Owned out;
    ASSERT_EQ(full.getOffsetCurves(d, out.items), Zcad::eOk);
    ASSERT_EQ(out.items.length(), 1);
    const ZcDbCurve* c = out.curve(0);
    ASSERT_NE(ZcDbSpline::cast(c), nullptr);
    EXPECT_TRUE(c->isClosed());
    for (const ZcGePoint3d& p : samples(*c, 997)) {
      EXPECT_NEAR(p.z, 0.0, 1e-12);
      EXPECT_NEAR(distanceToEllipse(p, a, b), std::fabs(d), tol);
      // Outwards for positive distances.
      const double e = (p.x * p.x) / (a * a) + (p.y * p.y) / (b * b);
      EXPECT_EQ(e > 1.0, d > 0.0);
    }
  }
  // Inwards past the smallest radius of curvature the offset turns back
  // near the ends of the major axis: the swallowtails are cut off, leaving
  // two corners on the major axis where the two sides meet, and every point
  // still at the distance.
  {
    Owned cut;
    ASSERT_EQ(full.getOffsetCurves(-2.0, cut.items), Zcad::eOk);
    const ZcDbCurve* c = cut.curve(0);
    EXPECT_TRUE(c->isClosed());
    for (const ZcGePoint3d& p : samples(*c, 997)) EXPECT_NEAR(distanceToEllipse(p, a, b), 2.0, tol);
    // The corner on the positive major axis: the point of the axis at 2
    // from the ellipse, where the normals from the two sides meet.
    double xCorner = 0;
    for (const ZcGePoint3d& p : samples(*c, 4000)) xCorner = std::max(xCorner, p.x);
    double lo = 0, hi = a;  // the x on the axis whose distance to the ellipse is 2
    for (int k = 0; k < 200; ++k) {
      const double m = 0.5 * (lo + hi);
      (distanceToEllipse(ZcGePoint3d(m, 0, 0), a, b) > 2.0 ? lo : hi) = m;
    }
    EXPECT_NEAR(xCorner, lo, 1e-4);
  }
  // An arc over one end of the major axis: one swallowtail cut, one corner.
  {
    ZcDbEllipse over(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, ZcGeVector3d(a, 0, 0), b / a, -0.4, 0.4);
    Owned cut;
    ASSERT_EQ(over.getOffsetCurves(-2.0, cut.items), Zcad::eOk);
    const double tEnd = std::atan2(a * std::sin(0.4), b * std::cos(0.4));
    for (const ZcGePoint3d& p : samples(*cut.curve(0), 500))
      EXPECT_NEAR(distanceToEllipse(p, a, b, -tEnd, tEnd), 2.0, tol);
  }
  // Past the smaller semi-axis the offset collapses.
  Owned none;
  EXPECT_EQ(full.getOffsetCurves(-5.0, none.items), Zcad::eInvalidInput);
  EXPECT_EQ(none.items.length(), 0);

  // An arc of the ellipse: ends on the normals at the arc's ends.
  // (The constructor takes the polar angles of the ends; t are the ends'
  // parameters.)
  auto paramOfAngle = [&](double angle) { return std::atan2(a * std::sin(angle), b * std::cos(angle)); };
  ZcDbEllipse arc(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, ZcGeVector3d(a, 0, 0), b / a, 0.3, 2.0);
  const double ts = paramOfAngle(0.3), te = paramOfAngle(2.0);
  Owned out;
  ASSERT_EQ(arc.getOffsetCurves(0.8, out.items), Zcad::eOk);
  const ZcDbCurve* c = out.curve(0);
  for (double t : {ts, te}) {
    const ZcGePoint3d e(a * std::cos(t), b * std::sin(t), 0);
    const ZcGeVector3d outward = ZcGeVector3d(b * std::cos(t), a * std::sin(t), 0).normal();
    ZcGePoint3d end;
    t == ts ? c->getStartPoint(end) : c->getEndPoint(end);
    EXPECT_TRUE(Near(end, e + outward * 0.8, tol)) << t;
  }
  for (const ZcGePoint3d& p : samples(*c, 301)) EXPECT_NEAR(distanceToEllipse(p, a, b, ts, te), 0.8, tol);
}

TEST(SplineOffset, PlanarSplinesOffsetToTheRightAndOthersRefuse) {
  // A fit spline in a plane tilted about the x axis; the distance oracle is
  // a dense scan of the original plus a local golden-section refinement.
  const ZcGeMatrix3d tilt = ZcGeMatrix3d::rotation(0.4, ZcGeVector3d::kXAxis, ZcGePoint3d::kOrigin);
  ZcGePoint3dArray fit;
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 3, 0), ZcGePoint3d(8, 2, 0), ZcGePoint3d(12, 6, 0)}) {
    ZcGePoint3d q = p;
    fit.append(q.transformBy(tilt));
  }
  ZcDbSpline spline(fit);
  auto distance = [&](const ZcGePoint3d& p) {
    double p0 = 0, p1 = 0;
    spline.getStartParam(p0);
    spline.getEndParam(p1);
    auto f = [&](double t) {
      ZcGePoint3d q;
      spline.getPointAtParam(t, q);
      return q.distanceTo(p);
    };
    double best = p0;
    const int n = 3000;
    for (int i = 0; i <= n; ++i)
      if (f(p0 + (p1 - p0) * i / n) < f(best)) best = p0 + (p1 - p0) * i / n;
    double lo = std::max(p0, best - (p1 - p0) / n), hi = std::min(p1, best + (p1 - p0) / n);
    for (int k = 0; k < 80; ++k) {
      const double m1 = lo + (hi - lo) * 0.382, m2 = lo + (hi - lo) * 0.618;
      (f(m1) < f(m2) ? hi : lo) = f(m1) < f(m2) ? m2 : m1;
    }
    return f(0.5 * (lo + hi));
  };
  ZcGeVector3d up = ZcGeVector3d::kZAxis;
  up.transformBy(tilt);  // the upward normal of the plane
  for (double d : {0.5, -0.5}) {
    Owned out;
    ASSERT_EQ(spline.getOffsetCurves(d, out.items), Zcad::eOk);
    const ZcDbCurve* c = out.curve(0);
    ZcDbSpline* os = ZcDbSpline::cast(c);
    ASSERT_NE(os, nullptr);
    EXPECT_FALSE(os->hasFitData());
    // The stated tolerance: 1e-7 of the size (the box diagonal) plus the distance.
    ZcDbExtents box;
    spline.getGeomExtents(box);
    const double tol = 1e-7 * ((box.maxPoint() - box.minPoint()).length() + 0.5);
    for (const ZcGePoint3d& p : samples(*c, 400)) EXPECT_NEAR(distance(p), 0.5, tol);
    // Right of travel seen from the upward normal for positive distances.
    ZcGePoint3d s0, o0;
    ZcGeVector3d tan;
    spline.getStartPoint(s0);
    spline.getFirstDeriv(0.0, tan);
    c->getStartPoint(o0);
    EXPECT_TRUE(Near(o0, s0 + tan.crossProduct(up).normal() * d, 1e-7));
  }
  // A closed spline offsets to a closed spline, at the distance all round.
  ZcGePoint3dArray ring;
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(6, -1, 0), ZcGePoint3d(8, 4, 0), ZcGePoint3d(2, 6, 0),
                               ZcGePoint3d(0, 0, 0)})
    ring.append(p);
  ZcDbSpline loop(ring);
  ASSERT_TRUE(loop.isClosed());
  Owned around;
  ASSERT_EQ(loop.getOffsetCurves(0.4, around.items), Zcad::eOk);  // counter-clockwise: right is outside
  const ZcDbCurve* c = around.curve(0);
  EXPECT_TRUE(c->isClosed());
  double inner = 0, outer = 0;
  loop.getArea(inner);
  c->getArea(outer);
  EXPECT_GT(std::fabs(outer), std::fabs(inner));
  for (const ZcGePoint3d& p : samples(*c, 300)) EXPECT_NEAR(kxtest::DistanceToCurve(loop, p), 0.4, 2e-6);

  // A straight sloping spline offsets sideways, as seen in plan.
  ZcGePoint3dArray slope;
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 1), ZcGePoint3d(3, 0, 3)}) slope.append(p);
  ZcDbSpline ramp(slope);
  Owned side;
  ASSERT_EQ(ramp.getOffsetCurves(1.0, side.items), Zcad::eOk);
  for (const ZcGePoint3d& p : samples(*side.curve(0), 20)) {
    EXPECT_NEAR(p.y, -1.0, 1e-9);  // to the right of travel along +x
    EXPECT_NEAR(p.z, p.x, 1e-9);
  }

  ZcGePoint3dArray skew;
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 2, 0), ZcGePoint3d(3, 1, 2), ZcGePoint3d(4, 4, -1)})
    skew.append(p);
  ZcDbSpline spatial(skew);
  Owned none;
  EXPECT_EQ(spatial.getOffsetCurves(0.5, none.items), Zcad::eNonPlanarEntity);
  EXPECT_EQ(spline.getOffsetCurves(NAN, none.items), Zcad::eInvalidInput);
  EXPECT_EQ(spline.getOffsetCurvesGivenPlaneNormal(ZcGeVector3d::kXAxis, 0.5, none.items), Zcad::eInvalidInput);
  EXPECT_EQ(none.items.length(), 0);
}

namespace {
// A quarter circle of radius 5 about the origin as a rational quadratic over
// [0, 1]: its rational continuation stays on the circle.
std::unique_ptr<ZcDbSpline> quarterCircle() {
  ZcGePoint3dArray ctl;
  for (const ZcGePoint3d& p : {ZcGePoint3d(5, 0, 0), ZcGePoint3d(5, 5, 0), ZcGePoint3d(0, 5, 0)}) ctl.append(p);
  ZcGeDoubleArray knots, w;
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  for (double x : {1.0, std::sqrt(0.5), 1.0}) w.append(x);
  return std::make_unique<ZcDbSpline>(2, true, false, false, ctl, knots, w);
}
}  // namespace

TEST(SplineExtend, ContinuesTheEndSpans) {
  // The circle's continuation: both ways, every point still at radius 5, the
  // old part unchanged.
  auto arc = quarterCircle();
  ZcGePoint3d before;
  arc->getPointAtParam(0.5, before);
  ASSERT_EQ(arc->extend(1.6), Zcad::eOk);
  ASSERT_EQ(arc->extend(-0.4), Zcad::eOk);
  double p0 = 0, p1 = 0;
  arc->getStartParam(p0);
  arc->getEndParam(p1);
  EXPECT_DOUBLE_EQ(p0, -0.4);
  EXPECT_DOUBLE_EQ(p1, 1.6);
  ZcGePoint3d after;
  arc->getPointAtParam(0.5, after);
  EXPECT_TRUE(Near(after, before));
  for (const ZcGePoint3d& p : samples(*arc, 200)) EXPECT_NEAR(p.distanceTo(ZcGePoint3d::kOrigin), 5.0, 1e-9);
  ZcGePoint3d end;
  arc->getEndPoint(end);
  EXPECT_GT(end.x, -5.0);
  EXPECT_LT(end.x, 0.0);  // past the quarter, into the second quadrant

  // The cubic (t, t^3) for t in [0, 1] with an inner knot at 0.5 (control
  // points by knot insertion worked by hand): its extension is the
  // polynomial.
  ZcGePoint3dArray ctl;
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(1.0 / 6, 0, 0), ZcGePoint3d(0.5, 0, 0),
                               ZcGePoint3d(5.0 / 6, 0.5, 0), ZcGePoint3d(1, 1, 0)})
    ctl.append(p);
  ZcGeDoubleArray knots, none;
  for (double k : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  ZcDbSpline cubic(3, false, false, false, ctl, knots, none);
  ASSERT_EQ(cubic.extend(2.0), Zcad::eOk);
  ASSERT_EQ(cubic.extend(-1.0), Zcad::eOk);
  for (double t : {-1.0, -0.5, 0.3, 1.5, 2.0}) {
    ZcGePoint3d p;
    ASSERT_EQ(cubic.getPointAtParam(t, p), Zcad::eOk);
    EXPECT_TRUE(Near(p, ZcGePoint3d(t, t * t * t, 0), 1e-9)) << t;
  }

  // Extending to a point on the continuation reaches it; a point off it, a
  // parameter inside, a closed spline refuse.
  auto arc2 = quarterCircle();
  const ZcGePoint3d at120(5 * std::cos(2 * std::numbers::pi / 3), 5 * std::sin(2 * std::numbers::pi / 3), 0);
  ASSERT_EQ(arc2->extend(false, at120), Zcad::eOk);
  arc2->getEndPoint(end);
  EXPECT_TRUE(Near(end, at120, 1e-8));
  const ZcGePoint3d atMinus30(5 * std::cos(-std::numbers::pi / 6), 5 * std::sin(-std::numbers::pi / 6), 0);
  ASSERT_EQ(arc2->extend(true, atMinus30), Zcad::eOk);
  ZcGePoint3d start;
  arc2->getStartPoint(start);
  EXPECT_TRUE(Near(start, atMinus30, 1e-8));
  EXPECT_EQ(arc2->extend(false, ZcGePoint3d(-6, 1, 0)), Zcad::eInvalidInput);
  EXPECT_EQ(arc2->extend(0.5), Zcad::eInvalidInput);
  ZcGePoint3dArray ring;
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 0, 0), ZcGePoint3d(2, 3, 0), ZcGePoint3d(0, 0, 0)})
    ring.append(p);
  ZcDbSpline closed(ring);
  ASSERT_TRUE(closed.isClosed());
  EXPECT_EQ(closed.extend(10.0), Zcad::eNotApplicable);
  // A fit spline extends too and loses its fit data.
  ZcDbSpline fitted(ctl);
  ASSERT_TRUE(fitted.hasFitData());
  fitted.getEndParam(p1);
  ASSERT_EQ(fitted.extend(p1 + 0.5), Zcad::eOk);
  EXPECT_FALSE(fitted.hasFitData());
}
