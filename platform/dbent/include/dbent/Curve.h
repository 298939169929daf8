// The base of every entity that is a curve: the curve protocol of the host.
//
// Parameters, points and distances:
//   getStartParam/getEndParam          the parameter range of the curve
//   getPointAtParam/getParamAtPoint    point <-> parameter (the point must lie
//                                      on the curve: eInvalidInput otherwise)
//   getDistAtParam/getParamAtDist      parameter <-> arc length from the start
//   getDistAtPoint/getPointAtDist      point <-> arc length from the start
//   getFirstDeriv/getSecondDeriv       derivatives with respect to the parameter
//
// Defaults here follow the host: a curve class that does not implement a
// query answers eNotImplementedYet, isClosed/isPeriodic answer false. The
// point forms of the queries (getDistAtPoint, getPointAtDist,
// getFirstDeriv(point), getSecondDeriv(point), getSplitCurves(points)) and
// the projection and closest-point-along-a-direction queries are built here
// from the parameter forms and getZcGeCurve, so a subclass that implements
// those gets them all (and answers their statuses when it does not).
//
// Curves returned through ZcDbVoidPtrArray (offsets, split pieces) are new
// entities outside any database; the caller owns and deletes them. Curves
// returned through a ZcDbCurve*& or ZcGeCurve3d*& likewise.
#pragma once

#include <db/Entity.h>
#include <ge/GeArrays.h>
#include <ge/GeTol.h>

class ZcDbSpline;
class ZcGeCurve3d;
class ZcGePlane;
class ZcGeVector3d;

class ZcDbCurve : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbCurve);

  ~ZcDbCurve() override;

  // --- classification ---
  virtual bool isClosed() const;
  virtual bool isPeriodic() const;

  // --- parameters, points, distances ---
  virtual Zcad::ErrorStatus getStartParam(double& param) const;
  virtual Zcad::ErrorStatus getEndParam(double& param) const;
  virtual Zcad::ErrorStatus getStartPoint(ZcGePoint3d& point) const;
  virtual Zcad::ErrorStatus getEndPoint(ZcGePoint3d& point) const;
  virtual Zcad::ErrorStatus getPointAtParam(double param, ZcGePoint3d& point) const;
  virtual Zcad::ErrorStatus getParamAtPoint(const ZcGePoint3d& point, double& param) const;
  virtual Zcad::ErrorStatus getDistAtParam(double param, double& dist) const;
  virtual Zcad::ErrorStatus getParamAtDist(double dist, double& param) const;
  virtual Zcad::ErrorStatus getDistAtPoint(const ZcGePoint3d& point, double& dist) const;
  virtual Zcad::ErrorStatus getPointAtDist(double dist, ZcGePoint3d& point) const;

  // --- derivatives ---
  virtual Zcad::ErrorStatus getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const;
  virtual Zcad::ErrorStatus getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const;
  virtual Zcad::ErrorStatus getSecondDeriv(double param, ZcGeVector3d& secDeriv) const;
  virtual Zcad::ErrorStatus getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& secDeriv) const;

  // --- closest points and projections ---
  // The point of the curve closest to givenPnt; with extend, of the curve
  // extended beyond its ends (lines and arcs extend naturally).
  virtual Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                              bool extend = false) const;
  // The point of the curve closest to givenPnt as seen along direction (both
  // projected onto the plane normal to the direction).
  virtual Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                              ZcGePoint3d& pointOnCurve, bool extend = false) const;
  // A new curve: this one projected orthogonally onto the plane.
  virtual Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const;
  // A new curve: this one projected along projDir onto the plane;
  // eInvalidInput when projDir lies in the plane.
  virtual Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                              ZcDbCurve*& projCrv) const;

  // --- derived curves ---
  // Curves at offsetDist from this one in the curve's plane. The sign
  // convention is each class's (documented there); eInvalidInput when the
  // offset degenerates (a circle whose radius would become <= 0).
  virtual Zcad::ErrorStatus getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const;
  // As getOffsetCurves, in the plane with the given normal (positive offsets
  // to the left of the travel direction seen from the normal).
  virtual Zcad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                            ZcDbVoidPtrArray& offsetCurves) const;
  // A new spline that is the same curve.
  virtual Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const;
  // The pieces between consecutive split parameters (sorted, those outside
  // the range ignored); a closed curve split at k inner parameters gives k
  // pieces, the last running through the start.
  virtual Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const;
  // The same at the parameters of the given points (which must lie on the curve).
  virtual Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curveSegments) const;

  // --- editing ---
  // Moves the start (newParam below the start parameter) or the end (above
  // the end parameter) to the parameter on the curve's natural extension.
  virtual Zcad::ErrorStatus extend(double newParam);
  // Moves the start or the end so that the curve reaches toPoint (which must
  // lie on the curve's extension).
  virtual Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint);
  // The area enclosed by the curve, closed by its chord when open.
  virtual Zcad::ErrorStatus getArea(double& area) const;
  // Reverses the direction of the curve (same point set).
  virtual Zcad::ErrorStatus reverseCurve();

  // --- geometry library ---
  // A new geometry curve equal to this one (the caller deletes it).
  virtual Zcad::ErrorStatus getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Makes this curve equal to the geometry curve (eInvalidInput when the
  // geometry curve is not of a kind this class can be).
  virtual Zcad::ErrorStatus setFromZcGeCurve(const ZcGeCurve3d& geCurve, ZcGeVector3d* normal = nullptr,
                                             const ZcGeTol& tol = ZcGeContext::gTol);
  // A new database curve of the kind that fits the geometry curve: line
  // segment -> line, infinite line -> xline, ray -> ray, circular arc ->
  // circle or arc, elliptical arc -> ellipse; other kinds through the
  // converters registered with kxp::RegisterGeCurveConverter. eInvalidInput
  // when no kind fits.
  static Zcad::ErrorStatus createFromZcGeCurve(const ZcGeCurve3d& geCurve, ZcDbCurve*& pDbCurve,
                                               ZcGeVector3d* normal = nullptr,
                                               const ZcGeTol& tol = ZcGeContext::gTol);

protected:
  ZcDbCurve();
};

namespace kxp {

// A converter from a geometry curve to a database curve: returns eOk and a
// new curve, or eInvalidInput when it does not handle the curve's kind.
using GeCurveConverter = Zcad::ErrorStatus (*)(const ZcGeCurve3d& geCurve, ZcDbCurve*& pDbCurve,
                                               const ZcGeVector3d* normal, const ZcGeTol& tol);
// Adds a converter tried by ZcDbCurve::createFromZcGeCurve after the simple
// kinds (registering the same function twice adds it once).
void RegisterGeCurveConverter(GeCurveConverter converter);

}  // namespace kxp
