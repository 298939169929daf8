// Database curves made from geometry curves of the simple kinds.
#include <memory>

#include <db/entities/Arc.h>
#include <db/entities/Circle.h>
#include <db/entities/Curve.h>
#include <db/entities/Ellipse.h>
#include <db/entities/Line.h>
#include <db/entities/Ray.h>
#include <db/entities/Xline.h>
#include <ge/Curve3d.h>

namespace kxp {

Zcad::ErrorStatus CreateSimpleCurveFromGe(const ZcGeCurve3d& geCurve, ZcDbCurve*& pDbCurve, const ZcGeVector3d* normal,
                                          const ZcGeTol& tol) {
  pDbCurve = nullptr;
  std::unique_ptr<ZcDbCurve> curve;
  switch (geCurve.type()) {
    case ZcGe::kLineSeg3d: curve = std::make_unique<ZcDbLine>(); break;
    case ZcGe::kLine3d: curve = std::make_unique<ZcDbXline>(); break;
    case ZcGe::kRay3d: curve = std::make_unique<ZcDbRay>(); break;
    case ZcGe::kCircArc3d:
      if (geCurve.isClosed())
        curve = std::make_unique<ZcDbCircle>();
      else
        curve = std::make_unique<ZcDbArc>();
      break;
    case ZcGe::kEllipArc3d: curve = std::make_unique<ZcDbEllipse>(); break;
    default: return Zcad::eInvalidInput;
  }
  ZcGeVector3d n = normal != nullptr ? *normal : ZcGeVector3d::kIdentity;
  const Zcad::ErrorStatus es = curve->setFromZcGeCurve(geCurve, normal != nullptr ? &n : nullptr, tol);
  if (es != Zcad::eOk) return es;
  pDbCurve = curve.release();
  return Zcad::eOk;
}

}  // namespace kxp
