// The parameters a new cross-section source takes from the drawing's
// section settings.
#include "KxDbCrossSectionSource.h"
#include "KxDbSettingsSection.h"
#include "KxScObjectsApp.h"

#include <db/HostApplicationServices.h>

void KxDbCrossSectionSource::createDefault(KxSc::SectionSourceType type) {
  assertWriteEnabled();
  m.sourceType = type;
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxScObjectsApp* app = kxscGetApp();
  KxDbSettingsSection* settings = nullptr;
  if (db == nullptr || app == nullptr ||
      zcdbOpenObject(settings, app->m_styleManager.settings(db), ZcDb::kForRead) != Zcad::eOk)
    return;
  switch (type) {
    case KxSc::kSourceManual:
      m.sectionLayer = settings->sourceManual_Layer();
      m.sectionStyle = settings->sourceManual_Style();
      m.sectionLabelSet = settings->sourceManual_LabelSet();
      m.sectionShowTooltip = settings->sourceManual_ShowTooltip();
      m.autoUpdate = 0;
      break;
    case KxSc::kSourceRelief:
      m.sectionLayer = settings->sourceRelief_Layer();
      m.sectionStyle = settings->sourceRelief_Style();
      m.sectionLabelSet = settings->sourceRelief_LabelSet();
      m.sectionShowTooltip = settings->sourceRelief_ShowTooltip();
      m.autoUpdate = settings->sourceRelief_AutoUpdate();
      break;
    case KxSc::kSourceRedSection:
      m.sectionLayer = settings->sourceRedSection_Layer();
      m.sectionStyle = settings->sourceRedSection_Style();
      m.sectionLabelSet = settings->sourceRedSection_LabelSet();
      m.sectionShowTooltip = settings->sourceRedSection_ShowTooltip();
      m.autoUpdate = settings->sourceRedSection_AutoUpdate();
      break;
    default: break;
  }
  m.isAddThisAlignPoint = settings->sourceRelief_AddThisAlignPoint();
  m.isMarkPointType = settings->sourceRelief_MarkPointType();
  m.outBorderMode = static_cast<signed char>(settings->sourceRelief_OutBorderMode());
  m.outBorderElevation = settings->sourceRelief_OutBorderElevation();
  m.isCleanupByGrade = settings->sourceRelief_CleanupByGrade();
  m.isCleanupByOffset = settings->sourceRelief_CleanupByOffset();
  m.cleanupGradeValue = settings->sourceRelief_CleanupGradeValue();
  m.cleanupOffsetValue = settings->sourceRelief_CleanupOffsetValue();
  m.isRoundElevation = settings->sourceRelief_RoundElevation();
  m.precitionElevation = static_cast<signed char>(settings->sourceRelief_PrecitionElevation());
  m.updateOnlyInterpolation = settings->sourceRelief_UpdateOnlyInterpolation();
  m.corridorSurfaceAdditionalCondition = settings->sourceRedSection_AdditionalCondition();
  settings->close();
}
