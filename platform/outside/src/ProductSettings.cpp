/*
 * Reads and writes the two folder values under the product's registry key. Reading goes through
 * Configured, which asks ReadValue for the user's value and then the machine's; writing touches
 * the user's key alone.
 */
#include <outside/ProductSettings.h>

#include <win/Registry.h>

#include <vector>

namespace kxp {

namespace {

// A missing key, a value of another type, an empty one or one of 1 MiB and more all come back as
// an empty string, which Configured takes as not set.
std::wstring ReadValue(HKEY root, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, ProductRegistryKey().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  DWORD type = 0, size = 0;
  std::wstring out;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0 && size < (1u << 20)) {
    // Registry text may be stored without its terminator, so the buffer has one spare character.
    // Ten bytes without a terminator give a buffer of 6 characters, and the zero goes to index 5.
    std::vector<wchar_t> buf(size / 2 + 1, L'\0');
    DWORD got = size;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &got) == ERROR_SUCCESS) {
      buf[std::min<std::size_t>(got / 2, buf.size() - 1)] = L'\0';
      out = buf.data();
    }
  }
  RegCloseKey(key);
  return out;
}

std::wstring Configured(const wchar_t* name) {
  std::wstring v = ReadValue(HKEY_CURRENT_USER, name);
  return v.empty() ? ReadValue(HKEY_LOCAL_MACHINE, name) : v;
}

}  // namespace

const std::wstring& ProductRegistryKey() {
  static const std::wstring key = L"Software\\АРДЕНТА\\LORVANE ZIVEV\\20.0\\";
  return key;
}

std::wstring ConfiguredProductFolder() { return Configured(L"ProductFolder"); }

std::wstring ConfiguredHelpFolder() {
  std::wstring folder = Configured(L"HelpFolder");
  // "C:\Help" gets a backslash; a path with forward slashes, mixed ones or none gets a forward
  // slash.
  if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\')
    folder += folder.find(L'\\') != std::wstring::npos && folder.find(L'/') == std::wstring::npos ? L'\\' : L'/';
  return folder;
}

bool SetProductFolders(const std::wstring& productFolder, const std::wstring& helpFolder, std::wstring& error) {
  HKEY key = nullptr;
  LSTATUS rc = RegCreateKeyExW(HKEY_CURRENT_USER, ProductRegistryKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                               &key, nullptr);
  if (rc != ERROR_SUCCESS) {
    error = L"The product's registry key cannot be made (error " + std::to_wstring(rc) + L").";
    return false;
  }
  for (const auto& [name, value] : {std::pair{L"ProductFolder", &productFolder}, std::pair{L"HelpFolder", &helpFolder}}) {
    // Removing the user's value lets the machine's value show through again. The result is ignored
    // because an absent value is already the wanted state.
    if (value->empty()) {
      RegDeleteValueW(key, name);
      continue;
    }
    rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                        static_cast<DWORD>((value->size() + 1) * 2));
    if (rc != ERROR_SUCCESS) {
      error = L"The value \"" + std::wstring(name) + L"\" cannot be written (error " + std::to_wstring(rc) + L").";
      RegCloseKey(key);
      return false;
    }
  }
  RegCloseKey(key);
  return true;
}

}  // namespace kxp
