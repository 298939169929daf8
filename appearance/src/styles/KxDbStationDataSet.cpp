// The station data set: the base of the named station data records that the
// profile modules keep. It adds no field; its record is the style object's,
// followed by its own version.
#include <appearance/KxDbStationDataSet.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>

#include "KxStInternal.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbStationDataSet, L"KxDbStyleObject", 33, 4, 3071, L"KXDBSTATIONDATASET",
                        kxstClassAppText(L"KxAppearance", L"Набор пикетажных данных",
                                         KxStAppTextStyle::kCompactLabel))

KxDbStationDataSet::KxDbStationDataSet() = default;
KxDbStationDataSet::KxDbStationDataSet(const KxDbStationDataSet& other) : KxDbStyleObject(other) {}
KxDbStationDataSet& KxDbStationDataSet::operator=(const KxDbStationDataSet& other) {
  KxDbStyleObject::operator=(other);
  return *this;
}
KxDbStationDataSet::~KxDbStationDataSet() = default;

Zcad::ErrorStatus KxDbStationDataSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbStationDataSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}
