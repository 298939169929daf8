/*
 * Keeps the module's branch of the drawing's style tree: finds its folders, tells what type an id
 * is, creates default styles and builds or repairs the branch. A table of numeric type codes ties
 * it together, giving each folder its key and its parent, and lookups climb that table up to the
 * module root. Creation runs from createDefault through a named method to enterNew, which makes
 * the object, stamps it and enters it in its folder. createDatabase has to run on a drawing before
 * the rest can find anything there, and it creates folders before the styles that go into them.
 */
#include "KxScStyleManager.h"

#include "KxDbCrossSectionLabelSet.h"
#include "KxDbGroupPlotStyle.h"
#include "KxDbSampleLineStyle.h"
#include "KxDbSectionStyleSection.h"
#include "KxDbSectionViewBandSet.h"
#include "KxDbSectionViewBandStyleSection.h"
#include "KxDbSectionViewBandStyleSegment.h"
#include "KxDbSectionViewStyle.h"
#include "KxDbSettingsSection.h"

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStStyleTree.h>
#include <db/Database.h>
#include <toolkit/KxUtConversion.h>

#include <initializer_list>
#include <memory>

// These keys are stored in drawings, so changing a text makes existing drawings look as if the
// node were absent. The folder keys also stand in kScKindRows: createDatabase makes the roots from
// the constants, while styleRoot and styleType work with the keys of the table. Both copies must
// stay equal, for example "Sample_Line" here and in row 10.
const wchar_t* const KxScStyleManager::kNodeKey_Module_Root = L"Sections_Root";
const wchar_t* const KxScStyleManager::kNodeKey_Line_Root = L"Sample_Line";
const wchar_t* const KxScStyleManager::kNodeKey_Line_Object_Styles = L"Line_Object_Styles";
const wchar_t* const KxScStyleManager::kNodeKey_Line_Label_Styles = L"Line_Label_Styles";
const wchar_t* const KxScStyleManager::kNodeKey_Line_Label_Line = L"Line_Label_Line";
const wchar_t* const KxScStyleManager::kNodeKey_Section_Root = L"Section";
const wchar_t* const KxScStyleManager::kNodeKey_Section_Object_Styles = L"Section_Object_Styles";
const wchar_t* const KxScStyleManager::kNodeKey_Section_Label_Styles = L"Section_Label_Styles";
const wchar_t* const KxScStyleManager::kNodeKey_Section_Label_Set = L"Section_Label_Set";
const wchar_t* const KxScStyleManager::kNodeKey_Section_Label_Point = L"Section_Label_Point";
// The text says Surface although the constant says Tangent. Row 53 has the same text, and that is
// the key the folder is created and found by.
const wchar_t* const KxScStyleManager::kNodeKey_Section_Label_Tangent = L"Section_Label_Surface";
const wchar_t* const KxScStyleManager::kNodeKey_Section_Label_Offset = L"Section_Label_Offset";
const wchar_t* const KxScStyleManager::kNodeKey_View_Root = L"Section_View";
const wchar_t* const KxScStyleManager::kNodeKey_View_Object_Styles = L"View_Object_Styles";
const wchar_t* const KxScStyleManager::kNodeKey_View_GroupPlot_Styles = L"View_GroupPlot_Styles";
const wchar_t* const KxScStyleManager::kNodeKey_View_Label_Styles = L"View_Label_Styles";
const wchar_t* const KxScStyleManager::kNodeKey_View_Label_OffsetElevation = L"View_Label_OffsetElevation";
const wchar_t* const KxScStyleManager::kNodeKey_View_Label_Grade = L"View_Label_Grade";
const wchar_t* const KxScStyleManager::kNodeKey_View_Label_Alignment = L"View_Label_Alignment";
const wchar_t* const KxScStyleManager::kNodeKey_View_Label_Intertrack = L"View_Label_Intertrack";
const wchar_t* const KxScStyleManager::kNodeKey_View_Label_Projection = L"View_Label_Projection";
const wchar_t* const KxScStyleManager::kNodeKey_View_Band_Styles = L"View_Band_Styles";
const wchar_t* const KxScStyleManager::kNodeKey_View_Band_Set = L"View_Band_Set";
const wchar_t* const KxScStyleManager::kNodeKey_View_Band_Section = L"View_Band_Section";
const wchar_t* const KxScStyleManager::kNodeKey_View_Band_Segment = L"View_Band_Segment";
// Has no row in the table, because it names a single settings object and not a folder of styles.
// It is entered under the sample line node.
const wchar_t* const KxScStyleManager::kNodeKey_Section_Settings = L"Section_Settings";
// The name under which styleStandard looks in any folder, and the one createDatabase gives to its
// first styles. Changing it would cut existing drawings off from their standard styles.
const wchar_t* const KxScStyleManager::s_strNameStandard = L"Стандартный";

namespace {

// The rows of the branch: code, node key, parent code (0 the styles root),
// caption, sort flag, type text (null: no styles), help topic.
const KxStStyleKind kScKindRows[] = {
    {1, L"Sections_Root", 0, L"СЕЧЕНИЯ", 0, nullptr, L""},
    {10, L"Sample_Line", 1, L"Линия сечения", 0, nullptr, L""},
    {15, L"Line_Object_Styles", 10, L"Стили линии сечения", 1, L"Стиль линии сечения", L"pop_lin_style.htm"},
    {20, L"Line_Label_Styles", 10, L"Стили подписей", 0, nullptr, L""},
    {21, L"Line_Label_Line", 20, L"Линия сечения", 1, L"Стиль подписей линии сечения", L"pop_podp_style.htm"},
    {30, L"Section", 1, L"Сечение", 0, nullptr, L""},
    {31, L"Section_Object_Styles", 30, L"Стили сечения", 1, L"Стиль сечения", L"pop0402.htm"},
    {50, L"Section_Label_Styles", 30, L"Стили подписей", 0, nullptr, L""},
    {51, L"Section_Label_Set", 50, L"Наборы подписей", 1, L"Набор подписей сечения", L"pop_podp_pop.htm"},
    {52, L"Section_Label_Point", 50, L"Точка", 1, L"Стиль подписей сечения - Точка", L"pop_podp_pop.htm"},
    {53, L"Section_Label_Surface", 50, L"Прямая", 1, L"Стиль подписей сечения - Прямая", L"pop_podp_pop.htm"},
    {55, L"Section_Label_Offset", 50, L"Смещение", 1, L"Стиль подписей сечения - Смещение", L"pop_podp_pop.htm"},
    {60, L"Section_View", 1, L"Окно сечения", 0, nullptr, L""},
    {65, L"View_Object_Styles", 60, L"Стили окна сечения", 1, L"Стиль окна сечения", L"pop_win_style.htm"},
    {70, L"View_GroupPlot_Styles", 60, L"Стили размещения", 1, L"Стиль размещения окон сечения",
     L"gos_reorg_styles.htm"},
    {80, L"View_Label_Styles", 60, L"Стили подписей", 0, nullptr, L""},
    {90, L"View_Band_Styles", 60, L"Стили полосок", 0, nullptr, L""},
    {81, L"View_Label_OffsetElevation", 80, L"Смещение - Отметка", 1,
     L"Стиль подписей окна сечения - Смещение - Отметка", L"pop07.htm"},
    {82, L"View_Label_Grade", 80, L"Уклон", 1, L"Стиль подписей окна сечения - Уклон", L"pop07.htm"},
    {83, L"View_Label_Alignment", 80, L"Ось трассы", 1, L"Стиль подписей окна сечения - Ось трассы", L"pop07.htm"},
    {84, L"View_Label_Intertrack", 80, L"Междупутье", 1, L"Стиль подписей окна сечения - Междупутье", L"pop07.htm"},
    {85, L"View_Label_Projection", 80, L"Проекция объекта", 1, L"Стиль подписей окна сечения - Проекция объекта",
     L"pop07.htm"},
    {91, L"View_Band_Set", 90, L"Набор полосок", 1, L"Набор полосок окна сечения", L"pop_band.htm"},
    {92, L"View_Band_Section", 90, L"Данные сечения", 1, L"Стиль полоски окна сечения - Данные сечения",
     L"pop_band.htm"},
    {93, L"View_Band_Segment", 90, L"Сегменты сечения", 1, L"Стиль полоски окна сечения - Сегменты сечения",
     L"pop_band.htm"},
};

// Wraps the rows for searching by code or by key. Methods below take folder keys, parents, type
// texts and help topics from here, so a new folder starts with a new row.
const KxStStyleKinds kScKinds(kScKindRows);

// True for the folders that hold single label styles: 21, 52, 53, 55 and 81 to 85. The label set,
// 51, is left out because it is an object of another class, and so are the parent folders 20, 50
// and 80.
bool ScIsLabelCode(int t) { return t == 21 || t == 52 || t == 53 || t == 55 || (t >= 81 && t <= 85); }

// Creates the nodes of the codes at the end of a parent that lacks them.
int ScCreateNodes(const ZcDbObjectId& parentId, std::initializer_list<int> types) {
  return kScKinds.createNodes(parentId, types, true);
}

// These codes have no row in the table. A caller that still uses one gets a message naming the
// type, while a code that is merely unknown yields null here and later a null id without a
// message.
const wchar_t* ScRetiredMessage(int type) {
  switch (type) {
    case 35: return L"Ошибка обращения к типу KxSc::kSectionStyleSet";
    case 40: return L"Ошибка обращения к типу kSectionObjectStyles";
    case 41: return L"Ошибка обращения к типу kSectionObjectStylePoint";
    case 42: return L"Ошибка обращения к типу kSectionObjectStyleSection";
    case 43: return L"Ошибка обращения к типу kSectionObjectStyleVolume";
    default: return nullptr;
  }
}

}  // namespace

KxScStyleManager::~KxScStyleManager() = default;

CString KxScStyleManager::styleTypeString(KxSc::StyleType type) { return kScKinds.typeString(type); }

CString KxScStyleManager::styleHelpTheme(KxSc::StyleType type) { return kScKinds.help(type); }

// --- lookups ---

ZcDbObjectId KxScStyleManager::root(ZcDbDatabase* db) const {
  // The start of every lookup in this class. A null database gives a null id here, before the
  // styles root is asked for.
  return db != nullptr ? kxst::treeEntry(kxstGetStylesRoot(db), kNodeKey_Module_Root) : ZcDbObjectId::kNull;
}

ZcDbObjectId KxScStyleManager::lineRoot(ZcDbDatabase* db) const {
  return kxst::treeEntry(root(db), kNodeKey_Line_Root);
}
ZcDbObjectId KxScStyleManager::sectionRoot(ZcDbDatabase* db) const {
  return kxst::treeEntry(root(db), kNodeKey_Section_Root);
}
ZcDbObjectId KxScStyleManager::viewRoot(ZcDbDatabase* db) const {
  return kxst::treeEntry(root(db), kNodeKey_View_Root);
}

ZcDbObjectId KxScStyleManager::styleRoot(KxSc::StyleType type, ZcDbDatabase* db) const {
  // Checked before anything else, so a retired code is reported even in a drawing that has no
  // branch yet.
  if (const wchar_t* message = ScRetiredMessage(type); message != nullptr) {
    kxutMessage(message, 48);
    return ZcDbObjectId::kNull;
  }
  // These three end the climb below. Code 53 has parent 50, 50 has parent 30, and 30 is answered
  // here by sectionRoot. Without these cases the climb would go on to code 1, whose parent is 0,
  // and every lookup would come out null.
  switch (type) {
    case KxSc::kLineRoot: return lineRoot(db);
    case KxSc::kSectionRoot: return sectionRoot(db);
    case KxSc::kViewRoot: return viewRoot(db);
    default: break;
  }
  const KxStStyleKind* kind = kScKinds.find(type);
  // An unknown code and the module root, whose parent is 0, both give a null id; the module root
  // itself is obtained through root().
  if (kind == nullptr || kind->parent == 0) return ZcDbObjectId::kNull;
  // Finds the parent folder first and then this folder's key inside it, one level of the table per
  // call.
  return kxst::treeEntry(styleRoot(static_cast<KxSc::StyleType>(kind->parent), db), kind->key);
}

ZcDbObjectId KxScStyleManager::styleStandard(KxSc::StyleType type, ZcDbDatabase* db) const {
  return kxst::treeEntry(styleRoot(type, db), s_strNameStandard);
}

ZcDbObjectId KxScStyleManager::settings(ZcDbDatabase* db) const {
  // The settings of the whole module sit under the sample line node, not under the section node
  // that their key suggests.
  return kxst::treeEntry(lineRoot(db), kNodeKey_Section_Settings);
}

ZcDbObjectId KxScStyleManager::styleDefault(KxSc::StyleType type, ZcDbDatabase* db) const {
  // Here the default is the style chosen in the settings object, which need not be the one named
  // as standard that styleStandard finds.
  return kxst::settingsStyleId<KxDbSettingsSection>(settings(db), type);
}

ZcDbObjectId KxScStyleManager::styleExpressionStorage(KxSc::StyleType type, ZcDbDatabase* db) const {
  // In a drawing without the module's branch this returns before styleRoot, so not even a retired
  // code brings up a message.
  if (root(db).isNull()) return ZcDbObjectId::kNull;
  return kxst::treeExpressionStorage(styleRoot(type, db));
}

KxSc::StyleType KxScStyleManager::styleType(const ZcDbObjectId& id) const {
  // A label style nested in another object is classified by that object; the
  // walk up stops at a bounded depth so that a cyclic owner chain ends.
  ZcDbObjectId current = id;
  // Usually one pass is enough. Another follows only when a label style or expression storage lies
  // inside another object, and then that object is examined in its place.
  for (int depth = 0; depth < 64; ++depth) {
    ZcDbObject* obj = nullptr;
    if (current.isNull() || zcdbOpenObject(obj, current, ZcDb::kForRead) != Zcad::eOk) return KxSc::kStyleUnknown;
    // The style classes are compared exactly, so a class derived from one of them does not match.
    // Label styles and expression storages are tested with isKindOf and do include derived
    // classes.
    const ZcRxClass* cls = obj->isA();
    int type = 0;
    if (cls == KxDbSampleLineStyle::desc()) type = 15;
    else if (cls == KxDbSectionStyleSection::desc()) type = 31;
    else if (cls == KxDbSectionViewStyle::desc()) type = 65;
    else if (cls == KxDbGroupPlotStyle::desc()) type = 70;
    else if (cls == KxDbSectionViewBandSet::desc()) type = 91;
    else if (cls == KxDbSectionViewBandStyleSection::desc()) type = 92;
    else if (cls == KxDbSectionViewBandStyleSegment::desc()) type = 93;
    else if (cls == KxDbCrossSectionLabelSet::desc()) type = 51;
    else if (obj->isKindOf(KxDbLabelStyle::desc()) || obj->isKindOf(KxDbExpressionStorage::desc())) {
      // The owner is read while the object is still open; after the close on the next line obj
      // must not be used.
      const ZcDbObjectId ownerId = obj->ownerId();
      obj->close();
      const KxStStyleOwner where = kxst::styleOwner(ownerId, current);
      // Inside a folder the folder's key decides, limited to label codes: a label style or an
      // expression storage in "Section_Label_Point" gives 52.
      if (where.inFolder) return static_cast<KxSc::StyleType>(kScKinds.kindOfKeyWhere(where.folderKey, ScIsLabelCode));
      if (where.nestedIn.isNull()) return KxSc::kStyleUnknown;
      // Goes on with the enclosing object. A label style nested in a section-data band style, for
      // instance, is then classified as 92.
      current = where.nestedIn;
      continue;
    } else if (cls == KxDbTreeNode::desc()) {
      // A folder has the type of its own key, so the node "Section_View" gives 60.
      type = kScKinds.kindOfKey(static_cast<KxDbTreeNode*>(obj)->key());
    }
    // The label path has already closed its object and left through return or continue, so this
    // close serves the remaining branches. A class that none of them knows arrives here with type
    // 0.
    obj->close();
    return static_cast<KxSc::StyleType>(type);
  }
  return KxSc::kStyleUnknown;
}

// --- default styles ---

KxDbLabelStyle* KxScStyleManager::createDefaultLabelStyle(KxSc::StyleType type, const CString& name) {
  // Lets through exactly nine codes. Eight have a case below, which leaves only 85 for the
  // default. A code added to ScIsLabelCode without a case of its own would therefore receive a
  // projection style.
  if (!ScIsLabelCode(type)) return nullptr;
  KxDbLabelStyle* style = nullptr;
  switch (type) {
    case KxSc::kLineLabelStyleLine: style = createDefaultLabelStyleLine(name); break;
    case KxSc::kSectionLabelStylePoint: style = createDefaultLabelStylePoint(name); break;
    case KxSc::kSectionLabelStyleTangent: style = createDefaultLabelStyleTangent(name); break;
    case KxSc::kSectionLabelStyleOffset: style = createDefaultLabelStyleOffset(name); break;
    case KxSc::kViewLabelStyleOffsetElevation: style = createDefaultLabelStyleOffsetElevation(name); break;
    case KxSc::kViewLabelStyleGrade: style = createDefaultLabelStyleGrade(name); break;
    case KxSc::kViewLabelStyleAlignment: style = createDefaultLabelStyleAlignment(name); break;
    case KxSc::kViewLabelStyleIntertrack: style = createDefaultLabelStyleIntertrack(name); break;
    default: style = createDefaultLabelStyleProjection(name); break;
  }
  style->setName(name);
  style->setTypeString(styleTypeString(type));
  // Scaling is switched on only for the labels of sample lines; section and view labels start with
  // it off.
  style->layout().useScale().setValue(type == KxSc::kLineLabelStyleLine ? 1 : 0);
  style->updateCreated(1);
  return style;
}

// Creates one default style and enters it in its folder. A null id means that nothing was entered,
// be it because the folder could not be prepared for the name or because the type has no style.
// From the point where the folder is open, every way out has to close it.
ZcDbObjectId KxScStyleManager::enterNew(KxSc::StyleType type, const CString& name, ZcDbDatabase* db) {
  KxDbTreeNode* node = kxst::openFolderForNew(styleRoot(type, db), name, db);
  if (node == nullptr) return ZcDbObjectId::kNull;
  // Holds the object until the drawing takes it over, so leaving early does not leak it.
  std::unique_ptr<KxDbStyleObject> style;
  switch (type) {
    case KxSc::kLineObjectStyle: style = std::make_unique<KxDbSampleLineStyle>(); break;
    case KxSc::kSectionObjectStyle: style = std::make_unique<KxDbSectionStyleSection>(); break;
    case KxSc::kSectionLabelSet: {
      auto set = std::make_unique<KxDbCrossSectionLabelSet>();
      // This set is given the database to build its defaults in, so the label styles should be in
      // the drawing by then; createDatabase makes them first.
      set->createDefaultIn(db);
      style = std::move(set);
      break;
    }
    case KxSc::kViewObjectStyle: style = std::make_unique<KxDbSectionViewStyle>(); break;
    case KxSc::kViewGroupPlotStyle: style = std::make_unique<KxDbGroupPlotStyle>(); break;
    case KxSc::kViewBandSet: {
      auto set = std::make_unique<KxDbSectionViewBandSet>();
      set->createDefault();
      style = std::move(set);
      break;
    }
    case KxSc::kViewBandStyleSection: {
      auto band = std::make_unique<KxDbSectionViewBandStyleSection>();
      band->createDefault();
      style = std::move(band);
      break;
    }
    case KxSc::kViewBandStyleSegment: {
      auto band = std::make_unique<KxDbSectionViewBandStyleSegment>();
      band->createDefault();
      style = std::move(band);
      break;
    }
    default:
      // The nine label types share one path, and createDefaultLabelStyle picks the right maker.
      // The result is not null here, because the same test guards that method.
      if (ScIsLabelCode(type)) {
        style.reset(createDefaultLabelStyle(type, name));
        break;
      }
      // A folder without styles of its own, such as code 20, ends here.
      node->close();
      return ZcDbObjectId::kNull;
  }
  // Section-data band styles are stamped as the user's, every other default
  // as the product's.
  kxst::finishStyle(style.get(), name, styleTypeString(type), type == KxSc::kViewBandStyleSection ? 0 : 1);
  if (type == KxSc::kSectionLabelSet || type == KxSc::kViewBandSet) {
    // The label set and the band set must enter the drawing.
    ZcDbObjectId added;
    if (const Zcad::ErrorStatus es = db->addZcDbObject(added, style.get()); es != Zcad::eOk)
      kxst::failStatus(L"KxScStyleManager", __LINE__, es);
    // The database owns the object once it has been added, so the pointer lets go of it and the
    // object is closed, not deleted.
    style.release()->close();
    node->setAt(name, added, true);
    node->close();
    return added;
  }
  // Ownership passes into the call with release(), so the style must not be touched afterwards.
  const ZcDbObjectId id = kxst::enterInFolder(node, name, style.release(), db);
  if (id.isNull()) {
    node->close();
    return ZcDbObjectId::kNull;
  }
  // Uses the overload that takes the node, since the folder is still open at this point. Only
  // label folders receive an expression storage.
  if (ScIsLabelCode(type)) createDefaultExpressStorage(node, db);
  node->close();
  return id;
}

ZcDbObjectId KxScStyleManager::enterNewLabelStyle(KxSc::StyleType type, const CString& name, ZcDbDatabase* db) {
  // On success enterNew has already added the storage, so only the null result needs the extra
  // step. The folder is closed again by then, which is why the overload that goes by type and
  // opens it anew can be used.
  const ZcDbObjectId id = enterNew(type, name, db);
  // A label node gets its expression storage also when the name was taken.
  if (id.isNull()) createDefaultExpressStorage(type, db);
  return id;
}

// The named methods from here on only fix the type. Those for single label styles go through
// enterNewLabelStyle and so make sure of the expression storage; the others, label set and band
// set included, call enterNew directly.
ZcDbObjectId KxScStyleManager::createDefaultLineObjectStyle(const CString& name, ZcDbDatabase* db) {
  return enterNew(KxSc::kLineObjectStyle, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultLineLabelStyleLine(const CString& name, ZcDbDatabase* db) {
  return enterNewLabelStyle(KxSc::kLineLabelStyleLine, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultSectionObjectStyle(const CString& name, ZcDbDatabase* db) {
  return enterNew(KxSc::kSectionObjectStyle, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultSectionLabelSet(const CString& name, ZcDbDatabase* db) {
  return enterNew(KxSc::kSectionLabelSet, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultSectionLabelStylePoint(const CString& name, ZcDbDatabase* db) {
  return enterNewLabelStyle(KxSc::kSectionLabelStylePoint, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultSectionLabelStyleTangent(const CString& name, ZcDbDatabase* db) {
  return enterNewLabelStyle(KxSc::kSectionLabelStyleTangent, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultSectionLabelStyleOffset(const CString& name, ZcDbDatabase* db) {
  return enterNewLabelStyle(KxSc::kSectionLabelStyleOffset, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultViewObjectStyle(const CString& name, ZcDbDatabase* db) {
  return enterNew(KxSc::kViewObjectStyle, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultViewGroupPlotStyle(const CString& name, ZcDbDatabase* db) {
  return enterNew(KxSc::kViewGroupPlotStyle, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultViewLabelStyleOffsetElevation(const CString& name, ZcDbDatabase* db) {
  return enterNewLabelStyle(KxSc::kViewLabelStyleOffsetElevation, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultViewLabelStyleGrade(const CString& name, ZcDbDatabase* db) {
  return enterNewLabelStyle(KxSc::kViewLabelStyleGrade, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultViewLabelStyleAlignment(const CString& name, ZcDbDatabase* db) {
  return enterNewLabelStyle(KxSc::kViewLabelStyleAlignment, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultViewLabelStyleIntertrack(const CString& name, ZcDbDatabase* db) {
  return enterNewLabelStyle(KxSc::kViewLabelStyleIntertrack, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultViewLabelStyleProjection(const CString& name, ZcDbDatabase* db) {
  return enterNewLabelStyle(KxSc::kViewLabelStyleProjection, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultViewBandSet(const CString& name, ZcDbDatabase* db) {
  return enterNew(KxSc::kViewBandSet, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultViewBandStyleSection(const CString& name, ZcDbDatabase* db) {
  return enterNew(KxSc::kViewBandStyleSection, name, db);
}
ZcDbObjectId KxScStyleManager::createDefaultViewBandStyleSegment(const CString& name, ZcDbDatabase* db) {
  return enterNew(KxSc::kViewBandStyleSegment, name, db);
}

ZcDbObjectId KxScStyleManager::createDefault(KxSc::StyleType type, const CString& name, ZcDbDatabase* db) {
  // enterNew passes the database on without testing it, so a null one is stopped here.
  if (db == nullptr) return ZcDbObjectId::kNull;
  switch (type) {
    case KxSc::kLineObjectStyle: return createDefaultLineObjectStyle(name, db);
    case KxSc::kLineLabelStyleLine: return createDefaultLineLabelStyleLine(name, db);
    case KxSc::kSectionObjectStyle: return createDefaultSectionObjectStyle(name, db);
    case KxSc::kSectionLabelSet: return createDefaultSectionLabelSet(name, db);
    case KxSc::kSectionLabelStylePoint: return createDefaultSectionLabelStylePoint(name, db);
    case KxSc::kSectionLabelStyleTangent: return createDefaultSectionLabelStyleTangent(name, db);
    case KxSc::kSectionLabelStyleOffset: return createDefaultSectionLabelStyleOffset(name, db);
    case KxSc::kViewObjectStyle: return createDefaultViewObjectStyle(name, db);
    case KxSc::kViewGroupPlotStyle: return createDefaultViewGroupPlotStyle(name, db);
    case KxSc::kViewLabelStyleOffsetElevation: return createDefaultViewLabelStyleOffsetElevation(name, db);
    case KxSc::kViewLabelStyleGrade: return createDefaultViewLabelStyleGrade(name, db);
    case KxSc::kViewLabelStyleAlignment: return createDefaultViewLabelStyleAlignment(name, db);
    case KxSc::kViewLabelStyleIntertrack: return createDefaultViewLabelStyleIntertrack(name, db);
    case KxSc::kViewLabelStyleProjection: return createDefaultViewLabelStyleProjection(name, db);
    case KxSc::kViewBandSet: return createDefaultViewBandSet(name, db);
    case KxSc::kViewBandStyleSection: return createDefaultViewBandStyleSection(name, db);
    case KxSc::kViewBandStyleSegment: return createDefaultViewBandStyleSegment(name, db);
    // Parent folders, roots and retired codes have no style to create and give a null id without a
    // message.
    default: return ZcDbObjectId::kNull;
  }
}

// For a caller that already has the folder open and will close it itself.
void KxScStyleManager::createDefaultExpressStorage(KxDbTreeNode* node, ZcDbDatabase* db) {
  if (node != nullptr) kxst::addExpressionStorage(node, db);
}

void KxScStyleManager::createDefaultExpressStorage(KxSc::StyleType type, ZcDbDatabase* db) {
  kxst::addExpressionStorage(styleRoot(type, db), db);
}

// --- building the branch ---

int KxScStyleManager::ensureSettings(ZcDbDatabase* db) {
  // Returns 1 when the drawing has its settings entry, 0 when the sample line node is missing or
  // the new object could not be entered. Settings already present are kept and only brought up to
  // date, so the choices stored in a drawing are not replaced by a new object.
  const ZcDbObjectId lineId = lineRoot(db);
  if (lineId.isNull()) return 0;
  const ZcDbObjectId existing = kxst::treeEntry(lineId, kNodeKey_Section_Settings);
  if (!existing.isNull()) {
    KxDbSettingsSection* object = nullptr;
    if (zcdbOpenObject(object, existing, ZcDb::kForWrite) == Zcad::eOk) {
      object->upgradeDefault(db);
      object->close();
    }
    return 1;
  }
  auto object = std::make_unique<KxDbSettingsSection>(db);
  object->createDefault(db);
  ZcDbObjectId id;
  // If the database refuses the object, the unique_ptr still owns it and deletes it on return.
  if (db->addZcDbObject(id, object.get()) != Zcad::eOk) return 0;
  // From here the database owns the settings, so the object is closed and not deleted. It becomes
  // reachable by key only through the setAt below.
  object.release()->close();
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, lineId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  node->setAt(CString(kNodeKey_Section_Settings), id, true);
  node->close();
  return 1;
}

// Brings the drawing's branch into its current form and may be called at each load. A missing
// branch is built whole, while one that has its sample line node goes to the repair instead.
// Returns 0 as soon as a step that later ones depend on fails.
int KxScStyleManager::createDatabase(ZcDbDatabase* db) {
  if (db == nullptr) return 0;
  const ZcDbObjectId stylesId = kxstGetStylesRoot(db);
  KxDbTreeNode* styles = nullptr;
  if (stylesId.isNull() || zcdbOpenObject(styles, stylesId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  // Null in a new drawing and also in one with the older layout; the loop below tells the two
  // apart by what it finds.
  ZcDbObjectId moduleId = styles->at(CString(kNodeKey_Module_Root));
  if (moduleId.isNull()) {
    moduleId = styles->create(CString(kNodeKey_Module_Root), CString(L"СЕЧЕНИЯ"), 0, 0, -1);
    KxDbTreeNode* module = nullptr;
    // The node made just now must open.
    if (const Zcad::ErrorStatus es = zcdbOpenObject(module, moduleId, ZcDb::kForWrite); es != Zcad::eOk)
      kxst::failStatus(L"KxScStyleManager", __LINE__, es);
    // The older layout kept the branch nodes directly under the styles root.
    for (const wchar_t* key : {kNodeKey_Line_Root, kNodeKey_Section_Root, kNodeKey_View_Root}) {
      const ZcDbObjectId legacy = styles->at(CString(key));
      // Each of the three nodes may be absent on its own; a new drawing has none of them and
      // nothing is moved.
      if (legacy.isNull() || legacy == moduleId) continue;
      // Moving changes only where the node is entered: its id stays, and with it everything below
      // it. A drawing that had "Sample_Line" under the styles root now has it under
      // "Sections_Root", so the test further down takes it for an existing branch and sends it to
      // repair.
      styles->remove(legacy);
      module->setAt(CString(key), legacy, true);
    }
    // Closed before it is opened again below, because a node open for writing cannot be opened a
    // second time. The styles node is closed for the same reason: later lookups start from it.
    module->close();
  }
  styles->close();

  KxDbTreeNode* module = nullptr;
  if (zcdbOpenObject(module, moduleId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  // The sample line node alone decides between repair and building; the other two are only checked
  // so that they are not created twice.
  if (module->isKeyExist(CString(kNodeKey_Line_Root))) {
    // An existing branch is never built again: an older form is repaired,
    // its settings are made where missing or brought up to date.
    module->close();
    // lineRoot has to read the module node, which is why that node is closed first.
    return fixDatabaseOldStyles(db, lineRoot(db));
  }
  module->create(CString(kNodeKey_Line_Root), CString(L"Линия сечения"), 0, 0, -1);
  if (!module->isKeyExist(CString(kNodeKey_Section_Root)))
    module->create(CString(kNodeKey_Section_Root), CString(L"Сечение"), 0, 0, -1);
  if (!module->isKeyExist(CString(kNodeKey_View_Root)))
    module->create(CString(kNodeKey_View_Root), CString(L"Окно сечения"), 0, 0, -1);
  module->close();

  const CString standard(s_strNameStandard);
  // Ignores the returned id on purpose: a null one, for instance because the name is taken, does
  // not stop the building.
  auto make = [&](int type) { createDefault(static_cast<KxSc::StyleType>(type), standard, db); };
  // The pattern from here on is folders first, then the styles in them. enterNew finds its folder
  // through styleRoot, so make(15) would enter nothing if node 15 did not exist yet.
  if (!ScCreateNodes(lineRoot(db), {15, 20})) return 0;
  make(15);
  if (!ScCreateNodes(styleRoot(KxSc::kLineLabelStyles, db), {21})) return 0;
  make(21);
  if (!ScCreateNodes(sectionRoot(db), {31, 50})) return 0;
  make(31);
  if (!ScCreateNodes(styleRoot(KxSc::kSectionLabelStyles, db), {51, 52, 53, 55})) return 0;
  // The label set, 51, comes last, when the three label styles of its section are already in the
  // drawing.
  for (int t : {52, 53, 55, 51}) make(t);
  if (!ScCreateNodes(viewRoot(db), {65, 70, 80, 90})) return 0;
  make(65);
  make(70);
  if (!ScCreateNodes(styleRoot(KxSc::kViewLabelStyles, db), {81, 82, 83, 84, 85})) return 0;
  for (int t : {81, 82, 83, 84, 85}) make(t);
  if (!ScCreateNodes(styleRoot(KxSc::kViewBandStyles, db), {91, 92, 93})) return 0;
  // Three section-data band styles; then "Стандартный" and "Отметки" label
  // elevations, "Расстояния" distances. A name taken already (a damaged
  // drawing with views but no sample-line node) leaves that style as it is.
  const wchar_t* const bandNames[] = {L"Стандартный", L"Отметки", L"Расстояния"};
  ZcDbObjectId bandIds[3];
  // Takes the place of make(92), since the first of the three names is the standard one.
  for (int i = 0; i < 3; ++i) bandIds[i] = createDefault(KxSc::kViewBandStyleSection, CString(bandNames[i]), db);
  for (int i = 0; i < 3; ++i) {
    KxDbSectionViewBandStyleSection* band = nullptr;
    if (bandIds[i].isNull()) continue;
    // A style made just now must open.
    if (const Zcad::ErrorStatus es = zcdbOpenObject(band, bandIds[i], ZcDb::kForWrite); es != Zcad::eOk)
      kxst::failStatus(L"KxScStyleManager", __LINE__, es);
    // createDefault has already given each band the general defaults. This second step sets what
    // the band labels: index 0 and 1 elevations, index 2 distances.
    if (i == 2) band->createDefaultDistance();
    else band->createDefaultElevation();
    band->close();
  }
  make(93);
  // The band set follows the section and segment bands, as the label set followed its label
  // styles.
  make(91);

  // Called only in this late step although the sample line node has existed for long: by now the
  // default styles are in the drawing when the settings make their own defaults.
  if (!ensureSettings(db)) return 0;
  KxDbTreeNode* line = nullptr;
  // The node the settings were entered in a moment ago must open.
  if (const Zcad::ErrorStatus es = zcdbOpenObject(line, lineRoot(db), ZcDb::kForWrite); es != Zcad::eOk)
    kxst::failStatus(L"KxScStyleManager", __LINE__, es);
  // Written as the very last step, so the version stands only on a branch that was built to the
  // end; any return above leaves the node without it.
  line->setData(kCurrentStyleVersion);
  line->close();
  return 1;
}
