// KxGeFillet: two-tangent biclothoids (wrappers over the B-routines).
#include <numerics/KxGeFillet.h>
#include "KxGeSpiralBlock.h"

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

namespace {


// Local copies of the corner and the two spiral blocks handed to a routine.
struct BiclothoidCall {
  // The corner as x,y pairs in the order P1, PI, P2, so PI sits in p[2] and p[3]. KX_CORNER_PTRS
  // relies on this order.
  double p[6];
  // The seven values of the first clothoid. They start at zero so that a slot the routine leaves
  // alone still has a defined value when fillSpiral reads it.
  double a[7] = {};
  // The seven values of the second clothoid, in the same layout as a.
  double b[7] = {};
  // Seven slots are enough for the neediest helper, byLengths, which passes x[0] to x[6]. The
  // other helpers pass four to six of them.
  double extra[7] = {};  // the outputs the wrappers do not read
  // Copies the coordinates because the routines take addresses. Anything a routine writes through
  // a corner pointer lands in this struct and not in the caller's points.
  BiclothoidCall(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2)
      : p{P1.x, P1.y, PI.x, PI.y, P2.x, P2.y} {}
};

// Expands to six separate arguments and names c six times, so pass a plain variable and not an
// expression with side effects.
#define KX_CORNER_PTRS(c) &c.p[0], &c.p[1], &c.p[2], &c.p[3], &c.p[4], &c.p[5]
// Expands to fourteen arguments, the seven slots of a followed by the seven of b. In each helper's
// call these come last, after the corner, the inputs and the extra outputs.
#define KX_BLOCKS_PTRS(c)                                                                                   \
  &c.a[0], &c.a[1], &c.a[2], &c.a[3], &c.a[4], &c.a[5], &c.a[6], &c.b[0], &c.b[1], &c.b[2], &c.b[3], &c.b[4], \
      &c.b[5], &c.b[6]

using kxnum::fillSpiral;

// Stores the status, compares it with the highest accepted one and fills both
// clothoids on acceptance. The unsymmetrical forms accept every status up to
// their limit, negative ones included (compared as signed ints); the
// symmetrical forms accept 0 alone.
int finish(int status, int accepted, const BiclothoidCall& c, KxGeSpiral& first, KxGeSpiral& second, int* code) {
  // The status is stored before the acceptance test, so a caller who passes code can also read the
  // status of a rejected result. A null code skips the store.
  if (code) *code = status;
  // Zero needs its own branch. With accepted 3, the statuses -1, 0 and 3 pass and 4 fails, but
  // with accepted 0 a plain "status > accepted" would also let -1 through. On rejection both
  // spirals keep the values they had.
  if (accepted == 0 ? status != 0 : status > accepted) return 0;
  // Block a goes to first and block b to second, matching the order in which KX_BLOCKS_PTRS hands
  // them to the routine.
  fillSpiral(first, c.a);
  fillSpiral(second, c.b);
  // The return value is only a yes or no (1 filled, 0 not filled). The detailed status travels
  // through code.
  return 1;
}


using RadiusRoutine = decltype(KxNativeBiclothoidTable::KX_JCL_B1);
using PointRoutine = decltype(KxNativeBiclothoidTable::KX_JCL_B2);
using LengthRoutine = decltype(KxNativeBiclothoidTable::KX_JCL_B4);
using RatioPointRoutine = decltype(KxNativeBiclothoidTable::KX_JCL_B5);
using TwoValueRoutine = decltype(KxNativeBiclothoidTable::KX_JCL_B7);
using LengthsRoutine = decltype(KxNativeBiclothoidTable::KX_JCL_B8);

// Each helper takes the table slot as a member pointer, so the routine is
// read from the table at call time (a test may have swapped it).
int byRadius(RadiusRoutine KxNativeBiclothoidTable::*slot, const ZcGePoint2d& P1, const ZcGePoint2d& PI,
             const ZcGePoint2d& P2, double radius, KxGeSpiral& first, KxGeSpiral& second, int* code) {
  // The call block is a local of the helper, so its addresses stay valid through both the routine
  // and finish, and concurrent calls share none of it.
  BiclothoidCall c(P1, PI, P2);
  double r = radius;
  // Short alias for the unread outputs. The routine still needs valid addresses for them, because
  // its argument list has fixed positions: here six corner values, the radius, four extras and
  // fourteen block values, 25 in all.
  double* x = c.extra;
  // KX_NATIVE_STATUS wraps the call and yields an object with threw and status. The status may be
  // used only after threw has been tested.
  const auto statusCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_CORNER_PTRS(c), &r, &x[0], &x[1], &x[2], &x[3],
                                                       KX_BLOCKS_PTRS(c)));
  // When the call threw there is no status to judge, so the helper leaves before finish. The
  // result is 0, and *code, first and second are not touched.
  if (statusCall.threw) return 0;
  const int status = statusCall.status;
  // Limit 0 selects the strict test in finish, so for the symmetrical radius forms every nonzero
  // status, positive or negative, is a rejection.
  return finish(status, 0, c, first, second, code);
}

// Serves both the start-point and the end-point forms. The code here is the same for both, so
// which end Q belongs to is decided by the slot alone (B2 or B3). The slots must share the exact
// type of KX_JCL_B2, or the member pointer does not convert.
int byPoint(PointRoutine KxNativeBiclothoidTable::*slot, const ZcGePoint2d& P1, const ZcGePoint2d& PI,
            const ZcGePoint2d& P2, const ZcGePoint2d& Q, KxGeSpiral& first, KxGeSpiral& second, int* code) {
  BiclothoidCall c(P1, PI, P2);
  // The coordinates of Q are copied to locals because the routine takes an address for each value.
  double qx = Q.x, qy = Q.y;
  double* x = c.extra;
  // Argument order is corner, Q, four extras, blocks. It differs from byRadius only in having two
  // input values where that has one.
  const auto statusCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_CORNER_PTRS(c), &qx, &qy, &x[0], &x[1], &x[2], &x[3],
                                                       KX_BLOCKS_PTRS(c)));
  if (statusCall.threw) return 0;
  const int status = statusCall.status;
  // Strict limit again: only status 0 fills the two clothoids.
  return finish(status, 0, c, first, second, code);
}

// Works like byRadius with one scalar input, but the B4 routines have five extra outputs instead
// of four. That gives them a signature of their own, and a slot cannot be passed to the wrong
// helper by mistake.
int byLength(LengthRoutine KxNativeBiclothoidTable::*slot, const ZcGePoint2d& P1, const ZcGePoint2d& PI,
             const ZcGePoint2d& P2, double length, KxGeSpiral& first, KxGeSpiral& second, int* code) {
  BiclothoidCall c(P1, PI, P2);
  double len = length;
  double* x = c.extra;
  // x[4] is the additional output. Dropping it would shift the fourteen block addresses by one
  // position.
  const auto statusCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_CORNER_PTRS(c), &len, &x[0], &x[1], &x[2], &x[3], &x[4],
                                                       KX_BLOCKS_PTRS(c)));
  if (statusCall.threw) return 0;
  const int status = statusCall.status;
  // As in byRadius, limit 0 means that only status 0 is accepted.
  return finish(status, 0, c, first, second, code);
}

// The one helper whose status limit is a parameter, because the start-point forms (B5) and the
// end-point forms (B9) share a signature but not a limit. Status 2, for example, is accepted with
// limit 3 and rejected with limit 1.
int byRatioPoint(RatioPointRoutine KxNativeBiclothoidTable::*slot, int accepted, const ZcGePoint2d& P1,
                 const ZcGePoint2d& PI, const ZcGePoint2d& P2, const ZcGePoint2d& Q, double k, KxGeSpiral& first,
                 KxGeSpiral& second, int* code) {
  BiclothoidCall c(P1, PI, P2);
  // Q and k become three consecutive inputs after the corner, in the order x, y, k.
  double qx = Q.x, qy = Q.y, ratio = k;
  double* x = c.extra;
  // Six extra outputs stand between the inputs and the blocks, so the call has 6 + 3 + 6 + 14 = 29
  // arguments.
  const auto statusCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_CORNER_PTRS(c), &qx, &qy, &ratio, &x[0], &x[1], &x[2],
                                                       &x[3], &x[4], &x[5], KX_BLOCKS_PTRS(c)));
  if (statusCall.threw) return 0;
  const int status = statusCall.status;
  // The caller's limit goes on to finish unchanged. Passing 0 here would switch to the strict test
  // and also reject negative statuses.
  return finish(status, accepted, c, first, second, code);
}

// For the B7 routines, which take two plain numbers. The limit 3 is fixed inside, since both
// callers use the same one.
int byTwoValues(TwoValueRoutine KxNativeBiclothoidTable::*slot, const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                const ZcGePoint2d& P2, double a, double b, KxGeSpiral& first, KxGeSpiral& second, int* code) {
  BiclothoidCall c(P1, PI, P2);
  // The parameters a and b are the two input numbers and have nothing to do with the blocks c.a
  // and c.b. Their order is kept in the call.
  double va = a, vb = b;
  double* x = c.extra;
  const auto statusCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_CORNER_PTRS(c), &va, &vb, &x[0], &x[1], &x[2], &x[3],
                                                       &x[4], &x[5], KX_BLOCKS_PTRS(c)));
  if (statusCall.threw) return 0;
  const int status = statusCall.status;
  // Statuses 1 to 3 also count as results here, so a caller who needs to tell them from 0 must
  // pass code.
  return finish(status, 3, c, first, second, code);
}

// The B8 routines have no separate scalar inputs. L1 and L2 go in through the block arguments,
// which therefore serve as input and output at once.
int byLengths(LengthsRoutine KxNativeBiclothoidTable::*slot, const ZcGePoint2d& P1, const ZcGePoint2d& PI,
              const ZcGePoint2d& P2, double L1, double L2, KxGeSpiral& first, KxGeSpiral& second, int* code) {
  BiclothoidCall c(P1, PI, P2);
  c.a[2] = L1;  // the lengths travel in the base-length slots
  // Must be set before the call, as with the first length. fillSpiral reads the same slot
  // afterwards, so it sees either L2 or whatever the routine has put in its place.
  c.b[2] = L2;
  double* x = c.extra;
  // With no scalar inputs, the seven extras follow directly after the corner, and this is the one
  // call that uses the whole extra array.
  const auto statusCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(KX_CORNER_PTRS(c), &x[0], &x[1], &x[2], &x[3], &x[4], &x[5],
                                                       &x[6], KX_BLOCKS_PTRS(c)));
  if (statusCall.threw) return 0;
  const int status = statusCall.status;
  // Accepts statuses up to 3, like byTwoValues.
  return finish(status, 3, c, first, second, code);
}

}  // namespace

using FilletBiclothoidTable = KxNativeBiclothoidTable;

// This wrapper and the fix variant below it differ only in the table slot, KX_JCL_B1 against
// KX_JCS_B1. The same JCL and JCS pairing runs through all the wrappers that follow, so a change
// to a helper affects both members of a pair.
int KxGeFillet::math_fillet_TT_symmetrical_biclothoid_radius(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                             const ZcGePoint2d& P2, double radius,
                                                             KxGeSpiral& first, KxGeSpiral& second, int* code) {
  return byRadius(&FilletBiclothoidTable::KX_JCL_B1, P1, PI, P2, radius, first, second, code);
}

int KxGeFillet::math_fillet_fix_TT_symmetrical_biclothoid_radius(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                 const ZcGePoint2d& P2, double radius,
                                                                 KxGeSpiral& first, KxGeSpiral& second,
                                                                 int* code) {
  return byRadius(&FilletBiclothoidTable::KX_JCS_B1, P1, PI, P2, radius, first, second, code);
}

// Uses slot B2. The end-point form further down takes identical arguments but goes to B3, so
// swapping the two slots would compile without complaint.
int KxGeFillet::math_fillet_TT_symmetrical_biclothoid_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                  const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                  KxGeSpiral& first, KxGeSpiral& second,
                                                                  int* code) {
  return byPoint(&FilletBiclothoidTable::KX_JCL_B2, P1, PI, P2, Q, first, second, code);
}

int KxGeFillet::math_fillet_fix_TT_symmetrical_biclothoid_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                      const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                      KxGeSpiral& first, KxGeSpiral& second,
                                                                      int* code) {
  return byPoint(&FilletBiclothoidTable::KX_JCS_B2, P1, PI, P2, Q, first, second, code);
}

// Slot B3 has the same signature as B2 and goes through the same helper.
int KxGeFillet::math_fillet_TT_symmetrical_biclothoid_point_end(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                KxGeSpiral& first, KxGeSpiral& second, int* code) {
  return byPoint(&FilletBiclothoidTable::KX_JCL_B3, P1, PI, P2, Q, first, second, code);
}

int KxGeFillet::math_fillet_fix_TT_symmetrical_biclothoid_point_end(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                    const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                    KxGeSpiral& first, KxGeSpiral& second,
                                                                    int* code) {
  return byPoint(&FilletBiclothoidTable::KX_JCS_B3, P1, PI, P2, Q, first, second, code);
}

// Succeeds only with status 0, as the other symmetrical forms do.
int KxGeFillet::math_fillet_TT_symmetrical_biclothoid_length(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                             const ZcGePoint2d& P2, double length,
                                                             KxGeSpiral& first, KxGeSpiral& second, int* code) {
  return byLength(&FilletBiclothoidTable::KX_JCL_B4, P1, PI, P2, length, first, second, code);
}

int KxGeFillet::math_fillet_fix_TT_symmetrical_biclothoid_length(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                 const ZcGePoint2d& P2, double length,
                                                                 KxGeSpiral& first, KxGeSpiral& second,
                                                                 int* code) {
  return byLength(&FilletBiclothoidTable::KX_JCS_B4, P1, PI, P2, length, first, second, code);
}

// The literal 3 is the highest accepted status. It belongs to the B5 routines and must not be
// copied to the end-point forms, which use 1.
int KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                    const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                    double k, KxGeSpiral& first,
                                                                    KxGeSpiral& second, int* code) {
  return byRatioPoint(&FilletBiclothoidTable::KX_JCL_B5, 3, P1, PI, P2, Q, k, first, second, code);
}

int KxGeFillet::math_fillet_fix_TT_unsymmetrical_biclothoid_point_start(const ZcGePoint2d& P1,
                                                                        const ZcGePoint2d& PI,
                                                                        const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                        double k, KxGeSpiral& first,
                                                                        KxGeSpiral& second, int* code) {
  return byRatioPoint(&FilletBiclothoidTable::KX_JCS_B5, 3, P1, PI, P2, Q, k, first, second, code);
}

// Two numbers are passed where the symmetrical radius form has one, and statuses up to 3 are
// accepted instead of 0 alone.
int KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_radius(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                const ZcGePoint2d& P2, double a, double b,
                                                                KxGeSpiral& first, KxGeSpiral& second, int* code) {
  return byTwoValues(&FilletBiclothoidTable::KX_JCL_B7, P1, PI, P2, a, b, first, second, code);
}

int KxGeFillet::math_fillet_fix_TT_unsymmetrical_biclothoid_radius(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                    const ZcGePoint2d& P2, double a, double b,
                                                                    KxGeSpiral& first, KxGeSpiral& second,
                                                                    int* code) {
  return byTwoValues(&FilletBiclothoidTable::KX_JCS_B7, P1, PI, P2, a, b, first, second, code);
}

// L1 belongs to first and L2 to second, since byLengths puts them in blocks a and b in that order.
int KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_length(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                const ZcGePoint2d& P2, double L1, double L2,
                                                                KxGeSpiral& first, KxGeSpiral& second, int* code) {
  return byLengths(&FilletBiclothoidTable::KX_JCL_B8, P1, PI, P2, L1, L2, first, second, code);
}

int KxGeFillet::math_fillet_fix_TT_unsymmetrical_biclothoid_length(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                    const ZcGePoint2d& P2, double L1, double L2,
                                                                    KxGeSpiral& first, KxGeSpiral& second,
                                                                    int* code) {
  return byLengths(&FilletBiclothoidTable::KX_JCS_B8, P1, PI, P2, L1, L2, first, second, code);
}

// Limit 1 makes this form stricter than the start-point one: status 2 or 3 returns 0 here and
// leaves both spirals as they were, while *code still receives the number.
int KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_point_end(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                  const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                  double k, KxGeSpiral& first, KxGeSpiral& second,
                                                                  int* code) {
  return byRatioPoint(&FilletBiclothoidTable::KX_JCL_B9, 1, P1, PI, P2, Q, k, first, second, code);
}

// Same limit 1 as the JCL form above. The two have to be kept in step by hand, because the limit
// is written out at each call.
int KxGeFillet::math_fillet_fix_TT_unsymmetrical_biclothoid_point_end(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                      const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                      double k, KxGeSpiral& first,
                                                                      KxGeSpiral& second, int* code) {
  return byRatioPoint(&FilletBiclothoidTable::KX_JCS_B9, 1, P1, PI, P2, Q, k, first, second, code);
}
