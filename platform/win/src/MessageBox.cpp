/*
 * Answers message boxes without drawing anything itself. MessageBoxW passes a box to the installed
 * sink or, without one, to DefaultSink, which writes it to stderr and then takes the answer from
 * the modal dialog driver or from the default button. ButtonsOf decides which answers a box type
 * has, for the driver's captions as well as for the default. Beeps are only counted.
 */
#include <win/MessageBox.h>

#include "Internal.h"

#include <mfc/ModalDriver.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::mutex g_sinkMutex;
kxp::MessageBoxSink g_sink;

std::vector<int> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
  }
}

const wchar_t* ButtonCaption(int id) {
  switch (id) {
    case IDOK: return L"OK";
    case IDCANCEL: return L"Cancel";
    case IDABORT: return L"Abort";
    case IDRETRY: return L"Retry";
    case IDIGNORE: return L"Ignore";
    case IDYES: return L"Yes";
    case IDNO: return L"No";
    case IDTRYAGAIN: return L"Try Again";
    case IDCONTINUE: return L"Continue";
    default: return L"";
  }
}

bool g_routeToDriver = false;

// The driver is consulted only after RouteMessageBoxesToDriver(true); the flag starts out off.
bool DriverInstalled() {
  if (!g_routeToDriver) return false;
  // Installing an empty driver hands back the current one, which can then be tested; it has to be
  // put back so that DriverAnswer still finds it.
  kxp::ModalDialogDriver d = kxp::SetModalDialogDriver({});
  bool installed = static_cast<bool>(d);
  kxp::SetModalDialogDriver(std::move(d));
  return installed;
}

int DriverAnswer(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  std::vector<int> buttons = ButtonsOf(type);
  kxp::ModalDialogRequest req;
  req.stateName = L"MessageBox";
  req.caption = caption;
  req.entries = {text};
  (void)owner;  // the box is not a window of the model
  for (int b : buttons) req.buttons.push_back(ButtonCaption(b));
  kxp::ModalDialogAnswer a = kxp::AskModalDialogDriver(req);
  auto has = [&](int id) { return std::find(buttons.begin(), buttons.end(), id) != buttons.end(); };
  // A press is matched by its exact caption: "Yes" on an MB_YESNO box returns IDYES, while "OK"
  // matches nothing there and ends at the default answer.
  if (a.kind == kxp::ModalDialogAnswer::Kind::kPress) {
    for (int b : buttons)
      if (a.button == ButtonCaption(b)) return b;
  } else if (a.kind == kxp::ModalDialogAnswer::Kind::kClose && a.actions.empty()) {
    if (has(a.result)) return a.result;
    // A box with only an OK button has no IDCANCEL, so closing it counts as OK.
    if (a.result == IDCANCEL && (type & MB_TYPEMASK) == MB_OK) return IDOK;
  }
  return kxp::DefaultMessageBoxAnswer(type);
}

int DefaultSink(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  std::string line = kxp::win::ToUtf8(caption) + ": " + kxp::win::ToUtf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  if (DriverInstalled()) return DriverAnswer(owner, text, caption, type);
  return kxp::DefaultMessageBoxAnswer(type);
}

int g_beeps = 0;
UINT g_lastBeep = 0;

std::wstring ProgramName() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return L"";
  // readlink adds no terminating null, so the string is built from the returned length.
  std::string path(buf, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  if (slash != std::string::npos) path.erase(0, slash + 1);
  auto dot = path.rfind('.');
  // The extension is dropped, so "app.bin" gives "app", but a name that merely starts with a dot,
  // such as ".tool", stays whole.
  if (dot != std::string::npos && dot > 0) path.erase(dot);
  return kxp::win::FromUtf8(path);
}

}  // namespace

namespace kxp {

int DefaultMessageBoxAnswer(UINT type) {
  std::vector<int> buttons = ButtonsOf(type);
  // The default-button flags step by 0x100, so MB_DEFBUTTON2 shifts down to index 1, which is IDNO
  // for MB_YESNO. An index past the last button falls back to the first.
  std::size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

// Returns the previous sink so that the caller can restore it; an empty sink brings DefaultSink
// back.
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  MessageBoxSink previous = std::move(g_sink);
  g_sink = std::move(sink);
  return previous;
}

}  // namespace kxp

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  kxp::MessageBoxSink sink;
  {
    // Only the copy is made under the lock. The sink runs unlocked, so it may itself call
    // MessageBoxW, MessageBeep or SetMessageBoxSink without deadlocking on this non-recursive
    // mutex.
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    sink = g_sink;
  }
  const wchar_t* t = text ? text : L"";
  // A null caption becomes "Error", while an empty one stays empty.
  const wchar_t* c = caption ? caption : L"Error";
  return sink ? sink(owner, t, c, type) : DefaultSink(owner, t, c, type);
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
  // Worked out on the first call and kept for the life of the process.
  static const std::wstring caption = ProgramName();
  return MessageBoxW(nullptr, text, caption.c_str(), type);
}

BOOL MessageBeep(UINT uType) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  ++g_beeps;
  g_lastBeep = uType;
  return TRUE;
}

namespace kxp {
bool RouteMessageBoxesToDriver(bool on) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  bool old = g_routeToDriver;
  g_routeToDriver = on;
  return old;
}

int MessageBeepCount() {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  return g_beeps;
}
UINT LastMessageBeepType() {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  return g_lastBeep;
}
}  // namespace kxp
