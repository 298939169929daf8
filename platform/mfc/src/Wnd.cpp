// The window tree, handle table, message routing and window state.
#include "WindowModel.h"
#include <mfc/CursorPosition.h>
#include <mfc/KeyState.h>
#include <mfc/WindowClassHooks.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace kxp {
namespace {

// All state of the window tree sits in this one object, reached through M(). The map owns the
// records; focus, active, capture and the lists hold plain handles, so whoever removes a record
// must clear those as well, as DestroyWindow does.
struct Model {
  std::map<HWND, std::unique_ptr<WindowRecord>> windows;
  std::vector<HWND> topLevels;  // creation order: the last is on top
  // Raised by 4 before use, so the first window gets 0x10004. Values are not handed out again
  // after a window goes, so a stale handle does not come to name a newer window.
  UINT_PTR nextHandle = 0x10000;
  int cascade = 0;  // overlapped windows placed by default so far
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  std::vector<const CWnd*> creating;  // objects whose windows CreateEx is making
  // Folded message names and their numbers. Entries must not be removed: RegisterWindowMessage
  // derives the next number from the size of this map.
  std::map<std::wstring, UINT> registered;
};

Model& M() {
  static Model model;
  return model;
}

// One SendMessage call in progress. CWnd::Default reads the newest one to repeat the message with
// the parameters it arrived with.
struct CurrentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A stack and not a single slot, because a handler may send further messages; the outer message is
// on top again once the inner one returns.
std::vector<CurrentMessage>& Current() {
  static std::vector<CurrentMessage> stack;
  return stack;
}

DcFromHandleFn& DcHook() {
  static DcFromHandleFn fn = nullptr;
  return fn;
}

// For these four, FindMessageEntry compares the notification code as well as the message number.
bool IsCommandKind(UINT message) {
  return message == WM_COMMAND || message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_COMMAND ||
         message == WM_REFLECT_BASE + WM_NOTIFY;
}

// Lists h and then the subtree of each child, so a parent stands before its descendants;
// DestroyWindow reads the list backwards to get children before parents. A handle without a record
// is still listed, so users of the list look each one up.
void CollectPreOrder(HWND h, std::vector<HWND>& out) {
  out.push_back(h);
  if (WindowRecord* w = FindWindowRecord(h)) {
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) CollectPreOrder(c, out);
  }
}

// The climb follows the parent field without testing WS_CHILD, so a window owned by the ancestor
// counts too. SetParent and SetOwner depend on that to refuse a cycle, which would make the loops
// that climb this field endless.
bool IsDescendantOrSelf(HWND ancestor, HWND h) {
  for (WindowRecord* w = FindWindowRecord(h); w; w = FindWindowRecord(w->parent))
    if (w->hwnd == ancestor) return true;
  return false;
}

// Finds the deepest window under a screen point. A hidden or disabled window answers null for its
// whole subtree, so the search goes on with the siblings beneath it and ends at the parent.
// Children are tried from the front of the list, which is the top of the z-order, so the first hit
// is the uppermost.
HWND HitTest(HWND h, CPoint screen) {
  WindowRecord* w = FindWindowRecord(h);
  if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) return nullptr;
  // A closed combo box lets the mouse through below its selection field.
  if (!ShownWindowRect(h).PtInRect(screen)) return nullptr;
  for (HWND c : w->children) {
    WindowRecord* cw = FindWindowRecord(c);
    if (!cw) continue;
    // Labels and group boxes let the mouse through to what lies beneath.
    if (ClassIs(*cw, L"Static") && !(cw->style & SS_NOTIFY)) continue;
    if (ClassIs(*cw, L"Button") && (cw->style & BS_TYPEMASK) == BS_GROUPBOX) continue;
    if (HWND hit = HitTest(c, screen)) return hit;
  }
  return h;
}

}  // namespace

// The validity test for handles: null, unknown and destroyed ones give null. The pointer lasts
// until the window is destroyed, which a handler can do during a sent message, so look the handle
// up again after sending.
WindowRecord* FindWindowRecord(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto it = M().windows.find(hwnd);
  return it == M().windows.end() ? nullptr : it->second.get();
}

std::wstring ToLower(const std::wstring& s) {
  std::wstring r = s;
  for (auto& c : r) c = static_cast<wchar_t>(std::towlower(c));
  return r;
}

bool ClassIs(const WindowRecord& w, const wchar_t* name) { return ToLower(w.className) == ToLower(name); }

// The frame kinds exclude one another, thickest first, while the sunken edges add to them.
// Example: WS_THICKFRAME with WS_CAPTION and WS_VSCROLL gives edge 4, so left 4, top 4 + 23 = 27,
// right 4 + 17 = 21 and bottom 4.
CRect NonClientInsets(const WindowRecord& w) {
  int edge = 0;
  if (w.style & WS_THICKFRAME)
    edge += 4;
  else if ((w.style & WS_DLGFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME))
    edge += 3;
  else if (w.style & WS_BORDER)
    edge += 1;
  if (w.exStyle & WS_EX_CLIENTEDGE) edge += 2;
  if (w.exStyle & WS_EX_STATICEDGE) edge += 1;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
  // plain border alone must not count as a caption.
  int caption = ((w.style & WS_CAPTION) == WS_CAPTION) ? 23 : 0;
  CRect in(edge, edge + caption, edge, edge);
  if (w.style & WS_VSCROLL) in.right += 17;
  if (w.style & WS_HSCROLL) in.bottom += 17;
  return in;
}

// Adds up positions and frame insets along the chain of child windows. Example: a top-level window
// at (100, 50) with insets of 4 and 27 has its client origin at (104, 77); a frameless child at
// (10, 10) in it has (114, 87). An unknown handle gives (0, 0).
CPoint ClientOrigin(HWND hwnd) {
  WindowRecord* w = FindWindowRecord(hwnd);
  if (!w) return CPoint(0, 0);
  CPoint p(w->rect.left, w->rect.top);
  // Only a child lies in its parent's client area; an owned pop-up (a
  // dialog over its owner) keeps screen coordinates.
  if (w->parent && (w->style & WS_CHILD)) {
    CPoint po = ClientOrigin(w->parent);
    p.x += po.x;
    p.y += po.y;
  }
  CRect in = NonClientInsets(*w);
  p.x += in.left;
  p.y += in.top;
  return p;
}

void NotifyParent(HWND control, UINT code) {
  WindowRecord* w = FindWindowRecord(control);
  if (!w || !w->parent) return;
  ::SendMessage(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(control));
}

void SetDcFromHandle(DcFromHandleFn fn) { DcHook() = fn; }
CDC* DcFromHandle(HDC hdc) { return DcHook() ? DcHook()(hdc) : nullptr; }

namespace {
// The combo box inside an extended combo box, which holds its list and field.
const WindowRecord* InnerComboOf(const WindowRecord& w) {
  if (!ClassIs(w, L"ComboBoxEx32")) return nullptr;
  for (HWND c : w.children)
    if (const WindowRecord* cw = FindWindowRecord(c); cw && ClassIs(*cw, L"ComboBox")) return cw;
  return nullptr;
}
}  // namespace

// Height of the part of a drop-down combo box that shows while it is closed, or 0 when no such cut
// applies: another class, or a simple combo box, whose list stays open. With 16 high items the
// field is 16 + 6 = 22, limited to the window's own height.
int ComboFieldHeight(HWND hwnd) {
  WindowRecord* w = FindWindowRecord(hwnd);
  if (!w) return 0;
  if (const WindowRecord* inner = InnerComboOf(*w))
    return std::min(int(w->rect.Height()), ComboFieldHeight(inner->hwnd));
  if (!ClassIs(*w, L"ComboBox") || (w->style & 3) == CBS_SIMPLE) return 0;
  // The field holds one entry with a sunken edge around it.
  return std::min(int(w->rect.Height()), w->itemHeight + 6);
}

// A closed combo box keeps its full rectangle, list included, in its record; here the bottom is
// cut to the field. A 200 high combo box with 16 high items shows 22 while closed and 200 while
// dropped. An extended combo box counts as dropped when its inner one is.
CRect ShownWindowRect(HWND hwnd) {
  WindowRecord* w = FindWindowRecord(hwnd);
  if (!w) return CRect(0, 0, 0, 0);
  CRect wr;
  w->object->GetWindowRect(&wr);
  const WindowRecord* inner = InnerComboOf(*w);
  if (!w->dropped && !(inner && inner->dropped)) {
    if (const int field = ComboFieldHeight(hwnd); field > 0) wr.bottom = wr.top + field;
  }
  return wr;
}

HWND WindowFromPoint(POINT screenPoint) {
  // A window that holds the capture gets the mouse wherever the point lies.
  if (M().capture) return M().capture;
  // Topmost windows lie above all others, whatever their place in the list.
  const std::vector<HWND> tops = M().topLevels;
  // Two passes, first over the windows with WS_EX_TOPMOST, then over the others. The list is
  // walked backwards because its last entry is on top.
  for (const bool topmost : {true, false})
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
      WindowRecord* w = FindWindowRecord(*it);
      if (!w || ((w->exStyle & WS_EX_TOPMOST) != 0) != topmost) continue;
      if (HWND hit = HitTest(*it, CPoint(screenPoint))) return hit;
    }
  return nullptr;
}

void PlaceInZOrder(HWND h, HWND insertAfter) {
  WindowRecord* w = FindWindowRecord(h);
  if (!w) return;
  WindowRecord* parent = (w->style & WS_CHILD) ? FindWindowRecord(w->parent) : nullptr;
  // The siblings from the top down: a parent keeps its children that way,
  // the top-level list has the top last.
  std::vector<HWND> order;
  if (parent)
    order = parent->children;
  else
    order.assign(M().topLevels.rbegin(), M().topLevels.rend());
  // For children the band of topmost windows plays no part; the uses of this test are guarded by
  // the absence of a parent.
  auto isTopMost = [](HWND x) {
    WindowRecord* r = FindWindowRecord(x);
    return r && (r->exStyle & WS_EX_TOPMOST);
  };
  const bool wasTopMost = !parent && isTopMost(h);
  if (insertAfter == HWND_NOTOPMOST && !wasTopMost) return;  // already among the others
  // The style bit has to change before the position is worked out, since the search for the top of
  // the band reads it for h itself.
  if (!parent) {
    if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~DWORD(WS_EX_TOPMOST);
  }
  // Taking h out first makes the index refer to the list without it. Example: in A, B, C from the
  // top, moving C under A leaves A, B; A is at 0, so C goes in at 1 and the result is A, C, B.
  std::erase(order, h);
  size_t at = 0;
  if (insertAfter == HWND_BOTTOM) {
    at = order.size();
  } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    // The top of its own band: a window that is not topmost stays under
    // the topmost ones.
    if (!parent && !isTopMost(h))
      while (at < order.size() && isTopMost(order[at])) ++at;
  } else {
    // Naming h itself as insertAfter also ends here, because it has just been taken out. The order
    // is a local copy, so returning leaves the real list whole.
    auto it = std::find(order.begin(), order.end(), insertAfter);
    if (it == order.end()) return;  // not a sibling: the order stays
    at = size_t(it - order.begin()) + 1;
  }
  order.insert(order.begin() + std::ptrdiff_t(at), h);
  if (parent)
    parent->children = order;
  else
    M().topLevels.assign(order.rbegin(), order.rend());
}

// True while CreateEx is inside PreSubclassWindow for this object. An override can use it to tell
// a window being made from an existing one taken over by SubclassWindow.
bool InWindowCreation(const CWnd* wnd) {
  return wnd && std::find(M().creating.begin(), M().creating.end(), wnd) != M().creating.end();
}

HWND SimulateMouse(UINT message, POINT screenPoint, UINT keyFlags) {
  // The cursor moves there first (kept inside its confinement, as the real
  // cursor is), so GetCursorPos agrees with the message being handled.
  ::SetCursorPos(int(screenPoint.x), int(screenPoint.y));
  ::GetCursorPos(&screenPoint);
  HWND target = WindowFromPoint(screenPoint);
  if (!target) return nullptr;
  // Modifier flags of the message are held down while it is handled.
  HeldKeys held{(keyFlags & MK_SHIFT) ? UINT(VK_SHIFT) : 0u, (keyFlags & MK_CONTROL) ? UINT(VK_CONTROL) : 0u};
  MouseMovedOver(target);
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    WindowRecord* w = FindWindowRecord(target);
    // Controls take the focus when pressed; labels and the dialog do not.
    if (w && w->parent && !ClassIs(*w, L"Static") && ::GetFocus() != target) ::SetFocus(target);
  }
  // The focus change above runs handlers, and those may have destroyed the target.
  if (!IsWindow(target)) return nullptr;
  // Worked out after the focus change, so that a window moved by a focus handler still gets
  // coordinates that fit its new place.
  CPoint origin = ClientOrigin(target);
  CPoint client(screenPoint.x - origin.x, screenPoint.y - origin.y);
  ::PostMessage(target, message, keyFlags, MAKELPARAM(client.x, client.y));
  PumpMessages();
  // The observer hears of the message after it was handled, and only if the target survived.
  // DestroyWindow reports a window that goes with WM_DESTROY.
  if (IsWindow(target)) NotifyMouseObserver(target, message, screenPoint);
  return target;
}

void SimulateKey(UINT vk) {
  HWND target = ::GetFocus();
  // With no focus a key goes to the active window; SimulateChars has no such fallback and drops
  // its text.
  if (!target) target = M().active;
  if (!target) return;
  // The key is down (GetKeyState) while its WM_KEYDOWN is handled.
  bool wasDown = IsKeyDown(vk);
  SetKeyDown(vk, true);
  ::PostMessage(target, WM_KEYDOWN, vk, 1);
  PumpMessages();
  // A key that was already down before the call stays down, so a caller can hold a modifier across
  // several simulated keys.
  if (!wasDown) SetKeyDown(vk, false);
  // The key press may have closed the window, for example a dialog; then there is nobody to
  // receive WM_KEYUP.
  if (!::IsWindow(target)) return;
  ::PostMessage(target, WM_KEYUP, vk, LPARAM(0xC0000001u));
  PumpMessages();
}

void SimulateChars(const wchar_t* text) {
  if (!text) return;
  for (const wchar_t* p = text; *p; ++p) {
    // Read again for each character, because handling one may move the focus. The rest of the text
    // is dropped as soon as no window has it.
    HWND target = ::GetFocus();
    if (!target) return;
    ::PostMessage(target, WM_CHAR, WPARAM(*p), 1);
    PumpMessages();
  }
}

HWND FindInvalidWindow(HWND filter) {
  // The handles are gathered before the search. Without a filter the top-level windows come in
  // list order, from the bottom of the z-order up, so lower windows are reported before those that
  // lie over them.
  std::vector<HWND> order;
  if (filter)
    CollectPreOrder(filter, order);
  else
    for (HWND t : M().topLevels) CollectPreOrder(t, order);
  for (HWND h : order)
    if (WindowRecord* w = FindWindowRecord(h); w && w->invalid && ::IsWindowVisible(h)) return h;
  return nullptr;
}

int LiveWindowCount() { return int(M().windows.size()); }

bool IsCaretHidden(HWND hwnd) {
  const WindowRecord* w = FindWindowRecord(hwnd);
  // The count applies to the focused window alone: SetFocus resets it when a window gains the
  // focus, and HideCaret refuses the others.
  return w != nullptr && M().focus == hwnd && w->caretHides > 0;
}

namespace {
MenuOwnerDrawRoute& MenuRoute() {
  static MenuOwnerDrawRoute route = nullptr;
  return route;
}
}  // namespace

void SetMenuOwnerDrawRoute(MenuOwnerDrawRoute route) { MenuRoute() = route; }

}  // namespace kxp

using kxp::FindWindowRecord;
using kxp::M;
using kxp::WindowRecord;

namespace {

// A WM_MEASUREITEM or WM_DRAWITEM request for an item of a menu.
bool IsMenuItemRequest(UINT message, LPARAM lParam) {
  // Checked before the cast, since lParam is read as a structure below.
  if (lParam == 0) return false;
  if (message == WM_DRAWITEM) return reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->CtlType == ODT_MENU;
  if (message == WM_MEASUREITEM) return reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlType == ODT_MENU;
  return false;
}

bool RouteMenuItem(HWND owner, UINT message, LPARAM lParam) {
  // False when no route is set or the route declines; the callers then go on with their ordinary
  // handling.
  return kxp::MenuRoute() != nullptr && kxp::MenuRoute()(owner, message, lParam);
}

}  // namespace

// ---- CCmdTarget ------------------------------------------------------------

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The entry of zeros and nulls ends the table, and the null base function ends the chain, so the
  // search in FindMessageEntry stops here.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Searches the maps from the most derived class towards the base and returns the first match, so a
// derived handler hides one for the same message further down. Commands and notifications must
// also match in code and, unless reflected, fall within the entry's range of ids, both ends
// included.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && (e->nMessage != 0 || e->pRegistered); ++e) {
      if (e->pRegistered) {
        // A registered message gets its number at run time, so the entry holds a pointer to the
        // variable. While that is 0 the message has no number yet and must not match.
        if (*e->pRegistered != 0 && *e->pRegistered == message) return e;
        continue;
      }
      if (e->nMessage != message) continue;
      if (kxp::IsCommandKind(message)) {
        if (e->nCode != code) continue;
        bool reflected = message >= WM_REFLECT_BASE;
        // A reflected message has come back to the control that caused it, so the id says nothing
        // new and is not compared.
        if (!reflected && (id < e->nID || id > e->nLastID)) continue;
      }
      return e;
    }
  }
  return nullptr;
}

// The result is that of the entry's own function, so an entry that was found can still report the
// command as not handled.
BOOL CCmdTarget::DispatchCommand(UINT message, UINT code, UINT id, kxp::MsgCall& call) {
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, code, id);
  if (!e || !e->pfn) return FALSE;
  call.message = message;
  call.code = code;
  call.id = id;
  return e->pfn(this, call);
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void*) {
  kxp::MsgCall call;
  // The packed wParam keeps just the low 16 bits of id and code. Both are passed on separately as
  // well, so matching works with the full values.
  call.wParam = MAKEWPARAM(nID, nCode);
  call.extra = pExtra;
  return DispatchCommand(WM_COMMAND, UINT(nCode), nID, call);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget) {
  if (!pTarget) return FALSE;
  // Cleared before the call because a handler may set it to pass the command on. The update counts
  // as done only when a handler ran and left the flag alone.
  m_bContinueRouting = FALSE;
  BOOL handled = pTarget->OnCmdMsg(m_nID, int(CN_UPDATE_COMMAND_UI), this, nullptr);
  return handled && !m_bContinueRouting;
}

// ---- CWnd ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

// These four carry z-order codes in m_hWnd instead of window handles. SetWindowPos hands the code
// on to PlaceInZOrder, which tells them apart from siblings.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::~CWnd() {
  // The z-order places name no window.
  if (m_hWnd == HWND_BOTTOM || m_hWnd == HWND_TOPMOST || m_hWnd == HWND_NOTOPMOST) return;
  if (m_hWnd) {
    WindowRecord* w = FindWindowRecord(m_hWnd);
    // The window goes with its object, unless another object has taken it over or its destruction
    // is already running.
    if (w && w->object == this && !w->destroying) {
      // Cleared first, or DestroyWindow would delete this object a second time. Messages sent from
      // here reach CWnd's own versions of the virtual functions, as the derived part of the object
      // is already gone.
      w->ownsObject = false;
      ::DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
  }
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  WindowRecord* w = FindWindowRecord(hWnd);
  return w ? w->object : nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void*) {
  // WS_CHILD is forced on, so this form fails without an existing parent. The last parameter is
  // not passed on.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(UINT_PTR(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd) return FALSE;  // already a window
  HWND parent = hWndParent;
  // A child cannot exist without a living parent. For other windows the handle names an owner and
  // may be null.
  if ((dwStyle & WS_CHILD) && !FindWindowRecord(parent)) return FALSE;
  const UINT nID = UINT(reinterpret_cast<UINT_PTR>(nIDorHMenu));
  CREATESTRUCT cs{};
  cs.lpCreateParams = lpParam;
  cs.hwndParent = parent;
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.style = LONG(dwStyle);
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName ? lpszClassName : L"";
  cs.lpszName = lpszWindowName ? lpszWindowName : L"";
  cs.hMenu = nIDorHMenu;
  // An override may change cs, so style, position, size, class and text are read from it from here
  // on and not from the arguments.
  if (!PreCreateWindow(cs)) return FALSE;
  // Positions and sizes left to the system. Only an overlapped window (not
  // a pop-up, not a child) is placed and sized by default: the next step of
  // a cascade from the screen's top-left corner, three quarters of the
  // screen. A pop-up or child window gets 0.
  const bool overlapped = (DWORD(cs.style) & (WS_POPUP | WS_CHILD)) == 0;
  if (cs.x == CW_USEDEFAULT) {
    if (overlapped) {
      constexpr int kCascadeStep = 26;
      // Both coordinates are replaced, even if only x was left to the system. The first window
      // goes to (0, 0), the second to (26, 26), the eighth to (182, 182), and the ninth starts
      // again at (0, 0).
      cs.x = cs.y = kCascadeStep * (M().cascade++ % 8);
    } else {
      cs.x = cs.y = 0;
    }
  }
  if (cs.cx == CW_USEDEFAULT) {
    // With the screen of the model this gives 1440 by 810. The height is replaced together with
    // the width.
    cs.cx = overlapped ? kxp::kScreenWidth * 3 / 4 : 0;
    cs.cy = overlapped ? kxp::kScreenHeight * 3 / 4 : 0;
  }

  auto rec = std::make_unique<WindowRecord>();
  M().nextHandle += 4;
  HWND h = reinterpret_cast<HWND>(M().nextHandle);
  rec->hwnd = h;
  rec->className = cs.lpszClass ? cs.lpszClass : L"";
  rec->text = cs.lpszName ? cs.lpszName : L"";
  rec->style = DWORD(cs.style);
  rec->exStyle = cs.dwExStyle;
  // Windows without WS_CHILD get id 0, because for them the same argument is a menu handle.
  rec->id = (rec->style & WS_CHILD) ? nID : 0;
  rec->parent = parent;
  rec->rect = CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy);
  rec->object = this;
  if (kxp::ClassIs(*rec, L"Edit")) rec->selStart = rec->selEnd = 0;
  // Stays valid after the move below, since moving the unique_ptr leaves the record at its
  // address.
  WindowRecord* raw = rec.get();
  M().windows[h] = std::move(rec);
  // A new child goes to the end of its parent's list, the bottom of the z-order and the last in
  // tab order. A top-level window also goes to the end, but in that list the end is the top.
  if (WindowRecord* p = FindWindowRecord(parent); p && (raw->style & WS_CHILD))
    p->children.push_back(h);
  else
    M().topLevels.push_back(h);
  m_hWnd = h;
  // The object is attached before the window's first message, as when an
  // existing window is subclassed.
  M().creating.push_back(this);
  PreSubclassWindow();
  std::erase(M().creating, this);
  // PreSubclassWindow can be overridden and may have destroyed the window; raw must not be used
  // then.
  if (!::IsWindow(h)) return FALSE;

  // WM_CREATE handlers get the strings of the record, which hold what the window was really made
  // with.
  cs.lpszClass = raw->className.c_str();
  cs.lpszName = raw->text.c_str();
  // A handler refuses the window by returning -1; the window is then destroyed and the caller gets
  // FALSE.
  if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    ::DestroyWindow(h);
    return FALSE;
  }
  if (!::IsWindow(h)) return FALSE;
  CRect client;
  GetClientRect(&client);
  // Carries the client size, not the window size: 1440 by 810 with a thick frame and caption is
  // reported as 1432 by 779.
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
  SendMessage(WM_MOVE, 0, MAKELPARAM(raw->rect.left, raw->rect.top));
  // The record is looked up again because the messages just sent may have destroyed the window.
  if (::IsWindow(h) && (FindWindowRecord(h)->style & WS_VISIBLE)) {
    SendMessage(WM_SHOWWINDOW, TRUE, 0);
    Invalidate();
  }
  return ::IsWindow(h);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

// Takes a window over from the object it had. It fails for an unknown handle and when this object
// already has a window. The former object loses its handle and is deleted if the model owned it,
// so pointers to it must not be kept across the call.
BOOL CWnd::Attach(HWND hWndNew) {
  WindowRecord* w = FindWindowRecord(hWndNew);
  if (!w || m_hWnd) return FALSE;
  if (w->object == this) return TRUE;
  CWnd* old = w->object;
  bool owned = w->ownsObject;
  w->object = this;
  w->ownsObject = false;
  m_hWnd = hWndNew;
  if (old) {
    // Cleared before the delete; the destructor then sees no window and leaves the one just taken
    // over alone.
    old->m_hWnd = nullptr;
    if (owned) delete old;
  }
  return TRUE;
}

// Parts the object from its window without destroying either. Other code uses the object of a
// record without testing it for null, so a plain CWnd takes the place.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  WindowRecord* w = FindWindowRecord(h);
  m_hWnd = nullptr;
  if (w && w->object == this) {
    // The window keeps a plain object of the model's own.
    CWnd* plain = new CWnd;
    plain->m_hWnd = h;
    w->object = plain;
    w->ownsObject = true;
  }
  return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  // Runs with the object already attached, so an override can use m_hWnd and send messages.
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent) return FALSE;
  HWND h = ::GetDlgItem(pParent->m_hWnd, int(nID));
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  if (!w) return;
  // A copy, because a handler may add, remove or destroy children during the loop. A child that is
  // gone by its turn is skipped by the look-ups.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    ::SendMessage(c, message, wParam, lParam);
    if (bDeep)
      if (CWnd* cw = FromHandle(c)) cw->SendMessageToDescendants(message, wParam, lParam, TRUE);
  }
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND h = ::GetDlgItem(m_hWnd, nID);
  return h ? ::SendMessage(h, message, wParam, lParam) : 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// Decides who handles a message. Commands and notifications take their own virtual functions,
// requests a control makes about itself go back to the control first, and then the message map is
// searched. FALSE sends the message on to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT dummy = 0;
  if (!pResult) pResult = &dummy;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT r = 0;
    if (!OnNotify(wParam, lParam, &r)) return FALSE;
    *pResult = r;
    return TRUE;
  }
  // A menu item has no control window behind it, so it skips the reflection step. It goes to the
  // message map and, failing that, to the menu route.
  const bool menuItem = IsMenuItemRequest(message, lParam);
  // Messages a control answers about itself go back to it first.
  if (!menuItem && (message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_HSCROLL ||
                    message == WM_VSCROLL || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC))) {
    // The control is found in a different way for each kind: a draw request carries its handle, a
    // measure request just its id, and scroll and colour messages have the handle in lParam.
    HWND child = nullptr;
    if (message == WM_DRAWITEM && lParam)
      child = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
    else if (message == WM_MEASUREITEM && lParam)
      child = ::GetDlgItem(m_hWnd, int(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlID));
    else if (message != WM_MEASUREITEM && message != WM_DRAWITEM)
      child = reinterpret_cast<HWND>(lParam);
    // Reflection is for direct children of this window; a standard window scroll bar sends no
    // handle and goes on to the map.
    if (child && child != m_hWnd && ::GetParent(child) == m_hWnd)
      if (CWnd* cw = FromHandle(child); cw && cw->OnChildNotify(message, wParam, lParam, pResult)) return TRUE;
  }
  kxp::MsgCall call;
  call.message = message;
  call.wParam = wParam;
  call.lParam = lParam;
  UINT lookup = message;
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    // One map entry serves the whole range of colour messages, and the code tells the handler
    // which one it was. WM_CTLCOLORSTATIC, 0x0138, gives 0x0138 - 0x0132 = 6.
    lookup = WM_CTLCOLOR;
    call.code = message - WM_CTLCOLORMSGBOX;
  }
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(lookup, 0, 0);
  if (!e || !e->pfn) {
    // The route is asked when the map has no handler. A handler that passes the item on to the
    // base class reaches the route through OnDrawItem or OnMeasureItem.
    if (menuItem && RouteMenuItem(m_hWnd, message, lParam)) {
      *pResult = TRUE;
      return TRUE;
    }
    return FALSE;
  }
  // An entry may decline, and the message then goes on to DefWindowProc as if no entry had been
  // found.
  if (!e->pfn(this, call)) return FALSE;
  *pResult = call.result;
  return TRUE;
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
  // OnWndMsg asks the route only when the map has no entry, so an override that calls the base
  // version needs this second way to it.
  if (dis != nullptr && dis->CtlType == ODT_MENU && RouteMenuItem(m_hWnd, WM_DRAWITEM, reinterpret_cast<LPARAM>(dis)))
    return;
  Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
  if (mis != nullptr && mis->CtlType == ODT_MENU &&
      RouteMenuItem(m_hWnd, WM_MEASUREITEM, reinterpret_cast<LPARAM>(mis)))
    return;
  Default();
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  UINT nCode = HIWORD(wParam);
  HWND hCtl = reinterpret_cast<HWND>(lParam);
  // A control's own notification is offered to the control first. Commands from menus and
  // accelerators have no control handle and go straight to OnCmdMsg.
  if (hCtl && hCtl != m_hWnd && ::GetParent(hCtl) == m_hWnd) {
    LRESULT r = 0;
    if (CWnd* ctl = FromHandle(hCtl); ctl && ctl->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
    // The control's handler may have destroyed this window. Answering TRUE ends the routing before
    // anything more is done with it.
    if (!::IsWindow(m_hWnd)) return TRUE;
  }
  return OnCmdMsg(nID, int(nCode), nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr) return FALSE;
  // The sender gets the first chance at its own notification; this window's map is searched when
  // the sender declines.
  if (hdr->hwndFrom && ::GetParent(hdr->hwndFrom) == m_hWnd)
    if (CWnd* ctl = FromHandle(hdr->hwndFrom); ctl && ctl->OnChildNotify(WM_NOTIFY, 0, lParam, pResult)) return TRUE;
  kxp::MsgCall call;
  call.lParam = lParam;
  call.wParam = hdr->idFrom;
  // The handler is found by the id of the window that sent the notification
  // (a tooltip's idFrom may be the handle of its tool).
  UINT id = hdr->hwndFrom && ::IsWindow(hdr->hwndFrom) ? UINT(::GetDlgCtrlID(hdr->hwndFrom)) : UINT(hdr->idFrom);
  if (!DispatchCommand(WM_NOTIFY, hdr->code, id, call)) return FALSE;
  if (pResult) *pResult = call.result;
  return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Sends a message back into the control it came from, with WM_REFLECT_BASE added. The shift lets
// one message map tell a control's own notifications from those of its children. *pResult is
// written only when the message was handled.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  kxp::MsgCall call;
  call.wParam = wParam;
  call.lParam = lParam;
  BOOL handled = FALSE;
  if (message == WM_COMMAND) {
    handled = DispatchCommand(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), LOWORD(wParam), call);
  } else if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr) handled = DispatchCommand(WM_REFLECT_BASE + WM_NOTIFY, hdr->code, UINT(hdr->idFrom), call);
  } else {
    LRESULT r = 0;
    // Other messages need no code or id to match, so they go through the ordinary map search under
    // the shifted number.
    handled = OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, &r);
    call.result = r;
  }
  if (handled && pResult) *pResult = call.result;
  return handled;
}

// The last stop for a message that no handler took. The class hooks come first, then the built-in
// controls, then the defaults in the switch. A window that is already gone gives 0.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND h = m_hWnd;
  WindowRecord* w = FindWindowRecord(h);
  if (!w) return 0;
  bool handled = false;
  // RunClassHooks does the same, but the test below lets WM_NCDESTROY reach it only for classes
  // with a registered procedure.
  if (message == WM_NCDESTROY) kxp::SetToolTipsEnabled(h, false);
  // Classes of higher layers and the default look come first for painting,
  // so the built-in controls draw through the drawing layer when it is there.
  if (message == WM_PAINT || message == WM_ERASEBKGND || kxp::FindClassProcedure(w->className.c_str())) {
    LRESULT hr = kxp::RunClassHooks(h, w->className.c_str(), message, wParam, lParam, &handled);
    if (handled) return hr;
    // A hook may have destroyed the window without reporting the message as handled, so the old
    // pointer cannot be trusted.
    w = FindWindowRecord(h);
    if (!w) return 0;
  }
  LRESULT r = kxp::ControlProcedure(h, message, wParam, lParam, &handled);
  if (handled) return r;
  switch (message) {
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
      Invalidate();
      return TRUE;
    case WM_GETTEXTLENGTH:
      return LRESULT(w->text.size());
    case WM_GETTEXT: {
      // A buffer of size 0 has no room even for the terminator, and the subtraction below would
      // wrap round to a huge size.
      if (wParam == 0 || !lParam) return 0;
      auto* buf = reinterpret_cast<wchar_t*>(lParam);
      // wParam counts the terminator. For the text Hello and a buffer of 4, three characters are
      // copied, the fourth place gets the null, and 3 is returned.
      size_t n = std::min<size_t>(w->text.size(), size_t(wParam) - 1);
      w->text.copy(buf, n);
      buf[n] = L'\0';
      return LRESULT(n);
    }
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_CLOSE:
      ::DestroyWindow(h);
      return 0;
    case WM_NCHITTEST: {
      // lParam: the screen point. Outside the window nowhere; in the client
      // area the client; else the caption, a scroll bar or the border.
      const CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      CRect window;
      GetWindowRect(&window);
      if (!window.PtInRect(p)) return HTNOWHERE;
      CRect client;
      GetClientRect(&client);
      ClientToScreen(&client);
      if (client.PtInRect(p)) return HTCLIENT;
      const CRect in = kxp::NonClientInsets(*w);
      // The 23 here and the 17 of the scroll bars below repeat the values in NonClientInsets; they
      // have to change together.
      if ((w->style & WS_CAPTION) == WS_CAPTION && p.y >= client.top - 23 && p.y < client.top && p.x >= client.left &&
          p.x < client.right)
        return HTCAPTION;
      // The range of y reaches down over the bottom inset, so the corner where both scroll bars
      // meet belongs to the vertical one, which is tested first.
      if ((w->style & WS_VSCROLL) && p.x >= client.right && p.x < client.right + 17 && p.y >= client.top &&
          p.y < client.bottom + (in.bottom > 0 ? in.bottom : 0))
        return HTVSCROLL;
      if ((w->style & WS_HSCROLL) && p.y >= client.bottom && p.y < client.bottom + 17 && p.x >= client.left &&
          p.x < client.right)
        return HTHSCROLL;
      return HTBORDER;
    }
    case WM_PAINT:
      // Clearing the flag ends the request to paint; otherwise FindInvalidWindow would go on
      // reporting this window.
      w->invalid = false;
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEACTIVATE:
      // The value of MA_ACTIVATE: the click activates the window and is still delivered.
      return 1;
    default:
      return 0;
  }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

CScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }

// Gives the message now being handled to DefWindowProc with its original parameters, whatever the
// handler did to its own copies. Outside a message, or when the innermost one belongs to another
// window, it does nothing and returns 0.
LRESULT CWnd::Default() {
  if (kxp::Current().empty()) return 0;
  kxp::CurrentMessage c = kxp::Current().back();
  if (c.hwnd != m_hWnd) return 0;
  return DefWindowProc(c.message, c.wParam, c.lParam);
}

CWnd* CWnd::GetParent() const {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  return w ? FromHandle(w->parent) : nullptr;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  if (!w) return nullptr;
  HWND np = pWndNewParent ? pWndNewParent->m_hWnd : nullptr;
  if (np && kxp::IsDescendantOrSelf(m_hWnd, np)) return nullptr;  // would make a cycle
  CWnd* old = FromHandle(w->parent);
  if (WindowRecord* p = FindWindowRecord(w->parent))
    std::erase(p->children, m_hWnd);
  else
    std::erase(M().topLevels, m_hWnd);
  w->parent = np;
  if (WindowRecord* p = FindWindowRecord(np))
    p->children.push_back(m_hWnd);
  else
    M().topLevels.push_back(m_hWnd);
  return old;
}

void CWnd::SetOwner(CWnd* pOwnerWnd) {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  // The parent field of a record means the owner for windows without WS_CHILD and the parent for
  // the rest, so changing it here would tear a child from its parent's list.
  if (!w || (w->style & WS_CHILD)) return;
  const HWND owner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
  if (owner && kxp::IsDescendantOrSelf(m_hWnd, owner)) return;  // would make a cycle
  // An owner is not a parent: the window stays among the top-level ones.
  w->parent = owner;
}

// Climbs while WS_CHILD is set. A pop-up with an owner is therefore its own top-level window, and
// the climb does not go on into the owner.
CWnd* CWnd::GetTopLevelParent() const {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  if (!w) return nullptr;
  while (w->parent && (w->style & WS_CHILD)) {
    WindowRecord* p = FindWindowRecord(w->parent);
    if (!p) break;
    w = p;
  }
  return w->object;
}

CWnd* CWnd::GetWindow(UINT nCmd) const {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  if (!w) return nullptr;
  if (nCmd == GW_CHILD) return w->children.empty() ? nullptr : FromHandle(w->children.front());
  if (nCmd == GW_OWNER) return FromHandle(w->parent);
  const std::vector<HWND>* sib = &M().topLevels;
  if (WindowRecord* p = FindWindowRecord(w->parent)) sib = &p->children;
  if (sib->empty()) return nullptr;
  auto it = std::find(sib->begin(), sib->end(), m_hWnd);
  switch (nCmd) {
    case GW_HWNDFIRST:
      return FromHandle(sib->front());
    case GW_HWNDLAST:
      return FromHandle(sib->back());
    case GW_HWNDNEXT:
      return (it == sib->end() || it + 1 == sib->end()) ? nullptr : FromHandle(*(it + 1));
    case GW_HWNDPREV:
      return (it == sib->end() || it == sib->begin()) ? nullptr : FromHandle(*(it - 1));
    default:
      return nullptr;
  }
}

BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd ? ::IsChild(m_hWnd, pWnd->m_hWnd) : FALSE; }

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

int CWnd::SetDlgCtrlID(int nID) {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  if (!w) return 0;
  int old = int(w->id);
  w->id = UINT(nID);
  return old;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  if (!w || w->children.empty()) return nullptr;
  const auto& kids = w->children;
  int n = int(kids.size());
  // Without a control the search starts one step outside the list: going forward from n - 1 the
  // first step lands on 0, going back from 0 it lands on n - 1.
  int start = pWndCtl ? int(std::find(kids.begin(), kids.end(), pWndCtl->m_hWnd) - kids.begin()) : (bPrevious ? 0 : n - 1);
  if (start >= n) start = bPrevious ? 0 : n - 1;
  // Running up to n brings the starting control round as the last candidate, so it is returned
  // when no other one can take the focus.
  for (int k = 1; k <= n; ++k) {
    // Adding n mends the negative remainder that C++ gives when going back: with n = 4 and start =
    // 0, the first step is -1, which becomes 3.
    int i = ((bPrevious ? start - k : start + k) % n + n) % n;
    WindowRecord* c = FindWindowRecord(kids[size_t(i)]);
    if (c && (c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) return c->object;
  }
  return nullptr;
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  if (!w || !pWndCtl) return nullptr;
  const auto& kids = w->children;
  auto it = std::find(kids.begin(), kids.end(), pWndCtl->m_hWnd);
  if (it == kids.end()) return nullptr;
  // The group runs from the nearest WS_GROUP control up to the next one.
  size_t first = size_t(it - kids.begin());
  while (first > 0 && !(FindWindowRecord(kids[first])->style & WS_GROUP)) --first;
  size_t last = size_t(it - kids.begin());
  while (last + 1 < kids.size() && !(FindWindowRecord(kids[last + 1])->style & WS_GROUP)) ++last;
  // Example with five children and WS_GROUP on numbers 1 and 4: from child 2 the group is 1 to 3,
  // so n is 3 and pos is 1. The next item is child 3 and the previous one child 1.
  size_t n = last - first + 1;
  size_t pos = size_t(it - kids.begin()) - first;
  for (size_t k = 1; k <= n; ++k) {
    // Adding n before subtracting k keeps the unsigned value from dropping below zero, since k is
    // at most n.
    size_t i = first + (bPrevious ? (pos + n - k) % n : (pos + k) % n);
    WindowRecord* c = FindWindowRecord(kids[i]);
    if (c && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) return c->object;
  }
  return nullptr;
}

CWnd* CWnd::ChildWindowFromPoint(POINT point) const {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  if (!w) return nullptr;
  // The point and the rectangles of the children are both in this window's client coordinates, so
  // nothing is converted. Hidden and disabled children count here, which sets this apart from
  // HitTest.
  for (HWND c : w->children) {
    WindowRecord* cw = FindWindowRecord(c);
    if (cw && cw->rect.PtInRect(point)) return cw->object;
  }
  CRect client;
  GetClientRect(&client);
  return client.PtInRect(point) ? const_cast<CWnd*>(this) : nullptr;
}

CString CWnd::GetClassName() const {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  return w ? CString(w->className.c_str()) : CString();
}

DWORD CWnd::GetStyle() const {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  return w ? w->style : 0;
}

DWORD CWnd::GetExStyle() const {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  return w ? w->exStyle : 0;
}

// Changes the bits in the record and nothing else: no message is sent and nothing is redrawn, so
// setting WS_VISIBLE here brings no WM_SHOWWINDOW. FALSE also means that the style was already as
// asked. A bit in both masks ends up set.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  if (!w) return FALSE;
  DWORD n = (w->style & ~dwRemove) | dwAdd;
  if (n == w->style) return FALSE;
  w->style = n;
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT) {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  if (!w) return FALSE;
  DWORD n = (w->exStyle & ~dwRemove) | dwAdd;
  if (n == w->exStyle) return FALSE;
  w->exStyle = n;
  return TRUE;
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
  SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : L""));
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
  if (!lpszStringBuf || nMaxCount <= 0) return 0;
  return int(::SendMessage(m_hWnd, WM_GETTEXT, WPARAM(nMaxCount), reinterpret_cast<LPARAM>(lpszStringBuf)));
}

void CWnd::GetWindowText(CString& rString) const {
  int n = GetWindowTextLength();
  std::wstring buf(size_t(n) + 1, L'\0');
  int got = GetWindowText(buf.data(), n + 1);
  // Length and text are fetched by two messages that a handler may answer differently, so the
  // buffer is cut to the count really copied.
  buf.resize(size_t(got));
  rString = buf.c_str();
}

int CWnd::GetWindowTextLength() const { return int(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0)); }

void CWnd::SetFont(HFONT hFont, BOOL bRedraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), bRedraw); }

HFONT CWnd::GetFontHandle() const { return reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)); }

void CWnd::GetWindowRect(LPRECT lpRect) const {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  if (!lpRect) return;
  if (!w) {
    *lpRect = CRect();
    return;
  }
  CRect r = w->rect;
  // The rectangle of a child is relative to its parent's client area and has to be moved to the
  // screen; that of other windows is a screen rectangle already, even with an owner.
  if (w->parent && (w->style & WS_CHILD)) {
    CPoint o = kxp::ClientOrigin(w->parent);
    r.OffsetRect(o.x, o.y);
  }
  *lpRect = r;
}

void CWnd::GetClientRect(LPRECT lpRect) const {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  if (!lpRect) return;
  if (!w) {
    *lpRect = CRect();
    return;
  }
  CRect in = kxp::NonClientInsets(*w);
  // A window smaller than its own frame gets an empty client area, not a negative one.
  int cx = std::max(0, w->rect.Width() - in.left - in.right);
  int cy = std::max(0, w->rect.Height() - in.top - in.bottom);
  *lpRect = CRect(0, 0, cx, cy);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL) {
  // The null first argument would mean the top of the z-order, but SWP_NOZORDER keeps it from
  // being looked at.
  SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  if (lpRect) MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// Applies the change in a fixed order: z-order, rectangle, WM_MOVE, WM_SIZE, showing or hiding,
// activation and at last the invalid flag. The new rectangle is stored before the first message,
// so handlers already see it. Negative sizes become 0.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  if (!w) return FALSE;
  if (!(nFlags & SWP_NOZORDER)) kxp::PlaceInZOrder(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : HWND_TOP);
  CRect old = w->rect;
  CRect r = old;
  // The move comes first, and the size is then measured from the new corner. Example: (10, 10,
  // 110, 60) moved to (30, 20) with SWP_NOSIZE becomes (30, 20, 130, 70).
  if (!(nFlags & SWP_NOMOVE)) r = CRect(x, y, x + old.Width(), y + old.Height());
  if (!(nFlags & SWP_NOSIZE)) r.right = r.left + std::max(0, cx), r.bottom = r.top + std::max(0, cy);
  w->rect = r;
  // Kept apart because destroying the window sets m_hWnd to null, while the tests below must ask
  // about the window that was being moved.
  HWND h = m_hWnd;
  if (r.TopLeft() != old.TopLeft()) SendMessage(WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  // WM_SIZE goes out for a real change of size only, so a handler that sets the same size again
  // does not start a loop.
  if (::IsWindow(h) && (r.Width() != old.Width() || r.Height() != old.Height())) {
    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
  }
  if (::IsWindow(h) && (nFlags & SWP_SHOWWINDOW)) ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (::IsWindow(h) && (nFlags & SWP_HIDEWINDOW)) ShowWindow(SW_HIDE);
  // Covers a visible top-level window for which nothing was said about showing or activation; with
  // SWP_SHOWWINDOW, ShowWindow above has already dealt with it.
  if (::IsWindow(h) && !(nFlags & (SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_HIDEWINDOW)) && !(w->style & WS_CHILD) &&
      (w->style & WS_VISIBLE))
    SetActiveWindow();
  if (::IsWindow(h) && !(nFlags & SWP_NOREDRAW)) Invalidate();
  return TRUE;
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const {
  if (!lpPoint) return;
  CPoint o = kxp::ClientOrigin(m_hWnd);
  lpPoint->x += o.x;
  lpPoint->y += o.y;
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
  if (!lpRect) return;
  CPoint o = kxp::ClientOrigin(m_hWnd);
  static_cast<CRect*>(lpRect)->OffsetRect(o.x, o.y);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
  if (!lpPoint) return;
  CPoint o = kxp::ClientOrigin(m_hWnd);
  lpPoint->x -= o.x;
  lpPoint->y -= o.y;
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  if (!lpRect) return;
  CPoint o = kxp::ClientOrigin(m_hWnd);
  static_cast<CRect*>(lpRect)->OffsetRect(-o.x, -o.y);
}

void CWnd::Invalidate(BOOL) {
  if (WindowRecord* w = FindWindowRecord(m_hWnd)) w->invalid = true;
}

// No region is kept: a window is invalid as a whole or not at all, so a part marks all of it, and
// ValidateRect likewise clears all of it.
void CWnd::InvalidateRect(LPCRECT, BOOL bErase) { Invalidate(bErase); }

void CWnd::ValidateRect(LPCRECT) {
  if (WindowRecord* w = FindWindowRecord(m_hWnd)) w->invalid = false;
}

// Paints at once by sending WM_PAINT, without waiting for the queue.
void CWnd::UpdateWindow() {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  if (w && w->invalid && (w->style & WS_VISIBLE)) {
    SendMessage(WM_PAINT, 0, 0);
    // A handler may paint without validating. Clearing the flag here keeps the window from being
    // painted a second time, and the new look-up covers a handler that destroyed it.
    if (WindowRecord* again = FindWindowRecord(m_hWnd)) again->invalid = false;
  }
}

BOOL CWnd::RedrawWindow(LPCRECT, CRgn*, UINT flags) {
  if (!::IsWindow(m_hWnd)) return FALSE;
  std::vector<HWND> order;
  kxp::CollectPreOrder(m_hWnd, order);
  // The list begins with the window itself, so cutting it to one entry leaves the children out.
  if (!(flags & RDW_ALLCHILDREN)) order.resize(1);
  for (HWND h : order) {
    WindowRecord* w = FindWindowRecord(h);
    if (!w) continue;
    if (flags & RDW_INVALIDATE) w->invalid = true;
    if (flags & RDW_VALIDATE) w->invalid = false;
  }
  // A second pass, so that the flags are set on the whole list before the first handler runs.
  // Parents are painted before their children, and a window destroyed on the way is passed over.
  if (flags & RDW_UPDATENOW)
    for (HWND h : order)
      if (::IsWindow(h)) CWnd::FromHandle(h)->UpdateWindow();
  return TRUE;
}

BOOL CWnd::EnableToolTips(BOOL bEnable) {
  if (!::IsWindow(m_hWnd)) return FALSE;
  bool was = kxp::ToolTipsEnabled(m_hWnd);
  kxp::SetToolTipsEnabled(m_hWnd, bEnable != FALSE);
  // Tells the caller the earlier state, so it can be restored later.
  return was;
}

BOOL CWnd::IsToolTipsEnabled() const { return kxp::ToolTipsEnabled(m_hWnd); }

BOOL CWnd::IsInvalid() const {
  WindowRecord* w = FindWindowRecord(m_hWnd);
  return w && w->invalid;
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
BOOL CWnd::HideCaret() { return ::HideCaret(m_hWnd); }
BOOL CWnd::ShowCaret() { return ::ShowCaret(m_hWnd); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(M().active); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(M().capture); }

// Activates the top-level window that this one belongs to and returns the one that was active
// before. If it is already active, no message is sent and the focus stays where it is.
CWnd* CWnd::SetActiveWindow() {
  CWnd* top = GetTopLevelParent();
  if (!top) return nullptr;
  HWND old = M().active;
  if (old == top->m_hWnd) return FromHandle(old);
  // The old window is told while it is still the active one; the switch is made on return.
  if (old && ::IsWindow(old))
    ::SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(top->m_hWnd));
  M().active = top->m_hWnd;
  // Saved because a WM_ACTIVATE handler may destroy the window and its object, after which top
  // must not be touched.
  const HWND activated = top->m_hWnd;
  ::SendMessage(activated, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
  // The activated window takes the focus unless it already holds it (or
  // its WM_ACTIVATE gave it to one of its own windows).
  HWND focusTop = M().focus;
  // Climbs from the focused window to the top-level window it lies in, to see whether the focus is
  // already inside the activated one.
  for (WindowRecord* f = FindWindowRecord(focusTop); f && (f->style & WS_CHILD) && f->parent;
       f = FindWindowRecord(f->parent))
    focusTop = f->parent;
  // Skipped when a handler destroyed the window or activated another one. SetFocus finds this
  // window active already and so does not call back into activation.
  if (::IsWindow(activated) && M().active == activated && focusTop != activated) ::SetFocus(activated);
  return FromHandle(old);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) {
  if (CWnd* c = GetDlgItem(nID)) c->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
  CWnd* c = GetDlgItem(nID);
  if (!c) {
    // A missing control leaves an empty string, so the caller does not read old contents of its
    // buffer.
    if (lpStr && nMaxCount > 0) lpStr[0] = L'\0';
    return 0;
  }
  return c->GetWindowText(lpStr, nMaxCount);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  rString.Empty();
  CWnd* c = GetDlgItem(nID);
  if (!c) return 0;
  c->GetWindowText(rString);
  return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
  CString s;
  if (bSigned)
    s.Format(L"%d", int(nValue));
  else
    s.Format(L"%u", nValue);
  SetDlgItemText(nID, s);
}

// The whole text has to be a number, apart from blanks and tabs around it: 42 between blanks is
// taken, 42x is not. A failure returns 0, so lpTrans is the way to tell it from a real 0.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  if (lpTrans) *lpTrans = FALSE;
  CString s;
  if (!GetDlgItem(nID)) return 0;
  GetDlgItemText(nID, s);
  std::wstring t = s.GetString();
  size_t i = 0;
  while (i < t.size() && (t[i] == L' ' || t[i] == L'\t')) ++i;
  bool neg = false;
  if (i < t.size() && t[i] == L'-') {
    if (!bSigned) return 0;
    neg = true;
    ++i;
  }
  size_t digits = 0;
  unsigned long long v = 0;
  for (; i < t.size() && t[i] >= L'0' && t[i] <= L'9'; ++i, ++digits) {
    v = v * 10 + unsigned(t[i] - L'0');
    // Tested after each digit, so v stays far from overflowing however long the text is. The
    // signed limit is one above the largest positive value, to let -2147483648 through.
    if (v > (bSigned ? 0x80000000ull : 0xFFFFFFFFull)) return 0;  // out of range
  }
  while (i < t.size() && (t[i] == L' ' || t[i] == L'\t')) ++i;
  if (digits == 0 || i != t.size()) return 0;
  // The loop let 2147483648 pass for the sake of the negative case; without a minus sign it does
  // not fit.
  if (bSigned && !neg && v > 0x7FFFFFFFull) return 0;
  if (lpTrans) *lpTrans = TRUE;
  // A negative number is returned as its two's complement bits: -5 gives 0xFFFFFFFB, which the
  // caller casts back to int.
  return neg ? UINT(-static_cast<long long>(v)) : UINT(v);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck, 0); }

UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
  HWND h = ::GetDlgItem(m_hWnd, nIDButton);
  return h ? UINT(::SendMessage(h, BM_GETCHECK, 0, 0)) : 0;
}

// Works on the range of ids, both ends included. Ids without a control are passed over, and a
// choice outside the range clears the whole group.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
  return 0;
}

// ---- The platform API -------------------------------------------------------

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* w = FindWindowRecord(hWnd);
  if (!w || !w->object) return 0;
  CWnd* obj = w->object;
  // Noted for CWnd::Default. The handler may destroy the window during the call, so afterwards the
  // entry is popped and neither the record nor the object is used.
  kxp::Current().push_back({hWnd, message, wParam, lParam});
  LRESULT r = obj->WindowProc(message, wParam, lParam);
  kxp::Current().pop_back();
  return r;
}

BOOL IsWindow(HWND hWnd) { return FindWindowRecord(hWnd) != nullptr; }

// Destroys a window and its descendants in two rounds: WM_DESTROY while the whole tree still
// stands, then WM_NCDESTROY and removal from the innermost windows outwards.
BOOL DestroyWindow(HWND hWnd) {
  WindowRecord* w = FindWindowRecord(hWnd);
  // A handler that calls DestroyWindow again for a window on its way out gets FALSE instead of
  // starting a second round.
  if (!w || w->destroying) return FALSE;
  std::vector<HWND> order;
  kxp::CollectPreOrder(hWnd, order);
  for (HWND h : order)
    if (WindowRecord* r = FindWindowRecord(h)) r->destroying = true;
  // The focus leaves a window that goes.
  if (M().focus && std::find(order.begin(), order.end(), M().focus) != order.end()) {
    // The focus is cleared before the message, so a handler that asks for it does not get a dying
    // window. The record still exists, so WM_KILLFOCUS can be delivered.
    HWND f = M().focus;
    M().focus = nullptr;
    ::SendMessage(f, WM_KILLFOCUS, 0, 0);
  }
  if (M().capture && std::find(order.begin(), order.end(), M().capture) != order.end()) M().capture = nullptr;
  if (M().active && std::find(order.begin(), order.end(), M().active) != order.end()) M().active = nullptr;
  // WM_DESTROY goes to the window before its children, WM_NCDESTROY after.
  for (HWND h : order) ::SendMessage(h, WM_DESTROY, 0, 0);
  // The tooltip layer drops a tip whose tool or asking window goes.
  for (HWND h : order) kxp::NotifyMouseObserver(h, WM_DESTROY, POINT{0, 0});
  // Backwards through the list, so that the children are gone before their parent.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    HWND h = *it;
    WindowRecord* r = FindWindowRecord(h);
    if (!r) continue;
    ::SendMessage(h, WM_NCDESTROY, 0, 0);
    r = FindWindowRecord(h);
    if (!r) continue;
    // Timers and queued messages are dropped together with the window, so that none is left for a
    // handle without a record.
    kxp::KillWindowTimers(h);
    kxp::RemoveWindowFromQueue(h);
    if (WindowRecord* p = FindWindowRecord(r->parent))
      std::erase(p->children, h);
    std::erase(M().topLevels, h);
    // The values needed later are read out before the record leaves the map. The extracted node
    // lives until the end of this pass, but the handle is unknown from then on, also to
    // PostNcDestroy.
    CWnd* obj = r->object;
    bool owns = r->ownsObject;
    HFONT ownedFont = r->ownedFont;
    auto node = M().windows.extract(h);
    if (ownedFont && kxp::GetFontServices().destroy) kxp::GetFontServices().destroy(ownedFont);
    if (obj) {
      // Must come before PostNcDestroy: an override may delete the object, and the destructor then
      // finds no window to destroy. After that call the object is touched only if the model owns
      // it.
      obj->m_hWnd = nullptr;
      obj->PostNcDestroy();
      if (owns) delete obj;
    }
  }
  return TRUE;
}

HWND GetParent(HWND hWnd) {
  WindowRecord* w = FindWindowRecord(hWnd);
  return w ? w->parent : nullptr;
}

// Looks at direct children only and returns the first match from the front of the list, so with a
// repeated id the uppermost control wins.
HWND GetDlgItem(HWND hDlg, int nID) {
  WindowRecord* w = FindWindowRecord(hDlg);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (WindowRecord* cw = FindWindowRecord(c); cw && int(cw->id) == nID) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  WindowRecord* w = FindWindowRecord(hWnd);
  return w ? int(w->id) : 0;
}

// Moves the focus and returns the window that had it. The order is: store the new focus, tell the
// old window, activate the top-level window of the new one, then tell the new window. Null takes
// the focus away from the program's windows.
HWND SetFocus(HWND hWnd) {
  if (hWnd && !FindWindowRecord(hWnd)) return nullptr;
  HWND old = M().focus;
  if (old == hWnd) return old;
  // The focus moves first and the window losing it is told afterwards, so a
  // SetFocus made while WM_KILLFOCUS is handled (taking the focus back, or
  // sending it elsewhere) is the one that stands.
  if (hWnd && !IsWindow(hWnd)) return old;
  M().focus = hWnd;
  if (old && IsWindow(old)) {
    SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    // A handler of WM_KILLFOCUS has moved the focus elsewhere. Going on would send WM_SETFOCUS to
    // a window that no longer has it.
    if (M().focus != hWnd) return old;
  }
  if (hWnd && !IsWindow(hWnd)) {
    if (M().focus == hWnd) M().focus = nullptr;
    return old;
  }
  if (WindowRecord* w = FindWindowRecord(hWnd)) w->caretHides = 0;  // a new caret, shown
  if (hWnd) {
    // The focus is already stored, so SetActiveWindow finds it inside the window being activated
    // and does not move it there again.
    if (CWnd* top = CWnd::FromHandle(hWnd)->GetTopLevelParent(); top && M().active != top->m_hWnd)
      top->SetActiveWindow();
    SendMessage(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old && IsWindow(old) ? old : nullptr), 0);
  }
  return old;
}

HWND GetFocus() { return M().focus; }

BOOL HideCaret(HWND hWnd) {
  WindowRecord* w = FindWindowRecord(hWnd);
  if (w == nullptr || M().focus != hWnd) return FALSE;
  // Calls add up: after two of them ShowCaret is needed twice before the caret shows again, unless
  // the focus is gained anew, which resets the count.
  ++w->caretHides;
  return TRUE;
}

BOOL ShowCaret(HWND hWnd) {
  WindowRecord* w = FindWindowRecord(hWnd);
  if (w == nullptr || M().focus != hWnd || w->caretHides == 0) return FALSE;
  --w->caretHides;
  return TRUE;
}
HWND GetActiveWindow() { return M().active; }

HWND SetCapture(HWND hWnd) {
  HWND old = M().capture;
  // Null or a dead handle leaves the capture as it is; ReleaseCapture is the way to give it up.
  if (!IsWindow(hWnd)) return old;
  M().capture = hWnd;
  if (old && old != hWnd && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return old;
}

HWND GetCapture() { return M().capture; }

BOOL ReleaseCapture() {
  HWND old = M().capture;
  // Cleared before the message goes out, so a WM_CAPTURECHANGED handler that asks for the capture
  // window gets null.
  M().capture = nullptr;
  if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

// A window is visible when it and the parents above it have WS_VISIBLE. The climb ends at the
// first window without WS_CHILD, so a pop-up shows even while its owner is hidden.
BOOL IsWindowVisible(HWND hWnd) {
  for (WindowRecord* w = FindWindowRecord(hWnd); w; w = FindWindowRecord(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!(w->style & WS_CHILD)) break;
  }
  // The loop also ends at once for an unknown handle, which must not count as visible.
  return FindWindowRecord(hWnd) != nullptr;
}

BOOL IsWindowEnabled(HWND hWnd) {
  WindowRecord* w = FindWindowRecord(hWnd);
  return w && !(w->style & WS_DISABLED);
}

// Returns whether the window was disabled before the call, not whether the call worked.
BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  WindowRecord* w = FindWindowRecord(hWnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  // Nothing changes, so neither WM_ENABLE nor a repaint is caused.
  if (bEnable == !wasDisabled) return wasDisabled;
  if (bEnable)
    w->style &= ~DWORD(WS_DISABLED);
  else
    w->style |= WS_DISABLED;
  // A disabled window must not keep the keyboard, and neither may a control inside it. The style
  // is changed first, so focus handlers already see the window as disabled.
  if (!bEnable && M().focus && kxp::IsDescendantOrSelf(hWnd, M().focus)) SetFocus(nullptr);
  SendMessage(hWnd, WM_ENABLE, bEnable, 0);
  if (IsWindow(hWnd)) CWnd::FromHandle(hWnd)->Invalidate();
  return wasDisabled;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  WindowRecord* w = FindWindowRecord(hWnd);
  if (!w) return FALSE;
  BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
  // Minimizing is treated as hiding; the other commands show the window.
  bool show = nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE;
  if (show != bool(wasVisible)) {
    if (show)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~DWORD(WS_VISIBLE);
    if (!show && M().focus && kxp::IsDescendantOrSelf(hWnd, M().focus)) SetFocus(nullptr);
    SendMessage(hWnd, WM_SHOWWINDOW, show, 0);
    if (IsWindow(hWnd)) CWnd::FromHandle(hWnd)->Invalidate();
  }
  // Stands outside the test for a change, so showing a top-level window that is already visible
  // still activates it. The two commands that show without activating are left out, and children
  // are not activated this way.
  if (show && IsWindow(hWnd) && !(FindWindowRecord(hWnd)->style & WS_CHILD) && nCmdShow != SW_SHOWNA &&
      nCmdShow != SW_SHOWNOACTIVATE)
    CWnd::FromHandle(hWnd)->SetActiveWindow();
  return wasVisible;
}

BOOL IsChild(HWND hWndParent, HWND hWnd) {
  if (!hWndParent || hWnd == hWndParent) return FALSE;
  // Only child windows lead up the chain: a pop-up window created with a
  // parent is owned by it, not its child, and neither is anything inside it.
  for (WindowRecord* w = FindWindowRecord(hWnd); w && (w->style & WS_CHILD) && w->parent;
       w = FindWindowRecord(w->parent))
    if (w->parent == hWndParent) return TRUE;
  return FALSE;
}

UINT RegisterWindowMessage(LPCTSTR lpString) {
  if (!lpString || !*lpString) return 0;
  std::wstring key = kxp::ToLower(lpString);
  auto& reg = M().registered;
  auto it = reg.find(key);
  if (it != reg.end()) return it->second;
  if (reg.size() >= 0x4000) return 0;  // the range is full
  // The first name gets 0xC000, the second 0xC001, and the 0x4000th and last 0xFFFF. The same name
  // in another case finds the number already given.
  UINT id = UINT(0xC000 + reg.size());
  reg[key] = id;
  return id;
}

// ---- Window scroll bars ------------------------------------------------------

namespace {
// The pointer leads into the window's record and is good while the window lives. An unknown window
// or bar gives null, which the callers answer with 0 or FALSE.
kxp::ScrollState* Bar(HWND h, int nBar) {
  WindowRecord* w = FindWindowRecord(h);
  if (!w) return nullptr;
  if (nBar == SB_CTL) return &w->bar;
  if (nBar == SB_HORZ) return &w->hScroll;
  if (nBar == SB_VERT) return &w->vScroll;
  return nullptr;
}

// The highest position at which the page still ends within the range. Example: 0 to 100 with a
// page of 10 gives 100 - 9 = 91; without a page it is 100. It does not fall below nMin.
int Limit(const kxp::ScrollState& s) { return std::max(s.nMin, s.nMax - std::max(0, int(s.nPage) - 1)); }
}  // namespace

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO si, BOOL) {
  kxp::ScrollState* s = Bar(m_hWnd, nBar);
  if (!s || !si) return FALSE;
  if (si->fMask & SIF_RANGE) {
    s->nMin = si->nMin;
    // A maximum below the minimum is raised to it, leaving a range of a single position.
    s->nMax = std::max(si->nMin, si->nMax);
  }
  // Follows the range because it is measured against it: 0 to 100 has 101 positions, so a page of
  // 500 becomes 101.
  if (si->fMask & SIF_PAGE) s->nPage = std::min<UINT>(si->nPage, UINT(s->nMax - s->nMin + 1));
  if (si->fMask & SIF_POS) s->nPos = si->nPos;
  // Done whatever the mask holds, since a new range or page can leave the old position outside.
  // With 0 to 100 and the page going from 0 to 10, a position of 100 moves to 91.
  s->nPos = std::clamp(s->nPos, s->nMin, Limit(*s));
  return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO si, UINT nMask) const {
  kxp::ScrollState* s = Bar(m_hWnd, nBar);
  if (!s || !si) return FALSE;
  si->fMask = nMask;
  if (nMask & SIF_RANGE) {
    si->nMin = s->nMin;
    si->nMax = s->nMax;
  }
  if (nMask & SIF_PAGE) si->nPage = s->nPage;
  if (nMask & SIF_POS) si->nPos = s->nPos;
  // No separate position is kept for dragging the thumb, so the current one is given.
  if (nMask & SIF_TRACKPOS) si->nTrackPos = s->nPos;
  return TRUE;
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL) {
  kxp::ScrollState* s = Bar(m_hWnd, nBar);
  if (!s) return 0;
  int old = s->nPos;
  // Clamped to the same limits as in SetScrollInfo, so a position past the end stops at the last
  // full page.
  s->nPos = std::clamp(nPos, s->nMin, Limit(*s));
  return old;
}

int CWnd::GetScrollPos(int nBar) const {
  kxp::ScrollState* s = Bar(m_hWnd, nBar);
  return s ? s->nPos : 0;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL) {
  kxp::ScrollState* s = Bar(m_hWnd, nBar);
  if (!s) return;
  // Bounds given in the wrong order are swapped here, whereas SetScrollInfo raises the maximum to
  // the minimum. The position is then brought back into the new range.
  s->nMin = std::min(nMinPos, nMaxPos);
  s->nMax = std::max(nMinPos, nMaxPos);
  s->nPos = std::clamp(s->nPos, s->nMin, Limit(*s));
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const {
  kxp::ScrollState* s = Bar(m_hWnd, nBar);
  // Either pointer may be null, and an unknown window or bar reports a range of 0 to 0.
  if (lpMinPos) *lpMinPos = s ? s->nMin : 0;
  if (lpMaxPos) *lpMaxPos = s ? s->nMax : 0;
}

int CWnd::GetScrollLimit(int nBar) const {
  kxp::ScrollState* s = Bar(m_hWnd, nBar);
  return s ? Limit(*s) : 0;
}
