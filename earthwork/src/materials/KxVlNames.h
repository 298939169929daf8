// The suffix that makes a name unique in a list of the module's objects.
#pragma once

#include <mfc/CString.h>
#include <toolkit/KxUtConversion.h>

namespace kxvl {

// "name (n)".
inline CString suffixedName(const CString& name, int n) { return name + L" (" + kxutIntToStr(n, 0) + L")"; }

}  // namespace kxvl
