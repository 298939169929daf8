#include "KxDbAlignmentLabel.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbAlignmentLabel, L"KxDbLabel", 33, 4, 0, L"KXDBALIGNMENTLABEL", kxagClassAppText(L"Класс подписи трассы"))

KxDbAlignmentLabel::KxDbAlignmentLabel() = default;
KxDbAlignmentLabel::~KxDbAlignmentLabel() = default;

Zcad::ErrorStatus KxDbAlignmentLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbAlignmentLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}
