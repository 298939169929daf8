#include "KxDbCorridorStylePolyline.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorStylePolyline, L"KxDbObjectStyle", 33, 4, 0, L"KXDBCORRIDORSTYLEPOLYLINE", kxagClassAppText(L"Стиль струны коридора"))

KxDbCorridorStylePolyline::KxDbCorridorStylePolyline() = default;
KxDbCorridorStylePolyline::~KxDbCorridorStylePolyline() = default;

Zcad::ErrorStatus KxDbCorridorStylePolyline::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbCorridorStylePolyline::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}
