// Saving a drawing file into the file system: leftovers of saves that died
// before their rename, read-only targets, symbolic links and the flush of
// the folder after the rename.
#include <db/Database.h>
#include <db/DwgFile.h>
#include <win/testing/ScratchFolder.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// What the interposed fsync saw: the folders flushed, and for each whether
// the file under watch already had its new size then.
struct FolderSync {
  std::string folder;
  std::uintmax_t watchedSize = 0;
};
std::vector<FolderSync> gFolderSyncs;
std::string gWatched;

}  // namespace

// Every fsync of this program passes through here on its way to the C
// library, so the tests can see which folders a save flushes and when.
extern "C" int fsync(int fd) {
  using Fn = int (*)(int);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fsync"));
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::error_code ec;
    FolderSync s;
    s.folder = fs::read_symlink(link, ec).string();
    if (!gWatched.empty()) s.watchedSize = fs::file_size(gWatched, ec);
    gFolderSyncs.push_back(s);
  }
  return real(fd);
}

namespace {

using SaveTempDir = kxp::testing::ScratchFolder;

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> drawingBytes(ZcDbDatabase& db) {
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(kxp::WriteDrawingBytes(db, bytes), Zcad::eOk);
  return bytes;
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The pid of a process that has ended.
pid_t deadPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

void touch(const fs::path& p) { std::ofstream(p) << "partial"; }

TEST(DrawingSaveTest, LeftoversOfDeadSavesGoAndThoseOfRunningSavesStay) {
  SaveTempDir dir;
  ZcDbDatabase db(true, true);
  const fs::path target = dir / "site.kxd";
  const std::string dead = std::to_string(deadPid());
  const std::string live = std::to_string(getppid());
  const std::string self = std::to_string(getpid());
  // A save killed between its flush and its rename leaves its temporary
  // file; so do saves still running in other processes and in this one.
  touch(dir / ("site.kxd.kxsave-" + dead + "-0.tmp"));
  touch(dir / ("site.kxd.kxsave-" + dead + "-17.tmp"));
  touch(dir / ("site.kxd.kxsave-" + live + "-0.tmp"));
  touch(dir / ("site.kxd.kxsave-" + self + "-99.tmp"));
  // Names that are not temporaries of this target are left alone.
  touch(dir / ("other.kxd.kxsave-" + dead + "-0.tmp"));
  touch(dir / ("site.kxd.kxsave-" + dead + "-0.tmp.keep"));
  touch(dir / ("site.kxd.kxsave-x" + dead + "-0.tmp"));
  fs::create_directory(dir / ("site.kxd.kxsave-" + dead + "-1.tmp"));

  ASSERT_EQ(db.saveAs(target.wstring().c_str()), Zcad::eOk);
  std::vector<std::string> kept = {
                                     "other.kxd.kxsave-" + dead + "-0.tmp",
                                     "site.kxd",
                                     "site.kxd.kxsave-" + dead + "-0.tmp.keep",
                                     "site.kxd.kxsave-" + dead + "-1.tmp",
                                     "site.kxd.kxsave-" + live + "-0.tmp",
                                     "site.kxd.kxsave-" + self + "-99.tmp",
                                     "site.kxd.kxsave-x" + dead + "-0.tmp",
  };
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(entries(dir.path()), kept);
  EXPECT_TRUE(fileBytes(target) == drawingBytes(db));
}

TEST(DrawingSaveTest, ReadOnlyFilesAreRefusedAndKept) {
  SaveTempDir dir;
  ZcDbDatabase db(true, true);
  const fs::path target = dir / "site.kxd";
  std::ofstream(target) << "an earlier drawing";
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(db.saveAs(target.wstring().c_str()), Zcad::eFileAccessErr);
  EXPECT_EQ(db.dxfOut((dir / "site.kxd").wstring().c_str()), Zcad::eFileAccessErr);
  const std::vector<std::uint8_t> kept = fileBytes(target);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "an earlier drawing");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"site.kxd"});
  EXPECT_STREQ(db.filename(), L"");

  // Writable again, the save goes through and keeps the file's permissions.
  fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
  ASSERT_EQ(db.saveAs(target.wstring().c_str()), Zcad::eOk);
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST(DrawingSaveTest, SymbolicLinksAreWrittenThrough) {
  SaveTempDir dir;
  ZcDbDatabase db(true, true);
  const std::vector<std::uint8_t> expected = drawingBytes(db);
  fs::create_directory(dir / "store");
  std::ofstream(dir / "store/site.kxd") << "an earlier drawing";
  fs::create_symlink("store/site.kxd", dir / "link.kxd");  // relative to the link's folder
  fs::create_symlink(dir / "link.kxd", dir / "chain.kxd");  // a link to a link
  fs::create_symlink("store/new.kxd", dir / "dangling.kxd");

  struct Case {
    const char* saved;
    const char* written;
  };
  for (const Case& c : {Case{"link.kxd", "store/site.kxd"}, Case{"chain.kxd", "store/site.kxd"},
                        Case{"dangling.kxd", "store/new.kxd"}}) {
    SCOPED_TRACE(c.saved);
    ASSERT_EQ(db.saveAs((dir / c.saved).wstring().c_str()), Zcad::eOk);
    EXPECT_TRUE(fs::is_symlink(dir / c.saved));
    EXPECT_TRUE(fileBytes(dir / c.written) == expected);
  }
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"chain.kxd", "dangling.kxd", "link.kxd", "store"}));
  EXPECT_EQ(entries(dir / "store"), (std::vector<std::string>{"new.kxd", "site.kxd"}));

  // A loop of links names no file (and is no matter of permissions).
  fs::create_symlink("loop-b.kxd", dir / "loop-a.kxd");
  fs::create_symlink("loop-a.kxd", dir / "loop-b.kxd");
  EXPECT_EQ(db.saveAs((dir / "loop-a.kxd").wstring().c_str()), Zcad::eCannotOpenFile);
  EXPECT_TRUE(fs::is_symlink(dir / "loop-a.kxd"));
}

TEST(DrawingSaveTest, TheFolderIsFlushedAfterTheRename) {
  SaveTempDir dir;
  ZcDbDatabase db(true, true);
  const std::uintmax_t size = drawingBytes(db).size();
  const fs::path target = dir / "site.kxd";
  gWatched = target.string();
  gFolderSyncs.clear();
  ASSERT_EQ(db.saveAs(target.wstring().c_str()), Zcad::eOk);
  gWatched.clear();
  ASSERT_EQ(gFolderSyncs.size(), 1u);
  EXPECT_EQ(fs::path(gFolderSyncs[0].folder), fs::canonical(dir.path()));
  // The target had its new content when the folder was flushed.
  EXPECT_EQ(gFolderSyncs[0].watchedSize, size);
}

}  // namespace
