/*
 * Holds an elliptical arc in 3D as a centre, two perpendicular unit axes, two radii and a pair of
 * eccentric angles, and implements its setters, queries, transformation and line intersection. The
 * queries project points onto the axes, and dividing by the radii turns the ellipse into a unit
 * circle. Finding new principal axes and boxing an arc are handed to kxp::ellipse. The formulas
 * rely on the axes being orthonormal, so code that changes one axis must rebuild the other with
 * it.
 */
#include <ge/EllipArc3d.h>

#include <ge/LinearEnt3d.h>

#include "EllipseCore.h"

// These names are what EllipArc.inc is written against, so they must be defined before it is
// included.
#define KXP_ELLIP_ARC ZcGeEllipArc3d
#define KXP_CIRC_ARC ZcGeCircArc3d
#define KXP_VECTOR ZcGeVector3d
#define KXP_POINT ZcGePoint3d
#include "EllipArc.inc"

// Keeps the direction of majorAxis and takes from minorAxis just the part perpendicular to it: (M
// x m) x M. For example, major (2,0,0) with minor (1,3,0) gives (1,0,0) and (0,1,0). Zero,
// non-finite or nearly parallel input leaves both axes as they were.
ZcGeEllipArc3d& ZcGeEllipArc3d::setAxes(const ZcGeVector3d& majorAxis, const ZcGeVector3d& minorAxis) {
  const double len = majorAxis.length();
  // The negated comparison also rejects NaN, which a plain len <= 0.0 would let through.
  if (!(len > 0.0) || !std::isfinite(len)) return *this;
  const ZcGeVector3d M = majorAxis / len;
  const ZcGeVector3d n = M.crossProduct(minorAxis);
  const double nl = n.length();
  if (!(nl > 1e-14 * std::max(1.0, minorAxis.length()))) return *this;
  mMajorAxis = M;
  mMinorAxis = (n / nl).crossProduct(M);
  return *this;
}

ZcGeEllipArc3d& ZcGeEllipArc3d::set(const ZcGeCircArc3d& arc) {
  mCenter = arc.center();
  const ZcGeVector3d ref = arc.refVec(), nrm = arc.normal();
  const double rl = ref.length(), nl = nrm.length();
  if (rl > 0.0 && nl > 0.0) {
    mMajorAxis = ref / rl;
    mMinorAxis = (nrm / nl).crossProduct(mMajorAxis);
  }
  mMajorRadius = mMinorRadius = arc.radius();
  mStartAng = arc.startAng();
  mEndAng = arc.endAng();
  return *this;
}

void ZcGeEllipArc3d::getPlane(ZcGePlane& plane) const { plane = ZcGePlane(mCenter, mMajorAxis, mMinorAxis); }

bool ZcGeEllipArc3d::isInside(const ZcGePoint3d& pnt, const ZcGeTol& tol) const {
  if (mMajorRadius <= 0.0 || mMinorRadius <= 0.0) return false;
  const ZcGeVector3d r = pnt - mCenter;
  if (std::fabs(r.dotProduct(normal())) > tol.equalPoint()) return false;
  const double u = r.dotProduct(mMajorAxis), v = r.dotProduct(mMinorAxis);
  // A cheap reject on the implicit equation; points past it still have to clear the tolerance band
  // along the curve.
  if (u * u / (mMajorRadius * mMajorRadius) + v * v / (mMinorRadius * mMinorRadius) >= 1.0) return false;
  // The distance is measured to a full-turn copy, because the interior belongs to the whole
  // ellipse whatever part this arc sweeps.
  ZcGeEllipArc3d full(*this);
  full.setAngles(0.0, kTwoPi);
  return full.distanceTo(pnt) > tol.equalPoint();
}

ZcGeEllipArc3d& ZcGeEllipArc3d::transformBy(const ZcGeMatrix3d& xfm) {
  ZcGeVector3d nrm = normal();
  // The scaled axes are transformed as vectors. Afterwards they may no longer be perpendicular, so
  // principalAxes finds the true axes of the image.
  ZcGeVector3d U = mMajorAxis * mMajorRadius, W = mMinorAxis * mMinorRadius;
  U.transformBy(xfm);
  W.transformBy(xfm);
  nrm.transformBy(xfm);
  mCenter.transformBy(xfm);
  ZcGeVector3d M, N;
  double a = 0.0, b = 0.0, phi = 0.0;
  kxp::ellipse::principalAxes(U, W, M, N, a, b, phi);
  // A collapsed radius leaves no direction to normalise. Substitutes are chosen here so that the
  // axes do not become zero vectors.
  if (a <= 0.0) M = mMajorAxis;
  if (b <= 0.0) {
    ZcGeVector3d c = nrm.crossProduct(M);
    const double cl = c.length();
    N = cl > 0.0 ? c / cl : mMinorAxis;
  }
  mMajorAxis = M;
  mMinorAxis = N;
  mMajorRadius = a;
  mMinorRadius = b;
  // The same point now has the angle t - phi. Stretching a unit circle by 2 in y gives phi = pi/2,
  // so the point at angle 0 moves to -pi/2.
  mStartAng -= phi;
  mEndAng -= phi;
  return *this;
}

bool ZcGeEllipArc3d::intersectWith(const ZcGeLinearEnt3d& line, int& intn, ZcGePoint3d& p1, ZcGePoint3d& p2,
                                   const ZcGeTol& tol) const {
  intn = 0;
  const double a = mMajorRadius, b = mMinorRadius;
  if (a <= 0.0 || b <= 0.0) return false;
  const ZcGePoint3d P0 = line.evalPoint(0.0);
  const ZcGeVector3d D = line.evalPoint(1.0) - P0;
  const double dl = D.length();
  if (!(dl > 0.0)) return false;
  const ZcGeVector3d nrm = normal();
  const ZcGeVector3d r = P0 - mCenter;
  ZcGeInterval iv;
  line.getInterval(iv);
  // Turns the distance tolerance into line parameter units, since a step of 1 in s covers a length
  // dl.
  const double sTol = tol.equalPoint() / dl;
  auto inBounds = [&](double s) {
    if (iv.isBoundedBelow() && s < iv.lowerBound() - sTol) return false;
    if (iv.isBoundedAbove() && s > iv.upperBound() + sTol) return false;
    return true;
  };
  const double dn = D.dotProduct(nrm), rn = r.dotProduct(nrm);
  if (std::fabs(dn) > tol.equalVector() * dl) {
    // The line crosses the plane: at most the crossing point.
    const double s = -rn / dn;
    if (!inBounds(s)) return false;
    const ZcGePoint3d q = P0 + D * s;
    if (!isOn(q, tol)) return false;
    p1 = q;
    intn = 1;
    return true;
  }
  if (std::fabs(rn) > tol.equalPoint()) return false;
  // In these scaled coordinates the ellipse is the unit circle, and substituting the line gives A
  // s^2 + B s + C = 0.
  const double u0 = r.dotProduct(mMajorAxis) / a, v0 = r.dotProduct(mMinorAxis) / b;
  const double u1 = D.dotProduct(mMajorAxis) / a, v1 = D.dotProduct(mMinorAxis) / b;
  const double A = u1 * u1 + v1 * v1, B = 2.0 * (u0 * u1 + v0 * v1), C = u0 * u0 + v0 * v0 - 1.0;
  double disc = B * B - 4.0 * A * C;
  const double touch = 8.0 * A * tol.equalPoint() / std::min(a, b);
  if (disc < 0.0 && disc > -touch) disc = 0.0;
  if (disc < 0.0) return false;
  double s[2];
  int ns = 0;
  if (disc == 0.0) {
    s[ns++] = -B / (2.0 * A);
  } else {
    // Adding the root with the sign of B avoids cancellation; the other solution follows from the
    // product C / A. With A = 0.25, B = -2.5, C = 5.25, q is 1.75 and the roots are 7 and 3, then
    // sorted so that p1 comes first along the line.
    const double q = -0.5 * (B + (B >= 0.0 ? std::sqrt(disc) : -std::sqrt(disc)));
    const double r1 = q / A, r2 = q != 0.0 ? C / q : -r1;
    s[0] = std::min(r1, r2);
    s[1] = std::max(r1, r2);
    ns = 2;
  }
  // Dividing by the larger radius keeps the angular slack within the point tolerance everywhere on
  // the ellipse.
  const double angTol = tol.equalPoint() / std::max(a, b);
  ZcGePoint3d pts[2];
  for (int i = 0; i < ns; ++i) {
    if (!inBounds(s[i])) continue;
    const double t = std::atan2(v0 + s[i] * v1, u0 + s[i] * u1);
    if (!angleOnArc(t, mStartAng, mEndAng, angTol)) continue;
    pts[intn++] = P0 + D * s[i];
  }
  if (intn > 0) p1 = pts[0];
  if (intn > 1) p2 = pts[1];
  return intn > 0;
}

// Negating both the minor axis and the angle leaves sin t N unchanged, so the points stay put
// while the ends swap: [0, 1] becomes [-1, 0].
void ZcGeEllipArc3d::reverseParamImpl() {
  mMinorAxis = mMinorAxis * -1.0;
  const double s = -mEndAng, e = -mStartAng;
  mStartAng = s;
  mEndAng = e;
}

bool ZcGeEllipArc3d::isPlanarImpl(ZcGePlane& plane, const ZcGeTol&) const {
  getPlane(plane);
  return true;
}

ZcGeBoundBlock3d ZcGeEllipArc3d::boundBlockImpl(double fromParam, double toParam) const {
  const kxp::Aabb<3> bb = kxp::ellipse::box<3>(mCenter, mMajorAxis, mMinorAxis, mMajorRadius, mMinorRadius,
                                                fromParam, toParam);
  return ZcGeBoundBlock3d(ZcGePoint3d(bb.lo[0], bb.lo[1], bb.lo[2]), ZcGePoint3d(bb.hi[0], bb.hi[1], bb.hi[2]));
}
