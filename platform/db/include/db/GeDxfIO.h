// DXF filing of arrays of ge values: group 90 with the count, then each
// element (points and vectors as 10/11 groups, doubles as 40, ints as 90).
// Reading stops at the count read; a missing group is an error with the
// filer's status eInvalidDxfCode.
#pragma once

#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class ZcDbDxfFiler;
class ZcGePoint2d;
class ZcGePoint3d;
class ZcGeVector3d;

class ZcGeDxfIO {
public:
  static Zcad::ErrorStatus outFields(ZcDbDxfFiler* filer, const ZcArray<double>& values);
  static Zcad::ErrorStatus outFields(ZcDbDxfFiler* filer, const ZcArray<int>& values);
  static Zcad::ErrorStatus outFields(ZcDbDxfFiler* filer, const ZcArray<ZcGePoint2d>& values);
  static Zcad::ErrorStatus outFields(ZcDbDxfFiler* filer, const ZcArray<ZcGePoint3d>& values);
  static Zcad::ErrorStatus outFields(ZcDbDxfFiler* filer, const ZcArray<ZcGeVector3d>& values);
  static Zcad::ErrorStatus inFields(ZcDbDxfFiler* filer, ZcArray<double>& values);
  static Zcad::ErrorStatus inFields(ZcDbDxfFiler* filer, ZcArray<int>& values);
  static Zcad::ErrorStatus inFields(ZcDbDxfFiler* filer, ZcArray<ZcGePoint2d>& values);
  static Zcad::ErrorStatus inFields(ZcDbDxfFiler* filer, ZcArray<ZcGePoint3d>& values);
  static Zcad::ErrorStatus inFields(ZcDbDxfFiler* filer, ZcArray<ZcGeVector3d>& values);
};
