// The header and list view controls.
#include "CommonInternal.h"
#include "GdiInternal.h"

#include <gdi/ComboBoxEx.h>
#include <gdi/ImageList.h>
#include <gdi/ListCtrl.h>
#include <gdi/SystemColors.h>
#include <mfc/KeyState.h>
#include <mfc/WindowClassHooks.h>

#include <cwctype>

#include <algorithm>
#include <map>
#include <numeric>

namespace kxp {

// Fills in the sender fields and returns the parent's answer to WM_NOTIFY, or 0 without a parent,
// which callers read as no veto. Callers pass the NMHDR that starts a larger structure, so the
// parent can cast it back. The handler may change or destroy the control, so state pointers must
// be looked up again afterwards.
LRESULT SendNotify(HWND control, NMHDR* hdr, UINT code) {
  HWND parent = ::GetParent(control);
  hdr->hwndFrom = control;
  hdr->idFrom = UINT_PTR(::GetDlgCtrlID(control));
  hdr->code = code;
  if (!parent) return 0;
  return ::SendMessage(parent, WM_NOTIFY, WPARAM(hdr->idFrom), reinterpret_cast<LPARAM>(hdr));
}

std::wstring LowerText(const std::wstring& s) {
  std::wstring r = s;
  for (auto& c : r) c = wchar_t(std::towlower(c));
  return r;
}

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }

TEXTMETRIC ControlMetrics(HWND hwnd) {
  HFONT f = reinterpret_cast<HFONT>(::SendMessage(hwnd, WM_GETFONT));
  return MetricsOf(FontSpecOf(f));
}

namespace {

// The list window as a list control, whatever object the window has (or
// none): every list operation works on the state the window keeps.
class ListOfWindow : public CListCtrl {
public:
  explicit ListOfWindow(HWND h) { m_hWnd = h; }
  // Lets go of the borrowed handle before the base destructors run, as a CWnd destroys the window
  // it still holds.
  ~ListOfWindow() override { m_hWnd = nullptr; }
};

// Deletes itself when its window goes, so it must be made with new and not be deleted by its
// creator once the window exists.
class AutoHeader : public CHeaderCtrl {
public:
  void PostNcDestroy() override { delete this; }
};

// ---- Header --------------------------------------------------------------

struct HeaderItem {
  std::wstring text;
  int width = 100;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM lParam = 0;
  HBITMAP bitmap = nullptr;
  int image = 0;
};
// The state of one header window. Items are addressed by an index that is independent of where
// they are shown; `order` must stay a permutation of those indexes, as layout, hit tests and
// deletion rely on it.
struct HeaderState {
  std::vector<HeaderItem> items;
  std::vector<int> order;  // display position -> item
  int tracking = -1;  // divider being dragged
  // New widths are worked out from the position and width at the start of the drag, so vetoed
  // steps leave no error behind.
  int trackStartX = 0;
  int trackStartWidth = 0;
  int pressed = -1;
  HIMAGELIST images = nullptr;
};
// Entries are made at WM_CREATE and removed at WM_NCDESTROY. Map nodes do not move, so a
// HeaderState pointer survives other headers coming and going, but not the end of its own window.
std::map<HWND, HeaderState>& Headers() {
  static std::map<HWND, HeaderState> m;
  return m;
}
HeaderState* HeaderOf(HWND h) {
  auto it = Headers().find(h);
  return it == Headers().end() ? nullptr : &it->second;
}

// The left edge is the sum of the widths shown before the item: with order {2, 0, 1} and widths
// 50, 60, 70, item 0 spans x 70 to 120. The index must be that of an existing item.
CRect HeaderItemRect(const HeaderState& s, HWND h, int i) {
  CRect rc;
  CWnd::FromHandle(h)->GetClientRect(&rc);
  // Items are laid out in display order.
  int x = 0;
  for (int k : s.order) {
    if (k == i) break;
    x += s.items[size_t(k)].width;
  }
  return CRect(x, 0, x + s.items[size_t(i)].width, rc.bottom);
}

// A divider belongs to the item on its left and reaches 3 pixels to both sides, winning over the
// titles it overlaps: with a first item 100 wide, x 102 is still that item's divider. Points
// above, below or beyond the items report HHT_NOWHERE and item -1.
void HeaderHit(const HeaderState& s, HWND h, POINT pt, HDHITTESTINFO* info) {
  info->pt = pt;
  info->flags = HHT_NOWHERE;
  info->iItem = -1;
  CRect rc;
  CWnd::FromHandle(h)->GetClientRect(&rc);
  if (pt.y < 0 || pt.y >= rc.bottom) return;
  int x = 0;
  for (int i : s.order) {
    int right = x + s.items[size_t(i)].width;
    if (std::abs(pt.x - right) <= 3) {
      info->flags = HHT_ONDIVIDER;
      info->iItem = i;
      return;
    }
    if (pt.x >= x && pt.x < right) {
      info->flags = HHT_ONHEADER;
      info->iItem = i;
    }
    x = right;
  }
}

LRESULT HeaderNotify(HWND h, UINT code, int item, int button, HDITEM* hdi) {
  NMHEADER nm{};
  nm.iItem = item;
  nm.iButton = button;
  nm.pitem = hdi;
  return SendNotify(h, &nm.hdr, code);
}

// Changes a width in two steps: the parent is asked with HDN_ITEMCHANGINGW and may veto, then is
// told with HDN_ITEMCHANGEDW once the new value is stored.
void ChangeWidth(HWND h, HeaderState& s, int item, int width) {
  HDITEM hdi{};
  hdi.mask = HDI_WIDTH;
  hdi.cxy = std::max(0, width);
  if (HeaderNotify(h, HDN_ITEMCHANGINGW, item, 0, &hdi)) return;
  // The handler may have destroyed the header or deleted items, so state and index are checked
  // afresh. The width is read back from `hdi`, so a value the handler wrote there is the one
  // stored.
  HeaderState* again = HeaderOf(h);
  if (!again || item >= int(again->items.size())) return;
  again->items[size_t(item)].width = hdi.cxy;
  HeaderNotify(h, HDN_ITEMCHANGEDW, item, 0, &hdi);
  if (::IsWindow(h)) {
    CWnd::FromHandle(h)->Invalidate();
    // A list's cells take their horizontal position from the header, so the parent must repaint as
    // well.
    if (HWND p = ::GetParent(h)) CWnd::FromHandle(p)->Invalidate();
  }
  (void)s;
}

// The item's image (HDF_IMAGE, from the header's image list) and bitmap
// (HDF_BITMAP), vertically centred; the title rectangle gives way to them.
void DrawHeaderPictures(const HeaderState& s, const HeaderItem& item, CDC& dc, const CRect& r, CRect& title) {
  auto* images = reinterpret_cast<CImageList*>(s.images);
  if ((item.fmt & HDF_IMAGE) && images != nullptr && item.image >= 0 && item.image < images->GetImageCount()) {
    int cx = 0, cy = 0;
    images->GetIconSize(&cx, &cy);
    // A picture is drawn only if it fits in what is left of the title. A 16 pixel image at
    // title.left 6 moves the text to 28: 16 for the image, 6 for the gap.
    if (title.Width() >= cx) {
      images->Draw(&dc, item.image, CPoint(title.left, r.top + (r.Height() - cy) / 2), ILD_TRANSPARENT);
      title.left += cx + 6;
    }
  }
  BITMAP info{};
  CBitmap* bitmap = (item.fmt & HDF_BITMAP) && item.bitmap ? CBitmap::FromHandle(item.bitmap) : nullptr;
  if (bitmap == nullptr || bitmap->GetBitmap(&info) == 0 || title.Width() < info.bmWidth) return;
  const int y = r.top + (r.Height() - info.bmHeight) / 2;
  const int x = (item.fmt & HDF_BITMAP_ON_RIGHT) ? title.right - info.bmWidth : title.left;
  dc.DrawState(CPoint(x, y), CSize(info.bmWidth, info.bmHeight), bitmap, DST_BITMAP);
  if (item.fmt & HDF_BITMAP_ON_RIGHT)
    title.right -= info.bmWidth + 6;
  else
    title.left += info.bmWidth + 6;
}

void PaintHeader(HWND h, CDC& dc) {
  HeaderState* s = HeaderOf(h);
  if (!s) return;
  CRect rc;
  CWnd::FromHandle(h)->GetClientRect(&rc);
  dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  for (size_t i = 0; i < s->items.size(); ++i) {
    CRect r = HeaderItemRect(*s, h, int(i));
    dc.DrawEdge(&r, int(i) == s->pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    CRect t = r;
    t.DeflateRect(6, 0);
    // The sort mark: a 9 x 5 triangle at the right end, pointing down for
    // HDF_SORTDOWN and up for HDF_SORTUP; the title stops short of it.
    const int sortFmt = s->items[i].fmt & (HDF_SORTUP | HDF_SORTDOWN);
    if (sortFmt != 0 && t.Width() > 9 + 6) {
      const int x = t.right - 9, y = r.top + (r.Height() - 5) / 2;
      for (int row = 0; row < 5; ++row) {
        // Down gives row widths 9, 7, 5, 3, 1 and up gives 1, 3, 5, 7, 9, centred on x + 4.
        const int half = (sortFmt & HDF_SORTDOWN) ? 4 - row : row;  // half width of this row
        dc.FillSolidRect(x + 4 - half, y + row, 2 * half + 1, 1, GetSysColor(COLOR_BTNSHADOW));
      }
      t.right -= 9 + 6;
    }
    DrawHeaderPictures(*s, s->items[i], dc, r, t);
    UINT just = (s->items[i].fmt & HDF_CENTER) ? DT_CENTER : (s->items[i].fmt & HDF_RIGHT) ? DT_RIGHT : DT_LEFT;
    dc.DrawText(s->items[i].text.c_str(), int(s->items[i].text.size()), &t,
                just | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
}

// Window procedure of the header. `handled` starts as true, and a message that still needs default
// processing sets it to false; creation and destruction do so after updating the state map.
LRESULT HeaderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  *handled = true;
  CWnd* w = CWnd::FromHandle(h);
  switch (msg) {
    case WM_CREATE: Headers()[h] = HeaderState(); *handled = false; return 0;
    case WM_NCDESTROY: Headers().erase(h); *handled = false; return 0;
    case WM_PAINT: {
      CPaintDC dc(w);
      PaintHeader(h, dc);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      HeaderState* s = HeaderOf(h);
      if (!s) return 0;
      HDHITTESTINFO hi{};
      HeaderHit(*s, h, CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)), &hi);
      if (hi.flags == HHT_ONDIVIDER) {
        HDITEM hdi{};
        hdi.mask = HDI_WIDTH;
        hdi.cxy = s->items[size_t(hi.iItem)].width;
        if (HeaderNotify(h, HDN_BEGINTRACKW, hi.iItem, 0, &hdi)) return 0;  // vetoed
        // The notification may have removed the state, hence the second lookup. The start width
        // comes from `hdi`, so a value changed by the handler is where the drag begins.
        s = HeaderOf(h);
        if (!s) return 0;
        s->tracking = hi.iItem;
        s->trackStartX = GET_X_LPARAM(lp);
        s->trackStartWidth = hdi.cxy;
        w->SetCapture();
      } else if (hi.flags == HHT_ONHEADER) {
        s->pressed = hi.iItem;
        w->SetCapture();
        w->Invalidate();
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      HeaderState* s = HeaderOf(h);
      if (!s || s->tracking < 0) return 0;
      HDITEM hdi{};
      hdi.mask = HDI_WIDTH;
      // Start width plus the distance moved: 100, pressed at x 150 and now at 130, gives 80.
      // Dragging past the item's left edge stops at 0.
      hdi.cxy = std::max(0, s->trackStartWidth + GET_X_LPARAM(lp) - s->trackStartX);
      int item = s->tracking;
      if (HeaderNotify(h, HDN_TRACKW, item, 0, &hdi)) return 0;
      // With HDS_FULLDRAG the column follows the mouse; otherwise the width is changed only at the
      // release.
      if ((w->GetStyle() & HDS_FULLDRAG) && HeaderOf(h)) ChangeWidth(h, *HeaderOf(h), item, hdi.cxy);
      return 0;
    }
    case WM_LBUTTONUP: {
      HeaderState* s = HeaderOf(h);
      if (!s) return 0;
      if (CWnd::GetCapture() == w) ::ReleaseCapture();
      if (s->tracking >= 0) {
        int item = s->tracking;
        // Ended before the parent is told, so mouse messages arriving during the handler do not
        // continue the drag.
        s->tracking = -1;
        HDITEM hdi{};
        hdi.mask = HDI_WIDTH;
        hdi.cxy = std::max(0, s->trackStartWidth + GET_X_LPARAM(lp) - s->trackStartX);
        HeaderNotify(h, HDN_ENDTRACKW, item, 0, &hdi);
        if (HeaderState* again = HeaderOf(h); again && item < int(again->items.size()) &&
                                              again->items[size_t(item)].width != hdi.cxy)
          ChangeWidth(h, *again, item, hdi.cxy);
      } else if (s->pressed >= 0) {
        int item = s->pressed;
        s->pressed = -1;
        w->Invalidate();
        HDHITTESTINFO hi{};
        HeaderHit(*s, h, CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)), &hi);
        if (hi.iItem == item && hi.flags == HHT_ONHEADER) HeaderNotify(h, HDN_ITEMCLICKW, item, 0, nullptr);
      }
      return 0;
    }
    default: *handled = false; return 0;
  }
  (void)wp;
}

// ---- List view ------------------------------------------------------------

struct ListItem {
  // Entry 0 exists from insertion on, and sorting and searching rely on that. Later entries appear
  // only when a text is set, so a missing one reads as empty.
  std::vector<std::wstring> texts;  // by sub-item
  LPARAM data = 0;
  // LVIS bits; the LVIS_STATEIMAGEMASK part doubles as the check box, image index 1 unchecked and
  // 2 checked.
  UINT state = 0;
  int image = -1;
  int indent = 0;
};
// The state of one list window. Column widths, titles and order live in the header;
// `subItemOfColumn` and `columnFormat` run parallel to the header's items and must gain and lose
// entries together with them.
struct ListState {
  std::vector<ListItem> items;
  std::vector<int> subItemOfColumn;  // column -> sub-item index
  std::vector<int> columnFormat;
  HWND header = nullptr;
  DWORD exStyle = 0;
  int top = 0;
  // Anchor of a Shift selection, -1 for none. It is an index, so inserting and deleting rows must
  // adjust it.
  int mark = -1;
  CImageList* images[3] = {nullptr, nullptr, nullptr};
  COLORREF bk = CLR_DEFAULT, text = CLR_DEFAULT, textBk = CLR_DEFAULT;
  // Row height agreed with the parent for owner-drawn lists; 0 until it has been measured.
  int ownerItemHeight = 0;
  // Set by a left press on an item and cleared by the release or the drag's start, so one press
  // gives at most one LVN_BEGINDRAG.
  bool dragArmed = false;
  CPoint dragStart;
  int dragItem = -1;
};
std::map<HWND, ListState>& Lists() {
  static std::map<HWND, ListState> m;
  return m;
}
ListState* ListOf(HWND h) {
  auto it = Lists().find(h);
  return it == Lists().end() ? nullptr : &it->second;
}

int HeaderHeight(HWND h) {
  CWnd* w = CWnd::FromHandle(h);
  if ((w->GetStyle() & LVS_NOCOLUMNHEADER) || (w->GetStyle() & LVS_TYPEMASK) != LVS_REPORT) return 0;
  return ControlMetrics(h).tmHeight + 6;
}
// An owner-drawn height wins. Otherwise it is the larger of text height plus 2 and image height
// plus 1: text 16 with images of 16 gives 18, with images of 32 gives 33.
int RowHeight(HWND h, const ListState& s) {
  if (s.ownerItemHeight > 0) return s.ownerItemHeight;
  int ih = s.images[LVSIL_SMALL] ? ImageSize(s.images[LVSIL_SMALL]).cy + 1 : 0;
  return std::max<int>(ControlMetrics(h).tmHeight + 2, ih);
}
std::vector<int> ColumnWidths(const ListState& s) {
  std::vector<int> w;
  if (HeaderState* hs = HeaderOf(s.header))
    for (auto& i : hs->items) w.push_back(i.width);
  return w;
}
// Counts rows that fit in full: a height of 200 with a header of 22 and rows of 18 gives 178 / 18
// = 9. It can be 0, so callers that page through the rows raise it to at least 1.
int VisibleRows(HWND h, const ListState& s) {
  CRect rc;
  CWnd::FromHandle(h)->GetClientRect(&rc);
  return std::max(0, (rc.Height() - HeaderHeight(h)) / RowHeight(h, s));
}
// Rows outside the view get a rectangle too, above or below the visible rows. With header 22, row
// height 18 and top 3, item 5 lies from y 58 to 76.
CRect RowRect(HWND h, const ListState& s, int item) {
  auto widths = ColumnWidths(s);
  int total = std::accumulate(widths.begin(), widths.end(), 0);
  int y = HeaderHeight(h) + (item - s.top) * RowHeight(h, s);
  return CRect(0, y, total, y + RowHeight(h, s));
}
// Combines the row's vertical span with the header item's horizontal one. This works because
// LayoutHeader keeps the header at x 0 of the list, so both share the same x coordinates. An
// unknown column gives an empty rectangle at the row's left.
CRect CellRect(HWND h, const ListState& s, int item, int column) {
  CRect row = RowRect(h, s, item);
  HeaderState* hs = HeaderOf(s.header);
  if (!hs || column < 0 || column >= int(hs->items.size())) return CRect(row.left, row.top, row.left, row.bottom);
  CRect c = HeaderItemRect(*hs, s.header, column);
  return CRect(c.left, row.top, c.right, row.bottom);
}
// Columns in display order.
std::vector<int> DisplayOrder(const ListState& s) {
  HeaderState* hs = HeaderOf(s.header);
  return hs ? hs->order : std::vector<int>();
}
int StateImageWidth(const ListState& s) { return (s.exStyle & LVS_EX_CHECKBOXES) ? 16 : 0; }
int SmallImageWidth(const ListState& s) {
  return s.images[LVSIL_SMALL] ? ImageSize(s.images[LVSIL_SMALL]).cx : 0;
}

// Changes an item's state and reports the change (LVN_ITEMCHANGING may veto).
bool ChangeState(HWND h, int item, UINT state, UINT mask) {
  ListState* s = ListOf(h);
  if (!s || item < 0 || item >= int(s->items.size())) return false;
  UINT old = s->items[size_t(item)].state;
  // Only the bits in `mask` change: a focused and selected item given state 0 with mask
  // LVIS_SELECTED stays focused. An unchanged state counts as success and sends nothing.
  UINT now = (old & ~mask) | (state & mask);
  if (now == old) return true;
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.uOldState = old;
  nm.uNewState = now;
  nm.uChanged = LVIF_STATE;
  nm.lParam = s->items[size_t(item)].data;
  nm.ptAction = CPoint(0, 0);
  // Asked before anything is touched. When the item gains the focus, the loop below takes it from
  // the others by calling this function with state 0; such a call gives no focus, so it does not
  // enter the loop itself.
  if (SendNotify(h, &nm.hdr, LVN_ITEMCHANGING)) return false;
  // One item at most has the focus.
  if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
    for (int i = 0; ListOf(h) && i < int(ListOf(h)->items.size()); ++i)
      if (i != item && (ListOf(h)->items[size_t(i)].state & LVIS_FOCUSED)) ChangeState(h, i, 0, LVIS_FOCUSED);
  // Handlers have run since the first lookup, so the list may be gone or shorter.
  s = ListOf(h);
  if (!s || item >= int(s->items.size())) return false;
  s->items[size_t(item)].state = now;
  // The mark follows each newly selected item; code that selects a range has to put it back.
  if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED)) s->mark = item;
  SendNotify(h, &nm.hdr, LVN_ITEMCHANGED);
  if (::IsWindow(h)) CWnd::FromHandle(h)->Invalidate();
  return true;
}

// Clears the other items first and selects `item` last, so the parent hears of the deselections
// before the selection. With item -1 it only clears; without `focus` the focus bits are left as
// they are.
void SelectOnly(HWND h, int item, bool focus) {
  ListState* s = ListOf(h);
  if (!s) return;
  for (int i = 0; i < int(s->items.size()); ++i) {
    if (i == item) continue;
    ListState* again = ListOf(h);
    if (!again || i >= int(again->items.size())) return;
    UINT mask = LVIS_SELECTED | (focus ? LVIS_FOCUSED : 0);
    if (again->items[size_t(i)].state & mask) ChangeState(h, i, 0, mask);
  }
  if (item >= 0) ChangeState(h, item, LVIS_SELECTED | (focus ? LVIS_FOCUSED : 0), LVIS_SELECTED | (focus ? LVIS_FOCUSED : 0));
}

int FocusedItem(const ListState& s) {
  for (int i = 0; i < int(s.items.size()); ++i)
    if (s.items[size_t(i)].state & LVIS_FOCUSED) return i;
  return -1;
}

// Finds the row and column under info->pt. With `subItems` the column is reported and all columns
// count as part of the item; without it, columns other than 0 do so only under full-row select.
// Points off the rows give item -1.
void ListHitTest(HWND h, const ListState& s, LVHITTESTINFO* info, bool subItems) {
  info->flags = 0;
  info->iItem = -1;
  info->iSubItem = 0;
  CRect rc;
  CWnd::FromHandle(h)->GetClientRect(&rc);
  CPoint pt = info->pt;
  int hh = HeaderHeight(h);
  if (pt.y < hh) {
    info->flags = LVHT_ABOVE;
    return;
  }
  if (pt.y >= rc.bottom) {
    info->flags = LVHT_BELOW;
    return;
  }
  int row = s.top + (pt.y - hh) / RowHeight(h, s);
  auto widths = ColumnWidths(s);
  int total = std::accumulate(widths.begin(), widths.end(), 0);
  if (row >= int(s.items.size()) || pt.x < 0) {
    info->flags = LVHT_NOWHERE;
    return;
  }
  if (pt.x >= total) {
    info->flags = LVHT_NOWHERE;
    return;
  }
  info->iItem = row;
  for (int c : DisplayOrder(s)) {
    CRect cell = CellRect(h, s, row, c);
    int x = cell.left;
    if (pt.x >= x && pt.x < cell.right) {
      // This is the column index, not the sub-item number the column was mapped to.
      if (subItems) info->iSubItem = c;
      if (c == 0) {
        // Column 0 is divided from the left: with check boxes and 16 pixel images, offsets 0 to 15
        // are the state icon, 16 to 31 the image and the rest the label.
        int sw = StateImageWidth(s), iw = SmallImageWidth(s);
        if (pt.x < x + sw) info->flags = LVHT_ONITEMSTATEICON;
        else if (pt.x < x + sw + iw) info->flags = LVHT_ONITEMICON;
        else info->flags = LVHT_ONITEMLABEL;
      } else {
        info->flags = LVHT_ONITEMLABEL;
      }
      break;
    }
  }
  // Without full-row select a click on another column is not on the item
  // for hit tests (it still names the item for sub-item hit tests).
  CRect first = CellRect(h, s, row, 0);
  if (!subItems && info->iSubItem == 0 && !first.PtInRect(CPoint(pt.x, first.top)) &&
      !(s.exStyle & LVS_EX_FULLROWSELECT)) {
    info->flags = LVHT_NOWHERE;
    info->iItem = -1;
  }
}

// Returns whether the window still exists after the parent's handler, not the parent's answer. A
// caller must stop painting on false, since the list state is gone.
bool SendCustomDraw(HWND h, NMLVCUSTOMDRAW& cd, DWORD stage, LRESULT* answer) {
  cd.nmcd.dwDrawStage = stage;
  *answer = SendNotify(h, &cd.nmcd.hdr, NM_CUSTOMDRAW);
  return ::IsWindow(h);
}

// Paints the background, then each visible row, then its columns in display order. The parent
// takes part through NM_CUSTOMDRAW: its answer at one stage decides whether the next finer stage
// is sent and whether the default drawing is skipped.
void PaintList(HWND h, CDC& dc) {
  ListState* s = ListOf(h);
  if (!s) return;
  CWnd* w = CWnd::FromHandle(h);
  CRect rc;
  w->GetClientRect(&rc);
  COLORREF bk = s->bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s->bk;
  dc.FillSolidRect(&rc, bk);
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.hdc = dc.m_hDC;
  cd.nmcd.rc = rc;
  LRESULT pre = 0;
  if (!SendCustomDraw(h, cd, CDDS_PREPAINT, &pre)) return;
  if (pre & CDRF_SKIPDEFAULT) return;
  bool owner = (w->GetStyle() & LVS_OWNERDRAWFIXED) != 0;
  int rows = VisibleRows(h, *s) + 1;
  auto widths = ColumnWidths(*s);
  bool focused = CWnd::GetFocus() == w;
  for (int i = s->top; i < int(s->items.size()) && i < s->top + rows; ++i) {
    s = ListOf(h);
    if (!s || i >= int(s->items.size())) return;
    // A copy, because a custom-draw handler may change or delete the item while its row is being
    // painted.
    const ListItem item = s->items[size_t(i)];
    CRect row = RowRect(h, *s, i);
    bool selected = (item.state & LVIS_SELECTED) && (focused || (w->GetStyle() & LVS_SHOWSELALWAYS));
    // Owner drawing hands the whole row to the parent, so the per-item custom-draw stages and the
    // column loop do not run.
    if (owner) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_LISTVIEW;
      dis.CtlID = UINT(w->GetDlgCtrlID());
      dis.itemID = UINT(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = ((item.state & LVIS_SELECTED) ? ODS_SELECTED : 0) | ((item.state & LVIS_FOCUSED) && focused ? ODS_FOCUS : 0);
      dis.hwndItem = h;
      dis.hDC = dc.m_hDC;
      dis.rcItem = row;
      dis.itemData = ULONG_PTR(item.data);
      if (CWnd* p = w->GetParent()) p->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    cd.nmcd.dwItemSpec = DWORD_PTR(i);
    cd.nmcd.rc = row;
    cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | ((item.state & LVIS_FOCUSED) && focused ? CDIS_FOCUS : 0);
    cd.nmcd.lItemlParam = item.data;
    // Defaults are resolved before the item stage, so a handler sees real colours and can replace
    // them in `cd`. An unset text background equals the list background, which means no fill
    // below.
    cd.clrText = s->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s->text;
    cd.clrTextBk = s->textBk == CLR_DEFAULT ? bk : s->textBk;
    cd.iSubItem = 0;
    LRESULT itemAnswer = 0;
    if (pre & CDRF_NOTIFYITEMDRAW) {
      if (!SendCustomDraw(h, cd, CDDS_ITEMPREPAINT, &itemAnswer)) return;
      if (itemAnswer & CDRF_SKIPDEFAULT) continue;
    }
    s = ListOf(h);
    if (!s) return;
    for (int col : DisplayOrder(*s)) {
      size_t c = size_t(col);
      // Each column starts from the item's `cd`: colours set at the item stage apply to all
      // columns, while those set for one sub-item end with it.
      NMLVCUSTOMDRAW sub = cd;
      sub.iSubItem = int(c);
      CRect cell = CellRect(h, *s, i, int(c));
      sub.nmcd.rc = cell;
      if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
        LRESULT a = 0;
        if (!SendCustomDraw(h, sub, CDDS_ITEMPREPAINT | CDDS_SUBITEM, &a)) return;
        if (a & CDRF_SKIPDEFAULT) continue;
        s = ListOf(h);
        if (!s) return;
      }
      bool highlight = selected && (c == 0 || (s->exStyle & LVS_EX_FULLROWSELECT));
      COLORREF fg = highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : sub.clrText;
      CRect text = cell;
      if (c == 0) {
        int x = cell.left;
        if (s->exStyle & LVS_EX_CHECKBOXES) {
          int box = 13;
          CRect b(x + 2, cell.top + (cell.Height() - box) / 2, x + 2 + box, cell.top + (cell.Height() - box) / 2 + box);
          dc.DrawFrameControl(&b, DFC_BUTTON, DFCS_BUTTONCHECK | ((item.state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? DFCS_CHECKED : 0));
          x += StateImageWidth(*s);
        }
        if (s->images[LVSIL_SMALL]) {
          if (item.image >= 0) DrawImage(s->images[LVSIL_SMALL], item.image, dc, CPoint(x, cell.top), ILD_NORMAL);
          // Advanced even for an item without an image, so that all labels of the column start at
          // the same x.
          x += SmallImageWidth(*s);
        }
        text.left = x;
      }
      if (highlight) dc.FillSolidRect(&text, GetSysColor(COLOR_HIGHLIGHT));
      else if (sub.clrTextBk != bk && sub.clrTextBk != CLR_NONE) dc.FillSolidRect(&text, sub.clrTextBk);
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(fg);
      CRect t = text;
      // SetColumnWidth adds the same margins when autosizing, 2 + 2 for the first column and 6 + 6
      // for the others; change both together.
      t.DeflateRect(c == 0 ? 2 : 6, 0);
      int fmt = s->columnFormat.size() > c ? s->columnFormat[c] : LVCFMT_LEFT;
      UINT just = (fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? DT_RIGHT : (fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
      // A column shows the sub-item it was created for, which can differ from its index once
      // columns have been inserted or deleted.
      int sub_ = s->subItemOfColumn.size() > c ? s->subItemOfColumn[c] : int(c);
      std::wstring str = sub_ < int(item.texts.size()) ? item.texts[size_t(sub_)] : std::wstring();
      dc.DrawText(str.c_str(), int(str.size()), &t, just | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      if (s->exStyle & LVS_EX_GRIDLINES) {
        CPen grid(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
        CPen* old = dc.SelectObject(&grid);
        dc.MoveTo(cell.right - 1, cell.top);
        dc.LineTo(cell.right - 1, cell.bottom);
        dc.MoveTo(cell.left, cell.bottom - 1);
        dc.LineTo(cell.right, cell.bottom - 1);
        // The old pen goes back before `grid` is destroyed, as a pen must not be deleted while
        // selected.
        dc.SelectObject(old);
      }
    }
    if ((item.state & LVIS_FOCUSED) && focused) {
      CRect f = (s->exStyle & LVS_EX_FULLROWSELECT) ? row : CellRect(h, *s, i, 0);
      dc.DrawFocusRect(&f);
    }
    if (itemAnswer & CDRF_NOTIFYPOSTPAINT) {
      LRESULT a = 0;
      cd.nmcd.rc = row;
      if (!SendCustomDraw(h, cd, CDDS_ITEMPOSTPAINT, &a)) return;
    }
  }
  if (pre & CDRF_NOTIFYPOSTPAINT) {
    LRESULT a = 0;
    cd.nmcd.rc = rc;
    SendCustomDraw(h, cd, CDDS_POSTPAINT, &a);
  }
}

void LayoutHeader(HWND h) {
  ListState* s = ListOf(h);
  if (!s || !s->header) return;
  CRect rc;
  CWnd::FromHandle(h)->GetClientRect(&rc);
  int hh = HeaderHeight(h);
  CWnd* hw = CWnd::FromHandle(s->header);
  hw->MoveWindow(0, 0, rc.Width(), hh, FALSE);
  hw->ShowWindow(hh > 0 ? SW_SHOWNA : SW_HIDE);
}

void ActivateNotify(HWND h, UINT code, CPoint pt, int item, int subItem) {
  NMITEMACTIVATE nm{};
  nm.iItem = item;
  nm.iSubItem = subItem;
  nm.ptAction = pt;
  nm.uKeyFlags = (ShiftDown() ? 0x4u : 0u) | (ControlDown() ? 0x1u : 0u);
  SendNotify(h, &nm.hdr, code);
}

// Callers may pass positions beyond either end, such as f + 1 on the last item; the clamp stops
// them there. The item becomes the only selected one, even with Control or Shift held.
void MoveFocus(HWND h, int to) {
  ListState* s = ListOf(h);
  if (!s || s->items.empty()) return;
  to = std::clamp(to, 0, int(s->items.size()) - 1);
  SelectOnly(h, to, true);
  if (::IsWindow(h)) ListOfWindow(h).EnsureVisible(to, FALSE);
}

// Window procedure of the list, with the same `handled` rule as HeaderProc. Notifications sent
// from here may change the list or destroy its window, which is why cases look the state up again
// or test IsWindow before going on.
LRESULT ListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  *handled = true;
  CWnd* w = CWnd::FromHandle(h);
  switch (msg) {
    case WM_CREATE: {
      Lists()[h] = ListState();
      // The header object lives as long as its window.
      auto* header = new AutoHeader;
      CRect r(0, 0, 10, 10);
      if (header->Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_HORZ, r, w, 0))
        Lists()[h].header = header->m_hWnd;
      else
        delete header;
      LayoutHeader(h);
      *handled = false;
      return 0;
    }
    case WM_NCDESTROY: {
      ListState* s = ListOf(h);
      if (s && s->header && ::IsWindow(s->header)) ::DestroyWindow(s->header);
      Lists().erase(h);
      *handled = false;
      return 0;
    }
    case WM_SIZE: LayoutHeader(h); *handled = false; return 0;
    case WM_SETFONT: {
      *handled = false;
      // The header's height is computed from the list's font, so its titles must be drawn in the
      // same one.
      if (ListState* s = ListOf(h); s && s->header) ::SendMessage(s->header, WM_SETFONT, wp, lp);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: {
      ListState* s = ListOf(h);
      // An owner-drawn list asks for its row height once, at the first paint. The proposal is the
      // text height plus 2, and the parent's answer is kept from then on.
      if (s && (w->GetStyle() & LVS_OWNERDRAWFIXED) && s->ownerItemHeight == 0) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_LISTVIEW;
        mis.CtlID = UINT(w->GetDlgCtrlID());
        mis.itemHeight = UINT(ControlMetrics(h).tmHeight + 2);
        if (CWnd* p = w->GetParent()) p->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        // At least 1, because row heights are divided by and 0 would mean not yet measured.
        if (ListState* again = ListOf(h)) again->ownerItemHeight = std::max(1, int(mis.itemHeight));
      }
      CPaintDC dc(w);
      PaintList(h, dc);
      return 0;
    }
    case WM_SETFOCUS: {
      NMHDR nm{};
      SendNotify(h, &nm, NM_SETFOCUS);
      if (::IsWindow(h)) w->Invalidate();
      return 0;
    }
    case WM_KILLFOCUS: {
      NMHDR nm{};
      SendNotify(h, &nm, NM_KILLFOCUS);
      if (::IsWindow(h)) w->Invalidate();
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      ListState* s = ListOf(h);
      if (!s) return 0;
      CPoint pt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      LVHITTESTINFO hi{};
      hi.pt = pt;
      ListHitTest(h, *s, &hi, true);
      // The item index is tested too, as the Win32 headers give LVHT_ABOVE the same value as
      // LVHT_ONITEMSTATEICON, so the flags alone could match a point in the header area.
      bool onItem = hi.iItem >= 0 && (hi.flags & LVHT_ONITEM) &&
                    (hi.iSubItem == 0 || (s->exStyle & LVS_EX_FULLROWSELECT));
      if (msg == WM_LBUTTONDBLCLK) {
        ActivateNotify(h, NM_DBLCLK, pt, onItem ? hi.iItem : -1, hi.iSubItem);
        if (onItem && ::IsWindow(h)) ActivateNotify(h, LVN_ITEMACTIVATE, pt, hi.iItem, hi.iSubItem);
        return 0;
      }
      // A left click on the check box flips it and leaves selection and focus alone. Without
      // LVS_EX_CHECKBOXES the box has width 0, so this does not match.
      if (onItem && hi.flags == LVHT_ONITEMSTATEICON && msg == WM_LBUTTONDOWN) {
        UINT st = s->items[size_t(hi.iItem)].state & LVIS_STATEIMAGEMASK;
        ChangeState(h, hi.iItem, st == INDEXTOSTATEIMAGEMASK(2) ? INDEXTOSTATEIMAGEMASK(1) : INDEXTOSTATEIMAGEMASK(2),
                    LVIS_STATEIMAGEMASK);
      } else if (onItem) {
        bool single = (w->GetStyle() & LVS_SINGLESEL) != 0;
        if (!single && ControlDown() && msg == WM_LBUTTONDOWN) {
          UINT st = s->items[size_t(hi.iItem)].state;
          ChangeState(h, hi.iItem, (st & LVIS_SELECTED) ? LVIS_FOCUSED : (LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
        } else if (!single && ShiftDown() && s->mark >= 0) {
          // Shift selects from the mark to the clicked item and clears the rest: mark 5 and a
          // click on 2 give a = 2 and b = 5, so items 2 to 5.
          int a = std::min(s->mark, hi.iItem), b = std::max(s->mark, hi.iItem);
          // Saved because ChangeState moves the mark to each item it newly selects. Restoring it
          // lets the next Shift click extend from the same anchor.
          int mark = s->mark;
          for (int i = 0; ListOf(h) && i < int(ListOf(h)->items.size()); ++i)
            ChangeState(h, i, (i >= a && i <= b) ? LVIS_SELECTED : 0, LVIS_SELECTED);
          ChangeState(h, hi.iItem, LVIS_FOCUSED, LVIS_FOCUSED);
          if (ListState* again = ListOf(h)) again->mark = mark;
        } else if (!(msg == WM_RBUTTONDOWN && (s->items[size_t(hi.iItem)].state & LVIS_SELECTED))) {
          // Not reached by a right click on an item already selected, so a multiple selection
          // survives that click.
          SelectOnly(h, hi.iItem, true);
        }
        if (msg == WM_LBUTTONDOWN) {
          if (ListState* again = ListOf(h)) {
            again->dragArmed = true;
            again->dragStart = pt;
            again->dragItem = hi.iItem;
          }
        }
      } else if (!ControlDown() && !ShiftDown()) {
        SelectOnly(h, -1, false);
      }
      if (::IsWindow(h)) ActivateNotify(h, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_RCLICK, pt, onItem ? hi.iItem : -1, hi.iSubItem);
      return 0;
    }
    case WM_MOUSEMOVE: {
      ListState* s = ListOf(h);
      if (!s || !s->dragArmed || !(wp & MK_LBUTTON)) return 0;
      CPoint pt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      if (std::abs(pt.x - s->dragStart.x) > GetSystemMetrics(SM_CXDRAG) ||
          std::abs(pt.y - s->dragStart.y) > GetSystemMetrics(SM_CYDRAG)) {
        // Cleared first, so further moves during the handler or after it do not start the drag
        // again.
        s->dragArmed = false;
        NMLISTVIEW nm{};
        nm.iItem = s->dragItem;
        nm.ptAction = s->dragStart;
        nm.lParam = s->items[size_t(s->dragItem)].data;
        SendNotify(h, &nm.hdr, LVN_BEGINDRAG);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      if (ListState* s = ListOf(h)) s->dragArmed = false;
      return 0;
    case WM_KEYDOWN: {
      NMLVKEYDOWN kd{};
      kd.wVKey = WORD(wp);
      SendNotify(h, &kd.hdr, LVN_KEYDOWN);
      ListState* s = ListOf(h);
      if (!s) return 0;
      int f = FocusedItem(*s);
      // One row less than fits, so paging overlaps by a row; at least 1, so the keys still move in
      // a very low window.
      int page = std::max(1, VisibleRows(h, *s) - 1);
      switch (wp) {
        // Without a focused item the arrows go to item 0. Results outside the list are clamped in
        // MoveFocus.
        case VK_DOWN: MoveFocus(h, f < 0 ? 0 : f + 1); break;
        case VK_UP: MoveFocus(h, f < 0 ? 0 : f - 1); break;
        case VK_HOME: MoveFocus(h, 0); break;
        case VK_END: MoveFocus(h, int(s->items.size()) - 1); break;
        case VK_NEXT: MoveFocus(h, f + page); break;
        case VK_PRIOR: MoveFocus(h, f - page); break;
        case VK_SPACE:
          if ((s->exStyle & LVS_EX_CHECKBOXES) && f >= 0) {
            UINT st = s->items[size_t(f)].state & LVIS_STATEIMAGEMASK;
            ChangeState(h, f, st == INDEXTOSTATEIMAGEMASK(2) ? INDEXTOSTATEIMAGEMASK(1) : INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
          }
          break;
        case VK_RETURN: {
          NMHDR nm{};
          SendNotify(h, &nm, NM_RETURN);
          break;
        }
        default: break;
      }
      return 0;
    }
    case WM_VSCROLL: {
      ListState* s = ListOf(h);
      if (!s) return 0;
      int page = std::max(1, VisibleRows(h, *s));
      // The last page stays full: 20 items with 9 visible rows allow a top of at most 11.
      int maxTop = std::max(0, int(s->items.size()) - page);
      int top = s->top;
      switch (LOWORD(wp)) {
        case SB_LINEDOWN: ++top; break;
        case SB_LINEUP: --top; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_PAGEUP: top -= page; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = maxTop; break;
        case SB_THUMBTRACK: case SB_THUMBPOSITION: top = short(HIWORD(wp)); break;
        default: break;
      }
      s->top = std::clamp(top, 0, maxTop);
      w->Invalidate();
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // One wheel notch is 120: a value of 120 gives -3, three lines up, and -120 gives three
      // lines down. Each line goes through WM_VSCROLL, which does the clamping.
      int lines = -short(HIWORD(wp)) / 120 * 3;
      for (int i = 0; i < std::abs(lines); ++i) w->SendMessage(WM_VSCROLL, lines > 0 ? SB_LINEDOWN : SB_LINEUP);
      return 1;
    }
    case WM_NOTIFY: {
      // Header notifications: a title click becomes LVN_COLUMNCLICK, and
      // every header notification goes on to the list's parent.
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      ListState* s = ListOf(h);
      if (!hdr || !s || hdr->hwndFrom != s->header) {
        *handled = false;
        return 0;
      }
      HWND parent = ::GetParent(h);
      // The answer goes back to the header, so a parent's veto on a width change or a drag takes
      // effect there.
      LRESULT r = parent ? ::SendMessage(parent, WM_NOTIFY, wp, lp) : 0;
      if (hdr->code == HDN_ITEMCLICKW && ::IsWindow(h)) {
        NMLISTVIEW nm{};
        nm.iItem = -1;
        nm.iSubItem = reinterpret_cast<NMHEADER*>(lp)->iItem;
        SendNotify(h, &nm.hdr, LVN_COLUMNCLICK);
      }
      if ((hdr->code == HDN_ITEMCHANGEDW) && ::IsWindow(h)) w->Invalidate();
      return r;
    }
    default: *handled = false; return 0;
  }
}

}  // namespace

// The header window object is created with the list and deleted with its window.
}  // namespace kxp

using kxp::ListOf;
using kxp::ListState;

// ---- CHeaderCtrl -----------------------------------------------------------

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  kxp::RegisterCommonControls();
  return CWnd::Create(WC_HEADER, L"", dwStyle, rect, pParentWnd, nID);
}
int CHeaderCtrl::GetItemCount() const {
  auto* s = kxp::HeaderOf(m_hWnd);
  return s ? int(s->items.size()) : -1;
}
int CHeaderCtrl::InsertItem(int nPos, HDITEM* p) {
  auto* s = kxp::HeaderOf(m_hWnd);
  if (!s || !p || nPos < 0) return -1;
  kxp::HeaderItem item;
  if (p->mask & HDI_TEXT) item.text = p->pszText ? p->pszText : L"";
  if (p->mask & HDI_WIDTH) item.width = std::max(0, p->cxy);
  if (p->mask & HDI_FORMAT) item.fmt = p->fmt;
  if (p->mask & HDI_LPARAM) item.lParam = p->lParam;
  if (p->mask & HDI_BITMAP) item.bitmap = p->hbm;
  if (p->mask & HDI_IMAGE) item.image = p->iImage;
  nPos = std::min(nPos, int(s->items.size()));
  s->items.insert(s->items.begin() + nPos, item);
  // Items from nPos on have moved up by one, so the order is renumbered before the new index goes
  // in. Inserting at 1 into order {1, 0} first gives {2, 0}, then {2, 1, 0}.
  for (int& k : s->order)
    if (k >= nPos) ++k;
  int display = (p->mask & HDI_ORDER) ? std::clamp(p->iOrder, 0, int(s->order.size())) : std::min(nPos, int(s->order.size()));
  s->order.insert(s->order.begin() + display, nPos);
  Invalidate();
  return nPos;
}
BOOL CHeaderCtrl::DeleteItem(int nPos) {
  auto* s = kxp::HeaderOf(m_hWnd);
  if (!s || nPos < 0 || nPos >= int(s->items.size())) return FALSE;
  s->items.erase(s->items.begin() + nPos);
  // The find succeeds because the order holds every index once. Deleting item 0 from {2, 0, 1}
  // leaves {2, 1}, renumbered to {1, 0}.
  s->order.erase(std::find(s->order.begin(), s->order.end(), nPos));
  for (int& k : s->order)
    if (k > nPos) --k;
  Invalidate();
  return TRUE;
}
BOOL CHeaderCtrl::GetOrderArray(LPINT piArray, int iCount) const {
  auto* s = kxp::HeaderOf(m_hWnd);
  if (!s || !piArray || iCount != int(s->order.size())) return FALSE;
  std::copy(s->order.begin(), s->order.end(), piArray);
  return TRUE;
}
BOOL CHeaderCtrl::SetOrderArray(int iCount, LPINT piArray) {
  auto* s = kxp::HeaderOf(m_hWnd);
  if (!s || !piArray || iCount != int(s->items.size())) return FALSE;
  // Must be a permutation of the items.
  std::vector<int> order(piArray, piArray + iCount), sorted = order;
  // Sorted, a permutation reads 0, 1, 2 and so on: {2, 0, 1} passes, {0, 0, 2} stops at index 1. A
  // refused array leaves the order unchanged.
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < iCount; ++i)
    if (sorted[size_t(i)] != i) return FALSE;
  s->order = order;
  Invalidate();
  if (CWnd* parent = GetParent()) parent->Invalidate();
  return TRUE;
}
BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* p) const {
  auto* s = kxp::HeaderOf(m_hWnd);
  if (!s || !p || nPos < 0 || nPos >= int(s->items.size())) return FALSE;
  const auto& i = s->items[size_t(nPos)];
  if (p->mask & HDI_WIDTH) p->cxy = i.width;
  if (p->mask & HDI_FORMAT) p->fmt = i.fmt;
  if (p->mask & HDI_LPARAM) p->lParam = i.lParam;
  if (p->mask & HDI_BITMAP) p->hbm = i.bitmap;
  if (p->mask & HDI_IMAGE) p->iImage = i.image;
  if (p->mask & HDI_ORDER) p->iOrder = int(std::find(s->order.begin(), s->order.end(), nPos) - s->order.begin());
  if ((p->mask & HDI_TEXT) && p->pszText && p->cchTextMax > 0) {
    size_t n = std::min(i.text.size(), size_t(p->cchTextMax - 1));
    i.text.copy(p->pszText, n);
    p->pszText[n] = 0;
  }
  return TRUE;
}
BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* p) {
  auto* s = kxp::HeaderOf(m_hWnd);
  if (!s || !p || nPos < 0 || nPos >= int(s->items.size())) return FALSE;
  auto& i = s->items[size_t(nPos)];
  if (p->mask & HDI_TEXT) i.text = p->pszText ? p->pszText : L"";
  if (p->mask & HDI_WIDTH) i.width = std::max(0, p->cxy);
  if (p->mask & HDI_FORMAT) i.fmt = p->fmt;
  if (p->mask & HDI_LPARAM) i.lParam = p->lParam;
  if (p->mask & HDI_BITMAP) i.bitmap = p->hbm;
  if (p->mask & HDI_IMAGE) i.image = p->iImage;
  Invalidate();
  if (CWnd* parent = GetParent()) parent->Invalidate();
  return TRUE;
}
CImageList* CHeaderCtrl::SetImageList(CImageList* pImageList) {
  auto* s = kxp::HeaderOf(m_hWnd);
  if (!s) return nullptr;
  auto* previous = reinterpret_cast<CImageList*>(s->images);
  s->images = pImageList != nullptr ? pImageList->GetSafeHandle() : nullptr;
  Invalidate();
  return previous;
}
CImageList* CHeaderCtrl::GetImageList() const {
  auto* s = kxp::HeaderOf(m_hWnd);
  return s ? reinterpret_cast<CImageList*>(s->images) : nullptr;
}
BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
  auto* s = kxp::HeaderOf(m_hWnd);
  if (!s || !lpRect || nIndex < 0 || nIndex >= int(s->items.size())) return FALSE;
  *lpRect = kxp::HeaderItemRect(*s, m_hWnd, nIndex);
  return TRUE;
}
int CHeaderCtrl::HitTest(LPHDHITTESTINFO pInfo) {
  auto* s = kxp::HeaderOf(m_hWnd);
  if (!s || !pInfo) return -1;
  kxp::HeaderHit(*s, m_hWnd, pInfo->pt, pInfo);
  return pInfo->iItem;
}

// ---- CListCtrl ------------------------------------------------------------------

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) { m_bRowLeftToParent = true; }

// Lets a subclass draw rows itself when WM_DRAWITEM is handed back to the control. The base
// DrawItem sets m_bRowLeftToParent, so a flag still false after the call shows that an override
// took the row, and the message ends here. Otherwise the flag is reset and the message takes the
// normal path.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM && lParam != 0) {
    m_bRowLeftToParent = false;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (!m_bRowLeftToParent) {
      if (pResult != nullptr) *pResult = TRUE;
      return TRUE;
    }
    m_bRowLeftToParent = false;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, dwStyle, rect, pParentWnd, nID);
}
BOOL CListCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  kxp::RegisterCommonControls();
  return CWnd::CreateEx(dwExStyle, WC_LISTVIEW, L"", dwStyle, rect, pParentWnd, nID);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  ListState* s = ListOf(m_hWnd);
  return s && s->header ? static_cast<CHeaderCtrl*>(CWnd::FromHandle(s->header)) : nullptr;
}

// Adds a column to the header and to the two parallel arrays at the same index. Without LVCF_WIDTH
// the width is 50, and without LVCF_SUBITEM the column shows the sub-item equal to the index where
// it landed.
int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* p) {
  ListState* s = ListOf(m_hWnd);
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!s || !p || !header || nCol < 0) return -1;
  HDITEM hdi{};
  hdi.mask = HDI_WIDTH | HDI_FORMAT;
  hdi.cxy = (p->mask & LVCF_WIDTH) ? p->cx : 50;
  int fmt = (p->mask & LVCF_FMT) ? p->fmt : LVCFMT_LEFT;
  hdi.fmt = HDF_STRING | ((fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? HDF_RIGHT : (fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? HDF_CENTER : HDF_LEFT);
  if (p->mask & LVCF_TEXT) {
    hdi.mask |= HDI_TEXT;
    hdi.pszText = p->pszText;
  }
  nCol = std::min(nCol, header->GetItemCount());
  int at = header->InsertItem(nCol, &hdi);
  if (at < 0) return -1;
  int sub = (p->mask & LVCF_SUBITEM) ? p->iSubItem : at;
  s->subItemOfColumn.insert(s->subItemOfColumn.begin() + at, sub);
  // The first column is always left-aligned, as on the platform.
  s->columnFormat.insert(s->columnFormat.begin() + at, at == 0 ? LVCFMT_LEFT : fmt);
  Invalidate();
  return at;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR heading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMN c{};
  c.mask = LVCF_FMT | LVCF_TEXT;
  c.fmt = nFormat;
  c.pszText = const_cast<LPWSTR>(heading ? heading : L"");
  if (nWidth >= 0) {
    c.mask |= LVCF_WIDTH;
    c.cx = nWidth;
  } else {
    c.mask |= LVCF_WIDTH;
    CClientDC dc(this);
    c.cx = dc.GetTextExtent(c.pszText, -1).cx + 15;
  }
  if (nSubItem >= 0) {
    c.mask |= LVCF_SUBITEM;
    c.iSubItem = nSubItem;
  }
  return InsertColumn(nCol, &c);
}

BOOL CListCtrl::DeleteColumn(int nCol) {
  ListState* s = ListOf(m_hWnd);
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!s || !header || !header->DeleteItem(nCol)) return FALSE;
  // Item texts are kept and the remaining columns keep their mapping: sub-items {0, 1, 2} without
  // column 1 become {0, 2}, and the last column still shows text 2.
  s->subItemOfColumn.erase(s->subItemOfColumn.begin() + nCol);
  s->columnFormat.erase(s->columnFormat.begin() + nCol);
  Invalidate();
  return TRUE;
}

// Gathers a column from two places: width, title and display position from the header, format and
// sub-item from the list's own arrays. The header writes the title straight into the caller's
// buffer.
BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* p) const {
  ListState* s = ListOf(m_hWnd);
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!s || !header || !p || nCol < 0 || nCol >= header->GetItemCount()) return FALSE;
  HDITEM hdi{};
  hdi.mask = HDI_WIDTH | ((p->mask & LVCF_TEXT) ? HDI_TEXT : 0);
  hdi.pszText = p->pszText;
  hdi.cchTextMax = p->cchTextMax;
  header->GetItem(nCol, &hdi);
  if (p->mask & LVCF_WIDTH) p->cx = hdi.cxy;
  if (p->mask & LVCF_FMT) p->fmt = s->columnFormat[size_t(nCol)];
  if (p->mask & LVCF_SUBITEM) p->iSubItem = s->subItemOfColumn[size_t(nCol)];
  if (p->mask & LVCF_ORDER) {
    HDITEM o{};
    o.mask = HDI_ORDER;
    header->GetItem(nCol, &o);
    p->iOrder = o.iOrder;
  }
  return TRUE;
}

// The header gets width and text, the list keeps format and sub-item. The header's SetItem is
// called even when neither width nor text is in the mask, and its repaint then shows the changes
// made here.
BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* p) {
  ListState* s = ListOf(m_hWnd);
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!s || !header || !p || nCol < 0 || nCol >= header->GetItemCount()) return FALSE;
  HDITEM hdi{};
  if (p->mask & LVCF_WIDTH) hdi.mask |= HDI_WIDTH, hdi.cxy = p->cx;
  if (p->mask & LVCF_TEXT) hdi.mask |= HDI_TEXT, hdi.pszText = p->pszText;
  if (p->mask & LVCF_FMT) s->columnFormat[size_t(nCol)] = nCol == 0 ? LVCFMT_LEFT : p->fmt;
  if (p->mask & LVCF_SUBITEM) s->subItemOfColumn[size_t(nCol)] = p->iSubItem;
  return header->SetItem(nCol, &hdi);
}

int CListCtrl::GetColumnWidth(int nCol) const {
  LVCOLUMN c{};
  c.mask = LVCF_WIDTH;
  return GetColumn(nCol, &c) ? c.cx : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
  ListState* s = ListOf(m_hWnd);
  if (!s) return FALSE;
  if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
    CClientDC dc(this);
    int widest = 0;
    int sub = nCol >= 0 && nCol < int(s->subItemOfColumn.size()) ? s->subItemOfColumn[size_t(nCol)] : nCol;
    for (auto& it : s->items)
      if (sub < int(it.texts.size())) widest = std::max(widest, dc.GetTextExtent(it.texts[size_t(sub)].c_str(), -1).cx);
    // The margins match PaintList: a first column with text 50 wide, check boxes and 16 pixel
    // images gets 50 + 4 + 16 + 16 = 86, another column 50 + 12 = 62.
    widest += nCol == 0 ? 4 + kxp::StateImageWidth(*s) + kxp::SmallImageWidth(*s) : 12;
    if (cx == LVSCW_AUTOSIZE_USEHEADER) {
      wchar_t buf[260] = {};
      LVCOLUMN c{};
      c.mask = LVCF_TEXT;
      c.pszText = buf;
      c.cchTextMax = 260;
      if (GetColumn(nCol, &c)) widest = std::max(widest, dc.GetTextExtent(buf, -1).cx + 12);
    }
    cx = widest;
  }
  LVCOLUMN c{};
  c.mask = LVCF_WIDTH;
  c.cx = std::max(0, cx);
  return SetColumn(nCol, &c);
}

int CListCtrl::GetItemCount() const {
  ListState* s = ListOf(m_hWnd);
  return s ? int(s->items.size()) : 0;
}

// Returns the index where the item landed, which can differ from the one asked for: that one is
// clamped to the list, and a sort style chooses the place itself. Texts of further sub-items are
// set afterwards through SetItem.
int CListCtrl::InsertItem(const LVITEM* p) {
  ListState* s = ListOf(m_hWnd);
  if (!s || !p || p->iSubItem != 0) return -1;
  kxp::ListItem item;
  // Pushed even without a text, so that texts[0] exists for sorting and searching.
  item.texts.push_back((p->mask & LVIF_TEXT) && p->pszText ? p->pszText : L"");
  if (p->mask & LVIF_PARAM) item.data = p->lParam;
  if (p->mask & LVIF_IMAGE) item.image = p->iImage;
  if (p->mask & LVIF_STATE) item.state = p->state & p->stateMask;
  if (p->mask & LVIF_INDENT) item.indent = p->iIndent;
  // With check boxes on, an item given no state image starts unchecked, which is image 1 and not
  // 0.
  if (s->exStyle & LVS_EX_CHECKBOXES && !(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
  int at = std::clamp(p->iItem, 0, int(s->items.size()));
  DWORD style = GetStyle();
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    // Looks for the first item that must come after the new one, ignoring case, so equal texts
    // keep their order of insertion. Ascending, Banana added to Apple and pear lands at 1.
    at = 0;
    while (at < int(s->items.size())) {
      int c = kxp::LowerText(s->items[size_t(at)].texts[0]).compare(kxp::LowerText(item.texts[0]));
      if ((style & LVS_SORTASCENDING) ? c > 0 : c < 0) break;
      ++at;
    }
  }
  s->items.insert(s->items.begin() + at, item);
  // Keeps the mark on the same item: mark 3 becomes 4 after an insertion at 1. With no mark, -1 is
  // below any index.
  if (s->mark >= at) ++s->mark;
  NMLISTVIEW nm{};
  nm.iItem = at;
  nm.lParam = item.data;
  kxp::SendNotify(m_hWnd, &nm.hdr, LVN_INSERTITEM);
  if (::IsWindow(m_hWnd)) Invalidate();
  return at;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR text) { return InsertItem(LVIF_TEXT, nItem, text, 0, 0, 0, 0); }
int CListCtrl::InsertItem(int nItem, LPCTSTR text, int nImage) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, text, 0, 0, nImage, 0);
}
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR text, UINT nState, UINT nStateMask, int nImage, LPARAM lParam) {
  LVITEM it{};
  it.mask = nMask;
  it.iItem = nItem;
  it.pszText = const_cast<LPWSTR>(text);
  it.state = nState;
  it.stateMask = nStateMask;
  it.iImage = nImage;
  it.lParam = lParam;
  return InsertItem(&it);
}

// The parent is told before the item goes, so its handler can still read the item and its data.
BOOL CListCtrl::DeleteItem(int nItem) {
  ListState* s = ListOf(m_hWnd);
  if (!s || nItem < 0 || nItem >= int(s->items.size())) return FALSE;
  NMLISTVIEW nm{};
  nm.iItem = nItem;
  nm.lParam = s->items[size_t(nItem)].data;
  kxp::SendNotify(m_hWnd, &nm.hdr, LVN_DELETEITEM);
  s = ListOf(m_hWnd);
  if (!s || nItem >= int(s->items.size())) return FALSE;
  s->items.erase(s->items.begin() + nItem);
  if (s->mark == nItem) s->mark = -1;
  else if (s->mark > nItem) --s->mark;
  // Keeps the top on an existing row: with the last of 5 items deleted, a top of 4 becomes 3.
  s->top = std::clamp(s->top, 0, std::max(0, int(s->items.size()) - 1));
  Invalidate();
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  ListState* s = ListOf(m_hWnd);
  if (!s) return FALSE;
  NMLISTVIEW nm{};
  nm.iItem = -1;
  // A TRUE answer asks for no LVN_DELETEITEM per item.
  bool quiet = kxp::SendNotify(m_hWnd, &nm.hdr, LVN_DELETEALLITEMS) != 0;
  // Removes from the end, looking the list up in each round because a handler may delete items or
  // the window itself.
  while ((s = ListOf(m_hWnd)) && !s->items.empty()) {
    if (!quiet) {
      NMLISTVIEW one{};
      one.iItem = int(s->items.size()) - 1;
      one.lParam = s->items.back().data;
      kxp::SendNotify(m_hWnd, &one.hdr, LVN_DELETEITEM);
      s = ListOf(m_hWnd);
      if (!s || s->items.empty()) break;
    }
    s->items.pop_back();
  }
  if ((s = ListOf(m_hWnd))) {
    s->top = 0;
    s->mark = -1;
  }
  Invalidate();
  return TRUE;
}

BOOL CListCtrl::GetItem(LVITEM* p) const {
  ListState* s = ListOf(m_hWnd);
  if (!s || !p || p->iItem < 0 || p->iItem >= int(s->items.size()) || p->iSubItem < 0) return FALSE;
  const auto& it = s->items[size_t(p->iItem)];
  if ((p->mask & LVIF_TEXT) && p->pszText && p->cchTextMax > 0) {
    std::wstring t = p->iSubItem < int(it.texts.size()) ? it.texts[size_t(p->iSubItem)] : std::wstring();
    size_t n = std::min(t.size(), size_t(p->cchTextMax - 1));
    t.copy(p->pszText, n);
    p->pszText[n] = 0;
  }
  if (p->mask & LVIF_PARAM) p->lParam = it.data;
  if (p->mask & LVIF_IMAGE) p->iImage = it.image;
  if (p->mask & LVIF_STATE) p->state = it.state & p->stateMask;
  if (p->mask & LVIF_INDENT) p->iIndent = it.indent;
  return TRUE;
}

BOOL CListCtrl::SetItem(const LVITEM* p) {
  ListState* s = ListOf(m_hWnd);
  // The limit of 4096 bounds how far one call can stretch the item's text array.
  if (!s || !p || p->iItem < 0 || p->iItem >= int(s->items.size()) || p->iSubItem < 0 || p->iSubItem > 4096) return FALSE;
  auto& it = s->items[size_t(p->iItem)];
  if (p->mask & LVIF_TEXT) {
    if (int(it.texts.size()) <= p->iSubItem) it.texts.resize(size_t(p->iSubItem) + 1);
    it.texts[size_t(p->iSubItem)] = p->pszText ? p->pszText : L"";
  }
  // These values exist once per item, so they are accepted only through sub-item 0.
  if (p->iSubItem == 0) {
    if (p->mask & LVIF_PARAM) it.data = p->lParam;
    if (p->mask & LVIF_IMAGE) it.image = p->iImage;
    if (p->mask & LVIF_INDENT) it.indent = p->iIndent;
    // Done last, because its notifications can run handlers that change the list, after which `it`
    // may no longer be valid.
    if (p->mask & LVIF_STATE) kxp::ChangeState(m_hWnd, p->iItem, p->state, p->stateMask);
  }
  if (::IsWindow(m_hWnd)) Invalidate();
  return TRUE;
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR text, int nImage, UINT nState, UINT nStateMask,
                        LPARAM lParam) {
  LVITEM it{};
  it.mask = nMask;
  it.iItem = nItem;
  it.iSubItem = nSubItem;
  it.pszText = const_cast<LPWSTR>(text);
  it.iImage = nImage;
  it.state = nState;
  it.stateMask = nStateMask;
  it.lParam = lParam;
  return SetItem(&it);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  ListState* s = ListOf(m_hWnd);
  if (!s || nItem < 0 || nItem >= int(s->items.size()) || nSubItem < 0) return CString();
  const auto& t = s->items[size_t(nItem)].texts;
  return nSubItem < int(t.size()) ? CString(t[size_t(nSubItem)].c_str()) : CString();
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR buf, int nLen) const {
  if (!buf || nLen <= 0) return 0;
  CString t = GetItemText(nItem, nSubItem);
  int n = std::min(t.GetLength(), nLen - 1);
  std::copy(t.GetString(), t.GetString() + n, buf);
  buf[n] = 0;
  return n;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR text) {
  return SetItem(nItem, nSubItem, LVIF_TEXT, text, 0, 0, 0, 0);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  ListState* s = ListOf(m_hWnd);
  return s && nItem >= 0 && nItem < int(s->items.size()) ? DWORD_PTR(s->items[size_t(nItem)].data) : 0;
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR d) { return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, LPARAM(d)); }

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
  ListState* s = ListOf(m_hWnd);
  return s && nItem >= 0 && nItem < int(s->items.size()) ? s->items[size_t(nItem)].state & nMask : 0;
}

// Changes one item, or all of them with -1, through ChangeState, so the parent hears of each
// change and can veto it.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  ListState* s = ListOf(m_hWnd);
  if (!s) return FALSE;
  if (nItem == -1) {  // every item
    for (int i = 0; ListOf(m_hWnd) && i < int(ListOf(m_hWnd)->items.size()); ++i) kxp::ChangeState(m_hWnd, i, nState, nMask);
    return TRUE;
  }
  if (nItem < 0 || nItem >= int(s->items.size())) return FALSE;
  // Only one item has the focus.
  if ((nMask & LVIS_FOCUSED) && (nState & LVIS_FOCUSED)) {
    int f = kxp::FocusedItem(*s);
    if (f >= 0 && f != nItem) kxp::ChangeState(m_hWnd, f, 0, LVIS_FOCUSED);
  }
  // With LVS_SINGLESEL the former selection goes first, so the parent is told of the deselection
  // before the selection.
  if ((nMask & LVIS_SELECTED) && (nState & LVIS_SELECTED) && (GetStyle() & LVS_SINGLESEL)) {
    for (int i = 0; ListOf(m_hWnd) && i < int(ListOf(m_hWnd)->items.size()); ++i)
      if (i != nItem && (ListOf(m_hWnd)->items[size_t(i)].state & LVIS_SELECTED)) kxp::ChangeState(m_hWnd, i, 0, LVIS_SELECTED);
  }
  return kxp::ChangeState(m_hWnd, nItem, nState, nMask) ? TRUE : FALSE;
}
BOOL CListCtrl::SetItemState(int nItem, LVITEM* p) { return p ? SetItemState(nItem, p->state, p->stateMask) : FALSE; }

BOOL CListCtrl::GetCheck(int nItem) const {
  return GetItemState(nItem, LVIS_STATEIMAGEMASK) == UINT(INDEXTOSTATEIMAGEMASK(2));
}
BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck) {
  return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

UINT CListCtrl::GetSelectedCount() const {
  ListState* s = ListOf(m_hWnd);
  if (!s) return 0;
  return UINT(std::count_if(s->items.begin(), s->items.end(), [](const kxp::ListItem& i) { return i.state & LVIS_SELECTED; }));
}
int CListCtrl::GetSelectionMark() const {
  ListState* s = ListOf(m_hWnd);
  return s ? s->mark : -1;
}
int CListCtrl::SetSelectionMark(int iIndex) {
  ListState* s = ListOf(m_hWnd);
  if (!s) return -1;
  int old = s->mark;
  s->mark = iIndex;
  return old;
}

// Searches strictly after nItem, or before it with LVNI_ABOVE, so -1 starts at the first item. All
// the requested states must be present; with none requested the next item matches. With items 1
// and 4 selected, starting from 1 gives 4.
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
  ListState* s = ListOf(m_hWnd);
  if (!s) return -1;
  int n = int(s->items.size());
  UINT need = UINT(nFlags) & (LVNI_SELECTED | LVNI_FOCUSED);
  if (nFlags & LVNI_ABOVE) {
    for (int i = nItem - 1; i >= 0; --i)
      if ((s->items[size_t(i)].state & need) == need) return i;
    return -1;
  }
  for (int i = std::max(0, nItem + 1); i < n; ++i)
    if ((s->items[size_t(i)].state & need) == need) return i;
  return -1;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  int i = GetNextItem(-1, LVNI_SELECTED);
  return i < 0 ? nullptr : reinterpret_cast<POSITION>(intptr_t(i) + 1);
}
// A position is the index plus 1, so item 0 does not look like the null that ends the loop. With
// items 0 and 3 selected, position 1 gives item 0 and becomes 4, which gives item 3 and becomes
// null. Deleting items in the loop shifts what a position means.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  int i = int(reinterpret_cast<intptr_t>(pos)) - 1;
  int next = GetNextItem(i, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(intptr_t(next) + 1);
  return i;
}

// Starts after nStart and looks at each item at most once. With 5 items and nStart 3, LVFI_WRAP
// visits 4, 0, 1, 2, 3; without it only 4. LVFI_PARAM compares the data and takes precedence over
// the text.
int CListCtrl::FindItem(LVFINDINFO* f, int nStart) const {
  ListState* s = ListOf(m_hWnd);
  if (!s || !f) return -1;
  int n = int(s->items.size());
  for (int k = 0; k < n; ++k) {
    int i = nStart + 1 + k;
    if (i >= n) {
      if (!(f->flags & LVFI_WRAP)) return -1;
      i -= n;
    }
    const auto& it = s->items[size_t(i)];
    if (f->flags & LVFI_PARAM) {
      if (it.data == f->lParam) return i;
    } else if ((f->flags & (LVFI_STRING | LVFI_PARTIAL)) && f->psz) {
      std::wstring want = kxp::LowerText(f->psz), have = kxp::LowerText(it.texts[0]);
      if ((f->flags & LVFI_PARTIAL) ? have.compare(0, want.size(), want) == 0 : have == want) return i;
    }
  }
  return -1;
}

// Derived from the first column's cell, split into check box, image and label as in painting. The
// item need not be in view, so the rectangle can lie outside the client area.
BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  ListState* s = ListOf(m_hWnd);
  if (!s || !lpRect || nItem < 0 || nItem >= int(s->items.size())) return FALSE;
  CRect first = kxp::CellRect(m_hWnd, *s, nItem, 0);
  int iconLeft = first.left + kxp::StateImageWidth(*s);
  int labelLeft = iconLeft + kxp::SmallImageWidth(*s);
  switch (nCode) {
    case LVIR_BOUNDS: *lpRect = kxp::RowRect(m_hWnd, *s, nItem); break;
    case LVIR_ICON: *lpRect = CRect(iconLeft, first.top, labelLeft, first.bottom); break;
    case LVIR_LABEL: *lpRect = CRect(labelLeft, first.top, first.right, first.bottom); break;
    case LVIR_SELECTBOUNDS:
      *lpRect = (s->exStyle & LVS_EX_FULLROWSELECT) ? CRect(kxp::RowRect(m_hWnd, *s, nItem)) : CRect(iconLeft, first.top, first.right, first.bottom);
      break;
    default: return FALSE;
  }
  return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
  ListState* s = ListOf(m_hWnd);
  if (!s || iItem < 0 || iItem >= int(s->items.size()) || iSubItem < 0 || iSubItem >= int(s->subItemOfColumn.size()))
    return FALSE;
  if (iSubItem == 0) {
    // The first sub-item's bounds are the whole row, its label the first column.
    CRect r;
    GetItemRect(iItem, &r, nArea == LVIR_BOUNDS ? LVIR_BOUNDS : UINT(nArea));
    ref = r;
    return TRUE;
  }
  ref = kxp::CellRect(m_hWnd, *s, iItem, iSubItem);
  // Images are painted only in the first column, so elsewhere the icon area has no width.
  if (nArea == LVIR_ICON) ref.right = ref.left;
  return TRUE;
}

int CListCtrl::HitTest(LVHITTESTINFO* p) const {
  ListState* s = ListOf(m_hWnd);
  if (!s || !p) return -1;
  kxp::ListHitTest(m_hWnd, *s, p, false);
  return p->iItem;
}
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  LVHITTESTINFO hi{};
  hi.pt = pt;
  int r = HitTest(&hi);
  if (pFlags) *pFlags = hi.flags;
  return r;
}
int CListCtrl::SubItemHitTest(LPLVHITTESTINFO p) {
  ListState* s = ListOf(m_hWnd);
  if (!s || !p) return -1;
  kxp::ListHitTest(m_hWnd, *s, p, true);
  return p->iItem;
}

// Scrolls as little as needed: an item above the view becomes the first row, one below it the
// last. With 9 full rows and top 0, item 12 gives top 12 - 9 + 1 = 4.
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) {
  ListState* s = ListOf(m_hWnd);
  if (!s || nItem < 0 || nItem >= int(s->items.size())) return FALSE;
  int rows = kxp::VisibleRows(m_hWnd, *s);
  CRect rc;
  GetClientRect(&rc);
  int top = s->top;
  if (nItem < top) top = nItem;
  else if (nItem >= top + std::max(1, rows)) {
    // With bPartialOK the row just below the last full one may stay where it is if some of it
    // shows: header 22 plus 9 rows of 18 is 184, less than a height of 200.
    bool partial = bPartialOK && nItem == top + rows &&
                   kxp::HeaderHeight(m_hWnd) + rows * kxp::RowHeight(m_hWnd, *s) < rc.Height();
    if (!partial) top = nItem - std::max(1, rows) + 1;
  }
  if (top != s->top) {
    s->top = top;
    Invalidate();
  }
  return TRUE;
}

int CListCtrl::GetTopIndex() const {
  ListState* s = ListOf(m_hWnd);
  return s ? s->top : 0;
}
int CListCtrl::GetCountPerPage() const {
  ListState* s = ListOf(m_hWnd);
  return s ? kxp::VisibleRows(m_hWnd, *s) : 0;
}
BOOL CListCtrl::Scroll(CSize size) {
  ListState* s = ListOf(m_hWnd);
  if (!s) return FALSE;
  // The distance is in pixels and is turned into whole rows, fractions dropped: 40 with rows of 18
  // scrolls 2.
  int rows = size.cy / kxp::RowHeight(m_hWnd, *s);
  int maxTop = std::max(0, int(s->items.size()) - std::max(1, kxp::VisibleRows(m_hWnd, *s)));
  s->top = std::clamp(s->top + rows, 0, maxTop);
  Invalidate();
  return TRUE;
}
BOOL CListCtrl::RedrawItems(int, int) {
  Invalidate();
  return TRUE;
}

DWORD CListCtrl::GetExtendedStyle() const {
  ListState* s = ListOf(m_hWnd);
  return s ? s->exStyle : 0;
}
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
  ListState* s = ListOf(m_hWnd);
  if (!s) return 0;
  DWORD old = s->exStyle;
  s->exStyle = dwNewStyle;
  // Switching check boxes on gives items without a state image the unchecked one. Items that have
  // one keep it, so checks survive the style being turned off and on again. No notifications are
  // sent.
  if ((dwNewStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
    for (auto& i : s->items)
      if (!(i.state & LVIS_STATEIMAGEMASK)) i.state |= INDEXTOSTATEIMAGEMASK(1);
  Invalidate();
  return old;
}

CImageList* CListCtrl::GetImageList(int n) const {
  ListState* s = ListOf(m_hWnd);
  return s && n >= 0 && n < 3 ? s->images[n] : nullptr;
}
// The list is borrowed: the previous one is returned, not deleted. A new small list can also
// change the row height, which is worked out on demand.
CImageList* CListCtrl::SetImageList(CImageList* p, int n) {
  ListState* s = ListOf(m_hWnd);
  if (!s || n < 0 || n >= 3) return nullptr;
  CImageList* old = s->images[n];
  s->images[n] = p;
  Invalidate();
  return old;
}

// Defines a getter and a setter for one colour field. While the field holds CLR_DEFAULT the getter
// returns the system colour of that moment, so setting CLR_DEFAULT goes back to it. CLR_NONE is
// the answer when there is no list state.
#define KXP_LIST_COLOR(Get, Set, field, fallback)         \
  COLORREF CListCtrl::Get() const {                       \
    ListState* s = ListOf(m_hWnd);                        \
    if (!s) return CLR_NONE;                              \
    return s->field == CLR_DEFAULT ? (fallback) : s->field; \
  }                                                       \
  BOOL CListCtrl::Set(COLORREF cr) {                      \
    ListState* s = ListOf(m_hWnd);                        \
    if (!s) return FALSE;                                 \
    s->field = cr;                                        \
    Invalidate();                                         \
    return TRUE;                                          \
  }
KXP_LIST_COLOR(GetBkColor, SetBkColor, bk, GetSysColor(COLOR_WINDOW))
KXP_LIST_COLOR(GetTextColor, SetTextColor, text, GetSysColor(COLOR_WINDOWTEXT))
KXP_LIST_COLOR(GetTextBkColor, SetTextBkColor, textBk, GetSysColor(COLOR_WINDOW))
#undef KXP_LIST_COLOR

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
  ListState* s = ListOf(m_hWnd);
  if (!s || !pfnCompare) return FALSE;
  // Sorting works on a copy, so a comparison that calls back into the list finds it intact.
  // Changes it makes to the items are lost when the sorted copy replaces them.
  auto items = s->items;
  std::stable_sort(items.begin(), items.end(), [&](const kxp::ListItem& a, const kxp::ListItem& b) {
    return pfnCompare(a.data, b.data, LPARAM(dwData)) < 0;
  });
  if ((s = ListOf(m_hWnd))) {
    s->items = std::move(items);
    Invalidate();
  }
  return TRUE;
}

// As SortItems, but the comparison gets row indexes instead of item data. So only an array of
// indexes is sorted and the items stay in place until the end; rows C, A, B give the order {1, 2,
// 0}.
BOOL CListCtrl::SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
  ListState* s = ListOf(m_hWnd);
  if (!s || !pfnCompare) return FALSE;
  std::vector<int> order(s->items.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return pfnCompare(a, b, LPARAM(dwData)) < 0; });
  // Gives up if the comparison changed the number of items, as the indexes would no longer fit
  // them.
  if (!(s = ListOf(m_hWnd)) || s->items.size() != order.size()) return FALSE;
  std::vector<kxp::ListItem> items;
  for (int i : order) items.push_back(s->items[size_t(i)]);
  s->items = std::move(items);
  Invalidate();
  return TRUE;
}

IMPLEMENT_DYNCREATE(CListView, CWnd)

void CListView::DrawItem(LPDRAWITEMSTRUCT) { m_bRowLeftToParent = true; }

// The same exchange as in CListCtrl::OnChildNotify: the base DrawItem raises the flag, and a row
// taken by an override ends the message here.
BOOL CListView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM && lParam != 0) {
    m_bRowLeftToParent = false;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (!m_bRowLeftToParent) {
      if (pResult != nullptr) *pResult = TRUE;
      return TRUE;
    }
    m_bRowLeftToParent = false;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// The class name argument is not used: the view is itself a window of the list view class, served
// by ListProc, with LVS_REPORT added to its style.
BOOL CListView::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       void*) {
  kxp::RegisterCommonControls();
  return CWnd::Create(WC_LISTVIEW, lpszWindowName, dwStyle | LVS_REPORT, rect, pParentWnd, nID);
}

namespace kxp {
LRESULT TreeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled);
LRESULT ToolTipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled);
LRESULT ComboExProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled);
LRESULT ComboExInnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled);

// Ties each window class to its procedure. The list view's registration doubles as the sign that
// this has been done, so later calls end there.
void RegisterCommonControls() {
  InstallDefaultPaint();
  if (FindClassProcedure(WC_LISTVIEW)) return;
  RegisterClassProcedure(WC_HEADER, &HeaderProc);
  RegisterClassProcedure(WC_LISTVIEW, &ListProc);
  RegisterClassProcedure(WC_TREEVIEW, &TreeProc);
  RegisterClassProcedure(TOOLTIPS_CLASS, &ToolTipProc);
  // Extended combo boxes, and the combo boxes inside them.
  RegisterClassProcedure(WC_COMBOBOXEX, &ComboExProc);
  RegisterClassProcedure(L"ComboBox", &ComboExInnerProc);
}

namespace {
// Registers during static initialization, so windows of these classes get their procedures even
// when created by class name without the Create methods above.
struct AutoRegister {
  AutoRegister() { RegisterCommonControls(); }
} gAutoRegister;
}  // namespace
}  // namespace kxp

BOOL CListCtrl::GetColumnOrderArray(LPINT piArray, int iCount) const {
  CHeaderCtrl* h = GetHeaderCtrl();
  if (!h) return FALSE;
  // A negative count means all columns; the array must then have room for as many as the header
  // has.
  if (iCount < 0) iCount = h->GetItemCount();
  return h->GetOrderArray(piArray, iCount);
}
BOOL CListCtrl::SetColumnOrderArray(int iCount, LPINT piArray) {
  CHeaderCtrl* h = GetHeaderCtrl();
  if (!h || !h->SetOrderArray(iCount, piArray)) return FALSE;
  Invalidate();
  return TRUE;
}
