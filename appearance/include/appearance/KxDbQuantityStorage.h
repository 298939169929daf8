// KxDbQuantityStorage: the storage of quantity values.
// Registered with its DXF name; it adds no filed data yet.
#pragma once

#include <appearance/KxDbStorage.h>

class KxDbQuantityStorage : public KxDbStorage {
public:
  ZCRX_DECLARE_MEMBERS(KxDbQuantityStorage);

  KxDbQuantityStorage();
  ~KxDbQuantityStorage() override;
};
