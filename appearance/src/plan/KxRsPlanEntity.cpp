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

const ZcGePoint2d KxRsPlanEntity::kInvalidPoint(KxSt::kNoValue, KxSt::kNoValue);
const ZcGeVector2d KxRsPlanEntity::kInvalidVector(KxSt::kNoValue, KxSt::kNoValue);

namespace kxp {

double planAngleOf(const ZcGeVector2d& v) {
  constexpr double twoPi = 2.0 * std::numbers::pi;
  double a = std::atan2(v.y, v.x);
  if (a < 0.0) a += twoPi;
  if (twoPi - a <= ZcGeContext::gTol.equalVector() || a >= twoPi) a = 0.0;
  return a;
}

double planAzimuthOf(double direction) {
  constexpr double twoPi = 2.0 * std::numbers::pi;
  double a = std::fmod(std::numbers::pi / 2.0 - direction, twoPi);
  if (a < 0.0) a += twoPi;
  if (a >= twoPi) a -= twoPi;
  return a;
}

bool planPointsEqual(const ZcGePoint2d& a, const ZcGePoint2d& b) {
  return a.isEqualTo(b, ZcGeContext::gTol);
}

bool isInvalidPoint(const ZcGePoint2d& p) { return p.x == KxSt::kNoValue && p.y == KxSt::kNoValue; }

}  // namespace kxp

KxRsPlanEntity::KxRsPlanEntity(ZcDbObject* owner) : KxRsObject(owner) {}

KxRsPlanEntity::KxRsPlanEntity(const KxRsPlanEntity& other) : KxRsObject(nullptr), m_number(other.m_number) {}

KxRsPlanEntity& KxRsPlanEntity::operator=(const KxRsPlanEntity& other) {
  if (this == &other) return *this;
  dropPlanStationIndex();
  KxRsObject::operator=(other);
  m_number = other.m_number;
  m_prev = other.m_prev;
  m_next = other.m_next;
  m_plan = other.m_plan;
  dropPlanStationIndex();
  return *this;
}

void KxRsPlanEntity::assertWriteEnabled(int autoUndo, int recordModified) {
  KxRsObject::assertWriteEnabled(autoUndo, recordModified);
  dropPlanStationIndex();
}

void KxRsPlanEntity::dropPlanStationIndex() const {
  if (m_plan != nullptr) m_plan->dropStationIndex();
}

KxRsPlanEntity::~KxRsPlanEntity() = default;

double KxRsPlanEntity::planStationOf(const ZcGePoint2d& point) const {
  if (m_plan == nullptr) return KxSt::kNoValue;
  return m_plan->stationOffset(point).x;
}

int KxRsPlanEntity::intersectWith(const ZcGeLine2d&, ZcArray<ZcGePoint2d>&) const { return 0; }
int KxRsPlanEntity::getSamplePoints(ZcArray<ZcGePoint2d>&, KxSt::FixingType, double, int, int) const { return 0; }
void KxRsPlanEntity::set(ZcDbEntity*) { assertWriteEnabled(); }
KxSt::PlanEntityType KxRsPlanEntity::type() const { return KxSt::kPlanEntityNone; }
ZcGePoint2d KxRsPlanEntity::startPoint(int) const { return ZcGePoint2d(0.0, 0.0); }
double KxRsPlanEntity::startEasting(int) const { return 0.0; }
double KxRsPlanEntity::startNorthing(int) const { return 0.0; }
ZcGePoint2d KxRsPlanEntity::endPoint(int) const { return ZcGePoint2d(0.0, 0.0); }
double KxRsPlanEntity::endEasting(int) const { return 0.0; }
double KxRsPlanEntity::endNorthing(int) const { return 0.0; }
double KxRsPlanEntity::startStation(int) const { return 0.0; }
double KxRsPlanEntity::startOffset(int) const { return 0.0; }
double KxRsPlanEntity::endStation(int) const { return 0.0; }
double KxRsPlanEntity::endOffset(int) const { return 0.0; }
double KxRsPlanEntity::startDirection(int) const { return 0.0; }
double KxRsPlanEntity::endDirection(int) const { return 0.0; }
double KxRsPlanEntity::startAzimuth(int) const { return 0.0; }
double KxRsPlanEntity::endAzimuth(int) const { return 0.0; }
double KxRsPlanEntity::startDegree() const { return 0.0; }
double KxRsPlanEntity::endDegree() const { return 0.0; }
double KxRsPlanEntity::length(int) const { return 0.0; }
void KxRsPlanEntity::move(const ZcGeVector2d&) { assertWriteEnabled(); }
void KxRsPlanEntity::rotateBy(double, const ZcGePoint2d&) { assertWriteEnabled(); }
void KxRsPlanEntity::flip() { assertWriteEnabled(); }
KxRsPlanEntity* KxRsPlanEntity::clone() const { return nullptr; }
ZcDbEntity* KxRsPlanEntity::acadEntity() const { return nullptr; }
ZcGePoint2d KxRsPlanEntity::stationOffset(const ZcGePoint2d&) const { return kInvalidPoint; }

void KxRsPlanEntity::stationOffset(const ZcGePoint2d& point, double& station, double& offset) const {
  const ZcGePoint2d so = stationOffset(point);
  station = so.x;
  offset = so.y;
}

ZcGePoint2d KxRsPlanEntity::pointLocation(const ZcGePoint2d& so) const { return pointLocation(so.x, so.y); }
ZcGePoint2d KxRsPlanEntity::pointLocation(double, double) const { return kInvalidPoint; }

ZcGePoint2d KxRsPlanEntity::pointAtParam(double param) const {
  const double len = length(0);
  if (len == 0.0) return kInvalidPoint;
  return pointLocation(param * len, 0.0);
}

ZcGeVector2d KxRsPlanEntity::directionAtParam(double param) const {
  const double len = length(0);
  if (len == 0.0) return kInvalidVector;
  return direction(param * len);
}

double KxRsPlanEntity::paramAtPoint(const ZcGePoint2d& point) const {
  const double len = length(0);
  if (len == 0.0) return KxSt::kNoValue;
  const double s = stationOffset(point).x;
  if (s == KxSt::kNoValue) return KxSt::kNoValue;
  return s / len;
}

ZcGeVector2d KxRsPlanEntity::direction(double) const { return kInvalidVector; }
double KxRsPlanEntity::degree(double) const { return 0.0; }
void KxRsPlanEntity::draw(ZcGiWorldDraw*) const {}

int KxRsPlanEntity::number() const {
  assertReadEnabled();
  return m_number;
}

void KxRsPlanEntity::setNumber(int number) {
  assertWriteEnabled();
  m_number = number;
}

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
  if (kxp::planPointsEqual(at, kInvalidPoint)) {
    before = clone();
    return 1;
  }
  const ZcGePoint2d s = startPoint(0);
  const ZcGePoint2d e = endPoint(0);
  if (kxp::planPointsEqual(s, e)) return 1;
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
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeInt32(m_number);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsPlanEntity::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  std::int32_t number = 0;
  if (filer->readInt32(&number) != Zcad::eOk) return filer->filerStatus();
  m_number = number;
  return filer->filerStatus();
}
