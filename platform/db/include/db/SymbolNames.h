// The host's rules for symbol names (layer, block, line type ... and
// dictionary section names): not empty, at most 255 characters, none of
// < > / \ " : ; ? * | , = ` and no control characters; the vertical bar is
// accepted only when pipeAllowed is true (names of external references).
#pragma once

#include <rx/ErrorStatus.h>

// eOk for a valid name, eInvalidSymbolTableName otherwise (also for null).
Zcad::ErrorStatus zcdbSNValid(const wchar_t* tbstr, bool pipeAllowed);

namespace kxp {
constexpr int kMaxSymbolNameLength = 255;
}
