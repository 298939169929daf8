// KxScStyleManager: the style-tree manager of the sections module. This form
// has no tree of its own yet: every root is the null id.
#pragma once

#include "KxScTypes.h"

#include <db/ObjectId.h>

class ZcDbDatabase;

class KxScStyleManager {
public:
  virtual ~KxScStyleManager();
  virtual void createDatabase(ZcDbDatabase* db);
  ZcDbObjectId root(ZcDbDatabase* db) const;
  ZcDbObjectId styleRoot(KxSc::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId lineRoot(ZcDbDatabase* db) const;
  ZcDbObjectId sectionRoot(ZcDbDatabase* db) const;
  ZcDbObjectId viewRoot(ZcDbDatabase* db) const;
};
