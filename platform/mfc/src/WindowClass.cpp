/*
 * Keeps one table of window classes for the whole program and answers the Win32-style register,
 * query and unregister calls from it. RegisterClassW copies the caller's WNDCLASSW into a map node
 * and points its name fields at strings held in the same node, so the caller's buffers may go
 * afterwards. Lookups pass through FindWindowClass, which folds the name to lower case and can
 * fall back to the same name under another instance. DefWindowProcW stands apart from the table:
 * it turns a handle into its CWnd and runs the base class handling.
 */
#include <mfc/WindowClass.h>

#include <mfc/Wnd.h>

#include <cstdint>
#include <cwctype>
#include <map>
#include <string>
#include <utility>

namespace {
struct RegisteredWindowClass {
  WNDCLASSW wc{};
  std::wstring name;
  std::wstring menuName;
  bool menuIsId = false;
  ATOM atom = 0;
};

std::wstring FoldClassName(const wchar_t* s) {
  std::wstring r = s ? s : L"";
  for (auto& c : r) c = wchar_t(std::towlower(c));
  return r;
}

// Win32 lets a 16-bit id stand in for a string pointer: 0x0065 is an id, 0x00401000 a string. Null
// counts as an id too.
bool IsIntResource(const wchar_t* s) { return (reinterpret_cast<std::uintptr_t>(s) >> 16) == 0; }

// Keyed by (instance, folded name); the map's nodes keep the names the
// WNDCLASSW copies point at.
std::map<std::pair<HINSTANCE, std::wstring>, RegisteredWindowClass>& WindowClassRegistry() {
  static std::map<std::pair<HINSTANCE, std::wstring>, RegisteredWindowClass> m;
  return m;
}

const RegisteredWindowClass* FindWindowClass(HINSTANCE instance, const wchar_t* name, bool anyInstance) {
  if (name == nullptr || IsIntResource(name)) return nullptr;
  auto& reg = WindowClassRegistry();
  const std::wstring key = FoldClassName(name);
  auto it = reg.find({instance, key});
  if (it != reg.end()) return &it->second;
  if (!anyInstance) return nullptr;
  for (auto& [k, c] : reg)
    if (k.second == key) return &c;
  return nullptr;
}
}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* w = hwnd != nullptr ? CWnd::FromHandle(hwnd) : nullptr;
  // The qualified call bypasses virtual dispatch, so an override that forwards to this function is
  // not entered again.
  return w != nullptr ? w->CWnd::DefWindowProc(message, wParam, lParam) : 0;
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (wc == nullptr || wc->lpszClassName == nullptr || IsIntResource(wc->lpszClassName) ||
      wc->lpszClassName[0] == L'\0')
    return 0;
  auto& reg = WindowClassRegistry();
  const auto key = std::make_pair(wc->hInstance, FoldClassName(wc->lpszClassName));
  if (reg.count(key) != 0) return 0;
  static ATOM nextAtom = 0xC000;
  RegisteredWindowClass& c = reg[key];
  c.wc = *wc;
  c.name = wc->lpszClassName;
  c.wc.lpszClassName = c.name.c_str();
  if (wc->lpszMenuName != nullptr && !IsIntResource(wc->lpszMenuName)) {
    c.menuName = wc->lpszMenuName;
    c.wc.lpszMenuName = c.menuName.c_str();
  }
  c.atom = nextAtom++;
  return c.atom;
}

BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR name, WNDCLASSW* wc) {
  const RegisteredWindowClass* c = FindWindowClass(instance, name, true);
  if (c == nullptr) return FALSE;
  // The copied name pointers lead into the registry node and are good only until the class is
  // unregistered.
  if (wc != nullptr) *wc = c->wc;
  return TRUE;
}

BOOL UnregisterClassW(LPCWSTR name, HINSTANCE instance) {
  if (name == nullptr || IsIntResource(name)) return FALSE;
  return WindowClassRegistry().erase({instance, FoldClassName(name)}) != 0 ? TRUE : FALSE;
}

BOOL AfxRegisterClass(WNDCLASSW* wc) {
  if (wc == nullptr) return FALSE;
  if (FindWindowClass(wc->hInstance, wc->lpszClassName, false) != nullptr) return TRUE;
  return RegisterClassW(wc) != 0 ? TRUE : FALSE;
}

namespace kxp {
HBRUSH ClassBackgroundBrush(const wchar_t* name) {
  const RegisteredWindowClass* c = FindWindowClass(nullptr, name, true);
  return c != nullptr ? c->wc.hbrBackground : nullptr;
}
}  // namespace kxp
