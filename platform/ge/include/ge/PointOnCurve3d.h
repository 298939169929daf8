// A point of a curve given by the curve and a parameter (3D), with the
// point-entity base.
#pragma once

#include <ge/Entity3d.h>
#include <ge/GeArrays.h>

// Ties a parameter to a curve it does not own and presents the pair as a point entity. The base
// class routes both the conversion to ZcGePoint3d and the on-entity test through the virtual
// point3d(), which the derived class answers with point().
class ZcGeCurve3d;

class ZcGePointEnt3d : public ZcGeEntity3d {
public:
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kPointEnt3d || ZcGeEntity3d::isKindOf(entType);
  }
  virtual ZcGePoint3d point3d() const = 0;
  // The result is a value, so it does not follow later changes of the entity.
  operator ZcGePoint3d() const { return point3d(); }

protected:
  ZcGePointEnt3d() = default;
  ZcGePointEnt3d(const ZcGePointEnt3d&) = default;
  ZcGePointEnt3d& operator=(const ZcGePointEnt3d&) = default;
  bool isOnImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const override { return point3d().isEqualTo(pnt, tol); }
};

// The curve is referenced, not owned: it must outlive this object.
class ZcGePointOnCurve3d : public ZcGePointEnt3d {
public:
  ZcGePointOnCurve3d() = default;
  explicit ZcGePointOnCurve3d(const ZcGeCurve3d& crv, double param = 0.0) : mCurve(&crv), mParam(param) {}

  ZcGe::EntityId type() const override { return ZcGe::kPointOnCurve3d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kPointOnCurve3d || ZcGePointEnt3d::isKindOf(entType);
  }
  // The copy refers to the same curve, so that curve must outlive the copy too; the caller owns
  // the returned object.
  ZcGeEntity3d* copy() const override { return new ZcGePointOnCurve3d(*this); }
  ZcGePointOnCurve3d& transformBy(const ZcGeMatrix3d&) override { return *this; }
  ZcGePoint3d point3d() const override { return point(); }

  const ZcGeCurve3d* curve() const { return mCurve; }
  double parameter() const { return mParam; }
  ZcGePoint3d point() const;
  ZcGePoint3d point(double param);
  ZcGePoint3d point(const ZcGeCurve3d& crv, double param);
  ZcGeVector3d deriv(int order) const;
  ZcGeVector3d deriv(int order, double param);
  // Curvature magnitude; 0 where the speed vanishes.
  double curv() const;
  bool isSingular(const ZcGeTol& tol = ZcGeContext::gTol) const;

  // mParam stays as it was and is not checked against the new curve: a parameter of 5 remains 5
  // even if that curve runs from 0 to 1.
  ZcGePointOnCurve3d& setCurve(const ZcGeCurve3d& crv) { mCurve = &crv; return *this; }
  ZcGePointOnCurve3d& setParameter(double param) { mParam = param; return *this; }

private:
  const ZcGeCurve3d* mCurve = nullptr;
  double mParam = 0.0;
};
