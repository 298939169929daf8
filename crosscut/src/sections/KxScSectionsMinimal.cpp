// The sections classes of the module whose behaviour comes with later work:
// registered so that drawings holding them read as themselves, filing the
// own part of their record as a version only.
#include "KxDbSection.h"

#include "KxScHooks.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>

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
