// The quantity registry: definitions, numbers, categories and the storage.
#include <appearance/KxDbQuantityDataRegistry.h>

#include <appearance/KxDbQuantityStorage.h>
#include <appearance/KxRsQuantityDefinition.h>
#include <appearance/KxStFail.h>
#include <primitives/KxDbFiling.h>

#include <db/Database.h>
#include <db/DwgFiler.h>

#include "KxStDataRegistry.h"
#include "KxStInternal.h"

#include <cstdint>
#include <memory>
#include <vector>

// Owns the quantity definitions of a drawing, gives each a number, keeps the categories and looks
// after the storage object that holds the values. A new definition goes from createQuantity
// through nextName to append, which draws its number from m_nNextNumber. Categories are two
// parallel arrays, names and numbers, joined by index, and a definition refers to its category by
// number. Changing the definitions does not touch the storage; updateStorage is a separate call
// that passes the registry to it. Copying and deep cloning end in replaceStorage, so that two
// registries do not go on sharing one storage.
ZCRX_DXF_DEFINE_MEMBERS(KxDbQuantityDataRegistry, L"KxDbStyleObject", 33, 4, 3071, L"KXDBQUANTITYDATAREGISTRY",
                        kxstClassAppText(L"KxAppearance", L"Реестр описания материалов", KxStAppTextStyle::kCompactLabel))

const wchar_t* const KxDbQuantityDataRegistry::kNoCategoryName = L"<БЕЗ КАТЕГОРИИ>";

namespace {

// Upper end of the number search in nextCategoryNumber, tied to a shared constant instead of being
// set here.
constexpr int kLastSuffix = kxst::kLastNameSuffix;

// Used for definition names and GUID texts, where case does not count. Category names do not go
// through it; they are matched by the array's own contains and find.
bool SameNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b.GetString()) == 0; }

}  // namespace

KxDbQuantityDataRegistry::KxDbQuantityDataRegistry() : m_arrDefinitions(0, 8) {}

// The array starts empty and the assignment does the copying, so the cloning of definitions is
// written in one place.
KxDbQuantityDataRegistry::KxDbQuantityDataRegistry(const KxDbQuantityDataRegistry& other)
    : KxDbStyleObject(other), m_arrDefinitions(0, 8) {
  *this = other;
}

KxDbQuantityDataRegistry& KxDbQuantityDataRegistry::operator=(const KxDbQuantityDataRegistry& other) {
  if (this == &other) return *this;
  KxDbStyleObject::operator=(other);
  // Each registry deletes its own definitions, so they are cloned with this object as owner;
  // copied pointers would be deleted twice.
  kxst::cloneItems(m_arrDefinitions, other.m_arrDefinitions, this);
  // The id is copied as it stands, so both registries name the same storage until replaceStorage
  // gives this one its own.
  m_idStorage = other.m_idStorage;
  m_nNextNumber = other.m_nNextNumber;
  m_arrCategoryNumbers = other.m_arrCategoryNumbers;
  m_arrCategoryNames = other.m_arrCategoryNames;
  return *this;
}

KxDbQuantityDataRegistry::~KxDbQuantityDataRegistry() { destroyDefinitions(); }

// removeAll and dwgInFields go on using the array, so they rely on it being left empty and not
// just on its items being freed.
void KxDbQuantityDataRegistry::destroyDefinitions() { kxst::deleteItems(m_arrDefinitions); }

// Ownership of the result depends on the arguments. With no registry or an empty name the
// definition comes back unregistered and belongs to the caller; otherwise it belongs to the
// registry and the pointer is only borrowed. Null means the registry refused it.
KxRsQuantityDefinition* KxDbQuantityDataRegistry::createQuantity(const CString& name,
                                                                 KxDbQuantityDataRegistry* registry) {
  auto* definition = new KxRsQuantityDefinition(name, registry);
  if (registry == nullptr || name.IsEmpty()) return definition;
  // Replaces the name given to the constructor with a free one, since append turns down a name
  // that is already in use.
  definition->m_strName = registry->nextName(name);
  if (!registry->append(definition)) {
    // A refused definition was not taken over by the registry, so it has to be freed here.
    delete definition;
    return nullptr;
  }
  return definition;
}

int KxDbQuantityDataRegistry::count() const {
  assertReadEnabled();
  return m_arrDefinitions.length();
}

// The registry keeps ownership: the pointer is dead after removeAt on that index, removeAll or a
// new read of the record. An index outside the list gives null.
KxRsQuantityDefinition* KxDbQuantityDataRegistry::at(int index) const {
  assertReadEnabled();
  return m_arrDefinitions.isValid(index) ? m_arrDefinitions[index] : nullptr;
}

KxRsQuantityDefinition* KxDbQuantityDataRegistry::atName(const CString& name) const {
  assertReadEnabled();
  return kxst::firstItem(m_arrDefinitions, [&name](const KxRsQuantityDefinition& d) { return SameNoCase(d.m_strName, name); });
}

// Groups and the storage know a definition by this number, not by its index, which changes when
// definitions are moved or removed.
KxRsQuantityDefinition* KxDbQuantityDataRegistry::atNumber(int number) const {
  assertReadEnabled();
  return kxst::firstItem(m_arrDefinitions, [number](const KxRsQuantityDefinition& d) { return d.m_nNumber == number; });
}

int KxDbQuantityDataRegistry::isExistByNumber(int number) const { return atNumber(number) != nullptr ? 1 : 0; }
int KxDbQuantityDataRegistry::isExistByName(const CString& name) const { return atName(name) != nullptr ? 1 : 0; }

int KxDbQuantityDataRegistry::isExistByGuid(const CString& guidText) const {
  assertReadEnabled();
  for (const KxRsQuantityDefinition* definition : m_arrDefinitions)
    if (SameNoCase(definition->quantityGUIDString(), guidText)) return 1;
  return 0;
}

// guidText is written only when the name is found; on 0 it keeps what the caller had in it.
int KxDbQuantityDataRegistry::getGuidByName(const CString& name, CString& guidText) const {
  const KxRsQuantityDefinition* definition = atName(name);
  if (definition == nullptr) return 0;
  guidText = definition->quantityGUIDString();
  return 1;
}

// An unknown name is answered with 0, where the category lookups use -1.
int KxDbQuantityDataRegistry::numberByName(const CString& name) const {
  const KxRsQuantityDefinition* definition = atName(name);
  return definition != nullptr ? definition->m_nNumber : 0;
}

// On 1 the registry owns the definition; on 0 the caller still does. A null pointer or a taken
// name is turned down before the write assertion, so a refusal needs no write access.
int KxDbQuantityDataRegistry::append(KxRsQuantityDefinition* definition) {
  if (definition == nullptr || isExistByName(definition->m_strName)) return 0;
  assertWriteEnabled();
  // Removal does not turn the counter back. If the definition numbered 7 is removed while the
  // counter stands at 8, the next one gets 8, so references left to 7 do not end up at a different
  // definition.
  definition->m_nNumber = m_nNextNumber++;
  definition->setOwnerDbObject(this);
  m_arrDefinitions.append(definition);
  return 1;
}

// Only the order in the list changes. Each definition keeps its number, so whatever refers to it
// by number still finds it.
int KxDbQuantityDataRegistry::moveDefinitionUp(int index) {
  if (index <= 0 || index >= count()) return 0;
  assertWriteEnabled();
  m_arrDefinitions.swap(index, index - 1);
  return 1;
}

// With three definitions, index 1 is the last that can move; index 2 is already at the end and
// yields 0. An empty list refuses every index.
int KxDbQuantityDataRegistry::moveDefinitionDown(int index) {
  if (index < 0 || index >= count() - 1) return 0;
  assertWriteEnabled();
  m_arrDefinitions.swap(index, index + 1);
  return 1;
}

void KxDbQuantityDataRegistry::removeAt(int index) {
  if (index < 0 || index >= count()) return;
  assertWriteEnabled();
  // Deleted while the slot still holds the pointer; removing the slot first would lose it.
  delete m_arrDefinitions[index];
  m_arrDefinitions.removeAt(index);
}

// Only the definitions go. The categories, the number counter and the storage id stay as they are.
void KxDbQuantityDataRegistry::removeAll() {
  assertWriteEnabled();
  destroyDefinitions();
}

// Tests candidates with isExistByName, the same check append makes, so "STEEL" in the list makes
// "Steel" count as taken.
CString KxDbQuantityDataRegistry::nextName(const CString& name) const {
  return kxst::uniqueName(name, [this](const CString& candidate) { return isExistByName(candidate) != 0; });
}

// Uses the same contains test as categoryAppend, so a name that is free here is free there too.
CString KxDbQuantityDataRegistry::nextCategoryName(const CString& name) const {
  assertReadEnabled();
  return kxst::uniqueName(name, [this](const CString& candidate) { return m_arrCategoryNames.contains(candidate); });
}

// Finds the lowest unused number counting from 0: {0, 1, 3} gives 2, and an empty list gives 0.
// When everything up to kLastSuffix is taken the answer is 0 again, which is then in use, so
// categoryAppend refuses it.
int KxDbQuantityDataRegistry::nextCategoryNumber() const {
  assertReadEnabled();
  if (!m_arrCategoryNumbers.contains(0)) return 0;
  for (int number = 1; number <= kLastSuffix; ++number)
    if (!m_arrCategoryNumbers.contains(number)) return number;
  return 0;
}

ZcDbObjectId KxDbQuantityDataRegistry::storageId() const {
  assertReadEnabled();
  return m_idStorage;
}

// Works only for a registry that already has an object id and a database, and only while no
// storage id is set. A second call therefore returns 0 and leaves the first storage in place.
int KxDbQuantityDataRegistry::createStorage() {
  if (objectId().isNull() || database() == nullptr || !m_idStorage.isNull()) return 0;
  assertWriteEnabled();
  return kxst::addOwnedStorage(this, new KxDbQuantityStorage(), m_idStorage) ? 1 : 0;
}

// The registry needs only read access here, since it is the storage that is opened for writing.
// Without a storage there is nothing to update and the result is 0.
int KxDbQuantityDataRegistry::updateStorage() {
  assertReadEnabled();
  if (m_idStorage.isNull()) return 0;
  KxDbQuantityStorage* storage = nullptr;
  // The next lines use the storage pointer, so this relies on failStatus not returning.
  if (const Zcad::ErrorStatus es = zcdbOpenObject(storage, m_idStorage, ZcDb::kForWrite); es != Zcad::eOk)
    kxst::failStatus(L"KxDbQuantityDataRegistry", 272, es);
  storage->updateStorage(this);
  // An object opened by id stays open until it is closed, and while open for writing it would
  // block later opens.
  storage->close();
  return 1;
}

// Erases the storage held earlier and the one named now, sparing the id in keep, and then creates
// a new one. With held A, current B and keep B, A is handed over for erasing and B is left alone
// because it belongs to the copied registry.
void KxDbQuantityDataRegistry::replaceStorage(const ZcDbObjectId& held, const ZcDbObjectId& keep) {
  for (const ZcDbObjectId& id : {held, m_idStorage})
    if (id != keep) kxst::eraseOwnedStorage(id, objectId());
  // createStorage refuses to work while an id is set, so the old one has to be cleared first.
  m_idStorage = ZcDbObjectId::kNull;
  createStorage();
}

Zcad::ErrorStatus KxDbQuantityDataRegistry::copyFrom(const ZcRxObject* other) {
  // Taken before the base copy, after which m_idStorage may already name the source's storage and
  // the former one could no longer be found.
  const ZcDbObjectId before = m_idStorage;
  if (const Zcad::ErrorStatus es = KxDbStyleObject::copyFrom(other); es != Zcad::eOk) return es;
  // The source's storage must survive the copy, so its id becomes the one to keep. A source of
  // another class gives null, and then there is none to spare.
  const auto* source = dynamic_cast<const KxDbQuantityDataRegistry*>(other);
  replaceStorage(before, source != nullptr ? source->m_idStorage : ZcDbObjectId::kNull);
  return Zcad::eOk;
}

int KxDbQuantityDataRegistry::cleanupAfterDeepClone() {
  assertWriteEnabled();
  // With null for both arguments the held id equals keep and is skipped, so only the storage the
  // clone names now is up for erasing before it gets a new one.
  replaceStorage(ZcDbObjectId::kNull, ZcDbObjectId::kNull);
  return 1;
}

// Carries erasing and unerasing over to the storage, so the two stay in the same state. While
// undoing it returns at once and leaves the storage alone. A storage that cannot be opened does
// not make the call fail.
Zcad::ErrorStatus KxDbQuantityDataRegistry::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbStyleObject::subErase(erasing); es != Zcad::eOk) return es;
  if (ownerId().isNull() || m_idStorage.isNull()) return Zcad::eOk;
  ZcDbObject* storage = nullptr;
  // The last argument allows an erased object to be opened; without it, unerasing the registry
  // could not reach a storage that was erased along with it.
  if (zcdbOpenObject(storage, m_idStorage, ZcDb::kForWrite, true) == Zcad::eOk) {
    // The storage may already be in the wanted state, and then it is not asked to change again.
    if (storage->isErased() != erasing) storage->erase(erasing);
    storage->close();
  }
  return Zcad::eOk;
}

// ---------------------------------------------------------------- categories

int KxDbQuantityDataRegistry::categoryCount() const {
  assertReadEnabled();
  return m_arrCategoryNames.length();
}

CString KxDbQuantityDataRegistry::categoryNameAt(int index) const {
  assertReadEnabled();
  return m_arrCategoryNames.isValid(index) ? m_arrCategoryNames[index] : CString();
}

// Renames in place, so the category keeps its index and number and its definitions stay with it.
// An empty name, a bad index or a name already in the list, the category's own included, yields 0.
int KxDbQuantityDataRegistry::categorySetNameAt(int index, const CString& name) {
  if (name.IsEmpty() || index < 0 || index >= categoryCount() || m_arrCategoryNames.contains(name)) return 0;
  assertWriteEnabled();
  m_arrCategoryNames[index] = name;
  return 1;
}

int KxDbQuantityDataRegistry::categoryNumberAt(int index) const {
  assertReadEnabled();
  return m_arrCategoryNumbers.isValid(index) ? m_arrCategoryNumbers[index] : -1;
}

// The position found among the names is used in the number array, which works only because both
// arrays keep the same order. An unknown name gives -1.
int KxDbQuantityDataRegistry::categoryNumber(const CString& name) const {
  assertReadEnabled();
  const int index = m_arrCategoryNames.find(name);
  return index >= 0 ? categoryNumberAt(index) : -1;
}

// An unknown number gives the kNoCategoryName label, which is only an answer for display and is
// not added to the list.
CString KxDbQuantityDataRegistry::categoryName(int number) const {
  assertReadEnabled();
  const int index = m_arrCategoryNumbers.find(number);
  return index >= 0 && m_arrCategoryNames.isValid(index) ? m_arrCategoryNames[index] : CString(kNoCategoryName);
}

int KxDbQuantityDataRegistry::categorySetName(int number, const CString& name) {
  assertReadEnabled();
  const int index = m_arrCategoryNumbers.find(number);
  return index >= 0 ? categorySetNameAt(index, name) : 0;
}

// Both arrays are swapped together; swapping one alone would give each name the other's number. If
// their lengths differ the pairing cannot be relied on, and nothing is done.
void KxDbQuantityDataRegistry::categorySwap(int i, int j) {
  const int n = categoryCount();
  if (i < 0 || j < 0 || i >= n || j >= n || m_arrCategoryNumbers.length() != n) return;
  assertWriteEnabled();
  m_arrCategoryNames.swap(i, j);
  m_arrCategoryNumbers.swap(i, j);
}

// Answers 1 only for an existing category that no definition refers to. A bad index gives 0, like
// a category in use, and categoryRemoveAt relies on that as its range check.
int KxDbQuantityDataRegistry::isCategoryEmpty(int index) const {
  const int number = categoryNumberAt(index);
  if (index < 0 || index >= categoryCount()) return 0;
  for (const KxRsQuantityDefinition* definition : m_arrDefinitions)
    if (definition->m_nCategory == number) return 0;
  return 1;
}

int KxDbQuantityDataRegistry::categoryAppend(const CString& name, int number) {
  if (name.IsEmpty()) return 0;
  assertReadEnabled();
  if (m_arrCategoryNames.contains(name)) return 0;
  // -1 asks for the lowest free number: with 0 and 1 taken the category gets 2. Other numbers are
  // used as given, if still free.
  if (number == -1) number = nextCategoryNumber();
  if (m_arrCategoryNumbers.contains(number)) return 0;
  assertWriteEnabled();
  m_arrCategoryNames.append(name);
  m_arrCategoryNumbers.append(number);
  return 1;
}

// Refuses to remove a category that definitions still refer to, so they are not left with a number
// that has no name.
int KxDbQuantityDataRegistry::categoryRemoveAt(int index) {
  if (!isCategoryEmpty(index)) return 0;
  assertWriteEnabled();
  m_arrCategoryNames.removeAt(index);
  // The number array is tested by itself because the two lists are filed with separate lengths.
  if (m_arrCategoryNumbers.isValid(index)) m_arrCategoryNumbers.removeAt(index);
  return 1;
}

int KxDbQuantityDataRegistry::categoryRemove(int number) {
  assertReadEnabled();
  const int index = m_arrCategoryNumbers.find(number);
  return index >= 0 ? categoryRemoveAt(index) : 0;
}

int KxDbQuantityDataRegistry::categoryRemove(const CString& name) {
  assertReadEnabled();
  const int index = m_arrCategoryNames.find(name);
  return index >= 0 ? categoryRemoveAt(index) : 0;
}

// Does not look for definitions in the categories, unlike the single removals. Such definitions
// keep their category number, for which categoryName then gives the kNoCategoryName label.
void KxDbQuantityDataRegistry::categoryRemoveAll() {
  assertWriteEnabled();
  m_arrCategoryNames.removeAll();
  m_arrCategoryNumbers.removeAll();
}

// ---------------------------------------------------------------- filing

Zcad::ErrorStatus KxDbQuantityDataRegistry::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The order from here on is the file format, and dwgInFields must read it the same way: version,
  // definitions, storage id, counter, category numbers, category names. Each list is preceded by
  // its length.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_arrDefinitions.length());
  for (const KxRsQuantityDefinition* definition : m_arrDefinitions) definition->dwgOutFields(filer);
  filer->writeSoftOwnershipId(m_idStorage);
  filer->writeInt32(m_nNextNumber);
  filer->writeInt32(m_arrCategoryNumbers.length());
  for (const int number : m_arrCategoryNumbers) filer->writeInt32(number);
  filer->writeInt32(m_arrCategoryNames.length());
  for (const CString& name : m_arrCategoryNames) filer->writeString(name);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbQuantityDataRegistry::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The definitions and categories go first; what is read before a damaged
  // record stays. A version-0 record keeps the storage and the counter.
  destroyDefinitions();
  m_arrCategoryNumbers.removeAll();
  m_arrCategoryNames.removeAll();
  if (version != 1) return filer->filerStatus();
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  for (std::int32_t i = 0; i < count; ++i) {
    // The smart pointer frees a definition whose own read fails; those read before it are already
    // in the array and stay.
    auto definition = std::unique_ptr<KxRsQuantityDefinition>(new KxRsQuantityDefinition(CString(), this));
    if (const Zcad::ErrorStatus es = definition->dwgInFields(filer); es != Zcad::eOk) return es;
    // Goes straight into the array and not through append, so no new number is drawn and the name
    // is not checked.
    m_arrDefinitions.append(definition.release());
  }
  ZcDbSoftOwnershipId storage;
  // If the id cannot be read, the registry keeps the one it had.
  if (filer->readSoftOwnershipId(&storage) == Zcad::eOk) m_idStorage = storage;
  filer->readInt32(&m_nNextNumber);
  // The first pass reads the category numbers and the second the names, in the order dwgOutFields
  // wrote them.
  for (int list = 0; list < 2; ++list) {
    std::int32_t n = 0;
    if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
    for (std::int32_t i = 0; i < n; ++i) {
      if (list == 0) {
        std::int32_t number = 0;
        if (filer->readInt32(&number) != Zcad::eOk) return filer->filerStatus();
        m_arrCategoryNumbers.append(number);
      } else {
        CString name;
        if (filer->readString(name) != Zcad::eOk) return filer->filerStatus();
        m_arrCategoryNames.append(name);
      }
    }
  }
  return filer->filerStatus();
}
