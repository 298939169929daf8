/*
 * Files a style object whose own part of the drawing record is empty. Writing and reading both
 * check access, let KxDbObjectStyle handle its fields first and then call the empty-record helper;
 * the two must keep the same order, because a DWG stream is read back in sequence.
 */
#include "KxDbAlignmentErrorStyle.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbAlignmentErrorStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBALIGNMENTERRORSTYLE", kxagClassAppText(L"Стиль отображения нарушений трассы"))

KxDbAlignmentErrorStyle::KxDbAlignmentErrorStyle() = default;
KxDbAlignmentErrorStyle::~KxDbAlignmentErrorStyle() = default;
// No border layer is kept here: the answer is the null id for each object.
ZcDbObjectId KxDbAlignmentErrorStyle::borderLayerId() const {
  assertReadEnabled();
  return ZcDbObjectId::kNull;
}

Zcad::ErrorStatus KxDbAlignmentErrorStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbAlignmentErrorStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}
