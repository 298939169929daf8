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

#include <db/DatabaseReactor.h>
#include <db/ObjectId.h>
#include <mfc/CArray.h>
#include <mfc/CMap.h>
#include <rx/ZcArray.h>

class KxTcEventLineType;
class ZcDbDatabase;
class ZcDbObject;

class KxTcObImpLineTypeEventManager {
public:
  class TcDocManagerReactor;
  class TcEditorReactor;

  // Watches the objects and the header of the attached drawings.
  class TcDatabaseReactor : public ZcDbDatabaseReactor {
  public:
    // A collected event, or a snapshot of an object opened for change.
    struct tagModifiedObject {
      ZcDbObjectId objectId;
      ZcDbObjectId linetypeId;  // the line type when opened; null for type 0
      int type = -1;  // 0 line type appended, 1 entity snapshot, 2 entity changed, 3 layer changed
    };
    typedef CTypedPtrArray<CPtrArray, tagModifiedObject*> ModifiedObjectArray;

    explicit TcDatabaseReactor(KxTcObImpLineTypeEventManager* owner);
    ~TcDatabaseReactor() override;
    TcDatabaseReactor(const TcDatabaseReactor&) = delete;
    TcDatabaseReactor& operator=(const TcDatabaseReactor&) = delete;

    void objectAppended(const ZcDbDatabase* db, const ZcDbObject* obj) override;
    void objectOpenedForModify(const ZcDbDatabase* db, const ZcDbObject* obj) override;
    void objectModified(const ZcDbDatabase* db, const ZcDbObject* obj) override;
    void headerSysVarWillChange(const ZcDbDatabase* db, const wchar_t* name) override;
    void headerSysVarChanged(const ZcDbDatabase* db, const wchar_t* name, bool success) override;
    void goodbye(const ZcDbDatabase* db) override;

    // The snapshot list of a drawing (null when it has none).
    ModifiedObjectArray* snapshots(const ZcDbDatabase* db) const;
    // Deletes the snapshots of a drawing, keeping its (empty) list.
    void deleteSnapshots(const ZcDbDatabase* db);

    // Per attached drawing: the snapshots of the objects opened for change,
    // one per object until it is modified; owned.
    CMap<const ZcDbDatabase*, const ZcDbDatabase*, ModifiedObjectArray*, ModifiedObjectArray*> snapshotMap;
    // Per drawing: CELTYPE before a change.
    CMap<const ZcDbDatabase*, const ZcDbDatabase*, ZcDbObjectId, const ZcDbObjectId&> celtypeMap;
    KxTcObImpLineTypeEventManager* manager;
  };
  typedef TcDatabaseReactor::tagModifiedObject tagModifiedObject;

  struct tagDbStatus {
    tagDbStatus();
    // Deletes the queued records.
    ~tagDbStatus();
    tagDbStatus(const tagDbStatus&) = delete;
    tagDbStatus& operator=(const tagDbStatus&) = delete;
    void deleteQueue();

    TcDatabaseReactor::ModifiedObjectArray modifiedObjects;  // the queue; owns its records
    int isFiring = 0;
    int isCommandActive = 0;
    int isUndoActive = 0;  // set while the command "U" runs
  };

  KxTcObImpLineTypeEventManager();
  virtual ~KxTcObImpLineTypeEventManager();
  KxTcObImpLineTypeEventManager(const KxTcObImpLineTypeEventManager&) = delete;
  KxTcObImpLineTypeEventManager& operator=(const KxTcObImpLineTypeEventManager&) = delete;

  void addListener(KxTcEventLineType* listener);
  // Removes the first occurrence; the others keep their order.
  void removeListener(KxTcEventLineType* listener);
  int listenerCount() const { return listeners.length(); }
  KxTcEventLineType* listenerAt(int index) const { return listeners[index]; }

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

  void cleanRuleLinetypes(ZcDbDatabase* db);

private:
  friend class TcDatabaseReactor;
  // A database that goes away leaves no status behind.
  void databaseGone(const ZcDbDatabase* db);

  TcDocManagerReactor* docManagerReactor;
  TcEditorReactor* editorReactor;
  TcDatabaseReactor* databaseReactor;
  CMap<const ZcDbDatabase*, const ZcDbDatabase*, tagDbStatus*, tagDbStatus*> statusMap;
  ZcArray<KxTcEventLineType*> listeners;
};
