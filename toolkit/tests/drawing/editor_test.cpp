// Editor helpers: pick-first selection, layouts, highlight, cursor,
// viewports, the view test and the yes/no question.
#include <toolkit/KxUtEditor.h>

#include "TkTestSupport.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/LayoutManager.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ed/CommandLine.h>
#include <ed/InputScript.h>
#include <ed/SelectionSet.h>
#include <ed/TemporaryGraphics.h>
#include <ed/ViewState.h>
#include <gdi/Cursor.h>

#include <gtest/gtest.h>

namespace {

// Runs the editor helpers against a drawing that holds one line and one two-vertex polyline in
// model space. Each test sets some state through one call, such as a pick-first set, a layout, a
// view or a scripted answer, then reads it back through another helper or a kxp host function. The
// command-line sink, the input script and the selection sets outlive a single test, so they are
// prepared before it and restored or cleared after it, ahead of the base fixture's own teardown.
class EditorTest : public tktest::DrawingFixture {
protected:
  void SetUp() override {
    tktest::DrawingFixture::SetUp();
    kxp::InputScript::instance().clear();
    oldSink = kxp::SetCommandLineSink([](const std::wstring&) {});
    ZcDbBlockTable* bt = nullptr;
    db->getBlockTable(bt, ZcDb::kForRead);
    ZcDbBlockTableRecord* ms = nullptr;
    bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite);
    bt->close();
    auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 5, 0));
    // Once appended, the line belongs to the database, so it is closed and not deleted; lineId is
    // filled in here.
    ms->appendZcDbEntity(lineId, line);
    line->close();
    auto* pl = new ZcDbPolyline();
    pl->addVertexAt(0, ZcGePoint2d(0, 0));
    pl->addVertexAt(1, ZcGePoint2d(3, 0));
    ms->appendZcDbEntity(polyId, pl);
    pl->close();
    ms->close();
  }
  void TearDown() override {
    kxp::SetCommandLineSink(oldSink);
    kxp::InputScript::instance().clear();
    kxp::ClearSelectionSets();
    tktest::DrawingFixture::TearDown();
  }
  ZcDbObjectId lineId, polyId;
  kxp::CommandLineSink oldSink;
};

TEST_F(EditorTest, PickFirstSelectionIsReadOnceAndFiltered) {
  ZcArray<ZcDbObjectId> both;
  both.append(lineId);
  both.append(polyId);
  kxdbSetPickFirstObjectIdArray(both);
  // The failed single read still uses up the set, so the array read below finds nothing even with
  // an empty filter.
  EXPECT_TRUE(kxdbGetPickFirstObjectId(L"").isNull()) << "two entities are not one";
  EXPECT_TRUE(kxdbGetPickFirstObjectIdArray(L"").isEmpty()) << "the pre-selection is gone";

  kxdbSetPickFirstObjectIdArray(both);
  // The filter is applied before the count: of the line and the polyline one is left, so the
  // single read succeeds.
  EXPECT_EQ(polyId, kxdbGetPickFirstObjectId(L"LWPOLYLINE"));
  kxdbSetPickFirstObjectIdArray(both);
  ZcArray<ZcDbObjectId> got = kxdbGetPickFirstObjectIdArray(L"");
  ASSERT_EQ(2, got.length());
  kxdbSetPickFirstObjectId(lineId);
  // The filter takes wildcards, and the star may match nothing, so the plain line passes.
  EXPECT_EQ(lineId, kxdbGetPickFirstObjectId(L"*LINE"));
  kxdbSetPickFirstObjectId(ZcDbObjectId::kNull);
  EXPECT_TRUE(kxdbGetPickFirstObjectIdArray(L"").isEmpty());
}

TEST_F(EditorTest, LayoutsSwitchAndFallBackToModel) {
  ZcDbLayoutManager* lm = kxp::LayoutManager();
  const ZcDbObjectId model = lm->findLayoutNamed(L"Model", db);
  ASSERT_FALSE(model.isNull());
  EXPECT_EQ(model, kxdbGetCurrentLayoutId(true));
  const ZcDbObjectIdArray layouts = lm->layoutIds(db);
  ZcDbObjectId paper;
  for (int i = 0; i < layouts.length(); ++i) {
    if (layouts[i] != model) paper = layouts[i];
  }
  ASSERT_FALSE(paper.isNull());
  EXPECT_TRUE(kxdbSetCurrentLayoutId(paper));
  EXPECT_EQ(paper, kxdbGetCurrentLayoutId(true));
  EXPECT_TRUE(kxdbSetCurrentLayoutId(lineId)) << "not a layout: Model instead";
  EXPECT_EQ(model, kxdbGetCurrentLayoutId(true));
  EXPECT_EQ(paper, kxdbGetCurrentLayoutId(false)) << "the paper layout is named when asked";
}

TEST_F(EditorTest, HighlightCursorViewportsAndView) {
  {
    KxUtAutoHighlightEntity guard(lineId);
    EXPECT_TRUE(kxp::IsHighlighted(lineId));
    // Switched off and on again by hand, so that the guard leaves its scope with a highlight still
    // to remove.
    guard.unhighlight();
    EXPECT_FALSE(kxp::IsHighlighted(lineId));
    guard.highlight();
    EXPECT_EQ(lineId, guard.entityId());
  }
  EXPECT_FALSE(kxp::IsHighlighted(lineId));

  kxedSetWaitCursor();
  EXPECT_EQ(32514, kxp::StockCursorId(GetCursor()));
  kxedEndWaitCursor();
  EXPECT_EQ(32512, kxp::StockCursorId(GetCursor()));

  ZcArray<int> numbers;
  // A leftover value: the single entry expected below shows that the helper replaces the contents
  // and does not append.
  numbers.append(99);
  ASSERT_TRUE(kxedGetViewportNumbers(numbers));
  ASSERT_EQ(1, numbers.length());
  EXPECT_EQ(2, numbers[0]);

  kxp::ViewState v = kxp::GetViewState(db);
  v.center = ZcGePoint2d(10, 20);
  // The visible width follows from the height and the screen ratio: 10 * 1000 / 500 = 20. Around
  // (10, 20) that gives x from 0 to 20 and y from 15 to 25, edges included, so 20.001 and 14.99
  // fall just outside.
  v.height = 10;
  v.screenWidth = 1000;
  v.screenHeight = 500;
  ASSERT_TRUE(kxp::SetViewState(db, v));
  EXPECT_TRUE(kxutPntInScreen(ZcGePoint2d(10, 20)));
  EXPECT_TRUE(kxutPntInScreen(ZcGePoint2d(20, 25))) << "a corner of the view";
  EXPECT_FALSE(kxutPntInScreen(ZcGePoint2d(20.001, 20)));
  EXPECT_FALSE(kxutPntInScreen(ZcGePoint2d(10, 14.99)));
  EXPECT_EQ(0, kxutProcessPaintMessages());
}

TEST_F(EditorTest, YesNoQuestion) {
  struct Row {
    const wchar_t* input;  // null: Esc
    BOOL defaultYes;
    int result;
    int answer;
  };
  // A typed answer beats the default, in Russian or as a Latin letter; empty input takes the
  // default; Esc returns FALSE.
  const Row rows[] = {{L"Да", FALSE, TRUE, 1},  {L"n", TRUE, TRUE, 0},   {L"", FALSE, TRUE, 0},
                      {L"", TRUE, TRUE, 1},     {L"Нет", TRUE, TRUE, 0}, {nullptr, TRUE, FALSE, 7}};
  for (const Row& r : rows) {
    kxp::InputScript::instance().clear();
    if (r.input) kxp::InputScript::instance().pushText(r.input);
    else kxp::InputScript::instance().pushCancel();
    // Starts at a value that is neither yes nor no, so the Esc row can show that a cancelled
    // question leaves the answer untouched.
    int answer = 7;
    EXPECT_EQ(r.result, kxutPromptYesNo(L"Продолжить?", answer, r.defaultYes)) << (r.input ? r.input : L"Esc");
    EXPECT_EQ(r.answer, answer) << (r.input ? r.input : L"Esc");
  }
}

}  // namespace
