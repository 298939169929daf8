// KxDbProfileStationDataSet: the named station data records of a profile
// (KxRsProfileStationData), embedded in every profile and kept as a style
// in the style tree. An embedded set sends its read and write checks, and
// those of its records, to the profile that owns it.
//
// Record after the KxDbStationDataSet fields: UInt32 version (1), Int32
// record count and the records. A newer version is refused with
// eMakeMeProxy (301) after the base fields; the records stay as they were.
#pragma once

#include <appearance/KxDbStationDataSet.h>

#include <cstdint>
#include <vector>

class KxRsProfileStationData;

class KxDbProfileStationDataSet : public KxDbStationDataSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileStationDataSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbProfileStationDataSet();
  KxDbProfileStationDataSet(const KxDbProfileStationDataSet& other);
  KxDbProfileStationDataSet& operator=(const KxDbProfileStationDataSet& other);
  ~KxDbProfileStationDataSet() override;

  // The checks of the embedding object when there is one, else the set's
  // own.
  virtual void assertReadEnabled() const;
  virtual void assertWriteEnabled(int autoUndo = 1, int recordModified = 1);
  virtual void setOwnerDbObject(ZcDbObject* owner);
  // The embedding object, or the set itself when standalone.
  ZcDbObject* ownerDbObject() const;

  int count() const;
  // The record at an index (the index must be valid).
  KxRsProfileStationData* at(int index) const;
  // The first record of that name (case-sensitive), or null.
  KxRsProfileStationData* at(const CString& name) const;
  int isExist(const CString& name) const;
  // Takes ownership.
  void append(KxRsProfileStationData* record);
  // Merges another set: missing columns join records of the same name,
  // records of other names arrive as copies.
  void append(KxDbProfileStationDataSet* other);
  void removeAt(int index);
  void removeAll();
  // Orders the records by name (ordinal).
  void sort();
  // Every record loses its values; records and columns stay.
  void clearData();
  void createDefault();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  std::vector<KxRsProfileStationData*> m_records;
  ZcDbObject* m_owner = nullptr;
};
