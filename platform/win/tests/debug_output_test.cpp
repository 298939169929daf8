// The debugger output reaches the installed sink, and nothing else once the
// sink is gone.
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DebugOutput, TextReachesTheSinkUntilItIsRemoved) {
  std::vector<std::wstring> seen;
  const kxp::DebugOutputSink before = kxp::SetDebugOutputSink([&](const std::wstring& t) { seen.push_back(t); });
  OutputDebugStringW(L"\n\tРеактор APPEND");
  OutputDebugStringW(nullptr);
  kxp::SetDebugOutputSink(before);
  OutputDebugStringW(L"lost");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], L"\n\tРеактор APPEND");
  EXPECT_EQ(seen[1], L"");
}
