// KxTcObEventLineType: the module's own line-type listener, registered at
// start-up. It keeps line types of line rules off ordinary entities and
// layers; that guard lands with the watching of the line-type event
// manager, until then it keeps the base's behaviour.
#pragma once

#include "KxTcEventLineType.h"

class KxTcObEventLineType : public KxTcEventLineType {
public:
  KxTcObEventLineType() = default;
  ~KxTcObEventLineType() override = default;
};
