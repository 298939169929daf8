// The element base of plan geometry: defaults, parameter queries, the shared
// end-point split rule and the common part of the record.
#include <appearance/KxRsPlanEntity.h>

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityBreak.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntitySwitch.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStNoValue.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <ge/GeTol.h>

#include <cmath>
#include <numbers>


namespace kxp {

// Brings the angle into the range from 0 up to, but not including, 2 pi. The vector (1, -1) gives
// -pi/4 from atan2 and so 7 pi/4.
double planAngleOf(const ZcGeVector2d& v) {
  constexpr double twoPi = 2.0 * std::numbers::pi;
  double a = std::atan2(v.y, v.x);
  if (a < 0.0) a += twoPi;
  // An angle a hair below 2 pi means the same direction as 0. Snapping it to 0 keeps two nearly
  // equal vectors on either side of the x axis from differing by a full circle.
  if (twoPi - a <= ZcGeContext::gTol.equalVector() || a >= twoPi) a = 0.0;
  return a;
}

// Turns an angle counted counter-clockwise from the x axis into one counted clockwise from the y
// axis. Direction 0 gives pi/2; direction pi gives -pi/2, which becomes 3 pi/2.
double planAzimuthOf(double direction) {
  constexpr double twoPi = 2.0 * std::numbers::pi;
  double a = std::fmod(std::numbers::pi / 2.0 - direction, twoPi);
  if (a < 0.0) a += twoPi;
  // Adding 2 pi to a tiny negative value can round to exactly 2 pi, which has to become 0.
  if (a >= twoPi) a -= twoPi;
  return a;
}

bool planPointsEqual(const ZcGePoint2d& a, const ZcGePoint2d& b) {
  return a.isEqualTo(b, ZcGeContext::gTol);
}

// Compares exactly, without tolerance, because the marker is assigned and not computed. Both
// coordinates must carry it.
bool isInvalidPoint(const ZcGePoint2d& p) { return p.x == KxSt::kNoValue && p.y == KxSt::kNoValue; }

}  // namespace kxp

KxRsPlanEntity::KxRsPlanEntity(ZcDbObject* owner) : KxRsObject(owner) {}

// Takes over only the number. Owner, neighbours and plan are not copied from the source, so the
// copy does not enter its chain.
KxRsPlanEntity::KxRsPlanEntity(const KxRsPlanEntity& other) : KxRsObject(nullptr), m_number(other.m_number) {}

// Unlike the copy constructor, assignment also takes over the neighbours and the plan.
KxRsPlanEntity& KxRsPlanEntity::operator=(const KxRsPlanEntity& other) {
  if (this == &other) return *this;
  // Dropped here for the plan the element belonged to and again below for the one it has just
  // taken over, since m_plan changes in between.
  dropPlanStationIndex();
  KxRsObject::operator=(other);
  m_number = other.m_number;
  m_prev = other.m_prev;
  m_next = other.m_next;
  m_plan = other.m_plan;
  dropPlanStationIndex();
  return *this;
}

// Modifiers call this before they change anything, so the station index of the plan is dropped
// along with the write check. A modifier that skips this call leaves the plan with stations of the
// old geometry.
void KxRsPlanEntity::assertWriteEnabled(int autoUndo, int recordModified) {
  KxRsObject::assertWriteEnabled(autoUndo, recordModified);
  dropPlanStationIndex();
}

void KxRsPlanEntity::dropPlanStationIndex() const {
  // An element outside a plan has no index to drop.
  if (m_plan != nullptr) m_plan->dropStationIndex();
}

KxRsPlanEntity::~KxRsPlanEntity() = default;

// Station along the whole plan, as opposed to stationOffset, which the element answers for itself.
// Without a plan there is none, hence kNoValue.
double KxRsPlanEntity::planStationOf(const ZcGePoint2d& point) const {
  if (m_plan == nullptr) return KxSt::kNoValue;
  return m_plan->stationOffset(point).x;
}

// Every query asserts read access first, every modifier write access.
int KxRsPlanEntity::intersectWith(const ZcGeLine2d&, ZcArray<ZcGePoint2d>&) const {
  assertReadEnabled();
  return 0;
}
int KxRsPlanEntity::getSamplePoints(ZcArray<ZcGePoint2d>&, KxSt::FixingType, double, int, int) const {
  assertReadEnabled();
  return 0;
}
void KxRsPlanEntity::set(ZcDbEntity*) { assertWriteEnabled(); }

// Generates the base queries, which check read access and return a neutral value. Derived elements
// replace those for which they have geometry.
#define KX_PLAN_DEFAULT(Result, Name, Params, Value) \
  Result KxRsPlanEntity::Name Params const {          \
    assertReadEnabled();                              \
    return Value;                                     \
  }

// With type kPlanEntityNone every cast below returns null, and with length 0.0 the parameter
// queries return their invalid markers.
KX_PLAN_DEFAULT(KxSt::PlanEntityType, type, (), KxSt::kPlanEntityNone)
KX_PLAN_DEFAULT(ZcGePoint2d, startPoint, (int), ZcGePoint2d(0.0, 0.0))
KX_PLAN_DEFAULT(double, startEasting, (int), 0.0)
KX_PLAN_DEFAULT(double, startNorthing, (int), 0.0)
KX_PLAN_DEFAULT(ZcGePoint2d, endPoint, (int), ZcGePoint2d(0.0, 0.0))
KX_PLAN_DEFAULT(double, endEasting, (int), 0.0)
KX_PLAN_DEFAULT(double, endNorthing, (int), 0.0)
KX_PLAN_DEFAULT(double, startStation, (int), 0.0)
KX_PLAN_DEFAULT(double, startOffset, (int), 0.0)
KX_PLAN_DEFAULT(double, endStation, (int), 0.0)
KX_PLAN_DEFAULT(double, endOffset, (int), 0.0)
KX_PLAN_DEFAULT(double, startDirection, (int), 0.0)
KX_PLAN_DEFAULT(double, endDirection, (int), 0.0)
KX_PLAN_DEFAULT(double, startAzimuth, (int), 0.0)
KX_PLAN_DEFAULT(double, endAzimuth, (int), 0.0)
KX_PLAN_DEFAULT(double, startDegree, (), 0.0)
KX_PLAN_DEFAULT(double, endDegree, (), 0.0)
KX_PLAN_DEFAULT(double, length, (int), 0.0)
KX_PLAN_DEFAULT(KxRsPlanEntity*, clone, (), nullptr)
KX_PLAN_DEFAULT(ZcDbEntity*, acadEntity, (), nullptr)
KX_PLAN_DEFAULT(ZcGePoint2d, stationOffset, (const ZcGePoint2d&), kxp::kInvalidPlanPoint)
KX_PLAN_DEFAULT(ZcGePoint2d, pointLocation, (double, double), kxp::kInvalidPlanPoint)
KX_PLAN_DEFAULT(ZcGeVector2d, direction, (double), kxp::kInvalidPlanVector)
KX_PLAN_DEFAULT(double, degree, (double), 0.0)
#undef KX_PLAN_DEFAULT

void KxRsPlanEntity::move(const ZcGeVector2d&) { assertWriteEnabled(); }
void KxRsPlanEntity::rotateBy(double, const ZcGePoint2d&) { assertWriteEnabled(); }
// The base has no geometry to change, but the write check still runs and drops the station index
// of the plan.
void KxRsPlanEntity::flip() { assertWriteEnabled(); }

// Unpacks the point form, where x is the station and y the offset.
void KxRsPlanEntity::stationOffset(const ZcGePoint2d& point, double& station, double& offset) const {
  assertReadEnabled();
  const ZcGePoint2d so = stationOffset(point);
  station = so.x;
  offset = so.y;
}

ZcGePoint2d KxRsPlanEntity::pointLocation(const ZcGePoint2d& so) const {
  assertReadEnabled();
  return pointLocation(so.x, so.y);
}

// The parameter is a fraction of the length: 0.25 on an element of length 80 asks for station 20
// at offset 0. It is not clamped to 0..1 here.
ZcGePoint2d KxRsPlanEntity::pointAtParam(double param) const {
  assertReadEnabled();
  const double len = length(0);
  // With no length there is nothing to take a fraction of, and every parameter would fall on the
  // same station.
  if (len == 0.0) return kxp::kInvalidPlanPoint;
  return pointLocation(param * len, 0.0);
}

ZcGeVector2d KxRsPlanEntity::directionAtParam(double param) const {
  assertReadEnabled();
  const double len = length(0);
  if (len == 0.0) return kxp::kInvalidPlanVector;
  return direction(param * len);
}

// Inverse of pointAtParam: station 20 on length 80 gives 0.25. The offset of the point is ignored.
double KxRsPlanEntity::paramAtPoint(const ZcGePoint2d& point) const {
  assertReadEnabled();
  const double len = length(0);
  if (len == 0.0) return KxSt::kNoValue;
  const double s = stationOffset(point).x;
  // Has to be tested before the division, which would turn the marker into an ordinary-looking
  // number.
  if (s == KxSt::kNoValue) return KxSt::kNoValue;
  return s / len;
}

void KxRsPlanEntity::draw(ZcGiWorldDraw*) const { assertReadEnabled(); }

int KxRsPlanEntity::number() const {
  assertReadEnabled();
  return m_number;
}

void KxRsPlanEntity::setNumber(int number) {
  assertWriteEnabled();
  m_number = number;
}

// The type code alone decides the cast, so a class may return one of these codes only if it is the
// class paired with it here. The result is non-const even when asked of a const element.
#define KX_PLAN_CAST(Name, Class, Code)                                                  \
  Class* KxRsPlanEntity::Name() const {                                                  \
    assertReadEnabled();                                                                 \
    return type() == Code ? static_cast<Class*>(const_cast<KxRsPlanEntity*>(this)) : nullptr; \
  }

KX_PLAN_CAST(asTangent, KxRsPlanEntityTangent, KxSt::kPlanEntityTangent)
KX_PLAN_CAST(asCurve, KxRsPlanEntityCurve, KxSt::kPlanEntityCurve)
KX_PLAN_CAST(asSpiral, KxRsPlanEntitySpiral, KxSt::kPlanEntitySpiral)
KX_PLAN_CAST(asBreak, KxRsPlanEntityBreak, KxSt::kPlanEntityBreak)
KX_PLAN_CAST(asSwitch, KxRsPlanEntitySwitch, KxSt::kPlanEntitySwitch)
#undef KX_PLAN_CAST

int KxRsPlanEntity::createSplitCurveIfItOne(const ZcGePoint2d& at, KxRsPlanEntity*& before,
                                            KxRsPlanEntity*& after) const {
  // Returns 1 when the split is settled without cutting and 0 when the point needs a real cut by
  // the caller. An invalid point leaves the whole element on the before side.
  if (kxp::planPointsEqual(at, kxp::kInvalidPlanPoint)) {
    before = clone();
    return 1;
  }
  const ZcGePoint2d s = startPoint(0);
  const ZcGePoint2d e = endPoint(0);
  // Start and end coincide, so the point cannot tell the sides apart. Neither output is assigned
  // here, and callers must set both beforehand.
  if (kxp::planPointsEqual(s, e)) return 1;
  // A split at the start leaves nothing before it, so the whole element goes to after; at the end
  // it is the reverse.
  if (kxp::planPointsEqual(at, s)) {
    after = clone();
    return 1;
  }
  if (kxp::planPointsEqual(at, e)) {
    before = clone();
    return 1;
  }
  return 0;
}

Zcad::ErrorStatus KxRsPlanEntity::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The version goes first because dwgInFields has to read it before anything else. The order of
  // the fields must stay the same in both methods.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeInt32(m_number);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsPlanEntity::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Read into a local first, so a failed read leaves m_number as it was.
  std::int32_t number = 0;
  if (filer->readInt32(&number) != Zcad::eOk) return filer->filerStatus();
  m_number = number;
  return filer->filerStatus();
}
