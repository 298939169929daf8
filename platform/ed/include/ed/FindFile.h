// Finding a support file the way the host does: the name as given, then the
// folder of the working drawing, the support search path and the current
// folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Finds `fname`; on success copies the full path into `result` (room for
// `resultLength` characters, the terminating zero included) and answers
// RTNORM (5100). RTERROR when the file is not found, the name is empty, or
// the path does not fit the buffer (nothing is written then).
int zcedFindFile(const wchar_t* fname, wchar_t* result, std::size_t resultLength);

namespace kxp {
// The folders searched after the drawing's folder, in order.
void SetSupportSearchPath(const std::vector<std::wstring>& folders);
std::vector<std::wstring> SupportSearchPath();
}  // namespace kxp
