// KxDbQuantityDataRegistry: the registry of material definitions.
// Registered with its DXF name; it adds no filed data yet.
#pragma once

#include <appearance/KxDbStyleObject.h>

class KxDbQuantityDataRegistry : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbQuantityDataRegistry);

  KxDbQuantityDataRegistry();
  ~KxDbQuantityDataRegistry() override;
};
