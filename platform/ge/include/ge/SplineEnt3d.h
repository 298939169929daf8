// Base of the 3D spline curves (polylines and NURBS curves): a piecewise
// polynomial curve given by knots and control points.
#pragma once

#include <ge/Curve3d.h>
#include <ge/KnotVector.h>

class ZcGeSplineEnt3d : public ZcGeCurve3d {
public:
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kSplineEnt3d || ZcGeCurve3d::isKindOf(entType);
  }

  virtual bool isRational() const = 0;
  virtual int degree() const = 0;
  int order() const { return degree() + 1; }
  virtual int numKnots() const = 0;
  virtual const ZcGeKnotVector& knots() const = 0;
  virtual int numControlPoints() const = 0;
  // Continuity order at knot idx: degree minus the knot's multiplicity (-1 for
  // an index out of range).
  int continuityAtKnot(int idx, const ZcGeTol& tol = ZcGeContext::gTol) const {
    (void)tol;
    const ZcGeKnotVector& k = knots();
    if (idx < 0 || idx >= k.length()) return -1;
    return degree() - k.multiplicityAt(idx);
  }
  double startParam() const { ZcGeInterval i; getInterval(i); return i.lowerBound(); }
  double endParam() const { ZcGeInterval i; getInterval(i); return i.upperBound(); }
  ZcGePoint3d startPoint() const { return evalPoint(startParam()); }
  ZcGePoint3d endPoint() const { return evalPoint(endParam()); }
  virtual bool hasFitData() const = 0;
  virtual double knotAt(int idx) const = 0;
  virtual ZcGeSplineEnt3d& setKnotAt(int idx, double val) = 0;
  virtual ZcGePoint3d controlPointAt(int idx) const = 0;
  virtual ZcGeSplineEnt3d& setControlPointAt(int idx, const ZcGePoint3d& pnt) = 0;

protected:
  ZcGeSplineEnt3d() = default;
  ZcGeSplineEnt3d(const ZcGeSplineEnt3d&) = default;
  ZcGeSplineEnt3d& operator=(const ZcGeSplineEnt3d&) = default;
};
