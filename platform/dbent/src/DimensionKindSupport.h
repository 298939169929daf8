// What the dimension kinds' sources share: the filing version of their own
// records, directions in the dimension's plane, reading defining points, and
// the accessors of a defining point.
#pragma once

#include <db/DwgFiler.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "EntitySupport.h"

namespace kxp::ent {

inline constexpr std::uint32_t kDimensionKindVersion = 1;

inline ZcGeVector3d InPlane(const ZcGeVector3d& v, const ZcGeVector3d& n) { return v - n * v.dotProduct(n); }

inline ZcGeVector3d AngleDir(double a, const ZcGeVector3d& normal) {
  ZcGeVector3d x, y, z;
  EcsAxes(normal, x, y, z);
  return x * std::cos(a) + y * std::sin(a);
}

// Reads the points in order; a point that is not finite fails the filer.
inline Zcad::ErrorStatus ReadPoints(ZcDbDwgFiler* filer, std::initializer_list<ZcGePoint3d*> pts) {
  for (ZcGePoint3d* p : pts) filer->readPoint3d(p);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  for (ZcGePoint3d* p : pts)
    if (!IsFinite(*p)) {
      filer->setFilerStatus(Zcad::eFilerError);
      return Zcad::eFilerError;
    }
  return Zcad::eOk;
}

}  // namespace kxp::ent

#define KXP_POINT_ACCESSORS(CLASS, GET, SET, MEMBER)            \
  ZcGePoint3d CLASS::GET() const {                              \
    assertReadEnabled();                                        \
    return MEMBER;                                              \
  }                                                             \
  Zcad::ErrorStatus CLASS::SET(const ZcGePoint3d& point) {      \
    if (!IsFinite(point)) return Zcad::eInvalidInput;           \
    assertWriteEnabled();                                       \
    MEMBER = point;                                             \
    return Zcad::eOk;                                           \
  }

