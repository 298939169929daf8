#include <win/FileSystem.h>
#include <win/Profile.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

using kxtest::ReadBytes;
using kxtest::WriteBytes;

class ProfileTest : public ::testing::Test {
 protected:
  std::wstring Get(const wchar_t* section, const wchar_t* key, const wchar_t* def = L"<default>", DWORD size = 256) {
    std::vector<wchar_t> buf(size + 1, L'#');
    DWORD n = GetPrivateProfileStringW(section, key, def, buf.data(), size, ini.c_str());
    return std::wstring(buf.data(), n);
  }
  // The buffer of a list call up to and including its two final nulls.
  std::wstring List(const wchar_t* section, DWORD size, DWORD* result) {
    std::vector<wchar_t> buf(size, L'#');
    *result = GetPrivateProfileStringW(section, nullptr, nullptr, buf.data(), size, ini.c_str());
    for (std::size_t i = 0; i + 1 < size; ++i)
      if (buf[i] == L'\0' && buf[i + 1] == L'\0') return std::wstring(buf.data(), i + 2);
    return L"<no double null>";
  }

  kxtest::TempDir dir;
  std::string iniPath = dir.file("settings.ini");
  std::wstring ini = dir.wfile("settings.ini");
};

const char kSample[] =
    "; settings of the grid\r\n"
    "[Grid]\r\n"
    "Step = 5\r\n"
    "Mode=\r\n"
    "a line without equals\r\n"
    "Title = \"  quoted  \"\r\n"
    "\r\n"
    "[Колонки]\r\n"
    "Ширина=120\r\n"
    "[grid]\r\n"
    "Step=99\r\n";

TEST_F(ProfileTest, ReadsValuesByTheWin32Rules) {
  WriteBytes(iniPath, kSample);
  EXPECT_EQ(L"5", Get(L"Grid", L"Step"));
  EXPECT_EQ(L"5", Get(L"  GRID ", L"step"));  // names trimmed, case ignored; first section counts
  EXPECT_EQ(L"", Get(L"Grid", L"Mode"));      // present but empty: not the default
  EXPECT_EQ(L"  quoted  ", Get(L"Grid", L"Title"));
  EXPECT_EQ(L"120", Get(L"колонки", L"ШИРИНА"));

  SetLastError(0);
  EXPECT_EQ(L"fallback", Get(L"Grid", L"Missing", L"fallback  "));  // trailing blanks of the default go
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
  EXPECT_EQ(L"", Get(L"Nope", L"Step", nullptr));
  std::wstring none = dir.wfile("missing.ini");
  wchar_t buf[8];
  EXPECT_EQ(3u, GetPrivateProfileStringW(L"Grid", L"Step", L"abc", buf, 8, none.c_str()));
  EXPECT_STREQ(L"abc", buf);
}

TEST_F(ProfileTest, TruncationAndListsFollowWin32) {
  WriteBytes(iniPath, "[A]\nk1=0123456789\nk2=x\n[BB]\n[CCC]\n");
  // A value that does not fit: size - 1 characters and a null.
  EXPECT_EQ(L"0123", Get(L"A", L"k1", nullptr, 5));
  EXPECT_EQ(static_cast<DWORD>(ERROR_MORE_DATA), GetLastError());
  EXPECT_EQ(L"fal", Get(L"A", L"zz", L"fallback", 4));

  DWORD n = 0;
  EXPECT_EQ(std::wstring(L"A\0BB\0CCC\0\0", 10), List(nullptr, 64, &n));
  EXPECT_EQ(9u, n);
  EXPECT_EQ(std::wstring(L"k1\0k2\0\0", 7), List(L"a", 64, &n));
  EXPECT_EQ(6u, n);
  // Too small: the last string is cut and followed by two nulls; size - 2.
  EXPECT_EQ(std::wstring(L"A\0BB\0C\0\0", 8), List(nullptr, 8, &n));
  EXPECT_EQ(6u, n);
  EXPECT_EQ(std::wstring(L"A\0BB\0\0", 6), List(nullptr, 6, &n));
  EXPECT_EQ(4u, n);
  EXPECT_EQ(std::wstring(L"\0\0", 2), List(L"Missing", 16, &n));
  EXPECT_EQ(0u, n);
  wchar_t names[32];
  EXPECT_EQ(9u, GetPrivateProfileSectionNamesW(names, 32, ini.c_str()));

  wchar_t section[32];
  n = GetPrivateProfileSectionW(L"A", section, 32, ini.c_str());
  EXPECT_EQ(19u, n);
  EXPECT_EQ(std::wstring(L"k1=0123456789\0k2=x\0\0", 20), std::wstring(section, n + 1));
}

TEST_F(ProfileTest, GetIntParsesTheLeadingNumber) {
  WriteBytes(iniPath,
             "[N]\ndec=42\nlead= 7x\nneg=-3\nhex=0x1F\nword=abc\nempty=\nplus=+12\n");
  struct Case {
    const wchar_t* key;
    UINT expected;
  } cases[] = {{L"dec", 42}, {L"lead", 7}, {L"neg", static_cast<UINT>(-3)}, {L"hex", 31},
               {L"word", 0}, {L"empty", 77}, {L"missing", 77}, {L"plus", 12}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, GetPrivateProfileIntW(L"N", c.key, 77, ini.c_str())) << c.key;
}

TEST_F(ProfileTest, WritesCreateChangeAndDeleteKeepingCommentsAndLayout) {
  ASSERT_TRUE(WritePrivateProfileStringW(L"Grid", L"Step", L"5", ini.c_str()));
  EXPECT_EQ("[Grid]\r\nStep=5\r\n", ReadBytes(iniPath));

  WriteBytes(iniPath, kSample);
  ASSERT_TRUE(WritePrivateProfileStringW(L"GRID", L"step", L"6", ini.c_str()));  // in place, spelling kept
  ASSERT_TRUE(WritePrivateProfileStringW(L"Grid", L"New", L"n", ini.c_str()));   // before the blank line
  ASSERT_TRUE(WritePrivateProfileStringW(L"Extra", L"k", L"v v", ini.c_str()));  // new section at the end
  EXPECT_EQ(
      "; settings of the grid\r\n"
      "[Grid]\r\n"
      "Step=6\r\n"
      "Mode=\r\n"
      "a line without equals\r\n"
      "Title = \"  quoted  \"\r\n"
      "New=n\r\n"
      "\r\n"
      "[Колонки]\r\n"
      "Ширина=120\r\n"
      "[grid]\r\n"
      "Step=99\r\n"
      "[Extra]\r\n"
      "k=v v\r\n",
      ReadBytes(iniPath));

  ASSERT_TRUE(WritePrivateProfileStringW(L"Grid", L"Mode", nullptr, ini.c_str()));  // null value: key goes
  ASSERT_TRUE(WritePrivateProfileStringW(L"grid", nullptr, nullptr, ini.c_str()));  // null key: section goes
  ASSERT_TRUE(WritePrivateProfileStringW(L"Extra", L"absent", nullptr, ini.c_str()));
  EXPECT_EQ(
      "; settings of the grid\r\n"
      "[Колонки]\r\n"
      "Ширина=120\r\n"
      "[Extra]\r\n"
      "k=v v\r\n",
      ReadBytes(iniPath));

  // Deleting from a missing file does not create it.
  std::wstring none = dir.wfile("none.ini");
  EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"k", nullptr, none.c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.ini")));
}

TEST_F(ProfileTest, KeepsTheEncodingAndLineEndsOfTheFile) {
  // UTF-16LE with a byte-order mark and LF line ends.
  std::u16string text = u"[Раздел]\nКлюч=значение\n";
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  WriteBytes(iniPath, bytes);
  EXPECT_EQ(L"значение", Get(L"раздел", L"ключ"));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Раздел", L"Б", L"2", ini.c_str()));
  std::string after = ReadBytes(iniPath);
  ASSERT_EQ(bytes.size() + 8, after.size());  // "Б=2\n" in UTF-16
  EXPECT_EQ(bytes, after.substr(0, bytes.size()));
  EXPECT_EQ(L"2", Get(L"Раздел", L"б"));

  // UTF-8 with a mark, and bytes that are not UTF-8 survive a rewrite.
  WriteBytes(iniPath, "\xEF\xBB\xBF[S]\nname=caf\xE9\n");
  EXPECT_EQ(1u, Get(L"S", L"name").size() - 3);
  ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"v", ini.c_str()));
  EXPECT_EQ("\xEF\xBB\xBF[S]\nname=caf\xE9\nk=v\n", ReadBytes(iniPath));
}

TEST_F(ProfileTest, RefusesInputThatWouldBreakTheFile) {
  WriteBytes(iniPath, kSample);
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringW(L"Grid", L"k", L"two\r\nlines", ini.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_FALSE(WritePrivateProfileStringW(L"Grid", L"a=b", L"v", ini.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringW(L"Grid", L"[x", L"v", ini.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringW(L"Gr]id", L"k", L"v", ini.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, L"k", L"v", ini.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringW(L"Grid", L"k", L"v", nullptr));
  EXPECT_EQ(kSample, ReadBytes(iniPath));

  // A path that cannot be read as a file is never overwritten.
  std::filesystem::create_directory(dir.file("folder.ini"));
  std::wstring folder = dir.wfile("folder.ini");
  EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"k", L"v", folder.c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.ini")));
  // A missing folder is not created.
  std::wstring deep = dir.wfile("no/such/dir.ini");
  EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"k", L"v", deep.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
}

TEST_F(ProfileTest, SectionWriteReplacesPairsAndKeepsComments) {
  WriteBytes(iniPath, "[S]\n; note\na=1\nb=2\n[T]\nc=3\n");
  const wchar_t data[] = L"x=9\0y=8\0";
  ASSERT_TRUE(WritePrivateProfileSectionW(L"s", data, ini.c_str()));
  EXPECT_EQ("[S]\n; note\nx=9\ny=8\n[T]\nc=3\n", ReadBytes(iniPath));
  ASSERT_TRUE(WritePrivateProfileSectionW(L"T", nullptr, ini.c_str()));
  EXPECT_EQ("[S]\n; note\nx=9\ny=8\n", ReadBytes(iniPath));
}

TEST_F(ProfileTest, BareFileNameLivesInTheConfigurationFolder) {
  kxtest::TempDir config;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  wchar_t buf[16];
  EXPECT_EQ(4u, GetPrivateProfileStringW(L"S", L"k", L"none", buf, 16, L"bare.ini"));  // makes no folder
  EXPECT_FALSE(std::filesystem::exists(config.file("kx")));
  EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"v", L"bare.ini"));
  EXPECT_EQ("[S]\r\nk=v\r\n", ReadBytes(config.file("kx/bare.ini")));
  if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

// Random bytes as INI files: reading never crashes, and a write adds its
// section at the end without touching a single byte of what was there.
TEST_F(ProfileTest, MutatedFilesAreReadSafelyAndRewrittenLosslessly) {
  const std::string base = kSample;
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    kxtest::Rng rng(seed);
    std::string bytes = base;
    for (int e = 0; e < 1 + static_cast<int>(rng.below(6)); ++e) {
      if (rng.below(3) == 0) bytes.insert(rng.below(bytes.size() + 1), 1, static_cast<char>(rng.next()));
      else bytes[rng.below(bytes.size())] = static_cast<char>(rng.next());
    }
    if (seed % 7 == 0) bytes.resize(rng.below(bytes.size()));
    // Keep the file's encoding guess stable: no accidental UTF-16 mark.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF) bytes[0] = 'x';
    WriteBytes(iniPath, bytes);
    Get(L"Grid", L"Step");
    DWORD n = 0;
    List(nullptr, 16, &n);
    GetPrivateProfileIntW(L"Grid", L"Step", 0, ini.c_str());
    ASSERT_TRUE(WritePrivateProfileStringW(L"Zz Fresh", L"key", L"value", ini.c_str())) << "seed " << seed;
    std::string after = ReadBytes(iniPath);
    // Everything that was there stays (a last line may only gain its line end).
    ASSERT_EQ(bytes, after.substr(0, bytes.size())) << "seed " << seed;
    EXPECT_EQ(L"value", Get(L"zz fresh", L"KEY")) << "seed " << seed;
  }
  // No temporary files are left behind.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(1, files);
}

}  // namespace
