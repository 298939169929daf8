/*
 * Supplies the 2D-only operations of the elliptical arc, while EllipArc.inc brings in the shared
 * ones through the macros. The point at angle t is the center plus cos t times the major radius
 * along the major axis plus sin t times the minor radius along the minor axis. The code keeps the
 * axes perpendicular and of unit length, and the side on which the minor axis lies sets the sweep
 * direction.
 */
#include <ge/EllipArc2d.h>

#include <ge/LinearEnt2d.h>

#include "EllipseCore.h"

#define KXP_ELLIP_ARC ZcGeEllipArc2d
#define KXP_CIRC_ARC ZcGeCircArc2d
#define KXP_VECTOR ZcGeVector2d
#define KXP_POINT ZcGePoint2d
#include "EllipArc.inc"

ZcGeEllipArc2d& ZcGeEllipArc2d::setAxes(const ZcGeVector2d& majorAxis, const ZcGeVector2d& minorAxis) {
  const double len = majorAxis.length();
  // A zero, infinite or NaN length leaves the arc as it was.
  if (!(len > 0.0) || !std::isfinite(len)) return *this;
  mMajorAxis = majorAxis / len;
  // The given minor axis only chooses the side: (2, 0) with (1, -3) gives the axes (1, 0) and (0,
  // -1).
  mMinorAxis = mMajorAxis.perpVector();
  if (majorAxis.crossProduct(minorAxis) < 0.0) mMinorAxis.negate();
  return *this;
}

ZcGeEllipArc2d& ZcGeEllipArc2d::set(const ZcGeCircArc2d& arc) {
  mCenter = arc.center();
  // The circle's angles count from its reference vector, so with that as major axis they carry
  // over unchanged.
  mMajorAxis = arc.refVec();
  const double len = mMajorAxis.length();
  mMajorAxis = len > 0.0 ? mMajorAxis / len : ZcGeVector2d(1.0, 0.0);
  mMinorAxis = mMajorAxis.perpVector();
  if (arc.isClockWise()) mMinorAxis.negate();
  mMajorRadius = mMinorRadius = arc.radius();
  mStartAng = arc.startAng();
  mEndAng = arc.endAng();
  return *this;
}

bool ZcGeEllipArc2d::isInside(const ZcGePoint2d& pnt, const ZcGeTol& tol) const {
  if (mMajorRadius <= 0.0 || mMinorRadius <= 0.0) return false;
  const ZcGeVector2d r = pnt - mCenter;
  const double u = r.dotProduct(mMajorAxis), v = r.dotProduct(mMinorAxis);
  // Dividing by the radii maps the ellipse to the unit circle, which settles outside points
  // without a distance search.
  if (u * u / (mMajorRadius * mMajorRadius) + v * v / (mMinorRadius * mMinorRadius) >= 1.0) return false;
  // Strictly inside: farther than the tolerance from the ellipse itself.
  ZcGeEllipArc2d full(*this);
  // The nearest point may lie beyond this arc's ends, so the copy is opened to the full ellipse.
  full.setAngles(0.0, kTwoPi);
  return full.distanceTo(pnt) > tol.equalPoint();
}

ZcGeEllipArc2d& ZcGeEllipArc2d::transformBy(const ZcGeMatrix2d& xfm) {
  ZcGeVector2d U = mMajorAxis * mMajorRadius, W = mMinorAxis * mMinorRadius;
  U.transformBy(xfm);
  W.transformBy(xfm);
  mCenter.transformBy(xfm);
  // Records the orientation after the transform, which a mirror flips, for the case where N has to
  // be rebuilt below.
  const bool cw = U.crossProduct(W) < 0.0;
  ZcGeVector2d M, N;
  double a = 0.0, b = 0.0, phi = 0.0;
  kxp::ellipse::principalAxes(U, W, M, N, a, b, phi);
  // An ellipse flattened to a line or point can lack an axis direction; one is filled in so that
  // the pair stays usable.
  if (a <= 0.0) M = mMajorAxis;
  if (b <= 0.0 || !(std::fabs(M.crossProduct(N)) > 0.5)) {
    N = M.perpVector();
    if (cw) N.negate();
  }
  mMajorAxis = M;
  mMinorAxis = N;
  mMajorRadius = a;
  mMinorRadius = b;
  // Angles now count from the new major axis, so both ends shift by phi to stay at the same
  // points.
  mStartAng -= phi;
  mEndAng -= phi;
  return *this;
}

bool ZcGeEllipArc2d::intersectWith(const ZcGeLinearEnt2d& line, int& intn, ZcGePoint2d& p1, ZcGePoint2d& p2,
                                   const ZcGeTol& tol) const {
  intn = 0;
  const double a = mMajorRadius, b = mMinorRadius;
  if (a <= 0.0 || b <= 0.0) return false;
  const ZcGePoint2d P0 = line.evalPoint(0.0);
  const ZcGeVector2d D = line.evalPoint(1.0) - P0;
  const double dl = D.length();
  if (!(dl > 0.0)) return false;
  const ZcGeVector2d r = P0 - mCenter;
  // In axis coordinates divided by the radii the ellipse is the unit circle, and the line keeps
  // its parameter s.
  const double u0 = r.dotProduct(mMajorAxis) / a, v0 = r.dotProduct(mMinorAxis) / b;
  const double u1 = D.dotProduct(mMajorAxis) / a, v1 = D.dotProduct(mMinorAxis) / b;
  const double A = u1 * u1 + v1 * v1, B = 2.0 * (u0 * u1 + v0 * v1), C = u0 * u0 + v0 * v0 - 1.0;
  double disc = B * B - 4.0 * A * C;
  // A line passing within the tolerance of the ellipse touches it.
  const double touch = 8.0 * A * tol.equalPoint() / std::min(a, b);
  // A scaled line at distance 1 + e from the center has disc = 4A(1 - (1 + e)^2), about -8Ae;
  // touch is that amount for e = tol / min(a, b).
  if (disc < 0.0 && disc > -touch) disc = 0.0;
  if (disc < 0.0) return false;
  double s[2];
  int ns = 0;
  if (disc == 0.0) {
    s[ns++] = -B / (2.0 * A);
  } else {
    // Adding terms of equal sign avoids cancellation, and the other root follows from the product
    // C / A. With A = 1, B = -3, C = 2, q is 2 and the roots are 2 and 1.
    const double q = -0.5 * (B + (B >= 0.0 ? std::sqrt(disc) : -std::sqrt(disc)));
    const double r1 = q / A, r2 = q != 0.0 ? C / q : -r1;
    s[0] = std::min(r1, r2);
    s[1] = std::max(r1, r2);
    ns = 2;
  }
  ZcGeInterval iv;
  line.getInterval(iv);
  // Converts the tolerance from a length to a line parameter, and below to an angle.
  const double sTol = tol.equalPoint() / dl;
  const double angTol = tol.equalPoint() / std::max(a, b);
  ZcGePoint2d pts[2];
  for (int i = 0; i < ns; ++i) {
    if (iv.isBoundedBelow() && s[i] < iv.lowerBound() - sTol) continue;
    if (iv.isBoundedAbove() && s[i] > iv.upperBound() + sTol) continue;
    // The scaled coordinates give the ellipse parameter, which differs from the geometric angle
    // when the radii differ.
    const double t = std::atan2(v0 + s[i] * v1, u0 + s[i] * u1);
    if (!angleOnArc(t, mStartAng, mEndAng, angTol)) continue;
    pts[intn++] = P0 + D * s[i];
  }
  if (intn > 0) p1 = pts[0];
  if (intn > 1) p2 = pts[1];
  return intn > 0;
}

// The result tells whether the other curve is of a supported kind, not whether it is hit: a line
// that misses gives true and appends nothing.
bool ZcGeEllipArc2d::intersectWithCurve(const ZcGeCurve2d& other, ZcGePoint2dArray& points,
                                        const ZcGeTol& tol) const {
  if (!other.isKindOf(ZcGe::kLinearEnt2d)) return false;
  int n = 0;
  ZcGePoint2d p1, p2;
  intersectWith(static_cast<const ZcGeLinearEnt2d&>(other), n, p1, p2, tol);
  if (n > 0) points.append(p1);
  if (n > 1) points.append(p2);
  return true;
}

void ZcGeEllipArc2d::reverseParamImpl() {
  // E'(s) = E(-s) with the minor axis flipped.
  mMinorAxis.negate();
  // Angles 0.5 to 2 become -2 to -0.5, so their order is kept while the arc runs backwards.
  const double s = -mEndAng, e = -mStartAng;
  mStartAng = s;
  mEndAng = e;
}

ZcGeBoundBlock2d ZcGeEllipArc2d::boundBlockImpl(double fromParam, double toParam) const {
  const kxp::Aabb<2> bb = kxp::ellipse::box<2>(mCenter, mMajorAxis, mMinorAxis, mMajorRadius, mMinorRadius,
                                                fromParam, toParam);
  return ZcGeBoundBlock2d(ZcGePoint2d(bb.lo[0], bb.lo[1]), ZcGePoint2d(bb.hi[0], bb.hi[1]));
}
