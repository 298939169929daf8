/*
 * Holds the corridor settings of a drawing: it binds the fields to stored names, gives them
 * defaults, files them and builds names and tooltips from text templates. The base class reads and
 * writes the fields through the addresses that registerAll hands it, so the filing methods here
 * add only a version. For templates, a formatter fills the static layout_data, a connect method
 * lists the properties on offer, and layout_FeatureGetValue returns them by name while the
 * template is expanded. As layout_data is shared by all settings objects, a formatter must set the
 * fields its template may use before expanding it, and two expansions must not overlap.
 */
#include "KxDbSettingsCorridor.h"

#include "KxCrHooks.h"

#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueGrade.h>
#include <appearance/KxStValueNumeric.h>
#include <appearance/KxStValueMeasured.h>
#include <appearance/KxStValueAngle.h>
#include <appearance/KxStValueCoordinate.h>
#include <appearance/KxStValueStation.h>
#include <primitives/KxObAccessors.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>

#include <cstdlib>
#include <memory>

// The class name and the DXF name identify the object in stored drawings, so a changed name no
// longer matches the objects already saved. The parent named here must be the real base class, as
// runtime casts follow it.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSettingsCorridor, L"KxDbSettings", 33, 4, 0, L"KXDBSETTINGSCORRIDOR",
                        kxcr::classAppText(L"KxRoadwayModel", L"Установки коридора ", 6, false))

KxDbSettingsCorridor::LayoutData KxDbSettingsCorridor::layout_data;

namespace {

// These names are the keys of the template properties. The same constants build the default
// templates, list the properties and drive the lookup in layout_FeatureGetValue. Templates are
// stored with the drawing as text, so a changed name would no longer be found by the templates
// already saved.
const wchar_t* const kScLibraryName = L"Название элемента в библиотеке";
const wchar_t* const kScTypeName = L"Название типа";
const wchar_t* const kScDirection = L"Направление";
const wchar_t* const kScCounter = L"Следующий счетчик";
const wchar_t* const kScElementName = L"Имя элемента конструкции";
const wchar_t* const kScDescription = L"Описание";
const wchar_t* const kScObjectType = L"Тип объекта элемента конструкции";
const wchar_t* const kScCodes = L"Коды объекта";
const wchar_t* const kScLayer = L"Слой";
const wchar_t* const kScCodeStyleSet = L"Набор стилей кодов";

// The format rows in filing order: value kind and registered name.
struct ScFormatRow {
  // Compared with the KxSt::ValueType that valueFormat and setValueFormat receive.
  int type;
  const wchar_t* name;
};
// The position of a row is also the index into m_formats, and setDefaultVersion1 fills the formats
// by that position. Position and kind agree up to 8 and then part: row 9 holds kind 10, row 10
// kind 13 and row 11 kind 11. A new or moved row needs the same change in the defaults and in the
// loops that run to 12.
const ScFormatRow kScFormatRows[12] = {
    {0, L"FormatInteger"},  {1, L"FormatString"},   {2, L"FormatDouble"},          {3, L"FormatDistance"},
    {4, L"FormatCoordinate"}, {5, L"FormatElevation"}, {6, L"FormatAngle"},       {7, L"FormatDirection"},
    {8, L"FormatArea"},     {10, L"FormatGrade_Truncated"}, {13, L"FormatSlope_Truncated"}, {11, L"FormatStation"}};

// Turns a value kind into its place in m_formats, or -1 for a kind without a row. Kind 13 gives
// 10, while kinds 9 and 12 give -1.
int ScFormatIndex(int type) {
  for (int i = 0; i < 12; ++i)
    if (kScFormatRows[i].type == type) return i;
  return -1;
}

// Offers a text property under the given name; its value comes later from layout_FeatureGetValue.
void ScAppendString(KxStFeatureData& data, const wchar_t* name) {
  data.valueAppend(kxstDefaultValue(KxSt::kValueString, name, nullptr), 1, 0, 0);
}

}  // namespace

// Only binds the names to the fields. The defaults are set by createDefault, which needs the
// object open for write.
KxDbSettingsCorridor::KxDbSettingsCorridor(ZcDbDatabase*) { registerAll(); }

// The base is built empty on purpose: registration holds addresses of fields, so the copy must
// register its own fields and then take over the values. Taking the registration from the other
// object would tie this one to foreign fields.
KxDbSettingsCorridor::KxDbSettingsCorridor(const KxDbSettingsCorridor& other) : KxDbSettings() {
  registerAll();
  copyValues(other);
}

KxDbSettingsCorridor& KxDbSettingsCorridor::operator=(const KxDbSettingsCorridor& other) {
  // Stands before the self check, so even an assignment to itself needs the object open for write.
  assertWriteEnabled();
  if (this != &other) copyValues(other);
  return *this;
}

KxDbSettingsCorridor::~KxDbSettingsCorridor() = default;

// Gives the base class the name and address of each stored setting. Stored values go by these
// names, so their spelling must stay exactly as it is. A new setting needs a line here, one in
// copyValues and one in setDefaultVersion1; without the line here it is not filed.
void KxDbSettingsCorridor::registerAll() {
  registerValue(CString(L"ShowSubassemblyTooltip"), &m_showSubassemblyTooltip);
  registerValue(CString(L"ShowRedSectionTooltip"), &m_showRedSectionTooltip);
  registerValue(CString(L"SubassemblyTooltopContent"), &m_subassemblyTooltipContent);
  registerValue(CString(L"RedSectionTooltopContent"), &m_redSectionTooltipContent);
  registerValue(CString(L"UpdateAutomatically"), &m_updateAutomatically);
  registerValue(CString(L"AssemblyStyle"), &m_assemblyStyle);
  registerValue(CString(L"AssemblyStyleSet"), &m_assemblyStyleSet);
  // The twelve formats are registered between the style ids and the layers, under the names of the
  // table and in its order.
  for (int i = 0; i < 12; ++i) registerValue(CString(kScFormatRows[i].name), &m_formats[i]);
  registerValue(CString(L"LayerAssembly"), &m_layerAssembly);
  registerValue(CString(L"LayerRedSection"), &m_layerRedSection);
  registerValue(CString(L"DeleteRealSurfaceWithSufrfaceDescription"), &m_deleteSurface);
  registerValue(CString(L"DeleteRealSurfaceWithSufrfaceDescriptionEdit"), &m_deleteSurfaceEdit);
  registerValue(CString(L"NumMaxSubassemblyStrings"), &m_numMaxSubassemblyStrings);
  registerValue(CString(L"NumMaxRedSectionStrings"), &m_numMaxRedSectionStrings);
  registerValue(CString(L"ShowSubassemblyGripPoints"), &m_showSubassemblyGripPoints);
  registerValue(CString(L"ShowRedSectionGripPoints"), &m_showRedSectionGripPoints);
  registerValue(CString(L"HatchScaleType"), &m_hatchScaleType);
  registerValue(CString(L"LineScaleType"), &m_lineScaleType);
  registerValue(CString(L"LabelScaleType"), &m_labelScaleType);
  registerValue(CString(L"SurfacePrefix"), &m_surfacePrefix);
  registerValue(CString(L"SurfaceSeparator"), &m_surfaceSeparator);
  registerValue(CString(L"TargetOffsetMaxDistanceLeft"), &m_targetLeft);
  registerValue(CString(L"TargetOffsetMaxDistanceRight"), &m_targetRight);
  registerValue(CString(L"SubassemblyNameContent"), &m_subassemblyNameContent);
  registerValue(CString(L"SurfaceExtrapolateType"), &m_surfaceExtrapolateType);
  registerValue(CString(L"TransientCorridorBorderShowType"), &m_borderShowType);
  registerValue(CString(L"TransientCorridorBorderColor"), &m_borderColor);
  registerValue(CString(L"TransientCorridorBorderWeight"), &m_borderWeight);
  registerValue(CString(L"TransientSampleLineShow"), &m_sampleLineShow);
  registerValue(CString(L"TransientSampleLineColor"), &m_sampleLineColor);
  registerValue(CString(L"TransientSampleLineWeight"), &m_sampleLineWeight);
}

// Copies values field by field and leaves the registration alone, so the addresses bound by
// registerAll stay valid. A field missing here would keep its old value after an assignment.
void KxDbSettingsCorridor::copyValues(const KxDbSettingsCorridor& o) {
  m_showSubassemblyTooltip = o.m_showSubassemblyTooltip;
  m_showRedSectionTooltip = o.m_showRedSectionTooltip;
  m_subassemblyTooltipContent = o.m_subassemblyTooltipContent;
  m_redSectionTooltipContent = o.m_redSectionTooltipContent;
  m_updateAutomatically = o.m_updateAutomatically;
  m_assemblyStyle = o.m_assemblyStyle;
  m_assemblyStyleSet = o.m_assemblyStyleSet;
  for (int i = 0; i < 12; ++i) m_formats[i] = o.m_formats[i];
  m_layerAssembly = o.m_layerAssembly;
  m_layerRedSection = o.m_layerRedSection;
  m_deleteSurface = o.m_deleteSurface;
  m_deleteSurfaceEdit = o.m_deleteSurfaceEdit;
  m_numMaxSubassemblyStrings = o.m_numMaxSubassemblyStrings;
  m_numMaxRedSectionStrings = o.m_numMaxRedSectionStrings;
  m_showSubassemblyGripPoints = o.m_showSubassemblyGripPoints;
  m_showRedSectionGripPoints = o.m_showRedSectionGripPoints;
  m_hatchScaleType = o.m_hatchScaleType;
  m_lineScaleType = o.m_lineScaleType;
  m_labelScaleType = o.m_labelScaleType;
  m_surfacePrefix = o.m_surfacePrefix;
  m_surfaceSeparator = o.m_surfaceSeparator;
  m_targetLeft = o.m_targetLeft;
  m_targetRight = o.m_targetRight;
  m_subassemblyNameContent = o.m_subassemblyNameContent;
  m_surfaceExtrapolateType = o.m_surfaceExtrapolateType;
  m_borderShowType = o.m_borderShowType;
  m_borderColor = o.m_borderColor;
  m_borderWeight = o.m_borderWeight;
  m_sampleLineShow = o.m_sampleLineShow;
  m_sampleLineColor = o.m_sampleLineColor;
  m_sampleLineWeight = o.m_sampleLineWeight;
}

// Template of a subassembly name: the library name, then the direction in round brackets. It does
// not contain the counter, so under this template formatSubassemblyName has no second name to try.
CString KxDbSettingsCorridor::defaultNameContent() {
  return CString(L"<[") + kScLibraryName + L"(Cp)]>(<[" + kScDirection + L"(Cp)]>)";
}

// Template shared by both tooltips. Each row starts with a CString because two plain wide literals
// or pointers cannot be joined with +. The row "Тип" shows the library name; the type name is on
// offer as a property but is not used here.
CString KxDbSettingsCorridor::defaultTooltipContent() {
  CString text(L"-------------------------- Элемент конструкции ----------------------");
  text += CString(L"\r\nИмя: <[") + kScElementName + L"]>";
  text += CString(L"\r\nТип:  <[") + kScLibraryName + L"]>";
  text += CString(L"\r\nСлой: <[") + kScLayer + L"]>";
  text += CString(L"\r\nНабор стилей кодов: <[") + kScCodeStyleSet + L"]>";
  text += CString(L"\r\n<[") + kScObjectType + L"]>: <[" + kScCodes + L"]>";
  return text;
}

// Entry point for new settings; the values themselves are in setDefaultVersion1.
void KxDbSettingsCorridor::createDefault(ZcDbDatabase* db) {
  assertWriteEnabled();
  setDefaultVersion1(db);
}

// Sets every registered field. The database is needed only for the two style ids, which are looked
// up as standard styles for that database.
void KxDbSettingsCorridor::setDefaultVersion1(ZcDbDatabase* db) {
  assertWriteEnabled();
  m_showSubassemblyTooltip = 1;
  m_showRedSectionTooltip = 1;
  m_subassemblyTooltipContent = defaultTooltipContent();
  m_redSectionTooltipContent = defaultTooltipContent();
  m_updateAutomatically = 1;
  m_assemblyStyle = kxcr::standardStyle(KxCr::kStyleObjectAssembly, db);
  m_assemblyStyleSet = kxcr::standardStyle(KxCr::kStyleSet, db);
  // From here the index is the row in kScFormatRows, not the value kind.
  m_formats[0] = KxStValueInteger::formatStringDefault();
  m_formats[1] = KxStValueString::formatStringDefault();
  m_formats[2] = KxStValueDouble::formatStringDefault();
  m_formats[3] = KxStValueDistance::formatStringDefault();
  m_formats[4] = KxStValueCoordinate::formatStringDefault();
  // The elevation takes the distance format.
  m_formats[5] = KxStValueDistance::formatStringDefault();
  m_formats[6] = KxStValueAngle::formatStringDefault();
  m_formats[7] = KxStValueDirection::formatStringDefault();
  m_formats[8] = KxStValueArea::formatStringDefault();
  // One grade value serves two rows: its format is switched, then its format string is read.
  // Format 4 gives the row FormatGrade_Truncated, format 5 the row FormatSlope_Truncated, so each
  // setFormat must come before its formatString.
  KxStValueGrade grade;
  grade.setFormat(static_cast<KxSt::GradeFormatType>(4));
  m_formats[9] = grade.formatString();
  grade.setFormat(static_cast<KxSt::GradeFormatType>(5));
  m_formats[10] = grade.formatString();
  m_formats[11] = KxStValueStation::formatStringDefault();
  m_layerAssembly = L"Т_КОРИДОРЫ_КОНСТРУКЦИИ";
  m_layerRedSection = L"Т_КОРИДОРЫ_СЕЧЕНИЯ";
  m_deleteSurface = 1;
  m_deleteSurfaceEdit = 1;
  m_numMaxSubassemblyStrings = 2;
  m_numMaxRedSectionStrings = 2;
  m_showSubassemblyGripPoints = 1;
  m_showRedSectionGripPoints = 1;
  m_hatchScaleType = 0;
  m_lineScaleType = 0;
  m_labelScaleType = 0;
  m_surfacePrefix = L"_CRD";
  m_surfaceSeparator = L"_";
  m_targetLeft = 100.0;
  m_targetRight = 100.0;
  m_subassemblyNameContent = defaultNameContent();
  // One of the two values that setSurfaceCalculationExtrapolateType accepts.
  m_surfaceExtrapolateType = 2;
  m_borderShowType = 1;
  m_borderColor = 1;
  m_borderWeight = 60;
  m_sampleLineShow = 1;
  m_sampleLineColor = 5;
  m_sampleLineWeight = 60;
}

// Changes no value: there is no later set of defaults to bring in. It still demands that the
// object is open for write.
void KxDbSettingsCorridor::upgradeDefault(ZcDbDatabase*) { assertWriteEnabled(); }

// Settings that are passed through unchanged get their accessor pairs from macros. Those that need
// a cast, an absolute value or a choice by kind are written out below.
KXOB_ACCESSORS(KxDbSettingsCorridor, int, showSubassemblyTooltip, setShowSubassemblyTooltip, m_showSubassemblyTooltip)
KXOB_ACCESSORS(KxDbSettingsCorridor, int, showRedSectionTooltip, setShowRedSectionTooltip, m_showRedSectionTooltip)
KXOB_REF_ACCESSORS(KxDbSettingsCorridor, CString, subassemblyTooltipContent, setSubassemblyTooltipContent, m_subassemblyTooltipContent)
KXOB_REF_ACCESSORS(KxDbSettingsCorridor, CString, redSectionTooltipContent, setRedSectionTooltipContent, m_redSectionTooltipContent)
KXOB_ACCESSORS(KxDbSettingsCorridor, int, updateAutomatically, setUpdateAutomatically, m_updateAutomatically)
KXOB_ACCESSORS(KxDbSettingsCorridor, int, deleteRealSurfaceWithSufrfaceDescription, setDeleteRealSurfaceWithSufrfaceDescription, m_deleteSurface)
KXOB_ACCESSORS(KxDbSettingsCorridor, int, deleteRealSurfaceWithSufrfaceDescriptionEdit, setDeleteRealSurfaceWithSufrfaceDescriptionEdit, m_deleteSurfaceEdit)
KXOB_ACCESSORS(KxDbSettingsCorridor, int, showSubassemblyGripPoints, setShowSubassemblyGripPoints, m_showSubassemblyGripPoints)
KXOB_ACCESSORS(KxDbSettingsCorridor, int, showRedSectionGripPoints, setShowRedSectionGripPoints, m_showRedSectionGripPoints)
KXOB_REF_ACCESSORS(KxDbSettingsCorridor, CString, surfaceNamePrefix, setSurfaceNamePrefix, m_surfacePrefix)
KXOB_REF_ACCESSORS(KxDbSettingsCorridor, CString, surfaceNameSeparator, setSurfaceNameSeparator, m_surfaceSeparator)
KXOB_ACCESSORS(KxDbSettingsCorridor, double, targetOffsetMaxDistanceLeft, setTargetOffsetMaxDistanceLeft, m_targetLeft)
KXOB_ACCESSORS(KxDbSettingsCorridor, double, targetOffsetMaxDistanceRight, setTargetOffsetMaxDistanceRight, m_targetRight)
KXOB_REF_ACCESSORS(KxDbSettingsCorridor, CString, subassemblyNameContent, setSubassemblyNameContent, m_subassemblyNameContent)
KXOB_ACCESSORS(KxDbSettingsCorridor, int, transientCorridorBorderColor, setTransientCorridorBorderColor, m_borderColor)
KXOB_ACCESSORS(KxDbSettingsCorridor, int, transientCorridorBorderWeight, setTransientCorridorBorderWeight, m_borderWeight)
KXOB_ACCESSORS(KxDbSettingsCorridor, int, transientSampleLineShow, setTransientSampleLineShow, m_sampleLineShow)
KXOB_ACCESSORS(KxDbSettingsCorridor, int, transientSampleLineColor, setTransientSampleLineColor, m_sampleLineColor)
KXOB_ACCESSORS(KxDbSettingsCorridor, int, transientSampleLineWeight, setTransientSampleLineWeight, m_sampleLineWeight)

int KxDbSettingsCorridor::numMaxSubassemblyStrings() const {
  assertReadEnabled();
  return m_numMaxSubassemblyStrings;
}
void KxDbSettingsCorridor::setNumMaxSubassemblyStrings(int value) {
  assertWriteEnabled();
  // The sign is dropped, not refused: -3 is stored as 3, and 0 stays 0.
  m_numMaxSubassemblyStrings = std::abs(value);
}
int KxDbSettingsCorridor::numMaxRedSectionStrings() const {
  assertReadEnabled();
  return m_numMaxRedSectionStrings;
}
void KxDbSettingsCorridor::setNumMaxRedSectionStrings(int value) {
  assertWriteEnabled();
  // Same rule as for the subassembly strings: a negative count is stored without its sign.
  m_numMaxRedSectionStrings = std::abs(value);
}

// The scale types are kept as int and cast on the way out. This one selects which scale of a
// section view multiplies the hatch pattern scale when a shape is drawn.
KxCr::ScaleType KxDbSettingsCorridor::scaleTypeHatch() const {
  assertReadEnabled();
  return static_cast<KxCr::ScaleType>(m_hatchScaleType);
}
void KxDbSettingsCorridor::setScaleTypeHatch(KxCr::ScaleType value) {
  assertWriteEnabled();
  m_hatchScaleType = value;
}
// Selects the view scale that multiplies the line type scale of links and of shape borders.
KxCr::ScaleType KxDbSettingsCorridor::scaleTypeLine() const {
  assertReadEnabled();
  return static_cast<KxCr::ScaleType>(m_lineScaleType);
}
void KxDbSettingsCorridor::setScaleTypeLine(KxCr::ScaleType value) {
  assertWriteEnabled();
  m_lineScaleType = value;
}
KxCr::ScaleType KxDbSettingsCorridor::scaleTypeLabel() const {
  assertReadEnabled();
  return static_cast<KxCr::ScaleType>(m_labelScaleType);
}
void KxDbSettingsCorridor::setScaleTypeLabel(KxCr::ScaleType value) {
  assertWriteEnabled();
  m_labelScaleType = value;
}

int KxDbSettingsCorridor::surfaceCalculationExtrapolateType() const { return m_surfaceExtrapolateType; }
// Accepts only 0 and 2. Another value, such as 1, returns 0 and leaves the setting as it was; an
// accepted one returns 1.
int KxDbSettingsCorridor::setSurfaceCalculationExtrapolateType(int value) {
  if (value != 0 && value != 2) return 0;
  m_surfaceExtrapolateType = value;
  return 1;
}

KxCr::CorridorBorderShowType KxDbSettingsCorridor::transientCorridorBorderShowType() const {
  assertReadEnabled();
  return static_cast<KxCr::CorridorBorderShowType>(m_borderShowType);
}
void KxDbSettingsCorridor::setTransientCorridorBorerShowType(KxCr::CorridorBorderShowType value) {
  assertWriteEnabled();
  m_borderShowType = value;
}

// The settings keep a style only for assemblies and for code style sets; a different type gives
// the null id.
ZcDbObjectId KxDbSettingsCorridor::styleId(KxCr::StyleType type) const {
  assertReadEnabled();
  if (type == KxCr::kStyleObjectAssembly) return m_assemblyStyle;
  if (type == KxCr::kStyleSet) return m_assemblyStyleSet;
  return ZcDbObjectId::kNull;
}

// A type for which no style is kept is ignored without a report.
void KxDbSettingsCorridor::setStyleId(KxCr::StyleType type, const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (type == KxCr::kStyleObjectAssembly) m_assemblyStyle = id;
  else if (type == KxCr::kStyleSet) m_assemblyStyleSet = id;
}

// Looks the format up by value kind through the table. Kind 11 finds row 11, the station format; a
// kind without a row, such as 12, gives an empty string.
CString KxDbSettingsCorridor::valueFormat(KxSt::ValueType type) const {
  assertReadEnabled();
  const int i = ScFormatIndex(type);
  return i >= 0 ? m_formats[i] : CString();
}

void KxDbSettingsCorridor::setValueFormat(KxSt::ValueType type, const CString& format) {
  assertWriteEnabled();
  // A kind without a row changes nothing.
  if (const int i = ScFormatIndex(type); i >= 0) m_formats[i] = format;
}

// Subassemblies and assemblies share one layer setting, so setting the layer for one of them
// changes it for the other as well. Object types other than these and the red section give an
// empty name.
CString KxDbSettingsCorridor::layerName(KxCr::ObjectType type) const {
  assertReadEnabled();
  if (type == KxCr::kObjectSubassembly || type == KxCr::kObjectAssembly) return m_layerAssembly;
  if (type == KxCr::kObjectRedSection) return m_layerRedSection;
  return CString();
}

void KxDbSettingsCorridor::setLayerName(KxCr::ObjectType type, const CString& name) {
  if (type == KxCr::kObjectSubassembly || type == KxCr::kObjectAssembly) m_layerAssembly = name;
  else if (type == KxCr::kObjectRedSection) m_layerRedSection = name;
}

// --- templates ---

void KxDbSettingsCorridor::connectToViewNameData(KxStFeatureData& data) {
  data.removeAll();
  data.setFeatureGetValueFunc(&KxDbSettingsCorridor::layout_FeatureGetValue);
  ScAppendString(data, kScTypeName);
  ScAppendString(data, kScLibraryName);
  ScAppendString(data, kScDirection);
  data.valueAppend(kxstDefaultValue(KxSt::kValueInteger, kScCounter, nullptr), 1, 0, 0);
}

// Offers the eight text properties of an element tooltip. Direction and counter are left out, so
// the tooltip methods do not have to set them in layout_data.
void KxDbSettingsCorridor::connectToSubassemblyTooltipData(KxStFeatureData& data) {
  data.removeAll();
  data.setFeatureGetValueFunc(&KxDbSettingsCorridor::layout_FeatureGetValue);
  for (const wchar_t* name : {kScTypeName, kScLibraryName, kScElementName, kScDescription, kScObjectType, kScCodes,
                              kScLayer, kScCodeStyleSet})
    ScAppendString(data, name);
}

// Red section tooltips offer the same properties as subassembly tooltips, so one template text
// works for both.
void KxDbSettingsCorridor::connectToRedSectionTooltipData(KxStFeatureData& data) {
  connectToSubassemblyTooltipData(data);
}

// Callback that the template calls for each property. It receives only the property name and no
// settings object, which is why the values travel in the static layout_data. A name that matches
// nothing leaves value as it was passed in.
int KxDbSettingsCorridor::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const LayoutData& d = layout_data;
  if (name == kScCounter) {
    // The cast picks the variant's constructor for a long, so the counter arrives as an integer
    // and not as text.
    value = COleVariant(static_cast<long>(d.counter));
    return 1;
  }
  // Pairs each text property with its field in layout_data. A property added to a connect method
  // needs a row here, or its value is never filled in.
  const struct {
    const wchar_t* name;
    const CString* member;
  } rows[] = {{kScLibraryName, &d.libraryElementName}, {kScTypeName, &d.typeName},      {kScDirection, &d.direction},
              {kScElementName, &d.elementName},        {kScDescription, &d.description}, {kScObjectType, &d.elementObjectType},
              {kScCodes, &d.elementCodes},             {kScLayer, &d.layer},            {kScCodeStyleSet, &d.codeStyleSet}};
  for (const auto& row : rows) {
    if (name == row.name) {
      value = COleVariant(*row.member);
      return 1;
    }
  }
  return 1;
}

// Builds a name from the stored template and raises the counter while the assembly already has a
// subassembly of that name. With a counter in the template, a taken first name leads to the name
// with counter 2, then 3, and so on up to 100.
CString KxDbSettingsCorridor::formatSubassemblyName(const CString& libraryElementName, const CString& typeName,
                                                    const CString& direction, const ZcDbObjectId& assemblyId) const {
  assertReadEnabled();
  KxStFeatureData data;
  connectToViewNameData(data);
  layout_data.libraryElementName = libraryElementName;
  layout_data.typeName = typeName;
  // An empty direction is shown as the middle one, so the brackets of the default template are not
  // left empty.
  layout_data.direction = direction.IsEmpty() ? CString(L"Серединный") : direction;
  // The counter is static and keeps the value of the last search, so it must start again at 1.
  layout_data.counter = 1;
  CString name = kxstContentToDisplay(m_subassemblyNameContent, &data);
  // Kept to notice a template that does not use the counter.
  const CString first = name;
  // The check is a hook that may not be set; the first name is then returned untested.
  auto exists = kxcr::links().subassemblyExist;
  if (exists == nullptr) return name;
  while (exists(assemblyId, name, 0) != 0) {
    // Stops the search after the name with counter 100 has been tested and found taken.
    if (layout_data.counter >= 100) break;
    ++layout_data.counter;
    name = kxstContentToDisplay(m_subassemblyNameContent, &data);
    // The raised counter gave the first name again, so the template does not depend on it and
    // further rounds would not end the clash. The default template leaves here after one round.
    if (name == first) break;
  }
  // A name still taken is returned as it is: naming the subassembly in the
  // drawing makes it unique.
  return name;
}

// Writes the named values through the base class and then the version. dwgInFields reads in the
// same order, so the two must change together.
Zcad::ErrorStatus KxDbSettingsCorridor::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

// The named values first, each stored as it is read; then the own version.
// A later version fails with 301 and leaves the values read before it.
Zcad::ErrorStatus KxDbSettingsCorridor::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgInFields(filer); es != Zcad::eOk) return es;
  // Read only to refuse a later version; the versions up to the current one are read alike.
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}
