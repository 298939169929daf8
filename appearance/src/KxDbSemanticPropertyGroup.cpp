// Numbered lists of semantic property groups.
#include <appearance/KxDbSemanticPropertyGroup.h>

#include <appearance/KxRsDataProperty.h>

#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>

#include "KxStInternal.h"

// Keeps an ordered list of property numbers in which no number occurs twice. Appending goes
// through the membership test, the two move calls swap neighbours, and loading rejects a list with
// repeats, so uniqueness holds on each path. Editing calls check their arguments under read access
// and ask for write access only when something will change. The order of the list is part of the
// data and is saved as it stands.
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

// An index outside the list gives 0 instead of failing.
int KxDbSemanticPropertyGroup::at(int index) const {
  assertReadEnabled();
  return m_arrNumbers.isValid(index) ? m_arrNumbers[index] : 0;
}

int KxDbSemanticPropertyGroup::isExist(int number) const {
  assertReadEnabled();
  return m_arrNumbers.contains(number) ? 1 : 0;
}

int KxDbSemanticPropertyGroup::append(int number) {
  if (isExist(number)) return 0;
  assertWriteEnabled();
  m_arrNumbers.append(number);
  return 1;
}

int KxDbSemanticPropertyGroup::append(const KxRsDataProperty* item) { return item != nullptr ? append(item->number()) : 0; }

int KxDbSemanticPropertyGroup::movePropertyUp(int index) {
  // The first entry has nothing above it: with three numbers, index 0 is refused, while 1 and 2
  // trade places with the entry before.
  if (index <= 0 || index >= count()) return 0;
  assertWriteEnabled();
  m_arrNumbers.swap(index, index - 1);
  return 1;
}

int KxDbSemanticPropertyGroup::movePropertyDown(int index) {
  // With three numbers index 2 is refused as the last one. An empty list makes the limit -1, so
  // index 0 is refused too.
  if (index < 0 || index >= count() - 1) return 0;
  assertWriteEnabled();
  m_arrNumbers.swap(index, index + 1);
  return 1;
}

void KxDbSemanticPropertyGroup::removeAt(int index) {
  if (index < 0 || index >= count()) return;
  assertWriteEnabled();
  m_arrNumbers.removeAt(index);
}

void KxDbSemanticPropertyGroup::removeAll() {
  assertWriteEnabled();
  m_arrNumbers.removeAll();
}

Zcad::ErrorStatus KxDbSemanticPropertyGroup::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  ZcGeDwgIO::outFields(filer, m_arrNumbers);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSemanticPropertyGroup::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  // Data from a newer format is not guessed at; this status asks the database to keep the object
  // as a proxy.
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  // Filled aside, so a failed read or a repeated number leaves the current list untouched.
  ZcArray<int> numbers;
  if (version == 1) {
    if (const Zcad::ErrorStatus es = ZcGeDwgIO::inFields(filer, numbers); es != Zcad::eOk) return es;
    // A list with repeated numbers is damaged.
    for (int i = 0; i < numbers.length(); ++i)
      if (numbers.findFrom(numbers[i], i + 1) >= 0) return Zcad::eDwgObjectImproperlyRead;
  }
  m_arrNumbers = numbers;
  return filer->filerStatus();
}
