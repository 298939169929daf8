/*
 * Stores settings as values of one registry key under the current user, with numbers kept as
 * decimal text. SetSettingsKey opens or creates the key, and the handle is held until the next
 * SetSettingsKey, CloseSettingsKey or the destructor; while no key is open, reads and writes
 * answer 0. Writes go through writeText and numeric reads through readText, while
 * ReadSettingsString fills the caller's string directly. The Init methods answer 1 whether or not
 * a value was found.
 */
#include <foundation/KxBsSettingsRegistry.h>

#include <foundation/KxBsServices.h>

#include "SettingsText.h"

#include <win/Registry.h>

#include <algorithm>
#include <vector>

KxBsSettingsRegistry::KxBsSettingsRegistry() : m_hKey(nullptr), m_bKeyOpen(0) {}

KxBsSettingsRegistry::~KxBsSettingsRegistry() { CloseSettingsKey(); }

int KxBsSettingsRegistry::SetSettingsKey(const wchar_t* path, int relative) {
  // Closing first means that a failed call leaves no key open instead of the earlier one.
  CloseSettingsKey();
  CString full = path != nullptr ? CString(path) : CString();
  if (relative) {
    const CString product = kxbsRegistryProductKey();
    // The product path is put in front only when it is missing, and no separator is added between
    // the two parts.
    if (full.Left(product.GetLength()) != product) full = product + full;
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, full, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, full, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
      return 0;
  }
  m_hKey = key;
  m_bKeyOpen = 1;
  m_strKeyPath = full;
  return 1;
}

void KxBsSettingsRegistry::CloseSettingsKey() {
  if (m_bKeyOpen) RegCloseKey(m_hKey);
  m_hKey = nullptr;
  m_bKeyOpen = 0;
  m_strKeyPath.Empty();
}

int KxBsSettingsRegistry::writeText(const wchar_t* name, const CString& text, DWORD type) {
  if (!m_bKeyOpen) return 0;
  // The characters without a terminating null: twice the length in bytes.
  return RegSetValueExW(m_hKey, name, 0, type, reinterpret_cast<const BYTE*>(text.GetString()),
                        static_cast<DWORD>(text.GetLength()) * 2) == ERROR_SUCCESS
             ? 1
             : 0;
}

bool KxBsSettingsRegistry::readText(const wchar_t* name, CString& text) const {
  if (!m_bKeyOpen) return false;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(m_hKey, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  // One extra character leaves room for a null, since writeText stores none. Three stored
  // characters give size 6, a buffer of 4 and 6 readable bytes, and the null goes to index 3.
  std::vector<wchar_t> buffer(size / 2 + 1, L'\0');
  DWORD got = static_cast<DWORD>((buffer.size() - 1) * 2);
  if (RegQueryValueExW(m_hKey, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &got) != ERROR_SUCCESS)
    return false;
  // The text ends at the stored length or at a stored null, whichever comes first.
  const std::size_t chars = std::min<std::size_t>(got / 2, buffer.size() - 1);
  buffer[chars] = L'\0';
  text = CString(buffer.data());
  return true;
}

int KxBsSettingsRegistry::WriteSettingsInteger(const wchar_t* name, int value) {
  return writeText(name, kxp::Sprintf(L"%d", value), REG_EXPAND_SZ);
}

int KxBsSettingsRegistry::WriteSettingsInteger(const wchar_t* name, unsigned int value) {
  // "%d" of the same bits: values from 2^31 up appear as negative numbers.
  return writeText(name, kxp::Sprintf(L"%d", static_cast<int>(value)), REG_EXPAND_SZ);
}

int KxBsSettingsRegistry::WriteSettingsDouble(const wchar_t* name, double value) {
  return writeText(name, kxp::Sprintf(L"%.20f", value), REG_EXPAND_SZ);
}

// expand only picks the registry type. Reading does not expand anything, so %NAME% parts come back
// as written.
int KxBsSettingsRegistry::WriteSettingsString(const wchar_t* name, CString value, int expand) {
  return writeText(name, value, expand ? REG_EXPAND_SZ : REG_SZ);
}

int KxBsSettingsRegistry::ReadSettingsInteger(const wchar_t* name, int& value) {
  CString text;
  if (!readText(name, text)) return 0;
  value = kxbs::TextToInt(text);
  return 1;
}

int KxBsSettingsRegistry::ReadSettingsInteger(const wchar_t* name, unsigned int& value) {
  CString text;
  if (!readText(name, text)) return 0;
  // Undoes the signed text of the unsigned write: 4000000000 is stored as -294967296, and the cast
  // turns that back into 4000000000.
  value = static_cast<unsigned int>(kxbs::TextToInt(text));
  return 1;
}

int KxBsSettingsRegistry::ReadSettingsDouble(const wchar_t* name, double& value) {
  CString text;
  if (!readText(name, text)) return 0;
  value = kxbs::TextToDouble(text);
  return 1;
}

int KxBsSettingsRegistry::ReadSettingsString(const wchar_t* name, CString& value) {
  if (!m_bKeyOpen) return 0;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(m_hKey, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return 0;
  // The caller's string is the text buffer: half the stored bytes in characters, emptied first. A value
  // that cannot be read then leaves the string with what the read put there (nothing: an empty string).
  const int chars = static_cast<int>(size / 2);
  // GetBufferSetLength provides chars + 1 places, so the fill and the null below may touch index
  // chars. value must not be used otherwise until ReleaseBuffer has set its length from the first
  // null.
  wchar_t* buffer = value.GetBufferSetLength(chars);
  std::fill(buffer, buffer + chars + 1, L'\0');
  DWORD got = static_cast<DWORD>(chars) * 2;
  const LSTATUS rc = RegQueryValueExW(m_hKey, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &got);
  if (rc == ERROR_SUCCESS) buffer[std::min<DWORD>(got / 2, static_cast<DWORD>(chars))] = L'\0';
  // The text ends at the stored length or at a stored null, whichever comes first.
  value.ReleaseBuffer(-1);
  return rc == ERROR_SUCCESS ? 1 : 0;
}

int KxBsSettingsRegistry::InitSettingsInteger(const wchar_t* name, int& value, int min, int max) {
  int stored = 0;
  if (ReadSettingsInteger(name, stored) && kxbs::InRange(stored, min, max)) value = stored;
  return 1;
}

int KxBsSettingsRegistry::InitSettingsInteger(const wchar_t* name, unsigned int& value, int min, int max) {
  // Read and compared as a signed number.
  int stored = 0;
  // With min 0 and max 100 a stored 4000000000 reads as a negative number and is refused, so value
  // keeps its default.
  if (ReadSettingsInteger(name, stored) && kxbs::InRange(stored, min, max)) value = static_cast<unsigned int>(stored);
  return 1;
}

int KxBsSettingsRegistry::InitSettingsDouble(const wchar_t* name, double& value, double min, double max) {
  double stored = 0.0;
  if (ReadSettingsDouble(name, stored) && kxbs::InRange(stored, min, max)) value = stored;
  return 1;
}

int KxBsSettingsRegistry::InitSettingsString(const wchar_t* name, CString& value) {
  ReadSettingsString(name, value);
  return 1;
}

void KxBsSettingsRegistry::SetDefaults() {}
int KxBsSettingsRegistry::LoadSettings() { return 1; }
int KxBsSettingsRegistry::SaveSettings() { return 1; }
