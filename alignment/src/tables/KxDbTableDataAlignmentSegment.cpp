#include "KxDbTableDataAlignmentSegment.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentSegment, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTSEGMENT", kxagClassAppText(L"Класс ведомости трассы - Элементы плана"))

KxDbTableDataAlignmentSegment::KxDbTableDataAlignmentSegment() = default;
KxDbTableDataAlignmentSegment::~KxDbTableDataAlignmentSegment() = default;

Zcad::ErrorStatus KxDbTableDataAlignmentSegment::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbTableDataAlignmentSegment::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}
