// Named user coordinate systems: origin and the x and y axes (unit vectors).
#pragma once

#include <db/SymbolTable.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcDbUCSTableRecord : public ZcDbSymbolTableRecord {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbUCSTableRecord);

  ZcDbUCSTableRecord();
  ~ZcDbUCSTableRecord() override;

  ZcGePoint3d origin() const;
  void setOrigin(const ZcGePoint3d& newOrigin);
  ZcGeVector3d xAxis() const;
  // eInvalidInput for a zero vector (the axis is kept as a unit vector).
  Zcad::ErrorStatus setXAxis(const ZcGeVector3d& xAxis);
  ZcGeVector3d yAxis() const;
  Zcad::ErrorStatus setYAxis(const ZcGeVector3d& yAxis);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  ZcDbObjectId tableIdIn(const ZcDbDatabase* db) const override;

private:
  ZcGePoint3d mOrigin;
  ZcGeVector3d mXAxis{1.0, 0.0, 0.0};
  ZcGeVector3d mYAxis{0.0, 1.0, 0.0};
};

class ZcDbUCSTableIterator : public kxp::SymbolTableIteratorOf<ZcDbUCSTableRecord> {};

class ZcDbUCSTable : public kxp::SymbolTableOf<ZcDbUCSTableRecord, ZcDbUCSTableIterator> {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbUCSTable);
  ZcDbUCSTable();
  ~ZcDbUCSTable() override;
};
