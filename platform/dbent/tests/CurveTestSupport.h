// Helpers of the entity tests: point comparison and the checks every curve
// entity must pass against an independent geometry curve.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <dbent/Curve.h>
#include <ge/Curve3d.h>

namespace kxtest {

inline ::testing::AssertionResult Near(const ZcGePoint3d& a, const ZcGePoint3d& b, double tol = 1e-9) {
  if (a.distanceTo(b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << "), distance " << a.distanceTo(b);
}

inline ::testing::AssertionResult Near(const ZcGeVector3d& a, const ZcGeVector3d& b, double tol = 1e-9) {
  if ((a - b).length() <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Deletes the entities of a void-pointer array on scope exit.
struct Owned {
  ZcDbVoidPtrArray items;
  ~Owned() {
    for (int i = 0; i < items.length(); ++i) delete static_cast<ZcDbEntity*>(items[i]);
  }
  ZcDbCurve* curve(int i) const { return ZcDbCurve::cast(static_cast<ZcRxObject*>(static_cast<ZcDbEntity*>(items[i]))); }
};

// The distance of a point from a curve entity (through its closest point).
inline double DistanceToCurve(const ZcDbCurve& c, const ZcGePoint3d& p) {
  ZcGePoint3d q;
  if (c.getClosestPointTo(p, q, false) != Zcad::eOk) return 1e300;
  return p.distanceTo(q);
}

// The curve protocol of a bounded curve entity against a geometry curve of
// the same points, at n parameters spread over the range: points, lengths
// (distance <-> parameter both ways), first and second derivatives compared
// with central differences of the entity's own points.
inline void ExpectMatchesGe(const ZcDbCurve& c, const ZcGeCurve3d& ge, int n = 17) {
  double p0 = 0, p1 = 0;
  ASSERT_EQ(c.getStartParam(p0), Zcad::eOk);
  ASSERT_EQ(c.getEndParam(p1), Zcad::eOk);
  ZcGeInterval iv;
  ge.getInterval(iv);
  const double g0 = iv.lowerBound(), g1 = iv.upperBound();
  double total = 0;
  ASSERT_EQ(c.getDistAtParam(p1, total), Zcad::eOk);
  EXPECT_NEAR(total, ge.length(g0, g1), 1e-7 * (1 + total));
  for (int i = 0; i <= n; ++i) {
    const double f = static_cast<double>(i) / n;
    const double p = p0 + (p1 - p0) * f;
    ZcGePoint3d pt;
    ASSERT_EQ(c.getPointAtParam(p, pt), Zcad::eOk) << p;
    // The same point on the geometry curve, found by the length along it.
    double dist = 0;
    ASSERT_EQ(c.getDistAtParam(p, dist), Zcad::eOk);
    const double gp = dist <= 0 ? g0 : ge.paramAtLength(g0, dist);
    EXPECT_TRUE(Near(pt, ge.evalPoint(gp), 1e-7)) << "param " << p;
    // Back: point -> parameter -> distance.
    double back = 0;
    ASSERT_EQ(c.getParamAtPoint(pt, back), Zcad::eOk) << p;
    if (!(c.isClosed() && (i == 0 || i == n))) {
      EXPECT_NEAR(back, p, 1e-8 * (1 + std::fabs(p)));
    }
    double d2 = 0;
    ASSERT_EQ(c.getDistAtPoint(pt, d2), Zcad::eOk);
    if (!(c.isClosed() && (i == 0 || i == n))) {
      EXPECT_NEAR(d2, dist, 1e-7 * (1 + dist));
    }
    double pFromDist = 0;
    ASSERT_EQ(c.getParamAtDist(dist, pFromDist), Zcad::eOk);
    EXPECT_NEAR(pFromDist, p, 1e-7 * (1 + std::fabs(p)));
    // Derivatives against differences of the entity's points.
    if (i > 0 && i < n) {
      const double h = 1e-5 * (p1 - p0);
      ZcGePoint3d a, b;
      ASSERT_EQ(c.getPointAtParam(p - h, a), Zcad::eOk);
      ASSERT_EQ(c.getPointAtParam(p + h, b), Zcad::eOk);
      ZcGeVector3d d1, dd;
      ASSERT_EQ(c.getFirstDeriv(p, d1), Zcad::eOk);
      ASSERT_EQ(c.getSecondDeriv(p, dd), Zcad::eOk);
      const double scale = 1 + d1.length();
      EXPECT_TRUE(Near(d1, (b - a) / (2 * h), 1e-5 * scale)) << "first derivative at " << p;
      const ZcGeVector3d second = ((b - pt) + (a - pt)) / (h * h);
      EXPECT_TRUE(Near(dd, second, 1e-3 * (1 + dd.length()))) << "second derivative at " << p;
    }
  }
  // Out of range.
  ZcGePoint3d pt;
  if (!c.isPeriodic()) {
    EXPECT_EQ(c.getPointAtParam(p1 + (p1 - p0) + 1, pt), Zcad::eInvalidInput);
  }
}

}  // namespace kxtest
