/*
 * Keeps settings as named sections of key and value text in memory, and moves them to and from a
 * text file of bracketed headers and key=value lines. OpenSettingsFile fills the sections and
 * closes the file again; the Write methods then change memory only, and CloseSettingsFile puts the
 * sections back into the file. SetSettingsFile has to come before opening, since an empty path
 * opens nothing, and reads and writes act on the section chosen last. Numbers pass through the
 * string methods as text. The folder flag is separate and lives in the registry.
 */
#include <foundation/KxBsSettingsFile.h>

#include <foundation/KxBsServices.h>

#include "SettingsText.h"

#include <win/Registry.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

KxBsSettingsFile::KxBsSettingsFile() : m_strSection(L"General"), m_bReadOnly(false), m_nFolder(0) {}

// The copy gets its own pair maps and starts writable with folder 0, whatever the source had.
KxBsSettingsFile::KxBsSettingsFile(const KxBsSettingsFile& other)
    : m_strFile(other.m_strFile), m_strSection(other.m_strSection), m_bReadOnly(false), m_nFolder(0) {
  copySections(other);
}

KxBsSettingsFile& KxBsSettingsFile::operator=(const KxBsSettingsFile& other) {
  if (this == &other) return *this;
  m_strFile = other.m_strFile;
  m_strSection = other.m_strSection;
  copySections(other);
  return *this;
}

KxBsSettingsFile::~KxBsSettingsFile() { ClearSettings(); }

void KxBsSettingsFile::copySections(const KxBsSettingsFile& other) {
  // Each pair map is duplicated, so later writes in one object do not show in the other.
  // Dereferencing pairs needs every slot to hold a map, which ReadSettings and WriteSettingsString
  // see to.
  for (const auto& [name, pairs] : other.m_mapSections) m_mapSections[name] = std::make_unique<Pairs>(*pairs);
}

int KxBsSettingsFile::SetSettingsFile(const wchar_t* path) {
  m_strFile = path != nullptr ? CString(path) : CString();
  return 1;
}

int KxBsSettingsFile::SetSettingsSection(const wchar_t* name) {
  m_strSection = name != nullptr ? CString(name) : CString();
  return 1;
}

// Cuts at the first separator, so "a = b=c" gives "a" and "b=c". Without a separator both outputs
// keep what they held, and with nothing after it only left is set, so ReadSettings passes in fresh
// strings.
void KxBsSettingsFile::SplitString(const CString& text, CString& left, CString& right, wchar_t separator) {
  const int at = text.Find(separator);
  if (at < 0) return;
  left = text.Left(at);
  left.Trim();
  if (at + 1 >= text.GetLength()) return;
  right = text.Mid(at + 1);
  right.Trim();
}

void KxBsSettingsFile::ReadSettings() {
  Pairs* current = nullptr;
  CString line;
  while (m_file.ReadString(line)) {
    // Text ends at a null character: what follows it on the line is not text.
    line = CString(line.GetString());
    line.Trim();
    // Comment lines, like lines without an equals sign further down, are not stored, so the next
    // WriteSettings leaves them out of the file.
    if (line.IsEmpty() || line[0] == L';') continue;
    if (line[0] == L'[') {
      CString name = line;
      name.Trim(L"[]");
      name.Trim();
      if (name.IsEmpty()) continue;
      // A section named twice keeps the pairs of its last occurrence.
      auto& slot = m_mapSections[name];
      slot = std::make_unique<Pairs>();
      current = slot.get();
      continue;
    }
    CString key;
    CString value;
    if (line.Find(L'=') < 0) continue;
    SplitString(line, key, value, L'=');
    if (key.IsEmpty() || current == nullptr) continue;
    (*current)[key] = value;
  }
}

bool KxBsSettingsFile::WriteSettings() {
  if (m_strFile.IsEmpty()) return false;
  // The file itself is created or emptied and written (through a symbolic
  // link, the linked file is written).
  if (!m_file.Open(m_strFile, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return false;
  try {
    bool first = true;
    for (const auto& [name, pairs] : m_mapSections) {
      CString text;
      if (!first) text += L"\n";
      first = false;
      text += L"[" + name + L"]\n";
      for (const auto& [key, value] : *pairs) text += key + L"=" + value + L"\n";
      m_file.WriteString(text);
    }
    // Closing stays inside the try because flushing buffered text can still throw; Abort then
    // closes without throwing.
    m_file.Close();
    return true;
  } catch (CException* e) {
    e->Delete();
    m_file.Abort();
    return false;
  }
}

void KxBsSettingsFile::ClearSettings() { m_mapSections.clear(); }

// Without create the answer tells whether the file could be opened, even if reading it then
// failed. With create it tells whether the path exists at the end, so a newly made file gives 1
// with no sections loaded. readOnly matters only later, when CloseSettingsFile skips the write and
// answers 1.
int KxBsSettingsFile::OpenSettingsFile(bool create, bool readOnly) {
  ClearSettings();
  m_bReadOnly = readOnly;
  bool opened = false;
  if (!m_strFile.IsEmpty() && m_file.Open(m_strFile, CFile::modeRead | CFile::typeText)) {
    opened = true;
    try {
      ReadSettings();
    } catch (CException* e) {
      // What was read before the failure stays.
      e->Delete();
    }
    m_file.Abort();
  }
  if (!create) return opened ? 1 : 0;
  if (m_strFile.IsEmpty()) return 0;
  std::error_code ec;
  const fs::path file(std::wstring(m_strFile.View()));
  if (!fs::exists(file, ec)) {
    CFile created;
    if (created.Open(m_strFile, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite)) created.Close();
  }
  return fs::exists(file, ec) ? 1 : 0;
}

int KxBsSettingsFile::CloseSettingsFile(bool clear) {
  int result = 1;
  if (!m_bReadOnly) result = WriteSettings() ? 1 : 0;
  if (clear) ClearSettings();
  return result;
}

int KxBsSettingsFile::WriteSettingsString(const wchar_t* key, const wchar_t* value) {
  CString name = key != nullptr ? CString(key) : CString();
  name.Trim();
  auto& section = m_mapSections[m_strSection];
  // Indexing a missing section creates it with a null pointer, so it needs a map before the pair
  // is stored.
  if (!section) section = std::make_unique<Pairs>();
  (*section)[name] = value != nullptr ? CString(value) : CString();
  return 1;
}

int KxBsSettingsFile::WriteSettingsInteger(const wchar_t* key, int value) {
  return WriteSettingsString(key, kxp::Sprintf(L"%d", value));
}

int KxBsSettingsFile::WriteSettingsDouble(const wchar_t* key, double value) {
  return WriteSettingsString(key, kxp::Sprintf(L"%.20f", value));
}

// Leaves value untouched when the section or key is missing; InitSettingsString relies on this to
// keep the caller's default.
int KxBsSettingsFile::ReadSettingsString(const wchar_t* key, CString& value) {
  const auto section = m_mapSections.find(m_strSection);
  if (section == m_mapSections.end() || !section->second) return 0;
  const auto pair = section->second->find(key != nullptr ? CString(key) : CString());
  if (pair == section->second->end()) return 0;
  value = pair->second;
  return 1;
}

int KxBsSettingsFile::ReadSettingsInteger(const wchar_t* key, int& value) {
  CString text;
  if (!ReadSettingsString(key, text)) return 0;
  value = kxbs::TextToInt(text);
  return 1;
}

int KxBsSettingsFile::ReadSettingsDouble(const wchar_t* key, double& value) {
  CString text;
  if (!ReadSettingsString(key, text)) return 0;
  value = kxbs::TextToDouble(text);
  return 1;
}

int KxBsSettingsFile::InitSettingsString(const wchar_t* key, CString& value) {
  ReadSettingsString(key, value);
  return 1;
}

// value holds the default on entry and changes only when a stored number passes the range. With
// min 1 and max 10 a stored 12 leaves it alone; with min equal to max the 12 is taken.
int KxBsSettingsFile::InitSettingsInteger(const wchar_t* key, int& value, int min, int max) {
  int stored = 0;
  if (ReadSettingsInteger(key, stored) && kxbs::InRange(stored, min, max)) value = stored;
  return 1;
}

int KxBsSettingsFile::InitSettingsDouble(const wchar_t* key, double& value, double min, double max) {
  double stored = 0.0;
  if (ReadSettingsDouble(key, stored) && kxbs::InRange(stored, min, max)) value = stored;
  return 1;
}

int KxBsSettingsFile::ClearSettingsSection(const wchar_t* name) {
  m_mapSections.erase(name != nullptr ? CString(name) : CString());
  return 1;
}

int KxBsSettingsFile::SetSettingsFolder(int folder) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kxbsRegistryProductKey(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS)
    return 0;
  const wchar_t digit = folder != 0 ? L'1' : L'0';
  // The size of 2 bytes covers the digit and no terminating null; GetSettingsFolder makes up for
  // that with a zero-filled buffer.
  const LSTATUS rc = RegSetValueExW(key, m_strFolderValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(&digit), 2);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return 0;
  m_nFolder = folder != 0 ? 1 : 0;
  return 1;
}

int KxBsSettingsFile::GetSettingsFolder() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kxbsRegistryProductKey(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  wchar_t text[8] = {};
  DWORD type = 0;
  DWORD size = KXP_REG_CB(text) - 2;  // room for a terminating null
  const LSTATUS rc = RegQueryValueExW(key, m_strFolderValue, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
  RegCloseKey(key);
  m_nFolder = (rc == ERROR_SUCCESS && CString(text) == L"1") ? 1 : 0;
  return m_nFolder;
}

void KxBsSettingsFile::SetDefaults() {}
int KxBsSettingsFile::LoadSettings() { return 1; }
int KxBsSettingsFile::SaveSettings() { return 1; }
