// Menus: building, checking and enabling items, and popup menus answered
// by the modal-dialog driver, with owner-drawn items measured and drawn by
// the owner.
#include <gdi/Menu.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>
#include <mfc/Wnd.h>
#include <win/testing/ScratchFolder.h>

#include <gtest/gtest.h>

namespace {

using kxp::ModalDialogAnswer;

// Builds a two-level menu and an owner window, then checks item lookup and popup tracking with no
// user present. Each popup test installs a driver callback that supplies the choice and only then
// calls TrackPopupMenu. The owner window records the commands, popup initialisations, measure
// requests and draw requests that reach it, and the tests compare those records with the driver's
// answer. The driver is state shared beyond one test, so teardown clears it.
class COwner : public CWnd {
public:
  std::vector<UINT> commands;
  int measured = 0;
  std::vector<ULONG_PTR> drawn;
  int inits = 0;

  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }

protected:
  afx_msg void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
    // Owner-drawn controls send this message too, so other control types are neither counted nor
    // sized.
    if (mis->CtlType != ODT_MENU) return;
    ++measured;
    // These sizes come back in the picture check: two items of 30 give 60 plus a frame of 4, and
    // the width of 90 grows by 40.
    mis->itemHeight = 30;
    mis->itemWidth = 90;
  }
  afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
    if (dis->CtlType != ODT_MENU) return;
    // The order of entries is the drawing order, and each value is the one given to AppendMenu for
    // that item.
    drawn.push_back(dis->itemData);
    CDC* dc = CDC::FromHandle(dis->hDC);
    // In a void function a failed ASSERT only leaves this handler; the test that triggered the
    // drawing carries on.
    ASSERT_NE(dc, nullptr);
    dc->FillSolidRect(&dis->rcItem, RGB(0, 128, 0));
  }
  afx_msg LRESULT OnInitMenuPopup(WPARAM, LPARAM) {
    ++inits;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COwner, CWnd)
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
  ON_MESSAGE(WM_INITMENUPOPUP, &COwner::OnInitMenuPopup)
END_MESSAGE_MAP()

class MenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    ASSERT_TRUE(owner.CreateEx(0, L"KxTest", L"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(sub.CreatePopupMenu());
    // The mnemonic mark and the shortcut after the tab stay in the stored string, but the driver
    // is offered plain "Open".
    menu.AppendMenu(MF_STRING, 101, L"&Open\tCtrl+O");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 102, L"Delete");
    sub.AppendMenu(MF_STRING, 201, L"Station");
    sub.AppendMenu(MF_STRING, 202, L"Offset");
    // MF_POPUP takes the sub-menu's handle in the id argument. Detach leaves sub empty, so its
    // destructor does not destroy a popup that now belongs to menu; tests reach it through
    // GetSubMenu.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), L"Label");
  }
  void TearDown() override {
    // Drivers capture locals of the test body by reference, so none may stay installed once that
    // body has ended.
    kxp::SetModalDialogDriver({});
    owner.DestroyWindow();
  }
  COwner owner;
  CMenu menu, sub;
};

TEST_F(MenuTest, ItemsStatesAndStrings) {
  EXPECT_EQ(menu.GetMenuItemCount(), 4u);
  EXPECT_EQ(menu.GetMenuItemID(0), 101u);
  EXPECT_EQ(menu.GetMenuItemID(1), 0u);            // separator
  EXPECT_EQ(menu.GetMenuItemID(3), UINT(-1));      // sub-menu
  // The return value is the previous state, so the first check reports MF_UNCHECKED; the next line
  // reads the new state.
  EXPECT_EQ(menu.CheckMenuItem(201, MF_CHECKED), UINT(MF_UNCHECKED));  // found inside the sub-menu
  EXPECT_EQ(menu.GetSubMenu(3)->GetMenuState(201, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
  EXPECT_EQ(menu.EnableMenuItem(102, MF_ENABLED), UINT(MF_GRAYED));
  // An id found nowhere in the menu tree gives -1 rather than a previous state.
  EXPECT_EQ(menu.EnableMenuItem(999, MF_GRAYED), UINT(-1));
  CString s;
  menu.GetMenuString(0, s, MF_BYPOSITION);
  EXPECT_EQ(s, CString(L"&Open\tCtrl+O"));
  // The radio call moves the mark within 201 to 202: item 201, checked above, loses it to 202.
  EXPECT_TRUE(menu.CheckMenuRadioItem(201, 202, 202, MF_BYCOMMAND));
  EXPECT_EQ(menu.GetMenuState(201, MF_BYCOMMAND) & MF_CHECKED, 0u);
  // Inserting at position 0 shifts the others down by one, so the sub-menu moves from position 3
  // to 4, where it is looked up below.
  EXPECT_TRUE(menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 100, L"New"));
  EXPECT_EQ(menu.GetMenuItemID(0), 100u);
  EXPECT_TRUE(menu.DeleteMenu(202, MF_BYCOMMAND));
  EXPECT_EQ(menu.GetSubMenu(4)->GetMenuItemCount(), 1u);
  EXPECT_FALSE(menu.RemoveMenu(77, MF_BYPOSITION));
}

TEST_F(MenuTest, PopupIsAnsweredByTheDriver) {
  std::vector<std::wstring> offered;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    offered = r.entries;
    EXPECT_EQ(r.stateName, L"PopupMenu");
    // An entry inside a sub-menu is named by its path, the popup's caption and the item's text
    // joined by " > ".
    return ModalDialogAnswer::Press(L"Label > Offset");
  });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 10, &owner), 202);
  // The driver sees a flat list of choices. The separator and the "Label" caption get no entry of
  // their own, while grayed "Delete" does, so the indexes are 0 Open, 1 Delete, 2 Station and 3
  // Offset.
  EXPECT_EQ(offered, (std::vector<std::wstring>{L"Open", L"Delete", L"Label > Station", L"Label > Offset"}));
  EXPECT_EQ(owner.inits, 1);
  auto pic = kxp::LastPopupMenuPicture();
  ASSERT_TRUE(pic);
  {
    const kxp::testing::ScratchFolder scratch("kx-menu");
    ASSERT_FALSE(scratch.path().empty());
    EXPECT_TRUE(kxp::WritePicturePng(*pic, scratch.wfile("popup_menu.png")));
  }

  // Without TPM_RETURNCMD the choice arrives as WM_COMMAND.
  kxp::SetModalDialogDriver([](const kxp::ModalDialogRequest&) { return ModalDialogAnswer::Ok(0); });
  // Index 0 is "Open", id 101. Here the return value only reports success, and the id travels in
  // the message.
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &owner));
  // The owner sees the command once the queue is pumped, so the record is compared after this
  // call.
  kxp::PumpMessages();
  EXPECT_EQ(owner.commands, std::vector<UINT>{101});
  // A grayed entry, an entry out of range and Cancel choose nothing.
  for (auto answer : {ModalDialogAnswer::Ok(1), ModalDialogAnswer::Ok(9), ModalDialogAnswer::Cancel()}) {
    // The lambda refers to the loop variable, which is valid for this pass only; the next pass
    // installs a new driver before tracking again.
    kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest&) { return answer; });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
  }
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
  CMenu od;
  ASSERT_TRUE(od.CreatePopupMenu());
  // With MF_OWNERDRAW the text argument is a plain value, not a string pointer. It reaches the
  // owner as itemData, here 7 and then 8.
  od.AppendMenu(MF_OWNERDRAW, 301, reinterpret_cast<LPCTSTR>(ULONG_PTR(7)));
  od.AppendMenu(MF_OWNERDRAW, 302, reinterpret_cast<LPCTSTR>(ULONG_PTR(8)));
  kxp::SetModalDialogDriver([](const kxp::ModalDialogRequest&) { return ModalDialogAnswer::Ok(1); });
  // Index 1 is the second item, so owner-drawn items can be chosen by index although they carry no
  // text.
  EXPECT_EQ(od.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 302);
  EXPECT_EQ(owner.measured, 2);
  EXPECT_EQ(owner.drawn, (std::vector<ULONG_PTR>{7, 8}));
  auto pic = kxp::LastPopupMenuPicture();
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->height, 2 * 30 + 4);  // the measured heights and the frame
  EXPECT_EQ(pic->width, 90 + 40);
}

}  // namespace
