// KxDbSectionStyleSurface: the style of section surfaces, in its registered minimal form so that drawings
// holding it read as itself: the own part of its record is a version (0)
// only; a newer version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbObjectStyle.h>

class KxDbSectionStyleSurface : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionStyleSurface);

  KxDbSectionStyleSurface();
  ~KxDbSectionStyleSurface() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
