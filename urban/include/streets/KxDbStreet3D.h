// KxDbStreet3D: the 3D street. So far the class is registered so that
// drawings keep such streets, and it holds its typical cross-sections in
// memory for its vertices; its record is only its version.
#pragma once

#include "KxRsStreetSection.h"

#include <primitives/KxDbCurve.h>

class KxDbStreet3D : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStreet3D);

  KxDbStreet3D();
  ~KxDbStreet3D() override;

  // A copy of the street's typical cross-sections.
  KxRsStreetSection getSection() const;
  void setSection(const KxRsStreetSection& sections);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  KxRsStreetSection m_sections;
};
