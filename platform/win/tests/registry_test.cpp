/*
 * Drives the registry functions end to end against hive files in a folder of the test's own, and
 * checks the result codes, sizes and data a Win32 caller would rely on. The fixture names the
 * folder in an environment variable and then reloads the registry, in that order; the tests that
 * switch folders do the same. Tests write through key handles, read back, and often reload in
 * between to play a process restart, which separates what reached the file from what lived in
 * memory. Sizes need care throughout: text is counted at 2 bytes per UTF-16 unit, while the
 * buffers hold wider wchar_t characters.
 */
#include <win/HiveFile.h>
#include <win/Registry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

using kxtest::TempDir;

// The variable and the registry's loaded state belong to the whole process, so two of these tests
// must not run at once in one process. Each test gets a new fixture object and with it a new
// folder.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KX_REGISTRY_DIR", dir.path().c_str(), 1);
    // Must follow the setenv: it drops whatever an earlier test left loaded, so that the next call
    // works from this test's folder.
    kxp::RegistryReloadForTesting();
  }
  void TearDown() override {
    // Results are ignored on purpose: by now a test may have deleted the key behind a handle. A
    // handle a test closes itself must stay out of this list, or it would be closed twice.
    for (HKEY k : opened) RegCloseKey(k);
    ::unsetenv("KX_REGISTRY_DIR");
    // Runs while dir still exists, because members are destroyed only after TearDown.
    kxp::RegistryReloadForTesting();
  }

  // Creates the key with any missing parents and leaves the closing to TearDown. A failure is
  // recorded without stopping the test, since a function that returns a value cannot use ASSERT;
  // the caller then gets null.
  HKEY Create(const wchar_t* path, REGSAM sam = KEY_ALL_ACCESS, DWORD* disposition = nullptr,
              HKEY root = HKEY_CURRENT_USER) {
    HKEY k = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, path, 0, nullptr, 0, sam, nullptr, &k, disposition));
    if (k) opened.push_back(k);
    return k;
  }
  // Hands the code back instead of checking it, so a caller can expect either outcome. Only a
  // successful open is queued for closing.
  LONG Open(const wchar_t* path, REGSAM sam, HKEY* out, HKEY root = HKEY_CURRENT_USER) {
    LONG rc = RegOpenKeyExW(root, path, 0, sam, out);
    if (rc == ERROR_SUCCESS) opened.push_back(*out);
    return rc;
  }

  TempDir dir;
  kxtest::MessageCapture messages;
  std::vector<HKEY> opened;
};

// Takes the length explicitly because registry text may come back without a terminating null.
std::wstring Wstr(const wchar_t* s, std::size_t n) { return std::wstring(s, n); }

// One value to write and read back. bytes holds text as wchar_t and storedSize counts it in
// UTF-16, so the two differ: 12 characters are 48 bytes here at 4 bytes each, but 24 in the
// registry.
struct KindCase {
  const char* label;
  DWORD type;
  std::vector<BYTE> bytes;  // what RegSetValueEx receives
  DWORD storedSize;         // the size the registry reports (UTF-16 bytes for strings)
};

// Copies exactly the characters in the string's size; a terminator is included only if the caller
// appended one.
std::vector<BYTE> WideBytes(const std::wstring& s) {
  std::vector<BYTE> b(s.size() * sizeof(wchar_t));
  std::memcpy(b.data(), s.data(), b.size());
  return b;
}

// The caller-side byte size of a wide text for the registry: 2 per character.
DWORD Cb(const std::wstring& s) { return static_cast<DWORD>(s.size() * 2); }

// Builds the table anew on each call, so the check after the restart compares against fresh data
// and not against anything the first pass touched.
std::vector<KindCase> KindCases() {
  // The null is appended by hand because size() does not count a string's own terminator, and it
  // is meant to be stored: 11 + 1 characters give 24 bytes.
  const std::wstring cyr = std::wstring(L"Привет, мир") + L'\0';
  const std::wstring expand = std::wstring(L"%HOME%\\Kx") + L'\0';
  // The length is needed because construction from a pointer alone would stop at the first null
  // and keep just "one". 3 + 1 + 3 + 1 characters and the closing null make 9, so 18 bytes.
  const std::wstring multi(L"one\0two\0\0", 9);
  const std::wstring emoji = std::wstring(L"a\U0001F600b") + L'\0';  // one character above U+FFFF
  const DWORD dw = 0xDEADBEEFu;
  const ULONGLONG qw = 0x0123456789ABCDEFull;
  std::vector<BYTE> dwb(4), qwb(8);
  std::memcpy(dwb.data(), &dw, 4);
  std::memcpy(qwb.data(), &qw, 8);
  return {
      {"sz", REG_SZ, WideBytes(cyr), 24},            // 11 characters + null, 2 bytes each
      {"expand_sz", REG_EXPAND_SZ, WideBytes(expand), 20},
      {"multi_sz", REG_MULTI_SZ, WideBytes(multi), 18},
      {"surrogate_pair", REG_SZ, WideBytes(emoji), 10},  // a, pair (2 units), b, null
      {"dword", REG_DWORD, dwb, 4},
      {"qword", REG_QWORD, qwb, 8},
      {"binary", REG_BINARY, {0x00, 0xFF, 0x10, 0x00, 0x7F}, 5},
      {"empty_binary", REG_BINARY, {}, 0},
  };
}

// Gives the size a Win32 caller would pass: 2 bytes per wchar_t for text, the plain byte count
// otherwise. It can differ from storedSize: the emoji case has 4 characters, so 16 / 4 * 2 = 8 is
// passed, yet 10 is reported because one character becomes two UTF-16 units.
DWORD CallerSize(const KindCase& c) {
  bool isString = c.type == REG_SZ || c.type == REG_EXPAND_SZ || c.type == REG_MULTI_SZ;
  return isString ? static_cast<DWORD>(c.bytes.size() / sizeof(wchar_t) * 2) : static_cast<DWORD>(c.bytes.size());
}

TEST_F(RegistryTest, EveryValueKindRoundTripsWithWin32SizesAndSurvivesRestart) {
  // The trailing backslash is accepted here; the reopening below leaves it out and must reach the
  // same key.
  const wchar_t* keyPath = L"Software\\АРДЕНТА\\LORVANE ZIVEV\\20.0\\";
  HKEY k = Create(keyPath);
  ASSERT_NE(nullptr, k);
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.label);
    std::wstring name = kxtest::TempDir::Wide(c.label);
    // For the empty value the data pointer may be null, which has to be accepted when the size is
    // 0.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(k, name.c_str(), 0, c.type, c.bytes.data(), CallerSize(c)));

    DWORD type = 0, size = 0;
    // Without a data buffer the call reports just the type and the needed size.
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(k, name.c_str(), nullptr, &type, nullptr, &size));
    EXPECT_EQ(c.type, type);
    EXPECT_EQ(c.storedSize, size);

    // A buffer as large as the caller's data (strings: 4 bytes per wchar_t here).
    std::vector<BYTE> out(c.bytes.size() + 8, 0xCC);
    // The size passed is in registry bytes, not the real length of out. For the emoji case 10
    // means up to 5 characters, or 20 real bytes, and the 16 + 8 bytes of out can hold them.
    DWORD outSize = size;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(k, name.c_str(), nullptr, &type, out.data(), &outSize));
    EXPECT_EQ(size, outSize);
    // The 0xCC filling makes bytes that were never written show up as a mismatch.
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), out.begin()));

    // A size of 0 is skipped because size - 1 would wrap round to the largest DWORD. For the
    // others, a buffer one byte short must be refused and the full size reported, so a caller can
    // retry.
    if (size > 0) {
      DWORD shortSize = size - 1;
      EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExW(k, name.c_str(), nullptr, &type, out.data(), &shortSize));
      EXPECT_EQ(size, shortSize);
    }
  }

  // A restart: drop the in-memory state and read the hive file again.
  kxp::RegistryReloadForTesting();
  HKEY again = nullptr;
  // Both the Latin and the Cyrillic parts change case, so the names read from the file must still
  // match without regard to case.
  ASSERT_EQ(ERROR_SUCCESS, Open(L"SOFTWARE\\ардента\\lorvane zivev\\20.0", KEY_READ, &again));
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.label);
    std::wstring name = kxtest::TempDir::Wide(c.label);
    std::vector<BYTE> out(c.bytes.size() + 8, 0xCC);
    // The exact stored size must be enough; no spare room for an extra null may be demanded.
    DWORD type = 0, size = static_cast<DWORD>(c.storedSize);
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(again, name.c_str(), nullptr, &type, out.data(), &size));
    EXPECT_EQ(c.type, type);
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), out.begin()));
  }
  EXPECT_TRUE(kxp::RegistryLastProblem().empty());
  EXPECT_TRUE(messages.boxes.empty());
}

// The settings store writes numbers as text without a terminating null and
// reads them with a buffer of "size / 2" characters.
TEST_F(RegistryTest, TextWithoutTerminatorReadsBackWithHalfSizeBuffer) {
  HKEY k = Create(L"Software\\Kx\\TreeListCtrl_1");
  const std::wstring text = L"1.50000000000000000000";
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExW(k, L"ColumnWidth_0", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text.data()), Cb(text)));
  DWORD size = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(k, L"ColumnWidth_0", nullptr, nullptr, nullptr, &size));
  // The stored size is that of the text alone: no null is added to it.
  EXPECT_EQ(2 * text.size(), size);
  // Exactly as many characters as the text, with no room for a terminator, hence the comparison by
  // length below.
  std::vector<wchar_t> buf(size / 2);
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(k, L"ColumnWidth_0", nullptr, nullptr, reinterpret_cast<BYTE*>(buf.data()), &size));
  EXPECT_EQ(text, Wstr(buf.data(), buf.size()));

  // The default value (null or empty name) is an ordinary value.
  const std::wstring def = L"d";
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(def.data()), Cb(def)));
  wchar_t one[4] = {};
  // Counts 2 bytes for each of the 4 elements, giving 8, whatever the real size of wchar_t. The
  // size that comes back is 2, which leaves out the added null.
  DWORD oneSize = KXP_REG_CB(one);
  EXPECT_EQ(8u, oneSize);
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(k, L"", nullptr, nullptr, reinterpret_cast<BYTE*>(one), &oneSize));
  EXPECT_EQ(2u, oneSize);
  EXPECT_STREQ(L"d", one);  // ended with a null because the buffer had room
}

TEST_F(RegistryTest, MissingKeysValuesAndBadArgumentsGiveWin32Codes) {
  HKEY k = nullptr;
  HKEY sentinel = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234));
  // A non-null start value makes it visible that a failed open sets the output handle to null.
  k = sentinel;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Nowhere", 0, KEY_READ, &k));
  EXPECT_EQ(nullptr, k);

  HKEY key = Create(L"Software\\Kx");
  DWORD size = 0, value = 5;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(key, L"Missing", nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueW(key, L"Missing"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyW(key, L"Missing"));
  // The value has to exist, so that the refusals of the next two queries come from their arguments
  // and not from a missing name.
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"N", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4));
  DWORD reserved = 0;
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegQueryValueExW(key, L"N", &reserved, nullptr, nullptr, &size));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegQueryValueExW(key, L"N", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), nullptr));
  // Text must be a whole number of 2-byte units, so 3 bytes are refused.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExW(key, L"S", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"ab"), 3));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExW(key, L"S", 0, REG_BINARY, nullptr, 4));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, nullptr));
  // Empty path parts are refused in the middle and at the start, unlike the single trailing
  // backslash that other tests use.
  EXPECT_EQ(ERROR_BAD_PATHNAME, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\\\Kx", 0, KEY_READ, &k));
  EXPECT_EQ(ERROR_BAD_PATHNAME, RegOpenKeyExW(HKEY_CURRENT_USER, L"\\Software", 0, KEY_READ, &k));
  // A single key name may have at most 255 characters; 256 is the first length refused.
  EXPECT_EQ(ERROR_INVALID_PARAMETER,
            RegCreateKeyExW(HKEY_CURRENT_USER, std::wstring(256, L'x').c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, nullptr));

  EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExW(sentinel, L"N", nullptr, nullptr, nullptr, &size));
  HKEY once = nullptr;
  // Opened directly and not through Open, because the test closes this handle itself.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &once));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(once));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(once));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_CURRENT_USER));  // predefined keys close quietly
}

TEST_F(RegistryTest, NamesIgnoreCaseKeepSpellingAndReportDisposition) {
  DWORD disposition = 0;
  Create(L"Software\\Kx\\Settings", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
  // Different case and a trailing backslash must lead to the existing key, not create a second
  // one.
  HKEY same = Create(L"SOFTWARE\\kx\\SETTINGS\\", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);

  const std::wstring v = L"x";
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(same, L"Width", 0, REG_SZ, reinterpret_cast<const BYTE*>(v.data()), Cb(v)));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(same, L"WIDTH", 0, REG_SZ, reinterpret_cast<const BYTE*>(v.data()), Cb(v)));
  DWORD values = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(same, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                                            nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(1u, values);  // one value, written twice
  wchar_t name[32];
  DWORD nameLen = 32;
  ASSERT_EQ(ERROR_SUCCESS, RegEnumValueW(same, 0, name, &nameLen, nullptr, nullptr, nullptr, nullptr));
  EXPECT_STREQ(L"Width", name);  // first spelling kept

  HKEY sw = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, Open(L"software", KEY_READ, &sw));
  nameLen = 32;
  ASSERT_EQ(ERROR_SUCCESS, RegEnumKeyExW(sw, 0, name, &nameLen, nullptr, nullptr, nullptr, nullptr));
  EXPECT_STREQ(L"Kx", name);

  // Cyrillic letters match across case too.
  Create(L"Software\\Настройки");
  HKEY cyr = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, Open(L"SOFTWARE\\НАСТРОЙКИ", KEY_READ, &cyr));
}

TEST_F(RegistryTest, EnumerationOrderBufferRulesAndKeyInfo) {
  HKEY k = Create(L"Software\\Enum");
  // Created out of alphabetical order, so the sorted result expected below cannot be mere creation
  // order.
  for (const wchar_t* sub : {L"beta", L"Alpha", L"gamma"}) Create((std::wstring(L"Software\\Enum\\") + sub).c_str());
  std::vector<std::wstring> keys;
  wchar_t name[16];
  for (DWORD i = 0;; ++i) {
    // Reset on every pass: the call takes the buffer's capacity in and puts the name's length,
    // without the null, in its place.
    DWORD len = 16;
    FILETIME ft{};
    LONG rc = RegEnumKeyExW(k, i, name, &len, nullptr, nullptr, nullptr, &ft);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(ERROR_SUCCESS, rc);
    EXPECT_EQ(std::wcslen(name), len);
    // FILETIME counts 100 ns steps from 1601, so any present-day time has a non-zero high half.
    EXPECT_NE(0u, ft.dwHighDateTime);
    keys.push_back(name);
  }
  EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"beta", L"gamma"}), keys);
  DWORD tiny = 5;  // "Alpha" needs 6 with its null
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyExW(k, 0, name, &tiny, nullptr, nullptr, nullptr, nullptr));

  const DWORD d = 7;
  const std::wstring s = std::wstring(L"longest text") + L'\0';
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(k, L"zeta", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), 4));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(k, L"a", 0, REG_SZ, reinterpret_cast<const BYTE*>(s.data()), Cb(s)));
  // Values enumerate in creation order.
  DWORD len = 16, type = 0, data = 0, dataSize = 4;
  ASSERT_EQ(ERROR_SUCCESS, RegEnumValueW(k, 0, name, &len, nullptr, &type, reinterpret_cast<BYTE*>(&data), &dataSize));
  EXPECT_STREQ(L"zeta", name);
  EXPECT_EQ(REG_DWORD, type);
  EXPECT_EQ(7u, data);
  len = 16;
  dataSize = 4;
  // The text takes 13 characters with its null, so 26 bytes, and 4 are offered. The needed size is
  // reported in dataSize.
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueW(k, 1, name, &len, nullptr, &type, reinterpret_cast<BYTE*>(&data), &dataSize));
  EXPECT_EQ(26u, dataSize);
  len = 16;
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumValueW(k, 2, name, &len, nullptr, nullptr, nullptr, nullptr));

  DWORD subKeys = 0, maxSub = 0, values = 0, maxName = 0, maxData = 0;
  // The longest names are counted in characters without a null, the longest data in bytes with the
  // null that was stored.
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &values,
                                            &maxName, &maxData, nullptr, nullptr));
  EXPECT_EQ(3u, subKeys);
  EXPECT_EQ(5u, maxSub);  // "Alpha", "gamma"
  EXPECT_EQ(2u, values);
  EXPECT_EQ(4u, maxName);  // "zeta"
  EXPECT_EQ(26u, maxData);
}

TEST_F(RegistryTest, DeleteRulesFollowWin32) {
  HKEY parent = Create(L"Software\\Del");
  HKEY child = Create(L"Software\\Del\\Child\\Grandchild");
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyW(parent, L"Child"));  // has a subkey
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(parent, L"Child\\Grandchild"));
  // The handle of the deleted key is now stale.
  DWORD size = 0;
  // A deleted key gives its own code, distinct from the one for a handle that was closed or never
  // issued.
  EXPECT_EQ(ERROR_KEY_DELETED, RegQueryValueExW(child, L"x", nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(parent, L"CHILD"));
  HKEY gone = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(parent, L"Child", 0, KEY_READ, &gone));

  Create(L"Software\\Del\\T\\a\\b");
  Create(L"Software\\Del\\T\\c");
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteTreeW(parent, L"T"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(parent, L"T", 0, KEY_READ, &gone));
  // An empty name means the key of the handle itself, here the root.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyW(HKEY_CURRENT_USER, L""));  // a hive root stays
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegDeleteKeyW(parent, nullptr));

  // Deletions reach the file.
  kxp::RegistryReloadForTesting();
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Del\\Child", 0, KEY_READ, &gone));
  HKEY del = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, Open(L"Software\\Del", KEY_READ, &del));
}

TEST_F(RegistryTest, AccessRightsOfTheHandleAreEnforced) {
  Create(L"Software\\Acc\\Existing");
  HKEY ro = nullptr;
  // The 64-bit view flag is accepted beside the rights and grants nothing more, as the refusals
  // below show.
  ASSERT_EQ(ERROR_SUCCESS, Open(L"Software\\Acc", KEY_READ | KEY_WOW64_64KEY, &ro));
  const DWORD v = 1;
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegSetValueExW(ro, L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyW(ro, L"Existing"));
  HKEY sub = nullptr;
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegCreateKeyExW(ro, L"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr));
  // Opening an existing subkey through RegCreateKeyEx needs no create right.
  DWORD disposition = 0;
  EXPECT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(ro, L"Existing", 0, nullptr, 0, KEY_READ, nullptr, &sub, &disposition));
  EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
  RegCloseKey(sub);

  HKEY wo = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, Open(L"Software\\Acc", KEY_WRITE, &wo));
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(wo, L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4));
  DWORD size = 0;
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegQueryValueExW(wo, L"v", nullptr, nullptr, nullptr, &size));
  // The older read-only handle sees what was written through the other one, as both refer to the
  // same key.
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(ro, L"v", nullptr, nullptr, nullptr, &size));
}

TEST_F(RegistryTest, VolatileKeysLiveOnlyInMemory) {
  HKEY v = nullptr;
  // Called directly because Create always passes 0 as options; the handle is therefore queued for
  // closing by hand.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, L"Volatile", 0, nullptr, REG_OPTION_VOLATILE,
                                           KEY_ALL_ACCESS, nullptr, &v, nullptr));
  opened.push_back(v);
  HKEY child = nullptr;
  // A lasting key under a volatile one would lose its parent at the next restart, so it is
  // refused.
  EXPECT_EQ(ERROR_CHILD_MUST_BE_VOLATILE,
            RegCreateKeyExW(v, L"Lasting", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr));
  // The counterpart for the reload: the same name directly under the root is allowed and must
  // survive.
  Create(L"Lasting");
  kxp::RegistryReloadForTesting();
  HKEY probe = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, L"Volatile", 0, KEY_READ, &probe));
  EXPECT_EQ(ERROR_SUCCESS, Open(L"Lasting", KEY_READ, &probe));
}

TEST_F(RegistryTest, HivesAreSeparateFiles) {
  Create(L"Software\\Machine", KEY_ALL_ACCESS, nullptr, HKEY_LOCAL_MACHINE);
  HKEY k = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Machine", 0, KEY_READ, &k));
  // No reload or close comes first: creating the key must already have written its hive, and the
  // failed open must leave no content in the other one.
  EXPECT_FALSE(kxtest::ReadBytes(dir.file("HKEY_LOCAL_MACHINE.hive")).empty());
  EXPECT_TRUE(kxtest::ReadBytes(dir.file("HKEY_CURRENT_USER.hive")).empty());
  EXPECT_EQ(dir.wpath(), kxp::RegistryFolder());
}

TEST_F(RegistryTest, FailedWriteKeepsTheModelUnchanged) {
  HKEY k = Create(L"Software\\W");
  const DWORD one = 1, two = 2;
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(k, L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4));
  // Replace the hive folder by a plain file: every later write must fail.
  std::string hive = kxtest::ReadBytes(dir.file("HKEY_CURRENT_USER.hive"));
  ::setenv("KX_REGISTRY_DIR", dir.file("blocker/registry").c_str(), 1);
  // With a plain file called blocker in place, the folder blocker/registry cannot be made, so
  // writes fail whatever the user's permissions.
  kxtest::WriteBytes(dir.file("blocker"), "not a folder");
  kxp::RegistryReloadForTesting();
  HKEY k2 = nullptr;
  EXPECT_EQ(ERROR_CANTWRITE, RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\W2", 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &k2, nullptr));
  EXPECT_EQ(nullptr, k2);
  EXPECT_FALSE(kxp::RegistryLastProblem().empty());
  HKEY probe = nullptr;
  // The key whose write failed must not linger in memory either.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\W2", 0, KEY_READ, &probe));

  // Back to the real folder: the old value is intact; a failing write there
  // (folder made unusable) leaves the value as it was.
  ::setenv("KX_REGISTRY_DIR", dir.path().c_str(), 1);
  kxp::RegistryReloadForTesting();
  DWORD got = 0, size = 4;
  // The handle was opened before both reloads and still has to find its key.
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(k, L"v", nullptr, nullptr, reinterpret_cast<BYTE*>(&got), &size));
  EXPECT_EQ(1u, got);
  ::setenv("KX_REGISTRY_DIR", dir.file("blocker/registry").c_str(), 1);
  kxp::RegistryReloadForTesting();
  // Only failure is required, not a particular code: with the blocked folder loaded, the key
  // itself may be missing too.
  EXPECT_NE(ERROR_SUCCESS, RegSetValueExW(k, L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4));
  // Compares the whole file with the copy taken before the first blocked write, so a partial
  // change would show as well.
  EXPECT_EQ(hive, kxtest::ReadBytes(dir.file("HKEY_CURRENT_USER.hive")));
}

TEST_F(RegistryTest, ChangesByAnotherWriterAreSeenOnTheNextCall) {
  HKEY k = Create(L"Software\\Shared");
  const DWORD one = 1;
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(k, L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4));

  // Another process writes a hive where the value is 2 (and its size differs).
  kxp::hive::Key root;
  // The root stands for HKEY_CURRENT_USER itself and needs no name; paths begin with its subkeys.
  kxp::hive::Key& sw = root.subkeys.emplace_back();
  sw.name = L"Software";
  kxp::hive::Key& shared = sw.subkeys.emplace_back();
  shared.name = L"Shared";
  // The length 4 keeps the zero bytes, which a plain C string would cut off. The low byte comes
  // first, so this reads as 2.
  shared.values.push_back({L"v", REG_DWORD, std::string("\x02\x00\x00\x00", 4)});
  shared.values.push_back({L"w", REG_DWORD, std::string("\x03\x00\x00\x00", 4)});
  kxtest::WriteBytes(dir.file("HKEY_CURRENT_USER.hive.new"), kxp::hive::Encode(root));
  // Renaming over the old file swaps it in one step, so a reader finds either the old hive or the
  // new one, never half of one.
  ASSERT_EQ(0, std::rename(dir.file("HKEY_CURRENT_USER.hive.new").c_str(), dir.file("HKEY_CURRENT_USER.hive").c_str()));

  DWORD got = 0, size = 4;
  // There is deliberately no reload before this: the query itself must notice the changed file,
  // through a handle opened earlier.
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(k, L"v", nullptr, nullptr, reinterpret_cast<BYTE*>(&got), &size));
  EXPECT_EQ(2u, got);
}

}  // namespace
