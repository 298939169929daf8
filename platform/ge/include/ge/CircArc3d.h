// 3D circular arc (or full circle) in the plane through its centre normal to
// its normal vector.
//
// Conventions: the parameter is the angle from the reference vector measured
// counter-clockwise about the normal (right hand). startAng() is kept as given
// (it may be negative or beyond 2pi), endAng() >= startAng(), sweep in [0, 2pi];
// setInterval trims or extends on the same angles. The point at t is center +
// radius * (cos t * refVec + sin t * (normal x refVec)). A clockwise arc seen
// from +Z has a normal with negative z.
#pragma once

#include <ge/CircArc2d.h>
#include <ge/Curve3d.h>
#include <ge/LinearEnt3d.h>
#include <ge/Plane.h>

class ZcGeCircArc3d : public ZcGeCurve3d {
public:
  ZcGeCircArc3d();  // unit circle about the origin in the XY plane
  ZcGeCircArc3d(const ZcGePoint3d& cent, const ZcGeVector3d& nrm, double radius);
  ZcGeCircArc3d(const ZcGePoint3d& cent, const ZcGeVector3d& nrm, const ZcGeVector3d& refVec,
                double radius, double startAngle = 0.0, double endAngle = ZcGe::kTwoPi);
  ZcGeCircArc3d(const ZcGePoint3d& startPoint, const ZcGePoint3d& secondPoint, const ZcGePoint3d& endPoint);

  ZcGe::EntityId type() const override { return ZcGe::kCircArc3d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kCircArc3d || ZcGeCurve3d::isKindOf(entType);
  }
  ZcGeEntity3d* copy() const override { return new ZcGeCircArc3d(*this); }
  ZcGeCircArc3d& transformBy(const ZcGeMatrix3d& xfm) override;

  // Closest point of the arc to the point seen along projectDirection.
  // (Inherited generic projClosestPointTo is refined exactly here.)

  // Intersections with a linear entity: in the arc's plane, 0-2 points in the
  // order of increasing parameter along the linear entity; a linear entity
  // crossing the plane gives its single point if that lies on the arc.
  bool intersectWith(const ZcGeLinearEnt3d& line, int& intn, ZcGePoint3d& p1, ZcGePoint3d& p2,
                     const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Intersections with a coplanar arc (order as ZcGeCircArc2d, in this arc's
  // plane frame: p1 left of the centre line seen from this normal); arcs in
  // different planes: the points common to both circles on the planes' line.
  bool intersectWith(const ZcGeCircArc3d& arc, int& intn, ZcGePoint3d& p1, ZcGePoint3d& p2,
                     const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Intersections seen along projDir: the arc and the other entity are
  // projected along projDir onto the arc's plane; reported are the points on
  // this arc (pntOnArc) and the corresponding points on the other entity.
  // False when projDir is zero or parallel to the arc's plane.
  bool projIntersectWith(const ZcGeLinearEnt3d& line, const ZcGeVector3d& projDir, int& numInt,
                         ZcGePoint3d& pntOnArc1, ZcGePoint3d& pntOnArc2, ZcGePoint3d& pntOnLine1,
                         ZcGePoint3d& pntOnLine2, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool projIntersectWith(const ZcGeCircArc3d& arc, const ZcGeVector3d& projDir, int& numInt,
                         ZcGePoint3d& pntOnThis1, ZcGePoint3d& pntOnThis2, ZcGePoint3d& pntOnOther1,
                         ZcGePoint3d& pntOnOther2, const ZcGeTol& tol = ZcGeContext::gTol) const;

  // Tangent line (direction of travel) at a point of the arc; false off the arc.
  bool tangent(const ZcGePoint3d& pnt, ZcGeLine3d& line, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool tangent(const ZcGePoint3d& pnt, ZcGeLine3d& line, const ZcGeTol& tol,
               ZcGe::ErrorCondition& error) const;
  ZcGeVector3d tangentAt(double param) const;

  // The plane of the arc: origin the centre, normal the arc's normal, axes
  // the reference vector and normal x refVec.
  void getPlane(ZcGePlane& plane) const;
  // Inside the full circle: projected onto the plane, closer to the centre than radius - tol.
  bool isInside(const ZcGePoint3d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const;

  ZcGePoint3d center() const { return mCenter; }
  ZcGeVector3d normal() const { return mNormal; }
  ZcGeVector3d refVec() const { return mRefVec; }
  double radius() const { return mRadius; }
  double startAng() const { return mStartAng; }
  double endAng() const { return mEndAng; }
  ZcGePoint3d startPoint() const { return pointAt(mStartAng); }
  ZcGePoint3d endPoint() const { return pointAt(mEndAng); }

  ZcGeCircArc3d& setCenter(const ZcGePoint3d& cent) { mCenter = cent; return *this; }
  // Normal and reference vector together (refVec projected into the plane
  // and normalized). A zero normal, or a refVec parallel to it, is ignored.
  ZcGeCircArc3d& setAxes(const ZcGeVector3d& normal, const ZcGeVector3d& refVec);
  ZcGeCircArc3d& setRadius(double radius);
  ZcGeCircArc3d& setAngles(double startAngle, double endAngle);

  // Full circle; reference vector = normal.perpVector() normalized.
  ZcGeCircArc3d& set(const ZcGePoint3d& cent, const ZcGeVector3d& nrm, double radius);
  ZcGeCircArc3d& set(const ZcGePoint3d& cent, const ZcGeVector3d& nrm, const ZcGeVector3d& refVec,
                     double radius, double startAngle, double endAngle);
  // Arc through three points: normal (second - start) x (end - start) so the
  // arc runs counter-clockwise about it; reference = start - centre; start
  // angle 0. Collinear or coincident points leave the arc unchanged.
  ZcGeCircArc3d& set(const ZcGePoint3d& startPoint, const ZcGePoint3d& secondPoint, const ZcGePoint3d& endPoint);
  ZcGeCircArc3d& set(const ZcGePoint3d& startPoint, const ZcGePoint3d& secondPoint,
                     const ZcGePoint3d& endPoint, ZcGe::ErrorCondition& error);

  bool intersectWithCurve(const ZcGeCurve3d& other, ZcGePoint3dArray& points,
                          const ZcGeTol& tol = ZcGeContext::gTol) const override;

  ZcGePoint3d pointAt(double t) const;
  double paramOfAngle(double ang) const;

protected:
  void getIntervalImpl(ZcGeInterval& intrvl) const override;
  ZcGePoint3d evalPointImpl(double param, int numDeriv, ZcGeVector3d* derivs) const override;
  void reverseParamImpl() override;
  bool setIntervalImpl(const ZcGeInterval& intrvl) override;
  double closestParamImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  double paramAtLengthImpl(double datumParam, double length, bool posParamDir, double tol) const override;
  bool isClosedImpl(const ZcGeTol& tol) const override;
  bool isPeriodicImpl(double& period) const override;
  bool isLinearImpl(ZcGeLine3d& line, const ZcGeTol& tol) const override;
  bool isPlanarImpl(ZcGePlane& plane, const ZcGeTol& tol) const override;
  ZcGeBoundBlock3d boundBlockImpl(double fromParam, double toParam) const override;
  void samplePointsImpl(double fromParam, double toParam, double approxEps,
                        ZcGePoint3dArray& pointArray, ZcGeDoubleArray& paramArray) const override;
  void trimmedOffsetImpl(double distance, const ZcGeVector3d& planeNormal,
                         ZcGeVoidPointerArray& offsetCurveList,
                         ZcGe::OffsetCrvExtType extensionType, const ZcGeTol& tol) const override;
  bool isOnImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const override;

private:
  // The arc as a 2D arc in its own plane frame (centre at origin, ref = X).
  ZcGeCircArc2d planeArc() const;
  ZcGePoint2d toPlane(const ZcGePoint3d& p) const;
  ZcGePoint3d fromPlane(const ZcGePoint2d& p) const;

  ZcGePoint3d mCenter;
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
  ZcGeVector3d mRefVec{1.0, 0.0, 0.0};
  double mRadius = 1.0;
  double mStartAng = 0.0;
  double mEndAng = ZcGe::kTwoPi;
};
