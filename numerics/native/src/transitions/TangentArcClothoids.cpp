// One clothoid from a tangent into a circle (see NativeTangentClothoid.h).
#include <native/NativeTangentClothoid.h>

#include "ChainCore.h"

using namespace kxn;
using namespace kxn::chain;

namespace {

using Blk = double* const*;

// Carries the seven spiral pointers as one value and converts to Blk. The conversion yields a
// pointer into this object, so whatever takes it is usable only while the B7 lives.
struct B7 {
  double* p[7];
  operator Blk() const { return p; }
};

// Tests the pointers before reading through them, and leaves p unchanged on failure.
bool readPoint(const double* x, const double* y, Vec2& p) {
  if (!allSet(x, y) || !std::isfinite(*x) || !std::isfinite(*y)) return false;
  p = {*x, *y};
  return true;
}

// The clothoid of length L from straight to radius R, laid out turning
// left from the origin along +x: its end, the turning and its circle's
// centre (xm, ym).
struct Layout {
  Vec2 end;
  double tau = 0.0, xm = 0.0, ym = 0.0;
};
// Curvature grows linearly from 0 to 1 / R, so the turning is half of L / R. For R = 100 and L =
// 50 the rate is 1 / 5000 and tau is 0.25. The centre is the end point plus R times the left
// normal (-sin tau, cos tau).
Layout layoutOf(double R, double L) {
  Layout l;
  l.end = localPoint(0.0, 1.0 / (R * L), L);
  l.tau = L / (2.0 * R);
  l.xm = l.end.x - R * std::sin(l.tau);
  l.ym = l.end.y + R * std::cos(l.tau);
  return l;
}

// The clothoid's length for a shift p = ym - R (monotone while tau < pi).
bool lengthOfShift(double R, double p, double& L) {
  // Written as a negation so that NaN is refused along with zero and negative shifts.
  if (!(p > 0.0)) return false;
  auto f = [&](double len) { return layoutOf(R, len).ym - R - p; };
  // The upper bound is L just under 2 pi R, which is tau just under pi, the range where the shift
  // is monotone. With R = 100, a shift of about 1.04 gives L of about 50.
  const std::vector<double> roots = findRoots(f, 1e-12 * R, 2.0 * kPi * R * (1.0 - 1e-12), 200, -1.0);
  if (roots.empty()) return false;
  L = roots.front();
  return true;
}

// The clothoid's length for a centre abscissa xm (monotone while tau < pi / 2).
bool lengthOfAbscissa(double R, double x, double& L) {
  if (!(x > 0.0)) return false;
  auto f = [&](double len) { return layoutOf(R, len).xm - x; };
  // Stops at L = pi R, where tau reaches pi / 2; an abscissa that no length in this range attains
  // is reported as false.
  const std::vector<double> roots = findRoots(f, 1e-12 * R, kPi * R, 200, -1.0);
  if (roots.empty()) return false;
  L = roots.front();
  return true;
}

// The frame of the construction: start point, unit direction u and the
// unit normal n towards the turn (side s = +1 left, -1 right).
struct Frame {
  // A layout point (x, y) maps to start + x u + y n. Since n points to the turning side, a right
  // turn is the mirrored left layout and needs no formulas of its own.
  Vec2 start, u, n;
  int s = 1;
};

struct Outputs {
  double *rx, *ry, *first, *second;
  Blk spiral;
};

// Writes the clothoid of the frame with radius R and length L; returns the
// centre of its circle.
Vec2 writeFit(const Frame& f, double R, double L, const Outputs& o) {
  const Layout l = layoutOf(R, L);
  Clothoid c;
  c.p0 = f.start;
  c.d0 = f.u;
  c.k0 = 0.0;
  c.length = L;
  // The layout is unsigned, so the side enters here: a right turn with R = 100 and L = 50 gets -1
  // / 5000 and ends at curvature -1 / 100.
  c.dk = f.s / (R * L);
  c.sense = f.s;
  encodeClothoid(c, o.spiral[0], o.spiral[1], o.spiral[2], o.spiral[3], o.spiral[4], o.spiral[5], o.spiral[6]);
  const Vec2 end = f.start + l.end.x * f.u + l.end.y * f.n;
  *o.rx = end.x;
  *o.ry = end.y;
  *o.first = std::sqrt(R * L);
  *o.second = L;
  return f.start + l.xm * f.u + l.ym * f.n;
}

// Must pass before writeFit, which writes through these pointers without testing them.
bool outputsSet(const Outputs& o) {
  if (!allSet(o.rx, o.ry, o.first, o.second)) return false;
  for (int i = 0; i < 7; ++i)
    if (!o.spiral[i]) return false;
  return true;
}

// Reads the tangent P1 -> P2 (kOk, kOutOfRange, kDegenerate).
int readTangent(const double* x1, const double* y1, const double* x2, const double* y2, Vec2& p1, Vec2& u) {
  Vec2 p2;
  if (!readPoint(x1, y1, p1) || !readPoint(x2, y2, p2)) return kOutOfRange;
  const double n = norm(p2 - p1);
  if (!std::isfinite(n)) return kOutOfRange;
  // The tolerance grows with the distance from the origin: two points about a million units out
  // count as one when closer than about 2e-6.
  if (n == 0.0 || n <= 1e-12 * (norm(p1) + norm(p2))) return kDegenerate;
  u = (1.0 / n) * (p2 - p1);
  return kOk;
}

// Tangent, circle and the side of the turn (towards the centre).
struct Setup {
  Vec2 p1, u, n, c;
  double R = 0.0;
  int s = 1;
  double dist = 0.0;  // distance of the centre from the tangent
};

int readSetup(const double* x1, const double* y1, const double* x2, const double* y2, const double* cx,
              const double* cy, const double* r, Setup& st) {
  if (int code = readTangent(x1, y1, x2, y2, st.p1, st.u)) return code;
  if (!readPoint(cx, cy, st.c) || !r || !validRadius(*r)) return kOutOfRange;
  st.R = *r;
  // With u of unit length this is the signed distance of the centre from the line. For a tangent
  // along +x and a centre at (50, -120) it is -120, giving s = -1, n = (0, -1) and dist = 120.
  const double side = cross(st.u, st.c - st.p1);
  // A centre on the tangent line leaves the side of the turn undecided.
  if (std::fabs(side) <= 1e-12 * (st.R + norm(st.c - st.p1))) return kDegenerate;
  st.s = side > 0.0 ? 1 : -1;
  st.n = st.s > 0 ? perpLeft(st.u) : perpRight(st.u);
  st.dist = std::fabs(side);
  return kOk;
}

// Orthogonal projection of x onto the line through p1; it holds only for a unit u.
Vec2 footOn(Vec2 p1, Vec2 u, Vec2 x) { return p1 + dot(x - p1, u) * u; }

bool validGivenLength(const double* v, double R) { return v && std::isfinite(*v) && *v > 0.0 && R > 0.0; }

void writeTangent(Vec2 a, Vec2 b, double* const* t4) {
  *t4[0] = a.x;
  *t4[1] = a.y;
  *t4[2] = b.x;
  *t4[3] = b.y;
}

// Shift p of the fixed circle from the tangent: > 0 required.
int shiftLength(const Setup& st, double& L) {
  const double p = st.dist - st.R;
  // Tested before the sign, so that a touching circle whose p rounds to slightly below zero is
  // still reported as degenerate.
  if (std::fabs(p) <= 1e-12 * st.R) return kDegenerate;  // the circle touches the tangent
  if (p < 0.0) return kNoSolution;                       // the circle crosses it
  return lengthOfShift(st.R, p, L) ? kOk : kNoSolution;
}

// The kinds differ in what gives way. R2, R3 and R6 move the circle, R7 to R10 move the tangent
// parallel to itself, and R5 keeps both and finds the clothoid between them.
enum class Kind { R2, R3, R5, R6, R7, R8, R9, R10 };

// Each case of the switch settles L and f.start; writeFit then does the rest. The given centre is
// needed even when the circle moves, because it decides the side of the turn.
int fit(Kind kind, double* x1, double* y1, double* x2, double* y2, double* px, double* py, double* value,
        double* cx, double* cy, double* r, const Outputs& o, double* const* t4) {
  if (!outputsSet(o)) return kOutOfRange;
  if (t4 && !allSet(t4[0], t4[1], t4[2], t4[3])) return kOutOfRange;
  Setup st;
  if (int code = readSetup(x1, y1, x2, y2, cx, cy, r, st)) return code;
  Frame f{{}, st.u, st.n, st.s};
  double L = 0.0;
  Vec2 point;
  if ((kind == Kind::R2 || kind == Kind::R3 || kind == Kind::R7) && !readPoint(px, py, point)) return kOutOfRange;
  if ((kind == Kind::R3 || kind == Kind::R6 || kind == Kind::R9) && !validGivenLength(value, st.R))
    return kOutOfRange;
  if (kind == Kind::R3 || kind == Kind::R6 || kind == Kind::R9) {
    L = *value;
    // Keeps tau below pi, the same limit as in lengthOfShift: for R = 100, L must stay under about
    // 628.3.
    if (L >= 2.0 * kPi * st.R) return kNoSolution;
  }
  Vec2 centre = st.c;
  bool moveTangent = false;
  switch (kind) {
    case Kind::R2:
    case Kind::R5: {
      // The circle keeps its distance from the tangent, so that distance alone fixes L. R2 starts
      // at the foot of the point and lets the circle slide along; R5 starts xm before the foot of
      // the centre, about 24.95 for R = 100 and L = 50.
      if (int code = shiftLength(st, L)) return code;
      const Layout l = layoutOf(st.R, L);
      f.start = kind == Kind::R2 ? footOn(st.p1, st.u, point) : footOn(st.p1, st.u, st.c) - l.xm * st.u;
      break;
    }
    case Kind::R3:
      f.start = footOn(st.p1, st.u, point);
      break;
    case Kind::R6:
      // Only the abscissa is matched, so the circle moves square to the tangent until its height
      // is ym.
      f.start = footOn(st.p1, st.u, st.c) - layoutOf(st.R, L).xm * st.u;
      break;
    case Kind::R7: {
      const Vec2 v = point - st.c;
      const double nv = norm(v);
      if (!std::isfinite(nv)) return kOutOfRange;
      if (nv <= 1e-12 * st.R) return kDegenerate;
      // Only the direction of the point from the centre counts; the clothoid ends where that ray
      // meets the circle.
      const Vec2 vu = (1.0 / nv) * v;
      const Vec2 dT = st.s > 0 ? perpLeft(vu) : perpRight(vu);
      // The turning from u to the circle's direction of travel there is tau, and L = 2 R tau
      // inverts the layout's formula. A quarter turn with R = 100 gives L of about 314.16.
      const double tau = sweepFrom(st.u, dT, st.s);
      if (!(tau > 1e-12) || tau >= kPi) return kNoSolution;
      L = 2.0 * st.R * tau;
      const Layout l = layoutOf(st.R, L);
      // Stepping back from the junction by the layout's end offset makes the clothoid arrive
      // exactly on it.
      f.start = (st.c + st.R * vu) - l.end.x * st.u - l.end.y * st.n;
      moveTangent = true;
      break;
    }
    case Kind::R8: {
      const Vec2 p2{*x2, *y2};
      // The start keeps P2's position along u, so the centre must lie ahead of P2 by xm; a centre
      // level with or behind it has no solution.
      if (!lengthOfAbscissa(st.R, dot(st.c - p2, st.u), L)) return kNoSolution;
      const Layout l = layoutOf(st.R, L);
      // Shifts the start along n until the centre stands ym above the new tangent.
      f.start = p2 + (dot(st.c - p2, st.n) - l.ym) * st.n;
      moveTangent = true;
      break;
    }
    case Kind::R9:
    case Kind::R10: {
      // Here value is the shift, turned into a length first; for R9 L was already read from value
      // above.
      if (kind == Kind::R10) {
        if (!value || !std::isfinite(*value) || !(*value > 0.0)) return kOutOfRange;
        if (!lengthOfShift(st.R, *value, L)) return kNoSolution;
      }
      const Layout l = layoutOf(st.R, L);
      f.start = st.c - l.xm * st.u - l.ym * st.n;
      moveTangent = true;
      break;
    }
  }
  const Vec2 fitted = writeFit(f, st.R, L, o);
  // For the other kinds cx and cy get back the centre that was passed in.
  if (kind == Kind::R2 || kind == Kind::R3 || kind == Kind::R6) centre = fitted;
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return kOutOfRange;
  *cx = centre.x;
  *cy = centre.y;
  if (t4) {
    // The tangent runs on to the clothoid's start; moved parallel when the
    // construction moves it.
    const Vec2 a = moveTangent ? footOn(f.start, st.u, st.p1) : st.p1;
    writeTangent(a, f.start, t4);
  }
  return kOk;
}

// No circle position is given: P2 serves only to choose the side, and cx, cy are pure outputs,
// hence their own pointer check. The direction may have any nonzero length; (3, 4) becomes (0.6,
// 0.8).
int fitFromDirection(double* x1, double* y1, double* dx, double* dy, double* x2, double* y2, double* value, double* r,
                     double* cx, double* cy, const Outputs& o) {
  if (!outputsSet(o) || !allSet(cx, cy)) return kOutOfRange;
  Vec2 p1, d, p2;
  if (!readPoint(x1, y1, p1) || !readPoint(dx, dy, d) || !readPoint(x2, y2, p2)) return kOutOfRange;
  if (!r || !validRadius(*r) || !validGivenLength(value, *r)) return kOutOfRange;
  const double nd = norm(d);
  if (!std::isfinite(nd)) return kOutOfRange;
  if (nd == 0.0) return kDegenerate;
  const Vec2 u = (1.0 / nd) * d;
  const double side = cross(u, p2 - p1);
  if (std::fabs(side) <= 1e-12 * (norm(p2 - p1) + norm(p1))) return kDegenerate;
  const double R = *r, L = *value;
  if (L >= 2.0 * kPi * R) return kNoSolution;
  const int s = side > 0.0 ? 1 : -1;
  const Frame f{p1, u, s > 0 ? perpLeft(u) : perpRight(u), s};
  const Vec2 centre = writeFit(f, R, L, o);
  *cx = centre.x;
  *cy = centre.y;
  return kOk;
}

}  // namespace

#define KB(n) double *n##0, double *n##1, double *n##2, double *n##3, double *n##4, double *n##5, double *n##6
#define OUT double *rx, double *ry, double *first, double *second, KB(s)
// The B7 temporary lasts until the end of the full expression, so the Outputs may be used inside
// the call it is passed to but not kept. The names s0 to s6 come from KB(s) in OUT.
#define OUTA Outputs{rx, ry, first, second, B7{{s0, s1, s2, s3, s4, s5, s6}}}
#define T4 double *t0, double *t1, double *t2, double *t3

namespace {
struct P4 {
  double* p[4];
  operator double* const*() const { return p; }
};
}  // namespace
#define T4A P4{{t0, t1, t2, t3}}

extern "C" {

// cx and cy are read as the given centre and then overwritten with the fitted one.
int KX_JCL_R2(double* x1, double* y1, double* x2, double* y2, double* px, double* py, double* r, double* cx,
              double* cy, OUT) {
  return fit(Kind::R2, x1, y1, x2, y2, px, py, nullptr, cx, cy, r, OUTA, nullptr);
}

int KX_JCL_R3(double* x1, double* y1, double* x2, double* y2, double* px, double* py, double* value, double* r,
              double* cx, double* cy, OUT) {
  return fit(Kind::R3, x1, y1, x2, y2, px, py, value, cx, cy, r, OUTA, nullptr);
}

int KX_JCL_R5(double* x1, double* y1, double* x2, double* y2, double* r, double* cx, double* cy, OUT, T4) {
  return fit(Kind::R5, x1, y1, x2, y2, nullptr, nullptr, nullptr, cx, cy, r, OUTA, T4A);
}

int KX_JCL_R6(double* x1, double* y1, double* x2, double* y2, double* value, double* r, double* cx, double* cy, OUT,
              T4) {
  return fit(Kind::R6, x1, y1, x2, y2, nullptr, nullptr, value, cx, cy, r, OUTA, T4A);
}

// The circle comes first in this signature and the next three, while fit takes the tangent first.
int KX_JCL_R7(double* cx, double* cy, double* r, double* px, double* py, double* x1, double* y1, double* x2,
              double* y2, OUT, T4) {
  return fit(Kind::R7, x1, y1, x2, y2, px, py, nullptr, cx, cy, r, OUTA, T4A);
}

int KX_JCL_R8(double* cx, double* cy, double* r, double* x1, double* y1, double* x2, double* y2, OUT, T4) {
  return fit(Kind::R8, x1, y1, x2, y2, nullptr, nullptr, nullptr, cx, cy, r, OUTA, T4A);
}

int KX_JCL_R9(double* cx, double* cy, double* r, double* x1, double* y1, double* x2, double* y2, double* value, OUT,
              T4) {
  return fit(Kind::R9, x1, y1, x2, y2, nullptr, nullptr, value, cx, cy, r, OUTA, T4A);
}

// extra is the shift between circle and tangent, not a length.
int KX_JCL_R10(double* cx, double* cy, double* extra, double* r, double* x1, double* y1, double* x2, double* y2, OUT,
               T4) {
  return fit(Kind::R10, x1, y1, x2, y2, nullptr, nullptr, extra, cx, cy, r, OUTA, T4A);
}

int KX_JCL_R11(double* x1, double* y1, double* dx, double* dy, double* x2, double* y2, double* value, double* r,
               double* cx, double* cy, OUT) {
  return fitFromDirection(x1, y1, dx, dy, x2, y2, value, r, cx, cy, OUTA);
}

}  // extern "C"
