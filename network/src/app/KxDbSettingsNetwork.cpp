/*
 * Keeps the layer name and label style for seven groups of network labels, three more styles for
 * station labels and the version of the settings. Both constructors register the members with the
 * base class by name and address, and createDefault later fills them with the default layers and
 * styles. A label operation kind is turned into a slot number that picks the layer and the style
 * alike, while a style type goes through a separate switch. Tooltip and object layer queries give
 * fixed answers. Filing puts a version word after the base class's record.
 */
#include "KxDbSettingsNetwork.h"

#include "KxNtClassText.h"
#include "KxNtStyleManager.h"

#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>

// The host's class factory builds the settings for its working database.
template <>
ZcRxObject* kxp::rxCreate<KxDbSettingsNetwork>() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  // Without host services the database is null, which the constructor accepts because it does not
  // use its argument.
  return new KxDbSettingsNetwork(services != nullptr ? services->workingDatabase() : nullptr);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbSettingsNetwork, L"KxDbSettings", 33, 4, 0, L"KXDBSETTINGSNETWORK",
                        kxntClassAppText(L"Установки модуля СЕТИ "))

namespace {

// The default layer names, in the order of the layer values.
const wchar_t* const kNtDefaultLayers[7] = {
    L"GP_ПОДПИСИ_ТИП_СЕТИ",   L"GP_ПОДПИСИ_ПИКЕТ",        L"GP_ПОДПИСИ_ВЕРШИНА",  L"GP_ПОДПИСИ_УЧАСТОК",
    L"GP_ПОДПИСИ_ТОЧКА_НА_СЕТИ", L"GP_ПОДПИСИ_ФУТЛЯР", L"GP_ПОДПИСИ_ПЕРЕСЕЧКА"};

// The slot (0 to 6) of a label operation kind; -1 outside 0 to 10.
int NtLabelSlot(int kind) {
  if (kind < 0 || kind > 10) return -1;
  // Kinds 0 to 7 share a slot in pairs, so 4 and 5 both give slot 2 and 7 gives slot 3. Kinds 8 to
  // 10 have one slot each: 8 - 4 = 4, then 5 and 6. The result indexes the seven-entry arrays in
  // layerSlot and styleSlot, so their order must follow this mapping.
  if (kind <= 7) return kind / 2;
  return kind - 4;
}

// The id of the style `name` in the folder of a label kind, or its
// standard style when it has none of that name; null without the folder.
ZcDbObjectId NtStyleOfFolder(KxNt::StyleType type, const wchar_t* name, ZcDbDatabase* db) {
  KxNtStyleManager manager;
  // A null name asks directly for the standard style of the folder.
  return name != nullptr ? manager.styleByName(type, CString(name), db) : manager.styleStandard(type, db);
}

}  // namespace

// Only registers the members; the default layer names and styles come from createDefault.
KxDbSettingsNetwork::KxDbSettingsNetwork(ZcDbDatabase*) { registerAll(); }

// The base is default-constructed, not copied, and the members are registered anew, so the
// registered addresses are those of this object and not of the source.
KxDbSettingsNetwork::KxDbSettingsNetwork(const KxDbSettingsNetwork& other) : KxDbSettings() {
  registerAll();
  copyValues(other);
}

// Copies values only. The registrations made at construction stay valid because the members keep
// their addresses. Write access is demanded even for self-assignment.
KxDbSettingsNetwork& KxDbSettingsNetwork::operator=(const KxDbSettingsNetwork& other) {
  assertWriteEnabled();
  if (this != &other) copyValues(other);
  return *this;
}

KxDbSettingsNetwork::~KxDbSettingsNetwork() = default;

// Hands the base a pointer to each member, so a registered value is the member itself and not a
// copy. A new setting has to be added here and in copyValues, which cover the same eighteen
// members.
void KxDbSettingsNetwork::registerAll() {
  registerValue(CString(L"LayerNameNetworkLabelType"), &m_layerType);
  registerValue(CString(L"LayerNameNetworkLabelStation"), &m_layerStation);
  registerValue(CString(L"LayerNameNetworkLabelVertex"), &m_layerVertex);
  registerValue(CString(L"LayerNameNetworkLabelSegment"), &m_layerSegment);
  registerValue(CString(L"LayerNameNetworkLabelPointOn"), &m_layerPointOn);
  registerValue(CString(L"LayerNameNetworkLabelCase"), &m_layerCase);
  registerValue(CString(L"LayerNameNetworkLabelIntersection"), &m_layerIntersection);
  registerValue(CString(L"NetworkLabelStyleType"), &m_styleType);
  registerValue(CString(L"NetworkLabelStyleStation"), &m_styleStation);
  registerValue(CString(L"NetworkLabelStyleVertex"), &m_styleVertex);
  registerValue(CString(L"NetworkLabelStyleSegment"), &m_styleSegment);
  registerValue(CString(L"NetworkLabelStylePointOn"), &m_stylePointOn);
  registerValue(CString(L"NetworkLabelStyleCase"), &m_styleCase);
  registerValue(CString(L"NetworkLabelStyleIntersection"), &m_styleIntersection);
  registerValue(CString(L"NetworkLabelStyleStationMulti"), &m_styleStationMulti);
  registerValue(CString(L"NetworkLabelStyleStationMultiStart"), &m_styleStationMultiStart);
  registerValue(CString(L"NetworkLabelStyleStationMultiEnd"), &m_styleStationMultiEnd);
  registerValue(CString(L"SavedSettingsVersion"), &m_savedSettingsVersion);
}

void KxDbSettingsNetwork::copyValues(const KxDbSettingsNetwork& other) {
  m_layerType = other.m_layerType;
  m_layerStation = other.m_layerStation;
  m_layerVertex = other.m_layerVertex;
  m_layerSegment = other.m_layerSegment;
  m_layerPointOn = other.m_layerPointOn;
  m_layerCase = other.m_layerCase;
  m_layerIntersection = other.m_layerIntersection;
  m_styleType = other.m_styleType;
  m_styleStation = other.m_styleStation;
  m_styleVertex = other.m_styleVertex;
  m_styleSegment = other.m_styleSegment;
  m_stylePointOn = other.m_stylePointOn;
  m_styleCase = other.m_styleCase;
  m_styleIntersection = other.m_styleIntersection;
  m_styleStationMulti = other.m_styleStationMulti;
  m_styleStationMultiStart = other.m_styleStationMultiStart;
  m_styleStationMultiEnd = other.m_styleStationMultiEnd;
  // The copy takes over the source's settings version, so upgradeDefault treats both alike.
  m_savedSettingsVersion = other.m_savedSettingsVersion;
}

// A label folder that the style tree lacks gives the null id: stopping the
// host there would end the session on a damaged drawing (one whose module
// folder lacks its label folders), losing the user's unsaved work.
void KxDbSettingsNetwork::createDefault(ZcDbDatabase* db) {
  // Comes before the first change, since it checks that the object is open for writing and records
  // its state for undo.
  assertWriteEnabled();
  CString* layers[7] = {&m_layerType,    &m_layerStation, &m_layerVertex,      &m_layerSegment,
                        &m_layerPointOn, &m_layerCase,    &m_layerIntersection};
  // Relies on kNtDefaultLayers and the local array having the same order; slot 2, for example,
  // pairs the vertex member with the vertex layer name.
  for (int i = 0; i < 7; ++i) *layers[i] = CString(kNtDefaultLayers[i]);
  // The network type and station styles are named styles in the point-on-network folder; they have
  // no folder of their own.
  m_styleType = NtStyleOfFolder(KxNt::kStyleLabelPointOn, KxNtStyleManager::s_strNameNetworkType, db);
  m_styleStation = NtStyleOfFolder(KxNt::kStyleLabelPointOn, KxNtStyleManager::s_strNameStationDouble, db);
  m_styleVertex = NtStyleOfFolder(KxNt::kStyleLabelVertex, nullptr, db);
  m_styleSegment = NtStyleOfFolder(KxNt::kStyleLabelSegment, nullptr, db);
  m_stylePointOn = NtStyleOfFolder(KxNt::kStyleLabelPointOn, nullptr, db);
  m_styleCase = NtStyleOfFolder(KxNt::kStyleLabelCase, nullptr, db);
  m_styleIntersection = NtStyleOfFolder(KxNt::kStyleLabelIntersection, nullptr, db);
  // The multi-station styles for the middle and the start take the integer station style, the end
  // one takes the double station style.
  m_styleStationMulti = NtStyleOfFolder(KxNt::kStyleLabelPointOn, KxNtStyleManager::s_strNameStationInteger, db);
  m_styleStationMultiStart = NtStyleOfFolder(KxNt::kStyleLabelPointOn, KxNtStyleManager::s_strNameStationInteger, db);
  m_styleStationMultiEnd = NtStyleOfFolder(KxNt::kStyleLabelPointOn, KxNtStyleManager::s_strNameStationDouble, db);
  m_savedSettingsVersion = static_cast<int>(kCurrentSettingsVersion);
}

// Only brings the version number up to date; layer names and styles keep their values.
void KxDbSettingsNetwork::upgradeDefault(ZcDbDatabase*) {
  assertWriteEnabled();
  if (m_savedSettingsVersion != static_cast<int>(kCurrentSettingsVersion))
    m_savedSettingsVersion = static_cast<int>(kCurrentSettingsVersion);
}

const CString* KxDbSettingsNetwork::layerSlot(int kind) const {
  const CString* layers[7] = {&m_layerType,    &m_layerStation, &m_layerVertex,      &m_layerSegment,
                              &m_layerPointOn, &m_layerCase,    &m_layerIntersection};
  const int slot = NtLabelSlot(kind);
  // The pointer leads to the member, not into the local array, so it stays valid after the return
  // for as long as the object lives.
  return slot < 0 ? nullptr : layers[slot];
}

// Does not reach the three multi-station styles, which no operation kind maps to.
const ZcDbObjectId* KxDbSettingsNetwork::styleSlot(int kind) const {
  const ZcDbObjectId* styles[7] = {&m_styleType,    &m_styleStation, &m_styleVertex,      &m_styleSegment,
                                   &m_stylePointOn, &m_styleCase,    &m_styleIntersection};
  const int slot = NtLabelSlot(kind);
  return slot < 0 ? nullptr : styles[slot];
}

// Finds the style by its folder type. The network type and station styles share the
// point-on-network folder, so that type gives m_stylePointOn and the other two are reached through
// styleSlot.
const ZcDbObjectId* KxDbSettingsNetwork::labelKindSlot(int type) const {
  switch (type) {
    case KxNt::kStyleLabelVertex: return &m_styleVertex;
    case KxNt::kStyleLabelSegment: return &m_styleSegment;
    case KxNt::kStyleLabelPointOn: return &m_stylePointOn;
    case KxNt::kStyleLabelCase: return &m_styleCase;
    case KxNt::kStyleLabelIntersection: return &m_styleIntersection;
    default: return nullptr;
  }
}

CString KxDbSettingsNetwork::labelLayerName(KxNt::AddLabelNetworkOperationType kind) const {
  const CString* slot = layerSlot(kind);
  // A kind outside 0 to 10 gives an empty name.
  return slot != nullptr ? *slot : CString();
}

void KxDbSettingsNetwork::setLabelLayerName(KxNt::AddLabelNetworkOperationType kind, const CString& name) {
  // The lookup is const so that getter and setter can share it; the cast takes that const off
  // again for a member of this non-const object. An unknown kind changes nothing.
  if (const CString* slot = layerSlot(kind); slot != nullptr) *const_cast<CString*>(slot) = name;
}

ZcDbObjectId KxDbSettingsNetwork::labelStyleId(KxNt::AddLabelNetworkOperationType kind) const {
  const ZcDbObjectId* slot = styleSlot(kind);
  // A kind outside 0 to 10 gives the null id.
  return slot != nullptr ? *slot : ZcDbObjectId::kNull;
}

void KxDbSettingsNetwork::setLabelStyleId(KxNt::AddLabelNetworkOperationType kind, const ZcDbObjectId& id) {
  if (const ZcDbObjectId* slot = styleSlot(kind); slot != nullptr) *const_cast<ZcDbObjectId*>(slot) = id;
}

ZcDbObjectId KxDbSettingsNetwork::styleId(KxNt::StyleType type) const {
  assertReadEnabled();
  if (const ZcDbObjectId* slot = labelKindSlot(type); slot != nullptr) return *slot;
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  // For types without a member here, the standard style is looked up in the host's working
  // database, whichever drawing these settings belong to.
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  return KxNtStyleManager().styleStandard(type, db);
}

void KxDbSettingsNetwork::setStyleId(KxNt::StyleType type, const ZcDbObjectId& id) {
  assertWriteEnabled();
  // A type that labelKindSlot does not know is ignored, so styleId goes on answering with the
  // standard style for it.
  if (const ZcDbObjectId* slot = labelKindSlot(type); slot != nullptr) *const_cast<ZcDbObjectId*>(slot) = id;
}

// Tooltips are reported as off for every object type; the setters below check write access but
// store nothing.
int KxDbSettingsNetwork::showTooltip(KxNt::ObjectType) const {
  assertReadEnabled();
  return 0;
}

int KxDbSettingsNetwork::newObjectTooltip(KxNt::ObjectType) const {
  assertReadEnabled();
  return 0;
}

// Layer "0" exists in every drawing, so the answer is usable for any object type.
CString KxDbSettingsNetwork::layerName(KxNt::ObjectType) const { return CString(L"0"); }

void KxDbSettingsNetwork::setShowTooltip(KxNt::ObjectType, int) { assertWriteEnabled(); }

void KxDbSettingsNetwork::setNewObjectTooltip(KxNt::ObjectType, int) { assertWriteEnabled(); }

void KxDbSettingsNetwork::setLayerName(KxNt::ObjectType, const CString&) { assertWriteEnabled(); }

Zcad::ErrorStatus KxDbSettingsNetwork::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgOutFields(filer); es != Zcad::eOk) return es;
  // This is the version of the record layout, separate from m_savedSettingsVersion, which tells
  // the version of the settings' content. No layer or style is written here.
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSettingsNetwork::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // Must read the version word right after the base record, in the order dwgOutFields writes it. A
  // failure of either step ends the reading with its status.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}
