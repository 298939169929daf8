// Reading the version field of a filed record: each outcome of the table in
// KxDbFiling.h, for each choice of what a newer or an older stored version
// gives, in each width the classes file; and the DXF version group, for each
// choice of what a missing group gives.
#include <primitives/KxDbFiling.h>

#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr std::uint32_t kVrCurrent = 3;
constexpr std::uint32_t kVrUntouched = 77;

// One read of a version field. The 16-bit readers take the low two bytes of
// `stored`; `oldest` unset is the lowest value of the type (the default).
struct VersionReadCase {
  const char* name;
  std::optional<std::uint32_t> stored;  // nothing: the read fails (no bytes left)
  kxob::NewerVersion newer;
  Zcad::ErrorStatus result;
  std::int64_t version;          // the version given back
  Zcad::ErrorStatus filerAfter;  // the filer's status after the read
  std::optional<std::int64_t> oldest = std::nullopt;
  kxob::OlderVersion older = kxob::OlderVersion::kProxy;
};

// What a failed read gives is the filer's own status: found by reading an
// empty filer.
Zcad::ErrorStatus FailedReadStatus() {
  kxp::MemoryDwgFiler empty;
  std::uint32_t scratch = 0;
  empty.readUInt32(&scratch);
  return empty.filerStatus();
}

// Reads the case's field, followed by a next field of the same width, with
// the reader of the width and signedness of Int.
template <class Int>
void CheckVersionRead(const VersionReadCase& c) {
  SCOPED_TRACE(c.name);
  constexpr bool kWide = sizeof(Int) == 4;
  kxp::MemoryDwgFiler filer;
  if (c.stored) {
    for (const std::uint32_t field : {*c.stored, 0xABCDu}) {  // the next field shows nothing more is taken
      if constexpr (kWide) filer.writeUInt32(field);
      else filer.writeUInt16(static_cast<std::uint16_t>(field));
    }
    filer.rewind();
  }
  Int version = static_cast<Int>(kVrUntouched);
  const Int current = static_cast<Int>(kVrCurrent);
  const Int oldest = c.oldest ? static_cast<Int>(*c.oldest) : std::numeric_limits<Int>::min();
  Zcad::ErrorStatus result = Zcad::eOk;
  if constexpr (std::is_same_v<Int, std::uint32_t>)
    result = kxob::dwgInVersion(&filer, current, version, c.newer, oldest, c.older);
  else if constexpr (std::is_same_v<Int, std::int16_t>)
    result = kxob::dwgInVersionInt16(&filer, current, version, c.newer, oldest, c.older);
  else
    result = kxob::dwgInVersionUInt16(&filer, current, version, c.newer, oldest, c.older);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(static_cast<std::int64_t>(version), c.version);
  EXPECT_EQ(filer.filerStatus(), c.filerAfter);
  if (c.stored && c.filerAfter == Zcad::eOk) {
    std::uint32_t next = 0;
    if constexpr (kWide) {
      filer.readUInt32(&next);
    } else {
      std::uint16_t narrow = 0;
      filer.readUInt16(&narrow);
      next = narrow;
    }
    EXPECT_EQ(next, 0xABCDu);
  }
}

TEST(VersionRead, EachCaseOfTheTable) {
  using kxob::NewerVersion;
  const Zcad::ErrorStatus kOk = Zcad::eOk;
  const Zcad::ErrorStatus kProxy = Zcad::eMakeMeProxy;
  const Zcad::ErrorStatus kFail = FailedReadStatus();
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
  for (const VersionReadCase& c : cases) CheckVersionRead<std::uint32_t>(c);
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

// A stored version below the oldest one: each choice of what it gives, in
// the 32-bit reader.
TEST(VersionRead, EachChoiceForAnOlderVersion) {
  using kxob::NewerVersion;
  using kxob::OlderVersion;
  const Zcad::ErrorStatus kDamaged = Zcad::eDwgObjectImproperlyRead;
  const VersionReadCase cases[] = {
      {"proxy", 1u, NewerVersion::kRefuse, Zcad::eMakeMeProxy, 1, Zcad::eOk, 2, OlderVersion::kProxy},
      {"damaged", 1u, NewerVersion::kRefuse, kDamaged, 1, Zcad::eOk, 2, OlderVersion::kDamaged},
      {"refuse", 1u, NewerVersion::kRefuse, kDamaged, 1, kDamaged, 2, OlderVersion::kRefuseDamaged},
  };
  for (const VersionReadCase& c : cases) CheckVersionRead<std::uint32_t>(c);
}

// The 16-bit readers take two bytes, signed or unsigned as the class files
// them, and give the outcomes of the same table. The same bytes 0xFFFF are -1
// to the signed reader (older than 0) and 65535 to the unsigned one (newer).
TEST(VersionRead, SignedSixteenBitCases) {
  using kxob::NewerVersion;
  using kxob::OlderVersion;
  const Zcad::ErrorStatus kOk = Zcad::eOk;
  const Zcad::ErrorStatus kProxy = Zcad::eMakeMeProxy;
  const Zcad::ErrorStatus kDamaged = Zcad::eDwgObjectImproperlyRead;
  const Zcad::ErrorStatus kFail = FailedReadStatus();
  constexpr std::int64_t kMin = std::numeric_limits<std::int16_t>::min();
  const VersionReadCase cases[] = {
      {"current", kVrCurrent, NewerVersion::kProxy, kOk, 3, kOk},
      {"newer/proxy", 4, NewerVersion::kProxy, kProxy, 4, kOk},
      {"newer/refuse", 4, NewerVersion::kRefuse, kProxy, 4, kProxy, 0, OlderVersion::kRefuseDamaged},
      {"newer/clamp", 0x7FFF, NewerVersion::kClamp, kOk, 3, kOk},
      {"newer/accept", 0x7FFF, NewerVersion::kAccept, kOk, 0x7FFF, kOk},
      // No lower bound by default: a negative version reads as stored.
      {"negative/accept", 0xFFFF, NewerVersion::kAccept, kOk, -1, kOk},
      {"lowest", 0x8000, NewerVersion::kProxy, kOk, kMin, kOk, std::nullopt, OlderVersion::kRefuseDamaged},
      {"negative/proxy", 0xFFFF, NewerVersion::kRefuse, kProxy, -1, kOk, 0, OlderVersion::kProxy},
      {"negative/damaged", 0xFFFF, NewerVersion::kProxy, kDamaged, -1, kOk, 0, OlderVersion::kDamaged},
      {"negative/refuse", 0xFFFF, NewerVersion::kRefuse, kDamaged, -1, kDamaged, 0, OlderVersion::kRefuseDamaged},
      {"below oldest", 1, NewerVersion::kRefuse, kDamaged, 1, kDamaged, 2, OlderVersion::kRefuseDamaged},
      {"oldest", 2, NewerVersion::kRefuse, kOk, 2, kOk, 2, OlderVersion::kRefuseDamaged},
      {"failed", std::nullopt, NewerVersion::kRefuse, kFail, kVrUntouched, kFail, 0, OlderVersion::kRefuseDamaged},
  };
  for (const VersionReadCase& c : cases) CheckVersionRead<std::int16_t>(c);
}

TEST(VersionRead, UnsignedSixteenBitCases) {
  using kxob::NewerVersion;
  const Zcad::ErrorStatus kOk = Zcad::eOk;
  const Zcad::ErrorStatus kProxy = Zcad::eMakeMeProxy;
  const Zcad::ErrorStatus kFail = FailedReadStatus();
  const VersionReadCase cases[] = {
      {"zero", 0, NewerVersion::kProxy, kOk, 0, kOk},
      {"current", kVrCurrent, NewerVersion::kProxy, kOk, 3, kOk},
      // The bytes of -1 are the highest unsigned version: a newer one.
      {"all ones/proxy", 0xFFFF, NewerVersion::kProxy, kProxy, 0xFFFF, kOk},
      {"all ones/refuse", 0xFFFF, NewerVersion::kRefuse, kProxy, 0xFFFF, kProxy},
      {"all ones/clamp", 0xFFFF, NewerVersion::kClamp, kOk, 3, kOk},
      {"zero below oldest", 0, NewerVersion::kProxy, kProxy, 0, kOk, 1},
      {"failed", std::nullopt, NewerVersion::kProxy, kFail, kVrUntouched, kFail},
  };
  for (const VersionReadCase& c : cases) CheckVersionRead<std::uint16_t>(c);
}

TEST(VersionRead, SixteenBitNullFilerIsRefused) {
  std::int16_t s = 0;
  std::uint16_t u = 0;
  EXPECT_EQ(kxob::dwgInVersionInt16(nullptr, 1, s), Zcad::eNullObjectPointer);
  EXPECT_EQ(kxob::dwgInVersionUInt16(nullptr, 1, u), Zcad::eNullObjectPointer);
}

// --- DXF ---

kxp::DxfItem VrInt(int code, std::int64_t value) {
  kxp::DxfItem item;
  item.code = code;
  item.i = value;
  return item;
}

kxp::DxfItem VrText(int code, const wchar_t* value) {
  kxp::DxfItem item;
  item.code = code;
  item.s = value;
  return item;
}

// One read of the version group at the start of `items`, followed by a
// marker item (group 5) that shows where the read left the filer.
struct DxfVersionCase {
  const char* name;
  std::vector<kxp::DxfItem> items;
  kxob::DxfVersionRead how;
  Zcad::ErrorStatus result;
  std::int16_t version;          // the version given back
  Zcad::ErrorStatus filerAfter;  // the filer's status after the read
  const wchar_t* message;        // the filer's error text
  int next;                      // the group code read next (0: none left)
};

TEST(DxfVersionRead, EachChoiceOfTheTable) {
  using M = kxob::DxfMissingVersion;
  constexpr std::int16_t kCurrent = 3;
  constexpr std::int16_t kUntouched = 77;
  const Zcad::ErrorStatus kOk = Zcad::eOk;
  const Zcad::ErrorStatus kProxy = Zcad::eMakeMeProxy;
  const Zcad::ErrorStatus k50 = Zcad::eInvalidDxfCode;
  const kxp::DxfItem tail = VrText(5, L"next");
  const kxp::DxfItem other = VrInt(71, 2);
  const DxfVersionCase cases[] = {
      {"current", {VrInt(70, 3), tail}, {}, kOk, 3, kOk, L"", 5},
      {"older", {VrInt(70, 1), tail}, {}, kOk, 1, kOk, L"", 5},
      {"negative, no lower bound", {VrInt(70, -1), tail}, {}, kOk, -1, kOk, L"", 5},
      {"newer", {VrInt(70, 4), tail}, {}, kProxy, 4, kOk, L"", 5},
      {"below oldest", {VrInt(70, 0), tail}, {.oldest = 1}, kProxy, 0, kOk, L"", 5},
      {"oldest", {VrInt(70, 1), tail}, {.oldest = 1}, kOk, 1, kOk, L"", 5},
      // Another group: it goes back, then the chosen text or the status alone.
      {"other/object version", {other, tail}, {}, k50, kUntouched, k50,
       L"\nError: expected object version group code 70", 71},
      {"other/version number", {other, tail}, {.missing = M::kVersionNumber}, k50, kUntouched, k50,
       L"\nError: expected group code 70 (version #)", 71},
      {"other/no break", {other, tail}, {.missing = M::kObjectVersionNoBreak}, k50, kUntouched, k50,
       L"nError: expected object version group code 70", 71},
      {"other/status only", {other, tail}, {.missing = M::kStatusOnly}, k50, kUntouched, kOk, L"", 71},
      // No item at all.
      {"none/object version", {}, {}, k50, kUntouched, k50, L"\nError: expected object version group code 70", 0},
      {"none/status only", {}, {.missing = M::kStatusOnly}, k50, kUntouched, kOk, L"", 0},
      // Any group: the next item's integer value, compared before it is
      // narrowed (65539 would be 3 in 16 bits); a text reads as version 0.
      {"any/other code", {other, tail}, {.missing = M::kAnyGroup}, kOk, 2, kOk, L"", 5},
      {"any/wide newer", {VrInt(90, 65539), tail}, {.missing = M::kAnyGroup}, kProxy, 3, kOk, L"", 5},
      {"any/text", {VrText(1, L"x"), tail}, {.missing = M::kAnyGroup}, kOk, 0, kOk, L"", 5},
      {"any/none", {}, {.missing = M::kAnyGroup}, Zcad::eEndOfFile, kUntouched, kOk, L"", 0},
  };
  for (const DxfVersionCase& c : cases) {
    SCOPED_TRACE(c.name);
    kxp::ResbufDxfFiler filer;
    filer.setItems(c.items);
    std::int16_t version = kUntouched;
    EXPECT_EQ(kxob::dxfInVersion(&filer, kCurrent, version, c.how), c.result);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(filer.filerStatus(), c.filerAfter);
    EXPECT_EQ(std::wstring(filer.errorMessage()), std::wstring(c.message));
    resbuf item{};
    const bool more = filer.readItem(&item) == Zcad::eOk;
    EXPECT_EQ(more ? item.restype : 0, c.next);
  }
  std::int16_t version = 0;
  EXPECT_EQ(kxob::dxfInVersion(nullptr, kCurrent, version), Zcad::eNullObjectPointer);
}

// The written marker and version group read back through the reader that
// moves to the marker first, with the class's choices.
TEST(DxfVersionRead, WrittenGroupsReadBackWithTheChoices) {
  kxp::ResbufDxfFiler out;
  ASSERT_EQ(kxob::dxfOutVersion(&out, L"VrRecord", 5), Zcad::eOk);
  for (const kxob::DxfMissingVersion missing :
       {kxob::DxfMissingVersion::kVersionNumber, kxob::DxfMissingVersion::kStatusOnly,
        kxob::DxfMissingVersion::kAnyGroup}) {
    kxp::ResbufDxfFiler in;
    in.setItems(out.items());
    std::int16_t version = 0;
    EXPECT_EQ(kxob::dxfInVersion(&in, L"VrRecord", 5, version, {.missing = missing, .oldest = 5}), Zcad::eOk);
    EXPECT_EQ(version, 5);
  }
}

}  // namespace
