// Shared helpers of the topographic-plan module's tests: the module loaded
// the way the host loads it, drawings to work in, and byte-level filing
// helpers with a deterministic damage of good records.
#pragma once

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tctest {

inline ZcApDocument* OpenDrawing(std::unique_ptr<ZcDbDatabase> db = std::make_unique<ZcDbDatabase>(true)) {
  ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::move(db));
  zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
  zcdbHostApplicationServices()->setWorkingDatabase(doc->database());
  return doc;
}

inline void CloseDrawings() {
  kxp::CloseAllDocuments();
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// The module loaded through the host's loader for every test of a fixture.
class ModuleFixture : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(zcrxLoadModule(L"KxSitePlanModel20.zrx", false, false)); }
  void TearDown() override {
    CloseDrawings();
    if (zcrxAppIsLoaded(L"KxSitePlanModel20.zrx")) zcrxUnloadModule(L"KxSitePlanModel20.zrx", false);
    if (zcrxAppIsLoaded(L"KxAppearance20.zrx")) zcrxUnloadModule(L"KxAppearance20.zrx", false);
  }
};

template <class T>
std::vector<std::uint8_t> Filed(const T& obj, ZcDbDatabase* db = nullptr) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, db);
  EXPECT_EQ(obj.dwgOutFields(&out), Zcad::eOk);
  return out.buffer();
}

template <class T>
Zcad::ErrorStatus ReadInto(T& obj, const std::vector<std::uint8_t>& bytes, ZcDbDatabase* db = nullptr) {
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, db);
  return obj.dwgInFields(&in);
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

// Deterministic damage of a good record: every truncation, then `rounds`
// variants with 1 to 4 bytes changed. `read` returns a status; the counts
// of accepted and refused variants come back.
template <class Read>
std::pair<int, int> Mutate(const std::vector<std::uint8_t>& good, int rounds, Read read) {
  int ok = 0, refused = 0;
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    std::vector<std::uint8_t> shorter(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    (read(shorter) == Zcad::eOk ? ok : refused)++;
  }
  std::uint32_t seed = 20240601;
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::uint8_t> bad = good;
    for (int flips = 0; flips < 1 + round % 4; ++flips) {
      seed = seed * 1664525u + 1013904223u;
      bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u + (seed >> 24) % 255u);
    }
    (read(bad) == Zcad::eOk ? ok : refused)++;
  }
  return {ok, refused};
}

}  // namespace tctest
