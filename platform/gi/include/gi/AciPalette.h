// The 256 colours of the AutoCAD Color Index, as RGB values 0xRRGGBB:
//   1 red, 2 yellow, 3 green, 4 cyan, 5 blue, 6 magenta, 7 white (drawn
//   black on a light background), 8 and 9 greys;
//   10..249: 24 hues 15 degrees apart (hue = (i / 10 - 1) * 15), and within a
//   hue five brightness steps (1.0, 0.8, 0.6, 0.5, 0.3; by (i % 10) / 2),
//   even indices the full colour and odd ones half saturated;
//   250..255: greys from dark to light.
#pragma once

#include <cstdint>

namespace kxp {

class AciPalette {
public:
  // The RGB of an index 0..255 (0, by block, reads as 7; anything outside
  // reads as 7 as well).
  static std::uint32_t rgb(int index);
  // The colour to draw an index with on a background: 7 becomes black on a
  // light background, white on a dark one.
  static std::uint32_t drawRgb(int index, std::uint32_t background);
  static bool isLight(std::uint32_t rgb);
};

}  // namespace kxp
