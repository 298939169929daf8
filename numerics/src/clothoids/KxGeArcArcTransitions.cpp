// KxGeFillet: clothoid transitions between two arcs.
#include <numerics/KxGeFillet.h>
#include "KxGeSpiralBlock.h"

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

namespace {


using ArcArcTransitionsTable = KxNativeArcArcTable;

// Solves the transitions by passing centres, radii and scalars to native routines by address and
// copying the results out only on status 0. The public methods hold no logic: each picks a member
// of the routine table and hands it to transition, which gives two spirals, or transitionPoint,
// which gives one spiral and a new arc centre. The macro spreads a seven-element block into the
// seven addresses a routine expects.
#define KX_B(b) &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6]

// The slot is a pointer to a table member, so one body serves both routines of this signature.
// Inputs are copied into locals because the routine takes addresses and the arcs are const.
int transition(decltype(ArcArcTransitionsTable::KX_JCL_A1) ArcArcTransitionsTable::*slot, const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
               double& value1, double& value2, KxGeSpiral& spiral1, KxGeSpiral& spiral2) {
  double c1x = arc1.center().x, c1y = arc1.center().y, r1 = arc1.radius();
  double c2x = arc2.center().x, c2y = arc2.center().y, r2 = arc2.radius();
  double v1 = 0.0, v2 = 0.0, b1[7] = {}, b2[7] = {};
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(&c1x, &c1y, &r1, &c2x, &c2y, &r2, &v1, &v2, KX_B(b1), KX_B(b2)));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // A nonzero status goes back unchanged, and the values and spirals keep what they held.
  if (code != 0) return code;
  value1 = v1;
  value2 = v2;
  kxnum::fillSpiral(spiral1, b1);
  kxnum::fillSpiral(spiral2, b2);
  return 0;
}

// fixed: the arc whose centre and radius lead; moving: the arc whose radius
// is passed and whose centre is set.
int transitionPoint(decltype(ArcArcTransitionsTable::KX_JCL_A2) ArcArcTransitionsTable::*slot, const ZcGeCircArc2d& fixed, ZcGeCircArc2d& moving,
                    const ZcGePoint2d& point, double value, int flag, KxGeSpiral& spiral, double& result) {
  double cx = fixed.center().x, cy = fixed.center().y, r = fixed.radius();
  // The moving arc contributes only its radius; its present centre is never read.
  double px = point.x, py = point.y, r2 = moving.radius(), v = value;
  int f = flag;
  double res = 0.0, ncx = 0.0, ncy = 0.0, b[7] = {};
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(&cx, &cy, &r, &px, &py, &f, &r2, &v, &res, &ncx, &ncy, KX_B(b)));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  if (code != 0) return code;
  result = res;
  kxnum::fillSpiral(spiral, b);
  // Done last and only on success, so a failed call leaves the moving arc where it was. Its radius
  // is not set here.
  moving.setCenter(ZcGePoint2d(ncx, ncy));
  return 0;
}

}  // namespace

int KxGeFillet::math_fillet_CC_clothoid(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& value1,
                                        double& value2, KxGeSpiral& spiral1, KxGeSpiral& spiral2) {
  return transition(&ArcArcTransitionsTable::KX_JCL_A1, arc1, arc2, value1, value2, spiral1, spiral2);
}

int KxGeFillet::math_fillet_CC_clothoid_point_start(const ZcGeCircArc2d& arc1, ZcGeCircArc2d& arc2,
                                                    const ZcGePoint2d& point, double value, int flag,
                                                    KxGeSpiral& spiral, double& result) {
  return transitionPoint(&ArcArcTransitionsTable::KX_JCL_A2, arc1, arc2, point, value, flag, spiral, result);
}

int KxGeFillet::math_fillet_CC_clothoid_point_end(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                  const ZcGePoint2d& point, double value, int flag,
                                                  KxGeSpiral& spiral, double& result) {
  // The arcs are swapped: arc2 is the fixed one here, and arc1 receives the new centre. In the
  // start variant it is the other way round.
  return transitionPoint(&ArcArcTransitionsTable::KX_JCL_A3, arc2, arc1, point, value, flag, spiral, result);
}

int KxGeFillet::math_fillet_fix_CC_clothoid(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& value1,
                                            double& value2, KxGeSpiral& spiral1, KxGeSpiral& spiral2) {
  // Differs from the method without fix only in the table member, KX_JCS_A1 instead of KX_JCL_A1;
  // arguments and results are handled alike.
  return transition(&ArcArcTransitionsTable::KX_JCS_A1, arc1, arc2, value1, value2, spiral1, spiral2);
}

int KxGeFillet::math_fillet_fix_CC_clothoid_point_start(const ZcGeCircArc2d& arc1, ZcGeCircArc2d& arc2,
                                                        const ZcGePoint2d& point, double value, int flag,
                                                        KxGeSpiral& spiral, double& result) {
  return transitionPoint(&ArcArcTransitionsTable::KX_JCS_A2, arc1, arc2, point, value, flag, spiral, result);
}

int KxGeFillet::math_fillet_fix_CC_clothoid_point_end(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                      const ZcGePoint2d& point, double value, int flag,
                                                      KxGeSpiral& spiral, double& result) {
  // Same swap as in the other end variant: arc1 is the arc that moves.
  return transitionPoint(&ArcArcTransitionsTable::KX_JCS_A3, arc2, arc1, point, value, flag, spiral, result);
}
