// The control resizer on a frame with static children: stretching, moving,
// centring, shrinking, and records that have no window.
#include <foundation/CCtrlResize.h>

#include <mfc/Controls.h>
#include <mfc/FrameWnd.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

CRect ChildRect(CWnd& parent, CWnd& child) {
  CRect r;
  child.GetWindowRect(&r);
  parent.ScreenToClient(&r);
  return r;
}

class UiResizeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(frame_.Create(nullptr, L"Resize", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    frame_.GetClientRect(&client0_);
  }
  void TearDown() override {
    for (auto& c : children_) c->DestroyWindow();
    frame_.DestroyWindow();
  }
  CStatic& Add(int id, const CRect& r, int flags) {
    children_.push_back(std::make_unique<CStatic>());
    EXPECT_TRUE(children_.back()->Create(L"x", WS_CHILD | WS_VISIBLE, r, &frame_, id));
    CRect unused;
    resize_.AddControl(id, flags, unused);
    return *children_.back();
  }
  // Grows the client area by dw x dh and runs the resizer.
  void Grow(int dw, int dh) {
    CRect w;
    frame_.GetWindowRect(&w);
    frame_.MoveWindow(w.left, w.top, w.Width() + dw, w.Height() + dh, TRUE);
    resize_.OnSize();
  }

  CFrameWnd frame_;
  CRect client0_;
  CCtrlResize resize_;
  std::vector<std::unique_ptr<CStatic>> children_;
};

TEST_F(UiResizeTest, EachFlagSetMovesTheRightEdges) {
  struct Case {
    int flags;
    CRect expect;  // after growing 50 x 30, from (10, 10, 60, 30)
  };
  const Case cases[] = {
      {0, CRect(10, 10, 60, 30)},                     // never moves
      {4, CRect(60, 10, 110, 30)},                    // moves right
      {4 | 2, CRect(10, 10, 110, 30)},                // stretches
      {8, CRect(10, 40, 60, 60)},                     // moves down
      {8 | 1, CRect(10, 10, 60, 60)},                 // grows down
      {1 | 2 | 4 | 8, CRect(10, 10, 110, 60)},        // grows both ways
  };
  std::vector<CStatic*> made;
  int id = 100;
  for (const Case& c : cases) made.push_back(&Add(id++, CRect(10, 10, 60, 30), c.flags));
  resize_.SetParentWnd(&frame_);
  ASSERT_EQ(0, resize_.FixControls());
  Grow(50, 30);
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(cases[i].expect, ChildRect(frame_, *made[i])) << "case " << i;
  // Shrinking applies the same rules with negative changes, from the record.
  Grow(-80, -40);
  EXPECT_EQ(CRect(-20, 10, 30, 30), ChildRect(frame_, *made[1]));
  EXPECT_EQ(CRect(10, 10, 30, 20), ChildRect(frame_, *made[5]));
}

TEST_F(UiResizeTest, CentredControlStaysCentredAtAnyWidth) {
  const int w0 = client0_.Width();
  const int left = w0 / 2 - 50;
  CStatic& c = Add(200, CRect(left, 5, left + 100, 25), 0x10 | 0x20 | 1 | 2);
  resize_.SetParentWnd(&frame_);
  resize_.FixControls();
  for (int dw : {37, 120, -60, 1}) {
    Grow(dw, 0);
    CRect client;
    frame_.GetClientRect(&client);
    const CRect r = ChildRect(frame_, c);
    EXPECT_EQ(100, r.Width());
    EXPECT_LE(std::abs((r.left + r.right) - (client.left + client.right)), 2) << dw;
  }
}

TEST_F(UiResizeTest, WithoutParentOrWindowNothingMoves) {
  CCtrlResize lonely;
  CRect r(1, 2, 3, 4);
  EXPECT_EQ(0, lonely.AddControl(7, 4, r));
  EXPECT_EQ(1, lonely.FixControls());
  lonely.OnSize();  // no parent: nothing happens
  EXPECT_EQ(CRect(1, 2, 3, 4), lonely.GetControl(0)->m_rect);

  // Before FixControls no record has a window, so OnSize skips them.
  CStatic& c = Add(300, CRect(10, 10, 60, 30), 4);
  resize_.SetParentWnd(&frame_);
  Grow(50, 0);
  EXPECT_EQ(CRect(10, 10, 60, 30), ChildRect(frame_, c));
  // A record whose id has no child keeps its rectangle and no window.
  CRect given(5, 5, 9, 9);
  resize_.AddControl(999, 4, given);
  resize_.FixControls();
  EXPECT_EQ(nullptr, resize_.GetControl(1)->m_hWnd);
  EXPECT_EQ(given, resize_.GetControl(1)->m_rect);
}

}  // namespace
