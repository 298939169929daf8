// Filing of arrays of geometry values (and of ints and doubles) inside an
// object's record: a UInt32 count, then each element in the filer's form of
// its type. Reading checks the count against what the stream can hold and
// leaves the array empty (filer status set) when it cannot.
//
// Curves: a circular arc files its centre, (3D: normal and reference vector,)
// radius, start and end angles (2D: reference vector and the clockwise flag);
// a polyline files its fit points and then its knots (the parameters of the
// fit points). Reading refuses a negative or non-finite radius and knots that
// do not match the points.
#pragma once

#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class ZcDbDwgFiler;
class ZcGePoint2d;
class ZcGePoint3d;
class ZcGeVector2d;
class ZcGeVector3d;
class ZcGeCircArc2d;
class ZcGeCircArc3d;
class ZcGePolyline2d;
class ZcGePolyline3d;

class ZcGeDwgIO {
public:
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const ZcArray<double>& values);
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const ZcArray<int>& values);
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const ZcArray<ZcGePoint2d>& values);
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const ZcArray<ZcGePoint3d>& values);
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const ZcArray<ZcGeVector2d>& values);
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const ZcArray<ZcGeVector3d>& values);
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const ZcGePoint2d& value);
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const ZcGePoint3d& value);
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const ZcGeVector2d& value);
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const ZcGeVector3d& value);
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const ZcGeCircArc2d& value);
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const ZcGeCircArc3d& value);
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const ZcGePolyline2d& value);
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const ZcGePolyline3d& value);

  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, ZcArray<double>& values);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, ZcArray<int>& values);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, ZcArray<ZcGePoint2d>& values);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, ZcArray<ZcGePoint3d>& values);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, ZcArray<ZcGeVector2d>& values);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, ZcArray<ZcGeVector3d>& values);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, ZcGePoint2d& value);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, ZcGePoint3d& value);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, ZcGeVector2d& value);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, ZcGeVector3d& value);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, ZcGeCircArc2d& value);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, ZcGeCircArc3d& value);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, ZcGePolyline2d& value);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, ZcGePolyline3d& value);
};
