// The owner-drawn bitmap menu.
#include <foundation/CKxUiBitmapMenu.h>

#include <gdi/Icon.h>
#include <gdi/ResourceTable.h>
#include <gdi/SystemColors.h>
#include <mfc/MessageQueue.h>
#include <mfc/Wnd.h>

#include "FoundationInternal.h"

namespace {

// Packs the channels with red in the low byte, the layout COLORREF expects: 229, 228, 232 gives
// 0x00E8E4E5.
COLORREF CKxUiBitmapMenuRgb(int r, int g, int b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }

// The check mark of checked items: icon 3009 of the base module.
constexpr UINT kCheckMarkIcon = 3009;

// A bitmap named in a menu text: a registered resource, or the base
// module's numbered bitmaps ("#5005" or "5005").
HBITMAP LoadNamedBitmap(const CString& name) {
  // Needs a name: an unnamed temporary would be destroyed before the load on the next line runs.
  kxbs::ResourceSwitch resources;
  return kxp::LoadBitmapResource(std::wstring(name.GetString()));
}

}  // namespace

CKxUiBitmapMenu::CKxUiBitmapMenu()
    : m_crBack(GetSysColor(COLOR_MENU)),
      m_crText(GetSysColor(COLOR_MENUTEXT)),
      m_crHighlight(GetSysColor(COLOR_HIGHLIGHT)),
      m_crHighlightText(GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_crColumn(CKxUiBitmapMenuRgb(229, 228, 232)),
      m_crDisabled(GetSysColor(COLOR_GRAYTEXT)),
      m_crSeparator(CKxUiBitmapMenuRgb(182, 186, 189)) {
  m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  m_items.SetSize(0, 8);
  m_subMenus.SetSize(0, 8);
}

CKxUiBitmapMenu::~CKxUiBitmapMenu() {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) delete m_items[i];
  m_items.RemoveAll();
  // Each sub-menu object destroys its own sub-menu handle.
  for (INT_PTR i = 0; i < m_subMenus.GetSize(); ++i) delete m_subMenus[i];
  m_subMenus.RemoveAll();
  m_images.DeleteImageList();
  DestroyMenu();
}

// Empties this object for another conversion without destroying any menu handle. The records are
// also the item data of the converted menu items, so those items must not be drawn from the old
// pointers afterwards.
void CKxUiBitmapMenu::Forget() {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) delete m_items[i];
  m_items.RemoveAll();
  // The sub-menu handles belong to the menu, not to these objects here.
  for (INT_PTR i = 0; i < m_subMenus.GetSize(); ++i) {
    // The child forgets first so that its own children are detached too; its destructor would
    // otherwise destroy their handles. Detach then leaves that destructor no handle to destroy.
    m_subMenus[i]->Forget();
    m_subMenus[i]->Detach();
    delete m_subMenus[i];
  }
  m_subMenus.RemoveAll();
  // Index -1 removes all images but keeps the list itself, so later Add calls still work.
  m_images.Remove(-1);
}

// Builds one record per menu position, separators included, so an index into m_items equals the
// menu position. The record pointer becomes the item data that MeasureItem and DrawItem receive
// back. With keepPopups, the entries of this level that open sub-menus stay drawn by the system,
// while the sub-menus' contents are still converted.
void CKxUiBitmapMenu::ChangeToOwnerDraw(BOOL keepPopups) {
  if (m_hMenu == nullptr) return;
  // A new conversion (the object attached to another menu, or the same menu
  // converted again) replaces the records and images of the previous one:
  // the lookups read the records by position, which would otherwise still
  // answer from the previous menu.
  Forget();
  const UINT count = GetMenuItemCount();
  if (count == UINT(-1)) return;
  for (UINT pos = 0; pos < count; ++pos) {
    CString text;
    GetMenuString(pos, text, MF_BYPOSITION);
    if (text.GetLength() > 1024) text = text.Left(1024);
    auto* item = new Item;
    // The text before the first bar names the image: "5005|Open" has its bar at 4, giving image
    // name "5005" and text "Open".
    const int bar = text.Find(L'|');
    if (bar >= 0) {
      item->imageName = text.Left(bar);
      text = text.Mid(bar + 1);
      if (HBITMAP bm = LoadNamedBitmap(item->imageName)) {
        // FromHandle gives a wrapper that does not own the bitmap, and the image list copies the
        // pixels, so the handle has to be deleted here.
        CBitmap* b = CBitmap::FromHandle(bm);
        m_images.Add(b, m_crMask);
        ::DeleteObject(bm);
      }
      item->image = m_images.GetImageCount() - 1;
    }
    item->text = text;
    m_items.Add(item);
    // Read before ModifyMenu replaces the item's flags, so that a checked or grayed command keeps
    // its state.
    const UINT state = GetMenuState(pos, MF_BYPOSITION);
    if (CMenu* sub = GetSubMenu(int(pos))) {
      HMENU subHandle = sub->GetSafeHmenu();
      if (!keepPopups)
        ModifyMenu(pos, MF_BYPOSITION | MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(subHandle),
                   reinterpret_cast<LPCTSTR>(item));
      auto* menu = new CKxUiBitmapMenu;
      m_subMenus.Add(menu);
      // Attach has to come first, because the conversion returns at once without a menu handle.
      menu->Attach(subHandle);
      menu->ChangeToOwnerDraw(FALSE);
    } else {
      const UINT id = GetMenuItemID(int(pos));
      ModifyMenu(pos, MF_BYPOSITION | MF_OWNERDRAW | state, id, reinterpret_cast<LPCTSTR>(item));
    }
  }
}

// Width is the character count times the average character width, plus 47 pixels for what is not
// text: 10 characters at 6 pixels give 107. An item without text counts as a separator and is 5
// pixels high instead of 22.
void CKxUiBitmapMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (mis == nullptr) return;
  const Item* item = reinterpret_cast<const Item*>(mis->itemData);
  TEXTMETRIC tm{};
  CWnd* frame = AfxGetMainWnd();
  if (frame != nullptr && frame->GetSafeHwnd() != nullptr) {
    CClientDC dc(frame);
    dc.GetTextMetrics(&tm);
  } else {
    // Without a main window, a memory context compatible with the screen supplies the metrics.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.GetTextMetrics(&tm);
  }
  const int chars = item ? item->text.GetLength() : 0;
  mis->itemWidth = UINT(chars * tm.tmAveCharWidth + 47);
  mis->itemHeight = chars > 0 ? 22u : 5u;
}

void CKxUiBitmapMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (dc == nullptr) return;
  const CRect r(dis->rcItem);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  COLORREF back = selected ? m_crHighlight : m_crBack;
  COLORREF fore = selected ? m_crHighlightText : m_crText;
  // Comes after the selection colours so that a grayed item looks disabled even while highlighted.
  if (dis->itemState & ODS_GRAYED) fore = m_crDisabled;
  const COLORREF oldText = dc->SetTextColor(fore);
  const COLORREF oldBack = dc->SetBkColor(back);
  dc->FillSolidRect(&r, back);

  const Item* item = reinterpret_cast<const Item*>(dis->itemData);
  const CString text = item ? item->text : CString();
  const int image = item ? item->image : -1;
  // Painted over the background fill, so the image column keeps its colour when the item is
  // selected.
  dc->FillSolidRect(r.left, r.top, kColumnWidth, r.Height(), m_crColumn);
  if (!text.IsEmpty()) {
    if (image != -1) m_images.Draw(dc, image, CPoint(r.left + 2, r.top + 2), ILD_TRANSPARENT);
    if (dis->itemState & ODS_CHECKED) {
      kxbs::ResourceSwitch resources;
      // The check mark is in the list only while it is drawn. It is appended at the end, so
      // removing it leaves the image indices held by the records unchanged.
      const int at = m_images.Add(LoadIcon(kxbs::FoundationInstance(), MAKEINTRESOURCEW(kCheckMarkIcon)));
      if (at >= 0) {
        m_images.Draw(dc, at, CPoint(r.left + 23, r.top + 2), ILD_TRANSPARENT);
        m_images.Remove(at);
      }
    }
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CRect t(r.left + kTextLeft, r.top, r.right, r.bottom);
    dc->DrawText(text, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
    dc->SetBkMode(oldMode);
  } else {
    // A one-pixel line at mid-height: an item 5 high with its top at 100 gets the line from 102 to
    // 103.
    const int y = r.top + r.Height() / 2;
    CRect line(r.left + 23, y, r.right, y + 1);
    CBrush brush(m_crSeparator);
    dc->FrameRect(&line, &brush);
  }
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
}

// Clearing first makes the checked command the single choice among the items of this menu.
void CKxUiBitmapMenu::CheckItem(int commandId) {
  ClearCheck();
  CheckMenuItem(UINT(commandId), MF_BYCOMMAND | MF_CHECKED);
}

void CKxUiBitmapMenu::ClearCheck() {
  const UINT count = GetMenuItemCount();
  if (count == UINT(-1)) return;
  for (UINT pos = 0; pos < count; ++pos) {
    const UINT id = GetMenuItemID(int(pos));
    // Separators report id 0 and are passed over.
    if (id != 0) CheckMenuItem(pos, MF_BYPOSITION | MF_UNCHECKED);
  }
}

// Searches this level before the sub-menus, which are taken in menu order. A match whose string is
// empty does not end the search, so a later item with the same id can still answer.
CString CKxUiBitmapMenu::LookUp(int commandId, bool image) {
  const UINT count = GetMenuItemCount();
  if (count != UINT(-1)) {
    // Bounded by both counts, because items appended after the conversion have no record.
    for (UINT pos = 0; pos < count && INT_PTR(pos) < m_items.GetSize(); ++pos) {
      if (GetMenuItemID(int(pos)) != UINT(commandId)) continue;
      const CString found = image ? m_items[pos]->imageName : m_items[pos]->text;
      if (!found.IsEmpty()) return found;
    }
  }
  for (INT_PTR i = 0; i < m_subMenus.GetSize(); ++i) {
    const CString found = m_subMenus[i]->LookUp(commandId, image);
    if (!found.IsEmpty()) return found;
  }
  return CString();
}

// The text comes back without its image name prefix; an empty string means that nothing was found.
CString CKxUiBitmapMenu::GetMenuItemString(int commandId) { return LookUp(commandId, false); }
CString CKxUiBitmapMenu::GetMenuItemImage(int commandId) { return LookUp(commandId, true); }
