// The switch plan element: a turnout at one point of the plan.
#include <appearance/KxRsPlanEntitySwitch.h>

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStPlaneGeometry.h>

#include <primitives/KxDbSwitch.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>

#include <db/DwgFiler.h>

#include <cmath>
#include <numbers>

// Models a turnout as a plan element without length: start and end are the same point, and its
// station is looked up from that point. Four items hold the legs A to D; the angle of A is the
// base direction, and the other three are measured from it, so turning or flipping the element
// changes A alone. The element can be filled from a KxDbSwitch and can create one again, while the
// block values travel only through copying and filing. The order of fields in the two filing
// methods must stay the same.
KxRsPlanEntitySwitch::KxRsPlanEntitySwitch(ZcDbObject* owner) : KxRsPlanEntity(owner) {}

KxRsPlanEntitySwitch::KxRsPlanEntitySwitch(const KxRsPlanEntitySwitch& other)
    : KxRsPlanEntity(other),
      m_switchType(other.m_switchType),
      m_switchTransferType(other.m_switchTransferType),
      m_position(other.m_position),
      m_number(other.m_number),
      m_name(other.m_name),
      m_description(other.m_description),
      m_railStation(other.m_railStation),
      m_transit(other.m_transit),
      m_blockStation(other.m_blockStation),
      m_blockOffset(other.m_blockOffset) {
  // The legs are an array member copied one by one after the initializer list. A field added to
  // the item type comes along by itself, but a new member of the class has to be added to the list
  // above.
  for (int i = 0; i < 4; ++i) m_items[i] = other.m_items[i];
}

KxRsPlanEntitySwitch::KxRsPlanEntitySwitch(const KxDbSwitch* e) {
  // No turnout: reading through the null pointer would crash the host; the
  // element keeps its initial values instead.
  if (e == nullptr) return;
  // The enum is converted by its number, here and back again in acadEntity(). The two declarations
  // therefore have to keep matching values.
  m_switchType = static_cast<KxSt::SwitchType>(e->switchType());
  m_switchTransferType = static_cast<KxSt::SwitchTransferType>(e->transferType());
  const ZcGePoint3d p = e->position();
  // The plan is flat, so the height of the entity is dropped; acadEntity() puts 0 in its place.
  m_position.set(p.x, p.y);
  m_number = e->number();
  m_name = e->name();
  m_description = e->description();
  m_railStation = e->railStation();
  m_transit = static_cast<int>(e->isTransit());
  m_items[0].angle = e->angleA();
  m_items[1].angle = e->angleB();
  m_items[2].angle = e->angleC();
  m_items[3].angle = e->angleD();
  m_items[0].length = e->lengthA();
  m_items[1].length = e->lengthB();
  m_items[2].length = e->lengthC();
  m_items[3].length = e->lengthD();
}

// Sets the position and the transit value only. Type, texts and the four legs keep their initial
// values until they are set.
KxRsPlanEntitySwitch::KxRsPlanEntitySwitch(const ZcGePoint2d& position, int transit)
    : m_position(position), m_transit(transit) {}

KxRsPlanEntitySwitch::~KxRsPlanEntitySwitch() = default;

ZcGePoint2d KxRsPlanEntitySwitch::position() const {
  assertReadEnabled();
  return m_position;
}
void KxRsPlanEntitySwitch::setPosition(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_position = point;
}
// The base angle is not a separate field but the angle of leg A, so setting one changes the other
// and moves the directions of B, C and D with it.
double KxRsPlanEntitySwitch::baseAngle() const { return itemAngle(0); }
void KxRsPlanEntitySwitch::setBaseAngle(double angle) { setItemAngle(0, angle); }
double KxRsPlanEntitySwitch::isTransit() const {
  assertReadEnabled();
  return static_cast<double>(m_transit);
}
void KxRsPlanEntitySwitch::setTransit(int value) {
  assertWriteEnabled();
  m_transit = value;
}

// The arguments of these lines are the value type, the getter, the setter and the field behind
// them. The forms ending in A to D reach items 0 to 3, the same mapping as lengthA() to lengthD()
// use.
KXOB_ACCESSORS(KxRsPlanEntitySwitch, KxSt::SwitchType, switchType, setSwitchType, m_switchType)
KXOB_ACCESSORS(KxRsPlanEntitySwitch, KxSt::SwitchTransferType, switchTransferType, setSwitchTransferType,
               m_switchTransferType)
KXOB_REF_ACCESSORS(KxRsPlanEntitySwitch, CString, switchNumber, setSwitchNumber, m_number)
KXOB_REF_ACCESSORS(KxRsPlanEntitySwitch, CString, switchName, setSwitchName, m_name)
KXOB_REF_ACCESSORS(KxRsPlanEntitySwitch, CString, switchDescription, setSwitchDescription, m_description)
KXOB_REF_ACCESSORS(KxRsPlanEntitySwitch, CString, switchRailStation, setSwitchRailStation, m_railStation)
KXOB_ACCESSORS(KxRsPlanEntitySwitch, int, blockStation, setBlockStation, m_blockStation)
KXOB_ACCESSORS(KxRsPlanEntitySwitch, int, blockOffset, setBlockOffset, m_blockOffset)
KXOB_ACCESSORS(KxRsPlanEntitySwitch, int, blockLengthA, setBlockLengthA, m_items[0].blockLength)
KXOB_ACCESSORS(KxRsPlanEntitySwitch, int, blockLengthB, setBlockLengthB, m_items[1].blockLength)
KXOB_ACCESSORS(KxRsPlanEntitySwitch, int, blockLengthC, setBlockLengthC, m_items[2].blockLength)
KXOB_ACCESSORS(KxRsPlanEntitySwitch, int, blockLengthD, setBlockLengthD, m_items[3].blockLength)
KXOB_ACCESSORS(KxRsPlanEntitySwitch, int, blockAngleA, setBlockAngleA, m_items[0].blockAngle)
KXOB_ACCESSORS(KxRsPlanEntitySwitch, int, blockAngleB, setBlockAngleB, m_items[1].blockAngle)
KXOB_ACCESSORS(KxRsPlanEntitySwitch, int, blockAngleC, setBlockAngleC, m_items[2].blockAngle)
KXOB_ACCESSORS(KxRsPlanEntitySwitch, int, blockAngleD, setBlockAngleD, m_items[3].blockAngle)

KxRsPlanEntitySwitch::KxStSwitchItem KxRsPlanEntitySwitch::at(int index) const {
  // The item is returned by value, so changing the result does not change the element. The index
  // is used as it comes and has to be from 0 to 3; the item helpers below have the same
  // precondition.
  assertReadEnabled();
  return m_items[index];
}

double KxRsPlanEntitySwitch::itemAngle(int i) const {
  assertReadEnabled();
  return m_items[i].angle;
}
double KxRsPlanEntitySwitch::itemLength(int i) const {
  assertReadEnabled();
  return m_items[i].length;
}
// The lettered setters for angles and lengths and setBaseAngle() end up here or in
// setItemLength(), so write access is asserted in these two places for them.
void KxRsPlanEntitySwitch::setItemAngle(int i, double v) {
  assertWriteEnabled();
  m_items[i].angle = v;
}
void KxRsPlanEntitySwitch::setItemLength(int i, double v) {
  assertWriteEnabled();
  m_items[i].length = v;
}

double KxRsPlanEntitySwitch::lengthA() const { return itemLength(0); }
double KxRsPlanEntitySwitch::lengthB() const { return itemLength(1); }
double KxRsPlanEntitySwitch::lengthC() const { return itemLength(2); }
double KxRsPlanEntitySwitch::lengthD() const { return itemLength(3); }
void KxRsPlanEntitySwitch::setLengthA(double v) { setItemLength(0, v); }
void KxRsPlanEntitySwitch::setLengthB(double v) { setItemLength(1, v); }
void KxRsPlanEntitySwitch::setLengthC(double v) { setItemLength(2, v); }
void KxRsPlanEntitySwitch::setLengthD(double v) { setItemLength(3, v); }
double KxRsPlanEntitySwitch::angleA() const { return itemAngle(0); }
double KxRsPlanEntitySwitch::angleB() const { return itemAngle(1); }
double KxRsPlanEntitySwitch::angleC() const { return itemAngle(2); }
double KxRsPlanEntitySwitch::angleD() const { return itemAngle(3); }
void KxRsPlanEntitySwitch::setAngleA(double v) { setItemAngle(0, v); }
void KxRsPlanEntitySwitch::setAngleB(double v) { setItemAngle(1, v); }
void KxRsPlanEntitySwitch::setAngleC(double v) { setItemAngle(2, v); }
void KxRsPlanEntitySwitch::setAngleD(double v) { setItemAngle(3, v); }
double KxRsPlanEntitySwitch::directionA() const { return itemAngle(0); }
// Leg angles are subtracted from the base, so a positive one turns clockwise from A. With A at 90
// degrees and B at 10, leg B points to 80. The difference is not brought into a fixed range and
// can be negative.
double KxRsPlanEntitySwitch::directionB() const { return itemAngle(0) - itemAngle(1); }
double KxRsPlanEntitySwitch::directionC() const { return itemAngle(0) - itemAngle(2); }
double KxRsPlanEntitySwitch::directionD() const { return itemAngle(0) - itemAngle(3); }
namespace {
// Clockwise from north in world axes, in [0, 2pi).
double switchAzimuthOf(double direction) {
  const double a = kxgeDirectionToAzimuth(direction, false, std::numbers::pi / 2.0, true);
  // A result that reaches the full turn is replaced by 0, so due north has one value and the upper
  // limit stays excluded.
  return a >= 2.0 * std::numbers::pi ? 0.0 : a;
}
}  // namespace

double KxRsPlanEntitySwitch::azimuthA() const { return switchAzimuthOf(directionA()); }
double KxRsPlanEntitySwitch::azimuthB() const { return switchAzimuthOf(directionB()); }
double KxRsPlanEntitySwitch::azimuthC() const { return switchAzimuthOf(directionC()); }
double KxRsPlanEntitySwitch::azimuthD() const { return switchAzimuthOf(directionD()); }

KxSt::PlanEntityType KxRsPlanEntitySwitch::type() const { return KxSt::kPlanEntitySwitch; }
ZcGePoint2d KxRsPlanEntitySwitch::startPoint(int) const { return position(); }
double KxRsPlanEntitySwitch::startEasting(int) const { return position().x; }
double KxRsPlanEntitySwitch::startNorthing(int) const { return position().y; }
ZcGePoint2d KxRsPlanEntitySwitch::endPoint(int) const { return position(); }
double KxRsPlanEntitySwitch::endEasting(int) const { return position().x; }
double KxRsPlanEntitySwitch::endNorthing(int) const { return position().y; }
// Start and end ask for the station of the same point, so the difference between them is 0, in
// agreement with length().
double KxRsPlanEntitySwitch::startStation(int) const { return planStationOf(position()); }
double KxRsPlanEntitySwitch::startOffset(int) const { return 0.0; }
double KxRsPlanEntitySwitch::endStation(int) const { return planStationOf(position()); }
double KxRsPlanEntitySwitch::endOffset(int) const { return 0.0; }
double KxRsPlanEntitySwitch::length(int) const { return 0.0; }

void KxRsPlanEntitySwitch::move(const ZcGeVector2d& offset) {
  assertWriteEnabled();
  m_position += offset;
}

// The position turns about the given base, and the direction of leg A turns by the same angle. The
// angles of B, C and D are relative to A and must stay as they are, or those legs would turn
// twice.
void KxRsPlanEntitySwitch::rotateBy(double angle, const ZcGePoint2d& base) {
  assertWriteEnabled();
  m_position.rotateBy(angle, base);
  ZcGeVector2d d(1.0, 0.0);
  d.rotateBy(m_items[0].angle).rotateBy(angle);
  m_items[0].angle = kxp::planAngleOf(d);
}

void KxRsPlanEntitySwitch::flip() {
  assertWriteEnabled();
  // Adding pi to leg A points the whole turnout the other way, since the other legs follow it. The
  // remainder keeps the result below a full turn: 3pi/2 becomes 5pi/2 and then pi/2. It takes the
  // sign of the sum, so a negative sum stays negative.
  m_items[0].angle = std::fmod(m_items[0].angle + std::numbers::pi, 2.0 * std::numbers::pi);
}

KxRsPlanEntity* KxRsPlanEntitySwitch::clone() const { return new KxRsPlanEntitySwitch(*this); }

// Builds a new entity that the caller has to take over. The block values of the legs, the station
// and the offset are not passed on, so an element made from this entity starts with its initial
// values for them.
ZcDbEntity* KxRsPlanEntitySwitch::acadEntity() const {
  assertReadEnabled();
  auto* e = new KxDbSwitch(ZcGePoint3d(m_position.x, m_position.y, 0.0), m_transit);
  e->setSwitchType(static_cast<KxDbSwitch::SwitchType>(m_switchType));
  e->setTransferType(static_cast<KxDbSwitch::TransferType>(m_switchTransferType));
  e->setNumber(m_number);
  e->setName(m_name);
  e->setDescription(m_description);
  e->setRailStation(m_railStation);
  e->setAngleA(m_items[0].angle);
  e->setAngleB(m_items[1].angle);
  e->setAngleC(m_items[2].angle);
  e->setAngleD(m_items[3].angle);
  e->setLengthA(m_items[0].length);
  e->setLengthB(m_items[1].length);
  e->setLengthC(m_items[2].length);
  e->setLengthD(m_items[3].length);
  return e;
}

// A point element can only lie in a range that has shrunk to its own position. In other cases
// piece stays null while the result is still 1, so callers have to look at the pointer.
int KxRsPlanEntitySwitch::getObjectSplitCurve(const ZcGePoint2d& from, const ZcGePoint2d& to,
                                              KxRsPlanEntity*& piece) const {
  piece = nullptr;
  if (kxp::planPointsEqual(from, to) && kxp::planPointsEqual(to, position())) {
    auto* s = new KxRsPlanEntitySwitch(*this);
    // The points are equal only within the comparison used by planPointsEqual. Taking over the
    // given one makes the piece start exactly where the caller cut.
    s->m_position = from;
    piece = s;
  }
  return 1;
}

// Both outputs are cleared before anything else, so no stale pointer survives the call. The result
// is constantly 1 and says nothing about whether a piece was made.
int KxRsPlanEntitySwitch::getObjectSplitCurves(const ZcGePoint2d& at, KxRsPlanEntity*& before,
                                               KxRsPlanEntity*& after) const {
  before = nullptr;
  after = nullptr;
  if (kxp::planPointsEqual(at, kxp::kInvalidPlanPoint)) before = clone();
  return 1;
}

// Base fields come first, then the version number, then this class. The reader depends on that
// order, and the final filerStatus() reports an error from the unchecked writes between.
Zcad::ErrorStatus KxRsPlanEntitySwitch::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxRsPlanEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // One byte is filed for each of the two enums, so their values have to stay within 0 to 255 to
  // come back unchanged.
  filer->writeUInt8(static_cast<std::uint8_t>(m_switchType));
  filer->writeUInt8(static_cast<std::uint8_t>(m_switchTransferType));
  filer->writePoint2d(m_position);
  filer->writeString(m_number);
  filer->writeString(m_name);
  filer->writeString(m_description);
  filer->writeString(m_railStation);
  filer->writeBoolean(m_transit);
  // The legs are written A to D, and within a leg the angle comes before the length, for the
  // values as for the block flags. Changing the item order or adding a field changes the file
  // layout and calls for a new version number.
  for (const KxStSwitchItem& item : m_items) {
    filer->writeDouble(item.angle);
    filer->writeDouble(item.length);
    filer->writeBoolean(item.blockAngle);
    filer->writeBoolean(item.blockLength);
  }
  filer->writeBoolean(m_blockStation);
  filer->writeBoolean(m_blockOffset);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsPlanEntitySwitch::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxRsPlanEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  // The version is read and checked by dwgInVersion but not used to choose between layouts below.
  // A change of layout needs a branch on it here, as the spiral element has for its second
  // version.
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The bytes are read into locals of the filed size and then converted. The enum members may be
  // wider than one byte, so they cannot be handed to readUInt8 directly.
  std::uint8_t kind = 0, transfer = 0;
  filer->readUInt8(&kind);
  m_switchType = static_cast<KxSt::SwitchType>(kind);
  filer->readUInt8(&transfer);
  m_switchTransferType = static_cast<KxSt::SwitchTransferType>(transfer);
  filer->readPoint2d(&m_position);
  filer->readString(m_number);
  filer->readString(m_name);
  filer->readString(m_description);
  filer->readString(m_railStation);
  filer->readBoolean(&m_transit);
  for (KxStSwitchItem& item : m_items) {
    filer->readDouble(&item.angle);
    filer->readDouble(&item.length);
    filer->readBoolean(&item.blockAngle);
    filer->readBoolean(&item.blockLength);
  }
  filer->readBoolean(&m_blockStation);
  filer->readBoolean(&m_blockOffset);
  return filer->filerStatus();
}

// The body is empty, so the element adds no graphics when asked to draw. To get something that can
// be shown, create the KxDbSwitch through acadEntity().
void KxRsPlanEntitySwitch::draw(ZcGiWorldDraw*) const {}
