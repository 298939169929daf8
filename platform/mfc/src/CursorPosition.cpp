// The cursor position of the window model.
#include <mfc/CursorPosition.h>

#include <algorithm>

namespace {
// One shared state, reached through State(); clip has meaning only while clipped is true, since
// releasing the clip leaves the old rectangle stored.
struct CursorState {
  POINT pos{0, 0};
  bool clipped = false;
  RECT clip{0, 0, 0, 0};
};
CursorState& State() {
  static CursorState s;
  return s;
}
}  // namespace

BOOL GetCursorPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  *point = State().pos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  CursorState& s = State();
  if (s.clipped) {
    // The right edge is exclusive: left 10 and right 20 keep x within 10 to 19. The inner max
    // stops an empty clip from putting the upper bound below the lower one, which std::clamp
    // forbids.
    x = std::clamp(x, int(s.clip.left), std::max(int(s.clip.left), int(s.clip.right) - 1));
    y = std::clamp(y, int(s.clip.top), std::max(int(s.clip.top), int(s.clip.bottom) - 1));
  }
  s.pos = POINT{x, y};
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  CursorState& s = State();
  if (rect == nullptr) {
    s.clipped = false;
    return TRUE;
  }
  if (rect->right < rect->left || rect->bottom < rect->top) return FALSE;
  s.clipped = true;
  s.clip = *rect;
  // Setting the current position again pulls it inside the new clip at once.
  return SetCursorPos(int(s.pos.x), int(s.pos.y));
}

BOOL GetClipCursor(LPRECT rect) {
  if (rect == nullptr) return FALSE;
  const CursorState& s = State();
  *rect = s.clipped ? s.clip : RECT{-32768, -32768, 32767, 32767};
  return TRUE;
}

namespace kxp {
bool CursorClipped() { return State().clipped; }
}  // namespace kxp
