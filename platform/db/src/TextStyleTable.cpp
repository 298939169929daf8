// The text-style table and its records.
#include <db/TextStyleTable.h>

#include <cmath>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/Resbuf.h>

#include "SymbolTableInternal.h"

// Keeps the data of text styles behind read and write checks and files it to DWG and, apart from
// the system font, to DXF. One set of range tests serves the setters and both readers, with
// different outcomes: a setter refuses a bad value, the DWG reader fails the record, the DXF
// reader falls back to a default. A record marked as a shape file may have an empty name and is
// then matched between tables by its font file.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbTextStyleTable, L"AcDbTextStyleTable", ZcDbSymbolTable, L"TABLE")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbTextStyleTableRecord, L"AcDbTextStyleTableRecord", ZcDbSymbolTableRecord,
                              L"STYLE")

namespace {
// dwgInFields turns away a higher number, so a new field layout needs a new number here and a
// branch for the old layout there.
constexpr std::uint32_t kStyleVersion = 1;
// 85 degrees in radians, about 1.4835, because the angle is held in radians.
constexpr double kMaxOblique = 85.0 * kxp::kPi / 180.0;

bool validXScale(double v) { return std::isfinite(v) && v >= 0.01 && v <= 100.0; }
// The slant may lean either way; the 1e-12 lets a limit value through that picked up rounding in a
// degree conversion.
bool validOblique(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxOblique + 1e-12; }
bool validSize(double v) { return std::isfinite(v) && v >= 0.0; }
}  // namespace

ZcDbTextStyleTable::ZcDbTextStyleTable() = default;
ZcDbTextStyleTable::~ZcDbTextStyleTable() = default;

ZcDbTextStyleTableRecord::ZcDbTextStyleTableRecord() = default;
ZcDbTextStyleTableRecord::~ZcDbTextStyleTableRecord() = default;

ZcDbObjectId ZcDbTextStyleTableRecord::tableIdIn(const ZcDbDatabase* db) const {
  return db ? db->textStyleTableId() : ZcDbObjectId();
}

Zcad::ErrorStatus ZcDbTextStyleTableRecord::subErase(bool erasing) {
  if (foldName(getName()) == L"STANDARD") {
    Zcad::ErrorStatus es = refuseEraseUnlessUndoing(erasing);
    if (es != Zcad::eOk) return es;
  }
  return ZcDbSymbolTableRecord::subErase(erasing);
}

Zcad::ErrorStatus ZcDbTextStyleTableRecord::fileName(wchar_t*& fileName) const {
  assertReadEnabled();
  fileName = zcutNewString(mFileName.GetString());
  return Zcad::eOk;
}
// Hands out a pointer into the record's own string: the caller must not free it, or keep it past
// the next change of the file name. The overload above gives a copy that the caller has to free.
Zcad::ErrorStatus ZcDbTextStyleTableRecord::fileName(const wchar_t*& fileName) const {
  assertReadEnabled();
  fileName = mFileName.GetString();
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbTextStyleTableRecord::setFileName(const wchar_t* fileName) {
  assertWriteEnabled();
  mFileName = fileName ? fileName : L"";
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbTextStyleTableRecord::bigFontFileName(wchar_t*& fileName) const {
  assertReadEnabled();
  fileName = zcutNewString(mBigFontFileName.GetString());
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbTextStyleTableRecord::bigFontFileName(const wchar_t*& fileName) const {
  assertReadEnabled();
  fileName = mBigFontFileName.GetString();
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbTextStyleTableRecord::setBigFontFileName(const wchar_t* fileName) {
  assertWriteEnabled();
  mBigFontFileName = fileName ? fileName : L"";
  return Zcad::eOk;
}

double ZcDbTextStyleTableRecord::textSize() const {
  assertReadEnabled();
  return mTextSize;
}
// The range is tested before the write check, so a refused size leaves the record untouched.
Zcad::ErrorStatus ZcDbTextStyleTableRecord::setTextSize(double size) {
  if (!validSize(size)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mTextSize = size;
  return Zcad::eOk;
}
double ZcDbTextStyleTableRecord::xScale() const {
  assertReadEnabled();
  return mXScale;
}
Zcad::ErrorStatus ZcDbTextStyleTableRecord::setXScale(double xScale) {
  if (!validXScale(xScale)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mXScale = xScale;
  return Zcad::eOk;
}
double ZcDbTextStyleTableRecord::obliquingAngle() const {
  assertReadEnabled();
  return mObliquingAngle;
}
// The angle is in radians. A caller passing 15 for degrees is refused, since 15 is above 1.4835,
// but 1 is taken as about 57 degrees.
Zcad::ErrorStatus ZcDbTextStyleTableRecord::setObliquingAngle(double angle) {
  if (!validOblique(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mObliquingAngle = angle;
  return Zcad::eOk;
}
double ZcDbTextStyleTableRecord::priorSize() const {
  assertReadEnabled();
  return mPriorSize;
}
Zcad::ErrorStatus ZcDbTextStyleTableRecord::setPriorSize(double priorSize) {
  if (!validSize(priorSize)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mPriorSize = priorSize;
  return Zcad::eOk;
}
std::uint8_t ZcDbTextStyleTableRecord::flagBits() const {
  assertReadEnabled();
  return mFlagBits;
}
// Keeps bits 2 and 4 alone, so 7 is stored as 6. Vertical text and shape files have members of
// their own and are not set from here.
void ZcDbTextStyleTableRecord::setFlagBits(std::uint8_t flagBits) {
  assertWriteEnabled();
  mFlagBits = static_cast<std::uint8_t>(flagBits & 0x06);
}
bool ZcDbTextStyleTableRecord::isVertical() const {
  assertReadEnabled();
  return mVertical;
}
void ZcDbTextStyleTableRecord::setIsVertical(bool vertical) {
  assertWriteEnabled();
  mVertical = vertical;
}
bool ZcDbTextStyleTableRecord::isShapeFile() const {
  assertReadEnabled();
  return mShapeFile;
}
// validateName and allowsSharedName look at this flag, so it has to be set before the record can
// take an empty name.
void ZcDbTextStyleTableRecord::setIsShapeFile(bool shape) {
  assertWriteEnabled();
  mShapeFile = shape;
}

Zcad::ErrorStatus ZcDbTextStyleTableRecord::setFont(const wchar_t* pTypeface, bool bold, bool italic, int charset,
                                                    int pitchAndFamily) {
  assertWriteEnabled();
  mTypeface = pTypeface ? pTypeface : L"";
  mBold = bold;
  mItalic = italic;
  mCharset = charset;
  mPitchAndFamily = pitchAndFamily;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbTextStyleTableRecord::font(wchar_t*& pTypeface, bool& bold, bool& italic, int& charset,
                                                 int& pitchAndFamily) const {
  assertReadEnabled();
  pTypeface = zcutNewString(mTypeface.GetString());
  bold = mBold;
  italic = mItalic;
  charset = mCharset;
  pitchAndFamily = mPitchAndFamily;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbTextStyleTableRecord::validateName(const wchar_t* name) const {
  if (name != nullptr && *name == 0 && mShapeFile) return Zcad::eOk;
  return ZcDbSymbolTableRecord::validateName(name);
}

// Lets a table hold several shape files that all have the empty name; a record with a name gets no
// such exception here.
bool ZcDbTextStyleTableRecord::allowsSharedName(const wchar_t* name) const {
  return name != nullptr && *name == 0 && mShapeFile;
}

// Finds the record of another table that stands for this one. An empty name cannot tell shape
// files apart, so those are compared by font file and the first match wins.
ZcDbObjectId ZcDbTextStyleTableRecord::counterpartIn(const ZcDbSymbolTable* table) const {
  if (getName()[0] != 0 || !mShapeFile) return ZcDbSymbolTableRecord::counterpartIn(table);
  for (const ZcDbObjectId& id : table->recordIds()) {
    const auto* other = kxp::Peek<ZcDbTextStyleTableRecord>(id);
    // The other record is not opened here, so its name is fetched by id. An ordinary style using
    // the same font file is no match.
    if (other != nullptr && other->mShapeFile && kxp::SymbolRecordName(id).IsEmpty() &&
        foldName(other->mFileName) == foldName(mFileName))
      return id;
  }
  return ZcDbObjectId();
}

// Bit 1 marks a shape file and bit 4 vertical text, so a vertical shape file gives 5.
std::int16_t ZcDbTextStyleTableRecord::dxfFlags() const {
  std::int16_t f = 0;
  if (mShapeFile) f |= 1;
  if (mVertical) f |= 4;
  return f;
}

void ZcDbTextStyleTableRecord::setDxfFlags(std::int16_t flags) {
  mShapeFile = (flags & 1) != 0;
  mVertical = (flags & 4) != 0;
}

// The order of the writes is the format: dwgInFields reads the same fields in the same order, so
// the two must change together.
Zcad::ErrorStatus ZcDbTextStyleTableRecord::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kStyleVersion);
  filer->writeString(mFileName);
  filer->writeString(mBigFontFileName);
  filer->writeString(mTypeface);
  filer->writeDouble(mTextSize);
  filer->writeDouble(mXScale);
  filer->writeDouble(mObliquingAngle);
  filer->writeDouble(mPriorSize);
  filer->writeInt32(mCharset);
  filer->writeInt32(mPitchAndFamily);
  filer->writeUInt8(mFlagBits);
  // Four switches share one byte: vertical and bold give 1 + 4 = 5. These values differ from
  // dxfFlags, where 4 means vertical.
  std::uint8_t bits = 0;
  if (mVertical) bits |= 1;
  if (mShapeFile) bits |= 2;
  if (mBold) bits |= 4;
  if (mItalic) bits |= 8;
  filer->writeUInt8(bits);
  return filer->filerStatus();
}

// Reads into locals and assigns after the last check, so a failed read leaves this class's fields
// as they were, though the base class has read its part.
Zcad::ErrorStatus ZcDbTextStyleTableRecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  // Must come before the version test: after a failed read the version could still be 0 and would
  // pass.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (version > kStyleVersion) return Zcad::eMakeMeProxy;
  CString fileName, bigFont, typeface;
  double size = 0.0, xScale = 1.0, oblique = 0.0, prior = 0.0;
  std::int32_t charset = 0, pitch = 0;
  std::uint8_t flagBits = 0, bits = 0;
  filer->readString(fileName);
  filer->readString(bigFont);
  filer->readString(typeface);
  filer->readDouble(&size);
  filer->readDouble(&xScale);
  filer->readDouble(&oblique);
  filer->readDouble(&prior);
  filer->readInt32(&charset);
  filer->readInt32(&pitch);
  filer->readUInt8(&flagBits);
  filer->readUInt8(&bits);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // One value out of range fails the record, and the filer's own status is set to match.
  if (!validSize(size) || !validXScale(xScale) || !validOblique(oblique) || !validSize(prior)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  mFileName = fileName;
  mBigFontFileName = bigFont;
  mTypeface = typeface;
  mTextSize = size;
  mXScale = xScale;
  mObliquingAngle = oblique;
  mPriorSize = prior;
  mCharset = charset;
  mPitchAndFamily = pitch;
  mFlagBits = static_cast<std::uint8_t>(flagBits & 0x06);
  mVertical = (bits & 1) != 0;
  mShapeFile = (bits & 2) != 0;
  mBold = (bits & 4) != 0;
  mItalic = (bits & 8) != 0;
  return Zcad::eOk;
}

// DXF: 40 fixed size, 41 width factor, 50 obliquing angle (degrees), 71
// generation flags, 42 last size, 3 font file, 4 big-font file. The system
// font (font()) is not among these groups: the host keeps it in extended
// data of "ACAD".
Zcad::ErrorStatus ZcDbTextStyleTableRecord::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  // dxfInFields passes this same name to dxfInItems, so the two strings have to stay equal.
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbTextStyleTableRecord");
  dxfOutNameAndFlags(filer);
  filer->writeDouble(ZcDb::kDxfTxtSize, mTextSize);
  filer->writeDouble(ZcDb::kDxfTxtStyleXScale, mXScale);
  filer->writeDouble(ZcDb::kDxfAngle, kxp::RadToDeg(mObliquingAngle));
  filer->writeInt16(ZcDb::kDxfTxtStyleFlags, mFlagBits);
  filer->writeDouble(ZcDb::kDxfTxtStylePSize, mPriorSize);
  filer->writeString(ZcDb::kDxfTextFontFile, mFileName);
  filer->writeString(ZcDb::kDxfTextBigFontFile, mBigFontFileName);
  return filer->filerStatus();
}

// The locals start at the defaults, so a group missing from the file leaves its default in place.
// The members of the system font are not touched, and nothing is assigned unless the whole item
// loop succeeds.
Zcad::ErrorStatus ZcDbTextStyleTableRecord::dxfInFields(ZcDbDxfFiler* filer) {
  double size = 0.0, xScale = 1.0, obliqueDeg = 0.0, prior = 2.5;
  int flagBits = 0;
  CString fileName, bigFont;
  Zcad::ErrorStatus es = dxfInItems(filer, L"AcDbTextStyleTableRecord", [&](const resbuf& rb) {
    switch (rb.restype) {
      case ZcDb::kDxfTxtSize: size = rb.resval.rreal; break;
      case ZcDb::kDxfTxtStyleXScale: xScale = rb.resval.rreal; break;
      case ZcDb::kDxfAngle: obliqueDeg = rb.resval.rreal; break;
      case ZcDb::kDxfTxtStyleFlags: flagBits = rb.resval.rint; break;
      case ZcDb::kDxfTxtStylePSize: prior = rb.resval.rreal; break;
      case ZcDb::kDxfTextFontFile: fileName = kxp::RbString(rb); break;
      case ZcDb::kDxfTextBigFontFile: bigFont = kxp::RbString(rb); break;
      default: break;
    }
  });
  if (es != Zcad::eOk) return es;
  // Other writers are lenient with these values; out-of-range ones fall back
  // to the defaults rather than failing the record.
  mTextSize = validSize(size) ? size : 0.0;
  mXScale = validXScale(xScale) ? xScale : 1.0;
  // Degrees become radians before the test: 30 gives 0.5236 and stays, 90 gives 1.5708 and becomes
  // 0.
  const double oblique = kxp::DegToRad(kxp::Finite(obliqueDeg));
  mObliquingAngle = validOblique(oblique) ? oblique : 0.0;
  mPriorSize = validSize(prior) ? prior : 2.5;
  mFlagBits = static_cast<std::uint8_t>(flagBits & 0x06);
  mFileName = fileName;
  mBigFontFileName = bigFont;
  return Zcad::eOk;
}
