// Label records of alignments kept inside a label set.
#include "KxRsAlignmentLabel.h"

#include "KxDbAlignment.h"

#include <appearance/KxDbStyleEntity.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>

#include <cmath>

namespace {

// The id when it is null or names a styled entity, else the null id.
ZcDbObjectId agLabelStyledEntityOrNull(const ZcDbObjectId& id) {
  // A null id is a legal "not set" and is returned without trying to open anything.
  if (id.isNull()) return id;
  KxDbStyleEntity* entity = nullptr;
  // Opening with the typed pointer tests existence and class at once. Any failure, such as an
  // erased object or one of another class, gives the null id. The object is closed at once because
  // only the test matters.
  if (zcdbOpenObject(entity, id, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  entity->close();
  return id;
}

}  // namespace

KxRsAlignmentLabel::KxRsAlignmentLabel(ZcDbObject* owner) : KxRsLabel(owner) {}

// Each of the following constructors makes one kind of label and sets only the fields that kind
// uses. The style goes through the base class, which holds it.
KxRsAlignmentLabel::KxRsAlignmentLabel(const ZcDbObjectId& styleId, int indexPI, const ZcDbObjectId& alignmentId)
    : m_type(KxAg::kStyleLabelPI), m_draggedPosition(0.0, 0.0), m_idAlignment(alignmentId), m_indexPI(indexPI) {
  KxRsLabel::setStyleId(styleId);
}

// The dragged position starts at the label's own point, while the other kinds start it at the
// origin.
KxRsAlignmentLabel::KxRsAlignmentLabel(const ZcDbObjectId& styleId, const ZcGePoint2d& position, int fixedXY)
    : m_type(KxAg::kStyleLabelSO), m_position(position), m_bFixedXY(fixedXY), m_draggedPosition(position) {
  KxRsLabel::setStyleId(styleId);
}

// The kind is kept in one byte and the element number in 32 bits, the widths dwgOutFields writes.
KxRsAlignmentLabel::KxRsAlignmentLabel(KxAg::StyleType type, const ZcDbObjectId& styleId, long entityNumber,
                                       double entityParam)
    : m_type(static_cast<std::uint8_t>(type)),
      m_entityNumber(static_cast<std::int32_t>(entityNumber)),
      m_entityParam(entityParam),
      m_draggedPosition(0.0, 0.0) {
  KxRsLabel::setStyleId(styleId);
}

KxRsAlignmentLabel::KxRsAlignmentLabel(const ZcDbObjectId& styleId, double station, const ZcDbObjectId& alignment,
                                       const ZcDbObjectId& profile1, const ZcDbObjectId& profile2)
    : m_type(KxAg::kStyleLabelPointOn),
      m_draggedPosition(0.0, 0.0),
      m_station(station),
      m_idAlignment(alignment),
      m_idProfile1(profile1),
      m_idProfile2(profile2) {
  KxRsLabel::setStyleId(styleId);
}

// The base class copies its own part and copyFields the rest, so construction and assignment
// cannot differ in what they take over.
KxRsAlignmentLabel::KxRsAlignmentLabel(const KxRsAlignmentLabel& other) : KxRsLabel(other) { copyFields(other); }

KxRsAlignmentLabel& KxRsAlignmentLabel::operator=(const KxRsAlignmentLabel& other) {
  // Assigning a label to itself returns before anything is copied.
  if (this == &other) return *this;
  KxRsLabel::operator=(other);
  copyFields(other);
  return *this;
}

KxRsAlignmentLabel::~KxRsAlignmentLabel() = default;

// The single list of what a copy takes over. A new stored field must be added here as well as in
// dwgOutFields and dwgInFields. m_pOwnerLabelSet is left out, so this step does not carry over the
// other label's set.
void KxRsAlignmentLabel::copyFields(const KxRsAlignmentLabel& other) {
  m_number = other.m_number;
  m_type = other.m_type;
  m_position = other.m_position;
  m_bFixedXY = other.m_bFixedXY;
  m_entityNumber = other.m_entityNumber;
  m_entityParam = other.m_entityParam;
  m_strName = other.m_strName;
  m_strDescription = other.m_strDescription;
  m_draggedPosition = other.m_draggedPosition;
  m_rotation = other.m_rotation;
  m_station = other.m_station;
  m_idAlignment = other.m_idAlignment;
  m_idProfile1 = other.m_idProfile1;
  m_idProfile2 = other.m_idProfile2;
  m_indexPI = other.m_indexPI;
}

// Turns an existing label into a PI label. Fields that belong to other kinds keep their old
// values, so readers must go by type() before relying on them. The write check comes before the
// first change, as in every setter here.
void KxRsAlignmentLabel::setAlignmentPI(const ZcDbObjectId& styleId, int indexPI, const ZcDbObjectId& alignmentId) {
  assertWriteEnabled();
  m_type = KxAg::kStyleLabelPI;
  KxRsLabel::setStyleId(styleId);
  m_indexPI = indexPI;
  m_idAlignment = alignmentId;
}

// Unlike the matching constructor, this leaves the dragged position as it was.
void KxRsAlignmentLabel::setPointSO(const ZcDbObjectId& styleId, const ZcGePoint2d& position, int fixedXY) {
  assertWriteEnabled();
  m_type = KxAg::kStyleLabelSO;
  KxRsLabel::setStyleId(styleId);
  m_position = position;
  m_bFixedXY = fixedXY;
}

void KxRsAlignmentLabel::setEntity(KxAg::StyleType type, const ZcDbObjectId& styleId, long entityNumber,
                                   double entityParam) {
  assertWriteEnabled();
  m_type = static_cast<std::uint8_t>(type);
  KxRsLabel::setStyleId(styleId);
  m_entityNumber = static_cast<std::int32_t>(entityNumber);
  m_entityParam = entityParam;
}

// The ids are stored as given. Whether they still lead to usable objects is tested only when they
// are read back through alignment(), profile1() and profile2().
void KxRsAlignmentLabel::setPointOn(const ZcDbObjectId& styleId, double station, const ZcDbObjectId& alignment,
                                    const ZcDbObjectId& profile1, const ZcDbObjectId& profile2) {
  assertWriteEnabled();
  m_type = KxAg::kStyleLabelPointOn;
  KxRsLabel::setStyleId(styleId);
  m_station = station;
  m_idAlignment = alignment;
  m_idProfile1 = profile1;
  m_idProfile2 = profile2;
}

int KxRsAlignmentLabel::number() const {
  assertReadEnabled();
  return m_number;
}

KxAg::StyleType KxRsAlignmentLabel::type() const {
  assertReadEnabled();
  return static_cast<KxAg::StyleType>(m_type);
}

ZcGePoint2d KxRsAlignmentLabel::position() const {
  assertReadEnabled();
  return m_position;
}

void KxRsAlignmentLabel::setPosition(const ZcGePoint2d& position) {
  assertWriteEnabled();
  m_position = position;
}

int KxRsAlignmentLabel::isFixedXY() const {
  assertReadEnabled();
  return m_bFixedXY;
}

void KxRsAlignmentLabel::setFixedXY(int fixed) {
  assertWriteEnabled();
  m_bFixedXY = fixed;
}

int KxRsAlignmentLabel::entityNumber() const {
  assertReadEnabled();
  return m_entityNumber;
}

void KxRsAlignmentLabel::setEntityNumber(int number) {
  assertWriteEnabled();
  m_entityNumber = number;
}

double KxRsAlignmentLabel::entityParam() const {
  assertReadEnabled();
  return m_entityParam;
}

void KxRsAlignmentLabel::setEntityParam(double param) {
  assertWriteEnabled();
  m_entityParam = param;
}

CString KxRsAlignmentLabel::name() const {
  assertReadEnabled();
  return m_strName;
}

void KxRsAlignmentLabel::setName(const CString& name) {
  // Compares under read access first and asks for write access only when the text really differs,
  // so setting the same name again does not count as a change. The comparison is case-sensitive.
  assertReadEnabled();
  if (m_strName.Compare(name) == 0) return;
  assertWriteEnabled();
  m_strName = name;
}

CString KxRsAlignmentLabel::description() const {
  assertReadEnabled();
  return m_strDescription;
}

void KxRsAlignmentLabel::setDescription(const CString& text) {
  assertWriteEnabled();
  m_strDescription = text;
}

ZcGePoint2d KxRsAlignmentLabel::draggedPosition() const {
  assertReadEnabled();
  return m_draggedPosition;
}

void KxRsAlignmentLabel::setDraggedPosition(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_draggedPosition = point;
}

double KxRsAlignmentLabel::rotation() const {
  assertReadEnabled();
  return m_rotation;
}

void KxRsAlignmentLabel::setRotation(double angle) {
  assertWriteEnabled();
  m_rotation = angle;
}

// Unit vector of the rotation, which is in radians: 0 gives (1,0) and pi/2 gives (0,1).
ZcGeVector2d KxRsAlignmentLabel::direction() const {
  assertReadEnabled();
  return ZcGeVector2d(std::cos(m_rotation), std::sin(m_rotation));
}

double KxRsAlignmentLabel::station() const {
  assertReadEnabled();
  return m_station;
}

void KxRsAlignmentLabel::setStation(double station) {
  assertWriteEnabled();
  m_station = station;
}

// Returns the stored id only if it can still be used as an alignment, else the null id. The member
// itself is not cleared, so a later call tests it again.
ZcDbObjectId KxRsAlignmentLabel::alignment() const {
  assertReadEnabled();
  if (m_idAlignment.isNull()) return m_idAlignment;
  KxDbAlignment* alignment = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(alignment, m_idAlignment, ZcDb::kForRead);
  if (es == Zcad::eOk) {
    alignment->close();
    return m_idAlignment;
  }
  // An alignment already open for write or for notification refuses a read open although it
  // exists. These two errors therefore count as present, which matters when the label is asked
  // while its alignment is being edited.
  return es == Zcad::eWasOpenForWrite || es == Zcad::eWasOpenForNotify ? m_idAlignment : ZcDbObjectId::kNull;
}

void KxRsAlignmentLabel::setAlignment(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idAlignment = id;
}

// Filters the stored id through an open test, so a caller gets the null id for a profile that
// cannot be opened. The stored id stays unchanged.
ZcDbObjectId KxRsAlignmentLabel::profile1() const {
  assertReadEnabled();
  return agLabelStyledEntityOrNull(m_idProfile1);
}

void KxRsAlignmentLabel::setProfile1(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idProfile1 = id;
}

ZcDbObjectId KxRsAlignmentLabel::profile2() const {
  assertReadEnabled();
  return agLabelStyledEntityOrNull(m_idProfile2);
}

void KxRsAlignmentLabel::setProfile2(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idProfile2 = id;
}

int KxRsAlignmentLabel::indexPI() const {
  assertReadEnabled();
  return m_indexPI;
}

void KxRsAlignmentLabel::setIndexPI(int index) {
  assertWriteEnabled();
  m_indexPI = index;
}

void KxRsAlignmentLabel::drawLabel(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* entity) {
  assertReadEnabled();
  KxRsLabel::drawLabel(draw, style, entity);
}

// Writes the base part, the record version and then the fields. dwgInFields reads in exactly this
// order, so a new field belongs at the end, together with a higher version number. Results of the
// single writes are not tested, because the filer keeps its error state and the last line returns
// it.
Zcad::ErrorStatus KxRsAlignmentLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxRsLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeInt32(m_number);
  filer->writeUInt8(m_type);
  filer->writePoint2d(m_position);
  filer->writeBoolean(m_bFixedXY);
  filer->writeInt32(m_entityNumber);
  filer->writeDouble(m_entityParam);
  filer->writeString(m_strName);
  filer->writeString(m_strDescription);
  filer->writePoint2d(m_draggedPosition);
  filer->writeDouble(m_rotation);
  filer->writeDouble(m_station);
  // Soft pointers refer to the alignment and profiles without owning them or keeping them from
  // being erased, which is why the getters test the ids.
  filer->writeSoftPointerId(m_idAlignment);
  filer->writeSoftPointerId(m_idProfile1);
  filer->writeSoftPointerId(m_idProfile2);
  filer->writeInt32(m_indexPI);
  return filer->filerStatus();
}

// Reads the record that dwgOutFields writes, and also the shorter first version. Reading stops at
// the first failure, and the filer's status is the result on every path after the version.
Zcad::ErrorStatus KxRsAlignmentLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxRsLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // With version 0 no field is read and the label keeps its current values.
  if (version == 0) return filer->filerStatus();
  // Each field takes its value once it is read: a record cut short keeps
  // what was read before the cut and its current values after it.
  auto ok = [filer] { return filer->filerStatus() == Zcad::eOk; };
  // The helpers read into a local first and touch the field only if the filer is still in order.
  // They return that state, so calls can be chained with && and stop at the first failed read.
  auto int32 = [&](std::int32_t& field) {
    std::int32_t v = 0;
    filer->readInt32(&v);
    if (ok()) field = v;
    return ok();
  };
  auto real = [&](double& field) {
    double v = 0.0;
    filer->readDouble(&v);
    if (ok()) field = v;
    return ok();
  };
  auto point = [&](ZcGePoint2d& field) {
    ZcGePoint2d v;
    filer->readPoint2d(&v);
    if (ok()) field = v;
    return ok();
  };
  auto text = [&](CString& field) {
    CString v;
    filer->readString(v);
    if (ok()) field = v;
    return ok();
  };
  auto id = [&](ZcDbObjectId& field) {
    ZcDbSoftPointerId v;
    filer->readSoftPointerId(&v);
    if (ok()) field = v;
    return ok();
  };
  if (!int32(m_number)) return filer->filerStatus();
  std::uint8_t type = 0;
  filer->readUInt8(&type);
  if (!ok()) return filer->filerStatus();
  // The numbers are translated for version 1 only: a stored 37 becomes kStyleLabelTangent there,
  // while a 37 in a later record is taken as it stands. Kinds outside 36 to 39 pass through
  // unchanged.
  if (version == 1) {
    // The kinds as the first record numbered them.
    switch (type) {
      case 36: type = KxAg::kStyleLabelSO; break;
      case 37: type = KxAg::kStyleLabelTangent; break;
      case 38: type = KxAg::kStyleLabelCurve; break;
      case 39: type = KxAg::kStyleLabelSpiral; break;
      default: break;
    }
  }
  // Assigned after the translation, so the member never holds a number of the first version's
  // scheme for these four kinds.
  m_type = type;
  if (!point(m_position)) return filer->filerStatus();
  int fixed = 0;
  filer->readBoolean(&fixed);
  if (!ok()) return filer->filerStatus();
  m_bFixedXY = fixed;
  // A version 1 record ends with the element parameter. Reading on would take bytes that belong to
  // whatever follows, so the name and all later fields keep their current values.
  if (!int32(m_entityNumber) || !real(m_entityParam) || version == 1) return filer->filerStatus();
  // The order of this chain is the file order. The first read that fails ends it, and the status
  // returned below tells the caller.
  if (text(m_strName) && text(m_strDescription) && point(m_draggedPosition) && real(m_rotation) &&
      real(m_station) && id(m_idAlignment) && id(m_idProfile1) && id(m_idProfile2))
    int32(m_indexPI);
  return filer->filerStatus();
}

// Hands out the stored pointer as it is; the caller does not become its owner.
KxDbAlignmentLabelSet* KxRsAlignmentLabel::ownerLabelSet() const {
  assertReadEnabled();
  return m_pOwnerLabelSet;
}
