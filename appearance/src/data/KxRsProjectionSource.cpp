// Projection sources and their named sets.
#include <appearance/KxRsProjectionSource.h>
#include <appearance/KxRsProjectionSourceSet.h>

#include <appearance/KxStDrawing.h>
#include <appearance/KxStNoValue.h>
#include <foundation/KxBsUniqueName.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <db/Entity.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {


// Names compare without regard to case, so "Axis" and "AXIS" are one name. Both setName() and
// contains() use this test and therefore agree on what a duplicate is.
bool sameName(const CString& a, const CString& b) { return a.CompareNoCase(b.GetString()) == 0; }

}  // namespace

// ---------------------------------------------------------------------------
// KxRsProjectionSource

KxRsProjectionSource::KxRsProjectionSource(ZcDbObject* owner) : KxRsObject(owner) {}

// The copy belongs to no set: m_ownerSet starts null while all the descriptive fields are taken
// over. Until a set adopts the copy, setName() has no siblings to check the new name against.
KxRsProjectionSource::KxRsProjectionSource(const KxRsProjectionSource& other)
    : KxRsObject(other),
      m_name(other.m_name),
      m_description(other.m_description),
      m_objectType(other.m_objectType),
      m_semanticMaterial(other.m_semanticMaterial),
      m_semanticDiameter(other.m_semanticDiameter),
      m_semanticCount(other.m_semanticCount),
      m_semanticNote(other.m_semanticNote),
      m_elevationType(other.m_elevationType),
      m_elevationDelta(other.m_elevationDelta),
      m_elevationObjectName(other.m_elevationObjectName),
      m_projectionEntityId(other.m_projectionEntityId),
      m_objectName(other.m_objectName),
      m_ownerSet(nullptr) {}

// Assignment replaces the content only. m_ownerSet is left alone, so a source that sits in a set
// stays in that set after taking another source's values.
KxRsProjectionSource& KxRsProjectionSource::operator=(const KxRsProjectionSource& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_name = other.m_name;
  m_description = other.m_description;
  m_objectType = other.m_objectType;
  m_semanticMaterial = other.m_semanticMaterial;
  m_semanticDiameter = other.m_semanticDiameter;
  m_semanticCount = other.m_semanticCount;
  m_semanticNote = other.m_semanticNote;
  m_elevationType = other.m_elevationType;
  m_elevationDelta = other.m_elevationDelta;
  m_elevationObjectName = other.m_elevationObjectName;
  m_projectionEntityId = other.m_projectionEntityId;
  m_objectName = other.m_objectName;
  return *this;
}

KxRsProjectionSource::~KxRsProjectionSource() = default;

// The order and width of these writes are the record format, and dwgInFields() must read the same
// fields in the same order. The results of the single writes are not tested; the filer's status at
// the end stands for the whole record. m_ownerSet is not filed, because the set gives it back
// through append() when it reads its sources.
Zcad::ErrorStatus KxRsProjectionSource::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(m_name);
  filer->writeString(m_description);
  filer->writeInt32(m_objectType);
  filer->writeString(m_semanticMaterial);
  filer->writeDouble(m_semanticDiameter);
  filer->writeInt32(m_semanticCount);
  filer->writeString(m_semanticNote);
  filer->writeInt32(m_elevationType);
  filer->writeDouble(m_elevationDelta);
  filer->writeString(m_elevationObjectName);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_projectionEntityId));
  filer->writeString(m_objectName);
  return filer->filerStatus();
}

// A version that dwgInVersion() does not accept ends the read before any member is touched. After
// that the fields are read straight into the object, so a read that fails halfway can leave a mix
// of new and old values, and the caller has to look at the returned status.
Zcad::ErrorStatus KxRsProjectionSource::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The integers pass through 32-bit locals because the record holds 32-bit values whatever
  // integer type the members have. They start at 0, so a read that delivers nothing does not put
  // an indeterminate value into a member.
  std::int32_t objectType = 0, count = 0, elevationType = 0;
  ZcDbSoftPointerId entity;
  filer->readString(m_name);
  filer->readString(m_description);
  filer->readInt32(&objectType);
  m_objectType = objectType;
  filer->readString(m_semanticMaterial);
  filer->readDouble(&m_semanticDiameter);
  filer->readInt32(&count);
  m_semanticCount = count;
  filer->readString(m_semanticNote);
  filer->readInt32(&elevationType);
  m_elevationType = elevationType;
  filer->readDouble(&m_elevationDelta);
  filer->readString(m_elevationObjectName);
  filer->readSoftPointerId(&entity);
  m_projectionEntityId = entity;
  filer->readString(m_objectName);
  return filer->filerStatus();
}

CString KxRsProjectionSource::name() const {
  assertReadEnabled();
  return m_name;
}

// Returns 1 only when the name was changed. An empty name, a name already used in the owning set,
// and the present name in any letter case all give 0: with "Axis" stored, setName("AXIS") returns
// 0 and "Axis" stays.
int KxRsProjectionSource::setName(const CString& name) {
  assertReadEnabled();
  if (name.IsEmpty() || sameName(name, m_name)) return 0;
  // The set's search includes this source too, but its own name was already ruled out by the line
  // above, so a hit here means another source holds the name.
  if (m_ownerSet != nullptr && m_ownerSet->contains(name)) return 0;
  // Write access is demanded only once the change is certain, so a refused name needs no more than
  // read access.
  assertWriteEnabled();
  m_name = name;
  return 1;
}

CString KxRsProjectionSource::description() const {
  assertReadEnabled();
  return m_description;
}

void KxRsProjectionSource::setDescription(const CString& text) {
  assertWriteEnabled();
  m_description = text;
}

int KxRsProjectionSource::objectType() const {
  assertReadEnabled();
  return m_objectType;
}

void KxRsProjectionSource::setObjectType(int type) {
  assertWriteEnabled();
  m_objectType = type;
}

CString KxRsProjectionSource::semanticMaterial() const {
  assertReadEnabled();
  return m_semanticMaterial;
}

void KxRsProjectionSource::setSemanticMaterial(const CString& text) {
  assertWriteEnabled();
  m_semanticMaterial = text;
}

double KxRsProjectionSource::semanticDiameter() const {
  assertReadEnabled();
  return m_semanticDiameter;
}

void KxRsProjectionSource::setSemanticDiameter(double value) {
  assertWriteEnabled();
  m_semanticDiameter = value;
}

long KxRsProjectionSource::semanticCount() const {
  assertReadEnabled();
  return m_semanticCount;
}

void KxRsProjectionSource::setSemanticCount(long value) {
  assertWriteEnabled();
  // The count is filed as a 32-bit integer.
  m_semanticCount = static_cast<int>(value);
}

CString KxRsProjectionSource::semanticNote() const {
  assertReadEnabled();
  return m_semanticNote;
}

void KxRsProjectionSource::setSemanticNote(const CString& text) {
  assertWriteEnabled();
  m_semanticNote = text;
}

int KxRsProjectionSource::elevationType() const {
  assertReadEnabled();
  return m_elevationType;
}

void KxRsProjectionSource::setElevationType(int type) {
  assertWriteEnabled();
  m_elevationType = type;
}

double KxRsProjectionSource::elevationDelta() const {
  assertReadEnabled();
  return m_elevationDelta;
}

void KxRsProjectionSource::setElevationDelta(double value) {
  assertWriteEnabled();
  m_elevationDelta = value;
}

CString KxRsProjectionSource::elevationObjectName() const {
  assertReadEnabled();
  return m_elevationObjectName;
}

void KxRsProjectionSource::setElevationObjectName(const CString& text) {
  assertWriteEnabled();
  m_elevationObjectName = text;
}

ZcDbObjectId KxRsProjectionSource::projectionEntityId() const {
  assertReadEnabled();
  return m_projectionEntityId;
}

void KxRsProjectionSource::setProjectionEntityId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_projectionEntityId = id;
}

CString KxRsProjectionSource::objectName() const {
  assertReadEnabled();
  return m_objectName;
}

void KxRsProjectionSource::setObjectName(const CString& text) { m_objectName = text; }

KxRsProjectionSourceSet* KxRsProjectionSource::ownerSet() const {
  assertReadEnabled();
  return m_ownerSet;
}

void KxRsProjectionSource::setOwnerSet(KxRsProjectionSourceSet* set) { m_ownerSet = set; }

// The default branch matters: setObjectType() and dwgInFields() store any integer unchecked, so a
// code without a case here still gets the general label.
CString KxRsProjectionSource::objectTypeName() const {
  assertReadEnabled();
  switch (m_objectType) {
    case KxSt::kProjectionPlatformPoint: return L"Точка платформы";
    case KxSt::kProjectionPlatformBlock: return L"Блок платформы";
    case KxSt::kProjectionPolyline2d: return L"2D полилиния";
    case KxSt::kProjectionPolyline3d: return L"3D полилиния";
    case KxSt::kProjectionSpline: return L"Сплайн";
    case KxSt::kProjectionGeoPoint: return L"Геоточка";
    case KxSt::kProjectionGeoLine: return L"Геолиния";
    case KxSt::kProjectionPlatformLine: return L"Линия платформы";
    case KxSt::kProjectionLine: return L"Линия";
    case KxSt::kProjectionPlatformArc: return L"Дуга платформы";
    case KxSt::kProjectionArc: return L"Дуга";
    case KxSt::kProjectionSpiral: return L"Клотоида";
    case KxSt::kProjectionNetwork: return L"Сеть";
    default: return L"Проекция";
  }
}

// Two results without a layer name have to be told apart: the no-value text means there is no
// entity or it could not be opened, while an empty string means the entity opened but its layer id
// is null.
CString KxRsProjectionSource::objectLayerName() const {
  assertReadEnabled();
  ZcDbEntity* entity = nullptr;
  if (m_projectionEntityId.isNull() || zcdbOpenObject(entity, m_projectionEntityId, ZcDb::kForRead) != Zcad::eOk ||
      entity == nullptr)
    return KxSt::kNoValueText;
  const ZcDbObjectId layerId = entity->layerId();
  const CString layer = layerId.isNull() ? CString() : kxstGetLayerName(layerId);
  // The entity was opened for read above and must be closed on this path, or it would stay open
  // and block a later open for write. The name is already held in a local by then.
  entity->close();
  return layer;
}

// ---------------------------------------------------------------------------
// KxRsProjectionSourceSet

KxRsProjectionSourceSet::KxRsProjectionSourceSet(ZcDbObject* owner) : KxRsObject(owner) {}

// This is a deep copy: each source is duplicated, so the two sets never share a pointer that both
// destructors would delete. The copies point to this set and its database owner, not to those of
// the other set. They go straight into m_sources, without the write assertion that append() makes.
KxRsProjectionSourceSet::KxRsProjectionSourceSet(const KxRsProjectionSourceSet& other)
    : KxRsObject(other), m_name(other.m_name), m_description(other.m_description) {
  for (int i = 0; i < other.m_sources.length(); ++i) {
    auto* copy = new KxRsProjectionSource(*other.m_sources[i]);
    copy->setOwnerDbObject(ownerDbObject());
    copy->setOwnerSet(this);
    m_sources.append(copy);
  }
}

KxRsProjectionSourceSet& KxRsProjectionSourceSet::operator=(const KxRsProjectionSourceSet& other) {
  // Without this test a self-assignment would delete the sources in removeAll() and then find
  // nothing left to copy.
  if (this == &other) return *this;
  m_name = other.m_name;
  m_description = other.m_description;
  removeAll();
  // append() ties each fresh copy to this set and its owner, since the source's copy constructor
  // leaves the set pointer null.
  for (int i = 0; i < other.m_sources.length(); ++i) append(new KxRsProjectionSource(*other.m_sources[i]));
  return *this;
}

// The set owns its sources through raw pointers, so pointers handed out by at() are dead once the
// set is gone.
KxRsProjectionSourceSet::~KxRsProjectionSourceSet() {
  for (int i = 0; i < m_sources.length(); ++i) delete m_sources[i];
}

// Sources carry the same database owner as their set. Changing the set's owner must therefore
// reach the sources already held; those added later get it in append().
void KxRsProjectionSourceSet::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (int i = 0; i < m_sources.length(); ++i) m_sources[i]->setOwnerDbObject(owner);
}

Zcad::ErrorStatus KxRsProjectionSourceSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(m_name);
  filer->writeString(m_description);
  // The count goes before the records because dwgInFields() uses it to know how many sources
  // follow.
  filer->writeInt32(m_sources.length());
  for (int i = 0; i < m_sources.length(); ++i) {
    const Zcad::ErrorStatus es = m_sources[i]->dwgOutFields(filer);
    if (es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsProjectionSourceSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  filer->readString(m_name);
  filer->readString(m_description);
  // The old sources go only after the version was accepted, so a refused record leaves the set as
  // it was. A count of zero or less then gives an empty set.
  removeAll();
  std::int32_t n = 0;
  filer->readInt32(&n);
  for (std::int32_t i = 0; i < n; ++i) {
    // The unique_ptr frees a half-read source on the early return below. On success release()
    // passes it to the set, which deletes it from then on.
    auto source = std::make_unique<KxRsProjectionSource>();
    // A source that fails to read ends the set's reading with its status: a
    // corrupt count would otherwise create sources until memory runs out, and
    // a newer source record would be reported as read. The sources read
    // before stay.
    const Zcad::ErrorStatus es = source->dwgInFields(filer);
    if (es != Zcad::eOk) return es;
    append(source.release());
  }
  return filer->filerStatus();
}

CString KxRsProjectionSourceSet::name() const {
  assertReadEnabled();
  return m_name;
}

void KxRsProjectionSourceSet::setName(const CString& name) {
  assertWriteEnabled();
  m_name = name;
}

CString KxRsProjectionSourceSet::description() const {
  assertReadEnabled();
  return m_description;
}

void KxRsProjectionSourceSet::setDescription(const CString& text) {
  assertWriteEnabled();
  m_description = text;
}

int KxRsProjectionSourceSet::count() const {
  assertReadEnabled();
  return m_sources.length();
}

// The index must lie within 0 to count() - 1, as it is not checked here. The set keeps ownership
// of the returned source, so the caller must not delete it.
KxRsProjectionSource* KxRsProjectionSourceSet::at(int index) const {
  assertReadEnabled();
  return m_sources[index];
}

// An empty name is never reported as present, even if some source in the set has no name yet.
int KxRsProjectionSourceSet::contains(const CString& name) const {
  assertReadEnabled();
  if (name.IsEmpty()) return 0;
  for (int i = 0; i < m_sources.length(); ++i)
    if (sameName(m_sources[i]->name(), name)) return 1;
  return 0;
}

// The set takes ownership of the source, so the caller must not delete it or append it to a second
// set. Names are not compared here; a caller that needs them unique asks contains() or nextName()
// first.
void KxRsProjectionSourceSet::append(KxRsProjectionSource* source) {
  // No source: nothing is appended (a null entry would crash every walk).
  if (source == nullptr) return;
  assertWriteEnabled();
  source->setOwnerDbObject(ownerDbObject());
  source->setOwnerSet(this);
  m_sources.append(source);
}

// An index out of range is ignored. Later sources move down by one: after removeAt(0) on three
// sources, the former index 1 is index 0, so a loop that removes several should run from the end.
void KxRsProjectionSourceSet::removeAt(int index) {
  if (index < 0 || index >= m_sources.length()) return;
  assertWriteEnabled();
  delete m_sources[index];
  m_sources.removeAt(index);
}

void KxRsProjectionSourceSet::removeAll() {
  assertWriteEnabled();
  for (int i = 0; i < m_sources.length(); ++i) delete m_sources[i];
  m_sources.removeAll();
}

// The name is only proposed, not reserved: two calls without an append() or a rename in between
// give the same result. An empty base comes back unchanged, because contains() never finds an
// empty name.
CString KxRsProjectionSourceSet::nextName(const CString& base) const {
  auto taken = [this](const CString& candidate) { return contains(candidate) != 0; };
  if (!taken(base)) return base;
  // If no free numbered name is found, the base itself is returned although it is taken, so the
  // result is not a guarantee of uniqueness.
  return kxbs::firstFreeNumberedName(base, taken, 999999).value_or(base);
}
