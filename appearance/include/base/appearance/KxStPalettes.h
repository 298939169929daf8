// Graded colour series: seven palettes, each a ramp of RGB colours from one
// end of the palette's scale to the other.
#pragma once

#include <db/CmColor.h>
#include <rx/ZcArray.h>

namespace KxSt {

enum PaletteType : int {
  kPaletteRed = 0,
  kPaletteGreen = 1,
  kPaletteBlue = 2,
  kPaletteSpectrum = 3,
  kPaletteMutedSpectrum = 4,
  kPaletteOlive = 5,
  kPaletteBlueDepth = 6,
};

}  // namespace KxSt

// Empties `colours` and appends `count` colours of the palette, evenly spread
// over its scale (first colour at the scale's start, last at its end).
// Returns 0 (array empty) for a count of 0 or an unknown palette, else 1; a
// negative count gives 1 and an empty array.
int kxstGetColorPalette(int paletteType, int count, ZcArray<ZcCmColor>& colours);
