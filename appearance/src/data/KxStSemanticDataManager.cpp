// The semantic-data manager: where its data live, the captions of yes/no
// values and the data sources it installs for the rest of the module.
#include <appearance/KxStSemanticDataManager.h>

#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxDbSemanticPropertyGroup.h>
#include <appearance/KxDbSemanticStorage.h>
#include <appearance/KxRsDataProperty.h>
#include <appearance/KxStExpressionDataSources.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStObjectDataManager.h>

#include <mfc/CArray.h>
#include <mfc/Variant.h>

#include "KxStDataTags.h"

namespace {

using kxst::Opened;

KxStSemanticDataManager* SemanticManager() { return KxStSemanticDataManager::instance(); }

// --- the sources installed for the object-data manager, expressions and
// feature data ---
ZcDbObjectId RegistryOfWorkingDrawing() { return SemanticManager()->semanticDataRegistry(nullptr); }
int SemanticGet(const ZcDbObjectId& object, const CString& property, COleVariant& value) {
  return SemanticManager()->getValue(object, property, value, nullptr);
}
int SemanticSet(const ZcDbObjectId& object, const CString& property, const COleVariant& value, int update) {
  return SemanticManager()->setValue(object, property, value, update, nullptr);
}
void SemanticNumbers(ZcDbDatabase* db, ZcArray<int>& numbers) { SemanticManager()->getAllPropertyNumberArray(numbers, db); }
ZcDbObjectId ObjectDataRoot(ZcDbDatabase* db) { return KxStObjectDataManager::instance()->objectDataRoot(db); }
ZcDbObjectId SemanticRoot(ZcDbDatabase* db) { return SemanticManager()->semanticDataRoot(db); }
ZcDbObjectId SemanticRegistry(ZcDbDatabase* db) { return SemanticManager()->semanticDataRegistry(db); }
int SemanticForCaption(const ZcDbObjectId& object, const CString& property, COleVariant& value, ZcDbDatabase* db) {
  return SemanticManager()->getValueForCaption(object, property, value, db);
}
ZcDbObjectId SetByName(const CString& name, ZcDbDatabase* db) {
  return KxStObjectDataManager::instance()->propertySetIdByName(name, db);
}
int ObjectDataForCaption(const ZcDbObjectId& object, const ZcDbObjectId& set, const CString& property,
                         COleVariant& value) {
  return KxStObjectDataManager::instance()->getValueForCaption(object, set, property, value);
}
void NumericPropertyNames(const ZcDbObjectId& setId, CStringArray& names) {
  Opened<KxDbDataPropertySet> set(setId, ZcDb::kForRead);
  if (set.get() == nullptr) return;
  for (int i = 0; i < set->count(); ++i) {
    const KxRsDataProperty* property = set->at(i);
    const KxSt::DataPropertyType kind = property->propertyType();
    if (kind == KxSt::kDataPropertyInteger || kind == KxSt::kDataPropertyDouble)
      names.Add(property->nameForExpression());
  }
}

struct SourcesInstaller {
  SourcesInstaller() { KxStSemanticDataManager::installDataSources(); }
  ~SourcesInstaller() {
    KxStExpressionDataSources expression = kxstExpressionDataSources();
    if (expression.semanticValue == &SemanticGet) {
      expression.semanticValue = nullptr;
      kxstSetExpressionDataSources(&expression);
    }
    if (kxstFeatureDataSources().semanticDataRoot == &SemanticRoot) kxstSetFeatureDataSources(nullptr);
    KxStObjectDataManager::setSemanticValueAccess(nullptr);
  }
};
const SourcesInstaller gSemanticSourcesInstaller;

}  // namespace

void KxStSemanticDataManager::installDataSources() {
  KxStSemanticValueAccess access;
  access.registryId = &RegistryOfWorkingDrawing;
  access.getValue = &SemanticGet;
  access.setValue = &SemanticSet;
  KxStObjectDataManager::setSemanticValueAccess(&access);

  KxStExpressionDataSources expression = kxstExpressionDataSources();
  expression.semanticValue = &SemanticGet;
  kxstSetExpressionDataSources(&expression);

  KxStFeatureDataSources feature = kxstFeatureDataSources();
  feature.semanticPropertyNumbers = &SemanticNumbers;
  feature.objectDataRoot = &ObjectDataRoot;
  feature.semanticDataRoot = &SemanticRoot;
  feature.semanticDataRegistry = &SemanticRegistry;
  feature.numericPropertyNames = &NumericPropertyNames;
  feature.semanticValueForCaption = &SemanticForCaption;
  feature.propertySetIdByName = &SetByName;
  feature.objectDataValueForCaption = &ObjectDataForCaption;
  kxstSetFeatureDataSources(&feature);
}

KxStSemanticDataManager::KxStSemanticDataManager()
    : KxStNumberDataManagerBase({L"GENERAL_SEMANTIC_DATA", L"General_Semantic_Data", L"General_Semantic_Data_Registry",
                                 L"General_Semantic_Data_Group"}) {}

KxStSemanticDataManager* kxstSemanticDataManager() { return KxStSemanticDataManager::instance(); }

int KxStSemanticDataManager::getValueForCaption(const ZcDbObjectId& entity, const CString& name, COleVariant& value,
                                                ZcDbDatabase* db) {
  if (!getValue(entity, name, value, db)) return 0;
  if (value.vt != VT_I2) return 1;
  Opened<KxDbDataPropertySet> set(propertySet(ZcDb::kForRead, db));
  if (set.get() == nullptr) return 1;
  if (KxRsDataProperty* property = set->atName(name); property != nullptr) {
    if (KxRsDataPropertyBoolean* boolean = property->asBoolean(); boolean != nullptr)
      value = COleVariant(boolean->captionValue(value.iVal & 0xFF));
  }
  return 1;
}
