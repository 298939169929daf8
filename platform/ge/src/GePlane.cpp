// Planar entities.
#include <ge/LinearEnt3d.h>
#include <ge/Plane.h>

#include <cmath>

// Implements planar geometry on an origin and two spanning axes, which need be neither unit length
// nor perpendicular. The normal is recomputed from the axes whenever a distance, projection,
// intersection or angle test needs it, so the order of the axes decides which side is positive.
// ZcGePlane adds checked setters that write the three fields only after their input passes, so a
// rejected call leaves the plane as it was. Failed projections and intersections return false
// without touching their output argument.
const ZcGePlane ZcGePlane::kXYPlane(ZcGePoint3d(0, 0, 0), ZcGeVector3d(1, 0, 0), ZcGeVector3d(0, 1, 0));
const ZcGePlane ZcGePlane::kYZPlane(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 1, 0), ZcGeVector3d(0, 0, 1));
const ZcGePlane ZcGePlane::kZXPlane(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(1, 0, 0));

ZcGePlanarEnt::ZcGePlanarEnt() : mOrigin(0, 0, 0), mU(1, 0, 0), mV(0, 1, 0) {}

ZcGeEntity3d& ZcGePlanarEnt::transformBy(const ZcGeMatrix3d& xfm) {
  const ZcGePoint3d o = xfm * mOrigin;
  // The axes transform as vectors, so a translation moves only the origin. All three results stay
  // in locals until the collapse test has passed.
  const ZcGeVector3d u = xfm * mU, v = xfm * mV;
  // A transformation that collapses the plane leaves it unchanged.
  if (u.crossProduct(v).lengthSqrd() == 0.0) return *this;
  mOrigin = o;
  mU = u;
  mV = v;
  return *this;
}

ZcGeVector3d ZcGePlanarEnt::normal() const {
  const ZcGeVector3d n = mU.crossProduct(mV);
  const double len = n.length();
  // Axes that span no area give +Z instead of a division by zero. Swapping mU and mV flips the
  // sign.
  return len > 0.0 ? n / len : ZcGeVector3d::kZAxis;
}
void ZcGePlanarEnt::getCoefficients(double& a, double& b, double& c, double& d) const {
  const ZcGeVector3d n = normal();
  a = n.x;
  b = n.y;
  c = n.z;
  // The upward-facing plane z = 5 has n = (0, 0, 1) and so d = -5, which makes ax + by + cz + d
  // zero on the plane.
  d = -n.dotProduct(mOrigin.asVector());
}
void ZcGePlanarEnt::getCoordSystem(ZcGePoint3d& origin, ZcGeVector3d& axis1, ZcGeVector3d& axis2) const {
  origin = mOrigin;
  axis1 = mU;
  axis2 = mV;
}
ZcGePoint3d ZcGePlanarEnt::closestPointTo(const ZcGePoint3d& pnt, const ZcGeTol&) const {
  const ZcGeVector3d n = normal();
  return pnt - n * (pnt - mOrigin).dotProduct(n);
}
double ZcGePlanarEnt::distanceTo(const ZcGePoint3d& pnt) const {
  return std::fabs((pnt - mOrigin).dotProduct(normal()));
}
ZcGePoint2d ZcGePlanarEnt::paramOf(const ZcGePoint3d& pnt, const ZcGeTol&) const {
  // Solve (p - o) = u * s + v * t in the least-squares sense (Gram matrix).
  const ZcGeVector3d w = pnt - mOrigin;
  const double uu = mU.dotProduct(mU), uv = mU.dotProduct(mV), vv = mV.dotProduct(mV);
  const double wu = w.dotProduct(mU), wv = w.dotProduct(mV);
  // With u = (2, 0, 0), v = (1, 1, 0) and w = (3, 1, 0), det is 4 * 2 - 2 * 2 = 4 and both
  // parameters come out as 1. The uv terms are what make skewed axes work.
  const double det = uu * vv - uv * uv;
  if (det == 0.0) return {0.0, 0.0};
  return {(wu * vv - wv * uv) / det, (wv * uu - wu * uv) / det};
}
ZcGePoint3d ZcGePlanarEnt::evalPoint(const ZcGePoint2d& param) const { return mOrigin + mU * param.x + mV * param.y; }

bool ZcGePlanarEnt::project(const ZcGePoint3d& pnt, const ZcGeVector3d& dir, ZcGePoint3d& projPnt,
                            const ZcGeTol& tol) const {
  const ZcGeVector3d n = normal();
  if (dir.isZeroLength(tol) || dir.isPerpendicularTo(n, tol)) return false;
  const double dn = dir.dotProduct(n);
  if (dn == 0.0) return false;
  projPnt = pnt - dir * ((pnt - mOrigin).dotProduct(n) / dn);
  return true;
}

bool ZcGePlanarEnt::intersectWith(const ZcGeLinearEnt3d& linEnt, ZcGePoint3d& pnt, const ZcGeTol& tol) const {
  const ZcGeVector3d n = normal();
  const ZcGeVector3d d = linEnt.paramVector();
  if (d.isZeroLength(tol) || d.isPerpendicularTo(n, tol)) return false;
  const double dn = d.dotProduct(n);
  if (dn == 0.0) return false;
  const double t = (mOrigin - linEnt.pointOnLine()).dotProduct(n) / dn;
  double lo, hi;
  linEnt.paramBounds(lo, hi);
  // Turns the distance tolerance into parameter units: for a direction of length 10, 0.001 becomes
  // 0.0001. A hit accepted just past an end is not clamped back to it.
  const double slack = tol.equalPoint() / d.length();
  if (t < lo - slack || t > hi + slack) return false;
  pnt = linEnt.pointOnLine() + d * t;
  return true;
}

bool ZcGePlanarEnt::isParallelTo(const ZcGeLinearEnt3d& linEnt, const ZcGeTol& tol) const {
  return linEnt.paramVector().isPerpendicularTo(normal(), tol);
}
bool ZcGePlanarEnt::isParallelTo(const ZcGePlanarEnt& other, const ZcGeTol& tol) const {
  return normal().isParallelTo(other.normal(), tol);
}
bool ZcGePlanarEnt::isPerpendicularTo(const ZcGeLinearEnt3d& linEnt, const ZcGeTol& tol) const {
  return linEnt.paramVector().isParallelTo(normal(), tol);
}
bool ZcGePlanarEnt::isPerpendicularTo(const ZcGePlanarEnt& other, const ZcGeTol& tol) const {
  return normal().isPerpendicularTo(other.normal(), tol);
}
bool ZcGePlanarEnt::isCoplanarTo(const ZcGePlanarEnt& other, const ZcGeTol& tol) const {
  // Once the normals are parallel, testing one point is enough. Opposite normals also pass.
  return isParallelTo(other, tol) && distanceTo(other.pointOnPlane()) <= tol.equalPoint();
}
bool ZcGePlanarEnt::isOnImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const {
  return distanceTo(pnt) <= tol.equalPoint();
}

// -------------------------------------------------------------------- ZcGePlane

ZcGePlane::ZcGePlane() = default;
ZcGePlane::ZcGePlane(const ZcGePoint3d& origin, const ZcGeVector3d& normal) {
  // Set first so that a rejected normal still leaves a plane through the requested origin, with
  // the default XY axes.
  mOrigin = origin;
  set(origin, normal);
}
ZcGePlane::ZcGePlane(const ZcGePoint3d& origin, const ZcGeVector3d& uAxis, const ZcGeVector3d& vAxis) {
  mOrigin = origin;
  set(origin, uAxis, vAxis);
}
ZcGePlane::ZcGePlane(const ZcGePoint3d& pntU, const ZcGePoint3d& org, const ZcGePoint3d& pntV) {
  mOrigin = org;
  set(pntU, org, pntV);
}
ZcGePlane::ZcGePlane(double a, double b, double c, double d) { set(a, b, c, d); }

bool ZcGePlane::set(const ZcGePoint3d& pnt, const ZcGeVector3d& normal) {
  const double len = normal.length();
  if (!(len > ZcGeContext::gTol.equalVector()) || !std::isfinite(len)) return false;
  const ZcGeVector3d n = normal / len;
  ZcGeVector3d u = n.perpVector();
  u = u / u.length();
  mOrigin = pnt;
  mU = u;
  // Completes a right-handed set, so normal() gives n back: the normal (0, 0, 2) yields u = X and
  // v = Y.
  mV = n.crossProduct(u);
  return true;
}
bool ZcGePlane::set(const ZcGePoint3d& pntU, const ZcGePoint3d& org, const ZcGePoint3d& pntV) {
  return set(org, pntU - org, pntV - org);
}
// The coefficients need not be normalized: (0, 0, 2, -10) has l2 = 4 and gives the point (0, 0,
// 5).
bool ZcGePlane::set(double a, double b, double c, double d) {
  const ZcGeVector3d n(a, b, c);
  const double l2 = n.lengthSqrd();
  if (!(l2 > 0.0) || !std::isfinite(l2)) return false;
  // The point of the plane closest to the origin.
  return set(ZcGePoint3d::kOrigin - n * (d / l2), n);
}
bool ZcGePlane::set(const ZcGePoint3d& org, const ZcGeVector3d& uAxis, const ZcGeVector3d& vAxis) {
  if (uAxis.isZeroLength() || vAxis.isZeroLength() || uAxis.isParallelTo(vAxis)) return false;
  mOrigin = org;
  // The axes are kept as given, because their lengths and angle define the parameters that paramOf
  // and evalPoint exchange.
  mU = uAxis;
  mV = vAxis;
  return true;
}

bool ZcGePlane::isEqualTo(const ZcGeEntity3d& ent, const ZcGeTol& tol) const {
  if (ent.type() != ZcGe::kPlane) return false;
  const ZcGePlane& o = static_cast<const ZcGePlane&>(ent);
  // Equality means the same set of points; origin, axes and normal direction may differ.
  return isCoplanarTo(o, tol);
}
double ZcGePlane::signedDistanceTo(const ZcGePoint3d& pnt) const { return (pnt - mOrigin).dotProduct(normal()); }

bool ZcGePlane::intersectWith(const ZcGePlane& other, ZcGeLine3d& resLine, const ZcGeTol& tol) const {
  const ZcGeVector3d n1 = normal(), n2 = other.normal();
  const ZcGeVector3d dir = n1.crossProduct(n2);
  // Both normals have unit length, so this is the sine of the angle between the planes.
  if (dir.length() <= tol.equalVector()) return false;
  // Point on both planes closest to the origin.
  const double d1 = n1.dotProduct(mOrigin.asVector()), d2 = n2.dotProduct(other.mOrigin.asVector());
  // The planes x = 2 and y = 3 give dir = (0, 0, 1) and p = (2, 3, 0).
  const ZcGeVector3d p = (n2.crossProduct(dir) * d1 + dir.crossProduct(n1) * d2) / dir.lengthSqrd();
  resLine.set(ZcGePoint3d::kOrigin + p, dir.normal());
  return true;
}
