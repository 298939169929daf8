/*
 * Ends the program through zcrx_abort, reporting source, line and status text.
 */
#include "KxCvFail.h"

#include <rx/Abort.h>

namespace kxcv {

void failStatus(const wchar_t* source, int line, Zcad::ErrorStatus es) {
  zcrx_abort(L"!%s@%d: %s", source, line, zcadErrorStatusText(es));
}

}  // namespace kxcv
