// The arc between the two tangents of a corner P1 -> PI -> P2.
//
// With d1, d2 the unit directions of the legs and delta the deflection angle
// between them, an arc of radius r tangent to both legs has its tangent
// points at the tangent length T = r * tan(delta / 2) before and after PI,
// its centre on the inner side of the turn at distance r from both lines and
// the length r * delta. The sign of the returned radius follows the turn:
// positive when the corner turns clockwise.
#include <native/NativeFillet.h>

#include "FilletGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kxn::fillet;

namespace {

enum Status { kOk = 0, kInvalid = 1, kNoCorner = 2, kUnmet = 3, kOutsideLeg = 4 };

struct Corner {
  PlaneVec p1, pi, p2;
  PlaneVec d1, d2;           // unit directions of the legs
  double len1 = 0.0;   // |PI - P1|
  double len2 = 0.0;   // |P2 - PI|
  double delta = 0.0;  // deflection angle, (0, pi)
  int turn = 0;        // +1 counter-clockwise, -1 clockwise
  double scale = 1.0;  // size of the corner, for relative tolerances
};

int makeCorner(const double* const* a, Corner& c) {
  c.p1 = {*a[0], *a[1]};
  c.pi = {*a[2], *a[3]};
  c.p2 = {*a[4], *a[5]};
  if (!finite(c.p1) || !finite(c.pi) || !finite(c.p2)) return kInvalid;
  const PlaneVec e1 = c.pi - c.p1, e2 = c.p2 - c.pi;
  c.len1 = norm(e1);
  c.len2 = norm(e2);
  c.scale = std::max({1.0, std::fabs(c.pi.x), std::fabs(c.pi.y), c.len1, c.len2});
  const double eps = 1e-14 * c.scale;
  if (!(c.len1 > eps) || !(c.len2 > eps) || !std::isfinite(c.len1) || !std::isfinite(c.len2)) return kInvalid;
  c.d1 = unit(e1);
  c.d2 = unit(e2);
  const double s = cross(c.d1, c.d2), co = dot(c.d1, c.d2);
  c.delta = std::atan2(std::fabs(s), co);
  // A straight run has no fillet; a leg that turns back has no inner side.
  if (c.delta < 1e-12 || c.delta > kPi - 1e-9) return kNoCorner;
  c.turn = s > 0.0 ? 1 : -1;
  return kOk;
}

struct TTArc {
  double radius = 0.0;  // signed
  PlaneVec centre, t1, t2;
  double length = 0.0;
};

// The fillet whose tangent points lie at distance t before and after PI.
bool arcFromTangentLength(const Corner& c, double t, TTArc& arc) {
  const double r = t / std::tan(c.delta / 2.0);
  if (!(r > 0.0) || !std::isfinite(r) || !std::isfinite(t)) return false;
  arc.t1 = c.pi - t * c.d1;
  arc.t2 = c.pi + t * c.d2;
  arc.centre = arc.t1 + (c.turn * r) * perpLeft(c.d1);
  arc.radius = c.turn > 0 ? -r : r;
  arc.length = r * c.delta;
  return finite(arc.t1) && finite(arc.t2) && finite(arc.centre) && std::isfinite(arc.length);
}

// Tangent length of a fillet through q: of the two circles tangent to both
// legs through q, the one whose arc from T1 to T2 (in the corner's sense)
// contains q. The centres lie on the inner bisector b at distance D from PI
// with radius D cos(delta/2) ... solved from |q - D b| = r.
bool tangentLengthThrough(const Corner& c, PlaneVec q, double& tOut) {
  const PlaneVec b = unit(c.d2 - c.d1);
  const PlaneVec rel = q - c.pi;
  const double sinHalf = std::sin(c.delta / 2.0);  // cos of the half inner angle
  const double cosHalf = std::cos(c.delta / 2.0);  // sin of the half inner angle
  const double a = sinHalf * sinHalf;
  const double qb = dot(rel, b);
  const double qq = dot(rel, rel);
  if (!(qb > 0.0) || !(qq > 0.0)) return false;
  double disc = qb * qb - a * qq;
  const double eps = 1e-12 * c.scale;
  if (disc < 0.0) {
    // q a hair outside the wedge (on a leg, up to rounding): one solution.
    const double dist1 = std::fabs(cross(c.d1, q - c.pi));
    const double dist2 = std::fabs(cross(c.d2, q - c.pi));
    if (std::min(dist1, dist2) > eps) return false;
    disc = 0.0;
  }
  const double root = std::sqrt(disc);
  const double candidates[2] = {(qb + root) / a, qb * qb > 0 ? qq / (qb + root) : 0.0};
  for (double d : candidates) {
    if (!(d > 0.0) || !std::isfinite(d)) continue;
    const double r = d * cosHalf;
    const double t = d * sinHalf;
    TTArc arc;
    if (!arcFromTangentLength(c, t, arc)) continue;
    // q must lie on the fillet arc itself, which runs in the corner's sense.
    const double sense = signedRadiusThrough(arc.centre, r, arc.t1, arc.t2, q);
    const bool onArc = norm(q - arc.t1) <= eps || norm(q - arc.t2) <= eps ||
                       (sense > 0.0) == (arc.radius > 0.0);
    if (onArc) {
      tOut = t;
      return true;
    }
  }
  return false;
}

void writeArc(const TTArc& arc, double* const* out) {
  *out[0] = arc.radius;
  *out[1] = arc.centre.x;
  *out[2] = arc.centre.y;
  *out[3] = arc.t1.x;
  *out[4] = arc.t1.y;
  *out[5] = arc.t2.x;
  *out[6] = arc.t2.y;
  *out[7] = arc.length;
}

enum class Given { Radius, Length, Start, End, Through };

// The common body of C1 to C5 and their twins. corner: six pointers; q: the
// through point or null; out: R, Ox, Oy, T1x, T1y, T2x, T2y, L.
int twoTangentFillet(const double* const* corner, const double* q, double* const* out, Given given,
                     bool onLegsOnly) {
  Corner c;
  if (const int st = makeCorner(corner, c); st != kOk) return st;
  double t = 0.0;
  switch (given) {
    case Given::Radius: {
      const double r = std::fabs(*out[0]);
      if (!std::isfinite(r)) return kInvalid;
      if (!(r > 0.0)) return kUnmet;
      t = r * std::tan(c.delta / 2.0);
      break;
    }
    case Given::Length: {
      const double len = *out[7];
      if (!std::isfinite(len)) return kInvalid;
      if (!(len > 0.0)) return kUnmet;
      t = len / c.delta * std::tan(c.delta / 2.0);
      break;
    }
    case Given::Start: {
      const PlaneVec t1{*out[3], *out[4]};
      if (!finite(t1)) return kInvalid;
      t = dot(c.pi - t1, c.d1);
      break;
    }
    case Given::End: {
      const PlaneVec t2{*out[5], *out[6]};
      if (!finite(t2)) return kInvalid;
      t = dot(t2 - c.pi, c.d2);
      break;
    }
    case Given::Through: {
      const PlaneVec qp{q[0], q[1]};
      if (!finite(qp)) return kInvalid;
      if (!tangentLengthThrough(c, qp, t)) return kUnmet;
      break;
    }
  }
  if (!(t > 1e-14 * c.scale)) return kUnmet;
  TTArc arc;
  if (!arcFromTangentLength(c, t, arc)) return kUnmet;
  if (onLegsOnly) {
    const double slack = 1e-9 * c.scale;
    if (t > c.len1 + slack || t > c.len2 + slack) return kOutsideLeg;
  }
  writeArc(arc, out);
  return kOk;
}

// Every circle tangent to both tangent lines through q, each as the arc from
// its tangent point on the first line to the one on the second that passes
// through q. The centres lie on one of the two bisectors of the lines; along
// a bisector of unit direction b making the angle beta with the lines, the
// centre PI + D b has radius |D| sin(beta) and passes through q when
// D^2 cos^2(beta) - 2 D (q.b) + |q|^2 = 0.
int allArcsThrough(const double* const* corner, const double* q, double* records, int* count, double onLine) {
  if (!records || !count) return kInvalid;
  Corner c;
  if (const int st = makeCorner(corner, c); st != kOk) return st;
  const PlaneVec qp{q[0], q[1]};
  if (!finite(qp)) return kInvalid;
  const double eps = onLine > 0.0 && std::isfinite(onLine) ? onLine : 1e-10 * c.scale;
  const PlaneVec rel = qp - c.pi;
  const double qq = dot(rel, rel);
  const double dist1 = std::fabs(cross(c.d1, rel));
  const double dist2 = std::fabs(cross(c.d2, rel));
  const bool onALine = std::min(dist1, dist2) <= eps;

  std::vector<ArcRecord> found;
  const PlaneVec bisectors[2] = {unit(c.d2 - c.d1), unit(c.d1 + c.d2)};
  for (const PlaneVec& b : bisectors) {
    const double sinBeta = std::fabs(cross(b, c.d1));
    const double cosBeta2 = 1.0 - sinBeta * sinBeta;
    if (!(cosBeta2 > 1e-15)) continue;
    const double qb = dot(rel, b);
    double disc = qb * qb - cosBeta2 * qq;
    // On a tangent line the two roots of each bisector meet (Q is the
    // tangent point); rounding must not split them.
    if (onALine) disc = 0.0;
    if (disc < 0.0) continue;
    const double root = std::sqrt(disc);
    const double roots[2] = {(qb + root) / cosBeta2, (qb - root) / cosBeta2};
    for (int k = 0; k < (root > 0.0 ? 2 : 1); ++k) {
      const double d = roots[k];
      const double r = std::fabs(d) * sinBeta;
      if (!(r > eps) || !std::isfinite(r)) continue;
      ArcRecord rec;
      rec.centre = c.pi + d * b;
      rec.start = c.pi + dot(rec.centre - c.pi, c.d1) * c.d1;
      rec.end = c.pi + dot(rec.centre - c.pi, c.d2) * c.d2;
      const bool atEnd = onALine || norm(qp - rec.start) <= eps || norm(qp - rec.end) <= eps;
      rec.radius = atEnd ? signedRadiusShorter(rec.centre, r, rec.start, rec.end)
                         : signedRadiusThrough(rec.centre, r, rec.start, rec.end, qp);
      if (!recordFinite(rec)) continue;
      bool duplicate = false;
      for (const ArcRecord& other : found)
        if (norm(other.centre - rec.centre) <= eps && std::fabs(std::fabs(other.radius) - r) <= eps) duplicate = true;
      if (!duplicate) found.push_back(rec);
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const ArcRecord& a, const ArcRecord& b) { return std::fabs(a.radius) < std::fabs(b.radius); });
  const int n = std::min<int>(static_cast<int>(found.size()), kFixedCapacity);
  for (int i = 0; i < n; ++i) writeRecord(records + 7 * i, found[i]);
  *count = n;
  return n > 0 ? kOk : kUnmet;
}

}  // namespace

#define KXN_CORNER_ARGS double *p1x, double *p1y, double *pix, double *piy, double *p2x, double *p2y
#define KXN_ARC_ARGS double *r, double *ox, double *oy, double *t1x, double *t1y, double *t2x, double *t2y, double *len
#define KXN_CORNER_LIST {p1x, p1y, pix, piy, p2x, p2y}
#define KXN_ARC_LIST {r, ox, oy, t1x, t1y, t2x, t2y, len}

#define KXN_TT_ROUTINE(name, given, legsOnly)                        \
  int name(KXN_CORNER_ARGS, KXN_ARC_ARGS) {                          \
    const double* const corner[6] = KXN_CORNER_LIST;                 \
    double* const out[8] = KXN_ARC_LIST;                             \
    for (const double* p : corner)                                   \
      if (!p) return kInvalid;                                       \
    for (double* p : out)                                            \
      if (!p) return kInvalid;                                       \
    return twoTangentFillet(corner, nullptr, out, given, legsOnly);  \
  }

#define KXN_TT_THROUGH(name, legsOnly)                                             \
  int name(KXN_CORNER_ARGS, double* qx, double* qy, KXN_ARC_ARGS) {                \
    const double* const corner[6] = KXN_CORNER_LIST;                               \
    double* const out[8] = KXN_ARC_LIST;                                           \
    for (const double* p : corner)                                                 \
      if (!p) return kInvalid;                                                     \
    for (double* p : out)                                                          \
      if (!p) return kInvalid;                                                     \
    if (!qx || !qy) return kInvalid;                                               \
    const double q[2] = {*qx, *qy};                                                \
    return twoTangentFillet(corner, q, out, Given::Through, legsOnly);             \
  }

extern "C" {

KXN_TT_ROUTINE(KX_JCL_C1, Given::Radius, false)
KXN_TT_ROUTINE(KX_JCL_C2, Given::Length, false)
KXN_TT_ROUTINE(KX_JCL_C3, Given::Start, false)
KXN_TT_ROUTINE(KX_JCL_C4, Given::End, false)
KXN_TT_THROUGH(KX_JCL_C5, false)
KXN_TT_ROUTINE(KX_JCS_C1, Given::Radius, true)
KXN_TT_ROUTINE(KX_JCS_C2, Given::Length, true)
KXN_TT_ROUTINE(KX_JCS_C3, Given::Start, true)
KXN_TT_ROUTINE(KX_JCS_C4, Given::End, true)
KXN_TT_THROUGH(KX_JCS_C5, true)

int KX_JCL_C5S(KXN_CORNER_ARGS, double* qx, double* qy, double* records, int* count, double* value) {
  const double* const corner[6] = KXN_CORNER_LIST;
  for (const double* p : corner)
    if (!p) return kInvalid;
  if (!qx || !qy || !value) return kInvalid;
  const double q[2] = {*qx, *qy};
  return allArcsThrough(corner, q, records, count, *value);
}

int KX_JCL_C6(KXN_CORNER_ARGS, double* qx, double* qy, double* records, int* count) {
  const double* const corner[6] = KXN_CORNER_LIST;
  for (const double* p : corner)
    if (!p) return kInvalid;
  if (!qx || !qy) return kInvalid;
  const double q[2] = {*qx, *qy};
  return allArcsThrough(corner, q, records, count, 0.0);
}

}  // extern "C"
