// KxStQuantityDataManager: the process-wide door to the quantities of any
// drawing: the quantity registry, the quantity groups, the storage of
// values and the tags that record on each entity which definition numbers
// it carries. The twin of KxStSemanticDataManager.
//
// Where the data live, under "General" of the drawing's style tree:
//  "General_Quantity_Data" (the data root)
//    "General_Quantity_Data_Registry"  a KxDbQuantityDataRegistry
//    "General_Quantity_Data_Group"     a tree node of KxDbQuantityDataGroup
// An entity carries a number when its extended data under
// "GENERAL_QUANTITY_DATA" hold a group 1071 item with it.
//
// A transient object reactor on every tagged entity (again after each
// drawing load through createDataConnection) keeps the storage in step:
// erased entities' values are put aside and come back on unerase; a copy
// of a tagged entity in the same drawing gets a copy of the values.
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

class KxDbQuantityDataRegistry;
class KxDbQuantityStorage;
class KxRsQuantityStorageValue;
class KxRsQuantityValue;
class KxStValue;
class ZcDbDatabase;

class KxStQuantityDataReactor : public ZcDbObjectReactor {
public:
  void copied(const ZcDbObject* object, const ZcDbObject* copy) override;
  void erased(const ZcDbObject* object, bool erasing = true) override;
  void modified(const ZcDbObject*) override {}
};

class KxStQuantityDataManager {
public:
  static KxStQuantityDataManager* instance();
  virtual ~KxStQuantityDataManager();
  KxStQuantityDataManager(const KxStQuantityDataManager&) = delete;
  KxStQuantityDataManager& operator=(const KxStQuantityDataManager&) = delete;

  ZcDbObjectId quantityDataRoot(ZcDbDatabase* db = nullptr);
  ZcDbObjectId quantityDataRegistry(ZcDbDatabase* db = nullptr);
  ZcDbObjectId quantityDataGroupRoot(ZcDbDatabase* db = nullptr);

  // The registry / its storage opened in the mode, or null; the caller
  // closes them.
  KxDbQuantityDataRegistry* registry(ZcDb::OpenMode mode, ZcDbDatabase* db = nullptr);
  KxDbQuantityStorage* storage(ZcDb::OpenMode mode, ZcDbDatabase* db = nullptr);

  void getAllQuantityNumberArray(ZcArray<int>& numbers, ZcDbDatabase* db = nullptr);
  void getAllPropertyGroupArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db = nullptr);
  void getPropertyObjectIdArray(int number, ZcDbObjectIdArray& ids, ZcDbDatabase* db = nullptr);
  void getAllObjectIdArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db = nullptr);

  int objectAppendProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db = nullptr);
  int objectRemoveProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db = nullptr);
  int objectRemoveAll(const ZcDbObjectId& entity, ZcDbDatabase* db = nullptr);
  int objectAppendPropertyGroup(const ZcDbObjectId& entity, const ZcDbObjectId& group, ZcDbDatabase* db = nullptr);
  int objectErase(const ZcDbObjectId& entity);
  int objectIsPropertyExist(const ZcDbObjectId& entity, int number);
  int objectGetPropertyNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers);

  int getValue(const ZcDbObjectId& entity, const CString& name, KxRsQuantityValue& value, ZcDbDatabase* db = nullptr);
  int getValue(const ZcDbObjectId& entity, int number, KxRsQuantityValue& value, ZcDbDatabase* db = nullptr);
  int setValue(const ZcDbObjectId& entity, const CString& name, const KxRsQuantityValue& value, int update,
               ZcDbDatabase* db = nullptr);
  // Quantity values have no captions: as getValue.
  int getValueForCaption(const ZcDbObjectId& entity, const CString& name, KxRsQuantityValue& value,
                         ZcDbDatabase* db = nullptr);
  // Definitions offer no formatter: 0, `value` untouched.
  int getPropertyKxStValue(const CString& name, KxStValue*& value, ZcDbDatabase* db = nullptr);

  int createDataConnection();
  void forgetDatabase(ZcDbDatabase* db);

  static void setQuantityDataReactorActive(int active);
  static int isQuantityDataReactorActive();

protected:
  friend class KxRsQuantityStorageValue;
  friend class KxStQuantityDataReactor;
  int quantityIsConnectionExist(const ZcDbObjectId& entity, int number);
  int quantityAppendConnection(const ZcDbObjectId& entity, int number, ZcDbObjectReactor* reactor);
  int quantityRemoveConnection(const ZcDbObjectId& entity, int number);
  int quantityGetConnectedNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers);
  KxStQuantityDataReactor* quantityDataReactor() const { return m_pReactor; }

private:
  KxStQuantityDataManager();

  std::unordered_map<ZcDbDatabase*, std::pair<std::uint32_t, ZcDbObjectId>> m_roots;
  KxStQuantityDataReactor* m_pReactor;
};

KxStQuantityDataManager* kxstQuantityDataManager();
