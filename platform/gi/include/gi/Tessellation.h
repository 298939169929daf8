// Approximation of circles and arcs by chords within a deviation, and the
// arc through three points. An arc is kept in the affine form
// P(t) = center + u cos t + v sin t, 0 <= t <= sweep, so that it stays exact
// under any model transform (a transformed circle may be an ellipse).
#pragma once

#include <vector>

#include <ge/Matrix3d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

namespace kxp {

struct ArcForm {
  ZcGePoint3d center;
  ZcGeVector3d u;  // centre to the start point
  ZcGeVector3d v;  // u turned by +90 degrees about the normal (same length)
  double sweep = 0.0;  // radians, > 0

  ZcGePoint3d pointAt(double t) const;
  ZcGePoint3d startPoint() const { return pointAt(0.0); }
  ZcGePoint3d endPoint() const { return pointAt(sweep); }
  ArcForm transformedBy(const ZcGeMatrix3d& xform) const;
  // The largest semi-axis (the radius of a circular arc).
  double maxRadius() const;
};

class Tessellation {
public:
  // The arc of a circle from startVector over sweep about normal (counter-
  // clockwise seen from the normal's tip; a negative sweep runs clockwise).
  // False for a zero normal, zero radius or zero sweep.
  static bool arcForm(const ZcGePoint3d& center, double radius, const ZcGeVector3d& normal,
                      const ZcGeVector3d& startVector, double sweep, ArcForm& arc);
  // The arc from start through mid to end. False when the points are
  // collinear or coincide.
  static bool arcThroughPoints(const ZcGePoint3d& start, const ZcGePoint3d& mid, const ZcGePoint3d& end,
                               ArcForm& arc);
  // The full circle through three points (sweep 2 pi, starting at p1).
  static bool circleThroughPoints(const ZcGePoint3d& p1, const ZcGePoint3d& p2, const ZcGePoint3d& p3,
                                  ArcForm& arc);

  // Number of chords so that no chord is farther than deviation from the
  // arc: at least 1 (4 for a full turn) and at most kMaxSegments.
  static int segmentCount(double radius, double sweep, double deviation);
  // The chord points, both ends included.
  static std::vector<ZcGePoint3d> points(const ArcForm& arc, double deviation);

  static constexpr int kMaxSegments = 4096;
};

}  // namespace kxp
