// The geology settings object.
#include "KxDbSettingsGeology.h"

#include "KxGoFiling.h"
#include "KxGoHooks.h"
#include "KxGoObjectsApp.h"

#include <appearance/KxStValueAngle.h>
#include <appearance/KxStValueCoordinate.h>
#include <appearance/KxStValueGrade.h>
#include <appearance/KxStValueMeasured.h>
#include <appearance/KxStValueNumeric.h>
#include <appearance/KxStValueStation.h>
#include <db/DwgFiler.h>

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
constexpr int kGoFirstStyle = 7, kGoFirstFormat = 30, kGoFirstLayer = 43;

// Object kinds of the tooltip rows, style kinds of the style rows, object
// kinds of the layer rows.
const int kGoTooltipKinds[7] = {5, 6, 7, 3, 5, 6, 7};
const int kGoStyleKinds[23] = {12, 14, 21, 31, 41, 51, 61, 65, 66, 64, 63, 71,
                               33, 53, 73, 44, 45, 46, 47, 48, 76, 43, 75};
const int kGoLayerKinds[7] = {1, 3, 4, 5, 6, 7, 8};
const wchar_t* const kGoDefaultLayers[7] = {
    L"Т_ГЕОЛОГИЯ_ИГЭ", L"Т_ГЕОЛОГИЯ_ВЫРАБОТКА", L"Т_ГЕОЛОГИЯ_ОКНО_КОЛОНКИ", L"Т_ГЕОЛОГИЯ_ЛИНИЯ_РАЗРЕЗА",
    L"Т_ГЕОЛОГИЯ_РАЗРЕЗ", L"Т_ГЕОЛОГИЯ_ОКНО_РАЗРЕЗА", L"Т_ГЕОЛОГИЯ_ОКНО_РАЗРЕЗА_ПОДПИСИ"};

int GoSettingsIndexOf(const int* kinds, int count, int kind, int first = 0) {
  for (int i = first; i < count; ++i)
    if (kinds[i] == kind) return i;
  return -1;
}

}  // namespace

const wchar_t* KxDbSettingsGeology::valueName(int row) {
  return row >= 0 && row < kValueCount ? kGoSettingNames[row] : nullptr;
}

int KxDbSettingsGeology::valueTypeCode(int row) {
  if (row < 0 || row >= kValueCount) return -1;
  if (row < kGoFirstStyle) return kInteger;
  if (row < kGoFirstFormat) return kObjectId;
  return kString;
}

void* KxDbSettingsGeology::address(int row) {
  if (row < kGoFirstStyle) return &m_tooltips[row];
  if (row < kGoFirstFormat) return &m_styles[row - kGoFirstStyle];
  if (row < kGoFirstLayer) return &m_formats[row - kGoFirstFormat];
  return &m_layers[row - kGoFirstLayer];
}

void KxDbSettingsGeology::registerAll() {
  for (int row = 0; row < kValueCount; ++row)
    registerValue(CString(kGoSettingNames[row]), static_cast<ValueType>(valueTypeCode(row)), address(row));
}

KxDbSettingsGeology::KxDbSettingsGeology(ZcDbDatabase*) { registerAll(); }

KxDbSettingsGeology::KxDbSettingsGeology(const KxDbSettingsGeology& other) : KxDbSettings() {
  copyValues(other);
  registerAll();
}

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
  m_kept = other.m_kept;
}

void KxDbSettingsGeology::createDefault(ZcDbDatabase* db) {
  assertWriteEnabled();
  for (int& flag : m_tooltips) flag = 1;
  KxGoObjectsApp* app = kxgoGetApp();
  for (int i = 0; i < 23; ++i)
    m_styles[i] = app != nullptr ? app->m_styleManager.styleStandard(kGoStyleKinds[i], db) : ZcDbObjectId::kNull;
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
  const int i = GoSettingsIndexOf(kGoTooltipKinds, 4, objectType);
  return i >= 0 ? m_tooltips[i] : 0;
}
void KxDbSettingsGeology::setShowTooltip(int objectType, int value) {
  assertWriteEnabled();
  if (const int i = GoSettingsIndexOf(kGoTooltipKinds, 4, objectType); i >= 0) m_tooltips[i] = value;
}
int KxDbSettingsGeology::newObjectTooltip(int objectType) const {
  assertReadEnabled();
  const int i = GoSettingsIndexOf(kGoTooltipKinds, 7, objectType, 4);
  return i >= 0 ? m_tooltips[i] : 0;
}
CString KxDbSettingsGeology::valueFormat(int valueType) const {
  assertReadEnabled();
  return valueType >= 0 && valueType < 13 ? m_formats[valueType] : CString();
}
void KxDbSettingsGeology::setValueFormat(int valueType, const CString& format) {
  assertWriteEnabled();
  if (valueType >= 0 && valueType < 13) m_formats[valueType] = format;
}
ZcDbObjectId KxDbSettingsGeology::styleId(int styleType) const {
  assertReadEnabled();
  const int i = GoSettingsIndexOf(kGoStyleKinds, 23, styleType);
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
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(KxDbSettings::kCurrentVersionNumber);
  filer->writeInt32(kValueCount + static_cast<int>(m_kept.size()));
  auto* self = const_cast<KxDbSettingsGeology*>(this);
  for (int row = 0; row < kValueCount; ++row) {
    filer->writeString(CString(kGoSettingNames[row]));
    const int type = valueTypeCode(row);
    filer->writeInt32(type);
    const void* value = self->address(row);
    if (type == kInteger) filer->writeInt32(*static_cast<const int*>(value));
    else if (type == kString) filer->writeString(*static_cast<const CString*>(value));
    else filer->writeHardPointerId(ZcDbHardPointerId(*static_cast<const ZcDbObjectId*>(value)));
  }
  for (const KeptValue& kept : m_kept) {
    filer->writeString(kept.name);
    filer->writeInt32(kept.type);
    switch (kept.type) {
      case kInteger: filer->writeInt32(kept.i); break;
      case kDouble: filer->writeDouble(kept.d); break;
      case kString: filer->writeString(kept.s); break;
      default: filer->writeHardPointerId(ZcDbHardPointerId(kept.id)); break;
    }
  }
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSettingsGeology::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxst::readOrRestore(*this, filer, [this](ZcDbDwgFiler* in) { return readRecord(in); });
}

Zcad::ErrorStatus KxDbSettingsGeology::readRecord(ZcDbDwgFiler* in) {
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgInFields(in); es != Zcad::eOk) return es;
  std::uint32_t baseVersion = 0;
  if (in->readUInt32(&baseVersion) != Zcad::eOk) return in->filerStatus();
  if (baseVersion == 1 || baseVersion > KxDbSettings::kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  std::vector<KeptValue> read;
  if (baseVersion != 0) {
    std::int32_t count = 0;
    if (in->readInt32(&count) != Zcad::eOk) return in->filerStatus();
    if (!kxst::countFits(in, count, 8)) return kxst::refuse(in, Zcad::eDwgObjectImproperlyRead);
    for (std::int32_t n = 0; n < count; ++n) {
      KeptValue v;
      std::int32_t type = -1;
      if (in->readString(v.name) != Zcad::eOk || in->readInt32(&type) != Zcad::eOk) return in->filerStatus();
      v.type = type;
      switch (type) {
        case kInteger: {
          std::int32_t i = 0;
          in->readInt32(&i);
          v.i = i;
          break;
        }
        case kDouble: in->readDouble(&v.d); break;
        case kString: in->readString(v.s); break;
        case kObjectId: {
          ZcDbHardPointerId id;
          in->readHardPointerId(&id);
          v.id = id;
          break;
        }
        default: return kxst::refuse(in, Zcad::eDwgObjectImproperlyRead);
      }
      if (in->filerStatus() != Zcad::eOk) return in->filerStatus();
      read.push_back(v);
    }
  }
  std::uint32_t version = 0;
  if (in->readUInt32(&version) != Zcad::eOk) return in->filerStatus();
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  // Every value read goes to the registered value of its name; a value of
  // another type than registered is dropped, one of an unknown name kept.
  m_kept.clear();
  for (const KeptValue& v : read) {
    int row = -1;
    for (int r = 0; r < kValueCount && row < 0; ++r)
      if (v.name == CString(kGoSettingNames[r])) row = r;
    if (row < 0) {
      m_kept.push_back(v);
      continue;
    }
    if (v.type != valueTypeCode(row)) continue;
    void* value = address(row);
    if (v.type == kInteger) *static_cast<int*>(value) = v.i;
    else if (v.type == kString) *static_cast<CString*>(value) = v.s;
    else *static_cast<ZcDbObjectId*>(value) = v.id;
  }
  return Zcad::eOk;
}
