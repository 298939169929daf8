// File names, INI values, folder trees, the folder-browse dialog and tree
// branches, against a real temporary folder.
#include <toolkit/KxUtFiles.h>

#include <gdi/TreeCtrl.h>
#include <mfc/CommonDialog.h>
#include <mfc/ModalDriver.h>
#include <mfc/Wnd.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Checks the helpers by their effect on a real folder or control and not only by their return
// values. Most tests lay out files with Touch, pass the helpers wide paths made here, some with
// backslashes added, and then look at the disk through std::filesystem. Name splitting and tree
// expansion need no folder and run without the fixture. The browse dialog is modal, so its test
// installs a driver before the call to answer in the user's place, and takes it out again at the
// end.
std::wstring W(const fs::path& p) { return p.wstring(); }

// The order in which a folder lists its entries is not fixed, so listings are compared as sets.
// Duplicates collapse here, so a test that cares about the number of entries checks GetSize as
// well.
std::set<std::wstring> ToSet(const CStringArray& a) {
  std::set<std::wstring> s;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) s.insert(a[i].GetString());
  return s;
}

// Each test works in a folder named after the process and the test itself, so tests cannot see
// each other's files.
class FilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kx_files_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // A test may end with read-only entries, so the owner's rights are put back before the
    // removal. The error_code forms, including increment in place of ++, end the walk on an error
    // and do not throw.
    for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }
  // Creates the missing parent folders and replaces the content of an existing file. The unnamed
  // stream closes at the end of its statement, so the text is on disk when Touch returns.
  void Touch(const fs::path& p, const std::string& text = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  fs::path dir_;
};

TEST(FileNames, SplitAndRebuild) {
  struct Row {
    const wchar_t* path;
    const wchar_t* ext;
    const wchar_t* nameExt;
    const wchar_t* stripped;
  };
  // Only the last dot of the last path part counts: "site.old.dwg" has the extension "dwg" and
  // strips to "site.old". A drive colon ends the folder part just as a separator does, so
  // "D:plan.dxf" gives the name "plan.dxf".
  const Row rows[] = {
      {L"D:\\work\\site.old.dwg", L"dwg", L"site.old.dwg", L"D:\\work\\site.old"},
      {L"D:\\work\\readme", L"", L"readme", L"D:\\work\\readme"},
      {L"D:plan.dxf", L"dxf", L"plan.dxf", L"D:plan"},
      {L"/home/u/a.b/noext", L"", L"noext", L"/home/u/a.b/noext"},  // a dot in a folder is not an extension
      {L"C:\\dir\\", L"", L"", L"C:\\dir\\"},
      {L"", L"", L"", L""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << CString(r.path).GetString());
    EXPECT_EQ(CString(r.ext), kxutGetFileExtension(r.path));
    EXPECT_EQ(CString(r.nameExt), kxutGetFileNameExt(r.path));
    EXPECT_EQ(CString(r.stripped), kxutStripExtension(r.path));
  }
  EXPECT_EQ(CString(L"D:\\work\\site.old.dxf"), kxutChangeExt(L"D:\\work\\site.old.dwg", L"dxf"));
  // A leading dot in the new extension is accepted and not doubled.
  EXPECT_EQ(CString(L"D:\\work\\site.old.dxf"), kxutChangeExt(L"D:\\work\\site.old.dwg", L".dxf"));
  // Null and empty differ: null takes the extension off together with its dot, while an empty
  // text, as in the next line, leaves the dot in place.
  EXPECT_EQ(CString(L"D:\\work\\site.old"), kxutChangeExt(L"D:\\work\\site.old.dwg", nullptr));
  EXPECT_EQ(CString(L"D:\\a\\plan."), kxutChangeExt(L"D:\\a\\plan.dwg", L""));
  EXPECT_EQ(CString(L"D:\\work\\readme.txt"), kxutChangeExt(L"D:\\work\\readme", L"txt"));
  EXPECT_EQ(CString(L""), kxutGetFileExtension(nullptr));
}

TEST_F(FilesTest, IniValuesReadAndWrite) {
  const std::wstring ini = W(dir_ / "values.ini");
  {
    // The inner block closes the stream, so the values are written out before the helpers open the
    // same file.
    std::ofstream f(dir_ / "values.ini");
    f << "[Survey]\nDepth=12.5 m\nName=Borehole 7\nBad=m12\nEmpty=\nSigned=+3e2\n";
  }
  // The number at the start of the value is used and the rest ignored: "12.5 m" gives 12.5. "m12"
  // does not start with a number, so it falls back to the default, as a missing or empty value
  // does.
  EXPECT_DOUBLE_EQ(12.5, kxutGetPrivateProfileDouble(L"Survey", L"Depth", -1, ini.c_str()));
  EXPECT_DOUBLE_EQ(-1, kxutGetPrivateProfileDouble(L"Survey", L"Bad", -1, ini.c_str()));
  EXPECT_DOUBLE_EQ(-1, kxutGetPrivateProfileDouble(L"Survey", L"Missing", -1, ini.c_str()));
  EXPECT_DOUBLE_EQ(-1, kxutGetPrivateProfileDouble(L"Survey", L"Empty", -1, ini.c_str()));
  // A sign and an exponent are part of the number: +3e2 is 300.
  EXPECT_DOUBLE_EQ(300, kxutGetPrivateProfileDouble(L"Survey", L"Signed", -1, ini.c_str()));
  EXPECT_EQ(CString(L"Borehole 7"), kxutGetPrivateProfileString(L"Survey", L"Name", L"?", ini.c_str()));
  EXPECT_EQ(CString(L"?"), kxutGetPrivateProfileString(L"Survey", L"Missing", L"?", ini.c_str()));
  // A null default stands for an empty text.
  EXPECT_EQ(CString(L""), kxutGetPrivateProfileString(L"Survey", L"Missing", nullptr, ini.c_str()));

  ASSERT_TRUE(kxutWritePrivateProfileDouble(L"Out", L"Small", 0.1, ini.c_str()));
  ASSERT_TRUE(kxutWritePrivateProfileDouble(L"Out", L"Large", 1234567.891, ini.c_str()));
  ASSERT_TRUE(kxutWritePrivateProfileInt(L"Out", L"Count", -42, ini.c_str()));
  EXPECT_DOUBLE_EQ(0.1, kxutGetPrivateProfileDouble(L"Out", L"Small", 0, ini.c_str()));
  // Precision is lost on writing: 1234567.891 rounded to six digits is 1234570, and that is what
  // comes back.
  EXPECT_DOUBLE_EQ(1234570.0, kxutGetPrivateProfileDouble(L"Out", L"Large", 0, ini.c_str()))
      << "six significant digits";
  EXPECT_EQ(CString(L"-42"), kxutGetPrivateProfileString(L"Out", L"Count", nullptr, ini.c_str()));
  EXPECT_EQ(CString(L"12.5 m"), kxutGetPrivateProfileString(L"Survey", L"Depth", nullptr, ini.c_str()))
      << "writing other keys kept the file's values";
}

TEST_F(FilesTest, CreateFolderMakesMissingLevels) {
  const fs::path deep = dir_ / "a" / "b" / "c";
  fs::create_directories(dir_ / "a");
  // Only the first level exists: the two below it are made, one by one.
  EXPECT_TRUE(kxutCreateFolder((W(dir_) + L"\\a\\b\\c\\").c_str()));
  // The path was given with backslashes and one at the end, yet the folder is found under its
  // native path, so both separators lead to the same place.
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_TRUE(kxutCreateFolder(W(deep).c_str())) << "an existing folder";
  // Below a file nothing can be made.
  Touch(dir_ / "file");
  // "file" is a regular file, so no folder can be made beneath it and the call has to report that.
  EXPECT_FALSE(kxutCreateFolder(W(dir_ / "file" / "sub").c_str()));
  EXPECT_FALSE(kxutCreateFolder(L""));
  EXPECT_FALSE(kxutCreateFolder(nullptr));
}

// A path written with this platform's "/" whose parents are missing: each
// missing level is made, down to the folder asked for.
TEST_F(FilesTest, CreateFolderMakesMissingParentsOfASlashPath) {
  // The first path lacks two levels, the other two lack three, so making only the last folder, or
  // only its direct parent, would not be enough.
  for (const fs::path& folder : {dir_ / "x" / "y", dir_ / "p" / "q" / "r", dir_ / "s" / "t" / "u"}) {
    std::wstring path = W(folder);
    if (folder.filename() == "u") path += L"/";  // one trailing separator is cut first
    EXPECT_TRUE(kxutCreateFolder(path.c_str())) << folder;
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
  }
}

TEST_F(FilesTest, RemoveFolderStopsAtAReadOnlyFileAndNeverLeavesTheTree) {
  Touch(dir_ / "tree" / "a.txt");
  Touch(dir_ / "tree" / "sub" / "b.txt");
  Touch(dir_ / "outside" / "keep.txt");
  // A link inside the tree to a folder outside it. Removing the tree may delete the link but must
  // not empty its target; keep.txt shows which of the two happened.
  fs::create_directory_symlink(dir_ / "outside", dir_ / "tree" / "link");
  Touch(dir_ / "tree" / "zz" / "locked.txt");
  // Taking away all write permission marks the file read-only. On this platform that alone would
  // not prevent deletion, which depends on the folder's rights, so the refusal has to come from
  // the helper.
  fs::permissions(dir_ / "tree" / "zz" / "locked.txt", fs::perms::owner_write | fs::perms::group_write |
                                                            fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(kxutRemoveFolderWithFiles(W(dir_ / "tree").c_str()));
  EXPECT_TRUE(fs::exists(dir_ / "tree" / "zz" / "locked.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "tree"));
  EXPECT_TRUE(fs::exists(dir_ / "outside" / "keep.txt")) << "the link was not followed";

  // With the write permission back, the same call goes through, which shows that the read-only
  // file was what stopped it.
  fs::permissions(dir_ / "tree" / "zz" / "locked.txt", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(kxutRemoveFolderWithFiles(W(dir_ / "tree").c_str()));
  EXPECT_FALSE(fs::exists(dir_ / "tree"));
  EXPECT_TRUE(fs::exists(dir_ / "outside" / "keep.txt"));

  // A link given as the folder goes as a link.
  fs::create_directory_symlink(dir_ / "outside", dir_ / "alias");
  EXPECT_TRUE(kxutRemoveFolderWithFiles(W(dir_ / "alias").c_str()));
  // The alias was removed, not the folder it points to.
  EXPECT_TRUE(fs::exists(dir_ / "outside" / "keep.txt"));
  // Nothing, or the root, is never a tree to remove.
  EXPECT_FALSE(kxutRemoveFolderWithFiles(L""));
  EXPECT_FALSE(kxutRemoveFolderWithFiles(L"\\"));
  EXPECT_FALSE(kxutRemoveFolderWithFiles(L"/"));
  EXPECT_FALSE(kxutRemoveFolderWithFiles(nullptr));
}

TEST_F(FilesTest, CopyFolderCopiesTheTreeAndReplacesSilently) {
  Touch(dir_ / "src" / "a.txt", "new a");
  Touch(dir_ / "src" / "sub" / "b.txt", "new b");
  // Into a folder that does not exist: the copy becomes that folder.
  ASSERT_TRUE(kxutCopyFolderWithFiles(W(dir_ / "src").c_str(), W(dir_ / "copy").c_str(), 0));
  EXPECT_TRUE(fs::exists(dir_ / "copy" / "sub" / "b.txt"));
  // Into an existing folder: the copy goes inside it.
  fs::create_directories(dir_ / "backup");
  ASSERT_TRUE(kxutCopyFolderWithFiles(W(dir_ / "src").c_str(), W(dir_ / "backup").c_str(), 0));
  // The source folder's own name is added below an existing target: backup/src, where the first
  // copy went straight to copy.
  EXPECT_TRUE(fs::exists(dir_ / "backup" / "src" / "a.txt"));

  // Copying again replaces what is there without asking, whatever the third
  // argument says.
  Touch(dir_ / "backup" / "src" / "a.txt", "old a");
  // A file the earlier copy does not have, so the next call must both replace a.txt and add c.txt.
  Touch(dir_ / "src" / "c.txt", "new c");
  // Touch writes no line break, so the first line is the file's whole text.
  auto firstLine = [](const fs::path& p) {
    std::ifstream f(p);
    std::string text;
    std::getline(f, text);
    return text;
  };
  ASSERT_TRUE(kxutCopyFolderWithFiles(W(dir_ / "src").c_str(), W(dir_ / "backup").c_str(), 0));
  EXPECT_EQ("new a", firstLine(dir_ / "backup" / "src" / "a.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "backup" / "src" / "c.txt"));
  // Back to the old text, otherwise the second copy could do nothing and still pass.
  Touch(dir_ / "backup" / "src" / "a.txt", "old a");
  ASSERT_TRUE(kxutCopyFolderWithFiles(W(dir_ / "src").c_str(), W(dir_ / "backup").c_str(), 1));
  EXPECT_EQ("new a", firstLine(dir_ / "backup" / "src" / "a.txt"));
  // A single file copied as a file.
  ASSERT_TRUE(kxutCopyFolderWithFiles(W(dir_ / "src" / "c.txt").c_str(), W(dir_ / "c2.txt").c_str(), 0));
  EXPECT_EQ("new c", firstLine(dir_ / "c2.txt"));

  // Into itself, from nothing, or with a path too long for the shell: refused.
  EXPECT_FALSE(kxutCopyFolderWithFiles(W(dir_ / "src").c_str(), W(dir_ / "src" / "sub").c_str(), 1));
  EXPECT_FALSE(kxutCopyFolderWithFiles(W(dir_ / "missing").c_str(), W(dir_ / "x").c_str(), 1));
  // 300 characters in the name alone exceed the Windows MAX_PATH limit of 260.
  std::wstring longPath = W(dir_) + L"/" + std::wstring(300, L'n');
  EXPECT_FALSE(kxutCopyFolderWithFiles(longPath.c_str(), W(dir_ / "x").c_str(), 1));
  // None of the refused calls left a partly made target behind.
  EXPECT_FALSE(fs::exists(dir_ / "x"));
}

TEST_F(FilesTest, ListsOfFoldersAndFiles) {
  const std::wstring folder = W(dir_) + L"\\";
  CStringArray names;
  names.Add(L"stale");
  // The two lists report an empty result differently: no subfolders is still TRUE, but no matching
  // file is FALSE. Both empty the array first.
  EXPECT_TRUE(kxutGetFoldersList(folder.c_str(), names));
  EXPECT_EQ(0, names.GetSize()) << "no subfolders; the array was emptied";
  EXPECT_FALSE(kxutGetFilesList(folder.c_str(), names, L"*.dwg"));
  EXPECT_EQ(0, names.GetSize());

  Touch(dir_ / "a.dwg");
  Touch(dir_ / "b.DWG");
  Touch(dir_ / "notes.txt");
  Touch(dir_ / "one" / "c.dwg");
  Touch(dir_ / "one" / "deeper" / "d.txt");
  Touch(dir_ / "two.dwg" / "e.dwg");  // a folder whose name matches the mask
  EXPECT_TRUE(kxutGetFoldersList(folder.c_str(), names));
  EXPECT_EQ((std::set<std::wstring>{L"one", L"two.dwg"}), ToSet(names));
  EXPECT_TRUE(kxutGetFilesList(folder.c_str(), names, L"*.dwg"));
  // The mask ignores case, so b.DWG is listed. The folder two.dwg matches as well but is left out,
  // since only files count here.
  EXPECT_EQ((std::set<std::wstring>{L"a.dwg", L"b.DWG"}), ToSet(names));

  CStringArray paths;
  EXPECT_TRUE(kxutGetFilesListRecursively(folder.c_str(), L"*", paths));
  // Two .dwg files and notes.txt at the top, c.dwg and d.txt below "one", and e.dwg in the folder
  // two.dwg: six files, with folders not listed themselves.
  EXPECT_EQ(6, paths.GetSize());
  EXPECT_EQ(1u, ToSet(paths).count(folder + L"one\\deeper\\d.txt"));
  EXPECT_TRUE(kxutGetFilesListRecursively(folder.c_str(), L"*", paths));
  // Unlike the two lists above, this one keeps what the array holds, so a second pass doubles six
  // to twelve. A caller that reuses an array has to empty it first.
  EXPECT_EQ(12, paths.GetSize()) << "appends";

  // The mask also chooses the folders entered: only two.dwg is.
  CStringArray dwg;
  // c.dwg matches the mask but is missing from the result, because its folder "one" does not match
  // and is never entered.
  EXPECT_TRUE(kxutGetFilesListRecursively(folder.c_str(), L"*.dwg", dwg));
  EXPECT_EQ((std::set<std::wstring>{folder + L"a.dwg", folder + L"b.DWG", folder + L"two.dwg\\e.dwg"}),
            ToSet(dwg));
  CStringArray none;
  EXPECT_FALSE(kxutGetFilesListRecursively(folder.c_str(), L"*.xyz", none));
}

TEST_F(FilesTest, FolderBrowseStartsAtTheStartFolderAndShowsThePath) {
  fs::create_directories(dir_ / "proj" / "site");
  CString status, typedAtStart;
  // Called while the dialog is open. The first round notes the typed path and the status text and
  // then presses Enter; a later round cancels, so a dialog that stays open cannot hang the test.
  // The lambda writes to local variables by reference and so must not stay installed after the
  // test.
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    using Ans = kxp::ModalDialogAnswer;
    using A = kxp::DialogAction;
    CWnd* dlg = CWnd::FromHandle(req.dialog);
    if (req.round == 0) {
      dlg->GetDlgItemText(edt1, typedAtStart);
      dlg->GetDlgItemText(stc2, status);
      return Ans::Do({A::Enter()});
    }
    return Ans::Cancel();
  });
  // A value from before, so the checks can tell that accepting replaces it and cancelling empties
  // it.
  CString result = L"previous";
  const std::wstring start = W(dir_ / "proj" / "site");
  EXPECT_TRUE(kxedGetFolder(result, L"Choose", nullptr, W(dir_).c_str(), start.c_str()));
  EXPECT_EQ(CString(start.c_str()), result);
  EXPECT_EQ(CString(start.c_str()), typedAtStart) << "the start folder was selected";
  EXPECT_EQ(CString(start.c_str()), status) << "the selection's path is the status text";

  kxp::SetModalDialogDriver([](const kxp::ModalDialogRequest&) { return kxp::ModalDialogAnswer::Cancel(); });
  EXPECT_FALSE(kxedGetFolder(result, L"Choose", nullptr));
  EXPECT_TRUE(result.IsEmpty()) << "cancelling empties the result";
  // Takes the driver out, so that dialogs in later tests are not cancelled by it.
  kxp::SetModalDialogDriver({});
}

TEST(TreeBranch, ExpandsEveryItemWithChildren) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 300), nullptr, 0));
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | TVS_HASBUTTONS, CRect(0, 0, 200, 200), &parent, 100));
  // The branch is three levels deep above its last leaf: root, a and a1 have children, while b has
  // none. The separate item "other" also has a child, so it would show an expansion that went
  // beyond the branch.
  HTREEITEM root = tree.InsertItem(L"root");
  HTREEITEM a = tree.InsertItem(L"a", root);
  HTREEITEM a1 = tree.InsertItem(L"a1", a);
  tree.InsertItem(L"a1x", a1);
  HTREEITEM b = tree.InsertItem(L"b", root);  // a leaf
  HTREEITEM other = tree.InsertItem(L"other");
  tree.InsertItem(L"o1", other);
  EXPECT_EQ(0, kxedExpandTreeNode(&tree, root, TVE_EXPAND));
  for (HTREEITEM item : {root, a, a1}) EXPECT_TRUE(tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_FALSE(tree.GetItemState(b, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_FALSE(tree.GetItemState(other, TVIS_EXPANDED) & TVIS_EXPANDED) << "only the branch given";
  // Collapsing reaches the nested items too: a and a1 are checked themselves, although a collapsed
  // root would already hide them.
  EXPECT_EQ(0, kxedExpandTreeNode(&tree, root, TVE_COLLAPSE));
  for (HTREEITEM item : {root, a, a1}) EXPECT_FALSE(tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED);
  // A null tree is accepted and gives the same result as success.
  EXPECT_EQ(0, kxedExpandTreeNode(nullptr, root, TVE_EXPAND));
  tree.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
