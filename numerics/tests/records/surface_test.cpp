// Triangulated surface files: layout, round trips, the open rules, error
// reports, and corrupt files that are left alone.
#include <numerics/KxGeSurface.h>

#include <mfc/StringTable.h>
#include <mfc/Utf16.h>
#include <win/MessageBox.h>

#include <gtest/gtest.h>

#include "SameRecord.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <csignal>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A free-standing point list with a file path, as a derived list sets it.
struct PathedPoints : KxGeSurfacePoints {
  explicit PathedPoints(const CString& path = CString()) { mPath = path; }
  using KxGeSurfacePoints::mIndex;
  using KxGeSurfacePoints::mPath;
};

// A surface that shows its calculation cache.
struct CachedSurface : KxGeSurface {
  using KxGeSurface::KxGeSurface;
  using KxGeSurface::mCacheIndexes;
  using KxGeSurface::mCacheLinks;
  using KxGeSurface::mCachePoints;
};

struct Box {
  std::wstring text, caption;
  UINT type;
};

class SurfaceFiles : public ::testing::Test {
protected:
  void SetUp() override {
    mRoot = fs::temp_directory_path() /
            ("kx_surface_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(mRoot);
    fs::create_directories(mRoot);
    mPrevious = kxp::SetMessageBoxSink([this](HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
      mBoxes.push_back({text, caption, type});
      return IDOK;
    });
  }
  void TearDown() override {
    kxp::SetMessageBoxSink(mPrevious);
    fs::remove_all(mRoot);
  }
  CString folder() const { return CString(mRoot.wstring().c_str()); }
  fs::path pnt(const std::string& name) const { return mRoot / name / (name + ".pnt"); }
  fs::path tin(const std::string& name) const { return mRoot / name / (name + ".tin"); }
  static std::vector<unsigned char> bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void write(const fs::path& p, const std::vector<unsigned char>& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // A closed surface "name" with five points and two faces on disk.
  void makeSurface(const std::string& name) {
    KxGeSurface s(CString(kxp::Utf8ToWide(name).c_str()));
    ASSERT_EQ(s.Init(folder()), 1);
    ASSERT_EQ(s.Save(), 1);
    ASSERT_EQ(s.Open(), 1);
    for (int i = 0; i < 5; ++i) s.GetSurfacePoints().Add(i, i * i, 100 + i);
    KxGeFace f;
    f.Set(0, 1, 2, -1, 1, -1);
    s.GetSurfaceFaces().Add(f);
    f.Set(1, 3, 2, 0, -1, -1);
    s.GetSurfaceFaces().Add(f);
    ASSERT_EQ(s.Close(), 1);
  }

  fs::path mRoot;
  std::vector<Box> mBoxes;
  kxp::MessageBoxSink mPrevious;
};

TEST_F(SurfaceFiles, RoundTripAndLayout) {
  makeSurface("Ground");
  const auto p = bytes(pnt("Ground"));
  // Header: 0xFF, 0xFFFE, length 24, then UTF-16 text; version 1.0.
  ASSERT_GT(p.size(), 4u + 48 + 8);
  EXPECT_EQ(p[0], 0xFF);
  EXPECT_EQ(p[1], 0xFE);
  EXPECT_EQ(p[2], 0xFF);
  EXPECT_EQ(p[3], 24);
  EXPECT_EQ(p[4], 'A');
  // header 52 + version 8 + index count 4 + point count 4 + 5 points.
  EXPECT_EQ(p.size(), 52u + 8 + 4 + 4 + 5 * 24);
  EXPECT_EQ(bytes(tin("Ground")).size(), 4u + 46 + 8 + 4 + 2 * 24);

  CachedSurface s(L"Ground");
  ASSERT_EQ(s.Init(folder()), 1);
  ASSERT_EQ(s.Open(), 1);
  ASSERT_EQ(s.GetSurfacePoints().GetCount(), 5);
  EXPECT_SAME(s.GetSurfacePoints()[4], KxGePoint3d(4, 16, 104));
  ASSERT_EQ(s.GetSurfaceFaces().GetCount(), 2);
  EXPECT_SAME(s.GetSurfaceFaces()[1].GetPoint3dAt(1), KxGePoint3d(3, 9, 103));  // through its owner
  EXPECT_SAME(s.GetSurfaceFaces()[0].GetPoint3dAt(2), KxGePoint3d(2, 4, 102));
  // The cache numbers vertices and neighbours from 1.
  ASSERT_NE(s.mCacheIndexes, nullptr);
  EXPECT_EQ(s.mCacheIndexes[1][1], 4);
  EXPECT_EQ(s.mCacheLinks[0][0], 0);
  EXPECT_EQ(s.mCachePoints[3 * 4 + 2], 104.0);
  EXPECT_TRUE(mBoxes.empty());
}

TEST_F(SurfaceFiles, OpenCreatesMissingFilesEmpty) {
  KxGeSurface s(L"Fresh");
  EXPECT_EQ(s.Open(), 0) << "not initialised";
  ASSERT_EQ(s.Init(folder()), 1);
  // No directory yet: the files cannot be made; the surface opens empty.
  ASSERT_EQ(s.Open(), 1);
  EXPECT_FALSE(fs::exists(pnt("Fresh")));
  ASSERT_EQ(s.Close(), 1);
  ASSERT_EQ(s.Save(), 1);
  ASSERT_EQ(s.Open(), 1);
  EXPECT_TRUE(fs::exists(pnt("Fresh")));
  EXPECT_TRUE(fs::exists(tin("Fresh")));
  EXPECT_EQ(s.GetSurfacePoints().GetCount(), 0);
}

TEST_F(SurfaceFiles, NamesMayNotLeaveTheFolder) {
  for (const wchar_t* name : {L"..", L"a/b", L"..\\up", L"../up"}) {
    KxGeSurface s(name);
    EXPECT_EQ(s.Init(folder()), 0) << kxp::WideToUtf8(name);
    EXPECT_EQ(s.Save(), 0);
  }
  EXPECT_FALSE(fs::exists(mRoot.parent_path() / "up"));
  KxGeSurface ok(L"Плато");
  EXPECT_EQ(ok.Init(folder()), 1);
  EXPECT_EQ(ok.Save(), 1);
  EXPECT_TRUE(fs::is_directory(mRoot / "Плато"));
}

// The paths join folder, name and file name with "\", which the file layer
// takes as a separator: the files land inside the surface's own directory of
// the folder (and nowhere beside it), where the next surface object finds
// them.
TEST_F(SurfaceFiles, FilesLandInTheSurfaceDirectory) {
  makeSurface("Terrain");
  EXPECT_TRUE(fs::is_directory(mRoot / "Terrain"));
  EXPECT_TRUE(fs::is_regular_file(pnt("Terrain")));
  EXPECT_TRUE(fs::is_regular_file(tin("Terrain")));
  std::size_t entries = 0;
  for (const auto& e : fs::directory_iterator(mRoot)) entries += e.path().filename() == "Terrain" ? 0 : 1;
  EXPECT_EQ(entries, 0u) << "nothing beside the surface's directory";
  KxGeSurface again(L"Terrain");
  ASSERT_EQ(again.Init(folder()), 1);
  ASSERT_EQ(again.Open(), 1);
  EXPECT_EQ(again.GetSurfacePoints().GetCount(), 5);
  EXPECT_EQ(again.GetSurfaceFaces().GetCount(), 2);
}

// A directory that cannot be made is a failure, not a success: the surface's
// files could not be written into it.
TEST_F(SurfaceFiles, SaveAndLoadReportADirectoryTheyCannotMake) {
  write(mRoot / "plain", {1, 2, 3});  // a file where the folder should be
  for (const CString& where : {folder() + L"\\missing\\deeper", folder() + L"\\plain"}) {
    KxGeSurface s(L"Lost");
    ASSERT_EQ(s.Init(where), 1);
    EXPECT_EQ(s.Save(), 0) << kxp::WideToUtf8(where.GetString());
    EXPECT_EQ(s.Load(), 0);
  }
  EXPECT_FALSE(fs::exists(mRoot / "missing"));
  KxGeSurface made(L"Made");
  ASSERT_EQ(made.Init(folder()), 1);
  EXPECT_EQ(made.Save(), 1);
  EXPECT_EQ(made.Load(), 1) << "an existing directory is no error";
  EXPECT_TRUE(fs::is_directory(mRoot / "Made"));
}

TEST_F(SurfaceFiles, HeaderCaseDoesNotMatter) {
  makeSurface("Case");
  auto p = bytes(pnt("Case"));
  p[4] = 'a';  // "ardenta ..."
  p[6] = 'R';
  write(pnt("Case"), p);
  KxGeSurface s(L"Case");
  ASSERT_EQ(s.Init(folder()), 1);
  ASSERT_EQ(s.Open(), 1);
  EXPECT_EQ(s.GetSurfacePoints().GetCount(), 5);
}

TEST_F(SurfaceFiles, WrongVersionIsReportedAndTheFilesStay) {
  makeSurface("Ver");
  auto t = bytes(tin("Ver"));
  // The version double follows the 50-byte header: make it 2.0.
  const double two = 2.0;
  std::memcpy(&t[50], &two, 8);
  write(tin("Ver"), t);
  const auto p = bytes(pnt("Ver"));
  KxGeSurface s(L"Ver");
  ASSERT_EQ(s.Init(folder()), 1);
  EXPECT_EQ(s.Open(), 0);
  ASSERT_EQ(mBoxes.size(), 1u);
  EXPECT_EQ(mBoxes[0].text, L"Некорректная версия файла Граней поверхности.");
  EXPECT_EQ(mBoxes[0].caption, L"LORVANE ZIVEV");
  EXPECT_EQ(mBoxes[0].type, MB_ICONWARNING | MB_OK);
  EXPECT_EQ(s.GetSurfaceFaces().GetCount(), 0);
  EXPECT_EQ(s.IsOpen(), 0);
  EXPECT_EQ(s.Close(), 1);
  EXPECT_EQ(s.SaveAll(), 1);
  EXPECT_EQ(bytes(tin("Ver")), t) << "the faces file is not rewritten";
  EXPECT_EQ(bytes(pnt("Ver")), p) << "nor the points file";
}

TEST_F(SurfaceFiles, WrongHeaderIsReportedOnlyForAListOfASurface) {
  makeSurface("Hdr");
  auto p = bytes(pnt("Hdr"));
  p[10] = 'X';
  write(pnt("Hdr"), p);
  PathedPoints loose(CString(pnt("Hdr").wstring().c_str()));
  EXPECT_EQ(loose.Load(), 1);
  EXPECT_EQ(loose.GetCount(), 0);
  EXPECT_TRUE(mBoxes.empty());
  KxGeSurface s(L"Hdr");
  ASSERT_EQ(s.Init(folder()), 1);
  EXPECT_EQ(s.GetSurfacePoints().Load(), 1);
  ASSERT_EQ(mBoxes.size(), 1u);
  EXPECT_EQ(mBoxes[0].text, L"Некорректный формат файла Точек поверхности.");
  // Unknown kinds show the general text.
  s.ShowSerializeError(KxMt::kBorders, static_cast<KxMt::SerializeErrorType>(9));
  EXPECT_EQ(mBoxes.back().text, L"Неизвестная ошибка сохранения.");
  s.ShowSerializeError(KxMt::kRedContours, KxMt::kSaveError);
  EXPECT_EQ(mBoxes.back().text, L"Ошибка сохранения в файле Красных горизонталей поверхности.");
  // The texts come from this module's table whatever handle is current, and
  // the current handle is given back.
  const HINSTANCE other = AfxGetResourceHandle();
  AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(0x5a5a));
  s.ShowSerializeError(KxMt::kControlPoints, KxMt::kLoadError);
  EXPECT_EQ(mBoxes.back().text, L"Ошибка загрузки в файле Опорных точек поверхности.");
  EXPECT_EQ(AfxGetResourceHandle(), reinterpret_cast<HINSTANCE>(0x5a5a));
  AfxSetResourceHandle(other);
}

TEST_F(SurfaceFiles, TruncatedFileFailsWithoutTouchingTheFiles) {
  makeSurface("Cut");
  auto p = bytes(pnt("Cut"));
  p.resize(p.size() - 7);
  write(pnt("Cut"), p);
  const auto t = bytes(tin("Cut"));
  KxGeSurface s(L"Cut");
  ASSERT_EQ(s.Init(folder()), 1);
  EXPECT_EQ(s.GetSurfacePoints().Load(), 0);
  EXPECT_EQ(s.Open(), 0);
  EXPECT_EQ(s.Close(), 1);
  EXPECT_EQ(bytes(pnt("Cut")), p);
  EXPECT_EQ(bytes(tin("Cut")), t);
  EXPECT_TRUE(mBoxes.empty());
}

// Faces are kept as stored, even one that names a point the list does not
// have; the cache carries its number plus 1, and the face's point there
// reads as the origin.
TEST_F(SurfaceFiles, FacesNamingMissingPointsAreKept) {
  makeSurface("Topo");
  auto t = bytes(tin("Topo"));
  const int far = 77;  // the first face's first vertex: there are 5 points
  std::memcpy(&t[62], &far, 4);
  write(tin("Topo"), t);
  CachedSurface s(L"Topo");
  ASSERT_EQ(s.Init(folder()), 1);
  ASSERT_EQ(s.Open(), 1);
  EXPECT_EQ(s.GetSurfacePoints().GetCount(), 5);
  ASSERT_EQ(s.GetSurfaceFaces().GetCount(), 2);
  EXPECT_EQ(s.GetSurfaceFaces()[0].GetIndex(0), far);
  ASSERT_NE(s.mCacheIndexes, nullptr);
  EXPECT_EQ(s.mCacheIndexes[0][0], far + 1);
  EXPECT_SAME(s.GetSurfaceFaces()[0].GetPoint3dAt(0), KxGePoint3d(0, 0, 0));
  EXPECT_EQ(s.Close(), 1);
  EXPECT_EQ(bytes(tin("Topo")), t);
}

TEST_F(SurfaceFiles, FewPointsEmptyBothFiles) {
  KxGeSurface s(L"Few");
  ASSERT_EQ(s.Init(folder()), 1);
  ASSERT_EQ(s.Save(), 1);
  ASSERT_EQ(s.Open(), 1);
  s.GetSurfacePoints().Add(0, 0, 0);
  s.GetSurfacePoints().Add(1, 0, 0);
  KxGeFace f;
  f.Set(0, 1, 0, -1, -1, -1);
  s.GetSurfaceFaces().Add(f);
  ASSERT_EQ(s.Close(), 1);
  ASSERT_EQ(s.Open(), 1);
  EXPECT_EQ(s.GetSurfacePoints().GetCount(), 0);
  EXPECT_EQ(s.GetSurfaceFaces().GetCount(), 0);
  EXPECT_EQ(bytes(tin("Few")).size(), 4u + 46 + 8 + 4);
}

TEST_F(SurfaceFiles, ListsAndFlatArrays) {
  KxGeSurfaceFaces faces;
  int (*none)[3] = nullptr;
  int (*links)[3] = nullptr;
  EXPECT_EQ(faces.GetIndexesAsPtr(0), nullptr);
  EXPECT_EQ(faces.GetDataAsPtr(none, links, 0), 0);
  KxGeFace f;
  f.Set(0, 1, 2, -1, 1, -1);
  faces.Add(f);
  f.Set(1, 3, 2, 0, -1, -1);
  faces.Add(f);
  int (*idx)[3] = faces.GetIndexesAsPtr(5);
  EXPECT_EQ(idx[1][1], 4);
  for (int i = 2; i < 5; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(idx[i][k], 0);
  delete[] idx;
  int (*l)[3] = faces.GetLinksAsPtr(0);
  EXPECT_EQ(l[0][0], 0);
  EXPECT_EQ(l[0][1], 2);
  delete[] l;
  EXPECT_EQ(faces.Save(), 0) << "no path";

  KxGeSurfacePoints points;
  points.Add(1, 2, 3);
  const double block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  points.SetPointIndexFromPtr(&block);
  double* got = points.GetPointIndexAsPtr();
  EXPECT_EQ(got[7], 8.0);
  delete[] got;
  double* xyz = points.GetPointsAsPtr(3);
  EXPECT_EQ(xyz[2], 3.0);
  EXPECT_EQ(xyz[8], 0.0);
  delete[] xyz;
  // The index block goes to the file and back.
  const CString path((mRoot / "loose.pnt").wstring().c_str());
  ASSERT_EQ(points.SaveAs(path), 1);
  PathedPoints back(path);
  ASSERT_EQ(back.Load(), 1);
  EXPECT_EQ(back.mIndex.GetSize(), 8);
  EXPECT_SAME(back.GetAt(0), KxGePoint3d(1, 2, 3));
  PathedPoints copy(back);
  EXPECT_TRUE(copy.mPath.IsEmpty());
  EXPECT_EQ(copy.GetCount(), 1);
}

}  // namespace

// A write that the system cuts short (here a file-size limit, as a full disk
// would) fails and leaves the stored points file as it was: writing it in
// place would have truncated it and left the start of the new list.
TEST_F(SurfaceFiles, AWriteCutShortLeavesTheStoredFile) {
  const fs::path file = mRoot / "cut.pnt";
  const CString path(file.wstring().c_str());
  PathedPoints stored(path);
  for (int i = 0; i < 100; ++i) stored.Add(i, 2 * i, 3 * i);
  ASSERT_EQ(stored.Save(), 1);
  const auto before = bytes(file);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(before.size() + 4096), static_cast<rlim_t>(before.size() + 4096)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    PathedPoints bigger(path);
    for (int i = 0; i < 5100; ++i) bigger.Add(i, i, i);
    ::_exit(bigger.Save() == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut-short write reported success";
  EXPECT_EQ(bytes(file), before);
  PathedPoints back(path);
  ASSERT_EQ(back.Load(), 1);
  EXPECT_EQ(back.GetCount(), 100);
}

// A points file that is a symbolic link stays one: the linked file gets the data.
TEST_F(SurfaceFiles, WritingThroughALinkWritesTheLinkedFile) {
  fs::create_directories(mRoot / "kept");
  const fs::path target = mRoot / "kept" / "real.pnt", link = mRoot / "linked.pnt";
  const CString targetPath(target.wstring().c_str()), linkPath(link.wstring().c_str());
  PathedPoints first(targetPath);
  first.Add(1, 2, 3);
  ASSERT_EQ(first.Save(), 1);
  fs::create_symlink(target, link);
  PathedPoints through(linkPath);
  ASSERT_EQ(through.Load(), 1);
  ASSERT_EQ(through.GetCount(), 1);
  through.Add(4, 5, 6);
  ASSERT_EQ(through.Save(), 1);
  EXPECT_TRUE(fs::is_symlink(link));
  PathedPoints back(targetPath);
  ASSERT_EQ(back.Load(), 1);
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_SAME(back.GetAt(1), KxGePoint3d(4, 5, 6));
  EXPECT_EQ(std::distance(fs::directory_iterator(mRoot / "kept"), fs::directory_iterator()), 1) << "a temporary was left";
}

// Saving replaces the contents of the stored file and nothing else about it:
// its permission bits stay, every hard link to it sees the new list, and a
// file this user may not write is not replaced.
TEST_F(SurfaceFiles, SavingKeepsTheStoredFilesModeAndLinks) {
  const fs::path file = mRoot / "kept.pnt", other = mRoot / "other-name.pnt";
  const CString path(file.wstring().c_str());
  PathedPoints stored(path);
  stored.Add(1, 2, 3);
  ASSERT_EQ(stored.Save(), 1);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_hard_link(file, other);
  stored.Add(4, 5, 6);
  ASSERT_EQ(stored.Save(), 1);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(fs::hard_link_count(file), 2u);
  for (const fs::path& name : {file, other}) {
    PathedPoints back(CString(name.wstring().c_str()));
    ASSERT_EQ(back.Load(), 1) << name;
    ASSERT_EQ(back.GetCount(), 2) << name;
    EXPECT_SAME(back.GetAt(1), KxGePoint3d(4, 5, 6)) << name;
  }

  // A single-linked file keeps its mode through the replacement too.
  fs::remove(other);
  stored.Add(7, 8, 9);
  ASSERT_EQ(stored.Save(), 1);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(fs::hard_link_count(file), 1u);

  if (::geteuid() != 0) {  // the superuser may write any file
    fs::permissions(file, fs::perms::owner_read);
    const auto before = bytes(file);
    stored.Add(10, 11, 12);
    EXPECT_EQ(stored.Save(), 0);
    EXPECT_EQ(bytes(file), before);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  }
}

namespace {

// Runs `body` in a child process as user `uid` with primary group `gid` and
// the supplementary groups `groups`; the child's exit code (body's result),
// 100 when the identity could not be taken.
template <class Body>
int runAs(uid_t uid, gid_t gid, std::vector<gid_t> groups, Body body) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

// A stored file keeps its owner and group when another user who may write it
// saves: a colleague writing a shared surface through the file's group, or
// the owner writing a file whose group it is not a member of. Replacing the
// file by one this user made would give it the writer's owner and group, and
// the real owner could then no longer save it.
TEST_F(SurfaceFiles, SavingAnotherUsersFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of several users need the superuser to set up";
  struct Case {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
    uid_t writer;
    gid_t writerGroup;
    std::vector<gid_t> writerGroups;
  };
  const Case cases[] = {
      {"a group member saves the owner's shared file", 4242, 4343, 0664, 4545, 4444, {4343}},
      {"the owner saves a file of a group it is not in", 4545, 4343, 0644, 4545, 4444, {}},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = mRoot / ("shared" + std::to_string(row++));
    fs::create_directories(dir);
    ::chmod(dir.c_str(), 0777);
    const fs::path file = dir / "s.pnt";
    const CString path(file.wstring().c_str());
    PathedPoints stored(path);
    stored.Add(1, 2, 3);
    ASSERT_EQ(stored.Save(), 1);
    ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);

    EXPECT_EQ(runAs(c.writer, c.writerGroup, c.writerGroups, [&] {
                PathedPoints edited(path);
                edited.Add(1, 2, 3);
                edited.Add(4, 5, 6);
                return edited.Save() == 1 ? 0 : 1;
              }),
              0);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_gid, c.group);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    PathedPoints back(path);
    ASSERT_EQ(back.Load(), 1);
    EXPECT_EQ(back.GetCount(), 2);

    // The owner, in the file's group, saves it again.
    EXPECT_EQ(runAs(c.owner, c.group, {c.group}, [&] {
                PathedPoints edited(path);
                for (int i = 0; i < 3; ++i) edited.Add(i, i, i);
                return edited.Save() == 1 ? 0 : 1;
              }),
              0);
    ASSERT_EQ(back.Load(), 1);
    EXPECT_EQ(back.GetCount(), 3);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "a temporary was left";
  }
}

// A user who owns a surface's files but may not add files to its folder
// (the folder belongs to someone else) still saves the surface: opening,
// editing and closing it keeps the edit in both files.
TEST_F(SurfaceFiles, CloseInAFolderWithoutCreateRightKeepsTheEdit) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user needs the superuser to set up";
  constexpr uid_t kWriter = 4545;
  constexpr gid_t kWriterGroup = 4444;
  makeSurface("Locked");
  for (const fs::path& file : {pnt("Locked"), tin("Locked")}) {
    ASSERT_EQ(::chown(file.c_str(), kWriter, kWriterGroup), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  }
  ASSERT_EQ(::chmod((mRoot / "Locked").c_str(), 0755), 0);
  const CString name(L"Locked");
  EXPECT_EQ(runAs(kWriter, kWriterGroup, {}, [&] {
              KxGeSurface s(name);
              if (s.Init(folder()) != 1 || s.Open() != 1) return 1;
              s.GetSurfacePoints().Add(9, 9, 9);
              KxGeFace f;
              f.Set(2, 3, 5, 1, -1, -1);
              s.GetSurfaceFaces().Add(f);
              return s.Close() == 1 ? 0 : 2;
            }),
            0);
  KxGeSurface back(name);
  ASSERT_EQ(back.Init(folder()), 1);
  ASSERT_EQ(back.Open(), 1);
  ASSERT_EQ(back.GetSurfacePoints().GetCount(), 6);
  EXPECT_EQ(back.GetSurfacePoints()[5].x, 9.0);
  ASSERT_EQ(back.GetSurfaceFaces().GetCount(), 3);
  EXPECT_EQ(back.GetSurfaceFaces()[2][2], 5);
  EXPECT_EQ(back.GetSurfaceFaces()[2][3], 1);
  struct stat st {};
  ASSERT_EQ(::stat(pnt("Locked").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kWriter);
}

// The temporary is always made anew: a name already there in a shared folder
// (a colleague's leftover file, or a link planted to another file of the
// writer's) is never opened, the save goes to the stored file itself, and a
// new file is created as asked.
TEST_F(SurfaceFiles, ANameTakenByAnotherUserIsNeverWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of several users need the superuser to set up";
  constexpr uid_t kWriter = 4545, kOther = 4646;
  constexpr gid_t kWriterGroup = 4444;
  const fs::path shared = mRoot / "shared", home = mRoot / "home";
  fs::create_directories(shared);
  fs::create_directories(home);
  ::chmod(shared.c_str(), 0777);
  ASSERT_EQ(::chown(home.c_str(), kWriter, kWriterGroup), 0);
  const fs::path notes = home / "notes.txt";
  { std::ofstream(notes) << "the writer's notes\n"; }
  ASSERT_EQ(::chown(notes.c_str(), kWriter, kWriterGroup), 0);
  ASSERT_EQ(::chmod(notes.c_str(), 0600), 0);

  // A stored file whose temporary name is a planted link to the notes.
  const fs::path stored = shared / "stored.pnt";
  {
    PathedPoints p(CString(stored.wstring().c_str()));
    p.Add(1, 2, 3);
    ASSERT_EQ(p.Save(), 1);
    ASSERT_EQ(::chown(stored.c_str(), kWriter, kWriterGroup), 0);
  }
  ASSERT_EQ(runAs(kOther, kOther, {}, [&] { return ::symlink(notes.c_str(), (shared / "stored.pnt.tmp~").c_str()) == 0 ? 0 : 1; }), 0);
  // A new file whose temporary name is a colleague's file.
  const fs::path fresh = shared / "fresh.pnt";
  { std::ofstream(shared / "fresh.pnt.tmp~") << "left by a colleague\n"; }
  ASSERT_EQ(::chown((shared / "fresh.pnt.tmp~").c_str(), kOther, kOther), 0);

  for (const fs::path& file : {stored, fresh}) {
    SCOPED_TRACE(file.filename().string());
    EXPECT_EQ(runAs(kWriter, kWriterGroup, {}, [&] {
                PathedPoints edited(CString(file.wstring().c_str()));
                edited.Add(1, 2, 3);
                edited.Add(4, 5, 6);
                return edited.Save() == 1 ? 0 : 1;
              }),
              0);
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    PathedPoints back(CString(file.wstring().c_str()));
    ASSERT_EQ(back.Load(), 1);
    EXPECT_EQ(back.GetCount(), 2);
  }
  std::ifstream in(notes);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the writer's notes\n");
}

// A stored file with an access list keeps it when saved, so the colleague it
// grants writing to can still save; a new file whose name leaves no room for
// the temporary's suffix is still created.
TEST_F(SurfaceFiles, AnAccessListAndALongNameAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of several users need the superuser to set up";
  constexpr uid_t kWriter = 4545, kOther = 4646;
  constexpr gid_t kWriterGroup = 4444;
  const fs::path file = mRoot / "s.pnt";
  ::chmod(mRoot.c_str(), 0777);
  {
    PathedPoints p(CString(file.wstring().c_str()));
    p.Add(1, 2, 3);
    ASSERT_EQ(p.Save(), 1);
    ASSERT_EQ(::chown(file.c_str(), kWriter, kWriterGroup), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
  }
  // An access list (its stored form): the owner, user kOther, the group and
  // the mask read and write, others nothing.
  std::vector<unsigned char> acl;
  auto put = [&acl](unsigned v, int n) {
    for (int i = 0; i < n; ++i) acl.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
  };
  put(2, 4);
  const unsigned tags[][3] = {{0x01, 6, 0xffffffffu}, {0x02, 6, kOther}, {0x04, 6, 0xffffffffu}, {0x10, 6, 0xffffffffu}, {0x20, 0, 0xffffffffu}};
  for (const auto& t : tags) {
    put(t[0], 2);
    put(t[1], 2);
    put(t[2], 4);
  }
  if (::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "no access lists on this file system";
  auto saveAs = [&file](uid_t uid, gid_t gid, int n) {
    return runAs(uid, gid, {}, [&] {
      PathedPoints edited(CString(file.wstring().c_str()));
      for (int i = 0; i < n; ++i) edited.Add(i, i, i);
      return edited.Save() == 1 ? 0 : 1;
    });
  };
  EXPECT_EQ(saveAs(kWriter, kWriterGroup, 3), 0);
  EXPECT_GT(::getxattr(file.c_str(), "system.posix_acl_access", nullptr, 0), 0) << "the save dropped the access list";
  EXPECT_EQ(saveAs(kOther, kOther, 4), 0);
  PathedPoints back(CString(file.wstring().c_str()));
  ASSERT_EQ(back.Load(), 1);
  EXPECT_EQ(back.GetCount(), 4);

  const fs::path longName = mRoot / (std::string(251, 'n') + ".pnt");
  PathedPoints created(CString(longName.wstring().c_str()));
  created.Add(1, 2, 3);
  EXPECT_EQ(created.Save(), 1);
  PathedPoints longBack(CString(longName.wstring().c_str()));
  ASSERT_EQ(longBack.Load(), 1);
  EXPECT_EQ(longBack.GetCount(), 1);
}

// What is at the path stays what it was: a link that cannot be resolved is
// not replaced by a file (the save fails, as opening it does), and a file in
// a folder whose default access list new files take keeps having none.
TEST_F(SurfaceFiles, ASaveLeavesWhatIsAtThePathWhatItWas) {
  const fs::path a = mRoot / "a.pnt", b = mRoot / "b.pnt";
  fs::create_symlink(b, a);
  fs::create_symlink(a, b);
  PathedPoints looped(CString(a.wstring().c_str()));
  looped.Add(1, 2, 3);
  EXPECT_EQ(looped.Save(), 0);
  EXPECT_TRUE(fs::is_symlink(a));

  const fs::path dir = mRoot / "listed", file = dir / "s.pnt";
  fs::create_directories(dir);
  {
    PathedPoints p(CString(file.wstring().c_str()));
    p.Add(1, 2, 3);
    ASSERT_EQ(p.Save(), 1);
  }
  // A default access list (its stored form): owner, group and others as the
  // mode, user 4646 reading.
  std::vector<unsigned char> acl;
  auto put = [&acl](unsigned v, int n) {
    for (int i = 0; i < n; ++i) acl.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
  };
  put(2, 4);
  const unsigned tags[][3] = {{0x01, 6, 0xffffffffu}, {0x02, 4, 4646}, {0x04, 4, 0xffffffffu}, {0x10, 4, 0xffffffffu}, {0x20, 0, 0xffffffffu}};
  for (const auto& t : tags) {
    put(t[0], 2);
    put(t[1], 2);
    put(t[2], 4);
  }
  if (::setxattr(dir.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "no access lists on this file system";
  PathedPoints edited(CString(file.wstring().c_str()));
  edited.Add(1, 2, 3);
  edited.Add(4, 5, 6);
  ASSERT_EQ(edited.Save(), 1);
  EXPECT_LT(::getxattr(file.c_str(), "system.posix_acl_access", nullptr, 0), 0) << "the save gave the file an access list";
  PathedPoints back(CString(file.wstring().c_str()));
  ASSERT_EQ(back.Load(), 1);
  EXPECT_EQ(back.GetCount(), 2);
}
