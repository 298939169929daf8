// KxTcGeneralLabelReactor: the transient reactor the module attaches to
// every object that carries object labels, so that the labels follow their
// object. The module-wide switch silences it (1 at load). What it does on
// changes and erases lands with the general labels.
#pragma once

#include <db/ObjectReactor.h>

class KxTcGeneralLabelReactor : public ZcDbObjectReactor {
public:
  KxTcGeneralLabelReactor() = default;
  ~KxTcGeneralLabelReactor() override = default;

  static int isActive();
  static void setActive(int active);
};
