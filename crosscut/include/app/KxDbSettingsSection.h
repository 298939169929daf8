// KxDbSettingsSection: the sections settings of one drawing, kept in the
// "Sample_Line" style node under "Section_Settings": the default style of
// each style code, the update switches of sections and views, the name
// templates of new sample lines, views and groups, the defaults a new
// cross-section source of each kind takes over, and the offset-elevation
// label defaults of sections in views.
//
// Filed by the settings base as 57 named values (in registration order; the
// keys are the stored format, "LineIbjectStyle" and
// "ViewLabelStyleIntertracs" spelled so), then UInt32 version 1; a later
// version fails with eMakeMeProxy (301), the values read before it kept.
// Content layouts: 1 added the label
// set, the offset label style and three view label kinds, 2 the source
// defaults, 3 the offset-elevation label and marker styles on sections.
#pragma once

#include "KxScTypes.h"

#include <appearance/KxDbSettings.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <cstdint>

class KxDbSettingsSection : public KxDbSettings {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSettingsSection);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kCurrentSettingsVersion = 3;

  // Every id null, strings empty but the three name templates, layout 0.
  explicit KxDbSettingsSection(ZcDbDatabase* db = nullptr);
  KxDbSettingsSection(const KxDbSettingsSection& other);
  KxDbSettingsSection& operator=(const KxDbSettingsSection& other);
  ~KxDbSettingsSection() override;

  // Every default: the "Стандартный" style of each code (null where the
  // drawing's tree lacks it), the switches, templates and source defaults.
  void createDefault(ZcDbDatabase* db) override;
  // Brings an object of an older content layout up to the current one; the
  // steps add up from the saved layout. Nothing at the current layout.
  void upgradeDefault(ZcDbDatabase* db);

  // Codes 15, 21, 31, 51, 52, 53, 55, 65, 70, 81..85, 91..93; the null id
  // (and no change) for any other.
  ZcDbObjectId styleId(KxSc::StyleType type) const;
  void setStyleId(KxSc::StyleType type, const ZcDbObjectId& id);

  int updateSectionOnUpdateDrawing() const;
  void setUpdateSectionOnUpdateDrawing(int value);
  int updateSectionSurface() const;
  void setUpdateSectionSurface(int value);
  int updateViewOnRegenAll() const;
  void setUpdateViewOnRegenAll(int value);
  int updateViewProjection() const;
  void setUpdateViewProjection(int value);
  int updateViewAlignment() const;
  void setUpdateViewAlignment(int value);
  int autoCreateSection() const;
  void setAutoCreateSection(int value);
  CString sampleLineNameContent() const;
  void setSampleLineNameContent(const CString& value);
  CString sectionViewNameContent() const;
  void setSectionViewNameContent(const CString& value);
  CString sampleGroupNameContent() const;
  void setSampleGroupNameContent(const CString& value);

  // Manual sources: their style and label set are the default section style
  // and label set (codes 31 and 51).
  CString sourceManual_NameContent() const;
  void setSourceManual_NameContent(const CString& value);
  CString sourceManual_Layer() const;
  void setSourceManual_Layer(const CString& value);
  ZcDbObjectId sourceManual_Style() const;
  void setSourceManual_Style(const ZcDbObjectId& id);
  ZcDbObjectId sourceManual_LabelSet() const;
  void setSourceManual_LabelSet(const ZcDbObjectId& id);
  int sourceManual_ShowTooltip() const;
  void setSourceManual_ShowTooltip(int value);

  CString sourceRelief_NameContent() const;
  void setSourceRelief_NameContent(const CString& value);
  CString sourceRelief_Layer() const;
  void setSourceRelief_Layer(const CString& value);
  ZcDbObjectId sourceRelief_Style() const;
  void setSourceRelief_Style(const ZcDbObjectId& id);
  ZcDbObjectId sourceRelief_LabelSet() const;
  void setSourceRelief_LabelSet(const ZcDbObjectId& id);
  int sourceRelief_ShowTooltip() const;
  void setSourceRelief_ShowTooltip(int value);
  int sourceRelief_AddThisAlignPoint() const;
  void setSourceRelief_AddThisAlignPoint(int value);
  int sourceRelief_MarkPointType() const;
  void setSourceRelief_MarkPointType(int value);
  int sourceRelief_OutBorderMode() const;
  void setSourceRelief_OutBorderMode(int value);
  double sourceRelief_OutBorderElevation() const;
  void setSourceRelief_OutBorderElevation(double value);
  int sourceRelief_CleanupByGrade() const;
  void setSourceRelief_CleanupByGrade(int value);
  int sourceRelief_CleanupByOffset() const;
  void setSourceRelief_CleanupByOffset(int value);
  double sourceRelief_CleanupGradeValue() const;
  void setSourceRelief_CleanupGradeValue(double value);
  double sourceRelief_CleanupOffsetValue() const;
  void setSourceRelief_CleanupOffsetValue(double value);
  int sourceRelief_RoundElevation() const;
  void setSourceRelief_RoundElevation(int value);
  int sourceRelief_PrecitionElevation() const;
  void setSourceRelief_PrecitionElevation(int value);
  int sourceRelief_UpdateOnlyInterpolation() const;
  void setSourceRelief_UpdateOnlyInterpolation(int value);
  int sourceRelief_AutoUpdate() const;
  void setSourceRelief_AutoUpdate(int value);

  CString sourceRedSection_NameContent() const;
  void setSourceRedSection_NameContent(const CString& value);
  CString sourceRedSection_Layer() const;
  void setSourceRedSection_Layer(const CString& value);
  ZcDbObjectId sourceRedSection_Style() const;
  void setSourceRedSection_Style(const ZcDbObjectId& id);
  ZcDbObjectId sourceRedSection_LabelSet() const;
  void setSourceRedSection_LabelSet(const ZcDbObjectId& id);
  int sourceRedSection_ShowTooltip() const;
  void setSourceRedSection_ShowTooltip(int value);
  int sourceRedSection_AdditionalCondition() const;
  void setSourceRedSection_AdditionalCondition(int value);
  int sourceRedSection_AutoUpdate() const;
  void setSourceRedSection_AutoUpdate(int value);

  ZcDbObjectId viewLabelStyleOEOnSection() const;
  void setViewLabelStyleOEOnSection(const ZcDbObjectId& id);
  ZcDbObjectId viewMarkerStyleOE() const;
  void setViewMarkerStyleOE(const ZcDbObjectId& id);
  ZcDbObjectId viewMarkerStyleOEOnSection() const;
  void setViewMarkerStyleOEOnSection(const ZcDbObjectId& id);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void registerAll();
  void copyValues(const KxDbSettingsSection& other);
  void fillNameTemplates();
  void fillSourceDefaults(ZcDbDatabase* db);

  ZcDbObjectId m_styles[17];  // rows 1 to 17, in registration order
  int m_updateSectionOnRegenAll = 0;
  int m_updateSectionSurface = 1;
  int m_updateViewOnRegenAll = 0;
  int m_updateViewProjection = 1;
  int m_updateViewAlignment = 1;
  int m_autoCreateSection = 0;
  CString m_sampleLineNameContent;
  CString m_sectionViewNameContent;
  CString m_sampleGroupNameContent;
  CString m_manualNameContent;
  CString m_manualLayer;
  int m_manualShowTooltip = 1;
  CString m_reliefNameContent;
  CString m_reliefLayer;
  ZcDbObjectId m_reliefStyle;
  ZcDbObjectId m_reliefLabelSet;
  int m_reliefShowTooltip = 1;
  int m_reliefAddThisAlignPoint = 1;
  int m_reliefMarkPointType = 0;
  int m_reliefOutBorderMode = 2;
  double m_reliefOutBorderElevation = 0.0;
  int m_reliefCleanupByGrade = 0;
  int m_reliefCleanupByOffset = 0;
  double m_reliefCleanupGradeValue = 0.1;
  double m_reliefCleanupOffsetValue = 0.5;
  int m_reliefRoundElevation = 0;
  int m_reliefPrecitionElevation = 2;
  int m_reliefUpdateOnlyInterpolation = 0;
  int m_reliefAutoUpdate = 0;
  CString m_redNameContent;
  CString m_redLayer;
  ZcDbObjectId m_redStyle;
  ZcDbObjectId m_redLabelSet;
  int m_redShowTooltip = 1;
  int m_redAdditionalCondition = 0;
  int m_redAutoUpdate = 0;
  ZcDbObjectId m_viewLabelStyleOEOnSection;
  ZcDbObjectId m_viewMarkerStyleOE;
  ZcDbObjectId m_viewMarkerStyleOEOnSection;
  int m_savedSettingsVersion = 0;
};
