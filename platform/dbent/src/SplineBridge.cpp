// The bridge from the simple curves to splines: the exact NURBS form of a
// curve becomes a spline entity. The spline entity lives in its own file of
// this component; until it exists, getSpline answers eNotApplicable.
#include <memory>

#include <ge/EllipArc3d.h>
#include <ge/LinearEnt3d.h>
#include <ge/NurbCurve3d.h>

#include "EntitySupport.h"

#if __has_include(<dbent/Spline.h>)
#include <dbent/Spline.h>
#define KXP_HAVE_SPLINE 1
#else
#define KXP_HAVE_SPLINE 0
#endif

namespace kxp::ent {

Zcad::ErrorStatus SplineFromGe(const ZcGeCurve3d& ge, const ZcDbEntity* props, ZcDbSpline*& spline) {
  spline = nullptr;
  std::unique_ptr<ZcGeNurbCurve3d> nurb;
  switch (ge.type()) {
    case ZcGe::kLineSeg3d: nurb = std::make_unique<ZcGeNurbCurve3d>(static_cast<const ZcGeLineSeg3d&>(ge)); break;
    case ZcGe::kEllipArc3d: nurb = std::make_unique<ZcGeNurbCurve3d>(static_cast<const ZcGeEllipArc3d&>(ge)); break;
    default: return Zcad::eNotApplicable;
  }
#if KXP_HAVE_SPLINE
  auto made = std::make_unique<ZcDbSpline>();
  const Zcad::ErrorStatus es = made->setFromZcGeCurve(*nurb);
  if (es != Zcad::eOk) return es;
  CopyProperties(props, made.get());
  spline = made.release();
  return Zcad::eOk;
#else
  (void)props;
  return Zcad::eNotApplicable;
#endif
}

}  // namespace kxp::ent
