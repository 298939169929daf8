/*
 * Finds, creates and classifies the alignment and corridor styles that a drawing keeps in a tree
 * of keyed folders. Lookups go from the styles root to the module root, the alignment or corridor
 * node and then the folder of a kind, whose key comes from the table kKinds. Creation follows the
 * same path, then builds an object, adds it to the database and enters it in the folder under its
 * name. createDatabase sets up the whole tree, and its order matters because each step looks up
 * folders made by an earlier one. Nodes are opened and closed by hand, so each return path has to
 * close what it opened.
 */
#include "KxAgStyleManager.h"

#include "KxAgAppInternal.h"

#include "KxDbAlignmentErrorStyle.h"
#include "KxDbAlignmentLabelSet.h"
#include "KxDbAlignmentStyle.h"
#include "KxDbCorridorStylePolyline.h"
#include "KxDbCorridorStyleSet.h"
#include "KxDbCorridorStyleSurface.h"
#include "KxDbSettingsAlignment.h"
#include "KxDbTableDataAlignmentAlongPoint.h"
#include "KxDbTableDataAlignmentEntity.h"
#include "KxDbTableDataAlignmentPI.h"
#include "KxDbTableDataAlignmentSegment.h"

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStStyleTree.h>
#include <db/Database.h>

// These keys are stored in drawings and used for every lookup by key, so a changed string would no
// longer find the nodes of existing drawings.
const wchar_t* const KxAgStyleManager::kNodeKey_Module_Root = L"Alignments_Root";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Root = L"Alignment";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Object_Styles = L"Alignment_Object_Styles";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Label_Styles = L"Alignment_Label_Styles";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Label_Set = L"Alignment_Label_Set";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Label_Station = L"Alignment_Label_Station";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Label_HGP = L"Alignment_Label_HGP";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Label_PI = L"Alignment_Label_PI";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Label_Equation = L"Alignment_Label_Equation";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Label_Profile_VGP = L"Alignment_Label_Profile_VGP";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Label_Profile_PVI = L"Alignment_Label_Profile_PVI";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Label_SO = L"Alignment_Label_SO";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Label_Point_On = L"Alignment_Label_Point_On";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Label_Tangent = L"Alignment_Label_Tangent";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Label_Curve = L"Alignment_Label_Curve";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Label_Spiral = L"Alignment_Label_Spiral";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Label_Break = L"Alignment_Label_Break";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Table_Styles = L"Alignment_Table_Styles";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Table_Entity = L"Alignment_Table_Entity";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Table_PI = L"Alignment_Table_PI";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Table_Segment = L"Alignment_Table_Segment";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Table_Along_Point = L"Alignment_Table_Along_Point";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Error_Styles = L"Alignment_Error_Styles";
const wchar_t* const KxAgStyleManager::kNodeKey_Alignment_Settings = L"Alignment_Settings";
// The name under which createDatabase makes the first style of each kind and by which
// styleStandard finds it again.
const wchar_t* const KxAgStyleManager::s_strNameStandard = L"Стандартный";
// This name and the two below belong to the extra styles made by
// createAdditionalAlignmentLabelStyles beside the standard ones.
const wchar_t* const KxAgStyleManager::s_strNameStationStartEnd = L"Начало и Конец";
const wchar_t* const KxAgStyleManager::s_strNameHGPCaseTangentCurve = L"Переход Прямая - Кривая";
const wchar_t* const KxAgStyleManager::s_strNameHGPCaseTangentSpiral = L"Переход Прямая - Клотоида";

namespace {

using M = KxAgStyleManager;

// The keys of the corridor folders, found only in drawings that carry them.
constexpr const wchar_t* kSmCorridor = L"Corridor";
constexpr const wchar_t* kSmCorridorStyleSet = L"Corridor_Style_Set";
constexpr const wchar_t* kSmCorridorPolyline = L"Corridor_Polyline";
constexpr const wchar_t* kSmCorridorSurface = L"Corridor_Surface";

// The table of kinds: code, folder key, no parent (the folders are found by
// styleRoot), folder caption (null for the corridor folders, never made
// here), sort flag, kind caption (null: unknown), help.
const KxStStyleKind kKindRows[] = {
    {KxAg::kStyleModuleRoot, M::kNodeKey_Module_Root, 0, L"ТРАССЫ", 0, nullptr, L""},
    {KxAg::kStyleAlignmentRoot, M::kNodeKey_Alignment_Root, 0, L"Трасса", 0, nullptr, L""},
    {KxAg::kStyleAlignmentObject, M::kNodeKey_Alignment_Object_Styles, 0, L"Стили трассы", 1, L"Стиль трассы",
     L"trass_style.htm"},
    {KxAg::kStyleLabelFolder, M::kNodeKey_Alignment_Label_Styles, 0, L"Стили подписей", 0, nullptr, L""},
    {KxAg::kStyleLabelSet, M::kNodeKey_Alignment_Label_Set, 0, L"Наборы подписей", 1, L"Набор подписей трассы",
     L"trass_podp1.htm"},
    {KxAg::kStyleLabelStation, M::kNodeKey_Alignment_Label_Station, 0, L"Пикет", 1,
     L"Стиль подписей трассы - Пикет", L"trass_podp1.htm"},
    {KxAg::kStyleLabelHGP, M::kNodeKey_Alignment_Label_HGP, 0, L"Точка геометрии", 1,
     L"Стиль подписей трассы - Точка геометрии", L"trass_podp1.htm"},
    {KxAg::kStyleLabelPI, M::kNodeKey_Alignment_Label_PI, 0, L"Вершина угла", 1,
     L"Стиль подписей трассы - Вершина угла", L"ugol_tr.htm"},
    {KxAg::kStyleLabelEquation, M::kNodeKey_Alignment_Label_Equation, 0, L"Резаный пикет", 1,
     L"Стиль подписей трассы - Резаный пикет", L"trass_podp1.htm"},
    {KxAg::kStyleLabelProfileVGP, M::kNodeKey_Alignment_Label_Profile_VGP, 0, L"Профиль - Точка геометрии", 1,
     L"Стиль подписей трассы - Профиль - Точка геометрии", L"trass_podp1.htm"},
    {KxAg::kStyleLabelProfilePVI, M::kNodeKey_Alignment_Label_Profile_PVI, 0, L"Профиль - Уклоноуказатель", 1,
     L"Стиль подписей трассы - Профиль - Уклоноуказатель", L"trass_podp1.htm"},
    {KxAg::kStyleLabelSO, M::kNodeKey_Alignment_Label_SO, 0, L"Пикет - Смещение", 1,
     L"Стиль подписей трассы - Пикет - Смещение", L"trass_podp2.htm"},
    {KxAg::kStyleLabelPointOn, M::kNodeKey_Alignment_Label_Point_On, 0, L"Точка на трассе", 1,
     L"Стиль подписей трассы - Точка на трассе", L"point_tr.htm"},
    {KxAg::kStyleLabelTangent, M::kNodeKey_Alignment_Label_Tangent, 0, L"Прямая", 1,
     L"Стиль подписей трассы - Прямая", L"segm_tr.htm"},
    {KxAg::kStyleLabelCurve, M::kNodeKey_Alignment_Label_Curve, 0, L"Кривая", 1, L"Стиль подписей трассы - Кривая",
     L"segm_tr.htm"},
    {KxAg::kStyleLabelSpiral, M::kNodeKey_Alignment_Label_Spiral, 0, L"Клотоида", 1,
     L"Стиль подписей трассы - Клотоида", L"segm_tr.htm"},
    {KxAg::kStyleLabelBreak, M::kNodeKey_Alignment_Label_Break, 0, L"Излом", 1, L"Стиль подписей трассы - Излом",
     L"segm_tr.htm"},
    {KxAg::kStyleTableFolder, M::kNodeKey_Alignment_Table_Styles, 0, L"Стили ведомостей", 0, nullptr, L""},
    {KxAg::kStyleTableEntity, M::kNodeKey_Alignment_Table_Entity, 0, L"Разбивочная", 1,
     L"Стиль ведомостей трассы - Разбивочная", L".htm"},
    {KxAg::kStyleTablePI, M::kNodeKey_Alignment_Table_PI, 0, L"Углы поворота", 1,
     L"Стиль ведомостей трассы - Углы поворота", L".htm"},
    {KxAg::kStyleTableSegment, M::kNodeKey_Alignment_Table_Segment, 0, L"Элементы плана", 1,
     L"Стиль ведомостей трассы - Элементы плана", L".htm"},
    {KxAg::kStyleTableAlongPoint, M::kNodeKey_Alignment_Table_Along_Point, 0, L"Объекты вдоль трассы", 1,
     L"Стиль ведомостей трассы - Объекты вдоль трассы", L"tabl_align_along.htm"},
    {KxAg::kStyleError, M::kNodeKey_Alignment_Error_Styles, 0, L"Контроль нарушений", 1,
     L"Стиль отображения нарушений трассы", L"trass_error.htm"},
    {KxAg::kStyleCorridorRoot, kSmCorridor, 0, nullptr, 0, nullptr, L""},
    {KxAg::kStyleCorridorSet, kSmCorridorStyleSet, 0, nullptr, 0, L"Набор стилей коридора",
     L"style_corridor.htm"},
    {KxAg::kStyleCorridorPolyline, kSmCorridorPolyline, 0, nullptr, 0, L"Стиль объекта коридора - Струна",
     L"style_corridor.htm"},
    {KxAg::kStyleCorridorSurface, kSmCorridorSurface, 0, nullptr, 0,
     L"Стиль объекта коридора - Поверхность", L"style_corridor.htm"},
};

// Defined after the rows it reads, so within this file they are initialised first. Folder
// creation, key lookups, type strings and help topics all go through it.
const KxStStyleKinds kKinds(kKindRows);

// The source name passed with the line number when a failure stops the host.
constexpr const wchar_t* kSmSource = L"KxAgStyleManager";

// The node opened for read, which must open: a failed open stops the host
// with the line of the caller, except where the drawing's own data caused
// it (see kxag::isDrawingDamage); then null, since stopping the host over a
// damaged tree (or a drawing without one) would end the session.
KxDbTreeNode* SmOpenNode(const ZcDbObjectId& nodeId, int line) {
  KxDbTreeNode* node = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(node, nodeId, ZcDb::kForRead); es != Zcad::eOk) {
    // Tested before failStatus, because damage in the drawing is an expected outcome that callers
    // handle as null.
    if (kxag::isDrawingDamage(es)) return nullptr;
    kxst::failStatus(kSmSource, line, es);
  }
  return node;
}

// The entry `key` of a node that must open; null when it is missing.
ZcDbObjectId SmEntry(const ZcDbObjectId& nodeId, const CString& key, int line) {
  // The caller's line is passed through, so a failure is reported where the lookup was asked for
  // and not here.
  KxDbTreeNode* node = SmOpenNode(nodeId, line);
  if (node == nullptr) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = node->at(key);
  node->close();
  return id;
}

// Creates the folders of the given kinds in a node, in order.
int CreateFolders(const ZcDbObjectId& parentId, std::initializer_list<int> types) {
  // Callers treat a result of 0 as failure and stop, since later steps need these folders.
  return kKinds.createNodes(parentId, types, false);
}

}  // namespace

KxAgStyleManager::~KxAgStyleManager() = default;

// --- lookups ---

ZcDbObjectId KxAgStyleManager::root(ZcDbDatabase* db) const {
  const ZcDbObjectId styles = kxstGetStylesRoot(db);
  KxDbTreeNode* node = nullptr;
  // The null test comes first, so no open is tried in a drawing without a styles root; here any
  // failed open gives null and does not stop the host.
  if (styles.isNull() || zcdbOpenObject(node, styles, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  // Trees saved before the module root kept the alignment node directly
  // under the styles root.
  if (node->at(CString(kNodeKey_Module_Root), id) == 0 || id.isNull()) id = styles;
  node->close();
  return id;
}

// Works for both tree layouts, because root returns whichever node should hold the alignment
// entry.
ZcDbObjectId KxAgStyleManager::alignmentRoot(ZcDbDatabase* db) const {
  return kxst::treeEntry(root(db), kNodeKey_Alignment_Root);
}

// createDatabase makes no corridor folders, so this finds something just in drawings that already
// carry them.
ZcDbObjectId KxAgStyleManager::corridorRoot(ZcDbDatabase* db) const {
  return kxst::treeEntry(root(db), kSmCorridor);
}

// The settings object is an entry of the alignment node, beside the style folders, and not a
// folder itself.
ZcDbObjectId KxAgStyleManager::settings(ZcDbDatabase* db) const {
  return kxst::treeEntry(alignmentRoot(db), kNodeKey_Alignment_Settings);
}

// Finds the folder in steps by first finding its parent. For kStyleLabelCurve the parent is the
// folder of kStyleLabelFolder, which is sought in the alignment node; the entry
// "Alignment_Label_Curve" is then read from it. The recursion is one level deep, since the folder
// types go straight to alignmentRoot.
ZcDbObjectId KxAgStyleManager::styleRoot(KxAg::StyleType type, ZcDbDatabase* db) const {
  if (type == KxAg::kStyleAlignmentRoot) return alignmentRoot(db);
  if (type == KxAg::kStyleCorridorRoot) return corridorRoot(db);
  // The range tests below depend on the order of the enum: label kinds run from kStyleLabelSet to
  // kStyleLabelBreak, table and corridor kinds likewise between their first and last. A new kind
  // has to be placed inside its range. kStyleModuleRoot fits none of the branches and gives null.
  ZcDbObjectId parent;
  if (type == KxAg::kStyleAlignmentObject || type == KxAg::kStyleLabelFolder || type == KxAg::kStyleTableFolder ||
      type == KxAg::kStyleError)
    parent = alignmentRoot(db);
  else if (type >= KxAg::kStyleLabelSet && type <= KxAg::kStyleLabelBreak)
    parent = styleRoot(KxAg::kStyleLabelFolder, db);
  else if (type >= KxAg::kStyleTableEntity && type <= KxAg::kStyleTableAlongPoint)
    parent = styleRoot(KxAg::kStyleTableFolder, db);
  else if (type >= KxAg::kStyleCorridorSet && type <= KxAg::kStyleCorridorSurface)
    parent = corridorRoot(db);
  else
    return ZcDbObjectId::kNull;
  // The result of find is used without a test, so each type that the branches above let through
  // needs a row in kKindRows.
  return SmEntry(parent, CString(kKinds.find(type)->key), __LINE__);
}

ZcDbObjectId KxAgStyleManager::styleStandard(KxAg::StyleType type, ZcDbDatabase* db) const {
  return SmEntry(styleRoot(type, db), CString(s_strNameStandard), __LINE__);
}

// A name that the folder does not hold gives null, while a folder that cannot be opened is handled
// by the rules of SmOpenNode.
ZcDbObjectId KxAgStyleManager::styleByName(KxAg::StyleType type, const CString& name, ZcDbDatabase* db) const {
  return SmEntry(styleRoot(type, db), name, __LINE__);
}

// The default is the id kept for the type in the drawing's settings object; it need not be the
// standard style, and the kind's folder is not consulted.
ZcDbObjectId KxAgStyleManager::styleDefault(KxAg::StyleType type, ZcDbDatabase* db) const {
  KxDbSettingsAlignment* settingsObject = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(settingsObject, settings(db), ZcDb::kForRead); es != Zcad::eOk) {
    // A drawing without settings object, or with an erased or foreign
    // object in its place (see kxag::isDrawingDamage): no default, rather
    // than stopping the host over what the drawing holds.
    if (kxag::isDrawingDamage(es)) return ZcDbObjectId::kNull;
    kxst::failStatus(kSmSource, __LINE__, es);
  }
  // Read before the close, since the settings object may not be used after it.
  const ZcDbObjectId id = settingsObject->styleId(type);
  settingsObject->close();
  return id;
}

ZcDbObjectId KxAgStyleManager::styleExpressionStorage(KxAg::StyleType type, ZcDbDatabase* db) const {
  // Leaves early in a drawing without a styles tree, so that SmOpenNode, which may stop the host,
  // is not reached for such a drawing.
  if (root(db).isNull()) return ZcDbObjectId::kNull;
  KxDbTreeNode* folder = SmOpenNode(styleRoot(type, db), __LINE__);
  if (folder == nullptr) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = folder->expressionStorageId();
  folder->close();
  return id;
}

namespace {

// The kind of an object; `chain` holds the objects whose kind is being
// sought through their owners, the object itself last.
KxAg::StyleType SmStyleType(const ZcDbObjectId& id, ZcDbObjectIdArray& chain) {
  ZcDbObject* obj = nullptr;
  // An id that is null or cannot be opened has no kind; unlike an owner's failed open further
  // down, this does not stop the host, whatever the status.
  if (id.isNull() || zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return KxAg::kStyleUnknown;
  // Entered before the owner is examined, so an object that names itself as owner is already found
  // in the chain.
  chain.append(id);
  ZcRxClass* cls = obj->isA();
  KxAg::StyleType type = KxAg::kStyleUnknown;
  // The classes in these branches are compared by identity, so a derived class does not match.
  // Label styles, table styles and expression storages are tested with isKindOf and include
  // derived classes.
  if (cls == KxDbAlignmentStyle::desc()) {
    type = KxAg::kStyleAlignmentObject;
  } else if (cls == KxDbAlignmentErrorStyle::desc()) {
    type = KxAg::kStyleError;
  } else if (cls == KxDbAlignmentLabelSet::desc()) {
    type = KxAg::kStyleLabelSet;
  } else if (cls == KxDbCorridorStylePolyline::desc()) {
    type = KxAg::kStyleCorridorPolyline;
  } else if (cls == KxDbCorridorStyleSurface::desc()) {
    type = KxAg::kStyleCorridorSurface;
  } else if (cls == KxDbCorridorStyleSet::desc()) {
    type = KxAg::kStyleCorridorSet;
  } else if (obj->isKindOf(KxDbLabelStyle::desc()) || obj->isKindOf(KxDbTableStyle::desc()) ||
             obj->isKindOf(KxDbExpressionStorage::desc())) {
    // The kind of the folder (or of the style) that owns it.
    const ZcDbObjectId ownerId = obj->ownerId();
    // Owners that lead back to an object already on the way (a style that
    // names itself or another style of the chain as owner: a damaged
    // record) would send the search round without end, until the stack
    // overflows: such a chain gives 0.
    if (ownerId.isNull() || chain.contains(ownerId)) {
      // The early returns in this branch close the object themselves, because they skip the common
      // close at the end.
      obj->close();
      return KxAg::kStyleUnknown;
    }
    ZcDbObject* owner = nullptr;
    if (const Zcad::ErrorStatus es = zcdbOpenObject(owner, ownerId, ZcDb::kForRead); es != Zcad::eOk) {
      obj->close();
      // An erased or unknown owner is what a damaged drawing holds: stopping
      // the host over it would end the session.
      if (kxag::isDrawingDamage(es)) return KxAg::kStyleUnknown;
      kxst::failStatus(kSmSource, __LINE__, es);
    }
    // The owner is another object and not a folder, so its kind is sought instead. A label style
    // owned by a style in the curve folder thus gives kStyleLabelCurve after one more round.
    if (owner->isA() != KxDbTreeNode::desc()) {
      // Both objects are closed before the recursion, so a long chain does not keep them open and
      // the next round can open the owner afresh.
      owner->close();
      obj->close();
      return SmStyleType(ownerId, chain);
    }
    type = static_cast<KxAg::StyleType>(
        kKinds.kindOfKeyWhere(static_cast<KxDbTreeNode*>(owner)->key(), [](int t) {
          // Narrows the search to label and table kinds. The range starts at kStyleLabelStation,
          // so a label style in the folder of label sets is not taken for a label set.
          return (t >= KxAg::kStyleLabelStation && t <= KxAg::kStyleLabelBreak) ||
                 (t >= KxAg::kStyleTableEntity && t <= KxAg::kStyleTableAlongPoint);
        }));
    owner->close();
  } else if (cls == KxDbTreeNode::desc()) {
    // Every folder and kind has a key of its own.
    type = static_cast<KxAg::StyleType>(kKinds.kindOfKey(static_cast<KxDbTreeNode*>(obj)->key()));
  }
  obj->close();
  return type;
}

}  // namespace

// Each call starts with an empty chain; it serves just to detect owners that lead back in a
// circle.
KxAg::StyleType KxAgStyleManager::styleType(const ZcDbObjectId& id) const {
  ZcDbObjectIdArray chain;
  return SmStyleType(id, chain);
}

CString KxAgStyleManager::styleTypeString(KxAg::StyleType type) { return kKinds.typeString(type); }

CString KxAgStyleManager::styleHelpTheme(KxAg::StyleType type) { return kKinds.help(type); }

// --- building the tree ---

void KxAgStyleManager::finishLabelStyle(KxDbLabelStyle* style, KxAg::StyleType type) {
  style->setTypeString(styleTypeString(type));
  // The builders give sizes at output scale 1, such as a text height of 2.5, so the layout has to
  // apply the scale.
  style->layout().useScale().setValue(1);
  style->updateCreated(1);
}

// The style returned is not yet in a database: the caller has to add it, as createDefault does, or
// delete it. A type that is no label kind gives null.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStyle(KxAg::StyleType type, const CString& name) {
  KxDbLabelStyle* style = buildDefaultLabelStyle(type, name);
  if (style == nullptr) return nullptr;
  style->setName(name);
  finishLabelStyle(style, type);
  return style;
}

namespace {

// A table style with the default columns of its kind of table, named.
template <class Table>
KxDbTableStyle* AgNewTableStyle(const CString& name) {
  // The Table class must offer a static makeDefaultTableStyle that fills the style passed to it.
  auto* style = new KxDbTableStyle();
  Table::makeDefaultTableStyle(style);
  // Set after the columns are made, so a name given by makeDefaultTableStyle would be replaced.
  style->setName(name);
  return style;
}

}  // namespace

// This builder and the three below give columns and name alone; createDefaultTableStyle adds the
// type string and the creation stamp.
KxDbTableStyle* KxAgStyleManager::createDefaultTableStyleEntity(const CString& name) {
  return AgNewTableStyle<KxDbTableDataAlignmentEntity>(name);
}

KxDbTableStyle* KxAgStyleManager::createDefaultTableStylePI(const CString& name) {
  return AgNewTableStyle<KxDbTableDataAlignmentPI>(name);
}

KxDbTableStyle* KxAgStyleManager::createDefaultTableStyleSegment(const CString& name) {
  return AgNewTableStyle<KxDbTableDataAlignmentSegment>(name);
}

KxDbTableStyle* KxAgStyleManager::createDefaultTableStyleAlongPoint(const CString& name) {
  return AgNewTableStyle<KxDbTableDataAlignmentAlongPoint>(name);
}

// Builds the style of the kind and then adds what the single builders leave out. The result
// belongs to no database yet, and a type outside the four table kinds gives null.
KxDbTableStyle* KxAgStyleManager::createDefaultTableStyle(KxAg::StyleType type, const CString& name) {
  KxDbTableStyle* style = nullptr;
  switch (type) {
    case KxAg::kStyleTableEntity: style = createDefaultTableStyleEntity(name); break;
    case KxAg::kStyleTablePI: style = createDefaultTableStylePI(name); break;
    case KxAg::kStyleTableSegment: style = createDefaultTableStyleSegment(name); break;
    case KxAg::kStyleTableAlongPoint: style = createDefaultTableStyleAlongPoint(name); break;
    default: return nullptr;
  }
  style->setName(name);
  style->setTypeString(styleTypeString(type));
  style->updateCreated(1);
  return style;
}

namespace {

// Starts at kStyleLabelStation and not at kStyleLabelSet: a set combines labels and is built by
// its own branch in newDefault, so it does not count as a label kind here.
bool AgIsLabelKind(KxAg::StyleType type) {
  return type >= KxAg::kStyleLabelStation && type <= KxAg::kStyleLabelBreak;
}

bool AgIsTableKind(KxAg::StyleType type) {
  return type >= KxAg::kStyleTableEntity && type <= KxAg::kStyleTableAlongPoint;
}

}  // namespace

// Makes the object for a kind without adding it to a database. Object, error, set and corridor
// styles leave the switch and are finished at the end; label and table styles return early because
// their own creators have finished them.
KxDbStyleObject* KxAgStyleManager::newDefault(KxAg::StyleType type, const CString& name, ZcDbDatabase* db) {
  KxDbStyleObject* style = nullptr;
  switch (type) {
    case KxAg::kStyleAlignmentObject: style = new KxDbAlignmentStyle(); break;
    case KxAg::kStyleError: style = new KxDbAlignmentErrorStyle(); break;
    case KxAg::kStyleLabelSet: {
      // Filled with the default generators.
      auto* set = new KxDbAlignmentLabelSet();
      set->createDefault();
      style = set;
      break;
    }
    case KxAg::kStyleCorridorSet: {
      // Filled with its own default code styles.
      auto* set = new KxDbCorridorStyleSet();
      set->createDefault();
      style = set;
      break;
    }
    case KxAg::kStyleCorridorPolyline: style = new KxDbCorridorStylePolyline(); break;
    case KxAg::kStyleCorridorSurface: style = new KxDbCorridorStyleSurface(); break;
    default:
      // Label and table styles come named, typed and stamped.
      if (AgIsLabelKind(type)) return createDefaultLabelStyle(type, name);
      if (AgIsTableKind(type)) return createDefaultTableStyle(type, name);
      return nullptr;
  }
  // Gives the styles made by plain construction the name and type string that label and table
  // styles already have.
  kxst::finishStyle(style, name, styleTypeString(type), 1);
  return style;
}

// Builds one default style, adds it to the database and enters it in the folder of its kind. The
// id is null for a type without styles of its own, a null database or a folder that
// openFolderForNew does not return.
ZcDbObjectId KxAgStyleManager::createDefault(KxAg::StyleType type, const CString& name, ZcDbDatabase* db) {
  // Filters folder types and unknown codes before the tree is touched, so styleRoot is asked just
  // for kinds that own styles.
  switch (type) {
    case KxAg::kStyleAlignmentObject:
    case KxAg::kStyleError:
    case KxAg::kStyleLabelSet:
    case KxAg::kStyleCorridorSet:
    case KxAg::kStyleCorridorPolyline:
    case KxAg::kStyleCorridorSurface: break;
    default:
      if (!AgIsLabelKind(type) && !AgIsTableKind(type)) return ZcDbObjectId::kNull;
  }
  if (db == nullptr) return ZcDbObjectId::kNull;
  // Missing in drawings without the corridor folder, or in a damaged tree.
  const ZcDbObjectId folderId = styleRoot(type, db);
  // Stays null when no folder is returned. The expression storage step at the end still runs then,
  // because it depends on the kind and not on whether a style was made.
  ZcDbObjectId id;
  if (KxDbTreeNode* folder = kxst::openFolderForNew(folderId, name, db)) {
    if (KxDbStyleObject* style = newDefault(type, name, db)) {
      // A set the database refuses stops the host; for the other kinds the
      // result of adding is not examined.
      const Zcad::ErrorStatus es = db->addZcDbObject(id, style);
      if (es != Zcad::eOk && (type == KxAg::kStyleLabelSet || type == KxAg::kStyleCorridorSet))
        kxst::failStatus(kSmSource, __LINE__, es);
      // After adding, the database owns the style, so it is closed and not deleted.
      style->close();
      // This entry is what styleByName and styleStandard find later; adding to the database alone
      // would not give the style a name in the tree.
      folder->setAt(name, id, true);
    }
    folder->close();
  }
  // The kinds whose values users extend with expressions keep one storage
  // in their folder, made with the first style or found there.
  if (AgIsLabelKind(type) || (AgIsTableKind(type) && type != KxAg::kStyleTableSegment))
    kxst::addExpressionStorage(folderId, db);
  return id;
}

// Like the other wrappers below, it fixes the type and leaves all the work to createDefault, so
// its result follows the same rules.
ZcDbObjectId KxAgStyleManager::createDefaultAlignmentObjectStyle(const CString& name, ZcDbDatabase* db) {
  return createDefault(KxAg::kStyleAlignmentObject, name, db);
}

ZcDbObjectId KxAgStyleManager::createDefaultAlignmentErrorStyle(const CString& name, ZcDbDatabase* db) {
  return createDefault(KxAg::kStyleError, name, db);
}

ZcDbObjectId KxAgStyleManager::createDefaultAlignmentLabelSet(const CString& name, ZcDbDatabase* db) {
  return createDefault(KxAg::kStyleLabelSet, name, db);
}

// Filters more strictly than createDefault: the label set, which createDefault accepts, gives null
// here.
ZcDbObjectId KxAgStyleManager::createDefaultAlignmentLabelStyle(KxAg::StyleType type, const CString& name,
                                                                ZcDbDatabase* db) {
  return AgIsLabelKind(type) ? createDefault(type, name, db) : ZcDbObjectId::kNull;
}

// Accepts the four table kinds alone; a label kind passed by mistake gives null and creates
// nothing.
ZcDbObjectId KxAgStyleManager::createDefaultAlignmentTableStyle(KxAg::StyleType type, const CString& name,
                                                                ZcDbDatabase* db) {
  return AgIsTableKind(type) ? createDefault(type, name, db) : ZcDbObjectId::kNull;
}

// Needs the corridor folders in the drawing already, since neither this call nor createDatabase
// makes them. The same holds for the other two corridor creators below.
ZcDbObjectId KxAgStyleManager::createDefaultCorridorStylePolyline(const CString& name, ZcDbDatabase* db) {
  return createDefault(KxAg::kStyleCorridorPolyline, name, db);
}

ZcDbObjectId KxAgStyleManager::createDefaultCorridorStyleSurface(const CString& name, ZcDbDatabase* db) {
  return createDefault(KxAg::kStyleCorridorSurface, name, db);
}

ZcDbObjectId KxAgStyleManager::createDefaultCorridorStyleSet(const CString& name, ZcDbDatabase* db) {
  return createDefault(KxAg::kStyleCorridorSet, name, db);
}

// Adds named variants to kinds that have a standard style too. createDefault cannot make them,
// because it picks the contents by type alone, so each row here names its own builder.
void KxAgStyleManager::createAdditionalAlignmentLabelStyles(ZcDbDatabase* db) {
  struct Additional {
    KxAg::StyleType type;
    const wchar_t* name;
    // A plain function pointer, so a builder used here has to be a static member taking just the
    // name.
    KxDbLabelStyle* (*build)(const CString&);
  };
  const Additional additional[] = {
      {KxAg::kStyleLabelStation, s_strNameStationStartEnd, &KxAgStyleManager::createDefaultLabelStyleStartEnd},
      {KxAg::kStyleLabelHGP, s_strNameHGPCaseTangentCurve,
       &KxAgStyleManager::createDefaultLabelStyleHGPCaseTangentCurve},
      {KxAg::kStyleLabelHGP, s_strNameHGPCaseTangentSpiral,
       &KxAgStyleManager::createDefaultLabelStyleHGPCaseTangentSpiral},
  };
  for (const Additional& a : additional) {
    const CString name(a.name);
    KxDbTreeNode* folder = kxst::openFolderForNew(styleRoot(a.type, db), name, db);
    // Skips this row alone; the remaining styles are still attempted.
    if (folder == nullptr) continue;
    KxDbLabelStyle* style = a.build(name);
    // Needed because the builders return unfinished styles and are called here without
    // createDefaultLabelStyle.
    finishLabelStyle(style, a.type);
    // The result of adding is not examined (a new style is always taken).
    ZcDbObjectId id;
    db->addZcDbObject(id, style);
    style->close();
    // The id filled in by addZcDbObject is entered under the same name that openFolderForNew was
    // given.
    folder->setAt(name, id, true);
    folder->close();
  }
}

// For a caller that already holds the folder open: it works on the node passed in and does not
// close it. A null database is replaced by the node's own.
ZcDbObjectId KxAgStyleManager::createDefaultExpressStorage(KxDbTreeNode* node, ZcDbDatabase* db) {
  if (node == nullptr) return ZcDbObjectId::kNull;
  return kxst::addExpressionStorage(node, db != nullptr ? db : node->database());
}

// Finds the folder from the type instead. There is no open node to take a database from, so db has
// to be given.
ZcDbObjectId KxAgStyleManager::createDefaultExpressStorage(KxAg::StyleType type, ZcDbDatabase* db) {
  return kxst::addExpressionStorage(styleRoot(type, db), db);
}

// Turns the id from enterInNode into a flag, 1 when the settings were entered and 0 when the id is
// null.
int KxAgStyleManager::createSettings(ZcDbDatabase* db, const ZcDbObjectId& alignmentNodeId) {
  auto* settings = new KxDbSettingsAlignment(db);
  settings->createDefault(db);
  return kxst::enterInNode(alignmentNodeId, CString(kNodeKey_Alignment_Settings), settings, db).isNull() ? 0 : 1;
}

// Returns 1 once the whole tree has been built and 0 when a needed step fails; for a drawing that
// already has an alignment node it returns the result of fixDatabaseOldStyles. The stages are the
// module root, the alignment node with its folders and styles, the settings, and last the version.
int KxAgStyleManager::createDatabase(ZcDbDatabase* db) {
  if (db == nullptr) return 0;
  const ZcDbObjectId stylesId = kxstGetStylesRoot(db);
  KxDbTreeNode* styles = nullptr;
  // Opened for write because the module root may have to be created in it.
  if (stylesId.isNull() || zcdbOpenObject(styles, stylesId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  // Runs once per drawing: afterwards the key exists and the move of an older alignment node is
  // not repeated.
  if (!styles->isKeyExist(CString(kNodeKey_Module_Root))) {
    const ZcDbObjectId moduleId = styles->create(CString(kNodeKey_Module_Root), CString(L"ТРАССЫ"), 0, 0, -1);
    // The older layout kept the alignment node under the styles root.
    ZcDbObjectId old;
    KxDbTreeNode* module = nullptr;
    if (const Zcad::ErrorStatus es = zcdbOpenObject(module, moduleId, ZcDb::kForWrite); es != Zcad::eOk)
      kxst::failStatus(kSmSource, __LINE__, es);
    if (styles->at(CString(kNodeKey_Alignment_Root), old) != 0 && !old.isNull()) {
      // Just the entry moves. The same object id is entered under the module node, so ids that
      // refer to the alignment node or its contents stay valid.
      styles->remove(CString(kNodeKey_Alignment_Root));
      module->setAt(CString(kNodeKey_Alignment_Root), old, true);
    }
    module->close();
  }
  // Has to be closed before root is called, which opens the same node for read; that open would
  // fail while the node is open for write.
  if (styles != nullptr) styles->close();

  const ZcDbObjectId moduleId = root(db);
  KxDbTreeNode* module = nullptr;
  // An id equal to the styles root means that root fell back for want of a module node, and the
  // alignment node must not be created there.
  if (moduleId.isNull() || moduleId == stylesId || zcdbOpenObject(module, moduleId, ZcDb::kForWrite) != Zcad::eOk)
    return 0;
  ZcDbObjectId alignmentNode;
  // An existing tree, including one just moved from the older layout, is handed to
  // fixDatabaseOldStyles and none of the creation below runs. The module node is closed first.
  if (module->at(CString(kNodeKey_Alignment_Root), alignmentNode) != 0 && !alignmentNode.isNull()) {
    module->close();
    return fixDatabaseOldStyles(db, alignmentNode);
  }
  alignmentNode = module->create(CString(kNodeKey_Alignment_Root), CString(L"Трасса"), 0, 0, -1);
  module->close();
  // The folders come before the styles, because createDefault finds its folder by key through
  // styleRoot.
  if (!CreateFolders(alignmentNode, {KxAg::kStyleAlignmentObject, KxAg::kStyleLabelFolder, KxAg::kStyleTableFolder,
                                     KxAg::kStyleError}))
    return 0;
  createDefault(KxAg::kStyleAlignmentObject, CString(s_strNameStandard), db);
  createDefault(KxAg::kStyleError, CString(s_strNameStandard), db);

  // The label folder was made by the previous CreateFolders call; its kinds are created inside it,
  // so the two calls cannot be joined.
  if (!CreateFolders(kxst::treeEntry(alignmentNode, kNodeKey_Alignment_Label_Styles),
                     {KxAg::kStyleLabelSet, KxAg::kStyleLabelStation, KxAg::kStyleLabelHGP, KxAg::kStyleLabelPI,
                      KxAg::kStyleLabelEquation, KxAg::kStyleLabelProfileVGP, KxAg::kStyleLabelProfilePVI,
                      KxAg::kStyleLabelSO, KxAg::kStyleLabelPointOn, KxAg::kStyleLabelTangent,
                      KxAg::kStyleLabelCurve, KxAg::kStyleLabelSpiral, KxAg::kStyleLabelBreak}))
    return 0;
  // Covers the twelve kinds from station to break. A kind added to this range also needs a folder
  // in the list above and a case in buildDefaultLabelStyle.
  for (int t = KxAg::kStyleLabelStation; t <= KxAg::kStyleLabelBreak; ++t)
    createDefault(static_cast<KxAg::StyleType>(t), CString(s_strNameStandard), db);
  createAdditionalAlignmentLabelStyles(db);
  // Made after the loop and the extra styles, so the label styles already stand in their folders
  // when the set's createDefault runs.
  createDefault(KxAg::kStyleLabelSet, CString(s_strNameStandard), db);

  if (!CreateFolders(kxst::treeEntry(alignmentNode, kNodeKey_Alignment_Table_Styles),
                     {KxAg::kStyleTableEntity, KxAg::kStyleTablePI, KxAg::kStyleTableSegment,
                      KxAg::kStyleTableAlongPoint}))
    return 0;
  // Relies on the table kinds being consecutive codes, in the same way as the label loop.
  for (int t = KxAg::kStyleTableEntity; t <= KxAg::kStyleTableAlongPoint; ++t)
    createDefault(static_cast<KxAg::StyleType>(t), CString(s_strNameStandard), db);

  // Comes after the styles, so they exist when the settings object fills in its defaults; an entry
  // already present is kept.
  if (kxst::treeEntry(alignmentNode, kNodeKey_Alignment_Settings).isNull() && createSettings(db, alignmentNode) == 0)
    return 0;
  KxDbTreeNode* node = nullptr;
  // The alignment node was created earlier in this call, so a failed open is unexpected and stops
  // the host.
  if (const Zcad::ErrorStatus es = zcdbOpenObject(node, alignmentNode, ZcDb::kForWrite); es != Zcad::eOk)
    kxst::failStatus(kSmSource, __LINE__, es);
  // Written last, so the version appears on the node just when all steps before it have succeeded;
  // the early returns leave it unset.
  node->setData(kCurrentStyleVersion);
  node->close();
  return 1;
}
