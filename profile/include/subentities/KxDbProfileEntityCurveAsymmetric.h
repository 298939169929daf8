// KxDbProfileEntityCurveAsymmetric: the asymmetric-curve sub-entity, in its registered minimal form:
// after the sub-entity base block its own record is a version (0) only; a
// newer version is refused (eMakeMeProxy).
#pragma once

#include "KxDbProfileEntity.h"

class KxDbProfileEntityCurveAsymmetric : public KxDbProfileEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileEntityCurveAsymmetric);

  KxDbProfileEntityCurveAsymmetric();
  ~KxDbProfileEntityCurveAsymmetric() override;

  ProfileEntityType profileEntityType() const override { return static_cast<ProfileEntityType>(3); }
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
