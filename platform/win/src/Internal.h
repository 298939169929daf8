// Helpers shared by the sources of this component (not installed).
#pragma once

#include <mfc/WinTypes.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kxp::win {

// UTF-8 <-> wide text. Bytes that are not valid UTF-8 decode to U+DC80..U+DCFF
// (one per byte) and encode back to the same byte, so file names and file
// lines that are not UTF-8 survive a round trip unchanged.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view bytes);

// UTF-16LE: characters above U+FFFF become surrogate pairs; lone surrogate
// values pass through as single units so that every unit sequence round-trips.
void AppendUtf16(std::string& out, std::wstring_view text);
std::wstring FromUtf16(const std::uint8_t* bytes, std::size_t units);
std::size_t Utf16Units(std::wstring_view text);

// Case-insensitive comparison for names (registry keys, INI sections and keys,
// file masks): ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters.
wchar_t FoldCase(wchar_t c);
bool EqualNoCase(std::wstring_view a, std::wstring_view b);
int CompareNoCase(std::wstring_view a, std::wstring_view b);

// Wide path as the system's code writes it ('\\' or '/' separators) to the
// UTF-8 path of the file system ('/' only).
std::string NativePath(std::wstring_view path);
std::wstring WidePath(std::string_view nativePath);

// Writes bytes to `path` atomically: a temporary file in the same folder is
// written and synced, then renamed over the target, then the folder is synced.
// A failure leaves the old file untouched and returns the errno value.
int WriteFileAtomic(const std::string& path, const std::string& bytes, unsigned mode = 0644);

// Reads a whole file. Returns 0 or the errno value. Files larger than
// `maxBytes` are refused with EFBIG.
int ReadWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes);

// Creates a folder and its missing parents; 0 or the errno value.
int MakeFolders(const std::string& path);

// Copies the wide text into a caller's buffer of `size` characters (null
// included). Returns false when it does not fit (nothing useful is copied).
bool CopyOut(std::wstring_view text, wchar_t* buffer, std::size_t size);

}  // namespace kxp::win
