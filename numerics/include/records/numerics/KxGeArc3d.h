// KxGeArc3d: a serializable 3D arc record (centre, radius, start and end
// angle in radians).
#pragma once

#include <numerics/KxGePoint3d.h>

class KxGeArc3d : public CObject {
  DECLARE_SERIAL(KxGeArc3d)
public:
  KxGeArc3d() = default;
  KxGeArc3d(const KxGeArc3d& o)
      : CObject(), mCenter(o.mCenter), mRadius(o.mRadius), mStartAngle(o.mStartAngle), mEndAngle(o.mEndAngle) {}
  KxGeArc3d& operator=(const KxGeArc3d& o) {
    mCenter = o.mCenter;
    mRadius = o.mRadius;
    mStartAngle = o.mStartAngle;
    mEndAngle = o.mEndAngle;
    return *this;
  }
  ~KxGeArc3d() override = default;

  // Archive payload: the centre's, radius, start angle, end angle (doubles).
  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  virtual void Dump() const {}

  const KxGePoint3d& GetCenter() { return mCenter; }
  void SetCenter(const KxGePoint3d& p) { mCenter = p; }
  double GetRadius() { return mRadius; }
  void SetRadius(double r) { mRadius = r; }
  double GetStartAngle() { return mStartAngle; }
  void SetStartAngle(double a) { mStartAngle = a; }
  double GetEndAngle() { return mEndAngle; }
  void SetEndAngle(double a) { mEndAngle = a; }

private:
  KxGePoint3d mCenter;
  double mRadius = 0.0;
  double mStartAngle = 0.0;
  double mEndAngle = 0.0;
};
