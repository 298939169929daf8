// The views classes of the module whose behaviour comes with later work:
// registered so that drawings holding them read as themselves, filing the
// own part of their record as a version only.
#include "KxDbSectionViewStyle.h"

#include "KxScHooks.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionViewStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSECTIONVIEWSTYLE",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль окна сечения"))
KxDbSectionViewStyle::KxDbSectionViewStyle() = default;
KxDbSectionViewStyle::~KxDbSectionViewStyle() = default;

Zcad::ErrorStatus KxDbSectionViewStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbSectionViewStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}
