// KxAgTableSuperElevationManager: the superelevation norm tables of one
// folder, held in memory: read from the folder's "*.xml" files, handed out by
// name (compared without regard to letter case) or index, created, renamed
// together with their files, saved and deleted, with an in-memory backup of
// all tables so that a series of edits can be abandoned. The module's one
// manager belongs to its application object (kxagTableSuperElevationManager);
// the outside modules set its folder.
//
// The file of a table is the folder path, its name and ".xml", joined as
// they are (the folder path ends with a separator). A name holding a path
// separator has no file: saving, renaming and deleting files pass it by.
// A table read from a file bears the name stored in the file.
//
// Table pointers handed out are invalid after reload, backupRestore and the
// deletion of the table.
#pragma once

#include <mfc/CString.h>
#include <rx/ZcArray.h>

class KxAgTableSuperElevation;

class KxAgTableSuperElevationManager {
public:
  KxAgTableSuperElevationManager();
  ~KxAgTableSuperElevationManager();
  KxAgTableSuperElevationManager(const KxAgTableSuperElevationManager&) = delete;
  KxAgTableSuperElevationManager& operator=(const KxAgTableSuperElevationManager&) = delete;

  // The folder, ending with a separator; nothing is read when it is set.
  CString path() const { return m_path; }
  void setPath(const CString& path) { m_path = path; }
  // Replaces the tables by those of the folder's "*.xml" files, in the order
  // the folder lists them. Files that are no table file stay untouched and
  // are left out; a file of another format version gives a table without
  // rows named by its file name (extension included).
  void reload();

  int getTableCount() const { return m_tables.length(); }
  // Null for an index outside the list.
  KxAgTableSuperElevation* getTable(int index) const;
  // The first table of the name; null when none.
  KxAgTableSuperElevation* getTable(const CString& name) const;
  int getTableIndex(const CString& name);
  // Appends the names in list order (the array is not emptied first).
  void getTableNames(ZcArray<CString>& names) const;
  int isNameExist(const CString& name) const;
  // 1 when the name holds none of < > : " / \ | ? *; an empty name counts as
  // correct here.
  int isNameCorrect(const CString& name) const;
  // The base itself when no table bears it, else "base (n)" with the first
  // free n from 1.
  CString getNextName(const CString& base) const;

  // A new table with the built-in norms, appended; nothing is written and
  // the name is not checked.
  KxAgTableSuperElevation* createTable(const CString& name);
  // Writes the table to its file; 1 on success, 0 when the write fails or
  // the name has no file.
  int save(KxAgTableSuperElevation* table);
  // Renames a table and moves its file. 1 when the name is unchanged but for
  // letter case (nothing is done) or when the file was moved; 0 when another
  // table bears the name or the name holds a forbidden character (nothing
  // changes), and when the file cannot be moved, for example because the
  // table was never saved (the table bears the new name all the same).
  int setTableName(KxAgTableSuperElevation* table, const CString& name);
  // Removes (and deletes) a table, with `deleteFile` its file too; an index
  // or table not in the list changes nothing. Always 1.
  int deleteTable(int index, int deleteFile);
  int deleteTable(KxAgTableSuperElevation* table, int deleteFile);

  // Keeps a copy of every table; restoring replaces the tables by copies of
  // the kept ones (repeatably). Files are not touched by either.
  void backupMake();
  void backupRestore();

private:
  void clearTables();
  void backupClear();
  // Empty when the name has no file (see above).
  CString getTableFilePath(const CString& name) const;

  CString m_path;
  ZcArray<KxAgTableSuperElevation*> m_tables{0, 8};
  ZcArray<KxAgTableSuperElevation*> m_backup{0, 8};
};
