// A linear dimension along a fixed direction (rotation, radians in the plane
// of the normal): measurement = the distance of the two extension-line
// points measured along that direction. The dimension line passes through
// dimLinePoint along the direction.
//
// DWG fields after the dimension's: UInt32 version (1), Double rotation,
// Point3d xLine1, Point3d xLine2, Point3d dimension line point, Double
// oblique.
// DXF: the dimension's groups (10 = the dimension line point), subclass "AcDbAlignedDimension" with 13, 14,
// 50 rotation (degrees), 52 oblique, then subclass "AcDbRotatedDimension".
#pragma once

#include <dbent/Dimension.h>

class ZcDbRotatedDimension : public ZcDbDimension {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbRotatedDimension);
  ZcDbRotatedDimension();
  ZcDbRotatedDimension(double rotation, const ZcGePoint3d& xLine1Point, const ZcGePoint3d& xLine2Point,
                       const ZcGePoint3d& dimLinePoint, const wchar_t* dimText = nullptr,
                       ZcDbObjectId dimStyle = ZcDbObjectId::kNull);
  ~ZcDbRotatedDimension() override;

  double rotation() const;
  Zcad::ErrorStatus setRotation(double angle);
  ZcGePoint3d xLine1Point() const;
  Zcad::ErrorStatus setXLine1Point(const ZcGePoint3d& point);
  ZcGePoint3d xLine2Point() const;
  Zcad::ErrorStatus setXLine2Point(const ZcGePoint3d& point);
  ZcGePoint3d dimLinePoint() const;
  Zcad::ErrorStatus setDimLinePoint(const ZcGePoint3d& point);
  double oblique() const;
  Zcad::ErrorStatus setOblique(double angle);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

protected:
  double computeMeasurement() const override;
  int dxfDimType() const override { return 0; }
  ZcGePoint3d dxfDefinitionPoint() const override;
  void setDxfDefinitionPoint(const ZcGePoint3d& p) override;
  void buildKindGraphics(const kxp::ent::DimVars& v, kxp::ent::DimGraphics& g, ZcGePoint3d& textAnchor,
                         ZcGeVector3d& textDir) const override;
  void definingPoints(std::vector<ZcGePoint3d*>& points) override;
  void transformKindData(const ZcGeMatrix3d& xform) override;

private:
  double mRotation = 0.0;
  ZcGePoint3d mX1, mX2, mDimLine;
  double mOblique = 0.0;
};
