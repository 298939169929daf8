// Planar surfaces: the planar-entity base and the unbounded plane.
#pragma once

#include <ge/Entity3d.h>
#include <ge/Point2d.h>

class ZcGeLinearEnt3d;
class ZcGeLine3d;

// A plane given by an origin and two independent in-plane axes. Surface
// parameters (u, v) give the point origin + u * uAxis + v * vAxis; the normal is
// uAxis x vAxis, normalized.
class ZcGePlanarEnt : public ZcGeEntity3d {
public:
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kPlanarEnt || entType == ZcGe::kSurface || ZcGeEntity3d::isKindOf(entType);
  }
  ZcGeEntity3d& transformBy(const ZcGeMatrix3d& xfm) override;

  ZcGePoint3d pointOnPlane() const { return mOrigin; }
  ZcGeVector3d normal() const;
  // a x + b y + c z + d = 0 with (a, b, c) the unit normal.
  void getCoefficients(double& a, double& b, double& c, double& d) const;
  void getCoordSystem(ZcGePoint3d& origin, ZcGeVector3d& axis1, ZcGeVector3d& axis2) const;

  ZcGePoint3d closestPointTo(const ZcGePoint3d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const;
  double distanceTo(const ZcGePoint3d& pnt) const;
  // Surface parameters (u, v) of the point's orthogonal projection.
  ZcGePoint2d paramOf(const ZcGePoint3d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const;
  ZcGePoint3d evalPoint(const ZcGePoint2d& param) const;
  // Projection of pnt along dir onto the plane; false (projPnt untouched)
  // when dir is zero or parallel to the plane.
  bool project(const ZcGePoint3d& pnt, const ZcGeVector3d& dir, ZcGePoint3d& projPnt,
               const ZcGeTol& tol = ZcGeContext::gTol) const;

  // One point of intersection with a line, ray or segment; false when parallel
  // (in-plane included) or when a bounded entity does not reach the plane.
  bool intersectWith(const ZcGeLinearEnt3d& linEnt, ZcGePoint3d& pnt,
                     const ZcGeTol& tol = ZcGeContext::gTol) const;

  bool isParallelTo(const ZcGeLinearEnt3d& linEnt, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isParallelTo(const ZcGePlanarEnt& otherPlnEnt, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isPerpendicularTo(const ZcGeLinearEnt3d& linEnt, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isPerpendicularTo(const ZcGePlanarEnt& linEnt, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isCoplanarTo(const ZcGePlanarEnt& otherPlnEnt, const ZcGeTol& tol = ZcGeContext::gTol) const;

protected:
  ZcGePlanarEnt();
  ZcGePlanarEnt(const ZcGePoint3d& origin, const ZcGeVector3d& uAxis, const ZcGeVector3d& vAxis)
      : mOrigin(origin), mU(uAxis), mV(vAxis) {}
  bool isOnImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const override;

  ZcGePoint3d mOrigin;
  ZcGeVector3d mU;
  ZcGeVector3d mV;
};

class ZcGePlane : public ZcGePlanarEnt {
public:
  static const ZcGePlane kXYPlane;
  static const ZcGePlane kYZPlane;
  static const ZcGePlane kZXPlane;

  ZcGePlane();  // the XY plane
  // Plane through origin with the normal; axes are the arbitrary-axis frame of
  // the normal (uAxis = normal.perpVector() normalized, vAxis = normal x uAxis).
  // A zero normal gives the XY plane through origin.
  ZcGePlane(const ZcGePoint3d& origin, const ZcGeVector3d& normal);
  // Plane through origin spanned by the two axes (dependent axes: XY plane through origin).
  ZcGePlane(const ZcGePoint3d& origin, const ZcGeVector3d& uAxis, const ZcGeVector3d& vAxis);
  // Plane through three points: origin org, uAxis = pntU - org, vAxis = pntV - org
  // (collinear points: XY plane through org).
  ZcGePlane(const ZcGePoint3d& pntU, const ZcGePoint3d& org, const ZcGePoint3d& pntV);
  // a x + b y + c z + d = 0.
  ZcGePlane(double a, double b, double c, double d);

  ZcGe::EntityId type() const override { return ZcGe::kPlane; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kPlane || ZcGePlanarEnt::isKindOf(entType);
  }
  ZcGeEntity3d* copy() const override { return new ZcGePlane(*this); }
  bool isEqualTo(const ZcGeEntity3d& ent, const ZcGeTol& tol = ZcGeContext::gTol) const override;

  double signedDistanceTo(const ZcGePoint3d& pnt) const;
  // The line common to both planes; false when parallel.
  bool intersectWith(const ZcGePlane& otherPln, ZcGeLine3d& resLine,
                     const ZcGeTol& tol = ZcGeContext::gTol) const;
  using ZcGePlanarEnt::intersectWith;

  // Each set returns false, leaving the plane unchanged, for degenerate input
  // (zero normal, dependent axes, collinear points, a = b = c = 0).
  bool set(const ZcGePoint3d& pnt, const ZcGeVector3d& normal);
  bool set(const ZcGePoint3d& pntU, const ZcGePoint3d& org, const ZcGePoint3d& pntV);
  bool set(double a, double b, double c, double d);
  bool set(const ZcGePoint3d& org, const ZcGeVector3d& uAxis, const ZcGeVector3d& vAxis);
};
