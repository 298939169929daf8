// KxDbSemanticStorage: the storage of semantic values.
// Registered with its DXF name; it adds no filed data yet.
#pragma once

#include <appearance/KxDbStorage.h>

class KxDbSemanticStorage : public KxDbStorage {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSemanticStorage);

  KxDbSemanticStorage();
  ~KxDbSemanticStorage() override;
};
