/*
 * Answers Win32 calls for the last error, user name, clock, sleep and environment through POSIX
 * calls. A failed call says so in its return value and leaves the reason in a code kept for the
 * thread. Text is UTF-8 on the system side and wide on the caller's side, and a copy helper
 * reports whether it fitted. Where it did not, the caller learns the size to retry with,
 * terminator included.
 */
#include <win/SystemInfo.h>
#include <win/WinError.h>

#include "Internal.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// One code per thread, so a failure in another thread cannot overwrite it between a call and its
// check.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

namespace kxp {
// A missing parent folder also raises ENOENT and so comes out as file not found; a caller that
// must tell the two apart has to check the parent itself.
DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EIO: return ERROR_WRITE_FAULT;
    case EFBIG: return ERROR_FILE_CORRUPT;
    default: return ERROR_INVALID_FUNCTION;
  }
}
}  // namespace kxp

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name;
  std::vector<char> buf(16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  // getpwuid_r can return 0 with no entry found, hence the test of found; the name is copied
  // because pw points into buf.
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
    name = found->pw_name;
  if (name.empty()) {
    const char* env = std::getenv("USER");
    if (!env || !*env) env = std::getenv("LOGNAME");
    if (env) name = env;
  }
  if (name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::wstring wide = kxp::win::FromUtf8(name);
  if (!kxp::win::CopyOut(wide, buffer, *size)) {
    *size = static_cast<DWORD>(wide.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *size = static_cast<DWORD>(wide.size() + 1);
  return TRUE;
}

ULONGLONG GetTickCount64() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000u + static_cast<ULONGLONG>(ts.tv_nsec / 1000000);
}

// Keeps the low 32 bits, so the count wraps after about 49.7 days; unsigned subtraction of two
// readings stays right across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD milliseconds) {
  struct timespec req {};
  req.tv_sec = static_cast<time_t>(milliseconds / 1000);
  req.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  // A signal ends nanosleep early and leaves the unslept time in req, so the loop sleeps only the
  // rest.
  while (::nanosleep(&req, &req) != 0 && errno == EINTR) {
  }
}

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  if (name == nullptr || *name == L'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* value = std::getenv(kxp::win::ToUtf8(name).c_str());
  if (value == nullptr) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  std::wstring wide = kxp::win::FromUtf8(value);
  if (!kxp::win::CopyOut(wide, buffer, size)) return static_cast<DWORD>(wide.size() + 1);
  return static_cast<DWORD>(wide.size());
}

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
  if (source == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::wstring in(source), out;
  std::size_t i = 0;
  while (i < in.size()) {
    if (in[i] == L'%') {
      std::size_t close = in.find(L'%', i + 1);
      // An empty pair is no name: in "%%USER%" the first % is copied alone and the second opens
      // USER.
      if (close != std::wstring::npos && close > i + 1) {
        std::wstring name = in.substr(i + 1, close - i - 1);
        const char* value = std::getenv(kxp::win::ToUtf8(name).c_str());
        if (value != nullptr) {
          out += kxp::win::FromUtf8(value);
          i = close + 1;
          continue;
        }
        // Unset: "%NAME%" stays as written.
        out += in.substr(i, close - i + 1);
        i = close + 1;
        continue;
      }
    }
    out.push_back(in[i++]);
  }
  kxp::win::CopyOut(out, destination, size);
  // The needed size is returned whether or not the text fitted, so the caller compares it with
  // size.
  return static_cast<DWORD>(out.size() + 1);
}
