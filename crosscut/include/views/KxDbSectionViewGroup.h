// KxDbSectionViewGroup: an ordered group of section views, tied to a
// sample-line group. This form keeps the view ids and the sample-line
// group's id in memory; its own record is a version (0) only so far.
#pragma once

#include <appearance/KxDbStyleEntity.h>

class KxDbSectionViewGroup : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionViewGroup);

  KxDbSectionViewGroup();
  ~KxDbSectionViewGroup() override;

  int viewCount() const;
  // The null id for an index outside the list.
  ZcDbObjectId viewAt(int index) const;
  void viewAppend(const ZcDbObjectId& id);
  // Removes the id at `index` (nothing outside the list); the view stays.
  void viewRemoveAt(int index);
  ZcDbObjectId sampleGroupId() const;
  void setSampleGroupId(const ZcDbObjectId& id);
  // Makes every member view that opens point back to this group.
  void fixReferences() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcDbObjectIdArray m_views;
  ZcDbObjectId m_sampleGroupId;
};
