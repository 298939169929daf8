// Base of every 3D parametric curve. The whole curve protocol is implemented
// here generically from a few virtual hooks, so any subclass gets correct
// answers; lines and arcs override hooks with exact formulas.
//
// A subclass MUST override:
//   type(), isKindOf(), copy(), transformBy()          (from ZcGeEntity3d)
//   getIntervalImpl(ZcGeInterval&)                       parameter range
//   evalPointImpl(param, numDeriv, derivs)               point and derivatives
//   reverseParamImpl()                                   flip the parameter direction
// and SHOULD override (the defaults below are generic, numeric and correct,
// but slower or weaker):
//   setIntervalImpl       default: false (curve cannot be re-bounded; then
//                         getSplitCurves cannot split either)
//   closestParamImpl      default: sampling + Newton refinement
//   lengthImpl            default: adaptive Gauss-Legendre quadrature of |C'|
//   paramAtLengthImpl     default: Newton on lengthImpl with bisection guard
//   isClosedImpl          default: bounded and start == end within tol
//   isPeriodicImpl        default: false
//   isLinearImpl          default: samples all on the start-end line
//   isPlanarImpl          default: samples all on one fitted plane
//   boundBlockImpl        default: box of adaptive samples (exact for polygons)
//   samplePointsImpl      default: adaptive subdivision by chord deviation
//   trimmedOffsetImpl     default: no pieces (returns nothing); lines and arcs
//                         override with exact offsets
//   intersectWithCurve    default: false = "no exact method, use a generic one"
//
// Parameters outside the interval of a bounded curve are evaluated on the
// curve's natural extension when the subclass supports it (lines, arcs).
#pragma once

#include <ge/BoundBlock3d.h>
#include <ge/Entity3d.h>
#include <ge/GeArrays.h>
#include <ge/Interval.h>
#include <ge/PointOnCurve3d.h>
#include <ge/Plane.h>

class ZcGeLine3d;

class ZcGeCurve3d : public ZcGeEntity3d {
public:
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kCurve3d || ZcGeEntity3d::isKindOf(entType);
  }
  // Same type, same interval, same points at a spread of parameters.
  bool isEqualTo(const ZcGeEntity3d& ent, const ZcGeTol& tol = ZcGeContext::gTol) const override;

  // --- parameter range ---
  void getInterval(ZcGeInterval& intrvl) const { getIntervalImpl(intrvl); }
  void getInterval(ZcGeInterval& intrvl, ZcGePoint3d& start, ZcGePoint3d& end) const;
  ZcGeCurve3d& reverseParam() { reverseParamImpl(); return *this; }
  ZcGeCurve3d& setInterval();  // unbounded, where the curve supports it
  bool setInterval(const ZcGeInterval& intrvl) { return setIntervalImpl(intrvl); }

  // --- evaluation ---
  ZcGePoint3d evalPoint(double param) const { return evalPointImpl(param, 0, nullptr); }
  // derivArray gets numDeriv derivatives (1st, 2nd, ...); the array is cleared first.
  ZcGePoint3d evalPoint(double param, int numDeriv, ZcGeVector3dArray& derivArray) const;

  // --- point queries ---
  double distanceTo(const ZcGePoint3d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const;
  double distanceTo(const ZcGeCurve3d& otherCur, const ZcGeTol& tol = ZcGeContext::gTol) const;
  ZcGePoint3d closestPointTo(const ZcGePoint3d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Closest pair between the two curves: returns the point on this curve and
  // puts the one on otherCurve into pntOnOtherCrv.
  ZcGePoint3d closestPointTo(const ZcGeCurve3d& otherCurve, ZcGePoint3d& pntOnOtherCrv,
                             const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Parameter of the point of the curve closest to pnt (for a point on the
  // curve: its parameter).
  double paramOf(const ZcGePoint3d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const {
    return closestParamImpl(pnt, tol);
  }
  using ZcGeEntity3d::isOn;
  bool isOn(const ZcGePoint3d& pnt, double& param, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Parameter inside the interval (within the interval's own tolerance).
  bool isOn(double param, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Points of the curve where the normal passes through pnt, the nearest
  // first (feet of perpendiculars), searched over the curve's interval.
  void getNormalPoints(const ZcGePoint3d& pnt, ZcGePoint3dArray& feet, ZcGeDoubleArray& params,
                       const ZcGeTol& tol = ZcGeContext::gTol) const;

  // The point of the curve where the normal passes through pnt, nearest (by
  // parameter) to the parameter pntOnCrv holds when it already refers to
  // this curve, else nearest to pnt; pntOnCrv then refers to this curve.
  // For a linear entity the foot of the perpendicular, within its bounds.
  // False when no such point exists.
  bool getNormalPoint(const ZcGePoint3d& pnt, ZcGePointOnCurve3d& pntOnCrv,
                      const ZcGeTol& tol = ZcGeContext::gTol) const;
  // The closest point as a point on this curve.
  void getClosestPointTo(const ZcGePoint3d& pnt, ZcGePointOnCurve3d& pntOnCrv,
                         const ZcGeTol& tol = ZcGeContext::gTol) const;

  // --- length ---
  // Arc length between two parameters (always >= 0). tol is the requested accuracy.
  double length(double fromParam, double toParam, double tol = ZcGeContext::gTol.equalPoint()) const;
  // Length of the whole curve; -1 for a curve unbounded at either end.
  double length() const;
  // The parameter at the given arc length from datumParam, going with
  // (posParamDir) or against the parameter direction.
  double paramAtLength(double datumParam, double length, bool posParamDir = true,
                       double tol = ZcGeContext::gTol.equalPoint()) const {
    return paramAtLengthImpl(datumParam, length, posParamDir, tol);
  }
  // Area between the planar curve piece and the chord closing it (magnitude);
  // false for an unbounded range or a curve that is not planar.
  bool area(double startParam, double endParam, double& value,
            const ZcGeTol& tol = ZcGeContext::gTol) const;

  // --- classification ---
  bool isClosed(const ZcGeTol& tol = ZcGeContext::gTol) const { return isClosedImpl(tol); }
  bool isPeriodic(double& period) const { return isPeriodicImpl(period); }
  bool isLinear(ZcGeLine3d& line, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Degenerate: the curve shrinks to a point within tol (degenerateType =
  // kPointEnt3d) or, for a curve that is not linear, to a straight line
  // (kLine3d is not reported; only points are degenerate here).
  bool isDegenerate(ZcGe::EntityId& degenerateType, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool hasStartPoint(ZcGePoint3d& startPnt) const;
  bool hasEndPoint(ZcGePoint3d& endPnt) const;

  // --- pieces ---
  // Two new curves (caller owns) split at param: piece1 up to it, piece2
  // from it. A param at or before the start gives piece1 = null and piece2 a
  // copy; at or after the end, piece1 a copy and piece2 = null. Both null when
  // the curve cannot be re-bounded.
  void getSplitCurves(double param, ZcGeCurve3d*& piece1, ZcGeCurve3d*& piece2) const;
  // Components of a compound curve; false (nothing added) for a simple curve.
  // newExplodedCurve[i] != 0 means the caller owns explodedCurves[i].
  virtual bool explode(ZcGeVoidPointerArray& explodedCurves, ZcGeIntArray& newExplodedCurve,
                       const ZcGeInterval* intrvl = nullptr) const;
  // Curves offset by distance in the plane with the given normal (positive:
  // towards planeNormal x tangent, i.e. left of the travel direction seen from
  // the normal). New curves, caller owns; each entry is a ZcGeCurve3d*.
  void getTrimmedOffset(double distance, const ZcGeVector3d& planeNormal,
                        ZcGeVoidPointerArray& offsetCurveList,
                        ZcGe::OffsetCrvExtType extensionType = ZcGe::kFillet,
                        const ZcGeTol& tol = ZcGeContext::gTol) const {
    trimmedOffsetImpl(distance, planeNormal, offsetCurveList, extensionType, tol);
  }

  // --- planarity and projection ---
  // The plane of a planar curve; a linear curve reports a plane containing it.
  bool isPlanar(ZcGePlane& plane, const ZcGeTol& tol = ZcGeContext::gTol) const { return isPlanarImpl(plane, tol); }
  bool isCoplanarWith(const ZcGeCurve3d& curve, ZcGePlane& plane,
                      const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Closest point seen along projectDirection: the point of the curve whose
  // projection (along the direction onto a plane normal to it) is closest to
  // the projection of pnt.
  ZcGePoint3d projClosestPointTo(const ZcGePoint3d& pnt, const ZcGeVector3d& projectDirection,
                                 const ZcGeTol& tol = ZcGeContext::gTol) const;

  // --- bounds and sampling ---
  ZcGeBoundBlock3d boundBlock() const;
  ZcGeBoundBlock3d boundBlock(const ZcGeInterval& range) const;
  ZcGeBoundBlock3d orthoBoundBlock() const { return boundBlock(); }
  ZcGeBoundBlock3d orthoBoundBlock(const ZcGeInterval& range) const { return boundBlock(range); }

  // numSample points at equal parameter steps from start to end (both
  // included; 1 sample gives the start). The array is cleared first; nothing
  // for an unbounded curve or numSample < 1.
  void getSamplePoints(int numSample, ZcGePoint3dArray& pointArray) const;
  void getSamplePoints(int numSample, ZcGePoint3dArray& pointArray, ZcGeDoubleArray& paramArray) const;
  // Points from fromParam to toParam (both included) such that no chord
  // between consecutive points deviates from the curve by more than
  // approxEps. Arrays are cleared first.
  void getSamplePoints(double fromParam, double toParam, double approxEps,
                       ZcGePoint3dArray& pointArray, ZcGeDoubleArray& paramArray) const {
    samplePointsImpl(fromParam, toParam, approxEps, pointArray, paramArray);
  }

  // Exact intersection with another curve when this class knows one for the
  // other curve's type: returns true and appends the points (possibly none);
  // returns false when no exact method exists, so a generic intersector must
  // be used. Overlaps are not reported as points.
  virtual bool intersectWithCurve(const ZcGeCurve3d& other, ZcGePoint3dArray& points,
                                  const ZcGeTol& tol = ZcGeContext::gTol) const;

protected:
  ZcGeCurve3d() = default;
  ZcGeCurve3d(const ZcGeCurve3d&) = default;
  ZcGeCurve3d& operator=(const ZcGeCurve3d&) = default;

  // Required hooks.
  virtual void getIntervalImpl(ZcGeInterval& intrvl) const = 0;
  // derivs points to numDeriv vectors to fill (null when numDeriv == 0).
  virtual ZcGePoint3d evalPointImpl(double param, int numDeriv, ZcGeVector3d* derivs) const = 0;
  virtual void reverseParamImpl() = 0;

  // Optional hooks with generic defaults.
  virtual bool setIntervalImpl(const ZcGeInterval& intrvl);
  virtual double closestParamImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const;
  virtual double lengthImpl(double fromParam, double toParam, double tol) const;
  virtual double paramAtLengthImpl(double datumParam, double length, bool posParamDir, double tol) const;
  virtual bool isClosedImpl(const ZcGeTol& tol) const;
  virtual bool isPeriodicImpl(double& period) const;
  virtual bool isLinearImpl(ZcGeLine3d& line, const ZcGeTol& tol) const;
  virtual ZcGeBoundBlock3d boundBlockImpl(double fromParam, double toParam) const;
  virtual void samplePointsImpl(double fromParam, double toParam, double approxEps,
                                ZcGePoint3dArray& pointArray, ZcGeDoubleArray& paramArray) const;
  virtual void trimmedOffsetImpl(double distance, const ZcGeVector3d& planeNormal,
                                 ZcGeVoidPointerArray& offsetCurveList,
                                 ZcGe::OffsetCrvExtType extensionType, const ZcGeTol& tol) const;
  // Default: fits a plane to samples and checks all samples lie on it.
  virtual bool isPlanarImpl(ZcGePlane& plane, const ZcGeTol& tol) const;
  bool isOnImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const override;

  // Helpers for subclasses: the interval clamped to finite values (an
  // unbounded side becomes +-1e6 units of parameter around the other bound).
  void finiteRange(double& lower, double& upper) const;
};
