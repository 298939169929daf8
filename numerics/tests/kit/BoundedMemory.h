// Runs a body in a child process whose address space is capped, so a test can
// show what a call does when memory cannot give what it asks for, without the
// machine paging. The child exits 0 when the body returns true; a call that
// dies (an allocation's exception escaping, say) fails the expectation.
//
//   EXPECT_WITHIN_MEMORY(1LL << 30, [&] { return calculate(...) == -10; });
#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <functional>

namespace kxtest {

[[noreturn]] inline void RunWithinMemory(long long bytes, const std::function<bool()>& body) {
  const struct rlimit cap = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (setrlimit(RLIMIT_AS, &cap) != 0) std::_Exit(2);
  std::_Exit(body() ? 0 : 1);
}

}  // namespace kxtest

#if defined(__SANITIZE_ADDRESS__)
#define KX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_UNDER_ASAN 1
#endif
#endif

#ifdef KX_UNDER_ASAN
// The sanitizer's shadow memory does not fit under an address-space cap.
#define EXPECT_WITHIN_MEMORY(bytes, ...) GTEST_SKIP() << "no address-space cap under the address sanitizer"
#else
#define EXPECT_WITHIN_MEMORY(bytes, ...) \
  EXPECT_EXIT(::kxtest::RunWithinMemory(bytes, __VA_ARGS__), ::testing::ExitedWithCode(0), "")
#endif
