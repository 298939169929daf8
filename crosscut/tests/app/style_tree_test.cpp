// The sections branch of the style tree: its nodes and default styles after
// a drawing loads, a second load, the move of an older layout, lookups and
// the classification of style objects.
#include "CrossCutTestSupport.h"

#include "KxDbCrossSectionLabelSet.h"
#include "KxDbSampleLineStyle.h"
#include "KxDbSectionStyleSection.h"
#include "KxDbSectionViewBandSet.h"
#include "KxDbSectionViewBandStyleSection.h"
#include "KxDbSectionViewBandStyleSegment.h"
#include "KxDbSettingsSection.h"
#include "KxScExports.h"
#include "KxScObjectsApp.h"
#include "KxScStyleManager.h"

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStDrawing.h>

#include <win/MessageBox.h>

#include <map>
#include <memory>
#include <vector>
#include <string>

namespace {

using sckit::Drawing;

// The branch as the drawing must hold it: key, parent key, caption, sorted.
struct StNode {
  // The parent is null for the module root alone. Parents are named by key, so the rows can stand
  // in any order.
  const wchar_t *key, *parent, *caption;
  // Expected needSort: 1 for the nodes that hold styles, 0 for those that group other nodes.
  int sort;
};
// 25 nodes, 17 of them with sort 1. These 17 match the 17 style codes that the tests below loop
// over.
const StNode kStNodes[] = {
    {L"Sections_Root", nullptr, L"СЕЧЕНИЯ", 0},
    {L"Sample_Line", L"Sections_Root", L"Линия сечения", 0},
    {L"Line_Object_Styles", L"Sample_Line", L"Стили линии сечения", 1},
    {L"Line_Label_Styles", L"Sample_Line", L"Стили подписей", 0},
    {L"Line_Label_Line", L"Line_Label_Styles", L"Линия сечения", 1},
    {L"Section", L"Sections_Root", L"Сечение", 0},
    {L"Section_Object_Styles", L"Section", L"Стили сечения", 1},
    {L"Section_Label_Styles", L"Section", L"Стили подписей", 0},
    {L"Section_Label_Set", L"Section_Label_Styles", L"Наборы подписей", 1},
    {L"Section_Label_Point", L"Section_Label_Styles", L"Точка", 1},
    {L"Section_Label_Surface", L"Section_Label_Styles", L"Прямая", 1},
    {L"Section_Label_Offset", L"Section_Label_Styles", L"Смещение", 1},
    {L"Section_View", L"Sections_Root", L"Окно сечения", 0},
    {L"View_Object_Styles", L"Section_View", L"Стили окна сечения", 1},
    {L"View_GroupPlot_Styles", L"Section_View", L"Стили размещения", 1},
    {L"View_Label_Styles", L"Section_View", L"Стили подписей", 0},
    {L"View_Band_Styles", L"Section_View", L"Стили полосок", 0},
    {L"View_Label_OffsetElevation", L"View_Label_Styles", L"Смещение - Отметка", 1},
    {L"View_Label_Grade", L"View_Label_Styles", L"Уклон", 1},
    {L"View_Label_Alignment", L"View_Label_Styles", L"Ось трассы", 1},
    {L"View_Label_Intertrack", L"View_Label_Styles", L"Междупутье", 1},
    {L"View_Label_Projection", L"View_Label_Styles", L"Проекция объекта", 1},
    {L"View_Band_Set", L"View_Band_Styles", L"Набор полосок", 1},
    {L"View_Band_Section", L"View_Band_Styles", L"Данные сечения", 1},
    {L"View_Band_Segment", L"View_Band_Styles", L"Сегменты сечения", 1},
};

class StyleTree : public Drawing {
protected:
  // Gives the application's one manager, not a new one, so the tests see what loading the drawing
  // set up.
  KxScStyleManager* manager() { return &kxscGetApp()->m_styleManager; }

  // Every tree node below the module root by key, with its parent's key,
  // and every non-node entry by "node/key".
  void Walk(const ZcDbObjectId& nodeId, const std::wstring& parentKey, std::map<std::wstring, ZcDbObjectId>& nodes,
            std::map<std::wstring, ZcDbObjectId>& entries, std::map<std::wstring, std::wstring>& parents) {
    // Goes depth first and returns its results through the maps, because the ASSERT macros need a
    // void function. A failed ASSERT leaves just the current call; the callers go on with what was
    // gathered so far.
    Opened<KxDbTreeNode> node(nodeId);
    const std::wstring key = static_cast<const wchar_t*>(node->key());
    nodes[key] = nodeId;
    parents[key] = parentKey;
    for (int i = 0; i < node->count(); ++i) {
      CString entryKey;
      ZcDbObjectId id;
      node->at(i, entryKey, id);
      ZcDbObject* child = nullptr;
      ASSERT_EQ(zcdbOpenObject(child, id, ZcDb::kForRead), Zcad::eOk);
      // Compares the exact class, so an object of a class derived from the tree node would be
      // listed as an entry and not walked into.
      const bool isNode = child->isA() == KxDbTreeNode::desc();
      // The child is opened here just to learn its class and is closed again before the recursion,
      // which opens the node for itself.
      child->close();
      if (isNode) Walk(id, key, nodes, entries, parents);
      else entries[key + L"/" + static_cast<const wchar_t*>(entryKey)] = id;
    }
  }
};

TEST_F(StyleTree, ALoadedDrawingHoldsTheWholeBranchAndASecondLoadChangesNothing) {
  const ZcDbObjectId rootId = manager()->root(db);
  ASSERT_FALSE(rootId.isNull());
  EXPECT_EQ(kxscModuleStylesRoot(db), rootId);
  std::map<std::wstring, ZcDbObjectId> nodes, entries;
  std::map<std::wstring, std::wstring> parents;
  Walk(rootId, L"", nodes, entries, parents);
  for (const StNode& n : kStNodes) {
    SCOPED_TRACE(n.key);
    // The count is asked first because the index operator below would insert a null id for a
    // missing key. ASSERT then stops before that id is opened.
    ASSERT_EQ(nodes.count(n.key), 1u);
    Opened<KxDbTreeNode> node(nodes[n.key]);
    EXPECT_EQ(node->caption(), CString(n.caption));
    EXPECT_EQ(node->needSort(), n.sort);
    // The root is left out: Walk was started with an empty parent key, which has no counterpart in
    // the table.
    if (n.parent != nullptr) {
      EXPECT_EQ(parents[n.key], n.parent);
    }
  }
  // Each row was found above, so equal sizes also rule out a node that the table does not know.
  EXPECT_EQ(nodes.size(), std::size(kStNodes));  // with "Section_Settings", the 26 keys of the branch
  // One standard style in each style node, three section-data band styles,
  // the settings object; label nodes keep an expression storage.
  const wchar_t* styleNodes[] = {L"Line_Object_Styles", L"Line_Label_Line", L"Section_Object_Styles",
                                 L"Section_Label_Set", L"Section_Label_Point", L"Section_Label_Surface",
                                 L"Section_Label_Offset", L"View_Object_Styles", L"View_GroupPlot_Styles",
                                 L"View_Label_OffsetElevation", L"View_Label_Grade", L"View_Label_Alignment",
                                 L"View_Label_Intertrack", L"View_Label_Projection", L"View_Band_Set",
                                 L"View_Band_Segment"};
  // These 16 nodes are the ones with sort 1 except the section-data band node, which holds three
  // styles and is checked on its own.
  for (const wchar_t* key : styleNodes) EXPECT_EQ(entries.count(std::wstring(key) + L"/Стандартный"), 1u) << key;
  for (const wchar_t* name : {L"Стандартный", L"Отметки", L"Расстояния"})
    EXPECT_EQ(entries.count(std::wstring(L"View_Band_Section/") + name), 1u) << name;
  // 16 single standards, three section-data band styles and the settings object make 20. As each
  // of them is also looked up by name, a stray entry of any kind would break the total.
  EXPECT_EQ(entries.size(), 16u + 3u + 1u);
  ASSERT_EQ(entries.count(L"Sample_Line/Section_Settings"), 1u);
  EXPECT_EQ(manager()->settings(db), entries[L"Sample_Line/Section_Settings"]);
  // The nine label style codes. The object style of the sample line, checked next, stands for the
  // kinds without a storage.
  for (int code : {21, 52, 53, 55, 81, 82, 83, 84, 85})
    EXPECT_FALSE(manager()->styleExpressionStorage(static_cast<KxSc::StyleType>(code), db).isNull()) << code;
  EXPECT_TRUE(manager()->styleExpressionStorage(KxSc::kLineObjectStyle, db).isNull());
  {
    Opened<KxDbTreeNode> line(manager()->lineRoot(db));
    // The branch's version is kept in the data of the sample line node, which the repair consults
    // on a later load.
    EXPECT_EQ(line->data(), KxScStyleManager::kCurrentStyleVersion);
  }
  // Types and stamps of the defaults.
  {
    Opened<KxDbSampleLineStyle> style(entries[L"Line_Object_Styles/Стандартный"]);
    EXPECT_EQ(style->typeString(), CString(L"Стиль линии сечения"));
    Opened<KxDbLabelStyle> label(entries[L"Line_Label_Line/Стандартный"]);
    // The two label kinds differ here: sample line labels use scaling, section point labels do
    // not.
    EXPECT_EQ(label->layout().useScale().value(), 1);
    Opened<KxDbLabelStyle> point(entries[L"Section_Label_Point/Стандартный"]);
    EXPECT_EQ(point->layout().useScale().value(), 0);
    // The section-data band styles: two for elevations, one for distances.
    for (const wchar_t* name : {L"Стандартный", L"Отметки", L"Расстояния"}) {
      Opened<KxDbSectionViewBandStyleSection> band(entries[std::wstring(L"View_Band_Section/") + name]);
      // Compared as a wstring, since comparing two literals would compare their addresses.
      const bool distances = std::wstring(name) == L"Расстояния";
      EXPECT_DOUBLE_EQ(band->height(), distances ? 10.0 : 15.0) << name;
      // Component 7 is what sets the distances style apart: visible there and hidden in the two
      // elevation styles. The distance layout exists in all three, whether or not it is shown.
      EXPECT_EQ(band->displayStyle2dAt(7)->visible(), distances ? 1 : 0) << name;
      EXPECT_EQ(band->layoutDistance().count(), 3) << name;
    }
    Opened<KxDbSectionViewBandStyleSegment> segment(entries[L"View_Band_Segment/Стандартный"]);
    EXPECT_EQ(segment->layoutUphillSegment().count(), 5);
    // The default band set: one bottom band of the standard section data
    // style, 5 below the frame.
    Opened<KxDbSectionViewBandSet> set(entries[L"View_Band_Set/Стандартный"]);
    EXPECT_EQ(set->bandTopCount(), 0);
    // ASSERT, because the lines below dereference the first bottom band.
    ASSERT_EQ(set->bandBottomCount(), 1);
    EXPECT_EQ(set->bandBottomFirst()->style(), entries[L"View_Band_Section/Стандартный"]);
    EXPECT_EQ(set->bandBottomFirst()->type(), KxRsSectionViewBand::kSectionData);
    EXPECT_DOUBLE_EQ(set->bandBottomFirst()->gap(), 5.0);
  }

  // A second load builds nothing.
  EXPECT_EQ(manager()->createDatabase(db), 1);
  std::map<std::wstring, ZcDbObjectId> nodes2, entries2;
  std::map<std::wstring, std::wstring> parents2;
  Walk(rootId, L"", nodes2, entries2, parents2);
  // The maps hold ids as well as keys, so a node that was erased and made again under the same key
  // would fail here too.
  EXPECT_EQ(nodes2, nodes);
  EXPECT_EQ(entries2, entries);
}

TEST_F(StyleTree, TheNodesOfAnOlderLayoutMoveUnderTheModuleRoot) {
  // Take the branch apart into the older layout: the three nodes directly
  // under the styles root and no module root.
  const ZcDbObjectId stylesId = kxstGetStylesRoot(db);
  // The ids are taken before anything is detached, because these lookups go through the module
  // root and would find nothing afterwards.
  const ZcDbObjectId rootId = manager()->root(db);
  const ZcDbObjectId line = manager()->lineRoot(db), section = manager()->sectionRoot(db),
                     view = manager()->viewRoot(db);
  {
    // The inner block closes both nodes, which are open for writing, before createDatabase has to
    // open them.
    Opened<KxDbTreeNode> root(rootId, ZcDb::kForWrite);
    // The three nodes are detached from the module root, not erased, so their styles and ids live
    // on for the move.
    for (const ZcDbObjectId& id : {line, section, view}) root->remove(id);
    Opened<KxDbTreeNode> styles(stylesId, ZcDb::kForWrite);
    styles->remove(rootId);
    styles->setAt(CString(L"Sample_Line"), line, true);
    styles->setAt(CString(L"Section"), section, true);
    styles->setAt(CString(L"Section_View"), view, true);
  }
  // Confirms that the older layout is really in place; with a module root still found, the load
  // would have nothing to move.
  EXPECT_TRUE(manager()->root(db).isNull());
  EXPECT_EQ(manager()->createDatabase(db), 1);
  // The same ids as before show that the nodes were moved with their contents and not built anew.
  EXPECT_EQ(manager()->lineRoot(db), line);
  EXPECT_EQ(manager()->sectionRoot(db), section);
  EXPECT_EQ(manager()->viewRoot(db), view);
  Opened<KxDbTreeNode> styles(stylesId);
  // The move must also take the old keys away from the styles root, or each node would be listed
  // under two parents.
  for (const wchar_t* key : {L"Sample_Line", L"Section", L"Section_View"})
    EXPECT_EQ(styles->isKeyExist(CString(key)), 0) << key;
}

TEST_F(StyleTree, LookupsTextsAndRefusedDefaults) {
  KxScStyleManager* m = manager();
  // Codes that belong to no node give null. Code 1 stands for the module root itself, which is
  // reached through root() and not through this lookup.
  for (int code : {0, 1, 99}) EXPECT_TRUE(m->styleRoot(static_cast<KxSc::StyleType>(code), db).isNull()) << code;
  // The retired codes give null as well; the message each one shows is the subject of
  // RetiredCodesShowTheirMessage.
  for (int code : {35, 40, 41, 42, 43}) EXPECT_TRUE(m->styleRoot(static_cast<KxSc::StyleType>(code), db).isNull());
  // For an unknown code the type text falls back to a readable phrase, while the help theme is an
  // empty string.
  EXPECT_EQ(KxScStyleManager::styleTypeString(static_cast<KxSc::StyleType>(99)), CString(L"Неизвестный стиль"));
  EXPECT_EQ(KxScStyleManager::styleHelpTheme(static_cast<KxSc::StyleType>(99)), CString());
  EXPECT_EQ(KxScStyleManager::styleTypeString(KxSc::kViewBandStyleSegment),
            CString(L"Стиль полоски окна сечения - Сегменты сечения"));
  EXPECT_EQ(KxScStyleManager::styleHelpTheme(KxSc::kSectionObjectStyle), CString(L"pop0402.htm"));
  // A name taken (compared without case) makes nothing; a new name does.
  EXPECT_TRUE(m->createDefault(KxSc::kSectionObjectStyle, CString(L"стандартный"), db).isNull());
  const ZcDbObjectId other = m->createDefault(KxSc::kSectionObjectStyle, CString(L"Другой"), db);
  ASSERT_FALSE(other.isNull());
  // The new style is recognised by its class, so its name need not be the standard one.
  EXPECT_EQ(m->styleType(other), KxSc::kSectionObjectStyle);
  // Codes 10 and 20 name grouping nodes, 40 is retired and 0 is unknown: none of them is a kind of
  // style, so nothing is made.
  for (int code : {0, 10, 20, 40}) EXPECT_TRUE(m->createDefault(static_cast<KxSc::StyleType>(code), CString(L"X"), db).isNull());
  // The settings' defaults are the standards.
  for (int code : {15, 21, 31, 51, 52, 53, 55, 65, 70, 81, 82, 83, 84, 85, 91, 92, 93}) {
    const auto type = static_cast<KxSc::StyleType>(code);
    EXPECT_FALSE(m->styleStandard(type, db).isNull()) << code;
    // The default comes from the settings object and the standard from the style's node. In a new
    // drawing the two agree for each of the 17 codes.
    EXPECT_EQ(m->styleDefault(type, db), m->styleStandard(type, db)) << code;
  }
  EXPECT_TRUE(m->styleDefault(static_cast<KxSc::StyleType>(10), db).isNull());
  // This form makes a style outside the drawing, which the caller owns, hence the unique_ptr. Its
  // type text is right although no node holds it.
  std::unique_ptr<KxDbLabelStyle> free(m->createDefaultLabelStyle(KxSc::kSectionLabelStyleOffset, CString(L"A")));
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->typeString(), CString(L"Стиль подписей сечения - Смещение"));
  // A code that is not a label style gives a null pointer instead of an object of another class.
  EXPECT_EQ(m->createDefaultLabelStyle(KxSc::kSectionObjectStyle, CString(L"A")), nullptr);
}

// The retired codes name no node: asking for one shows its message box
// (exclamation icon, OK) and gives null, also through the lookups that go by
// the node; other codes without a node give null silently.
TEST_F(StyleTree, RetiredCodesShowTheirMessage) {
  std::vector<std::pair<std::wstring, UINT>> shown;
  // The sink takes the place of the real message box, so the test does not wait for a click, and
  // returns what a press on OK would. It refers to the local vector and must not outlive it.
  const auto previous = kxp::SetMessageBoxSink([&](HWND, const wchar_t* text, const wchar_t*, UINT type) {
    shown.emplace_back(text, type);
    return IDOK;
  });
  KxScStyleManager* m = manager();
  for (int code : {0, 1, 99}) EXPECT_TRUE(m->styleRoot(static_cast<KxSc::StyleType>(code), db).isNull()) << code;
  // Unknown codes, and the root's own code, stay silent; only then does the loop below prove that
  // the message belongs to the retired ones.
  EXPECT_TRUE(shown.empty());
  const std::pair<int, const wchar_t*> retired[] = {
      {35, L"Ошибка обращения к типу KxSc::kSectionStyleSet"},
      {40, L"Ошибка обращения к типу kSectionObjectStyles"},
      {41, L"Ошибка обращения к типу kSectionObjectStylePoint"},
      {42, L"Ошибка обращения к типу kSectionObjectStyleSection"},
      {43, L"Ошибка обращения к типу kSectionObjectStyleVolume"}};
  for (const auto& [code, text] : retired) {
    // Emptied for each code so that the count below covers this code's two calls alone.
    shown.clear();
    EXPECT_TRUE(m->styleRoot(static_cast<KxSc::StyleType>(code), db).isNull());
    EXPECT_TRUE(m->styleStandard(static_cast<KxSc::StyleType>(code), db).isNull());
    // One message from the direct node lookup and one from the standard style lookup, which asks
    // for the node in turn. ASSERT protects the two indexed reads that follow.
    ASSERT_EQ(shown.size(), 2u) << code;
    EXPECT_EQ(shown[0].first, text);
    EXPECT_EQ(shown[1].first, text);
    // 48 is MB_ICONEXCLAMATION (0x30) combined with MB_OK, which is 0.
    EXPECT_EQ(shown[0].second, 48u);
  }
  // Puts the former sink back before the vector that the lambda writes to goes out of scope.
  kxp::SetMessageBoxSink(previous);
}

// The default band set holds one section-data band below the view, of the
// standard section-data band style.
TEST_F(StyleTree, TheDefaultBandSetRefersToTheStandardBandStyle) {
  Opened<KxDbSectionViewBandSet> set(manager()->styleStandard(KxSc::kViewBandSet, db));
  // The count is asserted first so that index 0 is known to exist.
  ASSERT_EQ(set->bandBottomCount(), 1);
  EXPECT_EQ(set->bandBottomAt(0)->style(), manager()->styleStandard(KxSc::kViewBandStyleSection, db));
}

TEST_F(StyleTree, StyleTypeClassifiesStylesLabelStylesStoragesAndNodes) {
  KxScStyleManager* m = manager();
  // Shortens the lookup by a plain code; the captured db is the fixture's drawing.
  auto standard = [&](int code) { return m->styleStandard(static_cast<KxSc::StyleType>(code), db); };
  // Every default style by its class or by the node that owns it.
  for (int code : {15, 21, 31, 51, 52, 53, 55, 65, 70, 81, 82, 83, 84, 85, 91, 92, 93})
    EXPECT_EQ(m->styleType(standard(code)), code) << code;
  // Nodes by their key.
  for (int code : {1, 10, 20, 30, 50, 60, 80, 90, 15, 53, 92}) {
    // The module root has its own accessor because styleRoot gives null for code 1. Codes 15, 53
    // and 92 show that a style node gets the same code as the styles in it.
    const ZcDbObjectId node = code == 1 ? m->root(db) : m->styleRoot(static_cast<KxSc::StyleType>(code), db);
    EXPECT_EQ(m->styleType(node), code) << code;
  }
  // An expression storage by its node; a label style of another module's
  // node, the styles root, a settings object and a null id give 0.
  EXPECT_EQ(m->styleType(m->styleExpressionStorage(KxSc::kViewLabelStyleGrade, db)), KxSc::kViewLabelStyleGrade);
  EXPECT_EQ(m->styleType(kxstGetStylesRoot(db)), KxSc::kStyleUnknown);
  // The settings object sits inside the branch, under the sample line node, yet that is not enough
  // to give it a style code.
  EXPECT_EQ(m->styleType(m->settings(db)), KxSc::kStyleUnknown);
  EXPECT_EQ(m->styleType(ZcDbObjectId::kNull), KxSc::kStyleUnknown);
  auto* foreign = new KxDbLabelStyle();
  ZcDbObjectId foreignId;
  ASSERT_EQ(db->addZcDbObject(foreignId, foreign), Zcad::eOk);
  // A label style is classified by the node that owns it. This one is owned by the styles root,
  // outside the sections branch, so its class alone must not give it a code.
  foreign->setOwnerId(kxstGetStylesRoot(db));
  // Closed before the query, because styleType has to open the object itself.
  foreign->close();
  EXPECT_EQ(m->styleType(foreignId), KxSc::kStyleUnknown);
  // A label style whose owners form a cycle ends with 0.
  auto* a = new KxDbLabelStyle();
  auto* b = new KxDbLabelStyle();
  ZcDbObjectId aId, bId;
  ASSERT_EQ(db->addZcDbObject(aId, a), Zcad::eOk);
  ASSERT_EQ(db->addZcDbObject(bId, b), Zcad::eOk);
  // a is owned by b and b by a, so following the owners never reaches a node. The search has to
  // notice this and stop; otherwise the test would hang here.
  a->setOwnerId(bId);
  b->setOwnerId(aId);
  a->close();
  b->close();
  EXPECT_EQ(m->styleType(aId), KxSc::kStyleUnknown);
}

TEST_F(StyleTree, DefaultLabelStylesNameTheirValuesAndLocations) {
  struct Case {
    // One row for each label style with a single text component. The numbers are compared with the
    // component's stored properties after a cast to int.
    int code;
    const wchar_t* name;
    // Up to two pieces that the text must contain; null fills the unused place.
    const wchar_t* contains[2];
    // The anchor point on the labelled object, as a number.
    int location;
    double height, offsetX, offsetY;
    int attachment, color;
  };
  // Codes 52 and 55 expect the same component throughout. They differ in the node that holds them,
  // not in their look.
  const Case cases[] = {
      {21, L"Название (Текст)", {L"<[Название линии сечения(", nullptr}, 10, 2.5, 0, 0.75, 6, 0},
      {52, L"Смещение - Отметка (Текст)", {L"<[Смещение точки(", L", <[Отметка точки("}, 20, 1.0, 1.0, 1.0, 7, 7},
      {55, L"Смещение - Отметка (Текст)", {L"<[Смещение точки(", L", <[Отметка точки("}, 20, 1.0, 1.0, 1.0, 7, 7},
      {53, L"Уклон (Текст)", {L"<[Уклон(", nullptr}, 31, 2.5, 0, 0.75, 7, 0},
      {81, L"Смещение - Отметка (Текст)", {L"СМЕЩЕНИЕ = <[Смещение точки вставки(", L"\nОТМЕТКА = <[Отметка точки вставки("},
       60, 2.5, 1.0, 1.0, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Opened<KxDbLabelStyle> style(manager()->styleStandard(static_cast<KxSc::StyleType>(c.code), db));
    // Exactly one component, asserted because the next line reads index 0.
    ASSERT_EQ(style->layout().count(), 1);
    // The cast gives null for a component of another kind, which the ASSERT below reports instead
    // of a crash.
    auto* text = dynamic_cast<KxRsLabelEntityText*>(style->layout().at(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->name(), CString(c.name));
    const CString contents = text->contents().value();
    for (const wchar_t* part : c.contains) {
      if (part == nullptr) continue;
      // The pieces may stand anywhere in the text, since formatting codes and further text come
      // between them. The full text is printed on failure.
      EXPECT_GE(contents.Find(part), 0) << static_cast<const wchar_t*>(contents);
    }
    // This fixed name anchors the text to the labelled object itself; another component would be
    // given by its own name.
    EXPECT_EQ(text->anchorEntity().value(), CString(L"<ОБЪЕКТ>"));
    EXPECT_EQ(static_cast<int>(text->anchorPoint().value()), c.location);
    EXPECT_DOUBLE_EQ(text->height().value(), c.height);
    EXPECT_DOUBLE_EQ(text->offsetX().value(), c.offsetX);
    EXPECT_DOUBLE_EQ(text->offsetY().value(), c.offsetY);
    EXPECT_EQ(static_cast<int>(text->attachment().value()), c.attachment);
    EXPECT_EQ(text->color().value().colorIndex(), c.color);
  }
  Opened<KxDbLabelStyle> oe(manager()->styleStandard(KxSc::kViewLabelStyleOffsetElevation, db));
  EXPECT_EQ(oe->canBeDragged().value(), 1);
}

TEST_F(StyleTree, ViewLabelStylesJoinTheirLinesAndTextsToTheViewLocations) {
  // Component by component: name, whether a line, its anchors (start and
  // end location for lines, anchor entity and point for texts), offsets.
  struct Part {
    // Components are compared by position, so the order of the parts in the table is part of what
    // is checked.
    const wchar_t* name;
    // Decides how the rest of the row is read: for a line, from and to are its start and end
    // locations and all four offsets count; for a text, to, endX and endY are unused.
    bool line;
    const wchar_t* anchor;
    int from, to;
    double x, y, endX, endY;
    // The beginning of the text's contents; null for lines, where it is not looked at.
    const wchar_t* contains;
    int attachment;
  };
  struct Case {
    int code;
    std::vector<Part> parts;
  };
  // In 84 the tick lines start and end at the same location, so their offsets alone give them
  // length: from (-1.5, -1.5) to (1.5, 1.5), a diagonal stroke through the point. In 83 and 84 one
  // text is anchored to a line of the same label by that line's name.
  const Case cases[] = {
      {82,
       {{L"Линия", true, L"<ОБЪЕКТ>", 62, 64, 0, 0, 0, 0, nullptr, 0},
        {L"Уклон (Текст)", false, L"<ОБЪЕКТ>", 67, 0, 0, 1.0, 0, 0, L"Уклон: <[Уклон между Точкой 1 и Точкой 2(", 7}}},
      {83,
       {{L"Ось (Линия)", true, L"<ОБЪЕКТ>", 73, 71, 0, 0, 0, 5.0, nullptr, 0},
        {L"Название (Текст)", false, L"<ОБЪЕКТ>", 71, 0, 0, 6.0, 0, 0, L"<[Трасса - Название(", 7},
        {L"Отметка (Текст)", false, L"Ось (Линия)", 0, 0, 5.0, -1.0, 0, 0, L"<[Отметка профиля(", 0}}},
      {84,
       {{L"Размер (Линия)", true, L"<ОБЪЕКТ>", 83, 85, 0, 0, 0, 0, nullptr, 0},
        {L"Засечка1 (Линия)", true, L"<ОБЪЕКТ>", 83, 83, -1.5, -1.5, 1.5, 1.5, nullptr, 0},
        {L"Засечка2 (Линия)", true, L"<ОБЪЕКТ>", 85, 85, -1.5, -1.5, 1.5, 1.5, nullptr, 0},
        {L"Междупутье (Текст)", false, L"Размер (Линия)", 1, 0, 0, 1.0, 0, 0, L"<[Значение междупутья(", 7}}},
      {85,
       {{L"Название (Текст)", false, L"<ОБЪЕКТ>", 90, 0, 0, 1.0, 0, 0, L"<[Название проекции(", 7},
        {L"Отметка (Текст)", false, L"<ОБЪЕКТ>", 90, 0, 0, -3.5, 0, 0, L"Отметка: <[Отметка(", 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Opened<KxDbLabelStyle> style(manager()->styleStandard(static_cast<KxSc::StyleType>(c.code), db));
    EXPECT_EQ(style->layout().useScale().value(), 0);
    // Of these four kinds just the grade label, code 82, can be dragged; its line must then also
    // stay visible in the dragged state, as checked below.
    EXPECT_EQ(style->canBeDragged().value(), c.code == 82 ? 1 : 0);
    // Asserted before the loop, which indexes the layout by the table's positions.
    ASSERT_EQ(style->layout().count(), static_cast<int>(c.parts.size()));
    for (std::size_t k = 0; k < c.parts.size(); ++k) {
      const Part& p = c.parts[k];
      SCOPED_TRACE(p.name);
      KxRsLabelEntity* component = style->layout().at(static_cast<int>(k));
      EXPECT_EQ(component->name(), CString(p.name));
      if (p.line) {
        auto* line = dynamic_cast<KxRsLabelEntityLine*>(component);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->startPointAnchorEntity().value(), CString(p.anchor));
        EXPECT_EQ(static_cast<int>(line->startPointAnchorPoint().value()), p.from);
        // The end location takes effect through this switch, so it is checked together with the
        // location itself.
        EXPECT_EQ(line->useEndPointAnchor().value(), 1);
        EXPECT_EQ(static_cast<int>(line->endPointAnchorPoint().value()), p.to);
        EXPECT_DOUBLE_EQ(line->startPointXOffset().value(), p.x);
        // Worked example from 83: the axis runs from location 73 to location 71 with an end offset
        // of 5.0 in Y, so it ends 5.0 beyond that location.
        EXPECT_DOUBLE_EQ(line->startPointYOffset().value(), p.y);
        EXPECT_DOUBLE_EQ(line->endPointXOffset().value(), p.endX);
        EXPECT_DOUBLE_EQ(line->endPointYOffset().value(), p.endY);
        EXPECT_EQ(line->color().value().colorIndex(), 7);
        if (c.code == 82) {
          EXPECT_EQ(line->draggedVisibility().value(), 1);
        }
      } else {
        auto* text = dynamic_cast<KxRsLabelEntityText*>(component);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->anchorEntity().value(), CString(p.anchor));
        // With the object as anchor this is a location on the view; with a line as anchor it is a
        // point of that line, such as 0 or 1 in the rows of 83 and 84.
        EXPECT_EQ(static_cast<int>(text->anchorPoint().value()), p.from);
        EXPECT_DOUBLE_EQ(text->offsetX().value(), p.x);
        EXPECT_DOUBLE_EQ(text->offsetY().value(), p.y);
        EXPECT_DOUBLE_EQ(text->height().value(), 2.5);
        EXPECT_EQ(static_cast<int>(text->attachment().value()), p.attachment);
        // Stricter than in the test above: position 0 means the contents must begin with the
        // expected piece.
        EXPECT_EQ(text->contents().value().Find(p.contains), 0) << static_cast<const wchar_t*>(text->contents().value());
      }
    }
  }
  // Made without a drawing or an owner node, so the scale setting must come from the style code
  // passed in. The unique_ptr deletes the style, which was never added to a database.
  std::unique_ptr<KxDbLabelStyle> loose(manager()->createDefaultLabelStyle(KxSc::kViewLabelStyleGrade, CString(L"У")));
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->layout().useScale().value(), 0);
  EXPECT_EQ(manager()->createDefaultLabelStyle(KxSc::kSectionObjectStyle, CString(L"У")), nullptr);
}

}  // namespace
