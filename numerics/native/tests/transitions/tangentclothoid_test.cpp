// One clothoid from a tangent into a circle: every routine's clothoid
// leaves its (final) tangent straight and reaches its (final) circle G2,
// checked with an independent evaluation; plus each routine's own given.
#include "ChainTestUtil.h"

#include <functional>

using namespace kxntest;

namespace {

// Tangent (0, 0) -> (100, 0); circle of radius 50 on its left, 80 up.
struct Io {
  double x1 = 0, y1 = 0, x2 = 100, y2 = 0;
  double cx = 60, cy = 80, r = 50;
  double px = 0, py = 0, value = 0;
  double rx = 0, ry = 0, first = 0, second = 0;
  Clo s{0, 0, 0, 0, 0, 0, 0};
  double t[4] = {-1, -1, -1, -1};
};
#define OUT(io) &io.rx, &io.ry, &io.first, &io.second, KXT_V7(io.s)
#define T4(io) &io.t[0], &io.t[1], &io.t[2], &io.t[3]

// The clothoid leaves the line through (ax, ay) with direction (ux, uy)
// straight and ends on the circle with its curvature.
void expectFit(const Io& io, Pt a, Pt u) {
  const State st = startOf(io.s), en = endOf(io.s);
  EXPECT_EQ(st.k, 0.0);
  EXPECT_NEAR(u.x * (st.p.y - a.y) - u.y * (st.p.x - a.x), 0.0, 1e-9);  // on the line
  EXPECT_NEAR(angDiff(st.angle, std::atan2(u.y, u.x)), 0.0, 1e-12);
  expectOnCircleG2(en, {io.cx, io.cy, io.r}, 1e-8);
  EXPECT_NEAR(en.p.x, io.rx, 1e-7);
  EXPECT_NEAR(en.p.y, io.ry, 1e-7);
  EXPECT_NEAR(io.second, io.s.v[2], 1e-12);
  EXPECT_NEAR(io.first * io.first, io.r * io.second, 1e-9 * io.r * io.second);
}

TEST(TangentClothoid, FixedTangentForms) {
  Io io;
  // R5: both fixed; the circle keeps its centre, the tangent runs to the start.
  ASSERT_EQ(KX_JCL_R5(&io.x1, &io.y1, &io.x2, &io.y2, &io.r, &io.cx, &io.cy, OUT(io), T4(io)), 0);
  expectFit(io, {0, 0}, {1, 0});
  EXPECT_EQ(io.cx, 60);
  EXPECT_EQ(io.cy, 80);
  EXPECT_EQ(io.t[0], 0);
  EXPECT_NEAR(io.t[2], io.s.v[3], 1e-12);
  const double len5 = io.second;

  // R2: starts at the point's foot; the circle only slides along the tangent.
  Io a;
  a.px = 10, a.py = -7;
  ASSERT_EQ(KX_JCL_R2(&a.x1, &a.y1, &a.x2, &a.y2, &a.px, &a.py, &a.r, &a.cx, &a.cy, OUT(a)), 0);
  expectFit(a, {0, 0}, {1, 0});
  EXPECT_NEAR(a.s.v[3], 10, 1e-12);
  EXPECT_NEAR(a.cy, 80, 1e-9);
  EXPECT_NEAR(a.second, len5, 1e-9);

  // R3: starts at the foot, given length; the circle moves anywhere.
  Io b;
  b.px = 10, b.py = 3, b.value = 40;
  ASSERT_EQ(KX_JCL_R3(&b.x1, &b.y1, &b.x2, &b.y2, &b.px, &b.py, &b.value, &b.r, &b.cx, &b.cy, OUT(b)), 0);
  expectFit(b, {0, 0}, {1, 0});
  EXPECT_NEAR(b.s.v[3], 10, 1e-12);
  EXPECT_NEAR(b.second, 40, 1e-12);

  // R6: given length; the circle moves square to the tangent.
  Io c;
  c.value = 40;
  ASSERT_EQ(KX_JCL_R6(&c.x1, &c.y1, &c.x2, &c.y2, &c.value, &c.r, &c.cx, &c.cy, OUT(c), T4(c)), 0);
  expectFit(c, {0, 0}, {1, 0});
  EXPECT_NEAR(c.cx, 60, 1e-12);
  EXPECT_NEAR(c.second, 40, 1e-12);

  // A circle on the right of the tangent: the clothoid turns right.
  Io d;
  d.cy = -80;
  ASSERT_EQ(KX_JCL_R5(&d.x1, &d.y1, &d.x2, &d.y2, &d.r, &d.cx, &d.cy, OUT(d), T4(d)), 0);
  expectFit(d, {0, 0}, {1, 0});
  EXPECT_LT(endOf(d.s).k, 0.0);
}

TEST(TangentClothoid, FixedCircleFormsMoveTheTangentParallel) {
  struct Case {
    const char* name;
    std::function<int(Io&)> call;
    std::function<void(const Io&)> check;
  };
  const Case cases[] = {
      {"R7", [](Io& io) {
         io.px = 60 + 70 * std::cos(-1.2), io.py = 80 + 70 * std::sin(-1.2);
         return KX_JCL_R7(&io.cx, &io.cy, &io.r, &io.px, &io.py, &io.x1, &io.y1, &io.x2, &io.y2, OUT(io), T4(io)); },
       [](const Io& io) {
         EXPECT_NEAR(io.rx, 60 + 50 * std::cos(-1.2), 1e-9);  // ends at the projected point
         EXPECT_NEAR(io.ry, 80 + 50 * std::sin(-1.2), 1e-9);
       }},
      {"R8", [](Io& io) {
         io.x2 = 20;  // the circle lies ahead of P2
         return KX_JCL_R8(&io.cx, &io.cy, &io.r, &io.x1, &io.y1, &io.x2, &io.y2, OUT(io), T4(io)); },
       [](const Io& io) { EXPECT_NEAR(io.s.v[3], 20, 1e-9); }},  // starts abreast of P2
      {"R9", [](Io& io) {
         io.value = 45;
         return KX_JCL_R9(&io.cx, &io.cy, &io.r, &io.x1, &io.y1, &io.x2, &io.y2, &io.value, OUT(io), T4(io)); },
       [](const Io& io) { EXPECT_NEAR(io.second, 45, 1e-12); }},
      {"R10", [](Io& io) {
         io.value = 4;
         return KX_JCL_R10(&io.cx, &io.cy, &io.value, &io.r, &io.x1, &io.y1, &io.x2, &io.y2, OUT(io), T4(io)); },
       [](const Io& io) {
         // the shift: the circle's distance from the new tangent minus R
         EXPECT_NEAR(80 - io.t[1] - 50, 4, 1e-8);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Io io;
    ASSERT_EQ(c.call(io), 0);
    EXPECT_EQ(io.cx, 60);
    EXPECT_EQ(io.cy, 80);
    // The new tangent is parallel to the old one and ends at the start.
    EXPECT_NEAR(io.t[1], io.t[3], 1e-9);
    EXPECT_LT(io.t[0], io.t[2]);
    EXPECT_NEAR(io.t[2], io.s.v[3], 1e-9);
    EXPECT_NEAR(io.t[3], io.s.v[4], 1e-9);
    expectFit(io, {io.t[0], io.t[1]}, {1, 0});
    c.check(io);
  }
}

TEST(TangentClothoid, FromPointAndDirection) {
  Io io;
  double dx = 1, dy = 1;
  io.x2 = 0, io.y2 = 50;  // on the left of the direction
  io.value = 30;
  ASSERT_EQ(KX_JCL_R11(&io.x1, &io.y1, &dx, &dy, &io.x2, &io.y2, &io.value, &io.r, &io.cx, &io.cy, OUT(io)), 0);
  expectFit(io, {0, 0}, {std::sqrt(0.5), std::sqrt(0.5)});
  EXPECT_GT(endOf(io.s).k, 0.0);
  EXPECT_NEAR(io.second, 30, 1e-12);
}

TEST(TangentClothoid, DegenerateAndBadInputGiveCodes) {
  struct Case {
    double cy, r, x2;
    int code;
  } cases[] = {
      {80, 50, 100, 0},  {0, 50, 100, 7},    // centre on the tangent
      {50, 50, 100, 7},                      // circle touching the tangent
      {30, 50, 100, 5},                      // circle crossing it
      {80, 50, 0, 7},                        // P1 = P2
      {80, 0, 100, 6},   {80, NAN, 100, 6}, {NAN, 50, 100, 6},
  };
  for (const Case& c : cases) {
    Io io;
    io.cy = c.cy, io.r = c.r, io.x2 = c.x2;
    EXPECT_EQ(KX_JCL_R5(&io.x1, &io.y1, &io.x2, &io.y2, &io.r, &io.cx, &io.cy, OUT(io), T4(io)), c.code)
        << c.cy << " " << c.r << " " << c.x2;
    for (double v : io.s.v) EXPECT_FALSE(std::isnan(v));
  }
  Io io;
  io.value = 50 * 2 * kPi;  // a full turn
  EXPECT_EQ(KX_JCL_R6(&io.x1, &io.y1, &io.x2, &io.y2, &io.value, &io.r, &io.cx, &io.cy, OUT(io), T4(io)), 5);
  io.px = 60, io.py = 80;  // the point at the centre
  EXPECT_EQ(KX_JCL_R7(&io.cx, &io.cy, &io.r, &io.px, &io.py, &io.x1, &io.y1, &io.x2, &io.y2, OUT(io), T4(io)), 7);
}

}  // namespace
