// A spline: a NURBS curve (degree, knots, control points, optional weights,
// closed / periodic flags) and, when made from fit points, its fit data (fit
// points, degree, fit tolerance, end tangents). A spline with fit data is
// the interpolation of its fit points (the geometry library's cubic
// interpolation: it passes through every fit point, with the end tangents
// when they are given); editing the fit data re-fits the curve; editing the
// control points, knots or weights drops the fit data.
//
// Parameter: the NURBS parameter (from the first to the last knot of the
// curve's range). The curve protocol is the geometry library's curve
// (ZcGeNurbCurve3d). Offsets of a planar spline are splines that stay at the
// offset distance within a relative tolerance (kxp::ent offsets as splines:
// 1e-7 of the curve's size plus the distance), positive to the right of the
// travel direction seen from the plane's upward normal (the normal with
// z > 0; for vertical planes y > 0, then x > 0); where the offset turns
// back on itself (past a radius of curvature) the swallowtail is cut off,
// leaving a corner. eNonPlanarEntity for a spline that is not planar,
// eInvalidInput when the offset collapses or an end lies in a stretch that
// turns back. Splitting gives splines without fit data. extend continues the
// end span's polynomial (the start's when the parameter lies before the
// start): the old part keeps its shape and parameters, the fit data are
// dropped; extending to a point needs the point on that continuation;
// closed splines do not extend (eNotApplicable).
// Grips: the fit points when there is fit data, else the control points
// (index = their order); moving a fit point re-fits.
//
// DWG fields after the curve's: UInt32 version (1), Int16 degree, Bool
// rational, Bool closed, Bool periodic, Double control point tolerance,
// Double knot tolerance, UInt32 knot count + Doubles, UInt32 control point
// count + Point3ds, when rational one Double weight per control point, Bool
// fit data; with fit data: Int16 fit degree, Double fit tolerance, Bool
// tangents given, Vector3d start tangent, Vector3d end tangent, UInt32 fit
// point count + Point3ds.
// DXF: subclass "AcDbSpline", 210 normal (planar splines), 70 flags (1
// closed, 2 periodic, 4 rational, 8 planar, 16 linear), 71 degree, 72 knot
// count, 73 control point count, 74 fit point count, 42 knot tolerance,
// 43 control point tolerance, 44 fit tolerance, 12 start tangent and 13
// end tangent (when given), 40 each knot, 41 each weight (rational), 10 each
// control point, 11 each fit point.
#pragma once

#include <memory>

#include <dbent/Curve.h>
#include <ge/GeArrays.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcGeNurbCurve3d;

class ZcDbSpline : public ZcDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbSpline);

  ZcDbSpline();
  // Through fit points; order = degree + 1.
  explicit ZcDbSpline(const ZcGePoint3dArray& fitPoints, int order = 4, double fitTolerance = 0.0);
  ZcDbSpline(const ZcGePoint3dArray& fitPoints, const ZcGeVector3d& startTangent, const ZcGeVector3d& endTangent,
             int order = 4, double fitTolerance = 0.0);
  ZcDbSpline(int degree, bool rational, bool closed, bool periodic, const ZcGePoint3dArray& controlPoints,
             const ZcGeDoubleArray& knots, const ZcGeDoubleArray& weights, double controlPtTol = 0.0,
             double knotTol = 0.0);
  ~ZcDbSpline() override;

  // --- fit data ---
  // Zero tangents mean "not given". eInvalidInput for fewer than two
  // distinct fit points, a degree outside 1..25 or a negative tolerance.
  Zcad::ErrorStatus setFitData(const ZcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                               const ZcGeVector3d& startTangent, const ZcGeVector3d& endTangent);
  // eNotApplicable without fit data.
  Zcad::ErrorStatus getFitData(ZcGePoint3dArray& fitPoints, int& degree, double& fitTolerance, bool& tangentsExist,
                               ZcGeVector3d& startTangent, ZcGeVector3d& endTangent) const;
  bool hasFitData() const;
  Zcad::ErrorStatus purgeFitData();
  int numFitPoints() const;
  Zcad::ErrorStatus getFitPointAt(int index, ZcGePoint3d& point) const;
  Zcad::ErrorStatus setFitPointAt(int index, const ZcGePoint3d& point);
  // Inserts before index (index == numFitPoints appends).
  Zcad::ErrorStatus insertFitPointAt(int index, const ZcGePoint3d& point);
  Zcad::ErrorStatus removeFitPointAt(int index);
  Zcad::ErrorStatus getFitTangents(ZcGeVector3d& startTangent, ZcGeVector3d& endTangent) const;
  Zcad::ErrorStatus setFitTangents(const ZcGeVector3d& startTangent, const ZcGeVector3d& endTangent);
  double fitTolerance() const;
  Zcad::ErrorStatus setFitTol(double tol);

  // --- definition data ---
  Zcad::ErrorStatus setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                 const ZcGePoint3dArray& controlPoints, const ZcGeDoubleArray& knots,
                                 const ZcGeDoubleArray& weights, double controlPtTol = 0.0, double knotTol = 0.0);
  Zcad::ErrorStatus getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                 ZcGePoint3dArray& controlPoints, ZcGeDoubleArray& knots, ZcGeDoubleArray& weights,
                                 double& controlPtTol, double& knotTol) const;
  int degree() const;
  bool isRational() const;
  bool isNull() const;
  int numControlPoints() const;
  Zcad::ErrorStatus getControlPointAt(int index, ZcGePoint3d& point) const;
  Zcad::ErrorStatus setControlPointAt(int index, const ZcGePoint3d& point);
  double weightAt(int index) const;
  Zcad::ErrorStatus setWeightAt(int index, double weight);

  // --- ZcDbEntity ---
  // Draws a polyline within the draw's curve deviation.
  bool worldDraw(ZcGiWorldDraw* mode) override;
  // Any affine transformation (the control points and fit data move with it).
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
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
  using ZcDbCurve::getClosestPointTo;
  Zcad::ErrorStatus getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const override;
  // The normal must be parallel to the plane's normal (eInvalidInput
  // otherwise); a straight spline offsets in any plane through it.
  Zcad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                    ZcDbVoidPtrArray& offsetCurves) const override;
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const override;
  using ZcDbCurve::getSplitCurves;
  Zcad::ErrorStatus extend(double newParam) override;
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  // Planar splines: the area closed by the chord; eNotApplicable otherwise.
  Zcad::ErrorStatus getArea(double& area) const override;
  Zcad::ErrorStatus reverseCurve() override;
  Zcad::ErrorStatus getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol = ZcGeContext::gTol) const override;
  // From a NURBS curve (its fit data when it has some); eInvalidInput otherwise.
  Zcad::ErrorStatus setFromZcGeCurve(const ZcGeCurve3d& geCurve, ZcGeVector3d* normal = nullptr,
                                     const ZcGeTol& tol = ZcGeContext::gTol) override;

  // --- filing ---
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  bool refit();
  bool keepFitData(const ZcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                   const ZcGeVector3d& startTangent, const ZcGeVector3d& endTangent, bool keepCurve);
  bool definitionOk() const;

  std::unique_ptr<ZcGeNurbCurve3d> mCurve;
  bool mClosed = false;
  double mCtrlTol = 0.0;
  double mKnotTol = 0.0;
  bool mHasFit = false;
  ZcGePoint3dArray mFitPoints;
  int mFitDegree = 3;
  double mFitTol = 0.0;
  ZcGeVector3d mStartTangent;
  ZcGeVector3d mEndTangent;
};
