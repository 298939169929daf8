// 3D linear entities: the common base, the infinite line, the segment, the ray.
// All three are point + t * vector: a line for every t, a segment for t in its
// interval (made [0, 1], start at 0 and end at 1, by its constructors and
// setters), a ray for t >= 0. The vector is kept as given, so the parameter is
// in units of its length; direction() is the unit vector. A segment's
// setInterval trims or extends it on the same parameterisation: a point keeps
// its parameter. reverseParam(): a segment swaps its ends and keeps its
// interval; a line or ray turns its vector around (for a ray this turns it
// about its start point).
#pragma once

#include <ge/Curve3d.h>

class ZcGeLine3d;

class ZcGeLinearEnt3d : public ZcGeCurve3d {
public:
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kLinearEnt3d || ZcGeCurve3d::isKindOf(entType);
  }
  ZcGeLinearEnt3d& transformBy(const ZcGeMatrix3d& xfm) override;

  // The single intersection point of the two entities (bounds respected);
  // false for parallel, coincident or skew carriers (the closest approach must
  // be within tol.equalPoint()), zero directions, or when the carriers cross
  // outside either entity.
  bool intersectWith(const ZcGeLinearEnt3d& line, ZcGePoint3d& intPnt,
                     const ZcGeTol& tol = ZcGeContext::gTol) const;
  // The common part of two colinear entities as a new entity (caller owns):
  // a line, ray, segment, or a zero-length segment when they only touch.
  bool overlap(const ZcGeLinearEnt3d& line, ZcGeLinearEnt3d*& overlap,
               const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isParallelTo(const ZcGeLinearEnt3d& line, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isPerpendicularTo(const ZcGeLinearEnt3d& line, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Same carrier line (parallel, and a point of one on the other's line).
  bool isColinearTo(const ZcGeLinearEnt3d& line, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Plane through pnt perpendicular to this entity.
  void getPerpPlane(const ZcGePoint3d& pnt, ZcGePlane& plane) const;
  // Intersection of the two entities seen along projDir: the points on this
  // entity and on the other that project onto the same point. False for
  // zero/parallel directions, carriers parallel in projection, or crossings
  // outside the bounds.
  bool projIntersectWith(const ZcGeLinearEnt3d& line, const ZcGeVector3d& projDir,
                         ZcGePoint3d& pntOnThisLine, ZcGePoint3d& pntOnOtherLine,
                         const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Intersection with a plane (false when parallel or out of bounds).
  bool intersectWith(const ZcGePlanarEnt& plane, ZcGePoint3d& intPnt,
                     const ZcGeTol& tol = ZcGeContext::gTol) const;
  // True when the entity lies in the plane.
  bool isOn(const ZcGePlane& plane, const ZcGeTol& tol = ZcGeContext::gTol) const;
  using ZcGeCurve3d::isOn;

  ZcGePoint3d pointOnLine() const { return mPoint; }
  ZcGeVector3d direction() const;  // unit vector (zero for a degenerate entity)
  // The infinite carrier line, same parameterization.
  void getLine(ZcGeLine3d& line) const;

  bool intersectWithCurve(const ZcGeCurve3d& other, ZcGePoint3dArray& points,
                          const ZcGeTol& tol = ZcGeContext::gTol) const override;

  // Internal: range of t this entity covers (-inf/+inf as +-HUGE_VAL).
  virtual void paramBounds(double& lo, double& hi) const = 0;
  // Point and raw (unnormalized) vector of the parameterization.
  const ZcGeVector3d& paramVector() const { return mVec; }

protected:
  ZcGeLinearEnt3d() : mPoint(0, 0, 0), mVec(1, 0, 0) {}
  ZcGeLinearEnt3d(const ZcGePoint3d& p, const ZcGeVector3d& v) : mPoint(p), mVec(v) {}

  ZcGePoint3d evalPointImpl(double param, int numDeriv, ZcGeVector3d* derivs) const override;
  void reverseParamImpl() override;
  double closestParamImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  double paramAtLengthImpl(double datumParam, double length, bool posParamDir, double tol) const override;
  bool isClosedImpl(const ZcGeTol& tol) const override;
  bool isLinearImpl(ZcGeLine3d& line, const ZcGeTol& tol) const override;
  ZcGeBoundBlock3d boundBlockImpl(double fromParam, double toParam) const override;
  void samplePointsImpl(double fromParam, double toParam, double approxEps,
                        ZcGePoint3dArray& pointArray, ZcGeDoubleArray& paramArray) const override;
  void trimmedOffsetImpl(double distance, const ZcGeVector3d& planeNormal,
                         ZcGeVoidPointerArray& offsetCurveList,
                         ZcGe::OffsetCrvExtType extensionType, const ZcGeTol& tol) const override;
  bool isPlanarImpl(ZcGePlane& plane, const ZcGeTol& tol) const override;
  bool isOnImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const override;

  ZcGePoint3d mPoint;
  ZcGeVector3d mVec;
};

// Infinite line: pointOnLine + t * vector for every t.
class ZcGeLine3d : public ZcGeLinearEnt3d {
public:
  ZcGeLine3d() = default;  // the X axis
  ZcGeLine3d(const ZcGePoint3d& pnt, const ZcGeVector3d& vec) : ZcGeLinearEnt3d(pnt, vec) {}
  ZcGeLine3d(const ZcGePoint3d& pnt1, const ZcGePoint3d& pnt2) : ZcGeLinearEnt3d(pnt1, pnt2 - pnt1) {}

  static const ZcGeLine3d kXAxis;
  static const ZcGeLine3d kYAxis;
  static const ZcGeLine3d kZAxis;

  ZcGe::EntityId type() const override { return ZcGe::kLine3d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kLine3d || ZcGeLinearEnt3d::isKindOf(entType);
  }
  ZcGeEntity3d* copy() const override { return new ZcGeLine3d(*this); }

  ZcGeLine3d& set(const ZcGePoint3d& pnt, const ZcGeVector3d& vec) { mPoint = pnt; mVec = vec; return *this; }
  ZcGeLine3d& set(const ZcGePoint3d& pnt1, const ZcGePoint3d& pnt2) { mPoint = pnt1; mVec = pnt2 - pnt1; return *this; }

  void paramBounds(double& lo, double& hi) const override;

protected:
  void getIntervalImpl(ZcGeInterval& intrvl) const override;
};

// Segment from start (t = lower bound, 0 when made) to end (t = upper bound, 1 when made).
class ZcGeLineSeg3d : public ZcGeLinearEnt3d {
public:
  ZcGeLineSeg3d() = default;  // (0,0)-(1,0)
  ZcGeLineSeg3d(const ZcGePoint3d& pnt1, const ZcGePoint3d& pnt2) : ZcGeLinearEnt3d(pnt1, pnt2 - pnt1) {}
  ZcGeLineSeg3d(const ZcGePoint3d& pnt, const ZcGeVector3d& vec) : ZcGeLinearEnt3d(pnt, vec) {}

  ZcGe::EntityId type() const override { return ZcGe::kLineSeg3d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kLineSeg3d || ZcGeLinearEnt3d::isKindOf(entType);
  }
  ZcGeEntity3d* copy() const override { return new ZcGeLineSeg3d(*this); }

  // Both setters start the parameterisation afresh: [0, 1] from start to end.
  ZcGeLineSeg3d& set(const ZcGePoint3d& pnt1, const ZcGePoint3d& pnt2) { return set(pnt1, pnt2 - pnt1); }
  ZcGeLineSeg3d& set(const ZcGePoint3d& pnt, const ZcGeVector3d& vec) {
    mPoint = pnt;
    mVec = vec;
    mLower = 0.0;
    mUpper = 1.0;
    return *this;
  }
  // Perpendicular bisector plane (through the midpoint, normal along the segment).
  void getBisector(ZcGePlane& plane) const;
  // Barycentric combination (1 - blendCoeff) * start + blendCoeff * end.
  ZcGePoint3d baryComb(double blendCoeff) const;

  ZcGePoint3d startPoint() const { return mPoint + mVec * mLower; }
  ZcGePoint3d endPoint() const { return mPoint + mVec * mUpper; }
  ZcGePoint3d midPoint() const { return mPoint + mVec * (0.5 * (mLower + mUpper)); }
  using ZcGeCurve3d::length;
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
class ZcGeRay3d : public ZcGeLinearEnt3d {
public:
  ZcGeRay3d() = default;
  ZcGeRay3d(const ZcGePoint3d& pnt, const ZcGeVector3d& vec) : ZcGeLinearEnt3d(pnt, vec) {}
  ZcGeRay3d(const ZcGePoint3d& pnt1, const ZcGePoint3d& pnt2) : ZcGeLinearEnt3d(pnt1, pnt2 - pnt1) {}

  ZcGe::EntityId type() const override { return ZcGe::kRay3d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kRay3d || ZcGeLinearEnt3d::isKindOf(entType);
  }
  ZcGeEntity3d* copy() const override { return new ZcGeRay3d(*this); }

  ZcGeRay3d& set(const ZcGePoint3d& pnt, const ZcGeVector3d& vec) { mPoint = pnt; mVec = vec; return *this; }
  ZcGeRay3d& set(const ZcGePoint3d& pnt1, const ZcGePoint3d& pnt2) { mPoint = pnt1; mVec = pnt2 - pnt1; return *this; }

  void paramBounds(double& lo, double& hi) const override;

protected:
  void getIntervalImpl(ZcGeInterval& intrvl) const override;
};
