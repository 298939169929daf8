// Named lists of quantity definition numbers.
#include <appearance/KxDbQuantityDataGroup.h>

#include <appearance/KxRsQuantityDefinition.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>

#include "KxStInternal.h"

// Keeps an ordered list of definition numbers as a database object that files itself to DWG. The
// entries are plain integers, so adding, moving or removing one changes only this list and not the
// definition behind it. Edits assert write access before anything else, and reading a record
// replaces the whole list.
ZCRX_DXF_DEFINE_MEMBERS(KxDbQuantityDataGroup, L"KxDbStyleObject", 33, 4, 3071, L"KXDBQUANTITYDATAGROUP",
                        kxstClassAppText(L"KxAppearance", L"Группа материалов", KxStAppTextStyle::kCompactLabel))

KxDbQuantityDataGroup::KxDbQuantityDataGroup() = default;
KxDbQuantityDataGroup::KxDbQuantityDataGroup(const KxDbQuantityDataGroup& other) : KxDbStyleObject(other), m_arrNumbers(other.m_arrNumbers) {}
KxDbQuantityDataGroup& KxDbQuantityDataGroup::operator=(const KxDbQuantityDataGroup& other) {
  if (this == &other) return *this;
  KxDbStyleObject::operator=(other);
  m_arrNumbers = other.m_arrNumbers;
  return *this;
}
KxDbQuantityDataGroup::~KxDbQuantityDataGroup() = default;

int KxDbQuantityDataGroup::count() const {
  assertReadEnabled();
  return m_arrNumbers.length();
}

int KxDbQuantityDataGroup::at(int index) const {
  assertReadEnabled();
  return m_arrNumbers[index];
}

int KxDbQuantityDataGroup::isExist(int number) const {
  assertReadEnabled();
  return m_arrNumbers.contains(number) ? 1 : 0;
}

// Keeps the numbers unique: adding 5 to {3, 5} returns 0 and changes nothing, adding 7 gives {3,
// 5, 7} and returns 1.
int KxDbQuantityDataGroup::append(int number) {
  assertWriteEnabled();
  if (isExist(number)) return 0;
  m_arrNumbers.append(number);
  return 1;
}

int KxDbQuantityDataGroup::append(KxRsQuantityDefinition* definition) { return append(definition->number()); }

// Swaps the entry with the one before it, so index 2 of {3, 5, 7} gives {3, 7, 5}. The first entry
// has nowhere to go and yields 0.
int KxDbQuantityDataGroup::moveDefinitionUp(int index) {
  assertWriteEnabled();
  if (index == 0) return 0;
  m_arrNumbers.swap(index, index - 1);
  return 1;
}

int KxDbQuantityDataGroup::moveDefinitionDown(int index) {
  assertWriteEnabled();
  if (index == m_arrNumbers.length() - 1) return 0;
  m_arrNumbers.swap(index, index + 1);
  return 1;
}

// An index outside the list is ignored without any sign to the caller; a valid one closes the gap,
// so later entries shift down by one.
void KxDbQuantityDataGroup::removeAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= count()) return;
  m_arrNumbers.removeAt(index);
}

void KxDbQuantityDataGroup::removeAll() {
  assertWriteEnabled();
  m_arrNumbers.removeAll();
}

Zcad::ErrorStatus KxDbQuantityDataGroup::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version goes ahead of the numbers because dwgInFields decides by it whether a list
  // follows.
  filer->writeUInt32(kCurrentVersionNumber);
  ZcGeDwgIO::outFields(filer, m_arrNumbers);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbQuantityDataGroup::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Cleared before the version is tested, so a record of a version other than 1 leaves the group
  // empty instead of keeping its former numbers.
  m_arrNumbers.removeAll();
  if (version == 1) return ZcGeDwgIO::inFields(filer, m_arrNumbers);
  return filer->filerStatus();
}
