/*
 * Holds the hooks through which other layers plug into the window model: a message procedure per
 * class name, a default painter, a mouse observer, font services and a tooltip flag per window.
 * They live in function-local statics built on first use, so a caller may set one during static
 * initialisation. RunClassHooks offers a message to the class procedure first and then, for
 * painting messages, to the default painter.
 */
#include <mfc/WindowClassHooks.h>

#include <cwctype>
#include <map>
#include <string>

namespace kxp {
namespace {
std::wstring Lower(const wchar_t* s) {
  std::wstring r = s ? s : L"";
  for (auto& c : r) c = wchar_t(std::towlower(c));
  return r;
}
std::map<std::wstring, ClassProcedure>& Procedures() {
  static std::map<std::wstring, ClassProcedure> m;
  return m;
}
DefaultPaintHook& PaintHook() {
  static DefaultPaintHook h = nullptr;
  return h;
}
}  // namespace

// Class names are folded to lower case here and in FindClassProcedure, so both must use Lower. A
// null function removes the entry.
void RegisterClassProcedure(const wchar_t* className, ClassProcedure fn) {
  if (!className) return;
  if (fn)
    Procedures()[Lower(className)] = fn;
  else
    Procedures().erase(Lower(className));
}

ClassProcedure FindClassProcedure(const wchar_t* className) {
  auto it = Procedures().find(Lower(className));
  return it == Procedures().end() ? nullptr : it->second;
}

namespace {
// Presence in the map is the flag; the stored bool is not read.
std::map<HWND, bool>& ToolTipWindows() {
  static std::map<HWND, bool> m;
  return m;
}
}  // namespace

void SetToolTipsEnabled(HWND hwnd, bool on) {
  if (on)
    ToolTipWindows()[hwnd] = true;
  else
    ToolTipWindows().erase(hwnd);
}

bool ToolTipsEnabled(HWND hwnd) { return ToolTipWindows().count(hwnd) != 0; }

namespace {
MouseObserver& Observer() {
  static MouseObserver o = nullptr;
  return o;
}
}  // namespace

void SetMouseObserver(MouseObserver observer) { Observer() = observer; }
void NotifyMouseObserver(HWND target, UINT message, POINT screenPoint) {
  if (Observer()) Observer()(target, message, screenPoint);
}

namespace {
FontServices& Fonts() {
  static FontServices f;
  return f;
}
}  // namespace

void SetFontServices(const FontServices& services) { Fonts() = services; }
const FontServices& GetFontServices() { return Fonts(); }

void SetDefaultPaintHook(DefaultPaintHook hook) { PaintHook() = hook; }
DefaultPaintHook GetDefaultPaintHook() { return PaintHook(); }

LRESULT RunClassHooks(HWND hwnd, const wchar_t* className, UINT message, WPARAM wParam, LPARAM lParam,
                      bool* handled) {
  *handled = false;
  // Dropped with the window's last message, so that the map keeps no dead handles.
  if (message == WM_NCDESTROY) SetToolTipsEnabled(hwnd, false);
  if (ClassProcedure fn = FindClassProcedure(className)) {
    LRESULT r = fn(hwnd, message, wParam, lParam, handled);
    // A procedure that leaves *handled false has its result thrown away, and painting can still
    // reach the default painter.
    if (*handled) return r;
  }
  if ((message == WM_PAINT || message == WM_ERASEBKGND) && PaintHook()) {
    LRESULT r = 0;
    if (PaintHook()(hwnd, message, wParam, &r)) {
      *handled = true;
      return r;
    }
  }
  return 0;
}

}  // namespace kxp
