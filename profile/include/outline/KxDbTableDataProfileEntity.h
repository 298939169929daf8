// KxDbTableDataProfileEntity: the profile element table, in its registered minimal form: the own part of its
// record is a version (0) only; a newer version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableDataProfileEntity : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataProfileEntity);

  KxDbTableDataProfileEntity();
  ~KxDbTableDataProfileEntity() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
