// KxDbCorridorStylePolyline: The code style of corridor strings (style type 72). This first form
// registers the class and files an empty record.
#pragma once

#include <appearance/KxDbObjectStyle.h>

class KxDbCorridorStylePolyline : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorStylePolyline);

  KxDbCorridorStylePolyline();
  ~KxDbCorridorStylePolyline() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
