// Helpers shared by the sources of the styles module (not exported).
#pragma once

#include <rx/ErrorStatus.h>

// How a registered class presents its maker.
enum class KxStAppTextStyle {
  kStandard,     // "|Product Desc:", maker АРДЕНТА
  kLatinMaker,   // "|Product Desc:", maker Ardenta
  kCompactLabel  // "|ProductDesc:", maker АРДЕНТА
};

// The quoted application text of a registered class:
//   "<module>|Product Desc:<description>|Company:<maker>|WEB Address:<web>"
// The text stays valid for the life of the process.
const wchar_t* kxstClassAppText(const wchar_t* moduleKey, const wchar_t* description, KxStAppTextStyle style);

namespace kxst {

// Stops the host with "!<file>@<line>: <status text>".
[[noreturn]] void failStatus(const char* file, int line, Zcad::ErrorStatus es);

}  // namespace kxst

#define KXST_FAIL(es) ::kxst::failStatus(__FILE__, __LINE__, (es))
