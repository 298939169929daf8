// KxDbSettingsSection: the per-drawing settings object of the sections
// module, in its registered minimal form: its own record is a version (0).
#pragma once

#include <appearance/KxDbSettings.h>

class KxDbSettingsSection : public KxDbSettings {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSettingsSection);

  KxDbSettingsSection();
  ~KxDbSettingsSection() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
