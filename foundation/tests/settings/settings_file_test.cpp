// Settings in INI files: the syntax as read, the file as written, read-only
// use, copies, the range rules, the folder flag, writing the file, and damaged
// input.
#include "FoundationTestSupport.h"

#include <foundation/KxBsServices.h>
#include <foundation/KxBsSettingsFile.h>

#include <clocale>
#include <random>

using namespace fndtest;

namespace {

// Checks a settings store that keeps sections of key and value pairs in memory and moves them to
// and from an INI file. Tests put bytes on disk or fill the store through its write calls, then
// compare the read calls, the section map or the file's bytes. SetSettingsFile picks the path,
// OpenSettingsFile loads it, SetSettingsSection picks the section that reads and writes use, and
// CloseSettingsFile writes the pairs back unless the file was opened read-only. Each test gets its
// own TempDir, where File() gives the wide path for the store and Path() names the same file for
// direct access.
class SettingsFileTest : public ::testing::Test {
protected:
  std::wstring File(const std::string& name = "settings.ini") const { return mDir.wide(name); }
  fs::path Path(const std::string& name = "settings.ini") const { return mDir.path() / name; }

  TempDir mDir;
};

// A store that shows its protected parts to the tests.
struct OpenStore : KxBsSettingsFile {
  using KxBsSettingsFile::SplitString;
  using KxBsSettingsFile::m_mapSections;
  using KxBsSettingsFile::m_strFile;
  using KxBsSettingsFile::m_strFolderValue;
  using KxBsSettingsFile::m_strSection;
};

}  // namespace

TEST_F(SettingsFileTest, ReadsTheWorkedExample) {
  WriteBytes(Path(), "; comment\r\n[Grid]\r\nStep = 5\r\nMode=\r\nno equals sign here\r\n");
  OpenStore store;
  store.SetSettingsFile(File().c_str());
  // The first flag allows a missing file to be created, the second opens the file read-only.
  ASSERT_EQ(store.OpenSettingsFile(false, true), 1);
  ASSERT_EQ(store.m_mapSections.size(), 1u);
  const auto& grid = *store.m_mapSections.at(L"Grid");
  // The comment line and the line without an equals sign leave no pair, while "Mode=" stays as a
  // key with an empty value, so the count is 2.
  ASSERT_EQ(grid.size(), 2u);
  EXPECT_EQ(grid.at(L"Step"), L"5");
  EXPECT_EQ(grid.at(L"Mode"), L"");
  store.SetSettingsSection(L"Grid");
  int step = 0;
  EXPECT_EQ(store.ReadSettingsInteger(L"Step", step), 1);
  EXPECT_EQ(step, 5);
}

TEST_F(SettingsFileTest, SectionAndPairRulesOfTheReader) {
  WriteBytes(Path(),
             "key=before any section\n"
             "[[Grid]]\n"
             "  A = 1  \n"
             "=no key\n"
             "A=2\n"
             "[ ]\n"
             "B=after an empty section name\n"
             "[Other]\n"
             "X=x\n"
             "[Grid]\n"
             "C=3\n"
             "Value=has = inside\n");
  OpenStore store;
  store.SetSettingsFile(File().c_str());
  ASSERT_EQ(store.OpenSettingsFile(false, false), 1);
  // "[[Grid]]" names Grid; the second Grid section replaces the first.
  const auto& grid = *store.m_mapSections.at(L"Grid");
  // Both A lines belonged to the first Grid section and went with it. Only C and Value from the
  // last one remain, so a repeated section is not merged.
  EXPECT_EQ(grid.size(), 2u);
  EXPECT_EQ(grid.at(L"C"), L"3");
  // The line splits at its first equals sign; later ones belong to the value.
  EXPECT_EQ(grid.at(L"Value"), L"has = inside");
  const auto& other = *store.m_mapSections.at(L"Other");
  EXPECT_EQ(other.size(), 1u);
  // Neither the key before the first section nor the empty section name "[ ]" adds an entry to the
  // map.
  EXPECT_EQ(store.m_mapSections.size(), 2u);
}

TEST_F(SettingsFileTest, RepeatedKeyKeepsItsLastValue) {
  WriteBytes(Path(), "[S]\nK=1\nK=2\n");
  KxBsSettingsFile store;
  store.SetSettingsFile(File().c_str());
  store.SetSettingsSection(L"S");
  ASSERT_EQ(store.OpenSettingsFile(false, false), 1);
  CString v;
  ASSERT_EQ(store.ReadSettingsString(L"K", v), 1);
  EXPECT_EQ(v, L"2");
}

TEST_F(SettingsFileTest, WritesSortedSectionsAndKeysWithBlankLinesBetween) {
  OpenStore store;
  store.SetSettingsFile(File().c_str());
  ASSERT_EQ(store.OpenSettingsFile(true, false), 1);
  // The sections are filled in the order b, B, a, so the sorted file below cannot come from
  // insertion order. It also shows that b and B are two sections.
  store.SetSettingsSection(L"b");
  store.WriteSettingsString(L"z", L"1");
  store.WriteSettingsString(L"  a  ", L" spaced ");  // key trimmed, value kept
  store.SetSettingsSection(L"B");
  store.WriteSettingsInteger(L"n", -3);
  store.SetSettingsSection(L"a");
  store.WriteSettingsDouble(L"d", 1.5);
  ASSERT_EQ(store.CloseSettingsFile(true), 1);
  // Passing true to CloseSettingsFile empties the map after the write.
  EXPECT_TRUE(store.m_mapSections.empty());
  // Sorting goes by character code, so B (0x42) comes before a (0x61) and b (0x62). Doubles carry
  // 20 decimals, and a blank line stands between sections but not after the last.
  EXPECT_EQ(ReadBytes(Path()),
            "[B]\r\nn=-3\r\n\r\n[a]\r\nd=1.50000000000000000000\r\n\r\n[b]\r\na= spaced \r\nz=1\r\n");

  // Read back: the same settings (the reader trims values).
  KxBsSettingsFile again;
  again.SetSettingsFile(File().c_str());
  ASSERT_EQ(again.OpenSettingsFile(false, true), 1);
  again.SetSettingsSection(L"a");
  double d = 0;
  ASSERT_EQ(again.ReadSettingsDouble(L"d", d), 1);
  EXPECT_EQ(d, 1.5);
  again.SetSettingsSection(L"b");
  CString s;
  ASSERT_EQ(again.ReadSettingsString(L"a", s), 1);
  EXPECT_EQ(s, L"spaced");
  // Keys match exactly, letter case included and untrimmed.
  EXPECT_EQ(again.ReadSettingsString(L"A", s), 0);
  EXPECT_EQ(again.ReadSettingsString(L" a", s), 0);
}

TEST_F(SettingsFileTest, NumbersAreWrittenInTheCLocaleWhateverTheProcessLocale) {
  // The name is copied into a string because a later setlocale call may overwrite the text that
  // the returned pointer refers to.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
  if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) GTEST_SKIP() << "no comma-decimal locale";
  KxBsSettingsFile store;
  store.WriteSettingsDouble(L"d", 2.25);
  double back = 0;
  store.ReadSettingsDouble(L"d", back);
  CString text;
  store.ReadSettingsString(L"d", text);
  // The locale belongs to the whole process, so it is put back before the checks, and later tests
  // do not inherit it.
  std::setlocale(LC_ALL, old.c_str());
  EXPECT_EQ(text, L"2.25000000000000000000");
  // 2.25 is exact in binary, so the comparison needs no tolerance. Parsing that expected a decimal
  // comma would stop at the point and give 2.
  EXPECT_EQ(back, 2.25);
}

TEST_F(SettingsFileTest, ReadOnlyChangesMemoryOnly) {
  const std::string content = "[S]\nK=old\n";
  WriteBytes(Path(), content);
  KxBsSettingsFile store;
  store.SetSettingsFile(File().c_str());
  store.SetSettingsSection(L"S");
  ASSERT_EQ(store.OpenSettingsFile(false, true), 1);
  store.WriteSettingsString(L"K", L"new");
  CString v;
  store.ReadSettingsString(L"K", v);
  EXPECT_EQ(v, L"new");
  store.CloseSettingsFile(false);
  // The value changed in memory to "new", yet closing leaves the bytes alone, down to the bare \n
  // line ends that a rewrite would turn into \r\n.
  EXPECT_EQ(ReadBytes(Path()), content);
}

TEST_F(SettingsFileTest, OpeningAMissingFile) {
  KxBsSettingsFile store;
  store.SetSettingsFile(File("missing.ini").c_str());
  // Without the create flag a missing file is a failure and leaves nothing behind on disk.
  EXPECT_EQ(store.OpenSettingsFile(false, false), 0);
  EXPECT_FALSE(fs::exists(Path("missing.ini")));
  EXPECT_EQ(store.OpenSettingsFile(true, false), 1);
  EXPECT_TRUE(fs::exists(Path("missing.ini")));
  store.SetSettingsFile(File("no/such/folder.ini").c_str());
  // The create flag covers the file only. Its parent folders are not made, so the open fails.
  EXPECT_EQ(store.OpenSettingsFile(true, false), 0);
  int v = 4;
  EXPECT_EQ(store.ReadSettingsInteger(L"x", v), 0);
  // A failed read leaves the caller's variable alone, which is what lets a caller preset a
  // default.
  EXPECT_EQ(v, 4);
}

TEST_F(SettingsFileTest, CloseWritesIntoTheFileItself) {
  KxBsSettingsFile store;
  store.SetSettingsFile(File("no/such/folder.ini").c_str());
  store.WriteSettingsString(L"k", L"v");
  // Close works without an earlier open. Here the folder is missing, so it returns 0, but the pair
  // k=v stays in memory and is written by the next close below.
  EXPECT_EQ(store.CloseSettingsFile(false), 0);
  EXPECT_FALSE(fs::exists(Path("no")));
  // An existing file is emptied and rewritten whole; no other file appears.
  WriteBytes(Path(), "[General]\nold=1\n");
  store.SetSettingsFile(File().c_str());
  ASSERT_EQ(store.CloseSettingsFile(false), 1);
  // No section was ever selected, so k went to General, the default. The line old=1 is gone
  // because this store never read the file before writing it.
  EXPECT_EQ(ReadBytes(Path()), "[General]\r\nk=v\r\n");
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(mDir.path())) files += e.is_regular_file() ? 1 : 0;
  // Only settings.ini is counted. A temporary or backup file left beside it would make this 2.
  EXPECT_EQ(files, 1u);
  // Through a symbolic link the linked file is written and the link stays.
  WriteBytes(Path("target.ini"), "[General]\nold=1\n");
  fs::create_symlink(Path("target.ini"), Path("link.ini"));
  store.SetSettingsFile(File("link.ini").c_str());
  ASSERT_EQ(store.OpenSettingsFile(false, false), 1);
  store.WriteSettingsString(L"new", L"2");
  ASSERT_EQ(store.CloseSettingsFile(false), 1);
  EXPECT_TRUE(fs::is_symlink(Path("link.ini")));
  // This time the file was opened first, so old=1 survives next to the new key. The pair k=v from
  // the earlier close is absent, because opening replaced the General pairs.
  EXPECT_EQ(ReadBytes(Path("target.ini")), "[General]\r\nnew=2\r\nold=1\r\n");
}

TEST_F(SettingsFileTest, InitRangesAndConversions) {
  KxBsSettingsFile store;
  store.WriteSettingsString(L"I", L"7x");
  store.WriteSettingsDouble(L"D", 2.5);
  int i = 0;
  EXPECT_EQ(store.ReadSettingsInteger(L"I", i), 1);
  // Conversion stops at the first character that is not part of the number, so "7x" reads as 7.
  EXPECT_EQ(i, 7);
  int bounded = 1;
  store.InitSettingsInteger(L"I", bounded, 0, 5);
  // The stored 7 lies outside 0 to 5, so the variable keeps its 1. The next call shows that the
  // upper bound itself is allowed.
  EXPECT_EQ(bounded, 1);
  store.InitSettingsInteger(L"I", bounded, 0, 7);
  EXPECT_EQ(bounded, 7);
  double d = 1.25;
  store.InitSettingsDouble(L"D", d, 1.0, 2.0);
  EXPECT_EQ(d, 1.25);
  // Equal bounds switch the range check off; otherwise 2.5 could not pass a range of 0 to 0.
  store.InitSettingsDouble(L"D", d, 0.0, 0.0);
  EXPECT_EQ(d, 2.5);
  CString s = L"default";
  // The Init calls return 1 even when nothing is stored, so their result does not tell whether the
  // default was kept.
  EXPECT_EQ(store.InitSettingsString(L"missing", s), 1);
  EXPECT_EQ(s, L"default");
  store.SetSettingsSection(L"Nowhere");
  EXPECT_EQ(store.InitSettingsInteger(L"I", i, 0, 0), 1);
  EXPECT_EQ(i, 7);
  store.SetSettingsSection(L"General");
  EXPECT_EQ(store.ClearSettingsSection(L"General"), 1);
  EXPECT_EQ(store.ReadSettingsString(L"I", s), 0);
  // Clearing a section that does not exist also counts as success.
  EXPECT_EQ(store.ClearSettingsSection(L"Nowhere"), 1);
}

TEST_F(SettingsFileTest, CopiesCarryPathSectionAndPairs) {
  OpenStore a;
  a.SetSettingsFile(File().c_str());
  a.SetSettingsSection(L"One");
  a.WriteSettingsString(L"k", L"a1");
  a.SetSettingsSection(L"Two");
  a.WriteSettingsString(L"k", L"a2");

  OpenStore copy(a);
  EXPECT_EQ(copy.m_strFile, a.m_strFile);
  // The selected section is copied too, so the copy would go on reading from Two without a
  // SetSettingsSection call.
  EXPECT_EQ(copy.m_strSection, L"Two");
  CString v;
  copy.SetSettingsSection(L"One");
  ASSERT_EQ(copy.ReadSettingsString(L"k", v), 1);
  EXPECT_EQ(v, L"a1");

  OpenStore b;
  b.SetSettingsSection(L"Two");
  b.WriteSettingsString(L"only", L"b");
  b.SetSettingsSection(L"Three");
  b.WriteSettingsString(L"k", L"b3");
  // Assignment merges by section: One and Two from a replace those of the same name in b, and
  // Three stays. The selected section changes from Three to Two.
  b = a;
  EXPECT_EQ(b.m_strSection, L"Two");
  ASSERT_EQ(b.ReadSettingsString(L"k", v), 1);
  EXPECT_EQ(v, L"a2");
  EXPECT_EQ(b.ReadSettingsString(L"only", v), 0);  // section replaced
  b.SetSettingsSection(L"Three");
  ASSERT_EQ(b.ReadSettingsString(L"k", v), 1);  // other sections stay
  EXPECT_EQ(v, L"b3");
  // The copy is independent.
  a.SetSettingsSection(L"One");
  // The map holds its pairs behind a pointer, so a copy that took only the pointer would see this
  // change.
  a.WriteSettingsString(L"k", L"changed");
  copy.SetSettingsSection(L"One");
  copy.ReadSettingsString(L"k", v);
  EXPECT_EQ(v, L"a1");
}

TEST_F(SettingsFileTest, SplitStringLeavesOutputsWhenThereIsNothingToSplit) {
  CString left = L"L", right = L"R";
  OpenStore file;
  file.SplitString(L"no separator", left, right, L'=');
  EXPECT_EQ(left, L"L");
  EXPECT_EQ(right, L"R");
  // One space follows the separator, so there is text to take; trimming makes it empty and right
  // is overwritten.
  file.SplitString(L" key = ", left, right, L'=');
  EXPECT_EQ(left, L"key");
  EXPECT_EQ(right, L"");  // trimmed text after the separator
  right = L"R";
  // Here the separator is the last character, so right is not written at all. A caller that reuses
  // its strings must clear them first or it keeps the earlier value.
  file.SplitString(L"key=", left, right, L'=');
  EXPECT_EQ(right, L"R");
}

TEST_F(SettingsFileTest, FolderFlagLivesInTheProductKey) {
  TempRegistry registry;
  OpenStore store;
  store.m_strFolderValue = L"SettingsFolder";
  EXPECT_EQ(store.GetSettingsFolder(), 0);  // no key yet
  // Any nonzero flag is stored as 1, so 5 reads back as 1.
  ASSERT_EQ(store.SetSettingsFolder(5), 1);
  EXPECT_EQ(store.GetSettingsFolder(), 1);
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kxbsRegistryProductKey(), 0, KEY_READ, &h), ERROR_SUCCESS);
  wchar_t text[4] = {};
  DWORD type = 0, size = sizeof text / 2;
  ASSERT_EQ(RegQueryValueExW(h, L"SettingsFolder", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size),
            ERROR_SUCCESS);
  RegCloseKey(h);
  EXPECT_EQ(type, REG_SZ);
  // The size counts two bytes per character, so a single '1' without a terminator gives 2.
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(text[0], L'1');
  ASSERT_EQ(store.SetSettingsFolder(0), 1);
  EXPECT_EQ(store.GetSettingsFolder(), 0);
  // The default value (empty name) is a separate flag.
  OpenStore other;
  EXPECT_EQ(other.GetSettingsFolder(), 0);
}

TEST_F(SettingsFileTest, DamagedFilesReadWithoutCrashOrHang) {
  const std::string seed =
      "; comment\r\n[Grid]\r\nStep = 5\r\nMode=\r\n[Текст]\r\nКлюч=значение\r\n[[x]]\r\n=\r\n[\r\n]\r\n";
  // The fixed seed repeats the same damage on each run of a build, so the round number in a
  // failure is enough to find the input again.
  std::mt19937 rng(20240515);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = seed;
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
      // The position may equal the size, which lets an insert append. Overwriting and erasing are
      // therefore guarded by at < bytes.size().
      const std::size_t at = rng() % (bytes.size() + 1);
      switch (rng() % 4) {
        case 0:
          if (at < bytes.size()) bytes[at] = static_cast<char>(rng() & 0xFF);
          break;
        case 1:
          bytes.insert(at, 1, static_cast<char>(rng() & 0xFF));
          break;
        case 2:
          if (at < bytes.size()) bytes.erase(at, 1 + rng() % 4);
          break;
        default:
          // The literal has six characters, indexes 0 to 5, starting with a NUL. One of them is
          // inserted 1 to 3 times.
          bytes.insert(at, std::string(1 + rng() % 3, "\0\r\n\xFF\xFE["[rng() % 6]));
          break;
      }
    }
    if (round % 50 == 0) bytes = "\xFF\xFE" + bytes;  // a UTF-16 mark on 8-bit text
    WriteBytes(Path(), bytes);
    OpenStore store;
    store.SetSettingsFile(File().c_str());
    ASSERT_EQ(store.OpenSettingsFile(false, false), 1);
    // Whatever was read writes back and reads again; from then on the file
    // is stable (a section name such as "x]] " loses its brackets on the
    // first rewrite, as the reader's rules say).
    auto snapshot = [&store] {
      // The pairs are copied by value, because closing with true empties the map they live in.
      std::map<CString, KxBsSettingsFile::Pairs> out;
      for (const auto& [name, pairs] : store.m_mapSections) out[name] = *pairs;
      return out;
    };
    // Closing with true also means that the next open fills the map from the file alone.
    ASSERT_EQ(store.CloseSettingsFile(true), 1);
    ASSERT_EQ(store.OpenSettingsFile(false, false), 1);
    const auto once = snapshot();
    ASSERT_EQ(store.CloseSettingsFile(true), 1);
    ASSERT_EQ(store.OpenSettingsFile(false, true), 1);
    EXPECT_TRUE(snapshot() == once) << "round " << round;
  }
}
