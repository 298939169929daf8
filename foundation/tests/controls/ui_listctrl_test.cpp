// The extended list control in a dialog, driven with the mouse and the
// keyboard: in-place editing of each cell kind, what reaches the owner,
// sorting, and the column layout kept in the registry.
#include <foundation/CKxUiDialog.h>
#include <foundation/CKxUiListCtrlEx.h>
#include <foundation/KxBsSettingsRegistry.h>

#include "FoundationTestSupport.h"

#include <gdi/Recording.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>
#include <mfc/WindowClass.h>
#include <gdi/SystemColors.h>
#include <gdi/GdiObject.h>
#include <gdi/CommCtrl.h>
#include <ui/ZdUiDialog.h>
#include <ed/ColorSettings.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

enum : UINT { IDD_LIST = 6600, IDC_LIST = 6601 };

// One message from the list about a cell, stored by value so that it outlives the message. The
// list sends the column first and the row second, the reverse of focusGains.
struct Committed {
  int column, row;
  std::wstring text;
};

// The list with its commit reachable from the tests.
class CCommitListEx : public CKxUiListCtrlEx {
public:
  using CKxUiListCtrlEx::SaveData;
  std::vector<std::vector<int>> focusGains;  // row, column, selected bit
  void SelectedItemChanged(int row, int column, int selected) override {
    focusGains.push_back({row, column, selected});
  }
};

// The dialog plays the list's owner. It sets up five columns and three rows, answers the list's
// requests from m_entries and m_listAnswer, and records what the list reports. It never writes a
// committed text back into the list, so tests can tell a commit apart from a change of the cell.
class CListDlg : public CKxUiDialog {
public:
  // The dialog name becomes part of the registry key under which the column layout is stored, so
  // LoadColumnOrder can be given the same name as a string.
  explicit CListDlg(CWnd* parent) : CKxUiDialog(IDD_LIST, parent) { SetDialogName(L"KxTest-CListDlg"); }

  CCommitListEx m_list;
  std::vector<Committed> m_commits;
  int m_selectionMessages = 0;
  int m_deletes = 0;
  std::vector<std::wstring> m_entries;  // answer of 1177 (the last is the selection when asked)
  // With entries given, 1 makes a drop-down list that commits the chosen index and 2 one that
  // commits the chosen text. With 0 and no entries, a kind-2 cell gets a plain edit box.
  LRESULT m_listAnswer = 0;
  std::vector<MSG> m_ncMoves;  // non-client mouse moves received

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The move is recorded before the base class handles it, and is still passed on.
    if (message == WM_NCMOUSEMOVE) m_ncMoves.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {}});
    return CKxUiDialog::WindowProc(message, wParam, lParam);
  }

  BOOL OnInitDialog() override {
    CKxUiDialog::OnInitDialog();
    // The list window comes from the dialog template, so the object is attached to it first; Init
    // and the column calls below need a window.
    m_list.SubclassDlgItem(IDC_LIST, this);
    m_list.Init(1, 0, 1, 0);
    const wchar_t* heads[] = {L"Имя", L"Выбор", L"Комбо", L"Вкл", L"Только"};
    for (int c = 0; c < 5; ++c) m_list.InsertColumn(c, heads[c], LVCFMT_LEFT, 70);
    // The arguments are column, cell kind and whether it can be edited. The kinds used in these
    // tests are 0 text, 1 drop-down list, 2 combo, 3 check box, 4 colour, 5 text with a button and
    // 6 image.
    m_list.SetColumnParams(0, 0, 1);
    m_list.SetColumnParams(1, 1, 1);
    m_list.SetColumnParams(2, 2, 1);
    m_list.SetColumnParams(3, 3, 1);
    // Column 4 is of the text kind too, but the final 0 makes it read-only.
    m_list.SetColumnParams(4, 0, 0);
    // The names are out of alphabetical order so that sorting has something to do. The check
    // column holds "1", "0" and an empty text, the three states a toggle can start from.
    const wchar_t* rows[][5] = {{L"Бета", L"b", L"x", L"1", L"r0"},
                                {L"Альфа", L"a", L"y", L"0", L"r1"},
                                {L"Гамма", L"c", L"z", L"", L"r2"}};
    for (int r = 0; r < 3; ++r) {
      m_list.InsertItem(r, rows[r][0]);
      m_list.SetItemData(r, DWORD_PTR(r));
      for (int c = 1; c < 5; ++c) m_list.SetItemText(r, c, rows[r][c]);
    }
    return 1;
  }

protected:
  afx_msg LRESULT OnCommitted(WPARAM w, LPARAM l) {
    // wParam points to two ints, column then row, and lParam to the new text. Both are copied here
    // because the pointers belong to the sender.
    const int* cell = reinterpret_cast<const int*>(w);
    m_commits.push_back({cell[0], cell[1], std::wstring(reinterpret_cast<CString*>(l)->View())});
    return 0;
  }
  afx_msg LRESULT OnSelection(WPARAM, LPARAM) {
    ++m_selectionMessages;
    return 0;
  }
  afx_msg LRESULT OnGetList(WPARAM, LPARAM l) {
    // The array belongs to the list, and the handler just appends to it. The return value tells
    // the list how to use the strings.
    auto* list = reinterpret_cast<CStringArray*>(l);
    for (const std::wstring& e : m_entries) list->Add(CString(e.c_str()));
    return m_listAnswer;
  }
  afx_msg LRESULT OnDelete(WPARAM, LPARAM) {
    ++m_deletes;
    return 0;
  }
  afx_msg LRESULT OnCustom(WPARAM w, LPARAM) {
    const int* cell = reinterpret_cast<const int*>(w);
    m_custom.push_back({cell[0], cell[1], L""});
    return 0;
  }

public:
  std::vector<Committed> m_custom;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListDlg, CKxUiDialog)
  ON_MESSAGE(KXUI_LCX_VALUE_COMMITTED, &CListDlg::OnCommitted)
  ON_MESSAGE(KXUI_LCX_SELECTION_CHANGED, &CListDlg::OnSelection)
  ON_MESSAGE(KXUI_LCX_GET_LIST, &CListDlg::OnGetList)
  ON_MESSAGE(KXUI_LCX_DELETE_KEY, &CListDlg::OnDelete)
  ON_MESSAGE(KXUI_LCX_CUSTOM_EDIT, &CListDlg::OnCustom)
END_MESSAGE_MAP()

class UiListCtrlTest : public ::testing::Test {
protected:
  // The order matters: the template has to be registered before Create looks it up, and the
  // registry root is set before the dialog exists. The dialog is modeless, so control returns to
  // the test, which then drives the input itself.
  void SetUp() override {
    // Messages left by an earlier test would otherwise be delivered to this test's windows.
    kxp::ResetMessageQueue();
    kxp::DialogTemplate t(IDD_LIST, L"Список", CRect(0, 0, 260, 130));
    t.AddControl(IDC_LIST, WC_LISTVIEW, L"", CRect(5, 5, 255, 95), LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP)
        .AddButton(IDOK, L"Да", CRect(150, 105, 200, 119), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Отмена", CRect(205, 105, 255, 119));
    kxp::RegisterDialogTemplate(t);
    kxp::SetHostDialogsRootKey(L"Software\\KxTest\\Dialogs");
    frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700));
    dlg_ = std::make_unique<CListDlg>(&frame_);
    ASSERT_TRUE(dlg_->Create(IDD_LIST, &frame_));
    dlg_->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    dlg_->DestroyWindow();
    dlg_.reset();
    // Messages still queued for the dialog are drained while the frame is alive.
    kxp::PumpMessages();
    frame_.DestroyWindow();
    kxp::UnregisterDialogTemplate(IDD_LIST);
  }

  CCommitListEx& List() { return dlg_->m_list; }
  // A click in the middle of a cell, as the user's mouse does it.
  void ClickCell(int row, int column) {
    CRect r;
    List().GetSubItemRect(row, column, LVIR_LABEL, r);
    CPoint p = r.CenterPoint();
    List().ClientToScreen(&p);
    kxp::SimulateMouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
    kxp::SimulateMouse(WM_LBUTTONUP, p);

    kxp::PumpMessages();
  }
  void Key(UINT vk) {
    kxp::SimulateKey(vk);
    kxp::PumpMessages();
  }

  // Declared first, so it is built before the windows and destroyed after them; registry writes
  // made while they close still land in the temporary registry.
  fndtest::TempRegistry registry_;
  CFrameWnd frame_;
  std::unique_ptr<CListDlg> dlg_;
};

TEST_F(UiListCtrlTest, TextCellEditsInPlaceAndEnterCommitsAndMovesDown) {
  ClickCell(1, 0);
  CKxUiListCtrlEditEx* edit = List().GetEditor();
  ASSERT_NE(nullptr, edit);
  CString shown;
  edit->GetWindowText(shown);
  EXPECT_EQ(CString(L"Альфа"), shown);
  EXPECT_EQ(edit->GetSafeHwnd(), ::GetFocus());
  // The typed text replaces the old one instead of joining it, since the commit below is "Дельта"
  // alone.
  kxp::SimulateChars(L"Дельта");
  Key(VK_RETURN);
  ASSERT_EQ(1u, dlg_->m_commits.size());
  EXPECT_EQ(0, dlg_->m_commits[0].column);
  EXPECT_EQ(1, dlg_->m_commits[0].row);
  EXPECT_EQ(L"Дельта", dlg_->m_commits[0].text);
  EXPECT_EQ(CString(L"Альфа"), List().GetItemText(1, 0)) << "the owner decides what the cell shows";
  EXPECT_EQ(nullptr, List().GetEditor());
  // The edit was in row 1, so Enter leaves the current row at 1 + 1 = 2.
  EXPECT_EQ(2, List().GetCurrentItem());
  EXPECT_TRUE(List().GetItemState(2, LVIS_SELECTED) & LVIS_SELECTED);
}

TEST_F(UiListCtrlTest, EnterOnTheLastRowKeepsItSelected) {
  ClickCell(2, 0);
  ASSERT_NE(nullptr, List().GetEditor());
  kxp::SimulateChars(L"Z");
  Key(VK_RETURN);
  ASSERT_EQ(1u, dlg_->m_commits.size());
  // Row 2 is the last of three, so there is nothing below to move to, and the row must not lose
  // its selection either.
  EXPECT_EQ(2, List().GetCurrentItem());
  EXPECT_TRUE(List().GetItemState(2, LVIS_SELECTED) & LVIS_SELECTED);
}

TEST_F(UiListCtrlTest, EscapeAndUnchangedFocusLossSendNothing) {
  ClickCell(0, 0);
  ASSERT_NE(nullptr, List().GetEditor());
  // This edit has a real change, so the empty commit list at the end shows that Escape discards
  // it. The second edit covers the other way out, leaving without a change.
  kxp::SimulateChars(L"xyz");
  Key(VK_ESCAPE);
  EXPECT_EQ(nullptr, List().GetEditor());
  ClickCell(1, 0);
  ASSERT_NE(nullptr, List().GetEditor());
  dlg_->GetDlgItem(IDOK)->SetFocus();  // leaves without a change
  kxp::PumpMessages();
  EXPECT_EQ(nullptr, List().GetEditor());
  EXPECT_TRUE(dlg_->m_commits.empty());
}

TEST_F(UiListCtrlTest, TypingALetterStartsTheEditWithIt) {
  List().SetFocus();
  List().SetCursorPosition(0, 0);
  // No editor is open yet. The first letter opens one and becomes its whole content, replacing the
  // cell's "Бета".
  kxp::SimulateChars(L"Q");
  CKxUiListCtrlEditEx* edit = List().GetEditor();
  ASSERT_NE(nullptr, edit);
  CString shown;
  edit->GetWindowText(shown);
  EXPECT_EQ(CString(L"Q"), shown);
  Key(VK_TAB);
  ASSERT_EQ(1u, dlg_->m_commits.size());
  EXPECT_EQ(L"Q", dlg_->m_commits[0].text);
  // Cursor positions are points with x as the row and y as the column, so (0, 1) is row 0, column
  // 1.
  EXPECT_EQ(CPoint(0, 1), List().GetCursorPosition()) << "Tab goes to the next column";
}

TEST_F(UiListCtrlTest, DropDownListCommitsTheIndexOfTheChosenEntry) {
  // Answer 1 means that the last string is the index to select, so "0" is taken off and three
  // entries remain. The cell holds "b", yet entry 0 is selected: the owner's answer decides, not
  // the cell text.
  dlg_->m_entries = {L"a", L"b", L"c", L"0"};
  dlg_->m_listAnswer = 1;
  ClickCell(0, 1);
  CKxUiListCtrlComboEx* combo = List().GetCombo();
  ASSERT_NE(nullptr, combo);
  EXPECT_EQ(3, combo->GetCount()) << "the last string was the selection";
  EXPECT_EQ(0, combo->GetCurSel());
  // The low two bits of the style hold the combo type; CBS_DROPDOWNLIST is 3, so other style bits
  // are masked off.
  EXPECT_EQ(DWORD(CBS_DROPDOWNLIST), combo->GetStyle() & 3u);
  ASSERT_TRUE(kxp::UserSelectComboItem(combo->GetSafeHwnd(), 1));
  // The choice alone sends nothing that is checked here; SaveData makes the commit at once,
  // without moving the focus.
  List().SaveData(0);
  ASSERT_EQ(1u, dlg_->m_commits.size());
  // Entry 1 is "b", but the commit carries its index as text.
  EXPECT_EQ(L"1", dlg_->m_commits[0].text);
  EXPECT_EQ(1, dlg_->m_commits[0].column);
}

TEST_F(UiListCtrlTest, OwnerAnswerTwoGivesAListButCommitsTheEntryText) {
  dlg_->m_entries = {L"мм", L"см", L"м", L"2"};
  dlg_->m_listAnswer = 2;
  ClickCell(1, 2);
  CKxUiListCtrlComboEx* combo = List().GetCombo();
  ASSERT_NE(nullptr, combo);
  // The trailing "2" selects the third entry, "м", although the cell itself holds "y".
  EXPECT_EQ(2, combo->GetCurSel());
  EXPECT_EQ(DWORD(CBS_DROPDOWNLIST), combo->GetStyle() & 3u);
  ASSERT_TRUE(kxp::UserSelectComboItem(combo->GetSafeHwnd(), 0));
  List().SaveData(0);
  ASSERT_EQ(1u, dlg_->m_commits.size());
  EXPECT_EQ(L"мм", dlg_->m_commits[0].text);
  // Without entries a kind-2 cell falls back to an edit box.
  dlg_->m_entries.clear();
  dlg_->m_listAnswer = 0;
  ClickCell(2, 2);
  EXPECT_EQ(nullptr, List().GetCombo());
  EXPECT_NE(nullptr, List().GetEditor());
}

TEST_F(UiListCtrlTest, CheckBoxCellsToggleAndReadOnlyCellsOnlyTakeTheFocus) {
  ClickCell(0, 3);
  ClickCell(1, 3);
  ClickCell(2, 3);
  ASSERT_EQ(3u, dlg_->m_commits.size());
  // The rows start as "1", "0" and empty. The commits are "0", "1" and "1", so an empty cell
  // counts as unchecked.
  EXPECT_EQ(L"0", dlg_->m_commits[0].text);
  EXPECT_EQ(L"1", dlg_->m_commits[1].text);
  EXPECT_EQ(L"1", dlg_->m_commits[2].text);
  EXPECT_EQ(nullptr, List().GetEditor());
  ClickCell(1, 4);
  EXPECT_EQ(CPoint(1, 4), List().GetCursorPosition());
  EXPECT_EQ(nullptr, List().GetEditor());
  // The count is still the 3 from the check boxes, so the click on the read-only cell moved the
  // cursor and sent nothing.
  EXPECT_EQ(3u, dlg_->m_commits.size());
  List().AppendDisabledItem(0, 0);
  ClickCell(0, 0);
  EXPECT_EQ(nullptr, List().GetEditor()) << "a disabled cell is not edited";
  EXPECT_TRUE(List().IsItemDisabled(0, 0));
}

TEST_F(UiListCtrlTest, ButtonCellsReportTheButtonAndEditTheRest) {
  List().SetColumnParams(4, 5, 1);
  CRect cell;
  List().GetSubItemRect(1, 4, LVIR_LABEL, cell);
  // On the button square at the right end: a custom edit, no editor.
  CPoint onButton(cell.right - cell.Height() / 2, cell.CenterPoint().y);
  List().ClientToScreen(&onButton);
  kxp::SimulateMouse(WM_LBUTTONDOWN, onButton, MK_LBUTTON);
  kxp::SimulateMouse(WM_LBUTTONUP, onButton);
  ASSERT_EQ(1u, dlg_->m_custom.size());
  EXPECT_EQ(4, dlg_->m_custom[0].column);
  EXPECT_EQ(1, dlg_->m_custom[0].row);
  EXPECT_EQ(nullptr, List().GetEditor());
  // Left of it: an edit box that stops short of the button.
  CPoint onText(cell.left + 8, cell.CenterPoint().y);
  List().ClientToScreen(&onText);
  // The press alone opens the editor; no button-up is needed before it is checked.
  kxp::SimulateMouse(WM_LBUTTONDOWN, onText, MK_LBUTTON);
  ASSERT_NE(nullptr, List().GetEditor());
  CRect edit;
  List().GetEditor()->GetWindowRect(&edit);
  List().ScreenToClient(&edit);
  // The edit box must leave room for the square and 2 more pixels. In a cell 16 high it ends at
  // least 18 before the cell's right edge.
  EXPECT_LE(edit.right, cell.right - cell.Height() - 2);
  EXPECT_EQ(1u, dlg_->m_custom.size());
  // An image column commits its marker text.
  List().SetColumnParams(2, 6, 1);
  ClickCell(0, 2);
  // The check looks at the last commit, because the click also leaves the editor opened in row 1.
  ASSERT_FALSE(dlg_->m_commits.empty());
  EXPECT_EQ(L"LVDATA_USER", dlg_->m_commits.back().text);
}

TEST_F(UiListCtrlTest, KeysMoveTheFocusCellDeleteAndSelectAll) {
  List().SetFocus();
  List().SetCursorPosition(1, 0);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(CPoint(1, 2), List().GetCursorPosition());
  Key(VK_LEFT);
  EXPECT_EQ(CPoint(1, 1), List().GetCursorPosition());
  Key(VK_DELETE);
  // Delete only tells the owner. The three rows are still there for SelectAll to count.
  EXPECT_EQ(1, dlg_->m_deletes);
  List().SelectAll();
  EXPECT_EQ(3u, List().GetSelectedCount());
  ZcArray<int> rows;
  // The return value 1 reports success; the number of rows is in the array.
  EXPECT_EQ(1, List().GetSelectedList(rows));
  EXPECT_EQ(3, rows.logicalLength());
  List().ClearSelection(1);
  EXPECT_EQ(0u, List().GetSelectedCount());
}

// A row that gains the focus (the list's own LVN_ITEMCHANGED, which comes
// back to it from its parent) reaches SelectedItemChanged with the current
// column and its selected bit, and the owner gets 1176; a change that gives
// no focus reaches neither.
TEST_F(UiListCtrlTest, FocusGainReachesTheHookAndTheOwner) {
  List().SetCursorPosition(0, 2);
  List().focusGains.clear();
  const int before = dlg_->m_selectionMessages;
  // Trace: row 2 gains focus and selection and gives {2, 2, LVIS_SELECTED}. Clearing row 1's
  // selection gives nothing. Row 1 then gains focus unselected and gives {1, 2, 0}. Selecting row
  // 0 without focus again gives nothing, so there are two entries and two messages. The column is
  // 2 from SetCursorPosition.
  List().SetItemState(2, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  List().SetItemState(1, 0, LVIS_SELECTED);
  List().SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);
  List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(List().focusGains, (std::vector<std::vector<int>>{{2, 2, int(LVIS_SELECTED)}, {1, 2, 0}}));
  EXPECT_EQ(before + 2, dlg_->m_selectionMessages);
}

// The sort callback receives no list pointer, so it asks for the current control; it works while
// that is the list being sorted. It uses a and b as row numbers and its third argument as the
// column to compare.
int CompareText(LPARAM a, LPARAM b, LPARAM column) {
  CKxUiListCtrlEx* list = CKxUiListCtrlEx::GetCurrentCtrl();
  return list->GetItemText(int(a), int(column)).Compare(list->GetItemText(int(b), int(column)));
}

std::vector<std::wstring> Column(CKxUiListCtrlEx& list, int column) {
  std::vector<std::wstring> out;
  for (int i = 0; i < list.GetItemCount(); ++i) out.emplace_back(list.GetItemText(i, column).View());
  return out;
}

TEST_F(UiListCtrlTest, SortTogglesOnTheSameColumnAndKeepsTheDirectionForMinusOne) {
  EXPECT_EQ(0, List().Sort(0, true)) << "no compare function";
  List().SetSortFuncCompare(&CompareText);
  List().SetSortParam(1, 1);
  ASSERT_EQ(1, List().Sort(0, true));
  EXPECT_EQ((std::vector<std::wstring>{L"Альфа", L"Бета", L"Гамма"}), Column(List(), 0));
  // A second sort on the same column flips the direction, so the names now run backwards.
  ASSERT_EQ(1, List().Sort(0, true));
  EXPECT_FALSE(List().IsSortAscending());
  EXPECT_EQ((std::vector<std::wstring>{L"Гамма", L"Бета", L"Альфа"}), Column(List(), 0));
  // Column -1 repeats the last sort without flipping it, which suits a refresh after the data
  // changed.
  ASSERT_EQ(1, List().Sort(-1, true));
  EXPECT_EQ((std::vector<std::wstring>{L"Гамма", L"Бета", L"Альфа"}), Column(List(), 0));
  // A new column starts ascending even though the previous sort was descending.
  ASSERT_EQ(1, List().Sort(4, true));
  EXPECT_EQ((std::vector<std::wstring>{L"r0", L"r1", L"r2"}), Column(List(), 4));
  // Without visual themes the sort column alone shows a right-hand bitmap
  // of 9 x 5: a triangle pointing down for ascending (full width on the top
  // row), up for descending; the themed sort marks stay off.
  constexpr int kRight = HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
  // Reads the format of the five header items, masked to the mark bits so that alignment and text
  // flags do not disturb the comparison. The handles are collected if a vector is passed.
  auto marks = [&](std::vector<HBITMAP>* bitmaps) {
    std::vector<int> out;
    for (int i = 0; i < 5; ++i) {
      HDITEM item{};
      item.mask = HDI_FORMAT | HDI_BITMAP;
      List().GetHeaderCtrl()->GetItem(i, &item);
      out.push_back(item.fmt & (kRight | HDF_SORTUP | HDF_SORTDOWN));
      if (bitmaps != nullptr) bitmaps->push_back(item.hbm);
    }
    return out;
  };
  // Rows of the mark: how many pixels of each row differ from the corner.
  auto rowWidths = [](HBITMAP bitmap) {
    std::vector<int> widths;
    BITMAP info{};
    if (bitmap == nullptr || CBitmap::FromHandle(bitmap)->GetBitmap(&info) == 0) return widths;
    EXPECT_EQ(9, info.bmWidth);
    EXPECT_EQ(5, info.bmHeight);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(CBitmap::FromHandle(bitmap));
    // The background colour has to be found for both directions. Pointing down, the mark fills (0,
    // 0) but not the bottom corners; pointing up, it fills the bottom corners but not (0, 0). So
    // the corners disagree, and (0, 2) is used: the middle row is 5 wide, from x = 2 to 6, which
    // leaves x = 0 as background in either case.
    const COLORREF ground = dc.GetPixel(0, 4) == dc.GetPixel(8, 4) && dc.GetPixel(0, 4) == dc.GetPixel(0, 0)
                                ? dc.GetPixel(0, 4)
                                : dc.GetPixel(0, 2);
    for (int y = 0; y < 5; ++y) {
      int n = 0;
      for (int x = 0; x < 9; ++x) n += dc.GetPixel(x, y) != ground;
      widths.push_back(n);
    }
    // The bitmap is still in use by the header, so it is deselected before the DC goes away.
    dc.SelectObject(old);
    return widths;
  };
  std::vector<HBITMAP> ascending;
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0, kRight}), marks(&ascending));
  EXPECT_EQ((std::vector<int>{9, 7, 5, 3, 1}), rowWidths(ascending[4]));
  // Column 4 is already sorted ascending, so this call turns it to descending and the mark has to
  // be replaced.
  List().Sort(4, true);
  std::vector<HBITMAP> descending;
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0, kRight}), marks(&descending));
  EXPECT_EQ((std::vector<int>{1, 3, 5, 7, 9}), rowWidths(descending[4]));
  EXPECT_EQ(nullptr, CBitmap::FromHandle(ascending[4])) << "the bitmap taken off is deleted";
  List().Sort(2, true);
  // The mark moves with the sort column: column 4 loses it as column 2 gets it.
  EXPECT_EQ((std::vector<int>{0, 0, kRight, 0, 0}), marks(nullptr));
}

TEST_F(UiListCtrlTest, ColumnLayoutRoundTripsThroughTheRegistry) {
  // Entry i names the column shown at position i, so column 4 comes first and the others move one
  // place right.
  int order[5] = {4, 0, 1, 2, 3};
  List().SetColumnOrderArray(5, order);
  List().SetColumnWidth(2, 133);
  List().SaveColumnOrder(dlg_.get());
  // The stored values, as decimal texts under the dialog's key.
  CString key;
  ASSERT_TRUE(dlg_->GetDialogKey(key));
  CString path;
  path.Format(L"%s\\ListCtrlEx_%d", key.GetString(), IDC_LIST);
  {
    // The block ends the store's life before the list reads the same key; the same is done
    // wherever a test edits stored values.
    KxBsSettingsRegistry store;
    ASSERT_TRUE(store.SetSettingsKey(path, 0));
    int v = 0;
    ASSERT_TRUE(store.ReadSettingsInteger(L"ColumnCount", v));
    EXPECT_EQ(5, v);
    ASSERT_TRUE(store.ReadSettingsInteger(L"ColumnOrder_0", v));
    EXPECT_EQ(4, v);
    ASSERT_TRUE(store.ReadSettingsInteger(L"ColumnWidth_2", v));
    EXPECT_EQ(133, v);
  }
  // Order and width are put back to the defaults, so the values found after loading can only have
  // come from the registry.
  int plain[5] = {0, 1, 2, 3, 4};
  List().SetColumnOrderArray(5, plain);
  List().SetColumnWidth(2, 70);
  // Loading by name must find what was saved through the dialog pointer.
  List().LoadColumnOrder(CString(L"KxTest-CListDlg"));
  int now[5] = {};
  List().GetColumnOrderArray(now, 5);
  EXPECT_EQ(std::vector<int>(order, order + 5), std::vector<int>(now, now + 5));
  EXPECT_EQ(133, List().GetColumnWidth(2));
  // A stored layout for another number of columns is ignored, and a damaged
  // order is never applied.
  {
    KxBsSettingsRegistry store;
    ASSERT_TRUE(store.SetSettingsKey(path, 0));
    // The count now says 6 while the list has 5 columns. The stored order itself is still intact,
    // so the count alone must stop the load.
    store.WriteSettingsInteger(L"ColumnCount", 6);
  }
  List().SetColumnOrderArray(5, plain);
  List().LoadColumnOrder(dlg_.get());
  List().GetColumnOrderArray(now, 5);
  EXPECT_EQ(std::vector<int>(plain, plain + 5), std::vector<int>(now, now + 5));
  {
    KxBsSettingsRegistry store;
    ASSERT_TRUE(store.SetSettingsKey(path, 0));
    // The count is made right again so that the load gets as far as the order, which now reads 4,
    // 4, 1, 2, 3 and names column 0 nowhere.
    store.WriteSettingsInteger(L"ColumnCount", 5);
    store.WriteSettingsInteger(L"ColumnOrder_1", 4);  // 4 twice
  }
  List().LoadColumnOrder(dlg_.get());
  List().GetColumnOrderArray(now, 5);
  EXPECT_EQ(std::vector<int>(plain, plain + 5), std::vector<int>(now, now + 5));
}

TEST_F(UiListCtrlTest, DamagedStoredLayoutsNeverBreakTheColumns) {
  CString key;
  ASSERT_TRUE(dlg_->GetDialogKey(key));
  CString path;
  path.Format(L"%s\\ListCtrlEx_%d", key.GetString(), IDC_LIST);
  // Deterministic mutations of the stored values: wrong counts, indices out
  // of range, duplicates, negative and huge widths, texts that are no number.
  const wchar_t* values[] = {L"0", L"4", L"-1", L"5", L"99999999999", L"abc", L"", L"2x", L"-2147483648", L"3"};
  // A fixed seed gives the same sequence on each run, so a failing round can be repeated. The
  // unsigned arithmetic wraps by definition.
  unsigned seed = 12345;
  for (int round = 0; round < 30; ++round) {
    {
      KxBsSettingsRegistry store;
      ASSERT_TRUE(store.SetSettingsKey(path, 0));
      for (int i = 0; i < 5; ++i) {
        seed = seed * 1103515245u + 12345u;
        CString name;
        name.Format(L"ColumnOrder_%d", i);
        // The index is taken from bit 16 upwards because the low bits of such a generator repeat
        // after short cycles. A new step precedes each value, so order and width vary separately.
        store.WriteSettingsString(name, values[(seed >> 16) % 10], 1);
        seed = seed * 1103515245u + 12345u;
        name.Format(L"ColumnWidth_%d", i);
        store.WriteSettingsString(name, values[(seed >> 16) % 10], 1);
      }
      // Damaged orders and widths are of use only if the count check lets them through. Rounds 0,
      // 3, 6 up to 27 store "5", and rounds 13 and 23 pick it from the table, so 12 of the 30
      // rounds have the right count.
      store.WriteSettingsString(L"ColumnCount", round % 3 == 0 ? L"5" : values[round % 10], 1);
    }
    List().LoadColumnOrder(dlg_.get());
    int order[5] = {};
    ASSERT_TRUE(List().GetColumnOrderArray(order, 5));
    // Whatever was stored, the order must stay a permutation of the five columns; sorting it
    // exposes a duplicate or an index out of range. The layout is not reset between rounds, so
    // damage would also carry into the next one.
    std::vector<int> sorted(order, order + 5);
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ((std::vector<int>{0, 1, 2, 3, 4}), sorted) << "round " << round;
    for (int c = 0; c < 5; ++c) ASSERT_GE(List().GetColumnWidth(c), 0);
  }
}

TEST_F(UiListCtrlTest, TooltipShowsTextThatDoesNotFitAndClicksPassThrough) {
  List().SetShowToolTip(1);
  // At 30 pixels the column is too narrow for the long name, which makes the cell need a tip.
  List().SetColumnWidth(0, 30);
  List().SetItemText(1, 0, L"Очень длинное имя слоя");
  List().SetFocus();
  CKxUiToolTipCtrl& tip = List().GetToolTip();
  // A cell that fits shows nothing.
  EXPECT_EQ(0, tip.Show(CRect(0, 0, 300, 16), CString(L"ab")));
  CRect cell;
  List().GetSubItemRect(1, 0, LVIR_LABEL, cell);
  CPoint p = cell.CenterPoint();
  List().ClientToScreen(&p);
  kxp::SimulateMouse(WM_MOUSEMOVE, p);
  ASSERT_TRUE(tip.IsWindowVisible());
  EXPECT_EQ(CString(L"Очень длинное имя слоя"), tip.GetShownText());
  CRect tipRect, cellScreen = cell;
  tip.GetWindowRect(&tipRect);
  List().ClientToScreen(&cellScreen);
  EXPECT_EQ(cellScreen.TopLeft(), tipRect.TopLeft()) << "exactly over the cell";
  EXPECT_GT(tipRect.Width(), cellScreen.Width());
  // While a tip is up, a second Show is refused and answers 0, even though this text would not fit
  // either.
  EXPECT_EQ(0, tip.Show(cell, CString(L"другой очень длинный текст"))) << "already shown";
  // The tip's window class: saves the bits under it, the default window
  // procedure, the tooltip background colour, no icon and no menu.
  WNDCLASSW wc{};
  ASSERT_TRUE(GetClassInfoW(nullptr, L"KxUiToolTipCtrl", &wc));
  EXPECT_EQ(UINT(CS_SAVEBITS), wc.style);
  EXPECT_EQ(&::DefWindowProcW, wc.lpfnWndProc);
  EXPECT_EQ(reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_INFOBK + 1)), wc.hbrBackground);
  EXPECT_EQ(nullptr, wc.hIcon);
  EXPECT_EQ(nullptr, wc.lpszMenuName);
  {
    auto tipPic = kxp::RenderWindow(tip.GetSafeHwnd());
    ASSERT_TRUE(tipPic);
    // The picture holds the whole window, the border included.
    CPoint clientOrigin(0, 0);
    tip.ClientToScreen(&clientOrigin);
    // The picture starts at the window corner, so the client origin is the width of the border.
    // The text is then expected one pixel further in on both axes.
    clientOrigin -= tipRect.TopLeft();
    bool infoFill = false, tipTextDrawn = false;
    for (const auto& op : tipPic->ops) {
      if (op.call == kxp::GdiCall::kFillRect && op.fillColor == GetSysColor(COLOR_INFOBK)) infoFill = true;
      if (op.call == kxp::GdiCall::kText && op.text == L"Очень длинное имя слоя" && !op.pts.empty()) {
        // The row had no focus before, so the later cursor position proves that the click was
        // handed on.
        tipTextDrawn = op.pts[0].x == clientOrigin.x + 1 && op.pts[0].y == clientOrigin.y + 1;
      }
    }
    EXPECT_TRUE(infoFill) << "the class brush erases the tip";
    EXPECT_TRUE(tipTextDrawn) << "the text at (1, 1)";
  }
  // A click on the tip reaches the list at the same point (the row had no
  // focus before); the cell is too narrow for an editor.
  ASSERT_EQ(-1, List().GetCurrentItem());
  // The tip covers the cell, so the press lands on it first. It has to hide and pass the press to
  // the list under the same point.
  kxp::SimulateMouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
  kxp::PumpMessages();
  EXPECT_FALSE(tip.IsWindowVisible());
  EXPECT_EQ(CPoint(1, 0), List().GetCursorPosition());
  EXPECT_EQ(nullptr, List().GetEditor());
}

TEST_F(UiListCtrlTest, TooltipIsAHiddenTopMostPopUpPlacedBySystemDefaults) {
  CKxUiToolTipCtrl tip;
  ASSERT_EQ(1, tip.Create(&List()));
  EXPECT_EQ(&List(), tip.GetOwnerWnd());
  EXPECT_EQ(DWORD(WS_POPUP | WS_BORDER), tip.GetStyle());
  EXPECT_EQ(DWORD(WS_EX_TOPMOST | WS_EX_TOOLWINDOW), tip.GetExStyle() & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
  // The list is known to the tip through GetOwnerWnd, while the window itself has no parent.
  EXPECT_EQ(nullptr, tip.GetParent());
  CString title;
  tip.GetWindowText(title);
  EXPECT_TRUE(title.IsEmpty());
  // A pop-up left to the default position and size starts empty at the
  // origin; showing places it over its cell.
  CRect r;
  tip.GetWindowRect(&r);
  EXPECT_EQ(CRect(0, 0, 0, 0), r);
}

// A move off the tip reaches the window below as a non-client move with
// that window's own hit-test code and the screen point.
TEST_F(UiListCtrlTest, TooltipPassesAMoveOffItOnWithTheHitTestCode) {
  List().SetShowToolTip(1);
  List().SetColumnWidth(0, 30);
  List().SetItemText(1, 0, L"Очень длинное имя слоя");
  List().SetFocus();
  CKxUiToolTipCtrl& tip = List().GetToolTip();
  CRect cell;
  List().GetSubItemRect(1, 0, LVIR_LABEL, cell);
  CPoint p = cell.CenterPoint();
  List().ClientToScreen(&p);
  kxp::SimulateMouse(WM_MOUSEMOVE, p);
  ASSERT_TRUE(tip.IsWindowVisible());
  CRect client;
  dlg_->GetClientRect(&client);
  dlg_->ClientToScreen(&client);
  // Five pixels above the client area lies inside the caption; the next check confirms it, since
  // the test is meaningless for any other spot.
  const CPoint caption(client.CenterPoint().x, client.top - 5);
  ASSERT_EQ(HTCAPTION, dlg_->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)));
  // Moves recorded while the tip was being brought up are dropped, so the count of one below
  // belongs to the move off the tip.
  dlg_->m_ncMoves.clear();
  kxp::SimulateMouse(WM_MOUSEMOVE, caption);
  kxp::PumpMessages();
  EXPECT_FALSE(tip.IsWindowVisible());
  ASSERT_EQ(1u, dlg_->m_ncMoves.size());
  const MSG msg = dlg_->m_ncMoves[0];
  EXPECT_EQ(WPARAM(HTCAPTION), msg.wParam);
  // The GET_X_LPARAM and GET_Y_LPARAM macros keep the sign, which screen coordinates can have.
  EXPECT_EQ(caption, CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)));
}

TEST_F(UiListCtrlTest, TooltipWithoutItsWindowReportsNothingShown) {
  List().SetFocus();
  CKxUiToolTipCtrl tip;
  EXPECT_EQ(0, tip.Show(CRect(0, 0, 10, 16), CString(L"Очень длинное имя слоя")));
  // A cell narrower than the tip's margin: without a window the text measures
  // nothing, so only the refusal keeps the answer from claiming a tip shown.
  EXPECT_EQ(0, tip.Show(CRect(0, 0, 3, 16), CString(L"Очень длинное имя слоя")));
  EXPECT_EQ(nullptr, tip.GetSafeHwnd());
  // A refused Show must not keep the mouse capture, or later mouse input would go to a tip that
  // has no window.
  EXPECT_EQ(nullptr, CWnd::GetCapture());
}

// Converts a rectangle in the list's client coordinates to the coordinates
// of a picture of the dialog.
CRect InPicture(CWnd& list, CWnd& dialog, CRect r) {
  CPoint o(0, 0);
  list.ClientToScreen(&o);
  CRect d;
  dialog.GetWindowRect(&d);
  r.OffsetRect(o.x - d.left, o.y - d.top);
  return r;
}

// Position and size must match exactly; a larger fill that merely covers the rectangle does not
// count.
bool HasFill(const kxp::GdiPicture& pic, const CRect& r, COLORREF c) {
  for (const auto& op : pic.ops)
    if (op.call == kxp::GdiCall::kFillRect && op.rect == r && op.fillColor == c) return true;
  return false;
}

TEST(UiListCtrlColourText, ReadsAndWritesTheColourNotation) {
  // " 42" shows that a leading blank is accepted, and 257 reads as 0 just as in the layer list.
  const std::pair<const wchar_t*, int> cases[] = {{L"bylayer", 256}, {L"Red", 1}, {L"257", 0}, {L" 42", 42}};
  for (const auto& [text, index] : cases) {
    const ZcCmColor c = CKxUiListCtrlEx::ConvertStringToColor(text);
    // Three kinds are accepted because the table mixes numbered colours with 256, ByLayer, and 0,
    // ByBlock.
    EXPECT_TRUE(c.isByACI() || c.isByLayer() || c.isByBlock()) << kxp::WideToUtf8(text);
    EXPECT_EQ(index, c.colorIndex()) << kxp::WideToUtf8(text);
  }
  const ZcCmColor rgb = CKxUiListCtrlEx::ConvertStringToColor(L"1,2,3");
  EXPECT_EQ(CString(L"1,2,3"), CKxUiListCtrlEx::ConvertColorToString(rgb));
  EXPECT_EQ(ZcCmColor(), CKxUiListCtrlEx::ConvertStringToColor(L"no colour")) << "an unread text leaves the colour as made";
  ZcCmColor book;
  book.setRGB(9, 8, 7);
  // setNames takes the colour name before the book name, whereas the text puts the book first.
  book.setNames(L"RAL 1000", L"RAL");
  EXPECT_EQ(CString(L"RAL|RAL 1000"), CKxUiListCtrlEx::ConvertColorToString(book));
}

TEST_F(UiListCtrlTest, ColourCellDrawsItsSwatchAndEditsThroughTheColourDialog) {
  List().SetColumnParams(1, 4, 1);
  List().SetItemText(0, 1, L"red");
  List().SetItemText(1, 1, L"10,20,30");
  List().SetItemText(2, 1, List().GetVariesItemText());
  auto pic = kxp::RenderWindow(dlg_->GetSafeHwnd());
  ASSERT_TRUE(pic);
  // The third row shows the varies text, which is no colour, so a swatch is checked in the first
  // two rows alone.
  for (int row = 0; row < 2; ++row) {
    CRect label;
    List().GetSubItemRect(row, 1, LVIR_LABEL, label);
    CRect inner = label;
    inner.DeflateRect(4, 2);  // the text rectangle (2 in) deflated by 2 more
    // The swatch is a square with the height that remains: a label 16 high leaves 16 - 4 = 12, so
    // it is 12 by 12.
    const CRect swatch(inner.left, inner.top, inner.left + inner.Height(), inner.bottom);
    EXPECT_TRUE(HasFill(*pic, InPicture(List(), *dlg_, swatch), row == 0 ? RGB(255, 0, 0) : RGB(10, 20, 30))) << row;
  }
  bool nameDrawn = false, variesDrawn = false;
  for (const auto& op : pic->ops) {
    if (op.call != kxp::GdiCall::kDrawText) continue;
    nameDrawn = nameDrawn || op.text == L"red";
    variesDrawn = variesDrawn || op.text == std::wstring(List().GetVariesItemText().GetString());
  }
  EXPECT_TRUE(nameDrawn);
  EXPECT_TRUE(variesDrawn) << "a varies colour cell shows the varies text";

  // A click opens the host's true-colour dialog on the cell's colour; the
  // chosen colour is committed as its text; Cancel commits nothing.
  int shown = -1;
  int rounds = 0;
  // The driver stands in for the user and cancels any dialog other than the colour dialog with one
  // entry selected. It captures locals by reference, so it has to be removed before the test ends.
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    ++rounds;
    if (r.stateName != L"TrueColorDialog" || r.selected.size() != 1) return kxp::ModalDialogAnswer::Cancel();
    // stoi needs a numeric entry; the cell holds "red", so the selected entry is "1".
    shown = std::stoi(r.entries[size_t(r.selected[0])]);
    EXPECT_EQ(L"BYBLOCK", r.entries[0]) << "logical colours are offered";
    // The numbers run two behind the positions in the list, so position 46 is colour 45.
    return kxp::ModalDialogAnswer::Ok(2 + 44);  // "45"
  });
  ClickCell(0, 1);
  EXPECT_EQ(1, shown);
  EXPECT_EQ(1, rounds);
  ASSERT_EQ(1u, dlg_->m_commits.size());
  EXPECT_EQ(L"45", dlg_->m_commits[0].text);
  EXPECT_EQ(1, dlg_->m_commits[0].column);
  kxp::SetModalDialogDriver({});
  // The click opens a text editor that is then left unchanged, so it adds no commit of its own.
  ClickCell(1, 0);
  ClickCell(1, 1);
  EXPECT_EQ(1u, dlg_->m_commits.size()) << "cancelled: nothing committed";
}

TEST_F(UiListCtrlTest, ColourSwatchesTakeTheHostColourOfTheirIndex) {
  // Index colours, logical ones included, show what the host gives for their
  // index; 7 follows the model background.
  ZcColorSettings saved;
  ASSERT_TRUE(zcedGetCurrentColors(&saved));
  ZcColorSettings light = saved;
  // On a white model background colour 7 has to be drawn black, which is the third expected fill.
  light.dwGfxModelBkColor = 0xFFFFFF;
  ASSERT_TRUE(zcedSetCurrentColors(&light));
  struct Row {
    const wchar_t* text;
    COLORREF fill;
  };
  // The expected fills are fetched while the light settings are active, the same state in which
  // the list is painted.
  const Row rows[] = {{L"bylayer", zcedGetRGB(256)}, {L"byblock", zcedGetRGB(0)}, {L"7", RGB(0, 0, 0)}};
  List().SetColumnParams(1, 4, 1);
  for (int r = 0; r < 3; ++r) List().SetItemText(r, 1, rows[r].text);
  auto pic = kxp::RenderWindow(dlg_->GetSafeHwnd());
  // The host colours are restored before the first check on the picture, because a failed ASSERT
  // would leave the test early and keep the changed background for others.
  zcedSetCurrentColors(&saved);
  ASSERT_TRUE(pic);
  for (int r = 0; r < 3; ++r) {
    CRect inner;
    List().GetSubItemRect(r, 1, LVIR_LABEL, inner);
    inner.DeflateRect(4, 2);
    const CRect swatch(inner.left, inner.top, inner.left + inner.Height(), inner.bottom);
    EXPECT_TRUE(HasFill(*pic, InPicture(List(), *dlg_, swatch), rows[r].fill)) << rows[r].text;
  }
}

TEST_F(UiListCtrlTest, BackgroundEraseFollowsTheEnabledState) {
  List().SetBkColor(RGB(1, 2, 3));
  List().SetDisabledBkColor(RGB(4, 5, 6));
  CRect client;
  List().GetClientRect(&client);
  for (const bool enabled : {true, false}) {
    List().EnableWindow(enabled);
    auto pic = kxp::RenderWindow(List().GetSafeHwnd());
    ASSERT_TRUE(pic);
    const COLORREF want = enabled ? RGB(1, 2, 3) : RGB(4, 5, 6);
    const COLORREF other = enabled ? RGB(4, 5, 6) : RGB(1, 2, 3);
    bool erased = false, wrong = false;
    for (const auto& op : pic->ops) {
      // Fills smaller than the client area are cells or decorations; what remains is the
      // background erase.
      if (op.call != kxp::GdiCall::kFillRect || op.rect.Width() < client.Width() ||
          op.rect.Height() < client.Height())
        continue;
      erased = erased || op.fillColor == want;
      // Looking for the other state's colour also catches a list that erases twice, first in the
      // wrong colour.
      wrong = wrong || op.fillColor == other;
    }
    EXPECT_TRUE(erased) << enabled;
    EXPECT_FALSE(wrong) << enabled;
  }
  List().EnableWindow(TRUE);
}

TEST_F(UiListCtrlTest, ButtonAndImageCellsDrawTheirParts) {
  // Init made the image list the list's small images and the header's images.
  EXPECT_EQ(List().GetImageCtrl(), List().GetImageList(LVSIL_SMALL));
  EXPECT_EQ(List().GetImageCtrl(), List().GetHeaderCtrl()->GetImageList());
  List().SetColumnParams(4, 5, 1);
  List().SetColumnParams(2, 6, 0);
  // One red 16 x 16 image in the control's list.
  CBitmap bm;
  std::vector<std::uint32_t> px(16 * 16, 0x000000FF);
  ASSERT_TRUE(bm.CreateBitmap(16, 16, 1, 32, px.data()));
  // Add returns the index of the first new image. It must be 0, since the calls below refer to the
  // image by that number.
  ASSERT_EQ(0, List().GetImageCtrl()->Add(&bm, RGB(255, 0, 255)));
  List().SetColumnImage(2, 0);
  List().SetItem(0, 0, LVIF_IMAGE, nullptr, 0, 0, 0, 0);

  auto blitsAt = [&](const kxp::GdiPicture& pic, CPoint at) {
    // Blits are matched by their top-left corner alone, so the size of the image plays no part.
    int n = 0;
    for (const auto& op : pic.ops)
      if (op.call == kxp::GdiCall::kBlt && op.rect.TopLeft() == at) ++n;
    return n;
  };
  auto pic = kxp::RenderWindow(dlg_->GetSafeHwnd());
  ASSERT_TRUE(pic);
  CRect label;
  List().GetSubItemRect(1, 4, LVIR_LABEL, label);
  CRect text = label;
  text.DeflateRect(2, 0);
  // The text rectangle is the label less 2 at each side, and the button is the square at its right
  // end with the row's height as its side.
  const CRect button = InPicture(List(), *dlg_, CRect(text.right - text.Height(), text.top, text.right, text.bottom));
  bool pushFrame = false;
  for (const auto& op : pic->ops)
    if (op.call == kxp::GdiCall::kFrameControl && op.rect == button && ((op.flags >> 16) & DFCS_BUTTONPUSH)) pushFrame = true;
  EXPECT_TRUE(pushFrame);
  // Three black 2 x 2 dots, 4 pixels apart, 2 below the middle.
  const int cx = button.left + button.Width() / 2, cy = button.top + button.Height() / 2 + 2;
  // With the offset -4 the dot spans cx - 5 to cx - 3, with 0 it spans cx - 1 to cx + 1, and with
  // 4 cx + 3 to cx + 5, leaving gaps of 2.
  for (int dx : {-4, 0, 4}) EXPECT_TRUE(HasFill(*pic, CRect(cx + dx - 1, cy - 1, cx + dx + 1, cy + 1), RGB(0, 0, 0))) << dx;
  // The image column: the image at the top-left of the square at the right end.
  CRect imageLabel;
  List().GetSubItemRect(1, 2, LVIR_LABEL, imageLabel);
  imageLabel.DeflateRect(2, 0);
  const CRect square = InPicture(List(), *dlg_, CRect(imageLabel.right - imageLabel.Height(), imageLabel.top, imageLabel.right, imageLabel.bottom));
  EXPECT_EQ(1, blitsAt(*pic, square.TopLeft()));
  // The row image in column 0.
  CRect icon;
  List().GetItemRect(0, &icon, LVIR_ICON);
  EXPECT_EQ(1, blitsAt(*pic, InPicture(List(), *dlg_, icon).TopLeft()));

  // Without the button frame the button is plain background; a button image
  // replaces the dots.
  List().SetButtonFrame(0);
  List().SetColumnButtonImage(4, 0);
  pic = kxp::RenderWindow(dlg_->GetSafeHwnd());
  for (const auto& op : pic->ops)
    EXPECT_FALSE(op.call == kxp::GdiCall::kFrameControl && op.rect == button);
  EXPECT_EQ(1, blitsAt(*pic, button.TopLeft()));
}

TEST_F(UiListCtrlTest, ScrollingCommitsAndRepaintsTheWholeList) {
  for (UINT message : {UINT(WM_HSCROLL), UINT(WM_VSCROLL)}) {
    ClickCell(1, 0);
    ASSERT_NE(nullptr, List().GetEditor());
    kxp::SimulateChars(L"x");
    const std::size_t before = dlg_->m_commits.size();
    // SB_ENDSCROLL moves nothing by itself, so the closed editor and the commit come from the
    // list's handling of the message.
    List().SendMessage(message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    EXPECT_EQ(nullptr, List().GetEditor()) << message;
    EXPECT_EQ(before + 1, dlg_->m_commits.size()) << message;
    // With no editor to close, the repaint comes from the scroll itself.
    List().UpdateWindow();
    // The list is brought to a fully valid state first; otherwise an area left over from the
    // closed editor could pass for the scroll's repaint.
    List().ValidateRect(nullptr);
    ASSERT_FALSE(List().IsInvalid());
    List().SendMessage(message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    EXPECT_TRUE(List().IsInvalid()) << message;
  }
}

TEST_F(UiListCtrlTest, EnsureColumnVisibleCommitsTheEditorFirst) {
  ClickCell(1, 0);
  ASSERT_NE(nullptr, List().GetEditor());
  kxp::SimulateChars(L"x");
  // The commit has to happen even though no scrolling follows, so the editor is closed before the
  // column is looked at.
  EXPECT_EQ(1, List().EnsureColumnVisible(1, 0)) << "a visible column needs no scroll";
  EXPECT_EQ(nullptr, List().GetEditor());
  ASSERT_EQ(1u, dlg_->m_commits.size());
  EXPECT_EQ(1, List().EnsureColumnVisible(9, 0)) << "a column that does not exist";
}

// A column resize, header click or column drag commits the open editor
// before the cells move; other header news leave it open.
TEST_F(UiListCtrlTest, HeaderResizeClickAndDragCommitTheEditor) {
  // Track start is tried in its wide and its ANSI form. Track end and item change are the
  // counterexamples: the editor with its typed text must stay open.
  struct Case {
    UINT code;
    bool commits;
  } cases[] = {{UINT(HDN_BEGINTRACKW), true}, {UINT(HDN_BEGINTRACKA), true}, {UINT(HDN_ITEMCLICKW), true},
               {UINT(HDN_BEGINDRAG), true},   {UINT(HDN_ENDTRACKW), false},  {UINT(HDN_ITEMCHANGEDW), false}};
  CHeaderCtrl* header = List().GetHeaderCtrl();
  ASSERT_NE(nullptr, header);
  for (const Case& c : cases) {
    dlg_->m_commits.clear();
    ClickCell(1, 0);
    ASSERT_NE(nullptr, List().GetEditor()) << c.code;
    kxp::SimulateChars(L"x");
    // The notification is built by hand and sent to the list, which is the header's parent, so no
    // real mouse tracking loop starts.
    NMHEADERW nm{};
    nm.hdr.hwndFrom = header->GetSafeHwnd();
    nm.hdr.idFrom = UINT_PTR(header->GetDlgCtrlID());
    nm.hdr.code = c.code;
    List().SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    kxp::PumpMessages();
    EXPECT_EQ(c.commits ? 1u : 0u, dlg_->m_commits.size()) << c.code;
    EXPECT_EQ(c.commits, List().GetEditor() == nullptr) << c.code;
    // In the cases that leave the editor open, this drops the typed "x"; otherwise the next
    // round's click would commit it and spoil the count.
    List().CancelData();
    kxp::PumpMessages();
  }
}

TEST_F(UiListCtrlTest, RenderedList) {
  List().SetColumnParams(2, 4, 1);
  List().SetItemText(0, 2, L"red");
  List().SetItemText(1, 2, L"BYLAYER");
  List().SetColumnParams(4, 5, 1);
  List().SetCursorPosition(1, 0);
  // The rows on the window colour, the header, lines and texts in others.
  const fndtest::RenderedWindow shot = fndtest::RenderToScratchPng(dlg_->GetSafeHwnd());
  EXPECT_EQ(1u, shot.colours.count(fndtest::PixelOf(GetSysColor(COLOR_WINDOW))));
  // Three colours are a low bar on purpose of robustness: a blank or single-coloured picture
  // fails, while theme and font differences do not.
  EXPECT_GE(shot.colours.size(), 3u);
}

}  // namespace
