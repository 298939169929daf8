// KxDbArc: construction, stored values, plan-design quantities, sampling,
// drawing, listing, models and filing.
#include <primitives/KxDbArc.h>

#include "KxDbPlanCommon.h"

#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObAccessors.h>
#include <primitives/KxObClassText.h>
#include <primitives/KxObServices.h>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <dbent/Arc.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <ed/CommandLine.h>
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Guid.h>
#include <toolkit/KxUtBulge.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Bounds that setApproximateArc puts on a nonzero step. Zero stays allowed and switches sampling
// off in getSamplePoints.
constexpr double kKxDbArcMinStep = 0.1;
constexpr double kKxDbArcMaxStep = 10000.0;
// A step read from a file is not clamped: a tiny or non-finite one would ask
// for billions of samples and exhaust memory (or overflow the int count), so
// one arc gives at most these: 100 km of arc at the smallest step a caller
// can set.
constexpr double kMaxSamples = 1.0e6;

double PointTol() { return ZcGeContext::gTol.equalPoint(); }

ZcGePoint2d Plan(const ZcGePoint3d& p) { return ZcGePoint2d(p.x, p.y); }

using kxp::plan::Bearing;
using kxp::plan::ContinuousLinetype;

}  // namespace

// Written ahead of the fields and accepted on reading just when equal. Changing the filed fields
// without raising it would let old records be read into the wrong members.
const std::uint32_t KxDbArc::kCurrentVersionNumber = 1;

ZCRX_DXF_DEFINE_MEMBERS(KxDbArc, L"KxDbCurve", 33, 4, 3071, L"KXDBARC",
                        kxobClassAppText(L"Базовый примитив - Кривая", KxObAppTextSeparator::kOneTab))

// --- construction ---

void KxDbArc::setDefaults() {
  // With all three points at the origin the element is degenerate: its radius is 0 and worldDraw
  // shows a two-point line instead of an arc.
  m_center = ZcGePoint3d(0.0, 0.0, 0.0);
  m_start = ZcGePoint3d(0.0, 0.0, 0.0);
  m_end = ZcGePoint3d(0.0, 0.0, 0.0);
  m_blockType = kBlockNone;
  // A zero normal stands for "not set"; axis() turns it into the world Z axis for the
  // calculations.
  m_normal = ZcGeVector3d(0.0, 0.0, 0.0);
  m_arrow = 1;
  m_clockwise = 1;
  m_greaterPI = 0;
  m_approximation = 1.0;
  m_number = -1;
}

KxDbArc::KxDbArc() : m_gripRecords(0, 8) { setDefaults(); }

KxDbArc::KxDbArc(const ZcGePoint3d& center, double radius, double startAngle, double endAngle, int clockwise)
    : m_gripRecords(0, 8) {
  // The defaults come first because set() can refuse its input, and a constructor has no way to
  // pass on the status. A refused arc then stays in the default state instead of holding unset
  // fields.
  setDefaults();
  set(center, radius, startAngle, endAngle, clockwise);
}

KxDbArc::KxDbArc(const ZcGePoint3d& center, const ZcGeVector3d& normal, double radius, double startAngle,
                 double endAngle, int clockwise)
    : m_gripRecords(0, 8) {
  setDefaults();
  set(center, normal, radius, startAngle, endAngle, clockwise);
}

KxDbArc::KxDbArc(const ZcGePoint3d& start, const ZcGePoint3d& middle, const ZcGePoint3d& end) : m_gripRecords(0, 8) {
  setDefaults();
  set(start, middle, end);
}

KxDbArc::KxDbArc(const ZcGePoint3d& start, const ZcGePoint3d& center, const ZcGePoint3d& end, int clockwise)
    : m_gripRecords(0, 8) {
  setDefaults();
  set(start, center, end, clockwise);
}

// The grip records are owned by this object and go with it.
KxDbArc::~KxDbArc() { deleteGripRecords(); }

ZcGeVector3d KxDbArc::axis() const {
  // The negated test also catches a length that is not a number. Code that needs a direction
  // should ask here rather than read m_normal, which may be zero.
  if (!(m_normal.length() > 0.0)) return ZcGeVector3d(0.0, 0.0, 1.0);
  return m_normal;
}

// The angle is counted from the reference direction of a plane built on axis(), so it depends on
// the normal as well as on the two points.
double KxDbArc::angleOf(const ZcGePoint3d& point) const {
  return (point - m_center).angleOnPlane(ZcGePlane(ZcGePoint3d::kOrigin, axis()));
}

double KxDbArc::ccwAngle(const ZcGeVector3d& a, const ZcGeVector3d& b) const {
  // Angles are taken in the plane of the axis (components along it dropped).
  const ZcGeVector3d n = axis().normal();
  // Removing the part along the axis lets ends at different elevations be compared as if they lay
  // in one plane.
  const ZcGeVector3d pa = a - n * a.dotProduct(n);
  const ZcGeVector3d pb = b - n * b.dotProduct(n);
  // Cross and dot feed atan2, which then needs no unit vectors. With the axis up, from (1, 0, 0)
  // to (0, -1, 0) the cross is -1 and the dot 0, giving -pi / 2, which is lifted to 3 pi / 2.
  const double cross = n.dotProduct(pa.crossProduct(pb));
  const double dot = pa.dotProduct(pb);
  // Both are zero when a vector has no part in the plane, as for a point on the centre; the angle
  // is then taken as 0.
  if (cross == 0.0 && dot == 0.0) return 0.0;
  double angle = std::atan2(cross, dot);
  if (angle < 0.0) angle += (2.0 * std::numbers::pi);
  // A tiny negative angle can round to a full turn when 2 pi is added; it is folded back so that
  // the result stays below 2 pi.
  if (angle >= (2.0 * std::numbers::pi)) angle -= (2.0 * std::numbers::pi);
  return angle;
}

// Needs the centre, both ends, the normal and the direction already in place. From 0 to 90 degrees
// the flag is 0 counter-clockwise, but 1 clockwise, where the sweep is 270. Exactly half a turn
// gives 0.
void KxDbArc::updateGreaterFromSweep() {
  double sweep = ccwAngle(m_start - m_center, m_end - m_center);
  if (m_clockwise != 0) sweep = (2.0 * std::numbers::pi) - sweep;
  m_greaterPI = sweep > std::numbers::pi ? 1 : 0;
}

Zcad::ErrorStatus KxDbArc::set(const ZcGePoint3d& center, double radius, double startAngle, double endAngle,
                               int clockwise) {
  return set(center, ZcGeVector3d(0.0, 0.0, 1.0), radius, startAngle, endAngle, clockwise);
}

Zcad::ErrorStatus KxDbArc::set(const ZcGePoint3d& center, const ZcGeVector3d& normal, double radius,
                               double startAngle, double endAngle, int clockwise) {
  assertWriteEnabled();
  // Bad input is turned away before a field is written, so a failed call leaves the arc as it was.
  if (radius <= 0.0 || normal.length() <= 0.0) return Zcad::eInvalidInput;
  m_blockType = kBlockNone;
  m_greaterPI = 0;
  m_arrow = 1;
  m_number = -1;
  m_approximation = 1.0;
  m_normal = normal;
  m_clockwise = clockwise != 0 ? 1 : 0;
  m_center = center;
  // Angles are in radians, turned from the world X axis about the normal. They place m_start and
  // m_end directly, whereas startAngle() and endAngle() trade places for a clockwise element, so
  // passing the getters' values back with clockwise set would exchange the ends.
  ZcGeVector3d toStart(1.0, 0.0, 0.0);
  toStart.rotateBy(startAngle, normal);
  ZcGeVector3d toEnd(1.0, 0.0, 0.0);
  toEnd.rotateBy(endAngle, normal);
  m_start = center + toStart * radius;
  m_end = center + toEnd * radius;
  updateGreaterFromSweep();
  return Zcad::eOk;
}

// The three points all lie on the arc. Unlike the overload that takes a centre, this one works out
// the direction itself and stores the arc as counter-clockwise.
Zcad::ErrorStatus KxDbArc::set(const ZcGePoint3d& start, const ZcGePoint3d& middle, const ZcGePoint3d& end) {
  assertWriteEnabled();
  const ZcGeTol& tol = ZcGeContext::gTol;
  if (start.isEqualTo(middle, tol) || start.isEqualTo(end, tol) || middle.isEqualTo(end, tol))
    return Zcad::eInvalidInput;
  // Unit vectors make the collinearity test depend on the angle between the chords and not on
  // their length.
  const ZcGeVector3d u1 = (middle - start).normal();
  const ZcGeVector3d u2 = (end - start).normal();
  ZcGeVector3d w = u1.crossProduct(u2);
  if (w.isZeroLength(tol)) return Zcad::eInvalidInput;  // collinear
  w.normalize();
  const ZcGeCircArc3d arc(start, middle, end);
  m_arrow = 1;
  m_clockwise = 0;
  m_greaterPI = 0;
  m_blockType = kBlockNone;
  m_approximation = 1.0;
  m_number = -1;
  m_center = arc.center();
  // A downward normal means that the points run clockwise seen from above. The normal is turned up
  // and the ends are swapped, which keeps the same arc: (1, 0), (0, -1), (-1, 0) is stored as
  // starting at (-1, 0). startPoint() may therefore return the caller's end. Adding the zero
  // vector turns negative zeros into plain ones.
  if (w.z < 0.0) {
    m_normal = -arc.normal() + ZcGeVector3d(0.0, 0.0, 0.0);
    m_start = end;
    m_end = start;
  } else {
    // An upward plane, or a vertical one (kept as the points give it).
    m_normal = arc.normal();
    m_start = start;
    m_end = end;
  }
  // The direction is counter-clockwise here, so the angle from start to end is the sweep itself.
  m_greaterPI = ccwAngle(m_start - m_center, m_end - m_center) > std::numbers::pi ? 1 : 0;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbArc::set(const ZcGePoint3d& start, const ZcGePoint3d& center, const ZcGePoint3d& end,
                               int clockwise) {
  assertWriteEnabled();
  const ZcGeTol& tol = ZcGeContext::gTol;
  // Equal ends are refused, so a full circle cannot be made this way.
  if (start.isEqualTo(center, tol) || start.isEqualTo(end, tol) || center.isEqualTo(end, tol))
    return Zcad::eInvalidInput;
  m_arrow = 1;
  m_blockType = kBlockNone;
  m_approximation = 1.0;
  m_number = -1;
  m_greaterPI = 0;
  // These values remain when the centre lies on the line through the ends, where the cross product
  // fixes no plane: the normal is up and the sweep flag is 0, as for a half circle.
  m_normal = ZcGeVector3d(0.0, 0.0, 1.0);
  m_clockwise = clockwise != 0 ? 1 : 0;
  m_center = center;
  m_start = start;
  m_end = end;
  const ZcGeVector3d cross = (end - center).crossProduct(start - center);
  const bool onChord = cross.isZeroLength(tol);
  if (!onChord) {
    m_normal = cross.normal();
    // The normal is kept pointing up whichever way the ends are given; m_clockwise alone carries
    // the direction.
    if (m_normal.z < 0.0) m_normal.negate();
    m_normal += ZcGeVector3d(0.0, 0.0, 0.0);  // no negative zeros in what is filed
    updateGreaterFromSweep();
  }
  return Zcad::eOk;
}

// Accepts a host arc and keeps its normal. Host arcs run counter-clockwise about their normal,
// hence the 0 for clockwise.
Zcad::ErrorStatus KxDbArc::setArc(const ZcDbCurve* curve) {
  const ZcDbArc* arc = curve != nullptr ? ZcDbArc::cast(curve) : nullptr;
  if (arc == nullptr) return Zcad::eNullObjectPointer;
  return set(arc->center(), arc->normal(), arc->radius(), arc->startAngle(), arc->endAngle(), 0);
}

// Unlike setArc this also takes another KxDbArc, and it uses the world Z axis in place of the
// source's normal.
Zcad::ErrorStatus KxDbArc::setEntity(const ZcDbCurve* curve) {
  if (curve == nullptr) return Zcad::eNotApplicable;
  const ZcGeVector3d up(0.0, 0.0, 1.0);
  if (const ZcDbArc* arc = ZcDbArc::cast(curve); arc != nullptr)
    return set(arc->center(), up, arc->radius(), arc->startAngle(), arc->endAngle(), 0);
  if (const KxDbArc* other = KxDbArc::cast(curve); other != nullptr) {
    // When the source is this object, the values are taken into locals before set() starts to
    // overwrite the fields they come from.
    if (other == this) {
      const ZcGePoint3d c = center();
      const double r = radius(), a1 = startAngle(), a2 = endAngle();
      return set(c, up, r, a1, a2, 0);
    }
    // The getters already give the angles in counter-clockwise order, so a clockwise source is
    // stored as the counter-clockwise arc over the same points.
    return set(other->center(), up, other->radius(), other->startAngle(), other->endAngle(), 0);
  }
  return Zcad::eNotApplicable;
}

// --- stored values ---

KXOB_GETTER(KxDbArc, ZcGePoint3d, center, m_center)
KXOB_GETTER(KxDbArc, ZcGePoint3d, startPoint, m_start)
KXOB_GETTER(KxDbArc, ZcGePoint3d, endPoint, m_end)
KXOB_GETTER(KxDbArc, ZcGeVector3d, normal, m_normal)
KXOB_GETTER(KxDbArc, int, isClockWise, m_clockwise)
KXOB_GETTER(KxDbArc, int, arrowVisibility, m_arrow)
KXOB_GETTER(KxDbArc, int, isGreaterPI, m_greaterPI)
KXOB_GETTER(KxDbArc, int, blockType, m_blockType)
KXOB_GETTER(KxDbArc, int, number, m_number)
KXOB_GETTER(KxDbArc, double, ApproximateArc, m_approximation)

// --- plan-design quantities ---

double KxDbArc::radius() const {
  assertReadEnabled();
  // Measured to the start point alone; the end is expected to lie at the same distance from the
  // centre.
  return m_center.distanceTo(m_start);
}

double KxDbArc::curvature() const { return 1.0 / radius(); }

double KxDbArc::startAngle() const {
  assertReadEnabled();
  // Gives the angle where the counter-clockwise run begins, which for a clockwise element is its
  // end point. endAngle() is the mirror of this.
  return angleOf(m_clockwise != 0 ? m_end : m_start);
}

double KxDbArc::endAngle() const {
  assertReadEnabled();
  return angleOf(m_clockwise != 0 ? m_start : m_end);
}

// The arc as a counter-clockwise curve from angle 0 to its sweep. The sweep, length, middle point
// and drawing build on it.
ZcGeCircArc3d KxDbArc::curve3d() const {
  assertReadEnabled();
  ZcGeVector3d ref = m_clockwise != 0 ? m_end - m_center : m_start - m_center;
  ZcGeVector3d other = m_clockwise != 0 ? m_start - m_center : m_end - m_center;
  double m = ccwAngle(ref, other);
  // When the flag and the measured sweep disagree, the flag wins and the other arc between the
  // same ends is taken: 90 degrees with m_greaterPI set becomes 270, starting from the other end.
  // Exactly half a turn fits either flag.
  if ((m < std::numbers::pi && m_greaterPI != 0) || (m > std::numbers::pi && m_greaterPI == 0)) {
    std::swap(ref, other);
    m = (2.0 * std::numbers::pi) - m;
  }
  const ZcGeVector3d n = axis();
  // The reference direction in the plane of the normal.
  ZcGeVector3d inPlane = ref - n.normal() * ref.dotProduct(n.normal());
  // The reference vanishes when the radius is zero or runs along the axis; any direction across
  // the axis then serves.
  if (inPlane.isZeroLength()) inPlane = n.perpVector();
  return ZcGeCircArc3d(m_center, n, inPlane, radius(), 0.0, m);
}

double KxDbArc::totalAngle() const {
  const ZcGeCircArc3d arc = curve3d();
  double m = arc.endAng() - arc.startAng();
  // A full turn is reported as 0.
  if (m >= (2.0 * std::numbers::pi)) m -= (2.0 * std::numbers::pi);
  return m;
}

double KxDbArc::length() const { return radius() * totalAngle(); }

double KxDbArc::horda() const {
  assertReadEnabled();
  return m_start.distanceTo(m_end);
}

// Finds where the tangents at the two ends meet. It returns 0 and leaves the point untouched when
// they do not, as in a half circle, where they are parallel; tangent(), bisector() and domer()
// each handle that case.
int KxDbArc::centerBlockPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  const ZcGeVector3d d1 = (m_start - m_center).perpVector();
  const ZcGeVector3d d2 = (m_end - m_center).perpVector();
  // Plan lines through the ends, met in their common plane when they cross.
  const ZcGeLine3d t1(m_start, d1);
  const ZcGeLine3d t2(m_end, d2);
  ZcGePoint3d v;
  if (!t1.intersectWith(t2, v)) return 0;
  point = v;
  return 1;
}

double KxDbArc::tangent() const {
  ZcGePoint3d v;
  if (centerBlockPoint(v) == 0) return 0.0;
  // For a quarter circle of radius 100 the tangents meet 100 from either end.
  return v.distanceTo(m_start);
}

double KxDbArc::bisector() const {
  ZcGePoint3d v;
  if (centerBlockPoint(v) == 0) return 0.0;
  // The gap between the tangents' meeting point and the arc: for a quarter circle of radius 100,
  // 141.42 - 100 = 41.42.
  return v.distanceTo(m_center) - radius();
}

double KxDbArc::domer() const {
  const double r = radius();
  const double theta = totalAngle();
  // The tangents meet on the side of the smaller arc, so an element over half a turn is measured
  // by its complement.
  const double k = m_greaterPI != 0 ? ((2.0 * std::numbers::pi) - theta) * r : r * theta;
  ZcGePoint3d v;
  if (centerBlockPoint(v) == 0) return -k;
  // Both tangents less the arc between them: radius 100 and a quarter circle give 200 - 157.08 =
  // 42.92. Without a meeting point the tangent part drops out and -k is returned.
  return 2.0 * v.distanceTo(m_start) - k;
}

ZcGePoint3d KxDbArc::middlePoint() const {
  const ZcGeCircArc3d arc = curve3d();
  // Taken at half the sweep of curve3d, so it lies on the arc chosen by m_greaterPI and not on the
  // complementary one.
  return arc.pointAt((arc.startAng() + arc.endAng()) / 2.0);
}

ZcGePoint2d KxDbArc::midPoint2d() const { return Plan(middlePoint()); }

double KxDbArc::angleBetweenVectors(const ZcGeVector2d& first, const ZcGeVector2d& second) const {
  double a = second.angle() - first.angle();
  // A difference that is negative by less than the tolerance is left alone; adding a full turn
  // would make two nearly equal directions look almost 360 degrees apart.
  if (a < -PointTol()) a += (2.0 * std::numbers::pi);
  return a;
}

// The plan arc is counter-clockwise in both branches. It follows the ends and m_clockwise but,
// unlike curve3d, does not look at m_greaterPI.
ZcGeCircArc2d KxDbArc::curve2d() const {
  assertReadEnabled();
  if (m_clockwise == 0)
    return ZcGeCircArc2d(Plan(m_center), radius(), startAngle(), endAngle(), ZcGeVector2d::kXAxis, false);
  const ZcGeVector2d s(m_start.x - m_center.x, m_start.y - m_center.y);
  const ZcGeVector2d e(m_end.x - m_center.x, m_end.y - m_center.y);
  // The complement of the counter-clockwise arc from S to E: the
  // counter-clockwise arc from E back to S, the clockwise element's point set.
  return ZcGeCircArc2d(Plan(m_center), s.length(), e.angle(), s.angle(), ZcGeVector2d::kXAxis, false);
}

double KxDbArc::startAzimuth() const {
  const ZcGeCircArc2d arc = curve2d();
  ZcGeLine2d line;
  arc.tangent(Plan(startPoint()), line);
  return Bearing(-line.direction());
}

double KxDbArc::endAzimuth() const {
  const ZcGeCircArc2d arc = curve2d();
  ZcGeLine2d line;
  arc.tangent(Plan(endPoint()), line);
  return Bearing(-line.direction());
}

Zcad::ErrorStatus KxDbArc::getSamplePoints(ZcGePoint3dArray& points) const {
  assertReadEnabled();
  points.removeAll();
  // A step of zero means no sampling: the list comes back empty, yet the call succeeds.
  if (m_approximation == 0.0) return Zcad::eOk;
  const ZcGePoint2d s = Plan(m_start);
  const ZcGePoint2d m = midPoint2d();
  const ZcGePoint2d e = Plan(m_end);
  ZcGe::ErrorCondition error = ZcGe::kOk;
  ZcGeCircArc2d arc;
  // The plan arc is rebuilt through start, middle and end, so the middle point settles which of
  // the two arcs is sampled.
  arc.set(s, m, e, error);
  if (error != ZcGe::kOk) {
    // No arc passes through the plan points of a degenerate element (its ends
    // coincide, or it is a straight line in plan). The host's arc would then
    // be the untouched default arc, and its samples points that do not lie on
    // the element at all; the ends are its only sound samples.
    points.append(m_start);
    points.append(m_end);
    return Zcad::eOk;
  }
  const double ps = arc.paramOf(s);
  const double pe = arc.paramOf(e);
  // The end's parameter may be smaller than the start's, so the two are put in order before
  // measuring.
  const double length = arc.length(std::min(ps, pe), std::max(ps, pe), PointTol());
  double k = std::ceil(length / std::fabs(m_approximation));
  // A step that is not a number, or is close to zero, can make k non-finite or huge; the cast to
  // int below is defined only for values that fit.
  if (!std::isfinite(k) || k > kMaxSamples) k = kMaxSamples;
  int n = static_cast<int>(k);
  // Lifts a count of 1 to 2, so that even a very short arc gets points between its ends.
  if (n < 2) n += 1;
  ZcGePoint2dArray plan;
  arc.getSamplePoints(n + 2, plan);
  // The n + 2 points, ends included, leave n + 1 intervals for the height. A length of 10.3 at
  // step 1 gives n = 11, 13 points and 12 equal rises, so the last point lands on the end's
  // elevation.
  const double dz = (m_end.z - m_start.z) / (n + 1);
  for (int i = 0; i < plan.length(); ++i) points.append(ZcGePoint3d(plan[i].x, plan[i].y, m_start.z + i * dz));
  return Zcad::eOk;
}

// --- plain setters ---

KXOB_SETTER(KxDbArc, int, setNumber, m_number)

int KxDbArc::setNormal(const ZcGeVector3d& normal) {
  assertWriteEnabled();
  // A zero vector is refused with 0. On success just the normal changes; the points and the
  // m_greaterPI flag stay as they are.
  if (normal.length() <= 0.0) return 0;
  m_normal = normal;
  return 1;
}

void KxDbArc::setArrowVisibility(int visible) {
  assertWriteEnabled();
  m_arrow = visible != 0 ? 1 : 0;
}

int KxDbArc::setBlockType(int type) {
  assertWriteEnabled();
  m_blockType = type;
  return 1;
}

Zcad::ErrorStatus KxDbArc::setApproximateArc(double step) {
  assertWriteEnabled();
  // The sign is dropped and a nonzero step is held within the bounds: -5 becomes 5 and 0.05
  // becomes 0.1, while 0 passes through.
  double a = std::fabs(step);
  if (a > 0.0 && a < kKxDbArcMinStep) a = kKxDbArcMinStep;
  if (a > kKxDbArcMaxStep) a = kKxDbArcMaxStep;
  m_approximation = a;
  return Zcad::eOk;
}

void KxDbArc::setIsClockWise(int clockwise) {
  assertWriteEnabled();
  const int wanted = clockwise != 0 ? 1 : 0;
  if (wanted == m_clockwise) return;
  m_clockwise = wanted;
  // Swapping the ends together with the flag keeps the same points on the arc, so m_greaterPI
  // remains right and just the direction of travel changes.
  std::swap(m_start, m_end);
}

int KxDbArc::setIsGreaterPI(int greater) {
  assertWriteEnabled();
  if (greater == m_greaterPI) return 0;
  m_greaterPI = greater;
  // The ends stay and the direction flips, which selects the other arc between them. From 0 to 90
  // degrees counter-clockwise becomes clockwise with a sweep of 270, so both flags must change
  // together.
  m_clockwise = m_clockwise != 0 ? 0 : 1;
  return 1;
}

// --- added protocol ---

CString KxDbArc::typeString() const {
  assertReadEnabled();
  return CString(L"Кривая плана");
}

KxSt::EntityType KxDbArc::entityType() const {
  assertReadEnabled();
  return KxSt::kEntityPlanArc;
}

bool KxDbArc::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  // The bulge is worked out from points flattened to zero height, because the result is a plan
  // polyline with a single segment.
  const ZcGePoint3d s(m_start.x, m_start.y, 0.0);
  const ZcGePoint3d e(m_end.x, m_end.y, 0.0);
  const ZcGePoint2d m2 = midPoint2d();
  double bulge = 0.0;
  kxutGetBulgeFrom3Point(s, ZcGePoint3d(m2.x, m2.y, 0.0), e, bulge);
  auto* pl = new ZcDbPolyline(2);
  pl->addVertexAt(0, Plan(m_start), bulge, -1.0, -1.0);
  pl->addVertexAt(1, Plan(m_end), 0.0, -1.0, -1.0);
  pl->setPropertiesFrom(this);
  // Comes after setPropertiesFrom, which copies the linetype too and would undo it.
  ContinuousLinetype(pl);
  pl->setElevation(0.0);
  // Drops the pointers already in the array without deleting what they point to. The new polyline
  // passes to the caller.
  entities.removeAll();
  entities.append(pl);
  return true;
}

bool KxDbArc::model3d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  const ZcGePoint2d m2 = midPoint2d();
  double bulge = 0.0;
  kxutGetBulgeFrom3Point(ZcGePoint3d(m_start.x, m_start.y, 0.0), ZcGePoint3d(m2.x, m2.y, 0.0),
                         ZcGePoint3d(m_end.x, m_end.y, 0.0), bulge);
  ZcGePoint3dArray points;
  {
    // A temporary polyline with the two ends at their own elevations does the sampling, and the
    // block ends its life before the result is built. m_approximation plays no part here.
    KxDb3dPolyline chain(1.0, 0.0);
    chain.addVertexAt(0, m_start, bulge);
    chain.addVertexAt(1, m_end, 0.0);
    chain.getSamplePoints(points);
  }
  // Fewer than two points make no polyline; the caller's array is then left as it was.
  if (points.length() <= 1) return false;
  auto* pl = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, points, false);
  pl->setPropertiesFrom(this);
  ContinuousLinetype(pl);
  entities.removeAll();
  entities.append(pl);
  return true;
}

// --- drawing ---

bool KxDbArc::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return false;
  const ZcGiRegenType regen = mode->regenType();
  // Relies on the order of the regen type values: types outside this range draw nothing.
  if (regen < kZcGiStandardDisplay || regen > kZcGiSaveWorldDrawForProxy) return false;
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  traits.setLineType(linetypeId());
  traits.setTrueColor(color().entityColor());
  // Three distinct points are needed for an arc, so coincident ends are drawn as a two-point line,
  // without an arrow.
  if (m_start.isEqualTo(m_end, ZcGeContext::gTol)) {
    const ZcGePoint3d pts[2] = {m_start, m_end};
    mode->geometry().polyline(2, pts);
    return true;
  }
  const ZcGePoint3d middle = middlePoint();
  mode->geometry().circularArc(m_start, middle, m_end);
  if (m_arrow == 0) return true;

  const double l = length();
  // The arrow scales with the arc. For a length of 100, h = 4.25 and w = 1.2, so it reaches from
  // 45.75 to 54.25 along the arc and is 2.4 wide at its base.
  const double h = 8.5 * l / 100.0 / 2.0;
  const double w = 1.2 * l / 100.0;
  ZcDbArc host;
  hostArc(host);
  // Distances are turned into points through the host arc, so both arrow ends lie on the curve.
  auto pointAtDist = [&](double dist) {
    double param = 0.0;
    ZcGePoint3d p;
    host.getParamAtDist(dist, param);
    host.getPointAtParam(param, p);
    return p;
  };
  const ZcGePoint3d a = pointAtDist(l / 2.0 + h);
  const ZcGePoint3d b = pointAtDist(l / 2.0 - h);
  const ZcGeVector3d ab = a - b;
  const ZcGeVector3d q = ab.normal().perpVector() * w;
  // The direction flag just decides which of the two points is the tip. The tip is repeated at the
  // end of the outline to close it.
  const ZcGePoint3d tip = m_clockwise != 0 ? b : a;
  const ZcGePoint3d base = m_clockwise != 0 ? a : b;
  const ZcGePoint3d outline[4] = {tip, base - q, base + q, tip};
  const ZcGeVector3d n = axis();
  mode->geometry().polyline(4, outline, &n);
  return true;
}

Zcad::ErrorStatus KxDbArc::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  return kxp::plan::ExplodeByDrawing(this, entitySet);
}

// --- listing ---

void KxDbArc::list() const {
  assertReadEnabled();
  ZcDbEntity::list();
  const kxp::plan::ListNumbers numbers;
  auto point = [&](const wchar_t* label, const ZcGePoint3d& p) { numbers.point(label, p); };
  auto one = [&](const wchar_t* label, double v) { numbers.one(label, v); };
  // A clockwise element lists its own start and end with the angles of those
  // points, so that every line describes the same end.
  const bool cw = m_clockwise != 0;
  point(L"\n\tНачальная точка: \t\t %s,\t%s,\t%s", m_start);
  point(L"\n\tЦентр:           \t\t %s,\t%s,\t%s", m_center);
  point(L"\n\tКонечная точка:  \t\t %s,\t%s,\t%s", m_end);
  one(L"\n\tРадиус:          \t\t %s", radius());
  one(L"\n\tНачальный угол:  \t\t %s", cw ? endAngle() : startAngle());
  one(L"\n\tКонечный угол:   \t\t %s", cw ? startAngle() : endAngle());
  one(L"\n\tЦентральный угол:   \t\t %s  ", totalAngle());
  one(L"\n\tДлина дуги:         \t\t %s", radius() * totalAngle());
  // Starts at zero because the status of getArea is not looked at; a failed call lists an area of
  // 0.
  double area = 0.0;
  getArea(area);
  one(L"\n\tПлощадь:            \t\t %s", area);
  // Lists the stored normal, which can be zero, and not the direction that axis() puts in its
  // place.
  point(L"\n\tНормаль:            \t\t %s,\t%s,\t%s", ZcGePoint3d(m_normal.x, m_normal.y, m_normal.z));
  one(L"\n\tДомер:              \t\t %s", domer());
  one(L"\n\tХорда:              \t\t %s", horda());
  one(L"\n\tБиссектриса:        \t\t %s", bisector());
  one(L"\n\tТангенс:            \t\t %s", tangent());
  one(L"\n\tКривизна:           \t\t %s", 1.0 / radius());
  auto yesNo = [](int v) { return v != 0 ? L"ДА" : L"НЕТ"; };
  zcutPrintf(L"\n Ориентировать по часовой стрелке\t\t%s", yesNo(m_clockwise));
  zcutPrintf(L"\n Показывать направление дуги\t\t\t\t\t\t\t %s", yesNo(m_arrow));
  zcutPrintf(L"\n Центральный угол > 180 градусов\t       %s", yesNo(m_greaterPI));
  zcutPrintf(L"\n\n        БЛОКИРОВКА :");
  switch (m_blockType) {
    case kBlockNone: zcutPrintf(L"\n Нет "); break;
    case kBlockTangentsPoint: zcutPrintf(L"\n Точка пересечения касательных (тангенсов)"); break;
    case kBlockTangentsAngle: zcutPrintf(L"\n Угол между касательными"); break;
    // A type without a text prints nothing under the heading.
    default: break;
  }
}

// --- identity and filing ---

Zcad::ErrorStatus KxDbArc::getClassID(GUID* pClsid) const {
  if (pClsid == nullptr) return Zcad::eNullObjectPointer;
  *pClsid = GUID{0x0D0D046D, 0x6E33, 0x4FF0, {0xA5, 0x40, 0x4A, 0x33, 0x53, 0x23, 0x52, 0xE8}};
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbArc::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = kxob::dwgOutVersion(filer, kCurrentVersionNumber); es != Zcad::eOk) return es;
  // The order and widths from here on are the file layout; dwgInFields must read the same
  // sequence.
  filer->writeBoolean(m_clockwise);
  filer->writeBoolean(m_arrow);
  filer->writeBoolean(m_greaterPI);
  // Filed as one byte, so a block type must lie within 0 to 255 to come back unchanged.
  filer->writeUInt8(static_cast<std::uint8_t>(m_blockType));
  filer->writeDouble(m_approximation);
  filer->writeVector3d(m_normal);
  filer->writePoint3d(m_center);
  filer->writePoint3d(m_start);
  filer->writePoint3d(m_end);
  filer->writeInt32(m_number);
  // The single writes are not checked one by one; the filer's status reports the outcome for all
  // of them.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbArc::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // Only the current layout is read: an older or newer record gives a proxy.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kProxy,
                                                      kCurrentVersionNumber);
      es != Zcad::eOk)
    return es;
  filer->readBoolean(&m_clockwise);
  filer->readBoolean(&m_arrow);
  filer->readBoolean(&m_greaterPI);
  // Read into a local of the filed width, as the member is wider than a byte.
  std::uint8_t block = 0;
  filer->readUInt8(&block);
  m_blockType = block;
  filer->readDouble(&m_approximation);
  filer->readVector3d(&m_normal);
  filer->readPoint3d(&m_center);
  filer->readPoint3d(&m_start);
  filer->readPoint3d(&m_end);
  std::int32_t number = 0;
  filer->readInt32(&number);
  m_number = number;
  // A failure part way through is reported here, after some members may already have been
  // overwritten.
  return filer->filerStatus();
}

ZcRxObject* KxDbArc::clone() const {
  assertReadEnabled();
  // The base class makes the copy and the arc's own values are then set one by one, so a new
  // member has to be added here as well as in setDefaults and the filing pair. The grip records
  // are left out on purpose: each arc deletes its own, and shared pointers would be deleted twice.
  ZcRxObject* copy = KxDbCurve::clone();
  if (KxDbArc* arc = KxDbArc::cast(copy); arc != nullptr) {
    arc->m_center = m_center;
    arc->m_start = m_start;
    arc->m_end = m_end;
    arc->m_blockType = m_blockType;
    arc->m_normal = m_normal;
    arc->m_arrow = m_arrow;
    arc->m_clockwise = m_clockwise;
    arc->m_greaterPI = m_greaterPI;
    arc->m_approximation = m_approximation;
    arc->m_number = m_number;
  }
  return copy;
}

Zcad::ErrorStatus KxDbArc::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  // The radius, angles and length follow by themselves, as they are derived from these points. A
  // scale also changes the length of m_normal, which ccwAngle evens out by normalising the axis.
  m_start.transformBy(xform);
  m_end.transformBy(xform);
  m_center.transformBy(xform);
  m_normal.transformBy(xform);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbArc::getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const {
  assertReadEnabled();
  return kxp::plan::TransformedCopy(this, xform, pEnt);
}

void KxDbArc::deleteGripRecords() {
  for (GripAppData* record : m_gripRecords) delete record;
  // Emptying the list after the deletes makes a second call harmless and leaves no dangling
  // pointers for the destructor.
  m_gripRecords.removeAll();
}
