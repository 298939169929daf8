// CKxUiPropManager: mouse, keyboard, scrolling, the column and description
// splitters, the value-column interface, tooltips and the copy menu.
#include "CKxUiPropInternal.h"

#include <foundation/CKxUiPropInplaceEdit.h>
#include <foundation/CKxUiPropManager.h>

#include <gdi/Cursor.h>
#include <gdi/Menu.h>
#include <gdi/ResourceTable.h>
#include <gdi/SystemColors.h>
#include <mfc/Clipboard.h>
#include <mfc/CursorPosition.h>
#include <mfc/KeyState.h>
#include <mfc/Utf16.h>
#include <win/MessageBox.h>

#include "FoundationInternal.h"

#include <algorithm>
#include <cstdlib>

#ifndef HTCLIENT
#define HTCLIENT 1
#endif

using kxbs::ui::Palette;

namespace {

// The position a scroll bar request moves to from `current`: line and page
// steps, the two ends, else the thumb position. Up and left, down and right
// share their codes.
int ScrollTarget(UINT code, UINT pos, int current, int line, int page, int end) {
  // The result is not limited here. VScrollTo and HScrollTo bring it into range, so a line up from
  // 0 may return -1 without harm.
  switch (code) {
    case SB_LINEUP: return current - line;
    case SB_LINEDOWN: return current + line;
    case SB_PAGEUP: return current - page;
    case SB_PAGEDOWN: return current + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return end;
    default: return int(pos);  // thumb position and tracking
  }
}

// A splitter is hit within this many pixels on either side of its centre, which gives a grab zone
// five pixels wide.
constexpr int kSplitterSlack = 2;
constexpr UINT kDlgCodes = 0x81;  // DLGC_WANTARROWS | DLGC_WANTCHARS

// The text handed to the tooltip lives as long as the module.
CString& TipText() {
  static CString text;
  return text;
}

// The copy menu 6008 of the base module: one pop-up whose entry "Copy" is
// command 6009.
constexpr UINT kCopyMenuId = 6008;
// The static flag lets repeated right clicks call this freely, as the menu is registered only on
// the first call.
void RegisterCopyMenu() {
  static bool done = false;
  if (done) return;
  done = true;
  kxp::RegisterMenuResource(kxbs::FoundationInstance(), kCopyMenuId,
                            {{0, L"PropGridMenu", 0, {{kxbs::ui::kCopyCommand, L"Copy", 0, {}}}}});
}

// A mouse message's point in the client coordinates of another window.
CPoint PointIn(const MSG* msg, const CWnd* target) {
  // The coordinates are read as signed values. While the mouse is captured the point can lie left
  // of or above the window, and an unsigned read would turn -1 into 65535.
  CPoint p(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
  if (CWnd* from = CWnd::FromHandle(msg->hwnd)) from->ClientToScreen(&p);
  target->ScreenToClient(&p);
  return p;
}

// Finds the value cell of a row that holds the point. Clicks pass true for lastWhenNone, so a
// point outside the cells still counts for the last one; the tooltip and the copy menu pass false
// and get null. A row without cells gives null either way.
CKxUiProp* CellAt(CKxUiProp* row, CPoint point, bool lastWhenNone) {
  CKxUiProp* last = nullptr;
  for (int i = 0; row->GetSubValue(i) != nullptr; ++i) {
    CKxUiProp* cell = row->GetSubValue(i);
    last = cell;
    if (cell->GetRect().PtInRect(point)) return cell;
  }
  return lastWhenNone ? last : nullptr;
}

// The cursor position in the window's client coordinates: the tooltip, the
// set-cursor handling and the copy menu look at the item under the cursor.
CPoint CursorInClient(const CWnd* wnd) {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  CPoint at(cursor);
  wnd->ScreenToClient(&at);
  return at;
}

}  // namespace

// ---------------------------------------------------------------------------
// Splitters

BOOL CKxUiPropManager::IsOwnDescrZone(CPoint point) const {
  if (!m_bDescription) return FALSE;
  // When the columns overflow, the splitter lies lower by the system scroll bar metric. With a
  // list bottom of 300 and a metric of 17 the centre is 321, so y from 319 to 323 hits; without
  // overflow the centre is 304.
  const int bar = m_nHorzRange >= 1 ? GetSystemMetrics(SM_CXHSCROLL) : 0;
  return std::abs(point.y - (m_ListRect.bottom + bar + 4)) <= kSplitterSlack ? TRUE : FALSE;
}

// Returns the column whose right edge is near the point, or -1. Only x is tested, so callers must
// check y themselves. In single-column mode only the edge after the name can be dragged, because
// the value column takes the remaining width. With a list left of 0, a scroll position of 20 and
// widths of 100 and 70, the edges lie at 80 and 150.
int CKxUiPropManager::ColumnEdgeAt(CPoint point) const {
  int x = m_ListRect.left - m_nHorzPos;
  const int last = IsSingleColumn() ? 0 : m_nValueColumns;
  for (int i = 0; i <= last; ++i) {
    x += ColumnWidth(i);
    if (std::abs(point.x - x) <= kSplitterSlack) return i;
  }
  return -1;
}

// Moves the vertical drag line. Inverting the same rectangle twice restores the pixels, so the old
// line is removed by inverting it again, and the stored rectangle must match what is on screen. A
// negative x only erases. The line stops at the left edge of the tracked column, which is also
// where a width of zero would be.
void CKxUiPropManager::TrackHeader(int x) {
  CClientDC dc(this);
  if (!m_HeaderTrackLine.IsRectEmpty()) dc.InvertRect(&m_HeaderTrackLine);
  m_HeaderTrackLine.SetRectEmpty();
  if (x < 0) return;
  int left = 0;
  for (int i = 0; i < m_nTrackedColumn; ++i) left += ColumnWidth(i);
  left -= m_nHorzPos;
  const int at = m_ListRect.left + std::max(x, left);
  m_HeaderTrackLine.SetRect(at, m_ListRect.top, at + 1, m_ListRect.bottom);
  dc.InvertRect(&m_HeaderTrackLine);
}

// Horizontal counterpart of TrackHeader, using the same inversion and the same negative value to
// erase. The line stays at least one row below the header and one row above the client bottom; in
// a very small window the bottom limit wins because it is applied last.
void CKxUiPropManager::TrackDescr(int y) {
  CClientDC dc(this);
  if (!m_DescrTrackLine.IsRectEmpty()) dc.InvertRect(&m_DescrTrackLine);
  m_DescrTrackLine.SetRectEmpty();
  if (y < 0) return;
  CRect client;
  GetClientRect(&client);
  y = std::max(y, int(client.top) + m_nRowHeight + m_nHeaderHeight);
  y = std::min(y, int(client.bottom) - m_nRowHeight);
  m_DescrTrackLine.SetRect(client.left, y - 1, client.right, y + 1);
  dc.InvertRect(&m_DescrTrackLine);
}

// ---------------------------------------------------------------------------
// Mouse

void CKxUiPropManager::OnLButtonDown(UINT, CPoint point) {
  Default();
  // While the selected item has its layer dialog open, the click must not move the selection or
  // start a drag.
  if (m_pSel != nullptr && m_pSel->LayerDialogOpen()) return;
  SetFocus();
  // This test has to come before the check against the list bottom, since the description splitter
  // lies below the list and would otherwise be unreachable.
  if (IsOwnDescrZone(point)) {
    SetCapture();
    m_bTrackingDescr = TRUE;
    TrackDescr(point.y);
    return;
  }
  if (point.y >= m_ListRect.bottom) return;
  // Column edges are tested before items because they run through the rows. A press within two
  // pixels of an edge starts a drag and selects nothing.
  if (const int edge = ColumnEdgeAt(point); edge >= 0) {
    SetCapture();
    m_bTrackingHeader = TRUE;
    m_nTrackedColumn = edge;
    TrackHeader(point.x);
    return;
  }
  CKxUiProp::ClickArea area = CKxUiProp::ClickName;
  CKxUiProp* hit = HitTest(point, &area);
  if (hit == nullptr) {
    m_pFocusCell = nullptr;
    Invalidate();
    return;
  }
  // The previous selection is remembered so that HandleCellClick can tell a click that selects an
  // item from a click on an item that was already selected.
  CKxUiProp* before = m_pSel;
  SetCurSel(hit, FALSE, FALSE);
  const BOOL changed = m_pSel != before;
  EnsureVisible(hit);
  switch (area) {
    case CKxUiProp::ClickExpandBox:
      hit->Expand(!hit->IsExpanded());
      return;
    case CKxUiProp::ClickName:
      hit->OnClickName(point);
      break;
    case CKxUiProp::ClickValue:
      HandleCellClick(hit, point, changed);
      break;
    case CKxUiProp::ClickIcon:
      SendToOwner(KXUI_PROP_ICON_CLICKED, hit->IsValue() ? nullptr : hit->GetSubValue(0));
      break;
    case CKxUiProp::ClickPointPick:
      hit->OnClickPointEx();
      break;
    default:
      return;
  }
  Invalidate();
}

// Handles a click in the value part of a row: finds the cell, opens its editor, then either
// presses the cell's button or passes the click on to the editor. A hit that is itself a value
// cell is ignored, as the work here starts from the owning row.
void CKxUiPropManager::HandleCellClick(CKxUiProp* hit, CPoint point, BOOL selectionChanged) {
  if (hit->IsValue()) return;
  if (!hit->IsEnabled()) {
    // A disabled point row still reports its button to the owner. The button is taken as the last
    // row height of the row: with a right edge of 300 and a row height of 18, x from 282 on
    // counts.
    if (hit->IsPoint() && point.x >= hit->GetRect().right - m_nRowHeight)
      SendToOwner(KXUI_PROP_BUTTON_CLICKED, hit->GetSubValue(0));
    return;
  }
  CKxUiProp* cell = CellAt(hit, point, true);
  if (cell == nullptr) return;
  m_pFocusCell = nullptr;
  if (!EditItem(cell)) return;
  // Go on only if an editor is open or the cell takes no typed text. The second kind can still
  // have a button to press.
  if (!(cell->EditOpen() || !cell->IsAllowEdit())) return;
  // A copy is taken so that the hit test and the half test use the same rectangle.
  const CRect button = cell->m_ButtonRect;
  if (button.PtInRect(point)) {
    // The formatted text before and after the button click decides whether a change is announced,
    // so a dialog or list closed without a new value sends no notification.
    const CString before = cell->FormatProperty();
    // Must be set before OnClickButton, so that the handler can tell which half of the button was
    // pressed.
    cell->m_bRightHalf = point.x > button.CenterPoint().x;
    cell->OnClickButton(point);
    if (cell->FormatProperty() != before) OnPropertyChanged(cell);
    return;
  }
  // Passing the press on, in the editor's own coordinates, puts the caret where the user clicked.
  // The click that only selected the item is held back unless the cell asks for it through
  // IsProcessFirstClick.
  if ((!selectionChanged || cell->IsProcessFirstClick()) && cell->EditOpen()) {
    CWnd* edit = cell->m_pEdit;
    CPoint p = point;
    ClientToScreen(&p);
    edit->ScreenToClient(&p);
    edit->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  }
}

void CKxUiPropManager::OnMouseMove(UINT, CPoint point) {
  Default();
  if (m_bTrackingHeader) TrackHeader(point.x);
  if (m_bTrackingDescr) TrackDescr(point.y);
}

void CKxUiPropManager::OnLButtonUp(UINT, CPoint point) {
  Default();
  CRect client;
  GetClientRect(&client);
  if (m_bTrackingHeader) {
    // The line is erased before AdjustLayout. Inverting it after a repaint would draw a stray line
    // instead of removing one.
    TrackHeader(-1);
    m_bTrackingHeader = FALSE;
    ::ReleaseCapture();
    int left = 0;
    for (int i = 0; i < m_nTrackedColumn; ++i) left += ColumnWidth(i);
    // The scroll position is added because the column offsets are unscrolled. With a release at x
    // 150, a scroll position of 20 and a name width of 100, column 1 becomes 70 wide.
    int width = point.x + m_nHorzPos - left;
    width = std::max(width, m_nTrackedColumn == 0 ? m_nRowHeight + 5 : 5);
    SetColumnWidthAt(m_nTrackedColumn, width);
    if (IsSingleColumn()) {
      // Name and value share the list width in single-column mode, and each keeps at least two row
      // heights: a row height of 18 and a list of 300 allow names from 36 to 264. The inner max
      // keeps the upper limit from falling below the lower one, which std::clamp requires; a list
      // narrower than four rows gives the name two rows.
      const int name = std::clamp(ColumnWidth(0), 2 * m_nRowHeight,
                                  std::max(2 * m_nRowHeight, m_ListRect.Width() - 2 * m_nRowHeight));
      SetColumnWidthAt(0, name);
      SetColumnWidthAt(1, m_ListRect.Width() - name);
      // The share is stored against the client width because OnSize multiplies the new client
      // width by it.
      if (client.Width() > 0) m_dNameRatio = double(name) / client.Width();
    }
    AdjustLayout();
  }
  if (m_bTrackingDescr) {
    TrackDescr(-1);
    m_bTrackingDescr = FALSE;
    ::ReleaseCapture();
    // Keeps the description from covering the header and the first row. The resulting height is
    // also stored as a share of the client height, which OnSize uses to scale it.
    const int y = std::max(int(point.y), m_nRowHeight + m_nHeaderHeight);
    m_nDescriptionHeight = std::max(client.Height() - y + 2, m_nRowHeight);
    if (client.Height() > 0) m_dDescriptionRatio = double(m_nDescriptionHeight) / client.Height();
    AdjustLayout();
  }
}

void CKxUiPropManager::OnLButtonDblClk(UINT, CPoint point) {
  Default();
  // Works on the selection and not on a new hit test, since the first press of the double click
  // has already selected the item in OnLButtonDown.
  CKxUiProp* sel = m_pSel;
  if (sel == nullptr) return;
  if (sel->IsGroup()) {
    sel->Expand(!sel->IsExpanded());
  } else if (sel->IsPoint()) {
    sel->OnClickPointEx();
  } else if (!sel->IsValue() && sel->IsEnabled()) {
    EditItem(sel);
    // The selection is read again after EditItem instead of relying on sel, because opening an
    // editor may have changed it.
    if (m_pSel != nullptr && m_pSel->EditOpen()) {
      m_pSel->m_pEdit->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
      // The release follows the press at once, so the edit control does not stay in its mouse
      // selection state with the capture held.
      m_pSel->m_pEdit->SendMessage(WM_LBUTTONUP, 0, 0);
    }
    if (m_pSel != nullptr) m_pSel->OnDblClick(point);
  } else if (sel->IsValue() && sel->IsEnabled() && sel->GetParent() != nullptr) {
    sel->GetParent()->OnDblClick(point);
  }
}

BOOL CKxUiPropManager::OnSetCursor(CWnd*, UINT hitTest, UINT) {
  if (hitTest != HTCLIENT) return BOOL(Default());
  const CPoint point = CursorInClient(this);
  auto& pal = Palette();
  if (IsOwnDescrZone(point)) {
    ::SetCursor(pal.splitV);
    return TRUE;
  }
  // ColumnEdgeAt looks at x only, so the list's vertical range is checked here to keep the
  // splitter cursor out of the header and the description.
  if (point.y >= m_ListRect.top && point.y < m_ListRect.bottom && ColumnEdgeAt(point) >= 0) {
    ::SetCursor(pal.splitH);
    return TRUE;
  }
  if (m_pSel != nullptr) {
    // A selected value cell stands for its whole row, so the row's rectangle is used. A cell whose
    // parent is a group keeps its own rectangle.
    CKxUiProp* row = (m_pSel->IsValue() && m_pSel->GetParent() != nullptr && !m_pSel->GetParent()->IsGroup())
                         ? m_pSel->GetParent()
                         : m_pSel;
    const CRect r = row->GetRect();
    const bool inValue = r.PtInRect(point) && point.x > r.left + ColumnWidth(0) - m_nRowHeight;
    // Over the button the item is not asked for a cursor, so the default one stays there.
    if (inValue && !m_pSel->m_ButtonRect.PtInRect(point) && m_pSel->OnSetCursor()) return TRUE;
  }
  return BOOL(Default());
}

BOOL CKxUiPropManager::OnMouseWheel(UINT, short delta, CPoint) {
  // One wheel notch is 120 units: a delta of -240 scrolls two lines down. Each line goes through
  // OnVScroll and so gets the same limits as the scroll bar.
  const int steps = std::abs(int(delta)) / 120;
  for (int i = 0; i < steps; ++i) OnVScroll(delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0, nullptr);
  return TRUE;
}

void CKxUiPropManager::OnSetFocus(CWnd*) {
  Default();
  m_bFocused = TRUE;
  if (m_pSel != nullptr) m_pSel->Invalidate();
}

void CKxUiPropManager::OnKillFocus(CWnd* newWnd) {
  // Focus moving to a child, such as the in-place editor, does not count as leaving the grid. For
  // any other target the selected item is asked first; if it returns false, the editor stays open
  // and the grid still counts as focused.
  if (newWnd == nullptr || !IsChild(newWnd)) {
    if (m_pSel == nullptr || m_pSel->OnKillFocus(newWnd)) {
      EndEditItem(FALSE);
      m_bFocused = FALSE;
      if (m_pSel != nullptr) m_pSel->Invalidate();
    }
  }
  Default();
}

// Ends a drag without applying it: the line is erased but no width or height is stored, unlike in
// OnLButtonUp. The capture is released only if the grid holds it, so another window's capture is
// left alone.
void CKxUiPropManager::OnCancelMode() {
  if (m_bTrackingHeader) {
    TrackHeader(-1);
    m_bTrackingHeader = FALSE;
    if (CWnd::GetCapture() == this) ::ReleaseCapture();
  }
  if (m_bTrackingDescr) {
    TrackDescr(-1);
    m_bTrackingDescr = FALSE;
    if (CWnd::GetCapture() == this) ::ReleaseCapture();
  }
  EndEditItem(FALSE);
  Default();
}

// Inside a dialog this brings the arrow keys and characters to the grid instead of letting them
// move the focus or act as mnemonics. Tab is not asked for, so it still leads to the next control
// when no editor is open.
UINT CKxUiPropManager::OnGetDlgCode() { return kDlgCodes; }

// ---------------------------------------------------------------------------
// Keyboard

void CKxUiPropManager::SelectRowAt(CPoint point) {
  // The arrow keys use this with a point just outside the current row. If no row is there, the
  // selection stays as it is.
  if (CKxUiProp* row = HitTest(point)) {
    SetCurSel(row, TRUE, FALSE);
    EnsureVisible(row);
    Invalidate();
  }
}

void CKxUiPropManager::OnKeyDown(UINT ch, UINT, UINT) {
  if (m_Items.IsEmpty()) {
    Default();
    return;
  }
  auto& list = DrawnList();
  auto home = [&]() {
    if (list.IsEmpty()) return;
    SetCurSel(list.GetHead(), TRUE, FALSE);
    VScrollTo(0);
    Invalidate();
  };
  auto end = [&]() {
    if (list.IsEmpty()) return;
    CKxUiProp* last = list.GetTail();
    // In the grouped view the last list entry may be an open group, so the search goes down
    // through the last child of each expanded level. In the alphabetic view the tail is itself the
    // last row.
    if (!m_bAlphabetic) {
      while (last->GetSubPropsCount() > 0 && last->IsExpanded()) last = last->GetSubProp(last->GetSubPropsCount() - 1);
    }
    SetCurSel(last, TRUE, FALSE);
    VScrollTo(std::max(0, m_nRowTotal));
    Invalidate();
  };
  switch (ch) {
    case VK_UP:
    case VK_LEFT:
      if (m_pSel != nullptr) {
        const CRect r = m_pSel->GetRect();
        // The neighbour is found by position, two pixels above the row and just inside its right
        // edge, so the selection follows the order on screen whatever the nesting. Down works the
        // same way below the row.
        SelectRowAt(CPoint(r.right - 1, r.top - 2));
      } else {
        home();
      }
      return;
    case VK_DOWN:
    case VK_RIGHT:
      if (m_pSel != nullptr) {
        const CRect r = m_pSel->GetRect();
        SelectRowAt(CPoint(r.right - 1, r.bottom + 2));
      } else {
        home();
      }
      return;
    case VK_PRIOR:
    case VK_NEXT: {
      const bool up = ch == VK_PRIOR;
      if (m_pSel == nullptr) {
        home();
        return;
      }
      // The page step is measured from the rectangle of the selected row, so the row is first
      // scrolled into view.
      EnsureVisible(m_pSel);
      const int page = m_nRowHeight * m_nRowsPerPage;
      // RecalcScrollSizes sets the rows per page to 0 when everything fits. A page key then goes
      // straight to the first or last row.
      if (page <= 0) {
        up ? home() : end();
        return;
      }
      const CRect r = m_pSel->GetRect();
      // The target lies one page away in pixels. With a row height of 18, ten rows per page and a
      // row top of 90, Page Down tests y 271, one pixel inside the tenth row further on. No row
      // there means the list ends sooner.
      CKxUiProp* target = HitTest(CPoint(r.right - 1, up ? r.top - page + 1 : r.top + page + 1));
      if (target == nullptr) {
        up ? home() : end();
        return;
      }
      SetCurSel(target, TRUE, FALSE);
      // The view moves by the same number of rows as the selection, so the selected row keeps its
      // place on screen unless the scroll limit is reached.
      VScrollTo(m_nVertPos + (up ? -m_nRowsPerPage : m_nRowsPerPage));
      Invalidate();
      return;
    }
    case VK_HOME:
      home();
      return;
    case VK_END:
      end();
      return;
    case VK_ADD:
      if (m_pSel != nullptr && m_pSel->IsGroup() && !m_pSel->IsExpanded()) m_pSel->Expand(TRUE);
      return;
    case VK_SUBTRACT:
      if (m_pSel != nullptr && m_pSel->IsGroup() && m_pSel->IsExpanded()) m_pSel->Expand(FALSE);
      return;
    default:
      Default();
      return;
  }
}

void CKxUiPropManager::OnChar(UINT ch, UINT, UINT) {
  Default();
  // Typing on a selected item opens its editor and hands it the character, which would otherwise
  // be lost because the editor did not have the focus yet. The selection is tested again because
  // EditItem may have cleared it.
  if (m_pSel != nullptr && m_pSel->IsEnabled() && EditItem(m_pSel) && m_pSel != nullptr) m_pSel->PushChar(ch);
}

BOOL CKxUiPropManager::PreTranslateMessage(MSG* pMsg) {
  const UINT msg = pMsg->message;
  switch (msg) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      // The tooltip control sees only the messages relayed to it, and it needs them both to time
      // the tip and to hide it on a click or key.
      if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.RelayEvent(pMsg);
      break;
    case WM_LBUTTONUP:
      // The pressed look is cleared here and not in OnLButtonUp, because the release may be
      // addressed to the editor child and so not reach the grid's own handler.
      if (m_pSel != nullptr && m_pSel->GetRangeMode() && m_pSel->m_bButtonPressed) {
        m_pSel->m_bButtonPressed = FALSE;
        m_pSel->Invalidate();
      }
      break;
    default:
      break;
  }
  // The rest applies only while an enabled item is being edited in place; otherwise the message
  // takes the normal path.
  if (m_pSel == nullptr || !m_pSel->IsEnabled() || !m_pSel->IsInPlaceEditing()) return CWnd::PreTranslateMessage(pMsg);
  CKxUiProp* sel = m_pSel;
  if (msg == WM_KEYDOWN) {
    const UINT key = UINT(pMsg->wParam);
    if (key == VK_TAB || key == VK_RETURN) {
      // With the list dropped down, the highlighted entry is taken over first, so that EndEditItem
      // works with the new choice.
      if (sel->ComboOpen() && sel->m_pCombo->GetDroppedState()) {
        sel->OnSelectCombo();
        if (sel->EditOpen()) sel->m_pEdit->SetFocus();
      }
      // A refused value only beeps. The key is consumed in both cases, so Tab and Enter do not
      // reach the dialog while an item is being edited.
      if (!EndEditItem(TRUE)) MessageBeep(0xFFFFFFFF);
      if (key == VK_RETURN) SetFocus();
      return TRUE;
    }
    if (key == VK_ESCAPE) {
      EndEditItem(FALSE);
      SetFocus();
      return TRUE;
    }
    if (key == VK_DOWN && (GetKeyState(VK_MENU) & 0x8000) != 0) {
      const CString before = sel->FormatProperty();
      sel->OnClickButton(CPoint(-1, -1));
      if (m_pSel == sel && sel->FormatProperty() != before) OnPropertyChanged(sel);
      return TRUE;
    }
    // Returning FALSE lets the key travel on to the edit control. An item without typed input gets
    // the key through PushChar instead, and the edit does not see it.
    if (sel->IsAllowEdit()) return FALSE;
    sel->PushChar(key);
    return TRUE;
  }
  if (msg >= WM_MOUSEMOVE && msg <= 0x20D) {
    if (!sel->EditOpen()) return FALSE;
    CWnd* edit = sel->m_pEdit;
    // A click may give the edit a new caret; a selection-only item shows none.
    if (!sel->IsAllowEdit()) edit->HideCaret();
    if (sel->ComboOpen() && pMsg->hwnd == sel->m_pCombo->GetSafeHwnd()) return FALSE;
    if (pMsg->hwnd == edit->GetSafeHwnd()) {
      // A double click inside the editor is offered to the owning row first and reaches the edit
      // only if the row does not handle it.
      if (msg == WM_LBUTTONDBLCLK && sel->GetParent() != nullptr && !sel->GetParent()->IsGroup()) {
        if (sel->GetParent()->OnDblClick(PointIn(pMsg, this))) return TRUE;
      }
      if (msg == WM_RBUTTONDOWN && !sel->IsAllowEdit()) return TRUE;
      return FALSE;
    }
    const CPoint point = PointIn(pMsg, this);
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
      if (sel->m_ButtonRect.PtInRect(point)) {
        const CString before = sel->FormatProperty();
        sel->m_bRightHalf = point.x > sel->m_ButtonRect.CenterPoint().x;
        OnClickButton(point);
        // The pointer comparison must come first: the click may have changed the selection, and
        // sel is read only while it is still the selected item.
        if (m_pSel == sel && sel->FormatProperty() != before) OnPropertyChanged(sel);
        return TRUE;
      }
      // A click elsewhere has to close the editor before it can act. If that fails, the click is
      // swallowed and the selection stays on the item being edited.
      if (EndEditItem(TRUE)) return CWnd::PreTranslateMessage(pMsg);
      return TRUE;
    }
    // Other child windows, such as the scroll bars, keep their own mouse messages. Those aimed at
    // the grid itself are converted and sent to the edit below.
    if (pMsg->hwnd != m_hWnd) return FALSE;
    CPoint p = point;
    ClientToScreen(&p);
    edit->ScreenToClient(&p);
    edit->SendMessage(msg, pMsg->wParam, MAKELPARAM(p.x, p.y));
    return TRUE;
  }
  return FALSE;
}

// ---------------------------------------------------------------------------
// Scrolling

void CKxUiPropManager::RecalcScrollSizes() {
  if (m_VScroll.GetSafeHwnd() == nullptr || m_HScroll.GetSafeHwnd() == nullptr) return;
  if (m_nRowHeight > 0) {
    // The gaps between groups take list height away from rows. With a height of 200, four groups
    // and a gap of 5, 180 pixels remain, which is ten rows of 18.
    const int reserve = (m_bAcadStyle && !m_bAlphabetic) ? int(m_Items.GetCount()) * m_nGroupGap : 0;
    m_nRowsPerPage = std::max(0, (m_ListRect.Height() - reserve) / m_nRowHeight);
    int total = 0;
    if (m_bAlphabetic) {
      total = int(m_Terminal.GetCount());
    } else {
      for (POSITION pos = m_Items.GetHeadPosition(); pos != nullptr;) {
        CKxUiProp* top = m_Items.GetNext(pos);
        if (top->IsVisible()) total += 1 + top->GetExpandedSubItems();
      }
    }
    m_nRowTotal = total;
    // When all rows fit, both counts become 0. This disables the vertical bar, resets the position
    // on the next line and tells OnKeyDown that there is no page to step by.
    if (m_nRowsPerPage >= m_nRowTotal) m_nRowsPerPage = m_nRowTotal = 0;
    m_nVertPos = std::min(m_nVertPos, m_nRowTotal);
  } else {
    m_nRowsPerPage = m_nRowTotal = m_nVertPos = 0;
  }
  int sum = 0;
  for (int i = 0; i <= m_nValueColumns; ++i) sum += ColumnWidth(i);
  m_nHorzRange = std::max(0, sum - m_ListRect.Width());
  if (m_nHorzRange == 0) m_nHorzPos = 0;
  m_nHorzPos = std::min(m_nHorzPos, m_nHorzRange);
  // With a vertical bar in use the range grows so that the last column can be scrolled clear of
  // it. Columns of 350 in a list of 300 give 50, and a metric of 17 makes it 67.
  if (m_nHorzRange > 0 && m_nRowTotal > 0) m_nHorzRange += GetSystemMetrics(SM_CXHSCROLL);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  info.nMax = m_nRowTotal;
  info.nPage = UINT(m_nRowsPerPage);
  info.nPos = m_nVertPos;
  m_VScroll.SetScrollInfo(&info, FALSE);
  info.nMax = m_nHorzRange;
  // The page is cleared so that the horizontal thumb can reach the full range; a page size would
  // lower its highest position.
  info.nPage = 0;
  info.nPos = m_nHorzPos;
  m_HScroll.SetScrollInfo(&info, FALSE);
  m_VScroll.EnableScrollBar(m_nRowTotal > 0 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  m_HScroll.EnableScrollBar(m_nHorzRange > 0 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  m_VScroll.EnableWindow(TRUE);
  m_HScroll.EnableWindow(TRUE);
}

void CKxUiPropManager::VScrollTo(int pos) {
  // This is the highest position a scroll bar itself allows for a range from 0 with a page size:
  // 30 rows at ten per page give 21.
  const int upper = m_nRowTotal - m_nRowsPerPage + 1;
  pos = std::max(pos, 0);
  pos = std::min(pos, upper);
  if (pos == m_nVertPos) return;
  // The editor is a window placed over its row, so it is closed before the rows move. The early
  // return above keeps it open when nothing scrolls.
  EndEditItem(TRUE);
  m_nVertPos = pos;
  m_VScroll.SetScrollPos(pos);
  // The rows must get their new rectangles first, because the button is then placed from the
  // selected item's rectangle.
  ReposProperties();
  if (m_pSel != nullptr && m_pSel->HasButton()) SetButtonRectFor(m_pSel);
  InvalidateRect(&m_ListRect);
}

void CKxUiPropManager::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  // Codes above SB_BOTTOM, such as SB_ENDSCROLL, carry no target position. Let through, they would
  // be read as a thumb position of 0 and jump to the top.
  if (code > SB_BOTTOM) return;
  VScrollTo(ScrollTarget(code, pos, m_nVertPos, 1, m_nRowsPerPage, m_nRowTotal));
}

void CKxUiPropManager::HScrollTo(int pos) {
  pos = std::clamp(pos, 0, std::max(0, m_nHorzRange));
  if (pos == m_nHorzPos) return;
  m_nHorzPos = pos;
  m_HScroll.SetScrollPos(pos);
  ReposProperties();
  if (m_Header.GetSafeHwnd() != nullptr && m_bHeader) {
    // The header moves left by the scroll position and widens by the same amount, so its right
    // edge stays in place. With a metric of 17 and a list of 300, positions 0 and 40 both end at x
    // 318.
    m_Header.MoveWindow(1 - pos, 1, pos + GetSystemMetrics(SM_CXHSCROLL) + m_ListRect.Width(), m_nHeaderHeight - 1, FALSE);
    m_Header.Invalidate();
  }
  InvalidateRect(&m_ListRect);
}

void CKxUiPropManager::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  if (code > SB_RIGHT) return;
  HScrollTo(ScrollTarget(code, pos, m_nHorzPos, 4, 10, m_nHorzRange));
}

void CKxUiPropManager::EnsureVisible(CKxUiProp* prop) {
  if (prop == nullptr || m_nRowHeight <= 0) return;
  const CRect r = prop->GetRect();
  // An empty rectangle marks an item without a place on screen. One pixel above the list top is
  // tolerated, since a scrolled row may start there.
  if (r.IsRectEmpty() || (r.top >= m_ListRect.top - 1 && r.bottom <= m_ListRect.bottom)) return;
  const bool hadButton = !prop->m_ButtonRect.IsRectEmpty();
  // The button rectangle is in client coordinates and would be stale after scrolling. It is
  // repainted at the old place, cleared, and rebuilt from the new row rectangle below.
  if (hadButton) {
    InvalidateRect(&prop->m_ButtonRect);
    prop->m_ButtonRect.SetRectEmpty();
  }
  if (r.top < m_ListRect.top - 1 && r.bottom > m_ListRect.top) {
    VScrollTo(m_nVertPos - 1);
  } else if (r.top < m_ListRect.bottom && r.bottom > m_ListRect.bottom) {
    VScrollTo(m_nVertPos + 1);
  } else if (r.bottom <= m_ListRect.top) {
    // The distance is rounded up to whole rows. With a list top of 20, a row top of -35 and a row
    // height of 18 this gives 71 / 18 = 3 rows, and the row lands at 19.
    VScrollTo(m_nVertPos - (m_ListRect.top - 1 - r.top + m_nRowHeight - 1) / m_nRowHeight);
  } else {
    VScrollTo(m_nVertPos + (r.bottom - m_ListRect.bottom + m_nRowHeight - 1) / m_nRowHeight);
  }
  if (hadButton) {
    CRect b = prop->GetRect();
    b.top += 1;
    // The button is a square at the right end of the row, and range mode has two with a one pixel
    // gap. At a right edge of 300 and a height of 18 the left is 282, or 263 in range mode.
    b.left = b.right - b.Height();
    if (prop->m_bRangeMode) b.left -= b.Width() + 1;
    prop->m_ButtonRect = b;
    InvalidateRect(&prop->m_ButtonRect);
  }
}

void CKxUiPropManager::OnSize(UINT, int cx, int cy) {
  Default();
  EndEditItem(TRUE);
  // Name width and description height are recomputed from their stored shares, so proportions set
  // by dragging survive resizing. AdjustLayout comes last because it needs both.
  if (IsSingleColumn()) SetColumnWidthAt(0, int(cx * m_dNameRatio));
  m_nDescriptionHeight = int(cy * m_dDescriptionRatio);
  AdjustLayout();
}

// ---------------------------------------------------------------------------
// Value columns

void CKxUiPropManager::SetRows(int count) {
  // The count is of value columns, not of property rows. A single-column grid keeps its layout and
  // ignores the call.
  if (IsSingleColumn() || count < 0 || count == m_nValueColumns) return;
  m_nValueColumns = count;
  for (POSITION pos = m_Items.GetHeadPosition(); pos != nullptr;) {
    CKxUiProp* top = m_Items.GetNext(pos);
    // Cells dropped from the end are deleted. Each is forgotten first: a
    // selection or focus cell left pointing at one would be freed memory
    // that the layout below and the next key or paint read (a crash).
    auto setCells = [this, count](CKxUiProp* row) {
      for (int k = row->GetSubValuesCount() - 1; k >= count; --k) ForgetItem(row->GetSubValue(k));
      row->SetNumValues(count);
    };
    setCells(top);
    for (POSITION sp = top->m_SubItems.GetHeadPosition(); sp != nullptr;) setCells(top->m_SubItems.GetNext(sp));
  }
  if (m_Header.GetSafeHwnd() != nullptr) {
    // The header holds one item more than there are value columns, because item 0 is the name. The
    // list of widths below is kept at the same length, and new columns start 70 wide.
    while (m_Header.GetItemCount() < count + 1) {
      HDITEM item{};
      item.mask = HDI_TEXT | HDI_FORMAT;
      item.fmt = HDF_LEFT | HDF_STRING;
      item.pszText = const_cast<LPWSTR>(L"Property");
      m_Header.InsertItem(m_Header.GetItemCount(), &item);
    }
    while (m_Header.GetItemCount() > count + 1) m_Header.DeleteItem(m_Header.GetItemCount() - 1);
  }
  while (int(m_ColumnWidths.GetSize()) < count + 1) m_ColumnWidths.Add(70);
  if (int(m_ColumnWidths.GetSize()) > count + 1) m_ColumnWidths.SetSize(count + 1);
  AdjustLayout();
}

void CKxUiPropManager::SetRowName(int index, LPCWSTR caption) {
  if (index < 0 || index > m_nValueColumns || m_Header.GetSafeHwnd() == nullptr || index >= m_Header.GetItemCount())
    return;
  HDITEM item{};
  item.mask = HDI_TEXT | HDI_WIDTH;
  item.pszText = const_cast<LPWSTR>(caption != nullptr ? caption : L"");
  item.cxy = ColumnWidth(index) + (index == 0 ? 1 : 0);
  m_Header.SetItem(index, &item);
  m_Header.Invalidate();
}

void CKxUiPropManager::InsertRowAt(int index, int width, LPCWSTR caption) {
  // The index counts value columns and is limited to the existing range, so a large one appends.
  // Header items and widths use at + 1 because the name column comes first.
  int at = std::max(0, index);
  if (at > m_nValueColumns) at = m_nValueColumns;
  auto insertCell = [at](CKxUiProp* row, CKxUiProp* cell) {
    // The cell goes straight into the row's list, so its links to the row and the grid have to be
    // set here.
    cell->m_pParent = row;
    cell->m_pGrid = row->m_pGrid;
    if (at == 0) {
      row->m_SubValues.AddHead(cell);
      return;
    }
    // The new cell follows the one at at - 1. A row with fewer cells than that gets it at the end.
    POSITION pos = row->m_SubValues.FindIndex(at - 1);
    if (pos != nullptr) row->m_SubValues.InsertAfter(pos, cell);
    else row->m_SubValues.AddTail(cell);
  };
  for (POSITION pos = m_Items.GetHeadPosition(); pos != nullptr;) {
    CKxUiProp* top = m_Items.GetNext(pos);
    insertCell(top, new CKxUiProp(L"1", _variant_t(L""), nullptr, 0));
    for (POSITION sp = top->m_SubItems.GetHeadPosition(); sp != nullptr;)
      insertCell(top->m_SubItems.GetNext(sp), new CKxUiProp(L"1", _variant_t(L"New Row"), nullptr, 0));
  }
  if (m_Header.GetSafeHwnd() != nullptr) {
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH;
    item.fmt = HDF_LEFT | HDF_STRING;
    item.cxy = width;
    item.pszText = const_cast<LPWSTR>(caption != nullptr ? caption : L"");
    m_Header.InsertItem(at + 1, &item);
  }
  m_ColumnWidths.InsertAt(at + 1, UINT(width));
  ++m_nValueColumns;
  AdjustLayout();
}

void CKxUiPropManager::DeleteRow(int index) {
  if (index < 0 || index >= m_nValueColumns) return;
  auto unlink = [&](CKxUiProp* row) {
    POSITION pos = row->m_SubValues.FindIndex(index);
    if (pos == nullptr) return;
    CKxUiProp* cell = row->m_SubValues.GetAt(pos);
    row->m_SubValues.RemoveAt(pos);
    // The grid must drop its own references before the cell's window is destroyed, or the
    // selection could still point at a cell that no longer belongs to a row.
    ForgetItem(cell);
    cell->OnDestroyWindow();
    // Kept until the grid goes: the caller may still hold the cell.
    m_Detached.AddTail(cell);
  };
  for (POSITION pos = m_Items.GetHeadPosition(); pos != nullptr;) {
    CKxUiProp* top = m_Items.GetNext(pos);
    unlink(top);
    for (POSITION sp = top->m_SubItems.GetHeadPosition(); sp != nullptr;) unlink(top->m_SubItems.GetNext(sp));
  }
  // The count, header items and widths must shrink together before AdjustLayout, which reads them
  // as matching sets.
  --m_nValueColumns;
  if (m_Header.GetSafeHwnd() != nullptr) m_Header.DeleteItem(index + 1);
  if (index + 1 < int(m_ColumnWidths.GetSize())) m_ColumnWidths.RemoveAt(index + 1);
  AdjustLayout();
}

void CKxUiPropManager::SetColumnWidth(int index, int width) {
  if (index < 0 || index > m_nValueColumns || index >= int(m_ColumnWidths.GetSize())) return;
  SetColumnWidthAt(index, width);
  // In single-column mode the share is updated as well; otherwise the next OnSize would bring back
  // the old width. The client size is needed for that, so a window must exist.
  if (IsSingleColumn() && GetSafeHwnd() != nullptr) {
    CRect client;
    GetClientRect(&client);
    if (client.Width() > 0) m_dNameRatio = double(ColumnWidth(0)) / client.Width();
  }
  AdjustLayout();
}

void CKxUiPropManager::EnableHeaderCtrl(BOOL on, LPCWSTR nameCaption, LPCWSTR valueCaption) {
  m_bHeader = on;
  if (on && m_Header.GetSafeHwnd() != nullptr) {
    for (int i = 0; i < m_nValueColumns && i < m_Header.GetItemCount(); ++i) {
      HDITEM item{};
      item.mask = HDI_WIDTH;
      item.cxy = ColumnWidth(i);
      m_Header.SetItem(i, &item);
    }
    HDITEM name{};
    name.mask = HDI_TEXT | HDI_WIDTH;
    name.pszText = const_cast<LPWSTR>(nameCaption != nullptr ? nameCaption : L"");
    name.cxy = ColumnWidth(0) + 1;
    m_Header.SetItem(0, &name);
    if (m_Header.GetItemCount() > 1) {
      HDITEM value{};
      value.mask = HDI_TEXT | HDI_WIDTH;
      value.pszText = const_cast<LPWSTR>(valueCaption != nullptr ? valueCaption : L"");
      value.cxy = ColumnWidth(1);
      m_Header.SetItem(1, &value);
    }
  }
  AdjustLayout();
}

void CKxUiPropManager::EnableDescriptionArea(BOOL on) {
  m_bDescription = on;
  if (GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  // The area starts with a quarter of the client height, for example 100 of 400. Switching it off
  // sets height and share to 0, and SetDescriptionHeight then ignores calls.
  m_nDescriptionHeight = on ? client.Height() / 4 : 0;
  m_dDescriptionRatio = on ? 0.25 : 0.0;
  AdjustLayout();
}

void CKxUiPropManager::SetDescriptionHeight(int height) {
  // With no description share (ratio or height 0) the rule divides by zero
  // and gives an undefined height; the call is ignored then.
  if (m_dDescriptionRatio <= 0.0 || m_nDescriptionHeight <= 0 || height >= m_ListRect.Height()) return;
  // The client height is recovered from the old height and share, so both must still be unchanged
  // here. With a height of 100 and a share of 0.25, asking for 150 gives a share of 0.375 and
  // int(400 * 0.375) = 150.
  const double ratio = double(height) / m_nDescriptionHeight * m_dDescriptionRatio;
  m_nDescriptionHeight = int(int(m_nDescriptionHeight / m_dDescriptionRatio) * ratio);
  m_dDescriptionRatio = ratio;
  AdjustLayout();
}

// ---------------------------------------------------------------------------
// Notifications, tooltips and the copy menu

BOOL CKxUiPropManager::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMHDR*>(lParam);
  if (nm == nullptr) return CWnd::OnNotify(wParam, lParam, pResult);
  if (m_Header.GetSafeHwnd() != nullptr && nm->hwndFrom == m_Header.GetSafeHwnd()) {
    auto* hd = reinterpret_cast<NMHEADER*>(lParam);
    if (nm->code == HDN_TRACKW || nm->code == HDN_ENDTRACKW) {
      const int item = hd->iItem;
      int width = hd->pitem != nullptr ? hd->pitem->cxy : ColumnWidth(item);
      if (nm->code == HDN_TRACKW) {
        width = std::max(width, IsSingleColumn() ? 2 * m_nRowHeight : 5);
        if (item == 0) width = std::max(width, m_nRowHeight + 5);
        if (IsSingleColumn()) width = std::min(width, m_ListRect.Width() - 2 * m_nRowHeight);
        // The limited width is written back into the notification, so the header control's own
        // tracking keeps to the same limits as the line.
        if (hd->pitem != nullptr) hd->pitem->cxy = width;
        m_nTrackedColumn = item;
        int left = 0;
        for (int i = 0; i < item; ++i) left += ColumnWidth(i);
        TrackHeader(left - m_nHorzPos + width + (item == 0 ? 1 : 3));
      } else {
        TrackHeader(-1);
        SetColumnWidthAt(item, item == 0 ? width - 2 : width);
        if (IsSingleColumn()) {
          CRect client;
          GetClientRect(&client);
          const int name = std::clamp(ColumnWidth(0), 2 * m_nRowHeight,
                                      std::max(2 * m_nRowHeight, m_ListRect.Width() - 2 * m_nRowHeight));
          SetColumnWidthAt(0, name);
          SetColumnWidthAt(1, m_ListRect.Width() - name);
          if (client.Width() > 0) m_dNameRatio = double(name) / client.Width();
        }
        AdjustLayout();
      }
      if (pResult != nullptr) *pResult = 0;
      return TRUE;
    }
    // Item changes are consumed here, as the layout is already updated when tracking ends.
    if (nm->code == HDN_ITEMCHANGEDW) return TRUE;
  }
  if (nm->code == TTN_NEEDTEXTW) {
    auto* di = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    const CPoint at = CursorInClient(this);
    CKxUiProp* hit = HitTest(at);
    if (hit == nullptr) return FALSE;
    CString text;
    // The name column ends at its width less the scroll position. Left of that the row's name tip
    // is used, right of it the tip of the cell under the cursor.
    if (at.x < m_ListRect.left + ColumnWidth(0) - m_nHorzPos) {
      text = hit->GetNameTooltip();
    } else if (CKxUiProp* cell = CellAt(hit, at, false)) {
      text = cell->GetValueTooltip();
    }
    if (text.IsEmpty()) return FALSE;
    // The notification receives only a pointer, so the text must outlive this call. A local string
    // would be gone before the tip is drawn.
    TipText() = text;
    di->lpszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(TipText()));
    if (m_ToolTip.GetSafeHwnd() != nullptr) {
      m_ToolTip.SendMessage(WM_SETFONT, SendMessage(WM_GETFONT));
      // Setting a maximum width also makes the tooltip wrap long text over several lines.
      m_ToolTip.SetMaxTipWidth(m_ListRect.Width() / 2);
    }
    if (pResult != nullptr) *pResult = 0;
    return TRUE;
  }
  const BOOL handled = CWnd::OnNotify(wParam, lParam, pResult);
  // A null insert-after handle means the top of the z-order, and SWP_NOZORDER is not given, so
  // this raises the tip without moving, resizing or activating it.
  if (nm->code == TTN_SHOW && m_ToolTip.GetSafeHwnd() != nullptr)
    m_ToolTip.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return handled;
}

void CKxUiPropManager::OnContextMenu(CWnd*, CPoint point) {
  // Cleared first, so that an early return below leaves no text from an earlier menu behind.
  m_strCopy.Empty();
  // The item under the cursor, not at the message's point (which only
  // places the menu).
  const CPoint at = CursorInClient(this);
  CKxUiProp* hit = HitTest(at);
  if (hit == nullptr) return;
  if (at.x < m_ListRect.left + ColumnWidth(0) - m_nHorzPos) {
    m_strCopy = hit->GetName();
  } else if (CKxUiProp* cell = CellAt(hit, at, false)) {
    if (!cell->IsBitmap()) m_strCopy = cell->FormatProperty();
  }
  if (m_strCopy.IsEmpty()) return;
  RegisterCopyMenu();
  CMenu menu;
  {
    kxbs::ResourceSwitch resources;
    HMENU handle = kxp::LoadMenuResource(kxbs::FoundationInstance(), kCopyMenuId);
    if (handle == nullptr) return;
    // The menu object takes over the handle and destroys it when this function ends.
    menu.Attach(handle);
  }
  // The choice comes back as a command to OnCommand, possibly after this function has returned.
  // That is why the text is kept in a member and not in a local.
  if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL CKxUiPropManager::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kxbs::ui::kCopyCommand && code == 0) {
    if (!m_strCopy.IsEmpty() && OpenClipboard(m_hWnd)) {
      EmptyClipboard();
      const std::u16string text = kxp::WideToUtf16(m_strCopy);
      // The clipboard needs a movable block, here two bytes per UTF-16 unit plus a terminator:
      // "Apple" takes 12 bytes.
      if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2)) {
        if (auto* bytes = static_cast<unsigned char*>(GlobalLock(block))) {
          for (size_t i = 0; i <= text.size(); ++i) {
            // Each unit is written low byte first, independent of the size of wchar_t, and the
            // extra last pass writes the terminating zero. The euro sign, 20AC, becomes AC 20.
            const unsigned c = i < text.size() ? unsigned(text[i]) : 0;
            bytes[2 * i] = static_cast<unsigned char>(c & 0xFF);
            bytes[2 * i + 1] = static_cast<unsigned char>(c >> 8);
          }
          GlobalUnlock(block);
          // On success the system owns the block and it must not be freed here. Only a refused
          // block is still ours.
          if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) GlobalFree(block);
        } else {
          GlobalFree(block);
        }
      }
      CloseClipboard();
    }
    return TRUE;
  }
  // Notifications from the in-place control are passed to the selected item, whose editor it is.
  // Accepting an entry and closing the list are separate events, as a list can also close without
  // a choice.
  if (id == kxbs::ui::kInplaceId && m_pSel != nullptr) {
    if (code == CBN_SELENDOK) {
      m_pSel->OnSelectCombo();
      return TRUE;
    }
    if (code == CBN_CLOSEUP) {
      m_pSel->OnCloseCombo();
      return TRUE;
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}
