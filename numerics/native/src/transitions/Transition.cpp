// Clothoid-arc-clothoid transitions at a two-tangent corner (D-routines) and
// a clothoid between a tangent and a circle (R1, R4).
#include "ClothoidCore.h"

#include <native/NativeTransition.h>

using namespace kxn;

namespace {

// Codes 0 to 3 are successes: build() starts at 0 and ORs in 1 and 2 when a leg is too short, so
// the failure codes must start at 4. The st > 3 tests in the callers rely on this split.
constexpr int kTransitionOk = 0;
constexpr int kOverlap = 4;
constexpr int kTransitionNoSolution = 5;
constexpr int kTransitionOutOfRange = 6;
constexpr int kTransitionDegenerate = 7;

// A clothoid from straight to the radius R over the length L, in its own
// frame (start at the origin, direction +x, turning counter-clockwise):
// end point, turning angle, shift p of the circle from the tangent and the
// abscissa xm of the circle's centre.
struct Spiral {
  double L = 0, x = 0, y = 0, tau = 0, p = 0, xm = 0;
};

// The curvature grows from 0 at the rate 1 / (R * L) and so reaches 1 / R at the length L. R = 100
// and L = 50 give tau = 0.25, p of about 1.04 and xm of about 24.95. A zero length leaves all
// values at 0, so that the arc touches the tangent directly.
Spiral spiralTo(double R, double L) {
  Spiral s;
  s.L = L;
  if (L <= 0.0) return s;
  const Vec2 e = localPoint(0.0, 1.0 / (R * L), L);
  s.x = e.x;
  s.y = e.y;
  s.tau = L / (2.0 * R);
  s.p = s.y - R * (1.0 - std::cos(s.tau));
  s.xm = s.x - R * std::sin(s.tau);
  return s;
}

// The transition in the corner's local frame (PI at the origin, x along the
// first tangent, y to the inner side, second tangent at the angle delta).
struct TransitionLayout {
  double R = 0;
  Spiral in, out;
  Vec2 centre, arcStart, arcEnd;
  double t1 = 0, t2 = 0, arcAngle = 0;
};

bool layout(const Corner& k, double R, double L1, double L2, TransitionLayout& lay) {
  // The comparisons are negated so that NaN fails them as well. Zero lengths are allowed, a zero
  // radius is not.
  if (!(R > 0.0) || !std::isfinite(R) || !(L1 >= 0.0) || !(L2 >= 0.0) || !std::isfinite(L1) || !std::isfinite(L2))
    return false;
  lay.R = R;
  // Clothoids that together turn more than the corner leave no room for the
  // arc: report the overlap without evaluating absurdly long spirals.
  const double tauSum = (L1 + L2) / (2.0 * R);
  // With delta = 1, R = 100 and L1 = L2 = 120 the clothoids turn 1.2, so arcAngle becomes -0.2.
  // The result is still true, because build() turns the negative angle into the overlap code.
  if (tauSum > k.delta + 1e-9) {
    lay.arcAngle = k.delta - tauSum;
    lay.t1 = lay.t2 = 0.0;
    return true;
  }
  lay.in = spiralTo(R, L1);
  lay.out = spiralTo(R, L2);
  // centre.x follows from the second condition, -sd * x + cd * y = R + p2, with y = R + p1. For a
  // right angle, R = 100 and no clothoids the centre is (-100, 100), and t1 and t2 both come out
  // as 100.
  const double sd = std::sin(k.delta), cd = std::cos(k.delta);
  // The centre lies R + p1 inside the first tangent and R + p2 inside the second.
  lay.centre = {(cd * (R + lay.in.p) - (R + lay.out.p)) / sd, R + lay.in.p};
  const Vec2 u2 = unitAt(k.delta);
  // The entry clothoid starts xm before the foot of the centre on the first tangent, and the exit
  // clothoid ends xm beyond the foot on the second. Both t values are distances from the PI.
  lay.t1 = lay.in.xm - lay.centre.x;
  lay.t2 = dot(lay.centre, u2) + lay.out.xm;
  lay.arcAngle = k.delta - lay.in.tau - lay.out.tau;
  const double a0 = lay.in.tau, a1 = k.delta - lay.out.tau;
  lay.arcStart = lay.centre + R * Vec2{std::sin(a0), -std::cos(a0)};
  lay.arcEnd = lay.centre + R * Vec2{std::sin(a1), -std::cos(a1)};
  return std::isfinite(lay.t1) && std::isfinite(lay.t2);
}

// entry and exit are clothoid blocks of seven values: start radius, end radius, length, start
// point and start direction. Here a1 and a2 are clothoid parameters, and t1 and t2 are the global
// ends of the arc, not the tangent lengths of the layout.
struct Result {
  double R = 0, ox = 0, oy = 0, t1x = 0, t1y = 0, t2x = 0, t2y = 0, arcLength = 0, a1 = 0, a2 = 0;
  double entry[7] = {}, exit[7] = {};
};

// Checks a layout against the corner and builds the outputs.
int build(const Corner& k, const TransitionLayout& lay, Result& r) {
  // This test has to come first: on an overlap layout() leaves t1 and t2 at 0, and the next line
  // would report no solution instead. An angle between -1e-12 and 0 passes as rounding and is
  // clamped to 0 for arcLength.
  if (lay.arcAngle < -1e-12) return kOverlap;
  if (!(lay.t1 > 0.0) || !(lay.t2 > 0.0)) return kTransitionNoSolution;
  int status = kTransitionOk;
  const double tol = 1e-12;
  // A tangent longer than its leg only sets a bit, and the outputs are still built. With len1 =
  // 100, t1 = 120 and a long enough second leg the status is 1.
  if (lay.t1 > k.len1 * (1.0 + tol)) status |= 1;
  if (lay.t2 > k.len2 * (1.0 + tol)) status |= 2;
  const Vec2 o = k.toGlobal(lay.centre);
  const Vec2 ts = k.toGlobal(lay.arcStart), te = k.toGlobal(lay.arcEnd);
  r.R = k.signedRadius(lay.R);
  r.ox = o.x;
  r.oy = o.y;
  r.t1x = ts.x;
  r.t1y = ts.y;
  r.t2x = te.x;
  r.t2y = te.y;
  r.arcLength = lay.R * std::max(0.0, lay.arcAngle);
  r.a1 = std::sqrt(lay.R * lay.in.L);
  r.a2 = std::sqrt(lay.R * lay.out.L);
  // Entry: straight at its start on the first tangent, radius R at T1.
  const Vec2 s1 = k.toGlobal({-lay.t1, 0.0});
  const double entry[7] = {k.straightRadius(), lay.R, lay.in.L, s1.x, s1.y, k.u1.x, k.u1.y};
  // Exit: radius R at T2, straight at its end on the second tangent.
  const Vec2 d2 = k.dirToGlobal(unitAt(k.delta - lay.out.tau));
  // The direction is the heading at T2, which falls short of the second tangent by the exit
  // clothoid's turning angle.
  const double exit[7] = {k.signedRadius(lay.R), kInfiniteRadius, lay.out.L, te.x, te.y, d2.x, d2.y};
  for (int i = 0; i < 7; ++i) {
    r.entry[i] = finiteOr(entry[i]);
    r.exit[i] = finiteOr(exit[i]);
  }
  return status;
}

#define KXN_CORNER_PARAMS double *p1x, double *p1y, double *pix, double *piy, double *p2x, double *p2y
#define KXN_OUT_PARAMS                                                                                      \
  double *ox, double *oy, double *t1x, double *t1y, double *t2x, double *t2y, double *x1, double *e1,          \
      double *e2, double *e3, double *e4, double *e5, double *e6, double *e7, double *x2, double *f1, double *f2, \
      double *f3, double *f4, double *f5, double *f6, double *f7, double *x3
#define KXN_OUT_ARGS ox, oy, t1x, t1y, t2x, t2y, x1, e1, e2, e3, e4, e5, e6, e7, x2, f1, f2, f3, f4, f5, f6, f7, x3

bool outsSet(KXN_OUT_PARAMS) { return allSet(KXN_OUT_ARGS); }

// R is overwritten with the signed radius, and in byCentre ox and oy are inputs too, so callers
// must be done reading them. They get here only with a status of 0 to 3; on a failure their values
// stay as they were.
void store(const Result& r, double* R, KXN_OUT_PARAMS) {
  *R = finiteOr(r.R);
  *ox = finiteOr(r.ox);
  *oy = finiteOr(r.oy);
  *t1x = finiteOr(r.t1x);
  *t1y = finiteOr(r.t1y);
  *t2x = finiteOr(r.t2x);
  *t2y = finiteOr(r.t2y);
  *x1 = finiteOr(r.arcLength);
  double* e[7] = {e1, e2, e3, e4, e5, e6, e7};
  double* f[7] = {f1, f2, f3, f4, f5, f6, f7};
  for (int i = 0; i < 7; ++i) {
    *e[i] = r.entry[i];
    *f[i] = r.exit[i];
  }
  *x2 = finiteOr(r.a1);
  *x3 = finiteOr(r.a2);
}

// The corner, worked from P2 back to P1 for the reverse routines.
bool cornerOf(bool reverse, KXN_CORNER_PARAMS, Corner& k) {
  // A null coordinate gives false here, so the callers report it as degenerate and not as out of
  // range.
  if (!allSet(p1x, p1y, pix, piy, p2x, p2y)) return false;
  // With the ends swapped, L1, the entry block, t1 and status bit 1 belong to the leg at P2.
  return reverse ? makeCorner(p2x, p2y, pix, piy, p1x, p1y, k) : makeCorner(p1x, p1y, pix, piy, p2x, p2y, k);
}

int byLengths(bool reverse, KXN_CORNER_PARAMS, double* L1, double* L2, double* R, KXN_OUT_PARAMS) {
  if (!allSet(L1, L2, R) || !outsSet(KXN_OUT_ARGS)) return kTransitionOutOfRange;
  Corner k;
  if (!cornerOf(reverse, p1x, p1y, pix, piy, p2x, p2y, k)) return kTransitionDegenerate;
  TransitionLayout lay;
  if (!layout(k, std::fabs(*R), *L1, *L2, lay)) return kTransitionOutOfRange;
  Result r;
  const int st = build(k, lay, r);
  if (st > 3) return st;
  store(r, R, KXN_OUT_ARGS);
  return st;
}

// The clothoid length whose shift equals p for the radius R (p grows with
// the length while the clothoid turns less than a quarter turn).
bool lengthForShift(double R, double p, double& L) {
  const double tiny = 1e-12 * R;
  if (p < -tiny) return false;
  if (p <= tiny) {
    L = 0.0;
    return true;
  }
  const double hi = kPi * R;  // a quarter turn
  auto f = [&](double len) { return spiralTo(R, len).p - p; };
  // The bracket needs a change of sign. At length 0 the function is -p, negative by now, so a
  // negative value at the quarter turn means that the shift is out of reach. R = 100 and p = 1.04
  // give a length of about 50.
  const double fhi = f(hi);
  if (fhi < 0.0) return false;
  L = brent(f, 0.0, hi, -p, fhi);
  return std::isfinite(L);
}

int byCentre(bool reverse, KXN_CORNER_PARAMS, double* R, KXN_OUT_PARAMS) {
  if (!allSet(R) || !outsSet(KXN_OUT_ARGS)) return kTransitionOutOfRange;
  Corner k;
  if (!cornerOf(reverse, p1x, p1y, pix, piy, p2x, p2y, k)) return kTransitionDegenerate;
  const double rad = std::fabs(*R);
  if (!(rad > 0.0) || !std::isfinite(rad) || !std::isfinite(*ox) || !std::isfinite(*oy)) return kTransitionOutOfRange;
  const Vec2 o = k.toLocal({*ox, *oy});
  // d1 and d2 are the centre's distances from the two tangents, positive on the inner side. What
  // exceeds the radius is the shift the clothoid must supply: 101.04 with R = 100 asks for 1.04. A
  // centre nearer than R has no solution.
  const double d1 = o.y;
  const double d2 = dot(o, perpLeft(unitAt(k.delta)));
  double L1, L2;
  if (!lengthForShift(rad, d1 - rad, L1) || !lengthForShift(rad, d2 - rad, L2)) return kTransitionNoSolution;
  TransitionLayout lay;
  if (!layout(k, rad, L1, L2, lay)) return kTransitionNoSolution;
  Result r;
  const int st = build(k, lay, r);
  if (st > 3) return st;
  store(r, R, KXN_OUT_ARGS);
  return st;
}

// The clothoid lengths are a * c and b * c times the radius, which fixes the shape of the
// transition and leaves only its size open. A layout with R = 1 then gives the tangent length per
// unit of radius. R itself is output only.
int byPoint(bool reverse, bool firstSide, KXN_CORNER_PARAMS, double* qx, double* qy, double* a, double* b,
            double* c, double* R, KXN_OUT_PARAMS) {
  if (!allSet(qx, qy, a, b, c, R) || !outsSet(KXN_OUT_ARGS)) return kTransitionOutOfRange;
  Corner k;
  if (!cornerOf(reverse, p1x, p1y, pix, piy, p2x, p2y, k)) return kTransitionDegenerate;
  if (!std::isfinite(*qx) || !std::isfinite(*qy)) return kTransitionOutOfRange;
  const double f = *c;
  const double l1 = std::fabs(*a) * f, l2 = std::fabs(*b) * f;
  if (!(f > 0.0) || !std::isfinite(l1) || !std::isfinite(l2)) return kTransitionOutOfRange;
  // The first tangent of the worked corner is the second one of the given
  // corner for the reverse routines, and the other way round.
  const bool onFirst = firstSide != reverse;
  const Vec2 rel = Vec2{*qx, *qy} - k.pi;
  // u1 points towards the PI and u2 away from it, so the sign is turned on the first tangent to
  // make t positive on the leg. An offset of the point across the tangent has no effect.
  const double t = onFirst ? -dot(rel, k.u1) : dot(rel, k.u2);
  if (!(t > 0.0)) return kTransitionNoSolution;
  TransitionLayout unit;
  if (!layout(k, 1.0, l1, l2, unit)) return kTransitionOutOfRange;
  const double ref = onFirst ? unit.t1 : unit.t2;
  // An overlapping unit layout ends here too, since its t values are 0, so it comes back as no
  // solution and not as overlap.
  if (!(ref > 0.0)) return kTransitionNoSolution;
  // If the unit layout needs a tangent of 1.25 and the point lies 100 from the PI, the radius is
  // 80.
  const double rad = t / ref;
  TransitionLayout lay;
  if (!layout(k, rad, l1 * rad, l2 * rad, lay)) return kTransitionNoSolution;
  Result r;
  const int st = build(k, lay, r);
  if (st > 3) return st;
  store(r, R, KXN_OUT_ARGS);
  return st;
}

}  // namespace

extern "C" {

#define KXN_D1(name, rev)                                                                     \
  int name(KXN_CORNER_PARAMS, double* L1, double* L2, double* R, KXN_OUT_PARAMS) {            \
    return byLengths(rev, p1x, p1y, pix, piy, p2x, p2y, L1, L2, R, KXN_OUT_ARGS);             \
  }
KXN_D1(KX_JCL_D1, false)
KXN_D1(KX_JCL_D1S, true)

#define KXN_D2_ROUTINE(name, rev)                                                                     \
  int name(KXN_CORNER_PARAMS, double* R, KXN_OUT_PARAMS) {                                    \
    return byCentre(rev, p1x, p1y, pix, piy, p2x, p2y, R, KXN_OUT_ARGS);                      \
  }
KXN_D2_ROUTINE(KX_JCL_D2, false)
KXN_D2_ROUTINE(KX_JCL_D2S, true)

// D3/D4 take R after the arc-length output: reorder into KXN_OUT_PARAMS.
#define KXN_D3(name, rev, first)                                                                                   \
  int name(KXN_CORNER_PARAMS, double* qx, double* qy, double* a, double* b, double* c, double* ox, double* oy,    \
           double* t1x, double* t1y, double* t2x, double* t2y, double* x1, double* R, double* e1, double* e2,      \
           double* e3, double* e4, double* e5, double* e6, double* e7, double* x2, double* f1, double* f2,         \
           double* f3, double* f4, double* f5, double* f6, double* f7, double* x3) {                               \
    return byPoint(rev, first, p1x, p1y, pix, piy, p2x, p2y, qx, qy, a, b, c, R, KXN_OUT_ARGS);                   \
  }
KXN_D3(KX_JCL_D3, false, true)
KXN_D3(KX_JCL_D3S, true, true)
KXN_D3(KX_JCL_D4, false, false)
KXN_D3(KX_JCL_D4S, true, false)

int KX_JCL_R4(double* p1x, double* p1y, double* p2x, double* p2y, double* L, double* R, double* cx, double* cy,
              double* x1, double* x2, double* x3, double* x4, double* s1, double* s2, double* s3, double* s4,
              double* s5, double* s6, double* s7, double* ux, double* uy, double* vx, double* vy) {
  if (!allSet(p1x, p1y, p2x, p2y, L, R, cx, cy, x1, x2, x3, x4, s1, s2, s3, s4, s5, s6, s7, ux, uy, vx, vy))
    return kTransitionOutOfRange;
  const double in[8] = {*p1x, *p1y, *p2x, *p2y, *L, *R, *cx, *cy};
  for (double v : in)
    if (!std::isfinite(v)) return kTransitionOutOfRange;
  const Vec2 a{*p1x, *p1y}, b{*p2x, *p2y}, c{*cx, *cy};
  const double ll = norm(b - a);
  const double rad = std::fabs(*R);
  if (!(ll > 0.0) || !(*L > 0.0) || !(rad > 0.0)) return kTransitionOutOfRange;
  const Vec2 u = (1.0 / ll) * (b - a);
  const double side = cross(u, c - a);
  if (side == 0.0) return kTransitionNoSolution;
  const int sense = side > 0.0 ? 1 : -1;
  const Vec2 n = sense > 0 ? perpLeft(u) : perpRight(u);
  const Spiral sp = spiralTo(rad, *L);
  // The given centre supplies only the side and the position along the tangent; its distance is
  // replaced by R + p. With R = 100 and L = 50 the new centre lies about 101.04 from the line and
  // the clothoid starts about 24.95 before the foot.
  const Vec2 foot = a + dot(c - a, u) * u;
  const Vec2 centre = foot + (rad + sp.p) * n;
  const Vec2 start = foot - sp.xm * u;
  const Vec2 end = start + sp.x * u + sp.y * n;
  const Vec2 dir = u;
  // A turn to the left is marked by a negative infinite start radius, a turn to the right by a
  // positive one; the end radius stays unsigned.
  const double block[7] = {sense < 0 ? kInfiniteRadius : -kInfiniteRadius, rad, *L, start.x, start.y, dir.x, dir.y};
  double* s[7] = {s1, s2, s3, s4, s5, s6, s7};
  for (int i = 0; i < 7; ++i) *s[i] = finiteOr(block[i]);
  *cx = finiteOr(centre.x);
  *cy = finiteOr(centre.y);
  *x1 = finiteOr(sp.p);
  *x2 = finiteOr(sp.xm);
  *x3 = finiteOr(sp.tau);
  *x4 = finiteOr(std::sqrt(rad * *L));
  *ux = finiteOr(start.x);
  *uy = finiteOr(start.y);
  *vx = finiteOr(end.x);
  *vy = finiteOr(end.y);
  return kTransitionOk;
}

int KX_JCL_R1(double* p1x, double* p1y, double* p2x, double* p2y, double* sx, double* sy, double* L, double* R,
              double* ux, double* uy, double* x1, double* x2, double* x3, double* x4, double* s1, double* s2,
              double* s3, double* s4, double* s5, double* s6, double* s7) {
  if (!allSet(p1x, p1y, p2x, p2y, sx, sy, L, R, ux, uy, x1, x2, x3, x4, s1, s2, s3, s4, s5, s6, s7))
    return kTransitionOutOfRange;
  const double in[10] = {*p1x, *p1y, *p2x, *p2y, *sx, *sy, *L, *R, *ux, *uy};
  for (double v : in)
    if (!std::isfinite(v)) return kTransitionOutOfRange;
  const Vec2 a{*p1x, *p1y}, b{*p2x, *p2y};
  const double ll = norm(b - a);
  const double rad = std::fabs(*R);
  if (!(ll > 0.0) || !(*L > 0.0) || !(rad > 0.0)) return kTransitionOutOfRange;
  const Vec2 u = (1.0 / ll) * (b - a);
  // ux and uy enter as a point that shows the side of the turn and leave as the clothoid's end
  // point, so the side must be taken before the outputs are written.
  const double side = cross(u, Vec2{*ux, *uy} - a);
  if (side == 0.0) return kTransitionNoSolution;
  const int sense = side > 0.0 ? 1 : -1;
  const Vec2 n = sense > 0 ? perpLeft(u) : perpRight(u);
  const Vec2 start = a + dot(Vec2{*sx, *sy} - a, u) * u;
  const Spiral sp = spiralTo(rad, *L);
  const Vec2 end = start + sp.x * u + sp.y * n;
  // Here the start is given and the centre follows from it, the reverse of KX_JCL_R4. The outputs
  // differ too: x1 and x2 hold the centre, x3 and x4 the shift and xm.
  const Vec2 centre = start + sp.xm * u + (rad + sp.p) * n;
  const double block[7] = {sense < 0 ? kInfiniteRadius : -kInfiniteRadius, rad, *L, start.x, start.y, u.x, u.y};
  double* s[7] = {s1, s2, s3, s4, s5, s6, s7};
  for (int i = 0; i < 7; ++i) *s[i] = finiteOr(block[i]);
  *x1 = finiteOr(centre.x);
  *x2 = finiteOr(centre.y);
  *x3 = finiteOr(sp.p);
  *x4 = finiteOr(sp.xm);
  *ux = finiteOr(end.x);
  *uy = finiteOr(end.y);
  return kTransitionOk;
}

}  // extern "C"
