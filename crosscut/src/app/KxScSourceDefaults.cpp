// The parameters a new cross-section source takes from the drawing's
// section settings.
#include "KxDbCrossSectionSource.h"
#include "KxDbSettingsSection.h"
#include "KxScObjectsApp.h"

#include <db/HostApplicationServices.h>

// Needs the source open for writing. The type is stored before the settings are looked for, so
// when they cannot be opened the source still has its type and keeps its other members as they
// were.
void KxDbCrossSectionSource::createDefault(KxSc::SectionSourceType type) {
  assertWriteEnabled();
  m_sourceType = type;
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxScObjectsApp* app = kxscGetApp();
  KxDbSettingsSection* settings = nullptr;
  if (db == nullptr || app == nullptr ||
      zcdbOpenObject(settings, app->m_styleManager.settings(db), ZcDb::kForRead) != Zcad::eOk)
    return;
  // Layer, style, label set, tooltip and automatic update depend on the type, each group read from
  // its own settings.
  switch (type) {
    case KxSc::kSourceManual:
      m_sectionLayer = settings->sourceManual_Layer();
      m_sectionStyle = settings->sourceManual_Style();
      m_sectionLabelSet = settings->sourceManual_LabelSet();
      m_sectionShowTooltip = settings->sourceManual_ShowTooltip();
      // A manual source takes no update setting: automatic updating is simply off.
      m_autoUpdate = 0;
      break;
    case KxSc::kSourceRelief:
      m_sectionLayer = settings->sourceRelief_Layer();
      m_sectionStyle = settings->sourceRelief_Style();
      m_sectionLabelSet = settings->sourceRelief_LabelSet();
      m_sectionShowTooltip = settings->sourceRelief_ShowTooltip();
      m_autoUpdate = settings->sourceRelief_AutoUpdate();
      break;
    case KxSc::kSourceRedSection:
      m_sectionLayer = settings->sourceRedSection_Layer();
      m_sectionStyle = settings->sourceRedSection_Style();
      m_sectionLabelSet = settings->sourceRedSection_LabelSet();
      m_sectionShowTooltip = settings->sourceRedSection_ShowTooltip();
      m_autoUpdate = settings->sourceRedSection_AutoUpdate();
      break;
    // Another type keeps these five members unchanged but still receives the common values below.
    default: break;
  }
  // From here on the type no longer matters. The relief settings supply these values to a manual
  // or red section source as well, so a change to them reaches each new source.
  m_isAddThisAlignPoint = settings->sourceRelief_AddThisAlignPoint();
  m_isMarkPointType = settings->sourceRelief_MarkPointType();
  m_outBorderMode = static_cast<signed char>(settings->sourceRelief_OutBorderMode());
  m_outBorderElevation = settings->sourceRelief_OutBorderElevation();
  m_isCleanupByGrade = settings->sourceRelief_CleanupByGrade();
  m_isCleanupByOffset = settings->sourceRelief_CleanupByOffset();
  m_cleanupGradeValue = settings->sourceRelief_CleanupGradeValue();
  m_cleanupOffsetValue = settings->sourceRelief_CleanupOffsetValue();
  m_isRoundElevation = settings->sourceRelief_RoundElevation();
  m_precitionElevation = static_cast<signed char>(settings->sourceRelief_PrecitionElevation());
  m_updateOnlyInterpolation = settings->sourceRelief_UpdateOnlyInterpolation();
  // The one common value that comes from the red section settings.
  m_corridorSurfaceAdditionalCondition = settings->sourceRedSection_AdditionalCondition();
  // Reached by every type, since the switch has no return in it; a new case must not leave early
  // or the settings stay open.
  settings->close();
}
