// KxNtObjectManager: queries over the network objects of the current
// drawing. The module keeps no object tree for networks: the root is null
// and creating it does nothing.
#pragma once

#include "KxNtTypes.h"

#include <db/ObjectId.h>

class ZcDbDatabase;

class KxNtObjectManager {
public:
  static constexpr const wchar_t* kNodeKey_Network_Root = L"Network_Root";

  // 1; nothing is made.
  int createDatabase(ZcDbDatabase* db);
  // The null id.
  ZcDbObjectId root(ZcDbDatabase* db);
  // 10 for a KxDbNet, 20 for a KxDbNetworkLabel (exact classes), else -1.
  KxNt::ObjectType objectType(const ZcDbObjectId& id);
  // The nets (10) or network labels (20) of the current drawing; 1 when
  // any was found. The database argument is not used.
  int getObjectArray(KxNt::ObjectType type, ZcDbObjectIdArray& ids, ZcDbDatabase* db);
  // Has the host draw every net (10) or network label (20) of the current
  // drawing again, then updates the display.
  void updateObjects(KxNt::ObjectType type, ZcDbDatabase* db);
};
