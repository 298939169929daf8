// Shared helpers of the toolkit tests: a drawing opened as the current
// document and working database for the test's lifetime.
#pragma once

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>

#include <gtest/gtest.h>

#include <memory>

namespace tktest {

class DrawingFixture : public ::testing::Test {
protected:
  void SetUp() override {
    doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
    zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
    zcdbHostApplicationServices()->setWorkingDatabase(doc->database());
    db = doc->database();
    // Changes outside a command need the document locked, as on the host.
    locked = zcDocManager->lockDocument(doc, ZcAp::kWrite) == Zcad::eOk;
  }
  void TearDown() override {
    if (locked) zcDocManager->unlockDocument(doc);
    kxp::CloseAllDocuments();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  }
  ZcApDocument* doc = nullptr;
  ZcDbDatabase* db = nullptr;
  bool locked = false;
};

}  // namespace tktest
