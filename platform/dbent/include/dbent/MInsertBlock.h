// An array of block references: columns x rows copies of the block, the
// copies column spacing apart along the reference's x direction (its
// rotation in the plane of its normal) and row spacing apart along its y
// direction. Spacings are in drawing units (not scaled by the scale
// factors). Copy (column c, row r) is drawn with
//   translate(c * columnSpacing * xDir + r * rowSpacing * yDir) * blockTransform().
// Attributes belong to the reference as a whole (drawn once).
//
// DWG fields after the reference's: UInt32 version (1), Int16 columns, Int16
// rows, Double column spacing, Double row spacing.
// DXF (INSERT): subclass "AcDbMInsertBlock" in place of
// "AcDbBlockReference", with the reference's groups and 70 columns, 71 rows,
// 44 column spacing, 45 row spacing.
#pragma once

#include <dbent/BlockReference.h>
#include <gi/GiTypes.h>

class ZcDbMInsertBlock : public ZcDbBlockReference {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbMInsertBlock);

  ZcDbMInsertBlock();
  ZcDbMInsertBlock(const ZcGePoint3d& position, ZcDbObjectId blockTableRec, Adesk::UInt16 columns,
                   Adesk::UInt16 rows, double colSpacing, double rowSpacing);
  ~ZcDbMInsertBlock() override;

  Adesk::UInt16 columns() const;
  // eInvalidInput for 0 (and above 32767).
  Zcad::ErrorStatus setColumns(Adesk::UInt16 columns);
  Adesk::UInt16 rows() const;
  Zcad::ErrorStatus setRows(Adesk::UInt16 rows);
  double columnSpacing() const;
  // eInvalidInput for a spacing that is not finite.
  Zcad::ErrorStatus setColumnSpacing(double spacing);
  double rowSpacing() const;
  Zcad::ErrorStatus setRowSpacing(double spacing);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

protected:
  int copyCount() const override;
  ZcGeMatrix3d copyTransform(int index) const override;

private:
  Adesk::UInt16 mColumns = 1;
  Adesk::UInt16 mRows = 1;
  double mColSpacing = 0.0;
  double mRowSpacing = 0.0;
};
