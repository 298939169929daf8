// KxGeFillet: one clothoid from a tangent into a circle (R2..R12).
#include <numerics/KxGeFillet.h>
#include "KxGeSpiralBlock.h"

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

namespace {


// The circle's centre (in/out) and radius as locals, the clothoid's seven
// outputs and the tangent's four, all starting at 0.
struct Slots {
  // The routines get pointers to these copies, so the caller's arc stays as it was until finish
  // copies the centre back. The radius is never copied back, even if a routine writes to it.
  double cx, cy, r;
  // Must keep the order that fillSpiral reads, for example b[2] for the base length and b[5], b[6]
  // for the start direction.
  double b[7] = {};
  // Holds P1.x, P1.y, P2.x, P2.y in that order. It stays all 0 when the call does not pass KX_T4.
  double t[4] = {};
  explicit Slots(const ZcGeCircArc2d& arc) : cx(arc.center().x), cy(arc.center().y), r(arc.radius()) {}
};
// Expands to two pointer arguments into the point itself. Given a caller's reference, whatever the
// routine writes there stays, whatever status comes back.
#define KX_P(p) &p.x, &p.y
#define KX_OUT(s) &s.b[0], &s.b[1], &s.b[2], &s.b[3], &s.b[4], &s.b[5], &s.b[6]
#define KX_T4(s) &s.t[0], &s.t[1], &s.t[2], &s.t[3]

// Applies a routine's result: on 0 the tangent (when it gave one), the
// circle's centre and the clothoid.
int finish(kxnum::NativeStatus call, const Slots& s, ZcGeCircArc2d* arc, ZcGePoint2d* P1, ZcGePoint2d* P2,
           KxGeSpiral& spiral) {
  // The status is read only after a throw is ruled out. On a throw nothing is copied from the
  // slots.
  if (call.threw) return kxnum::kThrew;
  // Any nonzero status is a failure here, negative ones included, so a caller sees a new clothoid
  // and centre only together with a return of 0.
  if (call.status != 0) return call.status;
  // Callers whose routine returns no tangent pass null for both points. Without this test the
  // zeros in t would overwrite a valid tangent with (0, 0).
  if (P1 && P2) {
    P1->set(s.t[0], s.t[1]);
    P2->set(s.t[2], s.t[3]);
  }
  // Moves the centre only; the arc keeps the radius it came with.
  if (arc) arc->setCenter(ZcGePoint2d(s.cx, s.cy));
  kxnum::fillSpiral(spiral, s.b);
  return 0;
}

}  // namespace

// R2 has no tangent outputs, hence the two nulls given to finish. The values result, first and
// second bypass the slots: the routine writes straight into the caller's variables, so they may
// have changed even when a nonzero status is returned.
int KxGeFillet::math_fillet_TC_R2_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, ZcGePoint2d& point,
                                           double& first, double& second, ZcGePoint2d& result, KxGeSpiral& spiral) {
  Slots s(arc);
  const auto code = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_R2(KX_P(P1), KX_P(P2), KX_P(point), &s.r, &s.cx, &s.cy,
                                                       KX_P(result), &first, &second, KX_OUT(s)));
  return finish(code, s, &arc, nullptr, nullptr, spiral);
}

// Same flow as R2 with one more input. Since value is a by-value parameter, the routine gets the
// address of a local copy and cannot change the caller's number.
int KxGeFillet::math_fillet_TC_R3_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, ZcGePoint2d& point,
                                           double value, double& first, double& second, ZcGePoint2d& result,
                                           KxGeSpiral& spiral) {
  Slots s(arc);
  const auto code = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_R3(KX_P(P1), KX_P(P2), KX_P(point), &value, &s.r, &s.cx, &s.cy,
                                                       KX_P(result), &first, &second, KX_OUT(s)));
  return finish(code, s, &arc, nullptr, nullptr, spiral);
}

// P1 and P2 go in by address and the tangent comes back separately in t. finish then overwrites
// both points, but only on status 0.
int KxGeFillet::math_fillet_TC_R5_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, double& first,
                                           double& second, ZcGePoint2d& result, KxGeSpiral& spiral) {
  Slots s(arc);
  const auto code = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_R5(KX_P(P1), KX_P(P2), &s.r, &s.cx, &s.cy, KX_P(result), &first,
                                                       &second, KX_OUT(s), KX_T4(s)));
  return finish(code, s, &arc, &P1, &P2, spiral);
}

// As R5, with value passed between the tangent and the radius.
int KxGeFillet::math_fillet_TC_R6_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, double value,
                                           double& first, double& second, ZcGePoint2d& result, KxGeSpiral& spiral) {
  Slots s(arc);
  const auto code = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_R6(KX_P(P1), KX_P(P2), &value, &s.r, &s.cx, &s.cy, KX_P(result),
                                                       &first, &second, KX_OUT(s), KX_T4(s)));
  return finish(code, s, &arc, &P1, &P2, spiral);
}

// From R7 to R9 the circle comes first, as centre then radius, whereas R2 to R6 take the radius
// before the centre. The arguments are all double pointers, so the compiler cannot catch a mix-up.
int KxGeFillet::math_fillet_TC_R7_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, ZcGePoint2d& point,
                                           double& first, double& second, ZcGePoint2d& result, KxGeSpiral& spiral) {
  Slots s(arc);
  const auto code = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_R7(&s.cx, &s.cy, &s.r, KX_P(point), KX_P(P1), KX_P(P2),
                                                       KX_P(result), &first, &second, KX_OUT(s), KX_T4(s)));
  return finish(code, s, &arc, &P1, &P2, spiral);
}

int KxGeFillet::math_fillet_TC_R8_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, double& first,
                                           double& second, ZcGePoint2d& result, KxGeSpiral& spiral) {
  Slots s(arc);
  const auto code = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_R8(&s.cx, &s.cy, &s.r, KX_P(P1), KX_P(P2), KX_P(result), &first,
                                                       &second, KX_OUT(s), KX_T4(s)));
  return finish(code, s, &arc, &P1, &P2, spiral);
}

// Here value follows the tangent points, while in R6 it comes directly before the radius.
int KxGeFillet::math_fillet_TC_R9_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, double value,
                                           double& first, double& second, ZcGePoint2d& result, KxGeSpiral& spiral) {
  Slots s(arc);
  const auto code = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_R9(&s.cx, &s.cy, &s.r, KX_P(P1), KX_P(P2), &value, KX_P(result),
                                                       &first, &second, KX_OUT(s), KX_T4(s)));
  return finish(code, s, &arc, &P1, &P2, spiral);
}

// extra is the caller's own variable, passed between the centre and the radius. Anything the
// routine stores in it remains, whatever the status.
int KxGeFillet::math_fillet_TC_R10_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, double& extra,
                                            double& first, double& second, ZcGePoint2d& result, KxGeSpiral& spiral) {
  Slots s(arc);
  const auto code = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_R10(&s.cx, &s.cy, &extra, &s.r, KX_P(P1), KX_P(P2), KX_P(result),
                                                        &first, &second, KX_OUT(s), KX_T4(s)));
  return finish(code, s, &arc, &P1, &P2, spiral);
}

// The direction components sit between P1 and P2 in the argument list and point into the caller's
// vector. There are no tangent outputs, so finish gets nulls and leaves P1 and P2 alone.
int KxGeFillet::math_fillet_TC_R11_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, double value,
                                            ZcGeVector2d& direction, double& first, double& second,
                                            ZcGePoint2d& result, KxGeSpiral& spiral) {
  Slots s(arc);
  const auto code = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_R11(KX_P(P1), &direction.x, &direction.y, KX_P(P2), &value, &s.r,
                                                        &s.cx, &s.cy, KX_P(result), &first, &second, KX_OUT(s)));
  return finish(code, s, &arc, nullptr, nullptr, spiral);
}

// No circle takes part, so this method does without Slots and finish and repeats their rule by
// hand: on a throw or a nonzero status the spiral is left untouched.
int KxGeFillet::math_fillet_TC_R12_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeVector2d& direction,
                                            KxGeSpiral& spiral) {
  double b[7] = {};
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_R12(KX_P(P1), &direction.x, &direction.y, KX_P(P2), &b[0], &b[1], &b[2], &b[3], &b[4], &b[5],
                            &b[6]));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  if (code != 0) return code;
  kxnum::fillSpiral(spiral, b);
  return 0;
}
