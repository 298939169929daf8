// KxGeFillet: the corner of two segments, the circular fillets between two
// tangents (wrappers over KX_JCL_C1..C6 and the KX_JCS_ twins) and the arc
// builders setCurve.
#include <numerics/KxGeFillet.h>

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <ge/GeTol.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Records of the array forms' work buffer.
constexpr int kKxGeFilletArcsRecords = 1000;

using TTRoutine = decltype(KxNativeFilletTable::KX_JCL_C1);
using TTThroughRoutine = decltype(KxNativeFilletTable::KX_JCL_C5);

// Local copies of the corner and the eight outputs R, O, T1, T2, L.
struct TTCall {
  // The corner as x, y pairs: P1, then the vertex PI, then P2.
  double p[6];
  // Used in both directions: byValue writes the given value into its slot before the call, and
  // finishTT reads the results from the same array.
  double out[8] = {};
  TTCall(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2)
      : p{P1.x, P1.y, PI.x, PI.y, P2.x, P2.y} {}
};

#define KX_CORNER(c) &c.p[0], &c.p[1], &c.p[2], &c.p[3], &c.p[4], &c.p[5]
#define KX_OUTS(c) &c.out[0], &c.out[1], &c.out[2], &c.out[3], &c.out[4], &c.out[5], &c.out[6], &c.out[7]

// Stores the status and, on success, sets the arc from T1 to T2 about O:
// counter-clockwise first, then its complement for a clockwise (R > 0) turn.
int finishTT(int status, const TTCall& c, ZcGeCircArc2d& arc, int* code) {
  // The routine's status goes out through code, which may be null. The return value is a separate
  // yes or no: 1 when the arc was set, 0 otherwise.
  if (code) *code = status;
  if (status != 0) return 0;
  const double r = c.out[0];
  const ZcGePoint2d centre(c.out[1], c.out[2]);
  const double a1 = (ZcGePoint2d(c.out[3], c.out[4]) - centre).angle();
  const double a2 = (ZcGePoint2d(c.out[5], c.out[6]) - centre).angle();
  // The sign of R only tells the turn, so the circle gets its absolute value.
  arc.set(centre, std::fabs(r), a1, a2, ZcGeVector2d::kXAxis, false);
  // With T1 at 90 degrees, T2 at 0 and R = 5, the counter-clockwise arc covers 270 degrees. Its
  // complement is the quarter between the tangent points, which is the clockwise turn wanted.
  if (r > 0.0) arc.setToComplement();
  return 1;
}

// slot: the routine in the table, read at call time (a test may swap it);
// given: the output slot that carries the given value in (R = 0, L = 7,
// T1 = 3 and 4, T2 = 5 and 6).
int byValue(TTRoutine KxNativeFilletTable::*slot, const ZcGePoint2d& P1, const ZcGePoint2d& PI,
            const ZcGePoint2d& P2, int given, double v0, double v1, ZcGeCircArc2d& arc, int* code) {
  TTCall c(P1, PI, P2);
  c.out[given] = v0;
  // Only the point forms fill a second slot: 3 also sets 4, and 5 also sets 6. For a radius or a
  // length v1 is ignored; with given = 7 a second write would fall outside the array.
  if (given == 3 || given == 5) c.out[given + 1] = v1;
  const int status = KX_NATIVE_CALL(kxnum::kFilletUnit, kxnum::kThrew, (kxNative().*slot)(KX_CORNER(c), KX_OUTS(c)));
  return finishTT(status, c, arc, code);
}

// Here the given point is an argument of its own, between the corner and the outputs, so no output
// slot is preset.
int throughPoint(TTThroughRoutine KxNativeFilletTable::*slot, const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                 const ZcGePoint2d& P2, const ZcGePoint2d& Q, ZcGeCircArc2d& arc, int* code) {
  TTCall c(P1, PI, P2);
  double qx = Q.x, qy = Q.y;
  const int status = KX_NATIVE_CALL(kxnum::kFilletUnit, kxnum::kThrew,
      (kxNative().*slot)(KX_CORNER(c), &qx, &qy, KX_OUTS(c)));
  return finishTT(status, c, arc, code);
}

// New arcs from the routine's records, appended to the list. A count beyond
// the buffer's records is cut to them: taking it as reported would read past
// the buffer.
void appendRecords(const std::vector<double>& buf, int count, ZcArray<void*>& arcs) {
  const int n = std::clamp(count, 0, kKxGeFilletArcsRecords);
  for (int i = 0; i < n; ++i) {
    // Seven doubles per record: centre, radius, start, end. Record 2 begins at buf[14], so its
    // start point is in buf[17] and buf[18].
    const double* r = &buf[7 * static_cast<size_t>(i)];
    // Ownership passes to the caller with the list, which stores untyped pointers and deletes
    // nothing.
    auto* arc = new ZcGeCircArc2d;
    KxGeFillet::setCurve(arc, ZcGePoint2d(r[3], r[4]), ZcGePoint2d(r[5], r[6]), ZcGePoint2d(r[0], r[1]), r[2]);
    arcs.append(arc);
  }
}

}  // namespace

KxGeFillet::KxGeFillet() = default;
KxGeFillet::~KxGeFillet() = default;

int KxGeFillet::math_getConer(const ZcGeLineSeg2d& first, const ZcGeLineSeg2d& second, ZcGePoint2d& start,
                              ZcGePoint2d& vertex, ZcGePoint2d& end) {
  // A segment of no length gives no direction for the line built from it. All three output points
  // stay unchanged on either return of 0.
  if (first.length() == 0.0 || second.length() == 0.0) return 0;
  const ZcGeLine2d a(first.startPoint(), first.endPoint());
  const ZcGeLine2d b(second.startPoint(), second.endPoint());
  ZcGePoint2d v;
  // The infinite lines are intersected, not the segments, so the vertex may lie beyond both
  // segments. Parallel lines end here.
  if (!a.intersectWith(b, v, ZcGeContext::gTol)) return 0;
  vertex = v;
  // Picks the end that points away from the corner: for a segment from (2,0) to (10,0) and a
  // vertex at (0,0) it is (10,0). At equal distances the start point wins.
  auto farther = [&](const ZcGeLineSeg2d& s) {
    return s.endPoint().distanceTo(v) > s.startPoint().distanceTo(v) ? s.endPoint() : s.startPoint();
  };
  start = farther(first);
  end = farther(second);
  return 1;
}

#define KX_TT_RADIUS(name, slot)                                                                               \
  int KxGeFillet::name(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2, double value,     \
                       ZcGeCircArc2d& arc, int* code) {                                                       \
    return byValue(&KxNativeFilletTable::slot, P1, PI, P2, 0, value, 0.0, arc, code);                         \
  }
#define KX_TT_LENGTH(name, slot)                                                                               \
  int KxGeFillet::name(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2, double value,     \
                       ZcGeCircArc2d& arc, int* code) {                                                       \
    return byValue(&KxNativeFilletTable::slot, P1, PI, P2, 7, value, 0.0, arc, code);                         \
  }
// place is the index of the point's x in TTCall::out, 3 for T1 or 5 for T2; byValue puts y in the
// next slot.
#define KX_TT_POINT(name, slot, place)                                                                         \
  int KxGeFillet::name(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,                  \
                       const ZcGePoint2d& point, ZcGeCircArc2d& arc, int* code) {                             \
    return byValue(&KxNativeFilletTable::slot, P1, PI, P2, place, point.x, point.y, arc, code);               \
  }
#define KX_TT_THROUGH(name, slot)                                                                              \
  int KxGeFillet::name(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,                  \
                       const ZcGePoint2d& Q, ZcGeCircArc2d& arc, int* code) {                                 \
    return throughPoint(&KxNativeFilletTable::slot, P1, PI, P2, Q, arc, code);                                \
  }

// Each fix variant differs from its namesake only in the table slot, so the KX_JCS_ routines must
// share the signatures of the KX_JCL_ ones.
KX_TT_RADIUS(math_fillet_TT_arc_radius, KX_JCL_C1)
KX_TT_LENGTH(math_fillet_TT_arc_length, KX_JCL_C2)
KX_TT_POINT(math_fillet_TT_arc_point_start, KX_JCL_C3, 3)
KX_TT_POINT(math_fillet_TT_arc_point_end, KX_JCL_C4, 5)
KX_TT_THROUGH(math_fillet_TT_arc_point_on, KX_JCL_C5)
KX_TT_RADIUS(math_fillet_fix_TT_arc_radius, KX_JCS_C1)
KX_TT_LENGTH(math_fillet_fix_TT_arc_length, KX_JCS_C2)
KX_TT_POINT(math_fillet_fix_TT_arc_point_start, KX_JCS_C3, 3)
KX_TT_POINT(math_fillet_fix_TT_arc_point_end, KX_JCS_C4, 5)
KX_TT_THROUGH(math_fillet_fix_TT_arc_point_on, KX_JCS_C5)

int KxGeFillet::math_fillet_TT_arc_point_on(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                                            const ZcGePoint2d& Q, ZcArray<void*>& arcs, double value, int* code) {
  // Emptied before the call, so every failure leaves an empty list. The arcs it pointed to are not
  // deleted.
  arcs.setLogicalLength(0);
  TTCall c(P1, PI, P2);
  double qx = Q.x, qy = Q.y, v = value;
  std::vector<double> buf(7 * static_cast<size_t>(kKxGeFilletArcsRecords), 0.0);
  int count = 0;
  const auto statusCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_C5S(KX_CORNER(c), &qx, &qy, buf.data(), &count, &v));
  // A throw returns kThrew itself, neither 0 nor 1, and leaves code unwritten.
  if (statusCall.threw) return kxnum::kThrew;
  const int status = statusCall.status;
  if (code) *code = status;
  if (status != 0) return 0;
  appendRecords(buf, count, arcs);
  return 1;
}

// Unlike the overload with a value, this one returns the routine's status itself and appends the
// records whatever that status is.
int KxGeFillet::math_fillet_TT_arc_point_on(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                                            const ZcGePoint2d& Q, ZcArray<void*>& arcs) {
  arcs.setLogicalLength(0);
  TTCall c(P1, PI, P2);
  double qx = Q.x, qy = Q.y;
  std::vector<double> buf(7 * static_cast<size_t>(kKxGeFilletArcsRecords), 0.0);
  int count = 0;
  const auto statusCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_C6(KX_CORNER(c), &qx, &qy, buf.data(), &count));
  if (statusCall.threw) return kxnum::kThrew;
  const int status = statusCall.status;
  appendRecords(buf, count, arcs);
  return status;
}

// ---- arc builders ----

void KxGeFillet::setCurve(ZcGeCircArc2d* arc, ZcGePoint2d start, ZcGePoint2d end, ZcGePoint2d centre, double radius) {
  if (!arc) return;
  // The arc is built through three points. The third lies on the line from the centre through the
  // chord's middle, at the start point's distance from the centre; radius supplies only the sense,
  // positive for clockwise.
  const ZcGePoint2d mid = start + (end - start) * 0.5;
  const double b = start.distanceTo(centre);
  ZcGeVector2d v = mid - centre;
  // When the chord passes through the centre, v has no usable direction. The limit grows with the
  // size of the arc: 1e-9 for a distance of 1000, and 1e-12 for distances up to 1.
  if (v.length() <= 1e-12 * std::max(1.0, b)) {
    // A half circle: the middle point a quarter turn from the start in the
    // sense the radius asks for.
    const ZcGeVector2d r = start - centre;
    // With the centre at the origin, start (5,0) and a positive radius, the middle point is
    // (0,-5), which makes the half circle clockwise.
    const ZcGeVector2d quarter = radius > 0.0 ? ZcGeVector2d(r.y, -r.x) : ZcGeVector2d(-r.y, r.x);
    arc->set(start, centre + quarter, end);
    return;
  }
  v.normalize(ZcGeContext::gTol);
  // The short arc is tried first, and the opposite middle point is taken if its sense is wrong.
  // From (5,0) to (0,5) about the origin the short arc is counter-clockwise, so a positive radius
  // leads to the long way round through about (-3.54,-3.54).
  arc->set(start, centre + v * b, end);
  if (arc->isClockWise() != (radius > 0.0)) arc->set(start, centre - v * b, end);
}

void KxGeFillet::setCurve(ZcGeCircArc2d& arc, ZcGePoint2d start, ZcGePoint2d end, ZcGePoint2d centre, double radius) {
  ZcGeCircArc2d built(arc);
  setCurve(&built, start, end, centre, radius);
  arc = built;
}

void KxGeFillet::setCurve(ZcGeCircArc2d* arc, ZcGePoint2d start, ZcGePoint2d end, double length, double radius) {
  // A zero radius would divide by zero below, so the arc is left as it was.
  if (!arc || radius == 0.0) return;
  // The third argument is the bulge, the tangent of a quarter of the swept angle, positive for
  // counter-clockwise; the minus sign makes a positive radius clockwise. Length 25 and radius 50
  // sweep 0.5 radians, giving tan(-0.125), about -0.126.
  arc->set(start, end, std::tan(-(length / radius) / 4.0), false);
}

void KxGeFillet::setCurve(ZcGeCircArc2d& arc, ZcGePoint2d start, ZcGePoint2d end, double length, double radius) {
  setCurve(&arc, start, end, length, radius);
}
