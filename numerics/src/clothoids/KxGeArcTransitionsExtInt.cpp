// KxGeFillet: external and internal transitions between two arcs, every
// clothoid-and-curve solution between them, the clothoid from three points.
#include <numerics/KxGeFillet.h>
#include "KxGeSpiralBlock.h"

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <vector>

namespace {

// Runs the external, fix and internal transition families through one set of helpers. A Set holds
// a family's routine slots, a macro generates the public methods from it, and each helper copies
// the arcs, calls the slot under the guard and fills the caller's objects on status 0. A throw
// gives kThrew and another status is passed on. The length-curve methods return a variable number
// of solutions through a record buffer, here limited to 1000 records.
constexpr int kCapacity = 1000;
// Doubles per solution record in lengthCurve. The routine is told the capacity in records but not
// this size, so it must match the stride the routine writes.
constexpr int kRecord = 15;

using KxGeArcTransitionsExtIntT = KxNativeArcExtIntTable;
using kxnum::fillSpiral;

// The routines get 1 or 2, not the caller's flag: 0 becomes 2, and any other value, negative ones
// included, becomes 1.
int sideCode(int flag) { return flag != 0 ? 1 : 2; }

// A writable copy of centre and radius: the routines take addresses, and the arcs arrive as const
// references.
struct Circ {
  double x, y, r;
  explicit Circ(const ZcGeCircArc2d& a) : x(a.center().x), y(a.center().y), r(a.radius()) {}
};
// Expands to three arguments, so its place in a call must match three consecutive parameters of
// the routine.
#define KX_CI(c) &c.x, &c.y, &c.r
// Names its argument seven times; pass a plain array name, not an expression with side effects.
#define KX_B(b) &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6]
// Spreads the curve block in the order setCurveFrom reads it: two points, then two scalars.
#define KX_C(c) &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]

// The last two elements go in reversed order, c[5] before c[4]. Both are doubles, so swapping them
// would still compile and give a different curve.
void setCurveFrom(ZcGeCircArc2d& arc, const double* c) {
  KxGeFillet::setCurve(arc, ZcGePoint2d(c[0], c[1]), ZcGePoint2d(c[2], c[3]), c[5], c[4]);
}

// The routine set of one family: external, its fix_ twin, internal.
struct Set {
  // The four routines share one signature, so a slot placed at the wrong index compiles without a
  // warning. The generated methods pick them by index, which makes this order binding.
  decltype(KxGeArcTransitionsExtIntT::KX_JCL_A4) KxGeArcTransitionsExtIntT::*pair[4];  // lengths, in+radius, out+radius, ratio+radius
  decltype(KxGeArcTransitionsExtIntT::KX_JCL_A8) KxGeArcTransitionsExtIntT::*chain;
  decltype(KxGeArcTransitionsExtIntT::KX_JCL_A80) KxGeArcTransitionsExtIntT::*clothoidCurve;
  decltype(KxGeArcTransitionsExtIntT::KX_JCL_A81) KxGeArcTransitionsExtIntT::*curveClothoid;
};
// Filled by position, so the entries must follow the member order of Set.
const Set kExt{{&KxGeArcTransitionsExtIntT::KX_JCL_A4, &KxGeArcTransitionsExtIntT::KX_JCL_A5, &KxGeArcTransitionsExtIntT::KX_JCL_A6, &KxGeArcTransitionsExtIntT::KX_JCL_A7},
               &KxGeArcTransitionsExtIntT::KX_JCL_A8,
               &KxGeArcTransitionsExtIntT::KX_JCL_A80,
               &KxGeArcTransitionsExtIntT::KX_JCL_A81};
// Same positions as kExt, with the KX_JCS routines in place of the KX_JCL ones.
const Set kFix{{&KxGeArcTransitionsExtIntT::KX_JCS_A4, &KxGeArcTransitionsExtIntT::KX_JCS_A5, &KxGeArcTransitionsExtIntT::KX_JCS_A6, &KxGeArcTransitionsExtIntT::KX_JCS_A7},
               &KxGeArcTransitionsExtIntT::KX_JCS_A8,
               &KxGeArcTransitionsExtIntT::KX_JCS_A80,
               &KxGeArcTransitionsExtIntT::KX_JCS_A81};
// The internal family uses the KX_JCL_E routines, whose numbers match the A routines at the same
// positions in kExt.
const Set kInt{{&KxGeArcTransitionsExtIntT::KX_JCL_E4, &KxGeArcTransitionsExtIntT::KX_JCL_E5, &KxGeArcTransitionsExtIntT::KX_JCL_E6, &KxGeArcTransitionsExtIntT::KX_JCL_E7},
               &KxGeArcTransitionsExtIntT::KX_JCL_E8,
               &KxGeArcTransitionsExtIntT::KX_JCL_E80,
               &KxGeArcTransitionsExtIntT::KX_JCL_E81};

// What v1 and v2 mean depends on the slot: two lengths for pair[0], a length or ratio and a radius
// for the other three. They are by-value copies, so a write by the routine stays inside this call.
int pair(decltype(KxGeArcTransitionsExtIntT::KX_JCL_A4) KxGeArcTransitionsExtIntT::*slot, const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double v1, double v2,
         int flag, KxGeSpiral& s1, KxGeSpiral& s2) {
  Circ a(arc1), b(arc2);
  int side = sideCode(flag);
  double b1[7] = {}, b2[7] = {};
  const auto codeCall =
      KX_NATIVE_STATUS(kxnum::kFilletUnit, (kxNative().*slot)(KX_CI(a), KX_CI(b), &v1, &v2, &side, KX_B(b1), KX_B(b2)));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // Both spirals are filled only after this test, so the caller never gets one new and one old
  // spiral from a failed call.
  if (code != 0) return code;
  fillSpiral(s1, b1);
  fillSpiral(s2, b2);
  return 0;
}

// Result order matters in the call: the curve block stands between the two spiral blocks, as the
// curve lies between the spirals in the parameter list.
int chain(decltype(KxGeArcTransitionsExtIntT::KX_JCL_A8) KxGeArcTransitionsExtIntT::*slot, const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double v1,
          double v2, double v3, int flag, KxGeSpiral& s1, ZcGeCircArc2d& curve, KxGeSpiral& s2) {
  Circ a(arc1), b(arc2);
  int side = sideCode(flag);
  double b1[7] = {}, b2[7] = {}, c[6] = {};
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_CI(a), KX_CI(b), &v1, &v2, &v3, &side, KX_B(b1), KX_C(c), KX_B(b2)));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  if (code != 0) return code;
  fillSpiral(s1, b1);
  fillSpiral(s2, b2);
  setCurveFrom(curve, c);
  return 0;
}

int clothoidCurve(decltype(KxGeArcTransitionsExtIntT::KX_JCL_A80) KxGeArcTransitionsExtIntT::*slot, const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                  double length, double radius, int flag, KxGeSpiral& spiral, ZcGeCircArc2d& curve,
                  ZcGeVector2d& direction) {
  Circ a(arc1), b(arc2);
  int side = sideCode(flag);
  double bl[7] = {}, c[6] = {};
  // The direction is the caller's own vector: the routine writes it in place.
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_CI(a), KX_CI(b), &length, &radius, &side, KX_B(bl), KX_C(c),
                                                     &direction.x, &direction.y));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // On a nonzero status the spiral and curve are unchanged, but direction may already have been
  // written, since the routine had its address.
  if (code != 0) return code;
  fillSpiral(spiral, bl);
  setCurveFrom(curve, c);
  return 0;
}

// Takes the same inputs as clothoidCurve but has no direction result, hence its own slot type.
int curveClothoid(decltype(KxGeArcTransitionsExtIntT::KX_JCL_A81) KxGeArcTransitionsExtIntT::*slot, const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                  double length, double radius, int flag, ZcGeCircArc2d& curve, KxGeSpiral& spiral) {
  Circ a(arc1), b(arc2);
  int side = sideCode(flag);
  double bl[7] = {}, c[6] = {};
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_CI(a), KX_CI(b), &length, &radius, &side, KX_B(bl), KX_C(c)));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  if (code != 0) return code;
  fillSpiral(spiral, bl);
  setCurveFrom(curve, c);
  return 0;
}

// Returns all solutions of one call as two parallel lists. It appends without clearing, so entries
// from earlier calls stay, and the new ones pair up by index only if both arrays had equal lengths
// before.
int lengthCurve(decltype(KxGeArcTransitionsExtIntT::KX_JCL_A83) KxGeArcTransitionsExtIntT::*slot, const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double v1,
                double v2, ZcArray<void*>& spirals, ZcArray<void*>& curves) {
  Circ a(arc1), b(arc2);
  // 1000 records of 15 doubles, 15000 in all, held on the heap.
  std::vector<double> buf(static_cast<size_t>(kCapacity) * kRecord, 0.0);
  int count = 0, capacity = kCapacity;
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_CI(a), KX_CI(b), &v1, &v2, buf.data(), &count, &capacity));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  if (code != 0) return code;
  if (count > kCapacity) count = kCapacity;  // more than the buffer holds would read past it
  // A count of zero or less appends nothing and still returns 0.
  for (int i = 0; i < count; ++i) {
    // Record i starts at 15 * i: record 2 begins at element 30 and ends at 44.
    const double* r = &buf[static_cast<size_t>(i) * kRecord];
    // The record leads with the three scalars, while the constructor wants the point and vector
    // first, hence r[3] to r[6] before r[0] to r[2]. The spiral is allocated here and belongs to
    // whoever takes the array.
    spirals.append(new KxGeSpiral(ZcGePoint2d(r[3], r[4]), ZcGeVector2d(r[5], r[6]), r[0], r[1], r[2], 0.0));
    auto* arc = new ZcGeCircArc2d();
    // The curve's points sit in r[7] to r[10], and r[14] goes before r[13], the same reversal as
    // in setCurveFrom. Elements 11 and 12 are not used.
    KxGeFillet::setCurve(*arc, ZcGePoint2d(r[7], r[8]), ZcGePoint2d(r[9], r[10]), r[14], r[13]);
    // Stored as a void pointer, so the owner must cast it back to ZcGeCircArc2d before deleting
    // it.
    curves.append(arc);
  }
  return 0;
}

// Needs no arcs and no side: the three points are the whole input, and the spiral is set only on
// status 0.
int triangle(decltype(KxGeArcTransitionsExtIntT::KX_JCL_A10) KxGeArcTransitionsExtIntT::*slot, const ZcGePoint2d& p1, const ZcGePoint2d& p2, const ZcGePoint2d& p3,
             KxGeSpiral& spiral) {
  double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y, b[7] = {};
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit, (kxNative().*slot)(&x1, &y1, &x2, &y2, &x3, &y3, KX_B(b)));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  if (code != 0) return code;
  fillSpiral(spiral, b);
  return 0;
}

}  // namespace

// Generates seven methods for one family: P is pasted in front of each name, and SET supplies the
// slots. With math_fillet_CC_ext_ the first becomes math_fillet_CC_ext_clothoid_clothoid_length.
// The continued lines form one logical line, so a line comment inside would swallow the rest of
// the macro. Although arc1 is not const in these signatures, the helpers take it as const and
// leave it unchanged.
#define KX_EXT_OPS(P, SET)                                                                                     \
  int KxGeFillet::P##clothoid_clothoid_length(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double value1,  \
                                              double value2, int flag, KxGeSpiral& spiral1,                    \
                                              KxGeSpiral& spiral2) {                                           \
    return pair(SET.pair[0], arc1, arc2, value1, value2, flag, spiral1, spiral2);                              \
  }                                                                                                             \
  int KxGeFillet::P##clothoid_in_length_radius_clothoid(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,        \
                                                        double inLength, double radius, int flag,              \
                                                        KxGeSpiral& spiral1, KxGeSpiral& spiral2) {            \
    return pair(SET.pair[1], arc1, arc2, inLength, radius, flag, spiral1, spiral2);                            \
  }                                                                                                             \
  int KxGeFillet::P##clothoid_out_length_radius_clothoid(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,       \
                                                         double outLength, double radius, int flag,            \
                                                         KxGeSpiral& spiral1, KxGeSpiral& spiral2) {           \
    return pair(SET.pair[2], arc1, arc2, outLength, radius, flag, spiral1, spiral2);                           \
  }                                                                                                             \
  int KxGeFillet::P##clothoid_ratio_radius_clothoid(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,            \
                                                    double ratio, double radius, int flag, KxGeSpiral& spiral1, \
                                                    KxGeSpiral& spiral2) {                                     \
    return pair(SET.pair[3], arc1, arc2, ratio, radius, flag, spiral1, spiral2);                               \
  }                                                                                                             \
  int KxGeFillet::P##clothoid_curve_clothoid_length_radius(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,     \
                                                           double value1, double value2, double value3,        \
                                                           int flag, KxGeSpiral& spiral1, ZcGeCircArc2d& curve, \
                                                           KxGeSpiral& spiral2) {                              \
    return chain(SET.chain, arc1, arc2, value1, value2, value3, flag, spiral1, curve, spiral2);                \
  }                                                                                                             \
  int KxGeFillet::P##clothoid_curve_length_radius(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,              \
                                                  double length, double radius, int flag, KxGeSpiral& spiral,  \
                                                  ZcGeCircArc2d& curve, ZcGeVector2d& direction) {             \
    return clothoidCurve(SET.clothoidCurve, arc1, arc2, length, radius, flag, spiral, curve, direction);       \
  }                                                                                                             \
  int KxGeFillet::P##curve_clothoid_length_radius(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,              \
                                                  double length, double radius, int flag, ZcGeCircArc2d& curve, \
                                                  KxGeSpiral& spiral) {                                        \
    return curveClothoid(SET.curveClothoid, arc1, arc2, length, radius, flag, curve, spiral);                  \
  }

// Three expansions give 21 definitions. Prefix and set must belong together: a mismatch compiles,
// because the sets have one type, but calls another family's routines.
KX_EXT_OPS(math_fillet_CC_ext_, kExt)
KX_EXT_OPS(math_fillet_fix_CC_ext_, kFix)
KX_EXT_OPS(math_fillet_CC_int_, kInt)

int KxGeFillet::math_fillet_CC_clothoid_length_curve(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double value1,
                                                     double value2, ZcArray<void*>& spirals, ZcArray<void*>& curves) {
  // Passes no flag, unlike the generated methods, so the routine gets no side code.
  return lengthCurve(&KxGeArcTransitionsExtIntT::KX_JCL_A83, arc1, arc2, value1, value2, spirals, curves);
}

int KxGeFillet::math_fillet_fix_CC_clothoid_length_curve(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                         double value1, double value2, ZcArray<void*>& spirals,
                                                         ZcArray<void*>& curves) {
  // Shares lengthCurve with the method above, including the record limit and the appending to both
  // arrays.
  return lengthCurve(&KxGeArcTransitionsExtIntT::KX_JCS_A83, arc1, arc2, value1, value2, spirals, curves);
}

int KxGeFillet::math_fillet_clothoid_from_triangle(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                   const ZcGePoint2d& point3, KxGeSpiral& spiral) {
  // The points are passed in the order given, point1 to point3.
  return triangle(&KxGeArcTransitionsExtIntT::KX_JCL_A10, point1, point2, point3, spiral);
}

int KxGeFillet::math_fillet_fix_clothoid_from_triangle(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                       const ZcGePoint2d& point3, KxGeSpiral& spiral) {
  // Only the slot differs from the method above: KX_JCS_A10 instead of KX_JCL_A10.
  return triangle(&KxGeArcTransitionsExtIntT::KX_JCS_A10, point1, point2, point3, spiral);
}
