// KxDbSettingsNetwork: the per-drawing settings of the network module (the
// layers and default label styles of network labels), kept in the module's
// style tree.
//
// This first form is the registered class; its values are registered by
// name with the style tree, so that drawings that hold none read as well.
#pragma once

#include <appearance/KxDbSettings.h>

class KxDbSettingsNetwork : public KxDbSettings {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSettingsNetwork);

  KxDbSettingsNetwork();
  ~KxDbSettingsNetwork() override;
};
