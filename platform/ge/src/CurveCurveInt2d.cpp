/*
 * Turns the shared intersection code in CurveInt.inc into a 2D curve intersector, using macros
 * that name the 2D types and build the curve evaluators. Both constructors and the short set lead
 * to the full set, which copies the curves, stores ranges and tolerance, and then runs compute.
 * Queries read mHits, whose parameters refer to the copied curves.
 */
#include <ge/CurveCurveInt2d.h>

#include "CurveIntCore.h"
#include "CurveKit.h"

#define KXP_CCI ZcGeCurveCurveInt2d
#define KXP_ENTITY ZcGeEntity2d
#define KXP_DIM 2
#define KXP_POINT ZcGePoint2d
#define KXP_VECTOR ZcGeVector2d
#define KXP_CURVE ZcGeCurve2d
#define KXP_MATRIX ZcGeMatrix2d
#define KXP_POINTS ZcGePoint2dArray
#define KXP_BOX ZcGeBoundBlock2d
#define KXP_COPY_DIR
#define KXP_ASSIGN_DIR
#define KXP_TRANSFORM_DIR
// There is no projection direction in 2D, so both switches are constant; the 3D counterpart ties
// them to its direction.
#define KXP_EXACT_ALLOWED true
#define KXP_OVERLAP_ALLOWED true
// Each evaluator writes the point to out[0] and out[1] and derivative m to out[2m] and out[2m +
// 1], so nd = 1 fills four doubles. Derivatives the curve does not deliver become zero. The lambda
// keeps a plain pointer to the curve, which must outlive k1 and k2.
#define KXP_SETUP_EVAL                                                            \
  auto makeEval = [](const ZcGeCurve2d* c) {                                      \
    return [c](double t, int nd, double* out) {                                   \
      ZcGeVector2dArray d;                                                        \
      const ZcGePoint2d p = nd > 0 ? c->evalPoint(t, nd, d) : c->evalPoint(t);    \
      out[0] = p.x;                                                               \
      out[1] = p.y;                                                               \
      for (int k = 0; k < nd; ++k) {                                              \
        out[2 * (k + 1)] = k < d.length() ? d[k].x : 0.0;                         \
        out[2 * (k + 1) + 1] = k < d.length() ? d[k].y : 0.0;                     \
      }                                                                           \
    };                                                                            \
  };                                                                              \
  k1.dim = k2.dim = 2;                                                            \
  k1.eval = makeEval(&c1);                                                        \
  k2.eval = makeEval(&c2);
#include "CurveInt.inc"

ZcGeCurveCurveInt2d::ZcGeCurveCurveInt2d(const ZcGeCurve2d& curve1, const ZcGeCurve2d& curve2, const ZcGeTol& tol) {
  set(curve1, curve2, tol);
}

ZcGeCurveCurveInt2d::ZcGeCurveCurveInt2d(const ZcGeCurve2d& curve1, const ZcGeCurve2d& curve2,
                                         const ZcGeInterval& range1, const ZcGeInterval& range2,
                                         const ZcGeTol& tol) {
  set(curve1, curve2, range1, range2, tol);
}

ZcGeCurveCurveInt2d& ZcGeCurveCurveInt2d::set(const ZcGeCurve2d& curve1, const ZcGeCurve2d& curve2,
                                              const ZcGeTol& tol) {
  ZcGeInterval r1, r2;
  curve1.getInterval(r1);
  curve2.getInterval(r2);
  return set(curve1, curve2, r1, r2, tol);
}

ZcGeCurveCurveInt2d& ZcGeCurveCurveInt2d::set(const ZcGeCurve2d& curve1, const ZcGeCurve2d& curve2,
                                              const ZcGeInterval& range1, const ZcGeInterval& range2,
                                              const ZcGeTol& tol) {
  // The object owns copies, so later queries do not depend on the lifetime of the caller's curves.
  mCurve1.reset(static_cast<ZcGeCurve2d*>(curve1.copy()));
  mCurve2.reset(static_cast<ZcGeCurve2d*>(curve2.copy()));
  mRange1 = range1;
  mRange2 = range2;
  mTol = tol;
  // Takes no arguments, so the members above must be set first.
  compute();
  return *this;
}

// Measures the gap left between the curves at a hit by evaluating both copies; an index out of
// range gives 0.
double ZcGeCurveCurveInt2d::intPointTol(int intNum) const {
  if (intNum < 0 || intNum >= numIntPoints()) return 0.0;
  return mCurve1->evalPoint(mHits[intNum].t1).distanceTo(mCurve2->evalPoint(mHits[intNum].t2));
}
