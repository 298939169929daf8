// A circular arc: centre (world), radius, start and end angle, normal and
// thickness. The angles are measured counter-clockwise about the normal from
// the x axis of the arc's entity coordinate system (arbitrary-axis rule) and
// kept in [0, 2pi); the arc runs counter-clockwise from the start angle to
// the end angle (equal angles: a full turn).
//
// Parameter: the angle, from startAngle() to the end angle (taken above the
// start angle, so getEndParam may exceed 2pi). Distance = radius x (param -
// start param).
// Offsets: positive distances grow the radius (to the right of the travel
// direction seen from the normal); an offset that makes the radius 0 or
// less answers eInvalidInput.
// Area: the segment between the arc and its chord, r^2 (t - sin t) / 2.
// Transformations must keep circles circular (uniform scale, rotation,
// mirror, translation); others answer eCannotScaleNonUniformly, and
// getTransformedCopy then makes an ellipse.
// Grips: 0 start, 1 end, 2 middle, 3 centre. Moving an end or the middle
// re-fits the arc through its three grip points; the centre moves the arc.
//
// DWG fields after the entity's (stable): UInt32 version (1), Point3d centre,
// Double radius, Double start angle, Double end angle, Double thickness,
// Vector3d normal.
// DXF: subclass "AcDbCircle" with 39 thickness (when not 0), 10 centre (in
// the entity coordinate system), 40 radius, 210 normal (when not +Z); then
// subclass "AcDbArc" with 50 start angle and 51 end angle in degrees.
#pragma once

#include <dbent/Curve.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcDbArc : public ZcDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbArc);

  ZcDbArc();
  ZcDbArc(const ZcGePoint3d& center, double radius, double startAngle, double endAngle);
  ZcDbArc(const ZcGePoint3d& center, const ZcGeVector3d& normal, double radius, double startAngle,
          double endAngle);
  ~ZcDbArc() override;

  ZcGePoint3d center() const;
  Zcad::ErrorStatus setCenter(const ZcGePoint3d& center);
  double radius() const;
  // eInvalidInput for a radius that is not a positive finite number.
  Zcad::ErrorStatus setRadius(double radius);
  double startAngle() const;
  Zcad::ErrorStatus setStartAngle(double angle);
  double endAngle() const;
  Zcad::ErrorStatus setEndAngle(double angle);
  // The swept angle, in (0, 2pi].
  double totalAngle() const;
  double length() const;
  double thickness() const;
  Zcad::ErrorStatus setThickness(double thickness);
  ZcGeVector3d normal() const;
  // eInvalidInput for a zero or non-finite vector; stored as a unit vector.
  Zcad::ErrorStatus setNormal(const ZcGeVector3d& normal);

  // --- ZcDbEntity ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  // Under a transformation that does not keep circles circular: an ellipse.
  Zcad::ErrorStatus getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const override;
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
  Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const override;
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                      ZcDbCurve*& projCrv) const override;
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
  void pointAt(double angle, ZcGePoint3d& p) const;
  Zcad::ErrorStatus refit(const ZcGePoint3d& s, const ZcGePoint3d& m, const ZcGePoint3d& e);

  ZcGePoint3d mCenter;
  double mRadius = 0.0;
  double mStartAngle = 0.0;
  double mEndAngle = 0.0;
  double mThickness = 0.0;
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
  // The centre in the entity's own coordinate system as a file gave it: it is
  // written back while it still gives the centre exactly, so that saving an
  // unchanged drawing again gives the same digits.
  ZcGePoint3d mOcsCenter;
  bool mHaveOcsCenter = false;
};
