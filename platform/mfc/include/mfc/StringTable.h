// String tables: each module compiles in a table of (id, text) and registers
// it under its instance handle; CString::LoadString looks strings up in the
// table of the current resource handle.
#pragma once

#include <mfc/WinTypes.h>

#include <cstddef>

class CString;

namespace kxp {

struct StringTableEntry {
  UINT id;
  const wchar_t* text;
};

// Registers (or replaces) the string table of `hInstance`. The entries are
// copied; the array need not outlive the call. Entries with a null text are
// skipped; for duplicate ids the last one wins.
void RegisterStringTable(HINSTANCE hInstance, const StringTableEntry* entries, std::size_t count);
// Removes the table of `hInstance`; answers false when there was none.
bool UnregisterStringTable(HINSTANCE hInstance);
// Looks up string `id` in the table of `hInstance` and copies it to `text`.
// Answers false when the module has no table or the table has no such id;
// `text` is then left unchanged.
bool FindResourceString(HINSTANCE hInstance, UINT id, CString& text);

}  // namespace kxp

// The process-wide current resource handle (null until first set).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);

// True when a string pointer is really a resource id (MAKEINTRESOURCE).
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(_r) ((((ULONG_PTR)(_r)) >> 16) == 0)
#endif
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#endif
