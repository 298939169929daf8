// KxDbSettingsTopoplan: the topographic-plan settings of one drawing, kept
// in the "Topoplan" tree under "Topoplan_Settings": the layer and the style
// of new 2D slopes.
//
// Filed by the settings base as 3 named values, then UInt32 version 1; a
// later version fails with eMakeMeProxy. A record that cannot be read
// leaves the settings as they were.
#pragma once

#include "KxTcTypes.h"

#include <appearance/KxDbSettings.h>
#include <db/ObjectId.h>

#include <cstdint>

class KxDbSettingsTopoplan : public KxDbSettings {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSettingsTopoplan);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kCurrentSettingsVersion = 1;

  explicit KxDbSettingsTopoplan(ZcDbDatabase* db);
  KxDbSettingsTopoplan(const KxDbSettingsTopoplan& other);
  KxDbSettingsTopoplan& operator=(const KxDbSettingsTopoplan& other);
  ~KxDbSettingsTopoplan() override;

  // The slope layer "А_2D_ОТКОС" (its first letter Cyrillic) and the
  // "Стандартный" slope style of the drawing's tree.
  void createDefault(ZcDbDatabase* db) override;
  // Only the settings version is brought to the current one.
  void upgradeDefault(ZcDbDatabase* db);

  // Object type 30; "0" (and no change) otherwise.
  CString layerName(KxTc::ObjectType type) const;
  void setLayerName(KxTc::ObjectType type, const CString& name);
  // Style type 120; null (and no change) otherwise.
  ZcDbObjectId styleId(KxTc::StyleType type) const;
  void setStyleId(KxTc::StyleType type, const ZcDbObjectId& id);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void registerAll();

  CString m_slopeLayer;
  ZcDbObjectId m_slopeStyle;
  int m_savedSettingsVersion;
};
