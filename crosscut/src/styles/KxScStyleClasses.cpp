// The cross-section label set of the module.
#include "KxDbCrossSectionLabelSet.h"

#include "KxScHooks.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbCrossSectionLabelSet, L"KxDbLabelSet", 33, 4, 0, L"KxDbCrossSectionLabelSet",
                        kxsc::classAppText(L"KxCrossCutModel", L"Набор подписей сечения"))
KxDbCrossSectionLabelSet::KxDbCrossSectionLabelSet() = default;
KxDbCrossSectionLabelSet::KxDbCrossSectionLabelSet(const KxDbCrossSectionLabelSet& other) : KxDbLabelSet(other) {}
KxDbCrossSectionLabelSet::~KxDbCrossSectionLabelSet() = default;

KxDbCrossSectionLabelSet& KxDbCrossSectionLabelSet::operator=(const KxDbCrossSectionLabelSet& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbLabelSet::operator=(other);
  return *this;
}

void KxDbCrossSectionLabelSet::assertReadEnabled() const {
  if (m_pOwner != nullptr) m_pOwner->assertReadEnabled();
  else ZcDbObject::assertReadEnabled();
}

void KxDbCrossSectionLabelSet::assertWriteEnabled(bool autoUndo, bool recordModified) {
  if (m_pOwner != nullptr) m_pOwner->assertWriteEnabled(autoUndo, recordModified);
  else ZcDbObject::assertWriteEnabled(autoUndo, recordModified);
}

void KxDbCrossSectionLabelSet::createDefault() {}

Zcad::ErrorStatus KxDbCrossSectionLabelSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbCrossSectionLabelSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}
