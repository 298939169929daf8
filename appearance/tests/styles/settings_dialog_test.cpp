// A list of named settings goes to a dialog's persistent data and comes
// back: every type, a negative integer, values the dialog does not hold.
#include <appearance/KxStSettings.h>

#include <foundation/CKxUiDialog.h>
#include <win/Registry.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Remembered : KxStSettings {
  int count = 3;
  int offset = -5;
  double ratio = 0.125;
  CString label = L"Ось 1";
  Remembered() {
    registerValue(CString(L"Count"), &count);
    registerValue(CString(L"Offset"), KxStSettings::kInteger, &offset);
    registerValue(CString(L"Ratio"), &ratio);
    registerValue(CString(L"Label"), &label);
  }
};

class SettingsDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("kx_stsettings_" + std::to_string(::getpid()));
    ::setenv("KX_REGISTRY_DIR", dir.string().c_str(), 1);
    kxp::RegistryReloadForTesting();
    dialog.SetDialogName(L"KxTest-SettingsDialog");
  }
  void TearDown() override {
    ::unsetenv("KX_REGISTRY_DIR");
    kxp::RegistryReloadForTesting();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  CKxUiDialog dialog{1};
};

TEST_F(SettingsDialogTest, ValuesRoundTripThroughTheDialogData) {
  Remembered saved;
  saved.count = 42;
  saved.offset = -7;
  saved.ratio = 2.5;
  saved.label = L"Трасса \"A\"";
  saved.saveData(&dialog);

  // As the dialog holds them: the integer as an unsigned number.
  unsigned long raw = 0;
  ASSERT_TRUE(dialog.GetDialogData(L"Offset", raw));
  EXPECT_EQ(raw, 0xFFFFFFF9ul);
  double ratio = 0;
  ASSERT_TRUE(dialog.GetDialogData(L"Ratio", ratio));
  EXPECT_DOUBLE_EQ(ratio, 2.5);

  Remembered loaded;
  loaded.loadData(&dialog);
  EXPECT_EQ(loaded.count, 42);
  EXPECT_EQ(loaded.offset, -7);
  EXPECT_DOUBLE_EQ(loaded.ratio, 2.5);
  EXPECT_EQ(loaded.label, CString(L"Трасса \"A\""));
}

// A value the dialog never saw keeps what it had; one the dialog holds but
// the list does not register is ignored; no dialog changes nothing.
TEST_F(SettingsDialogTest, MissingValuesKeepTheirDefaults) {
  ASSERT_TRUE(dialog.SetDialogData(L"Count", 9ul));
  ASSERT_TRUE(dialog.SetDialogData(L"Unknown", L"x"));
  Remembered loaded;
  loaded.loadData(&dialog);
  EXPECT_EQ(loaded.count, 9);
  EXPECT_EQ(loaded.offset, -5);
  EXPECT_DOUBLE_EQ(loaded.ratio, 0.125);
  EXPECT_EQ(loaded.label, CString(L"Ось 1"));
  loaded.loadData(nullptr);
  loaded.saveData(nullptr);
  EXPECT_EQ(loaded.count, 9);

  // A dialog without a key stores nothing and reads nothing.
  CKxUiDialog nameless(1);
  Remembered other;
  other.count = 1;
  other.saveData(&nameless);
  other.loadData(&nameless);
  EXPECT_EQ(other.count, 1);
}

// Registration by name and type: a name registered twice keeps its first
// value, a type outside the three registers nothing; what the dialog holds
// afterwards shows which values the list has.
TEST_F(SettingsDialogTest, RegistrationByNameAndType) {
  struct Listed : KxStSettings {
    int n = 1;
    double d = 2.0;
    CString s = L"x";
    Listed() {
      registerValue(CString(L"N"), &n);
      registerValue(CString(L"D"), KxStSettings::kDouble, &d);
      registerValue(CString(L"S"), &s);
      registerValue(CString(L"N"), &s);
      registerValue(CString(L"Bad"), static_cast<KxStSettings::ValueType>(7), &n);
    }
  } listed;
  listed.saveData(&dialog);
  unsigned long n = 0;
  double d = 0;
  CString s;
  EXPECT_TRUE(dialog.GetDialogData(L"N", n));
  EXPECT_EQ(n, 1ul);
  EXPECT_TRUE(dialog.GetDialogData(L"D", d));
  EXPECT_DOUBLE_EQ(d, 2.0);
  EXPECT_TRUE(dialog.GetDialogData(L"S", s));
  EXPECT_EQ(s, CString(L"x"));
  EXPECT_FALSE(dialog.GetDialogData(L"Bad", n));

  // A value at a null address would be written through (a crash): it is
  // not registered, so the dialog neither gets it nor gives it back.
  struct Holed : KxStSettings {
    int n = 6;
    Holed() {
      registerValue(CString(L"Hole"), static_cast<int*>(nullptr));
      registerValue(CString(L"N2"), &n);
    }
  } holed;
  holed.saveData(&dialog);
  EXPECT_FALSE(dialog.GetDialogData(L"Hole", n));
  ASSERT_TRUE(dialog.SetDialogData(L"Hole", 5ul));
  ASSERT_TRUE(dialog.SetDialogData(L"N2", 8ul));
  holed.loadData(&dialog);
  EXPECT_EQ(holed.n, 8);
}

}  // namespace
