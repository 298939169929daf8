// Fillets between a given clothoid and a tangent or a circle, and the
// clothoid-then-arc from a tangent to a circle (see NativeFilletClothoid.h).
#include <native/NativeFilletClothoid.h>

#include "ChainCore.h"

#include <algorithm>

using namespace kxn;
using namespace kxn::chain;

namespace {

// CA1 to CA4 return these two codes once their input is accepted. The clothoid-arc-clothoid and
// RA41 solvers answer with kOk or kNoSolution instead.
constexpr int kFound = 0, kNone = 1;

using Blk = double* const*;

// Packs seven separate pointers into one array so that the solvers can take the clothoid as a
// single Blk. The conversion hands out a pointer into this object, so a Blk must not outlive it; a
// temporary in a call's argument list lasts until that call returns.
struct B7 {
  double* p[7];
  operator Blk() const { return p; }
};

// Each of the seven pointers is checked before decoding. The contents of c may be used only after
// a true result.
bool readClothoid(Blk v, Clothoid& c) {
  for (int i = 0; i < 7; ++i)
    if (!v[i]) return false;
  return decodeClothoid(v[0], v[1], v[2], v[3], v[4], v[5], v[6], nullptr, c) == 0;
}

bool readPoint(const double* x, const double* y, Vec2& p) {
  // allSet has to come first, since the finite checks dereference both pointers.
  if (!allSet(x, y) || !std::isfinite(*x) || !std::isfinite(*y)) return false;
  p = {*x, *y};
  return true;
}

// The tangent line: a point and its unit direction.
struct Line {
  Vec2 p, u;
  // With u = (1, 0) and p at the origin, the point (3, 2) gives 1 * 2 - 0 * 3 = 2, so it lies 2 to
  // the left.
  double dist(Vec2 x) const { return cross(u, x - p); }  // signed, positive left
  Vec2 foot(Vec2 x) const { return p + dot(x - p, u) * u; }
};

// kOk, kOutOfRange or kDegenerate (P1 = P2).
int readLine(const double* x1, const double* y1, const double* x2, const double* y2, Line& l) {
  Vec2 a, b;
  if (!readPoint(x1, y1, a) || !readPoint(x2, y2, b)) return kOutOfRange;
  const double n = norm(b - a);
  // Finite coordinates can still overflow in the difference or in its norm.
  if (!std::isfinite(n)) return kOutOfRange;
  // The limit grows with the distance from the origin. For two points near (1e6, 0) the norms add
  // up to about 2e6, so a gap of up to about 2e-6 counts as P1 = P2.
  if (n <= 1e-12 * (norm(a) + norm(b)) || n == 0.0) return kDegenerate;
  l = {a, (1.0 / n) * (b - a)};
  return kOk;
}

// A point of the clothoid's base curve with its unit tangent and curvature.
struct Foot {
  double s = 0.0;
  Vec2 p, t;
  double k = 0.0;
};
Foot footAt(const Clothoid& c, double s) {
  const Vec2 t = c.tangentAt(s);
  // The tangent is scaled to unit length because callers multiply its left normal by a radius and
  // expect a true distance.
  return {s, c.basePointAt(s), (1.0 / norm(t)) * t, c.curvatureAt(s)};
}

// One fillet candidate. The radius has the opposite sign to the offset along the left normal, and
// s is the position on the clothoid, used for sorting but not written out.
struct ArcRec {
  Vec2 centre;
  double radius;  // signed, positive clockwise
  Vec2 start, end;
  double s = 0.0;
};

// Writes seven doubles per arc: centre, signed radius, start, end. An arc with a non-finite value
// is skipped without using up a slot, so the records stay contiguous and count matches them.
void writeArcs(const std::vector<ArcRec>& arcs, double* buf, int* count) {
  int n = 0;
  for (const ArcRec& a : arcs) {
    // The caller's buffer must hold 7 * kKxnFilletArcCapacity doubles; arcs beyond that are not
    // written.
    if (n >= kKxnFilletArcCapacity) break;
    const double v[7] = {a.centre.x, a.centre.y, a.radius, a.start.x, a.start.y, a.end.x, a.end.y};
    bool ok = true;
    for (double x : v) ok = ok && std::isfinite(x);
    if (!ok) continue;
    std::copy(v, v + 7, buf + 7 * static_cast<size_t>(n));
    ++n;
  }
  *count = n;
}

// The arc touching the clothoid at f with its centre rho along the left
// normal (rho > 0: left, counter-clockwise).
ArcRec arcAt(const Foot& f, double rho, Vec2 end) {
  // For rho = 5 the centre lies 5 to the left of f and the stored radius is -5, a
  // counter-clockwise arc.
  return {f.p + rho * perpLeft(f.t), -rho, f.p, end, f.s};
}

// Zero is allowed; the small fixed limits used beside tol in the solvers then still exclude
// near-zero divisors.
bool validTol(const double* tol) { return tol && std::isfinite(*tol) && *tol >= 0.0; }

// CA1: the arcs touching the clothoid at the point and the tangent line.
int tsArc(Blk sp, double* px, double* py, double* x1, double* y1, double* x2, double* y2, double* tol, double* buf,
          int* count) {
  Clothoid c;
  Vec2 q;
  if (!allSet(buf, count) || !validTol(tol) || !readClothoid(sp, c) || !readPoint(px, py, q)) return kOutOfRange;
  Line l;
  if (int code = readLine(x1, y1, x2, y2, l)) return code;
  // The given point need not lie on the clothoid: the arc starts at the closest point of the base
  // curve.
  const Foot f = footAt(c, closestBaseDist(c, q));
  // A centre at f.p + rho * n, with n the left normal, has the signed distance h + rho * g from
  // the line. Tangency needs this to be rho or -rho, hence rho = h / (side - g) for side 1 and -1.
  // With the line on the x axis, f.p = (0, 4) and tangent (1, 0), h = 4 and g = 1: side 1 has no
  // solution, side -1 gives rho = -2 and the centre (0, 2).
  const double h = l.dist(f.p), g = cross(l.u, perpLeft(f.t));
  std::vector<ArcRec> arcs;
  for (double side : {1.0, -1.0}) {
    const double den = side - g;
    // g reaches 1 or -1 when the clothoid's tangent is parallel to the line. One side then has no
    // finite arc.
    if (std::fabs(den) <= *tol || std::fabs(den) <= 1e-14) continue;
    const double rho = h / den;
    // A rho near zero means that the touching point already lies on the line, so the arc would
    // shrink to a point.
    if (std::fabs(rho) <= *tol || !std::isfinite(rho) || rho == 0.0) continue;
    const Vec2 centre = f.p + rho * perpLeft(f.t);
    arcs.push_back(arcAt(f, rho, l.foot(centre)));
  }
  writeArcs(arcs, buf, count);
  // Tests the written count rather than arcs.size(), because writeArcs may have dropped non-finite
  // arcs.
  return *count > 0 ? kFound : kNone;
}

// Touching point on the circle (C, R) of the circle (c, r): outside, or
// inside one another.
Vec2 touchPoint(Vec2 C, double R, Vec2 c, double r, bool outside) {
  const Vec2 w = c - C;
  const Vec2 u = (1.0 / norm(w)) * w;
  if (outside || r < R) return C + R * u;
  return C - R * u;
}

// C may already be set when the radius is rejected, so use the outputs only after a true result.
bool readCircle(const double* cx, const double* cy, const double* r, Vec2& C, double& R) {
  if (!readPoint(cx, cy, C) || !r || !validRadius(*r)) return false;
  R = *r;
  return true;
}

// CA2: the arcs touching the clothoid at the point and the circle.
int csArc(Blk sp, double* px, double* py, double* cx, double* cy, double* rc, double* tol, double* buf, int* count) {
  Clothoid c;
  Vec2 q, C;
  double R;
  if (!allSet(buf, count) || !validTol(tol) || !readClothoid(sp, c) || !readPoint(px, py, q) ||
      !readCircle(cx, cy, rc, C, R))
    return kOutOfRange;
  const Foot f = footAt(c, closestBaseDist(c, q));
  const Vec2 n = perpLeft(f.t), w = f.p - C;
  std::vector<ArcRec> arcs;
  // |w + rho n| = |rho| + e R (e = 1 outside, -1 inside), rho of sign s.
  for (double e : {1.0, -1.0}) {
    for (double s : {1.0, -1.0}) {
      // Squaring the equation with |rho| = s * rho cancels rho squared and leaves a linear one.
      // For C at the origin, R = 3, f.p = (0, 5) and n = (0, 1), e = 1 and s = -1 give den = 16
      // and rho = (9 - 25) / 16 = -1. The centre (0, 4) is 4 = 1 + 3 from C, as outer contact
      // needs.
      const double den = 2.0 * (dot(w, n) - e * s * R);
      if (std::fabs(den) <= *tol || std::fabs(den) <= 1e-14 * R) continue;
      const double rho = (R * R - dot(w, w)) / den;
      // rho must have the sign s that was assumed for |rho|. Passes with equal e * s compute the
      // same rho, and this test keeps the one whose s fits.
      if (!std::isfinite(rho) || rho * s <= 0.0 || std::fabs(rho) <= *tol) continue;
      const Vec2 centre = f.p + rho * n;
      const double dc = norm(centre - C);
      if (dc <= 1e-12 * R) continue;  // concentric with the circle: no touching point
      const double want = e > 0 ? std::fabs(rho) + R : std::fabs(std::fabs(rho) - R);
      // Measures the contact again from the computed centre, relative to the sizes involved, so
      // that a rho spoilt by rounding is not reported.
      if (std::fabs(dc - want) > 1e-7 * (R + std::fabs(rho))) continue;
      ArcRec a = arcAt(f, rho, touchPoint(C, R, centre, std::fabs(rho), e > 0));
      bool dup = false;
      // Arcs with the same centre but opposite turning direction count as different.
      for (const ArcRec& b : arcs) dup = dup || (norm(b.centre - a.centre) <= 1e-9 * R && b.radius * a.radius > 0);
      if (!dup) arcs.push_back(a);
    }
  }
  writeArcs(arcs, buf, count);
  return *count > 0 ? kFound : kNone;
}

// CA3 / CA4: every arc of radius r touching the clothoid and the other
// element; residual(f, sigma, mode) is 0 where the arc centred sigma * r
// along the left normal touches it.
template <class Residual, class EndOf>
std::vector<ArcRec> arcsOfRadius(const Clothoid& c, double r, int modes, Residual&& residual, EndOf&& endOf) {
  std::vector<ArcRec> arcs;
  const int n = sampleCount(c);
  for (double sigma : {1.0, -1.0}) {
    for (int mode = 0; mode < modes; ++mode) {
      auto g = [&](double s) { return residual(footAt(c, s), sigma, mode); };
      for (double s : findRoots(g, 0.0, c.length, n, -1.0)) {
        const Foot f = footAt(c, s);
        const Vec2 centre = f.p + (sigma * r) * perpLeft(f.t);
        arcs.push_back(arcAt(f, sigma * r, endOf(centre, mode)));
      }
    }
  }
  // Sorted by position along the clothoid, so when writeArcs reaches its capacity the arcs nearest
  // the start are kept.
  std::sort(arcs.begin(), arcs.end(), [](const ArcRec& a, const ArcRec& b) { return a.s < b.s; });
  return arcs;
}

int tsArcRadius(double* x1, double* y1, double* x2, double* y2, Blk sp, double* radius, double* tol, double* buf,
                int* count) {
  Clothoid c;
  if (!allSet(buf, count, radius) || !validTol(tol) || !readClothoid(sp, c)) return kOutOfRange;
  Line l;
  if (int code = readLine(x1, y1, x2, y2, l)) return code;
  // The sign of the input radius is ignored, since both sides are searched; the sign in the result
  // comes from the side found.
  const double r = std::fabs(*radius);
  if (!validRadius(r)) return kOutOfRange;
  auto residual = [&](const Foot& f, double sigma, int mode) {
    // Mode 0 puts the centre r to the left of the line, mode 1 r to the right. Two signed targets
    // give plain sign changes at the roots, which an absolute distance would not.
    return l.dist(f.p + (sigma * r) * perpLeft(f.t)) - (mode == 0 ? r : -r);
  };
  auto endOf = [&](Vec2 centre, int) { return l.foot(centre); };
  writeArcs(arcsOfRadius(c, r, 2, residual, endOf), buf, count);
  return *count > 0 ? kFound : kNone;
}

int csArcRadius(double* cx, double* cy, double* rc, Blk sp, double* radius, double* tol, double* buf, int* count) {
  Clothoid c;
  Vec2 C;
  double R;
  if (!allSet(buf, count, radius) || !validTol(tol) || !readClothoid(sp, c) || !readCircle(cx, cy, rc, C, R))
    return kOutOfRange;
  const double r = std::fabs(*radius);
  if (!validRadius(r)) return kOutOfRange;
  // mode 0: outside the circle, 1: inside one another (not for equal radii).
  const int modes = std::fabs(r - R) > 1e-12 * R ? 2 : 1;
  auto residual = [&](const Foot& f, double sigma, int mode) {
    // For R = 10 and r = 4 the centres must be 14 apart in mode 0 and 6 apart in mode 1.
    return norm(f.p + (sigma * r) * perpLeft(f.t) - C) - (mode == 0 ? r + R : std::fabs(r - R));
  };
  auto endOf = [&](Vec2 centre, int mode) { return touchPoint(C, R, centre, r, mode == 0); };
  writeArcs(arcsOfRadius(c, r, modes, residual, endOf), buf, count);
  return *count > 0 ? kFound : kNone;
}

// CA5 / CA6: clothoid, arc, clothoid from the point on the given clothoid.
// toCircle false: to the tangent line; true: to the circle (C, R).
int spiralArcSpiral(bool toCircle, Blk sp, const Line* line, Vec2 C, double R, double* radius, double* px,
                    double* py, double* value, double* blk1, int* flag1, double* blk2, int* flag2) {
  Clothoid c;
  Vec2 q;
  if (!allSet(radius, value, blk1, flag1, blk2, flag2) || !readClothoid(sp, c) || !readPoint(px, py, q))
    return kOutOfRange;
  if (!std::isfinite(*radius) || !validRadius(std::fabs(*radius)) || !validLength(*value)) return kOutOfRange;
  *flag1 = *flag2 = 1;
  const Foot f = footAt(c, closestBaseDist(c, q));
  const State s0{f.p, f.t, f.k};
  // The radius keeps its sign here: 50 gives ka = -0.02, a clockwise arc.
  const double ka = -1.0 / *radius, L1 = *value, ra = std::fabs(*radius);
  if (L1 > lengthCap(f.k, ka)) return kNoSolution;
  // A length typical of the whole figure, so that the solver's limit of 1e-9 * scale follows the
  // size of the input.
  const double scale = ra + L1 + (line ? std::fabs(line->dist(f.p)) : norm(C - f.p) + R);
  bool any = false;
  for (int k = 1; k <= 2; ++k) {
    // The two variants run along the circle counter-clockwise and clockwise, or along the line
    // forwards and backwards. On the line the final curvature is zero in both.
    const double kEnd = toCircle ? (k == 1 ? 1.0 : -1.0) / R : 0.0;
    auto layout = [&](double la, double l2) {
      return std::vector<Piece>{{f.k, ka, L1}, {ka, ka, la}, {ka, kEnd, l2}};
    };
    auto residual = [&](double la, double l2) {
      const State e = run(s0, layout(la, l2)).back();
      // The last piece ends with curvature 1/R or -1/R, so once its centre of curvature falls on
      // C, the end point lies on the circle and is tangent to it.
      if (toCircle) return centreOf(e) - C;
      const Vec2 want = k == 1 ? line->u : -1.0 * line->u;
      // Two conditions: the end lies on the line and points in the wanted direction. Multiplying
      // the angle by ra turns it into a length, comparable with the distance: 0.01 rad at radius
      // 100 counts as 1.
      return Vec2{line->dist(e.p), ra * std::atan2(cross(want, e.d), dot(want, e.d))};
    };
    const double cap2 = toCircle ? lengthCap(ka, kEnd) : lengthCap(ka, 0.0);
    std::array<double, 2> sol{};
    // With equal curvatures the last piece would be an arc and not a clothoid, and the division
    // for b[22] would have a divisor near zero.
    if (toCircle && std::fabs(kEnd - ka) <= 1e-12 * std::fabs(ka)) continue;
    // The arc is limited to one full turn and the second clothoid to its length cap.
    if (!newton2(residual, {0.0, 0.0}, {2.0 * kPi * ra, cap2}, 1e-9 * scale, sol)) continue;
    const std::vector<Piece> pcs = layout(sol[0], sol[1]);
    // st[i] is the state where piece i begins, so the arc runs from st[1] to st[2].
    const std::vector<State> st = run(s0, pcs);
    double* b = k == 1 ? blk1 : blk2;
    writeClothoid(st[0], pcs[0], b);
    writeClothoid(st[2], pcs[2], b + 7);
    const Vec2 centre = centreOf(st[1]);
    // Goes to b[14] to b[20]: arc centre, arc start, arc end and arc length.
    const double v[7] = {centre.x, centre.y, st[1].p.x, st[1].p.y, st[2].p.x, st[2].p.y, sol[0]};
    std::copy(v, v + 7, b + 14);
    if (toCircle) {
      b[21] = sol[1];
      // The clothoid parameter A, from A squared = length / change of curvature. A length of 36
      // from curvature -0.02 to 0.02 gives sqrt(36 / 0.04) = 30.
      b[22] = std::sqrt(sol[1] / std::fabs(kEnd - ka));
    }
    *(k == 1 ? flag1 : flag2) = 0;
    any = true;
  }
  // One variant is enough for kOk, so callers must read both flags before using a block.
  return any ? kOk : kNoSolution;
}

int tsSpiralArcSpiral(Blk sp, double* x1, double* y1, double* x2, double* y2, double* radius, double* px, double* py,
                      double* value, double* b1, int* f1, double* b2, int* f2) {
  Line l;
  if (int code = readLine(x1, y1, x2, y2, l)) return code;
  // The empty centre and zero radius are not read when toCircle is false.
  return spiralArcSpiral(false, sp, &l, {}, 0.0, radius, px, py, value, b1, f1, b2, f2);
}

int csSpiralArcSpiral(Blk sp, double* cx, double* cy, double* rc, double* radius, double* px, double* py,
                      double* value, double* b1, int* f1, double* b2, int* f2) {
  Vec2 C;
  double R;
  if (!readCircle(cx, cy, rc, C, R)) return kOutOfRange;
  return spiralArcSpiral(true, sp, nullptr, C, R, radius, px, py, value, b1, f1, b2, f2);
}

// JC_RA41: a clothoid from the tangent to the arc's radius, then the arc
// until it touches the circle.
int spiralArc(double* x1, double* y1, double* x2, double* y2, double* cx, double* cy, double* rc, double* first,
              double* second, double* buf, int* count, int* capacity, double* tol) {
  if (!allSet(first, second, buf, count, capacity) || !validTol(tol) || *capacity < 0) return kOutOfRange;
  Line l;
  if (int code = readLine(x1, y1, x2, y2, l)) return code;
  Vec2 C;
  double R;
  if (!readCircle(cx, cy, rc, C, R)) return kOutOfRange;
  const double L = *first, ra = *second;
  if (!validLength(L) || !std::isfinite(ra) || !validRadius(std::fabs(ra))) return kOutOfRange;
  const double ka = -1.0 / ra, rabs = std::fabs(ra);
  if (L > lengthCap(0.0, ka)) return kNoSolution;
  int n = 0;
  // Both directions of travel are tried with the same signed radius, so the curve leaves on
  // opposite sides of the line.
  for (double dir : {1.0, -1.0}) {
    const Vec2 u = dir * l.u;
    // Laid out from P1; sliding along the line moves everything by lambda u.
    const State s0{l.p, u, 0.0};
    const Piece pc{0.0, ka, L};
    const State e = advance(s0, pc);
    const Vec2 m = centreOf(e);
    struct Sol {
      double lambda;
      bool outside;
    };
    std::vector<Sol> sols;
    for (bool outside : {true, false}) {
      const double rho = outside ? rabs + R : std::fabs(rabs - R);
      // Inner contact of equal radii is left out, as the circles would coincide.
      if (rho <= std::fmax(*tol, 1e-12 * (rabs + R))) continue;
      const Vec2 w = m - C;
      // Solves |w + lambda * u| = rho as lambda^2 + 2 * b * lambda + cc = 0. With u = (1, 0), w =
      // (-10, 3) and rho = 5, b = -10, cc = 84 and disc = 16, so lambda is 6 or 14.
      const double b = dot(w, u), cc = dot(w, w) - rho * rho, disc = b * b - cc;
      // The arc's centre moves on a line parallel to the tangent; a negative value means that this
      // line never comes within rho of C.
      if (disc < 0.0) continue;
      const double sq = std::sqrt(disc);
      sols.push_back({-b - sq, outside});
      // When the root is within tol, both positions are nearly the same and only the first is
      // kept.
      if (sq > *tol) sols.push_back({-b + sq, outside});
    }
    // Ordered along the direction of travel, so a small capacity keeps the earliest solutions of
    // each direction.
    std::sort(sols.begin(), sols.end(), [](const Sol& a, const Sol& b) { return a.lambda < b.lambda; });
    for (const Sol& s : sols) {
      // n runs on over both directions, so the forward solutions fill the buffer first. A capacity
      // of 0 ends with count 0 and kNoSolution.
      if (n >= *capacity) break;
      const Vec2 shift = s.lambda * u;
      // Sliding is a pure translation: directions and curvatures stay as laid out.
      const State a{s0.p + shift, s0.d, 0.0}, b{e.p + shift, e.d, ka};
      const Vec2 centre = m + shift;
      const Vec2 T = touchPoint(C, R, centre, rabs, s.outside);
      // The arc turns counter-clockwise for ka > 0, and the sweep is measured that way from the
      // clothoid's end to T. Times rabs it gives the arc length: a quarter turn at radius 100 is
      // about 157.08.
      const double sweep = sweepFrom((1.0 / rabs) * (b.p - centre), (1.0 / rabs) * (T - centre), ka > 0 ? 1 : -1);
      double* r = buf + 15 * static_cast<size_t>(n);
      writeClothoid(a, pc, r);
      const double v[8] = {b.p.x, b.p.y, T.x, T.y, centre.x, centre.y, ra, rabs * sweep};
      bool ok = true;
      for (double x : v) ok = ok && std::isfinite(x);
      // n is not advanced, so the next solution overwrites this slot; only the first count records
      // are valid.
      if (!ok) continue;
      std::copy(v, v + 8, r + 7);
      ++n;
    }
  }
  *count = n;
  return n > 0 ? kOk : kNoSolution;
}

}  // namespace

// KB(s) declares the parameters s0 to s6 and KA(s) gathers them again, so both must be given the
// same name in a function.
#define KB(n) double *n##0, double *n##1, double *n##2, double *n##3, double *n##4, double *n##5, double *n##6
#define KA(n) B7{{n##0, n##1, n##2, n##3, n##4, n##5, n##6}}

extern "C" {

// buf needs room for the full arc capacity, as no size is passed in.
int KX_JCL_CA1(KB(s), double* px, double* py, double* x1, double* y1, double* x2, double* y2, double* tol,
               double* buf, int* count) {
  return tsArc(KA(s), px, py, x1, y1, x2, y2, tol, buf, count);
}

int KX_JCL_CA2(KB(s), double* px, double* py, double* cx, double* cy, double* rc, double* tol, double* buf,
               int* count) {
  return csArc(KA(s), px, py, cx, cy, rc, tol, buf, count);
}

// Here the line comes before the clothoid, unlike in CA1. Nearly all parameters are double*, so
// the compiler will not notice swapped arguments.
int KX_JCL_CA3(double* x1, double* y1, double* x2, double* y2, KB(s), double* radius, double* tol, double* buf,
               int* count) {
  return tsArcRadius(x1, y1, x2, y2, KA(s), radius, tol, buf, count);
}

int KX_JCL_CA4(double* cx, double* cy, double* rc, KB(s), double* radius, double* tol, double* buf, int* count) {
  return csArcRadius(cx, cy, rc, KA(s), radius, tol, buf, count);
}

// b1 and b2 each need room for 21 doubles.
int KX_JCL_CA5(KB(s), double* x1, double* y1, double* x2, double* y2, double* radius, double* px, double* py,
               double* value, double* b1, int* f1, double* b2, int* f2) {
  return tsSpiralArcSpiral(KA(s), x1, y1, x2, y2, radius, px, py, value, b1, f1, b2, f2);
}

// b1 and b2 each need 23 doubles here, two more than for the tangent line, for the second
// clothoid's length and parameter.
int KX_JCL_CA6(KB(s), double* cx, double* cy, double* rc, double* radius, double* px, double* py, double* value,
               double* b1, int* f1, double* b2, int* f2) {
  return csSpiralArcSpiral(KA(s), cx, cy, rc, radius, px, py, value, b1, f1, b2, f2);
}

// The JCS twins compute exactly as their JCL partners.
int KX_JCS_CA2(KB(s), double* px, double* py, double* cx, double* cy, double* rc, double* tol, double* buf,
               int* count) {
  return csArc(KA(s), px, py, cx, cy, rc, tol, buf, count);
}

int KX_JCS_CA3(double* x1, double* y1, double* x2, double* y2, KB(s), double* radius, double* tol, double* buf,
               int* count) {
  return tsArcRadius(x1, y1, x2, y2, KA(s), radius, tol, buf, count);
}

int KX_JCS_CA4(double* cx, double* cy, double* rc, KB(s), double* radius, double* tol, double* buf, int* count) {
  return csArcRadius(cx, cy, rc, KA(s), radius, tol, buf, count);
}

int KX_JCS_CA5(KB(s), double* x1, double* y1, double* x2, double* y2, double* radius, double* px, double* py,
               double* value, double* b1, int* f1, double* b2, int* f2) {
  return tsSpiralArcSpiral(KA(s), x1, y1, x2, y2, radius, px, py, value, b1, f1, b2, f2);
}

int KX_JCS_CA6(KB(s), double* cx, double* cy, double* rc, double* radius, double* px, double* py, double* value,
               double* b1, int* f1, double* b2, int* f2) {
  return csSpiralArcSpiral(KA(s), cx, cy, rc, radius, px, py, value, b1, f1, b2, f2);
}

// capacity counts records of 15 doubles, not single doubles: seven for the clothoid and eight for
// the arc.
int KX_JC_RA41(double* x1, double* y1, double* x2, double* y2, double* cx, double* cy, double* rc, double* first,
               double* second, double* buf, int* count, int* capacity, double* tol) {
  return spiralArc(x1, y1, x2, y2, cx, cy, rc, first, second, buf, count, capacity, tol);
}

}  // extern "C"
