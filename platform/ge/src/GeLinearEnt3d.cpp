// 3D lines, segments and rays.
#include <ge/CircArc3d.h>
#include <ge/LinearEnt3d.h>

#include <algorithm>
#include <cmath>

// Handles 3D lines, segments and rays as a base point plus a vector that is not normalised, with
// the same parameter scheme as in 2D. Intersections are first solved on the infinite carriers and
// then checked against paramBounds with a small slack. Unlike in 2D, two carriers can pass without
// meeting, so the direct intersection also tests their distance, while the projected one returns a
// point on each line. LinearEnt.inc is included here with 3D types.
const ZcGeLine3d ZcGeLine3d::kXAxis(ZcGePoint3d(0, 0, 0), ZcGeVector3d(1, 0, 0));
const ZcGeLine3d ZcGeLine3d::kYAxis(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 1, 0));
const ZcGeLine3d ZcGeLine3d::kZAxis(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1));

namespace {
constexpr double kInf = HUGE_VAL;

// Parameter slack that corresponds to the point tolerance along v.
double paramSlack(const ZcGeVector3d& v, const ZcGeTol& tol) {
  const double l = v.length();
  // The longer the vector, the smaller the parameter step that covers the point tolerance.
  return l > 0.0 ? tol.equalPoint() / l : 0.0;
}
}  // namespace

#define KXP_ID_LINEAR_ENT ZcGe::kLinearEnt3d
#define KXP_ID_CIRC_ARC ZcGe::kCircArc3d
#define KXP_POINT_ARRAY ZcGePoint3dArray
#define KXP_BOUND_BLOCK ZcGeBoundBlock3d
#define KXP_ID_LINE_SEG ZcGe::kLineSeg3d
#define KXP_LINEAR_ENT ZcGeLinearEnt3d
#define KXP_CIRC_ARC ZcGeCircArc3d
#define KXP_LINE_SEG ZcGeLineSeg3d
#define KXP_MATRIX ZcGeMatrix3d
#define KXP_CURVE ZcGeCurve3d
#define KXP_POINT ZcGePoint3d
#define KXP_LINE ZcGeLine3d
#define KXP_RAY ZcGeRay3d
#include "LinearEnt.inc"

ZcGeVector3d ZcGeLinearEnt3d::direction() const {
  const double l = mVec.length();
  return l > 0.0 ? mVec / l : ZcGeVector3d(0.0, 0.0, 0.0);
}

void ZcGeLinearEnt3d::getPerpPlane(const ZcGePoint3d& pnt, ZcGePlane& plane) const { plane.set(pnt, mVec); }

bool ZcGeLinearEnt3d::intersectWith(const ZcGePlanarEnt& plane, ZcGePoint3d& intPnt, const ZcGeTol& tol) const {
  // The plane does the work, so its rules for parallel lines and bounds apply.
  return plane.intersectWith(*this, intPnt, tol);
}

bool ZcGeLinearEnt3d::isOn(const ZcGePlane& plane, const ZcGeTol& tol) const {
  // One point on the plane and a direction square to its normal put the whole carrier in the
  // plane. A zero vector is refused.
  return plane.isOn(mPoint, tol) && !mVec.isZeroLength(tol) && mVec.isPerpendicularTo(plane.normal(), tol);
}

// Finds where the two entities appear to cross when viewed along projDir. A line from (0, 0, 0)
// along (2, 0, 0) and one from (1, -1, 5) along (0, 2, 0), viewed along Z, give s = t = 0.5 and
// the points (1, 0, 0) and (1, 0, 5).
bool ZcGeLinearEnt3d::projIntersectWith(const ZcGeLinearEnt3d& line, const ZcGeVector3d& projDir,
                                        ZcGePoint3d& pntOnThisLine, ZcGePoint3d& pntOnOtherLine,
                                        const ZcGeTol& tol) const {
  if (projDir.isZeroLength(tol)) return false;
  const ZcGeVector3d u = projDir.normal();
  // Removing the part along u leaves a planar problem, in which the cross products point along u
  // and act as signed 2D values.
  auto flat = [&u](const ZcGeVector3d& v) { return v - u * v.dotProduct(u); };
  const ZcGeVector3d v1 = flat(mVec), v2 = flat(line.mVec), w = flat(line.mPoint - mPoint);
  // An entity that runs along projDir shrinks to a point here and has no usable direction.
  if (v1.isZeroLength(tol) || v2.isZeroLength(tol) || v1.isParallelTo(v2, tol)) return false;
  const double cross = v1.crossProduct(v2).dotProduct(u);
  if (cross == 0.0) return false;
  const double s = w.crossProduct(v2).dotProduct(u) / cross;
  const double t = w.crossProduct(v1).dotProduct(u) / cross;
  double lo1, hi1, lo2, hi2;
  paramBounds(lo1, hi1);
  line.paramBounds(lo2, hi2);
  // The slack comes from the full vectors, as the tolerance is a length on the real entities.
  const double e1 = paramSlack(mVec, tol), e2 = paramSlack(line.mVec, tol);
  if (s < lo1 - e1 || s > hi1 + e1 || t < lo2 - e2 || t > hi2 + e2) return false;
  // s and t also hold on the unflattened vectors, because projection keeps ratios along a line.
  pntOnThisLine = mPoint + mVec * s;
  pntOnOtherLine = line.mPoint + line.mVec * t;
  return true;
}

bool ZcGeLinearEnt3d::intersectWith(const ZcGeLinearEnt3d& line, ZcGePoint3d& intPnt, const ZcGeTol& tol) const {
  const ZcGeVector3d& v1 = mVec;
  const ZcGeVector3d& v2 = line.mVec;
  if (v1.isZeroLength(tol) || v2.isZeroLength(tol) || v1.isParallelTo(v2, tol)) return false;
  // Parameters of the closest approach of the two carriers.
  const ZcGeVector3d w = line.mPoint - mPoint;
  const ZcGeVector3d n = v1.crossProduct(v2);
  const double nn = n.lengthSqrd();
  if (nn == 0.0) return false;
  // Dotting with n and dividing by its squared length solves for the closest points without
  // normalising n.
  const double s = w.crossProduct(v2).dotProduct(n) / nn;
  const double t = w.crossProduct(v1).dotProduct(n) / nn;
  const ZcGePoint3d p1 = mPoint + v1 * s, p2 = line.mPoint + v2 * t;
  // The parameters exist for skew lines too, so the remaining gap decides whether the lines really
  // meet.
  if (p1.distanceTo(p2) > tol.equalPoint()) return false;  // skew
  double lo1, hi1, lo2, hi2;
  paramBounds(lo1, hi1);
  line.paramBounds(lo2, hi2);
  const double e1 = paramSlack(v1, tol), e2 = paramSlack(v2, tol);
  if (s < lo1 - e1 || s > hi1 + e1 || t < lo2 - e2 || t > hi2 + e2) return false;
  // The point lies on this entity and within the tolerance of the other.
  intPnt = p1;
  return true;
}

bool ZcGeLinearEnt3d::isColinearTo(const ZcGeLinearEnt3d& line, const ZcGeTol& tol) const {
  if (!isParallelTo(line, tol)) return false;
  const ZcGeVector3d u = direction();
  // With a unit u, the length of the cross product is the distance from the other base point to
  // this carrier.
  return u.crossProduct(line.mPoint - mPoint).length() <= tol.equalPoint();
}

ZcGePoint3d ZcGeLinearEnt3d::evalPointImpl(double param, int numDeriv, ZcGeVector3d* derivs) const {
  // A straight carrier has mVec as first derivative and zero for the rest.
  for (int i = 0; i < numDeriv; ++i) derivs[i] = i == 0 ? mVec : ZcGeVector3d(0.0, 0.0, 0.0);
  return mPoint + mVec * param;
}

void ZcGeLinearEnt3d::trimmedOffsetImpl(double distance, const ZcGeVector3d& planeNormal,
                                        ZcGeVoidPointerArray& offsetCurveList, ZcGe::OffsetCrvExtType,
                                        const ZcGeTol& tol) const {
  if (mVec.isZeroLength(tol) || !std::isfinite(distance)) return;
  // The offset runs square to both the plane normal and the line: normal (0, 0, 1) and direction
  // (1, 0, 0) give (0, 1, 0).
  const ZcGeVector3d side = planeNormal.crossProduct(direction());
  // A zero plane normal, or one parallel to the line, defines no side, so nothing is appended.
  if (side.isZeroLength(tol)) return;
  ZcGeLinearEnt3d* c = static_cast<ZcGeLinearEnt3d*>(copy());
  // Normalising side keeps distance exact even when planeNormal is not a unit vector or is not
  // square to the line.
  c->mPoint += side.normal() * distance;
  offsetCurveList.append(static_cast<ZcGeCurve3d*>(c));
}

bool ZcGeLinearEnt3d::isPlanarImpl(ZcGePlane& plane, const ZcGeTol& tol) const {
  if (mVec.isZeroLength(tol)) return false;
  // Many planes contain a line. This picks one through the base point whose normal is
  // perpendicular to mVec.
  plane = ZcGePlane(mPoint, mVec.perpVector());
  return true;
}

// ------------------------------------------------------------------ subclasses

void ZcGeLineSeg3d::getBisector(ZcGePlane& plane) const { plane.set(midPoint(), mVec); }
