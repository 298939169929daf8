// Point labels of a geological section and their set: fields, list
// operations, copying and filing.
#include "KxRsGeologySectionLabel.h"

#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>


// --- label ---

KxRsGeologySectionLabel::KxRsGeologySectionLabel(ZcDbObject* owner) : KxRsLabel(owner) {}
KxRsGeologySectionLabel::KxRsGeologySectionLabel(const KxRsGeologySectionLabel& other) = default;
KxRsGeologySectionLabel& KxRsGeologySectionLabel::operator=(const KxRsGeologySectionLabel& other) = default;
KxRsGeologySectionLabel::~KxRsGeologySectionLabel() = default;

KxGo::StyleType KxRsGeologySectionLabel::type() const {
  assertReadEnabled();
  return static_cast<KxGo::StyleType>(m_type);
}
// Only the point label kind is accepted; another value is dropped without an error and m_type
// keeps what it had. The write check comes first, so even a refused call counts as write access.
void KxRsGeologySectionLabel::setType(KxGo::StyleType type) {
  assertWriteEnabled();
  if (type == KxGo::kStyleSectionViewLabelPoint) m_type = static_cast<std::uint8_t>(type);
}
// The anchor in section coordinates: drawing tests it against the view's frame, and the element
// under it supplies the label's values.
ZcGePoint2d KxRsGeologySectionLabel::positionSE() const { assertReadEnabled(); return m_positionSE; }
void KxRsGeologySectionLabel::setPositionSE(const ZcGePoint2d& point) { assertWriteEnabled(); m_positionSE = point; }
ZcGePoint2d KxRsGeologySectionLabel::positionSEoffset() const { assertReadEnabled(); return m_positionSEoffset; }
void KxRsGeologySectionLabel::setPositionSEoffset(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_positionSEoffset = point;
}

void KxRsGeologySectionLabel::drawLabel(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* labelledEntity) {
  assertReadEnabled();
  KxRsLabel::drawLabel(draw, style, labelledEntity);
}

// The order here is the file format: base fields, version, kind as one byte, anchor, offset point.
// dwgInFields must read the same sequence, so a change to one needs the same change in the other.
Zcad::ErrorStatus KxRsGeologySectionLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxRsLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(m_type);
  filer->writePoint2d(m_positionSE);
  filer->writePoint2d(m_positionSEoffset);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsGeologySectionLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxRsLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Only layout 1 is known here. With another version that passes the check above, the kind and
  // both points keep their current values.
  if (version == 1) {
    filer->readUInt8(&m_type);
    filer->readPoint2d(&m_positionSE);
    filer->readPoint2d(&m_positionSEoffset);
  }
  return filer->filerStatus();
}

// --- label set ---

KxRsGeologySectionLabelSet::KxRsGeologySectionLabelSet(ZcDbObject* owner) : KxRsObject(owner) {}

// Only the base part is copied and the new set starts with no labels. The set deletes the labels
// it lists, so sharing the pointers would delete each label twice.
KxRsGeologySectionLabelSet::KxRsGeologySectionLabelSet(const KxRsGeologySectionLabelSet& other)
    : KxRsObject(other) {
  assertWriteEnabled();
}

// The labels on both sides stay where they are, for the same ownership reason as in the copy
// constructor.
KxRsGeologySectionLabelSet& KxRsGeologySectionLabelSet::operator=(const KxRsGeologySectionLabelSet& other) {
  assertWriteEnabled();
  if (this != &other) KxRsObject::operator=(other);
  return *this;
}

// The set owns its labels, so a pointer obtained from labelAt dies with the set.
KxRsGeologySectionLabelSet::~KxRsGeologySectionLabelSet() {
  for (int i = 0; i < m_labels.length(); ++i) delete m_labels[i];
}

// Labels share the owner of their set; passing it on here keeps those already listed in step with
// it.
void KxRsGeologySectionLabelSet::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (int i = 0; i < m_labels.length(); ++i) m_labels[i]->setOwnerDbObject(owner);
}

int KxRsGeologySectionLabelSet::labelCount() const { assertReadEnabled(); return m_labels.length(); }

// The index is not checked, so the caller keeps it within 0 to labelCount() - 1. The set still
// owns the returned label.
KxRsGeologySectionLabel* KxRsGeologySectionLabelSet::labelAt(int index) const {
  assertReadEnabled();
  return m_labels[index];
}

// Takes ownership: the label must come from new, must not be null, and must not be deleted by the
// caller afterwards.
void KxRsGeologySectionLabelSet::labelAppend(KxRsGeologySectionLabel* label) {
  assertWriteEnabled();
  label->setOwnerDbObject(ownerDbObject());
  m_labels.append(label);
}

void KxRsGeologySectionLabelSet::labelRemoveAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_labels.length()) return;
  // Delete before removing the entry: afterwards this index would hold the next label.
  delete m_labels[index];
  m_labels.removeAt(index);
}

void KxRsGeologySectionLabelSet::labelRemoveAll() {
  assertWriteEnabled();
  for (int i = 0; i < m_labels.length(); ++i) delete m_labels[i];
  m_labels.setLogicalLength(0);
}

// The count goes before the labels because dwgInFields needs it to know how many to read.
Zcad::ErrorStatus KxRsGeologySectionLabelSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_labels.length());
  for (int i = 0; i < m_labels.length(); ++i) m_labels[i]->dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsGeologySectionLabelSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version != 1) return filer->filerStatus();
  // Reached only once the version is accepted, so a refused record leaves the present labels
  // alone.
  labelRemoveAll();
  std::int32_t n = 0;
  // 37 bytes are 4 for the version, 1 for the kind and 2 x 16 for the points. A negative count
  // skips this test and the loop below then runs zero times.
  filer->readInt32(&n);
  // A damaged count would make up to 2^31 empty labels and exhaust memory:
  // a count that the rest of the record cannot hold (a label takes at least
  // its version, kind and two points) is refused.
  if (n > 0 && !kxst::countFits(filer, n, 37)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  for (std::int32_t i = 0; i < n; ++i) {
    auto* label = new KxRsGeologySectionLabel(nullptr);
    label->dwgInFields(filer);
    label->setOwnerDbObject(ownerDbObject());
    m_labels.append(label);
  }
  return filer->filerStatus();
}
