// KxDbSlope2d: the plan symbol of an earth slope (embankment, cut, pit).
// Two borders, the crest (upper border, "Бровка") and the toe (bottom border,
// "Подошва"), are the user's data; the hachure between them (long and short
// strokes, dots, the outlines of the background fill) is computed from the
// borders and the drawing properties, kept in the entity as its ModelShade
// record, filed with it and drawn from it without recomputation.
//
// A slope either keeps its own properties or follows a slope style
// (KxDbSlope2dStyle), whose properties it reloads before every drawing.
//
// Record (version 10) after the host entity's: UInt32 version, hard pointer
// style, the two borders (their own filing), without a style the property
// block (six Int8, Double long/short length and step, four Int32 line
// weights, two hard pointer line types, Int32 fill, Double weed angle), then
// the computed record: Int32 calculated, Int32 crossing error, the weeded
// crest polyline, UInt32 count + point pairs of long and of short strokes,
// the dot array, UInt32 count + fill outline polylines. Versions 1 to 9 are
// read; 0 and newer than 10 are refused with eMakeMeProxy.
#pragma once

#include <cstdint>

#include <db/Database.h>
#include <dbent/GripData.h>
#include <dbent/Polyline.h>
#include <ge/GeArrays.h>
#include <ge/LinearEnt3d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbEntity.h>
#include <rx/ZcArray.h>

#include "KxTcSlope2dProperties.h"

class ZcGeCurve3d;
class ZcGiWorldDraw;
class KxDbSlope2dStyle;

class KxDbSlope2d : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSlope2d);

  static constexpr std::uint32_t kCurrentVersionNumber = 10;

  enum SlopeType : std::uint8_t { kUnreinforced = 0, kReinforced = 1, kDesign = 2, kMiningBench = 3 };
  enum BuildMethod : std::uint8_t { kBuildByMathematics = 0, kBuildByGeometry = 1 };
  enum ShadeDirection : std::uint8_t { kShadeForward = 0, kShadeReverse = 1 };
  typedef std::uint8_t ShadeDeadMethod;  // 0, 1 or 2
  enum PercentMethod : std::uint8_t {
    kPercentOfCurrentStroke = 0,
    kPercentOfPolygonMax = 1,
    kPercentOfRegionMax = 2,
    kPercentOfRegionMeanMax = 3
  };
  enum GripKind : std::int32_t { kGripVertex = 0, kGripArcMiddle = 1, kGripMoveUpper = 2, kGripMoveBottom = 3 };

  // The computed picture. It owns every segment and outline it holds.
  class ModelShade {
  public:
    ModelShade();
    ModelShade(const ModelShade&) = delete;
    ~ModelShade();
    ModelShade& operator=(const ModelShade& other);
    // Frees the strokes and outlines, empties the dots, sets both flags to 0;
    // the weeded crest stays.
    void clear();

    std::int32_t calculated = 0;
    ZcDbPolyline weededUpperBorder;
    ZcArray<ZcGeLineSeg3d*> longStrokes;
    ZcArray<ZcGeLineSeg3d*> shortStrokes;
    ZcGePoint3dArray dots;
    ZcArray<ZcDbPolyline*> fillOutlines;
    std::int32_t crossingError = 0;
  };

  // Application data of one grip handed to the host.
  struct GripAppData {
    GripAppData(int index_, int vertex_, GripKind kind_, int border_)
        : index(index_), vertex(vertex_), kind(kind_), border(border_) {}
    std::int32_t index;
    std::int32_t vertex;
    GripKind kind;
    std::int32_t border;  // 0 upper, 1 bottom
    CString toolTip;
    ZcGeVector3d direction;
  };

  KxDbSlope2d();
  ~KxDbSlope2d() override;

  // --- properties ---
  KXTC_SLOPE2D_PROPERTY_DECLARATIONS
  // The name is looked up in the slope's own drawing (the working drawing
  // while the slope is in none); the lookup's status (15 without a drawing).
  Zcad::ErrorStatus setLinetypeUp(const wchar_t* name);
  Zcad::ErrorStatus setLinetypeDown(const wchar_t* name);

  ZcDbObjectId styleId() const override;
  // Leaves the old style's user list, joins the new one's.
  Zcad::ErrorStatus setStyleId(const ZcDbObjectId& id);

  // --- borders ---
  void SetPolyline(ZcDbPolyline* line, bool up);
  void SetPolyline(KxDb3dPolyline* line, bool up);
  // A copy of the border (caller owns).
  KxDb3dPolyline* GetPolyline(bool up) const;
  // The closed outline: crest forward, toe back. Owned by the slope, valid
  // until the next call.
  ZcDbPolyline* GetContour();
  const KxDb3dPolyline& upperBorder() const { return m_upperBorder; }
  const KxDb3dPolyline& bottomBorder() const { return m_bottomBorder; }
  const ModelShade& modelShade() const { return m_modelShade; }

  // The slope and border that RecalcSlope edits while an outside command
  // draws a border.
  static void SetCurClass(KxDbSlope2d* slope, bool up);
  static void RecalcSlope(ZcDbPolyline& line);

  // Reloads the style's properties and recomputes; 1 when the picture is
  // calculated without crossing error.
  int evaluateSlope();

  // The user lists of the style: 1 done (or no style), 0 when the style
  // cannot be opened for write.
  virtual int appendStyleReferences() const;
  virtual int removeStyleReferences() const;

  // --- host protocol ---
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  ZcRxObject* clone() const override;
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus subErase(bool erasing) override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                              bool isPrimary = true) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  Zcad::ErrorStatus setLinetypeScale(double scale, bool doSubents = true) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void list() const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  void dragStatus(const ZcDb::DragStat status) override;
  void gripStatus(const ZcDb::GripStat status) override;
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;

  static bool GripWorldDraw(ZcDbGripData* gripData, ZcGiWorldDraw* worldDraw, const ZcDbObjectId& entityId,
                            ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize);
  static const wchar_t* GripToolTip(ZcDbGripData* gripData);

  // The grip records handed out so far (for callers that inspect grips).
  const ZcArray<GripAppData*>& gripRecords() const { return m_gripAppData; }

protected:
  // The slope style opened for read, or null; the caller closes it.
  KxDbSlope2dStyle* style() const;

private:
  friend class KxDbSlope2dStyle;
  friend struct KxTcSlope2dPropertyFiling;
  // The tests' way to the computation's private steps.
  friend struct KxTcSlope2dTesting;

  // Recomputes the picture from the borders and properties.
  void calculateModelShade();
  // Resolves a stored line weight (by layer, by block, default) to a concrete one.
  ZcDb::LineWeight getLineWeightValue(int lineWeight) const;
  // Border checks of the computation: crossings of crest and toe, and of a
  // border with itself.
  bool IsSelfCrossing(const ZcDbPolyline& line) const;
  bool IsCrossing(const ZcDbPolyline& crest, const ZcDbPolyline& toe) const;
  // The vertices of `source` that survive weeding by the angle.
  static void weed(const KxDb3dPolyline& source, KxDb3dPolyline& target, double angle);
  // The hit of a linear entity on a list of line segments and arcs nearest
  // its start point (the earlier curve on a tie); non-zero when there is one.
  // With `skipTouching` non-zero a curve that has the start point as an end
  // point is left out. 0 for a linear entity without a start point.
  int intersectContourWithLinearClosest(const ZcArray<ZcGeCurve3d*>& curves, const ZcGeLinearEnt3d& linear,
                                        ZcGePoint3d& point, int skipTouching) const;
  void reset();
  void LoadFromStyle();
  // The own record after the host entity's part, for every version.
  Zcad::ErrorStatus readOwnFields(ZcDbDwgFiler* filer);
  void dwgInFieldsCorrect(ZcDbDatabase* db);
  void copySlopeData(const KxDbSlope2d& other);
  ZcDbDatabase* ownDatabase() const;
  bool IsPlanView(ZcGiWorldDraw* worldDraw) const;
  void buildByGeometry(const KxDb3dPolyline& crest, double k, double g);
  void drawBorder(ZcGiWorldDraw* mode, const ZcDbPolyline& line, int firstMarker) const;
  void list(const KxDb3dPolyline& border) const;
  static void CleanArray(ZcDbVoidPtrArray& entities);
  void deleteGripRecords() const;

  KxDb3dPolyline m_upperBorder;
  KxDb3dPolyline m_bottomBorder;
  KxDb3dPolyline m_contour;
  std::int32_t m_dragEnded = 0;
  ZcDbObjectId m_styleId;
  SlopeType m_slopeType = kReinforced;
  BuildMethod m_buildMethod = kBuildByMathematics;
  ShadeDirection m_shadeDirection = kShadeForward;
  ShadeDeadMethod m_shadeDeadMethod = 2;
  PercentMethod m_percentMethodLong = kPercentOfCurrentStroke;
  PercentMethod m_percentMethodShort = kPercentOfCurrentStroke;
  double m_stepShading = 2.0;
  double m_lengthLong = 1e10;
  double m_lengthShort = 1.5;
  ZcDb::LineWeight m_lineWeightUp = ZcDb::kLnWtByLayer;
  ZcDb::LineWeight m_lineWeightDown = ZcDb::kLnWtByLayer;
  ZcDb::LineWeight m_lineWeightLong = ZcDb::kLnWtByLayer;
  ZcDb::LineWeight m_lineWeightShort = ZcDb::kLnWtByLayer;
  ZcDbObjectId m_linetypeUp;
  ZcDbObjectId m_linetypeDown;
  std::int32_t m_backgroundFill = 0;
  double m_weedAngle = 0.0;
  ModelShade m_modelShade;
  mutable ZcArray<GripAppData*> m_gripAppData;

  static ZcDbObjectId m_idSlope2d;
  static bool m_bUp;
};
