/*
 * Shows the full text of a cell in a small pop-up laid over it when the text is too wide for the
 * cell. Show measures the text, places the window and captures the mouse, so that the pop-up sees
 * the pointer leave. Leaving the cell, pressing a key or pressing a button hides the tip, and the
 * message is then handed on to the window under the pointer or, for keys, to the owner. Create has
 * to succeed before Show can display anything, and the owner must stay valid while the tip refers
 * to it.
 */
#include <foundation/CKxUiToolTipCtrl.h>

#include <gdi/DC.h>
#include <gdi/SystemColors.h>
#include <mfc/Exceptions.h>
#include <mfc/GdiTypes.h>
#include <mfc/WindowClass.h>

#include "FoundationInternal.h"

#include <cstdint>

CKxUiToolTipCtrl::CKxUiToolTipCtrl() {
  const HINSTANCE instance = kxbs::FoundationInstance();
  WNDCLASSW wc{};
  // The class is registered once for the module; later objects find it here and leave.
  if (::GetClassInfoW(instance, L"KxUiToolTipCtrl", &wc) && wc.hInstance == instance) return;
  wc = WNDCLASSW{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = instance;
  wc.hIcon = nullptr;
  // A system colour used as a class brush has to be given as its index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_INFOBK + 1));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = L"KxUiToolTipCtrl";
  if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
}

CKxUiToolTipCtrl::~CKxUiToolTipCtrl() {
  if (m_hWnd != nullptr) DestroyWindow();
}

int CKxUiToolTipCtrl::Create(CWnd* owner) {
  m_pOwner = owner;
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"KxUiToolTipCtrl", nullptr, WS_POPUP | WS_BORDER,
                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr)
             ? 1
             : 0;
}

// The cell comes in the owner's client coordinates. The answer is 1 only when the tip was put up;
// text that fits is refused. In a cell 100 wide, text of 96 fits (100 >= 100), while text of 97
// opens a tip 101 wide.
int CKxUiToolTipCtrl::Show(CRect cell, const CString& text, CFont* font) {
  // A tip whose window was never created refuses too: placing and capturing
  // would fail, and answering 1 would report a tip shown where none is.
  if (m_hWnd == nullptr || cell.IsRectEmpty() || IsWindowVisible() || ::GetFocus() == nullptr) return 0;
  // Kept in the tip's own client coordinates, so it is worked out before the cell is turned into
  // screen ones. The -1 takes in the border; a 100 by 20 cell gives (-1, -1, 101, 20).
  m_rcTip = CRect(-1, -1, cell.Width() + 1, cell.Height());
  if (m_pOwner != nullptr) m_pOwner->ClientToScreen(&cell);
  HFONT hFont = font != nullptr ? HFONT(*font)
                                : (m_pOwner != nullptr ? reinterpret_cast<HFONT>(m_pOwner->SendMessage(WM_GETFONT)) : nullptr);
  CClientDC dc(this);
  CFont* old = hFont != nullptr ? dc.SelectObject(CFont::FromHandle(hFont))
                                : static_cast<CFont*>(dc.SelectStockObject(DEFAULT_GUI_FONT));
  const CSize extent = dc.GetTextExtent(text);
  dc.SelectObject(old);
  if (cell.Width() >= extent.cx + 4) return 0;
  m_strText = text;
  // Painting must use the font that was measured. Only the handle is kept, so the font has to live
  // as long as the tip shows.
  m_hFont = hFont;
  // SWP_NOACTIVATE leaves the keyboard focus where it was.
  SetWindowPos(nullptr, cell.left, cell.top, extent.cx + 4, cell.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
  // Without the capture, moves outside the window would not arrive and the tip would stay up.
  SetCapture();
  return 1;
}

void CKxUiToolTipCtrl::Hide() {
  if (m_hWnd == nullptr) return;
  if (CWnd::GetCapture() == this) ReleaseCapture();
  ShowWindow(SW_HIDE);
}

// The target's own hit test picks the form of the message: inside its client area the client
// message goes with client coordinates, elsewhere the non-client one goes with the hit code and
// screen coordinates. The post flag matters only for the client form.
void CKxUiToolTipCtrl::PassOn(UINT clientMessage, UINT ncMessage, WPARAM keys, CPoint screen, bool post) {
  HWND target = kxp::WindowFromPoint(screen);
  if (target == nullptr || target == m_hWnd) target = m_pOwner != nullptr ? m_pOwner->GetSafeHwnd() : nullptr;
  if (target == nullptr) return;
  CWnd* wnd = CWnd::FromHandle(target);
  const LRESULT hit = ::SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (hit == HTCLIENT) {
    CPoint p = screen;
    wnd->ScreenToClient(&p);
    if (post) {
      ::PostMessage(target, clientMessage, keys, MAKELPARAM(p.x, p.y));
    } else {
      ::SendMessage(target, clientMessage, keys, MAKELPARAM(p.x, p.y));
    }
  } else {
    ::PostMessage(target, ncMessage, WPARAM(hit), MAKELPARAM(screen.x, screen.y));
  }
}

void CKxUiToolTipCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (m_rcTip.PtInRect(point)) return;
  CPoint screen = point;
  ClientToScreen(&screen);
  // Hidden first, so that WindowFromPoint in PassOn finds the window beneath and not the tip.
  Hide();
  PassOn(WM_MOUSEMOVE, WM_NCMOUSEMOVE, flags, screen, true);
}

BOOL CKxUiToolTipCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_PAINT) {
    // The class brush has erased the background (BeginPaint).
    CPaintDC dc(this);
    CFont* old = m_hFont != nullptr ? dc.SelectObject(CFont::FromHandle(m_hFont))
                                    : static_cast<CFont*>(dc.SelectStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(1, 1, m_strText);
    dc.SelectObject(old);
    if (pResult != nullptr) *pResult = 0;
    return TRUE;
  }
  if (message == WM_MOUSEMOVE && IsWindowVisible()) {
    OnMouseMove(UINT(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    if (pResult != nullptr) *pResult = 0;
    return TRUE;
  }
  // Input dispatched straight to the window is packed into a MSG, so both routes share the
  // handling in PreTranslateMessage.
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
      message == WM_MBUTTONDOWN) {
    MSG msg{};
    msg.hwnd = m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    if (PreTranslateMessage(&msg)) {
      if (pResult != nullptr) *pResult = 0;
      return TRUE;
    }
  }
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CKxUiToolTipCtrl::PreTranslateMessage(MSG* pMsg) {
  if (pMsg == nullptr) return FALSE;
  switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      Hide();
      if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr) {
        m_pOwner->PostMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
      }
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      // The capture lets clicks outside the tip arrive with negative coordinates, hence the signed
      // macros.
      CPoint screen(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
      ClientToScreen(&screen);
      Hide();
      const UINT nc = pMsg->message == WM_LBUTTONDOWN   ? WM_NCLBUTTONDOWN
                      : pMsg->message == WM_RBUTTONDOWN ? WM_NCRBUTTONDOWN
                                                        : WM_NCMBUTTONDOWN;
      PassOn(pMsg->message, nc, pMsg->wParam, screen, true);
      return TRUE;
    }
    default:
      // A null focus means this thread no longer has the keyboard, so the tip goes away.
      if (::GetFocus() == nullptr) {
        Hide();
        return TRUE;
      }
      return CWnd::PreTranslateMessage(pMsg);
  }
}
