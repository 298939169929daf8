// Shared helpers of the toolkit tests: a drawing opened as the current
// document and working database for the test's lifetime (the platform's
// drawing fixture), locked for write as a command would lock it.
#pragma once

#include <ap/DocManager.h>
#include <ap/testing/Drawings.h>

#include <gtest/gtest.h>

namespace tktest {

class DrawingFixture : public kxp::testing::DrawingTest {
protected:
  void SetUp() override {
    DrawingTest::SetUp();
    doc = zcDocManager->curDocument();
    // Changes outside a command need the document locked, as on the host.
    locked = zcDocManager->lockDocument(doc, ZcAp::kWrite) == Zcad::eOk;
  }
  void TearDown() override {
    if (locked) zcDocManager->unlockDocument(doc);
    DrawingTest::TearDown();
  }
  ZcApDocument* doc = nullptr;
  bool locked = false;
};

}  // namespace tktest
