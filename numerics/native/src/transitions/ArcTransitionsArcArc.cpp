// Clothoid transitions between two circles.
#include <native/NativeArcArc.h>

#include "ClothoidCore.h"

using namespace kxn;

namespace {

// Computes clothoids that join two circles with continuous direction and curvature. transitionA1
// takes both circles as fixed and searches for the single spiral (one circle inside the other) or
// S-shaped pair (circles apart) that fits the distance between centres. It does so in a local
// frame and then turns and shifts the result into place. transitionPoint instead fixes one circle,
// a point, a length and the other radius, and derives the second centre directly. Both write their
// outputs only after the results have proved finite, so a failing call leaves them unchanged.
constexpr int kArcTransitionsArcArcOk = 0, kArcTransitionsArcArcNoSolution = 5, kArcTransitionsArcArcOutOfRange = 6, kArcTransitionsArcArcDegenerate = 7;
constexpr double kFullTurn = 2.0 * kPi;

// The comparisons also exclude kInfiniteRadius itself, so a straight line cannot be passed as a
// circle.
bool arcTransitionsArcArcValidRadius(double v) { return std::isfinite(v) && v > 0.0 && v < kInfiniteRadius; }

// Curvature runs linearly from k0 to k1, positive to the left. A zero length gets dk = 0 instead
// of a division by zero.
Clothoid makePiece(Vec2 p0, Vec2 d0, double k0, double k1, double len) {
  Clothoid c;
  c.p0 = p0;
  c.d0 = d0;
  c.k0 = k0;
  c.length = len;
  c.dk = len > 0.0 ? (k1 - k0) / len : 0.0;
  // A piece that starts straight takes its sense from the curvature at its far end.
  const double k = k0 != 0.0 ? k0 : k1;
  c.sense = k < 0.0 ? -1 : 1;
  return c;
}

// Normalised because centreOf steps one radius along the perpendicular, and a tangent of another
// length would misplace the centre.
Vec2 unitEndDir(const Clothoid& c) {
  const Vec2 t = c.tangentAt(c.length);
  return (1.0 / norm(t)) * t;
}

// Centre of the circle of curvature k touching the curve at p with direction d.
Vec2 centreOf(Vec2 p, Vec2 d, double k) { return p + (1.0 / std::fabs(k)) * (k > 0.0 ? perpLeft(d) : perpRight(d)); }

// Turning of a piece with linear curvature from k0 to k1 over len.
double turning(double k0, double k1, double len) {
  // With one sign throughout, the turning is the area of a trapezoid under the curvature.
  if ((k0 >= 0.0) == (k1 >= 0.0)) return 0.5 * len * (std::fabs(k0) + std::fabs(k1));
  // With a sign change, the areas of two triangles add up instead of cancelling: 0.01 to -0.01
  // over 100 gives 0.25 + 0.25 = 0.5.
  return 0.5 * len * (k0 * k0 + k1 * k1) / std::fabs(k1 - k0);
}

void writeBlock(const Clothoid& c, double* const* b) { encodeClothoid(c, b[0], b[1], b[2], b[3], b[4], b[5], b[6]); }

bool finiteBlock(const Clothoid& c) {
  return std::isfinite(c.p0.x) && std::isfinite(c.p0.y) && std::isfinite(c.d0.x) && std::isfinite(c.d0.y) &&
         std::isfinite(c.k0) && std::isfinite(c.dk) && std::isfinite(c.length);
}

// Moves a piece laid out around the origin: rotation by rot (unit), then
// translation by t.
Clothoid place(Clothoid c, Vec2 rot, Vec2 t) {
  // The position is rotated before it is shifted, as the layout turns about the origin. Curvature
  // and length do not change under this motion.
  c.p0 = t + rotate(c.p0, rot);
  c.d0 = rotate(c.d0, rot);
  return c;
}

// The first root of f on (0, hi], refined; false when f keeps its sign.
template <class F>
bool firstRoot(F&& f, double hi, double& x) {
  // The search starts just above zero, since a zero length or parameter is no transition. x is set
  // only on success.
  const std::vector<double> roots = findRoots(f, hi * 1e-9, hi, 400, -1.0);
  if (roots.empty()) return false;
  x = roots.front();
  return true;
}

int transitionA1(double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2, double* value1,
                 double* value2, double* const* b1, double* const* b2) {
  if (!allSet(cx1, cy1, r1, cx2, cy2, r2, value1, value2)) return kArcTransitionsArcArcOutOfRange;
  for (int i = 0; i < 7; ++i)
    if (!b1[i] || !b2[i]) return kArcTransitionsArcArcOutOfRange;
  const double in[6] = {*cx1, *cy1, *r1, *cx2, *cy2, *r2};
  for (double v : in)
    if (!std::isfinite(v)) return kArcTransitionsArcArcOutOfRange;
  if (!arcTransitionsArcArcValidRadius(*r1) || !arcTransitionsArcArcValidRadius(*r2)) return kArcTransitionsArcArcOutOfRange;
  const Vec2 c1{*cx1, *cy1}, c2{*cx2, *cy2};
  const double R1 = *r1, R2 = *r2;
  const double d = norm(c2 - c1);
  if (!std::isfinite(d)) return kArcTransitionsArcArcOutOfRange;
  // The tolerance grows with the figures involved, so the classification does not depend on the
  // unit of length.
  const double eps = 1e-9 * (R1 + R2 + d);
  if (d <= eps) return kArcTransitionsArcArcDegenerate;  // concentric: no clothoid joins them
  // With radii 100 and 50, a distance of 20 is nested (below 50), 200 is apart (above 150), and
  // 100 means crossing circles.
  const bool nested = d < std::fabs(R1 - R2) - eps;
  const bool apart = d > R1 + R2 + eps;
  if (!nested && !apart) return kArcTransitionsArcArcDegenerate;  // touching or crossing circles

  // Laid out with the first centre at the origin, starting at (R1, 0)
  // northwards (counter-clockwise travel); the distance of the second
  // circle's centre from the origin is matched, then the layout is turned.
  const Vec2 p0{R1, 0.0}, d0{0.0, 1.0};
  const double k1 = 1.0 / R1;
  Clothoid first, second;
  double a = 0.0, total = 0.0;
  if (nested) {
    // Both curvatures are positive here, as the spiral keeps turning the same way from one circle
    // into the other.
    const double k2 = 1.0 / R2;
    auto layout = [&](double len) { return makePiece(p0, d0, k1, k2, len); };
    // Mismatch between the centre distance reached and the one wanted. As len nears zero the
    // layout gives |R1 - R2|, which exceeds d for nested circles.
    auto f = [&](double len) {
      const Clothoid c = layout(len);
      return norm(centreOf(c.basePointAt(len), unitEndDir(c), k2)) - d;
    };
    // The turning is len * (k1 + k2) / 2, so this bound keeps it just under a full turn. Radii 100
    // and 50 give about 4 pi / 0.03 = 418.9.
    const double lmax = 2.0 * kFullTurn / (k1 + k2) * (1.0 - 1e-9);
    double len = 0.0;
    if (!firstRoot(f, lmax, len)) return kArcTransitionsArcArcNoSolution;
    first = layout(len);
    const Vec2 pe = first.basePointAt(len);
    // One spiral is enough, but the second block is written too, as a zero-length piece holding
    // the end point, direction and curvature.
    second = makePiece(pe, unitEndDir(first), k2, k2, 0.0);
    // The divisor is not zero, because nested circles have different radii.
    a = std::sqrt(len / std::fabs(k2 - k1));
    total = len;
  } else {
    // Negative because the second half of the S turns the opposite way.
    const double k2 = -1.0 / R2;
    // One parameter A serves both pieces, which meet at zero curvature. Each length is A^2 / R, so
    // A = 100 and R1 = 200 give 50.
    auto layout = [&](double A, Clothoid& s1, Clothoid& s2) {
      s1 = makePiece(p0, d0, k1, 0.0, A * A * k1);
      s2 = makePiece(s1.basePointAt(s1.length), unitEndDir(s1), 0.0, k2, A * A / R2);
      s2.sense = -1;
    };
    // As A nears zero the centres are R1 + R2 apart, less than d for separate circles, so the S
    // must push them outwards.
    auto f = [&](double A) {
      Clothoid s1, s2;
      layout(A, s1, s2);
      return norm(centreOf(s2.basePointAt(s2.length), unitEndDir(s2), k2)) - d;
    };
    // Each piece turns A^2 / (2 R^2): below pi.
    const double amax = std::sqrt(2.0 * kPi) * std::fmin(R1, R2) * (1.0 - 1e-9);
    if (!firstRoot(f, amax, a)) return kArcTransitionsArcArcNoSolution;
    layout(a, first, second);
    total = first.length + second.length;
  }
  // Turn the layout so that its second centre falls on c2.
  const Vec2 end = second.length > 0.0 ? second.basePointAt(second.length) : second.p0;
  // For the zero-length second piece the stored direction is used as it stands.
  const Vec2 ce = centreOf(end, second.length > 0.0 ? unitEndDir(second) : second.d0,
                           nested ? 1.0 / R2 : -1.0 / R2);
  // The root made the distance from the origin to ce equal to d, so turning ce into the direction
  // from c1 to c2 and shifting by c1 brings it onto c2.
  const double rotAngle = std::atan2(c2.y - c1.y, c2.x - c1.x) - std::atan2(ce.y, ce.x);
  const Vec2 rot = unitAt(rotAngle);
  first = place(first, rot, c1);
  second = place(second, rot, c1);
  if (!finiteBlock(first) || !finiteBlock(second) || !std::isfinite(a) || !std::isfinite(total))
    return kArcTransitionsArcArcOutOfRange;
  writeBlock(first, b1);
  writeBlock(second, b2);
  *value1 = a;
  *value2 = total;
  return kArcTransitionsArcArcOk;
}

// A2 (atEnd false) and A3 (atEnd true).
int transitionPoint(bool atEnd, double* cx, double* cy, double* r, double* px, double* py, int* flag, double* r2,
                    double* value, double* result, double* ncx, double* ncy, double* const* b) {
  if (!allSet(cx, cy, r, px, py, flag, r2, value, result, ncx, ncy)) return kArcTransitionsArcArcOutOfRange;
  for (int i = 0; i < 7; ++i)
    if (!b[i]) return kArcTransitionsArcArcOutOfRange;
  const double in[6] = {*cx, *cy, *r, *px, *py, *value};
  for (double v : in)
    if (!std::isfinite(v)) return kArcTransitionsArcArcOutOfRange;
  if (!arcTransitionsArcArcValidRadius(*r) || !arcTransitionsArcArcValidRadius(*r2) || !(*value > 0.0) || *flag < 0 || *flag > 3) return kArcTransitionsArcArcOutOfRange;
  const Vec2 c{*cx, *cy}, p{*px, *py};
  const double R = *r, Ro = *r2, L = *value;
  // The low bit selects clockwise travel. Flag 3 sets both bits: clockwise on the fixed circle and
  // counter-clockwise on the other.
  const int travel = (*flag & 1) ? -1 : 1;   // on the fixed circle
  const bool reverse = (*flag & 2) != 0;     // the other circle turns the other way
  const double kFixed = travel / R;
  const double kOther = (reverse ? -travel : travel) / Ro;
  // Equal curvatures would leave a plain arc and make the divisor in the parameter below zero.
  if (!reverse && std::fabs(kFixed - kOther) <= 1e-12 * std::fabs(kFixed)) return kArcTransitionsArcArcDegenerate;
  const double rp = norm(p - c);
  if (!std::isfinite(rp)) return kArcTransitionsArcArcOutOfRange;
  // A point at the centre has no radial direction to project along.
  if (rp <= 1e-12 * (R + norm(c) + norm(p))) return kArcTransitionsArcArcDegenerate;
  if (turning(kFixed, kOther, L) >= kFullTurn) return kArcTransitionsArcArcNoSolution;
  const Vec2 u = (1.0 / rp) * (p - c);
  // The point need not lie on the circle, as it is projected radially. With centre (0, 0), R = 100
  // and p = (30, 40), the contact point is (60, 80).
  const Vec2 on = c + R * u;
  const Vec2 t = travel > 0 ? perpLeft(u) : perpRight(u);
  Clothoid clo;
  Vec2 centre;
  if (!atEnd) {
    clo = makePiece(on, t, kFixed, kOther, L);
    centre = centreOf(clo.basePointAt(L), unitEndDir(clo), kOther);
  } else {
    // Laid out backwards from the point, then read forwards.
    const Clothoid back = makePiece(on, -1.0 * t, -kFixed, -kOther, L);
    const Vec2 q = back.basePointAt(L);
    // Negated again to recover the forward direction at the far end, which is where the forward
    // curve starts.
    const Vec2 dq = -1.0 * unitEndDir(back);
    clo = makePiece(q, dq, kOther, kFixed, L);
    centre = centreOf(q, dq, kOther);
  }
  const double a = std::sqrt(L / std::fabs(kOther - kFixed));
  if (!finiteBlock(clo) || !std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(a))
    return kArcTransitionsArcArcOutOfRange;
  writeBlock(clo, b);
  *result = a;
  *ncx = centre.x;
  *ncy = centre.y;
  return kArcTransitionsArcArcOk;
}

// KXN_B7(s) declares the parameters s0 to s6 and KXN_ARR(s) gathers them into an array s, so both
// must be used with the same name.
#define KXN_B7(n) double *n##0, double *n##1, double *n##2, double *n##3, double *n##4, double *n##5, double *n##6
#define KXN_ARR(n) double* const n[7] = {n##0, n##1, n##2, n##3, n##4, n##5, n##6}

}  // namespace

extern "C" {

// The s block receives the piece leaving the first circle, the t block the one after it.
int KX_JCL_A1(double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2, double* value1,
              double* value2, KXN_B7(s), KXN_B7(t)) {
  KXN_ARR(s);
  KXN_ARR(t);
  return transitionA1(cx1, cy1, r1, cx2, cy2, r2, value1, value2, s, t);
}

// The transition starts on the fixed circle and ends with the curvature of the other one.
int KX_JCL_A2(double* cx, double* cy, double* r, double* px, double* py, int* flag, double* r2, double* value,
              double* result, double* ncx, double* ncy, KXN_B7(s)) {
  KXN_ARR(s);
  return transitionPoint(false, cx, cy, r, px, py, flag, r2, value, result, ncx, ncy, s);
}

// The transition ends on the fixed circle, so its block starts at the other circle.
int KX_JCL_A3(double* cx, double* cy, double* r, double* px, double* py, int* flag, double* r2, double* value,
              double* result, double* ncx, double* ncy, KXN_B7(s)) {
  KXN_ARR(s);
  return transitionPoint(true, cx, cy, r, px, py, flag, r2, value, result, ncx, ncy, s);
}

// The JCS twins share the JCL computation: nothing distinguishes them for
// these constructions.
int KX_JCS_A1(double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2, double* value1,
              double* value2, KXN_B7(s), KXN_B7(t)) {
  // The blocks are passed on pointer by pointer, in the order in which the macro declares them.
  return KX_JCL_A1(cx1, cy1, r1, cx2, cy2, r2, value1, value2, s0, s1, s2, s3, s4, s5, s6, t0, t1, t2, t3, t4,
                   t5, t6);
}

int KX_JCS_A2(double* cx, double* cy, double* r, double* px, double* py, int* flag, double* r2, double* value,
              double* result, double* ncx, double* ncy, KXN_B7(s)) {
  return KX_JCL_A2(cx, cy, r, px, py, flag, r2, value, result, ncx, ncy, s0, s1, s2, s3, s4, s5, s6);
}

int KX_JCS_A3(double* cx, double* cy, double* r, double* px, double* py, int* flag, double* r2, double* value,
              double* result, double* ncx, double* ncy, KXN_B7(s)) {
  return KX_JCL_A3(cx, cy, r, px, py, flag, r2, value, result, ncx, ncy, s0, s1, s2, s3, s4, s5, s6);
}

}  // extern "C"
