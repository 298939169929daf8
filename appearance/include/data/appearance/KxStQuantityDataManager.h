// KxStQuantityDataManager: the process-wide door to the quantities of any
// drawing: the quantity registry, the quantity groups, the storage of
// values and the tags that record on each entity which definition numbers
// it carries.
//
// Where the data live, under "General" of the drawing's style tree:
//  "General_Quantity_Data" (the data root)
//    "General_Quantity_Data_Registry"  a KxDbQuantityDataRegistry
//    "General_Quantity_Data_Group"     a tree node of KxDbQuantityDataGroup
// The manager only looks these nodes up. An entity carries a number when its
// extended data under "GENERAL_QUANTITY_DATA" hold a group 1071 item with it.
//
// A transient object reactor is attached to every tagged entity (again by
// createDataConnection after each drawing load): an erased entity's values
// leave the storage while its tags stay; unerasing brings nothing back, and
// a copy of a tagged entity is added to no record.
//
// Operations with a database argument work on that drawing. The twin of
// KxStSemanticDataManager.
#pragma once

#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <db/ObjectReactor.h>
#include <mfc/CMap.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <utility>

class KxDbQuantityDataRegistry;
class KxDbQuantityStorage;
class KxRsQuantityStorageValue;
class KxRsQuantityValue;
class KxStValue;
class ZcDbDatabase;

class KxStQuantityDataReactor : public ZcDbObjectReactor {
public:
  void copied(const ZcDbObject* object, const ZcDbObject* newObj) override;
  // Being erased, with the switch on: the entity's values leave the storage.
  void erased(const ZcDbObject* object, bool erasing = true) override;
  void modified(const ZcDbObject* object) override;
};

class KxStQuantityDataManager {
public:
  // The one manager, built on first use.
  static KxStQuantityDataManager* instance();
  virtual ~KxStQuantityDataManager();
  KxStQuantityDataManager(const KxStQuantityDataManager&) = delete;
  KxStQuantityDataManager& operator=(const KxStQuantityDataManager&) = delete;

  ZcDbObjectId quantityDataRoot(ZcDbDatabase* db);
  ZcDbObjectId quantityDataRegistry(ZcDbDatabase* db);
  ZcDbObjectId quantityDataGroupRoot(ZcDbDatabase* db);

  void getAllQuantityNumberArray(ZcArray<int>& numbers, ZcDbDatabase* db);
  void getAllPropertyGroupArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db);
  void getPropertyObjectIdArray(int number, ZcDbObjectIdArray& ids, ZcDbDatabase* db);
  // Every entity carrying at least one number, once, in registry order.
  void getAllObjectIdArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db);

  int objectAppendProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db);
  int objectRemoveProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db);
  // Detaches every number of the entity's tag; 0 without tag.
  int objectRemoveAll(const ZcDbObjectId& entity, ZcDbDatabase* db);
  // Attaches each number of the group in order, stopping at the first 0.
  int objectAppendPropertyGroup(const ZcDbObjectId& entity, const ZcDbObjectId& group, ZcDbDatabase* db);
  // The entity's values leave the storage of the working drawing; its tags stay.
  int objectErase(const ZcDbObjectId& entity);
  int objectIsPropertyExist(const ZcDbObjectId& entity, int number);
  int objectGetPropertyNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers);

  int getValue(const ZcDbObjectId& entity, const CString& name, KxRsQuantityValue& value, ZcDbDatabase* db);
  // With `update`, the entity is marked modified and redrawn once the
  // storage opened.
  int setValue(const ZcDbObjectId& entity, const CString& name, const KxRsQuantityValue& value, int update,
               ZcDbDatabase* db);
  int getValue(const ZcDbObjectId& entity, int number, KxRsQuantityValue& value, ZcDbDatabase* db);
  // Quantity values have no captions: as getValue.
  int getValueForCaption(const ZcDbObjectId& entity, const CString& name, KxRsQuantityValue& value,
                         ZcDbDatabase* db);
  // Quantity definitions make no formatter: 0 and `value` untouched.
  int getPropertyKxStValue(const CString& name, KxStValue*& value, ZcDbDatabase* db);

  // Attaches the reactor to every tagged entity of the working drawing.
  int createDataConnection();

  static void setQuantityDataReactorActive(int active);

protected:
  friend class KxRsQuantityStorageValue;
  friend class KxRsQuantityValue;

  // The registry opened in the mode, or null; the caller closes it.
  KxDbQuantityDataRegistry* registry(ZcDb::OpenMode mode, ZcDbDatabase* db);
  // The registry's storage opened in the mode, or null; the caller closes it.
  KxDbQuantityStorage* storage(ZcDb::OpenMode mode, ZcDbDatabase* db);

  // The entity tags, changed by the storage records.
  int quantityIsConnectionExist(const ZcDbObjectId& entity, int number);
  int quantityAppendConnection(const ZcDbObjectId& entity, int number, ZcDbObjectReactor* reactor);
  int quantityRemoveConnection(const ZcDbObjectId& entity, int number);
  int quantityGetConnectedNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers);
  KxStQuantityDataReactor* quantityDataReactor() const;

private:
  friend class KxStQuantityDataReactor;
  KxStQuantityDataManager();

  static int s_reactorActive;

  // Database -> (its serial number, data root): an entry whose drawing has
  // been destroyed (another serial at that address) is looked up anew.
  CMap<ZcDbDatabase*, ZcDbDatabase*, std::pair<std::uint32_t, ZcDbObjectId>,
       const std::pair<std::uint32_t, ZcDbObjectId>&>
      m_roots;
  KxStQuantityDataReactor* m_pReactor;
};

KxStQuantityDataManager* kxstQuantityDataManager();
