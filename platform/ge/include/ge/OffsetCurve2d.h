// The offset of a 2D curve: every point of the base curve moved by a signed
// distance along the curve's left normal (the unit tangent turned a quarter
// turn counter-clockwise), so a positive distance lies to the left of the
// direction of travel. The parameter is the base curve's.
#pragma once

#include <memory>

#include <ge/Curve2d.h>

class ZcGeOffsetCurve2d : public ZcGeCurve2d {
public:
  // The offset keeps its own copy of the base curve.
  ZcGeOffsetCurve2d(const ZcGeCurve2d& baseCurve, double offsetDistance);
  ZcGeOffsetCurve2d(const ZcGeOffsetCurve2d& src);
  ~ZcGeOffsetCurve2d() override;
  ZcGeOffsetCurve2d& operator=(const ZcGeOffsetCurve2d& src);

  ZcGe::EntityId type() const override { return ZcGe::kOffsetCurve2d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kOffsetCurve2d || ZcGeCurve2d::isKindOf(entType);
  }
  ZcGeEntity2d* copy() const override { return new ZcGeOffsetCurve2d(*this); }
  // Transforms the base curve; a uniform scale scales the distance and a
  // reflection moves the offset to the other side.
  ZcGeOffsetCurve2d& transformBy(const ZcGeMatrix2d& xfm) override;

  const ZcGeCurve2d* curve() const { return mBase.get(); }
  double offsetDistance() const { return mDistance; }
  // true: the offset runs in the base curve's direction (always, here).
  bool paramDirection() const { return true; }
  ZcGeOffsetCurve2d& setCurve(const ZcGeCurve2d& baseCurve);
  ZcGeOffsetCurve2d& setOffsetDistance(double distance);

protected:
  void getIntervalImpl(ZcGeInterval& intrvl) const override;
  ZcGePoint2d evalPointImpl(double param, int numDeriv, ZcGeVector2d* derivs) const override;
  void reverseParamImpl() override;
  bool setIntervalImpl(const ZcGeInterval& intrvl) override;
  double closestParamImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const override;

private:
  ZcGeVector2d firstDeriv(double param, ZcGePoint2d* point) const;

  std::unique_ptr<ZcGeCurve2d> mBase;
  double mDistance = 0.0;
};
