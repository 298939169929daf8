// KxDbSectionViewBandStyleSegment: the segment band style, in its registered minimal form so that drawings
// holding it read as itself: the own part of its record is a version (0)
// only; a newer version is refused (eMakeMeProxy).
#pragma once

#include "KxDbSectionViewBandStyle.h"

class KxDbSectionViewBandStyleSegment : public KxDbSectionViewBandStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionViewBandStyleSegment);

  KxDbSectionViewBandStyleSegment();
  ~KxDbSectionViewBandStyleSegment() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
