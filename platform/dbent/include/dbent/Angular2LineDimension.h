// An angular dimension between two lines: each line is given by two points;
// the vertex is where the lines (in the plane of the normal) meet.
// Measurement = the angle (radians) between the two rays from the vertex
// that bound the sector holding the arc point. Drawn as an arc through the
// arc point with arrowheads at its ends, extension lines from the lines out
// to the arc where the arc lies beyond them, and the angle in degrees.
// Parallel lines measure 0 and draw no arc.
//
// DWG fields after the dimension's: UInt32 version (1), Point3d line 1
// start, Point3d line 1 end, Point3d line 2 start, Point3d line 2 end,
// Point3d arc point.
// DXF: the dimension's groups (10 = line 2 end), subclass
// "AcDb2LineAngularDimension" with 13 line 1 start, 14 line 1 end, 15 line 2
// start, 16 arc point (in the plane's coordinates, as DXF has it).
#pragma once

#include <dbent/Dimension.h>

class ZcDb2LineAngularDimension : public ZcDbDimension {
public:
  ZCRX_DECLARE_MEMBERS(ZcDb2LineAngularDimension);
  ZcDb2LineAngularDimension();
  ZcDb2LineAngularDimension(const ZcGePoint3d& xLine1Start, const ZcGePoint3d& xLine1End,
                            const ZcGePoint3d& xLine2Start, const ZcGePoint3d& xLine2End,
                            const ZcGePoint3d& arcPoint, const wchar_t* dimText = nullptr,
                            ZcDbObjectId dimStyle = ZcDbObjectId::kNull);
  ~ZcDb2LineAngularDimension() override;

  ZcGePoint3d xLine1Start() const;
  Zcad::ErrorStatus setXLine1Start(const ZcGePoint3d& point);
  ZcGePoint3d xLine1End() const;
  Zcad::ErrorStatus setXLine1End(const ZcGePoint3d& point);
  ZcGePoint3d xLine2Start() const;
  Zcad::ErrorStatus setXLine2Start(const ZcGePoint3d& point);
  ZcGePoint3d xLine2End() const;
  Zcad::ErrorStatus setXLine2End(const ZcGePoint3d& point);
  ZcGePoint3d arcPoint() const;
  Zcad::ErrorStatus setArcPoint(const ZcGePoint3d& point);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

protected:
  double computeMeasurement() const override;
  int dxfDimType() const override { return 2; }
  ZcGePoint3d dxfDefinitionPoint() const override;
  void setDxfDefinitionPoint(const ZcGePoint3d& p) override;
  void buildKindGraphics(const kxp::ent::DimVars& v, kxp::ent::DimGraphics& g, ZcGePoint3d& textAnchor,
                         ZcGeVector3d& textDir) const override;
  void definingPoints(std::vector<ZcGePoint3d*>& points) override;
  bool isAngular() const override { return true; }

private:
  // The vertex, the start angle and the sweep of the arc (in the plane of
  // the normal); false when the lines do not meet.
  bool arcSpan(ZcGePoint3d& vertex, double& start, double& sweep) const;
  ZcGePoint3d mX1Start, mX1End, mX2Start, mX2End, mArc;
};
