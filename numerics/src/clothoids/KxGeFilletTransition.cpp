// KxGeFillet: clothoid-arc-clothoid transitions (D-routines) and a clothoid
// between a tangent and a circle (R1, R4).
#include <numerics/KxGeFillet.h>
#include "KxGeSpiralBlock.h"

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <cmath>

namespace {

// Builds clothoid-arc-clothoid transitions for a corner given by three points, and single
// clothoids between a tangent and a circle, by passing plain doubles to native routines and
// turning the results into curve objects. The public corner methods differ in the table slot they
// pick and in which of three helpers they hand it to: lengths with radius, radius with centre, or
// a point with three values. Each helper runs the native call on a local TransitionCall and
// touches the caller's curves only after the status is accepted. The last two methods call their
// routine directly and accept status 0 alone. All public methods return 1 for a result and 0
// otherwise.
constexpr int kAccepted = 3;

using kxnum::fillSpiral;

// Locals of one transition call; every output starts at 0.
struct TransitionCall {
  // The corner points flattened as x, y pairs in the order P1, PI, P2. The native routines take
  // every scalar by pointer, so the const inputs are copied here first.
  double p[6];
  // R and the centre ox, oy serve both ways: a helper that is given them stores them here before
  // the call, and the returned values are read from the same fields afterwards.
  double R = 0.0, ox = 0.0, oy = 0.0, t1x = 0.0, t1y = 0.0, t2x = 0.0, t2y = 0.0;
  double x1 = 0.0, x2 = 0.0, x3 = 0.0;  // outputs the wrappers do not read
  double entry[7] = {}, exit[7] = {};
  TransitionCall(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2)
      : p{P1.x, P1.y, PI.x, PI.y, P2.x, P2.y} {}
};

// These macros spell out one address per array element, so the array order is the routine's
// parameter order. The argument is repeated in each element, so pass a plain variable, not an
// expression with side effects.
#define KX_CORNER_PTRS(c) &c.p[0], &c.p[1], &c.p[2], &c.p[3], &c.p[4], &c.p[5]
#define KX_ENTRY_PTRS(c) &c.entry[0], &c.entry[1], &c.entry[2], &c.entry[3], &c.entry[4], &c.entry[5], &c.entry[6]
#define KX_EXIT_PTRS(c) &c.exit[0], &c.exit[1], &c.exit[2], &c.exit[3], &c.exit[4], &c.exit[5], &c.exit[6]

// The arc from T1 to T2 about O: counter-clockwise, or its complement (the
// same start, clockwise) when the returned radius is positive.
void setArc(ZcGeCircArc2d& arc, const TransitionCall& c) {
  const ZcGePoint2d o(c.ox, c.oy);
  // Both angles are measured from the X axis, which is why the arc is set below with kXAxis as its
  // reference vector; another reference would turn the whole arc about O.
  const double a1 = (ZcGePoint2d(c.t1x, c.t1y) - o).angle();
  const double a2 = (ZcGePoint2d(c.t2x, c.t2y) - o).angle();
  arc.set(o, std::fabs(c.R), a1, a2, ZcGeVector2d::kXAxis, false);
  // Example: O (0,0), T1 (1,0) and T2 (0,1) give the angles 0 and pi/2. With R = -1 the arc stays
  // the counter-clockwise quarter; with R = 1 it becomes the clockwise three quarters from T1 to
  // T2. The sign is used up here, since the arc itself gets the absolute radius.
  if (c.R > 0.0) arc.setToComplement();
}

// Puts the arc's ends exactly on the clothoids: the entry's end point (its
// point at its own length) and the exit's base point replace the first and
// last sample of the arc, and the arc is set through start, middle and end.
void refitArc(ZcGeCircArc2d& arc, const KxGeSpiral& entry, const KxGeSpiral& exit) {
  ZcGePoint2dArray samples;
  // Three samples are the start, middle and end. The middle one is never replaced, so it keeps the
  // refitted arc on the same side of its chord and on the same way round.
  arc.getSamplePoints(3, samples);
  if (samples.length() < 3) return;  // no samples: indexing them would read past the list
  // A clothoid of length 0 has no end to join, so the arc keeps its own sample on that side. The
  // same holds for the exit below.
  if (entry.baseLength() > 0.0) {
    double len = 0.0;
    if (entry.math_getLength(len) < 0) len = KxGeSpiral::kFailure;
    ZcGePoint2d end;
    if (entry.math_getPointAtDist(len, end) < 0) end = KxGeSpiral::kInvalidPoint;
    samples[0] = end;
  }
  if (exit.baseLength() > 0.0) samples[2] = exit.basePoint();
  // Centre and radius now follow from the three points, so they can differ slightly from the
  // values the routine returned.
  arc.set(samples[0], samples[1], samples[2]);
}

using KxGeFilletTransitionLengthRoutine = decltype(KxNativeTransitionTable::KX_JCL_D1);
using CentreRoutine = decltype(KxNativeTransitionTable::KX_JCL_D2);
using KxGeFilletTransitionPointRoutine = decltype(KxNativeTransitionTable::KX_JCL_D3);
using KxGeFilletTransitionT = KxNativeTransitionTable;

// The slot is a pointer to a table member, so the plain and reverse routines share this body; both
// must have the same parameter list. This is the only helper that refits the arc to the clothoids.
int radiusLength(KxGeFilletTransitionLengthRoutine KxGeFilletTransitionT::*slot, const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                 double L1, double R, double L2, KxGeSpiral& entry, ZcGeCircArc2d& arc, KxGeSpiral& exit,
                 int* code) {
  TransitionCall c(P1, PI, P2);
  double l1 = L1, l2 = L2;
  // The radius goes in through c.R and comes back in the same field, where its returned sign
  // decides the arc's sense in setArc.
  c.R = R;
  const auto statusCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_CORNER_PTRS(c), &l1, &l2, &c.R, &c.ox, &c.oy, &c.t1x,
                                                       &c.t1y, &c.t2x, &c.t2y, &c.x1, KX_ENTRY_PTRS(c), &c.x2,
                                                       KX_EXIT_PTRS(c), &c.x3));
  if (statusCall.threw) return 0;
  const int status = statusCall.status;
  // The code is stored before the acceptance test, so the caller also sees a refused status. After
  // a call that threw, it is left as it was.
  if (code) *code = status;
  // Status 3 still gives a result; status 4 returns 0 with the arc and both clothoids untouched.
  if (status > kAccepted) return 0;
  setArc(arc, c);
  fillSpiral(entry, c.entry);
  fillSpiral(exit, c.exit);
  // This must follow both fillSpiral calls, because it reads the end of the entry and the base
  // point of the exit.
  refitArc(arc, entry, exit);
  return 1;
}

// Here the arc is an input as well as an output: its sense and reference vector are read from what
// the caller passes in, so they must be set before the call. The sign of the radius does not
// choose the sense as it does in setArc.
int radiusCentre(CentreRoutine KxGeFilletTransitionT::*slot, const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                 double R, const ZcGePoint2d& Ctr, KxGeSpiral& entry, ZcGeCircArc2d& arc, KxGeSpiral& exit,
                 int* code) {
  TransitionCall c(P1, PI, P2);
  c.R = R;
  c.ox = Ctr.x;
  c.oy = Ctr.y;
  const auto statusCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_CORNER_PTRS(c), &c.R, &c.ox, &c.oy, &c.t1x, &c.t1y,
                                                       &c.t2x, &c.t2y, &c.x1, KX_ENTRY_PTRS(c), &c.x2,
                                                       KX_EXIT_PTRS(c), &c.x3));
  if (statusCall.threw) return 0;
  const int status = statusCall.status;
  if (status > kAccepted) return 0;
  // The arc keeps its sense and reference vector; centre and radius are taken
  // as returned, and the tangent points become its start and end. Their
  // angles are measured from the arc's reference vector in the arc's own
  // sense: the host counts a clockwise arc's parameter clockwise, so angles
  // from the X axis given as they are would put the ends of a clockwise arc
  // (or one with another reference vector) on the mirror points, a wrong arc.
  const ZcGePoint2d o(c.ox, c.oy);
  const double ref = arc.refVec().angle();
  const double sense = arc.isClockWise() ? -1.0 : 1.0;
  arc.setCenter(o);
  // Example: a clockwise arc with the X axis as reference, O (0,0) and T1 (0,1). T1 lies at pi/2,
  // so the start becomes -pi/2, which counted clockwise leads back to (0,1).
  arc.setAngles(sense * ((ZcGePoint2d(c.t1x, c.t1y) - o).angle() - ref),
                sense * ((ZcGePoint2d(c.t2x, c.t2y) - o).angle() - ref));
  arc.setRadius(c.R);
  fillSpiral(entry, c.entry);
  fillSpiral(exit, c.exit);
  // Unlike in radiusLength, the code is written only for an accepted status; after a refusal the
  // caller's variable keeps its old value.
  if (code) *code = status;
  return 1;
}

// Shared by the four point routines. The radius is purely a result here: c.R goes in as 0, and the
// returned sign picks the arc's sense in setArc.
int byPoint(KxGeFilletTransitionPointRoutine KxGeFilletTransitionT::*slot, const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
            const ZcGePoint2d& Q, double a, double b, double cc, KxGeSpiral& entry, ZcGeCircArc2d& arc,
            KxGeSpiral& exit, int* code) {
  TransitionCall c(P1, PI, P2);
  double qx = Q.x, qy = Q.y, va = a, vb = b, vc = cc;
  // The argument order differs from the other two helpers: the centre and tangent points come
  // before the radius, which follows x1. A slot of another type cannot be passed by mistake, as
  // its signature would not match.
  const auto statusCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_CORNER_PTRS(c), &qx, &qy, &va, &vb, &vc, &c.ox, &c.oy,
                                                       &c.t1x, &c.t1y, &c.t2x, &c.t2y, &c.x1, &c.R,
                                                       KX_ENTRY_PTRS(c), &c.x2, KX_EXIT_PTRS(c), &c.x3));
  if (statusCall.threw) return 0;
  const int status = statusCall.status;
  if (status > kAccepted) return 0;
  setArc(arc, c);
  fillSpiral(entry, c.entry);
  fillSpiral(exit, c.exit);
  if (code) *code = status;
  return 1;
}

}  // namespace

int KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_length(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                     const ZcGePoint2d& P2, double L1, double R,
                                                                     double L2, KxGeSpiral& entry,
                                                                     ZcGeCircArc2d& arc, KxGeSpiral& exit,
                                                                     int* code) {
  return radiusLength(&KxGeFilletTransitionT::KX_JCL_D1, P1, PI, P2, L1, R, L2, entry, arc, exit, code);
}

int KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_length_reverse(
    const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2, double L1, double R, double L2,
    KxGeSpiral& entry, ZcGeCircArc2d& arc, KxGeSpiral& exit, int* code) {
  return radiusLength(&KxGeFilletTransitionT::KX_JCL_D1S, P1, PI, P2, L1, R, L2, entry, arc, exit, code);
}

// The caller's arc must already carry the wanted sense and reference vector, since radiusCentre
// keeps both.
int KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_center(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                     const ZcGePoint2d& P2, double R,
                                                                     const ZcGePoint2d& Ctr, KxGeSpiral& entry,
                                                                     ZcGeCircArc2d& arc, KxGeSpiral& exit,
                                                                     int* code) {
  return radiusCentre(&KxGeFilletTransitionT::KX_JCL_D2, P1, PI, P2, R, Ctr, entry, arc, exit, code);
}

int KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_center_reverse(
    const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2, double R, const ZcGePoint2d& Ctr,
    KxGeSpiral& entry, ZcGeCircArc2d& arc, KxGeSpiral& exit, int* code) {
  return radiusCentre(&KxGeFilletTransitionT::KX_JCL_D2S, P1, PI, P2, R, Ctr, entry, arc, exit, code);
}

int KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                   const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                   double a, double b, double c, KxGeSpiral& entry,
                                                                   ZcGeCircArc2d& arc, KxGeSpiral& exit,
                                                                   int* code) {
  return byPoint(&KxGeFilletTransitionT::KX_JCL_D3, P1, PI, P2, Q, a, b, c, entry, arc, exit, code);
}

int KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_point_start_reverse(
    const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2, const ZcGePoint2d& Q, double a, double b,
    double c, KxGeSpiral& entry, ZcGeCircArc2d& arc, KxGeSpiral& exit, int* code) {
  return byPoint(&KxGeFilletTransitionT::KX_JCL_D3S, P1, PI, P2, Q, a, b, c, entry, arc, exit, code);
}

// Takes the same arguments as the point_start form; only the slot, D4 instead of D3, tells the two
// apart.
int KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_point_end(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                 const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                 double a, double b, double c, KxGeSpiral& entry,
                                                                 ZcGeCircArc2d& arc, KxGeSpiral& exit, int* code) {
  return byPoint(&KxGeFilletTransitionT::KX_JCL_D4, P1, PI, P2, Q, a, b, c, entry, arc, exit, code);
}

int KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_point_end_reverse(
    const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2, const ZcGePoint2d& Q, double a, double b,
    double c, KxGeSpiral& entry, ZcGeCircArc2d& arc, KxGeSpiral& exit, int* code) {
  return byPoint(&KxGeFilletTransitionT::KX_JCL_D4S, P1, PI, P2, Q, a, b, c, entry, arc, exit, code);
}

int KxGeFillet::math_fillet_TC_clothoid_length_radius_center(const ZcGePoint2d& P1, const ZcGePoint2d& P2, double L,
                                                             double R, ZcGePoint2d& centre, KxGeSpiral& spiral,
                                                             ZcGePoint2d& U, ZcGePoint2d& V) {
  double p1x = P1.x, p1y = P1.y, p2x = P2.x, p2y = P2.y, len = L, rad = R;
  double x[4] = {};
  double s[7] = {};
  // The centre, U and V are written in place by the routine, so they may have changed even when 0
  // is returned. The spiral is filled from s only after success.
  const int status = KX_NATIVE_CALL(kxnum::kFilletUnit, kxnum::kThrew,
      kxNative().KX_JCL_R4(&p1x, &p1y, &p2x, &p2y, &len, &rad, &centre.x, &centre.y, &x[0], &x[1], &x[2], &x[3],
                           &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &U.x, &U.y, &V.x, &V.y));
  // Stricter than the corner helpers: a status of 1 to 3 passes there but is refused here.
  if (status != 0) return 0;
  fillSpiral(spiral, s);
  return 1;
}

int KxGeFillet::math_fillet_TC_clothoid_length_radius_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& P2,
                                                                  const ZcGePoint2d& S, double L, double R,
                                                                  KxGeSpiral& spiral, ZcGePoint2d& U) {
  double p1x = P1.x, p1y = P1.y, p2x = P2.x, p2y = P2.y, sx = S.x, sy = S.y, len = L, rad = R;
  double x[4] = {};
  double s[7] = {};
  // U comes straight after the radius here, while KX_JCL_R4 takes its points U and V last. All
  // arguments are double pointers, so the compiler would not notice a swapped pair.
  const int status = KX_NATIVE_CALL(kxnum::kFilletUnit, kxnum::kThrew,
      kxNative().KX_JCL_R1(&p1x, &p1y, &p2x, &p2y, &sx, &sy, &len, &rad, &U.x, &U.y, &x[0], &x[1], &x[2], &x[3],
                           &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6]));
  if (status != 0) return 0;
  fillSpiral(spiral, s);
  return 1;
}
