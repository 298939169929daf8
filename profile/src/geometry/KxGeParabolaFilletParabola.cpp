// KxGeParabola: parabolic fillets that join an existing parabola to a grade,
// a grade line, an arc or another parabola, and common tangents.
#include "KxGeParabola.h"

#include "ParabolaSupport.h"

#include <numerics/KxGeFillet.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace KxPfParabola;

namespace {

constexpr double kPi = 3.14159265358979323846;

const ZcGeTol& gTol() { return ZcGeContext::gTol; }

// Q lies on the bounded parabola.
bool liesOn(const KxGeParabola& p, const ZcGePoint2d& q) { return finite(q) && p.isOn(q, 0, gTol()) != 0; }

// How far the curve misses the point at the point's station.
double missAt(const KxGeParabola& p, const ZcGePoint2d& q) { return std::fabs(elevationAt(p, q.x) - q.y); }

// The circular arc through the parabola's points at arc length 0, half its
// length and its whole length: the stand-in of a parabola for the circular
// seeds. False when the three points are on one line.
bool substituteArc(const KxGeParabola& p, ZcGeCircArc2d& arc) {
  // The distances carry the sign of the projected length, so the three points follow the curve in
  // its own direction.
  const double sigma = sigmaOf(p.lengthProj());
  const double total = p.length();
  ZcGePoint2d a, b, c;
  p.getPointAtDist(0.0, a, 1);
  p.getPointAtDist(sigma * total / 2.0, b, 1);
  p.getPointAtDist(sigma * total, c, 1);
  ZcGe::ErrorCondition status = ZcGe::kOk;
  arc.set(a, b, c, status);
  return status == ZcGe::kOk;
}

double radiusMiss(const KxGeParabola& p, double radius) {
  // Both sides lose their sign, so sags and crests match alike: grades 0.02 to 0.05 over 60 give
  // -2000, which misses a wanted 2000 by 0.
  return std::fabs(std::fabs(p.lengthProj() / (p.gradeIn() - p.gradeOut())) - std::fabs(radius));
}

// Seeds that lie on both elements: their start points.
void usableSeeds(ZcArray<void*>& seeds, const ZcGeCurve2d& first, const ZcGeCurve2d& second, ZcGePoint2dArray& starts) {
  // The start points are copied out first, because every seed, accepted or not, is released at the
  // end and the pointers are dead afterwards.
  for (int i = 0; i < seeds.length(); ++i) {
    const auto* seed = static_cast<const ZcGeCircArc2d*>(seeds[i]);
    if (first.isOn(seed->startPoint(), gTol()) && second.isOn(seed->endPoint(), gTol()))
      starts.append(seed->startPoint());
  }
  deleteArcs(seeds);
}

// The common-tangent search along the parabola p: at each parameter the
// partner is the other curve's point of the same grade; the search looks
// for the parameter at which the partner lies on p's tangent line.
int commonTangent(const KxGeParabola& p, const std::function<ZcGePoint2d(double)>& partner, ZcGeLineSeg2d& tangent) {
  if (!finite(p)) return 0;
  const double L = p.lengthProj();
  const double sigma = sigmaOf(L);
  double a = L / 10.0;
  // Also refuses a zero, negative or NaN length, for which the steps would not move forward.
  if (!(a > 1e-12)) return 0;
  // Starting one step before the curve makes the first tested parameter 0. From here on c holds
  // the smallest miss so far and d the one before it.
  double b = -a, c = 1e20, d = 1e20;
  ZcGePoint2d bestOn, bestPartner;
  for (int n = 0; n < 100000; ++n) {
    double t = std::min(b + a, L);
    const ZcGePoint2d P = p.pointAtLengthProj(t);
    const ZcGeVector2d dir = ZcGeVector2d(1.0, sigma * p.gradeAtParam(t)).normalize(gTol());
    const ZcGePoint2d Q = partner(p.gradeAtParam(t));
    // dir has unit length, so this is the distance of the partner from the tangent line at P. The
    // grades already agree, so a distance of 0 means that one line touches both curves.
    double v = std::fabs(dir.crossProduct(Q - P));
    // A partner that cannot be computed counts as a huge miss; otherwise a NaN could end up as the
    // value under test.
    if (!std::isfinite(v)) v = 1e20;
    if (v < c) {
      bestOn = P;
      bestPartner = Q;
      d = v;
    } else {
      // The miss has stopped falling: go back to one step before the best parameter and continue
      // with a tenth of the step. With length 100 and misses 5, 3, 1, 2 at 0, 10, 20, 30, the
      // search resumes from 10 in steps of 1. It therefore settles in the first valley it meets.
      t = std::max(b - a, 0.0);
      a /= 10.0;
      c = d;
    }
    if (a <= 1e-12) break;
    b = t;
    std::swap(c, d);
  }
  // Written so that NaN fails too. A valley that does not come down to 1e-7 is no tangent, and the
  // output segment stays unchanged.
  if (!(d < 1e-7)) return 0;
  // The segment runs towards increasing stations whichever curve comes first.
  if (bestOn.x <= bestPartner.x)
    tangent.set(bestOn, bestPartner);
  else
    tangent.set(bestPartner, bestOn);
  return 1;
}

}  // namespace

// ----------------------------------------------- grade and grade line to P

int KxGeParabola::fillet_VP_PointStart(ZcGeVector2d direction, KxGeParabola target, ZcGePoint2d start,
                                       KxGeParabola& out, int extend) {
  // Only the ratio of the components is used, so a direction and its opposite give the same curve;
  // a vertical one has no grade.
  if (direction.x == 0.0 || !finite(direction) || !finite(start) || !finite(target)) return 0;
  const double s = direction.y / direction.x;
  const double g1 = target.m_gradeIn, k = target.curvatureCoefficient();
  const double w = target.m_basePoint.x - start.x;
  // Both curves have constant second derivatives, so the junction's
  // elevation condition is linear in the target's parameter u.
  const double u = (target.m_basePoint.y - start.y - (g1 + s) * w / 2.0) / ((g1 + s + w * k) / 2.0 - g1);
  const KxGeParabola p(start, s, g1 + k * u, w + u);
  // A zero divisor above shows up here as a value that is not finite, and out keeps its old
  // contents.
  if (!std::isfinite(s) || !std::isfinite(u) || !finite(p)) return 0;
  out = p;
  if (extend != 0) return 1;
  // out is already set, so 0 here means that the junction lies on the target's extension, not that
  // there is no curve.
  return liesOn(target, p.endPoint()) ? 1 : 0;
}

int KxGeParabola::fillet_PV_PointEnd(KxGeParabola source, ZcGeVector2d direction, ZcGePoint2d end, KxGeParabola& out,
                                     int extend) {
  // The axis runs through end, so end stays where it is and serves as the start of the mirrored
  // problem. Mirroring reverses the sign of a grade, hence the negated x of the direction.
  source.mirrorVert(end);
  KxGeParabola p = unwritten();
  const int result = fillet_VP_PointStart(ZcGeVector2d(-direction.x, direction.y), source, end, p, extend);
  return mirrorBack(p, end, result, out);
}

int KxGeParabola::fillet_TP_PointStart(ZcGeLineSeg2d line, KxGeParabola target, ZcGePoint2d start, KxGeParabola& out,
                                       int extend) {
  // Tests for a usable grade only. The line's position is not used, so start need not lie on it.
  double s = 0.0;
  if (!slopeOf(line, s)) return 0;
  return fillet_VP_PointStart(line.endPoint() - line.startPoint(), target, start, out, extend);
}

int KxGeParabola::fillet_TP_PointOn(ZcGeLineSeg2d line, KxGeParabola target, ZcGePoint2d point, KxGeParabola& out,
                                    int extend) {
  double s = 0.0;
  if (!slopeOf(line, s) || !finite(point)) return 0;
  // The search runs along the grade line towards increasing stations.
  ZcGePoint2d a = line.startPoint(), b = line.endPoint();
  if ((s > 0.0 && a.y > b.y) || (s < 0.0 && b.y > a.y)) std::swap(a, b);
  auto miss = [&](const ZcGePoint2d& from) {
    KxGeParabola c;
    // Starts without a fillet count as a huge miss, which steers the halving away from them.
    if (!fillet_TP_PointStart(line, target, from, c, 1)) return 1e20;
    return missAt(c, point);
  };
  Halving halving;
  while (a.distanceTo(b) > 1e-12) {
    const ZcGePoint2d mid = midpointOf(a, b);
    KxGeParabola candidate;
    // extend is 1 during the search, because a junction on the target's extension still tells
    // which way to go. The real limit is applied after the hit.
    if (!fillet_TP_PointStart(line, target, mid, candidate, 1)) return 0;
    if (missAt(candidate, point) < 1e-8) {
      out = candidate;
      if (extend == 0 && !liesOn(target, candidate.endPoint())) return 0;
      return 1;
    }
    // The misses at the quarter points decide which half survives: on a segment from 0 to 100 the
    // starts at 75 and 25 are compared. This relies on the miss having a single valley along the
    // line. A tie keeps the half next to b.
    const bool firstHalf = miss(midpointOf(mid, b)) > miss(midpointOf(a, mid));
    // No progress is possible once mid coincides with the bound it would replace.
    if (sameSpot(mid, firstHalf ? b : a) || !halving.next(0.0, 0.5, 1.0)) return 0;
    (firstHalf ? b : a) = mid;
  }
  return 0;
}

int KxGeParabola::fillet_TP_PointEnd(ZcGeLineSeg2d line, KxGeParabola target, ZcGePoint2d end, KxGeParabola& out,
                                     int extend) {
  if (!liesOn(target, end)) return 0;
  const ZcGeVector2d u = target.tangentAtPointOn(end, gTol());
  // The target is reduced to its tangent at end, given as a segment through that point. The start
  // must then lie on the line, within the segment unless extend is set.
  return fillet_TT_PointEnd(line, ZcGeLineSeg2d(end - u, end + u), end, out, extend);
}

int KxGeParabola::fillet_TP_Radius(ZcGeLineSeg2d line, KxGeParabola target, double radius, ZcArray<KxGeParabola>& out,
                                   int extend) {
  out.setPhysicalLength(0);
  double s = 0.0;
  if (!slopeOf(line, s) || !finite(target) || !std::isfinite(radius) || radius == 0.0) return 0;
  // A straight target has no vertex radius.
  if (target.m_gradeIn == target.m_gradeOut || target.m_lengthProj == 0.0) return 0;
  const double R = radius;
  const double c = line.startPoint().y - s * line.startPoint().x;
  const double x0 = target.m_basePoint.x, y0 = target.m_basePoint.y;
  const double rho = target.topRadius();
  const double delta = target.m_gradeIn - s;
  ZcGeDoubleArray lengths;
  kxmtSolveSqareEq((R - rho) / (2.0 * R * R), 0.0, y0 - c - s * x0 + rho * delta * delta / 2.0, lengths);
  for (int i = 0; i < lengths.length(); ++i) {
    const double I = lengths[i];
    // The roots come as a pair of opposite sign; only a length that runs forward is kept.
    if (I < 0.0) continue;
    // The junction's station less the length gives the start: 2 + 4 - 2 - 4 = 0 in the example
    // above.
    const double J = x0 + rho * delta + I * rho / R - I;
    const KxGeParabola candidate(ZcGePoint2d(J, s * J + c), s, s - I / R, I);
    // The equation treats the target as unbounded, so the junction has to be tested against its
    // real extent.
    if (!finite(candidate) || !liesOn(target, candidate.endPoint())) continue;
    if (extend == 0 && !line.isOn(candidate.basePoint(), gTol())) continue;
    out.append(candidate);
  }
  return out.isEmpty() ? 0 : 1;
}

int KxGeParabola::fillet_PT_PointStart(KxGeParabola source, ZcGeLineSeg2d line, ZcGePoint2d start, KxGeParabola& out,
                                       int extend) {
  const ZcGeLine2d axis = verticalThrough(start);
  // The axis passes through start, which therefore keeps its place and becomes the end of the
  // mirrored curve. fillet_TP_PointEnd then checks that it lies on the mirrored source.
  source.mirrorVert(start);
  line.mirror(axis);
  KxGeParabola p = unwritten();
  const int result = fillet_TP_PointEnd(line, source, start, p, extend);
  return mirrorBack(p, start, result, out);
}

int KxGeParabola::fillet_PT_PointOn(KxGeParabola source, ZcGeLineSeg2d line, ZcGePoint2d point, KxGeParabola& out,
                                    int extend) {
  const ZcGeLine2d axis = verticalThrough(point);
  source.mirrorVert(point);
  line.mirror(axis);
  // fillet_TP_PointOn may give up without writing a curve, so p needs a defined state for
  // mirrorBack.
  KxGeParabola p = unwritten();
  const int result = fillet_TP_PointOn(line, source, point, p, extend);
  return mirrorBack(p, point, result, out);
}

int KxGeParabola::fillet_PT_PointEnd(KxGeParabola source, ZcGeLineSeg2d line, ZcGePoint2d end, KxGeParabola& out,
                                     int extend) {
  const ZcGeLine2d axis = verticalThrough(end);
  source.mirrorVert(end);
  line.mirror(axis);
  KxGeParabola p = unwritten();
  // In the mirrored problem the fixed end is the start, and the line is needed only for its grade.
  const int result = fillet_TP_PointStart(line, source, end, p, extend);
  return mirrorBack(p, end, result, out);
}

int KxGeParabola::fillet_PT_Radius(KxGeParabola source, ZcGeLineSeg2d line, double radius, ZcArray<KxGeParabola>& out,
                                   int extend) {
  out.setPhysicalLength(0);
  // Taken before the mirroring; the centre lies on the axis, so the same point serves to mirror
  // the results back.
  const ZcGePoint2d c = source.center();
  if (c.x == kNoValue && c.y == kNoValue) return 0;  // a straight source has no centre to mirror in
  source.mirrorVert(c);
  line.mirror(verticalThrough(c));
  fillet_TP_Radius(line, source, radius, out, extend);
  mirrorAll(out, c);
  return out.isEmpty() ? 0 : 1;
}

// ---------------------------------------------------- arc with a parabola

int KxGeParabola::fillet_CP_PointStart(ZcGeCircArc2d arc, KxGeParabola target, ZcGePoint2d start, KxGeParabola& out,
                                       int extend) {
  if (!finite(start) || !arc.isOn(start, gTol())) return 0;
  ZcGeLine2d tangent;
  if (!arc.tangent(start, tangent, gTol())) return 0;
  // The sense of the tangent does not matter, since fillet_VP_PointStart takes only its slope.
  return fillet_VP_PointStart(tangent.direction(), target, start, out, extend);
}

int KxGeParabola::fillet_CP_PointOn(ZcGeCircArc2d arc, KxGeParabola target, ZcGePoint2d point,
                                    ZcArray<KxGeParabola>& out, int extend) {
  out.setPhysicalLength(0);
  if (!finite(point)) return 0;
  // Each quarter of the circle is searched by halving its chord for the
  // touching point whose fillet passes through the point: one solution at
  // most per quarter.
  for (int i = 0; i < 4; ++i) {
    // Quarters of the full circle are built from centre and radius alone, so the search may pass
    // over parts that the arc does not cover; those are sorted out on a hit. Within one quarter
    // the tangent's grade changes in one direction only.
    const ZcGeCircArc2d quarter(arc.center(), arc.radius(), i * kPi / 2.0, (i + 1) * kPi / 2.0);
    auto miss = [&](const ZcGePoint2d& chordPoint) {
      KxGeParabola c;
      if (!fillet_CP_PointStart(quarter, target, quarter.closestPointTo(chordPoint), c, 1)) return 1e20;
      return missAt(c, point);
    };
    ZcGePoint2d a = quarter.startPoint(), b = quarter.endPoint();
    Halving halving;
    while (a.distanceTo(b) > 1e-12) {
      const ZcGePoint2d mid = midpointOf(a, b);
      KxGeParabola candidate;
      // A failure ends this quarter only, and the remaining ones are still searched.
      if (!fillet_CP_PointStart(quarter, target, quarter.closestPointTo(mid), candidate, 1)) break;
      if (missAt(candidate, point) < gTol().equalPoint()) {
        if (arc.isOn(candidate.basePoint(), gTol()) && (extend != 0 || liesOn(target, candidate.endPoint())))
          out.append(candidate);
        break;
      }
      // Compares the misses at the quarter points of the chord and keeps the better half, the
      // first one on a tie.
      const bool secondHalf = miss(midpointOf(mid, b)) < miss(midpointOf(a, mid));
      if (sameSpot(mid, secondHalf ? a : b) || !halving.next(0.0, 0.5, 1.0)) break;
      (secondHalf ? a : b) = mid;
    }
  }
  return out.isEmpty() ? 0 : 1;
}

int KxGeParabola::fillet_CP_PointEnd(ZcGeCircArc2d arc, KxGeParabola target, ZcGePoint2d end,
                                     ZcArray<KxGeParabola>& out) {
  out.setPhysicalLength(0);
  if (!liesOn(target, end)) return 0;
  // The tangent segment is centred on end, so end lies on it as the line-and-arc method behind
  // fillet_CT_PointEnd requires.
  const ZcGeVector2d u = target.tangentAtPointOn(end, gTol());
  return fillet_CT_PointEnd(arc, ZcGeLineSeg2d(end - u, end + u), end, out);
}

int KxGeParabola::fillet_CP_Radius(ZcGeCircArc2d arc, KxGeParabola target, double radius, ZcArray<KxGeParabola>& out,
                                   int extend) {
  out.setPhysicalLength(0);
  ZcGeCircArc2d stand;
  // A straight target has no arc through its three points and ends here with an empty list. The
  // return value is 1 in any case, so callers must look at out.
  if (!finite(target) || !std::isfinite(radius) || !substituteArc(target, stand)) return 1;
  ZcArray<void*> seeds;
  KxGeFillet::math_fillet_CC_arc_radius_new(arc, stand, radius, seeds);
  ZcGePoint2dArray starts;
  usableSeeds(seeds, arc, stand, starts);
  ZcGeDoubleArray positions;
  for (int i = 0; i < starts.length(); ++i) positions.append(arcPosition(arc, starts[i]));
  auto candidate = [&](double r, bool, KxGeParabola& best, double& deviation) {
    // extend applies to each trial here, so without it a start whose junction leaves the target
    // gives no candidate.
    if (!fillet_CP_PointStart(arc, target, arcPointAt(arc, r), best, extend)) return false;
    deviation = radiusMiss(best, radius);
    return true;
  };
  slideRefine(positions, seedStep(starts), arcTotal(arc), candidate, out);
  return 1;
}

int KxGeParabola::fillet_PC_PointStart(KxGeParabola source, ZcGeCircArc2d arc, ZcGePoint2d start,
                                       ZcArray<KxGeParabola>& out) {
  out.setPhysicalLength(0);
  if (!liesOn(source, start)) return 0;
  // The source enters only through its tangent at start, which turns the case into a line and an
  // arc.
  const ZcGeVector2d u = source.tangentAtPointOn(start, gTol());
  return fillet_TC_PointStart(ZcGeLineSeg2d(start - u, start + u), arc, start, out);
}

int KxGeParabola::fillet_PC_PointOn(KxGeParabola source, ZcGeCircArc2d arc, ZcGePoint2d point,
                                    ZcArray<KxGeParabola>& out, int extend) {
  out.setPhysicalLength(0);
  const ZcGePoint2d c = arc.center();
  const ZcGeLine2d axis = verticalThrough(c);
  source.mirrorVert(c);
  arc.mirror(axis);
  // Source, arc and point must all be mirrored about the same axis, otherwise the elevation
  // compared at the point's station belongs to another problem.
  point.mirror(axis);
  fillet_CP_PointOn(arc, source, point, out, extend);
  mirrorAll(out, c);
  return out.isEmpty() ? 0 : 1;
}

int KxGeParabola::fillet_PC_PointEnd(KxGeParabola source, ZcGeCircArc2d arc, ZcGePoint2d end, KxGeParabola& out,
                                     int extend) {
  ZcGeLineSeg2d tangent;
  // The tangent at end supplies the end grade; fillet_PT_PointEnd uses neither the position nor
  // the extent of the segment.
  if (!finite(end) || !tangentSegment(arc, end, tangent)) return 0;
  return fillet_PT_PointEnd(source, tangent, end, out, extend);
}

int KxGeParabola::fillet_PC_Radius(KxGeParabola source, ZcGeCircArc2d arc, double radius, ZcArray<KxGeParabola>& out,
                                   int extend) {
  out.setPhysicalLength(0);
  const ZcGePoint2d c = arc.center();
  // Mirroring puts the arc in front of the parabola, the order that fillet_CP_Radius solves.
  source.mirrorVert(c);
  arc.mirror(verticalThrough(c));
  fillet_CP_Radius(arc, source, radius, out, extend);
  mirrorAll(out, c);
  return 1;
}

// ----------------------------------------------- parabola with a parabola

int KxGeParabola::fillet_PP_PointStart(KxGeParabola source, KxGeParabola target, ZcGePoint2d start, KxGeParabola& out,
                                       int extend) {
  if (!liesOn(source, start)) return 0;
  return fillet_VP_PointStart(source.tangentAtPointOn(start, gTol()), target, start, out, extend);
}

int KxGeParabola::fillet_PP_PointOn(KxGeParabola source, KxGeParabola target, ZcGePoint2d point, KxGeParabola& out,
                                    int extend) {
  if (!finite(point) || !finite(source)) return 0;
  // One number, the projected distance from the source's base point, fixes both start and grade,
  // so the search runs over h instead of over points.
  auto build = [&](double h, KxGeParabola& c) {
    return fillet_VP_PointStart(source.tangentAtParam(h, gTol()), target, source.pointAtLengthProj(h), c, 1) != 0;
  };
  auto miss = [&](double h) {
    KxGeParabola c;
    return build(h, c) ? missAt(c, point) : 1e20;
  };
  double a = 0.0, b = source.m_lengthProj;
  Halving halving;
  for (;;) {
    const double h = (a + b) / 2.0;
    KxGeParabola candidate;
    // A middle position without a fillet gives up the whole search, while one at a quarter point
    // merely counts as a bad miss.
    if (!build(h, candidate)) return 0;
    if (missAt(candidate, point) < gTol().equalPoint()) {
      out = candidate;
      if (extend == 0 && !liesOn(target, candidate.endPoint())) return 0;
      return 1;
    }
    // On a range from 0 to 80 this compares the misses at 60 and 20. As in the other halving
    // searches, a miss with several valleys may lead to the wrong half.
    if (miss((h + b) / 2.0) < miss((a + h) / 2.0))
      a = h;
    else
      b = h;
    if (std::fabs(b - a) <= 1e-12 || !halving.next(a, (a + b) / 2.0, b)) return 0;
  }
}

int KxGeParabola::fillet_PP_PointEnd(KxGeParabola source, KxGeParabola target, ZcGePoint2d end, KxGeParabola& out,
                                     int extend) {
  if (!liesOn(target, end)) return 0;
  // The end grade comes from the target and the rest from fillet_PV_PointEnd, which solves the
  // mirrored case with end fixed.
  return fillet_PV_PointEnd(source, target.tangentAtPointOn(end, gTol()), end, out, extend);
}

int KxGeParabola::fillet_PP_Radius(KxGeParabola source, KxGeParabola target, double radius, ZcArray<KxGeParabola>& out,
                                   int extend) {
  out.setPhysicalLength(0);
  ZcGeCircArc2d stand1, stand2;
  if (!finite(source) || !finite(target) || !std::isfinite(radius) || !substituteArc(source, stand1) ||
      !substituteArc(target, stand2))
    return 1;
  ZcArray<void*> seeds;
  KxGeFillet::math_fillet_CC_arc_radius_new(stand1, stand2, radius, seeds);
  ZcGePoint2dArray starts;
  usableSeeds(seeds, stand1, stand2, starts);
  // The first step: a tenth of the distance of two seeds whose start
  // stations are close.
  double delta = 1.0;
  // The threshold shrinks with the step: seeds at stations 5.00 and 5.04 of equal elevation set it
  // to 0.004, and a later pair counts only if its stations are closer than 0.0004.
  for (int i = 0; i < starts.length(); ++i)
    for (int j = i + 1; j < starts.length(); ++j)
      if (std::fabs(starts[i].x - starts[j].x) < 0.1 * delta) delta = starts[i].distanceTo(starts[j]) / 10.0;
  // The seeds' start points projected onto the source; the source's
  // parameter slides between 0 and L.
  ZcGeDoubleArray positions;
  // A station measured from the base point is the same parameter that pointAtLengthProj takes in
  // the candidate below.
  for (int i = 0; i < starts.length(); ++i)
    positions.append(source.closestPointTo(starts[i], 0).x - source.m_basePoint.x);
  auto candidate = [&](double t, bool, KxGeParabola& best, double& deviation) {
    if (!fillet_PP_PointStart(source, target, source.pointAtLengthProj(t), best, extend)) return false;
    deviation = radiusMiss(best, radius);
    return true;
  };
  // The slide is limited to the source's projected length, so the curves start on the source
  // itself.
  slideRefine(positions, delta, source.m_lengthProj, candidate, out);
  return 1;
}

// -------------------------------------------------------- common tangents

int KxGeParabola::fillet_Tangent_PP(const KxGeParabola& p1, const KxGeParabola& p2, ZcGeLineSeg2d& tangent) {
  // The touching point on p1 stays within its length, because the search runs from 0 to the
  // projected length; p2 answers with its point of equal grade.
  return commonTangent(
      p1, [&](double g) { return p2.pointAtGrade(g); }, tangent);
}

int KxGeParabola::fillet_Tangent_PC(const KxGeParabola& p, const ZcGeCircArc2d& arc, ZcGeLineSeg2d& tangent) {
  return commonTangent(
      p, [&](double g) { return mathPointByGrade(arc, g); }, tangent);
}

ZcGePoint2d KxGeParabola::mathPointByGrade(const ZcGeCircArc2d& arc, double grade) {
  const double s = arc.startAng(), e = arc.endAng();
  const bool lowerHalf = (!arc.isClockWise() && s < e && s < kPi) || (arc.isClockWise() && s > e && s <= kPi);
  // Both vectors are perpendicular to (1, grade), so the circle has that grade where the ray meets
  // it. With centre (3, 3), radius sqrt(2) and grade 1 they lead to (4, 2) and (2, 4).
  const ZcGeVector2d dir = lowerHalf ? ZcGeVector2d(grade, -1.0) : ZcGeVector2d(-grade, 1.0);
  // The full circle is intersected, so the returned point may lie outside the arc's own angles.
  const ZcGeCircArc2d circle(arc.center(), arc.radius());
  int n = 0;
  ZcGePoint2d p1, p2;
  if (!circle.intersectWith(ZcGeRay2d(arc.center(), dir), n, p1, p2, gTol()) || n < 1) return kNoPoint;
  return p1;
}

void KxGeParabola::kxmtTrimArc(const ZcGeCircArc2d& range, ZcGeCircArc2d& arc) {
  // Arcs of different circles have no common range to cut to, and arc is left unchanged.
  if (!range.center().isEqualTo(arc.center(), gTol()) || std::fabs(range.radius() - arc.radius()) > gTol().equalPoint())
    return;
  const bool startOn = arc.isOn(range.startPoint(), gTol());
  const bool endOn = arc.isOn(range.endPoint(), gTol());
  if (startOn && endOn) {
    arc = range;
    return;
  }
  if (!startOn && !endOn) {
    // Either the arc lies within the range, or they do not overlap.
    if (!range.isOn(arc.startPoint(), gTol())) arc.setAngles(0.0, 0.0);
    return;
  }
  // One end of the range lies on the arc and is where it is cut. For a range of 0 to 90 degrees
  // and an arc of 45 to 135 degrees the cut is at 90, and the piece from 45 to 90 is kept.
  const ZcGePoint2d cut = startOn ? range.startPoint() : range.endPoint();
  ZcGeCurve2d *first = nullptr, *second = nullptr;
  arc.getSplitCurves(arc.paramOf(cut, gTol()), first, second);
  // The split allocates its pieces and this method owns them, so a lone piece is released too;
  // deleting a null pointer does nothing.
  if (first == nullptr || second == nullptr) {
    delete first;
    delete second;
    arc.setAngles(0.0, 0.0);
    return;
  }
  // The piece that starts inside the range is the overlap.
  ZcGePoint2d firstStart;
  first->hasStartPoint(firstStart);
  ZcGeCurve2d* kept = range.isOn(firstStart, gTol()) ? first : second;
  ZcGePoint2dArray samples;
  // Three samples, both ends and one between them, are enough to rebuild the piece as an arc.
  kept->getSamplePoints(3, samples);
  if (samples.length() == 3) arc.set(samples[0], samples[1], samples[2]);
  // Released only now because kept points to one of the two pieces.
  delete first;
  delete second;
}
