// KxDbTableDataProfileStationData: the source of the station-data
// schedule: the values of one station data record of a profile, one row
// per value, with its station or station range, its stored elevations, the
// elevations of the profile (and of a second profile) there and its column
// texts.
//
// Record after the KxDbTableData fields: UInt32 version (1), SoftPointerIds
// alignment, profile and other profile, String record name, Boolean show
// all data. A newer version is refused with 301; a failed read keeps what
// was read before the failure.
#pragma once

#include <appearance/KxDbTableData.h>
#include <rx/ZcArray.h>

class KxDbAlignment;
class KxDbProfile;
class KxRsProfileStationData;

class KxDbTableDataProfileStationData : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataProfileStationData);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  struct TableItem {
    int number = -1;
    int index = -1;
  };
  // The build state, valid between startCreateTable and finishCreateTable.
  static KxDbAlignment* feature_current_alignment;
  static KxDbProfile* feature_current_profile;
  static KxDbProfile* feature_current_profileOther;
  static KxRsProfileStationData* feature_current_station_data;
  static ZcArray<TableItem> feature_table_data;

  KxDbTableDataProfileStationData();
  KxDbTableDataProfileStationData(const KxDbTableDataProfileStationData& other);
  KxDbTableDataProfileStationData& operator=(const KxDbTableDataProfileStationData& other);
  ~KxDbTableDataProfileStationData() override;

  ZcDbObjectId alignmentId() const;
  void setAlignmentId(const ZcDbObjectId& id);
  ZcDbObjectId profileId() const;
  void setProfileId(const ZcDbObjectId& id);
  ZcDbObjectId profileOtherId() const;
  void setProfileOtherId(const ZcDbObjectId& id);
  CString stationDataName() const;
  void setStationDataName(const CString& name);
  int showAllData() const;
  void setShowAllData(int value);

  KxSt::DocumentType documentType() const override;
  int isDataUsingRange() const override;
  double rangeEndValue() const override;
  int approximateItemCount() const override;
  void connectToTableStyle(KxDbTableStyle* style) const override;
  int startCreateTable(KxDbTableStyle* style) const override;
  int itemCount() const override;
  void finishCreateTable(KxDbTableStyle* style) const override;

  static void makeDefaultTableStyle(KxDbTableStyle* style);
  static void connectToTableStyleData(KxStFeatureData& data);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);

private:
  template <class T>
  void setOption(T& field, const T& value);

  ZcDbObjectId m_alignment;
  ZcDbObjectId m_profile;
  ZcDbObjectId m_profileOther;
  CString m_stationDataName;
  int m_showAllData = 0;
};
