// KxDbTableDataAlignmentAlongPoint: The table of objects along an alignment. This first form registers the
// class and files an empty record after the table's own.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableDataAlignmentAlongPoint : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataAlignmentAlongPoint);

  KxDbTableDataAlignmentAlongPoint();
  ~KxDbTableDataAlignmentAlongPoint() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
