#include "KxDbNetworkStyle.h"

#include "KxNtClassText.h"
#include "KxNtFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbNetworkStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBNETWORKSTYLE",
                        kxntClassAppText(L"Стиль сети", true))

KxDbNetworkStyle::KxDbNetworkStyle() = default;

KxDbNetworkStyle::~KxDbNetworkStyle() = default;

Zcad::ErrorStatus KxDbNetworkStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxnt::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbNetworkStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxnt::dwgInEmptyRecord(filer);
}
