// The stop of the host on a failed open of an object that must exist:
// "!<source>@<line>: <status text>", the source named as the module names
// its files ("KxCvStyleManager").
#pragma once

#include <rx/ErrorStatus.h>

namespace kxcv {

[[noreturn]] void failStatus(const wchar_t* source, int line, Zcad::ErrorStatus es);

}  // namespace kxcv
