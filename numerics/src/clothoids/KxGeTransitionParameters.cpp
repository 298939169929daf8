// KxGeFillet: parameter services of clothoid transitions.
//
// Three ways of handling a double reference occur: copied in (a local copy
// goes to the routine), copied out (a local starting at 0 goes to the
// routine and is copied back whatever the code), passed through (the
// caller's own variable goes to the routine, sometimes reset to 0 first).
#include <numerics/KxGeFillet.h>

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <vector>

namespace {

// Number of doubles allocated for the table that KX_JCL_AF04 and KX_JCL_EF04 fill. appendTable
// hands over all 77, whether or not the routine wrote to each.
constexpr int kTable = 77;

using KxGeTransitionParametersT = KxNativeTransitionParameterTable;

// Local copy of a circle, so the routines never get pointers into the caller's arc.
struct KxGeTransitionParametersCirc {
  double x, y, r;
  explicit KxGeTransitionParametersCirc(const ZcGeCircArc2d& a) : x(a.center().x), y(a.center().y), r(a.radius()) {}
};
// Order is centre x, centre y, radius. The argument must be a plain variable name, since the macro
// takes addresses of its members.
#define KX_CI(c) &c.x, &c.y, &c.r

// Runs a routine under the guard; true when it returned (code set).
template <class Call>
bool guarded(int& code, Call&& call) {
  // The lambda runs inside the guard, so a throw in the native call turns into a flag instead of
  // leaving this function.
  const auto status = KX_NATIVE_STATUS(kxnum::kFilletUnit, call());
  // Sets code on both paths, which is why callers may declare it without a value and return it
  // straight away.
  code = status.threw ? kxnum::kThrew : status.status;
  // True means only that the routine came back. A nonzero status also gives true, and the callers
  // then still copy the outputs.
  return !status.threw;
}

// Outputs copied out: locals starting at 0.
template <int N>
struct Out {
  double v[N] = {};
  // Pairs the references with v by position, the first with v[0]. The list must hold no more than
  // N pointers, and none of them may be null.
  void copyTo(std::initializer_list<double*> refs) const {
    int i = 0;
    for (double* r : refs) *r = v[i++];
  }
};

// Replaces the list's contents with exactly two points. A null list means the caller does not want
// them.
void fillPoints(ZcArray<ZcGePoint2d>* list, double ax, double ay, double bx, double by) {
  if (!list) return;
  list->setLogicalLength(0);
  list->append(ZcGePoint2d(ax, ay));
  list->append(ZcGePoint2d(bx, by));
}

// Shared by the A and E radius methods, whose table entries have the same signature.
int familyRadius(decltype(KxGeTransitionParametersT::KX_JCL_AF01) KxGeTransitionParametersT::*slot,
                 const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& o1, double& o2) {
  KxGeTransitionParametersCirc a(arc1), b(arc2);
  Out<2> o;
  int code;
  // Only a throw returns early and keeps o1 and o2. After a nonzero status they are overwritten
  // all the same, with 0 where the routine wrote nothing.
  if (!guarded(code, [&] { return (kxNative().*slot)(KX_CI(a), KX_CI(b), &o.v[0], &o.v[1]); })) return code;
  o.copyTo({&o1, &o2});
  return code;
}

// The three inputs are by-value parameters, so their addresses can go to the routine without
// exposing the caller's variables.
int distances(decltype(KxGeTransitionParametersT::KX_JCL_AF02) KxGeTransitionParametersT::*slot, double a, double b,
              double c, double& o1, double& o2) {
  Out<2> o;
  int code;
  if (!guarded(code, [&] { return (kxNative().*slot)(&a, &b, &c, &o.v[0], &o.v[1]); })) return code;
  o.copyTo({&o1, &o2});
  return code;
}

// Same scheme as familyRadius with one scalar input and six outputs. The outputs are copied in the
// order in which the routine receives them.
int lengths(decltype(KxGeTransitionParametersT::KX_JCL_AF03) KxGeTransitionParametersT::*slot,
            const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double v, double& o1, double& o2, double& o3,
            double& o4, double& o5, double& o6) {
  KxGeTransitionParametersCirc a(arc1), b(arc2);
  Out<6> o;
  int code;
  if (!guarded(code, [&] {
        return (kxNative().*slot)(KX_CI(a), KX_CI(b), &v, &o.v[0], &o.v[1], &o.v[2], &o.v[3], &o.v[4], &o.v[5]);
      }))
    return code;
  o.copyTo({&o1, &o2, &o3, &o4, &o5, &o6});
  return code;
}

// Appends without clearing, unlike fillPoints. Two calls with the same list leave 154 more values
// in it, so a caller who wants only the newest table must empty the list first.
void appendTable(const std::vector<double>& table, ZcArray<double>* values) {
  if (!values) return;
  for (double v : table) values->append(v);
}

// Shared by the four methods that work from a given length. Although p, q and r are references,
// they serve as inputs only.
int byLength(decltype(KxGeTransitionParametersT::KX_JCL_AF05) KxGeTransitionParametersT::*slot,
             const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p, double& q, double& r, double& o1,
             double& o2) {
  KxGeTransitionParametersCirc a(arc1), b(arc2);
  // The routine works on these copies and nothing is written back, so the caller's p, q and r keep
  // their values.
  double pp = p, qq = q, rr = r;
  Out<2> o;
  int code;
  if (!guarded(code, [&] { return (kxNative().*slot)(KX_CI(a), KX_CI(b), &pp, &qq, &rr, &o.v[0], &o.v[1]); }))
    return code;
  o.copyTo({&o1, &o2});
  return code;
}

// Collects four points and six scalars from one call. The first two points go to list1 and the
// other two to list2; either list may be null.
int all(decltype(KxGeTransitionParametersT::KX_JCL_SF0) KxGeTransitionParametersT::*slot, const ZcGeCircArc2d& arc1,
        const ZcGeCircArc2d& arc2, double& p, int flag, double& o1, double& o2, double& o3, double& o4, double& o5,
        double& o6, ZcArray<ZcGePoint2d>* list1, ZcArray<ZcGePoint2d>* list2) {
  KxGeTransitionParametersCirc a(arc1), b(arc2);
  double pp = p;
  // Nonzero gives 1 and zero gives 2, the reverse of the side code used by the transition chains.
  int mode = flag != 0 ? 1 : 2;
  double pt[8] = {};
  Out<6> o;
  int code;
  // Points and scalars are interleaved in the argument list: two points, two scalars, two points,
  // four scalars. Hence pt[4] follows o.v[1], and o.v[2] comes only after pt[7].
  if (!guarded(code, [&] {
        return (kxNative().*slot)(KX_CI(a), KX_CI(b), &pp, &mode, &pt[0], &pt[1], &pt[2], &pt[3], &o.v[0], &o.v[1],
                                  &pt[4], &pt[5], &pt[6], &pt[7], &o.v[2], &o.v[3], &o.v[4], &o.v[5]);
      }))
    return code;
  fillPoints(list1, pt[0], pt[1], pt[2], pt[3]);
  fillPoints(list2, pt[4], pt[5], pt[6], pt[7]);
  o.copyTo({&o1, &o2, &o3, &o4, &o5, &o6});
  return code;
}

// Here o goes to the routine directly and is not reset, so it keeps its old value if the routine
// throws before writing.
int byCentres(decltype(KxGeTransitionParametersT::KX_JCL_SF1) KxGeTransitionParametersT::*slot, double a, double b,
              double c, double d, double e, double& o) {
  int code;
  // The result of guarded can be ignored: no outputs remain to be copied, and code is set either
  // way.
  guarded(code, [&] { return (kxNative().*slot)(&a, &b, &c, &d, &e, &o); });
  return code;
}

// The value of p is passed between the two circles, while q and r follow the second one.
int tangent(decltype(KxGeTransitionParametersT::KX_JCL_SF2) KxGeTransitionParametersT::*slot, const ZcGeCircArc2d& arc1,
            const ZcGeCircArc2d& arc2, double& p, double& q, double& r, double& o1, double& o2) {
  KxGeTransitionParametersCirc a(arc1), b(arc2);
  double pp = p, qq = q, rr = r;
  Out<2> o;
  int code;
  if (!guarded(code, [&] { return (kxNative().*slot)(KX_CI(a), &pp, KX_CI(b), &qq, &rr, &o.v[0], &o.v[1]); }))
    return code;
  // q and r are both input and output, so the changed copies go back to the caller. p is not
  // written back. After a throw this point is not reached and both keep their values.
  q = qq;
  r = rr;
  o.copyTo({&o1, &o2});
  return code;
}

// refs must point to nine valid addresses, in the order of the routine's outputs.
int byRad9(decltype(KxGeTransitionParametersT::KX_JCL_SSF2) KxGeTransitionParametersT::*slot, double a, double b,
           double c, double* const* refs) {
  Out<9> o;
  int code;
  if (!guarded(code, [&] {
        return (kxNative().*slot)(&a, &b, &c, &o.v[0], &o.v[1], &o.v[2], &o.v[3], &o.v[4], &o.v[5], &o.v[6], &o.v[7],
                                  &o.v[8]);
      }))
    return code;
  for (int i = 0; i < 9; ++i) *refs[i] = o.v[i];
  return code;
}

// Two kinds of output meet here. result is written by the routine itself and may change even if it
// then throws, whereas the clothoid is set from locals and only after the routine has returned. A
// nonzero status does not stop that.
int startPointShift(decltype(KxGeTransitionParametersT::KX_JCL_A2F) KxGeTransitionParametersT::*slot, ZcGePoint2d P,
                    double a, ZcGePoint2d Q, int n, double b, double c, ZcGePoint2d& result, KxGeSpiral& clothoid) {
  double px = P.x, py = P.y, qx = Q.x, qy = Q.y;
  // Same order as the seven doubles of fillSpiral, so s[2] is the base length and s[3], s[4] the
  // base point.
  double s[7] = {};
  int code;
  if (!guarded(code, [&] {
        return (kxNative().*slot)(&px, &py, &a, &qx, &qy, &n, &b, &c, &result.x, &result.y, &s[0], &s[1], &s[2], &s[3],
                                  &s[4], &s[5], &s[6]);
      }))
    return code;
  clothoid.setStartRadius(s[0]);
  clothoid.setBaseLength(s[2]);
  clothoid.setBasePoint(ZcGePoint2d(s[3], s[4]));
  clothoid.setStartDirection(ZcGeVector2d(s[5], s[6]));
  return code;
}

}  // namespace

// The return value doubles as the number of radius pairs, so callers must read it as a count when
// it lies between 1 and 3.
int KxGeFillet::math_service_CC_sp_cr_sp_radius(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                ZcArray<double>& first, ZcArray<double>& second) {
  KxGeTransitionParametersCirc a(arc1), b(arc2);
  std::vector<double> buf(20, 0.0);
  int n;
  // On a throw n holds kThrew and both lists keep their former contents, since they are cleared
  // only afterwards.
  if (!guarded(n, [&] { return kxNative().KX_JCL_F18(KX_CI(a), KX_CI(b), buf.data()); })) return n;
  first.setLogicalLength(0);
  second.setLogicalLength(0);
  // Any other value leaves both lists empty but is still returned, so the caller can tell it from
  // a real count.
  if (n >= 1 && n <= 3) {
    for (int k = 0; k < n; ++k) {
      // The buffer holds pairs. With n = 2, first receives buf[0] and buf[2], and second receives
      // buf[1] and buf[3].
      first.append(buf[2 * k]);
      second.append(buf[2 * k + 1]);
    }
  }
  return n;
}

int KxGeFillet::math_service_CC_permiss_ring(double a, double b, double& o1, double& o2) {
  // The routine writes straight into the caller's variables. Resetting them first means that a
  // throw before any write leaves 0 and not a stale value.
  o1 = o2 = 0.0;
  int code;
  guarded(code, [&] { return kxNative().KX_JCL_F21(&a, &b, &o1, &o2); });
  return code;
}

// Passes the outputs through after a reset, like the method above.
int KxGeFillet::math_service_CC_lengths(double a, double b, double& o1, double& o2) {
  o1 = o2 = 0.0;
  int code;
  guarded(code, [&] { return kxNative().KX_JCL_F22(&a, &b, &o1, &o2); });
  return code;
}

// The A and E versions differ only in the table entry they choose; both leave the outputs alone on
// a throw.
int KxGeFillet::math_service_CC_A_radius(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& o1,
                                         double& o2) {
  return familyRadius(&KxGeTransitionParametersT::KX_JCL_AF01, arc1, arc2, o1, o2);
}
int KxGeFillet::math_service_CC_E_radius(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& o1,
                                         double& o2) {
  return familyRadius(&KxGeTransitionParametersT::KX_JCL_EF01, arc1, arc2, o1, o2);
}

// The four distance methods share one signature and one helper. A and E use entries ending in F02,
// S and U entries ending in F3.
int KxGeFillet::math_service_CC_A_distances(double a, double b, double c, double& o1, double& o2) {
  return distances(&KxGeTransitionParametersT::KX_JCL_AF02, a, b, c, o1, o2);
}
int KxGeFillet::math_service_CC_E_distances(double a, double b, double c, double& o1, double& o2) {
  return distances(&KxGeTransitionParametersT::KX_JCL_EF02, a, b, c, o1, o2);
}
int KxGeFillet::math_service_CC_S_distances(double a, double b, double c, double& o1, double& o2) {
  return distances(&KxGeTransitionParametersT::KX_JCL_SF3, a, b, c, o1, o2);
}
int KxGeFillet::math_service_CC_U_distances(double a, double b, double c, double& o1, double& o2) {
  return distances(&KxGeTransitionParametersT::KX_JCL_UF3, a, b, c, o1, o2);
}

// The input v stands before the outputs both here and in the native call, so the order carries
// over unchanged.
int KxGeFillet::math_service_CC_A_lengths(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double v, double& o1,
                                          double& o2, double& o3, double& o4, double& o5, double& o6) {
  return lengths(&KxGeTransitionParametersT::KX_JCL_AF03, arc1, arc2, v, o1, o2, o3, o4, o5, o6);
}
int KxGeFillet::math_service_CC_E_lengths(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double v, double& o1,
                                          double& o2, double& o3, double& o4, double& o5, double& o6) {
  return lengths(&KxGeTransitionParametersT::KX_JCL_EF03, arc1, arc2, v, o1, o2, o3, o4, o5, o6);
}

// Returns four scalars and, if values is not null, the whole table. p and q are read but never
// changed, although they are references.
int KxGeFillet::math_service_CC_A_lengths_by_rad(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p,
                                                 double& q, double& o1, double& o2, double& o3, double& o4,
                                                 ZcArray<double>* values) {
  KxGeTransitionParametersCirc a(arc1), b(arc2);
  double pp = p, qq = q;
  std::vector<double> table(kTable, 0.0);
  Out<4> o;
  int code;
  // The table pointer stands between the inputs and the four scalar outputs.
  if (!guarded(code, [&] {
        return kxNative().KX_JCL_AF04(KX_CI(a), KX_CI(b), &pp, &qq, table.data(), &o.v[0], &o.v[1], &o.v[2], &o.v[3]);
      }))
    return code;
  o.copyTo({&o1, &o2, &o3, &o4});
  appendTable(table, values);
  return code;
}

// Like the A version with two more inputs, r and s. The routine takes them last, after the
// outputs, and changes it makes to them are not passed back.
int KxGeFillet::math_service_CC_E_lengths_by_rad(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p,
                                                 double& q, double& o1, double& o2, double& o3, double& o4, double& r,
                                                 double& s, ZcArray<double>* values) {
  KxGeTransitionParametersCirc a(arc1), b(arc2);
  double pp = p, qq = q, rr = r, ss = s;
  std::vector<double> table(kTable, 0.0);
  Out<4> o;
  int code;
  if (!guarded(code, [&] {
        return kxNative().KX_JCL_EF04(KX_CI(a), KX_CI(b), &pp, &qq, table.data(), &o.v[0], &o.v[1], &o.v[2], &o.v[3],
                                      &rr, &ss);
      }))
    return code;
  // Reached for every status, so the caller must check the return code before using the scalars or
  // the table.
  o.copyTo({&o1, &o2, &o3, &o4});
  appendTable(table, values);
  return code;
}

// The length1 and length2 methods pass their arguments in the same order; the table entry alone
// decides which is computed, 05 for length1 and 06 for length2.
int KxGeFillet::math_service_CC_A_lengths_by_length1(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p,
                                                     double& q, double& r, double& o1, double& o2) {
  return byLength(&KxGeTransitionParametersT::KX_JCL_AF05, arc1, arc2, p, q, r, o1, o2);
}
int KxGeFillet::math_service_CC_A_lengths_by_length2(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p,
                                                     double& q, double& r, double& o1, double& o2) {
  return byLength(&KxGeTransitionParametersT::KX_JCL_AF06, arc1, arc2, p, q, r, o1, o2);
}
int KxGeFillet::math_service_CC_E_lengths_by_length1(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p,
                                                     double& q, double& r, double& o1, double& o2) {
  return byLength(&KxGeTransitionParametersT::KX_JCL_EF05, arc1, arc2, p, q, r, o1, o2);
}
int KxGeFillet::math_service_CC_E_lengths_by_length2(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p,
                                                     double& q, double& r, double& o1, double& o2) {
  return byLength(&KxGeTransitionParametersT::KX_JCL_EF06, arc1, arc2, p, q, r, o1, o2);
}

// A nonzero flag selects mode 1. The lists are replaced, not extended, once the routine has
// returned.
int KxGeFillet::math_service_CC_S_all(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p, int flag,
                                      double& o1, double& o2, double& o3, double& o4, double& o5, double& o6,
                                      ZcArray<ZcGePoint2d>* list1, ZcArray<ZcGePoint2d>* list2) {
  return all(&KxGeTransitionParametersT::KX_JCL_SF0, arc1, arc2, p, flag, o1, o2, o3, o4, o5, o6, list1, list2);
}
int KxGeFillet::math_service_CC_U_all(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p, int flag,
                                      double& o1, double& o2, double& o3, double& o4, double& o5, double& o6,
                                      ZcArray<ZcGePoint2d>* list1, ZcArray<ZcGePoint2d>* list2) {
  return all(&KxGeTransitionParametersT::KX_JCL_UF0, arc1, arc2, p, flag, o1, o2, o3, o4, o5, o6, list1, list2);
}

// Because o is not reset, a caller should give it a known value before the call if it has to
// recognise a missing result.
int KxGeFillet::math_service_CC_S_getdistancebycenters(double a, double b, double c, double d, double e, double& o) {
  return byCentres(&KxGeTransitionParametersT::KX_JCL_SF1, a, b, c, d, e, o);
}
int KxGeFillet::math_service_CC_U_getdistancebycenters(double a, double b, double c, double d, double e, double& o) {
  return byCentres(&KxGeTransitionParametersT::KX_JCL_UF1, a, b, c, d, e, o);
}

// q and r come back changed by the routine, so a caller that needs the original values must keep
// copies.
int KxGeFillet::math_service_CC_S_tangent(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p, double& q,
                                          double& r, double& o1, double& o2) {
  return tangent(&KxGeTransitionParametersT::KX_JCL_SF2, arc1, arc2, p, q, r, o1, o2);
}
int KxGeFillet::math_service_CC_U_tangent(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p, double& q,
                                          double& r, double& o1, double& o2) {
  return tangent(&KxGeTransitionParametersT::KX_JCL_UF2, arc1, arc2, p, q, r, o1, o2);
}

int KxGeFillet::math_service_CC_ss_by_rad(double a, double b, double c, double& o1, double& o2, double& o3, double& o4,
                                          double& o5, double& o6, double& o7, double& o8, double& o9) {
  // Gathers the nine references into one array so that the helper can copy them in a loop. The
  // order must follow the routine's outputs.
  double* const refs[9] = {&o1, &o2, &o3, &o4, &o5, &o6, &o7, &o8, &o9};
  return byRad9(&KxGeTransitionParametersT::KX_JCL_SSF2, a, b, c, refs);
}
int KxGeFillet::math_service_CC_uu_by_rad(double a, double b, double c, double& o1, double& o2, double& o3, double& o4,
                                          double& o5, double& o6, double& o7, double& o8, double& o9) {
  double* const refs[9] = {&o1, &o2, &o3, &o4, &o5, &o6, &o7, &o8, &o9};
  return byRad9(&KxGeTransitionParametersT::KX_JCL_UUF2, a, b, c, refs);
}

// The overload with two outputs, served by KX_JCL_F27. It zeroes them first and lets the routine
// write to them directly.
int KxGeFillet::math_service_TC_sp_cr_sp_radius(ZcGeLineSeg2d line, ZcGeCircArc2d arc, double& o1, double& o2) {
  double x1 = line.startPoint().x, y1 = line.startPoint().y, x2 = line.endPoint().x, y2 = line.endPoint().y;
  KxGeTransitionParametersCirc c(arc);
  o1 = o2 = 0.0;
  int code;
  guarded(code, [&] { return kxNative().KX_JCL_F27(&x1, &y1, &x2, &y2, KX_CI(c), &o1, &o2); });
  return code;
}

// The overload with four outputs uses another entry, KX_JCL_F31. The number of arguments at the
// call decides which routine runs.
int KxGeFillet::math_service_TC_sp_cr_sp_radius(ZcGeLineSeg2d line, ZcGeCircArc2d arc, double& o1, double& o2,
                                                double& o3, double& o4) {
  double x1 = line.startPoint().x, y1 = line.startPoint().y, x2 = line.endPoint().x, y2 = line.endPoint().y;
  KxGeTransitionParametersCirc c(arc);
  o1 = o2 = o3 = o4 = 0.0;
  int code;
  guarded(code, [&] { return kxNative().KX_JCL_F31(&x1, &y1, &x2, &y2, KX_CI(c), &o1, &o2, &o3, &o4); });
  return code;
}

// Only the radius is used; the centre has no part in the call. v is last in this signature but
// goes to the routine ahead of the outputs.
int KxGeFillet::math_service_TC_sp_length(const ZcGeCircArc2d& arc, double& o1, double& o2, double v) {
  double r = arc.radius();
  Out<2> o;
  int code;
  if (!guarded(code, [&] { return kxNative().KX_JCL_F40(&r, &v, &o.v[0], &o.v[1]); })) return code;
  o.copyTo({&o1, &o2});
  return code;
}

// Both inputs come first in the native call, in contrast to the length version below.
int KxGeFillet::math_service_TC_by_rad(double a, double b, double& o1, double& o2, double& o3, double& o4) {
  Out<4> o;
  int code;
  if (!guarded(code, [&] { return kxNative().KX_JCL_FRA1(&a, &b, &o.v[0], &o.v[1], &o.v[2], &o.v[3]); }))
    return code;
  o.copyTo({&o1, &o2, &o3, &o4});
  return code;
}

int KxGeFillet::math_service_TC_by_len1(double a, double b, double& o1, double& o2, double& o3, double& o4) {
  Out<4> o;
  int code;
  // The first output stands between the two inputs, so o1 receives the value from the second
  // argument position.
  if (!guarded(code, [&] { return kxNative().KX_JCL_FRA2(&a, &o.v[0], &b, &o.v[1], &o.v[2], &o.v[3]); }))
    return code;
  o.copyTo({&o1, &o2, &o3, &o4});
  return code;
}

// The points are by-value parameters, so the addresses passed on belong to local copies and the
// caller's points cannot change.
int KxGeFillet::math_service_TT_sp_cr_sp_length(ZcGePoint2d P1, ZcGePoint2d P2, ZcGePoint2d P3, double a, double b,
                                                double c, double& o) {
  o = 0.0;
  int code;
  guarded(code, [&] { return kxNative().KX_JCL_F17(&P1.x, &P1.y, &P2.x, &P2.y, &P3.x, &P3.y, &a, &b, &c, &o); });
  return code;
}

// Receives all fourteen outputs in locals, then distributes them. After a throw neither the lists
// nor the six references have been touched.
int KxGeFillet::math_service_TT_sp_sp_ratio(ZcGePoint2d P1, ZcGePoint2d P2, ZcGePoint2d P3, ZcGePoint2d P4, double v,
                                            double& o1, double& o2, double& o3, double& o4, double& o5, double& o6,
                                            ZcArray<ZcGePoint2d>* list1, ZcArray<ZcGePoint2d>* list2) {
  // w holds the scalars in the routine's order, and pt holds four points as x, y pairs, two for
  // each list.
  double w[6] = {}, pt[8] = {};
  int code;
  if (!guarded(code, [&] {
        return kxNative().KX_JCL_FB2(&P1.x, &P1.y, &P2.x, &P2.y, &P3.x, &P3.y, &P4.x, &P4.y, &v, &w[0], &w[1], &w[2],
                                     &w[3], &w[4], &w[5], &pt[0], &pt[1], &pt[2], &pt[3], &pt[4], &pt[5], &pt[6],
                                     &pt[7]);
      }))
    return code;
  fillPoints(list1, pt[0], pt[1], pt[2], pt[3]);
  fillPoints(list2, pt[4], pt[5], pt[6], pt[7]);
  // The routine's scalar outputs in the order 3, 1, 4, 2, 6, 5.
  o1 = w[2];
  o2 = w[0];
  o3 = w[3];
  o4 = w[1];
  o5 = w[5];
  o6 = w[4];
  return code;
}

// The inverse pair of this method and the next differs in argument order: here o comes before c,
// there c comes before o. o is passed through without a reset.
int KxGeFillet::math_get_CC_clotoid_length_by_shift(double a, double b, double c, double& o) {
  int code;
  guarded(code, [&] { return kxNative().KX_JCL_FA2(&a, &b, &o, &c); });
  return code;
}

int KxGeFillet::math_get_CC_clotoid_shift_by_length(double a, double b, double c, double& o) {
  int code;
  guarded(code, [&] { return kxNative().KX_JCL_FA1(&a, &b, &c, &o); });
  return code;
}

// Hands everything to startPointShift. The fix version below differs only in the table entry,
// KX_JCS_A2F in place of KX_JCL_A2F.
int KxGeFillet::math_fillet_CC_clotoid_start_point_shift(ZcGePoint2d P, double a, ZcGePoint2d Q, int n, double b,
                                                         double c, ZcGePoint2d& result, KxGeSpiral& clothoid) {
  return startPointShift(&KxGeTransitionParametersT::KX_JCL_A2F, P, a, Q, n, b, c, result, clothoid);
}

int KxGeFillet::math_fillet_fix_CC_clotoid_start_point_shift(ZcGePoint2d P, double a, ZcGePoint2d Q, int n, double b,
                                                             double c, ZcGePoint2d& result, KxGeSpiral& clothoid) {
  return startPointShift(&KxGeTransitionParametersT::KX_JCS_A2F, P, a, Q, n, b, c, result, clothoid);
}
