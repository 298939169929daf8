// The basic controls: editing, clicking, lists, their messages and the
// notifications their parent receives.
#include <mfc/Controls.h>
#include <mfc/MessageQueue.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A parent that records every notification as "id:code".
class CParentWnd : public CWnd {
public:
  std::vector<std::wstring> notes;
  // Ids of the buttons whose drawing was left to the parent.
  std::vector<UINT> drawn;
  std::vector<std::pair<UINT, UINT>> scrolls;  // code, position

  // WM_COMMAND carries the control id in the low word of wParam and the notification code in the
  // high word. The note is taken before the base class runs, so the order of notes is the order of
  // arrival.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    notes.push_back(std::to_wstring(LOWORD(wParam)) + L":" + std::to_wstring(HIWORD(wParam)));
    return CWnd::OnCommand(wParam, lParam);
  }

protected:
  // Nothing is painted here; the id is noted so that a test can tell who was asked to draw.
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    drawn.push_back(UINT(id));
    EXPECT_EQ(dis->CtlType, UINT(ODT_BUTTON));
  }
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar*) { scrolls.emplace_back(code, pos); }
  DECLARE_MESSAGE_MAP()
};

// The two handlers below are reached through this map. OnCommand is a virtual function and needs
// no entry.
BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
  ON_WM_DRAWITEM()
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

std::wstring N(int id, int code) { return std::to_wstring(id) + L":" + std::to_wstring(code); }

// Owns the parent window and checks for leaked windows. Controls are locals of the test body, so
// they are destroyed before TearDown runs; once the parent is gone too, the window count must be
// back at the value taken before the parent was created.
class ControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    // Must be read before the parent is created, or the comparison in TearDown would be off by
    // one.
    baseline_ = kxp::LiveWindowCount();
    ASSERT_TRUE(parent.CreateEx(0, L"KxTest", L"parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  void TearDown() override {
    parent.DestroyWindow();
    EXPECT_EQ(kxp::LiveWindowCount(), baseline_);
  }
  CString Text(CWnd& w) {
    CString s;
    w.GetWindowText(s);
    return s;
  }
  // SimulateMouse takes screen coordinates, hence the conversion. A plain press is completed with
  // a release at the same point; other messages, such as a double-click, are sent alone. The flags
  // go with the press, and the release carries none.
  void ClickAt(CWnd& w, CPoint client, UINT msgDown = WM_LBUTTONDOWN, UINT flags = 0) {
    w.ClientToScreen(&client);
    kxp::SimulateMouse(msgDown, client, flags);
    if (msgDown == WM_LBUTTONDOWN) kxp::SimulateMouse(WM_LBUTTONUP, client, 0);
  }
  CParentWnd parent;
  int baseline_ = 0;
};

TEST_F(ControlsTest, EditTypingSelectionAndNotifications) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 30), &parent, 11));
  edit.SetFocus();
  EXPECT_EQ(parent.notes, std::vector<std::wstring>{N(11, EN_SETFOCUS)});
  // The focus note is dropped so that the next comparison sees the typing alone.
  parent.notes.clear();
  kxp::SimulateChars(L"abc");
  EXPECT_EQ(Text(edit), CString(L"abc"));
  std::vector<std::wstring> want;
  for (int i = 0; i < 3; ++i) {
    want.push_back(N(11, EN_UPDATE));
    want.push_back(N(11, EN_CHANGE));
  }
  EXPECT_EQ(parent.notes, want);
  EXPECT_TRUE(edit.GetModify());
  // Select "b" and replace it; then backspace and the Delete key.
  edit.SetSel(1, 2);
  int s = 0, e = 0;
  edit.GetSel(s, e);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 2);
  edit.ReplaceSel(L"XYZ");
  EXPECT_EQ(Text(edit), CString(L"aXYZc"));
  // The caret stands after the inserted text, 1 + 3 = 4, with nothing selected. GetSel without
  // arguments packs the start in the low word and the end in the high word.
  EXPECT_EQ(edit.GetSel(), DWORD(MAKELONG(4, 4)));
  kxp::SimulateKey(VK_BACK);
  EXPECT_EQ(Text(edit), CString(L"aXYc"));
  // Backspace removed the Z before the caret; Home moves the caret to 0 so that Delete takes the
  // "a" after it.
  kxp::SimulateKey(VK_HOME);
  kxp::SimulateKey(VK_DELETE);
  EXPECT_EQ(Text(edit), CString(L"XYc"));
  // Undo takes back the latest edit, the Delete, and leaves the earlier backspace in place.
  EXPECT_TRUE(edit.Undo());
  EXPECT_EQ(Text(edit), CString(L"aXYc"));
  // The end -1 means the end of the text.
  edit.SetSel(0, -1);
  edit.GetSel(s, e);
  EXPECT_EQ(e, 4);
}

TEST_F(ControlsTest, EditLimitsReadOnlyAndNumberStyle) {
  CEdit edit, number;
  ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(10, 10, 110, 30), &parent, 12));
  ASSERT_TRUE(number.Create(WS_VISIBLE | ES_NUMBER, CRect(10, 40, 110, 60), &parent, 13));
  edit.LimitText(4);
  EXPECT_EQ(edit.GetLimitText(), 4u);
  edit.SetFocus();
  parent.notes.clear();
  // Four characters fit; "e" and "f" are refused, and the last note is the EN_MAXTEXT sent for
  // such a refusal.
  kxp::SimulateChars(L"abcdef");
  EXPECT_EQ(Text(edit), CString(L"abcd"));
  EXPECT_EQ(parent.notes.back(), N(12, EN_MAXTEXT));
  edit.SetReadOnly(TRUE);
  EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
  // With everything selected, a typed character that got through would replace the whole text, so
  // unchanged text is a strong check.
  edit.SetSel(0, -1);
  kxp::SimulateChars(L"zz");
  EXPECT_EQ(Text(edit), CString(L"abcd"));
  number.SetFocus();
  // The number style drops "a" and "-" one by one and keeps the digits around them.
  kxp::SimulateChars(L"1a2-3");
  EXPECT_EQ(Text(number), CString(L"123"));
  // Setting the text programmatically notifies a change too, and clears the
  // modified flag.
  parent.notes.clear();
  number.SetWindowText(L"77");
  std::vector<std::wstring> want = {N(13, EN_UPDATE), N(13, EN_CHANGE)};
  EXPECT_EQ(parent.notes, want);
  EXPECT_FALSE(number.GetModify());
}

// Comparing the whole list fixes the order: the control losing the focus reports before the one
// gaining it. Nothing precedes the first entry, because no control of this parent had the focus.
// Edit, combo box and list box each use their own codes for these events.
TEST_F(ControlsTest, FocusMovesSendKillBeforeSetNotifications) {
  CEdit edit;
  CComboBox combo;
  CListBox list;
  ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(10, 10, 110, 30), &parent, 1));
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 40, 110, 60), &parent, 2));
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY, CRect(10, 70, 110, 170), &parent, 3));
  edit.SetFocus();
  combo.SetFocus();
  list.SetFocus();
  std::vector<std::wstring> want = {N(1, EN_SETFOCUS),   N(1, EN_KILLFOCUS),  N(2, CBN_SETFOCUS),
                                    N(2, CBN_KILLFOCUS), N(3, LBN_SETFOCUS)};
  EXPECT_EQ(parent.notes, want);
}

// WS_GROUP starts a radio group that runs until the next control with that style. R1 to R3
// therefore form one group and Other starts another, so clicking R3 clears R1 and leaves Other
// checked.
TEST_F(ControlsTest, ButtonsClickCheckAndRadioGroups) {
  CButton push, check, r1, r2, r3, other;
  ASSERT_TRUE(push.Create(L"Go", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 80, 30), &parent, 20));
  ASSERT_TRUE(check.Create(L"Check", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 40, 80, 60), &parent, 21));
  ASSERT_TRUE(r1.Create(L"R1", WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, CRect(100, 10, 160, 30), &parent, 22));
  ASSERT_TRUE(r2.Create(L"R2", WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(100, 40, 160, 60), &parent, 23));
  ASSERT_TRUE(r3.Create(L"R3", WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(100, 70, 160, 90), &parent, 24));
  ASSERT_TRUE(other.Create(L"Other", WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, CRect(200, 10, 260, 30), &parent, 25));
  // Setting the check from code sends no notification, which is why id 25 is missing from the
  // expected list.
  other.SetCheck(BST_CHECKED);
  ClickAt(push, CPoint(5, 5));
  ClickAt(check, CPoint(5, 5));
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);
  ClickAt(check, CPoint(5, 5));
  EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
  ClickAt(r1, CPoint(5, 5));
  ClickAt(r3, CPoint(5, 5));
  EXPECT_EQ(r1.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(r3.GetCheck(), BST_CHECKED);
  EXPECT_EQ(other.GetCheck(), BST_CHECKED);  // another group
  EXPECT_EQ(parent.GetCheckedRadioButton(22, 24), 24);
  std::vector<std::wstring> want = {N(20, BN_CLICKED), N(21, BN_CLICKED), N(21, BN_CLICKED), N(22, BN_CLICKED),
                                    N(24, BN_CLICKED)};
  EXPECT_EQ(parent.notes, want);
  // Pressing and releasing outside is no click.
  parent.notes.clear();
  // Both points are relative to the button, and the second lies far outside it.
  CPoint in(5, 5), out(300, 200);
  push.ClientToScreen(&in);
  push.ClientToScreen(&out);
  kxp::SimulateMouse(WM_LBUTTONDOWN, in, MK_LBUTTON);
  // The press captures the mouse, so the button also gets the release that happens outside it. It
  // then gives up the capture without reporting a click.
  EXPECT_EQ(CWnd::GetCapture(), &push);
  kxp::SimulateMouse(WM_LBUTTONUP, out, 0);
  EXPECT_TRUE(parent.notes.empty());
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  // BM_CLICK and the space bar click too; a disabled button does not.
  push.Click();
  push.SetFocus();
  kxp::SimulateKey(VK_SPACE);
  push.EnableWindow(FALSE);
  push.Click();
  // Three attempts give two notes: the first Click and the space bar count, the Click after
  // disabling does not.
  want = {N(20, BN_CLICKED), N(20, BN_CLICKED)};
  EXPECT_EQ(parent.notes, want);
  parent.CheckDlgButton(21, BST_CHECKED);
  EXPECT_EQ(parent.IsDlgButtonChecked(21), UINT(BST_CHECKED));
}

// Overriding DrawItem makes the button paint itself, so its request does not show up in the
// parent's drawn list.
class COwnerButton : public CButton {
public:
  int draws = 0;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    ++draws;
    EXPECT_EQ(dis->hwndItem, m_hWnd);
  }
};

TEST_F(ControlsTest, OwnerDrawnButtonsAskTheParentOrDrawThemselves) {
  CWnd plain;  // a control with no button object: the parent draws it
  COwnerButton own;
  ASSERT_TRUE(plain.Create(L"Button", L"A", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 80, 30), &parent, 30));
  ASSERT_TRUE(own.Create(L"B", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 40, 80, 60), &parent, 31));
  kxp::PumpMessages();  // paints what is invalid
  EXPECT_EQ(parent.drawn, std::vector<UINT>{30});  // the self-drawing one took its own
  EXPECT_EQ(own.draws, 1);
  // Painting clears the invalid state; otherwise the next pump would ask for the same drawing
  // again.
  EXPECT_FALSE(plain.IsInvalid());
  plain.Invalidate();
  // UpdateWindow paints at once, without waiting for the message pump.
  plain.UpdateWindow();
  EXPECT_EQ(parent.drawn.size(), 2u);
}

TEST_F(ControlsTest, ComboBoxListSelectionAndNotifications) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 10, 150, 30), &parent, 40));
  // CBS_SORT orders without regard to case, so the entries end up as Apple, apricot, banana, pear
  // at 0 to 3. The indexes below rely on that order.
  for (const wchar_t* s : {L"pear", L"Apple", L"banana", L"apricot"}) combo.AddString(s);
  ASSERT_EQ(combo.GetCount(), 4);
  CString t;
  combo.GetLBText(0, t);
  EXPECT_EQ(t, CString(L"Apple"));
  combo.GetLBText(3, t);
  EXPECT_EQ(t, CString(L"pear"));
  EXPECT_EQ(combo.GetLBTextLen(9), CB_ERR);
  EXPECT_EQ(combo.FindString(-1, L"AP"), 0);
  EXPECT_EQ(combo.FindString(0, L"ap"), 1);  // searches after the start, case-insensitive
  EXPECT_EQ(combo.FindString(1, L"ap"), 0);  // and wraps around
  // The exact search still ignores case but compares the whole entry, so "apr" finds nothing.
  EXPECT_EQ(combo.FindStringExact(-1, L"APRICOT"), 1);
  EXPECT_EQ(combo.FindStringExact(-1, L"apr"), CB_ERR);
  EXPECT_EQ(combo.SelectString(-1, L"ban"), 2);
  EXPECT_EQ(Text(combo), CString(L"banana"));
  combo.SetItemData(2, 99);
  EXPECT_EQ(combo.GetItemData(2), 99u);
  // DeleteString returns how many entries remain. With Apple gone, banana moves from 2 to 1 and
  // takes its selection and its item data 99 along.
  EXPECT_EQ(combo.DeleteString(0), 3);
  EXPECT_EQ(combo.GetCurSel(), 1);  // the selection follows its entry
  EXPECT_EQ(combo.GetItemData(1), 99u);
  // An index past the end fails and also clears the selection.
  EXPECT_EQ(combo.SetCurSel(7), CB_ERR);
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_TRUE(parent.notes.empty());  // programmatic changes do not notify
  // The user picks an entry: the list drops down, the selection changes, it closes.
  ASSERT_TRUE(kxp::UserSelectComboItem(combo.m_hWnd, 2));
  std::vector<std::wstring> want = {N(40, CBN_DROPDOWN), N(40, CBN_SELCHANGE), N(40, CBN_SELENDOK),
                                    N(40, CBN_CLOSEUP)};
  EXPECT_EQ(parent.notes, want);
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_FALSE(combo.GetDroppedState());
  // Arrow keys move the selection and notify.
  parent.notes.clear();
  combo.SetFocus();
  kxp::SimulateKey(VK_UP);
  EXPECT_EQ(combo.GetCurSel(), 1);
  // Taking the focus adds a note of its own, so just the last one is compared.
  EXPECT_EQ(parent.notes.back(), N(40, CBN_SELCHANGE));
  combo.ResetContent();
  EXPECT_EQ(combo.GetCount(), 0);
  EXPECT_EQ(combo.GetCurSel(), -1);
}

TEST_F(ControlsTest, DropDownComboEditsItsText) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 150, 30), &parent, 41));
  combo.AddString(L"one");
  combo.AddString(L"two");
  // The box is unsorted, so the insertion gives zero, one, two. Index 9 is past the end of the
  // list and is refused.
  EXPECT_EQ(combo.InsertString(0, L"zero"), 0);
  EXPECT_EQ(combo.InsertString(9, L"bad"), CB_ERR);
  combo.SetFocus();
  parent.notes.clear();
  kxp::SimulateChars(L"tw");
  EXPECT_EQ(Text(combo), CString(L"tw"));
  std::vector<std::wstring> want = {N(41, CBN_EDITUPDATE), N(41, CBN_EDITCHANGE), N(41, CBN_EDITUPDATE),
                                    N(41, CBN_EDITCHANGE)};
  EXPECT_EQ(parent.notes, want);
  // Typing does not select an entry, even though "tw" is the beginning of "two".
  EXPECT_EQ(combo.GetCurSel(), -1);
  combo.SetWindowText(L"two");
  EXPECT_EQ(combo.GetCurSel(), 2);  // the text matches an entry
}

TEST_F(ControlsTest, ListBoxSingleSelectionByMouseAndKeys) {
  CListBox list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY, CRect(10, 10, 110, 74), &parent, 50));  // four rows of 16
  for (int i = 0; i < 10; ++i) list.AddString((L"item " + std::to_wstring(i)).c_str());
  // y = 16 * 2 + 3 = 35 falls in the third row, which covers 32 to 47, so entry 2 is hit while the
  // list is unscrolled.
  ClickAt(list, CPoint(5, 16 * 2 + 3));
  EXPECT_EQ(list.GetCurSel(), 2);
  ClickAt(list, CPoint(5, 16 * 2 + 3));  // the same entry again: no change
  ClickAt(list, CPoint(5, 16 * 2 + 3), WM_LBUTTONDBLCLK);
  // The first click brings the focus and a change, the second click adds nothing, and the
  // double-click adds its own note.
  std::vector<std::wstring> want = {N(50, LBN_SETFOCUS), N(50, LBN_SELCHANGE), N(50, LBN_DBLCLK)};
  EXPECT_EQ(parent.notes, want);
  // Keys move the selection and scroll it into view.
  kxp::SimulateKey(VK_END);
  EXPECT_EQ(list.GetCurSel(), 9);
  // Four rows are visible, so showing entry 9 at the bottom puts entry 6 at the top. The rectangle
  // of entry 9 then starts at row 9 - 6 = 3.
  EXPECT_EQ(list.GetTopIndex(), 6);
  CRect item;
  ASSERT_EQ(list.GetItemRect(9, &item), 0);
  EXPECT_EQ(item.top, 3 * 16);
  BOOL outside = TRUE;
  // y = 17 is in visible row 1, and 6 + 1 = 7: the answer takes the scrolling into account.
  // Starting with outside as TRUE shows that the call resets it.
  EXPECT_EQ(list.ItemFromPoint(CPoint(5, 17), outside), 7u);
  EXPECT_FALSE(outside);
  // Out of range and multi-selection-only messages fail.
  EXPECT_EQ(list.SetCurSel(10), LB_ERR);
  EXPECT_EQ(list.GetSelCount(), LB_ERR);
  EXPECT_EQ(list.SetSel(1), LB_ERR);
}

// In the multiple style a plain click toggles one entry, so 1 and 4 become 1 and 5. In the
// extended style a plain click starts over at entry 1, Shift extends to 3 and gives three entries,
// and Ctrl takes out entry 2, leaving 1 and 3.
TEST_F(ControlsTest, ListBoxMultipleAndExtendedSelection) {
  CListBox multi, ext, quiet;
  ASSERT_TRUE(multi.Create(WS_VISIBLE | LBS_NOTIFY | LBS_MULTIPLESEL, CRect(10, 10, 110, 200), &parent, 60));
  ASSERT_TRUE(ext.Create(WS_VISIBLE | LBS_NOTIFY | LBS_EXTENDEDSEL, CRect(120, 10, 220, 200), &parent, 61));
  ASSERT_TRUE(quiet.Create(WS_VISIBLE, CRect(230, 10, 330, 200), &parent, 62));
  for (int i = 0; i < 6; ++i) {
    std::wstring s = L"e" + std::to_wstring(i);
    multi.AddString(s.c_str());
    ext.AddString(s.c_str());
    quiet.AddString(s.c_str());
  }
  // SetCurSel belongs to single selection and fails on a list with several; SetSel is used
  // instead.
  EXPECT_EQ(multi.SetCurSel(1), LB_ERR);
  multi.SetSel(1);
  multi.SetSel(4);
  ClickAt(multi, CPoint(5, 16 * 4 + 2));  // toggles entry 4 off
  ClickAt(multi, CPoint(5, 16 * 5 + 2));  // and 5 on
  int sel[6] = {};
  ASSERT_EQ(multi.GetSelItems(6, sel), 2);
  EXPECT_EQ(sel[0], 1);
  EXPECT_EQ(sel[1], 5);
  ClickAt(ext, CPoint(5, 16 * 1 + 2));
  ClickAt(ext, CPoint(5, 16 * 3 + 2), WM_LBUTTONDOWN, MK_SHIFT);
  EXPECT_EQ(ext.GetSelCount(), 3);
  ClickAt(ext, CPoint(5, 16 * 2 + 2), WM_LBUTTONDOWN, MK_CONTROL);
  EXPECT_EQ(ext.GetSelCount(), 2);
  EXPECT_EQ(ext.GetSel(2), 0);
  // The focus is moved before the notes are cleared, because the extended list reports losing it.
  quiet.SetFocus();
  parent.notes.clear();
  ClickAt(quiet, CPoint(5, 2));
  EXPECT_EQ(quiet.GetCurSel(), 0);
  EXPECT_TRUE(parent.notes.empty());  // no LBS_NOTIFY, no notifications
}

TEST_F(ControlsTest, ProgressBarRangePositionAndStep) {
  CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(10, 10, 210, 30), &parent, 70));
  bar.SetRange32(0, 50);
  int lo = -1, hi = -1;
  bar.GetRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 50);
  EXPECT_EQ(bar.SetPos(30), 0);
  EXPECT_EQ(bar.SetPos(80), 30);
  EXPECT_EQ(bar.GetPos(), 50);  // clamped
  bar.SetPos(45);
  // The return value is the previous step, so this also checks the default of 10.
  EXPECT_EQ(bar.SetStep(10), 10);
  bar.StepIt();  // 55 is past the end: starts over
  // Stepping past the end carries the excess over, 45 + 10 - 50 = 5, whereas SetPos stops at the
  // limit.
  EXPECT_EQ(bar.GetPos(), 5);
  // OffsetPos returns the old position 5, and 5 - 20 = -15 is held at the lower limit 0.
  EXPECT_EQ(bar.OffsetPos(-20), 5);
  EXPECT_EQ(bar.GetPos(), 0);
}

TEST_F(ControlsTest, ScrollBarClampsToPageAndTellsItsParent) {
  CScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_HORZ, CRect(10, 10, 210, 27), &parent, 80));
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 95;
  bar.SetScrollInfo(&si);
  EXPECT_EQ(bar.GetScrollPos(), 90);  // the last page starts at 99 - 10 + 1
  int lo = 0, hi = 0;
  bar.GetScrollRange(&lo, &hi);
  EXPECT_EQ(hi, 99);
  bar.SetFocus();
  kxp::SimulateKey(VK_RIGHT);
  // One key press sends two messages, the movement and then the end of scrolling. ASSERT stops the
  // test before the list is indexed if either is missing.
  ASSERT_EQ(parent.scrolls.size(), 2u);
  EXPECT_EQ(parent.scrolls[0].first, UINT(SB_LINEDOWN));
  EXPECT_EQ(parent.scrolls[1].first, UINT(SB_ENDSCROLL));
}

TEST_F(ControlsTest, DisabledScrollBarArrowsDoNotScroll) {
  CScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_HORZ, CRect(10, 10, 210, 27), &parent, 81));
  EXPECT_EQ(bar.GetDisabledArrows(), UINT(ESB_ENABLE_BOTH));
  // The result tells whether the state changed, so asking for the current state gives FALSE.
  EXPECT_FALSE(bar.EnableScrollBar(ESB_ENABLE_BOTH));  // already so
  EXPECT_FALSE(bar.EnableScrollBar(4));                // not an arrow flag
  EXPECT_TRUE(bar.EnableScrollBar(ESB_DISABLE_RTDN));
  // ESB_DISABLE_RIGHT and ESB_DISABLE_RTDN are the same flag, so this changes nothing.
  EXPECT_FALSE(bar.EnableScrollBar(ESB_DISABLE_RIGHT));
  bar.SetFocus();
  // Only the arrow still enabled scrolls; the page keys do not stand for an arrow.
  struct Step {
    UINT key;
    bool sent;
    UINT code;
  };
  // The code of an entry that sends nothing is not looked at, hence the 0 for VK_RIGHT.
  const Step steps[] = {{VK_RIGHT, false, 0}, {VK_LEFT, true, UINT(SB_LINEUP)}, {VK_NEXT, true, UINT(SB_PAGEDOWN)}};
  for (const Step& step : steps) {
    parent.scrolls.clear();
    kxp::SimulateKey(step.key);
    if (!step.sent) {
      EXPECT_TRUE(parent.scrolls.empty()) << step.key;
    } else {
      ASSERT_EQ(parent.scrolls.size(), 2u) << step.key;
      EXPECT_EQ(parent.scrolls[0].first, step.code);
    }
  }
  EXPECT_TRUE(bar.EnableScrollBar(ESB_DISABLE_BOTH));
  EXPECT_EQ(bar.GetDisabledArrows(), UINT(ESB_DISABLE_BOTH));
  parent.scrolls.clear();
  kxp::SimulateKey(VK_LEFT);
  EXPECT_TRUE(parent.scrolls.empty());
  // Called without an argument, EnableScrollBar turns both arrows on again.
  EXPECT_TRUE(bar.EnableScrollBar());
  kxp::SimulateKey(VK_RIGHT);
  EXPECT_EQ(parent.scrolls.size(), 2u);
}

TEST_F(ControlsTest, StaticLabelsAreTransparentUnlessTheyNotify) {
  CStatic label, link;
  CButton under;
  ASSERT_TRUE(under.Create(L"under", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 200, 100), &parent, 90));
  ASSERT_TRUE(label.Create(L"label", WS_VISIBLE, CRect(20, 20, 80, 40), &parent, 91));
  ASSERT_TRUE(link.Create(L"link", WS_VISIBLE | SS_NOTIFY, CRect(0, 120, 80, 140), &parent, 92));
  // The point lies inside both the button and the label, so the hit test has to choose between
  // them.
  CPoint p(30, 30);
  parent.ClientToScreen(&p);
  // Buttons before labels in the z-order would hide them; here the label lies
  // over the button and lets the click through.
  EXPECT_EQ(kxp::WindowFromPoint(p), under.m_hWnd);
  ClickAt(link, CPoint(5, 5));
  // SS_NOTIFY is what lets this label take the click itself and report it.
  EXPECT_EQ(parent.notes.back(), N(92, STN_CLICKED));
}

}  // namespace
