// KxStDatabaseReactor: the styles module's database reactor. An object that
// enters a drawing by any road (creation, copy, insertion) and uses a style
// is entered in that style's list of users.
#pragma once

#include <db/DatabaseReactor.h>

class KxStDatabaseReactor : public ZcDbDatabaseReactor {
public:
  KxStDatabaseReactor();
  ~KxStDatabaseReactor() override;

  void objectAppended(const ZcDbDatabase* db, const ZcDbObject* obj) override;
  void objectModified(const ZcDbDatabase* db, const ZcDbObject* obj) override;
  void objectErased(const ZcDbDatabase* db, const ZcDbObject* obj, bool erased = true) override;
};
