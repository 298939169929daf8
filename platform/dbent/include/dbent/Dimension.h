// The base of the dimension entities: a measurement of geometry shown as
// extension lines, a dimension line (or arc) with arrowheads and a text.
//
// Style: the dimension style record (dimensionStyle(); the database's
// current style after setDatabaseDefaults, "Standard" values without one).
// Each dimension variable can be overridden per dimension (dimtxt() /
// setDimtxt(...), named as the style's); the getters answer the override,
// else the style's value, else the standard value. Sizes drawn are the
// variables times dimscale.
//
// Text: the measurement formatted with the style (dimdec decimals, or dimadec
// for angles; dimrnd rounding, dimlfac factor for lengths, dimzin 8 drops
// trailing zeros, dimdsep the decimal separator, dimpost "<>" template or
// suffix). The user text (dimensionText) replaces it: "" shows the
// measurement, "<>" in the text stands for it, a single blank shows no
// text. The text position is the middle of the text's box: computed from the
// geometry (above the dimension line by dimgap for dimtad != 0, on the line
// which is then broken for dimtad 0) until setTextPosition places it; the
// text runs along the dimension line turned to read from left or below, or
// along textRotation when that is not 0 (radians in the plane of the normal).
// Text sizes come from the platform's font-metric model.
//
// Arrowheads are filled triangles dimasz long and dimasz / 3 wide.
//
// The dimension block (dimBlockId) is the anonymous "*D" block other
// programs draw the dimension from (DXF readers drop a dimension without
// it); recomputeDimensionBlock fills it with the exploded graphics (lines,
// solids, a text) in world coordinates. A dimension in a database does that
// itself when it is closed after a change (not after a read from a file or an
// undo, which bring their block along); copies do not share the block of
// their original. The block is erased with the dimension.
//
// Dynamic dimensions (isDynamicDimension) are those an editor shows while
// grips are dragged (see ZcDbDimData); the flag is kept and filed.
//
// DWG fields after the entity's: UInt32 version (1), hard pointer style,
// Point3d text position, Bool default position, String user text, Double
// text rotation, Double horizontal rotation, Vector3d normal, Double
// elevation, hard pointer block, Point3d block position, Int16 attachment,
// Bool dynamic, UInt32 override count and per override Int16 group code,
// UInt8 kind (0 real, 1 integer) and the value (a colour as its packed
// value); then the subclass's fields.
// DXF (DIMENSION): subclass "AcDbDimension" with 2 block name, 10 definition
// point, 11 text middle point, 70 type (+32, +128 for a placed text), 71
// attachment, 1 user text, 53 text rotation (degrees), 51 horizontal
// direction, 42 measurement, 210 normal, 3 style name; then the subclass.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <db/DimStyleTable.h>
#include <db/Entity.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>

class ZcDbDxfFiler;
namespace kxp::ent {
struct DimGraphics;
struct DimVars;
}  // namespace kxp::ent

class ZcDbDimension : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbDimension);
  ~ZcDbDimension() override;

  // --- text ---
  // The middle of the text: the set position, else the default one the
  // dimension computes; a default position read from a file (group 11) is
  // kept as read until the dimension is changed.
  ZcGePoint3d textPosition() const;
  // Places the text (its middle) here; the position is then kept.
  Zcad::ErrorStatus setTextPosition(const ZcGePoint3d& position);
  bool isUsingDefaultTextPosition() const;
  Zcad::ErrorStatus useDefaultTextPosition();
  Zcad::ErrorStatus useSetTextPosition();
  // A new copy of the user text (delete[] by the caller); "" when none.
  wchar_t* dimensionText() const;
  const wchar_t* dimensionTextConst() const;
  Zcad::ErrorStatus setDimensionText(const wchar_t* text);
  double textRotation() const;
  Zcad::ErrorStatus setTextRotation(double angle);
  double horizontalRotation() const;
  Zcad::ErrorStatus setHorizontalRotation(double angle);
  // 1 top left ... 9 bottom right (the MText attachment kinds); 5 by default.
  int textAttachment() const;
  Zcad::ErrorStatus setTextAttachment(int attachment);
  // The text drawn: user text and measurement as described above.
  CString formattedMeasurement() const;

  // --- placement ---
  ZcGeVector3d normal() const;
  Zcad::ErrorStatus setNormal(const ZcGeVector3d& normal);
  double elevation() const;
  Zcad::ErrorStatus setElevation(double elevation);

  // --- style ---
  ZcDbObjectId dimensionStyle() const;
  Zcad::ErrorStatus setDimensionStyle(ZcDbObjectId styleId);
  // Drops every per-dimension override.
  Zcad::ErrorStatus clearOverrides();

  // --- measurement ---
  // The value measured from the geometry: a length in drawing units (dimlfac
  // is not applied), an angle in radians.
  Zcad::ErrorStatus measurement(double& value) const;
  double measurement() const;

  // --- dimension block ---
  ZcDbObjectId dimBlockId() const;
  Zcad::ErrorStatus setDimBlockId(const ZcDbObjectId& blockId);
  ZcGePoint3d dimBlockPosition() const;
  Zcad::ErrorStatus setDimBlockPosition(const ZcGePoint3d& position);
  // Makes (or refills) the "*D" block of the dimension in its database.
  // eNotInDatabase for a dimension in none.
  Zcad::ErrorStatus recomputeDimensionBlock(bool forceUpdate = true);

  // --- dynamic dimensions ---
  bool isDynamicDimension() const;
  Zcad::ErrorStatus setDynamicDimension(bool dynamic);

  // --- dimension variables: override, else style, else standard value ---
#define KXP_DIM_DECL_DOUBLE(g, S, code, def) \
  double g() const;                          \
  Zcad::ErrorStatus set##S(double v);
#define KXP_DIM_DECL_BOOL(g, S, code, def) \
  bool g() const;                          \
  Zcad::ErrorStatus set##S(bool v);
#define KXP_DIM_DECL_INT(g, S, code, def) \
  int g() const;                          \
  Zcad::ErrorStatus set##S(int v);
  KXP_DIMSTYLE_DOUBLES(KXP_DIM_DECL_DOUBLE)
  KXP_DIMSTYLE_BOOLS(KXP_DIM_DECL_BOOL)
  KXP_DIMSTYLE_INTS(KXP_DIM_DECL_INT)
#undef KXP_DIM_DECL_DOUBLE
#undef KXP_DIM_DECL_BOOL
#undef KXP_DIM_DECL_INT
  // The text style the dimension's text uses (dimtxsty, else the database's
  // current text style); may be null.
  ZcDbObjectId dimtxsty() const;
  // The colours of the dimension line (with its arrowheads), the extension
  // lines and the text; by block draws them in the dimension's own colour.
#define KXP_DIM_DECL_COLOR(g, S, code) \
  ZcCmColor g() const;                 \
  Zcad::ErrorStatus set##S(const ZcCmColor& v);
  KXP_DIMSTYLE_COLORS(KXP_DIM_DECL_COLOR)
#undef KXP_DIM_DECL_COLOR

  // --- ZcDbEntity ---
  void subSetDatabaseDefaults(ZcDbDatabase* pDb) override;
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  // Lines, filled solids (arrowheads) and a text.
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  // The graphics of the dimension (platform): what worldDraw draws.
  void buildGraphics(kxp::ent::DimGraphics& g) const;

protected:
  ZcDbDimension();

  // --- what a kind of dimension supplies ---
  virtual double computeMeasurement() const = 0;
  // DXF type (0 rotated, 1 aligned, 2 angular 2-line, 3 diameter, 4 radius,
  // 5 angular 3-point, 6 ordinate with 64 for the X axis).
  virtual int dxfDimType() const = 0;
  // The DXF definition point (group 10) and the kind's own points.
  virtual ZcGePoint3d dxfDefinitionPoint() const = 0;
  virtual void setDxfDefinitionPoint(const ZcGePoint3d& p) = 0;
  // Lines, arcs and arrows of the kind, and where its text goes by default:
  // the anchor (middle of the text), the direction along which it runs
  // (before turning it readable) and whether it sits on the line (breaks it).
  virtual void buildKindGraphics(const kxp::ent::DimVars& v, kxp::ent::DimGraphics& g, ZcGePoint3d& textAnchor,
                                 ZcGeVector3d& textDir) const = 0;
  // The defining points for grips, snaps and transforms.
  virtual void definingPoints(std::vector<ZcGePoint3d*>& points) = 0;
  virtual std::wstring prefix() const { return L""; }
  virtual bool isAngular() const { return false; }
  // Applies a transform to the kind's own non-point data (the rotation).
  virtual void transformKindData(const ZcGeMatrix3d&) {}
  // The type group (70) a DXF record gave, for kinds that keep a flag in
  // it (the ordinate's axis).
  virtual void dxfInTypeFlags(int) {}

  kxp::ent::DimVars resolveVars() const;

  // A dimension in a database closed after a change gets its block
  // recomputed (not after it was just read from a file or undone).
  Zcad::ErrorStatus subClose() override;
  Zcad::ErrorStatus subOpen(ZcDb::OpenMode mode) override;
  // The dimension's block is erased and unerased with it.
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  // Notes how the fields were last filed in (see subClose).
  void noteFiledIn(int filerType);

  ZcDbObjectId mStyle;
  ZcGePoint3d mTextPosition;
  bool mDefaultTextPosition = true;
  // A default text position read from a file: kept as read (the file's
  // block shows the text there) until the dimension is changed.
  bool mTextPositionAsRead = false;
  CString mUserText;
  double mTextRotation = 0.0;
  double mHorizontalRotation = 0.0;
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
  double mElevation = 0.0;
  ZcDbObjectId mBlock;
  ZcGePoint3d mBlockPosition;
  std::int16_t mAttachment = 5;
  bool mDynamic = false;
  std::map<int, double> mRealOverrides;  // by DXF group code
  std::map<int, int> mIntOverrides;      // integers and booleans
  bool mFiledIn = false;                 // transient: state just read
};
