// Constructions of one clothoid: from a tangent through a point (R12), from
// two points and two radii (A9), from a point, a radius and an end point
// (A11), and the derived pieces of F48 to F50.
#include "ClothoidCore.h"

#include <native/Fresnel.h>
#include <native/NativeClothoid.h>

using namespace kxn;

namespace {

#define KXN_V7_NAMES double *r1, double *r2, double *len, double *bx, double *by, double *dx, double *dy
#define KXN_OUT7 double *o1, double *o2, double *o3, double *o4, double *o5, double *o6, double *o7

// Polar angle, seen from the start, of the point at tau of the standard
// clothoid (C(tau), S(tau)).
double polarOfStandard(double tau) {
  double c, s;
  fresnelCS(tau, c, s);
  return std::atan2(s, c);
}

// The first tau > 0 at which that polar angle stops growing (the tangent
// passes through the start); beyond it the clothoid curls back.
double standardPolarLimit() {
  static const double limit = [] {
    auto slope = [](double t) {
      double c, s;
      fresnelCS(t, c, s);
      const double ph = 0.5 * kPi * t * t;
      return std::sin(ph) * c - std::cos(ph) * s;
    };
    double a = 0.5, fa = slope(a);
    for (double b = 0.51; b < 4.0; b += 0.01) {
      const double fb = slope(b);
      if ((fa > 0) != (fb > 0)) return brent(slope, a, b, fa, fb);
      a = b;
      fa = fb;
    }
    return 2.0;
  }();
  return limit;
}

// Solves the local clothoid from the origin (direction +x) that reaches q.
// Unknowns: the length L and b = dk L^2 / 2. Given: the start curvature
// (endHeld false) or the end curvature (endHeld true). Damped Newton with a
// finite-difference Jacobian from a few starting lengths.
bool solveThroughPoint(double kGiven, bool endHeld, Vec2 q, double& k0, double& dk, double& L) {
  const double dist = norm(q);
  if (!(dist > 0.0)) return false;
  const double psi = std::atan2(q.y, q.x);
  auto phaseA = [&](double len, double b) { return endHeld ? kGiven * len - 2.0 * b : kGiven * len; };
  auto residual = [&](double len, double b) {
    const double a = phaseA(len, b);
    // A trial that winds beyond the limit is no candidate (and would cost
    // unbounded work): an infinite residual makes the step shrink.
    if (!(std::fabs(a) + 2.0 * std::fabs(b) <= 2.0 * kMaxTurning)) return Vec2{HUGE_VAL, HUGE_VAL};
    const Vec2 i = phaseIntegral(a, b);
    return Vec2{len * i.x - q.x, len * i.y - q.y};
  };
  const double tol = 1e-13 * dist;
  for (double factor : {1.0, 1.5, 0.8, 2.5, 4.0}) {
    double len = dist * (1.0 + psi * psi / 6.0) * factor;
    // Small-angle estimate of the chord angle: psi = a/2 + b/3.
    double b = endHeld ? 1.5 * (0.5 * kGiven * len - psi) : 3.0 * (psi - 0.5 * kGiven * len);
    Vec2 res = residual(len, b);
    for (int it = 0; it < 80 && norm(res) > tol; ++it) {
      const double hl = 1e-7 * len, hb = 1e-7 * (1.0 + std::fabs(b));
      const Vec2 rl1 = residual(len + hl, b), rl0 = residual(len - hl, b);
      const Vec2 rb1 = residual(len, b + hb), rb0 = residual(len, b - hb);
      const Vec2 jl = (0.5 / hl) * (rl1 - rl0), jb = (0.5 / hb) * (rb1 - rb0);
      const double det = cross(jl, jb);
      if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) break;
      double dl = -cross(res, jb) / det;
      double db = -cross(jl, res) / det;
      // Keep the length positive and the turning change moderate.
      double shrink = 1.0;
      if (dl < -0.5 * len) shrink = std::min(shrink, -0.5 * len / dl);
      if (std::fabs(db) > 1.0) shrink = std::min(shrink, 1.0 / std::fabs(db));
      dl *= shrink;
      db *= shrink;
      bool improved = false;
      for (int half = 0; half < 40; ++half) {
        const Vec2 nres = residual(len + dl, b + db);
        if (norm(nres) < norm(res)) {
          len += dl;
          b += db;
          res = nres;
          improved = true;
          break;
        }
        dl *= 0.5;
        db *= 0.5;
      }
      if (!improved) break;
    }
    if (norm(res) <= 1e-10 * dist && len > 0.0 && std::isfinite(len) && std::isfinite(b)) {
      L = len;
      dk = 2.0 * b / (len * len);
      k0 = endHeld ? kGiven - dk * len : kGiven;
      return true;
    }
  }
  return false;
}

void writeOut7(const Clothoid& c, KXN_OUT7) { encodeClothoid(c, o1, o2, o3, o4, o5, o6, o7); }

// Chord of the local clothoid of length L with end curvatures ka, kb.
Vec2 chordOf(double ka, double kb, double L) { return localPoint(ka, (kb - ka) / L, L); }

int spiralByStartEnd(bool fixedLength, double* startValue, double* sx, double* sy, double* endValue, double* ex,
                     double* ey, int* side, double* value3, double* e1, double* e2, double* e3, double* e4,
                     double* e5, KXN_OUT7) {
  if (!allSet(startValue, sx, sy, endValue, ex, ey, side, value3, e1, e2, e3, e4, e5, o1, o2, o3, o4, o5, o6, o7))
    return -1;
  const double vals[7] = {*startValue, *sx, *sy, *endValue, *ex, *ey, *value3};
  for (double v : vals)
    if (!std::isfinite(v)) return -1;
  if (*side != 1 && *side != 2) return -3;
  const double rs = std::fabs(*startValue), re = std::fabs(*endValue);
  if (rs == 0.0 || re == 0.0) return -3;
  const int sense = *side == 1 ? -1 : 1;  // 1: clockwise
  const double ka = rs >= kInfiniteRadius ? 0.0 : sense / rs;
  const double kb = re >= kInfiniteRadius ? 0.0 : sense / re;
  const Vec2 s{*sx, *sy}, e{*ex, *ey};
  const double d = norm(e - s);
  if (!(d > 0.0)) return -3;
  double L = 0.0;
  if (fixedLength) {
    if (!(*value3 > 0.0) || std::max(std::fabs(ka), std::fabs(kb)) * *value3 > kMaxTurning) return -3;
    L = *value3;
  } else if (ka == 0.0 && kb == 0.0) {
    L = d;
  } else {
    // Lengths whose chord equals the distance; the chord never exceeds the
    // length, so the search starts at d. It ends where the curve has turned
    // by four full turns or at twenty times the expected length.
    const double kmean = 0.5 * (std::fabs(ka) + std::fabs(kb));
    const double lTurn = 8.0 * kPi / kmean;
    const double lLimit = kMaxTurning / std::max(std::fabs(ka), std::fabs(kb));
    if (d >= lLimit) return -2;
    const double hi = std::min(lLimit, std::max(d * 1.000001, std::min(lTurn, 20.0 * std::max(d, *value3))));
    auto f = [&](double len) { return norm(chordOf(ka, kb, len)) - d; };
    const int n = 64 + static_cast<int>(std::min(4000.0, hi * kmean / 0.05));
    const std::vector<double> roots = findRoots(f, d, hi, n, 1e-12 * d);
    if (roots.empty()) return -2;
    L = roots.front();
    if (*value3 > 0.0)
      for (double r : roots)
        if (std::fabs(r - *value3) < std::fabs(L - *value3)) L = r;
  }
  const Vec2 chord = chordOf(ka, kb, L);
  if (!(norm(chord) > 0.0)) return -2;
  const double start = std::atan2(e.y - s.y, e.x - s.x) - std::atan2(chord.y, chord.x);
  Clothoid c;
  c.p0 = s;
  c.d0 = unitAt(start);
  c.k0 = ka;
  c.dk = (kb - ka) / L;
  c.length = L;
  c.sense = sense;
  const Vec2 endDir = c.tangentAt(L);
  const Vec2 endPt = c.basePointAt(L);
  *e1 = finiteOr(endDir.x);
  *e2 = finiteOr(endDir.y);
  *e3 = finiteOr(endPt.x);
  *e4 = finiteOr(endPt.y);
  *e5 = finiteOr(c.turnAt(L));
  writeOut7(c, o1, o2, o3, o4, o5, o6, o7);
  return 0;
}

int spiralByPointRadius(bool endHeld, double* fx, double* fy, double* qx, double* qy, double* dirx, double* diry,
                        double* radius, KXN_OUT7) {
  if (!allSet(fx, fy, qx, qy, dirx, diry, radius, o1, o2, o3, o4, o5, o6, o7)) return -1;
  const double vals[7] = {*fx, *fy, *qx, *qy, *dirx, *diry, *radius};
  for (double v : vals)
    if (!std::isfinite(v)) return -1;
  if (*radius == 0.0) return -3;
  const Vec2 p{*fx, *fy};
  const double dn = std::hypot(*dirx, *diry);
  if (!(dn > 0.0)) return -1;
  const Vec2 dir{*dirx / dn, *diry / dn};
  const Vec2 rel = Vec2{*qx, *qy} - p;
  const Vec2 local{dot(rel, dir), cross(dir, rel)};
  double k0, dk, L;
  if (!solveThroughPoint(curvatureOfRadius(*radius), endHeld, local, k0, dk, L)) return -2;
  Clothoid c;
  c.p0 = p;
  c.d0 = dir;
  c.k0 = k0;
  c.dk = dk;
  c.length = L;
  c.sense = *radius > 0.0 ? -1 : 1;
  writeOut7(c, o1, o2, o3, o4, o5, o6, o7);
  return 0;
}

}  // namespace

extern "C" {

int KX_JCL_R12(double* sx, double* sy, double* dirx, double* diry, double* tx, double* ty, KXN_OUT7) {
  if (!allSet(sx, sy, dirx, diry, tx, ty, o1, o2, o3, o4, o5, o6, o7)) return -1;
  const double vals[6] = {*sx, *sy, *dirx, *diry, *tx, *ty};
  for (double v : vals)
    if (!std::isfinite(v)) return -1;
  const double dn = std::hypot(*dirx, *diry);
  if (!(dn > 0.0)) return -1;
  const Vec2 p{*sx, *sy}, dir{*dirx / dn, *diry / dn};
  const Vec2 rel = Vec2{*tx, *ty} - p;
  const double qx = dot(rel, dir), qy = cross(dir, rel);
  const double dist = norm(rel);
  if (!(dist > 0.0)) return -2;
  Clothoid c;
  c.p0 = p;
  c.d0 = dir;
  if (std::fabs(qy) <= 1e-14 * dist) {
    if (qx <= 0.0) return -2;
    // On the tangent ahead: the straight limit of the family.
    c.length = qx;
    c.sense = -1;
    writeOut7(c, o1, o2, o3, o4, o5, o6, o7);
    return 0;
  }
  // Shape of the standard clothoid (C(tau), S(tau)) scaled by A sqrt(pi):
  // its polar angle depends on tau alone.
  const double psi = std::atan2(std::fabs(qy), qx);
  const double tauMax = standardPolarLimit();
  if (psi >= polarOfStandard(tauMax)) return -2;
  auto f = [&](double tau) { return polarOfStandard(tau) - psi; };
  const double lo = 1e-8;
  const double tau = brent(f, lo, tauMax, f(lo), f(tauMax));
  double cc, ss;
  fresnelCS(tau, cc, ss);
  const double scale = dist / std::hypot(cc, ss);  // A sqrt(pi)
  const double L = tau * scale;
  const double kEnd = kPi * tau / scale;
  c.sense = qy > 0.0 ? 1 : -1;
  c.k0 = 0.0;
  c.length = L;
  c.dk = c.sense * kEnd / L;
  writeOut7(c, o1, o2, o3, o4, o5, o6, o7);
  return 0;
}

int KX_JCL_A9(double* startValue, double* sx, double* sy, double* endValue, double* ex, double* ey, int* side,
              double* value3, double* e1, double* e2, double* e3, double* e4, double* e5, KXN_OUT7) {
  return spiralByStartEnd(false, startValue, sx, sy, endValue, ex, ey, side, value3, e1, e2, e3, e4, e5, o1, o2,
                          o3, o4, o5, o6, o7);
}

int KX_JCS_A9(double* startValue, double* sx, double* sy, double* endValue, double* ex, double* ey, int* side,
              double* value3, double* e1, double* e2, double* e3, double* e4, double* e5, KXN_OUT7) {
  return spiralByStartEnd(true, startValue, sx, sy, endValue, ex, ey, side, value3, e1, e2, e3, e4, e5, o1, o2,
                          o3, o4, o5, o6, o7);
}

int KX_JCL_A11(double* fx, double* fy, double* qx, double* qy, double* dirx, double* diry, double* radius,
               KXN_OUT7) {
  return spiralByPointRadius(false, fx, fy, qx, qy, dirx, diry, radius, o1, o2, o3, o4, o5, o6, o7);
}

int KX_JCS_A11(double* fx, double* fy, double* qx, double* qy, double* dirx, double* diry, double* radius,
               KXN_OUT7) {
  return spiralByPointRadius(true, fx, fy, qx, qy, dirx, diry, radius, o1, o2, o3, o4, o5, o6, o7);
}

int KX_JCL_F49(KXN_V7_NAMES, double* first, double* second) {
  Clothoid c;
  if (!allSet(r1, r2, len, bx, by, dx, dy, first, second) ||
      decodeClothoid(r1, r2, len, bx, by, dx, dy, nullptr, c) != 0)
    return -1;
  if (c.dk == 0.0) {
    *first = *second = kInfiniteRadius;
    return 1;
  }
  *first = finiteOr(std::fabs(c.k0 / c.dk), kInfiniteRadius);
  *second = finiteOr(std::sqrt(kPi / std::fabs(c.dk)), kInfiniteRadius);
  return 0;
}

int KX_JCL_F50(KXN_V7_NAMES, KXN_OUT7) {
  Clothoid c;
  if (!allSet(r1, r2, len, bx, by, dx, dy, o1, o2, o3, o4, o5, o6, o7) ||
      decodeClothoid(r1, r2, len, bx, by, dx, dy, nullptr, c) != 0)
    return -1;
  if (c.dk == 0.0) {
    writeOut7(c, o1, o2, o3, o4, o5, o6, o7);
    return 1;
  }
  const double sZero = -c.k0 / c.dk;  // where the curvature is 0
  const double slack = 1e-12 * c.length;
  Clothoid f = c;
  if (sZero <= slack) {
    // Curvature grows away from an origin at or behind the start.
    f.p0 = c.basePointAt(sZero);
    f.d0 = c.tangentAt(sZero);
    f.k0 = 0.0;
    f.length = c.length - sZero;
    f.sense = c.curvatureAt(c.length) > 0.0 ? 1 : -1;
  } else if (sZero >= c.length - slack) {
    // Curvature falls towards an origin at or after the end.
    f.length = sZero;
  } else {
    writeOut7(c, o1, o2, o3, o4, o5, o6, o7);
    return 2;
  }
  writeOut7(f, o1, o2, o3, o4, o5, o6, o7);
  return 0;
}

int KX_JCL_F48(KXN_V7_NAMES, double* length, KXN_OUT7, double* parameter) {
  Clothoid c;
  if (!allSet(r1, r2, len, bx, by, dx, dy, length, o1, o2, o3, o4, o5, o6, o7, parameter) ||
      decodeClothoid(r1, r2, len, bx, by, dx, dy, nullptr, c) != 0)
    return -1;
  if (!std::isfinite(*length) || !(*length > 0.0)) return -3;
  c.length = *length;
  writeOut7(c, o1, o2, o3, o4, o5, o6, o7);
  *parameter = c.dk == 0.0 ? kInfiniteRadius : finiteOr(1.0 / std::sqrt(std::fabs(c.dk)), kInfiniteRadius);
  return 0;
}

}  // extern "C"
