// KxGeFillet: common tangents of two circles, a circle and a clothoid, two
// clothoids.
#include <numerics/KxGeFillet.h>

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <ge/LinearEnt2d.h>

#include <vector>

namespace {

// Sizes the buffers, 4 * 10 = 40 doubles, and also caps the count in fillList. Both uses must keep
// sharing this constant.
constexpr int kRecords = 10;
constexpr double kTolerance = 1e-10;

// A clothoid as seven doubles: two radii, length, base point, start direction. The routines get
// their addresses in this order.
struct Block {
  double v[7];
  explicit Block(const KxGeSpiral& s)
      : v{s.startRadius(), s.endRadius(), s.baseLength(), s.basePoint().x, s.basePoint().y, s.startDirection().x,
          s.startDirection().y} {}
};
#define KX_BLOCK_PTRS(b) &b.v[0], &b.v[1], &b.v[2], &b.v[3], &b.v[4], &b.v[5], &b.v[6]

// Replaces the list's items (not deleting them) by one segment per record.
void fillList(ZcArray<void*>& list, const std::vector<double>& buf, int count) {
  list.setLogicalLength(0);
  // The count is held to 0..kRecords so the reads stay inside buf: -1 gives no segments, 14 gives
  // ten.
  if (count < 0) count = 0;
  if (count > kRecords) count = kRecords;
  for (int i = 0; i < count; ++i) {
    // Four doubles per record, start point then end point; record 2 is buf[8] to buf[11].
    const double* r = &buf[4 * i];
    // The list holds bare void pointers, so the caller must delete each segment as a
    // ZcGeLineSeg2d.
    list.append(new ZcGeLineSeg2d(ZcGePoint2d(r[0], r[1]), ZcGePoint2d(r[2], r[3])));
  }
}

}  // namespace

int KxGeFillet::math_fillet_CC_tangent(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, ZcArray<void*>& list) {
  double x1 = arc1.center().x, y1 = arc1.center().y, r1 = arc1.radius();
  double x2 = arc2.center().x, y2 = arc2.center().y, r2 = arc2.radius();
  double tol = kTolerance;
  std::vector<double> buf(4 * kRecords, 0.0);
  int count = 0;
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_RR4(&x1, &y1, &r1, &x2, &y2, &r2, &tol, buf.data(), &count));
  // After a throw the list keeps its old items.
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // The list is refilled whatever the status, so callers must check the returned code as well as
  // the list.
  fillList(list, buf, count);
  return code;
}

int KxGeFillet::math_fillet_CS_tangent(const ZcGeCircArc2d& arc, const KxGeSpiral& spiral, ZcArray<void*>& list) {
  double x = arc.center().x, y = arc.center().y, r = arc.radius();
  Block b(spiral);
  double tol = kTolerance;
  std::vector<double> buf(4 * kRecords, 0.0);
  int count = 0;
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_RR2(&x, &y, &r, KX_BLOCK_PTRS(b), &tol, buf.data(), &count));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  fillList(list, buf, count);
  return code;
}

int KxGeFillet::math_fillet_SS_tangent(const KxGeSpiral& spiral1, const KxGeSpiral& spiral2,
                                       ZcArray<void*>& list) {
  Block b1(spiral1), b2(spiral2);
  double tol = kTolerance;
  std::vector<double> buf(4 * kRecords, 0.0);
  int count = 0;
  const auto codeCall =
      KX_NATIVE_STATUS(kxnum::kFilletUnit,
          kxNative().KX_JCL_RR3(KX_BLOCK_PTRS(b1), KX_BLOCK_PTRS(b2), &tol, buf.data(), &count));
  // Returns before fillList, as in the other two tangent searches, so count and buf are not used
  // after a throw.
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  fillList(list, buf, count);
  return code;
}
