// Internal state of the headless window model, shared by the window, queue,
// control and dialog sources.
#pragma once

#include <mfc/Controls.h>
#include <mfc/MessageQueue.h>
#include <mfc/Wnd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kxp {

// The screen of the window model, the same that the drawing layer reports
// through its system metrics.
inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;

struct ListEntry {
  std::wstring text;
  ULONG_PTR data = 0;
  bool selected = false;
};

struct ScrollState {
  int nMin = 0;
  int nMax = 100;
  UINT nPage = 0;
  int nPos = 0;
  UINT disabledArrows = ESB_ENABLE_BOTH;  // ESB_DISABLE_LTUP / ESB_DISABLE_RTDN bits
};

struct WindowRecord {
  HWND hwnd = nullptr;
  std::wstring className;  // as given (compared case-insensitively)
  std::wstring text;
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT id = 0;
  HWND parent = nullptr;
  std::vector<HWND> children;  // z-order and tab order: first is on top
  CRect rect;                  // parent client coordinates (screen when top level)
  CWnd* object = nullptr;
  bool ownsObject = false;
  HFONT font = nullptr;
  HFONT ownedFont = nullptr;  // made for this window (a dialog's template font), deleted with it
  bool invalid = false;
  bool destroying = false;
  // Edit (and the edit part of a combo box).
  int selStart = 0;
  int selEnd = 0;
  int limit = 0x7FFFFFFE;
  bool modified = false;
  std::wstring undoText;
  bool canUndo = false;
  wchar_t passwordChar = 0;
  int caretHides = 0;  // HideCaret calls not yet undone while focused
  // Button.
  int check = BST_UNCHECKED;
  bool pushed = false;
  // List box and combo box.
  std::vector<ListEntry> items;
  int curSel = -1;
  int topIndex = 0;
  int caret = 0;
  int anchor = 0;
  int itemHeight = 16;
  bool dropped = false;
  int droppedWidth = -1;  // combo box list width; -1: as wide as the control
  // Progress bar and scroll bar control; window scroll bars.
  int rangeMin = 0;
  int rangeMax = 100;
  int pos = 0;
  int step = 10;
  ScrollState bar;  // the scroll-bar control
  ScrollState hScroll;
  ScrollState vScroll;
  // Dialog.
  UINT defId = IDOK;
};

WindowRecord* FindWindowRecord(HWND hwnd);
bool ClassIs(const WindowRecord& w, const wchar_t* name);
// Client-area insets of a window from its frame styles.
CRect NonClientInsets(const WindowRecord& w);
// Screen position of a window's client origin.
CPoint ClientOrigin(HWND hwnd);

// Moves a window in the z-order of its siblings: under insertAfter, or to
// HWND_TOP / HWND_BOTTOM / HWND_TOPMOST / HWND_NOTOPMOST (the last two set
// and clear WS_EX_TOPMOST of a top-level window).
void PlaceInZOrder(HWND h, HWND insertAfter);

// Sends WM_COMMAND with the control's id and a notification code to its
// parent.
void NotifyParent(HWND control, UINT code);
// The behaviour of the built-in control classes; *handled false when the
// class does not take the message.
LRESULT ControlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
// The dialog manager's keyboard handling for a message to a dialog or one of
// its controls; TRUE when it took the message.
BOOL DialogKeyboard(HWND dialog, MSG* msg);

// Queue internals used by windows.
void RemoveWindowFromQueue(HWND hwnd);
void KillWindowTimers(HWND hwnd);
void PostFront(const MSG& msg);
// A visible window with an invalid area (parents first), null when none.
HWND FindInvalidWindow(HWND filter);

// The entry under a client point of a list box, -1 when none.
int ListItemFromPoint(const WindowRecord& w, CPoint pt);

std::wstring ToLower(const std::wstring& s);

}  // namespace kxp
