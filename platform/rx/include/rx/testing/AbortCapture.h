// Test helpers for the host's fatal abort: while a ScopedAbortCapture lives,
// zcrx_abort throws kxp::AbortCalled instead of ending the process, so a test
// can check that an abort happened and what it said.
//
//   EXPECT_ZCRX_ABORT(registerTwice(), L"KxDbPoint");
//   std::optional<CString> msg = kxp::testing::CaptureAbort([] { ... });
//
// The statement must not abort from a noexcept context (a destructor, say):
// the exception would end the process there.
#pragma once

#include <rx/Abort.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace kxp::testing {

class ScopedAbortCapture {
public:
  ScopedAbortCapture()
      : mPrevious(kxp::SetAbortHook([](const CString& message) { throw kxp::AbortCalled(message); })) {}
  ~ScopedAbortCapture() { kxp::SetAbortHook(std::move(mPrevious)); }
  ScopedAbortCapture(const ScopedAbortCapture&) = delete;
  ScopedAbortCapture& operator=(const ScopedAbortCapture&) = delete;

private:
  kxp::AbortHook mPrevious;
};

// Runs body with aborts captured; the abort message, or nothing when body
// finished without aborting.
inline std::optional<CString> CaptureAbort(const std::function<void()>& body) {
  ScopedAbortCapture capture;
  try {
    body();
  } catch (const kxp::AbortCalled& abort) {
    return abort.message();
  }
  return std::nullopt;
}

}  // namespace kxp::testing

// Expects statement to call zcrx_abort with a message containing substring
// (a wide string; L"" accepts any message).
#define EXPECT_ZCRX_ABORT(statement, substring)                                                        \
  do {                                                                                                 \
    const std::optional<CString> kxpAbortMessage_ = ::kxp::testing::CaptureAbort([&] { statement; }); \
    if (!kxpAbortMessage_) {                                                                           \
      ADD_FAILURE() << "expected zcrx_abort from: " #statement;                                        \
    } else {                                                                                           \
      const std::wstring kxpText_(kxpAbortMessage_->GetString());                                      \
      EXPECT_NE(kxpText_.find(substring), std::wstring::npos)                                          \
          << "abort message: " << ::testing::PrintToString(kxpText_);                                  \
    }                                                                                                  \
  } while (0)
