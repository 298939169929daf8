// KxDbProfileViewBandStyleVG: the vertical-geometry band style, in its registered minimal form: the own part of its
// record is a version (0) only; a newer version is refused (eMakeMeProxy).
#pragma once

#include "KxDbProfileViewBandStyle.h"

class KxDbProfileViewBandStyleVG : public KxDbProfileViewBandStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewBandStyleVG);

  KxDbProfileViewBandStyleVG();
  ~KxDbProfileViewBandStyleVG() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
