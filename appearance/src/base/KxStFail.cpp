// The stop of the host on a status the object modules cannot go on from.
#include <appearance/KxStFail.h>

#include <rx/Abort.h>

namespace kxst {

void failStatus(const wchar_t* source, int line, Zcad::ErrorStatus es) {
  zcrx_abort(L"!%s@%d: %s", source, line, zcadErrorStatusText(es));
}

}  // namespace kxst
