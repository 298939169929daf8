// The platform's support files (line-type and hatch-pattern files the
// platform ships, "ziviso.lin" and "ziviso.pat") and where to find them.
//
// A support file is looked for, in this order, in
//   1. each folder of the environment variable KX_SUPPORT_PATH (folders
//      separated by ':'),
//   2. "support" beside the running program, then the program's folder,
//   3. "support" beside the platform's database library, then its folder.
// The build copies the shipped files to <build>/bin/support.
#pragma once

#include <string>
#include <vector>

#include <mfc/CString.h>

namespace kxp {

// The full path of the first readable regular file of that name in the
// support folders; "" when there is none, and for a name that is not a
// plain file name (empty, with a '/' or '\\', "." or "..").
CString FindSupportFile(const wchar_t* name);

// The support folders in search order (existing or not).
std::vector<std::wstring> SupportFolders();

}  // namespace kxp
