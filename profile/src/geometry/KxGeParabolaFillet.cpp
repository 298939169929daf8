// KxGeParabola: parabolic fillets between grade lines and circular arcs, the
// choice among several solutions and the seed-and-slide refinement.
#include "KxGeParabola.h"

#include "ParabolaSupport.h"

#include <numerics/KxGeFillet.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace KxPfParabola;

namespace {

// Builds vertical curves from their end grades, using the fact that a parabola's rise is its
// projected length times the mean of those grades. Line-to-line cases are solved directly or by
// halving a length. Line-to-arc cases become a quartic in the touching point's offset from the
// centre, or a line-to-line case through the arc's tangent. Arc-first cases mirror copies of their
// inputs, run the line-first method and mirror the results back. Radius and arc-to-arc searches
// take circular fillets as seeds and slide along an arc. Some methods write their result before
// the last range test, so a return of 0 can still leave a curve in the output.
constexpr double kPi = 3.14159265358979323846;

double tol() { return ZcGeContext::gTol.equalPoint(); }

// The fillet of a projected length between two grade lines, centred on
// their intersection: false when none can be built (a vertical line,
// parallel lines, a length that is not finite); `result` tells whether it
// starts on segment 1 and ends on segment 2.
bool lenProjFillet(const ZcGeLineSeg2d& line1, const ZcGeLineSeg2d& line2, double lengthProj, KxGeParabola& out,
                   int& result) {
  double s1 = 0.0, s2 = 0.0;
  if (!slopeOf(line1, s1) || !slopeOf(line2, s2) || !std::isfinite(lengthProj)) return false;
  const ZcGePoint2d A = line1.startPoint(), Q0 = line2.startPoint();
  const ZcGeVector2d d1 = line1.endPoint() - A;
  const double D = s2 * d1.x - d1.y;
  if (std::fabs(D) < tol()) return false;
  const double m = (s1 + s2) / 2.0;
  const double mu = (m * lengthProj + A.y - Q0.y - (A.x + lengthProj - Q0.x) * s2) / D;
  const ZcGePoint2d S = A + d1 * mu;
  if (!finite(S)) return false;
  out.set(S, s1, s2, lengthProj);
  // The curve is already in out at this point; result only tells whether both ends fall within the
  // bounded segments, with a slack of 1e-10 in mu against rounding.
  result = mu >= -1e-10 && mu <= 1.0 + 1e-10 && line2.isOn(out.endPoint(), ZcGeContext::gTol) ? 1 : 0;
  return true;
}

// The end grade of a curve touching the circle at W from its centre's
// station, h = +-sqrt(rho^2 - W^2) signed by the unsquared end condition.
double touchingGrade(double W, double hs, double condition) { return hs * condition < 0.0 ? W / hs : -W / hs; }

// A half circle (counter-clockwise from a1 to a2) of the circle about O.
bool createHalfArc(const ZcGePoint2d& O, const ZcGeVector2d& v, const ZcGePoint2d& end, int flag,
                   ZcGeCircArc2d& result) {
  if (v.x == 0.0 && v.y == 0.0) return false;
  if (!finite(O) || !finite(v) || !finite(end)) return false;
  const double radius = end.distanceTo(O);
  const double right0 = 1.5 * kPi, right1 = 0.5 * kPi;  // 3pi/2 -> pi/2
  double a1 = 0.0, a2 = 0.0;
  const bool first = flag != 0;
  // The half is picked so that it holds one of the two points where the circle runs parallel to v.
  // With flag set, an upward v takes the right half, counter-clockwise from 3pi/2 through 0 to
  // pi/2, and a horizontal v pointing right takes the lower half.
  if (v.y > 0.0) {
    a1 = first ? right0 : right1;
    a2 = first ? right1 : right0;
  } else if (v.y < 0.0) {
    a1 = first ? right1 : right0;
    a2 = first ? right0 : right1;
  } else if (v.x > 0.0) {
    a1 = first ? kPi : 0.0;
    a2 = first ? 0.0 : kPi;
  } else {
    a1 = first ? 0.0 : kPi;
    a2 = first ? kPi : 0.0;
  }
  const ZcGeCircArc2d half(O, radius, a1, a2);
  int n = 0;
  ZcGePoint2d X, other;
  half.intersectWith(ZcGeLine2d(O, v.perpVector()), n, X, other, ZcGeContext::gTol);
  if (n != 1) return false;
  // M decides which way round the arc goes from X to end: X is pushed along v and brought back to
  // the circle. With O = (0, 0), radius 2, v = (1, 0), flag set and end (2, 0), X is (0, -2), d is
  // 1 and M is about (0.89, -1.79), so the result is the lower right quarter.
  const double d = std::min(radius, X.distanceTo(end)) / 2.0;
  const ZcGeVector2d unit = v / v.length();
  const ZcGeVector2d toward = (X + unit * d) - O;
  if (!(toward.length() > 0.0)) return false;
  const ZcGePoint2d M = O + toward * (radius / toward.length());
  ZcGe::ErrorCondition status = ZcGe::kOk;
  ZcGeCircArc2d arc;
  arc.set(X, M, end, status);
  if (status != ZcGe::kOk) return false;
  result = arc;
  return true;
}

}  // namespace

// The three scalar conditions ignore signs, so a top radius of -500 matches a wanted 500 with
// deviation 0. Only kPointOn uses b, as the y of the point.
double KxGeParabola::diffCalculate(const KxGeParabola& p, Condition c, double a, double b) {
  switch (c) {
    case kPointOn:
      return ZcGePoint2d(a, b).distanceTo(p.closestPointTo(ZcGePoint2d(a, b), 0));
    case kLength:
      return std::fabs(std::fabs(p.length()) - std::fabs(a));
    case kLenProj:
      return std::fabs(std::fabs(p.lengthProj()) - std::fabs(a));
    case kRadius:
      return std::fabs(std::fabs(p.topRadius()) - std::fabs(a));
  }
  // A condition outside the cases above ranks as the worst possible match instead of failing.
  return 1e20;
}

// An empty list yields a placeholder at kNoPoint, so a caller has to know that the list holds
// something. The strict comparison keeps the earlier of two equally good candidates.
KxGeParabola KxGeParabola::selectClosestParabolaTo(ZcArray<KxGeParabola>& candidates, Condition c, double a, double b) {
  if (candidates.isEmpty()) return KxGeParabola(kNoPoint, 0.0, 1.0, 1.0);
  int best = 0;
  double bestDiff = diffCalculate(candidates[0], c, a, b);
  for (int i = 1; i < candidates.length(); ++i) {
    const double d = diffCalculate(candidates[i], c, a, b);
    if (d < bestDiff) {
      bestDiff = d;
      best = i;
    }
  }
  return candidates[best];
}

// A construction that fails gives a default arc and no error, so the caller must be able to tell
// that one from a real result.
ZcGeCircArc2d KxGeParabola::kxmtCreateArc(const ZcGePoint2d& center, const ZcGeVector2d& direction,
                                          const ZcGePoint2d& end, int flag) {
  ZcGeCircArc2d arc;
  if (!createHalfArc(center, direction, end, flag, arc)) return ZcGeCircArc2d();
  return arc;
}

// ------------------------------------------------------ grade line to line

int KxGeParabola::fillet_TT_PointStart(ZcGeLineSeg2d line1, ZcGeLineSeg2d line2, ZcGePoint2d start, KxGeParabola& out) {
  double s1 = 0.0, s2 = 0.0;
  if (!slopeOf(line1, s1) || !slopeOf(line2, s2) || s1 == s2 || !finite(start)) return 0;
  const double m = (s1 + s2) / 2.0;
  const ZcGePoint2d Q0 = line2.startPoint(), Q1 = line2.endPoint();
  const double lambda = (Q0.y - start.y - (Q0.x - start.x) * m) / ((Q1.x - Q0.x) * m - (Q1.y - Q0.y));
  const double L = Q0.x + lambda * (Q1.x - Q0.x) - start.x;
  if (!std::isfinite(lambda) || !std::isfinite(L)) return 0;
  out.set(start, s1, s2, L);
  return lambda >= 0.0 && lambda <= 1.0 ? 1 : 0;
}

int KxGeParabola::fillet_TT_PointEnd(ZcGeLineSeg2d line1, ZcGeLineSeg2d line2, ZcGePoint2d end, KxGeParabola& out,
                                     int extend) {
  double s1 = 0.0, s2 = 0.0;
  if (!slopeOf(line1, s1) || !slopeOf(line2, s2) || s1 == s2 || !finite(end)) return 0;
  const double m = (s1 + s2) / 2.0;
  const ZcGePoint2d A = line1.startPoint();
  const double L = std::fabs((s1 * (end.x - A.x) + A.y - end.y) / (s1 - m));
  const ZcGePoint2d S(end.x - L, end.y - m * L);
  if (!std::isfinite(L) || !finite(S)) return 0;
  out.set(S, s1, s2, L);
  const ZcGeLine2d infinite(line1.startPoint(), line1.endPoint());
  if (infinite.distanceTo(S, ZcGeContext::gTol) > tol()) return 0;
  // extend lifts only the limit to the segment; the start must be on the infinite line in either
  // case.
  if (extend == 0 && line1.distanceTo(S, ZcGeContext::gTol) > tol()) return 0;
  return 1;
}

int KxGeParabola::fillet_TT_LenProj(ZcGeLineSeg2d line1, ZcGeLineSeg2d line2, double lengthProj, KxGeParabola& out) {
  int result = 0;
  KxGeParabola p;
  // Building into a local keeps out unchanged when there is no fillet at all. A return of 0 with
  // out changed means that the curve leaves the segments.
  if (!lenProjFillet(line1, line2, lengthProj, p, result)) return 0;
  out = p;
  return result;
}

int KxGeParabola::fillet_TT_Length(ZcGeLineSeg2d line1, ZcGeLineSeg2d line2, double length, KxGeParabola& out) {
  if (!std::isfinite(length)) return 0;
  // A curve is at least as long as its projection, so the projected length sought is at most
  // length, and the first trial takes that upper end. Grades 0 and 1 make the curve 1.1478 times
  // its projection: for a wanted 4.59117 the first trial measures 5.270, the next, at 2.29558,
  // measures 2.635, and the halving closes in on 4.
  double lo = 0.0, hi = length, t = length;
  Halving halving;
  for (;;) {
    KxGeParabola trial;
    int result = 0;
    if (!lenProjFillet(line1, line2, t, trial, result)) return 0;
    const double l = trial.length();
    if (std::fabs(l - length) < 1e-8) {
      out = trial;
      return result;
    }
    if (l < length) {
      // Too short at the upper bound: there is no longer curve left to try.
      if (t == hi) return 0;
      lo = t;
      t = (t + hi) / 2.0;
    } else {
      if (t == lo) return 0;
      hi = t;
      t = (lo + t) / 2.0;
    }
    if (hi - lo <= 1e-8 || !halving.next(lo, t, hi)) return 0;
  }
}

int KxGeParabola::fillet_TT_PointOn(ZcGeLineSeg2d line1, ZcGeLineSeg2d line2, ZcGePoint2d point, KxGeParabola& out) {
  double s1 = 0.0, s2 = 0.0;
  if (!slopeOf(line1, s1) || !slopeOf(line2, s2) || !finite(point)) return 0;
  // Upper bound of the projected length: the farther of the two ends of
  // line 1 from where the horizontal through it meets line 2 (the origin
  // stands in when it does not).
  const ZcGePoint2d Q0 = line2.startPoint();
  double upper = 0.0;
  for (const ZcGePoint2d& e : {line1.startPoint(), line1.endPoint()}) {
    const ZcGePoint2d meet = s2 != 0.0 ? ZcGePoint2d(Q0.x + (e.y - Q0.y) / s2, e.y) : ZcGePoint2d::kOrigin;
    upper = std::max(upper, e.distanceTo(meet));
  }
  if (!std::isfinite(upper)) return 0;
  double lower = 0.0, Lp = upper / 2.0;
  Halving halving;
  for (;;) {
    KxGeParabola trial;
    int result = 0;
    if (!lenProjFillet(line1, line2, Lp, trial, result)) return 0;
    const double y = elevationAt(trial, point.x);
    if (std::fabs(y - point.y) < 1e-8) {
      out = trial;
      return result;
    }
    // A longer fillet moves away from the intersection of the lines, upwards in a sag and
    // downwards in a crest. With grades 0 and 1 it passes L / 8 above the intersection, 0.5 for a
    // length of 4 and 1 for 8, so a point above the curve asks for more length.
    const bool longer = s1 > s2 ? point.y < y : point.y > y;
    if (longer) {
      if (Lp == upper) return 0;
      lower = Lp;
    } else {
      if (Lp == lower) return 0;
      upper = Lp;
    }
    Lp = (lower + upper) / 2.0;
    // A point that no fillet reaches ends the search here, once the bounds have met without a hit.
    if (upper - lower <= 1e-10 || !halving.next(lower, Lp, upper)) return 0;
  }
}

int KxGeParabola::fillet_TT_Radius(ZcGeLineSeg2d line1, ZcGeLineSeg2d line2, double radius, KxGeParabola& out) {
  double s1 = 0.0, s2 = 0.0;
  if (!slopeOf(line1, s1) || !slopeOf(line2, s2)) return 0;
  return fillet_TT_LenProj(line1, line2, std::fabs((s1 - s2) * radius), out);
}

// The direction becomes a short segment through start because only its slope is needed.
int KxGeParabola::fillet_VT_PointStart(ZcGeVector2d direction, ZcGePoint2d start, ZcGeLineSeg2d line2,
                                       KxGeParabola& out) {
  return fillet_TT_PointStart(ZcGeLineSeg2d(start - direction, start + direction), line2, start, out);
}

int KxGeParabola::fillet_TV_PointEnd(ZcGeLineSeg2d line1, ZcGeVector2d direction, ZcGePoint2d end, KxGeParabola& out) {
  return fillet_TT_PointEnd(line1, ZcGeLineSeg2d(end - direction, end + direction), end, out, 0);
}

int KxGeParabola::fillet_Asymmetrical_TT_LenProjMidShift(const ZcGeLineSeg2d& line1, const ZcGeLineSeg2d& line2,
                                                         double lengthProj1, double lengthProj2, double midShift,
                                                         KxGeParabola& out1, KxGeParabola& out2, int extend1,
                                                         int extend2) {
  double s1 = 0.0, s2 = 0.0;
  if (!slopeOf(line1, s1) || !slopeOf(line2, s2)) return 0;
  const double L1 = lengthProj1, L2 = lengthProj2;
  if (!std::isfinite(L1) || !std::isfinite(L2) || !std::isfinite(midShift)) return 0;
  // The junction grade divides by L1 + L2, the second part by L2.
  if (L1 + L2 == 0.0 || L2 == 0.0) return 0;
  ZcGePoint2d I;
  if (!ZcGeLine2d(line1.startPoint(), line1.endPoint())
           .intersectWith(ZcGeLine2d(line2.startPoint(), line2.endPoint()), I, ZcGeContext::gTol))
    return 0;
  // Both part lengths are measured from this junction station, not from the intersection of the
  // lines.
  const double xM = I.x + midShift;
  const double c1 = line1.startPoint().y - s1 * line1.startPoint().x;
  const double c2 = line2.startPoint().y - s2 * line2.startPoint().x;
  const ZcGePoint2d S(xM - L1, s1 * (xM - L1) + c1);
  const double gM = (2.0 * (s2 - s1) * xM + 2.0 * (c2 - c1) + s2 * L2 + s1 * L1) / (L1 + L2);
  const KxGeParabola first(S, s1, gM, L1);
  // The second part starts where the first ends, with its end direction,
  // and runs to the point of line 2 at xM + L2.
  const ZcGePoint2d M = first.endPoint();
  const ZcGeVector2d v = ZcGeVector2d(1.0, sigmaOf(L1) * gM).normalize(ZcGeContext::gTol);
  const ZcGePoint2d E(xM + L2, s2 * (xM + L2) + c2);
  const double L = E.x - M.x;
  const double g = v.y / v.x;
  const KxGeParabola second(M, g, 2.0 * (E.y - M.y) / L - g, L);
  if (L == 0.0 || !finite(first) || !finite(second)) return 0;
  // Both parts are handed over before the segment tests, so a return of 0 from here on still comes
  // with a usable pair of curves on the extended lines.
  out1 = first;
  out2 = second;
  if (extend1 == 0 && !line1.isOn(S, ZcGeContext::gTol)) return 0;
  if (extend2 != 0) return 1;
  return line2.isOn(second.endPoint(), ZcGeContext::gTol) ? 1 : 0;
}

// ------------------------------------------------------- grade line and arc

int KxGeParabola::fillet_TC_PointStart(ZcGeLineSeg2d line, ZcGeCircArc2d arc, ZcGePoint2d start,
                                       ZcArray<KxGeParabola>& out) {
  double s1 = 0.0;
  if (!slopeOf(line, s1)) return 0;
  // A vertical line has already returned, leaving the list as it was; a caller that reuses a list
  // must empty it first, as the mirrored methods do.
  out.setPhysicalLength(0);
  if (!finite(start) || !line.isOn(start, ZcGeContext::gTol)) return 0;
  const ZcGePoint2d O = arc.center();
  const double rho = arc.radius(), r2 = rho * rho;
  const double u = O.x - start.x;
  const double d = 2.0 * (start.y - O.y) + s1 * u;
  ZcGeDoubleArray ws;
  // W is the touching point's offset from the centre and h its height above it. Matching elevation
  // and grade gives (d + s1 * W) * h = u * W + 2 * r2 - W * W, and squaring removes h. For start
  // (0, 0), s1 = 0, centre (3, 3) and r2 = 2 the quartic is W^4 - 6W^3 + 37W^2 + 24W - 56, with
  // the root W = 1.
  kxmtSolveFourExpEq(s1 * s1 + 1.0, 2.0 * d * s1 - 2.0 * u, u * u - 4.0 * r2 + d * d - s1 * s1 * r2,
                     4.0 * r2 * u - 2.0 * r2 * d * s1, 4.0 * r2 * r2 - d * d * r2, ws);
  for (int i = 0; i < ws.length(); ++i) {
    const double W = ws[i];
    const double hs = std::sqrt(r2 - W * W);
    // The product has the sign of h in the unsquared equation. In the example it is -6 * 6, so the
    // touch is below the centre, the grade is 1 and the curve ends at (4, 2).
    const double g2 = touchingGrade(W, hs, (d + s1 * W) * (u * W + 2.0 * r2 - W * W));
    const KxGeParabola candidate(start, s1, g2, std::fabs(u + W));
    // A root beyond the radius makes hs NaN and fails finite(). The arc test drops roots that
    // squaring added, ends that fabs turned away from the touching point, and touches outside the
    // arc's angles.
    if (finite(candidate) && arc.isOn(candidate.endPoint(), ZcGeContext::gTol)) out.append(candidate);
  }
  return out.isEmpty() ? 0 : 1;
}

int KxGeParabola::fillet_TC_PointEnd(ZcGeLineSeg2d line, ZcGeCircArc2d arc, ZcGePoint2d end, KxGeParabola& out,
                                     int extend) {
  if (!finite(end)) return 0;
  ZcGeLineSeg2d tangent;
  // The nearest point of the arc supplies only the end grade; the curve still ends at end itself,
  // even if that is off the arc.
  if (!tangentSegment(arc, arc.closestPointTo(end), tangent)) return 0;
  return fillet_TT_PointEnd(line, tangent, end, out, extend);
}

int KxGeParabola::fillet_TC_LenProj(ZcGeLineSeg2d line, ZcGeCircArc2d arc, double lengthProj,
                                    ZcArray<KxGeParabola>& out, int extend) {
  double s1 = 0.0;
  if (!slopeOf(line, s1)) return 0;
  out.setPhysicalLength(0);
  if (!std::isfinite(lengthProj)) return 0;
  const double c = line.startPoint().y - s1 * line.startPoint().x;
  const ZcGePoint2d O = arc.center();
  const double rho = arc.radius(), r2 = rho * rho;
  const double e = lengthProj / 2.0;
  const double f = s1 * (O.x - e) + c - O.y;
  ZcGeDoubleArray ws;
  // The same elimination as in fillet_TC_PointStart, but the start now moves along the line with
  // the touching point: (s1 * W + f) * h = r2 - W * W + e * W. For y = 0, centre (3, 3), r2 = 2
  // and length 4, e = 2 and f = -3; W = 1 is a root and puts the start at x = 0.
  kxmtSolveFourExpEq(s1 * s1 + 1.0, 2.0 * s1 * f - 2.0 * e, e * e - 2.0 * r2 + f * f - s1 * s1 * r2,
                     2.0 * r2 * e - 2.0 * r2 * s1 * f, r2 * r2 - r2 * f * f, ws);
  for (int i = 0; i < ws.length(); ++i) {
    // Keeps the square root real: a root past the radius turns into a vertical tangent, whose
    // infinite grade finite() rejects.
    const double W = std::clamp(ws[i], -rho, rho);
    const double hs = std::sqrt(r2 - W * W);
    const double g2 = touchingGrade(W, hs, (s1 * W + f) * (r2 - W * W + e * W));
    const double sx = O.x + W - lengthProj;
    const KxGeParabola candidate(ZcGePoint2d(sx, s1 * sx + c), s1, g2, lengthProj);
    if (!finite(candidate)) continue;
    // Written as a negation so that a NaN distance is rejected too.
    if (!(arc.distanceTo(candidate.endPoint(), ZcGeContext::gTol) <= 1e-5)) continue;
    if (extend == 0 && !line.isOn(candidate.basePoint(), ZcGeContext::gTol)) continue;
    out.append(candidate);
  }
  return out.isEmpty() ? 0 : 1;
}

int KxGeParabola::fillet_TC_PointOn(ZcGeLineSeg2d line, ZcGeCircArc2d arc, ZcGePoint2d point,
                                    ZcArray<KxGeParabola>& out, int extend) {
  out.setPhysicalLength(0);
  double s1 = 0.0;
  if (!slopeOf(line, s1) || !finite(point)) return 0;
  const ZcGePoint2d O = arc.center();
  const double rho = std::fabs(arc.radius());
  const ZcGeVector2d dir = line.endPoint() - line.startPoint();
  // For a line running right, a grade of 0 or less pairs with the lower right and upper left
  // pieces of the circle, where grades climb from s1 and the curves are sags. A positive grade
  // pairs with the upper right and lower left pieces, where grades fall and the curves are crests.
  const int flag = s1 <= 0.0 ? 1 : 0;
  // The circle in two halves, each searched by halving its chord for the
  // touching point whose fillet passes through the point.
  const ZcGeVector2d directions[2] = {dir, -dir};
  const ZcGePoint2d ends[2] = {O + ZcGeVector2d(rho, 0.0), O - ZcGeVector2d(rho, 0.0)};
  for (int half = 0; half < 2; ++half) {
    ZcGeCircArc2d part;
    if (!createHalfArc(O, directions[half], ends[half], flag, part)) continue;
    ZcGePoint2d a = part.startPoint(), b = part.endPoint();
    Halving halving;
    while (a.distanceTo(b) > 1e-12) {
      const ZcGePoint2d mid(a.x + (b.x - a.x) / 2.0, a.y + (b.y - a.y) / 2.0);
      KxGeParabola candidate;
      // The piece is passed instead of the arc so that the touching point stays inside it, and
      // extend is 1 so that a start off the segment does not stop the halving. The real limits are
      // applied on a hit.
      if (!fillet_TC_PointEnd(line, part, part.closestPointTo(mid), candidate, 1)) break;
      const double y = elevationAt(candidate, point.x);
      if (ZcGePoint2d(point.x, y).distanceTo(point) < tol()) {
        if (arc.isOn(candidate.endPoint(), ZcGeContext::gTol) &&
            (extend != 0 || line.isOn(candidate.basePoint(), ZcGeContext::gTol)))
          out.append(candidate);
        break;
      }
      const bool startBefore = candidate.basePoint().x <= point.x;
      // A sag above the point, or a crest below it, moves the search towards the far end of the
      // piece, where the end grade is steeper. A curve that starts beyond the point sends it back
      // towards the near end.
      const bool second = flag != 0 ? (y > point.y && startBefore) : (startBefore && y < point.y);
      // If mid equals the bound it is to replace, the chord can shrink no further and the loop
      // would repeat itself.
      if (sameSpot(mid, second ? a : b) || !halving.next(0.0, 0.5, 1.0)) break;  // no smaller chord
      (second ? a : b) = mid;
    }
  }
  return out.isEmpty() ? 0 : 1;
}

int KxGeParabola::fillet_TC_Radius(const ZcGeLineSeg2d& line, const ZcGeCircArc2d& arc, double radius,
                                   ZcArray<KxGeParabola>& out, int extend) {
  out.setPhysicalLength(0);
  double s1 = 0.0;
  // Returns 1 as a fruitless search does; success shows only in whether out holds something.
  if (!slopeOf(line, s1) || !std::isfinite(radius) || radius == 0.0) return 1;
  ZcArray<void*> seeds;
  KxGeFillet::math_fillet_TC_arc_radius(line.startPoint(), line.endPoint(), arc, radius, seeds);
  ZcGeDoubleArray positions;
  ZcGePoint2dArray starts;
  for (int i = 0; i < seeds.length(); ++i) {
    const auto* seed = static_cast<const ZcGeCircArc2d*>(seeds[i]);
    // What the refinement needs is copied out of the seeds here, because deleteArcs releases them
    // before it runs.
    if (!arc.isOn(seed->endPoint(), ZcGeContext::gTol)) continue;
    positions.append(arcPosition(arc, seed->endPoint()));
    starts.append(seed->startPoint());
  }
  deleteArcs(seeds);
  auto candidate = [&](double r, bool seed, KxGeParabola& best, double& deviation) {
    if (!fillet_TC_PointEnd(line, arc, arcPointAt(arc, r), best, seed ? 1 : extend)) return false;
    // The ratio keeps its sign: grades 0.03 to -0.02 over 100 give 2000, the reverse grades give
    // -2000, so a positive radius asks for a crest.
    deviation = std::fabs(best.lengthProj() / (best.gradeIn() - best.gradeOut()) - radius);
    return true;
  };
  slideRefine(positions, seedStep(starts), arcTotal(arc), candidate, out);
  return 1;
}

// ------------------------------------------- arc then grade line (mirrored)

int KxGeParabola::fillet_CT_PointStart(ZcGeCircArc2d arc, ZcGeLineSeg2d line, ZcGePoint2d start, KxGeParabola& out,
                                       int extend) {
  // Mirroring about a vertical line swaps start and end, which turns arc-then-line into
  // line-then-arc. The centre lies on the axis, so c is valid both before and after.
  const ZcGePoint2d c = arc.center();
  const ZcGeLine2d axis = verticalThrough(c);
  arc.mirror(axis);
  line.mirror(axis);
  start.mirror(axis);
  // fillet_TC_PointEnd can return without setting p, so p needs a defined state before mirrorBack
  // receives it together with the result.
  KxGeParabola p = unwritten();
  const int result = fillet_TC_PointEnd(line, arc, start, p, extend);
  return mirrorBack(p, c, result, out);
}

int KxGeParabola::fillet_CT_PointEnd(ZcGeCircArc2d arc, ZcGeLineSeg2d line, ZcGePoint2d end,
                                     ZcArray<KxGeParabola>& out) {
  // Emptied here because fillet_TC_PointStart leaves the list alone when the line is vertical.
  out.setPhysicalLength(0);
  const ZcGePoint2d c = arc.center();
  const ZcGeLine2d axis = verticalThrough(c);
  arc.mirror(axis);
  line.mirror(axis);
  end.mirror(axis);
  fillet_TC_PointStart(line, arc, end, out);
  mirrorAll(out, c);
  return out.isEmpty() ? 0 : 1;
}

int KxGeParabola::fillet_CT_LenProj(ZcGeCircArc2d arc, ZcGeLineSeg2d line, double lengthProj,
                                    ZcArray<KxGeParabola>& out, int) {
  out.setPhysicalLength(0);
  const ZcGePoint2d c = arc.center();
  const ZcGeLine2d axis = verticalThrough(c);
  arc.mirror(axis);
  line.mirror(axis);
  // The 0 limits the mirrored start to the segment, which means that the real curve must end on
  // it.
  fillet_TC_LenProj(line, arc, lengthProj, out, 0);
  mirrorAll(out, c);
  return out.isEmpty() ? 0 : 1;
}

int KxGeParabola::fillet_CT_Radius(const ZcGeCircArc2d& arc, const ZcGeLineSeg2d& line, double radius,
                                   ZcArray<KxGeParabola>& out, int) {
  out.setPhysicalLength(0);
  const ZcGePoint2d c = arc.center();
  const ZcGeLine2d axis = verticalThrough(c);
  // The arguments are const references here, unlike in the neighbouring methods, so copies are
  // mirrored.
  ZcGeCircArc2d marc(arc);
  ZcGeLineSeg2d mline(line);
  marc.mirror(axis);
  mline.mirror(axis);
  fillet_TC_Radius(mline, marc, radius, out, 0);
  mirrorAll(out, c);
  return 1;
}

int KxGeParabola::fillet_CT_PointOn(ZcGeCircArc2d arc, ZcGeLineSeg2d line, ZcGePoint2d point,
                                    ZcArray<KxGeParabola>& out, int) {
  out.setPhysicalLength(0);
  const ZcGePoint2d c = arc.center();
  const ZcGeLine2d axis = verticalThrough(c);
  arc.mirror(axis);
  line.mirror(axis);
  // The point has to move with the elements, or the search would compare elevations at the wrong
  // station.
  point.mirror(axis);
  fillet_TC_PointOn(line, arc, point, out, 0);
  mirrorAll(out, c);
  return out.isEmpty() ? 0 : 1;
}

// -------------------------------------------------------------- arc to arc

int KxGeParabola::fillet_CC_PointStart(ZcGeCircArc2d arc1, ZcGeCircArc2d arc2, ZcGePoint2d start,
                                       ZcArray<KxGeParabola>& out) {
  out.setPhysicalLength(0);
  if (!finite(start) || !arc1.isOn(start, ZcGeContext::gTol)) return 0;
  ZcGeLineSeg2d tangent;
  // The tangent at start reduces the problem to a line and an arc; start lies on that segment, as
  // fillet_TC_PointStart requires.
  if (!tangentSegment(arc1, start, tangent, true)) return 0;
  fillet_TC_PointStart(tangent, arc2, start, out);
  // Nothing ahead: a curve arriving at the point from arc 2 behind it.
  if (out.isEmpty()) fillet_CT_PointEnd(arc2, tangent, start, out);
  // The number of curves, not a flag; fillet_CC only checks that it is not zero.
  return out.length();
}

int KxGeParabola::fillet_CC(ZcGeCircArc2d arc1, ZcGeCircArc2d arc2, Condition condition, double a, double b,
                            ZcArray<KxGeParabola>& out) {
  out.setPhysicalLength(0);
  if (!std::isfinite(a) || !std::isfinite(b)) return 1;
  ZcArray<void*> seeds;
  switch (condition) {
    case kPointOn:
      KxGeFillet::math_fillet_CC_arc_point(arc1, arc2, ZcGePoint2d(a, b), seeds);
      break;
    case kLength:
      KxGeFillet::math_fillet_CC_arc_length_new(arc1, arc2, a, seeds);
      break;
    case kRadius:
      KxGeFillet::math_fillet_CC_arc_radius_new(arc1, arc2, a, seeds);
      break;
    default:
      return 1;  // no circular seed for a projected length
  }
  ZcGeDoubleArray positions;
  ZcGePoint2dArray starts;
  for (int i = 0; i < seeds.length(); ++i) {
    const auto* seed = static_cast<const ZcGeCircArc2d*>(seeds[i]);
    // A seed must touch both bounded arcs, since its start becomes a position on arc1 from which
    // the slide begins.
    if (!arc1.isOn(seed->startPoint(), ZcGeContext::gTol) || !arc2.isOn(seed->endPoint(), ZcGeContext::gTol)) continue;
    positions.append(arcPosition(arc1, seed->startPoint()));
    starts.append(seed->startPoint());
  }
  deleteArcs(seeds);
  auto candidate = [&](double r, bool, KxGeParabola& best, double& deviation) {
    ZcArray<KxGeParabola> found;
    if (!fillet_CC_PointStart(arc1, arc2, arcPointAt(arc1, r), found)) return false;
    // found is not empty here, so the placeholder of selectClosestParabolaTo cannot come back.
    // Choice and deviation use the same condition, so the slide is judged by the measure that
    // picked the curve.
    best = selectClosestParabolaTo(found, condition, a, b);
    deviation = diffCalculate(best, condition, a, b);
    return true;
  };
  slideRefine(positions, seedStep(starts), arcTotal(arc1), candidate, out);
  return 1;
}

int KxGeParabola::fillet_CC_PointOn(ZcGeCircArc2d arc1, ZcGeCircArc2d arc2, ZcGePoint2d point,
                                    ZcArray<KxGeParabola>& out) {
  return fillet_CC(arc1, arc2, kPointOn, point.x, point.y, out);
}

int KxGeParabola::fillet_CC_Length(ZcGeCircArc2d arc1, ZcGeCircArc2d arc2, double length, ZcArray<KxGeParabola>& out) {
  return fillet_CC(arc1, arc2, kLength, length, 0.0, out);
}

int KxGeParabola::fillet_CC_LenProj(ZcGeCircArc2d arc1, ZcGeCircArc2d arc2, double lengthProj,
                                    ZcArray<KxGeParabola>& out) {
  return fillet_CC(arc1, arc2, kLenProj, lengthProj, 0.0, out);
}

int KxGeParabola::fillet_CC_Radius(ZcGeCircArc2d arc1, ZcGeCircArc2d arc2, double radius, ZcArray<KxGeParabola>& out) {
  return fillet_CC(arc1, arc2, kRadius, radius, 0.0, out);
}
