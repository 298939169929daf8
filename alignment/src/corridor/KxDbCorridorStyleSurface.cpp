#include "KxDbCorridorStyleSurface.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorStyleSurface, L"KxDbObjectStyle", 33, 4, 0, L"KXDBCORRIDORSTYLESURFACE", kxagClassAppText(L"Стиль поверхности коридора"))

KxDbCorridorStyleSurface::KxDbCorridorStyleSurface() = default;
KxDbCorridorStyleSurface::~KxDbCorridorStyleSurface() = default;

Zcad::ErrorStatus KxDbCorridorStyleSurface::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbCorridorStyleSurface::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}
