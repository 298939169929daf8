// Clothoid helpers: points, feet, crossings with circles and lines, and
// element values.
#include <native/NativeClothoidTools.h>

#include "ClothoidCore.h"

namespace {

using kxn::Clothoid;
using kxn::Vec2;

// Returns false for a null pointer or a failed decodeClothoid, whose success value is 0. A null
// offset is refused here too, so callers can test their own remaining pointers after this call.
bool decode(double* r1, double* r2, double* len, double* bx, double* by, double* dx, double* dy, double* off,
            Clothoid& c) {
  if (!r1 || !r2 || !len || !bx || !by || !dx || !dy || !off) return false;
  return kxn::decodeClothoid(r1, r2, len, bx, by, dx, dy, off, c) == 0;
}

// The curve a mode selects: the base curve (mode 0) or the offset curve.
Clothoid curveOf(const Clothoid& c, int mode) {
  // Works on a copy, so the caller's decoded clothoid keeps its offset.
  Clothoid k = c;
  if (mode == 0) k.offset = 0.0;
  return k;
}

double angleOf(Vec2 t) { return std::atan2(t.y, t.x); }

// Writes up to four crossing points; status 0 or 3.
int writePoints(const std::vector<double>& s, const Clothoid& c, int* count, const int* capacity, double* const* xy) {
  // The limit of 4 matches the eight pointers in xy, which alternate x and y. Five roots with a
  // capacity of 9 give four points, a count of 4 and status 3; the count is the number written,
  // not the number found. Outputs beyond it stay untouched.
  const int cap = std::clamp(*capacity, 0, 4);
  const int n = static_cast<int>(s.size());
  for (int i = 0; i < std::min(n, cap); ++i) {
    const Vec2 p = c.pointAt(s[i]);
    *xy[2 * i] = p.x;
    *xy[2 * i + 1] = p.y;
  }
  *count = std::min(n, cap);
  return n > cap ? 3 : 0;
}

}  // namespace

extern "C" {

// Evaluates one element at distance *s, returning 1 for bad input and 2 for a distance off the
// element when *extend is 0. Outputs are written only on status 0.
int KX_JZ_CLO3(double* r1, double* r2, double* len, double* bx, double* by, double* dx, double* dy, double* off,
               int* mode, int* extend, double* s, double* x, double* y, double* tx, double* ty, double* radius,
               double* angle, double* curvature) {
  Clothoid c;
  if (!decode(r1, r2, len, bx, by, dx, dy, off, c) || !mode || !extend || !s || !x || !y || !tx || !ty || !radius ||
      !angle || !curvature || !std::isfinite(*s))
    return 1;
  const Clothoid k = curveOf(c, *mode);
  double base = *s;
  // On an offset curve *s is a length along that curve, while the evaluators below take base
  // distances, so it is converted first. With a zero offset the two agree and base keeps *s.
  if (*mode != 0 && k.offset != 0.0 && !k.baseDistAtOffsetLength(*s, base)) return 1;
  // The slack is relative to the length: a length of 100 admits about 1e-10 beyond either end. The
  // distance is not clamped afterwards.
  if (!*extend && (base < -1e-12 * k.length || base > k.length * (1 + 1e-12))) return 2;
  // The curvature written below has the opposite sign to the radius: 50 gives -0.02, and a
  // magnitude of kInfiniteRadius or more gives 0.
  const Vec2 p = k.pointAt(base), t = k.offsetTangentAt(base);
  *x = p.x;
  *y = p.y;
  *tx = t.x;
  *ty = t.y;
  *radius = k.radiusAt(base);
  *angle = angleOf(t);
  *curvature = std::fabs(*radius) >= kxn::kInfiniteRadius ? 0.0 : -1.0 / *radius;
  return 0;
}

// Finds the curve point closest to (*px, *py). Outputs are filled even when *found is 0, and *s is
// an offset length for a nonzero mode, the same measure KX_JZ_CLO3 takes.
int KX_JZ_CL3S(double* r1, double* r2, double* len, double* bx, double* by, double* dx, double* dy, double* off,
               double* tol, int* mode, double* px, double* py, int* found, int* side, double* s, double* x, double* y,
               double* tx, double* ty, double* distance, double* radius, double* angle) {
  Clothoid c;
  if (!decode(r1, r2, len, bx, by, dx, dy, off, c) || !tol || !mode || !px || !py || !found || !side || !s || !x ||
      !y || !tx || !ty || !distance || !radius || !angle || !std::isfinite(*px) || !std::isfinite(*py) ||
      !std::isfinite(*tol))
    return 1;
  const Clothoid k = curveOf(c, *mode);
  const Vec2 q{*px, *py};
  const double base = kxn::closestBaseDist(k, q);
  const Vec2 p = k.pointAt(base), t = k.offsetTangentAt(base);
  // A closest point strictly inside the element counts as found; at an end, the vector to q must
  // also be perpendicular to the tangent within the larger of *tol and 1e-9.
  const double d = kxn::norm(q - p);
  // For tangent (1, 0) and q - p = (0, 2) this is 2, so *side becomes -1; the right gives 1, and a
  // distance within the tolerance gives 0.
  const double across = kxn::cross(t, q - p);  // > 0 left
  *found = (base > 0.0 && base < k.length) || std::fabs(kxn::dot(q - p, t)) <= std::max(*tol, 1e-9) ? 1 : 0;
  *side = d <= std::fabs(*tol) ? 0 : (across > 0 ? -1 : 1);
  *s = *mode != 0 ? k.offsetLengthAt(base) : base;
  *x = p.x;
  *y = p.y;
  *tx = t.x;
  *ty = t.y;
  *distance = d;
  *radius = k.radiusAt(base);
  *angle = angleOf(t);
  return 0;
}

int KX_JZ_CLO3D(double* r1, double* r2, double* len, double* bx, double* by, double* dx, double* dy, double* off,
                double* r, int* mode, double* cx, double* cy, int* count, int* capacity, double* x1, double* y1,
                double* x2, double* y2, double* x3, double* y3, double* x4, double* y4) {
  Clothoid c;
  double* const xy[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  if (!decode(r1, r2, len, bx, by, dx, dy, off, c) || !r || !mode || !cx || !cy || !count || !capacity ||
      !std::isfinite(*r) || *r < 0 || !std::isfinite(*cx) || !std::isfinite(*cy))
    return 1;
  // All eight outputs must be set, even when the capacity is below four.
  for (double* p : xy)
    if (!p) return 1;
  const Clothoid k = curveOf(c, *mode);
  const Vec2 centre{*cx, *cy};
  // Distance to the centre minus the radius, so a root is a base distance at which the curve meets
  // the circle.
  auto f = [&](double s) { return kxn::norm(k.pointAt(s) - centre) - *r; };
  const std::vector<double> roots =
      kxn::findRoots(f, 0.0, k.length, kxn::sampleCount(k) * 4, 1e-12 * (1.0 + *r));
  return writePoints(roots, k, count, capacity, xy);
}

// There is no mode here: the curve is used with its decoded offset.
int KX_JZ_CLO4(double* r1, double* r2, double* len, double* bx, double* by, double* dx, double* dy, double* off,
               double* lx1, double* ly1, double* lx2, double* ly2, double* tol, double* segment, int* count,
               int* capacity, double* x1, double* y1, double* x2, double* y2, double* x3, double* y3, double* x4,
               double* y4) {
  Clothoid c;
  double* const xy[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  if (!decode(r1, r2, len, bx, by, dx, dy, off, c) || !lx1 || !ly1 || !lx2 || !ly2 || !tol || !segment || !count ||
      !capacity)
    return 1;
  for (double* p : xy)
    if (!p) return 1;
  const Vec2 a{*lx1, *ly1}, b{*lx2, *ly2};
  const double l = kxn::norm(b - a);
  // Coinciding points give no direction, and a non-finite coordinate shows up in the norm.
  if (!std::isfinite(l) || l == 0.0 || !std::isfinite(*tol)) return 1;
  const Vec2 u = (1.0 / l) * (b - a);
  // Since u has unit length, this is the signed distance from the line, and *tol acts as a length.
  auto f = [&](double s) { return kxn::cross(u, c.pointAt(s) - a); };
  std::vector<double> roots = kxn::findRoots(f, 0.0, c.length, kxn::sampleCount(c) * 4, std::fabs(*tol));
  if (*segment != 0.0) {
    std::vector<double> kept;
    for (double s : roots) {
      // Position of the crossing along the line, measured from a. With l = 10 and a tolerance of
      // 0.01, 10.005 is kept and 10.02 dropped. Filtering before writePoints keeps dropped
      // crossings from using up capacity.
      const double w = kxn::dot(c.pointAt(s) - a, u);
      if (w >= -std::fabs(*tol) && w <= l + std::fabs(*tol)) kept.push_back(s);
    }
    roots = kept;
  }
  return writePoints(roots, c, count, capacity, xy);
}

// Computes the element in a local frame that starts at the origin along the x axis. Radius signs
// are discarded, so the curve turns left or runs straight.
int KX_J_CLPA1(double* r1, double* r2, double* length, double* a, double* tau, double* ex, double* ey, double* tx,
               double* ty, double* xm, double* ym, double* shift, double* longTangent, double* shortTangent,
               double* chord, double* chordAngle) {
  double* const out[13] = {a, tau, ex, ey, tx, ty, xm, ym, shift, longTangent, shortTangent, chord, chordAngle};
  if (!r1 || !r2 || !length) return 1;
  for (double* p : out)
    if (!p) return 1;
  const double R1 = std::fabs(*r1), R2 = std::fabs(*r2), L = *length;
  if (!std::isfinite(R1) || !std::isfinite(R2) || !std::isfinite(L) || L <= 0 || R1 == 0 || R2 == 0) return 1;
  // A straight end must be passed as a finite radius of at least kInfiniteRadius, because infinity
  // is rejected above.
  const double k0 = R1 >= kxn::kInfiniteRadius ? 0.0 : 1.0 / R1;
  const double k1 = R2 >= kxn::kInfiniteRadius ? 0.0 : 1.0 / R2;
  const double dk = (k1 - k0) / L;
  // This sum is twice the angle turned, which is L times the mean curvature.
  if (std::fabs(L * (std::fabs(k0) + std::fabs(k1))) > kxn::kMaxTurning) return 1;
  const Vec2 e = kxn::localPoint(k0, dk, L);
  // With a straight start, R2 = 100 and L = 50, dk is 0.0002, the angle 0.25 and *a = sqrt(5000),
  // about 70.71.
  const double t = L * (k0 + 0.5 * dk * L);
  *a = dk == 0.0 ? kxn::kInfiniteRadius : std::sqrt(1.0 / std::fabs(dk));
  *tau = t;
  *ex = e.x;
  *ey = e.y;
  *tx = std::cos(t);
  *ty = std::sin(t);
  // The circle's centre lies R2 to the left of the end tangent; a straight end has no centre, so
  // zeros are written.
  if (k1 > 0) {
    *xm = e.x - R2 * std::sin(t);
    *ym = e.y + R2 * std::cos(t);
    *shift = *ym - R2;
  } else {
    *xm = *ym = *shift = 0.0;
  }
  // The end tangent meets the x axis at the corner between the long and short tangents. A zero
  // sine would divide by zero, so the long tangent then takes e.x and the short one 0.
  const double st = std::sin(t);
  *longTangent = st != 0.0 ? e.x - e.y / std::tan(t) : e.x;
  *shortTangent = st != 0.0 ? e.y / st : 0.0;
  *chord = std::hypot(e.x, e.y);
  *chordAngle = std::atan2(e.y, e.x);
  return 0;
}

}  // extern "C"
