// The dictionary with a default entry.
#include <db/DictionaryWithDefault.h>

#include <db/AdsDefs.h>
#include <db/AdsNames.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>

// Adds one object id, the default, to an ordinary dictionary and saves it with the object. Each of
// the four field methods runs the base dictionary's part first and stops on its error, so the
// default follows the entries in DWG and DXF data. Both readers collect the id in a local variable
// before they assign the member.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbDictionaryWithDefault, L"AcDbDictionaryWithDefault", ZcDbDictionary,
                              L"ACDBDICTIONARYWDFLT")

namespace {
constexpr std::uint32_t kVersion = 1;
}  // namespace

ZcDbDictionaryWithDefault::ZcDbDictionaryWithDefault() = default;
ZcDbDictionaryWithDefault::~ZcDbDictionaryWithDefault() = default;

Zcad::ErrorStatus ZcDbDictionaryWithDefault::getDefaultId(ZcDbObjectId& id) const {
  assertReadEnabled();
  id = mDefaultId;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbDictionaryWithDefault::setDefaultId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  mDefaultId = id;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbDictionaryWithDefault::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDictionary::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kVersion);
  filer->writeHardPointerId(mDefaultId);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbDictionaryWithDefault::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDictionary::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A later version may have a layout this code does not know, so with kVersion at 1 a stream
  // marked 2 is refused before the id is read.
  if (version > kVersion) return Zcad::eMakeMeProxy;
  ZcDbHardPointerId id;
  filer->readHardPointerId(&id);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Assigned after the status test, so a failed read leaves the old default in place.
  mDefaultId = id;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbDictionaryWithDefault::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDictionary::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbDictionaryWithDefault");
  filer->writeObjectId(ZcDb::kDxfHardPointerId, mDefaultId);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbDictionaryWithDefault::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDictionary::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  ZcDbObjectId id;
  if (filer->atSubclassData(L"AcDbDictionaryWithDefault")) {
    resbuf rb;
    while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
      if (rb.restype == ZcDb::kDxfHardPointerId) zcdbGetObjectId(id, rb.resval.rlname);
    }
    // Running out of items is a normal end of the loop, so eEndOfFile is cleared; other errors
    // stay and are returned below.
    if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  }
  // Without the subclass marker or a hard pointer group, id is still null here and replaces the
  // earlier default.
  mDefaultId = id;
  return filer->filerStatus();
}
