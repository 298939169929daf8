// Database curves made from geometry curves of the simple kinds.
#include <memory>

#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Curve.h>
#include <dbent/Ellipse.h>
#include <dbent/Line.h>
#include <dbent/Ray.h>
#include <dbent/Xline.h>
#include <ge/Curve3d.h>

namespace kxp {

// Picks an empty entity by the geometry's type, lets that entity fill itself through
// setFromZcGeCurve, and hands ownership to the caller only on success; otherwise pDbCurve stays
// null.
Zcad::ErrorStatus CreateSimpleCurveFromGe(const ZcGeCurve3d& geCurve, ZcDbCurve*& pDbCurve, const ZcGeVector3d* normal,
                                          const ZcGeTol& tol) {
  pDbCurve = nullptr;
  std::unique_ptr<ZcDbCurve> curve;
  switch (geCurve.type()) {
    case ZcGe::kLineSeg3d: curve = std::make_unique<ZcDbLine>(); break;
    case ZcGe::kLine3d: curve = std::make_unique<ZcDbXline>(); break;
    case ZcGe::kRay3d: curve = std::make_unique<ZcDbRay>(); break;
    case ZcGe::kCircArc3d:
      // One geometry type serves two entities: a closed arc becomes a circle, an open one an arc.
      if (geCurve.isClosed())
        curve = std::make_unique<ZcDbCircle>();
      else
        curve = std::make_unique<ZcDbArc>();
      break;
    case ZcGe::kEllipArc3d: curve = std::make_unique<ZcDbEllipse>(); break;
    default: return Zcad::eInvalidInput;
  }
  // setFromZcGeCurve takes a non-const pointer, so it gets a local copy; without a normal it gets
  // null.
  ZcGeVector3d n = normal != nullptr ? *normal : ZcGeVector3d::kIdentity;
  const Zcad::ErrorStatus es = curve->setFromZcGeCurve(geCurve, normal != nullptr ? &n : nullptr, tol);
  if (es != Zcad::eOk) return es;
  pDbCurve = curve.release();
  return Zcad::eOk;
}

}  // namespace kxp
