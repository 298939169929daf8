// KxDbProfileViewStyle: the display style of profile views, in its registered minimal form: the own part of its
// record is a version (0) only; a newer version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbObjectStyle.h>

class KxDbProfileViewStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewStyle);

  KxDbProfileViewStyle();
  ~KxDbProfileViewStyle() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
