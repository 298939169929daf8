// Circular fillets of the native library, checked against geometric
// identities: tangency (centre at |R| from both curves), tangent lengths
// |R| tan(delta / 2), arc lengths, and round trips between the conditions.
#include <native/NativeFillet.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {


struct FilletP {
  double x, y;
};
double dist(FilletP a, FilletP b) { return std::hypot(a.x - b.x, a.y - b.y); }
// Distance of p from the line through a and b.
double lineDist(FilletP p, FilletP a, FilletP b) {
  return std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / dist(a, b);
}

struct FilletCorner {
  FilletP p1, pi, p2;
};

struct TTResult {
  int status = -99;
  double r = 0, ox = 0, oy = 0, t1x = 0, t1y = 0, t2x = 0, t2y = 0, l = 0;
  FilletP o() const { return {ox, oy}; }
  FilletP t1() const { return {t1x, t1y}; }
  FilletP t2() const { return {t2x, t2y}; }
};

using TTRoutine = int (*)(double*, double*, double*, double*, double*, double*, double*, double*, double*, double*,
                          double*, double*, double*, double*);

TTResult callTT(TTRoutine f, FilletCorner c, TTResult in) {
  TTResult o = in;
  o.status = f(&c.p1.x, &c.p1.y, &c.pi.x, &c.pi.y, &c.p2.x, &c.p2.y, &o.r, &o.ox, &o.oy, &o.t1x, &o.t1y, &o.t2x,
               &o.t2y, &o.l);
  return o;
}

TTResult callC5(bool fixed, FilletCorner c, FilletP q) {
  TTResult o;
  o.status = (fixed ? KX_JCS_C5 : KX_JCL_C5)(&c.p1.x, &c.p1.y, &c.pi.x, &c.pi.y, &c.p2.x, &c.p2.y, &q.x, &q.y, &o.r,
                                              &o.ox, &o.oy, &o.t1x, &o.t1y, &o.t2x, &o.t2y, &o.l);
  return o;
}

double deflection(FilletCorner c) {
  const double a1 = std::atan2(c.pi.y - c.p1.y, c.pi.x - c.p1.x);
  const double a2 = std::atan2(c.p2.y - c.pi.y, c.p2.x - c.pi.x);
  double d = std::fabs(a2 - a1);
  if (d > std::numbers::pi) d = 2 * std::numbers::pi - d;
  return d;
}
// +1 for a clockwise turn.
int clockwise(FilletCorner c) {
  const double cr = (c.pi.x - c.p1.x) * (c.p2.y - c.pi.y) - (c.pi.y - c.p1.y) * (c.p2.x - c.pi.x);
  return cr < 0 ? 1 : -1;
}

void expectFillet(FilletCorner c, const TTResult& a, double radius) {
  ASSERT_EQ(a.status, 0);
  const double delta = deflection(c);
  const double scale = std::max(1.0, radius);
  EXPECT_NEAR(std::fabs(a.r), radius, 1e-9 * scale);
  EXPECT_EQ(a.r > 0, clockwise(c) > 0) << "positive radius means a clockwise turn";
  EXPECT_NEAR(lineDist(a.o(), c.p1, c.pi), radius, 1e-9 * scale);
  EXPECT_NEAR(lineDist(a.o(), c.pi, c.p2), radius, 1e-9 * scale);
  EXPECT_NEAR(lineDist(a.t1(), c.p1, c.pi), 0.0, 1e-9 * scale);
  EXPECT_NEAR(lineDist(a.t2(), c.pi, c.p2), 0.0, 1e-9 * scale);
  const double tangent = radius * std::tan(delta / 2);
  EXPECT_NEAR(dist(a.t1(), c.pi), tangent, 1e-9 * scale);
  EXPECT_NEAR(dist(a.t2(), c.pi), tangent, 1e-9 * scale);
  // T1 lies before PI (on the side of P1), T2 after it (on the side of P2).
  EXPECT_GT((c.pi.x - a.t1x) * (c.pi.x - c.p1.x) + (c.pi.y - a.t1y) * (c.pi.y - c.p1.y), 0.0);
  EXPECT_GT((a.t2x - c.pi.x) * (c.p2.x - c.pi.x) + (a.t2y - c.pi.y) * (c.p2.y - c.pi.y), 0.0);
  EXPECT_NEAR(dist(a.o(), a.t1()), radius, 1e-9 * scale);
  EXPECT_NEAR(dist(a.o(), a.t2()), radius, 1e-9 * scale);
  EXPECT_NEAR(a.l, radius * delta, 1e-9 * scale);
}

const FilletCorner kCorners[] = {
    {{0, 0}, {100, 0}, {100, 100}},                   // left turn, 90 degrees
    {{0, 0}, {100, 0}, {100, -100}},                  // right turn
    {{0, 0}, {100, 0}, {200, 30}},                    // gentle left
    {{5000, 7000}, {5400, 7100}, {5100, 7600}},       // sharp turn far from the origin
    {{-3, 2}, {-1, -4}, {-10, -5}},                   // arbitrary right turn
    {{1e5, 1e5}, {1e5 + 300, 1e5 + 10}, {1e5 + 900, 1e5 - 400}},
};

TEST(NativeTwoTangentFillet, RadiusFitsBothTangents) {
  for (const FilletCorner& c : kCorners) {
    for (double radius : {1.0, 25.0, 60.0}) {
      SCOPED_TRACE(testing::Message() << "corner " << c.pi.x << "," << c.pi.y << " R " << radius);
      TTResult in;
      in.r = radius;
      expectFillet(c, callTT(KX_JCL_C1, c, in), radius);
      in.r = -radius;  // the given radius is taken by magnitude
      expectFillet(c, callTT(KX_JCL_C1, c, in), radius);
    }
  }
}

// Each condition, fed with what the radius fillet produced, gives the same arc back.
TEST(NativeTwoTangentFillet, ConditionsRoundTrip) {
  for (const FilletCorner& c : kCorners) {
    TTResult in;
    in.r = 20.0;
    const TTResult ref = callTT(KX_JCL_C1, c, in);
    ASSERT_EQ(ref.status, 0);
    TTResult byLength, byStart, byEnd;
    byLength.l = ref.l;
    byStart.t1x = ref.t1x, byStart.t1y = ref.t1y;
    byEnd.t2x = ref.t2x, byEnd.t2y = ref.t2y;
    // A point in the middle of the arc.
    const double mx = (ref.t1x + ref.t2x) / 2 - ref.ox, my = (ref.t1y + ref.t2y) / 2 - ref.oy;
    const double mn = std::hypot(mx, my);
    const FilletP mid{ref.ox + mx / mn * 20.0, ref.oy + my / mn * 20.0};
    for (const TTResult& got : {callTT(KX_JCL_C2, c, byLength), callTT(KX_JCL_C3, c, byStart),
                                callTT(KX_JCL_C4, c, byEnd), callC5(false, c, mid)}) {
      ASSERT_EQ(got.status, 0);
      EXPECT_NEAR(got.r, ref.r, 1e-7);
      EXPECT_NEAR(got.ox, ref.ox, 1e-7);
      EXPECT_NEAR(got.oy, ref.oy, 1e-7);
      EXPECT_NEAR(got.t1x, ref.t1x, 1e-7);
      EXPECT_NEAR(got.t2y, ref.t2y, 1e-7);
    }
  }
}

TEST(NativeTwoTangentFillet, ThroughPointTakesTheArcNearTheCorner) {
  // Right angle: for Q on the bisector at distance q from PI, the fillet
  // through Q has R = q / (sqrt(2) - 1) (Q is the arc's middle).
  const FilletCorner c{{0, 0}, {10, 0}, {10, 10}};
  const double q = 1.0;
  const TTResult got = callC5(false, c, {10 - q / std::sqrt(2.0), q / std::sqrt(2.0)});
  ASSERT_EQ(got.status, 0);
  EXPECT_NEAR(std::fabs(got.r), q / (std::sqrt(2.0) - 1.0), 1e-9);
  EXPECT_LT(got.r, 0.0);  // left turn: counter-clockwise
}

TEST(NativeTwoTangentFillet, FailuresLeaveOutputs) {
  const FilletCorner good = kCorners[0];
  struct Case {
    const char* what;
    TTRoutine f;
    FilletCorner c;
    double r, l, t1x;
    int status;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"collinear", KX_JCL_C1, {{0, 0}, {1, 0}, {2, 0}}, 5, 0, 0, 2},
      {"turns back", KX_JCL_C1, {{0, 0}, {1, 0}, {0, 0}}, 5, 0, 0, 2},
      {"zero leg", KX_JCL_C1, {{1, 1}, {1, 1}, {2, 0}}, 5, 0, 0, 1},
      {"not finite", KX_JCL_C1, {{nan, 0}, {1, 0}, {1, 1}}, 5, 0, 0, 1},
      {"zero radius", KX_JCL_C1, good, 0, 0, 0, 3},
      {"zero length", KX_JCL_C2, good, 0, 0, 0, 3},
      {"start past PI", KX_JCL_C3, good, 0, 0, 150, 3},
      {"fixed: runs past P1", KX_JCS_C1, good, 500, 0, 0, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TTResult in;
    in.r = k.r;
    in.l = k.l;
    in.t1x = k.t1x;
    in.ox = 12345;
    const TTResult got = callTT(k.f, k.c, in);
    EXPECT_EQ(got.status, k.status);
    EXPECT_EQ(got.ox, 12345) << "outputs stay as given on failure";
  }
  // The same radius fits for the plain routine, the fixed twin refuses it.
  TTResult big;
  big.r = 500;
  EXPECT_EQ(callTT(KX_JCL_C1, good, big).status, 0);
  TTResult small;
  small.r = 50;
  EXPECT_EQ(callTT(KX_JCS_C1, good, small).status, 0);
  // Q outside the corner's wedge.
  EXPECT_EQ(callC5(false, good, {50, -5}).status, 3);
}

struct Rec {
  double cx, cy, r, sx, sy, ex, ey;
};

// True when `via` lies on the arc from s to e about c in the sense the signed
// radius gives (positive: clockwise).
bool onArc(const Rec& a, FilletP via) {
  auto ang = [&](FilletP p) { return std::atan2(p.y - a.cy, p.x - a.cx); };
  auto ccw = [](double from, double to) {
    double d = to - from;
    while (d < 0) d += 2 * std::numbers::pi;
    while (d >= 2 * std::numbers::pi) d -= 2 * std::numbers::pi;
    return d;
  };
  const double s = ang({a.sx, a.sy}), e = ang({a.ex, a.ey}), v = ang(via);
  if (a.r < 0) return ccw(s, v) <= ccw(s, e) + 1e-9;
  return ccw(e, v) <= ccw(e, s) + 1e-9;
}

TEST(NativeTwoTangentFillet, ArrayFormGivesEveryCircleThroughThePoint) {
  FilletCorner c{{0, 0}, {10, 0}, {13, 7}};
  struct Q {
    FilletP q;
    int expected;
  };
  for (Q k : {Q{{9, 1}, 2}, Q{{5, 0}, 2}, Q{{12, -3}, 2}}) {
    std::vector<double> buf(7000, 0.0);
    int count = 0;
    double value = 0.0;
    ASSERT_EQ(KX_JCL_C5S(&c.p1.x, &c.p1.y, &c.pi.x, &c.pi.y, &c.p2.x, &c.p2.y, &k.q.x, &k.q.y, buf.data(), &count,
                         &value),
              0);
    ASSERT_EQ(count, k.expected);
    double last = 0.0;
    for (int i = 0; i < count; ++i) {
      const Rec a{buf[7 * i], buf[7 * i + 1], buf[7 * i + 2], buf[7 * i + 3], buf[7 * i + 4], buf[7 * i + 5],
                  buf[7 * i + 6]};
      const double r = std::fabs(a.r);
      EXPECT_GE(r, last);  // smallest radius first
      last = r;
      EXPECT_NEAR(dist({a.cx, a.cy}, k.q), r, 1e-9 * r);
      EXPECT_NEAR(lineDist({a.cx, a.cy}, c.p1, c.pi), r, 1e-9 * r);
      EXPECT_NEAR(lineDist({a.cx, a.cy}, c.pi, c.p2), r, 1e-9 * r);
      EXPECT_NEAR(lineDist({a.sx, a.sy}, c.p1, c.pi), 0, 1e-9 * r);
      EXPECT_NEAR(lineDist({a.ex, a.ey}, c.pi, c.p2), 0, 1e-9 * r);
      EXPECT_TRUE(onArc(a, k.q)) << "record " << i;
    }
    for (size_t i = 7 * count; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0.0);
  }
  // The single-arc form's solution is among them.
  FilletP q{9, 1};
  const TTResult single = callC5(false, c, q);
  ASSERT_EQ(single.status, 0);
  std::vector<double> buf(7000, 0.0);
  int count = 0;
  ASSERT_EQ(KX_JCL_C6(&c.p1.x, &c.p1.y, &c.pi.x, &c.pi.y, &c.p2.x, &c.p2.y, &q.x,
                      &q.y, buf.data(), &count),
            0);
  bool seen = false;
  for (int i = 0; i < count; ++i) seen |= std::fabs(buf[7 * i + 2] - single.r) < 1e-9 && std::fabs(buf[7 * i] - single.ox) < 1e-9;
  EXPECT_TRUE(seen);
  // At PI there is no arc.
  FilletP at = c.pi;
  EXPECT_EQ(KX_JCL_C6(&c.p1.x, &c.p1.y, &c.pi.x, &c.pi.y, &c.p2.x, &c.p2.y, &at.x, &at.y, buf.data(), &count), 3);
  EXPECT_EQ(count, 0);
}

// ---- circle and line fillets ----

struct FilletCircle {
  double x, y, r;
};

bool touchesCircle(const Rec& a, FilletCircle k, double tol) {
  const double d = dist({a.cx, a.cy}, {k.x, k.y}), r = std::fabs(a.r);
  return std::fabs(d - (k.r + r)) < tol || std::fabs(d - std::fabs(k.r - r)) < tol;
}
bool onCircle(FilletP p, FilletCircle k, double tol) { return std::fabs(dist(p, {k.x, k.y}) - k.r) < tol; }

std::vector<Rec> records(const std::vector<double>& buf, int n) {
  std::vector<Rec> out;
  for (int i = 0; i < n; ++i)
    out.push_back({buf[7 * i], buf[7 * i + 1], buf[7 * i + 2], buf[7 * i + 3], buf[7 * i + 4], buf[7 * i + 5],
                   buf[7 * i + 6]});
  return out;
}

// Every record is an arc tangent to both circles, from the first to the second.
void expectCircleFillets(const std::vector<Rec>& recs, FilletCircle a, FilletCircle b) {
  for (const Rec& r : recs) {
    const double tol = 1e-7 * std::max(1.0, std::fabs(r.r));
    EXPECT_TRUE(touchesCircle(r, a, tol));
    EXPECT_TRUE(touchesCircle(r, b, tol));
    EXPECT_TRUE(onCircle({r.sx, r.sy}, a, tol));
    EXPECT_TRUE(onCircle({r.ex, r.ey}, b, tol));
    EXPECT_NEAR(dist({r.cx, r.cy}, {r.sx, r.sy}), std::fabs(r.r), tol);
    EXPECT_NEAR(dist({r.cx, r.cy}, {r.ex, r.ey}), std::fabs(r.r), tol);
  }
}

double shorterArcLength(const Rec& r) {
  const double ax = r.sx - r.cx, ay = r.sy - r.cy, bx = r.ex - r.cx, by = r.ey - r.cy;
  return std::fabs(r.r) * std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by);
}

TEST(NativeCircleFillet, RadiusFilletsTouchBothCircles) {
  FilletCircle a{0, 0, 2}, b{10, 0, 3};
  double tol = 1e-10;
  std::vector<double> buf(7000, 0.0);
  // Radius 6: outside-outside, outside-inside and inside-outside, two each.
  double rho = 6;
  const int n = KX_JCL_OK1(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &rho, buf.data(), &tol);
  ASSERT_EQ(n, 6);
  const auto all = records(buf, n);
  expectCircleFillets(all, a, b);
  for (const Rec& r : all) EXPECT_NEAR(std::fabs(r.r), rho, 1e-9);
  // The older routine gives the ones that touch both circles from outside.
  std::vector<double> old(7000, 0.0);
  const int m = KX_J_OKR3R(&rho, &a.x, &a.y, &a.r, &b.x, &b.y, &b.r, old.data());
  ASSERT_EQ(m, 2);
  for (const Rec& r : records(old, m)) {
    EXPECT_NEAR(dist({r.cx, r.cy}, {a.x, a.y}), a.r + rho, 1e-9);
    EXPECT_NEAR(dist({r.cx, r.cy}, {b.x, b.y}), b.r + rho, 1e-9);
  }
  double bad = 0;
  EXPECT_LT(KX_JCL_OK1(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &bad, buf.data(), &tol), 0);
}

TEST(NativeCircleFillet, LengthFilletsHaveTheLength) {
  FilletCircle a{0, 0, 2}, b{10, 0, 3};
  double tol = 1e-10, rho = 6;
  std::vector<double> buf(7000, 0.0);
  const int n = KX_JCL_OK1(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &rho, buf.data(), &tol);
  ASSERT_GT(n, 0);
  const Rec ref = records(buf, n)[0];
  double length = shorterArcLength(ref);
  std::vector<double> out(7000, 0.0);
  int count = 0, capacity = 1000;
  ASSERT_EQ(KX_JCL_OK5(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &length, out.data(), &count, &capacity, &tol), 0);
  ASSERT_GT(count, 0);
  const auto recs = records(out, count);
  expectCircleFillets(recs, a, b);
  bool found = false;
  for (const Rec& r : recs) {
    EXPECT_NEAR(shorterArcLength(r), length, 1e-7);
    found |= std::fabs(std::fabs(r.r) - rho) < 1e-6 && dist({r.cx, r.cy}, {ref.cx, ref.cy}) < 1e-6;
  }
  EXPECT_TRUE(found) << "the radius-6 fillet has this length";
  // A capacity of one writes one record.
  std::vector<double> one(14, 0.0);
  capacity = 1;
  ASSERT_EQ(KX_JCL_OK5(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &length, one.data(), &count, &capacity, &tol), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(one[7], 0.0);
}

TEST(NativeCircleFillet, ThroughPointFilletsPassThePoint) {
  FilletCircle a{0, 0, 2}, b{10, 0, 3};
  double tol = 1e-10;
  // A generic point outside both circles: four circles touch both and pass it.
  FilletP p{4, 5};
  std::vector<double> buf(7000, 0.0);
  int count = 0, capacity = 1000;
  ASSERT_EQ(KX_JCL_OK4(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &p.x, &p.y, buf.data(), &count, &capacity, &tol), 0);
  ASSERT_EQ(count, 4);
  const auto recs = records(buf, count);
  expectCircleFillets(recs, a, b);
  for (const Rec& r : recs) {
    EXPECT_NEAR(dist({r.cx, r.cy}, p), std::fabs(r.r), 1e-7 * std::fabs(r.r));
    EXPECT_TRUE(onArc(r, p));
  }
  // The older routine keeps those touching both from outside.
  std::vector<double> old(7000, 0.0);
  const int m = KX_J_OKR3U(&p.x, &p.y, &a.x, &a.y, &a.r, &b.x, &b.y, &b.r, old.data());
  ASSERT_GE(m, 1);
  ASSERT_LT(m, 4);
  for (const Rec& r : records(old, m)) EXPECT_NEAR(dist({r.cx, r.cy}, {a.x, a.y}), a.r + std::fabs(r.r), 1e-7);
  // A point on the first circle: the fillets touch it there (as OK2 does).
  FilletP on{0, 2};
  ASSERT_EQ(KX_JCL_OK4(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &on.x, &on.y, buf.data(), &count, &capacity, &tol), 0);
  std::vector<double> at(7000, 0.0);
  const int k = KX_JCL_OK2(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &on.x, &on.y, at.data(), &tol);
  ASSERT_EQ(k, count);
  ASSERT_GT(k, 0);
  for (const Rec& r : records(at, k)) {
    EXPECT_NEAR(r.sx, 0.0, 1e-9);
    EXPECT_NEAR(r.sy, 2.0, 1e-9);
  }
  expectCircleFillets(records(at, k), a, b);
}

TEST(NativeLineCircleFillet, RadiusLengthAndPoint) {
  FilletP p1{-10, 0}, p2{20, 0};
  FilletCircle k{5, 6, 2};
  double tol = 1e-10, rho = 3;
  std::vector<double> buf(6000, 0.0);
  const int n = KX_JCL_RC3(&p1.x, &p1.y, &p2.x, &p2.y, &k.x, &k.y, &k.r, &rho, buf.data(), &tol);
  ASSERT_GT(n, 0);
  for (int i = 0; i < n; ++i) {
    const double* r = &buf[6 * i];
    const FilletP o{r[0], r[1]}, s{r[2], r[3]}, e{r[4], r[5]};
    EXPECT_NEAR(std::fabs(o.y), rho, 1e-9) << "centre at the radius from the line";
    EXPECT_NEAR(s.y, 0.0, 1e-9);
    EXPECT_NEAR(s.x, o.x, 1e-9);
    EXPECT_TRUE(onCircle(e, k, 1e-9));
    const double d = dist(o, {k.x, k.y});
    EXPECT_TRUE(std::fabs(d - (k.r + rho)) < 1e-9 || std::fabs(d - std::fabs(k.r - rho)) < 1e-9);
  }
  // By length: every arc has the length and touches both. (Every fillet here
  // runs at least a half circle of radius 2, so 8 is possible and 4 is not.)
  double length = 8.0;
  std::vector<double> out(7000, 0.0);
  int count = 0, capacity = 1000;
  ASSERT_EQ(KX_JCL_RC5(&p1.x, &p1.y, &p2.x, &p2.y, &k.x, &k.y, &k.r, &length, out.data(), &count, &capacity, &tol),
            0);
  ASSERT_GT(count, 0);
  for (const Rec& r : records(out, count)) {
    EXPECT_NEAR(shorterArcLength(r), length, 1e-7);
    EXPECT_NEAR(std::fabs(r.cy), std::fabs(r.r), 1e-7);
    EXPECT_NEAR(r.sy, 0.0, 1e-9);
    EXPECT_TRUE(touchesCircle(r, k, 1e-7));
  }
  // Through a point off both curves: every arc passes it.
  FilletP q{2, 2};
  double tolPoint = 0.001;
  ASSERT_EQ(KX_JCL_RC4(&p1.x, &p1.y, &p2.x, &p2.y, &k.x, &k.y, &k.r, &q.x, &q.y, out.data(), &count, &capacity,
                       &tolPoint),
            0);
  ASSERT_GT(count, 0);
  for (const Rec& r : records(out, count)) {
    EXPECT_NEAR(dist({r.cx, r.cy}, q), std::fabs(r.r), 1e-7 * std::fabs(r.r));
    EXPECT_NEAR(std::fabs(r.cy), std::fabs(r.r), 1e-7 * std::fabs(r.r));
    EXPECT_TRUE(touchesCircle(r, k, 1e-7 * std::fabs(r.r)));
    EXPECT_TRUE(onArc(r, q));
  }
  // Far from any solution of that length: code 1, nothing written.
  double tiny = 1e-3;
  FilletCircle far{5, 600, 2};
  EXPECT_EQ(KX_JCL_RC5(&p1.x, &p1.y, &p2.x, &p2.y, &far.x, &far.y, &far.r, &tiny, out.data(), &count, &capacity,
                       &tol),
            1);
  EXPECT_EQ(count, 0);
}

TEST(NativeLineCircleFillet, TouchingAtAGivenPoint) {
  FilletP p1{0, 0}, p2{10, 0}, start{3, 0};
  FilletCircle k{8, 5, 2};
  double tol = 1e-10;
  double out[10] = {};
  ASSERT_EQ(KX_JCL_RC1(&p1.x, &p1.y, &p2.x, &p2.y, &start.x, &start.y, &k.x, &k.y, &k.r, &out[0], &out[1], &out[2],
                       &out[3], &out[4], &out[5], &out[6], &out[7], &out[8], &out[9], &tol),
            0);
  for (int i = 0; i < 2; ++i) {
    const FilletP e{out[5 * i], out[5 * i + 1]}, o{out[5 * i + 2], out[5 * i + 3]};
    const double r = std::fabs(out[5 * i + 4]);
    EXPECT_NEAR(o.x, start.x, 1e-9) << "centre above the touch point";
    EXPECT_NEAR(std::fabs(o.y), r, 1e-9);
    EXPECT_TRUE(onCircle(e, k, 1e-9));
    EXPECT_NEAR(dist(o, e), r, 1e-9);
  }
  EXPECT_LE(std::fabs(out[4]), std::fabs(out[9]));
  // Touching at the circle's lowest point there is only one such arc.
  FilletP bottom{8, 3};
  EXPECT_EQ(KX_JCL_RC2(&p1.x, &p1.y, &p2.x, &p2.y, &k.x, &k.y, &k.r, &bottom.x, &bottom.y, &out[0], &out[1], &out[2],
                       &out[3], &out[4], &out[5], &out[6], &out[7], &out[8], &out[9], &tol),
            1);
  EXPECT_NEAR(std::fabs(out[2]), 1.5, 1e-12);
  // Touching the circle at a point: the arcs run from the line to it.
  FilletP end{8 + std::sqrt(2.0), 5 - std::sqrt(2.0)};
  double o2[10] = {};
  ASSERT_EQ(KX_JCL_RC2(&p1.x, &p1.y, &p2.x, &p2.y, &k.x, &k.y, &k.r, &end.x, &end.y, &o2[0], &o2[1], &o2[2], &o2[3],
                       &o2[4], &o2[5], &o2[6], &o2[7], &o2[8], &o2[9], &tol),
            0);
  for (int i = 0; i < 2; ++i) {
    const FilletP o{o2[5 * i], o2[5 * i + 1]}, s{o2[5 * i + 3], o2[5 * i + 4]};
    const double r = std::fabs(o2[5 * i + 2]);
    EXPECT_NEAR(std::fabs(o.y), r, 1e-9);
    EXPECT_NEAR(s.y, 0.0, 1e-9);
    EXPECT_NEAR(dist(o, end), r, 1e-9);
    EXPECT_NEAR((o.x - k.x) * (end.y - k.y) - (o.y - k.y) * (end.x - k.x), 0.0, 1e-9)
        << "centre on the circle's radius through the touch point";
  }
}

}  // namespace
