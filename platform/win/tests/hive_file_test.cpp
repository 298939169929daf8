/*
 * Tests the hive file at two levels: the byte format, by encoding and decoding trees in memory,
 * and the registry that keeps such a file on disk. Damage meant for the record parser is put
 * behind a fresh header by WrapPayload, since the checksum would otherwise stop it first. The disk
 * tests write through the registry calls, change the file or its folder behind the registry's
 * back, reload, and then check the answer, the messages shown and the files left in the folder.
 */
#include <win/HiveFile.h>
#include <win/Registry.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace {

using kxp::hive::DecodeStatus;
using kxp::hive::Key;

// Low byte first: 0x01020304 becomes 04 03 02 01.
void PutU32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// The length counts UTF-16 units, not bytes: "Ab" becomes 02 00 00 00 41 00 62 00.
void PutName(std::string& s, const std::u16string& n) {
  PutU32(s, static_cast<std::uint32_t>(n.size()));
  for (char16_t c : n) {
    s.push_back(static_cast<char>(c & 0xFF));
    s.push_back(static_cast<char>(c >> 8));
  }
}
// A key record without values, with the given subkey records appended.
std::string KeyRecord(const std::u16string& name, std::uint32_t subkeys, const std::string& children = {}) {
  // The subkey count is written as given and not compared with children, so a test can make the
  // two disagree. The eight zero bytes are the last-write time and the 0 after them is the count
  // of values.
  std::string s;
  PutName(s, name);
  s.append(8, '\0');
  PutU32(s, 0);
  PutU32(s, subkeys);
  return s + children;
}

// A small tree with cases that are easy to get wrong: an unnamed value, Cyrillic text, a character
// outside the 16-bit range, data with zero bytes and a volatile key. kx is filled in before its
// sibling is added, as growing the list could move it.
Key SampleTree() {
  Key root;
  Key& sw = root.subkeys.emplace_back();
  sw.name = L"Software";
  sw.lastWrite = 133000000000000000ull;
  // The explicit lengths keep the zero bytes, at the first of which a plain literal would end.
  sw.values.push_back({L"", REG_SZ, std::string("d\0\0\0", 4)});
  sw.values.push_back({L"Число", REG_DWORD, std::string("\x2A\0\0\0", 4)});
  Key& kx = sw.subkeys.emplace_back();
  kx.name = L"Kx \U0001F600";
  kx.values.push_back({L"bin", REG_BINARY, std::string("\0\xFF\x01", 3)});
  Key& vol = sw.subkeys.emplace_back();
  vol.name = L"zVolatile";
  vol.isVolatile = true;
  return root;
}

// Compares in order, so swapped siblings count as different. The volatile mark is not compared, so
// callers must remove volatile keys themselves.
bool SameTree(const Key& a, const Key& b) {
  if (a.name != b.name || a.lastWrite != b.lastWrite || a.values.size() != b.values.size() ||
      a.subkeys.size() != b.subkeys.size())
    return false;
  for (std::size_t i = 0; i < a.values.size(); ++i)
    if (a.values[i].name != b.values[i].name || a.values[i].type != b.values[i].type ||
        a.values[i].data != b.values[i].data)
      return false;
  for (std::size_t i = 0; i < a.subkeys.size(); ++i)
    if (!SameTree(a.subkeys[i], b.subkeys[i])) return false;
  return true;
}

TEST(HiveFormat, ChecksumIsStandardCrc32) {
  EXPECT_EQ(0xCBF43926u, kxp::hive::Crc32("123456789"));  // the published check value
  EXPECT_EQ(0u, kxp::hive::Crc32(""));
}

TEST(HiveFormat, EmptyHiveHasTheDocumentedLayout) {
  std::string bytes = kxp::hive::Encode(Key{});
  ASSERT_EQ(24u + 20u, bytes.size());  // header + empty name, time, two counts
  EXPECT_EQ(std::string("KXHV\r\n\x1A\n", 8), bytes.substr(0, 8));
  // From offset 8: version 1, four zero bytes, then 0x14 = 20, the payload length; the checksum
  // follows at 20 to 23, low byte first.
  EXPECT_EQ(std::string("\x01\0\0\0\0\0\0\0\x14\0\0\0", 12), bytes.substr(8, 12));
  std::uint32_t crc = kxp::hive::Crc32(std::string_view(bytes).substr(24));
  EXPECT_EQ(crc & 0xFF, static_cast<unsigned char>(bytes[20]));
  EXPECT_EQ(crc >> 24, static_cast<unsigned char>(bytes[23]));
}

TEST(HiveFormat, TreeRoundTripsWithoutVolatileKeys) {
  Key root = SampleTree();
  // Deep nesting within the limit.
  Key* k = &root.subkeys[0].subkeys[0];
  for (int i = 0; i < 200; ++i) {
    k->subkeys.emplace_back().name = L"d" + std::to_wstring(i);
    // Moves down one level, so the 200 keys form a chain and not a row of siblings.
    k = &k->subkeys.back();
  }
  Key back;
  ASSERT_EQ(DecodeStatus::Ok, kxp::hive::Decode(kxp::hive::Encode(root), back));
  root.subkeys[0].subkeys.pop_back();  // the volatile key is not written
  EXPECT_TRUE(SameTree(root, back));
}

TEST(HiveFormat, DamagedFilesGiveTheirStatus) {
  const std::string good = kxp::hive::Encode(SampleTree());
  const std::string payload = good.substr(24);
  std::string newer = good;
  // Byte 8 is the low byte of the version; the checksum does not cover it, so only the version is
  // wrong.
  newer[8] = 2;
  std::string badCrc = good;
  // One bit in the last payload byte keeps the length right, so the checksum is what fails.
  badCrc.back() ^= 0x01;
  std::string tooDeep = KeyRecord(u"x", 0);
  // Built from the inside out, each round wrapping the last in a parent; the outer record needs an
  // empty name because a named root is refused.
  for (int i = 0; i < 600; ++i) tooDeep = KeyRecord(u"x", 1, tooDeep);
  tooDeep = KeyRecord(u"", 1, tooDeep);
  std::string hugeCount;
  PutName(hugeCount, u"");
  hugeCount.append(8, '\0');
  // Claims about four billion values with no bytes behind them; the reader has to answer that the
  // input is cut short.
  PutU32(hugeCount, 0xFFFFFFFFu);

  struct Case {
    const char* label;
    std::string bytes;
    DecodeStatus expected;
  } cases[] = {
      {"empty file", "", DecodeStatus::TooShort},
      {"cut header", good.substr(0, 23), DecodeStatus::TooShort},
      {"text file", std::string(40, 'a'), DecodeStatus::BadMagic},
      {"newer version", newer, DecodeStatus::NewerVersion},
      {"truncated", good.substr(0, good.size() - 3), DecodeStatus::BadLength},
      {"extra byte", good + "x", DecodeStatus::BadLength},
      {"bit flip", badCrc, DecodeStatus::BadChecksum},
      {"trailing payload", kxp::hive::WrapPayload(payload + "zz"), DecodeStatus::TrailingBytes},
      {"duplicate keys", kxp::hive::WrapPayload(KeyRecord(u"", 2, KeyRecord(u"Ab", 0) + KeyRecord(u"aB", 0))),
       DecodeStatus::DuplicateName},
      {"empty key name", kxp::hive::WrapPayload(KeyRecord(u"", 1, KeyRecord(u"", 0))), DecodeStatus::BadName},
      {"backslash in name", kxp::hive::WrapPayload(KeyRecord(u"", 1, KeyRecord(u"a\\b", 0))), DecodeStatus::BadName},
      {"named root", kxp::hive::WrapPayload(KeyRecord(u"r", 0)), DecodeStatus::BadName},
      {"too deep", kxp::hive::WrapPayload(tooDeep), DecodeStatus::TooDeep},
      {"forged count", kxp::hive::WrapPayload(hugeCount), DecodeStatus::Truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Starts filled, so the check below proves that a failed Decode empties the tree it was given.
    Key root = SampleTree();
    EXPECT_EQ(c.expected, kxp::hive::Decode(c.bytes, root));
    EXPECT_TRUE(root.subkeys.empty() && root.values.empty());
    EXPECT_NE(std::wstring(), kxp::hive::DecodeStatusText(c.expected));
  }
}

// Deterministic mutations of a valid hive, both of the whole file (the
// checksum catches them) and of the payload behind a recomputed checksum (the
// record parser must catch them). Nothing may crash or hang; a success must
// describe a tree that encodes back to a file that decodes again.
TEST(HiveFormat, MutatedFilesNeverCrashTheReader) {
  Key tree = SampleTree();
  for (int i = 0; i < 20; ++i) tree.subkeys[0].values.push_back({L"v" + std::to_wstring(i), REG_SZ, std::string(i, 'q')});
  const std::string good = kxp::hive::Encode(tree);
  const std::string payload = good.substr(24);
  int accepted = 0, refused = 0;
  for (std::uint64_t seed = 0; seed < 4000; ++seed) {
    kxtest::Rng rng(seed);
    const bool behindChecksum = seed % 2 == 1;
    std::string bytes = behindChecksum ? payload : good;
    const int edits = 1 + static_cast<int>(rng.below(4));
    for (int e = 0; e < edits; ++e) {
      switch (rng.below(5)) {
        case 0: bytes[rng.below(bytes.size())] ^= static_cast<char>(1u << rng.below(8)); break;
        case 1: bytes[rng.below(bytes.size())] = static_cast<char>(rng.next()); break;
        case 2: bytes.resize(rng.below(bytes.size() + 1)); break;
        case 3: bytes.insert(rng.below(bytes.size() + 1), 1 + rng.below(8), static_cast<char>(rng.next())); break;
        case 4: {  // overwrite 4 bytes with a large count
          std::size_t at = rng.below(bytes.size() + 1);
          std::string big("\xFF\xFF\xFF\x7F", 4);
          // Near the end fewer than 4 bytes are replaced, so the data grows; at the very end big
          // is appended.
          bytes.replace(at, std::min<std::size_t>(4, bytes.size() - at), big);
          break;
        }
      }
      // The edits that index a byte need at least one, and a cut can leave none.
      if (bytes.empty()) break;
    }
    if (behindChecksum) bytes = kxp::hive::WrapPayload(bytes);
    Key root;
    DecodeStatus s = kxp::hive::Decode(bytes, root);
    if (s == DecodeStatus::Ok) {
      ++accepted;
      Key again;
      // A damaged payload may still be valid; what was read must then survive being written again.
      ASSERT_EQ(DecodeStatus::Ok, kxp::hive::Decode(kxp::hive::Encode(root), again)) << "seed " << seed;
    } else {
      ++refused;
      ASSERT_TRUE(root.subkeys.empty() && root.values.empty()) << "seed " << seed;
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(4000, accepted + refused);
}

// The registry's handling of damaged files on disk.
class HiveOnDisk : public ::testing::Test {
 protected:
  // The folder has to be set before the reload, so that the registry reads from the test's own
  // folder.
  void SetUp() override {
    ::setenv("KX_REGISTRY_DIR", dir.path().c_str(), 1);
    kxp::RegistryReloadForTesting();
  }
  // Reloading after the variable is gone keeps this test's data from reaching the next one.
  void TearDown() override {
    ::unsetenv("KX_REGISTRY_DIR");
    kxp::RegistryReloadForTesting();
  }
  std::string HivePath() const { return dir.file("HKEY_CURRENT_USER.hive"); }

  void WriteValue(const wchar_t* name, DWORD v) {
    HKEY k = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Kx", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4));
    RegCloseKey(k);
  }
  // Gives back the first error: a missing key and a missing value both read as
  // ERROR_FILE_NOT_FOUND, as after a hive was dropped.
  LONG ReadValue(const wchar_t* name, DWORD& v) {
    HKEY k = nullptr;
    LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Kx", 0, KEY_READ, &k);
    if (rc != ERROR_SUCCESS) return rc;
    DWORD size = 4;
    rc = RegQueryValueExW(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size);
    RegCloseKey(k);
    return rc;
  }

  kxtest::TempDir dir;
  kxtest::MessageCapture messages;
};

TEST_F(HiveOnDisk, DamagedHiveIsReportedAndSetAsideUnchanged) {
  WriteValue(L"v", 1);
  std::string hive = kxtest::ReadBytes(HivePath());
  std::string damaged = hive.substr(0, hive.size() / 2);  // a write cut short by a crash of another writer
  kxtest::WriteBytes(HivePath(), damaged);
  kxp::RegistryReloadForTesting();

  DWORD v = 0;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, ReadValue(L"v", v));
  ASSERT_EQ(1u, messages.boxes.size());
  EXPECT_NE(std::wstring::npos, messages.boxes[0].text.find(L"damaged"));
  EXPECT_NE(std::wstring::npos, messages.boxes[0].text.find(L".corrupt-1"));
  EXPECT_EQ(MB_OK | MB_ICONWARNING, messages.boxes[0].type);
  EXPECT_EQ(damaged, kxtest::ReadBytes(HivePath() + ".corrupt-1"));
  // The damaged file was moved and not copied, so its name is free for a fresh hive.
  EXPECT_FALSE(std::filesystem::exists(HivePath()));
  EXPECT_FALSE(kxp::RegistryLastProblem().empty());

  // The registry goes on with a fresh hive; a second damaged file gets the
  // next free name and the first one stays.
  WriteValue(L"w", 2);
  EXPECT_EQ(ERROR_SUCCESS, ReadValue(L"w", v));
  kxtest::WriteBytes(HivePath(), "garbage");
  kxp::RegistryReloadForTesting();
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, ReadValue(L"w", v));
  EXPECT_EQ("garbage", kxtest::ReadBytes(HivePath() + ".corrupt-2"));
  EXPECT_EQ(damaged, kxtest::ReadBytes(HivePath() + ".corrupt-1"));
}

TEST_F(HiveOnDisk, StaleTemporaryFileOfAnInterruptedWriteIsIgnored) {
  WriteValue(L"v", 7);
  // A crash after writing part of the temporary file, before the rename.
  kxtest::WriteBytes(HivePath() + ".tmp.Ab12Cd", kxp::hive::Encode(Key{}).substr(0, 10));
  // One left an hour ago is cleaned up when the hive is read.
  kxtest::WriteBytes(HivePath() + ".tmp.Old999", "x");
  std::filesystem::last_write_time(HivePath() + ".tmp.Old999",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  kxp::RegistryReloadForTesting();
  DWORD v = 0;
  ASSERT_EQ(ERROR_SUCCESS, ReadValue(L"v", v));
  EXPECT_EQ(7u, v);
  EXPECT_TRUE(messages.boxes.empty());
  // Writes go through a new temporary file and leave none behind.
  WriteValue(L"v", 8);
  int temporaries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().find(".tmp.") != std::string::npos) ++temporaries;
  EXPECT_EQ(1, temporaries);  // only the recent one, which may belong to a writer at work
  EXPECT_FALSE(std::filesystem::exists(HivePath() + ".tmp.Old999"));
}

TEST_F(HiveOnDisk, HiveOfANewerVersionIsLeftAloneAndNotOverwritten) {
  WriteValue(L"v", 1);
  std::string hive = kxtest::ReadBytes(HivePath());
  // Raises only the version byte; the hive is otherwise intact, so it must not be treated as
  // damaged.
  hive[8] = 9;
  kxtest::WriteBytes(HivePath(), hive);
  kxp::RegistryReloadForTesting();
  DWORD v = 0;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, ReadValue(L"v", v));
  ASSERT_EQ(1u, messages.boxes.size());
  EXPECT_NE(std::wstring::npos, messages.boxes[0].text.find(L"newer version"));
  HKEY k = nullptr;
  // Creating a key is refused, because saving it would replace a file this version cannot read.
  EXPECT_EQ(ERROR_BADDB,
            RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Kx", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr));
  EXPECT_EQ(hive, kxtest::ReadBytes(HivePath()));
}

// Random damage to the hive file on disk: every registry call answers with a
// status, and the damaged bytes are always kept in a set-aside file.
TEST_F(HiveOnDisk, MutatedHiveFilesOnDiskLoseNothing) {
  WriteValue(L"a", 1);
  WriteValue(L"b", 2);
  const std::string good = kxtest::ReadBytes(HivePath());
  for (std::uint64_t seed = 0; seed < 60; ++seed) {
    kxtest::Rng rng(seed);
    std::string bytes = good;
    // Skips the 24-byte header and uses a nonzero mask, 1 to 255, so exactly one payload byte
    // changes.
    bytes[24 + rng.below(bytes.size() - 24)] ^= static_cast<char>(1 + rng.below(255));
    kxtest::WriteBytes(HivePath(), bytes);
    kxp::RegistryReloadForTesting();
    // Cleared after the reload and yet one box is expected, so the report comes with the first
    // access, not with the reload.
    messages.boxes.clear();
    DWORD v = 0;
    LONG rc = ReadValue(L"a", v);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, rc) << "seed " << seed;  // the checksum always catches one changed byte
    ASSERT_EQ(1u, messages.boxes.size());
    // Set-aside files pile up, so seed 0 is kept as .corrupt-1 and seed 59 as .corrupt-60.
    std::string aside = HivePath() + ".corrupt-" + std::to_string(seed + 1);
    EXPECT_EQ(bytes, kxtest::ReadBytes(aside)) << "seed " << seed;
  }
}

}  // namespace
