// KxDbProfileEntityCurveCircular: the circular-curve sub-entity, in its registered minimal form: the own part of its
// record is a version (0) only; a newer version is refused (eMakeMeProxy).
#pragma once

#include "KxDbProfileEntity.h"

class KxDbProfileEntityCurveCircular : public KxDbProfileEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileEntityCurveCircular);

  KxDbProfileEntityCurveCircular();
  ~KxDbProfileEntityCurveCircular() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
