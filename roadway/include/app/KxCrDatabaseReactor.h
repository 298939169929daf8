// KxCrDatabaseReactor: keeps corridor objects in step with edits anywhere in
// a drawing. It files new assemblies in the object tree, recalculates an
// assembly after a grip edit, erase or restore of one of its subassemblies,
// and recalculates (or redraws) design sections after their assembly, cross
// section or section view changed. Automatic updates obey the corridor
// settings. Classes are matched exactly, not by
// derivation. One instance, owned by the application object, watches every
// loaded drawing.
#pragma once

#include <db/DatabaseReactor.h>
#include <db/ObjectId.h>

class KxCrDatabaseReactor : public ZcDbDatabaseReactor {
public:
  ~KxCrDatabaseReactor() override;
  void objectAppended(const ZcDbDatabase* db, const ZcDbObject* obj) override;
  void objectModified(const ZcDbDatabase* db, const ZcDbObject* obj) override;
  void objectErased(const ZcDbDatabase* db, const ZcDbObject* obj, bool erased) override;

  // Reloads the targets of and recalculates every design section of the
  // working drawing that uses the assembly; 1 when every section opened.
  static int recalcRedSectionsOfAssembly(const ZcDbObjectId& assemblyId);
};
