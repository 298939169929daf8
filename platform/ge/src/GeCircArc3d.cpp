// 3D circular arcs. Most questions are answered by the 2D arc in the arc's
// own plane frame (origin at the centre, X along the reference vector, Y =
// normal x reference).
#include <ge/CircArc3d.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr double kTwoPi = ZcGe::kTwoPi;

// Maps an angle into [0, 2*pi), with 0 for NaN or infinity. For example -pi/2 becomes 3*pi/2.
double wrapTwoPi(double a) {
  if (!std::isfinite(a)) return 0.0;
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  // A tiny negative angle such as -1e-20 rounds to exactly 2*pi in the addition above, which would
  // break the half-open range.
  if (a >= kTwoPi) a = 0.0;
  return a;
}

// A 2D linear entity of the same kind (line, ray, segment) with the given point and vector; a
// segment keeps the interval of the 3D one.
ZcGeLinearEnt2d* makeLinear2d(const ZcGeLinearEnt3d& kind, const ZcGePoint2d& p, const ZcGeVector2d& v) {
  // The result is heap-allocated and the caller deletes it.
  switch (kind.type()) {
    case ZcGe::kLineSeg3d: {
      auto* seg = new ZcGeLineSeg2d(p, v);
      double lo, hi;
      kind.paramBounds(lo, hi);
      seg->setInterval(ZcGeInterval(lo, hi));
      return seg;
    }
    case ZcGe::kRay3d: return new ZcGeRay2d(p, v);
    default: return new ZcGeLine2d(p, v);
  }
}
}  // namespace

// These names must be defined before the include below, whose text is compiled as part of this
// file.
#define KXP_ID_LINEAR_ENT ZcGe::kLinearEnt3d
#define KXP_ID_CIRC_ARC ZcGe::kCircArc3d
#define KXP_POINT_ARRAY ZcGePoint3dArray
#define KXP_LINEAR_ENT ZcGeLinearEnt3d
#define KXP_CIRC_ARC ZcGeCircArc3d
#define KXP_VECTOR ZcGeVector3d
#define KXP_CURVE ZcGeCurve3d
#define KXP_POINT ZcGePoint3d
#define KXP_LINE ZcGeLine3d
#include "CircArc.inc"

ZcGeCircArc3d::ZcGeCircArc3d(const ZcGePoint3d& cent, const ZcGeVector3d& nrm, double radius) { set(cent, nrm, radius); }

ZcGeCircArc3d::ZcGeCircArc3d(const ZcGePoint3d& cent, const ZcGeVector3d& nrm, const ZcGeVector3d& refVec, double radius,
                             double startAngle, double endAngle) {
  set(cent, nrm, refVec, radius, startAngle, endAngle);
}

ZcGeCircArc3d::ZcGeCircArc3d(const ZcGePoint3d& s, const ZcGePoint3d& m, const ZcGePoint3d& e) { set(s, m, e); }

// ------------------------------------------------------------- plane frame

ZcGePoint2d ZcGeCircArc3d::toPlane(const ZcGePoint3d& p) const {
  // The component of w along the normal is dropped, so a point off the plane lands on its
  // perpendicular projection. Callers that care about height test it separately, as isOnImpl does.
  const ZcGeVector3d w = p - mCenter;
  return {w.dotProduct(mRefVec), w.dotProduct(mNormal.crossProduct(mRefVec))};
}

// Inverse of toPlane for points in the plane; it relies on mNormal and mRefVec being perpendicular
// unit vectors.
ZcGePoint3d ZcGeCircArc3d::fromPlane(const ZcGePoint2d& p) const {
  return mCenter + mRefVec * p.x + mNormal.crossProduct(mRefVec) * p.y;
}

ZcGeCircArc2d ZcGeCircArc3d::planeArc() const {
  ZcGeCircArc2d a;
  a.set(ZcGePoint2d(0, 0), mRadius, 0.0, kTwoPi, ZcGeVector2d::kXAxis, false);
  // The same angles, so that parameters agree with this arc's.
  a.setAngles(mStartAng, mEndAng);
  return a;
}

ZcGePoint3d ZcGeCircArc3d::pointAt(double t) const {
  return mCenter + (mRefVec * std::cos(t) + mNormal.crossProduct(mRefVec) * std::sin(t)) * mRadius;
}

// ------------------------------------------------------------------ setters

ZcGeCircArc3d& ZcGeCircArc3d::setAxes(const ZcGeVector3d& normal, const ZcGeVector3d& refVec) {
  // The negated comparison also rejects a NaN length. A rejected normal leaves both old axes in
  // place, so the frame is never half updated.
  const double nl = normal.length();
  if (!(nl > ZcGeContext::gTol.equalVector()) || !std::isfinite(nl)) return *this;
  const ZcGeVector3d n = normal / nl;
  // Removes the part of refVec along the normal. With normal (0,0,2) and refVec (3,0,4), n is
  // (0,0,1), r is (3,0,0) and the stored reference becomes (1,0,0).
  ZcGeVector3d r = refVec - n * refVec.dotProduct(n);
  // A refVec that is zero or parallel to the normal leaves nothing usable, so a perpendicular
  // derived from the normal replaces it. Scaling the tolerance by the length keeps rounding
  // residue of a long refVec from passing as a direction.
  if (!(r.length() > ZcGeContext::gTol.equalVector() * std::max(1.0, refVec.length()))) r = n.perpVector();
  mNormal = n;
  mRefVec = r / r.length();
  return *this;
}

// Keeps the sweep mEndAng - mStartAng within [0, 2*pi]. The start is stored unwrapped, so the end
// can exceed 2*pi: start 3*pi/2 and end pi/2 give a sweep of -pi, wrapped to pi, and a stored end
// of 5*pi/2. Equal angles give a zero sweep, not a full circle.
ZcGeCircArc3d& ZcGeCircArc3d::setAngles(double startAngle, double endAngle) {
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle)) return *this;
  double sweep = endAngle - startAngle;
  if (sweep >= kTwoPi) sweep = kTwoPi;
  else if (sweep < 0.0) sweep = wrapTwoPi(sweep);
  mStartAng = startAngle;
  mEndAng = mStartAng + sweep;
  return *this;
}

ZcGeCircArc3d& ZcGeCircArc3d::set(const ZcGePoint3d& cent, const ZcGeVector3d& nrm, double radius) {
  mCenter = cent;
  setAxes(nrm, nrm.perpVector());
  setRadius(radius);
  mStartAng = 0.0;
  mEndAng = kTwoPi;
  return *this;
}

ZcGeCircArc3d& ZcGeCircArc3d::set(const ZcGePoint3d& cent, const ZcGeVector3d& nrm, const ZcGeVector3d& refVec,
                                  double radius, double startAngle, double endAngle) {
  mCenter = cent;
  setAxes(nrm, refVec);
  setRadius(radius);
  // Start from a full circle, because setAngles returns without storing anything when an angle is
  // not finite.
  mStartAng = 0.0;
  mEndAng = kTwoPi;
  return setAngles(startAngle, endAngle);
}

ZcGeCircArc3d& ZcGeCircArc3d::set(const ZcGePoint3d& s, const ZcGePoint3d& m, const ZcGePoint3d& e) {
  ZcGe::ErrorCondition err;
  // The error code is discarded here; a failed call shows only in that the arc keeps its previous
  // geometry.
  return set(s, m, e, err);
}

ZcGeCircArc3d& ZcGeCircArc3d::set(const ZcGePoint3d& s, const ZcGePoint3d& m, const ZcGePoint3d& e,
                                  ZcGe::ErrorCondition& error) {
  const ZcGeTol& tol = ZcGeContext::gTol;
  // All failure exits come before the first member is written, so the arc is unchanged on error.
  if (s.isEqualTo(m, tol)) { error = ZcGe::kEqualArg1Arg2; return *this; }
  if (s.isEqualTo(e, tol)) { error = ZcGe::kEqualArg1Arg3; return *this; }
  if (m.isEqualTo(e, tol)) { error = ZcGe::kEqualArg2Arg3; return *this; }
  const ZcGeVector3d a = m - s, b = e - s;
  const ZcGeVector3d n = a.crossProduct(b);
  const double nl = n.length();
  // The length of n is |a||b| times the sine of the angle between them, so this tests the angle
  // alone, whatever the size of the triangle.
  if (!(nl > tol.equalVector() * a.length() * b.length())) {
    error = ZcGe::kLinearlyDependentArg1Arg2Arg3;
    return *this;
  }
  // Vector from s to the circumcentre. With a = (2,0,0) and b = (0,2,0), n is (0,0,4), the sum is
  // (32,32,0) and the divisor 32, which gives (1,1,0) and a radius of sqrt(2).
  const ZcGeVector3d off =
      (b.crossProduct(n) * a.lengthSqrd() + n.crossProduct(a) * b.lengthSqrd()) / (2.0 * nl * nl);
  mCenter = s + off;
  mRadius = off.length();
  mNormal = n / nl;
  // Pointing the reference vector at s makes the start angle exactly 0.
  mRefVec = (s - mCenter) / mRadius;
  mStartAng = 0.0;
  const ZcGePoint2d pe = toPlane(e);
  // toPlane needs the centre and both axes set above. As the normal is a x b, the points s, m, e
  // follow each other counter-clockwise, so the sweep from 0 to this angle passes through m.
  // Points (1,0,0), (0,1,0), (-1,0,0) give normal +Z and an end angle of pi.
  mEndAng = wrapTwoPi(std::atan2(pe.y, pe.x));
  error = ZcGe::kOk;
  return *this;
}

// The normal is rebuilt from the images of the two in-plane axes instead of being transformed
// itself. Under a mirroring it flips accordingly, so the stored angles stay valid. Mirroring X
// turns the reference (1,0,0) into (-1,0,0), leaves the Y axis (0,1,0) and gives normal (0,0,-1).
ZcGeCircArc3d& ZcGeCircArc3d::transformBy(const ZcGeMatrix3d& xfm) {
  const ZcGeVector3d r = xfm * mRefVec, y = xfm * mNormal.crossProduct(mRefVec);
  const ZcGeVector3d n = r.crossProduct(y);
  const double rl = r.length(), nl = n.length();
  if (!(rl > 0.0) || !(nl > 0.0)) return *this;  // collapsing transformation: keep the arc
  mCenter = xfm * mCenter;
  // The scale factor is the stretch of the unit reference vector, so mRefVec must still have
  // length 1 when it is transformed.
  mRadius *= rl;
  mRefVec = r / rl;
  mNormal = n / nl;
  return *this;
}

void ZcGeCircArc3d::getPlane(ZcGePlane& plane) const {
  plane.set(mCenter, mRefVec, mNormal.crossProduct(mRefVec));
}

// Tests against the disc of the whole circle, whatever the arc's angles, and measures only the
// in-plane distance. Points within equalPoint of the rim do not count as inside.
bool ZcGeCircArc3d::isInside(const ZcGePoint3d& pnt, const ZcGeTol& tol) const {
  const ZcGePoint2d q = toPlane(pnt);
  return q.asVector().length() < mRadius - tol.equalPoint();
}

// ------------------------------------------------------------ intersections

bool ZcGeCircArc3d::intersectWith(const ZcGeLinearEnt3d& line, int& intn, ZcGePoint3d& p1, ZcGePoint3d& p2,
                                  const ZcGeTol& tol) const {
  // Cleared first so that each early return reports zero points. p1 and p2 are written only as far
  // as intn says.
  intn = 0;
  const ZcGeVector3d v = line.paramVector();
  if (v.isZeroLength(tol)) return false;
  ZcGePlane plane;
  getPlane(plane);
  // A direction perpendicular to the normal means the line runs parallel to the arc's plane: it
  // lies in the plane or misses it.
  if (v.isPerpendicularTo(mNormal, tol)) {
    if (plane.distanceTo(line.pointOnLine()) > tol.equalPoint()) return false;
    // In the plane: the 2D problem in the arc's frame.
    const ZcGePoint2d p = toPlane(line.pointOnLine());
    // The vector is not normalized, so 2D parameters match those of the 3D entity and a segment's
    // interval still fits.
    const ZcGeVector2d v2(v.dotProduct(mRefVec), v.dotProduct(mNormal.crossProduct(mRefVec)));
    ZcGeLinearEnt2d* l2 = makeLinear2d(line, p, v2);
    ZcGePoint2d q1, q2;
    planeArc().intersectWith(*l2, intn, q1, q2, tol);
    delete l2;
    if (intn > 0) p1 = fromPlane(q1);
    if (intn > 1) p2 = fromPlane(q2);
    return intn > 0;
  }
  // A line crossing the plane meets it in one point at most, which must then lie on the arc within
  // its angles.
  ZcGePoint3d q;
  if (!plane.intersectWith(line, q, tol)) return false;
  if (!isOnImpl(q, tol)) return false;
  p1 = q;
  intn = 1;
  return true;
}

bool ZcGeCircArc3d::intersectWith(const ZcGeCircArc3d& arc, int& intn, ZcGePoint3d& p1, ZcGePoint3d& p2,
                                  const ZcGeTol& tol) const {
  intn = 0;
  ZcGePlane mine, theirs;
  getPlane(mine);
  arc.getPlane(theirs);
  if (mNormal.isParallelTo(arc.mNormal, tol)) {
    if (mine.distanceTo(arc.mCenter) > tol.equalPoint()) return false;  // parallel planes
    // Coplanar: the other arc expressed in this arc's frame.
    const bool sameSense = mNormal.dotProduct(arc.mNormal) > 0.0;
    const ZcGeVector2d ref2(arc.mRefVec.dotProduct(mRefVec), arc.mRefVec.dotProduct(mNormal.crossProduct(mRefVec)));
    // When the normals are opposed, the other arc's angles run clockwise in this frame; the last
    // argument carries that.
    const ZcGeCircArc2d other(toPlane(arc.mCenter), arc.mRadius, arc.mStartAng, arc.mEndAng, ref2, !sameSense);
    ZcGePoint2d q1, q2;
    planeArc().intersectWith(other, intn, q1, q2, tol);
    if (intn > 0) p1 = fromPlane(q1);
    if (intn > 1) p2 = fromPlane(q2);
    return intn > 0;
  }
  // Different planes: the common points lie on the planes' line.
  ZcGeLine3d common;
  if (!mine.intersectWith(theirs, common, tol)) return false;
  int n = 0;
  ZcGePoint3d a1, a2;
  // The common line lies in this arc's plane, so this call takes the in-plane branch above and
  // yields up to two points on this arc.
  intersectWith(common, n, a1, a2, tol);
  const ZcGePoint3d cand[2] = {a1, a2};
  ZcGePoint3d out[2];
  // Keep the points that also lie on the other arc, packed from the front: if only the second
  // candidate passes, it is returned as p1.
  for (int i = 0; i < n; ++i)
    if (arc.isOnImpl(cand[i], tol)) out[intn++] = cand[i];
  if (intn > 0) p1 = out[0];
  if (intn > 1) p2 = out[1];
  return intn > 0;
}

bool ZcGeCircArc3d::projIntersectWith(const ZcGeLinearEnt3d& line, const ZcGeVector3d& projDir, int& numInt,
                                      ZcGePoint3d& pntOnArc1, ZcGePoint3d& pntOnArc2, ZcGePoint3d& pntOnLine1,
                                      ZcGePoint3d& pntOnLine2, const ZcGeTol& tol) const {
  numInt = 0;
  // A direction lying in the arc's plane can't carry points onto it, and dn would be a zero
  // divisor below.
  if (projDir.isZeroLength(tol) || projDir.isPerpendicularTo(mNormal, tol)) return false;
  const double dn = projDir.dotProduct(mNormal);
  // The line projected along projDir onto the arc's plane; the projection
  // keeps the line's parameterization.
  const ZcGePoint3d P = line.pointOnLine();
  const ZcGeVector3d v = line.paramVector();
  // Oblique projection: move along projDir until the height over the plane is 0. With the centre
  // at the origin, normal +Z, projDir (1,0,-1) and P = (0,0,5), the height is 5 and dn is -1, so
  // Pp is (5,0,0).
  const ZcGePoint3d Pp = P - projDir * ((P - mCenter).dotProduct(mNormal) / dn);
  const ZcGeVector3d vp = v - projDir * (v.dotProduct(mNormal) / dn);
  // A line parallel to projDir projects to a single point and has no direction left to intersect
  // with.
  if (vp.isZeroLength(tol)) return false;
  const ZcGeVector3d yv = mNormal.crossProduct(mRefVec);
  ZcGeLinearEnt2d* l2 = makeLinear2d(line, toPlane(Pp), ZcGeVector2d(vp.dotProduct(mRefVec), vp.dotProduct(yv)));
  ZcGePoint2d q[2];
  planeArc().intersectWith(*l2, numInt, q[0], q[1], tol);
  ZcGePoint3d onArc[2], onLine[2];
  for (int i = 0; i < numInt; ++i) {
    onArc[i] = fromPlane(q[i]);
    // Projection is affine, so the parameter found on the projected line is also that of the
    // original, and P + v * t is the matching point on it.
    const double t = (onArc[i] - Pp).dotProduct(vp) / vp.lengthSqrd();
    onLine[i] = P + v * t;
  }
  delete l2;
  if (numInt > 0) { pntOnArc1 = onArc[0]; pntOnLine1 = onLine[0]; }
  if (numInt > 1) { pntOnArc2 = onArc[1]; pntOnLine2 = onLine[1]; }
  return numInt > 0;
}

bool ZcGeCircArc3d::projIntersectWith(const ZcGeCircArc3d& arc, const ZcGeVector3d& projDir, int& numInt,
                                      ZcGePoint3d& pntOnThis1, ZcGePoint3d& pntOnThis2, ZcGePoint3d& pntOnOther1,
                                      ZcGePoint3d& pntOnOther2, const ZcGeTol& tol) const {
  numInt = 0;
  if (projDir.isZeroLength(tol) || projDir.isPerpendicularTo(mNormal, tol)) return false;
  const double dn = projDir.dotProduct(mNormal);
  auto project = [&](const ZcGePoint3d& p) { return p - projDir * ((p - mCenter).dotProduct(mNormal) / dn); };
  // The other arc seen along projDir is an ellipse in this plane; its
  // crossings with this circle are roots of f(t) = |Q(t) - c|^2 - R^2.
  ZcGeInterval iv;
  arc.getInterval(iv);
  const double lo = iv.lowerBound(), hi = iv.upperBound();
  // Signed distance from this circle, negative inside. It has the same roots as the squared form
  // but is a length, so it can be compared with equalPoint directly.
  auto f = [&](double t) { return project(arc.pointAt(t)).distanceTo(mCenter) - mRadius; };
  std::vector<double> roots;
  // For a full circle this is a step of half a degree.
  constexpr int kN = 720;
  double t0 = lo, f0 = f(lo);
  if (std::fabs(f0) <= tol.equalPoint()) roots.push_back(lo);
  for (int i = 1; i <= kN; ++i) {
    const double t1 = lo + (hi - lo) * i / kN, f1 = f(t1);
    // Only the first of a run of near-zero samples is recorded, so one contact touching several
    // samples gives one root.
    if (std::fabs(f1) <= tol.equalPoint() && !(std::fabs(f0) <= tol.equalPoint())) {
      roots.push_back(t1);
    } else if ((f0 < 0) != (f1 < 0) && !(std::fabs(f0) <= tol.equalPoint()) && !(std::fabs(f1) <= tol.equalPoint())) {
      // The sign changes strictly between two samples, so bisect. fa always has the sign of f at
      // a, which keeps the root between a and b.
      double a = t0, b = t1, fa = f0;
      for (int it = 0; it < 100 && b - a > 1e-16 * std::max(1.0, std::fabs(a)); ++it) {
        const double m = 0.5 * (a + b), fm = f(m);
        if ((fm < 0) == (fa < 0)) { a = m; fa = fm; } else b = m;
      }
      roots.push_back(0.5 * (a + b));
    }
    t0 = t1;
    f0 = f1;
  }
  ZcGePoint3d onThis[2], onOther[2];
  for (double t : roots) {
    const ZcGePoint3d q = project(arc.pointAt(t));
    // The roots only satisfy the full circle; this applies the arc's own angle range.
    if (!isOnImpl(q, tol)) continue;
    bool dup = false;
    // A closed arc reaches the same point at both ends of its interval, which would otherwise be
    // counted twice.
    for (int i = 0; i < numInt; ++i)
      if (onThis[i].isEqualTo(q, tol)) dup = true;
    if (dup) continue;
    // The interface has room for two points. Roots are in rising order of the other arc's
    // parameter, so the two earliest are kept.
    if (numInt == 2) break;
    onThis[numInt] = q;
    // The partner is the unprojected point at the same parameter, so it lies on the other arc
    // itself.
    onOther[numInt] = arc.pointAt(t);
    ++numInt;
  }
  if (numInt > 0) { pntOnThis1 = onThis[0]; pntOnOther1 = onOther[0]; }
  if (numInt > 1) { pntOnThis2 = onThis[1]; pntOnOther2 = onOther[1]; }
  return numInt > 0;
}

// ------------------------------------------------------------------ tangents

bool ZcGeCircArc3d::tangent(const ZcGePoint3d& pnt, ZcGeLine3d& line, const ZcGeTol& tol) const {
  ZcGe::ErrorCondition e;
  return tangent(pnt, line, tol, e);
}

// Only a point already on the arc has a tangent here. The line goes through pnt as given, not
// through its nearest point on the curve.
bool ZcGeCircArc3d::tangent(const ZcGePoint3d& pnt, ZcGeLine3d& line, const ZcGeTol& tol,
                            ZcGe::ErrorCondition& error) const {
  if (!(mRadius > tol.equalPoint())) { error = ZcGe::kDegenerateGeometry; return false; }
  if (!isOnImpl(pnt, tol)) { error = ZcGe::kArg1TooBig; return false; }
  const ZcGePoint2d q = toPlane(pnt);
  const double t = paramOfAngle(wrapTwoPi(std::atan2(q.y, q.x)));
  line.set(pnt, tangentAt(t));
  error = ZcGe::kOk;
  return true;
}

// --------------------------------------------------------------------- hooks

ZcGePoint3d ZcGeCircArc3d::evalPointImpl(double t, int numDeriv, ZcGeVector3d* derivs) const {
  const ZcGeVector3d yv = mNormal.crossProduct(mRefVec);
  const double c = std::cos(t), s = std::sin(t);
  // The derivatives of cosine and sine repeat every four orders, so order 5 equals order 1. derivs
  // needs room for numDeriv vectors and is not touched when that is 0.
  for (int k = 1; k <= numDeriv; ++k) {
    double dc, ds;
    switch (k % 4) {
      case 1: dc = -s; ds = c; break;
      case 2: dc = -c; ds = -s; break;
      case 3: dc = s; ds = -c; break;
      default: dc = c; ds = s; break;
    }
    derivs[k - 1] = (mRefVec * dc + yv * ds) * mRadius;
  }
  return mCenter + (mRefVec * c + yv * s) * mRadius;
}

void ZcGeCircArc3d::reverseParamImpl() {
  // Same points run the other way: flip the normal (which mirrors the angle
  // measure) and start from the old end.
  const double sweep = mEndAng - mStartAng;
  mNormal = -mNormal;
  // An old angle t reads as -t about the flipped normal, so the new start is the negated old end.
  // An arc from 0 to pi/2 becomes 3*pi/2 to 2*pi. The sweep was saved beforehand because this line
  // overwrites the start it depends on.
  mStartAng = wrapTwoPi(kTwoPi - (mStartAng + sweep));
  mEndAng = mStartAng + sweep;
}

// The height of pnt over the plane adds the same amount to each squared distance, so the nearest
// point is also nearest to the projection. The 2D parameter can be returned as it is because
// planeArc has the same angles.
double ZcGeCircArc3d::closestParamImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const {
  return planeArc().paramOf(toPlane(pnt), tol);
}

bool ZcGeCircArc3d::isPlanarImpl(ZcGePlane& plane, const ZcGeTol&) const {
  getPlane(plane);
  return true;
}

ZcGeBoundBlock3d ZcGeCircArc3d::boundBlockImpl(double fromParam, double toParam) const {
  if (fromParam > toParam) std::swap(fromParam, toParam);
  // The end points alone bound the arc except where a coordinate peaks between them; the loop adds
  // those peaks.
  ZcGeBoundBlock3d box(pointAt(fromParam), pointAt(toParam));
  const ZcGeVector3d yv = mNormal.crossProduct(mRefVec);
  // Coordinate k is extreme where tan t = yv[k] / ref[k] (two opposite angles).
  for (unsigned k = 0; k < 3; ++k) {
    // The coordinate is constant along the arc when both axes have no component in it, and there
    // is no angle to look for.
    if (mRefVec[k] == 0.0 && yv[k] == 0.0) continue;
    const double a0 = std::atan2(yv[k], mRefVec[k]);
    for (double a : {a0, a0 + ZcGe::kPi}) {
      // First angle equivalent to a at or after fromParam. For Y in the world XY frame, from pi/4
      // to pi, a0 = pi/2 gives t = pi/2 and is added, while 3*pi/2 lies past the end and is
      // skipped.
      const double t = fromParam + wrapTwoPi(a - fromParam);
      if (t <= toParam) box.extend(pointAt(t));
    }
  }
  return box;
}

// The plane frame preserves lengths, so approxEps means the same in 2D and the parameters need no
// conversion.
void ZcGeCircArc3d::samplePointsImpl(double fromParam, double toParam, double approxEps, ZcGePoint3dArray& pointArray,
                                     ZcGeDoubleArray& paramArray) const {
  ZcGePoint2dArray pts;
  planeArc().getSamplePoints(fromParam, toParam, approxEps, pts, paramArray);
  pointArray.removeAll();
  pointArray.setPhysicalLength(pts.length());
  for (int i = 0; i < pts.length(); ++i) pointArray.append(fromPlane(pts[i]));
}

void ZcGeCircArc3d::trimmedOffsetImpl(double distance, const ZcGeVector3d& planeNormal,
                                      ZcGeVoidPointerArray& offsetCurveList, ZcGe::OffsetCrvExtType,
                                      const ZcGeTol& tol) const {
  // Returning here leaves offsetCurveList as it was.
  if (!std::isfinite(distance) || !planeNormal.isParallelTo(mNormal, tol)) return;
  // Seen from planeNormal the arc runs counter-clockwise when the normals
  // agree; then the left side is towards the centre.
  const bool ccw = planeNormal.dotProduct(mNormal) > 0.0;
  // For radius 5 and distance 2 this gives 3 when the normals agree and 7 when they are opposed; a
  // negative distance moves the other way.
  const double r = ccw ? mRadius - distance : mRadius + distance;
  // An inward offset that reaches or passes the centre leaves no arc, so nothing is appended.
  if (!(r > tol.equalPoint())) return;
  // The copy keeps centre, axes and angles. It is handed over through the list as a raw pointer,
  // so whoever receives the list must release it.
  ZcGeCircArc3d* c = new ZcGeCircArc3d(*this);
  c->mRadius = r;
  // The list holds void pointers, so the cast fixes the type a reader must cast back to:
  // ZcGeCurve3d, not the derived class.
  offsetCurveList.append(static_cast<ZcGeCurve3d*>(c));
}

bool ZcGeCircArc3d::isOnImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const {
  // Height has to be tested here because toPlane drops it: a point straight above the arc would
  // otherwise pass the 2D test.
  if (std::fabs((pnt - mCenter).dotProduct(mNormal)) > tol.equalPoint()) return false;
  return planeArc().isOn(toPlane(pnt), tol);
}
