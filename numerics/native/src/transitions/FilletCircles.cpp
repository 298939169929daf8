// Circular fillets that join two circles (CC) or a straight line and a circle
// (TC): by radius, by arc length, through a point, or touching a curve at a
// given point.
//
// A fillet circle (O, rho) touches a circle (c, r) when |O - c| = r + rho
// (from outside) or |O - c| = |r - rho| (one inside the other), and touches a
// line when O lies at distance rho from it. By radius the centres are the
// intersections of two such loci; by length each family of centres is
// followed in rho and rho * sweep = length is solved by bracketing and
// bisection; through a point the problem is inverted about the point, where
// the wanted circles become the common tangent lines of the two images.
#include <native/NativeFillet.h>

#include "FilletGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kxn::fillet;

namespace {

struct Circle {
  PlaneVec c;
  double r = 0.0;
};

// The line through p in direction d; n its left normal; signed distance of X
// is dot(n, X) - h.
struct Line {
  PlaneVec p, d, n;
  double h = 0.0;
  double dist(PlaneVec x) const { return dot(n, x) - h; }
  PlaneVec foot(PlaneVec x) const { return x - dist(x) * n; }
};

bool makeCircle(const double* cx, const double* cy, const double* r, Circle& out) {
  if (!cx || !cy || !r) return false;
  out.c = {*cx, *cy};
  out.r = std::fabs(*r);
  return finite(out.c) && std::isfinite(out.r);
}

bool makeLine(const double* x1, const double* y1, const double* x2, const double* y2, Line& out) {
  if (!x1 || !y1 || !x2 || !y2) return false;
  const PlaneVec a{*x1, *y1}, b{*x2, *y2};
  if (!finite(a) || !finite(b)) return false;
  const double len = norm(b - a);
  if (!(len > 0.0) || !std::isfinite(len)) return false;
  out.p = a;
  out.d = unit(b - a);
  out.n = perpLeft(out.d);
  out.h = dot(out.n, a);
  return true;
}

double scaleOf(std::initializer_list<double> values) {
  double s = 1.0;
  for (double v : values) s = std::max(s, std::fabs(v));
  return s;
}

// The point where a fillet circle (centre o, radius rho) touches circle k.
PlaneVec touchPoint(const Circle& k, PlaneVec o, double rho) {
  const PlaneVec u = unit(o - k.c);
  const PlaneVec a = k.c + k.r * u, b = k.c - k.r * u;
  return std::fabs(norm(a - o) - rho) <= std::fabs(norm(b - o) - rho) ? a : b;
}

bool touchesFromOutside(const Circle& k, PlaneVec o, double rho, double eps) {
  return std::fabs(norm(o - k.c) - (k.r + rho)) <= eps;
}

bool touches(const Circle& k, PlaneVec o, double rho, double eps) {
  const double d = norm(o - k.c);
  return std::fabs(d - (k.r + rho)) <= eps || std::fabs(d - std::fabs(k.r - rho)) <= eps;
}

// Intersections of circles (c1, d1) and (c2, d2); branch +1 / -1 picks the
// side of the line c1 -> c2. False when they do not meet.
bool circleCircle(PlaneVec c1, double d1, PlaneVec c2, double d2, int branch, double eps, PlaneVec& out) {
  const PlaneVec e = c2 - c1;
  const double d = norm(e);
  if (!(d > eps)) return false;
  const double a = (d1 * d1 - d2 * d2 + d * d) / (2.0 * d);
  double h2 = d1 * d1 - a * a;
  if (h2 < 0.0) {
    if (h2 < -2.0 * eps * std::max(d1, eps)) return false;
    h2 = 0.0;
  }
  const PlaneVec u = (1.0 / d) * e;
  out = c1 + a * u + (branch * std::sqrt(h2)) * perpLeft(u);
  return finite(out);
}

// Intersections of the line {X : n.X = level} with circle (c, d).
bool lineCircle(const Line& line, double level, PlaneVec c, double d, int branch, double eps, PlaneVec& out) {
  const double delta = dot(line.n, c) - level;
  double k2 = d * d - delta * delta;
  if (k2 < 0.0) {
    if (k2 < -2.0 * eps * std::max(d, eps)) return false;
    k2 = 0.0;
  }
  out = c - delta * line.n + (branch * std::sqrt(k2)) * line.d;
  return finite(out);
}

class Solutions {
public:
  explicit Solutions(double eps) : mEps(eps) {}
  void add(const ArcRecord& rec) {
    if (!recordFinite(rec) || !(std::fabs(rec.radius) > mEps)) return;
    for (const ArcRecord& o : mList)
      if (norm(o.centre - rec.centre) <= mEps && std::fabs(std::fabs(o.radius) - std::fabs(rec.radius)) <= mEps &&
          norm(o.start - rec.start) <= mEps && norm(o.end - rec.end) <= mEps)
        return;
    mList.push_back(rec);
  }
  const std::vector<ArcRecord>& list() const { return mList; }
  void sortByRadius() {
    std::stable_sort(mList.begin(), mList.end(),
                     [](const ArcRecord& a, const ArcRecord& b) { return std::fabs(a.radius) < std::fabs(b.radius); });
  }
  // Writes up to `capacity` arc records (7 doubles each); returns how many.
  int write(double* out, int capacity) const {
    const int n = std::min<int>(static_cast<int>(mList.size()), std::max(0, capacity));
    for (int i = 0; i < n; ++i) writeRecord(out + 7 * i, mList[i]);
    return n;
  }

private:
  double mEps;
  std::vector<ArcRecord> mList;
};

ArcRecord shorterArc(PlaneVec o, double rho, PlaneVec start, PlaneVec end) {
  return {o, signedRadiusShorter(o, rho, start, end), start, end};
}

ArcRecord arcThrough(PlaneVec o, double rho, PlaneVec start, PlaneVec end, PlaneVec via, double eps) {
  if (norm(via - start) <= eps || norm(via - end) <= eps) return shorterArc(o, rho, start, end);
  return {o, signedRadiusThrough(o, rho, start, end, via), start, end};
}

// ---- circle - circle ----

// Centre of the fillet of radius rho of family (type1, type2, branch):
// type +1 touches from outside, -1 one inside the other.
bool ccCentre(const Circle& a, const Circle& b, double rho, int t1, int t2, int branch, double eps, PlaneVec& o) {
  const double d1 = t1 > 0 ? a.r + rho : std::fabs(a.r - rho);
  const double d2 = t2 > 0 ? b.r + rho : std::fabs(b.r - rho);
  if (!(d1 > eps) || !(d2 > eps)) return false;
  return circleCircle(a.c, d1, b.c, d2, branch, eps, o);
}

void ccByRadius(const Circle& a, const Circle& b, double rho, bool outsideOnly, double eps, Solutions& out) {
  for (int t1 : {1, -1})
    for (int t2 : {1, -1}) {
      if (outsideOnly && (t1 < 0 || t2 < 0)) continue;
      for (int branch : {1, -1}) {
        PlaneVec o;
        if (!ccCentre(a, b, rho, t1, t2, branch, eps, o)) continue;
        out.add(shorterArc(o, rho, touchPoint(a, o, rho), touchPoint(b, o, rho)));
      }
    }
}

// Solves rho * sweep(rho) = length over one family of fillets. `centre`
// answers the family's centre and tangent points for a radius.
template <class Family>
void solveLength(double length, double scale, const Family& family, double eps, Solutions& out) {
  const double rhoMin = std::max(length / kPi * (1.0 - 1e-12), eps * 10.0);
  const double rhoMax = 1e6 * (scale + length);
  if (!(rhoMax > rhoMin)) return;
  constexpr int kSamples = 720;
  const double logMin = std::log(rhoMin), logMax = std::log(rhoMax);
  auto eval = [&](double logRho, double& g, ArcRecord& rec) {
    const double rho = std::exp(logRho);
    PlaneVec o, s, e;
    if (!family(rho, o, s, e)) return false;
    g = rho * shorterSweep(o, s, e) - length;
    rec = shorterArc(o, rho, s, e);
    return std::isfinite(g);
  };
  double prevLog = 0.0, prevG = 0.0;
  bool prevValid = false;
  ArcRecord rec;
  for (int i = 0; i < kSamples; ++i) {
    const double x = logMin + (logMax - logMin) * i / (kSamples - 1);
    double g = 0.0;
    const bool valid = eval(x, g, rec);
    if (valid && g == 0.0) out.add(rec);
    if (valid && prevValid && (prevG < 0.0) != (g < 0.0) && g != 0.0 && prevG != 0.0) {
      double lo = prevLog, hi = x, gLo = prevG;
      for (int it = 0; it < 200 && hi - lo > 1e-16 * std::max(1.0, std::fabs(hi)); ++it) {
        const double mid = 0.5 * (lo + hi);
        double gm = 0.0;
        ArcRecord rm;
        if (!eval(mid, gm, rm)) break;
        if ((gm < 0.0) == (gLo < 0.0)) {
          lo = mid;
          gLo = gm;
        } else {
          hi = mid;
        }
      }
      double gr = 0.0;
      ArcRecord root;
      // A jump of the sweep (not a root) leaves a large residual: drop it.
      if (eval(0.5 * (lo + hi), gr, root) && std::fabs(gr) <= 1e-9 * std::max(1.0, length)) out.add(root);
    }
    prevValid = valid;
    prevG = g;
    prevLog = x;
  }
}

void ccByLength(const Circle& a, const Circle& b, double length, bool outsideOnly, double scale, double eps,
                Solutions& out) {
  for (int t1 : {1, -1})
    for (int t2 : {1, -1}) {
      if (outsideOnly && (t1 < 0 || t2 < 0)) continue;
      for (int branch : {1, -1}) {
        auto family = [&](double rho, PlaneVec& o, PlaneVec& s, PlaneVec& e) {
          if (!ccCentre(a, b, rho, t1, t2, branch, eps, o)) return false;
          s = touchPoint(a, o, rho);
          e = touchPoint(b, o, rho);
          return true;
        };
        solveLength(length, scale, family, eps, out);
      }
    }
}

// Fillets that touch circle a at the point of a nearest to p and touch b.
// The centre is a.c + t n (n towards the touch point), rho = |t - a.r|, and
// |O - b.c| = b.r +- rho is linear in t once the signs are fixed.
void ccTouchingAt(const Circle& a, const Circle& b, PlaneVec p, double eps, bool swapEnds, Solutions& out) {
  const PlaneVec n = unit(p - a.c);
  if (!(norm(n) > 0.0)) return;
  const PlaneVec t = a.c + a.r * n;
  const PlaneVec aa = a.c - b.c;
  for (int k : {1, -1}) {
    const double den = 2.0 * (dot(aa, n) + a.r - k * b.r);
    if (std::fabs(den) <= 1e-300) continue;
    const double s = (a.r * a.r + b.r * b.r - dot(aa, aa) - 2.0 * k * a.r * b.r) / den;
    const double rho = std::fabs(s - a.r);
    if (!(rho > eps) || !std::isfinite(rho)) continue;
    const PlaneVec o = a.c + s * n;
    if (!touches(b, o, rho, std::max(eps, 1e-9 * rho))) continue;
    const PlaneVec e = touchPoint(b, o, rho);
    out.add(swapEnds ? shorterArc(o, rho, e, t) : shorterArc(o, rho, t, e));
  }
}

// ---- inversion about a point ----

struct Inversion {
  PlaneVec p;
  PlaneVec point(PlaneVec x) const {
    const PlaneVec r = x - p;
    return p + (1.0 / dot(r, r)) * r;
  }
  // Image of a circle not through p.
  Circle circle(const Circle& k) const {
    const PlaneVec r = k.c - p;
    const double pw = dot(r, r) - k.r * k.r;
    return {p + (1.0 / pw) * r, k.r / std::fabs(pw)};
  }
  // Image of a line not through p: a circle through p.
  Circle line(const Line& l) const {
    const double delta = l.dist(p);
    return {p - (1.0 / (2.0 * delta)) * l.n, 1.0 / (2.0 * std::fabs(delta))};
  }
};

// Circles through the inversion centre tangent to both curves whose images
// are k1 and k2: the images of the common tangent lines of k1 and k2.
// touch1/touch2 map a fillet circle back to its tangent points.
template <class Touch1, class Touch2>
void throughByInversion(const Inversion& inv, const Circle& k1, const Circle& k2, double eps, const Touch1& touch1,
                        const Touch2& touch2, Solutions& out) {
  const PlaneVec e = k2.c - k1.c;
  const double d = norm(e);
  if (!(d > 0.0)) return;
  const PlaneVec u = (1.0 / d) * e, f = perpLeft(u);
  for (int s2 : {1, -1}) {
    const double w = (s2 * k2.r - k1.r) / d;
    if (std::fabs(w) > 1.0 + 1e-12) continue;
    const double root = std::sqrt(std::max(0.0, 1.0 - w * w));
    for (int sign : {1, -1}) {
      if (root == 0.0 && sign < 0) continue;
      const PlaneVec m = w * u + (sign * root) * f;
      const double level = dot(m, k1.c) - k1.r;
      const double delta = dot(m, inv.p) - level;
      if (std::fabs(delta) <= 1e-300) continue;
      const PlaneVec o = inv.p - (1.0 / (2.0 * delta)) * m;
      const double rho = 1.0 / (2.0 * std::fabs(delta));
      if (!(rho > eps) || !std::isfinite(rho) || !finite(o)) continue;
      const PlaneVec s = touch1(o, rho), en = touch2(o, rho);
      out.add(arcThrough(o, rho, s, en, inv.p, eps));
    }
  }
}

void ccThrough(const Circle& a, const Circle& b, PlaneVec p, bool outsideOnly, double eps, Solutions& out) {
  const bool onA = std::fabs(norm(p - a.c) - a.r) <= eps;
  const bool onB = std::fabs(norm(p - b.c) - b.r) <= eps;
  Solutions raw(eps);
  if (onA) {
    ccTouchingAt(a, b, p, eps, false, raw);
  } else if (onB) {
    ccTouchingAt(b, a, p, eps, true, raw);
  } else {
    const Inversion inv{p};
    throughByInversion(
        inv, inv.circle(a), inv.circle(b), eps, [&](PlaneVec o, double rho) { return touchPoint(a, o, rho); },
        [&](PlaneVec o, double rho) { return touchPoint(b, o, rho); }, raw);
  }
  for (const ArcRecord& rec : raw.list()) {
    const double rho = std::fabs(rec.radius);
    const double tol = std::max(eps, 1e-9 * rho);
    if (!touches(a, rec.centre, rho, tol) || !touches(b, rec.centre, rho, tol)) continue;
    if (outsideOnly && (!touchesFromOutside(a, rec.centre, rho, tol) || !touchesFromOutside(b, rec.centre, rho, tol)))
      continue;
    out.add(rec);
  }
}

// ---- line - circle ----

// Centre of the fillet of radius rho on side `side` of the line, touching the
// circle from outside (type +1) or inside (-1), intersection branch `branch`.
bool tcCentre(const Line& l, const Circle& k, double rho, int side, int type, int branch, double eps, PlaneVec& o) {
  const double d = type > 0 ? k.r + rho : std::fabs(k.r - rho);
  if (!(d > eps)) return false;
  return lineCircle(l, l.h + side * rho, k.c, d, branch, eps, o);
}

void tcByRadius(const Line& l, const Circle& k, double rho, double eps, std::vector<ArcRecord>& out) {
  Solutions sol(eps);
  for (int side : {1, -1})
    for (int type : {1, -1})
      for (int branch : {1, -1}) {
        PlaneVec o;
        if (!tcCentre(l, k, rho, side, type, branch, eps, o)) continue;
        sol.add(shorterArc(o, rho, l.foot(o), touchPoint(k, o, rho)));
      }
  out = sol.list();
}

// Fillets that touch the line at the foot of p and touch the circle: centre
// F + side s n with |F + side s n - C| = R +- s, linear in s.
void tcTouchingLineAt(const Line& l, const Circle& k, PlaneVec p, double eps, Solutions& out) {
  const PlaneVec f = l.foot(p);
  const PlaneVec a = f - k.c;
  const double an = dot(a, l.n);
  const double num = k.r * k.r - dot(a, a);
  for (int side : {1, -1})
    for (int type : {1, -1}) {
      const double den = 2.0 * (side * an - type * k.r);
      if (std::fabs(den) <= 1e-300) continue;
      const double s = num / den;
      if (!(s > eps) || !std::isfinite(s)) continue;
      const PlaneVec o = f + (side * s) * l.n;
      if (!touches(k, o, s, std::max(eps, 1e-9 * s))) continue;
      out.add(shorterArc(o, s, f, touchPoint(k, o, s)));
    }
}

// Fillets that touch the circle at the point of it nearest to p and touch
// the line: centre C + t u, rho = |t - R|, distance to the line = rho.
void tcTouchingCircleAt(const Line& l, const Circle& k, PlaneVec p, double eps, Solutions& out) {
  const PlaneVec u = unit(p - k.c);
  if (!(norm(u) > 0.0)) return;
  const PlaneVec t = k.c + k.r * u;
  const double e = l.dist(k.c), g = dot(l.n, u);
  const double ts[2] = {std::fabs(1.0 - g) > 1e-300 ? (k.r + e) / (1.0 - g) : NAN,
                        std::fabs(1.0 + g) > 1e-300 ? (k.r - e) / (1.0 + g) : NAN};
  for (double s : ts) {
    if (!std::isfinite(s)) continue;
    const double rho = std::fabs(s - k.r);
    if (!(rho > eps) || !std::isfinite(rho)) continue;
    const PlaneVec o = k.c + s * u;
    if (std::fabs(std::fabs(l.dist(o)) - rho) > std::max(eps, 1e-9 * rho)) continue;
    out.add(shorterArc(o, rho, l.foot(o), t));
  }
}

void tcThrough(const Line& l, const Circle& k, PlaneVec p, double eps, Solutions& out) {
  if (std::fabs(l.dist(p)) <= eps) {
    tcTouchingLineAt(l, k, p, eps, out);
    return;
  }
  if (std::fabs(norm(p - k.c) - k.r) <= eps) {
    Solutions tmp(eps);
    tcTouchingCircleAt(l, k, p, eps, tmp);
    // Those arcs run from the line to the touch point at p; keep that order.
    for (const ArcRecord& r : tmp.list()) out.add(r);
    return;
  }
  const Inversion inv{p};
  Solutions raw(eps);
  throughByInversion(
      inv, inv.line(l), inv.circle(k), eps, [&](PlaneVec o, double) { return l.foot(o); },
      [&](PlaneVec o, double rho) { return touchPoint(k, o, rho); }, raw);
  for (const ArcRecord& rec : raw.list()) {
    const double rho = std::fabs(rec.radius);
    const double tol = std::max(eps, 1e-9 * rho);
    if (std::fabs(std::fabs(l.dist(rec.centre)) - rho) > tol || !touches(k, rec.centre, rho, tol)) continue;
    out.add(rec);
  }
}

void tcByLength(const Line& l, const Circle& k, double length, double scale, double eps, Solutions& out) {
  for (int side : {1, -1})
    for (int type : {1, -1})
      for (int branch : {1, -1}) {
        auto family = [&](double rho, PlaneVec& o, PlaneVec& s, PlaneVec& e) {
          if (!tcCentre(l, k, rho, side, type, branch, eps, o)) return false;
          s = l.foot(o);
          e = touchPoint(k, o, rho);
          return true;
        };
        solveLength(length, scale, family, eps, out);
      }
}

double epsOf(const double* tol, double scale) {
  const double t = tol && std::isfinite(*tol) ? std::fabs(*tol) : 0.0;
  return std::max(t, 1e-12 * scale);
}

// Copies up to two solutions into the ten outputs of RC1 / RC2.
template <class Write>
int writeTwo(const Solutions& sol, Write write) {
  const auto& list = sol.list();
  const int n = std::min<int>(2, static_cast<int>(list.size()));
  for (int i = 0; i < n; ++i) write(i, list[i]);
  return n == 2 ? 0 : 1;
}

}  // namespace

extern "C" {

int KX_J_OKR3R(double* radius, double* c1x, double* c1y, double* r1, double* c2x, double* c2y, double* r2,
               double* records) {
  Circle a, b;
  if (!radius || !records || !makeCircle(c1x, c1y, r1, a) || !makeCircle(c2x, c2y, r2, b)) return -1;
  const double rho = std::fabs(*radius);
  if (!std::isfinite(rho) || !(rho > 0.0)) return -1;
  const double scale = scaleOf({a.c.x, a.c.y, a.r, b.c.x, b.c.y, b.r, rho});
  Solutions sol(1e-12 * scale);
  ccByRadius(a, b, rho, true, 1e-12 * scale, sol);
  return sol.write(records, kFixedCapacity);
}

int KX_J_OKR3L(double* length, double* c1x, double* c1y, double* r1, double* c2x, double* c2y, double* r2,
               double* records) {
  Circle a, b;
  if (!length || !records || !makeCircle(c1x, c1y, r1, a) || !makeCircle(c2x, c2y, r2, b)) return -1;
  const double len = *length;
  if (!std::isfinite(len) || !(len > 0.0)) return -1;
  const double scale = scaleOf({a.c.x, a.c.y, a.r, b.c.x, b.c.y, b.r});
  Solutions sol(1e-9 * scale);
  ccByLength(a, b, len, true, scale, 1e-12 * scale, sol);
  sol.sortByRadius();
  return sol.write(records, kFixedCapacity);
}

int KX_J_OKR3U(double* px, double* py, double* c1x, double* c1y, double* r1, double* c2x, double* c2y, double* r2,
               double* records) {
  Circle a, b;
  if (!px || !py || !records || !makeCircle(c1x, c1y, r1, a) || !makeCircle(c2x, c2y, r2, b)) return -1;
  const PlaneVec p{*px, *py};
  if (!finite(p)) return -1;
  const double scale = scaleOf({a.c.x, a.c.y, a.r, b.c.x, b.c.y, b.r, p.x, p.y});
  Solutions sol(1e-9 * scale);
  ccThrough(a, b, p, true, 1e-10 * scale, sol);
  sol.sortByRadius();
  return sol.write(records, kFixedCapacity);
}

int KX_JCL_OK1(double* c1x, double* c1y, double* r1, double* c2x, double* c2y, double* r2, double* radius,
               double* records, double* tol) {
  Circle a, b;
  if (!radius || !records || !makeCircle(c1x, c1y, r1, a) || !makeCircle(c2x, c2y, r2, b)) return -1;
  const double rho = std::fabs(*radius);
  if (!std::isfinite(rho) || !(rho > 0.0)) return -1;
  const double eps = epsOf(tol, scaleOf({a.c.x, a.c.y, a.r, b.c.x, b.c.y, b.r, rho}));
  Solutions sol(eps);
  ccByRadius(a, b, rho, false, eps, sol);
  return sol.write(records, kFixedCapacity);
}

int KX_JCL_OK2(double* c1x, double* c1y, double* r1, double* c2x, double* c2y, double* r2, double* px, double* py,
               double* records, double* tol) {
  Circle a, b;
  if (!px || !py || !records || !makeCircle(c1x, c1y, r1, a) || !makeCircle(c2x, c2y, r2, b)) return -1;
  const PlaneVec p{*px, *py};
  if (!finite(p) || norm(p - a.c) == 0.0) return -1;
  const double eps = epsOf(tol, scaleOf({a.c.x, a.c.y, a.r, b.c.x, b.c.y, b.r, p.x, p.y}));
  Solutions sol(eps);
  ccTouchingAt(a, b, p, eps, false, sol);
  sol.sortByRadius();
  return sol.write(records, kFixedCapacity);
}

int KX_JCL_OK4(double* c1x, double* c1y, double* r1, double* c2x, double* c2y, double* r2, double* px, double* py,
               double* records, int* count, int* capacity, double* tol) {
  Circle a, b;
  if (!px || !py || !records || !count || !capacity || !makeCircle(c1x, c1y, r1, a) || !makeCircle(c2x, c2y, r2, b))
    return -1;
  const PlaneVec p{*px, *py};
  if (!finite(p)) return -1;
  const double eps = epsOf(tol, scaleOf({a.c.x, a.c.y, a.r, b.c.x, b.c.y, b.r, p.x, p.y}));
  Solutions sol(eps);
  ccThrough(a, b, p, false, eps, sol);
  sol.sortByRadius();
  *count = sol.write(records, *capacity);
  return 0;
}

int KX_JCL_OK5(double* c1x, double* c1y, double* r1, double* c2x, double* c2y, double* r2, double* length,
               double* records, int* count, int* capacity, double* tol) {
  Circle a, b;
  if (!length || !records || !count || !capacity || !makeCircle(c1x, c1y, r1, a) || !makeCircle(c2x, c2y, r2, b))
    return -1;
  const double len = *length;
  if (!std::isfinite(len) || !(len > 0.0)) return -1;
  const double scale = scaleOf({a.c.x, a.c.y, a.r, b.c.x, b.c.y, b.r});
  const double eps = epsOf(tol, scale);
  Solutions sol(std::max(eps, 1e-9 * scale));
  ccByLength(a, b, len, false, scale, eps, sol);
  sol.sortByRadius();
  *count = sol.write(records, *capacity);
  return 0;
}

int KX_JCL_RC3(double* p1x, double* p1y, double* p2x, double* p2y, double* cx, double* cy, double* rc,
               double* radius, double* records, double* tol) {
  Line l;
  Circle k;
  if (!radius || !records || !makeLine(p1x, p1y, p2x, p2y, l) || !makeCircle(cx, cy, rc, k)) return -1;
  const double rho = std::fabs(*radius);
  if (!std::isfinite(rho) || !(rho > 0.0)) return -1;
  const double eps = epsOf(tol, scaleOf({l.p.x, l.p.y, k.c.x, k.c.y, k.r, rho}));
  std::vector<ArcRecord> list;
  tcByRadius(l, k, rho, eps, list);
  const int n = std::min<int>(static_cast<int>(list.size()), kFixedCapacity);
  for (int i = 0; i < n; ++i) {
    double* out = records + 6 * i;
    out[0] = list[i].centre.x;
    out[1] = list[i].centre.y;
    out[2] = list[i].start.x;
    out[3] = list[i].start.y;
    out[4] = list[i].end.x;
    out[5] = list[i].end.y;
  }
  return n;
}

int KX_JCL_RC5(double* p1x, double* p1y, double* p2x, double* p2y, double* cx, double* cy, double* rc,
               double* length, double* records, int* count, int* capacity, double* tol) {
  Line l;
  Circle k;
  if (!length || !records || !count || !capacity || !makeLine(p1x, p1y, p2x, p2y, l) || !makeCircle(cx, cy, rc, k))
    return -1;
  const double len = *length;
  if (!std::isfinite(len) || !(len > 0.0)) return -1;
  const double scale = scaleOf({l.p.x, l.p.y, k.c.x, k.c.y, k.r});
  const double eps = epsOf(tol, scale);
  Solutions sol(std::max(eps, 1e-9 * scale));
  tcByLength(l, k, len, scale, eps, sol);
  sol.sortByRadius();
  *count = sol.write(records, *capacity);
  return *count > 0 ? 0 : 1;
}

int KX_JCL_RC4(double* p1x, double* p1y, double* p2x, double* p2y, double* cx, double* cy, double* rc, double* px,
               double* py, double* records, int* count, int* capacity, double* tol) {
  Line l;
  Circle k;
  if (!px || !py || !records || !count || !capacity || !makeLine(p1x, p1y, p2x, p2y, l) ||
      !makeCircle(cx, cy, rc, k))
    return -1;
  const PlaneVec p{*px, *py};
  if (!finite(p)) return -1;
  const double eps = epsOf(tol, scaleOf({l.p.x, l.p.y, k.c.x, k.c.y, k.r, p.x, p.y}));
  Solutions sol(eps);
  tcThrough(l, k, p, eps, sol);
  sol.sortByRadius();
  *count = sol.write(records, *capacity);
  return *count > 0 ? 0 : 1;
}

int KX_JCL_RC1(double* p1x, double* p1y, double* p2x, double* p2y, double* px, double* py, double* cx, double* cy,
               double* rc, double* e1x, double* e1y, double* o1x, double* o1y, double* r1, double* e2x, double* e2y,
               double* o2x, double* o2y, double* r2, double* tol) {
  Line l;
  Circle k;
  double* outs[10] = {e1x, e1y, o1x, o1y, r1, e2x, e2y, o2x, o2y, r2};
  for (double* o : outs)
    if (!o) return -1;
  if (!px || !py || !makeLine(p1x, p1y, p2x, p2y, l) || !makeCircle(cx, cy, rc, k)) return -1;
  const PlaneVec p{*px, *py};
  if (!finite(p)) return -1;
  const double eps = epsOf(tol, scaleOf({l.p.x, l.p.y, k.c.x, k.c.y, k.r, p.x, p.y}));
  Solutions sol(eps);
  tcTouchingLineAt(l, k, p, eps, sol);
  sol.sortByRadius();
  return writeTwo(sol, [&](int i, const ArcRecord& r) {
    double* const* o = outs + 5 * i;
    *o[0] = r.end.x;
    *o[1] = r.end.y;
    *o[2] = r.centre.x;
    *o[3] = r.centre.y;
    *o[4] = r.radius;
  });
}

int KX_JCL_RC2(double* p1x, double* p1y, double* p2x, double* p2y, double* cx, double* cy, double* rc, double* px,
               double* py, double* o1x, double* o1y, double* r1, double* s1x, double* s1y, double* o2x, double* o2y,
               double* r2, double* s2x, double* s2y, double* tol) {
  Line l;
  Circle k;
  double* outs[10] = {o1x, o1y, r1, s1x, s1y, o2x, o2y, r2, s2x, s2y};
  for (double* o : outs)
    if (!o) return -1;
  if (!px || !py || !makeLine(p1x, p1y, p2x, p2y, l) || !makeCircle(cx, cy, rc, k)) return -1;
  const PlaneVec p{*px, *py};
  if (!finite(p) || norm(p - k.c) == 0.0) return -1;
  const double eps = epsOf(tol, scaleOf({l.p.x, l.p.y, k.c.x, k.c.y, k.r, p.x, p.y}));
  Solutions sol(eps);
  tcTouchingCircleAt(l, k, p, eps, sol);
  sol.sortByRadius();
  return writeTwo(sol, [&](int i, const ArcRecord& r) {
    double* const* o = outs + 5 * i;
    *o[0] = r.centre.x;
    *o[1] = r.centre.y;
    *o[2] = r.radius;
    *o[3] = r.start.x;
    *o[4] = r.start.y;
  });
}

}  // extern "C"
