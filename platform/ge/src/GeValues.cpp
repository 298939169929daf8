// Points, vectors, scales and the process-wide tolerance.
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>
#include <ge/Matrix2d.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Scale.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

// Provides the arithmetic behind 2D and 3D points, vectors and scale factors: matrix products,
// rotation, mirroring, projection, angles and tolerant comparison. Mutating operations compute a
// complete result before assigning it and return the object itself, so calls can be chained.
// Vectors are compared with equalVector and points with equalPoint, and the parallel and
// perpendicular tests divide by the lengths so that the tolerance applies to an angle. Operations
// between a plane and 2D coordinates go through the plane's own axes, so their results are in
// units of those axes. The tolerance defined here is shared by the whole process, and changing it
// affects the vector projections that take no tolerance as well as the validation in
// ZcGePlane::set.
ZcGeTol ZcGeContext::gTol;

namespace {

// Maps an angle into [0, 2 pi), with non-finite input becoming 0. For example, -pi/2 becomes 3
// pi/2.
double wrapTwoPi(double a) {
  if (!std::isfinite(a)) return 0.0;
  a = std::fmod(a, (2.0 * std::numbers::pi));
  if (a < 0) a += (2.0 * std::numbers::pi);
  // Adding 2 pi to a tiny negative remainder can round to exactly 2 pi, which would fall outside
  // the half-open range.
  if (a >= (2.0 * std::numbers::pi)) a = 0.0;
  return a;
}
}  // namespace

// ---------------------------------------------------------------- ZcGeVector2d

ZcGeVector2d operator*(const ZcGeMatrix2d& m, const ZcGeVector2d& v) {
  // The translation column is left out because a vector has no position; the point product further
  // down adds it.
  return {m.entry[0][0] * v.x + m.entry[0][1] * v.y, m.entry[1][0] * v.x + m.entry[1][1] * v.y};
}
ZcGeVector2d& ZcGeVector2d::setToProduct(const ZcGeMatrix2d& mat, const ZcGeVector2d& vec) { return *this = mat * vec; }
ZcGeVector2d& ZcGeVector2d::transformBy(const ZcGeMatrix2d& leftSide) { return *this = leftSide * *this; }

ZcGeVector2d& ZcGeVector2d::rotateBy(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  // Both results need the old x and y, so neither member may be written before both are computed.
  // A positive angle turns counter-clockwise: (1, 0) by pi/2 becomes (0, 1).
  const double nx = c * x - s * y, ny = s * x + c * y;
  x = nx;
  y = ny;
  return *this;
}

ZcGeVector2d& ZcGeVector2d::mirror(const ZcGeVector2d& line) {
  const double l2 = line.lengthSqrd();
  // A line without direction leaves the vector unchanged. Otherwise its length does not matter:
  // (1, 2) mirrored in (3, 0) has d = 6 / 9 and becomes (1, -2).
  if (!(l2 > 0)) return *this;
  // Reflection: 2 (v.u) u - v with u the unit line direction.
  const double d = 2.0 * dotProduct(line) / l2;
  x = d * line.x - x;
  y = d * line.y - y;
  return *this;
}

double ZcGeVector2d::angle() const {
  if (x == 0.0 && y == 0.0) return 0.0;
  return wrapTwoPi(std::atan2(y, x));
}

// The result is unsigned and lies in [0, pi], so swapping the two vectors gives the same angle. A
// zero vector gives 0.
double ZcGeVector2d::angleTo(const ZcGeVector2d& vec) const {
  if ((x == 0.0 && y == 0.0) || (vec.x == 0.0 && vec.y == 0.0)) return 0.0;
  // atan2 of cross and dot is accurate at every angle.
  return std::fabs(std::atan2(crossProduct(vec), dotProduct(vec)));
}

// hypot avoids the overflow and underflow that squaring very large or very small components could
// cause.
double ZcGeVector2d::length() const { return std::hypot(x, y); }

ZcGeVector2d ZcGeVector2d::normal(const ZcGeTol& tol) const {
  ZcGeVector2d v(*this);
  return v.normalize(tol);
}
ZcGeVector2d& ZcGeVector2d::normalize(const ZcGeTol& tol) {
  ZcGe::ErrorCondition flag;
  return normalize(tol, flag);
}
ZcGeVector2d& ZcGeVector2d::normalize(const ZcGeTol& tol, ZcGe::ErrorCondition& flag) {
  const double len = length();
  // Written as a negated comparison so that a NaN length is rejected too. An infinite length would
  // reduce finite components to zero. On rejection the components keep their values, so a caller
  // that needs a unit vector must check the flag.
  if (!(len > tol.equalVector()) || !std::isfinite(len)) {
    flag = ZcGe::k0This;
    return *this;
  }
  flag = ZcGe::kOk;
  x /= len;
  y /= len;
  return *this;
}

bool ZcGeVector2d::isUnitLength(const ZcGeTol& tol) const { return std::fabs(length() - 1.0) <= tol.equalVector(); }
bool ZcGeVector2d::isZeroLength(const ZcGeTol& tol) const { return length() <= tol.equalVector(); }

bool ZcGeVector2d::isParallelTo(const ZcGeVector2d& vec, const ZcGeTol& tol) const {
  ZcGe::ErrorCondition flag;
  return isParallelTo(vec, tol, flag);
}
bool ZcGeVector2d::isParallelTo(const ZcGeVector2d& vec, const ZcGeTol& tol, ZcGe::ErrorCondition& flag) const {
  const double l1 = length(), l2 = vec.length();
  // A vector too short to have a direction is parallel to nothing, and the flag tells which
  // operand was at fault.
  if (!(l1 > tol.equalVector())) { flag = ZcGe::k0This; return false; }
  if (!(l2 > tol.equalVector())) { flag = ZcGe::k0Arg1; return false; }
  flag = ZcGe::kOk;
  // Cross product over lengths is the sine of the angle, so opposite vectors count as parallel;
  // isCodirectionalTo adds the sign test.
  return std::fabs(crossProduct(vec)) / (l1 * l2) <= tol.equalVector();
}
bool ZcGeVector2d::isCodirectionalTo(const ZcGeVector2d& vec, const ZcGeTol& tol) const {
  return isParallelTo(vec, tol) && dotProduct(vec) > 0.0;
}
bool ZcGeVector2d::isPerpendicularTo(const ZcGeVector2d& vec, const ZcGeTol& tol) const {
  const double l1 = length(), l2 = vec.length();
  if (!(l1 > tol.equalVector()) || !(l2 > tol.equalVector())) return false;
  // This is the cosine of the angle, which makes the tolerance independent of how long the vectors
  // are.
  return std::fabs(dotProduct(vec)) / (l1 * l2) <= tol.equalVector();
}
bool ZcGeVector2d::isEqualTo(const ZcGeVector2d& vec, const ZcGeTol& tol) const {
  return std::hypot(x - vec.x, y - vec.y) <= tol.equalVector();
}
ZcGeVector2d::operator ZcGeMatrix2d() const { return ZcGeMatrix2d::translation(*this); }

// ----------------------------------------------------------------- ZcGePoint2d

ZcGePoint2d operator*(const ZcGeMatrix2d& m, const ZcGePoint2d& p) {
  return {m.entry[0][0] * p.x + m.entry[0][1] * p.y + m.entry[0][2],
          m.entry[1][0] * p.x + m.entry[1][1] * p.y + m.entry[1][2]};
}
ZcGePoint2d& ZcGePoint2d::setToProduct(const ZcGeMatrix2d& mat, const ZcGePoint2d& pnt) { return *this = mat * pnt; }
ZcGePoint2d& ZcGePoint2d::transformBy(const ZcGeMatrix2d& leftSide) { return *this = leftSide * *this; }
ZcGePoint2d& ZcGePoint2d::rotateBy(double angle, const ZcGePoint2d& wrtPoint) {
  // Rotation works on the offset from wrtPoint, which therefore stays fixed.
  ZcGeVector2d v = *this - wrtPoint;
  v.rotateBy(angle);
  return *this = wrtPoint + v;
}
ZcGePoint2d& ZcGePoint2d::mirror(const ZcGeLine2d& line) {
  const ZcGePoint2d base = line.pointOnLine();
  ZcGeVector2d v = *this - base;
  // Vector mirroring keeps the line through the origin fixed, so the point is first expressed
  // relative to a point on the line. A zero direction leaves the point where it was.
  v.mirror(line.paramVector());
  return *this = base + v;
}
ZcGePoint2d& ZcGePoint2d::scaleBy(double f, const ZcGePoint2d& wrtPoint) {
  return *this = wrtPoint + (*this - wrtPoint) * f;
}
double ZcGePoint2d::distanceTo(const ZcGePoint2d& p) const { return std::hypot(x - p.x, y - p.y); }
bool ZcGePoint2d::isEqualTo(const ZcGePoint2d& p, const ZcGeTol& tol) const {
  return distanceTo(p) <= tol.equalPoint();
}

// ---------------------------------------------------------------- ZcGeVector3d

ZcGeVector3d::ZcGeVector3d(const ZcGePlanarEnt& pln, const ZcGeVector2d& vec) { set(pln, vec); }

ZcGeVector3d& ZcGeVector3d::set(const ZcGePlanarEnt& pln, const ZcGeVector2d& vec) {
  ZcGePoint3d o;
  ZcGeVector3d u, v;
  pln.getCoordSystem(o, u, v);
  // The plane's origin is fetched but not added, since a vector carries direction only. Axes
  // longer than one unit stretch the result accordingly.
  return *this = u * vec.x + v * vec.y;
}

ZcGeVector3d operator*(const ZcGeMatrix3d& m, const ZcGeVector3d& v) {
  return {m.entry[0][0] * v.x + m.entry[0][1] * v.y + m.entry[0][2] * v.z,
          m.entry[1][0] * v.x + m.entry[1][1] * v.y + m.entry[1][2] * v.z,
          m.entry[2][0] * v.x + m.entry[2][1] * v.y + m.entry[2][2] * v.z};
}
ZcGeVector3d& ZcGeVector3d::setToProduct(const ZcGeMatrix3d& mat, const ZcGeVector3d& vec) { return *this = mat * vec; }
ZcGeVector3d& ZcGeVector3d::transformBy(const ZcGeMatrix3d& leftSide) { return *this = leftSide * *this; }
ZcGeVector3d& ZcGeVector3d::rotateBy(double angle, const ZcGeVector3d& axis) {
  return *this = ZcGeMatrix3d::rotation(angle, axis) * *this;
}
ZcGeVector3d& ZcGeVector3d::mirror(const ZcGeVector3d& normalToPlane) {
  const double n2 = normalToPlane.lengthSqrd();
  if (!(n2 > 0)) return *this;
  // The normal may have any length: (1, 2, 3) with normal (0, 0, 2) subtracts (0, 0, 2) * 3 and
  // becomes (1, 2, -3).
  return *this -= normalToPlane * (2.0 * dotProduct(normalToPlane) / n2);
}
// paramOf accepts points only, so the vector is attached to a point of the plane and that point's
// own parameters are subtracted again.
ZcGeVector2d ZcGeVector3d::convert2d(const ZcGePlanarEnt& pln) const {
  // Components in the plane's (u, v) basis of the in-plane part.
  const ZcGePoint2d a = pln.paramOf(pln.pointOnPlane() + *this);
  const ZcGePoint2d b = pln.paramOf(pln.pointOnPlane());
  return a - b;
}

// Crosses with Z unless the vector lies close to Z, where that product would nearly vanish and Y
// is used instead. The threshold is compared with raw components, so it measures closeness to Z
// only for a unit vector, which is what ZcGePlane::set supplies. The result is not normalized;
// that caller divides by the length itself.
ZcGeVector3d ZcGeVector3d::perpVector() const {
  constexpr double kArb = 1.0 / 64.0;
  if (std::fabs(x) < kArb && std::fabs(y) < kArb) return kYAxis.crossProduct(*this);
  return kZAxis.crossProduct(*this);
}

double ZcGeVector3d::angleTo(const ZcGeVector3d& vec) const {
  if (lengthSqrd() == 0.0 || vec.lengthSqrd() == 0.0) return 0.0;
  // Cross length and dot product share the same scale factor, so neither vector has to be
  // normalized. The result lies in [0, pi].
  return std::atan2(crossProduct(vec).length(), dotProduct(vec));
}
// Extends the unsigned angle to a full turn: from X to Y it is pi/2 about +Z but 3 pi/2 about -Z.
// A reference perpendicular to the cross product keeps the unsigned angle.
double ZcGeVector3d::angleTo(const ZcGeVector3d& vec, const ZcGeVector3d& refVec) const {
  if (lengthSqrd() == 0.0 || vec.lengthSqrd() == 0.0) return 0.0;
  const ZcGeVector3d c = crossProduct(vec);
  const double a = std::atan2(c.length(), dotProduct(vec));
  // Counter-clockwise about refVec when the cross product points along it.
  if (c.dotProduct(refVec) < 0.0) return wrapTwoPi((2.0 * std::numbers::pi) - a);
  return wrapTwoPi(a);
}
double ZcGeVector3d::angleOnPlane(const ZcGePlanarEnt& pln) const {
  ZcGePoint3d o;
  ZcGeVector3d u, v;
  pln.getCoordSystem(o, u, v);
  const ZcGeVector3d n = pln.normal();
  // The angle is measured from the u axis in an orthonormal frame rebuilt from u and the normal,
  // because the plane's own v axis may be skewed or scaled and would distort it.
  const ZcGeVector3d uu = u.normal();
  const ZcGeVector3d vv = n.crossProduct(uu);
  const double a = dotProduct(uu), b = dotProduct(vv);
  // A vector along the normal has no direction in the plane and reports 0.
  if (a == 0.0 && b == 0.0) return 0.0;
  return wrapTwoPi(std::atan2(b, a));
}

double ZcGeVector3d::length() const { return std::sqrt(x * x + y * y + z * z); }

ZcGeVector3d ZcGeVector3d::normal(const ZcGeTol& tol) const {
  ZcGeVector3d v(*this);
  return v.normalize(tol);
}
ZcGeVector3d& ZcGeVector3d::normalize(const ZcGeTol& tol) {
  ZcGe::ErrorCondition flag;
  return normalize(tol, flag);
}
ZcGeVector3d& ZcGeVector3d::normalize(const ZcGeTol& tol, ZcGe::ErrorCondition& flag) {
  const double len = length();
  if (!(len > tol.equalVector()) || !std::isfinite(len)) {
    flag = ZcGe::k0This;
    return *this;
  }
  flag = ZcGe::kOk;
  x /= len;
  y /= len;
  z /= len;
  return *this;
}
bool ZcGeVector3d::isUnitLength(const ZcGeTol& tol) const { return std::fabs(length() - 1.0) <= tol.equalVector(); }
bool ZcGeVector3d::isZeroLength(const ZcGeTol& tol) const { return length() <= tol.equalVector(); }

bool ZcGeVector3d::isParallelTo(const ZcGeVector3d& vec, const ZcGeTol& tol) const {
  ZcGe::ErrorCondition flag;
  return isParallelTo(vec, tol, flag);
}
bool ZcGeVector3d::isParallelTo(const ZcGeVector3d& vec, const ZcGeTol& tol, ZcGe::ErrorCondition& flag) const {
  const double l1 = length(), l2 = vec.length();
  if (!(l1 > tol.equalVector())) { flag = ZcGe::k0This; return false; }
  if (!(l2 > tol.equalVector())) { flag = ZcGe::k0Arg1; return false; }
  flag = ZcGe::kOk;
  return crossProduct(vec).length() / (l1 * l2) <= tol.equalVector();
}
bool ZcGeVector3d::isCodirectionalTo(const ZcGeVector3d& vec, const ZcGeTol& tol) const {
  return isParallelTo(vec, tol) && dotProduct(vec) > 0.0;
}
bool ZcGeVector3d::isPerpendicularTo(const ZcGeVector3d& vec, const ZcGeTol& tol) const {
  const double l1 = length(), l2 = vec.length();
  if (!(l1 > tol.equalVector()) || !(l2 > tol.equalVector())) return false;
  return std::fabs(dotProduct(vec)) / (l1 * l2) <= tol.equalVector();
}

ZcGeMatrix3d ZcGeVector3d::rotateTo(const ZcGeVector3d& vec, const ZcGeVector3d& axis) const {
  if (lengthSqrd() == 0.0 || vec.lengthSqrd() == 0.0) return ZcGeMatrix3d::kIdentity;
  ZcGeVector3d ax = axis;
  // A zero axis asks for one to be derived; the cross product gives the shortest turn.
  if (ax.lengthSqrd() == 0.0) {
    ax = crossProduct(vec);
    // Scaled by both lengths, so the limit applies to the sine of the angle and not to the size of
    // the vectors.
    if (ax.length() <= 1e-12 * length() * vec.length()) {
      if (dotProduct(vec) > 0.0) return ZcGeMatrix3d::kIdentity;
      ax = perpVector();  // opposite vectors: any perpendicular axis
    }
  }
  // The angle follows the sense of ax. An axis opposite to the cross product yields 2 pi minus the
  // angle, which is the same turn seen from the other side.
  const double ang = angleTo(vec, ax);
  return ZcGeMatrix3d::rotation(ang, ax);
}

ZcGeVector3d ZcGeVector3d::project(const ZcGeVector3d& planeNormal, const ZcGeVector3d& projectDirection) const {
  ZcGe::ErrorCondition flag;
  // The flag is dropped here, so a failed projection looks the same as a vector that already lay
  // in the plane. Callers that must tell them apart need the overload with the flag.
  return project(planeNormal, projectDirection, ZcGeContext::gTol, flag);
}
ZcGeVector3d ZcGeVector3d::project(const ZcGeVector3d& planeNormal, const ZcGeVector3d& dir,
                                   const ZcGeTol& tol, ZcGe::ErrorCondition& flag) const {
  // The checks run in argument order and the first failure sets the flag; each one returns the
  // vector unprojected.
  if (planeNormal.isZeroLength(tol)) { flag = ZcGe::k0Arg1; return *this; }
  if (dir.isZeroLength(tol)) { flag = ZcGe::k0Arg2; return *this; }
  const double dn = dir.dotProduct(planeNormal);
  // A direction lying in the plane can never reach it. The exact zero test protects the division
  // below whatever the tolerance is.
  if (dir.isPerpendicularTo(planeNormal, tol) || dn == 0.0) { flag = ZcGe::kPerpendicularArg1Arg2; return *this; }
  flag = ZcGe::kOk;
  // Slides along dir until the normal component is gone: (0, 0, 4) along (1, 0, -2) onto the plane
  // with normal Z gives (2, 0, 0).
  return *this - dir * (dotProduct(planeNormal) / dn);
}
ZcGeVector3d ZcGeVector3d::orthoProject(const ZcGeVector3d& planeNormal) const {
  ZcGe::ErrorCondition flag;
  return orthoProject(planeNormal, ZcGeContext::gTol, flag);
}
ZcGeVector3d ZcGeVector3d::orthoProject(const ZcGeVector3d& planeNormal, const ZcGeTol& tol,
                                        ZcGe::ErrorCondition& flag) const {
  if (planeNormal.isZeroLength(tol)) { flag = ZcGe::k0Arg1; return *this; }
  flag = ZcGe::kOk;
  // Dividing by the squared length lets the normal have any length: (1, 2, 3) with normal (0, 0,
  // 2) uses the factor 1.5 and gives (1, 2, 0).
  return *this - planeNormal * (dotProduct(planeNormal) / planeNormal.lengthSqrd());
}
bool ZcGeVector3d::isEqualTo(const ZcGeVector3d& vec, const ZcGeTol& tol) const {
  return (*this - vec).length() <= tol.equalVector();
}
// Returns the index of the component with the largest magnitude, and ties go to the lower index:
// (1, -4, 4) gives 1.
unsigned int ZcGeVector3d::largestElement() const {
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  if (ax >= ay && ax >= az) return 0;
  return ay >= az ? 1 : 2;
}
ZcGeVector3d::operator ZcGeMatrix3d() const { return ZcGeMatrix3d::translation(*this); }

// ----------------------------------------------------------------- ZcGePoint3d

ZcGePoint3d::ZcGePoint3d(const ZcGePlanarEnt& pln, const ZcGePoint2d& pnt2d) { set(pln, pnt2d); }
ZcGePoint3d& ZcGePoint3d::set(const ZcGePlanarEnt& pln, const ZcGePoint2d& pnt2d) {
  // For points in the plane this undoes convert2d, as long as the plane's axes are unchanged in
  // between.
  return *this = pln.evalPoint(pnt2d);
}
ZcGePoint3d operator*(const ZcGeMatrix3d& m, const ZcGePoint3d& p) {
  double r[4];
  for (int i = 0; i < 4; ++i)
    r[i] = m.entry[i][0] * p.x + m.entry[i][1] * p.y + m.entry[i][2] * p.z + m.entry[i][3];
  // Homogeneous divide for matrices with a projective last row: (4, 6, 8, 2) becomes (2, 3, 4). A
  // w of 1 needs no division, and with a w of 0 or a non-finite w the first three values are
  // returned undivided.
  if (r[3] != 1.0 && r[3] != 0.0 && std::isfinite(r[3])) return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
  return {r[0], r[1], r[2]};
}
ZcGePoint3d& ZcGePoint3d::setToProduct(const ZcGeMatrix3d& mat, const ZcGePoint3d& pnt) { return *this = mat * pnt; }
ZcGePoint3d& ZcGePoint3d::transformBy(const ZcGeMatrix3d& leftSide) { return *this = leftSide * *this; }
ZcGePoint3d& ZcGePoint3d::rotateBy(double angle, const ZcGeVector3d& vec, const ZcGePoint3d& wrtPoint) {
  return *this = ZcGeMatrix3d::rotation(angle, vec, wrtPoint) * *this;
}
ZcGePoint3d& ZcGePoint3d::mirror(const ZcGePlane& pln) { return *this = ZcGeMatrix3d::mirroring(pln) * *this; }
ZcGePoint3d& ZcGePoint3d::scaleBy(double f, const ZcGePoint3d& wrtPoint) {
  return *this = wrtPoint + (*this - wrtPoint) * f;
}
// The height above the plane is lost, since paramOf solves for the in-plane part only.
ZcGePoint2d ZcGePoint3d::convert2d(const ZcGePlanarEnt& pln) const { return pln.paramOf(*this); }
double ZcGePoint3d::distanceTo(const ZcGePoint3d& p) const { return (*this - p).length(); }
ZcGePoint3d ZcGePoint3d::project(const ZcGePlane& pln, const ZcGeVector3d& vec) const {
  ZcGePoint3d r;
  // A direction parallel to the plane, or one of zero length, has no hit and returns the original
  // point.
  if (pln.project(*this, vec, r)) return r;
  return *this;
}
ZcGePoint3d ZcGePoint3d::orthoProject(const ZcGePlane& pln) const { return pln.closestPointTo(*this); }
bool ZcGePoint3d::isEqualTo(const ZcGePoint3d& p, const ZcGeTol& tol) const { return distanceTo(p) <= tol.equalPoint(); }

// ---------------------------------------------------------------------- scales

ZcGeScale2d ZcGeScale2d::inverse() const { return {sx != 0.0 ? 1.0 / sx : 0.0, sy != 0.0 ? 1.0 / sy : 0.0}; }
bool ZcGeScale2d::isProportional(const ZcGeTol& tol) const { return std::fabs(sx - sy) <= tol.equalVector(); }
bool ZcGeScale2d::isEqualTo(const ZcGeScale2d& s, const ZcGeTol& tol) const {
  return std::fabs(sx - s.sx) <= tol.equalVector() && std::fabs(sy - s.sy) <= tol.equalVector();
}
void ZcGeScale2d::getMatrix(ZcGeMatrix2d& mat) const {
  // Starting from identity overwrites whatever the caller's matrix held, including any
  // translation.
  mat = ZcGeMatrix2d::kIdentity;
  mat.entry[0][0] = sx;
  mat.entry[1][1] = sy;
}
ZcGeScale2d& ZcGeScale2d::extractScale(const ZcGeMatrix2d& m) {
  // The scale along each axis is the length of that matrix column, so rotation does not affect it:
  // the columns (0, 2) and (-3, 0) give 2 and 3. Lengths are never negative, so mirroring does not
  // show in the result.
  sx = std::hypot(m.entry[0][0], m.entry[1][0]);
  sy = std::hypot(m.entry[0][1], m.entry[1][1]);
  return *this;
}
ZcGeScale2d::operator ZcGeMatrix2d() const {
  ZcGeMatrix2d m;
  getMatrix(m);
  return m;
}

ZcGeScale3d ZcGeScale3d::inverse() const {
  // A zero factor inverts to zero rather than infinity, so multiplying a scale by its inverse
  // gives 1 only on the axes that were not zero.
  return {sx != 0.0 ? 1.0 / sx : 0.0, sy != 0.0 ? 1.0 / sy : 0.0, sz != 0.0 ? 1.0 / sz : 0.0};
}
bool ZcGeScale3d::isProportional(const ZcGeTol& tol) const {
  // Both factors are compared with sx, so sy and sz may differ from each other by up to twice the
  // tolerance. Signs count, so 1 and -1 are not proportional.
  return std::fabs(sx - sy) <= tol.equalVector() && std::fabs(sx - sz) <= tol.equalVector();
}
bool ZcGeScale3d::isEqualTo(const ZcGeScale3d& s, const ZcGeTol& tol) const {
  return std::fabs(sx - s.sx) <= tol.equalVector() && std::fabs(sy - s.sy) <= tol.equalVector() &&
         std::fabs(sz - s.sz) <= tol.equalVector();
}
void ZcGeScale3d::getMatrix(ZcGeMatrix3d& mat) const {
  mat = ZcGeMatrix3d::kIdentity;
  mat.entry[0][0] = sx;
  mat.entry[1][1] = sy;
  mat.entry[2][2] = sz;
}
ZcGeScale3d& ZcGeScale3d::extractScale(const ZcGeMatrix3d& m) {
  // The pointers let the loop pair each column with its member.
  double* s[3] = {&sx, &sy, &sz};
  for (int c = 0; c < 3; ++c)
    *s[c] = std::sqrt(m.entry[0][c] * m.entry[0][c] + m.entry[1][c] * m.entry[1][c] + m.entry[2][c] * m.entry[2][c]);
  return *this;
}
// Splits the scale off the matrix: the factors end up in this object, replacing its former values,
// and the three axis columns of m become unit length. The translation column is untouched, and any
// mirroring stays in m because the extracted factors carry no sign.
ZcGeScale3d& ZcGeScale3d::removeScale(ZcGeMatrix3d& m) {
  extractScale(m);
  const double s[3] = {sx, sy, sz};
  for (int c = 0; c < 3; ++c) {
    // A collapsed column has no direction to restore, so it stays zero instead of turning into
    // NaN.
    if (s[c] == 0.0) continue;
    for (int r = 0; r < 3; ++r) m.entry[r][c] /= s[c];
  }
  return *this;
}
ZcGeScale3d::operator ZcGeMatrix3d() const {
  ZcGeMatrix3d m;
  getMatrix(m);
  return m;
}
