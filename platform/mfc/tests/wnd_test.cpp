// Windows, message maps, the queue, timers, focus and mouse routing.
#include <mfc/MessageQueue.h>
#include <mfc/Wnd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Handlers append here in the order they run, and tests compare the whole list. The fixture
// empties it before each test; tests empty it again after their setup so that creation messages
// don't get into the comparison.
std::vector<std::wstring> g_log;

void Log(const std::wstring& s) { g_log.push_back(s); }

// A null window becomes "null", so the log also shows focus coming from or going to no window.
std::wstring Name(CWnd* w) {
  if (!w) return L"null";
  CString s;
  w->GetWindowText(s);
  return s.GetString();
}

// The number is known only at run time, so the message map entry names this variable instead of a
// constant. It is set during static initialisation, before a test runs.
const UINT kRegistered = RegisterWindowMessage(L"Kx.Test.Ping");

// Writes a line for each message it handles, starting with the window's title. Tests therefore
// give their windows distinct titles, and the log shows both who got a message and when. The
// handlers don't call the base class.
class CLogWnd : public CWnd {
public:
  // Read afresh on each call, so the title must still be available during WM_NCDESTROY, which logs
  // it too.
  std::wstring Tag() {
    CString s;
    GetWindowText(s);
    return s.GetString();
  }

protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    Log(Tag() + L" create " + std::to_wstring(cs->cx) + L"x" + std::to_wstring(cs->cy));
    // 0 lets creation go on; -1 would make it fail.
    return 0;
  }
  afx_msg void OnSize(UINT, int cx, int cy) { Log(Tag() + L" size " + std::to_wstring(cx) + L"x" + std::to_wstring(cy)); }
  afx_msg void OnDestroy() { Log(Tag() + L" destroy"); }
  afx_msg void OnNcDestroy() { Log(Tag() + L" ncdestroy"); }
  afx_msg void OnLButtonDown(UINT, CPoint p) {
    Log(Tag() + L" down " + std::to_wstring(p.x) + L"," + std::to_wstring(p.y));
  }
  afx_msg void OnTimer(UINT_PTR id) { Log(Tag() + L" timer " + std::to_wstring(id)); }
  afx_msg void OnSetFocus(CWnd* old) { Log(Tag() + L" setfocus from " + Name(old)); }
  afx_msg void OnKillFocus(CWnd* next) { Log(Tag() + L" killfocus to " + Name(next)); }
  afx_msg void OnShowWindow(BOOL show, UINT) { Log(Tag() + (show ? L" shown" : L" hidden")); }
  afx_msg void OnEnable(BOOL on) { Log(Tag() + (on ? L" enabled" : L" disabled")); }
  afx_msg void OnKeyDown(UINT vk, UINT, UINT) { Log(Tag() + L" key " + std::to_wstring(vk)); }
  afx_msg LRESULT OnApp(WPARAM w, LPARAM) {
    Log(Tag() + L" app " + std::to_wstring(w));
    // The answer depends on the argument, so a test can see that both the parameter and the result
    // passed through: 4 gives 40.
    return LRESULT(w * 10);
  }
  afx_msg LRESULT OnPing(WPARAM, LPARAM) {
    Log(Tag() + L" ping");
    return 7;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLogWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_NCDESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_TIMER()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_SHOWWINDOW()
  ON_WM_ENABLE()
  ON_WM_KEYDOWN()
  ON_MESSAGE(WM_APP + 1, &CLogWnd::OnApp)
  ON_REGISTERED_MESSAGE(kRegistered, &CLogWnd::OnPing)
END_MESSAGE_MAP()

// A derived class adds entries and inherits the rest of the map.
class CDerivedWnd : public CLogWnd {
protected:
  // The fixed text, without the title, shows in the log that the derived class's handler ran.
  afx_msg LRESULT OnApp2(WPARAM, LPARAM) {
    Log(L"derived app2");
    return 0;
  }
  // Handles a message CLogWnd also handles. The derived map is searched first and this doesn't
  // call the base, so "top destroy" isn't logged for such a window.
  afx_msg void OnDestroy() { Log(L"derived destroy"); }
  DECLARE_MESSAGE_MAP()
};

// The second argument is the link to the inherited entries. Naming CWnd here would skip CLogWnd's
// map, and the inherited handlers would no longer be reached.
BEGIN_MESSAGE_MAP(CDerivedWnd, CLogWnd)
  ON_MESSAGE(WM_APP + 2, &CDerivedWnd::OnApp2)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

class WndTest : public ::testing::Test {
protected:
  // Messages and timers left by an earlier test would otherwise be delivered into this one.
  void SetUp() override {
    g_log.clear();
    kxp::ResetMessageQueue();
    // Windows alive before the test are counted, so that TearDown compares against them and not
    // against zero.
    baseline_ = kxp::LiveWindowCount();
  }
  // Runs after the test body has returned and its local windows have been destructed, so a window
  // left to its destructor doesn't count as a leak.
  void TearDown() override {
    kxp::ResetMessageQueue();
    EXPECT_EQ(kxp::LiveWindowCount(), baseline_);
  }
  int baseline_ = 0;
};

TEST_F(WndTest, CreationSendsCreateThenSizeAndMapsChainToBase) {
  CDerivedWnd top;
  // The rectangle gives edges, not a size: 100 to 300 by 100 to 250 is 200x150. WM_CREATE reports
  // that outer size and WM_SIZE the client area.
  ASSERT_TRUE(top.CreateEx(0, L"KxTest", L"top", WS_POPUP | WS_VISIBLE | WS_BORDER, CRect(100, 100, 300, 250),
                           nullptr, 0));
  // WS_BORDER takes one pixel on each side of the client area.
  std::vector<std::wstring> want = {L"top create 200x150", L"top size 198x148", L"top shown"};
  EXPECT_EQ(g_log, want);
  g_log.clear();
  EXPECT_EQ(top.SendMessage(WM_APP + 1, 4), 40);  // inherited entry
  top.SendMessage(WM_APP + 2);                   // own entry
  EXPECT_EQ(top.SendMessage(kRegistered), 7);
  top.DestroyWindow();
  // OnDestroy comes from the derived map and OnNcDestroy from the inherited one, so one
  // destruction uses both classes.
  want = {L"top app 4", L"derived app2", L"top ping", L"derived destroy", L"top ncdestroy"};
  EXPECT_EQ(g_log, want);
  // The object lets go of its handle although OnNcDestroy doesn't call the base handler.
  EXPECT_EQ(top.m_hWnd, nullptr);
}

TEST_F(WndTest, RegisteredMessagesAreStableByNameIgnoringCase) {
  UINT a = RegisterWindowMessage(L"Kx.Other");
  // Registered messages lie in 0xC000 to 0xFFFF, above the WM_APP range, so they can't collide
  // with numbers such as WM_APP + 1.
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessage(L"KX.OTHER"), a);
  EXPECT_NE(RegisterWindowMessage(L"Kx.Third"), a);
  // 0 is the failure answer, since no valid registered message has that number.
  EXPECT_EQ(RegisterWindowMessage(L""), 0u);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST_F(WndTest, PostedMessagesArriveInOrderAfterSentOnes) {
  CLogWnd w;
  ASSERT_TRUE(w.CreateEx(0, L"KxTest", L"w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  g_log.clear();
  w.PostMessage(WM_APP + 1, 1);
  w.PostMessage(WM_APP + 1, 2);
  // A sent message runs its handler before SendMessage returns, while 1 and 2 are still waiting in
  // the queue.
  w.SendMessage(WM_APP + 1, 9);
  w.PostMessage(WM_APP + 1, 3);
  // The sent message never entered the queue, so just the three posted ones count.
  EXPECT_EQ(kxp::PendingMessageCount(), 3);
  EXPECT_EQ(kxp::PumpMessages(), 3);
  std::vector<std::wstring> want = {L"w app 9", L"w app 1", L"w app 2", L"w app 3"};
  EXPECT_EQ(g_log, want);
  // Messages for a window that is gone are dropped, not delivered.
  w.PostMessage(WM_APP + 1, 4);
  w.DestroyWindow();
  // Destroying the window removes its waiting message at once, with no pump needed.
  EXPECT_EQ(kxp::PendingMessageCount(), 0);
  // The handle names no window, so posting itself fails.
  EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(0x1234), WM_APP, 0, 0));
}

TEST_F(WndTest, TimersFireOnPumpByTheModelClock) {
  CLogWnd w;
  ASSERT_TRUE(w.CreateEx(0, L"KxTest", L"w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  w.SetTimer(1, 100);
  w.SetTimer(2, 250);
  g_log.clear();
  // No time has passed on the model clock, so neither timer is due.
  EXPECT_EQ(kxp::PumpMessages(), 0);
  kxp::AdvanceClock(100);
  kxp::PumpMessages();
  EXPECT_EQ(g_log, std::vector<std::wstring>{L"w timer 1"});
  g_log.clear();
  kxp::AdvanceClock(150);  // now 250: timer 1 (due 200) then timer 2 (due 250), once each
  kxp::PumpMessages();
  std::vector<std::wstring> want = {L"w timer 1", L"w timer 2"};
  EXPECT_EQ(g_log, want);
  g_log.clear();
  EXPECT_TRUE(w.KillTimer(1));
  EXPECT_FALSE(w.KillTimer(1));
  // The clock goes from 250 to 1250. Timer 2 came due at 500, 750, 1000 and 1250, yet fires once:
  // missed periods are merged, not made up for.
  kxp::AdvanceClock(1000);
  kxp::PumpMessages();
  EXPECT_EQ(g_log, std::vector<std::wstring>{L"w timer 2"});
  // GetMessage jumps the clock to a pending timer instead of waiting.
  g_log.clear();
  DWORD before = kxp::ClockNow();
  MSG msg{};
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, UINT(WM_TIMER));
  // Timer 2 is next due at 1500, so the clock moves exactly one period on from 1250.
  EXPECT_EQ(kxp::ClockNow(), before + 250);
  w.KillTimer(2);
  // With nothing left to come, GetMessage answers FALSE instead of hanging.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
}

TEST_F(WndTest, FocusChangeSendsKillThenSet) {
  CLogWnd top, a, b;
  ASSERT_TRUE(top.CreateEx(0, L"KxTest", L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(a.Create(L"KxTest", L"a", WS_VISIBLE, CRect(0, 0, 10, 10), &top, 1));
  ASSERT_TRUE(b.Create(L"KxTest", L"b", WS_VISIBLE, CRect(20, 0, 30, 10), &top, 2));
  a.SetFocus();
  g_log.clear();
  // SetFocus returns the window that had the focus before.
  EXPECT_EQ(b.SetFocus(), &a);
  std::vector<std::wstring> want = {L"a killfocus to b", L"b setfocus from a"};
  EXPECT_EQ(g_log, want);
  EXPECT_EQ(CWnd::GetFocus(), &b);
  // Focus in a child makes its top-level window the active one.
  EXPECT_EQ(CWnd::GetActiveWindow(), &top);
  // Hiding or destroying the focused window takes the focus away.
  g_log.clear();
  b.ShowWindow(SW_HIDE);
  EXPECT_EQ(CWnd::GetFocus(), nullptr);
  // The focus is taken away before the window is told it is hidden, and no other window receives
  // it.
  want = {L"b killfocus to null", L"b hidden"};
  EXPECT_EQ(g_log, want);
  top.DestroyWindow();
}

// A window that takes the focus back while it is losing it (a field that
// refuses what was typed).
class CKeepFocusWnd : public CLogWnd {
public:
  // The focused window as seen from inside WM_KILLFOCUS, kept for the test to check afterwards.
  HWND seenFocus = nullptr;

protected:
  afx_msg void OnKillFocus(CWnd* next) {
    // Has to be read before SetFocus below moves the focus again.
    seenFocus = ::GetFocus();
    Log(Tag() + L" killfocus to " + Name(next));
    // Starts a second focus change inside the first one. It ends there because the other window's
    // OnKillFocus only logs and doesn't take the focus back in turn.
    SetFocus();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeepFocusWnd, CLogWnd)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

TEST_F(WndTest, FocusTakenBackWhileLosingItStaysThere) {
  CLogWnd top, b;
  CKeepFocusWnd a;
  ASSERT_TRUE(top.CreateEx(0, L"KxTest", L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(a.Create(L"KxTest", L"a", WS_VISIBLE, CRect(0, 0, 10, 10), &top, 1));
  ASSERT_TRUE(b.Create(L"KxTest", L"b", WS_VISIBLE, CRect(20, 0, 30, 10), &top, 2));
  a.SetFocus();
  g_log.clear();
  b.SetFocus();
  EXPECT_EQ(a.seenFocus, b.m_hWnd) << "the focus has moved when the loser is told";
  EXPECT_EQ(CWnd::GetFocus(), &a);
  // b.SetFocus() moves the focus and tells a, whose handler calls SetFocus at once. That inner
  // call sends both of its messages, b losing and a gaining. Back in the outer call the focus is
  // no longer b's, so its WM_SETFOCUS to b is left out.
  std::vector<std::wstring> want = {L"a killfocus to b", L"b killfocus to a", L"a setfocus from b"};
  EXPECT_EQ(g_log, want) << "b is told it lost the focus and never hears it gained it";
  top.DestroyWindow();
}

TEST_F(WndTest, HitTestNamesThePartOfTheWindowUnderAScreenPoint) {
  CLogWnd top, child;
  ASSERT_TRUE(top.CreateEx(0, L"KxTest", L"top", WS_POPUP | WS_CAPTION, CRect(100, 100, 300, 300), nullptr, 0));
  ASSERT_TRUE(child.Create(L"KxTest", L"c", WS_VSCROLL | WS_HSCROLL, CRect(10, 10, 110, 110), &top, 1));
  CRect client;
  top.GetClientRect(&client);
  top.ClientToScreen(&client);
  // The client area starts at 100 + 3 across and 100 + 3 + 23 down; the points below are chosen
  // around these edges.
  ASSERT_EQ(CPoint(103, 126), client.TopLeft()) << "frame 3, caption 23";
  CPoint origin(0, 0);
  child.ClientToScreen(&origin);
  // Right and bottom edges lie outside the window, so x 300 is nowhere. x 101 falls in the left
  // frame (100 to 102), y 298 in the bottom frame (297 to 299) and y 110 in the caption (103 to
  // 125). The child is 100 wide with 17-pixel scroll bars, so offset 83 is the first pixel of a
  // bar.
  struct Case {
    CWnd* wnd;
    CPoint screen;
    LRESULT code;
  } cases[] = {
      {&top, CPoint(99, 150), HTNOWHERE},       {&top, CPoint(300, 150), HTNOWHERE},
      {&top, CPoint(150, 200), HTCLIENT},       {&top, CPoint(150, 110), HTCAPTION},
      {&top, CPoint(101, 150), HTBORDER},       {&top, CPoint(150, 298), HTBORDER},
      {&top, CPoint(150, 101), HTBORDER},       {&child, origin + CPoint(5, 5), HTCLIENT},
      {&child, origin + CPoint(83, 5), HTVSCROLL}, {&child, origin + CPoint(5, 83), HTHSCROLL},
  };
  // The message goes straight to the window in question, so it makes no difference that neither
  // window is shown. Its position is in screen coordinates.
  for (const Case& c : cases)
    EXPECT_EQ(c.code, c.wnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.screen.x, c.screen.y)))
        << c.screen.x << "," << c.screen.y;
  top.DestroyWindow();
}

// The caret is the focused window's: hides nest, and a window that gains the
// focus again shows a new caret.
TEST_F(WndTest, CaretHidesNestAndComeBackWithTheFocus) {
  CLogWnd top, a, b;
  ASSERT_TRUE(top.CreateEx(0, L"KxTest", L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(a.Create(L"KxTest", L"a", WS_VISIBLE, CRect(0, 0, 10, 10), &top, 1));
  ASSERT_TRUE(b.Create(L"KxTest", L"b", WS_VISIBLE, CRect(20, 0, 30, 10), &top, 2));
  a.SetFocus();
  EXPECT_FALSE(b.HideCaret()) << "only the focused window has a caret";
  // No hide is in force yet, so there is nothing to undo.
  EXPECT_FALSE(a.ShowCaret()) << "nothing to show back";
  EXPECT_TRUE(a.HideCaret());
  EXPECT_TRUE(a.HideCaret());
  // Two hides need two shows: the count falls from 2 to 1 here, and the caret stays hidden.
  EXPECT_TRUE(a.ShowCaret());
  EXPECT_TRUE(kxp::IsCaretHidden(a.GetSafeHwnd())) << "one hide is still in force";
  EXPECT_TRUE(a.ShowCaret());
  EXPECT_FALSE(kxp::IsCaretHidden(a.GetSafeHwnd()));
  // This hide is deliberately left without its show. It ends with the loss of focus and isn't
  // carried over to the caret made when the window is focused again.
  a.HideCaret();
  b.SetFocus();
  EXPECT_FALSE(kxp::IsCaretHidden(a.GetSafeHwnd()));
  a.SetFocus();
  EXPECT_FALSE(kxp::IsCaretHidden(a.GetSafeHwnd())) << "the focus brings a new caret";
  top.DestroyWindow();
}

TEST_F(WndTest, MouseGoesToTheWindowUnderThePointOrTheCapture) {
  CLogWnd top, a, b;
  ASSERT_TRUE(top.CreateEx(0, L"KxTest", L"top", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 200), nullptr, 0));
  ASSERT_TRUE(a.Create(L"KxTest", L"a", WS_VISIBLE, CRect(10, 10, 60, 40), &top, 1));
  ASSERT_TRUE(b.Create(L"KxTest", L"b", WS_VISIBLE, CRect(70, 10, 120, 40), &top, 2));
  g_log.clear();
  // The top window has no frame, so its client area starts at (100, 100) and b at (170, 110). The
  // press at (175, 115) is logged as 5,5 in b's own coordinates.
  EXPECT_EQ(kxp::SimulateMouse(WM_LBUTTONDOWN, CPoint(175, 115)), b.m_hWnd);
  EXPECT_EQ(kxp::SimulateMouse(WM_LBUTTONDOWN, CPoint(150, 180)), top.m_hWnd);
  // A disabled control does not take the click; it falls to the parent.
  a.EnableWindow(FALSE);
  // The point lies inside a, which covers (110, 110) to (160, 140). With a disabled the parent
  // gets the press, in the parent's coordinates: 20,20.
  EXPECT_EQ(kxp::SimulateMouse(WM_LBUTTONDOWN, CPoint(120, 120)), top.m_hWnd);
  a.EnableWindow(TRUE);
  a.SetCapture();
  // The point is over b, but the capture sends it to a, measured from a's corner: 175 - 110 = 65
  // and 115 - 110 = 5. Client coordinates can therefore lie outside the window's 50 pixels of
  // width.
  EXPECT_EQ(kxp::SimulateMouse(WM_LBUTTONDOWN, CPoint(175, 115)), a.m_hWnd);
  ReleaseCapture();
  // Pressing a control focuses it first.
  std::vector<std::wstring> want = {L"b setfocus from null", L"b down 5,5",        L"top down 50,80",
                                    L"a disabled",           L"top down 20,20",    L"a enabled",
                                    L"b killfocus to a",     L"a setfocus from b", L"a down 65,5"};
  // Neither press on the top window logs a focus change, so b keeps the focus until a is pressed.
  EXPECT_EQ(g_log, want);
  top.DestroyWindow();
}

TEST_F(WndTest, CoordinatesMapBetweenClientAndScreen) {
  CLogWnd top, child;
  ASSERT_TRUE(top.CreateEx(WS_EX_CLIENTEDGE, L"KxTest", L"top", WS_POPUP | WS_CAPTION, CRect(50, 60, 250, 260),
                           nullptr, 0));
  ASSERT_TRUE(child.Create(L"KxTest", L"c", WS_BORDER, CRect(5, 7, 45, 27), &top, 3));
  CRect wr;
  child.GetWindowRect(&wr);
  CPoint origin(0, 0);
  // The frame and caption sizes aren't written into the test; the client origin is asked for, and
  // the child's place is worked out from it.
  top.ClientToScreen(&origin);
  EXPECT_EQ(wr, CRect(origin.x + 5, origin.y + 7, origin.x + 45, origin.y + 27));
  CRect cr;
  child.GetClientRect(&cr);
  // The child is 40x20 outside, and its border takes one pixel from each side.
  EXPECT_EQ(cr, CRect(0, 0, 38, 18));
  // Points outside the client area and negative ones must survive the round trip too, since the
  // mapping is a plain shift with no clipping.
  for (CPoint p : {CPoint(0, 0), CPoint(-3, 11), CPoint(500, -40)}) {
    CPoint q = p;
    child.ClientToScreen(&q);
    child.ScreenToClient(&q);
    EXPECT_EQ(q, p);
  }
  // The last two arguments are width and height, unlike the edges in a CRect.
  child.MoveWindow(10, 10, 20, 20);
  child.GetWindowRect(&wr);
  EXPECT_EQ(wr.Width(), 20);
  EXPECT_EQ(top.GetDlgItem(3), &child);
  EXPECT_EQ(child.GetDlgCtrlID(), 3);
  EXPECT_EQ(child.GetParent(), &top);
  EXPECT_TRUE(top.IsChild(&child));
  EXPECT_EQ(top.GetWindow(GW_CHILD), &child);
  top.DestroyWindow();
}

TEST_F(WndTest, APopUpWithAParentIsNotItsChild) {
  // The grandchild sits in the child, which sits in top. The pop-up is created with the child as
  // its parent and has a child window of its own.
  CLogWnd top, child, grandchild, popup, inPopup;
  ASSERT_TRUE(top.CreateEx(0, L"KxTest", L"top", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
  ASSERT_TRUE(child.Create(L"KxTest", L"c", 0, CRect(5, 5, 100, 100), &top, 1));
  ASSERT_TRUE(grandchild.Create(L"KxTest", L"g", 0, CRect(1, 1, 20, 20), &child, 2));
  ASSERT_TRUE(popup.CreateEx(0, L"KxTest", L"p", WS_POPUP, CRect(0, 0, 10, 10), &child, 0));
  ASSERT_TRUE(inPopup.Create(L"KxTest", L"i", 0, CRect(1, 1, 5, 5), &popup, 3));
  EXPECT_TRUE(::IsChild(top.m_hWnd, grandchild.m_hWnd));
  EXPECT_TRUE(::IsChild(child.m_hWnd, grandchild.m_hWnd));
  EXPECT_FALSE(::IsChild(child.m_hWnd, popup.m_hWnd));
  // Going up from inPopup, the search ends at the pop-up, a top-level window, and doesn't continue
  // to the pop-up's owner.
  EXPECT_FALSE(::IsChild(child.m_hWnd, inPopup.m_hWnd));
  EXPECT_FALSE(::IsChild(top.m_hWnd, inPopup.m_hWnd));
  EXPECT_TRUE(::IsChild(popup.m_hWnd, inPopup.m_hWnd));
  EXPECT_FALSE(::IsChild(grandchild.m_hWnd, child.m_hWnd));
  // Another owner for the pop-up: it stays top-level and nobody's child; a
  // child keeps its parent; an owner that would close a loop is refused.
  EXPECT_EQ(popup.GetOwner(), &child);
  popup.SetOwner(&top);
  EXPECT_EQ(popup.GetOwner(), &top);
  EXPECT_EQ(::GetParent(popup.m_hWnd), top.m_hWnd);
  EXPECT_FALSE(::IsChild(top.m_hWnd, popup.m_hWnd));
  // Owned pop-ups aren't listed among the children: top's first child is the only one, with no
  // next sibling.
  EXPECT_EQ(top.GetWindow(GW_CHILD), &child);
  EXPECT_EQ(child.GetWindow(GW_HWNDNEXT), nullptr);
  // inPopup lives inside the pop-up, so as its owner it would make each depend on the other. The
  // request changes nothing and top stays the owner.
  popup.SetOwner(&inPopup);
  EXPECT_EQ(popup.GetOwner(), &top);
  popup.SetOwner(nullptr);
  EXPECT_EQ(popup.GetOwner(), nullptr);
  // For a child window the call must not move it to another parent.
  child.SetOwner(&popup);
  EXPECT_EQ(child.GetParent(), &top);
  // Its owner was removed above, so the pop-up no longer belongs to top and is destroyed
  // separately.
  popup.DestroyWindow();
  top.DestroyWindow();
}

TEST_F(WndTest, ZOrderDecidesWhichWindowTakesTheMouseAndTopmostStaysAbove) {
  // Three overlapping pop-ups over the same point, created a, b, c (c on top).
  CLogWnd a, b, c, ca, cb;
  // All three cover the same rectangle, so the window found at the test point shows which is
  // frontmost.
  for (CLogWnd* w : {&a, &b, &c})
    ASSERT_TRUE(w->CreateEx(0, L"KxTest", w == &a ? L"a" : w == &b ? L"b" : L"c", WS_POPUP | WS_VISIBLE,
                            CRect(0, 0, 100, 100), nullptr, 0));
  const CPoint at(50, 50);
  EXPECT_EQ(kxp::WindowFromPoint(at), c.m_hWnd);
  // The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE. SWP_NOACTIVATE limits the call to
  // the order, without activation joining in.
  a.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(kxp::WindowFromPoint(at), a.m_hWnd);
  a.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(kxp::WindowFromPoint(at), c.m_hWnd);
  // The first argument is the window to be placed behind, not in front of. From c, b, a the order
  // becomes b, c, a.
  c.SetWindowPos(&b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);  // c goes under b
  EXPECT_EQ(kxp::WindowFromPoint(at), b.m_hWnd);
  // A topmost window stays above one brought to the top later.
  a.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(a.GetExStyle() & WS_EX_TOPMOST);
  // c only rises to the top of the ordinary windows, giving a, c, b.
  c.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(kxp::WindowFromPoint(at), a.m_hWnd);
  // No longer topmost: it goes to the top of the others, until c comes up again.
  a.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(a.GetExStyle() & WS_EX_TOPMOST);
  EXPECT_EQ(kxp::WindowFromPoint(at), a.m_hWnd);
  c.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The order is now c, a, b. That leaves b at the very bottom, where the next step would show it
  // being raised by mistake.
  EXPECT_EQ(kxp::WindowFromPoint(at), c.m_hWnd);
  // "Not topmost" leaves a window that is not topmost where it is.
  b.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(kxp::WindowFromPoint(at), c.m_hWnd);
  // Children are ordered among their siblings the same way.
  ASSERT_TRUE(ca.Create(L"KxTest", L"ca", WS_VISIBLE, CRect(0, 0, 100, 100), &c, 1));
  ASSERT_TRUE(cb.Create(L"KxTest", L"cb", WS_VISIBLE, CRect(0, 0, 100, 100), &c, 2));
  // Siblings start the other way round from top-level windows: the child created first is on top,
  // while among the pop-ups it was the last.
  EXPECT_EQ(kxp::WindowFromPoint(at), ca.m_hWnd);
  ca.SetWindowPos(&cb, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(kxp::WindowFromPoint(at), cb.m_hWnd);
  // GW_CHILD answers with the child at the top of the order, so it changes along with the order.
  EXPECT_EQ(c.GetWindow(GW_CHILD), &cb);
  // The children ca and cb go with their parent c.
  for (CLogWnd* w : {&a, &b, &c}) w->DestroyWindow();
}

TEST_F(WndTest, ShowingAPopUpActivatesItAndGivesItTheFocusUnlessToldNotTo) {
  CLogWnd dlg, edit, popup, quiet;
  ASSERT_TRUE(dlg.CreateEx(0, L"KxTest", L"dlg", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
  ASSERT_TRUE(edit.Create(L"KxTest", L"edit", WS_VISIBLE, CRect(10, 10, 90, 30), &dlg, 1));
  ASSERT_TRUE(popup.CreateEx(0, L"KxTest", L"popup", WS_POPUP, CRect(0, 0, 10, 10), &dlg, 0));
  ASSERT_TRUE(quiet.CreateEx(0, L"KxTest", L"quiet", WS_POPUP, CRect(0, 0, 10, 10), &dlg, 0));
  // Gives the dialog an active window and an inner focus that the steps below can keep or lose.
  edit.SetFocus();
  EXPECT_EQ(CWnd::GetActiveWindow(), &dlg);
  // Shown without activation: the focus stays in the dialog.
  quiet.SetWindowPos(nullptr, 20, 20, 50, 50, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  EXPECT_EQ(CWnd::GetActiveWindow(), &dlg);
  EXPECT_EQ(CWnd::GetFocus(), &edit);
  // Shown: the pop-up is active and, the focus being outside it, takes it.
  popup.SetWindowPos(&CWnd::wndNoTopMost, 30, 40, 60, 70, SWP_SHOWWINDOW);
  EXPECT_EQ(CWnd::GetActiveWindow(), &popup);
  EXPECT_EQ(CWnd::GetFocus(), &popup);
  CRect r;
  popup.GetWindowRect(&r);
  // SetWindowPos takes a width and a height: 30 + 60 = 90 and 40 + 70 = 110.
  EXPECT_EQ(r, CRect(30, 40, 90, 110));
  // Activating the dialog again with the focus inside it keeps that focus.
  edit.SetFocus();
  EXPECT_EQ(CWnd::GetActiveWindow(), &dlg);
  EXPECT_EQ(CWnd::GetFocus(), &edit);
  // Activation sets the focus to the window itself only when the focus lies outside it; the edit
  // field is inside, so it isn't disturbed.
  dlg.SetActiveWindow();
  EXPECT_EQ(CWnd::GetFocus(), &edit);
  quiet.DestroyWindow();
  popup.DestroyWindow();
  dlg.DestroyWindow();
}

// Logs the moment an object is joined to its window, and whether the window was still being
// created then.
class CAttachLogWnd : public CLogWnd {
public:
  void PreSubclassWindow() override {
    Log(Tag() + (kxp::InWindowCreation(this) ? L" attached in creation" : L" attached later"));
  }
};

TEST_F(WndTest, AnObjectIsAttachedBeforeItsWindowsFirstMessage) {
  CAttachLogWnd made, taken;
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, L"KxTest", L"parent", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  g_log.clear();
  // The attachment is logged ahead of WM_CREATE. If it came later, the object's own map couldn't
  // receive the creation messages.
  ASSERT_TRUE(made.Create(L"KxTest", L"made", 0, CRect(0, 0, 10, 10), &parent, 1));
  CWnd plain;
  ASSERT_TRUE(plain.Create(L"KxTest", L"taken", 0, CRect(0, 0, 10, 10), &parent, 2));
  // The window has to be released by its first object before another takes it over. It lives on
  // meanwhile, with just its handle held here.
  const HWND h = plain.Detach();
  ASSERT_TRUE(taken.SubclassWindow(h));
  // The second window logs no create or size line: those messages went to the plain CWnd before
  // the logging object was attached.
  const std::vector<std::wstring> want = {L"made attached in creation", L"made create 10x10", L"made size 10x10",
                                          L"taken attached later"};
  EXPECT_EQ(g_log, want);
  // Takes both children with it, including the one that changed objects.
  parent.DestroyWindow();
}

TEST_F(WndTest, WindowScrollBarsKeepThePositionInsideTheLastPage) {
  CLogWnd w;
  ASSERT_TRUE(w.CreateEx(0, L"KxTest", L"w", WS_POPUP | WS_VSCROLL | WS_HSCROLL, CRect(0, 0, 100, 100), nullptr, 0));
  CRect client;
  w.GetClientRect(&client);
  // Each bar takes 17 pixels: 100 - 17 = 83.
  EXPECT_EQ(client, CRect(0, 0, 83, 83));  // the bars take their width from the client area
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMin = 0;
  si.nMax = 199;
  si.nPage = 50;
  ASSERT_TRUE(w.SetScrollInfo(SB_VERT, &si));
  // The last position still shows a full page: 199 - 50 + 1 = 150.
  EXPECT_EQ(w.GetScrollLimit(SB_VERT), 150);
  // The return value is the old position, 0; the new one is cut from 500 to 150.
  EXPECT_EQ(w.SetScrollPos(SB_VERT, 500), 0);
  EXPECT_EQ(w.GetScrollPos(SB_VERT), 150);
  EXPECT_EQ(w.GetScrollPos(SB_HORZ), 0);  // the bars are independent
  // The page of 50 is kept, so the limit drops to 99 - 50 + 1 = 50 and the position moves down
  // from 150 with it.
  w.SetScrollRange(SB_VERT, 0, 99);
  EXPECT_EQ(w.GetScrollPos(SB_VERT), 50);
  w.DestroyWindow();
}

TEST_F(WndTest, DestroyGoesParentFirstThenChildrenNcDestroyInReverse) {
  CLogWnd top;
  CLogWnd child;
  ASSERT_TRUE(top.CreateEx(0, L"KxTest", L"top", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(child.Create(L"KxTest", L"child", 0, CRect(0, 0, 10, 10), &top, 1));
  g_log.clear();
  // Saved beforehand, because destruction sets m_hWnd to null.
  HWND h = top.m_hWnd;
  EXPECT_TRUE(top.DestroyWindow());
  EXPECT_FALSE(IsWindow(h));
  // WM_DESTROY goes down the tree while the children still exist, and WM_NCDESTROY comes back up,
  // so a parent's last message arrives after its children are gone.
  std::vector<std::wstring> want = {L"top destroy", L"child destroy", L"child ncdestroy", L"top ncdestroy"};
  EXPECT_EQ(g_log, want);
  EXPECT_EQ(child.m_hWnd, nullptr);
  // The object has no window any more, so a second call fails without sending anything.
  EXPECT_FALSE(top.DestroyWindow());
  // Deleting an object whose window still lives destroys the window too.
  CWnd* plain = new CWnd;
  ASSERT_TRUE(plain->CreateEx(0, L"KxTest", L"plain", WS_POPUP, CRect(0, 0, 5, 5), nullptr, 0));
  h = plain->m_hWnd;
  delete plain;
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(WndTest, DialogItemTextAndIntegers) {
  CLogWnd top;
  CWnd* edit = new CWnd;
  ASSERT_TRUE(top.CreateEx(0, L"KxTest", L"top", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(edit->Create(L"Edit", L"", 0, CRect(0, 0, 50, 20), &top, 7));
  // A row gives the item's text, how it is to be read, whether that should succeed and the number.
  // Failed readings yield 0, so the success flag is what separates them from a real zero.
  struct Case {
    const wchar_t* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
  };
  // Blanks around the number are accepted, letters after it are not. 2147483648 is one more than a
  // signed 32-bit integer holds, while 4294967295 is the largest unsigned one. A minus sign is
  // refused in an unsigned reading.
  const Case cases[] = {
      {L"42", TRUE, TRUE, 42},        {L" -7 ", TRUE, TRUE, UINT(-7)}, {L"12a", TRUE, FALSE, 0},
      {L"", TRUE, FALSE, 0},          {L"99999999999", TRUE, FALSE, 0}, {L"-1", FALSE, FALSE, 0},
      {L"4294967295", FALSE, TRUE, 4294967295u}, {L"2147483648", TRUE, FALSE, 0},
  };
  for (const Case& c : cases) {
    top.SetDlgItemText(7, c.text);
    // -1 is neither TRUE nor FALSE, so a call that left the flag alone would fail the comparison.
    BOOL ok = -1;
    UINT v = top.GetDlgItemInt(7, &ok, c.isSigned);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  // The signed form is the default, so the bits of UINT(-15) are written out as "-15" and not as
  // 4294967281.
  top.SetDlgItemInt(7, UINT(-15));
  CString s;
  top.GetDlgItemText(7, s);
  EXPECT_EQ(s, CString(L"-15"));
  BOOL ok = FALSE;
  EXPECT_EQ(top.GetDlgItemInt(99, &ok), 0u);  // no such item
  EXPECT_FALSE(ok);
  top.DestroyWindow();
  // Destroying the parent ended the edit window, but the C++ object is still the test's to delete.
  delete edit;
}

// The parent side of the command tests: it records what reaches it after a child has had its turn
// through reflection.
class CCommandWnd : public CLogWnd {
public:
  int lastRange = 0;

protected:
  afx_msg void OnRange(UINT id) { lastRange = int(id); }
  // The value stored through the second pointer becomes the answer to WM_NOTIFY, here 5, as
  // against the child's 3.
  afx_msg void OnNote(NMHDR* h, LRESULT* r) {
    Log(L"parent notify " + std::to_wstring(h->code));
    *r = 5;
  }
  afx_msg void OnCtl() { Log(L"parent control"); }
  // Sets both states away from their usual values, so the test can see that this handler ran.
  afx_msg void OnUpdate(CCmdUI* ui) { ui->Enable(FALSE); ui->SetCheck(1); }
  // TRUE means the message is used up and is not dispatched. F2 stops here, while other keys go on
  // to the focused window.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F2) {
      Log(L"parent pretranslate");
      return TRUE;
    }
    return FALSE;
  }
  DECLARE_MESSAGE_MAP()
};

// Notification entries take the code first and the control's ID second. Codes 1 and 2 both have a
// parent handler for control 5, so for code 1 it is the child's reflected handler that decides who
// answers.
BEGIN_MESSAGE_MAP(CCommandWnd, CLogWnd)
  ON_COMMAND_RANGE(100, 110, &CCommandWnd::OnRange)
  ON_NOTIFY(1, 5, &CCommandWnd::OnNote)
  ON_NOTIFY(2, 5, &CCommandWnd::OnNote)
  ON_CONTROL(9, 5, &CCommandWnd::OnCtl)
  ON_UPDATE_COMMAND_UI(105, &CCommandWnd::OnUpdate)
END_MESSAGE_MAP()

class CReflectWnd : public CLogWnd {
protected:
  // This kind of reflected handler has no way to decline, so code 1 ends here and the parent isn't
  // asked.
  afx_msg void OnOwnNote(NMHDR*, LRESULT* r) {
    Log(L"child reflected");
    *r = 3;
  }
  // The extended form returns whether the message is finished with; FALSE passes it on, so both
  // windows log it.
  afx_msg BOOL OnOwnCtl() {
    Log(L"child control");
    return FALSE;  // let the parent see it too
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectWnd, CLogWnd)
  ON_NOTIFY_REFLECT(1, &CReflectWnd::OnOwnNote)
  ON_CONTROL_REFLECT_EX(9, &CReflectWnd::OnOwnCtl)
END_MESSAGE_MAP()

TEST_F(WndTest, CommandsNotificationsAndReflection) {
  CCommandWnd top;
  CReflectWnd child;
  ASSERT_TRUE(top.CreateEx(0, L"KxTest", L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(child.Create(L"KxTest", L"child", WS_VISIBLE, CRect(0, 0, 10, 10), &top, 5));
  top.SendMessage(WM_COMMAND, 104);
  EXPECT_EQ(top.lastRange, 104);
  top.SendMessage(WM_COMMAND, 111);  // outside the range
  EXPECT_EQ(top.lastRange, 104);
  g_log.clear();
  // The fields are the sender's handle, its ID and the code. Reflection uses the handle to find
  // the child.
  NMHDR h{child.m_hWnd, 5, 1};
  EXPECT_EQ(top.SendMessage(WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&h)), 3);  // the child took it
  h.code = 2;
  EXPECT_EQ(top.SendMessage(WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&h)), 5);
  // The low word is the control's ID, 5, and the high word the code, 9. The control's handle in
  // the last argument marks this as a control notification and not a menu command.
  top.SendMessage(WM_COMMAND, MAKEWPARAM(5, 9), reinterpret_cast<LPARAM>(child.m_hWnd));
  std::vector<std::wstring> want = {L"child reflected", L"parent notify 2", L"child control", L"parent control"};
  EXPECT_EQ(g_log, want);
  CCmdUI ui;
  ui.m_nID = 105;
  EXPECT_TRUE(ui.DoUpdate(&top));
  EXPECT_FALSE(ui.m_bEnabled);
  EXPECT_EQ(ui.m_nCheck, 1);
  // 106 lies in the range handled for commands, but it has no update handler, and only that counts
  // here.
  ui.m_nID = 106;
  EXPECT_FALSE(ui.DoUpdate(&top));
  // PreTranslateMessage on the parent sees a key posted to the child first.
  g_log.clear();
  // Simulated keys go to the focused window, so the child needs the focus; the log is emptied
  // again to drop the focus message.
  child.SetFocus();
  g_log.clear();
  kxp::SimulateKey(VK_F2);
  kxp::SimulateKey(VK_F3);
  // F2 doesn't appear for the child because the parent consumed it. F3 passes the parent's check
  // unlogged and arrives as a normal key message.
  want = {L"parent pretranslate", L"child key " + std::to_wstring(VK_F3)};
  EXPECT_EQ(g_log, want);
  top.DestroyWindow();
}

class CColorWnd : public CWnd {
public:
  // 99 matches none of the kinds tested, so a handler that didn't run can't look like one that
  // did.
  UINT lastKind = 99;
  CWnd* lastCtl = nullptr;

protected:
  afx_msg HBRUSH OnCtlColor(CDC*, CWnd* ctl, UINT kind) {
    lastKind = kind;
    lastCtl = ctl;
    // Not a real brush; the value is only compared with what SendMessage returns.
    return reinterpret_cast<HBRUSH>(0x55);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColorWnd, CWnd)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST_F(WndTest, EveryControlColourMessageReachesOnCtlColorWithItsKind) {
  CColorWnd top;
  CWnd* edit = new CWnd;
  ASSERT_TRUE(top.CreateEx(0, L"KxTest", L"top", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(edit->Create(L"Edit", L"", 0, CRect(0, 0, 50, 20), &top, 7));
  // The messages are separate numbers, but one map entry covers them all and hands the handler a
  // kind in place of the message.
  const std::pair<UINT, UINT> cases[] = {{WM_CTLCOLOREDIT, CTLCOLOR_EDIT},
                                         {WM_CTLCOLORSTATIC, CTLCOLOR_STATIC},
                                         {WM_CTLCOLORDLG, CTLCOLOR_DLG},
                                         {WM_CTLCOLORBTN, CTLCOLOR_BTN}};
  for (auto [message, kind] : cases) {
    EXPECT_EQ(top.SendMessage(message, 0, reinterpret_cast<LPARAM>(edit->m_hWnd)), 0x55);
    EXPECT_EQ(top.lastKind, kind);
    // The control's handle is turned back into the very object that created it, not into a
    // temporary one.
    EXPECT_EQ(top.lastCtl, edit);
  }
  top.DestroyWindow();
  delete edit;
}

TEST_F(WndTest, QuitMessageEndsThePump) {
  CWinApp app(L"test");
  // Constructing the application object is enough to make it the current one.
  EXPECT_EQ(AfxGetApp(), &app);
  CLogWnd w;
  ASSERT_TRUE(w.CreateEx(0, L"KxTest", L"w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  g_log.clear();
  w.PostMessage(WM_APP + 1, 1);
  // The quit request comes after a posted message and must not overtake it: the first pump
  // delivers the message and returns TRUE, the second finds only the quit and returns FALSE.
  PostQuitMessage(3);
  EXPECT_TRUE(app.PumpMessage());
  EXPECT_FALSE(app.PumpMessage());
  // The exit code can still be fetched after the pump has stopped.
  EXPECT_EQ(kxp::TakeQuitRequest(), 3);
  EXPECT_EQ(g_log, std::vector<std::wstring>{L"w app 1"});
  w.DestroyWindow();
}

}  // namespace
