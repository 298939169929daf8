// 2D linear entities: the common base, the infinite line, the segment, the ray.
// All three are point + t * vector: a line for every t, a segment for t in its
// interval (made [0, 1], start at 0 and end at 1, by its constructors and
// setters), a ray for t >= 0. The vector is kept as given, so the parameter is
// in units of its length; direction() is the unit vector. A segment's
// setInterval trims or extends it on the same parameterisation: a point keeps
// its parameter. reverseParam(): a segment swaps its ends and keeps its
// interval; a line or ray turns its vector around (for a ray this turns it
// about its start point).
#pragma once

#include <ge/Curve2d.h>

class ZcGeLine2d;

class ZcGeLinearEnt2d : public ZcGeCurve2d {
public:
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kLinearEnt2d || ZcGeCurve2d::isKindOf(entType);
  }
  ZcGeLinearEnt2d& transformBy(const ZcGeMatrix2d& xfm) override;

  // The single intersection point of the two entities (bounds respected);
  // false for parallel or coincident carriers, zero directions, or when the
  // carriers cross outside either entity.
  bool intersectWith(const ZcGeLinearEnt2d& line, ZcGePoint2d& intPnt,
                     const ZcGeTol& tol = ZcGeContext::gTol) const;
  // The common part of two colinear entities as a new entity (caller owns):
  // a line, ray, segment, or a zero-length segment when they only touch.
  bool overlap(const ZcGeLinearEnt2d& line, ZcGeLinearEnt2d*& overlap,
               const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isParallelTo(const ZcGeLinearEnt2d& line, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isPerpendicularTo(const ZcGeLinearEnt2d& line, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Same carrier line (parallel, and a point of one on the other's line).
  bool isColinearTo(const ZcGeLinearEnt2d& line, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Line through pnt perpendicular to this entity.
  void getPerpLine(const ZcGePoint2d& pnt, ZcGeLine2d& perpLine) const;

  ZcGePoint2d pointOnLine() const { return mPoint; }
  ZcGeVector2d direction() const;  // unit vector (zero for a degenerate entity)
  // The infinite carrier line, same parameterization.
  void getLine(ZcGeLine2d& line) const;

  bool intersectWithCurve(const ZcGeCurve2d& other, ZcGePoint2dArray& points,
                          const ZcGeTol& tol = ZcGeContext::gTol) const override;

  // Internal: range of t this entity covers (-inf/+inf as +-HUGE_VAL).
  virtual void paramBounds(double& lo, double& hi) const = 0;
  // Point and raw (unnormalized) vector of the parameterization.
  const ZcGeVector2d& paramVector() const { return mVec; }

protected:
  ZcGeLinearEnt2d() : mPoint(0, 0), mVec(1, 0) {}
  ZcGeLinearEnt2d(const ZcGePoint2d& p, const ZcGeVector2d& v) : mPoint(p), mVec(v) {}

  ZcGePoint2d evalPointImpl(double param, int numDeriv, ZcGeVector2d* derivs) const override;
  void reverseParamImpl() override;
  double closestParamImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  double paramAtLengthImpl(double datumParam, double length, bool posParamDir, double tol) const override;
  bool isClosedImpl(const ZcGeTol& tol) const override;
  bool isLinearImpl(ZcGeLine2d& line, const ZcGeTol& tol) const override;
  ZcGeBoundBlock2d boundBlockImpl(double fromParam, double toParam) const override;
  void samplePointsImpl(double fromParam, double toParam, double approxEps,
                        ZcGePoint2dArray& pointArray, ZcGeDoubleArray& paramArray) const override;
  void trimmedOffsetImpl(double distance, ZcGeVoidPointerArray& offsetCurveList,
                         ZcGe::OffsetCrvExtType extensionType, const ZcGeTol& tol) const override;
  bool isOnImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const override;

  ZcGePoint2d mPoint;
  ZcGeVector2d mVec;
};

// Infinite line: pointOnLine + t * vector for every t.
class ZcGeLine2d : public ZcGeLinearEnt2d {
public:
  ZcGeLine2d() = default;  // the X axis
  ZcGeLine2d(const ZcGePoint2d& pnt, const ZcGeVector2d& vec) : ZcGeLinearEnt2d(pnt, vec) {}
  ZcGeLine2d(const ZcGePoint2d& pnt1, const ZcGePoint2d& pnt2) : ZcGeLinearEnt2d(pnt1, pnt2 - pnt1) {}

  static const ZcGeLine2d kXAxis;
  static const ZcGeLine2d kYAxis;

  ZcGe::EntityId type() const override { return ZcGe::kLine2d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kLine2d || ZcGeLinearEnt2d::isKindOf(entType);
  }
  ZcGeEntity2d* copy() const override { return new ZcGeLine2d(*this); }

  ZcGeLine2d& set(const ZcGePoint2d& pnt, const ZcGeVector2d& vec) { mPoint = pnt; mVec = vec; return *this; }
  ZcGeLine2d& set(const ZcGePoint2d& pnt1, const ZcGePoint2d& pnt2) { mPoint = pnt1; mVec = pnt2 - pnt1; return *this; }

  void paramBounds(double& lo, double& hi) const override;

protected:
  void getIntervalImpl(ZcGeInterval& intrvl) const override;
};

// Segment from start (t = lower bound, 0 when made) to end (t = upper bound, 1 when made).
class ZcGeLineSeg2d : public ZcGeLinearEnt2d {
public:
  ZcGeLineSeg2d() = default;  // (0,0)-(1,0)
  ZcGeLineSeg2d(const ZcGePoint2d& pnt1, const ZcGePoint2d& pnt2) : ZcGeLinearEnt2d(pnt1, pnt2 - pnt1) {}
  ZcGeLineSeg2d(const ZcGePoint2d& pnt, const ZcGeVector2d& vec) : ZcGeLinearEnt2d(pnt, vec) {}

  ZcGe::EntityId type() const override { return ZcGe::kLineSeg2d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kLineSeg2d || ZcGeLinearEnt2d::isKindOf(entType);
  }
  ZcGeEntity2d* copy() const override { return new ZcGeLineSeg2d(*this); }

  // Both setters start the parameterisation afresh: [0, 1] from start to end.
  ZcGeLineSeg2d& set(const ZcGePoint2d& pnt1, const ZcGePoint2d& pnt2) { return set(pnt1, pnt2 - pnt1); }
  ZcGeLineSeg2d& set(const ZcGePoint2d& pnt, const ZcGeVector2d& vec) {
    mPoint = pnt;
    mVec = vec;
    mLower = 0.0;
    mUpper = 1.0;
    return *this;
  }
  // Segment tangent to both curves (the common tangent nearest to the given
  // parameters); param1/param2 get the tangent points' parameters. Lines and
  // circular arcs are supported; success false otherwise or when no tangent exists.
  ZcGeLineSeg2d& set(const ZcGeCurve2d& curve1, const ZcGeCurve2d& curve2, double& param1,
                     double& param2, bool& success);
  // Segment from point to the tangent point on the curve (nearest to param).
  ZcGeLineSeg2d& set(const ZcGeCurve2d& curve, const ZcGePoint2d& point, double& param, bool& success);

  // Perpendicular bisector (through the midpoint, direction = perpVector of the segment).
  void getBisector(ZcGeLine2d& line) const;
  // Barycentric combination (1 - blendCoeff) * start + blendCoeff * end.
  ZcGePoint2d baryComb(double blendCoeff) const;

  ZcGePoint2d startPoint() const { return mPoint + mVec * mLower; }
  ZcGePoint2d endPoint() const { return mPoint + mVec * mUpper; }
  ZcGePoint2d midPoint() const { return mPoint + mVec * (0.5 * (mLower + mUpper)); }
  using ZcGeCurve2d::length;
  double length() const { return (mUpper - mLower) * mVec.length(); }

  void paramBounds(double& lo, double& hi) const override { lo = mLower; hi = mUpper; }

protected:
  void getIntervalImpl(ZcGeInterval& intrvl) const override;
  bool setIntervalImpl(const ZcGeInterval& intrvl) override;
  void reverseParamImpl() override;

private:
  // The segment's interval on its carrier pointOnLine + t * vector.
  double mLower = 0.0;
  double mUpper = 1.0;
};

// Ray from pointOnLine (t = 0) along the vector.
class ZcGeRay2d : public ZcGeLinearEnt2d {
public:
  ZcGeRay2d() = default;
  ZcGeRay2d(const ZcGePoint2d& pnt, const ZcGeVector2d& vec) : ZcGeLinearEnt2d(pnt, vec) {}
  ZcGeRay2d(const ZcGePoint2d& pnt1, const ZcGePoint2d& pnt2) : ZcGeLinearEnt2d(pnt1, pnt2 - pnt1) {}

  ZcGe::EntityId type() const override { return ZcGe::kRay2d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kRay2d || ZcGeLinearEnt2d::isKindOf(entType);
  }
  ZcGeEntity2d* copy() const override { return new ZcGeRay2d(*this); }

  ZcGeRay2d& set(const ZcGePoint2d& pnt, const ZcGeVector2d& vec) { mPoint = pnt; mVec = vec; return *this; }
  ZcGeRay2d& set(const ZcGePoint2d& pnt1, const ZcGePoint2d& pnt2) { mPoint = pnt1; mVec = pnt2 - pnt1; return *this; }

  void paramBounds(double& lo, double& hi) const override;

protected:
  void getIntervalImpl(ZcGeInterval& intrvl) const override;
};
