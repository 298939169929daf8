// KxDbSectionStyleSet: styles assigned by code, in three groups (points,
// surfaces - whose codes are cross-section names - and volumes), each with a
// default entry "<ПО УМОЛЧАНИЮ>", a no-code entry "<БЕЗ КОДА>" and an ordered
// list of coded entries. Held inline by a section view or legacy section,
// which makes itself the owner: every entry's owner is the set's owner, or
// the set when it has none.
//
// Entry record: UInt32 version (3), code, description [String], visibility
// [Boolean], object, label and additional label style [hard pointer ids]
// (version 2+), other surface [String] (version 3). Set record after the
// label set's part: UInt32 version (2), per group the default and no-code
// entries, Int32 count and the listed entries, then optionFlag [Boolean] and
// optionValue [Double] (version 2). A newer version fails with eMakeMeProxy
// (301): an entry before any of its fields is read, the set after its label
// set part and before any list is touched. Reading is in place: what was
// read before a failure stays.
#pragma once

#include <appearance/KxDbLabelSet.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>

#include <cstdint>
#include <vector>

class KxDbSectionStyleSet;

class KxRsSectionStyleSetCode : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 3;

  CString code() const;
  CString description() const;
  void setDescription(const CString& value);
  int visibility() const;
  void setVisibility(int value);
  ZcDbObjectId objectStyleId() const;
  void setObjectStyleId(const ZcDbObjectId& id);
  ZcDbObjectId labelStyleId() const;
  void setLabelStyleId(const ZcDbObjectId& id);
  ZcDbObjectId labelStyleIdAdditional() const;
  void setLabelStyleIdAdditional(const ZcDbObjectId& id);
  CString blackSurface() const;
  void setOtherSurface(const CString& value);
  // The set when it is the owner; null when a holder owns the set.
  KxDbSectionStyleSet* ownerStyleSet() const;
  KxRsSectionStyleSetCode& operator=(const KxRsSectionStyleSetCode& other);

private:
  friend class KxDbSectionStyleSet;
  explicit KxRsSectionStyleSetCode(ZcDbObject* owner = nullptr);
  KxRsSectionStyleSetCode(const KxRsSectionStyleSetCode& other);
  ~KxRsSectionStyleSetCode() override;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  CString m_code;
  CString m_description;
  int m_visibility = 1;
  ZcDbObjectId m_objectStyleId;
  ZcDbObjectId m_labelStyleId;
  ZcDbObjectId m_labelStyleIdAdditional;
  CString m_otherSurface;
};

class KxDbSectionStyleSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionStyleSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 2;
  enum Group : int { kPoint = 0, kSurface = 1, kVolume = 2 };

  KxDbSectionStyleSet();
  KxDbSectionStyleSet(const KxDbSectionStyleSet& other);
  KxDbSectionStyleSet& operator=(const KxDbSectionStyleSet& other);
  ~KxDbSectionStyleSet() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  // The first surface entry whose code equals the text, case ignored; null
  // when none does (never a fixed entry).
  KxRsSectionStyleSetCode* surfaceAt(const CString& code) const;
  KxRsSectionStyleSetCode* surfaceCodeNoCodes() const;
  void pointRemoveAll();
  void surfaceRemoveAll();
  void volumeRemoveAll();

  // Read and write checks go to the owner while there is one, else to the set.
  virtual void assertReadEnabled() const;
  virtual void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
  ZcDbObject* ownerDbObject() const;
  virtual void setOwnerDbObject(ZcDbObject* owner);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  friend struct KxDbSectionStyleSetTesting;
  // The fields of one group, for the steps that go through all three alike.
  struct GroupFields {
    KxRsSectionStyleSetCode* defaultCode;
    KxRsSectionStyleSetCode* noCodes;
    std::vector<KxRsSectionStyleSetCode*>* list;
  };
  GroupFields group(Group group) const;
  void removeAll(Group group);

  KxRsSectionStyleSetCode m_pointCodeDefault;
  KxRsSectionStyleSetCode m_pointCodeNoCodes;
  std::vector<KxRsSectionStyleSetCode*> m_pointCodes;
  KxRsSectionStyleSetCode m_surfaceCodeDefault;
  KxRsSectionStyleSetCode m_surfaceCodeNoCodes;
  std::vector<KxRsSectionStyleSetCode*> m_surfaceCodes;
  KxRsSectionStyleSetCode m_volumeCodeDefault;
  KxRsSectionStyleSetCode m_volumeCodeNoCodes;
  std::vector<KxRsSectionStyleSetCode*> m_volumeCodes;
  ZcDbObject* m_owner = nullptr;  // the holder; not filed
  int m_optionFlag = 0;
  double m_optionValue = 0.0;
};
