// The list control and list view with in-place editors. Each keeps its own
// column arrays and editors; the editing and drawing are written once for
// both classes.
#include <foundation/CKxUiListCtrl.h>

#include <ed/ColorSettings.h>
#include <gdi/Cursor.h>
#include <gdi/DC.h>
#include <gdi/ImageList.h>
#include <mfc/CursorPosition.h>
#include <mfc/KeyState.h>
#include <mfc/MessageMap.h>

#include <cwchar>

#include "FoundationInternal.h"

namespace kxui {
namespace {
// The editing cursor 2017 of the base module: a white plus sign with a black
// outline.
constexpr UINT kListEditCursorId = 2017;

HCURSOR ListEditCursor() { return LoadCursor(kxbs::FoundationInstance(), MAKEINTRESOURCEW(kListEditCursorId)); }
}  // namespace

// These overload pairs hide the one structural difference between the two classes: the control is
// itself a CListCtrl, while the view hands out its own through GetListCtrl.
inline CListCtrl& ListOf(CKxUiListCtrl& list) { return list; }
inline CListCtrl& ListOf(CKxUiListView& view) { return view.GetListCtrl(); }
// Only the control has a ShowSelected to call; for the view the same call does nothing.
inline void ShowSelectedOf(CKxUiListCtrl& list) { list.ShowSelected(); }
inline void ShowSelectedOf(CKxUiListView&) {}
// Each editor keeps this number as m_nOwnerKind, and EndOwnerEditing casts the parent window by
// it, so 0 must stay the control and 1 the view.
inline int OwnerKindOf(const CKxUiListCtrl&) { return 0; }
inline int OwnerKindOf(const CKxUiListView&) { return 1; }

// Holds no state itself: all data are the members of `self`, namely the three column arrays and
// the two editor pointers. StartEdit commits before it opens anything, so the edit and the combo
// box are not open together.
template <class List>
struct ListEditing {
  // The array grows on demand. Setting column 3 on an empty array gives it four entries, and the
  // three columns before it read as 0; a negative column is ignored.
  static void Put(CDWordArray& a, int column, DWORD value) {
    if (column < 0) return;
    if (a.GetSize() <= column) a.SetSize(column + 1);
    a[column] = value;
  }
  // A column that was never set gives 0, which means a text cell that is neither editable nor
  // lower.
  static int Get(const CDWordArray& a, int column) { return column >= 0 && column < a.GetSize() ? int(a[column]) : 0; }

  // Row 0 of a column flagged in m_arrColumnLower is read-only even when the column is editable.
  // StartEdit makes the same two tests and adds a minimum width.
  static bool EditableCell(const List& self, int row, int column) {
    return row >= 0 && Get(self.m_arrColumnEditables, column) != 0 &&
           !(row == 0 && Get(self.m_arrColumnLower, column) != 0);
  }

  static void Save(List& self) {
    if (self.m_pEdit != nullptr) {
      CKxUiListCtrlEdit* e = self.m_pEdit;
      // The pointer is cleared before anything else runs. Destroying a focused editor sends it
      // WM_KILLFOCUS, whose handler calls Save again; that inner call must find no editor, or the
      // value would be committed and the object deleted twice.
      self.m_pEdit = nullptr;
      // Only a changed editor reaches ProcessData. The text has to be read here, while the
      // editor's window still exists.
      if (e->m_bChanged) {
        CString text;
        e->GetWindowText(text);
        self.ProcessData(text, e->m_nRow, e->m_nColumn);
      }
      e->DestroyWindow();
      delete e;
    }
    if (self.m_pCombo != nullptr) {
      CKxUiListCtrlCombo* c = self.m_pCombo;
      self.m_pCombo = nullptr;
      if (c->m_bChanged) {
        CString text;
        // A drop list commits the index of the choice, not its text: picking the third entry
        // passes "2", and no selection passes "-1".
        text.Format(L"%d", c->GetCurSel());
        self.ProcessData(text, c->m_nRow, c->m_nColumn);
      }
      c->DestroyWindow();
      delete c;
    }
  }

  // The same teardown as Save, in the same order, but ProcessData is not called and the typed
  // value is dropped. The destructors use it too.
  static void Cancel(List& self) {
    if (self.m_pEdit != nullptr) {
      CKxUiListCtrlEdit* e = self.m_pEdit;
      self.m_pEdit = nullptr;
      e->DestroyWindow();
      delete e;
    }
    if (self.m_pCombo != nullptr) {
      CKxUiListCtrlCombo* c = self.m_pCombo;
      self.m_pCombo = nullptr;
      c->DestroyWindow();
      delete c;
    }
  }

  // The list window is gone and took the editors' windows with it.
  static void Forget(List& self) {
    // Only the C++ objects are left to free, so neither DestroyWindow nor ProcessData is called,
    // and a value still being edited is dropped. Deleting a null pointer does nothing.
    delete self.m_pEdit;
    self.m_pEdit = nullptr;
    delete self.m_pCombo;
    self.m_pCombo = nullptr;
  }

  // The first half of a click: commits, then opens an editor or toggles.
  static CWnd* StartEdit(List& self, CPoint point) {
    // The commit comes before the hit test because ProcessData may change the list; row and column
    // are then found in the list as it left it.
    Save(self);
    CListCtrl& list = ListOf(self);
    LVHITTESTINFO hit{};
    hit.pt = point;
    list.SubItemHitTest(&hit);
    const int row = hit.iItem, column = hit.iSubItem;
    if (row < 0 || Get(self.m_arrColumnEditables, column) == 0) return nullptr;
    // This may scroll, so the cell's rectangle is read only afterwards.
    list.EnsureVisible(row, FALSE);
    CRect label;
    list.GetSubItemRect(row, column, LVIR_LABEL, label);
    // A cell 19 pixels wide is refused and one of 20 is accepted. The test stands before the
    // choice by kind, so a narrow check cell is not toggled either.
    if (label.Width() < 20 || (row == 0 && Get(self.m_arrColumnLower, column) != 0)) return nullptr;
    const int kind = Get(self.m_arrColumnKinds, column);
    CFont* font = CFont::FromHandle(self.GetFontHandle());
    // Kind 0 opens a text editor and kind 1 a drop list; any other kind is toggled between "0" and
    // "1" at the end, without an editor.
    if (kind == 0) {
      LVCOLUMN col{};
      col.mask = LVCF_FMT;
      list.GetColumn(column, &col);
      DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
      // A list view keeps its first column left-aligned, so only the other columns pass their
      // alignment on to the editor.
      if (column != 0) {
        if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) style |= ES_CENTER;
        else if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) style |= ES_RIGHT;
      }
      CRect r = label;
      r.left -= 1;
      r.top -= 1;
      auto* e = new CKxUiListCtrlEdit(OwnerKindOf(self));
      if (!e->Create(style, r, &self, 0)) {
        delete e;
        return nullptr;
      }
      if (font) e->SetFont(*font);
      e->m_nRow = row;
      e->m_nColumn = column;
      // SetText also clears the changed flag, so filling the editor does not count as an edit.
      // m_pEdit is set only after that, when the editor is complete.
      e->SetText(list.GetItemText(row, column));
      self.m_pEdit = e;
      return e;
    }
    if (kind == 1) {
      CStringArray entries;
      int selected = -1;
      // The basic GetListArray adds nothing. Unless a derived class supplies entries, a click on
      // such a cell opens no list and changes nothing.
      self.GetListArray(row, column, entries, selected);
      if (entries.GetSize() == 0) return nullptr;
      CRect r = label;
      // A combo box is created with the height of its opened list included; the extra 100 pixels
      // are the room for the entries.
      r.bottom += 100;
      auto* c = new CKxUiListCtrlCombo(OwnerKindOf(self));
      if (!c->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, r, &self, 0)) {
        delete c;
        return nullptr;
      }
      if (font) c->SetFont(*font);
      for (INT_PTR i = 0; i < entries.GetSize(); ++i) c->AddString(entries[i]);
      // With `selected` still -1 the list opens without a selection.
      c->SetCurSel(selected);
      c->m_nRow = row;
      c->m_nColumn = column;
      c->m_bChanged = 0;
      self.m_pCombo = c;
      return c;
    }
    const CString text = list.GetItemText(row, column);
    // Text without a leading number counts as 0. An empty cell therefore passes "1", while "1" or
    // "5" passes "0". The cell itself is not written here; that is left to ProcessData.
    const bool on = std::wcstol(text.GetString(), nullptr, 10) != 0;
    self.ProcessData(on ? CString(L"0") : CString(L"1"), row, column);
    return nullptr;
  }

  // Tells whether the plus cursor applies at a client point. The const_cast is needed because
  // ListOf takes a non-const object; the hit test does not change the list.
  static bool EditCursorAt(const List& self, CPoint point) {
    CRect client;
    self.GetClientRect(&client);
    if (!client.PtInRect(point)) return false;
    LVHITTESTINFO hit{};
    hit.pt = point;
    ListOf(const_cast<List&>(self)).SubItemHitTest(&hit);
    return EditableCell(self, hit.iItem, hit.iSubItem);
  }

  static void SelectAll(List& self) {
    CListCtrl& list = ListOf(self);
    // Each row that becomes selected sends its own LVN_ITEMCHANGED, so SelectedItemChanged runs
    // once per such row.
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    ShowSelectedOf(self);
  }

  // Messages of the list window; true when fully handled.
  static bool Handle(List& self, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
      case WM_LBUTTONDOWN: {
        // The editor is opened before the list's own click handling but gets the focus after it,
        // because that handling takes the focus for the list.
        CWnd* editor = StartEdit(self, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        result = self.DefWindowProc(message, wParam, lParam);
        if (editor != nullptr && ::IsWindow(editor->GetSafeHwnd())) editor->SetFocus();
        return true;
      }
      case WM_RBUTTONDOWN:
      case WM_MOUSEWHEEL:
      case WM_HSCROLL:
      case WM_VSCROLL:
        // Scrolling would move the cells away from under the editor, so it is closed first.
        // Returning false lets the list process the message as usual.
        Save(self);
        return false;
      case WM_SETCURSOR: {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        self.ScreenToClient(&cursor);
        if (EditCursorAt(self, cursor)) {
          // The module's plus-sign editing cursor.
          ::SetCursor(ListEditCursor());
          result = TRUE;
          return true;
        }
        return false;
      }
      case WM_KEYDOWN:
        // The key still goes on to the list after Ctrl+A has selected the rows.
        if (wParam == 'A' && (GetKeyState(VK_CONTROL) & 0x8000) != 0) SelectAll(self);
        return false;
      case WM_ERASEBKGND: {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (dc != nullptr) {
          CRect clip;
          dc->GetClipBox(&clip);
          // Colour 253 is also the ground Draw gives to row 0 of a lower column. Result 1 below
          // tells Windows that the background is done.
          dc->FillSolidRect(&clip, zcedGetRGB(253));
        }
        result = 1;
        return true;
      }
      default:
        return false;
    }
  }

  // Dragging a column border moves the cell edges while an editor would stay where it was created.
  // Both codes are tested because the header may report in wide or ANSI form.
  static void Notify(List& self, const NMHDR* hdr) {
    if (hdr != nullptr && (hdr->code == HDN_BEGINTRACKW || hdr->code == HDN_BEGINTRACKA)) Save(self);
  }

  // Called for a row whose new state includes the selection; a row that loses it is not reported.
  static void ItemChanged(List& self, const NMLISTVIEW* nm) {
    if (nm != nullptr && (nm->uNewState & LVIS_SELECTED) != 0) self.SelectedItemChanged(nm->iItem, nm->iSubItem);
  }

  // Paints one row cell by cell: ground, image, check box or text, then the grid lines. The order
  // matters, since the solid ground would cover whatever was drawn before it.
  static void Draw(List& self, LPDRAWITEMSTRUCT dis) {
    CListCtrl& list = ListOf(self);
    const CDWordArray& lowerFlags = self.m_arrColumnLower;
    const CDWordArray& editableFlags = self.m_arrColumnEditables;
    const CDWordArray& kindFlags = self.m_arrColumnKinds;
    if (dis == nullptr) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (dc == nullptr) return;
    const int row = int(dis->itemID);
    const bool selected = (list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    CHeaderCtrl* header = list.GetHeaderCtrl();
    // Without a header control the row is drawn as a single column.
    const int columns = header ? header->GetItemCount() : 1;
    for (int column = 0; column < columns; ++column) {
      CString text = list.GetItemText(row, column);
      // Only the drawn copy is cut to 510 characters; the item keeps its full text.
      if (text.GetLength() > 510) text = text.Left(510);
      CRect label;
      list.GetSubItemRect(row, column, LVIR_LABEL, label);
      int back, fore;
      // The lower test comes before the selection test, so row 0 of a lower column keeps its own
      // colours when the row is selected.
      if (row == 0 && Get(lowerFlags, column) != 0) {
        back = 253;
        fore = 250;
      } else if (selected) {
        back = 250;
        fore = 255;
      } else {
        back = Get(editableFlags, column) ? 255 : 9;
        fore = 250;
      }
      dc->FillSolidRect(&label, zcedGetRGB(back));
      if (column == 0) {
        if (CImageList* images = list.GetImageList(LVSIL_SMALL)) {
          CRect icon;
          list.GetSubItemRect(row, 0, LVIR_ICON, icon);
          images->Draw(dc, 0, icon.TopLeft(), ILD_TRANSPARENT);
        }
      } else {
        LVITEM it{};
        it.mask = LVIF_IMAGE;
        it.iItem = row;
        it.iSubItem = column;
        if (list.GetItem(&it) && it.iImage != -1)
          if (CImageList* images = list.GetImageList(LVSIL_SMALL)) {
            const CPoint c = label.CenterPoint();
            // The image is placed 8 pixels left of and 9 above the cell's centre. A cell from
            // (0,0) to (40,18) has its centre at (20,9), so the image starts at (12,0).
            images->Draw(dc, it.iImage, CPoint(c.x - 8, c.y - 9), ILD_TRANSPARENT);
          }
      }
      // A cell 6 pixels wide or less shows no text and no check box, only its ground, image and
      // grid lines.
      if (label.Width() > 6) {
        CRect t = label;
        t.DeflateRect(2, 0);
        // Kind 3 draws a check box from the number in the text, with the same rule StartEdit uses
        // when it toggles: any value but 0 is checked. In a column that is not editable the box
        // looks inactive.
        if (Get(kindFlags, column) == 3) {
          CRect box = label;
          box.DeflateRect(3, 1);
          UINT state = DFCS_BUTTONCHECK;
          if (std::wcstol(text.GetString(), nullptr, 10) != 0) state |= DFCS_CHECKED;
          if (!Get(editableFlags, column)) state |= DFCS_INACTIVE;
          dc->DrawFrameControl(&box, DFC_BUTTON, state);
        } else {
          UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
          if (column != 0) {
            LVCOLUMN col{};
            col.mask = LVCF_FMT;
            list.GetColumn(column, &col);
            if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) format |= DT_CENTER;
            else if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) format |= DT_RIGHT;
          }
          // The previous text colour and mode are put back after drawing, because the device
          // context belongs to the caller.
          const COLORREF oldText = dc->SetTextColor(zcedGetRGB(fore));
          const int oldMode = dc->SetBkMode(TRANSPARENT);
          dc->DrawText(text, &t, format);
          dc->SetBkMode(oldMode);
          dc->SetTextColor(oldText);
        }
      }
      // The lines run along the inner right and bottom edges, one pixel inside the label, so a
      // neighbouring cell's ground does not paint over them. The old pen is selected back before
      // `grid` is destroyed at the end of the loop body.
      CPen grid(PS_SOLID, 1, RGB(128, 128, 128));
      CPen* old = dc->SelectObject(&grid);
      dc->MoveTo(label.right - 1, label.top);
      dc->LineTo(label.right - 1, label.bottom);
      dc->MoveTo(label.left, label.bottom - 1);
      dc->LineTo(label.right, label.bottom - 1);
      dc->SelectObject(old);
    }
  }

};

}  // namespace kxui

// ---- editors ------------------------------------------------------------------

namespace {

// Commits (or cancels) the open editors of the list that owns an editor.
// The editor is destroyed and deleted here: callers touch it no more.
void EndOwnerEditing(CWnd* list, int ownerKind, bool cancel) {
  // The casts are unchecked, so `ownerKind` must come from the editor's m_nOwnerKind and match the
  // real class of its parent.
  if (list == nullptr) return;
  if (ownerKind == 0) {
    auto& owner = *static_cast<CKxUiListCtrl*>(list);
    if (cancel) kxui::ListEditing<CKxUiListCtrl>::Cancel(owner);
    else kxui::ListEditing<CKxUiListCtrl>::Save(owner);
  } else {
    auto& owner = *static_cast<CKxUiListView*>(list);
    if (cancel) kxui::ListEditing<CKxUiListView>::Cancel(owner);
    else kxui::ListEditing<CKxUiListView>::Save(owner);
  }
}

// Tab and Enter commit, Escape cancels (the key is consumed); losing the
// focus to anything but the list commits. Over the editor the mouse shows
// `cursor`. Base is the editor's window class.
template <class Editor, class Base>
BOOL ListEditorMessage(Editor* editor, UINT message, WPARAM wParam, LPARAM lParam, LPCTSTR cursor,
                       LRESULT& result) {
  // Parent and owner kind are read at once because EndOwnerEditing may delete the editor, after
  // which its members can no longer be read.
  CWnd* list = editor->GetParent();
  const int ownerKind = editor->m_nOwnerKind;
  if (message == WM_GETDLGCODE) {
    // Inside a dialog, Tab, Enter and Escape would otherwise be used for dialog navigation and not
    // reach the editor.
    result = DLGC_WANTALLKEYS;
    return TRUE;
  }
  if (message == WM_KEYDOWN && (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    result = 0;
    EndOwnerEditing(list, ownerKind, wParam == VK_ESCAPE);
    return TRUE;
  }
  // The character messages of the same three keys are swallowed, so that they do not reach the
  // edit as input.
  if (message == WM_CHAR && (wParam == L'\t' || wParam == L'\r' || wParam == 27)) {
    result = 0;
    return TRUE;
  }
  if (message == WM_KILLFOCUS) {
    // The editor's own handling runs first: the commit deletes the editor.
    if (!editor->Base::OnWndMsg(message, wParam, lParam, &result))
      result = editor->DefWindowProc(message, wParam, lParam);
    const HWND to = reinterpret_cast<HWND>(wParam);
    // The commit on focus loss also runs when the focus goes to another program and the handle is
    // null. If Save or Cancel is already closing this editor, the list's pointer is null and
    // nothing happens a second time.
    if (list != nullptr && to != list->GetSafeHwnd()) EndOwnerEditing(list, ownerKind, false);
    return TRUE;
  }
  if (message == WM_SETCURSOR) {
    ::SetCursor(LoadCursor(nullptr, cursor));
    result = TRUE;
    return TRUE;
  }
  return FALSE;
}

}  // namespace

// SetWindowText raises EN_CHANGE, which sets m_bChanged, so the flag is cleared after it. The
// whole text is then selected, and the first typed character replaces it.
void CKxUiListCtrlEdit::SetText(const CString& text) {
  SetWindowText(text);
  m_bChanged = 0;
  SetSel(0, -1);
}

BOOL CKxUiListCtrlEdit::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT dummy = 0;
  // `dummy` takes the result when the caller passed no place for one.
  if (ListEditorMessage<CKxUiListCtrlEdit, CEdit>(this, message, wParam, lParam, IDC_IBEAM, pResult ? *pResult : dummy))
    return TRUE;
  return CEdit::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CKxUiListCtrlEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The notification is sent to the parent list and reflected back here by MFC; this is how typing
  // marks the value for Save.
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) m_bChanged = 1;
  return CEdit::OnChildNotify(message, wParam, lParam, pResult);
}

void CKxUiListCtrlCombo::SetText(const CString& text) {
  SetWindowText(text);
  // Cleared after the text is set, as in the text editor, so that only the user's choice counts.
  m_bChanged = 0;
}

BOOL CKxUiListCtrlCombo::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT dummy = 0;
  if (ListEditorMessage<CKxUiListCtrlCombo, CComboBox>(this, message, wParam, lParam, IDC_ARROW,
                                                      pResult ? *pResult : dummy))
    return TRUE;
  return CComboBox::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CKxUiListCtrlCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // CBN_SELENDOK comes when the user accepts an entry, even the one already chosen. SetCurSel does
  // not send it, so filling the list leaves the flag alone.
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELENDOK) m_bChanged = 1;
  return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- members common to the list control and the list view ------------------------

#define KX_LIST_MEMBERS(Class, Base)                                                                              \
  void Class::SetColumnParams(int c, int kind, int editable) {                                                    \
    kxui::ListEditing<Class>::Put(m_arrColumnKinds, c, DWORD(kind));                                              \
    kxui::ListEditing<Class>::Put(m_arrColumnEditables, c, DWORD(editable));                                      \
  }                                                                                                               \
  void Class::SetColumnDataType(int c, int kind) { kxui::ListEditing<Class>::Put(m_arrColumnKinds, c, DWORD(kind)); } \
  void Class::SetColumnEditables(int c, int e) { kxui::ListEditing<Class>::Put(m_arrColumnEditables, c, DWORD(e)); } \
  void Class::SetColumnLower(int c, int l) { kxui::ListEditing<Class>::Put(m_arrColumnLower, c, DWORD(l)); }     \
  int Class::GetColumnDataType(int c) const { return kxui::ListEditing<Class>::Get(m_arrColumnKinds, c); }       \
  int Class::IsColumnEditables(int c) const { return kxui::ListEditing<Class>::Get(m_arrColumnEditables, c); }   \
  int Class::IsColumnLower(int c) const { return kxui::ListEditing<Class>::Get(m_arrColumnLower, c); }           \
  void Class::SelectAll() { kxui::ListEditing<Class>::SelectAll(*this); }                                         \
  bool Class::IsEditCursorAt(CPoint point) const { return kxui::ListEditing<Class>::EditCursorAt(*this, point); }  \
  void Class::SaveData() { kxui::ListEditing<Class>::Save(*this); }                                               \
  void Class::CancelData() { kxui::ListEditing<Class>::Cancel(*this); }                                           \
  void Class::GetListArray(int, int, CStringArray&, int&) {}                                                      \
  void Class::SelectedItemChanged(int, int) {}                                                                    \
  void Class::ProcessData(CString, int, int) {}                                                                   \
  void Class::DrawItem(LPDRAWITEMSTRUCT dis) { kxui::ListEditing<Class>::Draw(*this, dis); }                      \
  BOOL Class::PreCreateWindow(CREATESTRUCT& cs) {                                                                 \
    cs.style |= LVS_REPORT | LVS_OWNERDRAWFIXED;                                                                  \
    return Base::PreCreateWindow(cs);                                                                             \
  }                                                                                                               \
  BOOL Class::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {                                          \
    kxui::ListEditing<Class>::Notify(*this, reinterpret_cast<const NMHDR*>(lParam));                              \
    return Base::OnNotify(wParam, lParam, pResult);                                                               \
  }                                                                                                               \
  BOOL Class::OnItemChanged(NMHDR* hdr, LRESULT*) {                                                              \
    kxui::ListEditing<Class>::ItemChanged(*this, reinterpret_cast<const NMLISTVIEW*>(hdr));                       \
    return FALSE;                                                                                                 \
  }                                                                                                               \
  BOOL Class::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {                            \
    LRESULT dummy = 0;                                                                                            \
    if (kxui::ListEditing<Class>::Handle(*this, message, wParam, lParam, pResult ? *pResult : dummy)) return TRUE; \
    if (message == WM_NCDESTROY) kxui::ListEditing<Class>::Forget(*this);                                         \
    return Base::OnWndMsg(message, wParam, lParam, pResult);                                                      \
  }                                                                                                               \
  Class::~Class() { kxui::ListEditing<Class>::Cancel(*this); }

// ---- the list control ---------------------------------------------------------------

void CKxUiListCtrl::ShowSelected() {}

// GetListArray, SelectedItemChanged and ProcessData are empty in this expansion: a derived class
// overrides them to supply entries and to store committed values. Forget runs on WM_NCDESTROY
// before the base class sees it, so the Cancel in the destructor then finds both pointers null.
KX_LIST_MEMBERS(CKxUiListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CKxUiListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, &CKxUiListCtrl::OnItemChanged)
END_MESSAGE_MAP()

// ---- the list view ------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CKxUiListView, CListView)

BOOL CKxUiListView::Create(LPCTSTR className, LPCTSTR windowName, DWORD, const RECT& rect, CWnd* parent, UINT id,
                           void* context) {
  // The caller's style is ignored in favour of a visible, bordered child; PreCreateWindow adds
  // report mode and owner drawing, without which DrawItem is not called.
  return CListView::Create(className, windowName, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, id, context);
}

// The same bodies for the view. Here ListOf, ShowSelectedOf and OwnerKindOf resolve to the view's
// overloads, so its editors carry owner kind 1.
KX_LIST_MEMBERS(CKxUiListView, CListView)

BEGIN_MESSAGE_MAP(CKxUiListView, CListView)
  ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, &CKxUiListView::OnItemChanged)
END_MESSAGE_MAP()
