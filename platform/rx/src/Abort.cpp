/*
 * Turns a fatal error into one formatted message, hands it to the hook installed with SetAbortHook
 * or, when there is none, writes it to stderr as UTF-8, and then ends the process.
 */
#include <rx/Abort.h>

#include <mfc/Utf16.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

std::mutex& hookMutex() {
  static std::mutex m;
  return m;
}

kxp::AbortHook& currentHook() {
  static kxp::AbortHook hook;
  return hook;
}

void defaultHook(const CString& message) {
  const std::string text = kxp::WideToUtf8(message);
  std::fprintf(stderr, "zcrx_abort: %s\n", text.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace

namespace kxp {

AbortHook SetAbortHook(AbortHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex());
  return std::exchange(currentHook(), std::move(hook));
}

AbortCalled::AbortCalled(const CString& text)
    : std::runtime_error("zcrx_abort: " + WideToUtf8(text)), mMessage(text) {}

}  // namespace kxp

void zcrx_abort(const wchar_t* format, ...) {
  CString message;
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    message.FormatV(format, args);
    va_end(args);
  }
  kxp::AbortHook hook;
  {
    // The hook is copied under the lock but run outside it, so a hook may itself call SetAbortHook
    // without blocking.
    std::lock_guard<std::mutex> lock(hookMutex());
    hook = currentHook();
  }
  if (hook) {
    hook(message);  // a test hook leaves by throwing
  } else {
    defaultHook(message);
  }
  // Reached when a hook returns; the caller must not go on.
  std::abort();
}
