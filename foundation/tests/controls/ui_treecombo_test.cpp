// The tree combo box: the pop-up's size and place, opening and closing with
// clicks, choosing with the mouse and the keyboard (folders only when
// allowed), the report to the dialog before the combo shows the item, and
// the wheel.
#include <foundation/CKxUiTreeComboBox.h>

#include <mfc/CursorPosition.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CDialogFrame : public CFrameWnd {
public:
  CKxUiTreeComboBox* combo = nullptr;
  std::vector<HTREEITEM> chosen;
  std::vector<std::wstring> textAtReport;
  BOOL OnWndMsg(UINT m, WPARAM w, LPARAM l, LRESULT* r) override {
    if (m == CKxUiTreeComboBox::kItemChosen) {
      chosen.push_back(reinterpret_cast<HTREEITEM>(w));
      CString t;
      combo->GetWindowText(t);
      if (combo->GetCount() > 0) combo->GetLBText(0, t);
      textAtReport.push_back(t.GetString());
    }
    return CFrameWnd::OnWndMsg(m, w, l, r);
  }
};

class TreeComboTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    ASSERT_TRUE(frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 500, 600)));
    frame_.combo = &combo_;
    ASSERT_TRUE(combo_.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(20, 20, 170, 44), &frame_, 12));
    combo_.Init(0, 0);
    root_ = combo_.insertItem(L"Корень", 1);
    a_ = combo_.insertItem(L"A", 2, root_);
    b_ = combo_.insertItem(L"B", 3, root_);
    b1_ = combo_.insertItem(L"B1", 4, b_);
    c_ = combo_.insertItem(L"C", 5, root_);
    combo_.GetTreeCtrl().ExpandAll(TVE_EXPAND);
  }
  void TearDown() override {
    combo_.DestroyWindow();
    frame_.DestroyWindow();
  }
  void ClickCombo() {
    CRect r;
    combo_.GetWindowRect(&r);
    kxp::SimulateMouse(WM_LBUTTONDOWN, r.CenterPoint(), MK_LBUTTON);
    kxp::SimulateMouse(WM_LBUTTONUP, r.CenterPoint());
  }
  void ClickItem(HTREEITEM h) {
    combo_.GetTreeCtrl().EnsureVisible(h);  // the tree may have scrolled while it was small
    CRect r;
    combo_.GetTreeCtrl().GetItemRect(h, &r, TRUE);
    CPoint p = r.CenterPoint();
    combo_.GetTreeCtrl().ClientToScreen(&p);
    kxp::SimulateMouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
    kxp::SimulateMouse(WM_LBUTTONUP, p);
  }
  bool PopupVisible() { return combo_.GetTreeCtrl().IsWindowVisible() != FALSE; }
  CString ComboText() {
    CString t;
    if (combo_.GetCount() > 0) combo_.GetLBText(0, t);
    return t;
  }

  CDialogFrame frame_;
  CKxUiTreeComboBox combo_;
  HTREEITEM root_ = nullptr, a_ = nullptr, b_ = nullptr, b1_ = nullptr, c_ = nullptr;
};

TEST_F(TreeComboTest, PopupIsSizedFromTheComboAndOpensBelowIt) {
  CRect client;
  combo_.GetClientRect(&client);
  EXPECT_EQ(client.Width(), combo_.getDroppedWidth());
  EXPECT_EQ(300, combo_.getDroppedHeight());
  const DWORD style = combo_.GetTreeCtrl().GetStyle();
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_FALSE(PopupVisible());
  ClickCombo();
  EXPECT_TRUE(PopupVisible());
  EXPECT_EQ(1, combo_.isShowDrop());
  CRect combo, popup;
  combo_.GetWindowRect(&combo);
  combo_.GetTreeCtrl().GetWindowRect(&popup);
  EXPECT_EQ(CRect(combo.left, combo.bottom + 1, combo.left + client.Width(), combo.bottom + 301), popup);
  ClickCombo();  // closes and stays closed
  EXPECT_FALSE(PopupVisible());
  EXPECT_EQ(0, combo_.isShowDrop());
  ClickCombo();
  EXPECT_TRUE(PopupVisible());

  CKxUiTreeComboBox sized;
  ASSERT_TRUE(sized.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(20, 60, 170, 84), &frame_, 13));
  sized.Init(222, 111);
  EXPECT_EQ(222, sized.getDroppedWidth());
  EXPECT_EQ(111, sized.getDroppedHeight());
  sized.DestroyWindow();
}

TEST_F(TreeComboTest, LosingTheFocusClosesAndKeepsTheFlagOnlyWithTheMouseOverTheCombo) {
  CRect combo;
  combo_.GetWindowRect(&combo);
  struct Case {
    CPoint cursor;
    int flagAfter;
  };
  const Case cases[] = {{CPoint(combo.left + 5, combo.bottom + 150), 0},  // over the pop-up
                        {CPoint(combo.right + 100, combo.top), 0},        // over the dialog
                        {combo.CenterPoint(), 1}};  // over the combo's inner combo box
  for (const Case& c : cases) {
    ClickCombo();
    ASSERT_TRUE(PopupVisible());
    ::SetCursorPos(c.cursor.x, c.cursor.y);
    frame_.SetFocus();
    EXPECT_FALSE(PopupVisible());
    EXPECT_EQ(c.flagAfter, combo_.isShowDrop());
    combo_.setIsShowDrop(0);
  }
}

TEST_F(TreeComboTest, ChoosingReportsBeforeTheComboShowsTheItem) {
  combo_.setSelectedItem(c_);
  EXPECT_EQ(CString(L"C"), ComboText());
  ClickCombo();
  ClickItem(b_);  // has a child: not chosen while folder selection is off
  EXPECT_TRUE(PopupVisible());
  EXPECT_TRUE(frame_.chosen.empty());
  ClickItem(a_);
  ASSERT_EQ(1u, frame_.chosen.size());
  EXPECT_EQ(a_, frame_.chosen[0]);
  EXPECT_EQ(L"C", frame_.textAtReport[0]);  // the report comes first
  EXPECT_EQ(CString(L"A"), ComboText());
  EXPECT_FALSE(PopupVisible());
  EXPECT_EQ(2u, combo_.getSelectedItemData());
  // The focus given to the combo goes on to its inner combo box.
  EXPECT_EQ(combo_.GetComboBoxCtrl()->GetSafeHwnd(), CWnd::GetFocus()->GetSafeHwnd());
  ClickCombo();  // a choice closed it: the next click opens it again
  EXPECT_TRUE(PopupVisible());

  combo_.setEnableSelectFolder(1);
  ClickItem(b_);
  ASSERT_EQ(2u, frame_.chosen.size());
  EXPECT_EQ(b_, frame_.chosen[1]);
  EXPECT_EQ(CString(L"B"), ComboText());
}

TEST_F(TreeComboTest, EnterChoosesAndEscapeOnlyCloses) {
  combo_.GetTreeCtrl().SelectItem(c_);  // remembered for the next opening
  ClickCombo();
  EXPECT_EQ(c_, combo_.GetTreeCtrl().GetSelectedItem());
  kxp::SimulateKey(VK_ESCAPE);
  EXPECT_FALSE(PopupVisible());
  EXPECT_TRUE(frame_.chosen.empty());
  combo_.setIsShowDrop(0);
  ClickCombo();
  kxp::SimulateKey(VK_RETURN);
  ASSERT_EQ(1u, frame_.chosen.size());
  EXPECT_EQ(c_, frame_.chosen[0]);
  EXPECT_EQ(CString(L"C"), ComboText());
  EXPECT_FALSE(PopupVisible());
}

TEST_F(TreeComboTest, ShowingNoItemLeavesOneEmptyEntry) {
  combo_.setSelectedItem(c_);
  combo_.setSelectedItem(nullptr);
  ASSERT_EQ(1, combo_.GetCount());
  EXPECT_EQ(CString(), ComboText());
  EXPECT_EQ(0, combo_.GetCurSel());
}

TEST_F(TreeComboTest, WheelMovesTheRememberedItemAmongSiblings) {
  combo_.setSelectedItem(a_);
  auto wheel = [&](int delta) { combo_.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, short(delta)), 0); };
  wheel(-120);
  EXPECT_EQ(b_, combo_.GetTreeCtrl().GetRemembered());
  EXPECT_EQ(CString(L"A"), ComboText());  // the text waits for a choice
  // The wheel over the combo reaches its inner combo box, which passes it on.
  combo_.GetComboBoxCtrl()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, short(-240)), 0);
  EXPECT_EQ(c_, combo_.GetTreeCtrl().GetRemembered());
  wheel(-360);  // past the last sibling: unchanged
  EXPECT_EQ(c_, combo_.GetTreeCtrl().GetRemembered());
  wheel(120);  // up from the caret (still A): before the first, unchanged
  EXPECT_EQ(c_, combo_.GetTreeCtrl().GetRemembered());
}

}  // namespace
