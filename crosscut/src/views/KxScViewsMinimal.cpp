// The views classes of the module whose behaviour comes with later work:
// registered so that drawings holding them read as themselves, filing the
// own part of their record as a version only.
#include "KxDbSectionViewBandSet.h"

#include "KxScHooks.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionViewBandSet, L"KxDbLabelSet", 33, 4, 0, L"KXDBSECTIONVIEWBANDSET",
                        kxsc::classAppText(L"KxCrossCutModel", L"Набор полосок окна сечения"))
KxDbSectionViewBandSet::KxDbSectionViewBandSet() = default;
KxDbSectionViewBandSet::~KxDbSectionViewBandSet() = default;

Zcad::ErrorStatus KxDbSectionViewBandSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbSectionViewBandSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}
