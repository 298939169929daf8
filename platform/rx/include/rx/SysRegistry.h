// The system registry: the root dictionary of the host's run-time world, and
// the well-known names of its entries.
//
//   "ClassDictionary"          every registered class record (ZcRxClass) by name,
//                              holding the host's own classes from the start
//   "ServiceDictionary"        the registered services by name
//   "DynamicLinker"            the module loader (entered by the linker)
//   "ZcEditor"                 the editor object (entered by the editor)
//   "ZCAD_REGISTERED_COMMANDS" the command stack (entered by the command stack)
//
// The registry is made on first use and lives until the process ends (never
// destroyed, so libraries may still reach it while they are unloaded). Like
// the host's, it is used from the main thread only and takes no locks.
#pragma once

#include <rx/ZcRxDictionary.h>

#define ZCRX_CLASS_DICTIONARY L"ClassDictionary"
#define ZCRX_SERVICE_DICTIONARY L"ServiceDictionary"
#define ZCRX_DYNAMIC_LINKER L"DynamicLinker"
#define ZCED_EDITOR_OBJ L"ZcEditor"
#define ZCAD_REGISTERED_COMMANDS L"ZCAD_REGISTERED_COMMANDS"

// The root dictionary.
ZcRxDictionary* zcrxSysRegistry();

namespace kxp {
// The "ClassDictionary" / "ServiceDictionary" entries of the registry as
// dictionaries; null when the entry was removed or replaced by another kind
// of object.
ZcRxDictionary* rxClassDictionary();
ZcRxDictionary* rxServiceDictionary();
// The record registered under name in the class dictionary; null when none.
ZcRxClass* rxFindClass(const wchar_t* name);
}  // namespace kxp

#define zcrxClassDictionary (::kxp::rxClassDictionary())
#define zcrxServiceDictionary (::kxp::rxServiceDictionary())
