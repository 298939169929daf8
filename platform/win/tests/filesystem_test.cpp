/*
 * Checks the Win32 file calls against real files, with the tests that need files working in a
 * temporary folder that is deleted with its content at the end. Results are checked through the
 * calls and their error codes, and in places also on disk through the standard library.
 * GetLastError is read straight after the failing call, since a later call may replace the code.
 * Two tests change state of the whole process, the working folder and environment variables, and
 * put it back on their last lines.
 */
#include <win/FileSystem.h>
#include <win/Path.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "TestSupport.h"

namespace {

using kxtest::TempDir;

// Names listed by FindFirstFile/FindNextFile for a pattern; "<none>" and the
// error when the listing cannot start.
std::vector<std::wstring> Listing(const std::wstring& pattern, DWORD* error = nullptr) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd{};
  HANDLE h = FindFirstFileW(pattern.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return {L"<none>"};
  }
  // FindFirstFileW has already delivered the first entry in fd, so it is stored before asking for
  // the next.
  do names.push_back(fd.cFileName);
  while (FindNextFileW(h, &fd));
  // Running out of entries is reported as an error, which tells a complete listing from one that
  // broke off; it is read before FindClose can replace it.
  EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
  EXPECT_TRUE(FindClose(h));
  return names;
}

using Names = std::vector<std::wstring>;

TEST(FileSystem, CreateAndRemoveFoldersWithWin32Errors) {
  TempDir dir;
  std::wstring a = dir.wfile("a");
  EXPECT_TRUE(CreateDirectoryW(a.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(a.c_str(), nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  std::wstring deep = dir.wfile("missing/child");
  // A missing parent gives path not found; a missing last part, as at the end of this test, gives
  // file not found.
  EXPECT_FALSE(CreateDirectoryW(deep.c_str(), nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
  // Backslashes are separators, a trailing one included.
  std::wstring b = dir.wpath() + L"\\a\\b\\";
  EXPECT_TRUE(CreateDirectoryW(b.c_str(), nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b")));

  EXPECT_FALSE(RemoveDirectoryW(a.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), GetLastError());
  EXPECT_TRUE(RemoveDirectoryW(b.c_str()));
  EXPECT_TRUE(RemoveDirectoryW(a.c_str()));
  EXPECT_FALSE(RemoveDirectoryW(a.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST(FileSystem, AttributesReadOnlyFilesAndDeletion) {
  TempDir dir;
  kxtest::WriteBytes(dir.file("f.txt"), "x");
  std::filesystem::create_directory(dir.file("sub"));
  std::wstring f = dir.wfile("f.txt"), sub = dir.wfile("sub");
  EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, GetFileAttributesW(f.c_str()));
  EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesW(sub.c_str()));
  std::wstring missing = dir.wfile("nope.txt"), missingDir = dir.wfile("nope/x.txt");
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(missing.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(missingDir.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());

  ASSERT_TRUE(SetFileAttributesW(f.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(FILE_ATTRIBUTE_READONLY, GetFileAttributesW(f.c_str()));
  EXPECT_FALSE(DeleteFileW(f.c_str()));  // read-only files are not deleted, as on Windows
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  EXPECT_FALSE(DeleteFileW(sub.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  ASSERT_TRUE(SetFileAttributesW(f.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(f.c_str()));
  EXPECT_FALSE(PathFileExistsW(f.c_str()));
  EXPECT_TRUE(PathFileExistsW(sub.c_str()));
}

TEST(FileSystem, FindFilesWithMasks) {
  TempDir dir;
  for (const char* name : {"a.dwg", "B.DWG", "c.txt", "noext", "site.old.dwg"}) kxtest::WriteBytes(dir.file(name), "12345");
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::create_directory_symlink(dir.file("sub"), dir.file("link"));
  const std::wstring base = dir.wpath() + L"/";

  // Expected lists are in case-blind order, B.DWG after a.dwg, and * runs over dots, so
  // site.old.dwg matches too.
  EXPECT_EQ((Names{L"a.dwg", L"B.DWG", L"site.old.dwg"}), Listing(base + L"*.dwg"));
  EXPECT_EQ((Names{L"c.txt"}), Listing(dir.wpath() + L"\\?.TXT"));
  // A mask ending in .* also takes a name without a dot, which is why *.* below equals *.
  EXPECT_EQ((Names{L"noext"}), Listing(base + L"noext.*"));
  EXPECT_EQ((Names{L".", L"..", L"a.dwg", L"B.DWG", L"c.txt", L"link", L"noext", L"site.old.dwg", L"sub"}),
            Listing(base + L"*"));
  EXPECT_EQ(Listing(base + L"*"), Listing(base + L"*.*"));
  EXPECT_EQ((Names{L"c.txt"}), Listing(base + L"c.txt"));  // no wildcard: the entry itself

  DWORD error = 0;
  // The dot entries do not match x*, so an existing folder with no hit gives file not found,
  // unlike a missing folder.
  EXPECT_EQ((Names{L"<none>"}), Listing(base + L"x*", &error));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), error);
  EXPECT_EQ((Names{L"<none>"}), Listing(base + L"missing/*", &error));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), error);

  WIN32_FIND_DATAW fd{};
  HANDLE h = FindFirstFileW((base + L"*").c_str(), &fd);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  bool sawFile = false, sawLink = false, sawSub = false;
  do {
    std::wstring n = fd.cFileName;
    if (n == L"a.dwg") {
      sawFile = true;
      EXPECT_EQ(5u, fd.nFileSizeLow);
      EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, fd.dwFileAttributes);
    } else if (n == L"link") {
      // A link is not a folder to walk into.
      sawLink = true;
      EXPECT_EQ(0u, fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
      EXPECT_NE(0u, fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    } else if (n == L"sub") {
      sawSub = true;
      EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, fd.dwFileAttributes);
    }
  } while (FindNextFileW(h, &fd));
  // Without the flags, an entry missing from the listing would skip its checks unnoticed.
  EXPECT_TRUE(sawFile && sawLink && sawSub);
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h));  // a closed handle is refused, not freed twice
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST(FileSystem, MaskMatchingIsLinearAndCaseBlind) {
  struct Case {
    const wchar_t *name, *mask;
    bool match;
  } cases[] = {
      {L"plan.DWG", L"*.dwg", true},  {L"plan.dwgx", L"*.dwg", false}, {L"ab", L"a?", true},
      {L"a", L"a?", false},           {L"Файл.txt", L"файл.*", true},  {L"x", L"*.*", true},
      {L"abc", L"a*b*c", true},       {L"abc", L"a*c*b", false},       {L"", L"*", true},
  };
  // For abc, a*c*b fails because nothing is left for b once c is matched; an empty name matches *
  // since * may stand for nothing.
  for (const Case& c : cases) EXPECT_EQ(c.match, kxp::MatchFileMask(c.name, c.mask)) << c.mask;
  // A pathological mask over a long name answers at once.
  std::wstring name(20000, L'a');
  // The name has no b, so a matcher that tried each way of sharing out the letters among the stars
  // would take far too long to say no.
  EXPECT_FALSE(kxp::MatchFileMask(name, L"*a*a*a*a*a*a*a*a*b"));
}

TEST(FileSystem, CopyAndMoveRespectExistingTargets) {
  TempDir dir;
  kxtest::WriteBytes(dir.file("src"), "source");
  kxtest::WriteBytes(dir.file("dst"), "old");
  std::wstring src = dir.wfile("src"), dst = dir.wfile("dst"), moved = dir.wfile("moved");
  // The two calls report an occupied target differently: copying gives ERROR_FILE_EXISTS, moving
  // ERROR_ALREADY_EXISTS.
  EXPECT_FALSE(CopyFileW(src.c_str(), dst.c_str(), TRUE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), GetLastError());
  EXPECT_EQ("old", kxtest::ReadBytes(dir.file("dst")));
  EXPECT_TRUE(CopyFileW(src.c_str(), dst.c_str(), FALSE));
  EXPECT_EQ("source", kxtest::ReadBytes(dir.file("dst")));
  EXPECT_FALSE(MoveFileW(src.c_str(), dst.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  EXPECT_TRUE(MoveFileW(src.c_str(), moved.c_str()));
  EXPECT_EQ("source", kxtest::ReadBytes(dir.file("moved")));
  EXPECT_FALSE(PathFileExistsW(src.c_str()));
}

TEST(FileSystem, TemporaryNamesAndCurrentFolder) {
  wchar_t buf[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, buf);
  // Also makes the buffer of two below too small for certain, as n + 1 is then at least 3.
  ASSERT_GT(n, 1u);
  EXPECT_EQ(L'/', buf[n - 1]);
  EXPECT_EQ(n + 1, GetTempPathW(2, buf));  // too small: the size needed

  TempDir dir;
  wchar_t name1[MAX_PATH], name2[MAX_PATH];
  // Number 0 asks for an unused name and creates the file, which keeps the second call from
  // getting the same one.
  UINT u1 = GetTempFileNameW(dir.wpath().c_str(), L"kxtemp", 0, name1);
  UINT u2 = GetTempFileNameW(dir.wpath().c_str(), L"kxtemp", 0, name2);
  ASSERT_NE(0u, u1);
  ASSERT_NE(0u, u2);
  EXPECT_NE(std::wstring(name1), std::wstring(name2));
  EXPECT_TRUE(PathFileExistsW(name1));
  // Only the first three letters of the prefix are used, kxt out of kxtemp.
  EXPECT_EQ(0u, std::wstring(name1).find(dir.wpath() + L"/kxt"));
  EXPECT_EQ(L".tmp", std::wstring(PathFindExtensionW(name1)));
  EXPECT_EQ(0x1234u, GetTempFileNameW(dir.wpath().c_str(), L"ab", 0x1234, name1));
  EXPECT_EQ(dir.wpath() + L"/ab1234.tmp", std::wstring(name1));
  EXPECT_FALSE(PathFileExistsW(name1));  // a given number only forms the name

  wchar_t before[4096];
  ASSERT_GT(GetCurrentDirectoryW(4096, before), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(dir.wpath().c_str()));
  wchar_t now[4096];
  DWORD len = GetCurrentDirectoryW(4096, now);
  // The temporary folder may lie behind a symbolic link, while the working folder is reported with
  // links resolved.
  EXPECT_EQ(std::filesystem::canonical(dir.path()).wstring(), std::wstring(now, len));
  EXPECT_EQ(len + 1, GetCurrentDirectoryW(3, now));
  // Must run before dir is destroyed, or the process would sit in a deleted folder.
  ASSERT_TRUE(SetCurrentDirectoryW(before));
}

TEST(FileSystem, ConfigurationFolderFollowsTheEnvironment) {
  TempDir dir;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // Copies are needed because setenv may invalidate what getenv returned; later the pointers only
  // tell whether a variable was set.
  std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";

  ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  EXPECT_EQ(dir.wpath() + L"/kx", kxp::ConfigFolder(true));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("kx")));
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", dir.path().c_str(), 1);
  EXPECT_EQ(dir.wpath() + L"/.config/kx", kxp::ConfigFolder());

  // XDG_CONFIG_HOME is already unset here and needs no else; HOME was overwritten and must be
  // removed if it was not set before.
  if (xdg) ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
  else ::unsetenv("HOME");
}

}  // namespace
