// Common tangents of two circles, a circle and a clothoid, two clothoids.
#include <native/NativeCommonTangents.h>

#include "ClothoidCore.h"

#include <vector>

using namespace kxn;

namespace {

constexpr int kCommonTangentsOk = 0, kBadInput = 1, kCommonTangentsDegenerate = 2, kNone = 3, kCommonTangentsOverflow = 4;

struct Tangent {
  Vec2 a, b;            // touching points on the first and second curve
  double key1 = 0.0;    // ordering keys
  double key2 = 0.0;
};

double relTol(const double* tol) {
  return (tol && std::isfinite(*tol) && *tol >= 0.0) ? *tol : 1e-10;
}

// Writes the tangents (at most the capacity) and returns the routine's status.
int emit(const std::vector<Tangent>& t, double* records, int* count) {
  const int n = static_cast<int>(t.size()) < kKxnTangentCapacity ? static_cast<int>(t.size()) : kKxnTangentCapacity;
  for (int i = 0; i < n; ++i) {
    double* r = records + 4 * i;
    r[0] = finiteOr(t[i].a.x);
    r[1] = finiteOr(t[i].a.y);
    r[2] = finiteOr(t[i].b.x);
    r[3] = finiteOr(t[i].b.y);
  }
  *count = n;
  if (t.empty()) return kNone;
  return static_cast<int>(t.size()) > kKxnTangentCapacity ? kCommonTangentsOverflow : kCommonTangentsOk;
}

int decodeBlock(double* const* v, Clothoid& c) {
  return decodeClothoid(v[0], v[1], v[2], v[3], v[4], v[5], v[6], nullptr, c);
}

// Size of the scene, for an absolute tolerance.
double sceneScale(const Clothoid& c) {
  return std::fabs(c.p0.x) + std::fabs(c.p0.y) + c.length;
}

// A stretch of a clothoid on which its tangent angle is monotone, described
// by the turn from the start direction (phiLo..phiHi) and the distances.
struct CommonTangentsPiece {
  double s0 = 0.0, s1 = 0.0;
  double phiLo = 0.0, phiHi = 0.0;
};

std::vector<CommonTangentsPiece> monotonePieces(const Clothoid& c) {
  std::vector<double> cuts{0.0};
  if (c.dk != 0.0) {
    const double sz = -c.k0 / c.dk;
    if (sz > 0.0 && sz < c.length) cuts.push_back(sz);
  }
  cuts.push_back(c.length);
  std::vector<CommonTangentsPiece> out;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    CommonTangentsPiece p;
    p.s0 = cuts[i];
    p.s1 = cuts[i + 1];
    const double a = c.turnAt(p.s0), b = c.turnAt(p.s1);
    p.phiLo = std::min(a, b);
    p.phiHi = std::max(a, b);
    // A straight stretch has no tangent line but itself; it is not searched.
    if (p.phiHi - p.phiLo > 1e-13) out.push_back(p);
  }
  return out;
}

// The distance on a monotone piece at which the clothoid has turned by phi
// from its start direction: root of k0 s + dk s^2 / 2 = phi in [s0, s1].
double distAtTurn(const Clothoid& c, const CommonTangentsPiece& p, double phi) {
  double s;
  const double a = 0.5 * c.dk, b = c.k0, q0 = -phi;
  if (a == 0.0) {
    s = b != 0.0 ? phi / b : p.s0;
  } else {
    const double disc = std::max(0.0, b * b - 4.0 * a * q0);
    const double q = -0.5 * (b + (b >= 0.0 ? 1.0 : -1.0) * std::sqrt(disc));
    const double r1 = q != 0.0 ? q / a : 0.0;
    const double r2 = q != 0.0 ? q0 / q : 0.0;
    auto dist = [&](double r) { return r < p.s0 ? p.s0 - r : (r > p.s1 ? r - p.s1 : 0.0); };
    s = dist(r1) <= dist(r2) ? r1 : r2;
  }
  return std::min(p.s1, std::max(p.s0, s));
}

int sampleSteps(double span) {
  const double n = 16.0 + std::ceil(span / 0.02);
  return n > 4000.0 ? 4000 : static_cast<int>(n);
}

void sortAndMerge(std::vector<Tangent>& t, double tolAbs) {
  std::sort(t.begin(), t.end(), [](const Tangent& x, const Tangent& y) {
    return x.key1 != y.key1 ? x.key1 < y.key1 : x.key2 < y.key2;
  });
  std::vector<Tangent> out;
  const double same = 1e3 * tolAbs;
  for (const Tangent& x : t) {
    bool dup = false;
    for (const Tangent& y : out)
      if (norm(x.a - y.a) <= same && norm(x.b - y.b) <= same) dup = true;
    if (!dup) out.push_back(x);
  }
  t.swap(out);
}

}  // namespace

extern "C" {

int KX_JCL_RR4(double* c1x, double* c1y, double* r1, double* c2x, double* c2y, double* r2, double* tol,
               double* records, int* count) {
  if (!allSet(c1x, c1y, r1, c2x, c2y, r2, records, count)) return kBadInput;
  *count = 0;
  const double in[6] = {*c1x, *c1y, *r1, *c2x, *c2y, *r2};
  for (double v : in)
    if (!std::isfinite(v)) return kBadInput;
  const double ra = *r1, rb = *r2;
  if (!(ra > 0.0) || !(rb > 0.0)) return kBadInput;
  const Vec2 ca{*c1x, *c1y}, cb{*c2x, *c2y};
  const double tolAbs =
      relTol(tol) * (1.0 + std::fabs(ca.x) + std::fabs(ca.y) + std::fabs(cb.x) + std::fabs(cb.y) + ra + rb);
  const double d = norm(cb - ca);
  if (d <= tolAbs) return kCommonTangentsDegenerate;
  const Vec2 w = (1.0 / d) * (cb - ca), left = perpLeft(w);
  std::vector<Tangent> out;
  // A line n.x = c touches both circles when n.ca - c = ra and
  // n.cb - c = e rb: e = +1 outer, e = -1 inner. Then n.w = (e rb - ra) / d.
  for (int e : {1, -1}) {
    const double h = (e * rb - ra) / d;
    const double gap = 1.0 - h * h;
    if (gap * d < -tolAbs) continue;  // one circle inside the other (outer) or overlapping (inner)
    const double q = std::sqrt(std::max(0.0, gap));
    for (int sigma : {1, -1}) {
      const Vec2 n = h * w + (sigma * q) * left;
      Tangent t;
      t.a = ca - ra * n;
      t.b = cb - (e * rb) * n;
      out.push_back(t);
      if (q * d <= tolAbs) break;  // touching circles: the tangent is double
    }
  }
  return emit(out, records, count);
}

int KX_JCL_RR2(double* cx, double* cy, double* r, double* a1, double* a2, double* a3, double* a4, double* a5,
               double* a6, double* a7, double* tol, double* records, int* count) {
  if (!allSet(cx, cy, r, a1, a2, a3, a4, a5, a6, a7, records, count)) return kBadInput;
  *count = 0;
  if (!std::isfinite(*cx) || !std::isfinite(*cy) || !std::isfinite(*r) || !(*r > 0.0)) return kBadInput;
  double* v[7] = {a1, a2, a3, a4, a5, a6, a7};
  Clothoid c;
  if (decodeBlock(v, c) != 0) return kBadInput;
  const Vec2 ctr{*cx, *cy};
  const double rad = *r;
  const double tolAbs = relTol(tol) * (1.0 + std::fabs(ctr.x) + std::fabs(ctr.y) + rad + sceneScale(c));
  std::vector<Tangent> out;
  const int n = sampleCount(c);
  for (int sigma : {1, -1}) {
    // Signed distance of the centre from the clothoid's tangent line at s,
    // minus the radius on the side sigma (+1 left).
    auto g = [&](double s) { return cross(c.tangentAt(s), ctr - c.basePointAt(s)) - sigma * rad; };
    bool allZero = true;
    for (int i = 0; i <= n && allZero; ++i)
      if (std::fabs(g(c.length * i / n)) > tolAbs) allZero = false;
    if (allZero) return kCommonTangentsDegenerate;
    for (double s : findRoots(g, 0.0, c.length, n, tolAbs)) {
      const Vec2 t = c.tangentAt(s);
      Tangent tg;
      tg.a = ctr - (sigma * rad) * perpLeft(t);
      tg.b = c.basePointAt(s);
      tg.key1 = s;
      tg.key2 = -sigma;
      out.push_back(tg);
    }
  }
  sortAndMerge(out, tolAbs);
  return emit(out, records, count);
}

int KX_JCL_RR3(double* a1, double* a2, double* a3, double* a4, double* a5, double* a6, double* a7, double* b1,
               double* b2, double* b3, double* b4, double* b5, double* b6, double* b7, double* tol, double* records,
               int* count) {
  if (!allSet(a1, a2, a3, a4, a5, a6, a7, b1, b2, b3, b4, b5, b6, b7, records, count)) return kBadInput;
  *count = 0;
  double* va[7] = {a1, a2, a3, a4, a5, a6, a7};
  double* vb[7] = {b1, b2, b3, b4, b5, b6, b7};
  Clothoid c1, c2;
  if (decodeBlock(va, c1) != 0 || decodeBlock(vb, c2) != 0) return kBadInput;
  const double tolAbs = relTol(tol) * (1.0 + sceneScale(c1) + sceneScale(c2));
  // A common tangent has the direction of the first clothoid at s1 and of the
  // second at s2 up to a half turn: theta1(s1) = theta2(s2) + m pi. On a pair
  // of monotone pieces the turn phi1 of the first clothoid fixes s1 and s2;
  // the line through the first point must pass through the second.
  const double delta = std::atan2(c1.d0.y, c1.d0.x) - std::atan2(c2.d0.y, c2.d0.x);
  std::vector<Tangent> out;
  for (const CommonTangentsPiece& p1 : monotonePieces(c1)) {
    for (const CommonTangentsPiece& p2 : monotonePieces(c2)) {
      // phi2 = phi1 + delta + m pi must lie in [p2.phiLo, p2.phiHi].
      const int mLo = static_cast<int>(std::ceil((p2.phiLo - delta - p1.phiHi) / kPi - 1e-12));
      const int mHi = static_cast<int>(std::floor((p2.phiHi - delta - p1.phiLo) / kPi + 1e-12));
      for (int m = mLo; m <= mHi; ++m) {
        const double shift = delta + m * kPi;
        const double lo = std::max(p1.phiLo, p2.phiLo - shift);
        const double hi = std::min(p1.phiHi, p2.phiHi - shift);
        if (!(hi >= lo)) continue;
        auto s1At = [&](double phi) { return distAtTurn(c1, p1, phi); };
        auto s2At = [&](double phi) { return distAtTurn(c2, p2, std::min(p2.phiHi, std::max(p2.phiLo, phi + shift))); };
        auto g = [&](double phi) {
          const double s1 = s1At(phi), s2 = s2At(phi);
          return cross(c1.tangentAt(s1), c2.basePointAt(s2) - c1.basePointAt(s1));
        };
        std::vector<double> roots;
        if (hi - lo < 1e-12) {
          const double mid = 0.5 * (lo + hi);
          if (std::fabs(g(mid)) <= tolAbs) roots.push_back(mid);
        } else {
          const int n = sampleSteps(hi - lo);
          bool allZero = true;
          for (int i = 0; i <= n && allZero; ++i)
            if (std::fabs(g(lo + (hi - lo) * i / n)) > tolAbs) allZero = false;
          if (allZero) return kCommonTangentsDegenerate;
          roots = findRoots(g, lo, hi, n, tolAbs);
        }
        for (double phi : roots) {
          const double s1 = s1At(phi), s2 = s2At(phi);
          Tangent tg;
          tg.a = c1.basePointAt(s1);
          tg.b = c2.basePointAt(s2);
          tg.key1 = s1;
          tg.key2 = s2;
          out.push_back(tg);
        }
      }
    }
  }
  sortAndMerge(out, tolAbs);
  return emit(out, records, count);
}

}  // extern "C"
