// KxDbProfileViewLabel: the standalone label of a profile view, in its registered minimal form: the own part of its
// record is a version (0) only; a newer version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbLabel.h>

class KxDbProfileViewLabel : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewLabel);

  KxDbProfileViewLabel();
  ~KxDbProfileViewLabel() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
