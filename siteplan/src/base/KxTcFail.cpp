/*
 * Aborts with a message giving source, line and status text.
 */
#include "KxTcFail.h"

#include <rx/Abort.h>

namespace kxtc {

void failStatus(const wchar_t* source, int line, Zcad::ErrorStatus es) {
  zcrx_abort(L"!%s@%d: %s", source, line, zcadErrorStatusText(es));
}

}  // namespace kxtc
