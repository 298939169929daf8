// Helpers shared by the parabola's fillet members.
#include "ParabolaSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Gives fillet code an iterative search along an element, plus the arc, slope and mirror helpers
// around it. slideRefine sees only a position r and a callback. arcPosition, arcPointAt and
// arcTotal convert between such positions and points of an arc; the three measure from the same
// interval start with the same tolerance, so their values can be mixed. A parabola with NaN fields
// stands for "no result": unwritten builds it, and mirrorBack and mirrorAll drop it through
// finite().
KxGeParabola KxPfParabola::unwritten() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return KxGeParabola(ZcGePoint2d(nan, nan), nan, nan, nan);
}

double KxPfParabola::seedStep(const ZcGePoint2dArray& starts) {
  double delta = 1.0;
  for (int i = 0; i < starts.length(); ++i)
    for (int j = i + 1; j < starts.length(); ++j) {
      const double dist = starts[i].distanceTo(starts[j]);
      // Each replacement also tightens the test for later pairs: a pair 0.05 apart turns 1 into
      // 0.005, after which a pair 0.01 apart no longer counts, as 0.01 is not below 0.0005.
      if (dist < 0.1 * delta) delta = dist / 10.0;
    }
  return delta;
}

void KxPfParabola::mirrorAll(ZcArray<KxGeParabola>& curves, const ZcGePoint2d& p) {
  ZcArray<KxGeParabola> kept;
  for (int i = 0; i < curves.length(); ++i) {
    KxGeParabola c = curves[i];
    c.mirrorVert(p);
    if (finite(c)) kept.append(c);
  }
  curves = kept;
}

int KxPfParabola::mirrorBack(KxGeParabola p, const ZcGePoint2d& axisPoint, int result, KxGeParabola& out) {
  if (!finite(p)) return 0;
  p.mirrorVert(axisPoint);
  if (!finite(p)) return 0;
  out = p;
  return result;
}

bool KxPfParabola::tangentSegment(const ZcGeCircArc2d& arc, const ZcGePoint2d& p, ZcGeLineSeg2d& seg, bool reversed) {
  ZcGeLine2d line;
  if (!arc.tangent(p, line, ZcGeContext::gTol)) return false;
  const ZcGeVector2d u = line.direction();
  if (reversed)
    seg.set(p + u, p - u);
  else
    seg.set(p - u, p + u);
  return true;
}

bool KxPfParabola::slopeOf(const ZcGeLineSeg2d& line, double& slope) {
  const ZcGePoint2d a = line.startPoint(), b = line.endPoint();
  if (!finite(a) || !finite(b)) return false;
  const double dx = b.x - a.x;
  // Segments drawn towards smaller x pass too: (0,0) to (10,2) and its reverse both give 0.2.
  if (!(std::fabs(dx) >= ZcGeContext::gTol.equalPoint())) return false;
  const double s = (b.y - a.y) / dx;
  if (!std::isfinite(s)) return false;
  slope = s;
  return true;
}

double KxPfParabola::arcPosition(const ZcGeCircArc2d& arc, const ZcGePoint2d& p) {
  ZcGeInterval iv(1e-12);
  arc.getInterval(iv);
  return arc.length(iv.lowerBound(), arc.paramOf(p), 1e-12);
}

ZcGePoint2d KxPfParabola::arcPointAt(const ZcGeCircArc2d& arc, double r) {
  ZcGeInterval iv(1e-12);
  arc.getInterval(iv);
  return arc.evalPoint(arc.paramAtLength(iv.lowerBound(), r, true, 1e-12));
}

double KxPfParabola::arcTotal(const ZcGeCircArc2d& arc) {
  ZcGeInterval iv(1e-12);
  arc.getInterval(iv);
  return arc.length(iv.lowerBound(), iv.upperBound(), 1e-12);
}

void KxPfParabola::deleteArcs(ZcArray<void*>& arcs) {
  for (int i = 0; i < arcs.length(); ++i) delete static_cast<ZcGeCircArc2d*>(arcs[i]);
  arcs.setPhysicalLength(0);
}

void KxPfParabola::slideRefine(const ZcGeDoubleArray& seedPositions, double initialStep, double total,
                               const SlideCandidate& candidate, ZcArray<KxGeParabola>& out) {
  for (int i = 0; i < seedPositions.length(); ++i) {
    double r = seedPositions[i];
    KxGeParabola best;
    double h = 0.0;
    if (!candidate(r, true, best, h) || !std::isfinite(h)) continue;
    double delta = initialStep;
    int lastMove = 0;  // -1 backward, +1 forward, 0 none
    // The moves are counted and stop at kMaxSlideMoves: held at an end of
    // the element (the neighbour beyond it clamped onto the same position,
    // so of the same deviation), the slide would move onto that position
    // again and again without ever making its step finer, and the fillet
    // would never return.
    for (int n = 0; h > 1e-8 && delta >= 1e-14 && n < kMaxSlideMoves; ++n) {
      // Example with deviation |r - 3.2|, r = 3 and delta = 1: positions 2 and 4 miss by 1.2 and
      // 0.8, both worse than 0.2, so delta becomes 0.1; two forward moves then reach 3.2.
      const double rb = std::max(r - delta, 0.0), rf = std::min(r + delta, total);
      KxGeParabola cb, cf;
      // 1e20 ranks a neighbour without a candidate behind real ones, so the slide turns away from
      // it.
      double hb = 1e20, hf = 1e20;
      if (!candidate(rb, false, cb, hb) || !std::isfinite(hb)) hb = 1e20;
      if (!candidate(rf, false, cf, hf) || !std::isfinite(hf)) hf = 1e20;
      if (hb > h && hf > h) {
        delta /= 10.0;
        lastMove = 0;
        continue;
      }
      // Equal deviations go forward.
      if (hf > hb) {
        r = rb;
        h = hb;
        best = cb;
        if (lastMove == 1) delta /= 10.0;
        lastMove = -1;
      } else {
        r = rf;
        h = hf;
        best = cf;
        if (lastMove == -1) delta /= 10.0;
        lastMove = 1;
      }
    }
    // Looser than the 1e-8 that ends the loop, so a slide stopped by its step or move limit can
    // still count.
    if (h < 1e-4) out.append(best);
  }
}
