/*
 * Keeps the norm tables in memory, backed by .xml files in the folder m_path, together with a
 * second list of copies that can be restored. Tables enter through reload(), createTable() or
 * backupRestore(), and files are reached by a path built from the table's name. Both lists own
 * their tables, so a pointer handed out ends when reload(), backupRestore() or deleteTable() frees
 * its table.
 */
#include "KxAgTableSuperElevationManager.h"

#include "KxAgTableSuperElevation.h"

#include <foundation/KxBsUniqueName.h>
#include <win/FileSystem.h>


namespace {

// Windows allows none of these in a file name, and a table's name becomes its file name.
const wchar_t* const kForbiddenNameCharacters = L"<>:\"/\\|?*";
const wchar_t* const kTableFileExtension = L".xml";

bool HasForbiddenCharacter(const CString& name) { return name.FindOneOf(kForbiddenNameCharacters) >= 0; }

// The first table of the name (letter case aside); -1 when none.
int IndexOfName(const ZcArray<KxAgTableSuperElevation*>& tables, const CString& name) {
  for (int i = 0; i < tables.length(); ++i)
    if (tables[i]->name().CompareNoCase(name) == 0) return i;
  return -1;
}

}  // namespace

KxAgTableSuperElevationManager::KxAgTableSuperElevationManager() = default;

KxAgTableSuperElevationManager::~KxAgTableSuperElevationManager() {
  clearTables();
  backupClear();
}

void KxAgTableSuperElevationManager::clearTables() {
  for (KxAgTableSuperElevation* table : m_tables) delete table;
  m_tables.removeAll();
}

void KxAgTableSuperElevationManager::backupClear() {
  for (KxAgTableSuperElevation* table : m_backup) delete table;
  m_backup.removeAll();
}

CString KxAgTableSuperElevationManager::getTableFilePath(const CString& name) const {
  // A name holding a path separator would name a file outside the folder
  // (saving, moving or deleting a file elsewhere): such a name has no file.
  if (name.FindOneOf(L"/\\") >= 0) return CString();
  // No separator is added, so m_path must already end with one: "Norms/" and "A" give
  // "Norms/A.xml".
  return m_path + name + kTableFileExtension;
}

void KxAgTableSuperElevationManager::reload() {
  clearTables();
  WIN32_FIND_DATAW entry{};
  const CString pattern = m_path + L"*" + kTableFileExtension;
  HANDLE find = FindFirstFileW(pattern.GetString(), &entry);
  // With no matching file the list stays empty, since the old tables are already freed.
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // A table is named by its file name until the file gives it its own.
    const CString file(entry.cFileName);
    auto* table = new KxAgTableSuperElevation(file);
    m_tables.append(table);
    // Only a result of 0 takes the table out again; it was appended last, so the last index is its
    // own. A file of another version loads with 1 and stays listed without rows.
    if (table->load(m_path + file) == 0) {
      m_tables.removeAt(m_tables.length() - 1);
      delete table;
    }
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

KxAgTableSuperElevation* KxAgTableSuperElevationManager::getTable(int index) const {
  return index >= 0 && index < m_tables.length() ? m_tables[index] : nullptr;
}

KxAgTableSuperElevation* KxAgTableSuperElevationManager::getTable(const CString& name) const {
  const int index = IndexOfName(m_tables, name);
  return index >= 0 ? m_tables[index] : nullptr;
}

int KxAgTableSuperElevationManager::getTableIndex(const CString& name) { return IndexOfName(m_tables, name); }

void KxAgTableSuperElevationManager::getTableNames(ZcArray<CString>& names) const {
  // Names are added behind whatever the caller's array already holds.
  for (const KxAgTableSuperElevation* table : m_tables) names.append(table->name());
}

int KxAgTableSuperElevationManager::isNameExist(const CString& name) const {
  return IndexOfName(m_tables, name) >= 0 ? 1 : 0;
}

int KxAgTableSuperElevationManager::isNameCorrect(const CString& name) const {
  // Looks at the characters only; whether the name is taken is for isNameExist() to tell.
  return HasForbiddenCharacter(name) ? 0 : 1;
}

CString KxAgTableSuperElevationManager::getNextName(const CString& base) const {
  // Candidates are tested against the tables in memory, letter case aside, not against the files
  // in the folder.
  return kxbs::uniqueName(base, [this](const CString& candidate) { return isNameExist(candidate) != 0; }, 0x7FFFFFFE);
}

KxAgTableSuperElevation* KxAgTableSuperElevationManager::createTable(const CString& name) {
  // The list owns the new table, and no file exists until save(). The name is not checked here.
  auto* table = new KxAgTableSuperElevation(name);
  m_tables.append(table);
  return table;
}

int KxAgTableSuperElevationManager::save(KxAgTableSuperElevation* table) {
  // No table: nothing to write, and its name would be read through null.
  if (table == nullptr) return 0;
  const CString filePath = getTableFilePath(table->name());
  // An empty path means the name holds a separator, so nothing is written.
  return filePath.IsEmpty() ? 0 : table->save(filePath);
}

int KxAgTableSuperElevationManager::setTableName(KxAgTableSuperElevation* table, const CString& name) {
  // No table: nothing to rename, and its name would be read through null.
  if (table == nullptr) return 0;
  // A change of letter case alone counts as the same name: "Road" to "ROAD" returns 1 and renames
  // nothing.
  if (table->name().CompareNoCase(name) == 0) return 1;
  if (isNameExist(name) != 0 || isNameCorrect(name) == 0) return 0;
  // The old path is built from the current name, so it must be taken before setName().
  const CString from = getTableFilePath(table->name());
  // The table takes the name whether or not its file can follow.
  table->setName(name);
  const CString to = getTableFilePath(name);
  if (from.IsEmpty() || to.IsEmpty()) return 0;
  // A table that was never saved has no file to move, so 0 comes back although its name has
  // changed.
  return MoveFileW(from.GetString(), to.GetString()) ? 1 : 0;
}

int KxAgTableSuperElevationManager::deleteTable(int index, int deleteFile) {
  // An index outside the list counts as already deleted.
  if (index < 0 || index >= m_tables.length()) return 1;
  KxAgTableSuperElevation* table = m_tables[index];
  if (deleteFile != 0) {
    // The path needs the table's name, so this comes before the table is freed.
    const CString filePath = getTableFilePath(table->name());
    if (!filePath.IsEmpty()) DeleteFileW(filePath.GetString());
  }
  delete table;
  m_tables.removeAt(index);
  return 1;
}

int KxAgTableSuperElevationManager::deleteTable(KxAgTableSuperElevation* table, int deleteFile) {
  // The search goes by pointer, so a table that is not in the list is left alone and 1 is
  // returned.
  const int index = m_tables.find(table);
  return index >= 0 ? deleteTable(index, deleteFile) : 1;
}

void KxAgTableSuperElevationManager::backupMake() {
  backupClear();
  // The backup holds separate objects, so later edits or deletions in m_tables do not reach it.
  for (const KxAgTableSuperElevation* table : m_tables) m_backup.append(new KxAgTableSuperElevation(*table));
}

void KxAgTableSuperElevationManager::backupRestore() {
  clearTables();
  // Copies are restored, not the backup's own objects, so the same backup can be restored again.
  // Files on disk are not touched.
  for (const KxAgTableSuperElevation* table : m_backup) m_tables.append(new KxAgTableSuperElevation(*table));
}
