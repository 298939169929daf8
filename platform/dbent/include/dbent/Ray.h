// A ray: from a base point along a unit direction, infinite on that side.
//
// Parameter: the distance from the base point along the unit direction,
// from 0 on. getEndParam and getEndPoint answer eNotApplicable (no end);
// the distance is the parameter. A ray cannot be reversed (eNotApplicable).
// Offsets: in the plane with the world Z axis as normal (the Y axis for a
// vertical ray), positive to the right of the direction.
// Extents: none (eInvalidExtents), as the ray is unbounded.
// Grips: 0 base point (moves the ray), 1 base + direction (turns it about the
// base point).
//
// DWG fields after the entity's (stable): UInt32 version (1), Point3d base
// point, Vector3d unit direction.
// DXF: subclass "AcDbRay", 10 base point, 11 unit direction.
#pragma once

#include <dbent/Curve.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcDbRay : public ZcDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbRay);

  ZcDbRay();
  ~ZcDbRay() override;

  ZcGePoint3d basePoint() const;
  Zcad::ErrorStatus setBasePoint(const ZcGePoint3d& point);
  // The unit direction.
  ZcGeVector3d unitDir() const;
  // Normalises the vector; eInvalidInput for a zero or non-finite one.
  Zcad::ErrorStatus setUnitDir(const ZcGeVector3d& vec);
  // The base point plus the unit direction.
  ZcGePoint3d secondPoint() const;
  // eInvalidInput when it equals the base point.
  Zcad::ErrorStatus setSecondPoint(const ZcGePoint3d& point);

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
  ZcGePoint3d mBase;
  ZcGeVector3d mDir{1.0, 0.0, 0.0};
};
