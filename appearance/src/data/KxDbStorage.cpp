// The base of the central value storages.
#include <appearance/KxDbStorage.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>

#include "KxStInternal.h"

// Files the base part of a storage and handles its erasing: the KxDbStyleObject fields go to and
// from the filer first, then a version number for this level, and the first error ends the filing.
ZCRX_DXF_DEFINE_MEMBERS(KxDbStorage, L"KxDbStyleObject", 33, 4, 3071, L"KxDbStorage",
                        kxstClassAppText(L"KxAppearance", L"Базовое хранилище значений", KxStAppTextStyle::kCompactLabel))

KxDbStorage::KxDbStorage() = default;
KxDbStorage::KxDbStorage(const KxDbStorage& other) : KxDbStyleObject(other) {}
KxDbStorage& KxDbStorage::operator=(const KxDbStorage& other) {
  KxDbStyleObject::operator=(other);
  return *this;
}
KxDbStorage::~KxDbStorage() = default;

void KxDbStorage::updateStorage(KxDbDataPropertySet*) {}

Zcad::ErrorStatus KxDbStorage::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbStorage::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // No field here depends on the number, but it must still be read: dwgOutFields wrote it, and
  // skipping it would shift every later read.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbStorage::subErase(bool erasing) {
  // While an undo is running this reports success without reaching KxDbStyleObject, so the erase
  // work of the base is not run then.
  if (isUndoing()) return Zcad::eOk;
  return KxDbStyleObject::subErase(erasing);
}
