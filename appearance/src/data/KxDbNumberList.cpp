// Ordered lists of distinct property numbers.
#include <appearance/KxDbNumberList.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>

// Keeps an ordered list of integers in which append refuses duplicates, and files it behind a
// version number. Methods that take an index check it against the current count, so a bad index
// changes nothing. Those that can refuse a call test first and ask for write access only when a
// change will follow, so a refused call works on a list open for reading.
KxDbNumberList::KxDbNumberList() = default;
KxDbNumberList::KxDbNumberList(const KxDbNumberList& other) : KxDbStyleObject(other), m_arrNumbers(other.m_arrNumbers) {}
KxDbNumberList& KxDbNumberList::operator=(const KxDbNumberList& other) {
  if (this == &other) return *this;
  KxDbStyleObject::operator=(other);
  m_arrNumbers = other.m_arrNumbers;
  return *this;
}
KxDbNumberList::~KxDbNumberList() = default;

int KxDbNumberList::count() const {
  assertReadEnabled();
  return m_arrNumbers.length();
}

// Returns 0 for an index out of range; append accepts 0 as a number too, so compare with count()
// to tell them apart.
int KxDbNumberList::at(int index) const {
  assertReadEnabled();
  return m_arrNumbers.isValid(index) ? m_arrNumbers[index] : 0;
}

int KxDbNumberList::isExist(int number) const {
  assertReadEnabled();
  return m_arrNumbers.contains(number) ? 1 : 0;
}

int KxDbNumberList::append(int number) {
  if (isExist(number)) return 0;
  assertWriteEnabled();
  m_arrNumbers.append(number);
  return 1;
}

int KxDbNumberList::moveUp(int index) {
  // The first entry has nothing above it, so index 0 is refused along with invalid ones.
  if (index <= 0 || index >= count()) return 0;
  assertWriteEnabled();
  m_arrNumbers.swap(index, index - 1);
  return 1;
}

int KxDbNumberList::moveDown(int index) {
  // On an empty list count() - 1 is -1, so index 0 is refused as well.
  if (index < 0 || index >= count() - 1) return 0;
  assertWriteEnabled();
  m_arrNumbers.swap(index, index + 1);
  return 1;
}

void KxDbNumberList::removeAt(int index) {
  if (index < 0 || index >= count()) return;
  assertWriteEnabled();
  m_arrNumbers.removeAt(index);
}

void KxDbNumberList::removeAll() {
  assertWriteEnabled();
  m_arrNumbers.removeAll();
}

Zcad::ErrorStatus KxDbNumberList::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version precedes the numbers because dwgInFields decides by it whether to read them.
  filer->writeUInt32(kCurrentVersionNumber);
  ZcGeDwgIO::outFields(filer, m_arrNumbers);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbNumberList::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Cleared before the version is examined, so old numbers do not survive a record that holds
  // none.
  m_arrNumbers.removeAll();
  // Only version 1 carries numbers; any other accepted version leaves the list empty.
  if (version == 1) return ZcGeDwgIO::inFields(filer, m_arrNumbers);
  return filer->filerStatus();
}
