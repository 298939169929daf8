// KxGeSerialize: geometry values and arrays in a framework archive (a file or
// memory stream outside the drawing). Each overload stores the value when
// the archive is storing and replaces it when the archive is loading.
//
// Records (little-endian; integers 4 bytes, doubles 8 bytes):
//   2D / 3D point            x, y (, z)
//   array of points          count, then the points
//   2D / 3D polyline         its fit points as an array of points
//   array of int / double    count, then the values
//   array of texts           count, then each text in the archive string form
//   2D arc                   centre, radius, start angle, end angle (both from
//                            +X), clockwise flag
//   3D arc                   centre, normal, reference direction (3 doubles
//                            each), radius, start angle, end angle
// Loading trusts no count: a count beyond what the archive holds ends in the
// archive's end-of-file exception, a negative one in its bad-index one.
#pragma once

#include <ge/GeArrays.h>
#include <rx/ZcArray.h>

class CArchive;
class CString;
class ZcGeCircArc2d;
class ZcGeCircArc3d;
class ZcGePoint2d;
class ZcGePoint3d;
class ZcGePolyline2d;
class ZcGePolyline3d;

class KxGeSerialize {
public:
  static int serialize(CArchive& archive, ZcGePoint2d& value);
  static int serialize(CArchive& archive, ZcGePoint3d& value);
  static int serialize(CArchive& archive, ZcArray<ZcGePoint2d>& value);
  static int serialize(CArchive& archive, ZcArray<ZcGePoint3d>& value);
  static int serialize(CArchive& archive, ZcGePolyline2d& value);
  static int serialize(CArchive& archive, ZcGePolyline3d& value);
  static int serialize(CArchive& archive, ZcArray<int>& value);
  static int serialize(CArchive& archive, ZcArray<double>& value);
  static int serialize(CArchive& archive, ZcArray<CString>& value);
  static int serialize(CArchive& archive, ZcGeCircArc2d& value);
  static int serialize(CArchive& archive, ZcGeCircArc3d& value);

protected:
  KxGeSerialize() = default;
  ~KxGeSerialize() = default;
};
