// KxGeLine3d: a serializable 3D line record (start and end point).
#pragma once

#include <numerics/KxGePoint3d.h>

class KxGeLine3d : public CObject {
  DECLARE_SERIAL(KxGeLine3d)
public:
  KxGeLine3d() = default;
  KxGeLine3d(const KxGeLine3d& o) : CObject(), mStart(o.mStart), mEnd(o.mEnd) {}
  KxGeLine3d& operator=(const KxGeLine3d& o) {
    mStart = o.mStart;
    mEnd = o.mEnd;
    return *this;
  }
  ~KxGeLine3d() override = default;

  // Archive payload: the start point's, then the end point's.
  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  virtual void Dump() const {}

  const KxGePoint3d& GetStartPoint() { return mStart; }
  void SetStartPoint(const KxGePoint3d& p) { mStart = p; }
  const KxGePoint3d& GetEndPoint() { return mEnd; }
  void SetEndPoint(const KxGePoint3d& p) { mEnd = p; }

private:
  KxGePoint3d mStart;
  KxGePoint3d mEnd;
};
