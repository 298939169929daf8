// 3D non-uniform rational B-spline curve.
//
// Definition data: degree, knots (numControlPoints + degree + 1 values),
// control points and, for a rational curve, one weight per control point.
// The parameter runs over [knot(degree), knot(numControlPoints)].
//
// Fit data: a curve made from fit points interpolates them exactly (global
// C2 cubic interpolation, chord-length parameters, so the parameter is close
// to the arc length); a defined end tangent fixes the direction of the first
// derivative at that end, an undefined one gives a natural end (no
// curvature), except that a closed set of fit points (first == last) without
// tangents gets a smooth joint. Editing a fit point refits the curve; editing
// the definition data (control points, weights, knots) drops the fit data.
//
// A periodic curve given with numControlPoints + 1 knots is stored with its
// first `degree` control points repeated at the end and the knot spacing
// continued periodically; its evaluation wraps parameters into one period.
#pragma once

#include <vector>

#include <ge/EllipArc3d.h>
#include <ge/LinearEnt3d.h>
#include <ge/SplineEnt3d.h>

class ZcGeNurbCurve3d : public ZcGeSplineEnt3d {
public:
  ZcGeNurbCurve3d();
  ZcGeNurbCurve3d(const ZcGeNurbCurve3d& src);
  ZcGeNurbCurve3d(int degree, const ZcGeKnotVector& knots, const ZcGePoint3dArray& controlPoints,
                  bool isPeriodic = false);
  ZcGeNurbCurve3d(int degree, const ZcGeKnotVector& knots, const ZcGePoint3dArray& controlPoints,
                  const ZcGeDoubleArray& weights, bool isPeriodic = false);
  // Interpolation of fit points (see above). fitTolerance is kept with the fit data.
  ZcGeNurbCurve3d(const ZcGePoint3dArray& fitPoints, const ZcGeVector3d& startTangent,
                  const ZcGeVector3d& endTangent, bool startTangentDefined = true,
                  bool endTangentDefined = true, const ZcGeTol& fitTolerance = ZcGeContext::gTol);
  explicit ZcGeNurbCurve3d(const ZcGePoint3dArray& fitPoints, const ZcGeTol& fitTolerance = ZcGeContext::gTol);
  // Exact rational forms; the knots are the arc's angles (ellipse) or 0 and 1 (segment).
  explicit ZcGeNurbCurve3d(const ZcGeEllipArc3d& ellipse);
  explicit ZcGeNurbCurve3d(const ZcGeLineSeg3d& linSeg);
  ~ZcGeNurbCurve3d() override;
  ZcGeNurbCurve3d& operator=(const ZcGeNurbCurve3d& src);

  ZcGe::EntityId type() const override { return ZcGe::kNurbCurve3d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kNurbCurve3d || ZcGeSplineEnt3d::isKindOf(entType);
  }
  ZcGeEntity3d* copy() const override { return new ZcGeNurbCurve3d(*this); }
  ZcGeNurbCurve3d& transformBy(const ZcGeMatrix3d& xfm) override;

  // --- fit data ---
  int numFitPoints() const;
  bool getFitPointAt(int index, ZcGePoint3d& point) const;
  // Moves a fit point and refits; false without fit data or for a bad index.
  bool setFitPointAt(int index, const ZcGePoint3d& point);
  bool addFitPointAt(int index, const ZcGePoint3d& point);
  bool deleteFitPointAt(int index);
  bool getFitTolerance(ZcGeTol& fitTolerance) const;
  bool getFitTangents(ZcGeVector3d& startTangent, ZcGeVector3d& endTangent) const;
  bool setFitTangents(const ZcGeVector3d& startTangent, const ZcGeVector3d& endTangent);
  bool getFitData(ZcGePoint3dArray& fitPoints, ZcGeTol& fitTolerance, bool& tangentsExist,
                  ZcGeVector3d& startTangent, ZcGeVector3d& endTangent) const;
  // Replaces the curve by the interpolation of the fit data; false (curve
  // unchanged) when fewer than two distinct points are given.
  bool setFitData(const ZcGePoint3dArray& fitPoints, const ZcGeVector3d& startTangent,
                  const ZcGeVector3d& endTangent, const ZcGeTol& fitTolerance = ZcGeContext::gTol);
  bool purgeFitData();
  bool hasFitData() const override { return mHasFit; }

  // --- definition data ---
  void getDefinitionData(int& degree, bool& rational, bool& periodic, ZcGeKnotVector& knots,
                         ZcGePoint3dArray& controlPoints, ZcGeDoubleArray& weights) const;
  bool isRational() const override { return !mW.empty(); }
  int degree() const override { return mDegree; }
  int numKnots() const override { return mKnots.length(); }
  const ZcGeKnotVector& knots() const override { return mKnots; }
  int numControlPoints() const override;
  double knotAt(int idx) const override;
  // Sets a knot when the order of the knots is kept; otherwise nothing changes.
  ZcGeNurbCurve3d& setKnotAt(int idx, double val) override;
  ZcGePoint3d controlPointAt(int idx) const override;
  ZcGeNurbCurve3d& setControlPointAt(int idx, const ZcGePoint3d& pnt) override;
  int numWeights() const { return static_cast<int>(mW.size()); }
  // 1 for a polynomial curve.
  double weightAt(int idx) const;
  // A positive weight makes the curve rational; other values are refused.
  ZcGeNurbCurve3d& setWeightAt(int idx, double weight);
  bool isPeriodicSpline() const { return mPeriodic; }

  // --- editing ---
  // Inserts a knot once (the curve does not change); false outside the
  // interval or at a knot of full multiplicity.
  bool insertKnot(double newKnot);
  ZcGeNurbCurve3d& addKnot(double newKnot) { insertKnot(newKnot); return *this; }
  // Raises the degree by plusDegree (up to 25); the curve does not change and
  // a periodic curve stays periodic. Later refits keep the raised degree.
  ZcGeNurbCurve3d& elevateDegree(int plusDegree);
  // Closes an open curve: with fit data the first fit point is appended and
  // the curve refitted; without, a straight piece joins the end to the start.
  ZcGeNurbCurve3d& makeClosed();
  // Gives a closed curve its periodic form (nothing for an open one): with fit
  // data a periodic fit, smooth across the joint (the fit tangents are
  // dropped); without, the same curve with its parameter wrapping over one
  // period, the joint a knot of multiplicity `degree`.
  ZcGeNurbCurve3d& makePeriodic();
  ZcGeNurbCurve3d& makeRational(double weight = 1.0);
  ZcGeNurbCurve3d& makeNonRational();
  // Keeps the part over [newStartParam, newEndParam] as the whole curve.
  bool hardTrimByParams(double newStartParam, double newEndParam);
  // Knots where the first derivative jumps (full-multiplicity knots with a
  // corner), ascending.
  bool getParamsOfC1Discontinuity(ZcGeDoubleArray& params, const ZcGeTol& tol = ZcGeContext::gTol) const;

protected:
  void getIntervalImpl(ZcGeInterval& intrvl) const override;
  ZcGePoint3d evalPointImpl(double param, int numDeriv, ZcGeVector3d* derivs) const override;
  void reverseParamImpl() override;
  bool setIntervalImpl(const ZcGeInterval& intrvl) override;
  double closestParamImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  bool isPeriodicImpl(double& period) const override;
  void samplePointsImpl(double fromParam, double toParam, double approxEps, ZcGePoint3dArray& pointArray,
                        ZcGeDoubleArray& paramArray) const override;
  ZcGeBoundBlock3d boundBlockImpl(double fromParam, double toParam) const override;

private:
  void setDefinition(int degree, const ZcGeKnotVector& knots, const ZcGePoint3dArray& controlPoints,
                     const ZcGeDoubleArray* weights, bool isPeriodic);
  bool refit();
  bool raiseDegree(int plusDegree);
  void syncKnots();
  double wrap(double param) const;

  int mDegree = 1;
  std::vector<double> mU;     // knots
  std::vector<double> mCtrl;  // control points, 3 values each
  std::vector<double> mW;     // weights; empty for a polynomial curve
  bool mPeriodic = false;
  ZcGeKnotVector mKnots;      // mU as the host's knot vector

  bool mHasFit = false;
  ZcGePoint3dArray mFitPoints;
  ZcGeVector3d mStartTangent;
  ZcGeVector3d mEndTangent;
  bool mStartTangentDefined = false;
  bool mEndTangentDefined = false;
  ZcGeTol mFitTol;
};
