// KxRsPolyEntityTangent: a straight segment of the design polyline. It keeps
// its geometry twice: the definition block (as designed) and the current
// block (as trimmed by its neighbours), each of four points and a vector.
// Which points carry the line depends on the kind:
//   kLineByTwoPoints, kLineBetweenNeighbours: p1 = start, p2 = end;
//   kLineThroughPoint: p4 = the joint on the anchor, p3 = the free end;
//   kLineByLength: p4 = the joint, v = from the joint to the free end.
// With the added-at-end flag set the segment leaves its anchor (its start is
// the joint); otherwise it leads into it (its end is the joint).
#pragma once

#include <primitives/KxRsPolyEntity.h>

class KxRsPolyEntityTangent : public KxRsPolyEntity {
public:
  // Any int is a value of the type: a kind outside the list answers as an
  // unknown kind (the origin for its points).
  enum LineConstraintType : int {
    kLineByTwoPoints = 0,
    kLineThroughPoint = 1,
    kLineByLength = 2,
    kLineBetweenNeighbours = 3
  };

  explicit KxRsPolyEntityTangent(ZcDbObject* pOwner = nullptr);
  KxRsPolyEntityTangent(const KxRsPolyEntityTangent& other) = default;
  KxRsPolyEntityTangent& operator=(const KxRsPolyEntityTangent& other) = default;
  using KxRsPolyEntity::operator=;
  ~KxRsPolyEntityTangent() override;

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
  // The midpoint of pass points 1 and 3; its setter refuses (0).
  ZcGePoint3d passThroughPoint2() const override;
  int setPassThroughPoint2(const ZcGePoint3d& point) override;
  ZcGePoint3d passThroughPoint3() const override;
  int setPassThroughPoint3(const ZcGePoint3d& point) override;
  double length() const override;
  EntityType type() const override { return kTangent; }
  ZcGePoint3d midPoint() const override;
  double midEasting() const;
  double midNorthing() const;
  // Derivative of the host line from pass point 1 to pass point 3.
  int getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const override;

  LineConstraintType lineConstraint() const;
  int isModified() const;

private:
  // The polyline fills and files its records; its own code reaches the
  // fields through KxRsPolyEntityAccess (an internal header).
  friend struct KxRsPolyEntityAccess;

  struct Block {
    ZcGePoint3d p1, p2, p3, p4;
    ZcGeVector3d v;
    bool operator==(const Block& o) const { return p1 == o.p1 && p2 == o.p2 && p3 == o.p3 && p4 == o.p4 && v == o.v; }
  };

  int setLineConstraint(LineConstraintType kind);
  int setIsModified(int modified);
  int addToEnd() const;
  int setAddToEnd(int atEnd);
  const Block& definition() const;
  const Block& current() const;
  void setDefinition(const Block& block);
  void setCurrent(const Block& block);

  static ZcGePoint3d startOf(const Block& b, int kind, int atEnd);
  static ZcGePoint3d endOf(const Block& b, int kind, int atEnd);
  static void setStartOf(Block& b, int kind, int atEnd, const ZcGePoint3d& p);
  static void setEndOf(Block& b, int kind, int atEnd, const ZcGePoint3d& p);

  LineConstraintType m_lineConstraint = kLineByTwoPoints;
  int m_isModified = 0;
  int m_addToEnd = 0;
  Block m_definition;
  Block m_current;
};
