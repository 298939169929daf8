// The string table of KxToolkit20 (ids 100 to 142).
//
// Several source files of the module contribute entries; each defines its
// array and a KxUtStringTablePart object. Every contribution re-registers the
// merged table under the module's own library handle, so the order in which
// the files' static objects are constructed does not matter.
#pragma once

#include <mfc/StringTable.h>
#include <mfc/WinTypes.h>

#include <cstddef>

namespace kxut {

// The library handle of KxToolkit20 (its load base address).
HINSTANCE ModuleInstance();

class StringTablePart {
public:
  StringTablePart(const kxp::StringTableEntry* entries, std::size_t count);
  ~StringTablePart();
  StringTablePart(const StringTablePart&) = delete;
  StringTablePart& operator=(const StringTablePart&) = delete;
};

}  // namespace kxut
