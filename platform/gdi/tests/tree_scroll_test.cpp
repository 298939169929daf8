// The tree view keeps its vertical scroll bar from its rows: a range over
// the visible rows, a page of the rows that fit, the position at the first
// row shown, and the bar only while the rows do not all fit.
#include <gdi/SystemColors.h>
#include <gdi/TreeCtrl.h>
#include <mfc/Wnd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TreeScrollTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(top_.CreateEx(0, L"KxTest", L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
    ASSERT_TRUE(tree_.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 100), &top_, 1));
    rowHeight_ = tree_.GetItemHeight();
    ASSERT_GT(rowHeight_, 0);
    page_ = 100 / rowHeight_;
  }
  void TearDown() override { top_.DestroyWindow(); }

  SCROLLINFO Bar() const {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    tree_.GetScrollInfo(SB_VERT, &si, SIF_ALL);
    return si;
  }
  bool BarShown() const { return (tree_.GetStyle() & WS_VSCROLL) != 0; }

  CWnd top_;
  CTreeCtrl tree_;
  int rowHeight_ = 0;
  int page_ = 0;
};

TEST_F(TreeScrollTest, RangeFollowsTheVisibleRows) {
  int lo = -1, hi = -1;
  tree_.GetScrollRange(SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, hi) << "an empty tree needs no bar";
  // Rows that fit: no range, no bar, the full width for the rows.
  HTREEITEM parent = tree_.InsertItem(L"parent");
  for (int i = 1; i < page_; ++i) tree_.InsertItem(L"row");
  tree_.GetScrollRange(SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, hi);
  EXPECT_FALSE(BarShown());
  CRect rc;
  tree_.GetClientRect(&rc);
  EXPECT_EQ(200, rc.Width());

  // Children under a collapsed parent do not count; expanding shows them.
  std::vector<HTREEITEM> kids;
  for (int i = 0; i < 5; ++i) kids.push_back(tree_.InsertItem(L"child", parent));
  tree_.GetScrollRange(SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, hi);
  ASSERT_TRUE(tree_.Expand(parent, TVE_EXPAND));
  const int rows = page_ + 5;
  SCROLLINFO si = Bar();
  EXPECT_EQ(0, si.nMin);
  EXPECT_EQ(rows - 1, si.nMax);
  EXPECT_EQ(UINT(page_), si.nPage);
  EXPECT_EQ(0, si.nPos);
  EXPECT_TRUE(BarShown());
  tree_.GetClientRect(&rc);
  EXPECT_EQ(200 - GetSystemMetrics(SM_CXVSCROLL), rc.Width()) << "the bar takes its width from the rows";

  // Scrolling moves the position with the first row shown, up to the last page.
  tree_.SendMessage(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(1, Bar().nPos);
  tree_.SendMessage(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(rows - page_, Bar().nPos);
  EXPECT_EQ(kids[4], tree_.GetFirstVisibleItem()) << "row 5 of parent, 5 children, the rest";
  ASSERT_TRUE(tree_.EnsureVisible(parent));
  EXPECT_EQ(0, Bar().nPos);

  // Collapsing (or deleting) back to rows that fit drops the bar again.
  ASSERT_TRUE(tree_.Expand(parent, TVE_COLLAPSE));
  tree_.GetScrollRange(SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, hi);
  EXPECT_FALSE(BarShown());
  ASSERT_TRUE(tree_.Expand(parent, TVE_EXPAND));
  EXPECT_TRUE(BarShown());
  for (HTREEITEM k : kids) tree_.DeleteItem(k);
  EXPECT_FALSE(BarShown());
}

TEST_F(TreeScrollTest, ResizingChangesThePageAndKeepsTheLastPageFull) {
  for (int i = 0; i < 2 * page_; ++i) tree_.InsertItem(L"row");
  tree_.SendMessage(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(page_, Bar().nPos);
  // Twice as tall: everything fits, the tree scrolls back to its first row.
  tree_.MoveWindow(0, 0, 200, 2 * page_ * rowHeight_ + 1);
  int lo = -1, hi = -1;
  tree_.GetScrollRange(SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, hi);
  EXPECT_EQ(tree_.GetRootItem(), tree_.GetFirstVisibleItem());
  // Back to the small size: the bar returns with the small page.
  tree_.MoveWindow(0, 0, 200, 100);
  EXPECT_EQ(UINT(page_), Bar().nPage);
  EXPECT_TRUE(BarShown());
  // A tree that must not scroll keeps no bar.
  tree_.ModifyStyle(0, TVS_NOSCROLL);
  tree_.InsertItem(L"one more");
  EXPECT_FALSE(BarShown());
}

}  // namespace
