// CTpDataBase: the base of the plain records of line rules and conventional
// signs. Every record files itself in DWG and DXF and can dump itself; it is
// not a database object: the rule and sign objects embed one each and file
// it inside their own record.
#pragma once

#include <rx/ErrorStatus.h>

class ZcDbDwgFiler;
class ZcDbDxfFiler;

class CTpDataBase {
public:
  CTpDataBase() = default;
  CTpDataBase(const CTpDataBase&) {}
  CTpDataBase& operator=(const CTpDataBase&) { return *this; }

  // Produces no output; kept for the records' debug protocol.
  virtual void Dump() const = 0;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const = 0;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) = 0;
  virtual Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const = 0;
  virtual Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) = 0;
  virtual ~CTpDataBase();
};
