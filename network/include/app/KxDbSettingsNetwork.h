// KxDbSettingsNetwork: the per-drawing settings of the network module: the
// layers on which network labels are placed and the label styles new labels
// take, per kind of label. It lives in the module's style tree under
// "Network_Settings"; its values are registered by name with the base, which
// files them.
//
// Record after the KxDbSettings record: UInt32 version (1). A later version
// fails with eMakeMeProxy (301); the values read before it stay.
#pragma once

#include "KxNtTypes.h"

#include <appearance/KxDbSettings.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <cstdint>

class KxDbSettingsNetwork : public KxDbSettings {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSettingsNetwork);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr std::uint32_t kCurrentSettingsVersion = 1;

  explicit KxDbSettingsNetwork(ZcDbDatabase* db);
  KxDbSettingsNetwork(const KxDbSettingsNetwork& other);
  KxDbSettingsNetwork& operator=(const KxDbSettingsNetwork& other);
  ~KxDbSettingsNetwork() override;

  // The layer names and the default label styles of the style tree of `db`.
  void createDefault(ZcDbDatabase* db) override;
  // Brings the version of the defaults up to date; nothing else changes.
  void upgradeDefault(ZcDbDatabase* db);

  // Per kind of label (0 to 10); another kind gives an empty text or the
  // null id, and its setter stores nothing.
  CString labelLayerName(KxNt::AddLabelNetworkOperationType kind) const;
  void setLabelLayerName(KxNt::AddLabelNetworkOperationType kind, const CString& name);
  ZcDbObjectId labelStyleId(KxNt::AddLabelNetworkOperationType kind) const;
  void setLabelStyleId(KxNt::AddLabelNetworkOperationType kind, const ZcDbObjectId& id);

  ZcDbObjectId networkLabelStyleStationMulti() const { return m_styleStationMulti; }
  ZcDbObjectId networkLabelStyleStationMultiStart() const { return m_styleStationMultiStart; }
  ZcDbObjectId networkLabelStyleStationMultiEnd() const { return m_styleStationMultiEnd; }
  void setNetworkLabelStyleStationMulti(const ZcDbObjectId& id) { m_styleStationMulti = id; }
  void setNetworkLabelStyleStationMultiStart(const ZcDbObjectId& id) { m_styleStationMultiStart = id; }
  void setNetworkLabelStyleStationMultiEnd(const ZcDbObjectId& id) { m_styleStationMultiEnd = id; }

  // 31 to 35: the stored default label style of that kind (even when null);
  // another type: the standard style of that type in the working drawing.
  ZcDbObjectId styleId(KxNt::StyleType type) const;
  // Stores the default style of a label kind 31 to 35; other types are
  // ignored.
  void setStyleId(KxNt::StyleType type, const ZcDbObjectId& id);

  // Per object type: no tooltips and the layer "0"; the setters keep
  // nothing.
  int showTooltip(KxNt::ObjectType type) const;
  int newObjectTooltip(KxNt::ObjectType type) const;
  CString layerName(KxNt::ObjectType type) const;
  void setShowTooltip(KxNt::ObjectType type, int show);
  void setNewObjectTooltip(KxNt::ObjectType type, int show);
  void setLayerName(KxNt::ObjectType type, const CString& name);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void registerAll();
  void copyValues(const KxDbSettingsNetwork& other);
  const CString* layerSlot(int kind) const;
  const ZcDbObjectId* styleSlot(int kind) const;
  const ZcDbObjectId* labelKindSlot(int type) const;

  CString m_layerType;
  CString m_layerStation;
  CString m_layerVertex;
  CString m_layerSegment;
  CString m_layerPointOn;
  CString m_layerCase;
  CString m_layerIntersection;
  ZcDbObjectId m_styleType;
  ZcDbObjectId m_styleStation;
  ZcDbObjectId m_styleVertex;
  ZcDbObjectId m_styleSegment;
  ZcDbObjectId m_stylePointOn;
  ZcDbObjectId m_styleCase;
  ZcDbObjectId m_styleIntersection;
  ZcDbObjectId m_styleStationMulti;
  ZcDbObjectId m_styleStationMultiStart;
  ZcDbObjectId m_styleStationMultiEnd;
  int m_savedSettingsVersion = 0;
};
