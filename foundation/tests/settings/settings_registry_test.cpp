// Settings in the registry: key placement, the stored text of each kind,
// reads of missing and odd values, and the range rules of the Init operations.
#include "FoundationTestSupport.h"

#include <foundation/KxBsServices.h>
#include <foundation/KxBsSettingsRegistry.h>

#include <win/Registry.h>

#include <climits>
#include <cmath>
#include <vector>

using namespace fndtest;

namespace {

// Checks a settings store that keeps its values as text under a registry key of the current user.
// Tests write through the store and look at the raw value with ReadRaw, or plant raw text with
// WriteRaw and read it through the store, so both directions are checked apart from each other. A
// store needs a successful SetSettingsKey before its reads and writes work. Read calls report
// whether a value was found, while Init calls keep the caller's default if the value is missing or
// out of range. This key serves the tests that do not need one below the product key.
constexpr const wchar_t* kKey = L"Software\\KxFndTest\\Settings";

// The raw value as stored: kind and UTF-16 text (no terminator added).
struct RawValue {
  DWORD type = 0;
  DWORD bytes = 0;
  std::wstring text;
};

// Returns false if the key or value is missing, or if the value exceeds the 255 two-byte
// characters offered to the query. The key is closed before the result is checked, so no return
// path leaves it open.
bool ReadRaw(const CString& key, const wchar_t* name, RawValue& out) {
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  std::vector<wchar_t> buffer(256, L'\0');
  DWORD size = 2 * 255;
  const LSTATUS rc = RegQueryValueExW(h, name, nullptr, &out.type, reinterpret_cast<LPBYTE>(buffer.data()), &size);
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS) return false;
  out.bytes = size;
  out.text.assign(buffer.data(), size / 2);
  return true;
}

// Stores the text without its terminator, as the store itself does; empty text makes a value of
// zero bytes, not a missing one. A failed ASSERT leaves only this function, so the calling test
// runs on.
void WriteRaw(const CString& key, const wchar_t* name, const std::wstring& text) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() * 2)),
            ERROR_SUCCESS);
  RegCloseKey(h);
}

// A store that shows its key fields to the tests.
struct RegistryStore : KxBsSettingsRegistry {
  using KxBsSettingsRegistry::m_bKeyOpen;
  using KxBsSettingsRegistry::m_strKeyPath;
};

class SettingsRegistryTest : public ::testing::Test {
protected:
  // The test framework builds a new fixture for each test, and with it a new TempRegistry.
  TempRegistry mRegistry;
};

}  // namespace

TEST_F(SettingsRegistryTest, RelativeKeysGoBelowTheProductKeyOnce) {
  const CString product = kxbsRegistryProductKey();
  EXPECT_EQ(product, L"Software\\АРДЕНТА\\LORVANE ZIVEV\\20.0\\");
  RegistryStore store;
  // With 1 the name is taken relative to the product key, which already ends in a backslash. With
  // 0, as for kKey below, the path is used as given.
  ASSERT_EQ(store.SetSettingsKey(L"TreeListCtrl_1", 1), 1);
  EXPECT_EQ(store.m_strKeyPath, product + L"TreeListCtrl_1");
  // A path that already starts with the product key is not prefixed a second time.
  ASSERT_EQ(store.SetSettingsKey(product + L"TreeListCtrl_2", 1), 1);
  EXPECT_EQ(store.m_strKeyPath, product + L"TreeListCtrl_2");
  ASSERT_EQ(store.SetSettingsKey(kKey, 0), 1);
  EXPECT_EQ(store.m_strKeyPath, kKey);
  // The key exists now (created), and a second store opens it.
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, product + L"TreeListCtrl_1", 0, KEY_READ, &h), ERROR_SUCCESS);
  RegCloseKey(h);
}

TEST_F(SettingsRegistryTest, ValuesAreStoredAsTextWithoutTerminator) {
  KxBsSettingsRegistry store;
  ASSERT_EQ(store.SetSettingsKey(kKey, 0), 1);
  ASSERT_EQ(store.WriteSettingsInteger(L"Int", -42), 1);
  // Unsigned numbers are stored through their signed form: 3000000000 - 4294967296 = -1294967296.
  ASSERT_EQ(store.WriteSettingsInteger(L"Big", 3000000000u), 1);
  ASSERT_EQ(store.WriteSettingsDouble(L"Double", 1.5), 1);
  ASSERT_EQ(store.WriteSettingsString(L"Expand", L"%TEMP%\\x", 1), 1);
  ASSERT_EQ(store.WriteSettingsString(L"Plain", L"Текст", 0), 1);
  struct Case {
    const wchar_t* name;
    DWORD type;
    std::wstring text;
  };
  // Numbers are stored as REG_EXPAND_SZ, like strings written with flag 1; flag 0 gives REG_SZ.
  // %TEMP% stays unexpanded in the stored text.
  const Case cases[] = {{L"Int", REG_EXPAND_SZ, L"-42"},
                        {L"Big", REG_EXPAND_SZ, L"-1294967296"},
                        {L"Double", REG_EXPAND_SZ, L"1.50000000000000000000"},
                        {L"Expand", REG_EXPAND_SZ, L"%TEMP%\\x"},
                        {L"Plain", REG_SZ, L"Текст"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kxp::WideToUtf8(c.name));
    RawValue raw;
    ASSERT_TRUE(ReadRaw(kKey, c.name, raw));
    EXPECT_EQ(raw.type, c.type);
    EXPECT_EQ(raw.text, c.text);
    // Two bytes per character and none for a terminator, so "-42" takes 6 bytes.
    EXPECT_EQ(raw.bytes, c.text.size() * 2);
  }
}

TEST_F(SettingsRegistryTest, RoundTripsOfEveryKind) {
  KxBsSettingsRegistry writer;
  ASSERT_EQ(writer.SetSettingsKey(L"RoundTrip", 1), 1);
  const double doubles[] = {0.1, -2.75, 1e-7, 123456.5};
  for (double d : doubles) {
    writer.WriteSettingsDouble(L"D", d);
    double back = 0;
    ASSERT_EQ(writer.ReadSettingsDouble(L"D", back), 1);
    // Twenty decimals are stored, so 1e-7 keeps about 14 significant digits. The tolerance is
    // absolute up to 1 and grows with larger numbers, to about 1.2e-10 for 123456.5.
    EXPECT_NEAR(back, d, 1e-15 * std::max(1.0, std::fabs(d)));
  }
  for (int v : {0, 1, -1, INT_MAX, INT_MIN}) {
    writer.WriteSettingsInteger(L"I", v);
    // 7 is not among the tested values, so a read that left the variable alone would fail the
    // comparison.
    int back = 7;
    ASSERT_EQ(writer.ReadSettingsInteger(L"I", back), 1);
    EXPECT_EQ(back, v);
  }
  // The values from 2147483648 up pass through negative text: 4294967295 is stored as -1 and must
  // come back as 4294967295.
  for (unsigned v : {0u, 2147483647u, 2147483648u, 4294967295u}) {
    writer.WriteSettingsInteger(L"U", v);
    unsigned back = 7;
    ASSERT_EQ(writer.ReadSettingsInteger(L"U", back), 1);
    EXPECT_EQ(back, v);
  }
  writer.WriteSettingsString(L"S", L"строка с пробелами", 0);
  CString s;
  ASSERT_EQ(writer.ReadSettingsString(L"S", s), 1);
  EXPECT_EQ(s, L"строка с пробелами");
}

TEST_F(SettingsRegistryTest, MissingValuesAndClosedKeysChangeNothing) {
  RegistryStore store;
  int i = 5;
  EXPECT_EQ(store.ReadSettingsInteger(L"Int", i), 0);  // no key open
  // Writing without an open key fails as well; the store does not open one by itself.
  EXPECT_EQ(store.WriteSettingsInteger(L"Int", 1), 0);
  ASSERT_EQ(store.SetSettingsKey(kKey, 0), 1);
  double d = 2.5;
  unsigned u = 9;
  CString s = L"default";
  EXPECT_EQ(store.ReadSettingsInteger(L"Missing", i), 0);
  EXPECT_EQ(store.ReadSettingsInteger(L"Missing", u), 0);
  EXPECT_EQ(store.ReadSettingsDouble(L"Missing", d), 0);
  EXPECT_EQ(store.ReadSettingsString(L"Missing", s), 0);
  // Read and Init differ here: for the same missing value Read returns 0 and Init returns 1, and
  // both leave the default in s.
  EXPECT_EQ(store.InitSettingsString(L"Missing", s), 1);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(u, 9u);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(s, L"default");
  store.CloseSettingsKey();
  EXPECT_EQ(store.m_bKeyOpen, 0);
  EXPECT_EQ(store.ReadSettingsString(L"Missing", s), 0);
}

// A value whose size can be read but whose bytes do not fit the text buffer (an odd byte count): the
// string read goes straight into the caller's string, which is left empty; numbers keep their value.
TEST_F(SettingsRegistryTest, UnreadableValueEmptiesTheStringButKeepsNumbers) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  // Three bytes are one and a half UTF-16 characters.
  const BYTE odd[3] = {'1', 0, '2'};
  ASSERT_EQ(RegSetValueExW(h, L"Odd", 0, REG_BINARY, odd, 3), ERROR_SUCCESS);
  RegCloseKey(h);
  KxBsSettingsRegistry store;
  ASSERT_EQ(store.SetSettingsKey(kKey, 0), 1);
  CString s = L"previous";
  EXPECT_EQ(store.ReadSettingsString(L"Odd", s), 0);
  EXPECT_TRUE(s.IsEmpty());
  s = L"previous";
  // Init returns 1 here too, although the preset text is lost, so its result does not show that a
  // default survived.
  EXPECT_EQ(store.InitSettingsString(L"Odd", s), 1);
  EXPECT_TRUE(s.IsEmpty());
  int i = 5;
  double d = 2.5;
  EXPECT_EQ(store.ReadSettingsInteger(L"Odd", i), 0);
  EXPECT_EQ(store.ReadSettingsDouble(L"Odd", d), 0);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(d, 2.5);
}

TEST_F(SettingsRegistryTest, TextIsConvertedUpToTheFirstCharacterNotUnderstood) {
  KxBsSettingsRegistry store;
  ASSERT_EQ(store.SetSettingsKey(kKey, 0), 1);
  struct Case {
    std::wstring text;
    int asInt;
    double asDouble;
  };
  // Each type stops where its own syntax ends: "1e3" is 1 as an integer but 1000 as a double, and
  // "2,5" gives 2 for both because of the comma. Text without a number gives 0. 99999999999 does
  // not fit an int and is held at INT_MAX.
  const Case cases[] = {{L"12abc", 12, 12.0}, {L"word", 0, 0.0},   {L"  -7", -7, -7.0},
                        {L"3.75", 3, 3.75},   {L"2,5", 2, 2.0},    {L"", 0, 0.0},
                        {L"1e3", 1, 1000.0},  {L"99999999999", INT_MAX, 99999999999.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kxp::WideToUtf8(c.text));
    WriteRaw(kKey, L"Odd", c.text);
    // -1 is not an expected result, so a variable left unwritten shows up.
    int i = -1;
    double d = -1;
    // The read succeeds even for "word" and for empty text, because the value exists; 0 then comes
    // from the conversion, not from a failure.
    ASSERT_EQ(store.ReadSettingsInteger(L"Odd", i), 1);
    ASSERT_EQ(store.ReadSettingsDouble(L"Odd", d), 1);
    EXPECT_EQ(i, c.asInt);
    EXPECT_DOUBLE_EQ(d, c.asDouble);
  }
}

TEST_F(SettingsRegistryTest, InitTakesOnlyStoredValuesWithinTheRange) {
  KxBsSettingsRegistry store;
  ASSERT_EQ(store.SetSettingsKey(kKey, 0), 1);
  struct Case {
    std::wstring stored;  // empty: no value
    int min, max;
    int expected;  // default is 5
  };
  // Both bounds are inclusive and equal bounds switch the check off, even at 3 and 3 with -3
  // stored. "word" converts to 0, which passes 0 to 10 but fails 1 to 10, where the default 5
  // stays.
  const Case cases[] = {
      {L"11", 0, 10, 5},  {L"11", 0, 0, 11},  {L"10", 0, 10, 10}, {L"0", 0, 10, 0},  {L"-1", 0, 10, 5},
      {L"word", 0, 10, 0}, {L"word", 1, 10, 5}, {L"", 0, 10, 5},   {L"7", 7, 7, 7},   {L"-3", 3, 3, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kxp::WideToUtf8(c.stored) + " in [" + std::to_string(c.min) + "," + std::to_string(c.max) + "]");
    HKEY h = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &h);
    // Removes what the previous case stored, or the case without a value would read it. On the
    // first pass there is nothing to delete, so the result is not checked.
    RegDeleteValueW(h, L"V");
    RegCloseKey(h);
    if (!c.stored.empty()) WriteRaw(kKey, L"V", c.stored);
    int value = 5;
    // The value was changed through another handle while the store kept its key open, so the store
    // has to read the registry at each call.
    EXPECT_EQ(store.InitSettingsInteger(L"V", value, c.min, c.max), 1);
    EXPECT_EQ(value, c.expected);
    unsigned uvalue = 5;
    EXPECT_EQ(store.InitSettingsInteger(L"V", uvalue, c.min, c.max), 1);
    // The unsigned form follows the signed result: -3 becomes 4294967293, and -1 is still refused
    // for 0 to 10.
    EXPECT_EQ(uvalue, static_cast<unsigned>(c.expected));
  }
  store.WriteSettingsDouble(L"D", 2.5);
  double d = 1.25;
  store.InitSettingsDouble(L"D", d, 1.0, 2.0);
  EXPECT_EQ(d, 1.25);
  // The bounds 3.0 and 3.0 are equal, so 2.5 is taken although it lies below them.
  store.InitSettingsDouble(L"D", d, 3.0, 3.0);
  EXPECT_EQ(d, 2.5);
  CString s = L"default";
  store.WriteSettingsString(L"S", L"stored", 0);
  store.InitSettingsString(L"S", s);
  EXPECT_EQ(s, L"stored");
}

TEST_F(SettingsRegistryTest, ASettingsClassKeepsItsDefaultsUntilSomethingValidIsStored) {
  struct Columns : KxBsSettingsRegistry {
    int count = 0;
    double width = 0;
    void SetDefaults() override {
      count = 3;
      width = 80.0;
    }
    int LoadSettings() override {
      // Defaults come first, because the Init calls change a field only for a stored value in
      // range. If the key cannot be opened, the object still holds usable values.
      SetDefaults();
      if (!SetSettingsKey(L"TreeListCtrl_7", 1)) return 0;
      InitSettingsInteger(L"ColumnCount", count, 1, 20);
      InitSettingsDouble(L"ColumnWidth_0", width, 10.0, 500.0);
      return 1;
    }
    int SaveSettings() override {
      if (!SetSettingsKey(L"TreeListCtrl_7", 1)) return 0;
      // The single & runs both writes even if the first returns 0; && would skip the width.
      return WriteSettingsInteger(L"ColumnCount", count) & WriteSettingsDouble(L"ColumnWidth_0", width);
    }
  };
  Columns a;
  ASSERT_EQ(a.LoadSettings(), 1);
  EXPECT_EQ(a.count, 3);
  // SaveSettings does not check ranges, so 25 does reach the registry; the limit of 20 applies on
  // loading.
  a.count = 25;  // out of range: the next load keeps the default
  a.width = 120.5;
  ASSERT_EQ(a.SaveSettings(), 1);
  Columns b;
  ASSERT_EQ(b.LoadSettings(), 1);
  // b starts with count 0, so 3 can only come from SetDefaults. Each field is judged alone: the
  // width 120.5 lies within 10 to 500 and is taken although the count was refused.
  EXPECT_EQ(b.count, 3);
  EXPECT_EQ(b.width, 120.5);
}
