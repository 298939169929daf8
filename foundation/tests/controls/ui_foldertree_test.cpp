// The folder tree: sorted unique names, drag and drop with the mouse (move,
// copy, refused drops, scrolling near the edge, hover expansion), label
// editing, and the folder model kept in step.
#include <foundation/CKxUiTreeCtrl.h>
#include <foundation/KxBsFolder.h>
#include <foundation/KxBsServices.h>

#include <gdi/Cursor.h>
#include <gdi/Icon.h>
#include <gdi/ImageList.h>
#include <gdi/TreeLabelEdit.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <win/Module.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Keeps what the tree reports through its hooks: the number and new name for each rename, a bare
// count for copies, and the point of each right click. The tests also use these to prove that a
// refused or harmless action reported nothing.
class CRecordingTree : public CKxUiTreeCtrl {
public:
  std::vector<std::pair<int, std::wstring>> renamed;
  int copies = 0;
  std::vector<CPoint> rightClicks;
  void OnItemRenamed(int number, const CString& name) override { renamed.emplace_back(number, name.GetString()); }
  void OnItemCopied(HTREEITEM, HTREEITEM) override { ++copies; }
  void OnItemRightClick(HTREEITEM, CPoint p) override { rightClicks.push_back(p); }
};

// Builds the folder model first and fills the tree from it, so a test can compare both sides after
// each action.
class FolderTreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    KxBsFolder* a = root_.folderAdd(L"А");
    a->folderAdd(L"А1");
    // This "Plan" makes an item of that name clash when it is dropped into the first folder, which
    // the copy and move tests need.
    a->itemAdd(4, L"Plan");
    root_.folderAdd(L"Б");
    root_.itemAdd(1, L"Plan");
    // The gap left at "(1)" is deliberate data for the naming checks: the next clash with "Plan"
    // here has to take it.
    root_.itemAdd(2, L"Plan (2)");
    root_.itemAdd(3, L"Zeta");
    ASSERT_TRUE(frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 500)));
    ASSERT_TRUE(tree_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 250, 410), &frame_, 9));
    tree_.InitImages();
    top_ = tree_.FillFromFolder(&root_);
    // A tree reports no rectangle for an item under a collapsed parent, so without this ScreenOf
    // could not aim at the children.
    tree_.Expand(top_, TVE_EXPAND);
  }
  void TearDown() override {
    tree_.DestroyWindow();
    frame_.DestroyWindow();
  }
  // Searches the direct children only and returns null when none matches. The comparison respects
  // case, which lets a test tell "Alpha" from "ALPHA" although the tree treats them as the same
  // name.
  HTREEITEM Child(HTREEITEM parent, const wchar_t* name) {
    for (HTREEITEM c = tree_.GetChildItem(parent); c; c = tree_.GetNextSiblingItem(c))
      if (tree_.GetItemText(c) == name) return c;
    return nullptr;
  }
  // Lists the children in sibling order without sorting them, so comparing the result also checks
  // the tree's own order.
  std::vector<std::wstring> Names(HTREEITEM parent) {
    std::vector<std::wstring> out;
    for (HTREEITEM c = tree_.GetChildItem(parent); c; c = tree_.GetNextSiblingItem(c))
      out.push_back(tree_.GetItemText(c).GetString());
    return out;
  }
  // Gives the centre of the item's text in screen coordinates. The item must not be hidden under a
  // collapsed parent, because GetItemRect then fills in nothing.
  CPoint ScreenOf(HTREEITEM h) {
    CRect r;
    tree_.GetItemRect(h, &r, TRUE);
    CPoint p = r.CenterPoint();
    tree_.ClientToScreen(&p);
    return p;
  }
  // Both points are worked out before the press, so nothing the drag does to the tree can shift
  // the target. The first move of 8 pixels each way starts the drag and the second goes to the
  // target. A failing ASSERT leaves only this helper, and the calling test runs on.
  void Drag(HTREEITEM from, HTREEITEM to, bool ctrl) {
    const UINT keys = MK_LBUTTON | (ctrl ? MK_CONTROL : 0);
    const CPoint a = ScreenOf(from), b = ScreenOf(to);
    kxp::SimulateMouse(WM_LBUTTONDOWN, a, MK_LBUTTON);
    kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(a.x + 8, a.y + 8), keys);
    ASSERT_TRUE(tree_.IsDragging());
    kxp::SimulateMouse(WM_MOUSEMOVE, b, keys);
    // The button is already up in the release message, so only Ctrl remains in the flags. It has
    // to be kept there to make the drop a copy.
    kxp::SimulateMouse(WM_LBUTTONUP, b, ctrl ? MK_CONTROL : 0);
    EXPECT_FALSE(tree_.IsDragging());
  }
  // Declared before the tree, and therefore destroyed after it, because the tree is given a
  // pointer to this model.
  KxBsFolder root_{CString(L"Каталог")};
  CFrameWnd frame_;
  CRecordingTree tree_;
  HTREEITEM top_ = nullptr;
};

TEST_F(FolderTreeTest, FillsSortedFoldersThenItems) {
  EXPECT_EQ((std::vector<std::wstring>{L"А", L"Б", L"Plan", L"Plan (2)", L"Zeta"}), Names(top_));
  HTREEITEM added = tree_.AddFolder(top_, L"б");  // a folder named like a sibling (case ignored)
  EXPECT_EQ(CString(L"б (1)"), tree_.GetItemText(added));
  tree_.AddFolder(top_, L"Аа");
  tree_.AddItem(top_, 9, L"plan");
  tree_.AddItem(top_, 10, L"Omega");
  // Folders come before items, and each group is sorted without regard to case. The added "plan"
  // clashes with "Plan" and takes the first free number, so it becomes "plan (1)" and lands
  // between "Plan" and "Plan (2)".
  EXPECT_EQ((std::vector<std::wstring>{L"А", L"Аа", L"Б", L"б (1)", L"Omega", L"Plan", L"plan (1)", L"Plan (2)", L"Zeta"}),
            Names(top_));
  EXPECT_EQ(9, tree_.GetItemNumber(Child(top_, L"plan (1)")));
  // A folder carries 0 as its item data, whereas an item answers with its number.
  EXPECT_EQ(0u, tree_.GetItemData(Child(top_, L"А")));
  // Starting from -2 makes it visible if the call fills in nothing.
  int image = -2, selected = -2;
  tree_.GetItemImage(Child(top_, L"А"), image, selected);
  EXPECT_EQ(tree_.GetClosedFolderImage(), image);
  CStringArray path;
  // The path runs from the root down to the parent and leaves out the item itself, hence two
  // entries for an item on the third level.
  tree_.GetItemPath(Child(Child(top_, L"А"), L"А1"), path);
  ASSERT_EQ(2, path.GetSize());
  EXPECT_EQ(CString(L"Каталог"), path[0]);
  EXPECT_EQ(CString(L"А"), path[1]);
}

TEST_F(FolderTreeTest, FolderImagesAreTheModuleIcons) {
  CImageList* images = tree_.GetImageList(TVSIL_NORMAL);
  ASSERT_NE(nullptr, images);
  ASSERT_EQ(2, images->GetImageCount());
  // Image 0 is icon 3006 (closed), image 1 icon 3007 (open), both drawn
  // through their masks: the same pixels as the icons drawn directly.
  const HINSTANCE module = kxp::ModuleHandleFromAddress(reinterpret_cast<const void*>(&kxbsGetProductIcon));
  for (int image = 0; image < 2; ++image) {
    HICON icon = LoadIcon(module, MAKEINTRESOURCEW(3006 + image));
    ASSERT_NE(nullptr, icon) << image;
    std::vector<COLORREF> viaList, direct;
    // Pass 0 draws through the image list and pass 1 draws the icon directly, each on a fresh
    // bitmap with the same background, so the two pixel lists must be equal.
    for (int pass = 0; pass < 2; ++pass) {
      CDC dc;
      dc.CreateCompatibleDC(nullptr);
      CBitmap bm;
      bm.CreateBitmap(16, 16, 1, 32, nullptr);
      CBitmap* old = dc.SelectObject(&bm);
      // Serves as a marker colour: pixels that still have it were not painted. The counts below
      // demand more than 0 and fewer than 256 of them, so an empty picture fails and so does a
      // fully opaque one.
      dc.FillSolidRect(0, 0, 16, 16, RGB(1, 2, 3));
      if (pass == 0)
        images->Draw(&dc, image, CPoint(0, 0), ILD_TRANSPARENT);
      else
        dc.DrawIcon(0, 0, icon);
      // Reads the 16 by 16 picture row by row; index 17, for example, is the pixel (1, 1).
      for (int i = 0; i < 256; ++i) (pass == 0 ? viaList : direct).push_back(dc.GetPixel(i % 16, i / 16));
      // The bitmap is destroyed before the DC, as it was declared later, so it must not be
      // selected any more at that point.
      dc.SelectObject(old);
    }
    EXPECT_EQ(direct, viaList) << image;
    EXPECT_NE(std::count(direct.begin(), direct.end(), RGB(1, 2, 3)), 0) << "the icon has transparent parts";
    EXPECT_NE(std::count(direct.begin(), direct.end(), RGB(1, 2, 3)), 256) << "and a picture";
  }
  HTREEITEM folder = Child(top_, L"Б");
  int image = -1, selected = -1;
  tree_.GetItemImage(folder, image, selected);
  EXPECT_EQ(0, image);
}

TEST_F(FolderTreeTest, DroppingAFolderIntoItsOwnSubFolderDoesNothing) {
  HTREEITEM a = Child(top_, L"А");
  // The sub-folder has to be showing before it can be a drop target.
  tree_.Expand(a, TVE_EXPAND);
  HTREEITEM a1 = Child(a, L"А1");
  const auto before = Names(top_);
  // Carrying this out would hang the folder below itself and cut the branch off from the root, so
  // both tree and model must stay as they were.
  Drag(a, a1, false);
  EXPECT_EQ(before, Names(top_));
  EXPECT_EQ((std::vector<std::wstring>{L"А1", L"Plan"}), Names(Child(top_, L"А")));
  EXPECT_EQ(2, root_.folderCount());
  // Onto an item: refused as well.
  Drag(Child(top_, L"Б"), Child(top_, L"Zeta"), false);
  EXPECT_EQ(before, Names(top_));
}

TEST_F(FolderTreeTest, CopyDropsTheNumberSuffixAndFindsAFreeName) {
  HTREEITEM a = Child(top_, L"А");
  Drag(Child(top_, L"Plan (2)"), a, true);
  // The suffix is removed first, giving "Plan", and as the target already has that name the copy
  // becomes "Plan (1)" rather than "Plan (2) (1)".
  EXPECT_EQ((std::vector<std::wstring>{L"А1", L"Plan", L"Plan (1)"}), Names(a));
  // The copy keeps the number of its source, so two tree entries now stand for item 2.
  EXPECT_EQ(2, tree_.GetItemNumber(Child(a, L"Plan (1)")));
  EXPECT_EQ(1, tree_.copies);
  EXPECT_NE(nullptr, Child(top_, L"Plan (2)"));  // the source stays
  EXPECT_EQ(1, root_.folder(0)->itemCount());     // copies leave the model alone
  EXPECT_EQ(tree_.GetSelectedItem(), Child(a, L"Plan (1)"));
  int image = -2, selected = -2;
  tree_.GetItemImage(a, image, selected);
  EXPECT_EQ(tree_.GetOpenFolderImage(), image);
}

TEST_F(FolderTreeTest, MovesUpdateTreeAndModel) {
  HTREEITEM b = Child(top_, L"Б");
  Drag(Child(top_, L"Zeta"), b, false);
  EXPECT_EQ(nullptr, Child(top_, L"Zeta"));
  EXPECT_EQ((std::vector<std::wstring>{L"Zeta"}), Names(b));
  // An item that is no longer in the folder gives the index -1.
  EXPECT_EQ(-1, root_.itemIndexByNumber(3));
  KxBsFolder* modelB = root_.folder(CString(L"Б"));
  ASSERT_NE(nullptr, modelB);
  ASSERT_EQ(1, modelB->itemCount());
  EXPECT_EQ(3, modelB->itemNumber(0));

  // A moved item that must be renamed tells the hook.
  Drag(Child(top_, L"Plan (2)"), Child(top_, L"А"), false);
  KxBsFolder* modelA = root_.folder(CString(L"А"));
  EXPECT_EQ(CString(L"Plan (1)"), modelA->itemName(modelA->itemIndexByNumber(2)));
  // One report after two moves: "Zeta" kept its name in the first move and was not reported.
  ASSERT_EQ(1u, tree_.renamed.size());
  EXPECT_EQ(2, tree_.renamed[0].first);
  EXPECT_EQ(L"Plan (1)", tree_.renamed[0].second);

  // A folder with its content moves into another folder, sorted among its folders.
  Drag(Child(top_, L"Б"), Child(top_, L"А"), false);
  // Handles are looked up again by name after each move instead of being kept from before it.
  HTREEITEM a = Child(top_, L"А");
  EXPECT_EQ((std::vector<std::wstring>{L"А1", L"Б", L"Plan", L"Plan (1)"}), Names(a));
  EXPECT_EQ((std::vector<std::wstring>{L"Zeta"}), Names(Child(a, L"Б")));
  EXPECT_EQ(1, root_.folderCount());
  ASSERT_NE(nullptr, modelA->folder(CString(L"Б")));
  // The moved folder's parent link must follow as well, not just the lists of the two folders.
  EXPECT_EQ(modelA, modelA->folder(CString(L"Б"))->parent());
  EXPECT_EQ(3, modelA->folder(CString(L"Б"))->itemNumber(0));
  // Moving into the parent it is already in does nothing.
  const auto before = Names(a);
  Drag(Child(a, L"Plan"), a, false);
  EXPECT_EQ(before, Names(a));
}

TEST_F(FolderTreeTest, LabelEditingRenamesThroughTheModel) {
  // Sends the tree's notification to the frame, as the control would do with its parent, and
  // returns the answer. This drives the label handlers without opening a real edit box.
  auto notify = [&](UINT code, HTREEITEM h, const wchar_t* text) {
    NMTVDISPINFO di{};
    di.hdr.hwndFrom = tree_.GetSafeHwnd();
    di.hdr.idFrom = 9;
    di.hdr.code = code;
    di.item.hItem = h;
    di.item.pszText = const_cast<LPWSTR>(text);
    return frame_.SendMessage(WM_NOTIFY, 9, reinterpret_cast<LPARAM>(&di));
  };
  // TRUE is the answer that forbids editing, and FALSE allows it.
  EXPECT_EQ(TRUE, notify(TVN_BEGINLABELEDIT, top_, nullptr));  // the root keeps its name
  HTREEITEM zeta = Child(top_, L"Zeta");
  EXPECT_EQ(FALSE, notify(TVN_BEGINLABELEDIT, zeta, nullptr));
  notify(TVN_ENDLABELEDIT, zeta, L"plan");  // a sibling has it: ignored
  EXPECT_NE(nullptr, Child(top_, L"Zeta"));
  notify(TVN_ENDLABELEDIT, zeta, L"Alpha");
  EXPECT_EQ((std::vector<std::wstring>{L"А", L"Б", L"Alpha", L"Plan", L"Plan (2)"}), Names(top_));
  EXPECT_EQ(CString(L"Alpha"), root_.itemName(root_.itemIndexByNumber(3)));
  // The refused "plan" left no report, so the only entry is the one for "Alpha".
  ASSERT_EQ(1u, tree_.renamed.size());
  EXPECT_EQ(3, tree_.renamed[0].first);
  EXPECT_EQ(Child(top_, L"Alpha"), tree_.GetSelectedItem());
  // A folder is renamed in the model and keeps its content.
  notify(TVN_ENDLABELEDIT, Child(top_, L"А"), L"Я");
  // The renamed folder is sorted again and moves behind its sibling, but stays ahead of the items.
  EXPECT_EQ((std::vector<std::wstring>{L"Б", L"Я", L"Alpha", L"Plan", L"Plan (2)"}), Names(top_));
  EXPECT_EQ((std::vector<std::wstring>{L"А1", L"Plan"}), Names(Child(top_, L"Я")));
  EXPECT_NE(nullptr, root_.folder(CString(L"Я")));
  // A new spelling of the item's own name is no clash with a sibling.
  tree_.RenameItem(Child(top_, L"Alpha"), L"ALPHA");
  EXPECT_NE(nullptr, Child(top_, L"ALPHA"));
  EXPECT_EQ(CString(L"ALPHA"), root_.itemName(root_.itemIndexByNumber(3)));
  // Without a model nothing is renamed.
  tree_.SetFolder(nullptr);
  notify(TVN_ENDLABELEDIT, Child(top_, L"Plan"), L"Other");
  EXPECT_NE(nullptr, Child(top_, L"Plan"));
}

TEST_F(FolderTreeTest, RightClickSelectsAndReports) {
  HTREEITEM b = Child(top_, L"Б");
  const CPoint p = ScreenOf(b);
  // The press alone must select and report; no release is sent.
  kxp::SimulateMouse(WM_RBUTTONDOWN, p, MK_RBUTTON);
  EXPECT_EQ(b, tree_.GetSelectedItem());
  ASSERT_EQ(1u, tree_.rightClicks.size());
  EXPECT_EQ(p, tree_.rightClicks[0]);
}

TEST_F(FolderTreeTest, DragNearTheBottomScrollsEveryThirdTickAndHoverExpands) {
  // Sixty more items make the content taller than the window, without which there would be nothing
  // to scroll.
  for (int i = 0; i < 60; ++i) tree_.AddItem(top_, 100 + i, CString(L"Item ") + CString(std::to_wstring(1000 + i).c_str()));
  HTREEITEM b = Child(top_, L"Б");
  const CPoint start = ScreenOf(b);
  kxp::SimulateMouse(WM_LBUTTONDOWN, start, MK_LBUTTON);
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(start.x + 8, start.y + 8), MK_LBUTTON);
  ASSERT_TRUE(tree_.IsDragging());
  CRect client;
  tree_.GetClientRect(&client);
  // The point lies 50 pixels under the client area, so the drag has to go on outside the window.
  CPoint below(client.CenterPoint().x, client.bottom + 50);
  tree_.ClientToScreen(&below);
  kxp::SimulateMouse(WM_MOUSEMOVE, below, MK_LBUTTON);
  // Entry 0 is the state before the first tick, so the index of each later entry equals its tick
  // number.
  std::vector<HTREEITEM> firsts{tree_.GetFirstVisibleItem()};
  for (int tick = 1; tick <= 6; ++tick) {
    // Each round moves the clock on by 75 ms and pumps, so that the timer message is handled. Six
    // rounds make 450 ms, which stays under the 750 ms of the hover expansion.
    kxp::AdvanceClock(75);
    kxp::PumpMessages();
    firsts.push_back(tree_.GetFirstVisibleItem());
  }
  // Unchanged on ticks 1 and 2, one line down on tick 3, again on tick 6.
  EXPECT_EQ(firsts[0], firsts[2]);
  EXPECT_NE(firsts[2], firsts[3]);
  EXPECT_EQ(tree_.GetNextVisibleItem(firsts[2]), firsts[3]);
  EXPECT_EQ(firsts[3], firsts[5]);
  EXPECT_EQ(tree_.GetNextVisibleItem(firsts[5]), firsts[6]);
  EXPECT_NE(nullptr, tree_.GetDropTarget());
  kxp::SimulateMouse(WM_LBUTTONUP, below);
  EXPECT_FALSE(tree_.IsDragging());

  // Resting over a collapsed folder for 750 ms expands it.
  tree_.SelectSetFirstVisible(top_);
  HTREEITEM a = Child(top_, L"А");
  tree_.Expand(a, TVE_COLLAPSE);
  kxp::SimulateMouse(WM_LBUTTONDOWN, ScreenOf(b), MK_LBUTTON);
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(ScreenOf(b).x + 8, ScreenOf(b).y + 8), MK_LBUTTON);
  // The cursors shown are the module's 2014 copy, 2015 move and 2013 no-drop.
  kxp::SimulateMouse(WM_MOUSEMOVE, ScreenOf(a), MK_LBUTTON | MK_CONTROL);
  // With Ctrl held the folder would be copied. The next move, over the same target without Ctrl,
  // must switch to the move cursor at once.
  EXPECT_EQ(CKxUiTreeCtrl::kCopyCursor, tree_.GetDragCursor());
  EXPECT_EQ(2014u, kxp::CursorResourceId(::GetCursor()));
  kxp::SimulateMouse(WM_MOUSEMOVE, ScreenOf(a), MK_LBUTTON);
  EXPECT_EQ(CKxUiTreeCtrl::kMoveCursor, tree_.GetDragCursor());
  EXPECT_EQ(2015u, kxp::CursorResourceId(::GetCursor()));
  kxp::SimulateMouse(WM_MOUSEMOVE, ScreenOf(top_), MK_LBUTTON);  // its own parent
  EXPECT_EQ(CKxUiTreeCtrl::kNoDropCursor, tree_.GetDragCursor());
  EXPECT_EQ(2013u, kxp::CursorResourceId(::GetCursor()));
  kxp::SimulateMouse(WM_MOUSEMOVE, ScreenOf(a), MK_LBUTTON);
  // Checked before the clock moves, so that the expansion below can only come from the waiting
  // time.
  EXPECT_FALSE(tree_.GetItemState(a, TVIS_EXPANDED) & TVIS_EXPANDED);
  // 760 ms is just past the 750 ms limit, and the pump is needed for the timer to be handled.
  kxp::AdvanceClock(760);
  kxp::PumpMessages();
  EXPECT_TRUE(tree_.GetItemState(a, TVIS_EXPANDED) & TVIS_EXPANDED);
  // Ends the drag before the windows are destroyed. The position is worked out afresh, since the
  // tree has just expanded.
  kxp::SimulateMouse(WM_LBUTTONUP, ScreenOf(a));
}

}  // namespace
