// KxScDatabaseReactor: keeps the objects of the sections module in step.
// Sample lines follow their modified alignment; a modified line redraws its
// views and sections, re-sorts its container and updates the groups; a
// modified section redraws the views of its line; a modified view touches
// its sections and labels; an erased alignment is forgotten by every
// section view that showed it. Outside modules hear of appended and
// modified objects through the installed callbacks. Classes are told by
// their exact class; every reaction leaves a trace on the debugger output.
#pragma once

#include <db/DatabaseReactor.h>

class KxScDatabaseReactor : public ZcDbDatabaseReactor {
public:
  KxScDatabaseReactor() = default;
  ~KxScDatabaseReactor() override;

  void objectAppended(const ZcDbDatabase* db, const ZcDbObject* object) override;
  void objectModified(const ZcDbDatabase* db, const ZcDbObject* object) override;
  void objectErased(const ZcDbDatabase* db, const ZcDbObject* object, bool erased = true) override;
};
