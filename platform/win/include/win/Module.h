// Module handles and module file names.
//
// An HINSTANCE/HMODULE is the load base address of a shared object or of the
// main program (what dladdr reports as dli_fbase), so it maps back to the
// object's file path.
#pragma once

#include <mfc/WinTypes.h>
#include <win/WinError.h>

// Full path of the module's file; a null handle means the main program.
// Returns the length copied without the null. A short buffer receives the
// path cut to size - 1 characters and a null, the result is `size` and the
// last error ERROR_INSUFFICIENT_BUFFER. An unknown handle gives 0 and
// ERROR_MOD_NOT_FOUND.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
inline DWORD GetModuleFileName(HMODULE module, LPWSTR buffer, DWORD size) {
  return GetModuleFileNameW(module, buffer, size);
}

// A null name gives the main program. Otherwise the name is compared with the
// file names of the loaded objects (letter case ignored; a full path must
// match the whole path); null with ERROR_MOD_NOT_FOUND when none matches.
HMODULE GetModuleHandleW(LPCWSTR name);
inline HMODULE GetModuleHandle(LPCWSTR name) { return GetModuleHandleW(name); }

namespace kxp {
// The handle of the module that contains the address (a function or data
// object of that module); null when the address belongs to no loaded object.
HINSTANCE ModuleHandleFromAddress(const void* addressInsideModule);
}  // namespace kxp
