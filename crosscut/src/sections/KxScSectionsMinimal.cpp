// The sections classes of the module whose behaviour comes with later work:
// registered so that drawings holding them read as themselves, filing the
// own part of their record as a version only.
#include "KxDbSampleGroup.h"
#include "KxDbSection.h"

#include "KxScHooks.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSampleGroup, L"KxDbStyleEntity", 33, 4, 3071, L"KXDBSAMPLEGROUP",
                        kxsc::classAppText(L"KxAppearance", L"Группа линий сечения"))
KxDbSampleGroup::KxDbSampleGroup() = default;
KxDbSampleGroup::~KxDbSampleGroup() = default;

Zcad::ErrorStatus KxDbSampleGroup::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbSampleGroup::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbSection, L"KxDbStyleEntity", 33, 4, 0, L"KXDBSECTION",
                        kxsc::classAppText(L"KxCrossCutModel", L"Сечение"))
KxDbSection::KxDbSection() = default;
KxDbSection::~KxDbSection() = default;

Zcad::ErrorStatus KxDbSection::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbSection::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

int KxDbSampleGroup::type() const {
  assertReadEnabled();
  return m_type;
}

void KxDbSampleGroup::setType(int type) {
  assertWriteEnabled();
  m_type = type;
}
