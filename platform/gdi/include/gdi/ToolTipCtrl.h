// Tooltips ("tooltips_class32"): tools are windows or rectangles of a
// window, each with a text or LPSTR_TEXTCALLBACK. When the mouse (relayed
// through RelayEvent) rests on a tool the tip shows its text, asked with
// TTN_NEEDTEXT (TTN_GETDISPINFO) from the tool's window for callbacks, and
// TTN_SHOW / TTN_POP are sent as it shows and hides. A tool goes with its
// window.
#pragma once

#include <gdi/CommCtrl.h>
#include <mfc/CString.h>
#include <mfc/Wnd.h>

#define LPSTR_TEXTCALLBACK ((LPWSTR)(intptr_t)-1)

typedef struct tagTOOLINFOW {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPWSTR lpszText;
  LPARAM lParam;
} TOOLINFO, TOOLINFOW, *LPTOOLINFO;

class CToolTipCtrl : public CWnd {
public:
  // A child of the parent's window; without a parent window (none given,
  // or the parent has none yet) a top-level pop-up without an owner.
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  // A whole window as a tool (rect null) or a rectangle of it (id not 0).
  BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  int GetToolCount() const;
  void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
  void Activate(BOOL bActivate);
  int SetMaxTipWidth(int iWidth);
  void SetDelayTime(UINT nDelay);
  // Lets the tip see a mouse message of a tool window; shows or hides the tip.
  void RelayEvent(LPMSG lpMsg);
  void Pop();
  // The tool showing now (null window when none) and its text.
  BOOL GetCurrentTool(LPTOOLINFO lpToolInfo) const;
};

namespace kxp {
// Tooltips of windows with EnableToolTips: when the simulated mouse moves
// onto a child control of such a window, the window is asked for the text
// (TTN_NEEDTEXT from the shared tip window, id 0, idFrom the control's
// handle, TTF_IDISHWND) and the tip shows it. The text showing now (empty
// when none) and the control it belongs to.
std::wstring CurrentToolTipText();
HWND CurrentToolTipTool();
}  // namespace kxp
