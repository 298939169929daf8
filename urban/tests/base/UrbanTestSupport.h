// Shared helpers of the civil-objects module's tests: the module loaded the
// way the host loads it, drawings to work in, and byte-level filing helpers.
#pragma once

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace cvtest {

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
  void SetUp() override { ASSERT_TRUE(zcrxLoadModule(L"KxUrbanModel20.zrx", false, false)); }
  void TearDown() override {
    CloseDrawings();
    if (zcrxAppIsLoaded(L"KxUrbanModel20.zrx")) zcrxUnloadModule(L"KxUrbanModel20.zrx", false);
    if (zcrxAppIsLoaded(L"KxAppearance20.zrx")) zcrxUnloadModule(L"KxAppearance20.zrx", false);
  }
};

// Appends an entity to the model space of a database and closes it.
inline ZcDbObjectId AppendToModelSpace(ZcDbDatabase* db, ZcDbEntity* entity) {
  ZcDbBlockTable* table = nullptr;
  EXPECT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* space = nullptr;
  EXPECT_EQ(table->getAt(L"*Model_Space", space, ZcDb::kForWrite, false), Zcad::eOk);
  table->close();
  ZcDbObjectId id;
  EXPECT_EQ(space->appendZcDbEntity(id, entity), Zcad::eOk);
  entity->close();
  space->close();
  return id;
}

template <class T>
std::vector<std::uint8_t> Filed(const T& obj, ZcDbDatabase* db = nullptr) {
  return kxp::testing::filedBytes(obj, ZcDb::kCopyFiler, db);
}

template <class T>
Zcad::ErrorStatus ReadInto(T& obj, const std::vector<std::uint8_t>& bytes, ZcDbDatabase* db = nullptr) {
  return kxp::testing::readBytesInto(obj, bytes, ZcDb::kCopyFiler, db);
}

// Deletes what a capturing draw made: its entities are the caller's.
template <class Capture>
void FreeCaptured(const Capture& capture) {
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  for (int i = 0; i < entities.length(); ++i) delete static_cast<ZcDbEntity*>(entities[i]);
}

}  // namespace cvtest
