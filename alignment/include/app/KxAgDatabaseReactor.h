// KxAgDatabaseReactor: the alignment module's database reactor, attached to
// every drawing the module prepares. It files new alignments and corridors
// by number into the project tree of the working drawing, passes every
// change and erase of an alignment on to the hooks other modules registered,
// refreshes the design-norm error border, redraws the alignment's standalone
// labels and forgets the current alignment when it is erased.
//
// Only objects whose class is exactly KxDbAlignment or KxDbCorridor are
// handled. Changes and erases are passed on only while the alignment reactor
// switch (kxagSetAlignmentRactorActive) is on; filing is not switched.
#pragma once

#include <db/DatabaseReactor.h>

class KxAgDatabaseReactor : public ZcDbDatabaseReactor {
public:
  KxAgDatabaseReactor() = default;
  ~KxAgDatabaseReactor() override = default;

  void objectAppended(const ZcDbDatabase* db, const ZcDbObject* object) override;
  void objectModified(const ZcDbDatabase* db, const ZcDbObject* object) override;
  void objectErased(const ZcDbDatabase* db, const ZcDbObject* object, bool erased = true) override;
};
