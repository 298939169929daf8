// Keyboard state and mouse tracking of the input simulation: keys held
// while their messages are handled, Shift+Tab moving backwards through a
// dialog, WM_MOUSELEAVE after TrackMouseEvent.
#include <mfc/Dialog.h>
#include <mfc/DialogTemplate.h>
#include <mfc/KeyState.h>
#include <mfc/MessageQueue.h>

#include <gtest/gtest.h>

namespace {

// Drives windows through simulated keys and mouse moves and checks the state they see while
// handling them. CKeyWatcher records what its handlers receive, and the tests compare that record
// with what was sent. Key state and the message queue outlive a single test, so the fixture resets
// both before each one and the keyboard again afterwards. Held modifiers last as long as a
// HeldKeys object is in scope.
constexpr UINT IDD_TABS = 7100;

class CKeyWatcher : public CWnd {
public:
  std::vector<std::pair<UINT, bool>> seen;  // key, shift held
  int leaves = 0;

protected:
  // A negative GetKeyState means the key is down. The flag needs both Shift and the key itself
  // down, so it also proves that a key counts as pressed during its own message.
  afx_msg void OnKeyDown(UINT vk, UINT, UINT) { seen.emplace_back(vk, GetKeyState(VK_SHIFT) < 0 && GetKeyState(vk) < 0); }
  afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM) {
    ++leaves;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CKeyWatcher, CWnd)
  ON_WM_KEYDOWN()
  ON_MESSAGE(WM_MOUSELEAVE, &CKeyWatcher::OnMouseLeave)
END_MESSAGE_MAP()

class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    kxp::ResetKeyboard();
  }
  void TearDown() override { kxp::ResetKeyboard(); }
};

TEST_F(InputTest, KeysAreDownWhileHandledAndModifiersCanBeHeld) {
  CKeyWatcher w;
  ASSERT_TRUE(w.CreateEx(0, L"KxTest", L"w", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
  w.SetFocus();
  // Sent without Shift, so its entry must carry false; the B sent while Shift is held must carry
  // true.
  kxp::SimulateKey('A');
  {
    kxp::HeldKeys shift{VK_SHIFT};
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    kxp::SimulateKey('B');
  }
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState('B'), 0);  // released after its messages
  ASSERT_EQ(w.seen.size(), 2u);
  EXPECT_EQ(w.seen[0], std::make_pair(UINT('A'), false));
  EXPECT_EQ(w.seen[1], std::make_pair(UINT('B'), true));
  // The low bit toggles with each press (as Caps Lock shows).
  SHORT before = GetKeyState(VK_CAPITAL) & 1;
  kxp::SimulateKey(VK_CAPITAL);
  EXPECT_NE(GetKeyState(VK_CAPITAL) & 1, before);
  // Codes outside the 256-key table, below and above, must read as 0.
  EXPECT_EQ(GetKeyState(-1), 0);
  EXPECT_EQ(GetKeyState(300), 0);
  w.DestroyWindow();
}

TEST_F(InputTest, ShiftTabMovesFocusBackwards) {
  kxp::DialogTemplate t(IDD_TABS, L"Tabs", CRect(0, 0, 120, 80));
  // Tab order follows the order of adding: 11, 12, 13.
  t.AddEdit(11, CRect(5, 5, 100, 15)).AddEdit(12, CRect(5, 20, 100, 30)).AddEdit(13, CRect(5, 35, 100, 45));
  kxp::RegisterDialogTemplate(t);
  CDialog dlg(IDD_TABS);
  ASSERT_TRUE(dlg.Create(IDD_TABS));
  dlg.ShowWindow(SW_SHOW);
  // Starting in the middle leaves room both ways: Tab goes to 13, then Shift+Tab to 12, 11 and
  // round to 13.
  dlg.GetDlgItem(12)->SetFocus();
  kxp::SimulateKey(VK_TAB);
  EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), 13);
  {
    kxp::HeldKeys shift{VK_SHIFT};
    kxp::SimulateKey(VK_TAB);
    EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), 12);
    kxp::SimulateKey(VK_TAB);
    EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), 11);
    kxp::SimulateKey(VK_TAB);  // wraps to the last
    EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), 13);
  }
  dlg.DestroyWindow();
  // Templates are registered globally, so this one is removed for the sake of other tests.
  kxp::UnregisterDialogTemplate(IDD_TABS);
}

TEST_F(InputTest, MouseLeaveIsSentOnceAfterTracking) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, L"KxTest", L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CKeyWatcher a, b;
  // a covers x from 0 to 90 and b from 100 to 190, so a move to x = 150 leaves a and enters b.
  ASSERT_TRUE(a.Create(L"KxTest", L"a", WS_CHILD | WS_VISIBLE, CRect(0, 0, 90, 90), &top, 1));
  ASSERT_TRUE(b.Create(L"KxTest", L"b", WS_CHILD | WS_VISIBLE, CRect(100, 0, 190, 90), &top, 2));
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(10, 10));
  // The same structure is reused below with other flags, and last with a wrong size.
  TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, a.m_hWnd, 0};
  ASSERT_TRUE(TrackMouseEvent(&tme));
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(20, 20));  // still inside: nothing
  EXPECT_EQ(a.leaves, 0);
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(150, 20));
  EXPECT_EQ(a.leaves, 1);
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(10, 20));
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(150, 20));
  EXPECT_EQ(a.leaves, 1);  // one-shot: tracking must be asked for again
  ASSERT_TRUE(TrackMouseEvent(&tme));
  // The cancel must name the same window as the request it withdraws; the count then stays at 1.
  tme.dwFlags = TME_LEAVE | TME_CANCEL;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(150, 30));
  EXPECT_EQ(a.leaves, 1);
  // cbSize must match the structure, so a size of 3 is rejected.
  tme.cbSize = 3;
  EXPECT_FALSE(TrackMouseEvent(&tme));
  top.DestroyWindow();
}

}  // namespace
