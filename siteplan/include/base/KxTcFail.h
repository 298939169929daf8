// The stop of the host on a failed open of an object that must exist:
// "!<source>@<line>: <status text>", the source named as the module names
// its files ("KxTcStyleManager").
#pragma once

#include <rx/ErrorStatus.h>

namespace kxtc {

[[noreturn]] void failStatus(const wchar_t* source, int line, Zcad::ErrorStatus es);

}  // namespace kxtc

#define KXTC_FAIL(source, es) ::kxtc::failStatus((source), __LINE__, (es))
