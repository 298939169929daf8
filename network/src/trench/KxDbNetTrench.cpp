#include "KxDbNetTrench.h"

#include "KxNtClassText.h"
#include "KxNtFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbNetTrench, L"KxDbEntity", 33, 4, 3071, L"KXDBNETTRENCH",
                        kxntClassAppText(L"Object of KxDbNetTrench"))

KxDbNetTrench::KxDbNetTrench() = default;

KxDbNetTrench::~KxDbNetTrench() = default;

Zcad::ErrorStatus KxDbNetTrench::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxnt::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbNetTrench::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxnt::dwgInEmptyRecord(filer);
}
