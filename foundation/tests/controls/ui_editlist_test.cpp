// The list control and list view with in-place editors, driven with the
// mouse and keys: which cells open which editor, what reaches ProcessData,
// commits and cancels, lower rows, the cursor, and the owner-drawn rows.
#include <foundation/CKxUiListCtrl.h>

#include <ed/ColorSettings.h>
#include <gdi/Cursor.h>
#include <gdi/Recording.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>

#include <gdi/DC.h>
#include <gdi/Icon.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One ProcessData call as it arrived. The text is copied into a std::wstring, so it can still be
// compared after the CString argument is gone. The brace initialisers in the ProcessData overrides
// fill the fields by position, so their order must stay text, row, column.
struct Call {
  std::wstring text;
  int row, column;
};

template <class Base>
struct Recorder {
  // Grows by one entry per ProcessData call and is not cleared within a test, so the size checks
  // in a test are running totals.
  std::vector<Call> data;
  std::vector<std::pair<int, int>> selections;
  CStringArray entries;
  // Handed to the list as the preselected entry. Being non-zero, it lets the drop-down test tell a
  // passed-on selection from a default of 0.
  int selected = 1;
};

// The overrides record what the list reports and write nothing back. Cell texts therefore stay as
// SetUp left them even after a commit, and the tests rely on that to show that the control itself
// does not change a cell.
class CTestList : public CKxUiListCtrl {
public:
  Recorder<CKxUiListCtrl> rec;
  int shown = 0;
  void ProcessData(CString text, int row, int column) override { rec.data.push_back({text.GetString(), row, column}); }
  // Offers the same choices for any cell, whatever its row and column. Emptying rec.entries is how
  // a test produces a cell that has nothing to choose from.
  void GetListArray(int, int, CStringArray& list, int& selected) override {
    list.Copy(rec.entries);
    selected = rec.selected;
  }
  void SelectedItemChanged(int row, int column) override { rec.selections.emplace_back(row, column); }
  void ShowSelected() override { ++shown; }
};

class CTestView : public CKxUiListView {
public:
  Recorder<CKxUiListView> rec;
  void ProcessData(CString text, int row, int column) override { rec.data.push_back({text.GetString(), row, column}); }
};

class EditListTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    ASSERT_TRUE(frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 460, 200), &frame_, 21));
    const wchar_t* heads[] = {L"Имя", L"Выбор", L"Флаг", L"Галка", L"Только", L"Узкая"};
    // Five columns of 70 pixels and one of 15 make 365, which fits the 450-pixel list, so every
    // cell can be reached by a click and takes part in the drawing counts. Column 5 is the one
    // below the 20-pixel limit.
    for (int c = 0; c < 6; ++c) list_.InsertColumn(c, heads[c], c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT, c == 5 ? 15 : 70);
    // The arguments are column, editor kind and editable flag. As the tests use them, kind 0 opens
    // an edit box, 1 a drop-down list, and 2 and 3 toggle. Column 4 is closed by its flag, while
    // column 5 is editable and is kept shut by its width alone.
    list_.SetColumnParams(0, 0, 1);
    list_.SetColumnParams(1, 1, 1);
    list_.SetColumnParams(2, 2, 1);
    list_.SetColumnParams(3, 3, 1);
    list_.SetColumnParams(4, 0, 0);
    list_.SetColumnParams(5, 0, 1);
    // The toggle columns hold both states: column 2 reads 0, 7, 0 down the rows and column 3 reads
    // 0, 0, 1.
    for (int r = 0; r < 3; ++r) {
      list_.InsertItem(r, (L"Строка " + std::to_wstring(r)).c_str());
      list_.SetItemText(r, 1, L"b");
      list_.SetItemText(r, 2, r == 1 ? L"7" : L"0");
      list_.SetItemText(r, 3, r == 2 ? L"1" : L"0");
      list_.SetItemText(r, 4, L"ro");
    }
    list_.rec.entries.Add(L"один");
    list_.rec.entries.Add(L"два");
    list_.rec.entries.Add(L"три");
  }
  void TearDown() override {
    list_.DestroyWindow();
    frame_.DestroyWindow();
  }
  // Returns the centre of a cell in screen coordinates, which SimulateMouse expects. LVIR_LABEL
  // matters for column 0, because there LVIR_BOUNDS would give the rectangle of the whole row.
  CPoint Cell(int row, int column) {
    CRect r;
    list_.GetSubItemRect(row, column, LVIR_LABEL, r);
    CPoint p = r.CenterPoint();
    list_.ClientToScreen(&p);
    return p;
  }
  void Click(int row, int column) {
    kxp::SimulateMouse(WM_LBUTTONDOWN, Cell(row, column), MK_LBUTTON);
    kxp::SimulateMouse(WM_LBUTTONUP, Cell(row, column));
  }
  CFrameWnd frame_;
  CTestList list_;
};

// Walks one list through each way of closing an edit box. The running total of commits is 1 after
// Enter, still 1 after an unchanged Tab and after Escape, 2 after a click on another cell, 3 after
// a directly sent Enter and 4 after the focus leaves.
TEST_F(EditListTest, EditBoxCommitsTypedTextOnlyThroughTheHook) {
  Click(1, 0);
  CKxUiListCtrlEdit* edit = list_.GetEditEditor();
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(edit->GetSafeHwnd(), ::GetFocus());
  CString text;
  edit->GetWindowText(text);
  EXPECT_EQ(CString(L"Строка 1"), text);
  // Filling the editor with the cell's text must not count as a change, otherwise merely opening
  // and leaving a cell would commit it.
  EXPECT_EQ(0, edit->m_bChanged);
  CRect label, er;
  list_.GetSubItemRect(1, 0, LVIR_LABEL, label);
  edit->GetWindowRect(&er);
  // The window rectangle is in screen coordinates and the label in client coordinates, so one has
  // to be converted before the two are compared.
  list_.ScreenToClient(&er);
  EXPECT_EQ(label.left - 1, er.left);
  EXPECT_EQ(label.top - 1, er.top);
  kxp::SimulateChars(L"Новое");
  kxp::SimulateKey(VK_RETURN);
  // From here on the list is asked for its editor again, because the pointer taken above belongs
  // to the editor that has just closed.
  EXPECT_EQ(nullptr, list_.GetEditEditor());
  ASSERT_EQ(1u, list_.rec.data.size());
  EXPECT_EQ(L"Новое", list_.rec.data[0].text);
  EXPECT_EQ(1, list_.rec.data[0].row);
  EXPECT_EQ(0, list_.rec.data[0].column);
  EXPECT_EQ(CString(L"Строка 1"), list_.GetItemText(1, 0));  // the owner decides

  // Unchanged text commits nothing; Escape after typing cancels.
  Click(0, 0);
  kxp::SimulateKey(VK_TAB);
  EXPECT_EQ(1u, list_.rec.data.size());
  Click(0, 0);
  kxp::SimulateChars(L"x");
  kxp::SimulateKey(VK_ESCAPE);
  EXPECT_EQ(nullptr, list_.GetEditEditor());
  EXPECT_EQ(1u, list_.rec.data.size());
  // A click elsewhere commits the open editor first.
  Click(2, 0);
  kxp::SimulateChars(L"y");
  Click(0, 0);
  ASSERT_EQ(2u, list_.rec.data.size());
  // The commit carries the row of the editor being closed, 2, and not the row of the click that
  // closed it. The new editor then stands on row 0.
  EXPECT_EQ(2, list_.rec.data[1].row);
  ASSERT_NE(nullptr, list_.GetEditEditor());
  EXPECT_EQ(0, list_.GetEditEditor()->m_nRow);
  // The key and the focus change commit at once, within their own handling.
  kxp::SimulateChars(L"z");
  // SendMessage returns once the handler has run and nothing pumps the queue before the checks, so
  // a commit that was only posted would fail them.
  list_.GetEditEditor()->SendMessage(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(nullptr, list_.GetEditEditor());
  ASSERT_EQ(3u, list_.rec.data.size());
  EXPECT_EQ(0, list_.rec.data[2].row);
  Click(1, 0);
  kxp::SimulateChars(L"w");
  frame_.SetFocus();
  EXPECT_EQ(nullptr, list_.GetEditEditor());
  ASSERT_EQ(4u, list_.rec.data.size());
  EXPECT_EQ(1, list_.rec.data[3].row);
}

TEST_F(EditListTest, DropDownCommitsTheIndexOfTheChoice) {
  Click(0, 1);
  CKxUiListCtrlCombo* combo = list_.GetComboEditor();
  ASSERT_NE(nullptr, combo);
  EXPECT_EQ(3, combo->GetCount());
  EXPECT_EQ(1, combo->GetCurSel());
  // Entry 2 differs from the preselected entry 1, so the commit carries a real change. What
  // reaches ProcessData is the index as decimal text, "2", and not the entry's own text.
  ASSERT_TRUE(kxp::UserSelectComboItem(combo->GetSafeHwnd(), 2));
  kxp::SimulateKey(VK_RETURN);
  ASSERT_EQ(1u, list_.rec.data.size());
  EXPECT_EQ(L"2", list_.rec.data[0].text);
  EXPECT_EQ(nullptr, list_.GetComboEditor());
  // No entries: nothing opens.
  list_.rec.entries.RemoveAll();
  Click(1, 1);
  EXPECT_EQ(nullptr, list_.GetComboEditor());
}

// The new value comes from whether the old one is zero: "7" gives "0", "0" gives "1" and "1" gives
// "0". Each press and release together report exactly once.
TEST_F(EditListTest, ToggleColumnsReportTheOppositeValue) {
  Click(1, 2);  // "7": non-zero
  Click(0, 2);  // "0"
  Click(2, 3);  // kind 3, "1"
  ASSERT_EQ(3u, list_.rec.data.size());
  EXPECT_EQ(L"0", list_.rec.data[0].text);
  EXPECT_EQ(L"1", list_.rec.data[1].text);
  EXPECT_EQ(L"0", list_.rec.data[2].text);
  EXPECT_EQ(CString(L"7"), list_.GetItemText(1, 2));
  EXPECT_EQ(nullptr, list_.GetEditEditor());
}

TEST_F(EditListTest, ReadOnlyNarrowAndLowerCellsOpenNothing) {
  Click(1, 4);  // not editable
  Click(1, 5);  // narrower than 20 pixels
  EXPECT_EQ(nullptr, list_.GetEditEditor());
  // The second argument is a row bound: rows below index 1 become closed in column 0, so row 0
  // opens nothing while row 1 still edits.
  list_.SetColumnLower(0, 1);
  Click(0, 0);
  EXPECT_EQ(nullptr, list_.GetEditEditor());
  CPoint p = Cell(0, 0);
  // IsEditCursorAt takes client coordinates, so the screen point from Cell is converted back.
  list_.ScreenToClient(&p);
  EXPECT_FALSE(list_.IsEditCursorAt(p));
  p = Cell(1, 0);
  list_.ScreenToClient(&p);
  EXPECT_TRUE(list_.IsEditCursorAt(p));
  // The editing cursor follows the mouse: none over the lower row, the base
  // module's cursor 2017 (a plus sign) over an editable cell.
  kxp::SimulateMouse(WM_MOUSEMOVE, Cell(0, 0));
  ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
  list_.SendMessage(WM_SETCURSOR, WPARAM(list_.GetSafeHwnd()), MAKELPARAM(1, WM_MOUSEMOVE));
  // WM_SETCURSOR carries no position, so the preceding mouse move decides which cell counts. The
  // arrow was set just before, so 0 shows that the list did not put cursor 2017 in its place.
  EXPECT_EQ(0u, kxp::CursorResourceId(::GetCursor()));
  kxp::SimulateMouse(WM_MOUSEMOVE, Cell(1, 0));
  list_.SendMessage(WM_SETCURSOR, WPARAM(list_.GetSafeHwnd()), MAKELPARAM(1, WM_MOUSEMOVE));
  EXPECT_EQ(2017u, kxp::CursorResourceId(::GetCursor()));
  {
    // A white plus sign with a black outline, 32 x 32, hot spot (16, 14).
    ICONINFO info{};
    // Cursors and icons share this call, and fIcon tells them apart. It creates the colour and
    // mask bitmaps for the caller, who must delete both.
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(::GetCursor()), &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(16u, info.xHotspot);
    EXPECT_EQ(14u, info.yHotspot);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap canvas;
    canvas.CreateBitmap(32, 32, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&canvas);
    // Blue occurs in neither the plus nor its outline, so a pixel that is still blue was left
    // transparent.
    dc.FillSolidRect(0, 0, 32, 32, RGB(0, 0, 255));
    ASSERT_TRUE(dc.DrawIcon(0, 0, reinterpret_cast<HICON>(::GetCursor())));
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(16, 14)) << "the middle of the plus";
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(16, 7)) << "its upright";
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(9, 14)) << "its cross bar";
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(14, 8)) << "the outline";
    EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(2, 2)) << "transparent around it";
    // The canvas is declared after the DC and is destroyed first, so it must be deselected before
    // the block ends.
    dc.SelectObject(old);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
  }
  EXPECT_TRUE(list_.rec.data.empty());
  EXPECT_EQ(1, list_.IsColumnLower(0));
  // A column index far beyond the six existing ones answers 0.
  EXPECT_EQ(0, list_.IsColumnLower(40));
}

TEST_F(EditListTest, SelectAllAndSelectionHook) {
  Click(2, 0);
  // Closes the editor that the click opened, so the selection is examined without one.
  kxp::SimulateKey(VK_ESCAPE);
  EXPECT_TRUE(list_.GetItemState(2, LVIS_SELECTED) & LVIS_SELECTED);
  ASSERT_FALSE(list_.rec.selections.empty());
  EXPECT_EQ(2, list_.rec.selections.back().first);
  list_.SetFocus();
  kxp::SimulateMouse(WM_MOUSEMOVE, Cell(0, 4));
  list_.SelectAll();
  EXPECT_EQ(3u, list_.GetSelectedCount());
  // The total for the whole test is one although three rows become selected, so the hook is not
  // called per row.
  EXPECT_EQ(1, list_.shown);
}

// The four fill colours share out all 18 cells of the 3 by 6 grid: 1 + 2 + 6 + 9 = 18. Selection
// wins over the read-only colour, since row 2 counts all six cells, column 4 included.
TEST_F(EditListTest, RowsAreDrawnWithTheirColoursAndGrid) {
  list_.SetColumnLower(1, 1);
  list_.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  auto pic = kxp::RenderWindow(list_.GetSafeHwnd());
  ASSERT_TRUE(pic);
  CRect cell;
  list_.GetSubItemRect(1, 0, LVIR_LABEL, cell);
  int fills255 = 0, fills9 = 0, fills253 = 0, fills250 = 0, checks = 0, grid = 0;
  for (const kxp::GdiOp& op : pic->ops) {
    // Only fills exactly as high as a cell are counted, which leaves out background fills of
    // another height.
    if (op.call == kxp::GdiCall::kFillRect && op.rect.Height() == cell.Height()) {
      fills255 += op.fillColor == zcedGetRGB(255);
      fills9 += op.fillColor == zcedGetRGB(9);
      fills253 += op.fillColor == zcedGetRGB(253);
      fills250 += op.fillColor == zcedGetRGB(250);
    }
    if (op.call == kxp::GdiCall::kFrameControl) ++checks;
    if (op.call == kxp::GdiCall::kLine && op.penColor == RGB(128, 128, 128)) ++grid;
  }
  EXPECT_EQ(1, fills253);          // the lower row 0 of column 1
  EXPECT_EQ(2, fills9);            // read-only column 4 in rows 0 and 1
  EXPECT_EQ(6, fills250);          // the selected row 2, every column
  // Rows 0 and 1 have five editable columns each, the narrow column 5 included, less the one lower
  // cell already counted.
  EXPECT_EQ(2 * 5 - 1, fills255);  // the other editable cells of rows 0 and 1
  EXPECT_EQ(3, checks);            // the check boxes of column 3
  EXPECT_EQ(3 * 6 * 2, grid);      // right and bottom line of every cell
}

TEST(EditListViewTest, ViewEditsLikeTheControl) {
  kxp::ResetMessageQueue();
  CFrameWnd frame;
  ASSERT_TRUE(frame.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
  auto* view = static_cast<CTestView*>(nullptr);
  CTestView own;
  view = &own;
  ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_TABSTOP, CRect(0, 0, 300, 200), &frame, 31));
  // A visible bordered child whatever the caller asks, owner-drawn in report mode.
  EXPECT_EQ(DWORD(0x50800000), view->GetStyle() & 0xFFFF0000u);
  EXPECT_EQ(DWORD(LVS_REPORT | LVS_OWNERDRAWFIXED), view->GetStyle() & DWORD(LVS_TYPEMASK | LVS_OWNERDRAWFIXED));
  view->GetListCtrl().InsertColumn(0, L"A", LVCFMT_LEFT, 100);
  view->GetListCtrl().InsertItem(0, L"x");
  view->SetColumnParams(0, 0, 1);
  CRect r;
  view->GetListCtrl().GetSubItemRect(0, 0, LVIR_LABEL, r);
  CPoint p = r.CenterPoint();
  view->ClientToScreen(&p);
  kxp::SimulateMouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
  kxp::SimulateMouse(WM_LBUTTONUP, p);
  ASSERT_NE(nullptr, view->GetEditEditor());
  EXPECT_EQ(1, view->GetEditEditor()->m_nOwnerKind);
  kxp::SimulateChars(L"z");
  kxp::SimulateKey(VK_TAB);
  ASSERT_EQ(1u, view->rec.data.size());
  EXPECT_EQ(L"z", view->rec.data[0].text);  // the editor starts with its text selected
  EXPECT_TRUE(RUNTIME_CLASS(CKxUiListView)->IsDerivedFrom(RUNTIME_CLASS(CListView)));
  EXPECT_TRUE(RUNTIME_CLASS(CListView)->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
  // CreateObject builds the view on the heap through its runtime class and leaves it to the
  // caller. No window is created for it, so a plain delete ends it.
  CObject* made = RUNTIME_CLASS(CKxUiListView)->CreateObject();
  EXPECT_NE(nullptr, dynamic_cast<CKxUiListView*>(made));
  delete made;
  view->DestroyWindow();
  frame.DestroyWindow();
}

}  // namespace
