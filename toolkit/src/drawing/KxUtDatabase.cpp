// Drawing database helpers over the host's open-and-close protocol.
#include <toolkit/KxUtDatabase.h>

#include <toolkit/KxUtColor.h>

#include <foundation/KxBsCommandWatcherReactor.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <db/AdsNames.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DimStyleTable.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <db/IdMapping.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/Resbuf.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Vertex.h>
#include <ed/EntityUpdate.h>
#include <ed/SelectionSet.h>
#include <ed/TemporaryGraphics.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {


// The model-space record of the current batch (kxdbOpenDatabase).
ZcDbBlockTableRecord* gModelSpace = nullptr;

// Shared look-up for the symbol tables: the getter is passed as a member pointer, so one body
// serves dimension styles, linetypes and layers. The id is written only on success; after any
// error the caller's value is untouched.
template <class Table>
Zcad::ErrorStatus LookUp(Zcad::ErrorStatus (ZcDbDatabase::*getTable)(Table*&, ZcDb::OpenMode), const wchar_t* name,
                         ZcDbObjectId& id) {
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr) return Zcad::eNullObjectPointer;
  Table* table = nullptr;
  Zcad::ErrorStatus es = (db->*getTable)(table, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  ZcDbObjectId found;
  es = table->getAt(name, found);
  table->close();
  if (es == Zcad::eOk) id = found;
  return es;
}

// Every non-dependent record name of a table, optionally only non-empty ones.
template <class Table, class Iterator>
Zcad::ErrorStatus CollectNames(Zcad::ErrorStatus (ZcDbDatabase::*getTable)(Table*&, ZcDb::OpenMode),
                               CStringArray& names, bool skipEmpty) {
  // Names are appended to whatever the array already holds; a caller that wants a fresh list must
  // clear it first.
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr) return Zcad::eNullObjectPointer;
  Table* table = nullptr;
  Zcad::ErrorStatus es = (db->*getTable)(table, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  Iterator* it = nullptr;
  // The flags start at the beginning and pass over erased records; step below repeats them so that
  // erased records stay out of the whole walk.
  if (table->newIterator(it, true, true) == Zcad::eOk && it != nullptr) {
    for (; !it->done(); it->step(true, true)) {
      ZcDbObjectId rid;
      if (it->getRecordId(rid) != Zcad::eOk) continue;
      // Opened as the common base class, because only the name and the dependence flag are needed
      // and every table's records have both.
      ZcDbSymbolTableRecord* rec = nullptr;
      if (zcdbOpenObject(rec, rid, ZcDb::kForRead) != Zcad::eOk || rec == nullptr) continue;
      CString name;
      rec->getName(name);
      const bool dependent = rec->isDependent();
      rec->close();
      // Dependent records belong to an external reference and are not the drawing's own.
      if (dependent || (skipEmpty && name.IsEmpty())) continue;
      names.Add(name);
    }
    // The iterator is the caller's to delete, and it goes before the table it walks is closed.
    delete it;
  }
  table->close();
  return Zcad::eOk;
}

// A text style exists under the name (a shape-file entry does not count).
bool TextStyleExists(const wchar_t* name, ZcDbObjectId* id = nullptr) {
  ZcDbObjectId found;
  if (kxdbGetTextStyleIdFromString(name, found) != Zcad::eOk) return false;
  if (id != nullptr) *id = found;
  return true;
}

// An existing style of that name is kept as it is, even if its font or proportions differ. The
// oblique angle is in radians.
Zcad::ErrorStatus CreatePreset(const wchar_t* name, const wchar_t* font, double oblique, double xScale) {
  if (TextStyleExists(name)) return Zcad::eOk;
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr) return Zcad::eNullObjectPointer;
  ZcDbTextStyleTable* table = nullptr;
  Zcad::ErrorStatus es = db->getTextStyleTable(table, ZcDb::kForWrite);
  if (es != Zcad::eOk) return es;
  auto* rec = new ZcDbTextStyleTableRecord();
  rec->setName(name);
  rec->setFileName(font);
  rec->setObliquingAngle(oblique);
  rec->setXScale(xScale);
  // Size 0 leaves the height open, so each text sets its own.
  rec->setTextSize(0.0);
  ZcDbObjectId id;
  // Once added, the record belongs to the database and is closed; a rejected one still belongs to
  // this function and must be deleted.
  if (table->add(id, rec) == Zcad::eOk) {
    rec->close();
  } else {
    delete rec;
  }
  return table->close();
}

}  // namespace

// ------------------------------------------------------------------ look-ups

ZcDbDatabase* kxdbGetDb() { return zcdbHostApplicationServices()->workingDatabase(); }

// Differs from LookUp in opening the record itself, because shape-file entries live in the same
// table and must be reported as not found. Such entries carry no name, so an empty name is refused
// before the table is opened.
Zcad::ErrorStatus kxdbGetTextStyleIdFromString(const wchar_t* name, ZcDbObjectId& id) {
  if (name == nullptr) return Zcad::eInvalidKey;
  if (*name == L'\0') return Zcad::eKeyNotFound;
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr) return Zcad::eNullObjectPointer;
  ZcDbTextStyleTable* table = nullptr;
  Zcad::ErrorStatus es = db->getTextStyleTable(table, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  ZcDbTextStyleTableRecord* rec = nullptr;
  es = table->getAt(name, rec, ZcDb::kForRead);
  // The record was opened in its own right and stays open after the table is closed.
  table->close();
  if (es != Zcad::eOk) return es;
  const bool shape = rec->isShapeFile();
  const ZcDbObjectId found = rec->objectId();
  rec->close();
  if (shape) return Zcad::eKeyNotFound;
  // Written last, so the caller's id changes only when a real text style was found.
  id = found;
  return Zcad::eOk;
}

Zcad::ErrorStatus kxdbGetDimStyleIdFromString(const wchar_t* name, ZcDbObjectId& id) {
  return LookUp<ZcDbDimStyleTable>(&ZcDbDatabase::getDimStyleTable, name, id);
}

Zcad::ErrorStatus kxdbGetLinetypeIdFromString(const wchar_t* name, ZcDbObjectId& id) {
  return LookUp<ZcDbLinetypeTable>(&ZcDbDatabase::getLinetypeTable, name, id);
}

Zcad::ErrorStatus kxdbGetLayerIdFromString(const wchar_t* name, ZcDbObjectId& id) {
  return LookUp<ZcDbLayerTable>(&ZcDbDatabase::getLayerTable, name, id);
}

// Table styles have no symbol table; they sit in a dictionary under the named objects dictionary,
// so the look-up goes through two levels. A drawing without that dictionary gives FALSE and leaves
// id alone.
BOOL kxdbGetTableStyleIdFromString(const wchar_t* name, ZcDbObjectId& id) {
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr || name == nullptr) return FALSE;
  ZcDbDictionary* root = nullptr;
  if (db->getNamedObjectsDictionary(root, ZcDb::kForRead) != Zcad::eOk) return FALSE;
  ZcDbObject* entry = nullptr;
  const Zcad::ErrorStatus es = root->getAt(L"ACAD_TABLESTYLE", entry, ZcDb::kForRead);
  root->close();
  if (es != Zcad::eOk || entry == nullptr) return FALSE;
  ZcDbDictionary* styles = ZcDbDictionary::cast(entry);
  BOOL found = FALSE;
  if (styles != nullptr) {
    ZcDbObjectId styleId;
    if (styles->getAt(name, styleId) == Zcad::eOk) {
      id = styleId;
      found = TRUE;
    }
  }
  // Closed through the base pointer, so the entry is released even when it turned out not to be a
  // dictionary.
  entry->close();
  return found;
}

// The record is returned open in the requested mode and the caller must close it; until then,
// other attempts to open it for write fail. Null covers a missing layer as well as one that cannot
// be opened in that mode.
ZcDbLayerTableRecord* kxdbGetLayerObject(const wchar_t* name, ZcDb::OpenMode mode) {
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr || name == nullptr) return nullptr;
  ZcDbLayerTable* table = nullptr;
  if (db->getLayerTable(table, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  ZcDbLayerTableRecord* rec = nullptr;
  if (table->getAt(name, rec, mode, false) != Zcad::eOk) rec = nullptr;
  table->close();
  return rec;
}

// As with kxdbGetLayerObject, the caller receives an open record and has to close it.
ZcDbBlockTableRecord* kxdbGetBlockDefinition(CString name, ZcDb::OpenMode mode) {
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr) return nullptr;
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  ZcDbBlockTableRecord* rec = nullptr;
  if (table->getAt(name.GetString(), rec, mode, false) != Zcad::eOk) rec = nullptr;
  table->close();
  return rec;
}

// FALSE means either unlocked or not determinable, since a failed open of the entity or its layer
// ends the same way.
BOOL kxdbIsEntityLayerLocked(const ZcDbObjectId& entityId) {
  ZcDbEntity* entity = nullptr;
  if (zcdbOpenObject(entity, entityId, ZcDb::kForRead) != Zcad::eOk || entity == nullptr) return FALSE;
  const ZcDbObjectId layerId = entity->layerId();
  entity->close();
  ZcDbLayerTableRecord* layer = nullptr;
  if (zcdbOpenObject(layer, layerId, ZcDb::kForRead) != Zcad::eOk || layer == nullptr) return FALSE;
  const bool locked = layer->isLocked();
  layer->close();
  return locked ? TRUE : FALSE;
}

BOOL kxdbIsLayerLocked(const ZcDbObjectId& layerId) {
  ZcDbLayerTableRecord* layer = nullptr;
  if (zcdbOpenObject(layer, layerId, ZcDb::kForRead) != Zcad::eOk || layer == nullptr) return FALSE;
  const bool locked = layer->isLocked();
  layer->close();
  return locked ? TRUE : FALSE;
}

// ------------------------------------------------------------------ creation

Zcad::ErrorStatus kxdbAddLayer(const wchar_t* name, ZcDbObjectId& id, int colorIndex, ZcDb::LineWeight weight) {
  // A null name or one of spaces only becomes "0". That layer exists in every drawing, so such a
  // call ends in the duplicate branch. Other names keep their surrounding spaces, because only the
  // copy is trimmed.
  CString layerName(name != nullptr ? name : L"");
  CString trimmed = layerName;
  trimmed.Trim(L' ');
  if (trimmed.IsEmpty()) layerName = L"0";
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr) return Zcad::eNullObjectPointer;
  ZcDbLayerTable* table = nullptr;
  Zcad::ErrorStatus es = db->getLayerTable(table, ZcDb::kForWrite);
  if (es != Zcad::eOk) return es;
  auto* rec = new ZcDbLayerTableRecord();
  rec->setName(layerName.GetString());
  rec->setColor(kxedGetAcCmColor(colorIndex));
  rec->setLineWeight(weight);
  ZcDbObjectId newId;
  es = table->add(newId, rec);
  // Only a newly created layer receives the colour and line weight passed in.
  if (es == Zcad::eOk) {
    id = newId;
    rec->close();
    table->close();
    // Called after the record and the table are closed, so nothing here still holds them for write
    // while the host applies the change.
    applyCurDwgLayerTableChanges();
    return Zcad::eOk;
  }
  // The table refused the record, so it is still owned here.
  delete rec;
  if (es == Zcad::eDuplicateRecordName) {
    ZcDbLayerTableRecord* existing = nullptr;
    const Zcad::ErrorStatus openStatus = table->getAt(layerName.GetString(), existing, ZcDb::kForWrite);
    if (openStatus == Zcad::eOk && existing != nullptr) {
      // An existing layer keeps its colour and line weight but is made usable: switched on, thawed
      // and unlocked. The status returned is that of opening it, so reuse counts as success.
      existing->setIsOff(false);
      existing->setIsFrozen(false);
      existing->setIsLocked(false);
      id = existing->objectId();
      existing->close();
    }
    table->close();
    return openStatus;
  }
  table->close();
  return es;
}

Zcad::ErrorStatus kxdbAddTextStyle(ZcDbObjectId& id, const wchar_t* name, const wchar_t* fontFile, double textSize,
                                   double xScale, double obliqueDegrees, int flagBits) {
  // An existing style is returned with its own settings; size, font and angle from the arguments
  // are then ignored.
  if (name != nullptr && *name != L'\0' && TextStyleExists(name, &id)) return Zcad::eOk;
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr) return Zcad::eNullObjectPointer;
  ZcDbTextStyleTable* table = nullptr;
  Zcad::ErrorStatus es = db->getTextStyleTable(table, ZcDb::kForWrite);
  if (es != Zcad::eOk) return es;
  auto* rec = new ZcDbTextStyleTableRecord();
  // Each step runs only if the previous one succeeded, so the first error survives to the common
  // exit below, where the record that was never added is deleted.
  es = rec->setName(name != nullptr ? name : L"");
  if (es == Zcad::eOk) es = rec->setFileName(fontFile != nullptr ? fontFile : L"");
  if (es == Zcad::eOk) es = rec->setTextSize(textSize);
  if (es == Zcad::eOk) es = rec->setXScale(xScale);
  // The caller gives degrees, the record wants radians: 15 becomes about 0.2618.
  if (es == Zcad::eOk) es = rec->setObliquingAngle(obliqueDegrees * std::numbers::pi / 180.0);
  // Only the low byte is kept, so 0x104 is stored as 0x04.
  if (es == Zcad::eOk) rec->setFlagBits(static_cast<std::uint8_t>(flagBits & 0xFF));
  ZcDbObjectId newId;
  if (es == Zcad::eOk) es = table->add(newId, rec);
  if (es != Zcad::eOk) {
    delete rec;
    table->close();
    return es;
  }
  id = newId;
  table->close();
  rec->close();
  return Zcad::eOk;
}

// The angle is in radians, just under 15 degrees.
Zcad::ErrorStatus kxutCreateTextStyleESKD1() { return CreatePreset(L"ESKD1", L"eskd1.shx", 0.2617, 1.2); }

Zcad::ErrorStatus kxutCreateTextStyleGost2304() { return CreatePreset(L"ГОСТ 2.304", L"CS_Gost2304.shx", 0.0, 1.0); }

// Finds the named dictionary or creates it, and returns it open for write in both cases, so the
// caller must close it. Null is returned when the name belongs to an object of another kind.
ZcDbDictionary* kxutGetDictionary(const wchar_t* name) {
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr || name == nullptr) return nullptr;
  ZcDbDictionary* root = nullptr;
  // Opened for write even for a plain look-up, because a missing entry is added to it below.
  if (db->getNamedObjectsDictionary(root, ZcDb::kForWrite) != Zcad::eOk) return nullptr;
  ZcDbObject* entry = nullptr;
  Zcad::ErrorStatus es = root->getAt(name, entry, ZcDb::kForWrite);
  ZcDbDictionary* result = nullptr;
  if (es == Zcad::eOk) {
    result = ZcDbDictionary::cast(entry);
    // The cast failed but the object is open; without this it would stay open for write.
    if (result == nullptr && entry != nullptr) entry->close();
  } else if (es == Zcad::eKeyNotFound) {
    auto* dict = new ZcDbDictionary();
    ZcDbObjectId dictId;
    if (root->setAt(name, dict, dictId) == Zcad::eOk) {
      // After setAt the database owns the new dictionary, yet it remains open, which matches the
      // result for an existing one.
      result = dict;
    } else {
      delete dict;
    }
  }
  root->close();
  return result;
}

Zcad::ErrorStatus kxdbReadBlockFromDrawing(const CString& blockName, const CString& fileName, ZcDbObjectId& id) {
  ZcDbDatabase* target = kxdbGetDb();
  if (target == nullptr) return Zcad::eNullObjectPointer;
  // The first false builds no default content, as a database that is to be filled by readDwgFile
  // requires.
  auto* source = new ZcDbDatabase(false, false);
  Zcad::ErrorStatus es = source->readDwgFile(fileName.GetString(), _SH_DENYWR);
  // The final true makes the insertion copy from the source and leave it intact, so it can be
  // deleted below whatever the outcome.
  if (es == Zcad::eOk) es = target->insert(id, blockName.GetString(), source, true);
  delete source;
  return es;
}

// ------------------------------------------------------ appending, erasing

Zcad::ErrorStatus kxdbAppendEntityWithID(ZcDbEntity* entity, ZcDbObjectId& id, int space) {
  // Space 1 selects model space, any other value paper space. On success the entity belongs to the
  // database but is still open, so the caller has to close it.
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr) return Zcad::eNullObjectPointer;
  ZcDbBlockTable* table = nullptr;
  Zcad::ErrorStatus es = db->getBlockTable(table, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  ZcDbBlockTableRecord* record = nullptr;
  es = table->getAt(space == 1 ? L"*Model_Space" : L"*Paper_Space", record, ZcDb::kForWrite);
  if (es != Zcad::eOk) {
    table->close();
    return es;
  }
  ZcDbObjectId newId;
  es = record->appendZcDbEntity(newId, entity);
  record->close();
  table->close();
  if (es != Zcad::eOk) {
    // Only a failed append deletes the entity, and the caller must then not touch the pointer
    // again. The earlier error returns leave it with the caller.
    delete entity;
    return es;
  }
  id = newId;
  return Zcad::eOk;
}

Zcad::ErrorStatus kxdbAppendEntity(ZcDbEntity* entity, int space) {
  ZcDbObjectId id;
  return kxdbAppendEntityWithID(entity, id, space);
}

// Opens model space for write and keeps it open for a batch of appends until kxdbCloseDatabase.
// Close one batch before opening the next, since the stored pointer is reset here without closing.
// During a batch kxdbAppendEntity cannot open model space for write a second time.
ZcDbBlockTableRecord* kxdbOpenDatabase() {
  gModelSpace = nullptr;
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr) return nullptr;
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  ZcDbBlockTableRecord* record = nullptr;
  if (table->getAt(L"*Model_Space", record, ZcDb::kForWrite) != Zcad::eOk) record = nullptr;
  table->close();
  gModelSpace = record;
  return record;
}

// Does nothing after a failed open or on a repeated call. The pointer from kxdbOpenDatabase must
// not be used afterwards.
void kxdbCloseDatabase() {
  if (gModelSpace != nullptr) gModelSpace->close();
  gModelSpace = nullptr;
}

// TRUE says that the object could be opened for write; kxdbEraseEntity also reports the outcome of
// the erase itself.
BOOL kxdbEraseObject(const ZcDbObjectId& id) {
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, id, ZcDb::kForWrite) != Zcad::eOk || obj == nullptr) return FALSE;
  obj->erase();
  obj->close();
  return TRUE;
}

BOOL kxdbEraseEntity(const ZcDbObjectId& id) {
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, id, ZcDb::kForWrite) != Zcad::eOk || obj == nullptr) return FALSE;
  const Zcad::ErrorStatus es = obj->erase();
  obj->close();
  return es == Zcad::eOk ? TRUE : FALSE;
}

int kxutEraseAllEntitiesByLayer(CString layer) {
  // The name is a pattern of the selection filter: wildcards select several layers.
  resbuf* filter = zcutBuildList(8, layer.GetString(), 0);
  ads_name ss = {0, 0};
  const int status = zcedSSGet(L"_X", nullptr, nullptr, filter, ss);
  // Released before the status is tested, so an empty or failed selection does not leak the list.
  zcutRelRb(filter);
  if (status != RTNORM) return 0;
  std::int32_t count = 0;
  zcedSSLength(ss, &count);
  if (count == 0) {
    zcedSSFree(ss);
    return 0;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    ads_name ename = {0, 0};
    if (zcedSSName(ss, i, ename) != RTNORM) continue;
    ZcDbObjectId id;
    if (zcdbGetObjectId(id, ename) != Zcad::eOk) continue;
    ZcDbEntity* entity = nullptr;
    // An entity that cannot be opened for write, such as one on a locked layer, is passed over and
    // the rest are still erased.
    if (zcdbOpenObject(entity, id, ZcDb::kForWrite) != Zcad::eOk || entity == nullptr) continue;
    entity->erase();
    entity->close();
  }
  zcedSSFree(ss);
  zcedRedraw(nullptr, 1);
  // This is the size of the selection, so entities passed over in the loop are included.
  return static_cast<int>(count);
}

// The result mixes two scales: a Zcad::ErrorStatus if the id has no entity name, otherwise the
// status of zcdbEntUpd. Success is therefore RTNORM, not 0.
int kxdbUpdateEntity(const ZcDbObjectId& id) {
  ads_name name = {0, 0};
  const Zcad::ErrorStatus es = zcdbGetZdsName(name, id);
  if (es != Zcad::eOk) return es;
  return zcdbEntUpd(name);
}

void kxdbRedrawEntity(const ZcDbObjectId& id, int mode) {
  // A null id has no entity name to redraw.
  if (id.isNull()) return;
  ads_name name = {0, 0};
  zcdbGetZdsName(name, id);
  zcedRedraw(name, mode);
}

Zcad::ErrorStatus kxedSetCurrentDimStyle(const CString& name) {
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr) return Zcad::eNullObjectPointer;
  ZcDbDimStyleTable* table = nullptr;
  Zcad::ErrorStatus es = db->getDimStyleTable(table, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  ZcDbObjectId id;
  es = table->getAt(name.GetString(), id);
  if (es != Zcad::eOk) {
    table->close();
    return es;
  }
  ZcDbDimStyleTableRecord* rec = nullptr;
  es = zcdbOpenObject(rec, id, ZcDb::kForRead);
  if (es == Zcad::eOk && rec != nullptr && !id.isNull()) {
    // Both calls are needed: this one copies the style's values into the drawing's dimension
    // variables, the next makes the style current. Without the copy, new dimensions would still
    // follow the old variable values.
    db->setDimstyleData(rec);
    es = db->setDimstyle(id);
    rec->close();
  }
  table->close();
  return es;
}

// ------------------------------------------------ documents and selections

Zcad::ErrorStatus kxdbLockDocument(ZcApDocument* doc, ZcAp::DocLockMode mode, const wchar_t* globalCommandName,
                                   const wchar_t* localCommandName, bool prompt) {
  ZcApDocManager* manager = zcDocManager;
  if (manager == nullptr) return Zcad::eNullObjectPointer;
  // A null document stands for the current one, both here and in kxdbUnlockDocument.
  if (doc == nullptr) doc = manager->curDocument();
  const Zcad::ErrorStatus es = manager->lockDocument(doc, mode, globalCommandName, localCommandName, prompt);
  // The watcher hears only of locks that were granted, so its begin calls can be matched by the
  // end calls of kxdbUnlockDocument.
  if (es == Zcad::eOk) KxBsCommandWatcherReactor::beginLockDocument(globalCommandName, manager->curDocument());
  return es;
}

Zcad::ErrorStatus kxdbUnlockDocument(ZcApDocument* doc) {
  ZcApDocManager* manager = zcDocManager;
  if (manager == nullptr) return Zcad::eNullObjectPointer;
  if (doc == nullptr) doc = manager->curDocument();
  const Zcad::ErrorStatus es = manager->unlockDocument(doc);
  if (es == Zcad::eOk) KxBsCommandWatcherReactor::endLockDocument(manager->curDocument());
  return es;
}

// The selection set stays the caller's to free. Members that yield no object id are left out, so
// ids can be shorter than the set, with the order kept.
void kxdbAdsNameToObjectId(const ads_name selectionSet, ZcDbObjectIdArray& ids) {
  ids.setLogicalLength(0);
  std::int32_t count = 0;
  if (zcedSSLength(selectionSet, &count) != RTNORM) return;
  for (std::int32_t i = 0; i < count; ++i) {
    ads_name ename = {0, 0};
    if (zcedSSName(selectionSet, i, ename) != RTNORM) continue;
    ZcDbObjectId id;
    if (zcdbGetObjectId(id, ename) == Zcad::eOk) ids.append(id);
  }
}

// Frees the nodes of a chain but not the strings or binary data they point to, which stay with
// their owner. For whole chains that own their data, zcutRelRb is the call to use.
void kxutRelResbuf(resbuf* chain) {
  while (chain != nullptr) {
    // Read before the link is cut. The cut is needed because zcutRelRb frees everything that
    // follows a node, and the loop would then run into freed memory.
    resbuf* next = chain->rbnext;
    chain->rbnext = nullptr;
    // Only the node: clear what the node would otherwise free with it.
    chain->restype = RTSHORT;
    chain->resval.rint = 0;
    zcutRelRb(chain);
    chain = next;
  }
}

// ---------------------------------------------------------------- name lists

void kxedLayCopyAll(CStringArray& names) {
  // This list starts afresh, while the three functions below append to what the array already
  // holds.
  names.RemoveAll();
  CollectNames<ZcDbLayerTable, ZcDbLayerTableIterator>(&ZcDbDatabase::getLayerTable, names, false);
}

Zcad::ErrorStatus kxutGetLineTypeNames(CStringArray& names) {
  return CollectNames<ZcDbLinetypeTable, ZcDbLinetypeTableIterator>(&ZcDbDatabase::getLinetypeTable, names, false);
}

Zcad::ErrorStatus kxutGetTextStyleNames(CStringArray& names) {
  // Shape-file entries have empty names in this table; the true argument keeps them out of the
  // list.
  return CollectNames<ZcDbTextStyleTable, ZcDbTextStyleTableIterator>(&ZcDbDatabase::getTextStyleTable, names, true);
}

Zcad::ErrorStatus kxutGetDimStyleNames(CStringArray& names) {
  return CollectNames<ZcDbDimStyleTable, ZcDbDimStyleTableIterator>(&ZcDbDatabase::getDimStyleTable, names, true);
}

// ------------------------------------------------------ 3D polyline vertices

namespace {

// Runs `use` on the vertex where the iterator stands after stepping it
// index times (a negative index steps none: the first vertex), opened in the
// mode; false when there is none or it cannot be opened (a polyline outside a
// database has vertices with no id, which cannot be opened).
template <class F>
bool WithVertex(ZcDb3dPolyline* polyline, int index, ZcDb::OpenMode mode, F use) {
  if (polyline == nullptr) return false;
  std::unique_ptr<ZcDbObjectIterator> it(polyline->vertexIterator());
  if (!it) return false;
  // With 4 vertices, index 3 stops on the last one, while index 4 runs the iterator to its end and
  // gives false.
  for (int i = 0; i < index && !it->done(); ++i) it->step();
  if (it->done()) return false;
  ZcDb3dPolylineVertex* v = nullptr;
  if (zcdbOpenObject(v, it->objectId(), mode) != Zcad::eOk || v == nullptr) return false;
  // The vertex is open only during this call, so the callback must not keep the reference.
  use(*v);
  v->close();
  return true;
}

}  // namespace

// A failure gives (0, 0, 0), which cannot be told apart from a vertex lying at the origin.
ZcGePoint3d kxutAcDb3dPolylineGetAt(ZcDb3dPolyline* polyline, int index) {
  ZcGePoint3d result(0, 0, 0);
  WithVertex(polyline, index, ZcDb::kForRead, [&](ZcDb3dPolylineVertex& v) { result = v.position(); });
  return result;
}

// Returns the point that was stored, or the origin if no vertex was changed.
ZcGePoint3d kxutAcDb3dPolylineSetAt(ZcDb3dPolyline* polyline, int index, ZcGePoint3d point) {
  const bool done = WithVertex(polyline, index, ZcDb::kForWrite, [&](ZcDb3dPolylineVertex& v) { v.setPosition(point); });
  return done ? point : ZcGePoint3d(0, 0, 0);
}

// Builds a new polyline that is in no database, so the caller owns it and must append or delete
// it. Heights are dropped, and only the vertices and the closed flag are taken over.
ZcDbPolyline* kxutAcDb3dPolylineConvertTo2d(ZcDb3dPolyline* polyline) {
  if (polyline == nullptr) return nullptr;
  auto result = std::make_unique<ZcDbPolyline>();
  std::unique_ptr<ZcDbObjectIterator> it(polyline->vertexIterator());
  if (!it) return nullptr;
  unsigned int n = 0;
  for (; !it->done(); it->step()) {
    ZcDb::Vertex3dType type = ZcDb::k3dSimpleVertex;
    ZcGePoint3d p;
    // Vertices held in memory come straight from the iterator and are not closed; the others are
    // opened by id, read and closed at once.
    if (ZcDbEntity* mem = it->entity()) {
      auto* v = ZcDb3dPolylineVertex::cast(mem);
      if (v == nullptr) continue;
      type = v->vertexType();
      p = v->position();
    } else {
      ZcDb3dPolylineVertex* v = nullptr;
      if (zcdbOpenObject(v, it->objectId(), ZcDb::kForRead) != Zcad::eOk || v == nullptr) continue;
      type = v->vertexType();
      p = v->position();
      v->close();
    }
    // Control vertices of a splined polyline are not on the curve and would distort the outline,
    // so only simple and fitted ones are taken.
    if (type != ZcDb::k3dSimpleVertex && type != ZcDb::k3dFitVertex) continue;
    // n advances only for accepted vertices, so the indices stay gapless; bulge 0 makes each
    // segment straight.
    result->addVertexAt(n++, ZcGePoint2d(p.x, p.y), 0.0, -1.0, -1.0);
  }
  // With no usable vertex the unique_ptr deletes the empty polyline and the caller gets null.
  if (n == 0) return nullptr;
  result->setClosed(polyline->isClosed());
  return result.release();
}
