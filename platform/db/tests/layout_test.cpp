// The layout manager: the standard layouts, creating, activating (with the
// paper-space block swap), renaming and deleting layouts, and layout filing.
#include <gtest/gtest.h>

#include <db/BlockTable.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/HostApplicationServices.h>
#include <db/Layout.h>
#include <db/LayoutManager.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <db/StandardContents.h>

namespace {

// Drives the layout manager against a fresh database per test and reads the results back through
// small helpers that lead from a layout name to its block record id and from there to the block's
// name. That block name is the evidence for which paper layout is current. The long create,
// activate, rename and delete test is one sequence: each step relies on the names and the current
// layout left by the step before, so its order matters. The filing test needs the database only
// for the block id that the filed layout refers to.
class LayoutTest : public ::testing::Test {
protected:
  ZcDbDatabase db;
  ZcDbLayoutManager* lm = kxp::LayoutManager();

  // The status is dropped, so a failed call that leaves the name alone shows up as an empty
  // string. With allowModel false the paper layout is reported even while Model is active.
  CString active(bool allowModel = true) {
    CString name;
    lm->getActiveLayoutName(name, allowModel, &db);
    return name;
  }
  // Gives a null id when the layout can't be opened. The layout is closed before returning because
  // the tests go on to rename and delete layouts.
  ZcDbObjectId blockOf(const wchar_t* layoutName) {
    ZcDbLayout* layout = nullptr;
    if (lm->getLayoutNamed(layoutName, layout, ZcDb::kForRead, &db) != Zcad::eOk) return ZcDbObjectId();
    const ZcDbObjectId id = layout->getBlockTableRecordId();
    layout->close();
    return id;
  }
  CString blockName(ZcDbObjectId id) { return kxp::SymbolRecordName(id); }
};

TEST_F(LayoutTest, StandardLayoutsAndTheActiveOne) {
  EXPECT_EQ(lm->countLayouts(&db), 2);
  EXPECT_TRUE(lm->layoutExists(L"model", &db));
  EXPECT_EQ(active(), CString(L"Model"));
  EXPECT_EQ(active(false), CString(L"Layout1"));
  EXPECT_EQ(blockName(lm->getActiveLayoutBTRId(&db)), CString(L"*Model_Space"));
  EXPECT_STREQ(lm->findActiveLayout(true, &db), L"Model");
  const ZcDbObjectIdArray ids = lm->layoutIds(&db);
  ASSERT_EQ(ids.length(), 2);
  // Model leads although Layout1 would come first alphabetically.
  EXPECT_EQ(ids[0], lm->findLayoutNamed(L"MODEL", &db)) << "tab order";
  EXPECT_TRUE(lm->findLayoutNamed(L"Nothing", &db).isNull());

  // The working database is the default.
  ZcDbDatabase* old = zcdbHostApplicationServices()->workingDatabase();
  // The working database is shared by the whole process and db dies with the fixture, so the
  // previous one has to be put back below.
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  EXPECT_EQ(lm->countLayouts(), 2);
  zcdbHostApplicationServices()->setWorkingDatabase(old);
}

TEST_F(LayoutTest, CreateActivateRenameDelete) {
  ZcDbObjectId layoutId, blockId;
  ASSERT_EQ(lm->createLayout(L"Лист2", layoutId, blockId, &db), Zcad::eOk);
  // Layout1 is still the current paper layout and keeps the plain name, so the new block gets a
  // numbered one.
  EXPECT_EQ(blockName(blockId), CString(L"*Paper_Space0"));
  EXPECT_EQ(lm->countLayouts(&db), 3);
  ZcDbLayout* layout = nullptr;
  ASSERT_EQ(zcdbOpenObject(layout, layoutId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(layout->getTabOrder(), 2);
  EXPECT_EQ(layout->getBlockTableRecordId(), blockId);
  layout->close();
  ZcDbBlockTableRecord* btr = nullptr;
  // The link runs both ways: the layout holds the block's id and the block record holds the
  // layout's.
  ASSERT_EQ(zcdbOpenObject(btr, blockId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(btr->getLayoutId(), layoutId);
  EXPECT_TRUE(btr->isLayout());
  btr->close();

  ZcDbObjectId a, b;
  // Differs from the existing name only in the case of a Cyrillic letter, which still counts as a
  // duplicate.
  EXPECT_EQ(lm->createLayout(L"лист2", a, b, &db), Zcad::eDuplicateRecordName);
  EXPECT_EQ(lm->createLayout(L"bad:name", a, b, &db), Zcad::eInvalidSymbolTableName);
  EXPECT_TRUE(a.isNull() && b.isNull());

  // Activating swaps the paper-space block names.
  const ZcDbObjectId layout1Block = blockOf(L"Layout1");
  // Only the names move. Both block ids stay valid, which is why they are taken beforehand and
  // compared by name afterwards.
  ASSERT_EQ(lm->setCurrentLayout(L"ЛИСТ2", &db), Zcad::eOk);
  EXPECT_FALSE(db.tilemode());
  EXPECT_EQ(active(), CString(L"Лист2"));
  EXPECT_EQ(blockName(blockId), CString(L"*Paper_Space"));
  EXPECT_EQ(blockName(layout1Block), CString(L"*Paper_Space0"));
  EXPECT_EQ(lm->getActiveLayoutBTRId(&db), blockId);
  EXPECT_EQ(lm->setCurrentLayout(L"Nothing", &db), Zcad::eKeyNotFound);
  ASSERT_EQ(lm->setCurrentLayout(L"Model", &db), Zcad::eOk);
  EXPECT_TRUE(db.tilemode());
  EXPECT_EQ(active(false), CString(L"Лист2")) << "the paper layout stays current underneath";
  ASSERT_EQ(lm->setCurrentLayoutId(lm->findLayoutNamed(L"Layout1", &db)), Zcad::eOk);
  EXPECT_EQ(blockName(layout1Block), CString(L"*Paper_Space"));

  // Renaming keeps the dictionary key in step.
  EXPECT_EQ(lm->renameLayout(L"Layout1", L"лист2", &db), Zcad::eDuplicateRecordName);
  EXPECT_EQ(lm->renameLayout(L"Model", L"Plan", &db), Zcad::eCannotBeErasedByCaller);
  // Taking Model's name is refused with the same status as renaming Model itself, not as a
  // duplicate.
  EXPECT_EQ(lm->renameLayout(L"Layout1", L"model", &db), Zcad::eCannotBeErasedByCaller);
  EXPECT_EQ(lm->renameLayout(L"Layout1", L"a;b", &db), Zcad::eInvalidSymbolTableName);
  EXPECT_EQ(lm->renameLayout(L"Nothing", L"Plan", &db), Zcad::eKeyNotFound);
  ASSERT_EQ(lm->renameLayout(L"Layout1", L"План", &db), Zcad::eOk);
  EXPECT_FALSE(lm->layoutExists(L"Layout1", &db));
  ZcDbDictionary* dict = nullptr;
  ASSERT_EQ(zcdbOpenObject(dict, db.layoutDictionaryId(), ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(dict->has(L"План"));
  EXPECT_FALSE(dict->has(L"Layout1"));
  dict->close();

  // Deleting the current paper layout makes the other current.
  EXPECT_EQ(lm->deleteLayout(L"Model", &db), Zcad::eCannotBeErasedByCaller);
  // This is the former Layout1, current since the activation by id above. Its block is erased and
  // the remaining layout's block takes over the plain paper-space name.
  ASSERT_EQ(lm->deleteLayout(L"План", &db), Zcad::eOk);
  EXPECT_EQ(lm->countLayouts(&db), 2);
  EXPECT_TRUE(layout1Block.isErased());
  EXPECT_EQ(blockName(blockId), CString(L"*Paper_Space"));
  EXPECT_EQ(active(false), CString(L"Лист2"));
  EXPECT_EQ(lm->deleteLayout(L"Лист2", &db), Zcad::eCannotBeErasedByCaller) << "the last paper layout";
  EXPECT_EQ(lm->deleteLayout(L"Nothing", &db), Zcad::eKeyNotFound);
}

TEST_F(LayoutTest, LayoutRoundTripsThroughBothFilers) {
  ZcDbLayout src;
  src.setLayoutName(L"Sheet");
  src.setTabOrder(4);
  src.setLimits(ZcGePoint2d(0, 0), ZcGePoint2d(594, 420));
  src.setPlotPaperSize(594, 420);
  src.setPlotRotation(3);
  src.setCanonicalMediaName(L"ISO_A2");
  src.setBlockTableRecordId(kxp::FindSymbolRecord(db.blockTableId(), L"*Paper_Space"));
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(src.dwgOutFields(&out), Zcad::eOk);
  // A second filer reads the bytes the first one wrote.
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kCopyFiler, &db);
  ZcDbLayout dwg;
  ASSERT_EQ(dwg.dwgInFields(&in), Zcad::eOk);

  kxp::ResbufDxfFiler dxfOut(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src.dxfOutFields(&dxfOut), Zcad::eOk);
  kxp::ResbufDxfFiler dxfIn(ZcDb::kFileFiler, &db);
  dxfIn.setItems(dxfOut.items());
  ZcDbLayout dxf;
  ASSERT_EQ(dxf.dxfInFields(&dxfIn), Zcad::eOk) << CString(dxfIn.errorMessage()).GetString();

  // One set of checks covers both copies, so the binary and the DXF route must agree field by
  // field.
  for (const ZcDbLayout* r : {&dwg, &dxf}) {
    CString name;
    r->getLayoutName(name);
    EXPECT_EQ(name, CString(L"Sheet"));
    EXPECT_EQ(r->getTabOrder(), 4);
    ZcGePoint2d lo, hi;
    r->getLimits(lo, hi);
    EXPECT_EQ(hi, ZcGePoint2d(594, 420));
    double w = 0, h = 0;
    r->getPlotPaperSize(w, h);
    EXPECT_DOUBLE_EQ(w, 594);
    EXPECT_EQ(r->plotRotation(), 3);
    EXPECT_STREQ(r->canonicalMediaName(), L"ISO_A2");
    EXPECT_EQ(r->getBlockTableRecordId(), src.getBlockTableRecordId());
  }
}

}  // namespace
