/*
 * Builds, repairs and searches the civil branch of a drawing's style tree. One table of kinds
 * gives key, parent and caption of the nodes: createDatabase makes nodes from it, and styleRoot
 * climbs it to find them again. A new branch is made from the top down: nodes, standard table
 * styles, the settings that refer to them, and last the mark on the root node; an existing branch
 * goes to fixDatabaseOldStyles. Steps hand on ids and close their objects first, because an object
 * open for write cannot be opened a second time.
 */
#include "KxCvStyleManager.h"

#include "KxCvTreeEntry.h"
#include "KxDbSettingsCivil.h"
#include "KxDbTableDataCivilCommonArchitectural.h"
#include "KxDbTableDataCivilCommonLandscape.h"
#include "KxDbTableDataCivilCommonPavement.h"

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelDraggedState.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxRsExpression.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStStyleTree.h>
#include <db/Database.h>

#include <memory>

using M = KxCvStyleManager;
using namespace KxCv;

const wchar_t* const M::kNodeKey_Civil_Root = kxcv::kKeyCivilRoot;
const wchar_t* const M::kNodeKey_Common_Root = kxcv::kKeyCommonRoot;
const wchar_t* const M::kNodeKey_Common_Object_Styles = kxcv::kKeyCommonObjectStyles;
const wchar_t* const M::kNodeKey_Common_Label_Styles = kxcv::kKeyCommonLabelStyles;
const wchar_t* const M::kNodeKey_Common_Table_Styles = kxcv::kKeyCommonTableStyles;
const wchar_t* const M::kNodeKey_Common_Table_Pavement = kxcv::kKeyCommonTablePavement;
const wchar_t* const M::kNodeKey_Common_Table_Architectural = kxcv::kKeyCommonTableArchitectural;
const wchar_t* const M::kNodeKey_Common_Table_Landscape = kxcv::kKeyCommonTableLandscape;
const wchar_t* const M::kNodeKey_Grading_Root = kxcv::kKeyGradingRoot;
const wchar_t* const M::kNodeKey_Civil_Settings = kxcv::kKeyCivilSettings;

namespace {

// The nodes of the branch: type, key, the type of the parent (0: the
// "Styles" node), caption (null: never made) and sort flag; the type strings
// are made from the captions of the table kinds.
const KxStStyleKind kCivilKindRows[] = {
    {kStyleCivilRoot, kxcv::kKeyCivilRoot, kStyleUnknown, L"ГЕНПЛАН", 0, nullptr, nullptr},
    {kStyleCommonRoot, kxcv::kKeyCommonRoot, kStyleCivilRoot, L"Общие", 0, nullptr, nullptr},
    {kStyleCommonObject, kxcv::kKeyCommonObjectStyles, kStyleCommonRoot, nullptr, 0, nullptr, nullptr},
    {kStyleCommonLabel, kxcv::kKeyCommonLabelStyles, kStyleCommonRoot, nullptr, 0, nullptr, nullptr},
    {kStyleCommonTable, kxcv::kKeyCommonTableStyles, kStyleCommonRoot, L"Стили ведомостей", 0, nullptr, nullptr},
    {kStyleTablePavement, kxcv::kKeyCommonTablePavement, kStyleCommonTable, L"Тротуары, дорожки и площадки", 1,
     nullptr, nullptr},
    {kStyleTableArchitectural, kxcv::kKeyCommonTableArchitectural, kStyleCommonTable, L"Малые архитектурные формы", 1,
     nullptr, nullptr},
    {kStyleTableLandscape, kxcv::kKeyCommonTableLandscape, kStyleCommonTable, L"Элементы озеленения", 1, nullptr,
     nullptr},
    {kStyleGradingRoot, kxcv::kKeyGradingRoot, kStyleCivilRoot, nullptr, 0, nullptr, nullptr},
};

const KxStStyleKinds kCivilKinds(kCivilKindRows);

// Null for a type without a row in the table. CreateCivilChild and styleTypeString use the result
// unchecked, so they may be given only types that have a row.
const KxStStyleKind* FindCivilKind(StyleType type) { return kCivilKinds.find(type); }

// A range test: the three table types must stay next to each other in the enumeration, with
// pavement first and landscape last.
bool IsCivilTableType(StyleType type) { return type >= kStyleTablePavement && type <= kStyleTableLandscape; }

// The quiet way to open: a null id, a failed open and an object of another class all give null,
// and the caller decides what that means. A non-null result is open and must be closed by the
// caller.
template <class T>
T* OpenCivil(const ZcDbObjectId& id, ZcDb::OpenMode mode) {
  T* obj = nullptr;
  if (id.isNull() || zcdbOpenObject(obj, id, mode) != Zcad::eOk) return nullptr;
  return obj;
}

// A node of the branch that must exist, opened; one that does not open stops
// the host with the line of the step that needed it.
KxDbTreeNode* OpenCivilNodeOrStop(const ZcDbObjectId& id, ZcDb::OpenMode mode, int line) {
  KxDbTreeNode* node = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(node, id, mode);
  if (es != Zcad::eOk || node == nullptr) kxst::failStatus(L"KxCvStyleManager", line, es);
  return node;
}

// The style type of an object: a style or expression storage takes it from
// its owner (the key of the owning tree node, or the type of the owning
// object); a tree node from its own key. An owner that does not open stops
// the host.
StyleType StyleTypeOf(const ZcDbObjectId& id, int depth) {
  // A cycle of owners in a damaged drawing (an object owning itself, or two
  // objects owning each other) would recurse without end and overflow the
  // stack: a chain this deep ends here with no type.
  if (depth > 64) return kStyleUnknown;
  ZcDbObject* obj = OpenCivil<ZcDbObject>(id, ZcDb::kForRead);
  if (obj == nullptr) return kStyleUnknown;
  StyleType type = kStyleUnknown;
  if (obj->isKindOf(KxDbLabelStyle::desc()) || obj->isKindOf(KxDbTableStyle::desc()) ||
      obj->isKindOf(KxDbExpressionStorage::desc())) {
    // The owner's id is taken while the object is still open; after close the pointer may no
    // longer be used.
    const ZcDbObjectId ownerId = obj->ownerId();
    obj->close();
    if (ownerId.isNull()) return kStyleUnknown;
    ZcDbObject* owner = nullptr;
    const Zcad::ErrorStatus es = zcdbOpenObject(owner, ownerId, ZcDb::kForRead);
    if (es != Zcad::eOk || owner == nullptr) kxst::failStatus(L"KxCvStyleManager", 311, es);
    // isA asks for exactly KxDbTreeNode, which also justifies the cast below. Any other owner is
    // closed and examined in its turn, so a storage owned by a table style is resolved through
    // that style to the node above it. An owner that is neither a style, a storage nor a tree node
    // ends the climb with kStyleUnknown.
    if (owner->isA() != KxDbTreeNode::desc()) {
      owner->close();
      return StyleTypeOf(ownerId, depth + 1);
    }
    // For a style or storage only the three table kinds are offered to the key lookup; a tree node
    // asked about directly is looked up further down without this limit.
    type = static_cast<StyleType>(kCivilKinds.kindOfKey(static_cast<KxDbTreeNode*>(owner)->key(),
                                                        {kStyleTablePavement, kStyleTableArchitectural,
                                                         kStyleTableLandscape}));
    owner->close();
    return type;
  }
  if (obj->isA() == KxDbTreeNode::desc())
    type = static_cast<StyleType>(kCivilKinds.kindOfKey(static_cast<KxDbTreeNode*>(obj)->key()));
  obj->close();
  return type;
}

// The child node of the type made under an open parent (an existing child of
// the same key is kept).
ZcDbObjectId CreateCivilChild(KxDbTreeNode* parent, StyleType type) {
  // The type must have a row in the kinds table. The parent must be open for write and stays open;
  // the caller closes it before opening the child's own children.
  const KxStStyleKind* kind = FindCivilKind(type);
  return parent->create(CString(kind->key), CString(kind->caption), 0, kind->sort, -1);
}

// The "Civil" node's data set to 1 at the end of making or repairing.
int SetCivilData(const ZcDbObjectId& civilId, int line) {
  KxDbTreeNode* civil = OpenCivilNodeOrStop(civilId, ZcDb::kForWrite, line);
  civil->setData(1);
  civil->close();
  return 1;
}

}  // namespace

KxCvStyleManager& KxCvStyleManager::instance() {
  static KxCvStyleManager manager;
  return manager;
}

KxCvStyleManager::~KxCvStyleManager() = default;

// --- lookups ---

ZcDbObjectId KxCvStyleManager::root(ZcDbDatabase* db) const { return kxcv::stylesPath(db, {kxcv::kKeyCivilRoot}); }

ZcDbObjectId KxCvStyleManager::rootCommon(ZcDbDatabase* db) const {
  return kxcv::treeEntry(root(db), kxcv::kKeyCommonRoot);
}

ZcDbObjectId KxCvStyleManager::settings(ZcDbDatabase* db) const {
  return kxcv::treeEntry(root(db), kxcv::kKeyCivilSettings);
}

namespace {

// The line that names the opening of a type's parent node when it stops the
// host.
int CivilParentLine(StyleType type) {
  // The number goes into the stop message and tells which step of styleRoot failed. Types without
  // a case of their own, such as kStyleGradingRoot, share 236.
  switch (type) {
    case kStyleCommonObject: return 203;
    case kStyleCommonLabel: return 209;
    case kStyleCommonTable: return 215;
    case kStyleTablePavement: return 220;
    case kStyleTableArchitectural: return 225;
    case kStyleTableLandscape: return 230;
    default: return 236;
  }
}

// The entry `key` of a node that must open: one that does not stops the host
// with `line`.
ZcDbObjectId CivilEntryOrStop(const ZcDbObjectId& nodeId, const wchar_t* key, int line) {
  // Opened only to prove that the node is there, and closed at once; the lookup then works from
  // the id.
  OpenCivilNodeOrStop(nodeId, ZcDb::kForRead, line)->close();
  return kxcv::treeEntry(nodeId, key);
}

}  // namespace

// Climbs the parent column up to one of the two roots and looks up one key per level on the way
// back. For kStyleTablePavement the parent is kStyleCommonTable, whose parent is kStyleCommonRoot:
// rootCommon gives the first node, which must open (215), its entry is the table styles node,
// which must open too (220), and the entry of that one is the result. The last entry itself is not
// opened, so a node that was never made is not noticed here. A type without a row gives a null id.
ZcDbObjectId KxCvStyleManager::styleRoot(KxCv::StyleType type, ZcDbDatabase* db) const {
  if (type == kStyleCivilRoot) return root(db);
  if (type == kStyleCommonRoot) return rootCommon(db);
  const KxStStyleKind* kind = FindCivilKind(type);
  if (kind == nullptr) return ZcDbObjectId::kNull;
  return CivilEntryOrStop(styleRoot(static_cast<StyleType>(kind->parent), db), kind->key, CivilParentLine(type));
}

ZcDbObjectId KxCvStyleManager::styleStandard(KxCv::StyleType type, ZcDbDatabase* db) const {
  return CivilEntryOrStop(styleRoot(type, db), kxcv::kNameStandard, 249);
}

ZcDbObjectId KxCvStyleManager::styleByName(KxCv::StyleType type, const CString& name, ZcDbDatabase* db) const {
  // Only the node has to open; whether the name was found is for the caller to check on the
  // returned id.
  return CivilEntryOrStop(styleRoot(type, db), name.GetString(), 260);
}

ZcDbObjectId KxCvStyleManager::styleExpressionStorage(KxCv::StyleType type, ZcDbDatabase* db) const {
  const ZcDbObjectId nodeId = styleRoot(type, db);
  OpenCivilNodeOrStop(nodeId, ZcDb::kForRead, 269)->close();
  return kxst::treeExpressionStorage(nodeId);
}

ZcDbObjectId KxCvStyleManager::styleDefault(KxCv::StyleType type, ZcDbDatabase* db) const {
  // The settings keep a default style for table types only, so other types leave before the
  // settings are opened. For a table type, settings that do not open stop the host.
  if (!IsCivilTableType(type)) return ZcDbObjectId::kNull;
  KxDbSettingsCivil* settings = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(settings, this->settings(db), ZcDb::kForRead);
  if (es != Zcad::eOk || settings == nullptr) kxst::failStatus(L"KxCvStyleManager", 289, es);
  const ZcDbObjectId id = settings->styleId(type);
  settings->close();
  return id;
}

KxCv::StyleType KxCvStyleManager::styleType(const ZcDbObjectId& id) const { return StyleTypeOf(id, 0); }

CString KxCvStyleManager::styleTypeString(KxCv::StyleType type) {
  if (!IsCivilTableType(type)) return CString(L"Неизвестный стиль");
  // The caption of the kinds table completes the text, for example "Стиль общей ведомости генплана
  // - Элементы озеленения" for kStyleTableLandscape. A changed caption therefore changes the type
  // string of styles made later.
  return CString(L"Стиль общей ведомости генплана - ") + FindCivilKind(type)->caption;
}

CString KxCvStyleManager::styleHelpTheme(KxCv::StyleType) { return CString(L".htm"); }

// --- default objects ---

ZcDbObjectId KxCvStyleManager::createDefault(KxCv::StyleType type, const CString& name, ZcDbDatabase* db) {
  return IsCivilTableType(type) ? createDefaultCivilTableStyle(type, name, db) : ZcDbObjectId::kNull;
}

// Returns a new style that is not yet in any drawing: the caller owns it until it is entered in a
// node. The type string and updateCreated are applied here, so the three methods that fill in the
// columns leave them out. Null for a type that is not a table type.
KxDbTableStyle* KxCvStyleManager::createDefaultTableStyle(KxCv::StyleType type, const CString& name) const {
  KxDbTableStyle* style = nullptr;
  switch (type) {
    case kStyleTablePavement: style = createDefaultTableStylePavement(name); break;
    case kStyleTableArchitectural: style = createDefaultTableStyleArchitectural(name); break;
    case kStyleTableLandscape: style = createDefaultTableStyleLandscape(name); break;
    default: return nullptr;
  }
  style->setTypeString(styleTypeString(type));
  style->updateCreated(1);
  return style;
}

// Accepts any type, but styleTypeString knows only the table types, so a label type gets the text
// for an unknown style. The caller owns the result.
KxDbLabelStyle* KxCvStyleManager::createDefaultLabelStyle(KxCv::StyleType type, const CString& name) const {
  auto* style = new KxDbLabelStyle();
  style->setName(name);
  style->layout().useScale().setValue(true);
  style->draggedState().canBeDragged().setValue(true);
  style->setTypeString(styleTypeString(type));
  style->updateCreated(1);
  return style;
}

// Sets the name alone: unlike createDefaultLabelStyle it leaves scale use, dragging and the type
// string as the constructor set them, and does not call updateCreated.
KxDbLabelStyle* KxCvStyleManager::createDefaultLabelStyleNone(const CString& name) const {
  auto* style = new KxDbLabelStyle();
  style->setName(name);
  return style;
}

KxDbTableStyle* KxCvStyleManager::createDefaultTableStylePavement(const CString& name) const {
  auto* style = new KxDbTableStyle();
  style->setName(name);
  KxDbTableDataCivilCommonPavement::makeDefaultTableStyle(style);
  return style;
}

KxDbTableStyle* KxCvStyleManager::createDefaultTableStyleArchitectural(const CString& name) const {
  auto* style = new KxDbTableStyle();
  style->setName(name);
  KxDbTableDataCivilCommonArchitectural::makeDefaultTableStyle(style);
  return style;
}

KxDbTableStyle* KxCvStyleManager::createDefaultTableStyleLandscape(const CString& name) const {
  auto* style = new KxDbTableStyle();
  style->setName(name);
  KxDbTableDataCivilCommonLandscape::makeDefaultTableStyle(style);
  return style;
}

namespace {

// The style `make` returns entered in the node `nodeId` under `name` when the
// name is free (made only then), and the node given its expression storage;
// false when the node does not open or there is no drawing (nothing made).
template <class Make>
bool CivilEnterInNode(const ZcDbObjectId& nodeId, const CString& name, ZcDbDatabase* db, ZcDbObjectId& id, Make make) {
  KxDbTreeNode* node = OpenCivil<KxDbTreeNode>(nodeId, ZcDb::kForWrite);
  // The node may have opened although there is no drawing, so it is closed before leaving; left
  // open for write it would block later opens.
  if (node == nullptr || db == nullptr) {
    if (node != nullptr) node->close();
    return false;
  }
  // The name is tested before make runs, so no style is created that would have no place. When the
  // name is taken, id keeps the value the caller gave it.
  if (node->at(name).isNull()) id = kxst::enterInFolder(node, name, make(), db);
  node->close();
  // Works from the node's id, so it has to wait until the node is closed. It also runs when the
  // name was already taken, which gives an older node its storage.
  kxst::addExpressionStorage(nodeId, db);
  return true;
}

}  // namespace

// Returns the id of the new style, or a null id when the name is already taken or the node does
// not open. The expression step follows only after CivilEnterInNode reports success, since it
// needs the storage added there. A type that is not a table type must not come here, as
// createDefaultTableStyle would give null; createDefault filters those out.
ZcDbObjectId KxCvStyleManager::createDefaultCivilTableStyle(KxCv::StyleType type, const CString& name,
                                                            ZcDbDatabase* db) {
  const ZcDbObjectId nodeId = styleRoot(type, db);
  ZcDbObjectId id;
  if (CivilEnterInNode(nodeId, name, db, id, [&] { return createDefaultTableStyle(type, name); }))
    createDefaultExpressStorageExpression(type, nodeId, db);
  return id;
}

ZcDbObjectId KxCvStyleManager::createDefaultCivilLabelStyle(KxCv::StyleType type, const CString& name,
                                                            ZcDbDatabase* db) {
  ZcDbObjectId id;
  // The outcome is not tested because id stays null whenever no style was entered.
  CivilEnterInNode(styleRoot(type, db), name, db, id, [&] { return createDefaultLabelStyle(type, name); });
  return id;
}

void KxCvStyleManager::createDefaultExpressStorage(const ZcDbObjectId& nodeId, ZcDbDatabase* db) {
  kxst::addExpressionStorage(nodeId, db);
}

void KxCvStyleManager::createDefaultExpressStorageExpression(KxCv::StyleType type, const ZcDbObjectId& nodeId,
                                                             ZcDbDatabase*) {
  // Only the pavement schedule gets a ready-made expression; for other types the storage is left
  // as it is.
  if (type != kStyleTablePavement) return;
  KxDbTreeNode* node = OpenCivil<KxDbTreeNode>(nodeId, ZcDb::kForRead);
  if (node == nullptr) return;
  const ZcDbObjectId storageId = node->expressionStorageId();
  // Only the storage id is needed from the node, so it is closed before the storage is opened for
  // write.
  node->close();
  KxDbExpressionStorage* storage = OpenCivil<KxDbExpressionStorage>(storageId, ZcDb::kForWrite);
  if (storage == nullptr) return;
  if (KxRsExpression* expression = storage->append(CString(L"Объем"))) {
    // The pieces join to "{Площадь покрытия} * 1.0": the factor 1.0 leaves the number as it is, so
    // 12.5 stays 12.5, and the next line gives the result the volume type.
    expression->setExpression(CString(L"{") + L"Площадь покрытия" + L"} * 1.0");
    expression->setType(KxSt::kValueVolume);
  }
  storage->close();
}

// --- the branch ---

int KxCvStyleManager::createDatabase(ZcDbDatabase* db) {
  if (db == nullptr) return 0;
  KxDbTreeNode* styles = OpenCivil<KxDbTreeNode>(kxstGetStylesRoot(db), ZcDb::kForWrite);
  if (styles == nullptr) return 0;
  ZcDbObjectId civilId;
  // An existing branch is never built a second time. The "Styles" node is closed first, because
  // the repair opens nodes of its own.
  if (styles->at(CString(kxcv::kKeyCivilRoot), civilId) != 0 && !civilId.isNull()) {
    styles->close();
    return fixDatabaseOldStyles(db, civilId);
  }
  civilId = CreateCivilChild(styles, kStyleCivilRoot);
  styles->close();
  KxDbTreeNode* civil = OpenCivilNodeOrStop(civilId, ZcDb::kForWrite, 77);
  const ZcDbObjectId commonId = CreateCivilChild(civil, kStyleCommonRoot);
  civil->close();
  KxDbTreeNode* common = OpenCivilNodeOrStop(commonId, ZcDb::kForWrite, 83);
  const ZcDbObjectId tablesId = CreateCivilChild(common, kStyleCommonTable);
  common->close();
  // From here a failure returns 0 instead of stopping the host. The mark on the civil node is then
  // not set, but the nodes made so far remain, so the next call finds the branch and takes the
  // repair path.
  KxDbTreeNode* tables = OpenCivil<KxDbTreeNode>(tablesId, ZcDb::kForWrite);
  if (tables == nullptr) return 0;
  for (StyleType type : {kStyleTablePavement, kStyleTableArchitectural, kStyleTableLandscape})
    CreateCivilChild(tables, type);
  // Must come before the styles are made: styleRoot opens this same node for read, which fails
  // while it is open for write and would stop the host.
  tables->close();
  for (StyleType type : {kStyleTablePavement, kStyleTableArchitectural, kStyleTableLandscape})
    createDefaultCivilTableStyle(type, CString(kxcv::kNameStandard), db);
  civil = OpenCivilNodeOrStop(civilId, ZcDb::kForRead, 120);
  const ZcDbObjectId settingsId = civil->at(CString(kxcv::kKeyCivilSettings));
  // Closed before createSettings, which opens the same node for write to enter the new object.
  civil->close();
  if (settingsId.isNull()) {
    if (createSettings(db, civilId) == 0) return 0;
  } else if (KxDbSettingsCivil* civilSettings = OpenCivil<KxDbSettingsCivil>(settingsId, ZcDb::kForWrite)) {
    civilSettings->upgradeDefault(db);
    civilSettings->close();
  }
  // The mark is set last, so it is reached only after the settings step has not failed.
  return SetCivilData(civilId, 140);
}

// Both callers close the civil node before calling, because it is opened for write here. Returns 1
// only when the settings are in the drawing and entered under their key.
int KxCvStyleManager::createSettings(ZcDbDatabase* db, const ZcDbObjectId& civilId) {
  auto settingsObject = std::make_unique<KxDbSettingsCivil>(db);
  // The defaults name the standard styles of the drawing being prepared.
  settingsObject->createDefault(db);
  ZcDbObjectId id;
  // Until the drawing accepts the object the unique_ptr owns it and deletes it on this way out.
  if (db->addZcDbObject(id, settingsObject.get()) != Zcad::eOk) return 0;
  // Now the drawing owns the object, so the pointer is released, not deleted. A newly added object
  // stays open until it is closed.
  settingsObject.release()->close();
  KxDbTreeNode* civil = OpenCivil<KxDbTreeNode>(civilId, ZcDb::kForWrite);
  if (civil == nullptr) return 0;
  civil->setAt(CString(kxcv::kKeyCivilSettings), id, true);
  civil->close();
  return 1;
}

// Covers the settings and the mark only: missing settings are created, present ones are brought up
// to date by upgradeDefault. Style nodes and styles of the existing branch are neither made nor
// changed by this method itself.
int KxCvStyleManager::fixDatabaseOldStyles(ZcDbDatabase* db, const ZcDbObjectId& civilId) {
  KxDbTreeNode* civil = OpenCivil<KxDbTreeNode>(civilId, ZcDb::kForRead);
  if (civil == nullptr) return 0;
  const ZcDbObjectId settingsId = civil->at(CString(kxcv::kKeyCivilSettings));
  // Both ways on need the node closed: createSettings and SetCivilData each open it for write.
  civil->close();
  if (settingsId.isNull()) {
    createSettings(db, civilId);
  } else if (KxDbSettingsCivil* civilSettings = OpenCivil<KxDbSettingsCivil>(settingsId, ZcDb::kForWrite)) {
    civilSettings->upgradeDefault(db);
    civilSettings->close();
  }
  return SetCivilData(civilId, 618);
}
