// KxDb3dFence: the 3D fence of the master plan (DXF name "KXDB3DFENCE"). So
// far the class is registered so that drawings keep fences, which the module
// refreshes at drawing load and after a switch between model and paper
// space; its record is only its version.
#pragma once

#include <primitives/KxDbCurve.h>

class KxDb3dFence : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDb3dFence);
  KxDb3dFence() = default;
  ~KxDb3dFence() override = default;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
