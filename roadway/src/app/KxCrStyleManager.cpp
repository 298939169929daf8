/*
 * Builds and navigates the corridor branch of a drawing's style tree: the folder nodes by kind,
 * the default styles in them and the corridor settings entry. One static table ties a kind number
 * to its key, parent and captions; folder lookup, node creation and type captions read it. The
 * root accessors walk down by key from the styles root, styleRoot finds a kind's folder through
 * them, and createDefault stores a new style there. createDatabase runs the set-up with parents
 * before children and folders before styles, since each step finds its folder by keys that an
 * earlier step created.
 */
#include "KxCrStyleManager.h"

#include "KxCrHooks.h"
#include "KxDbCorridorAssemblyStyle.h"
#include "KxDbCorridorCodeStyleSet.h"
#include "KxDbCorridorElementStyles.h"
#include "KxDbSettingsCorridor.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStStyleTree.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Database.h>
#include <toolkit/KxUtColor.h>
#include <toolkit/KxUtDatabase.h>

#include <initializer_list>
#include <memory>

// The defaults that createDatabase asks for are stored under this name, and styleStandard looks
// them up by the same text. A changed spelling would leave the defaults of existing drawings
// unfound.
const wchar_t* const KxCrStyleManager::s_strNameStandard = L"Стандартный";
// The settings object sits directly under the corridor root, beside the child folders, so this key
// must differ from the keys of the kinds whose parent is 1.
const wchar_t* const KxCrStyleManager::kSettingsKey = L"Corridor_Settings";

namespace {

// The rows of the branch: kind, node key, parent kind (0: the styles root),
// caption, sort flag at creation, type caption, no help topic.
const KxStStyleKind kCrKindRows[] = {
    {1, L"Corridor_root", 0, L"КОРИДОРЫ", 0, L"Неизвестный стиль", nullptr},
    {10, L"Common", 1, L"Общие", 0, L"Неизвестный стиль", nullptr},
    {15, L"Style_Set", 10, L"Набор стилей кодов", 1, L"Базовый стиль", nullptr},
    {20, L"Object", 10, L"Стили объектов", 1, L"Неизвестный стиль", nullptr},
    {21, L"Object_Point_Style", 20, L"Точка", 1, L"Стиль объекта точка", nullptr},
    {22, L"Object_Link_Style", 20, L"Звено", 1, L"Стиль объекта звено", nullptr},
    {23, L"Object_Shape_Style", 20, L"Фигура", 1, L"Стиль объекта фигура", nullptr},
    {30, L"Label", 10, L"Стили подписей", 1, L"Неизвестный стиль", nullptr},
    {31, L"Label_Point_Style", 30, L"Точка", 1, L"Стиль подписи точка", nullptr},
    {32, L"Label_Link_Style", 30, L"Звено", 1, L"Стиль подписи звено", nullptr},
    {33, L"Label_Shape_Style", 30, L"Фигура", 1, L"Стиль подписи фигура", nullptr},
    {40, L"Surface_description", 1, L"Описание поверхностей", 0, L"Неизвестный стиль", nullptr},
    {41, L"Object_Slope_Style", 40, L"Стили откосов", 1, L"Стиль объекта откос", nullptr},
    {42, L"Object_Surface_Desc_Style", 40, L"Стили описания поверхностей", 1, L"Стиль объекта описание поверхности",
     nullptr},
    {50, L"Assembly", 1, L"Конструкция", 0, L"Неизвестный стиль", nullptr},
    {51, L"Assembly_style", 50, L"Стили конструкций", 1, L"Стиль конструкции", nullptr},
};

// The kind numbers are cast to and from KxCr::StyleType, and the node keys are repeated as
// literals in the root accessors, so a number or key changed in the table has to change in those
// places too.
const KxStStyleKinds kCrKinds(kCrKindRows);

// These must be the kinds that createDefaultLabelStyle builds. A kind accepted here but not there
// would leave createDefault with a null style to finish and add.
bool CrIsLabelKind(int type) { return type == 31 || type == 32 || type == 33; }

constexpr const wchar_t* kCrSmSource = L"KxCrStyleManager";

// Whether a node of the branch opens for read. A node that must exist and
// does not open stops the host, except when the drawing itself is the cause
// (see kxcr::isDrawingDamage): then it is taken as missing, since stopping
// the host on a damaged drawing would lose the user's work.
bool CrNodeOpens(const ZcDbObjectId& id, int line) {
  // The node is opened only to learn the status and is closed at once, because an object left open
  // for read would make a later open for write fail.
  KxDbTreeNode* node = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(node, id, ZcDb::kForRead);
  if (es == Zcad::eOk) {
    node->close();
    return true;
  }
  if (!kxcr::isDrawingDamage(es)) kxst::failStatus(kCrSmSource, line, es);
  return false;
}

// The entry under `key` of a node that must open (see CrNodeOpens); null
// when the node is missing or lacks the key.
ZcDbObjectId CrEntryOf(const ZcDbObjectId& nodeId, const wchar_t* key, int line) {
  // The entry is looked up only after the trial open has succeeded, so a missing node gives a null
  // id without a lookup in it. The line number passed in is the caller's, so a failure names the
  // place that needed the node.
  return CrNodeOpens(nodeId, line) ? kxst::treeEntry(nodeId, key) : ZcDbObjectId::kNull;
}

// Creates the child nodes of the kinds at the end of a parent node that
// lacks them; with `unsort` the parent's sort flag is switched off after.
// A parent that does not open stops the host (see CrNodeOpens).
bool CrCreateNodes(const ZcDbObjectId& parentId, std::initializer_list<int> types, int line, bool unsort = false) {
  // The parent is tested before the kinds are created, so false means that nothing was added below
  // it and the caller can skip the styles meant for those folders.
  if (!CrNodeOpens(parentId, line)) return false;
  if (!kCrKinds.createNodes(parentId, types, true)) return false;
  KxDbTreeNode* parent = nullptr;
  // The sort flag is a refinement only: when the parent cannot be opened for write the flag stays
  // as it was, and the call still answers true because the child nodes exist.
  if (unsort && zcdbOpenObject(parent, parentId, ZcDb::kForWrite) == Zcad::eOk) {
    parent->setNeedSort(0);
    parent->close();
  }
  return true;
}

// The value field of a fresh string value of the name.
CString CrLabelField(const wchar_t* name) {
  // The value object is needed just long enough to format its field text. It is freed on return,
  // while the text leaves by value; if no value could be made the text is empty.
  std::unique_ptr<KxStValue> value(kxstDefaultValue(KxSt::kValueString, name, nullptr));
  return value != nullptr ? value->formatString() : CString();
}

// Builds a label style with a single text component; the point, link and shape defaults differ
// only in component name, field value and anchor. The style is created in memory only, so the
// caller owns it until it is added to a database.
KxDbLabelStyle* CrTextStyle(const CString& styleName, const wchar_t* component, const wchar_t* value, int anchor) {
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(component));
  text->contents().setValue(CrLabelField(value));
  text->anchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  text->anchorPoint().setValue(anchor);
  text->height().setValue(0.2);
  text->angle().setValue(0.0);
  text->offsetX().setValue(0.0);
  text->offsetY().setValue(0.0);
  text->attachment().setValue(7);
  text->color().setValue(kxedStringToColor(CString(L"BYBLOCK")));
  auto* style = new KxDbLabelStyle();
  style->setName(styleName);
  style->layout().useScale().setValue(0);
  // The text is filled in before it goes to the layout, and from here on it is reached through the
  // layout; this function does not free it.
  style->layout().append(text);
  return style;
}

}  // namespace

KxCrStyleManager::~KxCrStyleManager() = default;

CString KxCrStyleManager::styleTypeString(KxCr::StyleType type) { return kCrKinds.typeString(type); }

// No kind has a help topic, which matches the null last column of the table, so the answer is
// empty whatever the type.
CString KxCrStyleManager::styleHelpTheme(KxCr::StyleType) { return CString(); }

// The other root accessors and settings() all start from here, so this one test of the database
// pointer covers them: for a null database they begin their lookup from a null id.
ZcDbObjectId KxCrStyleManager::root(ZcDbDatabase* db) const {
  return db != nullptr ? kxst::treeEntry(kxstGetStylesRoot(db), L"Corridor_root") : ZcDbObjectId::kNull;
}
ZcDbObjectId KxCrStyleManager::rootCommon(ZcDbDatabase* db) const { return kxst::treeEntry(root(db), L"Common"); }
ZcDbObjectId KxCrStyleManager::rootSurfaceDesc(ZcDbDatabase* db) const {
  return kxst::treeEntry(root(db), L"Surface_description");
}
ZcDbObjectId KxCrStyleManager::rootAssembly(ZcDbDatabase* db) const { return kxst::treeEntry(root(db), L"Assembly"); }
ZcDbObjectId KxCrStyleManager::rootObjects(ZcDbDatabase* db) const {
  return kxst::treeEntry(rootCommon(db), L"Object");
}
ZcDbObjectId KxCrStyleManager::rootLabels(ZcDbDatabase* db) const { return kxst::treeEntry(rootCommon(db), L"Label"); }

// Finds the folder of a kind. The fixed folders come from their own accessors, and the remaining
// kinds are looked up by table key inside the folder of their parent kind.
ZcDbObjectId KxCrStyleManager::styleRoot(KxCr::StyleType type, ZcDbDatabase* db) const {
  switch (type) {
    case KxCr::kStyleRoot: return root(db);
    case KxCr::kStyleCommon: return rootCommon(db);
    case KxCr::kStyleObjects: return rootObjects(db);
    case KxCr::kStyleLabels: return rootLabels(db);
    case KxCr::kStyleSurfaceDesc: return rootSurfaceDesc(db);
    case KxCr::kStyleAssembly: return rootAssembly(db);
    default: break;
  }
  // For kind 31 the table gives parent 30 and key Label_Point_Style, so the call repeats for 30,
  // gets the Label folder from the switch and looks the key up there. The leaf rows have parents
  // 10, 20, 30, 40 or 50, which the switch answers, so the recursion goes one level deep.
  const KxStStyleKind* kind = kCrKinds.find(type);
  if (kind == nullptr) return ZcDbObjectId::kNull;
  return CrEntryOf(styleRoot(static_cast<KxCr::StyleType>(kind->parent), db), kind->key, __LINE__);
}

ZcDbObjectId KxCrStyleManager::styleStandard(KxCr::StyleType type, ZcDbDatabase* db) const {
  // The result is null when the folder exists but holds no entry of the standard name, for example
  // after that style was removed, so callers have to test it.
  return CrEntryOf(styleRoot(type, db), s_strNameStandard, __LINE__);
}

ZcDbObjectId KxCrStyleManager::settings(ZcDbDatabase* db) const { return kxst::treeEntry(root(db), kSettingsKey); }

KxCr::StyleType KxCrStyleManager::styleType(const ZcDbObjectId& id) const {
  // A label style held by another object takes that one's kind. The walk up
  // is bounded: a cyclic owner chain read from a damaged drawing would
  // otherwise never end and hang the host.
  ZcDbObjectId current = id;
  // A pass ends in an answer for each class but the label style, which may send the walk one owner
  // up. After 64 owners without an answer the kind is unknown.
  for (int depth = 0; depth < 64; ++depth) {
    ZcDbObject* obj = nullptr;
    // An id that is null or does not open ends the walk quietly, unlike the owner of a label style
    // below, where a failure other than drawing damage is reported.
    if (current.isNull() || zcdbOpenObject(obj, current, ZcDb::kForRead) != Zcad::eOk) return KxCr::kStyleUnknown;
    const ZcRxClass* cls = obj->isA();
    int type = 0;
    if (cls == KxDbTreeNode::desc()) {
      // A folder node answers with the kind of its own key, so the same call serves both folders
      // and styles. An object of a class not listed here keeps type 0.
      type = kCrKinds.kindOfKey(static_cast<KxDbTreeNode*>(obj)->key());
    } else if (cls == KxDbCorridorCodeStyleSet::desc()) type = 15;
    else if (cls == KxDbCorridorPointStyle::desc()) type = 21;
    else if (cls == KxDbCorridorLinkStyle::desc()) type = 22;
    else if (cls == KxDbCorridorShapeStyle::desc()) type = 23;
    else if (cls == KxDbCorridorSlopeStyle::desc()) type = 41;
    else if (cls == KxDbCorridorSurfaceDescStyle::desc()) type = 42;
    else if (cls == KxDbCorridorAssemblyStyle::desc()) type = 51;
    else if (cls == KxDbLabelStyle::desc()) {
      const ZcDbObjectId ownerId = obj->ownerId();
      // The label style is closed before its owner is opened, so this branch must not reach the
      // close at the end of the loop body. Both ways out of it, return and continue, skip that
      // line.
      obj->close();
      if (ownerId.isNull()) return KxCr::kStyleUnknown;
      ZcDbObject* owner = nullptr;
      const Zcad::ErrorStatus es = zcdbOpenObject(owner, ownerId, ZcDb::kForRead);
      if (es != Zcad::eOk) {
        // A damaged drawing answers no kind rather than stopping the host and
        // losing the user's work.
        if (kxcr::isDrawingDamage(es)) return KxCr::kStyleUnknown;
        kxst::failStatus(kCrSmSource, __LINE__, es);
      }
      const bool inFolder = owner->isA() == KxDbTreeNode::desc();
      const CString folderKey = inFolder ? static_cast<KxDbTreeNode*>(owner)->key() : CString();
      owner->close();
      // Label folders share one style class, so the kind has to come from the folder's key. The
      // search is limited to the three label kinds: a label style in the folder Label_Link_Style
      // gives 32.
      if (inFolder) return static_cast<KxCr::StyleType>(kCrKinds.kindOfKey(folderKey, {31, 32, 33}));
      // The owner is not a folder, so the next pass examines the owner itself. A label style held
      // by a code style set therefore answers 15.
      current = ownerId;
      continue;
    }
    obj->close();
    return static_cast<KxCr::StyleType>(type);
  }
  return KxCr::kStyleUnknown;
}

// --- default styles ---

KxDbLabelStyle* KxCrStyleManager::createDefaultLabelStylePoint(const CString& name) {
  // The three label builders return a style that has no type caption yet; createDefaultLabelStyle
  // adds it and the creation stamp.
  return CrTextStyle(name, L"Текст", L"Текущий код точки", 0);
}
KxDbLabelStyle* KxCrStyleManager::createDefaultLabelStyleLink(const CString& name) {
  return CrTextStyle(name, L"Уклон (Текст)", L"Текущий код звена", 4);
}
KxDbLabelStyle* KxCrStyleManager::createDefaultLabelStyleShape(const CString& name) {
  return CrTextStyle(name, L"Площадь (Текст)", L"Текущий код фигуры", 0);
}

// Returns a new style that the caller must free or add to a database, or null when the type is not
// one of the three label kinds.
KxDbLabelStyle* KxCrStyleManager::createDefaultLabelStyle(KxCr::StyleType type, const CString& name) {
  KxDbLabelStyle* style = nullptr;
  switch (type) {
    case KxCr::kStyleLabelPoint: style = createDefaultLabelStylePoint(name); break;
    case KxCr::kStyleLabelLink: style = createDefaultLabelStyleLink(name); break;
    case KxCr::kStyleLabelShape: style = createDefaultLabelStyleShape(name); break;
    default: return nullptr;
  }
  style->setTypeString(styleTypeString(type));
  style->updateCreated(0);
  return style;
}

// Makes one style of the kind, adds it to the database and enters it in the kind's folder under
// the name. A null id means that no new style was stored, which the point and link builders use to
// decide whether to make their extra styles.
ZcDbObjectId KxCrStyleManager::createDefault(KxCr::StyleType type, const CString& name, ZcDbDatabase* db) {
  // The folder node comes back open and stays open until the new entry is set, so each way out
  // below has to close it.
  KxDbTreeNode* node = kxst::openFolderForNew(styleRoot(type, db), name, db);
  if (node == nullptr) return ZcDbObjectId::kNull;
  // The style is held by this pointer until the database has accepted it, so a failed add frees it
  // on return.
  std::unique_ptr<KxDbStyleObject> style;
  switch (type) {
    case KxCr::kStyleSet: {
      auto set = std::make_unique<KxDbCorridorCodeStyleSet>();
      // The code style set is the one kind filled by a call of its own; the object styles take
      // what their constructors set.
      set->createDefault();
      style = std::move(set);
      break;
    }
    case KxCr::kStyleObjectPoint: style = std::make_unique<KxDbCorridorPointStyle>(); break;
    case KxCr::kStyleObjectLink: style = std::make_unique<KxDbCorridorLinkStyle>(); break;
    case KxCr::kStyleObjectShape: style = std::make_unique<KxDbCorridorShapeStyle>(); break;
    case KxCr::kStyleObjectSlope: style = std::make_unique<KxDbCorridorSlopeStyle>(); break;
    case KxCr::kStyleObjectSurfaceDesc: style = std::make_unique<KxDbCorridorSurfaceDescStyle>(); break;
    case KxCr::kStyleObjectAssembly: style = std::make_unique<KxDbCorridorAssemblyStyle>(); break;
    default:
      if (CrIsLabelKind(type)) {
        style.reset(createDefaultLabelStyle(type, name));
        break;
      }
      // Folder kinds such as 10 or 20 hold no style class of their own. The node is already open
      // at this point and must be closed before leaving.
      node->close();
      return ZcDbObjectId::kNull;
  }
  // Stamped as made by the drawing's user, not as the product's default.
  kxst::finishStyle(style.get(), name, styleTypeString(type), 0);
  ZcDbObjectId id;
  const Zcad::ErrorStatus es = db->addZcDbObject(id, style.get());
  if (es != Zcad::eOk) {
    // Only the code style set reports a failed add; for the other kinds the null id is the whole
    // answer.
    if (type == KxCr::kStyleSet) kxst::failStatus(kCrSmSource, __LINE__, es);
    node->close();
    return ZcDbObjectId::kNull;
  }
  // After the add the object belongs to the database, so it is released and closed, never deleted.
  // Its id, known only now, is what the folder entry stores.
  style.release()->close();
  node->setAt(name, id, true);
  node->close();
  return id;
}

namespace {

// The component belongs to the style, so the pointer may be used only while the style is open. It
// is null when the style has no 2D components, and the callers test for that.
KxRsDisplayStyle* CrFirstComponent(KxDbObjectStyle* style) {
  return style->displayStyle2dCount() > 0 ? style->displayStyle2dAt(0) : nullptr;
}

ZcCmColor CrColour(int index) {
  ZcCmColor c;
  c.setColorIndex(static_cast<std::uint16_t>(index));
  return c;
}

}  // namespace

ZcDbObjectId KxCrStyleManager::createDefaultObjectStylePoint(const CString& name, ZcDbDatabase* db) {
  const ZcDbObjectId id = createDefault(KxCr::kStyleObjectPoint, name, db);
  if (id.isNull()) return id;
  // The marked point comes only with a new default one.
  const ZcDbObjectId marked = createDefault(KxCr::kStyleObjectPoint, CString(L"Помеченная точка"), db);
  // The id returned is that of the style asked for. If the marked point cannot be made or opened,
  // only its colour and marker settings are lost.
  KxDbCorridorPointStyle* style = nullptr;
  if (!marked.isNull() && zcdbOpenObject(style, marked, ZcDb::kForWrite) == Zcad::eOk) {
    if (KxRsDisplayStyle* c = CrFirstComponent(style); c != nullptr) c->setColor(CrColour(1));
    // A turned cross with both the rectangle and the circle around it.
    style->setMarkerType(KxCr::kMarkerDiagonalCross);
    style->setAdditionalMarkerType(3);
    style->close();
  }
  return id;
}

ZcDbObjectId KxCrStyleManager::createDefaultObjectStyleLink(const CString& name, ZcDbDatabase* db) {
  const ZcDbObjectId id = createDefault(KxCr::kStyleObjectLink, name, db);
  if (id.isNull()) return id;
  // The three layout links come only with a new default one.
  ZcDbObjectId dashed;
  // Without the linetype in the drawing the id stays null, and the layout links keep the linetype
  // they were constructed with.
  if (kxdbGetLinetypeIdFromString(L"Dashed", dashed) != Zcad::eOk) dashed = ZcDbObjectId::kNull;
  // The second value is a colour index: 1 is red and 5 is blue in the standard palette, so only
  // the last of the three links is blue.
  for (auto [extra, index] : {std::pair{L"Компоновка", 1}, std::pair{L"Компоновка - да", 1},
                              std::pair{L"Компоновка - нет", 5}}) {
    const ZcDbObjectId linkId = createDefault(KxCr::kStyleObjectLink, CString(extra), db);
    KxDbCorridorLinkStyle* style = nullptr;
    // One link that cannot be made or opened is passed over so that the remaining ones are still
    // created.
    if (linkId.isNull() || zcdbOpenObject(style, linkId, ZcDb::kForWrite) != Zcad::eOk) continue;
    if (KxRsDisplayStyle* c = CrFirstComponent(style); c != nullptr) {
      if (!dashed.isNull()) c->setLinetypeId(dashed);
      c->setColor(CrColour(index));
    }
    style->close();
  }
  return id;
}

ZcDbObjectId KxCrStyleManager::createDefaultObjectStyleShape(const CString& name, ZcDbDatabase* db) {
  // The builders from here on name a kind and leave the rest to createDefault; they make no extra
  // styles beside the one requested.
  return createDefault(KxCr::kStyleObjectShape, name, db);
}
ZcDbObjectId KxCrStyleManager::createDefaultCorridorStyleSet(const CString& name, ZcDbDatabase* db) {
  return createDefault(KxCr::kStyleSet, name, db);
}
ZcDbObjectId KxCrStyleManager::createDefaultCorridorLabelStylePoint(const CString& name, ZcDbDatabase* db) {
  return createDefault(KxCr::kStyleLabelPoint, name, db);
}
ZcDbObjectId KxCrStyleManager::createDefaultCorridorLabelStyleLink(const CString& name, ZcDbDatabase* db) {
  return createDefault(KxCr::kStyleLabelLink, name, db);
}
ZcDbObjectId KxCrStyleManager::createDefaultCorridorLabelStyleShape(const CString& name, ZcDbDatabase* db) {
  return createDefault(KxCr::kStyleLabelShape, name, db);
}
ZcDbObjectId KxCrStyleManager::createDefaultObjectStyleSlope(const CString& name, ZcDbDatabase* db) {
  return createDefault(KxCr::kStyleObjectSlope, name, db);
}
ZcDbObjectId KxCrStyleManager::createDefaultObjectStyleSurfaceDesc(const CString& name, ZcDbDatabase* db) {
  return createDefault(KxCr::kStyleObjectSurfaceDesc, name, db);
}
ZcDbObjectId KxCrStyleManager::createDefaultObjectStyleAssembly(const CString& name, ZcDbDatabase* db) {
  return createDefault(KxCr::kStyleObjectAssembly, name, db);
}

// Sets up the branch in a drawing. It answers 0 only for a null database or when the corridor root
// cannot be created; later failures leave out their part and the answer is still 1.
int KxCrStyleManager::createDatabase(ZcDbDatabase* db) {
  if (db == nullptr) return 0;
  if (!kCrKinds.createNodes(kxstGetStylesRoot(db), {1}, true)) return 0;
  const CString standard(s_strNameStandard);
  // The three groups must exist before the next calls, which find them again by key through the
  // root accessors.
  CrCreateNodes(root(db), {10, 40, 50}, __LINE__);
  CrCreateNodes(rootCommon(db), {15, 20, 30}, __LINE__);
  // The default styles are made only when their folders could be created. The code style set is
  // made here too, although its folder, kind 15, was created a step earlier under Common.
  if (CrCreateNodes(rootObjects(db), {21, 22, 23}, __LINE__, true)) {
    createDefaultObjectStylePoint(standard, db);
    createDefaultObjectStyleLink(standard, db);
    createDefaultObjectStyleShape(standard, db);
    createDefaultCorridorStyleSet(standard, db);
  }
  if (CrCreateNodes(rootLabels(db), {31, 32, 33}, __LINE__, true)) {
    createDefaultCorridorLabelStylePoint(standard, db);
    createDefaultCorridorLabelStyleLink(standard, db);
    createDefaultCorridorLabelStyleShape(standard, db);
  }
  // Slopes and surface descriptions are created in two separate calls, so a failure of one does
  // not keep the other from getting its folder and default style.
  if (CrCreateNodes(rootSurfaceDesc(db), {41}, __LINE__)) createDefaultObjectStyleSlope(standard, db);
  if (CrCreateNodes(rootSurfaceDesc(db), {42}, __LINE__)) createDefaultObjectStyleSurfaceDesc(standard, db);
  if (CrCreateNodes(rootAssembly(db), {51}, __LINE__)) createDefaultObjectStyleAssembly(standard, db);

  // The settings: an existing object is marked modified, a missing one made.
  const ZcDbObjectId existing = settings(db);
  if (!existing.isNull()) {
    KxDbSettingsCorridor* object = nullptr;
    if (zcdbOpenObject(object, existing, ZcDb::kForWrite) == Zcad::eOk) object->close();
    return 1;
  }
  auto object = std::make_unique<KxDbSettingsCorridor>(db);
  // The settings get their default values while still outside the database. They are added next,
  // because the entry under the corridor root can only store the id of an object that the database
  // already holds.
  object->createDefault(db);
  ZcDbObjectId id;
  if (db->addZcDbObject(id, object.get()) != Zcad::eOk) return 1;
  object.release()->close();
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, root(db), ZcDb::kForWrite) != Zcad::eOk) return 1;
  node->setAt(CString(kSettingsKey), id, true);
  node->close();
  return 1;
}
