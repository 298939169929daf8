// Shared helpers of the toolkit tests: a drawing opened as the current
// document and working database for the test's lifetime.
#pragma once

#include <ap/testing/Drawings.h>

#include <gtest/gtest.h>

#include <memory>

namespace tktest {

class DrawingFixture : public ::testing::Test {
protected:
  void SetUp() override {
    doc = kxp::testing::OpenDrawing();
    db = doc->database();
    // Changes outside a command need the document locked, as on the host.
    locked = zcDocManager->lockDocument(doc, ZcAp::kWrite) == Zcad::eOk;
  }
  void TearDown() override {
    if (locked) zcDocManager->unlockDocument(doc);
    kxp::testing::CloseDrawings();
  }
  ZcApDocument* doc = nullptr;
  ZcDbDatabase* db = nullptr;
  bool locked = false;
};

}  // namespace tktest
