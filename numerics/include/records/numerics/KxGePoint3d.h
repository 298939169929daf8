// KxGePoint3d: a serializable point (x, y, z).
#pragma once

#include <ge/Point3d.h>
#include <mfc/Archive.h>
#include <mfc/Object.h>

class KxGePoint3d : public CObject {
  DECLARE_SERIAL(KxGePoint3d)
public:
  KxGePoint3d() = default;
  KxGePoint3d(double x, double y, double z) : x(x), y(y), z(z) {}
  explicit KxGePoint3d(const ZcGePoint3d& p) : x(p.x), y(p.y), z(p.z) {}
  KxGePoint3d(const KxGePoint3d& o) : CObject(), x(o.x), y(o.y), z(o.z) {}
  KxGePoint3d& operator=(const KxGePoint3d& o) {
    x = o.x;
    y = o.y;
    z = o.z;
    return *this;
  }
  ~KxGePoint3d() override = default;

  // Archive payload: x, y, z (doubles).
  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  virtual void Dump() const {}

  void Set(double nx, double ny, double nz) {
    x = nx;
    y = ny;
    z = nz;
  }
  void Set(const ZcGePoint3d& p) { Set(p.x, p.y, p.z); }
  ZcGePoint3d GetAcGePoint3d() { return {x, y, z}; }
  ZcGePoint3d GetAcGePoint3dPlan() { return {x, y, 0.0}; }
  // Exact comparison of the coordinates.
  bool operator==(const KxGePoint3d& o) { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const KxGePoint3d& o) { return !(*this == o); }
  // 1 is y, 2 is z, any other index x.
  double& operator[](int i) { return i == 1 ? y : i == 2 ? z : x; }
  double operator[](int i) const { return i == 1 ? y : i == 2 ? z : x; }

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};
