// The cursor position and its confinement.
#include <mfc/CursorPosition.h>
#include <mfc/Wnd.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CursorPositionTest, ClipKeepsTheCursorInside) {
  ASSERT_TRUE(SetCursorPos(500, 400));
  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(500, p.x);
  EXPECT_EQ(400, p.y);
  const RECT box{10, 20, 110, 70};
  ASSERT_TRUE(ClipCursor(&box));  // the cursor moves into the box at once
  GetCursorPos(&p);
  EXPECT_EQ(109, p.x);
  EXPECT_EQ(69, p.y);
  SetCursorPos(-5, 30);
  GetCursorPos(&p);
  EXPECT_EQ(10, p.x);
  EXPECT_EQ(30, p.y);
  EXPECT_TRUE(kxp::CursorClipped());
  RECT got{};
  GetClipCursor(&got);
  EXPECT_EQ(110, got.right);
  const RECT bad{10, 10, 5, 5};
  EXPECT_FALSE(ClipCursor(&bad));
  ASSERT_TRUE(ClipCursor(nullptr));
  EXPECT_FALSE(kxp::CursorClipped());
  SetCursorPos(-5, 30);
  GetCursorPos(&p);
  EXPECT_EQ(-5, p.x);
  EXPECT_FALSE(GetCursorPos(nullptr));
}

// Keeps, for each mouse message, its client point and where GetCursorPos
// says the cursor is while it is handled.
class CursorProbe : public CWnd {
public:
  struct Seen {
    UINT message;
    CPoint client;
    CPoint cursor;
  };
  std::vector<Seen> seen;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN) {
      POINT at{};
      ::GetCursorPos(&at);
      seen.push_back({message, CPoint(short(LOWORD(lParam)), short(HIWORD(lParam))), CPoint(at)});
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
  }
};

TEST(CursorPositionTest, SimulatedMouseMovesTheCursorInScreenCoordinates) {
  CursorProbe top;
  ASSERT_TRUE(top.CreateEx(0, L"KxTest", L"top", WS_POPUP | WS_VISIBLE, CRect(100, 50, 300, 150), nullptr, 0));
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(130, 70));
  ASSERT_EQ(1u, top.seen.size());
  EXPECT_EQ(CPoint(30, 20), top.seen[0].client);
  EXPECT_EQ(CPoint(130, 70), top.seen[0].cursor) << "the cursor is there while the message is handled";
  kxp::SimulateMouse(WM_LBUTTONDOWN, CPoint(140, 90), MK_LBUTTON);
  POINT p{};
  ::GetCursorPos(&p);
  EXPECT_EQ(CPoint(140, 90), CPoint(p));

  // Outside every window the cursor still moves; nothing receives a message.
  EXPECT_EQ(nullptr, kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(900, 900)));
  ::GetCursorPos(&p);
  EXPECT_EQ(CPoint(900, 900), CPoint(p));

  // A confined cursor stops at the edge, and the message goes there.
  const RECT box{100, 50, 150, 80};
  ASSERT_TRUE(::ClipCursor(&box));
  top.seen.clear();
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(250, 120));
  ::ClipCursor(nullptr);
  ASSERT_EQ(1u, top.seen.size());
  EXPECT_EQ(CPoint(149, 79), top.seen[0].cursor);
  EXPECT_EQ(CPoint(49, 29), top.seen[0].client);
  top.DestroyWindow();
}

}  // namespace
