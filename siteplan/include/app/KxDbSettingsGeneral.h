// KxDbSettingsGeneral: the general settings of one drawing, kept in the
// "General" tree under "General_Settings": the layers of the general labels
// and schedules, and the styles new markers, labels and schedules take.
//
// Filed by the settings base as 36 named values (in the order they are
// registered), then UInt32 version 1; a later version fails with
// eMakeMeProxy, keeping the values the base record set.
// "SavedSettingsVersion" records how far the defaults have been
// brought (4 when current).
#pragma once

#include "KxTcTypes.h"

#include <appearance/KxDbSettings.h>
#include <db/ObjectId.h>

#include <cstdint>
#include <initializer_list>

class KxDbSettingsGeneral : public KxDbSettings {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSettingsGeneral);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kCurrentSettingsVersion = 4;

  // Settings for a database: empty texts, null ids and zeros until
  // createDefault fills them.
  explicit KxDbSettingsGeneral(ZcDbDatabase* db);
  KxDbSettingsGeneral(const KxDbSettingsGeneral& other);
  KxDbSettingsGeneral& operator=(const KxDbSettingsGeneral& other);
  ~KxDbSettingsGeneral() override;

  // Every default; the styles are the "Стандартный" styles of the nodes of
  // the working drawing's general tree (null where a node has none). A node
  // that cannot be opened stops the host when there is no working drawing.
  void createDefault(ZcDbDatabase* db) override;
  // Brings settings of an older defaults version to the current one; the
  // label layers and label styles are never touched.
  void upgradeDefault(ZcDbDatabase* db);

  // Object types 11..13 and 20..29; "0" (and no change) for the others.
  CString layerName(KxTc::ObjectType type) const;
  void setLayerName(KxTc::ObjectType type, const CString& name);
  // Style types 21, 31..36, 41..48, 73, 74; null (and no change) otherwise.
  ZcDbObjectId styleId(KxTc::StyleType type) const;
  void setStyleId(KxTc::StyleType type, const ZcDbObjectId& id);
  int useStationFormatForDistance() const;
  void setUseStationFormatForDistance(const int& value);
  ZcDbObjectId generalLabelStyleEntitySOFixed() const;
  void setGeneralLabelStyleEntitySOFixed(ZcDbObjectId id);
  ZcDbObjectId generalMarkerStyleEntitySO() const;
  void setGeneralMarkerStyleEntitySO(ZcDbObjectId id);
  ZcDbObjectId generalMarkerStyleEntitySOFixed() const;
  void setGeneralMarkerStyleEntitySOFixed(ZcDbObjectId id);
  ZcDbObjectId generalMarkerStyleEntityPointOn() const;
  void setGeneralMarkerStyleEntityPointOn(ZcDbObjectId id);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void registerAll();
  void copyValues(const KxDbSettingsGeneral& other);
  CString* layerSlot(KxTc::ObjectType type);
  ZcDbObjectId* styleSlot(KxTc::StyleType type);
  void setTableDefaults(std::initializer_list<int> objectTypes, std::initializer_list<int> styleTypes,
                        bool stop = false);

  CString m_labelLayers[3];      // object types 11..13
  ZcDbObjectId m_markerStyle;    // 21
  ZcDbObjectId m_labelStyles[6];  // 31..36
  ZcDbObjectId m_labelStyleSOFixed;
  ZcDbObjectId m_markerStyleSO;
  ZcDbObjectId m_markerStyleSOFixed;
  ZcDbObjectId m_markerStylePointOn;
  int m_useStationFormatForDistance;
  CString m_tableLayers[10];     // object types 20..29
  ZcDbObjectId m_tableStyles[8];  // 41..48
  ZcDbObjectId m_quantityStyles[2];  // 73, 74
  int m_savedSettingsVersion;
};
