#include "KxDbAlignmentLabelSet.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"

#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbAlignmentLabelSet, L"KxDbLabelSet", 33, 4, 0, L"KXDBALIGNMENTLABELSET",
                        kxagClassAppText(L"Набор подписей трасс"))

KxDbAlignmentLabelSet::KxDbAlignmentLabelSet() : m_labelIds(0, 8) {}

KxDbAlignmentLabelSet::KxDbAlignmentLabelSet(const KxDbAlignmentLabelSet& other)
    : KxDbLabelSet(other), m_labelIds(other.m_labelIds) {
  for (int i = 0; i < 7; ++i) m_flags[i] = other.m_flags[i];
}

KxDbAlignmentLabelSet& KxDbAlignmentLabelSet::operator=(const KxDbAlignmentLabelSet& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbLabelSet::operator=(other);
  for (int i = 0; i < 7; ++i) m_flags[i] = other.m_flags[i];
  m_labelIds = other.m_labelIds;
  return *this;
}

KxDbAlignmentLabelSet::~KxDbAlignmentLabelSet() = default;

void KxDbAlignmentLabelSet::setOwnerDbObject(ZcDbObject* owner) { m_pOwner = owner; }

void KxDbAlignmentLabelSet::assertReadEnabled() const {
  if (m_pOwner != nullptr)
    m_pOwner->assertReadEnabled();
  else
    ZcDbObject::assertReadEnabled();
}

void KxDbAlignmentLabelSet::assertWriteEnabled(bool autoUndo, bool recordModified) {
  if (m_pOwner != nullptr)
    m_pOwner->assertWriteEnabled(autoUndo, recordModified);
  else
    ZcDbObject::assertWriteEnabled(autoUndo, recordModified);
}

const ZcDbObjectIdArray& KxDbAlignmentLabelSet::labelIds() const {
  assertReadEnabled();
  return m_labelIds;
}

ZcDbObjectIdArray& KxDbAlignmentLabelSet::labelIds() {
  assertReadEnabled();
  return m_labelIds;
}

int KxDbAlignmentLabelSet::reservedFlag(int index) const {
  assertReadEnabled();
  return index >= 0 && index < 7 ? m_flags[index] : 0;
}

Zcad::ErrorStatus KxDbAlignmentLabelSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  for (std::int32_t flag : m_flags) filer->writeInt32(flag);
  filer->writeInt32(0);  // generators
  filer->writeInt32(m_labelIds.length());
  for (int i = 0; i < m_labelIds.length(); ++i) filer->writeSoftPointerId(m_labelIds[i]);
  filer->writeInt32(0);  // aliases
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbAlignmentLabelSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  if (version == 0) return filer->filerStatus();
  // Read into locals: a record this form cannot take changes nothing.
  auto refuse = [filer](Zcad::ErrorStatus es) {
    filer->setFilerStatus(es);
    return es;
  };
  std::int32_t flags[7] = {1, 1, 1, 1, 1, 1, 1};
  if (version >= 2)
    for (std::int32_t& flag : flags) filer->readInt32(&flag);
  std::int32_t generators = 0;
  filer->readInt32(&generators);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (generators < 0) return refuse(Zcad::eDwgObjectImproperlyRead);
  if (generators != 0) return refuse(Zcad::eNotImplementedYet);
  std::int32_t labels = 0;
  filer->readInt32(&labels);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (!kxag::countFits(filer, labels, 8)) return refuse(Zcad::eDwgObjectImproperlyRead);
  // Versions 1 and 2 kept label records in the set.
  if (version < 3 && labels != 0) return refuse(Zcad::eNotImplementedYet);
  ZcDbObjectIdArray ids(0, 8);
  for (std::int32_t i = 0; i < labels; ++i) {
    ZcDbSoftPointerId id;
    if (filer->readSoftPointerId(&id) != Zcad::eOk) return filer->filerStatus();
    ids.append(id);
  }
  if (version >= 2) {
    std::int32_t aliases = 0;
    filer->readInt32(&aliases);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (aliases < 0) return refuse(Zcad::eDwgObjectImproperlyRead);
    if (aliases != 0) return refuse(Zcad::eNotImplementedYet);
  }
  if (version >= 2)
    for (int i = 0; i < 7; ++i) m_flags[i] = flags[i];
  if (version >= 3) m_labelIds = ids;
  else m_labelIds.setLogicalLength(0);
  return filer->filerStatus();
}
