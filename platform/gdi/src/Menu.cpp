// Menus and popup tracking.
#include "GdiInternal.h"

#include <gdi/Menu.h>
#include <gdi/SystemColors.h>
#include <mfc/ModalDriver.h>
#include <mfc/Wnd.h>

#include <algorithm>
#include <map>
#include <set>

// Menus live here as heap-allocated item lists, and a handle counts as valid while its pointer is
// in the registry set. CMenu methods edit those lists, with one lookup serving both command and
// position addressing. A sub-menu belongs to the item that holds it and is freed along with the
// parent menu. TrackPopupMenu lets the owner window prepare the menu, draws one level into a
// picture, asks the modal driver for a choice and then returns or posts the command. Two maps tie
// handles to CMenu objects: one for objects that made or attached a menu, one for wrappers made on
// demand.
struct HMENU__ {
  struct Item {
    UINT flags = 0;  // MF_ type and state bits
    UINT_PTR id = 0;
    HMENU sub = nullptr;
    std::wstring text;
    ULONG_PTR data = 0;  // owner-drawn: the item data given as the "text"
    bool isDefault = false;
  };
  std::vector<Item> items;
  bool popup = false;
};

namespace kxp {
namespace {
std::set<HMENU>& Menus() {
  static std::set<HMENU> m;
  return m;
}
// Owns the objects FromHandle makes for menus that no other object has claimed. An entry lasts
// until FreeMenu frees its menu.
std::map<HMENU, std::unique_ptr<CMenu>>& Wrappers() {
  static std::map<HMENU, std::unique_ptr<CMenu>> m;
  return m;
}
// The menu objects that made or attached a menu (CreateMenu, Attach): the
// objects owner-drawn items of that menu are handed to.
std::map<HMENU, CMenu*>& Permanent() {
  static auto* m = new std::map<HMENU, CMenu*>;  // outlives menu objects of static storage
  return *m;
}
// The object is compared as well as the handle, so an object letting go of a menu does not drop
// the entry of another one that attached the same handle later.
void Forget(HMENU h, const CMenu* object) {
  auto it = Permanent().find(h);
  if (it != Permanent().end() && it->second == object) Permanent().erase(it);
}
// The menu tracked by TrackPopupMenu and its owner, while it is shown.
struct Tracking {
  HWND owner = nullptr;
  HMENU menu = nullptr;
};
// Set only while DrawPopup runs. RouteOwnerDrawnItem reads it because a measure request carries an
// item id but no menu handle.
Tracking& CurrentTracking() {
  static Tracking t;
  return t;
}
std::shared_ptr<GdiPicture>& LastPicture() {
  static std::shared_ptr<GdiPicture> p;
  return p;
}
POINT& LastPoint() {
  static POINT p{0, 0};
  return p;
}
// Looks the pointer up without dereferencing it, so the handle of a menu already freed can be
// tested here.
bool Valid(HMENU h) { return h && Menus().count(h); }

HMENU NewMenu(bool popup) {
  auto* m = new HMENU__;
  m->popup = popup;
  Menus().insert(m);
  return m;
}
// Frees the sub-menus first, then unregisters the handle and clears it in the objects that refer
// to it, and deletes the item list last.
void FreeMenu(HMENU h) {
  if (!Valid(h)) return;
  for (auto& i : h->items)
    if (i.sub) FreeMenu(i.sub);
  Menus().erase(h);
  if (auto p = Permanent().find(h); p != Permanent().end()) {
    // This object is not owned here. Clearing its handle keeps its destructor from trying to
    // destroy the menu again.
    p->second->m_hMenu = nullptr;
    Permanent().erase(p);
  }
  auto w = Wrappers().find(h);
  if (w != Wrappers().end()) {
    // Must come before the erase, which runs the wrapper's destructor: with a null handle that
    // destructor does nothing.
    w->second->m_hMenu = nullptr;
    Wrappers().erase(w);
  }
  delete h;
}

// Finds an item by command (searching sub-menus) or by position.
HMENU__::Item* Find(HMENU h, UINT pos, UINT flags, HMENU* owner = nullptr, size_t* index = nullptr) {
  // The returned pointer and index refer to the item vector of the menu put in owner, so they hold
  // only until that vector changes.
  if (!Valid(h)) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (pos >= h->items.size()) return nullptr;
    if (owner) *owner = h;
    if (index) *index = pos;
    return &h->items[pos];
  }
  // Depth first in item order, and the first match wins. An item that opens a sub-menu is not
  // matched by its own id, only searched through.
  for (size_t i = 0; i < h->items.size(); ++i) {
    auto& it = h->items[i];
    if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == pos) {
      if (owner) *owner = h;
      if (index) *index = i;
      return &it;
    }
    if (it.sub)
      if (auto* f = Find(it.sub, pos, flags, owner, index)) return f;
  }
  return nullptr;
}

// With MF_POPUP the id is a menu handle: it goes into sub if valid, and the item's id stays 0.
HMENU__::Item MakeItem(UINT flags, UINT_PTR id, LPCTSTR text) {
  HMENU__::Item it;
  it.flags = flags & ~UINT(MF_BYPOSITION | MF_POPUP);
  if (flags & MF_POPUP) {
    HMENU sub = reinterpret_cast<HMENU>(id);
    if (Valid(sub)) it.sub = sub;
  } else {
    it.id = id;
  }
  // For owner-drawn items the text pointer is kept as a plain value and not read as a string, so
  // their text stays empty.
  if (flags & MF_OWNERDRAW) it.data = reinterpret_cast<ULONG_PTR>(text);
  else if (!(flags & MF_SEPARATOR) && text) it.text = text;
  return it;
}

// item points into a menu's item vector and goes stale when that vector changes.
struct Entry {
  std::wstring caption;
  const HMENU__::Item* item;
};
// Lists the selectable leaves with their path: "&Open\tCtrl+O" under "&File" becomes "File >
// Open". Separators and sub-menu parents get no entry, so an entry's index is not an item
// position.
void Flatten(HMENU h, const std::wstring& prefix, std::vector<Entry>& out) {
  for (const auto& it : h->items) {
    if (it.flags & MF_SEPARATOR) continue;
    std::wstring caption = it.text;
    caption.erase(std::remove(caption.begin(), caption.end(), L'&'), caption.end());
    auto tab = caption.find(L'\t');
    if (tab != std::wstring::npos) caption.erase(tab);
    if (it.sub) Flatten(it.sub, prefix + caption + L" > ", out);
    else out.push_back({prefix + caption, &it});
  }
}

// Draws the popup (one level) into a picture; owner-drawn items ask the owner.
std::shared_ptr<GdiPicture> DrawPopup(HMENU h, HWND owner) {
  const int itemHeight = 19, sepHeight = 8;
  // Holds one height per item, separators included, because the drawing loop uses the item index
  // to read it.
  std::vector<int> heights;
  int width = 120;
  TEXTMETRIC tm = MetricsOf(FontSpecOf(nullptr));
  for (size_t i = 0; i < h->items.size(); ++i) {
    auto& it = h->items[i];
    if (it.flags & MF_SEPARATOR) {
      heights.push_back(sepHeight);
      continue;
    }
    if ((it.flags & MF_OWNERDRAW) && owner) {
      MEASUREITEMSTRUCT mis{};
      mis.CtlType = ODT_MENU;
      mis.itemID = UINT(it.id);
      // Preset so that an owner that leaves the request unanswered still gets an item of normal
      // height.
      mis.itemHeight = UINT(itemHeight);
      mis.itemData = it.data;
      ::SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
      // The owner's answer is limited to 1 to 1000 pixels in height, and below to 0 to 2000 in
      // width, before it sizes the picture.
      heights.push_back(std::clamp(int(mis.itemHeight), 1, 1000));
      width = std::max(width, std::clamp(int(mis.itemWidth), 0, 2000) + 40);
      continue;
    }
    heights.push_back(itemHeight);
    // The 60 covers the margins used when drawing. A text of 100 pixels gives a width of 160, an
    // item from 2 to 158 and a text area from 22 to 142.
    width = std::max(width, TextWidth(FontSpecOf(nullptr), it.text) + 60);
  }
  // The 4 is a 2 pixel border above and below the items; two text items and a separator give 4 +
  // 19 + 19 + 8 = 50.
  int total = 4;
  for (int v : heights) total += v;
  auto pic = std::make_shared<GdiPicture>();
  pic->width = width;
  pic->height = std::max(total, 4);
  pic->background = GetSysColor(COLOR_MENU);
  DcState s;
  s.picture = pic;
  s.hasBaseClip = true;
  s.baseClip = CRect(0, 0, pic->width, pic->height);
  HDC hdc = NewDc(std::move(s));
  {
    CDC dc;
    dc.Attach(hdc);
    CRect frame(0, 0, pic->width, pic->height);
    dc.DrawEdge(&frame, EDGE_RAISED, BF_RECT);
    int y = 2;
    // Owner-draw messages run the owner's code, which may destroy the window; the loop then stops.
    // Without an owner both sides are false and all items are drawn.
    for (size_t i = 0; i < h->items.size() && ::IsWindow(owner ? owner : nullptr) == (owner != nullptr); ++i) {
      auto& it = h->items[i];
      CRect r(2, y, pic->width - 2, y + heights[i]);
      y += heights[i];
      if (it.flags & MF_SEPARATOR) {
        CRect line(r.left + 1, r.CenterPoint().y - 1, r.right - 1, r.CenterPoint().y + 1);
        dc.DrawEdge(&line, EDGE_ETCHED, BF_TOP);
        continue;
      }
      bool grayed = it.flags & (MF_GRAYED | MF_DISABLED);
      if ((it.flags & MF_OWNERDRAW) && owner) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = UINT(it.id);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (grayed ? ODS_GRAYED : 0) | ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0);
        // Carries the menu handle, by which RouteOwnerDrawnItem finds the object that is to draw
        // the item.
        dis.hwndItem = reinterpret_cast<HWND>(h);
        dis.hDC = hdc;
        dis.rcItem = r;
        dis.itemData = it.data;
        ::SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        continue;
      }
      if (it.flags & MF_CHECKED) {
        // A 13 pixel square centred in the row: in a height of 19 it starts 3 pixels down.
        CRect check(r.left + 2, r.top + (r.Height() - 13) / 2, r.left + 15, r.top + (r.Height() - 13) / 2 + 13);
        dc.DrawFrameControl(&check, DFC_MENU, DFCS_MENUCHECK);
      }
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
      CRect t(r.left + 20, r.top, r.right - 16, r.bottom);
      std::wstring label = it.text, accel;
      // The part after the first tab is the shortcut, drawn right-aligned in the same rectangle as
      // the label.
      if (auto tab = label.find(L'\t'); tab != std::wstring::npos) {
        accel = label.substr(tab + 1);
        label.erase(tab);
      }
      dc.DrawText(label.c_str(), int(label.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
      if (!accel.empty()) dc.DrawText(accel.c_str(), int(accel.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
      if (it.sub) {
        // Fits in the 16 pixels that the text rectangle leaves free on the right.
        CRect arrow(r.right - 14, r.top + 3, r.right - 2, r.bottom - 3);
        dc.DrawFrameControl(&arrow, DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_FLAT);
      }
      (void)tm;
    }
    // Releases the handle before the CDC goes out of scope, as DeleteDcState below disposes of it.
    dc.Detach();
  }
  DeleteDcState(hdc);
  return pic;
}

// The menu (this one or one of its sub-menus) holding command `id`.
HMENU MenuHolding(HMENU h, UINT id) {
  // A null or freed handle gives null, which the caller then fails to find in Permanent and
  // reports as unhandled.
  if (!Valid(h)) return nullptr;
  for (const auto& it : h->items) {
    if (it.sub) {
      if (HMENU found = MenuHolding(it.sub, id)) return found;
    } else if (!(it.flags & MF_SEPARATOR) && UINT(it.id) == id) {
      return h;
    }
  }
  return nullptr;
}

// A window's unhandled owner-drawn menu item goes to the object attached to
// the item's menu: for drawing the menu named in the request, for measuring
// the menu of the popup being tracked for that window that holds the item.
bool RouteOwnerDrawnItem(HWND owner, UINT message, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
    auto it = Permanent().find(reinterpret_cast<HMENU>(dis->hwndItem));
    if (it == Permanent().end()) return false;
    it->second->DrawItem(dis);
    return true;
  }
  if (message == WM_MEASUREITEM) {
    auto* mis = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
    // A measure request from a window with no popup being drawn cannot be tied to a menu, so it
    // stays unhandled.
    if (CurrentTracking().owner != owner) return false;
    auto it = Permanent().find(MenuHolding(CurrentTracking().menu, mis->itemID));
    if (it == Permanent().end()) return false;
    it->second->MeasureItem(mis);
    return true;
  }
  return false;
}

// The comma expression installs the route during static initialization; the constant exists only
// to make that call happen.
[[maybe_unused]] const bool kRouteInstalled = (SetMenuOwnerDrawRoute(&RouteOwnerDrawnItem), true);

}  // namespace

std::shared_ptr<GdiPicture> LastPopupMenuPicture() { return LastPicture(); }
POINT LastPopupMenuPoint() { return LastPoint(); }

// Returns 0 for a bad menu or position, and also for items that are not owner-drawn.
ULONG_PTR MenuItemData(HMENU menu, UINT position) {
  if (menu == nullptr || Menus().count(menu) == 0 || position >= menu->items.size()) return 0;
  return menu->items[position].data;
}

}  // namespace kxp

using kxp::Find;
using kxp::Valid;

// The object takes its menu with it, unless FromHandle has made a wrapper for the same handle. If
// the menu was freed first, m_hMenu is already null and nothing happens.
CMenu::~CMenu() {
  if (m_hMenu) kxp::Forget(m_hMenu, this);
  if (m_hMenu && !kxp::Wrappers().count(m_hMenu)) DestroyMenu();
}

// An object that made or attached the menu takes precedence. Otherwise repeated calls return the
// same wrapper, which the caller must not delete and which dies with the menu.
CMenu* CMenu::FromHandle(HMENU h) {
  if (!Valid(h)) return nullptr;
  if (auto p = kxp::Permanent().find(h); p != kxp::Permanent().end()) return p->second;
  auto& w = kxp::Wrappers()[h];
  if (!w) {
    w = std::make_unique<CMenu>();
    w->m_hMenu = h;
  }
  return w.get();
}

BOOL CMenu::CreateMenu() {
  if (m_hMenu) return FALSE;
  m_hMenu = kxp::NewMenu(false);
  kxp::Permanent()[m_hMenu] = this;
  return TRUE;
}
BOOL CMenu::CreatePopupMenu() {
  if (m_hMenu) return FALSE;
  m_hMenu = kxp::NewMenu(true);
  kxp::Permanent()[m_hMenu] = this;
  return TRUE;
}
BOOL CMenu::DestroyMenu() {
  if (!Valid(m_hMenu)) return FALSE;
  // FreeMenu deletes this very object if it is a wrapper, so the members are settled first and
  // only the local copy is used afterwards.
  HMENU h = m_hMenu;
  kxp::Forget(h, this);
  m_hMenu = nullptr;
  kxp::FreeMenu(h);
  return TRUE;
}
BOOL CMenu::Attach(HMENU h) {
  if (m_hMenu || !Valid(h)) return FALSE;
  m_hMenu = h;
  // Replaces any earlier object for this handle, so owner-drawn items now go to this one.
  kxp::Permanent()[h] = this;
  return TRUE;
}
// The menu stays alive and registered; whoever takes the handle becomes responsible for it.
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h) kxp::Forget(h, this);
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR id, LPCTSTR text) {
  if (!Valid(m_hMenu)) return FALSE;
  m_hMenu->items.push_back(kxp::MakeItem(nFlags, id, text));
  return TRUE;
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR id, LPCTSTR text) {
  if (!Valid(m_hMenu)) return FALSE;
  // A lookup by command may land in a sub-menu, and the new item then goes into that sub-menu,
  // just before the item found.
  HMENU owner = m_hMenu;
  size_t index = m_hMenu->items.size();
  if (nFlags & MF_BYPOSITION) {
    if (nPosition < index) index = nPosition;  // past the end (or -1) appends
  } else if (!Find(m_hMenu, nPosition, 0, &owner, &index)) {
    return FALSE;
  }
  owner->items.insert(owner->items.begin() + std::ptrdiff_t(index), kxp::MakeItem(nFlags & ~UINT(MF_BYPOSITION), id, text));
  return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR id, LPCTSTR text) {
  auto* it = Find(m_hMenu, nPosition, nFlags);
  if (!it) return FALSE;
  // Saved before the item is overwritten. The old sub-menu is freed unless the new item uses the
  // same one.
  HMENU keepSub = it->sub;
  *it = kxp::MakeItem(nFlags & ~UINT(MF_BYPOSITION), id, text);
  if (keepSub && it->sub != keepSub) kxp::FreeMenu(keepSub);
  return TRUE;
}

// Unlike DeleteMenu, this leaves a sub-menu of the removed item alive, so its handle can still be
// used.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
  HMENU owner = nullptr;
  size_t index = 0;
  if (!Find(m_hMenu, nPosition, nFlags, &owner, &index)) return FALSE;
  owner->items.erase(owner->items.begin() + std::ptrdiff_t(index));
  return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
  HMENU owner = nullptr;
  size_t index = 0;
  auto* it = Find(m_hMenu, nPosition, nFlags, &owner, &index);
  if (!it) return FALSE;
  // Read before the erase, which invalidates the item pointer.
  HMENU sub = it->sub;
  owner->items.erase(owner->items.begin() + std::ptrdiff_t(index));
  if (sub) kxp::FreeMenu(sub);
  return TRUE;
}

// nCheck carries both the lookup mode and the new state. The result is the previous check bit, or
// -1 if there is no such item.
UINT CMenu::CheckMenuItem(UINT id, UINT nCheck) {
  auto* it = Find(m_hMenu, id, nCheck);
  if (!it) return UINT(-1);
  UINT old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~UINT(MF_CHECKED)) | (nCheck & MF_CHECKED);
  return old;
}

UINT CMenu::EnableMenuItem(UINT id, UINT nEnable) {
  auto* it = Find(m_hMenu, id, nEnable);
  if (!it) return UINT(-1);
  UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so passing neither enables the item.
  it->flags = (it->flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
  return old;
}

// With first 10, last 12 and item 11, items 10 and 12 lose their mark and 11 gets the radio mark.
// Gaps in the range are skipped, and the result tells whether the item itself was found.
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT nFlags) {
  if (!Valid(m_hMenu)) return FALSE;
  bool found = false;
  for (UINT k = first; k <= last && k >= first; ++k) {
    auto* it = Find(m_hMenu, k, nFlags);
    if (!it) continue;
    bool on = k == item;
    found |= on;
    it->flags = (it->flags & ~UINT(MF_CHECKED | MFT_RADIOCHECK)) | (on ? UINT(MF_CHECKED | MFT_RADIOCHECK) : 0u);
    if (nFlags & MF_BYPOSITION && k == 0xFFFFFFFFu) break;
  }
  return found;
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) {
  if (!Valid(m_hMenu)) return FALSE;
  for (auto& i : m_hMenu->items) i.isDefault = false;
  // -1 asks only for the default to be cleared, which has just been done.
  if (uItem == UINT(-1)) return TRUE;
  auto* it = Find(m_hMenu, uItem, fByPos ? MF_BYPOSITION : 0);
  if (!it) return FALSE;
  it->isDefault = true;
  return TRUE;
}

UINT CMenu::GetMenuItemCount() const { return Valid(m_hMenu) ? UINT(m_hMenu->items.size()) : UINT(-1); }

// A sub-menu gives -1, while a separator or a position out of range gives 0.
UINT CMenu::GetMenuItemID(int nPos) const {
  if (!Valid(m_hMenu) || nPos < 0 || size_t(nPos) >= m_hMenu->items.size()) return 0;
  const auto& it = m_hMenu->items[size_t(nPos)];
  if (it.sub) return UINT(-1);
  return (it.flags & MF_SEPARATOR) ? 0 : UINT(it.id);
}

UINT CMenu::GetMenuState(UINT id, UINT nFlags) const {
  auto* it = Find(m_hMenu, id, nFlags);
  if (!it) return UINT(-1);
  UINT st = it->flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_OWNERDRAW | MFT_RADIOCHECK);
  if (it->isDefault) st |= MF_DEFAULT;
  // The item count of a sub-menu goes above the low byte: three items give 0x300, plus MF_POPUP.
  if (it->sub) st |= MF_POPUP | (UINT(it->sub->items.size()) << 8);
  return st;
}

int CMenu::GetMenuString(UINT id, CString& s, UINT nFlags) const {
  auto* it = Find(m_hMenu, id, nFlags);
  s = it ? it->text.c_str() : L"";
  return it ? int(it->text.size()) : 0;
}

// n includes the terminator: "Settings" with n = 5 gives "Sett" and returns 4. Without a buffer
// the full length is returned.
int CMenu::GetMenuString(UINT id, LPTSTR buf, int n, UINT nFlags) const {
  CString s;
  GetMenuString(id, s, nFlags);
  if (!buf || n <= 0) return s.GetLength();
  int k = std::min(s.GetLength(), n - 1);
  std::copy(s.GetString(), s.GetString() + k, buf);
  buf[k] = 0;
  return k;
}

CMenu* CMenu::GetSubMenu(int nPos) const {
  if (!Valid(m_hMenu) || nPos < 0 || size_t(nPos) >= m_hMenu->items.size()) return nullptr;
  HMENU sub = m_hMenu->items[size_t(nPos)].sub;
  return sub ? FromHandle(sub) : nullptr;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT) {
  if (!Valid(m_hMenu)) return FALSE;
  kxp::LastPoint() = POINT{x, y};
  // Each step that runs outside code can destroy the menu, so the handle is kept locally and
  // tested again after each one.
  HMENU h = m_hMenu;
  HWND owner = pWnd ? pWnd->m_hWnd : nullptr;
  // Sent before drawing, so the owner can still change the items or their state.
  if (owner) ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(h), 0);
  if (!Valid(h)) return FALSE;
  {
    // Saved and restored so that a popup tracked from within an owner-draw handler does not
    // disturb the outer one.
    const kxp::Tracking previous = kxp::CurrentTracking();
    kxp::CurrentTracking() = {owner, h};
    kxp::LastPicture() = kxp::DrawPopup(h, owner);
    kxp::CurrentTracking() = previous;
  }
  if (!Valid(h)) return FALSE;
  std::vector<kxp::Entry> entries;
  kxp::Flatten(h, L"", entries);
  kxp::ModalDialogRequest req;
  req.stateName = L"PopupMenu";
  for (auto& e : entries) req.entries.push_back(e.caption);
  kxp::ModalDialogAnswer answer = kxp::AskModalDialogDriver(req);
  if (!Valid(h)) return FALSE;
  // The answer may refer to entries by index or by caption.
  entries.clear();
  // Built again because the items may have changed while the driver was answering, which would
  // leave the earlier pointers stale.
  kxp::Flatten(h, L"", entries);
  const HMENU__::Item* chosen = nullptr;
  if (answer.kind == kxp::ModalDialogAnswer::Kind::kPress) {
    // If several entries share the caption, the last one is chosen.
    for (auto& e : entries)
      if (e.caption == answer.button) chosen = e.item;
  } else if (answer.kind == kxp::ModalDialogAnswer::Kind::kClose && answer.result == IDOK && !answer.chosen.empty()) {
    int i = answer.chosen.front();
    if (i >= 0 && size_t(i) < entries.size()) chosen = entries[size_t(i)].item;
  }
  UINT id = 0;
  // A disabled choice counts as no choice and leaves the id at 0.
  if (chosen && !(chosen->flags & (MF_GRAYED | MF_DISABLED))) id = UINT(chosen->id);
  if (nFlags & TPM_RETURNCMD) return BOOL(id);
  // Posted rather than sent, so the owner does not handle the command inside this call.
  if (id && owner && ::IsWindow(owner)) ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return TRUE;
}
