// KxStSemanticDataManager: the process-wide door to the semantic data of
// any drawing: the registry of semantic properties, the property groups,
// the storage of values, and the tags that record on each entity which
// property numbers it carries.
//
// Where the data live, under "General" of the drawing's style tree:
//  "General_Semantic_Data" (the data root)
//    "General_Semantic_Data_Registry"  a KxDbDataPropertySet (semantic mode)
//    "General_Semantic_Data_Group"     a tree node of KxDbSemanticPropertyGroup
// The manager only looks these nodes up. An entity carries a number when its
// extended data under "GENERAL_SEMANTIC_DATA" hold a group 1071 item with it.
//
// A transient object reactor is attached to every tagged entity (again by
// createDataConnection after each drawing load): an erased entity's values
// are put aside and come back when it is unerased; a copy of a tagged
// entity in the same drawing gets a copy of the values.
//
// What the two managers share is KxStNumberDataManagerBase.
#pragma once

#include <appearance/KxStNumberDataManagerBase.h>

class COleVariant;
class KxDbDataPropertySet;
class KxDbSemanticPropertyGroup;
class KxDbSemanticStorage;
class KxRsSemanticStorageValue;
class KxStSemanticDataManager;

class KxStSemanticDataReactor : public KxStNumberDataReactor<KxStSemanticDataManager> {};

using KxStSemanticDataKind = KxStNumberDataKind<KxStSemanticDataManager, KxStSemanticDataReactor, KxDbDataPropertySet,
                                                KxDbSemanticStorage, KxDbSemanticPropertyGroup, COleVariant>;
extern template class KxStNumberDataManagerBase<KxStSemanticDataKind>;

class KxStSemanticDataManager : public KxStNumberDataManagerBase<KxStSemanticDataKind> {
public:
  ZcDbObjectId semanticDataRoot(ZcDbDatabase* db = nullptr) { return dataRoot(db); }
  ZcDbObjectId semanticDataRegistry(ZcDbDatabase* db = nullptr) { return dataRegistry(db); }
  ZcDbObjectId semanticDataGroupRoot(ZcDbDatabase* db = nullptr) { return dataGroupRoot(db); }
  // The registry opened in the mode, or null; the caller closes it.
  void getAllPropertyNumberArray(ZcArray<int>& numbers, ZcDbDatabase* db = nullptr) { getAllNumberArray(numbers, db); }

  // As getValue; a yes/no value becomes its caption text.
  int getValueForCaption(const ZcDbObjectId& entity, const CString& name, COleVariant& value,
                         ZcDbDatabase* db = nullptr);

  static void setSemanticDataReactorActive(int active) { setReactorActive(active); }
  static int isSemanticDataReactorActive() { return isReactorActive(); }
  // Installs the semantic value access of the object-data manager, the
  // semantic source of expressions and the property-data lookups of feature
  // data (done at library load; callable again after a test replaced them).
  static void installDataSources();

protected:
  friend class KxRsSemanticStorageValue;
  // The registry opened in the mode, or null; the caller closes it.
  KxDbDataPropertySet* propertySet(ZcDb::OpenMode mode, ZcDbDatabase* db = nullptr) { return openRegistry(mode, db); }
  int semanticIsConnectionExist(const ZcDbObjectId& entity, int number) {
    return objectIsPropertyExist(entity, number);
  }
  int semanticAppendConnection(const ZcDbObjectId& entity, int number, ZcDbObjectReactor* reactor) {
    return appendConnection(entity, number, reactor);
  }
  int semanticRemoveConnection(const ZcDbObjectId& entity, int number) { return removeConnection(entity, number); }
  int semanticGetConnectedNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers) {
    return objectGetPropertyNumberArray(entity, numbers);
  }
  KxStSemanticDataReactor* semanticDataReactor() const { return dataReactor(); }

private:
  friend class KxStNumberDataManagerBase;
  KxStSemanticDataManager();
};

KxStSemanticDataManager* kxstSemanticDataManager();
