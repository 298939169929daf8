// Entity regeneration and the display update: what is shown follows each
// update, and entries kept from a drawing that has since been deleted do not
// disturb later updates.
#include <ed/EntityUpdate.h>

#include "EdTestEntity.h"

#include <db/AdsNames.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/HostApplicationServices.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class EntityUpdate : public ::testing::Test {
protected:
  static void SetUpTestSuite() { KxEdTestSegment::rxInit(); }
  void SetUp() override { kxp::ResetEntityDisplay(); }
  void TearDown() override { kxp::ResetEntityDisplay(); }

  static ZcDbObjectId Update(ZcDbDatabase* db) {
    const ZcDbObjectId id = AddSegment(db, ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
    ads_name name;
    EXPECT_EQ(zcdbGetZdsName(name, id), Zcad::eOk);
    EXPECT_EQ(zcdbEntUpd(name), RTNORM);
    return id;
  }
};

TEST_F(EntityUpdate, ShownAfterTheDisplayUpdate) {
  auto db = std::make_unique<ZcDbDatabase>(true);
  const ZcDbObjectId id = Update(db.get());
  ASSERT_EQ(kxp::PendingEntityUpdates().size(), 1u);
  EXPECT_EQ(kxp::ShownGraphics(id).regenerations, 0);
  zcedUpdateDisplay();
  EXPECT_TRUE(kxp::PendingEntityUpdates().empty());
  EXPECT_EQ(kxp::ShownGraphics(id).regenerations, 1);
  ads_name bad = {0, 0};
  EXPECT_EQ(zcdbEntUpd(bad), RTERROR);
  EXPECT_EQ(zcdbEntUpd(nullptr), RTERROR);
}

TEST_F(EntityUpdate, EntriesOfADeletedDrawingDoNotDisturbLaterUpdates) {
  auto first = std::make_unique<ZcDbDatabase>(true);
  Update(first.get());
  zcedUpdateDisplay();
  first.reset();
  // Many drawings come and go: each new entry lands beside the stale ones.
  for (int i = 0; i < 20; ++i) {
    auto next = std::make_unique<ZcDbDatabase>(true);
    const ZcDbObjectId id = Update(next.get());
    zcedUpdateDisplay();
    // A new id may take the address of a deleted one and so its entry.
    EXPECT_GE(kxp::ShownGraphics(id).regenerations, 1);
  }
}

// Applying the layer table's changes regenerates every entity of the working
// drawing's layouts (model and paper space), not those of other blocks.
TEST_F(EntityUpdate, LayerTableChangesRegenerateTheLayouts) {
  ZcDbDatabase* before = zcdbHostApplicationServices()->workingDatabase();
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  EXPECT_EQ(applyCurDwgLayerTableChanges(), Zcad::eNoDatabase);
  auto db = std::make_unique<ZcDbDatabase>(true);
  const ZcDbObjectId model = AddSegment(db.get(), ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
  const ZcDbObjectId paper =
      AddSegment(db.get(), ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 0, 0), L"0", 256, L"*Paper_Space");
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* block = new ZcDbBlockTableRecord();
  block->setName(L"DETAIL");
  ASSERT_EQ(table->add(block), Zcad::eOk);
  block->close();
  table->close();
  const ZcDbObjectId inBlock = AddSegment(db.get(), ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0), L"0", 256, L"DETAIL");
  ASSERT_FALSE(inBlock.isNull());
  zcdbHostApplicationServices()->setWorkingDatabase(db.get());
  ASSERT_TRUE(kxp::PendingEntityUpdates().empty());
  EXPECT_EQ(applyCurDwgLayerTableChanges(), Zcad::eOk);
  const std::vector<ZcDbObjectId> pending = kxp::PendingEntityUpdates();
  EXPECT_EQ(pending, (std::vector<ZcDbObjectId>{model, paper}));
  zcedUpdateDisplay();
  EXPECT_EQ(kxp::ShownGraphics(model).regenerations, 1);
  EXPECT_EQ(kxp::ShownGraphics(inBlock).regenerations, 0);
  zcdbHostApplicationServices()->setWorkingDatabase(before);
}

}  // namespace
