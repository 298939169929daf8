// CFrameWnd: a main or floating frame window. Besides being a top-level
// window it keeps the modal state: while a modal dialog of the application
// runs, the frame and the windows it owns take no input.
//
// BeginModalState and EndModalState nest: the first Begin disables the frame
// and every enabled top-level window it owns; the matching last End enables
// exactly those windows again (a window that was disabled before stays so).
#pragma once

#include <mfc/Wnd.h>

#include <vector>

class CControlBar;

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
public:
  CFrameWnd();
  ~CFrameWnd() override;

  static const CRect rectDefault;

  using CWnd::Create;
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, void* pContext = nullptr);

  virtual void BeginModalState();
  virtual void EndModalState();
  BOOL InModalState() const { return m_nModalDepth > 0; }
  int GetModalDepth() const { return m_nModalDepth; }

  // Shows or hides a control bar (with bDelay its layout waits); floats
  // one at a screen position with an alignment style (mfc/ControlBar.h).
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle);

  // The status-bar text (the model keeps it; nothing is drawn).
  void SetMessageText(LPCTSTR lpszText) { m_strMessage = lpszText ? lpszText : L""; }
  CString GetMessageText() const { return m_strMessage; }

private:
  int m_nModalDepth = 0;
  std::vector<HWND> m_disabled;  // windows this frame's modal state disabled
  CString m_strMessage;
};
