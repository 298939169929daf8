/*
 * Copies files and folders in the manner of the shell, working out the whole job before writing.
 * The source list is split and its masks expanded, then each source is walked into one shared list
 * of from/to pairs. That list is checked for conflicts first and carried out in the same order
 * afterwards, so a folder is made before its contents. Failures come back as the return value, and
 * those found once the sources are expanded also set fAnyOperationsAborted.
 */
#include <win/FileSystem.h>
#include <win/ShellFileOperation.h>
#include <win/WinError.h>

#include "Internal.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A double-null-terminated list of paths. A list that never ends within a
// generous bound is refused rather than read past.
bool SplitList(LPCWSTR list, std::vector<std::wstring>& out) {
  if (!list) return false;
  constexpr std::size_t kMaxChars = 1u << 20;
  std::size_t i = 0;
  while (i < kMaxChars) {
    std::wstring item;
    while (i < kMaxChars && list[i] != L'\0') item.push_back(list[i++]);
    if (i >= kMaxChars) return false;
    // An empty item is the second of the two closing nulls: "a\0b\0\0" yields a and b. A list that
    // is empty from the start also succeeds, so the caller checks for that itself.
    if (item.empty()) return true;
    out.push_back(item);
    ++i;
  }
  return false;
}

bool HasWildcard(const std::wstring& name) { return name.find_first_of(L"*?") != std::wstring::npos; }

// The sources a path names: itself, or the entries of its folder that match
// the mask in its last component.
bool ExpandSource(const std::wstring& wide, std::vector<fs::path>& out) {
  fs::path p(kxp::win::NativePath(wide));
  std::error_code ec;
  const std::wstring last = kxp::win::FromUtf8(p.filename().string());
  if (!HasWildcard(last)) {
    // The status is that of the link itself, so a link whose target is gone still counts as a
    // source.
    if (!fs::exists(fs::symlink_status(p, ec))) return false;
    out.push_back(p.lexically_normal());
    return true;
  }
  fs::path folder = p.parent_path();
  // A bare mask such as *.txt has no parent path and is looked up in the current folder.
  if (folder.empty()) folder = ".";
  bool any = false;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::wstring name = kxp::win::FromUtf8(it->path().filename().string());
    if (kxp::MatchFileMask(name, last)) {
      out.push_back(it->path().lexically_normal());
      any = true;
    }
  }
  return any;
}

bool IsInside(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  // The weak form resolves links in the part that exists and accepts a remainder that doesn't, as
  // a destination is often not there yet.
  fs::path a = fs::weakly_canonical(inner, ec);
  if (ec) a = inner.lexically_normal();
  fs::path b = fs::weakly_canonical(outer, ec);
  if (ec) b = outer.lexically_normal();
  auto rel = a.lexically_relative(b);
  // From /a/b, /a/b/c is "c" and counts as inside, while /a/x is "../x" and doesn't. Equal paths
  // give "." and count as inside.
  return !rel.empty() && *rel.begin() != "..";
}

struct Pair {
  fs::path from;
  fs::path to;
};

// Lists every file and folder to copy, so that conflicts are found before
// anything is written.
bool Plan(const fs::path& from, const fs::path& to, std::vector<Pair>& out) {
  std::error_code ec;
  // The folder goes in ahead of its entries, because the copy follows list order. A link to a
  // folder is listed but not entered, which keeps link cycles from recursing forever.
  out.push_back({from, to});
  const fs::file_status st = fs::symlink_status(from, ec);
  if (ec) return false;
  if (fs::is_directory(st)) {
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
      if (!Plan(it->path(), to / it->path().filename(), out)) return false;
    }
    if (ec) return false;
  }
  return true;
}

DWORD CopyOne(const Pair& pair, bool overwrite) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(pair.from, ec);
  if (ec) return ERROR_FILE_NOT_FOUND;
  if (fs::is_symlink(st)) {
    if (fs::exists(fs::symlink_status(pair.to, ec))) {
      if (!overwrite) return ERROR_ALREADY_EXISTS;
      // copy_symlink doesn't replace an existing entry, so the old one has to go first.
      fs::remove(pair.to, ec);
    }
    fs::copy_symlink(pair.from, pair.to, ec);
    return ec ? kxp::ErrorFromErrno(ec.value()) : 0;
  }
  if (fs::is_directory(st)) {
    // A folder already there is accepted, which lets a tree merge into an existing one.
    if (fs::is_directory(pair.to, ec)) return 0;
    int err = kxp::win::MakeFolders(pair.to.string());
    return err ? kxp::ErrorFromErrno(err) : 0;
  }
  const std::wstring from = kxp::win::WidePath(pair.from.string());
  const std::wstring to = kxp::win::WidePath(pair.to.string());
  // The last argument means "fail if it exists", hence the inverted flag.
  if (!CopyFileW(from.c_str(), to.c_str(), overwrite ? FALSE : TRUE)) return GetLastError();
  return 0;
}

}  // namespace

int SHFileOperationW(LPSHFILEOPSTRUCTW op) {
  if (!op) return ERROR_INVALID_PARAMETER;
  op->fAnyOperationsAborted = FALSE;
  if (op->wFunc != FO_COPY) return ERROR_NOT_SUPPORTED;
  std::vector<std::wstring> fromList, toList;
  if (!SplitList(op->pFrom, fromList) || !SplitList(op->pTo, toList) || fromList.empty() || toList.size() != 1) {
    return ERROR_INVALID_PARAMETER;
  }
  std::vector<fs::path> sources;
  for (const std::wstring& s : fromList) {
    if (!ExpandSource(s, sources)) return ERROR_FILE_NOT_FOUND;
  }
  const fs::path target = fs::path(kxp::win::NativePath(toList.front())).lexically_normal();
  std::error_code ec;
  const bool targetIsFolder = fs::is_directory(target, ec);
  // One file a.txt copied to an existing folder out becomes out/a.txt; if out doesn't exist, the
  // copy itself is named out. Checking the first entry for a mask is enough, since each expanded
  // entry gives at least one source and a second entry thus makes the size exceed 1.
  const bool intoTarget = targetIsFolder || sources.size() > 1 || HasWildcard(fromList.front());
  const bool overwrite = (op->fFlags & FOF_NOCONFIRMATION) != 0;

  std::vector<Pair> work;
  for (const fs::path& s : sources) {
    const fs::path dest = intoTarget ? target / s.filename() : target;
    if (fs::is_directory(fs::symlink_status(s, ec)) && (IsInside(dest, s) || dest == s)) {
      op->fAnyOperationsAborted = TRUE;
      return ERROR_INVALID_PARAMETER;  // a folder copied into itself would never end
    }
    if (!fs::is_directory(fs::symlink_status(s, ec)) && fs::equivalent(s, dest, ec)) {
      op->fAnyOperationsAborted = TRUE;
      return ERROR_INVALID_PARAMETER;
    }
    if (!Plan(s, dest, work)) {
      op->fAnyOperationsAborted = TRUE;
      return ERROR_READ_FAULT;
    }
  }
  // Conflicts first: a file in the way of a folder (or the reverse) always
  // stops the copy; an existing file is replaced only when allowed.
  for (const Pair& p : work) {
    const fs::file_status from = fs::symlink_status(p.from, ec);
    const fs::file_status to = fs::symlink_status(p.to, ec);
    if (!fs::exists(to)) continue;
    if (fs::is_directory(from) != fs::is_directory(to) || !overwrite) {
      // Two folders merge even without permission to overwrite; only what they contain can
      // conflict.
      if (fs::is_directory(from) && fs::is_directory(to)) continue;
      op->fAnyOperationsAborted = TRUE;
      return ERROR_ALREADY_EXISTS;
    }
  }
  // Made only after the conflict check, so a refused copy doesn't leave a new target folder
  // behind.
  if (intoTarget && !targetIsFolder) {
    if (int err = kxp::win::MakeFolders(target.string())) {
      op->fAnyOperationsAborted = TRUE;
      return int(kxp::ErrorFromErrno(err));
    }
  }
  for (const Pair& p : work) {
    // The first failure ends the copy, and pairs already copied stay in place.
    if (DWORD err = CopyOne(p, overwrite)) {
      op->fAnyOperationsAborted = TRUE;
      return int(err);
    }
  }
  return 0;
}
