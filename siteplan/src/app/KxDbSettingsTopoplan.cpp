#include "KxDbSettingsTopoplan.h"

#include "KxTcClassText.h"
#include "KxTcStyleManager.h"

#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSettingsTopoplan, L"KxDbSettings", 33, 4, 0, L"KxDbSettingsTopoplan",
                        kxtcClassAppText(L"Установки топоплана ", KxTcClassGroup::kObject))

KxDbSettingsTopoplan::KxDbSettingsTopoplan(ZcDbDatabase*) : m_savedSettingsVersion(0) { registerAll(); }

KxDbSettingsTopoplan::KxDbSettingsTopoplan(const KxDbSettingsTopoplan& other) : KxDbSettingsTopoplan() {
  m_slopeLayer = other.m_slopeLayer;
  m_slopeStyle = other.m_slopeStyle;
  m_savedSettingsVersion = other.m_savedSettingsVersion;
}

KxDbSettingsTopoplan& KxDbSettingsTopoplan::operator=(const KxDbSettingsTopoplan& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  m_slopeLayer = other.m_slopeLayer;
  m_slopeStyle = other.m_slopeStyle;
  m_savedSettingsVersion = other.m_savedSettingsVersion;
  return *this;
}

KxDbSettingsTopoplan::~KxDbSettingsTopoplan() = default;

void KxDbSettingsTopoplan::registerAll() {
  registerValue(CString(L"LayerNameSlope2d"), &m_slopeLayer);
  registerValue(CString(L"Slope2dStyle"), &m_slopeStyle);
  registerValue(CString(L"SavedSettingsVersion"), &m_savedSettingsVersion);
}

void KxDbSettingsTopoplan::createDefault(ZcDbDatabase*) {
  assertWriteEnabled();
  m_slopeLayer = CString(L"А_2D_ОТКОС");  // the first letter is the Cyrillic А
  // The node is looked up in the working database, the drawing being set up
  // whenever the module fills settings; a missing node (a damaged drawing's
  // tree) gives no style instead of stopping the host on data from a file.
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* working = services != nullptr ? services->workingDatabase() : nullptr;
  m_slopeStyle = KxTcStyleManager().styleStandard(KxTc::kStyleSlope2dStyles, working);
  m_savedSettingsVersion = kCurrentSettingsVersion;
}

void KxDbSettingsTopoplan::upgradeDefault(ZcDbDatabase*) {
  assertWriteEnabled();
  if (m_savedSettingsVersion != kCurrentSettingsVersion) m_savedSettingsVersion = kCurrentSettingsVersion;
}

CString KxDbSettingsTopoplan::layerName(KxTc::ObjectType type) const {
  assertReadEnabled();
  return type == KxTc::kObjectSlope2d ? m_slopeLayer : CString(L"0");
}

void KxDbSettingsTopoplan::setLayerName(KxTc::ObjectType type, const CString& name) {
  assertWriteEnabled();
  if (type == KxTc::kObjectSlope2d) m_slopeLayer = name;
}

ZcDbObjectId KxDbSettingsTopoplan::styleId(KxTc::StyleType type) const {
  assertReadEnabled();
  return type == KxTc::kStyleSlope2dStyles ? m_slopeStyle : ZcDbObjectId::kNull;
}

void KxDbSettingsTopoplan::setStyleId(KxTc::StyleType type, const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (type == KxTc::kStyleSlope2dStyles) m_slopeStyle = id;
}

int KxDbSettingsTopoplan::savedSettingsVersion() const {
  assertReadEnabled();
  return m_savedSettingsVersion;
}

Zcad::ErrorStatus KxDbSettingsTopoplan::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

// The base record sets the values it holds; a newer class version then
// answers eMakeMeProxy with those values kept.
Zcad::ErrorStatus KxDbSettingsTopoplan::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}
