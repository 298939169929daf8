// The circular plan element: centre, the two end points and the turn sense.
// Refits between the end tangents go through the circular fillets, and
// station and offset through the perpendicular foot on the arc.
#include <appearance/KxRsPlanEntityCurve.h>

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntitySpiral.h>

#include <primitives/KxObAccessors.h>
#include <numerics/KxGeFillet.h>
#include <numerics/KxUtMathematics.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <dbent/Arc.h>
#include <ge/CircArc3d.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Whether the lines of the curve's end tangents meet (they do not on a half
// circle, where the two directions are parallel).
bool KxRsPlanEntityCurveTangentsMeet(const KxRsPlanEntityCurve& curve) {
  // isParallelTo ignores the sense of the vectors, so opposite directions (a half circle) and
  // equal ones (coinciding ends) both count as not meeting. Own end directions are used, without
  // neighbouring spirals.
  const double d0 = curve.startDirection(0), d1 = curve.endDirection(0);
  return !ZcGeVector2d(std::cos(d0), std::sin(d0)).isParallelTo(ZcGeVector2d(std::cos(d1), std::sin(d1)));
}

double wrap2Pi(double a) {
  // fmod keeps the sign of its argument, so a negative angle still needs one turn added: -0.5
  // becomes about 5.78.
  a = std::fmod(a, (2.0 * std::numbers::pi));
  if (a < 0.0) a += (2.0 * std::numbers::pi);
  // A tiny negative angle plus a full turn can round to exactly 2 pi, which is brought back to 0
  // so that the result stays below a full turn.
  if (a >= (2.0 * std::numbers::pi)) a -= (2.0 * std::numbers::pi);
  return a;
}
}  // namespace

KxRsPlanEntityCurve::KxRsPlanEntityCurve(ZcDbObject* owner) : KxRsPlanEntity(owner) {}

KxRsPlanEntityCurve::KxRsPlanEntityCurve(const KxRsPlanEntityCurve& other)
    : KxRsPlanEntity(other),
      m_center(other.m_center),
      m_start(other.m_start),
      m_end(other.m_end),
      m_clockwise(other.m_clockwise),
      m_addToPrevPI(other.m_addToPrevPI),
      m_blockLength(other.m_blockLength),
      m_blockRadius(other.m_blockRadius),
      m_blockAngle(other.m_blockAngle) {}

// A ZcDbArc runs counter-clockwise from its start angle to its end angle, hence the 0 for the turn
// sense. A null arc leaves the members at their initial values.
KxRsPlanEntityCurve::KxRsPlanEntityCurve(const ZcDbArc* arc) {
  if (arc == nullptr) return;
  const ZcGePoint3d c = arc->center();
  set(ZcGePoint2d(c.x, c.y), arc->radius(), arc->startAngle(), arc->endAngle(), 0);
}

KxRsPlanEntityCurve::KxRsPlanEntityCurve(const KxDbArc* arc) {
  if (arc == nullptr) return;
  const ZcGePoint3d c = arc->center();
  set(ZcGePoint2d(c.x, c.y), arc->radius(), arc->startAngle(), arc->endAngle(), 0);
  // The arc was first laid out counter-clockwise from its angles. Flipping swaps the ends and the
  // sense together, so 0 to pi / 2 counter-clockwise becomes pi / 2 to 0 clockwise along the same
  // points.
  if (arc->isClockWise()) flip();
}

// Accepts the two arc kinds only; with another kind of curve the element is left with its initial
// values and no error is raised.
KxRsPlanEntityCurve::KxRsPlanEntityCurve(const ZcDbCurve* curve) {
  if (curve == nullptr) return;
  if (curve->isKindOf(ZcDbArc::desc())) {
    const auto* arc = static_cast<const ZcDbArc*>(curve);
    const ZcGePoint3d c = arc->center();
    set(ZcGePoint2d(c.x, c.y), arc->radius(), arc->startAngle(), arc->endAngle(), 0);
  } else if (curve->isKindOf(KxDbArc::desc())) {
    const auto* arc = static_cast<const KxDbArc*>(curve);
    const ZcGePoint3d c = arc->center();
    set(ZcGePoint2d(c.x, c.y), arc->radius(), arc->startAngle(), arc->endAngle(), 0);
    if (arc->isClockWise()) flip();
  }
}

KxRsPlanEntityCurve::KxRsPlanEntityCurve(const ZcGeCircArc2d& arc) { set(arc); }
KxRsPlanEntityCurve::KxRsPlanEntityCurve(const ZcGeCircArc3d& arc) { set(arc); }

KxRsPlanEntityCurve::KxRsPlanEntityCurve(const ZcGePoint2d& centre, double radius, double startAngle,
                                         double endAngle, int clockwise) {
  set(centre, radius, startAngle, endAngle, clockwise);
}

KxRsPlanEntityCurve::KxRsPlanEntityCurve(const ZcGePoint2d& start, const ZcGePoint2d& through,
                                         const ZcGePoint2d& end) {
  set(start, through, end);
}

KxRsPlanEntityCurve::KxRsPlanEntityCurve(const ZcGePoint2d& start, const ZcGePoint2d& centre,
                                         const ZcGePoint2d& end, int clockwise)
    : m_center(centre), m_start(start), m_end(end), m_clockwise(clockwise != 0 ? 1 : 0) {}

KxRsPlanEntityCurve::~KxRsPlanEntityCurve() = default;

// A field added to the class has to be added here, in the copy constructor and in both filing
// methods, or clones and saved drawings lose it.
KxRsPlanEntityCurve& KxRsPlanEntityCurve::operator=(const KxRsPlanEntityCurve& other) {
  if (this == &other) return *this;
  KxRsPlanEntity::operator=(other);
  m_center = other.m_center;
  m_start = other.m_start;
  m_end = other.m_end;
  m_clockwise = other.m_clockwise;
  m_addToPrevPI = other.m_addToPrevPI;
  m_blockLength = other.m_blockLength;
  m_blockRadius = other.m_blockRadius;
  m_blockAngle = other.m_blockAngle;
  return *this;
}

// The other geometry setters that take a whole arc end up here. The points are stored unchecked:
// the radius is later measured from the start alone, so the caller must supply an end at the same
// distance from the centre.
void KxRsPlanEntityCurve::set(const ZcGePoint2d& start, const ZcGePoint2d& centre, const ZcGePoint2d& end,
                              int clockwise) {
  assertWriteEnabled();
  m_start = start;
  m_center = centre;
  m_end = end;
  m_clockwise = clockwise != 0 ? 1 : 0;
}

void KxRsPlanEntityCurve::set(const ZcGeCircArc2d& arc) {
  assertWriteEnabled();
  set(arc.startPoint(), arc.center(), arc.endPoint(), arc.isClockWise() ? 1 : 0);
}

// The arc is projected to plan by dropping z. A normal pointing down means the arc runs clockwise
// when seen from above.
void KxRsPlanEntityCurve::set(const ZcGeCircArc3d& arc) {
  assertWriteEnabled();
  const ZcGePoint3d c = arc.center(), s = arc.startPoint(), e = arc.endPoint();
  set(ZcGePoint2d(s.x, s.y), ZcGePoint2d(c.x, c.y), ZcGePoint2d(e.x, e.y), arc.normal().z < 0.0 ? 1 : 0);
}

void KxRsPlanEntityCurve::set(const ZcGePoint2d& centre, double radius, double startAngle, double endAngle,
                              int clockwise) {
  assertWriteEnabled();
  // The sign of a radius stands for the turn sense elsewhere in this class, so only its size is
  // used here and the sense comes from the separate argument.
  ZcGeCircArc2d arc(centre, std::fabs(radius), startAngle, endAngle);
  if (clockwise != 0) arc.setToComplement();
  set(arc);
}

void KxRsPlanEntityCurve::set(const ZcGePoint2d& start, const ZcGePoint2d& through, const ZcGePoint2d& end) {
  assertWriteEnabled();
  ZcGeCircArc2d arc;
  ZcGe::ErrorCondition error = ZcGe::kOk;
  arc.set(start, through, end, error);
  // Collinear points define no circle. The previous geometry then stays in place and the caller is
  // not told.
  if (error != ZcGe::kOk) return;
  set(arc);
}

// A KxDbArc supplies its own end points and sense, whereas a ZcDbArc has to be rebuilt from its
// angles as a counter-clockwise arc. Null and other kinds change nothing.
void KxRsPlanEntityCurve::set(const ZcDbEntity* entity) {
  assertWriteEnabled();
  if (entity == nullptr) return;
  if (entity->isKindOf(KxDbArc::desc())) {
    const auto* a = static_cast<const KxDbArc*>(entity);
    const ZcGePoint3d s = a->startPoint(), c = a->center(), e = a->endPoint();
    set(ZcGePoint2d(s.x, s.y), ZcGePoint2d(c.x, c.y), ZcGePoint2d(e.x, e.y), a->isClockWise());
  } else if (entity->isKindOf(ZcDbArc::desc())) {
    const auto* a = static_cast<const ZcDbArc*>(entity);
    const ZcGePoint3d c = a->center();
    set(ZcGePoint2d(c.x, c.y), a->radius(), a->startAngle(), a->endAngle(), 0);
  }
}

// Polar form of the three stored points, on which length, station and direction rest. Centre (0,
// 0), start (10, 0) and end (0, 10) give radius 10 and start angle 0. The sweep is pi / 2
// counter-clockwise, but clockwise it is -pi / 2 wrapped to 3 pi / 2. It is measured along travel,
// so it is never negative.
KxRsPlanEntityCurve::Arc KxRsPlanEntityCurve::arc() const {
  Arc a{};
  a.r = m_start.distanceTo(m_center);
  a.a0 = std::atan2(m_start.y - m_center.y, m_start.x - m_center.x);
  const double a1 = std::atan2(m_end.y - m_center.y, m_end.x - m_center.x);
  a.sense = m_clockwise ? -1.0 : 1.0;
  a.sweep = wrap2Pi(a.sense * (a1 - a.a0));
  // A sweep a hair below a full turn is an arc whose ends coincide.
  if ((2.0 * std::numbers::pi) - a.sweep < 1e-14) a.sweep = 0.0;
  return a;
}

// Builds a temporary library arc from the points, for intersections, splitting and angle edits. It
// is a copy, so the setters must pass a changed arc back through set().
ZcGeCircArc2d KxRsPlanEntityCurve::curve() const {
  assertReadEnabled();
  const double r = m_start.distanceTo(m_center);
  const double a0 = std::atan2(m_start.y - m_center.y, m_start.x - m_center.x);
  const double a1 = std::atan2(m_end.y - m_center.y, m_end.x - m_center.x);
  ZcGeCircArc2d arc(m_center, r, a0, a1);
  if (m_clockwise) arc.setToComplement();
  return arc;
}

// Only the centre moves. The end points stay, so the radius and sweep read afterwards follow from
// the new distances and angles.
void KxRsPlanEntityCurve::setCenterPoint(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_center = point;
}

double KxRsPlanEntityCurve::startAngle() const { return curve().startAng(); }
double KxRsPlanEntityCurve::endAngle() const { return curve().endAng(); }

// The angle is in the convention of curve(), the one startAngle() returns. Centre, radius and the
// other end are kept.
void KxRsPlanEntityCurve::setStartAngle(double angle) {
  assertWriteEnabled();
  ZcGeCircArc2d c = curve();
  c.setAngles(angle, c.endAng());
  set(c);
}

void KxRsPlanEntityCurve::setEndAngle(double angle) {
  assertWriteEnabled();
  ZcGeCircArc2d c = curve();
  c.setAngles(c.startAng(), angle);
  set(c);
}

// Moves the start along its tangent line and refits the arc between both tangents, so the end
// generally moves too.
void KxRsPlanEntityCurve::setStartPoint(const ZcGePoint2d& point) {
  assertWriteEnabled();
  const ZcGePoint2d s = startPoint(0), e = endPoint(0);
  // Parallel end tangents do not meet, and the (0, 0) that stands for their
  // intersection would refit the arc to lines through the origin (a plainly
  // wrong arc): the geometry stays.
  if (!KxRsPlanEntityCurveTangentsMeet(*this)) return;
  const ZcGePoint2d pi = intersection(0);
  // The requested point need not lie on the tangent, so it is replaced by its perpendicular foot
  // there. If no fillet can be fitted from that point, the old arc stays.
  const ZcGePoint2d onTangent = ZcGeLine2d(s, pi).closestPointTo(point);
  ZcGeCircArc2d fitted;
  if (KxGeFillet::math_fillet_TT_arc_point_start(s, pi, e, onTangent, fitted) == 1) set(fitted);
}

// Mirror of setStartPoint: the point is brought onto the end tangent and the arc is refitted so
// that it ends there.
void KxRsPlanEntityCurve::setEndPoint(const ZcGePoint2d& point) {
  assertWriteEnabled();
  const ZcGePoint2d s = startPoint(0), e = endPoint(0);
  if (!KxRsPlanEntityCurveTangentsMeet(*this)) return;  // as in setStartPoint
  const ZcGePoint2d pi = intersection(0);
  const ZcGePoint2d onTangent = ZcGeLine2d(e, pi).closestPointTo(point);
  ZcGeCircArc2d fitted;
  if (KxGeFillet::math_fillet_TT_arc_point_end(s, pi, e, onTangent, fitted) == 1) set(fitted);
}

void KxRsPlanEntityCurve::setTangent(double t) {
  assertWriteEnabled();
  const ZcGePoint2d pi = intersection(0);
  // Places the start at distance |t| from the intersection, towards the present start. With the
  // intersection at (10, 0), start (0, 0) and t = 4 the new start is (6, 0). For parallel tangents
  // this point means nothing, but setStartPoint then returns without using it.
  setStartPoint(pi + (m_start - pi).normal() * std::fabs(t));
}

// With keepCentre the ends move radially and the angles stay. Otherwise the tangent lines stay and
// the centre moves. With applySign, the sign of the radius also sets the direction of travel.
void KxRsPlanEntityCurve::setRadius(double radius, int keepCentre, int applySign) {
  assertWriteEnabled();
  const double r = std::fabs(radius);
  if (keepCentre != 0) {
    ZcGeCircArc2d c = curve();
    c.setRadius(r);
    set(c);
  } else if (angle() != std::numbers::pi) {
    // The two tangent lines stay; the new arc of radius |R| is filleted
    // between them, from points further out on each line.
    const ZcGePoint2d pi = intersection(0);
    const ZcGeVector2d a = m_start - pi, b = m_end - pi;
    // The legs are lengthened in proportion to the new radius. For legs at a right angle and r =
    // 10 each grows by 2 * 10 * sin(45 degrees), about 14.1.
    const double g = 2.0 * r * std::sin(a.angleTo(b) / 2.0);
    const ZcGePoint2d p1 = m_start + a.normal() * g, p2 = m_end + b.normal() * g;
    ZcGeCircArc2d fitted;
    if (KxGeFillet::math_fillet_TT_arc_radius(p1, pi, p2, r, fitted) == 1) set(fitted);
  }
  if (applySign != 0) {
    // This step runs even if the refit failed. flip() reverses travel along the same arc and does
    // not mirror it; a radius of 0 counts as clockwise.
    const bool wantClockwise = radius >= 0.0;
    if (wantClockwise != (m_clockwise != 0)) flip();  // radius() is positive for a clockwise curve
  }
}

// Degree here is the plain reciprocal of the signed radius, so 0.01 asks for a clockwise curve of
// radius 100. It must not be 0.
void KxRsPlanEntityCurve::setDegree(double degree) {
  assertWriteEnabled();
  setRadius(1.0 / degree, 0, 1);
}
// Inverts chord(). The refit keeps the tangent lines, so the turn angle used here still holds
// afterwards. A chord of 100 over a quarter turn gives 100 / (2 * 0.7071), about 70.7. Its sign
// selects the sense.
void KxRsPlanEntityCurve::setChord(double chord) {
  assertWriteEnabled();
  setRadius(chord / (2.0 * std::sin(angle() / 2.0)), 0, 1);
}
// Inverts bisectrix(), the distance from the tangent intersection to the arc. Over a quarter turn
// the divisor is 1 / 0.7071 - 1 = 0.4142, so a value of 4.142 gives radius 10.
void KxRsPlanEntityCurve::setBisectrix(double value) {
  assertWriteEnabled();
  setRadius(value / (1.0 / std::cos(angle() / 2.0) - 1.0), 0, 1);
}
void KxRsPlanEntityCurve::setMiddleOrdinate(double value) {
  assertWriteEnabled();
  const double th = angle();
  // The value to set carries no turn sense, so the present sign of the radius is passed on;
  // otherwise setRadius could flip the curve.
  const double s = radius() >= 0.0 ? 1.0 : -1.0;
  setRadius(s * value / (2.0 * std::tan(th / 2.0) - th), 0, 1);
}
void KxRsPlanEntityCurve::setLength(double length) {
  assertWriteEnabled();
  setRadius(length / angle(), 0, 1);
}

// Changes the length on the same circle, moving one or both ends. Mode 0 holds the start, mode 2
// holds the end, and other modes hold the midpoint.
void KxRsPlanEntityCurve::setLength(double length, int mode) {
  assertWriteEnabled();
  const Arc a = arc();
  // A curve of radius 0 has no arc length to place the ends at: the angles
  // below would divide by 0 and store NaN end points (corrupted geometry).
  if (!(a.r > 0.0)) return;
  const double len = std::min(length, (2.0 * std::numbers::pi) * a.r);
  double from = 0.0;  // arc length of the new start measured from the present start
  // For an arc of length 50 cut to 30, mode 2 moves the start forward by 20 and the centred mode
  // by 10. A longer target makes this negative, which moves the start backwards.
  if (mode == 2) from = a.r * a.sweep - len;
  else if (mode != 0) from = a.r * a.sweep / 2.0 - len / 2.0;
  // Arc length divided by the radius is an angle, and the sense turns it in the direction of
  // travel.
  const double phi0 = a.a0 + a.sense * from / a.r;
  const double phi1 = phi0 + a.sense * len / a.r;
  const ZcGePoint2d s = m_center + ZcGeVector2d(std::cos(phi0), std::sin(phi0)) * a.r;
  const ZcGePoint2d e = m_center + ZcGeVector2d(std::cos(phi1), std::sin(phi1)) * a.r;
  set(s, m_center, e, m_clockwise);
}

// Both halves share the centre and the sense, and the midpoint ends one and starts the other. Only
// their geometry is set; the block flags of the two targets stay as they were.
void KxRsPlanEntityCurve::split(KxRsPlanEntityCurve& first, KxRsPlanEntityCurve& second) const {
  const ZcGePoint2d mid = pointLocation(length(0) / 2.0, 0.0);
  first.set(m_start, m_center, mid, m_clockwise);
  second.set(mid, m_center, m_end, m_clockwise);
}

ZcGePoint2d KxRsPlanEntityCurve::centerPoint() const {
  assertReadEnabled();
  return m_center;
}

// Changing m_clockwise alone keeps both ends and so selects the remaining part of the circle. Use
// flip() to reverse travel on the same arc.
KXOB_ACCESSORS(KxRsPlanEntityCurve, int, isClockWise, setClockWise, m_clockwise)
KXOB_ACCESSORS(KxRsPlanEntityCurve, int, blockLength, setBlockLength, m_blockLength)
KXOB_ACCESSORS(KxRsPlanEntityCurve, int, blockRadius, setBlockRadius, m_blockRadius)
KXOB_ACCESSORS(KxRsPlanEntityCurve, int, blockAngle, setBlockAngle, m_blockAngle)
KXOB_ACCESSORS(KxRsPlanEntityCurve, int, addToPrevPI, setAddToPrevPI, m_addToPrevPI)

double KxRsPlanEntityCurve::radius() const {
  // Positive for a clockwise curve and negative for a counter-clockwise one. degree(), tangent(),
  // chord() and bisectrix() are built on this value and carry its sign.
  assertReadEnabled();
  const double r = m_start.distanceTo(m_center);
  return m_clockwise ? r : -r;
}

// Equals the sweep of the arc, with the sign of the radius removed. It needs a radius above 0,
// since 0 / 0 is not a number.
double KxRsPlanEntityCurve::angle() const {
  return std::fabs(length(0) / radius());
}
double KxRsPlanEntityCurve::degree() const { return 1.0 / radius(); }
double KxRsPlanEntityCurve::tangent() const { return radius() * std::tan(angle() / 2.0); }
double KxRsPlanEntityCurve::chord() const { return 2.0 * radius() * std::sin(angle() / 2.0); }
double KxRsPlanEntityCurve::bisectrix() const { return radius() * (1.0 / std::cos(angle() / 2.0) - 1.0); }
// Gives how much longer the two tangents together are than the arc. For radius 10 and a quarter
// turn this is 20 - 15.71, about 4.29; setMiddleOrdinate inverts the same relation.
double KxRsPlanEntityCurve::middleOrdinate() const { return std::fabs(2.0 * tangent()) - length(0); }

double KxRsPlanEntityCurve::bulge() const {
  const double b = std::fabs(std::tan(arc().sweep / 4.0));
  return m_clockwise ? -b : b;
}

ZcGePoint2d KxRsPlanEntityCurve::intersection(int full) const {
  const double d0 = startDirection(full), d1 = endDirection(full);
  const ZcGeLine2d l0(m_start, ZcGeVector2d(std::cos(d0), std::sin(d0)));
  const ZcGeLine2d l1(m_end, ZcGeVector2d(std::cos(d1), std::sin(d1)));
  ZcGePoint2d p(0.0, 0.0);
  // Parallel tangents are reported as (0, 0), which cannot be told from a real intersection at the
  // origin. Callers that may meet a half circle should test KxRsPlanEntityCurveTangentsMeet first,
  // as setStartPoint does.
  if (!l0.intersectWith(l1, p)) p.set(0.0, 0.0);
  return p;
}

// The angle between two vectors never exceeds pi, so a sweep of 3 pi / 2 gives pi / 2 here, while
// angle() gives the full sweep.
double KxRsPlanEntityCurve::angleChange(int full) const {
  const double d0 = startDirection(full), d1 = endDirection(full);
  return ZcGeVector2d(std::cos(d0), std::sin(d0)).angleTo(ZcGeVector2d(std::cos(d1), std::sin(d1)));
}

// Found points are appended, so earlier contents of the array survive. A miss returns 0 and adds
// nothing.
int KxRsPlanEntityCurve::intersectWith(const ZcGeLine2d& line, ZcArray<ZcGePoint2d>& points) const {
  const ZcGeCircArc2d c = curve();
  int n = 0;
  ZcGePoint2d p1, p2;
  if (!c.intersectWith(line, n, p1, p2) || n == 0) return 0;
  points.append(p1);
  if (n > 1) points.append(p2);
  return 1;
}

int KxRsPlanEntityCurve::getSamplePoints(ZcArray<ZcGePoint2d>& points, KxSt::FixingType fixing, double step,
                                         int count, int) const {
  assertReadEnabled();
  const int before = points.length();
  const double len = length(0);
  // The count includes both ends, so n points leave n - 1 gaps: five points on a length of 100
  // stand 25 apart. A count of 1 or less adds nothing, which also avoids dividing by zero.
  auto evenly = [&](double n) {
    if (!(n > 1.0)) return;
    // A count beyond the range of an int has no defined conversion, and one
    // of that size would exhaust memory (a crash): at most 1e7 points.
    const int k = n > 1e7 ? 10000000 : static_cast<int>(n);
    for (int i = 0; i < k; ++i) points.append(pointLocation(len * i / (k - 1), 0.0));
  };
  switch (fixing) {
    case KxSt::kFixingEnds:
      break;
    case KxSt::kFixingStep:
      // A step of 0 or less gives no finite count to sample with.
      if (step > 0.0) evenly(std::floor(len / step));
      break;
    case KxSt::kFixingCount:
      evenly(count);
      break;
    case KxSt::kFixingWholeStep:
      // Whole-unit advances; a step below 1 would never advance and is refused.
      if (step >= 1.0) {
        // Each advance is rounded down to a whole station, so a step of 2.5 samples 0, 2, 4 and so
        // on. The end is appended separately because the loop stops short of it.
        for (double d = 0.0; d < len; d = std::floor(d + step)) points.append(pointLocation(d, 0.0));
        points.append(m_end);
      }
      break;
  }
  // Catches kFixingEnds as well as refused steps and counts, so the caller always receives at
  // least the two ends.
  if (points.length() == before) {
    points.append(m_start);
    points.append(m_end);
  }
  return 1;
}

KxSt::PlanEntityType KxRsPlanEntityCurve::type() const {
  assertReadEnabled();
  return KxSt::kPlanEntityCurve;
}

// Tells whether half of the preceding spiral counts as part of this curve. If the plan also sets
// useFullLengthExcludeLast, this holds only for a spiral that itself follows something other than
// a tangent.
bool KxRsPlanEntityCurve::useFullLengthStart() const {
  const KxRsAlignmentPlan* p = plan();
  const KxRsPlanEntity* prev = prevEntity();
  if (p == nullptr || prev == nullptr || !p->useFullLength() || prev->type() != KxSt::kPlanEntitySpiral) return false;
  if (!p->useFullLengthExcludeLast()) return true;
  return prev->prevEntity() != nullptr && prev->prevEntity()->type() != KxSt::kPlanEntityTangent;
}

// Complements useFullLengthStart: under useFullLengthExcludeLast a spiral that follows a tangent
// counts whole. The two cannot both be true, and both are false if no element precedes that
// spiral.
bool KxRsPlanEntityCurve::useFullLengthIncludeStart() const {
  const KxRsAlignmentPlan* p = plan();
  const KxRsPlanEntity* prev = prevEntity();
  if (p == nullptr || prev == nullptr || !p->useFullLength() || !p->useFullLengthExcludeLast()) return false;
  return prev->type() == KxSt::kPlanEntitySpiral && prev->prevEntity() != nullptr &&
         prev->prevEntity()->type() == KxSt::kPlanEntityTangent;
}

// Same rule as useFullLengthStart, looking forward to the next spiral and the element after it.
bool KxRsPlanEntityCurve::useFullLengthEnd() const {
  const KxRsAlignmentPlan* p = plan();
  const KxRsPlanEntity* next = nextEntity();
  if (p == nullptr || next == nullptr || !p->useFullLength() || next->type() != KxSt::kPlanEntitySpiral) return false;
  if (!p->useFullLengthExcludeLast()) return true;
  return next->nextEntity() != nullptr && next->nextEntity()->type() != KxSt::kPlanEntityTangent;
}

// Same rule as useFullLengthIncludeStart, looking forward: the spiral counts whole if a tangent
// follows it.
bool KxRsPlanEntityCurve::useFullLengthIncludeEnd() const {
  const KxRsAlignmentPlan* p = plan();
  const KxRsPlanEntity* next = nextEntity();
  if (p == nullptr || next == nullptr || !p->useFullLength() || !p->useFullLengthExcludeLast()) return false;
  return next->type() == KxSt::kPlanEntitySpiral && next->nextEntity() != nullptr &&
         next->nextEntity()->type() == KxSt::kPlanEntityTangent;
}

ZcGePoint2d KxRsPlanEntityCurve::startPoint(int full) const {
  assertReadEnabled();
  if (full != 0) {
    // The helper has already established that the previous element exists and is a spiral, so it
    // can be used here without a null check. Parameter 0.5 belongs to the half share and 0.0 to
    // the whole one.
    if (useFullLengthStart()) return prevEntity()->asSpiral()->spiral().evalPoint(0.5);
    if (useFullLengthIncludeStart()) return prevEntity()->asSpiral()->spiral().evalPoint(0.0);
  }
  return m_start;
}

ZcGePoint2d KxRsPlanEntityCurve::endPoint(int full) const {
  assertReadEnabled();
  if (full != 0) {
    if (useFullLengthEnd()) return nextEntity()->asSpiral()->spiral().evalPoint(0.5);
    // The next spiral is left at its far end, so the whole share uses parameter 1.0 where
    // startPoint uses 0.0.
    if (useFullLengthIncludeEnd()) return nextEntity()->asSpiral()->spiral().evalPoint(1.0);
  }
  return m_end;
}

double KxRsPlanEntityCurve::startEasting(int full) const { return startPoint(full).x; }
double KxRsPlanEntityCurve::startNorthing(int full) const { return startPoint(full).y; }
double KxRsPlanEntityCurve::endEasting(int full) const { return endPoint(full).x; }
double KxRsPlanEntityCurve::endNorthing(int full) const { return endPoint(full).y; }
double KxRsPlanEntityCurve::startStation(int full) const { return planStationOf(startPoint(full)); }
double KxRsPlanEntityCurve::endStation(int full) const { return planStationOf(endPoint(full)); }
double KxRsPlanEntityCurve::startOffset(int) const {
  assertReadEnabled();
  return 0.0;
}
double KxRsPlanEntityCurve::endOffset(int) const {
  assertReadEnabled();
  return 0.0;
}

double KxRsPlanEntityCurve::startDirection(int full) const {
  assertReadEnabled();
  if (full != 0) {
    if (useFullLengthStart()) {
      const KxRsPlanEntity* s = prevEntity();
      return kxp::planAngleOf(s->direction(s->length(0) / 2.0));
    }
    if (useFullLengthIncludeStart()) return prevEntity()->startDirection(0);
  }
  // The tangent is the radius vector turned by a quarter, with the sign of the turn. A start at
  // (10, 0) about the origin heads north counter-clockwise and south clockwise.
  const ZcGeVector2d radial = m_start - m_center;
  const double sense = m_clockwise ? -1.0 : 1.0;
  return kxp::planAngleOf(ZcGeVector2d(-radial.y, radial.x) * sense);
}

double KxRsPlanEntityCurve::endDirection(int full) const {
  assertReadEnabled();
  if (full != 0) {
    if (useFullLengthEnd()) {
      const KxRsPlanEntity* s = nextEntity();
      return kxp::planAngleOf(s->direction(s->length(0) / 2.0));
    }
    if (useFullLengthIncludeEnd()) return nextEntity()->endDirection(0);
  }
  const ZcGeVector2d radial = m_end - m_center;
  const double sense = m_clockwise ? -1.0 : 1.0;
  return kxp::planAngleOf(ZcGeVector2d(-radial.y, radial.x) * sense);
}

double KxRsPlanEntityCurve::startAzimuth(int full) const { return kxp::planAzimuthOf(startDirection(full)); }
double KxRsPlanEntityCurve::endAzimuth(int full) const { return kxp::planAzimuthOf(endDirection(full)); }
double KxRsPlanEntityCurve::startDegree() const { return degree(); }
double KxRsPlanEntityCurve::endDegree() const { return degree(); }

// The own arc plus the share of each neighbouring spiral if full is set. An arc of 50 between two
// spirals of 20 gives 70 with half shares and 90 with whole ones. angle() and the station code
// rely on the plain arc length.
double KxRsPlanEntityCurve::length(int full) const {
  assertReadEnabled();
  const Arc a = arc();
  double len = a.r * a.sweep;
  if (full != 0) {
    if (useFullLengthStart()) len += prevEntity()->length(0) / 2.0;
    else if (useFullLengthIncludeStart()) len += prevEntity()->length(0);
    if (useFullLengthEnd()) len += nextEntity()->length(0) / 2.0;
    else if (useFullLengthIncludeEnd()) len += nextEntity()->length(0);
  }
  return len;
}

void KxRsPlanEntityCurve::move(const ZcGeVector2d& offset) {
  assertWriteEnabled();
  m_center += offset;
  m_start += offset;
  m_end += offset;
}

// Turning all three points together keeps the radius and the sweep, so the turn sense needs no
// change.
void KxRsPlanEntityCurve::rotateBy(double angle, const ZcGePoint2d& base) {
  assertWriteEnabled();
  m_center.rotateBy(angle, base);
  m_start.rotateBy(angle, base);
  m_end.rotateBy(angle, base);
}

// Both changes belong together: swapping the ends alone would describe the other part of the
// circle.
void KxRsPlanEntityCurve::flip() {
  assertWriteEnabled();
  std::swap(m_start, m_end);
  m_clockwise = m_clockwise ? 0 : 1;
}

KxRsPlanEntity* KxRsPlanEntityCurve::clone() const {
  assertReadEnabled();
  return new KxRsPlanEntityCurve(*this);
}

ZcDbEntity* KxRsPlanEntityCurve::acadEntity() const {
  assertReadEnabled();
  return new KxDbArc(ZcGePoint3d(m_start.x, m_start.y, 0.0), ZcGePoint3d(m_center.x, m_center.y, 0.0),
                     ZcGePoint3d(m_end.x, m_end.y, 0.0), m_clockwise);
}

// Returns the station, measured from the start of this curve, in x and the offset in y. The
// invalid plan point stands for an arc whose ends coincide or a point without a usable
// perpendicular foot.
ZcGePoint2d KxRsPlanEntityCurve::stationOffset(const ZcGePoint2d& point) const {
  assertReadEnabled();
  const ZcGeCircArc2d c = curve();
  if (c.startPoint().isEqualTo(c.endPoint())) return kxp::kInvalidPlanPoint;
  ZcGePoint2d foot;
  double offset = 0.0;  // positive to the right of travel
  if (KxUtMathematics::getNormalPoint(c, point, foot, offset) != 1) return kxp::kInvalidPlanPoint;
  ZcGeInterval range;
  c.getInterval(range);
  // The foot is first brought back onto the arc, so that rounding does not disturb the parameter
  // lookup. The length from the lower bound to that parameter is the station.
  const double station = c.length(range.lowerBound(), c.paramOf(c.closestPointTo(foot)));
  return ZcGePoint2d(station, offset);
}

void KxRsPlanEntityCurve::stationOffset(const ZcGePoint2d& point, double& station, double& offset) const {
  KxRsPlanEntity::stationOffset(point, station, offset);
}

ZcGePoint2d KxRsPlanEntityCurve::pointLocation(const ZcGePoint2d& so) const { return pointLocation(so.x, so.y); }

ZcGePoint2d KxRsPlanEntityCurve::pointLocation(double station, double offset) const {
  assertReadEnabled();
  const Arc a = arc();
  const double s = std::fabs(station);
  // Written as a negated comparison so that a NaN station is rejected along with one beyond the
  // end. The sign of the station was dropped above.
  if (!(s <= a.r * a.sweep)) return kxp::kInvalidPlanPoint;
  // A curve of radius 0 is its start point and has no tangent there: the
  // base point without an offset, the invalid point with one.
  if (!(a.r > 0.0)) return offset == 0.0 ? m_start : kxp::kInvalidPlanPoint;
  // With radius 100, centre (0, 0) and start (100, 0), station 157.08 is a quarter turn: (0, 100)
  // counter-clockwise. An offset of 5 then gives (0, 105), while on the clockwise curve it gives
  // (0, -95).
  const double phi = a.a0 + a.sense * s / a.r;
  const ZcGeVector2d radial(std::cos(phi), std::sin(phi));
  // Right of travel is outward on a left turn, inward on a right turn.
  return m_center + radial * (a.r + a.sense * offset);
}

ZcGeVector2d KxRsPlanEntityCurve::direction(double station) const {
  assertReadEnabled();
  const Arc a = arc();
  const double s = std::fabs(station);
  // A curve of radius 0 has no tangent: the invalid vector.
  if (!(s <= a.r * a.sweep) || !(a.r > 0.0)) return kxp::kInvalidPlanVector;
  const double phi = a.a0 + a.sense * s / a.r;
  // The radial vector turned by a quarter and signed by the sense: a unit vector along travel.
  return ZcGeVector2d(-std::sin(phi), std::cos(phi)) * a.sense;
}

double KxRsPlanEntityCurve::degree(double) const { return degree(); }

// The limits are taken as given, so both must already lie on this arc in travel order. The piece
// inherits centre, sense and flags, and the caller owns it.
int KxRsPlanEntityCurve::getObjectSplitCurve(const ZcGePoint2d& from, const ZcGePoint2d& to,
                                             KxRsPlanEntity*& piece) const {
  assertReadEnabled();
  auto* c = new KxRsPlanEntityCurve(*this);
  c->m_start = from;
  c->m_end = to;
  piece = c;
  return 1;
}

int KxRsPlanEntityCurve::getObjectSplitCurves(const ZcGePoint2d& at, KxRsPlanEntity*& before,
                                              KxRsPlanEntity*& after) const {
  assertReadEnabled();
  before = nullptr;
  after = nullptr;
  // Cases settled by this helper return at once with the pieces it produced; the rest are cut
  // below.
  if (createSplitCurveIfItOne(at, before, after)) return 1;
  // The host arc is split at the parameter of the point; each piece that
  // exists becomes a clone set from it.
  const ZcGeCircArc2d arc = curve();
  ZcGeCurve2d* piece1 = nullptr;
  ZcGeCurve2d* piece2 = nullptr;
  arc.getSplitCurves(arc.paramOf(at), piece1, piece2);
  auto pieceOf = [this](const ZcGeCurve2d* piece) -> KxRsPlanEntity* {
    if (piece == nullptr || !piece->isKindOf(ZcGe::kCircArc2d)) return nullptr;
    // Cloning first carries over the block flags and base class data; set() then replaces just the
    // geometry.
    auto* c = new KxRsPlanEntityCurve(*this);
    c->set(*static_cast<const ZcGeCircArc2d*>(piece));
    return c;
  };
  before = pieceOf(piece1);
  after = pieceOf(piece2);
  // The library allocated these arcs and their geometry has been copied, so they are released
  // here. Deleting a null piece has no effect.
  delete piece1;
  delete piece2;
  return 1;
}

// The order must match dwgInFields. m_addToPrevPI comes last because version 1 data does not
// contain it.
Zcad::ErrorStatus KxRsPlanEntityCurve::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxRsPlanEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writePoint2d(m_center);
  filer->writePoint2d(m_start);
  filer->writePoint2d(m_end);
  filer->writeBoolean(m_clockwise);
  filer->writeBoolean(m_blockLength);
  filer->writeBoolean(m_blockRadius);
  filer->writeBoolean(m_blockAngle);
  filer->writeBoolean(m_addToPrevPI);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsPlanEntityCurve::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxRsPlanEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // A version with an unknown layout is not interpreted: the curve fields keep their values and
  // the filer status is returned.
  if (version != 1 && version != 2) return filer->filerStatus();
  filer->readPoint2d(&m_center);
  filer->readPoint2d(&m_start);
  filer->readPoint2d(&m_end);
  filer->readBoolean(&m_clockwise);
  filer->readBoolean(&m_blockLength);
  filer->readBoolean(&m_blockRadius);
  filer->readBoolean(&m_blockAngle);
  // Version 1 data ends before this flag, and reading it there would consume data that belongs to
  // whatever follows. The member then keeps its present value.
  if (version == 2) filer->readBoolean(&m_addToPrevPI);
  return filer->filerStatus();
}

void KxRsPlanEntityCurve::draw(ZcGiWorldDraw* draw) const {
  assertReadEnabled();
  if (draw == nullptr) return;
  // A point halfway along the arc tells the renderer which of the two arcs between the ends is
  // meant, so the turn sense need not be passed.
  const ZcGePoint2d mid = pointLocation(length(0) / 2.0, 0.0);
  draw->geometry().circularArc(ZcGePoint3d(m_start.x, m_start.y, 0.0), ZcGePoint3d(mid.x, mid.y, 0.0),
                               ZcGePoint3d(m_end.x, m_end.y, 0.0));
}
