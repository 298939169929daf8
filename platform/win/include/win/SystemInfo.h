// Small process and system services: user name, tick counts, sleeping and
// environment variables.
#pragma once

#include <mfc/WinTypes.h>

// Name of the user running the process (password database, else $USER or
// $LOGNAME). *size is the buffer size in characters, null included; on
// success it becomes the length copied including the null. A short buffer
// fails with ERROR_INSUFFICIENT_BUFFER and *size set to the size needed.
BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
inline BOOL GetUserName(LPWSTR buffer, LPDWORD size) { return GetUserNameW(buffer, size); }

// Milliseconds since an arbitrary fixed point (monotonic clock); the 32-bit
// form wraps after about 49.7 days as on Windows.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);

// Value of an environment variable. Returns the length copied (without the
// null); when the buffer is too small, the size needed including the null;
// 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not set.
#define ERROR_ENVVAR_NOT_FOUND 203L
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
inline DWORD GetEnvironmentVariable(LPCWSTR name, LPWSTR buffer, DWORD size) {
  return GetEnvironmentVariableW(name, buffer, size);
}

// Replaces every %NAME% of a set variable by its value (unset ones stay as
// written). Returns the size needed including the null; the result is copied
// only when it fits in `size` characters. 0 on a null source.
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);
inline DWORD ExpandEnvironmentStrings(LPCWSTR source, LPWSTR destination, DWORD size) {
  return ExpandEnvironmentStringsW(source, destination, size);
}
