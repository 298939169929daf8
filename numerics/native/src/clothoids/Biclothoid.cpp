// Two-tangent biclothoids (B-routines): two clothoids from the first tangent
// to the second that meet with a common radius.
#include "ClothoidCore.h"

#include <native/NativeBiclothoid.h>

using namespace kxn;

namespace {

// Statuses 0 to 3 are successes: bits 1 and 2 say which tangent is overrun, 3 means both. Failures
// start at 4 and must be told apart by comparing with 3, not by testing bits, since kNoSolution
// (5) also has bit 1 set.
constexpr int kBiclothoidOk = 0;
constexpr int kDegenerate = 4;
constexpr int kNoSolution = 5;
constexpr int kOutOfRange = 6;
constexpr int kNotOnTangent = 7;

// The biclothoid's shape in the corner's local frame for a common radius R
// and lengths L1, L2 (their turning angles L/(2R) add up to the deflection).
struct Shape {
  // Lengths and vectors are in a frame with the start at the origin and the first tangent along
  // +x. R is a positive size here; the side of the turn comes back in only when the blocks are
  // written.
  double R = 0, L1 = 0, L2 = 0;
  Vec2 meet;        // meeting point, relative to the start
  double meetTurn = 0;
  Vec2 end;         // end point, relative to the start
  double t1 = 0, t2 = 0;  // tangent lengths PI - start, PI - end
};

// Builds the shape from R, L1 and L2. The caller must have chosen them so that (L1 + L2) / (2R)
// equals k.delta; this is not checked, and the tangent lengths below are meaningless otherwise.
bool makeShape(const Corner& k, double R, double L1, double L2, Shape& sh) {
  // The negated comparisons also reject NaN, which a plain "R <= 0" would let through.
  if (!(R > 0.0) || !(L1 > 0.0) || !(L2 > 0.0) || !std::isfinite(R) || !std::isfinite(L1) || !std::isfinite(L2))
    return false;
  sh.R = R;
  sh.L1 = L1;
  sh.L2 = L2;
  // Curvature grows linearly from 0 to 1/R over L1, hence the rate 1 / (R * L1).
  sh.meet = localPoint(0.0, 1.0 / (R * L1), L1);
  sh.meetTurn = L1 / (2.0 * R);
  // The second clothoid is computed in its own frame, with curvature falling from 1/R to 0 over
  // L2, then turned by the direction reached at the meeting point and attached there.
  sh.end = sh.meet + rotate(localPoint(1.0 / R, -1.0 / (R * L2), L2), unitAt(sh.meetTurn));
  const Vec2 u2 = unitAt(k.delta);
  // Solves end = (t1, 0) + t2 * u2, the corner being at (t1, 0). Crossing with u2 removes t2, and
  // the dot product then gives t2. With a deflection of 90 degrees, u2 is (0, 1), so t1 is end.x
  // and t2 is end.y.
  sh.t1 = cross(sh.end, u2) / std::sin(k.delta);
  sh.t2 = dot(sh.end - Vec2{sh.t1, 0.0}, u2);
  return std::isfinite(sh.t1) && std::isfinite(sh.t2);
}

// Writes the two blocks and returns the status (overrun bits, or failure
// for the strict routines).
int writeShape(const Corner& k, const Shape& sh, bool strict, double* a, double* b) {
  // A tangent length of zero or less would put the start at or past the PI, or the end at or
  // before it, so even the lenient routines refuse it.
  if (!(sh.t1 > 0.0) || !(sh.t2 > 0.0)) return kNoSolution;
  int status = kBiclothoidOk;
  const double tol = 1e-12;
  // The relative tolerance keeps rounding from flagging a curve that uses the tangent exactly to
  // its end.
  if (sh.t1 > k.len1 * (1.0 + tol)) status |= 1;
  if (sh.t2 > k.len2 * (1.0 + tol)) status |= 2;
  // Leaves before a and b are touched, so a strict failure produces no blocks.
  if (strict && status != kBiclothoidOk) return kNoSolution;
  const Vec2 start = k.pi - sh.t1 * k.u1;
  // First clothoid: straight on the first tangent to the radius R.
  a[0] = k.straightRadius();
  a[1] = sh.R;
  a[2] = sh.L1;
  a[3] = start.x;
  a[4] = start.y;
  a[5] = k.u1.x;
  a[6] = k.u1.y;
  // Second clothoid: from R at the meeting point to straight on the second tangent.
  const Vec2 meet = start + k.dirToGlobal(sh.meet);
  const Vec2 dir = k.dirToGlobal(unitAt(sh.meetTurn));
  b[0] = k.signedRadius(sh.R);
  b[1] = kInfiniteRadius;
  b[2] = sh.L2;
  b[3] = meet.x;
  b[4] = meet.y;
  b[5] = dir.x;
  b[6] = dir.y;
  for (int i = 0; i < 7; ++i) {
    a[i] = finiteOr(a[i]);
    b[i] = finiteOr(b[i]);
  }
  return status;
}

// Tangent length of a given point on the first (first == true) or second
// tangent: its foot's distance from PI; strict routines want it on the line.
int pointOnTangent(const Corner& k, const double* qx, const double* qy, bool first, bool strict, double& t) {
  // On this return and the next, t stays unset; callers may use it only when the status is
  // kBiclothoidOk.
  if (!std::isfinite(*qx) || !std::isfinite(*qy)) return kOutOfRange;
  const Vec2 rel = Vec2{*qx, *qy} - k.pi;
  const Vec2 u = first ? k.u1 : k.u2;
  // The cross product is the point's distance from the line. The tolerance is 1e-9 up to a
  // distance of 1 from PI and grows in proportion beyond: 1e-6 at 1000.
  if (strict && std::fabs(cross(u, rel)) > 1e-9 * std::max(1.0, norm(rel))) return kNotOnTangent;
  // The first tangent runs towards PI, so its points lie against u1 and the sign is flipped. With
  // PI at the origin and u1 = (1, 0), the point (-10, 3) gives t = 10 when lenient and
  // kNotOnTangent when strict; (5, 0) gives -5 and so kNoSolution.
  t = first ? -dot(rel, u) : dot(rel, u);
  return t > 0.0 ? kBiclothoidOk : kNoSolution;
}

// The seven blocks of the two clothoids, as the routine's last arguments.
struct Blocks {
  // Slot order in both: start radius, end radius, length, start x, start y, direction x, direction
  // y.
  double a[7] = {}, b[7] = {};
};

void copyOut(const Blocks& bl, double** a, double** b) {
  for (int i = 0; i < 7; ++i) {
    *a[i] = bl.a[i];
    *b[i] = bl.b[i];
  }
}

// Scales a shape built for R = 1 so that the tangent length on the given
// side equals t.
bool scaledShape(const Corner& k, double l1PerR, double l2PerR, bool firstSide, double t, Shape& sh) {
  // Scaling R, L1 and L2 by one factor keeps the turning angles and scales the tangent lengths by
  // that factor, so no iteration is needed. If the unit shape has t1 = 2 and 50 is wanted, R is
  // 25.
  Shape unit;
  if (!makeShape(k, 1.0, l1PerR, l2PerR, unit)) return false;
  const double ref = firstSide ? unit.t1 : unit.t2;
  if (!(ref > 0.0)) return false;
  const double R = t / ref;
  return makeShape(k, R, l1PerR * R, l2PerR * R, sh);
}

#define KXN_BLOCK_PARAMS                                                                               \
  double *a1, double *a2, double *a3, double *a4, double *a5, double *a6, double *a7, double *b1, double *b2, \
      double *b3, double *b4, double *b5, double *b6, double *b7
// The ARGS macros pass on the names that the PARAMS macros declare, so both lists must keep the
// same names and order.
#define KXN_BLOCK_ARGS a1, a2, a3, a4, a5, a6, a7, b1, b2, b3, b4, b5, b6, b7
#define KXN_CORNER_PARAMS double *p1x, double *p1y, double *pix, double *piy, double *p2x, double *p2y
#define KXN_CORNER_ARGS p1x, p1y, pix, piy, p2x, p2y

// Common tail: writes the outputs, the blocks, returns the status.
int finish(const Corner& k, const Shape& sh, bool strict, std::initializer_list<double*> outs,
           std::initializer_list<double> values, KXN_BLOCK_PARAMS) {
  // The blocks are built in a local copy, so the caller's variables stay untouched when the status
  // is a failure.
  Blocks bl;
  const int status = writeShape(k, sh, strict, bl.a, bl.b);
  if (status > 3) return status;
  auto v = values.begin();
  // Outputs and values are paired by position and the loop is driven by outs; values must hold at
  // least as many entries or the read runs past its end.
  for (double* o : outs) *o = finiteOr(*v++);
  double* pa[7] = {a1, a2, a3, a4, a5, a6, a7};
  double* pb[7] = {b1, b2, b3, b4, b5, b6, b7};
  copyOut(bl, pa, pb);
  return status;
}

bool blocksSet(KXN_BLOCK_PARAMS) { return allSet(KXN_BLOCK_ARGS); }

int symmetricByRadius(bool strict, KXN_CORNER_PARAMS, double* radius, double* o1, double* o2, double* o3,
                      double* o4, KXN_BLOCK_PARAMS) {
  if (!allSet(KXN_CORNER_ARGS, radius, o1, o2, o3, o4) || !blocksSet(KXN_BLOCK_ARGS)) return kOutOfRange;
  Corner k;
  if (!makeCorner(KXN_CORNER_ARGS, k)) return kDegenerate;
  // The sign of the given radius is ignored; the corner decides the side of the turn.
  const double R = std::fabs(*radius);
  if (!(R > 0.0) || !std::isfinite(R)) return kOutOfRange;
  Shape sh;
  // Two equal clothoids turn 2 * L / (2R) = delta in total. For R = 100 and delta = 0.5, L is 50
  // and each turns 0.25.
  const double L = R * k.delta;
  if (!makeShape(k, R, L, L, sh)) return kNoSolution;
  return finish(k, sh, strict, {o1, o2, o3, o4}, {sh.t1, sh.t2, L, std::sqrt(R * L)}, KXN_BLOCK_ARGS);
}

int symmetricByPoint(bool strict, bool firstSide, KXN_CORNER_PARAMS, double* qx, double* qy, double* o1,
                     double* o2, double* o3, double* o4, KXN_BLOCK_PARAMS) {
  if (!allSet(KXN_CORNER_ARGS, qx, qy, o1, o2, o3, o4) || !blocksSet(KXN_BLOCK_ARGS)) return kOutOfRange;
  Corner k;
  if (!makeCorner(KXN_CORNER_ARGS, k)) return kDegenerate;
  double t;
  if (const int st = pointOnTangent(k, qx, qy, firstSide, strict, t); st != kBiclothoidOk) return st;
  Shape sh;
  // At R = 1 the symmetric case has both lengths equal to delta.
  if (!scaledShape(k, k.delta, k.delta, firstSide, t, sh)) return kNoSolution;
  return finish(k, sh, strict, {o1, o2, o3, o4}, {sh.t1, sh.t2, sh.R, sh.L1}, KXN_BLOCK_ARGS);
}

int symmetricByLength(bool strict, KXN_CORNER_PARAMS, double* length, double* o1, double* o2, double* o3,
                      double* o4, double* o5, KXN_BLOCK_PARAMS) {
  if (!allSet(KXN_CORNER_ARGS, length, o1, o2, o3, o4, o5) || !blocksSet(KXN_BLOCK_ARGS)) return kOutOfRange;
  Corner k;
  if (!makeCorner(KXN_CORNER_ARGS, k)) return kDegenerate;
  const double L = *length;
  if (!(L > 0.0) || !std::isfinite(L)) return kOutOfRange;
  // The given length is that of one clothoid, not of the pair; the last output returns the total,
  // 2 * L.
  const double R = L / k.delta;
  Shape sh;
  if (!makeShape(k, R, L, L, sh)) return kNoSolution;
  return finish(k, sh, strict, {o1, o2, o3, o4, o5}, {sh.t1, sh.t2, R, std::sqrt(R * L), 2.0 * L},
                KXN_BLOCK_ARGS);
}

// Lengths per unit radius for the ratio k = L1 / L2: the turning angles
// L1/(2R) + L2/(2R) add up to the deflection.
bool ratioLengths(const Corner& k, double ratio, double& l1, double& l2) {
  if (!(ratio > 0.0) || !std::isfinite(ratio)) return false;
  // For delta = 0.6 and ratio 2, l2 = 0.4 and l1 = 0.8, turning 0.2 and 0.4. A ratio of 1 gives
  // the symmetric case.
  l2 = 2.0 * k.delta / (1.0 + ratio);
  l1 = ratio * l2;
  return true;
}

int unsymmetricByPoint(bool strict, bool firstSide, KXN_CORNER_PARAMS, double* qx, double* qy, double* ratio,
                       double* o1, double* o2, double* o3, double* o4, double* o5, double* o6, KXN_BLOCK_PARAMS) {
  if (!allSet(KXN_CORNER_ARGS, qx, qy, ratio, o1, o2, o3, o4, o5, o6) || !blocksSet(KXN_BLOCK_ARGS))
    return kOutOfRange;
  Corner k;
  if (!makeCorner(KXN_CORNER_ARGS, k)) return kDegenerate;
  double l1, l2, t;
  // Checked before the point, so a bad ratio is reported ahead of a point off the tangent.
  if (!ratioLengths(k, *ratio, l1, l2)) return kOutOfRange;
  if (const int st = pointOnTangent(k, qx, qy, firstSide, strict, t); st != kBiclothoidOk) return st;
  Shape sh;
  if (!scaledShape(k, l1, l2, firstSide, t, sh)) return kNoSolution;
  return finish(k, sh, strict, {o1, o2, o3, o4, o5, o6},
                {sh.t1, sh.t2, sh.R, sh.L1, sh.L2, std::sqrt(sh.R * sh.L1)}, KXN_BLOCK_ARGS);
}

int unsymmetricByRadius(bool strict, KXN_CORNER_PARAMS, double* a, double* b, double* o1, double* o2, double* o3,
                        double* o4, double* o5, double* o6, KXN_BLOCK_PARAMS) {
  if (!allSet(KXN_CORNER_ARGS, a, b, o1, o2, o3, o4, o5, o6) || !blocksSet(KXN_BLOCK_ARGS)) return kOutOfRange;
  Corner k;
  if (!makeCorner(KXN_CORNER_ARGS, k)) return kDegenerate;
  const double R = std::fabs(*a);
  double l1, l2;
  // ratioLengths must come last here: it sets l1 and l2, and they are used only once it has
  // succeeded.
  if (!(R > 0.0) || !std::isfinite(R) || !ratioLengths(k, *b, l1, l2)) return kOutOfRange;
  Shape sh;
  if (!makeShape(k, R, l1 * R, l2 * R, sh)) return kNoSolution;
  return finish(k, sh, strict, {o1, o2, o3, o4, o5, o6},
                {sh.t1, sh.t2, sh.R, sh.L1, sh.L2, std::sqrt(sh.R * sh.L1)}, KXN_BLOCK_ARGS);
}

int unsymmetricByLengths(bool strict, KXN_CORNER_PARAMS, double* o1, double* o2, double* o3, double* o4,
                         double* o5, double* o6, double* o7, KXN_BLOCK_PARAMS) {
  if (!allSet(KXN_CORNER_ARGS, o1, o2, o3, o4, o5, o6, o7) || !blocksSet(KXN_BLOCK_ARGS)) return kOutOfRange;
  Corner k;
  if (!makeCorner(KXN_CORNER_ARGS, k)) return kDegenerate;
  // These slots are outputs too, so they are read before finish() writes the blocks back over
  // them.
  const double L1 = *a3, L2 = *b3;  // the lengths come in the base-length slots
  if (!(L1 > 0.0) || !(L2 > 0.0) || !std::isfinite(L1) || !std::isfinite(L2)) return kOutOfRange;
  // The deflection fixes the radius: lengths 60 and 40 with delta = 0.5 give R = 100 and turns of
  // 0.3 and 0.2.
  const double R = (L1 + L2) / (2.0 * k.delta);
  Shape sh;
  if (!makeShape(k, R, L1, L2, sh)) return kNoSolution;
  return finish(k, sh, strict, {o1, o2, o3, o4, o5, o6, o7},
                {sh.t1, sh.t2, R, L1, L2, L1 / (2.0 * R), L2 / (2.0 * R)}, KXN_BLOCK_ARGS);
}

}  // namespace

extern "C" {

#define KXN_SYM_RADIUS(name, strict)                                                                   \
  int name(KXN_CORNER_PARAMS, double* v, double* o1, double* o2, double* o3, double* o4, KXN_BLOCK_PARAMS) { \
    return symmetricByRadius(strict, KXN_CORNER_ARGS, v, o1, o2, o3, o4, KXN_BLOCK_ARGS);              \
  }
// The JCL entry points are lenient: on an overrun they write the curve and return the bits. Their
// JCS twins return kNoSolution instead and write nothing.
KXN_SYM_RADIUS(KX_JCL_B1, false)
KXN_SYM_RADIUS(KX_JCS_B1, true)

#define KXN_SYM_POINT(name, strict, first)                                                                        \
  int name(KXN_CORNER_PARAMS, double* qx, double* qy, double* o1, double* o2, double* o3, double* o4,            \
           KXN_BLOCK_PARAMS) {                                                                                    \
    return symmetricByPoint(strict, first, KXN_CORNER_ARGS, qx, qy, o1, o2, o3, o4, KXN_BLOCK_ARGS);              \
  }
KXN_SYM_POINT(KX_JCL_B2, false, true)
KXN_SYM_POINT(KX_JCS_B2, true, true)
KXN_SYM_POINT(KX_JCL_B3, false, false)
KXN_SYM_POINT(KX_JCS_B3, true, false)

#define KXN_SYM_LENGTH(name, strict)                                                                              \
  int name(KXN_CORNER_PARAMS, double* v, double* o1, double* o2, double* o3, double* o4, double* o5,             \
           KXN_BLOCK_PARAMS) {                                                                                    \
    return symmetricByLength(strict, KXN_CORNER_ARGS, v, o1, o2, o3, o4, o5, KXN_BLOCK_ARGS);                     \
  }
KXN_SYM_LENGTH(KX_JCL_B4, false)
KXN_SYM_LENGTH(KX_JCS_B4, true)

#define KXN_UNSYM_POINT(name, strict, first)                                                                      \
  int name(KXN_CORNER_PARAMS, double* qx, double* qy, double* k, double* o1, double* o2, double* o3, double* o4, \
           double* o5, double* o6, KXN_BLOCK_PARAMS) {                                                            \
    return unsymmetricByPoint(strict, first, KXN_CORNER_ARGS, qx, qy, k, o1, o2, o3, o4, o5, o6, KXN_BLOCK_ARGS); \
  }
KXN_UNSYM_POINT(KX_JCL_B5, false, true)
KXN_UNSYM_POINT(KX_JCS_B5, true, true)
KXN_UNSYM_POINT(KX_JCL_B9, false, false)
KXN_UNSYM_POINT(KX_JCS_B9, true, false)

#define KXN_UNSYM_RADIUS(name, strict)                                                                            \
  int name(KXN_CORNER_PARAMS, double* a, double* b, double* o1, double* o2, double* o3, double* o4, double* o5,  \
           double* o6, KXN_BLOCK_PARAMS) {                                                                        \
    return unsymmetricByRadius(strict, KXN_CORNER_ARGS, a, b, o1, o2, o3, o4, o5, o6, KXN_BLOCK_ARGS);            \
  }
KXN_UNSYM_RADIUS(KX_JCL_B7, false)
KXN_UNSYM_RADIUS(KX_JCS_B7, true)

#define KXN_UNSYM_LENGTHS(name, strict)                                                                           \
  int name(KXN_CORNER_PARAMS, double* o1, double* o2, double* o3, double* o4, double* o5, double* o6, double* o7, \
           KXN_BLOCK_PARAMS) {                                                                                    \
    return unsymmetricByLengths(strict, KXN_CORNER_ARGS, o1, o2, o3, o4, o5, o6, o7, KXN_BLOCK_ARGS);             \
  }
KXN_UNSYM_LENGTHS(KX_JCL_B8, false)
KXN_UNSYM_LENGTHS(KX_JCS_B8, true)

}  // extern "C"
#undef KXN_CORNER_ARGS
