// KxGeFillet: circular fillets that join two circles (CC) or a tangent and a
// circle (TC), wrappers over the circle and tangent-circle fillet routines.
#include <numerics/KxGeFillet.h>

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <ge/GeTol.h>

#include <algorithm>
#include <vector>

namespace {

// Sizes the buffer and also caps the loops that read it, so both uses must stay tied to this one
// constant. A buffer of seven-value records holds 7 * 1000 = 7000 doubles.
constexpr int kKxGeFilletCirclesRecords = 1000;
// Default tolerance. Each wrapper copies it to a local, because the routines take it by address.
// TC_arc_length and TC_point use tolerances of their own.
constexpr double kTol = 1e-10;

// Centre and radius of an input circle (its angles and sense are not used).
struct CircleArgs {
  // Mutable copies, so that the routines can be given plain addresses of the three values.
  double x, y, r;
  explicit CircleArgs(const ZcGeCircArc2d& arc) : x(arc.center().x), y(arc.center().y), r(arc.radius()) {}
};

// Output area for one call. Some routines return the number of records as their status and use
// only data. Others also take count and capacity by address and report the number through count.
struct KxGeFilletCirclesBuffer {
  std::vector<double> data;
  // Starts at 0, so a routine that reports nothing leads to an empty result.
  int count = 0;
  // Counted in records, not in doubles, and passed by address to the routines that accept a limit.
  int capacity = kKxGeFilletCirclesRecords;
  // perRecord is 7 when the record carries its own signed radius and 6 when it does not. The cast
  // makes the size product a size_t computation.
  explicit KxGeFilletCirclesBuffer(int perRecord)
      : data(static_cast<size_t>(perRecord) * kKxGeFilletCirclesRecords, 0.0) {}
};

// Appends one arc per arc record (centre, signed radius, start, end), at most
// the buffer's records.
void appendArcs(const KxGeFilletCirclesBuffer& buf, int n, ZcArray<void*>& list) {
  // Keeps the loop inside the buffer whatever number was reported. A negative n stays negative and
  // the loop then does not run.
  n = std::min(n, kKxGeFilletCirclesRecords);
  for (int i = 0; i < n; ++i) {
    // Records lie back to back, so record 2 starts at index 14. The stride 7 must match the
    // perRecord value the buffer was built with.
    const double* r = &buf.data[7 * static_cast<size_t>(i)];
    // The list stores bare void pointers, and nothing here deletes the arcs after they are
    // appended. Whoever receives the list has to cast them back to ZcGeCircArc2d to free them.
    auto* arc = new ZcGeCircArc2d;
    // setCurve takes start, end, centre and radius, while the record has the centre and radius
    // first, hence the reordered indices.
    KxGeFillet::setCurve(arc, ZcGePoint2d(r[3], r[4]), ZcGePoint2d(r[5], r[6]), ZcGePoint2d(r[0], r[1]), r[2]);
    list.append(arc);
  }
}

using ValueRoutine = decltype(KxNativeFilletTable::KX_J_OKR3R);
using NewValueRoutine = decltype(KxNativeFilletTable::KX_JCL_OK1);
using NewPointRoutine = decltype(KxNativeFilletTable::KX_JCL_OK2);

// KX_J_OKR3R / KX_J_OKR3L: (value, circle 1, circle 2, buffer) -> number of records.
int oldByValue(ValueRoutine KxNativeFilletTable::*slot, const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
               double value, ZcArray<void*>& list) {
  CircleArgs a(arc1), b(arc2);
  double v = value;
  KxGeFilletCirclesBuffer buf(7);
  const auto nCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      (kxNative().*slot)(&v, &a.x, &a.y, &a.r, &b.x, &b.y, &b.r, buf.data.data()));
  // Leaves the list as it was. The caller must compare the result with kThrew before treating it
  // as a count.
  if (nCall.threw) return kxnum::kThrew;
  const int n = nCall.status;
  appendArcs(buf, n, list);
  // Returns the routine's own number. A negative one comes back unchanged with no arc appended.
  // New arcs go behind what the list already holds, since it is not cleared.
  return n;
}

}  // namespace

// Differs from the length form below only in the slot. Both routines take the value first and the
// two circles after it.
int KxGeFillet::math_fillet_CC_arc_radius(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double radius,
                                          ZcArray<void*>& list) {
  return oldByValue(&KxNativeFilletTable::KX_J_OKR3R, arc1, arc2, radius, list);
}

int KxGeFillet::math_fillet_CC_arc_length(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double length,
                                          ZcArray<void*>& list) {
  return oldByValue(&KxNativeFilletTable::KX_J_OKR3L, arc1, arc2, length, list);
}

// Written out separately because the routine takes two leading values, px and py, where oldByValue
// passes one. The status is again the number of records.
int KxGeFillet::math_fillet_CC_arc_point_old(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                             const ZcGePoint2d& point, ZcArray<void*>& list) {
  CircleArgs a(arc1), b(arc2);
  double px = point.x, py = point.y;
  KxGeFilletCirclesBuffer buf(7);
  const auto nCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_J_OKR3U(&px, &py, &a.x, &a.y, &a.r, &b.x, &b.y, &b.r, buf.data.data()));
  if (nCall.threw) return kxnum::kThrew;
  const int n = nCall.status;
  appendArcs(buf, n, list);
  return n;
}

// Here the circles come first, then the radius, the buffer and a tolerance, which is the reverse
// of the order used by oldByValue.
int KxGeFillet::math_fillet_CC_arc_radius_new(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double radius,
                                              ZcArray<void*>& list) {
  CircleArgs a(arc1), b(arc2);
  double r = radius, tol = kTol;
  KxGeFilletCirclesBuffer buf(7);
  const auto nCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_OK1(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &r, buf.data.data(), &tol));
  if (nCall.threw) return kxnum::kThrew;
  const int n = nCall.status;
  appendArcs(buf, n, list);
  return n;
}

// The routine returns the record count as its status, so count and capacity in the buffer stay
// unused.
int KxGeFillet::math_fillet_CC_arc_point_on_arc(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                const ZcGePoint2d& point, ZcArray<void*>& list) {
  CircleArgs a(arc1), b(arc2);
  double px = point.x, py = point.y, tol = kTol;
  KxGeFilletCirclesBuffer buf(7);
  const auto nCall =
      KX_NATIVE_STATUS(kxnum::kFilletUnit,
          kxNative().KX_JCL_OK2(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &px, &py, buf.data.data(), &tol));
  if (nCall.threw) return kxnum::kThrew;
  const int n = nCall.status;
  appendArcs(buf, n, list);
  return n;
}

// Takes the same geometric inputs as the on-arc form, but its routine is also given a capacity and
// reports the number of arcs through buf.count. That count is what is appended and returned.
int KxGeFillet::math_fillet_CC_arc_point(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                         const ZcGePoint2d& point, ZcArray<void*>& list) {
  CircleArgs a(arc1), b(arc2);
  double px = point.x, py = point.y, tol = kTol;
  KxGeFilletCirclesBuffer buf(7);
  const auto stCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_OK4(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &px, &py, buf.data.data(),
                                                      &buf.count, &buf.capacity, &tol));
  if (stCall.threw) return kxnum::kThrew;
  appendArcs(buf, buf.count, list);
  return buf.count;
}

// Follows the same count and capacity protocol as the point form above, with one length in place
// of the two coordinates.
int KxGeFillet::math_fillet_CC_arc_length_new(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double length,
                                              ZcArray<void*>& list) {
  CircleArgs a(arc1), b(arc2);
  double l = length, tol = kTol;
  KxGeFilletCirclesBuffer buf(7);
  const auto stCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_OK5(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &l, buf.data.data(),
                                                      &buf.count, &buf.capacity, &tol));
  if (stCall.threw) return kxnum::kThrew;
  appendArcs(buf, buf.count, list);
  return buf.count;
}

// The tangent is given by the two points P1 and P2. Its records have six values and no radius, so
// appendArcs with its stride of 7 cannot be used and the loop is written out here.
int KxGeFillet::math_fillet_TC_arc_radius(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const ZcGeCircArc2d& arc,
                                          double radius, ZcArray<void*>& list) {
  double x1 = P1.x, y1 = P1.y, x2 = P2.x, y2 = P2.y, r = radius, tol = kTol;
  CircleArgs k(arc);
  KxGeFilletCirclesBuffer buf(6);
  const auto nCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_RC3(&x1, &y1, &x2, &y2, &k.x, &k.y, &k.r, &r, buf.data.data(), &tol));
  if (nCall.threw) return kxnum::kThrew;
  const int n = nCall.status;
  // Radius records: centre, start, end; the sense comes from the caller's radius.
  for (int i = 0; i < std::min(n, kKxGeFilletCirclesRecords); ++i) {
    // Stride 6: record 2 starts at index 12.
    const double* rec = &buf.data[6 * static_cast<size_t>(i)];
    auto* a = new ZcGeCircArc2d;
    // The caller's signed radius is used for every arc, so all arcs from one call share its sign.
    setCurve(a, ZcGePoint2d(rec[2], rec[3]), ZcGePoint2d(rec[4], rec[5]), ZcGePoint2d(rec[0], rec[1]), radius);
    list.append(a);
  }
  return n;
}

int KxGeFillet::math_fillet_TC_arc_length(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const ZcGeCircArc2d& arc,
                                          double length, ZcArray<void*>& list) {
  // The tolerance is read from the global ZcGeContext::gTol at each call, so changing that setting
  // changes the result of this method.
  double x1 = P1.x, y1 = P1.y, x2 = P2.x, y2 = P2.y, l = length, tol = ZcGeContext::gTol.equalPoint();
  CircleArgs k(arc);
  KxGeFilletCirclesBuffer buf(7);
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_RC5(&x1, &y1, &x2, &y2, &k.x, &k.y, &k.r, &l, buf.data.data(),
                                                        &buf.count, &buf.capacity, &tol));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // Code 1 means no arcs. With any other code the arcs reported through count are appended, and
  // the caller gets the code back, not the number of arcs.
  if (code != 1) appendArcs(buf, buf.count, list);
  return code;
}

int KxGeFillet::math_fillet_TC_point(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const ZcGeCircArc2d& arc,
                                     const ZcGePoint2d& point, ZcArray<void*>& list) {
  // Uses a far coarser tolerance, 0.001, than the 1e-10 of most wrappers here.
  double x1 = P1.x, y1 = P1.y, x2 = P2.x, y2 = P2.y, px = point.x, py = point.y, tol = 0.001;
  CircleArgs k(arc);
  KxGeFilletCirclesBuffer buf(7);
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_RC4(&x1, &y1, &x2, &y2, &k.x, &k.y, &k.r, &px, &py,
                                                        buf.data.data(), &buf.count, &buf.capacity, &tol));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // Same rule as in TC_arc_length: code 1 suppresses the arcs, and the return value is the code.
  if (code != 1) appendArcs(buf, buf.count, list);
  return code;
}

// Gives exactly two solutions, written into the caller's arcs instead of a list. Both arcs start
// at point and end where the routine says.
int KxGeFillet::math_fillet_TC_arc_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const ZcGeCircArc2d& arc,
                                               const ZcGePoint2d& point, ZcGeCircArc2d& first,
                                               ZcGeCircArc2d& second) {
  double x1 = P1.x, y1 = P1.y, x2 = P2.x, y2 = P2.y, px = point.x, py = point.y, tol = kTol;
  CircleArgs k(arc);
  // Two solutions of five values each, o[0] to o[4] and o[5] to o[9], zeroed before the call.
  double o[10] = {};
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_RC1(&x1, &y1, &x2, &y2, &px, &py, &k.x, &k.y, &k.r, &o[0], &o[1],
                                                        &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &o[9], &tol));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // Outputs per solution: end x, y, centre x, y, signed radius.
  setCurve(first, point, ZcGePoint2d(o[0], o[1]), ZcGePoint2d(o[2], o[3]), o[4]);
  // Both arcs are set whatever the code is, so the caller has to look at the code before using
  // them. Only a throw leaves them unchanged.
  setCurve(second, point, ZcGePoint2d(o[5], o[6]), ZcGePoint2d(o[7], o[8]), o[9]);
  return code;
}

// Counterpart with the fixed point at the end. The routine takes the point after the circle,
// whereas KX_JCL_RC1 takes it before, and its outputs are also ordered differently.
int KxGeFillet::math_fillet_TC_arc_point_end(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const ZcGeCircArc2d& arc,
                                             const ZcGePoint2d& point, ZcGeCircArc2d& first, ZcGeCircArc2d& second) {
  double x1 = P1.x, y1 = P1.y, x2 = P2.x, y2 = P2.y, px = point.x, py = point.y, tol = kTol;
  CircleArgs k(arc);
  double o[10] = {};
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JCL_RC2(&x1, &y1, &x2, &y2, &k.x, &k.y, &k.r, &px, &py, &o[0], &o[1],
                                                        &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &o[9], &tol));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // Outputs per solution: centre x, y, signed radius, start x, y.
  setCurve(first, ZcGePoint2d(o[3], o[4]), point, ZcGePoint2d(o[0], o[1]), o[2]);
  // The second solution repeats the layout five places on: centre o[5], o[6], radius o[7], start
  // o[8], o[9].
  setCurve(second, ZcGePoint2d(o[8], o[9]), point, ZcGePoint2d(o[5], o[6]), o[7]);
  return code;
}
