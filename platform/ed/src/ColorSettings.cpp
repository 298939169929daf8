// The session's display colours.
#include <ed/ColorSettings.h>

#include <db/CmEntityColor.h>
#include <gi/Renderer.h>

#include <mutex>

namespace {

// A local static is built on first use, so it is ready even if called while other modules are
// still initialising. The mutex guards the settings returned by Colors.
std::mutex& ColorsMutex() {
  static std::mutex m;
  return m;
}

ZcColorSettings& Colors() {
  static ZcColorSettings colors;
  return colors;
}

// Red in the low byte, blue in the third.
DWORD WindowsRgb(std::uint32_t rrggbb) {
  // Swaps red and blue, so it also converts back: 0xFF8000 becomes 0x0080FF and the reverse.
  return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}

bool IsLight(DWORD rgb) {
  const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  // Weighted brightness in integers; the weights add up to 1000. Mid grey 128 just counts as
  // light, pure red (76245) as dark.
  return r * 299 + g * 587 + b * 114 >= 128 * 1000;
}

// The renderer draws with its canvas's background as the screen's
// (RGB values 0xRRGGBB there, Windows RGB values here).
kxp::ScreenBackgrounds SwapScreenBackgrounds(const kxp::ScreenBackgrounds& backgrounds) {
  std::lock_guard<std::mutex> lock(ColorsMutex());
  ZcColorSettings& colors = Colors();
  // The old colours are read before being overwritten, under one lock, so the caller can restore
  // exactly what it replaced.
  const kxp::ScreenBackgrounds previous{WindowsRgb(colors.dwGfxModelBkColor & 0xFFFFFF),
                                        WindowsRgb(colors.dwGfxLayoutBkColor & 0xFFFFFF)};
  colors.dwGfxModelBkColor = WindowsRgb(backgrounds.model & 0xFFFFFF);
  colors.dwGfxLayoutBkColor = WindowsRgb(backgrounds.layout & 0xFFFFFF);
  return previous;
}

[[maybe_unused]] const bool kScreenBackgroundsSwapInstalled =
    (kxp::SetSwapScreenBackgroundsFunc(&SwapScreenBackgrounds), true);

}  // namespace

bool zcedGetCurrentColors(ZcColorSettings* settings) {
  if (settings == nullptr) return false;
  std::lock_guard<std::mutex> lock(ColorsMutex());
  *settings = Colors();
  return true;
}

bool zcedSetCurrentColors(ZcColorSettings* settings) {
  if (settings == nullptr) return false;
  std::lock_guard<std::mutex> lock(ColorsMutex());
  Colors() = *settings;
  return true;
}

DWORD zcedGetRGB(int color) {
  if (color < 1 || color > 255) return 0;
  if (color == 7) {
    ZcColorSettings colors;
    // Takes the lock itself. The mutex is not recursive, so zcedGetRGB must not be called while
    // holding it.
    zcedGetCurrentColors(&colors);
    // Colour 7 contrasts with the model background: black on light, white on dark.
    return IsLight(colors.dwGfxModelBkColor & 0xFFFFFF) ? 0x000000 : 0xFFFFFF;
  }
  return WindowsRgb(ZcCmEntityColor::lookUpRGB(static_cast<std::uint8_t>(color)));
}
