// The geology settings object.
#include "KxDbSettingsGeology.h"

#include "KxGoHooks.h"
#include "KxGoObjectsApp.h"

#include <appearance/KxStValueAngle.h>
#include <appearance/KxStValueCoordinate.h>
#include <appearance/KxStValueGrade.h>
#include <appearance/KxStValueMeasured.h>
#include <appearance/KxStValueNumeric.h>
#include <appearance/KxStValueStation.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>

// Keeps a drawing's geology settings: tooltip flags, style ids, value formats and layer names,
// held in four member arrays. One running row number ties a setting's name, type code and member
// address together, and the constructors register these rows with the base class, which reads and
// writes the values. createDefault() fills the whole object, while upgradeDefault() fills two
// settings that may still be empty. The accessors turn an object, style or value kind into an
// array index; unknown kinds read as zero, null or empty and are ignored on writing.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSettingsGeology, L"KxDbSettings", 33, 4, 0, L"KXDBSETTINGSGEOLOGY",
                        kxgo::classAppText(L"Установки геологии "))

namespace {

// Rows 0..6 tooltip flags, 7..29 style ids, 30..42 formats, 43..49 layers.
const wchar_t* const kGoSettingNames[KxDbSettingsGeology::kValueCount] = {
    L"ShowTooltipSampleLine", L"ShowTooltipSection", L"ShowTooltipSectionView", L"ShowTooltipBorehole",
    L"NewObjectTooltipSampleLine", L"NewObjectTooltipSection", L"NewObjectTooltipSectionView",
    L"ClassGround", L"ClassGeoindex", L"ElementObjectStyle", L"BoreholeObjectStyle", L"BoreholeViewObjectStyle",
    L"LineObjectStyle", L"SectionObjectStyle", L"SectionLabelStyleProbe", L"SectionLabelStyleAquifer",
    L"SectionLabelStyleElement", L"SectionLabelStyleBorehole", L"SectionViewObjectStyle",
    L"BoreholeLabelStyleBorehole", L"LineLabelStyle", L"SectionViewLabelStylePoint",
    L"BoreholeViewColumnStyleElement", L"BoreholeViewColumnStyleConsistency", L"BoreholeViewColumnStyleProbe",
    L"BoreholeViewColumnStyleAquifer", L"BoreholeViewColumnStyleGraph", L"SectionViewBandStyleSection",
    L"BoreholeViewColumnSet", L"SectionViewBandSet",
    L"FormatInteger", L"FormatString", L"FormatDouble", L"FormatDistance", L"FormatCoordinate",
    L"FormatElevation", L"FormatAngle", L"FormatDirection", L"FormatArea", L"FormatVolume", L"FormatGrade",
    L"FormatStation", L"FormatPaper",
    L"LayerElement", L"LayerBorehole", L"LayerBoreholeView", L"LayerSampleLine", L"LayerSection",
    L"LayerSectionView", L"LayerSectionViewLable"};
// Each block ends where the next begins: 30 - 7 = 23 styles and 43 - 30 = 13 formats. A new row
// moves the later starts and also the literal counts in the loops and lookups below.
constexpr int kGoFirstStyle = 7, kGoFirstFormat = 30, kGoFirstLayer = 43;

// Object kinds of the tooltip rows, style kinds of the style rows, object
// kinds of the layer rows.
const int kGoTooltipKinds[7] = {5, 6, 7, 3, 5, 6, 7};
// The position is the index in m_styles and, plus 7, the row of the name: kind 63 stands at index
// 10, so it belongs to row 17, SectionLabelStyleBorehole.
const int kGoStyleKinds[23] = {12, 14, 21, 31, 41, 51, 61, 65, 66, 64, 63, 71,
                               33, 53, 73, 44, 45, 46, 47, 48, 76, 43, 75};
const int kGoLayerKinds[7] = {1, 3, 4, 5, 6, 7, 8};
// Parallel to kGoLayerKinds: kind 4 stands there at index 2 and so gets the third name.
const wchar_t* const kGoDefaultLayers[7] = {
    L"Т_ГЕОЛОГИЯ_ИГЭ", L"Т_ГЕОЛОГИЯ_ВЫРАБОТКА", L"Т_ГЕОЛОГИЯ_ОКНО_КОЛОНКИ", L"Т_ГЕОЛОГИЯ_ЛИНИЯ_РАЗРЕЗА",
    L"Т_ГЕОЛОГИЯ_РАЗРЕЗ", L"Т_ГЕОЛОГИЯ_ОКНО_РАЗРЕЗА", L"Т_ГЕОЛОГИЯ_ОКНО_РАЗРЕЗА_ПОДПИСИ"};

// The base's type code of a row: integer flags, object ids, then strings.
KxDbSettings::ValueType GoSettingsTypeOf(int row) {
  if (row < kGoFirstStyle) return KxDbSettings::kInteger;
  if (row < kGoFirstFormat) return KxDbSettings::kObjectId;
  return KxDbSettings::kString;
}

// Gives the first match from first up to count, or -1. The bounds matter for the tooltip table,
// where kinds 5, 6 and 7 stand twice: searched from 0, kind 6 is found at index 1, and from 4 at
// index 5.
int GoSettingsIndexOf(const int* kinds, int count, int kind, int first = 0) {
  for (int i = first; i < count; ++i)
    if (kinds[i] == kind) return i;
  return -1;
}

}  // namespace


// Row 35 gives m_formats[5] and row 49 gives m_layers[6]. The row must lie in 0..49, as the last
// branch takes whatever the others left.
void* KxDbSettingsGeology::address(int row) {
  if (row < kGoFirstStyle) return &m_tooltips[row];
  if (row < kGoFirstFormat) return &m_styles[row - kGoFirstStyle];
  if (row < kGoFirstLayer) return &m_formats[row - kGoFirstFormat];
  return &m_layers[row - kGoFirstLayer];
}

// The address is untyped, so the type code must agree with the member behind it.
void KxDbSettingsGeology::registerAll() {
  for (int row = 0; row < kValueCount; ++row)
    registerValue(CString(kGoSettingNames[row]), GoSettingsTypeOf(row), address(row));
}

KxDbSettingsGeology::KxDbSettingsGeology(ZcDbDatabase*) { registerAll(); }

// The base is default-constructed and the rows are registered afresh, because the addresses must
// lead to this object's arrays and not to those of the other.
KxDbSettingsGeology::KxDbSettingsGeology(const KxDbSettingsGeology& other) : KxDbSettings() {
  copyValues(other);
  registerAll();
}

// Only values are copied; the registered addresses still lead to this object's arrays.
KxDbSettingsGeology& KxDbSettingsGeology::operator=(const KxDbSettingsGeology& other) {
  assertWriteEnabled();
  copyValues(other);
  return *this;
}

KxDbSettingsGeology::~KxDbSettingsGeology() = default;

void KxDbSettingsGeology::copyValues(const KxDbSettingsGeology& other) {
  for (int i = 0; i < 7; ++i) m_tooltips[i] = other.m_tooltips[i];
  for (int i = 0; i < 23; ++i) m_styles[i] = other.m_styles[i];
  for (int i = 0; i < 13; ++i) m_formats[i] = other.m_formats[i];
  for (int i = 0; i < 7; ++i) m_layers[i] = other.m_layers[i];
}

void KxDbSettingsGeology::createDefault(ZcDbDatabase* db) {
  assertWriteEnabled();
  for (int& flag : m_tooltips) flag = 1;
  // Without the app each style id is set to null. Each kind listed below must stand in
  // kGoStyleKinds, since the index found is used directly; kind 63 is looked up eighth but stored
  // at index 10.
  KxGoObjectsApp* app = kxgoGetApp();
  // The standards are looked up in this order, not in the filing order.
  for (int kind : {12, 14, 21, 31, 41, 51, 61, 63, 65, 66, 64, 71, 33, 53, 73, 44, 45, 46, 47, 48, 76, 43, 75})
    m_styles[GoSettingsIndexOf(kGoStyleKinds, 23, kind)] =
        app != nullptr ? app->m_styleManager.styleStandard(kind, db) : ZcDbObjectId::kNull;
  // The index is the value type that valueFormat() takes. Elevation (5) starts from the distance
  // default and paper (12) from the double default.
  m_formats[0] = KxStValueInteger::formatStringDefault();
  m_formats[1] = KxStValueString::formatStringDefault();
  m_formats[2] = KxStValueDouble::formatStringDefault();
  m_formats[3] = KxStValueDistance::formatStringDefault();
  m_formats[4] = KxStValueCoordinate::formatStringDefault();
  m_formats[5] = KxStValueDistance::formatStringDefault();
  m_formats[6] = KxStValueAngle::formatStringDefault();
  m_formats[7] = KxStValueDirection::formatStringDefault();
  m_formats[8] = KxStValueArea::formatStringDefault();
  m_formats[9] = KxStValueVolume::formatStringDefault();
  m_formats[10] = KxStValueGrade::formatStringDefault();
  m_formats[11] = KxStValueStation::formatStringDefault();
  m_formats[12] = KxStValueDouble::formatStringDefault();
  for (int i = 0; i < 7; ++i) m_layers[i] = kGoDefaultLayers[i];
}

// Touches a setting only where it is empty, so a chosen style or layer survives. Without the app
// the style stays null and a later call can try again.
void KxDbSettingsGeology::upgradeDefault(ZcDbDatabase* db) {
  assertWriteEnabled();
  const int borehole = GoSettingsIndexOf(kGoStyleKinds, 23, KxGo::kStyleSectionLabelBorehole);
  if (m_styles[borehole].isNull()) {
    KxGoObjectsApp* app = kxgoGetApp();
    if (app != nullptr) m_styles[borehole] = app->m_styleManager.styleStandard(KxGo::kStyleSectionLabelBorehole, db);
  }
  if (m_layers[6].IsEmpty()) m_layers[6] = kGoDefaultLayers[6];
}

int KxDbSettingsGeology::showTooltip(int objectType) const {
  assertReadEnabled();
  // Searches the first four entries only; the other three belong to newObjectTooltip().
  const int i = GoSettingsIndexOf(kGoTooltipKinds, 4, objectType);
  return i >= 0 ? m_tooltips[i] : 0;
}
void KxDbSettingsGeology::setShowTooltip(int objectType, int value) {
  assertWriteEnabled();
  if (const int i = GoSettingsIndexOf(kGoTooltipKinds, 4, objectType); i >= 0) m_tooltips[i] = value;
}
int KxDbSettingsGeology::newObjectTooltip(int objectType) const {
  assertReadEnabled();
  // Starts behind the first four entries, so kind 3, which stands only among those, gives 0.
  const int i = GoSettingsIndexOf(kGoTooltipKinds, 7, objectType, 4);
  return i >= 0 ? m_tooltips[i] : 0;
}
CString KxDbSettingsGeology::valueFormat(int valueType) const {
  assertReadEnabled();
  // The value type is itself the index, with no kind table between, hence the range test.
  return valueType >= 0 && valueType < 13 ? m_formats[valueType] : CString();
}
void KxDbSettingsGeology::setValueFormat(int valueType, const CString& format) {
  assertWriteEnabled();
  if (valueType >= 0 && valueType < 13) m_formats[valueType] = format;
}
ZcDbObjectId KxDbSettingsGeology::styleId(int styleType) const {
  assertReadEnabled();
  const int i = GoSettingsIndexOf(kGoStyleKinds, 23, styleType);
  // A null id can mean an unknown kind or a style that is not set.
  return i >= 0 ? m_styles[i] : ZcDbObjectId::kNull;
}
void KxDbSettingsGeology::setStyleId(int styleType, const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (const int i = GoSettingsIndexOf(kGoStyleKinds, 23, styleType); i >= 0) m_styles[i] = id;
}
CString KxDbSettingsGeology::layerName(int objectType) const {
  assertReadEnabled();
  const int i = GoSettingsIndexOf(kGoLayerKinds, 7, objectType);
  return i >= 0 ? m_layers[i] : CString();
}
void KxDbSettingsGeology::setLayerName(int objectType, const CString& name) {
  assertWriteEnabled();
  if (const int i = GoSettingsIndexOf(kGoLayerKinds, 7, objectType); i >= 0) m_layers[i] = name;
}

Zcad::ErrorStatus KxDbSettingsGeology::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The base's part goes first and this class's version after it; dwgInFields() reads in the same
  // order, so the two must change together.
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

// The values read by the base stay assigned whatever follows; a newer own
// version is refused after them.
Zcad::ErrorStatus KxDbSettingsGeology::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}
