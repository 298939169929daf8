// KxStNumberDataManagerBase: what the semantic and the quantity data managers
// share. Each keeps numbered values of entities in one storage per drawing,
// owned by a registry that sits with a group root under a data root of the
// drawing's style tree, and tags on each entity (in its extended data under
// an application name) the numbers it carries. A transient object reactor on
// every tagged entity drops an erased entity's values from the storage.
//
// A manager derives from the template with its own classes (itself, its
// reactor, registry, storage, group and value: a KxStNumberDataKind) and
// hands its names to the constructor; it keeps its own names for the members whose names differ by
// kind as one-line forwards. The members are defined in the styles module
// and instantiated there for the two managers only.
//
// Operations with a database argument work on that drawing (null: the
// working drawing).
#pragma once

#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <db/ObjectReactor.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <unordered_map>
#include <utility>

class KxStValue;
class ZcDbDatabase;

// The names that place a manager's data in a drawing: the application of its
// entity tags and the keys of its data root, registry and group root.
struct KxStNumberDataNames {
  const wchar_t* application;
  const wchar_t* rootKey;
  const wchar_t* registryKey;
  const wchar_t* groupKey;
};

// The reactor a manager puts on every tagged entity: an erased entity's
// values leave the storage (its tags stay); unerasing brings nothing back,
// and a copy of a tagged entity carries the tags but no values.
template <class Manager>
class KxStNumberDataReactor : public ZcDbObjectReactor {
public:
  void copied(const ZcDbObject* object, const ZcDbObject* copy) override;
  void erased(const ZcDbObject* object, bool erasing = true) override;
  void modified(const ZcDbObject*) override {}
};

// The classes of one kind of data, as a manager's template argument.
template <class ManagerClass, class ReactorClass, class RegistryClass, class StorageClass, class GroupClass,
          class ValueClass>
struct KxStNumberDataKind {
  using Manager = ManagerClass;
  using Reactor = ReactorClass;
  using Registry = RegistryClass;
  using Storage = StorageClass;
  using Group = GroupClass;
  using Value = ValueClass;
};

template <class Kind>
class KxStNumberDataManagerBase {
public:
  using Manager = typename Kind::Manager;
  using Reactor = typename Kind::Reactor;
  using Registry = typename Kind::Registry;
  using Storage = typename Kind::Storage;
  using Value = typename Kind::Value;

  // The one manager of the kind, built on first use.
  static Manager* instance();
  virtual ~KxStNumberDataManagerBase();
  KxStNumberDataManagerBase(const KxStNumberDataManagerBase&) = delete;
  KxStNumberDataManagerBase& operator=(const KxStNumberDataManagerBase&) = delete;

  void getAllPropertyGroupArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db = nullptr);
  void getPropertyObjectIdArray(int number, ZcDbObjectIdArray& ids, ZcDbDatabase* db = nullptr);
  // Every entity carrying at least one number, once, in registry order.
  void getAllObjectIdArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db = nullptr);

  int objectAppendProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db = nullptr);
  int objectRemoveProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db = nullptr);
  // Detaches every number of the entity's tag; 0 without tag.
  int objectRemoveAll(const ZcDbObjectId& entity, ZcDbDatabase* db = nullptr);
  // Attaches each number of the group in order, stopping at the first 0.
  int objectAppendPropertyGroup(const ZcDbObjectId& entity, const ZcDbObjectId& group, ZcDbDatabase* db = nullptr);
  // The entity's values leave the storage of its drawing; its tags stay.
  int objectErase(const ZcDbObjectId& entity);
  int objectIsPropertyExist(const ZcDbObjectId& entity, int number);
  int objectGetPropertyNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers);

  int getValue(const ZcDbObjectId& entity, const CString& name, Value& value, ZcDbDatabase* db = nullptr);
  // With `update`, the entity is marked modified and redrawn once the
  // storage opened (a redraw that fails is passed over).
  int setValue(const ZcDbObjectId& entity, const CString& name, const Value& value, int update,
               ZcDbDatabase* db = nullptr);
  // A new formatter (owned by the caller) from the registry entry of an "SD:"
  // name; 0 and `value` untouched otherwise or when the entry offers none.
  int getPropertyKxStValue(const CString& name, KxStValue*& value, ZcDbDatabase* db = nullptr);

  // Attaches the reactor to every tagged entity of the working drawing.
  int createDataConnection();
  // Forgets what is cached for a database (when it closes).
  void forgetDatabase(ZcDbDatabase* db);

protected:
  explicit KxStNumberDataManagerBase(const KxStNumberDataNames& names);

  // The storage of the drawing's registry opened in the mode, or null; the
  // caller closes it.
  Storage* storage(ZcDb::OpenMode mode, ZcDbDatabase* db = nullptr);

  ZcDbObjectId dataRoot(ZcDbDatabase* db);
  ZcDbObjectId dataRegistry(ZcDbDatabase* db);
  ZcDbObjectId dataGroupRoot(ZcDbDatabase* db);
  // The registry opened in the mode, or null; the caller closes it.
  Registry* openRegistry(ZcDb::OpenMode mode, ZcDbDatabase* db);
  void getAllNumberArray(ZcArray<int>& numbers, ZcDbDatabase* db);

  // The reactor switch of the kind (on at start), shared by the process.
  static void setReactorActive(int active);
  static int isReactorActive();

  // The entity tags, changed by the storage records (the tag queries are
  // objectIsPropertyExist and objectGetPropertyNumberArray).
  int appendConnection(const ZcDbObjectId& entity, int number, ZcDbObjectReactor* reactor);
  int removeConnection(const ZcDbObjectId& entity, int number);
  Reactor* dataReactor() const { return m_pReactor; }

private:
  friend class KxStNumberDataReactor<Manager>;

  static int s_reactorActive;

  const KxStNumberDataNames m_names;
  // Database -> (serial number, data root).
  std::unordered_map<ZcDbDatabase*, std::pair<std::uint32_t, ZcDbObjectId>> m_roots;
  Reactor* m_pReactor;
};
