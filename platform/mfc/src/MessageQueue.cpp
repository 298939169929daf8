// The program's message queue, timers and model clock; the application object.
#include "WindowModel.h"

#include <algorithm>
#include <deque>
#include <map>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace kxp {
namespace {

// One running timer; `due` is a value of the model clock, not a remaining time.
struct Timer {
  UINT elapse = 0;
  DWORD due = 0;
  TIMERPROC proc = nullptr;
  unsigned long long seq = 0;  // equal due times fire in the order they were set
};

// All queue state in one place. Paint messages are not stored: PeekMessage makes them up from
// invalid windows.
struct Queue {
  std::deque<MSG> posted;
  std::map<std::pair<HWND, UINT_PTR>, Timer> timers;
  unsigned long long timerSeq = 0;
  DWORD clock = 0;
  bool quitPending = false;
  int quitCode = 0;
  // Exit code of a WM_QUIT already taken off the queue, or -1, so that TakeQuitRequest can still
  // report it.
  int quitSeen = -1;
  CWinApp* app = nullptr;
};

// Built on first use, because a CWinApp constructor registers itself here and may run during
// static initialisation.
Queue& Q() {
  static Queue q;
  return q;
}

bool Matches(const MSG& m, HWND hWnd, UINT lo, UINT hi) {
  if (hWnd && m.hwnd != hWnd) return false;
  // A range of 0 to 0 means no message filter.
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

}  // namespace

void RemoveWindowFromQueue(HWND hwnd) {
  auto& p = Q().posted;
  p.erase(std::remove_if(p.begin(), p.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }), p.end());
}

void KillWindowTimers(HWND hwnd) {
  auto& t = Q().timers;
  for (auto it = t.begin(); it != t.end();) {
    if (it->first.first == hwnd)
      it = t.erase(it);
    else
      ++it;
  }
}

void PostFront(const MSG& msg) { Q().posted.push_front(msg); }

DWORD ClockNow() { return Q().clock; }
// Moves the clock only; timers that become due show up at the next PeekMessage.
void AdvanceClock(DWORD milliseconds) { Q().clock += milliseconds; }

BOOL PumpOneMessage() {
  MSG msg{};
  if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return FALSE;
  // The quit message has been removed by now, but its code stays in `quitSeen`.
  if (msg.message == WM_QUIT) return FALSE;
  BOOL handled = FALSE;
  // Without an application object, the target window and then its parents are offered the message
  // directly, until one handles it.
  if (Q().app)
    handled = Q().app->PreTranslateMessage(&msg);
  else
    for (HWND h = msg.hwnd; h && !handled; h = ::GetParent(h)) {
      CWnd* w = CWnd::FromHandle(h);
      if (w) handled = w->PreTranslateMessage(&msg);
    }
  if (!handled) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return TRUE;
}

int PumpMessages() {
  // The limit ends the loop even when handlers keep posting new messages.
  int n = 0;
  while (n < kMaxPumpedMessages && PumpOneMessage()) ++n;
  return n;
}

// Counts posted messages only, not a pending quit, paint or timers.
int PendingMessageCount() { return int(Q().posted.size()); }

// The clock and the registered application survive a reset.
void ResetMessageQueue() {
  Q().posted.clear();
  Q().timers.clear();
  Q().quitPending = false;
  Q().quitSeen = -1;
}

int TakeQuitRequest() {
  // A quit still pending wins over one already pumped; -1 means that neither happened. Both are
  // cleared, so a request is reported once.
  int code = Q().quitPending ? Q().quitCode : Q().quitSeen;
  Q().quitPending = false;
  Q().quitSeen = -1;
  return code;
}

}  // namespace kxp

using kxp::Q;

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window is accepted and queues a message for no window, which DispatchMessage later
  // ignores.
  if (hWnd && !IsWindow(hWnd)) return FALSE;
  MSG m{};
  m.hwnd = hWnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = Q().clock;
  Q().posted.push_back(m);
  return TRUE;
}

namespace {
bool PaintMessage(LPMSG lpMsg, HWND filter, UINT lo, UINT hi) {
  if (!((lo == 0 && hi == 0) || (WM_PAINT >= lo && WM_PAINT <= hi))) return false;
  // Nothing is taken off a queue here: the same window is reported again until it has been
  // validated.
  HWND h = kxp::FindInvalidWindow(filter);
  if (!h) return false;
  *lpMsg = MSG{};
  lpMsg->hwnd = h;
  lpMsg->message = WM_PAINT;
  lpMsg->time = Q().clock;
  return true;
}
}  // namespace

// Looks for work in a fixed order: posted messages, quit, paint, then due timers. Without
// PM_REMOVE a posted message, a quit or a timer stays as it was.
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (!lpMsg) return FALSE;
  auto& q = Q();
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!kxp::Matches(*it, hWnd, wMsgFilterMin, wMsgFilterMax)) continue;
    *lpMsg = *it;
    if (wRemoveMsg & PM_REMOVE) q.posted.erase(it);
    return TRUE;
  }
  // Quit waits until no posted message matches. It ignores the message range but is not reported
  // to a caller asking for one window.
  if (q.quitPending && !hWnd) {
    *lpMsg = MSG{};
    lpMsg->message = WM_QUIT;
    lpMsg->wParam = WPARAM(q.quitCode);
    if (wRemoveMsg & PM_REMOVE) {
      q.quitPending = false;
      q.quitSeen = q.quitCode;
    }
    return TRUE;
  }
  if (PaintMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax)) return TRUE;
  if (!((wMsgFilterMin == 0 && wMsgFilterMax == 0) || (WM_TIMER >= wMsgFilterMin && WM_TIMER <= wMsgFilterMax)))
    return FALSE;
  // The timer that is due first.
  auto best = q.timers.end();
  for (auto it = q.timers.begin(); it != q.timers.end(); ++it) {
    if (hWnd && it->first.first != hWnd) continue;
    if (it->second.due > q.clock) continue;
    if (best == q.timers.end() || it->second.due < best->second.due ||
        (it->second.due == best->second.due && it->second.seq < best->second.seq))
      best = it;
  }
  if (best == q.timers.end()) return FALSE;
  *lpMsg = MSG{};
  lpMsg->hwnd = best->first.first;
  lpMsg->message = WM_TIMER;
  lpMsg->wParam = best->first.second;
  lpMsg->lParam = reinterpret_cast<LPARAM>(best->second.proc);
  lpMsg->time = q.clock;
  // A timer fires once however late it is; the next interval starts now.
  if (wRemoveMsg & PM_REMOVE) best->second.due = q.clock + std::max<UINT>(1, best->second.elapse);
  return TRUE;
}

// Does not block. If the first pass finds nothing, the clock jumps to the earliest timer and the
// second pass collects it: at clock 100 with timers due at 150 and 400, the clock becomes 150 and
// the first timer is returned.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!lpMsg) return FALSE;
  for (int guard = 0; guard < 2; ++guard) {
    if (PeekMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) return lpMsg->message != WM_QUIT;
    // Nothing waiting: jump the clock to the next timer, if any.
    auto& q = Q();
    DWORD next = 0;
    bool any = false;
    for (const auto& [key, t] : q.timers) {
      if (hWnd && key.first != hWnd) continue;
      if (!any || t.due < next) next = t.due;
      any = true;
    }
    // With no timer left nothing could arrive by waiting, so the call ends as if the program had
    // quit.
    if (!any) break;
    if (next > q.clock) q.clock = next;
  }
  *lpMsg = MSG{};
  lpMsg->message = WM_QUIT;
  return FALSE;
}

BOOL TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg || lpMsg->message != WM_KEYDOWN) return FALSE;
  UINT vk = UINT(lpMsg->wParam);
  wchar_t ch = 0;
  if (vk == VK_RETURN)
    ch = L'\r';
  else if (vk == VK_ESCAPE)
    ch = 0x1B;
  else if (vk == VK_BACK)
    ch = L'\b';
  else if (vk == VK_TAB)
    ch = L'\t';
  else if (vk == VK_SPACE)
    ch = L' ';
  else if (vk >= '0' && vk <= '9')
    ch = wchar_t(vk);
  else if (vk >= 'A' && vk <= 'Z')
    ch = wchar_t(vk - 'A' + 'a');
  // Keys outside the list give no character. Letters come out in lower case, since the Shift state
  // is not consulted.
  if (!ch) return FALSE;
  MSG c = *lpMsg;
  c.message = WM_CHAR;
  c.wParam = WPARAM(ch);
  // Goes to the front so that the character is handled before messages posted earlier.
  kxp::PostFront(c);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* lpMsg) {
  if (!lpMsg || !lpMsg->hwnd) return 0;
  // A timer with a callback calls it directly, and the window procedure does not see the message.
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    reinterpret_cast<TIMERPROC>(lpMsg->lParam)(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, lpMsg->time);
    return 0;
  }
  LRESULT r = SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
  // Painting validates the window even when a handler forgot to, so the
  // queue does not hand out the same WM_PAINT for ever.
  if (lpMsg->message == WM_PAINT)
    if (CWnd* w = CWnd::FromHandle(lpMsg->hwnd)) w->ValidateRect(nullptr);
  return r;
}

void PostQuitMessage(int nExitCode) {
  // Only sets a flag, so messages already posted are still delivered first; a second call replaces
  // the exit code.
  Q().quitPending = true;
  Q().quitCode = nExitCode;
}

DWORD GetTickCount() { return Q().clock; }

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (!IsWindow(hWnd)) return 0;
  // Setting an existing window and id pair restarts that timer with the new period and callback
  // instead of adding another.
  auto& t = Q().timers[{hWnd, nIDEvent}];
  t.elapse = std::max<UINT>(1, uElapse);
  t.due = Q().clock + t.elapse;
  t.proc = lpTimerFunc;
  t.seq = ++Q().timerSeq;
  return nIDEvent ? nIDEvent : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) { return Q().timers.erase({hWnd, uIDEvent}) ? TRUE : FALSE; }

UINT kxp::TimerPeriod(HWND hWnd, UINT_PTR nIDEvent) {
  auto it = Q().timers.find({hWnd, nIDEvent});
  return it == Q().timers.end() ? 0 : it->second.elapse;
}

// ---- CWinApp -----------------------------------------------------------------

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_strAppName(lpszAppName ? lpszAppName : L"") {
  // The first application object built stays registered; later ones do not replace it.
  if (!Q().app) Q().app = this;
}

CWinApp::~CWinApp() {
  if (Q().app == this) Q().app = nullptr;
}

BOOL CWinThread::PumpMessage() { return kxp::PumpOneMessage(); }

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  for (HWND h = pMsg ? pMsg->hwnd : nullptr; h; h = ::GetParent(h))
    if (CWnd* w = CWnd::FromHandle(h); w && w->PreTranslateMessage(pMsg)) return TRUE;
  return FALSE;
}

CWinApp* AfxGetApp() { return Q().app; }
CWnd* AfxGetMainWnd() { return Q().app ? Q().app->m_pMainWnd : nullptr; }
