// The quantity-data manager: where its data live and the value of a
// definition by number.
#include <appearance/KxStQuantityDataManager.h>

#include <appearance/KxDbQuantityDataGroup.h>
#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxDbQuantityStorage.h>
#include <appearance/KxRsQuantityDefinition.h>
#include <appearance/KxRsQuantityValue.h>

#include "KxStDataTags.h"

KxStQuantityDataManager::KxStQuantityDataManager()
    : KxStNumberDataManagerBase({L"GENERAL_QUANTITY_DATA", L"General_Quantity_Data", L"General_Quantity_Data_Registry",
                                 L"General_Quantity_Data_Group"}) {}

KxStQuantityDataManager* kxstQuantityDataManager() { return KxStQuantityDataManager::instance(); }

int KxStQuantityDataManager::getValue(const ZcDbObjectId& entity, int number, KxRsQuantityValue& value,
                                      ZcDbDatabase* db) {
  kxst::Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForRead, db));
  return opened.get() != nullptr ? opened->getValue(entity, number, value) : 0;
}
