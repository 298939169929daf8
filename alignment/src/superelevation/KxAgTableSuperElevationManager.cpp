#include "KxAgTableSuperElevationManager.h"

#include "KxAgTableSuperElevation.h"

#include <win/FileSystem.h>
#include <win/Path.h>

#include <string_view>

namespace {

const wchar_t* const kForbiddenNameCharacters = L"<>:\"/\\|?*";
const wchar_t* const kTableFileExtension = L".xml";

std::wstring_view View(const CString& text) {
  return std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

bool HasForbiddenCharacter(const CString& name) { return name.FindOneOf(kForbiddenNameCharacters) >= 0; }

// A name that can be a file name of the folder.
bool NamesAFile(const CString& name) {
  return !name.IsEmpty() && name != L"." && name != L".." && !HasForbiddenCharacter(name);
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
  if (m_path.IsEmpty() || !NamesAFile(name)) return CString();
  const kxp::JoinResult joined = kxp::JoinPath(View(m_path), View(name + kTableFileExtension));
  return joined.ok() ? CString(joined.path.c_str()) : CString();
}

void KxAgTableSuperElevationManager::reload() {
  clearTables();
  if (m_path.IsEmpty()) return;
  const kxp::JoinResult pattern = kxp::JoinPath(View(m_path), std::wstring_view(L"*.xml"));
  if (!pattern.ok()) return;
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileW(pattern.path.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  const int extension = CString(kTableFileExtension).GetLength();
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    const CString file(entry.cFileName);
    // Only a file that a table of its name would be saved to: the extension
    // in small letters (the listing ignores letter case).
    if (file.GetLength() <= extension || file.Right(extension) != kTableFileExtension) continue;
    const CString stem = file.Left(file.GetLength() - extension);
    const CString filePath = getTableFilePath(stem);
    if (filePath.IsEmpty()) continue;
    auto* table = new KxAgTableSuperElevation(stem);
    if (table->load(filePath) == 0) {
      delete table;
      continue;
    }
    if (table->name() != stem || !NamesAFile(table->name())) table->setName(stem);
    m_tables.append(table);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

KxAgTableSuperElevation* KxAgTableSuperElevationManager::getTable(int index) const {
  return index >= 0 && index < m_tables.length() ? m_tables[index] : nullptr;
}

KxAgTableSuperElevation* KxAgTableSuperElevationManager::getTable(const CString& name) const {
  const int index = getTableIndex(name);
  return index >= 0 ? m_tables[index] : nullptr;
}

int KxAgTableSuperElevationManager::getTableIndex(const CString& name) const {
  for (int i = 0; i < m_tables.length(); ++i)
    if (m_tables[i]->name().CompareNoCase(name) == 0) return i;
  return -1;
}

void KxAgTableSuperElevationManager::getTableNames(ZcArray<CString>& names) const {
  for (const KxAgTableSuperElevation* table : m_tables) names.append(table->name());
}

int KxAgTableSuperElevationManager::isNameExist(const CString& name) const { return getTableIndex(name) >= 0 ? 1 : 0; }

int KxAgTableSuperElevationManager::isNameCorrect(const CString& name) const {
  return HasForbiddenCharacter(name) ? 0 : 1;
}

CString KxAgTableSuperElevationManager::getNextName(const CString& base) const {
  if (isNameExist(base) == 0) return base;
  CString candidate;
  for (int counter = 1; counter <= 0x7FFFFFFE; ++counter) {
    candidate.Format(L"%s (%d)", base.GetString(), counter);
    if (isNameExist(candidate) == 0) break;
  }
  return candidate;
}

KxAgTableSuperElevation* KxAgTableSuperElevationManager::createTable(const CString& name) {
  auto* table = new KxAgTableSuperElevation(name);
  m_tables.append(table);
  return table;
}

int KxAgTableSuperElevationManager::save(KxAgTableSuperElevation* table) {
  if (table == nullptr) return 0;
  const CString filePath = getTableFilePath(table->name());
  return filePath.IsEmpty() ? 0 : table->save(filePath);
}

int KxAgTableSuperElevationManager::setTableName(KxAgTableSuperElevation* table, const CString& name) {
  if (table == nullptr) return 0;
  if (table->name().CompareNoCase(name) == 0) return 1;
  if (isNameExist(name) != 0 || !NamesAFile(name)) return 0;
  const CString from = getTableFilePath(table->name());
  const CString to = getTableFilePath(name);
  if (from.IsEmpty() || !PathFileExistsW(from.GetString())) {
    // Never saved: there is no file to move.
    table->setName(name);
    return 0;
  }
  // The table follows its file: when the file stays, so does the name.
  if (to.IsEmpty() || !MoveFileW(from.GetString(), to.GetString())) return 0;
  table->setName(name);
  return 1;
}

int KxAgTableSuperElevationManager::deleteTable(int index, int deleteFile) {
  if (index < 0 || index >= m_tables.length()) return 1;
  KxAgTableSuperElevation* table = m_tables[index];
  if (deleteFile != 0) {
    const CString filePath = getTableFilePath(table->name());
    if (!filePath.IsEmpty()) DeleteFileW(filePath.GetString());
  }
  delete table;
  m_tables.removeAt(index);
  return 1;
}

int KxAgTableSuperElevationManager::deleteTable(KxAgTableSuperElevation* table, int deleteFile) {
  const int index = m_tables.find(table);
  return index >= 0 ? deleteTable(index, deleteFile) : 1;
}

void KxAgTableSuperElevationManager::backupMake() {
  backupClear();
  for (const KxAgTableSuperElevation* table : m_tables) m_backup.append(new KxAgTableSuperElevation(*table));
}

void KxAgTableSuperElevationManager::backupRestore() {
  clearTables();
  for (const KxAgTableSuperElevation* table : m_backup) m_tables.append(new KxAgTableSuperElevation(*table));
}
