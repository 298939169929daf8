// Private helpers of the routines that build chains of pieces (clothoids,
// curves, straights) with linearly changing curvature: running a chain from
// a state, writing its blocks, solving the chain between two circles by a
// rotation about the first centre, and a small two-unknown Newton solver.
// Curvatures are in the mathematical sense (counter-clockwise positive).
#pragma once

#include "ClothoidCore.h"

#include <array>
#include <cmath>
#include <vector>

namespace kxn::chain {

constexpr int kOk = 0, kNoSolution = 5, kOutOfRange = 6, kDegenerate = 7;

// Where a chain stands: point, unit direction, curvature.
struct State {
  Vec2 p;
  Vec2 d{1.0, 0.0};
  double k = 0.0;
};

// A piece whose curvature runs linearly from k0 to k1 over len.
struct Piece {
  double k0 = 0.0, k1 = 0.0, len = 0.0;
};

inline double turnOf(const Piece& pc) { return 0.5 * pc.len * (pc.k0 + pc.k1); }

inline State advance(const State& s, const Piece& pc) {
  const double dk = pc.len > 0.0 ? (pc.k1 - pc.k0) / pc.len : 0.0;
  State out;
  out.p = s.p + rotate(localPoint(pc.k0, dk, pc.len), s.d);
  out.d = rotate(unitAt(turnOf(pc)), s.d);
  out.k = pc.k1;
  return out;
}

// Runs the pieces from start; states[i] is the start of piece i, the last
// entry the end of the chain.
inline std::vector<State> run(const State& start, const std::vector<Piece>& pcs) {
  std::vector<State> st{start};
  for (const Piece& pc : pcs) st.push_back(advance(st.back(), pc));
  return st;
}

// Centre of the circle of (non-zero) curvature k touching at the state.
inline Vec2 centreOf(const State& s) { return s.p + (1.0 / s.k) * perpLeft(s.d); }

inline Clothoid clothoidOf(const State& s, const Piece& pc) {
  Clothoid c;
  c.p0 = s.p;
  c.d0 = s.d;
  c.k0 = pc.k0;
  c.length = pc.len;
  c.dk = pc.len > 0.0 ? (pc.k1 - pc.k0) / pc.len : 0.0;
  const double k = pc.k0 != 0.0 ? pc.k0 : pc.k1;
  c.sense = k < 0.0 ? -1 : 1;
  return c;
}

inline bool finite(const State& s) {
  return std::isfinite(s.p.x) && std::isfinite(s.p.y) && std::isfinite(s.d.x) && std::isfinite(s.d.y);
}

// Writes the seven values of a clothoid piece.
inline void writeClothoid(const State& s, const Piece& pc, double* const* b) {
  encodeClothoid(clothoidOf(s, pc), b[0], b[1], b[2], b[3], b[4], b[5], b[6]);
}
inline void writeClothoid(const State& s, const Piece& pc, double* b) {
  encodeClothoid(clothoidOf(s, pc), &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6]);
}

// Signed radius (clockwise positive) of a non-zero curvature.
inline double signedRadius(double k) { return -1.0 / k; }

// A curve block: start x, y, end x, y, signed radius, length.
inline void writeCurve(const State& a, const State& b, double k, double len, double* const* c) {
  *c[0] = a.p.x;
  *c[1] = a.p.y;
  *c[2] = b.p.x;
  *c[3] = b.p.y;
  *c[4] = signedRadius(k);
  *c[5] = len;
}

inline bool validRadius(double v) { return std::isfinite(v) && v > 0.0 && v < kInfiniteRadius; }
inline bool validLength(double v) { return std::isfinite(v) && v >= 0.0; }

// Search bound of an unknown clothoid length between curvatures ka and kb:
// a clothoid from straight to the sharper of them turns a full turn over it,
// which keeps the search on road geometry and its work bounded.
inline double lengthCap(double ka, double kb) {
  const double k = std::fmax(std::fabs(ka), std::fabs(kb));
  return k > 0.0 ? 4.0 * kPi / k : 0.0;
}

// Two circles and the travel sense on the first (+1 counter-clockwise).
struct CirclePair {
  Vec2 c1, c2;
  double r1 = 0.0, r2 = 0.0, d = 0.0;
  int travel = 1;
  // Start of every chain in the layout frame: the first centre at the
  // origin, the start at (r1, 0).
  State start() const { return {{r1, 0.0}, {0.0, static_cast<double>(travel)}, travel / r1}; }
};

// Reads and checks two circles; kOk, kOutOfRange or kDegenerate (concentric).
inline int readCircles(const double* cx1, const double* cy1, const double* r1, const double* cx2, const double* cy2,
                       const double* r2, int travel, CirclePair& cp) {
  if (!allSet(cx1, cy1, r1, cx2, cy2, r2)) return kOutOfRange;
  const double in[4] = {*cx1, *cy1, *cx2, *cy2};
  for (double v : in)
    if (!std::isfinite(v)) return kOutOfRange;
  if (!validRadius(*r1) || !validRadius(*r2)) return kOutOfRange;
  cp.c1 = {*cx1, *cy1};
  cp.c2 = {*cx2, *cy2};
  cp.r1 = *r1;
  cp.r2 = *r2;
  cp.d = norm(cp.c2 - cp.c1);
  cp.travel = travel;
  if (!std::isfinite(cp.d)) return kOutOfRange;
  if (cp.d <= 1e-9 * (cp.r1 + cp.r2)) return kDegenerate;
  return kOk;
}

// Side code 1: the first circle travelled counter-clockwise, 2: clockwise.
inline int travelOfSide(const int* side) { return (side && *side == 2) ? -1 : 1; }
inline bool validSide(const int* side) { return side && (*side == 1 || *side == 2); }

// Turns layout states about the origin so that the layout's end centre
// `ce` falls on the second centre, then moves them by c1.
inline void placeStates(std::vector<State>& st, const CirclePair& cp, Vec2 ce) {
  const double ang = std::atan2(cp.c2.y - cp.c1.y, cp.c2.x - cp.c1.x) - std::atan2(ce.y, ce.x);
  const Vec2 rot = unitAt(ang);
  for (State& s : st) {
    s.p = cp.c1 + rotate(s.p, rot);
    s.d = rotate(s.d, rot);
  }
}

// Solves a chain between two circles with one unknown x in (lo, hi]: the
// layout(x) pieces run from the first circle's start; the chain's end
// must touch the second circle with its curvature (end centre at distance d
// from the first centre). All roots ascending; callers pick.
template <class Layout>
std::vector<double> rootsCC(const CirclePair& cp, Layout&& layout, double lo, double hi, int samples = 400) {
  auto f = [&](double x) {
    const std::vector<State> st = run(cp.start(), layout(x));
    const State& e = st.back();
    if (e.k == 0.0) return HUGE_VAL;
    return norm(centreOf(e)) - cp.d;
  };
  if (!(hi > lo)) return {};
  return findRoots(f, lo, hi, samples, -1.0);
}

// The placed states of layout(x) (first circle to second).
template <class Layout>
std::vector<State> placeCC(const CirclePair& cp, Layout&& layout, double x) {
  std::vector<State> st = run(cp.start(), layout(x));
  const Vec2 ce = centreOf(st.back());
  placeStates(st, cp, ce);
  return st;
}

// Damped Newton's method on two unknowns with a numerical Jacobian, from a
// grid of starting points in [lo, hi] per unknown. f returns the residual;
// the solution must keep both unknowns inside their ranges and bring
// |f| below tol. Bounded work: grid x 60 iterations.
template <class F>
bool newton2(F&& f, std::array<double, 2> lo, std::array<double, 2> hi, double tol, std::array<double, 2>& out,
             int grid = 6) {
  auto nrm = [](Vec2 r) { return std::hypot(r.x, r.y); };
  bool found = false;
  double best = HUGE_VAL;
  for (int gi = 0; gi < grid; ++gi) {
    for (int gj = 0; gj < grid; ++gj) {
      double x = lo[0] + (hi[0] - lo[0]) * (gi + 0.5) / grid;
      double y = lo[1] + (hi[1] - lo[1]) * (gj + 0.5) / grid;
      Vec2 r = f(x, y);
      double rn = nrm(r);
      for (int it = 0; it < 60 && std::isfinite(rn) && rn > tol; ++it) {
        const double hx = 1e-7 * std::fmax(1.0, std::fabs(x)), hy = 1e-7 * std::fmax(1.0, std::fabs(y));
        const Vec2 fx = (1.0 / hx) * (f(x + hx, y) - r);
        const Vec2 fy = (1.0 / hy) * (f(x, y + hy) - r);
        const double det = fx.x * fy.y - fy.x * fx.y;
        if (!std::isfinite(det) || det == 0.0) break;
        const double dx = -(r.x * fy.y - fy.x * r.y) / det;
        const double dy = -(fx.x * r.y - r.x * fx.y) / det;
        double lambda = 1.0;
        bool moved = false;
        for (int h = 0; h < 30; ++h, lambda *= 0.5) {
          const double nx = x + lambda * dx, ny = y + lambda * dy;
          if (!(nx > lo[0] && nx <= hi[0] && ny > lo[1] && ny <= hi[1])) continue;
          const Vec2 nr = f(nx, ny);
          const double nn = nrm(nr);
          if (std::isfinite(nn) && nn < rn) {
            x = nx;
            y = ny;
            r = nr;
            rn = nn;
            moved = true;
            break;
          }
        }
        if (!moved) break;
      }
      if (std::isfinite(rn) && rn <= tol && rn < best) {
        best = rn;
        out = {x, y};
        found = true;
      }
    }
    if (found) break;
  }
  return found;
}

// Angle from a to b (unit vectors) turning in the sense of sign, in [0, 2 pi).
inline double sweepFrom(Vec2 a, Vec2 b, double sign) {
  double ang = std::atan2(cross(a, b), dot(a, b));
  if (sign < 0.0) ang = -ang;
  if (ang < 0.0) ang += 2.0 * kPi;
  if (ang >= 2.0 * kPi) ang -= 2.0 * kPi;
  return ang;
}

}  // namespace kxn::chain

namespace kxn::chain {

// The clothoid that leaves p1 straight in the unit direction u and ends at
// p3 (turning towards p3's side by less than 3 pi / 2). kOk, kNoSolution
// or kDegenerate (p3 at p1 or on the line of u).
inline int clothoidThrough(Vec2 p1, Vec2 u, Vec2 p3, Clothoid& out) {
  const Vec2 q = p3 - p1;
  const double X = dot(q, u), Y = cross(u, q), n = norm(q);
  if (!std::isfinite(n)) return kOutOfRange;
  if (n <= 1e-12 * (norm(p1) + norm(p3)) || n == 0.0) return kDegenerate;
  if (std::fabs(Y) <= 1e-12 * n) return kDegenerate;
  const double sign = Y > 0.0 ? 1.0 : -1.0;
  const double target = std::atan2(std::fabs(Y), X);
  // Polar angle of the unit clothoid's point at the turning tau.
  auto unitPoint = [](double tau) { return localPoint(0.0, 1.0, std::sqrt(2.0 * tau)); };
  auto f = [&](double tau) {
    const Vec2 p = unitPoint(tau);
    return std::atan2(p.y, p.x) - target;
  };
  const std::vector<double> roots = findRoots(f, 1e-12, 1.5 * kPi, 400, -1.0);
  if (roots.empty()) return kNoSolution;
  const double tau = roots.front();
  const double a = n / norm(unitPoint(tau));
  Clothoid c;
  c.p0 = p1;
  c.d0 = u;
  c.k0 = 0.0;
  c.length = a * std::sqrt(2.0 * tau);
  c.dk = sign / (a * a);
  c.sense = sign > 0 ? 1 : -1;
  if (!std::isfinite(c.length) || !std::isfinite(c.dk)) return kOutOfRange;
  out = c;
  return kOk;
}

}  // namespace kxn::chain
