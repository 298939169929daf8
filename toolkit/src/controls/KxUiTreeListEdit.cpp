// In-place editing of tree-list cells: starting an edit by the column's
// kind, committing and cancelling, and the edit and drop-down editors.
#include <toolkit/KxUiTreeListCtrl.h>

#include <toolkit/KxUtConversion.h>

#include "ToolkitInternal.h"

#include <gdi/CommCtrl.h>
#include <gdi/Cursor.h>
#include <gdi/DC.h>
#include <gdi/SystemColors.h>
#include <mfc/MessageMap.h>

#include <algorithm>

namespace {

// Posted to the control: destroy the editor window (LPARAM the CWnd) once
// the message being handled has returned.
constexpr UINT kMsgDestroyEditor = WM_USER + 300;
constexpr int kComboListHeight = 300;

// The width of the open list: the widest entry plus one average character,
// the edges, the scroll bar and the first image when there is one.
int DropDownWidth(CComboBoxEx* combo, const KxTreeListChoiceArray& entries) {
  CClientDC dc(combo);
  HFONT font = combo->GetFontHandle();
  // A fresh device context measures in the system font, so the combo's own font is selected first.
  // The old one goes back before the context is released.
  HGDIOBJ old = font != nullptr ? dc.SelectObject(static_cast<HGDIOBJ>(font)) : nullptr;
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  int widest = 0;
  // The extra character is added per entry but counts once in the maximum: extents of 40 and 65
  // with an average width of 6 give 71.
  for (const KxTreeListChoice& e : entries) widest = std::max<int>(widest, dc.GetTextExtent(e.text).cx + tm.tmAveCharWidth);
  if (old != nullptr) dc.SelectObject(old);
  int width = widest + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL);
  CImageList* images = combo->GetImageList();
  if (images != nullptr && images->GetImageCount() > 0) {
    int cx = 0, cy = 0;
    images->GetIconSize(&cx, &cy);
    width += cx;
  }
  return width;
}

}  // namespace

// The control's message map entries for editing live with the control's
// map (KxUiTreeListCtrl.cpp); the handler is here.
LRESULT CKxUiTreeListCtrl::OnDestroyEditor(WPARAM, LPARAM lParam) {
  auto* wnd = reinterpret_cast<CWnd*>(lParam);
  if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) wnd->DestroyWindow();
  return 0;
}

// A column above 0 is edited on the click itself. Column 0 reports a button click to the owner, or
// is edited only when code is 9999. Column -1 does nothing.
void CKxUiTreeListCtrl::OnTreeLButton(int code) {
  const int col = m_tree.GetSelectedColumn();
  ListItem cell;
  GetSelectedItem(cell);
  if (col > 0) {
    CloseEditors();
    StartEditItem();
  } else if (col == 0) {
    if (m_tree.ButtonFlag()) {
      CString empty;
      Notify(KXTLM_IMAGEBUTTON, reinterpret_cast<WPARAM>(&cell), reinterpret_cast<LPARAM>(&empty));
    } else if (code == 9999) {
      StartEditItem();
    }
  }
  // Focus is set last, once StartEditItem has stored the new editor in its member. The editors
  // depend on having it, since losing it is what commits them.
  if (m_pEdit != nullptr && m_pEdit->GetSafeHwnd() != nullptr) m_pEdit->SetFocus();
  if (m_pCombo != nullptr && m_pCombo->GetSafeHwnd() != nullptr) m_pCombo->SetFocus();
}

// Returns 0 only when no column is selected. A 1 does not mean an editor is open: button cells,
// read-only cells and a failed Create return it too.
int CKxUiTreeListCtrl::StartEditItem() {
  const int col = m_tree.GetSelectedColumn();
  if (col == -1) return 0;
  ListItem cell;
  cell.item = m_tree.GetSelectedItem();
  cell.column = col;
  // Tested before isItemEditable, so a button cell notifies the owner even when it cannot be
  // edited.
  if (m_tree.ButtonFlag()) {
    CString empty;
    Notify(KXTLM_IMAGEBUTTON, reinterpret_cast<WPARAM>(&cell), reinterpret_cast<LPARAM>(&empty));
    return 1;
  }
  if (!isItemEditable(cell.item, col)) return 1;
  CRect rect = GetItemRect(cell.item, col);
  switch (m_columns[col].type) {
    case kTlText: {
      auto* edit = new CKxUiTreeListCtrlEditEx();
      if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, this, 0)) {
        delete edit;
        return 1;
      }
      edit->SetFont(GetFontHandle());
      // The editor remembers its own cell because SaveData writes back to this item and column,
      // not to whatever is selected by then.
      edit->m_hItem = cell.item;
      edit->m_nColumn = col;
      edit->SetText(GetItemText(cell.item, col));
      m_pEdit = edit;
      break;
    }
    case kTlChoice: {
      KxTreeListChoiceArray entries;
      entries.reserve(8);
      int index = 0;
      // An owner that answers 1 but leaves the array empty has no index entry
      // to read: reading one would run past the array.
      if (Notify(KXTLM_GETCHOICES, reinterpret_cast<WPARAM>(&cell), reinterpret_cast<LPARAM>(&entries)) == 1 &&
          !entries.empty()) {
        // The owner's last entry is not a choice; its text holds the index to preselect. Entries
        // "Red", "Green", "1" give index 1, and after the pop the list is Red and Green with Green
        // selected.
        index = kxut::Wtoi(entries.back().text.GetString());
        entries.pop_back();
      }
      if (entries.empty()) break;
      // The height given to a drop-down combo at creation includes its open list, so the cell's
      // rectangle alone would leave the list no room.
      rect.bottom += kComboListHeight;
      auto* combo = new CKxUiTreeListCtrlComboEx();
      if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL, rect, this, 0)) {
        delete combo;
        break;
      }
      combo->SetFont(GetFontHandle());
      combo->m_hItem = cell.item;
      combo->m_nColumn = col;
      bool anyImage = false;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        COMBOBOXEXITEM it{};
        it.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        it.iItem = static_cast<INT_PTR>(i);
        it.pszText = const_cast<LPWSTR>(entries[i].text.GetString());
        it.iImage = entries[i].image;
        it.iSelectedImage = entries[i].image;
        combo->InsertItem(&it);
        anyImage = anyImage || entries[i].image != -1;
      }
      // Attached before the width is computed, because DropDownWidth adds the icon width only when
      // the combo already has a non-empty image list.
      if (anyImage) combo->SetImageList(&m_images);
      combo->SetDroppedWidth(static_cast<UINT>(DropDownWidth(combo, entries)));
      combo->SetCurSel(index);
      // m_pCombo is set only after the list has opened, so a SaveData reached during the opening
      // would not find this combo.
      combo->SendMessage(CB_SHOWDROPDOWN, TRUE);
      m_pCombo = combo;
      break;
    }
    case kTlYesNo: {
      if (m_columns[col].trueImage < 0 || m_columns[col].falseImage < 0) break;
      // Anything other than "1", including an empty cell, toggles to "1". The cell's text is not
      // changed here; the owner only receives the new value.
      CString value = GetItemText(cell.item, col) == L"1" ? L"0" : L"1";
      Notify(KXTLM_VALUECHANGED, reinterpret_cast<WPARAM>(&cell), reinterpret_cast<LPARAM>(&value));
      break;
    }
    case kTlAction: {
      CString value;
      Notify(KXTLM_VALUECHANGED, reinterpret_cast<WPARAM>(&cell), reinterpret_cast<LPARAM>(&value));
      break;
    }
    default:
      break;
  }
  return 1;
}

// Saves nothing. Each member is cleared before its window is hidden, because hiding can take the
// focus away and lead back into SaveData, which must then find no editor. Destruction is posted
// since the caller is often a handler of the editor itself.
void CKxUiTreeListCtrl::CloseEditors() {
  if (m_pEdit != nullptr) {
    CKxUiTreeListCtrlEditEx* edit = m_pEdit;
    m_pEdit = nullptr;
    edit->ShowWindow(SW_HIDE);
    PostMessage(kMsgDestroyEditor, 0, reinterpret_cast<LPARAM>(static_cast<CWnd*>(edit)));
  }
  if (m_pCombo != nullptr) {
    CKxUiTreeListCtrlComboEx* combo = m_pCombo;
    m_pCombo = nullptr;
    combo->ShowWindow(SW_HIDE);
    PostMessage(kMsgDestroyEditor, 0, reinterpret_cast<LPARAM>(static_cast<CWnd*>(combo)));
  }
}

void CKxUiTreeListCtrl::SaveData(int) {
  // SetItemText, the owner's notification or the hiding may cause a focus loss that calls SaveData
  // again; the flag keeps the same edit from being committed twice.
  if (m_bSaving) return;
  m_bSaving = 1;
  // Read before CloseEditors clears both pointers.
  const bool reselect = m_pEdit != nullptr || m_pCombo != nullptr;
  if (m_pEdit != nullptr) {
    if (m_pEdit->IsChanged()) {
      ListItem cell{m_pEdit->m_hItem, m_pEdit->m_nColumn};
      CString text;
      m_pEdit->GetWindowText(text);
      SetItemText(cell.item, cell.column, text);
      Notify(KXTLM_VALUECHANGED, reinterpret_cast<WPARAM>(&cell), reinterpret_cast<LPARAM>(&text));
    }
  }
  if (m_pCombo != nullptr) {
    if (m_pCombo->IsChanged()) {
      ListItem cell{m_pCombo->m_hItem, m_pCombo->m_nColumn};
      const int sel = m_pCombo->GetCurSel();
      CString text;
      m_pCombo->GetWindowText(text);  // the chosen entry's text
      SetItemText(cell.item, cell.column, text);
      // The cell gets the entry's text but the owner gets its zero-based index as text: picking
      // Green from Red and Green stores "Green" and sends "1".
      CString index = kxutIntToStr(sel, 0);
      Notify(KXTLM_VALUECHANGED, reinterpret_cast<WPARAM>(&cell), reinterpret_cast<LPARAM>(&index));
    }
  }
  CloseEditors();
  if (reselect) Rehighlight();
  m_bSaving = 0;
  Invalidate();
}

void CKxUiTreeListCtrl::Rehighlight() {
  if (m_tree.GetSafeHwnd() == nullptr || (m_tree.GetStyle() & TVS_SHOWSELALWAYS) == 0) return;
  HTREEITEM item = m_tree.GetSelectedItem();
  if (item == nullptr) return;
  m_tree.SelectItem(item);
  // Selecting the item that is already selected changes nothing in a tree view, so the selected
  // state is also set explicitly.
  m_tree.SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
}

// Drops the edit without touching the cell or notifying the owner. With the pointers cleared, a
// later focus loss that reaches SaveData has nothing to commit.
void CKxUiTreeListCtrl::CancelData() {
  const bool open = m_pEdit != nullptr || m_pCombo != nullptr;
  CloseEditors();
  if (open) Rehighlight();
  if (m_tree.GetSafeHwnd() != nullptr) {
    HTREEITEM item = m_tree.GetSelectedItem();
    if (item != nullptr) m_tree.SelectItem(item);
  }
  Invalidate();
}

// ---------------------------------------------------------------- edit editor

BEGIN_MESSAGE_MAP(CKxUiTreeListCtrlEditEx, CEdit)
  ON_WM_KILLFOCUS()
  ON_WM_SETCURSOR()
  ON_CONTROL_REFLECT(EN_CHANGE, &CKxUiTreeListCtrlEditEx::OnChange)
END_MESSAGE_MAP()

void CKxUiTreeListCtrlEditEx::SetText(const CString& text) {
  SetWindowText(text.GetString());
  // SetWindowText raises EN_CHANGE, which sets the flag through OnChange. Clearing it afterwards
  // keeps the initial text from counting as a user's change.
  m_bChanged = FALSE;
  SetSel(0, -1);
}

void CKxUiTreeListCtrlEditEx::OnChange() { m_bChanged = TRUE; }

BOOL CKxUiTreeListCtrlEditEx::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(LoadCursor(nullptr, IDC_IBEAM));
  return TRUE;
}

// Gives null when the parent is not the tree-list control; the callers then just hide the editor.
static CKxUiTreeListCtrl* OwnerControl(CWnd* editor) {
  return dynamic_cast<CKxUiTreeListCtrl*>(editor->GetParent());
}

// Takes Enter and Escape before they are dispatched, so a surrounding dialog does not treat them
// as OK or Cancel.
BOOL CKxUiTreeListCtrlEditEx::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    CKxUiTreeListCtrl* owner = OwnerControl(this);
    if (owner != nullptr) {
      if (msg->wParam == VK_RETURN) {
        owner->SaveData();
      } else {
        owner->CancelData();
      }
    }
    // The object can still be used after SaveData or CancelData because its destruction is only
    // posted.
    ShowWindow(SW_HIDE);
    if (msg->wParam == VK_ESCAPE) m_bCancelled = TRUE;
    return TRUE;
  }
  return CEdit::PreTranslateMessage(msg);
}

// Losing focus commits like Enter does, unless Escape has already cancelled the edit.
void CKxUiTreeListCtrlEditEx::OnKillFocus(CWnd* newWnd) {
  CEdit::OnKillFocus(newWnd);
  if (m_bCancelled) return;
  CKxUiTreeListCtrl* owner = OwnerControl(this);
  ShowWindow(SW_HIDE);
  if (owner != nullptr) owner->SaveData();
}

// ---------------------------------------------------------------- drop-down editor

BEGIN_MESSAGE_MAP(CKxUiTreeListCtrlComboEx, CComboBoxEx)
  ON_WM_KILLFOCUS()
  ON_WM_SETCURSOR()
  ON_CONTROL_REFLECT(CBN_SELENDOK, &CKxUiTreeListCtrlComboEx::OnSelEndOk)
  ON_CONTROL_REFLECT(CBN_SELENDCANCEL, &CKxUiTreeListCtrlComboEx::OnSelEndCancel)
  ON_CONTROL_REFLECT(CBN_EDITCHANGE, &CKxUiTreeListCtrlComboEx::OnEditChange)
  ON_CONTROL_REFLECT(CBN_KILLFOCUS, &CKxUiTreeListCtrlComboEx::OnComboKillFocus)
END_MESSAGE_MAP()

void CKxUiTreeListCtrlComboEx::SetText(const CString& text) {
  SetWindowText(text.GetString());
  m_bChanged = FALSE;
}

BOOL CKxUiTreeListCtrlComboEx::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    CKxUiTreeListCtrl* owner = OwnerControl(this);
    if (owner != nullptr) {
      if (msg->wParam == VK_RETURN) {
        owner->SaveData();
      } else {
        owner->CancelData();
      }
    }
    ShowWindow(SW_HIDE);
    if (msg->wParam == VK_ESCAPE) m_bCancelled = TRUE;
    return TRUE;
  }
  return CComboBoxEx::PreTranslateMessage(msg);
}

// Picking an entry commits at once, and counts as a change even if it is the entry that was
// already selected.
void CKxUiTreeListCtrlComboEx::OnSelEndOk() {
  m_bChanged = TRUE;
  OnComboKillFocus();
}

// Closing the list without a choice cancels the whole edit; the flag makes later focus losses
// return early.
void CKxUiTreeListCtrlComboEx::OnSelEndCancel() {
  CKxUiTreeListCtrl* owner = OwnerControl(this);
  if (owner != nullptr) owner->CancelData();
  ShowWindow(SW_HIDE);
  m_bCancelled = TRUE;
}

void CKxUiTreeListCtrlComboEx::OnEditChange() { m_bChanged = TRUE; }

BOOL CKxUiTreeListCtrlComboEx::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

// The shared commit path for a picked entry and for lost focus.
void CKxUiTreeListCtrlComboEx::OnComboKillFocus() {
  if (m_bCancelled) return;
  CKxUiTreeListCtrl* owner = OwnerControl(this);
  ShowWindow(SW_HIDE);
  if (owner != nullptr) owner->SaveData();
}

void CKxUiTreeListCtrlComboEx::OnKillFocus(CWnd* newWnd) {
  CComboBoxEx::OnKillFocus(newWnd);
  if (m_bCancelled) return;
  // The first loss is ignored: a ComboBoxEx passes the focus it receives to its inner combo box,
  // which looks like a loss here. With the count at 0 the call returns and leaves 1, so the next
  // loss commits.
  if (m_nFocusLosses++ == 0) return;
  OnComboKillFocus();
}
