// The label set base: class identity and version only.
#include <appearance/KxDbLabelSet.h>
#include <primitives/KxDbFiling.h>

#include "KxStInternal.h"

#include <db/DwgFiler.h>

// Registers the label set class with the host and files it as the base style data followed by one
// version number. It handles no fields of its own here, so copying is passed whole to the base
// class.
ZCRX_DXF_DEFINE_MEMBERS(KxDbLabelSet, L"KxDbStyleObject", 33, 4, 3071, L"KXDBLABELSET",
                        kxstClassAppText(L"KxAppearance", L"Набор подписей", KxStAppTextStyle::kStandard))

KxDbLabelSet::KxDbLabelSet() = default;
KxDbLabelSet::KxDbLabelSet(const KxDbLabelSet& other) : KxDbStyleObject(other) {}
KxDbLabelSet& KxDbLabelSet::operator=(const KxDbLabelSet& other) {
  KxDbStyleObject::operator=(other);
  return *this;
}
KxDbLabelSet::~KxDbLabelSet() = default;

Zcad::ErrorStatus KxDbLabelSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // Goes directly after the base data, the position from which dwgInFields reads it.
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbLabelSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // The version selects nothing here, but reading it moves the filer past the value.
  if ((es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version)) != Zcad::eOk) return es;
  return filer->filerStatus();
}
