// Multiline text: formatted contents laid out in paragraphs and lines from a
// location, along a direction in the plane of the normal, wrapped at a width
// (0: no wrapping), attached to the location by one of nine points of its
// box, with a line spacing and an optional background fill.
//
// Contents use the format codes: \P paragraph break (a line feed also
// breaks), \~ non-breaking space, \\ \{ \} literal characters, { } groups
// (formatting inside ends with the group), \fFace|b1|i0|c0|p0; and \Ffile;
// font, \Hvalue; height (\Hvaluex: times the current height), \Cindex;
// colour index (0 by block, 256 by layer), \cvalue; true colour (a decimal
// Windows colour value, red in the low byte), \Wvalue; width factor,
// \Qangle; obliquing (degrees), \Tvalue; tracking, \L \l underline on/off,
// \O \o overline on/off, \K \k strike-through on/off, \Supper^lower;
// \Supper/lower; \Supper#lower; a stack (the upper part above the lower, both
// at 0.7 of the height; with one part empty a superscript or subscript;
// shown in the plain text as upper/lower), \A \p \X
// (paragraph settings, read and ignored); %%d %%p %%c %%% as in single-line
// text.
//
// Layout (all sizes from the font-metric model): each line is as high as
// its tallest run (caps); the first line's caps touch the top; base lines
// are lineSpacingFactor * 5/3 * h apart, h the line's tallest height, at
// least the text height (kAtLeast), or the text height (kExactly). Lines
// are aligned left, centred or right by the attachment's column. Words wrap
// at blanks; a word wider than the width keeps a line of its own; blanks at
// a wrap are dropped. The box of the text is the union of its runs' boxes
// (the same as the union of the exploded fragments' extents): actualWidth
// and actualHeight are its size, getBoundingPoints its corners, and the
// attachment point is the point of that box named by the attachment.
//
// Explode: one ZcDbText per run of equal formatting in a line (left/base
// justified at the run's base-line start, the MText's style, rotation and
// normal; the run's height, width factor (times tracking), obliquing and
// colour).
//
// DWG block (after the entity's): UInt32 version (1), Point3d location,
// Vector3d normal, Vector3d direction, Double text height, Double width,
// Double defined height, Int16 attachment, Int16 flow direction, String
// contents, hard pointer style, Int16 line spacing style, Double line
// spacing factor, Int16 background flags (1 fill, 2 use the drawing's
// background colour, 16 text frame; other bits kept as read), colour
// background fill colour, Double background scale factor. Version 2 (only
// for a text that keeps its rotation as a file gave it, or whose file gave a
// defined height of 0) adds UInt8 flags (1 angle read, 2 direction vector
// read, 4 defined height given), then Double the angle in degrees (with 1)
// and Vector3d the vector (with 2).
// DXF (MTEXT): 100 "AcDbMText", 10 location, 40 text height, 41 width, 46
// defined height (when not 0, or when the file read gave it), 71 attachment, 72 flow direction, 3 (chunks
// of 250 characters) and 1 (the rest) contents, 7 style, 210 normal, 11
// direction, 42 actual width, 43 actual height, 50 rotation (degrees; see
// below), 73 line spacing style, 44 line spacing factor, then, with any
// background flag set: 90 flags, 63 colour index, 421 true colour, 45 scale
// factor, 441 transparency.
// A file gives the rotation as an angle (50), a direction vector (11, which
// decides when both are there), or both. The text keeps what it read and
// writes exactly that again while the forms read still give its direction,
// so writing a drawing read from a file again gives the same values (a
// vector made unit or an angle turned into a vector would change in its
// last digits at every save). Once the direction changed it writes the
// direction vector (11) alone.
#pragma once

#include <db/CmColor.h>
#include <db/Entity.h>
#include <db/ObjectId.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>

class ZcDbText;

namespace ZcDb {
enum LineSpacingStyle { kAtLeast = 1, kExactly = 2 };
}  // namespace ZcDb

class ZcDbMText : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbMText);

  enum AttachmentPoint {
    kTopLeft = 1,
    kTopCenter = 2,
    kTopRight = 3,
    kMiddleLeft = 4,
    kMiddleCenter = 5,
    kMiddleRight = 6,
    kBottomLeft = 7,
    kBottomCenter = 8,
    kBottomRight = 9
  };
  enum FlowDirection { kLtoR = 1, kRtoL = 2, kTtoB = 3, kBtoT = 4, kByStyle = 5 };

  // Format codes as the contents spell them.
  static const wchar_t* nonBreakSpace() { return L"\\~"; }
  static const wchar_t* overlineOn() { return L"\\O"; }
  static const wchar_t* overlineOff() { return L"\\o"; }
  static const wchar_t* underlineOn() { return L"\\L"; }
  static const wchar_t* underlineOff() { return L"\\l"; }
  static const wchar_t* colorChange() { return L"\\C"; }
  static const wchar_t* fontChange() { return L"\\F"; }
  static const wchar_t* heightChange() { return L"\\H"; }
  static const wchar_t* widthChange() { return L"\\W"; }
  static const wchar_t* obliqueChange() { return L"\\Q"; }
  static const wchar_t* trackChange() { return L"\\T"; }
  static const wchar_t* lineBreak() { return L"\\P"; }
  static const wchar_t* paragraphBreak() { return L"\\P"; }
  static const wchar_t* stackStart() { return L"\\S"; }
  static const wchar_t* alignChange() { return L"\\A"; }
  static const wchar_t* blockBegin() { return L"{"; }
  static const wchar_t* blockEnd() { return L"}"; }

  // A new MText: text height 0.2, width 0, top-left attachment, direction +X,
  // line spacing factor 1 (at least), no background fill.
  ZcDbMText();
  ~ZcDbMText() override;

  ZcGePoint3d location() const;
  Zcad::ErrorStatus setLocation(const ZcGePoint3d& point);
  ZcGeVector3d normal() const;
  // eInvalidInput for a zero or non-finite vector; the direction is kept in
  // the new plane.
  Zcad::ErrorStatus setNormal(const ZcGeVector3d& normal);
  // The unit direction of the lines (in the plane of the normal).
  ZcGeVector3d direction() const;
  // eInvalidInput for a vector that is zero or along the normal.
  Zcad::ErrorStatus setDirection(const ZcGeVector3d& direction);
  // The direction's angle in the entity coordinate system (radians).
  double rotation() const;
  Zcad::ErrorStatus setRotation(double angle);

  // The wrapping width (0: lines end only at paragraph breaks). A negative
  // width counts as 0; eInvalidInput when not finite.
  double width() const;
  Zcad::ErrorStatus setWidth(double width);
  // The defined height is kept for filing only (the layout does not use it).
  double height() const;
  Zcad::ErrorStatus setHeight(double height);
  // eInvalidInput for a height that is not a positive finite number.
  double textHeight() const;
  Zcad::ErrorStatus setTextHeight(double height);
  ZcDbObjectId textStyle() const;
  Zcad::ErrorStatus setTextStyle(ZcDbObjectId styleId);

  AttachmentPoint attachment() const;
  // eInvalidInput outside 1..9.
  Zcad::ErrorStatus setAttachment(AttachmentPoint attachment);
  // Changes the attachment and moves the location so that the text stays
  // where it is.
  Zcad::ErrorStatus setAttachmentMovingLocation(AttachmentPoint attachment);
  FlowDirection flowDirection() const;
  Zcad::ErrorStatus setFlowDirection(FlowDirection flow);

  // A new copy of the contents with their format codes (delete[]).
  wchar_t* contents() const;
  // The contents held by the text (valid while the text is unchanged).
  const wchar_t* contentsConst() const;
  // Returns the length of the new contents (0 for null, which is refused).
  int setContents(const wchar_t* contents);
  // A new copy of the text shown, without format codes; paragraphs joined
  // by "\r\n" (delete[]).
  wchar_t* text() const;

  ZcDb::LineSpacingStyle lineSpacingStyle() const;
  Zcad::ErrorStatus setLineSpacingStyle(ZcDb::LineSpacingStyle style);
  // eInvalidInput outside 0.25 .. 4.
  double lineSpacingFactor() const;
  Zcad::ErrorStatus setLineSpacingFactor(double factor);

  bool backgroundFillOn() const;
  Zcad::ErrorStatus setBackgroundFill(bool enable);
  Zcad::ErrorStatus getBackgroundFillColor(ZcCmColor& color) const;
  Zcad::ErrorStatus setBackgroundFillColor(const ZcCmColor& color);
  bool useBackgroundColorOn() const;
  Zcad::ErrorStatus setUseBackgroundColor(bool enable);
  // The text frame (background flag 16).
  bool showBorders() const;
  Zcad::ErrorStatus setShowBorders(bool enable);
  // The margin of the fill is (factor - 1) * text height; eInvalidInput
  // outside 1 .. 5.
  Zcad::ErrorStatus getBackgroundScaleFactor(double& factor) const;
  Zcad::ErrorStatus setBackgroundScaleFactor(double factor);

  // The size of the laid-out text's box.
  double actualHeight() const;
  double actualWidth() const;
  // The corners of the box in world coordinates: top left, top right,
  // bottom left, bottom right.
  Zcad::ErrorStatus getBoundingPoints(ZcGePoint3dArray& points) const;
  // The number of laid-out lines.
  int numLines() const;

  // --- ZcDbEntity ---
  void subSetDatabaseDefaults(ZcDbDatabase* pDb) override;
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  // New ZcDbText fragments (see above), owned by the caller.
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  // Grips: 0 the location, 1..4 the bounding points (moving any moves the
  // text).
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getStretchPoints(ZcGePoint3dArray& stretchPoints) const override;
  Zcad::ErrorStatus moveStretchPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;

  // --- filing ---
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  ZcGePoint3d mLocation;
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
  ZcGeVector3d mDirection{1.0, 0.0, 0.0};
  double mTextHeight = 0.2;
  double mWidth = 0.0;
  double mHeight = 0.0;
  AttachmentPoint mAttachment = kTopLeft;
  FlowDirection mFlow = kLtoR;
  CString mContents;
  ZcDbObjectId mStyle;
  ZcDb::LineSpacingStyle mSpacingStyle = ZcDb::kAtLeast;
  double mSpacingFactor = 1.0;
  bool mBackgroundFill = false;
  bool mUseBackgroundColor = false;
  // The background flags other than fill (1) and colour (2): the text
  // frame (16) and any other bit read.
  std::int16_t mOtherBackgroundFlags = 0;
  static constexpr std::int16_t kTextFrameFlag = 16;
  std::int16_t backgroundFlags() const;
  void setBackgroundFlags(std::int32_t flags);
  ZcCmColor mBackgroundColor;
  double mBackgroundScale = 1.5;
  // The rotation as a file gave it (see above): kAngleRead and / or
  // kVectorRead, the angle in degrees and the vector as read.
  static constexpr std::uint8_t kAngleRead = 1, kVectorRead = 2;
  std::uint8_t mRotationRead = 0;
  // Whether the file read gave the defined height (46), kept so that a
  // defined height of 0 is written back.
  bool mHeightGiven = false;
  double mAngleRead = 0.0;
  ZcGeVector3d mVectorRead;
  // Whether the forms read still give the direction (in the current plane).
  bool rotationAsReadHolds() const;
};
