// 2D circular arcs: exact evaluation, lengths, bounds, sampling and intersections.
#include <ge/CircArc2d.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTwoPi = ZcGe::kTwoPi;
// Limits the number of segments in a sampled arc; the point count can be one higher.
constexpr int kMaxArcSamples = 1 << 20;

// Maps an angle into [0, 2pi), with non-finite input giving 0.
double wrapTwoPi(double a) {
  if (!std::isfinite(a)) return 0.0;
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  // Adding 2pi to a tiny negative value can round to 2pi itself, which would break the half-open
  // range.
  if (a >= kTwoPi) a = 0.0;
  return a;
}

// Is the circle point q (given by its angle parameter in [start, start + 2pi))
// within the arc, allowing slack radians at both ends.
bool angleWithin(double a, double start, double end, double slack) {
  if (end - start >= kTwoPi - 1e-15) return true;
  // A point slightly before the start has wrapped round to just under start + 2pi, hence the
  // second test. With start 1, end 2 and slack 0.01, a point at 0.995 arrives as about 7.278 and
  // passes the limit of about 7.273.
  return a <= end + slack || a >= start + kTwoPi - slack;
}

// Carrier of a line or arc offset by d to its left; false for other curves.
bool offsetCarrier(const ZcGeCurve2d& c, double d, ZcGeCurve2d*& out) {
  // The new curve belongs to the caller. It is the unbounded line or full circle, so trimming to
  // the real curve is left to the caller as well.
  out = nullptr;
  if (c.isKindOf(ZcGe::kLinearEnt2d)) {
    const ZcGeLinearEnt2d& l = static_cast<const ZcGeLinearEnt2d&>(c);
    out = new ZcGeLine2d(l.pointOnLine() + l.direction().perpVector() * d, l.paramVector());
    return true;
  }
  if (c.type() == ZcGe::kCircArc2d) {
    const ZcGeCircArc2d& a = static_cast<const ZcGeCircArc2d&>(c);
    // Left of a counter-clockwise arc lies its centre, so radius 5 offset by 2 becomes 3;
    // clockwise it becomes 7.
    const double r = a.isClockWise() ? a.radius() + d : a.radius() - d;
    if (!(r > 0.0)) return true;  // vanishes: no carrier, but the kind is supported
    out = new ZcGeCircArc2d(a.center(), r);
    return true;
  }
  return false;
}
// Appends up to two common points. Mixed pairs are ordered so that the arc's own method is called
// whichever argument is the arc.
void carrierIntersections(const ZcGeCurve2d& a, const ZcGeCurve2d& b, ZcGePoint2dArray& pts) {
  int n = 0;
  ZcGePoint2d p1, p2;
  if (a.isKindOf(ZcGe::kLinearEnt2d) && b.isKindOf(ZcGe::kLinearEnt2d)) {
    if (static_cast<const ZcGeLinearEnt2d&>(a).intersectWith(static_cast<const ZcGeLinearEnt2d&>(b), p1)) pts.append(p1);
    return;
  }
  if (a.type() == ZcGe::kCircArc2d && b.isKindOf(ZcGe::kLinearEnt2d))
    static_cast<const ZcGeCircArc2d&>(a).intersectWith(static_cast<const ZcGeLinearEnt2d&>(b), n, p1, p2);
  else if (b.type() == ZcGe::kCircArc2d && a.isKindOf(ZcGe::kLinearEnt2d))
    static_cast<const ZcGeCircArc2d&>(b).intersectWith(static_cast<const ZcGeLinearEnt2d&>(a), n, p1, p2);
  else if (a.type() == ZcGe::kCircArc2d && b.type() == ZcGe::kCircArc2d)
    static_cast<const ZcGeCircArc2d&>(a).intersectWith(static_cast<const ZcGeCircArc2d&>(b), n, p1, p2);
  if (n > 0) pts.append(p1);
  if (n > 1) pts.append(p2);
}
// Foot of the centre on the carrier of a line or arc.
ZcGePoint2d carrierFoot(const ZcGeCurve2d& c, const ZcGePoint2d& centre) {
  if (c.isKindOf(ZcGe::kLinearEnt2d)) {
    const ZcGeLinearEnt2d& l = static_cast<const ZcGeLinearEnt2d&>(c);
    const ZcGeVector2d u = l.direction();
    return l.pointOnLine() + u * (centre - l.pointOnLine()).dotProduct(u);
  }
  const ZcGeCircArc2d& a = static_cast<const ZcGeCircArc2d&>(c);
  // The offset circle has a positive radius, so a fillet centre lies on the same ray from the
  // arc's centre as its touching point, for inner and outer fillets alike.
  return a.center() + (centre - a.center()).normal() * a.radius();
}
}  // namespace

// CircArc.inc is written against these names, so they have to be defined ahead of the include.
#define KXP_ID_LINEAR_ENT ZcGe::kLinearEnt2d
#define KXP_ID_CIRC_ARC ZcGe::kCircArc2d
#define KXP_POINT_ARRAY ZcGePoint2dArray
#define KXP_LINEAR_ENT ZcGeLinearEnt2d
#define KXP_CIRC_ARC ZcGeCircArc2d
#define KXP_VECTOR ZcGeVector2d
#define KXP_CURVE ZcGeCurve2d
#define KXP_POINT ZcGePoint2d
#define KXP_LINE ZcGeLine2d
#include "CircArc.inc"

ZcGeCircArc2d::ZcGeCircArc2d(const ZcGePoint2d& cent, double radius) { set(cent, radius); }

ZcGeCircArc2d::ZcGeCircArc2d(const ZcGePoint2d& cent, double radius, double startAngle, double endAngle,
                             const ZcGeVector2d& refVec, bool isClockWise) {
  set(cent, radius, startAngle, endAngle, refVec, isClockWise);
}

ZcGeCircArc2d::ZcGeCircArc2d(const ZcGePoint2d& s, const ZcGePoint2d& p, const ZcGePoint2d& e) { set(s, p, e); }

ZcGeCircArc2d::ZcGeCircArc2d(const ZcGePoint2d& s, const ZcGePoint2d& e, double bulge, bool bulgeFlag) {
  set(s, e, bulge, bulgeFlag);
}

// ------------------------------------------------------------------ geometry

ZcGePoint2d ZcGeCircArc2d::pointAt(double t) const {
  // The side vector is the reference vector turned a quarter turn in the travel direction. Angles
  // therefore grow along the arc in both senses: clockwise from (1,0), the angle pi/2 points to
  // (0,-1).
  const ZcGeVector2d side = mClockWise ? -mRefVec.perpVector() : mRefVec.perpVector();
  return mCenter + (mRefVec * std::cos(t) + side * std::sin(t)) * mRadius;
}

// The inverse of pointAt for directions. The length of v does not matter, the result lies in [0,
// 2pi), and a zero vector gives 0.
double ZcGeCircArc2d::angleOfVector(const ZcGeVector2d& v) const {
  const ZcGeVector2d side = mClockWise ? -mRefVec.perpVector() : mRefVec.perpVector();
  const double a = v.dotProduct(mRefVec), b = v.dotProduct(side);
  if (a == 0.0 && b == 0.0) return 0.0;
  return wrapTwoPi(std::atan2(b, a));
}

// ------------------------------------------------------------------ setters

ZcGeCircArc2d& ZcGeCircArc2d::setAngles(double startAng, double endAng) {
  if (!std::isfinite(startAng) || !std::isfinite(endAng)) return *this;
  double sweep = endAng - startAng;
  if (sweep >= kTwoPi) sweep = kTwoPi;
  else if (sweep < 0.0) sweep = wrapTwoPi(sweep);
  mStartAng = startAng;
  mEndAng = mStartAng + sweep;
  return *this;
}

ZcGeCircArc2d& ZcGeCircArc2d::setRefVec(const ZcGeVector2d& vec) {
  const double l = vec.length();
  if (l > 0.0 && std::isfinite(l)) mRefVec = vec / l;
  return *this;
}

ZcGeCircArc2d& ZcGeCircArc2d::setToComplement() {
  // The rest of the circle between the same end points, run from the same
  // start point in the opposite sense.
  const double sweep = mEndAng - mStartAng;
  mClockWise = !mClockWise;
  // Flipping the sense mirrors the angles, so the old start point is now found at 2pi - start. A
  // counter-clockwise arc from 0 to pi/2 becomes a clockwise one from 0 to 3pi/2.
  mStartAng = wrapTwoPi(kTwoPi - mStartAng);
  mEndAng = mStartAng + (kTwoPi - sweep);
  return *this;
}

ZcGeCircArc2d& ZcGeCircArc2d::set(const ZcGePoint2d& cent, double radius) {
  return set(cent, radius, 0.0, kTwoPi, ZcGeVector2d::kXAxis, false);
}

ZcGeCircArc2d& ZcGeCircArc2d::set(const ZcGePoint2d& cent, double radius, double ang1, double ang2,
                                  const ZcGeVector2d& refVec, bool isClockWise) {
  mCenter = cent;
  setRadius(radius);
  // Axis and angles get defaults first because setRefVec and setAngles ignore bad input; otherwise
  // values from the previous arc would survive.
  mRefVec = ZcGeVector2d::kXAxis;
  setRefVec(refVec);
  mClockWise = isClockWise;
  mStartAng = 0.0;
  mEndAng = kTwoPi;
  return setAngles(ang1, ang2);
}

ZcGeCircArc2d& ZcGeCircArc2d::set(const ZcGePoint2d& s, const ZcGePoint2d& p, const ZcGePoint2d& e) {
  ZcGe::ErrorCondition err;
  return set(s, p, e, err);
}

// Builds the arc that starts at s, passes through p and ends at e. On any error the arc stays
// unchanged and the code names the offending arguments.
ZcGeCircArc2d& ZcGeCircArc2d::set(const ZcGePoint2d& s, const ZcGePoint2d& p, const ZcGePoint2d& e,
                                  ZcGe::ErrorCondition& error) {
  const ZcGeTol& tol = ZcGeContext::gTol;
  if (s.isEqualTo(p, tol)) { error = ZcGe::kEqualArg1Arg2; return *this; }
  if (s.isEqualTo(e, tol)) { error = ZcGe::kEqualArg1Arg3; return *this; }
  if (p.isEqualTo(e, tol)) { error = ZcGe::kEqualArg2Arg3; return *this; }
  const ZcGeVector2d a = p - s, b = e - s;
  const double cross = a.crossProduct(b);
  // Dividing the cross product by both lengths gives the sine of the angle at s, so the
  // collinearity test does not depend on the size of the figure.
  if (!(std::fabs(cross) > tol.equalVector() * a.length() * b.length())) {
    error = ZcGe::kLinearlyDependentArg1Arg2Arg3;
    return *this;
  }
  // Circumcentre relative to s.
  const double a2 = a.lengthSqrd(), b2 = b.lengthSqrd();
  // For s = (0,0), p = (1,1) and e = (2,0), cross is -2 and the offset is (1,0): a clockwise half
  // circle of radius 1.
  const ZcGeVector2d off((b.y * a2 - a.y * b2) / (2 * cross), (a.x * b2 - b.x * a2) / (2 * cross));
  mCenter = s + off;
  mRadius = off.length();
  // Reference vector and sense must be set before angleOfVector is called, since it reads both.
  mRefVec = ZcGeVector2d::kXAxis;
  mClockWise = cross < 0.0;  // s -> p -> e turns right
  const double as = angleOfVector(s - mCenter), ae = angleOfVector(e - mCenter);
  mStartAng = as;
  mEndAng = as + wrapTwoPi(ae - as);
  error = ZcGe::kOk;
  return *this;
}

// Builds the arc from its chord and bulge, the tangent of a quarter of the sweep, or from its
// signed height when bulgeFlag is set. A zero bulge is a straight line and, like a chord within
// tolerance, leaves the arc unchanged.
ZcGeCircArc2d& ZcGeCircArc2d::set(const ZcGePoint2d& s, const ZcGePoint2d& e, double bulge, bool bulgeFlag) {
  const double c = s.distanceTo(e);
  if (!std::isfinite(bulge) || bulge == 0.0 || !(c > ZcGeContext::gTol.equalPoint()) || !std::isfinite(c)) return *this;
  // The height form is turned into the tangent-of-quarter-angle form.
  const double b = bulgeFlag ? 2.0 * bulge / c : bulge;
  const ZcGeVector2d u = (e - s) / c;
  const ZcGePoint2d m = s + (e - s) * 0.5;
  // For |b| above 1 the sign flips and the centre crosses the chord, as the sweep then exceeds a
  // half turn. With chord 2 and b = 1 the offset is 0, the radius 1 and the sweep pi.
  const double offset = c * (1.0 - b * b) / (4.0 * b);  // signed, to the left of the chord
  mCenter = m + u.perpVector() * offset;
  mRadius = c * (1.0 + b * b) / (4.0 * std::fabs(b));
  mRefVec = ZcGeVector2d::kXAxis;
  mClockWise = b < 0.0;
  mStartAng = angleOfVector(s - mCenter);
  mEndAng = mStartAng + 4.0 * std::atan(std::fabs(b));
  return *this;
}

// A quarter circle gives about 0.414 and a half circle 1, negative when clockwise. The value grows
// without useful limit as the sweep nears a full turn.
double ZcGeCircArc2d::bulge() const {
  const double b = std::tan((mEndAng - mStartAng) / 4.0);
  return mClockWise ? -b : b;
}

ZcGeCircArc2d& ZcGeCircArc2d::transformBy(const ZcGeMatrix2d& xfm) {
  // The side vector has to be taken before mRefVec changes; its image shows below whether the
  // sense was mirrored.
  const ZcGeVector2d side = mClockWise ? -mRefVec.perpVector() : mRefVec.perpVector();
  const ZcGeVector2d r = xfm * mRefVec, sd = xfm * side;
  const double rl = r.length();
  if (!(rl > 0.0)) return *this;  // collapsing transformation: keep the arc
  mCenter = xfm * mCenter;
  mRadius *= xfm.scale();
  mRefVec = r / rl;
  // A mirror in the x axis sends the side (0,1) to (0,-1) and makes the cross product negative.
  // The angles can stay, because they are measured along the new side.
  mClockWise = mRefVec.crossProduct(sd) < 0.0;
  return *this;
}

// ------------------------------------------------------------ intersections

bool ZcGeCircArc2d::intersectWith(const ZcGeLinearEnt2d& line, int& intn, ZcGePoint2d& p1, ZcGePoint2d& p2,
                                  const ZcGeTol& tol) const {
  intn = 0;
  const ZcGeVector2d v = line.paramVector();
  const double vl = v.length();
  if (!(vl > tol.equalVector()) || !std::isfinite(vl)) return false;
  const ZcGeVector2d u = v / vl;
  const ZcGePoint2d P = line.pointOnLine();
  const double t0 = (mCenter - P).dotProduct(u);
  const ZcGePoint2d foot = P + u * t0;
  // With a unit direction the cross product is the distance from the centre to the line.
  const double d = std::fabs(u.crossProduct(mCenter - P));
  const double eps = tol.equalPoint();
  if (d > mRadius + eps) return false;
  ZcGePoint2d cand[2];
  int n = 0;
  if (std::fabs(d - mRadius) <= eps) {
    cand[n++] = foot;  // tangent
  } else {
    // Half the chord by Pythagoras: radius 5 at distance 3 gives 4. The clamp guards against a
    // slightly negative value from rounding.
    const double h = std::sqrt(std::max(0.0, mRadius * mRadius - d * d));
    cand[n++] = foot - u * h;  // increasing parameter along the line
    cand[n++] = foot + u * h;
  }
  double lo, hi;
  line.paramBounds(lo, hi);
  const double slackT = eps / vl;
  const double slackA = mRadius > 0.0 ? eps / mRadius : 0.0;
  ZcGePoint2d out[2];
  for (int i = 0; i < n; ++i) {
    // The parameter is counted in units of the unnormalised v, matching paramBounds, hence the
    // division by its squared length.
    const double t = (cand[i] - P).dotProduct(v) / (vl * vl);
    if (t < lo - slackT || t > hi + slackT) continue;
    const double a = paramOfAngle(angleOfVector(cand[i] - mCenter));
    if (!angleWithin(a, mStartAng, mEndAng, slackA)) continue;
    out[intn++] = cand[i];
  }
  // The outputs are written for accepted points alone, so callers must consult intn before reading
  // p1 and p2.
  if (intn > 0) p1 = out[0];
  if (intn > 1) p2 = out[1];
  return intn > 0;
}

bool ZcGeCircArc2d::intersectWith(const ZcGeCircArc2d& arc, int& intn, ZcGePoint2d& p1, ZcGePoint2d& p2,
                                  const ZcGeTol& tol) const {
  intn = 0;
  const ZcGeVector2d w = arc.mCenter - mCenter;
  const double d = w.length();
  const double eps = tol.equalPoint();
  const double r1 = mRadius, r2 = arc.mRadius;
  if (!(d > eps) || !std::isfinite(d)) return false;  // concentric (or coincident) circles
  // Too far apart, or one circle lies inside the other without touching.
  if (d > r1 + r2 + eps || d < std::fabs(r1 - r2) - eps) return false;
  const ZcGeVector2d u = w / d, n = u.perpVector();
  // Distance from this centre, along the line of centres, to the common chord. Two circles of
  // radius 5 with centres 6 apart give a = 3 and h = 4.
  const double a = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
  const double h2 = r1 * r1 - a * a;
  const ZcGePoint2d m = mCenter + u * a;
  ZcGePoint2d cand[2];
  int cn = 0;
  const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
  // Near contact h grows with the square root of the gap and may exceed eps although the circles
  // just touch, so the distances are checked too.
  if (h <= eps || std::fabs(d - (r1 + r2)) <= eps || std::fabs(d - std::fabs(r1 - r2)) <= eps) {
    cand[cn++] = m;  // tangent circles: one touching point
  } else {
    cand[cn++] = m + n * h;
    cand[cn++] = m - n * h;
  }
  const double s1 = r1 > 0.0 ? eps / r1 : 0.0, s2 = r2 > 0.0 ? eps / r2 : 0.0;
  ZcGePoint2d out[2];
  for (int i = 0; i < cn; ++i) {
    const double a1 = paramOfAngle(angleOfVector(cand[i] - mCenter));
    const double a2 = arc.paramOfAngle(arc.angleOfVector(cand[i] - arc.mCenter));
    // A point must lie in both sweeps, and each slack comes from that arc's own radius so that
    // both stand for the same distance.
    if (!angleWithin(a1, mStartAng, mEndAng, s1) || !angleWithin(a2, arc.mStartAng, arc.mEndAng, s2)) continue;
    out[intn++] = cand[i];
  }
  if (intn > 0) p1 = out[0];
  if (intn > 1) p2 = out[1];
  return intn > 0;
}

// ------------------------------------------------------------- tangents etc.

bool ZcGeCircArc2d::tangent(const ZcGePoint2d& pnt, ZcGeLine2d& line, const ZcGeTol& tol) const {
  ZcGe::ErrorCondition status;
  return tangent(pnt, line, tol, status);
}

// Checks the radius before the position, because a tiny arc has no usable direction at pnt. The
// line passes through pnt as given, which may be off the arc by up to the tolerance.
bool ZcGeCircArc2d::tangent(const ZcGePoint2d& pnt, ZcGeLine2d& line, const ZcGeTol& tol,
                            ZcGe::ErrorCondition& status) const {
  if (!(mRadius > tol.equalPoint())) { status = ZcGe::kDegenerateGeometry; return false; }
  if (!isOnImpl(pnt, tol)) { status = ZcGe::kArg1TooBig; return false; }
  const double t = paramOfAngle(angleOfVector(pnt - mCenter));
  line.set(pnt, tangentAt(t));
  status = ZcGe::kOk;
  return true;
}

// Tests against the full circle; the sweep plays no part, and points within tolerance of the
// circle are not inside.
bool ZcGeCircArc2d::isInside(const ZcGePoint2d& pnt, const ZcGeTol& tol) const {
  return pnt.distanceTo(mCenter) < mRadius - tol.equalPoint();
}

// ------------------------------------------------------------------- hooks

ZcGePoint2d ZcGeCircArc2d::evalPointImpl(double t, int numDeriv, ZcGeVector2d* derivs) const {
  const ZcGeVector2d side = mClockWise ? -mRefVec.perpVector() : mRefVec.perpVector();
  const double c = std::cos(t), s = std::sin(t);
  // k-th derivative of (cos, sin) is (cos, sin) turned by k quarter turns.
  for (int k = 1; k <= numDeriv; ++k) {
    double dc, ds;
    switch (k % 4) {
      case 1: dc = -s; ds = c; break;
      case 2: dc = -c; ds = -s; break;
      case 3: dc = s; ds = -c; break;
      default: dc = c; ds = s; break;
    }
    derivs[k - 1] = (mRefVec * dc + side * ds) * mRadius;
  }
  return mCenter + (mRefVec * c + side * s) * mRadius;
}

void ZcGeCircArc2d::reverseParamImpl() {
  // Same points, run from the old end to the old start.
  const double sweep = mEndAng - mStartAng;
  mClockWise = !mClockWise;
  // With the sense flipped, the old end point sits at 2pi minus its angle. A counter-clockwise arc
  // from 0 to pi/2 becomes a clockwise one from 3pi/2 to 2pi.
  mStartAng = wrapTwoPi(kTwoPi - (mStartAng + sweep));
  mEndAng = mStartAng + sweep;
}

double ZcGeCircArc2d::closestParamImpl(const ZcGePoint2d& pnt, const ZcGeTol&) const {
  const ZcGeVector2d v = pnt - mCenter;
  if (v.lengthSqrd() == 0.0) return mStartAng;  // every point is closest: the start
  const double a = paramOfAngle(angleOfVector(v));
  // The angle is counted from the start of the arc, so comparing it with the end is enough to tell
  // whether it lies in the sweep.
  if (a <= mEndAng) return a;
  // Outside the sweep: the nearer end.
  return pointAt(mStartAng).distanceTo(pnt) <= pointAt(mEndAng).distanceTo(pnt) ? mStartAng : mEndAng;
}

ZcGeBoundBlock2d ZcGeCircArc2d::boundBlockImpl(double fromParam, double toParam) const {
  if (fromParam > toParam) std::swap(fromParam, toParam);
  ZcGeBoundBlock2d box(pointAt(fromParam), pointAt(toParam));
  // Extreme points of the circle in x and y, where the sweep reaches them.
  const ZcGeVector2d dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (const ZcGeVector2d& d : dirs) {
    const double a = angleOfVector(d);
    // Smallest a + 2 pi k not below fromParam.
    const double t = fromParam + wrapTwoPi(a - fromParam);
    if (t <= toParam) box.extend(mCenter + d * mRadius);
  }
  return box;
}

// Fills both arrays in step, one parameter per point, after clearing them. A reversed range is
// sampled backwards, and non-finite bounds leave the arrays empty.
void ZcGeCircArc2d::samplePointsImpl(double fromParam, double toParam, double approxEps, ZcGePoint2dArray& pointArray,
                                     ZcGeDoubleArray& paramArray) const {
  pointArray.removeAll();
  paramArray.removeAll();
  if (!std::isfinite(fromParam) || !std::isfinite(toParam)) return;
  const double span = toParam - fromParam;
  int n = 1;
  if (mRadius > 0.0 && span != 0.0) {
    if (!(approxEps > 0.0) || !std::isfinite(approxEps)) approxEps = 1e-6 * mRadius;
    // Largest angle step whose sagitta R (1 - cos(step / 2)) stays within eps.
    const double x = std::max(-1.0, 1.0 - approxEps / mRadius);
    const double step = std::min(ZcGe::kPi, 2.0 * std::acos(x));
    // A tolerance too small to register makes the step 0 and k infinite; the clamp below turns
    // that into kMaxArcSamples.
    const double k = std::ceil(std::fabs(span) / step);
    n = static_cast<int>(std::clamp(k, 1.0, static_cast<double>(kMaxArcSamples)));
  }
  for (int i = 0; i <= n; ++i) {
    // The last parameter is taken as given, so rounding cannot move the end point.
    const double t = i == n ? toParam : fromParam + span * i / n;
    pointArray.append(pointAt(t));
    paramArray.append(t);
    if (span == 0.0) break;
  }
}

void ZcGeCircArc2d::trimmedOffsetImpl(double distance, ZcGeVoidPointerArray& offsetCurveList, ZcGe::OffsetCrvExtType,
                                      const ZcGeTol& tol) const {
  if (!std::isfinite(distance)) return;
  // Left of the travel direction is towards the centre for a counter-clockwise arc.
  const double r = mClockWise ? mRadius + distance : mRadius - distance;
  // An offset that reaches or passes the centre leaves no arc, and nothing is appended.
  if (!(r > tol.equalPoint())) return;
  ZcGeCircArc2d* c = new ZcGeCircArc2d(*this);
  c->mRadius = r;
  // The list stores untyped pointers, so the cast to the base class fixes the type they must be
  // read back as. The new object is left to the caller.
  offsetCurveList.append(static_cast<ZcGeCurve2d*>(c));
}

bool ZcGeCircArc2d::isOnImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const {
  const double eps = tol.equalPoint();
  if (std::fabs(pnt.distanceTo(mCenter) - mRadius) > eps) return false;
  // An arc this small is a point within tolerance, and an angle measured on it would mean nothing.
  if (!(mRadius > eps)) return true;
  const double a = paramOfAngle(angleOfVector(pnt - mCenter));
  return angleWithin(a, mStartAng, mEndAng, eps / mRadius);
}

// ------------------------------------------------------------------- fillet

ZcGeCircArc2d& ZcGeCircArc2d::set(const ZcGeCurve2d& curve1, const ZcGeCurve2d& curve2, double radius, double& param1,
                                  double& param2, bool& success) {
  success = false;
  radius = std::fabs(radius);
  if (!(radius > ZcGeContext::gTol.equalPoint()) || !std::isfinite(radius)) return *this;
  const ZcGePoint2d near1 = curve1.evalPoint(param1), near2 = curve2.evalPoint(param2);
  double bestScore = 1e300;
  ZcGePoint2d bestC, bestT1, bestT2;
  // A centre lies at the radius from both curves, so it is where their offsets cross. Either side
  // of each curve is possible, which makes four combinations.
  for (int s1 = -1; s1 <= 1; s1 += 2)
    for (int s2 = -1; s2 <= 1; s2 += 2) {
      ZcGeCurve2d *o1 = nullptr, *o2 = nullptr;
      if (!offsetCarrier(curve1, s1 * radius, o1) || !offsetCarrier(curve2, s2 * radius, o2)) {
        delete o1;
        delete o2;
        return *this;  // unsupported curve kind
      }
      ZcGePoint2dArray centres;
      // An offset that vanished is null here and leaves this combination without centres.
      if (o1 && o2) carrierIntersections(*o1, *o2, centres);
      delete o1;
      delete o2;
      for (int i = 0; i < centres.length(); ++i) {
        const ZcGePoint2d t1 = carrierFoot(curve1, centres[i]), t2 = carrierFoot(curve2, centres[i]);
        // The carriers are unbounded, so the tangent points must be checked against the real
        // curves; coinciding ones would leave no arc.
        if (!curve1.isOn(t1) || !curve2.isOn(t2) || t1.isEqualTo(t2)) continue;
        const double score = t1.distanceTo(near1) + t2.distanceTo(near2);
        // Smallest total distance to the hints wins. For the two coordinate axes, radius 1 and
        // hints (2,0) and (0,2), centre (1,1) scores 2 and (-1,-1) scores 6.
        if (score < bestScore) { bestScore = score; bestC = centres[i]; bestT1 = t1; bestT2 = t2; }
      }
    }
  if (bestScore == 1e300) return *this;
  // The arc between the tangent points that is shorter than a half turn.
  mCenter = bestC;
  mRadius = radius;
  mRefVec = ZcGeVector2d::kXAxis;
  // The cross product picks the sense of the shorter way from the first tangent point to the
  // second. It must be stored before the angles are measured.
  mClockWise = (bestT1 - bestC).crossProduct(bestT2 - bestC) < 0.0;
  mStartAng = angleOfVector(bestT1 - bestC);
  mEndAng = mStartAng + wrapTwoPi(angleOfVector(bestT2 - bestC) - mStartAng);
  param1 = curve1.paramOf(bestT1);
  param2 = curve2.paramOf(bestT2);
  success = true;
  return *this;
}
