// Off-screen painting of a window: the window's own erase and paint
// messages draw its client area into the bitmap selected into a memory DC,
// so that a control can copy the finished picture to the screen in one step
// (flicker-free painting).
#pragma once

#include <mfc/GdiTypes.h>

namespace kxp {

// Paints the client area of `hwnd` into the memory DC `memoryDc`, the
// client origin at the DC's (0,0). The window receives WM_ERASEBKGND and
// WM_PAINT while the paint runs (a window that handles WM_PAINT itself and
// calls this from there must answer the nested WM_PAINT with its default
// drawing). FALSE when `hwnd` is not a window or `memoryDc` is not a
// memory DC.
BOOL PaintClientInto(HWND hwnd, HDC memoryDc);

}  // namespace kxp
