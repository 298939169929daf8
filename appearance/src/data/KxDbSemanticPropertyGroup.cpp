// Named lists of semantic property numbers.
#include <appearance/KxDbSemanticPropertyGroup.h>

#include <appearance/KxRsDataProperty.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>

#include "KxStInternal.h"

// Keeps an ordered list of semantic property numbers as a database object that files itself to
// DWG. The properties themselves are not held, so removing an entry here leaves the property as it
// is. Changing methods assert write access first, append keeps the numbers unique, and reading a
// record replaces the list.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSemanticPropertyGroup, L"KxDbStyleObject", 33, 4, 3071, L"KXDBSEMANTICPROPERTYSET",
                        kxstClassAppText(L"KxAppearance", L"Группа свойств", KxStAppTextStyle::kCompactLabel))

KxDbSemanticPropertyGroup::KxDbSemanticPropertyGroup() = default;
KxDbSemanticPropertyGroup::KxDbSemanticPropertyGroup(const KxDbSemanticPropertyGroup& other) : KxDbStyleObject(other), m_arrNumbers(other.m_arrNumbers) {}
KxDbSemanticPropertyGroup& KxDbSemanticPropertyGroup::operator=(const KxDbSemanticPropertyGroup& other) {
  if (this == &other) return *this;
  KxDbStyleObject::operator=(other);
  m_arrNumbers = other.m_arrNumbers;
  return *this;
}
KxDbSemanticPropertyGroup::~KxDbSemanticPropertyGroup() = default;

int KxDbSemanticPropertyGroup::count() const {
  assertReadEnabled();
  return m_arrNumbers.length();
}

int KxDbSemanticPropertyGroup::at(int index) const {
  assertReadEnabled();
  return m_arrNumbers[index];
}

int KxDbSemanticPropertyGroup::isExist(int number) const {
  assertReadEnabled();
  return m_arrNumbers.contains(number) ? 1 : 0;
}

// A number already listed is not added again: with {2, 4}, adding 4 returns 0, while adding 9
// returns 1 and puts it at the end.
int KxDbSemanticPropertyGroup::append(int number) {
  assertWriteEnabled();
  if (isExist(number)) return 0;
  m_arrNumbers.append(number);
  return 1;
}

// Only the property's number is kept, so the group does not depend on the pointer afterwards.
int KxDbSemanticPropertyGroup::append(KxRsDataProperty* property) { return append(property->number()); }

// Trades places with the entry before, so index 1 of {2, 4, 9} gives {4, 2, 9}. Index 0 is already
// at the top and yields 0.
int KxDbSemanticPropertyGroup::movePropertyUp(int index) {
  assertWriteEnabled();
  if (index == 0) return 0;
  m_arrNumbers.swap(index, index - 1);
  return 1;
}

int KxDbSemanticPropertyGroup::movePropertyDown(int index) {
  assertWriteEnabled();
  if (index == m_arrNumbers.length() - 1) return 0;
  m_arrNumbers.swap(index, index + 1);
  return 1;
}

// A bad index is ignored silently; otherwise the entries after it move down by one, so indexes
// held by a caller are out of date.
void KxDbSemanticPropertyGroup::removeAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= count()) return;
  m_arrNumbers.removeAt(index);
}

void KxDbSemanticPropertyGroup::removeAll() {
  assertWriteEnabled();
  m_arrNumbers.removeAll();
}

Zcad::ErrorStatus KxDbSemanticPropertyGroup::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  // Written before the list so that dwgInFields can tell which layout follows.
  filer->writeUInt32(kCurrentVersionNumber);
  ZcGeDwgIO::outFields(filer, m_arrNumbers);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSemanticPropertyGroup::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The old numbers go before the version is looked at, so a record of a version other than 1
  // gives an empty group and not a stale one.
  m_arrNumbers.removeAll();
  if (version == 1) return ZcGeDwgIO::inFields(filer, m_arrNumbers);
  return filer->filerStatus();
}
