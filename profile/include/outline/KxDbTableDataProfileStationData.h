// KxDbTableDataProfileStationData: the profile station-data table, in its registered minimal form: the own part of its
// record is a version (0) only; a newer version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableDataProfileStationData : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataProfileStationData);

  KxDbTableDataProfileStationData();
  ~KxDbTableDataProfileStationData() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
