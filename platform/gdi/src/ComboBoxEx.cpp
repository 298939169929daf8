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
};
std::map<HWND, ExState>& Exs() {
  static std::map<HWND, ExState> m;
  return m;
}
ExState* ExOf(HWND h) {
  auto it = Exs().find(h);
  return it == Exs().end() ? nullptr : &it->second;
}

void PaintEx(HWND h, ExState& s) {
  CWnd* w = CWnd::FromHandle(h);
  CPaintDC dc(w);
  CRect rc;
  w->GetClientRect(&rc);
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

}  // namespace

LRESULT ComboExProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  *handled = false;
  ExState* s = ExOf(h);
  switch (msg) {
    case WM_NCDESTROY: Exs().erase(h); return 0;
    case CB_DELETESTRING:  // keep the extended entries in step, then let the combo delete
      if (s && wp < s->items.size()) s->items.erase(s->items.begin() + std::ptrdiff_t(wp));
      return 0;
    case CB_RESETCONTENT:
      if (s) s->items.clear();
      return 0;
    case WM_PAINT:
      if (!s) return 0;
      *handled = true;
      PaintEx(h, *s);
      return 0;
    case CBEM_SETIMAGELIST: {
      *handled = true;
      ExState& st = Exs()[h];
      CImageList* old = st.images;
      st.images = reinterpret_cast<CImageList*>(lp);
      return reinterpret_cast<LRESULT>(old ? old->m_hImageList : nullptr);
    }
    case CBEM_GETIMAGELIST:
      *handled = true;
      return s && s->images ? reinterpret_cast<LRESULT>(s->images->m_hImageList) : 0;
    case CBEM_GETCOMBOCONTROL: *handled = true; return reinterpret_cast<LRESULT>(h);
    case CBEM_GETEDITCONTROL: *handled = true; return 0;
    case CBEM_GETEXSTYLE: *handled = true; return s ? LRESULT(s->exStyle) : 0;
    case CBEM_SETEXSTYLE:
    case CBEM_SETEXTENDEDSTYLE: {
      *handled = true;
      ExState& st = Exs()[h];
      DWORD old = st.exStyle;
      DWORD mask = msg == CBEM_SETEXTENDEDSTYLE && wp ? DWORD(wp) : 0xFFFFFFFFu;
      st.exStyle = (old & ~mask) | (DWORD(lp) & mask);
      return LRESULT(old);
    }
    case CBEM_INSERTITEMW: {
      *handled = true;
      auto* item = reinterpret_cast<const COMBOBOXEXITEM*>(lp);
      if (!item) return CB_ERR;
      ExState& st = Exs()[h];
      int count = int(::SendMessage(h, CB_GETCOUNT, 0, 0));
      int at = item->iItem < 0 || item->iItem > count ? count : int(item->iItem);
      const wchar_t* text = (item->mask & CBEIF_TEXT) && item->pszText ? item->pszText : L"";
      int got = int(::SendMessage(h, CB_INSERTSTRING, WPARAM(at), reinterpret_cast<LPARAM>(text)));
      if (got < 0) return CB_ERR;
      ExItem ex;
      if (item->mask & CBEIF_IMAGE) ex.image = item->iImage;
      if (item->mask & CBEIF_SELECTEDIMAGE) ex.selectedImage = item->iSelectedImage;
      if (item->mask & CBEIF_OVERLAY) ex.overlay = item->iOverlay;
      if (item->mask & CBEIF_INDENT) ex.indent = item->iIndent;
      if (st.items.size() < size_t(got)) st.items.resize(size_t(got));
      st.items.insert(st.items.begin() + got, ex);
      if (item->mask & CBEIF_LPARAM) ::SendMessage(h, CB_SETITEMDATA, WPARAM(got), item->lParam);
      return got;
    }
    case CBEM_GETITEMW:
    case CBEM_SETITEMW: {
      *handled = true;
      auto* item = reinterpret_cast<COMBOBOXEXITEM*>(lp);
      if (!item) return FALSE;
      int count = int(::SendMessage(h, CB_GETCOUNT, 0, 0));
      int i = item->iItem == -1 ? int(::SendMessage(h, CB_GETCURSEL, 0, 0)) : int(item->iItem);
      if (i < 0 || i >= count) return FALSE;
      ExState& st = Exs()[h];
      if (st.items.size() < size_t(count)) st.items.resize(size_t(count));
      ExItem& ex = st.items[size_t(i)];
      if (msg == CBEM_GETITEMW) {
        if (item->mask & CBEIF_IMAGE) item->iImage = ex.image;
        if (item->mask & CBEIF_SELECTEDIMAGE) item->iSelectedImage = ex.selectedImage;
        if (item->mask & CBEIF_OVERLAY) item->iOverlay = ex.overlay;
        if (item->mask & CBEIF_INDENT) item->iIndent = ex.indent;
        if (item->mask & CBEIF_LPARAM) item->lParam = ::SendMessage(h, CB_GETITEMDATA, WPARAM(i), 0);
        if ((item->mask & CBEIF_TEXT) && item->pszText && item->cchTextMax > 0) {
          LRESULT len = ::SendMessage(h, CB_GETLBTEXTLEN, WPARAM(i), 0);
          std::wstring t(size_t(std::max<LRESULT>(len, 0)) + 1, L'\0');
          ::SendMessage(h, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(t.data()));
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
      if (item->mask & CBEIF_LPARAM) ::SendMessage(h, CB_SETITEMDATA, WPARAM(i), item->lParam);
      if ((item->mask & CBEIF_TEXT) && item->pszText) {
        // Replace the text in place, keeping the item data.
        LRESULT data = ::SendMessage(h, CB_GETITEMDATA, WPARAM(i), 0);
        int sel = int(::SendMessage(h, CB_GETCURSEL, 0, 0));
        ExItem keep = ex;
        ::SendMessage(h, CB_DELETESTRING, WPARAM(i), 0);
        ::SendMessage(h, CB_INSERTSTRING, WPARAM(i), reinterpret_cast<LPARAM>(item->pszText));
        ::SendMessage(h, CB_SETITEMDATA, WPARAM(i), data);
        if (ExState* again = ExOf(h)) again->items.insert(again->items.begin() + i, keep);
        if (sel == i) ::SendMessage(h, CB_SETCURSEL, WPARAM(i), 0);
      }
      CWnd::FromHandle(h)->Invalidate();
      return TRUE;
    }
    default: return 0;
  }
}

}  // namespace kxp

BOOL CComboBoxEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  kxp::RegisterCommonControls();
  if (!CWnd::Create(L"ComboBox", L"", dwStyle, rect, pParentWnd, nID)) return FALSE;
  kxp::Exs()[m_hWnd];
  return TRUE;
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
CEdit* CComboBoxEx::GetEditCtrl() { return nullptr; }
DWORD CComboBoxEx::GetExtendedStyle() const { return DWORD(const_cast<CComboBoxEx*>(this)->SendMessage(CBEM_GETEXSTYLE)); }
DWORD CComboBoxEx::SetExtendedStyle(DWORD mask, DWORD styles) {
  return DWORD(SendMessage(CBEM_SETEXTENDEDSTYLE, mask, LPARAM(styles)));
}
