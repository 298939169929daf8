/*
 * Builds, upgrades and reads the tree of style nodes kept in a drawing. One table gives a style
 * type its key and the type of its parent, and both the lookups and the building code work from
 * it. createDatabase handles the General branch and then the Topoplan branch: a missing branch is
 * built in full, an existing one goes to its upgrade routine, and either path ends with the
 * settings object and a version number on the branch root. Default styles come from a replaceable
 * routine behind a module-wide pointer. Nodes are closed between steps, since later steps find and
 * open them again by id.
 */
#include "KxTcStyleManager.h"

#include "KxDbSettingsGeneral.h"
#include "KxDbSettingsTopoplan.h"
#include "KxDbSlope2dStyle.h"
#include "KxTcAppInternal.h"

#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbMarkerStyle.h>
#include <appearance/KxDbQuantityDataGroup.h>
#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxDbSemanticPropertyGroup.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStStyleTree.h>
#include <db/Database.h>

#include <initializer_list>
#include <memory>

using M = KxTcStyleManager;

// The keys are stored in drawings and are the only way back to a node. Changing one would hide
// that node in existing drawings, and the building code would then add a second one beside it.
// styleTypeOf also compares keys to tell what a node holds.
const wchar_t* const M::kNodeKey_General_Root = L"General";
const wchar_t* const M::kNodeKey_General_Object_Styles = L"General_Object_Styles";
const wchar_t* const M::kNodeKey_General_Object_Marker = L"General_Object_Marker";
const wchar_t* const M::kNodeKey_General_Label_Styles = L"General_Label_Styles";
const wchar_t* const M::kNodeKey_General_Label_Note = L"General_Label_Note";
const wchar_t* const M::kNodeKey_General_Label_Two_Points = L"General_Label_Two_Points";
const wchar_t* const M::kNodeKey_General_Label_Tangent = L"General_Label_Tangent";
const wchar_t* const M::kNodeKey_General_Label_Curve = L"General_Label_Curve";
const wchar_t* const M::kNodeKey_General_Label_SO = L"General_Label_SO";
const wchar_t* const M::kNodeKey_General_Label_Point_On = L"General_Label_Point_On";
const wchar_t* const M::kNodeKey_General_Table_Styles = L"General_Table_Styles";
const wchar_t* const M::kNodeKey_General_Table_Entity_Point = L"General_Table_Entity_Point";
const wchar_t* const M::kNodeKey_General_Table_Entity_Line = L"General_Table_Entity_Line";
const wchar_t* const M::kNodeKey_General_Table_Entity_Area = L"General_Table_Entity_Area";
const wchar_t* const M::kNodeKey_General_Table_Entity_Summary = L"General_Table_Entity_Summary";
const wchar_t* const M::kNodeKey_General_Table_Layer_Summary = L"General_Table_Layer_Summary";
const wchar_t* const M::kNodeKey_General_Table_Segment = L"General_Table_Segment";
const wchar_t* const M::kNodeKey_General_Table_Point_On = L"General_Table_Point_On";
const wchar_t* const M::kNodeKey_General_Table_Intersection = L"General_Table_Intersection";
const wchar_t* const M::kNodeKey_General_Semantic_Data = L"General_Semantic_Data";
const wchar_t* const M::kNodeKey_General_Semantic_Data_Registry = L"General_Semantic_Data_Registry";
const wchar_t* const M::kNodeKey_General_Semantic_Data_Group = L"General_Semantic_Data_Group";
const wchar_t* const M::kNodeKey_General_Object_Data = L"General_Object_Data";
const wchar_t* const M::kNodeKey_General_Quantity_Data = L"General_Quantity_Data";
const wchar_t* const M::kNodeKey_General_Quantity_Data_Registry = L"General_Quantity_Data_Registry";
const wchar_t* const M::kNodeKey_General_Quantity_Data_Group = L"General_Quantity_Data_Group";
const wchar_t* const M::kNodeKey_General_Table_QTO_Summary = L"General_Table_QTO_Summary";
const wchar_t* const M::kNodeKey_General_Table_QTO_Detailed = L"General_Table_QTO_Detailed";
const wchar_t* const M::kNodeKey_Topoplan_Root = L"Topoplan";
const wchar_t* const M::kNodeKey_Slope2d_Root = L"Slope2d_Root";
const wchar_t* const M::kNodeKey_Slope2d_Styles = L"Slope2d_Styles";
const wchar_t* const M::kNodeKey_General_Settings = L"General_Settings";
const wchar_t* const M::kNodeKey_Topoplan_Settings = L"Topoplan_Settings";
// This text is both the name given to the standard styles when they are made and the key
// styleStandard looks them up by, so the two uses must stay the same.
const wchar_t* const M::s_strNameStandard = L"Стандартный";
const wchar_t* const M::kAdditionalSlopeStyleNames[4] = {L"Неукрепленный", L"Укрепленный", L"Проектный",
                                                         L"Добычного уступа"};

namespace {

using namespace KxTc;

// One pointer for the whole module. It starts at the built-in routine and setDefaultObjectFunc
// turns null back into it, so it can be called without a check.
kxtc::DefaultObjectFunc g_defaultObject = &kxtc::makeDefaultObject;

// The rows of the table of style types: the node's key, the type of the
// node holding it (0: the "Styles" node), its caption (null: no node is
// made) and sort flag, the type string and the help topic (null: the
// defaults "Неизвестный стиль" and ".htm").
const wchar_t* const kLabels = L"cug_labels24.htm";
const wchar_t* const kTables = L"tab_styles.htm";

// A row leads upward through its parent type. kStyleGeneralTableSegment, for example, names
// kStyleGeneralTableStyles, which names kStyleGeneralRoot, so the path from the styles root is
// General, General_Table_Styles, General_Table_Segment. A new type needs its row here before
// styleRoot can find it or RepairNode can create it. The intersection tables and the two
// registries have rows with a key but no caption.
const KxStStyleKind kKindRows[] = {
    {kStyleGeneralRoot, M::kNodeKey_General_Root, kStyleUnknown, L"ОБЩЕЕ", 0, nullptr, nullptr},
    {kStyleGeneralObjectStyles, M::kNodeKey_General_Object_Styles, kStyleGeneralRoot, L"Мультицелевые стили", 0,
     nullptr, nullptr},
    {kStyleGeneralObjectMarker, M::kNodeKey_General_Object_Marker, kStyleGeneralObjectStyles, L"Стили маркера", 1,
     L"Мультицелевой стиль - Маркер", L"marker_styles.htm"},
    {kStyleGeneralLabelStyles, M::kNodeKey_General_Label_Styles, kStyleGeneralRoot, L"Стили общих подписей", 0,
     nullptr, nullptr},
    {kStyleGeneralLabelNote, M::kNodeKey_General_Label_Note, kStyleGeneralLabelStyles, L"Заметка", 1,
     L"Стиль общей подписи - Заметка", kLabels},
    {kStyleGeneralLabelTwoPoints, M::kNodeKey_General_Label_Two_Points, kStyleGeneralLabelStyles, L"Две точки", 1,
     L"Стиль общей подписи - Две точки", kLabels},
    {kStyleGeneralLabelTangent, M::kNodeKey_General_Label_Tangent, kStyleGeneralLabelStyles, L"Прямая", 1,
     L"Стиль общей подписи - Прямая", kLabels},
    {kStyleGeneralLabelCurve, M::kNodeKey_General_Label_Curve, kStyleGeneralLabelStyles, L"Кривая", 1,
     L"Стиль общей подписи - Кривая", kLabels},
    {kStyleGeneralLabelSO, M::kNodeKey_General_Label_SO, kStyleGeneralLabelStyles, L"Пикет - Смещение", 1,
     L"Стиль общей подписи - Пикет - Смещение", kLabels},
    {kStyleGeneralLabelPointOn, M::kNodeKey_General_Label_Point_On, kStyleGeneralLabelStyles, L"Точка на объекте", 1,
     L"Стиль общей подписи - Точка на объекте", kLabels},
    {kStyleGeneralTableStyles, M::kNodeKey_General_Table_Styles, kStyleGeneralRoot, L"Стили общих ведомостей", 0,
     nullptr, nullptr},
    {kStyleGeneralTableEntityPoint, M::kNodeKey_General_Table_Entity_Point, kStyleGeneralTableStyles,
     L"Точечные объекты", 1, L"Стиль общей ведомости - Точечные объекты", kTables},
    {kStyleGeneralTableEntityLine, M::kNodeKey_General_Table_Entity_Line, kStyleGeneralTableStyles,
     L"Линейные объекты", 1, L"Стиль общей ведомости - Линейные объекты", kTables},
    {kStyleGeneralTableEntityArea, M::kNodeKey_General_Table_Entity_Area, kStyleGeneralTableStyles,
     L"Площадные объекты", 1, L"Стиль общей ведомости - Площадные объекты", kTables},
    {kStyleGeneralTableEntitySummary, M::kNodeKey_General_Table_Entity_Summary, kStyleGeneralTableStyles,
     L"Объекты чертежа", 1, L"Стиль общей ведомости - Объекты чертежа", kTables},
    {kStyleGeneralTableLayerSummary, M::kNodeKey_General_Table_Layer_Summary, kStyleGeneralTableStyles,
     L"Суммарная по слоям", 1, L"Стиль общей ведомости - Суммарная по слоям", kTables},
    {kStyleGeneralTableSegment, M::kNodeKey_General_Table_Segment, kStyleGeneralTableStyles, L"Сегменты объекта", 1,
     L"Стиль общей ведомости - Сегменты объекта", kTables},
    {kStyleGeneralTablePointOn, M::kNodeKey_General_Table_Point_On, kStyleGeneralTableStyles, L"Точки на объекте", 1,
     L"Стиль общей ведомости - Точки на объекте", kTables},
    {kStyleGeneralTableIntersection, M::kNodeKey_General_Table_Intersection, kStyleGeneralTableStyles, nullptr, 1,
     L"Стиль общей ведомости - Пересечения с объектом", kTables},
    {kStyleGeneralSemanticData, M::kNodeKey_General_Semantic_Data, kStyleGeneralRoot, L"Семантика", 0, nullptr,
     nullptr},
    {kStyleGeneralSemanticDataRegistry, M::kNodeKey_General_Semantic_Data_Registry, kStyleGeneralSemanticData,
     nullptr, 0, nullptr, nullptr},
    {kStyleGeneralSemanticDataGroup, M::kNodeKey_General_Semantic_Data_Group, kStyleGeneralSemanticData,
     L"Группы показателей", 1, L"Группа показателей", L"gr_semant_props.htm"},
    {kStyleGeneralObjectData, M::kNodeKey_General_Object_Data, kStyleGeneralRoot, L"Объектные данные", 1,
     L"Набор объектных данных", L"semant_nabor.htm"},
    {kStyleGeneralQuantityData, M::kNodeKey_General_Quantity_Data, kStyleGeneralRoot, L"Объемы материалов", 0,
     nullptr, nullptr},
    {kStyleGeneralQuantityDataRegistry, M::kNodeKey_General_Quantity_Data_Registry, kStyleGeneralQuantityData,
     nullptr, 0, L"Реестр материалов", L"mat_reestr.htm"},
    {kStyleGeneralQuantityDataGroup, M::kNodeKey_General_Quantity_Data_Group, kStyleGeneralQuantityData,
     L"Группы материалов", 1, L"Группа материалов", L"mat_groups.htm"},
    {kStyleGeneralTableQTOSummary, M::kNodeKey_General_Table_QTO_Summary, kStyleGeneralTableStyles,
     L"Суммарная по материалам", 1, L"Стиль общей ведомости - Суммарная по материалам", L"mat_ved_sum.htm"},
    {kStyleGeneralTableQTODetailed, M::kNodeKey_General_Table_QTO_Detailed, kStyleGeneralTableStyles,
     L"Детальная по объектам", 1, L"Стиль общей ведомости - Детальная по объектам", L"mat_ved_obj.htm"},
    {kStyleTopoplanRoot, M::kNodeKey_Topoplan_Root, kStyleUnknown, L"ТОПОПЛАН", 0, nullptr, nullptr},
    {kStyleSlope2dRoot, M::kNodeKey_Slope2d_Root, kStyleTopoplanRoot, L"Откос", 0, nullptr, nullptr},
    {kStyleSlope2dStyles, M::kNodeKey_Slope2d_Styles, kStyleSlope2dRoot, L"Стили откоса", 1, L"Стиль 2D откоса",
     L"h03030323.htm"},
};

const KxStStyleKinds kKinds(kKindRows);

// Answers null for a type that has no row. styleRoot checks for that; RepairNode and the
// root-building code rely on the row being there.
const KxStStyleKind* FindKind(StyleType type) { return kKinds.find(type); }

// Creates the child nodes of the types, in order, in the node of `parent`.
int CreateNodes(const ZcDbObjectId& parentId, std::initializer_list<int> types) {
  return kKinds.createNodes(parentId, types, false);
}

// The built-in default object of a type, through the default-styles routines.
void MakeDefault(StyleType type, const wchar_t* name, ZcDbDatabase* db) { g_defaultObject(type, CString(name), db); }

// Tells which types keep their default style in the general settings. The tests are ranges of the
// enum, so new label or table types must be placed with care. The two QTO tables are named one by
// one because they are not covered by the range that ends at the intersection tables. Folder
// nodes, semantic data, object data and quantity data are not included.
bool IsGeneralStyleType(StyleType type) {
  return type == kStyleGeneralObjectMarker || (type >= kStyleGeneralLabelNote && type <= kStyleGeneralLabelPointOn) ||
         (type >= kStyleGeneralTableEntityPoint && type <= kStyleGeneralTableIntersection) ||
         type == kStyleGeneralTableQTOSummary || type == kStyleGeneralTableQTODetailed;
}

template <class T>
T* OpenAs(const ZcDbObjectId& id, ZcDb::OpenMode mode) {
  T* obj = nullptr;
  // A null id and a failed open both give a null pointer, so callers need one check only. On
  // success the caller must close the object.
  if (id.isNull() || zcdbOpenObject(obj, id, mode) != Zcad::eOk) return nullptr;
  return obj;
}

}  // namespace

void kxtc::setDefaultObjectFunc(DefaultObjectFunc func) {
  // Passing null restores the built-in routine. The pointer then applies to every later default
  // object, for whichever drawing it is made.
  g_defaultObject = func != nullptr ? func : &kxtc::makeDefaultObject;
}

kxtc::DefaultObjectFunc kxtc::defaultObjectFunc() { return g_defaultObject; }

KxTcStyleManager::~KxTcStyleManager() = default;

// --- lookups ---

ZcDbObjectId KxTcStyleManager::rootGeneral(ZcDbDatabase* db) const {
  // The database is tested before the styles root is asked for. This branch's key is "General",
  // while the object manager's tree uses "General_Root" under a different root.
  return db != nullptr ? kxst::treeEntry(kxstGetStylesRoot(db), kNodeKey_General_Root) : ZcDbObjectId::kNull;
}

ZcDbObjectId KxTcStyleManager::rootTopoplan(ZcDbDatabase* db) const {
  return db != nullptr ? kxst::treeEntry(kxstGetStylesRoot(db), kNodeKey_Topoplan_Root) : ZcDbObjectId::kNull;
}

ZcDbObjectId KxTcStyleManager::settingsGeneral(ZcDbDatabase* db) const {
  return kxst::treeEntry(rootGeneral(db), kNodeKey_General_Settings);
}

ZcDbObjectId KxTcStyleManager::settingsTopoplan(ZcDbDatabase* db) const {
  return kxst::treeEntry(rootTopoplan(db), kNodeKey_Topoplan_Settings);
}

// A node or settings object that cannot be opened answers null where a
// stop of the host would follow: the trees are read from the drawing file,
// and a drawing that has none (one of a later version that the module leaves
// alone, or a damaged one) would bring the host down on the first lookup
// that an outside module makes on it. The same holds for styleStandard,
// styleByName, styleExpressionStorage and styleDefault below.
ZcDbObjectId KxTcStyleManager::styleRoot(KxTc::StyleType type, ZcDbDatabase* db) const {
  // The two branch roots end the recursion below, because their parent is kStyleUnknown and not a
  // node. A third branch would need its own line here. For kStyleSlope2dStyles the calls climb to
  // kStyleSlope2dRoot and then kStyleTopoplanRoot, and the keys are applied on the way back:
  // Topoplan, Slope2d_Root, Slope2d_Styles.
  if (type == kStyleGeneralRoot) return rootGeneral(db);
  if (type == kStyleTopoplanRoot) return rootTopoplan(db);
  const KxStStyleKind* kind = FindKind(type);
  if (kind == nullptr) return ZcDbObjectId::kNull;
  return kxst::treeEntry(styleRoot(static_cast<StyleType>(kind->parent), db), kind->key);
}

ZcDbObjectId KxTcStyleManager::styleStandard(KxTc::StyleType type, ZcDbDatabase* db) const {
  // Finds the standard style by its fixed name. styleDefault may give another style, since it
  // reads the id stored in the settings.
  return kxst::treeEntry(styleRoot(type, db), s_strNameStandard);
}

ZcDbObjectId KxTcStyleManager::styleByName(KxTc::StyleType type, const CString& name, ZcDbDatabase* db) const {
  return kxst::treeEntry(styleRoot(type, db), name.GetString());
}

ZcDbObjectId KxTcStyleManager::styleExpressionStorage(KxTc::StyleType type, ZcDbDatabase* db) const {
  return kxst::treeExpressionStorage(styleRoot(type, db));
}

ZcDbObjectId KxTcStyleManager::styleDefault(KxTc::StyleType type, ZcDbDatabase* db) const {
  // The default is an id held in the settings and not a place in the tree. Marker, label and table
  // types ask the general settings, slopes the topoplan settings, and other types have no default.
  if (IsGeneralStyleType(type)) return kxst::settingsStyleId<KxDbSettingsGeneral>(settingsGeneral(db), type);
  if (type == kStyleSlope2dStyles) return kxst::settingsStyleId<KxDbSettingsTopoplan>(settingsTopoplan(db), type);
  return ZcDbObjectId::kNull;
}

// Starts the climb through the owners at depth 0. styleTypeOf adds one for each step.
KxTc::StyleType KxTcStyleManager::styleType(const ZcDbObjectId& id) const { return styleTypeOf(id, 0); }

KxTc::StyleType KxTcStyleManager::styleTypeOf(const ZcDbObjectId& id, int depth) const {
  // A chain of owners that does not end at a node (a damaged drawing) ends
  // here instead of recursing until the stack overflows.
  if (depth > 64) return kStyleUnknown;
  ZcDbObject* obj = OpenAs<ZcDbObject>(id, ZcDb::kForRead);
  if (obj == nullptr) return kStyleUnknown;
  StyleType type = kStyleUnknown;
  // Slope styles must match the exact class, while the tests that follow also accept derived
  // classes. These classes settle the type by themselves. Label styles, table styles, expression
  // storages and property sets serve several types and need their owner.
  if (obj->isA() == KxDbSlope2dStyle::desc()) {
    type = kStyleSlope2dStyles;
  } else if (obj->isKindOf(KxDbMarkerStyle::desc())) {
    type = kStyleGeneralObjectMarker;
  } else if (obj->isKindOf(KxDbSemanticPropertyGroup::desc())) {
    type = kStyleGeneralSemanticDataGroup;
  } else if (obj->isKindOf(KxDbQuantityDataRegistry::desc())) {
    type = kStyleGeneralQuantityDataRegistry;
  } else if (obj->isKindOf(KxDbQuantityDataGroup::desc())) {
    type = kStyleGeneralQuantityDataGroup;
  } else if (obj->isKindOf(KxDbLabelStyle::desc()) || obj->isKindOf(KxDbTableStyle::desc()) ||
             obj->isKindOf(KxDbExpressionStorage::desc()) || obj->isKindOf(KxDbDataPropertySet::desc())) {
    // Typed by the node that owns it. An owner that cannot be opened (a
    // damaged drawing) gives 0: stopping the host would bring it down on
    // bad data read from a file.
    const ZcDbObjectId ownerId = obj->ownerId();
    // Closed before the owner is examined, and every path from here on returns by itself, so the
    // close at the end of the method is not reached a second time.
    obj->close();
    const KxStStyleOwner where = kxst::styleOwner(ownerId, id);
    // An object nested in another one takes the type of that other object, found by the same
    // method one level deeper.
    if (!where.nestedIn.isNull()) return styleTypeOf(where.nestedIn, depth + 1);
    if (!where.inFolder) return kStyleUnknown;
    const CString& key = where.folderKey;
    // The key is matched only against the label and table kinds that a style can sit under. A key
    // outside this list gives 0 and falls through to the data nodes below. A style under
    // General_Label_Note, for example, comes back as kStyleGeneralLabelNote.
    const int owned = kKinds.kindOfKey(
        key, {kStyleGeneralLabelNote, kStyleGeneralLabelTwoPoints, kStyleGeneralLabelTangent, kStyleGeneralLabelCurve,
              kStyleGeneralLabelSO, kStyleGeneralLabelPointOn, kStyleGeneralTableEntityPoint,
              kStyleGeneralTableEntityLine, kStyleGeneralTableEntityArea, kStyleGeneralTableEntitySummary,
              kStyleGeneralTableLayerSummary, kStyleGeneralTableSegment, kStyleGeneralTablePointOn,
              kStyleGeneralTableIntersection, kStyleGeneralTableQTOSummary, kStyleGeneralTableQTODetailed});
    if (owned != 0) return static_cast<StyleType>(owned);
    // The data nodes type what they hold: the semantic registry, the
    // object-data sets, the quantity registry's node.
    if (key.Compare(kNodeKey_General_Semantic_Data) == 0) return kStyleGeneralSemanticDataRegistry;
    if (key.Compare(kNodeKey_General_Object_Data) == 0) return kStyleGeneralObjectData;
    if (key.Compare(kNodeKey_General_Quantity_Data) == 0) return kStyleGeneralQuantityData;
    return kStyleUnknown;
  } else if (obj->isA() == KxDbTreeNode::desc()) {
    // The semantic registry is an object, never a node of its own.
    type = static_cast<StyleType>(kKinds.kindOfKeyWhere(static_cast<KxDbTreeNode*>(obj)->key(),
                                                        [](int t) { return t != kStyleGeneralSemanticDataRegistry; }));
  }
  obj->close();
  return type;
}

CString KxTcStyleManager::styleTypeString(KxTc::StyleType type) const { return kKinds.typeString(type); }

CString KxTcStyleManager::styleHelpTheme(KxTc::StyleType type) const { return kKinds.help(type, L".htm"); }

ZcDbObjectId KxTcStyleManager::createDefault(KxTc::StyleType type, const CString& name, ZcDbDatabase* db) {
  // Only types that have an object to make are passed on. Folder nodes answer null, and so does
  // the semantic registry, which the tree-building code makes through MakeDefault directly.
  const bool made = IsGeneralStyleType(type) || type == kStyleGeneralObjectData ||
                    type == kStyleGeneralQuantityDataRegistry || type == kStyleSlope2dStyles;
  if (!made) return ZcDbObjectId::kNull;
  return g_defaultObject(type, name, db);
}

// --- the trees ---

namespace {

// Creates one child node of a kind in an open node, at an index (-1: at
// the end); an existing child of that key stays as it is.
void RepairNode(KxDbTreeNode* parent, StyleType type, int index) {
  // The type must have a row in the table, as the result is used without a check. It should also
  // be one with a caption, since the caption goes straight into the new node.
  const KxStStyleKind* kind = FindKind(type);
  parent->create(CString(kind->key), CString(kind->caption), 0, kind->sort, index);
}

// The standard table style of a type when its node lacks one, then the
// node's expression storage (with the predefined expression when asked).
void RepairTableStyle(KxTcStyleManager& manager, StyleType type, ZcDbDatabase* db, bool storage, bool expression) {
  // The style is made before the node is opened for write below. An object open for write cannot
  // be opened a second time, so the default routine must find the node closed.
  MakeDefault(type, M::s_strNameStandard, db);
  if (!storage) return;
  KxDbTreeNode* node = OpenAs<KxDbTreeNode>(manager.styleRoot(type, db), ZcDb::kForWrite);
  // A node that does not open costs only its expression storage. The upgrade or build that called
  // this goes on.
  if (node == nullptr) return;
  manager.createDefaultExpressStorage(node, db);
  if (expression) manager.createDefaultExpressStorageExpression(type, node, db);
  node->close();
}

// A node that must exist: a failed open stops the host.
KxDbTreeNode* MustOpenNode(const ZcDbObjectId& id, ZcDb::OpenMode mode, int line) {
  KxDbTreeNode* node = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(node, id, mode);
  // The line number comes from the caller's __LINE__, so a failure is reported at the step that
  // asked for the node and not here.
  if (es != Zcad::eOk) kxst::failStatus(L"KxTcStyleManager", line, es);
  return node;
}

}  // namespace


int KxTcStyleManager::createDatabase(ZcDbDatabase* db) {
  // Topoplan is tried only after General succeeded, and 1 means that both branches are in place. A
  // drawing that already has them also passes through here, and is then upgraded.
  if (createDatabaseGeneral(db) == 0) return 0;
  return createDatabaseTopoplan(db) != 0 ? 1 : 0;
}

int KxTcStyleManager::createDatabaseGeneral(ZcDbDatabase* db) {
  if (db == nullptr) return 0;
  KxDbTreeNode* styles = OpenAs<KxDbTreeNode>(kxstGetStylesRoot(db), ZcDb::kForWrite);
  if (styles == nullptr) return 0;
  ZcDbObjectId generalId;
  // An existing root means the branch was made before, so it is upgraded and not built again. The
  // styles root is closed first because the upgrade looks up nodes from that root.
  if (styles->at(CString(kNodeKey_General_Root), generalId) != 0 && !generalId.isNull()) {
    styles->close();
    return fixDatabaseOldStylesGeneral(db, generalId);
  }
  const KxStStyleKind* root = FindKind(kStyleGeneralRoot);
  generalId = styles->create(CString(root->key), CString(root->caption), 0, root->sort, -1);
  // From here the branch is reached by id alone. The styles root must be closed, since styleRoot
  // starts from it for every node below.
  styles->close();
  KxDbTreeNode* node = MustOpenNode(generalId, ZcDb::kForWrite, __LINE__);
  // Index -1 appends, so the order of this list becomes the order of the folders in the tree.
  for (StyleType type : {kStyleGeneralObjectStyles, kStyleGeneralLabelStyles, kStyleGeneralTableStyles,
                         kStyleGeneralSemanticData, kStyleGeneralObjectData, kStyleGeneralQuantityData})
    RepairNode(node, type, -1);
  node->close();

  // styleRoot walks down from the styles root through the General node, which is why that node was
  // closed just above.
  node = MustOpenNode(styleRoot(kStyleGeneralObjectStyles, db), ZcDb::kForWrite, __LINE__);
  RepairNode(node, kStyleGeneralObjectMarker, -1);
  node->close();
  MakeDefault(kStyleGeneralObjectMarker, s_strNameStandard, db);

  // The array serves two passes. The first creates all the label nodes while their parent is open,
  // the second makes one standard style in each of them after the parent is closed.
  static const StyleType kLabelKinds[] = {kStyleGeneralLabelNote,  kStyleGeneralLabelTwoPoints, kStyleGeneralLabelTangent,
                                          kStyleGeneralLabelCurve, kStyleGeneralLabelSO,        kStyleGeneralLabelPointOn};
  node = MustOpenNode(styleRoot(kStyleGeneralLabelStyles, db), ZcDb::kForWrite, __LINE__);
  for (StyleType type : kLabelKinds) RepairNode(node, type, -1);
  node->close();
  for (StyleType type : kLabelKinds) MakeDefault(type, s_strNameStandard, db);

  // The intersection node (48) is not made.
  if (CreateNodes(styleRoot(kStyleGeneralTableStyles, db),
                  {kStyleGeneralTableEntityPoint, kStyleGeneralTableEntityLine, kStyleGeneralTableEntityArea,
                   kStyleGeneralTableEntitySummary, kStyleGeneralTableLayerSummary, kStyleGeneralTableSegment,
                   kStyleGeneralTablePointOn, kStyleGeneralTableQTOSummary, kStyleGeneralTableQTODetailed}) == 0)
    return 0;
  // The standard style of each table kind, then the node's expression
  // storage with the predefined expression where the kind has them.
  RepairTableStyle(*this, kStyleGeneralTableEntityPoint, db, true, true);
  RepairTableStyle(*this, kStyleGeneralTableEntityLine, db, true, true);
  RepairTableStyle(*this, kStyleGeneralTableEntityArea, db, true, true);
  // Object summaries get a standard style but no expression storage. The same holds for segments
  // and points on an object below.
  RepairTableStyle(*this, kStyleGeneralTableEntitySummary, db, false, false);
  RepairTableStyle(*this, kStyleGeneralTableLayerSummary, db, true, true);
  RepairTableStyle(*this, kStyleGeneralTableSegment, db, false, false);
  RepairTableStyle(*this, kStyleGeneralTablePointOn, db, false, false);
  // The two QTO tables get an empty-handed storage: the node has one, but no predefined expression
  // is put into it.
  RepairTableStyle(*this, kStyleGeneralTableQTOSummary, db, true, false);
  RepairTableStyle(*this, kStyleGeneralTableQTODetailed, db, true, false);

  // The registries and the property set go to the drawing whose tree is
  // built, also when it is not the working one: made in the working drawing
  // they would land in another drawing's tree and this tree would lack them.
  MakeDefault(kStyleGeneralSemanticDataRegistry, L"", db);
  // Only the group node is created here. The registry has no node of its own, which is why its row
  // carries no caption and MakeDefault made it in the line above.
  if (CreateNodes(styleRoot(kStyleGeneralSemanticData, db), {kStyleGeneralSemanticDataGroup}) == 0) return 0;
  MakeDefault(kStyleGeneralObjectData, L"Набор объектных данных", db);
  MakeDefault(kStyleGeneralQuantityDataRegistry, L"", db);
  if (CreateNodes(styleRoot(kStyleGeneralQuantityData, db), {kStyleGeneralQuantityDataGroup}) == 0) return 0;

  // The settings are looked up and not assumed to be missing. If a step above already entered
  // them, they are upgraded in place and not replaced by a second object.
  node = MustOpenNode(generalId, ZcDb::kForRead, __LINE__);
  const ZcDbObjectId settingsId = node->at(CString(kNodeKey_General_Settings));
  node->close();
  if (settingsId.isNull()) {
    createSettingsGeneral(db, generalId);
  } else if (KxDbSettingsGeneral* settings = OpenAs<KxDbSettingsGeneral>(settingsId, ZcDb::kForWrite)) {
    settings->upgradeDefault(db);
    settings->close();
  }
  node = MustOpenNode(generalId, ZcDb::kForWrite, __LINE__);
  // Written last, so a return of 0 further up does not leave an unfinished branch marked with the
  // current version.
  node->setData(kCurrentStyleVersionGeneral);
  node->close();
  return 1;
}

int KxTcStyleManager::createDatabaseTopoplan(ZcDbDatabase* db) {
  if (db == nullptr) return 0;
  KxDbTreeNode* styles = OpenAs<KxDbTreeNode>(kxstGetStylesRoot(db), ZcDb::kForWrite);
  if (styles == nullptr) return 0;
  ZcDbObjectId topoplanId;
  // The same choice as for the General branch: a root that exists goes to the upgrade, a missing
  // one is built below.
  if (styles->at(CString(kNodeKey_Topoplan_Root), topoplanId) != 0 && !topoplanId.isNull()) {
    styles->close();
    return fixDatabaseOldStylesTopoplan(db, topoplanId);
  }
  const KxStStyleKind* root = FindKind(kStyleTopoplanRoot);
  topoplanId = styles->create(CString(root->key), CString(root->caption), 0, root->sort, -1);
  styles->close();
  KxDbTreeNode* node = MustOpenNode(topoplanId, ZcDb::kForWrite, __LINE__);
  RepairNode(node, kStyleSlope2dRoot, -1);
  node->close();
  // The slope folder has to exist and its parent has to be closed before styleRoot can lead to it.
  // The three levels are therefore made one after another: Topoplan, Slope2d_Root, Slope2d_Styles.
  node = MustOpenNode(styleRoot(kStyleSlope2dRoot, db), ZcDb::kForWrite, __LINE__);
  RepairNode(node, kStyleSlope2dStyles, -1);
  node->close();
  MakeDefault(kStyleSlope2dStyles, s_strNameStandard, db);
  // The further slope styles come after the standard one and after the node that holds them.
  createAdditionalSlope2dObjectStyles(db);
  node = MustOpenNode(topoplanId, ZcDb::kForRead, __LINE__);
  const bool hasSettings = !node->at(CString(kNodeKey_Topoplan_Settings)).isNull();
  node->close();
  // Settings that are already entered stay as they are on this path. Only
  // fixDatabaseOldStylesTopoplan calls upgradeDefault on them.
  if (!hasSettings) createSettingsTopoplan(db, topoplanId);
  node = MustOpenNode(topoplanId, ZcDb::kForWrite, __LINE__);
  node->setData(kCurrentStyleVersionTopoplan);
  node->close();
  return 1;
}

// The settings object is added to the drawing first, then entered in the
// root when the root opens for write.
int KxTcStyleManager::createSettingsGeneral(ZcDbDatabase* db, const ZcDbObjectId& generalId) {
  auto* settings = new KxDbSettingsGeneral(db);
  settings->createDefault(db);
  ZcDbObjectId id;
  if (db->addZcDbObject(id, settings) != Zcad::eOk) {
    // Until the drawing accepts the object this method owns it and must delete it. After a
    // successful add the drawing owns it, so it may only be closed.
    delete settings;
    return 0;
  }
  settings->close();
  KxDbTreeNode* general = OpenAs<KxDbTreeNode>(generalId, ZcDb::kForWrite);
  if (general == nullptr) return 0;
  // Enters the settings under the key that settingsGeneral looks for. Without this entry the
  // object would be in the drawing but the lookup would not find it.
  general->setAt(CString(kNodeKey_General_Settings), id, true);
  general->close();
  return 1;
}

int KxTcStyleManager::createSettingsTopoplan(ZcDbDatabase* db, const ZcDbObjectId& topoplanId) {
  auto* settings = new KxDbSettingsTopoplan(db);
  // Filled with defaults before it is added. Ownership then passes to the drawing as in
  // createSettingsGeneral: delete on a failed add, close after a good one.
  settings->createDefault(db);
  ZcDbObjectId id;
  if (db->addZcDbObject(id, settings) != Zcad::eOk) {
    delete settings;
    return 0;
  }
  settings->close();
  KxDbTreeNode* topoplan = OpenAs<KxDbTreeNode>(topoplanId, ZcDb::kForWrite);
  if (topoplan == nullptr) return 0;
  topoplan->setAt(CString(kNodeKey_Topoplan_Settings), id, true);
  topoplan->close();
  return 1;
}

int KxTcStyleManager::fixDatabaseOldStylesGeneral(ZcDbDatabase* db, const ZcDbObjectId& generalId) {
  KxDbTreeNode* general = OpenAs<KxDbTreeNode>(generalId, ZcDb::kForRead);
  if (general == nullptr) return 0;
  const ZcDbObjectId settingsId = general->at(CString(kNodeKey_General_Settings));
  // The version and the settings id are read together and the root is closed at once, because the
  // steps below open it again for write. The steps add up: a drawing at 0 runs all three, one at 1
  // runs the last two, and one at 3 or above runs none and only has its settings brought up to
  // date.
  const long version = general->data();
  general->close();

  if (version < 1) {
    if ((general = OpenAs<KxDbTreeNode>(generalId, ZcDb::kForWrite)) == nullptr) return 0;
    // The first step adds what such a drawing lacks: the table styles, the semantic data and the
    // object data. Nodes that are already there are kept by RepairNode.
    RepairNode(general, kStyleGeneralTableStyles, -1);
    general->close();
    KxDbTreeNode* tables = OpenAs<KxDbTreeNode>(styleRoot(kStyleGeneralTableStyles, db), ZcDb::kForWrite);
    if (tables == nullptr) return 0;
    for (StyleType type : {kStyleGeneralTableEntityPoint, kStyleGeneralTableEntityLine, kStyleGeneralTableEntityArea,
                           kStyleGeneralTableEntitySummary, kStyleGeneralTableSegment, kStyleGeneralTablePointOn})
      RepairNode(tables, type, -1);
    // Closed before the standard styles are made, as RepairTableStyle opens child nodes by a path
    // that leads through this one.
    tables->close();
    RepairTableStyle(*this, kStyleGeneralTableEntityPoint, db, true, false);
    RepairTableStyle(*this, kStyleGeneralTableEntityLine, db, true, true);
    RepairTableStyle(*this, kStyleGeneralTableEntityArea, db, true, true);
    for (StyleType type : {kStyleGeneralTableEntitySummary, kStyleGeneralTableSegment, kStyleGeneralTablePointOn})
      RepairTableStyle(*this, type, db, false, false);
    if ((general = OpenAs<KxDbTreeNode>(generalId, ZcDb::kForWrite)) == nullptr) return 0;
    RepairNode(general, kStyleGeneralSemanticData, -1);
    RepairNode(general, kStyleGeneralObjectData, -1);
    general->close();
    // The registry belongs to the semantic data node, so it can be made only after that node was
    // created and the root closed.
    MakeDefault(kStyleGeneralSemanticDataRegistry, L"", db);
    KxDbTreeNode* semantic = OpenAs<KxDbTreeNode>(styleRoot(kStyleGeneralSemanticData, db), ZcDb::kForWrite);
    if (semantic == nullptr) return 0;
    RepairNode(semantic, kStyleGeneralSemanticDataGroup, -1);
    semantic->close();
    MakeDefault(kStyleGeneralObjectData, L"Набор объектных данных", db);
  }
  if (version < 2) {
    KxDbTreeNode* tables = OpenAs<KxDbTreeNode>(styleRoot(kStyleGeneralTableStyles, db), ZcDb::kForWrite);
    if (tables == nullptr) return 0;
    // Index 4 puts the layer summary behind points, lines, areas and object summaries, which hold
    // 0 to 3, and in front of the segments. This is the same place it has in a newly built tree.
    RepairNode(tables, kStyleGeneralTableLayerSummary, 4);
    tables->close();
    RepairTableStyle(*this, kStyleGeneralTableLayerSummary, db, true, false);
  }
  if (version < 3) {
    KxDbTreeNode* tables = OpenAs<KxDbTreeNode>(styleRoot(kStyleGeneralTableStyles, db), ZcDb::kForWrite);
    if (tables == nullptr) return 0;
    RepairNode(tables, kStyleGeneralTableQTOSummary, 4);
    // Both nodes go in at index 4, so the second moves the first one down. When neither existed,
    // the detailed table ends at 4, the material summary at 5 and the layer summary at 6.
    RepairNode(tables, kStyleGeneralTableQTODetailed, 4);
    tables->close();
    RepairTableStyle(*this, kStyleGeneralTableQTOSummary, db, true, false);
    RepairTableStyle(*this, kStyleGeneralTableQTODetailed, db, true, false);
    if ((general = OpenAs<KxDbTreeNode>(generalId, ZcDb::kForWrite)) == nullptr) return 0;
    // The quantity folder comes before its registry and its group node, since both are placed
    // under it.
    RepairNode(general, kStyleGeneralQuantityData, -1);
    general->close();
    MakeDefault(kStyleGeneralQuantityDataRegistry, L"", db);
    KxDbTreeNode* quantity = OpenAs<KxDbTreeNode>(styleRoot(kStyleGeneralQuantityData, db), ZcDb::kForWrite);
    if (quantity == nullptr) return 0;
    RepairNode(quantity, kStyleGeneralQuantityDataGroup, -1);
    quantity->close();
  }

  // The settings are handled after the version steps, when the nodes and standard styles those
  // steps add are already in the drawing. This part runs for every version, including the current
  // one.
  if (settingsId.isNull()) {
    createSettingsGeneral(db, generalId);
  } else if (KxDbSettingsGeneral* settings = OpenAs<KxDbSettingsGeneral>(settingsId, ZcDb::kForWrite)) {
    settings->upgradeDefault(db);
    settings->close();
  }
  general = MustOpenNode(generalId, ZcDb::kForWrite, __LINE__);
  // Reached only when no step returned 0. After a failure the old number stays, so the next run
  // repeats the same steps, and nodes made in the meantime are left as they are.
  general->setData(kCurrentStyleVersionGeneral);
  general->close();
  return 1;
}

int KxTcStyleManager::fixDatabaseOldStylesTopoplan(ZcDbDatabase* db, const ZcDbObjectId& topoplanId) {
  KxDbTreeNode* topoplan = OpenAs<KxDbTreeNode>(topoplanId, ZcDb::kForRead);
  if (topoplan == nullptr) return 0;
  const ZcDbObjectId settingsId = topoplan->at(CString(kNodeKey_Topoplan_Settings));
  const long version = topoplan->data();
  topoplan->close();
  // Only the number 0 starts this step. Any other version goes straight to the settings.
  if (version == 0) {
    if ((topoplan = OpenAs<KxDbTreeNode>(topoplanId, ZcDb::kForWrite)) == nullptr) return 0;
    // Resets the branch caption to the one in the table, so that a drawing of this version shows
    // the same text as a new one.
    topoplan->setCaption(CString(FindKind(kStyleTopoplanRoot)->caption));
    topoplan->close();
    // The root is closed again before the additional styles are made, as the way to the slope node
    // leads through it.
    createAdditionalSlope2dObjectStyles(db);
  }
  if (settingsId.isNull()) {
    createSettingsTopoplan(db, topoplanId);
  } else if (KxDbSettingsTopoplan* settings = OpenAs<KxDbSettingsTopoplan>(settingsId, ZcDb::kForWrite)) {
    // Existing settings are upgraded in place, so the id entered in the root stays valid. New ones
    // are created only when the root has no entry.
    settings->upgradeDefault(db);
    settings->close();
  }
  topoplan = MustOpenNode(topoplanId, ZcDb::kForWrite, __LINE__);
  // The stamp ends the upgrade. A step that returned 0 earlier leaves the old number, and the
  // caption and slope styles are then handled again on the next run.
  topoplan->setData(kCurrentStyleVersionTopoplan);
  topoplan->close();
  return 1;
}
