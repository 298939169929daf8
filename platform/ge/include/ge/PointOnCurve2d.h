// A point of a curve given by the curve and a parameter (2D), with the
// point-entity base.
#pragma once

#include <ge/Entity2d.h>
#include <ge/GeArrays.h>

class ZcGeCurve2d;

// Base of entities that stand for a single point.
class ZcGePointEnt2d : public ZcGeEntity2d {
public:
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kPointEnt2d || ZcGeEntity2d::isKindOf(entType);
  }
  virtual ZcGePoint2d point2d() const = 0;
  operator ZcGePoint2d() const { return point2d(); }

protected:
  ZcGePointEnt2d() = default;
  ZcGePointEnt2d(const ZcGePointEnt2d&) = default;
  ZcGePointEnt2d& operator=(const ZcGePointEnt2d&) = default;
  bool isOnImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const override { return point2d().isEqualTo(pnt, tol); }
};

// The curve is referenced, not owned: it must outlive this object.
class ZcGePointOnCurve2d : public ZcGePointEnt2d {
public:
  ZcGePointOnCurve2d() = default;
  explicit ZcGePointOnCurve2d(const ZcGeCurve2d& crv, double param = 0.0) : mCurve(&crv), mParam(param) {}

  ZcGe::EntityId type() const override { return ZcGe::kPointOnCurve2d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kPointOnCurve2d || ZcGePointEnt2d::isKindOf(entType);
  }
  ZcGeEntity2d* copy() const override { return new ZcGePointOnCurve2d(*this); }
  // The referenced curve is not changed; the object keeps its parameter.
  ZcGePointOnCurve2d& transformBy(const ZcGeMatrix2d&) override { return *this; }
  ZcGePoint2d point2d() const override { return point(); }

  const ZcGeCurve2d* curve() const { return mCurve; }
  double parameter() const { return mParam; }
  // The point at the stored (or given) parameter; the origin without a curve.
  ZcGePoint2d point() const;
  ZcGePoint2d point(double param);
  ZcGePoint2d point(const ZcGeCurve2d& crv, double param);
  // Derivative of the given order (1, 2, ...); the zero vector without a curve.
  ZcGeVector2d deriv(int order) const;
  ZcGeVector2d deriv(int order, double param);
  // Signed curvature (positive turning left); 0 where the speed vanishes.
  double curv() const;
  bool isSingular(const ZcGeTol& tol = ZcGeContext::gTol) const;

  ZcGePointOnCurve2d& setCurve(const ZcGeCurve2d& crv) { mCurve = &crv; return *this; }
  ZcGePointOnCurve2d& setParameter(double param) { mParam = param; return *this; }

private:
  const ZcGeCurve2d* mCurve = nullptr;
  double mParam = 0.0;
};
