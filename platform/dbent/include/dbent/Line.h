// A straight line segment between a start and an end point (world
// coordinates), with a thickness along its normal.
//
// Parameter: the distance from the start point along the line, 0 .. length.
// Offsets: a positive distance moves the line to the right of its direction
// seen from its normal (direction x normal), a negative one to the left.
// Grips: 0 start, 1 end, 2 middle (moves both ends). Stretch points: start,
// end.
//
// DWG fields after the entity's (stable, other objects file lines inside
// their own data): UInt32 version (1), Point3d start, Point3d end,
// Double thickness, Vector3d normal.
// DXF: subclass "AcDbLine", 39 thickness (when not 0), 10 start, 11 end,
// 210 normal (when not +Z).
#pragma once

#include <dbent/Curve.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcDbLine : public ZcDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbLine);

  ZcDbLine();
  ZcDbLine(const ZcGePoint3d& start, const ZcGePoint3d& end);
  ~ZcDbLine() override;

  ZcGePoint3d startPoint() const;
  // eInvalidInput for a point that is not finite.
  Zcad::ErrorStatus setStartPoint(const ZcGePoint3d& point);
  ZcGePoint3d endPoint() const;
  Zcad::ErrorStatus setEndPoint(const ZcGePoint3d& point);
  double thickness() const;
  Zcad::ErrorStatus setThickness(double thickness);
  ZcGeVector3d normal() const;
  // eInvalidInput for a zero or non-finite vector; stored as a unit vector.
  Zcad::ErrorStatus setNormal(const ZcGeVector3d& normal);
  double length() const;

  // --- ZcDbEntity ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                     int bitflags) override;
  Zcad::ErrorStatus getStretchPoints(ZcGePoint3dArray& stretchPoints) const override;
  Zcad::ErrorStatus moveStretchPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                             ZcArray<Adesk::GsMarker>& gsMarkers) const override;
  ZcDbEntity* subentPtr(const ZcDbFullSubentPath& id) const override;

  // --- ZcDbCurve ---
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
  Zcad::ErrorStatus getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const override;
  using ZcDbCurve::getFirstDeriv;
  Zcad::ErrorStatus getSecondDeriv(double param, ZcGeVector3d& secDeriv) const override;
  using ZcDbCurve::getSecondDeriv;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                      ZcGePoint3d& pointOnCurve, bool extend = false) const override;
  Zcad::ErrorStatus getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const override;
  Zcad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                    ZcDbVoidPtrArray& offsetCurves) const override;
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const override;
  using ZcDbCurve::getSplitCurves;
  Zcad::ErrorStatus extend(double newParam) override;
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  Zcad::ErrorStatus getArea(double& area) const override;
  Zcad::ErrorStatus reverseCurve() override;
  Zcad::ErrorStatus getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol = ZcGeContext::gTol) const override;
  Zcad::ErrorStatus setFromZcGeCurve(const ZcGeCurve3d& geCurve, ZcGeVector3d* normal = nullptr,
                                     const ZcGeTol& tol = ZcGeContext::gTol) override;

  // --- filing ---
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  ZcGePoint3d mStart;
  ZcGePoint3d mEnd;
  double mThickness = 0.0;
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
};
