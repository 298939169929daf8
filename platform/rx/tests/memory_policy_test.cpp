// The heap policy the host sets at start: a large block freed and asked for
// again is served from pages the process already has, where the C library's
// own policy maps and faults in fresh ones.
#include <rx/MemoryPolicy.h>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void* volatile gMemoryPolicyBlocks[4];

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Page faults taken by one call of a routine that builds four 6 MiB working
// blocks, writes every byte of them and frees them: 6,144 pages.
long FaultsOfOneCall() {
  constexpr std::size_t kBytes = std::size_t{6} << 20;
  const long before = MinorFaults();
  for (void* volatile& block : gMemoryPolicyBlocks) {
    block = std::malloc(kBytes);
    std::memset(block, 1, kBytes);
  }
  for (void* volatile& block : gMemoryPolicyBlocks) std::free(block);
  return MinorFaults() - before;
}

TEST(MemoryPolicy, AFreedLargeBlockIsReusedWithoutNewPageFaults) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator takes the place of the C library's";
#endif
  const char* saved = std::getenv(kxp::kMemoryPolicyVariable);
  const std::string previous = saved != nullptr ? saved : "";
  setenv(kxp::kMemoryPolicyVariable, "system", 1);
  EXPECT_FALSE(kxp::KeepFreedMemory());  // the C library's policy stays
  unsetenv(kxp::kMemoryPolicyVariable);
  ASSERT_TRUE(kxp::KeepFreedMemory());
  if (saved != nullptr) setenv(kxp::kMemoryPolicyVariable, previous.c_str(), 1);

  // The first call faults its pages in; from then on the freed blocks stay
  // with the process (the C library's own policy trims them every time).
  FaultsOfOneCall();
  for (int i = 0; i < 3; ++i) EXPECT_LT(FaultsOfOneCall(), 200) << "call " << i;
}

}  // namespace
