// The layout a header control asks for inside a rectangle (the answer of the
// platform's HDM_LAYOUT): one row of titles at the top of the rectangle.
#pragma once

#include <mfc/Geometry.h>

namespace kxp {

// The header's window rectangle at the top of `area`, one title row high
// (the height of the header's font plus 6 pixels, the row the header
// paints); `area` keeps what remains below it. An empty rectangle for a
// null area or a window that is not a header.
CRect HeaderLayout(HWND header, RECT* area);

}  // namespace kxp
