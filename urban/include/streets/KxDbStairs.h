// KxDbStairs: the stairs of the master plan. So far the class is registered
// so that drawings keep stairs; its record is only its version.
#pragma once

#include <primitives/KxDbCurve.h>

class KxDbStairs : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStairs);
  KxDbStairs() = default;
  ~KxDbStairs() override = default;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
