// KxRsPolyEntitySpline: a spline segment of the design polyline, given by its
// fit points, its degree (`order`) and its end tangents. An end tangent can be
// locked to the neighbour's direction turned by an angle.
#pragma once

#include <ge/GeArrays.h>
#include <rx/ErrorStatus.h>
#include <primitives/KxRsPolyEntity.h>

class ZcDbSpline;

class KxRsPolyEntitySpline : public KxRsPolyEntity {
public:
  explicit KxRsPolyEntitySpline(ZcDbObject* pOwner = nullptr);
  KxRsPolyEntitySpline(const KxRsPolyEntitySpline& other) = default;
  KxRsPolyEntitySpline& operator=(const KxRsPolyEntitySpline& other) = default;
  using KxRsPolyEntity::operator=;
  ~KxRsPolyEntitySpline() override;

  ZcGePoint3d startPoint() const override;
  double startEasting() const override;
  double startNorthing() const override;
  int setStartPoint(const ZcGePoint3d& point) override;
  ZcGePoint3d endPoint() const override;
  double endEasting() const override;
  double endNorthing() const override;
  int setEndPoint(const ZcGePoint3d& point) override;
  ZcGePoint3d passThroughPoint1() const override;
  int setPassThroughPoint1(const ZcGePoint3d& point) override;
  ZcGePoint3d passThroughPoint2() const override;
  int setPassThroughPoint2(const ZcGePoint3d& point) override;
  ZcGePoint3d passThroughPoint3() const override;
  int setPassThroughPoint3(const ZcGePoint3d& point) override;
  double length() const override;
  EntityType type() const override { return kSpline; }
  ZcGePoint3d midPoint() const override;
  int getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const override;

  ZcGePoint3dArray pointsOfSpline() const;
  void setPointsOfSpline(const ZcGePoint3dArray& points);
  ZcGePoint3d getPointAt(int index) const;
  int setPointAt(int index, const ZcGePoint3d& point);
  int indexByPoint(const ZcGePoint3d& point) const;

  int order() const;
  ZcGeVector3d vecDirAtStart() const;
  int setVecDirAtStart(const ZcGeVector3d& v);
  ZcGeVector3d vecDirAtEnd() const;
  int setVecDirAtEnd(const ZcGeVector3d& v);
  int isBlockedStartVecDir() const;
  int setIsBlockedStartVecDir(int blocked);
  int isBlockedEndVecDir() const;
  int setIsBlockedEndVecDir(int blocked);
  double angleAtStart() const;
  int setAngleAtStart(double angle);
  double angleAtEnd() const;
  int setAngleAtEnd(double angle);

private:
  // The polyline fills and files its records; its own code reaches the
  // fields through KxRsPolyEntityAccess (an internal header).
  friend struct KxRsPolyEntityAccess;

  int numPoints() const;
  void appendPoint(const ZcGePoint3d& point);
  int setOrder(int order);
  // A new host spline through the fit points with the end tangents and the
  // degree (fit tolerance 0); null when the host refuses the fit data, with
  // the host's status in `status` when asked.
  ZcDbSpline* makeHostSpline(Zcad::ErrorStatus* status = nullptr) const;

  ZcGePoint3dArray m_points;
  ZcGeVector3d m_vecDirAtStart;
  ZcGeVector3d m_vecDirAtEnd;
  int m_order = 0;
  int m_isBlockedStartVecDir = 0;
  int m_isBlockedEndVecDir = 0;
  double m_angleAtStart = 0.0;
  double m_angleAtEnd = 0.0;
};
