// Test kit: drawings to work in. A current drawing over a fresh database
// with model space, every drawing closed again, entities appended to model
// space (from the database's test kit), objects opened for the length of a
// scope, and a fixture that gives each test a current drawing prepared by
// every loaded module. Header-only.
#pragma once

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <db/testing/BlockContents.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace kxp::testing {

// Makes a document over the database (a new one with model space when none
// is given) the current document and its database the working database.
inline ZcApDocument* OpenDrawing(std::unique_ptr<ZcDbDatabase> db = nullptr) {
  if (!db) db = std::make_unique<ZcDbDatabase>(true);
  ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::move(db));
  zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
  zcdbHostApplicationServices()->setWorkingDatabase(doc->database());
  return doc;
}

// Closes every document and leaves no working database.
inline void CloseDrawings() {
  kxp::CloseAllDocuments();
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// An object opened for the length of a scope (a failed open is a test
// failure and leaves the pointer null).
template <class T>
struct Opened {
  T* object = nullptr;
  explicit Opened(const ZcDbObjectId& id, ZcDb::OpenMode mode = ZcDb::kForRead, bool erased = false) {
    EXPECT_EQ(zcdbOpenObject(object, id, mode, erased), Zcad::eOk);
  }
  ~Opened() {
    if (object) object->close();
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  T* operator->() const { return object; }
};

// Each test gets a new current drawing that every loaded module prepared
// (the load message broadcast: style trees, settings, reactors); every
// drawing is closed after the test.
class DrawingTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = OpenDrawing()->database();
    kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);
  }
  void TearDown() override { CloseDrawings(); }

  // Adds a non-graphical object to the database and closes it.
  ZcDbObjectId Add(ZcDbObject* object) {
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, object), Zcad::eOk);
    object->close();
    return id;
  }
  // Appends an entity to model space and closes it.
  ZcDbObjectId Append(ZcDbEntity* entity) { return AppendToModelSpace(db, entity); }

  template <class T>
  using Opened = kxp::testing::Opened<T>;

  ZcDbDatabase* db = nullptr;
};

}  // namespace kxp::testing
