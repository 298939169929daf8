// KxRsPlanEntityBreak: a break point of a plan, where the direction of travel
// changes abruptly (incoming start angle, outgoing end angle) at one station.
#pragma once

#include <appearance/KxRsPlanEntity.h>

class KxDbBreak;

class KxRsPlanEntityBreak : public KxRsPlanEntity {
public:
  static constexpr unsigned kCurrentVersionNumber = 1;

  explicit KxRsPlanEntityBreak(ZcDbObject* owner = nullptr);
  KxRsPlanEntityBreak(const KxRsPlanEntityBreak& other);
  explicit KxRsPlanEntityBreak(KxDbBreak* entity);
  KxRsPlanEntityBreak(const ZcGePoint2d& position, double startAngle, double endAngle);
  ~KxRsPlanEntityBreak() override;

  ZcGePoint2d position() const;
  void setPosition(const ZcGePoint2d& point);
  double startAngle() const;
  void setStartAngle(double angle);
  double endAngle() const;
  void setEndAngle(double angle);
  int blockAngle() const;
  void setBlockAngle(int value);
  // Turn angle in [0, pi] and its side (1 clockwise).
  double angle() const;
  int isClockWise() const;
  // End angle = start angle - a (positive a turns clockwise).
  void setAngle(double a);

  void set(ZcDbEntity* entity) override;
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
  double length(int full = 0) const override;
  void move(const ZcGeVector2d& offset) override;
  void rotateBy(double angle, const ZcGePoint2d& base) override;
  void flip() override;
  KxRsPlanEntity* clone() const override;
  ZcDbEntity* acadEntity() const override;
  ZcGePoint2d pointAtParam(double param) const override;
  ZcGeVector2d directionAtParam(double param) const override;
  double paramAtPoint(const ZcGePoint2d& point) const override;
  int getObjectSplitCurve(const ZcGePoint2d& from, const ZcGePoint2d& to, KxRsPlanEntity*& piece) const override;
  int getObjectSplitCurves(const ZcGePoint2d& at, KxRsPlanEntity*& before, KxRsPlanEntity*& after) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  void draw(ZcGiWorldDraw* draw) const override;
  // Azimuths (clockwise from north) of the two angles.
  virtual double startAzimuth() const;
  virtual double endAzimuth() const;
  // The element's flagged startAzimuth(int)/endAzimuth(int) keep the base
  // answer; they are reached through the element interface (named here they
  // would make a call with no argument ambiguous).

private:
  ZcGePoint2d m_position;
  double m_startAngle = 0.0;
  double m_endAngle = 0.0;
  int m_blockAngle = 1;
};
