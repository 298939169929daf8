// The framework's headers before ours: shared macros must not clash.
#include <mfc/Exceptions.h>
#include <mfc/File.h>
#include <win/Path.h>
#include <win/Windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cwchar>
#include <string>

namespace {

// One path and the four parts expected from it. Written one after another, the parts give the path
// again, which the test relies on when it rebuilds it.
struct SplitCase {
  const wchar_t* path;
  const wchar_t* drive;
  const wchar_t* dir;
  const wchar_t* fname;
  const wchar_t* ext;
};

// The last dot of the file name starts the extension, so site.old.dwg splits into site.old and
// .dwg, and .profile is all extension. Dots in folder names do not count. Both kinds of slash end
// a folder and are kept as written.
const SplitCase kSplitCases[] = {
    {L"D:\\work\\site.old.dwg", L"D:", L"\\work\\", L"site.old", L".dwg"},
    {L"D:\\work\\readme", L"D:", L"\\work\\", L"readme", L""},
    {L"/home/user/plan.dwg", L"", L"/home/user/", L"plan", L".dwg"},
    {L"relative/a.b.c/name", L"", L"relative/a.b.c/", L"name", L""},
    {L"mixed\\seps/file.txt", L"", L"mixed\\seps/", L"file", L".txt"},
    {L"folder/", L"", L"folder/", L"", L""},
    {L"plain", L"", L"", L"plain", L""},
    {L".profile", L"", L"", L"", L".profile"},
    {L"name.", L"", L"", L"name", L"."},
    {L"C:file.x", L"C:", L"", L"file", L".x"},
    {L"/", L"", L"/", L"", L""},
    {L"", L"", L"", L"", L""},
};

TEST(SplitPath, SplitsIntoDriveFolderNameAndExtension) {
  for (const SplitCase& c : kSplitCases) {
    // The distance from the start of the table gives the row number, so a failure names its case.
    SCOPED_TRACE(testing::Message() << "path #" << (&c - kSplitCases));
    wchar_t drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _wsplitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(c.drive, drive);
    EXPECT_STREQ(c.dir, dir);
    EXPECT_STREQ(c.fname, fname);
    EXPECT_STREQ(c.ext, ext);
    // Null outputs are skipped.
    _wsplitpath(c.path, nullptr, nullptr, fname, nullptr);
    EXPECT_STREQ(c.fname, fname);
    // Making the path from its components gives it back (a folder-less path
    // cannot carry a separator the maker would add).
    wchar_t made[_MAX_PATH];
    // The parts already carry their colon, slashes and dot, so the maker must not add a second
    // one.
    ASSERT_EQ(0, _wmakepath_s(made, _MAX_PATH, drive, dir, fname, ext));
    EXPECT_STREQ(c.path, made);
  }
}

TEST(SplitPath, CheckedFormRefusesSmallBuffersAndBadArguments) {
  // The sizes count the final null: fname holds three characters, so "abc" fits and "longname"
  // does not.
  wchar_t drive[3], dir[8], fname[4], ext[8];
  EXPECT_EQ(ERANGE, _wsplitpath_s(L"/a/b/longname.txt", drive, 3, dir, 8, fname, 4, ext, 8));
  EXPECT_STREQ(L"", dir);  // every component emptied
  EXPECT_STREQ(L"", ext);
  EXPECT_EQ(0, _wsplitpath_s(L"/a/b/abc.txt", drive, 3, dir, 8, fname, 4, ext, 8));
  EXPECT_STREQ(L"abc", fname);
  EXPECT_EQ(EINVAL, _wsplitpath_s(nullptr, drive, 3, dir, 8, fname, 4, ext, 8));
  // A null buffer with a size, or a buffer with size zero, is a contradiction and gives EINVAL.
  // Null together with zero means that the part is not wanted, as in the last call.
  EXPECT_EQ(EINVAL, _wsplitpath_s(L"x", nullptr, 3, dir, 8, fname, 4, ext, 8));
  EXPECT_EQ(EINVAL, _wsplitpath_s(L"x", drive, 0, dir, 8, fname, 4, ext, 8));
  EXPECT_EQ(0, _wsplitpath_s(L"x", nullptr, 0, nullptr, 0, fname, 4, nullptr, 0));
}

TEST(SplitPath, UncheckedFormCutsOverlongComponentsToTheirBuffers) {
  // Components longer than 255 characters are cut; nothing is written past the
  // _MAX_* sizes (the guard characters stay).
  std::wstring longDir = L"/" + std::wstring(300, L'd') + L"/";
  std::wstring path = longDir + std::wstring(300, L'n') + L"." + std::wstring(300, L'e');
  // One extra element per buffer holds a guard character just past the size that the function may
  // use.
  wchar_t dir[_MAX_DIR + 1], fname[_MAX_FNAME + 1], ext[_MAX_EXT + 1];
  dir[_MAX_DIR] = fname[_MAX_FNAME] = ext[_MAX_EXT] = L'G';
  _wsplitpath(path.c_str(), nullptr, dir, fname, ext);
  // The folder has 302 characters with its slashes and the other two parts have at least 300, so
  // each one is cut to its buffer less the null.
  EXPECT_EQ(std::size_t{_MAX_DIR - 1}, std::wcslen(dir));
  EXPECT_EQ(std::size_t{_MAX_FNAME - 1}, std::wcslen(fname));
  EXPECT_EQ(std::size_t{_MAX_EXT - 1}, std::wcslen(ext));
  EXPECT_EQ(L'G', dir[_MAX_DIR]);
  EXPECT_EQ(L'G', fname[_MAX_FNAME]);
  EXPECT_EQ(L'G', ext[_MAX_EXT]);
}

TEST(MakePath, AddsTheMissingSeparatorsColonAndDot) {
  // The separator added follows the folder's own style: \work gets a backslash, /home/u a slash,
  // and a bare "rel" a slash as well. A null part and an empty one both add nothing.
  struct Case {
    const wchar_t *drive, *dir, *fname, *ext, *expected;
  } cases[] = {
      {L"D", L"\\work", L"site", L"dwg", L"D:\\work\\site.dwg"},
      {L"D:", L"\\work\\", L"site", L".dwg", L"D:\\work\\site.dwg"},
      {L"", L"/home/u", L"a", L"txt", L"/home/u/a.txt"},
      {nullptr, L"/x/", L"f", nullptr, L"/x/f"},
      {nullptr, nullptr, L"f", L"", L"f"},
      {nullptr, L"rel", nullptr, L"e", L"rel/.e"},
  };
  for (const Case& c : cases) {
    wchar_t out[_MAX_PATH];
    _wmakepath(out, c.drive, c.dir, c.fname, c.ext);
    EXPECT_STREQ(c.expected, out);
  }
  // "/dir/file" needs ten elements and there are six. The x characters make sure that the empty
  // result was really written.
  wchar_t small[6] = L"xxxxx";
  EXPECT_EQ(ERANGE, _wmakepath_s(small, 6, nullptr, L"/dir", L"file", nullptr));
  EXPECT_STREQ(L"", small);
  EXPECT_EQ(EINVAL, _wmakepath_s(nullptr, 6, nullptr, L"/dir", L"f", nullptr));
  // The unchecked form leaves an empty string rather than overrun _MAX_PATH.
  wchar_t out[_MAX_PATH];
  _wmakepath(out, nullptr, std::wstring(300, L'a').c_str(), L"f", nullptr);
  EXPECT_STREQ(L"", out);
}

TEST(PathComponents, FileNameExtensionRemoveFileSpecAndAddBackslash) {
  // The row holds the results of three functions on one path; removed is the return value of
  // PathRemoveFileSpecW, FALSE when there was nothing to take off. A closing slash belongs to the
  // name, so "a/b/" gives "b/". The slash of a root stays: "/top" becomes "/" and "C:\top" becomes
  // "C:\".
  struct Case {
    const wchar_t* path;
    const wchar_t* fileName;
    const wchar_t* extension;
    const wchar_t* withoutName;
    BOOL removed;
  } cases[] = {
      {L"/home/u/plan.v2.dwg", L"plan.v2.dwg", L".dwg", L"/home/u", TRUE},
      {L"D:\\work\\readme", L"readme", L"", L"D:\\work", TRUE},
      {L"/dir.d/file", L"file", L"", L"/dir.d", TRUE},
      {L"a/b/", L"b/", L"", L"a/b", TRUE},
      {L"/top", L"top", L"", L"/", TRUE},
      {L"C:\\top", L"top", L"", L"C:\\", TRUE},
      {L"name.ext", L"name.ext", L".ext", L"", TRUE},
      {L"/", L"/", L"", L"/", FALSE},
      {L"", L"", L"", L"", FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "path #" << (&c - cases));
    EXPECT_STREQ(c.fileName, PathFindFileNameW(c.path));
    EXPECT_STREQ(c.extension, PathFindExtensionW(c.path));
    wchar_t buf[MAX_PATH];
    // PathRemoveFileSpecW cuts the string in place, so it needs a writable copy of the literal.
    std::wcscpy(buf, c.path);
    EXPECT_EQ(c.removed, PathRemoveFileSpecW(buf));
    EXPECT_STREQ(c.withoutName, buf);
  }

  wchar_t buf[MAX_PATH] = L"/home/u";
  wchar_t* end = PathAddBackslashW(buf);
  EXPECT_STREQ(L"/home/u/", buf);
  // The result points at the final null: seven characters and the new slash put it at index 8. A
  // path that already ends in a slash gives the same position and does not grow.
  EXPECT_EQ(buf + 8, end);
  EXPECT_EQ(buf + 8, PathAddBackslashW(buf));  // already there
  wchar_t win[MAX_PATH] = L"D:\\work";
  PathAddBackslashW(win);
  // A drive path gets a backslash, where /home/u above got a slash.
  EXPECT_STREQ(L"D:\\work\\", win);
  wchar_t full[MAX_PATH];
  std::wmemset(full, L'a', MAX_PATH - 1);
  full[MAX_PATH - 1] = L'\0';
  // The text and its null already fill the buffer, so there is no room for a slash and the result
  // is null.
  EXPECT_EQ(nullptr, PathAddBackslashW(full));
}

TEST(JoinPath, JoinsInsideTheBaseAndRefusesTraversal) {
  using kxp::JoinStatus;
  // The strings are std::wstring rather than pointers so that a row can hold a null character in
  // the middle.
  struct Case {
    std::wstring base, rel;
    JoinStatus status;
    std::wstring expected;
  } cases[] = {
      {L"/data/base", L"a/b.txt", JoinStatus::Ok, L"/data/base/a/b.txt"},
      {L"/data/base/", L"a\\..\\b", JoinStatus::Ok, L"/data/base/b"},
      {L"/data/base", L"./a/./", JoinStatus::Ok, L"/data/base/a"},
      {L"/data/base", L"", JoinStatus::Ok, L"/data/base"},
      {L"/data/base", L"a/..", JoinStatus::Ok, L"/data/base"},
      {L"C:\\data\\base", L"x", JoinStatus::Ok, L"C:/data/base/x"},
      {L"/", L"etc", JoinStatus::Ok, L"/etc"},
      {L"rel", L"x//y", JoinStatus::Ok, L"rel/x/y"},
      {L"/data/base", L"..", JoinStatus::EscapesBase, L""},
      {L"/data/base", L"../base2/x", JoinStatus::EscapesBase, L""},
      {L"/data/base", L"a/../../x", JoinStatus::EscapesBase, L""},
      {L"/data/base", L"a\\..\\..\\x", JoinStatus::EscapesBase, L""},
      {L"/data/base", L"/etc/passwd", JoinStatus::AbsolutePart, L""},
      {L"/data/base", L"\\etc", JoinStatus::AbsolutePart, L""},
      {L"/data/base", L"C:x", JoinStatus::AbsolutePart, L""},
      {L"", L"a", JoinStatus::EmptyBase, L""},
      {L"/data/base", std::wstring(L"a\0b", 3), JoinStatus::InvalidName, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case #" << (&c - cases));
    // A ".." may only take back parts that came from rel. In a/../../x the first one cancels a and
    // the second would leave the base, so the join is refused, while a\..\b stays inside and gives
    // b. Both slashes separate parts, and the result is written with forward ones.
    kxp::JoinResult r = kxp::JoinPath(c.base, c.rel);
    EXPECT_EQ(c.status, r.status);
    // A refused join returns an empty path, not a partly built one.
    EXPECT_EQ(c.expected, r.path);
    EXPECT_EQ(c.status == JoinStatus::Ok, r.ok());
    EXPECT_NE(nullptr, kxp::JoinStatusText(r.status));
  }
}

}  // namespace
