// The message queue of the headless window model and its clock.
//
// One queue serves the program (the model is single-threaded). Posted
// messages come out in the order they were posted; when none is waiting the
// queue makes WM_PAINT for windows with an invalid area, then WM_TIMER for
// timers that are due on the model's clock. The clock moves only when told
// (kxp::AdvanceClock), so timer tests are exact and never sleep.
#pragma once

#include <mfc/Wnd.h>

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Takes the next message. Nothing else can put a message in the queue while
// the program waits here, so an empty queue with no timer pending answers
// FALSE (as WM_QUIT does) instead of waiting for ever; with a timer pending
// the clock jumps to it.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessage(const MSG* lpMsg);
void PostQuitMessage(int nExitCode);
DWORD GetTickCount();
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

namespace kxp {
// The model clock in milliseconds.
DWORD ClockNow();
void AdvanceClock(DWORD milliseconds);
// Takes one message, lets the windows from its target up to the top-level
// window pre-translate it, then dispatches it. FALSE when there was none
// (or it was WM_QUIT).
BOOL PumpOneMessage();
// Pumps until the queue has nothing to give; returns the number handled.
// A guard stops it after kMaxPumpedMessages so a window that keeps posting
// to itself cannot hang the program.
int PumpMessages();
inline constexpr int kMaxPumpedMessages = 100000;
// Messages waiting (posted ones only).
int PendingMessageCount();
// Test observation: the period of a window's timer, 0 when it has none.
UINT TimerPeriod(HWND hWnd, UINT_PTR nIDEvent);
// Drops every posted message and timer (between tests).
void ResetMessageQueue();
// The exit code given to PostQuitMessage, -1 when none was posted; reading
// it clears the request.
int TakeQuitRequest();
}  // namespace kxp

// A user-interface thread: its start and end hooks, its main window and the
// pre-translation of the messages of its queue. The model runs one thread, so
// an object of this class is never given a thread of its own; its hooks and
// its message pump run on the caller's thread.
class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
public:
  CWinThread() = default;
  ~CWinThread() override = default;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  // Handles one message; FALSE when the queue had none (or WM_QUIT).
  virtual BOOL PumpMessage();
  // Lets the windows from the message's target up to the top-level window
  // pre-translate it; TRUE when one of them took it.
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  CWnd* m_pMainWnd = nullptr;
};

// The application object: its main window and its message pump.
class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  CString m_strAppName;
};

// The application object (null when the program made none).
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
