#include "KxDbCorridorStyleSet.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorStyleSet, L"KxDbLabelSet", 33, 4, 0, L"KXDBCORRIDORSTYLESET", kxagClassAppText(L"Набор стилей коридора"))

KxDbCorridorStyleSet::KxDbCorridorStyleSet() = default;
KxDbCorridorStyleSet::~KxDbCorridorStyleSet() = default;

Zcad::ErrorStatus KxDbCorridorStyleSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbCorridorStyleSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}
