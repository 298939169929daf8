// KxDbProfileLabelSet: the label set of profiles, kept as a style in the
// style tree and embedded in every profile and per-view record. This form
// holds no label generators yet; the labelling of profiles brings them.
//
// Record after the KxDbLabelSet fields: UInt32 version (1), Int32 generator
// count and the generators. A newer version is refused with eMakeMeProxy
// (301); a record that holds generators cannot be read by this form
// (eNotImplementedYet) and changes nothing.
#pragma once

#include <appearance/KxDbLabelSet.h>

#include <cstdint>

class KxDbProfileLabelSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileLabelSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbProfileLabelSet();
  KxDbProfileLabelSet(const KxDbProfileLabelSet& other);
  KxDbProfileLabelSet& operator=(const KxDbProfileLabelSet& other);
  ~KxDbProfileLabelSet() override;

  // The object that embeds the set: read and write checks go to it.
  ZcDbObject* ownerDbObject() const { return m_pOwner; }
  virtual void setOwnerDbObject(ZcDbObject* owner) { m_pOwner = owner; }
  void assertReadEnabled() const;
  void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcDbObject* m_pOwner = nullptr;
};
