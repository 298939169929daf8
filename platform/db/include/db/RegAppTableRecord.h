// A registered application: the name under which an application keeps
// extended data on objects.
#pragma once

#include <db/Object.h>
#include <mfc/CString.h>

class ZcDbRegAppTableRecord : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbRegAppTableRecord);

  ZcDbRegAppTableRecord();
  ~ZcDbRegAppTableRecord() override;

  Zcad::ErrorStatus getName(const wchar_t*& pName) const;
  Zcad::ErrorStatus getName(CString& name) const;
  const wchar_t* getName() const;
  // eInvalidSymbolTableName for a name the symbol-name rules refuse.
  Zcad::ErrorStatus setName(const wchar_t* pName);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  CString mName;
};
