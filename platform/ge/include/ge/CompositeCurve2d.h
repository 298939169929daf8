// A chain of 2D curves (line segments, arcs, any bounded curves) traversed
// one after the other. Each component should start where the previous one
// ends; the chain does not check it.
//
// Parameters: the composite's parameter runs over the concatenation of the
// components' parameter intervals. A new composite starts at 0, and component
// i covers [S_i, S_i + L_i] where L_i is the length of its own interval and
// S_i the sum of the earlier lengths; the local parameter of a global one is
// lower_i + (global - S_i). globalToLocalParam / localToGlobalParam convert.
// A parameter on the shared end of two components belongs to the later one.
//
// The composite owns its components. Unbounded curves cannot take part in a
// chain and are left out. Length and point-at-distance queries use cumulative
// lengths with a binary search; closest-point queries a box tree over the
// components; both are built on first use and dropped by every edit.
#pragma once

#include <memory>
#include <vector>

#include <ge/Curve2d.h>

namespace kxp { template <int D> struct CompositeIndex; }

class ZcGeCompositeCurve2d : public ZcGeCurve2d {
public:
  ZcGeCompositeCurve2d();
  ZcGeCompositeCurve2d(const ZcGeCompositeCurve2d& src);
  // The entries are ZcGeCurve2d*; the composite stores copies.
  explicit ZcGeCompositeCurve2d(const ZcGeVoidPointerArray& curveList);
  // Where isOwnerOfCurves[i] is non-zero the composite takes curve i itself
  // (and deletes it later); elsewhere it stores a copy.
  ZcGeCompositeCurve2d(const ZcGeVoidPointerArray& curveList, const ZcGeIntArray& isOwnerOfCurves);
  ~ZcGeCompositeCurve2d() override;
  ZcGeCompositeCurve2d& operator=(const ZcGeCompositeCurve2d& src);

  ZcGe::EntityId type() const override { return ZcGe::kCompositeCrv2d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kCompositeCrv2d || ZcGeCurve2d::isKindOf(entType);
  }
  ZcGeEntity2d* copy() const override { return new ZcGeCompositeCurve2d(*this); }
  ZcGeCompositeCurve2d& transformBy(const ZcGeMatrix2d& xfm) override;

  // Pointers (ZcGeCurve2d*) to the composite's own components, in order. They
  // stay owned by the composite and valid until it is changed or destroyed.
  void getCurveList(ZcGeVoidPointerArray& curveList) const;
  ZcGeCompositeCurve2d& setCurveList(const ZcGeVoidPointerArray& curveList);
  ZcGeCompositeCurve2d& setCurveList(const ZcGeVoidPointerArray& curveList, const ZcGeIntArray& isOwnerOfCurves);
  int numCurves() const { return static_cast<int>(mCurves.size()); }
  const ZcGeCurve2d* curveAt(int i) const;

  // The component (crvNum) and its own parameter for a composite parameter;
  // parameters beyond the ends map onto the first or last component.
  // crvNum is -1 (and the result 0) for an empty composite.
  double globalToLocalParam(double param, int& crvNum) const;
  // The composite parameter of a component's own parameter; 0 for a bad index.
  double localToGlobalParam(double param, int crvNum) const;

  // Copies of the components (within intrvl when given, trimmed to it).
  bool explode(ZcGeVoidPointerArray& explodedCurves, ZcGeIntArray& newExplodedCurve,
               const ZcGeInterval* intrvl = nullptr) const override;

protected:
  void getIntervalImpl(ZcGeInterval& intrvl) const override;
  ZcGePoint2d evalPointImpl(double param, int numDeriv, ZcGeVector2d* derivs) const override;
  void reverseParamImpl() override;
  bool setIntervalImpl(const ZcGeInterval& intrvl) override;
  double closestParamImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  double paramAtLengthImpl(double datumParam, double length, bool posParamDir, double tol) const override;
  ZcGeBoundBlock2d boundBlockImpl(double fromParam, double toParam) const override;
  void samplePointsImpl(double fromParam, double toParam, double approxEps,
                        ZcGePoint2dArray& pointArray, ZcGeDoubleArray& paramArray) const override;

private:
  void clear();
  void rebuildParams();
  const kxp::CompositeIndex<2>& index() const;
  double distAt(double param) const;

  std::vector<ZcGeCurve2d*> mCurves;  // owned
  std::vector<double> mStart;         // global parameter where component i starts; one more entry: the end
  std::vector<double> mLower;         // lower bound of component i's own interval
  double mGlobalStart = 0.0;
  mutable std::unique_ptr<kxp::CompositeIndex<2>> mIndex;
};
