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
#include <db/entities/Vertex.h>
#include <ed/Editor.h>
#include <ed/EditorReactor.h>
#include <mfc/CString.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxDictionary.h>

namespace {

KxTcObImpLineTypeEventManager* g_ltCurrent = nullptr;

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

bool isRuleLinetype(const ZcDbObjectId& linetypeId, const ZcDbDatabase* db) {
  KxTcObDataCache* cache = ruleCache();
  ZcDbObjectId rule;
  return cache != nullptr && !linetypeId.isNull() && cache->getRuleIdByLinetypeId(rule, linetypeId, db) != 0;
}

}  // namespace kxtc

// --- the reactors ---

class KxTcObImpLineTypeEventManager::TcDatabaseReactor : public ZcDbDatabaseReactor {
public:
  explicit TcDatabaseReactor(KxTcObImpLineTypeEventManager* owner) : m_owner(owner) {}
  void objectAppended(const ZcDbDatabase* db, const ZcDbObject* obj) override { m_owner->onAppended(db, obj); }
  void objectOpenedForModify(const ZcDbDatabase* db, const ZcDbObject* obj) override {
    m_owner->onOpenedForModify(db, obj);
  }
  void objectModified(const ZcDbDatabase* db, const ZcDbObject* obj) override { m_owner->onModified(db, obj); }
  void headerSysVarWillChange(const ZcDbDatabase* db, const wchar_t* name) override {
    if (ltIsCeltype(name)) m_owner->onCeltypeWillChange(db);
  }
  void headerSysVarChanged(const ZcDbDatabase* db, const wchar_t* name, bool) override {
    if (ltIsCeltype(name)) m_owner->onCeltypeChanged(db);
  }
  void goodbye(const ZcDbDatabase* db) override { m_owner->databaseGone(db); }

private:
  KxTcObImpLineTypeEventManager* m_owner;
};

class KxTcObImpLineTypeEventManager::TcDocManagerReactor : public ZcApDocManagerReactor {
public:
  explicit TcDocManagerReactor(KxTcObImpLineTypeEventManager* owner) : m_owner(owner) {}
  void documentLockModeWillChange(ZcApDocument* doc, ZcAp::DocLockMode, ZcAp::DocLockMode, ZcAp::DocLockMode,
                                  const wchar_t*) override {
    if (doc == nullptr || (doc->lockMode(true) & ZcAp::kWrite) == 0) return;
    fireOutsideCommand(doc->database());
  }
  void documentLockModeChangeVetoed(ZcApDocument*, const wchar_t*) override { m_owner->resetStatus(); }
  void documentLockModeChanged(ZcApDocument* doc, ZcAp::DocLockMode, ZcAp::DocLockMode, ZcAp::DocLockMode,
                               const wchar_t* globalCmdName) override {
    if (doc == nullptr) return;
    if (globalCmdName != nullptr && globalCmdName[0] == L'#') {
      if (tagDbStatus* s = m_owner->status(doc->database())) s->snapshots.clear();
      return;
    }
    fireOutsideCommand(doc->database());
  }

private:
  void fireOutsideCommand(ZcDbDatabase* db) {
    if (m_owner->hasPendingEvents(db) != 0 && m_owner->isCommandActive(db) == 0) m_owner->fireEvents(db);
  }
  KxTcObImpLineTypeEventManager* m_owner;
};

class KxTcObImpLineTypeEventManager::TcEditorReactor : public ZcEditorReactor {
public:
  explicit TcEditorReactor(KxTcObImpLineTypeEventManager* owner) : m_owner(owner) {}
  void commandWillStart(const wchar_t* cmdStr) override {
    m_owner->beginCommand();
    if (cmdStr != nullptr && CString(cmdStr).CompareNoCase(L"U") == 0) m_owner->beginUndo(ltWorkingDb());
  }
  void commandEnded(const wchar_t*) override {
    ZcDbDatabase* db = ltWorkingDb();
    if (m_owner->hasPendingEvents(db) != 0) m_owner->fireEvents(db);
    m_owner->resetStatus();
  }
  void commandCancelled(const wchar_t*) override { m_owner->resetStatus(); }
  void commandFailed(const wchar_t*) override { m_owner->resetStatus(); }

private:
  KxTcObImpLineTypeEventManager* m_owner;
};

// --- the manager ---

KxTcObImpLineTypeEventManager::KxTcObImpLineTypeEventManager() : m_listeners(0, 8) {
  m_databaseReactor = std::make_unique<TcDatabaseReactor>(this);
  m_docManagerReactor = std::make_unique<TcDocManagerReactor>(this);
  m_editorReactor = std::make_unique<TcEditorReactor>(this);
  m_previous = g_ltCurrent;
  g_ltCurrent = this;
}

KxTcObImpLineTypeEventManager::~KxTcObImpLineTypeEventManager() {
  removeReactors();
  for (auto& entry : m_status) const_cast<ZcDbDatabase*>(entry.first)->removeReactor(m_databaseReactor.get());
  // A manager made while another was current hands that one back.
  if (g_ltCurrent == this) g_ltCurrent = m_previous;
}

KxTcObImpLineTypeEventManager* KxTcObImpLineTypeEventManager::current() { return g_ltCurrent; }

void KxTcObImpLineTypeEventManager::addListener(KxTcEventLineType* listener) {
  if (listener != nullptr) m_listeners.append(listener);
}

void KxTcObImpLineTypeEventManager::removeListener(KxTcEventLineType* listener) {
  for (int i = 0; i < m_listeners.length(); ++i) {
    if (m_listeners[i] == listener) {
      m_listeners.removeAt(i);
      return;
    }
  }
}

void KxTcObImpLineTypeEventManager::addReactors() {
  if (m_reactorsAdded) return;
  if (zcDocManager != nullptr) zcDocManager->addReactor(m_docManagerReactor.get());
  if (ZcEditor* editor = ltHostEditor()) editor->addReactor(m_editorReactor.get());
  m_reactorsAdded = true;
}

void KxTcObImpLineTypeEventManager::removeReactors() {
  if (!m_reactorsAdded) return;
  if (ZcEditor* editor = ltHostEditor()) editor->removeReactor(m_editorReactor.get());
  if (zcDocManager != nullptr) zcDocManager->removeReactor(m_docManagerReactor.get());
  m_reactorsAdded = false;
}

void KxTcObImpLineTypeEventManager::attachDatabase(ZcDbDatabase* db) {
  if (db == nullptr) return;
  if (m_status.find(db) == m_status.end()) {
    m_status[db] = std::make_unique<tagDbStatus>();
    db->addReactor(m_databaseReactor.get());
  }
  cleanRuleLinetypes(db);
}

void KxTcObImpLineTypeEventManager::databaseGone(const ZcDbDatabase* db) { m_status.erase(db); }

void KxTcObImpLineTypeEventManager::detachDatabase(ZcDbDatabase* db) {
  auto it = m_status.find(db);
  if (it == m_status.end()) return;
  db->removeReactor(m_databaseReactor.get());
  m_status.erase(it);
}

KxTcObImpLineTypeEventManager::tagDbStatus* KxTcObImpLineTypeEventManager::status(const ZcDbDatabase* db) const {
  auto it = m_status.find(db);
  return it != m_status.end() ? it->second.get() : nullptr;
}

int KxTcObImpLineTypeEventManager::hasPendingEvents(const ZcDbDatabase* db) const {
  const tagDbStatus* s = status(db);
  return s != nullptr && !s->modifiedObjects.empty() ? 1 : 0;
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
    s->modifiedObjects.clear();
    s->isCommandActive = 1;
  }
}

void KxTcObImpLineTypeEventManager::resetStatus() {
  if (tagDbStatus* s = status(ltWorkingDb())) {
    s->modifiedObjects.clear();
    // Snapshots are kept per object until it is modified (see
    // onOpenedForModify); those of objects opened but never changed would
    // otherwise outlive the command and compare against stale line types.
    s->snapshots.clear();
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
  const std::vector<tagModifiedObject> queue = std::move(s->modifiedObjects);
  s->modifiedObjects.clear();
  const ZcArray<KxTcEventLineType*> listeners = m_listeners;
  for (const tagModifiedObject& event : queue) {
    for (int i = 0; i < listeners.length(); ++i) {
      KxTcEventLineType* listener = listeners[i];
      switch (event.type) {
        case 2: listener->eventEntityLineTypeChanged(event.objectId, event.linetypeId, db); break;
        case 3: listener->eventLayerLinetypeChanged(event.objectId, event.linetypeId, db); break;
        case 0: {
          ZcDbLinetypeTableRecord* record = nullptr;
          if (zcdbOpenObject(record, event.objectId, ZcDb::kForRead) != Zcad::eOk || record == nullptr) break;
          const wchar_t* name = nullptr;
          const bool named = record->getName(name) == Zcad::eOk && name != nullptr;
          const CString copy = named ? CString(name) : CString();
          record->close();
          if (named) listener->eventLinetypeAppend(copy.GetString(), event.objectId, db);
          break;
        }
        default: break;
      }
    }
  }
  if (tagDbStatus* again = status(db)) again->isFiring = 0;
}

void KxTcObImpLineTypeEventManager::onOpenedForModify(const ZcDbDatabase* db, const ZcDbObject* obj) {
  tagDbStatus* s = status(db);
  if (s == nullptr || obj == nullptr || s->isFiring != 0 || s->isUndoActive != 0 || ltUndoing(db, obj)) return;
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
  s->snapshots.emplace(snapshot.objectId, snapshot);
}

void KxTcObImpLineTypeEventManager::onAppended(const ZcDbDatabase* db, const ZcDbObject* obj) {
  if (kxtc::ObjectAppendedHook hook = kxtc::objectAppendedHook(); hook != nullptr && obj != nullptr) hook(obj);
  tagDbStatus* s = status(db);
  if (s == nullptr || obj == nullptr || s->isFiring != 0 || s->isUndoActive != 0 || ltUndoing(db, obj)) return;
  // A new line type is queued at once (it is named by the time the events
  // go out). Kept among the snapshots, it would be dropped by the next
  // modification of any other object and no listener would hear of it.
  if (ZcDbLinetypeTableRecord::cast(obj) != nullptr) s->modifiedObjects.push_back({obj->objectId(), {}, 0});
}

void KxTcObImpLineTypeEventManager::onModified(const ZcDbDatabase* db, const ZcDbObject* obj) {
  tagDbStatus* s = status(db);
  if (s == nullptr || obj == nullptr || s->isFiring != 0 || s->isUndoActive != 0 || ltUndoing(db, obj)) return;
  auto it = s->snapshots.find(obj->objectId());
  if (it == s->snapshots.end()) return;
  const tagModifiedObject snapshot = it->second;
  s->snapshots.erase(it);
  if (const auto* layer = ZcDbLayerTableRecord::cast(obj)) {
    if (snapshot.type == 3 && layer->linetypeObjectId() != snapshot.linetypeId)
      s->modifiedObjects.push_back(snapshot);
  } else if (const auto* entity = ZcDbEntity::cast(obj)) {
    if (snapshot.type == 1 && entity->linetypeId() != snapshot.linetypeId)
      s->modifiedObjects.push_back({snapshot.objectId, snapshot.linetypeId, 2});
  }
}

void KxTcObImpLineTypeEventManager::onCeltypeWillChange(const ZcDbDatabase* db) {
  tagDbStatus* s = status(db);
  if (s == nullptr) return;
  s->celtype = db->celtype();
  s->celtypeRemembered = true;
}

void KxTcObImpLineTypeEventManager::onCeltypeChanged(const ZcDbDatabase* db) {
  tagDbStatus* s = status(db);
  if (s == nullptr) return;
  const bool remembered = s->celtypeRemembered;
  const ZcDbObjectId before = s->celtype;
  s->celtypeRemembered = false;
  s->celtype = ZcDbObjectId::kNull;
  auto* writable = const_cast<ZcDbDatabase*>(db);
  if (kxtc::isRuleLinetype(db->celtype(), db))
    writable->setCeltype(remembered ? before : db->continuousLinetype());
}

void KxTcObImpLineTypeEventManager::cleanRuleLinetypes(ZcDbDatabase* db) {
  if (db == nullptr) return;
  if (kxtc::isRuleLinetype(db->celtype(), db)) db->setCeltype(db->byLayerLinetype());
  ZcDbLayerTable* table = nullptr;
  if (db->getLayerTable(table, ZcDb::kForRead) != Zcad::eOk || table == nullptr) return;
  const ZcDbObjectIdArray ids = table->recordIds();
  table->close();
  for (int i = 0; i < ids.length(); ++i) {
    ZcDbLayerTableRecord* layer = nullptr;
    if (zcdbOpenObject(layer, ids[i], ZcDb::kForWrite) != Zcad::eOk || layer == nullptr) continue;
    if (kxtc::isRuleLinetype(layer->linetypeObjectId(), db)) layer->setLinetypeObjectId(db->continuousLinetype());
    layer->close();
  }
}
