// KxDbCurveDecorator: a uniform view of any host or system curve for
// station, length, position and direction queries. It keeps the wrapped
// curve (the 3D curve, not owned, held open by the caller) and its
// projection onto the XY plane along Z (the 2D curve, owned): stations and
// 2D lengths are measured on the projection, 3D lengths and positions on the
// curve itself.
//
// Lines (host or own) and arcs (host or own) answer the curve protocol with
// a normalised parameter from 0 to 1; other curves forward to the wrapped
// curve. Without a wrapped curve the protocol answers eNotApplicable and the
// plain queries their no-value markers (-1e20, points of -1e20).
//
// The adapter is never appended to a drawing and never filed.
#pragma once

#include <dbent/Curve.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <rx/ZcArray.h>

class KxDbCurveDecorator : public ZcDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCurveDecorator);

  explicit KxDbCurveDecorator(ZcDbCurve* curve = nullptr);
  // Wraps the same curve with a projection of its own.
  KxDbCurveDecorator(const KxDbCurveDecorator& other);
  ~KxDbCurveDecorator() override;
  // Wraps another curve (null: nothing wrapped).
  KxDbCurveDecorator& operator=(ZcDbCurve* curve);
  KxDbCurveDecorator& operator=(const KxDbCurveDecorator&) = delete;

  ZcDbCurve* curve3d() const { return m_curve3d; }
  ZcDbCurve* curve2d() const { return m_curve2d; }

  // --- stations and lengths ---
  double startStation() const;
  double endStation() const;
  double length2d() const;
  double length3d() const;
  double area() const;
  // Station of the projection's point closest to the plan point.
  double station(const ZcGePoint2d& point) const;
  // Plan point at a station (the projection's end at the 2D length).
  ZcGePoint2d pointLocation(double station) const;
  // The adapter's parameter of the wrapped curve at a station.
  double param3dAtStation(double station) const;
  // The wrapped curve's own parameter of a normalised parameter (lines and
  // arcs; other curves answer t).
  double curveParam(double t) const;
  ZcGePoint3d startPosition() const;
  ZcGePoint3d endPosition() const;
  // Plan angle from +X of the derivative at the start / end.
  double startDirection() const;
  double endDirection() const;

  // --- arrays (values appended; 1 when values were produced) ---
  int getSamplePointsDist(double fromParam, double toParam, double approxEps, ZcArray<double>& out) const;
  int getVertexDistArray(ZcArray<double>& out) const;
  // start, start + step, ... below the 2D length, then the 2D length.
  int getPointDistArray(double step, ZcArray<double>& out, double start = 0.0) const;

  // --- curve protocol ---
  Zcad::ErrorStatus getStartParam(double& param) const override;
  Zcad::ErrorStatus getEndParam(double& param) const override;
  Zcad::ErrorStatus getPointAtParam(double param, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getParamAtPoint(const ZcGePoint3d& point, double& param) const override;
  Zcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Zcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Zcad::ErrorStatus getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol = ZcGeContext::gTol) const override;

private:
  enum class Kind { kNone, kLine, kArc, kOther };
  void wrap(ZcDbCurve* curve);
  Kind kind() const;

  ZcDbCurve* m_curve3d = nullptr;
  ZcDbCurve* m_curve2d = nullptr;
};
