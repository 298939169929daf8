// Menus: a menu is a list of items (strings, separators, sub-menus,
// owner-drawn items) with command ids and check/enable states. A popup menu
// tracked with TrackPopupMenu is answered by the modal-dialog driver: the
// request carries the caption "" and state name "PopupMenu", and its
// entries are the menu's items in display order (sub-menu items as
// "Parent > Item", separators left out). The driver picks an entry (Ok) or
// presses one by caption (Press); a grayed or disabled entry, or Cancel,
// chooses nothing. The owner first gets WM_INITMENUPOPUP, owner-drawn items
// are measured (WM_MEASUREITEM) and drawn (WM_DRAWITEM, ODT_MENU) into the
// popup's picture, and the choice comes back as WM_COMMAND or, with
// TPM_RETURNCMD, as the return value.
#pragma once

#include <gdi/DC.h>
#include <gdi/Recording.h>
#include <mfc/CString.h>

#include <memory>

#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_HILITE 0x0080
#define MF_DEFAULT 0x1000
#define MFT_STRING MF_STRING
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_RADIOCHECK 0x0200
#define MFS_GRAYED 0x0003
#define MFS_CHECKED MF_CHECKED
#define MFS_DEFAULT MF_DEFAULT

#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_VCENTERALIGN 0x0010
#define TPM_BOTTOMALIGN 0x0020
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100

class CMenu : public CObject {
public:
  CMenu() = default;
  ~CMenu() override;
  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }
  // The object that made or attached the menu, else a temporary one.
  static CMenu* FromHandle(HMENU hMenu);

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL RemoveMenu(UINT nPosition, UINT nFlags);
  BOOL DeleteMenu(UINT nPosition, UINT nFlags);
  // Return the previous state (MF_CHECKED / MF_GRAYED...), -1 (0xFFFFFFFF) for an unknown item.
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
  BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
  CMenu* GetSubMenu(int nPos) const;

  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

  // Owner-drawn items when the menu object itself draws them (called by the
  // owner's default WM_MEASUREITEM / WM_DRAWITEM handling of this platform).
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}

private:
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
};

namespace kxp {
// The picture of the last popup menu tracked (null before the first).
std::shared_ptr<GdiPicture> LastPopupMenuPicture();
// The screen point the last popup menu was tracked at ((0, 0) before the first).
POINT LastPopupMenuPoint();
// Test observation: the item data of the item at `position` of a menu (what
// owner-drawn requests for that item carry); 0 for no such item.
ULONG_PTR MenuItemData(HMENU menu, UINT position);
}  // namespace kxp
