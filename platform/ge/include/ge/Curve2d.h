// Base of every 2D parametric curve. The whole curve protocol is implemented
// here generically from a few virtual hooks, so any subclass gets correct
// answers; lines and arcs override hooks with exact formulas.
//
// A subclass MUST override:
//   type(), isKindOf(), copy(), transformBy()          (from ZcGeEntity2d)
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
//   boundBlockImpl        default: box of adaptive samples (exact for polygons)
//   samplePointsImpl      default: adaptive subdivision by chord deviation
//   trimmedOffsetImpl     default: no pieces (returns nothing); lines and arcs
//                         override with exact offsets
//   intersectWithCurve    default: false = "no exact method, use a generic one"
//
// Parameters outside the interval of a bounded curve are evaluated on the
// curve's natural extension when the subclass supports it (lines, arcs).
#pragma once

#include <ge/BoundBlock2d.h>
#include <ge/Entity2d.h>
#include <ge/GeArrays.h>
#include <ge/Interval.h>
#include <ge/PointOnCurve2d.h>

class ZcGeLine2d;

class ZcGeCurve2d : public ZcGeEntity2d {
public:
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kCurve2d || ZcGeEntity2d::isKindOf(entType);
  }
  // Same type, same interval, same points at a spread of parameters.
  bool isEqualTo(const ZcGeEntity2d& ent, const ZcGeTol& tol = ZcGeContext::gTol) const override;

  // --- parameter range ---
  void getInterval(ZcGeInterval& intrvl) const { getIntervalImpl(intrvl); }
  void getInterval(ZcGeInterval& intrvl, ZcGePoint2d& start, ZcGePoint2d& end) const;
  ZcGeCurve2d& reverseParam() { reverseParamImpl(); return *this; }
  ZcGeCurve2d& setInterval();  // unbounded, where the curve supports it
  bool setInterval(const ZcGeInterval& intrvl) { return setIntervalImpl(intrvl); }

  // --- evaluation ---
  ZcGePoint2d evalPoint(double param) const { return evalPointImpl(param, 0, nullptr); }
  // derivArray gets numDeriv derivatives (1st, 2nd, ...); the array is cleared first.
  ZcGePoint2d evalPoint(double param, int numDeriv, ZcGeVector2dArray& derivArray) const;

  // --- point queries ---
  double distanceTo(const ZcGePoint2d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const;
  double distanceTo(const ZcGeCurve2d& otherCur, const ZcGeTol& tol = ZcGeContext::gTol) const;
  ZcGePoint2d closestPointTo(const ZcGePoint2d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Closest pair between the two curves: returns the point on this curve and
  // puts the one on otherCurve into pntOnOtherCrv.
  ZcGePoint2d closestPointTo(const ZcGeCurve2d& otherCurve, ZcGePoint2d& pntOnOtherCrv,
                             const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Parameter of the point of the curve closest to pnt (for a point on the
  // curve: its parameter).
  double paramOf(const ZcGePoint2d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const {
    return closestParamImpl(pnt, tol);
  }
  using ZcGeEntity2d::isOn;
  bool isOn(const ZcGePoint2d& pnt, double& param, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Parameter inside the interval (within the interval's own tolerance).
  bool isOn(double param, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Points of the curve where the normal passes through pnt, the nearest
  // first (feet of perpendiculars), searched over the curve's interval.
  void getNormalPoints(const ZcGePoint2d& pnt, ZcGePoint2dArray& feet, ZcGeDoubleArray& params,
                       const ZcGeTol& tol = ZcGeContext::gTol) const;

  // The point of the curve where the normal passes through pnt, nearest (by
  // parameter) to the parameter pntOnCrv holds when it already refers to
  // this curve, else nearest to pnt; pntOnCrv then refers to this curve.
  // For a linear entity the foot of the perpendicular, within its bounds.
  // False when no such point exists.
  bool getNormalPoint(const ZcGePoint2d& pnt, ZcGePointOnCurve2d& pntOnCrv,
                      const ZcGeTol& tol = ZcGeContext::gTol) const;
  // The closest point as a point on this curve.
  void getClosestPointTo(const ZcGePoint2d& pnt, ZcGePointOnCurve2d& pntOnCrv,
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
  // Signed area between the curve piece and the chord closing it (positive
  // for a counter-clockwise loop); false for an unbounded range.
  bool area(double startParam, double endParam, double& value,
            const ZcGeTol& tol = ZcGeContext::gTol) const;

  // --- classification ---
  bool isClosed(const ZcGeTol& tol = ZcGeContext::gTol) const { return isClosedImpl(tol); }
  bool isPeriodic(double& period) const { return isPeriodicImpl(period); }
  bool isLinear(ZcGeLine2d& line, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Degenerate: the curve shrinks to a point within tol (degenerateType =
  // kPointEnt2d) or, for a curve that is not linear, to a straight line
  // (kLine2d is not reported; only points are degenerate here).
  bool isDegenerate(ZcGe::EntityId& degenerateType, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool hasStartPoint(ZcGePoint2d& startPnt) const;
  bool hasEndPoint(ZcGePoint2d& endPnt) const;

  // --- pieces ---
  // Two new curves (caller owns) split at param: piece1 up to it, piece2
  // from it. A param at or before the start gives piece1 = null and piece2 a
  // copy; at or after the end, piece1 a copy and piece2 = null. Both null when
  // the curve cannot be re-bounded.
  void getSplitCurves(double param, ZcGeCurve2d*& piece1, ZcGeCurve2d*& piece2) const;
  // Components of a compound curve; false (nothing added) for a simple curve.
  // newExplodedCurve[i] != 0 means the caller owns explodedCurves[i].
  virtual bool explode(ZcGeVoidPointerArray& explodedCurves, ZcGeIntArray& newExplodedCurve,
                       const ZcGeInterval* intrvl = nullptr) const;
  // Curves offset by distance (positive: to the left of the direction of
  // travel, i.e. perpVector of the tangent). New curves, caller owns; each
  // entry is a ZcGeCurve2d*. The extension type applies where pieces meet.
  void getTrimmedOffset(double distance, ZcGeVoidPointerArray& offsetCurveList,
                        ZcGe::OffsetCrvExtType extensionType = ZcGe::kFillet,
                        const ZcGeTol& tol = ZcGeContext::gTol) const {
    trimmedOffsetImpl(distance, offsetCurveList, extensionType, tol);
  }

  // --- bounds and sampling ---
  ZcGeBoundBlock2d boundBlock() const;
  ZcGeBoundBlock2d boundBlock(const ZcGeInterval& range) const;
  ZcGeBoundBlock2d orthoBoundBlock() const { return boundBlock(); }
  ZcGeBoundBlock2d orthoBoundBlock(const ZcGeInterval& range) const { return boundBlock(range); }

  // numSample points at equal parameter steps from start to end (both
  // included; 1 sample gives the start). The array is cleared first; nothing
  // for an unbounded curve or numSample < 1.
  void getSamplePoints(int numSample, ZcGePoint2dArray& pointArray) const;
  void getSamplePoints(int numSample, ZcGePoint2dArray& pointArray, ZcGeDoubleArray& paramArray) const;
  // Points from fromParam to toParam (both included) such that no chord
  // between consecutive points deviates from the curve by more than
  // approxEps. Arrays are cleared first.
  void getSamplePoints(double fromParam, double toParam, double approxEps,
                       ZcGePoint2dArray& pointArray, ZcGeDoubleArray& paramArray) const {
    samplePointsImpl(fromParam, toParam, approxEps, pointArray, paramArray);
  }

  // Exact intersection with another curve when this class knows one for the
  // other curve's type: returns true and appends the points (possibly none);
  // returns false when no exact method exists, so a generic intersector must
  // be used. Overlaps are not reported as points.
  virtual bool intersectWithCurve(const ZcGeCurve2d& other, ZcGePoint2dArray& points,
                                  const ZcGeTol& tol = ZcGeContext::gTol) const;

protected:
  ZcGeCurve2d() = default;
  ZcGeCurve2d(const ZcGeCurve2d&) = default;
  ZcGeCurve2d& operator=(const ZcGeCurve2d&) = default;

  // Required hooks.
  virtual void getIntervalImpl(ZcGeInterval& intrvl) const = 0;
  // derivs points to numDeriv vectors to fill (null when numDeriv == 0).
  virtual ZcGePoint2d evalPointImpl(double param, int numDeriv, ZcGeVector2d* derivs) const = 0;
  virtual void reverseParamImpl() = 0;

  // Optional hooks with generic defaults.
  virtual bool setIntervalImpl(const ZcGeInterval& intrvl);
  virtual double closestParamImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const;
  virtual double lengthImpl(double fromParam, double toParam, double tol) const;
  virtual double paramAtLengthImpl(double datumParam, double length, bool posParamDir, double tol) const;
  virtual bool isClosedImpl(const ZcGeTol& tol) const;
  virtual bool isPeriodicImpl(double& period) const;
  virtual bool isLinearImpl(ZcGeLine2d& line, const ZcGeTol& tol) const;
  virtual ZcGeBoundBlock2d boundBlockImpl(double fromParam, double toParam) const;
  virtual void samplePointsImpl(double fromParam, double toParam, double approxEps,
                                ZcGePoint2dArray& pointArray, ZcGeDoubleArray& paramArray) const;
  virtual void trimmedOffsetImpl(double distance, ZcGeVoidPointerArray& offsetCurveList,
                                 ZcGe::OffsetCrvExtType extensionType, const ZcGeTol& tol) const;
  bool isOnImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const override;

  // Helpers for subclasses: the interval clamped to finite values (an
  // unbounded side becomes +-1e6 units of parameter around the other bound).
  void finiteRange(double& lower, double& upper) const;
};
