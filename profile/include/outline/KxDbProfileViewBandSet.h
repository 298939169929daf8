// KxDbProfileViewBandSet: the band set of profile views, in its registered minimal form: the own part of its
// record is a version (0) only; a newer version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbLabelSet.h>

class KxDbProfileViewBandSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewBandSet);

  KxDbProfileViewBandSet();
  ~KxDbProfileViewBandSet() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
