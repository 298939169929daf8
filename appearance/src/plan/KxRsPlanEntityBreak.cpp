// The break plan element: a position with an incoming and an outgoing angle.
#include <appearance/KxRsPlanEntityBreak.h>

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStPlaneGeometry.h>

#include <primitives/KxDbBreak.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include <cmath>
#include <numbers>

// Models a corner of the alignment as one point with an incoming and an outgoing direction in
// radians. Start and end point, easting, northing and station all derive from that single
// position, so length and offsets are zero. The constructors, setters and set(entity) store the
// angles as given, while rotateBy rebuilds them from rotated vectors; the turn, its sense and the
// azimuths are worked out from the stored pair on each call. Outside the constructors, methods
// assert read or write access, directly or through an accessor, before they touch a field.
KxRsPlanEntityBreak::KxRsPlanEntityBreak(ZcDbObject* owner) : KxRsPlanEntity(owner) {}

KxRsPlanEntityBreak::KxRsPlanEntityBreak(const KxRsPlanEntityBreak& other)
    : KxRsPlanEntity(other),
      m_position(other.m_position),
      m_startAngle(other.m_startAngle),
      m_endAngle(other.m_endAngle),
      m_blockAngle(other.m_blockAngle) {}

// A null entity returns before any field is assigned. The elevation is dropped because the element
// lives in plan, and m_blockAngle is not taken from the entity.
KxRsPlanEntityBreak::KxRsPlanEntityBreak(KxDbBreak* entity) {
  if (entity == nullptr) return;
  const ZcGePoint3d p = entity->position();
  m_position.set(p.x, p.y);
  m_startAngle = entity->startAngle();
  m_endAngle = entity->endAngle();
}

KxRsPlanEntityBreak::KxRsPlanEntityBreak(const ZcGePoint2d& position, double startAngle, double endAngle)
    : m_position(position), m_startAngle(startAngle), m_endAngle(endAngle) {}

KxRsPlanEntityBreak::~KxRsPlanEntityBreak() = default;

ZcGePoint2d KxRsPlanEntityBreak::position() const {
  assertReadEnabled();
  return m_position;
}
void KxRsPlanEntityBreak::setPosition(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_position = point;
}
double KxRsPlanEntityBreak::startAngle() const {
  assertReadEnabled();
  return m_startAngle;
}
void KxRsPlanEntityBreak::setStartAngle(double angle) {
  assertWriteEnabled();
  m_startAngle = angle;
}
double KxRsPlanEntityBreak::endAngle() const {
  assertReadEnabled();
  return m_endAngle;
}
void KxRsPlanEntityBreak::setEndAngle(double angle) {
  assertWriteEnabled();
  m_endAngle = angle;
}
// This flag is copied and filed, but setAngle, setStartAngle and setEndAngle do not consult it, so
// a caller that wants the angle held has to check it first.
int KxRsPlanEntityBreak::blockAngle() const {
  assertReadEnabled();
  return m_blockAngle;
}
void KxRsPlanEntityBreak::setBlockAngle(int value) {
  assertWriteEnabled();
  m_blockAngle = value;
}

// Unsigned turn between the two directions, taking the shorter way round, for stored angles at
// most a full turn apart. With start 0.1 and end 6.2 the difference 6.1 exceeds pi, so the result
// is 2 pi - 6.1, about 0.18.
double KxRsPlanEntityBreak::angle() const {
  assertReadEnabled();
  const double d = std::fabs(m_endAngle - m_startAngle);
  return d > std::numbers::pi ? 2.0 * std::numbers::pi - d : d;
}

int KxRsPlanEntityBreak::isClockWise() const {
  assertReadEnabled();
  const double s = m_startAngle > std::numbers::pi ? m_startAngle - 2.0 * std::numbers::pi : m_startAngle;
  const double e = m_endAngle > std::numbers::pi ? m_endAngle - 2.0 * std::numbers::pi : m_endAngle;
  return e <= s ? 1 : 0;
}

// Keeps the incoming direction and swings the outgoing one, a positive value turning clockwise.
// Start 1.0 with a = 0.5 gives end 0.5, and angle() then reads 0.5. The result is not wrapped, so
// the stored end can be negative.
void KxRsPlanEntityBreak::setAngle(double a) {
  assertWriteEnabled();
  m_endAngle = m_startAngle - a;
}

// The kind check has to precede the static_cast. A null or foreign entity leaves the element
// unchanged, and the caller gets no sign of it.
void KxRsPlanEntityBreak::set(ZcDbEntity* entity) {
  assertWriteEnabled();
  if (entity == nullptr || !entity->isKindOf(KxDbBreak::desc())) return;
  const auto* b = static_cast<const KxDbBreak*>(entity);
  const ZcGePoint3d p = b->position();
  m_position.set(p.x, p.y);
  m_startAngle = b->startAngle();
  m_endAngle = b->endAngle();
}

KxSt::PlanEntityType KxRsPlanEntityBreak::type() const {
  assertReadEnabled();
  return KxSt::kPlanEntityBreak;
}
ZcGePoint2d KxRsPlanEntityBreak::startPoint(int) const { return position(); }
double KxRsPlanEntityBreak::startEasting(int) const { return position().x; }
double KxRsPlanEntityBreak::startNorthing(int) const { return position().y; }
ZcGePoint2d KxRsPlanEntityBreak::endPoint(int) const { return position(); }
double KxRsPlanEntityBreak::endEasting(int) const { return position().x; }
double KxRsPlanEntityBreak::endNorthing(int) const { return position().y; }
double KxRsPlanEntityBreak::startStation(int) const { return planStationOf(position()); }
double KxRsPlanEntityBreak::startOffset(int) const {
  assertReadEnabled();
  return 0.0;
}
double KxRsPlanEntityBreak::endStation(int) const { return planStationOf(position()); }
double KxRsPlanEntityBreak::endOffset(int) const {
  assertReadEnabled();
  return 0.0;
}
double KxRsPlanEntityBreak::startDirection(int) const { return startAngle(); }
double KxRsPlanEntityBreak::endDirection(int) const { return endAngle(); }
double KxRsPlanEntityBreak::length(int) const {
  assertReadEnabled();
  return 0.0;
}

void KxRsPlanEntityBreak::move(const ZcGeVector2d& offset) {
  assertWriteEnabled();
  m_position += offset;
}

// The angles go through unit vectors, so whole turns drop out instead of piling up over repeated
// rotations. A start of 6.0 turned by 1.0 points the same way as 7.0 - 2 pi, about 0.72.
void KxRsPlanEntityBreak::rotateBy(double angle, const ZcGePoint2d& base) {
  assertWriteEnabled();
  m_position.rotateBy(angle, base);
  ZcGeVector2d s(1.0, 0.0), e(1.0, 0.0);
  s.rotateBy(m_startAngle).rotateBy(angle);
  e.rotateBy(m_endAngle).rotateBy(angle);
  m_startAngle = s.angle();
  m_endAngle = e.angle();
}

// Both angles move by the same amount, so their difference, and with it angle(), stays as it was.
void KxRsPlanEntityBreak::flip() {
  assertWriteEnabled();
  m_startAngle += std::numbers::pi;
  m_endAngle += std::numbers::pi;
}

KxRsPlanEntity* KxRsPlanEntityBreak::clone() const {
  assertReadEnabled();
  return new KxRsPlanEntityBreak(*this);
}

// Builds a new entity at elevation 0 on each call and keeps no pointer to it, so the caller takes
// charge of it.
ZcDbEntity* KxRsPlanEntityBreak::acadEntity() const {
  assertReadEnabled();
  return new KxDbBreak(ZcGePoint3d(m_position.x, m_position.y, 0.0), m_startAngle, m_endAngle, 0.2,
                       ZcGeVector3d(0.0, 0.0, 1.0));
}

ZcGePoint2d KxRsPlanEntityBreak::pointAtParam(double) const { return position(); }

ZcGeVector2d KxRsPlanEntityBreak::directionAtParam(double) const {
  assertReadEnabled();
  const KxRsPlanEntity* prev = prevEntity();
  const KxRsPlanEntity* next = nextEntity();
  if (prev != nullptr && next != nullptr && prev->type() == KxSt::kPlanEntityTangent &&
      next->type() == KxSt::kPlanEntityTangent) {
    // The difference of the two unit vectors lies along the bisector, on the outer side of the
    // corner. Arriving east and leaving north gives (1, 0) - (0, 1) = (1, -1). The vector is not
    // normalised, and it is zero when the tangents run straight through.
    const double a = prev->endDirection(0), b = next->startDirection(0);
    return ZcGeVector2d(std::cos(a), std::sin(a)) - ZcGeVector2d(std::cos(b), std::sin(b));
  }
  return ZcGeVector2d(1.0, 0.0);
}

double KxRsPlanEntityBreak::paramAtPoint(const ZcGePoint2d&) const {
  assertReadEnabled();
  return 0.0;
}

// A piece exists only if both limits and the position coincide. The return value is 1 either way,
// so callers must test piece for null; a non-null piece is theirs to delete.
int KxRsPlanEntityBreak::getObjectSplitCurve(const ZcGePoint2d& from, const ZcGePoint2d& to,
                                             KxRsPlanEntity*& piece) const {
  assertReadEnabled();
  piece = nullptr;
  if (kxp::planPointsEqual(from, to) && kxp::planPointsEqual(to, position())) {
    auto* b = new KxRsPlanEntityBreak(*this);
    b->m_position = from;
    piece = b;
  }
  return 1;
}

// A point cannot be cut in two, so after is null on return. The break is cloned into before only
// when the split point equals the invalid plan point, and the return value does not tell the cases
// apart.
int KxRsPlanEntityBreak::getObjectSplitCurves(const ZcGePoint2d& at, KxRsPlanEntity*& before,
                                              KxRsPlanEntity*& after) const {
  assertReadEnabled();
  before = nullptr;
  after = nullptr;
  if (kxp::planPointsEqual(at, kxp::kInvalidPlanPoint)) before = clone();
  return 1;
}

// The base class data comes first, then the version, then the fields. dwgInFields reads in this
// same order, so a change here needs the matching change there and a new version number.
Zcad::ErrorStatus KxRsPlanEntityBreak::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxRsPlanEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writePoint2d(m_position);
  filer->writeDouble(m_startAngle);
  filer->writeDouble(m_endAngle);
  filer->writeBoolean(m_blockAngle);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsPlanEntityBreak::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxRsPlanEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // A failed version check returns before the break's own fields are overwritten, although the
  // base class part has been read by then.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  filer->readPoint2d(&m_position);
  filer->readDouble(&m_startAngle);
  filer->readDouble(&m_endAngle);
  filer->readBoolean(&m_blockAngle);
  return filer->filerStatus();
}

void KxRsPlanEntityBreak::draw(ZcGiWorldDraw* draw) const {
  assertReadEnabled();
  if (draw == nullptr) return;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  // The traits are shared with whatever is drawn next, so the present colour is saved here and put
  // back after the circle.
  const Adesk::UInt16 colour = traits.color();
  traits.setColor(1);
  draw->geometry().circle(ZcGePoint3d(m_position.x, m_position.y, 0.0), 5.0, ZcGeVector3d(0.0, 0.0, 1.0));
  traits.setColor(colour);
}

// Clockwise from north in world axes.
double KxRsPlanEntityBreak::startAzimuth() const {
  return kxgeDirectionToAzimuth(startAngle(), false, std::numbers::pi / 2.0, true);
}
double KxRsPlanEntityBreak::endAzimuth() const {
  return kxgeDirectionToAzimuth(endAngle(), false, std::numbers::pi / 2.0, true);
}
