// An angular dimension from a vertex (centre) and two extension-line points:
// measurement = the angle (radians) swept from the first extension line to
// the second on the side of the arc point, in the plane of the normal. Drawn
// as an arc through the arc point with arrowheads at its ends, extension
// lines out from the two points to the arc, and the angle in degrees
// (dimadec decimals) with a degree sign.
//
// DWG fields after the dimension's: UInt32 version (1), Point3d centre,
// Point3d xLine1, Point3d xLine2, Point3d arc point.
// DXF: the dimension's groups (10 = arc point), subclass
// "AcDb3PointAngularDimension" with 13 xLine1, 14 xLine2, 15 centre.
#pragma once

#include <dbent/Dimension.h>

class ZcDb3PointAngularDimension : public ZcDbDimension {
public:
  ZCRX_DECLARE_MEMBERS(ZcDb3PointAngularDimension);
  ZcDb3PointAngularDimension();
  ZcDb3PointAngularDimension(const ZcGePoint3d& centerPoint, const ZcGePoint3d& xLine1Point,
                             const ZcGePoint3d& xLine2Point, const ZcGePoint3d& arcPoint,
                             const wchar_t* dimText = nullptr, ZcDbObjectId dimStyle = ZcDbObjectId::kNull);
  ~ZcDb3PointAngularDimension() override;

  ZcGePoint3d centerPoint() const;
  Zcad::ErrorStatus setCenterPoint(const ZcGePoint3d& point);
  ZcGePoint3d xLine1Point() const;
  Zcad::ErrorStatus setXLine1Point(const ZcGePoint3d& point);
  ZcGePoint3d xLine2Point() const;
  Zcad::ErrorStatus setXLine2Point(const ZcGePoint3d& point);
  ZcGePoint3d arcPoint() const;
  Zcad::ErrorStatus setArcPoint(const ZcGePoint3d& point);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

protected:
  double computeMeasurement() const override;
  int dxfDimType() const override { return 5; }
  ZcGePoint3d dxfDefinitionPoint() const override;
  void setDxfDefinitionPoint(const ZcGePoint3d& p) override;
  void buildKindGraphics(const kxp::ent::DimVars& v, kxp::ent::DimGraphics& g, ZcGePoint3d& textAnchor,
                         ZcGeVector3d& textDir) const override;
  void definingPoints(std::vector<ZcGePoint3d*>& points) override;
  bool isAngular() const override { return true; }

private:
  // Start angle and sweep of the arc (in the plane of the normal).
  void arcSpan(double& start, double& sweep) const;
  ZcGePoint3d mCenter, mX1, mX2, mArc;
};
