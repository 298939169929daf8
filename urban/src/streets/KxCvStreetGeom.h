// Small plan-geometry helpers shared by the street's offset computation,
// queries and drawing: unbounded line intersection, distances to a segment
// and to an arc, the three sample points of an arc.
#pragma once

#include <ge/CircArc2d.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>

#include <cmath>

namespace kxcvgeom {

inline ZcGePoint2d plan(const ZcGePoint3d& p) { return ZcGePoint2d(p.x, p.y); }
inline ZcGePoint3d lift(const ZcGePoint2d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }
inline double cross(const ZcGeVector2d& a, const ZcGeVector2d& b) { return a.x * b.y - a.y * b.x; }
inline double dot(const ZcGeVector2d& a, const ZcGeVector2d& b) { return a.x * b.x + a.y * b.y; }
inline ZcGeVector2d leftNormal(const ZcGeVector2d& d) { return ZcGeVector2d(-d.y, d.x); }
inline double tol() { return ZcGeContext::gTol.equalPoint(); }

// A tolerance of the given size for on-curve tests.
inline ZcGeTol tolOf(double value) {
  ZcGeTol t;
  t.setEqualPoint(value);
  t.setEqualVector(value);
  return t;
}

// The angle between two vectors (0..pi); 0 when one has no length.
inline double angleBetween(const ZcGeVector2d& a, const ZcGeVector2d& b) {
  const double la = a.length(), lb = b.length();
  if (la <= 0.0 || lb <= 0.0) return 0.0;
  return std::atan2(std::fabs(cross(a, b)), dot(a, b));
}

// The crossing of the unbounded lines p1+t*d1 and p2+u*d2; false when
// parallel (or a direction has no length).
inline bool lineCross(const ZcGePoint2d& p1, const ZcGeVector2d& d1, const ZcGePoint2d& p2, const ZcGeVector2d& d2,
                      ZcGePoint2d& x) {
  const double den = cross(d1, d2);
  const double scale = d1.length() * d2.length();
  if (scale <= 0.0 || std::fabs(den) <= 1e-12 * scale) return false;
  const double t = cross(p2 - p1, d2) / den;
  x = p1 + d1 * t;
  return true;
}

inline ZcGePoint2d closestOnSegment(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2d& p) {
  const ZcGeVector2d d = b - a;
  const double l2 = dot(d, d);
  if (l2 <= 0.0) return a;
  double t = dot(p - a, d) / l2;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return a + d * t;
}

inline double distToSegment(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2d& p) {
  return p.distanceTo(closestOnSegment(a, b, p));
}

inline double distToLine(const ZcGePoint2d& a, const ZcGeVector2d& d, const ZcGePoint2d& p) {
  const double l = d.length();
  if (l <= 0.0) return p.distanceTo(a);
  return std::fabs(cross(d, p - a)) / l;
}

// Start, middle and end of an arc (its own parameter range).
inline void arcSamples(const ZcGeCircArc2d& arc, ZcGePoint2d& s0, ZcGePoint2d& s1, ZcGePoint2d& s2) {
  s0 = arc.startPoint();
  s2 = arc.endPoint();
  const double a0 = arc.startAng(), a1 = arc.endAng();
  s1 = arc.pointAt(0.5 * (a0 + a1));
}

// A degenerate arc standing at one point.
inline void pointArc(ZcGeCircArc2d& arc, const ZcGePoint2d& p) { arc.set(p, 0.0, 0.0, 0.0, ZcGeVector2d(1, 0), false); }

inline bool arcIsPoint(const ZcGeCircArc2d& arc) { return arc.radius() <= 1e-10; }

inline double distToArc(const ZcGeCircArc2d& arc, const ZcGePoint2d& p) {
  if (arcIsPoint(arc)) return p.distanceTo(arc.startPoint());
  const ZcGePoint2d c = arc.center();
  const double d = p.distanceTo(c);
  if (d > 0.0) {
    const ZcGePoint2d onCircle = c + (p - c) * (arc.radius() / d);
    if (arc.isOn(onCircle, tolOf(1e-9))) return std::fabs(d - arc.radius());
  }
  const double ds = p.distanceTo(arc.startPoint()), de = p.distanceTo(arc.endPoint());
  return ds < de ? ds : de;
}

}  // namespace kxcvgeom
