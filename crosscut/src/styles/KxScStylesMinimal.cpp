// The styles classes of the module whose behaviour comes with later work:
// registered so that drawings holding them read as themselves, filing the
// own part of their record as a version only.
#include "KxDbSectionStylePoint.h"
#include "KxDbSectionStyleVolume.h"

#include "KxScHooks.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionStylePoint, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSECTIONSTYLEPOINT",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль точек сечения"))
KxDbSectionStylePoint::KxDbSectionStylePoint() = default;
KxDbSectionStylePoint::~KxDbSectionStylePoint() = default;

Zcad::ErrorStatus KxDbSectionStylePoint::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbSectionStylePoint::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionStyleVolume, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSECTIONSTYLEVOLUME",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль обемов сечения"))
KxDbSectionStyleVolume::KxDbSectionStyleVolume() = default;
KxDbSectionStyleVolume::~KxDbSectionStyleVolume() = default;

Zcad::ErrorStatus KxDbSectionStyleVolume::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbSectionStyleVolume::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}
