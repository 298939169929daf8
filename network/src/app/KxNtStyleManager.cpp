/*
 * Keeps the network and trench styles of a drawing in a tree of folders below its styles root. A
 * static table gives each folder kind a number, a key and a parent, and lookups follow the parents
 * up to the module root and then the keys down. createDatabase builds what a drawing lacks: the
 * module root, a trench folder taken over from an older layout, the two branches with their
 * default styles, and the settings object. New styles come from small factories, get their name
 * and type text in a finishing step and are then entered in their folder. A node open for write
 * has to be closed before another routine opens it, which explains the order of many steps.
 */
#include "KxNtStyleManager.h"

#include "KxDbNetTrenchTableStyle.h"
#include "KxDbNetworkStyle.h"
#include "KxDbSettingsNetwork.h"

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStStyleTree.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Database.h>

#include <memory>

// These keys are stored in drawings: with a changed text the folders of existing drawings are no
// longer found. The kind table below repeats many of them as literals, and the two must stay
// equal.
const wchar_t* const KxNtStyleManager::kNodeKey_Module_Root = L"Network_Root";
const wchar_t* const KxNtStyleManager::kNodeKey_Network_Root = L"Network";
const wchar_t* const KxNtStyleManager::kNodeKey_Network_Object_Styles = L"Network_Object_Styles";
const wchar_t* const KxNtStyleManager::kNodeKey_Network_Label_Styles = L"Network_Label_Styles";
const wchar_t* const KxNtStyleManager::kNodeKey_Network_Label_Vertex = L"Network_Label_Vertex";
const wchar_t* const KxNtStyleManager::kNodeKey_Network_Label_Segment = L"Network_Label_Segment";
const wchar_t* const KxNtStyleManager::kNodeKey_Network_Label_Point_On = L"Network_Label_Point_On";
const wchar_t* const KxNtStyleManager::kNodeKey_Network_Label_Case = L"Network_Label_Case";
const wchar_t* const KxNtStyleManager::kNodeKey_Network_Label_Intersection = L"Network_Label_Intersection";
const wchar_t* const KxNtStyleManager::kNodeKey_Network_Label_Station = L"Network_Label_Station";
const wchar_t* const KxNtStyleManager::kNodeKey_Network_Settings = L"Network_Settings";
const wchar_t* const KxNtStyleManager::kNodeKey_Trench_Root = L"Trench";
const wchar_t* const KxNtStyleManager::kNodeKey_Trench_Table_Styles = L"Trench_Table_Styles";
const wchar_t* const KxNtStyleManager::kNodeKey_Trench_Table_Segment = L"Trench_Table_Segment";
const wchar_t* const KxNtStyleManager::kNodeKey_Trench_Table_Ditch = L"Trench_Table_Ditch";
const wchar_t* const KxNtStyleManager::kNodeKey_Trench_Table_Summary = L"Trench_Table_Summary";
const wchar_t* const KxNtStyleManager::kNodeKey_Profile_Root = L"Profile";
const wchar_t* const KxNtStyleManager::kNodeKey_View_Root = L"View";
// These names also serve as the keys of the styles in their folders, so a changed or translated
// text would miss the styles already stored.
const wchar_t* const KxNtStyleManager::s_strNameStandard = L"Стандартный";
const wchar_t* const KxNtStyleManager::s_strNameNetworkType = L"Тип сети";
const wchar_t* const KxNtStyleManager::s_strNameStationInteger = L"Пикет целый";
const wchar_t* const KxNtStyleManager::s_strNameStationDouble = L"Пикет дробный";

namespace {

// The kinds of folder: type, key, parent type (0: the "Styles" node),
// caption, children sorted, type caption (null: unknown), help topic.
const KxStStyleKind kNtStyleKindRows[] = {
    {1, L"Network_Root", 0, L"СЕТИ", 0, nullptr, L""},
    {10, L"Network", 1, L"Сеть", 0, nullptr, L""},
    {20, L"Network_Object_Styles", 10, L"", 0, nullptr, L""},
    {30, L"Network_Label_Styles", 10, L"Стили подписей", 0, nullptr, L""},
    {31, L"Network_Label_Vertex", 30, L"Вершина", 1, L"Стиль подписей сети - Вершина", L"cug_labels24.htm"},
    {32, L"Network_Label_Segment", 30, L"Участок", 1, L"Стиль подписей сети - Участок", L"cug_labels24.htm"},
    {33, L"Network_Label_Point_On", 30, L"Точка на сети", 1, L"Стиль подписей сети - Точка на сети",
     L"cug_labels24.htm"},
    {34, L"Network_Label_Case", 30, L"Футляр", 1, L"Стиль подписей сети - Футляр", L"cug_labels24.htm"},
    {35, L"Network_Label_Intersection", 30, L"Пересечка", 1, L"Стиль подписей сети - Пересечка",
     L"cug_labels24.htm"},
    {300, L"Trench", 1, L"Траншея", 0, nullptr, L""},
    {320, L"Trench_Table_Styles", 300, L"Стили таблиц", 0, nullptr, L""},
    {321, L"Trench_Table_Segment", 320, L"Участок", 1, L"Стиль таблицы траншеи - Участок", L".htm"},
    {322, L"Trench_Table_Ditch", 320, L"Котлован", 1, L"Стиль таблицы траншеи - Котлован", L".htm"},
    {323, L"Trench_Table_Summary", 320, L"Сводная", 1, L"Стиль таблицы траншеи - Сводная", L".htm"},
};

// Finds rows by number or by key. A new folder kind needs a row here and its number in the lists
// of createDatabase.
const KxStStyleKinds kNtStyleKinds(kNtStyleKindRows);

// These ranges must match the rows of the table. They decide which factory a kind gets and which
// folder keys count as label folders.
bool NtIsLabelKind(int type) { return type >= 31 && type <= 35; }
bool NtIsTableKind(int type) { return type >= 321 && type <= 323; }

// Creates the child folders of `kinds` (appended, data 0) where missing.
int NtCreateFolders(const ZcDbObjectId& parentId, std::initializer_list<int> kinds) {
  return kNtStyleKinds.createNodes(parentId, kinds, true);
}

// A field of a label text: the format string of a default value object.
CString NtField(KxSt::ValueType type, const wchar_t* name, int unit = -1, int precision = -1, int output = -1) {
  // An argument of -1 leaves that setting of the default value alone. For example, unit 0 and
  // precision 0 on a distance change both, while -1, -1 and 10 on a station change only the
  // output. Each cast skips values that lack the setting.
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
  if (value == nullptr) return CString();
  if (auto* distance = dynamic_cast<KxStValueDistance*>(value.get()); distance != nullptr && unit >= 0)
    distance->setUnit(static_cast<KxSt::DistanceUnitType>(unit));
  // Tested apart from the unit, so a numeric value that is not a distance can still get a
  // precision.
  if (auto* number = dynamic_cast<KxStValueDouble*>(value.get()); number != nullptr && precision >= 0)
    number->setPrecision(static_cast<KxSt::PrecisionType>(precision));
  if (auto* station = dynamic_cast<KxStValueStation*>(value.get()); station != nullptr && output >= 0)
    station->setOutput(static_cast<KxSt::OutputType>(output));
  return value->formatString();
}

// The index is narrowed to 16 bits, so it must lie between 0 and 65535.
ZcCmColor NtColor(int index) {
  ZcCmColor color;
  color.setColorIndex(static_cast<std::uint16_t>(index));
  return color;
}

// A text component anchored on the labelled object.
void NtAddText(KxDbLabelStyle* style, const wchar_t* name, const CString& contents, double offsetX, double offsetY,
               int attachment, int colorIndex = 0) {
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(name));
  text->anchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  text->anchorPoint().setValue(1);
  // The contents are a template of literal text and field formats, not the finished text of one
  // label.
  text->contents().setValue(contents);
  text->height().setValue(2.6);
  text->angle().setValue(0.0);
  text->offsetX().setValue(offsetX);
  text->offsetY().setValue(offsetY);
  text->attachment().setValue(attachment);
  text->color().setValue(NtColor(colorIndex));
  text->maskVisibility().setValue(true);
  text->maskWipeout().setValue(true);
  text->borderGap().setValue(0.3);
  style->layout().append(text);
}

// The tick across the labelled object.
void NtAddTick(KxDbLabelStyle* style) {
  auto* tick = new KxRsLabelEntityLine();
  tick->setName(CString(L"Риска"));
  tick->startPointAnchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  tick->startPointAnchorPoint().setValue(1);
  // Both ends hang on the same anchor point, with offsets of 1.0 and -1.0, so the tick is 2.0 long
  // and centred on the object.
  tick->startPointYOffset().setValue(1.0);
  // Switches on the anchor of the end point, so that its offset too is taken from the object.
  tick->useEndPointAnchor().setValue(true);
  tick->endPointAnchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  tick->endPointAnchorPoint().setValue(1);
  tick->endPointYOffset().setValue(-1.0);
  tick->color().setValue(NtColor(7));
  style->layout().append(tick);
}

// Shared by the two station styles, which differ only in output: 10 is set on the station value,
// -1 keeps its default.
KxDbLabelStyle* NtStationStyle(int output) {
  auto* style = new KxDbLabelStyle();
  NtAddText(style, L"Пикет (Текст)", CString(L"ПК ") + NtField(KxSt::kValueStation, L"Точка.Пикет", -1, -1, output), 0.0,
            1.5, 7);
  NtAddTick(style);
  return style;
}

}  // namespace

// --- texts ---

CString KxNtStyleManager::styleTypeString(KxNt::StyleType type) { return kNtStyleKinds.typeString(type); }

CString KxNtStyleManager::styleHelpTheme(KxNt::StyleType type) { return kNtStyleKinds.help(type); }

// --- lookups ---

ZcDbObjectId KxNtStyleManager::root(ZcDbDatabase* db) const {
  // The other lookups start here, so a null database gives them a null id to search from.
  if (db == nullptr) return ZcDbObjectId::kNull;
  return kxst::treeEntry(kxstGetStylesRoot(db), CString(kNodeKey_Module_Root));
}

ZcDbObjectId KxNtStyleManager::rootNetwork(ZcDbDatabase* db) const {
  return kxst::treeEntry(root(db), CString(kNodeKey_Network_Root));
}

ZcDbObjectId KxNtStyleManager::trenchRoot(ZcDbDatabase* db) const {
  return kxst::treeEntry(root(db), CString(kNodeKey_Trench_Root));
}

// The settings object lies directly under the module root, beside the network folder and not
// inside it.
ZcDbObjectId KxNtStyleManager::settings(ZcDbDatabase* db) const {
  return kxst::treeEntry(root(db), CString(kNodeKey_Network_Settings));
}

// Climbs to the module root and then finds each key on the way back. Kind 31 has the parents 30,
// 10 and 1, so the path read from the root is Network, Network_Label_Styles, Network_Label_Vertex.
// The recursion ends because the parent chain of each row leads to kind 1.
ZcDbObjectId KxNtStyleManager::styleRoot(KxNt::StyleType type, ZcDbDatabase* db) const {
  if (type == KxNt::kStyleModuleRoot) return root(db);
  const KxStStyleKind* kind = kNtStyleKinds.find(type);
  if (kind == nullptr) return ZcDbObjectId::kNull;
  // A parent folder that a damaged drawing lacks gives the null id instead of
  // stopping the host.
  return kxst::treeEntry(styleRoot(static_cast<KxNt::StyleType>(kind->parent), db), kind->key);
}

ZcDbObjectId KxNtStyleManager::styleStandard(KxNt::StyleType type, ZcDbDatabase* db) const {
  return kxst::treeEntry(styleRoot(type, db), CString(s_strNameStandard));
}

ZcDbObjectId KxNtStyleManager::styleByName(KxNt::StyleType type, const CString& name, ZcDbDatabase* db) const {
  const ZcDbObjectId folder = styleRoot(type, db);
  const ZcDbObjectId id = kxst::treeEntry(folder, name);
  // An unknown name gives the standard style of the folder, so a result that is not null does not
  // prove that the name exists. The id is null when the standard style is absent too.
  return !id.isNull() ? id : kxst::treeEntry(folder, CString(s_strNameStandard));
}

// The default is the style chosen in the drawing's settings object, which need not be the one
// named by s_strNameStandard.
ZcDbObjectId KxNtStyleManager::styleDefault(KxNt::StyleType type, ZcDbDatabase* db) const {
  return kxst::settingsStyleId<KxDbSettingsNetwork>(settings(db), type);
}

ZcDbObjectId KxNtStyleManager::styleExpressionStorage(KxNt::StyleType type, ZcDbDatabase* db) const {
  return kxst::treeExpressionStorage(styleRoot(type, db));
}

// The kind comes from the first object that can tell it: a table style by its table type, a folder
// by its key, a label style or expression storage by the folder that holds it.
KxNt::StyleType KxNtStyleManager::styleType(const ZcDbObjectId& id) const {
  // The owner chain of a style is followed at most this far, so that a
  // damaged drawing whose owners form a cycle gives 0 instead of a hang.
  ZcDbObjectId current = id;
  for (int depth = 0; depth < 64; ++depth) {
    ZcDbObject* obj = nullptr;
    if (current.isNull() || zcdbOpenObject(obj, current, ZcDb::kForRead) != Zcad::eOk) return KxNt::kStyleNone;
    if (obj->isA() == KxDbNetTrenchTableStyle::desc()) {
      const int tableType = static_cast<KxDbNetTrenchTableStyle*>(obj)->tableType();
      obj->close();
      // Table types 0, 1 and 2 become kinds 321, 322 and 323; another number gives kStyleNone.
      return tableType >= 0 && tableType <= 2 ? static_cast<KxNt::StyleType>(321 + tableType) : KxNt::kStyleNone;
    }
    if (obj->isA() == KxDbTreeNode::desc()) {
      const CString key = static_cast<KxDbTreeNode*>(obj)->key();
      obj->close();
      // A node's own key, compared case-sensitively.
      return static_cast<KxNt::StyleType>(kNtStyleKinds.kindOfKey(key));
    }
    // Derived classes pass here, unlike in the two exact comparisons above. Only these two
    // families are followed to their owner.
    if (!obj->isKindOf(KxDbLabelStyle::desc()) && !obj->isKindOf(KxDbExpressionStorage::desc())) {
      obj->close();
      return KxNt::kStyleNone;
    }
    // The owner id is read before closing, since the pointer must not be used afterwards.
    const ZcDbObjectId ownerId = obj->ownerId();
    obj->close();
    const KxStStyleOwner where = kxst::styleOwner(ownerId, current);
    // Only the keys of kinds 31 to 35 are accepted, so a label style held by another folder is not
    // given that folder's kind.
    if (where.inFolder)
      return static_cast<KxNt::StyleType>(kNtStyleKinds.kindOfKeyWhere(where.folderKey, NtIsLabelKind));
    if (where.nestedIn.isNull()) return KxNt::kStyleNone;
    // A style nested in another style has the kind of the outer one, so the search goes on from
    // there.
    current = where.nestedIn;
  }
  return KxNt::kStyleNone;
}

// --- default styles ---

void KxNtStyleManager::finishLabelStyle(KxDbLabelStyle* style, KxNt::StyleType type, const CString& name) const {
  // The factories only add components; the name, type text, scaling and dragged state that label
  // styles share are set here. Code that calls a factory directly must call this as well.
  style->setName(name);
  style->setTypeString(styleTypeString(type));
  style->layout().useScale().setValue(true);
  KxRsLabelDraggedState& dragged = style->draggedState();
  dragged.canBeDragged().setValue(true);
  dragged.maskVisibility().setValue(true);
  dragged.maskWipeout().setValue(true);
  dragged.borderGap().setValue(0.3);
  style->updateCreated(1);
}

// The name parameter is unused here because finishLabelStyle sets the name later; the same holds
// for the other label factories.
KxDbLabelStyle* KxNtStyleManager::createDefaultLabelStyleVertex(const CString&) {
  auto* style = new KxDbLabelStyle();
  NtAddText(style, L"Вершина (Текст)",
            NtField(KxSt::kValueString, L"Вершина.Префикс") +
                NtField(KxSt::kValueString, L"Вершина.Пользовательский номер"),
            1.0, 1.0, 6);
  return style;
}

KxDbLabelStyle* KxNtStyleManager::createDefaultLabelStyleSegment(const CString&) {
  auto* style = new KxDbLabelStyle();
  // The template joins a dollar sign, the outer diameter, an x and the wall thickness. Both fields
  // have unit 0 and precision 0.
  NtAddText(style, L"Участок (Текст)",
            CString(L"$") + NtField(KxSt::kValueDistance, L"Труба.Наружный диаметр", 0, 0) + CString(L"x") +
                NtField(KxSt::kValueDistance, L"Труба.Толщина стенки", 0, 0),
            0.0, 1.5, 7);
  NtAddTick(style);
  return style;
}

KxDbLabelStyle* KxNtStyleManager::createDefaultLabelStylePointOn(const CString&) {
  auto* style = new KxDbLabelStyle();
  NtAddText(style, L"Тип сети (Текст)", NtField(KxSt::kValueString, L"Сеть.Тип"), 0.0, 0.0, 4);
  return style;
}

KxDbLabelStyle* KxNtStyleManager::createDefaultLabelStyleNetworkType(const CString& name) {
  // The two styles have the same content and differ only in the name they are given afterwards.
  return createDefaultLabelStylePointOn(name);
}

KxDbLabelStyle* KxNtStyleManager::createDefaultLabelStyleCase(const CString&) {
  auto* style = new KxDbLabelStyle();
  // The unit texts are literals that stand apart from the unit arguments: the diameter has unit 0
  // and precision 0 before "мм", the length unit 3 and precision 1 before "м". Change an argument
  // and its text together.
  NtAddText(style, L"Футляр (Текст)",
            CString(L"Футляр $") + NtField(KxSt::kValueDistance, L"Футляр.Наружный диаметр", 0, 0) +
                CString(L"мм L=") + NtField(KxSt::kValueDistance, L"Футляр.Длина 3D", 3, 1) + CString(L"м"),
            0.0, 1.5, 7);
  NtAddTick(style);
  return style;
}

KxDbLabelStyle* KxNtStyleManager::createDefaultLabelStyleIntersection(const CString&) {
  auto* style = new KxDbLabelStyle();
  // This text and the next share offset 0.0, 2.0 and attachment 7 and differ in colour, 3 against
  // 1. If both fields were filled at once, they would be drawn over each other.
  NtAddText(style, L"Сообщение - ОК (Текст)", NtField(KxSt::kValueString, L"Общее.Сообщение ОК"), 0.0, 2.0, 7, 3);
  NtAddText(style, L"Сообщение - Нарушение (Текст)", NtField(KxSt::kValueString, L"Общее.Сообщение о нарушении"),
            0.0, 2.0, 7, 1);
  NtAddText(style, L"Разность отметок (Текст)",
            CString(L"Разность: ") + NtField(KxSt::kValueDouble, L"Общее.Разность отметок"), 0.0, 0.0, 4);
  return style;
}

KxDbLabelStyle* KxNtStyleManager::createDefaultLabelStyleStationInteger(const CString&) {
  return NtStationStyle(10);
}

KxDbLabelStyle* KxNtStyleManager::createDefaultLabelStyleStationDouble(const CString&) { return NtStationStyle(-1); }

// Picks the factory for a label kind and finishes its style. The network type and station styles
// cannot be had here, because they share the point-on kind; createAdditionalNetworkLabelStyles
// makes them.
KxDbLabelStyle* KxNtStyleManager::createDefaultLabelStyle(KxNt::StyleType type, const CString& name) {
  KxDbLabelStyle* style = nullptr;
  switch (type) {
    case KxNt::kStyleLabelVertex: style = createDefaultLabelStyleVertex(name); break;
    case KxNt::kStyleLabelSegment: style = createDefaultLabelStyleSegment(name); break;
    case KxNt::kStyleLabelPointOn: style = createDefaultLabelStylePointOn(name); break;
    case KxNt::kStyleLabelCase: style = createDefaultLabelStyleCase(name); break;
    case KxNt::kStyleLabelIntersection: style = createDefaultLabelStyleIntersection(name); break;
    // Returns before the finishing step, which would otherwise use a null style.
    default: return nullptr;
  }
  finishLabelStyle(style, type, name);
  return style;
}

ZcDbObjectId KxNtStyleManager::createDefaultNetworkLabelStyle(KxNt::StyleType type, const CString& name,
                                                              ZcDbDatabase* db) {
  // Turns other kinds away early, so the factory below is not asked for a style it cannot make.
  if (!NtIsLabelKind(type)) return ZcDbObjectId::kNull;
  const ZcDbObjectId folderId = styleRoot(type, db);
  const ZcDbObjectId id = kxst::newInFolder(folderId, name, db, [&] { return createDefaultLabelStyle(type, name); });
  // Runs for each style and not once per folder, so it relies on addExpressionStorage accepting a
  // folder that already has a storage.
  createDefaultExpressStorage(folderId, db);
  return id;
}

ZcDbObjectId KxNtStyleManager::createDefaultTrenchTableStyle(KxNt::StyleType type, const CString& name,
                                                             ZcDbDatabase* db) {
  if (!NtIsTableKind(type)) return ZcDbObjectId::kNull;
  return kxst::newInFolder(styleRoot(type, db), name, db, [&] {
    // The table type is the distance from the first table kind, so 321, 322 and 323 give 0, 1 and
    // 2. styleType does the reverse.
    auto* style =
        new KxDbNetTrenchTableStyle(static_cast<KxDbNetTrenchTableStyle::TableType>(type - KxNt::kStyleTrenchTableSegment));
    // The table's own defaults are filled in before the style gets its name and type text.
    style->createDefault();
    kxst::finishStyle(style, name, styleTypeString(type), 1);
    return style;
  });
}

ZcDbObjectId KxNtStyleManager::createDefault(KxNt::StyleType type, const CString& name, ZcDbDatabase* db) {
  if (NtIsLabelKind(type)) return createDefaultNetworkLabelStyle(type, name, db);
  if (NtIsTableKind(type)) return createDefaultTrenchTableStyle(type, name, db);
  return ZcDbObjectId::kNull;
}

ZcDbObjectId KxNtStyleManager::createDefaultNetworkObjectStyle(const CString& name, ZcDbDatabase* db) {
  return kxst::newInFolder(styleRoot(KxNt::kStyleNetworkObject, db), name, db, [&] {
    auto* style = new KxDbNetworkStyle();
    kxst::finishStyle(style, name, styleTypeString(KxNt::kStyleNetworkObject), 1);
    return style;
  });
}

void KxNtStyleManager::createAdditionalNetworkLabelStyles(ZcDbDatabase* db) {
  const ZcDbObjectId folderId = styleRoot(KxNt::kStyleLabelPointOn, db);
  KxDbTreeNode* folder = nullptr;
  // The folder stays open for write through the whole loop, so the styles are entered through this
  // pointer and not through its id.
  if (folderId.isNull() || zcdbOpenObject(folder, folderId, ZcDb::kForWrite) != Zcad::eOk) return;
  // The order matters: the loop picks the factory by position, 0 for the network type, 1 for the
  // whole station and 2 for the fractional one.
  const wchar_t* names[3] = {s_strNameNetworkType, s_strNameStationInteger, s_strNameStationDouble};
  for (int i = 0; i < 3; ++i) {
    const CString name(names[i]);
    // A style already stored under the name is kept, with whatever changes the user has made to
    // it.
    if (folder->isKeyExist(name)) continue;
    KxDbLabelStyle* style = i == 0   ? createDefaultLabelStyleNetworkType(name)
                            : i == 1 ? createDefaultLabelStyleStationInteger(name)
                                     : createDefaultLabelStyleStationDouble(name);
    // Needed here because these factories are called without createDefaultLabelStyle, which would
    // have finished the style.
    finishLabelStyle(style, KxNt::kStyleLabelPointOn, name);
    kxst::enterInFolder(folder, name, style, db);
  }
  folder->close();
}

void KxNtStyleManager::createDefaultExpressStorage(const ZcDbObjectId& folderId, ZcDbDatabase* db) {
  kxst::addExpressionStorage(folderId, db);
}

// --- building the tree ---

bool KxNtStyleManager::upgradeLegacyTree(const ZcDbObjectId& stylesId, const ZcDbObjectId& moduleId) const {
  // Older drawings kept the trench folder as "Net" under "Styles", with its
  // tables in "Net_Tables". A node or style of it that does not open is
  // passed over instead of stopping the host on a damaged drawing.
  KxDbTreeNode* styles = nullptr;
  // The result tells whether the old folder was moved. It stays true when a later step finds
  // nothing to open, since createDatabase uses it only to put the folders in order.
  if (zcdbOpenObject(styles, stylesId, ZcDb::kForWrite) != Zcad::eOk) return false;
  ZcDbObjectId netId;
  if (styles->at(CString(L"Net"), netId) == 0 || netId.isNull()) {
    styles->close();
    return false;
  }
  KxDbTreeNode* module = nullptr;
  // The target is opened before anything is removed, so a failure here leaves the old tree as it
  // was.
  if (zcdbOpenObject(module, moduleId, ZcDb::kForWrite) != Zcad::eOk) {
    styles->close();
    return false;
  }
  // The node leaves "Styles" before it is entered under the module root,
  // which then becomes its owner.
  styles->remove(CString(L"Net"));
  module->setAt(CString(kNodeKey_Trench_Root), netId, true);
  module->close();
  styles->close();

  KxDbTreeNode* trench = nullptr;
  if (zcdbOpenObject(trench, netId, ZcDb::kForWrite) != Zcad::eOk) return true;
  // A node carries its key itself besides the key it is entered under. styleType reads the node's
  // own key, so both have to change.
  trench->setKey(CString(kNodeKey_Trench_Root));
  trench->setCaption(CString(L"Траншея"));
  trench->renameKey(CString(L"Net_Tables"), CString(kNodeKey_Trench_Table_Styles));
  // Looked up under the new key after the renaming. If there was no table folder, the id is null
  // and the upgrade ends below.
  const ZcDbObjectId tablesId = trench->at(CString(kNodeKey_Trench_Table_Styles));
  trench->close();

  KxDbTreeNode* tables = nullptr;
  if (tablesId.isNull() || zcdbOpenObject(tables, tablesId, ZcDb::kForWrite) != Zcad::eOk) return true;
  tables->setKey(CString(kNodeKey_Trench_Table_Styles));
  tables->setCaption(CString(L"Стили таблиц"));
  // The caption and the unsorted state repeat row 320 of the kind table, so an upgraded folder
  // matches a new one.
  tables->setNeedSort(0);
  // Listed in the order of kinds 321, 322 and 323, because the loop pairs entry i with kind 321 +
  // i.
  const wchar_t* oldKeys[3] = {L"Net_Table_Trench_Segment", L"Net_Table_Trench_Ditch", L"Net_Table_Trench_Summary"};
  for (int i = 0; i < 3; ++i)
    if (tables->isKeyExist(CString(oldKeys[i])))
      tables->renameKey(CString(oldKeys[i]), CString(kNtStyleKinds.key(321 + i)));
  // With sorting off the stored order counts, so the segment folder is put first explicitly.
  if (tables->isKeyExist(CString(kNodeKey_Trench_Table_Segment))) tables->moveKey(CString(kNodeKey_Trench_Table_Segment), 0);
  ZcDbObjectId folders[3];
  // The ids are collected while the parent is open, so that it can be closed before its folders
  // are opened.
  for (int i = 0; i < 3; ++i) folders[i] = tables->at(CString(kNtStyleKinds.key(321 + i)));
  tables->close();

  for (int i = 0; i < 3; ++i) {
    const KxStStyleKind* kind = kNtStyleKinds.find(321 + i);
    KxDbTreeNode* folder = nullptr;
    if (folders[i].isNull() || zcdbOpenObject(folder, folders[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    folder->setKey(CString(kind->key));
    folder->setCaption(CString(kind->caption));
    const ZcDbObjectId standardId = folder->at(CString(s_strNameStandard));
    folder->close();
    KxDbNetTrenchTableStyle* style = nullptr;
    if (standardId.isNull() || zcdbOpenObject(style, standardId, ZcDb::kForWrite) != Zcad::eOk) continue;
    // Makes the style's own name agree with the key it is stored under.
    style->setName(CString(s_strNameStandard));
    style->close();
  }
  return true;
}

// Can be run on each load, since a branch is built only if its top folder is absent. Returns 0
// when the database is null or a required folder or object cannot be created or opened, and work
// done before that point stays in the drawing.
int KxNtStyleManager::createDatabase(ZcDbDatabase* db) {
  if (db == nullptr) return 0;
  const ZcDbObjectId stylesId = kxstGetStylesRoot(db);
  KxDbTreeNode* styles = nullptr;
  if (stylesId.isNull() || zcdbOpenObject(styles, stylesId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  bool upgraded = false;
  ZcDbObjectId moduleId = styles->at(CString(kNodeKey_Module_Root));
  if (moduleId.isNull()) {
    moduleId = styles->create(CString(kNodeKey_Module_Root), CString(L"СЕТИ"), 0, 0, -1);
    // Closed before the upgrade, which opens the same node for write again.
    styles->close();
    if (moduleId.isNull()) return 0;
    // Comes before the trench branch is tested below. Otherwise a new trench folder would be built
    // beside the old one, and the user's tables would stay outside it.
    upgraded = upgradeLegacyTree(stylesId, moduleId);
  } else {
    styles->close();
  }

  const CString standard(s_strNameStandard);
  // The top folder stands for the whole branch: if it exists, nothing below it is added.
  if (rootNetwork(db).isNull()) {
    // Parents are made before children, because the id of each next parent is found by walking
    // down the tree.
    if (!NtCreateFolders(moduleId, {10})) return 0;
    if (!NtCreateFolders(rootNetwork(db), {30})) return 0;
    if (!NtCreateFolders(styleRoot(KxNt::kStyleNetworkLabelFolder, db), {31, 32, 33, 34, 35})) return 0;
    // Each of the five label folders gets one style with the standard name.
    for (int type = 31; type <= 35; ++type)
      createDefaultNetworkLabelStyle(static_cast<KxNt::StyleType>(type), standard, db);
    createAdditionalNetworkLabelStyles(db);
  }
  // After an upgrade the moved folder is found here, so its old tables are kept and no defaults
  // are added.
  if (trenchRoot(db).isNull()) {
    if (!NtCreateFolders(moduleId, {300})) return 0;
    if (!NtCreateFolders(trenchRoot(db), {320})) return 0;
    if (!NtCreateFolders(styleRoot(KxNt::kStyleTrenchTableFolder, db), {321, 322, 323})) return 0;
    for (int type = 321; type <= 323; ++type)
      createDefaultTrenchTableStyle(static_cast<KxNt::StyleType>(type), standard, db);
  }

  KxDbTreeNode* module = nullptr;
  if (zcdbOpenObject(module, moduleId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  // The upgrade entered the trench folder in an empty module root, so the network folder came
  // second and is now moved to the front.
  if (upgraded && module->isKeyExist(CString(kNodeKey_Network_Root))) module->moveKey(CString(kNodeKey_Network_Root), 0);
  const ZcDbObjectId settingsId = module->at(CString(kNodeKey_Network_Settings));
  module->close();
  if (settingsId.isNull()) {
    // The defaults look the styles up in the tree, so the module root is
    // not held open while they are filled.
    auto* object = new KxDbSettingsNetwork(db);
    // Filled after both branches are built, since the defaults refer to styles in them.
    object->createDefault(db);
    ZcDbObjectId id;
    // Until the database accepts the object it belongs to this function and must be deleted on
    // failure; afterwards the database owns it and it is only closed.
    if (db->addZcDbObject(id, object) != Zcad::eOk) {
      delete object;
      return 0;
    }
    object->close();
    if (zcdbOpenObject(module, moduleId, ZcDb::kForWrite) != Zcad::eOk) return 0;
    // The settings are entered by id once the object is closed, and the next load then takes the
    // other branch.
    module->setAt(CString(kNodeKey_Network_Settings), id, true);
    module->close();
  } else {
    KxDbSettingsNetwork* object = nullptr;
    // Existing settings are brought up to date in place. If they do not open, they stay as they
    // are and the result is still 1.
    if (zcdbOpenObject(object, settingsId, ZcDb::kForWrite) == Zcad::eOk) {
      object->upgradeDefault(db);
      object->close();
    }
  }
  return 1;
}
