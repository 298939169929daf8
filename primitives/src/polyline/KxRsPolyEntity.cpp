// The segment records of the design polyline: tangent, curve and spline.
#include <primitives/KxObAccessors.h>
#include <primitives/KxRsPolyEntity.h>
#include <primitives/KxRsPolyEntityCurve.h>
#include <primitives/KxRsPolyEntitySpline.h>
#include <primitives/KxRsPolyEntityTangent.h>

#include "KxDbPolylineGeometry.h"

#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Spline.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt3d.h>
#include <ge/Point2d.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace kxp::dpl;

namespace {
}

// --- base ---

KxRsPolyEntity::~KxRsPolyEntity() = default;

// Null and self-assignment return before the write check, so neither needs the record open for
// write. Otherwise just the id, the two neighbour ids and the constraint are copied; the geometry
// of a derived record is not touched here.
KxRsPolyEntity& KxRsPolyEntity::operator=(const KxRsPolyEntity* other) {
  if (other == nullptr || other == this) return *this;
  assertWriteEnabled();
  m_id = other->m_id;
  m_entityBefore = other->m_entityBefore;
  m_entityAfter = other->m_entityAfter;
  m_constraint = other->m_constraint;
  return *this;
}


// The base record has no geometry to ask, so it reports failure with 0 and leaves the vector
// untouched. The tangent, curve and spline versions keep the same convention on failure and return
// 1 on success.
int KxRsPolyEntity::getFirstDeriv(const ZcGePoint3d&, ZcGeVector3d&) const { return 0; }

int KxRsPolyEntity::id() const {
  assertReadEnabled();
  return static_cast<int>(m_id);
}
int KxRsPolyEntity::entityBefore() const {
  assertReadEnabled();
  return static_cast<int>(m_entityBefore);
}
int KxRsPolyEntity::entityAfter() const {
  assertReadEnabled();
  return static_cast<int>(m_entityAfter);
}
KXOB_GETTER(KxRsPolyEntity, KxRsPolyEntity::Constraint, constraint, m_constraint)
int KxRsPolyEntity::setConstraint(Constraint constraint) {
  assertWriteEnabled();
  m_constraint = constraint;
  return 1;
}

// --- tangent ---

KxRsPolyEntityTangent::KxRsPolyEntityTangent(ZcDbObject* pOwner) : KxRsPolyEntity(pOwner) {}
KxRsPolyEntityTangent::~KxRsPolyEntityTangent() = default;

// Maps the block's fields to the start of travel, which depends on the kind and on atEnd. For a
// line by length, p4 is the anchor and v the offset to the other end. With p4 = (10,0,0) and v =
// (5,0,0), atEnd set gives start (10,0,0) and end (15,0,0); atEnd clear gives start (15,0,0) and
// end (10,0,0).
ZcGePoint3d KxRsPolyEntityTangent::startOf(const Block& b, int kind, int atEnd) {
  switch (kind) {
    case kLineByTwoPoints:
    case kLineBetweenNeighbours: return b.p1;
    case kLineThroughPoint: return atEnd ? b.p4 : b.p3;
    case kLineByLength: return atEnd ? b.p4 : b.p4 + b.v;
    default: return ZcGePoint3d::kOrigin;
  }
}

// Mirror image of startOf: wherever that picks one point for a given atEnd, this picks the other.
// A new kind must be added to both, and to the two setters below, or reading and writing stop
// agreeing.
ZcGePoint3d KxRsPolyEntityTangent::endOf(const Block& b, int kind, int atEnd) {
  switch (kind) {
    case kLineByTwoPoints:
    case kLineBetweenNeighbours: return b.p2;
    case kLineThroughPoint: return atEnd ? b.p3 : b.p4;
    case kLineByLength: return atEnd ? b.p4 + b.v : b.p4;
    default: return ZcGePoint3d::kOrigin;
  }
}

// Inverse of startOf: stores p so that startOf returns it for the same kind and flag. An unknown
// kind leaves the block alone.
void KxRsPolyEntityTangent::setStartOf(Block& b, int kind, int atEnd, const ZcGePoint3d& p) {
  switch (kind) {
    case kLineByTwoPoints:
    case kLineBetweenNeighbours: b.p1 = p; break;
    case kLineThroughPoint: (atEnd ? b.p4 : b.p3) = p; break;
    case kLineByLength:
      // Writing the anchor p4 keeps v, so the whole line shifts; writing the other end changes
      // only v, so the anchor stays. With atEnd clear, p4 = (10,0,0) and a new start of (20,0,0),
      // v becomes (10,0,0) and the end remains (10,0,0).
      if (atEnd) b.p4 = p;
      else b.v = p - b.p4;
      break;
    default: break;
  }
}

// For a line by length the order of calls matters when both ends change: set the anchor end first,
// then the free one. With atEnd set and p4 at the origin, setting the end to (12,0,0) and then the
// start to (10,0,0) leaves the end at (22,0,0), because v was measured from the old anchor.
void KxRsPolyEntityTangent::setEndOf(Block& b, int kind, int atEnd, const ZcGePoint3d& p) {
  switch (kind) {
    case kLineByTwoPoints:
    case kLineBetweenNeighbours: b.p2 = p; break;
    case kLineThroughPoint: (atEnd ? b.p3 : b.p4) = p; break;
    case kLineByLength:
      if (atEnd) b.v = p - b.p4;
      else b.p4 = p;
      break;
    default: break;
  }
}

// Start and end come from the current block; the pass-through points below apply the same mapping
// to the definition block. The two blocks are edited independently, so moving an end here does not
// alter the line's definition.
ZcGePoint3d KxRsPolyEntityTangent::startPoint() const {
  assertReadEnabled();
  return startOf(m_current, m_lineConstraint, m_addToEnd);
}
int KxRsPolyEntityTangent::setStartPoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  setStartOf(m_current, m_lineConstraint, m_addToEnd, point);
  return 1;
}
ZcGePoint3d KxRsPolyEntityTangent::endPoint() const {
  assertReadEnabled();
  return endOf(m_current, m_lineConstraint, m_addToEnd);
}
int KxRsPolyEntityTangent::setEndPoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  setEndOf(m_current, m_lineConstraint, m_addToEnd, point);
  return 1;
}
ZcGePoint3d KxRsPolyEntityTangent::passThroughPoint1() const {
  assertReadEnabled();
  return startOf(m_definition, m_lineConstraint, m_addToEnd);
}
int KxRsPolyEntityTangent::setPassThroughPoint1(const ZcGePoint3d& point) {
  assertWriteEnabled();
  setStartOf(m_definition, m_lineConstraint, m_addToEnd, point);
  return 1;
}
// Derived as the midpoint of the two definition points and not stored anywhere, which is why its
// setter refuses with 0.
ZcGePoint3d KxRsPolyEntityTangent::passThroughPoint2() const {
  const ZcGePoint3d a = passThroughPoint1(), b = passThroughPoint3();
  return ZcGePoint3d((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}
int KxRsPolyEntityTangent::setPassThroughPoint2(const ZcGePoint3d&) {
  assertWriteEnabled();
  return 0;
}
ZcGePoint3d KxRsPolyEntityTangent::passThroughPoint3() const {
  assertReadEnabled();
  return endOf(m_definition, m_lineConstraint, m_addToEnd);
}
int KxRsPolyEntityTangent::setPassThroughPoint3(const ZcGePoint3d& point) {
  assertWriteEnabled();
  setEndOf(m_definition, m_lineConstraint, m_addToEnd, point);
  return 1;
}
// For a line by length the length of v is enough, whichever end holds the anchor. The default
// branch serves the through-point kind; for an unknown kind both ends are the origin, so the
// result is 0.
double KxRsPolyEntityTangent::length() const {
  assertReadEnabled();
  switch (m_lineConstraint) {
    case kLineByTwoPoints:
    case kLineBetweenNeighbours: return m_current.p1.distanceTo(m_current.p2);
    case kLineByLength: return m_current.v.length();
    default: return startPoint().distanceTo(endPoint());
  }
}
// Uses the current ends, unlike passThroughPoint2, which takes the middle of the definition.
ZcGePoint3d KxRsPolyEntityTangent::midPoint() const {
  const ZcGePoint3d a = startPoint(), b = endPoint();
  return ZcGePoint3d((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}
double KxRsPolyEntityTangent::midEasting() const { return midPoint().x; }
double KxRsPolyEntityTangent::midNorthing() const { return midPoint().y; }

// The direction runs from the first definition point to the third, so edits to the current ends do
// not affect it. The host line is a temporary on the stack and never enters a database. The output
// vector is written only on success.
int KxRsPolyEntityTangent::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  const ZcGePoint3d a = passThroughPoint1(), b = passThroughPoint3();
  ZcDbLine line(a, b);
  ZcGeVector3d d;
  if (line.getFirstDeriv(point, d) != Zcad::eOk) return 0;
  deriv = d;
  return 1;
}

KXOB_GETTER(KxRsPolyEntityTangent, KxRsPolyEntityTangent::LineConstraintType, lineConstraint, m_lineConstraint)
int KxRsPolyEntityTangent::setLineConstraint(LineConstraintType kind) {
  // Changes only the kind; neither block is converted. The same data is then read through another
  // mapping, for example p3 and p4 instead of p1 and p2, so the blocks have to be filled to suit
  // the new kind.
  assertWriteEnabled();
  m_lineConstraint = kind;
  return 1;
}
KXOB_GETTER(KxRsPolyEntityTangent, int, isModified, m_isModified)
int KxRsPolyEntityTangent::setIsModified(int modified) {
  assertWriteEnabled();
  m_isModified = modified;
  return 1;
}
KXOB_GETTER(KxRsPolyEntityTangent, int, addToEnd, m_addToEnd)
int KxRsPolyEntityTangent::setAddToEnd(int atEnd) {
  // For the through-point and by-length kinds, flipping this flag swaps start and end in both
  // blocks without touching their fields. The two-point and between-neighbours kinds ignore it.
  assertWriteEnabled();
  m_addToEnd = atEnd;
  return 1;
}
KXOB_GETTER(KxRsPolyEntityTangent, const KxRsPolyEntityTangent::Block&, definition, m_definition)
KXOB_GETTER(KxRsPolyEntityTangent, const KxRsPolyEntityTangent::Block&, current, m_current)
KXOB_SETTER(KxRsPolyEntityTangent, const Block&, setDefinition, m_definition)
KXOB_SETTER(KxRsPolyEntityTangent, const Block&, setCurrent, m_current)

double KxRsPolyEntityTangent::startEasting() const { return startPoint().x; }
// Throughout these records easting is the x coordinate and northing the y coordinate of the point.
double KxRsPolyEntityTangent::startNorthing() const { return startPoint().y; }
double KxRsPolyEntityTangent::endEasting() const { return endPoint().x; }
double KxRsPolyEntityTangent::endNorthing() const { return endPoint().y; }

// --- curve ---

KxRsPolyEntityCurve::KxRsPolyEntityCurve(ZcDbObject* pOwner) : KxRsPolyEntity(pOwner) {}
KxRsPolyEntityCurve::~KxRsPolyEntityCurve() = default;

// Pointer form of assignment: null and self are ignored, and the rest is left to the class's
// assignment from a reference.
KxRsPolyEntityCurve& KxRsPolyEntityCurve::operator=(const KxRsPolyEntityCurve* other) {
  if (other != nullptr && other != this) *this = *other;
  return *this;
}

namespace {
// Guards the stored kind before the start, end and pass points are used. Outside the range 0 to 8,
// the getters that check it return the origin, and the setters return 0 without storing anything.
bool validCurveKind(int k) { return k >= 0 && k <= 8; }
}  // namespace

// These two kinds are defined by a centre instead of three points on the arc, so the methods below
// derive their pass points and read the centre directly.
bool KxRsPolyEntityCurve::isCircleKind() const {
  assertReadEnabled();
  return m_curveConstraint == kCurveCentreRadius || m_curveConstraint == kCurveCentrePoint;
}

ZcGePoint3d KxRsPolyEntityCurve::startPoint() const {
  assertReadEnabled();
  return validCurveKind(m_curveConstraint) ? m_current.start : ZcGePoint3d::kOrigin;
}
int KxRsPolyEntityCurve::setStartPoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  if (!validCurveKind(m_curveConstraint)) return 0;
  m_current.start = point;
  return 1;
}
ZcGePoint3d KxRsPolyEntityCurve::endPoint() const {
  assertReadEnabled();
  return validCurveKind(m_curveConstraint) ? m_current.end : ZcGePoint3d::kOrigin;
}
int KxRsPolyEntityCurve::setEndPoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  if (!validCurveKind(m_curveConstraint)) return 0;
  m_current.end = point;
  return 1;
}
ZcGePoint3d KxRsPolyEntityCurve::passThroughPoint1() const {
  assertReadEnabled();
  if (!validCurveKind(m_curveConstraint)) return ZcGePoint3d::kOrigin;
  // A full circle has no natural start, so the point at centre plus radius along x stands for it:
  // centre (100,50,0) with radius 20 gives (120,50,0). passThroughPoint3 returns the same point,
  // which closes the circle.
  if (isCircleKind()) return m_definition.center + ZcGeVector3d(m_definition.radius, 0, 0);
  return m_definition.start;
}
int KxRsPolyEntityCurve::setPassThroughPoint1(const ZcGePoint3d& point) {
  assertWriteEnabled();
  // On the circle kinds this point is computed from centre and radius, so there is no field to
  // store it in and the edit is refused.
  if (!validCurveKind(m_curveConstraint) || isCircleKind()) return 0;
  m_definition.start = point;
  return 1;
}
KXOB_GETTER(KxRsPolyEntityCurve, ZcGePoint3d, passThroughPoint2, m_definition.middle)
int KxRsPolyEntityCurve::setPassThroughPoint2(const ZcGePoint3d& point) {
  assertWriteEnabled();
  if (!validCurveKind(m_curveConstraint) || isCircleKind()) return 0;
  m_definition.middle = point;
  return 1;
}
ZcGePoint3d KxRsPolyEntityCurve::passThroughPoint3() const {
  assertReadEnabled();
  if (!validCurveKind(m_curveConstraint)) return ZcGePoint3d::kOrigin;
  if (isCircleKind()) return m_definition.center + ZcGeVector3d(m_definition.radius, 0, 0);
  return m_definition.end;
}
int KxRsPolyEntityCurve::setPassThroughPoint3(const ZcGePoint3d& point) {
  assertWriteEnabled();
  if (!validCurveKind(m_curveConstraint) || isCircleKind()) return 0;
  m_definition.end = point;
  return 1;
}

// The radius has three sources: the stored field for the kinds given by a radius, the plan
// distance from centre to radius point, or the circle through the three definition points. A
// result of 0.0 means circle3 failed on those points; -1.0 means the kind is unknown.
double KxRsPolyEntityCurve::radius() const {
  assertReadEnabled();
  switch (m_curveConstraint) {
    case kCurveCentreRadius:
    case kCurvePointRadius:
    case kCurveRadiusLength:
    case kCurveFreeRadius: return m_definition.radius;
    case kCurveCentrePoint: return planDist(m_definition.center, m_definition.radiusPoint);
    case kCurveThreePoints:
    case kCurveThroughPoint:
    case kCurvePointDirection:
    case kCurveFreeThroughPoint: {
      ZcGePoint3d c;
      double r = 0.0;
      return circle3(m_definition.start, m_definition.middle, m_definition.end, c, r) ? r : 0.0;
    }
    default: return -1.0;
  }
}

// Every kind except the two circle kinds derives its centre from the three definition points, even
// those whose radius is a stored field, so these points must be filled in for them too. The origin
// is returned on failure and cannot be told apart from a real centre there.
ZcGePoint3d KxRsPolyEntityCurve::center() const {
  assertReadEnabled();
  if (isCircleKind()) return m_definition.center;
  ZcGePoint3d c;
  double r = 0.0;
  if (!circle3(m_definition.start, m_definition.middle, m_definition.end, c, r)) return ZcGePoint3d::kOrigin;
  return c;
}

double KxRsPolyEntityCurve::bulge() const {
  assertReadEnabled();
  if (!validCurveKind(m_curveConstraint)) return 0.0;
  // A bulge is the tangent of a quarter of the included angle, and that angle is arc length over
  // radius. With radius 10 and arc length 15.708 the angle is 1.5708, a quarter of it 0.3927 and
  // the bulge 0.4142. Other kinds take the bulge from the three current points.
  if (m_curveConstraint == kCurveRadiusLength)
    return std::tan(m_current.arcLength * 0.25 / m_current.radius);
  return bulge3(m_current.start, m_current.middle, m_current.end);
}

double KxRsPolyEntityCurve::length() const {
  assertReadEnabled();
  // An unmodified circle kind counts as the whole circle. Once the modified flag is set, it is
  // measured like an arc, from the bulge of its current block.
  if (isCircleKind() && m_isModified == 0) return 2.0 * std::numbers::pi * radius();
  // Four times the arctangent of the bulge gives back the included angle. Radius 10 and bulge
  // 0.4142 give 1.5708 and a length of 15.708. The radius comes from the definition while the
  // bulge comes from the current block, so trimming the current arc shortens it without changing
  // its radius.
  return radius() * std::fabs(4.0 * std::atan(bulge()));
}

KXOB_GETTER(KxRsPolyEntityCurve, ZcGePoint3d, midPoint, m_current.middle)

double KxRsPolyEntityCurve::chordLength() const { return planDist(startPoint(), endPoint()); }
// The sign of the bulge, which carries the turning sense, is dropped here. A bulge of 1 or -1
// gives pi, a half circle.
double KxRsPolyEntityCurve::centerAngle() const { return std::fabs(4.0 * std::atan(bulge())); }
// Measures the vector from the centre, which comes from the definition, to the current start
// point. The two blocks therefore have to describe the same circle for the angle to mean anything.
double KxRsPolyEntityCurve::startAngle() const { return ucsAngle(startPoint() - center()); }
double KxRsPolyEntityCurve::endAngle() const { return ucsAngle(endPoint() - center()); }

int KxRsPolyEntityCurve::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  assertReadEnabled();
  if (isCircleKind()) {
    ZcDbCircle circle(center(), kxutGetUcsNormal(), radius());
    ZcGeVector3d d;
    if (circle.getFirstDeriv(point, d) != Zcad::eOk) return 0;
    // The host circle's derivative runs counterclockwise about its normal, here the UCS normal, so
    // a clockwise circle needs it reversed to give the direction of travel.
    deriv = m_isClockWise ? -d : d;
    return 1;
  }
  // Arcs are asked through a temporary two-vertex polyline built from the definition points. No
  // clockwise flag is needed on this path because the sign of the bulge already carries the
  // direction.
  const ZcGePoint3d s = m_definition.start, e = m_definition.end;
  ZcDbPolyline poly;
  // A polyline bulge belongs to the vertex where its segment begins, so the arc's bulge goes on
  // vertex 0 and the last vertex gets 0. Only x and y are passed, so the heights of the end points
  // are dropped.
  poly.addVertexAt(0, ZcGePoint2d(s.x, s.y), bulge3(s, m_definition.middle, e), -1.0, -1.0);
  poly.addVertexAt(1, ZcGePoint2d(e.x, e.y), 0.0, -1.0, -1.0);
  ZcGeVector3d d;
  if (poly.getFirstDeriv(point, d) != Zcad::eOk) return 0;
  deriv = d;
  return 1;
}

KXOB_GETTER(KxRsPolyEntityCurve, KxRsPolyEntityCurve::CurveConstraitType, curveConstraint, m_curveConstraint)
int KxRsPolyEntityCurve::setCurveConstraint(CurveConstraitType kind) {
  // Changes only the kind. radius, center and bulge choose their source fields by it, so the
  // blocks must already hold what the new kind reads.
  assertWriteEnabled();
  m_curveConstraint = kind;
  return 1;
}
KXOB_GETTER(KxRsPolyEntityCurve, int, isModified, m_isModified)
int KxRsPolyEntityCurve::setIsModified(int modified) {
  // This flag decides the length of a circle kind: zero means the full circumference, anything
  // else the arc described by the current block.
  assertWriteEnabled();
  m_isModified = modified;
  return 1;
}
KXOB_GETTER(KxRsPolyEntityCurve, int, addToEnd, m_addToEnd)
int KxRsPolyEntityCurve::setAddToEnd(int atEnd) {
  assertWriteEnabled();
  m_addToEnd = atEnd;
  return 1;
}
KXOB_GETTER(KxRsPolyEntityCurve, int, isClockWise, m_isClockWise)
int KxRsPolyEntityCurve::setIsClockWise(int cw) {
  // Among the computations here, only the circle branch of getFirstDeriv consults this flag.
  // Setting it does not reverse an arc, whose sense follows from the order of its points.
  assertWriteEnabled();
  m_isClockWise = cw;
  return 1;
}
KXOB_GETTER(KxRsPolyEntityCurve, int, isGreatPI, m_isGreatPI)
int KxRsPolyEntityCurve::setIsGreatePI(int great) {
  assertWriteEnabled();
  m_isGreatPI = great;
  return 1;
}
KXOB_GETTER(KxRsPolyEntityCurve, const KxRsPolyEntityCurve::Block&, definition, m_definition)
KXOB_GETTER(KxRsPolyEntityCurve, const KxRsPolyEntityCurve::Block&, current, m_current)
KXOB_SETTER(KxRsPolyEntityCurve, const Block&, setDefinition, m_definition)
KXOB_SETTER(KxRsPolyEntityCurve, const Block&, setCurrent, m_current)

double KxRsPolyEntityCurve::startEasting() const { return startPoint().x; }
double KxRsPolyEntityCurve::startNorthing() const { return startPoint().y; }
double KxRsPolyEntityCurve::endEasting() const { return endPoint().x; }
double KxRsPolyEntityCurve::endNorthing() const { return endPoint().y; }

// --- spline ---

KxRsPolyEntitySpline::KxRsPolyEntitySpline(ZcDbObject* pOwner) : KxRsPolyEntity(pOwner), m_points(0, 8) {}
KxRsPolyEntitySpline::~KxRsPolyEntitySpline() { m_points.setLogicalLength(0); }

ZcGePoint3d KxRsPolyEntitySpline::startPoint() const {
  assertReadEnabled();
  return m_points.isEmpty() ? ZcGePoint3d::kOrigin : m_points.first();
}
int KxRsPolyEntitySpline::setStartPoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  // The check keeps first() off an empty array; with no fit points nothing is stored and the call
  // still returns 1. With a single fit point, start and end are the same element, so moving one
  // moves both.
  if (!m_points.isEmpty()) m_points.first() = point;
  return 1;
}
ZcGePoint3d KxRsPolyEntitySpline::endPoint() const {
  assertReadEnabled();
  return m_points.isEmpty() ? ZcGePoint3d::kOrigin : m_points.last();
}
int KxRsPolyEntitySpline::setEndPoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  if (!m_points.isEmpty()) m_points.last() = point;
  return 1;
}
ZcGePoint3d KxRsPolyEntitySpline::passThroughPoint1() const { return startPoint(); }
int KxRsPolyEntitySpline::setPassThroughPoint1(const ZcGePoint3d& point) { return setStartPoint(point); }
// A spline has no single middle pass point, so the getter returns the origin and the setter
// refuses. The first and third pass points are simply the end fit points.
ZcGePoint3d KxRsPolyEntitySpline::passThroughPoint2() const { return ZcGePoint3d::kOrigin; }
int KxRsPolyEntitySpline::setPassThroughPoint2(const ZcGePoint3d&) {
  assertWriteEnabled();
  return 0;
}
ZcGePoint3d KxRsPolyEntitySpline::passThroughPoint3() const { return endPoint(); }
int KxRsPolyEntitySpline::setPassThroughPoint3(const ZcGePoint3d& point) { return setEndPoint(point); }

// Builds a fresh host spline from the fit points on each call, and the caller owns the result. The
// status is written before the null return, so a caller that passes one learns why no spline came
// back; on failure the unique_ptr frees the half-made object.
ZcDbSpline* KxRsPolyEntitySpline::makeHostSpline(Zcad::ErrorStatus* status) const {
  assertReadEnabled();
  auto spline = std::make_unique<ZcDbSpline>();
  // A fit tolerance of 0.0 makes the curve pass through the fit points themselves instead of
  // merely near them.
  const Zcad::ErrorStatus es = spline->setFitData(m_points, m_order, 0.0, m_vecDirAtStart, m_vecDirAtEnd);
  if (status != nullptr) *status = es;
  if (es != Zcad::eOk) return nullptr;
  return spline.release();
}

double KxRsPolyEntitySpline::length() const {
  std::unique_ptr<ZcDbSpline> spline(makeHostSpline());
  if (!spline) return 0.0;
  double endParam = 0.0, dist = 0.0;
  // The distance at the end parameter is the length of the whole curve. The end parameter has to
  // be fetched first, which the short-circuit guarantees; a failure of either call gives 0.0.
  if (spline->getEndParam(endParam) != Zcad::eOk || spline->getDistAtParam(endParam, dist) != Zcad::eOk) return 0.0;
  return dist;
}

ZcGePoint3d KxRsPolyEntitySpline::midPoint() const {
  std::unique_ptr<ZcDbSpline> spline(makeHostSpline());
  if (!spline) return ZcGePoint3d::kOrigin;
  double s = 0.0, e = 0.0;
  spline->getStartParam(s);
  spline->getEndParam(e);
  ZcGePoint3d p;
  // This is the point at the middle parameter, not at half the length. For parameters 0 to 10 it
  // is the point at 5, which lies off the halfway distance when the curve is parametrised
  // unevenly.
  if (spline->getPointAtParam(0.5 * (s + e), p) != Zcad::eOk) return ZcGePoint3d::kOrigin;
  return p;
}

// Rebuilds the spline for the query, so the answer reflects the latest fit points and end
// directions. A caller asking for many points pays for one construction per call.
int KxRsPolyEntitySpline::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  std::unique_ptr<ZcDbSpline> spline(makeHostSpline());
  if (!spline) return 0;
  ZcGeVector3d d;
  if (spline->getFirstDeriv(point, d) != Zcad::eOk) return 0;
  deriv = d;
  return 1;
}

KXOB_REF_ACCESSORS(KxRsPolyEntitySpline, ZcGePoint3dArray, pointsOfSpline, setPointsOfSpline, m_points)
int KxRsPolyEntitySpline::numPoints() const {
  assertReadEnabled();
  return m_points.length();
}
ZcGePoint3d KxRsPolyEntitySpline::getPointAt(int index) const {
  assertReadEnabled();
  // An index out of range yields the origin, which may also be a genuine fit point. Callers that
  // need to tell them apart should check against numPoints first.
  if (index < 0 || index >= m_points.length()) return ZcGePoint3d::kOrigin;
  return m_points[index];
}
int KxRsPolyEntitySpline::setPointAt(int index, const ZcGePoint3d& point) {
  assertWriteEnabled();
  if (index < 0 || index >= m_points.length()) return 0;
  m_points[index] = point;
  return 1;
}
void KxRsPolyEntitySpline::appendPoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  // The appended point becomes the new endPoint, and with it the third pass point.
  m_points.append(point);
}
// Compares within the library's default tolerance and returns the lowest matching index, or -1 for
// none. On a spline whose last fit point repeats the first, asking for that point gives 0, never
// the last index.
int KxRsPolyEntitySpline::indexByPoint(const ZcGePoint3d& point) const {
  assertReadEnabled();
  for (int i = 0; i < m_points.length(); ++i)
    if (m_points[i].isEqualTo(point)) return i;
  return -1;
}

KXOB_GETTER(KxRsPolyEntitySpline, int, order, m_order)
int KxRsPolyEntitySpline::setOrder(int order) {
  assertWriteEnabled();
  m_order = order;
  return 1;
}
KXOB_GETTER(KxRsPolyEntitySpline, ZcGeVector3d, vecDirAtStart, m_vecDirAtStart)
int KxRsPolyEntitySpline::setVecDirAtStart(const ZcGeVector3d& v) {
  // Takes effect the next time makeHostSpline runs, and so changes length, midPoint and
  // getFirstDeriv as well.
  assertWriteEnabled();
  m_vecDirAtStart = v;
  return 1;
}
KXOB_GETTER(KxRsPolyEntitySpline, ZcGeVector3d, vecDirAtEnd, m_vecDirAtEnd)
int KxRsPolyEntitySpline::setVecDirAtEnd(const ZcGeVector3d& v) {
  assertWriteEnabled();
  m_vecDirAtEnd = v;
  return 1;
}
KXOB_GETTER(KxRsPolyEntitySpline, int, isBlockedStartVecDir, m_isBlockedStartVecDir)
int KxRsPolyEntitySpline::setIsBlockedStartVecDir(int blocked) {
  // Only records the flag; makeHostSpline passes the start direction on whatever its value.
  assertWriteEnabled();
  m_isBlockedStartVecDir = blocked;
  return 1;
}
KXOB_GETTER(KxRsPolyEntitySpline, int, isBlockedEndVecDir, m_isBlockedEndVecDir)
int KxRsPolyEntitySpline::setIsBlockedEndVecDir(int blocked) {
  assertWriteEnabled();
  m_isBlockedEndVecDir = blocked;
  return 1;
}
KXOB_GETTER(KxRsPolyEntitySpline, double, angleAtStart, m_angleAtStart)
int KxRsPolyEntitySpline::setAngleAtStart(double angle) {
  // The angle is held apart from the start direction vector, and setting one does not update the
  // other. The curve is built from the vector, so a caller changing the direction has to set both
  // to keep them in step.
  assertWriteEnabled();
  m_angleAtStart = angle;
  return 1;
}
KXOB_GETTER(KxRsPolyEntitySpline, double, angleAtEnd, m_angleAtEnd)
int KxRsPolyEntitySpline::setAngleAtEnd(double angle) {
  assertWriteEnabled();
  m_angleAtEnd = angle;
  return 1;
}

double KxRsPolyEntitySpline::startEasting() const { return startPoint().x; }
double KxRsPolyEntitySpline::startNorthing() const { return startPoint().y; }
double KxRsPolyEntitySpline::endEasting() const { return endPoint().x; }
double KxRsPolyEntitySpline::endNorthing() const { return endPoint().y; }
