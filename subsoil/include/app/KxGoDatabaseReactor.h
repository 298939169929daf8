// KxGoDatabaseReactor: keeps the geology data of a drawing consistent. An
// appended, modified or erased borehole or element re-runs its site's
// analysis; a modified borehole is told to the borehole form callback.
// Nothing happens while the general reactor switch is off. Classes are told
// by their exact class. The reactor remembers the drawings it joined and
// leaves each when the drawing goes, is unloaded or the reactor is deleted.
#pragma once

#include <db/DatabaseReactor.h>

#include <vector>

class KxGoObjectsApp;

class KxGoDatabaseReactor : public ZcDbDatabaseReactor {
public:
  KxGoDatabaseReactor() = default;
  ~KxGoDatabaseReactor() override;

  void objectAppended(const ZcDbDatabase* db, const ZcDbObject* object) override;
  void objectModified(const ZcDbDatabase* db, const ZcDbObject* object) override;
  void objectErased(const ZcDbDatabase* db, const ZcDbObject* object, bool erased = true) override;

private:
  // The application object attaches the reactor to each valid drawing at
  // load and detaches it at the drawing's unload and before deleting it, so
  // that no open drawing keeps a deleted reactor.
  friend class KxGoObjectsApp;
  void attach(ZcDbDatabase* db);
  void detach(ZcDbDatabase* db);
  void detachAll();
  bool isAttached(const ZcDbDatabase* db) const;
  // A drawing that goes is forgotten.
  void goodbye(const ZcDbDatabase* db) override;

  std::vector<ZcDbDatabase*> m_databases;
};
