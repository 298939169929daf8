// Private core of the clothoid routines: decoding the value blocks, exact
// evaluation, root finding. All angles and curvatures here are in the
// mathematical sense (counter-clockwise positive); the blocks use radii that
// are positive clockwise, and decode/encode convert.
#pragma once

#include <native/Fresnel.h>
#include <native/NativeMarks.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kxn {

constexpr double kPi = 3.14159265358979323846;
// The most a piece may turn (curvature times length at its sharper end, in
// radians, about 64 full turns). Beyond it the values describe no road
// geometry, and refusing them keeps every routine's work bounded.
constexpr double kMaxTurning = 400.0;

struct Vec2 {
  double x = 0.0, y = 0.0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(double s, Vec2 a) { return {s * a.x, s * a.y}; }
inline double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline double norm(Vec2 a) { return std::hypot(a.x, a.y); }
inline Vec2 perpLeft(Vec2 a) { return {-a.y, a.x}; }
inline Vec2 perpRight(Vec2 a) { return {a.y, -a.x}; }
// a rotated by the unit vector (c, s).
inline Vec2 rotate(Vec2 a, Vec2 cs) { return {a.x * cs.x - a.y * cs.y, a.x * cs.y + a.y * cs.x}; }
inline Vec2 unitAt(double angle) { return {std::cos(angle), std::sin(angle)}; }

// Curvature of a signed radius (clockwise positive) in the mathematical
// sense; 0 for a magnitude of 1e20 or more.
inline double curvatureOfRadius(double radius) {
  return std::fabs(radius) >= kInfiniteRadius ? 0.0 : -1.0 / radius;
}

// A clothoid piece: start point, unit start direction, curvature at the
// start and its rate, length; plus the lateral offset (positive right).
struct Clothoid {
  Vec2 p0;
  Vec2 d0{1.0, 0.0};
  double k0 = 0.0;
  double dk = 0.0;
  double length = 0.0;
  double offset = 0.0;
  int sense = -1;  // -1 clockwise, +1 counter-clockwise (sign of the curvature of the piece)

  // Curvature at s; a value within the rounding of k0 + dk s is exactly 0, so
  // a straight end stays straight.
  double curvatureAt(double s) const {
    const double k = k0 + dk * s;
    return std::fabs(k) <= 4.5e-16 * (std::fabs(k0) + std::fabs(dk * s)) ? 0.0 : k;
  }
  // Tangent angle at s relative to the start direction.
  double turnAt(double s) const { return s * (k0 + 0.5 * dk * s); }
  Vec2 tangentAt(double s) const { return rotate(unitAt(turnAt(s)), d0); }
  // Point of the base curve at the base distance s (any real s).
  Vec2 basePointAt(double s) const;
  // Point of the offset curve at the base distance s.
  Vec2 pointAt(double s) const {
    const Vec2 p = basePointAt(s);
    if (offset == 0.0) return p;
    return p + offset * perpRight(tangentAt(s));
  }
  // Speed of the offset curve relative to the base: 1 + offset * curvature.
  double speedAt(double s) const { return 1.0 + offset * curvatureAt(s); }
  // Arc length of the offset curve from 0 to the base distance s (signed).
  double offsetLengthAt(double s) const;
  // Inverse of offsetLengthAt; false when the offset curve degenerates.
  bool baseDistAtOffsetLength(double ell, double& s) const;
  double totalLength() const { return offsetLengthAt(length); }
  // Signed radius (clockwise positive) of the offset curve at s, clamped to
  // +-1e20; the sense of the piece where the curvature is 0.
  double radiusAt(double s) const;
  // Unit tangent of the offset curve in its direction of travel.
  Vec2 offsetTangentAt(double s) const {
    const Vec2 t = tangentAt(s);
    return speedAt(s) < 0.0 ? -1.0 * t : t;
  }
};

// Decodes eight (or, with offset null, seven) block values. Returns 0 or the
// validity code of KX_JCL_F15 (1 not finite, 2 length, 3 direction, 4 radius).
// allowZeroLength accepts a piece of length 0 (spiral blocks of transitions).
int decodeClothoid(const double* r1, const double* r2, const double* len, const double* bx, const double* by,
                   const double* dx, const double* dy, const double* offset, Clothoid& c,
                   bool allowZeroLength = false);
// Writes the seven block values of a piece (no offset).
void encodeClothoid(const Clothoid& c, double* r1, double* r2, double* len, double* bx, double* by, double* dx,
                    double* dy);
// Signed radii (clockwise positive) of a piece from its end curvatures.
void radiiOfCurvatures(double kStart, double kEnd, int senseHint, double& r1, double& r2);

// Integral over [0, 1] of (cos, sin)(a t + b t^2): exact through the Fresnel
// integrals where that is well conditioned, Gauss-Legendre pieces elsewhere.
Vec2 phaseIntegral(double a, double b);

// The phase moments: integrals over [0, 1] of t^j exp(i (a t + b t^2)) for
// j = 0, 1, 2 (m0 is phaseIntegral(a, b); i m1 and i m2 are its derivatives
// in a and b).
//
// phaseMomentsGeneral takes m0 from phaseIntegral and the others by parts,
// or from Gauss-Legendre pieces where b is too small for that.
void phaseMomentsGeneral(double a, double b, Vec2& m0, Vec2& m1, Vec2& m2);
// The same given m0 = phaseIntegral(a, b).
void phaseMomentsGivenM0(double a, double b, const Vec2& m0, Vec2& m1, Vec2& m2);
// All three in one Gauss-Legendre pass for a piece that turns little
// (|a| + 2|b| at most kCompactTurning); false, with nothing written, beyond.
constexpr double kCompactTurning = 8.0;
bool phaseMomentsCompact(double a, double b, Vec2& m0, Vec2& m1, Vec2& m2);

// The moments m0 .. m4 (t^0 .. t^4) in one symmetric Gauss-Legendre pass of
// eight to twelve points for |a + b| <= kWideSlope and |b| <= kWideBend (a
// phase that turns by a few radians and bends by up to three); false, with
// nothing written, beyond. m0 is good to 2e-15, the higher moments (whose
// integrands are sharper) to 1e-13. With frame given, the moments are left
// in the frame of the phase at t = 1/2, which frame receives: the true
// moments are those turned by it.
constexpr double kWideSlope = 4.0, kWideBend = 3.0;
bool phaseMomentsWide(double a, double b, Vec2 (&m)[5], Vec2* frame = nullptr);
// The same from five or six points: m0 good to about 2e-7 where |b| <= 1.2
// and |a + b| <= 1.5 (five), 2e-8 elsewhere where |b| <= 1.5 and
// |a + b| <= 2, 3e-6 at worst; a cheap model for iterating towards a root.
bool phaseMomentsRough(double a, double b, Vec2 (&m)[5], Vec2* frame = nullptr);
// The same two passes bound inside the library: the solvers call these, so
// that their calls go straight to the code instead of through the library's
// symbol table (and cannot be replaced from outside).
[[gnu::visibility("hidden")]] bool wideMomentsLocal(double a, double b, Vec2 (&m)[5], Vec2* frame);
[[gnu::visibility("hidden")]] bool roughMomentsLocal(double a, double b, Vec2 (&m)[5], Vec2* frame);

// The clothoid from the origin (direction +x) that reaches q, given the
// curvature at its start (endHeld false) or at its end (endHeld true): its
// start curvature, rate and length. solveThroughPoint takes
// solveThroughPointNear where that settles the question and
// solveThroughPointDamped elsewhere; false when no clothoid is found.
bool solveThroughPoint(double kGiven, bool endHeld, Vec2 q, double& k0, double& dk, double& L);
// Damped Newton from several starting lengths, for every phase.
bool solveThroughPointDamped(double kGiven, bool endHeld, Vec2 q, double& k0, double& dk, double& L);
// For a clothoid that turns little (the wide range of the moments): Newton
// with a second-order correction, on the six-point model and then with
// exact moments until the step is small enough to be final. False when the
// answer leaves that range or does not settle in three exact steps.
bool solveThroughPointNear(double kGiven, bool endHeld, Vec2 q, double& k0, double& dk, double& L);

// The near solver's start from its table: (L, b) within a few 1e-6 of the
// solution where the table covers the target (chord angle up to 0.8, |kGiven
// |q|| up to 1.2, away from where no clothoid reaches the target); false
// elsewhere.
bool throughPointTableStart(double kGiven, bool endHeld, Vec2 q, double& L, double& b);

// End point (relative to the start, start direction +x) of a piece of length
// s that starts with curvature k0 and changes it at the rate dk.
inline Vec2 localPoint(double k0, double dk, double s) {
  const Vec2 i = phaseIntegral(k0 * s, 0.5 * dk * s * s);
  return {s * i.x, s * i.y};
}

// Points and unit tangents of one piece in its start frame (start at the
// origin, direction +x), for many distances along it. About the clothoid's
// own origin (where the curvature passes 0) every point costs one Fresnel
// pair, which also yields the tangent; lines and circles have a closed form;
// where the Fresnel form would lose digits (a nearly circular piece, or one
// winding very many times) the general phase integral is used.
class LocalEvaluator {
public:
  LocalEvaluator() = default;
  LocalEvaluator(double k0, double dk, double length);
  // Point and unit tangent at the base distance s (0 <= s <= length; a
  // little beyond either end keeps nearly the same accuracy).
  void at(double s, Vec2& p, Vec2& t) const;
  // The point alone.
  Vec2 point(double s) const {
    if (mode_ != Mode::Fresnel) return generalPoint(s);
    double c, sn;
    fresnelCS(x0_ + s * rate_, c, sn);
    Vec2 p = rotate({scale_ * (c - e0_.x), scale_ * (sn - e0_.y)}, turn_);
    p.y *= flip_;
    return p;
  }

  // Where the piece is a part of the standard clothoid: the point at s of
  // the piece placed at p0 in direction d0 is p0 + colC (C - e0.x) +
  // colS (S - e0.y), with (C, S) the Fresnel pair at startArgument() +
  // s rate(). The two columns join the scaling, the turn, the mirror and
  // the placement into one linear map. False for the other modes.
  bool standardMap(Vec2 d0, Vec2& e0, Vec2& colC, Vec2& colS) const {
    if (mode_ != Mode::Fresnel) return false;
    e0 = e0_;
    const Vec2 c = rotate({scale_, 0.0}, turn_), s = rotate({0.0, scale_}, turn_);
    colC = rotate({c.x, flip_ * c.y}, d0);
    colS = rotate({s.x, flip_ * s.y}, d0);
    return true;
  }

  // Whether the piece is evaluated as a part of the standard clothoid
  // (C(x), S(x)); x runs from startArgument() at the start, growing by rate()
  // per unit of length.
  bool onStandardClothoid() const { return mode_ == Mode::Fresnel; }
  double startArgument() const { return x0_; }
  double rate() const { return rate_; }
  // Point and unit tangent at the argument x, from the standard clothoid's
  // point (c, s) and direction (cosPhase, sinPhase) there.
  void fromStandard(Vec2 cs, Vec2 dir, Vec2& p, Vec2& t) const {
    p = rotate({scale_ * (cs.x - e0_.x), scale_ * (cs.y - e0_.y)}, turn_);
    t = rotate(dir, turn_);
    p.y *= flip_;
    t.y *= flip_;
  }

private:
  Vec2 generalPoint(double s) const;

  enum class Mode { Circle, Fresnel, General };
  Mode mode_ = Mode::Circle;
  double k0_ = 0.0, dk_ = 0.0;
  double flip_ = 1.0;   // -1: the piece is the mirror image (y -> -y) of one with dk > 0
  double rate_ = 0.0;   // Fresnel argument per unit length, sqrt(|dk| / pi)
  double x0_ = 0.0;     // Fresnel argument at the start
  Vec2 e0_;             // (C, S) at x0
  Vec2 turn_{1.0, 0.0}; // rotation by minus the phase at x0
  double scale_ = 0.0;  // sqrt(pi / |dk|)
};

// Points of the standard clothoid (C(x), S(x)) for x >= 0, one where its
// tangent has turned by each whole radian (x_j = sqrt(2 j / pi)), with the
// unit tangent there; computed once. Up to x = 17, beyond every piece that
// the turning limit admits.
struct StandardPoint {
  double x;
  Vec2 cs;   // (C(x), S(x))
  Vec2 dir;  // (cos, sin)(pi x^2 / 2)
};
struct StandardTable {
  static constexpr double kStep = 1.0;  // turning from one point to the next
  const StandardPoint* points;
  int count;
};
StandardTable standardTable();

// A point of a piece in its start frame: base distance, base point, unit
// tangent, curvature.
struct StationPoint {
  double s;
  Vec2 p, t;
  double k;
};

// The clothoid of one block of eight values, decoded, with its evaluator.
// Routines that answer questions about one curve (points along it, closest
// points) take it from prepareClothoid, which keeps the last curve each
// thread asked about: callers walk one curve with many questions, and
// decoding and setting up the evaluator cost as much as one question.
struct PreparedClothoid {
  static constexpr int kMaxStations = 64;
  Clothoid c;
  LocalEvaluator ev;
  // The stations of the closest-point search, which depend on the curve
  // alone: filled by its first search; -1 until then, 0 when there are more
  // than kMaxStations.
  int stationCount = -1;
  StationPoint stations[kMaxStations];
  // The point at a base distance in one step (see standardMap), set up for
  // a curve without offset on the standard clothoid; direct false else.
  struct DirectPoint {
    bool direct = false;
    double x0 = 0.0, rate = 0.0;
    double lo = 0.0, hi = 0.0;  // the admitted base distances
    Vec2 p0, e0, colC, colS;
  } point;
};

// The last prepared clothoid of a thread and the values it came from.
struct PreparedEntry {
  double key[8];
  bool valid;
  PreparedClothoid prepared;
};
// The calling thread's entry.
PreparedEntry& preparedEntry();
// Decodes the values into the entry (the entry is invalid on failure).
PreparedClothoid* prepareClothoidAfresh(PreparedEntry& entry, const double (&key)[8], const double* offset,
                                        int& code);

// The prepared clothoid of the eight values (offset may be null: 0), or
// null with code set to decodeClothoid's validity code. Valid until the
// thread's next call.
inline PreparedClothoid* prepareClothoid(const double* r1, const double* r2, const double* len, const double* bx,
                                         const double* by, const double* dx, const double* dy, const double* offset,
                                         int& code) {
  PreparedEntry& entry = preparedEntry();
  const double key[8] = {*r1, *r2, *len, *bx, *by, *dx, *dy, offset ? *offset : 0.0};
  // Bitwise: a value that compares equal but differs in its bits (0 and -0)
  // only costs a fresh decoding.
  std::uint64_t differ = entry.valid ? 0 : 1;
  for (int i = 0; i < 8; ++i)
    differ |= std::bit_cast<std::uint64_t>(key[i]) ^ std::bit_cast<std::uint64_t>(entry.key[i]);
  if (differ == 0) {
    code = 0;
    return &entry.prepared;
  }
  return prepareClothoidAfresh(entry, key, offset, code);
}

// Closest base distance on [0, length] to a point (ends included): the
// global minimum of the distance from q to the (offset) curve. When point is
// not null it receives the closest point of the (offset) curve.
double closestBaseDist(PreparedClothoid& pc, Vec2 q, Vec2* point = nullptr);
// The same for a decoded piece (prepared afresh).
double closestBaseDist(const Clothoid& c, Vec2 q, Vec2* point = nullptr);

// Roots of a continuous function on [a, b]: the interval is cut into n equal
// parts, each sign change is refined by Brent's method, and near-zero local
// minima of |f| between samples (touching points) are refined by golden
// section and kept when |f| <= touchTol; a negative touchTol skips that
// search. Sorted, duplicates merged.
template <class F>
std::vector<double> findRoots(F&& f, double a, double b, int n, double touchTol);

// Brent's method on a bracketing interval (fa, fb of opposite signs or zero).
template <class F>
double brent(F&& f, double a, double b, double fa, double fb);

// Number of samples that keeps the turning between two samples small.
int sampleCount(const Clothoid& c, double extraTurn = 0.0);


// ---------------------------------------------------------------------------
// Template definitions.

template <class F>
double brent(F&& f, double a, double b, double fa, double fb) {
  if (fa == 0.0) return a;
  if (fb == 0.0) return b;
  double c = a, fc = fa, d = b - a, e = d;
  for (int iter = 0; iter < 200; ++iter) {
    if ((fb > 0) == (fc > 0)) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b; b = c; c = a;
      fa = fb; fb = fc; fc = fa;
    }
    const double tol = 2.0 * 2.2e-16 * std::fabs(b) + 1e-300;
    const double m = 0.5 * (c - b);
    if (std::fabs(m) <= tol || fb == 0.0) return b;
    if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
      double p, q, r;
      const double s = fb / fa;
      if (a == c) {
        p = 2.0 * m * s;
        q = 1.0 - s;
      } else {
        q = fa / fc;
        r = fb / fc;
        p = s * (2.0 * m * q * (q - r) - (b - a) * (r - 1.0));
        q = (q - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0) q = -q; else p = -p;
      if (2.0 * p < std::fmin(3.0 * m * q - std::fabs(tol * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = m;
        e = m;
      }
    } else {
      d = m;
      e = m;
    }
    a = b;
    fa = fb;
    b += (std::fabs(d) > tol) ? d : (m > 0 ? tol : -tol);
    fb = f(b);
  }
  return b;
}

template <class F>
std::vector<double> findRoots(F&& f, double a, double b, int n, double touchTol) {
  std::vector<double> roots;
  if (!(b >= a) || n < 1) return roots;
  std::vector<double> xs(n + 1), fs(n + 1);
  for (int i = 0; i <= n; ++i) {
    xs[i] = (i == n) ? b : a + (b - a) * i / n;
    fs[i] = f(xs[i]);
  }
  for (int i = 0; i <= n; ++i) {
    if (fs[i] == 0.0) roots.push_back(xs[i]);
    if (i < n && ((fs[i] < 0 && fs[i + 1] > 0) || (fs[i] > 0 && fs[i + 1] < 0)))
      roots.push_back(brent(f, xs[i], xs[i + 1], fs[i], fs[i + 1]));
  }
  // Touching points: a sample whose |f| is a strict local minimum without a
  // sign change around it; refine the minimum of |f| by golden section.
  for (int i = 0; i <= n && touchTol >= 0.0; ++i) {
    const double fi = std::fabs(fs[i]);
    const double fl = i > 0 ? std::fabs(fs[i - 1]) : HUGE_VAL;
    const double fr = i < n ? std::fabs(fs[i + 1]) : HUGE_VAL;
    if (fs[i] == 0.0 || !(fi <= fl && fi <= fr)) continue;
    if (i > 0 && (fs[i - 1] > 0) != (fs[i] > 0)) continue;
    if (i < n && (fs[i + 1] > 0) != (fs[i] > 0)) continue;
    double lo = i > 0 ? xs[i - 1] : xs[i];
    double hi = i < n ? xs[i + 1] : xs[i];
    const double g = 0.6180339887498949;
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    double f1 = std::fabs(f(x1)), f2 = std::fabs(f(x2));
    for (int it = 0; it < 80 && hi - lo > 1e-15 * (1.0 + std::fabs(lo)); ++it) {
      if (f1 < f2) {
        hi = x2; x2 = x1; f2 = f1; x1 = hi - g * (hi - lo); f1 = std::fabs(f(x1));
      } else {
        lo = x1; x1 = x2; f1 = f2; x2 = lo + g * (hi - lo); f2 = std::fabs(f(x2));
      }
    }
    const double xm = 0.5 * (lo + hi);
    if (std::fabs(f(xm)) <= touchTol) roots.push_back(xm);
  }
  std::sort(roots.begin(), roots.end());
  std::vector<double> merged;
  const double mergeTol = 1e-9 * (b - a) + 1e-12;
  for (double r : roots)
    if (merged.empty() || r - merged.back() > mergeTol) merged.push_back(r);
  return merged;
}

}  // namespace kxn

namespace kxn {

// A two-tangent corner P1 -> PI -> P2 and its local frame: origin PI, x
// along the first tangent, y towards the inner side of the turn. In that
// frame the second tangent leaves PI at the angle delta in (0, pi).
struct Corner {
  Vec2 pi;
  Vec2 u1, u2;   // unit directions P1 -> PI and PI -> P2
  Vec2 inner;    // unit normal of u1 towards the inner side
  double len1 = 0.0, len2 = 0.0;
  double delta = 0.0;  // deflection angle, positive
  int sense = 1;       // +1 counter-clockwise turn, -1 clockwise
  Vec2 toGlobal(Vec2 local) const { return pi + local.x * u1 + local.y * inner; }
  Vec2 dirToGlobal(Vec2 local) const { return local.x * u1 + local.y * inner; }
  Vec2 toLocal(Vec2 g) const { return {dot(g - pi, u1), dot(g - pi, inner)}; }
  // Signed radius (clockwise positive) of a radius magnitude in the corner's sense.
  double signedRadius(double r) const { return sense < 0 ? r : -r; }
  // Straight start radius carrying the corner's sense.
  double straightRadius() const { return sense < 0 ? kInfiniteRadius : -kInfiniteRadius; }
};

// False for a zero-length tangent, or a straight or reversing corner.
bool makeCorner(const double* p1x, const double* p1y, const double* pix, const double* piy, const double* p2x,
                const double* p2y, Corner& c);

// Checks that no pointer is null.
template <class... P>
bool allSet(P... p) {
  return ((p != nullptr) && ...);
}

// Finite-or-zero: every output goes through this so no NaN ever leaves.
inline double finiteOr(double v, double fallback = 0.0) { return std::isfinite(v) ? v : fallback; }

}  // namespace kxn
