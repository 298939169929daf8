// Private helpers shared by the spline, polyline, composite and intersection
// classes: dimension traits over the 2D/3D value types, an axis-aligned box
// tree for nearest-piece searches, and small numeric utilities.
#pragma once

#include <ge/BoundBlock2d.h>
#include <ge/BoundBlock3d.h>
#include <ge/Curve2d.h>
#include <ge/Curve3d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kxp {

template <int D> struct GeDim;
template <> struct GeDim<2> {
  using Point = ZcGePoint2d;
  using Vector = ZcGeVector2d;
  using Curve = ZcGeCurve2d;
  using Box = ZcGeBoundBlock2d;
  using PointArray = ZcGePoint2dArray;
  using VectorArray = ZcGeVector2dArray;
};
template <> struct GeDim<3> {
  using Point = ZcGePoint3d;
  using Vector = ZcGeVector3d;
  using Curve = ZcGeCurve3d;
  using Box = ZcGeBoundBlock3d;
  using PointArray = ZcGePoint3dArray;
  using VectorArray = ZcGeVector3dArray;
};

inline ZcGeBoundBlock2d makeBox(const ZcGePoint2d& a, const ZcGePoint2d& b) { return ZcGeBoundBlock2d(a, b); }
inline ZcGeBoundBlock3d makeBox(const ZcGePoint3d& a, const ZcGePoint3d& b) { return ZcGeBoundBlock3d(a, b); }

// Axis-aligned box of doubles.
template <int D> struct Aabb {
  double lo[D], hi[D];
  static Aabb empty() {
    Aabb b;
    for (int i = 0; i < D; ++i) {
      b.lo[i] = std::numeric_limits<double>::infinity();
      b.hi[i] = -std::numeric_limits<double>::infinity();
    }
    return b;
  }
  template <class P> void add(const P& p) {
    for (int i = 0; i < D; ++i) {
      lo[i] = std::min(lo[i], p[i]);
      hi[i] = std::max(hi[i], p[i]);
    }
  }
  void add(const Aabb& o) {
    for (int i = 0; i < D; ++i) {
      lo[i] = std::min(lo[i], o.lo[i]);
      hi[i] = std::max(hi[i], o.hi[i]);
    }
  }
  void swell(double d) {
    for (int i = 0; i < D; ++i) { lo[i] -= d; hi[i] += d; }
  }
  bool overlaps(const Aabb& o) const {
    for (int i = 0; i < D; ++i)
      if (lo[i] > o.hi[i] || o.lo[i] > hi[i]) return false;
    return true;
  }
  template <class P> double dist2(const P& p) const {
    double s = 0.0;
    for (int i = 0; i < D; ++i) {
      const double d = p[i] < lo[i] ? lo[i] - p[i] : (p[i] > hi[i] ? p[i] - hi[i] : 0.0);
      s += d * d;
    }
    return s;
  }
};

// Bounding-volume tree over consecutive pieces (segments of a polyline,
// components of a chain). Consecutive pieces are spatially coherent, so a
// balanced split by index makes a good tree, built in linear time.
template <int D> class BoxTree {
public:
  void clear() { mNodes.clear(); }
  bool empty() const { return mNodes.empty(); }
  void build(const std::vector<Aabb<D>>& leaves) {
    mNodes.clear();
    if (leaves.empty()) return;
    mNodes.reserve(2 * leaves.size());
    buildRange(leaves, 0, static_cast<int>(leaves.size()));
  }
  // Visits leaves in order of increasing box distance from p while a leaf can
  // still beat `best2` (squared distance); visit(leaf) returns the squared
  // distance of its exact nearest point and updates the caller's best.
  template <class P, class F> void nearest(const P& p, double& best2, F&& visit) const {
    if (mNodes.empty()) return;
    nearestRec(0, p, best2, visit);
  }
  // Leaves whose boxes overlap `box`.
  void query(const Aabb<D>& box, std::vector<int>& out) const {
    if (mNodes.empty()) return;
    queryRec(0, box, out);
  }

private:
  struct Node {
    Aabb<D> box;
    int left = -1, right = -1, leaf = -1;
  };
  int buildRange(const std::vector<Aabb<D>>& leaves, int lo, int hi) {
    const int idx = static_cast<int>(mNodes.size());
    mNodes.push_back(Node());
    if (hi - lo == 1) {
      mNodes[idx].box = leaves[lo];
      mNodes[idx].leaf = lo;
      return idx;
    }
    const int mid = (lo + hi) / 2;
    const int l = buildRange(leaves, lo, mid);
    const int r = buildRange(leaves, mid, hi);
    Aabb<D> b = mNodes[l].box;
    b.add(mNodes[r].box);
    mNodes[idx].box = b;
    mNodes[idx].left = l;
    mNodes[idx].right = r;
    return idx;
  }
  template <class P, class F> void nearestRec(int n, const P& p, double& best2, F& visit) const {
    const Node& node = mNodes[n];
    if (node.leaf >= 0) {
      visit(node.leaf);
      return;
    }
    const double dl = mNodes[node.left].box.dist2(p);
    const double dr = mNodes[node.right].box.dist2(p);
    const int first = dl <= dr ? node.left : node.right;
    const int second = dl <= dr ? node.right : node.left;
    const double d1 = std::min(dl, dr), d2 = std::max(dl, dr);
    if (d1 <= best2) nearestRec(first, p, best2, visit);
    if (d2 <= best2) nearestRec(second, p, best2, visit);
  }
  void queryRec(int n, const Aabb<D>& box, std::vector<int>& out) const {
    const Node& node = mNodes[n];
    if (!node.box.overlaps(box)) return;
    if (node.leaf >= 0) {
      out.push_back(node.leaf);
      return;
    }
    queryRec(node.left, box, out);
    queryRec(node.right, box, out);
  }
  std::vector<Node> mNodes;
};

// Closest parameter on the segment a + s (b - a), s in [0, 1].
template <class P> double segmentClosestFraction(const P& a, const P& b, const P& q) {
  const auto d = b - a;
  const double l2 = d.lengthSqrd();
  if (l2 <= 0.0) return 0.0;
  const double s = (q - a).dotProduct(d) / l2;
  return s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
}

// Adaptive Gauss-Legendre (5 points) of a smooth integrand on [a, b].
template <class F> double integrate(F&& f, double a, double b, double tol, int depth = 0) {
  static const double x[5] = {0.0, 0.5384693101056831, -0.5384693101056831, 0.9061798459386640,
                              -0.9061798459386640};
  static const double w[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                              0.2369268850561891, 0.2369268850561891};
  auto gauss = [&](double lo, double hi) {
    const double c = 0.5 * (lo + hi), h = 0.5 * (hi - lo);
    double s = 0.0;
    for (int i = 0; i < 5; ++i) s += w[i] * f(c + h * x[i]);
    return s * h;
  };
  const double whole = gauss(a, b);
  const double m = 0.5 * (a + b);
  const double halves = gauss(a, m) + gauss(m, b);
  if (depth >= 30 || std::fabs(whole - halves) <= std::max(tol, 1e-15 * std::fabs(halves))) return halves;
  return integrate(f, a, m, 0.5 * tol, depth + 1) + integrate(f, m, b, 0.5 * tol, depth + 1);
}

// Parameter of the point closest to q on a smooth curve piece, given sorted
// sample parameters covering the range (ends included): every sampled local
// minimum is refined by safeguarded Newton on (C(t) - q) . C'(t) = 0 inside
// its bracket. eval(t, nd, derivs) returns C(t) and nd derivatives.
template <class P, class V, class Eval>
double closestParamSampled(Eval&& eval, const std::vector<double>& ts, const P& q) {
  const int n = static_cast<int>(ts.size()) - 1;
  if (n < 0) return 0.0;
  std::vector<double> d2(n + 1);
  for (int i = 0; i <= n; ++i) d2[i] = (eval(ts[i], 0, nullptr) - q).lengthSqrd();
  int bi = 0;
  for (int i = 1; i <= n; ++i)
    if (d2[i] < d2[bi]) bi = i;
  double bestT = ts[bi], best = d2[bi];
  auto g = [&](double t, double& dg) {
    V d[2];
    const P p = eval(t, 2, d);
    const V r = p - q;
    dg = d[0].dotProduct(d[0]) + r.dotProduct(d[1]);
    return r.dotProduct(d[0]);
  };
  for (int i = 0; i <= n; ++i) {
    const bool leftOk = i == 0 || d2[i] <= d2[i - 1];
    const bool rightOk = i == n || d2[i] <= d2[i + 1];
    if (!leftOk || !rightOk) continue;
    double lo = ts[i > 0 ? i - 1 : 0], hi = ts[i < n ? i + 1 : n];
    double t = ts[i];
    double dg = 0.0;
    double glo = g(lo, dg);
    for (int it = 0; it < 60 && hi > lo; ++it) {
      const double gv = g(t, dg);
      if (gv == 0.0) break;
      if ((gv < 0.0) == (glo < 0.0)) { lo = t; glo = gv; } else { hi = t; }
      double tn = dg > 0.0 ? t - gv / dg : 0.5 * (lo + hi);
      if (!(tn > lo && tn < hi)) tn = 0.5 * (lo + hi);
      if (std::fabs(tn - t) <= 1e-15 * (1.0 + std::fabs(t))) { t = tn; break; }
      t = tn;
    }
    const double dd = (eval(t, 0, nullptr) - q).lengthSqrd();
    if (dd < best) { best = dd; bestT = t; }
  }
  return bestT;
}

// Parameters from `cuts` (sorted, ends included) refined by bisection until
// the curve stays within eps of every chord (tested at the quarter points and
// the middle of each piece). point(t) returns the curve point.
template <class P, class F>
std::vector<double> adaptiveParams(F&& point, const std::vector<double>& cuts, double eps, int maxDepth = 16) {
  std::vector<double> out;
  if (cuts.empty()) return out;
  struct Item { double a, b; P pa, pb; int depth; };
  out.push_back(cuts.front());
  std::vector<Item> stack;
  P prev = point(cuts.front());
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    if (!(cuts[i + 1] > cuts[i])) continue;
    const P pb = point(cuts[i + 1]);
    stack.push_back({cuts[i], cuts[i + 1], prev, pb, 0});
    prev = pb;
    while (!stack.empty()) {
      Item it = stack.back();
      stack.pop_back();
      const double m = 0.5 * (it.a + it.b);
      const P pm = point(m);
      double dev = (pm - (it.pa + (it.pb - it.pa) * 0.5)).length();
      if (dev <= eps) {
        const P q1 = point(0.5 * (it.a + m)), q3 = point(0.5 * (m + it.b));
        dev = std::max((q1 - (it.pa + (it.pb - it.pa) * 0.25)).length(), (q3 - (it.pa + (it.pb - it.pa) * 0.75)).length());
      }
      if (dev > eps && it.depth < maxDepth) {
        // Right half below the left so the left is handled first.
        stack.push_back({m, it.b, pm, it.pb, it.depth + 1});
        stack.push_back({it.a, m, it.pa, pm, it.depth + 1});
      } else {
        out.push_back(it.b);
      }
    }
  }
  return out;
}

inline bool finite(double v) { return std::isfinite(v); }

}  // namespace kxp
