// The ACI palette, built once from the rules in the header.
#include <gi/AciPalette.h>

#include <array>
#include <cmath>

namespace kxp {

namespace {

// Turns colour indices into packed 0xRRGGBB values and picks black or white for index 7 according
// to the background. The 256-entry table is filled on first use, from fixed colours, a hue wheel
// and a grey ramp, and lookups only read it afterwards. Packing does not mask its input, so each
// channel must already lie in 0..255 or it would spill into its neighbour.
std::uint32_t pack(int r, int g, int b) {
  return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// A wheel colour: hue in degrees (a multiple of 15), top channel value vi,
// bottom channel value mi (0 for full saturation, vi / 2 for half).
std::uint32_t wheel(int hue, int vi, int mi) {
  const int sector = hue / 60;
  const double p = (hue % 60) / 60.0;
  // The 1e-9 keeps a product that lands just below a whole number from being floored one too low.
  // For hue 15, vi 255 and mi 0, p is 0.25, so rising is 63 and falling is 191.
  const int rising = mi + static_cast<int>(std::floor((vi - mi) * p + 1e-9));
  const int falling = static_cast<int>(std::floor(vi - (vi - mi) * p + 1e-9));
  switch (sector) {
    case 0: return pack(vi, rising, mi);
    case 1: return pack(falling, vi, mi);
    case 2: return pack(mi, vi, rising);
    case 3: return pack(mi, falling, vi);
    case 4: return pack(rising, mi, vi);
    default: return pack(vi, mi, falling);
  }
}

std::array<std::uint32_t, 256> build() {
  std::array<std::uint32_t, 256> t{};
  t[0] = 0xFFFFFF;
  t[1] = 0xFF0000;
  t[2] = 0xFFFF00;
  t[3] = 0x00FF00;
  t[4] = 0x00FFFF;
  t[5] = 0x0000FF;
  t[6] = 0xFF00FF;
  t[7] = 0xFFFFFF;
  t[8] = 0x808080;
  t[9] = 0xC0C0C0;
  static const double kBrightness[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
  for (int i = 10; i <= 249; ++i) {
    // The tens choose the hue and the last digit the shade: index 25 gives hue 15, step 2 and vi
    // 153, and being odd it gets mi 76, the half-saturated variant.
    const int hue = (i / 10 - 1) * 15;
    const int step = (i % 10) / 2;
    const int vi = static_cast<int>(std::floor(255.0 * kBrightness[step] + 1e-9));
    const int mi = (i % 2 == 0) ? 0 : vi / 2;
    t[static_cast<std::size_t>(i)] = wheel(hue, vi, mi);
  }
  static const int kGreys[6] = {51, 91, 132, 173, 214, 255};
  for (int i = 0; i < 6; ++i) t[static_cast<std::size_t>(250 + i)] = pack(kGreys[i], kGreys[i], kGreys[i]);
  return t;
}

const std::array<std::uint32_t, 256>& table() {
  static const std::array<std::uint32_t, 256> t = build();
  return t;
}

}  // namespace

std::uint32_t AciPalette::rgb(int index) {
  // Index 0 and anything out of range fall back to entry 7, so entry 0 is not reachable through
  // here.
  if (index < 1 || index > 255) return table()[7];
  return table()[static_cast<std::size_t>(index)];
}

bool AciPalette::isLight(std::uint32_t rgb) {
  const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // The weights add up to 1, which keeps the sum on the 0..255 scale: pure green gives about 150
  // and is light, pure red about 76 and is dark.
  return 0.299 * r + 0.587 * g + 0.114 * b >= 128.0;
}

std::uint32_t AciPalette::drawRgb(int index, std::uint32_t background) {
  if (index == 7 || index < 1 || index > 255) return isLight(background) ? 0x000000 : 0xFFFFFF;
  return rgb(index);
}

}  // namespace kxp
