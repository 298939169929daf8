// The drop-down button: a bitmap button whose right end opens a menu.
#include <foundation/CKxUiDropDownButton.h>

#include <gdi/ResourceTable.h>
#include <gdi/SystemColors.h>
#include <mfc/CursorPosition.h>

#include "FoundationInternal.h"

IMPLEMENT_DYNCREATE(CKxUiDropDownButton, CKxUiBitmapButton)

CKxUiDropDownButton::CKxUiDropDownButton() : m_pArrow(new CKxUiBitmapButton) {
  // The arrow button is a drawing helper for the right end. DrawItem copies the current state into
  // it before each use.
  m_pArrow->m_nBorderStyle = m_nBorderStyle;
  m_pArrow->m_bThemeFromWindow = 0;
}

CKxUiDropDownButton::~CKxUiDropDownButton() {
  delete m_pArrow;
  m_dropMenu.Detach();  // a part of m_menu, destroyed with it
  m_menu.DestroyMenu();
}

BOOL CKxUiDropDownButton::ReloadMenu(UINT menuId, int position) {
  const HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(menuId), RT_MENU);
  HMENU probe = kxp::LoadMenuResource(module, menuId);
  if (probe == nullptr) return FALSE;
  // From here `check` owns the probe, so the early return frees it and leaves the button's current
  // menu as it was.
  CMenu check;
  check.Attach(probe);
  // A negative position means the whole menu is the drop-down; otherwise the submenu at that
  // position is, and it must exist.
  const bool hasSub = position < 0 || check.GetSubMenu(position) != nullptr;
  if (!hasSub) return FALSE;  // `check` destroys the probe
  m_nMenuId = int(menuId);
  m_nMenuPos = position;
  // The probe becomes the button's menu; the old one and its drop-down go.
  m_dropMenu.Detach();
  // m_dropMenu had to let go first, because its handle lies inside the menu destroyed here, or is
  // that very menu when the position was negative.
  m_menu.DestroyMenu();
  // Detach hands the handle over; without it the destructor of `check` would destroy the menu now
  // in use.
  m_menu.Attach(check.Detach());
  HMENU drop = position < 0 ? m_menu.GetSafeHmenu() : m_menu.GetSubMenu(position)->GetSafeHmenu();
  m_dropMenu.Attach(drop);
  m_dropMenu.ChangeToOwnerDraw(FALSE);
  return TRUE;
}

// Copies only the border style and the state flags, so the arrow part starts from the same look as
// the main part.
void CKxUiDropDownButton::SetCopy(CKxUiBitmapButton* other) {
  if (other == nullptr) return;
  other->m_nBorderStyle = m_nBorderStyle;
  other->m_bChecked = m_bChecked;
  other->m_bPushed = m_bPushed;
  other->m_bHot = m_bHot;
  other->m_bCheckBox = m_bCheckBox;
  other->m_bRadio = m_bRadio;
}

void CKxUiDropDownButton::ShowMenu() {
  // Before any successful ReloadMenu the menu has no handle and nothing shows.
  CRect w;
  GetWindowRect(&w);
  m_bMenuOpen = 1;
  Invalidate(FALSE);
  // Paints the open state at once, since TrackPopupMenu does not return until the menu is closed.
  UpdateWindow();
  // The parent owns the menu while it is shown: it draws the bitmap items
  // (through the menu object) and receives the chosen command.
  CWnd* parent = GetParent();
  m_dropMenu.TrackPopupMenu(TPM_LEFTBUTTON, w.left - 1, w.bottom + 1, parent);
  m_bMenuOpen = 0;
  Invalidate(FALSE);
  UpdateWindow();
  // The button loses the focus, and with it the press: no click follows.
  if (parent != nullptr) parent->SetFocus();
}

BOOL CKxUiDropDownButton::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT dummy = 0;
  LRESULT& result = pResult ? *pResult : dummy;
  switch (message) {
    case WM_LBUTTONDOWN: {
      // The base class handles the press first, so the button already has its pressed state when
      // the menu opens. ShowMenu runs inside this message and returns after the menu has closed.
      CKxUiBitmapButton::OnWndMsg(message, wParam, lParam, pResult);
      CRect client;
      GetClientRect(&client);
      if (GET_X_LPARAM(lParam) > client.Width() - kArrowWidth) ShowMenu();
      return TRUE;
    }
    case WM_LBUTTONDBLCLK:
      // A double click arrives as down, up, double click, up. The second press is swallowed here,
      // and the flag makes the release that follows it be swallowed too.
      m_bIgnoreRelease = 1;
      result = 0;
      return TRUE;
    case WM_LBUTTONUP:
      m_bMenuOpen = 0;
      if (m_bIgnoreRelease) {
        m_bIgnoreRelease = 0;
        result = 0;
        return TRUE;
      }
      if (!m_bCheckBox && !m_bRadio) {
        // A plain push button must not stay checked after the release, so the check is cleared
        // before the base class sees the message. Check boxes and radio buttons keep theirs.
        m_bChecked = 0;
        SendMessage(BM_SETCHECK, BST_UNCHECKED);
      }
      break;
    default:
      break;
  }
  return CKxUiBitmapButton::OnWndMsg(message, wParam, lParam, pResult);
}

void CKxUiDropDownButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (dc == nullptr) return;
  const CRect item(dis->rcItem);
  CRect main = item;
  main.right -= kArrowWidth;
  CRect arrow(item.right - kArrowWidth, item.top, item.right, item.bottom);
  bool hover = false;
  if (!m_bMenuOpen) {
    CRect window;
    GetWindowRect(&window);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    hover = window.PtInRect(cursor) != FALSE;
  }
  const COLORREF separator = RGB(157, 157, 161);
  auto drawSeparator = [&] {
    // A pen must not be destroyed while it is selected into a device context, so the old one is
    // put back before `pen` goes out of scope.
    CPen pen(PS_SOLID, 0, separator);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(item.right - kArrowWidth, 1);
    dc->LineTo(item.right - kArrowWidth, item.bottom - 1);
    dc->SelectObject(old);
  };
  // Themed, checked and hovered: only the separator changes.
  if (m_bWinXPTheme && m_bChecked && hover) {
    drawSeparator();
    return;
  }
  SetCopy(m_pArrow);
  // The flags are changed below to steer the border drawing, so their real values are kept here
  // for later.
  const int savedChecked = m_bChecked, savedHot = m_bHot, savedPushed = m_bPushed;
  const UINT requestState = dis->itemState;
  UINT mainState = requestState;
  const UINT arrowState = m_bMenuOpen || m_bWinXPTheme ? requestState : 2u;
  if (m_bWinXPTheme) {
    // With a theme, the arrow part looks hot and pushed exactly while the menu is open, whatever
    // the main part shows.
    m_pArrow->m_bPushed = m_pArrow->m_bHot = m_bMenuOpen;
    m_pArrow->m_bPushLock = m_bMenuOpen ? 1 : 0;
  }
  if (m_bMenuOpen) {
    if (m_bWinXPTheme) m_bHot = 0;
    else m_pArrow->m_bChecked = 1;
    m_bPushed = 0;
    m_bChecked = 0;
    mainState = 0;
  } else {
    if (!m_bWinXPTheme) m_pArrow->m_bPushed = m_pArrow->m_bChecked = 0;  // a raised edge of its own
    if (!m_bCheckBox && !m_bRadio) m_bChecked = 0;
  }
  // A themed button has one background and border across the full width; without a theme the main
  // part and the arrow part are drawn as two buttons side by side.
  CRect buttonRect = m_bWinXPTheme ? item : main;
  OnFillBackground(dc, buttonRect);
  if (!m_bWinXPTheme) m_pArrow->OnFillBackground(dc, arrow);
  m_pArrow->m_rcThemeMargins = RECT{4, 0, 0, 0};
  int stateValue = 1;
  // 3 means pressed while hot, or checked; 2 means merely hot. The value only decides whether an
  // open menu gets the arrow part its own border.
  if ((savedPushed && savedHot) || SendMessage(BM_GETCHECK) != 0) stateValue = 3;
  else if (savedHot) stateValue = 2;
  // With the push lock set and the menu closed, the border shows the real state, which undoes the
  // clearing of m_bChecked just above.
  if (m_bPushLock && !m_bMenuOpen) {
    m_bChecked = savedChecked;
    m_bHot = savedHot;
    m_bPushed = savedPushed;
  }
  OnDrawBorder(dc, buttonRect, mainState);
  if ((m_bMenuOpen && stateValue != 2) || !m_bWinXPTheme) {
    CRect arrowBorder = arrow;
    m_pArrow->OnDrawBorder(dc, arrowBorder, arrowState);
  }
  // The triangle: rows of 7, 5, 3 and 1 pixels.
  arrow.OffsetRect(-1, 0);
  CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  CPen* old = dc->SelectObject(&pen);
  const int mid = (arrow.left + arrow.right) / 2;
  const int y0 = arrow.top + (arrow.Height() - 4) / 2 + 1;
  for (int k = 0; k < 4; ++k) {
    // LineTo leaves out its end point, so k = 0 covers mid - 3 to mid + 3, seven pixels, and k = 3
    // covers mid alone. With a top of 0 and a height of 22, y0 is 10 and the rows are 10 to 13.
    dc->MoveTo(mid - 3 + k, y0 + k);
    dc->LineTo(mid + 4 - k, y0 + k);
  }
  dc->SelectObject(old);
  OnDraw(dc, main, requestState);
  if (m_bWinXPTheme && hover) drawSeparator();
  m_bChecked = savedChecked;
  if (m_bPushLock) {
    m_bHot = savedHot;
    m_bPushed = savedPushed;
  }
}
