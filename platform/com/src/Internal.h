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
// Writes through a temporary file in the same folder renamed over `path`, so
// the target is either the old or the complete new file.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::wstring& error);
// A free temporary name beside `path` (the file is created, empty, with
// owner-only permissions); empty on failure.
std::string TempNameBeside(const std::string& path);
// Gives a file the permissions a newly created file gets (0666 less umask).
void ApplyDefaultPermissions(const std::string& path);
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

}  // namespace kxp::comimpl
