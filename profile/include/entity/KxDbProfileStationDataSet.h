// KxDbProfileStationDataSet: the named station data records of a profile,
// kept as a style in the style tree and embedded in every profile. This form
// holds no records yet; the station data of profiles brings them.
//
// Record after the KxDbStationDataSet fields: UInt32 version (1), Int32
// record count and the records. A newer version is refused with
// eMakeMeProxy (301); a record that holds station data cannot be read by
// this form (eNotImplementedYet) and changes nothing.
#pragma once

#include <appearance/KxDbStationDataSet.h>

#include <cstdint>

class KxDbProfileStationDataSet : public KxDbStationDataSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileStationDataSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbProfileStationDataSet();
  KxDbProfileStationDataSet(const KxDbProfileStationDataSet& other);
  KxDbProfileStationDataSet& operator=(const KxDbProfileStationDataSet& other);
  ~KxDbProfileStationDataSet() override;

  ZcDbObject* ownerDbObject() const { return m_pOwner; }
  virtual void setOwnerDbObject(ZcDbObject* owner) { m_pOwner = owner; }
  void assertReadEnabled() const;
  void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);

  int count() const { return 0; }

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcDbObject* m_pOwner = nullptr;
};
