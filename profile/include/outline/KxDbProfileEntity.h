// KxDbProfileEntity: the base of the profile sub-entities, in its registered minimal form: the own part of its
// record is a version (0) only; a newer version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbStyleCurve.h>

class KxDbProfileEntity : public KxDbStyleCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileEntity);

  KxDbProfileEntity();
  ~KxDbProfileEntity() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
