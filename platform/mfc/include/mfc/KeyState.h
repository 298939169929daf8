// The keyboard state seen by GetKeyState: which keys are down, as the input
// simulation (or a test) left them. Pressing a key through the simulation
// holds it down while its messages are handled; modifiers (Shift, Ctrl,
// Alt) can be held across several simulated inputs, e.g. Shift+Tab or a
// Ctrl+click.
#pragma once

#include <mfc/WinMessages.h>

#include <initializer_list>

// High bit (0x8000 in the SHORT) set while the key is down; low bit toggles
// on each press.
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int vKey);

#ifndef VK_ADD
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#endif
#ifndef VK_LSHIFT
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#endif

// Mouse tracking: with TME_LEAVE the window gets one WM_MOUSELEAVE when the
// (simulated) mouse next moves onto another window; TME_CANCEL stops it.
#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_CANCEL 0x80000000
typedef struct tagTRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
} TRACKMOUSEEVENT, *LPTRACKMOUSEEVENT;
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);

namespace kxp {
// The simulated mouse is now over this window: a window tracked for
// leaving that is not it gets WM_MOUSELEAVE (posted).
void MouseMovedOver(HWND hwnd);
// Holds a key down (true) or releases it.
void SetKeyDown(UINT vk, bool down);
bool IsKeyDown(UINT vk);
// Releases every key (between tests).
void ResetKeyboard();

// Holds modifier keys down for the life of the object.
class HeldKeys {
public:
  explicit HeldKeys(std::initializer_list<UINT> keys);
  ~HeldKeys();
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

private:
  UINT keys_[4] = {};
  int count_ = 0;
};
}  // namespace kxp
