/*
 * Takes wide paths apart, edits them and puts them together, accepting both '/' and '\\' as
 * separators. The splitting functions share Split and the building ones share Make, which agree on
 * the pieces: the drive keeps its colon, the folder its last separator and the extension its dot.
 * Everything here works on the text alone except PathFileExistsW, which asks the file system.
 * JoinPath is the strict one and refuses a relative part that leads out of its base.
 */
#include <win/FileSystem.h>
#include <win/Path.h>
#include <win/WinError.h>

#include "Internal.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <sys/stat.h>
#include <vector>

namespace {

bool IsSep(wchar_t c) { return c == L'/' || c == L'\\'; }

// The views point into the path given to Split and are valid only as long as that text.
struct Components {
  std::wstring_view drive, dir, fname, ext;
};

// "C:\\dir\\a.tar.gz" gives "C:", "\\dir\\", "a.tar" and ".gz".
Components Split(std::wstring_view p) {
  Components out;
  if (p.size() >= 2 && p[1] == L':') {
    out.drive = p.substr(0, 2);
    p.remove_prefix(2);
  }
  std::size_t lastSep = std::wstring_view::npos;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (IsSep(p[i])) lastSep = i;
  if (lastSep != std::wstring_view::npos) {
    out.dir = p.substr(0, lastSep + 1);
    p.remove_prefix(lastSep + 1);
  }
  // Searched only after the folder is removed, so a dot in a folder name does not count.
  // ".profile" has an empty name and is all extension.
  std::size_t dot = p.rfind(L'.');
  if (dot != std::wstring_view::npos) {
    out.fname = p.substr(0, dot);
    out.ext = p.substr(dot);
  } else {
    out.fname = p;
  }
  return out;
}

// Cuts the text silently to fit and always ends it with a null: a size of 4 keeps three
// characters. A null buffer means the piece is not wanted.
void Put(std::wstring_view text, wchar_t* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return;
  std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::wmemcpy(buffer, text.data(), n);
  buffer[n] = L'\0';
}

// Follows the style of the text: a backslash only when it has backslashes and no '/', otherwise
// '/'.
wchar_t SeparatorFor(std::wstring_view text) {
  return (text.find(L'\\') != std::wstring_view::npos && text.find(L'/') == std::wstring_view::npos) ? L'\\' : L'/';
}

std::wstring Make(const wchar_t* drive, const wchar_t* dir, const wchar_t* fname, const wchar_t* ext) {
  std::wstring out;
  if (drive && *drive) {
    out += drive;
    // Both "C" and "C:" are accepted as a drive.
    if (out.back() != L':') out += L':';
  }
  if (dir && *dir) {
    out += dir;
    if (!IsSep(out.back())) out += SeparatorFor(dir);
  }
  if (fname) out += fname;
  if (ext && *ext) {
    if (*ext != L'.') out += L'.';
    out += ext;
  }
  return out;
}

}  // namespace

void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext) {
  Components p = Split(path ? std::wstring_view(path) : std::wstring_view());
  // No sizes are passed in, so each buffer that is not null has to hold the matching _MAX_ number
  // of characters.
  Put(p.drive, drive, _MAX_DRIVE);
  Put(p.dir, dir, _MAX_DIR);
  Put(p.fname, fname, _MAX_FNAME);
  Put(p.ext, ext, _MAX_EXT);
}

errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, std::size_t driveSize, wchar_t* dir, std::size_t dirSize,
                      wchar_t* fname, std::size_t fnameSize, wchar_t* ext, std::size_t extSize) {
  // A buffer and its size have to agree: a null buffer goes with size 0, and a real buffer with a
  // size above 0.
  auto mismatch = [](wchar_t* b, std::size_t n) { return (b == nullptr) != (n == 0); };
  if (path == nullptr || mismatch(drive, driveSize) || mismatch(dir, dirSize) || mismatch(fname, fnameSize) ||
      mismatch(ext, extSize))
    return EINVAL;
  Components p = Split(path);
  auto fits = [](std::wstring_view text, wchar_t* b, std::size_t n) { return b == nullptr || text.size() < n; };
  if (!fits(p.drive, drive, driveSize) || !fits(p.dir, dir, dirSize) || !fits(p.fname, fname, fnameSize) ||
      !fits(p.ext, ext, extSize)) {
    // One piece that does not fit empties every output, so the caller never sees a partly filled
    // result.
    Put({}, drive, driveSize);
    Put({}, dir, dirSize);
    Put({}, fname, fnameSize);
    Put({}, ext, extSize);
    return ERANGE;
  }
  Put(p.drive, drive, driveSize);
  Put(p.dir, dir, dirSize);
  Put(p.fname, fname, fnameSize);
  Put(p.ext, ext, extSize);
  return 0;
}

errno_t _wmakepath_s(wchar_t* path, std::size_t size, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname,
                     const wchar_t* ext) {
  if (path == nullptr || size == 0) return EINVAL;
  std::wstring out = Make(drive, dir, fname, ext);
  if (!kxp::win::CopyOut(out, path, size)) {
    // CopyOut leaves the buffer alone when the text does not fit, so the old contents are cleared
    // here.
    path[0] = L'\0';
    return ERANGE;
  }
  return 0;
}

// The buffer has to hold _MAX_PATH characters. A longer result leaves an empty string, since the
// error code is dropped.
void _wmakepath(wchar_t* path, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname, const wchar_t* ext) {
  _wmakepath_s(path, _MAX_PATH, drive, dir, fname, ext);
}

BOOL PathFileExistsW(LPCWSTR path) {
  if (path == nullptr || *path == L'\0') return FALSE;
  struct stat st {};
  // stat follows symbolic links, so a link whose target is gone counts as missing.
  if (::stat(kxp::win::NativePath(path).c_str(), &st) != 0) {
    SetLastError(kxp::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

// Shortens the path in place: "C:\\a\\b" becomes "C:\\a", then "C:\\", and a further call returns
// FALSE because only the root is left. A bare "name" becomes an empty string.
BOOL PathRemoveFileSpecW(LPWSTR path) {
  if (path == nullptr || *path == L'\0') return FALSE;
  std::size_t len = std::wcslen(path);
  std::size_t start = (len >= 2 && path[1] == L':') ? 2 : 0;  // keep a drive
  std::size_t lastSep = std::wstring_view::npos;
  for (std::size_t i = start; i < len; ++i)
    if (IsSep(path[i])) lastSep = i;
  if (lastSep == std::wstring_view::npos) {
    if (len == start) return FALSE;
    path[start] = L'\0';
    return TRUE;
  }
  if (lastSep == start) {  // the root separator stays
    if (len == start + 1) return FALSE;
    path[start + 1] = L'\0';
    return TRUE;
  }
  path[lastSep] = L'\0';
  return TRUE;
}

LPCWSTR PathFindFileNameW(LPCWSTR path) {
  if (path == nullptr) return nullptr;
  LPCWSTR name = path;
  // The name moves on only when an ordinary character follows the separator, so a trailing one
  // stays with the last part: "a/b/" gives "b/".
  for (LPCWSTR p = path; *p; ++p)
    if ((IsSep(*p) || *p == L':') && p[1] != L'\0' && !IsSep(p[1])) name = p + 1;
  return name;
}

LPWSTR PathFindFileNameW(LPWSTR path) { return const_cast<LPWSTR>(PathFindFileNameW(static_cast<LPCWSTR>(path))); }

LPCWSTR PathFindExtensionW(LPCWSTR path) {
  if (path == nullptr) return nullptr;
  LPCWSTR dot = nullptr;
  LPCWSTR p = path;
  for (; *p; ++p) {
    // A separator discards an earlier dot, so "a.d/file" has no extension and the result points at
    // the terminating null.
    if (IsSep(*p)) dot = nullptr;
    else if (*p == L'.') dot = p;
  }
  return dot ? dot : p;
}

LPWSTR PathFindExtensionW(LPWSTR path) { return const_cast<LPWSTR>(PathFindExtensionW(static_cast<LPCWSTR>(path))); }

// Returns the position of the terminating null, so that the caller can append there.
LPWSTR PathAddBackslashW(LPWSTR path) {
  if (path == nullptr) return nullptr;
  std::size_t len = std::wcslen(path);
  if (len > 0 && IsSep(path[len - 1])) return path + len;
  // Counts the added separator and the null; the buffer is taken to hold MAX_PATH characters.
  if (len + 2 > MAX_PATH) return nullptr;
  path[len] = SeparatorFor(std::wstring_view(path, len));
  path[len + 1] = L'\0';
  return path + len + 1;
}

namespace kxp {

JoinResult JoinPath(std::wstring_view base, std::wstring_view rel) {
  JoinResult r;
  if (base.empty()) {
    r.status = JoinStatus::EmptyBase;
    return r;
  }
  // An embedded null would end the path early in a system call, which would then use a different
  // path from the one checked here.
  if (rel.find(L'\0') != std::wstring_view::npos || base.find(L'\0') != std::wstring_view::npos) {
    r.status = JoinStatus::InvalidName;
    return r;
  }
  if (!rel.empty() && (IsSep(rel[0]) || (rel.size() >= 2 && rel[1] == L':'))) {
    r.status = JoinStatus::AbsolutePart;
    return r;
  }
  std::vector<std::wstring_view> parts;
  std::size_t start = 0;
  // Resolves "." and ".." on the text: "a/../b" leaves "b", while "a/../../b" finds the list empty
  // at the second ".." and reports EscapesBase. Empty parts from doubled separators are dropped.
  while (start <= rel.size()) {
    std::size_t end = start;
    while (end < rel.size() && !IsSep(rel[end])) ++end;
    std::wstring_view part = rel.substr(start, end - start);
    if (part == L"..") {
      if (parts.empty()) {
        r.status = JoinStatus::EscapesBase;
        return r;
      }
      parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  // The base only has its separators unified and trailing ones removed; a ".." inside it stays. A
  // lone "/" is kept, and the check in the loop then avoids "//a".
  std::wstring out(base);
  for (wchar_t& c : out)
    if (c == L'\\') c = L'/';
  while (out.size() > 1 && out.back() == L'/') out.pop_back();
  for (std::wstring_view part : parts) {
    if (out.back() != L'/') out += L'/';
    out += part;
  }
  r.path = std::move(out);
  return r;
}

const wchar_t* JoinStatusText(JoinStatus status) {
  switch (status) {
    case JoinStatus::Ok: return L"joined";
    case JoinStatus::EmptyBase: return L"no base folder was given";
    case JoinStatus::AbsolutePart: return L"the relative path is absolute";
    case JoinStatus::EscapesBase: return L"the relative path leads outside the base folder";
    case JoinStatus::InvalidName: return L"the path contains a null character";
  }
  return L"unknown";
}

}  // namespace kxp
