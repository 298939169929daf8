// Helpers shared by the COM servers: file paths, bounded reads of outside
// files and atomic writes.
#pragma once

#include <mfc/Variant.h>

#include <cstdint>
#include <string>

namespace kxp::comimpl {

// A path as the file system takes it: '\' becomes '/', UTF-8.
std::string NativePath(const std::wstring& path);
std::wstring NativePathW(const std::wstring& path);
// The text of a variant (empty for missing arguments); throws
// _com_error(DISP_E_TYPEMISMATCH) when it has none.
std::wstring VariantText(const VARIANT& v);
// Reads at most `limit` bytes; false (with a message) for a missing or
// unreadable file or one larger than the limit.
bool ReadFileCapped(const std::string& path, std::uint64_t limit, std::string& out, std::wstring& error);
// Writes through a temporary file in the same folder renamed over `path`
// (the safe save of every file the system writes), so the target is either
// the old or the complete new file.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::wstring& error);
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

}  // namespace kxp::comimpl
