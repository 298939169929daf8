// Tooltips of a window with EnableToolTips: the window is asked for the
// text of the child control under the simulated mouse.
#include <gdi/ToolTipCtrl.h>
#include <mfc/Controls.h>
#include <mfc/MessageQueue.h>

#include <gtest/gtest.h>

namespace {

class CTipParent : public CWnd {
public:
  std::vector<int> askedFor;  // control ids
  int shows = 0, pops = 0;

protected:
  afx_msg BOOL OnToolTipNotify(UINT, NMHDR* hdr, LRESULT* result) {
    auto* di = reinterpret_cast<NMTTDISPINFO*>(hdr);
    EXPECT_TRUE(di->uFlags & TTF_IDISHWND);
    int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(hdr->idFrom));
    askedFor.push_back(id);
    *result = 0;
    if (id == 2) return FALSE;  // no tip for the second control
    wcscpy(di->szText, id == 1 ? L"Station of the point" : L"other");
    return TRUE;
  }
  afx_msg void OnShow(NMHDR*, LRESULT*) { ++shows; }
  afx_msg void OnPop(NMHDR*, LRESULT*) { ++pops; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTipParent, CWnd)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CTipParent::OnToolTipNotify)
  ON_NOTIFY(TTN_SHOW, 0, &CTipParent::OnShow)
  ON_NOTIFY(TTN_POP, 0, &CTipParent::OnPop)
END_MESSAGE_MAP()

TEST(WindowToolTips, ParentGivesTheTextOfTheControlUnderTheMouse) {
  kxp::ResetMessageQueue();
  CTipParent parent;
  ASSERT_TRUE(parent.CreateEx(0, L"#32770", L"p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CEdit a, b;
  ASSERT_TRUE(a.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 30), &parent, 1));
  ASSERT_TRUE(b.Create(WS_CHILD | WS_VISIBLE, CRect(100, 10, 190, 30), &parent, 2));
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(20, 20));
  EXPECT_TRUE(parent.askedFor.empty());  // tooltips not enabled yet
  parent.EnableToolTips(TRUE);
  EXPECT_TRUE(parent.IsToolTipsEnabled());
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(21, 20));
  EXPECT_EQ(kxp::CurrentToolTipText(), L"Station of the point");
  EXPECT_EQ(kxp::CurrentToolTipTool(), a.m_hWnd);
  EXPECT_EQ(parent.shows, 1);
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(25, 22));  // same tool: not asked again
  EXPECT_EQ(parent.askedFor, std::vector<int>{1});
  // The tip does not catch the mouse: a click below the pointer reaches the edit.
  EXPECT_EQ(kxp::SimulateMouse(WM_LBUTTONDOWN, CPoint(30, 28), MK_LBUTTON), a.m_hWnd);
  EXPECT_EQ(parent.pops, 1);
  kxp::SimulateMouse(WM_LBUTTONUP, CPoint(30, 28));
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(150, 20));
  EXPECT_EQ(parent.askedFor, (std::vector<int>{1, 2}));
  EXPECT_EQ(kxp::CurrentToolTipText(), L"");
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(5, 5));  // on the parent itself: no tool
  EXPECT_EQ(parent.askedFor.size(), 2u);
  parent.EnableToolTips(FALSE);
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(20, 20));
  EXPECT_EQ(parent.askedFor.size(), 2u);
  parent.DestroyWindow();
}

// The shared tip window goes with the window that asked for its tip (and
// with its tool): nothing is left showing for a window that is gone.
TEST(WindowToolTips, TheTipGoesWithItsWindow) {
  kxp::ResetMessageQueue();
  for (const bool destroyTool : {false, true}) {
    SCOPED_TRACE(destroyTool ? "tool destroyed" : "asking window destroyed");
    CTipParent parent;
    ASSERT_TRUE(parent.CreateEx(0, L"#32770", L"p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    CEdit a;
    ASSERT_TRUE(a.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 30), &parent, 1));
    parent.EnableToolTips(TRUE);
    kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(21, 20));
    ASSERT_EQ(kxp::CurrentToolTipTool(), a.m_hWnd);
    if (destroyTool) a.DestroyWindow();
    else parent.DestroyWindow();
    EXPECT_EQ(kxp::CurrentToolTipTool(), nullptr);
    EXPECT_EQ(kxp::CurrentToolTipText(), L"");
    if (destroyTool) {
      EXPECT_EQ(parent.pops, 1);
    }
    parent.DestroyWindow();
  }
}

}  // namespace
