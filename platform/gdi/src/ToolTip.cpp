// Tooltips.
#include "CommonInternal.h"
#include "GdiInternal.h"

#include <gdi/SystemColors.h>
#include <gdi/HeaderCtrl.h>
#include <gdi/ToolTipCtrl.h>
#include <mfc/StringTable.h>
#include <mfc/WindowClassHooks.h>

#include <algorithm>
#include <map>

namespace kxp {
namespace {
// Shows tooltips along two paths. A tooltip control keeps a list of tools for its window, and the
// mouse messages relayed to it pick the tool under the pointer, fetch its text and show or hide
// the tip. Apart from that, a mouse observer installed at static initialization serves windows
// with tooltips enabled through one shared tip window, made on demand and destroyed with the tip.
// State lives in statics keyed by handle, not in the control objects. Notifications run handlers
// that may change or destroy it, so several steps look it up again afterwards.
struct Tool {
  HWND window = nullptr;  // the window the tool is on
  UINT_PTR id = 0;        // 0: the whole window
  // In client coordinates of the window; hit testing uses it when id is not 0.
  CRect rect;
  // When true the text is asked for at each showing and the text field is not used.
  bool callback = true;
  std::wstring text;
};
struct TipState {
  std::vector<Tool> tools;
  bool active = true;
  // Index into tools, -1 while no tip shows. Erasing an earlier tool shifts the list, so this must
  // be lowered with it.
  int current = -1;
  int maxWidth = -1;
  // GetCurrentTool hands out a pointer into this string, so that pointer lasts until the shown
  // text next changes.
  std::wstring shown;
};
std::map<HWND, TipState>& Tips() {
  static std::map<HWND, TipState> m;
  return m;
}
// The pointer stays good while other tips come and go, since map nodes do not move, but dies with
// this window's WM_NCDESTROY.
TipState* TipOf(HWND h) {
  auto it = Tips().find(h);
  return it == Tips().end() ? nullptr : &it->second;
}
int FindTool(const TipState& s, HWND w, UINT_PTR id) {
  for (size_t i = 0; i < s.tools.size(); ++i)
    if (s.tools[i].window == w && s.tools[i].id == id) return int(i);
  return -1;
}
// Finds the first tool of the window whatever its id; ForgetWindow repeats it until it gives -1.
int FindToolOfWindow(const TipState& s, HWND w) {
  for (size_t i = 0; i < s.tools.size(); ++i)
    if (s.tools[i].window == w) return int(i);
  return -1;
}

// The text of a tool: its own, or the one its window's owner gives.
std::wstring ResolveText(HWND tip, const Tool& t) {
  if (!t.callback) return t.text;
  NMTTDISPINFO di{};
  di.hdr.hwndFrom = tip;
  di.hdr.code = TTN_NEEDTEXTW;
  // A whole-window tool is identified by its window handle, and the flag tells the receiver to
  // read idFrom that way.
  di.uFlags = t.id == 0 ? TTF_IDISHWND : 0;
  di.hdr.idFrom = t.id == 0 ? reinterpret_cast<UINT_PTR>(t.window) : t.id;
  // Whole-window tools ask the window's parent; rectangle tools the window.
  HWND ask = t.id == 0 ? ::GetParent(t.window) : t.window;
  if (!ask) ask = t.window;
  ::SendMessage(ask, WM_NOTIFY, WPARAM(di.hdr.idFrom), reinterpret_cast<LPARAM>(&di));
  if (di.lpszText && di.lpszText != LPSTR_TEXTCALLBACK) {
    // A value under 0x10000 is a string resource id in pointer form: 101 means string 101, not an
    // address.
    if (di.hinst == nullptr && reinterpret_cast<uintptr_t>(di.lpszText) < 0x10000) {
      CString s;
      if (s.LoadString(UINT(reinterpret_cast<uintptr_t>(di.lpszText)))) return s.GetString();
      return {};
    }
    return di.lpszText;
  }
  // The reply may have filled all 80 characters, so the last one is forced to end the string.
  di.szText[79] = 0;
  return di.szText;
}

// Expects a screen position and puts the tip 20 pixels below it. The state is marked as showing
// before TTN_SHOW goes out, and the window appears after it, so the owner can still react first.
void Show(HWND tip, int index, CPoint screen) {
  TipState* s = TipOf(tip);
  if (!s || index < 0) return;
  // Copied, because asking for the text runs a handler that may change the list or destroy the
  // tip.
  Tool tool = s->tools[size_t(index)];
  std::wstring text = ResolveText(tip, tool);
  if (!(s = TipOf(tip))) return;
  if (text.empty()) return;
  s->current = index;
  s->shown = text;
  CWnd* w = CWnd::FromHandle(tip);
  TEXTMETRIC tm = MetricsOf(FontSpecOf(nullptr));
  int width = TextWidth(FontSpecOf(nullptr), text) + 8;
  w->SetWindowText(text.c_str());
  // The 8 and 4 extra pixels match the margins of 4 and 2 on each side that painting leaves around
  // the text.
  w->MoveWindow(screen.x, screen.y + 20, width, tm.tmHeight + 4, FALSE);
  NMHDR nm{};
  nm.hwndFrom = tip;
  nm.idFrom = tool.id == 0 ? reinterpret_cast<UINT_PTR>(tool.window) : tool.id;
  nm.code = TTN_SHOW;
  HWND owner = ::GetParent(tip);
  if (owner) ::SendMessage(owner, WM_NOTIFY, WPARAM(nm.idFrom), reinterpret_cast<LPARAM>(&nm));
  if (::IsWindow(tip)) w->ShowWindow(SW_SHOWNA);
}

// Does nothing when no tip shows. State is cleared before the messages go out, so a handler that
// hides the tip again returns at once.
void Hide(HWND tip) {
  TipState* s = TipOf(tip);
  if (!s || s->current < 0) return;
  Tool tool = s->tools[size_t(s->current)];
  s->current = -1;
  s->shown.clear();
  CWnd::FromHandle(tip)->ShowWindow(SW_HIDE);
  NMHDR nm{};
  nm.hwndFrom = tip;
  nm.idFrom = tool.id == 0 ? reinterpret_cast<UINT_PTR>(tool.window) : tool.id;
  nm.code = TTN_POP;
  if (HWND owner = ::GetParent(tip)) ::SendMessage(owner, WM_NOTIFY, WPARAM(nm.idFrom), reinterpret_cast<LPARAM>(&nm));
}
}  // namespace

LRESULT ToolTipProc(HWND h, UINT msg, WPARAM, LPARAM, bool* handled) {
  *handled = true;
  switch (msg) {
    // Indexing the map creates the entry; until then TipOf gives null and the control's methods do
    // nothing.
    case WM_CREATE: Tips()[h]; *handled = false; return 0;
    case WM_NCDESTROY: Tips().erase(h); *handled = false; return 0;
    case WM_PAINT: {
      CWnd* w = CWnd::FromHandle(h);
      CPaintDC dc(w);
      CRect rc;
      w->GetClientRect(&rc);
      dc.FillSolidRect(&rc, GetSysColor(COLOR_INFOBK));
      CBrush frame(GetSysColor(COLOR_INFOTEXT));
      dc.FrameRect(&rc, &frame);
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
      CString text;
      w->GetWindowText(text);
      CRect t = rc;
      t.DeflateRect(4, 2);
      dc.DrawText(text, &t, DT_SINGLELINE | DT_NOPREFIX);
      return 0;
    }
    default: *handled = false; return 0;
  }
}
namespace {
// State of the shared tip. tool and asker are set together and cleared together, so a null tool
// means no tip is showing.
struct WindowTips {
  HWND tip = nullptr;  // the shared tip window
  HWND tool = nullptr;
  HWND asker = nullptr;
  std::wstring text;
};
WindowTips& WT() {
  static WindowTips w;
  return w;
}

void PopWindowTip() {
  WindowTips& w = WT();
  if (!w.tool) return;
  HWND asker = w.asker, tool = w.tool;
  // Cleared before TTN_POP is sent, so a nested call from the handler finds nothing to pop.
  w.tool = w.asker = nullptr;
  w.text.clear();
  if (::IsWindow(asker) && ::IsWindow(w.tip)) {
    NMHDR nm{w.tip, reinterpret_cast<UINT_PTR>(tool), TTN_POP};
    ::SendMessage(asker, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
  }
  // The tip window lives while it shows a tip.
  if (::IsWindow(w.tip)) ::DestroyWindow(w.tip);
  w.tip = nullptr;
}

class AutoTip : public CToolTipCtrl {
public:
  // Nobody else holds the object, so it goes with its window; destroying the handle is enough to
  // free both.
  void PostNcDestroy() override { delete this; }
};

// A window that goes takes its tools with it, and a top-level tip it owned
// is left without an owner; so a window made again later for the same
// object is added as a new tool instead of being looked for among stale
// ones. The tip showing such a tool is hidden.
void ForgetWindow(HWND gone) {
  std::vector<HWND> tips;
  // The handles are copied because hiding a tip or changing its owner can run code that alters the
  // map; each is looked up again below.
  for (const auto& entry : Tips()) tips.push_back(entry.first);
  for (HWND tip : tips) {
    TipState* s = TipOf(tip);
    if (!s) continue;
    for (int at = FindToolOfWindow(*s, gone); at >= 0; at = FindToolOfWindow(*s, gone)) {
      if (s->current == at) {
        s->current = -1;
        s->shown.clear();
        ::ShowWindow(tip, SW_HIDE);
      } else if (s->current > at) {
        // With current 3 and tool 1 erased, the shown tool moves to index 2.
        --s->current;
      }
      s->tools.erase(s->tools.begin() + at);
    }
    CWnd* tipWnd = CWnd::FromHandle(tip);
    if (tipWnd && ::GetParent(tip) == gone && !(tipWnd->GetStyle() & WS_CHILD)) tipWnd->SetOwner(nullptr);
  }
}

// Runs for mouse and destroy messages of any window: destruction forgets the window, a left or
// right press pops the tip, and a move finds the tool and shows its tip.
void ObserveMouse(HWND target, UINT message, POINT screen) {
  if (message == WM_DESTROY) {
    ForgetWindow(target);
    // The tip (and its window) goes with its tool and with the window that
    // asked for it.
    const WindowTips& w = WT();
    if (target != nullptr && (target == w.tool || target == w.asker)) PopWindowTip();
    return;
  }
  if (message != WM_MOUSEMOVE) {
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) PopWindowTip();
    return;
  }
  // The nearest window on the way up with tooltips enabled, and its child
  // on that way (the tool).
  HWND tool = nullptr, asker = nullptr;
  // Over a button in a dialog with tooltips enabled, the dialog is the asker and the button the
  // tool. Directly over the dialog, below is still null, so there is no tool and no tip.
  for (HWND h = target, below = nullptr; h; below = h, h = ::GetParent(h))
    if (ToolTipsEnabled(h)) {
      asker = h;
      tool = below;
      break;
    }
  WindowTips& w = WT();
  // Moving about within the same tool leaves its tip where it is.
  if (tool == w.tool && asker == w.asker) return;
  PopWindowTip();
  if (!tool || !asker) return;
  if (!::IsWindow(w.tip)) {
    // Disabled, so the mouse passes through it as through a real tip.
    auto* tipWnd = new AutoTip;
    if (!tipWnd->CreateEx(0, TOOLTIPS_CLASS, L"", WS_POPUP | WS_DISABLED, CRect(0, 0, 0, 0), nullptr, 0)) {
      delete tipWnd;
      return;
    }
    w.tip = tipWnd->m_hWnd;
  }
  NMTTDISPINFO di{};
  di.hdr.hwndFrom = w.tip;
  di.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool);
  di.hdr.code = TTN_NEEDTEXTW;
  di.uFlags = TTF_IDISHWND;
  LRESULT handled = ::SendMessage(asker, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&di));
  (void)handled;
  std::wstring text;
  if (di.lpszText && di.lpszText != LPSTR_TEXTCALLBACK)
    text = reinterpret_cast<uintptr_t>(di.lpszText) < 0x10000 ? std::wstring() : std::wstring(di.lpszText);
  else {
    di.szText[79] = 0;
    text = di.szText;
  }
  // No text means no tip, and the handler may have destroyed the tool while being asked; either
  // way the unused tip window goes.
  if (text.empty() || !::IsWindow(tool)) {
    if (::IsWindow(w.tip)) ::DestroyWindow(w.tip);
    w.tip = nullptr;
    return;
  }
  // Recorded before TTN_SHOW, so a handler that asks for the current tip or destroys the tool sees
  // the right state.
  w.tool = tool;
  w.asker = asker;
  w.text = text;
  CWnd* tipWnd = CWnd::FromHandle(w.tip);
  tipWnd->SetWindowText(text.c_str());
  tipWnd->MoveWindow(screen.x, screen.y + 20, TextWidth(FontSpecOf(nullptr), text) + 8,
                     MetricsOf(FontSpecOf(nullptr)).tmHeight + 4, FALSE);
  NMHDR nm{w.tip, reinterpret_cast<UINT_PTR>(tool), TTN_SHOW};
  ::SendMessage(asker, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
  if (::IsWindow(w.tip)) tipWnd->ShowWindow(SW_SHOWNA);
}
// The constructor of the static object below registers the observer, with no call needed
// elsewhere.
struct InstallObserver {
  InstallObserver() { SetMouseObserver(&ObserveMouse); }
} gInstallObserver;
}  // namespace

std::wstring CurrentToolTipText() { return WT().text; }
HWND CurrentToolTipTool() { return WT().tool; }

}  // namespace kxp

using kxp::TipOf;

// The low 16 bits of dwStyle, which hold the control's own styles, are kept; the window style bits
// are replaced by the ones set here.
BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  kxp::RegisterCommonControls();
  // A popup owned by the parent: kept as the parent's child in the model,
  // hidden until it shows a tip.
  if (pParentWnd != nullptr && pParentWnd->GetSafeHwnd() != nullptr)
    return CWnd::Create(TOOLTIPS_CLASS, L"", (dwStyle & 0xFFFF) | WS_CHILD | WS_DISABLED, CRect(0, 0, 0, 0), pParentWnd, 0);
  // Without a parent window yet (a control making its tip while it is
  // constructed): a top-level pop-up without an owner, which SetOwner may
  // give one once the owner's window exists.
  return CWnd::CreateEx(0, TOOLTIPS_CLASS, L"", (dwStyle & 0xFFFF) | WS_POPUP | WS_DISABLED, CRect(0, 0, 0, 0),
                        nullptr, 0);
}

// Id 0 stands for the whole window, so a rectangle needs another id, and without a rectangle the
// id given is ignored. Adding the same window and id again replaces the tool instead of doubling
// it.
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR text, LPCRECT rect, UINT_PTR id) {
  auto* s = TipOf(m_hWnd);
  if (!s || !pWnd || !::IsWindow(pWnd->m_hWnd) || (rect && id == 0)) return FALSE;
  kxp::Tool t;
  t.window = pWnd->m_hWnd;
  t.id = rect ? id : 0;
  if (rect) t.rect = *rect;
  t.callback = text == LPSTR_TEXTCALLBACK;
  if (!t.callback) t.text = text ? text : L"";
  int at = kxp::FindTool(*s, t.window, t.id);
  if (at >= 0) s->tools[size_t(at)] = t;
  else s->tools.push_back(t);
  return TRUE;
}

// The string is loaded now, so the tool keeps fixed text rather than the id.
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT rect, UINT_PTR id) {
  CString s;
  s.LoadString(nIDText);
  return AddTool(pWnd, s.GetString(), rect, id);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR id) {
  auto* s = TipOf(m_hWnd);
  if (!s || !pWnd) return;
  int at = kxp::FindTool(*s, pWnd->m_hWnd, id);
  if (at < 0) return;
  // Hide must come before the erase, because it reads the tool's entry to fill in TTN_POP. Its
  // handler may destroy the tip, hence the new lookup.
  if (s->current == at) kxp::Hide(m_hWnd);
  if ((s = TipOf(m_hWnd))) {
    s->tools.erase(s->tools.begin() + at);
    if (s->current > at) --s->current;
  }
}

int CToolTipCtrl::GetToolCount() const {
  auto* s = TipOf(m_hWnd);
  return s ? int(s->tools.size()) : 0;
}

// Fixed text also replaces that of a tip now showing; callback text waits for the next showing.
void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* pWnd, UINT_PTR id) {
  auto* s = TipOf(m_hWnd);
  if (!s || !pWnd) return;
  int at = kxp::FindTool(*s, pWnd->m_hWnd, id);
  if (at < 0) return;
  auto& t = s->tools[size_t(at)];
  t.callback = text == LPSTR_TEXTCALLBACK;
  t.text = t.callback || !text ? L"" : text;
  if (s->current == at && !t.callback) {
    s->shown = t.text;
    SetWindowText(text);
  }
}

// Leaves str empty for an unknown tool and for a callback tool, which has no stored text.
void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR id) const {
  str.Empty();
  auto* s = TipOf(m_hWnd);
  if (!s || !pWnd) return;
  int at = kxp::FindTool(*s, pWnd->m_hWnd, id);
  if (at >= 0 && !s->tools[size_t(at)].callback) str = s->tools[size_t(at)].text.c_str();
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR id, LPCRECT rect) {
  auto* s = TipOf(m_hWnd);
  if (!s || !pWnd || !rect) return;
  int at = kxp::FindTool(*s, pWnd->m_hWnd, id);
  if (at >= 0) s->tools[size_t(at)].rect = *rect;
}

void CToolTipCtrl::Activate(BOOL bActivate) {
  auto* s = TipOf(m_hWnd);
  if (!s) return;
  s->active = bActivate != FALSE;
  if (!s->active) kxp::Hide(m_hWnd);
}

int CToolTipCtrl::SetMaxTipWidth(int w) {
  auto* s = TipOf(m_hWnd);
  if (!s) return -1;
  int old = s->maxWidth;
  s->maxWidth = w;
  return old;
}

void CToolTipCtrl::SetDelayTime(UINT) {}

// Hit-tests the relayed message in client coordinates. A button press hides the tip, and moves
// count while the control is active.
void CToolTipCtrl::RelayEvent(LPMSG m) {
  auto* s = TipOf(m_hWnd);
  if (!s || !m) return;
  if (m->message != WM_MOUSEMOVE) {
    if (m->message == WM_LBUTTONDOWN || m->message == WM_RBUTTONDOWN) kxp::Hide(m_hWnd);
    return;
  }
  if (!s->active) return;
  CPoint pt(GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam));
  int hit = -1;
  for (size_t i = 0; i < s->tools.size(); ++i) {
    const auto& t = s->tools[i];
    if (t.window != m->hwnd) continue;
    if (t.id == 0) {
      CRect rc;
      CWnd::FromHandle(t.window)->GetClientRect(&rc);
      // No break here, so a rectangle tool further down the list can still replace this hit.
      if (rc.PtInRect(pt)) hit = int(i);
    } else if (CRect(t.rect).PtInRect(pt)) {
      hit = int(i);
      break;  // a rectangle tool wins over its whole window
    }
  }
  // Same tool as before, or still none with both at -1: nothing to change.
  if (hit == s->current) return;
  kxp::Hide(m_hWnd);
  if (hit >= 0) {
    CPoint screen = pt;
    CWnd::FromHandle(m->hwnd)->ClientToScreen(&screen);
    kxp::Show(m_hWnd, hit, screen);
  }
}

void CToolTipCtrl::Pop() { kxp::Hide(m_hWnd); }

// Reports a whole-window tool the way notifications do, with the parent as hwnd and the window
// handle as id.
BOOL CToolTipCtrl::GetCurrentTool(LPTOOLINFO info) const {
  auto* s = TipOf(m_hWnd);
  if (!s || !info || s->current < 0) return FALSE;
  const auto& t = s->tools[size_t(s->current)];
  info->hwnd = t.id == 0 ? ::GetParent(t.window) : t.window;
  info->uId = t.id == 0 ? reinterpret_cast<UINT_PTR>(t.window) : t.id;
  info->uFlags = t.id == 0 ? TTF_IDISHWND : 0;
  info->rect = t.rect;
  info->lpszText = const_cast<LPWSTR>(s->shown.c_str());
  return TRUE;
}
