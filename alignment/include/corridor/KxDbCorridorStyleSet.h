// KxDbCorridorStyleSet: The code style set of corridors (style type 71). This first form registers
// the class and files an empty record.
#pragma once

#include <appearance/KxDbLabelSet.h>

class KxDbCorridorStyleSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorStyleSet);

  KxDbCorridorStyleSet();
  ~KxDbCorridorStyleSet() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
