// Arc and bulge geometry.
#include <toolkit/KxUtBulge.h>

#include <dbent/Curve.h>
#include <dbent/Ellipse.h>
#include <ge/GeTol.h>
#include <ge/Vector2d.h>

#include <cmath>
#include <numbers>

namespace {


ZcGePoint3d Flat(const ZcGePoint3d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }

double SignedBulgeOfArc(const ZcGeCircArc3d& arc) {
  const double b = std::fabs(std::tan((arc.endAng() - arc.startAng()) / 4.0));
  return arc.normal().z < 0.0 ? -b : b;
}

}  // namespace

void kxutGetBulgeFrom3Point(const ZcGePoint3d& start3, const ZcGePoint3d& middle3, const ZcGePoint3d& end3,
                            double& bulge) {
  const ZcGePoint3d s = Flat(start3), m = Flat(middle3), e = Flat(end3);
  const ZcGeTol& tol = ZcGeContext::gTol;
  if (s.isEqualTo(m, tol)) {
    bulge = -std::tan(std::numbers::pi / 4.0);
    return;
  }
  if (s.isEqualTo(e, tol) || m.isEqualTo(e, tol)) {
    bulge = std::tan(std::numbers::pi / 4.0);
    return;
  }
  ZcGe::ErrorCondition error = ZcGe::kOk;
  ZcGeCircArc3d arc;
  arc.set(s, m, e, error);
  if (error != ZcGe::kOk) {
    bulge = 0.0;
    return;
  }
  // Degenerate under a point tolerance of 1e-4: the middle lies within that
  // distance of the line through start and end, or the arc is that short.
  ZcGeTol loose;
  loose.setEqualPoint(1e-4);
  const ZcGeVector3d chord = e - s;
  const ZcGeVector3d toMiddle = m - s;
  const double offLine = std::fabs(chord.x * toMiddle.y - chord.y * toMiddle.x) / chord.length();
  ZcGe::EntityId kind;
  if (offLine <= loose.equalPoint() || arc.isDegenerate(kind, loose)) {
    bulge = 0.0;
    return;
  }
  bulge = SignedBulgeOfArc(arc);
}

bool kxutGetBulgeFromCurve3d(const ZcGeCurve3d* curve, double& bulge) {
  bulge = 0.0;
  if (curve != nullptr && curve->type() == ZcGe::kCircArc3d) {
    bulge = SignedBulgeOfArc(*static_cast<const ZcGeCircArc3d*>(curve));
  }
  return true;
}

bool kxutGetArcByBulge(ZcGeCircArc3d& arc, const ZcGeLineSeg3d& chord, const double& bulge) {
  const ZcGePoint3d a = chord.startPoint();
  const ZcGePoint3d b = chord.endPoint();
  if (bulge == 0.0) {
    arc.set(a, a + (b - a) * 0.5, b);
    return true;
  }
  if (a.isEqualTo(b, ZcGeContext::gTol)) return false;

  const double s = bulge >= 0.0 ? 1.0 : -1.0;
  const double theta = 4.0 * std::atan(std::fabs(bulge));
  const ZcGeVector3d normal(0.0, 0.0, s);
  const double length = a.distanceTo(b);
  const double sine = theta >= std::numbers::pi ? std::sin(std::numbers::pi - theta / 2.0) : std::sin(theta / 2.0);
  const double radius = sine == 0.0 ? length / 2.0 : (length / 2.0) / sine;

  // The two full circles of that radius with normal +Z about the chord's
  // ends; chord ends at different heights lie in parallel planes and meet
  // nowhere.
  const ZcGeVector3d up(0.0, 0.0, 1.0);
  const ZcGeCircArc3d aroundStart(a, up, radius);
  const ZcGeCircArc3d aroundEnd(b, up, radius);
  int count = 0;
  ZcGePoint3d first, second;
  if (!aroundStart.intersectWith(aroundEnd, count, first, second) || count < 1) return false;
  ZcGePoint3d centre = first;
  if (count > 1) {
    // Left of the chord direction seen from +Z when the arc turns
    // counter-clockwise by less than a half turn or clockwise by more.
    const ZcGeVector3d dir = b - a;
    const bool firstLeft = dir.x * (first.y - a.y) - dir.y * (first.x - a.x) > 0.0;
    const bool wantLeft = (bulge > 0.0 && theta < std::numbers::pi) || (bulge < 0.0 && theta >= std::numbers::pi);
    centre = firstLeft == wantLeft ? first : second;
  }
  ZcGeVector3d ref = a - centre;
  if (ref.isZeroLength()) return false;
  ref = ref / ref.length();
  arc.set(centre, normal, ref, radius, 0.0, theta);
  return true;
}

bool kxutGetArcByTangent(ZcGeCircArc3d& arc, const ZcGeVector3d& tangent, const ZcGeLineSeg3d& chord) {
  const ZcGePoint3d a = chord.startPoint();
  const ZcGePoint3d b = chord.endPoint();
  if (tangent.isZeroLength() || a.distanceTo(b) == 0.0) return false;
  const ZcGeVector3d dir = b - a;
  const ZcGePoint3d mid = a + dir * 0.5;
  const ZcGeLine3d bisector(mid, dir.perpVector());
  const ZcGeLine3d normalAtStart(a, tangent.perpVector());
  ZcGePoint3d centre;
  if (!bisector.intersectWith(normalAtStart, centre)) return false;
  ZcGeVector3d u = mid - centre;
  if (u.isZeroLength()) {
    u = tangent;
  } else {
    u = u / u.length();
  }
  if (tangent.angleTo(dir) > std::numbers::pi / 2.0) u = -u;
  const double radius = centre.distanceTo(a);
  const ZcGePoint3d middle = centre + u * radius;
  ZcGe::ErrorCondition error = ZcGe::kOk;
  ZcGeCircArc3d result;
  result.set(a, middle, b, error);
  if (error != ZcGe::kOk) return false;
  arc = result;
  return true;
}

void kxutSplitArc(const ZcGeCircArc2d& arc, const ZcGePoint2d& point, double& bulge1, double& bulge2) {
  const double t = arc.paramOf(point, ZcGeContext::gTol);
  const ZcGePoint2d start = arc.startPoint();
  const ZcGePoint2d end = arc.endPoint();
  const ZcGePoint2d mid1 = arc.evalPoint(t / 2.0);
  const double tEnd = arc.paramOf(end, ZcGeContext::gTol);
  const ZcGePoint2d mid2 = arc.evalPoint(t + std::fabs(tEnd - t) / 2.0);
  auto lift = [](const ZcGePoint2d& p) { return ZcGePoint3d(p.x, p.y, 0.0); };
  kxutGetBulgeFrom3Point(lift(start), lift(mid1), lift(point), bulge1);
  kxutGetBulgeFrom3Point(lift(point), lift(mid2), lift(end), bulge2);
}

namespace {

// Height of the chord p0-p1 over the curve: the distance from the chord's
// midpoint to the closest point of the curve.
bool ChordHeight(const ZcDbCurve* curve, const ZcGePoint3d& p0, const ZcGePoint3d& p1, double& height) {
  const ZcGePoint3d mid = p0 + (p1 - p0) * 0.5;
  ZcGePoint3d onCurve;
  if (curve->getClosestPointTo(mid, onCurve, false) != Zcad::eOk) return false;
  height = mid.distanceTo(onCurve);
  return true;
}

// One step of the subdivision from parameter s: the next point whose chord
// from the point at s has the height h.
bool ChordHeightStep(const ZcDbCurve* curve, double s, double h, double startParam, double endParam, double length,
                     ZcGePoint3d& next, double& nextParam) {
  double hi = endParam;
  const double k = length > 0.0 ? (endParam - startParam) / length : 0.0;
  ZcGePoint3d p0, p1;
  if (curve->getPointAtParam(s, p0) != Zcad::eOk) return false;
  if (curve->getPointAtParam(hi, p1) != Zcad::eOk) return false;
  double g = 0.0;
  if (!ChordHeight(curve, p0, p1, g)) return false;
  if (h > g) return false;
  double m = (s + hi) / 2.0;
  double param = hi;
  // The iteration limit keeps a curve whose closest points jump from hanging
  // the host; the bisection converges long before it.
  for (int iterations = 0; std::fabs(g - h) > 1e-9 && iterations < 100000; ++iterations) {
    if (curve->getPointAtParam(m, p1) != Zcad::eOk) break;
    param = m;
    if (!ChordHeight(curve, p0, p1, g)) break;
    double nextM;
    if (h > g) {
      nextM = (m + hi) / 2.0;
    } else {
      hi = m;
      nextM = (m + s) / 2.0;
    }
    if (std::fabs(nextM - m) < k * 1e-9) break;
    m = nextM;
  }
  if (!(std::fabs(g - h) < 1e-6)) return false;
  next = p1;
  nextParam = param;
  return true;
}

}  // namespace

void kxutGetPointsByChordHeight(ZcDbCurve* curve, double chordHeight, ZcGePoint2dArray& points, int /*unused*/) {
  if (curve == nullptr) return;
  double startParam = 0.0, endParam = 0.0, length = 0.0;
  ZcGePoint3d start, end;
  if (curve->getStartParam(startParam) != Zcad::eOk || curve->getEndParam(endParam) != Zcad::eOk ||
      curve->getStartPoint(start) != Zcad::eOk || curve->getEndPoint(end) != Zcad::eOk ||
      curve->getDistAtParam(endParam, length) != Zcad::eOk) {
    return;
  }
  points.append(ZcGePoint2d(start.x, start.y));
  ZcGePoint3d last = start;
  if (chordHeight > 0.0) {
    double s = startParam;
    ZcGePoint3d next;
    double nextParam = 0.0;
    // A step that does not move forward along the curve ends the subdivision:
    // repeating it would hang the host.
    while (ChordHeightStep(curve, s, chordHeight, startParam, endParam, length, next, nextParam) &&
           nextParam > s) {
      points.append(ZcGePoint2d(next.x, next.y));
      last = next;
      s = nextParam;
    }
  }
  if (!ZcGePoint2d(end.x, end.y).isEqualTo(ZcGePoint2d(last.x, last.y), ZcGeContext::gTol)) {
    points.append(ZcGePoint2d(end.x, end.y));
  }
}

void kxutDrawEllipticalArc(ZcGiWorldDraw* draw, const ZcGePoint3d& center, double radiusX, double radiusY,
                           double startAngle, double endAngle) {
  if (draw == nullptr || radiusX == 0.0 || radiusY == 0.0) return;
  radiusX = std::fabs(radiusX);
  radiusY = std::fabs(radiusY);
  ZcGeVector3d major;
  double ratio;
  if (radiusY > radiusX) {
    major = ZcGeVector3d(0.0, radiusY, 0.0);
    startAngle -= std::numbers::pi / 2.0;
    endAngle -= std::numbers::pi / 2.0;
    ratio = radiusX / radiusY;
  } else {
    major = ZcGeVector3d(radiusX, 0.0, 0.0);
    ratio = radiusY / radiusX;
  }
  ZcDbEllipse ellipse;
  if (ellipse.set(center, ZcGeVector3d(0.0, 0.0, 1.0), major, ratio, startAngle, endAngle) != Zcad::eOk) return;
  ellipse.worldDraw(draw);
}
