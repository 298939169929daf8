// KxRsPolyEntityCurve: a circular arc (or, for the centre kinds, a full circle
// until a neighbour trims it) of the design polyline. Two blocks of the same
// shape: the definition block (as designed) and the current block (as
// trimmed by its neighbours). The clockwise flag gives the direction of
// travel; the great flag marks an arc longer than a half circle.
#pragma once

#include <primitives/KxRsPolyEntity.h>

class KxRsPolyEntityCurve : public KxRsPolyEntity {
public:
  enum CurveConstraitType : int {
    kCurveThreePoints = 0,
    kCurveCentreRadius = 1,
    kCurveCentrePoint = 2,
    kCurvePointRadius = 3,
    kCurveRadiusLength = 4,
    kCurveThroughPoint = 5,
    kCurvePointDirection = 6,
    kCurveFreeRadius = 7,
    kCurveFreeThroughPoint = 8
  };

  explicit KxRsPolyEntityCurve(ZcDbObject* pOwner = nullptr);
  KxRsPolyEntityCurve(const KxRsPolyEntityCurve& other) = default;
  KxRsPolyEntityCurve& operator=(const KxRsPolyEntityCurve& other) = default;
  // Copies every field, the owner link included.
  KxRsPolyEntityCurve& operator=(const KxRsPolyEntityCurve* other);
  using KxRsPolyEntity::operator=;
  ~KxRsPolyEntityCurve() override;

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
  EntityType type() const override { return kCurve; }
  ZcGePoint3d midPoint() const override;
  int getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const override;

  double radius() const;
  ZcGePoint3d center() const;
  double bulge() const;
  double chordLength() const;
  double centerAngle() const;
  double startAngle() const;
  double endAngle() const;

  CurveConstraitType curveConstraint() const;
  int isModified() const;
  int isClockWise() const;
  int setIsClockWise(int cw);
  int isGreatPI() const;
  int setIsGreatePI(int great);

private:
  // The polyline fills and files its records; its own code reaches the
  // fields through KxRsPolyEntityAccess (an internal header).
  friend struct KxRsPolyEntityAccess;

  struct Block {
    ZcGePoint3d start, middle, end, center, radiusPoint;
    double radius = 0.0;
    double bulge = 0.0;      // the "second real"
    double arcLength = 0.0;  // the "third real" (kind 3: +-1 inside flag, kind 7: the sense)
    ZcGeVector3d direction;
    bool operator==(const Block& o) const {
      return start == o.start && middle == o.middle && end == o.end && center == o.center &&
             radiusPoint == o.radiusPoint && radius == o.radius && bulge == o.bulge && arcLength == o.arcLength &&
             direction == o.direction;
    }
  };

  int setCurveConstraint(CurveConstraitType kind);
  int setIsModified(int modified);
  int addToEnd() const;
  int setAddToEnd(int atEnd);
  // True for the circle kinds (centre and radius, centre and point).
  bool isCircleKind() const;
  const Block& definition() const;
  const Block& current() const;
  void setDefinition(const Block& block);
  void setCurrent(const Block& block);

  CurveConstraitType m_curveConstraint = kCurveThreePoints;
  int m_isModified = 0;
  int m_addToEnd = 0;
  Block m_definition;
  Block m_current;
  int m_isClockWise = 1;
  int m_isGreatPI = 0;
};
