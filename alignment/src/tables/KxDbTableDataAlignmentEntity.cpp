#include "KxDbTableDataAlignmentEntity.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentEntity, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTENTITY", kxagClassAppText(L"Класс ведомости трассы - Разбивочная"))

KxDbTableDataAlignmentEntity::KxDbTableDataAlignmentEntity() = default;
KxDbTableDataAlignmentEntity::~KxDbTableDataAlignmentEntity() = default;

Zcad::ErrorStatus KxDbTableDataAlignmentEntity::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbTableDataAlignmentEntity::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}
