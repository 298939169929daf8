// The host's fatal abort. zcrx_abort formats its message with the Windows
// wide-printf rules (%s takes a wide string, %S a narrow one, %d, %I64d ...)
// and hands it to one replaceable hook. The default hook writes the message to
// standard error and ends the process with std::abort().
//
// A hook must not return normally: a test hook throws (kxp::AbortCalled, see
// rx/testing/AbortCapture.h) so the test can check that the abort happened and
// what it said. Should a hook return anyway, zcrx_abort ends the process with
// std::abort().
#pragma once

#include <mfc/CString.h>

#include <functional>
#include <stdexcept>
#include <string>

[[noreturn]] void zcrx_abort(const wchar_t* format, ...);

namespace kxp {

using AbortHook = std::function<void(const CString& message)>;

// Installs hook (an empty function restores the default) and returns the hook
// that was in place.
AbortHook SetAbortHook(AbortHook hook);

// What a test hook throws: the formatted abort message.
class AbortCalled : public std::runtime_error {
public:
  explicit AbortCalled(const CString& text);
  const CString& message() const noexcept { return mMessage; }

private:
  CString mMessage;
};

}  // namespace kxp
