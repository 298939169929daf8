/*
 * Keeps the cross-section settings of a drawing as 57 named values: 17 style ids in one array,
 * then update flags, name templates, the defaults of three section sources, view label and marker
 * ids, and a settings version. The constructor registers the address of each value under its name
 * and fills the name templates; createDefault then sets every value, looking up the standard
 * styles in a database. upgradeDefault brings older settings forward in steps chosen by the saved
 * settings version. Filing goes through the base class first and adds only a class version here. A
 * new value has to be added to registration, copying and the defaults together, since each lists
 * the members by hand.
 */
#include "KxDbSettingsSection.h"

#include "KxScHooks.h"
#include "KxScObjectsApp.h"
#include "KxScStyleManager.h"

#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxObAccessors.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>

#include <memory>

// The parent class is given as text, so it has to be kept equal to the base that dwgOutFields and
// dwgInFields call. The DXF name identifies the class in saved drawings; changing it would leave
// existing objects unmatched.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSettingsSection, L"KxDbSettings", 33, 4, 0, L"KXDBSETTINGSSECTION",
                        kxsc::classAppText(L"KxCrossCutModel", L"Установки сечения "))

namespace {

// Rows 1 to 17: the value names and the style codes they hold.
struct SsStyleRow {
  // The key the value is registered under, used letter for letter as it stands here.
  const wchar_t* name;
  // The style code as a plain int; it is cast to KxSc::StyleType for the lookup and compared as an
  // int in styleId and setStyleId.
  int type;
};
// The position in this table is also the index into m_styles, so the order must not change alone:
// sourceManual_Style is bound to m_styles[2] (code 31) and sourceManual_LabelSet to m_styles[3]
// (code 51). The codes have gaps and are found by search, never used as an index. Each code occurs
// once, so a code names at most one slot.
const SsStyleRow kSsStyleRows[17] = {
    {L"LineIbjectStyle", 15},
    {L"LineLabelStyleLine", 21},
    {L"SectionObjectStyleSurface", 31},
    {L"SectionLabelSet", 51},
    {L"SectionLabelStylePoint", 52},
    {L"SectionLabelStyleSurface", 53},
    {L"SectionLabelStyleOffset", 55},
    {L"ViewObjectStyle", 65},
    {L"ViewGroupPlotStyle", 70},
    {L"ViewLabelStyleOffsetElevation", 81},
    {L"ViewLabelStyleGrade", 82},
    {L"ViewLabelStyleAxe", 83},
    {L"ViewLabelStyleIntertracs", 84},
    {L"ViewLabelStyleProjection", 85},
    {L"ViewBandSet", 91},
    {L"ViewBandStyleSection", 92},
    {L"ViewBandStyleSegment", 93}};

// The "Стандартный" style of a code; null without the module or its node.
ZcDbObjectId SsStandard(int type, ZcDbDatabase* db) {
  // A missing module is not reported as an error: the caller stores the null id like any other
  // result, so createDefault run without the module leaves all the standard style ids null.
  KxScObjectsApp* app = kxscGetApp();
  if (app == nullptr || db == nullptr) return ZcDbObjectId::kNull;
  return app->m_styleManager.styleStandard(static_cast<KxSc::StyleType>(type), db);
}

// The value field of a station value named "Пикет линии сечения"; with a
// width code its minimal display width is set to it.
CString SsStationField(int width) {
  // The unique_ptr takes over the value, which is needed only to produce its format text and is
  // deleted on return.
  std::unique_ptr<KxStValue> value(kxstDefaultValue(KxSt::kValueStation, L"Пикет линии сечения", nullptr));
  if (value == nullptr) return CString();
  // The width is applied only when the value really is a station value and the code is not
  // negative. So 9 sets a minimal width, while -1 keeps the one the value was created with.
  if (auto* station = dynamic_cast<KxStValueStation*>(value.get()); station != nullptr && width >= 0)
    station->setMinimalDisplayWidth(static_cast<KxSt::StationMinimalWidthType>(width));
  // The result is the placeholder text of the value, not a station: it is put into a name template
  // and carries no number of its own.
  return value->formatString();
}

// Works like SsStationField but without a width. When the value cannot be created the result is
// empty, and the template built from it keeps just its fixed prefix.
CString SsCounterField() {
  std::unique_ptr<KxStValue> value(kxstDefaultValue(KxSt::kValueInteger, L"Следующий счетчик", nullptr));
  return value != nullptr ? value->formatString() : CString();
}

}  // namespace

// The database argument is not used and no style is looked up here, so a new object has its name
// templates but needs createDefault for its standard styles.
KxDbSettingsSection::KxDbSettingsSection(ZcDbDatabase*) {
  registerAll();
  fillNameTemplates();
}

// Delegates to the ordinary constructor so that the registered addresses are those of this
// object's own members. Copying the registrations of the other object would tie the names to its
// memory. The templates filled on the way are then overwritten by the copied ones.
KxDbSettingsSection::KxDbSettingsSection(const KxDbSettingsSection& other) : KxDbSettingsSection() {
  copyValues(other);
}

// Self-assignment returns before the write check, so it does not need the object open for write.
// Nothing is registered again, because the members keep their addresses and only their contents
// change.
KxDbSettingsSection& KxDbSettingsSection::operator=(const KxDbSettingsSection& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  copyValues(other);
  return *this;
}

KxDbSettingsSection::~KxDbSettingsSection() = default;

// Must run exactly once per object; both constructors reach it through the ordinary one. The
// registration order gives the row numbers used in the comments: the styles are rows 1 to 17, the
// next nine values 18 to 26, the source groups 27 to 53 and the last four 54 to 57. Each member's
// type selects the registerValue overload or conversion, so changing a member's type also changes
// how its name is bound.
void KxDbSettingsSection::registerAll() {
  for (int i = 0; i < 17; ++i) registerValue(CString(kSsStyleRows[i].name), &m_styles[i]);
  registerValue(CString(L"UpdateSectionOnRegenAll"), &m_updateSectionOnRegenAll);
  registerValue(CString(L"UpdateSectionSurface"), &m_updateSectionSurface);
  registerValue(CString(L"UpdateViewOnRegenAll"), &m_updateViewOnRegenAll);
  registerValue(CString(L"UpdateViewProjection"), &m_updateViewProjection);
  registerValue(CString(L"UpdateViewAlignment"), &m_updateViewAlignment);
  registerValue(CString(L"AutoCreateSection"), &m_autoCreateSection);
  registerValue(CString(L"SampleLineNameContent"), &m_sampleLineNameContent);
  registerValue(CString(L"SectionViewNameContent"), &m_sectionViewNameContent);
  registerValue(CString(L"SampleGroupNameContent"), &m_sampleGroupNameContent);
  registerValue(CString(L"SourceManual_NameContent"), &m_manualNameContent);
  registerValue(CString(L"SourceManual_Layer"), &m_manualLayer);
  registerValue(CString(L"SourceManual_ShowTooltip"), &m_manualShowTooltip);
  registerValue(CString(L"SourceRelief_NameContent"), &m_reliefNameContent);
  registerValue(CString(L"SourceRelief_Layer"), &m_reliefLayer);
  registerValue(CString(L"SourceRelief_Style"), &m_reliefStyle);
  registerValue(CString(L"SourceRelief_LabelSet"), &m_reliefLabelSet);
  registerValue(CString(L"SourceRelief_ShowTooltip"), &m_reliefShowTooltip);
  registerValue(CString(L"SourceRelief_AddThisAlignPoint"), &m_reliefAddThisAlignPoint);
  registerValue(CString(L"SourceRelief_MarkPointType"), &m_reliefMarkPointType);
  registerValue(CString(L"SourceRelief_OutBorderMode"), &m_reliefOutBorderMode);
  registerValue(CString(L"SourceRelief_OutBorderElevation"), &m_reliefOutBorderElevation);
  registerValue(CString(L"SourceRelief_CleanupByGrade"), &m_reliefCleanupByGrade);
  registerValue(CString(L"SourceRelief_CleanupByOffset"), &m_reliefCleanupByOffset);
  registerValue(CString(L"SourceRelief_CleanupGradeValue"), &m_reliefCleanupGradeValue);
  registerValue(CString(L"SourceRelief_CleanupOffsetValue"), &m_reliefCleanupOffsetValue);
  registerValue(CString(L"SourceRelief_RoundElevation"), &m_reliefRoundElevation);
  registerValue(CString(L"SourceRelief_PrecitionElevation"), &m_reliefPrecitionElevation);
  registerValue(CString(L"SourceRelief_UpdateOnlyInterpolation"), &m_reliefUpdateOnlyInterpolation);
  registerValue(CString(L"SourceRelief_AutoUpdate"), &m_reliefAutoUpdate);
  registerValue(CString(L"SourceRedSection_NameContent"), &m_redNameContent);
  registerValue(CString(L"SourceRedSection_Layer"), &m_redLayer);
  registerValue(CString(L"SourceRedSection_Style"), &m_redStyle);
  registerValue(CString(L"SourceRedSection_LabelSet"), &m_redLabelSet);
  registerValue(CString(L"SourceRedSection_ShowTooltip"), &m_redShowTooltip);
  registerValue(CString(L"SourceRedSection_AdditionalCondition"), &m_redAdditionalCondition);
  registerValue(CString(L"SourceRedSection_AutoUpdate"), &m_redAutoUpdate);
  registerValue(CString(L"ViewLabelStyleOEOnSection"), &m_viewLabelStyleOEOnSection);
  registerValue(CString(L"ViewMarkerStyleOE"), &m_viewMarkerStyleOE);
  registerValue(CString(L"ViewMarkerStyleOEOnSection"), &m_viewMarkerStyleOEOnSection);
  registerValue(CString(L"SectionSavedSettingsVersion"), &m_savedSettingsVersion);
}

// Copies the 57 registered values in registration order, the settings version included, so a copy
// of old settings is still upgraded later. It makes no write check itself; the assignment operator
// does that before calling. A member left out here would silently keep its earlier value in the
// target.
void KxDbSettingsSection::copyValues(const KxDbSettingsSection& o) {
  for (int i = 0; i < 17; ++i) m_styles[i] = o.m_styles[i];
  m_updateSectionOnRegenAll = o.m_updateSectionOnRegenAll;
  m_updateSectionSurface = o.m_updateSectionSurface;
  m_updateViewOnRegenAll = o.m_updateViewOnRegenAll;
  m_updateViewProjection = o.m_updateViewProjection;
  m_updateViewAlignment = o.m_updateViewAlignment;
  m_autoCreateSection = o.m_autoCreateSection;
  m_sampleLineNameContent = o.m_sampleLineNameContent;
  m_sectionViewNameContent = o.m_sectionViewNameContent;
  m_sampleGroupNameContent = o.m_sampleGroupNameContent;
  m_manualNameContent = o.m_manualNameContent;
  m_manualLayer = o.m_manualLayer;
  m_manualShowTooltip = o.m_manualShowTooltip;
  m_reliefNameContent = o.m_reliefNameContent;
  m_reliefLayer = o.m_reliefLayer;
  m_reliefStyle = o.m_reliefStyle;
  m_reliefLabelSet = o.m_reliefLabelSet;
  m_reliefShowTooltip = o.m_reliefShowTooltip;
  m_reliefAddThisAlignPoint = o.m_reliefAddThisAlignPoint;
  m_reliefMarkPointType = o.m_reliefMarkPointType;
  m_reliefOutBorderMode = o.m_reliefOutBorderMode;
  m_reliefOutBorderElevation = o.m_reliefOutBorderElevation;
  m_reliefCleanupByGrade = o.m_reliefCleanupByGrade;
  m_reliefCleanupByOffset = o.m_reliefCleanupByOffset;
  m_reliefCleanupGradeValue = o.m_reliefCleanupGradeValue;
  m_reliefCleanupOffsetValue = o.m_reliefCleanupOffsetValue;
  m_reliefRoundElevation = o.m_reliefRoundElevation;
  m_reliefPrecitionElevation = o.m_reliefPrecitionElevation;
  m_reliefUpdateOnlyInterpolation = o.m_reliefUpdateOnlyInterpolation;
  m_reliefAutoUpdate = o.m_reliefAutoUpdate;
  m_redNameContent = o.m_redNameContent;
  m_redLayer = o.m_redLayer;
  m_redStyle = o.m_redStyle;
  m_redLabelSet = o.m_redLabelSet;
  m_redShowTooltip = o.m_redShowTooltip;
  m_redAdditionalCondition = o.m_redAdditionalCondition;
  m_redAutoUpdate = o.m_redAutoUpdate;
  m_viewLabelStyleOEOnSection = o.m_viewLabelStyleOEOnSection;
  m_viewMarkerStyleOE = o.m_viewMarkerStyleOE;
  m_viewMarkerStyleOEOnSection = o.m_viewMarkerStyleOEOnSection;
  m_savedSettingsVersion = o.m_savedSettingsVersion;
}

// Each template is a fixed prefix followed by a placeholder, for example "ПК - " and the station
// field with width code 9. The view name uses the same station field with -1, and the group name
// uses the counter field. It is called by the constructor and again by createDefault, which
// thereby discards edited templates.
void KxDbSettingsSection::fillNameTemplates() {
  m_sampleLineNameContent = CString(L"ПК - ") + SsStationField(9);
  m_sectionViewNameContent = CString(L"Окно сечения - ") + SsStationField(-1);
  m_sampleGroupNameContent = CString(L"ГЛС - ") + SsCounterField();
}

// Rows 27 to 53: the manual, relief and design-section source groups. The
// manual source's style and label set are rows 3 and 4, set with the codes.
void KxDbSettingsSection::fillSourceDefaults(ZcDbDatabase* db) {
  m_manualNameContent = CString(L"Сечение");
  m_manualLayer = CString(L"Т_СЕЧЕНИЕ");
  m_manualShowTooltip = 1;
  // This placeholder is written out literally, unlike the station and counter fields, which are
  // built from a value object.
  m_reliefNameContent = CString(L"<[Название поверхности рельефа(Cp)]>");
  m_reliefLayer = CString(L"СЕЧЕНИЕ_ПО_РЕЛЬЕФУ");
  m_reliefStyle = SsStandard(KxSc::kSectionObjectStyle, db);
  m_reliefLabelSet = SsStandard(KxSc::kSectionLabelSet, db);
  m_reliefShowTooltip = 1;
  m_reliefAddThisAlignPoint = 1;
  m_reliefMarkPointType = 0;
  m_reliefOutBorderMode = 2;
  m_reliefOutBorderElevation = 0.0;
  m_reliefCleanupByGrade = 0;
  m_reliefCleanupByOffset = 0;
  m_reliefCleanupGradeValue = 0.1;
  m_reliefCleanupOffsetValue = 0.5;
  m_reliefRoundElevation = 0;
  m_reliefPrecitionElevation = 2;
  m_reliefUpdateOnlyInterpolation = 0;
  m_reliefAutoUpdate = 0;
  m_redNameContent = CString(L"Коридор");
  m_redLayer = CString(L"СЕЧЕНИЕ_ПО_КОРИДОРУ");
  // The design-section source starts with the same standard style and label set as the relief
  // source, but holds the ids in its own members, so changing one source later leaves the other
  // alone.
  m_redStyle = SsStandard(KxSc::kSectionObjectStyle, db);
  m_redLabelSet = SsStandard(KxSc::kSectionLabelSet, db);
  m_redShowTooltip = 1;
  m_redAdditionalCondition = 0;
  m_redAutoUpdate = 0;
}

// Resets everything, whatever was set before: 17 styles, 6 flags, 3 templates, 27 source values, 3
// view ids and the version, 57 in all. A null database is accepted and gives null style ids.
void KxDbSettingsSection::createDefault(ZcDbDatabase* db) {
  assertWriteEnabled();
  for (int i = 0; i < 17; ++i) m_styles[i] = SsStandard(kSsStyleRows[i].type, db);
  m_updateSectionOnRegenAll = 0;
  m_updateSectionSurface = 1;
  m_updateViewOnRegenAll = 0;
  m_updateViewProjection = 1;
  m_updateViewAlignment = 1;
  m_autoCreateSection = 0;
  fillNameTemplates();
  fillSourceDefaults(db);
  m_viewLabelStyleOEOnSection = SsStandard(KxSc::kViewLabelStyleOffsetElevation, db);
  // No standard style is looked up for the two marker ids; they start out null, and upgradeDefault
  // uses the same start values.
  m_viewMarkerStyleOE = ZcDbObjectId::kNull;
  m_viewMarkerStyleOEOnSection = ZcDbObjectId::kNull;
  // Marks the settings as up to date, so that a following upgradeDefault returns at once and keeps
  // what the user changes from here on.
  m_savedSettingsVersion = kCurrentSettingsVersion;
}

// The steps are cumulative, each testing the saved number on its own: saved 0 runs all three,
// saved 1 the last two, saved 2 just the last. Each step resets only the values in its group, so
// styles and flags outside them survive the upgrade. A new step needs a higher
// kCurrentSettingsVersion, otherwise the early return skips it for settings already at the current
// number.
void KxDbSettingsSection::upgradeDefault(ZcDbDatabase* db) {
  assertWriteEnabled();
  const int saved = m_savedSettingsVersion;
  if (saved == kCurrentSettingsVersion) return;
  if (saved < 1) {
    // Five codes are reset by code rather than by index. Code 51 is also the label set of the
    // manual source, which fillSourceDefaults does not touch, so settings saved with version 1
    // keep theirs.
    for (int type : {51, 55, 83, 84, 85}) setStyleId(static_cast<KxSc::StyleType>(type), SsStandard(type, db));
  }
  // Overwrites all 27 values of the source groups, not just empty ones.
  if (saved < 2) fillSourceDefaults(db);
  if (saved < 3) {
    m_viewLabelStyleOEOnSection = SsStandard(KxSc::kViewLabelStyleOffsetElevation, db);
    m_viewMarkerStyleOE = ZcDbObjectId::kNull;
    m_viewMarkerStyleOEOnSection = ZcDbObjectId::kNull;
  }
  // Written after the steps, so that the stored number stands for settings that have been through
  // all of them.
  m_savedSettingsVersion = kCurrentSettingsVersion;
}

// A null id has two meanings here: the code is not in the table, or its style is not set. A caller
// cannot tell them apart from the result.
ZcDbObjectId KxDbSettingsSection::styleId(KxSc::StyleType type) const {
  assertReadEnabled();
  for (int i = 0; i < 17; ++i)
    if (kSsStyleRows[i].type == static_cast<int>(type)) return m_styles[i];
  return ZcDbObjectId::kNull;
}

// A code outside the table changes nothing and is not reported. The loop does not stop at the
// match, which makes no difference while the codes are unique.
void KxDbSettingsSection::setStyleId(KxSc::StyleType type, const ZcDbObjectId& id) {
  assertWriteEnabled();
  for (int i = 0; i < 17; ++i)
    if (kSsStyleRows[i].type == static_cast<int>(type)) m_styles[i] = id;
}

// In this run the plain macro serves int and double members and the REF one serves CString and
// ZcDbObjectId. Accessor names do not always follow the member: updateSectionOnUpdateDrawing works
// on m_updateSectionOnRegenAll, registered as UpdateSectionOnRegenAll. The manual source's style
// and label set have no members of their own but share slots 2 and 3 of m_styles, so setting them
// also changes what styleId returns for codes 31 and 51.
KXOB_ACCESSORS(KxDbSettingsSection, int, updateSectionOnUpdateDrawing, setUpdateSectionOnUpdateDrawing, m_updateSectionOnRegenAll)
KXOB_ACCESSORS(KxDbSettingsSection, int, updateSectionSurface, setUpdateSectionSurface, m_updateSectionSurface)
KXOB_ACCESSORS(KxDbSettingsSection, int, updateViewOnRegenAll, setUpdateViewOnRegenAll, m_updateViewOnRegenAll)
KXOB_ACCESSORS(KxDbSettingsSection, int, updateViewProjection, setUpdateViewProjection, m_updateViewProjection)
KXOB_ACCESSORS(KxDbSettingsSection, int, updateViewAlignment, setUpdateViewAlignment, m_updateViewAlignment)
KXOB_ACCESSORS(KxDbSettingsSection, int, autoCreateSection, setAutoCreateSection, m_autoCreateSection)
KXOB_REF_ACCESSORS(KxDbSettingsSection, CString, sampleLineNameContent, setSampleLineNameContent, m_sampleLineNameContent)
KXOB_REF_ACCESSORS(KxDbSettingsSection, CString, sectionViewNameContent, setSectionViewNameContent, m_sectionViewNameContent)
KXOB_REF_ACCESSORS(KxDbSettingsSection, CString, sampleGroupNameContent, setSampleGroupNameContent, m_sampleGroupNameContent)
KXOB_REF_ACCESSORS(KxDbSettingsSection, CString, sourceManual_NameContent, setSourceManual_NameContent, m_manualNameContent)
KXOB_REF_ACCESSORS(KxDbSettingsSection, CString, sourceManual_Layer, setSourceManual_Layer, m_manualLayer)
KXOB_REF_ACCESSORS(KxDbSettingsSection, ZcDbObjectId, sourceManual_Style, setSourceManual_Style, m_styles[2])
KXOB_REF_ACCESSORS(KxDbSettingsSection, ZcDbObjectId, sourceManual_LabelSet, setSourceManual_LabelSet, m_styles[3])
KXOB_ACCESSORS(KxDbSettingsSection, int, sourceManual_ShowTooltip, setSourceManual_ShowTooltip, m_manualShowTooltip)
KXOB_REF_ACCESSORS(KxDbSettingsSection, CString, sourceRelief_NameContent, setSourceRelief_NameContent, m_reliefNameContent)
KXOB_REF_ACCESSORS(KxDbSettingsSection, CString, sourceRelief_Layer, setSourceRelief_Layer, m_reliefLayer)
KXOB_REF_ACCESSORS(KxDbSettingsSection, ZcDbObjectId, sourceRelief_Style, setSourceRelief_Style, m_reliefStyle)
KXOB_REF_ACCESSORS(KxDbSettingsSection, ZcDbObjectId, sourceRelief_LabelSet, setSourceRelief_LabelSet, m_reliefLabelSet)
KXOB_ACCESSORS(KxDbSettingsSection, int, sourceRelief_ShowTooltip, setSourceRelief_ShowTooltip, m_reliefShowTooltip)
KXOB_ACCESSORS(KxDbSettingsSection, int, sourceRelief_AddThisAlignPoint, setSourceRelief_AddThisAlignPoint, m_reliefAddThisAlignPoint)
KXOB_ACCESSORS(KxDbSettingsSection, int, sourceRelief_MarkPointType, setSourceRelief_MarkPointType, m_reliefMarkPointType)
KXOB_ACCESSORS(KxDbSettingsSection, int, sourceRelief_OutBorderMode, setSourceRelief_OutBorderMode, m_reliefOutBorderMode)
KXOB_ACCESSORS(KxDbSettingsSection, double, sourceRelief_OutBorderElevation, setSourceRelief_OutBorderElevation, m_reliefOutBorderElevation)
KXOB_ACCESSORS(KxDbSettingsSection, int, sourceRelief_CleanupByGrade, setSourceRelief_CleanupByGrade, m_reliefCleanupByGrade)
KXOB_ACCESSORS(KxDbSettingsSection, int, sourceRelief_CleanupByOffset, setSourceRelief_CleanupByOffset, m_reliefCleanupByOffset)
KXOB_ACCESSORS(KxDbSettingsSection, double, sourceRelief_CleanupGradeValue, setSourceRelief_CleanupGradeValue, m_reliefCleanupGradeValue)
KXOB_ACCESSORS(KxDbSettingsSection, double, sourceRelief_CleanupOffsetValue, setSourceRelief_CleanupOffsetValue, m_reliefCleanupOffsetValue)
KXOB_ACCESSORS(KxDbSettingsSection, int, sourceRelief_RoundElevation, setSourceRelief_RoundElevation, m_reliefRoundElevation)
KXOB_ACCESSORS(KxDbSettingsSection, int, sourceRelief_PrecitionElevation, setSourceRelief_PrecitionElevation, m_reliefPrecitionElevation)
KXOB_ACCESSORS(KxDbSettingsSection, int, sourceRelief_UpdateOnlyInterpolation, setSourceRelief_UpdateOnlyInterpolation, m_reliefUpdateOnlyInterpolation)
KXOB_ACCESSORS(KxDbSettingsSection, int, sourceRelief_AutoUpdate, setSourceRelief_AutoUpdate, m_reliefAutoUpdate)
KXOB_REF_ACCESSORS(KxDbSettingsSection, CString, sourceRedSection_NameContent, setSourceRedSection_NameContent, m_redNameContent)
KXOB_REF_ACCESSORS(KxDbSettingsSection, CString, sourceRedSection_Layer, setSourceRedSection_Layer, m_redLayer)
KXOB_REF_ACCESSORS(KxDbSettingsSection, ZcDbObjectId, sourceRedSection_Style, setSourceRedSection_Style, m_redStyle)
KXOB_REF_ACCESSORS(KxDbSettingsSection, ZcDbObjectId, sourceRedSection_LabelSet, setSourceRedSection_LabelSet, m_redLabelSet)
KXOB_ACCESSORS(KxDbSettingsSection, int, sourceRedSection_ShowTooltip, setSourceRedSection_ShowTooltip, m_redShowTooltip)
KXOB_ACCESSORS(KxDbSettingsSection, int, sourceRedSection_AdditionalCondition, setSourceRedSection_AdditionalCondition, m_redAdditionalCondition)
KXOB_ACCESSORS(KxDbSettingsSection, int, sourceRedSection_AutoUpdate, setSourceRedSection_AutoUpdate, m_redAutoUpdate)
KXOB_REF_ACCESSORS(KxDbSettingsSection, ZcDbObjectId, viewLabelStyleOEOnSection, setViewLabelStyleOEOnSection, m_viewLabelStyleOEOnSection)
KXOB_REF_ACCESSORS(KxDbSettingsSection, ZcDbObjectId, viewMarkerStyleOE, setViewMarkerStyleOE, m_viewMarkerStyleOE)
KXOB_REF_ACCESSORS(KxDbSettingsSection, ZcDbObjectId, viewMarkerStyleOEOnSection, setViewMarkerStyleOEOnSection, m_viewMarkerStyleOEOnSection)


Zcad::ErrorStatus KxDbSettingsSection::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The base part comes first and this class's version number after it; dwgInFields depends on
  // that order. No settings value is written in this method. kCurrentVersionNumber is the version
  // of the filed layout and is separate from m_savedSettingsVersion, which tells how far the
  // contents have been upgraded.
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

// Reads in the order of dwgOutFields and stops at the first error, so a failed base read leaves
// the version unread. The version is not used to choose between layouts, as nothing follows it.
// Old contents are not upgraded here; that takes a separate call of upgradeDefault with the
// database.
Zcad::ErrorStatus KxDbSettingsSection::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}
