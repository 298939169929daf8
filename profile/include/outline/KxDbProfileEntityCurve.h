// KxDbProfileEntityCurve: the legacy curve sub-entity of old drawings, in its registered minimal form: the own part of its
// record is a version (0) only; a newer version is refused (eMakeMeProxy).
#pragma once

#include "KxDbProfileEntity.h"

class KxDbProfileEntityCurve : public KxDbProfileEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileEntityCurve);

  KxDbProfileEntityCurve();
  ~KxDbProfileEntityCurve() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
