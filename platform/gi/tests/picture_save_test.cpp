// Pictures are saved as safely as drawings: flushed, read-only files and
// symbolic links respected, leftovers of dead writes removed, failures told
// by their cause (a full disk is not a permission problem).
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gi/Renderer.h>
#include <win/testing/ScratchFolder.h>

#include "GiTestSupport.h"

namespace fs = std::filesystem;

namespace picture_save_test {

// Set by a test: writes into temporary files of saves fail with this error
// (0: they pass). The fsyncs of files and folders are counted.
int gWriteError = 0;
int gFileSyncs = 0;
int gFolderSyncs = 0;

bool isSaveTemporary(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  std::error_code ec;
  return fs::read_symlink(link, ec).filename().string().find(".kxsave-") != std::string::npos;
}

}  // namespace picture_save_test

// Every write and fsync of this program passes through here on its way to
// the C library, so a test can make the disk look full and see the flushes.
extern "C" ssize_t write(int fd, const void* data, size_t size) {
  using Fn = ssize_t (*)(int, const void*, size_t);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "write"));
  if (picture_save_test::gWriteError != 0 && picture_save_test::isSaveTemporary(fd)) {
    errno = picture_save_test::gWriteError;
    return -1;
  }
  return real(fd, data, size);
}

extern "C" int fsync(int fd) {
  using Fn = int (*)(int);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fsync"));
  struct stat st {};
  if (::fstat(fd, &st) == 0) (S_ISDIR(st.st_mode) ? picture_save_test::gFolderSyncs : picture_save_test::gFileSyncs)++;
  return real(fd);
}

namespace picture_save_test {
namespace {

using Folder = kxp::testing::ScratchFolder;

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

pid_t deadPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

struct Kind {
  const char* extension;
  std::function<Zcad::ErrorStatus(const kxp::Renderer&, const fs::path&)> write;
  const char* magic;  // how the written file starts
};

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {".svg", [](const kxp::Renderer& r, const fs::path& p) { return r.writeSvg(p.wstring().c_str()); }, "<?xml"},
      {".png", [](const kxp::Renderer& r, const fs::path& p) { return r.writePng(p.wstring().c_str()); }, "\x89PNG"},
  };
  return all;
}

class PictureSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    d.add(new GiTestShape([](ZcGiWorldDraw* wd) {
      wd->geometry().circle(ZcGePoint3d(5, 5, 0), 4.0, ZcGeVector3d::kZAxis);
      return true;
    }));
    kxp::RenderOptions options;
    options.widthPx = 64;
    options.heightPx = 48;
    renderer = std::make_unique<kxp::Renderer>(options);
    ASSERT_EQ(renderer->addModelSpace(&d.db), Zcad::eOk);
  }
  void TearDown() override { gWriteError = 0; }

  GiDatabase d;
  std::unique_ptr<kxp::Renderer> renderer;
};

TEST_F(PictureSaveTest, TheFileAndItsFolderAreFlushedAndItsModeKept) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.extension);
    Folder dir;
    const fs::path target = dir / (std::string("plan") + k.extension);
    put(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    gFileSyncs = gFolderSyncs = 0;
    ASSERT_EQ(k.write(*renderer, target), Zcad::eOk);
    EXPECT_GE(gFileSyncs, 1);
    EXPECT_EQ(gFolderSyncs, 1);
    EXPECT_EQ(fileText(target).rfind(k.magic, 0), 0u);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{target.filename().string()});
  }
}

TEST_F(PictureSaveTest, ReadOnlyFilesAndLinksAreRespected) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.extension);
    Folder dir;
    const std::string ext = k.extension;
    // A read-only file is refused and stays as it was, mode and all.
    const fs::path locked = dir / ("locked" + ext);
    put(locked, "kept");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(k.write(*renderer, locked), Zcad::eFileAccessErr);
    EXPECT_EQ(fileText(locked), "kept");
    EXPECT_EQ(fs::status(locked).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::group_read);
    // A symbolic link stays a link; the file it names gets the picture.
    fs::create_directory(dir / "store");
    fs::create_symlink("store/real" + ext, dir / ("link" + ext));
    ASSERT_EQ(k.write(*renderer, dir / ("link" + ext)), Zcad::eOk);
    EXPECT_TRUE(fs::is_symlink(dir / ("link" + ext)));
    EXPECT_EQ(fileText(dir / "store" / ("real" + ext)).rfind(k.magic, 0), 0u);
    // A loop of links is told as such, not as a permission problem.
    fs::create_symlink("b" + ext, dir / ("a" + ext));
    fs::create_symlink("a" + ext, dir / ("b" + ext));
    EXPECT_EQ(k.write(*renderer, dir / ("a" + ext)), Zcad::eCannotOpenFile);
    // A missing folder is a missing folder.
    EXPECT_EQ(k.write(*renderer, dir / "missing" / ("x" + ext)), Zcad::eFileNotFound);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a" + ext, "b" + ext, "link" + ext, "locked" + ext, "store"}));
  }
}

TEST_F(PictureSaveTest, AFullDiskIsToldAndLosesNothing) {
  for (const Kind& k : kinds()) {
    for (int err : {ENOSPC, EDQUOT}) {
      SCOPED_TRACE(std::string(k.extension) + " " + std::strerror(err));
      Folder dir;
      const fs::path target = dir / (std::string("plan") + k.extension);
      put(target, "earlier picture");
      gWriteError = err;
      EXPECT_EQ(k.write(*renderer, target), Zcad::eOutOfDisk);
      gWriteError = 0;
      EXPECT_EQ(fileText(target), "earlier picture");
      EXPECT_EQ(dir.entries(), std::vector<std::string>{target.filename().string()});
    }
  }
}

TEST_F(PictureSaveTest, LeftoversOfDeadWritesOfTheTargetGo) {
  const std::string dead = std::to_string(deadPid());
  const std::string live = std::to_string(getppid());
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.extension);
    Folder dir;
    const std::string name = std::string("plan") + k.extension;
    // Left by writes killed half-way: a drawing export's and an earlier
    // picture writer's names.
    put(dir / (name + ".kxsave-" + dead + "-0.tmp"), "partial");
    put(dir / (name + ".kxtmp" + dead + "_0"), "partial");
    // Kept: writes still running, other targets, other names.
    const std::vector<std::string> kept = {name + ".kxsave-" + live + "-0.tmp", name + ".kxtmp" + live + "_3",
                                           "other.dxf.kxsave-" + dead + "-0.tmp", name + ".kxtmp" + dead + "_0.keep"};
    for (const std::string& e : kept) put(dir / e, "partial");
    ASSERT_EQ(k.write(*renderer, dir / name), Zcad::eOk);
    std::vector<std::string> expected = kept;
    expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.entries(), expected);
  }
}

}  // namespace
}  // namespace picture_save_test
