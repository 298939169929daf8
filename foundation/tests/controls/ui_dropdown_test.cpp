// The bitmap menu (records, images, measuring, drawing, check marks,
// look-ups through sub-menus) and the drop-down button that shows it,
// driven with the mouse through the window model.
#include <foundation/CKxUiBitmapMenu.h>
#include <foundation/CKxUiDropDownButton.h>

#include <gdi/ImageList.h>
#include <gdi/Menu.h>
#include <gdi/Recording.h>
#include <gdi/ResourceTable.h>
#include <gdi/SystemColors.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>
#include <mfc/StringTable.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

HBITMAP Solid(COLORREF c) { return kxp::MakePixelBitmap(16, 16, std::vector<COLORREF>(256, c)); }

class BitmapMenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::RegisterBitmapResource(L"bmpA", [] { return Solid(RGB(255, 0, 0)); });
    kxp::RegisterBitmapResource(L"bmpB", [] { return Solid(RGB(0, 0, 255)); });
    ASSERT_TRUE(owner_.Create(nullptr, L"Owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
    menu_.CreatePopupMenu();
    menu_.AppendMenu(MF_STRING, 101, L"bmpA|Открыть");
    menu_.AppendMenu(MF_STRING, 102, L"bmpB|x|y");
    menu_.AppendMenu(MF_SEPARATOR);
    menu_.AppendMenu(MF_STRING, 103, L"Без картинки");
    menu_.AppendMenu(MF_STRING, 104, L"nope|Пропавшая");
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 201, L"bmpA|Вложенный");
    sub.AppendMenu(MF_STRING, 202, L"Второй");
    menu_.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), L"Ещё");
  }
  void TearDown() override {
    owner_.DestroyWindow();
    kxp::UnregisterBitmapResource(L"bmpA");
    kxp::UnregisterBitmapResource(L"bmpB");
  }
  // Draws the item at `position` of `menu` into `dc` as the owner window
  // hands the request on (to the object attached to that menu), with the
  // item data the conversion gave the item.
  void DrawAt(HMENU menu, UINT position, UINT state, CDC& dc, const CRect& rect) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemState = state;
    dis.hDC = dc.GetSafeHdc();
    dis.rcItem = rect;
    dis.itemData = kxp::MenuItemData(menu, position);
    dis.hwndItem = reinterpret_cast<HWND>(menu);
    owner_.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  }
  // The colour drawn inside the image place (2, 2)-(18, 18) of the item.
  COLORREF ImageAt(HMENU menu, UINT position) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bm;
    bm.CreateCompatibleBitmap(&dc, 200, 22);
    CBitmap* old = dc.SelectObject(&bm);
    DrawAt(menu, position, 0, dc, CRect(0, 0, 200, 22));
    const COLORREF c = dc.GetPixel(5, 5);
    dc.SelectObject(old);
    return c;
  }
  static MEASUREITEMSTRUCT MeasureAt(CKxUiBitmapMenu& menu, UINT position) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_MENU;
    mis.itemData = kxp::MenuItemData(menu, position);
    menu.MeasureItem(&mis);
    return mis;
  }
  static CKxUiBitmapMenu* SubMenuObject(CMenu& menu, int position) {
    return dynamic_cast<CKxUiBitmapMenu*>(menu.GetSubMenu(position));
  }

  static constexpr COLORREF kColumn = RGB(229, 228, 232);
  CFrameWnd owner_;
  CKxUiBitmapMenu menu_;
};

TEST_F(BitmapMenuTest, TextsSplitIntoImageAndCommand) {
  const int imagesBefore = kxp::LiveImageListImages();
  menu_.ChangeToOwnerDraw(FALSE);
  for (UINT pos = 0; pos < 6; ++pos) EXPECT_NE(0u, kxp::MenuItemData(menu_, pos)) << "a record per item";
  EXPECT_EQ(CString(L"Открыть"), menu_.GetMenuItemString(101));
  EXPECT_EQ(CString(L"bmpA"), menu_.GetMenuItemImage(101));
  EXPECT_EQ(CString(L"x|y"), menu_.GetMenuItemString(102));  // the second bar stays
  EXPECT_EQ(CString(), menu_.GetMenuItemImage(103));
  EXPECT_EQ(CString(L"Вложенный"), menu_.GetMenuItemString(201));  // through the sub-menu
  EXPECT_EQ(CString(L"bmpA"), menu_.GetMenuItemImage(201));
  EXPECT_EQ(CString(), menu_.GetMenuItemString(999));
  EXPECT_EQ(RGB(255, 0, 0), ImageAt(menu_, 0));
  EXPECT_EQ(RGB(0, 0, 255), ImageAt(menu_, 1));
  EXPECT_EQ(kColumn, ImageAt(menu_, 3));          // no image: the column only
  EXPECT_EQ(RGB(0, 0, 255), ImageAt(menu_, 4));  // a missing bitmap shows the previous image
  EXPECT_EQ(5u, MeasureAt(menu_, 2).itemHeight);  // the separator's record has no text
  // Two images in this menu's list and one in the sub-menu's.
  EXPECT_EQ(imagesBefore + 3, kxp::LiveImageListImages());
  CKxUiBitmapMenu* sub = SubMenuObject(menu_, 5);
  ASSERT_NE(nullptr, sub) << "the popup is converted by a bitmap menu of its own";
  EXPECT_EQ(RGB(255, 0, 0), ImageAt(sub->GetSafeHmenu(), 0));
  EXPECT_TRUE(menu_.GetMenuState(101, MF_BYCOMMAND) & MF_OWNERDRAW);
  EXPECT_TRUE(menu_.GetMenuState(5, MF_BYPOSITION) & MF_OWNERDRAW);
  EXPECT_NE(nullptr, menu_.GetSubMenu(5));  // the popup keeps its sub-menu
}

TEST_F(BitmapMenuTest, MeasuresFromTheAverageCharacterWidth) {
  menu_.ChangeToOwnerDraw(FALSE);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  EXPECT_EQ(5u, MeasureAt(menu_, 2).itemHeight);
  CKxUiBitmapMenu ten;
  ten.CreatePopupMenu();
  ten.AppendMenu(MF_STRING, 1, L"bmpA|0123456789");
  ten.ChangeToOwnerDraw(FALSE);
  const MEASUREITEMSTRUCT mis = MeasureAt(ten, 0);
  EXPECT_EQ(22u, mis.itemHeight);
  EXPECT_EQ(UINT(10 * tm.tmAveCharWidth + 47), mis.itemWidth);
}

TEST_F(BitmapMenuTest, CheckedItemDrawsImageAndCheckMarkAndLeavesNoImage) {
  menu_.ChangeToOwnerDraw(FALSE);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bm;
  bm.CreateCompatibleBitmap(&dc, 200, 22);
  dc.SelectObject(&bm);
  // The owner window's WM_DRAWITEM for a menu item reaches the menu's object.
  const int images = kxp::LiveImageListImages();
  DrawAt(menu_, 0, ODS_CHECKED, dc, CRect(0, 0, 200, 22));
  EXPECT_EQ(images, kxp::LiveImageListImages()) << "the check mark is removed again";
  EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(5, 5));         // the item's own image in the column
  EXPECT_EQ(kColumn, dc.GetPixel(21, 20));              // the tinted image column
  EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(23 + 7, 2 + 9));  // the check mark's long stroke
  // A separator is a line of the separator colour at the middle.
  DrawAt(menu_, 2, 0, dc, CRect(0, 0, 200, 5));
  EXPECT_EQ(RGB(182, 186, 189), dc.GetPixel(100, 2));
  EXPECT_EQ(kColumn, dc.GetPixel(10, 2));
}

// Converting again, attached to another menu, replaces the records, images
// and sub-menu objects: the lookups by position answer from the new menu.
TEST_F(BitmapMenuTest, SecondConversionReplacesTheFirst) {
  const int imagesBefore = kxp::LiveImageListImages();
  menu_.ChangeToOwnerDraw(FALSE);
  EXPECT_EQ(imagesBefore + 3, kxp::LiveImageListImages());
  CMenu first;
  first.Attach(menu_.Detach());
  CMenu other;
  other.CreatePopupMenu();
  other.AppendMenu(MF_STRING, 104, L"bmpB|Другой");
  other.AppendMenu(MF_STRING, 101, L"Без картинки");
  menu_.Attach(other.Detach());
  menu_.ChangeToOwnerDraw(FALSE);
  EXPECT_NE(0u, kxp::MenuItemData(menu_, 0));
  EXPECT_NE(0u, kxp::MenuItemData(menu_, 1));
  // One image left, and the sub-menu object of the first menu (with its
  // image) is gone.
  EXPECT_EQ(imagesBefore + 1, kxp::LiveImageListImages());
  EXPECT_EQ(CString(L"Без картинки"), menu_.GetMenuItemString(101));
  EXPECT_EQ(CString(), menu_.GetMenuItemImage(101));
  EXPECT_EQ(CString(L"bmpB"), menu_.GetMenuItemImage(104));
  EXPECT_EQ(CString(), menu_.GetMenuItemString(201));
  EXPECT_EQ(RGB(0, 0, 255), ImageAt(menu_, 0));
}

TEST_F(BitmapMenuTest, ConversionKeepsEveryStateFlag) {
  menu_.CheckMenuRadioItem(103, 103, 103, MF_BYCOMMAND);
  menu_.EnableMenuItem(101, MF_BYCOMMAND | MF_GRAYED);
  ASSERT_EQ(UINT(MF_CHECKED | MFT_RADIOCHECK), menu_.GetMenuState(103, MF_BYCOMMAND));
  menu_.ChangeToOwnerDraw(FALSE);
  EXPECT_EQ(UINT(MF_OWNERDRAW | MF_CHECKED | MFT_RADIOCHECK), menu_.GetMenuState(103, MF_BYCOMMAND));
  EXPECT_EQ(UINT(MF_OWNERDRAW | MF_GRAYED), menu_.GetMenuState(101, MF_BYCOMMAND));
}

TEST_F(BitmapMenuTest, CheckItemLeavesSubMenusAlone) {
  menu_.ChangeToOwnerDraw(FALSE);
  // A popup item (command id -1) is unchecked too, and found by its id.
  menu_.CheckMenuItem(5, MF_BYPOSITION | MF_CHECKED);
  EXPECT_EQ(CString(L"Ещё"), menu_.GetMenuItemString(-1));
  CKxUiBitmapMenu* sub = SubMenuObject(menu_, 5);
  ASSERT_NE(nullptr, sub);
  sub->CheckItem(202);
  menu_.CheckItem(101);
  menu_.CheckItem(103);
  EXPECT_FALSE(menu_.GetMenuState(101, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(menu_.GetMenuState(103, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(menu_.GetMenuState(202, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(menu_.GetMenuState(5, MF_BYPOSITION) & MF_CHECKED);
  menu_.ClearCheck();
  EXPECT_FALSE(menu_.GetMenuState(103, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(menu_.GetMenuState(202, MF_BYCOMMAND) & MF_CHECKED);
}

// ---- The drop-down button --------------------------------------------------

constexpr UINT kMenuId = 4990;

// The popups of a menu that a bitmap menu object of their own converted.
int SubMenuObjects(CMenu& menu) {
  int n = 0;
  for (UINT pos = 0; pos < menu.GetMenuItemCount(); ++pos)
    n += dynamic_cast<CKxUiBitmapMenu*>(menu.GetSubMenu(int(pos))) != nullptr;
  return n;
}

class CCommandFrame : public CFrameWnd {
public:
  std::vector<std::pair<UINT, UINT>> commands;  // id, code
  int menuPopups = 0;                           // WM_INITMENUPOPUP: menus shown with this owner
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    commands.emplace_back(LOWORD(w), HIWORD(w));
    return CFrameWnd::OnCommand(w, l);
  }
  BOOL OnWndMsg(UINT m, WPARAM w, LPARAM l, LRESULT* r) override {
    if (m == WM_INITMENUPOPUP) ++menuPopups;
    return CFrameWnd::OnWndMsg(m, w, l, r);
  }
};

class DropDownTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    kxp::RegisterBitmapResource(L"bmpA", [] { return Solid(RGB(255, 0, 0)); });
    kxp::RegisterMenuResource(nullptr, kMenuId,
                              {{0, L"Первое", 0, {{301, L"bmpA|Слева", 0, {}}, {302, L"Справа", 0, {}}}},
                               {0, L"Второе", 0, {{401, L"Один", 0, {}}}}});
    ASSERT_TRUE(frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    ASSERT_TRUE(button_.Create(L"Кнопка", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 120, 44), &frame_, 55));
  }
  void TearDown() override {
    kxp::SetModalDialogDriver({});
    button_.DestroyWindow();
    frame_.DestroyWindow();
    kxp::UnregisterMenuResource(nullptr, kMenuId);
    kxp::UnregisterBitmapResource(L"bmpA");
  }
  CPoint At(int x) {
    CRect r;
    button_.GetWindowRect(&r);
    return CPoint(r.left + x, r.top + 10);
  }
  void Press(int x) {
    kxp::SimulateMouse(WM_LBUTTONDOWN, At(x), MK_LBUTTON);
    kxp::SimulateMouse(WM_LBUTTONUP, At(x));
    kxp::PumpMessages();  // the chosen command is posted to the menu's owner
  }
  int Clicks() const {
    int n = 0;
    for (auto& c : frame_.commands) n += (c.first == 55 && c.second == BN_CLICKED);
    return n;
  }

  CCommandFrame frame_;
  CKxUiDropDownButton button_;
};

TEST_F(DropDownTest, PressOnTheArrowPartOpensTheMenuBelowTheButton) {
  ASSERT_TRUE(button_.ReloadMenu(kMenuId, 0));
  int asked = 0;
  std::vector<std::wstring> shown;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    ++asked;
    shown = r.entries;
    return kxp::ModalDialogAnswer::Ok(1);
  });
  Press(86);  // the main part: an ordinary click
  EXPECT_EQ(0, asked);
  EXPECT_EQ(1, Clicks());
  Press(87);  // the last 14 pixels
  EXPECT_EQ(1, asked);
  EXPECT_EQ(2u, shown.size());
  EXPECT_EQ(1, Clicks());  // no click for the arrow part
  EXPECT_EQ(1, frame_.menuPopups) << "the parent owns the menu while it is shown";
  ASSERT_FALSE(frame_.commands.empty());
  EXPECT_EQ(302u, frame_.commands.back().first);
  EXPECT_EQ(frame_.GetSafeHwnd(), CWnd::GetFocus() ? CWnd::GetFocus()->GetSafeHwnd() : nullptr);
  CRect r;
  button_.GetWindowRect(&r);
  EXPECT_EQ(CPoint(r.left - 1, r.bottom + 1), CPoint(kxp::LastPopupMenuPoint()));
  // The popup drew the bitmap items through the parent, by the menu object.
  auto pic = kxp::LastPopupMenuPicture();
  ASSERT_TRUE(pic);
  bool text = false;
  for (const kxp::GdiOp& op : pic->ops) text |= op.call == kxp::GdiCall::kDrawText && op.text == L"Справа";
  for (const kxp::GdiOp& op : pic->ops)
    if (op.call == kxp::GdiCall::kDrawText) text |= (!op.lines.empty() && op.lines[0] == L"Справа");
  EXPECT_TRUE(text);
}

TEST_F(DropDownTest, DoubleClickReportsOnlyTheFirstPress) {
  kxp::SimulateMouse(WM_LBUTTONDOWN, At(30), MK_LBUTTON);
  kxp::SimulateMouse(WM_LBUTTONUP, At(30));
  kxp::SimulateMouse(WM_LBUTTONDBLCLK, At(30), MK_LBUTTON);
  kxp::SimulateMouse(WM_LBUTTONUP, At(30));
  EXPECT_EQ(1, Clicks());
  Press(30);  // the next press counts again
  EXPECT_EQ(2, Clicks());
}

TEST_F(DropDownTest, ReloadKeepsThePreviousMenuOnFailure) {
  EXPECT_FALSE(button_.ReloadMenu(kMenuId + 1, 0));
  int asked = 0;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest&) {
    ++asked;
    return kxp::ModalDialogAnswer::Cancel();
  });
  Press(95);  // no menu yet: nothing is shown; the parent takes the focus, so no click either
  EXPECT_EQ(0, asked);
  EXPECT_EQ(0, Clicks());
  EXPECT_EQ(frame_.GetSafeHwnd(), ::GetFocus());
  ASSERT_TRUE(button_.ReloadMenu(kMenuId, 0));
  EXPECT_FALSE(button_.ReloadMenu(kMenuId, 5));
  EXPECT_EQ(CString(L"Слева"), button_.Menu()->GetMenuItemString(301));
  EXPECT_EQ(CString(L"bmpA"), button_.Menu()->GetMenuItemImage(301));
  ASSERT_TRUE(button_.ReloadMenu(kMenuId, 1));
  EXPECT_EQ(CString(L"Один"), button_.Menu()->GetMenuItemString(401));
  EXPECT_EQ(CString(), button_.Menu()->GetMenuItemString(301));
  ASSERT_TRUE(button_.ReloadMenu(kMenuId, -1));  // the whole menu
  EXPECT_EQ(2, SubMenuObjects(*button_.Menu()));
  EXPECT_EQ(CString(L"Один"), button_.Menu()->GetMenuItemString(401));
  Press(95);  // the menu is cancelled: no command and no click
  EXPECT_EQ(1, asked);
  EXPECT_TRUE(frame_.commands.empty());
}

// The drop-down menu is one object for the button's life: a pointer taken
// from Menu() stays valid across reloads, and each reload's conversion
// answers from the new menu only (its records replace the previous ones).
TEST_F(DropDownTest, MenuIsTheSameObjectAcrossReloads) {
  CKxUiBitmapMenu* const before = button_.Menu();
  ASSERT_TRUE(button_.ReloadMenu(kMenuId, -1));
  CKxUiBitmapMenu* const whole = button_.Menu();
  const int wholeSubs = SubMenuObjects(*whole);
  ASSERT_TRUE(button_.ReloadMenu(kMenuId, 1));
  EXPECT_EQ(before, whole);
  EXPECT_EQ(whole, button_.Menu());
  EXPECT_EQ(2, wholeSubs);
  EXPECT_EQ(0, SubMenuObjects(*before));
  ASSERT_GT(before->GetMenuItemCount(), 0u);
  for (UINT pos = 0; pos < before->GetMenuItemCount(); ++pos)
    EXPECT_NE(0u, kxp::MenuItemData(*before, pos)) << "a record per item of the new menu";
  EXPECT_EQ(CString(L"Один"), before->GetMenuItemString(401));
  EXPECT_EQ(CString(), before->GetMenuItemString(301));
}

// The menu comes from the module that holds it, the current resource module
// first (an outside module shows its own menus), else any other module.
TEST_F(DropDownTest, ReloadMenuLoadsTheMenuOfTheModuleThatHoldsIt) {
  const HINSTANCE outside = reinterpret_cast<HINSTANCE>(std::uintptr_t(0x4A4A0));
  const HINSTANCE another = reinterpret_cast<HINSTANCE>(std::uintptr_t(0x4B4B0));
  constexpr UINT kOwnMenu = kMenuId + 10, kOnlyElsewhere = kMenuId + 11;
  kxp::RegisterMenuResource(outside, kOwnMenu, {{0, L"Своё", 0, {{501, L"Пункт модуля", 0, {}}}}});
  kxp::RegisterMenuResource(another, kOwnMenu, {{0, L"Чужое", 0, {{601, L"Чужой пункт", 0, {}}}}});
  kxp::RegisterMenuResource(another, kOnlyElsewhere, {{0, L"Там", 0, {{701, L"Только там", 0, {}}}}});
  const HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(outside);
  const BOOL own = button_.ReloadMenu(kOwnMenu, 0);
  const CString ownText = button_.Menu()->GetMenuItemString(501);
  const BOOL elsewhere = button_.ReloadMenu(kOnlyElsewhere, 0);
  const CString elsewhereText = button_.Menu()->GetMenuItemString(701);
  const BOOL missing = button_.ReloadMenu(kMenuId + 12, 0);
  AfxSetResourceHandle(previous);
  for (UINT id : {kOwnMenu, kOnlyElsewhere}) {
    kxp::UnregisterMenuResource(outside, id);
    kxp::UnregisterMenuResource(another, id);
  }
  EXPECT_TRUE(own);
  EXPECT_EQ(CString(L"Пункт модуля"), ownText);
  EXPECT_TRUE(elsewhere);
  EXPECT_EQ(CString(L"Только там"), elsewhereText);
  EXPECT_FALSE(missing);
  EXPECT_EQ(CString(L"Только там"), button_.Menu()->GetMenuItemString(701)) << "a failed reload keeps the menu";
}

TEST_F(DropDownTest, ArrowPartShowsItsOwnBorderAndTriangle) {
  ASSERT_TRUE(button_.ReloadMenu(kMenuId, 0));
  auto pic = kxp::RenderWindow(button_.GetSafeHwnd());
  ASSERT_TRUE(pic);
  std::vector<CPoint> rows;
  for (const kxp::GdiOp& op : pic->ops)
    if (op.call == kxp::GdiCall::kLine && op.pts.size() == 2 && op.pts[0].y == op.pts[1].y && op.pts[0].x >= 80)
      rows.push_back(CPoint(op.pts[1].x - op.pts[0].x, op.pts[0].y));
  // 7, 5, 3 and 1 pixels, one row below the other.
  std::vector<int> widths;
  for (auto& r : rows) widths.push_back(r.x);
  ASSERT_GE(widths.size(), 4u);
  const size_t n = widths.size();
  EXPECT_EQ((std::vector<int>{7, 5, 3, 1}), std::vector<int>(widths.begin() + std::ptrdiff_t(n - 4), widths.end()));
  // Closed, the arrow part has its own raised edge: light at its top-left.
  int raisedArrow = 0;
  for (const kxp::GdiOp& op : pic->ops)
    if (op.call == kxp::GdiCall::kFillRect && op.rect.left == 86 && op.rect.top == 0 &&
        op.fillColor == GetSysColor(COLOR_BTNHIGHLIGHT))
      ++raisedArrow;
  EXPECT_GT(raisedArrow, 0);
  // While the menu is open the arrow part is drawn pressed: a sunken edge in the last 14 pixels.
  int sunkenArrow = 0;
  button_.SetFocus();
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest&) {
    auto open = kxp::RenderWindow(button_.GetSafeHwnd());
    for (const kxp::GdiOp& op : open->ops)
      if (op.call == kxp::GdiCall::kFillRect && op.rect.left == 86 && op.rect.top == 0 &&
          op.fillColor == GetSysColor(COLOR_3DDKSHADOW))
        ++sunkenArrow;
    return kxp::ModalDialogAnswer::Cancel();
  });
  Press(95);
  EXPECT_GT(sunkenArrow, 0);
  // Closed again, the arrow part is raised again.
  int raisedAfter = 0;
  const auto closed = kxp::RenderWindow(button_.GetSafeHwnd());
  for (const kxp::GdiOp& op : closed->ops)
    if (op.call == kxp::GdiCall::kFillRect && op.rect.left == 86 && op.rect.top == 0 &&
        op.fillColor == GetSysColor(COLOR_BTNHIGHLIGHT))
      ++raisedAfter;
  EXPECT_GT(raisedAfter, 0);
}

}  // namespace
