// 2D elliptical arc (or full ellipse).
//
// The point at parameter t is center + majorRadius cos t majorAxis +
// minorRadius sin t minorAxis, t the eccentric angle in [startAng, endAng].
// The axes are unit vectors at right angles; the arc runs clockwise when the
// minor axis lies clockwise from the major axis (isClockWise). endAng() is at
// least startAng() and at most a full turn beyond it.
#pragma once

#include <ge/CircArc2d.h>
#include <ge/Curve2d.h>

class ZcGeLinearEnt2d;

class ZcGeEllipArc2d : public ZcGeCurve2d {
public:
  ZcGeEllipArc2d();  // unit circle about the origin
  explicit ZcGeEllipArc2d(const ZcGeCircArc2d& arc);
  ZcGeEllipArc2d(const ZcGePoint2d& cent, const ZcGeVector2d& majorAxis, const ZcGeVector2d& minorAxis,
                 double majorRadius, double minorRadius);
  ZcGeEllipArc2d(const ZcGePoint2d& cent, const ZcGeVector2d& majorAxis, const ZcGeVector2d& minorAxis,
                 double majorRadius, double minorRadius, double startAngle, double endAngle);

  ZcGe::EntityId type() const override { return ZcGe::kEllipArc2d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kEllipArc2d || entType == ZcGe::kConic2d || ZcGeCurve2d::isKindOf(entType);
  }
  ZcGeEntity2d* copy() const override { return new ZcGeEllipArc2d(*this); }
  ZcGeEllipArc2d& transformBy(const ZcGeMatrix2d& xfm) override;

  // Intersections with a line, ray or segment (bounds of both respected);
  // intn = 0, 1 or 2, points in the order of the linear entity's parameter.
  bool intersectWith(const ZcGeLinearEnt2d& line, int& intn, ZcGePoint2d& p1, ZcGePoint2d& p2,
                     const ZcGeTol& tol = ZcGeContext::gTol) const;

  // Both radii equal within tol.equalPoint().
  bool isCircular(const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Strictly inside the full ellipse.
  bool isInside(const ZcGePoint2d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const;

  ZcGePoint2d center() const { return mCenter; }
  double minorRadius() const { return mMinorRadius; }
  double majorRadius() const { return mMajorRadius; }
  ZcGeVector2d minorAxis() const { return mMinorAxis; }
  ZcGeVector2d majorAxis() const { return mMajorAxis; }
  double startAng() const { return mStartAng; }
  double endAng() const { return mEndAng; }
  ZcGePoint2d startPoint() const { return evalPoint(mStartAng); }
  ZcGePoint2d endPoint() const { return evalPoint(mEndAng); }
  bool isClockWise() const { return mMajorAxis.crossProduct(mMinorAxis) < 0.0; }

  ZcGeEllipArc2d& setCenter(const ZcGePoint2d& cent) { mCenter = cent; return *this; }
  // Negative radii are taken by magnitude.
  ZcGeEllipArc2d& setMinorRadius(double rad);
  ZcGeEllipArc2d& setMajorRadius(double rad);
  // A zero major axis is ignored; the minor axis only gives the sense (it is
  // made perpendicular to the major axis).
  ZcGeEllipArc2d& setAxes(const ZcGeVector2d& majorAxis, const ZcGeVector2d& minorAxis);
  // The end angle is brought to at most one full turn after the start angle.
  ZcGeEllipArc2d& setAngles(double startAngle, double endAngle);
  ZcGeEllipArc2d& set(const ZcGePoint2d& cent, const ZcGeVector2d& majorAxis, const ZcGeVector2d& minorAxis,
                      double majorRadius, double minorRadius);
  ZcGeEllipArc2d& set(const ZcGePoint2d& cent, const ZcGeVector2d& majorAxis, const ZcGeVector2d& minorAxis,
                      double majorRadius, double minorRadius, double startAngle, double endAngle);
  // The same curve as the circular arc, with the same parameters.
  ZcGeEllipArc2d& set(const ZcGeCircArc2d& arc);

  bool intersectWithCurve(const ZcGeCurve2d& other, ZcGePoint2dArray& points,
                          const ZcGeTol& tol = ZcGeContext::gTol) const override;

protected:
  void getIntervalImpl(ZcGeInterval& intrvl) const override;
  ZcGePoint2d evalPointImpl(double param, int numDeriv, ZcGeVector2d* derivs) const override;
  void reverseParamImpl() override;
  bool setIntervalImpl(const ZcGeInterval& intrvl) override;
  double closestParamImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  bool isPeriodicImpl(double& period) const override;
  ZcGeBoundBlock2d boundBlockImpl(double fromParam, double toParam) const override;

private:
  ZcGePoint2d mCenter;
  ZcGeVector2d mMajorAxis{1.0, 0.0};
  ZcGeVector2d mMinorAxis{0.0, 1.0};
  double mMajorRadius = 1.0;
  double mMinorRadius = 1.0;
  double mStartAng = 0.0;
  double mEndAng = ZcGe::kTwoPi;
};
