// CWnd: a window of the headless window model.
//
// A window is a record in the model's handle table (its HWND): class name,
// text, styles, rectangle, parent and children, control state. A CWnd object
// is attached to that record and receives its messages through WindowProc ->
// message map -> DefWindowProc, where DefWindowProc runs the behaviour of the
// window's class (the built-in controls: "Edit", "Button", "Static",
// "ComboBox", "ListBox", "msctls_progress32", "ScrollBar"). Windows created
// from a dialog template get a plain CWnd owned by the model until code
// subclasses them with its own object (DDX_Control, SubclassDlgItem).
//
// Rectangles of child windows are kept in the parent's client coordinates,
// those of top-level windows in screen coordinates.
#pragma once

#include <mfc/Geometry.h>
#include <mfc/MessageMap.h>

class CRgn;
class CScrollBar;

#ifndef RDW_INVALIDATE
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800
#endif

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
public:
  CWnd();
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  // Places in the z-order for SetWindowPos: the top, the bottom, the top
  // above every window that is not topmost (and topmost from then on), and
  // the top of the windows that are not topmost (no longer topmost).
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object attached to a window (null for an unknown handle).
  static CWnd* FromHandle(HWND hWnd);
  static CWnd* FromHandlePermanent(HWND hWnd) { return FromHandle(hWnd); }

  // ---- Creation and destruction ----
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  // The same with a position and size that may be CW_USEDEFAULT, a parent
  // handle and the child's id as the menu argument.
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // Called after the last message (WM_NCDESTROY); the base does nothing.
  virtual void PostNcDestroy() {}
  // Called when an object is attached to a window: an existing one
  // (SubclassWindow) or the one CreateEx makes, before its WM_CREATE
  // (kxp::InWindowCreation tells the two apart).
  virtual void PreSubclassWindow() {}

  BOOL Attach(HWND hWndNew);
  HWND Detach();
  // Attaches this object to a window that has another (model-owned) object;
  // the window's messages come here from then on.
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // ---- Messages ----
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Looks at a message before it is dispatched; TRUE when it was handled.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A control's notification comes back to it first (reflection); TRUE when
  // the control handled it and the parent should not see it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // The scroll-bar control that stands for the window's own bar (SB_HORZ or
  // SB_VERT); null here: the window's own bars are used.
  virtual CScrollBar* GetScrollBarCtrl(int nBar) const;
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Runs the default procedure on the message being handled now.
  LRESULT Default();

  // ---- Tree ----
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* pWndNewParent);
  CWnd* GetOwner() const { return GetParent(); }
  // Gives a top-level (pop-up) window another owner (null: none); the
  // owner is what GetParent answers for it. A child window's owner is its
  // parent and does not change.
  void SetOwner(CWnd* pOwnerWnd);
  CWnd* GetTopLevelParent() const;
  CWnd* GetWindow(UINT nCmd) const;
  BOOL IsChild(const CWnd* pWnd) const;
  CWnd* GetDlgItem(int nID) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int nID);
  CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  CWnd* ChildWindowFromPoint(POINT point) const;  // client coordinates
  CString GetClassName() const;

  // ---- Styles and text ----
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  void SetWindowText(LPCTSTR lpszString);
  int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  void SetFont(HFONT hFont, BOOL bRedraw = TRUE);
  HFONT GetFontHandle() const;

  // ---- Geometry ----
  void GetWindowRect(LPRECT lpRect) const;  // screen coordinates
  void GetClientRect(LPRECT lpRect) const;  // client coordinates (0,0 origin)
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  // Moves, sizes, shows or hides the window and places it in the z-order
  // of its siblings: under pWndInsertAfter (a sibling), or at one of the
  // places above (null is the top). SWP_NOZORDER keeps the z-order. Unless
  // SWP_NOACTIVATE is given, a top-level window is activated.
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  // Centres the window: a child in its parent's client area, a pop-up over
  // its owner (or pAlternateOwner), or on the screen without a visible one;
  // a pop-up is kept inside the screen.
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  void UpdateWindow();
  // Invalidates (RDW_INVALIDATE; with RDW_ALLCHILDREN the descendants too)
  // and, with RDW_UPDATENOW, paints at once, parents before children.
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  BOOL IsInvalid() const;

  // ---- State ----
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  // The caret of the focused window (see ::HideCaret).
  BOOL HideCaret();
  BOOL ShowCaret();
  CWnd* SetActiveWindow();
  static CWnd* GetActiveWindow();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
  BOOL KillTimer(UINT_PTR nIDEvent);

  // ---- The window's own scroll bars (SB_HORZ / SB_VERT) ----
  BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) const;
  int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
  int GetScrollPos(int nBar) const;
  void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
  int GetScrollLimit(int nBar) const;

  // ---- Tooltips ----
  // Whether the window shows tooltips for its child controls (asking itself
  // for their text with TTN_NEEDTEXT when the mouse rests on one).
  BOOL EnableToolTips(BOOL bEnable = TRUE);
  BOOL IsToolTipsEnabled() const;

  // ---- Dialog items ----
  void SetDlgItemText(int nID, LPCTSTR lpszString);
  int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;

  // ---- Default message handlers (each runs the default procedure) ----
protected:
  afx_msg int OnCreate(LPCREATESTRUCT) { return int(Default()); }
  afx_msg void OnDestroy() { Default(); }
  afx_msg void OnNcDestroy() { Default(); }
  afx_msg void OnClose() { Default(); }
  afx_msg void OnPaint() { Default(); }
  afx_msg void OnSize(UINT, int, int) { Default(); }
  afx_msg void OnMove(int, int) { Default(); }
  afx_msg void OnLButtonDown(UINT, CPoint) { Default(); }
  afx_msg void OnLButtonUp(UINT, CPoint) { Default(); }
  afx_msg void OnLButtonDblClk(UINT, CPoint) { Default(); }
  afx_msg void OnRButtonDown(UINT, CPoint) { Default(); }
  afx_msg void OnRButtonUp(UINT, CPoint) { Default(); }
  afx_msg void OnMouseMove(UINT, CPoint) { Default(); }
  afx_msg BOOL OnMouseWheel(UINT, short, CPoint) { return BOOL(Default()); }
  afx_msg void OnKeyDown(UINT, UINT, UINT) { Default(); }
  afx_msg void OnKeyUp(UINT, UINT, UINT) { Default(); }
  afx_msg void OnChar(UINT, UINT, UINT) { Default(); }
  afx_msg void OnSetFocus(CWnd*) { Default(); }
  afx_msg void OnKillFocus(CWnd*) { Default(); }
  afx_msg void OnActivate(UINT, CWnd*, BOOL) { Default(); }
  afx_msg void OnCaptureChanged(CWnd*) { Default(); }
  afx_msg void OnTimer(UINT_PTR) { Default(); }
  afx_msg HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
  afx_msg BOOL OnEraseBkgnd(CDC*) { return BOOL(Default()); }
  // An owner-drawn menu item goes to the menu object attached to its menu
  // (see kxp::SetMenuOwnerDrawRoute); anything else to the default.
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
  afx_msg void OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
  afx_msg void OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
  afx_msg void OnContextMenu(CWnd*, CPoint) { Default(); }
  afx_msg void OnShowWindow(BOOL, UINT) { Default(); }
  afx_msg void OnEnable(BOOL) { Default(); }
  afx_msg UINT OnGetDlgCode() { return UINT(Default()); }
  afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
  afx_msg void OnSysColorChange() { Default(); }
  afx_msg void OnCancelMode() { Default(); }

  DECLARE_MESSAGE_MAP()

private:
  // One of the z-order places.
  explicit CWnd(HWND place) : m_hWnd(place) {}
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
};

// ---- The window functions of the platform API ---------------------------
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL IsWindow(HWND hWnd);
BOOL DestroyWindow(HWND hWnd);
HWND GetParent(HWND hWnd);
HWND GetDlgItem(HWND hDlg, int nID);
int GetDlgCtrlID(HWND hWnd);
HWND SetFocus(HWND hWnd);
HWND GetFocus();
// The caret belongs to the focused window and is shown again each time a
// window gains the focus. Hides nest: each HideCaret needs a ShowCaret.
// FALSE when the window does not have the focus (or is not hidden, for
// ShowCaret).
BOOL HideCaret(HWND hWnd);
BOOL ShowCaret(HWND hWnd);
HWND SetCapture(HWND hWnd);
HWND GetCapture();
BOOL ReleaseCapture();
HWND GetActiveWindow();
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsChild(HWND hWndParent, HWND hWnd);
// The id of a message registered by name: the same name (case-insensitive)
// always gives the same id, in the range 0xC000..0xFFFF; 0 for an empty name.
UINT RegisterWindowMessage(LPCTSTR lpString);

namespace kxp {
// The height of a drop-down combo box's selection field (the part shown
// while its list is closed), at most the window's height; 0 for any other
// window and for a simple combo box, whose list always shows. An extended
// combo box ("ComboBoxEx32") shows the field of the combo box inside it.
int ComboFieldHeight(HWND hwnd);
// The part of a window that is drawn and takes the mouse, in screen
// coordinates: the window rectangle, cut to the selection field for a
// drop-down combo box (or an extended one) whose list is closed.
CRect ShownWindowRect(HWND hwnd);
// The deepest visible, enabled window under a screen point (the capture
// window while one is set), null when none.
HWND WindowFromPoint(POINT screenPoint);
// Whether the object's window is being made by CreateEx (true while its
// PreSubclassWindow runs there, false when an existing window is subclassed).
bool InWindowCreation(const CWnd* wnd);
// Delivers a mouse message as the user's mouse would: to the window under
// the point (or the capture window), with the point in its client
// coordinates. A button press first focuses a control that takes focus.
// The cursor (GetCursorPos) moves to the point first, kept inside the
// ClipCursor rectangle; the message goes where the cursor ends up.
// Returns the window that received it.
HWND SimulateMouse(UINT message, POINT screenPoint, UINT keyFlags = 0);
// Sends WM_KEYDOWN, WM_CHAR (for characters) and WM_KEYUP to the focused
// window through the queue, as typing does, and pumps it.
void SimulateKey(UINT vk);
void SimulateChars(const wchar_t* text);
// The number of live windows (for leak checks in tests).
int LiveWindowCount();
// Whether the window's caret is hidden (HideCaret) while it has the focus.
bool IsCaretHidden(HWND hwnd);
// Owner-drawn menu items: WM_MEASUREITEM / WM_DRAWITEM requests of type
// ODT_MENU that a window does not handle itself (no message-map entry, or
// its handler calls CWnd::OnMeasureItem / OnDrawItem) go to this route, which
// the menu component installs: it hands them to the menu object attached to
// the item's menu and answers whether one took them. The requests never go
// back to a child control.
using MenuOwnerDrawRoute = bool (*)(HWND owner, UINT message, LPARAM lParam);
void SetMenuOwnerDrawRoute(MenuOwnerDrawRoute route);
}  // namespace kxp
