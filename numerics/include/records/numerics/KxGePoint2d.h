// KxGePoint2d: a serializable plan point (x, y).
#pragma once

#include <ge/Point2d.h>
#include <mfc/Archive.h>
#include <mfc/Object.h>

class KxGePoint2d : public CObject {
  DECLARE_SERIAL(KxGePoint2d)
public:
  KxGePoint2d() = default;
  KxGePoint2d(double x, double y) : x(x), y(y) {}
  explicit KxGePoint2d(const ZcGePoint2d& p) : x(p.x), y(p.y) {}
  KxGePoint2d(const KxGePoint2d& o) : CObject(), x(o.x), y(o.y) {}
  KxGePoint2d& operator=(const KxGePoint2d& o) {
    x = o.x;
    y = o.y;
    return *this;
  }
  ~KxGePoint2d() override = default;

  // Archive payload: x, y (doubles).
  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  virtual void Dump() const {}

  void Set(double nx, double ny) {
    x = nx;
    y = ny;
  }
  ZcGePoint2d GetAcGePoint2d() { return {x, y}; }
  // Exact comparison of both coordinates.
  bool operator==(const KxGePoint2d& o) { return x == o.x && y == o.y; }
  bool operator!=(const KxGePoint2d& o) { return !(*this == o); }
  // 1 is y, any other index x.
  double& operator[](int i) { return i == 1 ? y : x; }
  double operator[](int i) const { return i == 1 ? y : x; }

  double x = 0.0;
  double y = 0.0;
};
