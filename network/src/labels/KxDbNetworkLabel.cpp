#include "KxDbNetworkLabel.h"

#include "KxNtClassText.h"
#include "KxNtFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbNetworkLabel, L"KxDbLabel", 33, 4, 0, L"KXDBNETWORKLABEL",
                        kxntClassAppText(L"Класс подписи сети", false, KxNtAppTextMaker::kLatin))

KxDbNetworkLabel::KxDbNetworkLabel() = default;

KxDbNetworkLabel::KxDbNetworkLabel(const ZcDbObjectId& styleId, const ZcDbObjectId& netId)
    : KxDbLabel(styleId, netId) {}

KxDbNetworkLabel::~KxDbNetworkLabel() = default;

void KxDbNetworkLabel::updateLabelByObject(KxDbNet*) { recordGraphicsModified(true); }

void KxDbNetworkLabel::updateLabelByReference(KxDbNet*) { recordGraphicsModified(true); }

Zcad::ErrorStatus KxDbNetworkLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxnt::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbNetworkLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxnt::dwgInEmptyRecord(filer);
}
