#include "CurveSplines.h"

#include <algorithm>
#include <cmath>

#include <dbent/Spline.h>
#include <ge/BoundBlock3d.h>
#include <ge/Curve3d.h>
#include <ge/Interval.h>
#include <ge/KnotVector.h>
#include <ge/NurbCurve3d.h>

#include "EntitySupport.h"

namespace kxp::ent {

namespace {

// One rational quadratic Bezier piece over [t0, t1]: end points p0, p2,
// middle control point p1 with weight w (the end weights are 1).
struct QuadPiece {
  ZcGePoint3d p0, p1, p2;
  double w = 1.0;
  double t1 = 0.0;  // end parameter (the start is the previous piece's end)
};

ZcGePoint3d mapped(const ZcGePoint2d& p, const ZcGeMatrix3d& m) {
  ZcGePoint3d q(p.x, p.y, 0.0);
  q.transformBy(m);
  return q;
}

ZcGePoint3d midPoint(const ZcGePoint3d& a, const ZcGePoint3d& b) {
  return ZcGePoint3d(0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z));
}

// The pieces of segment i (over [i, i + 1]).
void piecesOf(const BulgeSeg& s, double i, const ZcGeMatrix3d& m, std::vector<QuadPiece>& out) {
  const ZcGePoint3d a = mapped(s.a, m), b = mapped(s.b, m);
  if (!s.isArc()) {
    out.push_back({a, midPoint(a, b), b, 1.0, i + 1.0});
    return;
  }
  // A rational quadratic traces a circular arc exactly when its middle
  // control point is where the end tangents meet and its weight is the
  // cosine of half the sweep; pieces of a quarter turn at most keep the
  // weights well away from 0.
  const double phi = s.sweep();
  const int count = std::max(1, static_cast<int>(std::ceil(std::fabs(phi) / kHalfPi - 1e-9)));
  const double delta = phi / count;
  const ZcGePoint2d c = s.center();
  const double r = s.radius(), a0 = s.startAngle();
  ZcGePoint3d prev = a;
  for (int k = 0; k < count; ++k) {
    const double mid = a0 + delta * (k + 0.5);
    const double rm = r / std::cos(0.5 * delta);
    const ZcGePoint3d ctl = mapped(ZcGePoint2d(c.x + rm * std::cos(mid), c.y + rm * std::sin(mid)), m);
    const double end = a0 + delta * (k + 1);
    const ZcGePoint3d next = k + 1 == count ? b : mapped(ZcGePoint2d(c.x + r * std::cos(end), c.y + r * std::sin(end)), m);
    out.push_back({prev, ctl, next, std::cos(0.5 * delta), i + static_cast<double>(k + 1) / count});
    prev = next;
  }
}

ZcDbSpline* newSpline(int degree, bool rational, bool closed, const ZcGePoint3dArray& ctl, const ZcGeDoubleArray& knots,
                      const ZcGeDoubleArray& weights, const ZcDbEntity* props) {
  auto* spline = new ZcDbSpline();
  if (spline->setNurbsData(degree, rational, closed, false, ctl, knots, weights) != Zcad::eOk) {
    delete spline;
    return nullptr;
  }
  if (props != nullptr) CopyProperties(props, spline);
  return spline;
}

}  // namespace

ZcDbSpline* SplineThroughPoints(const std::vector<ZcGePoint3d>& pts, bool closed, const ZcDbEntity* props) {
  if (pts.size() < 2) return nullptr;
  ZcGePoint3dArray ctl;
  for (const ZcGePoint3d& p : pts) ctl.append(p);
  if (closed) ctl.append(pts.front());
  ZcGeDoubleArray knots, weights;
  const int n = ctl.length();
  knots.append(0.0);
  for (int i = 0; i < n; ++i) knots.append(static_cast<double>(i));
  knots.append(static_cast<double>(n - 1));
  return newSpline(1, false, closed, ctl, knots, weights, props);
}

ZcDbSpline* SplineFromBulgeChain(const std::vector<BulgeSeg>& segs, bool closed, const ZcGeMatrix3d& toWorld,
                                 const ZcDbEntity* props) {
  if (segs.empty()) return nullptr;
  bool arcs = false;
  for (const BulgeSeg& s : segs) arcs = arcs || s.isArc();
  if (!arcs) {
    std::vector<ZcGePoint3d> pts;
    for (const BulgeSeg& s : segs) pts.push_back(mapped(s.a, toWorld));
    pts.push_back(mapped(segs.back().b, toWorld));
    ZcDbSpline* spline = SplineThroughPoints(pts, false, props);
    if (spline != nullptr && closed) {
      // Same curve; only the flag tells it runs back to its start.
      int degree = 0;
      bool rational = false, c = false, periodic = false;
      ZcGePoint3dArray ctl;
      ZcGeDoubleArray knots, weights;
      double ct = 0.0, kt = 0.0;
      spline->getNurbsData(degree, rational, c, periodic, ctl, knots, weights, ct, kt);
      spline->setNurbsData(degree, rational, true, false, ctl, knots, weights, ct, kt);
    }
    return spline;
  }
  std::vector<QuadPiece> pieces;
  for (std::size_t i = 0; i < segs.size(); ++i) piecesOf(segs[i], static_cast<double>(i), toWorld, pieces);
  // Degree 2, each piece its own Bezier span: inner knots twice.
  ZcGePoint3dArray ctl;
  ZcGeDoubleArray knots, weights;
  ctl.append(pieces.front().p0);
  weights.append(1.0);
  for (int k = 0; k < 3; ++k) knots.append(0.0);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const QuadPiece& q = pieces[k];
    ctl.append(q.p1);
    weights.append(q.w);
    ctl.append(q.p2);
    weights.append(1.0);
    const int times = k + 1 == pieces.size() ? 3 : 2;
    for (int j = 0; j < times; ++j) knots.append(q.t1);
  }
  return newSpline(2, true, closed, ctl, knots, weights, props);
}

ZcDbSpline* SplineOfUniformFrame(const std::vector<ZcGePoint3d>& frame, int degree, bool closed,
                                 const ZcDbEntity* props) {
  if (frame.size() < 2) return nullptr;
  // The same knots and wrap-around as BSplineSamples, so the spline passes
  // through every sample the polyline's fit vertices hold.
  degree = std::clamp(degree, 1, static_cast<int>(frame.size()) - (closed ? 0 : 1));
  const int p = degree;
  ZcGePoint3dArray ctl;
  for (const ZcGePoint3d& q : frame) ctl.append(q);
  ZcGeDoubleArray knots, weights;
  if (closed) {
    for (int i = 0; i < p; ++i) ctl.append(frame[static_cast<std::size_t>(i) % frame.size()]);
    const int m = ctl.length() + p + 1;
    for (int i = 0; i < m; ++i) knots.append(static_cast<double>(i));
  } else {
    const int inner = ctl.length() - p - 1;
    for (int i = 0; i <= p; ++i) knots.append(0.0);
    for (int i = 1; i <= inner; ++i) knots.append(static_cast<double>(i));
    for (int i = 0; i <= p; ++i) knots.append(static_cast<double>(inner + 1));
  }
  return newSpline(p, false, closed, ctl, knots, weights, props);
}


// --- offsets as splines ---

namespace {

struct OffsetSampler {
  const ZcGeCurve3d& curve;
  ZcGeVector3d normal;
  double dist;
  // The offset point at t; false where the curve has no direction.
  bool at(double t, ZcGePoint3d& q) const {
    ZcGeVector3dArray d;
    const ZcGePoint3d c = curve.evalPoint(t, 1, d);
    const ZcGeVector3d right = d[0].crossProduct(normal);
    if (right.isZeroLength()) return false;
    q = c + right.normal() * dist;
    return true;
  }
  // 1 + dist * (signed curvature, positive turning left): the local scale of
  // the offset; zero or below where it turns back.
  double scaleAt(double t) const {
    ZcGeVector3dArray d;
    curve.evalPoint(t, 2, d);
    const double speed = d[0].length();
    if (!(speed > 0.0)) return 0.0;
    const double kappa = d[0].crossProduct(d[1]).dotProduct(normal) / (speed * speed * speed);
    return 1.0 + dist * kappa;
  }
};

}  // namespace

namespace {

// The cubic through points of the offset over [params.front(), params.back()],
// refined until it stays within tol; closedFit: a smooth closed piece.
Zcad::ErrorStatus fitOffsetPiece(const OffsetSampler& s, std::vector<double> params, bool closedFit, double tol,
                                 std::unique_ptr<ZcGeNurbCurve3d>& fit) {
  ZcGeVector3dArray d0, d1;
  s.curve.evalPoint(params.front(), 1, d0);
  s.curve.evalPoint(params.back(), 1, d1);
  // The offset runs parallel to the curve where it does not turn back.
  const ZcGeVector3d startTan = closedFit ? ZcGeVector3d() : d0[0];
  const ZcGeVector3d endTan = closedFit ? ZcGeVector3d() : d1[0];
  constexpr std::size_t kMaxPoints = 20000;
  for (int round = 0; round < 16; ++round) {
    ZcGePoint3dArray pts;
    for (double t : params) {
      ZcGePoint3d q;
      if (!s.at(t, q)) return Zcad::eInvalidInput;
      pts.append(q);
    }
    if (closedFit) pts[pts.length() - 1] = pts[0];
    fit = std::make_unique<ZcGeNurbCurve3d>(pts, startTan, endTan, !closedFit, !closedFit);
    if (fit->numControlPoints() < 2) return Zcad::eInvalidInput;
    // The fit passes through the points at its own parameters, the
    // running chord lengths: compare the true offset at the middle of each
    // piece with the fit's closest point on the piece between the two
    // points (found locally; the whole curve when the fit's parameters are
    // not the chord lengths).
    std::vector<double> chord(1, 0.0);
    for (int i = 1; i < pts.length(); ++i) chord.push_back(chord.back() + pts[i].distanceTo(pts[i - 1]));
    ZcGeInterval fitRange;
    fit->getInterval(fitRange);
    const bool chordParams = std::fabs(fitRange.upperBound() - chord.back()) <= 1e-9 * (1.0 + chord.back()) &&
                             std::fabs(fitRange.lowerBound()) <= 1e-12;
    auto distanceToFit = [&](std::size_t i, const ZcGePoint3d& q) {
      if (!chordParams) return fit->closestPointTo(q).distanceTo(q);
      const double lo = chord[i], hi = chord[i + 1];
      double u = 0.5 * (lo + hi);
      for (int k = 0; k < 12; ++k) {
        ZcGeVector3dArray d;
        const ZcGeVector3d w = fit->evalPoint(u, 2, d) - q;
        const double g = w.dotProduct(d[0]), dg = d[0].dotProduct(d[0]) + w.dotProduct(d[1]);
        if (!(dg > 0.0)) break;
        u = std::clamp(u - g / dg, lo, hi);
      }
      return fit->evalPoint(u).distanceTo(q);
    };
    std::vector<double> refined;
    bool ok = true;
    for (std::size_t i = 0; i + 1 < params.size(); ++i) {
      refined.push_back(params[i]);
      const double tm = 0.5 * (params[i] + params[i + 1]);
      ZcGePoint3d q;
      if (!s.at(tm, q)) return Zcad::eInvalidInput;
      // A quarter of the tolerance at the middles keeps the whole piece
      // within it.
      if (distanceToFit(i, q) > 0.25 * tol) {
        refined.push_back(tm);
        ok = false;
      }
    }
    refined.push_back(params.back());
    if (ok) return Zcad::eOk;
    if (refined.size() > kMaxPoints) return Zcad::eInvalidInput;
    params.swap(refined);
  }
  return Zcad::eOk;
}

// Joins clamped cubics end to start (each ends where the next starts) into
// one curve with a corner (a knot of multiplicity 3) at each joint.
ZcGeNurbCurve3d joinPieces(const std::vector<std::unique_ptr<ZcGeNurbCurve3d>>& pieces) {
  ZcGePoint3dArray ctl;
  ZcGeDoubleArray knots, noWeights;
  double shift = 0.0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    int degree = 0;
    bool rational = false, periodic = false;
    ZcGeKnotVector kv;
    ZcGePoint3dArray c;
    ZcGeDoubleArray w;
    pieces[k]->getDefinitionData(degree, rational, periodic, kv, c, w);
    const double base = kv[0];
    const int firstKnot = k == 0 ? 0 : degree + 1;
    const int lastKnot = k + 1 == pieces.size() ? kv.length() : kv.length() - 1;
    for (int i = firstKnot; i < lastKnot; ++i) knots.append(kv[i] - base + shift);
    for (int i = k == 0 ? 0 : 1; i < c.length(); ++i) ctl.append(c[i]);
    shift += kv[kv.length() - 1] - base;
  }
  return ZcGeNurbCurve3d(3, ZcGeKnotVector(knots), ctl);
}

// The plane coordinates of a vector (two axes across the normal).
struct PlaneAxes {
  ZcGeVector3d x, y;
  explicit PlaneAxes(const ZcGeVector3d& n) {
    x = n.perpVector().normal();
    y = n.crossProduct(x).normal();
  }
};

// The offset with its swallowtails cut off: where the offset turns back it
// crosses itself on either side; the pieces between those crossings are
// fitted each and joined with a corner at every crossing. eInvalidInput
// when an open curve's end turns back or the swallowtails run into each
// other (the offset collapses).
Zcad::ErrorStatus trimmedOffset(const OffsetSampler& s, std::vector<double> fine, bool closed, double tol,
                                std::unique_ptr<ZcGeNurbCurve3d>& result) {
  const std::size_t n = fine.size();
  auto backAt = [&](double t) { return s.scaleAt(t) <= 1e-9; };
  if (closed) {
    // Start in the middle of the longest stretch where the offset runs
    // forwards, so that no swallowtail spans the joint.
    std::size_t r = 0, bestLen = 0;
    for (std::size_t i = 0; i + 1 < n;) {
      if (backAt(fine[i])) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j + 1 < n && !backAt(fine[j])) ++j;
      if (j - i > bestLen) {
        bestLen = j - i;
        r = i + (j - i) / 2;
      }
      i = j + 1;
    }
    if (bestLen < 2) return Zcad::eInvalidInput;
    const double period = fine.back() - fine.front();
    std::vector<double> rot(fine.begin() + static_cast<long>(r), fine.end() - 1);
    for (std::size_t k = 0; k <= r; ++k) rot.push_back(fine[k] + period);
    fine.swap(rot);
  } else if (backAt(fine.front()) || backAt(fine.back())) {
    return Zcad::eInvalidInput;
  }
  const PlaneAxes axes(s.normal);
  std::vector<ZcGePoint2d> q;
  for (double t : fine) {
    ZcGePoint3d p;
    if (!s.at(t, p)) return Zcad::eInvalidInput;
    q.emplace_back(p.asVector().dotProduct(axes.x), p.asVector().dotProduct(axes.y));
  }
  auto offsetAt = [&](double t) {
    ZcGePoint3d p;
    s.at(t, p);
    return ZcGePoint2d(p.asVector().dotProduct(axes.x), p.asVector().dotProduct(axes.y));
  };
  // Segments i and j of the sampled offset: where they cross (alpha, beta
  // along each), if they do.
  auto crossing = [&](std::size_t i, std::size_t j, double& alpha, double& beta) {
    const ZcGeVector2d e = q[i + 1] - q[i], f = q[j + 1] - q[j], w = q[j] - q[i];
    const double den = e.x * f.y - e.y * f.x;
    if (den == 0.0) return false;
    alpha = (w.x * f.y - w.y * f.x) / den;
    beta = (w.x * e.y - w.y * e.x) / den;
    return alpha >= 0.0 && alpha <= 1.0 && beta >= 0.0 && beta <= 1.0;
  };
  struct Cut {
    double u, v;  // keep the offset up to u, go on from v
  };
  std::vector<Cut> cuts;
  std::size_t lowest = 0;  // segments before this are taken by the last cut
  for (std::size_t i = 0; i < n;) {
    if (!backAt(fine[i])) {
      ++i;
      continue;
    }
    const std::size_t a = i;
    while (i < n && backAt(fine[i])) ++i;
    const std::size_t b = i - 1;
    if (a == 0 || b + 1 >= n) return Zcad::eInvalidInput;
    // Widen a window around the stretch until a segment before it crosses
    // one after it.
    bool found = false;
    std::size_t fi = 0, fj = 0;
    double fa = 0.0, fb = 0.0;
    for (std::size_t w = 1; !found && w < 2 * n; w *= 2) {
      const std::size_t iLo = a - 1 >= lowest + w ? a - w : lowest;
      for (std::size_t ii = a - 1; !found && ii + 1 > iLo; --ii) {
        for (std::size_t jj = b; !found && jj + 1 < n && jj <= b + w; ++jj) {
          double al = 0.0, be = 0.0;
          if (jj > ii + 1 && crossing(ii, jj, al, be)) {
            found = true;
            fi = ii;
            fj = jj;
            fa = al;
            fb = be;
          }
        }
        if (ii == 0) break;
      }
      if (iLo == lowest && b + w + 1 >= n) break;
    }
    if (!found) return Zcad::eInvalidInput;
    // Refine on the curve: P(u) = P(v) with u and v near the crossing.
    double u = fine[fi] + (fine[fi + 1] - fine[fi]) * fa;
    double v = fine[fj] + (fine[fj + 1] - fine[fj]) * fb;
    const double h = 1e-7 * (fine.back() - fine.front());
    for (int k = 0; k < 30; ++k) {
      const ZcGePoint2d pu = offsetAt(u), pv = offsetAt(v);
      const ZcGeVector2d F = pu - pv;
      if (F.length() <= 1e-3 * tol) break;
      const ZcGeVector2d du = (offsetAt(u + h) - offsetAt(u - h)) / (2.0 * h);
      const ZcGeVector2d dv = (offsetAt(v + h) - offsetAt(v - h)) / (2.0 * h);
      // [du, -dv] (du, dv steps) = -F
      const double det = du.x * -dv.y - du.y * -dv.x;
      if (det == 0.0) break;
      const double su = (-F.x * -dv.y - -F.y * -dv.x) / det;
      const double sv = (du.x * -F.y - du.y * -F.x) / det;
      u = std::clamp(u + su, fine[fi], fine[fi + 1]);
      v = std::clamp(v + sv, fine[fj], fine[fj + 1]);
    }
    if (offsetAt(u).distanceTo(offsetAt(v)) > tol) return Zcad::eInvalidInput;
    if (!cuts.empty() && !(u > cuts.back().v)) return Zcad::eInvalidInput;
    cuts.push_back({u, v});
    lowest = fj + 1;
    i = std::max(i, fj + 1);
  }
  if (cuts.empty()) return Zcad::eInvalidInput;
  // The pieces between the cuts, each fitted on the fine samples inside it.
  std::vector<std::unique_ptr<ZcGeNurbCurve3d>> pieces;
  double from = fine.front();
  for (std::size_t k = 0; k <= cuts.size(); ++k) {
    const double to = k < cuts.size() ? cuts[k].u : fine.back();
    if (!(to > from)) return Zcad::eInvalidInput;
    std::vector<double> ps{from};
    for (double t : fine)
      if (t > from && t < to) ps.push_back(t);
    ps.push_back(to);
    std::unique_ptr<ZcGeNurbCurve3d> piece;
    Zcad::ErrorStatus es = fitOffsetPiece(s, ps, false, tol, piece);
    if (es != Zcad::eOk) return es;
    pieces.push_back(std::move(piece));
    if (k < cuts.size()) from = cuts[k].v;
  }
  if (closed && !cuts.empty() && cuts.back().v >= fine.back()) return Zcad::eInvalidInput;
  result = std::make_unique<ZcGeNurbCurve3d>(joinPieces(pieces));
  return Zcad::eOk;
}

}  // namespace

Zcad::ErrorStatus OffsetCurveAsSpline(const ZcGeCurve3d& curve, const ZcGeVector3d& normalIn, double dist,
                                      bool closed, const ZcDbEntity* props, ZcDbSpline*& out) {
  out = nullptr;
  if (!std::isfinite(dist) || !IsValidNormal(normalIn)) return Zcad::eInvalidInput;
  ZcGeInterval iv;
  curve.getInterval(iv);
  const double t0 = iv.lowerBound(), t1 = iv.upperBound();
  if (!(t1 > t0) || !std::isfinite(t0) || !std::isfinite(t1)) return Zcad::eInvalidInput;
  const OffsetSampler s{curve, normalIn.normal(), dist};
  const ZcGeBoundBlock3d box = curve.boundBlock();
  const double size = (box.getMaxPoint() - box.getMinPoint()).length();
  const double tol = kOffsetSplineTol * (size + std::fabs(dist)) + PointTol();

  // The knot spans of a spline (so every span gets points), else an even
  // division, each in eight.
  std::vector<double> params;
  if (curve.isKindOf(ZcGe::kNurbCurve3d)) {
    const auto& nurb = static_cast<const ZcGeNurbCurve3d&>(curve);
    for (int i = 0; i < nurb.numKnots(); ++i) {
      const double k = nurb.knotAt(i);
      if (k >= t0 && k <= t1 && (params.empty() || k > params.back())) params.push_back(k);
    }
  }
  if (params.size() < 2) params = {t0, t1};
  {
    std::vector<double> dense;
    for (std::size_t i = 0; i + 1 < params.size(); ++i)
      for (int k = 0; k < 8; ++k) dense.push_back(params[i] + (params[i + 1] - params[i]) * k / 8.0);
    dense.push_back(params.back());
    params.swap(dense);
  }
  // Where the offset turns back (the distance passes a centre of curvature)
  // it makes a swallowtail: found on a fine sampling.
  std::vector<double> fine;
  for (std::size_t i = 0; i + 1 < params.size(); ++i)
    for (int k = 0; k < 16; ++k) fine.push_back(params[i] + (params[i + 1] - params[i]) * k / 16.0);
  fine.push_back(params.back());
  bool turnsBack = false;
  for (double t : fine) turnsBack = turnsBack || s.scaleAt(t) <= 1e-9;

  std::unique_ptr<ZcGeNurbCurve3d> result;
  if (!turnsBack) {
    Zcad::ErrorStatus es = fitOffsetPiece(s, params, closed, tol, result);
    if (es != Zcad::eOk) return es;
  } else {
    Zcad::ErrorStatus es = trimmedOffset(s, fine, closed, tol, result);
    if (es != Zcad::eOk) return es;
  }
  auto* spline = new ZcDbSpline();
  if (spline->setFromZcGeCurve(*result) != Zcad::eOk) {
    delete spline;
    return Zcad::eInvalidInput;
  }
  // The offset is a curve of its own, not the interpolation of points the
  // user gave: no fit data.
  spline->purgeFitData();
  if (props != nullptr) CopyProperties(props, spline);
  out = spline;
  return Zcad::eOk;
}

// --- extension of a NURBS along its end spans ---

namespace {

struct Homog {
  double x, y, z, w;
};

int multiplicity(const ZcGeKnotVector& k, double v) {
  int m = 0;
  for (int i = 0; i < k.length(); ++i)
    if (k[i] == v) ++m;
  return m;
}

// The control points of the Bezier over [0, s] of the Bezier q over [0, 1]
// (de Casteljau at s, the left polygon; s may lie beyond 1).
std::vector<Homog> leftPolygon(std::vector<Homog> q, double s) {
  const std::size_t n = q.size();
  std::vector<Homog> left;
  left.push_back(q[0]);
  for (std::size_t r = 1; r < n; ++r) {
    for (std::size_t j = 0; j + r < n; ++j) {
      q[j] = {q[j].x + (q[j + 1].x - q[j].x) * s, q[j].y + (q[j + 1].y - q[j].y) * s,
              q[j].z + (q[j + 1].z - q[j].z) * s, q[j].w + (q[j + 1].w - q[j].w) * s};
    }
    left.push_back(q[0]);
  }
  return left;
}

}  // namespace

bool ExtendNurbs(ZcGeNurbCurve3d& curve, double newParam) {
  int degree = 0;
  bool rational = false, periodic = false;
  ZcGeKnotVector knots;
  ZcGePoint3dArray ctl;
  ZcGeDoubleArray weights;
  curve.getDefinitionData(degree, rational, periodic, knots, ctl, weights);
  const int p = degree, n = ctl.length();
  if (periodic || p < 1 || n < p + 1 || knots.length() != n + p + 1 || !std::isfinite(newParam)) return false;
  const double lo = knots[p], hi = knots[n];
  const bool atEnd = newParam > hi;
  if (!atEnd && !(newParam < lo)) return false;
  // Clamped at that end: the end knot p + 1 times.
  if (multiplicity(knots, atEnd ? hi : lo) < p + 1) return false;
  // The neighbouring knot of the end span, raised to multiplicity p so the
  // span's control points are its Bezier points.
  double inner = atEnd ? lo : hi;
  for (int i = 0; i < knots.length(); ++i) {
    const double k = knots[i];
    if (atEnd && k < hi && k > inner) inner = k;
    if (!atEnd && k > lo && k < inner) inner = k;
  }
  ZcGeNurbCurve3d work(curve);
  if (inner != (atEnd ? lo : hi)) {
    for (int m = multiplicity(knots, inner); m < p; ++m)
      if (!work.insertKnot(inner)) return false;
    work.getDefinitionData(degree, rational, periodic, knots, ctl, weights);
  }
  const int nc = ctl.length();
  auto wAt = [&](int i) { return rational ? weights[i] : 1.0; };
  std::vector<Homog> bez;
  for (int j = 0; j <= p; ++j) {
    const int i = atEnd ? nc - 1 - p + j : p - j;  // from the inner end towards the curve's end
    const double w = wAt(i);
    bez.push_back({ctl[i].x * w, ctl[i].y * w, ctl[i].z * w, w});
  }
  const double end = atEnd ? hi : lo;
  const double s = (newParam - inner) / (end - inner);
  const std::vector<Homog> ext = leftPolygon(bez, s);
  for (const Homog& h : ext)
    if (!(h.w > 0.0) || !std::isfinite(h.x) || !std::isfinite(h.y) || !std::isfinite(h.z)) return false;
  ZcGeDoubleArray newKnots, newWeights;
  for (int i = 0; i < knots.length(); ++i) newKnots.append(knots[i]);
  for (int j = 0; j <= p; ++j) {
    const int i = atEnd ? nc - 1 - p + j : p - j;
    ctl[i] = ZcGePoint3d(ext[j].x / ext[j].w, ext[j].y / ext[j].w, ext[j].z / ext[j].w);
    if (rational) weights[i] = ext[j].w;
    newKnots[atEnd ? newKnots.length() - 1 - j : j] = newParam;
  }
  const ZcGeKnotVector kv(newKnots);
  if (rational)
    curve = ZcGeNurbCurve3d(p, kv, ctl, weights);
  else
    curve = ZcGeNurbCurve3d(p, kv, ctl);
  return true;
}

double ContinuationParamOf(const ZcGeNurbCurve3d& curve, bool atStart, const ZcGePoint3d& p, double& dist) {
  ZcGeInterval iv;
  curve.getInterval(iv);
  const double end = atStart ? iv.lowerBound() : iv.upperBound();
  ZcGeVector3dArray d;
  const ZcGePoint3d e = curve.evalPoint(end, 1, d);
  const double speed = d[0].length();
  dist = e.distanceTo(p);
  if (!(speed > 0.0)) return end;
  // Reach a little beyond what the end speed says the point needs; a
  // rational continuation may not reach that far, then less.
  double reach = 2.0 * e.distanceTo(p) / speed + (iv.upperBound() - iv.lowerBound());
  for (int attempt = 0; attempt < 40; ++attempt, reach *= 0.5) {
    ZcGeNurbCurve3d ext(curve);
    const double target = atStart ? end - reach : end + reach;
    if (!ExtendNurbs(ext, target)) continue;
    if (!ext.hardTrimByParams(atStart ? target : end, atStart ? end : target)) continue;
    const double t = ext.paramOf(ext.closestPointTo(p));
    dist = ext.evalPoint(t).distanceTo(p);
    return t;
  }
  return end;
}

}  // namespace kxp::ent
