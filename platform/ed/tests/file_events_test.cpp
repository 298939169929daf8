// Drawing-file events: saving and DXF export and import of a database tell
// the editor reactors before and after, or that the operation failed.
#include <ed/Editor.h>
#include <ed/EditorReactor.h>

#include <db/Database.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One recorder stays attached to the editor while a save, a DXF export and a DXF import are each
// run twice, once with a usable path and once with a path in a folder that does not exist. The
// callbacks all go through note(), which adds one entry to log and one to existed, so the test can
// compare the whole sequence at the end. The recorder is a local of the test and has to be removed
// from the editor before it goes out of scope.
class FileRecorder : public ZcEditorReactor {
public:
  std::vector<std::wstring> log;
  // Set before the first operation, because note() expects every callback to carry this database.
  const ZcDbDatabase* db = nullptr;
  // Whether the file existed when beginSave / saveComplete arrived.
  std::vector<bool> existed;
  // While this is empty, note() records false without looking at the disk.
  fs::path watched;

  void beginSave(ZcDbDatabase* d, const wchar_t* name) override { note(L"beginSave", d, name); }
  void saveComplete(ZcDbDatabase* d, const wchar_t* name) override { note(L"saveComplete", d, name); }
  void abortSave(ZcDbDatabase* d) override { note(L"abortSave", d, nullptr); }
  void beginDxfOut(ZcDbDatabase* d) override { note(L"beginDxfOut", d, nullptr); }
  void dxfOutComplete(ZcDbDatabase* d) override { note(L"dxfOutComplete", d, nullptr); }
  void abortDxfOut(ZcDbDatabase* d) override { note(L"abortDxfOut", d, nullptr); }
  void beginDxfIn(ZcDbDatabase* d) override { note(L"beginDxfIn", d, nullptr); }
  void dxfInComplete(ZcDbDatabase* d) override { note(L"dxfInComplete", d, nullptr); }
  void abortDxfIn(ZcDbDatabase* d) override { note(L"abortDxfIn", d, nullptr); }

private:
  // Keeps only the last path component, so the log does not depend on the temporary folder: a save
  // to <dir>/site.kxd is logged as "beginSave site.kxd".
  void note(const wchar_t* what, ZcDbDatabase* d, const wchar_t* name) {
    EXPECT_EQ(d, db) << what;
    log.push_back(std::wstring(what) + (name ? std::wstring(L" ") + fs::path(name).filename().wstring() : L""));
    existed.push_back(!watched.empty() && fs::exists(watched));
  }
};

TEST(FileEventsTest, SaveAndDxfTellTheEditorReactors) {
  ZcDbDatabase db(true, true);
  FileRecorder rec;
  rec.db = &db;
  ZcEditor::instance()->addReactor(&rec);
  // The process id keeps test runs that overlap on one machine out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("kxed-files-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path dwg = dir / "site.kxd", dxf = dir / "site.dxf";
  rec.watched = dwg;

  ASSERT_EQ(db.saveAs(dwg.wstring().c_str()), Zcad::eOk);
  // The file is written between the two notifications.
  EXPECT_EQ(rec.existed, (std::vector<bool>{false, true}));
  // The parent folder is never created, so writing or reading here has to fail. The file name
  // matches the good path, which is why both beginSave entries read the same.
  const fs::path missing = dir / "no-such-folder" / "site.kxd";
  EXPECT_NE(db.saveAs(missing.wstring().c_str()), Zcad::eOk);
  ASSERT_EQ(db.dxfOut(dxf.wstring().c_str()), Zcad::eOk);
  EXPECT_NE(db.dxfOut(missing.wstring().c_str()), Zcad::eOk);
  // Reads the file exported above, so the successful dxfOut has to come first.
  ASSERT_EQ(db.dxfIn(dxf.wstring().c_str()), Zcad::eOk);
  EXPECT_NE(db.dxfIn(missing.wstring().c_str()), Zcad::eOk);
  ZcEditor::instance()->removeReactor(&rec);

  // Six operations with two notifications each give twelve entries, and a failed operation still
  // announces its start.
  const std::vector<std::wstring> expected = {
      L"beginSave site.kxd", L"saveComplete site.kxd", L"beginSave site.kxd", L"abortSave",
      L"beginDxfOut",        L"dxfOutComplete",        L"beginDxfOut",        L"abortDxfOut",
      L"beginDxfIn",         L"dxfInComplete",         L"beginDxfIn",         L"abortDxfIn"};
  EXPECT_EQ(rec.log, expected);
  fs::remove_all(dir);
}

}  // namespace
