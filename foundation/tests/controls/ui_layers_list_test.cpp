// The layer and style list: its colour notation, the drawing of its rows
// (swatches, ellipsis, cut-off flags), tooltips over cut-off cells and
// clicks beside the rows.
#include <foundation/KxBsLayersListCtrl.h>

#include "FoundationTestSupport.h"

#include <db/CmColorNames.h>
#include <gdi/Recording.h>
#include <gdi/SystemColors.h>
#include <mfc/MessageQueue.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Index 0 stands for ByBlock and 256 for ByLayer in these tests, so this helper makes the logical
// colours as well as the numbered ones.
ZcCmColor Aci(int index) {
  ZcCmColor c;
  c.setColorIndex(static_cast<std::uint16_t>(index));
  return c;
}

// --- colour notation -----------------------------------------------------------

TEST(LayersListColorText, ReadsNamesNumbersAndFallsBackToByLayer) {
  // With no colour books registered, "Book|Missing" cannot resolve and has to take the fallback.
  kxp::ClearColorBooks();
  // Names match in any case. 257 reads as 0, the same as ByBlock, while 300, an empty text and
  // unknown words end at 256, ByLayer.
  const std::pair<const wchar_t*, int> cases[] = {
      {L"ByLayer", 256}, {L"BYLAYER", 256}, {L"bylayer", 256}, {L"byblock", 0}, {L"RED", 1},
      {L"white", 7},     {L"257", 0},       {L"0", 0},         {L"42", 42},     {L"256", 256},
      {L"nonsense", 256}, {L"", 256},       {L"300", 256},     {L"Book|Missing", 256},
  };
  for (const auto& [text, index] : cases) EXPECT_EQ(Aci(index), KxBsLayersListCtrl::ColorFromText(text)) << text;
  const ZcCmColor rgb = KxBsLayersListCtrl::ColorFromText(L"12,34,56");
  EXPECT_TRUE(rgb.isByColor());
  EXPECT_EQ(34, rgb.green());
}

TEST(LayersListColorText, RoundTripsIndexTrueAndBookColours) {
  kxp::ClearColorBooks();
  ASSERT_TRUE(kxp::AddColorBookColor(L"RAL CLASSIC", L"RAL 3020", 204, 6, 5));
  // Called on a list object that has no window, as the property grid does.
  KxBsLayersListCtrl windowless;
  // The loop includes both ends, so ByBlock (0) and ByLayer (256) must survive the trip to text
  // and back along with the 255 indices between them.
  for (int i = 0; i <= 256; ++i) EXPECT_EQ(Aci(i), windowless.ColorFromText(windowless.ColorToText(Aci(i)))) << i;
  EXPECT_EQ(CString(L"BYLAYER"), windowless.ColorToText(Aci(256)));
  ZcCmColor rgb;
  rgb.setRGB(250, 0, 17);
  EXPECT_EQ(rgb, windowless.ColorFromText(windowless.ColorToText(rgb)));
  ZcCmColor book;
  ASSERT_TRUE(zccmGetColorFromColorBookName(book, L"RAL CLASSIC", L"RAL 3020"));
  EXPECT_EQ(CString(L"RAL CLASSIC|RAL 3020"), windowless.ColorToText(book));
  // The text differs in case from the registered names, so the book lookup must ignore case.
  EXPECT_EQ(book, windowless.ColorFromText(L"ral classic|ral 3020"));
  // The books are not owned by the list object, so the entry is taken out again before other tests
  // run.
  kxp::ClearColorBooks();
}

// --- the control ---------------------------------------------------------------

constexpr UINT kIdList = 6801;

// The fixture puts a three-column list in a frameless host window at a fixed place, so expected
// pixels can be computed. The columns are 60, 90 and 120 wide, 270 together, and column 1 is the
// colour column. Painting matters beyond the picture: the cut-off flags and the tooltip tools are
// built while rows are drawn, so tests that read them call Paint first.
class LayersListTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, L"Frame", L"Host", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
    ASSERT_TRUE(list_.CreateEx(0, LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | WS_CHILD |
                                      WS_VISIBLE,
                               CRect(10, 10, 310, 210), &parent_, kIdList));
    list_.SetExtendedStyle(list_.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    list_.InsertColumn(0, L"Имя", LVCFMT_LEFT, 60);
    list_.InsertColumn(1, L"Цвет", LVCFMT_LEFT, 90);
    list_.InsertColumn(2, L"Пояснение", LVCFMT_LEFT, 120);
    list_.AddColorColumn(1);
    // The second name is too long for its 60-pixel column while the other texts fit. The colour
    // column covers a named colour, a logical one and an RGB triple.
    const wchar_t* rows[][3] = {{L"0", L"red", L"коротко"},
                                {L"Очень длинное имя слоя", L"ByLayer", L"ещё"},
                                {L"Оси", L"10,200,30", L""}};
    for (int r = 0; r < 3; ++r) {
      list_.InsertItem(r, rows[r][0]);
      for (int c = 1; c < 3; ++c) list_.SetItemText(r, c, rows[r][c]);
    }
  }
  // Destroying the host also destroys the list's window, as it is a child.
  void TearDown() override { parent_.DestroyWindow(); }

  std::shared_ptr<kxp::GdiPicture> Paint() { return kxp::RenderWindow(parent_.GetSafeHwnd()); }

  // The list's rectangle in the picture (the parent has no frame).
  CRect ListInPicture() {
    CRect r;
    list_.GetWindowRect(&r);
    CRect p;
    parent_.GetWindowRect(&p);
    r.OffsetRect(-p.left, -p.top);
    return r;
  }

  CWnd parent_;
  KxBsLayersListCtrl list_;
};

TEST_F(LayersListTest, RowsDrawSwatchesAndCutOffTextWithAnEllipsis) {
  auto pic = Paint();
  ASSERT_TRUE(pic);
  // The list lays rows out in client coordinates; the picture shifts them.
  CPoint origin(0, 0);
  // The offset is the list's client corner on screen minus the host's window corner. With the list
  // at (10, 10) in a host without a frame, it comes to (10, 10).
  list_.ClientToScreen(&origin);
  CRect p;
  parent_.GetWindowRect(&p);
  origin.Offset(-p.left, -p.top);

  std::vector<CRect> rowRects(3);
  for (int r = 0; r < 3; ++r) {
    ASSERT_TRUE(list_.GetItemRect(r, &rowRects[r], LVIR_BOUNDS));
    rowRects[r].OffsetRect(origin);
  }
  // Swatches: 8 wide, from 3 below the row top to 3 above its bottom, 3 in
  // from the colour column's left edge (x = 60), framed in black.
  const COLORREF expectedFill[3] = {RGB(255, 0, 0), RGB(255, 255, 255), RGB(10, 200, 30)};
  for (int r = 0; r < 3; ++r) {
    // The left edge is 60 + 3 = 63 and the right edge 63 + 8 = 71, both from the row's left.
    const CRect swatch(rowRects[r].left + 63, rowRects[r].top + 3, rowRects[r].left + 71, rowRects[r].bottom - 3);
    bool filled = false, framed = false;
    for (const auto& op : pic->ops) {
      if (op.call == kxp::GdiCall::kFillRect && op.rect == swatch && op.fillColor == expectedFill[r]) filled = true;
      CRect outer = swatch;
      // The black frame lies one pixel outside the fill, so it spans 62 to 72 and does not eat
      // into the swatch.
      outer.InflateRect(1, 1);
      if (op.call == kxp::GdiCall::kFrameRect && op.rect == outer && op.fillColor == RGB(0, 0, 0)) framed = true;
    }
    EXPECT_TRUE(filled) << "row " << r;
    EXPECT_TRUE(framed) << "row " << r;
  }
  // Texts: 3 in from the cell, 3 right of the swatch in the colour column.
  bool longName = false, colourText = false;
  for (const auto& op : pic->ops) {
    if (op.call != kxp::GdiCall::kDrawText) continue;
    // This holds for any DrawText in the picture, not just the long name: the ellipsis shortens
    // text, and DT_NOPREFIX keeps an ampersand in a layer name from becoming an underline.
    EXPECT_TRUE(op.flags & DT_END_ELLIPSIS);
    EXPECT_TRUE(op.flags & DT_NOPREFIX);
    if (op.text == L"Очень длинное имя слоя") {
      longName = true;
      EXPECT_EQ(rowRects[1].left + 3, op.rect.left);
      // The text may run up to the cell's right edge at 60; there is a margin on the left side but
      // none here.
      EXPECT_EQ(rowRects[1].left + 60, op.rect.right);
      ASSERT_FALSE(op.lines.empty());
      // op.text is the string passed in and op.lines what was really drawn, so a difference shows
      // that the ellipsis took effect.
      EXPECT_NE(op.text, op.lines[0]) << "drawn shortened";
    }
    if (op.text == L"ByLayer") {
      colourText = true;
      // 60 for the column, 3 to the swatch, 8 for its width and 3 more after it give 74.
      EXPECT_EQ(rowRects[1].left + 74, op.rect.left);
    }
  }
  EXPECT_TRUE(longName);
  EXPECT_TRUE(colourText);
  EXPECT_TRUE(list_.IsCellCutOff(1, 0));
  EXPECT_FALSE(list_.IsCellCutOff(0, 0));
  EXPECT_FALSE(list_.IsCellCutOff(1, 1));
  // The list has three rows, so row 7 also checks that an index beyond them answers false.
  EXPECT_FALSE(list_.IsCellCutOff(7, 0)) << "rows never drawn read as not cut";
}

TEST_F(LayersListTest, SelectedRowUsesHighlightColours) {
  list_.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  auto pic = Paint();
  ASSERT_TRUE(pic);
  bool highlighted = false, highlightText = false;
  for (const auto& op : pic->ops) {
    // 270 is the sum of the three column widths, so a highlight behind a single cell does not
    // count as a selected row.
    if (op.call == kxp::GdiCall::kFillRect && op.fillColor == ::GetSysColor(COLOR_HIGHLIGHT) &&
        op.rect.Width() >= 270)
      highlighted = true;
    if (op.call == kxp::GdiCall::kDrawText && op.text == L"Оси")
      highlightText = op.textColor == ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  EXPECT_TRUE(highlighted);
  EXPECT_TRUE(highlightText);
}

TEST_F(LayersListTest, TooltipShowsTheFullTextOfACutOffCellOnly) {
  Paint();  // drawing the last row rebuilds the tools
  EXPECT_EQ(9, list_.GetToolTip().GetToolCount()) << "one tool per cell";
  CRect cell;
  ASSERT_TRUE(list_.GetSubItemRect(1, 0, LVIR_BOUNDS, cell));
  // For column 0, LVIR_BOUNDS gives the whole row, so the rectangle is cut to the column's 60
  // pixels. Otherwise its centre would lie in another cell.
  CRect first(cell.left, cell.top, cell.left + 60, cell.bottom);
  CPoint at = first.CenterPoint();
  list_.ClientToScreen(&at);
  kxp::SimulateMouse(WM_MOUSEMOVE, at, 0);
  TOOLINFO info{};
  // GetCurrentTool succeeds while a tip is active, so its result tells whether the hovered cell
  // has something to show.
  ASSERT_TRUE(list_.GetToolTip().GetCurrentTool(&info));
  EXPECT_STREQ(L"Очень длинное имя слоя", info.lpszText);

  // A cell that fits shows nothing.
  CRect fits;
  ASSERT_TRUE(list_.GetSubItemRect(0, 2, LVIR_BOUNDS, fits));
  CPoint at2 = fits.CenterPoint();
  list_.ClientToScreen(&at2);
  kxp::SimulateMouse(WM_MOUSEMOVE, at2, 0);
  EXPECT_FALSE(list_.GetToolTip().GetCurrentTool(&info));

  // Rebuilding again replaces the tools rather than adding to them.
  list_.UpdateToolTips();
  EXPECT_EQ(9, list_.GetToolTip().GetToolCount());
}

TEST_F(LayersListTest, ClickBesideTheRowsKeepsTheSelection) {
  CRect row;
  ASSERT_TRUE(list_.GetItemRect(1, &row, LVIR_BOUNDS));
  CPoint onRow = row.CenterPoint();
  list_.ClientToScreen(&onRow);
  kxp::SimulateMouse(WM_LBUTTONDOWN, onRow, MK_LBUTTON);
  kxp::SimulateMouse(WM_LBUTTONUP, onRow, 0);
  ASSERT_EQ(1, list_.GetNextItem(-1, LVNI_SELECTED)) << "a click on a row selects it";

  // The point is in client coordinates: the list is 200 high and its three rows end above y = 180.
  CPoint below(150, 180);  // under the third row, inside the list
  list_.ClientToScreen(&below);
  kxp::SimulateMouse(WM_LBUTTONDOWN, below, MK_LBUTTON);
  kxp::SimulateMouse(WM_LBUTTONUP, below, 0);
  EXPECT_EQ(1, list_.GetNextItem(-1, LVNI_SELECTED));
  // The list is single-select, so the click in the empty area must neither clear the selection nor
  // move it.
  EXPECT_EQ(1u, list_.GetSelectedCount());
}

TEST_F(LayersListTest, NarrowColourColumnKeepsTheSwatchInsideTheCell) {
  list_.SetColumnWidth(1, 10);  // text start at 63, cell ends at 70
  auto pic = Paint();
  ASSERT_TRUE(pic);
  CRect row;
  ASSERT_TRUE(list_.GetItemRect(0, &row, LVIR_BOUNDS));
  CPoint origin(0, 0);
  list_.ClientToScreen(&origin);
  CRect p;
  parent_.GetWindowRect(&p);
  row.OffsetRect(origin.x - p.left, origin.y - p.top);
  bool found = false;
  for (const auto& op : pic->ops)
    if (op.call == kxp::GdiCall::kFillRect && op.fillColor == RGB(255, 0, 0) && op.rect.top == row.top + 3) {
      found = true;
      EXPECT_EQ(row.left + 63, op.rect.left);
      // The cell ends at 60 + 10 = 70, so the swatch stops at 67 and not at its usual 71.
      EXPECT_EQ(row.left + 67, op.rect.right) << "ends 3 before the cell's right edge";
    }
  EXPECT_TRUE(found);
}

// Cut-off flags are addressed row x 6 + column for every column: the last
// row's seventh cell has its own flag, so its cut text shows as its tooltip.
TEST(LayersListCutOff, TheSeventhCellOfTheLastRowHasItsTooltip) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, L"Frame", L"Host", WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 400), nullptr, 0));
  KxBsLayersListCtrl list;
  ASSERT_TRUE(list.CreateEx(0, LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | WS_CHILD | WS_VISIBLE,
                            CRect(0, 0, 600, 200), &parent, kIdList));
  // Seven columns of 60 take 420 of the 600 pixels, so the last cell is on screen and gets drawn.
  for (int c = 0; c < 7; ++c) list.InsertColumn(c, L"c", LVCFMT_LEFT, 60);
  list.InsertItem(0, L"a");
  for (int c = 1; c < 6; ++c) list.SetItemText(0, c, L"b");
  list.SetItemText(0, 6, L"Очень длинный текст седьмой колонки");
  // The render is needed for its side effect: without it there would be no cut-off flags or
  // tooltip tools to read.
  kxp::RenderWindow(parent.GetSafeHwnd());
  EXPECT_TRUE(list.IsCellCutOff(0, 6));
  EXPECT_FALSE(list.IsCellCutOff(0, 5));
  EXPECT_EQ(7, list.GetToolTip().GetToolCount());
  CString tip;
  // Tool 7 belongs to row 0, column 6, so the tool numbers run one ahead of the column here.
  list.GetToolTip().GetText(tip, &list, 7);
  EXPECT_EQ(CString(L"Очень длинный текст седьмой колонки"), tip);
  parent.DestroyWindow();
}

}  // namespace
