// A 3D polyline through fit points: a degree-1 spline whose knots are the
// parameters of its fit points (0, 1, 2, ... unless given). Between two fit
// points the parameter and the point vary linearly.
//
// isClosed() is true when the first and last fit points are equal within the
// tolerance (a polyline has no separate closed flag).
//
// Length queries use cumulative segment lengths and a binary search, and
// closest-point queries a box tree over the segments, so both stay far below
// linear in the number of segments. Both are built on first use and dropped
// by every edit; a polyline is not safe for concurrent use from several
// threads while these are being built.
#pragma once

#include <memory>

#include <ge/SplineEnt3d.h>

namespace kxp { template <int D> struct PolylineIndex; }

class ZcGePolyline3d : public ZcGeSplineEnt3d {
public:
  ZcGePolyline3d();
  ZcGePolyline3d(const ZcGePolyline3d& src);
  explicit ZcGePolyline3d(const ZcGePoint3dArray& points);
  // Fit points with their parameters; the knots must not decrease and must be
  // as many as the points (otherwise the parameters become 0, 1, 2, ...).
  ZcGePolyline3d(const ZcGeKnotVector& knots, const ZcGePoint3dArray& points);
  // Approximates a bounded curve: its points at a chordal deviation of at most
  // apprEps, with the curve's parameters as knots.
  ZcGePolyline3d(const ZcGeCurve3d& crv, double apprEps);
  ~ZcGePolyline3d() override;
  ZcGePolyline3d& operator=(const ZcGePolyline3d& src);

  ZcGe::EntityId type() const override { return ZcGe::kPolyline3d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kPolyline3d || ZcGeSplineEnt3d::isKindOf(entType);
  }
  ZcGeEntity3d* copy() const override { return new ZcGePolyline3d(*this); }
  ZcGePolyline3d& transformBy(const ZcGeMatrix3d& xfm) override;

  int numFitPoints() const { return mPoints.length(); }
  // The fit point; the origin for an index out of range.
  ZcGePoint3d fitPointAt(int idx) const;
  // Moves a fit point; an index out of range changes nothing.
  ZcGePolyline3d& setFitPointAt(int idx, const ZcGePoint3d& point);
  const ZcGePoint3dArray& fitPoints() const { return mPoints; }

  // Spline view: degree 1, the fit points are the control points and the
  // parameters of the fit points the knots.
  bool isRational() const override { return false; }
  int degree() const override { return 1; }
  int numKnots() const override { return mKnots.length(); }
  const ZcGeKnotVector& knots() const override { return mKnots; }
  int numControlPoints() const override { return mPoints.length(); }
  bool hasFitData() const override { return true; }
  double knotAt(int idx) const override;
  // Sets knot idx when the order of the knots is kept; otherwise nothing changes.
  ZcGePolyline3d& setKnotAt(int idx, double val) override;
  ZcGePoint3d controlPointAt(int idx) const override { return fitPointAt(idx); }
  ZcGePolyline3d& setControlPointAt(int idx, const ZcGePoint3d& pnt) override { return setFitPointAt(idx, pnt); }

  // Index of the segment that holds the parameter (clamped to the first and
  // last segment); -1 for fewer than two fit points.
  int segmentAt(double param) const;

protected:
  void getIntervalImpl(ZcGeInterval& intrvl) const override;
  ZcGePoint3d evalPointImpl(double param, int numDeriv, ZcGeVector3d* derivs) const override;
  void reverseParamImpl() override;
  bool setIntervalImpl(const ZcGeInterval& intrvl) override;
  double closestParamImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  double paramAtLengthImpl(double datumParam, double length, bool posParamDir, double tol) const override;
  ZcGeBoundBlock3d boundBlockImpl(double fromParam, double toParam) const override;
  void samplePointsImpl(double fromParam, double toParam, double approxEps,
                        ZcGePoint3dArray& pointArray, ZcGeDoubleArray& paramArray) const override;

private:
  const kxp::PolylineIndex<3>& index() const;
  void invalidate();

  ZcGePoint3dArray mPoints;
  ZcGeKnotVector mKnots;
  mutable std::unique_ptr<kxp::PolylineIndex<3>> mIndex;
};
