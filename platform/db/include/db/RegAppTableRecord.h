// A registered application: the name under which an application keeps
// extended data on objects.
#pragma once

#include <db/SymbolTable.h>

class ZcDbRegAppTableRecord : public ZcDbSymbolTableRecord {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbRegAppTableRecord);

  ZcDbRegAppTableRecord();
  ~ZcDbRegAppTableRecord() override;

  using ZcDbSymbolTableRecord::getName;
  // The name (read access asserted).
  const wchar_t* getName() const;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  ZcDbObjectId tableIdIn(const ZcDbDatabase* db) const override;
};
