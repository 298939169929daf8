// Plane geometry helpers exported by the styles module.
#include <appearance/KxStPlaneGeometry.h>

#include <appearance/KxStNoValue.h>
#include <db/Object.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Vertex.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <ge/Vector3d.h>

#include <cmath>
#include <numbers>

namespace {

// fmod keeps the sign of its argument, so a negative remainder is lifted by one turn: -π/2 becomes
// 3π/2, and 5π/2 becomes π/2.
double reduceAngle(double a) {
  a = std::fmod(a, (2.0 * std::numbers::pi));
  if (a < 0.0) a += (2.0 * std::numbers::pi);
  return a;
}
}  // namespace

double kxgeDirectionToAzimuth(double direction, bool inCurrentUcs, double baseAngle, bool clockwise) {
  ZcGeVector3d xAxis = ZcGeVector3d::kXAxis, yAxis = ZcGeVector3d::kYAxis, zAxis = ZcGeVector3d::kZAxis;
  if (inCurrentUcs) {
    ZcGeMatrix3d ucs;
    // If the current UCS can't be read, the world axes set above stay in force.
    if (zcedGetCurrentUCS(ucs) == Zcad::eOk) {
      ZcGePoint3d origin;
      ucs.getCoordSystem(origin, xAxis, yAxis, zAxis);
    }
  }
  // Measured about world Z, this is π/2 for a right-handed plan frame and 3π/2 for a mirrored one,
  // so the test against π below tells the two apart.
  const double m = xAxis.angleTo(yAxis, ZcGeVector3d::kZAxis);
  const double u = ZcGeVector3d::kXAxis.angleTo(xAxis, ZcGeVector3d::kZAxis);
  const double e = clockwise ? 1.0 : -1.0;
  double s = e, a = direction;
  if (m > std::numbers::pi) {
    s = -e;
    a = direction + std::numbers::pi;
  }
  // With world axes, a base angle of π/2 and clockwise set, u is 0 and the result is π/2 -
  // direction: direction 0 gives π/2, and direction π/2 gives 0.
  return reduceAngle(e * u + baseAngle - s * a);
}

double kxgeAzimuthToDirection(double azimuth, bool inCurrentUcs, double baseAngle, bool clockwise) {
  return kxgeDirectionToAzimuth(azimuth, inCurrentUcs, baseAngle, clockwise);
}

// Splits the azimuth into a quadrant and an acute angle off the north-south line: 2π/3 falls in
// the second quadrant with angle π/3. An exact multiple of π/2 belongs to the quadrant that starts
// there, so π gives the third quadrant with angle 0.
const wchar_t* kxgeAzimuthToBearing(double azimuth, double& angle, CString& quadrant) {
  const double a = reduceAngle(azimuth);
  // The negated comparison also catches NaN, which fails every ordering test; both outputs then
  // keep their old values.
  if (!(a < (2.0 * std::numbers::pi))) return nullptr;
  if (a < std::numbers::pi / 2.0) {
    quadrant = L"СВ";
    angle = a;
  } else if (a < std::numbers::pi) {
    quadrant = L"ЮВ";
    angle = std::numbers::pi - a;
  } else if (a < 3.0 * std::numbers::pi / 2.0) {
    quadrant = L"ЮЗ";
    angle = a - std::numbers::pi;
  } else {
    quadrant = L"СЗ";
    angle = (2.0 * std::numbers::pi) - a;
  }
  // The pointer refers to the caller's string buffer, so it lasts only as long as quadrant is
  // alive and unchanged.
  return quadrant.GetString();
}

// Returns the unsigned bulge of the arc over the chord. The sign of radius picks the arc: positive
// the minor one, negative the major one of the same circle. Chord 6 gives 1/3 for radius 5 and 3
// for radius -5.
double kxgeBulgeFromRadius(const ZcGePoint2d& start, const ZcGePoint2d& end, double radius) {
  const double c = start.distanceTo(end);
  const double d = 2.0 * std::fabs(radius);
  // This also covers radius 0, so neither the division by d nor the one by c below can meet a
  // zero.
  if (c > d || c <= ZcGeContext::gTol.equalPoint()) return 0.0;
  // sin(acos(c / d)) is the centre's distance from the chord as a fraction of the radius. For
  // chord 6 and radius 5 it is 0.8, so the sagitta is 1.
  const double sagitta = std::fabs(radius) * (1.0 - std::sin(std::acos(c / d)));
  // For a negative radius the middle point moves to the opposite end of the diameter through the
  // sagitta: 1 - 10 = -9, on the other side of the chord.
  const double offset = radius < 0.0 ? sagitta - d : sagitta;
  ZcGeVector2d left = end - start;
  left = ZcGeVector2d(-left.y, left.x) / c;
  const ZcGePoint2d mid = start + (end - start) * 0.5 + left * offset;
  ZcGeCircArc2d arc;
  ZcGe::ErrorCondition error = ZcGe::kOk;
  arc.set(start, mid, end, error);
  // No arc through the three points (a radius too large to hold a finite
  // middle point): the unset arc's angles would give a made-up bulge.
  if (error != ZcGe::kOk) return 0.0;
  return std::fabs(std::tan((arc.endAng() - arc.startAng()) / 4.0));
}

// The bulge is the tangent of a quarter of the sweep, negative for a clockwise arc; a half circle
// gives 1 or -1.
double kxstBulgeAcGeCircArc2d(const ZcGeCircArc2d& arc) {
  const double b = std::fabs(std::tan((arc.endAng() - arc.startAng()) / 4.0));
  return arc.isClockWise() ? -b : b;
}

// The absolute length leaves the sign of the grade to the elevations alone: from 10 to 12 over 50
// is 0.04.
double kxgeElevationToGrade(double length, double endElevation, double startElevation) {
  if (length == 0.0) return 0.0;
  return (endElevation - startElevation) / std::fabs(length);
}

// For a nonzero length this reverses kxgeElevationToGrade: 50 * 0.04 + 10 = 12.
double kxgeGradeToElevation(double length, double grade, double startElevation) {
  if (length == 0.0) return 0.0;
  return std::fabs(length) * grade + startElevation;
}

// Returns the first match, with a difference equal to the tolerance still counting, or -1 when
// nothing matches.
int kxgeFindDoubleInArray(const ZcArray<double>& values, double value, const ZcGeTol& tol) {
  for (int i = 0; i < values.length(); ++i)
    if (std::fabs(values[i] - value) <= tol.equalPoint()) return i;
  return -1;
}

int kxgeGetNormalPoint(const ZcGeCircArc2d& arc, const ZcGePoint2d& point, ZcGePoint2d& foot) {
  // Set before any exit, so a return of 0 leaves the no-value marker in foot and not a stale
  // point.
  foot.set(KxSt::kNoValue, KxSt::kNoValue);
  const ZcGePoint2d c = arc.center();
  const double r = arc.radius();
  const ZcGeVector2d v = point - c;
  const double d = v.length();
  // An arc of radius 0 has no angles about its centre (0 / 0): no candidate
  // can lie on it, so there is no foot.
  if (d <= ZcGeContext::gTol.equalPoint() || !(r > 0.0)) return 0;
  // The line through the centre and the point meets the circle twice. For centre (0, 0), radius 5
  // and point (6, 8), d is 10 and the candidates are (3, 4) and (-3, -4).
  const ZcGePoint2d p1 = c + v * (r / d);
  const ZcGePoint2d p2 = c - v * (r / d);
  // Whether a point of the circle lies on the arc: its angle from the start,
  // measured in the arc's sense, must not exceed the sweep. This also holds
  // for arcs whose span crosses the +X direction.
  const double sweep = arc.endAng() - arc.startAng();
  const ZcGeVector2d s = arc.startPoint() - c;
  const double a0 = std::atan2(s.y, s.x);
  const double sense = arc.isClockWise() ? -1.0 : 1.0;
  // Turns the length tolerance into an angle at this radius, so the slack along the arc is the
  // same length for every radius.
  const double angTol = ZcGeContext::gTol.equalPoint() / r;
  auto onArc = [&](const ZcGePoint2d& q) {
    double delta = reduceAngle(sense * (std::atan2(q.y - c.y, q.x - c.x) - a0));
    // Rounding can put the start point itself just short of a full turn; without this step it
    // would count as past the end of the arc.
    if ((2.0 * std::numbers::pi) - delta <= angTol) delta = 0.0;
    return delta <= sweep + angTol;
  };
  const bool on1 = onArc(p1), on2 = onArc(p2);
  if (!on1 && !on2) return 0;
  if (on1 && on2) foot = point.distanceTo(p1) <= point.distanceTo(p2) ? p1 : p2;
  else foot = on1 ? p1 : p2;
  return 1;
}

int kxgeGetClosestPoint(const ZcGePolyline2d& polyline, const ZcGePoint2d& point, ZcGePoint2d& closest) {
  // A temporary polyline that is never added to a database does the search, with the fit points
  // joined by straight segments.
  ZcDbPolyline pl;
  for (int i = 0; i < polyline.numFitPoints(); ++i) pl.addVertexAt(static_cast<unsigned>(i), polyline.fitPointAt(i));
  ZcGePoint3d onCurve;
  // The false argument keeps the search on the polyline itself, not its extension. On failure
  // closest is left unchanged.
  if (pl.getClosestPointTo(ZcGePoint3d(point.x, point.y, 0.0), onCurve, false) != Zcad::eOk) return 0;
  closest.set(onCurve.x, onCurve.y);
  return 1;
}

// Meant for a point on the plan line from first towards second, as t is a plain distance ratio.
// With elevations 10 and 20 at plan distance 10, a point 4 from first gets 14. Past second, t
// exceeds 1 and the slope is extended. Ends that coincide in plan give the no-value marker.
double kxgeInterpolateElevation(const ZcGePoint3d& first, const ZcGePoint3d& second, const ZcGePoint2d& point) {
  const double l = std::hypot(second.x - first.x, second.y - first.y);
  if (l <= ZcGeContext::gTol.equalPoint()) return KxSt::kNoValue;
  const double t = std::hypot(point.x - first.x, point.y - first.y) / l;
  return first.z + (second.z - first.z) * t;
}

ZcGePolyline3d asPolyline3d(const ZcGePolyline2d& polyline) {
  ZcGePoint3dArray pts;
  for (int i = 0; i < polyline.numFitPoints(); ++i) {
    const ZcGePoint2d p = polyline.fitPointAt(i);
    pts.append(ZcGePoint3d(p.x, p.y, 0.0));
  }
  return ZcGePolyline3d(pts);
}

// Elevations are dropped here, and asPolyline3d sets them to 0, so a round trip through both
// flattens the line.
ZcGePolyline2d asPolyline2d(const ZcGePolyline3d& polyline) {
  ZcGePoint2dArray pts;
  for (int i = 0; i < polyline.numFitPoints(); ++i) {
    const ZcGePoint3d p = polyline.fitPointAt(i);
    pts.append(ZcGePoint2d(p.x, p.y));
  }
  return ZcGePolyline2d(pts);
}

ZcArray<ZcGePoint3d> asPoint3dArrayGe(const ZcGePolyline3d& polyline) {
  ZcArray<ZcGePoint3d> pts;
  for (int i = 0; i < polyline.numFitPoints(); ++i) pts.append(polyline.fitPointAt(i));
  return pts;
}

ZcArray<ZcGePoint2d> asPoint2dArrayGe(const ZcGePolyline2d& polyline) {
  ZcArray<ZcGePoint2d> pts;
  for (int i = 0; i < polyline.numFitPoints(); ++i) pts.append(polyline.fitPointAt(i));
  return pts;
}

ZcArray<ZcGePoint3d> asPoint3dArray2d(const ZcArray<ZcGePoint2d>& points) {
  ZcArray<ZcGePoint3d> pts;
  for (int i = 0; i < points.length(); ++i) pts.append(ZcGePoint3d(points[i].x, points[i].y, 0.0));
  return pts;
}

ZcArray<ZcGePoint2d> asPoint2dArray3d(const ZcArray<ZcGePoint3d>& points) {
  ZcArray<ZcGePoint2d> pts;
  for (int i = 0; i < points.length(); ++i) pts.append(ZcGePoint2d(points[i].x, points[i].y));
  return pts;
}

ZcArray<ZcGePoint3d> asPoint3dArrayDb(ZcDb3dPolyline* polyline) {
  ZcArray<ZcGePoint3d> pts;
  // A null polyline has no vertices to walk: it would be dereferenced (a
  // crash), so the list stays empty.
  if (polyline == nullptr) return pts;
  ZcDbObjectIterator* it = polyline->vertexIterator();
  if (it == nullptr) return pts;
  for (it->start(); !it->done(); it->step()) {
    const ZcDbObjectId id = it->objectId();
    // Vertices of a polyline outside a database have no id; they are read straight from the
    // iterator and not closed, since they were not opened here.
    if (id.isNull()) {
      if (const auto* v = ZcDb3dPolylineVertex::cast(it->entity())) pts.append(v->position());
      continue;
    }
    ZcDb3dPolylineVertex* v = nullptr;
    // A vertex that does not open is skipped, so the result can be shorter than the vertex list.
    if (zcdbOpenObject(v, id, ZcDb::kForRead) != Zcad::eOk || v == nullptr) continue;
    pts.append(v->position());
    v->close();
  }
  // The iterator belongs to the caller of vertexIterator, so it is freed here.
  delete it;
  return pts;
}
