/*
 * Keeps the layer names and style ids that general labels, markers and tables take by default, as
 * one settings object. Each value is a member registered with the base class under a text key, and
 * the base class files the values. Callers address most values by object type or style type, which
 * two slot functions turn into a member pointer shared by getters and setters. New settings are
 * filled by createDefault, while older ones pass through upgradeDefault, which adds what their
 * saved version lacks. Both take styles from the working database and stamp the current settings
 * version last.
 */
#include "KxDbSettingsGeneral.h"

#include "KxTcClassText.h"
#include "KxTcStyleManager.h"

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFail.h>
#include <primitives/KxObAccessors.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>

// The host's class factory builds the settings for its working database.
template <>
ZcRxObject* kxp::rxCreate<KxDbSettingsGeneral>() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  // A null database is acceptable, because the constructor ignores its argument.
  return new KxDbSettingsGeneral(services != nullptr ? services->workingDatabase() : nullptr);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbSettingsGeneral, L"KxDbSettings", 33, 4, 0, L"KxDbSettingsGeneral",
                        kxtcClassAppText(L"Установки общих объектов ", KxTcClassGroup::kObject))

namespace {

// The label layer keys, their defaults and m_labelLayers share one index, the object type minus
// kObjectGeneralLabelNote, so reordering one array means reordering the others.
const wchar_t* const kLabelLayerKeys[3] = {L"LayerNameGeneralLabelNote", L"LayerNameGeneralLabelTwoPoints",
                                           L"LayerNameGeneralLabelEntity"};
const wchar_t* const kLabelLayerDefaults[3] = {L"A_ОБЩИЕ_ПОДПИСИ_ЗАМЕТКА", L"A_ОБЩИЕ_ПОДПИСИ_ДВЕ_ТОЧКИ",
                                               L"A_ОБЩИЕ_ПОДПИСИ_ОБЪЕКТ"};
// Ordered as the style types counted from kStyleGeneralLabelNote; createDefault and styleSlot both
// rely on that order.
const wchar_t* const kLabelStyleKeys[6] = {
    L"GeneralLabelStyleNote",         L"GeneralLabelStyleTwoPoints", L"GeneralLabelStyleEntityTangent",
    L"GeneralLabelStyleEntityCurve",  L"GeneralLabelStyleEntitySO",  L"GeneralLabelStyleEntityPointOn"};
const wchar_t* const kTableLayerKeys[10] = {
    L"LayerNameTableCommonEntityPoint",   L"LayerNameTableCommonEntityLine",
    L"LayerNameTableCommonEntityArea",    L"LayerNameTableCommonEntitySummary",
    L"LayerNameTableCommonLayerSummary",  L"LayerNameTableCurveEntitySegment",
    L"LayerNameTableCurveEntityPointOn",  L"LayerNameTableCurveEntityIntersection",
    L"LayerNameTableQuantitySummary",     L"LayerNameTableQuantityDetailed"};
// Indexed by object type minus kObjectTableEntityPoint, in step with kTableLayerKeys. Type 24, for
// instance, takes entry 4 in both arrays, the summary by layers.
const wchar_t* const kTableLayerDefaults[10] = {
    L"A_ОБЩИЕ_ВЕДОМОСТИ_ТОЧЕЧНЫЕ_ОБЪЕКТЫ",     L"A_ОБЩИЕ_ВЕДОМОСТИ_ЛИНЕЙНЫЕ_ОБЪЕКТЫ",
    L"A_ОБЩИЕ_ВЕДОМОСТИ_ПЛОЩАДНЫЕ_ОБЪЕКТЫ",    L"A_ОБЩИЕ_ВЕДОМОСТИ_ОБЪЕКТЫ_ЧЕРТЕЖА",
    L"A_ОБЩИЕ_ВЕДОМОСТИ_СУММАРНАЯ_ПО_СЛОЯМ",   L"A_ОБЩИЕ_ВЕДОМОСТИ_СЕГМЕНТЫ_ОБЪЕКТА",
    L"A_ОБЩИЕ_ВЕДОМОСТИ_ТОЧКИ_НА_ОБЪЕКТЕ",     L"A_ОБЩИЕ_ВЕДОМОСТИ_ПЕРЕСЕЧЕНИЯ_С_ОБЪЕКТОМ",
    L"A_ОБЩИЕ_ВЕДОМОСТИ_СУММАРНАЯ_ПО_МАТЕРИАЛАМ", L"A_ОБЩИЕ_ВЕДОМОСТИ_ДЕТАЛЬНАЯ_ПО_ОБЪЕКТАМ"};
const wchar_t* const kTableStyleKeys[8] = {
    L"GeneralTableStyleCommonEntityPoint",  L"GeneralTableStyleCommonEntityLine",
    L"GeneralTableStyleCommonEntityArea",   L"GeneralTableStyleCommonEntitySummary",
    L"GeneralTableStyleCommonLayerSummary", L"GeneralTableStyleCurveEntitySegment",
    L"GeneralTableStyleCurveEntityPointOn", L"GeneralTableStyleCurveEntityIntersection"};

// The "Стандартный" entry of the style-tree node of a style type in the
// working database (the drawing being set up whenever the module fills
// settings), null when the node has none. The node is opened for read and
// closed again. With `stop`, a node that cannot be opened stops the host
// when there is no working drawing to look in; a working drawing whose tree
// lost the node answers null: it is a drawing read from a file (the module
// builds every node before it fills settings), and stopping there would
// end the session while that drawing loads.
ZcDbObjectId Standard(int styleType, bool stop = false) {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* working = services != nullptr ? services->workingDatabase() : nullptr;
  const ZcDbObjectId nodeId = KxTcStyleManager().styleRoot(static_cast<KxTc::StyleType>(styleType), working);
  KxDbTreeNode* node = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(node, nodeId, ZcDb::kForRead); es != Zcad::eOk) {
    if (stop && working == nullptr) kxst::failStatus(L"KxDbSettingsGeneral", __LINE__, es);
    return ZcDbObjectId::kNull;
  }
  // The id is copied out before the close, since the node pointer must not be used afterwards.
  const ZcDbObjectId standard = node->at(CString(L"Стандартный"));
  node->close();
  return standard;
}

}  // namespace

// Version 0 lies below every threshold in upgradeDefault, so settings whose version was never set
// receive all the upgrade steps.
KxDbSettingsGeneral::KxDbSettingsGeneral(ZcDbDatabase*) : m_useStationFormatForDistance(0), m_savedSettingsVersion(0) {
  registerAll();
}

// Delegating to the main constructor makes the copy register pointers to its own members. Only the
// values are then taken from the other object, never its registrations.
KxDbSettingsGeneral::KxDbSettingsGeneral(const KxDbSettingsGeneral& other) : KxDbSettingsGeneral(nullptr) {
  copyValues(other);
}

KxDbSettingsGeneral& KxDbSettingsGeneral::operator=(const KxDbSettingsGeneral& other) {
  // Self-assignment returns before the write check, so it does not require the object to be open
  // for write.
  if (this == &other) return *this;
  assertWriteEnabled();
  copyValues(other);
  return *this;
}

KxDbSettingsGeneral::~KxDbSettingsGeneral() = default;

// Ties each key to the address of a member of this very object, which is why every constructor has
// to run it. A value added here also needs a line in copyValues, or copies will lose it.
void KxDbSettingsGeneral::registerAll() {
  for (int i = 0; i < 3; ++i) registerValue(CString(kLabelLayerKeys[i]), &m_labelLayers[i]);
  registerValue(CString(L"GeneralObjectStyleMarker"), &m_markerStyle);
  for (int i = 0; i < 6; ++i) registerValue(CString(kLabelStyleKeys[i]), &m_labelStyles[i]);
  registerValue(CString(L"GeneralLabelStyleEntitySOFixed"), &m_labelStyleSOFixed);
  registerValue(CString(L"GeneralMarkerStyleEntitySO"), &m_markerStyleSO);
  registerValue(CString(L"GeneralMarkerStyleEntitySOFixed"), &m_markerStyleSOFixed);
  registerValue(CString(L"GeneralMarkerStyleEntityPointOn"), &m_markerStylePointOn);
  registerValue(CString(L"UseStationFormatForDistance"), &m_useStationFormatForDistance);
  for (int i = 0; i < 10; ++i) registerValue(CString(kTableLayerKeys[i]), &m_tableLayers[i]);
  for (int i = 0; i < 8; ++i) registerValue(CString(kTableStyleKeys[i]), &m_tableStyles[i]);
  // The two quantity styles have slots of their own because their style types, 73 and 74, do not
  // continue the run that starts at 41.
  registerValue(CString(L"GeneralTableStyleQuantitySummary"), &m_quantityStyles[0]);
  registerValue(CString(L"GeneralTableStyleQuantityDetailed"), &m_quantityStyles[1]);
  registerValue(CString(L"SavedSettingsVersion"), &m_savedSettingsVersion);
}

// Leaves the write check to the caller: assignment makes it, while the copy constructor works on
// an object still being built.
void KxDbSettingsGeneral::copyValues(const KxDbSettingsGeneral& o) {
  for (int i = 0; i < 3; ++i) m_labelLayers[i] = o.m_labelLayers[i];
  m_markerStyle = o.m_markerStyle;
  for (int i = 0; i < 6; ++i) m_labelStyles[i] = o.m_labelStyles[i];
  m_labelStyleSOFixed = o.m_labelStyleSOFixed;
  m_markerStyleSO = o.m_markerStyleSO;
  m_markerStyleSOFixed = o.m_markerStyleSOFixed;
  m_markerStylePointOn = o.m_markerStylePointOn;
  m_useStationFormatForDistance = o.m_useStationFormatForDistance;
  for (int i = 0; i < 10; ++i) m_tableLayers[i] = o.m_tableLayers[i];
  for (int i = 0; i < 8; ++i) m_tableStyles[i] = o.m_tableStyles[i];
  for (int i = 0; i < 2; ++i) m_quantityStyles[i] = o.m_quantityStyles[i];
  m_savedSettingsVersion = o.m_savedSettingsVersion;
}

// Maps two contiguous runs of object types onto arrays of 3 and 10 names by subtracting the first
// type of the run. A type inserted inside a run shifts the later indexes, so the arrays, keys and
// defaults must grow with it. Null means that these settings hold no layer for the type.
CString* KxDbSettingsGeneral::layerSlot(KxTc::ObjectType type) {
  if (type >= KxTc::kObjectGeneralLabelNote && type <= KxTc::kObjectGeneralLabelEntity)
    return &m_labelLayers[type - KxTc::kObjectGeneralLabelNote];
  if (type >= KxTc::kObjectTableEntityPoint && type <= KxTc::kObjectTableQuantityDetailed)
    return &m_tableLayers[type - KxTc::kObjectTableEntityPoint];
  return nullptr;
}

// Works like layerSlot for style ids, with single types tested on their own. The fixed label style
// and the three entity marker styles have no style type here and are reached only through their
// own accessors.
ZcDbObjectId* KxDbSettingsGeneral::styleSlot(KxTc::StyleType type) {
  if (type == KxTc::kStyleGeneralObjectMarker) return &m_markerStyle;
  if (type >= KxTc::kStyleGeneralLabelNote && type <= KxTc::kStyleGeneralLabelPointOn)
    return &m_labelStyles[type - KxTc::kStyleGeneralLabelNote];
  if (type >= KxTc::kStyleGeneralTableEntityPoint && type <= KxTc::kStyleGeneralTableIntersection)
    return &m_tableStyles[type - KxTc::kStyleGeneralTableEntityPoint];
  if (type == KxTc::kStyleGeneralTableQTOSummary) return &m_quantityStyles[0];
  if (type == KxTc::kStyleGeneralTableQTODetailed) return &m_quantityStyles[1];
  return nullptr;
}

// Overwrites the listed layers and styles whatever they held. Each type must have a slot, because
// the returned pointers are dereferenced without a null test.
void KxDbSettingsGeneral::setTableDefaults(std::initializer_list<int> objectTypes,
                                           std::initializer_list<int> styleTypes, bool stop) {
  for (int type : objectTypes)
    *layerSlot(static_cast<KxTc::ObjectType>(type)) = CString(kTableLayerDefaults[type - KxTc::kObjectTableEntityPoint]);
  for (int type : styleTypes) *styleSlot(static_cast<KxTc::StyleType>(type)) = Standard(type, stop);
}

// The database argument is unused: style ids come from the working database, so that must be the
// drawing being set up.
void KxDbSettingsGeneral::createDefault(ZcDbDatabase*) {
  assertWriteEnabled();
  for (int i = 0; i < 3; ++i) m_labelLayers[i] = CString(kLabelLayerDefaults[i]);
  m_markerStyle = Standard(KxTc::kStyleGeneralObjectMarker, true);
  for (int i = 0; i < 6; ++i) m_labelStyles[i] = Standard(KxTc::kStyleGeneralLabelNote + i, true);
  m_labelStyleSOFixed = Standard(KxTc::kStyleGeneralLabelSO, true);
  m_markerStyleSO = ZcDbObjectId::kNull;
  m_markerStyleSOFixed = ZcDbObjectId::kNull;
  m_useStationFormatForDistance = 0;
  // The numbers are object types and style types. Passing true lets a failed node lookup stop the
  // host when there is no working drawing.
  setTableDefaults({20, 21, 22, 23, 24, 25, 26, 27, 28, 29}, {41, 42, 43, 44, 45, 46, 47, 73, 74}, true);
  m_savedSettingsVersion = kCurrentSettingsVersion;
}

// The steps are cumulative and run from oldest to newest. Settings at version 2 skip the first
// block, gain layer 24 with style 45, then layers 28 and 29 with styles 73 and 74; their other
// values stay as the user left them.
void KxDbSettingsGeneral::upgradeDefault(ZcDbDatabase*) {
  assertWriteEnabled();
  if (m_savedSettingsVersion == kCurrentSettingsVersion) return;
  if (m_savedSettingsVersion < 2) {
    m_useStationFormatForDistance = 0;
    // Types 24, 28 and 29 are left out because the later steps, which also run for these versions,
    // fill them. Without the stop argument, a node that does not open gives a null style.
    setTableDefaults({20, 21, 22, 23, 25, 26, 27}, {41, 42, 43, 44, 46, 47});
  }
  if (m_savedSettingsVersion < 3) setTableDefaults({24}, {45});
  if (m_savedSettingsVersion < 4) setTableDefaults({28, 29}, {73, 74});
  m_savedSettingsVersion = kCurrentSettingsVersion;
}

CString KxDbSettingsGeneral::layerName(KxTc::ObjectType type) const {
  assertReadEnabled();
  // The cast lets const getters share the setters' mapping; nothing is written through the
  // pointer.
  const CString* slot = const_cast<KxDbSettingsGeneral*>(this)->layerSlot(type);
  // Layer "0" exists in every drawing, so it serves as the answer for types without a slot.
  return slot != nullptr ? *slot : CString(L"0");
}

void KxDbSettingsGeneral::setLayerName(KxTc::ObjectType type, const CString& name) {
  assertWriteEnabled();
  // A type without a slot is ignored and the caller is not told.
  if (CString* slot = layerSlot(type)) *slot = name;
}

ZcDbObjectId KxDbSettingsGeneral::styleId(KxTc::StyleType type) const {
  assertReadEnabled();
  const ZcDbObjectId* slot = const_cast<KxDbSettingsGeneral*>(this)->styleSlot(type);
  return slot != nullptr ? *slot : ZcDbObjectId::kNull;
}

void KxDbSettingsGeneral::setStyleId(KxTc::StyleType type, const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (ZcDbObjectId* slot = styleSlot(type)) *slot = id;
}

int KxDbSettingsGeneral::useStationFormatForDistance() const {
  assertReadEnabled();
  return m_useStationFormatForDistance;
}

void KxDbSettingsGeneral::setUseStationFormatForDistance(const int& value) {
  assertWriteEnabled();
  m_useStationFormatForDistance = value;
}

// These four ids are the ones styleSlot does not map.
KXOB_ACCESSORS(KxDbSettingsGeneral, ZcDbObjectId, generalLabelStyleEntitySOFixed, setGeneralLabelStyleEntitySOFixed, m_labelStyleSOFixed)
KXOB_ACCESSORS(KxDbSettingsGeneral, ZcDbObjectId, generalMarkerStyleEntitySO, setGeneralMarkerStyleEntitySO, m_markerStyleSO)
KXOB_ACCESSORS(KxDbSettingsGeneral, ZcDbObjectId, generalMarkerStyleEntitySOFixed, setGeneralMarkerStyleEntitySOFixed, m_markerStyleSOFixed)
KXOB_ACCESSORS(KxDbSettingsGeneral, ZcDbObjectId, generalMarkerStyleEntityPointOn, setGeneralMarkerStyleEntityPointOn, m_markerStylePointOn)

Zcad::ErrorStatus KxDbSettingsGeneral::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The base record goes first and the class version after it; dwgInFields must read in the same
  // order.
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  // The write's own result is not tested, so a failure reaches the caller through the filer
  // status.
  return filer->filerStatus();
}

// The base record sets the values it holds; a newer class version then
// answers eMakeMeProxy with those values kept.
Zcad::ErrorStatus KxDbSettingsGeneral::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}
