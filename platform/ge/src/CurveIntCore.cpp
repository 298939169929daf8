/*
 * Searches span by span: intersect boxes the spans of both curves, looks up overlapping pairs in a
 * tree over the second curve, and hands a start from each pair's chords to refine. What converges
 * is sorted, tested by isTangentAt and merged by position. Evaluators write into fixed buffers, so
 * dim may be at most 3, and both curves must have the same one.
 */
#include "CurveIntCore.h"

#include "CurveKit.h"

namespace kxp::cci {

namespace {

double dot(const double* a, const double* b, int d) {
  double s = 0.0;
  for (int i = 0; i < d; ++i) s += a[i] * b[i];
  return s;
}

double dist(const double* a, const double* b, int d) {
  double s = 0.0;
  for (int i = 0; i < d; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(s);
}

// Holds three coordinates even for 2D problems so that one box type serves both; the unused one
// stays 0 on both curves and does not keep boxes apart.
struct Pt {
  double v[3] = {0.0, 0.0, 0.0};
  double operator[](int i) const { return v[i]; }
};

// Box i covers samples[i] to samples[i + 1], so n samples give n - 1 boxes. The sample points are
// handed back in pts, to serve as chord ends.
std::vector<Aabb<3>> pieceBoxes(const Curve& c, double tol, std::vector<Pt>& pts) {
  const int n = static_cast<int>(c.samples.size());
  pts.assign(n, Pt());
  for (int i = 0; i < n; ++i) c.eval(c.samples[i], 0, pts[i].v);
  std::vector<Aabb<3>> boxes;
  for (int i = 0; i + 1 < n; ++i) {
    Pt mid;
    c.eval(0.5 * (c.samples[i] + c.samples[i + 1]), 0, mid.v);
    double chordMid[3];
    for (int k = 0; k < 3; ++k) chordMid[k] = 0.5 * (pts[i].v[k] + pts[i + 1].v[k]);
    const double dev = dist(mid.v, chordMid, c.dim);
    Aabb<3> b = Aabb<3>::empty();
    b.add(pts[i]);
    b.add(pts[i + 1]);
    b.add(mid);
    // The distance from curve to chord at the middle estimates the bulge, and doubling it leaves
    // room for the parts not evaluated. A deviation of 0.1 with tol 0.001 swells the box by 0.201.
    b.swell(2.0 * dev + tol);
    boxes.push_back(b);
  }
  return boxes;
}

}  // namespace

// Solves the 2 by 2 normal equations of the linearized gap for both steps at once, which also
// serves 3D, where three equations face two unknowns. t1 and t2 are overwritten even when the
// result is false.
bool refine(const Curve& c1, const Curve& c2, double& t1, double& t2, double tol) {
  const int d = c1.dim;
  double a[6], b[6];
  double lambda = 0.0;
  double prevErr = std::numeric_limits<double>::infinity();
  for (int it = 0; it < 60; ++it) {
    c1.eval(t1, 1, a);
    c2.eval(t2, 1, b);
    double F[3];
    for (int k = 0; k < d; ++k) F[k] = a[k] - b[k];
    const double err = std::sqrt(dot(F, F, d));
    if (!std::isfinite(err)) return false;
    const double* d1 = a + d;
    const double* d2 = b + d;
    const double a11 = dot(d1, d1, d), a22 = dot(d2, d2, d), a12 = -dot(d1, d2, d);
    const double r1 = -dot(d1, F, d), r2 = dot(d2, F, d);
    // Stops far below the tolerance, or within it once a step no longer halves the error. With tol
    // 1e-6, an error of 5e-7 after 8e-7 is accepted, while 1e-7 after 8e-7 goes on.
    if (err <= tol * 1e-3 || (err <= tol && err >= 0.5 * prevErr)) return err <= tol;
    prevErr = err;
    // Parallel tangents make a11 * a22 equal to a12 squared; this small damping lifts the
    // determinant off zero.
    lambda = 1e-12 * (a11 + a22);
    double det = (a11 + lambda) * (a22 + lambda) - a12 * a12;
    // The negated comparison also catches NaN.
    if (!(std::fabs(det) > 1e-300)) return err <= tol;
    double dt1 = (r1 * (a22 + lambda) - a12 * r2) / det;
    double dt2 = ((a11 + lambda) * r2 - a12 * r1) / det;
    // Keep the step inside the ranges (and modest in size).
    const double span1 = c1.hi - c1.lo, span2 = c2.hi - c2.lo;
    // On a range of [0, 8] a step of 5 is cut to 2.
    const double lim = 0.25;
    if (std::fabs(dt1) > lim * span1) dt1 = (dt1 > 0 ? 1 : -1) * lim * span1;
    if (std::fabs(dt2) > lim * span2) dt2 = (dt2 > 0 ? 1 : -1) * lim * span2;
    const double n1 = std::clamp(t1 + dt1, c1.lo, c1.hi);
    const double n2 = std::clamp(t2 + dt2, c2.lo, c2.hi);
    // Both parameters are stuck, for example at range ends, so another pass would repeat this one.
    if (n1 == t1 && n2 == t2) return err <= tol;
    t1 = n1;
    t2 = n2;
  }
  // The last step has not been measured yet.
  c1.eval(t1, 0, a);
  c2.eval(t2, 0, b);
  return dist(a, b, d) <= tol;
}

bool isTangentAt(const Curve& c1, const Curve& c2, double t1, double t2) {
  const int d = c1.dim;
  double a[6], b[6];
  c1.eval(t1, 1, a);
  c2.eval(t2, 1, b);
  const double* d1 = a + d;
  const double* d2 = b + d;
  const double l1 = std::sqrt(dot(d1, d1, d)), l2 = std::sqrt(dot(d2, d2, d));
  // A vanishing derivative has no direction to compare.
  if (!(l1 > 0.0) || !(l2 > 0.0)) return false;
  const double c = dot(d1, d2, d) / (l1 * l2);
  return 1.0 - std::fabs(c) <= 1e-10;  // sine of the angle below ~1.4e-5
}

// hits is replaced, whereas touching is appended to.
void intersect(const Curve& c1, const Curve& c2, double tol, std::vector<Hit>& hits,
               std::vector<PiecePair>* touching, bool solve) {
  hits.clear();
  if (c1.samples.size() < 2 || c2.samples.size() < 2) return;
  const int d = c1.dim;
  std::vector<Pt> p1, p2;
  const std::vector<Aabb<3>> b1 = pieceBoxes(c1, tol, p1);
  const std::vector<Aabb<3>> b2 = pieceBoxes(c2, tol, p2);
  BoxTree<3> tree;
  tree.build(b2);
  double scale = 0.0;
  for (const Aabb<3>& b : b1)
    for (int k = 0; k < d; ++k) scale = std::max(scale, std::max(std::fabs(b.lo[k]), std::fabs(b.hi[k])));
  std::vector<Hit> raw;
  std::vector<int> cand;
  for (int i = 0; i < static_cast<int>(b1.size()); ++i) {
    cand.clear();
    tree.query(b1[i], cand);
    for (int j : cand) {
      if (touching) touching->push_back({i, j});
      if (!solve) continue;
      // Start from the closest approach of the two chords.
      const double* A = p1[i].v;
      const double* B = p1[i + 1].v;
      const double* C = p2[j].v;
      const double* D = p2[j + 1].v;
      double u[3], v[3], w[3];
      for (int k = 0; k < d; ++k) {
        u[k] = B[k] - A[k];
        v[k] = D[k] - C[k];
        w[k] = A[k] - C[k];
      }
      const double uu = dot(u, u, d), vv = dot(v, v, d), uv = dot(u, v, d);
      const double uw = dot(u, w, d), vw = dot(v, w, d);
      const double den = uu * vv - uv * uv;
      double s = 0.5, r = 0.5;
      // den equals uu * vv times the squared sine of the angle between the chords, so this rejects
      // parallel and zero-length chords, for which the quotients mean nothing.
      if (den > 1e-14 * uu * vv) {
        s = std::clamp((uv * vw - vv * uw) / den, 0.0, 1.0);
        r = std::clamp((uu * vw - uv * uw) / den, 0.0, 1.0);
      }
      const double a1 = c1.samples[i], e1 = c1.samples[i + 1];
      const double a2 = c2.samples[j], e2 = c2.samples[j + 1];
      const double starts[3][2] = {{s, r}, {0.0, 0.0}, {1.0, 1.0}};
      // Parallel chords have no single closest pair, so the middles and both pairs of matching
      // ends are tried.
      const int nStarts = den > 1e-14 * uu * vv ? 1 : 3;
      for (int k = 0; k < nStarts; ++k) {
        double t1 = a1 + starts[k][0] * (e1 - a1);
        double t2 = a2 + starts[k][1] * (e2 - a2);
        if (refine(c1, c2, t1, t2, tol)) raw.push_back({t1, t2, false});
      }
    }
  }
  // Sorting before merging makes the smallest t1 of each group the one that is kept.
  std::sort(raw.begin(), raw.end(), [](const Hit& x, const Hit& y) { return x.t1 < y.t1; });
  const double mergeDist = 10.0 * tol + 1e-9 * scale;
  for (Hit h : raw) {
    h.tangential = isTangentAt(c1, c2, h.t1, h.t2);
    double ph[3];
    c1.eval(h.t1, 0, ph);
    bool dup = false;
    // Compares places on the first curve, not parameters, so the start and end of a closed curve
    // merge into one hit.
    for (Hit& k : hits) {
      double pk[3];
      c1.eval(k.t1, 0, pk);
      const double dd = dist(ph, pk, d);
      bool same = dd <= mergeDist;
      if (!same && (h.tangential || k.tangential) && dd <= 1e-4 * std::max(scale, 1.0)) {
        // Near a touching point the solutions spread along the tangent; they
        // are one point when the curves stay together between them.
        double m1[3], m2[3];
        c1.eval(0.5 * (h.t1 + k.t1), 0, m1);
        c2.eval(0.5 * (h.t2 + k.t2), 0, m2);
        same = dist(m1, m2, d) <= 10.0 * tol + 1e-9 * scale;
      }
      if (same) {
        dup = true;
        k.tangential = k.tangential || h.tangential;
        break;
      }
    }
    if (!dup) hits.push_back(h);
  }
}

}  // namespace kxp::cci
