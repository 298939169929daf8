/*
 * Keeps a simulated keyboard and the one window waiting to hear that the mouse has left it.
 * SetKeyDown changes the keys that GetKeyState reports, and HeldKeys presses keys for its own
 * lifetime. TrackMouseEvent registers the window, and MouseMovedOver posts its WM_MOUSELEAVE.
 */
#include <mfc/KeyState.h>
#include <mfc/Wnd.h>

#include <array>

namespace kxp {
namespace {
struct Keys {
  std::array<bool, 256> down{};
  std::array<bool, 256> toggled{};
};
Keys& K() {
  static Keys k;
  return k;
}
}  // namespace

void SetKeyDown(UINT vk, bool down) {
  if (vk > 255) return;
  // Only a change from up to down flips the toggle; repeated downs of a held key do not.
  if (down && !K().down[vk]) K().toggled[vk] = !K().toggled[vk];
  K().down[vk] = down;
  // The generic modifier follows its left/right keys and the other way round.
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) K().down[VK_SHIFT] = K().down[VK_LSHIFT] || K().down[VK_RSHIFT];
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) K().down[VK_CONTROL] = K().down[VK_LCONTROL] || K().down[VK_RCONTROL];
  if (vk == VK_LMENU || vk == VK_RMENU) K().down[VK_MENU] = K().down[VK_LMENU] || K().down[VK_RMENU];
}

bool IsKeyDown(UINT vk) { return vk <= 255 && K().down[vk]; }

void ResetKeyboard() { K() = Keys(); }

namespace {
HWND& Tracked() {
  static HWND h = nullptr;
  return h;
}
}  // namespace

void MouseMovedOver(HWND hwnd) {
  HWND t = Tracked();
  if (t && t != hwnd) {
    // Cleared before posting, so one registration yields at most one leave message.
    Tracked() = nullptr;
    if (::IsWindow(t)) ::PostMessage(t, WM_MOUSELEAVE, 0, 0);
  }
}

HeldKeys::HeldKeys(std::initializer_list<UINT> keys) {
  for (UINT k : keys) {
    if (count_ == 4) break;
    // Keys already down are skipped, so the destructor does not release a key it did not press.
    if (k == 0 || IsKeyDown(k)) continue;
    SetKeyDown(k, true);
    keys_[count_++] = k;
  }
}
HeldKeys::~HeldKeys() {
  for (int i = count_ - 1; i >= 0; --i) SetKeyDown(keys_[i], false);
}

}  // namespace kxp

SHORT GetKeyState(int nVirtKey) {
  if (nVirtKey < 0 || nVirtKey > 255) return 0;
  auto vk = UINT(nVirtKey);
  // The high bit says the key is down, the low bit that it is toggled.
  return SHORT((kxp::IsKeyDown(vk) ? 0x8000 : 0) | (kxp::K().toggled[vk] ? 1 : 0));
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT e) {
  if (!e || e->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  if (e->dwFlags & TME_CANCEL) {
    if ((e->dwFlags & TME_LEAVE) && kxp::Tracked() == e->hwndTrack) kxp::Tracked() = nullptr;
    return TRUE;
  }
  if (!::IsWindow(e->hwndTrack)) return FALSE;
  if (e->dwFlags & TME_LEAVE) kxp::Tracked() = e->hwndTrack;
  return TRUE;
}

SHORT GetAsyncKeyState(int vKey) { return SHORT(GetKeyState(vKey) & 0x8000); }
