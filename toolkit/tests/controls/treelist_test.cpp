// The tree-list control through the window model: cell text fields, cell
// lists, column width limits, side scrolling, hit tests, row selection with
// Ctrl and Shift, the registry column layout and in-place editing with the
// owner's messages.
#include <toolkit/KxUiTreeListCtrl.h>

#include <foundation/KxBsServices.h>
#include <foundation/KxBsSettingsRegistry.h>
#include <gdi/CommCtrl.h>
#include <gdi/Cursor.h>
#include <gdi/Recording.h>
#include <gdi/SystemColors.h>
#include <mfc/KeyState.h>
#include <mfc/MessageQueue.h>
#include <ui/ZdUiDialog.h>
#include <win/Registry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kCtrlId = 77;

// Every op of a picture, those of copied (blitted) pictures included.
void Flatten(const kxp::GdiPicture& picture, std::vector<const kxp::GdiOp*>& out) {
  for (const kxp::GdiOp& op : picture.ops) {
    out.push_back(&op);
    if (op.call == kxp::GdiCall::kBlt && op.source) Flatten(*op.source, out);
  }
}
// Every op of the window's whole picture; the ops live as long as the
// picture, which goes with them.
struct Ops {
  std::shared_ptr<kxp::GdiPicture> picture;
  std::vector<const kxp::GdiOp*> list;
  auto begin() const { return list.begin(); }
  auto end() const { return list.end(); }
};
Ops AllOps(HWND hwnd) {
  Ops out;
  out.picture = kxp::RenderWindow(hwnd);
  if (out.picture) Flatten(*out.picture, out.list);
  return out;
}

// The control as its parent sees it: records the mouse messages it gets.
class SpyTreeList : public CKxUiTreeListCtrl {
public:
  std::vector<std::pair<UINT, CPoint>> mouse;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_RBUTTONDOWN) mouse.emplace_back(message, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    return CKxUiTreeListCtrl::WindowProc(message, wParam, lParam);
  }
};

// The owner: records the control's messages and answers choice requests.
class Owner : public CWnd {
public:
  struct Msg {
    UINT id;
    CKxUiTreeListCtrl::ListItem cell;
    std::wstring value;
  };
  std::vector<Msg> msgs;
  KxTreeListChoiceArray choices;
  bool choiceForm = false;
  std::vector<UINT> forwarded;

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message >= KXTLM_VALUECHANGED && message <= KXTLM_IMAGEBUTTON) {
      Msg m{message, {}, {}};
      if (message == KXTLM_VALUECHANGED || message == KXTLM_IMAGEBUTTON || message == KXTLM_GETCHOICES)
        m.cell = *reinterpret_cast<CKxUiTreeListCtrl::ListItem*>(wParam);
      if (message == KXTLM_VALUECHANGED) m.value = reinterpret_cast<CString*>(lParam)->GetString();
      if (message == KXTLM_GETCHOICES) *reinterpret_cast<KxTreeListChoiceArray*>(lParam) = choices;
      msgs.push_back(m);
      if (pResult != nullptr) *pResult = message == KXTLM_GETCHOICES && choiceForm ? 1 : 0;
      return TRUE;
    }
    if (message == WM_NOTIFY) {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->idFrom == kCtrlId) forwarded.push_back(hdr->code);
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
  }
  const Msg& LastValue() const {
    for (auto it = msgs.rbegin(); it != msgs.rend(); ++it)
      if (it->id == KXTLM_VALUECHANGED) return *it;
    static const Msg none{0, {}, {}};
    return none;
  }
  int Count(UINT id) const {
    int n = 0;
    for (const Msg& m : msgs) n += m.id == id;
    return n;
  }
};

class TreeListTest : public ::testing::Test {
protected:
  void SetUp() override {
    regDir = std::filesystem::temp_directory_path() / ("kx_treelist_" + std::to_string(::getpid()));
    ::setenv("KX_REGISTRY_DIR", regDir.string().c_str(), 1);
    kxp::RegistryReloadForTesting();
    kxp::ResetMessageQueue();
    kxp::ResetKeyboard();
    kxp::RegisterCommonControls();
    ASSERT_TRUE(owner.CreateEx(0, L"#32770", L"Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(ctrl.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &owner, kCtrlId));
    ctrl.Init();
    ctrl.InsertColumn(0, L"Name", HDF_LEFT, 120);
    ctrl.InsertColumn(1, L"Value", HDF_RIGHT, 80);
    ctrl.InsertColumn(2, L"On", HDF_CENTER, 60);
    CKxUiTreeChildCtrl& tree = ctrl.GetTreeCtrl();
    rows[0] = tree.InsertItem(L"r0\t10\t1\t");
    rows[1] = tree.InsertItem(L"r1\t11\t0\t");
    rows[2] = tree.InsertItem(L"r2\t\t\t");
    rows[3] = tree.InsertItem(L"r3");
  }
  void TearDown() override {
    if (ctrl.GetSafeHwnd() != nullptr) ctrl.DestroyWindow();
    if (owner.GetSafeHwnd() != nullptr) owner.DestroyWindow();
    kxp::ResetMessageQueue();
    kxp::ResetKeyboard();
    ::unsetenv("KX_REGISTRY_DIR");
    kxp::RegistryReloadForTesting();
    std::error_code ec;
    std::filesystem::remove_all(regDir, ec);
  }
  // A left click on a cell, in the tree's own coordinates.
  void Click(int row, int col) {
    CRect r = ctrl.GetItemRect(rows[row], col);
    const int x = (r.left + r.right) / 2 + Offset();
    const int y = (r.top + r.bottom) / 2 - HeaderHeight();
    ctrl.GetTreeCtrl().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ctrl.GetTreeCtrl().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  // The parts and editors as the control's child windows: the header is
  // child 1, the scroll bar child 3, an open editor a visible child with
  // id 0 (a closed one is hidden until its window goes).
  template <class Editor>
  Editor* OpenEditor() {
    for (CWnd* w = ctrl.GetWindow(GW_CHILD); w != nullptr; w = w->GetWindow(GW_HWNDNEXT)) {
      auto* editor = dynamic_cast<Editor*>(w);
      if (editor != nullptr && w->GetDlgCtrlID() == 0 && w->IsWindowVisible()) return editor;
    }
    return nullptr;
  }
  CKxUiTreeListCtrlEditEx* Edit() { return OpenEditor<CKxUiTreeListCtrlEditEx>(); }
  CKxUiTreeListCtrlComboEx* Combo() { return OpenEditor<CKxUiTreeListCtrlComboEx>(); }
  CScrollBar& ScrollBar() { return *dynamic_cast<CScrollBar*>(ctrl.GetDlgItem(3)); }
  // The scrolled width: the scroll bar's range ends at the summed column
  // widths (plus the tree's bar, absent here); its position is the offset.
  int ScrolledWidth() {
    int lo = 0, hi = 0;
    ScrollBar().GetScrollRange(&lo, &hi);
    return hi;
  }
  int Offset() { return ScrollBar().GetScrollPos(); }
  int HeaderHeight() {
    CRect r;
    ctrl.GetHeaderCtrl().GetWindowRect(&r);
    return r.Height();
  }
  // The control's tooltip: a pop-up window it owns.
  CToolTipCtrl* ToolTip() {
    for (CWnd* w = ctrl.GetWindow(GW_CHILD); w != nullptr; w = w->GetWindow(GW_HWNDNEXT))
      if (auto* tip = dynamic_cast<CToolTipCtrl*>(w)) return tip;
    for (CWnd* w = owner.GetWindow(GW_HWNDFIRST); w != nullptr; w = w->GetWindow(GW_HWNDNEXT)) {
      auto* tip = dynamic_cast<CToolTipCtrl*>(w);
      if (tip != nullptr && w->GetWindow(GW_OWNER) == &ctrl) return tip;
    }
    return nullptr;
  }
  int HeaderWidth(int col) {
    HDITEM item{};
    item.mask = HDI_WIDTH;
    return ctrl.GetHeaderCtrl().GetItem(col, &item) ? item.cxy : -1;
  }
  std::vector<HTREEITEM> Selected() {
    CArray<HTREEITEM, HTREEITEM> selected;
    ctrl.GetTreeCtrl().GetSelectedItemsArray(selected);
    return std::vector<HTREEITEM>(selected.begin(), selected.end());
  }

  std::filesystem::path regDir;
  Owner owner;
  SpyTreeList ctrl;
  HTREEITEM rows[4]{};
};

TEST_F(TreeListTest, CellTextFieldsAndCellLists) {
  EXPECT_EQ(ctrl.GetColumnCount(), 3);
  EXPECT_EQ(ScrolledWidth(), 260);
  EXPECT_EQ(ctrl.GetItemText(rows[0], 1), L"10");
  EXPECT_EQ(ctrl.GetItemText(rows[3], 2), L"") << "missing fields are empty";
  ctrl.SetItemText(rows[3], 1, L"x");
  EXPECT_EQ(ctrl.GetTreeCtrl().GetItemText(rows[3]), L"r3\tx\t\t") << "every column gets its field and tab";

  // Images: column default, then the cell's own; a second add replaces.
  ctrl.SetColumtDefaulImage(1, 4);
  EXPECT_EQ(ctrl.image(rows[0], 1), 4);
  ctrl.addImage(rows[0], 1, 2);
  ctrl.addImage(rows[0], 1, 3);
  EXPECT_EQ(ctrl.image(rows[0], 1), 3);
  ctrl.removeImage(rows[0], 1);
  EXPECT_EQ(ctrl.image(rows[0], 1), 4);

  // Disabled cells and read-only columns.
  ctrl.addDisableItem(rows[1], 1);
  ctrl.addDisableItem(rows[1], 1);
  EXPECT_EQ(ctrl.isItemEditable(rows[1], 1), 0);
  ctrl.removeDisableItem(rows[1], 1);
  EXPECT_EQ(ctrl.isItemEditable(rows[1], 1), 1) << "added twice, stored once";
  ctrl.SetColumnEditable(2, 0);
  EXPECT_EQ(ctrl.isItemEditable(rows[0], 2), 0);
  ctrl.SetColumnEditable(2, 1);

  ctrl.setEmptyItemsAsDisabled();
  EXPECT_EQ(ctrl.isItemEditable(rows[2], 1), 0);
  EXPECT_EQ(ctrl.isItemEditable(rows[2], 0), 1);
  EXPECT_EQ(ctrl.isItemEditable(rows[0], 1), 1);
  ctrl.disableAllItems();
  for (HTREEITEM r : rows)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ctrl.isItemEditable(r, c), 0);
  ctrl.DeleteAllItems();
  EXPECT_EQ(ctrl.GetItemCount(), 0u);
}

// Empty cells disabled over a tree: the whole tree (every column), the
// descendants of one item (every column, not the item itself) and one item
// alone (columns 1 and higher). Expected from the texts written here.
TEST_F(TreeListTest, EmptyCellsAreDisabledOverTheTree) {
  CKxUiTreeChildCtrl& tree = ctrl.GetTreeCtrl();
  ctrl.DeleteAllItems();
  const HTREEITEM a = tree.InsertItem(L"\tx\t\t");         // empty: 0, 2
  const HTREEITEM a1 = tree.InsertItem(L"a1\t\ty\t", a);   // empty: 1
  const HTREEITEM a11 = tree.InsertItem(L"\t\t\t", a1);    // empty: 0, 1, 2
  const HTREEITEM a2 = tree.InsertItem(L"a2", a);            // empty: 1, 2
  const HTREEITEM b = tree.InsertItem(L"b\t\tz\t");         // empty: 1
  const HTREEITEM b1 = tree.InsertItem(L"\tq\tr\t", b);     // empty: 0
  const HTREEITEM items[] = {a, a1, a11, a2, b, b1};
  // Editable flags per item and column, in the order of `items`.
  auto state = [&] {
    std::vector<int> out;
    for (HTREEITEM i : items)
      for (int c = 0; c < 3; ++c) out.push_back(ctrl.isItemEditable(i, c));
    return out;
  };
  const std::vector<int> none(18, 1);

  ctrl.setEmptySubitemsItemsAsDisabled(a);
  EXPECT_EQ(state(), (std::vector<int>{1, 1, 1, /*a1*/ 1, 0, 1, /*a11*/ 0, 0, 0, /*a2*/ 1, 0, 0,
                                       /*b*/ 1, 1, 1, /*b1*/ 1, 1, 1}));
  ctrl.removeAllDisableItems();

  ctrl.setEmptyItemsAsDisabled();
  EXPECT_EQ(state(), (std::vector<int>{0, 1, 0, /*a1*/ 1, 0, 1, /*a11*/ 0, 0, 0, /*a2*/ 1, 0, 0,
                                       /*b*/ 1, 0, 1, /*b1*/ 0, 1, 1}));
  ctrl.removeAllDisableItems();

  ctrl.setEmptyItemsAsDisabled(a11);
  EXPECT_EQ(state(), (std::vector<int>{1, 1, 1, /*a1*/ 1, 1, 1, /*a11*/ 1, 0, 0, /*a2*/ 1, 1, 1,
                                       /*b*/ 1, 1, 1, /*b1*/ 1, 1, 1}));
  ctrl.removeAllDisableItems();

  // No item: its cells read empty, so columns 1 and 2 of "no item" are
  // disabled and no real cell is touched.
  ctrl.setEmptyItemsAsDisabled(static_cast<HTREEITEM>(nullptr));
  EXPECT_EQ(ctrl.isItemEditable(nullptr, 0), 1);
  EXPECT_EQ(ctrl.isItemEditable(nullptr, 1), 0);
  EXPECT_EQ(ctrl.isItemEditable(nullptr, 2), 0);
  EXPECT_EQ(state(), none);
}

TEST_F(TreeListTest, ColumnDragLimits) {
  CHeaderCtrl& header = ctrl.GetHeaderCtrl();
  // Drag a divider from its position by dx.
  auto drag = [&](int col, int dx) {
    int right = 0;
    for (int c = 0; c <= col; ++c) right += HeaderWidth(c);
    header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(right, 5));
    header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(right + dx, 5));
    header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(right + dx, 5));
  };
  drag(0, -20);  // 100 < 101: refused
  EXPECT_EQ(HeaderWidth(0), 120);
  drag(0, -19);
  EXPECT_EQ(HeaderWidth(0), 101);
  drag(1, 19 - 80);  // 19: refused
  EXPECT_EQ(HeaderWidth(1), 80);
  drag(1, 20 - 80);
  EXPECT_EQ(HeaderWidth(1), 20);
  EXPECT_EQ(ScrolledWidth(), 101 + 20 + 60);
}

TEST_F(TreeListTest, SideScrollingClampsAndMovesCells) {
  // Client 200 wide, columns 260 and the tree's vertical bar when it has a
  // range: the scroll range ends at 260 + V - 200.
  int vmin = 0, vmax = 0;
  ctrl.GetTreeCtrl().GetScrollRange(SB_VERT, &vmin, &vmax);
  const int M = 60 + (vmin != vmax ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  const CRect before = ctrl.GetItemRect(rows[0], 1);
  EXPECT_EQ(before.left, 120);
  EXPECT_EQ(before.right, 200);
  struct Step {
    UINT code;
    int offset;
  };
  const Step steps[] = {{SB_LINERIGHT, 15}, {SB_PAGERIGHT, M}, {SB_LINERIGHT, M}, {SB_LINELEFT, M - 15},
                        {SB_LEFT, 0},       {SB_LINELEFT, 0},  {SB_RIGHT, M}};
  for (const Step& s : steps) {
    ctrl.SendMessage(WM_HSCROLL, MAKEWPARAM(s.code, 0), reinterpret_cast<LPARAM>(ScrollBar().GetSafeHwnd()));
    EXPECT_EQ(Offset(), s.offset) << "code " << s.code;
  }
  const CRect after = ctrl.GetItemRect(rows[0], 1);
  EXPECT_EQ(after.left, 120 - M);
  EXPECT_EQ(after.top, before.top);

  // Hit tests follow the scrolled columns; the image button is the right end.
  ctrl.addImageButon(rows[0], 2, 0);
  KXTREELISTHITTESTINFO hit;
  hit.pt = CPoint(after.left + 5, (after.top + after.bottom) / 2);
  EXPECT_EQ(ctrl.HitTest(&hit), rows[0]);
  EXPECT_EQ(hit.iColumn, 1);
  EXPECT_EQ(hit.bImageButton, 0);
  const CRect c2 = ctrl.GetItemRect(rows[0], 2);
  hit.pt = CPoint(c2.right - 3, (c2.top + c2.bottom) / 2);
  ctrl.HitTest(&hit);
  EXPECT_EQ(hit.iColumn, 2);
  EXPECT_EQ(hit.bImageButton, 1);
}

TEST_F(TreeListTest, MultiSelectionWithCtrlAndShift) {
  CKxUiTreeChildCtrl& tree = ctrl.GetTreeCtrl();
  tree.SetRowMultiSelect(TRUE);
  Click(1, 0);
  EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{rows[1]}));
  {
    kxp::HeldKeys keys({VK_CONTROL});
    Click(3, 0);
    Click(1, 0);  // already selected: stays selected
  }
  EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{rows[1], rows[3]}));
  EXPECT_EQ(tree.GetSelectedItem(), rows[3]);
  {
    kxp::HeldKeys keys({VK_SHIFT});
    Click(3, 0);  // anchor is row 1 (last Ctrl+click): range downwards
  }
  EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{rows[1], rows[2], rows[3]}));
  Click(2, 0);
  {
    kxp::HeldKeys keys({VK_SHIFT});
    Click(0, 0);  // upwards
  }
  EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{rows[2], rows[1], rows[0]}));
  EXPECT_GE(owner.Count(KXTLM_SELECTION), 6);
  tree.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(owner.Count(KXTLM_DELETEKEY), 1);
}

TEST_F(TreeListTest, ColumnLayoutInTheRegistry) {
  CZdUiDialog dlg(1);
  dlg.SetDialogName(L"KxTest-TreeListDlg");
  // (Setting a width replaces the header item, so the order comes after.)
  ctrl.SetColumnWidth(1, 95);
  ctrl.UpdateColumns();
  int order[3] = {2, 0, 1};
  ctrl.GetHeaderCtrl().SetOrderArray(3, order);
  ctrl.SaveColumnOrder(&dlg, L"");
  CString key;
  ASSERT_TRUE(dlg.GetDialogKey(key));
  CString path;
  path.Format(L"%s\\TreeListCtrl_%d", key.GetString(), kCtrlId);
  {
    KxBsSettingsRegistry store;
    ASSERT_TRUE(store.SetSettingsKey(path.GetString(), 1));
    int v = 0;
    ASSERT_TRUE(store.ReadSettingsInteger(L"ColumnCount", v));
    EXPECT_EQ(v, 3);
    ASSERT_TRUE(store.ReadSettingsInteger(L"ColumnOrder_0", v));
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(store.ReadSettingsInteger(L"ColumnWidth_1", v));
    EXPECT_EQ(v, 95);
  }
  {
    // The layout lies below the product's key, not at the bare dialog key.
    KxBsSettingsRegistry store;
    int v = 0;
    ASSERT_TRUE(store.SetSettingsKey((kxbsRegistryProductKey() + path).GetString(), 0));
    EXPECT_TRUE(store.ReadSettingsInteger(L"ColumnCount", v));
    ASSERT_TRUE(store.SetSettingsKey(path.GetString(), 0));
    EXPECT_FALSE(store.ReadSettingsInteger(L"ColumnCount", v));
  }
  int plain[3] = {0, 1, 2};
  ctrl.GetHeaderCtrl().SetOrderArray(3, plain);
  ctrl.SetColumnWidth(1, 80);
  ctrl.UpdateColumns();
  ctrl.LoadColumnOrder(&dlg, L"");
  int now[3] = {};
  ctrl.GetHeaderCtrl().GetOrderArray(now, 3);
  EXPECT_EQ(std::vector<int>(now, now + 3), std::vector<int>(order, order + 3));
  EXPECT_EQ(HeaderWidth(1), 95);
  // Saved for another number of columns: nothing changes.
  {
    KxBsSettingsRegistry store;
    ASSERT_TRUE(store.SetSettingsKey(path.GetString(), 1));
    store.WriteSettingsInteger(L"ColumnCount", 4);
  }
  ctrl.GetHeaderCtrl().SetOrderArray(3, plain);
  ctrl.LoadColumnOrder(&dlg, L"");
  ctrl.GetHeaderCtrl().GetOrderArray(now, 3);
  EXPECT_EQ(std::vector<int>(now, now + 3), std::vector<int>(plain, plain + 3));
}

// Damaged stored layouts (deterministic mutations of every value) never
// break the header: the order stays a permutation, widths stay sane.
TEST_F(TreeListTest, DamagedStoredLayoutsAreRefused) {
  CZdUiDialog dlg(1);
  dlg.SetDialogName(L"KxTest-TreeListDlg");
  CString key;
  ASSERT_TRUE(dlg.GetDialogKey(key));
  CString path;
  path.Format(L"%s\\TreeListCtrl_%d", key.GetString(), kCtrlId);
  const wchar_t* names[] = {L"ColumnCount", L"ColumnOrder_0", L"ColumnOrder_1", L"ColumnOrder_2",
                            L"ColumnWidth_0", L"ColumnWidth_1", L"ColumnWidth_2"};
  const wchar_t* bad[] = {L"-1", L"3", L"99999999999", L"", L"abc", L"2", L"0", L"1e9", L"-2147483648", L" 1"};
  unsigned seed = 12345;
  for (int round = 0; round < 200; ++round) {
    ctrl.SaveColumnOrder(&dlg, L"");
    {
      KxBsSettingsRegistry store;
      ASSERT_TRUE(store.SetSettingsKey(path.GetString(), 1));
      for (int k = 0; k < 3; ++k) {
        seed = seed * 1103515245u + 12345u;
        const wchar_t* name = names[(seed >> 8) % 7];
        const wchar_t* value = bad[(seed >> 16) % 10];
        store.WriteSettingsString(name, value, 0);
      }
    }
    ctrl.LoadColumnOrder(&dlg, L"");
    int now[3] = {};
    ASSERT_TRUE(ctrl.GetHeaderCtrl().GetOrderArray(now, 3));
    std::vector<int> sorted(now, now + 3);
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2})) << "round " << round;
    // Whatever widths were taken, the scrolled width still spans every
    // column: their sum did not overflow.
    int lo = 0, hi = 0;
    ScrollBar().GetScrollRange(&lo, &hi);
    ASSERT_GE(hi, 0LL + HeaderWidth(0) + HeaderWidth(1) + HeaderWidth(2)) << "round " << round;
    ASSERT_EQ(ctrl.GetColumnCount(), 3);
  }
}

// Stored widths and orders reach the header as read: the header clamps a
// negative width to 0 and refuses an order that is not a permutation. Only
// widths whose sum, with the tree's vertical bar, passes INT_MAX are ignored.
TEST_F(TreeListTest, StoredLayoutsReachTheHeaderAsRead) {
  CZdUiDialog dlg(1);
  dlg.SetDialogName(L"KxTest-TreeListDlg");
  CString key;
  ASSERT_TRUE(dlg.GetDialogKey(key));
  // Rows enough for the tree's vertical bar, which the scrolled width adds.
  CKxUiTreeChildCtrl& tree = ctrl.GetTreeCtrl();
  for (int i = 0; i < 40 && (tree.GetStyle() & WS_VSCROLL) == 0; ++i) tree.InsertItem(L"more\tx\t1\t");
  ASSERT_NE(tree.GetStyle() & WS_VSCROLL, 0u);
  // The widest first column whose sum with 80, 60 and the bar still fits.
  const int widest = INT_MAX - GetSystemMetrics(SM_CXVSCROLL) - 80 - 60;
  struct Case {
    std::vector<int> storedOrder;  // empty: not stored
    std::vector<int> storedWidths;
    std::vector<int> order;  // afterwards
    std::vector<int> widths;
  };
  const Case cases[] = {
      {{2, 0, 1}, {5, 40000, -5}, {2, 0, 1}, {5, 40000, 0}},
      {{1, 0, -1}, {120, 80, 60}, {0, 1, 2}, {120, 80, 60}},  // refused by the header as a whole
      {{1, 0, 0}, {120, 80, 60}, {0, 1, 2}, {120, 80, 60}},
      {{}, {130, 90, 70}, {0, 1, 2}, {130, 90, 70}},  // order missing: kept
      // Each alone fits, their sum does not: ignored.
      {{0, 1, 2}, {1500000000, 1500000000, 1500000000}, {0, 1, 2}, {120, 80, 60}},
      // Wide, but the sum fits: applied as read.
      {{0, 1, 2}, {120, 100000000, 60}, {0, 1, 2}, {120, 100000000, 60}},
      {{0, 1, 2}, {widest, 80, 60}, {0, 1, 2}, {widest, 80, 60}},
      {{0, 1, 2}, {widest + 1, 80, 60}, {0, 1, 2}, {120, 80, 60}},
  };
  int plain[3] = {0, 1, 2};
  int n = 0;
  for (const Case& c : cases) {
    // Each case in a key of its own, holding only the values it stores.
    CString suffix, path;
    suffix.Format(L"_case%d", n++);
    path.Format(L"%s\\TreeListCtrl_%d", (key + suffix).GetString(), kCtrlId);
    ctrl.GetHeaderCtrl().SetOrderArray(3, plain);
    for (int i = 0; i < 3; ++i) ctrl.SetColumnWidth(i, std::vector<int>{120, 80, 60}[i]);
    ctrl.UpdateColumns();
    {
      KxBsSettingsRegistry store;
      ASSERT_TRUE(store.SetSettingsKey(path.GetString(), 1));
      store.WriteSettingsInteger(L"ColumnCount", 3);
      for (int i = 0; i < 3; ++i) {
        CString name;
        name.Format(L"ColumnOrder_%d", i);
        if (!c.storedOrder.empty()) store.WriteSettingsInteger(name.GetString(), c.storedOrder[i]);
        name.Format(L"ColumnWidth_%d", i);
        store.WriteSettingsInteger(name.GetString(), c.storedWidths[i]);
      }
    }
    ctrl.LoadColumnOrder(&dlg, suffix);
    int now[3] = {};
    ASSERT_TRUE(ctrl.GetHeaderCtrl().GetOrderArray(now, 3));
    EXPECT_EQ(std::vector<int>(now, now + 3), c.order) << c.storedWidths[0];
    EXPECT_EQ((std::vector<int>{HeaderWidth(0), HeaderWidth(1), HeaderWidth(2)}), c.widths) << c.storedWidths[0];
    int lo = 0, hi = 0;
    ScrollBar().GetScrollRange(&lo, &hi);
    const long long spanned = 0LL + HeaderWidth(0) + HeaderWidth(1) + HeaderWidth(2);
    EXPECT_GE(hi, spanned) << "the scrolled width spans all columns";
  }
}

TEST_F(TreeListTest, EditingCommitsThroughTheOwner) {
  // Text column: a click opens the editor with the cell's text.
  Click(0, 1);
  CKxUiTreeListCtrlEditEx* edit = Edit();
  ASSERT_NE(edit, nullptr);
  CString text;
  edit->GetWindowText(text);
  EXPECT_EQ(text, L"10");
  EXPECT_FALSE(edit->IsChanged());
  edit->SetWindowText(L"42");
  edit->SendMessage(WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(edit->GetSafeHwnd()));
  ctrl.SaveData();
  kxp::PumpMessages();
  EXPECT_EQ(Edit(), nullptr);
  EXPECT_EQ(ctrl.GetItemText(rows[0], 1), L"42");
  ASSERT_EQ(owner.Count(KXTLM_VALUECHANGED), 1);
  EXPECT_EQ(owner.LastValue().value, L"42");
  EXPECT_EQ(owner.LastValue().cell.column, 1);

  // Cancel writes nothing.
  Click(1, 1);
  ASSERT_NE(Edit(), nullptr);
  Edit()->SetWindowText(L"99");
  ctrl.CancelData();
  kxp::PumpMessages();
  EXPECT_EQ(ctrl.GetItemText(rows[1], 1), L"11");
  EXPECT_EQ(owner.Count(KXTLM_VALUECHANGED), 1);

  // Keys in the editor: Escape cancels, Enter commits.
  for (UINT key : {UINT(VK_ESCAPE), UINT(VK_RETURN)}) {
    Click(1, 1);
    CKxUiTreeListCtrlEditEx* ed = Edit();
    ASSERT_NE(ed, nullptr);
    ed->SetWindowText(L"7");
    ed->SendMessage(WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(ed->GetSafeHwnd()));
    MSG m{};
    m.hwnd = ed->GetSafeHwnd();
    m.message = WM_KEYDOWN;
    m.wParam = key;
    EXPECT_TRUE(ed->PreTranslateMessage(&m));
    kxp::PumpMessages();
    EXPECT_EQ(Edit(), nullptr);
  }
  EXPECT_EQ(ctrl.GetItemText(rows[1], 1), L"7");
  EXPECT_EQ(owner.Count(KXTLM_VALUECHANGED), 2);

  // Yes/no column (scrolled into view): only reported, toggled; needs both
  // images.
  ctrl.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
  ctrl.SetColumnType(2, kTlYesNo, 1);
  Click(0, 2);
  EXPECT_EQ(owner.Count(KXTLM_VALUECHANGED), 2) << "no yes/no images: nothing";
  ctrl.setTrueFalseImages(0, 1, 2);
  Click(1, 2);
  ASSERT_EQ(owner.Count(KXTLM_VALUECHANGED), 3);
  EXPECT_EQ(owner.LastValue().value, L"1");
  EXPECT_EQ(ctrl.GetItemText(rows[1], 2), L"0") << "the owner decides";

  // Choice column in the choice form: the last entry names the index.
  ctrl.SetColumnType(1, kTlChoice, 1);
  owner.choices = {{L"low", -1}, {L"high", -1}, {L"1", -1}};
  owner.choiceForm = true;
  Click(2, 1);
  CKxUiTreeListCtrlComboEx* combo = Combo();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCount(), 2);
  EXPECT_EQ(combo->GetCurSel(), 1);
  combo->SetCurSel(0);
  combo->m_bChanged = TRUE;
  ctrl.SaveData();
  kxp::PumpMessages();
  EXPECT_EQ(ctrl.GetItemText(rows[2], 1), L"low");
  EXPECT_EQ(owner.LastValue().value, L"0");

  // In the choice form a single entry is only the index, and an empty
  // answer has no index: neither opens an editor nor reports anything.
  const int reported = owner.Count(KXTLM_VALUECHANGED);
  for (const KxTreeListChoiceArray& answer : {KxTreeListChoiceArray{{L"0", -1}}, KxTreeListChoiceArray{}}) {
    owner.choices = answer;
    Click(0, 1);
    EXPECT_EQ(Combo(), nullptr) << answer.size();
    EXPECT_EQ(owner.Count(KXTLM_VALUECHANGED), reported);
  }

  // The mouse over the edit field shows the I-beam, over the list the arrow.
  owner.choiceForm = false;
  owner.choices = {{L"a", -1}, {L"b", -1}};
  Click(1, 1);
  ASSERT_NE(Combo(), nullptr);
  Combo()->SendMessage(WM_SETCURSOR, 0, MAKELPARAM(1, WM_MOUSEMOVE));
  EXPECT_EQ(::GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  ctrl.CancelData();
  kxp::PumpMessages();
  ctrl.SetColumnType(1, kTlText, 1);
  Click(0, 1);
  ASSERT_NE(Edit(), nullptr);
  Edit()->SendMessage(WM_SETCURSOR, 0, MAKELPARAM(1, WM_MOUSEMOVE));
  EXPECT_EQ(::GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
  ctrl.CancelData();
  kxp::PumpMessages();
}

// A Ctrl click on another cell of the multi-selection closes the open
// editor without committing what was typed there and opens the new one.
TEST_F(TreeListTest, ClickingAnotherCellClosesTheOpenEditorAndOpensTheNext) {
  ctrl.GetTreeCtrl().SetRowMultiSelect(TRUE);
  owner.choices = {{L"low", -1}, {L"high", -1}};
  for (int type : {int(kTlText), int(kTlChoice)}) {
    SCOPED_TRACE(type);
    ctrl.SetColumnType(1, type, 1);
    Click(0, 1);
    CWnd* first = nullptr;
    if (type == kTlText) {
      CKxUiTreeListCtrlEditEx* edit = Edit();
      ASSERT_NE(edit, nullptr);
      edit->SetWindowText(L"55");
      edit->SendMessage(WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(edit->GetSafeHwnd()));
      ASSERT_TRUE(edit->IsChanged());
      first = edit;
    } else {
      CKxUiTreeListCtrlComboEx* combo = Combo();
      ASSERT_NE(combo, nullptr);
      combo->SetCurSel(1);
      combo->m_bChanged = TRUE;
      first = combo;
    }
    const HWND firstWnd = first->GetSafeHwnd();
    {
      kxp::HeldKeys keys({VK_CONTROL});
      Click(1, 1);
    }
    kxp::PumpMessages();
    EXPECT_FALSE(::IsWindow(firstWnd)) << "the first editor is gone";
    EXPECT_EQ(ctrl.GetItemText(rows[0], 1), L"10") << "nothing committed";
    EXPECT_EQ(owner.Count(KXTLM_VALUECHANGED), 0);
    if (type == kTlText) {
      ASSERT_NE(Edit(), nullptr) << "the new editor stays open";
      EXPECT_EQ(Edit()->m_hItem, rows[1]);
      EXPECT_EQ(::GetFocus(), Edit()->GetSafeHwnd());
    } else {
      ASSERT_NE(Combo(), nullptr) << "the new editor stays open";
      EXPECT_EQ(Combo()->m_hItem, rows[1]);
    }
    ctrl.CancelData();
    kxp::PumpMessages();
    ctrl.GetTreeCtrl().SetSelectedItem(rows[3]);
  }
}

// The choice editor holds the focus in its inner combo box: handing it over
// is the editor's first focus loss and closes nothing; a choice in the list
// commits the entry's text and reports its index; the list losing the focus
// closes the editor, reporting only a change; Escape cancels, and the focus
// loss that follows saves nothing.
TEST_F(TreeListTest, ChoiceEditorFollowsItsInnerComboBox) {
  ctrl.SetColumnType(1, kTlChoice, 1);
  owner.choices = {{L"low", -1}, {L"mid", -1}, {L"high", -1}};
  enum class Action { kChoose, kLeave, kEscape };
  struct Case {
    Action action;
    const wchar_t* reported;  // null: nothing reported
    const wchar_t* cellAfter;
  };
  const Case cases[] = {{Action::kChoose, L"2", L"high"}, {Action::kLeave, nullptr, L"10"},
                        {Action::kEscape, nullptr, L"10"}};
  for (const Case& c : cases) {
    ctrl.SetItemText(rows[0], 1, L"10");
    const int before = owner.Count(KXTLM_VALUECHANGED);
    Click(0, 1);
    CKxUiTreeListCtrlComboEx* combo = Combo();
    ASSERT_NE(combo, nullptr);
    CComboBox* inner = combo->GetComboBoxCtrl();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(::GetFocus(), inner->GetSafeHwnd());
    EXPECT_EQ(combo->m_nFocusLosses, 1) << "the hand-over is only counted";
    EXPECT_TRUE(inner->GetDroppedState());
    switch (c.action) {
      case Action::kChoose: ASSERT_TRUE(kxp::UserSelectComboItem(inner->GetSafeHwnd(), 2)); break;
      case Action::kLeave: owner.SetFocus(); break;
      case Action::kEscape:
        kxp::SimulateKey(VK_ESCAPE);
        owner.SetFocus();
        break;
    }
    kxp::PumpMessages();
    EXPECT_EQ(Combo(), nullptr);
    EXPECT_EQ(owner.Count(KXTLM_VALUECHANGED), before + (c.reported ? 1 : 0));
    if (c.reported) {
      EXPECT_EQ(owner.LastValue().value, c.reported);
    }
    EXPECT_EQ(ctrl.GetItemText(rows[0], 1), c.cellAfter);
  }
}

TEST_F(TreeListTest, HeaderTipFollowsTheColumnAndFocusLossClearsRows) {
  CHeaderCtrl& header = ctrl.GetHeaderCtrl();
  MSG msg{};
  msg.hwnd = header.GetSafeHwnd();
  msg.message = WM_MOUSEMOVE;
  msg.lParam = MAKELPARAM(130, 5);  // over column 1
  ctrl.PreTranslateMessage(&msg);
  CString tip;
  ASSERT_NE(ToolTip(), nullptr);
  ToolTip()->GetText(tip, &header);
  EXPECT_EQ(tip, L"Value");
  msg.lParam = MAKELPARAM(10, 5);
  ctrl.PreTranslateMessage(&msg);
  ToolTip()->GetText(tip, &header);
  EXPECT_EQ(tip, L"Name");

  CKxUiTreeChildCtrl& tree = ctrl.GetTreeCtrl();
  tree.SetRowMultiSelect(TRUE);
  tree.SetFocus();
  Click(0, 0);
  ASSERT_EQ(Selected().size(), 1u);
  owner.SetFocus();
  EXPECT_TRUE(Selected().empty()) << "focus went elsewhere";
}

TEST_F(TreeListTest, RowsShowCellTextsYesNoAndShading) {
  ctrl.SetColumnType(2, kTlYesNo, 1);
  ctrl.SetItemText(rows[2], 2, L"maybe");
  ctrl.SetColumnEditable(1, 0);
  auto texts = [&] {
    std::vector<std::wstring> out;
    int shaded = 0;
    for (const kxp::GdiOp* op : AllOps(ctrl.GetSafeHwnd())) {
      if (op->call == kxp::GdiCall::kDrawText) out.push_back(op->text);
      if (op->call == kxp::GdiCall::kFillRect && op->fillColor == RGB(240, 240, 240)) ++shaded;
    }
    return std::make_pair(out, shaded);
  };
  auto [shown, shaded] = texts();
  const auto& shownTexts = shown;  // a lambda may not capture a structured binding (C++20 compilers differ)
  auto has = [&](const wchar_t* t) { return std::find(shownTexts.begin(), shownTexts.end(), t) != shownTexts.end(); };
  EXPECT_TRUE(has(L"r0"));
  EXPECT_TRUE(has(L"10"));
  EXPECT_TRUE(has(L"Да")) << "1 and any text other than 0";
  EXPECT_TRUE(has(L"Нет"));
  EXPECT_EQ(std::count(shown.begin(), shown.end(), std::wstring(L"Да")), 2);
  EXPECT_EQ(shaded, 4) << "the read-only column in every row";
  // With both yes/no images the column shows images, no text.
  ctrl.setTrueFalseImages(0, 1, 2);
  shown = texts().first;
  EXPECT_FALSE(has(L"Да"));
  EXPECT_FALSE(has(L"Нет"));
}

// The tree paints its rows into a memory bitmap and copies it in one step:
// its screen picture holds a single copy (no erase, no direct drawing),
// whose source shows the rows and the columns drawn over them.
TEST_F(TreeListTest, TreePaintsThroughOneMemoryBitmap) {
  CKxUiTreeChildCtrl& tree = ctrl.GetTreeCtrl();
  tree.Invalidate();
  tree.UpdateWindow();
  auto screen = kxp::WindowPicture(tree.GetSafeHwnd());
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->ops.size(), 1u);
  const kxp::GdiOp& blt = screen->ops.front();
  ASSERT_EQ(blt.call, kxp::GdiCall::kBlt);
  CRect client;
  tree.GetClientRect(&client);
  EXPECT_EQ(blt.rect, client);
  ASSERT_TRUE(blt.source);
  std::vector<const kxp::GdiOp*> inner;
  Flatten(*blt.source, inner);
  auto shows = [&](const wchar_t* t) {
    return std::any_of(inner.begin(), inner.end(),
                       [&](const kxp::GdiOp* op) { return op->call == kxp::GdiCall::kDrawText && op->text == t; });
  };
  EXPECT_TRUE(shows(L"r3"));
  EXPECT_TRUE(shows(L"11")) << "column 1 painted over the row";
  // Rasterized, the copied rows show on the window colour (a memory bitmap
  // that was not painted would be black).
  auto whole = kxp::RenderWindow(ctrl.GetSafeHwnd());
  const std::vector<uint32_t> pixels = kxp::RasterizePicture(*whole);
  ASSERT_EQ(pixels.size(), std::size_t(whole->width) * std::size_t(whole->height));
  CRect treeRect;
  tree.GetWindowRect(&treeRect);
  ctrl.ScreenToClient(&treeRect);
  const int x = treeRect.left + 150, y = treeRect.bottom - 5;  // below the last row
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const uint32_t expected = (uint32_t(GetRValue(window)) << 16) | (uint32_t(GetGValue(window)) << 8) | GetBValue(window);
  EXPECT_EQ(pixels[std::size_t(y) * std::size_t(whole->width) + std::size_t(x)] & 0xFFFFFF, expected);
  // Timers reach nothing (the tree does not repaint or change for them).
  EXPECT_EQ(tree.SendMessage(WM_TIMER, 1, 0), 0);
  EXPECT_FALSE(tree.IsInvalid());
}

// The square between the scroll bars is filled with the button face only
// while the tree has a vertical range; the header is as tall as it asks.
TEST_F(TreeListTest, CornerSquareAndHeaderHeight) {
  CClientDC hdc(&ctrl.GetHeaderCtrl());
  TEXTMETRIC tm{};
  ASSERT_TRUE(hdc.GetTextMetrics(&tm));
  EXPECT_EQ(HeaderHeight(), tm.tmHeight + 6);
  CRect headerRect, treeRect;
  ctrl.GetHeaderCtrl().GetWindowRect(&headerRect);
  ctrl.GetTreeCtrl().GetWindowRect(&treeRect);
  EXPECT_EQ(treeRect.top - headerRect.top, HeaderHeight());

  auto cornerFills = [&] {
    std::vector<CRect> out;
    auto picture = kxp::RenderWindow(ctrl.GetSafeHwnd());
    for (const kxp::GdiOp& op : picture->ops)
      if (op.call == kxp::GdiCall::kFillRect && op.hwnd == ctrl.GetSafeHwnd() && op.fillColor == GetSysColor(COLOR_BTNFACE))
        out.push_back(op.rect);
    return out;
  };
  // (The model's tree keeps no range of its own; set it as a full tree would.)
  ctrl.GetTreeCtrl().SetScrollRange(SB_VERT, 0, 0, FALSE);
  ctrl.RepositionControls();
  EXPECT_TRUE(cornerFills().empty()) << "no vertical range: nothing painted, nothing erased";
  ctrl.GetTreeCtrl().SetScrollRange(SB_VERT, 0, 10, FALSE);
  ctrl.RepositionControls();
  const int S = GetSystemMetrics(SM_CYHSCROLL), V = GetSystemMetrics(SM_CXVSCROLL);
  auto fills = cornerFills();
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0], CRect(200 - V, 150 - S, 200, 150));
}

// A hot-tracking tree underlines column 0 of rows in any state; the other
// columns keep the plain font (no full-row selection).
TEST_F(TreeListTest, TrackSelectUnderlinesRowsWithAState) {
  CKxUiTreeChildCtrl& tree = ctrl.GetTreeCtrl();
  tree.ModifyStyle(0, TVS_TRACKSELECT | TVS_SHOWSELALWAYS);
  tree.SelectItem(rows[0]);
  auto underlined = [&](const wchar_t* text) {
    for (const kxp::GdiOp* op : AllOps(ctrl.GetSafeHwnd()))
      if (op->call == kxp::GdiCall::kDrawText && op->text == text) return int(op->font.underline);
    return -1;
  };
  EXPECT_EQ(underlined(L"r0"), 1);
  EXPECT_EQ(underlined(L"10"), 0) << "columns 1 and up";
  EXPECT_EQ(underlined(L"r1"), 0) << "a row without state";
  tree.ModifyStyle(TVS_TRACKSELECT, 0);
  EXPECT_EQ(underlined(L"r0"), 0);
}

// A right click goes to the tree and then to the control, in the control's
// coordinates; the tree's right-click notification reaches the parent.
TEST_F(TreeListTest, RightClickIsPassedOn) {
  CRect r = ctrl.GetItemRect(rows[1], 1);
  const CPoint inControl((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  const CPoint inTree(inControl.x + Offset(), inControl.y - HeaderHeight());
  ctrl.GetTreeCtrl().SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(inTree.x, inTree.y));
  ASSERT_EQ(ctrl.mouse.size(), 1u);
  EXPECT_EQ(ctrl.mouse[0].second, inControl);
  EXPECT_EQ(ctrl.GetTreeCtrl().GetSelectedItem(), rows[1]);
  EXPECT_EQ(ctrl.GetTreeCtrl().GetSelectedColumn(), 1);
  EXPECT_NE(std::find(owner.forwarded.begin(), owner.forwarded.end(), UINT(NM_RCLICK)), owner.forwarded.end());
}

}  // namespace

// The tree shows and hides its own vertical bar as rows come and go; the
// header (and with it the columns) keeps to the tree's client width.
TEST_F(TreeListTest, HeaderFollowsTheTreeBarAsRowsComeAndGo) {
  CKxUiTreeChildCtrl& tree = ctrl.GetTreeCtrl();
  const int V = GetSystemMetrics(SM_CXVSCROLL);
  auto barShown = [&] { return (tree.GetStyle() & WS_VSCROLL) != 0; };
  auto headerWidth = [&] {
    CRect r;
    ctrl.GetHeaderCtrl().GetWindowRect(&r);
    return r.Width();
  };
  auto treeClientWidth = [&] {
    CRect r;
    tree.GetClientRect(&r);
    return r.Width();
  };
  ASSERT_FALSE(barShown());
  EXPECT_EQ(headerWidth(), 200);
  EXPECT_EQ(treeClientWidth(), 200);

  // Rows added one by one until they no longer fit.
  std::vector<HTREEITEM> added;
  for (int i = 0; i < 40 && !barShown(); ++i) added.push_back(tree.InsertItem(L"more\tx\t1\t"));
  ASSERT_TRUE(barShown());
  EXPECT_EQ(headerWidth(), 200 - V);
  EXPECT_EQ(treeClientWidth(), 200 - V);
  EXPECT_EQ(headerWidth(), treeClientWidth());

  // Removing the last added row makes them fit again.
  tree.DeleteItem(added.back());
  added.pop_back();
  ASSERT_FALSE(barShown());
  EXPECT_EQ(headerWidth(), 200);

  // Expanding a parent shows children enough to need the bar; collapsing
  // hides it again.
  for (int i = 0; i < 3; ++i) tree.InsertItem(L"child\ty\t0\t", rows[0]);
  ASSERT_FALSE(barShown());
  ASSERT_TRUE(tree.Expand(rows[0], TVE_EXPAND));
  ASSERT_TRUE(barShown());
  EXPECT_EQ(headerWidth(), 200 - V);
  ASSERT_TRUE(tree.Expand(rows[0], TVE_COLLAPSE));
  ASSERT_FALSE(barShown());
  EXPECT_EQ(headerWidth(), 200);
  EXPECT_EQ(headerWidth(), treeClientWidth());
}

// The control is created by class name (as a dialog template or an outside
// module names it) and knows its own class and its parts' classes.
TEST(TreeListRuntimeClass, CreatedByNameAndKnowsItsClasses) {
  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CKxUiTreeListCtrl"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CKxUiTreeListCtrl));
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CStatic)));
  auto* list = DYNAMIC_DOWNCAST(CKxUiTreeListCtrl, made.get());
  ASSERT_NE(list, nullptr);
  list->AssertValid();

  // The tree part is a tree window of its own class, which is not created by name.
  EXPECT_EQ(list->GetTreeCtrl().GetRuntimeClass(), RUNTIME_CLASS(CKxUiTreeChildCtrl));
  EXPECT_TRUE(list->GetTreeCtrl().IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(list->GetTreeCtrl().IsKindOf(RUNTIME_CLASS(CStatic)));
  EXPECT_EQ(CRuntimeClass::CreateObject("CKxUiTreeChildCtrl"), nullptr);
}
