// Plan geometry of the design polyline (see KxDbPolylineGeometry.h).
#include "KxDbPolylineGeometry.h"

#include <dbent/Arc.h>
#include <ge/LinearEnt3d.h>
#include <ge/Matrix3d.h>
#include <toolkit/KxUtBulge.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <algorithm>
#include <cmath>

namespace kxp::dpl {

double tol() { return ZcGeContext::gTol.equalPoint(); }

ZcGePoint3d flat(const ZcGePoint3d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }
ZcGeVector3d flat(const ZcGeVector3d& v) { return ZcGeVector3d(v.x, v.y, 0.0); }

bool samePoint(const ZcGePoint3d& a, const ZcGePoint3d& b) { return a.isEqualTo(b); }

double planDist(const ZcGePoint3d& a, const ZcGePoint3d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

double bulge3(const ZcGePoint3d& a, const ZcGePoint3d& m, const ZcGePoint3d& c) {
  double b = 0.0;
  kxutGetBulgeFrom3Point(a, m, c, b);
  return b;
}

bool circle3(const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& c, ZcGePoint3d& center, double& radius) {
  const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
  const double d = 2.0 * (bx * cy - by * cx);
  const double scale = std::max({std::fabs(bx), std::fabs(by), std::fabs(cx), std::fabs(cy), 1e-300});
  if (std::fabs(d) <= 1e-14 * scale * scale) return false;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
  center = ZcGePoint3d(a.x + ux, a.y + uy, a.z);
  radius = std::hypot(ux, uy);
  return true;
}

double roundingTol(std::initializer_list<double> sizes) {
  double m = 0.0;
  for (const double v : sizes)
    if (std::isfinite(v)) m = std::max(m, std::fabs(v));
  return std::max(tol(), 1e-14 * m);
}

double roundingTol(std::initializer_list<ZcGePoint3d> points) {
  double m = 0.0;
  for (const ZcGePoint3d& p : points) m = std::max({m, std::isfinite(p.x) ? std::fabs(p.x) : 0.0,
                                                    std::isfinite(p.y) ? std::fabs(p.y) : 0.0});
  return roundingTol({m});
}

// Circles and lines count as touching within the rounding tolerance: the
// solvers ask for circles that touch a neighbour in exactly one point, which
// the bare point tolerance alone misses at survey coordinates.
std::vector<ZcGePoint3d> circleCircle(const ZcGePoint3d& c1, double r1, const ZcGePoint3d& c2, double r2) {
  std::vector<ZcGePoint3d> out;
  if (!(r1 >= 0.0) || !(r2 >= 0.0) || !std::isfinite(r1) || !std::isfinite(r2)) return out;
  const double dx = c2.x - c1.x, dy = c2.y - c1.y;
  const double d = std::hypot(dx, dy);
  const double eps = roundingTol({c1.x, c1.y, c2.x, c2.y, r1, r2});
  if (d <= tol()) return out;  // concentric: none or infinitely many
  if (d > r1 + r2 + eps || d < std::fabs(r1 - r2) - eps) return out;
  const double ex = dx / d, ey = dy / d;
  // Touching circles (within the size-relative tolerance) meet in one point.
  if (std::fabs(d - (r1 + r2)) <= eps) {
    out.emplace_back(c1.x + r1 * ex, c1.y + r1 * ey, 0.0);
    return out;
  }
  if (std::fabs(d - std::fabs(r1 - r2)) <= eps) {
    const double s = r1 >= r2 ? r1 : -r1;
    out.emplace_back(c1.x + s * ex, c1.y + s * ey, 0.0);
    return out;
  }
  const double a = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
  const double h2 = r1 * r1 - a * a;
  const ZcGePoint3d base(c1.x + a * ex, c1.y + a * ey, 0.0);
  const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
  if (h <= eps) {
    out.push_back(base);
    return out;
  }
  out.emplace_back(base.x - h * ey, base.y + h * ex, 0.0);
  out.emplace_back(base.x + h * ey, base.y - h * ex, 0.0);
  return out;
}

std::vector<ZcGePoint3d> lineCircle(const ZcGePoint3d& p, const ZcGeVector3d& d, const ZcGePoint3d& c, double r) {
  std::vector<ZcGePoint3d> out;
  const double len = std::hypot(d.x, d.y);
  if (len <= 0.0 || !std::isfinite(len) || !(r >= 0.0)) return out;
  const double ux = d.x / len, uy = d.y / len;
  const double t0 = (c.x - p.x) * ux + (c.y - p.y) * uy;
  const ZcGePoint3d f(p.x + t0 * ux, p.y + t0 * uy, 0.0);
  const double dist = std::hypot(c.x - f.x, c.y - f.y);
  const double eps = roundingTol({p.x, p.y, c.x, c.y, r});
  if (dist > r + eps) return out;
  const double h2 = r * r - dist * dist;
  const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
  if (std::fabs(dist - r) <= eps || h <= eps) {
    out.push_back(f);
    return out;
  }
  out.emplace_back(f.x - h * ux, f.y - h * uy, 0.0);
  out.emplace_back(f.x + h * ux, f.y + h * uy, 0.0);
  return out;
}

bool lineLine(const ZcGePoint3d& p1, const ZcGeVector3d& d1, const ZcGePoint3d& p2, const ZcGeVector3d& d2,
              ZcGePoint3d& x) {
  const double l1 = std::hypot(d1.x, d1.y), l2 = std::hypot(d2.x, d2.y);
  if (l1 <= 0.0 || l2 <= 0.0) return false;
  const double cross = d1.x * d2.y - d1.y * d2.x;
  if (std::fabs(cross) <= 1e-12 * l1 * l2) return false;
  const double t = ((p2.x - p1.x) * d2.y - (p2.y - p1.y) * d2.x) / cross;
  x = ZcGePoint3d(p1.x + t * d1.x, p1.y + t * d1.y, 0.0);
  return true;
}

ZcGePoint3d foot(const ZcGePoint3d& p, const ZcGePoint3d& a, const ZcGeVector3d& d) {
  const double l2 = d.x * d.x + d.y * d.y;
  if (l2 <= 0.0) return flat(a);
  const double t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / l2;
  return ZcGePoint3d(a.x + t * d.x, a.y + t * d.y, 0.0);
}

ZcGeVector3d turnZ(const ZcGeVector3d& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return ZcGeVector3d(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

ZcGeVector3d perp(const ZcGeVector3d& v) { return ZcGeVector3d(-v.y, v.x, 0.0); }

ZcGeVector3d unit(const ZcGeVector3d& v) {
  const double l = v.length();
  if (!(l > 0.0) || !std::isfinite(l)) return ZcGeVector3d(0, 0, 0);
  return ZcGeVector3d(v.x / l, v.y / l, v.z / l);
}

bool codirectional(const ZcGeVector3d& a, const ZcGeVector3d& b) {
  // The host's direction test with the default tolerance.
  return a.isCodirectionalTo(b, ZcGeContext::gTol);
}

bool codirectional(const ZcGeVector3d& a, const ZcGeVector3d& b, double slack) {
  ZcGeTol t = ZcGeContext::gTol;
  if (std::isfinite(slack) && slack > t.equalVector()) t.setEqualVector(slack);
  return a.isCodirectionalTo(b, t);
}

double ucsAngle(const ZcGeVector3d& v) {
  const ZcGeVector3d n = kxutGetUcsNormal();
  ZcGeVector3d local = v;
  if (!(n.x == 0.0 && n.y == 0.0 && n.z > 0.0)) local.transformBy(ZcGeMatrix3d::planeToWorld(n).inverse());
  return std::atan2(local.y, local.x);
}

bool onArc(const ZcGePoint3d& a, const ZcGePoint3d& m, const ZcGePoint3d& e, const ZcGePoint3d& p) {
  const double t = tol();
  if (planDist(a, p) < t || planDist(e, p) < t) return true;
  ZcGePoint3d center;
  double r = 0.0;
  if (!circle3(a, m, e, center, r)) return false;
  if (std::fabs(planDist(center, p) - r) >= std::max(t, 1e-9 * r)) return false;
  // The point's angle from a, taken in the arc's turning sense, must not
  // pass the arc's sweep.
  const double b = bulge3(a, m, e);
  const double twoPi = 6.283185307179586;
  auto sweepTo = [&](const ZcGePoint3d& q) {
    double d = std::atan2(q.y - center.y, q.x - center.x) - std::atan2(a.y - center.y, a.x - center.x);
    if (b < 0.0) d = -d;
    while (d < 0.0) d += twoPi;
    while (d >= twoPi) d -= twoPi;
    return d;
  };
  return sweepTo(p) <= sweepTo(e) + t / std::max(r, 1e-300);
}

ZcGePoint3d arcMidPoint(const ZcDbArc& arc) {
  double s = 0.0, e = 0.0;
  arc.getStartParam(s);
  arc.getEndParam(e);
  ZcGePoint3d p;
  arc.getPointAtParam(0.5 * (s + e), p);
  return p;
}

// --- arc constructions ---

void threePointArc(ZcDbArc& arc, const ZcGePoint3d& p1, const ZcGePoint3d& p2, const ZcGePoint3d& p3) {
  // The circle is the plan circle through the three points, its centre at
  // the height of p1, not the circle through them in space: the host arc is
  // drawn about the UCS normal, and the spatial circle of points at
  // different heights, drawn so, neither starts nor ends at its own end
  // points in plan (a curve drawn away from the segments it joins).
  ZcGePoint3d c;
  double r = 0.0;
  // Collinear points have no circle: the centre and radius would come out
  // infinite or NaN and corrupt the arc. It is left as it was.
  if (!circle3(p1, p2, p3, c, r) || !(r > 0.0)) return;
  const double a1 = ucsAngle(p1 - c), a3 = ucsAngle(p3 - c);
  const ZcGeVector3d n = kxutGetUcsNormal();
  arc.setCenter(c);
  arc.setNormal(n);
  arc.setRadius(r);
  if (bulge3(p1, p2, p3) > tol()) {
    arc.setStartAngle(a1);
    arc.setEndAngle(a3);
  } else {
    arc.setStartAngle(a3);
    arc.setEndAngle(a1);
  }
}

bool tangentArc(ZcDbArc& arc, const ZcGePoint3d& p1, const ZcGePoint3d& p2, const ZcGeVector3d& tangent, int atFirst) {
  // k, the point of tangency, and the tangent are taken as given; the chord's
  // perpendicular bisector runs through the chord's midpoint set to z 0. Lines
  // meet within the host's global tolerance.
  const ZcGePoint3d k = atFirst ? p1 : p2;
  const ZcGePoint3d mid((p1.x + p2.x) / 2, (p1.y + p2.y) / 2, 0.0);
  const ZcGeLine3d bisector(mid, (p2 - p1).perpVector());
  ZcGePoint3d c, q;
  if (!ZcGeLine3d(k, tangent.perpVector()).intersectWith(bisector, c, ZcGeContext::gTol)) return false;
  if (!ZcGeLine3d(k, tangent).intersectWith(bisector, q, ZcGeContext::gTol)) return false;
  const double r = c.distanceTo(p1);
  const ZcGeVector3d u = unit(q - c);
  const ZcGePoint3d m = (q - k).dotProduct(tangent) > 0.0 ? c + r * u : c - r * u;
  const double a1 = ucsAngle(p1 - c), a2 = ucsAngle(p2 - c);
  arc.setCenter(c);
  arc.setNormal(kxutGetUcsNormal());
  arc.setRadius(r);
  if (bulge3(p1, m, p2) > tol()) {
    arc.setStartAngle(a1);
    arc.setEndAngle(a2);
  } else {
    arc.setStartAngle(a2);
    arc.setEndAngle(a1);
  }
  return true;
}

}  // namespace kxp::dpl
