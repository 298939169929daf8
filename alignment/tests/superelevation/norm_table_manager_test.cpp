// The norm-table manager against a real folder: reading the folder, names,
// renaming with the files, saving and deleting, and the backup.
#include "KxAgTableSuperElevationManager.h"

#include "KxAgTableSuperElevation.h"
#include "NormTableTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::string TableFile(const char* name, const char* version = "1") {
  return std::string("<TableSuperElevation Version=\"") + version + "\" Name=\"" + name +
         "\"><GradeArray><Grade curveRadius=\"500\" fullGrade=\"0.05\"/></GradeArray></TableSuperElevation>";
}

TEST(NormTableManager, ReloadReadsEveryTableFileOfTheFolder) {
  agkit::ScratchFolder folder("tables");
  agkit::WriteBytes(folder.path() / "Main.xml", TableFile("Main"));
  agkit::WriteBytes(folder.path() / "broken.xml", "not a table <<");
  agkit::WriteBytes(folder.path() / "Other.xml", TableFile("Elsewhere"));
  agkit::WriteBytes(folder.path() / "Unsafe.xml", TableFile("../../escape"));
  agkit::WriteBytes(folder.path() / "Old.xml", TableFile("Old", "2"));
  agkit::WriteBytes(folder.path() / "Shout.XML", TableFile("Shout"));
  agkit::WriteBytes(folder.path() / "notes.txt", TableFile("Notes"));
  fs::create_directories(folder.path() / "dir.xml");

  KxAgTableSuperElevationManager manager;
  EXPECT_EQ(manager.getTableCount(), 0);
  manager.setPath(folder.managerPath());
  manager.reload();
  ZcArray<CString> names;
  names.append(CString(L"already there"));
  manager.getTableNames(names);
  // The folder's order (by name; the mask ignores letter case); each table
  // bears the name stored in its file, the table of another version the
  // file name.
  ASSERT_EQ(names.length(), 6);
  EXPECT_EQ(names[0], CString(L"already there"));
  EXPECT_EQ(names[1], CString(L"Main"));
  EXPECT_EQ(names[2], CString(L"Old.xml"));
  EXPECT_EQ(names[3], CString(L"Elsewhere"));
  EXPECT_EQ(names[4], CString(L"Shout"));
  EXPECT_EQ(names[5], CString(L"../../escape"));
  EXPECT_TRUE(fs::exists(folder.path() / "broken.xml"));
  EXPECT_EQ(manager.getTable(CString(L"old.xml"))->superElevationGradeArray().length(), 0);
  EXPECT_EQ(manager.getTable(CString(L"main"))->superElevationGradeArray().length(), 1);

  // Saving writes the file of the table's name.
  ASSERT_EQ(manager.save(manager.getTable(CString(L"Elsewhere"))), 1);
  EXPECT_TRUE(fs::exists(folder.path() / "Elsewhere.xml"));
  // A name with a path separator never reaches a file outside the folder.
  EXPECT_EQ(manager.save(manager.getTable(CString(L"../../escape"))), 0);
  EXPECT_FALSE(fs::exists(folder.path().parent_path().parent_path() / "escape.xml"));
  EXPECT_EQ(manager.deleteTable(manager.getTable(CString(L"../../escape")), 1), 1);
  EXPECT_TRUE(fs::exists(folder.path() / "Unsafe.xml"));
}

TEST(NormTableManager, LooksUpAndNamesTables) {
  KxAgTableSuperElevationManager manager;
  EXPECT_EQ(manager.getNextName(CString(L"road")), CString(L"road"));
  manager.createTable(CString(L"Road"));
  manager.createTable(CString(L"Road (1)"));
  EXPECT_EQ(manager.getNextName(CString(L"road")), CString(L"road (2)"));
  EXPECT_EQ(manager.getTableIndex(CString(L"ROAD (1)")), 1);
  EXPECT_EQ(manager.getTableIndex(CString(L"Лес")), -1);
  EXPECT_EQ(manager.getTable(CString(L"нет")), nullptr);
  EXPECT_EQ(manager.getTable(2), nullptr);
  EXPECT_EQ(manager.getTable(-1), nullptr);
  EXPECT_EQ(manager.isNameExist(CString(L"road")), 1);
  const wchar_t* forbidden[] = {L"a<b", L"a>b", L"a:b", L"a\"b", L"a/b", L"a\\b", L"a|b", L"a?b", L"a*b"};
  for (const wchar_t* name : forbidden) EXPECT_EQ(manager.isNameCorrect(CString(name)), 0) << name;
  EXPECT_EQ(manager.isNameCorrect(CString()), 1);
  EXPECT_EQ(manager.isNameCorrect(CString(L"Дорога (3).v2")), 1);
  // Cyrillic names compare without regard to letter case too.
  manager.createTable(CString(L"Дорога"));
  EXPECT_EQ(manager.isNameExist(CString(L"ДОРОГА")), 1);
}

TEST(NormTableManager, RenamesTablesWithTheirFiles) {
  agkit::ScratchFolder folder("tables");
  KxAgTableSuperElevationManager manager;
  manager.setPath(folder.managerPath());
  KxAgTableSuperElevation* a = manager.createTable(CString(L"a"));
  manager.createTable(CString(L"b"));

  // No table: nothing is written or renamed.
  EXPECT_EQ(manager.save(nullptr), 0);
  EXPECT_EQ(manager.setTableName(nullptr, CString(L"z")), 0);
  EXPECT_EQ(manager.setTableName(a, CString(L"x/y")), 0);
  EXPECT_EQ(manager.setTableName(a, CString(L"B")), 0);
  EXPECT_EQ(a->name(), CString(L"a"));
  EXPECT_EQ(manager.setTableName(a, CString(L"A")), 1);
  EXPECT_EQ(a->name(), CString(L"a"));

  // Never saved: nothing to move, the table takes the name all the same.
  EXPECT_EQ(manager.setTableName(a, CString(L"c")), 0);
  EXPECT_EQ(a->name(), CString(L"c"));
  ASSERT_EQ(manager.save(a), 1);
  ASSERT_TRUE(fs::exists(folder.path() / "c.xml"));
  // Saved: the file moves with the name.
  EXPECT_EQ(manager.setTableName(a, CString(L"d")), 1);
  EXPECT_FALSE(fs::exists(folder.path() / "c.xml"));
  EXPECT_TRUE(fs::exists(folder.path() / "d.xml"));
  // The name inside the file follows at the next save.
  KxAgTableSuperElevation read(CString(L"r"));
  ASSERT_EQ(read.load(folder.file(L"d.xml")), 1);
  EXPECT_EQ(read.name(), CString(L"c"));
  ASSERT_EQ(manager.save(a), 1);
  ASSERT_EQ(read.load(folder.file(L"d.xml")), 1);
  EXPECT_EQ(read.name(), CString(L"d"));
  // A file in the way: the move fails, the other file stays as it was and
  // the table bears the new name.
  agkit::WriteBytes(folder.path() / "e.xml", "someone else's");
  EXPECT_EQ(manager.setTableName(a, CString(L"e")), 0);
  EXPECT_EQ(a->name(), CString(L"e"));
  EXPECT_TRUE(fs::exists(folder.path() / "d.xml"));
  EXPECT_EQ(agkit::ReadBytes(folder.path() / "e.xml"), "someone else's");

  // Names without a forbidden character are taken, the empty one too.
  KxAgTableSuperElevation* dots = manager.createTable(CString(L"f"));
  EXPECT_EQ(manager.setTableName(dots, CString(L"..")), 0);
  EXPECT_EQ(dots->name(), CString(L".."));
  ASSERT_EQ(manager.save(dots), 1);
  EXPECT_TRUE(fs::exists(folder.path() / "...xml"));
  // A name with a separator is never written.
  KxAgTableSuperElevation* slash = manager.createTable(CString(L"../up"));
  EXPECT_EQ(manager.save(slash), 0);
  EXPECT_FALSE(fs::exists(folder.path().parent_path() / "up.xml"));
}

TEST(NormTableManager, DeletesAndRestoresFromTheBackup) {
  agkit::ScratchFolder folder("tables");
  KxAgTableSuperElevationManager manager;
  manager.setPath(folder.managerPath());
  KxAgTableSuperElevation* first = manager.createTable(CString(L"first"));
  first->setMaxGrade(0.07);
  manager.createTable(CString(L"second"));
  ASSERT_EQ(manager.save(first), 1);
  ASSERT_EQ(manager.save(manager.getTable(1)), 1);

  manager.backupMake();
  EXPECT_EQ(manager.deleteTable(0, 0), 1);
  EXPECT_EQ(manager.getTableCount(), 1);
  EXPECT_EQ(manager.deleteTable(5, 1), 1);
  KxAgTableSuperElevation stranger(CString(L"second"));
  EXPECT_EQ(manager.deleteTable(&stranger, 1), 1);
  EXPECT_TRUE(fs::exists(folder.path() / "second.xml"));
  EXPECT_EQ(manager.getTableCount(), 1);
  manager.backupRestore();
  ASSERT_EQ(manager.getTableCount(), 2);
  EXPECT_EQ(manager.getTable(0)->name(), CString(L"first"));
  EXPECT_EQ(manager.getTable(0)->maxGrade(), 0.07);
  EXPECT_TRUE(fs::exists(folder.path() / "first.xml"));

  // With its file: the restore brings the table back in memory only.
  EXPECT_EQ(manager.deleteTable(manager.getTable(CString(L"first")), 1), 1);
  EXPECT_FALSE(fs::exists(folder.path() / "first.xml"));
  manager.backupRestore();
  manager.backupRestore();
  EXPECT_EQ(manager.getTableCount(), 2);
  EXPECT_FALSE(fs::exists(folder.path() / "first.xml"));
  manager.reload();
  EXPECT_EQ(manager.getTableCount(), 1);
}

}  // namespace
