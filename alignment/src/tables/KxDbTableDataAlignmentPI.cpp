#include "KxDbTableDataAlignmentPI.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentPI, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTPI", kxagClassAppText(L"Класс ведомости трассы - Углы поворота"))

KxDbTableDataAlignmentPI::KxDbTableDataAlignmentPI() = default;
KxDbTableDataAlignmentPI::~KxDbTableDataAlignmentPI() = default;

Zcad::ErrorStatus KxDbTableDataAlignmentPI::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbTableDataAlignmentPI::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}
