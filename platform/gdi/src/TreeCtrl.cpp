// The tree view control.
#include "CommonInternal.h"
#include "GdiInternal.h"

#include <gdi/ImageList.h>
#include <gdi/SystemColors.h>
#include <gdi/HeaderCtrl.h>
#include <gdi/TreeCtrl.h>
#include <mfc/KeyState.h>
#include <mfc/WindowClassHooks.h>

#include <algorithm>
#include <map>
#include <set>

// Implements a tree view whose items are heap nodes below a hidden root, with the state held per
// window handle. The window procedure and the CTreeCtrl methods share the same helpers for
// selecting, expanding, hit testing and scrolling. An item handle is the node's address, so
// handles from callers are checked against a set of live nodes before use. Notifications can veto
// a change or alter the tree, so state is fetched again after many of them. Row positions are not
// stored but computed from the list of visible items and the first row shown.
struct TreeNodeTag {
  TreeNodeTag* parent = nullptr;
  std::vector<TreeNodeTag*> children;
  std::wstring text;
  int image = 0;
  // Drawn instead of image while the item is selected.
  int selectedImage = 0;
  // TVIS bits; the state-image bits among them hold the check box, 1 for unchecked and 2 for
  // checked.
  UINT state = 0;
  LPARAM data = 0;
  int childrenFlag = -1;  // TVIF_CHILDREN: 0/1 forces the button, -1 follows the children
};

namespace kxp {
namespace {

// The tree window as a tree control, whatever object the window has (or
// none): every tree operation works on the state the window keeps.
class TreeOfWindow : public CTreeCtrl {
public:
  explicit TreeOfWindow(HWND h) { m_hWnd = h; }
  // The handle is only borrowed; left in place, the base destructor would act on the real window.
  ~TreeOfWindow() override { m_hWnd = nullptr; }
};

struct TreeState {
  // Parent of the top-level items. It is not in live and has a null parent, which is where the
  // walks up the tree stop.
  TreeNodeTag root;
  // The nodes callers may refer to. A node enters on insertion and leaves before its memory is
  // freed.
  std::set<HTREEITEM> live;
  HTREEITEM selected = nullptr;
  HTREEITEM dropHilite = nullptr;
  // The item in the top row. Kept as a node and not an index, so rows inserted above it do not
  // shift the view by themselves.
  HTREEITEM firstVisible = nullptr;
  int indent = 19;
  // Indexed by the TVSIL value; the lists are not owned or deleted here.
  CImageList* images[3] = {nullptr, nullptr, nullptr};
  COLORREF bk = CLR_DEFAULT, text = CLR_DEFAULT;
  // Set by a press on an item, cleared when the button goes up or the move becomes a drag.
  bool dragArmed = false;
  bool rightDrag = false;
  CPoint dragStart;
  HTREEITEM dragItem = nullptr;
};
std::map<HWND, TreeState>& Trees() {
  static std::map<HWND, TreeState> m;
  return m;
}
// Null before WM_CREATE and after WM_NCDESTROY. Callers repeat the lookup after sending a
// notification, since its handler may have destroyed the window.
TreeState* TreeOf(HWND h) {
  auto it = Trees().find(h);
  return it == Trees().end() ? nullptr : &it->second;
}
// Searches by address without following it, so a handle to a freed node can be tested; null is not
// valid.
bool Valid(const TreeState& s, HTREEITEM i) { return i && s.live.count(i); }

// Top-level items have depth 0 and their children 1, because the hidden root is not counted.
int Depth(HTREEITEM i) {
  int d = 0;
  for (HTREEITEM p = i->parent; p && p->parent; p = p->parent) ++d;
  return d;
}
bool Expanded(HTREEITEM i) { return (i->state & TVIS_EXPANDED) != 0; }
// A flag of 1 gives a button to an item without children, which lets a handler add them when the
// item is about to expand.
bool HasButton(HTREEITEM i) { return i->childrenFlag >= 0 ? i->childrenFlag > 0 : !i->children.empty(); }

// Visible items in display order.
void CollectVisible(HTREEITEM node, std::vector<HTREEITEM>& out) {
  for (HTREEITEM c : node->children) {
    out.push_back(c);
    // Below a collapsed item nothing is collected, even if items inside it are marked expanded.
    if (Expanded(c)) CollectVisible(c, out);
  }
}
std::vector<HTREEITEM> Visible(TreeState& s) {
  std::vector<HTREEITEM> v;
  CollectVisible(&s.root, v);
  return v;
}
// Falls back to the top row when the stored item is null or hidden under a collapsed one.
int FirstVisibleIndex(TreeState& s, const std::vector<HTREEITEM>& v) {
  auto it = std::find(v.begin(), v.end(), s.firstVisible);
  return it == v.end() ? 0 : int(it - v.begin());
}
// The taller of the font height plus 1 and the normal images: font 16 with images of 18 gives 18.
// The result is used as a divisor, so it must stay above zero.
int ItemHeight(HWND h, const TreeState& s) {
  int ih = s.images[TVSIL_NORMAL] ? ImageSize(s.images[TVSIL_NORMAL]).cy : 0;
  return std::max<int>(ControlMetrics(h).tmHeight + 1, ih);
}
// One extra level for the whole tree, making room for lines or buttons in front of top-level
// items.
int RootIndent(HWND h) {
  DWORD st = CWnd::FromHandle(h)->GetStyle();
  return (st & TVS_LINESATROOT) && (st & (TVS_HASLINES | TVS_HASBUTTONS)) ? 1 : 0;
}

// The cells of one row from left to right, in client coordinates. A cell the tree does not use has
// zero width.
struct ItemGeometry {
  CRect row, button, stateIcon, icon, label;
};
// rowIndex counts from the first row shown, so rows above the view get negative coordinates. With
// indent 19, depth 1 and a root indent, x is 38 and the button cell spans 19 to 38; check boxes
// add 16 and images of width 16 add 19, so the label starts at 73.
ItemGeometry Geometry(HWND h, TreeState& s, HTREEITEM item, int rowIndex) {
  ItemGeometry g;
  CRect rc;
  CWnd::FromHandle(h)->GetClientRect(&rc);
  int ih = ItemHeight(h, s);
  int y = rowIndex * ih;
  g.row = CRect(0, y, rc.right, y + ih);
  int x = (Depth(item) + RootIndent(h)) * s.indent;
  g.button = CRect(x - s.indent, y, x, y + ih);
  int sw = (CWnd::FromHandle(h)->GetStyle() & TVS_CHECKBOXES) ? 16 : 0;
  g.stateIcon = CRect(x, y, x + sw, y + ih);
  x += sw;
  int iw = s.images[TVSIL_NORMAL] ? ImageSize(s.images[TVSIL_NORMAL]).cx + 3 : 0;
  g.icon = CRect(x, y, x + iw, y + ih);
  x += iw;
  CClientDC dc(CWnd::FromHandle(h));
  int tw = dc.GetTextExtent(item->text.c_str(), int(item->text.size())).cx;
  g.label = CRect(x, y, x + tw + 4, y + ih);
  return g;
}

// Sends an item notification and returns the reply, which callers treat as a veto for the "ing"
// codes. A null item leaves its half of the structure zeroed. The mask does not offer the text.
LRESULT TreeNotify(HWND h, UINT code, UINT action, HTREEITEM oldItem, HTREEITEM newItem, CPoint pt = CPoint()) {
  NMTREEVIEW nm{};
  nm.action = action;
  auto fill = [](TVITEM& t, HTREEITEM i) {
    if (!i) return;
    t.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    t.hItem = i;
    t.lParam = i->data;
    t.state = i->state;
    t.iImage = i->image;
    t.iSelectedImage = i->selectedImage;
  };
  fill(nm.itemOld, oldItem);
  fill(nm.itemNew, newItem);
  nm.ptDrag = pt;
  return SendNotify(h, &nm.hdr, code);
}

// The common path for changing the selection; a null item clears it. It asks first, then updates
// the state and reports. Selecting the current item again succeeds without notifications.
bool DoSelect(HWND h, HTREEITEM item, UINT action) {
  TreeState* s = TreeOf(h);
  if (!s || (item && !Valid(*s, item))) return false;
  if (s->selected == item) return true;
  HTREEITEM old = s->selected;
  if (TreeNotify(h, TVN_SELCHANGINGW, action, old, item)) return false;  // vetoed
  // The handler may have destroyed the window or deleted the item.
  s = TreeOf(h);
  if (!s || (item && !Valid(*s, item))) return false;
  // If the handler deleted the old item, its memory must not be touched, and TVN_SELCHANGED
  // reports null in its place.
  if (Valid(*s, old)) old->state &= ~UINT(TVIS_SELECTED);
  else old = nullptr;
  if (item) item->state |= TVIS_SELECTED;
  s->selected = item;
  // Selecting an item makes its ancestors expanded and the item visible.
  if (item) {
    // The bits are set directly, so the ancestors open without expand notifications, and
    // EnsureVisible then finds them already open.
    for (HTREEITEM p = item->parent; p && p->parent; p = p->parent) p->state |= TVIS_EXPANDED;
    TreeOfWindow(h).EnsureVisible(item);
  }
  TreeNotify(h, TVN_SELCHANGEDW, action, old, item);
  if (::IsWindow(h)) CWnd::FromHandle(h)->Invalidate();
  return true;
}

// Keeps the vertical scroll bar as a tree view does: range 0 to the last
// visible row, a page of the rows that fit, the position at the first row
// shown; the bar shows (and takes its width from the client area) only
// while the rows do not all fit, and the first row shown never leaves empty
// rows below the last one. Showing or hiding the bar sends the tree WM_SIZE
// (its owner-drawn subclasses follow their client width through it).
void UpdateScroll(HWND h) {
  TreeState* s = TreeOf(h);
  CWnd* w = CWnd::FromHandle(h);
  if (!s || !w || !::IsWindow(h)) return;
  const auto v = Visible(*s);
  CRect rc;
  w->GetClientRect(&rc);
  const int rows = int(v.size());
  // At least one row, even when the window is shorter than a row.
  const int page = std::max(1, rc.Height() / ItemHeight(h, *s));
  // With 10 rows and a page of 4 the top can be at most 6, so a first row of 8 is pulled back to
  // 6.
  int top = std::clamp(FirstVisibleIndex(*s, v), 0, std::max(0, rows - page));
  s->firstVisible = v.empty() ? nullptr : v[size_t(top)];
  const bool needed = rows > page && !(w->GetStyle() & TVS_NOSCROLL);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = needed ? rows - 1 : 0;
  si.nPage = needed ? UINT(page) : 0;
  si.nPos = needed ? top : 0;
  w->SetScrollInfo(SB_VERT, &si, FALSE);
  // ModifyStyle reports whether the style changed. The WM_SIZE sent below comes back into this
  // function, and since the style is then already right, the recursion ends there.
  if (w->ModifyStyle(needed ? 0 : WS_VSCROLL, needed ? WS_VSCROLL : 0)) {
    w->Invalidate();
    // The bar took or gave back client width: the window hears of its new
    // client size, as when a scroll bar comes or goes on any window.
    w->GetClientRect(&rc);
    ::SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
  }
}

// Returns true without notifying when the item is already in the wanted state, and false for an
// unknown item, a veto, or expanding an item without a button.
bool DoExpand(HWND h, HTREEITEM item, UINT code, UINT action = TVC_UNKNOWN) {
  TreeState* s = TreeOf(h);
  if (!s || !Valid(*s, item)) return false;
  // The low two bits hold the operation, 1 collapse, 2 expand and 3 toggle; flags above them are
  // dropped.
  UINT op = code & 0x3;
  bool expand = op == TVE_EXPAND || (op == TVE_TOGGLE && !Expanded(item));
  if (op == 0) return false;
  if (expand == Expanded(item)) return true;
  if (expand && !HasButton(item)) return false;
  UINT a = expand ? TVE_EXPAND : TVE_COLLAPSE;
  (void)action;
  if (TreeNotify(h, TVN_ITEMEXPANDINGW, a, nullptr, item)) return false;  // vetoed
  // Handlers often fill in children at this point, and may also have deleted the item or the
  // window.
  s = TreeOf(h);
  if (!s || !Valid(*s, item)) return false;
  // The "once" bit stays set after a later collapse, the plain one does not.
  if (expand) item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else item->state &= ~UINT(TVIS_EXPANDED);
  // Collapsing over the selection moves it to the collapsed item.
  if (!expand && s->selected) {
    // Starts at the parent of the selection, so collapsing the selected item itself changes
    // nothing. The move goes through DoSelect and can be vetoed.
    for (HTREEITEM p = s->selected->parent; p; p = p->parent)
      if (p == item) {
        DoSelect(h, item, TVC_UNKNOWN);
        break;
      }
  }
  if ((s = TreeOf(h))) {
    auto v = Visible(*s);
    // If the collapse hid the top row, the view returns to the first item.
    if (std::find(v.begin(), v.end(), s->firstVisible) == v.end()) s->firstVisible = v.empty() ? nullptr : v.front();
  }
  TreeNotify(h, TVN_ITEMEXPANDEDW, a, nullptr, item);
  UpdateScroll(h);
  if (::IsWindow(h)) CWnd::FromHandle(h)->Invalidate();
  return true;
}

// Takes the subtree out of use but frees no memory: children go first, from last to first, then
// the item, and stored pointers to it are cleared. The caller must still unlink and free the
// nodes.
void DeleteSubtree(HWND h, TreeState& s, HTREEITEM item) {
  for (auto it = item->children.rbegin(); it != item->children.rend(); ++it) DeleteSubtree(h, s, *it);
  // Sent while the item is still live, so the handler can query it.
  TreeNotify(h, TVN_DELETEITEMW, 0, item, nullptr);
  s.live.erase(item);
  if (s.selected == item) s.selected = nullptr;
  if (s.dropHilite == item) s.dropHilite = nullptr;
  if (s.firstVisible == item) s.firstVisible = nullptr;
  if (s.dragItem == item) s.dragItem = nullptr;
}

// Frees what is below the item but not the item, because the root is a member of TreeState and
// must not be deleted. Sends no notifications.
void FreeSubtree(HTREEITEM item) {
  for (HTREEITEM c : item->children) {
    FreeSubtree(c);
    delete c;
  }
  item->children.clear();
}

// Fills in flags and hItem for the point in info->pt. Outside the client area flags may combine,
// such as above and to the left, and no item is given.
void TreeHit(HWND h, TreeState& s, TVHITTESTINFO* info) {
  info->flags = 0;
  info->hItem = nullptr;
  CRect rc;
  CWnd::FromHandle(h)->GetClientRect(&rc);
  CPoint pt = info->pt;
  if (pt.y < 0) info->flags |= TVHT_ABOVE;
  if (pt.y >= rc.bottom) info->flags |= TVHT_BELOW;
  if (pt.x < 0) info->flags |= TVHT_TOLEFT;
  if (pt.x >= rc.right) info->flags |= TVHT_TORIGHT;
  if (info->flags) return;
  auto v = Visible(s);
  // With first row 5, row height 17 and y 40, the point is in the third row shown, 40 / 17 = 2,
  // which is row 7 of the list.
  int row = FirstVisibleIndex(s, v) + pt.y / ItemHeight(h, s);
  if (row >= int(v.size())) {
    info->flags = TVHT_NOWHERE;
    return;
  }
  HTREEITEM item = v[size_t(row)];
  ItemGeometry g = Geometry(h, s, item, pt.y / ItemHeight(h, s));
  info->hItem = item;
  // The cells are tested from right to left, so comparing left edges is enough. The width checks
  // skip cells the tree does not use.
  if (pt.x >= g.label.right) info->flags = TVHT_ONITEMRIGHT;
  else if (pt.x >= g.label.left) info->flags = TVHT_ONITEMLABEL;
  else if (pt.x >= g.icon.left && g.icon.Width() > 0) info->flags = TVHT_ONITEMICON;
  else if (pt.x >= g.stateIcon.left && g.stateIcon.Width() > 0) info->flags = TVHT_ONITEMSTATEICON;
  else if (g.button.PtInRect(pt) && HasButton(item) && (CWnd::FromHandle(h)->GetStyle() & TVS_HASBUTTONS) &&
           (Depth(item) > 0 || RootIndent(h)))
    info->flags = TVHT_ONITEMBUTTON;
  else info->flags = TVHT_ONITEMINDENT;
}

// Paints the background and then the rows that fit, offering custom draw before and after the
// whole and, if the first reply asks for it, around the items.
void PaintTree(HWND h, CDC& dc) {
  TreeState* s = TreeOf(h);
  if (!s) return;
  CWnd* w = CWnd::FromHandle(h);
  CRect rc;
  w->GetClientRect(&rc);
  COLORREF bk = s->bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s->bk;
  dc.FillSolidRect(&rc, bk);
  NMTVCUSTOMDRAW cd{};
  cd.nmcd.hdc = dc.m_hDC;
  cd.nmcd.rc = rc;
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  LRESULT pre = SendNotify(h, &cd.nmcd.hdr, NM_CUSTOMDRAW);
  // The handler may have drawn everything itself, or destroyed the window.
  if (!(s = TreeOf(h)) || (pre & CDRF_SKIPDEFAULT)) return;
  DWORD style = w->GetStyle();
  bool focused = CWnd::GetFocus() == w;
  auto v = Visible(*s);
  int first = FirstVisibleIndex(*s, v);
  int ih = ItemHeight(h, *s);
  for (int i = first, row = 0; i < int(v.size()) && row * ih < rc.bottom; ++i, ++row) {
    // v is a snapshot taken before the loop, and custom-draw handlers run during it, so the item
    // is checked again before use.
    if (!(s = TreeOf(h)) || !Valid(*s, v[size_t(i)])) return;
    HTREEITEM item = v[size_t(i)];
    ItemGeometry g = Geometry(h, *s, item, row);
    // Without the focus the selection is drawn plain unless TVS_SHOWSELALWAYS is set.
    bool selected = (item->state & TVIS_SELECTED) && (focused || (style & TVS_SHOWSELALWAYS));
    bool hilite = selected || (item->state & TVIS_DROPHILITED);
    cd.nmcd.dwItemSpec = DWORD_PTR(item);
    cd.nmcd.rc = g.row;
    cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (focused && (item->state & TVIS_SELECTED) ? CDIS_FOCUS : 0);
    cd.nmcd.lItemlParam = item->data;
    // Colours are set before the item notification so that the handler can replace them; drawing
    // below uses whatever is in cd afterwards.
    cd.clrText = hilite ? GetSysColor(COLOR_HIGHLIGHTTEXT) : (s->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s->text);
    cd.clrTextBk = hilite ? GetSysColor(COLOR_HIGHLIGHT) : bk;
    cd.iLevel = Depth(item);
    LRESULT a = 0;
    if (pre & CDRF_NOTIFYITEMDRAW) {
      cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      a = SendNotify(h, &cd.nmcd.hdr, NM_CUSTOMDRAW);
      if (!(s = TreeOf(h)) || !Valid(*s, item)) return;
      if (a & CDRF_SKIPDEFAULT) continue;
    }
    // Lines to the parent and siblings.
    if ((style & TVS_HASLINES) && (Depth(item) > 0 || RootIndent(h))) {
      CPen dotted(PS_DOT, 1, GetSysColor(COLOR_GRAYTEXT));
      CPen* old = dc.SelectObject(&dotted);
      int cx = g.button.CenterPoint().x, cy = g.row.CenterPoint().y;
      dc.MoveTo(cx, cy);
      dc.LineTo(g.button.right, cy);
      dc.MoveTo(cx, g.row.top);
      // Under the last sibling there is nothing to connect, so the vertical line ends at the
      // middle of the row.
      bool last = item->parent->children.back() == item;
      dc.LineTo(cx, last ? cy : g.row.bottom);
      dc.SelectObject(old);
    }
    if ((style & TVS_HASBUTTONS) && HasButton(item) && (Depth(item) > 0 || RootIndent(h))) {
      CPoint c = CPoint(g.button.CenterPoint().x, g.row.CenterPoint().y);
      // Nine pixels square around the centre. LineTo leaves out its end point, so -2 to +3 draws
      // five pixels, also centred.
      CRect box(c.x - 4, c.y - 4, c.x + 5, c.y + 5);
      CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
      CPen* old = dc.SelectObject(&pen);
      CBrush white(GetSysColor(COLOR_WINDOW));
      CBrush* oldBrush = dc.SelectObject(&white);
      dc.Rectangle(&box);
      dc.SelectObject(oldBrush);
      CPen ink(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
      dc.SelectObject(&ink);
      dc.MoveTo(c.x - 2, c.y);
      dc.LineTo(c.x + 3, c.y);
      // The horizontal stroke alone is the minus; a collapsed item gets the second stroke that
      // makes it a plus.
      if (!Expanded(item)) {
        dc.MoveTo(c.x, c.y - 2);
        dc.LineTo(c.x, c.y + 3);
      }
      // Puts the original pen back before pen and ink go out of scope, since a selected pen must
      // not be deleted.
      dc.SelectObject(old);
    }
    if (style & TVS_CHECKBOXES) {
      // A box of 13 pixels centred in the row: with height 17 it starts 2 pixels down.
      CRect b(g.stateIcon.left + 1, g.row.top + (ih - 13) / 2, g.stateIcon.left + 14, g.row.top + (ih - 13) / 2 + 13);
      dc.DrawFrameControl(&b, DFC_BUTTON, DFCS_BUTTONCHECK | ((item->state & TVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? DFCS_CHECKED : 0));
    }
    if (s->images[TVSIL_NORMAL]) DrawImage(s->images[TVSIL_NORMAL], (item->state & TVIS_SELECTED) ? item->selectedImage : item->image, dc, g.icon.TopLeft(), ILD_NORMAL);
    CRect label = (style & TVS_FULLROWSELECT) ? CRect(g.label.left, g.row.top, rc.right, g.row.bottom) : g.label;
    // The background is already filled with bk, so the label is filled only for a highlight or a
    // colour the handler changed.
    if (hilite || cd.clrTextBk != bk) dc.FillSolidRect(&label, cd.clrTextBk);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(cd.clrText);
    CRect t = g.label;
    t.left += 2;
    dc.DrawText(item->text.c_str(), int(item->text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    if (focused && (item->state & TVIS_SELECTED)) dc.DrawFocusRect(&label);
    if (a & CDRF_NOTIFYPOSTPAINT) {
      cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
      SendNotify(h, &cd.nmcd.hdr, NM_CUSTOMDRAW);
    }
  }
  if ((pre & CDRF_NOTIFYPOSTPAINT) && TreeOf(h)) {
    cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
    cd.nmcd.rc = rc;
    SendNotify(h, &cd.nmcd.hdr, NM_CUSTOMDRAW);
  }
}

}  // namespace

// Turns window messages into calls to the helpers above. With handled false the message also gets
// its default processing, which creation, destruction and sizing need.
LRESULT TreeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  *handled = true;
  CWnd* w = CWnd::FromHandle(h);
  auto* tree = static_cast<CTreeCtrl*>(w);
  switch (msg) {
    case WM_CREATE: Trees()[h]; *handled = false; return 0;
    case WM_NCDESTROY:
      // Frees the nodes left at destruction without sending TVN_DELETEITEM. The root itself goes
      // with the map entry.
      if (TreeState* s = TreeOf(h)) FreeSubtree(&s->root);
      Trees().erase(h);
      *handled = false;
      return 0;
    // Keeps a dialog from using the arrow keys and characters for its own navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: {
      CPaintDC dc(w);
      PaintTree(h, dc);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      NMHDR nm{};
      SendNotify(h, &nm, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      if (::IsWindow(h)) w->Invalidate();
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TreeState* s = TreeOf(h);
      if (!s) return 0;
      TVHITTESTINFO hi{};
      hi.pt = CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      TreeHit(h, *s, &hi);
      bool full = (w->GetStyle() & TVS_FULLROWSELECT) != 0;
      // With full-row selection the space beside the label and the indent count as the item too.
      bool onItem = hi.hItem && ((hi.flags & TVHT_ONITEM) || (full && (hi.flags & (TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT))));
      if (msg == WM_LBUTTONDBLCLK) {
        NMHDR nm{};
        // A nonzero reply to NM_DBLCLK suppresses the toggle. DoExpand checks the item again, as
        // the handler may have deleted it.
        if (SendNotify(h, &nm, NM_DBLCLK) == 0 && onItem && ::IsWindow(h)) DoExpand(h, hi.hItem, TVE_TOGGLE, TVC_BYMOUSE);
        return 0;
      }
      // A click on the button or the check box acts on the item without selecting it or arming a
      // drag.
      if (msg == WM_LBUTTONDOWN && (hi.flags & TVHT_ONITEMBUTTON)) {
        DoExpand(h, hi.hItem, TVE_TOGGLE, TVC_BYMOUSE);
      } else if (msg == WM_LBUTTONDOWN && (hi.flags & TVHT_ONITEMSTATEICON)) {
        UINT st = hi.hItem->state & TVIS_STATEIMAGEMASK;
        // Switches between state image 1 and 2 and keeps the other state bits.
        hi.hItem->state = (hi.hItem->state & ~UINT(TVIS_STATEIMAGEMASK)) |
                          (st == INDEXTOSTATEIMAGEMASK(2) ? INDEXTOSTATEIMAGEMASK(1) : INDEXTOSTATEIMAGEMASK(2));
        w->Invalidate();
      } else if (onItem) {
        // The drag is armed before DoSelect, whose notifications could leave s pointing at freed
        // state.
        s->dragArmed = true;
        s->rightDrag = msg == WM_RBUTTONDOWN;
        s->dragStart = hi.pt;
        s->dragItem = hi.hItem;
        if (msg == WM_LBUTTONDOWN) DoSelect(h, hi.hItem, TVC_BYMOUSE);
        else if (TreeState* again = TreeOf(h)) again->dropHilite = nullptr;
      }
      if (!::IsWindow(h)) return 0;
      NMHDR nm{};
      // Sent for presses away from any item as well.
      SendNotify(h, &nm, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_RCLICK);
      return 0;
    }
    case WM_MOUSEMOVE: {
      TreeState* s = TreeOf(h);
      // The pressed item may have been deleted since the button went down.
      if (!s || !s->dragArmed || !Valid(*s, s->dragItem)) return 0;
      // The button that armed the drag must still be held; it may have been released over another
      // window.
      if (!(wp & (s->rightDrag ? MK_RBUTTON : MK_LBUTTON))) return 0;
      CPoint pt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      // Movement past the system drag distance on either axis starts the drag; smaller jitter
      // remains a click.
      if (std::abs(pt.x - s->dragStart.x) > GetSystemMetrics(SM_CXDRAG) ||
          std::abs(pt.y - s->dragStart.y) > GetSystemMetrics(SM_CYDRAG)) {
        // Disarmed before notifying, so one press starts at most one drag. The notification gives
        // the place of the press, not the current position.
        s->dragArmed = false;
        if (!(w->GetStyle() & TVS_DISABLEDRAGDROP))
          TreeNotify(h, s->rightDrag ? TVN_BEGINRDRAGW : TVN_BEGINDRAGW, 0, nullptr, s->dragItem, s->dragStart);
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (TreeState* s = TreeOf(h)) s->dragArmed = false;
      return 0;
    case WM_KEYDOWN: {
      NMTVKEYDOWN kd{};
      kd.wVKey = WORD(wp);
      // The notification goes first and its reply is not used. The state is read afterwards, so
      // changes made by the handler count.
      SendNotify(h, &kd.hdr, TVN_KEYDOWN);
      TreeState* s = TreeOf(h);
      if (!s) return 0;
      auto v = Visible(*s);
      HTREEITEM cur = s->selected;
      auto at = std::find(v.begin(), v.end(), cur);
      // Without a selection idx is -1: Down then selects row 0, while Up does nothing.
      int idx = at == v.end() ? -1 : int(at - v.begin());
      switch (wp) {
        case VK_DOWN: if (idx + 1 < int(v.size())) DoSelect(h, v[size_t(idx + 1)], TVC_BYKEYBOARD); break;
        case VK_UP: if (idx > 0) DoSelect(h, v[size_t(idx - 1)], TVC_BYKEYBOARD); break;
        case VK_HOME: if (!v.empty()) DoSelect(h, v.front(), TVC_BYKEYBOARD); break;
        case VK_END: if (!v.empty()) DoSelect(h, v.back(), TVC_BYKEYBOARD); break;
        case VK_RIGHT:
          // Right opens a closed item first; on an open one it moves to the first child.
          if (cur && HasButton(cur)) {
            if (!Expanded(cur)) DoExpand(h, cur, TVE_EXPAND, TVC_BYKEYBOARD);
            else if (!cur->children.empty()) DoSelect(h, cur->children.front(), TVC_BYKEYBOARD);
          }
          break;
        case VK_LEFT:
          // Left closes an open item, otherwise moves to the parent. The second parent test keeps
          // the hidden root from being selected.
          if (cur && Expanded(cur)) DoExpand(h, cur, TVE_COLLAPSE, TVC_BYKEYBOARD);
          else if (cur && cur->parent && cur->parent->parent) DoSelect(h, cur->parent, TVC_BYKEYBOARD);
          break;
        case VK_ADD: if (cur) DoExpand(h, cur, TVE_EXPAND, TVC_BYKEYBOARD); break;
        case VK_SUBTRACT: if (cur) DoExpand(h, cur, TVE_COLLAPSE, TVC_BYKEYBOARD); break;
        case VK_SPACE:
          if (cur && (w->GetStyle() & TVS_CHECKBOXES)) tree->SetCheck(cur, !tree->GetCheck(cur));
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
      TreeState* s = TreeOf(h);
      if (!s) return 0;
      auto v = Visible(*s);
      CRect rc;
      w->GetClientRect(&rc);
      int page = std::max(1, rc.Height() / ItemHeight(h, *s));
      // The last top row that still fills the page: 10 rows with a page of 4 give 6.
      int maxTop = std::max(0, int(v.size()) - page);
      int top = FirstVisibleIndex(*s, v);
      switch (LOWORD(wp)) {
        case SB_LINEDOWN: ++top; break;
        case SB_LINEUP: --top; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_PAGEUP: top -= page; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = maxTop; break;
        default: break;
      }
      // The steps above may overshoot; page up from row 1 with a page of 5 gives -4, which becomes
      // 0.
      top = std::clamp(top, 0, maxTop);
      s->firstVisible = v.empty() ? nullptr : v[size_t(top)];
      UpdateScroll(h);
      w->Invalidate();
      return 0;
    }
    case WM_SIZE:
      UpdateScroll(h);
      *handled = false;
      return 0;
    default: *handled = false; return 0;
  }
}

}  // namespace kxp

using kxp::TreeOf;
using kxp::TreeState;

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, dwStyle, rect, pParentWnd, nID);
}
// The common controls are registered first, since the window class must exist before a window of
// it is made.
BOOL CTreeCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  kxp::RegisterCommonControls();
  return CWnd::CreateEx(dwExStyle, WC_TREEVIEW, L"", dwStyle, rect, pParentWnd, nID);
}

// Creates the node, fills in the fields named by the mask, links it among its siblings and marks
// it live. Returns null if the window has no tree state or the parent is not a live item.
HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT p) {
  TreeState* s = TreeOf(m_hWnd);
  if (!s || !p) return nullptr;
  // TVI_ROOT and null both mean the hidden root, which is not in live and so skips the check
  // below.
  HTREEITEM parent = (p->hParent == TVI_ROOT || !p->hParent) ? &s->root : p->hParent;
  if (parent != &s->root && !kxp::Valid(*s, parent)) return nullptr;
  auto* node = new TreeNodeTag;
  node->parent = parent;
  const TVITEM& it = p->item;
  if (it.mask & TVIF_TEXT) node->text = it.pszText ? it.pszText : L"";
  if (it.mask & TVIF_IMAGE) node->image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) node->selectedImage = it.iSelectedImage;
  if (it.mask & TVIF_PARAM) node->data = it.lParam;
  // The selected bit is dropped because the selection must go through DoSelect, which keeps the
  // bit and s->selected in step.
  if (it.mask & TVIF_STATE) node->state = it.state & it.stateMask & ~UINT(TVIS_SELECTED);
  if (it.mask & TVIF_CHILDREN) node->childrenFlag = it.cChildren ? 1 : 0;
  // In a tree with check boxes a new item starts unchecked unless the caller gave a state image.
  if ((GetStyle() & TVS_CHECKBOXES) && !(node->state & TVIS_STATEIMAGEMASK)) node->state |= INDEXTOSTATEIMAGEMASK(1);
  auto& kids = parent->children;
  HTREEITEM after = p->hInsertAfter;
  // The end is the default, and also serves when the item to insert after is not a child of this
  // parent.
  auto pos = kids.end();
  if (after == TVI_FIRST) {
    pos = kids.begin();
  } else if (after == TVI_SORT) {
    // Goes before the first sibling with greater text, ignoring case: "bee" lands between "Ant"
    // and "Cat", and equal texts keep insertion order. This relies on the siblings being sorted
    // already.
    pos = std::find_if(kids.begin(), kids.end(), [&](HTREEITEM k) {
      return kxp::LowerText(k->text).compare(kxp::LowerText(node->text)) > 0;
    });
  } else if (after != TVI_LAST && after) {
    auto f = std::find(kids.begin(), kids.end(), after);
    if (f != kids.end()) pos = f + 1;
  }
  kids.insert(pos, node);
  s->live.insert(node);
  if (!s->firstVisible) s->firstVisible = node;
  kxp::UpdateScroll(m_hWnd);
  Invalidate();
  return node;
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR text, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                                LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCT is{};
  is.hParent = hParent;
  is.hInsertAfter = hInsertAfter;
  is.item.mask = nMask;
  // The cast only satisfies the structure's type; the text is copied and not written to.
  is.item.pszText = const_cast<LPWSTR>(text);
  is.item.iImage = nImage;
  is.item.iSelectedImage = nSelectedImage;
  is.item.state = nState;
  is.item.stateMask = nStateMask;
  is.item.lParam = lParam;
  return InsertItem(&is);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int nImage, int nSelectedImage, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, nImage, nSelectedImage, 0, 0, 0, hParent, hInsertAfter);
}

// Null or TVI_ROOT empties the tree. Otherwise the order matters: notify and unregister the
// subtree, unlink it from its parent, then free it.
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
  TreeState* s = TreeOf(m_hWnd);
  if (!s) return FALSE;
  if (hItem == TVI_ROOT || !hItem) return DeleteAllItems();
  if (!kxp::Valid(*s, hItem)) return FALSE;
  bool hadSelection = false;
  // Finds out whether the selection lies in the subtree while the nodes can still be walked.
  for (HTREEITEM p = s->selected; p; p = p->parent)
    if (p == hItem) hadSelection = true;
  kxp::DeleteSubtree(m_hWnd, *s, hItem);
  // A delete handler may have destroyed the window, which frees the nodes, so nothing of the item
  // may be touched then.
  if (!(s = TreeOf(m_hWnd))) return FALSE;
  auto& kids = hItem->parent->children;
  kids.erase(std::find(kids.begin(), kids.end(), hItem));
  kxp::FreeSubtree(hItem);
  delete hItem;
  // The selection is simply dropped; no neighbour is selected and no selection notification is
  // sent.
  if (hadSelection) s->selected = nullptr;
  auto v = kxp::Visible(*s);
  if (std::find(v.begin(), v.end(), s->firstVisible) == v.end()) s->firstVisible = v.empty() ? nullptr : v.front();
  kxp::UpdateScroll(m_hWnd);
  Invalidate();
  return TRUE;
}

// Removes top-level items from the last to the first through DeleteItem, so delete notifications
// are sent. The state is fetched for each round because a handler may destroy the window.
BOOL CTreeCtrl::DeleteAllItems() {
  TreeState* s = TreeOf(m_hWnd);
  if (!s) return FALSE;
  while ((s = TreeOf(m_hWnd)) && !s->root.children.empty()) DeleteItem(s->root.children.back());
  return TRUE;
}

// Counts all items, those under collapsed parents included.
UINT CTreeCtrl::GetCount() const {
  TreeState* s = TreeOf(m_hWnd);
  return s ? UINT(s->live.size()) : 0;
}
// The number of whole rows that fit in the window, not the number of items showing.
UINT CTreeCtrl::GetVisibleCount() const {
  TreeState* s = TreeOf(m_hWnd);
  if (!s) return 0;
  CRect rc;
  GetClientRect(&rc);
  return UINT(rc.Height() / kxp::ItemHeight(m_hWnd, *s));
}

// The first group of codes ignores h, so it is answered before h is checked; the second needs a
// live item. Null means there is no such item.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM h, UINT code) const {
  TreeState* s = TreeOf(m_hWnd);
  if (!s) return nullptr;
  switch (code) {
    case TVGN_ROOT: return s->root.children.empty() ? nullptr : s->root.children.front();
    case TVGN_CARET: return s->selected;
    case TVGN_DROPHILITE: return s->dropHilite;
    case TVGN_FIRSTVISIBLE: return s->firstVisible;
    // The last item not hidden by a collapsed parent, which may lie below the visible part of the
    // window.
    case TVGN_LASTVISIBLE: {
      auto v = kxp::Visible(*s);
      return v.empty() ? nullptr : v.back();
    }
    default: break;
  }
  if (!kxp::Valid(*s, h)) return nullptr;
  switch (code) {
    case TVGN_CHILD: return h->children.empty() ? nullptr : h->children.front();
    // The hidden root is not given out; a top-level item has no parent for callers.
    case TVGN_PARENT: return h->parent == &s->root ? nullptr : h->parent;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      auto& k = h->parent->children;
      auto it = std::find(k.begin(), k.end(), h);
      if (code == TVGN_NEXT) return it + 1 == k.end() ? nullptr : *(it + 1);
      return it == k.begin() ? nullptr : *(it - 1);
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      auto v = kxp::Visible(*s);
      auto it = std::find(v.begin(), v.end(), h);
      // An item under a collapsed one is not in the list and has no visible neighbours.
      if (it == v.end()) return nullptr;
      if (code == TVGN_NEXTVISIBLE) return it + 1 == v.end() ? nullptr : *(it + 1);
      return it == v.begin() ? nullptr : *(it - 1);
    }
    default: return nullptr;
  }
}
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM h) const {
  if (h == TVI_ROOT || !h) return GetRootItem();
  return GetNextItem(h, TVGN_CHILD);
}
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM h) const { return GetNextItem(h, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM h) const { return GetNextItem(h, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM h) const { return GetNextItem(h, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM h) const { return GetNextItem(h, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM h) const { return GetNextItem(h, TVGN_PREVIOUSVISIBLE); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
// Follows the button rule, so an item with a forced flag can answer true without child nodes.
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM h) const {
  TreeState* s = TreeOf(m_hWnd);
  return s && kxp::Valid(*s, h) && kxp::HasButton(h);
}

// Fills in the fields the mask asks for and leaves the others as they are.
BOOL CTreeCtrl::GetItem(TVITEM* p) const {
  TreeState* s = TreeOf(m_hWnd);
  if (!s || !p || !kxp::Valid(*s, p->hItem)) return FALSE;
  HTREEITEM i = p->hItem;
  if ((p->mask & TVIF_TEXT) && p->pszText && p->cchTextMax > 0) {
    // Room is kept for the terminator: cchTextMax 4 with "Folder" gives "Fol".
    size_t n = std::min(i->text.size(), size_t(p->cchTextMax - 1));
    i->text.copy(p->pszText, n);
    p->pszText[n] = 0;
  }
  if (p->mask & TVIF_IMAGE) p->iImage = i->image;
  if (p->mask & TVIF_SELECTEDIMAGE) p->iSelectedImage = i->selectedImage;
  if (p->mask & TVIF_PARAM) p->lParam = i->data;
  if (p->mask & TVIF_STATE) p->state = i->state & p->stateMask;
  if (p->mask & TVIF_CHILDREN) p->cChildren = kxp::HasButton(i) ? 1 : 0;
  return TRUE;
}

// The setters for text, data, state and image all end here.
BOOL CTreeCtrl::SetItem(TVITEM* p) {
  TreeState* s = TreeOf(m_hWnd);
  if (!s || !p || !kxp::Valid(*s, p->hItem)) return FALSE;
  HTREEITEM i = p->hItem;
  if (p->mask & TVIF_TEXT) i->text = p->pszText ? p->pszText : L"";
  if (p->mask & TVIF_IMAGE) i->image = p->iImage;
  if (p->mask & TVIF_SELECTEDIMAGE) i->selectedImage = p->iSelectedImage;
  if (p->mask & TVIF_PARAM) i->data = p->lParam;
  if (p->mask & TVIF_CHILDREN) i->childrenFlag = p->cChildren ? 1 : 0;
  if (p->mask & TVIF_STATE) {
    // Expanded and selected are taken out of the plain copy, as they need the extra steps below.
    // Bits outside stateMask keep their value.
    UINT mask = p->stateMask & ~UINT(TVIS_SELECTED | TVIS_EXPANDED);
    i->state = (i->state & ~mask) | (p->state & mask);
    // Changes the bit without expand notifications, unlike Expand.
    if (p->stateMask & TVIS_EXPANDED) i->state = (i->state & ~UINT(TVIS_EXPANDED)) | (p->state & TVIS_EXPANDED);
    // Can be vetoed, and SetItem still returns TRUE. Its handlers may also change the tree, so the
    // code after it works from the window handle.
    if (p->stateMask & TVIS_SELECTED) kxp::DoSelect(m_hWnd, (p->state & TVIS_SELECTED) ? i : nullptr, TVC_UNKNOWN);
    if (p->stateMask & TVIS_EXPANDED) kxp::UpdateScroll(m_hWnd);
  }
  Invalidate();
  return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM h) const {
  TreeState* s = TreeOf(m_hWnd);
  return s && kxp::Valid(*s, h) ? CString(h->text.c_str()) : CString();
}
BOOL CTreeCtrl::SetItemText(HTREEITEM h, LPCTSTR text) {
  TVITEM t{};
  t.mask = TVIF_TEXT;
  t.hItem = h;
  t.pszText = const_cast<LPWSTR>(text);
  return SetItem(&t);
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM h) const {
  TreeState* s = TreeOf(m_hWnd);
  return s && kxp::Valid(*s, h) ? DWORD_PTR(h->data) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM h, DWORD_PTR d) {
  TVITEM t{};
  t.mask = TVIF_PARAM;
  t.hItem = h;
  t.lParam = LPARAM(d);
  return SetItem(&t);
}
UINT CTreeCtrl::GetItemState(HTREEITEM h, UINT mask) const {
  TreeState* s = TreeOf(m_hWnd);
  return s && kxp::Valid(*s, h) ? h->state & mask : 0;
}
BOOL CTreeCtrl::SetItemState(HTREEITEM h, UINT state, UINT mask) {
  TVITEM t{};
  t.mask = TVIF_STATE;
  t.hItem = h;
  t.state = state;
  t.stateMask = mask;
  return SetItem(&t);
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM h, int& img, int& sel) const {
  TreeState* s = TreeOf(m_hWnd);
  if (!s || !kxp::Valid(*s, h)) return FALSE;
  img = h->image;
  sel = h->selectedImage;
  return TRUE;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM h, int img, int sel) {
  TVITEM t{};
  t.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  t.hItem = h;
  t.iImage = img;
  t.iSelectedImage = sel;
  return SetItem(&t);
}
BOOL CTreeCtrl::GetCheck(HTREEITEM h) const { return GetItemState(h, TVIS_STATEIMAGEMASK) == UINT(INDEXTOSTATEIMAGEMASK(2)); }
// State image 2 is checked and 1 unchecked; the mask leaves the item's other state alone.
BOOL CTreeCtrl::SetCheck(HTREEITEM h, BOOL f) { return SetItemState(h, INDEXTOSTATEIMAGEMASK(f ? 2 : 1), TVIS_STATEIMAGEMASK); }

BOOL CTreeCtrl::Expand(HTREEITEM h, UINT code) { return kxp::DoExpand(m_hWnd, h, code) ? TRUE : FALSE; }
BOOL CTreeCtrl::Select(HTREEITEM h, UINT code) {
  TreeState* s = TreeOf(m_hWnd);
  if (!s) return FALSE;
  if (code == TVGN_CARET) return kxp::DoSelect(m_hWnd, h, TVC_UNKNOWN) ? TRUE : FALSE;
  if (code == TVGN_DROPHILITE) return SelectDropTarget(h);
  if (code == TVGN_FIRSTVISIBLE) return SelectSetFirstVisible(h);
  return FALSE;
}
BOOL CTreeCtrl::SelectItem(HTREEITEM h) { return Select(h, TVGN_CARET); }
// Null clears the mark. It is separate from the selection and sends no notification.
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM h) {
  TreeState* s = TreeOf(m_hWnd);
  if (!s || (h && !kxp::Valid(*s, h))) return FALSE;
  if (kxp::Valid(*s, s->dropHilite)) s->dropHilite->state &= ~UINT(TVIS_DROPHILITED);
  s->dropHilite = h;
  if (h) h->state |= TVIS_DROPHILITED;
  Invalidate();
  return TRUE;
}
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM h) {
  TreeState* s = TreeOf(m_hWnd);
  if (!s || !kxp::Valid(*s, h)) return FALSE;
  // Opens the ancestors without notifications so that the item is in the visible list, where
  // UpdateScroll looks it up. Near the end of the list UpdateScroll may put the top row higher
  // than h.
  for (HTREEITEM p = h->parent; p && p->parent; p = p->parent) p->state |= TVIS_EXPANDED;
  s->firstVisible = h;
  kxp::UpdateScroll(m_hWnd);
  Invalidate();
  return TRUE;
}

// Scrolls as little as needed to bring the item into view. Closed ancestors are opened through
// DoExpand, so notifications go out and the tree must be checked again afterwards.
BOOL CTreeCtrl::EnsureVisible(HTREEITEM h) {
  TreeState* s = TreeOf(m_hWnd);
  if (!s || !kxp::Valid(*s, h)) return FALSE;
  for (HTREEITEM p = h->parent; p && p->parent; p = p->parent)
    if (!kxp::Expanded(p)) kxp::DoExpand(m_hWnd, p, TVE_EXPAND);
  if (!(s = TreeOf(m_hWnd)) || !kxp::Valid(*s, h)) return FALSE;
  auto v = kxp::Visible(*s);
  int idx = int(std::find(v.begin(), v.end(), h) - v.begin());
  int top = kxp::FirstVisibleIndex(*s, v);
  int page = std::max(1, int(GetVisibleCount()));
  // With top 0 and a page of 5, item 7 moves the top to 3, making it the last row shown; an item
  // above the view becomes the first.
  if (idx < top) top = idx;
  else if (idx >= top + page) top = idx - page + 1;
  s->firstVisible = v[size_t(top)];
  kxp::UpdateScroll(m_hWnd);
  Invalidate();
  return TRUE;
}

// Fails for an item under a collapsed one. An item scrolled out of view still gets a rectangle,
// outside the client area.
BOOL CTreeCtrl::GetItemRect(HTREEITEM h, LPRECT lpRect, BOOL bTextOnly) const {
  TreeState* s = TreeOf(m_hWnd);
  if (!s || !lpRect || !kxp::Valid(*s, h)) return FALSE;
  auto v = kxp::Visible(*s);
  auto it = std::find(v.begin(), v.end(), h);
  if (it == v.end()) return FALSE;
  int row = int(it - v.begin()) - kxp::FirstVisibleIndex(*s, v);
  kxp::ItemGeometry g = kxp::Geometry(m_hWnd, *s, h, row);
  *lpRect = bTextOnly ? g.label : g.row;
  return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* p) const {
  TreeState* s = TreeOf(m_hWnd);
  if (!s || !p) return nullptr;
  kxp::TreeHit(m_hWnd, *s, p);
  return p->hItem;
}
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  TVHITTESTINFO hi{};
  hi.pt = pt;
  HTREEITEM r = HitTest(&hi);
  if (pFlags) *pFlags = hi.flags;
  return r;
}

// Sorts the direct children, not deeper levels, ignoring case. The sort is stable, so items with
// equal text keep their order.
BOOL CTreeCtrl::SortChildren(HTREEITEM h) {
  TreeState* s = TreeOf(m_hWnd);
  if (!s) return FALSE;
  HTREEITEM node = (h == TVI_ROOT || !h) ? &s->root : h;
  if (node != &s->root && !kxp::Valid(*s, node)) return FALSE;
  std::stable_sort(node->children.begin(), node->children.end(), [](HTREEITEM a, HTREEITEM b) {
    return kxp::LowerText(a->text) < kxp::LowerText(b->text);
  });
  Invalidate();
  return TRUE;
}
BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB p) {
  TreeState* s = TreeOf(m_hWnd);
  if (!s || !p || !p->lpfnCompare) return FALSE;
  HTREEITEM node = (p->hParent == TVI_ROOT || !p->hParent) ? &s->root : p->hParent;
  if (node != &s->root && !kxp::Valid(*s, node)) return FALSE;
  // A copy is sorted because the callback is foreign code that may change the tree. If the window
  // or parent is gone, or the number of children differs afterwards, the result is dropped.
  auto kids = node->children;
  // The callback gets the items' data values, not their handles; a negative result puts the first
  // one ahead.
  std::stable_sort(kids.begin(), kids.end(), [&](HTREEITEM a, HTREEITEM b) { return p->lpfnCompare(a->data, b->data, p->lParam) < 0; });
  if (!(s = TreeOf(m_hWnd)) || (node != &s->root && !kxp::Valid(*s, node)) || kids.size() != node->children.size()) return FALSE;
  node->children = kids;
  Invalidate();
  return TRUE;
}

UINT CTreeCtrl::GetIndent() const {
  TreeState* s = TreeOf(m_hWnd);
  return s ? UINT(s->indent) : 0;
}
void CTreeCtrl::SetIndent(UINT n) {
  if (TreeState* s = TreeOf(m_hWnd)) {
    // Keeps the indent between 5 and 1000 pixels, so 0 becomes 5.
    s->indent = std::clamp(int(n), 5, 1000);
    Invalidate();
  }
}
int CTreeCtrl::GetItemHeight() const {
  TreeState* s = TreeOf(m_hWnd);
  return s ? kxp::ItemHeight(m_hWnd, *s) : 0;
}
CImageList* CTreeCtrl::GetImageList(int n) const {
  TreeState* s = TreeOf(m_hWnd);
  return s && n >= 0 && n < 3 ? s->images[n] : nullptr;
}
// Returns the previous list, which the tree does not delete. Indexes outside 0 to 2 are refused.
CImageList* CTreeCtrl::SetImageList(CImageList* p, int n) {
  TreeState* s = TreeOf(m_hWnd);
  if (!s || n < 0 || n >= 3) return nullptr;
  CImageList* old = s->images[n];
  s->images[n] = p;
  kxp::UpdateScroll(m_hWnd);  // the row height follows the images
  Invalidate();
  return old;
}
// CLR_NONE goes back to the system colour. The result is -1 when that was in use, the same value
// as CLR_NONE, so passing the result back restores the earlier setting.
COLORREF CTreeCtrl::SetBkColor(COLORREF c) {
  TreeState* s = TreeOf(m_hWnd);
  if (!s) return CLR_NONE;
  COLORREF old = s->bk;
  s->bk = c == CLR_NONE ? CLR_DEFAULT : c;
  Invalidate();
  return old == CLR_DEFAULT ? COLORREF(-1) : old;
}
COLORREF CTreeCtrl::GetBkColor() const {
  TreeState* s = TreeOf(m_hWnd);
  return s && s->bk != CLR_DEFAULT ? s->bk : COLORREF(-1);
}
// Handles CLR_NONE and the default as SetBkColor does.
COLORREF CTreeCtrl::SetTextColor(COLORREF c) {
  TreeState* s = TreeOf(m_hWnd);
  if (!s) return CLR_NONE;
  COLORREF old = s->text;
  s->text = c == CLR_NONE ? CLR_DEFAULT : c;
  Invalidate();
  return old == CLR_DEFAULT ? COLORREF(-1) : old;
}
COLORREF CTreeCtrl::GetTextColor() const {
  TreeState* s = TreeOf(m_hWnd);
  return s && s->text != CLR_DEFAULT ? s->text : COLORREF(-1);
}
