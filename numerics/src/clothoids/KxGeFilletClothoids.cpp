// KxGeFillet: fillets with a given clothoid (against a tangent or a circle)
// and the clothoid-then-arc from a tangent to a circle.
#include <numerics/KxGeFillet.h>

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <vector>

namespace {

// Record limit for the arc buffers and for the clothoid-and-arc buffer below. It is both the
// allocated size and the upper bound of the reading loops.
constexpr int kKxGeFilletClothoidsCapacity = 1000;
constexpr double kKxGeFilletClothoidsTolerance = 1e-10;

using KxGeFilletClothoidsT = KxNativeFilletClothoidTable;

// The seven values of a clothoid as the routines take it.
struct Spiral7 {
  // Order: start radius, end radius, base length, base point x and y, start direction x and y.
  // newSpiral reads result records in the same order.
  double v[7];
  // Copies the values, so the routine works on addresses inside this object and the caller's
  // spiral is not exposed to writes.
  explicit Spiral7(const KxGeSpiral& s)
      : v{s.startRadius(), s.endRadius(), s.baseLength(), s.basePoint().x, s.basePoint().y, s.startDirection().x,
          s.startDirection().y} {}
};
// Expands to seven arguments and evaluates s seven times, so use it with a named variable.
#define KX_S7(s) &s.v[0], &s.v[1], &s.v[2], &s.v[3], &s.v[4], &s.v[5], &s.v[6]

// Centre and radius of a circle in addressable form. Other properties of the arc, such as its
// angles, do not reach the routines.
struct KxGeFilletClothoidsCirc {
  double x, y, r;
  explicit KxGeFilletClothoidsCirc(const ZcGeCircArc2d& a) : x(a.center().x), y(a.center().y), r(a.radius()) {}
};
// Expands to the three addresses x, y, r in the order the routines take a circle.
#define KX_CI(c) &c.x, &c.y, &c.r

// A clothoid record: the main constructor stores the end radius as its
// magnitude and the offset 0.
KxGeSpiral* newSpiral(const double* r) {
  // The record has the radii and length first, while the constructor wants point and direction
  // first. The object is allocated with new and ends up as a void pointer in a list, so the
  // receiver of the list has to free it.
  return new KxGeSpiral(ZcGePoint2d(r[3], r[4]), ZcGeVector2d(r[5], r[6]), r[0], r[1], r[2], 0.0);
}

// Arc record: centre, signed radius, start, end (centre form).
void appendArcs(const std::vector<double>& buf, int count, ZcArray<void*>& list) {
  // A negative count is treated as no arcs.
  if (count < 0) count = 0;
  // The upper limit keeps the index below the 7 * 1000 doubles of the buffer, even if a larger
  // count is reported.
  if (count > kKxGeFilletClothoidsCapacity) count = kKxGeFilletClothoidsCapacity;
  for (int i = 0; i < count; ++i) {
    // Record i starts at 7 * i, so the fourth record (i = 3) begins at index 21.
    const double* r = &buf[7 * static_cast<size_t>(i)];
    auto* arc = new ZcGeCircArc2d();
    KxGeFillet::setCurve(*arc, ZcGePoint2d(r[3], r[4]), ZcGePoint2d(r[5], r[6]), ZcGePoint2d(r[0], r[1]), r[2]);
    list.append(arc);
  }
}

// Runs an arc routine on a fresh buffer; dropOnOne: code 1 means no arcs.
template <class Call>
int arcRoutine(ZcArray<void*>& list, bool dropOnOne, Call&& call) {
  // Cleared before the call, so after a throw the list is empty and holds no arcs of an earlier
  // run. Dropping void pointers does not delete the curves behind them.
  list.setLogicalLength(0);
  std::vector<double> buf(7 * static_cast<size_t>(kKxGeFilletClothoidsCapacity), 0.0);
  int count = 0;
  double tol = kKxGeFilletClothoidsTolerance;
  // The callable receives the tolerance, buffer and count from here and adds the geometry it has
  // captured. It runs at once, inside this statement, which is why the callers' lambdas may
  // capture locals by reference.
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit, call(&tol, buf.data(), &count));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // With dropOnOne set, code 1 overrides any count the routine reported. Without it, code 1 is
  // returned like any other and the arcs are still appended.
  if (dropOnOne && code == 1) count = 0;
  appendArcs(buf, count, list);
  // The return value is the routine's code. The number of arcs has to be read from the length of
  // the list.
  return code;
}

// Shared by the JCL and JCS forms of the circle case. The slot is looked up in the table only when
// the lambda runs.
int csArc(decltype(KxGeFilletClothoidsT::KX_JCL_CA2) KxGeFilletClothoidsT::*slot, const KxGeSpiral& spiral,
          const ZcGePoint2d& point, const ZcGeCircArc2d& arc, ZcArray<void*>& list) {
  Spiral7 s(spiral);
  KxGeFilletClothoidsCirc c(arc);
  double px = point.x, py = point.y;
  // Passes true, so code 1 gives an empty list.
  return arcRoutine(list, true, [&](double* tol, double* buf, int* count) {
    return (kxNative().*slot)(KX_S7(s), &px, &py, KX_CI(c), tol, buf, count);
  });
}

// Tangent and clothoid with a given radius. The points of the tangent come before the clothoid in
// the call, the reverse of KX_JCL_CA1.
int tsArcRadius(decltype(KxGeFilletClothoidsT::KX_JCL_CA3) KxGeFilletClothoidsT::*slot, const ZcGePoint2d& P1,
                const ZcGePoint2d& P2, const KxGeSpiral& spiral, double radius, ZcArray<void*>& list) {
  Spiral7 s(spiral);
  double x1 = P1.x, y1 = P1.y, x2 = P2.x, y2 = P2.y;
  // Passes false, so here the count alone decides how many arcs are appended, whatever the code
  // is.
  return arcRoutine(list, false, [&](double* tol, double* buf, int* count) {
    return (kxNative().*slot)(&x1, &y1, &x2, &y2, KX_S7(s), &radius, tol, buf, count);
  });
}

// The circle version of tsArcRadius. The circle's three values replace the four tangent
// coordinates at the front of the argument list.
int csArcRadius(decltype(KxGeFilletClothoidsT::KX_JCL_CA4) KxGeFilletClothoidsT::*slot, const ZcGeCircArc2d& arc,
                const KxGeSpiral& spiral, double radius, ZcArray<void*>& list) {
  Spiral7 s(spiral);
  KxGeFilletClothoidsCirc c(arc);
  return arcRoutine(list, false, [&](double* tol, double* buf, int* count) {
    return (kxNative().*slot)(KX_CI(c), KX_S7(s), &radius, tol, buf, count);
  });
}

// The spiral-arc-spiral forms: blocks of `width` doubles, `results` scalars
// from value 20 on.
struct Solution {
  // The struct holds only pointers, so copying a Solution is cheap and writes through the copy
  // still reach the caller's variables.
  ZcArray<void*>* list;
  // Written by the routine. 0 means that this solution has curves to build, and anything else
  // means it has none.
  int* flag;
  // Room for up to three results. Entries not given in the initialiser are null, so the number
  // supplied must match width - 20.
  double* results[3];
};

// Runs a routine that yields two independent solutions, each with its own block, flag, list and
// results. A block holds two clothoids (values 0 to 13), an arc (14 to 19) and then the scalars.
template <class Call>
int spiralArcSpiral(int width, double radius, Solution s1, Solution s2, Call&& call) {
  *s1.flag = 0;
  *s2.flag = 0;
  *s1.results[0] = 0.0;
  *s2.results[0] = 0.0;
  // Both lists are emptied before the call, so a throw or a nonzero code leaves them without
  // curves.
  s1.list->setLogicalLength(0);
  s2.list->setLogicalLength(0);
  // One block per solution, zeroed, and exactly width doubles long.
  std::vector<double> b1(width, 0.0), b2(width, 0.0);
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit, call(b1.data(), s1.flag, b2.data(), s2.flag));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // Any nonzero code ends the work for both solutions: no curves are built and the block scalars
  // are not copied out.
  if (code != 0) return code;
  // Width 21 gives one result and width 23 gives three, which matches the pointers set by the
  // tangent and the circle callers.
  const int nResults = width - 20;
  // Each solution is judged by its own flag, so one can be filled while the other stays empty.
  for (auto [sol, b] : {std::pair{s1, &b1}, std::pair{s2, &b2}}) {
    const double* v = b->data();
    if (*sol.flag == 0) {
      // A filled list always has the same order: first clothoid, second clothoid, arc. Callers
      // casting the void pointers depend on it.
      sol.list->append(newSpiral(v));
      // The second clothoid starts at value 7, right after the seven values of the first.
      sol.list->append(newSpiral(v + 7));
      auto* arc = new ZcGeCircArc2d();
      // Start is v[16], v[17], end is v[18], v[19] and the centre is v[14], v[15]. The block
      // carries no radius for the arc, so the caller's value is used.
      KxGeFillet::setCurve(*arc, ZcGePoint2d(v[16], v[17]), ZcGePoint2d(v[18], v[19]), ZcGePoint2d(v[14], v[15]),
                           radius);
      sol.list->append(arc);
    }
    // Outside the flag test on purpose of the layout: the scalars are copied for a solution
    // without curves as well.
    for (int i = 0; i < nResults; ++i) *sol.results[i] = v[20 + i];
  }
  return 0;
}

// Tangent version. It binds the clothoid, tangent, radius, point and value into one callable and
// leaves buffers, flags and list building to spiralArcSpiral.
int tsSpiralArcSpiral(decltype(KxGeFilletClothoidsT::KX_JCL_CA5) KxGeFilletClothoidsT::*slot, const KxGeSpiral& spiral,
                      double radius, double value, const ZcGePoint2d& point, const ZcGePoint2d& P1,
                      const ZcGePoint2d& P2, ZcArray<void*>& list1, int& flag1, double& result1, ZcArray<void*>& list2,
                      int& flag2, double& result2) {
  Spiral7 s(spiral);
  double x1 = P1.x, y1 = P1.y, x2 = P2.x, y2 = P2.y, px = point.x, py = point.y;
  // Width 21 is the 20 geometry values plus one scalar, so a single result pointer is given per
  // solution.
  return spiralArcSpiral(21, radius, {&list1, &flag1, {&result1}}, {&list2, &flag2, {&result2}},
                         [&](double* b1, int* f1, double* b2, int* f2) {
                           return (kxNative().*slot)(KX_S7(s), &x1, &y1, &x2, &y2, &radius, &px, &py, &value, b1, f1,
                                                     b2, f2);
                         });
}

// Circle version, with three scalars per solution instead of one.
int csSpiralArcSpiral(decltype(KxGeFilletClothoidsT::KX_JCL_CA6) KxGeFilletClothoidsT::*slot, const KxGeSpiral& spiral,
                      double radius, double value, const ZcGePoint2d& point, const ZcGeCircArc2d& arc,
                      ZcArray<void*>& list1, int& flag1, double& r1a, double& r1b, double& r1c, ZcArray<void*>& list2,
                      int& flag2, double& r2a, double& r2b, double& r2c) {
  Spiral7 s(spiral);
  KxGeFilletClothoidsCirc c(arc);
  double px = point.x, py = point.y;
  // Width 23 belongs to the three result pointers in each initialiser. Changing one without the
  // other would read or write past the intended values.
  return spiralArcSpiral(23, radius, {&list1, &flag1, {&r1a, &r1b, &r1c}}, {&list2, &flag2, {&r2a, &r2b, &r2c}},
                         [&](double* b1, int* f1, double* b2, int* f2) {
                           return (kxNative().*slot)(KX_S7(s), KX_CI(c), &radius, &px, &py, &value, b1, f1, b2, f2);
                         });
}

}  // namespace

// There is one slot for this case, so the routine is called directly and not through a helper with
// a slot parameter. As in csArc, code 1 empties the result.
int KxGeFillet::math_fillet_TS_arc(const KxGeSpiral& spiral, const ZcGePoint2d& point, const ZcGePoint2d& P1,
                                   const ZcGePoint2d& P2, ZcArray<void*>& list) {
  Spiral7 s(spiral);
  double px = point.x, py = point.y, x1 = P1.x, y1 = P1.y, x2 = P2.x, y2 = P2.y;
  return arcRoutine(list, true, [&](double* tol, double* buf, int* count) {
    return kxNative().KX_JCL_CA1(KX_S7(s), &px, &py, &x1, &y1, &x2, &y2, tol, buf, count);
  });
}

// This form and its fix variant pass the same arguments to csArc and differ only in the slot,
// KX_JCL_CA2 or KX_JCS_CA2.
int KxGeFillet::math_fillet_CS_arc(const KxGeSpiral& spiral, const ZcGePoint2d& point, const ZcGeCircArc2d& arc,
                                   ZcArray<void*>& list) {
  return csArc(&KxGeFilletClothoidsT::KX_JCL_CA2, spiral, point, arc, list);
}

int KxGeFillet::math_fillet_fix_CS_arc(const KxGeSpiral& spiral, const ZcGePoint2d& point, const ZcGeCircArc2d& arc,
                                       ZcArray<void*>& list) {
  return csArc(&KxGeFilletClothoidsT::KX_JCS_CA2, spiral, point, arc, list);
}

// Unlike TS_arc, this form keeps reported arcs even when the code is 1, because tsArcRadius passes
// false.
int KxGeFillet::math_fillet_TS_arc_radius(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const KxGeSpiral& spiral,
                                          double radius, ZcArray<void*>& list) {
  return tsArcRadius(&KxGeFilletClothoidsT::KX_JCL_CA3, P1, P2, spiral, radius, list);
}

int KxGeFillet::math_fillet_fix_TS_arc_radius(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const KxGeSpiral& spiral,
                                              double radius, ZcArray<void*>& list) {
  return tsArcRadius(&KxGeFilletClothoidsT::KX_JCS_CA3, P1, P2, spiral, radius, list);
}

int KxGeFillet::math_fillet_CS_arc_radius(const ZcGeCircArc2d& arc, const KxGeSpiral& spiral, double radius,
                                          ZcArray<void*>& list) {
  return csArcRadius(&KxGeFilletClothoidsT::KX_JCL_CA4, arc, spiral, radius, list);
}

int KxGeFillet::math_fillet_fix_CS_arc_radius(const ZcGeCircArc2d& arc, const KxGeSpiral& spiral, double radius,
                                              ZcArray<void*>& list) {
  return csArcRadius(&KxGeFilletClothoidsT::KX_JCS_CA4, arc, spiral, radius, list);
}

// Each record yields a pair, one clothoid and one arc. Neither list is cleared here, so new
// entries follow the old ones, and matching pairs share an index only if both lists had equal
// lengths before.
int KxGeFillet::math_fillet_TC_spiral_arc(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const ZcGeCircArc2d& arc,
                                          double first, double second, ZcArray<void*>& spirals,
                                          ZcArray<void*>& arcs) {
  double x1 = P1.x, y1 = P1.y, x2 = P2.x, y2 = P2.y, tol = kKxGeFilletClothoidsTolerance;
  KxGeFilletClothoidsCirc c(arc);
  // Records of 15 values: seven for the clothoid, then the arc. In total that is 15 * 1000 = 15000
  // doubles.
  std::vector<double> buf(15 * static_cast<size_t>(kKxGeFilletClothoidsCapacity), 0.0);
  int count = 0, capacity = kKxGeFilletClothoidsCapacity;
  const auto codeCall = KX_NATIVE_STATUS(kxnum::kFilletUnit,
      kxNative().KX_JC_RA41(&x1, &y1, &x2, &y2, KX_CI(c), &first, &second, buf.data(),
                                                        &count, &capacity, &tol));
  if (codeCall.threw) return kxnum::kThrew;
  const int code = codeCall.status;
  // Unlike arcRoutine, which appends arcs for nonzero codes too, this returns before touching
  // either list.
  if (code != 0) return code;
  // Only the upper bound needs a clamp, since a negative count simply skips the loop.
  if (count > kKxGeFilletClothoidsCapacity) count = kKxGeFilletClothoidsCapacity;
  for (int i = 0; i < count; ++i) {
    const double* r = &buf[15 * static_cast<size_t>(i)];
    spirals.append(newSpiral(r));
    auto* a = new ZcGeCircArc2d();
    // Uses the setCurve form with two points and two numbers, not the centre form. Values 11 and
    // 12 of the record are not read, and value 14 is passed before value 13.
    setCurve(*a, ZcGePoint2d(r[7], r[8]), ZcGePoint2d(r[9], r[10]), r[14], r[13]);
    arcs.append(a);
  }
  return 0;
}

// flag1 and flag2 tell which of the two solutions has curves. Look at them only when the return
// value is 0, since other values mean that no lists were filled.
int KxGeFillet::math_fillet_TS_spiral_arc_spiral(const KxGeSpiral& spiral, double radius, double value,
                                                 const ZcGePoint2d& point, const ZcGePoint2d& P1, const ZcGePoint2d& P2,
                                                 ZcArray<void*>& list1, int& flag1, double& result1,
                                                 ZcArray<void*>& list2, int& flag2, double& result2) {
  return tsSpiralArcSpiral(&KxGeFilletClothoidsT::KX_JCL_CA5, spiral, radius, value, point, P1, P2, list1, flag1,
                           result1, list2, flag2, result2);
}

int KxGeFillet::math_fillet_fix_TS_spiral_arc_spiral(const KxGeSpiral& spiral, double radius, double value,
                                                     const ZcGePoint2d& point, const ZcGePoint2d& P1,
                                                     const ZcGePoint2d& P2, ZcArray<void*>& list1, int& flag1,
                                                     double& result1, ZcArray<void*>& list2, int& flag2,
                                                     double& result2) {
  return tsSpiralArcSpiral(&KxGeFilletClothoidsT::KX_JCS_CA5, spiral, radius, value, point, P1, P2, list1, flag1,
                           result1, list2, flag2, result2);
}

// Each solution has three results, a to c, taken from block values 20, 21 and 22 in that order.
int KxGeFillet::math_fillet_CS_spiral_arc_spiral(const KxGeSpiral& spiral, double radius, double value,
                                                 const ZcGePoint2d& point, const ZcGeCircArc2d& arc,
                                                 ZcArray<void*>& list1, int& flag1, double& r1a, double& r1b,
                                                 double& r1c, ZcArray<void*>& list2, int& flag2, double& r2a,
                                                 double& r2b, double& r2c) {
  return csSpiralArcSpiral(&KxGeFilletClothoidsT::KX_JCL_CA6, spiral, radius, value, point, arc, list1, flag1, r1a, r1b,
                           r1c, list2, flag2, r2a, r2b, r2c);
}

// Same order of arguments and results as the form above, with the JCS slot.
int KxGeFillet::math_fillet_fix_CS_spiral_arc_spiral(const KxGeSpiral& spiral, double radius, double value,
                                                     const ZcGePoint2d& point, const ZcGeCircArc2d& arc,
                                                     ZcArray<void*>& list1, int& flag1, double& r1a, double& r1b,
                                                     double& r1c, ZcArray<void*>& list2, int& flag2, double& r2a,
                                                     double& r2b, double& r2c) {
  return csSpiralArcSpiral(&KxGeFilletClothoidsT::KX_JCS_CA6, spiral, radius, value, point, arc, list1, flag1, r1a, r1b,
                           r1c, list2, flag2, r2a, r2b, r2c);
}
