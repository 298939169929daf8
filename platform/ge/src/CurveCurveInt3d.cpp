/*
 * Turns the shared intersection code in CurveInt.inc into a 3D curve intersector with an optional
 * projection direction, mDir. With a zero-length direction the curves are compared in space;
 * otherwise both are reduced to 2D coordinates in a plane normal to it, so a hit may join points
 * at different heights. Both constructors and the short set lead to the full set, which stores
 * every input before it runs compute. Queries then evaluate the copied curves at the stored hit
 * parameters.
 */
#include <ge/CurveCurveInt3d.h>

#include "CurveIntCore.h"
#include "CurveKit.h"

#define KXP_CCI ZcGeCurveCurveInt3d
#define KXP_ENTITY ZcGeEntity3d
#define KXP_DIM 3
#define KXP_POINT ZcGePoint3d
#define KXP_VECTOR ZcGeVector3d
#define KXP_CURVE ZcGeCurve3d
#define KXP_MATRIX ZcGeMatrix3d
#define KXP_POINTS ZcGePoint3dArray
#define KXP_BOX ZcGeBoundBlock3d
// The trailing comma makes this one entry in a member initializer list; the 2D counterpart leaves
// the macro empty because it has no direction to carry.
#define KXP_COPY_DIR mDir(src.mDir),
#define KXP_ASSIGN_DIR mDir = src.mDir;
// The direction has to turn with the curves, or the projection would no longer match the hits
// found before the transform.
#define KXP_TRANSFORM_DIR mDir.transformBy(xfm);
// Curves that meet in projection need not share a point in space, so this and the overlap switch
// are on only without a direction.
#define KXP_EXACT_ALLOWED mDir.isZeroLength()
#define KXP_OVERLAP_ALLOWED mDir.isZeroLength()
// A projected intersection works on the coordinates in a plane normal to the
// direction; a true one on the 3D coordinates.
#define KXP_SETUP_EVAL                                                             \
  const bool projected = !mDir.isZeroLength();                                     \
  ZcGeVector3d axisU, axisV;                                                       \
  if (projected) {                                                                 \
    const ZcGeVector3d n = mDir.normal();                                          \
    axisU = n.perpVector().normal();                                               \
    axisV = n.crossProduct(axisU);                                                 \
  }                                                                                \
  auto makeEval = [projected, axisU, axisV](const ZcGeCurve3d* c) {                \
    return [c, projected, axisU, axisV](double t, int nd, double* out) {           \
      ZcGeVector3dArray d;                                                         \
      const ZcGePoint3d p = nd > 0 ? c->evalPoint(t, nd, d) : c->evalPoint(t);     \
      const int dim = projected ? 2 : 3;                                           \
      for (int k = 0; k <= nd; ++k) {                                              \
        const ZcGeVector3d v = k == 0 ? p.asVector() : (k - 1 < d.length() ? d[k - 1] : ZcGeVector3d()); \
        if (projected) {                                                           \
          out[dim * k] = v.dotProduct(axisU);                                      \
          out[dim * k + 1] = v.dotProduct(axisV);                                  \
        } else {                                                                   \
          out[dim * k] = v.x;                                                      \
          out[dim * k + 1] = v.y;                                                  \
          out[dim * k + 2] = v.z;                                                  \
        }                                                                          \
      }                                                                            \
    };                                                                             \
  };                                                                               \
  k1.dim = k2.dim = projected ? 2 : 3;                                             \
  k1.eval = makeEval(&c1);                                                         \
  k2.eval = makeEval(&c2);
#include "CurveInt.inc"

ZcGeCurveCurveInt3d::ZcGeCurveCurveInt3d(const ZcGeCurve3d& curve1, const ZcGeCurve3d& curve2,
                                         const ZcGeVector3d& planeNormal, const ZcGeTol& tol) {
  set(curve1, curve2, planeNormal, tol);
}

ZcGeCurveCurveInt3d::ZcGeCurveCurveInt3d(const ZcGeCurve3d& curve1, const ZcGeCurve3d& curve2,
                                         const ZcGeInterval& range1, const ZcGeInterval& range2,
                                         const ZcGeVector3d& planeNormal, const ZcGeTol& tol) {
  set(curve1, curve2, range1, range2, planeNormal, tol);
}

ZcGeCurveCurveInt3d& ZcGeCurveCurveInt3d::set(const ZcGeCurve3d& curve1, const ZcGeCurve3d& curve2,
                                              const ZcGeVector3d& planeNormal, const ZcGeTol& tol) {
  // Without explicit ranges each curve is searched over its own interval.
  ZcGeInterval r1, r2;
  curve1.getInterval(r1);
  curve2.getInterval(r2);
  return set(curve1, curve2, r1, r2, planeNormal, tol);
}

ZcGeCurveCurveInt3d& ZcGeCurveCurveInt3d::set(const ZcGeCurve3d& curve1, const ZcGeCurve3d& curve2,
                                              const ZcGeInterval& range1, const ZcGeInterval& range2,
                                              const ZcGeVector3d& planeNormal, const ZcGeTol& tol) {
  mCurve1.reset(static_cast<ZcGeCurve3d*>(curve1.copy()));
  mCurve2.reset(static_cast<ZcGeCurve3d*>(curve2.copy()));
  mRange1 = range1;
  mRange2 = range2;
  // The length of the vector does not matter, since it is normalized wherever it is used; a zero
  // vector selects the true 3D intersection.
  mDir = planeNormal;
  mTol = tol;
  // Runs last because it takes its input from the members just set.
  compute();
  return *this;
}

// Needed because in a projected intersection the second curve can pass above or below the first,
// so one point cannot stand for both. A bad index or an object without curves gives a default
// point.
ZcGePoint3d ZcGeCurveCurveInt3d::pointOnCurve2(int intNum) const {
  if (intNum < 0 || intNum >= numIntPoints() || !mCurve2) return ZcGePoint3d();
  return mCurve2->evalPoint(mHits[intNum].t2);
}

double ZcGeCurveCurveInt3d::intPointTol(int intNum) const {
  // An index without a hit gives 0 before the curve pointers are used.
  if (intNum < 0 || intNum >= numIntPoints()) return 0.0;
  ZcGeVector3d gap = mCurve1->evalPoint(mHits[intNum].t1) - mCurve2->evalPoint(mHits[intNum].t2);
  if (!mDir.isZeroLength()) {
    const ZcGeVector3d n = mDir.normal();
    // Drops the part of the gap along the direction, which the projected search ignores too. With
    // n = (0, 0, 1) a gap of (0.001, 0, 5) counts as 0.001, not as 5.
    gap -= n * gap.dotProduct(n);
  }
  return gap.length();
}
