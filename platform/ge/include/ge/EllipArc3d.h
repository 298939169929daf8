// 3D elliptical arc (or full ellipse) in the plane through its centre with
// the normal majorAxis x minorAxis.
//
// The point at parameter t is center + majorRadius cos t majorAxis +
// minorRadius sin t minorAxis, t the eccentric angle in [startAng, endAng].
// The axes are unit vectors at right angles. endAng() is at least startAng()
// and at most a full turn beyond it.
#pragma once

#include <ge/CircArc3d.h>
#include <ge/Curve3d.h>
#include <ge/Plane.h>

class ZcGeLinearEnt3d;

class ZcGeEllipArc3d : public ZcGeCurve3d {
public:
  ZcGeEllipArc3d();  // unit circle about the origin in the XY plane
  explicit ZcGeEllipArc3d(const ZcGeCircArc3d& arc);
  ZcGeEllipArc3d(const ZcGePoint3d& cent, const ZcGeVector3d& majorAxis, const ZcGeVector3d& minorAxis,
                 double majorRadius, double minorRadius);
  ZcGeEllipArc3d(const ZcGePoint3d& cent, const ZcGeVector3d& majorAxis, const ZcGeVector3d& minorAxis,
                 double majorRadius, double minorRadius, double startAngle, double endAngle);

  ZcGe::EntityId type() const override { return ZcGe::kEllipArc3d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kEllipArc3d || entType == ZcGe::kConic3d || ZcGeCurve3d::isKindOf(entType);
  }
  ZcGeEntity3d* copy() const override { return new ZcGeEllipArc3d(*this); }
  ZcGeEllipArc3d& transformBy(const ZcGeMatrix3d& xfm) override;

  // Intersections with a line, ray or segment lying in the ellipse's plane, or
  // crossing it (then at most the crossing point); intn = 0, 1 or 2.
  bool intersectWith(const ZcGeLinearEnt3d& line, int& intn, ZcGePoint3d& p1, ZcGePoint3d& p2,
                     const ZcGeTol& tol = ZcGeContext::gTol) const;

  bool isCircular(const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Strictly inside the full ellipse (and on its plane).
  bool isInside(const ZcGePoint3d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const;

  ZcGePoint3d center() const { return mCenter; }
  double minorRadius() const { return mMinorRadius; }
  double majorRadius() const { return mMajorRadius; }
  ZcGeVector3d minorAxis() const { return mMinorAxis; }
  ZcGeVector3d majorAxis() const { return mMajorAxis; }
  ZcGeVector3d normal() const { return mMajorAxis.crossProduct(mMinorAxis); }
  void getPlane(ZcGePlane& plane) const;
  double startAng() const { return mStartAng; }
  double endAng() const { return mEndAng; }
  ZcGePoint3d startPoint() const { return evalPoint(mStartAng); }
  ZcGePoint3d endPoint() const { return evalPoint(mEndAng); }

  ZcGeEllipArc3d& setCenter(const ZcGePoint3d& cent) { mCenter = cent; return *this; }
  ZcGeEllipArc3d& setMinorRadius(double rad);
  ZcGeEllipArc3d& setMajorRadius(double rad);
  // Axes must not be parallel (otherwise nothing changes); the minor axis is
  // made perpendicular to the major axis within their plane.
  ZcGeEllipArc3d& setAxes(const ZcGeVector3d& majorAxis, const ZcGeVector3d& minorAxis);
  ZcGeEllipArc3d& setAngles(double startAngle, double endAngle);
  ZcGeEllipArc3d& set(const ZcGePoint3d& cent, const ZcGeVector3d& majorAxis, const ZcGeVector3d& minorAxis,
                      double majorRadius, double minorRadius);
  ZcGeEllipArc3d& set(const ZcGePoint3d& cent, const ZcGeVector3d& majorAxis, const ZcGeVector3d& minorAxis,
                      double majorRadius, double minorRadius, double startAngle, double endAngle);
  ZcGeEllipArc3d& set(const ZcGeCircArc3d& arc);

protected:
  void getIntervalImpl(ZcGeInterval& intrvl) const override;
  ZcGePoint3d evalPointImpl(double param, int numDeriv, ZcGeVector3d* derivs) const override;
  void reverseParamImpl() override;
  bool setIntervalImpl(const ZcGeInterval& intrvl) override;
  double closestParamImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  bool isPeriodicImpl(double& period) const override;
  bool isPlanarImpl(ZcGePlane& plane, const ZcGeTol& tol) const override;
  ZcGeBoundBlock3d boundBlockImpl(double fromParam, double toParam) const override;

private:
  ZcGePoint3d mCenter;
  ZcGeVector3d mMajorAxis{1.0, 0.0, 0.0};
  ZcGeVector3d mMinorAxis{0.0, 1.0, 0.0};
  double mMajorRadius = 1.0;
  double mMinorRadius = 1.0;
  double mStartAng = 0.0;
  double mEndAng = ZcGe::kTwoPi;
};
