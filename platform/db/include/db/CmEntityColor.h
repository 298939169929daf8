// The compact colour of an entity: a colour method in the high byte and an
// ACI index or an RGB value in the low three bytes.
#pragma once

#include <cstdint>

class ZcCmEntityColor {
public:
  enum ColorMethod : std::uint8_t {
    kByLayer = 0xC0,
    kByBlock = 0xC1,
    kByColor = 0xC2,
    kByACI = 0xC3,
    kByPen = 0xC4,
    kForeground = 0xC5,
    kLayerOff = 0xC6,
    kLayerFrozen = 0xC7,
    kNone = 0xC8
  };
  enum ACIcolorMethod : std::uint16_t { kACIbyBlock = 0, kACIRed = 1, kACIYellow = 2, kACIGreen = 3,
    kACICyan = 4, kACIBlue = 5, kACIMagenta = 6, kACIforeground = 7, kACIbyLayer = 256 };

  ZcCmEntityColor() : mValue(static_cast<std::uint32_t>(kByLayer) << 24) {}
  ZcCmEntityColor(ColorMethod method) : mValue(static_cast<std::uint32_t>(method) << 24) {}
  ZcCmEntityColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) { setRGB(red, green, blue); }

  ColorMethod colorMethod() const { return static_cast<ColorMethod>(mValue >> 24); }
  void setColorMethod(ColorMethod m) { mValue = (static_cast<std::uint32_t>(m) << 24) | (mValue & 0xFFFFFF); }
  bool isByColor() const { return colorMethod() == kByColor; }
  bool isByLayer() const { return colorMethod() == kByLayer || (colorMethod() == kByACI && indicator() == kACIbyLayer); }
  bool isByBlock() const { return colorMethod() == kByBlock || (colorMethod() == kByACI && indicator() == kACIbyBlock); }
  bool isByACI() const { return colorMethod() == kByACI; }
  bool isNone() const { return colorMethod() == kNone; }

  // ACI index: 0 by block, 256 by layer, 1..255 the index of an ACI colour;
  // for a true colour the nearest ACI colour.
  std::int16_t colorIndex() const;
  void setColorIndex(std::int16_t index);
  void setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    mValue = (static_cast<std::uint32_t>(kByColor) << 24) | (static_cast<std::uint32_t>(red) << 16) |
             (static_cast<std::uint32_t>(green) << 8) | blue;
  }
  // The RGB value of a true colour, or of the ACI colour.
  std::uint8_t red() const;
  std::uint8_t green() const;
  std::uint8_t blue() const;
  std::uint32_t trueColor() const;
  void setTrueColor(std::uint32_t rgb) { setRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
  std::uint32_t color() const { return mValue; }
  void setColor(std::uint32_t value) { mValue = value; }

  // RGB (0xRRGGBB) of an ACI index 1..255 (0 for other indices), and the
  // nearest index 1..255 to an RGB value.
  static std::uint32_t lookUpRGB(std::uint8_t colorIndex);
  static std::uint8_t lookUpACI(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

  bool operator==(const ZcCmEntityColor& c) const { return mValue == c.mValue; }
  bool operator!=(const ZcCmEntityColor& c) const { return mValue != c.mValue; }

private:
  std::uint16_t indicator() const { return static_cast<std::uint16_t>(mValue & 0xFFFF); }
  std::uint32_t mValue;
};
