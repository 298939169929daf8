// Questions about one clothoid: the F-routines of the native library.
#include "ClothoidCore.h"

#include <native/NativeClothoid.h>

using namespace kxn;

namespace {

// The two macros below use these parameter names directly, so a routine has to take this exact
// list before it can use either of them. Both return -1 from the routine itself on a null pointer
// or a block that does not decode; output pointers are tested separately afterwards.
#define KXN_V8_NAMES double *r1, double *r2, double *len, double *bx, double *by, double *dx, double *dy, double *off

// Decodes the eight values into c, or returns -1 from the routine.
#define KXN_DECODE8(c)                                                                 \
  Clothoid c;                                                                          \
  if (!allSet(r1, r2, len, bx, by, dx, dy, off) ||                                     \
      decodeClothoid(r1, r2, len, bx, by, dx, dy, off, c) != 0)                        \
    return -1;

// The prepared curve of the eight values, or -1 from the routine.
#define KXN_PREPARE8(pc)                                                               \
  int pc##Code = 0;                                                                    \
  PreparedClothoid* pc = allSet(r1, r2, len, bx, by, dx, dy, off)                      \
                             ? prepareClothoid(r1, r2, len, bx, by, dx, dy, off, pc##Code) \
                             : nullptr;                                                \
  if (!pc) return -1;

// Base distance of a distance along the (offset) curve; extrapolation is
// allowed up to one length before the start and after the end.
bool baseDistOf(const Clothoid& c, double dist, double& s) {
  if (c.offset == 0.0) {
    // Along the base curve itself (the test also refuses NaN and infinity).
    const double slack = 1e-9 * (1.0 + c.length);
    // s is set even when the distance is refused, so the result has to be tested before s is used.
    // For a length of 100 the accepted range is -100 to 200, widened by about 1e-7.
    s = dist;
    return dist >= -c.length - slack && dist <= 2.0 * c.length + slack;
  }
  // NaN would slip through the range test below, because both of its comparisons are false for it.
  if (!std::isfinite(dist)) return false;
  // The length of an offset curve carries a sign, since its speed 1 + offset * curvature can be
  // negative; the limits need the magnitude.
  const double total = std::fabs(c.totalLength());
  const double slack = 1e-9 * (1.0 + total);
  if (dist < -total - slack || dist > 2.0 * total + slack) return false;
  return c.baseDistAtOffsetLength(dist, s) && std::isfinite(s);
}

// Point of the offset curve at the base distance s, through the evaluator
// that costs one Fresnel pair per point.
Vec2 offsetPointAt(const Clothoid& c, const LocalEvaluator& ev, double s) {
  if (c.offset == 0.0) return c.p0 + rotate(ev.point(s), c.d0);
  Vec2 p, t;
  ev.at(s, p, t);
  // The offset is added in the start frame. A rotation keeps right angles, so turning the sum once
  // by d0 gives the same point as turning base point and normal separately.
  return c.p0 + rotate(p + c.offset * perpRight(t), c.d0);
}

// Size of the numbers involved, used to turn relative tolerances into absolute ones, because
// rounding in a point grows with its coordinates. A piece of length 100 without offset that starts
// at (3000, 4000) gives 1 + 100 + 0 + 5000 = 5101.
double scaleOf(const Clothoid& c) { return 1.0 + c.length + std::fabs(c.offset) + norm(c.p0); }

// Curvature with the sign of the radius, clockwise positive, which is opposite to curvatureAt. A
// radius of 0, where the offset curve shrinks to its centre, also gives 0 because it has no finite
// reciprocal.
double curvatureOut(const Clothoid& c, double s) {
  const double r = c.radiusAt(s);
  return std::fabs(r) >= kInfiniteRadius || r == 0.0 ? 0.0 : 1.0 / r;
}

// Heading in radians between -pi and pi, counter-clockwise from +x. It follows the travel of the
// offset curve, so it is half a turn from the base tangent where the speed is negative.
double angleOut(const Clothoid& c, double s) {
  const Vec2 t = c.offsetTangentAt(s);
  return std::atan2(t.y, t.x);
}

}  // namespace

extern "C" {

int KX_JCL_F12(KXN_V8_NAMES, double* length) {
  KXN_DECODE8(c);
  if (!length) return -1;
  *length = finiteOr(c.totalLength());
  return 0;
}

int KX_JCL_F1A(KXN_V8_NAMES, double* o1, double* o2, double* o3, double* o4, double* o5, double* o6, double* o7,
               double* o8) {
  KXN_DECODE8(c);
  if (!allSet(o1, o2, o3, o4, o5, o6, o7, o8)) return -1;
  Clothoid r;
  r.p0 = c.basePointAt(c.length);
  // The reversed piece starts at the old end and looks back along it, so the tangent is negated.
  r.d0 = -1.0 * c.tangentAt(c.length);
  r.k0 = -c.curvatureAt(c.length);
  // Running backwards negates the curvature and also swaps the order in which it is met, so the
  // rate keeps its sign. With k0 = 0, dk = 0.0001 and length 100 the end curvature is 0.01; the
  // reversed piece starts at -0.01 and reaches -0.01 + 0.0001 * 100 = 0.
  r.dk = c.dk;
  r.length = c.length;
  r.sense = -c.sense;
  encodeClothoid(r, o1, o2, o3, o4, o5, o6, o7);
  *o8 = c.offset;
  return 0;
}

int KX_JCL_F2A(KXN_V8_NAMES, double* x, double* y) {
  KXN_DECODE8(c);
  if (!allSet(x, y)) return -1;
  // An offset curve has the same tangent lines directions as its base, so base tangents serve
  // here; a flipped direction would describe the same line.
  const Vec2 a = c.pointAt(0.0), ta = c.tangentAt(0.0);
  const Vec2 b = c.pointAt(c.length), tb = c.tangentAt(c.length);
  const double den = cross(ta, tb);
  // Both tangents are unit vectors, so this is the sine of the angle between them. It vanishes for
  // a straight piece and also after a half turn, where the end tangents are parallel and do not
  // meet in one point.
  if (std::fabs(den) < 1e-12) return -2;
  // Crossing a + t ta = b + w tb with tb removes w and leaves t. Its sign is not restricted, so
  // the intersection may lie behind the start.
  const double t = cross(b - a, tb) / den;
  const Vec2 p = a + t * ta;
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return -2;
  *x = p.x;
  *y = p.y;
  return 0;
}

int KX_JCL_F3(KXN_V8_NAMES, double* dist, double* x, double* y) {
  KXN_PREPARE8(pc);
  if (!allSet(dist, x, y)) return -1;
  const PreparedClothoid::DirectPoint& dp = pc->point;
  if (dp.direct) {
    // One Fresnel pair and one linear map (the test refuses NaN too).
    const double s = *dist;
    // lo and hi were fixed when the curve was prepared, so this replaces the range test of
    // baseDistOf on the direct path.
    if (!(s >= dp.lo && s <= dp.hi)) return -3;
    double cf, sf;
    fresnelCS(dp.x0 + s * dp.rate, cf, sf);
    const Vec2 p = dp.p0 + ((cf - dp.e0.x) * dp.colC + (sf - dp.e0.y) * dp.colS);
    *x = finiteOr(p.x);
    *y = finiteOr(p.y);
    return 0;
  }
  // Curves with an offset, and those not evaluated on the standard clothoid, take the general way
  // through the evaluator.
  double s;
  if (!baseDistOf(pc->c, *dist, s)) return -3;
  const Vec2 p = offsetPointAt(pc->c, pc->ev, s);
  *x = finiteOr(p.x);
  *y = finiteOr(p.y);
  return 0;
}

// The search yields a base distance, which is converted to a distance along the offset curve. On a
// clockwise circle of radius 100 with offset 5 the speed is 1 - 0.05 = 0.95, so base distance 20
// is reported as 19.
int KX_JCL_F4(KXN_V8_NAMES, double* px, double* py, double* dist) {
  KXN_PREPARE8(pc);
  if (!allSet(px, py, dist) || !std::isfinite(*px) || !std::isfinite(*py)) return -1;
  *dist = finiteOr(pc->c.offsetLengthAt(closestBaseDist(*pc, {*px, *py})));
  return 0;
}

int KX_JCL_F5(KXN_V8_NAMES, double* dist, double* curvature, double* angle, double* radius) {
  KXN_DECODE8(c);
  if (!allSet(dist, curvature, angle, radius)) return -1;
  double s;
  // From here s is a base distance, while the three results describe the offset curve at that
  // place. An unusable radius is reported as the infinite one, not as 0.
  if (!baseDistOf(c, *dist, s)) return -3;
  *curvature = finiteOr(curvatureOut(c, s));
  *angle = finiteOr(angleOut(c, s));
  *radius = finiteOr(c.radiusAt(s), kInfiniteRadius);
  return 0;
}

int KX_JCL_F5A(KXN_V8_NAMES, double* dist, double* curvature, double* angle, double* radius, double* cx,
               double* cy) {
  KXN_DECODE8(c);
  if (!allSet(dist, curvature, angle, radius, cx, cy)) return -1;
  double s;
  if (!baseDistOf(c, *dist, s)) return -3;
  *curvature = finiteOr(curvatureOut(c, s));
  *angle = finiteOr(angleOut(c, s));
  *radius = finiteOr(c.radiusAt(s), kInfiniteRadius);
  const double k = c.curvatureAt(s);
  // A straight spot has no centre. The result 1 says so, and curvature, angle and radius have
  // already been written and remain valid.
  if (k == 0.0 || std::fabs(1.0 / k) >= kInfiniteRadius) {
    *cx = *cy = kNoValue;
    return 1;
  }
  // Offset curves share their centres of curvature with the base curve.
  const Vec2 centre = c.basePointAt(s) + (1.0 / k) * perpLeft(c.tangentAt(s));
  *cx = finiteOr(centre.x, kNoValue);
  *cy = finiteOr(centre.y, kNoValue);
  return 0;
}

int KX_JCL_F13(KXN_V8_NAMES, double* radius, double* dist) {
  KXN_DECODE8(c);
  if (!allSet(radius, dist) || std::isnan(*radius) || *radius == 0.0) return -1;
  const double mag = std::fabs(*radius);
  const double tol = 1e-9 * c.length;
  // Base curvatures (mathematical sense) at which the offset radius has the
  // magnitude asked: base radius (clockwise positive) = offset +- magnitude.
  double targets[2];
  int nt = 0;
  if (mag >= kInfiniteRadius) {
    targets[nt++] = 0.0;
  } else {
    for (double sgn : {1.0, -1.0}) {
      // An offset to the right shortens a clockwise radius by that amount. Offset 5 and magnitude
      // 95 give the base radii 100 and -90, whose offset radii are 95 and -95.
      const double rb = c.offset + sgn * mag;  // base radius, clockwise positive
      if (rb != 0.0) targets[nt++] = -1.0 / rb;
    }
  }
  double best = 0.0;
  int found = 0;
  for (int i = 0; i < nt; ++i) {
    double s;
    if (c.dk == 0.0) {
      // On a line or circle the curvature is the same everywhere, so it either matches at the
      // start or nowhere.
      if (std::fabs(c.k0 - targets[i]) > 1e-12 * (1.0 + std::fabs(c.k0))) continue;
      s = 0.0;
    } else {
      // Curvature is linear in s, so each target is met at exactly one distance, possibly outside
      // the piece.
      s = (targets[i] - c.k0) / c.dk;
    }
    // Written as a negated test so that a NaN distance is refused as well. Distances within the
    // tolerance beyond an end are then moved onto that end.
    if (!(s >= -tol && s <= c.length + tol)) continue;
    s = std::clamp(s, 0.0, c.length);
    // With two candidates, the one whose offset radius has the sign asked wins.
    const bool signMatches = (c.radiusAt(s) > 0.0) == (*radius > 0.0);
    // The sign is a preference only: a candidate of the opposite sense is kept if it is the first
    // found and no later one matches.
    if (found == 0 || signMatches) best = s;
    ++found;
    if (signMatches) break;
  }
  if (found == 0) return -2;
  *dist = finiteOr(c.offsetLengthAt(best));
  // 1 tells the caller that the radius is constant, so the distance returned is just the start and
  // not a unique place.
  return c.dk == 0.0 ? 1 : 0;
}

int KX_JCL_F6(KXN_V8_NAMES, double* dist, double* x, double* y, double* curvature, double* angle, double* tx,
              double* ty) {
  KXN_DECODE8(c);
  if (!allSet(dist, x, y, curvature, angle, tx, ty)) return -1;
  double s;
  if (!baseDistOf(c, *dist, s)) return -3;
  const Vec2 p = c.pointAt(s);
  // Angle and (tx, ty) come from this one vector and therefore agree, including where the offset
  // curve runs against its base.
  const Vec2 t = c.offsetTangentAt(s);
  *x = finiteOr(p.x);
  *y = finiteOr(p.y);
  *curvature = finiteOr(curvatureOut(c, s));
  *angle = finiteOr(std::atan2(t.y, t.x));
  *tx = finiteOr(t.x, 1.0);
  *ty = finiteOr(t.y);
  return 0;
}

int KX_JCL_F7(KXN_V8_NAMES, double* px, double* py, double* cx, double* cy) {
  KXN_PREPARE8(pc);
  if (!allSet(px, py, cx, cy) || !std::isfinite(*px) || !std::isfinite(*py)) return -1;
  Vec2 p;
  closestBaseDist(*pc, {*px, *py}, &p);
  *cx = finiteOr(p.x);
  *cy = finiteOr(p.y);
  return 0;
}

int KX_JCL_F16(KXN_V8_NAMES, double* px, double* py, double* feet) {
  KXN_DECODE8(c);
  if (!allSet(px, py, feet) || !std::isfinite(*px) || !std::isfinite(*py)) return -1;
  const Vec2 q{*px, *py};
  // Zero where the line from q meets the curve at a right angle. The offset moves a point along
  // the normal, which does not change this product, so the base curve gives the roots for the
  // offset curve too.
  auto g = [&](double s) { return dot(q - c.basePointAt(s), c.tangentAt(s)); };
  const std::vector<double> roots = findRoots(g, 0.0, c.length, sampleCount(c), -1.0);
  int count = 0;
  for (double s : roots) {
    // The caller's array needs room for 100 points, that is 200 values; further feet are dropped.
    if (count >= 100) break;
    const Vec2 p = c.pointAt(s);
    feet[2 * count] = finiteOr(p.x);
    feet[2 * count + 1] = finiteOr(p.y);
    ++count;
  }
  return count;
}

int KX_JCL_F14(KXN_V8_NAMES, double* px, double* py, double* points) {
  KXN_DECODE8(c);
  if (!allSet(px, py, points) || !std::isfinite(*px) || !std::isfinite(*py)) return -1;
  const Vec2 q{*px, *py};
  // The tangent line of the offset curve at s passes through q.
  auto h = [&](double s) { return cross(q - c.basePointAt(s), c.tangentAt(s)) - c.offset; };
  // h can reach zero without changing sign, which sign changes alone would miss. The limit grows
  // with the coordinates, as the rounding in h does.
  const double touch = 1e-10 * scaleOf(c);
  const std::vector<double> roots = findRoots(h, 0.0, c.length, sampleCount(c), touch);
  int count = 0;
  for (double s : roots) {
    // At most 1000 points, so the array needs up to 2000 values.
    if (count >= 1000) break;
    const Vec2 p = c.pointAt(s);
    points[2 * count] = finiteOr(p.x);
    points[2 * count + 1] = finiteOr(p.y);
    ++count;
  }
  return count;
}

// Returns the validity code itself: 0 for a usable block, otherwise a positive code. Null pointers
// give 1 here, not the -1 of the other routines.
int KX_JCL_F15(KXN_V8_NAMES) {
  if (!allSet(r1, r2, len, bx, by, dx, dy, off)) return 1;
  Clothoid c;
  return decodeClothoid(r1, r2, len, bx, by, dx, dy, off, c);
}

int KX_JCL_F0A(KXN_V8_NAMES, double* step, double* points, int* count, int* capacity) {
  KXN_DECODE8(c);
  if (!allSet(step, points, count, capacity)) return -1;
  // Start and end are both written, so fewer than two places cannot work.
  if (!std::isfinite(*step) || !(*step > 0.0) || *capacity < 2) return -3;
  const double total = c.totalLength();
  if (!(total > 0.0)) return -2;
  // Rounding up keeps the spacing at or below the step: length 100 with step 30 gives 4 parts of
  // 25, hence 5 points.
  const double wanted = std::ceil(total / *step);
  // The capacity is compared in floating point before the conversion, so a tiny step cannot
  // overflow the int. If 5 points are wanted and 4 fit, n becomes 3 and the spacing grows to 33.3.
  int n = (!(wanted >= 1.0)) ? 1 : (wanted + 1.0 > *capacity ? *capacity - 1 : static_cast<int>(wanted));
  *count = 0;
  for (int i = 0; i <= n; ++i) {
    double s;
    const double ell = (i == n) ? total : total * i / n;
    // count is updated after each point, so on this failure it still tells how many leading points
    // are valid.
    if (!c.baseDistAtOffsetLength(ell, s)) return -2;
    const Vec2 p = c.pointAt(s);
    points[3 * i] = finiteOr(p.x);
    points[3 * i + 1] = finiteOr(p.y);
    points[3 * i + 2] = finiteOr(c.radiusAt(s), kInfiniteRadius);
    *count = i + 1;
  }
  return 0;
}

int KX_JCL_F9(KXN_V8_NAMES, double* sx, double* sy, double* ex, double* ey, double* x1, double* y1, int* on1,
              double* x2, double* y2, int* on2) {
  KXN_DECODE8(c);
  if (!allSet(sx, sy, ex, ey, x1, y1, on1, x2, y2, on2)) return -1;
  const Vec2 a{*sx, *sy}, b{*ex, *ey};
  const double segLen = norm(b - a);
  if (!std::isfinite(segLen) || !(segLen > 0.0)) return -1;
  const Vec2 u = (1.0 / segLen) * (b - a);
  // Signed distance of the curve from the infinite line through the segment, positive on its left,
  // because u is a unit vector.
  auto f = [&](double s) { return cross(u, c.pointAt(s) - a); };
  const double scale = scaleOf(c) + norm(a);
  const std::vector<double> roots = findRoots(f, 0.0, c.length, sampleCount(c), 1e-11 * scale);
  if (roots.empty()) return 0;
  auto store = [&](double s, double* x, double* y, int* on) {
    const Vec2 p = c.pointAt(s);
    *x = finiteOr(p.x);
    *y = finiteOr(p.y);
    // Position along the segment as a fraction, 0 at its start and 1 at its end. Points outside
    // are still reported, with the flag 0.
    const double t = dot(p - a, u) / segLen;
    const double tol = 1e-9;
    *on = (t >= -tol && t <= 1.0 + tol) ? 1 : 0;
  };
  store(roots[0], x1, y1, on1);
  if (roots.size() >= 2) {
    store(roots[1], x2, y2, on2);
    return 3;
  }
  // One point: a crossing when f changes sign across it, else touching.
  const double h = 1e-6 * (c.length + 1.0);
  const double s0 = roots[0];
  const double fl = f(std::max(0.0, s0 - h)), fr = f(std::min(c.length, s0 + h));
  // At an end of the piece only one side exists to compare, so a root there counts as a crossing.
  const bool crossing = (s0 - h <= 0.0 || s0 + h >= c.length) || ((fl > 0) != (fr > 0));
  return crossing ? 1 : 2;
}

int KX_JCL_F10(KXN_V8_NAMES, double* cx, double* cy, double* r, double* sx, double* sy, double* ex, double* ey,
               double* records, int* onArc) {
  KXN_DECODE8(c);
  if (!allSet(cx, cy, r, sx, sy, ex, ey, records, onArc)) return -1;
  const Vec2 o{*cx, *cy};
  const double rad = std::fabs(*r);
  if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(rad) || !(rad > 0.0)) return -1;
  auto f = [&](double s) { return norm(c.pointAt(s) - o) - rad; };
  // Extra samples while the direction to the centre turns quickly.
  const double near = std::max(1e-9, rad);
  // A curve passing a small circle sees its centre turn quickly. Length 50 and radius 2 ask for 25
  // radians of extra turning; radius 0.1 would ask for 500 and is held at 200 to bound the work.
  const double extra = c.length / near;
  const double scale = scaleOf(c) + rad + norm(o);
  const std::vector<double> roots = findRoots(f, 0.0, c.length, sampleCount(c, std::min(extra, 200.0)), 1e-11 * scale);
  const Vec2 a{*sx, *sy}, b{*ex, *ey};
  const double aStart = std::atan2(a.y - o.y, a.x - o.x);
  // Counter-clockwise angle from the arc's start to its end, brought to zero or above by the loop
  // below: from 90 to 0 degrees is -90 and becomes 270.
  double sweep = std::atan2(b.y - o.y, b.x - o.x) - aStart;
  // Coinciding ends mean the full circle; their sweep of about 0 would otherwise admit hardly any
  // point.
  const bool whole = norm(a - b) <= 1e-12 * scale;
  while (sweep < 0.0) sweep += 2.0 * kPi;
  int count = 0;
  for (double s : roots) {
    if (count >= 1000) break;
    const Vec2 p = c.pointAt(s);
    records[3 * count] = finiteOr(p.x);
    records[3 * count + 1] = finiteOr(p.y);
    records[3 * count + 2] = finiteOr(c.offsetLengthAt(s));
    double ang = std::atan2(p.y - o.y, p.x - o.x) - aStart;
    while (ang < 0.0) ang += 2.0 * kPi;
    const double tolAng = 1e-9;
    // The last test admits a point at the arc's start whose angle rounding has pushed just below a
    // full turn.
    onArc[count] = (whole || ang <= sweep + tolAng || ang >= 2.0 * kPi - tolAng) ? 1 : 0;
    ++count;
  }
  return count;
}

int KX_JCL_F11(KXN_V8_NAMES, double* q1, double* q2, double* q3, double* q4, double* q5, double* q6, double* q7,
               double* q8, double* records, int* capacity) {
  KXN_DECODE8(c);
  Clothoid d;
  if (!allSet(q1, q2, q3, q4, q5, q6, q7, q8, records, capacity) ||
      decodeClothoid(q1, q2, q3, q4, q5, q6, q7, q8, d) != 0)
    return -1;
  const int cap = *capacity;
  if (cap <= 0) return 0;
  // Polylines of both curves; every pair of segments that comes closer than
  // the sagitta bound seeds a damped Newton solve of c(s) = d(t).
  const int na = sampleCount(c), nb = sampleCount(d);
  std::vector<Vec2> pa(na + 1), pb(nb + 1);
  for (int i = 0; i <= na; ++i) pa[i] = c.pointAt(c.length * i / na);
  for (int j = 0; j <= nb; ++j) pb[j] = d.pointAt(d.length * j / nb);
  auto maxCurv = [](const Clothoid& e) {
    // Curvature is linear along the piece, so its largest magnitude is at one of the ends.
    const double k = std::max(std::fabs(e.k0), std::fabs(e.k0 + e.dk * e.length));
    const double m = std::min(std::fabs(e.speedAt(0.0)), std::fabs(e.speedAt(e.length)));
    return m > 1e-6 ? k / m : k * 1e6;
  };
  const double ha = c.totalLength() / na, hb = d.totalLength() / nb;
  // An arc of length h and curvature k leaves its chord by about h * h * k / 8: 10 long at 0.01
  // gives 0.125. Two curves can meet while their chords stay apart by the sum of both amounts.
  const double margin = std::fabs(ha) * std::fabs(ha) * maxCurv(c) / 8.0 + std::fabs(hb) * std::fabs(hb) * maxCurv(d) / 8.0 +
                        1e-9 * (scaleOf(c) + scaleOf(d));
  auto segDist = [](Vec2 p0, Vec2 p1, Vec2 q0, Vec2 q1, double& sa, double& sb) {
    // Closest parameters of two segments (clamped), returns their distance.
    const Vec2 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    double s = 0.0, t = 0.0;
    if (a <= 1e-300 && e <= 1e-300) {
      sa = sb = 0.0;
      return norm(r);
    }
    if (a <= 1e-300) {
      t = std::clamp(f / e, 0.0, 1.0);
    } else {
      const double cc = dot(d1, r);
      if (e <= 1e-300) {
        s = std::clamp(-cc / a, 0.0, 1.0);
      } else {
        const double b = dot(d1, d2), den = a * e - b * b;
        // Parallel segments have no single closest pair, so the start of the first one is taken.
        s = den > 1e-300 ? std::clamp((b * f - cc * e) / den, 0.0, 1.0) : 0.0;
        t = (b * s + f) / e;
        // When t falls outside its segment it is fixed at that end, and s has to be computed again
        // for the fixed point.
        if (t < 0.0) {
          t = 0.0;
          s = std::clamp(-cc / a, 0.0, 1.0);
        } else if (t > 1.0) {
          t = 1.0;
          s = std::clamp((b - cc) / a, 0.0, 1.0);
        }
      }
    }
    sa = s;
    sb = t;
    return norm((p0 + s * d1) - (q0 + t * d2));
  };
  std::vector<Vec2> found;
  std::vector<double> foundS;
  const double tolRes = 1e-10 * (scaleOf(c) + scaleOf(d));
  for (int i = 0; i < na; ++i) {
    for (int j = 0; j < nb; ++j) {
      double fa, fb;
      if (segDist(pa[i], pa[i + 1], pb[j], pb[j + 1], fa, fb) > margin) continue;
      // Segment index plus fraction gives the base distance: segment 3 of 10 at 0.5 on a length of
      // 100 starts from 35.
      double s = c.length * (i + fa) / na, t = d.length * (j + fb) / nb;
      double lambda = 0.0;
      Vec2 res = c.pointAt(s) - d.pointAt(t);
      for (int it = 0; it < 60 && norm(res) > tolRes * 1e-3; ++it) {
        const Vec2 ja = c.speedAt(s) * c.tangentAt(s);
        // The residual is c(s) - d(t), hence the minus sign in its derivative by t.
        const Vec2 jb = -d.speedAt(t) * d.tangentAt(t);
        // Levenberg-Marquardt step on (s, t).
        const double a11 = dot(ja, ja) + lambda, a12 = dot(ja, jb), a22 = dot(jb, jb) + lambda;
        const double g1 = dot(ja, res), g2 = dot(jb, res);
        const double det = a11 * a22 - a12 * a12;
        if (!(std::fabs(det) > 1e-300)) {
          // Parallel tangents make the system singular; damping on the diagonal makes it solvable
          // in the next round.
          lambda = lambda == 0.0 ? 1e-6 : lambda * 10.0;
          continue;
        }
        const double ds = -(a22 * g1 - a12 * g2) / det, dt = -(a11 * g2 - a12 * g1) / det;
        // Steps may overshoot an end by one percent, so that a solution right at the end can be
        // approached from both sides.
        const double ns = std::clamp(s + ds, -0.01 * c.length, 1.01 * c.length);
        const double nt = std::clamp(t + dt, -0.01 * d.length, 1.01 * d.length);
        const Vec2 nres = c.pointAt(ns) - d.pointAt(nt);
        // Only a step that shrinks the residual is taken, and damping is then relaxed towards a
        // plain Newton step. Otherwise the point stays and damping grows, which shortens the next
        // step.
        if (norm(nres) < norm(res)) {
          s = ns;
          t = nt;
          res = nres;
          lambda *= 0.1;
        } else {
          lambda = lambda == 0.0 ? 1e-9 * (a11 + a22) : lambda * 10.0;
          if (lambda > 1e30) break;
        }
      }
      // Segments within the margin need not belong to curves that meet, so seeds that did not
      // converge are dropped here.
      if (!(norm(res) <= tolRes)) continue;
      const double slack = 1e-9 * (1.0 + c.length + d.length);
      if (s < -slack || s > c.length + slack || t < -slack || t > d.length + slack) continue;
      s = std::clamp(s, 0.0, c.length);
      const Vec2 p = c.pointAt(s);
      bool dup = false;
      // Neighbouring segment pairs often converge to the same intersection, which is to be
      // reported once.
      for (const Vec2& q : found)
        if (norm(q - p) <= 1e3 * tolRes) dup = true;
      if (dup) continue;
      found.push_back(p);
      foundS.push_back(s);
    }
  }
  // Report in the order of the first curve.
  std::vector<int> order(found.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
  // Indices are sorted instead of the points, which keeps each point paired with its distance.
  std::sort(order.begin(), order.end(), [&](int x, int y) { return foundS[x] < foundS[y]; });
  int count = 0;
  for (int k : order) {
    // Cutting off after the sort keeps the intersections that come first along the first curve.
    // The result counts the records written, not all that were found.
    if (count >= cap) break;
    records[3 * count] = finiteOr(found[k].x);
    records[3 * count + 1] = finiteOr(found[k].y);
    records[3 * count + 2] = finiteOr(c.offsetLengthAt(foundS[k]));
    ++count;
  }
  return count;
}

}  // extern "C"
