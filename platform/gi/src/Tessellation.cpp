// Chord approximation of arcs and the circle through three points.
#include <gi/Tessellation.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kxp {

namespace {

// Turns circular arcs into chains of chords. Three builders check their input and describe an arc
// as a centre, two radius vectors u and v and a positive sweep; on unusable input they return
// false with the output untouched. The form can then be transformed before points() gets a chord
// count from segmentCount() and samples the sweep evenly.
bool finite(const ZcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool finite(const ZcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Centre of the circle through three points; false when they are collinear.
bool circumcenter(const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& c, ZcGePoint3d& center,
                  ZcGeVector3d& normal) {
  const ZcGeVector3d ab = b - a, ac = c - a;
  const ZcGeVector3d n = ab.crossProduct(ac);
  const double n2 = n.lengthSqrd();
  const double scale = std::max(ab.lengthSqrd(), ac.lengthSqrd());
  // The limit scales with the edge lengths, so the collinearity test does not depend on drawing
  // units. Writing it as !(a > b) also rejects NaN and coincident points, where both sides are 0.
  if (!(n2 > 1e-24 * scale * scale) || !std::isfinite(n2)) return false;
  const ZcGeVector3d toCenter =
      (n.crossProduct(ab) * ac.lengthSqrd() + ac.crossProduct(n) * ab.lengthSqrd()) / (2.0 * n2);
  center = a + toCenter;
  normal = n.normal();
  return true;
}
}  // namespace

ZcGePoint3d ArcForm::pointAt(double t) const { return center + u * std::cos(t) + v * std::sin(t); }

// An affine map keeps the form center + u cos t + v sin t, so the sweep stays as it is even when
// uneven scaling makes the arc elliptical.
ArcForm ArcForm::transformedBy(const ZcGeMatrix3d& xform) const {
  ArcForm a = *this;
  a.center = xform * center;
  a.u = xform * u;
  a.v = xform * v;
  return a;
}

// Longest semi-axis of the ellipse spanned by u and v, from the larger eigenvalue of their
// dot-product matrix. For u = (1,0,0) and v = (1,1,0) it is sqrt((3 + sqrt(5)) / 2), about 1.618,
// longer than either vector.
double ArcForm::maxRadius() const {
  const double uu = u.lengthSqrd(), vv = v.lengthSqrd(), uv = u.dotProduct(v);
  const double a2 = ((uu + vv) + std::sqrt((uu - vv) * (uu - vv) + 4.0 * uv * uv)) / 2.0;
  return std::sqrt(std::max(a2, 0.0));
}

bool Tessellation::arcForm(const ZcGePoint3d& center, double radius, const ZcGeVector3d& normal,
                           const ZcGeVector3d& startVector, double sweep, ArcForm& arc) {
  radius = std::fabs(radius);
  if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(sweep) || sweep == 0.0) return false;
  if (!finite(center) || !finite(normal) || !finite(startVector) || normal.isZeroLength()) return false;
  const ZcGeVector3d n = normal.normal();
  // Only the part of the start vector lying in the arc's plane counts; if nothing is left, any
  // perpendicular direction serves as the start.
  ZcGeVector3d s = startVector - n * startVector.dotProduct(n);
  if (s.isZeroLength()) s = n.perpVector();
  s = s.normal();
  arc.center = center;
  arc.u = s * radius;
  arc.v = n.crossProduct(s) * radius;
  // A clockwise arc becomes a positive sweep with v reversed, since sin(-t) = -sin(t).
  if (sweep < 0.0) {
    arc.v = -arc.v;
    sweep = -sweep;
  }
  arc.sweep = std::min(sweep, (2.0 * std::numbers::pi));
  return true;
}

bool Tessellation::arcThroughPoints(const ZcGePoint3d& start, const ZcGePoint3d& mid, const ZcGePoint3d& end,
                                    ArcForm& arc) {
  if (!finite(start) || !finite(mid) || !finite(end)) return false;
  ZcGePoint3d c;
  ZcGeVector3d n;
  if (!circumcenter(start, mid, end, c, n)) return false;
  arc.center = c;
  arc.u = start - c;
  arc.v = n.crossProduct(arc.u);
  const ZcGeVector3d e = end - c;
  double sweep = std::atan2(e.dotProduct(arc.v), e.dotProduct(arc.u));
  // The normal follows the order start, mid, end, so a positive sweep passes through mid. For
  // (1,0), (-1,0), (0,-1) atan2 gives -pi/2, which becomes 3 pi/2.
  if (sweep <= 0.0) sweep += (2.0 * std::numbers::pi);
  arc.sweep = sweep;
  return true;
}

bool Tessellation::circleThroughPoints(const ZcGePoint3d& p1, const ZcGePoint3d& p2, const ZcGePoint3d& p3,
                                       ArcForm& arc) {
  if (!finite(p1) || !finite(p2) || !finite(p3)) return false;
  ZcGePoint3d c;
  ZcGeVector3d n;
  if (!circumcenter(p1, p2, p3, c, n)) return false;
  arc.center = c;
  arc.u = p1 - c;
  arc.v = n.crossProduct(arc.u);
  arc.sweep = (2.0 * std::numbers::pi);
  return true;
}

int Tessellation::segmentCount(double radius, double sweep, double deviation) {
  sweep = std::fabs(sweep);
  if (!std::isfinite(sweep) || sweep == 0.0) return 1;
  // At least one chord per quarter turn, so a full circle gets four however coarse the deviation.
  // The 1e-9 stops rounding noise from adding a chord.
  const int least = std::max(1, static_cast<int>(std::ceil(sweep / (std::numbers::pi / 2.0) - 1e-9)));
  radius = std::fabs(radius);
  if (!std::isfinite(radius) || radius == 0.0) return least;
  if (!(deviation > 0.0) || !std::isfinite(deviation)) deviation = radius * 1e-3;
  if (deviation >= radius) return least;
  // A chord over angle a lies at most r (1 - cos(a / 2)) from the arc.
  const double maxAngle = 2.0 * std::acos(1.0 - deviation / radius);
  if (!(maxAngle > 0.0)) return kMaxSegments;
  // With radius 100, deviation 0.1 and sweep pi, maxAngle is about 0.0894 and the quotient 35.1,
  // giving 36 chords before the cap. The cap is applied as a double first, so the cast to int
  // cannot overflow.
  const double n = std::ceil(sweep / maxAngle - 1e-9);
  return std::clamp(static_cast<int>(std::min(n, static_cast<double>(kMaxSegments))), least, kMaxSegments);
}

std::vector<ZcGePoint3d> Tessellation::points(const ArcForm& arc, double deviation) {
  const int n = segmentCount(arc.maxRadius(), arc.sweep, deviation);
  std::vector<ZcGePoint3d> pts;
  pts.reserve(static_cast<std::size_t>(n) + 1);
  // n chords need n + 1 points; a full circle therefore ends on its starting point, up to
  // rounding.
  for (int i = 0; i <= n; ++i) pts.push_back(arc.pointAt(arc.sweep * i / n));
  return pts;
}

}  // namespace kxp
