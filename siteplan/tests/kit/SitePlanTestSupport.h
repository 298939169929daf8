// Shared helpers of the topographic-plan module's tests: the module loaded
// the way the host loads it, drawings to work in, and byte-level filing
// helpers with a deterministic damage of good records.
#pragma once

#include <db/testing/RecordTesting.h>
#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/MemoryDwgFiler.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tctest {

// Drawings from the test kit.
inline ZcApDocument* OpenDrawing(std::unique_ptr<ZcDbDatabase> db = std::make_unique<ZcDbDatabase>(true)) {
  return kxp::testing::OpenDrawing(std::move(db));
}
using kxp::testing::CloseDrawings;

// The module loaded through the host's loader for every test of a fixture.
class ModuleFixture : public kxp::testing::ModuleTest {
protected:
  ModuleFixture() : kxp::testing::ModuleTest({L"KxAppearance20.zrx", L"KxSitePlanModel20.zrx"}) {}
};

template <class T>
std::vector<std::uint8_t> Filed(const T& obj, ZcDbDatabase* db = nullptr) {
  return kxp::testing::filedBytes(obj, ZcDb::kCopyFiler, db);
}

// A dictionary under a key of a dictionary, made when missing.
inline ZcDbObjectId SubDictionary(const ZcDbObjectId& parentId, const wchar_t* key) {
  ZcDbDictionary* parent = nullptr;
  EXPECT_EQ(zcdbOpenObject(parent, parentId, ZcDb::kForWrite), Zcad::eOk);
  ZcDbObjectId id;
  if (parent == nullptr) return id;
  if (parent->getAt(key, id) != Zcad::eOk) {
    auto* dict = new ZcDbDictionary();
    EXPECT_EQ(parent->setAt(key, dict, id), Zcad::eOk);
    dict->close();
  }
  parent->close();
  return id;
}

// Enters an object under a key of a dictionary and closes it.
inline ZcDbObjectId AddEntry(const ZcDbObjectId& dictId, const wchar_t* key, ZcDbObject* obj) {
  ZcDbDictionary* dict = nullptr;
  EXPECT_EQ(zcdbOpenObject(dict, dictId, ZcDb::kForWrite), Zcad::eOk);
  ZcDbObjectId id;
  if (dict == nullptr) return id;
  EXPECT_EQ(dict->setAt(key, obj, id), Zcad::eOk);
  obj->close();
  dict->close();
  return id;
}

// The mutation lane of the record tests: every truncation, then `rounds`
// variants with 1 to 4 bytes changed; (accepted, refused) counts.
inline constexpr kxp::testing::MutationLane Mutate{20240601u};

// The "SavedSettingsVersion" value a settings object files: found in its
// record by its key (UTF-16 text), then kind and value as Int32; -1 when
// the record does not hold it.
inline int SavedSettingsVersion(const ZcDbObject& settings) {
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(settings);
  std::vector<std::uint8_t> key;
  for (const char c : std::string("SavedSettingsVersion")) {
    key.push_back(static_cast<std::uint8_t>(c));
    key.push_back(0);
  }
  const auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
  if (at == bytes.end() || bytes.end() - at < static_cast<std::ptrdiff_t>(key.size() + 8)) return -1;
  std::int32_t value = 0;
  std::memcpy(&value, &*(at + static_cast<std::ptrdiff_t>(key.size() + 4)), sizeof(value));
  return value;
}

}  // namespace tctest
