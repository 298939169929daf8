// The clothoid plan element: stores the clothoid's values and answers every
// geometric question through KxGeSpiral.
#include <appearance/KxRsPlanEntitySpiral.h>

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStNoValue.h>

#include <numerics/KxMtNoValue.h>
#include <primitives/KxDbSpiral.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {
// The sign is dropped first, so a negative infinite radius counts as straight too. The comparison
// is exact: a radius that is merely very large is still treated as curved.
bool isStraight(double r) { return std::fabs(r) == kxmt::kInfiniteRadius; }
}  // namespace

KxRsPlanEntitySpiral::KxRsPlanEntitySpiral(ZcDbObject* owner) : KxRsPlanEntity(owner) {}

// The members are listed by hand, and clone() and both split methods build on this constructor. A
// new member left out of the list would keep its initial value in their results.
KxRsPlanEntitySpiral::KxRsPlanEntitySpiral(const KxRsPlanEntitySpiral& other)
    : KxRsPlanEntity(other),
      m_basePoint(other.m_basePoint),
      m_startAngle(other.m_startAngle),
      m_startRadius(other.m_startRadius),
      m_endRadius(other.m_endRadius),
      m_baseLength(other.m_baseLength),
      m_offset(other.m_offset),
      m_blockLength(other.m_blockLength),
      m_drawSegmentCount(other.m_drawSegmentCount),
      m_addToPrevPI(other.m_addToPrevPI) {}

// Radius comes before angle in the parameters, and both are plain doubles, so swapped arguments
// compile without a warning. The block flags and the segment count are not parameters and keep
// their initial values.
KxRsPlanEntitySpiral::KxRsPlanEntitySpiral(const ZcGePoint2d& basePoint, double startRadius, double startAngle,
                                           double endRadius, double baseLength, double offset)
    : m_basePoint(basePoint),
      m_startAngle(startAngle),
      m_startRadius(startRadius),
      m_endRadius(endRadius),
      m_baseLength(baseLength),
      m_offset(offset) {}

// The start direction is reduced to its angle here, and spiral() rebuilds it as a unit vector with
// cosine and sine. The length of the direction vector is therefore not kept.
KxRsPlanEntitySpiral::KxRsPlanEntitySpiral(const KxGeSpiral& s)
    : m_basePoint(s.basePoint()),
      m_startAngle(s.startDirection().angle()),
      m_startRadius(s.startRadius()),
      m_endRadius(s.endRadius()),
      m_baseLength(s.baseLength()),
      m_offset(s.offset()) {}

KxRsPlanEntitySpiral::KxRsPlanEntitySpiral(const KxDbSpiral* s) {
  // No primitive: reading through the null pointer would crash the host; the
  // element keeps its initial values instead.
  if (s == nullptr) return;
  m_basePoint = s->basePoint();
  m_startAngle = s->startDirection().angle();
  m_startRadius = s->startRadius();
  m_endRadius = s->endRadius();
  m_baseLength = s->baseLength();
  m_offset = s->offset();
}

KxRsPlanEntitySpiral::~KxRsPlanEntitySpiral() = default;

// Replaces the six values that define the shape in one go. The block length flag, the previous PI
// flag and the segment count are left as they were.
void KxRsPlanEntitySpiral::set(const ZcGePoint2d& basePoint, double startRadius, double startAngle,
                               double endRadius, double baseLength, double offset) {
  assertWriteEnabled();
  m_basePoint = basePoint;
  m_startRadius = startRadius;
  m_startAngle = startAngle;
  m_endRadius = endRadius;
  m_baseLength = baseLength;
  m_offset = offset;
}

void KxRsPlanEntitySpiral::set(const KxGeSpiral& s) {
  set(s.basePoint(), s.startRadius(), s.startDirection().angle(), s.endRadius(), s.baseLength(), s.offset());
}

// An entity of another class, or none, leaves the element unchanged and gives no sign of it to the
// caller. Write access is asserted even then, because the assertion stands before the test.
void KxRsPlanEntitySpiral::set(const ZcDbEntity* entity) {
  assertWriteEnabled();
  if (entity == nullptr || !entity->isKindOf(KxDbSpiral::desc())) return;
  // The cast relies on the isKindOf test above, which also lets through classes derived from
  // KxDbSpiral.
  const auto* s = static_cast<const KxDbSpiral*>(entity);
  set(s->basePoint(), s->startRadius(), s->startDirection().angle(), s->endRadius(), s->baseLength(), s->offset());
}

ZcGePoint2d KxRsPlanEntitySpiral::basePoint() const {
  assertReadEnabled();
  return m_basePoint;
}
double KxRsPlanEntitySpiral::baseLength() const {
  assertReadEnabled();
  return m_baseLength;
}
double KxRsPlanEntitySpiral::startAngle() const {
  assertReadEnabled();
  return m_startAngle;
}
double KxRsPlanEntitySpiral::startRadius() const {
  assertReadEnabled();
  return m_startRadius;
}
double KxRsPlanEntitySpiral::endRadius() const {
  assertReadEnabled();
  return m_endRadius;
}
double KxRsPlanEntitySpiral::offset() const {
  assertReadEnabled();
  return m_offset;
}
int KxRsPlanEntitySpiral::blockLength() const {
  assertReadEnabled();
  return m_blockLength;
}
int KxRsPlanEntitySpiral::addToPrevPI() const {
  assertReadEnabled();
  return m_addToPrevPI;
}

// These setters store without asserting write access.
void KxRsPlanEntitySpiral::setBasePoint(const ZcGePoint2d& point) {
  // The guard is a named local, so it is built before the store and destroyed after it. An unnamed
  // temporary would be gone before the member changes. The four setters below use the same
  // pattern.
  const PlanEdit planEdit(this);
  m_basePoint = point;
}
void KxRsPlanEntitySpiral::setBaseLength(double value) {
  const PlanEdit planEdit(this);
  m_baseLength = value;
}
void KxRsPlanEntitySpiral::setStartAngle(double value) {
  const PlanEdit planEdit(this);
  m_startAngle = value;
}
void KxRsPlanEntitySpiral::setStartRadius(double value) {
  const PlanEdit planEdit(this);
  m_startRadius = value;
}
void KxRsPlanEntitySpiral::setEndRadius(double value) {
  const PlanEdit planEdit(this);
  m_endRadius = value;
}
// The count is used as a divisor in draw(), so it has to be at least 1. It is not filed:
// dwgInFields puts it back to 10.
void KxRsPlanEntitySpiral::setDrawSegmentCount(int value) {
  m_drawSegmentCount = value;
}
void KxRsPlanEntitySpiral::setOffset(double value) {
  assertWriteEnabled();
  m_offset = value;
}
void KxRsPlanEntitySpiral::setBlockLength(int value) {
  assertWriteEnabled();
  m_blockLength = value;
}
void KxRsPlanEntitySpiral::setAddToPrevPI(int value) {
  assertWriteEnabled();
  m_addToPrevPI = value;
}

// Builds a fresh geometry object from the stored values on each call, so changes to the returned
// object do not reach the element. The end radius goes in without its sign, which leaves the start
// radius as the one that can carry the sense of turn.
KxGeSpiral KxRsPlanEntitySpiral::spiral() const {
  assertReadEnabled();
  return KxGeSpiral(m_basePoint, ZcGeVector2d(std::cos(m_startAngle), std::sin(m_startAngle)), m_startRadius,
                    std::fabs(m_endRadius), m_baseLength, m_offset);
}

// The sense is read from the sign of the start radius alone. A spiral that starts straight
// therefore still needs a signed infinite radius there: a positive one answers 1, a negative one
// 0.
int KxRsPlanEntitySpiral::isClockWise() const {
  assertReadEnabled();
  return m_startRadius > 0.0 ? 1 : 0;
}

// Both directions are turned into unit vectors so that angleTo gives the smaller angle between
// them, from 0 to pi. Directions of 350 and 10 degrees give 20 degrees, not 340, and the sense of
// turn is not part of the answer.
double KxRsPlanEntitySpiral::angle() const {
  const double a = startDirection(0), b = endDirection(0);
  return ZcGeVector2d(std::cos(a), std::sin(a)).angleTo(ZcGeVector2d(std::cos(b), std::sin(b)));
}

// The two end tangents need not meet. A non-zero status from the geometry call is turned into the
// invalid plan point, which callers have to test for before using the coordinates.
ZcGePoint2d KxRsPlanEntitySpiral::intersection() const {
  ZcGePoint2d p;
  if (spiral().math_getPointTangentIntersect(p) != 0) return kxp::kInvalidPlanPoint;
  return p;
}

int KxRsPlanEntitySpiral::intersectWith(const ZcGeLine2d& line, ZcArray<ZcGePoint2d>& points) const {
  // The clothoid's own intersection starts its list afresh: the points are
  // gathered apart so that those of the plan's other elements stay. The answer
  // is whether any point was found.
  ZcArray<ZcGePoint2d> found;
  spiral().intersectWith(line, found);
  if (found.isEmpty()) return 0;
  points.append(found);
  return 1;
}

// Appends to the caller's list and keeps what is already there. The length on entry is remembered,
// so that a mode that adds nothing can be told apart and answered with the two ends. The result is
// 1 in either case.
int KxRsPlanEntitySpiral::getSamplePoints(ZcArray<ZcGePoint2d>& points, KxSt::FixingType fixing, double step,
                                          int count, int) const {
  const KxGeSpiral s = spiral();
  const int before = points.length();
  const double len = s.length();
  switch (fixing) {
    case KxSt::kFixingEnds:
      break;
    case KxSt::kFixingStep:
      // A step of 0 or less, or a length that cannot be computed, gives no
      // finite count to sample with; a count beyond an int has no defined
      // conversion (a step tiny against the length) and samples nothing here.
      if (step > 0.0 && len > 0.0) {
        // Rounding down gives whole steps only: a length of 10 with a step of 3 asks for a count
        // of 3. The value stays a double until it has been compared with INT_MAX.
        const double n = std::floor(len / step);
        if (n <= INT_MAX) s.getSamplePoints(static_cast<int>(n), points);
      }
      break;
    case KxSt::kFixingCount:
      s.getSamplePoints(count, points);
      break;
    case KxSt::kFixingWholeStep:
      // Whole-unit advances; a step below 1 would never advance and is refused.
      if (step >= 1.0) {
        // Distances are cut to whole units after each advance. With a length of 10 and a step of
        // 2.5 they are 0, 2, 4, 6 and 8; the next value, 10, ends the loop. The end point is
        // appended separately, so it is not doubled when a step lands on it.
        for (double d = 0.0; d < len; d = std::floor(d + step)) points.append(s.evalPoint(d / len));
        points.append(s.evalPoint(1.0));
      }
      break;
  }
  // This is what serves kFixingEnds, whose case adds nothing itself. It also catches a refused
  // step and a sampling call that left the list as it was.
  if (points.length() == before) {
    points.append(s.evalPoint(0.0));
    points.append(s.evalPoint(1.0));
  }
  return 1;
}

KxSt::PlanEntityType KxRsPlanEntitySpiral::type() const { return KxSt::kPlanEntitySpiral; }

// Decides whether the spiral shrinks to its middle when a caller passes a non-zero full. It needs
// a plan with the option on and a neighbour on both sides. Two curved neighbours qualify; a
// tangent beside a curve qualifies only while the plan's exclude-last option is off; a tangent
// beside a spiral does not.
bool KxRsPlanEntitySpiral::useFullLength() const {
  const KxRsAlignmentPlan* p = plan();
  const KxRsPlanEntity* prev = prevEntity();
  const KxRsPlanEntity* next = nextEntity();
  if (p == nullptr || prev == nullptr || next == nullptr || !p->useFullLength()) return false;
  const auto pt = prev->type(), nt = next->type();
  // The lambda is called on the spot for the previous element, and the same test is written out
  // for the next one. Both have to be a curve or a spiral.
  const bool curvy = [](KxSt::PlanEntityType t) {
    return t == KxSt::kPlanEntityCurve || t == KxSt::kPlanEntitySpiral;
  }(pt) && (nt == KxSt::kPlanEntityCurve || nt == KxSt::kPlanEntitySpiral);
  if (curvy) return true;
  const bool tangentCurve = (pt == KxSt::kPlanEntityTangent && nt == KxSt::kPlanEntityCurve) ||
                            (pt == KxSt::kPlanEntityCurve && nt == KxSt::kPlanEntityTangent);
  return tangentCurve && !p->useFullLengthExcludeLast();
}

// Covers the case of a tangent on one side and a curve or spiral on the other while the
// exclude-last option is on. With that option on, useFullLength() answers only for two curved
// neighbours, so the two methods are not true together. Of the methods here, length() alone asks
// this one.
bool KxRsPlanEntitySpiral::useFullLengthInclude() const {
  const KxRsAlignmentPlan* p = plan();
  const KxRsPlanEntity* prev = prevEntity();
  const KxRsPlanEntity* next = nextEntity();
  if (p == nullptr || prev == nullptr || next == nullptr || !p->useFullLength() || !p->useFullLengthExcludeLast())
    return false;
  auto curvy = [](KxSt::PlanEntityType t) { return t == KxSt::kPlanEntityCurve || t == KxSt::kPlanEntitySpiral; };
  const auto pt = prev->type(), nt = next->type();
  return (pt == KxSt::kPlanEntityTangent && curvy(nt)) || (nt == KxSt::kPlanEntityTangent && curvy(pt));
}

// Under full length both this and endPoint() answer with parameter 0.5, so the element's two ends
// fall on one point. Otherwise the start is parameter 0.
ZcGePoint2d KxRsPlanEntitySpiral::startPoint(int full) const {
  return spiral().evalPoint(full != 0 && useFullLength() ? 0.5 : 0.0);
}

ZcGePoint2d KxRsPlanEntitySpiral::endPoint(int full) const {
  if (full != 0 && useFullLength()) return spiral().evalPoint(0.5);
  // A local copy, so moving its base point to the origin below does not touch the stored one.
  KxGeSpiral s = spiral();
  // Far from the origin the clothoid is evaluated at the origin and moved back,
  // which keeps the routine's digits for the shape.
  if (std::fabs(m_basePoint.x) > 100000.0 || std::fabs(m_basePoint.y) > 100000.0) {
    s.setBasePoint(ZcGePoint2d(0.0, 0.0));
    const ZcGePoint2d p = s.evalPoint(1.0);
    // An end that cannot be computed stays the invalid point: moved back by
    // the base point it would pass for a real point far away.
    if (kxp::isInvalidPoint(p)) return p;
    return ZcGePoint2d(p.x + m_basePoint.x, p.y + m_basePoint.y);
  }
  return s.evalPoint(1.0);
}

double KxRsPlanEntitySpiral::startEasting(int full) const { return startPoint(full).x; }
double KxRsPlanEntitySpiral::startNorthing(int full) const { return startPoint(full).y; }
double KxRsPlanEntitySpiral::endEasting(int full) const { return endPoint(full).x; }
double KxRsPlanEntitySpiral::endNorthing(int full) const { return endPoint(full).y; }
// A station belongs to the plan and not to the element, so the end point is looked up through
// planStationOf. Without a plan the answer is the no-value number, which must not enter a
// subtraction.
double KxRsPlanEntitySpiral::startStation(int full) const { return planStationOf(startPoint(full)); }
double KxRsPlanEntitySpiral::endStation(int full) const { return planStationOf(endPoint(full)); }
double KxRsPlanEntitySpiral::startOffset(int) const { return 0.0; }
double KxRsPlanEntitySpiral::endOffset(int) const { return 0.0; }

double KxRsPlanEntitySpiral::startDirection(int full) const {
  return kxp::planAngleOf(spiral().tangent(full != 0 && useFullLength() ? 0.5 : 0.0));
}
double KxRsPlanEntitySpiral::endDirection(int full) const {
  return kxp::planAngleOf(spiral().tangent(full != 0 && useFullLength() ? 0.5 : 1.0));
}
double KxRsPlanEntitySpiral::startAzimuth(int full) const { return kxp::planAzimuthOf(startDirection(full)); }
double KxRsPlanEntitySpiral::endAzimuth(int full) const { return kxp::planAzimuthOf(endDirection(full)); }

// The degree is the reciprocal of the radius: 500 gives 0.002. An infinite radius is answered with
// an exact 0 instead of the reciprocal of the marker value.
double KxRsPlanEntitySpiral::startDegree() const {
  const double r = spiral().startRadius();
  return isStraight(r) ? 0.0 : 1.0 / r;
}
double KxRsPlanEntitySpiral::endDegree() const {
  const double r = spiral().endRadius();
  return isStraight(r) ? 0.0 : 1.0 / r;
}

// Zero matches the ends meeting at parameter 0.5 under useFullLength(), and useFullLengthInclude()
// adds its own case to that. Pass 0 for the real length, as draw() does.
double KxRsPlanEntitySpiral::length(int full) const {
  if (full != 0 && (useFullLength() || useFullLengthInclude())) return 0.0;
  return spiral().length();
}

void KxRsPlanEntitySpiral::move(const ZcGeVector2d& offset) {
  assertWriteEnabled();
  m_basePoint += offset;
}

// Only the base point and the start angle depend on orientation; radii, length and offset stay.
// The angle is turned as a vector and read back through planAngleOf, so it gets the same form as
// the other plan angles: 30 degrees turned by 90 is stored from the direction at 120.
void KxRsPlanEntitySpiral::rotateBy(double angle, const ZcGePoint2d& base) {
  assertWriteEnabled();
  m_basePoint.rotateBy(angle, base);
  ZcGeVector2d d(1.0, 0.0);
  d.rotateBy(m_startAngle).rotateBy(angle);
  m_startAngle = kxp::planAngleOf(d);
}

// Reverses a copy and then reads the fields back from it, so no field is overwritten while it is
// still needed as input. The base length is taken from the computed length of the reversed spiral.
void KxRsPlanEntitySpiral::flip() {
  assertWriteEnabled();
  KxGeSpiral s = spiral();
  s.reverseParam();
  const double len = s.length();
  m_basePoint = s.basePoint();
  m_startRadius = s.startRadius();
  m_startAngle = s.startDirection().angle();
  m_endRadius = s.endRadius();
  m_offset = s.offset();
  m_baseLength = len;
}

KxRsPlanEntity* KxRsPlanEntitySpiral::clone() const { return new KxRsPlanEntitySpiral(*this); }

// Returns a new entity that the caller has to take over. The end radius is passed with its stored
// sign here, unlike in spiral().
ZcDbEntity* KxRsPlanEntitySpiral::acadEntity() const {
  assertReadEnabled();
  return new KxDbSpiral(m_basePoint, ZcGeVector2d(std::cos(m_startAngle), std::sin(m_startAngle)), m_startRadius,
                        m_endRadius, m_baseLength, m_offset, 10);
}

// The result packs two numbers into a point: x is the distance along the spiral, y the offset,
// positive to the right of travel. Points with no perpendicular foot give the invalid plan point,
// as does a spiral whose ends coincide or cannot be computed.
ZcGePoint2d KxRsPlanEntitySpiral::stationOffset(const ZcGePoint2d& point) const {
  const KxGeSpiral s = spiral();
  const ZcGePoint2d p0 = s.evalPoint(0.0), p1 = s.evalPoint(1.0);
  if (kxp::isInvalidPoint(p0) || kxp::isInvalidPoint(p1) || kxp::planPointsEqual(p0, p1)) return kxp::kInvalidPlanPoint;
  ZcArray<ZcGePoint2d> feet;
  ZcGePoint2d foot;
  double t = KxSt::kNoValue;
  if (s.getNormalPoints(point, feet) == 1 && !feet.isEmpty()) {
    foot = feet[0];
    // When two feet come back, the nearer one decides the station. On a tie the first one stays.
    if (feet.length() > 1 && point.distanceTo(feet[1]) < point.distanceTo(foot)) foot = feet[1];
    t = s.paramOf(foot);
  } else {
    // A foot exactly at an end can escape the kernel's search, and a point on
    // the normal at an end (the spiral's own start or end among them) would
    // get no station at all: the ends are feet when the point lies on the
    // normal there.
    const double tol = 1e-7 * (1.0 + point.distanceTo(p0));
    // The start is tried first and wins if both ends pass. The tolerance grows with the distance
    // from the start point, because rounding in the dot product does too: at 99 units it is 1e-5.
    for (const double end : {0.0, 1.0}) {
      const ZcGePoint2d q = end == 0.0 ? p0 : p1;
      const ZcGeVector2d tan = s.tangent(end);
      if (tan.x == KxSt::kNoValue) continue;
      if (std::fabs((point - q).dotProduct(tan)) <= tol) {
        foot = q;
        t = end;
        break;
      }
    }
  }
  if (t == KxSt::kNoValue) return kxp::kInvalidPlanPoint;
  const double station = s.length(t, 0.0);
  const ZcGeVector2d tan = s.tangent(t);
  const ZcGeVector2d v = point - foot;
  const double size = v.length();
  // Right of travel when the turn tangent -> point is clockwise.
  const double cross = tan.x * v.y - tan.y * v.x;
  // With the tangent along (1, 0) and the point 3 below the foot, cross is -3 and the offset is
  // +3; 3 above gives -3. A point on the spiral gives a negative zero, which still compares equal
  // to 0.
  return ZcGePoint2d(station, cross < 0.0 ? size : -size);
}

// Declaring the one-argument form in this class hides the base overloads of the same name. This
// forwarding keeps the three-argument form callable on a spiral.
void KxRsPlanEntitySpiral::stationOffset(const ZcGePoint2d& point, double& station, double& offset) const {
  KxRsPlanEntity::stationOffset(point, station, offset);
}

ZcGePoint2d KxRsPlanEntitySpiral::pointLocation(const ZcGePoint2d& so) const { return pointLocation(so.x, so.y); }

// The reverse of stationOffset(): a distance along the spiral and an offset to the right give a
// point. The sign of the station is ignored, so -5 and 5 mean the same place. Writing the range
// test as a negated comparison also refuses a NaN.
ZcGePoint2d KxRsPlanEntitySpiral::pointLocation(double station, double offset) const {
  const KxGeSpiral s = spiral();
  const double len = s.length();
  const double d = std::fabs(station);
  if (len == KxSt::kNoValue || !(d <= len)) return kxp::kInvalidPlanPoint;
  const double t = s.paramOf(d);
  ZcGePoint2d p = s.evalPoint(t);
  if (kxp::isInvalidPoint(p) || offset == 0.0) return p;
  const ZcGeVector2d tan = s.tangent(t);
  if (tan.x == KxSt::kNoValue) return kxp::kInvalidPlanPoint;
  // Turning the tangent a quarter clockwise gives the right-hand normal: (1, 0) becomes (0, -1),
  // so an offset of 3 lies 3 below. This has to keep the same sign rule as stationOffset().
  return p + ZcGeVector2d(tan.y, -tan.x) * offset;
}

ZcGeVector2d KxRsPlanEntitySpiral::direction(double station) const {
  const KxGeSpiral s = spiral();
  const double len = s.length();
  const double d = std::fabs(station);
  if (len == KxSt::kNoValue || !(d <= len)) return kxp::kInvalidPlanVector;
  return s.tangent(s.paramOf(d));
}

// Uses the same range test as pointLocation(), but reports a station off the spiral with kNoValue.
// A 0 would be read as a straight spot on the spiral.
double KxRsPlanEntitySpiral::degree(double station) const {
  const KxGeSpiral s = spiral();
  const double len = s.length();
  const double d = std::fabs(station);
  if (len == KxSt::kNoValue || !(d <= len)) return KxSt::kNoValue;
  const double r = s.radiusAtParam(s.paramOf(d));
  return isStraight(r) ? 0.0 : 1.0 / r;
}

// The distances and radii at both points are settled before anything is allocated, so a failure
// leaves piece null and returns 0. The points must come in order of travel: distances of 20 and 50
// give a piece with base length 30. The caller receives ownership of the piece.
int KxRsPlanEntitySpiral::getObjectSplitCurve(const ZcGePoint2d& from, const ZcGePoint2d& to,
                                              KxRsPlanEntity*& piece) const {
  piece = nullptr;
  const KxGeSpiral s = spiral();
  double d1 = 0.0, d2 = 0.0, r1 = 0.0, r2 = 0.0;
  if (s.math_getDistAtPoint(from, d1) != 0 || s.math_getDistAtPoint(to, d2) != 0) return 0;
  if (s.math_getRadiusAtDist(d1, r1) != 0 || s.math_getRadiusAtDist(d2, r2) != 0) return 0;
  auto* p = new KxRsPlanEntitySpiral(*this);
  p->m_basePoint = from;
  p->m_startRadius = r1;
  p->m_startAngle = kxp::planAngleOf(direction(d1));
  p->m_endRadius = r2;
  p->m_baseLength = d2 - d1;
  p->m_offset = 0.0;
  piece = p;
  return 1;
}

// The return value is 1 on each path, even when no pieces were made, so callers have to test the
// two pointers. The base class gets the first say through createSplitCurveIfItOne, and its answer
// ends the work.
int KxRsPlanEntitySpiral::getObjectSplitCurves(const ZcGePoint2d& at, KxRsPlanEntity*& before,
                                               KxRsPlanEntity*& after) const {
  before = nullptr;
  after = nullptr;
  if (createSplitCurveIfItOne(at, before, after)) return 1;
  const KxGeSpiral s = spiral();
  const double a = stationOffset(at).x;
  // A point with no station on the spiral (no perpendicular foot) would give
  // pieces of length -1e20 and 1e20: no pieces then.
  if (a == KxSt::kNoValue) return 1;
  double r = 0.0;
  s.math_getRadiusAtDist(a, r);
  // Without a plan both stations are -1e20 and the rest would get a length
  // of -a: the clothoid's own length stands in for them.
  const double whole = plan() != nullptr ? endStation(0) - startStation(0) : s.length();
  // The first piece keeps the start radius from the copy and the second keeps the end radius; both
  // get r at the cut. A spiral of length 100 cut at 30 gives base lengths of 30 and 70.
  auto* first = new KxRsPlanEntitySpiral(*this);
  first->m_basePoint = startPoint(0);
  first->m_startAngle = startDirection(0);
  first->m_endRadius = r;
  first->m_baseLength = a;
  first->m_offset = 0.0;
  auto* second = new KxRsPlanEntitySpiral(*this);
  second->m_basePoint = at;
  second->m_startRadius = r;
  second->m_startAngle = kxp::planAngleOf(direction(a));
  second->m_baseLength = whole - a;
  second->m_offset = 0.0;
  before = first;
  after = second;
  return 1;
}

// The order of the writes is the file format and has to match dwgInFields. Single results are not
// checked, because the filer keeps its error state and the final filerStatus() reports it.
Zcad::ErrorStatus KxRsPlanEntitySpiral::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxRsPlanEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writePoint2d(m_basePoint);
  filer->writeDouble(m_startAngle);
  filer->writeDouble(m_startRadius);
  filer->writeDouble(m_endRadius);
  filer->writeDouble(m_baseLength);
  filer->writeDouble(m_offset);
  filer->writeBoolean(m_blockLength);
  filer->writeBoolean(m_addToPrevPI);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsPlanEntitySpiral::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxRsPlanEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Only layouts 1 and 2 are known. For another number the fields are not read and keep their
  // present values.
  if (version != 1 && version != 2) return filer->filerStatus();
  m_drawSegmentCount = 10;
  filer->readPoint2d(&m_basePoint);
  filer->readDouble(&m_startAngle);
  filer->readDouble(&m_startRadius);
  filer->readDouble(&m_endRadius);
  filer->readDouble(&m_baseLength);
  filer->readDouble(&m_offset);
  filer->readBoolean(&m_blockLength);
  // Version 1 data has no such flag. Reading it there would consume data that belongs to whatever
  // follows, so the member keeps the value it had.
  if (version == 2) filer->readBoolean(&m_addToPrevPI);
  return filer->filerStatus();
}

void KxRsPlanEntitySpiral::draw(ZcGiWorldDraw* draw) const { this->draw(draw, -1); }

// Draws the spiral as a chain of chords. The interval is the real length divided by the segment
// count, so 100 with 10 segments asks for a point about every 10 units. The last parameter is not
// used.
void KxRsPlanEntitySpiral::draw(ZcGiWorldDraw* draw, int) const {
  // No draw context: nothing to draw into (drawing through the null pointer
  // would crash the host).
  if (draw == nullptr) return;
  const double len = length(0);
  ZcArray<ZcGePoint3d> chain;
  if (spiral().math_getPolyline(len / m_drawSegmentCount, chain) != 0 || chain.length() < 2) return;
  // The points are copied into one contiguous array, as the polyline call takes a raw pointer, and
  // the height is set to 0 on the way.
  std::vector<ZcGePoint3d> pts(chain.length());
  for (int i = 0; i < chain.length(); ++i) pts[i] = ZcGePoint3d(chain[i].x, chain[i].y, 0.0);
  draw->geometry().polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data(), nullptr, -1);
}
