// Design values of clothoid transitions (see NativeTransitionParameters.h).
#include <native/NativeTransitionParameters.h>
#include <native/NativeArcExtInt.h>
#include <native/NativeClothoidPairs.h>

#include "ChainCore.h"

#include <algorithm>

using namespace kxn;
using namespace kxn::chain;

namespace {

constexpr double kUnbounded = kInfiniteRadius;

// A null pointer counts as not finite, so callers may read through the pointers once this has
// returned true.
bool finiteAll(std::initializer_list<const double*> ps) {
  for (const double* p : ps)
    if (!p || !std::isfinite(*p)) return false;
  return true;
}

// Ranges of Rm: external, internal, reverse (see the header).
struct Range {
  // A family with no valid Rm returns {1, 0}, which is empty because hi lies below lo. The test on
  // hi also catches an internal range whose bound came out negative, and the negated comparison
  // catches NaN.
  double lo, hi;
  bool empty() const { return !(hi >= lo) || hi <= 0.0; }
};
// If d is less than the difference of the radii, one circle lies inside the other without touching
// it, and all three functions return an empty range. Otherwise the Rm circle must enclose both:
// radii 50 and 30 with d = 100 need at least (100 + 80) / 2 = 90.
Range externalRange(double r1, double r2, double d) {
  if (std::fabs(r1 - r2) > d) return {1, 0};
  return {std::fmax(std::fmax(r1, r2), 0.5 * (d + r1 + r2)), kUnbounded};
}
// Rm must fit into the overlap of both circles. Radii 50 and 30 with d = 40 allow up to (80 - 40)
// / 2 = 20; with d = 100 the bound is -10 and the range is empty.
Range internalRange(double r1, double r2, double d) {
  if (std::fabs(r1 - r2) > d) return {1, 0};
  return {0.0, std::fmin(std::fmin(r1, r2), 0.5 * (r1 + r2 - d))};
}
// The lower bound is half the gap between the circles, 10 for radii 50 and 30 with d = 100.
// Overlapping circles have no gap, and the bound stays at 0.
Range reverseRange(double r1, double r2, double d) {
  if (std::fabs(r1 - r2) > d) return {1, 0};
  return {std::fmax(0.0, 0.5 * (d - r1 - r2)), kUnbounded};
}

int readPair(double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2, CirclePair& cp) {
  return readCircles(cx1, cy1, r1, cx2, cy2, r2, 1, cp);
}

// The return value is the number of ranges, not a status code: 0 for a degenerate pair and -1 for
// other bad input or a null buffer. buf needs room for three pairs. Empty families are skipped
// without a gap, so radii 50 and 30 with d = 100 give two pairs, the external from 90 and the
// reverse from 10.
int radiusRanges(double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2, double* buf) {
  if (!buf) return -1;
  CirclePair cp;
  const int code = readPair(cx1, cy1, r1, cx2, cy2, r2, cp);
  if (code == kDegenerate) return 0;
  if (code) return -1;
  int n = 0;
  for (const Range& r : {externalRange(cp.r1, cp.r2, cp.d), internalRange(cp.r1, cp.r2, cp.d),
                         reverseRange(cp.r1, cp.r2, cp.d)}) {
    if (r.empty()) continue;
    buf[2 * n] = r.lo;
    buf[2 * n + 1] = r.hi;
    ++n;
  }
  return n;
}

int familyRange(bool external, double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2,
                double* o1, double* o2) {
  if (!allSet(o1, o2)) return kOutOfRange;
  CirclePair cp;
  if (int code = readPair(cx1, cy1, r1, cx2, cy2, r2, cp)) return code;
  const Range r = external ? externalRange(cp.r1, cp.r2, cp.d) : internalRange(cp.r1, cp.r2, cp.d);
  if (r.empty()) return kNoSolution;
  *o1 = r.lo;
  *o2 = r.hi;
  return kOk;
}

int familyDistances(bool external, double* a, double* b, double* c, double* o1, double* o2) {
  if (!finiteAll({a, b, c}) || !allSet(o1, o2)) return kOutOfRange;
  const double r1 = *a, r2 = *b, rm = *c;
  if (!validRadius(r1) || !validRadius(r2) || !validRadius(rm)) return kOutOfRange;
  // This solves the bounds of externalRange and internalRange for d. Radii 50 and 30 with rm = 90
  // give distances from 20 to 100 in the external family, and rm = 20 gives 20 to 40 in the
  // internal one.
  const double lo = std::fabs(r1 - r2), hi = external ? 2.0 * rm - r1 - r2 : r1 + r2 - 2.0 * rm;
  if (external ? rm <= std::fmax(r1, r2) : rm >= std::fmin(r1, r2)) return kNoSolution;
  if (hi < lo) return kNoSolution;
  *o1 = lo;
  *o2 = hi;
  return kOk;
}

// End-centre distance of a chain run from a circle of radius r1 at the
// origin (counter-clockwise).
double chainDistance(double r1, const std::vector<Piece>& pcs) {
  // The start point (r1, 0) with heading +y and curvature 1 / r1 puts the first circle's centre at
  // the origin, so the norm of the end centre is the distance wanted. A chain that ends straight
  // has no centre and yields HUGE_VAL, which pairDistance and distanceByCentres catch with
  // isfinite.
  const State e = run({{r1, 0.0}, {0.0, 1.0}, 1.0 / r1}, pcs).back();
  return e.k == 0.0 ? HUGE_VAL : norm(centreOf(e));
}

int pairDistance(bool reverse, double* a, double* b, double* c, double* o1, double* o2) {
  if (!finiteAll({a, b, c}) || !allSet(o1, o2)) return kOutOfRange;
  const double r1 = *a, r2 = *b, A = *c;
  if (!validRadius(r1) || !validRadius(r2) || !(A > 0.0)) return kOutOfRange;
  const double k2 = (reverse ? -1.0 : 1.0) / r2;
  // Each length is A * A / r, so A = 60 and r = 90 give 40. Lengths beyond lengthCap are refused
  // before the chain is run.
  if (A * A / r1 > lengthCap(1.0 / r1, 0) || A * A / r2 > lengthCap(k2, 0)) return kNoSolution;
  // The first clothoid runs down to curvature 0, where the second takes over with the same A. o2
  // is what d exceeds the touching distance by: d = 150 with radii 90 and 40 gives 20 for a
  // reverse pair and 100 otherwise.
  const double d = chainDistance(r1, {{1.0 / r1, 0.0, A * A / r1}, {0.0, k2, A * A / r2}});
  if (!std::isfinite(d)) return kNoSolution;
  *o1 = d;
  *o2 = reverse ? d - r1 - r2 : d - std::fabs(r1 - r2);
  return kOk;
}

// The family's transition through Rm with parameters A1 = ratio * A2.
struct Equal {
  // a1 belongs to the first clothoid; the second parameter is a1 / ratio. join is the point where
  // the two clothoids meet.
  double l1 = 0, l2 = 0, a1 = 0, total = 0;
  Vec2 join;
};
bool equalParameters(const CirclePair& cp, double rm, double ratio, Equal& out) {
  const double k1 = 1.0 / cp.r1, k2 = 1.0 / cp.r2, km = 1.0 / rm;
  const double d1 = std::fabs(km - k1), d2 = std::fabs(k2 - km);
  // Rm equal to an end radius leaves a clothoid without change of curvature, and d1 or d2 would be
  // a zero divisor below.
  if (d1 == 0.0 || d2 == 0.0) return false;
  // With the ratio fixed a2 is the only unknown, since each length is the squared parameter times
  // the change of curvature. From radius 50 to 100 the change is 0.01, so a parameter of 60 gives
  // a length of 36.
  auto layout = [&](double a2) {
    const double a1 = ratio * a2;
    return std::vector<Piece>{{k1, km, a1 * a1 * d1}, {km, k2, a2 * a2 * d2}};
  };
  // hi is the largest a2 that keeps both lengths within their caps; the ratio enters squared
  // because a1 = ratio * a2. The search starts just above 0, where both lengths would vanish.
  const double hi = std::sqrt(std::fmin(lengthCap(k1, km) / (ratio * ratio * d1), lengthCap(km, k2) / d2));
  const std::vector<double> roots = rootsCC(cp, layout, hi * 1e-9, hi);
  if (roots.empty()) return false;
  const std::vector<Piece> pcs = layout(roots.front());
  const std::vector<State> st = placeCC(cp, layout, roots.front());
  out = {pcs[0].len, pcs[1].len, ratio * roots.front(), pcs[0].len + pcs[1].len, st[1].p};
  return std::isfinite(out.total) && finite(st[1]);
}

int familyLengths(bool external, double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2,
                  double* v, double* o1, double* o2, double* o3, double* o4, double* o5, double* o6) {
  if (!allSet(v, o1, o2, o3, o4, o5, o6)) return kOutOfRange;
  CirclePair cp;
  if (int code = readPair(cx1, cy1, r1, cx2, cy2, r2, cp)) return code;
  const double rm = *v;
  // An Rm outside the family counts as out of range here, while familyDistances reports it as no
  // solution.
  if (!validRadius(rm) || (external ? rm <= std::fmax(cp.r1, cp.r2) : rm >= std::fmin(cp.r1, cp.r2)))
    return kOutOfRange;
  Equal e;
  if (!equalParameters(cp, rm, 1.0, e)) return kNoSolution;
  *o1 = e.l1;
  *o2 = e.l2;
  *o3 = e.a1;
  *o4 = e.total;
  *o5 = e.join.x;
  *o6 = e.join.y;
  return kOk;
}

int lengthsByRadius(bool external, double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2,
                    double* p, double* q, double* table, double* o1, double* o2, double* o3, double* o4,
                    double ratio, int rows) {
  if (!allSet(table, o1, o2, o3, o4) || !finiteAll({p, q})) return kOutOfRange;
  CirclePair cp;
  if (int code = readPair(cx1, cy1, r1, cx2, cy2, r2, cp)) return code;
  const double lo = *p, hi = *q;
  if (!validRadius(lo) || !validRadius(hi) || !(ratio > 0.0) || !std::isfinite(ratio)) return kOutOfRange;
  int found = 0;
  double best = HUGE_VAL, bestR = 0.0, bestA = 0.0;
  for (int i = 0; i < rows; ++i) {
    // The samples include both ends: 100 to 200 in 11 rows goes up by 10. A single row uses lo, as
    // rows - 1 would be a zero divisor.
    const double rm = rows == 1 ? lo : lo + (hi - lo) * i / (rows - 1);
    double* row = table + 7 * i;
    // Each row takes seven values, the radius and six results, so table needs 7 * rows places. A
    // radius without a transition keeps its row, with zeros after the radius.
    std::fill(row, row + 7, 0.0);
    row[0] = rm;
    const bool inFamily = external ? rm > std::fmax(cp.r1, cp.r2) : rm < std::fmin(cp.r1, cp.r2);
    Equal e;
    if (!inFamily || !equalParameters(cp, rm, ratio, e)) continue;
    const double v[6] = {e.l1, e.l2, e.a1, e.total, e.join.x, e.join.y};
    std::copy(v, v + 6, row + 1);
    ++found;
    if (e.total < best) {
      best = e.total;
      bestR = rm;
      bestA = e.a1;
    }
  }
  *o1 = found;
  *o2 = found ? best : 0.0;
  *o3 = bestR;
  *o4 = bestA;
  // The summary is written even when no row has a transition; count, length, radius and parameter
  // are then all 0.
  return found ? kOk : kNoSolution;
}

// AF05 / AF06 / EF05 / EF06 through the transition routines themselves.
int lengthsByLength(bool external, bool givenFirst, double* cx1, double* cy1, double* r1, double* cx2, double* cy2,
                    double* r2, double* p, double* q, double* r, double* o1, double* o2) {
  if (!finiteAll({p, q, r}) || !allSet(o1, o2)) return kOutOfRange;
  // The side arrives as a double: exactly 2 selects 2, any other finite value selects 1.
  int side = *r == 2.0 ? 2 : 1;
  double len = *p, rm = *q;
  double b1[7] = {}, b2[7] = {};
  int code;
  if (givenFirst)
    code = (external ? KX_JCL_A5 : KX_JCL_E5)(cx1, cy1, r1, cx2, cy2, r2, &len, &rm, &side, &b1[0], &b1[1], &b1[2],
                                              &b1[3], &b1[4], &b1[5], &b1[6], &b2[0], &b2[1], &b2[2], &b2[3],
                                              &b2[4], &b2[5], &b2[6]);
  else
    code = (external ? KX_JCL_A6 : KX_JCL_E6)(cx1, cy1, r1, cx2, cy2, r2, &len, &rm, &side, &b1[0], &b1[1], &b1[2],
                                              &b1[3], &b1[4], &b1[5], &b1[6], &b2[0], &b2[1], &b2[2], &b2[3],
                                              &b2[4], &b2[5], &b2[6]);
  if (code) return code;
  // Index 2 of a block is its length, and the length that was not given is the result. o2 is its
  // parameter, the root of length over change of curvature: 36 over 0.01 gives 60.
  const double L = givenFirst ? b2[2] : b1[2];
  const double k1 = 1.0 / *r1, k2 = 1.0 / *r2, km = 1.0 / rm;
  *o1 = L;
  *o2 = std::sqrt(L / std::fabs(givenFirst ? k2 - km : km - k1));
  return kOk;
}

int pairAll(bool reverse, double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2, double* p,
            int* mode, double* pax, double* pay, double* pbx, double* pby, double* o1, double* o2, double* pcx,
            double* pcy, double* pdx, double* pdy, double* o3, double* o4, double* o5, double* o6) {
  if (!allSet(mode, pax, pay, pbx, pby, o1, o2, pcx, pcy, pdx, pdy, o3, o4, o5, o6)) return kOutOfRange;
  double b1[7] = {}, b2[7] = {};
  int side = *mode;
  const int code = (reverse ? KX_JCL_S1 : KX_JCL_U1)(cx1, cy1, r1, p, cx2, cy2, r2, &side, &b1[0], &b1[1], &b1[2],
                                                     &b1[3], &b1[4], &b1[5], &b1[6], &b2[0], &b2[1], &b2[2], &b2[3],
                                                     &b2[4], &b2[5], &b2[6]);
  if (code) return code;
  Clothoid c1, c2;
  decodeClothoid(&b1[0], &b1[1], &b1[2], &b1[3], &b1[4], &b1[5], &b1[6], nullptr, c1, true);
  decodeClothoid(&b2[0], &b2[1], &b2[2], &b2[3], &b2[4], &b2[5], &b2[6], nullptr, c2, true);
  // The blocks hold only start points, so the end of the pair is found by running along c2 for its
  // full length. pb and pc both receive the start of the second clothoid, and o6 is the heading
  // there.
  const Vec2 end = c2.basePointAt(c2.length);
  *pax = b1[3];
  *pay = b1[4];
  *pbx = *pcx = b2[3];
  *pby = *pcy = b2[4];
  *pdx = end.x;
  *pdy = end.y;
  *o1 = b1[2];
  *o2 = std::sqrt(b1[2] * *r1);
  *o3 = b2[2];
  *o4 = std::sqrt(b2[2] * *r2);
  *o5 = b1[2] + b2[2];
  *o6 = std::atan2(b2[6], b2[5]);
  return kOk;
}

int distanceByCentres(bool reverse, double* a, double* b, double* c, double* d, double* e, double* o) {
  if (!finiteAll({a, b, c, d, e}) || !o) return kOutOfRange;
  const double r1 = *a, r2 = *b, l1 = *c, l2 = *d, t = *e;
  if (!validRadius(r1) || !validRadius(r2) || l1 < 0.0 || l2 < 0.0 || t < 0.0) return kOutOfRange;
  const double k2 = (reverse ? -1.0 : 1.0) / r2;
  if (l1 > lengthCap(1.0 / r1, 0) || l2 > lengthCap(k2, 0)) return kNoSolution;
  // Unlike pairDistance this takes the lengths directly and puts a straight of length t between
  // the clothoids.
  const double dist = chainDistance(r1, {{1.0 / r1, 0.0, l1}, {0.0, 0.0, t}, {0.0, k2, l2}});
  if (!std::isfinite(dist)) return kNoSolution;
  *o = dist;
  return kOk;
}

int pairTangent(bool reverse, double* cx1, double* cy1, double* r1, double* t, double* cx2, double* cy2, double* r2,
                double* q, double* r, double* o1, double* o2) {
  if (!allSet(t, q, r, o1, o2)) return kOutOfRange;
  double b1[7] = {}, b2[7] = {}, p1x = 0, p1y = 0, p2x = 0, p2y = 0;
  int side = 1;
  // The first length and t go in as copies. r is an output, the second clothoid's length, although
  // it follows the input q in the list.
  double l1 = *q, tl = *t;
  const int code = (reverse ? KX_JCL_S4 : KX_JCL_U4)(cx1, cy1, r1, &l1, &tl, cx2, cy2, r2, &side, &b1[0], &b1[1],
                                                     &b1[2], &b1[3], &b1[4], &b1[5], &b1[6], &p1x, &p1y, &p2x, &p2y,
                                                     &b2[0], &b2[1], &b2[2], &b2[3], &b2[4], &b2[5], &b2[6]);
  if (code) return code;
  *r = b2[2];
  *o1 = std::sqrt(b1[2] * *r1);
  *o2 = std::sqrt(b2[2] * *r2);
  return kOk;
}

int ruleValues(double* a, double* b, double* c, double* const* o) {
  if (!finiteAll({a, b, c})) return kOutOfRange;
  for (int i = 0; i < 9; ++i)
    if (!o[i]) return kOutOfRange;
  // The third argument comes second, so outputs 4 to 6 belong to c and outputs 7 to 9 to b.
  const double radii[3] = {*a, *c, *b};
  for (double r : radii)
    if (!validRadius(r)) return kOutOfRange;
  for (int i = 0; i < 3; ++i) {
    // The bounds follow the rule that A lies between R / 3 and R. With L = A * A / R the smallest
    // A gives L = R / 9, so r = 90 yields 30, 90 and 10.
    const double r = radii[i];
    *o[3 * i] = r / 3.0;
    *o[3 * i + 1] = r;
    *o[3 * i + 2] = r / 9.0;
  }
  return kOk;
}

// A tangent and a circle: h, the centre's distance from the tangent.
int tangentCircle(double* x1, double* y1, double* x2, double* y2, double* cx, double* cy, double* rc, double& h,
                  double& R) {
  if (!finiteAll({x1, y1, x2, y2, cx, cy, rc})) return kOutOfRange;
  if (!validRadius(*rc)) return kOutOfRange;
  const Vec2 a{*x1, *y1}, b{*x2, *y2}, c{*cx, *cy};
  const double n = norm(b - a);
  // The limit is relative to the size of the coordinates: two points 5,000,000 from the origin
  // must be more than 0.00001 apart to give a direction.
  if (n == 0.0 || n <= 1e-12 * (norm(a) + norm(b))) return kDegenerate;
  h = std::fabs(cross((1.0 / n) * (b - a), c - a));
  R = *rc;
  if (h <= R) return kNoSolution;  // the circle touches or crosses the tangent
  return kOk;
}

// Clothoid values from straight to R over L.
struct TableValues {
  double tau, p, xm;
};
// L must be above 0 because of the division by R * L, which the callers check first. R = 90 and L
// = 40 give a p of about 0.74.
TableValues tableValues(double R, double L) {
  const Vec2 e = localPoint(0.0, 1.0 / (R * L), L);
  const double tau = L / (2.0 * R);
  return {tau, e.y + R * std::cos(tau) - R, e.x - R * std::sin(tau)};
}

// The egg clothoid from radius r1 to r2 (r1 > r2) over L: its shift.
double eggShift(double r1, double r2, double L) { return r1 - r2 - chainDistance(r1, {{1.0 / r1, 1.0 / r2, L}}); }

// The shift is the gap between the inner and the outer circle: radii 100 and 50 with centres 49
// apart have a shift of 1. r1 must be the larger radius. Near length 0 the shift is near 0, so f
// starts below 0 for a positive p.
bool eggLengthOfShift(double r1, double r2, double p, double& L) {
  const double cap = lengthCap(1.0 / r1, 1.0 / r2);
  auto f = [&](double len) { return eggShift(r1, r2, len) - p; };
  const std::vector<double> roots = findRoots(f, cap * 1e-9, cap, 400, -1.0);
  if (roots.empty()) return false;
  L = roots.front();
  return true;
}

int cornerLength(double* x1, double* y1, double* xi, double* yi, double* x2, double* y2, double* a, double* b,
                 double* c, double* o) {
  if (!finiteAll({x1, y1, xi, yi, x2, y2, a, b, c}) || !o) return kOutOfRange;
  Corner k;
  if (!makeCorner(x1, y1, xi, yi, x2, y2, k)) return kDegenerate;
  const double L1 = *a, R = *b, L2 = *c;
  if (L1 < 0.0 || L2 < 0.0 || !validRadius(R)) return kOutOfRange;
  // Each clothoid turns L / (2 * R), so it takes half its length from the arc R * delta. With
  // delta = 1, R = 100, L1 = 40 and L2 = 60 the arc keeps 50 and the total is 150.
  const double arc = R * k.delta - 0.5 * (L1 + L2);
  if (arc < 0.0) return kNoSolution;
  *o = L1 + arc + L2;
  return kOk;
}

// FB2: the biclothoid from P2 to the second tangent with L1 / L2 = v.
int biclothoidRatio(double* const* in, double* v, double* const* w, double* const* pts) {
  for (int i = 0; i < 8; ++i)
    if (!in[i] || !std::isfinite(*in[i])) return kOutOfRange;
  for (int i = 0; i < 6; ++i)
    if (!w[i]) return kOutOfRange;
  for (int i = 0; i < 8; ++i)
    if (!pts[i]) return kOutOfRange;
  if (!v || !std::isfinite(*v) || !(*v > 0.0)) return kOutOfRange;
  const Vec2 p1{*in[0], *in[1]}, p2{*in[2], *in[3]}, p3{*in[4], *in[5]}, p4{*in[6], *in[7]};
  const double n1 = norm(p2 - p1), n2 = norm(p4 - p3);
  if (n1 == 0.0 || n2 == 0.0) return kDegenerate;
  const Vec2 u1 = (1.0 / n1) * (p2 - p1), u2 = (1.0 / n2) * (p4 - p3);
  const double sn = cross(u1, u2);
  if (std::fabs(sn) <= 1e-12) return kDegenerate;  // parallel tangents
  // Intersection PI of the two lines.
  const double t = cross(p3 - p1, u2) / sn;
  const Vec2 pi = p1 + t * u1;
  const double delta = std::atan2(sn, dot(u1, u2));  // signed deflection
  const double toPi = dot(pi - p2, u1);
  if (!(toPi > 0.0)) return kNoSolution;  // P2 must lie before the intersection
  // The shape with L1 = 1: curvature 0 -> km -> 0, turning delta.
  const double ratio = *v, l1 = 1.0, l2 = 1.0 / ratio;
  const double km = 2.0 * delta / (l1 + l2);
  const State s0{{0.0, 0.0}, {1.0, 0.0}, 0.0};
  const std::vector<State> st = run(s0, {{0.0, km, l1}, {km, 0.0, l2}});
  const Vec2 e = st.back().p, ed = st.back().d;
  // Where the end tangent crosses the x axis: the unit shape's PI.
  if (std::fabs(ed.y) <= 1e-15) return kDegenerate;
  // Going back from the end along its tangent until y = 0 gives the PI of the unit shape, measured
  // from its start.
  const double xpi = e.x - e.y * ed.x / ed.y;
  if (!(xpi > 0.0)) return kNoSolution;
  // Enlarging keeps the angles, so the unit shape only has to grow until its start lies toPi
  // before the PI. With toPi = 80 and xpi = 0.8 the factor is 100, and l1 = 1 becomes 100.
  const double scale = toPi / xpi;
  auto toGlobal = [&](Vec2 q) { return p2 + scale * rotate(q, u1); };
  const Vec2 m = toGlobal(st[1].p), end = toGlobal(e);
  const double L1 = scale * l1, L2 = scale * l2, rm = std::fabs(1.0 / km) * scale;
  const double vals[6] = {L1, L2, rm, std::sqrt(L1 * rm), std::sqrt(L2 * rm), L1 + L2};
  for (int i = 0; i < 6; ++i) *w[i] = vals[i];
  // m is listed twice, as the end of the first clothoid and the start of the second. P3 and P4
  // only fix the second tangent's line and direction, so the end need not be one of them.
  const Vec2 ps[4] = {p2, m, m, end};
  for (int i = 0; i < 4; ++i) {
    *pts[2 * i] = ps[i].x;
    *pts[2 * i + 1] = ps[i].y;
  }
  return kOk;
}

int startPointShift(double* px, double* py, double* a, double* qx, double* qy, int* n, double* b, double* c,
                    double* rx, double* ry, double* const* s) {
  if (!finiteAll({px, py, a, qx, qy, b, c}) || !allSet(n, rx, ry)) return kOutOfRange;
  for (int i = 0; i < 7; ++i)
    if (!s[i]) return kOutOfRange;
  const double r1 = *a, r2 = *b, p = *c;
  if (!validRadius(r1) || !validRadius(r2) || !(p > 0.0) || (*n != 1 && *n != 2)) return kOutOfRange;
  if (std::fabs(r1 - r2) <= 1e-12 * r1) return kDegenerate;
  const double big = std::fmax(r1, r2), small = std::fmin(r1, r2);
  double L;
  // The search wants the larger radius first. A clothoid run backwards is the same curve, so the
  // length also holds when r1 is the smaller radius.
  if (!eggLengthOfShift(big, small, p, L)) return kNoSolution;
  const Vec2 q{*qx, *qy}, pt{*px, *py};
  const double rq = norm(pt - q);
  if (rq <= 1e-12 * r1) return kDegenerate;
  // Q is the centre of the start circle, and P supplies only the direction: the clothoid starts r1
  // from Q whatever the distance of P.
  const Vec2 u = (1.0 / rq) * (pt - q);
  const double t = *n == 2 ? -1.0 : 1.0;
  // n = 1 turns counter-clockwise and n = 2 clockwise. Heading and curvature change sign together,
  // which keeps the start circle's centre at Q in both cases.
  const State s0{q + r1 * u, t > 0 ? perpLeft(u) : perpRight(u), t / r1};
  const Piece pc{t / r1, t / r2, L};
  const State e = advance(s0, pc);
  const Vec2 centre = centreOf(e);
  writeClothoid(s0, pc, s);
  *rx = centre.x;
  *ry = centre.y;
  return kOk;
}

}  // namespace

#define C2P double *ax, double *ay, double *ar, double *bx, double *by, double *br
#define C2A ax, ay, ar, bx, by, br

namespace {
// ruleValues wants one array of output pointers. The temporary P9 built in the call lives until
// the full expression ends, so the converted pointer stays valid inside ruleValues.
struct P9 {
  double* p[9];
  operator double* const*() const { return p; }
};
}  // namespace

extern "C" {

int KX_JCL_F18(C2P, double* buf) { return radiusRanges(C2A, buf); }

// The upper value is the centre distance at which the smaller circle touches the larger from
// inside, 50 for radii 100 and 50.
int KX_JCL_F21(double* a, double* b, double* o1, double* o2) {
  if (!finiteAll({a, b}) || !allSet(o1, o2) || !validRadius(*a) || !validRadius(*b)) return kOutOfRange;
  if (std::fabs(*a - *b) <= 1e-12 * std::fmax(*a, *b)) return kDegenerate;
  *o1 = 0.0;
  *o2 = std::fabs(*a - *b);
  return kOk;
}

int KX_JCL_F22(double* a, double* b, double* o1, double* o2) {
  if (!finiteAll({a, b}) || !allSet(o1, o2) || !validRadius(*a) || !validRadius(*b)) return kOutOfRange;
  if (std::fabs(*a - *b) <= 1e-12 * std::fmax(*a, *b)) return kDegenerate;
  // A length is A * A times the change of curvature, here with A from a third of the smaller
  // radius up to that radius. Radii 100 and 50 give 2500 * 0.01 = 25 as the upper value and about
  // 2.78 as the lower.
  const double rs = std::fmin(*a, *b), dk = std::fabs(1.0 / *a - 1.0 / *b);
  *o1 = rs * rs / 9.0 * dk;
  *o2 = rs * rs * dk;
  return kOk;
}

int KX_JCL_AF01(C2P, double* o1, double* o2) { return familyRange(true, C2A, o1, o2); }
int KX_JCL_EF01(C2P, double* o1, double* o2) { return familyRange(false, C2A, o1, o2); }
int KX_JCL_AF02(double* a, double* b, double* c, double* o1, double* o2) { return familyDistances(true, a, b, c, o1, o2); }
int KX_JCL_EF02(double* a, double* b, double* c, double* o1, double* o2) { return familyDistances(false, a, b, c, o1, o2); }
int KX_JCL_SF3(double* a, double* b, double* c, double* o1, double* o2) { return pairDistance(true, a, b, c, o1, o2); }
int KX_JCL_UF3(double* a, double* b, double* c, double* o1, double* o2) { return pairDistance(false, a, b, c, o1, o2); }

int KX_JCL_AF03(C2P, double* v, double* o1, double* o2, double* o3, double* o4, double* o5, double* o6) {
  return familyLengths(true, C2A, v, o1, o2, o3, o4, o5, o6);
}
int KX_JCL_EF03(C2P, double* v, double* o1, double* o2, double* o3, double* o4, double* o5, double* o6) {
  return familyLengths(false, C2A, v, o1, o2, o3, o4, o5, o6);
}

int KX_JCL_AF04(C2P, double* p, double* q, double* table, double* o1, double* o2, double* o3, double* o4) {
  return lengthsByRadius(true, C2A, p, q, table, o1, o2, o3, o4, 1.0, 11);
}
int KX_JCL_EF04(C2P, double* p, double* q, double* table, double* o1, double* o2, double* o3, double* o4, double* r,
                double* s) {
  if (!finiteAll({r, s})) return kOutOfRange;
  const double ratio = *r == 0.0 ? 1.0 : *r;
  const int rows = *s == 0.0 ? 11 : static_cast<int>(*s);
  // A zero in s has become 11 rows, and a fraction is dropped, so 5.9 means 5. The upper limit
  // keeps the table at 77 values or fewer.
  if (rows < 1 || rows > 11) return kOutOfRange;
  return lengthsByRadius(false, C2A, p, q, table, o1, o2, o3, o4, ratio, rows);
}

// The 05 routines take the first clothoid's length and find the second; the 06 routines do the
// reverse.
int KX_JCL_AF05(C2P, double* p, double* q, double* r, double* o1, double* o2) {
  return lengthsByLength(true, true, C2A, p, q, r, o1, o2);
}
int KX_JCL_AF06(C2P, double* p, double* q, double* r, double* o1, double* o2) {
  return lengthsByLength(true, false, C2A, p, q, r, o1, o2);
}
int KX_JCL_EF05(C2P, double* p, double* q, double* r, double* o1, double* o2) {
  return lengthsByLength(false, true, C2A, p, q, r, o1, o2);
}
int KX_JCL_EF06(C2P, double* p, double* q, double* r, double* o1, double* o2) {
  return lengthsByLength(false, false, C2A, p, q, r, o1, o2);
}

#define KXN_ALL_ARGS                                                                                          \
  C2P, double *p, int *mode, double *pax, double *pay, double *pbx, double *pby, double *o1, double *o2,      \
      double *pcx, double *pcy, double *pdx, double *pdy, double *o3, double *o4, double *o5, double *o6
int KX_JCL_SF0(KXN_ALL_ARGS) {
  return pairAll(true, C2A, p, mode, pax, pay, pbx, pby, o1, o2, pcx, pcy, pdx, pdy, o3, o4, o5, o6);
}
int KX_JCL_UF0(KXN_ALL_ARGS) {
  return pairAll(false, C2A, p, mode, pax, pay, pbx, pby, o1, o2, pcx, pcy, pdx, pdy, o3, o4, o5, o6);
}

int KX_JCL_SF1(double* a, double* b, double* c, double* d, double* e, double* o) {
  return distanceByCentres(true, a, b, c, d, e, o);
}
int KX_JCL_UF1(double* a, double* b, double* c, double* d, double* e, double* o) {
  return distanceByCentres(false, a, b, c, d, e, o);
}

int KX_JCL_SF2(double* ax, double* ay, double* ar, double* t, double* bx, double* by, double* br, double* q,
               double* r, double* o1, double* o2) {
  return pairTangent(true, ax, ay, ar, t, bx, by, br, q, r, o1, o2);
}
int KX_JCL_UF2(double* ax, double* ay, double* ar, double* t, double* bx, double* by, double* br, double* q,
               double* r, double* o1, double* o2) {
  return pairTangent(false, ax, ay, ar, t, bx, by, br, q, r, o1, o2);
}

int KX_JCL_SSF2(double* a, double* b, double* c, double* o1, double* o2, double* o3, double* o4, double* o5,
                double* o6, double* o7, double* o8, double* o9) {
  return ruleValues(a, b, c, P9{{o1, o2, o3, o4, o5, o6, o7, o8, o9}});
}
int KX_JCL_UUF2(double* a, double* b, double* c, double* o1, double* o2, double* o3, double* o4, double* o5,
                double* o6, double* o7, double* o8, double* o9) {
  return ruleValues(a, b, c, P9{{o1, o2, o3, o4, o5, o6, o7, o8, o9}});
}

// The smallest circle that touches the tangent and encloses the given one has the diameter h + R:
// h = 130 and R = 50 give the radius 90.
int KX_JCL_F27(double* x1, double* y1, double* x2, double* y2, double* cx, double* cy, double* rc, double* o1,
               double* o2) {
  if (!allSet(o1, o2)) return kOutOfRange;
  double h, R;
  if (int code = tangentCircle(x1, y1, x2, y2, cx, cy, rc, h, R)) return code;
  *o1 = 0.5 * (h + R);
  *o2 = kUnbounded;
  return kOk;
}

// The second pair of outputs is for circles between the tangent and the near side of the given
// circle. Their smallest diameter is h - R, so h = 130 and R = 50 give the radius 40.
int KX_JCL_F31(double* x1, double* y1, double* x2, double* y2, double* cx, double* cy, double* rc, double* o1,
               double* o2, double* o3, double* o4) {
  if (!allSet(o1, o2, o3, o4)) return kOutOfRange;
  double h, R;
  if (int code = tangentCircle(x1, y1, x2, y2, cx, cy, rc, h, R)) return code;
  *o1 = 0.5 * (h + R);
  *o2 = kUnbounded;
  *o3 = 0.5 * (h - R);
  *o4 = kUnbounded;
  return kOk;
}

int KX_JCL_F40(double* rc, double* a, double* o1, double* o2) {
  if (!finiteAll({rc, a}) || !allSet(o1, o2) || !validRadius(*rc) || !(*a > 0.0)) return kOutOfRange;
  const double L = *a * *a / *rc;
  // At this length tau = L / (2 * R) reaches pi, a half turn.
  if (L >= 2.0 * kPi * *rc) return kNoSolution;
  *o1 = L;
  *o2 = tableValues(*rc, L).p;
  return kOk;
}

int KX_JCL_FRA1(double* r, double* a, double* o1, double* o2, double* o3, double* o4) {
  if (!finiteAll({r, a}) || !allSet(o1, o2, o3, o4) || !validRadius(*r) || !(*a > 0.0)) return kOutOfRange;
  const double L = *a * *a / *r;
  if (L >= 2.0 * kPi * *r) return kNoSolution;
  const TableValues t = tableValues(*r, L);
  *o1 = L;
  *o2 = t.tau;
  *o3 = t.p;
  *o4 = t.xm;
  return kOk;
}

// The output o1 stands before the input len in the list. The length is given and the parameter
// follows, the reverse of KX_JCL_FRA1.
int KX_JCL_FRA2(double* r, double* o1, double* len, double* o2, double* o3, double* o4) {
  if (!finiteAll({r, len}) || !allSet(o1, o2, o3, o4) || !validRadius(*r) || !(*len > 0.0)) return kOutOfRange;
  if (*len >= 2.0 * kPi * *r) return kNoSolution;
  const TableValues t = tableValues(*r, *len);
  *o1 = std::sqrt(*r * *len);
  *o2 = t.tau;
  *o3 = t.p;
  *o4 = t.xm;
  return kOk;
}

int KX_JCL_F17(double* x1, double* y1, double* xi, double* yi, double* x2, double* y2, double* a, double* b,
               double* c, double* o) {
  return cornerLength(x1, y1, xi, yi, x2, y2, a, b, c, o);
}

int KX_JCL_FB2(double* x1, double* y1, double* x2, double* y2, double* x3, double* y3, double* x4, double* y4,
               double* v, double* w1, double* w2, double* w3, double* w4, double* w5, double* w6, double* pax,
               double* pay, double* pbx, double* pby, double* pcx, double* pcy, double* pdx, double* pdy) {
  double* const in[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  double* const w[6] = {w1, w2, w3, w4, w5, w6};
  double* const pts[8] = {pax, pay, pbx, pby, pcx, pcy, pdx, pdy};
  return biclothoidRatio(in, v, w, pts);
}

// c is the shift asked for, although the output o stands before it; the radii may come in either
// order.
int KX_JCL_FA2(double* a, double* b, double* o, double* c) {
  if (!finiteAll({a, b, c}) || !o || !validRadius(*a) || !validRadius(*b) || !(*c > 0.0)) return kOutOfRange;
  if (std::fabs(*a - *b) <= 1e-12 * std::fmax(*a, *b)) return kDegenerate;
  double L;
  if (!eggLengthOfShift(std::fmax(*a, *b), std::fmin(*a, *b), *c, L)) return kNoSolution;
  *o = L;
  return kOk;
}

int KX_JCL_FA1(double* a, double* b, double* c, double* o) {
  if (!finiteAll({a, b, c}) || !o || !validRadius(*a) || !validRadius(*b) || !(*c > 0.0)) return kOutOfRange;
  if (std::fabs(*a - *b) <= 1e-12 * std::fmax(*a, *b)) return kDegenerate;
  const double big = std::fmax(*a, *b), small = std::fmin(*a, *b);
  if (*c > lengthCap(1.0 / big, 1.0 / small)) return kNoSolution;
  *o = eggShift(big, small, *c);
  return kOk;
}

// KB(s) pastes the digits onto the name and declares s0 to s6, the seven values of the block.
#define KB(n) double *n##0, double *n##1, double *n##2, double *n##3, double *n##4, double *n##5, double *n##6
int KX_JCL_A2F(double* px, double* py, double* a, double* qx, double* qy, int* n, double* b, double* c, double* rx,
               double* ry, KB(s)) {
  double* const s[7] = {s0, s1, s2, s3, s4, s5, s6};
  return startPointShift(px, py, a, qx, qy, n, b, c, rx, ry, s);
}
int KX_JCS_A2F(double* px, double* py, double* a, double* qx, double* qy, int* n, double* b, double* c, double* rx,
               double* ry, KB(s)) {
  double* const s[7] = {s0, s1, s2, s3, s4, s5, s6};
  return startPointShift(px, py, a, qx, qy, n, b, c, rx, ry, s);
}

}  // extern "C"
