// The stop of the host on a status that the object modules cannot go on
// from, shared by them all.
#pragma once

#include <rx/ErrorStatus.h>

namespace kxst {

// Stops the host with "!<source>@<line>: <status text>".
[[noreturn]] void failStatus(const wchar_t* source, int line, Zcad::ErrorStatus es);

}  // namespace kxst
