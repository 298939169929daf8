// KxGeSpiral: wrappers over the clothoid routines of the native library and
// the parameter layer on top of them.
#include <numerics/KxGeSpiral.h>

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>
#include <dbent/Polyline.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace {

const wchar_t* const kKxGeSpiralUnit = L"KxGeSpiral";

#define KX_SPIRAL_CALL(...) KX_NATIVE_CALL(kKxGeSpiralUnit, kxnum::kThrew, __VA_ARGS__)
// The eight values of a Values block as pointers.
#define KX_V8(b) &b.v[0], &b.v[1], &b.v[2], &b.v[3], &b.v[4], &b.v[5], &b.v[6], &b.v[7]
#define KX_V7(b) &b.v[0], &b.v[1], &b.v[2], &b.v[3], &b.v[4], &b.v[5], &b.v[6]
// The seven values of this curve handed over in place: the same as copying
// them out and back in (what the routine writes lands in the curve, what it
// leaves alone stays), without the two copies. Only for routines whose
// inputs are copied before the call, so that no input aliases an output.
#define KX_OWN7 \
  &mStartRadius, &mEndRadius, &mBaseLength, &mBasePoint.x, &mBasePoint.y, &mStartDirection.x, &mStartDirection.y

// The native table, looked up once: the same table kxNative() gives (tests
// put fakes into its slots), without a call into the library on every
// question.
KxNativeTable& spiralNative() {
  static KxNativeTable& table = kxNative();
  return table;
}

// Seven outputs, zero with the X axis as direction.
struct Seven {
  double v[7] = {0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0};
};

}  // namespace

const ZcGePoint2d KxGeSpiral::kInvalidPoint{kFailure, kFailure};
const ZcGeVector2d KxGeSpiral::kInvalidVector{kFailure, kFailure};

KxGeSpiral::KxGeSpiral(const ZcGePoint2d& basePoint, const ZcGeVector2d& startDirection, double startRadius,
                       double endRadius, double baseLength, double offset)
    : mBasePoint(basePoint),
      mStartDirection(startDirection),
      mStartRadius(startRadius),
      mEndRadius(std::fabs(endRadius)),
      mBaseLength(baseLength),
      mOffset(offset) {}

KxGeSpiral::KxGeSpiral(const ZcGePoint2d& start, const ZcGeVector2d& direction, const ZcGePoint2d& through) {
  zeroValues();
  if (math_getSpiralByPoint(start, direction, through) != 0) {
    const double zero[7] = {};
    takeSeven(zero);
  }
}

KxGeSpiral::KxGeSpiral(const ZcGePoint2d& start, double startValue, const ZcGePoint2d& end, double endValue,
                       double value3, int side) {
  zeroValues();
  if (math_getSpiralByStartEndPoint(start, std::fabs(startValue), end, std::fabs(endValue), value3, side) != 0) {
    const double zero[7] = {};
    takeSeven(zero);
  }
}

KxGeSpiral::KxGeSpiral(const KxGeSpiral& other) = default;
KxGeSpiral& KxGeSpiral::operator=(const KxGeSpiral& other) = default;
KxGeSpiral::~KxGeSpiral() = default;

void KxGeSpiral::setStartDirection(const double& angle) {
  mStartDirection = ZcGeVector2d(std::cos(angle), std::sin(angle));
}

void KxGeSpiral::takeSeven(const double* v) {
  mStartRadius = v[0];
  mEndRadius = v[1];
  mBaseLength = v[2];
  mBasePoint.set(v[3], v[4]);
  mStartDirection.set(v[5], v[6]);
}

void KxGeSpiral::zeroValues() {
  const double zero[7] = {};
  takeSeven(zero);
  mOffset = 0.0;
}

// ---------------------------------------------------------------------------
// Native operations.

int KxGeSpiral::math_getLength(double& length) const {
  if (mOffset == 0.0) {
    length = mBaseLength;
    return 0;
  }
  Values b = values();
  double out = 0.0;
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F12(KX_V8(b), &out));
  length = out;
  return code;
}

int KxGeSpiral::math_reverseParam(int negateOffset) {
  Values b = values();
  Values o{};
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F1A(KX_V8(b), KX_V8(o)));
  if (code != 0) return code;
  takeSeven(o.v);
  mOffset = negateOffset ? -o.v[7] : o.v[7];
  return code;
}

int KxGeSpiral::math_getPointTangentIntersect(ZcGePoint2d& point) const {
  Values b = values();
  double x = 0.0, y = 0.0;
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F2A(KX_V8(b), &x, &y));
  point.set(x, y);
  return code;
}

int KxGeSpiral::math_getPointAtDist(double dist, ZcGePoint2d& point) const {
  Values b = values();
  // The routine writes the point in place (zero where it writes nothing).
  // Copied from two locals as one 16-byte pair, the two values the routine
  // has just stored one by one could not be forwarded from the pending
  // stores, and the read would stall until they reach the cache.
  point.set(0.0, 0.0);
  return KX_SPIRAL_CALL(spiralNative().KX_JCL_F3(KX_V8(b), &dist, &point.x, &point.y));
}

int KxGeSpiral::math_getDistAtPoint(const ZcGePoint2d& point, double& dist) const {
  Values b = values();
  double x = point.x, y = point.y, d = 0.0;
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F4(KX_V8(b), &x, &y, &d));
  dist = d;
  return code;
}

int KxGeSpiral::math_getRadiusAtDist(double dist, double& radius) const {
  Values b = values();
  double k = 0.0, a = 0.0, r = 0.0;
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F5(KX_V8(b), &dist, &k, &a, &r));
  radius = r;
  return code;
}

int KxGeSpiral::math_getRadiusCenterAtDist(double dist, double& radius, ZcGePoint2d& center) const {
  Values b = values();
  double k = 0.0, a = 0.0, r = 0.0, cx = 0.0, cy = 0.0;
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F5A(KX_V8(b), &dist, &k, &a, &r, &cx, &cy));
  radius = r;
  center.set(cx, cy);
  return code;
}

int KxGeSpiral::math_getDistAtRadius(double radius, double& dist) const {
  Values b = values();
  double d = 0.0;
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F13(KX_V8(b), &radius, &d));
  dist = d;
  return code;
}

int KxGeSpiral::math_getTangentAtDist(double dist, ZcGeVector2d& tangent) const {
  Values b = values();
  double x = 0.0, y = 0.0, k = 0.0, a = 0.0, tx = 0.0, ty = 0.0;
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F6(KX_V8(b), &dist, &x, &y, &k, &a, &tx, &ty));
  tangent = ZcGeVector2d(tx, ty).normal(ZcGeContext::gTol);
  return code;
}

int KxGeSpiral::math_getClosestPoint(const ZcGePoint2d& point, ZcGePoint2d& closest) const {
  Values b = values();
  double x = point.x, y = point.y, cx = 0.0, cy = 0.0;
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F7(KX_V8(b), &x, &y, &cx, &cy));
  closest.set(cx, cy);
  return code;
}

int KxGeSpiral::math_getNormalPoint(const ZcGePoint2d& point, ZcArray<ZcGePoint2d>& feet) const {
  constexpr int kFeet = 100;
  Values b = values();
  double x = point.x, y = point.y;
  std::vector<double> buffer(2 * kFeet, 0.0);
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F16(KX_V8(b), &x, &y, buffer.data()));
  for (int i = 0; i < code && i < kFeet; ++i) feet.append(ZcGePoint2d(buffer[2 * i], buffer[2 * i + 1]));
  return code;
}

int KxGeSpiral::math_getPointIntersection(const KxGeSpiral& other, ZcArray<ZcGePoint2d>& points) const {
  constexpr int kRecords = 1000;
  points.setLogicalLength(0);
  Values b = values();
  Values o = other.values();
  std::vector<double> buffer(3 * kRecords, 0.0);
  int capacity = kRecords;
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F11(KX_V8(b), KX_V8(o), buffer.data(), &capacity));
  for (int i = 0; i < code && i < kRecords; ++i) points.append(ZcGePoint2d(buffer[3 * i], buffer[3 * i + 1]));
  return code;
}

int KxGeSpiral::math_getPointIntersection(const ZcGeCircArc2d& arc, ZcArray<ZcGePoint2d>& points,
                                          int wholeCircle) const {
  constexpr int kRecords = 1000;
  points.setLogicalLength(0);
  Values b = values();
  // The routine takes the arc counter-clockwise from its first point to its
  // second. A clockwise arc handed over as start, end would mark the points on
  // the rest of the circle as lying on the arc (a wrong answer for every
  // clockwise arc), so it goes over from its end point to its start point,
  // which is the same set of points.
  const ZcGePoint2d c = arc.center();
  const bool cw = arc.isClockWise();
  const ZcGePoint2d s = cw ? arc.endPoint() : arc.startPoint(), e = cw ? arc.startPoint() : arc.endPoint();
  double cx = c.x, cy = c.y, r = arc.radius(), sx = s.x, sy = s.y, ex = e.x, ey = e.y;
  std::vector<double> buffer(3 * kRecords, 0.0);
  std::vector<int> onArc(kRecords, 0);
  const int code = KX_SPIRAL_CALL(
      spiralNative().KX_JCL_F10(KX_V8(b), &cx, &cy, &r, &sx, &sy, &ex, &ey, buffer.data(), onArc.data()));
  for (int i = 0; i < code && i < kRecords; ++i)
    if (wholeCircle != 0 || onArc[i] != 0) points.append(ZcGePoint2d(buffer[3 * i], buffer[3 * i + 1]));
  return code;
}

int KxGeSpiral::math_getPointIntersection(const ZcGeLineSeg2d& segment, ZcArray<ZcGePoint2d>& points,
                                          int unbounded) const {
  points.setLogicalLength(0);
  Values b = values();
  const ZcGePoint2d s = segment.startPoint(), e = segment.endPoint();
  double sx = s.x, sy = s.y, ex = e.x, ey = e.y;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  int on1 = 0, on2 = 0;
  const int code =
      KX_SPIRAL_CALL(spiralNative().KX_JCL_F9(KX_V8(b), &sx, &sy, &ex, &ey, &x1, &y1, &on1, &x2, &y2, &on2));
  if (code >= 1 && code <= 3) {
    if (unbounded != 0 || on1 != 0) points.append(ZcGePoint2d(x1, y1));
    if (code == 3 && (unbounded != 0 || on2 != 0)) points.append(ZcGePoint2d(x2, y2));
  }
  return code;
}

int KxGeSpiral::math_getPolyline(double step, ZcArray<ZcGePoint3d>& points) const {
  double len = 0.0;
  const bool lengthFailed = math_getLength(len) < 0;
  // Capacity: the integer part of L / step * 10, plus 1000 points. A failed
  // length (L the failure value), or a zero length over a zero step, gives
  // the capacity no meaning: 1000 points.
  double q = lengthFailed ? 1000.0 : std::trunc(len / step * 10.0) + 1000.0;
  if (std::isnan(q)) q = 1000.0;
  // A capacity below 0 (a negative step) or beyond an int (a step tiny
  // against the length) cannot size a buffer: its size would wrap to an
  // impossible length whose allocation ends the host. No polyline then.
  if (!(q >= 0.0 && q <= INT_MAX)) return kxnum::kThrew;
  int capacity = static_cast<int>(q);
  std::vector<double> buffer;
  try {
    buffer.assign(3 * static_cast<size_t>(capacity), 0.0);
  } catch (const std::bad_alloc&) {
    return kxnum::kThrew;  // room that memory cannot give: the allocation would end the host
  }
  Values b = values();
  int count = 0;
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F0A(KX_V8(b), &step, buffer.data(), &count, &capacity));
  if (code != 0) return code;
  if (count < 2) return kxnum::kThrew;
  if (count > capacity) count = capacity;
  for (int i = 0; i < count; ++i) points.append(ZcGePoint3d(buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]));
  return 0;
}

int KxGeSpiral::math_getTangentPoints(const ZcGePoint2d& point, ZcArray<ZcGePoint2d>& points) const {
  constexpr int kPoints = 1000;
  Values b = values();
  double x = point.x, y = point.y;
  std::vector<double> buffer(2 * kPoints, 0.0);
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F14(KX_V8(b), &x, &y, buffer.data()));
  for (int i = 0; i < code && i < kPoints; ++i) points.append(ZcGePoint2d(buffer[2 * i], buffer[2 * i + 1]));
  return code;
}

int KxGeSpiral::math_isValid() const {
  Values b = values();
  return KX_SPIRAL_CALL(spiralNative().KX_JCL_F15(KX_V8(b)));
}

int KxGeSpiral::math_getSpiralByPoint(const ZcGePoint2d& start, const ZcGeVector2d& direction,
                                      const ZcGePoint2d& through) {
  double sx = start.x, sy = start.y, dx = direction.x, dy = direction.y, tx = through.x, ty = through.y;
  Values b = values();
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_R12(&sx, &sy, &dx, &dy, &tx, &ty, KX_V7(b)));
  takeSeven(b.v);
  return code;
}

int KxGeSpiral::math_getSpiralByStartEndPoint(const ZcGePoint2d& start, double startValue, const ZcGePoint2d& end,
                                              double endValue, double value3, int side) {
  double sx = start.x, sy = start.y, ex = end.x, ey = end.y;
  int sideCode = side != 0 ? 1 : 2;
  double extra[5] = {};
  Values b = values();
  const int code =
      KX_SPIRAL_CALL(spiralNative().KX_JCL_A9(&startValue, &sx, &sy, &endValue, &ex, &ey, &sideCode, &value3, &extra[0],
                                              &extra[1], &extra[2], &extra[3], &extra[4], KX_V7(b)));
  takeSeven(b.v);
  return code;
}

int KxGeSpiral::math_fix_getSpiralByStartEndPoint(const ZcGePoint2d& start, double startValue,
                                                  const ZcGePoint2d& end, double endValue, double value3,
                                                  int side) {
  double sx = start.x, sy = start.y, ex = end.x, ey = end.y;
  int sideCode = side != 0 ? 1 : 2;
  double extra[5] = {};
  Values b = values();
  const int code =
      KX_SPIRAL_CALL(spiralNative().KX_JCS_A9(&startValue, &sx, &sy, &endValue, &ex, &ey, &sideCode, &value3, &extra[0],
                                              &extra[1], &extra[2], &extra[3], &extra[4], KX_V7(b)));
  takeSeven(b.v);
  return code;
}

int KxGeSpiral::math_getMaxLength(double& first, double& second) const {
  Values b = values();
  double f = 0.0, s = 0.0;
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F49(KX_V7(b), &f, &s));
  first = f;
  second = s;
  return code;
}

int KxGeSpiral::math_getFullSpiral(KxGeSpiral& full) const {
  Values b = values();
  Seven o;
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F50(KX_V7(b), &o.v[0], &o.v[1], &o.v[2], &o.v[3], &o.v[4],
                                                        &o.v[5], &o.v[6]));
  full.takeSeven(o.v);
  return code;
}

int KxGeSpiral::math_getSpiralByReconstructedLength(double length, KxGeSpiral& result) const {
  Values b = values();
  Seven o;
  double extra = 0.0;
  const int code = KX_SPIRAL_CALL(spiralNative().KX_JCL_F48(KX_V7(b), &length, &o.v[0], &o.v[1], &o.v[2], &o.v[3],
                                                        &o.v[4], &o.v[5], &o.v[6], &extra));
  result.takeSeven(o.v);
  return code;
}

int KxGeSpiral::math_getSpiralByPointRadius(const ZcGePoint2d& first, double radius, const ZcGePoint2d& second,
                                            const ZcGeVector2d& direction) {
  double fx = first.x, fy = first.y, sx = second.x, sy = second.y, dx = direction.x, dy = direction.y;
  return KX_SPIRAL_CALL(spiralNative().KX_JCL_A11(&fx, &fy, &sx, &sy, &dx, &dy, &radius, KX_OWN7));
}

int KxGeSpiral::math_fix_getSpiralByPointRadius(const ZcGePoint2d& first, double radius, const ZcGePoint2d& second,
                                                const ZcGeVector2d& direction) {
  double fx = first.x, fy = first.y, sx = second.x, sy = second.y, dx = direction.x, dy = direction.y;
  return KX_SPIRAL_CALL(spiralNative().KX_JCS_A11(&fx, &fy, &sx, &sy, &dx, &dy, &radius, KX_OWN7));
}

// ---------------------------------------------------------------------------
// Parameter layer.

double KxGeSpiral::length() const {
  double len = 0.0;
  return math_getLength(len) < 0 ? kFailure : len;
}

double KxGeSpiral::length(double t, double) const { return length() * t; }

double KxGeSpiral::length(double t1, double t2, double) const { return std::fabs(length() * t2 - length() * t1); }

double KxGeSpiral::lengthAtAzimuth(double) const { return kFailure; }

ZcGePoint2d KxGeSpiral::evalPoint(double t) const {
  ZcGePoint2d p;
  return math_getPointAtDist(length() * t, p) < 0 ? kInvalidPoint : p;
}

double KxGeSpiral::paramOf(const ZcGePoint2d& point, const ZcGeTol&) const {
  double d = 0.0;
  if (math_getDistAtPoint(point, d) < 0) return kFailure;
  return d / length();
}

double KxGeSpiral::paramOf(double dist, const ZcGeTol&) const { return dist / length(); }

double KxGeSpiral::radiusAtParam(double t, int* code) const {
  double r = 0.0;
  const int c = math_getRadiusAtDist(length() * t, r);
  if (code) *code = c;
  return c < 0 ? kFailure : r;
}

double KxGeSpiral::paramAtRadius(double radius) const {
  double d = 0.0;
  if (math_getDistAtRadius(radius, d) < 0) return kFailure;
  return d / length();
}

ZcGeVector2d KxGeSpiral::tangent(double t, const ZcGeTol& tol) const {
  ZcGeVector2d v;
  if (math_getTangentAtDist(length() * t, v) < 0) return kInvalidVector;
  return v.normal(tol);
}

ZcGeVector2d KxGeSpiral::tangent(const ZcGePoint2d& point, const ZcGeTol& tol) const {
  return tangent(paramOf(point, ZcGeContext::gTol), tol);
}

int KxGeSpiral::tangent(const ZcGePoint2d& point, ZcGeLine2d& line, const ZcGeTol& tol) const {
  // A failed tangent or point answers 0 with the line untouched: a line built
  // from the failure markers (-1e20) and reported as found (1) would be a
  // failure reported as success.
  const double t = paramOf(point, ZcGeContext::gTol);
  const ZcGeVector2d v = tangent(t, tol);
  if (v.x == kInvalidVector.x && v.y == kInvalidVector.y) return 0;
  const ZcGePoint2d at = evalPoint(t);
  if (at.x == kInvalidPoint.x && at.y == kInvalidPoint.y) return 0;
  line.set(at, v);
  return 1;
}

ZcGePoint2d KxGeSpiral::closestPointTo(const ZcGePoint2d& point, const ZcGeTol&) const {
  ZcGePoint2d c;
  return math_getClosestPoint(point, c) < 0 ? kInvalidPoint : c;
}

double KxGeSpiral::distanceTo(const ZcGePoint2d& point, const ZcGeTol& tol) const {
  return point.distanceTo(closestPointTo(point, tol));
}

int KxGeSpiral::isOn(const ZcGePoint2d& point, const ZcGeTol& tol) const {
  return distanceTo(point, tol) <= tol.equalPoint() ? 1 : 0;
}

int KxGeSpiral::getNormalPoints(const ZcGePoint2d& point, ZcArray<ZcGePoint2d>& feet) const {
  return math_getNormalPoint(point, feet) > 0 ? 1 : 0;
}

int KxGeSpiral::intersectWith(const ZcGeLinearEnt2d& ent, ZcArray<ZcGePoint2d>& points, const ZcGeTol&) const {
  ZcGePoint2d s, e;
  int code;
  if (ent.hasStartPoint(s) && ent.hasEndPoint(e)) {
    code = math_getPointIntersection(ZcGeLineSeg2d(s, e), points, 0);
  } else {
    code = math_getPointIntersection(ZcGeLineSeg2d(ent.evalPoint(0.0), ent.evalPoint(1.0)), points, 1);
  }
  return code < 0 ? 0 : 1;
}

int KxGeSpiral::intersectWith(const ZcGeCircArc2d& arc, ZcArray<ZcGePoint2d>& points, const ZcGeTol&) const {
  const int whole = arc.isClosed(ZcGeContext::gTol) ? 1 : 0;
  return math_getPointIntersection(arc, points, whole) < 0 ? 0 : 1;
}

int KxGeSpiral::intersectWith(const KxGeSpiral& other, ZcArray<ZcGePoint2d>& points, const ZcGeTol&) const {
  return math_getPointIntersection(other, points) < 0 ? 0 : 1;
}

int KxGeSpiral::isValid() const { return math_isValid() == 0 ? 1 : 0; }

KxGeSpiral& KxGeSpiral::reverseParam() {
  const KxGeSpiral saved(*this);
  if (math_reverseParam(1) < 0) *this = saved;
  return *this;
}

void KxGeSpiral::getSamplePoints(int n, ZcArray<ZcGePoint2d>& points) const {
  if (n <= 2) return;
  ZcArray<double> params;
  getSamplePoints(0.0, 1.0, length() / n, points, params);
}

void KxGeSpiral::getSamplePoints(double t1, double t2, double chord, ZcArray<ZcGePoint2d>& points,
                                 ZcArray<double>& params) const {
  const double lo = std::fmin(t1, t2), hi = std::fmax(t1, t2);
  double m = 3.0;
  if (chord > 0.0) {
    m = kxRound((hi - lo) * length() / chord, 10);
    if (m <= 1.0) m = 3.0;
  }
  const double step = (hi - lo) / m;
  const int pointsBefore = points.length(), paramsBefore = params.length();
  try {
    for (double t = lo; t <= hi; t += step) {
      points.append(evalPoint(t));
      params.append(t);
      // The parameter is accumulated by addition. A step that cannot move it
      // (an empty range, or a step lost to rounding against a large t) would
      // append the same sample without end until memory ran out: stop there.
      if (!(t + step > t)) break;
    }
  } catch (const std::bad_alloc&) {
    // More samples than memory can hold: the allocation's exception would end
    // the host. The arrays are left as they came, with none of this call's
    // samples, so the caller sees that nothing was sampled.
    points.setLogicalLength(pointsBefore);
    params.setLogicalLength(paramsBefore);
  }
}

void KxGeSpiral::getBulgeVertices(int n, ZcArray<ZcGePoint2d>& vertices, ZcArray<double>& bulges) const {
  ZcArray<ZcGePoint3d> chain;
  math_getPolyline(length() / n, chain);
  if (chain.length() < 2) return;
  for (int i = 0; i < chain.length(); ++i) {
    double bulge = 0.0;
    if (i + 1 < chain.length()) {
      const ZcGePoint2d p(chain[i].x, chain[i].y), q(chain[i + 1].x, chain[i + 1].y);
      const double b = bulgeFromRadius(p, q, std::fabs(chain[i].z));
      bulge = chain[i].z >= 0.0 ? -b : b;  // clockwise segments bulge negatively
    }
    vertices.append(ZcGePoint2d(chain[i].x, chain[i].y));
    bulges.append(bulge);
  }
}

ZcDbPolyline* KxGeSpiral::getDbPolyline(int n) const {
  auto* pline = new ZcDbPolyline();
  ZcArray<ZcGePoint2d> vertices;
  ZcArray<double> bulges;
  getBulgeVertices(n, vertices, bulges);
  for (int i = 0; i < vertices.length(); ++i)
    pline->addVertexAt(static_cast<unsigned int>(i), vertices[i], bulges[i], -1.0, -1.0);
  return pline;
}

double KxGeSpiral::bulgeFromRadius(const ZcGePoint2d& p1, const ZcGePoint2d& p2, double radius) {
  const double r = std::fabs(radius);
  const double c = (p2 - p1).length();
  if (c > 2.0 * r || (p2 - p1).isZeroLength(ZcGeContext::gTol)) return 0.0;
  double s = (1.0 - std::sin(std::acos(c / (2.0 * r)))) * r;
  if (radius < 0.0) s -= 2.0 * r;
  const ZcGeVector2d chord = p2 - p1;
  const ZcGeVector2d left = ZcGeVector2d(-chord.y, chord.x).normal(ZcGeContext::gTol);
  const ZcGePoint2d middle = p1 + chord * 0.5 + left * s;
  ZcGeCircArc2d arc;
  ZcGe::ErrorCondition error = ZcGe::kOk;
  arc.set(p1, middle, p2, error);
  // Three points in a line (a sagitta lost to rounding) make no arc.
  if (error != ZcGe::kOk) return 0.0;
  return std::fabs(std::tan((arc.endAng() - arc.startAng()) / 4.0));
}

CString KxGeSpiral::kxDoubleToStr(double x, int digits) {
  CString digitsText;
  digitsText.Format(L"%d", digits);
  CString format = CString(L"%.") + digitsText + CString(L"f");
  CString text;
  text.Format(format.GetString(), x);
  return text;
}

double KxGeSpiral::kxTrimDouble(double x, int digits) {
  const CString text = kxDoubleToStr(x, digits);
  // The text is plain ASCII in the "C" locale: parse it without any locale.
  std::string narrow;
  for (int i = 0; i < text.GetLength(); ++i) narrow.push_back(static_cast<char>(text[i]));
  double value = 0.0;
  const auto res = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  if (res.ec != std::errc()) return x;  // "inf", "nan": the value as it was
  return value;
}

double KxGeSpiral::kxRound(double x, int digits) {
  const double v = kxTrimDouble(x, digits);
  const double k = std::trunc(v);
  if (std::fabs(v - k) < 0.5) return k;
  return v < 0.0 ? k - 1.0 : k + 1.0;
}
