// 2D non-uniform rational B-spline curve.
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

#include <ge/EllipArc2d.h>
#include <ge/LinearEnt2d.h>
#include <ge/SplineEnt2d.h>

class ZcGeNurbCurve2d : public ZcGeSplineEnt2d {
public:
  ZcGeNurbCurve2d();
  ZcGeNurbCurve2d(const ZcGeNurbCurve2d& src);
  ZcGeNurbCurve2d(int degree, const ZcGeKnotVector& knots, const ZcGePoint2dArray& controlPoints,
                  bool isPeriodic = false);
  ZcGeNurbCurve2d(int degree, const ZcGeKnotVector& knots, const ZcGePoint2dArray& controlPoints,
                  const ZcGeDoubleArray& weights, bool isPeriodic = false);
  // Interpolation of fit points (see above). fitTolerance is kept with the fit data.
  ZcGeNurbCurve2d(const ZcGePoint2dArray& fitPoints, const ZcGeVector2d& startTangent,
                  const ZcGeVector2d& endTangent, bool startTangentDefined = true,
                  bool endTangentDefined = true, const ZcGeTol& fitTolerance = ZcGeContext::gTol);
  explicit ZcGeNurbCurve2d(const ZcGePoint2dArray& fitPoints, const ZcGeTol& fitTolerance = ZcGeContext::gTol);
  // Exact rational forms; the knots are the arc's angles (ellipse) or 0 and 1 (segment).
  explicit ZcGeNurbCurve2d(const ZcGeEllipArc2d& ellipse);
  explicit ZcGeNurbCurve2d(const ZcGeLineSeg2d& linSeg);
  ~ZcGeNurbCurve2d() override;
  ZcGeNurbCurve2d& operator=(const ZcGeNurbCurve2d& src);

  ZcGe::EntityId type() const override { return ZcGe::kNurbCurve2d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kNurbCurve2d || ZcGeSplineEnt2d::isKindOf(entType);
  }
  ZcGeEntity2d* copy() const override { return new ZcGeNurbCurve2d(*this); }
  ZcGeNurbCurve2d& transformBy(const ZcGeMatrix2d& xfm) override;

  // --- fit data ---
  int numFitPoints() const;
  bool getFitPointAt(int index, ZcGePoint2d& point) const;
  // Moves a fit point and refits; false without fit data or for a bad index.
  bool setFitPointAt(int index, const ZcGePoint2d& point);
  bool addFitPointAt(int index, const ZcGePoint2d& point);
  bool deleteFitPointAt(int index);
  bool getFitTolerance(ZcGeTol& fitTolerance) const;
  bool getFitTangents(ZcGeVector2d& startTangent, ZcGeVector2d& endTangent) const;
  bool setFitTangents(const ZcGeVector2d& startTangent, const ZcGeVector2d& endTangent);
  bool getFitData(ZcGePoint2dArray& fitPoints, ZcGeTol& fitTolerance, bool& tangentsExist,
                  ZcGeVector2d& startTangent, ZcGeVector2d& endTangent) const;
  // Replaces the curve by the interpolation of the fit data; false (curve
  // unchanged) when fewer than two distinct points are given.
  bool setFitData(const ZcGePoint2dArray& fitPoints, const ZcGeVector2d& startTangent,
                  const ZcGeVector2d& endTangent, const ZcGeTol& fitTolerance = ZcGeContext::gTol);
  bool purgeFitData();
  bool hasFitData() const override { return mHasFit; }

  // --- definition data ---
  void getDefinitionData(int& degree, bool& rational, bool& periodic, ZcGeKnotVector& knots,
                         ZcGePoint2dArray& controlPoints, ZcGeDoubleArray& weights) const;
  bool isRational() const override { return !mW.empty(); }
  int degree() const override { return mDegree; }
  int numKnots() const override { return mKnots.length(); }
  const ZcGeKnotVector& knots() const override { return mKnots; }
  int numControlPoints() const override;
  double knotAt(int idx) const override;
  // Sets a knot when the order of the knots is kept; otherwise nothing changes.
  ZcGeNurbCurve2d& setKnotAt(int idx, double val) override;
  ZcGePoint2d controlPointAt(int idx) const override;
  ZcGeNurbCurve2d& setControlPointAt(int idx, const ZcGePoint2d& pnt) override;
  int numWeights() const { return static_cast<int>(mW.size()); }
  // 1 for a polynomial curve.
  double weightAt(int idx) const;
  // A positive weight makes the curve rational; other values are refused.
  ZcGeNurbCurve2d& setWeightAt(int idx, double weight);
  bool isPeriodicSpline() const { return mPeriodic; }

  // --- editing ---
  // Inserts a knot once (the curve does not change); false outside the
  // interval or at a knot of full multiplicity.
  bool insertKnot(double newKnot);
  ZcGeNurbCurve2d& addKnot(double newKnot) { insertKnot(newKnot); return *this; }
  // Raises the degree by plusDegree (up to 25); the curve does not change and
  // a periodic curve stays periodic. Later refits keep the raised degree.
  ZcGeNurbCurve2d& elevateDegree(int plusDegree);
  // Closes an open curve: with fit data the first fit point is appended and
  // the curve refitted; without, a straight piece joins the end to the start.
  ZcGeNurbCurve2d& makeClosed();
  // Gives a closed curve its periodic form (nothing for an open one): with fit
  // data a periodic fit, smooth across the joint (the fit tangents are
  // dropped); without, the same curve with its parameter wrapping over one
  // period, the joint a knot of multiplicity `degree`.
  ZcGeNurbCurve2d& makePeriodic();
  ZcGeNurbCurve2d& makeRational(double weight = 1.0);
  ZcGeNurbCurve2d& makeNonRational();
  // Keeps the part over [newStartParam, newEndParam] as the whole curve.
  bool hardTrimByParams(double newStartParam, double newEndParam);
  // Knots where the first derivative jumps (full-multiplicity knots with a
  // corner), ascending.
  bool getParamsOfC1Discontinuity(ZcGeDoubleArray& params, const ZcGeTol& tol = ZcGeContext::gTol) const;

protected:
  void getIntervalImpl(ZcGeInterval& intrvl) const override;
  ZcGePoint2d evalPointImpl(double param, int numDeriv, ZcGeVector2d* derivs) const override;
  void reverseParamImpl() override;
  bool setIntervalImpl(const ZcGeInterval& intrvl) override;
  double closestParamImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const override;
  double lengthImpl(double fromParam, double toParam, double tol) const override;
  bool isPeriodicImpl(double& period) const override;
  void samplePointsImpl(double fromParam, double toParam, double approxEps, ZcGePoint2dArray& pointArray,
                        ZcGeDoubleArray& paramArray) const override;
  ZcGeBoundBlock2d boundBlockImpl(double fromParam, double toParam) const override;

private:
  void setDefinition(int degree, const ZcGeKnotVector& knots, const ZcGePoint2dArray& controlPoints,
                     const ZcGeDoubleArray* weights, bool isPeriodic);
  bool refit();
  bool raiseDegree(int plusDegree);
  void syncKnots();
  double wrap(double param) const;

  int mDegree = 1;
  std::vector<double> mU;     // knots
  std::vector<double> mCtrl;  // control points, 2 values each
  std::vector<double> mW;     // weights; empty for a polynomial curve
  bool mPeriodic = false;
  ZcGeKnotVector mKnots;      // mU as the host's knot vector

  bool mHasFit = false;
  ZcGePoint2dArray mFitPoints;
  ZcGeVector2d mStartTangent;
  ZcGeVector2d mEndTangent;
  bool mStartTangentDefined = false;
  bool mEndTangentDefined = false;
  ZcGeTol mFitTol;
};
