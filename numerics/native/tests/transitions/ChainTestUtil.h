// Checks of clothoid chains by an independent evaluation: the position by
// Simpson quadrature of the tangent angle (NativeTestUtil.h), the tangent
// angle and curvature written out from the block's conventions.
#pragma once

#include "NativeTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kxntest {

struct State {
  Pt p;
  double angle = 0;
  double k = 0;  // counter-clockwise positive
};

inline double startCurvature(const Clo& c) { return std::fabs(c.v[0]) >= 1e20 ? 0.0 : -1.0 / c.v[0]; }

// State at base distance s of a clothoid block (length 0 allowed).
inline State stateAt(const Clo& c, double s) {
  const double L = c.v[2];
  const double k0 = L > 0 ? curvature(c, 0.0) : startCurvature(c);
  const double k1 = L > 0 ? curvature(c, L) : k0;
  const double ang = std::atan2(c.v[6], c.v[5]) + k0 * s + (L > 0 ? 0.5 * (k1 - k0) / L * s * s : 0.0);
  const Pt p = s > 0 ? simpsonPoint(c, s) : Pt{c.v[3], c.v[4]};
  return {p, ang, L > 0 ? curvature(c, s) : k0};
}
inline State startOf(const Clo& c) { return stateAt(c, 0.0); }
inline State endOf(const Clo& c) { return stateAt(c, c.v[2]); }

// Centre of the osculating circle.
inline Pt centreOf(const State& st) {
  const double r = 1.0 / st.k;
  return {st.p.x - r * std::sin(st.angle), st.p.y + r * std::cos(st.angle)};
}

inline double angDiff(double a, double b) { return std::remainder(a - b, 2 * kPi); }

struct Circle {
  double x, y, r;
};

// The state touches the circle with its curvature (same osculating circle).
inline void expectOnCircleG2(const State& st, const Circle& c, double tol) {
  ASSERT_NE(st.k, 0.0);
  EXPECT_NEAR(std::fabs(1.0 / st.k), c.r, tol * c.r);
  const Pt o = centreOf(st);
  EXPECT_NEAR(o.x, c.x, tol * c.r);
  EXPECT_NEAR(o.y, c.y, tol * c.r);
}

// The state lies on the circle and runs along it (tangent continuous).
inline void expectOnCircleG1(const State& st, const Circle& c, double tol) {
  const double dx = st.p.x - c.x, dy = st.p.y - c.y;
  EXPECT_NEAR(std::hypot(dx, dy), c.r, tol * c.r);
  // the direction is perpendicular to the radius
  EXPECT_NEAR(std::cos(st.angle) * dx + std::sin(st.angle) * dy, 0.0, tol * c.r);
}

inline void expectJoinG2(const State& a, const State& b, double tol) {
  EXPECT_NEAR(a.p.x, b.p.x, tol);
  EXPECT_NEAR(a.p.y, b.p.y, tol);
  EXPECT_NEAR(angDiff(a.angle, b.angle), 0.0, 1e-9);
  EXPECT_NEAR(a.k, b.k, 1e-9);
}

// A curve block (start x, y, end x, y, signed radius clockwise positive,
// length): state at its start and end.
struct Curve {
  double v[6] = {};
  double* p(int i) { return &v[i]; }
};
#define KXT_C6(c) (c).p(0), (c).p(1), (c).p(2), (c).p(3), (c).p(4), (c).p(5)

// Checks that the curve block is the arc leaving `from` (position, direction)
// with its radius and length, and returns its end state.
inline State followCurve(const State& from, const Curve& c, double tol) {
  EXPECT_NEAR(from.p.x, c.v[0], tol);
  EXPECT_NEAR(from.p.y, c.v[1], tol);
  const double k = -1.0 / c.v[4];
  const double turn = k * c.v[5];
  // End by the exact circle formula.
  const double r = 1.0 / k;
  const Pt centre{from.p.x - r * std::sin(from.angle), from.p.y + r * std::cos(from.angle)};
  const double a1 = from.angle + turn;
  const Pt end{centre.x + r * std::sin(a1), centre.y - r * std::cos(a1)};
  EXPECT_NEAR(end.x, c.v[2], tol);
  EXPECT_NEAR(end.y, c.v[3], tol);
  return {end, a1, k};
}

}  // namespace kxntest
