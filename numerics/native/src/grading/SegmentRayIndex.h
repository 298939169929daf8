// The nearest crossing of a ray with a set of plane segments, by a uniform
// grid over the segments: a ray visits the cells it passes in order and stops
// once the nearest crossing found lies before the cell it leaves, so a query
// tests the few segments near its path rather than all of them. The answer is
// the one of testing every segment (`scanRayHit`), to the last bit: the same
// test runs on a set of candidates that holds the nearest one.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace kxslope {

struct RayPt {
  double x, y;
};

struct RaySeg {
  RayPt a, b;
};

// Distance along the unit ray (p, n) to its crossing with segment s beyond
// eps, infinity for none.
inline double rayHitOne(RayPt p, double nx, double ny, const RaySeg& s, double eps) {
  const double ex = s.b.x - s.a.x, ey = s.b.y - s.a.y;
  const double den = nx * ey - ny * ex;
  if (std::fabs(den) < 1e-300) return std::numeric_limits<double>::infinity();
  const double wx = s.a.x - p.x, wy = s.a.y - p.y;
  const double t = (wx * ey - wy * ex) / den;
  const double u = (wx * ny - wy * nx) / den;
  if (t > eps && u >= -1e-12 && u <= 1.0 + 1e-12) return t;
  return std::numeric_limits<double>::infinity();
}

// The nearest crossing over every segment but number skip.
inline double scanRayHit(RayPt p, double nx, double ny, const std::vector<RaySeg>& segs, std::size_t skip,
                         double eps) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < segs.size(); ++i)
    if (i != skip) best = std::min(best, rayHitOne(p, nx, ny, segs[i], eps));
  return best;
}

class SegmentRayIndex {
 public:
  // Below this many segments a plain scan is as quick.
  static constexpr std::size_t kGridFrom = 24;

  explicit SegmentRayIndex(const std::vector<RaySeg>& segs, std::size_t gridFrom = kGridFrom) : segs_(segs) {
    if (segs.size() < gridFrom) return;
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0, length = 0.0, scale = 1.0;
    for (const RaySeg& s : segs) {
      x0 = std::min({x0, s.a.x, s.b.x}), x1 = std::max({x1, s.a.x, s.b.x});
      y0 = std::min({y0, s.a.y, s.b.y}), y1 = std::max({y1, s.a.y, s.b.y});
      length += std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
      scale = std::max({scale, std::fabs(s.a.x), std::fabs(s.a.y), std::fabs(s.b.x), std::fabs(s.b.y)});
    }
    if (!std::isfinite(x1 - x0) || !std::isfinite(y1 - y0) || !std::isfinite(length)) return;
    // A crossing found lies within rounding (and the 1e-12 of a segment
    // allowed past its ends) of the segment: each segment is kept in every
    // cell its box widened by this margin touches.
    margin_ = 1e-7 * scale + 1e-9 * length / static_cast<double>(segs.size());
    const double n = static_cast<double>(segs.size());
    double h = std::max(std::sqrt((x1 - x0) * (y1 - y0) / n), length / n);
    if (!(h > 0.0) || !std::isfinite(h)) return;
    x0 -= 2 * margin_, y0 -= 2 * margin_, x1 += 2 * margin_, y1 += 2 * margin_;
    // At most about four cells a segment.
    while ((std::floor((x1 - x0) / h) + 1) * (std::floor((y1 - y0) / h) + 1) > 4 * n + 16) h *= 1.5;
    x0_ = x0, y0_ = y0, x1_ = x1, y1_ = y1, h_ = h;
    cols_ = static_cast<long>(std::floor((x1 - x0) / h)) + 1;
    rows_ = static_cast<long>(std::floor((y1 - y0) / h)) + 1;
    std::vector<long> counts(static_cast<std::size_t>(cols_ * rows_) + 1, 0);
    auto span = [&](const RaySeg& s, long& c0, long& c1, long& r0, long& r1) {
      c0 = col(std::min(s.a.x, s.b.x) - margin_), c1 = col(std::max(s.a.x, s.b.x) + margin_);
      r0 = row(std::min(s.a.y, s.b.y) - margin_), r1 = row(std::max(s.a.y, s.b.y) + margin_);
    };
    for (const RaySeg& s : segs) {
      long c0, c1, r0, r1;
      span(s, c0, c1, r0, r1);
      for (long r = r0; r <= r1; ++r)
        for (long c = c0; c <= c1; ++c) ++counts[static_cast<std::size_t>(r * cols_ + c) + 1];
    }
    for (std::size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
    start_ = counts;
    items_.resize(static_cast<std::size_t>(counts.back()));
    for (std::size_t i = 0; i < segs.size(); ++i) {
      long c0, c1, r0, r1;
      span(segs[i], c0, c1, r0, r1);
      for (long r = r0; r <= r1; ++r)
        for (long c = c0; c <= c1; ++c) items_[static_cast<std::size_t>(counts[static_cast<std::size_t>(r * cols_ + c)]++)] = i;
    }
    grid_ = true;
  }

  // The nearest crossing over every segment but number skip: the value of
  // scanRayHit on the same arguments.
  double nearest(RayPt p, double nx, double ny, std::size_t skip, double eps) const {
    if (!grid_ || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(nx) || !std::isfinite(ny))
      return scanRayHit(p, nx, ny, segs_, skip, eps);
    const double inf = std::numeric_limits<double>::infinity();
    // The stretch of the ray inside the grid box.
    double t0 = 0.0, t1 = inf;
    if (!clip(p.x, nx, x0_, x1_, t0, t1) || !clip(p.y, ny, y0_, y1_, t0, t1)) return inf;
    const double sx = p.x + nx * t0, sy = p.y + ny * t0;
    long c = std::clamp(col(sx), 0L, cols_ - 1), r = std::clamp(row(sy), 0L, rows_ - 1);
    const long stepC = nx > 0 ? 1 : nx < 0 ? -1 : 0, stepR = ny > 0 ? 1 : ny < 0 ? -1 : 0;
    // Ray distances to the next column and row boundaries, and between them.
    const double dC = stepC != 0 ? h_ / std::fabs(nx) : inf, dR = stepR != 0 ? h_ / std::fabs(ny) : inf;
    double nextC = stepC > 0 ? (x0_ + (c + 1) * h_ - p.x) / nx : stepC < 0 ? (x0_ + c * h_ - p.x) / nx : inf;
    double nextR = stepR > 0 ? (y0_ + (r + 1) * h_ - p.y) / ny : stepR < 0 ? (y0_ + r * h_ - p.y) / ny : inf;
    double best = inf;
    for (;;) {
      const std::size_t cell = static_cast<std::size_t>(r * cols_ + c);
      for (long k = start_[cell]; k < start_[cell + 1]; ++k) {
        const std::size_t i = items_[static_cast<std::size_t>(k)];
        if (i != skip) best = std::min(best, rayHitOne(p, nx, ny, segs_[i], eps));
      }
      const double leave = std::min(nextC, nextR);
      // Every crossing beyond this cell lies at least a margin past it: one
      // nearer than that is final.
      if (best <= leave || leave >= t1) break;
      if (nextC <= nextR) {
        c += stepC, nextC += dC;
      } else {
        r += stepR, nextR += dR;
      }
      if (c < 0 || c >= cols_ || r < 0 || r >= rows_) break;
    }
    return best;
  }

 private:
  long col(double x) const { return std::clamp(static_cast<long>(std::floor((x - x0_) / h_)), 0L, cols_ - 1); }
  long row(double y) const { return std::clamp(static_cast<long>(std::floor((y - y0_) / h_)), 0L, rows_ - 1); }

  // Narrows [t0, t1] to where p + t d lies in [lo, hi]; false when empty.
  static bool clip(double p, double d, double lo, double hi, double& t0, double& t1) {
    if (d == 0.0) return p >= lo && p <= hi;
    double a = (lo - p) / d, b = (hi - p) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a), t1 = std::min(t1, b);
    return t0 <= t1;
  }

  const std::vector<RaySeg>& segs_;
  bool grid_ = false;
  double x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0, h_ = 1, margin_ = 0;
  long cols_ = 1, rows_ = 1;
  std::vector<long> start_;
  std::vector<std::size_t> items_;
};

}  // namespace kxslope
