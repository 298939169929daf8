// KxDbCorridorStyleSurface: The code style of corridor surfaces (style type 73). This first form
// registers the class and files an empty record.
#pragma once

#include <appearance/KxDbObjectStyle.h>

class KxDbCorridorStyleSurface : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorStyleSurface);

  KxDbCorridorStyleSurface();
  ~KxDbCorridorStyleSurface() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
