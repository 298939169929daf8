// The module's classes whose behaviour comes with the later parts of the
// module (views, bands, view labels, settings): they
// are registered so that drawings holding them read as themselves, and file
// the own part of their record as a version only.
#include "KxDbProfileViewStyle.h"
#include "KxDbProfileViewBandSet.h"
#include "KxDbProfileViewBandStyle.h"
#include "KxDbProfileViewBandStyleHG.h"
#include "KxDbProfileViewBandStyleError.h"
#include "KxDbProfileView.h"

#include "KxPfClassText.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewBandStyleHG, L"KxDbProfileViewBandStyle", 33, 4, 0, L"KXDBPROFILEVIEWBANDSTYLEHG", kxpfClassAppText(L"Стиль полоски окна профиля - Горизонтальная геометрия"))
KxDbProfileViewBandStyleHG::KxDbProfileViewBandStyleHG() = default;
KxDbProfileViewBandStyleHG::~KxDbProfileViewBandStyleHG() = default;

Zcad::ErrorStatus KxDbProfileViewBandStyleHG::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbProfileViewBandStyleHG::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}
