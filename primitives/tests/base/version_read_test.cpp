// Reading the version field of a filed record: each outcome of the table in
// KxDbFiling.h, for each choice of what a newer stored version gives.
#include <primitives/KxDbFiling.h>

#include <db/MemoryDwgFiler.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

constexpr std::uint32_t kVrCurrent = 3;
constexpr std::uint32_t kVrUntouched = 77;

struct VersionReadCase {
  const char* name;
  std::optional<std::uint32_t> stored;  // nothing: the read fails (no bytes left)
  kxob::NewerVersion newer;
  Zcad::ErrorStatus result;
  std::uint32_t version;          // the version given back
  Zcad::ErrorStatus filerAfter;   // the filer's status after the read
};

TEST(VersionRead, EachCaseOfTheTable) {
  using kxob::NewerVersion;
  const Zcad::ErrorStatus kOk = Zcad::eOk;
  const Zcad::ErrorStatus kProxy = Zcad::eMakeMeProxy;
  // What a failed read gives is the filer's own status: found by reading an empty filer.
  kxp::MemoryDwgFiler empty;
  std::uint32_t scratch = 0;
  empty.readUInt32(&scratch);
  const Zcad::ErrorStatus kFail = empty.filerStatus();
  ASSERT_NE(kFail, Zcad::eOk);

  const VersionReadCase cases[] = {
      {"older", 1u, NewerVersion::kProxy, kOk, 1, kOk},
      {"current", kVrCurrent, NewerVersion::kProxy, kOk, kVrCurrent, kOk},
      {"newer/proxy", 4u, NewerVersion::kProxy, kProxy, 4, kOk},
      {"newer/refuse", 4u, NewerVersion::kRefuse, kProxy, 4, kProxy},
      {"newer/clamp", 9u, NewerVersion::kClamp, kOk, kVrCurrent, kOk},
      {"newer/accept", 9u, NewerVersion::kAccept, kOk, 9, kOk},
      {"older/refuse", 0u, NewerVersion::kRefuse, kOk, 0, kOk},
      {"current/clamp", kVrCurrent, NewerVersion::kClamp, kOk, kVrCurrent, kOk},
      {"failed/proxy", std::nullopt, NewerVersion::kProxy, kFail, kVrUntouched, kFail},
      {"failed/refuse", std::nullopt, NewerVersion::kRefuse, kFail, kVrUntouched, kFail},
      {"failed/clamp", std::nullopt, NewerVersion::kClamp, kFail, kVrUntouched, kFail},
      {"failed/accept", std::nullopt, NewerVersion::kAccept, kFail, kVrUntouched, kFail},
  };
  for (const VersionReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    kxp::MemoryDwgFiler filer;
    if (c.stored) {
      filer.writeUInt32(*c.stored);
      filer.writeUInt32(0xABCDu);  // the next field, to show nothing more is taken
      filer.rewind();
    }
    std::uint32_t version = kVrUntouched;
    EXPECT_EQ(kxob::dwgInVersion(&filer, kVrCurrent, version, c.newer), c.result);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(filer.filerStatus(), c.filerAfter);
    if (c.stored && c.filerAfter == Zcad::eOk) {
      std::uint32_t next = 0;
      filer.readUInt32(&next);
      EXPECT_EQ(next, 0xABCDu);
    }
  }
}

// A class that reads only its current layout refuses an older one too.
TEST(VersionRead, OlderThanTheOldestReadGivesProxy) {
  for (const std::uint32_t stored : {0u, 1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(stored);
    kxp::MemoryDwgFiler filer;
    filer.writeUInt32(stored);
    filer.rewind();
    std::uint32_t version = kVrUntouched;
    const Zcad::ErrorStatus expected = (stored == 2u || stored == 3u) ? Zcad::eOk : Zcad::eMakeMeProxy;
    EXPECT_EQ(kxob::dwgInVersion(&filer, kVrCurrent, version, kxob::NewerVersion::kProxy, 2), expected);
    EXPECT_EQ(version, stored);
    EXPECT_EQ(filer.filerStatus(), Zcad::eOk);
  }
}

TEST(VersionRead, ProxyIsTheDefaultAndANullFilerIsRefused) {
  kxp::MemoryDwgFiler filer;
  filer.writeUInt32(kVrCurrent + 1);
  filer.rewind();
  std::uint32_t version = 0;
  EXPECT_EQ(kxob::dwgInVersion(&filer, kVrCurrent, version), Zcad::eMakeMeProxy);
  EXPECT_EQ(filer.filerStatus(), Zcad::eOk);
  EXPECT_EQ(kxob::dwgInVersion(nullptr, kVrCurrent, version), Zcad::eNullObjectPointer);
}

// The field goes out and comes back through the pair of helpers unchanged.
TEST(VersionRead, WrittenVersionReadsBack) {
  kxp::MemoryDwgFiler filer;
  ASSERT_EQ(kxob::dwgOutVersion(&filer, 0xFFFFFFFFu), Zcad::eOk);
  EXPECT_EQ(filer.buffer().size(), 4u);
  filer.rewind();
  std::uint32_t version = 0;
  EXPECT_EQ(kxob::dwgInVersion(&filer, 0xFFFFFFFFu, version), Zcad::eOk);
  EXPECT_EQ(version, 0xFFFFFFFFu);
}

}  // namespace
