/*
 * Creates frame windows and switches them off during modal states. BeginModalState disables the
 * frame and its owned top-level windows and records them; EndModalState enables the recorded ones,
 * so calls must come in pairs.
 */
#include <mfc/FrameWnd.h>

#include "WindowModel.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(0, 0, 800, 600);

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR, DWORD dwExStyle, void*) {
  return CreateEx(dwExStyle, lpszClassName ? lpszClassName : L"KxFrame", lpszWindowName, dwStyle & ~DWORD(WS_CHILD),
                  rect, pParentWnd, 0);
}

void CFrameWnd::BeginModalState() {
  // The depth rises even without a window, so the matching EndModalState still balances.
  if (m_nModalDepth++ > 0 || !m_hWnd) return;
  m_disabled.clear();
  // The frame and the top-level windows it owns (floating bars, palettes).
  std::vector<HWND> candidates{m_hWnd};
  for (CWnd* w = GetWindow(GW_HWNDFIRST); w; w = w->GetWindow(GW_HWNDNEXT)) {
    kxp::WindowRecord* r = kxp::FindWindowRecord(w->m_hWnd);
    if (r && r->parent == m_hWnd && !(r->style & WS_CHILD)) candidates.push_back(w->m_hWnd);
  }
  for (HWND h : candidates)
    if (::IsWindowEnabled(h)) {
      ::EnableWindow(h, FALSE);
      // Windows that were already disabled are not recorded and so stay disabled afterwards.
      m_disabled.push_back(h);
    }
}

void CFrameWnd::EndModalState() {
  if (m_nModalDepth == 0 || --m_nModalDepth > 0) return;
  // A window may have been destroyed meanwhile.
  for (HWND h : m_disabled)
    if (::IsWindow(h)) ::EnableWindow(h, TRUE);
  m_disabled.clear();
}
