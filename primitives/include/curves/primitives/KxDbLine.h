// KxDbLine: the straight element ("tangent") of plan design: a curve between
// a start and an end point with a direction arrow, an element number and a
// lock mode telling which point azimuth and length edits keep fixed (the
// middle, the start or the end).
//
// Azimuths are degrees clockwise from the plan's +Y axis, [0, 360); with the
// end point locked the azimuth is that of the direction from the end toward
// the start.
//
// Every curve query is answered by an equivalent host line from start to end;
// offsets and splits give new KxDbLine entities.
//
// DWG fields after the entity's: UInt32 version (1), Boolean arrow, UInt8
// lock mode, Point3d start, Point3d end, Int32 number. No DXF groups of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <dbent/DimData.h>
#include <dbent/GripData.h>
#include <ge/GeArrays.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>
#include <primitives/KxDbCurve.h>
#include <rx/ZcArray.h>

class ZcDbLine;
class ZcGiWorldDraw;

class KxDbLine : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbLine);

  static const std::uint32_t kCurrentVersionNumber;

  enum BlockType { kBlockMiddle = 0, kBlockStart = 1, kBlockEnd = 2 };

  // The application data of one dynamic dimension: the kind of the grip it
  // was made for.
  struct DimAppData {
    int kind = 0;  // 0 start, 1 end, 2 middle
  };

  // One record per grip handed to the host (owned by the entity until the
  // host releases the grips).
  struct GripAppData {
    int kind = 0;                                // 0 start, 1 end, 2 middle
    ZcArray<ZcDbDimData*>* dimensions = nullptr;  // not owning the dimension data
    GripAppData() = default;
    GripAppData(const GripAppData&) = delete;
    GripAppData& operator=(const GripAppData&) = delete;
    // Deletes the dimension list and the application data of the dimensions
    // made for this grip.
    ~GripAppData();
  };

  KxDbLine();
  KxDbLine(const ZcGePoint3d& start, const ZcGePoint3d& end);
  ~KxDbLine() override;
  KxDbLine(const KxDbLine&) = delete;
  KxDbLine& operator=(const KxDbLine&) = delete;

  // Both points, arrow 1, lock mode kBlockStart, number -1; no input is refused.
  Zcad::ErrorStatus set(const ZcGePoint3d& start, const ZcGePoint3d& end);

  ZcGePoint3d startPoint() const;
  ZcGePoint3d endPoint() const;
  virtual Zcad::ErrorStatus setStartPoint(const ZcGePoint3d& point);
  virtual Zcad::ErrorStatus setEndPoint(const ZcGePoint3d& point);
  // Segment `index` of a KxDb3dPolyline (the closing one of a closed
  // polyline ends at vertex 0). eNotApplicable (2) for another class,
  // eInvalidIndex (24) for an index out of range.
  virtual Zcad::ErrorStatus setLine(const ZcDbEntity* polyline, int index);
  // The ends of a host line; eNotApplicable (2) for null or another class.
  virtual Zcad::ErrorStatus setLine(const ZcDbEntity* line);
  // From a host line, another KxDbLine or the first segment of a
  // KxDb3dPolyline; eNotApplicable (2) for anything else.
  virtual Zcad::ErrorStatus setEntity(const ZcDbCurve* curve);

  int number() const;
  Zcad::ErrorStatus setNumber(int number);
  int arrowVisibility() const;
  Zcad::ErrorStatus setArrowVisibility(int visible);
  int blockType() const;
  Zcad::ErrorStatus setBlockType(int type);

  // The 3D distance from start to end.
  double getLength() const;
  // Keeps the locked point; a negative length turns the line over.
  Zcad::ErrorStatus setLength(double length);
  // Degrees; 0 for a line without plan length or an unknown lock mode.
  double getAzimuth() const;
  // Turns the plan direction about the locked point; the plan length becomes
  // the former 3D length, every point keeps its z.
  Zcad::ErrorStatus setAzimuth(double degrees);

  // --- added protocol ---
  CString typeString() const override;
  KxSt::EntityType entityType() const override;
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;

  // --- host object protocol ---
  // The host copy with the points, lock mode, arrow and number.
  ZcRxObject* clone() const override;
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  ZcDbEntity* subentPtr(const ZcDbFullSubentPath& id) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                             ZcArray<Adesk::GsMarker>& gsMarkers) const override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;

  // --- curve protocol (the equivalent host line's answers) ---
  bool isClosed() const override;
  bool isPeriodic() const override;
  Zcad::ErrorStatus getStartParam(double& param) const override;
  Zcad::ErrorStatus getEndParam(double& param) const override;
  Zcad::ErrorStatus getStartPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getEndPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getPointAtParam(double param, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getParamAtPoint(const ZcGePoint3d& point, double& param) const override;
  Zcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Zcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Zcad::ErrorStatus getDistAtPoint(const ZcGePoint3d& point, double& dist) const override;
  Zcad::ErrorStatus getPointAtDist(double dist, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const override;
  Zcad::ErrorStatus getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const override;
  Zcad::ErrorStatus getSecondDeriv(double param, ZcGeVector3d& secDeriv) const override;
  Zcad::ErrorStatus getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& secDeriv) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                      ZcGePoint3d& pointOnCurve, bool extend = false) const override;
  Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const override;
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                      ZcDbCurve*& projCrv) const override;
  // New KxDbLine entities in place of the host's lines (caller owns);
  // eEmptyResult (150) when the host gives nothing.
  Zcad::ErrorStatus getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const override;
  Zcad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                    ZcDbVoidPtrArray& offsetCurves) const override;
  // eNotApplicable (2): no spline is made.
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curveSegments) const override;
  Zcad::ErrorStatus extend(double newParam) override;
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  Zcad::ErrorStatus getArea(double& area) const override;
  // The equivalent host line's geometry. Without it the host intersects other
  // entities with the exploded drawing, arrow outline included, and reports
  // false intersection points.
  Zcad::ErrorStatus getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol = ZcGeContext::gTol) const override;

  // --- grips and dynamic dimensions ---
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void gripStatus(ZcDb::GripStat status) override;

  static void hoverDimensionCbackFunc(ZcDbGripData* pThis, const ZcDbObjectId& entId, double dimScale,
                                      ZcDbDimDataPtrArray& dimData);
  static void hotGripDimensionCbackFunc(ZcDbGripData* pThis, const ZcDbObjectId& entId, double dimScale,
                                        ZcDbDimDataPtrArray& dimData);
  static void gripDimensionCbackFuncGuts(ZcDbGripData* pThis, const ZcDbObjectId& entId, double dimScale,
                                         ZcDbDimDataPtrArray& dimData, bool isHover);
  static ZcGeVector3d setDimValueCbackFunc(ZcDbDimData* pThis, ZcDbEntity* pEnt, double newValue,
                                           const ZcGeVector3d& offset);
  // Brings the dimensions of one grip record in step with the line (the
  // middle grip's dimension shows the drag offset); false for an absent or
  // empty list.
  bool updateDimensions(ZcArray<ZcDbDimData*>* dimensions, const ZcGeVector3d& offset);

private:
  // The equivalent host line.
  void hostLine(ZcDbLine& line) const;
  Zcad::ErrorStatus replaceHostLines(ZcDbVoidPtrArray& curves, int from) const;
  void deleteGripRecords();

  ZcGePoint3d m_start;
  ZcGePoint3d m_end;
  int m_blockType;
  int m_arrow;
  int m_number;
  mutable ZcArray<GripAppData*> m_gripRecords;
};
