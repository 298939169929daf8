// KxDbTableDataAlignmentPI: The PI table of an alignment. This first form registers the class and
// files an empty record after the table's own.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableStyle;

class KxDbTableDataAlignmentPI : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataAlignmentPI);

  KxDbTableDataAlignmentPI();
  ~KxDbTableDataAlignmentPI() override;

  // Fills a table style with this table's default settings and columns.
  static void makeDefaultTableStyle(KxDbTableStyle* style);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
