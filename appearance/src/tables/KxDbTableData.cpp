// The schedule table entity: settings, filing, range tests, gathering of
// source objects, erasing with its host tables and document-tree entry.
#include <appearance/KxDbTableData.h>

#include <appearance/KxDbEntityDecorator.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDocumentManager.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <db/Resbuf.h>
#include <dbent/Table.h>
#include <ed/SelectionSet.h>
#include <foundation/KxBsServices.h>
#include <ge/GeTol.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtDatabase.h>

#include "KxStInternal.h"

#include <unordered_set>

// Holds the settings of a schedule, collects the objects it lists, and files and erases it
// together with the host tables that show it. The setters compare before they store, and most
// raise m_bNeedUpdate on a real change, so the flag tells that the host tables lag behind the
// settings. Gathering fills a static id list, which currentObjectId() reads through the static row
// index. Title texts are answered by a static callback from the static feature_data, so that must
// be set before the callback runs. This state is shared by the whole class, which means that one
// schedule can be built at a time. The base versions of the kind's operations do nothing or return
// zero, null or an empty result.
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableData, L"KxDbStyleEntity", 33, 4, 3071, L"KXDBTABLEDATA",
                        kxstClassAppText(L"KxAppearance", L"Базовый класс описания ведомости",
                                         KxStAppTextStyle::kLatinMaker))

int KxDbTableData::g_nCurrentItem = -1;
// Refilled by updateFeatureEntityIdArrayBeforeStartCreate; its contents belong to whichever
// schedule gathered last.
ZcDbObjectIdArray KxDbTableData::g_feature_entity_id_array;
// Source of the table and style that layout_FeatureGetValue reads; either pointer may be null.
KxDbTableData::FeatureData KxDbTableData::feature_data;
// A style somebody else already holds open. openStyle() lends it out and releaseStyle() leaves it
// open.
KxDbTableStyle* KxDbTableData::s_pOpenStyle = nullptr;

// Returns the shared open style when it is this schedule's own, and otherwise opens the style for
// read. Null means it did not open. Hand the result back through releaseStyle(), not close(),
// because the caller cannot tell a borrowed style from one opened here.
KxDbTableStyle* KxDbTableData::openStyle() const {
  if (s_pOpenStyle != nullptr && s_pOpenStyle->objectId() == styleId()) return s_pOpenStyle;
  KxDbTableStyle* style = nullptr;
  if (zcdbOpenObject(style, styleId(), ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return style;
}

// Tells a borrowed style by comparing with s_pOpenStyle, so that pointer must not change between
// openStyle() and this call; otherwise a borrowed style would be closed under its holder. Null is
// accepted.
void KxDbTableData::releaseStyle(KxDbTableStyle* style) {
  if (style != nullptr && style != s_pOpenStyle) style->close();
}

// Both range ends start as automatic, so isInsideRange() does not compare against the kNoValue
// limits until an automatic end is switched off.
KxDbTableData::KxDbTableData()
    : m_bNeedUpdate(0),
      m_eSourceType(KxSt::kTableSourceNone),
      m_bUseRangeAutoStart(1),
      m_dRangeStartValue(KxSt::kNoValue),
      m_bUseRangeAutoEnd(1),
      m_dRangeEndValue(KxSt::kNoValue),
      m_bUseSplit(0),
      m_nMaxRowsInTable(5),
      m_nMaxTablesInBlock(3),
      m_dSplitShiftDistance(30.0),
      m_eSplitDirection(KxSt::kTableSplitHorizontal),
      m_bShowListView(1) {}

KxDbTableData::KxDbTableData(const KxDbTableData& other) : KxDbStyleEntity(other) { copyFields(other); }

KxDbTableData& KxDbTableData::operator=(const KxDbTableData& other) {
  if (this == &other) return *this;
  KxDbStyleEntity::operator=(other);
  copyFields(other);
  return *this;
}

KxDbTableData::~KxDbTableData() = default;

// Serves both the copy constructor and the assignment. A new field needs a line here, a write in
// dwgOutFields and a read at the same place in dwgInFields. The host tables are copied as ids; no
// new table entities are made.
void KxDbTableData::copyFields(const KxDbTableData& other) {
  m_position = other.m_position;
  m_idLayout = other.m_idLayout;
  m_arrAcadTableIds = other.m_arrAcadTableIds;
  m_bNeedUpdate = other.m_bNeedUpdate;
  m_eSourceType = other.m_eSourceType;
  m_arrSourceObjectTypes = other.m_arrSourceObjectTypes;
  m_arrSourceObjectLayers = other.m_arrSourceObjectLayers;
  m_arrSourceObjectIds = other.m_arrSourceObjectIds;
  m_bUseRangeAutoStart = other.m_bUseRangeAutoStart;
  m_dRangeStartValue = other.m_dRangeStartValue;
  m_bUseRangeAutoEnd = other.m_bUseRangeAutoEnd;
  m_dRangeEndValue = other.m_dRangeEndValue;
  m_bUseSplit = other.m_bUseSplit;
  m_nMaxRowsInTable = other.m_nMaxRowsInTable;
  m_nMaxTablesInBlock = other.m_nMaxTablesInBlock;
  m_dSplitShiftDistance = other.m_dSplitShiftDistance;
  m_eSplitDirection = other.m_eSplitDirection;
  m_bShowListView = other.m_bShowListView;
}

// --- the kind's operations: base behaviour ---
KxSt::DocumentType KxDbTableData::documentType() const { return KxSt::kDocumentNone; }
int KxDbTableData::approximateItemCount() const { return 0; }
ZcDbObjectId KxDbTableData::baseCurveObjectId() const { return ZcDbObjectId::kNull; }
// The base has no curve to store: it ignores the id and answers 0, but still requires the object
// to be open for write.
int KxDbTableData::setBaseCurveObjectId(const ZcDbObjectId&) {
  assertWriteEnabled();
  return 0;
}
int KxDbTableData::isDataUsingRange() const { return 0; }
// Gives the stored limit even while the end is automatic, when it may still be kNoValue; check
// useRangeAutoEnd() first. rangeStartValue() differs and answers 0.0 in that case.
double KxDbTableData::rangeEndValue() const {
  assertReadEnabled();
  return m_dRangeEndValue;
}
int KxDbTableData::itemCount() const { return 0; }
void KxDbTableData::connectToTableStyle(KxDbTableStyle*) const {}
int KxDbTableData::startCreateTable(KxDbTableStyle*) const { return 0; }
void KxDbTableData::finishCreateTable(KxDbTableStyle*) const {}

// Joins the extents of the host tables. A table that does not open or has no extents is left out,
// and the answer is still eOk; with no usable table `extents` comes back as it was passed in.
Zcad::ErrorStatus KxDbTableData::subGetGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  for (const ZcDbObjectId& id : m_arrAcadTableIds) {
    ZcDbEntity* table = nullptr;
    if (zcdbOpenObject(table, id, ZcDb::kForRead) != Zcad::eOk) continue;
    ZcDbExtents own;
    if (table->getGeomExtents(own) == Zcad::eOk) extents.addExt(own);
    table->close();
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbTableData::getGeomExtents(ZcDbExtents& extents) const { return subGetGeomExtents(extents); }

bool KxDbTableData::worldDraw(ZcGiWorldDraw*) {
  // The visible part of a schedule are its host tables.
  return true;
}

// --- row state ---
int KxDbTableData::currentItem() { return g_nCurrentItem; }
ZcDbObjectIdArray& KxDbTableData::featureEntityIdArray() { return g_feature_entity_id_array; }
// The index starts at -1, meaning no row, and can outlast a list that was refilled shorter. Both
// ends are therefore checked: with 3 ids gathered, 0 to 2 give an id, while -1 and 3 give null.
ZcDbObjectId KxDbTableData::currentObjectId() {
  if (g_nCurrentItem < 0 || g_nCurrentItem >= g_feature_entity_id_array.length()) return ZcDbObjectId::kNull;
  return g_feature_entity_id_array[g_nCurrentItem];
}

// --- settings: a change marks the schedule for an update ---
namespace {
// Keeps the rounding noise of a dialog or a conversion from counting as a change. A difference
// within the tolerance is neither stored nor marks the schedule.
bool SameDouble(double a, double b) { return isEqual(a, b, ZcGeContext::gTol); }
}  // namespace

ZcGePoint3d KxDbTableData::position() const {
  assertReadEnabled();
  return m_position;
}
// A move within the point tolerance is dropped whole: the old position stays and no update is
// asked for.
void KxDbTableData::setPosition(const ZcGePoint3d& position) {
  assertWriteEnabled();
  if (m_position.isEqualTo(position, ZcGeContext::gTol)) return;
  m_position = position;
  m_bNeedUpdate = 1;
}
ZcDbObjectId KxDbTableData::layoutId() const {
  assertReadEnabled();
  return m_idLayout;
}
void KxDbTableData::setLayoutId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (m_idLayout == id) return;
  m_idLayout = id;
  m_bNeedUpdate = 1;
}
ZcDbObjectIdArray KxDbTableData::acadTableIdArray() const {
  assertReadEnabled();
  return m_arrAcadTableIds;
}
int KxDbTableData::isNeedUpdate() const {
  assertReadEnabled();
  return m_bNeedUpdate;
}
// Stores the flag as given, without a comparison. This is how it is lowered after an update, since
// the setting changes just raise it.
void KxDbTableData::setNeedUpdate(int need) {
  assertWriteEnabled();
  m_bNeedUpdate = need;
}
KxSt::TableDataSourceType KxDbTableData::sourceType() const {
  assertReadEnabled();
  return m_eSourceType;
}
void KxDbTableData::setSourceType(KxSt::TableDataSourceType type) {
  assertWriteEnabled();
  if (m_eSourceType == type) return;
  m_eSourceType = type;
  m_bNeedUpdate = 1;
}
ZcArray<KxSt::EntityType> KxDbTableData::sourceObjectTypeArray() const {
  assertReadEnabled();
  return m_arrSourceObjectTypes;
}
void KxDbTableData::setSourceObjectTypeArray(const ZcArray<KxSt::EntityType>& types) {
  assertWriteEnabled();
  if (m_arrSourceObjectTypes == types) return;
  m_arrSourceObjectTypes = types;
  m_bNeedUpdate = 1;
}
ZcArray<CString> KxDbTableData::sourceObjectLayerArray() const {
  assertReadEnabled();
  return m_arrSourceObjectLayers;
}
// Compares length first, then name by name, and stops at the first difference. The length test
// also keeps the index inside both lists. Order and letter case count: the same layers in another
// order are stored and mark the schedule.
void KxDbTableData::setSourceObjectLayerArray(const ZcArray<CString>& layers) {
  assertWriteEnabled();
  bool same = layers.length() == m_arrSourceObjectLayers.length();
  for (int i = 0; same && i < layers.length(); ++i) same = layers[i].Compare(m_arrSourceObjectLayers[i]) == 0;
  if (same) return;
  m_arrSourceObjectLayers = layers;
  m_bNeedUpdate = 1;
}
ZcDbObjectIdArray KxDbTableData::sourceObjectIdArray() const {
  assertReadEnabled();
  return m_arrSourceObjectIds;
}
void KxDbTableData::setSourceObjectIdArray(const ZcDbObjectIdArray& ids) {
  assertWriteEnabled();
  if (m_arrSourceObjectIds == ids) return;
  m_arrSourceObjectIds = ids;
  m_bNeedUpdate = 1;
}
// Adds the ids not yet listed, repeats within `ids` included. With two ids listed, appending one
// of them and a new one gives three. An unchanged length proves that nothing was added, so no
// update is asked for.
void KxDbTableData::sourceObjectIdArrayAppend(const ZcDbObjectIdArray& ids) {
  assertWriteEnabled();
  const int before = m_arrSourceObjectIds.length();
  for (const ZcDbObjectId& id : ids)
    if (!m_arrSourceObjectIds.contains(id)) m_arrSourceObjectIds.append(id);
  if (m_arrSourceObjectIds.length() != before) m_bNeedUpdate = 1;
}
// Ids that are not listed leave the length as it was, and then the schedule is not marked.
void KxDbTableData::sourceObjectIdArrayRemove(const ZcDbObjectIdArray& ids) {
  assertWriteEnabled();
  const int before = m_arrSourceObjectIds.length();
  for (const ZcDbObjectId& id : ids) m_arrSourceObjectIds.remove(id);
  if (m_arrSourceObjectIds.length() != before) m_bNeedUpdate = 1;
}
int KxDbTableData::useRangeAutoStart() const {
  assertReadEnabled();
  return m_bUseRangeAutoStart;
}
void KxDbTableData::setUseRangeAutoStart(int use) {
  assertWriteEnabled();
  if (m_bUseRangeAutoStart == use) return;
  m_bUseRangeAutoStart = use;
  m_bNeedUpdate = 1;
}
// Answers 0.0 while the start is automatic, even if a limit is stored; the stored limit shows
// again once the automatic start is switched off.
double KxDbTableData::rangeStartValue() const {
  assertReadEnabled();
  return m_bUseRangeAutoStart ? 0.0 : m_dRangeStartValue;
}
// Stores the limit but does not switch off the automatic start. Until setUseRangeAutoStart(0) is
// called, isInsideRange() ignores the new value.
void KxDbTableData::setRangeStartValue(double value) {
  assertWriteEnabled();
  if (SameDouble(m_dRangeStartValue, value)) return;
  m_dRangeStartValue = value;
  m_bNeedUpdate = 1;
}
int KxDbTableData::useRangeAutoEnd() const {
  assertReadEnabled();
  return m_bUseRangeAutoEnd;
}
void KxDbTableData::setUseRangeAutoEnd(int use) {
  assertWriteEnabled();
  if (m_bUseRangeAutoEnd == use) return;
  m_bUseRangeAutoEnd = use;
  m_bNeedUpdate = 1;
}
// As with the start, the limit takes part in range tests just after the automatic end has been
// switched off.
void KxDbTableData::setRangeEndValue(double value) {
  assertWriteEnabled();
  if (SameDouble(m_dRangeEndValue, value)) return;
  m_dRangeEndValue = value;
  m_bNeedUpdate = 1;
}
int KxDbTableData::useSplit() const {
  assertReadEnabled();
  return m_bUseSplit;
}
void KxDbTableData::setUseSplit(int use) {
  assertWriteEnabled();
  if (m_bUseSplit == use) return;
  m_bUseSplit = use;
  m_bNeedUpdate = 1;
}
int KxDbTableData::maxRowsInTable() const {
  assertReadEnabled();
  return m_nMaxRowsInTable;
}
void KxDbTableData::setMaxRowsInTable(int rows) {
  assertWriteEnabled();
  if (m_nMaxRowsInTable == rows) return;
  m_nMaxRowsInTable = rows;
  m_bNeedUpdate = 1;
}
int KxDbTableData::maxTablesInBlock() const {
  assertReadEnabled();
  return m_nMaxTablesInBlock;
}
void KxDbTableData::setMaxTablesInBlock(int tables) {
  assertWriteEnabled();
  if (m_nMaxTablesInBlock == tables) return;
  m_nMaxTablesInBlock = tables;
  m_bNeedUpdate = 1;
}
double KxDbTableData::splitShiftDistance() const {
  assertReadEnabled();
  return m_dSplitShiftDistance;
}
void KxDbTableData::setSplitShiftDistance(double distance) {
  assertWriteEnabled();
  if (SameDouble(m_dSplitShiftDistance, distance)) return;
  m_dSplitShiftDistance = distance;
  m_bNeedUpdate = 1;
}
KxSt::TableSplitDirectionType KxDbTableData::splitDirection() const {
  assertReadEnabled();
  return m_eSplitDirection;
}
void KxDbTableData::setSplitDirection(KxSt::TableSplitDirectionType direction) {
  assertWriteEnabled();
  if (m_eSplitDirection == direction) return;
  m_eSplitDirection = direction;
  m_bNeedUpdate = 1;
}
int KxDbTableData::showListView() const {
  assertReadEnabled();
  return m_bShowListView;
}
// Unlike the other setters this one does not mark the schedule, so switching the list view never
// asks for an update.
void KxDbTableData::setShowListView(int show) {
  assertWriteEnabled();
  m_bShowListView = show;
}

// Treats a single value as an interval of zero length, so both limits are tested against it.
int KxDbTableData::isInsideRange(double value) const { return isInsideRange(value, value); }

// The interval must lie wholly inside; an overlap is not enough. An automatic end sets no limit on
// its side. The limits themselves belong to the range and no tolerance applies: for limits 100 and
// 200, the interval 150 to 200 passes, while 150 to 201 and 99 to 150 fail.
int KxDbTableData::isInsideRange(double start, double end) const {
  assertReadEnabled();
  if (!m_bUseRangeAutoStart && start < m_dRangeStartValue) return 0;
  if (!m_bUseRangeAutoEnd && end > m_dRangeEndValue) return 0;
  return 1;
}

// Reads the module from the hundreds of the document type, so 100 and 199 share a module and 200
// begins the next. Anything below 100 gives an empty name, and everything from 600 up falls to the
// last one.
CString KxDbTableData::moduleName() const {
  const int type = documentType();
  if (type < 100) return CString();
  if (type < 200) return CString(L"ОБЩЕЕ");
  if (type < 300) return CString(L"ТОПОПЛАН");
  if (type < 400) return CString(L"ГЕНПЛАН");
  if (type < 500) return CString(L"СЕТИ");
  if (type < 600) return CString(L"ТРАССЫ");
  return CString(L"КОРИДОРЫ");
}

// The comparison is case-sensitive, so a change of letter case alone is a new name and marks the
// schedule.
void KxDbTableData::setName(const CString& name) {
  assertWriteEnabled();
  if (name.Compare(KxDbStyleEntity::name()) == 0) return;
  KxDbStyleEntity::setName(name);
  m_bNeedUpdate = 1;
}

// Setting the present style again returns before the base is called, so the base does not handle
// an unchanged style.
void KxDbTableData::setStyleId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (id == styleId()) return;
  KxDbStyleEntity::setStyleId(id);
  m_bNeedUpdate = 1;
}

// The last two arguments are ignored; the base gets fixed values. Asking for the present layer
// returns before any write. Otherwise the schedule is marked whatever the base answers, and that
// answer is passed on.
Zcad::ErrorStatus KxDbTableData::setLayer(ZcDbObjectId layerId, bool, bool) {
  if (layerId == this->layerId()) return Zcad::eOk;
  const Zcad::ErrorStatus es = KxDbStyleEntity::setLayer(layerId, true, false);
  assertWriteEnabled();
  m_bNeedUpdate = 1;
  return es;
}

// --- title data ---
void KxDbTableData::connectToTitleData(KxStFeatureData& featureData) {
  featureData.clearData();
  featureData.setFeatureGetValueFunc(&KxDbTableData::layout_FeatureGetValue);
  for (const wchar_t* name : {L"Название ведомости", L"Описание ведомости", L"Название стиля", L"Описание стиля"})
    featureData.valueAppend(kxstDefaultValue(KxSt::kValueString, name, nullptr), 1, 0, 0);
}

// Static, as it is handed over as a plain function pointer, and so it finds its table and style in
// feature_data. With a null table or style the value becomes an empty string. An unknown name
// leaves `value` untouched; the result is 1 in either case.
int KxDbTableData::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const KxDbTableData* table = feature_data.table;
  const KxDbTableStyle* style = feature_data.style;
  CString text;
  if (name == L"Название ведомости") {
    if (table != nullptr) text = table->name();
  } else if (name == L"Описание ведомости") {
    if (table != nullptr) text = table->description();
  } else if (name == L"Название стиля") {
    if (style != nullptr) text = style->name();
  } else if (name == L"Описание стиля") {
    if (style != nullptr) text = style->description();
  } else {
    return 1;
  }
  value = COleVariant(text.GetString());
  return 1;
}

void KxDbTableData::disconnectFromTableStyle(KxDbTableStyle* style) {
  if (style != nullptr) style->featureData().clearData();
}

// --- gathering the source objects ---
void KxDbTableData::updateFeatureEntityIdArrayBeforeStartCreate() const {
  assertReadEnabled();
  ZcDbObjectIdArray& list = featureEntityIdArray();
  // Emptied before the source type is looked at, so a schedule with another source type does not
  // inherit the rows of the one gathered before.
  list.setLogicalLength(0);
  if (m_eSourceType != KxSt::kTableSourceByFilter) return;
  // Without layers no selection is made, and the list comes from the individually listed ids
  // alone.
  if (m_arrSourceObjectLayers.length() > 0) {
    resbuf* filter = KxDbEntityDecorator::entityTypeResbuf(m_arrSourceObjectTypes, &m_arrSourceObjectLayers);
    if (filter == nullptr) return;
    ads_name set;
    // The X mode searches the whole drawing without asking the user. The set exists just when the
    // call succeeds, so it is freed inside this branch, while the filter is released in both
    // cases.
    if (zcedSSGet(L"_X", nullptr, nullptr, filter, set) == RTNORM) {
      kxdbAdsNameToObjectId(set, list);
      zcedSSFree(set);
    }
    zcutRelRb(filter);
  }
  // Objects already listed, looked up in constant time: gathering stays
  // linear in the number of objects.
  std::unordered_set<ZcDbObjectId> listed(list.begin(), list.end());
  for (const ZcDbObjectId& id : m_arrSourceObjectIds) {
    const KxSt::EntityType type = KxDbEntityDecorator::entityType(id);
    // Listed ids must pass the type filter too, but not the layer filter. With an empty type list
    // none of them is taken.
    if (!m_arrSourceObjectTypes.contains(type)) continue;
    // The insert fails for an id already taken, so an object both selected and listed gets one
    // row. Three selected objects and two listed ones, one of them shared, give four rows.
    if (listed.insert(id).second) list.append(id);
  }
}

// --- erasing ---
Zcad::ErrorStatus KxDbTableData::subErase(bool erasing) {
  // Undo restores the tree node and the host tables from their own records, so nothing is repeated
  // here.
  if (isUndoing()) return Zcad::eOk;
  // The base erases and leaves the style's users; a style that cannot be
  // opened answers eNotApplicable (2).
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  // A schedule whose node is missing or does not open (a kind the tree has
  // no node for, a damaged drawing's tree) has no entry to remove: stopping
  // the host there would stop it on bad data read from the drawing.
  if (ZcDbDatabase* db = database(); db != nullptr) {
    const ZcDbObjectId nodeId = KxStDocumentManager::instance().root(documentType(), db);
    if (!nodeId.isNull()) {
      KxDbTreeNode* node = nullptr;
      if (zcdbOpenObject(node, nodeId, ZcDb::kForWrite) == Zcad::eOk) {
        // Only erasing removes the entry. Removing it on unerasing as well
        // would remove the entry of another schedule filed under the same
        // name meanwhile: that schedule would drop out of the document tree.
        if (erasing) node->remove(name());
        node->close();
      }
    }
  }
  for (const ZcDbObjectId& id : m_arrAcadTableIds) {
    ZcDbEntity* table = nullptr;
    // The last argument lets erased objects open as well. Without it unerasing would skip the host
    // tables, which were erased together with the schedule. A table that does not open is passed
    // over so that the others still follow.
    if (zcdbOpenObject(table, id, ZcDb::kForWrite, true) != Zcad::eOk) continue;
    table->erase(erasing);
    table->close();
  }
  return Zcad::eOk;
}

// --- filing ---
Zcad::ErrorStatus KxDbTableData::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersion);
  filer->writePoint3d(m_position);
  filer->writeSoftPointerId(m_idLayout);
  // Lists are filed as a 32-bit count followed by that many items, the form ReadTableDataList
  // expects. An empty list is a single 0.
  filer->writeInt32(m_arrAcadTableIds.length());
  for (const ZcDbObjectId& id : m_arrAcadTableIds) filer->writeSoftPointerId(id);
  filer->writeUInt8(static_cast<std::uint8_t>(m_eSourceType));
  filer->writeInt32(m_arrSourceObjectTypes.length());
  for (const KxSt::EntityType type : m_arrSourceObjectTypes) filer->writeInt32(static_cast<std::int32_t>(type));
  filer->writeInt32(m_arrSourceObjectLayers.length());
  for (const CString& layer : m_arrSourceObjectLayers) filer->writeString(layer);
  filer->writeInt32(m_arrSourceObjectIds.length());
  for (const ZcDbObjectId& id : m_arrSourceObjectIds) filer->writeSoftPointerId(id);
  filer->writeBoolean(m_bUseRangeAutoStart);
  filer->writeDouble(m_dRangeStartValue);
  filer->writeBoolean(m_bUseRangeAutoEnd);
  filer->writeDouble(m_dRangeEndValue);
  filer->writeBoolean(m_bUseSplit);
  filer->writeInt32(m_nMaxRowsInTable);
  filer->writeInt32(m_nMaxTablesInBlock);
  filer->writeDouble(m_dSplitShiftDistance);
  filer->writeUInt8(static_cast<std::uint8_t>(m_eSplitDirection));
  filer->writeBoolean(m_bShowListView);
  filer->writeBoolean(m_bNeedUpdate);
  // The single writes are not checked one by one; the filer's status answers for them here.
  return filer->filerStatus();
}

namespace {

// Reads a count and then that many items into the emptied list; the count
// is not trusted: a negative one is refused and the loop ends at the first
// failed read, so a damaged count cannot make the list huge. The items read
// so far stay.
template <class T, class ReadOne>
Zcad::ErrorStatus ReadTableDataList(ZcDbDwgFiler* filer, ZcArray<T>& items, ReadOne readOne) {
  // Emptied before the count is read, so a failure on the count leaves an empty list and not the
  // items the object held before.
  items.setLogicalLength(0);
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  if (count < 0) return Zcad::eDwgObjectImproperlyRead;
  for (std::int32_t i = 0; i < count; ++i) {
    // A fresh value for each pass: nothing of the previous item can carry over, and an item whose
    // read fails is not appended.
    T item{};
    if (const Zcad::ErrorStatus es = readOne(item); es != Zcad::eOk) return es;
    items.append(item);
  }
  return Zcad::eOk;
}

}  // namespace

// Mirrors dwgOutFields field by field. Failures in the base, the version, the layout id, the
// source type or a list return at once, since what follows would be read from the wrong place; the
// plain values at the end leave it to the final status.
Zcad::ErrorStatus KxDbTableData::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersion, version); es != Zcad::eOk) return es;
  // Version 0 ends the reading before any own field, which then keeps the value it had.
  if (version == 0) return filer->filerStatus();

  // The fields are read in place: a record that ends early keeps what was
  // read before the failure.
  auto readId = [filer](ZcDbObjectId& id) {
    ZcDbSoftPointerId soft;
    filer->readSoftPointerId(&soft);
    id = soft;
    return filer->filerStatus();
  };
  filer->readPoint3d(&m_position);
  if (readId(m_idLayout) != Zcad::eOk) return filer->filerStatus();
  if (const Zcad::ErrorStatus es = ReadTableDataList(filer, m_arrAcadTableIds, readId); es != Zcad::eOk) return es;
  // Enumerations are filed as one byte, so the byte goes into a local first and the field is
  // assigned after a successful read. The value is cast as it stands, without a range check.
  std::uint8_t source = 0;
  if (filer->readUInt8(&source) != Zcad::eOk) return filer->filerStatus();
  m_eSourceType = static_cast<KxSt::TableDataSourceType>(source);
  if (const Zcad::ErrorStatus es = ReadTableDataList(filer, m_arrSourceObjectTypes,
                                                     [filer](KxSt::EntityType& type) {
                                                       std::int32_t value = 0;
                                                       if (filer->readInt32(&value) != Zcad::eOk)
                                                         return filer->filerStatus();
                                                       // Stored as read: a kind this module does not know
                                                       // (filed by a newer one) is kept and filed again.
                                                       type = static_cast<KxSt::EntityType>(value);
                                                       return Zcad::eOk;
                                                     });
      es != Zcad::eOk)
    return es;
  if (const Zcad::ErrorStatus es = ReadTableDataList(filer, m_arrSourceObjectLayers,
                                                     [filer](CString& layer) { return filer->readString(layer); });
      es != Zcad::eOk)
    return es;
  if (const Zcad::ErrorStatus es = ReadTableDataList(filer, m_arrSourceObjectIds, readId); es != Zcad::eOk) return es;
  filer->readBoolean(&m_bUseRangeAutoStart);
  filer->readDouble(&m_dRangeStartValue);
  filer->readBoolean(&m_bUseRangeAutoEnd);
  filer->readDouble(&m_dRangeEndValue);
  filer->readBoolean(&m_bUseSplit);
  filer->readInt32(&m_nMaxRowsInTable);
  filer->readInt32(&m_nMaxTablesInBlock);
  filer->readDouble(&m_dSplitShiftDistance);
  std::uint8_t direction = 0;
  // On a failed read the direction the object already had is kept.
  if (filer->readUInt8(&direction) == Zcad::eOk)
    m_eSplitDirection = static_cast<KxSt::TableSplitDirectionType>(direction);
  filer->readBoolean(&m_bShowListView);
  // Read last and straight into the field, so a schedule that was filed while waiting for an
  // update still waits for it once loaded.
  filer->readBoolean(&m_bNeedUpdate);
  return filer->filerStatus();
}
