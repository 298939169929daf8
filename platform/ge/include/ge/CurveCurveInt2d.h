// Intersections of two 2D curves within parameter ranges.
//
// Lines and circular arcs (and ellipses with lines) are intersected exactly;
// any other pair (splines, ellipses, polylines, composites, offsets) by
// subdivision into sampled pieces and a damped Newton iteration on both
// parameters, merged within the tolerance. Intersection points are sorted by
// ascending parameter on the first curve. Stretches where the curves run
// together (overlaps) are reported as parameter ranges, not as points.
//
// The object keeps its own copies of the two curves.
#pragma once

#include <memory>
#include <vector>

#include <ge/Curve2d.h>

class ZcGeCurveCurveInt2d : public ZcGeEntity2d {
public:
  ZcGeCurveCurveInt2d();
  ZcGeCurveCurveInt2d(const ZcGeCurve2d& curve1, const ZcGeCurve2d& curve2,
                      const ZcGeTol& tol = ZcGeContext::gTol);
  ZcGeCurveCurveInt2d(const ZcGeCurve2d& curve1, const ZcGeCurve2d& curve2, const ZcGeInterval& range1,
                      const ZcGeInterval& range2, const ZcGeTol& tol = ZcGeContext::gTol);
  ZcGeCurveCurveInt2d(const ZcGeCurveCurveInt2d& src);
  ~ZcGeCurveCurveInt2d() override;
  ZcGeCurveCurveInt2d& operator=(const ZcGeCurveCurveInt2d& src);

  ZcGe::EntityId type() const override { return ZcGe::kCurveCurveInt2d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kCurveCurveInt2d || ZcGeEntity2d::isKindOf(entType);
  }
  ZcGeEntity2d* copy() const override { return new ZcGeCurveCurveInt2d(*this); }
  // Transforms both curves and intersects again.
  ZcGeCurveCurveInt2d& transformBy(const ZcGeMatrix2d& xfm) override;

  ZcGeCurveCurveInt2d& set(const ZcGeCurve2d& curve1, const ZcGeCurve2d& curve2,
                           const ZcGeTol& tol = ZcGeContext::gTol);
  // Unbounded ranges (and unbounded curves) are limited to where the other
  // curve can reach.
  ZcGeCurveCurveInt2d& set(const ZcGeCurve2d& curve1, const ZcGeCurve2d& curve2, const ZcGeInterval& range1,
                           const ZcGeInterval& range2, const ZcGeTol& tol = ZcGeContext::gTol);

  const ZcGeCurve2d* curve1() const { return mCurve1.get(); }
  const ZcGeCurve2d* curve2() const { return mCurve2.get(); }
  void getIntRanges(ZcGeInterval& range1, ZcGeInterval& range2) const;
  ZcGeTol tolerance() const { return mTol; }

  int numIntPoints() const { return static_cast<int>(mHits.size()); }
  // The intersection point (on the first curve); the origin for a bad index.
  ZcGePoint2d intPoint(int intNum) const;
  void getIntParams(int intNum, double& param1, double& param2) const;
  // The curves touch there (parallel tangents) / cross there.
  bool isTangential(int intNum) const;
  bool isTransversal(int intNum) const;
  // Distance between the two curves' points at the intersection.
  double intPointTol(int intNum) const;

  int overlapCount() const { return static_cast<int>(mOverlaps.size()); }
  void getOverlapRanges(int overlapNum, ZcGeInterval& range1, ZcGeInterval& range2) const;

  // Swaps the roles of the two curves (the points are then sorted along the new first curve).
  ZcGeCurveCurveInt2d& changeCurveOrder();

protected:
  bool isOnImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const override;

private:
  struct Hit {
    double t1, t2;
    bool tangential;
  };
  struct Overlap {
    double a1, b1, a2, b2;
  };
  void compute();

  std::unique_ptr<ZcGeCurve2d> mCurve1, mCurve2;
  ZcGeInterval mRange1, mRange2;
  ZcGeTol mTol;
  std::vector<Hit> mHits;
  std::vector<Overlap> mOverlaps;
};
