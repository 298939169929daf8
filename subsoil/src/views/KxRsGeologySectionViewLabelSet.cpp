// The view label id set of a geology section view and the legacy label
// record.
#include "KxRsGeologySectionViewLabelSet.h"

#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <toolkit/KxUtDatabase.h>

// --- legacy label record ---

KxRsGeologySectionViewLabel::KxRsGeologySectionViewLabel(ZcDbObject* owner) : KxRsLabel(owner) {}
KxRsGeologySectionViewLabel::~KxRsGeologySectionViewLabel() = default;

KxGo::StyleType KxRsGeologySectionViewLabel::type() const {
  assertReadEnabled();
  return static_cast<KxGo::StyleType>(m_type);
}
void KxRsGeologySectionViewLabel::setType(KxGo::StyleType type) {
  // Other types are ignored before write access is asserted, so the record keeps the type it had.
  if (type != kPointLabelType) return;
  assertWriteEnabled();
  m_type = static_cast<std::uint8_t>(type);
}
ZcGePoint2d KxRsGeologySectionViewLabel::positionSE() const {
  assertReadEnabled();
  return m_positionSE;
}
void KxRsGeologySectionViewLabel::setPositionSE(const ZcGePoint2d& stationElevation) {
  assertWriteEnabled();
  m_positionSE = stationElevation;
}

void KxRsGeologySectionViewLabel::drawLabel(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* labelled) {
  KxRsLabel::drawLabel(draw, style, labelled);
}

Zcad::ErrorStatus KxRsGeologySectionViewLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxRsLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(m_type);
  filer->writePoint2d(m_positionSE);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsGeologySectionViewLabel::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxRsLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // A failed version read ends the reading here, so type and position keep their values and the
  // error goes to the caller.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 1) {
    filer->readUInt8(&m_type);
    filer->readPoint2d(&m_positionSE);
  }
  return filer->filerStatus();
}

// --- label id set ---

namespace {
ZcDbObject* gGoViewLabelSetCurrentView = nullptr;
}

KxRsGeologySectionViewLabelSet::KxRsGeologySectionViewLabelSet(ZcDbObject* owner)
    : KxRsObject(owner), m_ids(0, 8), m_old(0, 8) {}

// The copy takes the label ids, but neither the owner nor the legacy records. The records are
// owned through plain pointers, and two sets holding the same ones would both delete them.
KxRsGeologySectionViewLabelSet::KxRsGeologySectionViewLabelSet(const KxRsGeologySectionViewLabelSet& other)
    : KxRsObject(nullptr), m_ids(other.m_ids), m_old(0, 8) {}

KxRsGeologySectionViewLabelSet& KxRsGeologySectionViewLabelSet::operator=(
    const KxRsGeologySectionViewLabelSet& other) {
  if (this == &other) return *this;
  // Deletes this set's own legacy records before the ids are replaced. The other set's records are
  // not copied, for the same reason as in the copy constructor.
  removeAll();
  m_ids = other.m_ids;
  return *this;
}

KxRsGeologySectionViewLabelSet::~KxRsGeologySectionViewLabelSet() {
  for (int i = 0; i < m_old.length(); ++i) delete m_old[i];
}

void KxRsGeologySectionViewLabelSet::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  // The records carry the same owner as the set, so a change of owner has to reach them too.
  for (int i = 0; i < m_old.length(); ++i) m_old[i]->setOwnerDbObject(owner);
}

int KxRsGeologySectionViewLabelSet::count() const {
  assertReadEnabled();
  return m_ids.length();
}
ZcDbObjectId KxRsGeologySectionViewLabelSet::at(int index) const {
  assertReadEnabled();
  // An index outside the list would read past the array and stop the host.
  return index >= 0 && index < m_ids.length() ? m_ids[index] : ZcDbObjectId::kNull;
}
// Does not look for duplicates: KxDbGeologyViewLabel::subErase checks the list itself before it
// restores an id.
void KxRsGeologySectionViewLabelSet::append(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_ids.append(id);
}
// Takes out the first match and leaves the label entity alone; removeAt is the call that also
// erases it. An id that is not listed changes nothing.
void KxRsGeologySectionViewLabelSet::remove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  for (int i = 0; i < m_ids.length(); ++i)
    if (m_ids[i] == id) {
      m_ids.removeAt(i);
      return;
    }
}
void KxRsGeologySectionViewLabelSet::removeAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_ids.length()) return;
  const ZcDbObjectId id = m_ids[index];
  // The id leaves the list before the entity is erased. Erasing a view label makes it remove
  // itself from its view's set, and it then finds nothing left to remove.
  m_ids.removeAt(index);
  kxdbEraseEntity(id);
}
ZcDbObjectIdArray KxRsGeologySectionViewLabelSet::getLabelsArray() const {
  assertReadEnabled();
  // Returned by value, so a caller can walk the ids while labels are added to or removed from the
  // set.
  return m_ids;
}

void KxRsGeologySectionViewLabelSet::append(KxRsGeologySectionViewLabel* label) {
  // Taking over a null record would stop the host at its first use.
  if (label == nullptr) return;
  assertWriteEnabled();
  // From here on the set owns the record and deletes it in removeAtOld, removeAll or its
  // destructor; the caller must not.
  label->setOwnerDbObject(ownerDbObject());
  m_old.append(label);
}
// The record stays the set's property. Because an index past the end gives null, a caller can
// count the records by going up from 0 until null comes back.
KxRsGeologySectionViewLabel* KxRsGeologySectionViewLabelSet::atOld(int index) const {
  assertReadEnabled();
  // An index outside the list would read past the array and stop the host.
  return index >= 0 && index < m_old.length() ? m_old[index] : nullptr;
}
void KxRsGeologySectionViewLabelSet::removeAtOld(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_old.length()) return;
  delete m_old[index];
  // The records behind the index move down by one, so emptying the list from the front means
  // asking for index 0 again and again.
  m_old.removeAt(index);
}
// Deletes the legacy records but only forgets the ids: the label entities stay in the drawing.
void KxRsGeologySectionViewLabelSet::removeAll() {
  for (int i = 0; i < m_old.length(); ++i) delete m_old[i];
  m_old.setLogicalLength(0);
  m_ids.setLogicalLength(0);
}

void KxRsGeologySectionViewLabelSet::generateLabels(ZcGiWorldDraw*, ZcArray<int>*) {
  assertReadEnabled();
  gGoViewLabelSetCurrentView = ownerDbObject();
}

Zcad::ErrorStatus KxRsGeologySectionViewLabelSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_ids.length());
  // Only the ids are filed. Legacy records still in m_old are not written, so they have to be
  // turned into label entities before a save.
  for (int i = 0; i < m_ids.length(); ++i) filer->writeSoftPointerId(ZcDbSoftPointerId(m_ids[i]));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsGeologySectionViewLabelSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Comes after the version check, so a version that is refused leaves the set as it was. The old
  // content must go, or the ids read below would be added behind it.
  removeAll();
  // Version 2 lists label ids, version 1 holds the legacy records themselves. Any other version
  // leaves the set empty.
  if (version != 1 && version != 2) return filer->filerStatus();
  std::int32_t n = 0;
  filer->readInt32(&n);
  // A damaged count would make up to 2^31 ids or records and exhaust
  // memory: a count the rest of the record cannot hold (an id takes at
  // least one byte, a legacy record at least its flags) is refused.
  if (n > 0 && !kxst::countFits(filer, n, version == 2 ? 1 : 8))
    return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  // A negative count is not refused above; the loop then runs zero times and the set stays empty.
  for (std::int32_t i = 0; i < n; ++i) {
    if (version == 2) {
      ZcDbSoftPointerId id;
      filer->readSoftPointerId(&id);
      m_ids.append(id);
      continue;
    }
    auto* label = new KxRsGeologySectionViewLabel(nullptr);
    label->dwgInFields(filer);
    // The record is made without an owner and gets the set's, just as append gives it.
    label->setOwnerDbObject(ownerDbObject());
    m_old.append(label);
  }
  return filer->filerStatus();
}
