// KxDbSettingsProfile: the per-drawing settings of the profiles module, in its registered minimal form: the own part of its
// record is a version (0) only; a newer version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbSettings.h>

class KxDbSettingsProfile : public KxDbSettings {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSettingsProfile);

  KxDbSettingsProfile();
  ~KxDbSettingsProfile() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
