// A linear dimension parallel to the line through its two extension-line
// points: measurement = the distance between them in the dimension's plane
// (normal). The dimension line passes through dimLinePoint.
//
// DWG fields after the dimension's: UInt32 version (1), Point3d xLine1,
// Point3d xLine2, Point3d dimension line point, Double oblique.
// DXF: the dimension's groups (10 = the dimension line point), then subclass "AcDbAlignedDimension" with 13 xLine1,
// 14 xLine2, 52 oblique (degrees, when not 0).
#pragma once

#include <dbent/Dimension.h>

class ZcDbAlignedDimension : public ZcDbDimension {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbAlignedDimension);
  ZcDbAlignedDimension();
  ZcDbAlignedDimension(const ZcGePoint3d& xLine1Point, const ZcGePoint3d& xLine2Point,
                       const ZcGePoint3d& dimLinePoint, const wchar_t* dimText = nullptr,
                       ZcDbObjectId dimStyle = ZcDbObjectId::kNull);
  ~ZcDbAlignedDimension() override;

  ZcGePoint3d xLine1Point() const;
  Zcad::ErrorStatus setXLine1Point(const ZcGePoint3d& point);
  ZcGePoint3d xLine2Point() const;
  Zcad::ErrorStatus setXLine2Point(const ZcGePoint3d& point);
  ZcGePoint3d dimLinePoint() const;
  Zcad::ErrorStatus setDimLinePoint(const ZcGePoint3d& point);
  // The angle of the extension lines off the perpendicular (kept; drawn
  // perpendicular).
  double oblique() const;
  Zcad::ErrorStatus setOblique(double angle);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

protected:
  double computeMeasurement() const override;
  int dxfDimType() const override { return 1; }
  ZcGePoint3d dxfDefinitionPoint() const override;
  void setDxfDefinitionPoint(const ZcGePoint3d& p) override;
  void buildKindGraphics(const kxp::ent::DimVars& v, kxp::ent::DimGraphics& g, ZcGePoint3d& textAnchor,
                         ZcGeVector3d& textDir) const override;
  void definingPoints(std::vector<ZcGePoint3d*>& points) override;

private:
  ZcGePoint3d mX1, mX2, mDimLine;
  double mOblique = 0.0;
};
