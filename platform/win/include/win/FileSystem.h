// Files and folders with the Win32 calling conventions.
//
// Paths may use '\' or '/' as separators (both reach the file system as '/');
// there are no drive letters. Failures return FALSE / INVALID_HANDLE_VALUE /
// INVALID_FILE_ATTRIBUTES / 0 and set GetLastError.
#pragma once

#include <mfc/WinTypes.h>
#include <win/WinError.h>

#include <string>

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

#ifndef INVALID_HANDLE_VALUE
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))
#endif
#ifndef INVALID_FILE_ATTRIBUTES
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(0xFFFFFFFFu))
#endif
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u

typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;
using WIN32_FIND_DATA = WIN32_FIND_DATAW;
using LPWIN32_FIND_DATA = LPWIN32_FIND_DATAW;

// Attributes: DIRECTORY for folders, READONLY when the owner may not write,
// HIDDEN for names that begin with '.', REPARSE_POINT for symbolic links;
// NORMAL alone for a plain file. For a link, GetFileAttributesW adds the
// attributes of what it points to (a found entry is the link alone).
DWORD GetFileAttributesW(LPCWSTR path);
// Only READONLY has an effect: it clears (or, without it, restores) the
// owner's write permission.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);
BOOL CreateDirectoryW(LPCWSTR path, const SECURITY_ATTRIBUTES* security);
BOOL RemoveDirectoryW(LPCWSTR path);
// Refuses folders and read-only files (ERROR_ACCESS_DENIED), as Win32.
BOOL DeleteFileW(LPCWSTR path);
// Copies the content (through a temporary file renamed into place).
BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists);
// Renames; fails with ERROR_ALREADY_EXISTS when the target exists.
BOOL MoveFileW(LPCWSTR existing, LPCWSTR target);

// Folder listing. The last path component is a mask with '*' and '?' matched
// without regard to letter case; "*.*" matches every name. Entries come
// sorted by name ("." and ".." included where the mask matches them). No
// match: INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND
// when the folder is missing). FindNextFileW ends with ERROR_NO_MORE_FILES.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE find);

// Returns the length copied (without the null), or, when the buffer is too
// small, the size needed including the null.
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR path);
// The folder for temporary files ($TMPDIR or /tmp) ending with '/'. Same
// return rules as GetCurrentDirectoryW.
DWORD GetTempPathW(DWORD size, LPWSTR buffer);
// Forms "<folder>/<up to 3 prefix characters><hex number>.tmp" into a buffer
// of MAX_PATH characters. With unique == 0 a new empty file of a free name is
// created and its number returned; otherwise the name is only formed and
// `unique` returned. 0 on failure.
UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR tempFileName);

inline DWORD GetFileAttributes(LPCWSTR p) { return GetFileAttributesW(p); }
inline BOOL SetFileAttributes(LPCWSTR p, DWORD a) { return SetFileAttributesW(p, a); }
inline BOOL CreateDirectory(LPCWSTR p, const SECURITY_ATTRIBUTES* s) { return CreateDirectoryW(p, s); }
inline BOOL RemoveDirectory(LPCWSTR p) { return RemoveDirectoryW(p); }
inline BOOL DeleteFile(LPCWSTR p) { return DeleteFileW(p); }
inline BOOL CopyFile(LPCWSTR a, LPCWSTR b, BOOL f) { return CopyFileW(a, b, f); }
inline BOOL MoveFile(LPCWSTR a, LPCWSTR b) { return MoveFileW(a, b); }
inline HANDLE FindFirstFile(LPCWSTR p, LPWIN32_FIND_DATAW d) { return FindFirstFileW(p, d); }
inline BOOL FindNextFile(HANDLE h, LPWIN32_FIND_DATAW d) { return FindNextFileW(h, d); }
inline DWORD GetCurrentDirectory(DWORD n, LPWSTR b) { return GetCurrentDirectoryW(n, b); }
inline BOOL SetCurrentDirectory(LPCWSTR p) { return SetCurrentDirectoryW(p); }
inline DWORD GetTempPath(DWORD n, LPWSTR b) { return GetTempPathW(n, b); }
inline UINT GetTempFileName(LPCWSTR f, LPCWSTR p, UINT u, LPWSTR t) { return GetTempFileNameW(f, p, u, t); }

namespace kxp {

// The folder of this system's configuration: $XDG_CONFIG_HOME/kx, else
// $HOME/.config/kx (home from the password database when $HOME is unset).
// With `create`, the folder and its parents are made when missing.
std::wstring ConfigFolder(bool create = false);

// Matches a name against a mask of '*' and '?' (letter case ignored; "*.*"
// matches every name, as on Windows).
bool MatchFileMask(const std::wstring& name, const std::wstring& mask);

}  // namespace kxp
