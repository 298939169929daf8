// Scanning of template texts for their value fields (module-internal).
#pragma once

#include <mfc/CString.h>

class CStringArray;

namespace kxst {

// Appends, in order of appearance, the name and the whole "<[...]>" field
// text of every well-formed value field of `text` (one the value format
// parser accepts); an unclosed "<[" ends the scan.
void CollectValueFields(const CString& text, CStringArray& names, CStringArray& formats);

}  // namespace kxst
