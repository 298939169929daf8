// An ellipse or elliptical arc: centre, unit normal, major axis (a vector
// in the plane whose length is the major radius), the ratio of the minor
// radius to the major one (0 < ratio <= 1), and the start and end
// parameters.
//
// Parameter: the eccentric angle t, the point being
//   centre + majorAxis cos t + minorAxis sin t,  minorAxis = ratio (normal x majorAxis),
// from the start parameter to the end parameter (end above start, at most a
// full turn beyond it; a full turn is the closed ellipse). Angles
// (startAngle, endAngle) are the polar angles of the end points from the
// major axis: angle = atan2(ratio sin t, cos t).
// Offsets: a circular ellipse offsets to an ellipse (positive grows it);
// the offset of a true ellipse is no ellipse: a spline that stays at the
// distance within a relative tolerance (1e-7 of the size plus the
// distance), positive outwards. An inward offset past the smallest radius
// of curvature (b^2 / a) turns back near the major axis: the swallowtails
// are cut off and the spline has a corner where the offset crosses itself;
// eInvalidInput when the offset collapses (the swallowtails meet) or an
// arc's end lies in a stretch that turns back.
// Area: pi a b closed; an arc the segment (a b / 2)(dt - sin dt).
// Any non-degenerate affine transformation is accepted (the image of an
// ellipse is an ellipse).
// Grips: 0 centre, 1..4 the axis ends at t = 0, pi/2, pi, 3pi/2, then for an
// arc 5 start and 6 end.
//
// DWG fields after the entity's (stable): UInt32 version (1), Point3d centre,
// Vector3d normal, Vector3d major axis, Double ratio, Double start
// parameter, Double end parameter.
// DXF: subclass "AcDbEllipse", 10 centre, 11 major axis end relative to the
// centre, 210 normal, 40 ratio, 41 start parameter, 42 end parameter.
#pragma once

#include <dbent/Curve.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcDbEllipse : public ZcDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbEllipse);

  ZcDbEllipse();
  ZcDbEllipse(const ZcGePoint3d& center, const ZcGeVector3d& unitNormal, const ZcGeVector3d& majorAxis,
              double radiusRatio, double startAngle = 0.0, double endAngle = 6.28318530717958647692);
  ~ZcDbEllipse() override;

  ZcGePoint3d center() const;
  Zcad::ErrorStatus setCenter(const ZcGePoint3d& center);
  ZcGeVector3d normal() const;
  ZcGeVector3d majorAxis() const;
  ZcGeVector3d minorAxis() const;
  double majorRadius() const;
  double minorRadius() const;
  // Keeps the minor radius (the ratio changes); eInvalidInput when the major
  // radius would fall below the minor one or is not positive.
  Zcad::ErrorStatus setMajorRadius(double radius);
  Zcad::ErrorStatus setMinorRadius(double radius);
  double radiusRatio() const;
  // eInvalidInput outside (0, 1].
  Zcad::ErrorStatus setRadiusRatio(double ratio);
  double startAngle() const;
  Zcad::ErrorStatus setStartAngle(double angle);
  double endAngle() const;
  Zcad::ErrorStatus setEndAngle(double angle);
  Zcad::ErrorStatus setStartParam(double param);
  Zcad::ErrorStatus setEndParam(double param);
  double paramAtAngle(double angle) const;
  double angleAtParam(double param) const;
  // Everything at once; eInvalidInput for a zero normal, a zero major axis,
  // a major axis that is not in the plane, or a ratio outside (0, 1].
  Zcad::ErrorStatus set(const ZcGePoint3d& center, const ZcGeVector3d& unitNormal, const ZcGeVector3d& majorAxis,
                        double radiusRatio, double startAngle = 0.0, double endAngle = 6.28318530717958647692);
  // A zero major axis (the default-constructed ellipse).
  bool isNull() const;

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
  ZcGePoint3d pointAt(double t) const;
  // A new ellipse (not in a database) with this one's geometry.
  ZcDbEllipse* copyGeometry() const;
  double sweep() const { return mEndParam - mStartParam; }
  void setParams(double t0, double t1);

  ZcGePoint3d mCenter;
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
  ZcGeVector3d mMajorAxis{0.0, 0.0, 0.0};
  double mRatio = 1.0;
  double mStartParam = 0.0;
  double mEndParam = 6.28318530717958647692;
};
