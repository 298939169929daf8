// KxRsPlanEntityCurve: the circular element of a plan, an arc about a centre
// from its start point to its end point, turning clockwise (right) or
// counter-clockwise (left). The signed quantities (radius, degree, tangent
// length, chord, bisector) are positive for a clockwise curve.
#pragma once

#include <appearance/KxRsPlanEntity.h>

#include <ge/CircArc2d.h>

class ZcDbArc;
class ZcDbCurve;
class KxDbArc;
class ZcGeCircArc3d;

// Three points and a turn flag hold the whole shape, and radius, angles and sweep have no field of
// their own. A setter for one of those quantities can therefore only act by moving points or
// changing the flag, and the other derived quantities may shift with it. pointAtParam,
// directionAtParam and paramAtPoint are not overridden, so the base class answers them.
class KxRsPlanEntityCurve : public KxRsPlanEntity {
public:
  // Hides the base constant of the same name, which is 1; the value read depends on the class it
  // is named through, as the constant is not virtual.
  static constexpr unsigned kCurrentVersionNumber = 2;

  explicit KxRsPlanEntityCurve(ZcDbObject* owner = nullptr);
  KxRsPlanEntityCurve(const KxRsPlanEntityCurve& other);
  explicit KxRsPlanEntityCurve(const ZcDbArc* arc);
  explicit KxRsPlanEntityCurve(const KxDbArc* arc);
  explicit KxRsPlanEntityCurve(const ZcDbCurve* curve);
  explicit KxRsPlanEntityCurve(const ZcGeCircArc2d& arc);
  explicit KxRsPlanEntityCurve(const ZcGeCircArc3d& arc);
  KxRsPlanEntityCurve(const ZcGePoint2d& centre, double radius, double startAngle, double endAngle, int clockwise);
  KxRsPlanEntityCurve(const ZcGePoint2d& start, const ZcGePoint2d& through, const ZcGePoint2d& end);
  KxRsPlanEntityCurve(const ZcGePoint2d& start, const ZcGePoint2d& centre, const ZcGePoint2d& end, int clockwise);
  ~KxRsPlanEntityCurve() override;
  // Copies owner, number and links as well as the geometry and flags.
  KxRsPlanEntityCurve& operator=(const KxRsPlanEntityCurve& other);

  // Only the trailing flag tells this overload from the one taking start, through and end. Without
  // it the middle point is no longer read as the centre: (10,0), (0,0), (0,10) with flag 0 is a
  // quarter circle about the origin.
  void set(const ZcGePoint2d& start, const ZcGePoint2d& centre, const ZcGePoint2d& end, int clockwise);
  void set(const ZcGeCircArc2d& arc);
  void set(const ZcGeCircArc3d& arc);
  void set(const ZcGePoint2d& centre, double radius, double startAngle, double endAngle, int clockwise);
  void set(const ZcGePoint2d& start, const ZcGePoint2d& through, const ZcGePoint2d& end);
  // The const parameter makes this a new virtual function, not an override of the base's
  // set(ZcDbEntity*). A pointer to const lands here, while a non-const pointer matches the base
  // form brought in below, and so does a call made through KxRsPlanEntity.
  virtual void set(const ZcDbEntity* entity);
  using KxRsPlanEntity::set;

  void setCenterPoint(const ZcGePoint2d& point);
  double startAngle() const;
  double endAngle() const;
  void setStartAngle(double angle);
  void setEndAngle(double angle);
  void setStartPoint(const ZcGePoint2d& point);
  void setEndPoint(const ZcGePoint2d& point);
  void setTangent(double t);
  // Both flags are ints, so swapping them still compiles; setRadius(r, 1) turns keepCentre on and
  // leaves applySign at 1.
  void setRadius(double radius, int keepCentre = 0, int applySign = 1);
  void setDegree(double degree);
  void setChord(double chord);
  void setMiddleOrdinate(double value);
  void setBisectrix(double value);
  void setLength(double length);
  void setLength(double length, int mode);
  // The halves go into curves supplied by the caller, unlike getObjectSplitCurves, which hands
  // back element pointers.
  void split(KxRsPlanEntityCurve& first, KxRsPlanEntityCurve& second) const;

  ZcGePoint2d centerPoint() const;
  int isClockWise() const;
  void setClockWise(int value);
  int blockLength() const;
  void setBlockLength(int value);
  int blockRadius() const;
  void setBlockRadius(int value);
  int blockAngle() const;
  void setBlockAngle(int value);
  int addToPrevPI() const;
  void setAddToPrevPI(int value);

  double radius() const;
  double angle() const;
  double degree() const;
  double tangent() const;
  double chord() const;
  double bisectrix() const;
  double middleOrdinate() const;
  double bulge() const;
  ZcGePoint2d intersection(int full = 0) const;
  double angleChange(int full = 0) const;
  // A copy: changing it leaves the element as it was until it is passed back through set.
  ZcGeCircArc2d curve() const;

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
  // Both forms are declared here because a name declared in a derived class hides every base
  // overload of that name.
  ZcGePoint2d stationOffset(const ZcGePoint2d& point) const override;
  void stationOffset(const ZcGePoint2d& point, double& station, double& offset) const override;
  ZcGePoint2d pointLocation(const ZcGePoint2d& stationOffset) const override;
  ZcGePoint2d pointLocation(double station, double offset) const override;
  ZcGeVector2d direction(double station) const override;
  double degree(double station) const override;
  int getObjectSplitCurve(const ZcGePoint2d& from, const ZcGePoint2d& to, KxRsPlanEntity*& piece) const override;
  int getObjectSplitCurves(const ZcGePoint2d& at, KxRsPlanEntity*& before, KxRsPlanEntity*& after) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  void draw(ZcGiWorldDraw* draw) const override;

protected:
  // The start and end sides are asked separately, since a spiral may adjoin the curve on one side
  // only.
  bool useFullLengthStart() const;
  bool useFullLengthIncludeStart() const;
  bool useFullLengthEnd() const;
  bool useFullLengthIncludeEnd() const;

private:
  // Radius, start angle, sweep (>= 0) and turn sense (+1 left, -1 right).
  struct Arc {
    // The sweep carries no sign, so the angle at the end is a0 + sense * sweep. The sense is -1
    // for a clockwise curve, for which the public signed quantities are positive; do not mix the
    // two conventions.
    double r, a0, sweep, sense;
  };
  Arc arc() const;

  // Start and end must stay equally far from the centre for the three points to describe one
  // circle, so a move or rotation has to treat all three alike.
  ZcGePoint2d m_center;
  ZcGePoint2d m_start;
  ZcGePoint2d m_end;
  // Chooses between the two arcs the points allow. With centre (0,0), start (10,0) and end (0,10),
  // 0 gives the quarter turn of length 15.71 and 1 the three-quarter turn of length 47.12.
  int m_clockwise = 0;
  int m_addToPrevPI = 1;
  int m_blockLength = 1;
  int m_blockRadius = 1;
  int m_blockAngle = 1;
};
