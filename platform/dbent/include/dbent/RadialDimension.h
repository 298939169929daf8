// A radius dimension: measurement = the distance from the centre to the
// chord point (in the plane of the normal). Drawn as a line from the centre
// to the chord point with an arrowhead there (extended by the leader
// length), a centre mark of size dimcen, and the text "R<value>".
//
// DWG fields after the dimension's: UInt32 version (1), Point3d centre,
// Point3d chord point, Double leader length.
// DXF: the dimension's groups (10 = centre), subclass "AcDbRadialDimension"
// with 15 chord point, 40 leader length.
#pragma once

#include <dbent/Dimension.h>

class ZcDbRadialDimension : public ZcDbDimension {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbRadialDimension);
  ZcDbRadialDimension();
  ZcDbRadialDimension(const ZcGePoint3d& center, const ZcGePoint3d& chordPoint, double leaderLength,
                      const wchar_t* dimText = nullptr, ZcDbObjectId dimStyle = ZcDbObjectId::kNull);
  ~ZcDbRadialDimension() override;

  ZcGePoint3d center() const;
  Zcad::ErrorStatus setCenter(const ZcGePoint3d& point);
  ZcGePoint3d chordPoint() const;
  Zcad::ErrorStatus setChordPoint(const ZcGePoint3d& point);
  double leaderLength() const;
  // eInvalidInput for a negative or non-finite length.
  Zcad::ErrorStatus setLeaderLength(double length);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

protected:
  double computeMeasurement() const override;
  int dxfDimType() const override { return 4; }
  ZcGePoint3d dxfDefinitionPoint() const override;
  void setDxfDefinitionPoint(const ZcGePoint3d& p) override;
  void buildKindGraphics(const kxp::ent::DimVars& v, kxp::ent::DimGraphics& g, ZcGePoint3d& textAnchor,
                         ZcGeVector3d& textDir) const override;
  void definingPoints(std::vector<ZcGePoint3d*>& points) override;
  std::wstring prefix() const override { return L"R"; }

private:
  ZcGePoint3d mCenter, mChord;
  double mLeader = 0.0;
};
