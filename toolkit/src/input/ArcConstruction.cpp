// Arc constructions of the polyline jigs.
#include "ArcConstruction.h"

#include <toolkit/KxUtBulge.h>

#include <ge/GeTol.h>

#include <algorithm>
#include <cmath>

namespace kxut {
namespace {

bool SamePoint(const ZcGePoint3d& a, const ZcGePoint3d& b) { return a.isEqualTo(b); }

// A three-point arc; false when the points give none.
bool ThreePointArc(ZcGeCircArc3d& arc, const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& c) {
  if (SamePoint(a, b) || SamePoint(b, c) || SamePoint(a, c)) return false;
  ZcGeCircArc3d tmp;
  ZcGe::ErrorCondition err = ZcGe::kOk;
  tmp.set(a, b, c, err);
  if (err != ZcGe::kOk) return false;
  arc = tmp;
  return true;
}

}  // namespace

ZcGeVector3d Perp(const ZcGeVector3d& d) { return ZcGeVector3d(-d.y, d.x, 0.0); }

bool ArcBulgeOfCurve(const ZcGeCurve3d& curve, double& bulge) { return kxutGetBulgeFromCurve3d(&curve, bulge); }

bool ArcByTangent(ZcGeCircArc3d& arc, const ZcGeVector3d& tangent, const ZcGeLineSeg3d& chord) {
  const ZcGeVector3d chordVec = chord.endPoint() - chord.startPoint();
  const ZcGeVector3d t2(tangent.x, tangent.y, 0.0);
  const ZcGeVector3d c2(chordVec.x, chordVec.y, 0.0);
  if (t2.isZeroLength() || c2.isZeroLength()) return false;
  // The construction does not change under a similarity: it runs on the chord
  // scaled to unit length from the origin, where the perpendiculars of the
  // exported construction lie in the plane, and its arc middle is brought back.
  const double length = c2.length();
  ZcGeCircArc3d unitArc;
  if (!kxutGetArcByTangent(unitArc, t2.normal(), ZcGeLineSeg3d(ZcGePoint3d::kOrigin, ZcGePoint3d::kOrigin + c2 / length)))
    return false;
  const ZcGePoint3d unitMiddle = unitArc.evalPoint((unitArc.startAng() + unitArc.endAng()) / 2.0);
  const ZcGePoint3d start = chord.startPoint();
  const ZcGePoint3d onArc(start.x + unitMiddle.x * length, start.y + unitMiddle.y * length, start.z);
  return ThreePointArc(arc, start, onArc, ZcGePoint3d(chord.endPoint().x, chord.endPoint().y, start.z));
}

bool ArcByBulge(ZcGeCircArc3d& arc, const ZcGeLineSeg3d& chord, double bulge) {
  // A bulge of 0 is a straight segment: no arc, and the jigs go on along the chord.
  if (bulge == 0.0) return false;
  const ZcGePoint3d a = chord.startPoint();
  const ZcGePoint3d b(chord.endPoint().x, chord.endPoint().y, a.z);
  return kxutGetArcByBulge(arc, ZcGeLineSeg3d(a, b), bulge);
}

bool ArcByRadius(ZcGeCircArc3d& arc, const ZcGeLineSeg3d& chord, double radius) {
  const ZcGePoint3d a = chord.startPoint();
  const ZcGePoint3d b(chord.endPoint().x, chord.endPoint().y, a.z);
  const double c = a.distanceTo(b);
  if (radius == 0.0 || c == 0.0 || c / 2.0 > std::fabs(radius)) return false;
  const ZcGeVector3d u = (b - a).normal();
  const double h = std::sqrt(std::max(0.0, radius * radius - (c / 2.0) * (c / 2.0)));
  const double sign = radius > 0.0 ? 1.0 : -1.0;
  const ZcGePoint3d m = a + (b - a) * 0.5 - Perp(u) * (sign * (std::fabs(radius) - h));
  if (SamePoint(m, a) || SamePoint(m, b)) return false;
  return ThreePointArc(arc, a, m, b);
}

double BulgeOf3Points(const ZcGePoint3d& start, const ZcGePoint3d& middle, const ZcGePoint3d& end) {
  ZcGeCircArc3d arc;
  const ZcGePoint3d m(middle.x, middle.y, start.z);
  const ZcGePoint3d e(end.x, end.y, start.z);
  if (!ThreePointArc(arc, start, m, e)) return 0.0;
  double bulge = 0.0;
  ArcBulgeOfCurve(arc, bulge);
  return bulge;
}

bool BulgeByTangent(const ZcGeVector3d& tangent, const ZcGePoint3d& start, const ZcGePoint3d& end, double& bulge) {
  ZcGeCircArc3d arc;
  if (!ArcByTangent(arc, tangent, ZcGeLineSeg3d(start, end))) return false;
  return ArcBulgeOfCurve(arc, bulge);
}

ZcGeVector3d ArcEndDirection(const ZcGeCircArc3d& arc) {
  ZcGeVector3d d = arc.tangentAt(arc.endAng());
  return d.isZeroLength() ? d : d.normal();
}

ZcGeVector3d ArcStartDirection(const ZcGeCircArc3d& arc) {
  ZcGeVector3d d = arc.tangentAt(arc.startAng());
  return d.isZeroLength() ? d : d.normal();
}

}  // namespace kxut
