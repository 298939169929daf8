// Extension points of the window model for window classes that live in
// higher layers (the common controls and the drawing layer):
//  - a class procedure registered under a class name runs for windows of
//    that class in DefWindowProc, after the built-in classes;
//  - the default-paint hook draws a window's standard look when WM_PAINT or
//    WM_ERASEBKGND reaches DefWindowProc.
#pragma once

#include <mfc/GdiTypes.h>
#include <mfc/WinMessages.h>

class CFont;

namespace kxp {

// *handled false when the procedure does not take the message.
using ClassProcedure = LRESULT (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
// Registers (or, with null, removes) the procedure for a class name
// (compared case-insensitively).
void RegisterClassProcedure(const wchar_t* className, ClassProcedure fn);
ClassProcedure FindClassProcedure(const wchar_t* className);

// Returns true when it handled the message (*result then holds the answer).
using DefaultPaintHook = bool (*)(HWND hwnd, UINT message, WPARAM wParam, LRESULT* result);
void SetDefaultPaintHook(DefaultPaintHook hook);
DefaultPaintHook GetDefaultPaintHook();

// Windows that asked for tooltips on their children (CWnd::EnableToolTips).
void SetToolTipsEnabled(HWND hwnd, bool on);
bool ToolTipsEnabled(HWND hwnd);

// Sees every simulated mouse message after it was delivered, and WM_DESTROY
// of every window that goes (the tooltip layer uses it to show the tips of
// windows with tooltips enabled, and to take a tip away with its window).
using MouseObserver = void (*)(HWND target, UINT message, POINT screenPoint);
void SetMouseObserver(MouseObserver observer);
void NotifyMouseObserver(HWND target, UINT message, POINT screenPoint);

// Font objects belong to the drawing layer, which installs these services
// at start-up: making a font from its description, deleting one, and the
// font object of a handle. A dialog makes the font its template states
// through them (none without the drawing layer).
struct FontServices {
  HFONT (*create)(const LOGFONT* lf) = nullptr;
  void (*destroy)(HFONT font) = nullptr;
  CFont* (*fromHandle)(HFONT font) = nullptr;
};
void SetFontServices(const FontServices& services);
const FontServices& GetFontServices();

// Runs the registered procedure and the paint hook for a message reaching
// DefWindowProc; *handled false when neither took it.
LRESULT RunClassHooks(HWND hwnd, const wchar_t* className, UINT message, WPARAM wParam, LPARAM lParam,
                      bool* handled);

}  // namespace kxp
