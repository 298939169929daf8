// KxDbSectionViewLabel: the standalone label of a section view, in its registered minimal form so that drawings
// holding it read as itself: the own part of its record is a version (0)
// only; a newer version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbLabel.h>

class KxDbSectionViewLabel : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionViewLabel);

  KxDbSectionViewLabel();
  ~KxDbSectionViewLabel() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
