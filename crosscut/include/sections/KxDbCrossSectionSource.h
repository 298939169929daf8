// KxDbCrossSectionSource: how the sections of one name are obtained (a
// manual section, a relief surface, a corridor's design sections). This form
// keeps the source's number, kind and the name of its existing-ground
// ("black") source in memory; its own record is a version (0) only so far.
// The source's name is the styled entity's name.
#pragma once

#include "KxScTypes.h"

#include <appearance/KxDbStyleEntity.h>

class KxDbCrossSectionSource : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCrossSectionSource);

  KxDbCrossSectionSource();
  ~KxDbCrossSectionSource() override;

  int sourceNumber() const;
  void setSourceNumber(int number);
  KxSc::SectionSourceType sourceType() const;
  void setSourceType(KxSc::SectionSourceType type);
  CString blackSourceName() const;
  void setBlackSourceName(const CString& name);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  int m_number = -1;
  KxSc::SectionSourceType m_type = KxSc::kSourceManual;
  CString m_blackSourceName;
};
