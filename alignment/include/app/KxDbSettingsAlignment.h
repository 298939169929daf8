// KxDbSettingsAlignment: the alignment settings of one drawing, kept in the
// alignment style node under "Alignment_Settings": the current alignment,
// object layers and tooltip switches per object kind, the default style of
// each alignment style kind, the captions of the alignment tables and a few
// stationing and snapping switches.
//
// Filed by the settings base as named values (in registration order), then
// UInt32 version 1; a later version fails with eMakeMeProxy (301) and keeps
// the values read so far. `SavedSettingsVersion` records how far the defaults have
// been brought: 0 none, 1 the station/offset label styles, 2 the table
// layers, styles and captions.
#pragma once

#include "KxAgTypes.h"

#include <appearance/KxDbSettings.h>
#include <appearance/KxStPlanTypes.h>
#include <db/ObjectId.h>

#include <cstdint>

class KxDbSettingsAlignment : public KxDbSettings {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSettingsAlignment);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kCurrentSettingsVersion = 2;

  // Settings for a database (the working drawing when null); every switch
  // starts at its default, the texts and style ids empty until
  // createDefault fills them.
  explicit KxDbSettingsAlignment(ZcDbDatabase* db = nullptr);
  KxDbSettingsAlignment(const KxDbSettingsAlignment& other);
  KxDbSettingsAlignment& operator=(const KxDbSettingsAlignment& other);
  ~KxDbSettingsAlignment() override;

  // Sets every default; the style ids are the "Стандартный" styles of the
  // database's style tree (null where a folder is missing).
  void createDefault(ZcDbDatabase* db) override;
  // Brings settings of an older defaults version up to the current one.
  void upgradeDefault(ZcDbDatabase* db);

  int showTooltip(KxAg::ObjectType type) const;
  void setShowTooltip(KxAg::ObjectType type, int value);
  int newObjectTooltip(KxAg::ObjectType type) const;
  void setNewObjectTooltip(KxAg::ObjectType type, int value);
  int useCurrentAlignment() const;
  void setUseCurrentAlignment(int value);
  ZcDbObjectId currentAlignment() const;
  void setCurrentAlignment(const ZcDbObjectId& id);
  int useCurrentProfile() const;
  void setUseCurrentProfile(int value);
  int checkErrorAlignment() const;
  void setCheckErrorAlignment(int value);
  int useFullLength() const;
  void setUseFullLength(int value);
  int useFullLengthExcludeLast() const;
  void setUseFullLengthExcludeLast(int value);
  CString negativeSymbol() const;
  void setNegativeSymbol(const CString& text);
  // Types 0..6 and 10..19; an empty text (and no change) for the others.
  CString layerName(KxAg::ObjectType type) const;
  void setLayerName(KxAg::ObjectType type, const CString& name);
  // Style types 20, 31..43, 51..54, 60, 71..73; the null id (and no change)
  // for the others.
  ZcDbObjectId styleId(KxAg::StyleType type) const;
  void setStyleId(KxAg::StyleType type, const ZcDbObjectId& id);
  ZcDbObjectId alignmentLabelStyleSOFixed() const;
  void setAlignmentLabelStyleSOFixed(const ZcDbObjectId& id);
  ZcDbObjectId alignmentLabelStyleSOSwitch() const;
  void setAlignmentLabelStyleSOSwitch(const ZcDbObjectId& id);
  ZcDbObjectId alignmentMarkerStyleSO() const;
  void setAlignmentMarkerStyleSO(const ZcDbObjectId& id);
  ZcDbObjectId alignmentMarkerStyleSOFixed() const;
  void setAlignmentMarkerStyleSOFixed(const ZcDbObjectId& id);
  CString alignmentTablePointTypeCaption(KxAg::AlignmentPointType type) const;
  void setAlignmentTablePointTypeCaption(KxAg::AlignmentPointType type, const CString& caption);
  CString alignmentTableEntityTypeCaption(KxSt::PlanEntityType type) const;
  void setAlignmentTableEntityTypeCaption(KxSt::PlanEntityType type, const CString& caption);
  int useStationSnap() const;
  void setUseStationSnap(int value);
  double stationSnapStep() const;
  void setStationSnapStep(double value);
  int useOffsetSnap() const;
  void setUseOffsetSnap(int value);
  double offsetSnapStep() const;
  void setOffsetSnapStep(double value);
  int savedSettingsVersion() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void registerAll();
  void copyValues(const KxDbSettingsAlignment& other);
  // Slots of the per-type tables; null for a type without one.
  const CString* layerSlot(KxAg::ObjectType type) const;
  const ZcDbObjectId* styleSlot(KxAg::StyleType type) const;

  int m_showTooltip[7];
  int m_newObjectTooltip[7];
  int m_useCurrentAlignment;
  ZcDbObjectId m_currentAlignment;
  int m_useCurrentProfile;
  int m_checkErrorAlignment;
  int m_useFullLength;
  int m_useFullLengthExcludeLast;
  CString m_negativeSymbol;
  CString m_layerNames[7];       // object types 0..6
  CString m_labelLayerNames[3];  // object types 10..12
  ZcDbObjectId m_objectStyle;    // 20
  ZcDbObjectId m_labelSet;       // 31
  ZcDbObjectId m_labelStyles[12];  // 32..43
  ZcDbObjectId m_errorStyle;     // 60
  ZcDbObjectId m_labelStyleSOFixed;
  ZcDbObjectId m_labelStyleSOSwitch;
  ZcDbObjectId m_markerStyleSO;
  ZcDbObjectId m_markerStyleSOFixed;
  CString m_tableLayerNames[7];  // object types 13..19
  ZcDbObjectId m_tableStyles[4];  // 51..54
  CString m_pointCaptions[10];
  CString m_entityCaptions[3];
  ZcDbObjectId m_corridorStyles[3];  // 71..73
  int m_useStationSnap;
  double m_stationSnapStep;
  int m_useOffsetSnap;
  double m_offsetSnapStep;
  int m_savedSettingsVersion;
};
