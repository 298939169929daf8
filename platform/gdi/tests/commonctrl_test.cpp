// A sample window with a report list view and a tree view, driven by
// simulated mouse and keyboard input: messages reach the right control,
// notifications reach the parent, the list sorts and hit-tests, the tree
// expands, selects and starts drags. Geometry is checked against values
// computed by hand from the default font (line height 15: row height 17,
// header height 21, tree rows 16).
#include <gdi/ListCtrl.h>
#include <gdi/Recording.h>
#include <gdi/ToolTipCtrl.h>
#include <gdi/TreeCtrl.h>
#include <mfc/KeyState.h>
#include <mfc/MessageQueue.h>
#include <win/testing/ScratchFolder.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kList = 100;
constexpr int kTree = 101;

class CSample : public CWnd {
public:
  std::vector<UINT> codes;       // every notification code, in order
  std::vector<NMLISTVIEW> changes;  // LVN_ITEMCHANGED
  std::vector<DWORD> stages;     // NM_CUSTOMDRAW stages from the list
  int columnClicked = -1;
  int vetoExpand = 0;
  bool vetoSelection = false;
  HTREEITEM dragged = nullptr;
  std::vector<std::pair<UINT, HTREEITEM>> treeEvents;
  std::wstring tipText = L"list tip";
  std::vector<std::pair<DWORD, int>> treeStages;  // stage, level
  int listDragItem = -2;

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    codes.push_back(hdr->code);
    *pResult = 0;
    if (hdr->idFrom == kList || hdr->hwndFrom == ::GetDlgItem(m_hWnd, kList)) {
      if (hdr->code == LVN_ITEMCHANGED) changes.push_back(*reinterpret_cast<NMLISTVIEW*>(lParam));
      if (hdr->code == LVN_BEGINDRAG) listDragItem = reinterpret_cast<NMLISTVIEW*>(lParam)->iItem;
      if (hdr->code == LVN_COLUMNCLICK) columnClicked = reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem;
      if (hdr->code == NM_CUSTOMDRAW) {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
        stages.push_back(cd->nmcd.dwDrawStage);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) *pResult = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && cd->nmcd.dwItemSpec == 1) cd->clrText = RGB(200, 0, 0);
      }
      return TRUE;
    }
    if (hdr->idFrom == kTree) {
      auto* tv = reinterpret_cast<NMTREEVIEW*>(lParam);
      if (hdr->code == TVN_ITEMEXPANDING || hdr->code == TVN_ITEMEXPANDED || hdr->code == TVN_SELCHANGED ||
          hdr->code == TVN_DELETEITEM)
        treeEvents.emplace_back(hdr->code, hdr->code == TVN_DELETEITEM ? tv->itemOld.hItem : tv->itemNew.hItem);
      if (hdr->code == TVN_ITEMEXPANDING && vetoExpand) {
        --vetoExpand;
        *pResult = TRUE;
      }
      if (hdr->code == TVN_SELCHANGING && vetoSelection) *pResult = TRUE;
      if (hdr->code == TVN_BEGINDRAG) dragged = tv->itemNew.hItem;
      if (hdr->code == NM_CUSTOMDRAW) {
        auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
        treeStages.emplace_back(cd->nmcd.dwDrawStage, cd->iLevel);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) *pResult = CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) *pResult = CDRF_NOTIFYPOSTPAINT;
      }
      return TRUE;
    }
    if (hdr->code == TTN_NEEDTEXT) {
      auto* di = reinterpret_cast<NMTTDISPINFO*>(lParam);
      di->lpszText = const_cast<LPWSTR>(tipText.c_str());
      return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
  }
};

int CALLBACK_ByData(LPARAM a, LPARAM b, LPARAM descending) {
  int r = a < b ? -1 : a > b ? 1 : 0;
  return descending ? -r : r;
}

class CommonControls : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    kxp::ResetKeyboard();
    ASSERT_TRUE(parent.CreateEx(0, L"#32770", L"Sample", WS_POPUP | WS_VISIBLE | WS_CAPTION, CRect(100, 100, 520, 360),
                                nullptr, 0));
    ASSERT_TRUE(list.CreateEx(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS,
                              CRect(10, 10, 230, 120), &parent, kList));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                TVS_SHOWSELALWAYS,
                            CRect(240, 10, 410, 200), &parent, kTree));
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 80);
    list.InsertColumn(1, L"Station", LVCFMT_RIGHT, 70);
    list.InsertColumn(2, L"Note", LVCFMT_LEFT, 60);
    const wchar_t* names[] = {L"Gamma", L"Alpha", L"Delta", L"Beta"};
    const int stations[] = {300, 100, 400, 200};
    for (int i = 0; i < 4; ++i) {
      int at = list.InsertItem(i, names[i]);
      list.SetItemText(at, 1, std::to_wstring(stations[i]).c_str());
      list.SetItemData(at, DWORD_PTR(stations[i]));
    }
    root = tree.InsertItem(L"Roads");
    a = tree.InsertItem(L"Main street", root);
    b = tree.InsertItem(L"Side street", root);
    a1 = tree.InsertItem(L"Lane 1", a);
    other = tree.InsertItem(L"Bridges");
    parent.codes.clear();
  }
  void TearDown() override {
    parent.DestroyWindow();
    kxp::ResetKeyboard();
  }
  // Screen point of a client point of a window.
  CPoint Screen(CWnd& w, CPoint p) {
    w.ClientToScreen(&p);
    return p;
  }
  void Click(CWnd& w, CPoint p, UINT flags = 0) {
    kxp::SimulateMouse(WM_LBUTTONDOWN, Screen(w, p), MK_LBUTTON | flags);
    kxp::SimulateMouse(WM_LBUTTONUP, Screen(w, p), flags);
  }
  std::vector<std::wstring> Names() {
    std::vector<std::wstring> r;
    for (int i = 0; i < list.GetItemCount(); ++i) r.push_back(list.GetItemText(i, 0).GetString());
    return r;
  }
  int Count(UINT code) { return int(std::count(parent.codes.begin(), parent.codes.end(), code)); }

  CSample parent;
  CListCtrl list;
  CTreeCtrl tree;
  HTREEITEM root = nullptr, a = nullptr, b = nullptr, a1 = nullptr, other = nullptr;
};

TEST_F(CommonControls, ListGeometryAndHitTests) {
  // Client area: 220 x 110 less the 2-pixel client edge on each side.
  CRect rc;
  list.GetClientRect(&rc);
  EXPECT_EQ(rc, CRect(0, 0, 216, 106));
  CRect item;
  ASSERT_TRUE(list.GetItemRect(2, &item, LVIR_BOUNDS));
  EXPECT_EQ(item, CRect(0, 21 + 2 * 17, 80 + 70 + 60, 21 + 3 * 17));
  CRect sub;
  ASSERT_TRUE(list.GetSubItemRect(2, 1, LVIR_LABEL, sub));
  EXPECT_EQ(sub, CRect(80, 55, 150, 72));
  EXPECT_EQ(list.GetCountPerPage(), (106 - 21) / 17);

  struct Case {
    CPoint pt;
    int item;
    int subItem;
    UINT flags;
  } cases[] = {
      {{5, 21}, 0, 0, LVHT_ONITEMLABEL},       // first pixel of the first row
      {{79, 37}, 0, 0, LVHT_ONITEMLABEL},      // last pixel of the first cell
      {{80, 38}, 1, 1, LVHT_ONITEMLABEL},      // second column of row 1
      {{200, 72}, 3, 2, LVHT_ONITEMLABEL},     // third column of row 3
      {{215, 30}, -1, 0, LVHT_NOWHERE},        // right of the last column
      {{5, 10}, -1, 0, LVHT_ABOVE},            // on the header
      {{5, 21 + 4 * 17}, -1, 0, LVHT_NOWHERE}, // below the last item
  };
  for (const auto& c : cases) {
    LVHITTESTINFO hi{};
    hi.pt = c.pt;
    EXPECT_EQ(list.SubItemHitTest(&hi), c.item) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(hi.iSubItem, c.subItem) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(hi.flags, c.flags) << c.pt.x << "," << c.pt.y;
  }
  // HitTest (no sub-items): other columns are not the item without full-row select.
  EXPECT_EQ(list.HitTest(CPoint(100, 38)), -1);
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  EXPECT_EQ(list.HitTest(CPoint(100, 38)), 1);
}

TEST_F(CommonControls, ListSortsByDataAndFindsItems) {
  ASSERT_TRUE(list.SortItems(&CALLBACK_ByData, 0));
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Alpha", L"Beta", L"Gamma", L"Delta"}));
  EXPECT_EQ(list.GetItemText(3, 1), CString(L"400"));  // sub-items travel with their item
  ASSERT_TRUE(list.SortItems(&CALLBACK_ByData, 1));
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Delta", L"Gamma", L"Beta", L"Alpha"}));
  LVFINDINFO fi{};
  fi.flags = LVFI_PARAM;
  fi.lParam = 200;
  EXPECT_EQ(list.FindItem(&fi), 2);
  fi.flags = LVFI_STRING | LVFI_PARTIAL;
  fi.psz = L"gam";
  EXPECT_EQ(list.FindItem(&fi), 1);
  EXPECT_FALSE(list.SortItems(nullptr, 0));
}

TEST_F(CommonControls, ListMouseSelectionNotifiesParent) {
  CRect r;
  list.GetItemRect(1, &r, LVIR_LABEL);
  Click(list, r.CenterPoint());
  EXPECT_EQ(CWnd::GetFocus(), &list);
  EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), UINT(LVIS_SELECTED | LVIS_FOCUSED));
  ASSERT_EQ(parent.changes.size(), 1u);
  EXPECT_EQ(parent.changes[0].iItem, 1);
  EXPECT_EQ(parent.changes[0].uOldState, 0u);
  EXPECT_EQ(parent.changes[0].uNewState, UINT(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(Count(NM_CLICK), 1);
  EXPECT_EQ(Count(NM_SETFOCUS), 1);

  // Shift+click selects the range from the mark, Ctrl+click toggles one.
  list.GetItemRect(3, &r, LVIR_LABEL);
  Click(list, r.CenterPoint(), MK_SHIFT);
  EXPECT_EQ(list.GetSelectedCount(), 3u);
  list.GetItemRect(2, &r, LVIR_LABEL);
  Click(list, r.CenterPoint(), MK_CONTROL);
  EXPECT_EQ(list.GetSelectedCount(), 2u);
  std::vector<int> selected;
  for (POSITION p = list.GetFirstSelectedItemPosition(); p;) selected.push_back(list.GetNextSelectedItem(p));
  EXPECT_EQ(selected, (std::vector<int>{1, 3}));

  // Keyboard: Down moves focus and selection to the next item.
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
  parent.codes.clear();
  kxp::SimulateKey(VK_DOWN);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 3);
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  EXPECT_EQ(parent.codes.front(), UINT(LVN_KEYDOWN));

  // A double click reaches the parent as NM_DBLCLK.
  kxp::SimulateMouse(WM_LBUTTONDBLCLK, Screen(list, r.CenterPoint()), MK_LBUTTON);
  EXPECT_EQ(Count(NM_DBLCLK), 1);
}

TEST_F(CommonControls, ListEnsureVisibleScrollsByRows) {
  for (int i = 0; i < 20; ++i) list.InsertItem(list.GetItemCount(), L"More");
  ASSERT_EQ(list.GetCountPerPage(), 5);
  EXPECT_TRUE(list.EnsureVisible(10, FALSE));
  EXPECT_EQ(list.GetTopIndex(), 10 - 5 + 1);
  EXPECT_TRUE(list.EnsureVisible(2, FALSE));
  EXPECT_EQ(list.GetTopIndex(), 2);
  EXPECT_FALSE(list.EnsureVisible(99, FALSE));
  CRect r;
  list.GetItemRect(3, &r, LVIR_BOUNDS);
  EXPECT_EQ(r.top, 21 + 17);
}

TEST_F(CommonControls, HeaderClickAndDividerDrag) {
  CHeaderCtrl* header = list.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetItemCount(), 3);
  Click(*header, CPoint(100, 10));
  EXPECT_EQ(parent.columnClicked, 1);
  EXPECT_EQ(Count(HDN_ITEMCLICK), 1);

  // Dragging the first divider (x = 80) by 25 pixels widens the first column.
  kxp::SimulateMouse(WM_LBUTTONDOWN, Screen(*header, CPoint(80, 10)), MK_LBUTTON);
  kxp::SimulateMouse(WM_MOUSEMOVE, Screen(*header, CPoint(95, 10)), MK_LBUTTON);
  kxp::SimulateMouse(WM_LBUTTONUP, Screen(*header, CPoint(105, 10)), 0);
  EXPECT_EQ(list.GetColumnWidth(0), 105);
  EXPECT_EQ(Count(HDN_BEGINTRACK), 1);
  EXPECT_EQ(Count(HDN_TRACK), 1);
  EXPECT_EQ(Count(HDN_ENDTRACK), 1);
  EXPECT_EQ(Count(HDN_ITEMCHANGED), 1);
  CRect sub;
  list.GetSubItemRect(0, 1, LVIR_BOUNDS, sub);
  EXPECT_EQ(sub.left, 105);
}

TEST_F(CommonControls, ColumnOrderMovesColumnsOnScreen) {
  int order[] = {2, 0, 1};
  ASSERT_TRUE(list.SetColumnOrderArray(3, order));
  int back[3] = {};
  ASSERT_TRUE(list.GetColumnOrderArray(back, 3));
  EXPECT_EQ(std::vector<int>(back, back + 3), std::vector<int>(order, order + 3));
  // Widths 80, 70, 60: "Note" (60) now comes first, then "Name", then "Station".
  CRect r;
  list.GetSubItemRect(1, 2, LVIR_LABEL, r);
  EXPECT_EQ(r.left, 0);
  list.GetSubItemRect(1, 1, LVIR_LABEL, r);
  EXPECT_EQ(r.left, 60 + 80);
  list.GetItemRect(1, &r, LVIR_LABEL);
  EXPECT_EQ(r.left, 60);
  LVHITTESTINFO hi{};
  hi.pt = CPoint(5, 21 + 17 + 3);
  EXPECT_EQ(list.SubItemHitTest(&hi), 1);
  EXPECT_EQ(hi.iSubItem, 2);
  Click(*list.GetHeaderCtrl(), CPoint(5, 10));
  EXPECT_EQ(parent.columnClicked, 2);
  int bad[] = {0, 0, 1};
  EXPECT_FALSE(list.SetColumnOrderArray(3, bad));
  EXPECT_FALSE(list.SetColumnOrderArray(2, order));
}

TEST_F(CommonControls, ListCustomDrawStagesAndColours) {
  list.RedrawWindow();
  std::vector<DWORD> want = {CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT,
                             CDDS_ITEMPREPAINT, CDDS_POSTPAINT};
  EXPECT_EQ(parent.stages, want);
  // The colour the parent chose for item 1 is the colour its text was drawn in.
  auto pic = kxp::WindowPicture(list.m_hWnd);
  ASSERT_TRUE(pic);
  bool found = false;
  for (const auto& op : pic->ops)
    if (op.call == kxp::GdiCall::kDrawText && op.text == L"Alpha") {
      EXPECT_EQ(op.textColor, RGB(200, 0, 0));
      found = true;
    } else if (op.call == kxp::GdiCall::kDrawText && op.text == L"Gamma") {
      EXPECT_NE(op.textColor, RGB(200, 0, 0));
    }
  EXPECT_TRUE(found);
}

TEST_F(CommonControls, TreeExpandSelectAndVeto) {
  EXPECT_EQ(tree.GetCount(), 5u);
  EXPECT_EQ(tree.GetNextVisibleItem(root), other);  // collapsed: children hidden
  ASSERT_TRUE(tree.Expand(root, TVE_EXPAND));
  EXPECT_EQ(tree.GetNextVisibleItem(root), a);
  ASSERT_EQ(parent.treeEvents.size(), 2u);
  EXPECT_EQ(parent.treeEvents[0], std::make_pair(UINT(TVN_ITEMEXPANDING), root));
  EXPECT_EQ(parent.treeEvents[1], std::make_pair(UINT(TVN_ITEMEXPANDED), root));
  parent.vetoExpand = 1;
  EXPECT_FALSE(tree.Expand(a, TVE_EXPAND));
  EXPECT_EQ(tree.GetItemState(a, TVIS_EXPANDED), 0u);
  EXPECT_FALSE(tree.Expand(b, TVE_EXPAND));  // no children: nothing to expand

  // Geometry: rows 16 high; depth 1 with lines at root starts at 2 * 19.
  CRect r;
  ASSERT_TRUE(tree.GetItemRect(b, &r, TRUE));
  EXPECT_EQ(r.top, 2 * 16);
  EXPECT_EQ(r.left, 2 * 19);
  UINT flags = 0;
  EXPECT_EQ(tree.HitTest(CPoint(r.left + 3, r.top + 5), &flags), b);
  EXPECT_EQ(flags, UINT(TVHT_ONITEMLABEL));
  EXPECT_EQ(tree.HitTest(CPoint(r.right + 5, r.top + 5), &flags), b);
  EXPECT_EQ(flags, UINT(TVHT_ONITEMRIGHT));
  EXPECT_EQ(tree.HitTest(CPoint(5, 16 * 10), &flags), nullptr);
  EXPECT_EQ(flags, UINT(TVHT_NOWHERE));

  // Clicking the button of "Main street" (row 1, the button is the indent
  // just left of the label) expands it.
  CRect ra;
  tree.GetItemRect(a, &ra, TRUE);
  tree.HitTest(CPoint(ra.left - 9, ra.top + 8), &flags);
  EXPECT_EQ(flags, UINT(TVHT_ONITEMBUTTON));
  Click(tree, CPoint(ra.left - 9, ra.top + 8));
  EXPECT_TRUE(tree.GetItemState(a, TVIS_EXPANDED));
  EXPECT_EQ(tree.GetNextVisibleItem(a), a1);

  // Selection by mouse and by keyboard; a veto keeps the old one.
  Click(tree, CPoint(ra.left + 5, ra.top + 5));
  EXPECT_EQ(tree.GetSelectedItem(), a);
  kxp::SimulateKey(VK_DOWN);
  EXPECT_EQ(tree.GetSelectedItem(), a1);
  kxp::SimulateKey(VK_LEFT);  // a leaf: to its parent
  EXPECT_EQ(tree.GetSelectedItem(), a);
  kxp::SimulateKey(VK_LEFT);  // expanded: collapses
  EXPECT_FALSE(tree.GetItemState(a, TVIS_EXPANDED));
  parent.vetoSelection = true;
  kxp::SimulateKey(VK_DOWN);
  EXPECT_EQ(tree.GetSelectedItem(), a);
  parent.vetoSelection = false;

  // Collapsing the root moves the selection up to it.
  tree.Expand(root, TVE_COLLAPSE);
  EXPECT_EQ(tree.GetSelectedItem(), root);
}

TEST_F(CommonControls, TreeDragAndDelete) {
  tree.Expand(root, TVE_EXPAND);
  CRect rb;
  tree.GetItemRect(b, &rb, TRUE);
  kxp::SimulateMouse(WM_LBUTTONDOWN, Screen(tree, CPoint(rb.left + 4, rb.top + 4)), MK_LBUTTON);
  kxp::SimulateMouse(WM_MOUSEMOVE, Screen(tree, CPoint(rb.left + 6, rb.top + 5)), MK_LBUTTON);
  EXPECT_EQ(parent.dragged, nullptr);  // within the drag threshold
  kxp::SimulateMouse(WM_MOUSEMOVE, Screen(tree, CPoint(rb.left + 20, rb.top + 30)), MK_LBUTTON);
  EXPECT_EQ(parent.dragged, b);
  kxp::SimulateMouse(WM_LBUTTONUP, Screen(tree, CPoint(rb.left + 20, rb.top + 30)), 0);

  parent.treeEvents.clear();
  ASSERT_TRUE(tree.DeleteItem(root));
  // Children are deleted (and reported) before their parent.
  std::vector<HTREEITEM> deleted;
  for (auto& e : parent.treeEvents)
    if (e.first == UINT(TVN_DELETEITEM)) deleted.push_back(e.second);
  EXPECT_EQ(deleted, (std::vector<HTREEITEM>{b, a1, a, root}));
  EXPECT_EQ(tree.GetCount(), 1u);
  EXPECT_EQ(tree.GetRootItem(), other);
  EXPECT_EQ(tree.GetItemText(a), CString());  // a deleted handle is refused
  EXPECT_FALSE(tree.SetItemText(a, L"x"));
}

TEST_F(CommonControls, TreeCustomDrawFollowsTheAnswers) {
  tree.Expand(root, TVE_EXPAND);
  tree.RedrawWindow();
  // Visible: Roads, Main street, Side street, Bridges; each item gets a
  // pre-paint and (asked for) a post-paint stage, with its depth.
  std::vector<std::pair<DWORD, int>> want = {{CDDS_PREPAINT, 0}};
  for (int level : {0, 1, 1, 0}) {
    want.emplace_back(CDDS_ITEMPREPAINT, level);
    want.emplace_back(CDDS_ITEMPOSTPAINT, level);
  }
  EXPECT_EQ(parent.treeStages, want);
}

TEST_F(CommonControls, ListCheckBoxesAndDrag) {
  list.SetExtendedStyle(LVS_EX_CHECKBOXES);
  EXPECT_FALSE(list.GetCheck(0));
  CRect r;
  list.GetItemRect(0, &r, LVIR_BOUNDS);
  Click(list, CPoint(r.left + 5, r.top + 5));  // on the check box
  EXPECT_TRUE(list.GetCheck(0));
  ASSERT_FALSE(parent.changes.empty());
  EXPECT_EQ(parent.changes.back().uNewState & LVIS_STATEIMAGEMASK, UINT(INDEXTOSTATEIMAGEMASK(2)));
  EXPECT_EQ(list.GetSelectedCount(), 0u);  // the check box does not select
  list.GetItemRect(2, &r, LVIR_LABEL);
  kxp::SimulateMouse(WM_LBUTTONDOWN, Screen(list, r.CenterPoint()), MK_LBUTTON);
  kxp::SimulateMouse(WM_MOUSEMOVE, Screen(list, r.CenterPoint() + CPoint(0, 30)), MK_LBUTTON);
  kxp::SimulateMouse(WM_LBUTTONUP, Screen(list, r.CenterPoint() + CPoint(0, 30)), 0);
  EXPECT_EQ(parent.listDragItem, 2);
}

TEST_F(CommonControls, TooltipAsksParentForText) {
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&parent));
  ASSERT_TRUE(tip.AddTool(&list));
  ASSERT_TRUE(tip.AddTool(&tree, L"the tree"));
  MSG m{};
  m.hwnd = list.m_hWnd;
  m.message = WM_MOUSEMOVE;
  m.lParam = MAKELPARAM(20, 30);
  tip.RelayEvent(&m);
  TOOLINFO ti{};
  ASSERT_TRUE(tip.GetCurrentTool(&ti));
  EXPECT_EQ(std::wstring(ti.lpszText), L"list tip");
  EXPECT_EQ(Count(TTN_NEEDTEXT), 1);
  EXPECT_EQ(Count(TTN_SHOW), 1);
  m.hwnd = tree.m_hWnd;
  tip.RelayEvent(&m);
  ASSERT_TRUE(tip.GetCurrentTool(&ti));
  EXPECT_EQ(std::wstring(ti.lpszText), L"the tree");
  EXPECT_EQ(Count(TTN_POP), 1);
  tip.DestroyWindow();
}

// A tip made before its owner has a window is a hidden top-level pop-up: it
// shows its tools at the mouse on the screen, tells the owner it is given
// later, and loses a tool (and its owner) when that window goes.
TEST_F(CommonControls, TooltipWithoutAParentWindowTakesItsOwnerLater) {
  CToolTipCtrl tip;
  CWnd windowless;
  ASSERT_TRUE(tip.Create(&windowless, TTS_ALWAYSTIP));
  EXPECT_EQ(tip.GetStyle() & (WS_CHILD | WS_POPUP | WS_VISIBLE), DWORD(WS_POPUP));
  EXPECT_EQ(tip.GetOwner(), nullptr);
  ASSERT_TRUE(tip.AddTool(&list, L"the list"));
  ASSERT_TRUE(tip.AddTool(&tree, L"the tree"));
  MSG m{};
  m.hwnd = list.m_hWnd;
  m.message = WM_MOUSEMOVE;
  m.lParam = MAKELPARAM(20, 30);
  tip.RelayEvent(&m);
  EXPECT_TRUE(tip.IsWindowVisible());
  CRect shown;
  tip.GetWindowRect(&shown);
  EXPECT_EQ(shown.TopLeft(), Screen(list, CPoint(20, 50))) << "20 below the mouse, in screen coordinates";
  EXPECT_EQ(Count(TTN_SHOW), 0) << "no owner to tell";
  tip.SetOwner(&parent);
  m.hwnd = tree.m_hWnd;
  tip.RelayEvent(&m);
  EXPECT_EQ(Count(TTN_POP), 1);
  EXPECT_EQ(Count(TTN_SHOW), 1);
  EXPECT_FALSE(parent.IsChild(&tip));
  tree.DestroyWindow();
  EXPECT_EQ(tip.GetToolCount(), 1);
  EXPECT_FALSE(tip.IsWindowVisible()) << "the tip of a tool that goes is hidden";
  parent.DestroyWindow();
  EXPECT_TRUE(::IsWindow(tip.m_hWnd));
  EXPECT_EQ(tip.GetToolCount(), 0);
  EXPECT_EQ(tip.GetOwner(), nullptr);
  tip.DestroyWindow();
}

TEST_F(CommonControls, RenderedPictureShowsBothControls) {
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  tree.Expand(root, TVE_EXPAND);
  tree.SelectItem(b);
  auto pic = kxp::RenderWindow(parent.m_hWnd);
  ASSERT_TRUE(pic);
  bool header = false, alpha = false, street = false;
  for (const auto& op : pic->ops) {
    for (const auto& l : op.lines) {
      header |= l == L"Station";
      alpha |= l == L"Alpha";
      street |= l == L"Side street";
    }
  }
  EXPECT_TRUE(header && alpha && street);
  const kxp::testing::ScratchFolder scratch("kx-commonctrl");
  ASSERT_FALSE(scratch.path().empty());
  EXPECT_TRUE(kxp::WritePicturePng(*pic, scratch.wfile("sample_lists.png")));
}

}  // namespace
