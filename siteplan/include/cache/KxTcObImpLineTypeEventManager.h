// KxTcObImpLineTypeEventManager: the module's line-type event manager. It
// watches the drawings it is attached to for line-type changes of entities
// and layers and for new line types, collects them while a command or a
// document lock is active, and hands them afterwards, in order, to the
// registered listeners (not owned; a listener may be listed more than once
// and is then called as often). It also keeps CELTYPE off the line types of
// line rules, and clears them from CELTYPE and the layers when a drawing is
// attached.
//
// Events of a command are handed out when it ends and dropped when it is
// cancelled or fails; events collected outside commands go out when the
// document's write lock is released. Changes made while the drawing undoes
// or redoes, and changes the listeners make while they are called, are not
// collected.
#pragma once

#include <db/ObjectId.h>
#include <rx/ZcArray.h>

#include <memory>
#include <unordered_map>
#include <vector>

class KxTcEventLineType;
class ZcDbDatabase;
class ZcDbObject;

class KxTcObImpLineTypeEventManager {
public:
  // A collected event, or a snapshot of an object opened for change.
  struct tagModifiedObject {
    ZcDbObjectId objectId;
    ZcDbObjectId linetypeId;  // the line type when opened; null for type 0
    int type = -1;  // 0 line type appended, 1 entity snapshot, 2 entity changed, 3 layer changed
  };
  struct tagDbStatus {
    std::vector<tagModifiedObject> modifiedObjects;  // the queue
    // One snapshot per object opened for change, until it is modified.
    std::unordered_map<ZcDbObjectId, tagModifiedObject> snapshots;
    int isFiring = 0;
    int isCommandActive = 0;
    int isUndoActive = 0;  // set while the command "U" runs
    bool celtypeRemembered = false;
    ZcDbObjectId celtype;  // CELTYPE before a change
  };

  KxTcObImpLineTypeEventManager();
  virtual ~KxTcObImpLineTypeEventManager();
  KxTcObImpLineTypeEventManager(const KxTcObImpLineTypeEventManager&) = delete;
  KxTcObImpLineTypeEventManager& operator=(const KxTcObImpLineTypeEventManager&) = delete;

  // The manager made last and still alive (the running module's); null
  // without one.
  static KxTcObImpLineTypeEventManager* current();

  void addListener(KxTcEventLineType* listener);
  // Removes the first occurrence; the others keep their order.
  void removeListener(KxTcEventLineType* listener);
  int listenerCount() const { return m_listeners.length(); }
  KxTcEventLineType* listenerAt(int index) const { return m_listeners[index]; }

  // The editor and document-manager reactors (start-up and shut-down).
  void addReactors();
  void removeReactors();
  // The working database's watching (drawing load and unload).
  void attachDatabase(ZcDbDatabase* db);
  void detachDatabase(ZcDbDatabase* db);

  void fireEvents(ZcDbDatabase* db);
  void beginCommand();
  // The drawing runs the command "U": nothing is collected until the
  // command ends.
  void beginUndo(const ZcDbDatabase* db);
  // Clears the queue and the command and undo flags of the working database.
  void resetStatus();
  int hasPendingEvents(const ZcDbDatabase* db) const;
  int isCommandActive(const ZcDbDatabase* db) const;
  int isFiring(const ZcDbDatabase* db) const;
  int isUndoActive(const ZcDbDatabase* db) const;
  tagDbStatus* status(const ZcDbDatabase* db) const;

  // What the reactors hear; public for them.
  void onOpenedForModify(const ZcDbDatabase* db, const ZcDbObject* obj);
  void onAppended(const ZcDbDatabase* db, const ZcDbObject* obj);
  void onModified(const ZcDbDatabase* db, const ZcDbObject* obj);
  void onCeltypeWillChange(const ZcDbDatabase* db);
  void onCeltypeChanged(const ZcDbDatabase* db);
  void cleanRuleLinetypes(ZcDbDatabase* db);
  // A database that goes away leaves no status behind.
  void databaseGone(const ZcDbDatabase* db);

  class TcDocManagerReactor;
  class TcEditorReactor;
  class TcDatabaseReactor;

private:
  std::unique_ptr<TcDocManagerReactor> m_docManagerReactor;
  std::unique_ptr<TcEditorReactor> m_editorReactor;
  std::unique_ptr<TcDatabaseReactor> m_databaseReactor;
  bool m_reactorsAdded = false;
  std::unordered_map<const ZcDbDatabase*, std::unique_ptr<tagDbStatus>> m_status;
  ZcArray<KxTcEventLineType*> m_listeners;
  KxTcObImpLineTypeEventManager* m_previous = nullptr;
};
