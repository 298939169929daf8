// KxGeFillet: clothoid chains from a straight tangent to a circular arc.
#include <numerics/KxGeFillet.h>
#include "KxGeSpiralBlock.h"

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <ge/LinearEnt2d.h>

#include <vector>

namespace {

// Fixes the size of the buffers for the array routines: 10 * 27 = 270 doubles for the records and
// 10 * 4 = 40 for the lines. appendSolutions clamps to the same number.
constexpr int kSolutions = 10;
// Three clothoids of 7 doubles and one curve of 6 make 27. Within a record the clothoids start at
// 0, 7 and 14 and the curve at 21.
constexpr int kKxGeTangentArcTransitionsRecord = 27;

using KxGeTangentArcTransitionsT = KxNativeTangentArcTable;

// The tangent and the circle as the routines take them.
struct Head {
  // KX_HEAD passes these in this order, with the radius last. A routine that wants the radius
  // before the centre, such as KX_JCL_R13, cannot use the macro.
  double p1x, p1y, p2x, p2y, cx, cy, r;
  // Copies are needed because the inputs are const references while the routines take plain
  // pointers.
  Head(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGeCircArc2d& arc)
      : p1x(a.x), p1y(a.y), p2x(b.x), p2y(b.y), cx(arc.center().x), cy(arc.center().y), r(arc.radius()) {}
};
#define KX_HEAD(h) &h.p1x, &h.p1y, &h.p2x, &h.p2y, &h.cx, &h.cy, &h.r

// A clothoid block with the given length in its base-length slot.
struct KxGeTangentArcTransitionsBlock {
  // Indexed as fillSpiral reads it. The same block carries the wanted length in and the finished
  // clothoid out.
  double v[7] = {};
  KxGeTangentArcTransitionsBlock() = default;
  // Explicit, so that a bare double is not turned into a block by accident. For a length of 50 the
  // block starts as 0, 0, 50, 0, 0, 0, 0.
  explicit KxGeTangentArcTransitionsBlock(double length) { v[2] = length; }
};
#define KX_B(b) &b.v[0], &b.v[1], &b.v[2], &b.v[3], &b.v[4], &b.v[5], &b.v[6]
#define KX_C(c) &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]

using kxnum::fillSpiral;

// The six values are two points followed by two scalars. The scalars are handed over in reverse,
// c[5] before c[4], because setCurve takes them in that order; swapping them would still compile.
void kxGeTangentArcTransitionsSetCurveFrom(ZcGeCircArc2d& arc, const double* c) {
  KxGeFillet::setCurve(arc, ZcGePoint2d(c[0], c[1]), ZcGePoint2d(c[2], c[3]), c[5], c[4]);
}

// Turns any nonzero flag into 2 and zero into 1, so both 1 and -1 give 2. The mode in
// KxGeTransitionParameters.cpp runs the other way, with nonzero giving 1, so the two mappings
// cannot be shared.
int kxGeTangentArcTransitionsSideCode(int flag) { return flag != 0 ? 2 : 1; }

// Common body for the routines that return two clothoids and a curve. The slot is a pointer to a
// member of the native table, so one body serves each entry with the signature of KX_JCL_RA4A. The
// spirals and the curve are written only after the status has been accepted.
int chain3(decltype(KxGeTangentArcTransitionsT::KX_JCL_RA4A) KxGeTangentArcTransitionsT::*slot, const ZcGePoint2d& p1, const ZcGePoint2d& p2,
           const ZcGeCircArc2d& arc, double value, double l1, double l2, KxGeSpiral& s1, ZcGeCircArc2d& curve,
           KxGeSpiral& s2) {
  Head h(p1, p2, arc);
  // The lengths enter through index 2 of each block. The routine may overwrite that slot, and the
  // spirals take their base length from whatever it holds afterwards.
  KxGeTangentArcTransitionsBlock b1(l1), b2(l2);
  double c[6] = {};
  const auto codeCall =
      KX_NATIVE_STATUS(kxnum::kFilletUnit, (kxNative().*slot)(KX_HEAD(h), &value, KX_B(b1), KX_B(b2), KX_C(c)));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // Only a positive code stops here. Zero and negative codes both fill the outputs, and the code
  // is passed on: 3 returns with the spirals untouched, -1 returns with them filled.
  if (code > 0) return code;
  fillSpiral(s1, b1.v);
  fillSpiral(s2, b2.v);
  kxGeTangentArcTransitionsSetCurveFrom(curve, c);
  return code;
}

// chain3 with a third clothoid. The curve block stays last in the native call, although the curve
// comes second in the parameter list.
int chain4(decltype(KxGeTangentArcTransitionsT::KX_JCL_RA3A) KxGeTangentArcTransitionsT::*slot, const ZcGePoint2d& p1, const ZcGePoint2d& p2,
           const ZcGeCircArc2d& arc, double value, double l1, double l2, double l3, KxGeSpiral& s1,
           ZcGeCircArc2d& curve, KxGeSpiral& s2, KxGeSpiral& s3) {
  Head h(p1, p2, arc);
  KxGeTangentArcTransitionsBlock b1(l1), b2(l2), b3(l3);
  double c[6] = {};
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_HEAD(h), &value, KX_B(b1), KX_B(b2), KX_B(b3), KX_C(c)));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // Same rule as in chain3: a positive code leaves all four outputs as they were.
  if (code > 0) return code;
  fillSpiral(s1, b1.v);
  fillSpiral(s2, b2.v);
  fillSpiral(s3, b3.v);
  kxGeTangentArcTransitionsSetCurveFrom(curve, c);
  return code;
}

// Returns a heap object that nothing in this file deletes; it ends up in the caller's result list,
// and so does the duty to free it.
KxGeSpiral* kxGeTangentArcTransitionsNewSpiral(const double* v) {
  auto* s = new KxGeSpiral();
  fillSpiral(*s, v);
  return s;
}

// Rebuilds the solutions of an array routine into the result list.
void appendSolutions(ZcArray<void*>& result, const std::vector<double>& rec, const std::vector<double>* lines,
                     int count) {
  // Emptying a list of void* drops the pointers without destroying what they refer to. Objects
  // from an earlier call remain the caller's to free.
  result.setLogicalLength(0);
  if (count < 0) count = 0;
  if (count > kSolutions) count = kSolutions;  // more than the buffer holds would read past it
  for (int i = 0; i < count; ++i) {
    // Record i starts at 27 * i. For i = 2 that is 54, so its clothoids lie at 54, 61 and 68 and
    // its curve at 75.
    const double* r = &rec[kKxGeTangentArcTransitionsRecord * i];
    // The list holds void*, so position is the only clue to an entry's type. Each solution adds
    // clothoid, arc, clothoid, then the line if there is one, then the last clothoid. That is 4
    // entries without lines and 5 with them, so solution i begins at 4 * i or 5 * i.
    result.append(kxGeTangentArcTransitionsNewSpiral(r));
    auto* arc = new ZcGeCircArc2d();
    kxGeTangentArcTransitionsSetCurveFrom(*arc, r + 21);
    result.append(arc);
    result.append(kxGeTangentArcTransitionsNewSpiral(r + 7));
    if (lines) {
      const double* l = &(*lines)[4 * i];
      result.append(new ZcGeLineSeg2d(ZcGePoint2d(l[0], l[1]), ZcGePoint2d(l[2], l[3])));
    }
    result.append(kxGeTangentArcTransitionsNewSpiral(r + 14));
  }
}

// Common body for the routines that return several solutions without lines. The list is changed
// only when the code is not positive; otherwise it keeps its former contents.
int chainArray(decltype(KxGeTangentArcTransitionsT::KX_JCL_RA3V) KxGeTangentArcTransitionsT::*slot, const ZcGePoint2d& p1, const ZcGePoint2d& p2,
               const ZcGeCircArc2d& arc, double v1, double v2, double v3, double v4, ZcArray<void*>& result) {
  Head h(p1, p2, arc);
  // The routine gets a bare pointer and no capacity, so the buffer must be allocated at full size
  // before the call.
  std::vector<double> rec(kSolutions * kKxGeTangentArcTransitionsRecord, 0.0);
  int count = 0;
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_HEAD(h), &v1, &v2, &v3, &v4, rec.data(), &count));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  if (code > 0) return code;
  appendSolutions(result, rec, nullptr, count);
  return code;
}

}  // namespace

// Single clothoid from tangent to circle. It calls the routine directly because the radius
// precedes the centre here, which neither Head nor the chain helpers allow for.
int KxGeFillet::math_fillet_TC_clothoid(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                        const ZcGeCircArc2d& arc, KxGeSpiral& spiral) {
  double p1x = point1.x, p1y = point1.y, p2x = point2.x, p2y = point2.y;
  double r = arc.radius(), cx = arc.center().x, cy = arc.center().y;
  // The signature needs these four slots before the clothoid block; their values are not handed to
  // the caller.
  double x[4] = {};
  KxGeTangentArcTransitionsBlock b;
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_R13(&p1x, &p1y, &p2x, &p2y, &r, &cx, &cy, &x[0], &x[1], &x[2],
                                                        &x[3], KX_B(b)));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // Stricter than the chain methods: a negative code also leaves the spiral unfilled.
  if (code != 0) return code;
  fillSpiral(spiral, b.v);
  return 0;
}

// One clothoid and a curve. The direction is the caller's own vector and is written by the routine
// itself, so it can change even when a positive code leaves spiral and curve alone.
int KxGeFillet::math_fillet_TC_clothoid_curve(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                              const ZcGeCircArc2d& arc, double value, double length1,
                                              KxGeSpiral& spiral, ZcGeCircArc2d& curve, ZcGeVector2d& direction) {
  Head h(point1, point2, arc);
  KxGeTangentArcTransitionsBlock b(length1);
  double c[6] = {};
  // KX_C does not fit here, since the two direction pointers stand between c[3] and c[4]. The
  // layout of c is still the one kxGeTangentArcTransitionsSetCurveFrom expects.
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_R40(KX_HEAD(h), &value, KX_B(b), &c[0], &c[1], &c[2], &c[3],
                                                        &direction.x, &direction.y, &c[4], &c[5]));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  if (code > 0) return code;
  fillSpiral(spiral, b.v);
  kxGeTangentArcTransitionsSetCurveFrom(curve, c);
  return code;
}

// Differs from the forward method only in the table entry it picks; argument order and status rule
// are those of chain3.
int KxGeFillet::math_fillet_TC_clothoid_curve_clothoid_backward(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                                const ZcGeCircArc2d& arc, double value,
                                                                double length1, double length2, KxGeSpiral& spiral1,
                                                                ZcGeCircArc2d& curve, KxGeSpiral& spiral2) {
  return chain3(&KxGeTangentArcTransitionsT::KX_JCL_RA4A, point1, point2, arc, value, length1, length2, spiral1, curve, spiral2);
}

int KxGeFillet::math_fillet_TC_clothoid_curve_clothoid_forward(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                               const ZcGeCircArc2d& arc, double value,
                                                               double length1, double length2, KxGeSpiral& spiral1,
                                                               ZcGeCircArc2d& curve, KxGeSpiral& spiral2) {
  return chain3(&KxGeTangentArcTransitionsT::KX_JCL_RA4B, point1, point2, arc, value, length1, length2, spiral1, curve, spiral2);
}

// Follows the steps of chain3 but cannot use it: the extra side argument gives KX_JCL_RA4 another
// signature than the slot type.
int KxGeFillet::math_fillet_TC_clothoid_curve_clothoid(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                       const ZcGeCircArc2d& arc, double value, int flag,
                                                       double length1, double length2, KxGeSpiral& spiral1,
                                                       ZcGeCircArc2d& curve, KxGeSpiral& spiral2) {
  Head h(point1, point2, arc);
  KxGeTangentArcTransitionsBlock b1(length1), b2(length2);
  double c[6] = {};
  // Needs a named local because the routine takes the side by pointer.
  int side = kxGeTangentArcTransitionsSideCode(flag);
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_RA4(KX_HEAD(h), &value, &side, KX_B(b1), KX_B(b2), KX_C(c)));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  if (code > 0) return code;
  fillSpiral(spiral1, b1.v);
  fillSpiral(spiral2, b2.v);
  kxGeTangentArcTransitionsSetCurveFrom(curve, c);
  return code;
}

// The three lengths belong to spiral1, spiral2 and spiral3 in that order; the curve has no length
// argument.
int KxGeFillet::math_fillet_TC_clothoid_curve_clothoid_clothoid_backward(
    const ZcGePoint2d& point1, const ZcGePoint2d& point2, const ZcGeCircArc2d& arc, double value, double length1,
    double length2, double length3, KxGeSpiral& spiral1, ZcGeCircArc2d& curve, KxGeSpiral& spiral2,
    KxGeSpiral& spiral3) {
  return chain4(&KxGeTangentArcTransitionsT::KX_JCL_RA3A, point1, point2, arc, value, length1, length2, length3, spiral1, curve, spiral2,
                spiral3);
}

int KxGeFillet::math_fillet_TC_clothoid_curve_clothoid_clothoid_forward(
    const ZcGePoint2d& point1, const ZcGePoint2d& point2, const ZcGeCircArc2d& arc, double value, double length1,
    double length2, double length3, KxGeSpiral& spiral1, ZcGeCircArc2d& curve, KxGeSpiral& spiral2,
    KxGeSpiral& spiral3) {
  return chain4(&KxGeTangentArcTransitionsT::KX_JCL_RA3B, point1, point2, arc, value, length1, length2, length3, spiral1, curve, spiral2,
                spiral3);
}

// The flag version of chain4, written out for the same reason as its two-clothoid counterpart. The
// overload below, which returns a list, is told apart by its parameters.
int KxGeFillet::math_fillet_TC_clothoid_curve_clothoid_clothoid(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                                const ZcGeCircArc2d& arc, double value, int flag,
                                                                double length1, double length2, double length3,
                                                                KxGeSpiral& spiral1, ZcGeCircArc2d& curve,
                                                                KxGeSpiral& spiral2, KxGeSpiral& spiral3) {
  Head h(point1, point2, arc);
  KxGeTangentArcTransitionsBlock b1(length1), b2(length2), b3(length3);
  double c[6] = {};
  int side = kxGeTangentArcTransitionsSideCode(flag);
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_RA3(KX_HEAD(h), &value, &side, KX_B(b1), KX_B(b2), KX_B(b3), KX_C(c)));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  if (code > 0) return code;
  fillSpiral(spiral1, b1.v);
  fillSpiral(spiral2, b2.v);
  fillSpiral(spiral3, b3.v);
  kxGeTangentArcTransitionsSetCurveFrom(curve, c);
  return code;
}

// Yields up to ten solutions of four entries each: clothoid, arc, clothoid, clothoid. Two
// solutions give a list of eight.
int KxGeFillet::math_fillet_TC_clothoid_curve_clothoid_clothoid(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                                const ZcGeCircArc2d& arc, double value1,
                                                                double value2, double value3, double value4,
                                                                ZcArray<void*>& result) {
  return chainArray(&KxGeTangentArcTransitionsT::KX_JCL_RA3V, point1, point2, arc, value1, value2, value3, value4, result);
}

// Same list layout as the method above; only the native entry differs.
int KxGeFillet::math_fillet_TC_clothoid_curve_clothoid_S_clothoid(const ZcGePoint2d& point1,
                                                                  const ZcGePoint2d& point2, const ZcGeCircArc2d& arc,
                                                                  double value1, double value2, double value3,
                                                                  double value4, ZcArray<void*>& result) {
  return chainArray(&KxGeTangentArcTransitionsT::KX_JCL_RA3W, point1, point2, arc, value1, value2, value3, value4, result);
}

// Adds a line segment between the second and third clothoid, so each solution takes five entries.
// It has its own body because the routine needs a second buffer and a fifth value.
int KxGeFillet::math_fillet_TC_clothoid_curve_clothoid_line_S_clothoid(const ZcGePoint2d& point1,
                                                                       const ZcGePoint2d& point2,
                                                                       const ZcGeCircArc2d& arc, double value1,
                                                                       double value2, double value3, double value4,
                                                                       double value5, ZcArray<void*>& result) {
  Head h(point1, point2, arc);
  std::vector<double> rec(kSolutions * kKxGeTangentArcTransitionsRecord, 0.0), lines(kSolutions * 4, 0.0);
  int count = 0;
  // The values do not go in numeric order: value1 precedes the buffers, then come value3, value4,
  // value5 and, last, value2. They share one type, so a reordering would go unnoticed by the
  // compiler.
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_RA3R(KX_HEAD(h), &value1, rec.data(), lines.data(), &count,
                                                         &value3, &value4, &value5, &value2));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  if (code > 0) return code;
  appendSolutions(result, rec, &lines, count);
  return code;
}
