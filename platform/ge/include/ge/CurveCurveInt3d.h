// Intersections of two 3D curves within parameter ranges; with a non-zero
// projection direction, the intersections of the curves as seen along that
// direction (their projections onto a plane normal to it): intPoint() is
// then the point on the first curve, pointOnCurve2() the one on the second.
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

#include <ge/Curve3d.h>

class ZcGeCurveCurveInt3d : public ZcGeEntity3d {
public:
  ZcGeCurveCurveInt3d();
  ZcGeCurveCurveInt3d(const ZcGeCurve3d& curve1, const ZcGeCurve3d& curve2,
                      const ZcGeVector3d& planeNormal = ZcGeVector3d::kIdentity,
                      const ZcGeTol& tol = ZcGeContext::gTol);
  ZcGeCurveCurveInt3d(const ZcGeCurve3d& curve1, const ZcGeCurve3d& curve2, const ZcGeInterval& range1,
                      const ZcGeInterval& range2, const ZcGeVector3d& planeNormal = ZcGeVector3d::kIdentity,
                      const ZcGeTol& tol = ZcGeContext::gTol);
  ZcGeCurveCurveInt3d(const ZcGeCurveCurveInt3d& src);
  ~ZcGeCurveCurveInt3d() override;
  ZcGeCurveCurveInt3d& operator=(const ZcGeCurveCurveInt3d& src);

  ZcGe::EntityId type() const override { return ZcGe::kCurveCurveInt3d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kCurveCurveInt3d || ZcGeEntity3d::isKindOf(entType);
  }
  ZcGeEntity3d* copy() const override { return new ZcGeCurveCurveInt3d(*this); }
  // Transforms both curves and intersects again.
  ZcGeCurveCurveInt3d& transformBy(const ZcGeMatrix3d& xfm) override;

  ZcGeCurveCurveInt3d& set(const ZcGeCurve3d& curve1, const ZcGeCurve3d& curve2,
                           const ZcGeVector3d& planeNormal = ZcGeVector3d::kIdentity,
                           const ZcGeTol& tol = ZcGeContext::gTol);
  // Unbounded ranges (and unbounded curves) are limited to where the other
  // curve can reach.
  ZcGeCurveCurveInt3d& set(const ZcGeCurve3d& curve1, const ZcGeCurve3d& curve2, const ZcGeInterval& range1,
                           const ZcGeInterval& range2, const ZcGeVector3d& planeNormal = ZcGeVector3d::kIdentity,
                           const ZcGeTol& tol = ZcGeContext::gTol);

  const ZcGeCurve3d* curve1() const { return mCurve1.get(); }
  const ZcGeCurve3d* curve2() const { return mCurve2.get(); }
  void getIntRanges(ZcGeInterval& range1, ZcGeInterval& range2) const;
  ZcGeTol tolerance() const { return mTol; }

  int numIntPoints() const { return static_cast<int>(mHits.size()); }
  // The intersection point (on the first curve); the origin for a bad index.
  ZcGePoint3d intPoint(int intNum) const;
  // The intersection point on the second curve (differs from intPoint() in a
  // projected intersection).
  ZcGePoint3d pointOnCurve2(int intNum) const;
  // The projection direction (zero: true 3D intersection).
  ZcGeVector3d planeNormal() const { return mDir; }
  void getIntParams(int intNum, double& param1, double& param2) const;
  // The curves touch there (parallel tangents) / cross there.
  bool isTangential(int intNum) const;
  bool isTransversal(int intNum) const;
  // Distance between the two curves' points at the intersection.
  double intPointTol(int intNum) const;

  int overlapCount() const { return static_cast<int>(mOverlaps.size()); }
  void getOverlapRanges(int overlapNum, ZcGeInterval& range1, ZcGeInterval& range2) const;

  // Swaps the roles of the two curves (the points are then sorted along the new first curve).
  ZcGeCurveCurveInt3d& changeCurveOrder();

protected:
  bool isOnImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const override;

private:
  struct Hit {
    double t1, t2;
    bool tangential;
  };
  struct Overlap {
    double a1, b1, a2, b2;
  };
  void compute();

  std::unique_ptr<ZcGeCurve3d> mCurve1, mCurve2;
  ZcGeInterval mRange1, mRange2;
  ZcGeTol mTol;
  ZcGeVector3d mDir;
  std::vector<Hit> mHits;
  std::vector<Overlap> mOverlaps;
};
