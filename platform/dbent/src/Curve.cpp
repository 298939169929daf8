// The curve base: host defaults, and the point forms of the protocol built
// from the parameter forms.
#include <dbent/Curve.h>

#include <memory>
#include <vector>

#include <ge/Curve3d.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>

// Gives curve entities fallback behaviour and turns geometry curves into database curves. The
// point and distance forms go through a parameter: one call finds it, a second evaluates there,
// and a failure of the first is returned as it is. A class that supplies the parameter forms and
// getZcGeCurve therefore gets the rest from here. In the other direction, createFromZcGeCurve
// tries the simple kinds first and then a process-wide list of registered converters.
ZCRX_DEFINE_HOST_MEMBERS(ZcDbCurve, L"AcDbCurve", ZcDbEntity)

namespace kxp {
namespace {
// A function-local static is built on first use, so a converter may be registered during static
// initialisation of another source file without depending on initialisation order.
std::vector<GeCurveConverter>& converters() {
  static std::vector<GeCurveConverter> list;
  return list;
}
}  // namespace

// Null and already listed converters are ignored, so registering twice is harmless. The list keeps
// registration order, which is also the order of trial in createFromZcGeCurve.
void RegisterGeCurveConverter(GeCurveConverter converter) {
  if (converter == nullptr) return;
  for (GeCurveConverter c : converters())
    if (c == converter) return;
  converters().push_back(converter);
}

// The simple kinds (line, arc, ellipse, ray, xline); defined with the
// entities so this file does not depend on them.
Zcad::ErrorStatus CreateSimpleCurveFromGe(const ZcGeCurve3d& geCurve, ZcDbCurve*& pDbCurve,
                                          const ZcGeVector3d* normal, const ZcGeTol& tol);

}  // namespace kxp

ZcDbCurve::ZcDbCurve() = default;
ZcDbCurve::~ZcDbCurve() = default;

bool ZcDbCurve::isClosed() const { return false; }
bool ZcDbCurve::isPeriodic() const { return false; }

// The output is left untouched here, so callers must test the status before using the parameter.
Zcad::ErrorStatus ZcDbCurve::getStartParam(double&) const { return Zcad::eNotImplementedYet; }
Zcad::ErrorStatus ZcDbCurve::getEndParam(double&) const { return Zcad::eNotImplementedYet; }

Zcad::ErrorStatus ZcDbCurve::getStartPoint(ZcGePoint3d& point) const {
  double p = 0.0;
  Zcad::ErrorStatus es = getStartParam(p);
  return es == Zcad::eOk ? getPointAtParam(p, point) : es;
}

Zcad::ErrorStatus ZcDbCurve::getEndPoint(ZcGePoint3d& point) const {
  double p = 0.0;
  Zcad::ErrorStatus es = getEndParam(p);
  return es == Zcad::eOk ? getPointAtParam(p, point) : es;
}

Zcad::ErrorStatus ZcDbCurve::getPointAtParam(double, ZcGePoint3d&) const { return Zcad::eNotImplementedYet; }
Zcad::ErrorStatus ZcDbCurve::getParamAtPoint(const ZcGePoint3d&, double&) const { return Zcad::eNotImplementedYet; }
Zcad::ErrorStatus ZcDbCurve::getDistAtParam(double, double&) const { return Zcad::eNotImplementedYet; }
Zcad::ErrorStatus ZcDbCurve::getParamAtDist(double, double&) const { return Zcad::eNotImplementedYet; }

// The point must be one that getParamAtPoint accepts; nothing here moves it onto the curve first.
Zcad::ErrorStatus ZcDbCurve::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  double p = 0.0;
  Zcad::ErrorStatus es = getParamAtPoint(point, p);
  return es == Zcad::eOk ? getDistAtParam(p, dist) : es;
}

Zcad::ErrorStatus ZcDbCurve::getPointAtDist(double dist, ZcGePoint3d& point) const {
  double p = 0.0;
  Zcad::ErrorStatus es = getParamAtDist(dist, p);
  return es == Zcad::eOk ? getPointAtParam(p, point) : es;
}

Zcad::ErrorStatus ZcDbCurve::getFirstDeriv(double, ZcGeVector3d&) const { return Zcad::eNotImplementedYet; }

// The inner call passes a double and so picks the parameter overload, not this one again.
Zcad::ErrorStatus ZcDbCurve::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const {
  double p = 0.0;
  Zcad::ErrorStatus es = getParamAtPoint(point, p);
  return es == Zcad::eOk ? getFirstDeriv(p, firstDeriv) : es;
}

Zcad::ErrorStatus ZcDbCurve::getSecondDeriv(double, ZcGeVector3d&) const { return Zcad::eNotImplementedYet; }

Zcad::ErrorStatus ZcDbCurve::getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& secDeriv) const {
  double p = 0.0;
  Zcad::ErrorStatus es = getParamAtPoint(point, p);
  return es == Zcad::eOk ? getSecondDeriv(p, secDeriv) : es;
}

// Works on the geometry form of the curve, so a class without getZcGeCurve gets that method's
// error and pointOnCurve stays unchanged.
Zcad::ErrorStatus ZcDbCurve::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve, bool) const {
  ZcGeCurve3d* raw = nullptr;
  Zcad::ErrorStatus es = getZcGeCurve(raw);
  if (es != Zcad::eOk) return es;
  // The geometry curve belongs to the caller of getZcGeCurve; the guard frees it on return.
  std::unique_ptr<ZcGeCurve3d> ge(raw);
  pointOnCurve = ge->closestPointTo(givenPnt);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCurve::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                               ZcGePoint3d& pointOnCurve, bool extend) const {
  // A zero vector defines no viewing plane, so it is turned away before any geometry is created.
  if (direction.isZeroLength()) return Zcad::eInvalidInput;
  // Seen along the direction: the closest point of the curve projected onto
  // the plane normal to the direction, taken back to the curve.
  ZcGeCurve3d* raw = nullptr;
  Zcad::ErrorStatus es = getZcGeCurve(raw);
  if (es != Zcad::eOk) return es;
  std::unique_ptr<ZcGeCurve3d> ge(raw);
  if (extend) {
    // Curves with a natural extension (lines, arcs) answer on it.
    ge->setInterval();
  }
  pointOnCurve = ge->projClosestPointTo(givenPnt, direction);
  return Zcad::eOk;
}

// Goes through getProjectedCurve, so a subclass that overrides the general projection gets the
// orthogonal one too.
Zcad::ErrorStatus ZcDbCurve::getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const {
  return getProjectedCurve(plane, plane.normal(), projCrv);
}

Zcad::ErrorStatus ZcDbCurve::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                               ZcDbCurve*& projCrv) const {
  projCrv = nullptr;
  assertReadEnabled();
  // A direction lying in the plane never carries a point onto it: with normal (0,0,1), direction
  // (1,0,0) has dot product 0 and no parallel projection exists.
  if (projDir.isZeroLength() || projDir.isPerpendicularTo(plane.normal())) return Zcad::eInvalidInput;
  // A copy transformed by the parallel projection: right for every curve
  // whose kind survives the projection (the subclasses whose kind changes,
  // such as a circle seen at an angle, override).
  ZcDbEntity* copy = nullptr;
  Zcad::ErrorStatus es = getTransformedCopy(ZcGeMatrix3d::projection(plane, projDir), copy);
  if (es != Zcad::eOk) return es;
  projCrv = ZcDbCurve::cast(copy);
  // The copy arrives as a plain entity and is owned here until it is handed out as a curve; if the
  // cast fails it must be deleted or it would leak.
  if (projCrv == nullptr) {
    delete copy;
    return Zcad::eNotApplicable;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCurve::getOffsetCurves(double, ZcDbVoidPtrArray&) const { return Zcad::eNotImplementedYet; }

Zcad::ErrorStatus ZcDbCurve::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d&, double, ZcDbVoidPtrArray&) const {
  return Zcad::eNotImplementedYet;
}

// The output is nulled even on failure, so no stale pointer is left with the caller.
Zcad::ErrorStatus ZcDbCurve::getSpline(ZcDbSpline*& spline) const {
  spline = nullptr;
  return Zcad::eNotApplicable;
}

Zcad::ErrorStatus ZcDbCurve::getSplitCurves(const ZcGeDoubleArray&, ZcDbVoidPtrArray&) const {
  return Zcad::eNotImplementedYet;
}

// Parameters keep the order of the points and are not sorted: points at parameters 2 and 0.5 are
// passed on as {2, 0.5}. One point without a parameter fails the whole call before curveSegments
// is touched.
Zcad::ErrorStatus ZcDbCurve::getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curveSegments) const {
  ZcGeDoubleArray params;
  for (int i = 0; i < points.length(); ++i) {
    double p = 0.0;
    Zcad::ErrorStatus es = getParamAtPoint(points[i], p);
    if (es != Zcad::eOk) return es;
    params.append(p);
  }
  return getSplitCurves(params, curveSegments);
}

Zcad::ErrorStatus ZcDbCurve::extend(double) { return Zcad::eNotImplementedYet; }
Zcad::ErrorStatus ZcDbCurve::extend(bool, const ZcGePoint3d&) { return Zcad::eNotImplementedYet; }
Zcad::ErrorStatus ZcDbCurve::getArea(double&) const { return Zcad::eNotImplementedYet; }
Zcad::ErrorStatus ZcDbCurve::reverseCurve() { return Zcad::eNotImplementedYet; }

Zcad::ErrorStatus ZcDbCurve::getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol&) const {
  pGeCurve = nullptr;
  return Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus ZcDbCurve::setFromZcGeCurve(const ZcGeCurve3d&, ZcGeVector3d*, const ZcGeTol&) {
  return Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus ZcDbCurve::createFromZcGeCurve(const ZcGeCurve3d& geCurve, ZcDbCurve*& pDbCurve,
                                                 ZcGeVector3d* normal, const ZcGeTol& tol) {
  pDbCurve = nullptr;
  // On failure pDbCurve is still null and the reason is dropped, so a simple kind whose setup
  // failed is also offered to the converters.
  if (kxp::CreateSimpleCurveFromGe(geCurve, pDbCurve, normal, tol) == Zcad::eOk) return Zcad::eOk;
  for (kxp::GeCurveConverter c : kxp::converters()) {
    // Success needs both eOk and a curve; the first converter to give both ends the search.
    if (c(geCurve, pDbCurve, normal, tol) == Zcad::eOk && pDbCurve != nullptr) return Zcad::eOk;
    // Clears whatever a declining converter left behind, so the next starts from null and a final
    // failure returns null.
    pDbCurve = nullptr;
  }
  return Zcad::eInvalidInput;
}
