#include "KxDbTableDataAlignmentAlongPoint.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentAlongPoint, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTALONGPOINT", kxagClassAppText(L"Класс ведомости трассы - Объекты вдоль трассы"))

KxDbTableDataAlignmentAlongPoint::KxDbTableDataAlignmentAlongPoint() = default;
KxDbTableDataAlignmentAlongPoint::~KxDbTableDataAlignmentAlongPoint() = default;

Zcad::ErrorStatus KxDbTableDataAlignmentAlongPoint::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbTableDataAlignmentAlongPoint::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}
