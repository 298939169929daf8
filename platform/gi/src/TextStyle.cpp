// ZcGiTextStyle and its copies to and from text style records.
#include <gi/TextStyle.h>

#include <cmath>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <db/TextStyleTable.h>
#include <gi/TextMetrics.h>

// Holds the settings of a text style, measures strings with them and copies them to and from text
// style records in the database. Measuring passes the string, with control codes expanded unless
// raw is asked for, to the shared metric model and then mirrors the box for backward or
// upside-down text. Record copies go through fillFromRecord and fillRecord; the public functions
// around them find, open and close the records. Lookups by name use the host's working database,
// while lookups by id need no current database.
ZcGiTextStyle::ZcGiTextStyle(ZcDbDatabase*) : mFileName(L"txt") {}

// Null names become empty strings. The overline argument comes before underline, the reverse of
// the member order below, so take care when editing either list. Typeface details are not taken
// here but through setFont().
ZcGiTextStyle::ZcGiTextStyle(const wchar_t* fontName, const wchar_t* bigFontName, double textSize, double xScale,
                             double obliqueAngle, double trPercent, bool isBackward, bool isUpsideDown,
                             bool isVertical, bool isOverlined, bool isUnderlined, bool isStrikethrough,
                             const wchar_t* styleName)
    : mFileName(fontName != nullptr ? fontName : L""),
      mBigFontFileName(bigFontName != nullptr ? bigFontName : L""),
      mStyleName(styleName != nullptr ? styleName : L""),
      mTextSize(textSize),
      mXScale(xScale),
      mObliquingAngle(obliqueAngle),
      mTracking(trPercent),
      mBackward(isBackward),
      mUpsideDown(isUpsideDown),
      mVertical(isVertical),
      mUnderlined(isUnderlined),
      mOverlined(isOverlined),
      mStrikethrough(isStrikethrough) {}

ZcGiTextStyle::~ZcGiTextStyle() = default;

// The result is a bit set: 1 for the main font, plus 2 when a big font is named, so 1 or 3.
int ZcGiTextStyle::loadStyleRec(ZcDbDatabase*) const {
  // Every font measures through the one metric model, so the main font is
  // always available.
  return 1 | (mBigFontFileName.IsEmpty() ? 0 : 2);
}

// The setters store numbers unchecked. measure() replaces an unusable width factor, tracking or
// angle when text is measured, and fillRecord() screens size and width factor before they reach a
// record.
void ZcGiTextStyle::setTextSize(double size) { mTextSize = size; }
void ZcGiTextStyle::setXScale(double xScale) { mXScale = xScale; }
void ZcGiTextStyle::setObliquingAngle(double obliquingAngle) { mObliquingAngle = obliquingAngle; }
void ZcGiTextStyle::setTrackingPercent(double trPercent) { mTracking = trPercent; }
void ZcGiTextStyle::setBackward(bool isBackward) { mBackward = isBackward; }
void ZcGiTextStyle::setUpsideDown(bool isUpsideDown) { mUpsideDown = isUpsideDown; }
void ZcGiTextStyle::setVertical(bool isVertical) { mVertical = isVertical; }
void ZcGiTextStyle::setUnderlined(bool isUnderlined) { mUnderlined = isUnderlined; }
void ZcGiTextStyle::setOverlined(bool isOverlined) { mOverlined = isOverlined; }
void ZcGiTextStyle::setStrikethrough(bool isStrikethrough) { mStrikethrough = isStrikethrough; }
void ZcGiTextStyle::setFileName(const wchar_t* fontName) { mFileName = fontName != nullptr ? fontName : L""; }
void ZcGiTextStyle::setBigFontFileName(const wchar_t* name) { mBigFontFileName = name != nullptr ? name : L""; }

Zcad::ErrorStatus ZcGiTextStyle::setStyleName(const wchar_t* styleName) {
  mStyleName = styleName != nullptr ? styleName : L"";
  return Zcad::eOk;
}

// The charset must fit in one byte. It is checked before anything is stored, so a rejected call
// leaves the style as it was.
Zcad::ErrorStatus ZcGiTextStyle::setFont(const wchar_t* pTypeface, bool bold, bool italic, int charset,
                                         int pitchAndFamily) {
  if (charset < 0 || charset > 255) return Zcad::eInvalidInput;
  mTypeface = pTypeface != nullptr ? pTypeface : L"";
  mBold = bold;
  mItalic = italic;
  mCharset = charset;
  mPitchAndFamily = pitchAndFamily;
  return Zcad::eOk;
}

// The typeface is returned as a new string that the caller owns and must release with
// zcutDelString, as fillRecord() does.
Zcad::ErrorStatus ZcGiTextStyle::font(wchar_t*& pTypeface, bool& bold, bool& italic, int& charset,
                                      int& pitchAndFamily) const {
  pTypeface = zcutNewString(mTypeface.GetString());
  bold = mBold;
  italic = mItalic;
  charset = mCharset;
  pitchAndFamily = mPitchAndFamily;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcGiTextStyle::extentsBox(const wchar_t* pStr, bool penups, int len, bool raw,
                                            ZcGePoint2d& extMin, ZcGePoint2d& extMax, ZcGiWorldDraw*) const {
  // Cleared before the first check, so a failed call still leaves a defined, empty box.
  extMin = extMax = ZcGePoint2d(0.0, 0.0);
  if (pStr == nullptr) return Zcad::eInvalidInput;
  // Stay false for raw text, where %% codes are measured as ordinary characters.
  bool underline = false, overline = false;
  std::wstring shown;
  if (raw) {
    std::size_t n = 0;
    while (pStr[n] != 0 && (len < 0 || n < static_cast<std::size_t>(len))) ++n;
    shown.assign(pStr, n);
  } else {
    shown = kxp::TextMetrics::expandControlCodes(pStr, len, &underline, &overline);
  }
  kxp::TextLayoutOptions options;
  options.tracking = mTracking;
  options.penups = penups;
  options.vertical = mVertical;
  // A line counts if either the style or a code in the string asks for it.
  options.underline = mUnderlined || underline;
  options.overline = mOverlined || overline;
  const kxp::TextBox box = kxp::TextMetrics::measure(shown, mTextSize, mXScale, mObliquingAngle, options);
  extMin = box.min;
  extMax = box.max;
  // Mirrors about x = 0, with the ends swapped so that min stays below max: 0.2 to 3 becomes -3 to
  // -0.2.
  if (mBackward) {
    extMin.x = -box.max.x;
    extMax.x = -box.min.x;
  }
  // The same mirror about the baseline: -0.3 to 1 becomes -1 to 0.3.
  if (mUpsideDown) {
    extMin.y = -box.max.y;
    extMax.y = -box.min.y;
  }
  return Zcad::eOk;
}

// Gives only the width and height of the box; its offset from the text origin is lost, so use
// extentsBox() where position matters. A failure shows as a zero size.
ZcGePoint2d ZcGiTextStyle::extents(const wchar_t* pStr, bool penups, int len, bool raw, ZcGiWorldDraw* ctxt) const {
  ZcGePoint2d lo, hi;
  if (extentsBox(pStr, penups, len, raw, lo, hi, ctxt) != Zcad::eOk) return ZcGePoint2d(0.0, 0.0);
  return ZcGePoint2d(hi.x - lo.x, hi.y - lo.y);
}

// --- records ---

namespace {

// The record must already be open for reading; opening and closing it is left to the caller.
void fillFromRecord(ZcGiTextStyle& style, const ZcDbTextStyleTableRecord* rec) {
  const wchar_t* text = nullptr;
  // The pointer is used only when the getter reports success; otherwise an empty name is stored.
  style.setFileName(rec->fileName(text) == Zcad::eOk ? text : L"");
  text = nullptr;
  style.setBigFontFileName(rec->bigFontFileName(text) == Zcad::eOk ? text : L"");
  style.setTextSize(rec->textSize());
  style.setXScale(rec->xScale());
  style.setObliquingAngle(rec->obliquingAngle());
  // Bit 2 is backward and bit 4 upside down; fillRecord() writes the same two bits and must stay
  // in step.
  style.setBackward((rec->flagBits() & 2) != 0);
  style.setUpsideDown((rec->flagBits() & 4) != 0);
  style.setVertical(rec->isVertical());
  // These three are set to neutral values, not read from the record, so settings from an earlier
  // use of the style object do not carry over.
  style.setTrackingPercent(1.0);
  style.setUnderlined(false);
  style.setOverlined(false);
  wchar_t* typeface = nullptr;
  bool bold = false, italic = false;
  int charset = 0, pitch = 0;
  if (rec->font(typeface, bold, italic, charset, pitch) == Zcad::eOk) {
    // Masking to the low byte keeps setFont() from refusing the charset; 300, for example, becomes
    // 44.
    style.setFont(typeface, bold, italic, charset & 0xFF, pitch);
  }
  zcutDelString(typeface);
  const wchar_t* name = nullptr;
  style.setStyleName(rec->getName(name) == Zcad::eOk ? name : L"");
}

// Counterpart of fillFromRecord() for a record that is new or open for writing. The style's name,
// tracking, underline and overline are not written; naming the record is up to the caller.
void fillRecord(ZcDbTextStyleTableRecord* rec, const ZcGiTextStyle& style) {
  rec->setFileName(style.fileName());
  rec->setBigFontFileName(style.bigFontFileName());
  const double size = style.textSize();
  // Negative, infinite and NaN sizes are stored as 0.
  rec->setTextSize(size >= 0.0 && std::isfinite(size) ? size : 0.0);
  const double xs = style.xScale();
  // Out-of-range factors are reset to 1, not clamped: 0.005 becomes 1.0, not 0.01. NaN fails both
  // comparisons and ends up as 1.0 too.
  rec->setXScale(xs >= 0.01 && xs <= 100.0 ? xs : 1.0);
  rec->setObliquingAngle(style.obliquingAngle());
  // The flag byte is built from these two bits alone, so text that is both backward and upside
  // down gives 6.
  rec->setFlagBits(static_cast<std::uint8_t>((style.isBackward() ? 2 : 0) | (style.isUpsideDown() ? 4 : 0)));
  rec->setIsVertical(style.isVertical());
  wchar_t* typeface = nullptr;
  bool bold = false, italic = false;
  int charset = 0, pitch = 0;
  if (style.font(typeface, bold, italic, charset, pitch) == Zcad::eOk) {
    rec->setFont(typeface, bold, italic, charset, pitch);
  }
  zcutDelString(typeface);
}

// Null when there are no host services or no working database; the callers report that as
// eNoDatabase.
ZcDbDatabase* workingDb() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

}  // namespace

Zcad::ErrorStatus fromZcDbTextStyle(ZcGiTextStyle& style, const ZcDbObjectId& styleId) {
  if (styleId.isNull()) return Zcad::eNullObjectId;
  ZcDbTextStyleTableRecord* rec = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(rec, styleId, ZcDb::kForRead);
  // A failed open leaves the style unchanged and nothing to close.
  if (es != Zcad::eOk) return es;
  fillFromRecord(style, rec);
  rec->close();
  return Zcad::eOk;
}

Zcad::ErrorStatus fromZcDbTextStyle(ZcGiTextStyle& style, const wchar_t* styleName) {
  if (styleName == nullptr || *styleName == 0) return Zcad::eInvalidInput;
  ZcDbDatabase* db = workingDb();
  if (db == nullptr) return Zcad::eNoDatabase;
  ZcDbTextStyleTable* table = nullptr;
  Zcad::ErrorStatus es = db->getTextStyleTable(table, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  ZcDbObjectId id;
  es = table->getAt(styleName, id);
  // Closed before the lookup result is tested, so an unknown name does not leave the table open.
  table->close();
  if (es != Zcad::eOk) return es;
  return fromZcDbTextStyle(style, id);
}

// Overwrites the settings of an existing record, which is opened for writing and closed again
// here; its name stays as it is.
Zcad::ErrorStatus toZcDbTextStyle(const ZcDbObjectId styleId, ZcGiTextStyle& style) {
  if (styleId.isNull()) return Zcad::eNullObjectId;
  ZcDbTextStyleTableRecord* rec = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(rec, styleId, ZcDb::kForWrite);
  if (es != Zcad::eOk) return es;
  fillRecord(rec, style);
  rec->close();
  return Zcad::eOk;
}

// Updates the record with this name or creates it if there is none. recordId is null after any
// failure, and otherwise names the record written.
Zcad::ErrorStatus toZcDbTextStyle(ZcGiTextStyle& style, const wchar_t* styleName, ZcDbObjectId& recordId) {
  recordId = ZcDbObjectId::kNull;
  if (styleName == nullptr || *styleName == 0) return Zcad::eInvalidInput;
  ZcDbDatabase* db = workingDb();
  if (db == nullptr) return Zcad::eNoDatabase;
  ZcDbTextStyleTable* table = nullptr;
  // Opened for writing from the start, because a record may have to be added.
  Zcad::ErrorStatus es = db->getTextStyleTable(table, ZcDb::kForWrite);
  if (es != Zcad::eOk) return es;
  ZcDbObjectId existing;
  if (table->getAt(styleName, existing) == Zcad::eOk) {
    // The table is no longer needed once the id is known, so it is closed before the record is
    // opened.
    table->close();
    es = toZcDbTextStyle(existing, style);
    if (es == Zcad::eOk) recordId = existing;
    return es;
  }
  auto* rec = new ZcDbTextStyleTableRecord();
  // The name is set before add(), since later lookups find the record by it.
  es = rec->setName(styleName);
  if (es == Zcad::eOk) {
    fillRecord(rec, style);
    es = table->add(recordId, rec);
  }
  if (es != Zcad::eOk) {
    // Until add() succeeds the new record belongs to this function and must be deleted. Afterwards
    // the database owns it, so it is closed instead.
    delete rec;
    recordId = ZcDbObjectId::kNull;
  } else {
    rec->close();
  }
  table->close();
  return es;
}

// For callers that do not need the id of the record written.
Zcad::ErrorStatus toZcDbTextStyle(ZcGiTextStyle& style, const wchar_t* styleName) {
  ZcDbObjectId id;
  return toZcDbTextStyle(style, styleName, id);
}

// Saves under the style's own name; a style with no name gets eInvalidInput.
Zcad::ErrorStatus toZcDbTextStyle(ZcGiTextStyle& style) {
  ZcDbObjectId id;
  return toZcDbTextStyle(style, style.styleName(), id);
}
