// A text style: font file, big-font file, fixed text size (0: asked at each
// use), width factor, obliquing angle, generation flags (backwards, upside
// down), vertical and shape-file flags, the last size used, and the typeface
// of a system font with its bold, italic, character set and pitch. "Standard"
// always exists and cannot be erased.
#pragma once

#include <db/SymbolTable.h>

class ZcDbTextStyleTableRecord : public ZcDbSymbolTableRecord {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbTextStyleTableRecord);

  ZcDbTextStyleTableRecord();
  ~ZcDbTextStyleTableRecord() override;

  // Font file names: copies (zcutDelString) or the record's text.
  Zcad::ErrorStatus fileName(wchar_t*& fileName) const;
  Zcad::ErrorStatus fileName(const wchar_t*& fileName) const;
  Zcad::ErrorStatus setFileName(const wchar_t* fileName);
  Zcad::ErrorStatus bigFontFileName(wchar_t*& fileName) const;
  Zcad::ErrorStatus bigFontFileName(const wchar_t*& fileName) const;
  Zcad::ErrorStatus setBigFontFileName(const wchar_t* fileName);

  double textSize() const;
  // eInvalidInput for a negative or non-finite size.
  Zcad::ErrorStatus setTextSize(double size);
  double xScale() const;
  // eInvalidInput unless 0.01 <= scale <= 100.
  Zcad::ErrorStatus setXScale(double xScale);
  // Radians, within +-85 degrees (eInvalidInput otherwise).
  double obliquingAngle() const;
  Zcad::ErrorStatus setObliquingAngle(double obliquingAngle);
  double priorSize() const;
  Zcad::ErrorStatus setPriorSize(double priorSize);
  // Generation flags: 2 backwards, 4 upside down.
  std::uint8_t flagBits() const;
  void setFlagBits(std::uint8_t flagBits);

  bool isVertical() const;
  void setIsVertical(bool vertical);
  bool isShapeFile() const;
  void setIsShapeFile(bool shape);

  // The system font (typeface "" means the font file is used).
  Zcad::ErrorStatus setFont(const wchar_t* pTypeface, bool bold, bool italic, int charset, int pitchAndFamily);
  // pTypeface is a new copy (zcutDelString).
  Zcad::ErrorStatus font(wchar_t*& pTypeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  ZcDbObjectId tableIdIn(const ZcDbDatabase* db) const override;

protected:
  // A shape-file style may have an empty name (the form other programs give
  // the style a complex line type's shape element points at), and several
  // such styles share it.
  Zcad::ErrorStatus validateName(const wchar_t* name) const override;
  bool allowsSharedName(const wchar_t* name) const override;
  // A shape-file style of empty name stands for the one of the same file.
  ZcDbObjectId counterpartIn(const ZcDbSymbolTable* table) const override;
  std::int16_t dxfFlags() const override;
  void setDxfFlags(std::int16_t flags) override;
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  CString mFileName;
  CString mBigFontFileName;
  CString mTypeface;
  double mTextSize = 0.0;
  double mXScale = 1.0;
  double mObliquingAngle = 0.0;
  double mPriorSize = 2.5;
  std::int32_t mCharset = 0;
  std::int32_t mPitchAndFamily = 0;
  std::uint8_t mFlagBits = 0;
  bool mVertical = false;
  bool mShapeFile = false;
  bool mBold = false;
  bool mItalic = false;
};
