// KxDbProfileViewBandStyle: the base of the band styles of profile views, in its registered minimal form: the own part of its
// record is a version (0) only; a newer version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbObjectStyle.h>

class KxDbProfileViewBandStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewBandStyle);

  KxDbProfileViewBandStyle();
  ~KxDbProfileViewBandStyle() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
