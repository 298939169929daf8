// The colour palettes: a position d on the palette's scale, rounded to an
// integer, maps to one RGB colour by the palette's piecewise rule.
#include <appearance/KxStPalettes.h>

#include <cmath>

namespace {

struct Rgb {
  int r, g, b;
};

Rgb SpectrumColour(int d) {
  if (d <= 127) return {255, 0, 127 - d};
  if (d <= 382) return {255, d - 127, 0};
  if (d <= 637) return {637 - d, 255, 0};
  if (d <= 892) return {0, 255, d - 637};
  if (d <= 1147) return {0, 1147 - d, 255};
  return {d - 1147, 0, 255};
}

Rgb MutedSpectrumColour(int d) {
  if (d <= 32) return {127, 63, 95 - d};
  if (d <= 96) return {127, d + 31, 63};
  if (d <= 160) return {223 - d, 127, 63};
  if (d <= 224) return {63, 127, d - 97};
  if (d <= 288) return {63, 351 - d, 127};
  return {d - 225, 63, 127};
}

Rgb PaletteColour(int type, int d) {
  switch (type) {
    case KxSt::kPaletteRed: return {255 - d, 0, 0};
    case KxSt::kPaletteGreen: return {0, 255 - d, 0};
    case KxSt::kPaletteBlue: return {0, 0, 255 - d};
    case KxSt::kPaletteSpectrum: return SpectrumColour(d);
    case KxSt::kPaletteMutedSpectrum: return MutedSpectrumColour(d);
    case KxSt::kPaletteOlive: return d <= 57 ? Rgb{76, d + 19, 0} : Rgb{133 - d, 76, 0};
    default: return {0, 0, 0};
  }
}

// The scale end D of the single-ramp palettes.
double ScaleEnd(int type) {
  switch (type) {
    case KxSt::kPaletteSpectrum: return 1274.0;
    case KxSt::kPaletteMutedSpectrum: return 320.0;
    case KxSt::kPaletteOlive: return 133.0;
    default: return 255.0;
  }
}

std::uint8_t Channel(int value) {
  return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

void Append(ZcArray<ZcCmColor>& colours, const Rgb& rgb) {
  ZcCmColor colour;
  colour.setRGB(Channel(rgb.r), Channel(rgb.g), Channel(rgb.b));
  colours.append(colour);
}

// d = floor(k * step + 0.5), step = end / (count - 1) or end itself for one.
int Position(int k, int count, double end) {
  const double step = count > 1 ? end / (count - 1) : end;
  return static_cast<int>(std::floor(k * step + 0.5));
}

}  // namespace

int kxstGetColorPalette(int paletteType, int count, ZcArray<ZcCmColor>& colours) {
  colours.removeAll();
  if (count == 0 || paletteType < KxSt::kPaletteRed || paletteType > KxSt::kPaletteBlueDepth) return 0;
  if (count < 0) return 1;
  if (paletteType == KxSt::kPaletteBlueDepth) {
    // Two halves: bright to mid blue, then mid blue down to dark blue.
    const int n = (count + 1) / 2;
    for (int k = 0; k < n; ++k) {
      const int d = Position(k, n, 179.0);
      Append(colours, {0, static_cast<int>(std::floor((255 - d) * 0.75)), 255 - d});
    }
    const int m = count - n;
    for (int j = 1; j <= m; ++j) {
      const int e = static_cast<int>(std::floor(j * 95.0 / m + 0.5));
      Append(colours, e <= 57 ? Rgb{0, 57 - e, 76} : Rgb{0, 0, 133 - e});
    }
    return 1;
  }
  const double end = ScaleEnd(paletteType);
  for (int k = 0; k < count; ++k) Append(colours, PaletteColour(paletteType, Position(k, count, end)));
  return 1;
}
