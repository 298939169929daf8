// Clothoid chains from a straight tangent to a circle.
#include <native/NativeTangentArc.h>

#include "ClothoidCore.h"

#include <vector>

using namespace kxn;

namespace {

// kOverflow differs from the other non-zero codes: arrayChain returns it after filling the records
// and the count.
constexpr int kArcTransitionsTangentOk = 0, kOverflow = 4, kArcTransitionsTangentNoSolution = 5, kArcTransitionsTangentOutOfRange = 6, kArcTransitionsTangentDegenerate = 7;

// One piece of a chain: curvature from k0 to k1 over len; the variable piece
// (the curve) has its length set per trial.
struct ArcTransitionsTangentPiece {
  double k0 = 0.0, k1 = 0.0, len = 0.0;
  bool variable = false;
  bool line = false;
};

struct Frame {
  Vec2 p, d;
};

// A solved chain: its pieces laid out from the start.
struct Solution {
  std::vector<Clothoid> pieces;  // in order, the curve included
  int curveIndex = -1;
  double sweep = 0.0;
  int travel = 1;  // +1 forward, -1 backward
  int sense = 1;   // first turn: +1 counter-clockwise
  Vec2 endDir;
};

// u must have unit length and already point along the travel, so for a backward solution it is the
// reverse of the input tangent.
struct Setup {
  Vec2 a, u;      // start of the tangent line and direction of travel
  Vec2 centre;
  double radius = 0.0;
  int arcSense = 1;  // +1: the circle lies left of the chain's end direction
};

Clothoid pieceAt(const Frame& f, const ArcTransitionsTangentPiece& pc, double len) {
  Clothoid c;
  c.p0 = f.p;
  c.d0 = f.d;
  c.k0 = pc.k0;
  c.length = len;
  // A zero-length piece gets no curvature rate, which avoids dividing by zero. From 0 to -0.01
  // over 50 the rate is -0.0002.
  c.dk = len > 0.0 ? (pc.k1 - pc.k0) / len : 0.0;
  // A clothoid leaving a straight has k0 = 0, so its turn is taken from k1. A piece that is
  // straight throughout gets sense 1.
  const double k = pc.k0 != 0.0 ? pc.k0 : pc.k1;
  c.sense = k < 0.0 ? -1 : 1;
  return c;
}

// Lays the chain out from start with the curve's given length.
std::vector<Clothoid> layout(const std::vector<ArcTransitionsTangentPiece>& chain, Frame f, double curveLen) {
  std::vector<Clothoid> out;
  for (const ArcTransitionsTangentPiece& pc : chain) {
    const double len = pc.variable ? curveLen : pc.len;
    Clothoid c = pieceAt(f, pc, len);
    out.push_back(c);
    f.p = c.basePointAt(len);
    f.d = c.tangentAt(len);
    // Bringing the heading back to unit length stops rounding errors from building up from piece
    // to piece.
    const double n = norm(f.d);
    f.d = (1.0 / n) * f.d;
  }
  return out;
}

// Needs at least one piece, since it reads the last element.
Frame endOf(const std::vector<Clothoid>& pcs) {
  const Clothoid& c = pcs.back();
  Vec2 d = c.tangentAt(c.length);
  return {c.basePointAt(c.length), (1.0 / norm(d)) * d};
}

// All chains that end on the circle: the curve's sweep phi in [0, 2 pi) and
// the start's place along the tangent line (the chain slides along it).
std::vector<Solution> solveChain(const Setup& s, const std::vector<ArcTransitionsTangentPiece>& chain, double curveCurv, int travel,
                                 int sense) {
  std::vector<Solution> sols;
  const double kc = std::fabs(curveCurv);
  // The curve's length is its sweep divided by kc, so a zero or non-finite curvature cannot be
  // used.
  if (!(kc > 0.0) || !std::isfinite(kc)) return sols;
  // Pieces that wind round more than road geometry ever does are refused,
  // which keeps the work of every evaluation bounded.
  for (const ArcTransitionsTangentPiece& pc : chain)
    if (!pc.variable && !(0.5 * (std::fabs(pc.k0) + std::fabs(pc.k1)) * pc.len <= kMaxTurning)) return sols;
  // Centre of the circle that the chain would join if it started at s.a with this sweep: one
  // radius from the chain's end, on the side given by arcSense.
  auto centreAt = [&](double phi) {
    const Frame e = endOf(layout(chain, {s.a, s.u}, phi / kc));
    const Vec2 n = s.arcSense > 0 ? perpLeft(e.d) : perpRight(e.d);
    return e.p + s.radius * n;
  };
  // Distance between the wanted and the reached centre, measured across the tangent. Sliding
  // cannot change it, so it must vanish for a solution.
  auto f = [&](double phi) { return cross(s.u, s.centre - centreAt(phi)); };
  const double scale = s.radius + norm(s.centre - s.a) + 1.0 / kc;
  // Stops just short of a full turn, where the end frame would be the same as at zero and the same
  // solution could be found twice.
  const double hi = 2.0 * kPi * (1.0 - 1e-12);
  for (double phi : findRoots(f, 0.0, hi, 400, 1e-9 * scale)) {
    // With the cross offset gone, the remaining difference lies along u. Moving the start by t
    // removes it.
    const double t = dot(s.u, s.centre - centreAt(phi));
    Solution sol;
    sol.pieces = layout(chain, {s.a + t * s.u, s.u}, phi / kc);
    for (size_t i = 0; i < chain.size(); ++i)
      if (chain[i].variable) sol.curveIndex = static_cast<int>(i);
    sol.sweep = phi;
    sol.travel = travel;
    sol.sense = sense;
    sol.endDir = endOf(sol.pieces).d;
    // Keep only chains that really end on the circle.
    const Frame e = endOf(sol.pieces);
    // The tolerance is relative to scale, so it follows the size of the figure rather than
    // assuming a unit.
    if (std::fabs(norm(e.p - s.centre) - s.radius) > 1e-7 * scale) continue;
    sols.push_back(sol);
  }
  return sols;
}

// Common input: the tangent and the circle. Returns 0 or a status.
int readHead(const double* p1x, const double* p1y, const double* p2x, const double* p2y, const double* cx,
             const double* cy, const double* r, Vec2& a, Vec2& u, Vec2& centre, double& radius) {
  const double in[7] = {*p1x, *p1y, *p2x, *p2y, *cx, *cy, *r};
  for (double v : in)
    if (!std::isfinite(v)) return kArcTransitionsTangentOutOfRange;
  if (!(*r > 0.0)) return kArcTransitionsTangentOutOfRange;
  a = {*p1x, *p1y};
  const Vec2 b{*p2x, *p2y};
  const double l = norm(b - a);
  // Two equal points give no direction for the tangent, which is reported as degenerate rather
  // than out of range.
  if (!(l > 0.0)) return kArcTransitionsTangentDegenerate;
  u = (1.0 / l) * (b - a);
  centre = {*cx, *cy};
  radius = *r;
  return kArcTransitionsTangentOk;
}

// Side (+1 left, -1 right) of the circle's centre seen along travel; 0 on the line.
int sideOf(Vec2 a, Vec2 u, Vec2 centre, double radius) {
  const double c = cross(u, centre - a);
  if (std::fabs(c) <= 1e-12 * (radius + norm(centre - a))) return 0;
  return c > 0.0 ? 1 : -1;
}

// Zero is a valid length, handled in pieceAt, but not a valid radius, as curvatures are formed by
// dividing by the radius.
bool arcTransitionsTangentValidLength(double v) { return std::isfinite(v) && v >= 0.0; }
bool arcTransitionsTangentValidRadius(double v) { return std::isfinite(v) && v > 0.0; }

void arcTransitionsTangentWriteBlock(const Clothoid& c, double* const* b) { encodeClothoid(c, b[0], b[1], b[2], b[3], b[4], b[5], b[6]); }

// Writes the curve's start, end, radius and length. The radius has the opposite sign to the
// curvature: 0.01, a counter-clockwise turn, is written as -100. Zero curvature gives
// kInfiniteRadius.
void writeCurve(const Clothoid& c, double* const* b) {
  const Vec2 e = c.basePointAt(c.length);
  *b[0] = finiteOr(c.p0.x);
  *b[1] = finiteOr(c.p0.y);
  *b[2] = finiteOr(e.x);
  *b[3] = finiteOr(e.y);
  *b[4] = c.k0 != 0.0 ? finiteOr(-1.0 / c.k0) : kInfiniteRadius;
  *b[5] = finiteOr(c.length);
}

// Ra4 goes from the curve straight to the circle's curvature. The others first return to zero
// curvature: Ra3 then turns the same way again, while Ra3S and Ra3Line turn the opposite way,
// Ra3Line with a straight in between.
enum class Kind { Ra4, Ra3, Ra3S, Ra3Line };

// The chain of a kind for a first turn `sense`.
std::vector<ArcTransitionsTangentPiece> chainOf(Kind kind, int sense, double rc, double radius, const double* lens, double lineLen) {
  const double kc = sense / rc;
  std::vector<ArcTransitionsTangentPiece> ch;
  ch.push_back({0.0, kc, lens[0], false, false});
  // The zero length is only a placeholder; solveChain sets it through the sweep.
  ch.push_back({kc, kc, 0.0, true, false});
  switch (kind) {
    // Ra4 has two clothoids and leaves lens[2] unused.
    case Kind::Ra4:
      ch.push_back({kc, sense / radius, lens[1], false, false});
      break;
    case Kind::Ra3:
      ch.push_back({kc, 0.0, lens[1], false, false});
      ch.push_back({0.0, sense / radius, lens[2], false, false});
      break;
    case Kind::Ra3S:
      ch.push_back({kc, 0.0, lens[1], false, false});
      ch.push_back({0.0, -sense / radius, lens[2], false, false});
      break;
    case Kind::Ra3Line:
      ch.push_back({kc, 0.0, lens[1], false, false});
      ch.push_back({0.0, 0.0, lineLen, false, true});
      ch.push_back({0.0, -sense / radius, lens[2], false, false});
      break;
  }
  return ch;
}

// True for the kinds whose last turn is opposite to the first; these need both senses tried and
// the circle on the other side.
bool isS(Kind k) { return k == Kind::Ra3S || k == Kind::Ra3Line; }

// Every solution of a kind: forward then backward (or only the travels
// given), counter-clockwise first turn before clockwise, by sweep.
int solveAll(Kind kind, Vec2 a, Vec2 u, Vec2 centre, double radius, double rc, const double* lens, double lineLen,
             std::vector<int> travels, std::vector<Solution>& out) {
  for (int travel : travels) {
    Setup s;
    s.a = a;
    s.u = travel > 0 ? u : -1.0 * u;
    s.centre = centre;
    s.radius = radius;
    // Worked out again for each travel, because reversing u swaps left and right.
    const int side = sideOf(s.a, s.u, centre, radius);
    std::vector<int> senses;
    if (isS(kind)) {
      senses = {1, -1};
    } else {
      // A centre on the tangent line favours neither side, so kinds that turn one way have no
      // sense to start with. The S kinds do not need this test.
      if (side == 0) return kArcTransitionsTangentDegenerate;
      senses = {side};
    }
    for (int sense : senses) {
      // An S chain finishes turning against its first turn, so the circle lies on the opposite
      // side of its end direction.
      s.arcSense = isS(kind) ? -sense : sense;
      for (const Solution& sol : solveChain(s, chainOf(kind, sense, rc, radius, lens, lineLen), sense / rc, travel,
                                            sense))
        out.push_back(sol);
    }
  }
  return kArcTransitionsTangentOk;
}

// Clothoid pieces of a solution (the curve and a straight piece skipped).
std::vector<Clothoid> clothoidsOf(const Solution& sol, const std::vector<ArcTransitionsTangentPiece>& chain) {
  std::vector<Clothoid> cl;
  for (size_t i = 0; i < chain.size(); ++i)
    if (!chain[i].variable && !chain[i].line) cl.push_back(sol.pieces[i]);
  return cl;
}

// Single-solution RA4 / RA3 chains.
int singleChain(Kind kind, int travel, double* p1x, double* p1y, double* p2x, double* p2y, double* cx, double* cy,
                double* r, double* value, std::vector<double* const*> blocks, double* const* curve) {
  Vec2 a, u, centre;
  double radius;
  int st = readHead(p1x, p1y, p2x, p2y, cx, cy, r, a, u, centre, radius);
  if (st != kArcTransitionsTangentOk) return st;
  if (!arcTransitionsTangentValidRadius(*value)) return kArcTransitionsTangentOutOfRange;
  double lens[3] = {0.0, 0.0, 0.0};
  for (size_t i = 0; i < blocks.size(); ++i) {
    // Lengths are copied out before anything is written, so solving works from the caller's
    // original values.
    lens[i] = *blocks[i][2];
    if (!arcTransitionsTangentValidLength(lens[i])) return kArcTransitionsTangentOutOfRange;
  }
  std::vector<Solution> sols;
  st = solveAll(kind, a, u, centre, radius, *value, lens, 0.0, {travel}, sols);
  if (st != kArcTransitionsTangentOk) return st;
  if (sols.empty()) return kArcTransitionsTangentNoSolution;
  const Solution& best = sols.front();  // smallest sweep
  // Rebuilt with the sense of the chosen solution, so that the flags line up with best.pieces.
  const std::vector<ArcTransitionsTangentPiece> chain = chainOf(kind, best.sense, *value, radius, lens, 0.0);
  const std::vector<Clothoid> cl = clothoidsOf(best, chain);
  for (size_t i = 0; i < blocks.size(); ++i) arcTransitionsTangentWriteBlock(cl[i], blocks[i]);
  writeCurve(best.pieces[best.curveIndex], curve);
  return kArcTransitionsTangentOk;
}

// Array RA3V / RA3W / RA3R chains.
int arrayChain(Kind kind, double* p1x, double* p1y, double* p2x, double* p2y, double* cx, double* cy, double* r,
               double rc, const double* lens, double lineLen, double* records, double* lines, int* count) {
  *count = 0;
  Vec2 a, u, centre;
  double radius;
  int st = readHead(p1x, p1y, p2x, p2y, cx, cy, r, a, u, centre, radius);
  if (st != kArcTransitionsTangentOk) return st;
  if (!arcTransitionsTangentValidRadius(rc) || !arcTransitionsTangentValidLength(lens[0]) || !arcTransitionsTangentValidLength(lens[1]) || !arcTransitionsTangentValidLength(lens[2]) ||
      !arcTransitionsTangentValidLength(lineLen))
    return kArcTransitionsTangentOutOfRange;
  std::vector<Solution> sols;
  // Forward solutions come first, so when the capacity is exceeded it is the later, backward ones
  // that are dropped first.
  st = solveAll(kind, a, u, centre, radius, rc, lens, lineLen, {1, -1}, sols);
  if (st != kArcTransitionsTangentOk) return st;
  if (sols.empty()) return kArcTransitionsTangentNoSolution;
  const int n = std::min<int>(static_cast<int>(sols.size()), kKxnChainCapacity);
  for (int i = 0; i < n; ++i) {
    const Solution& sol = sols[i];
    const std::vector<ArcTransitionsTangentPiece> chain = chainOf(kind, sol.sense, rc, radius, lens, lineLen);
    const std::vector<Clothoid> cl = clothoidsOf(sol, chain);
    // Within a record the three clothoids take slots 0 to 20, seven each, and the curve takes
    // slots 21 to 26.
    double* rec = records + kKxnChainRecord * i;
    for (int b = 0; b < 3; ++b) {
      double* blk[7];
      for (int k = 0; k < 7; ++k) blk[k] = rec + 7 * b + k;
      arcTransitionsTangentWriteBlock(cl[b], blk);
    }
    double* cv[6];
    for (int k = 0; k < 6; ++k) cv[k] = rec + 21 + k;
    writeCurve(sol.pieces[sol.curveIndex], cv);
    // Callers whose chain has no straight pass nullptr here.
    if (lines) {
      for (size_t k = 0; k < chain.size(); ++k)
        if (chain[k].line) {
          const Clothoid& ln = sol.pieces[k];
          const Vec2 e = ln.basePointAt(ln.length);
          // Four doubles per solution, start then end, under the same index as its record.
          double* l = lines + 4 * i;
          l[0] = finiteOr(ln.p0.x);
          l[1] = finiteOr(ln.p0.y);
          l[2] = finiteOr(e.x);
          l[3] = finiteOr(e.y);
        }
    }
  }
  *count = n;
  // The status compares the full number of solutions with the capacity, while the count holds only
  // those stored. A caller may therefore use the records after kOverflow.
  return static_cast<int>(sols.size()) > kKxnChainCapacity ? kOverflow : kArcTransitionsTangentOk;
}

}  // namespace

extern "C" {

// Finds the single clothoid that leads from the tangent into the circle. The work is done in a
// left-hand frame using only the size of the offset; the actual side enters at the end through dk
// and sense.
int KX_JCL_R13(double* p1x, double* p1y, double* p2x, double* p2y, double* r, double* cx, double* cy, double* x1,
               double* x2, double* x3, double* x4, double* s1, double* s2, double* s3, double* s4, double* s5,
               double* s6, double* s7) {
  if (!allSet(p1x, p1y, p2x, p2y, r, cx, cy, x1, x2, x3, x4, s1, s2, s3, s4, s5, s6, s7)) return kArcTransitionsTangentOutOfRange;
  Vec2 a, u, centre;
  double radius;
  const int st = readHead(p1x, p1y, p2x, p2y, cx, cy, r, a, u, centre, radius);
  if (st != kArcTransitionsTangentOk) return st;
  const int side = sideOf(a, u, centre, radius);
  if (side == 0) return kArcTransitionsTangentDegenerate;
  // Gap between the tangent and the nearest point of the circle: a centre 105 away with radius 100
  // gives 5. It is negative when the circle crosses the line.
  const double shift = std::fabs(cross(u, centre - a)) - radius;  // the circle's shift p from the tangent
  const double scale = radius + norm(centre - a);
  // A circle touching the tangent would need a clothoid of no length. This test comes before the
  // sign test, so rounding cannot turn a touching circle into a crossing one.
  if (std::fabs(shift) <= 1e-12 * scale) return kArcTransitionsTangentDegenerate;
  // Local frame at the foot of the centre: the clothoid of length L from
  // straight to 1/R ends at (x, y) with the turn tau; its circle's centre is
  // at height R + p(L). p grows with L up to the half turn and more; the
  // shortest L with p(L) = shift wins.
  auto pOf = [&](double L) {
    const Vec2 e = localPoint(0.0, 1.0 / (radius * L), L);
    return e.y - radius * (1.0 - std::cos(L / (2.0 * radius)));
  };
  // pOf divides by L, so zero is handled apart, using the limit p(0) = 0.
  auto g = [&](double L) { return L <= 0.0 ? -shift : pOf(L) - shift; };
  if (shift < 0.0) return kArcTransitionsTangentNoSolution;  // the circle crosses the tangent
  // At this length the turn L / (2 R) reaches pi.
  const double lMax = 2.0 * kPi * radius;
  const std::vector<double> roots = findRoots(g, 0.0, lMax, 800, 1e-12 * scale);
  double L = -1.0;
  for (double v : roots)
    if (v > 0.0) {
      L = v;
      break;
    }
  if (!(L > 0.0)) return kArcTransitionsTangentNoSolution;
  const Vec2 e = localPoint(0.0, 1.0 / (radius * L), L);
  const double tau = L / (2.0 * radius);
  // Distance along the tangent from the clothoid's start to the foot of the circle's centre;
  // stepping back from the foot by this amount gives the start point.
  const double xm = e.x - radius * std::sin(tau);
  const Vec2 foot = a + dot(centre - a, u) * u;
  Clothoid c;
  c.p0 = foot - xm * u;
  c.d0 = u;
  c.k0 = 0.0;
  c.length = L;
  // The curvature grows from zero to side / radius over the length. For R = 100 and L = 25 the
  // rate is 0.0004, and 0.0004 * 25 = 0.01 = 1 / R.
  c.dk = side / (radius * L);
  c.sense = side;
  encodeClothoid(c, s1, s2, s3, s4, s5, s6, s7);
  *x1 = finiteOr(pOf(L));
  *x2 = finiteOr(xm);
  *x3 = finiteOr(tau);
  *x4 = finiteOr(std::sqrt(radius * L));
  return kArcTransitionsTangentOk;
}

// One clothoid and a curve that runs up to the circle. Two arguments work both ways: s3 brings in
// the clothoid length, and dirx, diry bring in the wanted direction and return the heading at the
// chain's end.
int KX_JCL_R40(double* p1x, double* p1y, double* p2x, double* p2y, double* cx, double* cy, double* r, double* value,
               double* s1, double* s2, double* s3, double* s4, double* s5, double* s6, double* s7, double* sx,
               double* sy, double* ex, double* ey, double* dirx, double* diry, double* crad, double* clen) {
  if (!allSet(p1x, p1y, p2x, p2y, cx, cy, r, value, s1, s2, s3, s4, s5, s6, s7, sx, sy, ex, ey, dirx, diry, crad,
              clen))
    return kArcTransitionsTangentOutOfRange;
  Vec2 a, u, centre;
  double radius;
  const int st = readHead(p1x, p1y, p2x, p2y, cx, cy, r, a, u, centre, radius);
  if (st != kArcTransitionsTangentOk) return st;
  const double rc = *value, l1 = *s3;
  if (!arcTransitionsTangentValidRadius(rc) || !arcTransitionsTangentValidLength(l1) || !std::isfinite(*dirx) || !std::isfinite(*diry)) return kArcTransitionsTangentOutOfRange;
  // Only the sign along the tangent counts. A direction that is perpendicular or zero is taken as
  // forward.
  const int travel = dot(Vec2{*dirx, *diry}, u) < 0.0 ? -1 : 1;
  Setup s;
  s.a = a;
  s.u = travel > 0 ? u : -1.0 * u;
  s.centre = centre;
  s.radius = radius;
  const int side = sideOf(s.a, s.u, centre, radius);
  if (side == 0) return kArcTransitionsTangentDegenerate;
  s.arcSense = side;
  // Built by hand because no Kind ends with the curve itself. Piece 0 is the clothoid and piece 1
  // the curve, which the writes below rely on.
  std::vector<ArcTransitionsTangentPiece> chain;
  chain.push_back({0.0, side / rc, l1, false, false});
  chain.push_back({side / rc, side / rc, 0.0, true, false});
  const std::vector<Solution> sols = solveChain(s, chain, side / rc, travel, side);
  if (sols.empty()) return kArcTransitionsTangentNoSolution;
  const Solution& best = sols.front();
  double* blk[7] = {s1, s2, s3, s4, s5, s6, s7};
  arcTransitionsTangentWriteBlock(best.pieces[0], blk);
  // writeCurve expects radius and length after the two points, so the order here differs from the
  // parameter list, where the direction comes in between.
  double* cv[6] = {sx, sy, ex, ey, crad, clen};
  writeCurve(best.pieces[1], cv);
  *dirx = finiteOr(best.endDir.x);
  *diry = finiteOr(best.endDir.y);
  return kArcTransitionsTangentOk;
}

#define KXN_B(n) double *n##1, double *n##2, double *n##3, double *n##4, double *n##5, double *n##6, double *n##7
#define KXN_BP(n) n##1, n##2, n##3, n##4, n##5, n##6, n##7
#define KXN_CV double *v1, double *v2, double *v3, double *v4, double *v5, double *v6

// Expects the enclosing function to have parameters with exactly these names. The null check must
// stay first, because singleChain reads through the pointers without testing them.
#define KXN_RA4_BODY(kind, travel)                                                                           \
  if (!allSet(p1x, p1y, p2x, p2y, cx, cy, r, value, KXN_BP(a), KXN_BP(b), v1, v2, v3, v4, v5, v6))           \
    return kArcTransitionsTangentOutOfRange;                                                                                      \
  double* const ba[7] = {KXN_BP(a)};                                                                         \
  double* const bb[7] = {KXN_BP(b)};                                                                         \
  double* const cv[6] = {v1, v2, v3, v4, v5, v6};                                                            \
  return singleChain(kind, travel, p1x, p1y, p2x, p2y, cx, cy, r, value, {ba, bb}, cv);

// The A form travels backward along the tangent and the B form forward.
int KX_JCL_RA4A(KXN_TA_HEAD, double* value, KXN_B(a), KXN_B(b), KXN_CV) { KXN_RA4_BODY(Kind::Ra4, -1) }
int KX_JCL_RA4B(KXN_TA_HEAD, double* value, KXN_B(a), KXN_B(b), KXN_CV) { KXN_RA4_BODY(Kind::Ra4, 1) }
int KX_JCL_RA4(KXN_TA_HEAD, double* value, int* side, KXN_B(a), KXN_B(b), KXN_CV) {
  // The shared body does not check side, so it is tested here before being read. The value 2 means
  // backward; any other value means forward.
  if (!side) return kArcTransitionsTangentOutOfRange;
  const int travel = *side == 2 ? -1 : 1;
  KXN_RA4_BODY(Kind::Ra4, travel)
}

// Same pattern as KXN_RA4_BODY with a third block, for the clothoid that leads from zero curvature
// to the circle.
#define KXN_RA3_BODY(travel)                                                                                  \
  if (!allSet(p1x, p1y, p2x, p2y, cx, cy, r, value, KXN_BP(a), KXN_BP(b), KXN_BP(c), v1, v2, v3, v4, v5, v6)) \
    return kArcTransitionsTangentOutOfRange;                                                                                       \
  double* const ba[7] = {KXN_BP(a)};                                                                          \
  double* const bb[7] = {KXN_BP(b)};                                                                          \
  double* const bc[7] = {KXN_BP(c)};                                                                          \
  double* const cv[6] = {v1, v2, v3, v4, v5, v6};                                                             \
  return singleChain(Kind::Ra3, travel, p1x, p1y, p2x, p2y, cx, cy, r, value, {ba, bb, bc}, cv);

int KX_JCL_RA3A(KXN_TA_HEAD, double* value, KXN_B(a), KXN_B(b), KXN_B(c), KXN_CV) { KXN_RA3_BODY(-1) }
int KX_JCL_RA3B(KXN_TA_HEAD, double* value, KXN_B(a), KXN_B(b), KXN_B(c), KXN_CV) { KXN_RA3_BODY(1) }
int KX_JCL_RA3(KXN_TA_HEAD, double* value, int* side, KXN_B(a), KXN_B(b), KXN_B(c), KXN_CV) {
  if (!side) return kArcTransitionsTangentOutOfRange;
  const int travel = *side == 2 ? -1 : 1;
  KXN_RA3_BODY(travel)
}

// v1 is the curve radius and v2 to v4 are the clothoid lengths in route order. The lengths are
// copied to a local array, so the records may be written freely.
int KX_JCL_RA3V(KXN_TA_HEAD, double* v1, double* v2, double* v3, double* v4, double* records, int* count) {
  if (!allSet(p1x, p1y, p2x, p2y, cx, cy, r, v1, v2, v3, v4, records, count)) return kArcTransitionsTangentOutOfRange;
  const double lens[3] = {*v2, *v3, *v4};
  return arrayChain(Kind::Ra3, p1x, p1y, p2x, p2y, cx, cy, r, *v1, lens, 0.0, records, nullptr, count);
}

// Takes the same inputs as KX_JCL_RA3V, but the chain meets the circle turning the opposite way.
int KX_JCL_RA3W(KXN_TA_HEAD, double* v1, double* v2, double* v3, double* v4, double* records, int* count) {
  if (!allSet(p1x, p1y, p2x, p2y, cx, cy, r, v1, v2, v3, v4, records, count)) return kArcTransitionsTangentOutOfRange;
  const double lens[3] = {*v2, *v3, *v4};
  return arrayChain(Kind::Ra3S, p1x, p1y, p2x, p2y, cx, cy, r, *v1, lens, 0.0, records, nullptr, count);
}

// The parameters are not in numeric order: v1 is the radius, v3 to v5 are the clothoid lengths,
// and v2, the last, is the length of the straight.
int KX_JCL_RA3R(KXN_TA_HEAD, double* v1, double* records, double* lines, int* count, double* v3, double* v4,
                double* v5, double* v2) {
  if (!allSet(p1x, p1y, p2x, p2y, cx, cy, r, v1, records, lines, count, v3, v4, v5, v2)) return kArcTransitionsTangentOutOfRange;
  const double lens[3] = {*v3, *v4, *v5};
  return arrayChain(Kind::Ra3Line, p1x, p1y, p2x, p2y, cx, cy, r, *v1, lens, *v2, records, lines, count);
}

}  // extern "C"
