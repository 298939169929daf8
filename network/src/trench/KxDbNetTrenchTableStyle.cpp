#include "KxDbNetTrenchTableStyle.h"

#include "KxNtClassText.h"
#include "KxNtFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbNetTrenchTableStyle, L"KxDbTableStyle", 33, 4, 3071, L"KXDBNETTRENCHTABLESTYLE",
                        kxntClassAppText(L"Object of KxDbNetTrenchTableStyle"))

KxDbNetTrenchTableStyle::KxDbNetTrenchTableStyle() = default;

KxDbNetTrenchTableStyle::~KxDbNetTrenchTableStyle() = default;

Zcad::ErrorStatus KxDbNetTrenchTableStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxnt::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbNetTrenchTableStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxnt::dwgInEmptyRecord(filer);
}
