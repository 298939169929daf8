// Control bars and the frame operations that show, hide and float them.
#include <mfc/ControlBar.h>

#include <mfc/FrameWnd.h>

// Stores a bar's dock site, delay flag and floating placement on the bar object. The window itself
// is touched only when one exists, so each call also works on a bar not yet created.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;
CControlBar::~CControlBar() = default;

BOOL CControlBar::IsVisible() const { return m_hWnd != nullptr && IsWindowVisible(); }

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  if (pBar == nullptr) return;
  pBar->m_pDockSite = this;
  pBar->m_bDelayed = bDelay ? TRUE : FALSE;
  if (pBar->m_hWnd != nullptr) pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (pBar == nullptr) return;
  pBar->m_pDockSite = this;
  // Kept even without a window, so the floating state and position are not lost.
  pBar->m_bFloating = TRUE;
  pBar->m_ptFloat = point;
  pBar->m_dwFloatStyle = dwStyle;
  if (pBar->m_hWnd != nullptr) {
    pBar->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pBar->ShowWindow(SW_SHOWNOACTIVATE);
  }
}
