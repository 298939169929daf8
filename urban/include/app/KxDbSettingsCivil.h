// KxDbSettingsCivil: the civil-objects settings of one drawing, entered as
// "Civil_Settings" under the "Civil" style node: the switch that formats
// distances as stations, the layers of the three site-plan schedules and
// their default table styles.
//
// Filed by the settings base as 8 named values, then UInt32 version 1; a
// later version fails with eMakeMeProxy (301). A record that cannot be read
// keeps the values read before the failure.
#pragma once

#include "KxCvTypes.h"

#include <appearance/KxDbSettings.h>
#include <db/ObjectId.h>

#include <cstdint>

class KxDbSettingsCivil : public KxDbSettings {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSettingsCivil);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kCurrentSettingsVersion = 1;

  explicit KxDbSettingsCivil(ZcDbDatabase* db = nullptr);
  KxDbSettingsCivil(const KxDbSettingsCivil& other);
  KxDbSettingsCivil& operator=(const KxDbSettingsCivil& other);
  ~KxDbSettingsCivil() override;

  // The default values; the style ids are the "Стандартный" styles of the
  // drawing being prepared (the argument; the working drawing when null).
  void createDefault(ZcDbDatabase* db) override;
  // Only the settings version is brought to the current one.
  void upgradeDefault(ZcDbDatabase* db);

  int useStationFormatForDistance() const;
  void setUseStationFormatForDistance(int value);
  // Object types 20..22; "0" (and no change) otherwise.
  CString layerName(KxCv::ObjectType type) const;
  void setLayerName(KxCv::ObjectType type, const CString& name);
  // Style types 41..43; null (and no change) otherwise.
  ZcDbObjectId styleId(KxCv::StyleType type) const;
  void setStyleId(KxCv::StyleType type, const ZcDbObjectId& id);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  // The tests read the stored settings version.
  friend struct KxDbSettingsCivilTestAccess;
  void registerAll();
  void copyValues(const KxDbSettingsCivil& other);

  int m_useStationFormatForDistance = 0;
  CString m_layerNamePavement;
  CString m_layerNameArchitectural;
  CString m_layerNameLandscape;
  ZcDbObjectId m_tableStylePavement;
  ZcDbObjectId m_tableStyleArchitectural;
  ZcDbObjectId m_tableStyleLandscape;
  int m_savedSettingsVersion = 0;
};
