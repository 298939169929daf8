/*
 * Carries out Windows file calls on POSIX ones: paths go through NativePath, errno becomes a
 * Windows error code, and mode bits become attributes. A read-only file is one whose owner may not
 * write, a rule that DeleteFileW and CopyFileW check themselves. A search reads the whole folder
 * at once into a sorted snapshot; the handle is that snapshot's address, kept in a locked set
 * until FindClose. The current and temporary folder calls share CopyResult's size rules, while
 * GetTempFileNameW assumes a buffer of MAX_PATH characters.
 */
#include <win/FileSystem.h>
#include <win/SystemInfo.h>

#include "Internal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using kxp::win::NativePath;

namespace {

BOOL Fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

bool IsBlank(LPCWSTR path) { return path == nullptr || *path == L'\0'; }

// ENOENT means "file not found" when the folder exists, else "path not found".
DWORD MissingError(const std::string& path) {
  // Trailing slashes go first, so that /a/b/ is judged by its parent /a and not by itself.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  auto slash = p.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
  return ERROR_PATH_NOT_FOUND;
}

DWORD ErrorFor(int err, const std::string& path) {
  if (err == ENOENT) return MissingError(path);
  return kxp::ErrorFromErrno(err);
}

FILETIME ToFileTime(const struct timespec& ts) {
  // Counts 100-nanosecond steps from 1601, the FILETIME origin; the constant is the distance to
  // 1970. One second after 1970 began gives 116444736010000000, which is then split into two
  // halves.
  std::uint64_t t = static_cast<std::uint64_t>(ts.tv_sec) * 10000000ull + static_cast<std::uint64_t>(ts.tv_nsec / 100) +
                    116444736000000000ull;
  return FILETIME{static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(t >> 32)};
}

DWORD AttributesOf(const struct stat& st, bool isLink, const std::string& name) {
  DWORD a = 0;
  if (isLink) a |= FILE_ATTRIBUTE_REPARSE_POINT;
  else if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  return a == 0 ? FILE_ATTRIBUTE_NORMAL : a;
}

std::string BaseName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  auto slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// One search: the matches, copied when it began, and the index of the next one to hand out. Later
// changes in the folder do not show.
struct FindState {
  std::vector<WIN32_FIND_DATAW> entries;
  std::size_t next = 0;
};

std::mutex g_findMutex;
std::set<FindState*> g_finds;

}  // namespace

DWORD GetFileAttributesW(LPCWSTR path) {
  if (IsBlank(path)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string p = NativePath(path);
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) {
    SetLastError(ErrorFor(errno, p));
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISLNK(st.st_mode)) {
    // A link answers what it points to, marked as a link (a dangling link
    // is only a link).
    struct stat target {};
    if (::stat(p.c_str(), &target) != 0) return FILE_ATTRIBUTE_REPARSE_POINT;
    DWORD a = AttributesOf(target, false, BaseName(p)) | FILE_ATTRIBUTE_REPARSE_POINT;
    // A plain writable target yields NORMAL, which must not be combined with the link bit.
    return a & ~DWORD(FILE_ATTRIBUTE_NORMAL);
  }
  return AttributesOf(st, false, BaseName(p));
}

// Only the read-only flag has an effect; other attributes are accepted and dropped. Setting it
// takes write access from everyone, clearing it gives write access back to the owner alone: 0664
// becomes 0444, then 0644.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
  if (IsBlank(path)) return Fail(ERROR_PATH_NOT_FOUND);
  const std::string p = NativePath(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return Fail(ErrorFor(errno, p));
  mode_t mode = st.st_mode & 07777;
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH))
                                                : (mode | S_IWUSR);
  if (::chmod(p.c_str(), mode) != 0) return Fail(ErrorFor(errno, p));
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, const SECURITY_ATTRIBUTES*) {
  if (IsBlank(path)) return Fail(ERROR_PATH_NOT_FOUND);
  const std::string p = NativePath(path);
  if (::mkdir(p.c_str(), 0777) != 0) {
    int e = errno;
    return Fail(e == ENOENT || e == ENOTDIR ? ERROR_PATH_NOT_FOUND : kxp::ErrorFromErrno(e));
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
  if (IsBlank(path)) return Fail(ERROR_PATH_NOT_FOUND);
  const std::string p = NativePath(path);
  if (::rmdir(p.c_str()) != 0) {
    int e = errno;
    if (e == ENOTDIR) return Fail(ERROR_DIRECTORY);
    // POSIX lets rmdir report a folder with content by either code; folding them gives one Windows
    // error.
    if (e == EEXIST) e = ENOTEMPTY;
    return Fail(ErrorFor(e, p));
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
  if (IsBlank(path)) return Fail(ERROR_PATH_NOT_FOUND);
  const std::string p = NativePath(path);
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return Fail(ErrorFor(errno, p));
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  // unlink asks for write access to the folder, not to the file, so the read-only rule has to be
  // checked here. Links are let through because their own mode bits do not protect them.
  if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
  if (::unlink(p.c_str()) != 0) return Fail(ErrorFor(errno, p));
  return TRUE;
}

// Follows a link at the source and reads the whole file into memory before anything is written, so
// a failed read leaves the target as it was.
BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists) {
  if (IsBlank(existing) || IsBlank(target)) return Fail(ERROR_PATH_NOT_FOUND);
  const std::string from = NativePath(existing), to = NativePath(target);
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0) return Fail(ErrorFor(errno, from));
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  struct stat tst {};
  if (::stat(to.c_str(), &tst) == 0) {
    if (failIfExists) return Fail(ERROR_FILE_EXISTS);
    if (S_ISDIR(tst.st_mode) || !(tst.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
  }
  std::string bytes;
  int err = kxp::win::ReadWholeFile(from, bytes, std::size_t{1} << 40);
  if (err != 0) return Fail(ErrorFor(err, from));
  err = kxp::win::WriteFileAtomic(to, bytes, st.st_mode & 0777);
  if (err != 0) return Fail(ErrorFor(err, to));
  return TRUE;
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) {
  if (IsBlank(existing) || IsBlank(target)) return Fail(ERROR_PATH_NOT_FOUND);
  const std::string from = NativePath(existing), to = NativePath(target);
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return Fail(ErrorFor(errno, from));
  // rename would silently replace an existing file, so the target is checked first; lstat makes a
  // dangling link count as existing too.
  if (::lstat(to.c_str(), &st) == 0) return Fail(ERROR_ALREADY_EXISTS);
  if (::rename(from.c_str(), to.c_str()) == 0) return TRUE;
  int e = errno;
  // rename cannot cross file systems. The copy is made first and the source removed only after it
  // succeeded; TRUE refuses a target that appeared in the meantime.
  if (e == EXDEV && CopyFileW(existing, target, TRUE)) {
    ::unlink(from.c_str());
    return TRUE;
  }
  return Fail(e == EXDEV ? 17 /* ERROR_NOT_SAME_DEVICE */ : ErrorFor(e, to));
}

namespace kxp {

// Tells whether the whole name fits the mask, ignoring case: ? takes one character, * any number,
// even none. A mask of *.* also fits names without a dot.
bool MatchFileMask(const std::wstring& name, const std::wstring& mask) {
  if (mask == L"*" || mask == L"*.*") return true;
  // "name.*" also matches "name" without an extension, as on Windows.
  if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, L".*") == 0 &&
      MatchFileMask(name, mask.substr(0, mask.size() - 2)))
    return true;
  // Greedy matching with one backtrack point: linear in practice, never
  // exponential.
  std::size_t n = 0, m = 0, starM = std::wstring::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == L'?' || win::FoldCase(mask[m]) == win::FoldCase(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == L'*') {
      starM = m++;
      starN = n;
    } else if (starM != std::wstring::npos) {
      // Lets the last star take one character more and tries again. For aab against *ab, b fails
      // on the second a; the star then takes the first a, and ab matches the rest.
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == L'*') ++m;
  return m == mask.size();
}

// Takes an absolute XDG_CONFIG_HOME, else .config under HOME, else under the home in the user
// database, else under /tmp. With create false it only works out the path.
std::wstring ConfigFolder(bool create) {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    std::string h = home ? home : "";
    if (h.empty()) {
      std::vector<char> buf(16384);
      struct passwd pw {};
      struct passwd* found = nullptr;
      if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        h = found->pw_dir;
    }
    if (h.empty()) h = "/tmp";
    base = h + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string folder = base + "/kx";
  if (create) win::MakeFolders(folder);
  return win::WidePath(folder);
}

}  // namespace kxp

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (IsBlank(pattern) || data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string p = NativePath(pattern);
  // Only the last part of the pattern is a mask; wildcards in the folder part are taken literally.
  // A pattern without a slash searches the current folder.
  auto slash = p.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
  std::wstring mask = kxp::win::FromUtf8(slash == std::string::npos ? p : p.substr(slash + 1));
  if (mask.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    int e = errno;
    SetLastError(e == ENOENT || e == ENOTDIR ? ERROR_PATH_NOT_FOUND : kxp::ErrorFromErrno(e));
    return INVALID_HANDLE_VALUE;
  }
  auto* state = new FindState;
  while (struct dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    std::wstring wname = kxp::win::FromUtf8(name);
    // The terminator must fit into cFileName too, so a name of MAX_PATH characters or more is left
    // out.
    if (wname.size() >= MAX_PATH || !kxp::MatchFileMask(wname, mask)) continue;
    std::string full = folder + "/" + name;
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0) continue;  // vanished meanwhile
    WIN32_FIND_DATAW fd{};
    // A symbolic link is reported as a reparse point, not as a folder, so that
    // tree walks never descend through it.
    fd.dwFileAttributes = AttributesOf(st, S_ISLNK(st.st_mode), name);
    fd.ftCreationTime = ToFileTime(st.st_ctim);
    fd.ftLastAccessTime = ToFileTime(st.st_atim);
    fd.ftLastWriteTime = ToFileTime(st.st_mtim);
    // Only regular files report a size, split into two halves: 5 GiB gives 1 high and 0x40000000
    // low.
    auto size = static_cast<std::uint64_t>(S_ISREG(st.st_mode) ? st.st_size : 0);
    fd.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    fd.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    std::copy(wname.begin(), wname.end(), fd.cFileName);
    fd.cFileName[wname.size()] = L'\0';
    state->entries.push_back(fd);
  }
  ::closedir(dir);
  if (state->entries.empty()) {
    delete state;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // readdir promises no order. The exact comparison settles names that differ only in case, so
  // that the same names come out in the same order.
  std::sort(state->entries.begin(), state->entries.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
    int c = kxp::win::CompareNoCase(a.cFileName, b.cFileName);
    return c != 0 ? c < 0 : std::wcscmp(a.cFileName, b.cFileName) < 0;
  });
  *data = state->entries[0];
  state->next = 1;
  std::lock_guard<std::mutex> lock(g_findMutex);
  g_finds.insert(state);
  return state;
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
  std::lock_guard<std::mutex> lock(g_findMutex);
  auto* state = static_cast<FindState*>(find);
  // The handle is only looked up until it is known to be open, so a closed or foreign value fails
  // without being followed.
  if (g_finds.count(state) == 0 || data == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (state->next >= state->entries.size()) return Fail(ERROR_NO_MORE_FILES);
  *data = state->entries[state->next++];
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  std::lock_guard<std::mutex> lock(g_findMutex);
  auto* state = static_cast<FindState*>(find);
  // Erasing first makes a second close fail instead of freeing the state twice.
  if (g_finds.erase(state) == 0) return Fail(ERROR_INVALID_HANDLE);
  delete state;
  return TRUE;
}

namespace {
// On success returns the length without the terminator, else the size needed with it: /tmp/ gives
// 5 or 6. A caller can tell them apart by comparing with its size.
DWORD CopyResult(const std::wstring& text, DWORD size, LPWSTR buffer) {
  if (!kxp::win::CopyOut(text, buffer, size)) return static_cast<DWORD>(text.size() + 1);
  return static_cast<DWORD>(text.size());
}
}  // namespace

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  std::vector<char> buf(PATH_MAX);
  if (::getcwd(buf.data(), buf.size()) == nullptr) {
    SetLastError(kxp::ErrorFromErrno(errno));
    return 0;
  }
  return CopyResult(kxp::win::FromUtf8(buf.data()), size, buffer);
}

BOOL SetCurrentDirectoryW(LPCWSTR path) {
  if (IsBlank(path)) return Fail(ERROR_PATH_NOT_FOUND);
  const std::string p = NativePath(path);
  if (::chdir(p.c_str()) != 0) return Fail(errno == ENOTDIR ? ERROR_DIRECTORY : ErrorFor(errno, p));
  return TRUE;
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
  const char* env = std::getenv("TMPDIR");
  std::string t = (env && env[0] == '/') ? env : "/tmp";
  if (t.back() != '/') t.push_back('/');
  return CopyResult(kxp::win::FromUtf8(t), size, buffer);
}

// With a nonzero number only the name is composed, and no file is looked for or made. With zero it
// searches for a free number and leaves an empty file behind, which holds the name for the caller.
UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR tempFileName) {
  if (folder == nullptr || tempFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::wstring base = folder;
  if (!base.empty() && base.back() != L'/' && base.back() != L'\\') base.push_back(L'/');
  if (prefix) base += std::wstring(prefix).substr(0, 3);
  auto form = [&](UINT n) {
    wchar_t hex[16];
    std::swprintf(hex, 16, L"%X", n & 0xFFFFu);
    return base + hex + L".tmp";
  };
  if (unique != 0) {
    std::wstring name = form(unique);
    if (!kxp::win::CopyOut(name, tempFileName, MAX_PATH)) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    return unique & 0xFFFFu;
  }
  // Ticks and process id are mixed so that programs started together rarely try the same numbers
  // first. The loop wraps round and reaches each 16-bit number once.
  UINT start = (GetTickCount() & 0xFFFFu) ^ (static_cast<UINT>(::getpid()) & 0xFFFFu);
  for (UINT i = 0; i < 0x10000u; ++i) {
    UINT n = (start + i) & 0xFFFFu;
    // Zero is the failure result and cannot serve as a number.
    if (n == 0) continue;
    std::wstring name = form(n);
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    const std::string p = NativePath(name);
    // O_EXCL tests and creates in one step, so two processes cannot both get the same name; mode
    // 0600 gives access to the owner alone.
    int fd = ::open(p.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      kxp::win::CopyOut(name, tempFileName, MAX_PATH);
      return n;
    }
    if (errno != EEXIST) {
      SetLastError(ErrorFor(errno, p));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}
