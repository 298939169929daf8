// KxDbNetTrenchTableStyle: the table style of the trench schedules (segment,
// pit and summary tables).
//
// This first form is the registered class with the table-style record; the
// table types and their columns come with the trench work.
//
// Record after the KxDbTableStyle fields: UInt32 version (0). A later
// version fails with eMakeMeProxy.
#pragma once

#include <appearance/KxDbTableStyle.h>

class KxDbNetTrenchTableStyle : public KxDbTableStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbNetTrenchTableStyle);

  KxDbNetTrenchTableStyle();
  ~KxDbNetTrenchTableStyle() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
