// Test access to the parabola's private helpers (solvers, the choice among
// solutions, the half-circle and trimming helpers).
#pragma once

#include "KxGeParabola.h"

// Turns the solvers' output arrays into return values, so that a test can check roots in one
// expression, and passes the other helpers through unchanged. It holds no state, so the calls can
// come in any order. The candidate list of closest and the second arc of trim belong to the caller
// and are passed by non-const reference.
struct KxGeParabolaProbe {
  static ZcGeDoubleArray quadratic(double a, double b, double c) {
    ZcGeDoubleArray r;
    KxGeParabola::kxmtSolveSqareEq(a, b, c, r);
    return r;
  }
  static ZcGeDoubleArray cubic(double a, double b, double c, double d) {
    ZcGeDoubleArray r;
    KxGeParabola::kxmtSolveCubicEq(a, b, c, d, r);
    return r;
  }
  static ZcGeDoubleArray quartic(double a, double b, double c, double d, double e) {
    ZcGeDoubleArray r;
    KxGeParabola::kxmtSolveFourExpEq(a, b, c, d, e, r);
    return r;
  }
  static double quarticValue(double a, double b, double c, double d, double e, double x) {
    return KxGeParabola::f(a, b, c, d, e, x);
  }
  // The cast checks nothing: the number has to be the value of a Condition enumerator.
  static double diff(const KxGeParabola& p, int condition, double a, double b) {
    return KxGeParabola::diffCalculate(p, static_cast<KxGeParabola::Condition>(condition), a, b);
  }
  static KxGeParabola closest(ZcArray<KxGeParabola>& c, KxGeParabola::Condition k, double a, double b) {
    return KxGeParabola::selectClosestParabolaTo(c, k, a, b);
  }
  static ZcGeCircArc2d createArc(const ZcGePoint2d& o, const ZcGeVector2d& v, const ZcGePoint2d& end, int flag) {
    return KxGeParabola::kxmtCreateArc(o, v, end, flag);
  }
  static ZcGePoint2d pointByGrade(const ZcGeCircArc2d& arc, double g) { return KxGeParabola::mathPointByGrade(arc, g); }
  // The result comes back in arc; range is only read.
  static void trim(const ZcGeCircArc2d& range, ZcGeCircArc2d& arc) { KxGeParabola::kxmtTrimArc(range, arc); }
  static double lengthPrimitive(double u) { return KxGeParabola::f_length(u); }
};
