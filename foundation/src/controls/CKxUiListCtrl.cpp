// The list control and list view with in-place editors. Both share one
// editing core; they differ only in their base window and in the hooks
// they offer.
#include <foundation/CKxUiListCtrl.h>

#include <ed/ColorSettings.h>
#include <gdi/Cursor.h>
#include <gdi/DC.h>
#include <gdi/ImageList.h>

#include <cwchar>
#include <functional>

namespace kxui {

// Commit (wParam 0) or cancel (1) the editor with serial lParam; posted by
// an editor so that it is never destroyed inside its own message handling.
constexpr UINT kEditorDone = WM_USER + 0x7E0;

class ListEditCore {
public:
  ListEditCore(CWnd* wnd, int ownerKind) : m_pWnd(wnd), m_nOwnerKind(ownerKind) {}
  ~ListEditCore() { Cancel(); }

  // The list the editors work on: the control itself, or the view's list.
  CListCtrl& List() const {
    if (m_nOwnerKind == 1) return static_cast<CListView*>(m_pWnd)->GetListCtrl();
    return *static_cast<CListCtrl*>(m_pWnd);
  }

  std::function<void(int, int, CStringArray&, int&)> getList;
  std::function<void(const CString&, int, int)> process;
  std::function<void(int, int)> selectionChanged;
  std::function<void()> showSelected;

  CDWordArray m_kinds, m_editable, m_lower;
  CKxUiListCtrlEdit* m_pEdit = nullptr;
  CKxUiListCtrlCombo* m_pCombo = nullptr;
  int m_nSerial = 0;
  CPoint m_ptMouse{-1, -1};

  static void Put(CDWordArray& a, int column, DWORD value) {
    if (column < 0) return;
    if (a.GetSize() <= column) a.SetSize(column + 1);
    a[column] = value;
  }
  static int Get(const CDWordArray& a, int column) { return column >= 0 && column < a.GetSize() ? int(a[column]) : 0; }

  bool EditableCell(int row, int column) const {
    return row >= 0 && Get(m_editable, column) != 0 && !(row == 0 && Get(m_lower, column) != 0);
  }

  void Save() {
    if (m_pEdit != nullptr) {
      CKxUiListCtrlEdit* e = m_pEdit;
      m_pEdit = nullptr;
      if (e->m_bChanged) {
        CString text;
        e->GetWindowText(text);
        if (process) process(text, e->m_nRow, e->m_nColumn);
      }
      e->DestroyWindow();
      delete e;
    }
    if (m_pCombo != nullptr) {
      CKxUiListCtrlCombo* c = m_pCombo;
      m_pCombo = nullptr;
      if (c->m_bChanged) {
        CString text;
        text.Format(L"%d", c->GetCurSel());
        if (process) process(text, c->m_nRow, c->m_nColumn);
      }
      c->DestroyWindow();
      delete c;
    }
  }

  void Cancel() {
    if (m_pEdit != nullptr) {
      CKxUiListCtrlEdit* e = m_pEdit;
      m_pEdit = nullptr;
      e->DestroyWindow();
      delete e;
    }
    if (m_pCombo != nullptr) {
      CKxUiListCtrlCombo* c = m_pCombo;
      m_pCombo = nullptr;
      c->DestroyWindow();
      delete c;
    }
  }

  // The list window is gone and took the editors' windows with it.
  void Forget() {
    delete m_pEdit;
    m_pEdit = nullptr;
    delete m_pCombo;
    m_pCombo = nullptr;
  }

  // The first half of a click: commits, then opens an editor or toggles.
  CWnd* StartEdit(CPoint point) {
    Save();
    LVHITTESTINFO hit{};
    hit.pt = point;
    List().SubItemHitTest(&hit);
    const int row = hit.iItem, column = hit.iSubItem;
    if (row < 0 || Get(m_editable, column) == 0) return nullptr;
    List().EnsureVisible(row, FALSE);
    CRect label;
    List().GetSubItemRect(row, column, LVIR_LABEL, label);
    if (label.Width() < 20 || (row == 0 && Get(m_lower, column) != 0)) return nullptr;
    const int kind = Get(m_kinds, column);
    CFont* font = CFont::FromHandle(m_pWnd->GetFontHandle());
    if (kind == 0) {
      LVCOLUMN col{};
      col.mask = LVCF_FMT;
      List().GetColumn(column, &col);
      DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
      if (column != 0) {
        if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) style |= ES_CENTER;
        else if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) style |= ES_RIGHT;
      }
      CRect r = label;
      r.left -= 1;
      r.top -= 1;
      auto* e = new CKxUiListCtrlEdit(this, m_nOwnerKind);
      if (!e->Create(style, r, m_pWnd, 0)) {
        delete e;
        return nullptr;
      }
      if (font) e->SetFont(*font);
      e->m_nRow = row;
      e->m_nColumn = column;
      e->SetText(List().GetItemText(row, column));
      e->m_nSerial = ++m_nSerial;
      m_pEdit = e;
      return e;
    }
    if (kind == 1) {
      CStringArray entries;
      int selected = -1;
      if (getList) getList(row, column, entries, selected);
      if (entries.GetSize() == 0) return nullptr;
      CRect r = label;
      r.bottom += 100;
      auto* c = new CKxUiListCtrlCombo(this, m_nOwnerKind);
      if (!c->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, r, m_pWnd, 0)) {
        delete c;
        return nullptr;
      }
      if (font) c->SetFont(*font);
      for (INT_PTR i = 0; i < entries.GetSize(); ++i) c->AddString(entries[i]);
      c->SetCurSel(selected);
      c->m_nRow = row;
      c->m_nColumn = column;
      c->m_bChanged = 0;
      c->m_nSerial = ++m_nSerial;
      m_pCombo = c;
      return c;
    }
    const CString text = List().GetItemText(row, column);
    const bool on = std::wcstol(text.GetString(), nullptr, 10) != 0;
    if (process) process(on ? CString(L"0") : CString(L"1"), row, column);
    return nullptr;
  }

  // Messages of the list window; TRUE when fully handled.
  BOOL Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
      case WM_LBUTTONDOWN: {
        CWnd* editor = StartEdit(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        result = m_pWnd->DefWindowProc(message, wParam, lParam);
        if (editor != nullptr && ::IsWindow(editor->GetSafeHwnd())) editor->SetFocus();
        return TRUE;
      }
      case WM_RBUTTONDOWN:
      case WM_MOUSEWHEEL:
      case WM_HSCROLL:
      case WM_VSCROLL:
        Save();
        return FALSE;
      case WM_MOUSEMOVE:
        m_ptMouse = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return FALSE;
      case WM_SETCURSOR:
        if (IsEditCursorAt(m_ptMouse)) {
          // The module's plus-sign editing cursor; the window model keeps no
          // cursor resources, so the stock cross stands in.
          ::SetCursor(LoadCursor(nullptr, IDC_CROSS));
          result = TRUE;
          return TRUE;
        }
        return FALSE;
      case WM_KEYDOWN:
        if (wParam == 'A' && (GetKeyStateCtrl())) SelectAll();
        return FALSE;
      case WM_ERASEBKGND: {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (dc != nullptr) {
          CRect clip;
          dc->GetClipBox(&clip);
          dc->FillSolidRect(&clip, zcedGetRGB(253));
        }
        result = 1;
        return TRUE;
      }
      case kEditorDone: {
        const int serial = int(lParam);
        const bool current = (m_pEdit && m_pEdit->m_nSerial == serial) || (m_pCombo && m_pCombo->m_nSerial == serial);
        if (current) {
          if (wParam == 0) Save();
          else Cancel();
        }
        result = 0;
        return TRUE;
      }
      default:
        return FALSE;
    }
  }

  static bool GetKeyStateCtrl();

  bool IsEditCursorAt(CPoint point) const {
    if (point.x < 0) return false;
    LVHITTESTINFO hit{};
    hit.pt = point;
    List().SubItemHitTest(&hit);
    return EditableCell(hit.iItem, hit.iSubItem);
  }

  void SelectAll() {
    for (int i = 0; i < List().GetItemCount(); ++i) List().SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    if (showSelected) showSelected();
  }

  BOOL Notify(const NMHDR* hdr) {
    if (hdr == nullptr) return FALSE;
    if (hdr->code == HDN_BEGINTRACKW || hdr->code == HDN_BEGINTRACKA) Save();
    return FALSE;
  }

  void ItemChanged(const NMLISTVIEW* nm) {
    if (nm != nullptr && (nm->uNewState & LVIS_SELECTED) != 0 && selectionChanged)
      selectionChanged(nm->iItem, nm->iSubItem);
  }

  void Draw(LPDRAWITEMSTRUCT dis) {
    if (dis == nullptr) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (dc == nullptr) return;
    const int row = int(dis->itemID);
    const bool selected = (List().GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    CHeaderCtrl* header = List().GetHeaderCtrl();
    const int columns = header ? header->GetItemCount() : 1;
    for (int column = 0; column < columns; ++column) {
      CString text = List().GetItemText(row, column);
      if (text.GetLength() > 510) text = text.Left(510);
      CRect label;
      List().GetSubItemRect(row, column, LVIR_LABEL, label);
      int back, fore;
      if (row == 0 && Get(m_lower, column) != 0) {
        back = 253;
        fore = 250;
      } else if (selected) {
        back = 250;
        fore = 255;
      } else {
        back = Get(m_editable, column) ? 255 : 9;
        fore = 250;
      }
      dc->FillSolidRect(&label, zcedGetRGB(back));
      if (column == 0) {
        if (CImageList* images = List().GetImageList(LVSIL_SMALL)) {
          CRect icon;
          List().GetSubItemRect(row, 0, LVIR_ICON, icon);
          images->Draw(dc, 0, icon.TopLeft(), ILD_TRANSPARENT);
        }
      } else {
        LVITEM it{};
        it.mask = LVIF_IMAGE;
        it.iItem = row;
        it.iSubItem = column;
        if (List().GetItem(&it) && it.iImage != -1)
          if (CImageList* images = List().GetImageList(LVSIL_SMALL)) {
            const CPoint c = label.CenterPoint();
            images->Draw(dc, it.iImage, CPoint(c.x - 8, c.y - 9), ILD_TRANSPARENT);
          }
      }
      if (label.Width() > 6) {
        CRect t = label;
        t.DeflateRect(2, 0);
        if (Get(m_kinds, column) == 3) {
          CRect box = label;
          box.DeflateRect(3, 1);
          UINT state = DFCS_BUTTONCHECK;
          if (std::wcstol(text.GetString(), nullptr, 10) != 0) state |= DFCS_CHECKED;
          if (!Get(m_editable, column)) state |= DFCS_INACTIVE;
          dc->DrawFrameControl(&box, DFC_BUTTON, state);
        } else {
          UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
          if (column != 0) {
            LVCOLUMN col{};
            col.mask = LVCF_FMT;
            List().GetColumn(column, &col);
            if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) format |= DT_CENTER;
            else if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) format |= DT_RIGHT;
          }
          const COLORREF oldText = dc->SetTextColor(zcedGetRGB(fore));
          const int oldMode = dc->SetBkMode(TRANSPARENT);
          dc->DrawText(text, &t, format);
          dc->SetBkMode(oldMode);
          dc->SetTextColor(oldText);
        }
      }
      CPen grid(PS_SOLID, 1, RGB(128, 128, 128));
      CPen* old = dc->SelectObject(&grid);
      dc->MoveTo(label.right - 1, label.top);
      dc->LineTo(label.right - 1, label.bottom);
      dc->MoveTo(label.left, label.bottom - 1);
      dc->LineTo(label.right, label.bottom - 1);
      dc->SelectObject(old);
    }
  }

private:
  CWnd* m_pWnd;
  int m_nOwnerKind;
};

}  // namespace kxui

#include <mfc/KeyState.h>

bool kxui::ListEditCore::GetKeyStateCtrl() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// ---- editors ------------------------------------------------------------------

namespace {

// Tab and Enter commit, Escape cancels; losing the focus to anything but
// the list (or the editor's own drop-down parts) commits. The work is posted
// to the list. Over the editor the mouse shows `cursor`.
BOOL EditorMessage(CWnd* editor, int serial, UINT message, WPARAM wParam, LPCTSTR cursor, LRESULT& result) {
  CWnd* list = editor->GetParent();
  if (message == WM_GETDLGCODE) {
    result = DLGC_WANTALLKEYS;
    return TRUE;
  }
  if (message == WM_KEYDOWN && (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    if (list) list->PostMessage(kxui::kEditorDone, wParam == VK_ESCAPE ? 1 : 0, LPARAM(serial));
    result = 0;
    return TRUE;
  }
  if (message == WM_CHAR && (wParam == L'\t' || wParam == L'\r' || wParam == 27)) {
    result = 0;
    return TRUE;
  }
  if (message == WM_KILLFOCUS) {
    const HWND to = reinterpret_cast<HWND>(wParam);
    const HWND self = editor->GetSafeHwnd();
    if (list && to != list->GetSafeHwnd() && to != self && !::IsChild(self, to))
      list->PostMessage(kxui::kEditorDone, 0, LPARAM(serial));
  }
  if (message == WM_SETCURSOR) {
    ::SetCursor(LoadCursor(nullptr, cursor));
    result = TRUE;
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void CKxUiListCtrlEdit::SetText(const CString& text) {
  SetWindowText(text);
  m_bChanged = 0;
  SetSel(0, -1);
}

BOOL CKxUiListCtrlEdit::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT dummy = 0;
  if (EditorMessage(this, m_nSerial, message, wParam, IDC_IBEAM, pResult ? *pResult : dummy)) return TRUE;
  return CEdit::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CKxUiListCtrlEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) m_bChanged = 1;
  return CEdit::OnChildNotify(message, wParam, lParam, pResult);
}

void CKxUiListCtrlCombo::SetText(const CString& text) {
  SetWindowText(text);
  m_bChanged = 0;
}

BOOL CKxUiListCtrlCombo::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT dummy = 0;
  if (EditorMessage(this, m_nSerial, message, wParam, IDC_ARROW, pResult ? *pResult : dummy)) return TRUE;
  return CComboBox::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CKxUiListCtrlCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELENDOK) m_bChanged = 1;
  return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- the list control ---------------------------------------------------------------

#define KX_LIST_COMMON(Class)                                                                                     \
  void Class::SetColumnParams(int c, int kind, int editable) {                                                    \
    kxui::ListEditCore::Put(m_pCore->m_kinds, c, DWORD(kind));                                                    \
    kxui::ListEditCore::Put(m_pCore->m_editable, c, DWORD(editable));                                             \
  }                                                                                                               \
  void Class::SetColumnDataType(int c, int kind) { kxui::ListEditCore::Put(m_pCore->m_kinds, c, DWORD(kind)); }   \
  void Class::SetColumnEditables(int c, int e) { kxui::ListEditCore::Put(m_pCore->m_editable, c, DWORD(e)); }     \
  void Class::SetColumnLower(int c, int l) { kxui::ListEditCore::Put(m_pCore->m_lower, c, DWORD(l)); }            \
  int Class::GetColumnDataType(int c) const { return kxui::ListEditCore::Get(m_pCore->m_kinds, c); }              \
  int Class::IsColumnEditables(int c) const { return kxui::ListEditCore::Get(m_pCore->m_editable, c); }           \
  int Class::IsColumnLower(int c) const { return kxui::ListEditCore::Get(m_pCore->m_lower, c); }                  \
  void Class::SelectAll() { m_pCore->SelectAll(); }                                                               \
  CKxUiListCtrlEdit* Class::GetEditEditor() const { return m_pCore->m_pEdit; }                                    \
  CKxUiListCtrlCombo* Class::GetComboEditor() const { return m_pCore->m_pCombo; }                                 \
  void Class::SaveData() { m_pCore->Save(); }                                                                     \
  void Class::CancelData() { m_pCore->Cancel(); }                                                                 \
  void Class::GetListArray(int, int, CStringArray&, int&) {}                                                      \
  void Class::SelectedItemChanged(int, int) {}                                                                    \
  void Class::ProcessData(CString, int, int) {}                                                                   \
  void Class::DrawItem(LPDRAWITEMSTRUCT dis) { m_pCore->Draw(dis); }                                              \
  BOOL Class::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {                                          \
    m_pCore->Notify(reinterpret_cast<const NMHDR*>(lParam));                                                      \
    return Base::OnNotify(wParam, lParam, pResult);                                                               \
  }                                                                                                               \
  BOOL Class::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {                       \
    if (message == WM_DRAWITEM) {                                                                                 \
      DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));                                                       \
      if (pResult) *pResult = TRUE;                                                                               \
      return TRUE;                                                                                                \
    }                                                                                                             \
    if (message == WM_NOTIFY && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == LVN_ITEMCHANGED)   \
      m_pCore->ItemChanged(reinterpret_cast<const NMLISTVIEW*>(lParam));                                          \
    return Base::OnChildNotify(message, wParam, lParam, pResult);                                                 \
  }                                                                                                               \
  BOOL Class::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {                            \
    LRESULT dummy = 0;                                                                                            \
    if (m_pCore->Handle(message, wParam, lParam, pResult ? *pResult : dummy)) return TRUE;                       \
    if (message == WM_NCDESTROY) m_pCore->Forget();                                                               \
    return Base::OnWndMsg(message, wParam, lParam, pResult);                                                      \
  }

CKxUiListCtrl::CKxUiListCtrl() : m_pCore(new kxui::ListEditCore(this, 0)) {
  m_pCore->getList = [this](int r, int c, CStringArray& l, int& s) { GetListArray(r, c, l, s); };
  m_pCore->process = [this](const CString& t, int r, int c) { ProcessData(t, r, c); };
  m_pCore->selectionChanged = [this](int r, int c) { SelectedItemChanged(r, c); };
  m_pCore->showSelected = [this] { ShowSelected(); };
}

CKxUiListCtrl::~CKxUiListCtrl() { delete m_pCore; }

BOOL CKxUiListCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= LVS_REPORT | LVS_OWNERDRAWFIXED;
  return CListCtrl::PreCreateWindow(cs);
}

void CKxUiListCtrl::ShowSelected() {}

bool CKxUiListCtrl::IsEditCursorAt(CPoint point) const { return m_pCore->IsEditCursorAt(point); }

#define Base CListCtrl
KX_LIST_COMMON(CKxUiListCtrl)
#undef Base

// ---- the list view ------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CKxUiListView, CWnd)

CKxUiListView::CKxUiListView() : m_pCore(new kxui::ListEditCore(this, 1)) {
  m_pCore->getList = [this](int r, int c, CStringArray& l, int& s) { GetListArray(r, c, l, s); };
  m_pCore->process = [this](const CString& t, int r, int c) { ProcessData(t, r, c); };
  m_pCore->selectionChanged = [this](int r, int c) { SelectedItemChanged(r, c); };
}

CKxUiListView::~CKxUiListView() { delete m_pCore; }

BOOL CKxUiListView::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                           void* context) {
  return CListView::Create(className, windowName, style | 0x50800000 | LVS_REPORT | LVS_OWNERDRAWFIXED, rect, parent, id,
                           context);
}

#define Base CListView
KX_LIST_COMMON(CKxUiListView)
#undef Base
