#include <win/MessageBox.h>

#include "Internal.h"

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

int DefaultSink(HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
  std::string line = kxp::win::ToUtf8(caption) + ": " + kxp::win::ToUtf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return kxp::DefaultMessageBoxAnswer(type);
}

std::wstring ProgramName() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return L"";
  std::string path(buf, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  if (slash != std::string::npos) path.erase(0, slash + 1);
  auto dot = path.rfind('.');
  if (dot != std::string::npos && dot > 0) path.erase(dot);
  return kxp::win::FromUtf8(path);
}

}  // namespace

namespace kxp {

int DefaultMessageBoxAnswer(UINT type) {
  std::vector<int> buttons = ButtonsOf(type);
  std::size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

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
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    sink = g_sink;
  }
  const wchar_t* t = text ? text : L"";
  const wchar_t* c = caption ? caption : L"Error";
  return sink ? sink(owner, t, c, type) : DefaultSink(owner, t, c, type);
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
  static const std::wstring caption = ProgramName();
  return MessageBoxW(nullptr, text, caption.c_str(), type);
}
