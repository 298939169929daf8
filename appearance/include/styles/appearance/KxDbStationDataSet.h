// KxDbStationDataSet: the base of the station data sets of the profile
// modules (named station data records). Adds no field; files the style
// object's part, then its own version 1.
#pragma once

#include <appearance/KxDbStyleObject.h>

class KxDbStationDataSet : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStationDataSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbStationDataSet();
  KxDbStationDataSet(const KxDbStationDataSet& other);
  KxDbStationDataSet& operator=(const KxDbStationDataSet& other);
  ~KxDbStationDataSet() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
