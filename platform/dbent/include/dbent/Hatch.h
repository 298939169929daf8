// The hatch: an area bounded by loops in a plane (the entity coordinate
// system of its normal, at an elevation), filled solid or with a pattern of
// parallel line families.
//
// Loops are either polyline loops (2D vertices with bulges, closed back to
// the first vertex; a last vertex equal to the first adds no segment) or edge
// loops (a closed chain of 2D line segments, circular arcs, elliptical arcs
// and splines, ZcGeLineSeg2d / ZcGeCircArc2d / ZcGeEllipArc2d /
// ZcGeNurbCurve2d, edge types kLine .. kSpline). appendLoop copies what it is
// given; the edge pointers getLoopAt answers belong to the hatch and stay
// valid until the loop changes (do not delete them).
//
// Which loops bound the area follows the hatch style and the loops' nesting
// (a loop inside k others has depth k): kNormal uses every loop with the
// even-odd rule (islands inside islands are hatched again), kOuter the loops
// of depth 0 and 1, kIgnore only those of depth 0.
//
// Patterns: kPreDefined names a pattern of the shipped "ziviso.pat" (SOLID is
// built in and fills); kUserDefined is one family of continuous lines at the
// pattern angle, patternSpace apart, crossed by a second family at +90
// degrees when patternDouble is set; kCustomDefined names a pattern too.
// The pattern definitions the hatch keeps (numPatternDefinitions,
// getPatternDefinitionAt) are those of the pattern turned by the pattern
// angle and scaled by the pattern scale about the origin point: angle in
// radians, base point, offset from one line to the next (both in the hatch's
// plane coordinates) and dash lengths. A hatch read from a DXF file whose
// pattern is not in the shipped file keeps the file's definitions.
//
// evaluateHatch cuts each family's lines with the bounding loops (even-odd)
// and splits them into the dashes; the pieces are the hatch lines, 2D in the
// hatch's plane (a dot is a line of zero length). The lines are computed
// again whenever they are asked for after a change. The work is counted
// before any line is made (for each family the lines over the loops'
// extent, their crossings with the edges and the dash periods of every
// stretch inside the loops): a pattern too dense for its loops (more than
// kMaxHatchLines pieces, or lines or dashes too many to walk) gives
// eOutOfRange and no lines, whatever its offsets and dash lengths.
//
// getArea: the area of the hatched region (loops of even depth count
// positive, odd depth negative, under the hatch style), exact for lines and
// circular arcs. worldDraw: a solid hatch draws one filled polygon holding
// all its bounding loops (islands run the other way, so they stay empty
// under both fill rules); a pattern hatch draws its hatch lines, or, when
// they are more than kMaxDrawnHatchLines or too many to evaluate, the same
// filled polygon as a solid hatch (a pattern that fine shows as a tone
// anyway, and a picture of a million lines takes minutes to draw). explode: a
// pattern hatch gives lines (and points for dots); a solid one filled
// trapezoids (ZcDbSolid) that cover its area.
//
// DWG fields after the entity's: UInt32 version (1), Double elevation,
// Vector3d normal, Int32 object type, Int32 pattern type, String pattern
// name, Double angle, scale, space, Bool double, Int32 style, Bool
// associative, Point2d origin, UInt32 loop count, each loop: Int32 type,
// Bool polyline; polyline: UInt32 n, n x (Point2d, Double bulge); edges:
// UInt32 n, n x (Int32 edge type, edge data); UInt32 id count, soft pointer
// ids; then UInt32 definition count, each: Double angle, Point2d base,
// Vector2d offset, UInt32 dash count, dashes; UInt32 seed count, Point2d
// seeds; from version 2 Bool gradient, and with it Int16 450, 451 and 452
// values, Double angle, shift, tint, String name, UInt32 colour count, each
// Double value, Int16 colour index (-1: none), Int64 true colour (-1: none).
// DXF: "HATCH", subclass "AcDbHatch" with the standard groups (10 elevation
// point, 210, 2 name, 70 solid, 71 associative, 91 loops with their boundary
// paths, 75 style, 76 pattern type, 52/41/77 angle, scale, double, 78 and the
// pattern lines 53/43/44/45/46/79/49, 98 seed points), then the gradient's
// when the hatch has one (450 kind, 451, 460 angle, 461 shift, 452 one-colour
// mode, 462 tint, 453 colour count, per colour 463 value, 63 index, 421 true
// colour, then 470 name).
//
// Gradients: a hatch read with gradient groups keeps them; 450 1 makes it a
// gradient object. The gradient is drawn as the solid fill.
#pragma once

#include <memory>
#include <vector>

#include <db/Entity.h>
#include <db/ObjectId.h>
#include <ge/GeArrays.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>

class ZcGeCurve2d;

class ZcDbHatch : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbHatch);

  enum HatchObjectType { kHatchObject = 0, kGradientObject = 1 };
  enum HatchLoopType {
    kDefault = 0,
    kExternal = 1,
    kPolyline = 2,
    kDerived = 4,
    kTextbox = 8,
    kOutermost = 0x10,
    kNotClosed = 0x20,
    kSelfIntersecting = 0x40,
    kTextIsland = 0x80,
    kDuplicate = 0x100
  };
  enum HatchEdgeType { kLine = 1, kCirArc = 2, kEllArc = 3, kSpline = 4 };
  enum HatchPatternType : int { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };

  // Most hatch lines one evaluation makes.
  static constexpr int kMaxHatchLines = 1000000;
  // Most hatch lines one drawing draws: a pattern hatch with more (or too
  // dense to evaluate) draws as a solid fill of its loops instead, and says
  // so once on the host's message output.
  static constexpr int kMaxDrawnHatchLines = 10000;

  ZcDbHatch();
  ~ZcDbHatch() override;

  // --- plane ---
  double elevation() const;
  Zcad::ErrorStatus setElevation(double elevation);
  ZcGeVector3d normal() const;
  // eInvalidInput for a zero or non-finite vector.
  Zcad::ErrorStatus setNormal(const ZcGeVector3d& normal);

  // --- loops ---
  int numLoops() const;
  std::int32_t loopTypeAt(int loopIndex) const;
  // Edge form. A polyline loop answers its segments as lines and arcs.
  Zcad::ErrorStatus getLoopAt(int loopIndex, std::int32_t& loopType, ZcGeVoidPointerArray& edgePtrs,
                              ZcGeIntArray& edgeTypes) const;
  // Polyline form (one bulge per vertex). An edge loop of lines and circular
  // arcs answers its chain; one with ellipses or splines eNotApplicable.
  Zcad::ErrorStatus getLoopAt(int loopIndex, std::int32_t& loopType, ZcGePoint2dArray& vertices,
                              ZcGeDoubleArray& bulges) const;
  // eInvalidInput for an empty loop, a null or unknown edge, an edge type
  // that does not match its curve, non-finite values, or bulges whose count
  // is neither 0 (all straight), n - 1 nor n.
  Zcad::ErrorStatus appendLoop(std::int32_t loopType, const ZcGeVoidPointerArray& edgePtrs,
                               const ZcGeIntArray& edgeTypes);
  Zcad::ErrorStatus appendLoop(std::int32_t loopType, const ZcGePoint2dArray& vertices,
                               const ZcGeDoubleArray& bulges);
  // A loop from closed curve entities (lines, arcs, circles, ellipses,
  // splines, lightweight polylines) in the hatch's plane; the ids become the
  // loop's source objects.
  Zcad::ErrorStatus appendLoop(std::int32_t loopType, const ZcDbObjectIdArray& dbObjIds);
  Zcad::ErrorStatus insertLoopAt(int loopIndex, std::int32_t loopType, const ZcGeVoidPointerArray& edgePtrs,
                                 const ZcGeIntArray& edgeTypes);
  Zcad::ErrorStatus insertLoopAt(int loopIndex, std::int32_t loopType, const ZcGePoint2dArray& vertices,
                                 const ZcGeDoubleArray& bulges);
  Zcad::ErrorStatus removeLoopAt(int loopIndex);

  // --- associativity ---
  bool associative() const;
  Zcad::ErrorStatus setAssociative(bool isAssociative);
  Zcad::ErrorStatus getAssocObjIds(ZcDbObjectIdArray& dbObjIds) const;
  Zcad::ErrorStatus getAssocObjIdsAt(int loopIndex, ZcDbObjectIdArray& dbObjIds) const;
  Zcad::ErrorStatus setAssocObjIdsAt(int loopIndex, const ZcDbObjectIdArray& dbObjIds);

  // --- pattern ---
  HatchObjectType hatchObjectType() const;
  Zcad::ErrorStatus setHatchObjectType(HatchObjectType type);
  bool isGradient() const { return hatchObjectType() == kGradientObject; }
  HatchPatternType patternType() const;
  const wchar_t* patternName() const;
  bool isSolidFill() const;
  // kPreDefined / kCustomDefined: eKeyNotFound (or the pattern's file status)
  // when the pattern file lacks the name; kUserDefined ignores the name.
  Zcad::ErrorStatus setPattern(HatchPatternType patType, const wchar_t* patName);
  double patternAngle() const;
  Zcad::ErrorStatus setPatternAngle(double angle);
  double patternSpace() const;
  // eInvalidInput for a space that is not positive.
  Zcad::ErrorStatus setPatternSpace(double space);
  double patternScale() const;
  Zcad::ErrorStatus setPatternScale(double scale);
  bool patternDouble() const;
  Zcad::ErrorStatus setPatternDouble(bool isDouble);
  ZcGePoint2d originPoint() const;
  Zcad::ErrorStatus setOriginPoint(const ZcGePoint2d& pt);
  int numPatternDefinitions() const;
  Zcad::ErrorStatus getPatternDefinitionAt(int index, double& angle, double& baseX, double& baseY, double& offsetX,
                                           double& offsetY, ZcGeDoubleArray& dashes) const;
  HatchStyle hatchStyle() const;
  Zcad::ErrorStatus setHatchStyle(HatchStyle hstyle);

  // --- gradient (kept and filed) ---
  enum GradientPatternType { kPreDefinedGradient = 0, kUserDefinedGradient = 1 };
  // The gradient's name ("LINEAR", "CYLINDER", ...); "" without one.
  const wchar_t* gradientName() const;
  // Makes the hatch a gradient object of that name. eInvalidInput for null.
  Zcad::ErrorStatus setGradient(GradientPatternType gradType, const wchar_t* gradName);
  double gradientAngle() const;
  Zcad::ErrorStatus setGradientAngle(double angle);
  double gradientShift() const;
  Zcad::ErrorStatus setGradientShift(double shift);
  bool getGradientOneColorMode() const;
  Zcad::ErrorStatus setGradientOneColorMode(bool oneColorMode);
  double getShadeTintValue() const;
  Zcad::ErrorStatus setShadeTintValue(double value);
  // The colours and their positions from 0 to 1. eInvalidInput for arrays
  // of different lengths, more than 256 colours or values that are not
  // finite.
  Zcad::ErrorStatus getGradientColors(ZcArray<ZcCmColor>& colors, ZcGeDoubleArray& values) const;
  Zcad::ErrorStatus setGradientColors(const ZcArray<ZcCmColor>& colors, const ZcGeDoubleArray& values);

  // --- seed points (kept and filed) ---
  int numSeedPoints() const;
  const ZcGePoint2d& getSeedPointAt(int index) const;
  Zcad::ErrorStatus appendSeedPoint(const ZcGePoint2d& point);
  Zcad::ErrorStatus removeSeedPointAt(int index);

  // --- evaluation ---
  Zcad::ErrorStatus evaluateHatch(bool bUnderestimateNumLines = false);
  int numHatchLines() const;
  bool isHatchLineAt(int index) const;  // false for a dot
  Zcad::ErrorStatus getHatchLineDataAt(int index, ZcGePoint2d& startPt, ZcGePoint2d& endPt) const;
  Zcad::ErrorStatus getHatchLinesData(ZcGePoint2dArray& startPts, ZcGePoint2dArray& endPts) const;
  Zcad::ErrorStatus getArea(double& area) const;

  // --- ZcDbEntity ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  bool isPlanar() const override { return true; }
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;

  // --- filing ---
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  struct Data;

private:
  std::unique_ptr<Data> mData;
};
