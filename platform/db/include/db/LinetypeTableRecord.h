// A line type: a repeating pattern of dashes (positive length: a dash,
// negative: a gap, zero: a dot), each optionally carrying a text or a shape
// drawn with a text style at an offset, scale and rotation. "ByBlock",
// "ByLayer" and "Continuous" always exist, cannot be renamed or erased.
#pragma once

#include <vector>

#include <db/SymbolTable.h>
#include <ge/Vector2d.h>

class ZcDbLinetypeTableRecord : public ZcDbSymbolTableRecord {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbLinetypeTableRecord);

  ZcDbLinetypeTableRecord();
  ~ZcDbLinetypeTableRecord() override;

  // The description ("__ __ __" or prose); the two forms give copies
  // (zcutDelString) or the record's text.
  Zcad::ErrorStatus comments(wchar_t*& pString) const;
  Zcad::ErrorStatus comments(const wchar_t*& pString) const;
  Zcad::ErrorStatus setComments(const wchar_t* pString);
  Zcad::ErrorStatus asciiDescription(wchar_t*& pString) const { return comments(pString); }
  Zcad::ErrorStatus setAsciiDescription(const wchar_t* pString) { return setComments(pString); }

  double patternLength() const;
  void setPatternLength(double patternLength);
  int numDashes() const;
  // At most kMaxDashes; larger counts are cut to it.
  void setNumDashes(int count);
  // Per dash (an index out of range reads 0 / null and writes nothing).
  double dashLengthAt(int index) const;
  void setDashLengthAt(int index, double value);
  ZcDbObjectId shapeStyleAt(int index) const;
  void setShapeStyleAt(int index, ZcDbObjectId id);
  int shapeNumberAt(int index) const;
  void setShapeNumberAt(int index, int shapeNumber);
  ZcGeVector2d shapeOffsetAt(int index) const;
  void setShapeOffsetAt(int index, const ZcGeVector2d& offset);
  double shapeScaleAt(int index) const;
  void setShapeScaleAt(int index, double scale);
  // Radians.
  double shapeRotationAt(int index) const;
  void setShapeRotationAt(int index, double rotation);
  // Rotation relative to the world (true) or to the line (false).
  bool shapeIsUcsOrientedAt(int index) const;
  void setShapeIsUcsOrientedAt(int index, bool isUcsOriented);
  // Text of a text element (copy, zcutDelString), or "" for none.
  Zcad::ErrorStatus textAt(int index, wchar_t*& text) const;
  Zcad::ErrorStatus textAt(int index, const wchar_t*& text) const;
  Zcad::ErrorStatus setTextAt(int index, const wchar_t* text);
  // Upright text (kept readable whatever the line's direction).
  bool shapeIsUprightAt(int index) const;
  void setShapeIsUprightAt(int index, bool isUpright);

  // The pattern is scaled so that each segment holds whole patterns.
  bool isScaledToFit() const;
  void setIsScaledToFit(bool scaledToFit);

  bool isRenamable() const override;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  ZcDbObjectId tableIdIn(const ZcDbDatabase* db) const override;

  static constexpr int kMaxDashes = 12;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  struct Dash {
    double length = 0.0;
    ZcDbObjectId style;
    int shapeNumber = 0;
    double offsetX = 0.0, offsetY = 0.0;
    double scale = 1.0;
    double rotation = 0.0;
    bool ucsOriented = false;
    bool upright = false;
    CString text;
  };
  const Dash* dashAt(int index) const;
  Dash* dashAt(int index);
  bool isStandardName() const;

  CString mComments;
  double mPatternLength = 0.0;
  std::vector<Dash> mDashes;
  bool mScaledToFit = false;
};
