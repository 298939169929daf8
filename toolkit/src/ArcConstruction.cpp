// Arc constructions of the polyline jigs.
#include "ArcConstruction.h"

#include <ge/GeTol.h>

#include <cmath>
#include <numbers>

namespace kxut {
namespace {

// Builds circular arcs over a chord from one more condition, a start tangent, a bulge or a signed
// radius, and turns arcs back into bulges. The tangent, radius and middle-point routes find a
// point on the arc and hand three points to ThreePointArc, while ArcByBulge sets centre and angles
// itself. The end point takes the start's z, so the chord is flat. A bulge is the tangent of a
// quarter of the included angle, positive for counter-clockwise seen from +Z.
constexpr double kQuarterTurn = 1.5707963267948966;

bool SamePoint(const ZcGePoint3d& a, const ZcGePoint3d& b) { return a.isEqualTo(b); }

// A three-point arc; false when the points give none.
bool ThreePointArc(ZcGeCircArc3d& arc, const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& c) {
  if (SamePoint(a, b) || SamePoint(b, c) || SamePoint(a, c)) return false;
  // A failed set leaves the caller's arc as it was.
  ZcGeCircArc3d tmp;
  ZcGe::ErrorCondition err = ZcGe::kOk;
  tmp.set(a, b, c, err);
  if (err != ZcGe::kOk) return false;
  arc = tmp;
  return true;
}

}  // namespace

// Left-hand perpendicular in plan: (1, 0) gives (0, 1).
ZcGeVector3d Perp(const ZcGeVector3d& d) { return ZcGeVector3d(-d.y, d.x, 0.0); }

// A half circle gives tan(45 degrees) = 1. A curve that is not an arc gives 0 and still returns
// true.
bool ArcBulgeOfCurve(const ZcGeCurve3d& curve, double& bulge) {
  bulge = 0.0;
  if (curve.isKindOf(ZcGe::kCircArc3d)) {
    const auto& arc = static_cast<const ZcGeCircArc3d&>(curve);
    bulge = std::fabs(std::tan((arc.endAng() - arc.startAng()) / 4.0));
    if (arc.normal().z < 0.0) bulge = -bulge;
  }
  return true;
}

bool ArcByTangent(ZcGeCircArc3d& arc, const ZcGeVector3d& tangent, const ZcGeLineSeg3d& chord) {
  const ZcGeVector3d chordVec = chord.endPoint() - chord.startPoint();
  const ZcGeVector3d t2(tangent.x, tangent.y, 0.0);
  const ZcGeVector3d c2(chordVec.x, chordVec.y, 0.0);
  if (t2.isZeroLength() || c2.isZeroLength()) return false;
  const ZcGePoint3d start = chord.startPoint();
  const ZcGePoint3d mid = chord.midPoint();
  // Centre: the perpendicular bisector (mid + s * perp(c)) meets the normal
  // line at the start (start + r * perp(t)).
  const ZcGeVector3d pc = Perp(c2).normal();
  const ZcGeVector3d pt = Perp(t2).normal();
  const double den = pc.x * pt.y - pc.y * pt.x;
  // A tangent along the chord makes both lines parallel, so there is no centre.
  if (std::fabs(den) <= ZcGeContext::gTol.equalVector()) return false;
  const double dx = start.x - mid.x;
  const double dy = start.y - mid.y;
  // Start (0, 0), end (2, 0) and tangent (0, 1) give den = 1 and s = 0, so the centre is (1, 0).
  const double s = (dx * pt.y - dy * pt.x) / den;
  const ZcGePoint3d centre(mid.x + s * pc.x, mid.y + s * pc.y, start.z);
  ZcGeVector3d v = ZcGeVector3d(mid.x - centre.x, mid.y - centre.y, 0.0);
  // The centre lies on the chord for a half circle, so the tangent tells the side.
  if (v.isZeroLength()) {
    v = t2;
  }
  v.normalize();
  // Past 90 degrees the arc exceeds a half circle and its middle lies beyond the centre.
  if (t2.angleTo(c2) > kQuarterTurn) v = -v;
  const double r = ZcGeVector3d(start.x - centre.x, start.y - centre.y, 0.0).length();
  const ZcGePoint3d onArc = centre + v * r;
  return ThreePointArc(arc, start, onArc, ZcGePoint3d(chord.endPoint().x, chord.endPoint().y, start.z));
}

bool ArcByBulge(ZcGeCircArc3d& arc, const ZcGeLineSeg3d& chord, double bulge) {
  const ZcGePoint3d a = chord.startPoint();
  const ZcGePoint3d b(chord.endPoint().x, chord.endPoint().y, a.z);
  if (bulge == 0.0) return ThreePointArc(arc, a, chord.midPoint(), b);  // straight: no arc
  if (SamePoint(a, b)) return false;
  const double c = a.distanceTo(b);
  const double included = 4.0 * std::atan(std::fabs(bulge));
  const double sine = std::sin(included / 2.0);
  // Chord 2 with an included angle of 90 degrees gives r = 1.414 and h = 1.
  const double r = sine != 0.0 ? (c / 2.0) / sine : c / 2.0;
  const double hh = r * r - (c / 2.0) * (c / 2.0);
  if (hh < -ZcGeContext::gTol.equalPoint() * r) return false;
  const double h = hh > 0.0 ? std::sqrt(hh) : 0.0;
  const ZcGeVector3d u = (b - a).normal();
  const ZcGePoint3d mid = a + (b - a) * 0.5;
  const double turn = bulge > 0.0 ? included : -included;
  // Of the two centres, the one about which start turned by the included
  // angle lands on the end.
  ZcGePoint3d best;
  double bestMiss = -1.0;
  for (int side : {1, -1}) {
    const ZcGePoint3d cen = mid + Perp(u) * (side * h);
    const double ax = a.x - cen.x, ay = a.y - cen.y;
    const ZcGePoint3d landed(cen.x + ax * std::cos(turn) - ay * std::sin(turn),
                             cen.y + ax * std::sin(turn) + ay * std::cos(turn), a.z);
    const double miss = landed.distanceTo(b);
    // The negative start value lets the first centre in.
    if (bestMiss < 0.0 || miss < bestMiss) {
      bestMiss = miss;
      best = cen;
    }
  }
  // The normal points down for a negative bulge, so angles 0 to included still run from start to
  // end.
  const ZcGeVector3d normal = bulge > 0.0 ? ZcGeVector3d::kZAxis : -ZcGeVector3d::kZAxis;
  arc.set(best, normal, a - best, r, 0.0, included);
  return true;
}

bool ArcByRadius(ZcGeCircArc3d& arc, const ZcGeLineSeg3d& chord, double radius) {
  const ZcGePoint3d a = chord.startPoint();
  const ZcGePoint3d b(chord.endPoint().x, chord.endPoint().y, a.z);
  const double c = a.distanceTo(b);
  if (radius == 0.0 || c == 0.0 || c / 2.0 > std::fabs(radius)) return false;
  const ZcGeVector3d u = (b - a).normal();
  const double h = std::sqrt(std::max(0.0, radius * radius - (c / 2.0) * (c / 2.0)));
  const double sign = radius > 0.0 ? 1.0 : -1.0;
  // Chord (0, 0) to (2, 0) with radius 1.25 gives h = 0.75 and m = (1, -0.5); a negative radius
  // puts m on the left.
  const ZcGePoint3d m = a + (b - a) * 0.5 - Perp(u) * (sign * (std::fabs(radius) - h));
  if (SamePoint(m, a) || SamePoint(m, b)) return false;
  return ThreePointArc(arc, a, m, b);
}

double BulgeOf3Points(const ZcGePoint3d& start, const ZcGePoint3d& middle, const ZcGePoint3d& end) {
  ZcGeCircArc3d arc;
  const ZcGePoint3d m(middle.x, middle.y, start.z);
  const ZcGePoint3d e(end.x, end.y, start.z);
  // Collinear or coincident points count as a straight segment, bulge 0.
  if (!ThreePointArc(arc, start, m, e)) return 0.0;
  double bulge = 0.0;
  ArcBulgeOfCurve(arc, bulge);
  return bulge;
}

// On false the caller's bulge is unchanged.
bool BulgeByTangent(const ZcGeVector3d& tangent, const ZcGePoint3d& start, const ZcGePoint3d& end, double& bulge) {
  ZcGeCircArc3d arc;
  if (!ArcByTangent(arc, tangent, ZcGeLineSeg3d(start, end))) return false;
  return ArcBulgeOfCurve(arc, bulge);
}

// Unit direction at the end; a zero tangent is returned as it is, since it cannot be normalised.
ZcGeVector3d ArcEndDirection(const ZcGeCircArc3d& arc) {
  ZcGeVector3d d = arc.tangentAt(arc.endAng());
  return d.isZeroLength() ? d : d.normal();
}

ZcGeVector3d ArcStartDirection(const ZcGeCircArc3d& arc) {
  ZcGeVector3d d = arc.tangentAt(arc.startAng());
  return d.isZeroLength() ? d : d.normal();
}

}  // namespace kxut
