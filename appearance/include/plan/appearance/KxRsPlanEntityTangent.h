// KxRsPlanEntityTangent: the straight element of a plan, a segment from its
// start point to its end point. Under the plan's full-length option a
// tangent next to a spiral reaches to the spiral's middle.
#pragma once

#include <appearance/KxRsPlanEntity.h>

class ZcDbCurve;
class ZcDbLine;
class KxDbLine;
class ZcGeLineSeg2d;
class ZcGeLineSeg3d;

// Only the two end points are stored, so length and direction follow from them and moving either
// point changes both. The degree queries are not overridden and keep the base answers.
class KxRsPlanEntityTangent : public KxRsPlanEntity {
public:
  static constexpr unsigned kCurrentVersionNumber = 1;

  explicit KxRsPlanEntityTangent(ZcDbObject* owner = nullptr);
  KxRsPlanEntityTangent(const KxRsPlanEntityTangent& other);
  explicit KxRsPlanEntityTangent(const ZcDbLine* line);
  explicit KxRsPlanEntityTangent(const KxDbLine* line);
  explicit KxRsPlanEntityTangent(const ZcGeLineSeg2d& segment);
  explicit KxRsPlanEntityTangent(const ZcGeLineSeg3d& segment);
  explicit KxRsPlanEntityTangent(const ZcDbCurve* curve);
  KxRsPlanEntityTangent(const ZcGePoint2d& start, const ZcGePoint2d& end);
  // Coordinates run start x, start y, end x, end y; nothing but this order tells the points apart.
  KxRsPlanEntityTangent(double startX, double startY, double endX, double endY);
  ~KxRsPlanEntityTangent() override;

  void set(const ZcGePoint2d& start, const ZcGePoint2d& end);
  void setStartPoint(const ZcGePoint2d& point);
  void setEndPoint(const ZcGePoint2d& point);
  // Direction of travel in [0, 2pi) and its azimuth (clockwise from north).
  double direction() const;
  // A segment from (0,0) to (1,0) heads east: its direction is 0 and its azimuth pi/2. One from
  // (0,0) to (0,-1) has direction 3pi/2 and azimuth pi.
  double azimuth() const;
  ZcGeLineSeg2d tangent(int full = 0) const;
  // mode 0 keeps the start, 2 the end, any other the midpoint.
  void setLength(double length, int mode);
  int blockLength() const;
  void setBlockLength(int value);
  int blockDirection() const;
  void setBlockDirection(int value);

  int intersectWith(const ZcGeLine2d& line, ZcArray<ZcGePoint2d>& points) const override;
  int getSamplePoints(ZcArray<ZcGePoint2d>& points, KxSt::FixingType fixing, double step, int count,
                      int flag) const override;
  // Matches the base signature exactly, so a call through KxRsPlanEntity arrives here, unlike the
  // const forms in the curve and spiral.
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
  double startAzimuth(int full = 0) const override;
  double endAzimuth(int full = 0) const override;
  // With full set, the reach into adjoining spirals can make this longer than the distance between
  // the stored points.
  double length(int full = 0) const override;
  void move(const ZcGeVector2d& offset) override;
  void rotateBy(double angle, const ZcGePoint2d& base) override;
  void flip() override;
  KxRsPlanEntity* clone() const override;
  ZcDbEntity* acadEntity() const override;
  ZcGePoint2d stationOffset(const ZcGePoint2d& point) const override;
  // For a tangent from (0,0) to (100,0), the point (30,-5) has station 30 and offset 5, because
  // south is to the right when heading east. pointLocation goes the other way, from (30, 5) to
  // (30,-5).
  void stationOffset(const ZcGePoint2d& point, double& station, double& offset) const override;
  ZcGePoint2d pointLocation(const ZcGePoint2d& stationOffset) const override;
  ZcGePoint2d pointLocation(double station, double offset) const override;
  // Gives a vector, whereas direction() without a station gives an angle; on a straight element
  // the heading is the same at every station.
  ZcGeVector2d direction(double station) const override;
  int getObjectSplitCurve(const ZcGePoint2d& from, const ZcGePoint2d& to, KxRsPlanEntity*& piece) const override;
  int getObjectSplitCurves(const ZcGePoint2d& at, KxRsPlanEntity*& before, KxRsPlanEntity*& after) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  void draw(ZcGiWorldDraw* draw) const override;

protected:
  bool useFullLengthStart() const;
  bool useFullLengthEnd() const;

private:
  // The order of the points sets the direction of travel, and with it the side on which offsets
  // are positive. If the points coincide, they define no direction.
  ZcGePoint2d m_start;
  ZcGePoint2d m_end;
  int m_blockLength = 1;
  int m_blockDirection = 1;
};
