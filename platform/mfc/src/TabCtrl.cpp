// The tab control class procedure and CTabCtrl.
#include <mfc/DialogTemplate.h>
#include <mfc/TabCtrl.h>
#include <mfc/WindowClassHooks.h>

#include "WindowModel.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace kxp {
namespace {

constexpr int kTabHeight = 20;
constexpr int kTabTop = 2;
constexpr int kTabMargin = 12;
constexpr int kPageInset = 4;

struct TabItem {
  std::wstring text;
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
};

struct TabState {
  std::vector<TabItem> items;
  int cur = -1;
  int focus = -1;
};

// Entries appear with a window's first message in TabProc and go at WM_NCDESTROY. A std::map keeps
// references to other entries valid while windows come and go.
std::map<HWND, TabState>& TabStates() {
  static std::map<HWND, TabState> s;
  return s;
}

// Adds up the widths of the tabs before index, which must be valid. After one tab with three
// characters, tab 1 starts at x = 2 + 3 * kDialogBaseUnitX + 12.
CRect ItemRect(const TabState& s, int index) {
  int x = 2;
  for (int i = 0; i < index; ++i) x += int(s.items[size_t(i)].text.size()) * kDialogBaseUnitX + kTabMargin;
  int w = int(s.items[size_t(index)].text.size()) * kDialogBaseUnitX + kTabMargin;
  return CRect(x, kTabTop, x + w, kTabTop + kTabHeight);
}

// PtInRect leaves out the right edge, so a point on the border of two tabs belongs to the right
// one. flags may be null.
int HitItem(const TabState& s, CPoint pt, UINT* flags) {
  for (int i = 0; i < int(s.items.size()); ++i)
    if (ItemRect(s, i).PtInRect(pt)) {
      if (flags) *flags = TCHT_ONITEMLABEL;
      return i;
    }
  if (flags) *flags = TCHT_NOWHERE;
  return -1;
}

// The header can live on the stack because SendMessage returns only after the parent has handled
// it. Without a parent the answer is 0, which SelectAsUser takes as consent.
LRESULT Notify(HWND h, UINT code) {
  HWND parent = ::GetParent(h);
  if (!parent) return 0;
  NMHDR hdr{h, UINT_PTR(::GetDlgCtrlID(h)), code};
  return ::SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

// Selects with the notifications a user's action causes: a nonzero answer to TCN_SELCHANGING
// vetoes the change. Choosing the current tab again succeeds without notifying.
bool SelectAsUser(HWND h, int index) {
  auto it = TabStates().find(h);
  if (it == TabStates().end() || index < 0 || index >= int(it->second.items.size())) return false;
  if (it->second.cur == index) return true;
  if (Notify(h, TCN_SELCHANGING) != 0) return false;
  it = TabStates().find(h);  // the parent may have changed the tabs
  if (it == TabStates().end() || index >= int(it->second.items.size())) return false;
  // Stored before TCN_SELCHANGE goes out, so a handler that asks for the current tab gets the new
  // one.
  it->second.cur = it->second.focus = index;
  if (CWnd* w = CWnd::FromHandle(h)) w->Invalidate();
  Notify(h, TCN_SELCHANGE);
  return true;
}

void CopyItemOut(const TabItem& item, TCITEMW* out) {
  if (out->mask & TCIF_TEXT) {
    if (out->pszText && out->cchTextMax > 0) {
      // Leaves room for the terminator: with cchTextMax 4, "Pages" comes out as "Pag".
      size_t n = std::min(item.text.size(), size_t(out->cchTextMax - 1));
      item.text.copy(out->pszText, n);
      out->pszText[n] = L'\0';
    }
  }
  if (out->mask & TCIF_IMAGE) out->iImage = item.image;
  if (out->mask & TCIF_PARAM) out->lParam = item.param;
  if (out->mask & TCIF_STATE) out->dwState = item.state & out->dwStateMask;
}

void CopyItemIn(TabItem& item, const TCITEMW* in) {
  if ((in->mask & TCIF_TEXT) && in->pszText) item.text = in->pszText;
  if (in->mask & TCIF_IMAGE) item.image = in->iImage;
  if (in->mask & TCIF_PARAM) item.param = in->lParam;
  // Replaces just the bits named by the mask: state 5 with mask 3 and new bits 2 becomes 4 | 2 =
  // 6.
  if (in->mask & TCIF_STATE) item.state = (item.state & ~in->dwStateMask) | (in->dwState & in->dwStateMask);
}

LRESULT TabProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  *handled = true;
  // Must come before the lookup below, whose operator[] would create the entry anew for a dying
  // window.
  if (msg == WM_NCDESTROY) {
    TabStates().erase(h);
    *handled = false;
    return 0;
  }
  TabState& s = TabStates()[h];
  int n = int(s.items.size());
  switch (msg) {
    case TCM_GETITEMCOUNT:
      return n;
    case TCM_INSERTITEMW: {
      auto* in = reinterpret_cast<const TCITEMW*>(lp);
      if (!in) return -1;
      // An index past the end appends, and a negative one inserts at the front.
      int at = std::clamp(int(wp), 0, n);
      TabItem item;
      CopyItemIn(item, in);
      s.items.insert(s.items.begin() + at, std::move(item));
      // The first tab becomes current at once. Later inserts at or before the current tab move the
      // index along, so the same tab stays selected: current 1, insert at 1, current 2.
      if (s.cur < 0) s.cur = s.focus = 0;
      else if (at <= s.cur) ++s.cur, s.focus = s.cur;
      return at;
    }
    case TCM_DELETEITEM: {
      int i = int(wp);
      if (i < 0 || i >= n) return FALSE;
      s.items.erase(s.items.begin() + i);
      // Keeps cur on the same tab when an earlier one goes. Deleting the current tab selects its
      // successor, or the new last tab if it was the last: of three tabs with cur 2, deleting 2
      // leaves cur 1.
      if (s.items.empty()) s.cur = -1;
      else if (i < s.cur || s.cur >= int(s.items.size())) --s.cur;
      s.focus = s.cur;
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      s.items.clear();
      s.cur = s.focus = -1;
      return TRUE;
    case TCM_GETITEMW:
    case TCM_SETITEMW: {
      int i = int(wp);
      if (i < 0 || i >= n || !lp) return FALSE;
      if (msg == TCM_GETITEMW)
        CopyItemOut(s.items[size_t(i)], reinterpret_cast<TCITEMW*>(lp));
      else
        CopyItemIn(s.items[size_t(i)], reinterpret_cast<const TCITEMW*>(lp));
      return TRUE;
    }
    case TCM_GETCURSEL:
      return s.cur;
    // Selection by message sends no notifications, unlike SelectAsUser; the answer is the previous
    // index.
    case TCM_SETCURSEL: {
      int i = int(wp);
      if (i < 0 || i >= n) return -1;
      int old = s.cur;
      s.cur = s.focus = i;
      return old;
    }
    case TCM_GETCURFOCUS:
      return s.focus;
    case TCM_SETCURFOCUS:
      if (int(wp) >= 0 && int(wp) < n) s.cur = s.focus = int(wp);
      return 0;
    case TCM_GETITEMRECT: {
      int i = int(wp);
      if (i < 0 || i >= n || !lp) return FALSE;
      *reinterpret_cast<RECT*>(lp) = ItemRect(s, i);
      return TRUE;
    }
    case TCM_HITTEST: {
      auto* hit = reinterpret_cast<TCHITTESTINFO*>(lp);
      if (!hit) return -1;
      return HitItem(s, CPoint(hit->pt), &hit->flags);
    }
    // A nonzero wp grows a page rectangle to the whole control, zero shrinks the control to its
    // page. The top offset is 2 + 20 + 4 = 26, so (0, 0, 200, 100) shrinks to (4, 26, 196, 96).
    case TCM_ADJUSTRECT: {
      auto* rc = reinterpret_cast<RECT*>(lp);
      if (!rc) return 0;
      int top = kTabTop + kTabHeight + kPageInset;
      if (wp) {
        rc->left -= kPageInset;
        rc->right += kPageInset;
        rc->bottom += kPageInset;
        rc->top -= top;
      } else {
        rc->left += kPageInset;
        rc->right -= kPageInset;
        rc->bottom -= kPageInset;
        rc->top += top;
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      int i = HitItem(s, CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)), nullptr);
      // s must not be used after this call: a notified parent may destroy the control and with it
      // the state.
      if (i >= 0) SelectAsUser(h, i);
      return 0;
    }
    case WM_KEYDOWN:
      if (wp == VK_LEFT && s.cur > 0) SelectAsUser(h, s.cur - 1);
      else if (wp == VK_RIGHT && s.cur + 1 < n) SelectAsUser(h, s.cur + 1);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    default:
      *handled = false;
      return 0;
  }
}

struct TabRegistrar {
  TabRegistrar() { RegisterClassProcedure(WC_TABCONTROL, &TabProc); }
} gTabRegistrar;

}  // namespace

// Drives the tab through the mouse path, so hit testing and the parent's veto apply. The state is
// looked up again afterwards because handlers may have changed or destroyed the control.
bool UserSelectTab(HWND tab, int index) {
  auto it = TabStates().find(tab);
  if (it == TabStates().end() || index < 0 || index >= int(it->second.items.size())) return false;
  // A click in the middle of the tab, delivered as the mouse would.
  CRect r = ItemRect(it->second, index);
  CPoint p = r.CenterPoint();
  CPoint o = ClientOrigin(tab);
  p.Offset(o.x, o.y);
  SimulateMouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
  SimulateMouse(WM_LBUTTONUP, p, 0);
  it = TabStates().find(tab);
  return it != TabStates().end() && it->second.cur == index;
}

}  // namespace kxp

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_TABCONTROL, L"", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  // A local copy supplies the writable pointer that TCITEM wants, and turns null into an empty
  // label.
  std::wstring text = lpszItem ? lpszItem : L"";
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  return InsertItem(nItem, &item);
}

// Zero can mean a failed lookup as well as a stored zero.
LPARAM CTabCtrl::GetItemData(int nItem) const {
  TCITEM item{};
  item.mask = TCIF_PARAM;
  return GetItem(nItem, &item) ? item.lParam : 0;
}

// Text longer than 259 characters is cut, since the buffer includes the terminator.
CString CTabCtrl::GetItemText(int nItem) const {
  wchar_t buf[260] = {};
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = buf;
  item.cchTextMax = 260;
  return GetItem(nItem, &item) ? CString(buf) : CString();
}
