#include "KxDbExtensionLine.h"

#include "KxNtClassText.h"
#include "KxNtFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbExtensionLine, L"KxDbEntity", 33, 4, 3071, L"KXDBEXTENSIONLINE",
                        kxntClassAppText(L"Object of KxDbExtensionLine"))

KxDbExtensionLine::KxDbExtensionLine() = default;

KxDbExtensionLine::~KxDbExtensionLine() = default;

Zcad::ErrorStatus KxDbExtensionLine::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxnt::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbExtensionLine::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxnt::dwgInEmptyRecord(filer);
}
