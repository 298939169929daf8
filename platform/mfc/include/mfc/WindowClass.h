// Registered window classes: a name (compared case-insensitively) per module
// instance with its style, procedure, background brush, icon, cursor and menu
// name. A window created with a registered class name erases its background
// with the class brush.
#pragma once

#include <mfc/WinTypes.h>

using ATOM = WORD;

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};
using WNDCLASS = WNDCLASSW;

// The default processing of a message for a window.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the class; a non-zero atom, 0 when the name is missing or already
// registered for that instance.
ATOM RegisterClassW(const WNDCLASSW* wc);
// Fills *wc with the class registered under `name` for `instance` (or, when
// there is none, a class of any instance); FALSE when there is none.
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR name, WNDCLASSW* wc);
BOOL UnregisterClassW(LPCWSTR name, HINSTANCE instance);
inline ATOM RegisterClass(const WNDCLASSW* wc) { return RegisterClassW(wc); }
inline BOOL GetClassInfo(HINSTANCE instance, LPCWSTR name, WNDCLASSW* wc) { return GetClassInfoW(instance, name, wc); }
inline BOOL UnregisterClass(LPCWSTR name, HINSTANCE instance) { return UnregisterClassW(name, instance); }

// Registers the class unless one of that name is registered for its
// instance already; TRUE when it is registered afterwards.
BOOL AfxRegisterClass(WNDCLASSW* wc);

namespace kxp {
// The background brush of the registered class `name` (any instance), null
// when there is none.
HBRUSH ClassBackgroundBrush(const wchar_t* name);
}  // namespace kxp
