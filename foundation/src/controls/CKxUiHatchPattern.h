// The preview's pattern load, shared by the preview and its tests: the
// scaled temporary pattern file and the way it writes numbers.
#pragma once

#include <mfc/CString.h>

#include <string>
#include <string_view>

namespace kxbs {

// One step of the preview's pattern load: the definition named `name` of
// the pattern-file text, scaled (all numbers but each line's angle divided
// by the largest of their absolute values) and written as the text of a
// temporary pattern file with the header "*<tempName>". Returns 0, or 3 when
// a line of the definition has fewer than five numbers.
int WriteScaledPattern(std::wstring_view fileText, const CString& name, const CString& tempName, std::wstring& out);

// A number as the temporary pattern file writes it: "%f" without trailing
// zeros and point, "0" when nothing is left; `first` also drops leading zeros.
std::wstring ShortNumber(double value, bool first);

}  // namespace kxbs
