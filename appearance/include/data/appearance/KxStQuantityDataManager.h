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
// What the two managers share is KxStNumberDataManagerBase.
#pragma once

#include <appearance/KxStNumberDataManagerBase.h>

class KxDbQuantityDataGroup;
class KxDbQuantityDataRegistry;
class KxDbQuantityStorage;
class KxRsQuantityStorageValue;
class KxRsQuantityValue;
class KxStQuantityDataManager;

class KxStQuantityDataReactor : public KxStNumberDataReactor<KxStQuantityDataManager> {};

using KxStQuantityDataKind = KxStNumberDataKind<KxStQuantityDataManager, KxStQuantityDataReactor,
                                                KxDbQuantityDataRegistry, KxDbQuantityStorage, KxDbQuantityDataGroup,
                                                KxRsQuantityValue>;
extern template class KxStNumberDataManagerBase<KxStQuantityDataKind>;

class KxStQuantityDataManager : public KxStNumberDataManagerBase<KxStQuantityDataKind> {
public:
  ZcDbObjectId quantityDataRoot(ZcDbDatabase* db = nullptr) { return dataRoot(db); }
  ZcDbObjectId quantityDataRegistry(ZcDbDatabase* db = nullptr) { return dataRegistry(db); }
  ZcDbObjectId quantityDataGroupRoot(ZcDbDatabase* db = nullptr) { return dataGroupRoot(db); }
  // The registry opened in the mode, or null; the caller closes it.
  void getAllQuantityNumberArray(ZcArray<int>& numbers, ZcDbDatabase* db = nullptr) { getAllNumberArray(numbers, db); }

  using KxStNumberDataManagerBase::getValue;
  int getValue(const ZcDbObjectId& entity, int number, KxRsQuantityValue& value, ZcDbDatabase* db = nullptr);
  // Quantity values have no captions: as getValue.
  int getValueForCaption(const ZcDbObjectId& entity, const CString& name, KxRsQuantityValue& value,
                         ZcDbDatabase* db = nullptr) {
    return getValue(entity, name, value, db);
  }

  static void setQuantityDataReactorActive(int active) { setReactorActive(active); }
  static int isQuantityDataReactorActive() { return isReactorActive(); }

protected:
  friend class KxRsQuantityStorageValue;
  friend class KxRsQuantityValue;
  // The registry opened in the mode, or null; the caller closes it.
  KxDbQuantityDataRegistry* registry(ZcDb::OpenMode mode, ZcDbDatabase* db = nullptr) { return openRegistry(mode, db); }
  int quantityIsConnectionExist(const ZcDbObjectId& entity, int number) {
    return objectIsPropertyExist(entity, number);
  }
  int quantityAppendConnection(const ZcDbObjectId& entity, int number, ZcDbObjectReactor* reactor) {
    return appendConnection(entity, number, reactor);
  }
  int quantityRemoveConnection(const ZcDbObjectId& entity, int number) { return removeConnection(entity, number); }
  int quantityGetConnectedNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers) {
    return objectGetPropertyNumberArray(entity, numbers);
  }
  KxStQuantityDataReactor* quantityDataReactor() const { return dataReactor(); }

private:
  friend class KxStNumberDataManagerBase;
  KxStQuantityDataManager();
};

KxStQuantityDataManager* kxstQuantityDataManager();
