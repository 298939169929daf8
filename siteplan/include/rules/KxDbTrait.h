// KxDbTrait: a conventional sign in the drawing (entries of the dictionary
// "Sign" of "Topo" in the named-objects dictionary).
//
// DWG: the object's fields, UInt16 version (4), the sign. Versions 2 to 4
// carry the sign (a record that fails part way keeps the commands read
// before the failure); versions 0 and 1 carry nothing more (the default
// sign); versions above 4 are refused with eMakeMeProxy. DXF: the object's
// own fields only; the sign is not carried by DXF.
#pragma once

#include "CTpDataTrait.h"

#include <db/Object.h>

#include <cstdint>

class KxDbTrait : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTrait);

  static constexpr std::uint16_t kCurrentVersionNumber = 4;

  KxDbTrait();
  // A copy of the sign (none: the default sign).
  explicit KxDbTrait(const CTpDataTrait* sign);
  ~KxDbTrait() override;

  const CTpDataTrait& sign() const;
  void setSign(const CTpDataTrait& sign);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;

private:
  CTpDataTrait m_sign;
};
