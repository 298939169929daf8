// 2D lines, segments and rays.
#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>

#include <algorithm>
#include <cmath>

// Handles 2D lines, segments and rays as a base point mPoint plus a vector mVec that is not
// normalised, so parameter 1 lies one full mVec from the base. The base class computes the carrier
// geometry, and paramBounds then restricts a hit to the extent of the actual entity. The macros
// below adapt the shared LinearEnt.inc to the 2D types. The segment setters at the end build
// tangents to circular arcs.
const ZcGeLine2d ZcGeLine2d::kXAxis(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0));
const ZcGeLine2d ZcGeLine2d::kYAxis(ZcGePoint2d(0, 0), ZcGeVector2d(0, 1));

namespace {
constexpr double kInf = HUGE_VAL;

// Parameter slack that corresponds to the point tolerance along v.
double paramSlack(const ZcGeVector2d& v, const ZcGeTol& tol) {
  // A tolerance of 0.01 on a vector of length 5 becomes 0.002 in parameter units. A zero vector
  // gets no slack, which avoids the division.
  const double l = v.length();
  return l > 0.0 ? tol.equalPoint() / l : 0.0;
}

// Tangent points from an outside point to a circle.
int tangentPoints(const ZcGePoint2d& c, double r, const ZcGePoint2d& p, ZcGePoint2d out[2]) {
  const ZcGeVector2d w = p - c;
  const double d = w.length();
  // A point inside or on the circle yields no tangents here. Past this test r / d lies between 0
  // and 1, so acos is defined.
  if (!(d > r) || !(r > 0.0)) return 0;
  // Radius and tangent meet at a right angle, so cos(a) = r / d. With r = 1 and d = 2, the
  // contacts sit 60 degrees to either side of the direction to p.
  const double a = std::acos(r / d);
  const double base = std::atan2(w.y, w.x);
  out[0] = c + ZcGeVector2d(std::cos(base + a), std::sin(base + a)) * r;
  out[1] = c + ZcGeVector2d(std::cos(base - a), std::sin(base - a)) * r;
  return 2;
}
}  // namespace

// These names must be defined before LinearEnt.inc is included. The 3D file binds the same names
// to its own types, so an edit in the .inc reaches both dimensions.
#define KXP_ID_LINEAR_ENT ZcGe::kLinearEnt2d
#define KXP_ID_CIRC_ARC ZcGe::kCircArc2d
#define KXP_POINT_ARRAY ZcGePoint2dArray
#define KXP_BOUND_BLOCK ZcGeBoundBlock2d
#define KXP_ID_LINE_SEG ZcGe::kLineSeg2d
#define KXP_LINEAR_ENT ZcGeLinearEnt2d
#define KXP_CIRC_ARC ZcGeCircArc2d
#define KXP_LINE_SEG ZcGeLineSeg2d
#define KXP_MATRIX ZcGeMatrix2d
#define KXP_CURVE ZcGeCurve2d
#define KXP_POINT ZcGePoint2d
#define KXP_LINE ZcGeLine2d
#define KXP_RAY ZcGeRay2d
#include "LinearEnt.inc"

ZcGeVector2d ZcGeLinearEnt2d::direction() const {
  const double l = mVec.length();
  // A degenerate entity gives a zero vector instead of a division by zero.
  return l > 0.0 ? mVec / l : ZcGeVector2d(0.0, 0.0);
}

void ZcGeLinearEnt2d::getPerpLine(const ZcGePoint2d& pnt, ZcGeLine2d& perpLine) const {
  perpLine.set(pnt, mVec.perpVector());
}

// Solves mPoint + v1 * s = line.mPoint + v2 * t with cross products. From (0, 0) along (4, 0) and
// from (1, -1) along (0, 2), cross is 8, s is 0.25, t is 0.5, and the hit is (1, 0). intPnt is
// written on success alone.
bool ZcGeLinearEnt2d::intersectWith(const ZcGeLinearEnt2d& line, ZcGePoint2d& intPnt, const ZcGeTol& tol) const {
  const ZcGeVector2d& v1 = mVec;
  const ZcGeVector2d& v2 = line.mVec;
  if (v1.isZeroLength(tol) || v2.isZeroLength(tol) || v1.isParallelTo(v2, tol)) return false;
  const double cross = v1.crossProduct(v2);
  if (cross == 0.0) return false;
  const ZcGeVector2d w = line.mPoint - mPoint;
  const double s = w.crossProduct(v2) / cross;
  const double t = w.crossProduct(v1) / cross;
  double lo1, hi1, lo2, hi2;
  paramBounds(lo1, hi1);
  line.paramBounds(lo2, hi2);
  // Each entity needs its own slack, since the same distance is a different parameter step on
  // vectors of different length.
  const double e1 = paramSlack(v1, tol), e2 = paramSlack(v2, tol);
  if (s < lo1 - e1 || s > hi1 + e1 || t < lo2 - e2 || t > hi2 + e2) return false;
  intPnt = mPoint + v1 * s;
  return true;
}

bool ZcGeLinearEnt2d::isColinearTo(const ZcGeLinearEnt2d& line, const ZcGeTol& tol) const {
  if (!isParallelTo(line, tol)) return false;
  const ZcGeVector2d u = direction();
  // With u of unit length, the cross product is the distance of the other base point from this
  // carrier.
  return std::fabs(u.crossProduct(line.mPoint - mPoint)) <= tol.equalPoint();
}

ZcGePoint2d ZcGeLinearEnt2d::evalPointImpl(double param, int numDeriv, ZcGeVector2d* derivs) const {
  // The first derivative is mVec and the higher ones are zero. derivs needs room for numDeriv
  // entries.
  for (int i = 0; i < numDeriv; ++i) derivs[i] = i == 0 ? mVec : ZcGeVector2d(0.0, 0.0);
  return mPoint + mVec * param;
}

void ZcGeLinearEnt2d::trimmedOffsetImpl(double distance, ZcGeVoidPointerArray& offsetCurveList, ZcGe::OffsetCrvExtType,
                                        const ZcGeTol& tol) const {
  if (mVec.isZeroLength(tol) || !std::isfinite(distance)) return;
  ZcGeLinearEnt2d* c = static_cast<ZcGeLinearEnt2d*>(copy());
  // The offset direction has unit length, so distance is a true length and its sign picks the
  // side.
  c->mPoint += direction().perpVector() * distance;
  // The list receives the new object as a raw pointer, converted to ZcGeCurve2d first, so readers
  // must cast back to that type.
  offsetCurveList.append(static_cast<ZcGeCurve2d*>(c));
}

// ------------------------------------------------------------------ subclasses

void ZcGeLineSeg2d::getBisector(ZcGeLine2d& line) const { line.set(midPoint(), mVec.perpVector()); }

// param is a hint on entry, choosing between two tangents, and the contact parameter on success.
// On failure the segment and param stay as they were.
ZcGeLineSeg2d& ZcGeLineSeg2d::set(const ZcGeCurve2d& curve, const ZcGePoint2d& point, double& param, bool& success) {
  success = false;
  if (curve.type() != ZcGe::kCircArc2d) return *this;
  const ZcGeCircArc2d& arc = static_cast<const ZcGeCircArc2d&>(curve);
  ZcGePoint2d t[2];
  if (tangentPoints(arc.center(), arc.radius(), point, t) == 0) return *this;
  // The tangent point nearest to the given parameter's point that is on the arc.
  const ZcGePoint2d near = arc.evalPoint(param);
  int best = -1;
  for (int i = 0; i < 2; ++i) {
    // The tangent was found for the full circle, but the arc may not cover that point.
    if (!arc.isOn(t[i])) continue;
    if (best < 0 || t[i].distanceTo(near) < t[best].distanceTo(near)) best = i;
  }
  if (best < 0) return *this;
  param = arc.paramOf(t[best]);
  success = true;
  return set(point, t[best]);
}

ZcGeLineSeg2d& ZcGeLineSeg2d::set(const ZcGeCurve2d& curve1, const ZcGeCurve2d& curve2, double& param1, double& param2,
                                  bool& success) {
  success = false;
  if (curve1.type() != ZcGe::kCircArc2d || curve2.type() != ZcGe::kCircArc2d) return *this;
  const ZcGeCircArc2d& a1 = static_cast<const ZcGeCircArc2d&>(curve1);
  const ZcGeCircArc2d& a2 = static_cast<const ZcGeCircArc2d&>(curve2);
  const ZcGePoint2d c1 = a1.center(), c2 = a2.center();
  const double r1 = a1.radius(), r2 = a2.radius();
  const ZcGeVector2d w = c2 - c1;
  const double d = w.length();
  // Concentric circles have no centre direction to build on.
  if (!(d > 0.0)) return *this;
  const ZcGeVector2d u = w / d, n = u.perpVector();
  const ZcGePoint2d near1 = a1.evalPoint(param1), near2 = a2.evalPoint(param2);
  // Outer tangents (s = +1) and inner tangents (s = -1): unit normal m with
  // m.(c2 - c1) = r1 - s r2, tangent points c1 + r1 m and c2 + s r2 m.
  double bestScore = 1e300;
  ZcGePoint2d b1, b2;
  for (int s = 1; s >= -1; s -= 2) {
    // k is the cosine between m and the centre line, so a magnitude above 1 means this kind of
    // tangent does not exist. With r1 = 3, r2 = 1 and d = 4, k is 0.5 for outer and 1 for inner
    // tangents.
    const double k = (r1 - s * r2) / d;
    if (std::fabs(k) > 1.0) continue;
    const double h = std::sqrt(std::max(0.0, 1.0 - k * k));
    for (int side = -1; side <= 1; side += 2) {
      const ZcGeVector2d m = u * k + n * (side * h);
      const ZcGePoint2d t1 = c1 + m * r1, t2 = c2 + m * (s * r2);
      // Coinciding contacts would make a segment of no length, as for the inner tangent of two
      // circles that touch from outside.
      if (!a1.isOn(t1) || !a2.isOn(t2) || t1.isEqualTo(t2)) continue;
      // The hints decide among the candidates: the smallest summed distance to both hint points
      // wins.
      const double score = t1.distanceTo(near1) + t2.distanceTo(near2);
      if (score < bestScore) { bestScore = score; b1 = t1; b2 = t2; }
    }
  }
  // An unchanged start value means no candidate was accepted.
  if (bestScore == 1e300) return *this;
  param1 = a1.paramOf(b1);
  param2 = a2.paramOf(b2);
  success = true;
  return set(b1, b2);
}
