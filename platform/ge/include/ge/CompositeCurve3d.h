// A chain of 3D curves (line segments, arcs, any bounded curves) traversed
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

#include <ge/Curve3d.h>

namespace kxp { template <int D> struct CompositeIndex; }

class ZcGeCompositeCurve3d : public ZcGeCurve3d {
public:
  ZcGeCompositeCurve3d();
  ZcGeCompositeCurve3d(const ZcGeCompositeCurve3d& src);
  // The entries are ZcGeCurve3d*; the composite stores copies.
  explicit ZcGeCompositeCurve3d(const ZcGeVoidPointerArray& curveList);
  // Where isOwnerOfCurves[i] is non-zero the composite takes curve i itself
  // (and deletes it later); elsewhere it stores a copy.
  ZcGeCompositeCurve3d(const ZcGeVoidPointerArray& curveList, const ZcGeIntArray& isOwnerOfCurves);
  ~ZcGeCompositeCurve3d() override;
  ZcGeCompositeCurve3d& operator=(const ZcGeCompositeCurve3d& src);

  ZcGe::EntityId type() const override { return ZcGe::kCompositeCrv3d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kCompositeCrv3d || ZcGeCurve3d::isKindOf(entType);
  }
  ZcGeEntity3d* copy() const override { return new ZcGeCompositeCurve3d(*this); }
  ZcGeCompositeCurve3d& transformBy(const ZcGeMatrix3d& xfm) override;

  // Pointers (ZcGeCurve3d*) to the composite's own components, in order. They
  // stay owned by the composite and valid until it is changed or destroyed.
  void getCurveList(ZcGeVoidPointerArray& curveList) const;
  ZcGeCompositeCurve3d& setCurveList(const ZcGeVoidPointerArray& curveList);
  ZcGeCompositeCurve3d& setCurveList(const ZcGeVoidPointerArray& curveList, const ZcGeIntArray& isOwnerOfCurves);
  int numCurves() const { return static_cast<int>(mCurves.size()); }
  const ZcGeCurve3d* curveAt(int i) const;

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
  ZcGePoint3d evalPointImpl(double param, int numDeriv, ZcGeVector3d* derivs) const override;
  void reverseParamImpl() override;
  bool setIntervalImpl(const ZcGeInterval& intrvl) override;
  double closestParamImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  double paramAtLengthImpl(double datumParam, double length, bool posParamDir, double tol) const override;
  ZcGeBoundBlock3d boundBlockImpl(double fromParam, double toParam) const override;
  void samplePointsImpl(double fromParam, double toParam, double approxEps,
                        ZcGePoint3dArray& pointArray, ZcGeDoubleArray& paramArray) const override;

private:
  void clear();
  void rebuildParams();
  const kxp::CompositeIndex<3>& index() const;
  double distAt(double param) const;

  std::vector<ZcGeCurve3d*> mCurves;  // owned
  std::vector<double> mStart;         // global parameter where component i starts; one more entry: the end
  std::vector<double> mLower;         // lower bound of component i's own interval
  double mGlobalStart = 0.0;
  mutable std::unique_ptr<kxp::CompositeIndex<3>> mIndex;
};
