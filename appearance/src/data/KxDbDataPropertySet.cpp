// User property sets.
#include <appearance/KxDbDataPropertySet.h>

#include <appearance/KxDbDataStorage.h>
#include <appearance/KxDbSemanticStorage.h>
#include <appearance/KxRsDataProperty.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStXDataLinks.h>
#include <primitives/KxDbFiling.h>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <toolkit/KxUtDatabase.h>

#include "KxStDataRegistry.h"
#include "KxStInternal.h"

#include <algorithm>
#include <memory>
#include <vector>

// Keeps an ordered list of property definitions that the set owns, and the id of a separate
// storage object that holds the values. Definitions enter through append, which keeps names
// distinct and hands out numbers from a running counter. Editing the list does not touch the
// storage, so updateStorage has to be called afterwards to bring the stored records into step.
// Copying, deep cloning and erasing each deal with the storage too, so that a set ends up with its
// own one and shares its erased state. Filing writes the definitions, the storage id, the registry
// flag and the counter in a fixed order.
ZCRX_DXF_DEFINE_MEMBERS(KxDbDataPropertySet, L"KxDbStyleObject", 33, 4, 3071, L"KXDBDATAPROPERTYSET",
                        kxstClassAppText(L"KxAppearance", L"Набор свойств", KxStAppTextStyle::kCompactLabel))

KxDbDataPropertySet::KxDbDataPropertySet(int isSemanticRegistry)
    : m_arrProperties(0, 8), m_bSemanticRegistry(isSemanticRegistry != 0 ? 1 : 0), m_nNextNumber(1) {}

// The members get a valid empty state first, because operator= works on an object that is already
// built.
KxDbDataPropertySet::KxDbDataPropertySet(const KxDbDataPropertySet& other)
    : KxDbStyleObject(other), m_arrProperties(0, 8), m_bSemanticRegistry(0), m_nNextNumber(1) {
  *this = other;
}

KxDbDataPropertySet& KxDbDataPropertySet::operator=(const KxDbDataPropertySet& other) {
  if (this == &other) return *this;
  KxDbStyleObject::operator=(other);
  // The properties are cloned because each set deletes its own list; shared pointers would be
  // deleted twice.
  kxst::cloneItems(m_arrProperties, other.m_arrProperties, this);
  // Only the id is taken over, so after a plain assignment both sets name the same storage.
  // copyFrom is the path that goes on to create a separate one.
  m_idStorage = other.m_idStorage;
  m_bSemanticRegistry = other.m_bSemanticRegistry;
  m_nNextNumber = other.m_nNextNumber;
  return *this;
}

KxDbDataPropertySet::~KxDbDataPropertySet() { destroyProperties(); }

// removeAll and dwgInFields count on the list being empty after this call.
void KxDbDataPropertySet::destroyProperties() { kxst::deleteItems(m_arrProperties); }

// Ownership of the result depends on the arguments. Without a name, or with a name but no set, the
// caller owns the new property; with both, the set owns it and the returned pointer is only
// borrowed. Null means an unknown kind or a refusal by the set.
KxRsDataProperty* KxDbDataPropertySet::createProperty(KxSt::DataPropertyType kind, const CString& name,
                                                      KxDbDataPropertySet* set) {
  KxRsDataProperty* property = nullptr;
  switch (kind) {
    case KxSt::kDataPropertyBoolean:
      property = new KxRsDataPropertyBoolean();
      break;
    case KxSt::kDataPropertyInteger:
      property = new KxRsDataPropertyInteger();
      break;
    case KxSt::kDataPropertyString:
      property = new KxRsDataPropertyString();
      break;
    case KxSt::kDataPropertyDouble:
      property = new KxRsDataPropertyDouble();
      break;
    case KxSt::kDataPropertyHyperlink:
      property = new KxRsDataPropertyHyperlink();
      break;
    default:
      return nullptr;
  }
  if (name.IsEmpty()) return property;
  if (set == nullptr) {
    property->setNameDirect(name);
    return property;
  }
  // The name is made free first, since append refuses one that is already taken.
  property->setNameDirect(set->nextName(name));
  // A refused property has not passed to the set, so it must be deleted here.
  if (!set->append(property)) {
    delete property;
    return nullptr;
  }
  return property;
}

int KxDbDataPropertySet::count() const {
  assertReadEnabled();
  return m_arrProperties.length();
}

KxRsDataProperty* KxDbDataPropertySet::at(int index) const {
  assertReadEnabled();
  return m_arrProperties.isValid(index) ? m_arrProperties[index] : nullptr;
}

// Case is ignored, so names differing only in case count as the same property, both here and in
// the duplicate check of append.
KxRsDataProperty* KxDbDataPropertySet::atName(const CString& name) const {
  assertReadEnabled();
  return kxst::firstItem(m_arrProperties,
                         [&name](const KxRsDataProperty& p) { return p.m_strName.CompareNoCase(name.GetString()) == 0; });
}

KxRsDataProperty* KxDbDataPropertySet::atNumber(int number) const {
  assertReadEnabled();
  return kxst::firstItem(m_arrProperties, [number](const KxRsDataProperty& p) { return p.m_nNumber == number; });
}

int KxDbDataPropertySet::isExistByNumber(int number) const { return atNumber(number) != nullptr ? 1 : 0; }
int KxDbDataPropertySet::isExistByName(const CString& name) const { return atName(name) != nullptr ? 1 : 0; }

int KxDbDataPropertySet::isExistByGuid(const CString& guidText) const {
  assertReadEnabled();
  for (const KxRsDataProperty* property : m_arrProperties)
    if (property->propertyGUIDString().CompareNoCase(guidText.GetString()) == 0) return 1;
  return 0;
}

// guidText is left unchanged when the name is unknown; KxDbDataStorage::convertValueNameToGuid
// relies on this to return an empty string.
int KxDbDataPropertySet::getGuidByName(const CString& name, CString& guidText) const {
  const KxRsDataProperty* property = atName(name);
  if (property == nullptr) return 0;
  guidText = property->propertyGUIDString();
  return 1;
}

// 0 stands for not found, as the counter behind append starts at 1 in a new set.
int KxDbDataPropertySet::numberByName(const CString& name) const {
  const KxRsDataProperty* property = atName(name);
  return property != nullptr ? property->m_nNumber : 0;
}

// The set takes ownership only when 1 is returned; after 0 the property still belongs to the
// caller.
int KxDbDataPropertySet::append(KxRsDataProperty* property) {
  assertWriteEnabled();
  if (property == nullptr || isExistByName(property->m_strName)) return 0;
  // Any number the property had is replaced. Removal does not lower the counter, so numbers are
  // not reused: after 1, 2 and 3, removing 2 still makes the next one 4.
  property->m_nNumber = m_nNextNumber++;
  property->setOwnerDbObject(this);
  m_arrProperties.append(property);
  return 1;
}

int KxDbDataPropertySet::movePropertyUp(int index) {
  assertWriteEnabled();
  if (index == 0) return 0;
  // Only the position changes; each property keeps its number, so lookups by number are
  // unaffected.
  m_arrProperties.swap(index, index - 1);
  return 1;
}

int KxDbDataPropertySet::movePropertyDown(int index) {
  assertWriteEnabled();
  if (index == m_arrProperties.length() - 1) return 0;
  m_arrProperties.swap(index, index + 1);
  return 1;
}

void KxDbDataPropertySet::removeAt(int index) {
  assertWriteEnabled();
  if (!m_arrProperties.isValid(index)) return;
  // The array holds plain pointers, so the object is deleted before its slot goes. Stored records
  // keep the value until updateStorage runs.
  delete m_arrProperties[index];
  m_arrProperties.removeAt(index);
}

void KxDbDataPropertySet::removeAll() {
  assertWriteEnabled();
  destroyProperties();
}

// Candidates are tested with isExistByName, the same check that append makes, so the name returned
// is one append accepts.
CString KxDbDataPropertySet::nextName(const CString& name) const {
  return kxst::uniqueName(name, [this](const CString& candidate) { return isExistByName(candidate) != 0; });
}

int KxDbDataPropertySet::isSemanticRegistry() const {
  assertReadEnabled();
  return m_bSemanticRegistry;
}

ZcDbObjectId KxDbDataPropertySet::storageId() const {
  assertReadEnabled();
  return m_idStorage;
}

int KxDbDataPropertySet::createStorage() {
  assertWriteEnabled();
  // The storage needs a database and an owner id, so a set not yet in a database gets none. A set
  // that already has a storage keeps it.
  if (objectId().isNull() || database() == nullptr || !m_idStorage.isNull()) return 0;
  ZcDbObject* storage = nullptr;
  if (m_bSemanticRegistry)
    storage = new KxDbSemanticStorage();
  else
    storage = new KxDbDataStorage();
  return kxst::addOwnedStorage(this, storage, m_idStorage) ? 1 : 0;
}

int KxDbDataPropertySet::updateStorage() {
  assertReadEnabled();
  if (m_idStorage.isNull()) return 0;
  KxDbStorage* storage = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(storage, m_idStorage, ZcDb::kForWrite); es != Zcad::eOk)
    kxst::failStatus(L"KxDbDataPropertySet", 274, es);
  // The set passes itself, already open, so the storage does not have to open its owner.
  storage->updateStorage(this);
  storage->close();
  return 1;
}

Zcad::ErrorStatus KxDbDataPropertySet::copyFrom(const ZcRxObject* other) {
  // Remembered now because the base copy may replace m_idStorage with the source's id.
  const ZcDbObjectId before = m_idStorage;
  if (const Zcad::ErrorStatus es = KxDbStyleObject::copyFrom(other); es != Zcad::eOk) return es;
  const auto* source = dynamic_cast<const KxDbDataPropertySet*>(other);
  const ZcDbObjectId sourceStorage = source != nullptr ? source->m_idStorage : ZcDbObjectId::kNull;
  // Let go of the storage held now; erase only one that this set owns and
  // the source does not use.
  for (const ZcDbObjectId& held : {before, m_idStorage}) {
    if (held.isNull() || held == sourceStorage) continue;
    ZcDbObject* storage = nullptr;
    // When both ids in the list are equal and the first pass erased the storage, this open fails
    // on the second pass, so nothing is erased twice.
    if (zcdbOpenObject(storage, held, ZcDb::kForWrite) != Zcad::eOk) continue;
    if (storage->ownerId() == objectId()) storage->erase();
    storage->close();
  }
  // Must come before createStorage, which does nothing while an id is still held.
  m_idStorage = ZcDbObjectId::kNull;
  createStorage();
  return Zcad::eOk;
}

int KxDbDataPropertySet::cleanupAfterDeepClone() {
  assertWriteEnabled();
  // The clone of the source's storage came along with the copy; the copy
  // starts with a new, empty storage of its own instead.
  kxst::eraseOwnedStorage(m_idStorage, objectId());
  m_idStorage = ZcDbObjectId::kNull;
  createStorage();
  return 1;
}

Zcad::ErrorStatus KxDbDataPropertySet::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbStyleObject::subErase(erasing); es != Zcad::eOk) return es;
  if (ownerId().isNull() || m_idStorage.isNull()) return Zcad::eOk;
  ZcDbObject* storage = nullptr;
  // The last argument lets an erased storage open; without it, unerasing the set could not bring
  // its storage back.
  if (zcdbOpenObject(storage, m_idStorage, ZcDb::kForWrite, true) == Zcad::eOk) {
    // The call is made only when the state differs, so a storage already in the wanted state is
    // left alone.
    if (storage->isErased() != erasing) storage->erase(erasing);
    storage->close();
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbDataPropertySet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_arrProperties.length());
  for (const KxRsDataProperty* property : m_arrProperties) {
    // The kind goes ahead of the fields because the reader must create the right class before it
    // can read them.
    filer->writeUInt8(static_cast<std::uint8_t>(property->propertyType()));
    property->dwgOutFields(filer);
  }
  // Filed as an ownership reference, so deep cloning the set clones the storage as well;
  // cleanupAfterDeepClone then replaces that clone.
  filer->writeSoftOwnershipId(m_idStorage);
  filer->writeBoolean(m_bSemanticRegistry);
  filer->writeInt32(m_nNextNumber);
  return filer->filerStatus();
}

namespace {

// After an object-data set is read: every object in its list of referring
// objects whose object data no longer name the set leaves the list.
void DropReferencesNotNamingTheSet(KxDbDataPropertySet& set) {
  // A separate copy of the list is walked, so removing references inside the loop does not disturb
  // it.
  ZcDbObjectIdArray users;
  set.referenceEntityGetArray(users);
  for (const ZcDbObjectId& user : users) {
    // An object that does not open is kept: while a drawing loads, the
    // objects filed after this set are not read yet and do not open, and
    // dropping them would lose the attachment of every one of them.
    ZcDbObject* object = nullptr;
    if (zcdbOpenObject(object, user, ZcDb::kForRead, true) != Zcad::eOk) continue;
    // Closed before the lookup below, which works from the id.
    object->close();
    ZcDbObjectIdArray sets;
    kxstLabelGetConnectedIdArray(CString(L"GENERAL_OBJECT_DATA"), user, sets);
    if (!sets.contains(set.objectId())) set.referenceEntityRemove(user);
  }
}

}  // namespace

Zcad::ErrorStatus KxDbDataPropertySet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Old definitions go only once the version has been accepted; version 0 then leaves the list
  // empty.
  destroyProperties();
  if (version == 0) return filer->filerStatus();
  // Each property is added as soon as it has read itself: a record that
  // ends early keeps the properties read before the failure.
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint8_t kind = 0;
    if (filer->readUInt8(&kind) != Zcad::eOk) return filer->filerStatus();
    // A kind without a class leaves nothing to read the fields into.
    std::unique_ptr<KxRsDataProperty> property(
        createProperty(static_cast<KxSt::DataPropertyType>(kind), CString(), nullptr));
    if (property == nullptr) return Zcad::eDwgObjectImproperlyRead;
    // On a failed read the unique_ptr frees the unfinished property, which never reaches the list.
    if (const Zcad::ErrorStatus es = property->dwgInFields(filer); es != Zcad::eOk) return es;
    // The append method is bypassed because it would replace the number just read with a new one.
    property->setOwnerDbObject(this);
    m_arrProperties.append(property.release());
  }
  ZcDbSoftOwnershipId storage;
  if (filer->readSoftOwnershipId(&storage) != Zcad::eOk) return filer->filerStatus();
  m_idStorage = storage;
  int semantic = 0;
  if (filer->readBoolean(&semantic) != Zcad::eOk) return filer->filerStatus();
  m_bSemanticRegistry = semantic != 0 ? 1 : 0;
  std::int32_t next = 1;
  if (filer->readInt32(&next) != Zcad::eOk) return filer->filerStatus();
  m_nNextNumber = next;
  // Runs last, when the whole record has been read; a semantic registry skips it.
  if (!m_bSemanticRegistry) DropReferencesNotNamingTheSet(*this);
  return filer->filerStatus();
}
