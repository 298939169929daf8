// The "Geology" branch of the style tree.
#include "KxGoStyleManager.h"

#include "KxDbGeologyClassGeoindex.h"
#include "KxDbGeologyClassGround.h"
#include "KxDbGeologyElementStyle.h"
#include "KxDbSettingsGeology.h"
#include "KxGoHooks.h"
#include "KxGoRecordClasses.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueTypes.h>
#include <toolkit/KxUtColor.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStStyleTree.h>
#include <db/Database.h>
#include <rx/ZcRxClass.h>

#include <functional>

namespace {

// The branch in the order a new drawing builds it: kind, own key, parent
// kind (0 for the styles root), caption, children sorted, and for the kinds
// of styles their type text and help topic.
const KxStStyleKind kGoNodes[] = {
    {KxGo::kStyleGeology, L"Geology", 0, L"ГЕОЛОГИЯ", 0, nullptr, nullptr},
    {KxGo::kStyleClassifier, L"Classifier", 1, L"Классификаторы", 0, nullptr, nullptr},
    {KxGo::kStyleElement, L"Element", 1, L"Элемент", 0, nullptr, nullptr},
    {KxGo::kStyleBorehole, L"Borehole", 1, L"Выработка", 0, nullptr, nullptr},
    {KxGo::kStyleBoreholeView, L"Borehole_View", 1, L"Окно колонки", 0, nullptr, nullptr},
    {KxGo::kStyleLine, L"Sample_Line", 1, L"Линия разреза", 0, nullptr, nullptr},
    {KxGo::kStyleSection, L"Section", 1, L"Разрез", 0, nullptr, nullptr},
    {KxGo::kStyleSectionView, L"Section_View", 1, L"Окно разреза", 0, nullptr, nullptr},
    {KxGo::kStyleClassGround, L"Class_Ground", 10, L"Грунты", 1, L"Класс грунта", L"ggklass.htm"},
    {KxGo::kStyleClassGeoindex, L"Class_Geoindex", 10, L"Геоиндексы", 1, L"Класс геоиндекса", L"ggklass1.htm"},
    {KxGo::kStyleElementObject, L"Element_Object_Styles", 20, L"Стили элемента", 1, L"Стиль элемента", L"ggel.htm"},
    {KxGo::kStyleBoreholeObject, L"Borehole_Object_Styles", 30, L"Стили выработки", 1, L"Стиль выработки", L"ggv.htm"},
    {KxGo::kStyleBoreholeLabels, L"Borehole_Label_Styles", 30, L"Стили подписей", 0, nullptr, nullptr},
    {KxGo::kStyleBoreholeLabelBorehole, L"Borehole_Label_Borehole", 32, L"Выработка", 1,
     L"Стиль подписей выработки", L"ggv2.htm"},
    {KxGo::kStyleBoreholeViewObject, L"Borehole_View_Object_Styles", 40, L"Стили окна колонки", 1,
     L"Стиль окна колонки", L"ggok.htm"},
    {KxGo::kStyleBoreholeViewColumns, L"Borehole_View_Column_Styles", 40, L"Стили столбцов", 0, nullptr, nullptr},
    {KxGo::kStyleBoreholeViewColumnSet, L"Borehole_View_Column_Set", 42, L"Набор столбцов", 1,
     L"Набор стобцов окна колонки", L"ggss1.htm"},
    {KxGo::kStyleBoreholeViewColumnElement, L"Borehole_View_Column_Element", 42, L"Данные элементов", 1,
     L"Стиль столбца окна колонки - ИГЭ", L"ggss2.htm"},
    {KxGo::kStyleBoreholeViewColumnConsistency, L"Borehole_View_Column_Consistency", 42, L"Данные консистенции", 1,
     L"Стиль столбца окна колонки - Консистенция", L"ggss3.htm"},
    {KxGo::kStyleBoreholeViewColumnProbe, L"Borehole_View_Column_Probe", 42, L"Данные проб", 1,
     L"Стиль столбца окна колонки - Пробы", L"ggss4.htm"},
    {KxGo::kStyleBoreholeViewColumnAquifer, L"Borehole_View_Column_Aquifer", 42, L"Данные горизонтов", 1,
     L"Стиль столбца окна колонки - Водоносные горизонты", L"ggss5.htm"},
    {KxGo::kStyleBoreholeViewColumnGraph, L"Borehole_View_Column_Graph", 42, L"Данные зондирования", 1,
     L"Стиль столбца окна колонки - Графики зондирования", L""},
    {KxGo::kStyleLineObject, L"Line_Object_Styles", 50, L"Стили линии разреза", 1, L"Стиль линии разреза", L"gglr.htm"},
    {KxGo::kStyleLineLabels, L"Line_Label_Styles", 50, L"Стили подписей", 0, nullptr, nullptr},
    {KxGo::kStyleLineLabelLine, L"Line_Label_Line", 52, L"Линия разреза", 1,
     L"Стиль подписей линии разреза", L"gglr1.htm"},
    {KxGo::kStyleSectionObject, L"Section_Object_Styles", 60, L"Стили разреза", 1,
     L"Стиль разреза", L"stile_razrez.htm"},
    {KxGo::kStyleSectionLabels, L"Section_Label_Styles", 60, L"Стили подписей", 0, nullptr, nullptr},
    {KxGo::kStyleSectionLabelBorehole, L"Section_Label_Borehole", 62, L"Выработка", 1,
     L"Стиль подписей выработок разреза", L"podp_razrez.htm"},
    {KxGo::kStyleSectionLabelProbe, L"Section_Label_Probe", 62, L"Проба", 1,
     L"Стиль подписей проб", L"podp_razrez.htm"},
    {KxGo::kStyleSectionLabelAquifer, L"Section_Label_Aquifer", 62, L"Горизонт", 1,
     L"Стиль подписей горизонтов", L"podp_razrez.htm"},
    {KxGo::kStyleSectionLabelElement, L"Section_Label_Element", 62, L"Элемент", 1,
     L"Стиль подписей элементов", L"podp_razrez.htm"},
    {KxGo::kStyleSectionViewObject, L"Section_View_Object_Styles", 70, L"Стили окна разреза", 1,
     L"Стиль окна разреза", L"style_win_razr.htm"},
    {KxGo::kStyleSectionViewLabels, L"Section_View_Label_Styles", 70, L"Стили подписей", 0, nullptr, nullptr},
    {KxGo::kStyleSectionViewBands, L"Section_View_Band_Styles", 70, L"Стили полосок", 0, nullptr, nullptr},
    {KxGo::kStyleSectionViewLabelPoint, L"Section_View_Label_Point", 72, L"Точка на разрезе", 1,
     L"Стиль подписей окна разреза - Точка на разрезе", L"podp_win_razr.htm"},
    {KxGo::kStyleSectionViewBandSet, L"Section_View_Band_Set", 74, L"Набор полосок", 1,
     L"Набор полосок окна разреза", L"nab_pol.htm"},
    {KxGo::kStyleSectionViewBandSection, L"Section_View_Band_Section", 74, L"Данные разреза", 1,
     L"Стиль полоски окна разреза - Данные разреза", L"dan_razr.htm"},
};

const wchar_t* const kGoStandard = L"Стандартный";
const wchar_t* const kGoImported = L"Импортированные";
const wchar_t* const kGoSettingsKey = L"Geology_Settings";

const KxStStyleKinds kGoKinds(kGoNodes);

// Exact classes that classify as a style kind, in testing order.
struct KxGoClassKind {
  ZcRxClass* (*desc)();
  KxGo::StyleType type;
};
const KxGoClassKind kGoClassKinds[] = {
    {&KxDbGeologyClassGround::desc, KxGo::kStyleClassGround},
    {&KxDbGeologyClassGeoindex::desc, KxGo::kStyleClassGeoindex},
    {&KxDbGeologyBoreholeStyle::desc, KxGo::kStyleBoreholeObject},
    {&KxDbGeologyElementStyle::desc, KxGo::kStyleElementObject},
    {&KxDbGeologyBoreholeViewStyle::desc, KxGo::kStyleBoreholeViewObject},
    {&KxDbGeologyBoreholeViewColumnSet::desc, KxGo::kStyleBoreholeViewColumnSet},
    {&KxDbGeologyBoreholeViewColumnStyleAquifer::desc, KxGo::kStyleBoreholeViewColumnAquifer},
    {&KxDbGeologyBoreholeViewColumnStyleConsistency::desc, KxGo::kStyleBoreholeViewColumnConsistency},
    {&KxDbGeologyBoreholeViewColumnStyleElement::desc, KxGo::kStyleBoreholeViewColumnElement},
    {&KxDbGeologyBoreholeViewColumnStyleProbe::desc, KxGo::kStyleBoreholeViewColumnProbe},
    {&KxDbGeologyBoreholeViewColumnStyleGraph::desc, KxGo::kStyleBoreholeViewColumnGraph},
    {&KxDbGeologySampleLineStyle::desc, KxGo::kStyleLineObject},
    {&KxDbGeologySectionStyle::desc, KxGo::kStyleSectionObject},
    {&KxDbGeologySectionViewStyle::desc, KxGo::kStyleSectionViewObject},
    {&KxDbGeologySectionViewBandSet::desc, KxGo::kStyleSectionViewBandSet},
    {&KxDbGeologySectionViewBandStyleSection::desc, KxGo::kStyleSectionViewBandSection},
};

// The entry `key` of a folder that must exist, opened for read; a folder
// that does not open stops the host.
ZcDbObjectId GoEntryOrStop(const ZcDbObjectId& folderId, const CString& key, int line) {
  KxDbTreeNode* folder = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(folder, folderId, ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxGoStyleManager", line, es);
  const ZcDbObjectId id = folder->at(key);
  folder->close();
  return id;
}

// Depth-first search for an entry name: a direct hit in a node wins over
// its subfolders; an entry that does not open stops the host. Nesting
// deeper than 64 ends the search: a tree node that holds itself (or one of
// its parents) as an entry would otherwise recurse until the stack
// overflows and the host crashes.
ZcDbObjectId GoFindByName(const ZcDbObjectId& nodeId, const CString& name, int depth) {
  KxDbTreeNode* node = nullptr;
  if (depth > 64 || zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId found = node->at(name);
  ZcDbObjectIdArray entries;
  if (found.isNull()) node->getObjectArray(entries, 0);
  node->close();
  for (int i = 0; i < entries.length() && found.isNull(); ++i) {
    ZcDbObject* entry = nullptr;
    if (const Zcad::ErrorStatus es = zcdbOpenObject(entry, entries[i], ZcDb::kForRead); es != Zcad::eOk)
      kxst::failStatus(L"KxGoStyleManager", __LINE__, es);
    const bool isNode = entry->isKindOf(KxDbTreeNode::desc());
    entry->close();
    if (isNode) found = GoFindByName(entries[i], name, depth + 1);
  }
  return found;
}

// The row of a kind in the branch; null for a number that is no kind.
const KxStStyleKind* GoNodeOf(int type) { return kGoKinds.find(type); }

// Whether the folder of a kind holds folders of other kinds.
bool GoHoldsFolders(int type) {
  for (const KxStStyleKind& kind : kGoKinds)
    if (kind.parent == type) return true;
  return false;
}

// Tells on the command line the first folder of the branch, among the kinds
// for which `check` holds, that does not open as a folder; false when each
// of them opens or is missing.
bool GoTellFolderFault(ZcDbDatabase* db, const std::function<bool(int)>& check) {
  KxStFolderFault fault;
  if (!kxst::findFolderFault(kxstGetStylesRoot(db), kGoKinds, fault, check)) return false;
  kxst::tellFolderFault(L"KxSubsoilModel", fault);
  return true;
}

}  // namespace

ZcDbObjectId KxGoStyleManager::child(const ZcDbObjectId& parent, const wchar_t* key) const {
  return kxst::treeEntry(parent, key);
}

ZcDbObjectId KxGoStyleManager::root(ZcDbDatabase* db) const {
  return db != nullptr ? child(kxstGetStylesRoot(db), L"Geology") : ZcDbObjectId::kNull;
}
ZcDbObjectId KxGoStyleManager::rootClassifier(ZcDbDatabase* db) const { return child(root(db), L"Classifier"); }
ZcDbObjectId KxGoStyleManager::rootElement(ZcDbDatabase* db) const { return child(root(db), L"Element"); }
ZcDbObjectId KxGoStyleManager::rootBorehole(ZcDbDatabase* db) const { return child(root(db), L"Borehole"); }
ZcDbObjectId KxGoStyleManager::rootBoreholeView(ZcDbDatabase* db) const {
  return child(root(db), L"Borehole_View");
}
ZcDbObjectId KxGoStyleManager::rootLine(ZcDbDatabase* db) const { return child(root(db), L"Sample_Line"); }
ZcDbObjectId KxGoStyleManager::rootSection(ZcDbDatabase* db) const { return child(root(db), L"Section"); }
ZcDbObjectId KxGoStyleManager::rootSectionView(ZcDbDatabase* db) const {
  return child(root(db), L"Section_View");
}
ZcDbObjectId KxGoStyleManager::rootClassGround(ZcDbDatabase* db) const {
  return child(rootClassifier(db), L"Class_Ground");
}
ZcDbObjectId KxGoStyleManager::rootClassGeoindex(ZcDbDatabase* db) const {
  return child(rootClassifier(db), L"Class_Geoindex");
}

// The branch and the classifier folders through root and the folder
// functions (null when missing); every other folder through its parent,
// which must open (a drawing without the branch stops the host).
ZcDbObjectId KxGoStyleManager::styleRoot(int type, ZcDbDatabase* db) const {
  const KxStStyleKind* node = GoNodeOf(type);
  if (node == nullptr) return ZcDbObjectId::kNull;
  switch (type) {
    case KxGo::kStyleGeology: return root(db);
    case KxGo::kStyleClassifier: return rootClassifier(db);
    case KxGo::kStyleClassGround: return rootClassGround(db);
    case KxGo::kStyleClassGeoindex: return rootClassGeoindex(db);
    case KxGo::kStyleElement: return rootElement(db);
    case KxGo::kStyleBorehole: return rootBorehole(db);
    case KxGo::kStyleBoreholeView: return rootBoreholeView(db);
    case KxGo::kStyleLine: return rootLine(db);
    case KxGo::kStyleSection: return rootSection(db);
    case KxGo::kStyleSectionView: return rootSectionView(db);
    default: return GoEntryOrStop(styleRoot(node->parent, db), CString(node->key), __LINE__);
  }
}

ZcDbObjectId KxGoStyleManager::styleStandard(int type, ZcDbDatabase* db) const {
  return GoEntryOrStop(styleRoot(type, db), CString(kGoStandard), __LINE__);
}

ZcDbObjectId KxGoStyleManager::settings(ZcDbDatabase* db) const {
  return GoEntryOrStop(root(db), CString(kGoSettingsKey), __LINE__);
}

ZcDbObjectId KxGoStyleManager::styleDefault(int type, ZcDbDatabase* db) const {
  KxDbSettingsGeology* object = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(object, settings(db), ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxGoStyleManager", __LINE__, es);
  const ZcDbObjectId id = object->styleId(type);
  object->close();
  return id;
}

KxGo::StyleType KxGoStyleManager::styleType(const ZcDbObjectId& id) const {
  ZcDbObject* object = nullptr;
  if (zcdbOpenObject(object, id, ZcDb::kForRead) != Zcad::eOk) return KxGo::kStyleNone;
  const ZcRxClass* cls = object->isA();
  KxGo::StyleType type = KxGo::kStyleNone;
  bool decided = false;
  for (const KxGoClassKind& kind : kGoClassKinds)
    if (cls == kind.desc()) {
      type = kind.type;
      decided = true;
      break;
    }
  if (!decided && cls == KxDbTreeNode::desc()) {
    const KxDbTreeNode* node = static_cast<const KxDbTreeNode*>(object);
    const CString key = node->key();
    // The kinds in ascending order; the import folders, which have no key of
    // their own, are known by their data value just before their parents.
    for (int kind = KxGo::kStyleGeology; kind <= KxGo::kStyleSectionViewBandSection && type == KxGo::kStyleNone;
         ++kind) {
      if (kind == KxGo::kStyleClassGroundImport || kind == KxGo::kStyleClassGeoindexImport) {
        if (node->data() == kind) type = static_cast<KxGo::StyleType>(kind);
        continue;
      }
      const KxStStyleKind* info = GoNodeOf(kind);
      if (info != nullptr && key == CString(info->key)) type = static_cast<KxGo::StyleType>(kind);
    }
  } else if (!decided && cls == KxDbLabelStyle::desc()) {
    const ZcDbObjectId ownerId = object->ownerId();
    object->close();
    if (ownerId.isNull()) return KxGo::kStyleNone;
    // A label style that owns itself classifies as none: taking the owner's
    // type would recurse until the stack overflows and the host crashes.
    if (ownerId == id) return KxGo::kStyleNone;
    ZcDbObject* owner = nullptr;
    if (const Zcad::ErrorStatus es = zcdbOpenObject(owner, ownerId, ZcDb::kForRead); es != Zcad::eOk)
      kxst::failStatus(L"KxGoStyleManager", __LINE__, es);
    const bool inFolder = owner->isA() == KxDbTreeNode::desc();
    const CString folderKey = inFolder ? static_cast<KxDbTreeNode*>(owner)->key() : CString();
    owner->close();
    if (!inFolder) return styleType(ownerId);
    for (int labelType : {33, 53, 73, 63, 64, 65, 66})
      if (folderKey == CString(GoNodeOf(labelType)->key)) return static_cast<KxGo::StyleType>(labelType);
    return KxGo::kStyleNone;
  }
  if (object != nullptr) object->close();
  return type;
}

CString KxGoStyleManager::styleTypeString(int type) const { return kGoKinds.typeString(type); }

CString KxGoStyleManager::styleHelpTheme(int type) const { return kGoKinds.help(type); }

namespace {

// One text component of a default label style, anchored to the labelled
// object, angle 0, colour by block.
struct GoLabelText {
  const wchar_t* name;
  CString contents;
  int anchorPoint;
  double height;
  double offsetX;
  double offsetY;
  int attachment;
};

void GoAppendLabelText(KxDbLabelStyle* style, const GoLabelText& t) {
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(t.name));
  text->contents().setValue(t.contents);
  text->anchorEntity().setValue(CString(KxSt::kLabelAnchorObject));
  text->anchorPoint().setValue(t.anchorPoint);
  text->height().setValue(t.height);
  text->angle().setValue(0.0);
  text->offsetX().setValue(t.offsetX);
  text->offsetY().setValue(t.offsetY);
  text->attachment().setValue(t.attachment);
  text->color().setValue(kxedStringToColor(CString(L"BYBLOCK")));
  if (style->layout().append(text) == 0) delete text;
}

CString GoField(KxSt::ValueType type, const wchar_t* name) { return kxstDefaultValueFormatString(type, name, nullptr); }

// The text components of the default label style of a kind.
void GoFillLabelStyle(KxDbLabelStyle* style, int type) {
  switch (type) {
    case 33:
      GoAppendLabelText(style, {L"Данные (Текст)",
                                CString(L"Номер: ") + GoField(KxSt::kValueString, L"Номер выработки") +
                                    CString(L"\nОтметка: ") + GoField(KxSt::kValueElevation, L"Абсолютная отметка"),
                                12, 0.5, 0, 0, 6});
      break;
    case 53: {
      // The section line publishes its name as a string: the field is a
      // string field.
      const CString field = GoField(KxSt::kValueString, L"Название линии разреза");
      GoAppendLabelText(style, {L"Название (начало линии)", field, 30, 5.0, 0, 0, 5});
      GoAppendLabelText(style, {L"Название (конец линии)", field, 32, 5.0, 0, 0, 3});
      break;
    }
    case 73:
      GoAppendLabelText(style, {L"Отметка (Текст)", GoField(KxSt::kValueElevation, L"Отметка точки вставки"), 40, 0.5,
                                0.5, 0.5, 4});
      break;
    case 63:
      GoAppendLabelText(style, {L"Название(Текст)", GoField(KxSt::kValueString, L"Название"), 80, 0.5, 0.5, 0.5, 4});
      break;
    case 64:
      GoAppendLabelText(style, {L"Название(Текст)", GoField(KxSt::kValueString, L"Номер ИГЭ"), 90, 0.5, 0.5, 0.5, 4});
      break;
    case 65:
      GoAppendLabelText(style, {L"Отметка(Текст)", GoField(KxSt::kValueElevation, L"Абсолютная отметка пробы"), 60,
                                0.5, 0.5, 0.5, 4});
      break;
    case 66:
      GoAppendLabelText(style, {L"Абсолютная отметка горизонта(Текст)",
                                GoField(KxSt::kValueElevation, L"Абсолютная отметка горизонта"), 70, 0.5, 0.5, 0.5, 4});
      break;
    default: break;
  }
}

}  // namespace

namespace {

// A label style named, the scale use of its layout off (a point label style
// can be dragged), with the text components of its kind.
KxDbLabelStyle* GoNewLabelStyle(const CString& name, int type) {
  auto* style = new KxDbLabelStyle();
  style->setName(name);
  style->layout().useScale() = 0;
  if (type == KxGo::kStyleSectionViewLabelPoint) style->draggedState().canBeDragged() = 1;
  GoFillLabelStyle(style, type);
  return style;
}

// A column style or set with its own default content.
template <class Style>
Style* GoWithDefaults(Style* style) {
  style->createDefault();
  return style;
}

}  // namespace

KxDbLabelStyle* KxGoStyleManager::createDefaultLabelStyleBorehole(const CString& name) {
  return GoNewLabelStyle(name, KxGo::kStyleBoreholeLabelBorehole);
}
KxDbLabelStyle* KxGoStyleManager::createDefaultLabelStyleLine(const CString& name) {
  return GoNewLabelStyle(name, KxGo::kStyleLineLabelLine);
}
KxDbLabelStyle* KxGoStyleManager::createDefaultLabelStylePoint(const CString& name) {
  return GoNewLabelStyle(name, KxGo::kStyleSectionViewLabelPoint);
}
KxDbLabelStyle* KxGoStyleManager::createDefaultLabelStyleSectionBorehole(const CString& name) {
  return GoNewLabelStyle(name, KxGo::kStyleSectionLabelBorehole);
}
KxDbLabelStyle* KxGoStyleManager::createDefaultLabelStyleSectionElement(const CString& name) {
  return GoNewLabelStyle(name, KxGo::kStyleSectionLabelElement);
}
KxDbLabelStyle* KxGoStyleManager::createDefaultLabelStyleSectionProbe(const CString& name) {
  return GoNewLabelStyle(name, KxGo::kStyleSectionLabelProbe);
}
KxDbLabelStyle* KxGoStyleManager::createDefaultLabelStyleSectionAquifer(const CString& name) {
  return GoNewLabelStyle(name, KxGo::kStyleSectionLabelAquifer);
}

KxDbLabelStyle* KxGoStyleManager::createDefaultLabelStyle(int type, const CString& name) const {
  KxDbLabelStyle* style = nullptr;
  switch (type) {
    case 33: style = createDefaultLabelStyleBorehole(name); break;
    case 53: style = createDefaultLabelStyleLine(name); break;
    case 63: style = createDefaultLabelStyleSectionBorehole(name); break;
    case 64: style = createDefaultLabelStyleSectionElement(name); break;
    case 65: style = createDefaultLabelStyleSectionProbe(name); break;
    case 66: style = createDefaultLabelStyleSectionAquifer(name); break;
    case 73: style = createDefaultLabelStylePoint(name); break;
    default: return nullptr;
  }
  style->setTypeString(styleTypeString(type));
  style->layout().useScale() = 0;
  style->updateCreated(0);
  return style;
}

KxDbTreeNode* KxGoStyleManager::openFolderForDefault(int type, const CString& name, ZcDbDatabase* db) const {
  return kxst::openFolderForNew(styleRoot(type, db), name, db);
}

ZcDbObjectId KxGoStyleManager::enterDefault(KxDbTreeNode* folder, int type, const CString& name,
                                            KxDbStyleObject* style, ZcDbDatabase* db, bool mustAdd) {
  style->setName(name);
  style->setTypeString(styleTypeString(type));
  ZcDbObjectId id;
  // Only the column set and the band set look at the answer: a refused one
  // stops the host.
  if (const Zcad::ErrorStatus es = db->addZcDbObject(id, style); es != Zcad::eOk && mustAdd)
    kxst::failStatus(L"KxGoStyleManager", __LINE__, es);
  style->updateCreated(0);
  style->close();
  folder->setAt(name, id, true);
  folder->close();
  return id;
}

// The creation stamp is set before the style is added.
ZcDbObjectId KxGoStyleManager::enterDefaultLabel(KxDbTreeNode* folder, int type, const CString& name,
                                                 KxDbLabelStyle* style, ZcDbDatabase* db) {
  style->setTypeString(styleTypeString(type));
  style->layout().useScale() = 0;
  style->updateCreated(0);
  ZcDbObjectId id;
  db->addZcDbObject(id, style);
  style->close();
  folder->setAt(name, id, true);
  folder->close();
  return id;
}

// Object styles: the folder first, then the style.
#define KXGO_DEFAULT_STYLE(Member, Type, Make, MustAdd)                                             \
  ZcDbObjectId KxGoStyleManager::Member(const CString& name, ZcDbDatabase* db) {                    \
    KxDbTreeNode* folder = openFolderForDefault(Type, name, db);                                     \
    return folder != nullptr ? enterDefault(folder, Type, name, Make, db, MustAdd) : ZcDbObjectId::kNull; \
  }
// Label styles: the builder of the kind.
#define KXGO_DEFAULT_LABEL(Member, Type, Builder)                                                    \
  ZcDbObjectId KxGoStyleManager::Member(const CString& name, ZcDbDatabase* db) {                     \
    KxDbTreeNode* folder = openFolderForDefault(Type, name, db);                                      \
    return folder != nullptr ? enterDefaultLabel(folder, Type, name, Builder(name), db) : ZcDbObjectId::kNull; \
  }

KXGO_DEFAULT_STYLE(createDefaultClassGround, 12, new KxDbGeologyClassGround(), false)
KXGO_DEFAULT_STYLE(createDefaultClassGeoindex, 14, new KxDbGeologyClassGeoindex(), false)
KXGO_DEFAULT_STYLE(createDefaultBoreholeObjectStyle, 31, new KxDbGeologyBoreholeStyle(), false)
KXGO_DEFAULT_STYLE(createDefaultBoreholeViewObjectStyle, 41, new KxDbGeologyBoreholeViewStyle(), false)
// Its one element column takes the standard element column style, made
// before it.
KXGO_DEFAULT_STYLE(createDefaultBoreholeViewColumnSet, 43, GoWithDefaults(new KxDbGeologyBoreholeViewColumnSet()),
                   true)
KXGO_DEFAULT_STYLE(createDefaultBoreholeViewColumnStyleElement, 44,
                   GoWithDefaults(new KxDbGeologyBoreholeViewColumnStyleElement()), false)
KXGO_DEFAULT_STYLE(createDefaultBoreholeViewColumnStyleConsistency, 45,
                   GoWithDefaults(new KxDbGeologyBoreholeViewColumnStyleConsistency()), false)
KXGO_DEFAULT_STYLE(createDefaultBoreholeViewColumnStyleProbe, 46,
                   GoWithDefaults(new KxDbGeologyBoreholeViewColumnStyleProbe()), false)
KXGO_DEFAULT_STYLE(createDefaultBoreholeViewColumnStyleAquifer, 47,
                   GoWithDefaults(new KxDbGeologyBoreholeViewColumnStyleAquifer()), false)
KXGO_DEFAULT_STYLE(createDefaultBoreholeViewColumnStyleGraph, 48,
                   GoWithDefaults(new KxDbGeologyBoreholeViewColumnStyleGraph()), false)
KXGO_DEFAULT_STYLE(createDefaultLineObjectStyle, 51, new KxDbGeologySampleLineStyle(), false)
KXGO_DEFAULT_STYLE(createDefaultSectionViewObjectStyle, 71, new KxDbGeologySectionViewStyle(), false)
KXGO_DEFAULT_STYLE(createDefaultSectionViewBandSet, 75, GoWithDefaults(new KxDbGeologySectionViewBandSet()), true)
KXGO_DEFAULT_STYLE(createDefaultSectionViewBandStyleSection, 76,
                   GoWithDefaults(new KxDbGeologySectionViewBandStyleSection()), false)

KXGO_DEFAULT_LABEL(createDefaultBoreholeLabelStyleBorehole, 33, createDefaultLabelStyleBorehole)
KXGO_DEFAULT_LABEL(createDefaultLineLabelStyleLine, 53, createDefaultLabelStyleLine)
KXGO_DEFAULT_LABEL(createDefaultSectionLabelStyleSectionBorehole, 63, createDefaultLabelStyleSectionBorehole)
KXGO_DEFAULT_LABEL(createDefaultSectionLabelStyleSectionElement, 64, createDefaultLabelStyleSectionElement)
KXGO_DEFAULT_LABEL(createDefaultSectionLabelStyleSectionProbe, 65, createDefaultLabelStyleSectionProbe)
KXGO_DEFAULT_LABEL(createDefaultSectionLabelStyleSectionAquifer, 66, createDefaultLabelStyleSectionAquifer)
KXGO_DEFAULT_LABEL(createDefaultSectionViewLabelStylePoint, 73, createDefaultLabelStylePoint)

#undef KXGO_DEFAULT_STYLE
#undef KXGO_DEFAULT_LABEL

ZcDbObjectId KxGoStyleManager::createDefaultElementObjectStyle(const CString& name, ZcDbDatabase* db) {
  KxDbTreeNode* folder = openFolderForDefault(KxGo::kStyleElementObject, name, db);
  if (folder == nullptr) return ZcDbObjectId::kNull;
  // The 3D colour comes from the element's own colour.
  auto* style = new KxDbGeologyElementStyle();
  style->setColor3d(1);
  return enterDefault(folder, KxGo::kStyleElementObject, name, style, db);
}

ZcDbObjectId KxGoStyleManager::createDefaultSectionObjectStyle(const CString& name, ZcDbDatabase* db) {
  KxDbTreeNode* folder = openFolderForDefault(KxGo::kStyleSectionObject, name, db);
  if (folder == nullptr) return ZcDbObjectId::kNull;
  // Boreholes and elements are labelled with the standard section label
  // styles made before it.
  auto* style = new KxDbGeologySectionStyle();
  style->setBoreholeLabelStyle(styleStandard(KxGo::kStyleSectionLabelBorehole, db));
  style->setLeftElementLabelStyle(styleStandard(KxGo::kStyleSectionLabelElement, db));
  style->setRightElementLabelStyle(styleStandard(KxGo::kStyleSectionLabelElement, db));
  return enterDefault(folder, KxGo::kStyleSectionObject, name, style, db);
}

ZcDbObjectId KxGoStyleManager::createDefault(int type, const CString& name, ZcDbDatabase* db) {
  if (db == nullptr) return ZcDbObjectId::kNull;
  switch (type) {
    case 12: return createDefaultClassGround(name, db);
    case 14: return createDefaultClassGeoindex(name, db);
    case 21: return createDefaultElementObjectStyle(name, db);
    case 31: return createDefaultBoreholeObjectStyle(name, db);
    case 33: return createDefaultBoreholeLabelStyleBorehole(name, db);
    case 41: return createDefaultBoreholeViewObjectStyle(name, db);
    case 43: return createDefaultBoreholeViewColumnSet(name, db);
    case 44: return createDefaultBoreholeViewColumnStyleElement(name, db);
    case 45: return createDefaultBoreholeViewColumnStyleConsistency(name, db);
    case 46: return createDefaultBoreholeViewColumnStyleProbe(name, db);
    case 47: return createDefaultBoreholeViewColumnStyleAquifer(name, db);
    // The graph column style too, like every other column kind.
    case 48: return createDefaultBoreholeViewColumnStyleGraph(name, db);
    case 51: return createDefaultLineObjectStyle(name, db);
    case 53: return createDefaultLineLabelStyleLine(name, db);
    case 61: return createDefaultSectionObjectStyle(name, db);
    case 63: return createDefaultSectionLabelStyleSectionBorehole(name, db);
    case 64: return createDefaultSectionLabelStyleSectionElement(name, db);
    case 65: return createDefaultSectionLabelStyleSectionProbe(name, db);
    case 66: return createDefaultSectionLabelStyleSectionAquifer(name, db);
    case 71: return createDefaultSectionViewObjectStyle(name, db);
    case 73: return createDefaultSectionViewLabelStylePoint(name, db);
    case 75: return createDefaultSectionViewBandSet(name, db);
    case 76: return createDefaultSectionViewBandStyleSection(name, db);
    default: return ZcDbObjectId::kNull;
  }
}

ZcDbObjectId KxGoStyleManager::folderImport(ZcDbDatabase* db, int create, int type) {
  const ZcDbObjectId parentId = type == 11 ? rootClassGround(db) : rootClassGeoindex(db);
  KxDbTreeNode* parent = nullptr;
  if (zcdbOpenObject(parent, parentId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId id = parent->at(CString(kGoImported));
  if (!id.isNull() || create == 0 || parent->upgradeOpen() != Zcad::eOk) {
    parent->close();
    return id;
  }
  auto* folder = new KxDbTreeNode(CString(kGoImported), type);
  folder->setNeedSort(1);
  if (db->addZcDbObject(id, folder) != Zcad::eOk) {
    delete folder;
    parent->close();
    return ZcDbObjectId::kNull;
  }
  folder->close();
  parent->setAt(CString(kGoImported), id, true);
  parent->close();
  return id;
}

ZcDbObjectId KxGoStyleManager::folderImportGround(ZcDbDatabase* db, int create) { return folderImport(db, create, 11); }
ZcDbObjectId KxGoStyleManager::folderImportGeoindex(ZcDbDatabase* db, int create) {
  return folderImport(db, create, 13);
}

ZcDbObjectId KxGoStyleManager::findClassGround(const ZcDbObjectId& node, const CString& name) const {
  return GoFindByName(node, name, 0);
}
ZcDbObjectId KxGoStyleManager::findClassGeoindexByName(const ZcDbObjectId& node, const CString& name) const {
  return GoFindByName(node, name, 0);
}

ZcDbObjectId KxGoStyleManager::findClassGeoindexByFormat(const ZcDbObjectId& nodeId,
                                                         const CString texts[9]) const {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectIdArray all;
  node->getAllObjects(all);
  node->close();
  ZcDbObjectId found;
  for (int i = 0; i < all.length(); ++i) {
    KxDbGeologyClassGeoindex* index = nullptr;
    if (zcdbOpenObject(index, all[i], ZcDb::kForRead, true) != Zcad::eOk) continue;
    const CString mine[9] = {index->n1(), index->h1(), index->l1(), index->n2(), index->h2(),
                             index->l2(), index->n3(), index->h3(), index->l3()};
    index->close();
    bool same = true;
    for (int t = 0; t < 9 && same; ++t) same = mine[t] == texts[t];
    if (same) found = all[i];
  }
  return found;
}

// A folder that does not open for write while the branch is built stops the
// host.
int KxGoStyleManager::ensureNodes(ZcDbDatabase* db) {
  for (const KxStStyleKind& info : kGoNodes) {
    const ZcDbObjectId parentId = info.parent == 0 ? kxstGetStylesRoot(db) : styleRoot(info.parent, db);
    KxDbTreeNode* parent = nullptr;
    if (const Zcad::ErrorStatus es = zcdbOpenObject(parent, parentId, ZcDb::kForWrite); es != Zcad::eOk)
      kxst::failStatus(L"KxGoStyleManager", __LINE__, es);
    if (!parent->isKeyExist(CString(info.key)))
      parent->create(CString(info.key), CString(info.caption), 0, info.sort, -1);
    parent->close();
  }
  return 1;
}

int KxGoStyleManager::ensureSettings(ZcDbDatabase* db) {
  const ZcDbObjectId existing = settings(db);
  if (existing.isNull()) {
    // The defaults are looked up in the folders before the branch is opened.
    auto* object = new KxDbSettingsGeology(db);
    object->createDefault(db);
    KxDbTreeNode* geology = nullptr;
    ZcDbObjectId id;
    if (const Zcad::ErrorStatus es = zcdbOpenObject(geology, root(db), ZcDb::kForWrite); es != Zcad::eOk)
      kxst::failStatus(L"KxGoStyleManager", __LINE__, es);
    if (db->addZcDbObject(id, object) != Zcad::eOk) {
      delete object;
      geology->close();
      return 0;
    }
    object->close();
    geology->setAt(CString(kGoSettingsKey), id, true);
    geology->close();
    return 1;
  }
  KxDbSettingsGeology* object = nullptr;
  if (zcdbOpenObject(object, existing, ZcDb::kForWrite) != Zcad::eOk) return 0;
  object->upgradeDefault(db);
  object->close();
  return 1;
}

int KxGoStyleManager::createDatabase(ZcDbDatabase* db) {
  if (db == nullptr) return 0;
  KxDbTreeNode* styles = nullptr;
  if (zcdbOpenObject(styles, kxstGetStylesRoot(db), ZcDb::kForWrite) != Zcad::eOk) return 0;
  const bool existed = styles->isKeyExist(CString(L"Geology"));
  styles->close();
  if (existed) {
    // A folder of the branch that holds an object of another class or an
    // erased one (a damaged drawing, or one another program wrote) stops the
    // host in the steps below where they open it: stopping the host over one
    // drawing's content loses the work of every open drawing. The drawing is
    // told to be damaged on one line instead and its branch is left as it is
    // (0: the branch is not usable). Only the folders these steps open are
    // looked at: every folder that holds folders (lost folders are made
    // again, the point label folder is found); when the settings are still
    // to be made, every folder (their defaults are looked up in each); when
    // the settings lack the section's borehole label style, its folder.
    if (GoTellFolderFault(db, GoHoldsFolders)) return 0;
    const ZcDbObjectId settingsId = settings(db);
    if (settingsId.isNull()) {
      if (GoTellFolderFault(db, [](int) { return true; })) return 0;
    } else {
      KxDbSettingsGeology* object = nullptr;
      if (zcdbOpenObject(object, settingsId, ZcDb::kForRead) == Zcad::eOk) {
        const bool lacksLabel = object->styleId(KxGo::kStyleSectionLabelBorehole).isNull();
        object->close();
        if (lacksLabel &&
            GoTellFolderFault(db, [](int type) { return type == KxGo::kStyleSectionLabelBorehole; }))
          return 0;
      }
    }
    // An existing branch gets back the folders it lost (no default styles),
    // and its point label styles become draggable.
    ensureNodes(db);
    KxDbTreeNode* points = nullptr;
    if (zcdbOpenObject(points, styleRoot(KxGo::kStyleSectionViewLabelPoint, db), ZcDb::kForRead) == Zcad::eOk) {
      ZcDbObjectIdArray ids;
      points->getObjectArray(ids, 0);
      points->close();
      for (int i = 0; i < ids.length(); ++i) {
        KxDbLabelStyle* style = nullptr;
        if (zcdbOpenObject(style, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
        if (style->draggedState().canBeDragged().value() == 0 && style->upgradeOpen() == Zcad::eOk)
          style->draggedState().canBeDragged() = 1;
        style->close();
      }
    }
    ensureSettings(db);
    return 1;
  }
  ensureNodes(db);
  const CString standard(kGoStandard);
  for (int type : {21, 31, 33, 41, 44, 45, 46, 47, 48, 43, 51, 53, 63, 65, 66, 64, 61, 71, 73, 76, 75})
    createDefault(type, standard, db);
  // The two extra band styles: elevations only, and distances only.
  const ZcDbObjectId elevations = createDefault(76, CString(L"Отметки"), db);
  const ZcDbObjectId distances = createDefault(76, CString(L"Расстояния"), db);
  KxDbGeologySectionViewBandStyleSection* band = nullptr;
  if (zcdbOpenObject(band, elevations, ZcDb::kForWrite) == Zcad::eOk) {
    band->createDefaultElevation();
    band->close();
  }
  if (zcdbOpenObject(band, distances, ZcDb::kForWrite) == Zcad::eOk) {
    band->createDefaultDistance();
    band->close();
  }
  ensureSettings(db);
  return 1;
}
