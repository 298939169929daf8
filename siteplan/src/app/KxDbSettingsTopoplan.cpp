#include "KxDbSettingsTopoplan.h"

#include "KxTcClassText.h"
#include "KxTcStyleManager.h"

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFail.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>

// The host's class factory builds the settings for its working database.
template <>
ZcRxObject* kxp::rxCreate<KxDbSettingsTopoplan>() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return new KxDbSettingsTopoplan(services != nullptr ? services->workingDatabase() : nullptr);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbSettingsTopoplan, L"KxDbSettings", 33, 4, 0, L"KxDbSettingsTopoplan",
                        kxtcClassAppText(L"Установки топоплана ", KxTcClassGroup::kObject))

KxDbSettingsTopoplan::KxDbSettingsTopoplan(ZcDbDatabase*) : m_savedSettingsVersion(0) { registerAll(); }

KxDbSettingsTopoplan::KxDbSettingsTopoplan(const KxDbSettingsTopoplan& other) : KxDbSettingsTopoplan(nullptr) {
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
  // whenever the module fills settings, opened for read and closed again. It
  // stops the host when there is no working drawing to look in; a working
  // drawing whose tree lost the node answers no style: it is a drawing read
  // from a file (the module builds the node before it fills settings), and
  // stopping there would end the session while that drawing loads.
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* working = services != nullptr ? services->workingDatabase() : nullptr;
  const ZcDbObjectId nodeId = KxTcStyleManager().styleRoot(KxTc::kStyleSlope2dStyles, working);
  KxDbTreeNode* node = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(node, nodeId, ZcDb::kForRead); es != Zcad::eOk) {
    if (working == nullptr) kxst::failStatus(L"KxDbSettingsTopoplan", __LINE__, es);
    m_slopeStyle = ZcDbObjectId::kNull;
  } else {
    m_slopeStyle = node->at(CString(L"Стандартный"));
    node->close();
  }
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
