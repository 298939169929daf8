#include "KxDbTrait.h"

#include "CTpDataFiling.h"
#include "KxTcClassText.h"

#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <primitives/KxDbFiling.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbTrait, L"AcDbObject", 33, 4, 3071, L"KXDBTRAIT",
                        kxtcClassAppText(L"Object of KxDbTrait", KxTcClassGroup::kObject))

KxDbTrait::KxDbTrait() = default;

KxDbTrait::KxDbTrait(const CTpDataTrait* sign) {
  if (sign != nullptr) m_sign = *sign;
}

KxDbTrait::~KxDbTrait() = default;

const CTpDataTrait& KxDbTrait::sign() const {
  assertReadEnabled();
  return m_sign;
}

void KxDbTrait::setSign(const CTpDataTrait& sign) {
  assertWriteEnabled();
  m_sign = sign;
}

Zcad::ErrorStatus KxDbTrait::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt16(kCurrentVersionNumber);
  if (Zcad::ErrorStatus es = m_sign.dwgOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTrait::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint16_t version = 0;
  if (Zcad::ErrorStatus es = kxob::dwgInVersionUInt16(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Versions 0 and 1 stored no sign: the object keeps its own.
  if (version < 2) return filer->filerStatus();
  // The sign is read into a new one, which keeps the commands read before a
  // failing one.
  CTpDataTrait sign;
  sign.dwgInFields(filer);
  m_sign = std::move(sign);
  return filer->filerStatus();
}

// DXF files only the object's own fields: the sign is not carried by DXF.
Zcad::ErrorStatus KxDbTrait::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  return ZcDbObject::dxfOutFields(filer);
}

Zcad::ErrorStatus KxDbTrait::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled();
  return ZcDbObject::dxfInFields(filer);
}
