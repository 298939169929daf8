// KxRsPlanEntitySpiral: the transition element of a plan, a clothoid given by
// its base point, start direction, signed start radius (positive: turns
// clockwise; +-1e20 straight), end radius, base length and offset. All
// geometry comes from the clothoid value KxGeSpiral built by spiral().
#pragma once

#include <appearance/KxRsPlanEntity.h>

#include <numerics/KxGeSpiral.h>

class KxDbSpiral;

// The stored parameters define the clothoid, and its end point, end direction and intersection
// have no fields, so they follow from whatever the parameters are at the time of the call. As in
// the curve, the param queries keep the base answers.
class KxRsPlanEntitySpiral : public KxRsPlanEntity {
public:
  static constexpr unsigned kCurrentVersionNumber = 2;

  explicit KxRsPlanEntitySpiral(ZcDbObject* owner = nullptr);
  KxRsPlanEntitySpiral(const KxRsPlanEntitySpiral& other);
  // The start radius comes before the start angle here, the reverse of the field order below. The
  // doubles stand side by side, so a swapped pair compiles without complaint.
  KxRsPlanEntitySpiral(const ZcGePoint2d& basePoint, double startRadius, double startAngle, double endRadius,
                       double baseLength, double offset);
  explicit KxRsPlanEntitySpiral(const KxGeSpiral& spiral);
  explicit KxRsPlanEntitySpiral(const KxDbSpiral* spiral);
  ~KxRsPlanEntitySpiral() override;

  void set(const ZcGePoint2d& basePoint, double startRadius, double startAngle, double endRadius,
           double baseLength, double offset);
  void set(const KxGeSpiral& spiral);
  // Takes a pointer to const and so does not override the base's set(ZcDbEntity*), which stays
  // callable through the using declaration and is the better match for a non-const pointer.
  virtual void set(const ZcDbEntity* entity);
  using KxRsPlanEntity::set;

  ZcGePoint2d basePoint() const;
  double baseLength() const;
  double startAngle() const;
  double startRadius() const;
  double endRadius() const;
  double offset() const;
  int blockLength() const;
  int addToPrevPI() const;
  void setBasePoint(const ZcGePoint2d& point);
  void setBaseLength(double value);
  void setStartAngle(double value);
  void setStartRadius(double value);
  void setEndRadius(double value);
  void setDrawSegmentCount(int value);
  void setOffset(double value);
  void setBlockLength(int value);
  void setAddToPrevPI(int value);

  // Returned by value: edits to the result reach the element only when given back to set(const
  // KxGeSpiral&).
  KxGeSpiral spiral() const;
  int isClockWise() const;
  double angle() const;
  ZcGePoint2d intersection() const;

  int intersectWith(const ZcGeLine2d& line, ZcArray<ZcGePoint2d>& points) const override;
  int getSamplePoints(ZcArray<ZcGePoint2d>& points, KxSt::FixingType fixing, double step, int count,
                      int flag) const override;
  KxSt::PlanEntityType type() const override;
  ZcGePoint2d startPoint(int full = 0) const override;
  double startEasting(int full = 0) const override;
  double startNorthing(int full = 0) const override;
  ZcGePoint2d endPoint(int full = 0) const override;
  double endEasting(int full = 0) const override;
  double endNorthing(int full = 0) const override;
  double startStation(int full = 0) const override;
  double startOffset(int full = 0) const override;
  double endStation(int full = 0) const override;
  double endOffset(int full = 0) const override;
  double startDirection(int full = 0) const override;
  double endDirection(int full = 0) const override;
  double startAzimuth(int full = 0) const override;
  double endAzimuth(int full = 0) const override;
  double startDegree() const override;
  double endDegree() const override;
  double length(int full = 0) const override;
  void move(const ZcGeVector2d& offset) override;
  void rotateBy(double angle, const ZcGePoint2d& base) override;
  void flip() override;
  KxRsPlanEntity* clone() const override;
  ZcDbEntity* acadEntity() const override;
  ZcGePoint2d stationOffset(const ZcGePoint2d& point) const override;
  void stationOffset(const ZcGePoint2d& point, double& station, double& offset) const override;
  ZcGePoint2d pointLocation(const ZcGePoint2d& stationOffset) const override;
  ZcGePoint2d pointLocation(double station, double offset) const override;
  ZcGeVector2d direction(double station) const override;
  // On a clothoid the curvature changes linearly with length, so the station matters here. With
  // offset 0, a straight start and an end radius of 500 over a length of 100, the curvature at
  // station 50 is 0.001, a radius of 1000.
  double degree(double station) const override;
  int getObjectSplitCurve(const ZcGePoint2d& from, const ZcGePoint2d& to, KxRsPlanEntity*& piece) const override;
  int getObjectSplitCurves(const ZcGePoint2d& at, KxRsPlanEntity*& before, KxRsPlanEntity*& after) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  void draw(ZcGiWorldDraw* draw) const override;
  // An extra virtual that the base does not know, so code holding a KxRsPlanEntity pointer reaches
  // only the form without a marker.
  virtual void draw(ZcGiWorldDraw* draw, int marker) const;

protected:
  // One question for the whole element, where the curve and tangent ask about each end by itself.
  bool useFullLength() const;
  bool useFullLengthInclude() const;

private:
  ZcGePoint2d m_basePoint;
  double m_startAngle = 0.0;
  // Zero does not stand for a straight end; +-1e20 does, its sign still telling the side while the
  // curvature is practically nil. An element left at these initial zeros has no length either and
  // needs its parameters set before its geometry means anything.
  double m_startRadius = 0.0;
  double m_endRadius = 0.0;
  double m_baseLength = 0.0;
  double m_offset = 0.0;
  int m_blockLength = 1;
  int m_drawSegmentCount = 10;
  int m_addToPrevPI = 1;
};
