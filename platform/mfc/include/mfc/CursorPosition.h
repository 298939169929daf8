// The mouse cursor's screen position and its confinement. The window model
// has no physical mouse: the position is what SetCursorPos last set (the
// origin at start), and ClipCursor keeps it inside a rectangle, as the
// system does for the real cursor.
#pragma once

#include <mfc/Geometry.h>

BOOL GetCursorPos(LPPOINT point);
// Moves the cursor, limited to the clip rectangle when one is set.
BOOL SetCursorPos(int x, int y);
// Confines the cursor to a screen rectangle; null releases it.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(LPRECT rect);

namespace kxp {
// Whether a clip rectangle is set.
bool CursorClipped();
}  // namespace kxp
