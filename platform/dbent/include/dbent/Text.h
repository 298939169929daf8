// A single line of text: a string drawn at a height in a text style, on a
// base line through the position along the rotation (measured in the plane
// of the normal, from the x axis of its entity coordinate system), with a
// width factor, an obliquing angle, mirror flags and a justification.
//
// Justification: the horizontal mode (left, center, right, aligned, middle,
// fit) and the vertical mode (base line, bottom, middle, top) choose which
// point of the text's box lies on the alignment point. For left/base line
// (the default alignment) the position is the only point that counts. For
// any other justification the alignment point is the anchor and
// adjustAlignment recomputes the position from it and the text's size
// (aligned and fit: the position and the alignment point are the two ends of
// the base line; aligned scales the height to fit, fit the width factor).
// The vertical mode does not apply to aligned, middle and fit.
//
// All sizes come from the platform's font-metric model (gi/TextMetrics.h)
// through the ZcGiTextStyle the text's style record resolves to.
//
// Grips: 0 the position, 1 the alignment point (not default alignment).
//
// Filing, for classes derived from this one (attribute and attribute
// definition):
//  - DWG: dwgOutFields writes the entity's fields then the text's block
//    (below); a derived class calls ZcDbText::dwgOutFields / dwgInFields
//    first and adds its own block after it.
//  - DXF: a derived class calls ZcDbEntity::dxfOutFields, then
//    dxfOutTextFields (the first "AcDbText" subclass with the common groups),
//    then writes its own subclass (with the vertical mode in its own group,
//    74 for attributes). Reading mirrors it with ZcDbEntity::dxfInFields and
//    dxfInTextFields, which stops before the next subclass marker.
//
// DWG block (after the entity's): UInt32 version (1), Point3d position,
// Point3d alignment point, Vector3d normal, Double thickness, Double
// oblique, Double rotation, Double height, Double width factor, String text,
// hard pointer text style, Int16 horizontal mode, Int16 vertical mode, Int16
// generation flags (2 mirrored in x, 4 mirrored in y).
// DXF (TEXT): 100 "AcDbText", 39 thickness (when not 0), 10 position, 40
// height, 1 string, 50 rotation (degrees, when not 0), 41 width factor (when
// not 1), 51 obliquing (degrees, when not 0), 7 style name, 71 generation
// flags (when not 0), 72 horizontal mode (when not 0), 11 alignment point
// (when not the default alignment), 210 normal (when not +Z); then 100
// "AcDbText" again and 73 vertical mode (when not 0).
#pragma once

#include <db/Entity.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>

class ZcGiTextStyle;
class ZcDbDatabase;

namespace ZcDb {
enum TextHorzMode {
  kTextLeft = 0,
  kTextCenter = 1,
  kTextRight = 2,
  kTextAlign = 3,
  kTextAligned = kTextAlign,
  kTextMid = 4,
  kTextFit = 5
};
enum TextVertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };
}  // namespace ZcDb

class ZcDbText : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbText);

  // A new text has height 0.2, width factor 1, no rotation, no obliquing,
  // left/base-line justification and no style (setting database defaults
  // gives it the database's current text style and keeps its height;
  // without a style it measures with the default style's metrics).
  ZcDbText();
  // height <= 0 keeps the default height.
  ZcDbText(const ZcGePoint3d& position, const wchar_t* text, ZcDbObjectId style = ZcDbObjectId::kNull,
           double height = 0.0, double rotation = 0.0);
  ~ZcDbText() override;

  ZcGePoint3d position() const;
  Zcad::ErrorStatus setPosition(const ZcGePoint3d& position);
  ZcGePoint3d alignmentPoint() const;
  Zcad::ErrorStatus setAlignmentPoint(const ZcGePoint3d& point);
  // True for left/base-line justification.
  bool isDefaultAlignment() const;

  ZcGeVector3d normal() const;
  // eInvalidInput for a zero or non-finite vector; stored as a unit vector.
  Zcad::ErrorStatus setNormal(const ZcGeVector3d& normal);
  double thickness() const;
  Zcad::ErrorStatus setThickness(double thickness);
  // Obliquing angle in radians; eInvalidInput outside (-85, 85) degrees.
  double oblique() const;
  Zcad::ErrorStatus setOblique(double angle);
  // Rotation in radians, kept in [0, 2pi).
  double rotation() const;
  Zcad::ErrorStatus setRotation(double angle);
  // eInvalidInput for a height or width factor that is not a positive
  // finite number.
  double height() const;
  Zcad::ErrorStatus setHeight(double height);
  double widthFactor() const;
  Zcad::ErrorStatus setWidthFactor(double factor);

  // Backwards (mirrored in x) and upside down (mirrored in y).
  bool isMirroredInX() const;
  Zcad::ErrorStatus mirrorInX(bool value);
  bool isMirroredInY() const;
  Zcad::ErrorStatus mirrorInY(bool value);

  ZcDb::TextHorzMode horizontalMode() const;
  // eInvalidInput for a value outside the enumeration.
  Zcad::ErrorStatus setHorizontalMode(ZcDb::TextHorzMode mode);
  ZcDb::TextVertMode verticalMode() const;
  Zcad::ErrorStatus setVerticalMode(ZcDb::TextVertMode mode);

  // A new copy of the string (delete[] by the caller).
  wchar_t* textString() const;
  // The string held by the text (valid while the text is unchanged).
  const wchar_t* textStringConst() const;
  // eInvalidInput for null.
  Zcad::ErrorStatus setTextString(const wchar_t* text);

  ZcDbObjectId textStyle() const;
  Zcad::ErrorStatus setTextStyle(ZcDbObjectId styleId);

  // Recomputes the position from the alignment point (or, for aligned and
  // fit, the height or width factor from the two points) for the current
  // string, style and justification. Nothing for the default alignment.
  Zcad::ErrorStatus adjustAlignment(const ZcDbDatabase* pDb = nullptr);

  // The corners of the text's box in world coordinates, in the order top
  // left, top right, bottom left, bottom right.
  Zcad::ErrorStatus getBoundingPoints(ZcGePoint3dArray& points) const;

  // The style the text draws with: its style record's fonts and flags, its
  // own height, width factor, obliquing and mirror flags.
  void getGiTextStyle(ZcGiTextStyle& style) const;
  // The box of the text in its own frame (position at the origin, x along
  // the base line, y up), obliquing included, before mirroring; pen-ups
  // (leading and trailing blanks) counted.
  void getTextBox(ZcGePoint2d& min, ZcGePoint2d& max) const;

  // --- ZcDbEntity ---
  void subSetDatabaseDefaults(ZcDbDatabase* pDb) override;
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  // A text does not explode: eNotApplicable.
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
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

protected:
  // The first "AcDbText" subclass: marker and common groups (see above).
  Zcad::ErrorStatus dxfOutTextFields(ZcDbDxfFiler* filer) const;
  // Reads the first "AcDbText" subclass (marker required) up to the next
  // subclass marker, extended data or the end of the object. Sets the
  // vertical mode to base line, or to a valid 73 group found there (files
  // without markers); a derived class sets it from its own group after.
  Zcad::ErrorStatus dxfInTextFields(ZcDbDxfFiler* filer);
  // Draws another string with this text's placement rules, style and size
  // (an attribute definition shows its tag this way).
  bool worldDrawString(ZcGiWorldDraw* mode, const wchar_t* text) const;

private:
  // The height, width factor and obliquing in effect (a height of 0 is
  // replaced by the default so that the text keeps a size).
  double effectiveHeight() const;
  // Unit axes of the text's frame in world coordinates.
  void frame(ZcGeVector3d& xDir, ZcGeVector3d& yDir) const;
  // The anchor of the justification in the text's frame (relative to the
  // position) for the current string at a height and width factor.
  ZcGePoint2d anchorOffset(const wchar_t* text, double height, double widthFactor) const;
  // Where the text lies for its justification: the base-line origin, the
  // rotation, height and width factor in effect (what adjustAlignment
  // stores), computed without changing the text.
  void placement(const wchar_t* text, ZcGePoint3d& origin, double& rotation, double& height,
                 double& widthFactor) const;
  // The box outline (lower left, lower right, upper right, upper left in
  // the text's frame, mirroring applied) in world coordinates.
  void worldOutline(ZcGePoint3d corners[4]) const;

  ZcGePoint3d mPosition;
  ZcGePoint3d mAlignment;
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
  // The position and alignment point in the entity's own coordinate system
  // as a file gave them: written back while they still give the points
  // exactly, so that saving an unchanged drawing again gives the same digits.
  ZcGePoint3d mOcsPosition;
  ZcGePoint3d mOcsAlignment;
  bool mHaveOcsPoints = false;
  double mThickness = 0.0;
  double mOblique = 0.0;
  double mRotation = 0.0;
  double mHeight = 0.2;
  double mWidthFactor = 1.0;
  ZcDb::TextHorzMode mHorz = ZcDb::kTextLeft;
  ZcDb::TextVertMode mVert = ZcDb::kTextBase;
  bool mMirrorX = false;
  bool mMirrorY = false;
  CString mText;
  ZcDbObjectId mStyle;
};
