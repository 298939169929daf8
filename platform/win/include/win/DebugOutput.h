// The debugger output. OutputDebugStringW hands its text to one replaceable
// sink; with no sink installed the text goes nowhere (no debugger listens),
// unless the environment variable KX_DEBUG_OUTPUT is set, which sends it to
// standard error.
#pragma once

#include <functional>
#include <string>

void OutputDebugStringW(const wchar_t* text);

namespace kxp {

using DebugOutputSink = std::function<void(const std::wstring& text)>;

// Installs a sink (an empty one restores the default) and answers the one
// it replaces.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

}  // namespace kxp
