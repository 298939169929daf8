// KxDbBuilding: the building of the master plan. So far the class is
// registered so that drawings keep buildings; its record is only its version.
#pragma once

#include <primitives/KxDbCurve.h>

class KxDbBuilding : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbBuilding);
  KxDbBuilding() = default;
  ~KxDbBuilding() override = default;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
