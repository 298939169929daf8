/*
 * Keeps a drawing's defaults for three plan tables (pavement, architectural, landscape), a layer
 * name and a table style for each, with a station format flag and a settings version. Construction
 * registers each of these members with the base under a string key, and copying moves values only.
 * createDefault fills the values for a given drawing; the accessors then pick a member by object
 * or style type. The filing methods call the base first and add just a version number of their
 * own, so writing and reading must keep that order.
 */
#include "KxDbSettingsCivil.h"

#include "KxCvClassText.h"
#include "KxCvStyleManager.h"

#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSettingsCivil, L"KxDbSettings", 33, 4, 0, L"KxDbSettingsCivil",
                        kxcvClassAppText(L"Установки модуля ГЕНПЛАН ", KxCvClassGroup::kSettings))

KxDbSettingsCivil::KxDbSettingsCivil(ZcDbDatabase*) { registerAll(); }

// Delegates to the ordinary constructor first, so that the new object registers the addresses of
// its own members. Only values come from the other object; no registration ever points into it.
KxDbSettingsCivil::KxDbSettingsCivil(const KxDbSettingsCivil& other) : KxDbSettingsCivil() { copyValues(other); }

// Self-assignment returns before the write check and so works on an object that is not open for
// write. The registrations need no renewal, as they already point at this object's members.
KxDbSettingsCivil& KxDbSettingsCivil::operator=(const KxDbSettingsCivil& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  copyValues(other);
  return *this;
}

KxDbSettingsCivil::~KxDbSettingsCivil() = default;

// Covers the same eight members as registerAll. A new setting has to be added to both, otherwise a
// copy would silently keep its own value for it.
void KxDbSettingsCivil::copyValues(const KxDbSettingsCivil& other) {
  m_useStationFormatForDistance = other.m_useStationFormatForDistance;
  m_layerNamePavement = other.m_layerNamePavement;
  m_layerNameArchitectural = other.m_layerNameArchitectural;
  m_layerNameLandscape = other.m_layerNameLandscape;
  m_tableStylePavement = other.m_tableStylePavement;
  m_tableStyleArchitectural = other.m_tableStyleArchitectural;
  m_tableStyleLandscape = other.m_tableStyleLandscape;
  m_savedSettingsVersion = other.m_savedSettingsVersion;
}

// The base receives the address of each member, not its value, so an entry is tied to this very
// object. The keys do not follow the member names: m_tableStylePavement, for example, goes under
// CommonTableStyleCommonPavement.
void KxDbSettingsCivil::registerAll() {
  registerValue(CString(L"UseStationFormatForDistance"), &m_useStationFormatForDistance);
  registerValue(CString(L"LayerNameTableCommonPavement"), &m_layerNamePavement);
  registerValue(CString(L"LayerNameTableCommonArchitectural"), &m_layerNameArchitectural);
  registerValue(CString(L"LayerNameTableCommonLandscape"), &m_layerNameLandscape);
  registerValue(CString(L"CommonTableStyleCommonPavement"), &m_tableStylePavement);
  registerValue(CString(L"CommonTableStyleCommonArchitectural"), &m_tableStyleArchitectural);
  registerValue(CString(L"CommonTableStyleCommonLandscape"), &m_tableStyleLandscape);
  registerValue(CString(L"SavedSettingsVersion"), &m_savedSettingsVersion);
}

// Overwrites all eight settings. A null database falls back to the working one; without host
// services it stays null and is passed on as null to the style lookup.
void KxDbSettingsCivil::createDefault(ZcDbDatabase* db) {
  assertWriteEnabled();
  // The standard styles are looked up in the drawing being prepared, not in
  // the working one: settings made for another drawing than the working one
  // would hold the working drawing's style ids, references that dangle once
  // that drawing closes and are lost when this one is saved.
  if (db == nullptr && zcdbHostApplicationServices() != nullptr)
    db = zcdbHostApplicationServices()->workingDatabase();
  m_useStationFormatForDistance = 0;
  // The layer names begin with the Latin A.
  m_layerNamePavement = CString(L"A_ГЕНПЛАН_ВЕДОМОСТИ_ТРОТУАРЫ_ДОРОЖКИ_И_ПЛОЩАДКИ");
  m_layerNameArchitectural = CString(L"A_ГЕНПЛАН_ВЕДОМОСТИ_МАЛЫЕ_АРХИТЕКТУРНЫЕ_ФОРМЫ");
  m_layerNameLandscape = CString(L"A_ГЕНПЛАН_ВЕДОМОСТИ_ЭЛЕМЕНТЫ_ОЗЕЛЕНЕНИЯ");
  const KxCvStyleManager& styles = KxCvStyleManager::instance();
  m_tableStylePavement = styles.styleStandard(KxCv::kStyleTablePavement, db);
  m_tableStyleArchitectural = styles.styleStandard(KxCv::kStyleTableArchitectural, db);
  m_tableStyleLandscape = styles.styleStandard(KxCv::kStyleTableLandscape, db);
  // Stamped as current, so upgradeDefault finds nothing to change on settings made here.
  m_savedSettingsVersion = kCurrentSettingsVersion;
}

// Moves only the version stamp; layer names and styles stay as they are. The test is for
// inequality, so a number above the current one is replaced as well.
void KxDbSettingsCivil::upgradeDefault(ZcDbDatabase*) {
  assertWriteEnabled();
  if (m_savedSettingsVersion != kCurrentSettingsVersion) m_savedSettingsVersion = kCurrentSettingsVersion;
}

int KxDbSettingsCivil::useStationFormatForDistance() const {
  assertReadEnabled();
  return m_useStationFormatForDistance;
}

// The write check comes before the comparison, so the object must be open for write even when the
// value stays the same.
void KxDbSettingsCivil::setUseStationFormatForDistance(int value) {
  assertWriteEnabled();
  if (m_useStationFormatForDistance != value) m_useStationFormatForDistance = value;
}

// Types other than the three tables answer layer 0, which exists in every drawing, so the caller
// gets a usable name.
CString KxDbSettingsCivil::layerName(KxCv::ObjectType type) const {
  assertReadEnabled();
  switch (type) {
    case KxCv::kObjectTablePavement: return m_layerNamePavement;
    case KxCv::kObjectTableArchitectural: return m_layerNameArchitectural;
    case KxCv::kObjectTableLandscape: return m_layerNameLandscape;
    default: return CString(L"0");
  }
}

// A name given for any other type is dropped without an error, and layerName goes on answering "0"
// for it.
void KxDbSettingsCivil::setLayerName(KxCv::ObjectType type, const CString& name) {
  assertWriteEnabled();
  switch (type) {
    case KxCv::kObjectTablePavement: m_layerNamePavement = name; break;
    case KxCv::kObjectTableArchitectural: m_layerNameArchitectural = name; break;
    case KxCv::kObjectTableLandscape: m_layerNameLandscape = name; break;
    default: break;
  }
}

// A null id means that the type has no style kept here; it is also what a table type answers while
// its member is null.
ZcDbObjectId KxDbSettingsCivil::styleId(KxCv::StyleType type) const {
  assertReadEnabled();
  switch (type) {
    case KxCv::kStyleTablePavement: return m_tableStylePavement;
    case KxCv::kStyleTableArchitectural: return m_tableStyleArchitectural;
    case KxCv::kStyleTableLandscape: return m_tableStyleLandscape;
    default: return ZcDbObjectId::kNull;
  }
}

void KxDbSettingsCivil::setStyleId(KxCv::StyleType type, const ZcDbObjectId& id) {
  assertWriteEnabled();
  switch (type) {
    case KxCv::kStyleTablePavement: m_tableStylePavement = id; break;
    case KxCv::kStyleTableArchitectural: m_tableStyleArchitectural = id; break;
    case KxCv::kStyleTableLandscape: m_tableStyleLandscape = id; break;
    default: break;
  }
}

// The base's fields come first and the version after them, in the order dwgInFields expects. The
// write itself returns nothing, so a failure shows up only in the filer's status.
Zcad::ErrorStatus KxDbSettingsCivil::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSettingsCivil::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgInFields(filer); es != Zcad::eOk) return es;
  // No field here depends on the version. Reading it keeps the filer in step with dwgOutFields,
  // and an error from the version check ends the read.
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}
