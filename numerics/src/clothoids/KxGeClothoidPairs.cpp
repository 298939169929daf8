// KxGeFillet: S and U clothoid pairs between two arcs.
#include <numerics/KxGeFillet.h>
#include "KxGeSpiralBlock.h"

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

namespace {


using KxGeClothoidPairsT = KxNativeClothoidPairTable;
using kxnum::fillSpiral;

// flag non-zero: the first arc counter-clockwise (side code 1), 0: side code 2.
int kxGeClothoidPairsSideCode(int flag) { return flag != 0 ? 1 : 2; }

// An arc as the routines take it: centre and radius.
struct KxGeClothoidPairsCirc {
  // Plain members rather than a call to the arc each time, because the routines take the address
  // of each number and so need variables that outlive the call expression.
  double x, y, r;
  // Only centre and radius are carried over. The arc's own sense and end angles are dropped here,
  // so the turning sense reaches the routine solely through the side code made from flag.
  explicit KxGeClothoidPairsCirc(const ZcGeCircArc2d& a) : x(a.center().x), y(a.center().y), r(a.radius()) {}
};
// Expands to three arguments and uses its parameter three times, so pass a plain variable name,
// not an expression with side effects.
#define KX_CI(c) &c.x, &c.y, &c.r
// Spells out the seven addresses of one clothoid block in index order. The same array goes to
// fillSpiral afterwards, so the order here and the order fillSpiral reads must stay in step.
#define KX_B(b) &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6]

// The two-clothoid forms: the given value follows arc1 (in length) or arc2.
int pair2(decltype(KxGeClothoidPairsT::KX_JCL_S1) KxGeClothoidPairsT::*inSlot, decltype(KxGeClothoidPairsT::KX_JCL_S2) KxGeClothoidPairsT::*outSlot, const ZcGeCircArc2d& arc1,
          const ZcGeCircArc2d& arc2, double value, int flag, KxGeSpiral& spiral1, KxGeSpiral& spiral2) {
  // Exactly one of inSlot and outSlot must be set. A null inSlot selects outSlot without a further
  // test, so passing null for both would call through a null member pointer.
  KxGeClothoidPairsCirc a(arc1), b(arc2);
  int side = kxGeClothoidPairsSideCode(flag);
  double b1[7] = {}, b2[7] = {};
  // The two signatures differ in where value stands: between the circles for inSlot, after both
  // circles for outSlot. The length ratio operation also comes through outSlot, since its routine
  // takes the ratio in the same place as the out length.
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      inSlot ? (kxNative().*inSlot)(KX_CI(a), &value, KX_CI(b), &side, KX_B(b1), KX_B(b2))
             : (kxNative().*outSlot)(KX_CI(a), KX_CI(b), &value, &side, KX_B(b1), KX_B(b2)));
  // The throw test comes before the status is read, and kThrew goes back to the caller in place of
  // a routine status.
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // A non-zero status is returned unchanged before either spiral is written, so on failure the
  // caller's spirals keep their earlier values.
  if (code != 0) return code;
  fillSpiral(spiral1, b1);
  fillSpiral(spiral2, b2);
  return 0;
}

// Tells pairTangent which of its four slots to call and how to read first and second. The wrappers
// pass all four slots each time, and only the one matching the form is used.
enum class Form { InTangent, OutTangent, InOut, Point };

// Clothoid, tangent, clothoid.
int pairTangent(Form form, decltype(KxGeClothoidPairsT::KX_JCL_S4) KxGeClothoidPairsT::*s4, decltype(KxGeClothoidPairsT::KX_JCL_S5) KxGeClothoidPairsT::*s5,
                decltype(KxGeClothoidPairsT::KX_JCL_S6) KxGeClothoidPairsT::*s6, decltype(KxGeClothoidPairsT::KX_JCL_S7) KxGeClothoidPairsT::*s7, const ZcGeCircArc2d& arc1,
                const ZcGeCircArc2d& arc2, double first, double second, const ZcGePoint2d* point, int flag,
                KxGeSpiral& spiral1, ZcGePoint2d& point1, ZcGePoint2d& point2, KxGeSpiral& spiral2) {
  // What first and second mean depends on form: in length and tangent length, out length and
  // tangent length, in and out length, or tangent length alone. Both are by-value parameters, so
  // the addresses handed on are those of local copies.
  KxGeClothoidPairsCirc a(arc1), b(arc2);
  int side = kxGeClothoidPairsSideCode(flag);
  // The tangent's end points are collected as plain doubles and moved into point1 and point2 only
  // after a zero status.
  double b1[7] = {}, b2[7] = {}, p1x = 0, p1y = 0, p2x = 0, p2y = 0;
  // Only Form::Point supplies a point. The other forms pass null and get zeros here, which their
  // branches don't use.
  double px = point ? point->x : 0.0, py = point ? point->y : 0.0;
  // The switch sits in a lambda called on the spot, because the macro needs one expression that
  // yields the status. This also keeps all four calls under the same throw handling.
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit, [&]() {
    switch (form) {
      // Both values stand between the circles. With in length 30 and tangent length 12 the routine
      // sees arc1, 30, 12, arc2, side.
      case Form::InTangent:  // in length, tangent length
        return (kxNative().*s4)(KX_CI(a), &first, &second, KX_CI(b), &side, KX_B(b1), &p1x, &p1y, &p2x, &p2y,
                                KX_B(b2));
      // With out length 40 and tangent length 15, first is 40 and second is 15, and the routine
      // gets 15, then 40. Both are addresses of doubles, so a swapped order would still compile.
      case Form::OutTangent:  // first = out length, second = tangent length: the tangent goes first
        return (kxNative().*s5)(KX_CI(a), KX_CI(b), &second, &first, &side, KX_B(b1), &p1x, &p1y, &p2x, &p2y,
                                KX_B(b2));
      // Each length follows the circle it belongs to: first after arc1, second after arc2.
      case Form::InOut:
        return (kxNative().*s6)(KX_CI(a), &first, KX_CI(b), &second, &side, KX_B(b1), &p1x, &p1y, &p2x, &p2y,
                                KX_B(b2));
      // Takes Form::Point; second is unused and its wrapper passes 0.0. A new Form value without
      // its own case would also land here, with px and py at zero unless a point was given.
      default:  // first = tangent length
        return (kxNative().*s7)(KX_CI(a), KX_CI(b), &px, &py, &first, &side, KX_B(b1), &p1x, &p1y, &p2x, &p2y,
                                KX_B(b2));
    }
  }());
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // Leaving here keeps both spirals and both points as the caller had them.
  if (code != 0) return code;
  fillSpiral(spiral1, b1);
  fillSpiral(spiral2, b2);
  point1.set(p1x, p1y);
  point2.set(p2x, p2y);
  return 0;
}

// Four clothoids around a middle arc. The five values go through in the caller's order, unread.
// The curve stands between s2 and s3 in the parameters, but the routine returns all four clothoid
// blocks first and the curve's six numbers last.
int pair4(decltype(KxGeClothoidPairsT::KX_JCL_SS1) KxGeClothoidPairsT::*slot, const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double v1,
          double v2, double v3, double v4, double v5, int flag, KxGeSpiral& s1, KxGeSpiral& s2,
          ZcGeCircArc2d& curve, KxGeSpiral& s3, KxGeSpiral& s4) {
  KxGeClothoidPairsCirc a(arc1), b(arc2);
  int side = kxGeClothoidPairsSideCode(flag);
  // c holds the middle arc: start point in 0 and 1, end point in 2 and 3, radius in 4, length in
  // 5.
  double b1[7] = {}, b2[7] = {}, b3[7] = {}, b4[7] = {}, c[6] = {};
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_CI(a), KX_CI(b), &v1, &v2, &v3, &v4, &v5, &side, KX_B(b1),
                                                     KX_B(b2), KX_B(b3), KX_B(b4), &c[0], &c[1], &c[2], &c[3], &c[4],
                                                     &c[5]));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  if (code != 0) return code;
  fillSpiral(s1, b1);
  fillSpiral(s2, b2);
  fillSpiral(s3, b3);
  fillSpiral(s4, b4);
  // The last two numbers are swapped on purpose: setCurve takes the length before the radius,
  // while c has the radius first. It leaves curve unchanged when the radius is zero.
  KxGeFillet::setCurve(curve, ZcGePoint2d(c[0], c[1]), ZcGePoint2d(c[2], c[3]), c[5], c[4]);
  return 0;
}

}  // namespace

// The S operations and their U twins differ only in the routine.
#define KX_PAIR_OPS(L)                                                                                          \
  int KxGeFillet::math_fillet_CC_clothoid_##L##_clothoid_in_length(const ZcGeCircArc2d& arc1,                  \
                                                                   const ZcGeCircArc2d& arc2, double inLength, \
                                                                   int flag, KxGeSpiral& spiral1,              \
                                                                   KxGeSpiral& spiral2) {                      \
    return pair2(&KxGeClothoidPairsT::KX_JCL_##L##1, nullptr, arc1, arc2, inLength, flag, spiral1, spiral2);                    \
  }                                                                                                             \
  int KxGeFillet::math_fillet_CC_clothoid_##L##_clothoid_out_length(const ZcGeCircArc2d& arc1,                 \
                                                                    const ZcGeCircArc2d& arc2, double outLength, \
                                                                    int flag, KxGeSpiral& spiral1,             \
                                                                    KxGeSpiral& spiral2) {                     \
    return pair2(nullptr, &KxGeClothoidPairsT::KX_JCL_##L##2, arc1, arc2, outLength, flag, spiral1, spiral2);                   \
  }                                                                                                             \
  int KxGeFillet::math_fillet_CC_clothoid_##L##_clothoid_length_ratio(const ZcGeCircArc2d& arc1,               \
                                                                      const ZcGeCircArc2d& arc2, double ratio, \
                                                                      int flag, KxGeSpiral& spiral1,           \
                                                                      KxGeSpiral& spiral2) {                   \
    return pair2(nullptr, &KxGeClothoidPairsT::KX_JCL_##L##3, arc1, arc2, ratio, flag, spiral1, spiral2);                       \
  }                                                                                                             \
  int KxGeFillet::math_fillet_CC_clothoid_##L##_tangent_clothoid_in_length_tangent_length(                     \
      const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double inLength, double tangentLength, int flag,    \
      KxGeSpiral& spiral1, ZcGePoint2d& point1, ZcGePoint2d& point2, KxGeSpiral& spiral2) {                     \
    return pairTangent(Form::InTangent, &KxGeClothoidPairsT::KX_JCL_##L##4, &KxGeClothoidPairsT::KX_JCL_##L##5, &KxGeClothoidPairsT::KX_JCL_##L##6,               \
                       &KxGeClothoidPairsT::KX_JCL_##L##7, arc1, arc2, inLength, tangentLength, nullptr, flag, spiral1, point1, \
                       point2, spiral2);                                                                        \
  }                                                                                                             \
  int KxGeFillet::math_fillet_CC_clothoid_##L##_tangent_clothoid_out_length_tangent_length(                    \
      const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double outLength, double tangentLength, int flag,   \
      KxGeSpiral& spiral1, ZcGePoint2d& point1, ZcGePoint2d& point2, KxGeSpiral& spiral2) {                     \
    return pairTangent(Form::OutTangent, &KxGeClothoidPairsT::KX_JCL_##L##4, &KxGeClothoidPairsT::KX_JCL_##L##5, &KxGeClothoidPairsT::KX_JCL_##L##6,              \
                       &KxGeClothoidPairsT::KX_JCL_##L##7, arc1, arc2, outLength, tangentLength, nullptr, flag, spiral1,        \
                       point1, point2, spiral2);                                                                \
  }                                                                                                             \
  int KxGeFillet::math_fillet_CC_clothoid_##L##_tangent_clothoid_in_length_out_length(                         \
      const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double inLength, double outLength, int flag,        \
      KxGeSpiral& spiral1, ZcGePoint2d& point1, ZcGePoint2d& point2, KxGeSpiral& spiral2) {                     \
    return pairTangent(Form::InOut, &KxGeClothoidPairsT::KX_JCL_##L##4, &KxGeClothoidPairsT::KX_JCL_##L##5, &KxGeClothoidPairsT::KX_JCL_##L##6,                   \
                       &KxGeClothoidPairsT::KX_JCL_##L##7, arc1, arc2, inLength, outLength, nullptr, flag, spiral1, point1,     \
                       point2, spiral2);                                                                        \
  }                                                                                                             \
  int KxGeFillet::math_fillet_CC_clothoid_##L##_tangent_clothoid_tangent_length(                               \
      const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, ZcGePoint2d point, double tangentLength, int flag,   \
      KxGeSpiral& spiral1, ZcGePoint2d& point1, ZcGePoint2d& point2, KxGeSpiral& spiral2) {                     \
    return pairTangent(Form::Point, &KxGeClothoidPairsT::KX_JCL_##L##4, &KxGeClothoidPairsT::KX_JCL_##L##5, &KxGeClothoidPairsT::KX_JCL_##L##6,                   \
                       &KxGeClothoidPairsT::KX_JCL_##L##7, arc1, arc2, tangentLength, 0.0, &point, flag, spiral1, point1,       \
                       point2, spiral2);                                                                        \
  }                                                                                                             \
  int KxGeFillet::math_fillet_CC_clothoid_clothoid_##L##_curve_clothoid_clothoid(                              \
      const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double value1, double value2, double value3,        \
      double value4, double value5, int flag, KxGeSpiral& spiral1, KxGeSpiral& spiral2, ZcGeCircArc2d& curve,   \
      KxGeSpiral& spiral3, KxGeSpiral& spiral4) {                                                               \
    return pair4(&KxGeClothoidPairsT::KX_JCL_##L##L##1, arc1, arc2, value1, value2, value3, value4, value5, flag, spiral1,      \
                 spiral2, curve, spiral3, spiral4);                                                             \
  }

// Each use defines eight members of KxGeFillet. The letter is pasted into both the member name and
// the slot name, so S gives KX_JCL_S1 to KX_JCL_S7 and KX_JCL_SS1, and U gives the matching U
// names. The helpers' slot types are taken from the S routines, so every U routine must keep its S
// twin's signature.
KX_PAIR_OPS(S)
KX_PAIR_OPS(U)
#undef KX_B
