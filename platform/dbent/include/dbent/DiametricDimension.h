// A diameter dimension: measurement = the distance between the two chord
// points (in the plane of the normal), which lie on the circle across its
// centre. Drawn as the line between them with arrowheads at both ends
// (extended past the chord point by the leader length), a centre mark of
// size dimcen at the middle, and the text "Ø<value>".
//
// DWG fields after the dimension's: UInt32 version (1), Point3d chord point,
// Point3d far chord point, Double leader length.
// DXF: the dimension's groups (10 = far chord point), subclass
// "AcDbDiametricDimension" with 15 chord point, 40 leader length.
#pragma once

#include <dbent/Dimension.h>

class ZcDbDiametricDimension : public ZcDbDimension {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbDiametricDimension);
  ZcDbDiametricDimension();
  ZcDbDiametricDimension(const ZcGePoint3d& chordPoint, const ZcGePoint3d& farChordPoint, double leaderLength,
                         const wchar_t* dimText = nullptr, ZcDbObjectId dimStyle = ZcDbObjectId::kNull);
  ~ZcDbDiametricDimension() override;

  ZcGePoint3d chordPoint() const;
  Zcad::ErrorStatus setChordPoint(const ZcGePoint3d& point);
  ZcGePoint3d farChordPoint() const;
  Zcad::ErrorStatus setFarChordPoint(const ZcGePoint3d& point);
  double leaderLength() const;
  // eInvalidInput for a negative or non-finite length.
  Zcad::ErrorStatus setLeaderLength(double length);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

protected:
  double computeMeasurement() const override;
  int dxfDimType() const override { return 3; }
  ZcGePoint3d dxfDefinitionPoint() const override;
  void setDxfDefinitionPoint(const ZcGePoint3d& p) override;
  void buildKindGraphics(const kxp::ent::DimVars& v, kxp::ent::DimGraphics& g, ZcGePoint3d& textAnchor,
                         ZcGeVector3d& textDir) const override;
  void definingPoints(std::vector<ZcGePoint3d*>& points) override;
  std::wstring prefix() const override { return L"\u00D8"; }

private:
  ZcGePoint3d mChord, mFarChord;
  double mLeader = 0.0;
};
