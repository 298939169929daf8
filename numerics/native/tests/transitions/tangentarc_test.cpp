// Clothoid chains from a tangent to a circle, checked by their defining
// properties with an independent evaluation (Simpson quadrature of the
// tangent angle): the chain leaves the tangent straight, every join is
// continuous in position, direction and curvature, the given lengths and the
// intermediate radius are met, and the chain ends touching the circle.
#include "NativeTestUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace kxntest;

namespace {

// A piece of a chain: a clothoid block, a curve block or a straight line.
struct Elem {
  // The kind decides which member holds the data: clo for a Spiral, cv for the other two. A Line
  // fills only the first four values of cv.
  enum Kind { Spiral, Curve, Line } kind;
  Clo clo;
  double cv[6] = {};  // start x, y, end x, y, signed radius, length
};

// What has to agree where two pieces meet. checkChain carries one of these along the chain and
// compares it with the start of each piece.
struct TangentarcState {
  Pt p;
  double angle;      // direction of travel
  double curvature;  // counter-clockwise positive
};

// The curvature runs linearly from k0 to k1, so the heading is its integral k0 * s + (k1 - k0) *
// s^2 / (2 * L). From straight to radius 100 over L = 60 this turns by 0.01 * 60 / 2 = 0.3 rad. A
// zero length would divide by zero, so the quadratic term is dropped.
double angleOf(const Clo& c, double s) {
  const double L = c.v[2];
  const double k0 = curvature(c, 0.0), k1 = L > 0 ? curvature(c, L) : k0;
  return std::atan2(c.v[6], c.v[5]) + k0 * s + (L > 0 ? 0.5 * (k1 - k0) / L * s * s : 0.0);
}

// Brings a difference of headings into -pi to pi, so that 2 * pi - 1e-9 counts as a deviation of
// 1e-9. It steps by whole turns and expects a finite angle of few turns.
double wrap(double a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

// Reads the start of a piece from its own record where the record has it, and falls back on the
// state before it for the rest.
TangentarcState startOf(const Elem& e, const TangentarcState& before) {
  switch (e.kind) {
    case Elem::Spiral:
      // A clothoid of zero length has no curvature of its own, so it takes over the one before it
      // and the curvature check passes through it.
      return {{e.clo.v[3], e.clo.v[4]}, std::atan2(e.clo.v[6], e.clo.v[5]), e.clo.v[2] > 0 ? curvature(e.clo, 0) : before.curvature};
    case Elem::Curve:
      // The record of a curve has no direction, so the incoming one is used. A wrong direction
      // therefore doesn't show at this join but as a missed end point in endOf.
      return {{e.cv[0], e.cv[1]}, before.angle, -1.0 / e.cv[4]};
    default:
      return {{e.cv[0], e.cv[1]}, std::atan2(e.cv[3] - e.cv[1], e.cv[2] - e.cv[0]), 0.0};
  }
}

// End state computed from the start state alone (the given end points are
// checked against it).
TangentarcState endOf(const Elem& e, const TangentarcState& start) {
  switch (e.kind) {
    case Elem::Spiral: {
      const double L = e.clo.v[2];
      // A zero-length clothoid changes nothing; the state passes on to the next piece as it came.
      if (L == 0) return start;
      return {simpsonPoint(e.clo, L), angleOf(e.clo, L), curvature(e.clo, L)};
    }
    case Elem::Curve: {
      const double k = -1.0 / e.cv[4], L = e.cv[5];
      const double a1 = start.angle + k * L;
      // Integrates the heading along a circle of curvature k. Starting at (0, 0) with heading 0,
      // radius -400 and length 40, k is 1/400, a1 is 0.1 and the end is about (39.93, 2.00).
      const Pt p{start.p.x + (std::sin(a1) - std::sin(start.angle)) / k,
                 start.p.y - (std::cos(a1) - std::cos(start.angle)) / k};
      // The computed point is returned, not the recorded one, so the next piece is checked against
      // where the curve really leads.
      EXPECT_NEAR(dist(p, {e.cv[2], e.cv[3]}), 0.0, 1e-6) << "curve end point";
      return {p, a1, k};
    }
    default:
      return {{e.cv[2], e.cv[3]}, start.angle, 0.0};
  }
}

// Checks the chain; returns its end state.
TangentarcState checkChain(const std::vector<Elem>& chain, Pt p1, Pt p2, bool g2End = true) {
  // Leaves the tangent line straight, along it.
  const Clo& first = chain.front().clo;
  // Unit vector along the tangent; P1 and P2 must differ, or this divides by zero.
  const Pt u{(p2.x - p1.x) / dist(p1, p2), (p2.y - p1.y) / dist(p1, p2)};
  // The cross product with a unit vector is the distance of the start point from the tangent line.
  // The start may lie anywhere along the line, also outside P1 and P2.
  EXPECT_NEAR(u.x * (first.v[4] - p1.y) - u.y * (first.v[3] - p1.x), 0.0, 1e-8) << "start off the tangent";
  // The absolute cross product is zero for both directions of travel; callers that need one
  // direction test it themselves.
  EXPECT_NEAR(std::fabs(u.x * first.v[6] - u.y * first.v[5]), 0.0, 1e-12) << "start not along the tangent";
  EXPECT_GE(std::fabs(first.v[0]), 1e20) << "start not straight";
  // Starts with curvature 0, that of the tangent, so the first pass of the loop also checks that
  // the chain leaves it without a curvature jump. The chain must not be empty and its first piece
  // must be a Spiral, as clo is read.
  TangentarcState s{{first.v[3], first.v[4]}, std::atan2(first.v[6], first.v[5]), 0.0};
  for (size_t i = 0; i < chain.size(); ++i) {
    const TangentarcState st = startOf(chain[i], s);
    EXPECT_NEAR(dist(st.p, s.p), 0.0, 1e-6) << "position jump before piece " << i;
    EXPECT_NEAR(wrap(st.angle - s.angle), 0.0, 1e-8) << "direction jump before piece " << i;
    EXPECT_NEAR(st.curvature, s.curvature, 1e-9) << "curvature jump before piece " << i;
    // Follows the piece from its own start, so a small gap at one join is reported there and not
    // added to the later ones.
    s = endOf(chain[i], st);
  }
  (void)g2End;
  return s;
}

// Checks the end state from checkChain against the circle. Without g2 only position and direction
// count, as for a chain that ends in a curve of another radius.
void expectTouchesCircle(const TangentarcState& end, Pt centre, double r, bool g2, int arcSense = 0) {
  EXPECT_NEAR(dist(end.p, centre), r, 1e-6) << "not on the circle";
  const Pt rad{end.p.x - centre.x, end.p.y - centre.y};
  // This is the cosine between the radius and the direction of travel, which is zero when the two
  // are perpendicular. Dividing by r makes the tolerance independent of the circle's size.
  EXPECT_NEAR((rad.x * std::cos(end.angle) + rad.y * std::sin(end.angle)) / r, 0.0, 1e-8) << "not touching";
  if (g2) {
    EXPECT_NEAR(std::fabs(end.curvature), 1.0 / r, 1e-9) << "curvature of the circle not reached";
    // The curve bends towards the centre.
    const double toward = std::cos(end.angle) * (centre.y - end.p.y) - std::sin(end.angle) * (centre.x - end.p.x);
    // toward is positive when the centre lies left of travel, and curvature is positive for a left
    // turn, so the signs must agree. With heading 0 and the centre above the end point, toward is
    // +r and the curvature must be positive too.
    EXPECT_GT(toward * end.curvature, 0.0);
  }
  (void)arcSense;
}

// Takes the 7 values in the order of the calls: start radius, end radius, length, start point,
// direction as cosine and sine.
Elem spiral(const double* b) {
  Elem e{Elem::Spiral, Clo(b[0], b[1], b[2], b[3], b[4], b[5], b[6]), {}};
  return e;
}
Elem curve(const double* c) {
  Elem e{Elem::Curve, Clo(), {}};
  for (int i = 0; i < 6; ++i) e.cv[i] = c[i];
  return e;
}
Elem line(const double* l) {
  Elem e{Elem::Line, Clo(), {l[0], l[1], l[2], l[3], 0, 0}};
  return e;
}

// The functions take each value through its own pointer. The macros spell these out for an array,
// which must have at least 7 or 6 elements; the argument is pasted as it stands, so pass a plain
// name.
#define B7(b) &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6]
#define C6(c) &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]

// The input shared by the chain tests: a tangent through two points, then the centre and radius of
// the circle.
struct Scene {
  double p1x, p1y, p2x, p2y, cx, cy, r;
};

}  // namespace

TEST(TangentArc, SingleClothoidReachesTheCircle) {
  // Worked value: the circle's shift is p = L^2 / 24R (1 - L^2 / 112 R^2 ...)
  // for the clothoid of length L; a circle of radius 100 shifted by the p of
  // L = 60 must give back L = 60 (series to L^6 / R^5).
  const double R = 100, L = 60;
  // Here L^2 / 24R is 1.5 and the bracket about 0.99679, so p is about 1.49519 and the centre lies
  // 101.49519 from the tangent.
  const double p = L * L / (24 * R) * (1 - L * L / (112 * R * R) + L * L * L * L / (21120 * R * R * R * R));
  for (int side : {1, -1}) {
    // The circle is placed on either side of the tangent, so left and right turns are both
    // covered.
    Scene s{-50, 0, 200, 0, 30, side * (R + p), R};
    double b[7] = {}, x[4] = {};
    ASSERT_EQ(kxNative().KX_JCL_R13(&s.p1x, &s.p1y, &s.p2x, &s.p2y, &s.r, &s.cx, &s.cy, &x[0], &x[1], &x[2], &x[3],
                                    B7(b)),
              0);
    EXPECT_NEAR(b[2], L, 1e-6);
    EXPECT_NEAR(x[0], p, 1e-9);
    const TangentarcState end = checkChain({spiral(b)}, {s.p1x, s.p1y}, {s.p2x, s.p2y});
    expectTouchesCircle(end, {s.cx, s.cy}, R, true);
    EXPECT_GT(std::cos(end.angle), 0.0);  // travels P1 -> P2
  }
  // A circle across the tangent, or touching it, or centred on it.
  struct Bad {
    double cy;
    int code;
  } bad[] = {{50, 5}, {100, 7}, {0, 7}};
  for (const Bad& k : bad) {
    // The shift |cy| - 100 is -50, 0 and -100 in the three cases, so there is no positive shift
    // for a clothoid to fill.
    Scene s{-50, 0, 200, 0, 30, k.cy, 100};
    double b[7] = {}, x[4] = {};
    EXPECT_EQ(kxNative().KX_JCL_R13(&s.p1x, &s.p1y, &s.p2x, &s.p2y, &s.r, &s.cx, &s.cy, &x[0], &x[1], &x[2], &x[3],
                                    B7(b)),
              k.code)
        << k.cy;
  }
}

TEST(TangentArc, ClothoidCurveJoinsTheCircleTangentially) {
  // A flat curve (Rc = 400) that meets the sharper circle from outside it.
  Scene s{0, 0, 100, 0, 150, 300, 250};
  for (double dirx : {1.0, -1.0}) {
    // Only the length b[2] goes in; the call fills in the rest of the clothoid. dx and dy go in as
    // the wanted travel and come back as the direction at the end of the curve.
    double rc = 400, b[7] = {0, 0, 40, 0, 0, 0, 0}, c[6] = {}, dx = dirx, dy = 0;
    ASSERT_EQ(kxNative().KX_JCL_R40(&s.p1x, &s.p1y, &s.p2x, &s.p2y, &s.cx, &s.cy, &s.r, &rc, B7(b), &c[0], &c[1],
                                    &c[2], &c[3], &dx, &dy, &c[4], &c[5]),
              0);
    EXPECT_EQ(b[2], 40);
    EXPECT_NEAR(std::fabs(c[4]), 400, 1e-9);
    const TangentarcState end = checkChain({spiral(b), curve(c)}, {s.p1x, s.p1y}, {s.p2x, s.p2y});
    // The curve of radius 400 touches the circle of radius 250, so the curvature jumps at the
    // contact and g2 is off.
    expectTouchesCircle(end, {s.cx, s.cy}, s.r, false);
    EXPECT_NEAR(std::hypot(dx, dy), 1, 1e-12);
    EXPECT_NEAR(wrap(std::atan2(dy, dx) - end.angle), 0, 1e-8);
    EXPECT_GT(std::cos(std::atan2(b[6], b[5])) * dirx, 0.0);  // the chosen travel
  }
}

TEST(TangentArc, ClothoidCurveClothoidAllVariants) {
  // The centre is 260 from the tangent and the radius 200, which leaves a gap of 60 for the chain.
  Scene s{0, 0, 100, 0, 200, -260, 200};
  struct Case {
    int which;  // 0 RA4B, 1 RA4A, 2 RA4 side 1, 3 RA4 side 2
    // Expected sign of the x direction in which the chain leaves the tangent. RA4 with side 1 goes
    // the way of RA4B, with side 2 the way of RA4A.
    double travel;
  } cases[] = {{0, 1}, {1, -1}, {2, 1}, {3, -1}};
  for (const Case& k : cases) {
    // Element 2 of b1 and b2 is the length given to the call. It must come back unchanged, which
    // is why it is compared exactly below.
    double rc = 400, b1[7] = {0, 0, 30}, b2[7] = {0, 0, 25}, c[6] = {};
    int side = k.which == 3 ? 2 : 1;
    int code;
    if (k.which == 0)
      code = kxNative().KX_JCL_RA4B(&s.p1x, &s.p1y, &s.p2x, &s.p2y, &s.cx, &s.cy, &s.r, &rc, B7(b1), B7(b2), C6(c));
    else if (k.which == 1)
      code = kxNative().KX_JCL_RA4A(&s.p1x, &s.p1y, &s.p2x, &s.p2y, &s.cx, &s.cy, &s.r, &rc, B7(b1), B7(b2), C6(c));
    else
      code = kxNative().KX_JCL_RA4(&s.p1x, &s.p1y, &s.p2x, &s.p2y, &s.cx, &s.cy, &s.r, &rc, &side, B7(b1), B7(b2),
                                   C6(c));
    ASSERT_EQ(code, 0) << k.which;
    EXPECT_EQ(b1[2], 30);
    EXPECT_EQ(b2[2], 25);
    EXPECT_NEAR(std::fabs(c[4]), 400, 1e-9);
    const TangentarcState end = checkChain({spiral(b1), curve(c), spiral(b2)}, {s.p1x, s.p1y}, {s.p2x, s.p2y});
    expectTouchesCircle(end, {s.cx, s.cy}, s.r, true);
    // b1[5] is the cosine of the start heading, so the product is positive only for the expected
    // travel.
    EXPECT_GT(b1[5] * k.travel, 0.0) << k.which;
  }
}

TEST(TangentArc, FourPieceChainsSingleAndArray) {
  Scene s{0, 0, 100, 0, 300, 120, 150};
  double rc = 80, b1[7] = {0, 0, 30}, b2[7] = {0, 0, 20}, b3[7] = {0, 0, 35}, c[6] = {};
  ASSERT_EQ(kxNative().KX_JCL_RA3B(&s.p1x, &s.p1y, &s.p2x, &s.p2y, &s.cx, &s.cy, &s.r, &rc, B7(b1), B7(b2), B7(b3),
                                   C6(c)),
            0);
  TangentarcState end = checkChain({spiral(b1), curve(c), spiral(b2), spiral(b3)}, {s.p1x, s.p1y}, {s.p2x, s.p2y});
  expectTouchesCircle(end, {s.cx, s.cy}, s.r, true);

  // The array form: every solution, each a valid chain, the single one among them.
  double v1 = 80, v2 = 30, v3 = 20, v4 = 35;
  // Room for ten records of 27 values, with a few doubles behind them. The marker at 270, just
  // past the tenth record, shows whether the call wrote too far.
  std::vector<double> rec(10 * 27 + 5, 0.0);
  rec[270] = 77;
  int count = 0;
  ASSERT_EQ(kxNative().KX_JCL_RA3V(&s.p1x, &s.p1y, &s.p2x, &s.p2y, &s.cx, &s.cy, &s.r, &v1, &v2, &v3, &v4,
                                   rec.data(), &count),
            0);
  ASSERT_GE(count, 1);
  EXPECT_EQ(rec[270], 77);
  bool foundSingle = false;
  for (int i = 0; i < count; ++i) {
    const double* r = &rec[27 * i];
    // A record stores its three clothoids at 0, 7 and 14 and the curve at 21, although the curve
    // is the second piece travelled. The chain has to be put together in travel order or the joins
    // fail.
    end = checkChain({spiral(r), curve(r + 21), spiral(r + 7), spiral(r + 14)}, {s.p1x, s.p1y}, {s.p2x, s.p2y});
    expectTouchesCircle(end, {s.cx, s.cy}, s.r, true);
    // The same radius and lengths went into both forms, so the single chain is recognised by the
    // start point and x direction of its first clothoid.
    if (std::fabs(r[3] - b1[3]) < 1e-9 && std::fabs(r[4] - b1[4]) < 1e-9 && std::fabs(r[5] - b1[5]) < 1e-12)
      foundSingle = true;
  }
  EXPECT_TRUE(foundSingle);
}

TEST(TangentArc, SChainsWithAndWithoutLine) {
  Scene s{0, 0, 100, 0, 350, 200, 120};
  double v1 = 100, v2 = 30, v3 = 25, v4 = 40, v5 = 35;
  std::vector<double> rec(270, 0.0), lines(40, 0.0);
  int count = 0;
  ASSERT_EQ(kxNative().KX_JCL_RA3W(&s.p1x, &s.p1y, &s.p2x, &s.p2y, &s.cx, &s.cy, &s.r, &v1, &v2, &v3, &v4,
                                   rec.data(), &count),
            0);
  ASSERT_GE(count, 1);
  for (int i = 0; i < count; ++i) {
    const double* r = &rec[27 * i];
    const TangentarcState end =
        checkChain({spiral(r), curve(r + 21), spiral(r + 7), spiral(r + 14)}, {s.p1x, s.p1y}, {s.p2x, s.p2y});
    expectTouchesCircle(end, {s.cx, s.cy}, s.r, true);
    // S: the last clothoid turns against the first.
    EXPECT_LT(curvature(Clo(r[0], r[1], r[2]), r[2]) * curvature(Clo(r[14], r[15], r[16]), r[16]), 0.0);
  }
  // With a straight piece of length 30 between the second and third clothoid.
  std::fill(rec.begin(), rec.end(), 0.0);
  // Clears the results of the call above, so that old records can't pass for new ones.
  count = 0;
  // The order differs from RA3W: the radius v1 comes before the outputs, the clothoid lengths 25,
  // 40 and 35 after them, and the line length v2 = 30 last.
  ASSERT_EQ(kxNative().KX_JCL_RA3R(&s.p1x, &s.p1y, &s.p2x, &s.p2y, &s.cx, &s.cy, &s.r, &v1, rec.data(),
                                   lines.data(), &count, &v3, &v4, &v5, &v2),
            0);
  ASSERT_GE(count, 1);
  for (int i = 0; i < count; ++i) {
    const double* r = &rec[27 * i];
    const double* l = &lines[4 * i];
    EXPECT_NEAR(std::hypot(l[2] - l[0], l[3] - l[1]), 30, 1e-9);
    // A tolerance of 0 asks for the exact given length.
    EXPECT_NEAR(r[2], 25, 0);
    EXPECT_NEAR(r[9], 40, 0);
    EXPECT_NEAR(r[16], 35, 0);
    // The line goes between the second and third clothoid. As its curvature is 0, the chain check
    // also proves that the second clothoid runs out straight and the third starts straight.
    const TangentarcState end = checkChain({spiral(r), curve(r + 21), spiral(r + 7), line(l), spiral(r + 14)},
                                 {s.p1x, s.p1y}, {s.p2x, s.p2y});
    expectTouchesCircle(end, {s.cx, s.cy}, s.r, true);
  }
}

TEST(TangentArc, BadAndDegenerateInput) {
  // The clothoid lengths are valid, so each case below fails because of its own scene or radius.
  // Degenerate geometry is expected to give 7, unusable values 6.
  double b1[7] = {0, 0, 30}, b2[7] = {0, 0, 25}, c[6] = {};
  struct Case {
    Scene s;
    double rc;
    int code;
  } cases[] = {
      {{0, 0, 0, 0, 200, -260, 200}, 90, 7},      // P1 = P2
      {{0, 0, 100, 0, 200, 0, 200}, 90, 7},       // centre on the tangent
      {{0, 0, 100, 0, 200, -260, 200}, 0, 6},     // no intermediate radius
      {{0, 0, 100, 0, 200, -260, -5}, 90, 6},     // negative circle radius
      {{0, 0, 100, 0, NAN, -260, 200}, 90, 6},
  };
  for (Case& k : cases) {
    int side = 1;
    EXPECT_EQ(kxNative().KX_JCL_RA4(&k.s.p1x, &k.s.p1y, &k.s.p2x, &k.s.p2y, &k.s.cx, &k.s.cy, &k.s.r, &k.rc, &side,
                                    B7(b1), B7(b2), C6(c)),
              k.code);
  }
  Scene s{0, 0, 100, 0, 200, -260, 200};
  // The scene is now a valid one and only the first clothoid's length is negative.
  double rc = 90, neg[7] = {0, 0, -1};
  int side = 1;
  EXPECT_EQ(kxNative().KX_JCL_RA4(&s.p1x, &s.p1y, &s.p2x, &s.p2y, &s.cx, &s.cy, &s.r, &rc, &side, B7(neg), B7(b2),
                                  C6(c)),
            6);
}

TEST(TangentArc, FuzzNoNanNoOverrun) {
  // A fixed seed gives the same inputs on every run, so a failure can be repeated.
  uint64_t state = 99;
  auto rnd = [&](double lo, double hi) {
    // The unsigned product wraps modulo 2^64, which is well defined and intended here.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift keeps the upper 53 bits, as many as a double holds exactly, and the factor 2^-53
    // scales them to 0 up to but not including 1.
    return lo + (hi - lo) * ((state >> 11) * (1.0 / 9007199254740992.0));
  };
  const double specials[] = {0.0, 1e20, -1e20, 1e-300, 1e300, NAN, INFINITY, -1.0};
  auto pick = [&](double lo, double hi) {
    // About 8 in 100 values are replaced by one of the eight specials, so most inputs stay
    // ordinary and still reach the solving code.
    return rnd(0, 1) < 0.08 ? specials[static_cast<int>(rnd(0, 8)) % 8] : rnd(lo, hi);
  };
  for (int it = 0; it < 120; ++it) {
    double h[7] = {pick(-100, 100), pick(-100, 100), pick(-100, 100), pick(-100, 100), pick(-300, 300),
                   pick(-300, 300), pick(1, 300)};
    double v[5] = {pick(1, 300), pick(0, 80), pick(0, 80), pick(0, 80), pick(0, 80)};
    std::vector<double> rec(270 + 4, 0.0), lines(40 + 4, 0.0);
    // Four marked doubles behind the ten records and ten lines; they must still be 77 after the
    // call.
    for (int i = 0; i < 4; ++i) rec[270 + i] = lines[40 + i] = 77;
    int count = 0, code;
    // The three functions take turns, 40 rounds each. The single clothoid call doesn't touch rec,
    // lines or count, so the checks after the branches hold for it as initialised.
    if (it % 3 == 0)
      code = kxNative().KX_JCL_RA3V(&h[0], &h[1], &h[2], &h[3], &h[4], &h[5], &h[6], &v[0], &v[1], &v[2], &v[3],
                                    rec.data(), &count);
    else if (it % 3 == 1)
      code = kxNative().KX_JCL_RA3R(&h[0], &h[1], &h[2], &h[3], &h[4], &h[5], &h[6], &v[0], rec.data(),
                                    lines.data(), &count, &v[2], &v[3], &v[4], &v[1]);
    else {
      double x[4] = {}, b[7] = {};
      code = kxNative().KX_JCL_R13(&h[0], &h[1], &h[2], &h[3], &h[6], &h[4], &h[5], &x[0], &x[1], &x[2], &x[3],
                                   B7(b));
      // This is checked whatever the code is, so a failing call must not leave NaN or infinity in
      // its outputs either.
      for (double d : b) EXPECT_TRUE(std::isfinite(d));
      for (double d : x) EXPECT_TRUE(std::isfinite(d));
    }
    EXPECT_TRUE(code == 0 || (code >= 4 && code <= 7)) << code;
    EXPECT_GE(count, 0);
    EXPECT_LE(count, 10);
    // Looks at the whole array and not just count records, so a half-written record behind the
    // last valid one is caught too.
    for (int i = 0; i < 270; ++i) EXPECT_TRUE(std::isfinite(rec[i]));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rec[270 + i], 77);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[40 + i], 77);
  }
}
