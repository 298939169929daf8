// Controls that handle their own notifications (reflected from the parent):
// a list that watches its selection and a tree that draws over its items
// at the post-paint stage.
#include <gdi/DC.h>
#include <gdi/ListCtrl.h>
#include <gdi/Recording.h>
#include <gdi/TreeCtrl.h>
#include <mfc/MessageQueue.h>

#include <gtest/gtest.h>

namespace {

// Checks that notifications a control sends to its parent come back to the control itself. The
// parent's OnNotify passes each one to CWnd, which reflects it to the child's message map, and
// then counts item changes on its own. The list records newly selected rows, and the tree uses the
// custom-draw stages to paint a strip over each row. The results are read from the recorded
// indexes, the counters and the order of operations in the tree's picture.
class CWatchingList : public CListCtrl {
public:
  std::vector<int> selected;

protected:
  afx_msg BOOL OnItemChanged(NMHDR* hdr, LRESULT* result) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    // Only a change from unselected to selected counts. A row losing its selection has the flag in
    // the old state but not in the new one, so it is skipped.
    if ((nm->uChanged & LVIF_STATE) && (nm->uNewState & LVIS_SELECTED) && !(nm->uOldState & LVIS_SELECTED))
      selected.push_back(nm->iItem);
    *result = 0;
    // In an _EX reflection entry, FALSE means not finished, so the parent's own handling still
    // runs.
    return FALSE;  // the parent sees it too
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CWatchingList, CListCtrl)
  ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, &CWatchingList::OnItemChanged)
END_MESSAGE_MAP()

class COverdrawTree : public CTreeCtrl {
public:
  int postPaints = 0;

protected:
  afx_msg void OnCustomDraw(NMHDR* hdr, LRESULT* result) {
    auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(hdr);
    switch (cd->nmcd.dwDrawStage) {
      // Each stage has to ask for the next: this answer requests item notifications, and the
      // item's pre-paint answer requests its post-paint. Without either one postPaints would stay
      // 0.
      case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; break;
      case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYPOSTPAINT; break;
      case CDDS_ITEMPOSTPAINT: {
        ++postPaints;
        CDC* dc = CDC::FromHandle(cd->nmcd.hdc);
        CRect r(cd->nmcd.rc);
        // Narrows the row's rectangle to a strip 10 pixels wide at its right end.
        r.left = r.right - 10;
        dc->FillSolidRect(&r, RGB(255, 0, 255));
        *result = CDRF_DODEFAULT;
        break;
      }
      default: *result = CDRF_DODEFAULT;
    }
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COverdrawTree, CTreeCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &COverdrawTree::OnCustomDraw)
END_MESSAGE_MAP()

class CCountingParent : public CWnd {
public:
  int itemChanged = 0;
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* r) override {
    BOOL took = CWnd::OnNotify(w, l, r);  // reflection first
    // Counted whatever the reflected handler returned, so this is the number of changes sent, not
    // the number left unhandled.
    if (reinterpret_cast<NMHDR*>(l)->code == LVN_ITEMCHANGED) ++itemChanged;
    return took;
  }
};

TEST(Reflection, ControlsSeeTheirOwnNotifications) {
  kxp::ResetMessageQueue();
  CCountingParent parent;
  ASSERT_TRUE(parent.CreateEx(0, L"#32770", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CWatchingList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 150, 150), &parent, 1));
  list.InsertColumn(0, L"A", LVCFMT_LEFT, 100);
  list.InsertItem(0, L"one");
  list.InsertItem(1, L"two");
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);  // single selection: 1 loses it
  EXPECT_EQ(list.selected, (std::vector<int>{1, 0}));
  // Three changes arrive: row 1 selected, row 1 deselected, row 0 selected. The list keeps only
  // the two gains, hence {1, 0}.
  EXPECT_EQ(parent.itemChanged, 3);
  EXPECT_EQ(list.GetSelectedCount(), 1u);

  COverdrawTree tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES, CRect(150, 0, 300, 150), &parent, 2));
  HTREEITEM r = tree.InsertItem(L"root");
  tree.InsertItem(L"child", r);
  // The child row is drawn only when its parent is expanded; this makes two rows and so two
  // post-paint calls.
  tree.Expand(r, TVE_EXPAND);
  tree.RedrawWindow();
  EXPECT_EQ(tree.postPaints, 2);
  // The control drew over each row after the tree drew it.
  auto pic = kxp::WindowPicture(tree.m_hWnd);
  ASSERT_TRUE(pic);
  int overdraws = 0;
  bool textBefore = false;
  for (const auto& op : pic->ops) {
    // True only if no strip had been filled when the root's text was drawn, which proves the
    // overdraw came later.
    if (op.call == kxp::GdiCall::kDrawText && op.text == L"root") textBefore = overdraws == 0;
    if (op.call == kxp::GdiCall::kFillRect && op.fillColor == RGB(255, 0, 255)) ++overdraws;
  }
  EXPECT_EQ(overdraws, 2);
  EXPECT_TRUE(textBefore);
  // Destroying the parent also destroys the list and tree windows, while their C++ objects are
  // still alive.
  parent.DestroyWindow();
}

}  // namespace
