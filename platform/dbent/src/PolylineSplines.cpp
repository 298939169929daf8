// The splines of the heavy polylines, and the projections of 2D polylines.
#include <memory>

#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <dbent/Spline.h>
#include <ge/Plane.h>

#include "CurveSplines.h"
#include "EntitySupport.h"

using namespace kxp::ent;

// The two spline-fit types build their spline directly, with the given vertices as its control
// frame. Any other type goes through a temporary lightweight polyline, and eInvalidInput tells
// that none could be made.
Zcad::ErrorStatus ZcDb2dPolyline::getSpline(ZcDbSpline*& spline) const {
  assertReadEnabled();
  spline = nullptr;
  if (mType == ZcDb::k2dQuadSplinePoly || mType == ZcDb::k2dCubicSplinePoly) {
    const ZcGeMatrix3d ecs = EcsToWorld(mNormal);
    std::vector<ZcGePoint3d> frame;
    for (const Given& g : givenVertices()) {
      // Only x and y of a vertex are used; the height comes from mElevation, which keeps the whole
      // frame in one plane before it is turned into world coordinates.
      ZcGePoint3d p(g.pos.x, g.pos.y, mElevation);
      frame.push_back(p.transformBy(ecs));
    }
    spline = SplineOfUniformFrame(frame, mType == ZcDb::k2dQuadSplinePoly ? 2 : 3, mClosed, this);
    return spline != nullptr ? Zcad::eOk : Zcad::eDegenerateGeometry;
  }
  std::unique_ptr<ZcDbPolyline> lw(makeLightweight());
  if (!lw) return Zcad::eInvalidInput;
  Zcad::ErrorStatus es = lw->getSpline(spline);
  // The temporary polyline dies with this call, so the properties are taken from this entity.
  if (es == Zcad::eOk) CopyProperties(this, spline);
  return es;
}

Zcad::ErrorStatus ZcDb2dPolyline::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                                    ZcDbCurve*& projCrv) const {
  assertReadEnabled();
  projCrv = nullptr;
  // A direction perpendicular to the plane's normal runs along the plane and never meets it.
  if (!IsValidNormal(projDir) || projDir.isPerpendicularTo(plane.normal())) return Zcad::eInvalidInput;
  std::unique_ptr<ZcDbPolyline> lw(makeLightweight());
  if (!lw) return Zcad::eInvalidInput;
  ZcDbCurve* projected = nullptr;
  Zcad::ErrorStatus es = lw->getProjectedCurve(plane, projDir, projected);
  if (es != Zcad::eOk) return es;
  // A lightweight result is converted to a heavy one, to match this entity; other curve types pass
  // through as they are.
  if (auto* pl = ZcDbPolyline::cast(projected)) {
    ZcDb2dPolyline* heavy = nullptr;
    es = pl->convertTo(heavy, false);
    delete pl;
    if (es != Zcad::eOk) return es;
    projected = heavy;
  }
  CopyProperties(this, projected);
  projCrv = projected;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::getSpline(ZcDbSpline*& spline) const {
  assertReadEnabled();
  spline = nullptr;
  // A simple polyline's spline passes through its drawn points. For the other types the given
  // vertices only pull the curve, as a frame of degree 2 or 3.
  if (mType == ZcDb::k3dSimplePoly) {
    std::vector<ZcGePoint3d> pts;
    if (!drawnPoints(pts)) return Zcad::eInvalidInput;
    spline = SplineThroughPoints(pts, mClosed, this);
  } else {
    spline = SplineOfUniformFrame(givenPoints(), mType == ZcDb::k3dQuadSplinePoly ? 2 : 3, mClosed, this);
  }
  return spline != nullptr ? Zcad::eOk : Zcad::eDegenerateGeometry;
}
