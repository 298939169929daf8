// KxDbCorridor: The coded corridor entity, numbered like a styled entity and filed into
// the project's corridor root when appended. This first form registers the
// class and files an empty record; the corridor comes with its own work.
#pragma once

#include <appearance/KxDbStyleEntity.h>

class KxDbCorridor : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridor);

  KxDbCorridor();
  ~KxDbCorridor() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
