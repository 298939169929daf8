// An ordinate dimension: the X or Y distance of a feature from an origin,
// measured along the axis of the plane of the normal (its X axis turned by
// the horizontal rotation). Drawn as a leader from the feature point (offset
// by dimexo) to the leader end point, with a jog when the leader is not
// straight along the other axis, and the value at the leader end.
//
// DWG fields after the dimension's: UInt32 version (1), Bool X axis,
// Point3d origin, Point3d defining point, Point3d leader end point.
// DXF: the dimension's groups (10 = origin; type 6, +64 for the X axis),
// subclass "AcDbOrdinateDimension" with 13 defining point, 14 leader end.
#pragma once

#include <dbent/Dimension.h>

class ZcDbOrdinateDimension : public ZcDbDimension {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbOrdinateDimension);
  ZcDbOrdinateDimension();
  ZcDbOrdinateDimension(bool useXAxis, const ZcGePoint3d& definingPoint, const ZcGePoint3d& leaderEndPoint,
                        const wchar_t* dimText = nullptr, ZcDbObjectId dimStyle = ZcDbObjectId::kNull);
  ~ZcDbOrdinateDimension() override;

  bool isUsingXAxis() const;
  bool isUsingYAxis() const;
  Zcad::ErrorStatus useXAxis();
  Zcad::ErrorStatus useYAxis();
  ZcGePoint3d origin() const;
  Zcad::ErrorStatus setOrigin(const ZcGePoint3d& point);
  ZcGePoint3d definingPoint() const;
  Zcad::ErrorStatus setDefiningPoint(const ZcGePoint3d& point);
  ZcGePoint3d leaderEndPoint() const;
  Zcad::ErrorStatus setLeaderEndPoint(const ZcGePoint3d& point);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

protected:
  double computeMeasurement() const override;
  int dxfDimType() const override { return mXAxis ? 6 | 64 : 6; }
  ZcGePoint3d dxfDefinitionPoint() const override;
  void setDxfDefinitionPoint(const ZcGePoint3d& p) override;
  void buildKindGraphics(const kxp::ent::DimVars& v, kxp::ent::DimGraphics& g, ZcGePoint3d& textAnchor,
                         ZcGeVector3d& textDir) const override;
  void definingPoints(std::vector<ZcGePoint3d*>& points) override;
  void dxfInTypeFlags(int flags) override;

private:
  // The measuring axis (unit, in the plane of the normal).
  ZcGeVector3d axis() const;
  bool mXAxis = true;
  ZcGePoint3d mOrigin, mDefining, mLeaderEnd;
};
