// A full colour value: the entity colour (method with ACI index or RGB) plus
// an optional colour name and colour-book name. Files itself through DWG and
// DXF filers.
#pragma once

#include <cstdint>

#include <db/CmEntityColor.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>

class ZcDbDwgFiler;
class ZcDbDxfFiler;

class ZcCmColor {
public:
  ZcCmColor() = default;

  ZcCmEntityColor::ColorMethod colorMethod() const { return mColor.colorMethod(); }
  Zcad::ErrorStatus setColorMethod(ZcCmEntityColor::ColorMethod method);
  bool isByColor() const { return mColor.isByColor(); }
  bool isByLayer() const { return mColor.isByLayer(); }
  bool isByBlock() const { return mColor.isByBlock(); }
  bool isByACI() const { return mColor.isByACI(); }
  bool isForeground() const { return mColor.colorMethod() == ZcCmEntityColor::kForeground; }
  bool isNone() const { return mColor.isNone(); }

  std::uint32_t color() const { return mColor.color(); }
  Zcad::ErrorStatus setColor(std::uint32_t value);
  // 0 sets by block, 256 by layer, 1..255 an ACI colour; eOutOfRange else.
  Zcad::ErrorStatus setColorIndex(std::uint16_t colorIndex);
  // For a true colour: the index it carries beside its RGB value, else the
  // nearest ACI colour.
  std::uint16_t colorIndex() const {
    return isByColor() && mIndexBesideRGB != 0 ? mIndexBesideRGB : static_cast<std::uint16_t>(mColor.colorIndex());
  }
  // The index a true colour carries beside its RGB value, as a drawing file
  // gives both (1..255; 0: none, or the nearest ACI colour, which
  // colorIndex gives anyway). Any other change of the colour drops it.
  // eNotApplicable for a colour that is not a true colour, eOutOfRange for
  // an index outside 1..255.
  Zcad::ErrorStatus setIndexBesideRGB(std::uint16_t colorIndex);
  std::uint8_t indexBesideRGB() const { return mIndexBesideRGB; }
  Zcad::ErrorStatus setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  Zcad::ErrorStatus setRed(std::uint8_t red) { return setRGB(red, green(), blue()); }
  Zcad::ErrorStatus setGreen(std::uint8_t green) { return setRGB(red(), green, blue()); }
  Zcad::ErrorStatus setBlue(std::uint8_t blue) { return setRGB(red(), green(), blue); }
  std::uint8_t red() const { return mColor.red(); }
  std::uint8_t green() const { return mColor.green(); }
  std::uint8_t blue() const { return mColor.blue(); }

  ZcCmEntityColor entityColor() const { return mColor; }

  // Names: a colour name alone, or a colour name inside a colour book.
  Zcad::ErrorStatus setNames(const wchar_t* colorName, const wchar_t* bookName = nullptr);
  const wchar_t* colorName() const { return mColorName.GetString(); }
  const wchar_t* bookName() const { return mBookName.GetString(); }
  bool hasColorName() const { return !mColorName.IsEmpty(); }
  bool hasBookName() const { return !mBookName.IsEmpty(); }
  // "BYLAYER", "BYBLOCK", the ACI number ("1" ... "255"; the seven standard
  // colours by name: "red", ...), "R,G,B" for a true colour, or
  // "book$name" for a named book colour.
  CString colorNameForDisplay() const;

  Zcad::ErrorStatus dwgIn(ZcDbDwgFiler* filer);
  Zcad::ErrorStatus dwgOut(ZcDbDwgFiler* filer) const;
  // Group codes: 62 (ACI), 420 (RGB of a true colour), 430 (book$name).
  // groupCodeOffset shifts the three codes.
  Zcad::ErrorStatus dxfIn(ZcDbDxfFiler* filer, int groupCodeOffset = 0);
  Zcad::ErrorStatus dxfOut(ZcDbDxfFiler* filer, int groupCodeOffset = 0) const;

  bool operator==(const ZcCmColor& c) const {
    return mColor == c.mColor && mIndexBesideRGB == c.mIndexBesideRGB && mColorName == c.mColorName &&
           mBookName == c.mBookName;
  }
  bool operator!=(const ZcCmColor& c) const { return !(*this == c); }

private:
  ZcCmEntityColor mColor;
  std::uint8_t mIndexBesideRGB = 0;
  CString mColorName;
  CString mBookName;
};
