// Set-up shared by the module benchmarks: a drawing to build in and the
// adding of entities and objects to it.
#pragma once

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <rx/AppMessages.h>
#include <rx/ModuleLoader.h>

#include <memory>

namespace kxbench {

// Appends the entity to the model space of `db` and closes it.
inline ZcDbObjectId AppendToModelSpace(ZcDbDatabase* db, ZcDbEntity* entity) {
  ZcDbBlockTable* table = nullptr;
  db->getBlockTable(table, ZcDb::kForRead);
  ZcDbBlockTableRecord* space = nullptr;
  table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite);
  table->close();
  ZcDbObjectId id;
  space->appendZcDbEntity(id, entity);
  space->close();
  entity->close();
  return id;
}

// Adds the object to `db` and closes it.
inline ZcDbObjectId AddObject(ZcDbDatabase* db, ZcDbObject* object) {
  ZcDbObjectId id;
  db->addZcDbObject(id, object);
  object->close();
  return id;
}

// Loads the module and makes a new document current, its database the
// working one, as the host does when a drawing opens; nullptr when the
// module does not load.
inline ZcDbDatabase* OpenBenchDocument(const wchar_t* module) {
  if (!zcrxLoadModule(module, false, false)) return nullptr;
  ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
  zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
  ZcDbDatabase* db = doc->database();
  zcdbHostApplicationServices()->setWorkingDatabase(db);
  kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);
  return db;
}

}  // namespace kxbench
