// S and U clothoid pairs between two circles (see NativeClothoidPairs.h).
#include <native/NativeClothoidPairs.h>

#include "ChainCore.h"

using namespace kxn;
using namespace kxn::chain;

namespace {

using Blk = double* const*;

// Checks all seven slots, because writeClothoid later hands b[0] to b[6] on as output addresses.
// The callers run it before any solving, so a null pointer ends in kOutOfRange with nothing
// written.
bool clothoidPairsBlockSet(Blk b) {
  for (int i = 0; i < 7; ++i)
    if (!b[i]) return false;
  return true;
}

struct ClothoidPairsShape {
  bool reverse;  // S: the second circle turns the other way
};

// Curvatures of the chain's ends.
double k1Of(const CirclePair& cp) { return cp.travel / cp.r1; }
// The sign carries the turning sense: with travel +1 and r2 = 50 this gives 0.02, or -0.02 when
// reverse is set, so the chain's curvature changes sign on its way to the second circle.
double k2Of(const CirclePair& cp, bool reverse) { return (reverse ? -cp.travel : cp.travel) / cp.r2; }

// Gate between solving and writing: callers pass the placed states through here first, so a
// non-finite point or direction gives kOutOfRange and leaves the caller's outputs untouched.
int clothoidPairsFinish(const std::vector<State>& st) {
  for (const State& s : st)
    if (!finite(s)) return kOutOfRange;
  return kOk;
}

// The two-clothoid pairs: which value is given.
enum class Given { In, Out, Ratio };

// Reduces the pair to one unknown length x. The layout runs from curvature k1 to straight and on
// to k2, rootsCC finds each x whose end centre lies at the right distance from the first centre,
// and placeCC turns the result onto the real circles.
int pair2(bool reverse, Given given, double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2,
          double* value, int* side, Blk b1, Blk b2) {
  if (!value || !validSide(side) || !clothoidPairsBlockSet(b1) || !clothoidPairsBlockSet(b2)) return kOutOfRange;
  CirclePair cp;
  if (int c = readCircles(cx1, cy1, r1, cx2, cy2, r2, travelOfSide(side), cp)) return c;
  const double v = *value;
  // A given length may be zero, but a ratio may not, since it divides cap1 when the search bound
  // is formed below.
  if (!std::isfinite(v) || v < 0.0 || (given == Given::Ratio && v <= 0.0)) return kOutOfRange;
  const double k1 = k1Of(cp), k2 = k2Of(cp, reverse);
  // Each cap is 4 pi / |k|, about 1256.6 for a radius of 100, where the clothoid has turned by
  // half of length times curvature, that is 2 pi.
  const double cap1 = lengthCap(k1, 0.0), cap2 = lengthCap(k2, 0.0);
  if (given != Given::Ratio && v > (given == Given::In ? cap1 : cap2)) return kNoSolution;
  // The ratio is first length over second, with x as the second: v = 2 and x = 30 give lengths 60
  // and 30.
  auto layout = [&](double x) {
    double l1 = x, l2 = x;
    if (given == Given::In) l1 = v;
    if (given == Given::Out) l2 = v;
    if (given == Given::Ratio) l1 = v * x;
    return std::vector<Piece>{{k1, 0.0, l1}, {0.0, k2, l2}};
  };
  // For a ratio both lengths grow with x, so both caps must hold at once. With cap1 = 1200, cap2 =
  // 1000 and v = 2 the bound is 600, where the first clothoid reaches exactly 1200.
  double hi = given == Given::In ? cap2 : given == Given::Out ? cap1 : std::fmin(cap2, cap1 / v);
  // The search starts just above zero because advance gives a piece of zero length its end
  // curvature all the same, which would let the chain jump between straight and circle.
  const std::vector<double> roots = rootsCC(cp, layout, hi * 1e-9, hi);
  if (roots.empty()) return kNoSolution;
  // Roots come in ascending order, so the front one is the shortest solution. The pieces hold only
  // lengths and curvatures, so they stay valid after placeCC has rotated and moved the states.
  const std::vector<Piece> pcs = layout(roots.front());
  const std::vector<State> st = placeCC(cp, layout, roots.front());
  if (int c = clothoidPairsFinish(st)) return c;
  writeClothoid(st[0], pcs[0], b1);
  writeClothoid(st[1], pcs[1], b2);
  return kOk;
}

// Tells pairTangent how to read a and b: first clothoid and straight for InT, straight and second
// clothoid for TOut, the two clothoids for InOut. PointT takes the straight from a, ignores b and
// uses the point instead.
enum class GivenT { InT, TOut, InOut, PointT };

void writePoint(const State& s, double* x, double* y) {
  *x = s.p.x;
  *y = s.p.y;
}

// Clothoid, straight, clothoid.
int pairTangent(bool reverse, GivenT given, double* cx1, double* cy1, double* r1, double* cx2, double* cy2,
                double* r2, double* a, double* b, double* px, double* py, int* side, Blk b1, double* p1x,
                double* p1y, double* p2x, double* p2y, Blk b2) {
  if (!allSet(a, p1x, p1y, p2x, p2y) || !validSide(side) || !clothoidPairsBlockSet(b1) || !clothoidPairsBlockSet(b2)) return kOutOfRange;
  if (given != GivenT::PointT && !b) return kOutOfRange;
  CirclePair cp;
  if (int c = readCircles(cx1, cy1, r1, cx2, cy2, r2, travelOfSide(side), cp)) return c;
  const double k1 = k1Of(cp), k2 = k2Of(cp, reverse);
  const double cap1 = lengthCap(k1, 0.0), cap2 = lengthCap(k2, 0.0);
  const double va = *a, vb = given == GivenT::PointT ? 0.0 : *b;
  if (!validLength(va) || !validLength(vb)) return kOutOfRange;
  std::vector<State> st;
  std::vector<Piece> pcs;
  // The point fixes where the chain leaves the first circle, so no rotation is left to absorb an
  // error. Both clothoid lengths are unknown and both coordinates of the end centre must match,
  // hence newton2 instead of rootsCC.
  if (given == GivenT::PointT) {
    if (!allSet(px, py) || !std::isfinite(*px) || !std::isfinite(*py)) return kOutOfRange;
    const Vec2 q{*px, *py};
    const double rq = norm(q - cp.c1);
    if (!std::isfinite(rq)) return kOutOfRange;
    if (rq <= 1e-12 * (cp.r1 + norm(cp.c1) + norm(q))) return kDegenerate;
    // Projects the point radially onto the first circle. With centre (0, 0), r1 = 100 and point
    // (200, 0) the start is (100, 0), heading (0, 1) for counter-clockwise travel and (0, -1) for
    // clockwise. A point at the centre has no such direction and was refused above.
    const Vec2 u = (1.0 / rq) * (q - cp.c1);
    const State s0{cp.c1 + cp.r1 * u, cp.travel > 0 ? perpLeft(u) : perpRight(u), k1};
    const double T = va;
    auto layout = [&](double l1, double l2) { return std::vector<Piece>{{k1, 0.0, l1}, {0.0, 0.0, T}, {0.0, k2, l2}}; };
    auto f = [&](double l1, double l2) {
      const std::vector<State> s = run(s0, layout(l1, l2));
      return centreOf(s.back()) - cp.c2;
    };
    std::array<double, 2> sol{};
    // The tolerance grows with the size of the layout, as the residual is a distance between
    // centres.
    const double tol = 1e-9 * (cp.r1 + cp.r2 + cp.d + T);
    if (!newton2(f, {0.0, 0.0}, {cap1, cap2}, tol, sol)) return kNoSolution;
    pcs = layout(sol[0], sol[1]);
    // s0 already lies in the caller's coordinates, so these states must not go through placeCC.
    st = run(s0, pcs);
  } else {
    // A given clothoid must not wind round (and the work stays bounded).
    if ((given != GivenT::TOut && va > cap1) || (given != GivenT::InT && vb > cap2)) return kNoSolution;
    const double T0 = given == GivenT::InT ? vb : given == GivenT::TOut ? va : 0.0;
    // PointT was handled above, so the default case is InOut, with the straight as the unknown.
    auto layout = [&](double x) {
      switch (given) {
        case GivenT::InT: return std::vector<Piece>{{k1, 0.0, va}, {0.0, 0.0, T0}, {0.0, k2, x}};
        case GivenT::TOut: return std::vector<Piece>{{k1, 0.0, x}, {0.0, 0.0, T0}, {0.0, k2, vb}};
        default: return std::vector<Piece>{{k1, 0.0, va}, {0.0, 0.0, x}, {0.0, k2, vb}};
      }
    };
    double lo = 0.0, hi = 0.0;
    if (given == GivenT::InT) hi = cap2;
    else if (given == GivenT::TOut) hi = cap1;
    else hi = 4.0 * (cp.d + cp.r1 + cp.r2 + va + vb);
    // Only an unknown clothoid needs the raised lower bound; a straight of length zero leaves the
    // state unchanged and is harmless.
    if (given != GivenT::InOut) lo = hi * 1e-9;
    const std::vector<double> roots = rootsCC(cp, layout, lo, hi, given == GivenT::InOut ? 2000 : 400);
    if (roots.empty()) return kNoSolution;
    pcs = layout(roots.front());
    st = placeCC(cp, layout, roots.front());
  }
  if (int c = clothoidPairsFinish(st)) return c;
  writeClothoid(st[0], pcs[0], b1);
  // The straight has no block of its own: it is reported by its two ends, the starts of pieces 1
  // and 2.
  writePoint(st[1], p1x, p1y);
  writePoint(st[2], p2x, p2y);
  writeClothoid(st[2], pcs[2], b2);
  return kOk;
}

// Four clothoids and a curve.
int pair4(bool reverseCurve, double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2, double* v1,
          double* v2, double* v3, double* v4, double* v5, int* side, Blk b1, Blk b2, Blk b3, Blk b4, Blk cv) {
  if (!allSet(v1, v2, v3, v4, v5) || !validSide(side)) return kOutOfRange;
  if (!clothoidPairsBlockSet(b1) || !clothoidPairsBlockSet(b2) || !clothoidPairsBlockSet(b3) || !clothoidPairsBlockSet(b4)) return kOutOfRange;
  // A curve has six values, and its view carries a null seventh slot, so clothoidPairsBlockSet
  // would reject it.
  for (int i = 0; i < 6; ++i)
    if (!cv[i]) return kOutOfRange;
  CirclePair cp;
  if (int c = readCircles(cx1, cy1, r1, cx2, cy2, r2, travelOfSide(side), cp)) return c;
  // The third value is the radius of the middle curve; the other four are clothoid lengths in
  // order of travel.
  const double L1 = *v1, L2 = *v2, Rm = *v3, L3 = *v4, L4 = *v5;
  if (!validLength(L1) || !validLength(L2) || !validLength(L3) || !validLength(L4) || !validRadius(Rm))
    return kOutOfRange;
  const double k1 = k1Of(cp), k2 = cp.travel / cp.r2;
  const double km = (reverseCurve ? -cp.travel : cp.travel) / Rm;
  // The two inner clothoids meet the curve, so their caps follow from km and not from the circles.
  if (L1 > lengthCap(k1, 0) || L2 > lengthCap(km, 0) || L3 > lengthCap(km, 0) || L4 > lengthCap(k2, 0))
    return kNoSolution;
  auto layout = [&](double lc) {
    return std::vector<Piece>{{k1, 0.0, L1}, {0.0, km, L2}, {km, km, lc}, {km, 0.0, L3}, {0.0, k2, L4}};
  };
  // One full circle is enough, since a longer arc comes back to the same states: for Rm = 50 the
  // search ends at about 314.16.
  const double hi = 2.0 * kPi * Rm;
  const std::vector<double> roots = rootsCC(cp, layout, 0.0, hi);
  if (roots.empty()) return kNoSolution;
  const std::vector<Piece> pcs = layout(roots.front());
  const std::vector<State> st = placeCC(cp, layout, roots.front());
  if (int c = clothoidPairsFinish(st)) return c;
  writeClothoid(st[0], pcs[0], b1);
  writeClothoid(st[1], pcs[1], b2);
  writeCurve(st[2], st[3], km, pcs[2].len, cv);
  writeClothoid(st[3], pcs[3], b3);
  writeClothoid(st[4], pcs[4], b4);
  return kOk;
}

}  // namespace

#define KB(n) double *n##0, double *n##1, double *n##2, double *n##3, double *n##4, double *n##5, double *n##6
#define CIRC(n) double *n##x, double *n##y, double *n##r

namespace {
// Array view of seven pointers (C++ has no compound literals).
struct ClothoidPairsB7 {
  double* p[7];
  // The result points into this object, so a temporary made by KA serves only until the end of the
  // call it is passed to.
  operator Blk() const { return p; }
};
}  // namespace
#define KA(n) ClothoidPairsB7{{n##0, n##1, n##2, n##3, n##4, n##5, n##6}}

// Defines the entry points for one letter. They differ in argument order and in the value given,
// and each forwards to pair2, pairTangent or pair4 with REV as the turning flag.
#define KXN_PAIR_ROUTINES(L, REV)                                                                               \
  int KX_JCL_##L##1(CIRC(a), double* in, CIRC(b), int* side, KB(s), KB(t)) {                                   \
    return pair2(REV, Given::In, ax, ay, ar, bx, by, br, in, side, KA(s), KA(t));                              \
  }                                                                                                             \
  int KX_JCL_##L##2(CIRC(a), CIRC(b), double* out, int* side, KB(s), KB(t)) {                                  \
    return pair2(REV, Given::Out, ax, ay, ar, bx, by, br, out, side, KA(s), KA(t));                            \
  }                                                                                                             \
  int KX_JCL_##L##3(CIRC(a), CIRC(b), double* ratio, int* side, KB(s), KB(t)) {                                \
    return pair2(REV, Given::Ratio, ax, ay, ar, bx, by, br, ratio, side, KA(s), KA(t));                        \
  }                                                                                                             \
  int KX_JCL_##L##4(CIRC(a), double* in, double* tl, CIRC(b), int* side, KB(s), double* p1x, double* p1y,      \
                    double* p2x, double* p2y, KB(t)) {                                                          \
    return pairTangent(REV, GivenT::InT, ax, ay, ar, bx, by, br, in, tl, nullptr, nullptr, side, KA(s), p1x,   \
                       p1y, p2x, p2y, KA(t));                                                                   \
  }                                                                                                             \
  int KX_JCL_##L##5(CIRC(a), CIRC(b), double* tl, double* out, int* side, KB(s), double* p1x, double* p1y,     \
                    double* p2x, double* p2y, KB(t)) {                                                          \
    return pairTangent(REV, GivenT::TOut, ax, ay, ar, bx, by, br, tl, out, nullptr, nullptr, side, KA(s), p1x, \
                       p1y, p2x, p2y, KA(t));                                                                   \
  }                                                                                                             \
  int KX_JCL_##L##6(CIRC(a), double* in, CIRC(b), double* out, int* side, KB(s), double* p1x, double* p1y,     \
                    double* p2x, double* p2y, KB(t)) {                                                          \
    return pairTangent(REV, GivenT::InOut, ax, ay, ar, bx, by, br, in, out, nullptr, nullptr, side, KA(s),     \
                       p1x, p1y, p2x, p2y, KA(t));                                                              \
  }                                                                                                             \
  int KX_JCL_##L##7(CIRC(a), CIRC(b), double* px, double* py, double* tl, int* side, KB(s), double* p1x,       \
                    double* p1y, double* p2x, double* p2y, KB(t)) {                                             \
    return pairTangent(REV, GivenT::PointT, ax, ay, ar, bx, by, br, tl, nullptr, px, py, side, KA(s), p1x,     \
                       p1y, p2x, p2y, KA(t));                                                                   \
  }                                                                                                             \
  int KX_JCL_##L##L##1(CIRC(a), CIRC(b), double* v1, double* v2, double* v3, double* v4, double* v5,           \
                       int* side, KB(s), KB(t), KB(u), KB(w), double* c0, double* c1, double* c2, double* c3,  \
                       double* c4, double* c5) {                                                                \
    return pair4(REV, ax, ay, ar, bx, by, br, v1, v2, v3, v4, v5, side, KA(s), KA(t), KA(u), KA(w),            \
                 ClothoidPairsB7{{c0, c1, c2, c3, c4, c5, nullptr}});                                                        \
  }

extern "C" {
// S expands with the opposite turning sense, U with the same one. In the four-clothoid routine the
// flag reverses the middle curve, while the second circle keeps the travel sense.
KXN_PAIR_ROUTINES(S, true)
KXN_PAIR_ROUTINES(U, false)
}
#undef KA
