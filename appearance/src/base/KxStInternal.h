// Helpers shared by the sources of the styles module (not exported).
#pragma once

#include <appearance/KxStFail.h>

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

// Stops the host with "!<source file>@<line>: <status text>".
#define KXST_FAIL(es) ::kxst::failStatus(L"" __FILE__, __LINE__, (es))
