// Reading helpers shared by the plan and 3D streets' records: counts checked
// against what the record still holds, and the arrays read after them. A
// refused count sets the filer's error, so the caller only sees false.
#pragma once

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>

#include <cstdint>
#include <type_traits>

namespace kxstreet {

// The fewest bytes a filed street vertex takes.
constexpr std::int64_t kMinVertexBytes = 24 + 8 + 4 + 4 + 4 + 4;

inline Zcad::ErrorStatus refuseRecord(ZcDbDwgFiler* filer) {
  return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
}

// An Int32 count that the rest of the record can hold; false (the filer's
// error set) otherwise.
inline bool readCount(ZcDbDwgFiler* filer, std::int64_t minItemBytes, std::int32_t& count) {
  count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return false;
  if (!kxst::countFits(filer, count, minItemBytes)) {
    refuseRecord(filer);
    return false;
  }
  return true;
}

inline void readPoint(ZcDbDwgFiler* filer, ZcGePoint2d& p) { filer->readPoint2d(&p); }
inline void readPoint(ZcDbDwgFiler* filer, ZcGePoint3d& p) { filer->readPoint3d(&p); }

// A counted list of 2D or 3D points.
template <class Point>
bool readPoints(ZcDbDwgFiler* filer, ZcArray<Point>& points) {
  std::int32_t n = 0;
  constexpr std::int64_t kPointBytes = std::is_same_v<Point, ZcGePoint2d> ? 16 : 24;
  if (!readCount(filer, kPointBytes, n)) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    Point p;
    readPoint(filer, p);
    points.append(p);
  }
  return filer->filerStatus() == Zcad::eOk;
}

// A counted list of Int32 values.
inline bool readInts(ZcDbDwgFiler* filer, ZcArray<int>& values) {
  std::int32_t n = 0;
  if (!readCount(filer, 4, n)) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t v = 0;
    filer->readInt32(&v);
    values.append(v);
  }
  return filer->filerStatus() == Zcad::eOk;
}

}  // namespace kxstreet
