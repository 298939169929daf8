// KxDbSectionViewBandSet: the band set of section views, in its registered minimal form so that drawings
// holding it read as itself: the own part of its record is a version (0)
// only; a newer version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbLabelSet.h>

class KxDbSectionViewBandSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionViewBandSet);

  KxDbSectionViewBandSet();
  ~KxDbSectionViewBandSet() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
