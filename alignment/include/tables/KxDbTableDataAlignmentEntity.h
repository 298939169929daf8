// KxDbTableDataAlignmentEntity: The setting-out table of an alignment. This first form registers the class
// and files an empty record after the table's own.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableDataAlignmentEntity : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataAlignmentEntity);

  KxDbTableDataAlignmentEntity();
  ~KxDbTableDataAlignmentEntity() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
