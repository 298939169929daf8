// Path components: split and make paths, find name and extension, and the safe
// way to join a base folder and a relative path.
//
// Both '/' and '\' are separators in input. There are no drive letters on
// this platform, but a leading "X:" is still recognised as a drive when a
// path carries one. Where a separator is added, it is '\' when the path
// already uses '\' and no '/', otherwise '/' (the platform's own).
#pragma once

#include <mfc/WinTypes.h>

#include <string>
#include <string_view>

using errno_t = int;

// Splits `path` into drive ("X:" or empty), directory (up to and including
// the last separator), file name and extension (from the last '.' of the last
// component, the '.' included). Null outputs are skipped. The unchecked form
// assumes buffers of _MAX_DRIVE, _MAX_DIR, _MAX_FNAME and _MAX_EXT characters
// and cuts longer components to fit.
void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext);
// Checked form: EINVAL for a null path or a buffer/size mismatch (null with a
// non-zero size or non-null with size 0); ERANGE when a component does not fit,
// and then every given buffer is emptied.
errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, std::size_t driveSize, wchar_t* dir,
                      std::size_t dirSize, wchar_t* fname, std::size_t fnameSize, wchar_t* ext,
                      std::size_t extSize);
// Builds drive + ':' (when missing) + dir + separator (when missing) + fname
// + '.' (when missing) + ext; null or empty components are left out. The
// unchecked form assumes a buffer of _MAX_PATH characters and leaves it empty
// when the result does not fit; the checked form answers EINVAL for a null
// buffer and ERANGE (buffer emptied) when the result does not fit.
void _wmakepath(wchar_t* path, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname, const wchar_t* ext);
errno_t _wmakepath_s(wchar_t* path, std::size_t size, const wchar_t* drive, const wchar_t* dir,
                     const wchar_t* fname, const wchar_t* ext);

BOOL PathFileExistsW(LPCWSTR path);
// Cuts the last component and its separator ("a/b/c" -> "a/b", "/a" -> "/",
// "a" -> ""). FALSE when nothing was removed.
BOOL PathRemoveFileSpecW(LPWSTR path);
// The last component (a trailing separator stays with it: "a/b/" -> "b/").
LPCWSTR PathFindFileNameW(LPCWSTR path);
LPWSTR PathFindFileNameW(LPWSTR path);
// The '.' that starts the extension of the last component, or the end of the
// string when there is none.
LPCWSTR PathFindExtensionW(LPCWSTR path);
LPWSTR PathFindExtensionW(LPWSTR path);
// Adds a separator unless the path ends with one, in a buffer of MAX_PATH
// characters. Returns the end of the string, or null when it would not fit.
LPWSTR PathAddBackslashW(LPWSTR path);

inline BOOL PathFileExists(LPCWSTR p) { return PathFileExistsW(p); }
inline BOOL PathRemoveFileSpec(LPWSTR p) { return PathRemoveFileSpecW(p); }
inline LPCWSTR PathFindFileName(LPCWSTR p) { return PathFindFileNameW(p); }
inline LPWSTR PathFindFileName(LPWSTR p) { return PathFindFileNameW(p); }
inline LPCWSTR PathFindExtension(LPCWSTR p) { return PathFindExtensionW(p); }
inline LPWSTR PathFindExtension(LPWSTR p) { return PathFindExtensionW(p); }
inline LPWSTR PathAddBackslash(LPWSTR p) { return PathAddBackslashW(p); }

namespace kxp {

enum class JoinStatus {
  Ok,
  EmptyBase,      // no base folder given
  AbsolutePart,   // the relative part is absolute ("/x", "\x", "C:...")
  EscapesBase,    // ".." would leave the base folder
  InvalidName,    // a null character inside the relative part
};

struct JoinResult {
  JoinStatus status = JoinStatus::Ok;
  std::wstring path;  // the joined path when status is Ok, else empty
  bool ok() const { return status == JoinStatus::Ok; }
};

// Joins base and rel with '/' after resolving "." and ".." inside rel,
// refusing any rel that would name something outside base. Both separators
// are accepted and the result uses '/'. The check is on the text: a symbolic
// link inside base is not followed.
JoinResult JoinPath(std::wstring_view base, std::wstring_view rel);
const wchar_t* JoinStatusText(JoinStatus status);

}  // namespace kxp
