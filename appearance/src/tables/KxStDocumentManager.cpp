// The document tree of schedule tables: creation, upgrade and look-ups.
#include <appearance/KxStDocumentManager.h>

#include <appearance/KxDbTableData.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>

#include <db/AdsNames.h>
#include <db/Resbuf.h>
#include <ed/EntityUpdate.h>
#include <ed/SelectionSet.h>
#include <foundation/KxBsUniqueName.h>
#include <toolkit/KxUtDatabase.h>

#include "KxStInternal.h"

#include <iterator>
#include <optional>

namespace {

// Parent code of the module roots. No row has this code itself, so the walk from a node up to its
// parents ends here.
constexpr int kDocumentsParent = 0;

// One node of the tree, linked to its parent by code instead of by nesting. Row 112 names 111 as
// its parent, 111 names 110, 110 names 100, and 100 names kDocumentsParent.
struct NodeRow {
  // Doubles as the numeric value of KxSt::DocumentType: root() looks rows up by the type and
  // documentType() casts the code back, so the two sets of numbers must agree.
  int code;
  // Identifies the node inside its parent in the drawing. Changing a key makes the node unfindable
  // in drawings that already hold it.
  const wchar_t* key;
  const wchar_t* caption;  // null: the node is never created
  int sort;
  int parent;
};

// The nodes in creation order (depth first per branch).
const NodeRow kNodes[] = {
    {100, L"Module_General_Root", L"ОБЩЕЕ", 0, kDocumentsParent},
    {110, L"Common_Root", L"Общие", 0, 100},
    {111, L"Common_Tables", L"Ведомости", 0, 110},
    {112, L"Common_Table_EntityPoint", L"Точечные объекты", 1, 111},
    {113, L"Common_Table_EntityLine", L"Линейные объекты", 1, 111},
    {114, L"Common_Table_EntityArea", L"Площадные объекты", 1, 111},
    {115, L"Common_Table_EntitySummary", L"Объекты чертежа", 1, 111},
    {116, L"Common_Table_LayerSummary", L"Суммарная по слоям", 1, 111},
    {120, L"CurveEntity_Root", L"Линейный объект", 0, 100},
    {121, L"CurveEntity_Tables", L"Ведомости", 0, 120},
    {122, L"CurveEntity_Table_Segment", L"Сегменты объекта", 1, 121},
    {123, L"CurveEntity_Table_PointOn", L"Точки на объекте", 1, 121},
    {124, L"CurveEntity_Table_Intersection", nullptr, 1, 121},
    {130, L"QuantityTakeoff_Root", L"Объемы материалов", 0, 100},
    {131, L"QuantityTakeoff_Tables", L"Ведомости", 0, 130},
    {132, L"QuantityTakeoff_Table_Summary", L"Суммарная по материалам", 1, 131},
    {133, L"QuantityTakeoff_Table_Detail", L"Детальная по объектам", 1, 131},
    {300, L"Module_Civil_Root", L"ГЕНПЛАН", 0, kDocumentsParent},
    {310, L"Civil_Common_Root", L"Общие", 0, 300},
    {311, L"Civil_Common_Tables", L"Ведомости", 0, 310},
    {312, L"Civil_Common_Table_Pavement", L"Тротуары, дорожки и площадки", 1, 311},
    {313, L"Civil_Common_Table_Architectural", L"Малые архитектурные формы", 1, 311},
    {314, L"Civil_Common_Table_Landscape", L"Элементы озеленения", 1, 311},
    {500, L"Module_Alignment_Root", L"ТРАССЫ", 0, kDocumentsParent},
    {510, L"Alignment_Root", L"Трасса", 0, 500},
    {511, L"Alignment_Tables", L"Ведомости", 0, 510},
    {512, L"Alignment_Table_Entity", L"Разбивочная", 1, 511},
    {513, L"Alignment_Table_PI", L"Углы поворота", 1, 511},
    {514, L"Alignment_Table_Segment", L"Элементы плана", 1, 511},
    {515, L"Alignment_Table_AlongPoint", L"Объекты вдоль трассы", 1, 511},
    {520, L"Profile_Root", L"Профиль", 0, 500},
    {521, L"Profile_Tables", L"Ведомости", 0, 520},
    {522, L"Profile_Table_Elevation", L"Отметки профиля", 1, 521},
    {523, L"Profile_Table_Entity", L"Элементы профиля", 1, 521},
    {524, L"Profile_Table_StationData", L"Пикетажные данные", 1, 521},
};

// A linear search that returns null for an unknown code, so callers test the result before using
// the row.
const NodeRow* RowOf(int code) {
  for (const NodeRow& row : kNodes)
    if (row.code == code) return &row;
  return nullptr;
}

// The entry of `key` (case-insensitive) in the node `parentId`; null when
// the node does not open or has no such entry.
ZcDbObjectId ChildOf(const ZcDbObjectId& parentId, const wchar_t* key) {
  // A null parent passes straight through as a null result, which lets look-ups be chained without
  // a test at each level.
  if (parentId.isNull()) return ZcDbObjectId::kNull;
  KxDbTreeNode* parent = nullptr;
  if (zcdbOpenObject(parent, parentId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  // The id is reset explicitly, so the result does not depend on what at() left in it after a
  // miss.
  if (!parent->at(CString(key), id)) id = ZcDbObjectId::kNull;
  parent->close();
  return id;
}

// Creates the children of `parentCode` below the node `parentId`, depth
// first in table order: each child's own children before the next child.
// The node is opened for write first; 0 when such an open fails, with the
// branch as far as made.
int CreateBelow(const ZcDbObjectId& parentId, int parentCode) {
  // The parent stays open for write while its children are made. That works because each recursive
  // call opens a different node, the child just created.
  KxDbTreeNode* parent = nullptr;
  if (zcdbOpenObject(parent, parentId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  for (const NodeRow& row : kNodes) {
    // A row without a caption is skipped together with anything that would hang below it; at
    // present this concerns row 124.
    if (row.parent != parentCode || row.caption == nullptr) continue;
    const ZcDbObjectId child = parent->create(CString(row.key), CString(row.caption), 0, row.sort);
    // A leaf such as 112 also gets this call: it is opened, no row names it as parent, and 1 comes
    // back. The call therefore also checks that the new child can be opened.
    if (!CreateBelow(child, row.code)) {
      parent->close();
      return 0;
    }
  }
  parent->close();
  return 1;
}

// Writes the tree version into a module root; a root that does not open for
// write stops the host.
void SetRootVersion(const ZcDbObjectId& rootId, long version) {
  KxDbTreeNode* root = nullptr;
  // Callers make sure beforehand that the root exists and has been closed again, since an object
  // still open elsewhere cannot be opened for write.
  if (const Zcad::ErrorStatus es = zcdbOpenObject(root, rootId, ZcDb::kForWrite); es != Zcad::eOk) KXST_FAIL(es);
  root->setData(version);
  root->close();
}

// Creates one node (and nothing below) under an existing node.
int CreateOne(const ZcDbObjectId& parentId, int code, ZcDbObjectId* created = nullptr) {
  const NodeRow* row = RowOf(code);
  KxDbTreeNode* parent = nullptr;
  // The row is tested first, so an unknown code opens nothing and there is nothing to close on
  // this return.
  if (row == nullptr || zcdbOpenObject(parent, parentId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  const ZcDbObjectId id = parent->create(CString(row->key), CString(row->caption), 0, row->sort);
  parent->close();
  // Handing the new id back lets the caller add the next level below it without a look-up.
  if (created != nullptr) *created = id;
  return 1;
}

}  // namespace

// Defines one static key constant of the class per line. The look-ups use these constants while
// creation uses the keys in kNodes, so both texts must match. The constant's name may differ from
// its text, as in QuantityTakeoff_Table_Detailed, whose text ends in Detail.
#define KXST_NODE_KEY(name, text) const wchar_t* const KxStDocumentManager::kNodeKey_##name = text;
KXST_NODE_KEY(Module_General_Root, L"Module_General_Root")
KXST_NODE_KEY(Common_Root, L"Common_Root")
KXST_NODE_KEY(Common_Tables, L"Common_Tables")
KXST_NODE_KEY(Common_Table_EntityPoint, L"Common_Table_EntityPoint")
KXST_NODE_KEY(Common_Table_EntityLine, L"Common_Table_EntityLine")
KXST_NODE_KEY(Common_Table_EntityArea, L"Common_Table_EntityArea")
KXST_NODE_KEY(Common_Table_EntitySummary, L"Common_Table_EntitySummary")
KXST_NODE_KEY(Common_Table_LayerSummary, L"Common_Table_LayerSummary")
KXST_NODE_KEY(CurveEntity_Root, L"CurveEntity_Root")
KXST_NODE_KEY(CurveEntity_Tables, L"CurveEntity_Tables")
KXST_NODE_KEY(CurveEntity_Table_Segment, L"CurveEntity_Table_Segment")
KXST_NODE_KEY(CurveEntity_Table_PointOn, L"CurveEntity_Table_PointOn")
KXST_NODE_KEY(CurveEntity_Table_Intersection, L"CurveEntity_Table_Intersection")
KXST_NODE_KEY(QuantityTakeoff_Root, L"QuantityTakeoff_Root")
KXST_NODE_KEY(QuantityTakeoff_Tables, L"QuantityTakeoff_Tables")
KXST_NODE_KEY(QuantityTakeoff_Table_Summary, L"QuantityTakeoff_Table_Summary")
KXST_NODE_KEY(QuantityTakeoff_Table_Detailed, L"QuantityTakeoff_Table_Detail")
KXST_NODE_KEY(Module_Civil_Root, L"Module_Civil_Root")
KXST_NODE_KEY(Civil_Common_Root, L"Civil_Common_Root")
KXST_NODE_KEY(Civil_Common_Tables, L"Civil_Common_Tables")
KXST_NODE_KEY(Civil_Common_Table_Pavement, L"Civil_Common_Table_Pavement")
KXST_NODE_KEY(Civil_Common_Table_Architectural, L"Civil_Common_Table_Architectural")
KXST_NODE_KEY(Civil_Common_Table_Landscape, L"Civil_Common_Table_Landscape")
KXST_NODE_KEY(Module_Alignment_Root, L"Module_Alignment_Root")
KXST_NODE_KEY(Alignment_Root, L"Alignment_Root")
KXST_NODE_KEY(Alignment_Tables, L"Alignment_Tables")
KXST_NODE_KEY(Alignment_Table_Entity, L"Alignment_Table_Entity")
KXST_NODE_KEY(Alignment_Table_PI, L"Alignment_Table_PI")
KXST_NODE_KEY(Alignment_Table_Segment, L"Alignment_Table_Segment")
KXST_NODE_KEY(Alignment_Table_AlongPoint, L"Alignment_Table_AlongPoint")
KXST_NODE_KEY(Profile_Root, L"Profile_Root")
KXST_NODE_KEY(Profile_Tables, L"Profile_Tables")
KXST_NODE_KEY(Profile_Table_Elevation, L"Profile_Table_Elevation")
KXST_NODE_KEY(Profile_Table_Entity, L"Profile_Table_Entity")
KXST_NODE_KEY(Profile_Table_StationData, L"Profile_Table_StationData")
#undef KXST_NODE_KEY

KxStDocumentManager::KxStDocumentManager() = default;
KxStDocumentManager::~KxStDocumentManager() = default;

// The manager is created on the first call and lives until the program ends. It keeps no drawing
// between calls; each method gets its database as an argument.
KxStDocumentManager& KxStDocumentManager::instance() {
  static KxStDocumentManager manager;
  return manager;
}

KxStDocumentManager* kxstDocumentManager() { return &KxStDocumentManager::instance(); }

// --- nodes ---
ZcDbObjectId KxStDocumentManager::rootModuleGeneral(ZcDbDatabase* db) const {
  // Every look-up starts again from the documents root of the given database and nothing is
  // cached, so a node created a moment ago is found at once.
  return ChildOf(kxstGetDocumentsRoot(db), kNodeKey_Module_General_Root);
}
ZcDbObjectId KxStDocumentManager::rootModuleCivil(ZcDbDatabase* db) const {
  return ChildOf(kxstGetDocumentsRoot(db), kNodeKey_Module_Civil_Root);
}
ZcDbObjectId KxStDocumentManager::rootModuleAlignment(ZcDbDatabase* db) const {
  return ChildOf(kxstGetDocumentsRoot(db), kNodeKey_Module_Alignment_Root);
}
ZcDbObjectId KxStDocumentManager::rootCommon(ZcDbDatabase* db) const {
  // If the module is missing, its null id goes through ChildOf() and comes out as null here as
  // well.
  return ChildOf(rootModuleGeneral(db), kNodeKey_Common_Root);
}
ZcDbObjectId KxStDocumentManager::rootCurveEntity(ZcDbDatabase* db) const {
  return ChildOf(rootModuleGeneral(db), kNodeKey_CurveEntity_Root);
}
ZcDbObjectId KxStDocumentManager::rootQuantityTakeoff(ZcDbDatabase* db) const {
  return ChildOf(rootModuleGeneral(db), kNodeKey_QuantityTakeoff_Root);
}
ZcDbObjectId KxStDocumentManager::rootCivilCommon(ZcDbDatabase* db) const {
  return ChildOf(rootModuleCivil(db), kNodeKey_Civil_Common_Root);
}
ZcDbObjectId KxStDocumentManager::rootAlignment(ZcDbDatabase* db) const {
  return ChildOf(rootModuleAlignment(db), kNodeKey_Alignment_Root);
}
ZcDbObjectId KxStDocumentManager::rootProfile(ZcDbDatabase* db) const {
  return ChildOf(rootModuleAlignment(db), kNodeKey_Profile_Root);
}

// Finds any node by climbing to a root with its own look-up and coming down again by key. For 112
// it calls itself for 111, then for 110, where rootCommon() answers; 111 is then looked up in that
// node and 112 in 111.
ZcDbObjectId KxStDocumentManager::root(KxSt::DocumentType type, ZcDbDatabase* db) const {
  switch (static_cast<int>(type)) {
    case 100: return rootModuleGeneral(db);
    case 300: return rootModuleCivil(db);
    case 500: return rootModuleAlignment(db);
    case 110: return rootCommon(db);
    case 120: return rootCurveEntity(db);
    case 130: return rootQuantityTakeoff(db);
    case 310: return rootCivilCommon(db);
    case 510: return rootAlignment(db);
    case 520: return rootProfile(db);
    default: break;
  }
  // Only nodes below the second level arrive here, along with codes that have no row, which give
  // null.
  const NodeRow* row = RowOf(type);
  if (row == nullptr || row->parent == kDocumentsParent) return ZcDbObjectId::kNull;
  // The recursion ends because each step moves one level up the table, until a code from the
  // switch is reached.
  const ZcDbObjectId parentId = root(static_cast<KxSt::DocumentType>(row->parent), db);
  // A drawing without that branch, or whose branch node does not open (a
  // damaged drawing), has no such node: stopping the host there would stop
  // it on bad data read from the drawing.
  if (parentId.isNull()) return ZcDbObjectId::kNull;
  KxDbTreeNode* parent = nullptr;
  if (zcdbOpenObject(parent, parentId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  if (!parent->at(CString(row->key), id)) id = ZcDbObjectId::kNull;
  parent->close();
  return id;
}

// --- creating and upgrading ---
int KxStDocumentManager::createDatabase(ZcDbDatabase* db) const {
  // The modules are made in this order and the first failure stops the rest. Modules already
  // finished stay in the drawing, and a later call upgrades them instead of creating them again.
  return createModuleGeneral(db) && createModuleCivil(db) && createModuleAlignment(db) ? 1 : 0;
}
int KxStDocumentManager::createModuleGeneral(ZcDbDatabase* db) const { return createModule(db, 100); }
int KxStDocumentManager::createModuleCivil(ZcDbDatabase* db) const { return createModule(db, 300); }
int KxStDocumentManager::createModuleAlignment(ZcDbDatabase* db) const { return createModule(db, 500); }

// Creates the module's branch, or brings an existing one up to date, so it can be called on new
// and old drawings alike. The module must be 100, 300 or 500, because the two choices below treat
// any other value as the alignment module.
int KxStDocumentManager::createModule(ZcDbDatabase* db, int module) const {
  const NodeRow* row = RowOf(module);
  const ZcDbObjectId documentsId = kxstGetDocumentsRoot(db);
  KxDbTreeNode* documents = nullptr;
  if (row == nullptr || documentsId.isNull() || zcdbOpenObject(documents, documentsId, ZcDb::kForWrite) != Zcad::eOk)
    return 0;
  ZcDbObjectId rootId;
  if (documents->at(CString(row->key), rootId)) {
    // The documents node has to be closed before the upgrade, since fixDatabaseGeneral() calls
    // root(), which opens it again for reading; that would fail while it is open for write.
    documents->close();
    switch (module) {
      case 100: return fixDatabaseGeneral(db, rootId);
      case 300: return fixDatabaseCivil(db, rootId);
      default: return fixDatabaseAlignment(db, rootId);
    }
  }
  rootId = documents->create(CString(row->key), CString(row->caption), 0, row->sort);
  documents->close();
  // Builds everything below the new root from kNodes, so a fresh drawing gets the complete current
  // tree and needs no upgrade steps.
  if (rootId.isNull() || !CreateBelow(rootId, module)) return 0;
  // The version is written last: a branch that failed halfway is not marked as current.
  SetRootVersion(rootId, module == 100   ? kCurrentStyleVersionGeneral
                         : module == 300 ? kCurrentStyleVersionCivil
                                         : kCurrentStyleVersionAlignment);
  return 1;
}

// Brings an older general branch up to date in steps, from the oldest to the newest. A root with
// version 1 gets both additions, one with version 2 only the second, and one with version 3 or
// above gets neither.
int KxStDocumentManager::fixDatabaseGeneral(ZcDbDatabase* db, const ZcDbObjectId& moduleRootId) const {
  KxDbTreeNode* moduleRoot = nullptr;
  if (zcdbOpenObject(moduleRoot, moduleRootId, ZcDb::kForRead) != Zcad::eOk) return 0;
  const long version = moduleRoot->data();
  // Closed before the steps because CreateOne() and SetRootVersion() open this same root for
  // write.
  moduleRoot->close();
  if (version < 2) {
    // The parent is looked up by type, since only the module root's id is at hand. A drawing
    // without that group cannot be upgraded and gives 0.
    const ZcDbObjectId tables = root(KxSt::kCommonTables, db);
    if (tables.isNull() || !CreateOne(tables, 116)) return 0;
  }
  if (version < 3) {
    ZcDbObjectId quantity, quantityTables;
    // Each new id becomes the parent of the next call, so the order matters: 130 goes under the
    // module root, 131 under 130, and 132 and 133 under 131.
    if (!CreateOne(moduleRootId, 130, &quantity) || !CreateOne(quantity, 131, &quantityTables) ||
        !CreateOne(quantityTables, 132) || !CreateOne(quantityTables, 133))
      return 0;
  }
  // Reached only when every needed step succeeded. After a failure the old version number stays in
  // the root.
  SetRootVersion(moduleRootId, kCurrentStyleVersionGeneral);
  return 1;
}

// There are no nodes to add for this module, so just the version is renewed. The database is not
// needed, as the root id is enough.
int KxStDocumentManager::fixDatabaseCivil(ZcDbDatabase*, const ZcDbObjectId& moduleRootId) const {
  KxDbTreeNode* root = nullptr;
  // Opening for read first turns a root that cannot be opened into a plain 0; SetRootVersion()
  // would stop the host on it.
  if (zcdbOpenObject(root, moduleRootId, ZcDb::kForRead) != Zcad::eOk) return 0;
  root->close();
  SetRootVersion(moduleRootId, kCurrentStyleVersionCivil);
  return 1;
}

// Works like the civil upgrade: a trial open for reading, then the new version number.
int KxStDocumentManager::fixDatabaseAlignment(ZcDbDatabase*, const ZcDbObjectId& moduleRootId) const {
  KxDbTreeNode* root = nullptr;
  if (zcdbOpenObject(root, moduleRootId, ZcDb::kForRead) != Zcad::eOk) return 0;
  root->close();
  SetRootVersion(moduleRootId, kCurrentStyleVersionAlignment);
  return 1;
}

// --- schedules ---
int KxStDocumentManager::getDocumentArray(KxSt::DocumentType type, ZcDbObjectIdArray& ids, ZcDbDatabase* db) const {
  const ZcDbObjectId nodeId = root(type, db);
  KxDbTreeNode* node = nullptr;
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return 0;
  const int count = node->count();
  // The ids are added to what the caller's array already holds. Only the direct entries of the
  // node are taken, not those further down.
  for (int i = 0; i < count; ++i) ids.append(node->at(i));
  node->close();
  // Judged by the node's own count, so ids from an earlier call do not turn an empty node into a
  // success.
  return count > 0 ? 1 : 0;
}

// Gathers the objects of all three modules into one array, in the order general, civil, alignment.
int KxStDocumentManager::getDocumentArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db) const {
  for (const ZcDbObjectId& moduleId : {rootModuleGeneral(db), rootModuleCivil(db), rootModuleAlignment(db)}) {
    KxDbTreeNode* node = nullptr;
    // A missing or unreadable module is passed over, so a drawing that holds just one module still
    // gives its objects.
    if (moduleId.isNull() || zcdbOpenObject(node, moduleId, ZcDb::kForRead) != Zcad::eOk) continue;
    node->getAllObjects(ids);
    node->close();
  }
  // Looks at the whole array, so ids that were in it before the call count as well.
  return ids.isEmpty() ? 0 : 1;
}

// Redraws the schedules of one type. If the node is missing the array stays empty, and only the
// display refresh at the end is left.
void KxStDocumentManager::updateDocuments(KxSt::DocumentType type, ZcDbDatabase* db) const {
  ZcDbObjectIdArray ids;
  getDocumentArray(type, ids, db);
  for (const ZcDbObjectId& id : ids) {
    ads_name name;
    // zcdbEntUpd() takes an ads_name rather than an object id, hence the conversion.
    if (const Zcad::ErrorStatus es = zcdbGetZdsName(name, id); es != Zcad::eOk) KXST_FAIL(es);
    zcdbEntUpd(name);
    ZcDbEntity* entity = nullptr;
    // Marking the graphics as modified needs the entity open for write. One that cannot be opened,
    // for example because it is in use, is left out and the loop goes on.
    if (zcdbOpenObject(entity, id, ZcDb::kForWrite) == Zcad::eOk) {
      entity->recordGraphicsModified(true);
      entity->close();
    }
  }
  // Called once after the loop, so the screen is refreshed one time for the whole group.
  zcedUpdateDisplay();
}

// Works for a schedule and for a tree node; for other objects, and for an id that does not open,
// the answer is kDocumentNone.
KxSt::DocumentType KxStDocumentManager::documentType(const ZcDbObjectId& id) const {
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return KxSt::kDocumentNone;
  KxSt::DocumentType type = KxSt::kDocumentNone;
  if (const KxDbTableData* table = KxDbTableData::cast(obj); table != nullptr) {
    type = table->documentType();
  } else if (obj->isA() == KxDbTreeNode::desc()) {
    // The cast is sound because isA() has just been compared with the exact class; an object of a
    // derived class would not pass that test.
    const CString key = static_cast<KxDbTreeNode*>(obj)->key();
    // The comparison is case-sensitive, unlike the look-up in ChildOf(). The keys in the table are
    // all different, so at most one row matches although the loop runs to its end.
    for (const NodeRow& row : kNodes)
      if (key.Compare(row.key) == 0) type = static_cast<KxSt::DocumentType>(row.code);
  }
  obj->close();
  return type;
}

// Searches the drawing by entity type instead of walking the tree. This is available for one
// document type; the others return 0 with an empty array.
int KxStDocumentManager::getDocumentArrayBySSGet(KxSt::DocumentType type, ZcDbObjectIdArray& ids) const {
  // Emptied before the type is tested, so the caller never sees ids from an earlier call. This
  // differs from getDocumentArray(), which appends.
  ids.setLogicalLength(0);
  if (type != KxSt::kAlignmentTableEntity) return 0;
  // The filter matches the DXF entity name, and the closing 0 ends the argument list.
  resbuf* filter = zcutBuildList(RTDXF0, L"KXDBTABLEDATAALIGNMENTENTITY", 0);
  ads_name set;
  // The X mode scans the whole database without asking the user. The set exists only after RTNORM,
  // so it is read and freed inside this branch.
  if (zcedSSGet(L"_X", nullptr, nullptr, filter, set) == RTNORM) {
    kxdbAdsNameToObjectId(set, ids);
    zcedSSFree(set);
  }
  // The filter list is released on both paths, whether or not something was found.
  zcutRelRb(filter);
  return ids.isEmpty() ? 0 : 1;
}

// A missing or unreadable node counts as having no such name and gives 0, so this result does not
// tell whether the node exists.
int KxStDocumentManager::isNameExist(KxSt::DocumentType type, const CString& name, ZcDbDatabase* db) const {
  const ZcDbObjectId nodeId = root(type, db);
  KxDbTreeNode* node = nullptr;
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return 0;
  const int exists = node->isKeyExist(name) ? 1 : 0;
  node->close();
  return exists;
}

// Returns the wanted name unchanged when it is free, otherwise a numbered variant of it. Nothing
// is reserved in the node, so the name stays free only until someone else uses it.
CString KxStDocumentManager::nextName(KxSt::DocumentType type, const CString& name, ZcDbDatabase* db) const {
  const ZcDbObjectId nodeId = root(type, db);
  KxDbTreeNode* node = nullptr;
  // Remembered because the node pointer may be used and closed only if the open succeeded; the
  // lambda below relies on it too.
  const bool open = !nodeId.isNull() && zcdbOpenObject(node, nodeId, ZcDb::kForRead) == Zcad::eOk;
  if (open && !node->isKeyExist(name)) {
    node->close();
    return name;
  }
  // A node that does not open holds no key: the first candidate is free.
  const std::optional<CString> free = kxbs::firstFreeNumberedName(
      name, [&](const CString& candidate) { return open && node->isKeyExist(candidate); }, 999999);
  // The node must stay open until the search is over, because the lambda asks it about each
  // candidate.
  if (open) node->close();
  // If the search gives no name, the variant numbered 999999 is returned without checking it
  // against the node.
  return free ? *free : kxbs::numberedName(name, 999999);
}

void KxStDocumentManager::renameTableData(KxSt::DocumentType type, const CString& oldName, const CString& newName,
                                          ZcDbDatabase* db) const {
  // The entry is renamed in the node that holds schedules of this type, so the type must be the
  // one they are filed under.
  const ZcDbObjectId nodeId = root(type, db);
  KxDbTreeNode* node = nullptr;
  // Renaming changes the node, so it is opened for write. If that fails the method returns quietly
  // and the old name stays.
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) return;
  node->renameKey(oldName, newName);
  node->close();
}
