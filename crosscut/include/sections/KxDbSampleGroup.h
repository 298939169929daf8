// KxDbSampleGroup: the sample-line group, in its registered minimal form so
// that drawings holding it read as itself: the own part of its record is a
// version (0) only; a newer version is refused (eMakeMeProxy). Its group
// type (0 the group of all lines) is kept in memory.
#pragma once

#include <appearance/KxDbStyleEntity.h>

class KxDbSampleGroup : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSampleGroup);

  KxDbSampleGroup();
  ~KxDbSampleGroup() override;

  int type() const;
  void setType(int type);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  int m_type = 0;
};
