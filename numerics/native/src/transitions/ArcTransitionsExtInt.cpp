// External and internal transitions between two circles (see
// NativeArcExtInt.h).
#include <native/NativeArcExtInt.h>

#include "ChainCore.h"

#include <algorithm>
#include <functional>

using namespace kxn;
using namespace kxn::chain;

namespace {

using Blk = double* const*;

// Bundles seven separate pointers so that they can pass as one Blk. The conversion returns a
// pointer into the object itself, so a B7 must outlive the call that uses it. The temporaries made
// by KA and KCA do, as they live until the full call expression ends.
struct B7 {
  double* p[7];
  operator Blk() const { return p; }
};

// Curve blocks have only six entries and KCA pads the seventh with nullptr, so they must be
// checked with n = 6. The default of 7 would reject every one of them.
bool blockSet(Blk b, int n = 7) {
  for (int i = 0; i < n; ++i)
    if (!b[i]) return false;
  return true;
}

// Called after placement and before the first write, so a chain with a non-finite state returns a
// status and leaves the caller's outputs untouched.
int finish(const std::vector<State>& st) {
  for (const State& s : st)
    if (!finite(s)) return kOutOfRange;
  return kOk;
}

// The intermediate radius fits the family: external above both radii,
// internal below both.
bool familyRadius(bool external, const CirclePair& cp, double rm) {
  // Both comparisons are strict, so a radius equal to one of the circles fails. With circles of
  // 100 and 200, external needs more than 200 and internal less than 100; 150 fits neither.
  if (!validRadius(rm)) return false;
  return external ? rm > std::fmax(cp.r1, cp.r2) : rm < std::fmin(cp.r1, cp.r2);
}

// Says what the inputs a and b of pairRoutine mean and which quantity is solved for. Lengths gives
// both lengths and seeks the shared curvature. The others give the radius in b, and in a the first
// length, the second length, or the ratio of first to second.
enum class Pair { Lengths, InRadius, OutRadius, RatioRadius };

// Two clothoids joined at a common curvature. Each kind is reduced to a layout function of one
// unknown; rootsCC finds the unknown that fits the circle pair, and placeCC turns the same layout
// into start states. The outputs are written last, so every error return leaves them as they were.
int pairRoutine(bool external, Pair kind, double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2,
                double* a, double* b, int* side, Blk b1, Blk b2) {
  if (!allSet(a, b) || !validSide(side) || !blockSet(b1) || !blockSet(b2)) return kOutOfRange;
  CirclePair cp;
  if (int c = readCircles(cx1, cy1, r1, cx2, cy2, r2, travelOfSide(side), cp)) return c;
  // Curvatures carry the sign of the travel, so one layout serves both sides.
  const double t = cp.travel, k1 = t / cp.r1, k2 = t / cp.r2;
  const double va = *a, vb = *b;
  if (!std::isfinite(va) || !std::isfinite(vb)) return kOutOfRange;
  std::vector<double> roots;
  std::function<std::vector<Piece>(double)> layout;
  if (kind == Pair::Lengths) {
    if (!validLength(va) || !validLength(vb)) return kOutOfRange;
    // The unknown curvature magnitude x: external in (0, min k), internal
    // from max k up a thousandfold, searched on a log scale.
    const double kLo = std::fmin(1.0 / cp.r1, 1.0 / cp.r2), kHi = std::fmax(1.0 / cp.r1, 1.0 / cp.r2);
    // The given clothoids must stay within the winding bound at every
    // curvature searched (which also bounds the work).
    const double longest = std::fmax(va, vb);
    // Longest length times greatest curvature is an upper bound on a clothoid's turning. For the
    // external family this covers the whole search, as its curvatures stay below kLo.
    if (longest * kHi > kMaxTurning) return kNoSolution;
    // The internal search may raise the curvature only until the longer clothoid reaches
    // kMaxTurning. If longest * kHi is a fiftieth of that bound, span is 50 instead of 1000. The
    // tiny addend avoids dividing by zero when both lengths are zero.
    const double span = external ? 1.0 : std::fmin(1000.0, kMaxTurning / (longest * kHi + 1e-300));
    // With span at 1 the search interval has no width, as log(span) would be zero.
    if (!external && span <= 1.0 + 1e-9) return kNoSolution;
    // Maps u in (0, 1) to a signed curvature. External is linear up to kLo. Internal is
    // logarithmic: with span 1000, u = 0.5 gives about 31.6 times kHi.
    auto kmOf = [=](double u) { return external ? t * kLo * u : t * kHi * std::exp(u * std::log(span)); };
    // Captured by value, because layout is used after this block, when kmOf and the locals behind
    // it are gone. Both pieces share km, which keeps the curvature continuous at the joint.
    layout = [=](double u) {
      const double km = kmOf(u);
      return std::vector<Piece>{{k1, km, va}, {km, k2, vb}};
    };
    // The ends are left out: there the middle curvature would be zero (external) or equal to that
    // of one of the circles.
    roots = rootsCC(cp, layout, 1e-9, 1.0 - 1e-9, 600);
  } else {
    if (!familyRadius(external, cp, vb)) return kOutOfRange;
    // A zero length is accepted, but a zero ratio is not, because the bracket below divides by it.
    if (va < 0.0 || (kind == Pair::RatioRadius && va == 0.0)) return kOutOfRange;
    const double km = t / vb;
    const double cap1 = lengthCap(k1, km), cap2 = lengthCap(km, k2);
    if ((kind == Pair::InRadius && va > cap1) || (kind == Pair::OutRadius && va > cap2)) return kNoSolution;
    // Upper end for the unknown length. For a ratio, x is the second length and va * x the first,
    // so both caps apply: caps of 60 and 50 with ratio 2 give min(50, 30) = 30, which makes the
    // first length exactly 60.
    double hi = kind == Pair::InRadius ? cap2 : kind == Pair::OutRadius ? cap1 : std::fmin(cap2, cap1 / va);
    layout = [=](double x) {
      if (kind == Pair::InRadius) return std::vector<Piece>{{k1, km, va}, {km, k2, x}};
      if (kind == Pair::OutRadius) return std::vector<Piece>{{k1, km, x}, {km, k2, va}};
      return std::vector<Piece>{{k1, km, va * x}, {km, k2, x}};
    };
    // The lower end scales with the bracket and keeps the unknown length above zero.
    roots = rootsCC(cp, layout, hi * 1e-9, hi);
  }
  if (roots.empty()) return kNoSolution;
  // Pieces and states must come from the same root, since st[i] is the start of pcs[i] when they
  // are written out below.
  const std::vector<Piece> pcs = layout(roots.front());
  const std::vector<State> st = placeCC(cp, layout, roots.front());
  if (int c = finish(st)) return c;
  writeClothoid(st[0], pcs[0], b1);
  writeClothoid(st[1], pcs[1], b2);
  return kOk;
}

// Clothoid, circular curve, clothoid, with both clothoid lengths (v1, v3) and the curve radius
// (v2) given. The only unknown is the curve's length.
int chain3(bool external, double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2, double* v1,
           double* v2, double* v3, int* side, Blk b1, Blk cv, Blk b2) {
  if (!allSet(v1, v2, v3) || !validSide(side) || !blockSet(b1) || !blockSet(b2) || !blockSet(cv, 6))
    return kOutOfRange;
  CirclePair cp;
  if (int c = readCircles(cx1, cy1, r1, cx2, cy2, r2, travelOfSide(side), cp)) return c;
  const double L1 = *v1, rm = *v2, L2 = *v3;
  if (!validLength(L1) || !validLength(L2) || !familyRadius(external, cp, rm)) return kOutOfRange;
  const double t = cp.travel, k1 = t / cp.r1, k2 = t / cp.r2, km = t / rm;
  // Each clothoid is tested against the cap for its own pair of curvatures before any search
  // starts.
  if (L1 > lengthCap(k1, km) || L2 > lengthCap(km, k2)) return kNoSolution;
  auto layout = [=](double lc) { return std::vector<Piece>{{k1, km, L1}, {km, km, lc}, {km, k2, L2}}; };
  // The curve may be anything from nothing to one full turn of its circle, 2 pi rm.
  const std::vector<double> roots = rootsCC(cp, layout, 0.0, 2.0 * kPi * rm);
  if (roots.empty()) return kNoSolution;
  const std::vector<Piece> pcs = layout(roots.front());
  const std::vector<State> st = placeCC(cp, layout, roots.front());
  if (int c = finish(st)) return c;
  writeClothoid(st[0], pcs[0], b1);
  // The curve has no end state of its own: it ends where the second clothoid starts, at st[2].
  writeCurve(st[1], st[2], km, pcs[1].len, cv);
  writeClothoid(st[2], pcs[2], b2);
  return kOk;
}

// A clothoid from one circle to the curve radius rm, and the curve up to
// where it touches the other circle.
struct Touch {
  State clothoidStart;
  Piece clothoid;
  State curveStart, curveEnd;  // along the route
  Vec2 centre;
  // k is signed by the direction of turn; length is measured along the curve and is what the
  // placements are sorted by.
  double k = 0.0, length = 0.0;
};

// The clothoid runs from the circle (c1, r1) for length L; the curve then
// touches (c2, r2). Every placement (at most two), shorter curve first.
std::vector<Touch> clothoidThenCurve(Vec2 c1, double r1, Vec2 c2, double r2, int travel, double L, double rm) {
  std::vector<Touch> out;
  const double t = travel, k1 = t / r1, km = t / rm;
  // Starts at (r1, 0) heading (0, t), so the origin lies on the left for t = 1 and on the right
  // for t = -1, and is the circle's centre in both cases.
  const State s0{{r1, 0.0}, {0.0, t}, k1};
  const Piece pc{k1, km, L};
  State e = advance(s0, pc);
  const Vec2 cm = centreOf(e);
  const double m = norm(cm), d = norm(c2 - c1), rho = std::fabs(rm - r2);
  const double scale = r1 + r2 + rm + d;
  // Without a real triangle of sides m, d and rho there is no single rotation to solve for, and
  // later steps divide by m, d and rho. The limits are relative to the size of the figure.
  if (rho <= 1e-12 * scale || m <= 1e-12 * scale || d <= 1e-12 * scale) return out;
  // Law of cosines for the angle at c1. With m = 3, d = 5 and rho = 4 it gives (9 + 25 - 16) / 30
  // = 0.6, an angle of about 53 degrees.
  const double cosA = (m * m + d * d - rho * rho) / (2.0 * m * d);
  // Written as a negated test so that NaN also returns no placement. The small slack lets a
  // just-touching case through, and the clamp below then keeps acos in its domain.
  if (!(std::fabs(cosA) <= 1.0 + 1e-12)) return out;
  const double alpha = std::acos(std::clamp(cosA, -1.0, 1.0));
  // This rotation alone would put the curve's centre on the ray from c1 to c2; adding or
  // subtracting alpha opens the triangle to either side.
  const double base = std::atan2(c2.y - c1.y, c2.x - c1.x) - std::atan2(cm.y, cm.x);
  for (double sgn : {1.0, -1.0}) {
    // At alpha zero both rotations coincide, so the second would only repeat the first.
    if (sgn < 0.0 && alpha <= 1e-12) break;
    const Vec2 rot = unitAt(base + sgn * alpha);
    Touch tc;
    tc.clothoidStart = {c1 + rotate(s0.p, rot), rotate(s0.d, rot), k1};
    tc.clothoid = pc;
    tc.curveStart = {c1 + rotate(e.p, rot), rotate(e.d, rot), km};
    tc.centre = c1 + rotate(cm, rot);
    const Vec2 w = c2 - tc.centre;
    const Vec2 wu = (1.0 / norm(w)) * w;
    // The touching point lies on the line of centres. With rm = 10 and r2 = 4 it is 10 from the
    // curve's centre towards c2, 4 beyond c2. With rm = 4 and r2 = 10 it lies on the side away
    // from c2, 4 + 6 = 10 from it.
    const Vec2 T = tc.centre + ((rm > r2 ? 1.0 : -1.0) * rm) * wu;
    const Vec2 ru = (1.0 / rm) * (T - tc.centre);
    const Vec2 a0 = (1.0 / rm) * (tc.curveStart.p - tc.centre);
    const double sweep = sweepFrom(a0, ru, t);
    tc.k = km;
    tc.length = rm * sweep;
    // The heading is perpendicular to the radius, on the side that matches the direction of turn.
    tc.curveEnd = {T, t > 0 ? perpLeft(ru) : perpRight(ru), km};
    if (!finite(tc.clothoidStart) || !finite(tc.curveStart) || !finite(tc.curveEnd)) continue;
    out.push_back(tc);
  }
  // Callers that want one answer take the front element, so this order decides which placement
  // they return.
  std::sort(out.begin(), out.end(), [](const Touch& x, const Touch& y) { return x.length < y.length; });
  return out;
}

// Takes the placement with the shortest curve and also reports the heading at the point where the
// curve touches the second circle.
int clothoidCurve(bool external, double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2,
                  double* len, double* rad, int* side, Blk b, Blk cv, double* dirx, double* diry) {
  if (!allSet(len, rad, dirx, diry) || !validSide(side) || !blockSet(b) || !blockSet(cv, 6)) return kOutOfRange;
  CirclePair cp;
  if (int c = readCircles(cx1, cy1, r1, cx2, cy2, r2, travelOfSide(side), cp)) return c;
  if (!validLength(*len) || !familyRadius(external, cp, *rad)) return kOutOfRange;
  if (*len > lengthCap(cp.travel / cp.r1, cp.travel / *rad)) return kNoSolution;
  const std::vector<Touch> sols = clothoidThenCurve(cp.c1, cp.r1, cp.c2, cp.r2, cp.travel, *len, *rad);
  if (sols.empty()) return kNoSolution;
  const Touch& s = sols.front();
  writeClothoid(s.clothoidStart, s.clothoid, b);
  writeCurve(s.curveStart, s.curveEnd, s.k, s.length, cv);
  *dirx = s.curveEnd.d.x;
  *diry = s.curveEnd.d.y;
  return kOk;
}

// Curve first (touching the first circle), then the clothoid to the second
// circle: the mirror of clothoidThenCurve, laid out backwards from the
// second circle.
int curveClothoid(bool external, double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2,
                  double* len, double* rad, int* side, Blk b, Blk cv) {
  if (!allSet(len, rad) || !validSide(side) || !blockSet(b) || !blockSet(cv, 6)) return kOutOfRange;
  CirclePair cp;
  if (int c = readCircles(cx1, cy1, r1, cx2, cy2, r2, travelOfSide(side), cp)) return c;
  if (!validLength(*len) || !familyRadius(external, cp, *rad)) return kOutOfRange;
  const double rm = *rad, L = *len;
  // The clothoid adjoins the second circle here, so its cap uses r2 rather than r1.
  if (L > lengthCap(cp.travel / cp.r2, cp.travel / rm)) return kNoSolution;
  // Backwards the route turns the other way.
  const std::vector<Touch> back = clothoidThenCurve(cp.c2, cp.r2, cp.c1, cp.r1, -cp.travel, L, rm);
  if (back.empty()) return kNoSolution;
  const Touch& s = back.front();
  const double km = cp.travel / rm, k2 = cp.travel / cp.r2;
  // Forward: the clothoid starts where the backward one ended.
  const State q{s.curveStart.p, -1.0 * s.curveStart.d, km};
  // The backward curve ended on the first circle, so its end is the forward start. Headings are
  // reversed, while the curvature takes the forward sign from cp.travel.
  const State tStart{s.curveEnd.p, -1.0 * s.curveEnd.d, km};
  const Piece pc{km, k2, L};
  writeClothoid(q, pc, b);
  writeCurve(tStart, q, km, s.length, cv);
  return kOk;
}

// Collects the placements for both directions of travel. The radius need not fit a family, and
// finding nothing is kOk with a count of zero.
int allClothoidCurves(double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2, double* len,
                      double* rad, double* buf, int* count, int* capacity) {
  if (!allSet(len, rad, buf, count, capacity) || *capacity < 0) return kOutOfRange;
  CirclePair cp;
  // The travel of 1 passed here only fills cp; the loop below supplies its own.
  if (int c = readCircles(cx1, cy1, r1, cx2, cy2, r2, 1, cp)) return c;
  if (!validLength(*len) || !validRadius(*rad)) return kOutOfRange;
  int n = 0;
  for (int travel : {1, -1}) {
    if (*len > lengthCap(travel / cp.r1, travel / *rad)) continue;
    for (const Touch& s : clothoidThenCurve(cp.c1, cp.r1, cp.c2, cp.r2, travel, *len, *rad)) {
      // At most two placements per travel can arise, so four records hold them all. With a smaller
      // capacity only that many are written and counted.
      if (n >= *capacity) break;
      // Each record takes 15 doubles: the clothoid first, then from slot 7 the curve's start, end,
      // centre, signed radius and length.
      double* r = buf + 15 * static_cast<size_t>(n);
      writeClothoid(s.clothoidStart, s.clothoid, r);
      r[7] = s.curveStart.p.x;
      r[8] = s.curveStart.p.y;
      r[9] = s.curveEnd.p.x;
      r[10] = s.curveEnd.p.y;
      r[11] = s.centre.x;
      r[12] = s.centre.y;
      r[13] = signedRadius(s.k);
      r[14] = s.length;
      ++n;
    }
  }
  *count = n;
  return kOk;
}

// The clothoid starts at the first point, heading towards the second, and runs to the third. The
// second point gives only a direction.
int triangle(double* x1, double* y1, double* x2, double* y2, double* x3, double* y3, Blk b) {
  if (!allSet(x1, y1, x2, y2, x3, y3) || !blockSet(b)) return kOutOfRange;
  const double in[6] = {*x1, *y1, *x2, *y2, *x3, *y3};
  for (double v : in)
    if (!std::isfinite(v)) return kOutOfRange;
  const Vec2 p1{*x1, *y1}, p2{*x2, *y2}, p3{*x3, *y3};
  const double n = norm(p2 - p1);
  if (!std::isfinite(n)) return kOutOfRange;
  // Coincidence is judged relative to the coordinates: for two points about 1e6 from the origin, a
  // gap up to about 2e-6 gives no usable direction.
  if (n <= 1e-12 * (norm(p1) + norm(p2)) || n == 0.0) return kDegenerate;
  Clothoid c;
  if (int code = clothoidThrough(p1, (1.0 / n) * (p2 - p1), p3, c)) return code;
  encodeClothoid(c, b[0], b[1], b[2], b[3], b[4], b[5], b[6]);
  return kOk;
}

}  // namespace

#define KB(n) double *n##0, double *n##1, double *n##2, double *n##3, double *n##4, double *n##5, double *n##6
// KB declares seven pointers named by prefix and digit, and KA gathers the same names into a B7.
// KC and KCA do so for six, with nullptr in the last place, so the prefixes used in a declaration
// and its call must agree.
#define KA(n) B7{{n##0, n##1, n##2, n##3, n##4, n##5, n##6}}
#define KC(n) double *n##0, double *n##1, double *n##2, double *n##3, double *n##4, double *n##5
#define KCA(n) B7{{n##0, n##1, n##2, n##3, n##4, n##5, nullptr}}
#define C2 double *ax, double *ay, double *ar, double *bx, double *by, double *br
#define C2A ax, ay, ar, bx, by, br

// Generates seven exported functions per use. F and L form the name, and EXT selects the external
// or internal radius rule and search range. The argument order is part of each exported signature.
#define KXN_EXT_INT_DEFS(F, L, EXT)                                                                             \
  int KX_##F##_##L##4(C2, double* v1, double* v2, int* side, KB(s), KB(t)) {                                   \
    return pairRoutine(EXT, Pair::Lengths, C2A, v1, v2, side, KA(s), KA(t));                                   \
  }                                                                                                             \
  int KX_##F##_##L##5(C2, double* in, double* rad, int* side, KB(s), KB(t)) {                                  \
    return pairRoutine(EXT, Pair::InRadius, C2A, in, rad, side, KA(s), KA(t));                                 \
  }                                                                                                             \
  int KX_##F##_##L##6(C2, double* out, double* rad, int* side, KB(s), KB(t)) {                                 \
    return pairRoutine(EXT, Pair::OutRadius, C2A, out, rad, side, KA(s), KA(t));                               \
  }                                                                                                             \
  int KX_##F##_##L##7(C2, double* ratio, double* rad, int* side, KB(s), KB(t)) {                               \
    return pairRoutine(EXT, Pair::RatioRadius, C2A, ratio, rad, side, KA(s), KA(t));                           \
  }                                                                                                             \
  int KX_##F##_##L##8(C2, double* v1, double* v2, double* v3, int* side, KB(s), KC(c), KB(t)) {                \
    return chain3(EXT, C2A, v1, v2, v3, side, KA(s), KCA(c), KA(t));                                           \
  }                                                                                                             \
  int KX_##F##_##L##80(C2, double* len, double* rad, int* side, KB(s), KC(c), double* dx, double* dy) {        \
    return clothoidCurve(EXT, C2A, len, rad, side, KA(s), KCA(c), dx, dy);                                     \
  }                                                                                                             \
  int KX_##F##_##L##81(C2, double* len, double* rad, int* side, KB(s), KC(c)) {                                \
    return curveClothoid(EXT, C2A, len, rad, side, KA(s), KCA(c));                                             \
  }

extern "C" {

KXN_EXT_INT_DEFS(JCL, A, true)
// The JCS twins compute exactly as their JCL partners.
KXN_EXT_INT_DEFS(JCS, A, true)
KXN_EXT_INT_DEFS(JCL, E, false)

int KX_JCL_A83(C2, double* len, double* rad, double* buf, int* count, int* capacity) {
  return allClothoidCurves(C2A, len, rad, buf, count, capacity);
}
int KX_JCS_A83(C2, double* len, double* rad, double* buf, int* count, int* capacity) {
  return allClothoidCurves(C2A, len, rad, buf, count, capacity);
}
int KX_JCL_A10(double* x1, double* y1, double* x2, double* y2, double* x3, double* y3, KB(s)) {
  return triangle(x1, y1, x2, y2, x3, y3, KA(s));
}
int KX_JCS_A10(double* x1, double* y1, double* x2, double* y2, double* x3, double* y3, KB(s)) {
  return triangle(x1, y1, x2, y2, x3, y3, KA(s));
}

}  // extern "C"
#undef KA
