/*
 * Files a style that adds only an empty record to what KxDbObjectStyle stores. Base fields come
 * first in both directions, so written and read data stay in step.
 */
#include "KxDbAlignmentStyle.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbAlignmentStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBALIGNMENTSTYLE", kxagClassAppText(L"Стиль трассы"))

KxDbAlignmentStyle::KxDbAlignmentStyle() = default;
KxDbAlignmentStyle::~KxDbAlignmentStyle() = default;

Zcad::ErrorStatus KxDbAlignmentStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbAlignmentStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // A base failure is returned at once, before the empty record is read.
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}
