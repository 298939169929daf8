// The registry: HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT,
// each kept in one hive file (format in <win/HiveFile.h>) in the registry
// folder: $KX_REGISTRY_DIR when set, else <configuration folder>/registry
// (see kxp::ConfigFolder). Files are HKEY_CURRENT_USER.hive and so on.
//
// Open keys are handles into an in-process model of the hives; every change
// is written through to the hive file at once (atomically). When the write
// fails the change is not made and the call returns the error. A hive file
// that changed on disk since it was last read or written is read again.
// A damaged hive file is reported through the message box sink, set aside as
// "<file>.corrupt-<n>" and the hive starts empty. A hive file of a newer
// format is reported and left alone; that hive then reads empty and refuses
// changes with ERROR_BADDB.
//
// Calls follow the Win32 rules and return the Win32 codes. Differences that
// the platform implies:
// - Text is wchar_t in memory and UTF-16LE in the store. For the string kinds
//   (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) the data pointer is a wchar_t
//   buffer and every byte size counts two bytes per UTF-16 unit, as on
//   Windows: a buffer of N wchar_t is passed with a size of 2 * N (NOT
//   sizeof(buffer), which is 4 * N here; use KXP_REG_CB(buffer)). Strings are
//   stored exactly as given: a terminating null is stored only when counted.
//   An odd byte size for a string kind is ERROR_INVALID_PARAMETER.
// - Name lengths (enumeration, RegQueryInfoKey) are in wchar_t characters.
// - Key classes are not kept (always empty); security attributes are ignored.
// - Deleting a key needs a parent handle opened with a write right.
// - Handles refer to keys by path: a handle to a deleted key answers
//   ERROR_KEY_DELETED until a key of that path exists again.
#pragma once

#include <mfc/WinTypes.h>
#include <win/WinError.h>

#include <string>

using REGSAM = DWORD;
using LSTATUS = LONG;

#ifndef KXP_FILETIME_DEFINED
#define KXP_FILETIME_DEFINED
typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;
#endif
#ifndef KXP_SECURITY_ATTRIBUTES_DEFINED
#define KXP_SECURITY_ATTRIBUTES_DEFINED
typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;
#endif

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))

// Value kinds.
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_LITTLE_ENDIAN 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u
#define REG_QWORD_LITTLE_ENDIAN 11u

// Access rights.
#ifndef DELETE
#define DELETE 0x00010000u
#endif
#define READ_CONTROL 0x00020000u
#define WRITE_DAC 0x00040000u
#define WRITE_OWNER 0x00080000u
#define SYNCHRONIZE 0x00100000u
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000u
#define MAXIMUM_ALLOWED 0x02000000u
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u
#define KEY_READ 0x20019u
#define KEY_EXECUTE 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_ALL_ACCESS 0xF003Fu

// Options and dispositions.
#define REG_OPTION_NON_VOLATILE 0x00000000u
#define REG_OPTION_VOLATILE 0x00000001u
#define REG_CREATED_NEW_KEY 0x00000001u
#define REG_OPENED_EXISTING_KEY 0x00000002u
#define ERROR_CHILD_MUST_BE_VOLATILE 1021L

// Byte size of a wchar_t buffer as the registry counts it (2 per character).
#define KXP_REG_CB(buffer) static_cast<DWORD>(sizeof(buffer) / sizeof(wchar_t) * 2)

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result);
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM desired, const SECURITY_ATTRIBUTES* security, PHKEY result,
                        LPDWORD disposition);
LSTATUS RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
LSTATUS RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
LSTATUS RegCloseKey(HKEY key);
LSTATUS RegFlushKey(HKEY key);
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD dataSize);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LSTATUS RegDeleteKeyExW(HKEY key, LPCWSTR subKey, REGSAM desired, DWORD reserved);
LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey);
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                      LPWSTR keyClass, LPDWORD classLength, PFILETIME lastWriteTime);
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameLength,
                      LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved,
                         LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                         LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                         LPDWORD securityDescriptorSize, PFILETIME lastWriteTime);

// The unsuffixed names of the wide functions.
inline LSTATUS RegOpenKeyEx(HKEY k, LPCWSTR s, DWORD o, REGSAM d, PHKEY r) { return RegOpenKeyExW(k, s, o, d, r); }
inline LSTATUS RegCreateKeyEx(HKEY k, LPCWSTR s, DWORD res, LPWSTR c, DWORD o, REGSAM d,
                              const SECURITY_ATTRIBUTES* sa, PHKEY r, LPDWORD disp) {
  return RegCreateKeyExW(k, s, res, c, o, d, sa, r, disp);
}
inline LSTATUS RegOpenKey(HKEY k, LPCWSTR s, PHKEY r) { return RegOpenKeyW(k, s, r); }
inline LSTATUS RegCreateKey(HKEY k, LPCWSTR s, PHKEY r) { return RegCreateKeyW(k, s, r); }
inline LSTATUS RegQueryValueEx(HKEY k, LPCWSTR n, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD s) {
  return RegQueryValueExW(k, n, r, t, d, s);
}
inline LSTATUS RegSetValueEx(HKEY k, LPCWSTR n, DWORD r, DWORD t, const BYTE* d, DWORD s) {
  return RegSetValueExW(k, n, r, t, d, s);
}
inline LSTATUS RegDeleteValue(HKEY k, LPCWSTR n) { return RegDeleteValueW(k, n); }
inline LSTATUS RegDeleteKey(HKEY k, LPCWSTR s) { return RegDeleteKeyW(k, s); }
inline LSTATUS RegDeleteKeyEx(HKEY k, LPCWSTR s, REGSAM d, DWORD r) { return RegDeleteKeyExW(k, s, d, r); }
inline LSTATUS RegDeleteTree(HKEY k, LPCWSTR s) { return RegDeleteTreeW(k, s); }
inline LSTATUS RegEnumKeyEx(HKEY k, DWORD i, LPWSTR n, LPDWORD nl, LPDWORD r, LPWSTR c, LPDWORD cl,
                            PFILETIME t) {
  return RegEnumKeyExW(k, i, n, nl, r, c, cl, t);
}
inline LSTATUS RegEnumValue(HKEY k, DWORD i, LPWSTR n, LPDWORD nl, LPDWORD r, LPDWORD t, LPBYTE d,
                            LPDWORD s) {
  return RegEnumValueW(k, i, n, nl, r, t, d, s);
}
inline LSTATUS RegQueryInfoKey(HKEY k, LPWSTR c, LPDWORD cl, LPDWORD r, LPDWORD sk, LPDWORD msk,
                               LPDWORD mcl, LPDWORD v, LPDWORD mvn, LPDWORD mvl, LPDWORD sd,
                               PFILETIME t) {
  return RegQueryInfoKeyW(k, c, cl, r, sk, msk, mcl, v, mvn, mvl, sd, t);
}

namespace kxp {

// The folder that holds the hive files (not created until the first write).
std::wstring RegistryFolder();

// The last problem met with a hive file (damaged, unreadable, newer format,
// write failure), as shown to the user; empty when there was none.
std::wstring RegistryLastProblem();

// Drops the in-memory hives so that the next call reads the hive files again,
// as a new process would; the folder is taken from the environment again.
// Open handles stay valid (they refer to keys by path).
void RegistryReloadForTesting();

}  // namespace kxp
