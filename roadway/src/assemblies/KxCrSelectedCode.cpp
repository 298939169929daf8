#include "KxCrSelectedCode.h"

#include <db/DwgFiler.h>

Zcad::ErrorStatus KxCrSelectedCode::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeString(code);
  filer->writeBoolean(firstFlag);
  filer->writeBoolean(secondFlag);
  filer->writeInt32(codeType);
  // The owner of the code list reads the filer's status after its codes.
  return Zcad::eOk;
}

Zcad::ErrorStatus KxCrSelectedCode::dwgInFields(ZcDbDwgFiler* filer) {
  // Read field by field into the entry: a failed read keeps what was read
  // before it, and the owner asks the filer's status after its codes.
  filer->readString(code);
  filer->readBoolean(&firstFlag);
  filer->readBoolean(&secondFlag);
  filer->readInt32(&codeType);
  reservedValue = 0;
  return Zcad::eOk;
}
