#include "KxDbCorridor.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridor, L"KxDbStyleEntity", 33, 4, 0, L"KXDBCORRIDOR", kxagClassAppText(L"Коридор"))

KxDbCorridor::KxDbCorridor() = default;
KxDbCorridor::~KxDbCorridor() = default;

Zcad::ErrorStatus KxDbCorridor::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbCorridor::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}
