// Base of the 2D spline curves (polylines and NURBS curves): a piecewise
// polynomial curve given by knots and control points.
#pragma once

#include <ge/Curve2d.h>
#include <ge/KnotVector.h>

class ZcGeSplineEnt2d : public ZcGeCurve2d {
public:
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kSplineEnt2d || ZcGeCurve2d::isKindOf(entType);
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
  ZcGePoint2d startPoint() const { return evalPoint(startParam()); }
  ZcGePoint2d endPoint() const { return evalPoint(endParam()); }
  virtual bool hasFitData() const = 0;
  virtual double knotAt(int idx) const = 0;
  virtual ZcGeSplineEnt2d& setKnotAt(int idx, double val) = 0;
  virtual ZcGePoint2d controlPointAt(int idx) const = 0;
  virtual ZcGeSplineEnt2d& setControlPointAt(int idx, const ZcGePoint2d& pnt) = 0;

protected:
  ZcGeSplineEnt2d() = default;
  ZcGeSplineEnt2d(const ZcGeSplineEnt2d&) = default;
  ZcGeSplineEnt2d& operator=(const ZcGeSplineEnt2d&) = default;
};
