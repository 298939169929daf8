// Plane geometry of bulge segments (private to the component): a segment
// from a to b that is straight (bulge 0) or a circular arc whose bulge is
// tan(sweep / 4), positive counter-clockwise. Used by the lightweight and
// the 2D polyline, the offset builder and regions.
//
// A segment's own parameter t runs over [0, 1]: along a line in proportion
// to the length, along an arc in proportion to the swept angle (so also to
// the arc length).
#pragma once

#include <cmath>
#include <vector>

#include <ge/Point2d.h>
#include <ge/Vector2d.h>

namespace kxp::ent {

// Bulges below this magnitude draw as straight segments.
constexpr double kBulgeEps = 1e-12;

struct BulgeSeg {
  ZcGePoint2d a, b;
  double bulge = 0.0;

  BulgeSeg() = default;
  BulgeSeg(const ZcGePoint2d& p, const ZcGePoint2d& q, double bg) : a(p), b(q), bulge(bg) {}

  double chord() const { return (b - a).length(); }
  bool isArc() const { return std::fabs(bulge) > kBulgeEps && chord() > 0.0; }
  // The signed swept angle (positive counter-clockwise).
  double sweep() const { return 4.0 * std::atan(bulge); }
  double radius() const {
    const double d = chord();
    return d * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
  }
  ZcGePoint2d center() const {
    const ZcGeVector2d ab = b - a;
    const ZcGePoint2d m(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
    const ZcGeVector2d left = ab.perpVector();  // length = chord
    return m + left * ((1.0 - bulge * bulge) / (4.0 * bulge));
  }
  double startAngle() const {
    const ZcGePoint2d c = center();
    return std::atan2(a.y - c.y, a.x - c.x);
  }
  double length() const {
    if (!isArc()) return chord();
    return radius() * std::fabs(sweep());
  }
  ZcGePoint2d point(double t) const {
    if (!isArc()) return a + (b - a) * t;
    const ZcGePoint2d c = center();
    const double r = radius(), ang = startAngle() + sweep() * t;
    return ZcGePoint2d(c.x + r * std::cos(ang), c.y + r * std::sin(ang));
  }
  ZcGeVector2d deriv1(double t) const {
    if (!isArc()) return b - a;
    const double r = radius(), phi = sweep(), ang = startAngle() + phi * t;
    return ZcGeVector2d(-std::sin(ang), std::cos(ang)) * (r * phi);
  }
  ZcGeVector2d deriv2(double t) const {
    if (!isArc()) return ZcGeVector2d(0.0, 0.0);
    const double r = radius(), phi = sweep(), ang = startAngle() + phi * t;
    return ZcGeVector2d(std::cos(ang), std::sin(ang)) * (-r * phi * phi);
  }
  // The segment's parameter of the point of the segment closest to p.
  double closestT(const ZcGePoint2d& p) const;
  // The parameter of p on the segment's natural extension (infinite line, or
  // the angle on the full circle: t may run outside [0, 1], taken in
  // (-(2pi - |sweep|) / 2, 1 + (2pi - |sweep|) / 2) for arcs).
  double extendedT(const ZcGePoint2d& p) const;
  // The signed area between the chord and the arc (positive when the arc
  // lies to the right of the chord's direction, i.e. counter-clockwise).
  double segmentArea() const {
    if (!isArc()) return 0.0;
    const double r = radius(), phi = std::fabs(sweep());
    const double area = 0.5 * r * r * (phi - std::sin(phi));
    return bulge > 0.0 ? area : -area;
  }
  // The piece between t0 and t1 (t0 < t1) as a segment of its own.
  BulgeSeg piece(double t0, double t1) const {
    BulgeSeg s(point(t0), point(t1), 0.0);
    if (isArc()) s.bulge = std::tan(sweep() * (t1 - t0) / 4.0);
    return s;
  }
};

// The signed area enclosed by a closed chain of bulge segments (positive
// counter-clockwise).
double ChainSignedArea(const std::vector<BulgeSeg>& segs);

// The bulge of the arc from a through m to b (0 when the three points are
// collinear or coincide).
double BulgeThrough(const ZcGePoint2d& a, const ZcGePoint2d& m, const ZcGePoint2d& b);

// Offsets a chain of bulge segments by dist to the right of the travel
// direction (a negative distance: to the left), joining consecutive offset
// segments the way the host's polyline offset does: segments that meet are
// trimmed or extended to their intersection; where their extensions do not
// meet, an arc about the original vertex joins them; arcs whose radius would
// become zero or less, and segments that turn over when trimmed, are removed
// and their neighbours joined again. False when nothing is left.
bool OffsetChain(const std::vector<BulgeSeg>& segs, bool closed, double dist, std::vector<BulgeSeg>& out);

}  // namespace kxp::ent
