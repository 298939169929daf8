// KxRsPolyEntity: the base of the segment records of the design polyline
// (KxDbPolyline). A record carries its id (unique within its polyline, never
// 0), the ids of the segments before and after it in the chain (0 = none)
// and a constraint class that tells the polyline's solvers how far the
// segment follows its neighbours. The polyline owns its records and files
// them inline in its own stream.
#pragma once

#include <cstdint>

#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <primitives/KxRsObject.h>

class KxDbPolyline;

class KxRsPolyEntity : public KxRsObject {
public:
  enum EntityType { kTangent = 0, kCurve = 1, kSpline = 2 };
  enum Constraint : int { kFixed = 0, kFloating = 1, kFree = 2 };

  explicit KxRsPolyEntity(ZcDbObject* pOwner = nullptr) : KxRsObject(pOwner) {}
  KxRsPolyEntity(const KxRsPolyEntity& other) = default;
  ~KxRsPolyEntity() override;

  // Copies the id, both links and the constraint, nothing else.
  virtual KxRsPolyEntity& operator=(const KxRsPolyEntity* other);

  virtual ZcGePoint3d startPoint() const = 0;
  virtual double startEasting() const;
  virtual double startNorthing() const;
  virtual int setStartPoint(const ZcGePoint3d& point) = 0;
  virtual ZcGePoint3d endPoint() const = 0;
  virtual double endEasting() const;
  virtual double endNorthing() const;
  virtual int setEndPoint(const ZcGePoint3d& point) = 0;
  virtual ZcGePoint3d passThroughPoint1() const = 0;
  virtual int setPassThroughPoint1(const ZcGePoint3d& point) = 0;
  virtual ZcGePoint3d passThroughPoint2() const = 0;
  virtual int setPassThroughPoint2(const ZcGePoint3d& point) = 0;
  virtual ZcGePoint3d passThroughPoint3() const = 0;
  virtual int setPassThroughPoint3(const ZcGePoint3d& point) = 0;
  virtual double length() const = 0;
  virtual EntityType type() const = 0;
  virtual ZcGePoint3d midPoint() const = 0;
  // Direction of travel at a point of the segment: 1 when found, 0 when the
  // point is not on the segment or the kind gives none.
  virtual int getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const;

  int id() const;
  int entityBefore() const;
  int entityAfter() const;
  Constraint constraint() const;
  int setConstraint(Constraint constraint);

protected:
  KxRsPolyEntity& operator=(const KxRsPolyEntity& other) = default;

private:
  friend class KxDbPolyline;
  void setLinks(int id, int before, int after) { m_id = id; m_entityBefore = before; m_entityAfter = after; }

  int m_id = 0;
  int m_entityBefore = 0;
  int m_entityAfter = 0;
  Constraint m_constraint = kFixed;
};
