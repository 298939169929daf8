// KxTcGeneralLabelReactor: the transient reactor the module attaches to
// every object that carries entity labels, so that the labels follow their
// object: erased with it (not brought back when it is unerased), and asked
// to choose their label style again when it changes. The module-wide switch
// (set by the object manager) silences it (1 at load). It remembers the objects it is attached to, so
// that it can leave them all before the module lets it go: an object still
// holding it would call into a reactor freed with the module.
#pragma once

#include <db/ObjectId.h>
#include <db/ObjectReactor.h>

#include <vector>

class ZcDbDatabase;

class KxTcGeneralLabelReactor : public ZcDbObjectReactor {
public:
  KxTcGeneralLabelReactor() = default;
  ~KxTcGeneralLabelReactor() override = default;

  void copied(const ZcDbObject* object, const ZcDbObject* newObject) override;
  void erased(const ZcDbObject* object, bool erasing) override;
  void modified(const ZcDbObject* object) override;
  void goodbye(const ZcDbObject* object) override;

  // Notes an object the reactor was attached to (once).
  void noteAttached(const ZcDbObjectId& id, ZcDbDatabase* db);
  // Leaves every noted object of the drawing (all drawings for null).
  void detachAll(ZcDbDatabase* db);

private:
  struct Attached {
    ZcDbObjectId id;
    ZcDbDatabase* db;
  };
  std::vector<Attached> m_attached;
};
