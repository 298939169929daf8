// The line-type event manager: watching drawings, collecting line-type
// events, handing them to the listeners, and the CELTYPE guard.
#include "KxTcObImpLineTypeEventManager.h"

#include "KxTcEventLineType.h"
#include "KxTcModuleState.h"
#include "KxTcObDataCache.h"

#include <ap/DocManager.h>
#include <ap/DocManagerReactor.h>
#include <ap/Document.h>
#include <db/Database.h>
#include <db/DatabaseReactor.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/UndoController.h>
#include <dbent/Vertex.h>
#include <ed/Editor.h>
#include <ed/EditorReactor.h>
#include <mfc/CString.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxDictionary.h>

namespace {

ZcDbDatabase* ltWorkingDb() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

ZcEditor* ltHostEditor() {
  ZcRxDictionary* registry = zcrxSysRegistry();
  return registry != nullptr ? ZcEditor::cast(registry->at(ZCED_EDITOR_OBJ)) : nullptr;
}

bool ltIsCeltype(const wchar_t* name) { return name != nullptr && CString(name).CompareNoCase(L"CELTYPE") == 0; }

// Whether the drawing undoes or redoes: then nothing is collected. Any
// undo or redo counts, not only the command "U": a line type that an UNDO
// or REDO step restores would otherwise be set back by the guard, leaving
// the drawing in a state that is neither before nor after the step.
bool ltUndoing(const ZcDbDatabase* db, const ZcDbObject* obj) {
  if (obj != nullptr && obj->isUndoing()) return true;
  return db != nullptr && const_cast<ZcDbDatabase*>(db)->undoController().isUndoing();
}

}  // namespace

namespace kxtc {

// Answers by looking the line type up in the rule cache; the rule ID found is not used. Without a
// cache, or for a null ID, the answer is false, and the guards built on it then leave line types
// alone.
bool isRuleLinetype(const ZcDbObjectId& linetypeId, const ZcDbDatabase* db) {
  KxTcObDataCache* cache = ruleCache();
  ZcDbObjectId rule;
  return cache != nullptr && !linetypeId.isNull() && cache->getRuleIdByLinetypeId(rule, linetypeId, db) != 0;
}

}  // namespace kxtc

// --- the reactors ---

KxTcObImpLineTypeEventManager::TcDatabaseReactor::TcDatabaseReactor(KxTcObImpLineTypeEventManager* owner)
    : snapshotMap(10), celtypeMap(10), manager(owner) {
  // A CMap takes its table size only while it is empty, so both maps are sized here, before a
  // drawing is attached.
  snapshotMap.InitHashTable(17);
  celtypeMap.InitHashTable(17);
}

// The map owns two levels: the list of a drawing and the snapshots in that list. Both are freed
// here for drawings that were never detached.
KxTcObImpLineTypeEventManager::TcDatabaseReactor::~TcDatabaseReactor() {
  const ZcDbDatabase* db = nullptr;
  ModifiedObjectArray* list = nullptr;
  for (POSITION pos = snapshotMap.GetStartPosition(); pos != nullptr;) {
    snapshotMap.GetNextAssoc(pos, db, list);
    for (INT_PTR i = 0; i < list->GetSize(); ++i) delete list->GetAt(i);
    delete list;
  }
  snapshotMap.RemoveAll();
}

// Null means that the drawing is not attached; the callbacks below use this as their test for
// whether to collect.
KxTcObImpLineTypeEventManager::TcDatabaseReactor::ModifiedObjectArray*
KxTcObImpLineTypeEventManager::TcDatabaseReactor::snapshots(const ZcDbDatabase* db) const {
  ModifiedObjectArray* list = nullptr;
  return snapshotMap.Lookup(db, list) ? list : nullptr;
}

// Empties the list but leaves it in the map, because its presence marks the drawing as watched.
// Only databaseGone() takes the list itself away.
void KxTcObImpLineTypeEventManager::TcDatabaseReactor::deleteSnapshots(const ZcDbDatabase* db) {
  ModifiedObjectArray* list = snapshots(db);
  if (list == nullptr) return;
  for (INT_PTR i = 0; i < list->GetSize(); ++i) delete list->GetAt(i);
  list->RemoveAll();
}

// A snapshot of an object opened for change: a layer with its line type,
// an entity other than a vertex or a sequence end with its line type.
void KxTcObImpLineTypeEventManager::TcDatabaseReactor::objectOpenedForModify(const ZcDbDatabase* db,
                                                                              const ZcDbObject* obj) {
  ModifiedObjectArray* list = snapshots(db);
  tagDbStatus* s = manager->status(db);
  // The same gate stands in the three object callbacks. isFiring keeps out the changes listeners
  // make while events are handed out, so a line type set back by the guard does not become a new
  // event; isUndoActive covers the command "U" from its start to resetStatus().
  if (list == nullptr || s == nullptr || obj == nullptr || s->isFiring != 0 || s->isUndoActive != 0 ||
      ltUndoing(db, obj))
    return;
  // The type codes are shared by snapshots and queue: 1 is an entity snapshot, 3 a layer in either
  // place, 2 a changed entity in the queue, 0 a new line type in the queue. fireEvents() switches
  // on them.
  tagModifiedObject snapshot;
  snapshot.objectId = obj->objectId();
  if (const auto* layer = ZcDbLayerTableRecord::cast(obj)) {
    snapshot.linetypeId = layer->linetypeObjectId();
    snapshot.type = 3;
  } else if (const auto* entity = ZcDbEntity::cast(obj)) {
    if (ZcDbVertex::cast(obj) != nullptr || ZcDbSequenceEnd::cast(obj) != nullptr) return;
    snapshot.linetypeId = entity->linetypeId();
    snapshot.type = 1;
  } else {
    return;
  }
  // The state at the first open counts until the object is modified. The
  // snapshots are kept per object: dropping every snapshot of the drawing
  // at the first modification would miss the changes of objects that are
  // open together, and a rule line type would pass the guard.
  for (INT_PTR i = 0; i < list->GetSize(); ++i)
    if (list->GetAt(i)->objectId == snapshot.objectId) return;
  list->Add(new tagModifiedObject(snapshot));
}

void KxTcObImpLineTypeEventManager::TcDatabaseReactor::objectAppended(const ZcDbDatabase* db,
                                                                       const ZcDbObject* obj) {
  // The hook runs ahead of the gate below, so it also gets objects appended during undo or while
  // events are being fired.
  if (kxtc::ObjectAppendedHook hook = kxtc::objectAppendedHook(); hook != nullptr && obj != nullptr) hook(obj);
  tagDbStatus* s = manager->status(db);
  if (snapshots(db) == nullptr || s == nullptr || obj == nullptr || s->isFiring != 0 || s->isUndoActive != 0 ||
      ltUndoing(db, obj))
    return;
  // A new line type is queued at once (it is named by the time the events
  // go out). Kept among the snapshots, it would be dropped by the next
  // modification of any other object and no listener would hear of it.
  if (ZcDbLinetypeTableRecord::cast(obj) != nullptr)
    s->modifiedObjects.Add(new tagModifiedObject{obj->objectId(), {}, 0});
}

void KxTcObImpLineTypeEventManager::TcDatabaseReactor::objectModified(const ZcDbDatabase* db,
                                                                       const ZcDbObject* obj) {
  ModifiedObjectArray* list = snapshots(db);
  tagDbStatus* s = manager->status(db);
  if (list == nullptr || s == nullptr || obj == nullptr || s->isFiring != 0 || s->isUndoActive != 0 ||
      ltUndoing(db, obj))
    return;
  INT_PTR at = 0;
  while (at < list->GetSize() && list->GetAt(at)->objectId != obj->objectId()) ++at;
  // Without a snapshot there is no earlier line type to compare with, so the modification is
  // passed over.
  if (at == list->GetSize()) return;
  tagModifiedObject* snapshot = list->GetAt(at);
  // The snapshot leaves the list before the comparison and belongs to this function from here on.
  // The next open of the same object then records a fresh state, and a second change is measured
  // from there.
  list->RemoveAt(at);
  if (const auto* layer = ZcDbLayerTableRecord::cast(obj)) {
    // The queued event carries the old line type, which a listener needs to set it back. A layer
    // going from A to B queues A; the new value B is read from the object by whoever handles the
    // event.
    if (snapshot->type == 3 && layer->linetypeObjectId() != snapshot->linetypeId)
      s->modifiedObjects.Add(new tagModifiedObject(*snapshot));
  } else if (const auto* entity = ZcDbEntity::cast(obj)) {
    // The entity code turns from 1 to 2 here, since fireEvents() has no case for 1 and would pass
    // the event over.
    if (snapshot->type == 1 && entity->linetypeId() != snapshot->linetypeId)
      s->modifiedObjects.Add(new tagModifiedObject{snapshot->objectId, snapshot->linetypeId, 2});
  }
  // The queue received its own copy, so the snapshot is freed whether or not the line type
  // changed.
  delete snapshot;
}

void KxTcObImpLineTypeEventManager::TcDatabaseReactor::headerSysVarWillChange(const ZcDbDatabase* db,
                                                                               const wchar_t* name) {
  if (!ltIsCeltype(name) || manager->status(db) == nullptr) return;
  // Holds the value until headerSysVarChanged() takes it out again; the pair works only in this
  // order, since afterwards db->celtype() already gives the new value.
  celtypeMap[db] = db->celtype();
}

// The CELTYPE guard: a rule line type as CELTYPE is set back to the value
// remembered before the change, or to Continuous.
void KxTcObImpLineTypeEventManager::TcDatabaseReactor::headerSysVarChanged(const ZcDbDatabase* db,
                                                                            const wchar_t* name, bool) {
  if (!ltIsCeltype(name) || manager->status(db) == nullptr) return;
  ZcDbObjectId before;
  const bool remembered = celtypeMap.Lookup(db, before) != FALSE;
  // The remembered value serves one change only. Left in the map, it could be taken for the
  // previous value of a later change.
  celtypeMap.RemoveKey(db);
  auto* writable = const_cast<ZcDbDatabase*>(db);
  if (kxtc::isRuleLinetype(db->celtype(), db)) writable->setCeltype(remembered ? before : db->continuousLinetype());
}

// The drawing is going away, so only the manager's own records are dropped; removing the reactor
// from it is left to detachDatabase().
void KxTcObImpLineTypeEventManager::TcDatabaseReactor::goodbye(const ZcDbDatabase* db) { manager->databaseGone(db); }

// Delivers events that arise outside commands, for which no commandEnded() will come: changes of
// the document lock serve as the moment to fire.
class KxTcObImpLineTypeEventManager::TcDocManagerReactor : public ZcApDocManagerReactor {
public:
  explicit TcDocManagerReactor(KxTcObImpLineTypeEventManager* owner) : manager(owner) {}
  void documentLockModeWillChange(ZcApDocument* doc, ZcAp::DocLockMode, ZcAp::DocLockMode, ZcAp::DocLockMode,
                                  const wchar_t*) override {
    // Before the change, events go out only while the document still holds a write lock, because
    // listeners may open objects for writing.
    if (doc == nullptr || (doc->lockMode(true) & ZcAp::kWrite) == 0) return;
    fireOutsideCommand(doc->database());
  }
  void documentLockModeChangeVetoed(ZcApDocument*, const wchar_t*) override { manager->resetStatus(); }
  void documentLockModeChanged(ZcApDocument* doc, ZcAp::DocLockMode, ZcAp::DocLockMode, ZcAp::DocLockMode,
                               const wchar_t* globalCmdName) override {
    if (doc == nullptr) return;
    // A command name with a leading # drops the snapshots and fires nothing; events already queued
    // stay in the queue.
    if (globalCmdName != nullptr && globalCmdName[0] == L'#') {
      manager->databaseReactor->deleteSnapshots(doc->database());
      return;
    }
    fireOutsideCommand(doc->database());
  }

private:
  void fireOutsideCommand(ZcDbDatabase* db) {
    // During a command the queue is left to grow, and commandEnded() hands it out in one round.
    if (manager->hasPendingEvents(db) != 0 && manager->isCommandActive(db) == 0) manager->fireEvents(db);
  }
  KxTcObImpLineTypeEventManager* manager;
};

// Frames a command: the start clears the queue and marks the command active, a normal end fires
// and then resets, and a cancelled or failed command resets without firing, which discards its
// events. The drawing concerned is the working database at the time of the call.
class KxTcObImpLineTypeEventManager::TcEditorReactor : public ZcEditorReactor {
public:
  explicit TcEditorReactor(KxTcObImpLineTypeEventManager* owner) : manager(owner) {}
  void commandWillStart(const wchar_t* cmdStr) override {
    manager->beginCommand();
    // Has to follow beginCommand(), which leaves the undo flag alone; resetStatus() clears the
    // flag when the command is over.
    if (cmdStr != nullptr && CString(cmdStr).CompareNoCase(L"U") == 0) manager->beginUndo(ltWorkingDb());
  }
  void commandEnded(const wchar_t*) override {
    ZcDbDatabase* db = ltWorkingDb();
    // Firing comes before the reset, because resetStatus() deletes the queue.
    if (manager->hasPendingEvents(db) != 0) manager->fireEvents(db);
    manager->resetStatus();
  }
  void commandCancelled(const wchar_t*) override { manager->resetStatus(); }
  void commandFailed(const wchar_t*) override { manager->resetStatus(); }

private:
  KxTcObImpLineTypeEventManager* manager;
};

// --- the manager ---

KxTcObImpLineTypeEventManager::tagDbStatus::tagDbStatus() = default;

KxTcObImpLineTypeEventManager::tagDbStatus::~tagDbStatus() { deleteQueue(); }

// The queue owns its events, and RemoveAll() alone would drop the pointers without freeing them.
void KxTcObImpLineTypeEventManager::tagDbStatus::deleteQueue() {
  for (INT_PTR i = 0; i < modifiedObjects.GetSize(); ++i) delete modifiedObjects.GetAt(i);
  modifiedObjects.RemoveAll();
}

// The reactors are only created here. They start to receive calls through addReactors() for
// documents and editor, and through attachDatabase() for a drawing.
KxTcObImpLineTypeEventManager::KxTcObImpLineTypeEventManager() : statusMap(10), listeners(0, 8) {
  statusMap.InitHashTable(17);
  databaseReactor = new TcDatabaseReactor(this);
  docManagerReactor = new TcDocManagerReactor(this);
  editorReactor = new TcEditorReactor(this);
}

KxTcObImpLineTypeEventManager::~KxTcObImpLineTypeEventManager() {
  // Reactors are unhooked from the editor, the document manager and the attached drawings before
  // they are deleted; otherwise the host would call into freed objects.
  removeReactors();
  const ZcDbDatabase* db = nullptr;
  tagDbStatus* s = nullptr;
  for (POSITION pos = statusMap.GetStartPosition(); pos != nullptr;) {
    statusMap.GetNextAssoc(pos, db, s);
    const_cast<ZcDbDatabase*>(db)->removeReactor(databaseReactor);
    delete s;
  }
  statusMap.RemoveAll();
  delete databaseReactor;
  delete docManagerReactor;
  delete editorReactor;
}

// The list does not own its listeners. A listener added twice is called twice per event, and
// removeListener() takes out one entry at a time.
void KxTcObImpLineTypeEventManager::addListener(KxTcEventLineType* listener) {
  if (listener != nullptr) listeners.append(listener);
}

void KxTcObImpLineTypeEventManager::removeListener(KxTcEventLineType* listener) {
  for (int i = 0; i < listeners.length(); ++i) {
    if (listeners[i] == listener) {
      listeners.removeAt(i);
      return;
    }
  }
}

void KxTcObImpLineTypeEventManager::addReactors() {
  if (zcDocManager != nullptr) zcDocManager->addReactor(docManagerReactor);
  if (ZcEditor* editor = ltHostEditor()) editor->addReactor(editorReactor);
}

void KxTcObImpLineTypeEventManager::removeReactors() {
  if (ZcEditor* editor = ltHostEditor()) editor->removeReactor(editorReactor);
  if (zcDocManager != nullptr) zcDocManager->removeReactor(docManagerReactor);
}

void KxTcObImpLineTypeEventManager::attachDatabase(ZcDbDatabase* db) {
  if (db == nullptr) return;
  // Status, reactor and snapshot list are set up together and only once per drawing, so that it is
  // not watched twice. Attaching again just repeats the cleaning below.
  if (status(db) == nullptr) {
    statusMap[db] = new tagDbStatus();
    db->addReactor(databaseReactor);
    databaseReactor->snapshotMap[db] = new TcDatabaseReactor::ModifiedObjectArray();
  }
  cleanRuleLinetypes(db);
}

// Uses the pointer only as a map key and calls nothing on the drawing, which makes it fit for
// goodbye(). A drawing without records passes through without effect.
void KxTcObImpLineTypeEventManager::databaseGone(const ZcDbDatabase* db) {
  if (TcDatabaseReactor::ModifiedObjectArray* list = databaseReactor->snapshots(db)) {
    // Must come before the list is deleted, since deleteSnapshots() finds it again through the
    // map.
    databaseReactor->deleteSnapshots(db);
    delete list;
    databaseReactor->snapshotMap.RemoveKey(db);
  }
  databaseReactor->celtypeMap.RemoveKey(db);
  if (tagDbStatus* s = status(db)) {
    delete s;
    statusMap.RemoveKey(db);
  }
}

void KxTcObImpLineTypeEventManager::detachDatabase(ZcDbDatabase* db) {
  if (status(db) == nullptr) return;
  // The drawing outlives this call, so the reactor is taken off it first; databaseGone() then
  // drops the records.
  db->removeReactor(databaseReactor);
  databaseGone(db);
}

KxTcObImpLineTypeEventManager::tagDbStatus* KxTcObImpLineTypeEventManager::status(const ZcDbDatabase* db) const {
  tagDbStatus* s = nullptr;
  // Lookup() is used because CMap's operator[] would insert an empty entry for an unknown drawing.
  return statusMap.Lookup(db, s) ? s : nullptr;
}

int KxTcObImpLineTypeEventManager::hasPendingEvents(const ZcDbDatabase* db) const {
  const tagDbStatus* s = status(db);
  return s != nullptr && !s->modifiedObjects.IsEmpty() ? 1 : 0;
}

int KxTcObImpLineTypeEventManager::isCommandActive(const ZcDbDatabase* db) const {
  const tagDbStatus* s = status(db);
  return s != nullptr ? s->isCommandActive : 0;
}

int KxTcObImpLineTypeEventManager::isFiring(const ZcDbDatabase* db) const {
  const tagDbStatus* s = status(db);
  return s != nullptr ? s->isFiring : 0;
}

int KxTcObImpLineTypeEventManager::isUndoActive(const ZcDbDatabase* db) const {
  const tagDbStatus* s = status(db);
  return s != nullptr ? s->isUndoActive : 0;
}

void KxTcObImpLineTypeEventManager::beginUndo(const ZcDbDatabase* db) {
  if (tagDbStatus* s = status(db)) s->isUndoActive = 1;
}

void KxTcObImpLineTypeEventManager::beginCommand() {
  if (tagDbStatus* s = status(ltWorkingDb())) {
    // Events still waiting from before the command are dropped, so the round at its end holds only
    // what the command caused.
    s->deleteQueue();
    s->isCommandActive = 1;
  }
}

void KxTcObImpLineTypeEventManager::resetStatus() {
  // Acts on the working database only; the flags and queues of other attached drawings are left as
  // they are.
  ZcDbDatabase* db = ltWorkingDb();
  if (tagDbStatus* s = status(db)) {
    s->deleteQueue();
    // Snapshots are kept per object until it is modified (see
    // objectOpenedForModify); those of objects opened but never changed
    // would otherwise outlive the command and compare against stale line
    // types.
    databaseReactor->deleteSnapshots(db);
    s->isCommandActive = 0;
    s->isUndoActive = 0;
  }
}

void KxTcObImpLineTypeEventManager::fireEvents(ZcDbDatabase* db) {
  tagDbStatus* s = status(db);
  if (s == nullptr) return;
  s->isFiring = 1;
  // Listeners may open objects; the queue is taken first so that nothing
  // they cause is handed out in the same round.
  TcDatabaseReactor::ModifiedObjectArray queue;
  // The local array takes over the event pointers. RemoveAll() on the member only forgets them,
  // and the loop below deletes each one after the last listener has seen it.
  queue.Append(s->modifiedObjects);
  s->modifiedObjects.RemoveAll();
  // Iterates over a copy, so a listener may add or remove listeners meanwhile. One removed during
  // the round is still called until the round ends and must therefore stay alive.
  const ZcArray<KxTcEventLineType*> called = listeners;
  for (INT_PTR q = 0; q < queue.GetSize(); ++q) {
    const tagModifiedObject& event = *queue.GetAt(q);
    for (int i = 0; i < called.length(); ++i) {
      KxTcEventLineType* listener = called[i];
      switch (event.type) {
        case 2: listener->eventEntityLineTypeChanged(event.objectId, event.linetypeId, db); break;
        case 3: listener->eventLayerLinetypeChanged(event.objectId, event.linetypeId, db); break;
        case 0: {
          ZcDbLinetypeTableRecord* record = nullptr;
          if (zcdbOpenObject(record, event.objectId, ZcDb::kForRead) != Zcad::eOk || record == nullptr) break;
          const wchar_t* name = nullptr;
          const bool named = record->getName(name) == Zcad::eOk && name != nullptr;
          // The name is copied before the record is closed, because the pointer from getName()
          // refers to the record's text. Closing first also leaves the record free for the
          // listener to open.
          const CString copy = named ? CString(name) : CString();
          record->close();
          if (named) listener->eventLinetypeAppend(copy.GetString(), event.objectId, db);
          break;
        }
        default: break;
      }
    }
    delete queue.GetAt(q);
  }
  // The status is looked up again instead of using s: a listener may have caused the drawing to be
  // detached, which deletes s.
  if (tagDbStatus* again = status(db)) again->isFiring = 0;
}

// Clears rule line types that a drawing brings along when attached: CELTYPE goes to ByLayer,
// layers go to Continuous. Entities are not touched.
void KxTcObImpLineTypeEventManager::cleanRuleLinetypes(ZcDbDatabase* db) {
  if (db == nullptr) return;
  if (kxtc::isRuleLinetype(db->celtype(), db)) db->setCeltype(db->byLayerLinetype());
  ZcDbLayerTable* table = nullptr;
  if (db->getLayerTable(table, ZcDb::kForRead) != Zcad::eOk || table == nullptr) return;
  // The IDs are copied and the table is closed before its records are opened for writing, so the
  // table is not held open during the changes.
  const ZcDbObjectIdArray ids = table->recordIds();
  table->close();
  for (int i = 0; i < ids.length(); ++i) {
    ZcDbLayerTableRecord* layer = nullptr;
    // A layer that cannot be opened for writing is skipped and the others are still cleaned.
    if (zcdbOpenObject(layer, ids[i], ZcDb::kForWrite) != Zcad::eOk || layer == nullptr) continue;
    if (kxtc::isRuleLinetype(layer->linetypeObjectId(), db)) layer->setLinetypeObjectId(db->continuousLinetype());
    layer->close();
  }
}
