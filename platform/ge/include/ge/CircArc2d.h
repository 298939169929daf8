// 2D circular arc (or full circle).
//
// Conventions: the parameter is the angle from the reference vector, measured
// in the arc's sense (counter-clockwise, or clockwise when isClockWise()).
// startAng() is kept as given (it may be negative or beyond 2pi), endAng() >=
// startAng(), and the sweep endAng() - startAng() is in [0, 2pi] (2pi: full
// circle); setInterval trims or extends on the same angles. The point at
// parameter t is center + radius * (cos t * refVec + sin t * side) with side =
// refVec.perpVector() for a counter-clockwise arc and its negation for a
// clockwise one. Parameters outside [startAng, endAng] evaluate on the circle.
#pragma once

#include <ge/Curve2d.h>
#include <ge/LinearEnt2d.h>

class ZcGeCircArc2d : public ZcGeCurve2d {
public:
  ZcGeCircArc2d();  // unit circle about the origin
  ZcGeCircArc2d(const ZcGePoint2d& cent, double radius);
  ZcGeCircArc2d(const ZcGePoint2d& cent, double radius, double startAngle, double endAngle,
                const ZcGeVector2d& refVec = ZcGeVector2d::kXAxis, bool isClockWise = false);
  ZcGeCircArc2d(const ZcGePoint2d& startPoint, const ZcGePoint2d& point, const ZcGePoint2d& endPoint);
  // bulgeFlag false: bulge = tan(sweep / 4), positive for a counter-clockwise
  // arc; true: bulge is the arc height (sagitta), the sign meaning the same.
  ZcGeCircArc2d(const ZcGePoint2d& startPoint, const ZcGePoint2d& endPoint, double bulge,
                bool bulgeFlag = true);

  ZcGe::EntityId type() const override { return ZcGe::kCircArc2d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kCircArc2d || ZcGeCurve2d::isKindOf(entType);
  }
  ZcGeEntity2d* copy() const override { return new ZcGeCircArc2d(*this); }
  // A reflection (negative determinant) flips the sense. Non-uniform scaling
  // cannot keep a circle: the radius takes the largest axis scale.
  ZcGeCircArc2d& transformBy(const ZcGeMatrix2d& xfm) override;

  // Intersections with a line, ray or segment (bounds of both respected).
  // intn = 0, 1 (tangent or one crossing inside the bounds) or 2. The points
  // are in the order of increasing parameter along the linear entity.
  // Returns false when there is no intersection (intn = 0).
  bool intersectWith(const ZcGeLinearEnt2d& line, int& intn, ZcGePoint2d& p1, ZcGePoint2d& p2,
                     const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Intersections with another arc. With u the unit vector from this centre
  // to the other centre and m the point where the common chord crosses the
  // centre line, p1 = m + h * u.perpVector() (left of the centre line) and
  // p2 = m - h * u.perpVector(); points outside either arc are dropped (the
  // survivor becomes p1). Concentric circles (also coincident ones) give none.
  bool intersectWith(const ZcGeCircArc2d& arc, int& intn, ZcGePoint2d& p1, ZcGePoint2d& p2,
                     const ZcGeTol& tol = ZcGeContext::gTol) const;

  // Tangent line at a point of the circle (direction of travel of the arc);
  // false when the point is not on the arc within tol.
  bool tangent(const ZcGePoint2d& pnt, ZcGeLine2d& line, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool tangent(const ZcGePoint2d& pnt, ZcGeLine2d& line, const ZcGeTol& tol,
               ZcGe::ErrorCondition& status) const;
  // Unit tangent (direction of travel) at a parameter.
  ZcGeVector2d tangentAt(double param) const;

  // Strictly inside the full circle (distance to the centre < radius - tol).
  bool isInside(const ZcGePoint2d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const;

  ZcGePoint2d center() const { return mCenter; }
  double radius() const { return mRadius; }
  double startAng() const { return mStartAng; }
  double endAng() const { return mEndAng; }
  bool isClockWise() const { return mClockWise; }
  ZcGeVector2d refVec() const { return mRefVec; }
  ZcGePoint2d startPoint() const { return pointAt(mStartAng); }
  ZcGePoint2d endPoint() const { return pointAt(mEndAng); }

  ZcGeCircArc2d& setCenter(const ZcGePoint2d& cent) { mCenter = cent; return *this; }
  // The radius is kept as a magnitude.
  ZcGeCircArc2d& setRadius(double radius);
  // Start kept as given; end follows so the sweep is in [0, 2pi]:
  // an end before the start wraps by full turns, a sweep over 2pi is a full circle.
  ZcGeCircArc2d& setAngles(double startAng, double endAng);
  ZcGeCircArc2d& setToComplement();
  // New reference direction (normalized); a zero vector is ignored.
  ZcGeCircArc2d& setRefVec(const ZcGeVector2d& vec);

  ZcGeCircArc2d& set(const ZcGePoint2d& cent, double radius);  // full circle, ref X, CCW
  ZcGeCircArc2d& set(const ZcGePoint2d& cent, double radius, double ang1, double ang2,
                     const ZcGeVector2d& refVec = ZcGeVector2d::kXAxis, bool isClockWise = false);
  // Arc from startPoint through point to endPoint; reference X axis, sense
  // from the turn of the three points. Collinear or coincident points leave
  // the arc unchanged (error = kLinearlyDependentArg1Arg2Arg3 or kEqualArg*).
  ZcGeCircArc2d& set(const ZcGePoint2d& startPoint, const ZcGePoint2d& point, const ZcGePoint2d& endPoint);
  ZcGeCircArc2d& set(const ZcGePoint2d& startPoint, const ZcGePoint2d& point,
                     const ZcGePoint2d& endPoint, ZcGe::ErrorCondition& error);
  // Arc from startPoint to endPoint by bulge (see the constructor). A zero
  // bulge or coincident points leave the arc unchanged.
  ZcGeCircArc2d& set(const ZcGePoint2d& startPoint, const ZcGePoint2d& endPoint, double bulge,
                     bool bulgeFlag = true);
  // Fillet of the given radius tangent to both curves (lines or arcs), the
  // one nearest to param1/param2 on the curves; param1/param2 get the
  // tangent points' parameters; success false when none exists.
  ZcGeCircArc2d& set(const ZcGeCurve2d& curve1, const ZcGeCurve2d& curve2, double radius,
                     double& param1, double& param2, bool& success);

  // Signed bulge tan(sweep / 4): positive for counter-clockwise arcs.
  double bulge() const;

  bool intersectWithCurve(const ZcGeCurve2d& other, ZcGePoint2dArray& points,
                          const ZcGeTol& tol = ZcGeContext::gTol) const override;

  // Point of the circle at the angle t (in the arc's sense, from refVec).
  ZcGePoint2d pointAt(double t) const;
  // Angle in the arc's sense of a direction from the centre, in [0, 2pi).
  double angleOfVector(const ZcGeVector2d& v) const;
  // The parameter of a point of the circle (angle of pnt - center) mapped into
  // [startAng, startAng + 2pi).
  double paramOfAngle(double ang) const;

protected:
  void getIntervalImpl(ZcGeInterval& intrvl) const override;
  ZcGePoint2d evalPointImpl(double param, int numDeriv, ZcGeVector2d* derivs) const override;
  void reverseParamImpl() override;
  bool setIntervalImpl(const ZcGeInterval& intrvl) override;
  double closestParamImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  double paramAtLengthImpl(double datumParam, double length, bool posParamDir, double tol) const override;
  bool isClosedImpl(const ZcGeTol& tol) const override;
  bool isPeriodicImpl(double& period) const override;
  bool isLinearImpl(ZcGeLine2d& line, const ZcGeTol& tol) const override;
  ZcGeBoundBlock2d boundBlockImpl(double fromParam, double toParam) const override;
  void samplePointsImpl(double fromParam, double toParam, double approxEps,
                        ZcGePoint2dArray& pointArray, ZcGeDoubleArray& paramArray) const override;
  void trimmedOffsetImpl(double distance, ZcGeVoidPointerArray& offsetCurveList,
                         ZcGe::OffsetCrvExtType extensionType, const ZcGeTol& tol) const override;
  bool isOnImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const override;

private:
  ZcGePoint2d mCenter;
  double mRadius = 1.0;
  ZcGeVector2d mRefVec{1.0, 0.0};
  double mStartAng = 0.0;
  double mEndAng = ZcGe::kTwoPi;
  bool mClockWise = false;
};
