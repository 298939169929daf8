// Curve fit and spline fit of heavy polylines.
#include "PolyFit.h"

#include <algorithm>
#include <cmath>

#include <ge/Vector2d.h>

namespace kxp::ent {

namespace {

// Positive when v lies counterclockwise of u, which gives the bulges below their sign.
double polyFitCross(const ZcGeVector2d& u, const ZcGeVector2d& v) { return u.x * v.y - u.y * v.x; }
double polyFitDot(const ZcGeVector2d& u, const ZcGeVector2d& v) { return u.x * v.x + u.y * v.y; }
ZcGeVector2d unit(const ZcGeVector2d& v) {
  const double l = v.length();
  // A zero vector has no direction; the x axis stands in for it and avoids a division by zero.
  return l > 0.0 ? v / l : ZcGeVector2d(1.0, 0.0);
}
// The bulge of the arc from a to b that leaves a along the tangent t.
double bulgeFromTangent(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGeVector2d& t) {
  const ZcGeVector2d c = b - a;
  if (c.length() <= 0.0) return 0.0;
  const double ang = std::atan2(polyFitCross(t, c), polyFitDot(t, c));  // half the sweep
  // A bulge is the tangent of a quarter of the sweep, hence half of ang. Leaving along (1,0)
  // toward (1,1) gives ang 45 degrees, a sweep of 90 and a bulge of about 0.414.
  return std::tan(ang / 2.0);
}

}  // namespace

void CurveFitChain(const std::vector<ZcGePoint2d>& pts, bool closed, std::vector<FitVertex>& out) {
  out.clear();
  const std::size_t n = pts.size();
  if (n < 2) {
    for (std::size_t i = 0; i < n; ++i) out.push_back({pts[i], 0.0, false, i});
    return;
  }
  std::vector<ZcGeVector2d> tan(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (closed || (i > 0 && i + 1 < n)) {
      // Adding n before the subtraction keeps the unsigned index from wrapping below zero at i =
      // 0.
      const ZcGePoint2d& prev = pts[(i + n - 1) % n];
      const ZcGePoint2d& next = pts[(i + 1) % n];
      tan[i] = unit(next - prev);
    }
  }
  if (!closed) {
    // The end tangents mirror the neighbour's tangent about the end chord.
    auto endTangent = [&](const ZcGeVector2d& chord, const ZcGeVector2d& neighbour, bool haveNeighbour) {
      const ZcGeVector2d c = unit(chord);
      if (!haveNeighbour) return c;
      // Reflection about the unit chord: with c = (1,0), a neighbour of (0.6,0.8) gives
      // (0.6,-0.8).
      return unit(c * (2.0 * polyFitDot(c, neighbour)) - neighbour);
    };
    // Uses the interior tangents, so the loop above must have run. With two points there is no
    // interior tangent and both ends take the chord, giving a straight segment.
    tan[0] = endTangent(pts[1] - pts[0], tan[1], n > 2);
    tan[n - 1] = endTangent(pts[n - 1] - pts[n - 2], tan[n - 2], n > 2);
  }
  const std::size_t spans = closed ? n : n - 1;
  for (std::size_t i = 0; i < spans; ++i) {
    const ZcGePoint2d p0 = pts[i], p1 = pts[(i + 1) % n];
    const ZcGeVector2d t0 = tan[i], t1 = tan[(i + 1) % n];
    const ZcGeVector2d v = p1 - p0;
    if (v.length() <= 0.0) {
      // Coincident points have no arc between them, but the vertex is still listed so that none of
      // the given ones is lost.
      out.push_back({p0, 0.0, false, i});
      continue;
    }
    // The joint of the biarc with equal tangent lengths d at both ends.
    const ZcGeVector2d t = t0 + t1;
    // Comes from requiring the distance from q0 to q1 to be 2d, a quadratic in d. Equal tangents
    // make denom 0 and leave a linear equation: for v = (2,0) and both tangents (1,0), d = 4 / 8 =
    // 0.5 and the joint falls at the middle.
    const double denom = 2.0 * (1.0 - polyFitDot(t0, t1));
    const double vt = polyFitDot(v, t);
    double d = 0.0;
    if (std::fabs(denom) > 1e-12) {
      d = (-vt + std::sqrt(vt * vt + denom * polyFitDot(v, v))) / denom;
    } else if (std::fabs(polyFitDot(v, t0)) > 1e-12) {
      d = polyFitDot(v, v) / (4.0 * polyFitDot(v, t0));
    }
    const ZcGePoint2d q0 = p0 + t0 * d, q1 = p1 - t1 * d;
    const ZcGePoint2d joint(0.5 * (q0.x + q1.x), 0.5 * (q0.y + q1.y));
    // Without a usable joint a single arc is drawn, which follows the start tangent but need not
    // meet the end one. The negated comparison also catches NaN.
    if (!(d > 0.0) || !std::isfinite(d) || joint.distanceTo(p0) <= 0.0 || joint.distanceTo(p1) <= 0.0) {
      out.push_back({p0, bulgeFromTangent(p0, p1, t0), false, i});
      continue;
    }
    out.push_back({p0, bulgeFromTangent(p0, joint, t0), false, i});
    out.push_back({joint, bulgeFromTangent(joint, p1, unit(q1 - q0)), true, i});
  }
  if (!closed) out.push_back({pts[n - 1], 0.0, false, n - 1});
}

void BSplineSamples(const std::vector<ZcGePoint3d>& ctlIn, int degree, bool closed, int segs,
                    std::vector<ZcGePoint3d>& out) {
  out.clear();
  std::vector<ZcGePoint3d> ctl = ctlIn;
  // Also protects the clamp below, whose upper bound would fall under 1 for an open frame of one
  // point.
  if (ctl.size() < 2 || segs < 1) {
    out = ctl;
    return;
  }
  // An open spline needs one more control point than its degree: 3 points with degree 5 are
  // evaluated at degree 2.
  degree = std::clamp(degree, 1, static_cast<int>(ctl.size()) - (closed ? 0 : 1));
  const int p = degree;
  std::vector<double> knots;
  if (closed) {
    // Periodic: the first p control points repeated, uniform knots.
    for (int i = 0; i < p; ++i) ctl.push_back(ctlIn[static_cast<std::size_t>(i) % ctlIn.size()]);
    const int m = static_cast<int>(ctl.size()) + p + 1;
    for (int i = 0; i < m; ++i) knots.push_back(static_cast<double>(i));
  } else {
    // The end knots repeat p + 1 times, which pins the curve to its end points. Five points of
    // degree 3 give 0,0,0,0,1,2,2,2,2.
    const int nc = static_cast<int>(ctl.size());
    const int inner = nc - p - 1;
    for (int i = 0; i <= p; ++i) knots.push_back(0.0);
    for (int i = 1; i <= inner; ++i) knots.push_back(static_cast<double>(i));
    for (int i = 0; i <= p; ++i) knots.push_back(static_cast<double>(inner + 1));
  }
  const int nc = static_cast<int>(ctl.size());
  const double u0 = knots[p], u1 = knots[nc];
  auto eval = [&](double u) {
    // Finds the knot span holding u. Stopping at nc - 1 keeps the end parameter u1 in the last
    // span.
    int k = p;
    while (k < nc - 1 && u >= knots[k + 1]) ++k;
    std::vector<ZcGePoint3d> d;
    for (int j = 0; j <= p; ++j) d.push_back(ctl[k - p + j]);
    // De Boor's scheme, blending p + 1 points down to one. j must run downward, because d[j - 1]
    // has to hold the previous round's value.
    for (int r = 1; r <= p; ++r)
      for (int j = p; j >= r; --j) {
        const int i = k - p + j;
        const double den = knots[i + p - r + 1] - knots[i];
        const double a = den > 0.0 ? (u - knots[i]) / den : 0.0;
        d[j] = ZcGePoint3d(d[j - 1].x + (d[j].x - d[j - 1].x) * a, d[j - 1].y + (d[j].y - d[j - 1].y) * a,
                           d[j - 1].z + (d[j].z - d[j - 1].z) * a);
      }
    return d[p];
  };
  // Inner knots are one apart, so the parameter range equals the number of spans. Two spans with 8
  // segments each give 17 points, both ends included.
  const int spans = static_cast<int>(std::lround(u1 - u0));
  const int total = std::max(1, spans) * segs;
  for (int i = 0; i <= total; ++i) out.push_back(eval(u0 + (u1 - u0) * i / total));
}

int SegsPerSpan(int fitCount, int ctlCount, int degree, bool closed, int fallback) {
  if (ctlCount < 2) return fallback;
  degree = std::clamp(degree, 1, ctlCount - (closed ? 0 : 1));
  const int spans = closed ? ctlCount : ctlCount - degree;
  // Reverses the count of BSplineSamples: 17 points over 5 open control points of degree 3 are 16
  // segments in 2 spans, so 8. With 18 points the division leaves a remainder and fallback is
  // returned.
  if (spans < 1 || fitCount < 2 || (fitCount - 1) % spans != 0) return fallback;
  return std::max(1, (fitCount - 1) / spans);
}

}  // namespace kxp::ent
