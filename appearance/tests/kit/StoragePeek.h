// Test access to the protected parts of the semantic and quantity storages
// and of their managers.
#pragma once

#include <appearance/KxDbDataStorage.h>
#include <appearance/KxDbQuantityStorage.h>
#include <appearance/KxDbSemanticStorage.h>
#include <appearance/KxStQuantityDataManager.h>
#include <appearance/KxStSemanticDataManager.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "AppearanceTestSupport.h"

namespace sttest {

struct SemanticStoragePeek : KxDbSemanticStorage {
  static int Holding(const KxDbSemanticStorage& s, int number) {
    return (s.*static_cast<int (KxDbSemanticStorage::*)(int) const>(&SemanticStoragePeek::referenceCount))(number);
  }
  static int Holding(const KxDbSemanticStorage& s, const ZcDbObjectId& entity) {
    using Count = int (KxDbSemanticStorage::*)(const ZcDbObjectId&) const;
    return (s.*static_cast<Count>(&SemanticStoragePeek::referenceCount))(entity);
  }
  static bool HasRecord(const KxDbSemanticStorage& s, int number) {
    return (s.*&SemanticStoragePeek::semanticValue)(number) != nullptr;
  }
};

struct QuantityStoragePeek : KxDbQuantityStorage {
  static int Holding(const KxDbQuantityStorage& s, int number) {
    return (s.*static_cast<int (KxDbQuantityStorage::*)(int) const>(&QuantityStoragePeek::referenceCount))(number);
  }
};

// The storage of the drawing's registry opened in the mode, or null.
struct SemanticManagerPeek : KxStSemanticDataManager {
  static KxDbSemanticStorage* Storage(KxStSemanticDataManager* m, ZcDb::OpenMode mode, ZcDbDatabase* db = nullptr) {
    return (m->*&SemanticManagerPeek::storage)(mode, db);
  }
};

struct QuantityManagerPeek : KxStQuantityDataManager {
  static KxDbQuantityStorage* Storage(KxStQuantityDataManager* m, ZcDb::OpenMode mode, ZcDbDatabase* db = nullptr) {
    return (m->*&QuantityManagerPeek::storage)(mode, db);
  }
};

// The record count an object-data storage files: the Int32 that an empty
// storage files last.
inline int FiledRecordCount(const KxDbDataStorage& storage) {
  const std::size_t at = Filed(KxDbDataStorage()).size() - 4;
  const std::vector<std::uint8_t> bytes = Filed(storage);
  std::int32_t n = -1;
  if (bytes.size() >= at + 4) std::memcpy(&n, bytes.data() + at, 4);
  return n;
}

}  // namespace sttest
