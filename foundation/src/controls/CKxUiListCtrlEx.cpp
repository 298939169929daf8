/*
 * Runs an owner-drawn report list as an editable grid whose current cell is the focused row plus
 * m_nCurrentColumn. Keys and clicks reach StartEditItem, which by the column's kind opens an edit
 * or combo box, toggles a value or asks for a colour. Commit passes the new text to ProcessData
 * and then to the owner window; the cell itself is not written here, so one of them has to store
 * it. Clicks, scrolling, column drags and sorting call SaveData first, while the open editor's
 * cell is still in place.
 */
#include <foundation/CKxUiListCtrlEx.h>

#include <foundation/CKxUiDialog.h>
#include <foundation/KxBsProgress.h>
#include <foundation/KxBsServices.h>
#include <foundation/KxBsSettingsRegistry.h>

#include "CKxUiInternal.h"
#include "FoundationInternal.h"

#include <db/CmColorNames.h>
#include <db/CmEntityColor.h>
#include <ed/ColorDialog.h>
#include <ed/ColorSettings.h>
#include <gdi/DC.h>
#include <gdi/Icon.h>
#include <gdi/SystemColors.h>
#include <mfc/CursorPosition.h>
#include <mfc/GdiTypes.h>
#include <mfc/KeyState.h>
#include <mfc/MessageMap.h>
#include <ui/ZdUiDialog.h>

#include <algorithm>
#include <cctype>

// Set by Notify before each message it sends and by Sort; compareProcDsc reads it because a
// list-view compare callback gets no pointer to its list.
CKxUiListCtrlEx* CKxUiListCtrlEx::kCurrentCtrl = nullptr;

namespace {

constexpr UINT kVariesStringId = 1038;

// Reads the leading number; an empty or non-numeric text gives 0.
int ParseInt(const CString& text) { return kxbs::ui::WToI(text); }

}  // namespace

// ---------------------------------------------------------------------------
// Editors

void CKxUiListCtrlEditEx::SetText(const CString& text) {
  // Setting the text raises EN_CHANGE, so m_bChanged is cleared at the end and only later typing
  // counts. With everything selected, the first typed character replaces the old value.
  SetWindowText(text);
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
  m_bChanged = 0;
}

// The key is taken before it is dispatched, so neither the edit nor a surrounding dialog acts on
// Tab, Enter or Escape.
BOOL CKxUiListCtrlEditEx::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && m_pList != nullptr) {
    switch (pMsg->wParam) {
      case VK_TAB:
      case VK_RETURN:
      case VK_ESCAPE: {
        // Hiding moves the focus away; that focus loss must not commit too.
        m_bClosing = 1;
        ShowWindow(SW_HIDE);
        if (pMsg->wParam == VK_ESCAPE) {
          m_pList->CancelData();
        } else {
          // The argument says where to go after the commit: 2 to the next column, 1 to the next
          // row. The editor object still exists when this returns, because CloseEditors only posts
          // WM_CLOSE to it.
          m_pList->SaveData(pMsg->wParam == VK_TAB ? 2 : 1);
        }
        return TRUE;
      }
      default:
        break;
    }
  }
  return CEdit::PreTranslateMessage(pMsg);
}

BOOL CKxUiListCtrlEditEx::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The focus loss commits only while the list still regards this as its open editor. CloseEditors
  // clears m_pEdit before hiding it, so the focus loss caused by closing is passed over here.
  if (message == WM_KILLFOCUS && m_pList != nullptr && m_pList->m_pEdit == this && !m_bClosing) {
    // The edit finishes its own focus handling before SaveData takes it down.
    const BOOL r = CEdit::OnWndMsg(message, wParam, lParam, pResult);
    m_pList->SaveData(0);
    return r;
  }
  return CEdit::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CKxUiListCtrlEditEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) m_bChanged = 1;
  return CEdit::OnChildNotify(message, wParam, lParam, pResult);
}

void CKxUiListCtrlComboEx::SetText(const CString& text) {
  SetWindowText(text);
  // Cleared after the text is set, so that the filling itself is not committed.
  m_bChanged = 0;
}

BOOL CKxUiListCtrlComboEx::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && m_pList != nullptr) {
    switch (pMsg->wParam) {
      // In a combo box with a text field the focus is in an inner edit window. MFC offers a key to
      // the parents of the focused window as well, which is how it arrives here.
      case VK_TAB:
      case VK_RETURN:
      case VK_ESCAPE: {
        // Hiding moves the focus away; that focus loss must not commit too.
        m_bClosing = 1;
        ShowWindow(SW_HIDE);
        if (pMsg->wParam == VK_ESCAPE) {
          m_pList->CancelData();
        } else {
          m_pList->SaveData(pMsg->wParam == VK_TAB ? 2 : 1);
        }
        return TRUE;
      }
      default:
        break;
    }
  }
  return CComboBox::PreTranslateMessage(pMsg);
}

BOOL CKxUiListCtrlComboEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    const UINT code = HIWORD(wParam);
    // Both ways of changing the value count: picking an entry and typing into the text field.
    if (code == CBN_SELENDOK || code == CBN_EDITCHANGE) m_bChanged = 1;
    // CBN_KILLFOCUS is used instead of WM_KILLFOCUS because it reports that the combo box as a
    // whole lost the focus, not that the focus went to its inner edit.
    if (code == CBN_KILLFOCUS && m_pList != nullptr && m_pList->m_pCombo == this && !m_bClosing) m_pList->SaveData(0);
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------
// CKxUiListCtrlEx

CKxUiListCtrlEx::CKxUiListCtrlEx() : m_disabled(0, 8), m_strVaries(kxbs::ui::LoadUiString(kVariesStringId)) {}

CKxUiListCtrlEx::~CKxUiListCtrlEx() {
  // When WM_DESTROY has already been handled, both editor pointers are null and this does nothing.
  CloseEditors();
}

// Switching tips off destroys the tip window and switching them on creates it if it is absent.
// Init creates it whatever its own setting says.
void CKxUiListCtrlEx::SetShowToolTip(int on) {
  m_bShowToolTip = on;
  if (!on) {
    if (m_tip.GetSafeHwnd() != nullptr) m_tip.DestroyWindow();
  } else if (m_tip.GetSafeHwnd() == nullptr) {
    m_tip.Create(this);
  }
}

// The list window must exist, since the tip and the image lists are attached to it. 0 means the
// tip window could not be created, and then no setting has been changed. A second call reuses the
// tip and the images.
int CKxUiListCtrlEx::Init(int editMode, int showToolTip, int showSelection, int trimText) {
  if (m_tip.GetSafeHwnd() == nullptr && !m_tip.Create(this)) return 0;
  m_bEditMode = editMode;
  m_bShowToolTip = showToolTip;
  m_bShowSelection = showSelection;
  m_bTrimText = trimText;
  if (m_images.GetSafeHandle() == nullptr) m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  SetImageList(&m_images, LVSIL_SMALL);
  if (CHeaderCtrl* header = GetHeaderCtrl()) header->SetImageList(&m_images);
  // This replaces the extended styles set earlier. It lets the user drag columns, after which
  // display order and column index differ; MoveFocusCell allows for that.
  SetExtendedStyle(LVS_EX_HEADERDRAGDROP);
  return 1;
}

void CKxUiListCtrlEx::SetColumnParams(int column, int kind, int editable) {
  SetColumnDataType(column, kind);
  SetColumnEditables(column, editable);
}

// The kinds as StartEditItem acts on them: 0 text, 1 drop list committing an index, 2 combo box
// committing its text, 3 check, 4 colour, 5 text with a button, 6 a fixed commit text. The array
// grows to the column; a negative one is ignored.
void CKxUiListCtrlEx::SetColumnDataType(int column, int kind) {
  if (column < 0) return;
  if (m_kinds.GetSize() <= column) m_kinds.SetSize(column + 1);
  m_kinds[column] = DWORD(kind);
}

void CKxUiListCtrlEx::SetColumnEditables(int column, int editable) {
  if (column < 0) return;
  if (m_editable.GetSize() <= column) m_editable.SetSize(column + 1);
  m_editable[column] = DWORD(editable);
}

// A column that was never set is of kind 0, plain text.
int CKxUiListCtrlEx::GetColumnDataType(int column) const {
  return column >= 0 && column < m_kinds.GetSize() ? int(m_kinds[column]) : 0;
}

// A column that was never set is not editable.
int CKxUiListCtrlEx::IsColumnEditables(int column) const {
  return column >= 0 && column < m_editable.GetSize() ? int(m_editable[column]) : 0;
}

int CKxUiListCtrlEx::GetColumnCount() const {
  CHeaderCtrl* header = GetHeaderCtrl();
  return header != nullptr ? header->GetItemCount() : 0;
}

void CKxUiListCtrlEx::AppendDisabledItem(int row, int column) {
  // A cell is entered once at most, so a single RemoveDisabledItem enables it again. Mind the
  // argument order: IsItemDisabled takes the column first, the two methods that change the list
  // take the row first.
  if (IsItemDisabled(column, row)) return;
  ListItem item;
  item.column = column;
  item.row = row;
  m_disabled.append(item);
}

void CKxUiListCtrlEx::RemoveDisabledItem(int row, int column) {
  for (int i = 0; i < m_disabled.logicalLength(); ++i) {
    if (m_disabled[i].column == column && m_disabled[i].row == row) {
      m_disabled.removeAt(i);
      return;
    }
  }
}

int CKxUiListCtrlEx::IsItemDisabled(int column, int row) const {
  for (int i = 0; i < m_disabled.logicalLength(); ++i) {
    if (m_disabled[i].column == column && m_disabled[i].row == row) return 1;
  }
  return 0;
}

// The message is sent, not posted, so pointers to the caller's locals are good until it returns.
// Without an owner window the answer is 0, which StartEditItem treats as no list supplied.
LRESULT CKxUiListCtrlEx::Notify(UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* owner = GetOwner();
  if (owner == nullptr || owner->GetSafeHwnd() == nullptr) return 0;
  kCurrentCtrl = this;
  return owner->SendMessage(message, wParam, lParam);
}

void CKxUiListCtrlEx::Commit(const CString& text, int row, int column) {
  // ProcessData goes first, so a derived class has handled the value before the owner hears of it.
  ProcessData(text, row, column);
  // The owner reads the cell as column, then row. Both the pair and the text copy live on this
  // stack frame and may be used only while the message is being handled.
  int cell[2] = {column, row};
  CString copy = text;
  Notify(KXUI_LCX_VALUE_COMMITTED, reinterpret_cast<WPARAM>(cell), reinterpret_cast<LPARAM>(&copy));
}

// UpdateWindow paints the row at once instead of waiting for the next paint message. A negative
// row, meaning no current item, is ignored.
void CKxUiListCtrlEx::InvalidateItemRect(int row) {
  if (row < 0) return;
  CRect r;
  if (GetItemRect(row, &r, LVIR_BOUNDS)) {
    InvalidateRect(&r, FALSE);
    UpdateWindow();
  }
}

// The range test stands before std::isalnum, which is undefined for values that do not fit an
// unsigned char. The result is 1 only for codes below 128.
int CKxUiListCtrlEx::IsKeyChar(int ch) { return ch >= 0 && ch < 128 && std::isalnum(ch) ? 1 : 0; }

void CKxUiListCtrlEx::SetCursorPosition(int row, int column) {
  // The old row is noted before the focus moves, because both rows must be repainted: one loses
  // the cell frame, the other gains it. Only the focus is moved; the selection stays as it is.
  const int old = GetCurrentItem();
  if (row >= 0) SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
  m_nCurrentColumn = column;
  InvalidateItemRect(old);
  InvalidateItemRect(row);
  ShowSelected();
  Notify(KXUI_LCX_SELECTION_CHANGED, 0, 0);
}

// Moves the current cell by one and stops at the edges without wrapping. With no current row, up
// and down do nothing.
void CKxUiListCtrlEx::MoveFocusCell(DirectionType direction) {
  const int row = GetCurrentItem();
  switch (direction) {
    case kUp:
      if (row > 0) {
        SetCursorPosition(row - 1, m_nCurrentColumn);
        EnsureVisible(row - 1, FALSE);
      }
      break;
    case kDown:
      if (row >= 0 && row + 1 < GetItemCount()) {
        SetCursorPosition(row + 1, m_nCurrentColumn);
        EnsureVisible(row + 1, FALSE);
      }
      break;
    case kLeft:
    case kRight: {
      const int n = GetColumnCount();
      if (n <= 0) break;
      // Left and right follow the displayed order, which dragging may have changed. With the order
      // {2, 0, 1} and current column 0 at position 1, left goes to column 2 and right to column 1.
      std::vector<int> order(std::size_t(n), 0);
      GetColumnOrderArray(order.data(), n);
      const auto it = std::find(order.begin(), order.end(), m_nCurrentColumn);
      if (it == order.end()) break;
      const long pos = long(it - order.begin()) + (direction == kLeft ? -1 : 1);
      if (pos < 0 || pos >= n) break;
      m_nCurrentColumn = order[std::size_t(pos)];
      // EnsureColumnVisible also commits an open editor before it scrolls. The row is then
      // repainted, so the frame leaves the old cell and appears around the new one.
      if (EnsureColumnVisible(m_nCurrentColumn, 0)) InvalidateItemRect(row);
      break;
    }
  }
}

void CKxUiListCtrlEx::SelectAll() {
  for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
  ShowSelected();
  Notify(KXUI_LCX_SELECTION_CHANGED, 0, 0);
}

void CKxUiListCtrlEx::ClearSelection(int notify) {
  // With nothing selected the method ends here, so the focus is kept and the owner is not told.
  if (GetSelectedCount() == 0) return;
  for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, 0, LVIS_SELECTED);
  const int focused = GetCurrentItem();
  if (focused >= 0) SetItemState(focused, 0, LVIS_FOCUSED);
  // SaveData passes 0, because it sets a new selection right afterwards.
  if (notify) {
    ShowSelected();
    Notify(KXUI_LCX_SELECTION_CHANGED, 0, 0);
  }
}

// The focused row counts as chosen even when it is not selected, and then comes last: rows 1 and 3
// selected with focus on 0 give 1, 3, 0. The rows are appended, so the caller should pass an empty
// array; the return value also counts what was already in it.
int CKxUiListCtrlEx::GetSelectedList(ZcArray<int>& rows) const {
  bool focusedIn = false;
  const int focused = GetCurrentItem();
  for (int i = 0; i < GetItemCount(); ++i) {
    if (GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) {
      rows.append(i);
      focusedIn = focusedIn || i == focused;
    }
  }
  if (focused >= 0 && !focusedIn) rows.append(focused);
  return rows.logicalLength() > 0 ? 1 : 0;
}

CRect CKxUiListCtrlEx::CellLabelRect(int row, int column) const {
  CRect r;
  GetSubItemRect(row, column, LVIR_LABEL, r);
  return r;
}

// Each pointer is cleared before its window is hidden, because hiding moves the focus and the
// editor's handler would otherwise start a commit. The close is posted, since this often runs
// inside the editor's own message handling, where destroying it at once would pull the object from
// under its running method.
void CKxUiListCtrlEx::CloseEditors() {
  if (m_pEdit != nullptr) {
    CKxUiListCtrlEditEx* e = m_pEdit;
    m_pEdit = nullptr;
    if (e->GetSafeHwnd() != nullptr) {
      e->ShowWindow(SW_HIDE);  // out of the way of the next click at once
      e->PostMessage(WM_CLOSE);
    }
  }
  if (m_pCombo != nullptr) {
    CKxUiListCtrlComboEx* c = m_pCombo;
    m_pCombo = nullptr;
    if (c->GetSafeHwnd() != nullptr) {
      c->ShowWindow(SW_HIDE);
      c->PostMessage(WM_CLOSE);
    }
  }
}

void CKxUiListCtrlEx::CancelData() { CloseEditors(); }

// `move` is 0 to stay, 1 for the next row (Enter) and 2 for the next column (Tab). It takes effect
// only when a value was committed: Enter in an untouched editor just closes it.
void CKxUiListCtrlEx::SaveData(int move) {
  // ProcessData or the owner may move the focus or scroll while handling the value, which leads
  // back here; the flag makes such an inner call return at once.
  if (m_bCommitting) return;
  m_bCommitting = 1;
  int row = -1;
  bool committed = false;
  bool isEdit = false;
  if (m_pEdit != nullptr) {
    isEdit = true;
    row = m_pEdit->m_nRow;
    if (m_pEdit->m_bChanged) {
      CString text;
      m_pEdit->GetWindowText(text);
      Commit(text, m_pEdit->m_nRow, m_pEdit->m_nColumn);
      committed = true;
    }
  } else if (m_pCombo != nullptr) {
    row = m_pCombo->m_nRow;
    if (m_pCombo->m_bChanged) {
      CString text;
      // A drop list of kind 1 commits the index and a combo box of kind 2 its text. Choosing the
      // third of a, b, c commits "2" for the first and "c" for the second.
      if (GetColumnDataType(m_pCombo->m_nColumn) == 1) {
        text.Format(L"%d", m_pCombo->GetCurSel());
      } else {
        m_pCombo->GetWindowText(text);
      }
      Commit(text, m_pCombo->m_nRow, m_pCombo->m_nColumn);
      committed = true;
    }
  }
  if (committed) {
    if (move == 1) {
      // On the last row there is nowhere further to go. After a text edit that row is selected
      // again; after a combo box the selection is left alone.
      if (row + 1 < GetItemCount()) {
        ClearSelection(0);
        SetItemState(row + 1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        CRect client;
        GetClientRect(&client);
        // The list scrolls down only when the next row's cell reaches below the client area.
        if (CellLabelRect(row + 1, m_nCurrentColumn).bottom > client.bottom) Scroll(CSize(0, 10));
      } else if (isEdit) {
        ClearSelection(0);
        SetItemState(row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
      }
    } else if (move == 2) {
      // Tab leaves the row focused but not selected. From the last column it goes no further: with
      // four columns, index 3 stays 3.
      ClearSelection(0);
      SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
      if (m_nCurrentColumn + 1 < GetColumnCount()) ++m_nCurrentColumn;
      if ((::GetKeyState(VK_SHIFT) & 0x8000) != 0 || (::GetKeyState(VK_CONTROL) & 0x8000) != 0) InvalidateItemRect(row);
    }
    if (isEdit) {
      ShowSelected();
      Notify(KXUI_LCX_SELECTION_CHANGED, 0, 0);
    }
  }
  // The editors are closed only now because their text, row and column were needed above. The flag
  // is dropped after that, so the focus loss from hiding them cannot start a second commit.
  CloseEditors();
  m_bCommitting = 0;
}

// This hook and the next three do nothing by themselves. A derived class overrides them, or the
// owner handles the matching message instead.
void CKxUiListCtrlEx::GetListArray(int, int, CStringArray&, int&) {}
void CKxUiListCtrlEx::SelectedItemChanged(int, int, int) {}
void CKxUiListCtrlEx::ProcessData(CString, int, int) {}
void CKxUiListCtrlEx::OnCustomEdit(int, int) {}

int CKxUiListCtrlEx::OnColorEdit(ZcCmColor& colour) {
  // The host's true-colour dialog with the logical colours and all three
  // tabs; it leaves `colour` untouched when cancelled.
  return zcedSetColorDialogTrueColor(colour, true, ZcCmColor(), 7) ? 1 : 0;
}

ZcCmColor CKxUiListCtrlEx::ConvertStringToColor(const CString& input) {
  CString text = input;
  const wchar_t* names[9] = {};
  // A localized colour name is first turned into its number as text: entries 0 to 7 become "0" to
  // "7", and entry 8 becomes "256", the ByLayer index. An unmatched text goes on unchanged.
  if (zccmGetLocalizedColorNames(names)) {
    for (int i = 0; i < 9; ++i) {
      if (names[i] != nullptr && text.CompareNoCase(names[i]) == 0) {
        text.Format(L"%d", i == 8 ? 256 : i);
        break;
      }
    }
  }
  ZcCmColor colour;
  // The number 257 is mapped to index 0, which is ByBlock.
  if (ParseInt(text) == 257) {
    colour.setColorIndex(0);
    return colour;
  }
  // The readers are tried in turn and the first to accept the text wins: index name, RGB name,
  // then colour book. A text that none of them reads leaves the colour as constructed.
  if (zccmGetColorFromACIName(colour, text.GetString())) return colour;
  if (zccmGetColorFromRGBName(colour, text.GetString())) return colour;
  // Book colours are stored as "book|colour", the form ConvertColorToString writes, and are split
  // at the first bar.
  const int bar = text.Find(L'|');
  if (bar >= 0) zccmGetColorFromColorBookName(colour, text.Left(bar).GetString(), text.Mid(bar + 1).GetString());
  return colour;
}

CString CKxUiListCtrlEx::ConvertColorToString(ZcCmColor colour) {
  CString text;
  // A book colour needs both names; if either is missing, the display name is used, without a bar.
  if (colour.hasBookName() && colour.hasColorName())
    text.Format(L"%s|%s", colour.bookName(), colour.colorName());
  else
    text.Format(L"%s", colour.colorNameForDisplay().GetString());
  return text;
}

// With a negative image DrawItem falls back to the column's own pair of check images, and then to
// the system's check box.
void CKxUiListCtrlEx::SetCheckImages(int checked, int unchecked, int varies) {
  m_nCheckedImage = checked;
  m_nUncheckedImage = unchecked;
  m_nVariesImage = varies;
}

// An existing entry is overwritten, so the table holds one image per column and FindPair can stop
// at the first match.
void CKxUiListCtrlEx::SetPair(std::vector<std::pair<int, int>>& table, int column, int image) {
  for (auto& entry : table) {
    if (entry.first == column) {
      entry.second = image;
      return;
    }
  }
  table.emplace_back(column, image);
}

int CKxUiListCtrlEx::FindPair(const std::vector<std::pair<int, int>>& table, int column) {
  for (const auto& entry : table)
    if (entry.first == column) return entry.second;
  // -1 means no image; DrawImage draws nothing for it.
  return -1;
}

// An open editor is committed first even if no scrolling turns out to be needed. The result is 1
// when there is nothing to scroll, which includes an unknown column, and otherwise what Scroll
// returns.
int CKxUiListCtrlEx::EnsureColumnVisible(int column, int partial) {
  SaveData(0);
  CHeaderCtrl* header = m_hWnd != nullptr ? GetHeaderCtrl() : nullptr;
  if (header == nullptr || column < 0 || column >= header->GetItemCount()) return 1;
  CRect item;
  if (!header->GetItemRect(column, &item)) return 1;
  CRect client;
  GetClientRect(&client);
  // With `partial` set, a column that shows in part is good enough and the list stays still.
  if (partial && item.right > client.left && item.left < client.right) return 1;
  int dx = 0;
  if (item.left < client.left) {
    dx = item.left - client.left;
  } else if (item.right > client.right) {
    dx = item.right - client.right;
  }
  if (dx == 0) return 1;
  return Scroll(CSize(dx, 0));
}

// Returns 0 when the current cell cannot be edited or an editor window could not be created, and 1
// when the cell was dealt with. 1 does not promise an editor: a toggle, an empty drop list or a
// colour dialog leaves none, so callers test m_pEdit and m_pCombo before setting the focus.
int CKxUiListCtrlEx::StartEditItem() {
  const int row = GetCurrentItem();
  const int column = m_nCurrentColumn;
  if (row < 0 || column < 0 || column >= GetColumnCount()) return 0;
  // Editing needs all three: edit mode on, an editable column and a cell that is not disabled.
  if (!m_bEditMode || !IsColumnEditables(column) || IsItemDisabled(column, row)) return 0;
  CRect cell = CellLabelRect(row, column);
  // A row partly under the header or below the client area is not edited.
  CRect headerRect(0, 0, 0, 0);
  if (CHeaderCtrl* header = GetHeaderCtrl(); header != nullptr && header->GetSafeHwnd() != nullptr &&
                                             header->IsWindowVisible()) {
    header->GetWindowRect(&headerRect);
    ScreenToClient(&headerRect);
  }
  CRect client;
  GetClientRect(&client);
  // A cell of 19 pixels or less is refused as well, so 20 is the narrowest that can be edited.
  if (cell.top < headerRect.bottom || cell.bottom > client.bottom || cell.Width() <= 19) return 0;
  SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  const int kind = GetColumnDataType(column);
  const CString text = GetItemText(row, column);
  int cellRecord[2] = {column, row};
  bool openEdit = false;
  switch (kind) {
    case 5: {
      // The button square at the right end of the cell.
      CRect button(cell.right - cell.Height(), cell.top, cell.right, cell.bottom);
      CPoint cursor;
      ::GetCursorPos(&cursor);
      ScreenToClient(&cursor);
      // The button is recognised by where the mouse pointer is now, since this method is given no
      // point. With the pointer elsewhere the cell's text is edited.
      if (button.PtInRect(cursor)) {
        OnCustomEdit(row, column);
        Notify(KXUI_LCX_CUSTOM_EDIT, reinterpret_cast<WPARAM>(cellRecord), 0);
        return 1;
      }
      // The edit leaves room for the button. In a cell from 100 to 200 that is 20 high, the button
      // covers 180 to 200 and the edit ends at 178.
      cell.right = button.left - 2;
      openEdit = true;
      break;
    }
    case 0:
      openEdit = true;
      break;
    case 1:
    case 2: {
      CStringArray list;
      int selected = -1;
      LRESULT answer = 0;
      CWnd* owner = GetOwner();
      if (owner != nullptr && owner->GetSafeHwnd() != nullptr) {
        // The owner is asked first. An answer of 1 or 2 means it filled the list, and 2 also turns
        // a kind 2 cell into a pure drop list; any other answer falls back to GetListArray.
        answer = Notify(KXUI_LCX_GET_LIST, reinterpret_cast<WPARAM>(cellRecord), reinterpret_cast<LPARAM>(&list));
      }
      const bool dropList = kind == 1 || answer == 2;
      if (answer == 1 || answer == 2) {
        if (dropList && list.GetSize() > 0) {
          // For a drop list the owner's last string is not an entry but the index to select: {"a",
          // "b", "1"} offers a and b with b selected.
          selected = ParseInt(list[list.GetSize() - 1]);
          list.RemoveAt(list.GetSize() - 1);
        }
      } else {
        // Whatever the owner may have added is discarded here, so the hook starts from an empty
        // list.
        list.RemoveAll();
        GetListArray(row, column, list, selected);
      }
      if (list.GetSize() == 0) {
        // A drop list without entries has nothing to offer and counts as handled, while a kind 2
        // cell can still be typed into and gets a plain edit.
        if (kind == 1) return 1;
        openEdit = true;
        break;
      }
      auto* combo = new CKxUiListCtrlComboEx(this, row, column);
      CRect r = cell;
      r.top -= 2;
      // The creation height of a combo box includes its opened list, hence the extra 300 pixels.
      r.bottom += 300;
      const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_NOINTEGRALHEIGHT | CBS_AUTOHSCROLL |
                          (dropList ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
      if (!combo->Create(style, r, this, 0)) {
        delete combo;
        return 0;
      }
      combo->SetFont(GetFontHandle());
      for (INT_PTR i = 0; i < list.GetSize(); ++i) combo->AddString(list[i]);
      kxbsSetMaxDroppedWidth(combo);
      if (dropList) {
        // A pure drop list is positioned by index, and -1 leaves it unselected; the other style
        // shows the cell's current text.
        combo->SetCurSel(selected);
      } else {
        combo->SetText(text);
      }
      // Filling and selecting are not the user's change. m_pCombo is set last, once the box is
      // complete.
      combo->m_bChanged = 0;
      m_pCombo = combo;
      return 1;
    }
    case 3: {
      // Any number but 0 toggles to "0"; 0 or an empty text toggles to "1".
      const CString next = ParseInt(text) != 0 ? CString(L"0") : CString(L"1");
      Commit(next, row, column);
      return 1;
    }
    case 4: {
      ZcCmColor colour = ConvertStringToColor(text);
      // A cancelled colour dialog commits nothing.
      if (OnColorEdit(colour)) Commit(ConvertColorToString(colour), row, column);
      return 1;
    }
    case 6:
      // Kind 6 has no editor. The fixed text only signals that the cell was activated, and the
      // receiver does the rest.
      Commit(CString(L"LVDATA_USER"), row, column);
      return 1;
    default:
      return 1;
  }
  if (!openEdit) return 1;
  auto* edit = new CKxUiListCtrlEditEx(this, row, column);
  LVCOLUMN col{};
  col.mask = LVCF_FMT;
  GetColumn(column, &col);
  // A list view keeps its first column left-aligned, so the wanted alignment of column 0 is held
  // in m_nFirstColumnFormat. DrawItem uses the same source, which keeps the text in place when the
  // editor opens.
  const int format = (column == 0 ? m_nFirstColumnFormat : col.fmt) & LVCFMT_JUSTIFYMASK;
  const DWORD align = format == LVCFMT_RIGHT ? ES_RIGHT : format == LVCFMT_CENTER ? ES_CENTER : ES_LEFT;
  if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | align, cell, this, 0)) {
    delete edit;
    return 0;
  }
  edit->SetFont(GetFontHandle());
  edit->SetText(text);
  m_pEdit = edit;
  return 1;
}

// False when the point lies outside the rows; `row` and `column` are overwritten in that case too.
bool CKxUiListCtrlEx::ColumnAt(CPoint client, int& row, int& column) {
  LVHITTESTINFO info{};
  info.pt = client;
  SubItemHitTest(&info);
  row = info.iItem;
  column = info.iSubItem;
  return row >= 0 && column >= 0;
}

BOOL CKxUiListCtrlEx::PreTranslateMessage(MSG* pMsg) {
  // MFC offers the editors' messages to this parent as well. The window test keeps arrows, Delete
  // and characters typed in an editor out of the grid's own key handling.
  if (pMsg->hwnd == m_hWnd) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam != VK_RETURN) m_tip.Hide();
    if (pMsg->message == WM_KEYDOWN) {
      const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
      switch (pMsg->wParam) {
        case VK_RETURN:
          // Enter is consumed whether or not the cell can be edited, so it does not press a
          // dialog's default button.
          if (StartEditItem()) {
            if (m_pEdit != nullptr) m_pEdit->SetFocus();
            if (m_pCombo != nullptr) m_pCombo->SetFocus();
          }
          return TRUE;
        case VK_LEFT:
          MoveFocusCell(kLeft);
          return TRUE;
        case VK_RIGHT:
          MoveFocusCell(kRight);
          return TRUE;
        case VK_DELETE:
          // Nothing is deleted here; the owner decides what the key does.
          Notify(KXUI_LCX_DELETE_KEY, 0, 0);
          return TRUE;
        case 'A':
          if (ctrl) {
            SelectAll();
            return TRUE;
          }
          break;
        default:
          break;
      }
    } else if (pMsg->message == WM_CHAR) {
      // Typing opens the editor and passes the character on to it. As the edit's text is fully
      // selected, that character replaces the old value. Characters are consumed even when no
      // editor opens, so the list's own search by typing does not run.
      if (StartEditItem()) {
        CWnd* editor = m_pEdit != nullptr ? static_cast<CWnd*>(m_pEdit) : static_cast<CWnd*>(m_pCombo);
        if (editor != nullptr) {
          editor->SetFocus();
          editor->SendMessage(WM_CHAR, pMsg->wParam, pMsg->lParam);
        }
      }
      return TRUE;
    }
  }
  return CListCtrl::PreTranslateMessage(pMsg);
}

BOOL CKxUiListCtrlEx::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_MOUSEMOVE: {
      m_ptMouse = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      m_bMouseKnown = true;
      int row = -1, column = -1;
      if (m_bShowToolTip && m_tip.GetSafeHwnd() != nullptr && ColumnAt(m_ptMouse, row, column)) {
        const CRect label = CellLabelRect(row, column);
        const int kind = GetColumnDataType(column);
        const CString text = GetItemText(row, column);
        CClientDC dc(this);
        HFONT font = GetFontHandle();
        CFont* old = font != nullptr ? dc.SelectObject(CFont::FromHandle(font))
                                     : static_cast<CFont*>(dc.SelectStockObject(DEFAULT_GUI_FONT));
        const int width = dc.GetTextExtent(text).cx;
        dc.SelectObject(old);
        const int reserve = kind == 4 ? 27 : kind == 3 ? 15 : 0;
        // The tip appears only when the text does not fit. The reserve is the width not available
        // to text: in a colour cell with a label 100 wide, a text over 73 pixels gets a tip.
        if (width > label.Width() - reserve) {
          CString tip = text;
          if (kind == 4) tip = ConvertStringToColor(text).colorNameForDisplay();
          // The tip gives the check state in words, and as in DrawItem only the number 1 counts as
          // on.
          if (kind == 3) tip = ParseInt(text) == 1 ? CString(L"Вкл") : CString(L"Выкл");
          m_tip.Show(label, tip, font != nullptr ? CFont::FromHandle(font) : nullptr);
        }
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      m_ptMouse = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      m_bMouseKnown = true;
      // The old value is committed before the click moves the current cell.
      SaveData(0);
      SetFocus();
      // The list's own click first: selection and focus move to the row.
      const LRESULT r = DefWindowProc(message, wParam, lParam);
      if (pResult != nullptr) *pResult = r;
      int row = -1, column = -1;
      if (ColumnAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), row, column)) {
        // The row is the unit of selection of this owner-drawn grid: a click
        // in any of its cells selects and focuses it.
        if (GetCurrentItem() != row) {
          for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, 0, LVIS_SELECTED);
          SetItemState(row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        }
        // The column must be set before StartEditItem, which works on the current cell and not on
        // the click point.
        m_nCurrentColumn = column;
        if (row == GetCurrentItem()) InvalidateItemRect(row);
        if (StartEditItem()) {
          if (m_pEdit != nullptr) m_pEdit->SetFocus();
          if (m_pCombo != nullptr) m_pCombo->SetFocus();
        }
      }
      // The default click handling has already run above, so the base class must not process the
      // message again.
      return TRUE;
    }
    case WM_RBUTTONDOWN: {
      SaveData(0);
      SetFocus();
      int row = -1, column = -1;
      if (ColumnAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), row, column)) {
        // A right click makes the cell current but opens no editor; the list's own handling
        // follows after the break.
        m_nCurrentColumn = column;
        if (row == GetCurrentItem()) InvalidateItemRect(row);
      }
      break;
    }
    case WM_MOUSEWHEEL:
      SaveData(0);
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      SaveData(0);
      Invalidate();
      break;
    case WM_KILLFOCUS: {
      const HWND to = reinterpret_cast<HWND>(wParam);
      // The focus going to the list's own editor must not commit, or an editor would close as soon
      // as it is focused. IsChild covers the inner edit of a combo box.
      const bool toEditor = (m_pEdit != nullptr && m_pEdit->GetSafeHwnd() == to) ||
                            (m_pCombo != nullptr && (m_pCombo->GetSafeHwnd() == to || ::IsChild(m_pCombo->GetSafeHwnd(), to)));
      if (!toEditor) SaveData(0);
      break;
    }
    case WM_ERASEBKGND: {
      if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam)); dc != nullptr) {
        CRect clip;
        dc->GetClipBox(&clip);
        dc->FillSolidRect(&clip, IsWindowEnabled() ? m_crBk : m_crDisabledBk);
      }
      if (pResult != nullptr) *pResult = 1;
      return TRUE;
    }
    case WM_DESTROY:
      // An editor still open when the list is destroyed is closed without a commit.
      CloseEditors();
      if (m_tip.GetSafeHwnd() != nullptr) m_tip.DestroyWindow();
      break;
    default:
      break;
  }
  return CListCtrl::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CKxUiListCtrlEx::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // A column resize, a header click or a column drag moves the cells under
  // an open editor: its value is committed first.
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr != nullptr && (hdr->code == HDN_BEGINTRACKW || hdr->code == HDN_BEGINTRACKA || hdr->code == HDN_ITEMCLICKW ||
                         hdr->code == HDN_BEGINDRAG)) {
    SaveData(0);
  }
  return CListCtrl::OnNotify(wParam, lParam, pResult);
}

BOOL CKxUiListCtrlEx::PreCreateWindow(CREATESTRUCT& cs) {
  // DrawItem is called only for an owner-drawn list in report mode, so these styles are added
  // whatever the creator asked for.
  cs.style |= LVS_REPORT | LVS_SORTDESCENDING | LVS_OWNERDRAWFIXED;
  return CListCtrl::PreCreateWindow(cs);
}

// Paints one row in layers: ground, image, the content for the column's kind, text, grid and focus
// frame. The rectangle `text` shrinks as swatches and buttons take their space, so the text is
// drawn after them in what is left.
void CKxUiListCtrlEx::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (dc == nullptr) return;
  const int row = int(dis->itemID);
  const bool enabled = IsWindowEnabled() != FALSE;
  const bool focused = (GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED) != 0;
  const bool selected = m_bShowSelection && (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
  const COLORREF textColour = enabled ? m_crText : COLORREF(GetSysColor(COLOR_GRAYTEXT));
  const int columns = GetColumnCount();
  for (int column = 0; column < columns; ++column) {
    // A column of width 0 is hidden and is skipped altogether.
    if (GetColumnWidth(column) == 0) continue;
    CRect bounds, label;
    GetSubItemRect(row, column, LVIR_BOUNDS, bounds);
    // For column 0 the list view returns the bounds of the whole row, so they are cut to the width
    // of that column.
    if (column == 0) bounds.right = bounds.left + GetColumnWidth(0);
    GetSubItemRect(row, column, LVIR_LABEL, label);
    const bool focusCell = focused && column == m_nCurrentColumn;
    // The tests below go by rank: a disabled list first, then the selection, then cells that
    // cannot be edited. The focused cell is left out of the selection colour, so it stands out in
    // a selected row.
    COLORREF bk = m_crEnabledBk;
    if (!enabled) {
      bk = m_crDisabledBk;
    } else if (selected && !focusCell) {
      bk = m_crSelectedBk;
    } else if ((m_bEditMode && !IsColumnEditables(column)) || IsItemDisabled(column, row)) {
      bk = m_crDisabledBk;
    }
    dc->FillSolidRect(&bounds, bk);
    // The row's image: the list keeps one image per row, drawn in column 0
    // at the top-left of its icon rectangle.
    {
      LVITEM item{};
      item.mask = LVIF_IMAGE;
      item.iItem = row;
      item.iSubItem = column;
      item.iImage = -1;
      if (GetItem(&item) && item.iImage != -1) {
        if (column == 0) {
          CRect icon;
          GetItemRect(row, &icon, LVIR_ICON);
          DrawImage(dc, item.iImage, icon.TopLeft());
        } else {
          const CPoint c = bounds.CenterPoint();
          // Centres a 16 by 16 image: a cell from (0,0) to (40,20) has its centre at (20,10), and
          // the image starts at (12,2).
          DrawImage(dc, item.iImage, CPoint(c.x - 8, c.y - 8));
        }
      }
    }
    CRect text = label;
    text.DeflateRect(2, 0);
    const int kind = GetColumnDataType(column);
    const CString cell = GetItemText(row, column);
    const bool active = IsColumnEditables(column) && !IsItemDisabled(column, row);
    CRect focusFrame = label;
    // A cell too narrow for content still gets its ground, image, grid and focus frame.
    if (text.Width() > 2) {
      LVCOLUMN col{};
      col.mask = LVCF_FMT;
      GetColumn(column, &col);
      const int format = (column == 0 ? m_nFirstColumnFormat : col.fmt) & 3;
      const UINT align = format == LVCFMT_CENTER ? DT_CENTER : format == 0 ? DT_LEFT : DT_RIGHT;
      // The text for differing values is compared without regard to case. Such a cell shows the
      // text itself instead of a colour swatch or button, and a check cell takes its own image for
      // it.
      const bool varies = cell.CompareNoCase(m_strVaries) == 0;
      CString shown = cell;
      bool drawText = true;
      if (kind == 3) {
        drawText = false;
        CRect box = text;
        box.DeflateRect(2, 2);
        // An empty check cell shows no box at all, unlike one holding "0".
        if (!cell.IsEmpty()) {
          const bool checked = !varies && ParseInt(cell) == 1;
          int image = varies ? m_nVariesImage : checked ? m_nCheckedImage : m_nUncheckedImage;
          if (image < 0) {
            // The pair is two neighbouring images: with 4, a checked cell draws image 4 and an
            // unchecked one image 5.
            const int pair = GetColumnCheckImages(column);
            if (pair >= 0) image = checked ? pair : pair + 1;
          }
          if (image >= 0) {
            // Below 9 pixels of width the image is left out. Otherwise it is centred: in a box 30
            // wide it starts 7 pixels in.
            if (box.Width() >= 9) DrawImage(dc, image, CPoint(box.left + (box.Width() - 16) / 2, box.top + (box.Height() - 16) / 2));
          } else {
            CRect check(0, 0, 13, 13);
            check.OffsetRect(box.left + (box.Width() - 13) / 2, box.top + (box.Height() - 13) / 2);
            UINT state = DFCS_BUTTONCHECK;
            if (checked) state |= DFCS_CHECKED;
            if (!active) state |= DFCS_INACTIVE;
            dc->DrawFrameControl(&check, DFC_BUTTON, state);
          }
        }
      } else if (kind == 4 && !varies) {
        CRect inner = text;
        inner.DeflateRect(2, 2);
        // The swatch is a square as high as the inner cell: a label 18 high leaves 14, so it is 14
        // by 14, and the name starts 3 pixels to its right.
        const CRect swatch(inner.left, inner.top, inner.left + inner.Height(), inner.bottom);
        const ZcCmColor colour = ConvertStringToColor(cell);
        COLORREF fill = RGB(colour.red(), colour.green(), colour.blue());
        // Colours given by index, by layer or by block take their RGB from the host's palette
        // through the index; only the others use their own components.
        if (colour.isByACI() || colour.isByLayer() || colour.isByBlock()) fill = zcedGetRGB(colour.colorIndex());
        dc->FillSolidRect(&swatch, fill);
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(&swatch, &black);
        text.left = swatch.right + 3;
        shown = colour.colorNameForDisplay();
      } else if (kind == 5 && !varies) {
        const CRect button(text.right - text.Height(), text.top, text.right, text.bottom);
        text.right = button.left - 2;
        // The focus frame goes around the text part alone and leaves the button outside it.
        focusFrame = CRect(text.left - 2, label.top, text.right + 2, label.bottom);
        CRect face = button;
        if (m_nButtonFrame == 1) {
          dc->DrawFrameControl(&face, DFC_BUTTON, DFCS_BUTTONPUSH | (active ? 0 : DFCS_INACTIVE));
        } else {
          dc->FillSolidRect(&face, bk);
        }
        int image = GetColumnButtonImage(column);
        // The column's own image comes first, then the one for the whole list; with neither, three
        // dots are drawn.
        if (image < 0) image = m_nButtonImage;
        if (image >= 0) {
          DrawImage(dc, image, button.TopLeft());
        } else {
          // Three dots, 4 pixels apart, 2 pixels below the middle.
          const int cx = button.left + button.Width() / 2, cy = button.top + button.Height() / 2 + 2;
          for (int dx : {-4, 0, 4}) dc->FillSolidRect(cx + dx - 1, cy - 1, 2, 2, RGB(0, 0, 0));
        }
      } else if (kind == 6) {
        const int image = GetColumnImage(column);
        // Without an image a kind 6 cell keeps its full width for the text.
        if (image >= 0) {
          const CRect square(text.right - text.Height(), text.top, text.right, text.bottom);
          dc->FillSolidRect(&square, bk);
          DrawImage(dc, image, square.TopLeft());
          text.right = square.left - 2;
        }
      }
      if (drawText) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(textColour);
        UINT flags = DT_SINGLELINE | DT_VCENTER | align;
        // Without this flag a text that is too long is simply cut off at the cell's edge.
        if (m_bTrimText) flags |= DT_END_ELLIPSIS;
        dc->DrawText(shown, &text, flags);
      }
    }
    if (m_bDrawGrid) {
      CPen pen(PS_SOLID, 1, m_crGrid);
      CPen* old = dc->SelectObject(&pen);
      dc->MoveTo(label.right - 1, label.top);
      dc->LineTo(label.right - 1, label.bottom);
      dc->MoveTo(label.left, label.bottom - 1);
      dc->LineTo(label.right, label.bottom - 1);
      dc->SelectObject(old);
    }
    if (focusCell) {
      // Two frames, one inside the other, give a black outline two pixels thick. It is drawn last
      // so that the grid lines do not cross it.
      CRect frame = focusFrame;
      frame.DeflateRect(1, 1);
      dc->Draw3dRect(&frame, 0, 0);
      frame.DeflateRect(1, 1);
      dc->Draw3dRect(&frame, 0, 0);
    }
  }
}

void CKxUiListCtrlEx::DrawImage(CDC* dc, int image, CPoint at) {
  // Indices out of range draw nothing, so callers may pass -1 for no image.
  if (image < 0 || m_images.GetSafeHandle() == nullptr || image >= m_images.GetImageCount()) return;
  m_images.Draw(dc, image, at, ILD_TRANSPARENT);
}

BEGIN_MESSAGE_MAP(CKxUiListCtrlEx, CListCtrl)
  ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, &CKxUiListCtrlEx::OnItemChanged)
END_MESSAGE_MAP()

BOOL CKxUiListCtrlEx::OnItemChanged(NMHDR* hdr, LRESULT*) {
  const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
  // Only a row that has the focus in its new state is reported, which is why SelectAll and
  // ClearSelection send their own notification. FALSE at the end lets the parent receive the
  // list's message too.
  if (nm != nullptr && (nm->uNewState & LVIS_FOCUSED) != 0) {
    SelectedItemChanged(nm->iItem, m_nCurrentColumn, int(nm->uNewState & LVIS_SELECTED));
    ShowSelected();
    Notify(KXUI_LCX_SELECTION_CHANGED, 0, 0);
  }
  return FALSE;
}

// --- sorting ---

void CKxUiListCtrlEx::SetSortFuncCompare(CompareFn compare) {
  // The function has to compare in ascending order, as compareProcDsc negates it for the other
  // direction. Without one, Sort does nothing and returns 0.
  m_pCompare = compare;
  if (compare != nullptr) SetSortArrow(m_nSortColumn, m_bSortAscending != 0);
}

// Only records the order and shows its mark; the rows are not sorted here.
void CKxUiListCtrlEx::SetSortParam(int column, int ascending) {
  m_nSortColumn = column;
  m_bSortAscending = ascending;
  SetSortArrow(column, ascending != 0);
}

void CKxUiListCtrlEx::SetSortArrow(int column, bool ascending) {
  CHeaderCtrl* header = m_hWnd != nullptr ? GetHeaderCtrl() : nullptr;
  if (header == nullptr) return;
  if (kxbs::ui::VisualThemesInUse()) {
    // The themed look: the sort marks of the header items.
    for (int i = 0; i < header->GetItemCount(); ++i) {
      HDITEM item{};
      item.mask = HDI_FORMAT;
      if (!header->GetItem(i, &item)) continue;
      item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
      if (i == column) item.fmt |= ascending ? HDF_SORTDOWN : HDF_SORTUP;
      header->SetItem(i, &item);
    }
    return;
  }
  // The classic look: a right-hand bitmap on the sort column only.
  constexpr int kRightBitmap = HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
  for (int i = 0; i < header->GetItemCount(); ++i) {
    HDITEM item{};
    item.mask = HDI_FORMAT | HDI_BITMAP;
    if (!header->GetItem(i, &item) || (item.fmt & kRightBitmap) != kRightBitmap) continue;
    // Each mark was loaded afresh by an earlier call, so the old bitmap is deleted before its
    // handle is dropped. Header items without a right-hand bitmap were skipped above.
    if (item.hbm != nullptr) ::DeleteObject(item.hbm);
    item.hbm = nullptr;
    item.fmt &= ~kRightBitmap;
    header->SetItem(i, &item);
  }
  HDITEM item{};
  // The format is read first so that the item's other format bits survive the write. A column the
  // header does not have, such as -1, ends here with the old marks already removed.
  item.mask = HDI_FORMAT;
  if (!header->GetItem(column, &item)) return;
  {
    kxbs::ResourceSwitch resources;
    item.hbm = static_cast<HBITMAP>(LoadImage(kxbs::FoundationInstance(), MAKEINTRESOURCEW(ascending ? 1057 : 1058),
                                              IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
  }
  item.mask = HDI_FORMAT | HDI_BITMAP;
  item.fmt |= kRightBitmap;
  header->SetItem(column, &item);
}

// Sorts in reverse by changing the sign: 1 becomes -1, and equal items stay equal. With no list or
// function set, all items compare as equal.
int CKxUiListCtrlEx::compareProcDsc(LPARAM a, LPARAM b, LPARAM column) {
  if (kCurrentCtrl == nullptr || kCurrentCtrl->m_pCompare == nullptr) return 0;
  return -kCurrentCtrl->m_pCompare(a, b, column);
}

int CKxUiListCtrlEx::Sort(int column, bool byIndex) {
  if (m_pCompare == nullptr) return 0;
  kCurrentCtrl = this;
  // An open editor holds a row number, which would mean a different row after the sort.
  SaveData(0);
  // Sorting by the current column again turns the direction, and a new column starts ascending:
  // three calls with a new column 2 give ascending, descending, ascending. With -1 the present
  // column and direction are applied again.
  if (column != -1) {
    if (column == m_nSortColumn) {
      m_bSortAscending = m_bSortAscending ? 0 : 1;
    } else {
      m_nSortColumn = column;
      m_bSortAscending = 1;
    }
  }
  const PFNLVCOMPARE fn = m_bSortAscending ? m_pCompare : &CKxUiListCtrlEx::compareProcDsc;
  // The two calls give the compare function different values: SortItemsEx passes item indices,
  // SortItems each item's data. `byIndex` must match what the function expects.
  if (byIndex) {
    SortItemsEx(fn, DWORD_PTR(m_nSortColumn));
  } else {
    SortItems(fn, DWORD_PTR(m_nSortColumn));
  }
  // The selection is dropped and, if there was one, the owner is told.
  ClearSelection(1);
  SetSortArrow(m_nSortColumn, m_bSortAscending != 0);
  return 1;
}

// --- column layout ---

void CKxUiListCtrlEx::SaveColumnOrder(CZdUiDialog* dialog) {
  if (dialog == nullptr || m_hWnd == nullptr) return;
  CString key;
  if (!dialog->GetDialogKey(key)) return;
  CString path;
  // The control's id is part of the key, so several lists of one dialog keep separate layouts.
  path.Format(L"%s\\ListCtrlEx_%d", key.GetString(), GetDlgCtrlID());
  KxBsSettingsRegistry store;
  if (!store.SetSettingsKey(path, 0)) return;
  const int n = GetColumnCount();
  std::vector<int> order(std::size_t(std::max(n, 0)), 0);
  if (n > 0) GetColumnOrderArray(order.data(), n);
  // LoadColumnOrder compares this count with the list's own and ignores a layout with a different
  // number of columns.
  store.WriteSettingsInteger(L"ColumnCount", n);
  // The number in the names has two meanings: in ColumnOrder_ it is a display position whose value
  // is a column index, in ColumnWidth_ it is the column index itself.
  for (int i = 0; i < n; ++i) {
    CString name;
    name.Format(L"ColumnOrder_%d", i);
    store.WriteSettingsInteger(name, order[std::size_t(i)]);
    name.Format(L"ColumnWidth_%d", i);
    store.WriteSettingsInteger(name, GetColumnWidth(i));
  }
}

void CKxUiListCtrlEx::LoadColumnOrder(CZdUiDialog* dialog) {
  if (dialog == nullptr || m_hWnd == nullptr) return;
  CString key;
  if (!dialog->GetDialogKey(key)) return;
  CString path;
  path.Format(L"%s\\ListCtrlEx_%d", key.GetString(), GetDlgCtrlID());
  KxBsSettingsRegistry store;
  if (!store.SetSettingsKey(path, 0)) return;
  const int n = GetColumnCount();
  int stored = -1;
  if (!store.ReadSettingsInteger(L"ColumnCount", stored) || stored != n || n <= 0) return;
  // A missing entry stays -1, which makes the permutation test below fail.
  std::vector<int> order(std::size_t(n), -1);
  for (int i = 0; i < n; ++i) {
    CString name;
    name.Format(L"ColumnOrder_%d", i);
    int v = -1;
    if (store.ReadSettingsInteger(name, v)) order[std::size_t(i)] = v;
    name.Format(L"ColumnWidth_%d", i);
    int w = 0;
    // Widths are applied as they are read, so they take effect even if the order is rejected
    // afterwards.
    if (store.ReadSettingsInteger(name, w)) SetColumnWidth(i, w);
  }
  // Only a permutation of the columns is applied; a damaged or partial order
  // keeps the order the list has.
  std::vector<int> check = order;
  // Sorted, a valid order must read 0, 1, 2 and so on: {2, 0, 1} passes, while {0, 0, 2} fails at
  // position 1.
  std::sort(check.begin(), check.end());
  for (int i = 0; i < n; ++i) {
    if (check[std::size_t(i)] != i) return;
  }
  SetColumnOrderArray(n, order.data());
}

void CKxUiListCtrlEx::SaveColumnOrder(const CString& dialogName) {
  // The dialog is never shown; it only carries the name from which the settings key is formed. Its
  // template is registered before the dialog object that refers to it is built.
  KxBsDlgProgress::RegisterTemplate();
  CKxUiDialog dialog(IDD_KXBS_PROGRESS, nullptr, nullptr);
  dialog.SetDialogName(dialogName);
  SaveColumnOrder(&dialog);
}

void CKxUiListCtrlEx::LoadColumnOrder(const CString& dialogName) {
  // Uses the same unshown dialog as saving, so that equal names lead to the same key.
  KxBsDlgProgress::RegisterTemplate();
  CKxUiDialog dialog(IDD_KXBS_PROGRESS, nullptr, nullptr);
  dialog.SetDialogName(dialogName);
  LoadColumnOrder(&dialog);
}
