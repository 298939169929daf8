// The extended combo box: images, indents and item data on top of the
// model's combo box.
#include "CommonInternal.h"
#include "GdiInternal.h"

#include <gdi/ComboBoxEx.h>
#include <gdi/HeaderCtrl.h>
#include <gdi/ImageList.h>
#include <gdi/SystemColors.h>
#include <mfc/WindowClassHooks.h>

#include <map>

namespace kxp {
namespace {
struct ExItem {
  int image = -1;
  int selectedImage = -1;
  int overlay = 0;
  int indent = 0;
};
struct ExState {
  CImageList* images = nullptr;
  std::vector<ExItem> items;
  DWORD exStyle = 0;
  HWND combo = nullptr;  // the inner combo box: the list, the field, the focus
  HWND edit = nullptr;   // the inner edit field of an editable style
  int syncing = 0;       // the edit field is being given the combo box's text
};
std::map<HWND, ExState>& Exs() {
  static std::map<HWND, ExState> m;
  return m;
}
ExState* ExOf(HWND h) {
  auto it = Exs().find(h);
  return it == Exs().end() ? nullptr : &it->second;
}
// The extended box whose inner combo box `combo` is; null for any other
// combo box.
HWND ExOwnerOf(HWND combo) {
  HWND parent = ::GetParent(combo);
  ExState* s = parent ? ExOf(parent) : nullptr;
  return s != nullptr && s->combo == combo ? parent : nullptr;
}

// The inner windows' objects live as long as their windows.
class ExInnerCombo : public CComboBox {
public:
  void PostNcDestroy() override { delete this; }
};
class ExInnerEdit : public CEdit {
public:
  void PostNcDestroy() override { delete this; }
};

// The id a combo box gives its edit field.
constexpr UINT kExEditId = 1001;

int ExImageWidth(const ExState& s) {
  if (!s.images) return 0;
  CSize sz = ImageSize(s.images);
  return sz.cx > 0 ? sz.cx + 2 : 0;
}

// The inner combo box fills the extended box; the edit field lies in the
// selection field, right of the image, left of the drop button.
void LayoutEx(HWND h) {
  ExState* s = ExOf(h);
  if (!s || !::IsWindow(s->combo)) return;
  CRect rc;
  CWnd::FromHandle(h)->GetClientRect(&rc);
  CWnd::FromHandle(s->combo)->MoveWindow(&rc, FALSE);
  if (!::IsWindow(s->edit)) return;
  const int field = ComboFieldHeight(s->combo);
  const int bottom = field > 0 ? field : std::min(int(rc.Height()), 22);
  const int bw = GetSystemMetrics(SM_CXVSCROLL);
  CRect er(3 + ExImageWidth(*s), 3, std::max(3 + ExImageWidth(*s), int(rc.right) - bw - 2), std::max(3, bottom - 3));
  CWnd::FromHandle(s->edit)->MoveWindow(&er, FALSE);
}

void CreateExInner(HWND h) {
  ExState& st = Exs()[h];
  CWnd* outer = CWnd::FromHandle(h);
  CRect rc;
  outer->GetClientRect(&rc);
  const DWORD style = outer->GetStyle();
  const DWORD inner = WS_CHILD | WS_VISIBLE | (style & (WS_VSCROLL | 3 | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT));
  const UINT id = UINT(::GetDlgCtrlID(h));
  auto* combo = new ExInnerCombo;
  if (!combo->Create(inner, rc, outer, id)) {
    delete combo;
    return;
  }
  st.combo = combo->m_hWnd;
  if ((style & 3) != CBS_DROPDOWNLIST) {
    auto* edit = new ExInnerEdit;
    if (edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 1, 1), combo, kExEditId))
      st.edit = edit->m_hWnd;
    else
      delete edit;
  }
  LayoutEx(h);
}

// Gives the edit field the inner combo box's text (a selection made in the
// list), without reporting it as typing.
void SyncExEdit(HWND h) {
  ExState* s = ExOf(h);
  if (!s || !::IsWindow(s->edit) || !::IsWindow(s->combo)) return;
  CString text;
  CWnd::FromHandle(s->combo)->GetWindowText(text);
  ++s->syncing;
  ::SendMessage(s->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
  if (ExState* again = ExOf(h)) --again->syncing;
}

void PaintEx(HWND h, ExState& s) {
  CWnd* w = CWnd::FromHandle(h);
  CPaintDC dc(w);
  CRect rc;
  w->GetClientRect(&rc);
  // Only the selection field; an open list shows below it.
  if (const int field = ComboFieldHeight(h); field > 0)
    rc.bottom = std::min(rc.bottom, decltype(rc.bottom)(rc.top + field));
  dc.FillSolidRect(&rc, GetSysColor(w->IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
  CRect r = rc;
  dc.DrawEdge(&r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  int bw = GetSystemMetrics(SM_CXVSCROLL);
  CRect button(r.right - bw, r.top, r.right, r.bottom);
  dc.DrawFrameControl(&button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
  int cur = int(w->SendMessage(CB_GETCURSEL));
  if (cur < 0) return;
  int x = r.left + 2;
  if (cur < int(s.items.size())) {
    const ExItem& it = s.items[size_t(cur)];
    x += it.indent * 10;
    if (s.images && it.image >= 0) {
      CSize sz = ImageSize(s.images);
      DrawImage(s.images, it.image, dc, CPoint(x, r.top + (r.Height() - sz.cy) / 2), ILD_NORMAL);
      x += sz.cx + 2;
    }
  }
  if (::IsWindow(s.edit)) return;  // the edit field shows the text
  LRESULT len = w->SendMessage(CB_GETLBTEXTLEN, cur);
  if (len <= 0 || len > 4096) return;
  std::wstring text(size_t(len) + 1, L'\0');
  w->SendMessage(CB_GETLBTEXT, cur, reinterpret_cast<LPARAM>(text.data()));
  text.resize(size_t(len));
  CRect t(x, r.top, button.left - 1, r.bottom);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc.DrawText(text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// A notification of the inner combo box's edit field, turned into the
// combo box's own as a combo box does with its edit field.
void ExEditNotified(HWND outer, HWND combo, UINT code) {
  ExState* s = ExOf(outer);
  if (!s) return;
  auto tell = [&](UINT cbn) {
    if (::IsWindow(combo) && ::IsWindow(outer))
      ::SendMessage(outer, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo), cbn), reinterpret_cast<LPARAM>(combo));
  };
  switch (code) {
    case EN_UPDATE:
      if (!s->syncing) tell(CBN_EDITUPDATE);
      break;
    case EN_CHANGE: {
      if (s->syncing) break;
      CString text;
      CWnd::FromHandle(s->edit)->GetWindowText(text);
      ::SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
      tell(CBN_EDITCHANGE);
      break;
    }
    case EN_SETFOCUS: tell(CBN_SETFOCUS); break;
    case EN_KILLFOCUS:
      ::SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
      tell(CBN_KILLFOCUS);
      break;
    default: break;
  }
}

// Messages that change the inner combo box's selection or text.
bool ChangesExSelection(UINT msg) {
  return msg == CB_SETCURSEL || msg == CB_SELECTSTRING || msg == CB_RESETCONTENT || msg == CB_DELETESTRING ||
         msg == WM_SETTEXT;
}

// A CB_ message to the extended box goes on to the inner combo box; the
// extended entries follow insertions and deletions.
LRESULT ForwardExComboMessage(HWND h, ExState& s, UINT msg, WPARAM wp, LPARAM lp) {
  const HWND c = s.combo;
  if (!::IsWindow(c)) return CB_ERR;
  if (::IsWindow(s.edit)) {
    // The edit field holds the editable text and its selection.
    if (msg == CB_GETEDITSEL) return ::SendMessage(s.edit, EM_GETSEL, wp, lp);
    if (msg == CB_SETEDITSEL) {
      ::SendMessage(s.edit, EM_SETSEL, WPARAM(GET_X_LPARAM(lp)), LPARAM(GET_Y_LPARAM(lp)));
      return TRUE;
    }
    if (msg == CB_LIMITTEXT) ::SendMessage(s.edit, EM_LIMITTEXT, wp, 0);
  }
  const LRESULT r = ::SendMessage(c, msg, wp, lp);
  ExState* st = ExOf(h);
  if (!st) return r;
  switch (msg) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
      if (r >= 0) {
        if (st->items.size() < size_t(r)) st->items.resize(size_t(r));
        st->items.insert(st->items.begin() + std::ptrdiff_t(r), ExItem());
      }
      break;
    case CB_DELETESTRING:
      if (r >= 0 && wp < st->items.size()) st->items.erase(st->items.begin() + std::ptrdiff_t(wp));
      break;
    case CB_RESETCONTENT: st->items.clear(); break;
    default: break;
  }
  if (ChangesExSelection(msg)) SyncExEdit(h);
  return r;
}

}  // namespace

// The extended box ("ComboBoxEx32").
LRESULT ComboExProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  *handled = false;
  ExState* s = ExOf(h);
  if (msg == WM_CREATE) {
    CreateExInner(h);
    return 0;
  }
  if (!s) return 0;
  if (msg >= CB_GETEDITSEL && msg <= CB_SETDROPPEDWIDTH + 5) {
    *handled = true;
    return ForwardExComboMessage(h, *s, msg, wp, lp);
  }
  switch (msg) {
    case WM_NCDESTROY: Exs().erase(h); return 0;
    case WM_SIZE: LayoutEx(h); return 0;
    case WM_SETFONT:
      if (::IsWindow(s->combo)) ::SendMessage(s->combo, WM_SETFONT, wp, lp);
      if (::IsWindow(s->edit)) ::SendMessage(s->edit, WM_SETFONT, wp, lp);
      return 0;
    case WM_SETFOCUS: {
      // The focus goes on to the edit field, else the inner combo box.
      *handled = true;
      const HWND to = ::IsWindow(s->edit) ? s->edit : s->combo;
      if (::IsWindow(to)) ::SetFocus(to);
      return 0;
    }
    case WM_PAINT: {
      // The inner combo box covers the whole window and draws the entries.
      *handled = true;
      CPaintDC dc(CWnd::FromHandle(h));
      return 0;
    }
    case WM_ERASEBKGND: *handled = true; return 1;
    case WM_GETDLGCODE: *handled = true; return ::IsWindow(s->combo) ? ::SendMessage(s->combo, msg, wp, lp) : 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
      const HWND to = ::IsWindow(s->edit) ? s->edit : s->combo;
      if (!::IsWindow(to)) return 0;
      *handled = true;
      return ::SendMessage(to, msg, wp, lp);
    }
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (!::IsWindow(s->combo)) return 0;
      *handled = true;
      if (msg != WM_SETTEXT) return ::SendMessage(::IsWindow(s->edit) ? s->edit : s->combo, msg, wp, lp);
      return ForwardExComboMessage(h, *s, msg, wp, lp);
    }
    case WM_COMMAND: {
      // The inner combo box's notifications go to the parent under the
      // extended box's own id and handle.
      if (reinterpret_cast<HWND>(lp) != s->combo || s->combo == nullptr) return 0;
      *handled = true;
      const UINT code = HIWORD(wp);
      if (code == CBN_SELCHANGE || code == CBN_SELENDOK) SyncExEdit(h);
      const HWND parent = ::GetParent(h);
      if (parent != nullptr && ::IsWindow(h))
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(h), code), reinterpret_cast<LPARAM>(h));
      return 0;
    }
    case CBEM_SETIMAGELIST: {
      *handled = true;
      CImageList* old = s->images;
      s->images = reinterpret_cast<CImageList*>(lp);
      LayoutEx(h);
      if (::IsWindow(s->combo)) CWnd::FromHandle(s->combo)->Invalidate();
      return reinterpret_cast<LRESULT>(old ? old->m_hImageList : nullptr);
    }
    case CBEM_GETIMAGELIST:
      *handled = true;
      return s->images ? reinterpret_cast<LRESULT>(s->images->m_hImageList) : 0;
    case CBEM_GETCOMBOCONTROL: *handled = true; return reinterpret_cast<LRESULT>(s->combo);
    case CBEM_GETEDITCONTROL: *handled = true; return reinterpret_cast<LRESULT>(s->edit);
    case CBEM_GETEXSTYLE: *handled = true; return LRESULT(s->exStyle);
    case CBEM_SETEXSTYLE:
    case CBEM_SETEXTENDEDSTYLE: {
      *handled = true;
      DWORD old = s->exStyle;
      DWORD mask = msg == CBEM_SETEXTENDEDSTYLE && wp ? DWORD(wp) : 0xFFFFFFFFu;
      s->exStyle = (old & ~mask) | (DWORD(lp) & mask);
      return LRESULT(old);
    }
    case CBEM_INSERTITEMW: {
      *handled = true;
      auto* item = reinterpret_cast<const COMBOBOXEXITEM*>(lp);
      const HWND c = s->combo;
      if (!item || !::IsWindow(c)) return CB_ERR;
      int count = int(::SendMessage(c, CB_GETCOUNT, 0, 0));
      int at = item->iItem < 0 || item->iItem > count ? count : int(item->iItem);
      const wchar_t* text = (item->mask & CBEIF_TEXT) && item->pszText ? item->pszText : L"";
      int got = int(::SendMessage(c, CB_INSERTSTRING, WPARAM(at), reinterpret_cast<LPARAM>(text)));
      ExState* st = ExOf(h);
      if (got < 0 || !st) return CB_ERR;
      ExItem ex;
      if (item->mask & CBEIF_IMAGE) ex.image = item->iImage;
      if (item->mask & CBEIF_SELECTEDIMAGE) ex.selectedImage = item->iSelectedImage;
      if (item->mask & CBEIF_OVERLAY) ex.overlay = item->iOverlay;
      if (item->mask & CBEIF_INDENT) ex.indent = item->iIndent;
      if (st->items.size() < size_t(got)) st->items.resize(size_t(got));
      st->items.insert(st->items.begin() + got, ex);
      if (item->mask & CBEIF_LPARAM) ::SendMessage(c, CB_SETITEMDATA, WPARAM(got), item->lParam);
      return got;
    }
    case CBEM_GETITEMW:
    case CBEM_SETITEMW: {
      *handled = true;
      auto* item = reinterpret_cast<COMBOBOXEXITEM*>(lp);
      const HWND c = s->combo;
      if (!item || !::IsWindow(c)) return FALSE;
      int count = int(::SendMessage(c, CB_GETCOUNT, 0, 0));
      int i = item->iItem == -1 ? int(::SendMessage(c, CB_GETCURSEL, 0, 0)) : int(item->iItem);
      if (i < 0 || i >= count) return FALSE;
      if (s->items.size() < size_t(count)) s->items.resize(size_t(count));
      ExItem& ex = s->items[size_t(i)];
      if (msg == CBEM_GETITEMW) {
        if (item->mask & CBEIF_IMAGE) item->iImage = ex.image;
        if (item->mask & CBEIF_SELECTEDIMAGE) item->iSelectedImage = ex.selectedImage;
        if (item->mask & CBEIF_OVERLAY) item->iOverlay = ex.overlay;
        if (item->mask & CBEIF_INDENT) item->iIndent = ex.indent;
        if (item->mask & CBEIF_LPARAM) item->lParam = ::SendMessage(c, CB_GETITEMDATA, WPARAM(i), 0);
        if ((item->mask & CBEIF_TEXT) && item->pszText && item->cchTextMax > 0) {
          LRESULT len = ::SendMessage(c, CB_GETLBTEXTLEN, WPARAM(i), 0);
          std::wstring t(size_t(std::max<LRESULT>(len, 0)) + 1, L'\0');
          ::SendMessage(c, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(t.data()));
          t.resize(size_t(std::max<LRESULT>(len, 0)));
          size_t n = std::min(t.size(), size_t(item->cchTextMax - 1));
          t.copy(item->pszText, n);
          item->pszText[n] = 0;
        }
        return TRUE;
      }
      if (item->mask & CBEIF_IMAGE) ex.image = item->iImage;
      if (item->mask & CBEIF_SELECTEDIMAGE) ex.selectedImage = item->iSelectedImage;
      if (item->mask & CBEIF_OVERLAY) ex.overlay = item->iOverlay;
      if (item->mask & CBEIF_INDENT) ex.indent = item->iIndent;
      if (item->mask & CBEIF_LPARAM) ::SendMessage(c, CB_SETITEMDATA, WPARAM(i), item->lParam);
      if ((item->mask & CBEIF_TEXT) && item->pszText) {
        // Replace the text in place, keeping the item data and the selection.
        LRESULT data = ::SendMessage(c, CB_GETITEMDATA, WPARAM(i), 0);
        int sel = int(::SendMessage(c, CB_GETCURSEL, 0, 0));
        ::SendMessage(c, CB_DELETESTRING, WPARAM(i), 0);
        ::SendMessage(c, CB_INSERTSTRING, WPARAM(i), reinterpret_cast<LPARAM>(item->pszText));
        ::SendMessage(c, CB_SETITEMDATA, WPARAM(i), data);
        if (sel == i) ::SendMessage(c, CB_SETCURSEL, WPARAM(i), 0);
        SyncExEdit(h);
      }
      if (::IsWindow(c)) CWnd::FromHandle(c)->Invalidate();
      return TRUE;
    }
    default: return 0;
  }
}

// The combo box inside an extended box: it draws the extended entries, turns
// its edit field's notifications into its own, and passes the wheel on.
// Any other combo box is left alone.
LRESULT ComboExInnerProc(HWND c, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  *handled = false;
  const HWND outer = ExOwnerOf(c);
  ExState* s = outer ? ExOf(outer) : nullptr;
  if (!s) return 0;
  switch (msg) {
    case WM_PAINT: *handled = true; PaintEx(c, *s); return 0;
    case WM_COMMAND:
      if (s->edit == nullptr || reinterpret_cast<HWND>(lp) != s->edit) return 0;
      *handled = true;
      ExEditNotified(outer, c, HIWORD(wp));
      return 0;
    case WM_SETFOCUS:
      // An editable combo box keeps the focus in its edit field.
      if (!::IsWindow(s->edit)) return 0;
      *handled = true;
      ::SetFocus(s->edit);
      return 0;
    case WM_MOUSEWHEEL: *handled = true; return ::SendMessage(outer, msg, wp, lp);
    default: return 0;
  }
}

}  // namespace kxp

BOOL CComboBoxEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  kxp::RegisterCommonControls();
  if (!CWnd::Create(WC_COMBOBOXEX, L"", dwStyle, rect, pParentWnd, nID)) return FALSE;
  // Without its inner combo box the box would have no list.
  if (kxp::ExState* s = kxp::ExOf(m_hWnd); s != nullptr && ::IsWindow(s->combo)) return TRUE;
  DestroyWindow();
  return FALSE;
}
int CComboBoxEx::InsertItem(const COMBOBOXEXITEM* p) { return int(SendMessage(CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(p))); }
int CComboBoxEx::DeleteItem(int i) { return int(SendMessage(CBEM_DELETEITEM, WPARAM(i))); }
BOOL CComboBoxEx::GetItem(COMBOBOXEXITEM* p) { return BOOL(SendMessage(CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(p))); }
BOOL CComboBoxEx::SetItem(const COMBOBOXEXITEM* p) { return BOOL(SendMessage(CBEM_SETITEMW, 0, reinterpret_cast<LPARAM>(p))); }
CImageList* CComboBoxEx::SetImageList(CImageList* p) {
  kxp::ExState* s = kxp::ExOf(m_hWnd);
  CImageList* old = s ? s->images : nullptr;
  SendMessage(CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(p));
  return old;
}
CImageList* CComboBoxEx::GetImageList() const {
  kxp::ExState* s = kxp::ExOf(m_hWnd);
  return s ? s->images : nullptr;
}
CComboBox* CComboBoxEx::GetComboBoxCtrl() {
  return dynamic_cast<CComboBox*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(CBEM_GETCOMBOCONTROL))));
}
CEdit* CComboBoxEx::GetEditCtrl() {
  return dynamic_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(CBEM_GETEDITCONTROL))));
}
DWORD CComboBoxEx::GetExtendedStyle() const { return DWORD(const_cast<CComboBoxEx*>(this)->SendMessage(CBEM_GETEXSTYLE)); }
DWORD CComboBoxEx::SetExtendedStyle(DWORD mask, DWORD styles) {
  return DWORD(SendMessage(CBEM_SETEXTENDEDSTYLE, mask, LPARAM(styles)));
}
