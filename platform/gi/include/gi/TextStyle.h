// A text style as the drawing interfaces use it: font file, big-font file or
// a system typeface, text size, width factor (x scale), obliquing angle,
// tracking, backwards / upside down / vertical, underline and overline, and
// the name of the text style record it came from.
//
// The measurements (extents, extentsBox) come from the platform's font-metric
// model (gi/TextMetrics.h) whatever the font is.
//
// fromZcDbTextStyle and toZcDbTextStyle copy between a style and a text style
// record of a database.
#pragma once

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>

class ZcDbDatabase;
class ZcGiWorldDraw;

class ZcGiTextStyle {
public:
  // The defaults of a new text style record: font file "txt", text size 1,
  // width factor 1, no obliquing, tracking 1.
  explicit ZcGiTextStyle(ZcDbDatabase* pDb = nullptr);
  ZcGiTextStyle(const wchar_t* fontName, const wchar_t* bigFontName, double textSize, double xScale,
                double obliqueAngle, double trPercent, bool isBackward, bool isUpsideDown, bool isVertical,
                bool isOverlined, bool isUnderlined, bool isStrikethrough = false, const wchar_t* styleName = nullptr);
  virtual ~ZcGiTextStyle();
  ZcGiTextStyle(const ZcGiTextStyle&) = default;
  ZcGiTextStyle& operator=(const ZcGiTextStyle&) = default;

  // Resolves the fonts. Returns bit 1 when the main font (file or typeface)
  // is available to the metric model (always), bit 2 when a big font is
  // named.
  int loadStyleRec(ZcDbDatabase* pDb = nullptr) const;

  void setTextSize(double size);
  void setXScale(double xScale);
  void setObliquingAngle(double obliquingAngle);
  void setTrackingPercent(double trPercent);
  void setBackward(bool isBackward);
  void setUpsideDown(bool isUpsideDown);
  void setVertical(bool isVertical);
  void setUnderlined(bool isUnderlined);
  void setOverlined(bool isOverlined);
  void setStrikethrough(bool isStrikethrough);
  void setFileName(const wchar_t* fontName);
  void setBigFontFileName(const wchar_t* bigFontFileName);
  Zcad::ErrorStatus setStyleName(const wchar_t* styleName);

  double textSize() const { return mTextSize; }
  double xScale() const { return mXScale; }
  double obliquingAngle() const { return mObliquingAngle; }
  double trackingPercent() const { return mTracking; }
  bool isBackward() const { return mBackward; }
  bool isUpsideDown() const { return mUpsideDown; }
  bool isVertical() const { return mVertical; }
  bool isUnderlined() const { return mUnderlined; }
  bool isOverlined() const { return mOverlined; }
  bool isStrikethrough() const { return mStrikethrough; }
  const wchar_t* fileName() const { return mFileName.GetString(); }
  const wchar_t* bigFontFileName() const { return mBigFontFileName.GetString(); }
  const wchar_t* styleName() const { return mStyleName.GetString(); }

  // A system typeface replaces the font file while it is not empty.
  // eInvalidInput for a character set outside 0..255.
  Zcad::ErrorStatus setFont(const wchar_t* pTypeface, bool bold, bool italic, int charset, int pitchAndFamily);
  // pTypeface is a new copy (zcutDelString).
  Zcad::ErrorStatus font(wchar_t*& pTypeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;

  // Width and height of the box of a string at this style's text size
  // (len < 0: to the end; raw: no control codes).
  ZcGePoint2d extents(const wchar_t* pStr, bool penups, int len, bool raw, ZcGiWorldDraw* ctxt = nullptr) const;
  // The box corners in the text's frame (insertion point at the origin):
  // mirrored in x for backwards text and in y for upside-down text.
  Zcad::ErrorStatus extentsBox(const wchar_t* pStr, bool penups, int len, bool raw, ZcGePoint2d& extMin,
                               ZcGePoint2d& extMax, ZcGiWorldDraw* ctxt = nullptr) const;

private:
  CString mFileName;
  CString mBigFontFileName;
  CString mStyleName;
  CString mTypeface;
  double mTextSize = 1.0;
  double mXScale = 1.0;
  double mObliquingAngle = 0.0;
  double mTracking = 1.0;
  int mCharset = 0;
  int mPitchAndFamily = 0;
  bool mBold = false;
  bool mItalic = false;
  bool mBackward = false;
  bool mUpsideDown = false;
  bool mVertical = false;
  bool mUnderlined = false;
  bool mOverlined = false;
  bool mStrikethrough = false;
};

// The style of a text style record (by id, or by name in the working
// database). eNullObjectId / eKeyNotFound / the open's status on failure.
Zcad::ErrorStatus fromZcDbTextStyle(ZcGiTextStyle& style, const ZcDbObjectId& styleId);
Zcad::ErrorStatus fromZcDbTextStyle(ZcGiTextStyle& style, const wchar_t* styleName);
// Writes the style into the working database's record of the style's name
// (or of styleName), creating it when missing; the id of the record in
// recordId. eInvalidInput for an empty name, eNoDatabase without a working
// database.
Zcad::ErrorStatus toZcDbTextStyle(ZcGiTextStyle& style);
Zcad::ErrorStatus toZcDbTextStyle(ZcGiTextStyle& style, const wchar_t* styleName);
Zcad::ErrorStatus toZcDbTextStyle(ZcGiTextStyle& style, const wchar_t* styleName, ZcDbObjectId& recordId);
// Writes the style into an existing record.
Zcad::ErrorStatus toZcDbTextStyle(const ZcDbObjectId styleId, ZcGiTextStyle& style);
