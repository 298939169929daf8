// KxDbDataStorage: the storage of property set values.
// Registered with its DXF name; it adds no filed data yet.
#pragma once

#include <appearance/KxDbStorage.h>

class KxDbDataStorage : public KxDbStorage {
public:
  ZCRX_DECLARE_MEMBERS(KxDbDataStorage);

  KxDbDataStorage();
  ~KxDbDataStorage() override;
};
