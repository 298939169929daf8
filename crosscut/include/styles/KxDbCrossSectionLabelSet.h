// KxDbCrossSectionLabelSet: the label set of a cross section, embedded in
// every section and per-view override record. Read and write checks go to
// the object that embeds it. This form holds no label generators yet: its
// own record is a version (0); a newer version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbLabelSet.h>

class KxDbCrossSectionLabelSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCrossSectionLabelSet);

  KxDbCrossSectionLabelSet();
  KxDbCrossSectionLabelSet(const KxDbCrossSectionLabelSet& other);
  KxDbCrossSectionLabelSet& operator=(const KxDbCrossSectionLabelSet& other);
  ~KxDbCrossSectionLabelSet() override;

  ZcDbObject* ownerDbObject() const { return m_pOwner; }
  void setOwnerDbObject(ZcDbObject* owner) { m_pOwner = owner; }
  void assertReadEnabled() const;
  void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);

  // The default labels of a new set; none in this form.
  void createDefault();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcDbObject* m_pOwner = nullptr;
};
