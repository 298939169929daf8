// Colours: the ACI palette, ZcCmEntityColor and ZcCmColor.
#include <db/CmColor.h>
#include <db/CmEntityColor.h>

#include <db/AdsDefs.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>

namespace {

// The 255 ACI colours: 1..9 fixed, 10..249 24 hues of 10 shades (full and
// half saturation at values 255, 204, 153, 127, 76), 250..255 greys.
struct Palette {
  // Slot 0 stays zero, so a colour index is used directly as the subscript.
  std::uint32_t rgb[256] = {0};
  Palette() {
    const std::uint32_t fixed[10] = {0, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF,
                                     0x808080, 0xC0C0C0};
    for (int i = 1; i <= 9; ++i) rgb[i] = fixed[i];
    const double values[5] = {255, 204, 153, 127, 76};
    for (int i = 10; i <= 249; ++i) {
      // Index 31 gives hue 2 (30 degrees), shade 1, v 255 and s 0.5. Then c is 127.5, x is 63.75
      // and m is 127.5, so the entry becomes 255, 191, 127 (0xFFBF7F).
      const int hueIndex = (i - 10) / 10;
      const int shade = (i - 10) % 10;
      const double v = values[shade / 2];
      const double s = (shade % 2 == 0) ? 1.0 : 0.5;
      const double h = hueIndex * 15.0;
      const double c = v * s;
      const double hp = h / 60.0;
      // This is hp modulo 2. It makes x climb from 0 to c over one 60-degree sector and fall back
      // over the next.
      const double frac = hp - 2.0 * static_cast<int>(hp / 2.0);
      const double x = c * (1.0 - (frac > 1.0 ? frac - 1.0 : 1.0 - frac));
      double r = 0, g = 0, b = 0;
      switch (static_cast<int>(hp)) {
        case 0: r = c; g = x; break;
        case 1: r = x; g = c; break;
        case 2: g = c; b = x; break;
        case 3: g = x; b = c; break;
        case 4: r = x; b = c; break;
        default: r = c; b = x; break;
      }
      // Adding m to all three channels lifts the largest to v; at full saturation m is 0.
      const double m = v - c;
      // Fractions are cut off, not rounded: 127.5 becomes 127.
      auto to8 = [](double d) { return static_cast<std::uint32_t>(d < 0 ? 0 : (d > 255 ? 255 : d)); };
      rgb[i] = (to8(r + m) << 16) | (to8(g + m) << 8) | to8(b + m);
    }
    const std::uint32_t greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i) rgb[250 + i] = (greys[i] << 16) | (greys[i] << 8) | greys[i];
  }
};

// The table is built on the first call and shared afterwards; the language makes that
// initialisation happen once even with several threads.
const Palette& palette() {
  static const Palette p;
  return p;
}

}  // namespace

std::uint32_t ZcCmEntityColor::lookUpRGB(std::uint8_t colorIndex) {
  return colorIndex >= 1 ? palette().rgb[colorIndex] : 0;
}

// Finds the nearest palette entry by squared RGB distance, scanning the whole table on each call.
// The strict comparison keeps the lowest index on a tie: pure red sits at both 1 and 10 and yields
// 1.
std::uint8_t ZcCmEntityColor::lookUpACI(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  int best = 1;
  // A negative distance means that no candidate has been taken yet.
  long bestD = -1;
  for (int i = 1; i <= 255; ++i) {
    const std::uint32_t c = palette().rgb[i];
    const long dr = static_cast<long>((c >> 16) & 0xFF) - red;
    const long dg = static_cast<long>((c >> 8) & 0xFF) - green;
    const long db = static_cast<long>(c & 0xFF) - blue;
    const long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return static_cast<std::uint8_t>(best);
}

std::int16_t ZcCmEntityColor::colorIndex() const {
  switch (colorMethod()) {
    case kByLayer: return kACIbyLayer;
    case kByBlock: return kACIbyBlock;
    case kByACI: return static_cast<std::int16_t>(indicator());
    case kForeground: return kACIforeground;
    // A true colour stores no index here, so the nearest one is computed each time.
    case kByColor: return lookUpACI(red(), green(), blue());
    default: return 0;
  }
}

// The top byte of mValue holds the method and, for an ACI colour, the low 16 bits hold the index.
// Going through uint16_t stops a negative index from sign-extending over the method byte. The
// range is not checked here; ZcCmColor::setColorIndex does that before calling.
void ZcCmEntityColor::setColorIndex(std::int16_t index) {
  if (index == kACIbyLayer) mValue = static_cast<std::uint32_t>(kByLayer) << 24;
  else if (index == kACIbyBlock) mValue = static_cast<std::uint32_t>(kByBlock) << 24;
  else mValue = (static_cast<std::uint32_t>(kByACI) << 24) | static_cast<std::uint16_t>(index);
}

// By-layer and by-block colours yield 0, the same as black, so a caller must look at the method to
// tell them apart.
std::uint32_t ZcCmEntityColor::trueColor() const {
  if (colorMethod() == kByColor) return mValue & 0xFFFFFF;
  if (colorMethod() == kByACI) {
    const std::uint16_t i = indicator();
    // The range is tested before narrowing, since 257 would otherwise wrap round to index 1.
    return i >= 1 && i <= 255 ? lookUpRGB(static_cast<std::uint8_t>(i)) : 0;
  }
  if (colorMethod() == kForeground) return 0xFFFFFF;
  return 0;
}
std::uint8_t ZcCmEntityColor::red() const { return static_cast<std::uint8_t>(trueColor() >> 16); }
std::uint8_t ZcCmEntityColor::green() const { return static_cast<std::uint8_t>(trueColor() >> 8); }
std::uint8_t ZcCmEntityColor::blue() const { return static_cast<std::uint8_t>(trueColor()); }

// --- ZcCmColor ---

Zcad::ErrorStatus ZcCmColor::setColorMethod(ZcCmEntityColor::ColorMethod method) {
  if (method < ZcCmEntityColor::kByLayer || method > ZcCmEntityColor::kNone) return Zcad::eInvalidInput;
  mIndexBesideRGB = 0;
  // An ACI colour needs some index, so the switch starts from 7.
  if (method == ZcCmEntityColor::kByACI) mColor.setColorIndex(7);
  else if (method == ZcCmEntityColor::kByColor) mColor.setRGB(red(), green(), blue());
  else mColor.setColor(static_cast<std::uint32_t>(method) << 24);
  mColorName.Empty();
  mBookName.Empty();
  return Zcad::eOk;
}

// A rejected value leaves the object unchanged. Unlike setColorIndex and setRGB, this keeps the
// colour and book names.
Zcad::ErrorStatus ZcCmColor::setColor(std::uint32_t value) {
  const std::uint32_t method = value >> 24;
  if (method < ZcCmEntityColor::kByLayer || method > ZcCmEntityColor::kNone) return Zcad::eInvalidInput;
  if (method == ZcCmEntityColor::kByACI && ((value & 0xFFFF) > 256)) return Zcad::eOutOfRange;
  mColor.setColor(value);
  mIndexBesideRGB = 0;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcCmColor::setColorIndex(std::uint16_t colorIndex) {
  if (colorIndex > 256) return Zcad::eOutOfRange;
  mColor.setColorIndex(static_cast<std::int16_t>(colorIndex));
  mIndexBesideRGB = 0;
  mColorName.Empty();
  mBookName.Empty();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcCmColor::setRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  mColor.setRGB(r, g, b);
  mIndexBesideRGB = 0;
  mColorName.Empty();
  mBookName.Empty();
  return Zcad::eOk;
}

// Call this after setRGB, which resets the stored index. Zero means that no separate index is
// kept: for 255,0,0 the nearest is 1, so passing 1 stores 0 while passing 10 stores 10.
Zcad::ErrorStatus ZcCmColor::setIndexBesideRGB(std::uint16_t colorIndex) {
  if (!isByColor()) return Zcad::eNotApplicable;
  if (colorIndex < 1 || colorIndex > 255) return Zcad::eOutOfRange;
  // The nearest index is the one a true colour has anyway: one form of
  // each colour, so that equal colours compare equal.
  const bool nearest = static_cast<std::int16_t>(colorIndex) == mColor.colorIndex();
  mIndexBesideRGB = nearest ? 0 : static_cast<std::uint8_t>(colorIndex);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcCmColor::setNames(const wchar_t* colorName, const wchar_t* bookName) {
  if (colorName == nullptr || *colorName == 0) {
    // A book name is accepted only together with a colour name.
    if (bookName != nullptr && *bookName != 0) return Zcad::eInvalidInput;
    mColorName.Empty();
    mBookName.Empty();
    return Zcad::eOk;
  }
  mColorName = colorName;
  mBookName = bookName ? bookName : L"";
  return Zcad::eOk;
}

// The order of the tests sets the precedence: by-layer and by-block come before names, and names
// before the index or RGB text.
CString ZcCmColor::colorNameForDisplay() const {
  if (isByLayer()) return CString(L"BYLAYER");
  if (isByBlock()) return CString(L"BYBLOCK");
  if (hasBookName()) return mBookName + L"$" + mColorName;
  if (hasColorName()) return mColorName;
  CString s;
  if (isByACI()) {
    static const wchar_t* kNames[8] = {L"", L"red", L"yellow", L"green", L"cyan", L"blue", L"magenta", L"white"};
    const std::uint16_t i = colorIndex();
    if (i >= 1 && i <= 7) return CString(kNames[i]);
    s.Format(L"%d", static_cast<int>(i));
    return s;
  }
  if (isByColor()) {
    s.Format(L"%d,%d,%d", static_cast<int>(red()), static_cast<int>(green()), static_cast<int>(blue()));
    return s;
  }
  if (isForeground()) return CString(L"white");
  return CString(L"NONE");
}

Zcad::ErrorStatus ZcCmColor::dwgOut(ZcDbDwgFiler* filer) const {
  // dwgIn reads these three items in the same order, so both must change together.
  filer->writeUInt32(mColor.color());
  filer->writeString(mColorName);
  filer->writeString(mBookName);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcCmColor::dwgIn(ZcDbDwgFiler* filer) {
  std::uint32_t value = 0;
  CString name, book;
  filer->readUInt32(&value);
  filer->readString(name);
  filer->readString(book);
  // One check covers all three reads. Everything goes through locals, so a failed read leaves this
  // colour untouched.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  ZcCmColor c;
  if (c.setColor(value) != Zcad::eOk) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  // Names are assigned after the value has been accepted.
  c.mColorName = name;
  c.mBookName = book;
  *this = c;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcCmColor::dxfOut(ZcDbDxfFiler* filer, int offset) const {
  // The index is written for every method, with the true colour following as an extra group. The
  // offset shifts all three group codes alike.
  filer->writeInt16(static_cast<ZcDb::DxfCode>(62 + offset), static_cast<std::int16_t>(colorIndex()));
  if (isByColor())
    filer->writeInt32(static_cast<ZcDb::DxfCode>(420 + offset),
                      static_cast<std::int32_t>((static_cast<std::uint32_t>(red()) << 16) |
                                                (static_cast<std::uint32_t>(green()) << 8) | blue()));
  if (hasColorName()) {
    CString n = hasBookName() ? mBookName + L"$" + mColorName : mColorName;
    filer->writeString(static_cast<ZcDb::DxfCode>(430 + offset), n.GetString());
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcCmColor::dxfIn(ZcDbDxfFiler* filer, int offset) {
  resbuf rb;
  ZcCmColor c;
  bool any = false;
  // Zero is a valid index, so -1 marks that none was read.
  int index = -1;
  while (filer->readItem(&rb) == Zcad::eOk) {
    if (rb.restype == 62 + offset) {
      const int i = rb.resval.rint < 0 ? -rb.resval.rint : rb.resval.rint;  // negative: layer off
      if (i > 256) return filer->setError(Zcad::eBadColorIndex, L"\nError: bad color index %d", i);
      c.setColorIndex(static_cast<std::uint16_t>(i));
      index = i;
      any = true;
    } else if (rb.restype == 420 + offset) {
      // The channels are packed as 0xRRGGBB: 0x0A141E gives 10, 20, 30.
      const std::uint32_t v = static_cast<std::uint32_t>(rb.resval.rlong);
      c.setRGB(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v));
      any = true;
    } else if (rb.restype == 430 + offset) {
      CString n = rb.resval.rstring ? rb.resval.rstring : L"";
      // Splits at the first dollar sign: "B$N" gives book "B" and name "N". The name group has to
      // follow the index and RGB groups, as dxfOut writes it, because their setters clear the
      // names.
      const int dollar = n.Find(L'$');
      if (dollar >= 0) c.setNames(n.Mid(dollar + 1), n.Left(dollar));
      else c.setNames(n);
    } else {
      // The first foreign group ends the colour and is handed back for the next reader.
      filer->pushBackItem();
      break;
    }
  }
  // Running out of data is a normal end here, not an error.
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  // An index read with a true colour stays with it.
  if (index >= 0 && c.isByColor()) c.setIndexBesideRGB(static_cast<std::uint16_t>(index));
  // A name group alone does not replace the present colour.
  if (any) *this = c;
  return filer->filerStatus();
}
