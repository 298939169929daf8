// The help topic of a subassembly type.
#pragma once

#include <mfc/CString.h>

namespace kxcr {

// The topic file of the type name (exact, case-sensitive); the general
// topic "el_konstr.htm" for any other name, the empty one included.
CString getSubassemblyHelpTheme(const CString& typeName);

}  // namespace kxcr
