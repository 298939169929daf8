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
  CString text;
  int first = 0, second = 0;
  std::int32_t type = 0;
  Zcad::ErrorStatus es = Zcad::eOk;
  if ((es = filer->readString(text)) != Zcad::eOk || (es = filer->readBoolean(&first)) != Zcad::eOk ||
      (es = filer->readBoolean(&second)) != Zcad::eOk || (es = filer->readInt32(&type)) != Zcad::eOk)
    return Zcad::eOk;
  code = text;
  firstFlag = first;
  secondFlag = second;
  codeType = type;
  reservedValue = 0;
  return Zcad::eOk;
}
