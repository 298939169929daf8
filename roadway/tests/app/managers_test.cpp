// The style manager's branch of a drawing and the object manager's tree.
#include "RoadwayTestSupport.h"

#include "KxCrExports.h"
#include "KxCrObjectManager.h"
#include "KxCrObjects.h"
#include "KxCrStyleManager.h"
#include "KxDbCorridorAssemblyStyle.h"
#include "KxDbCorridorElementStyles.h"
#include "KxDbSettingsCorridor.h"
#include "KxDbSubassembly.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStDrawing.h>
#include <ed/EntityUpdate.h>
#include <rx/testing/AbortCapture.h>
#include <toolkit/KxUtDatabase.h>

namespace {

using crkit::Drawing;

// Shorthands shared by the tests below. Neither manager is kept as a member: each call asks the
// global accessor again, and the drawing worked on is the fixture's db, passed explicitly wherever
// a call takes one.
class CorridorManagers : public Drawing {
protected:
  KxCrStyleManager& styles() { return *kxcrStyleManager(); }
  KxCrObjectManager& objects() { return *kxcrObjectManager(); }

  // Reads the entries by index, so the result has the node's own order and a comparison with a
  // literal list checks the order as well as the names. The node must exist, since it is used
  // without a null check.
  std::vector<std::wstring> Keys(const ZcDbObjectId& nodeId) {
    std::vector<std::wstring> keys;
    Opened<KxDbTreeNode> node(nodeId);
    for (int i = 0; i < node->count(); ++i) {
      CString key;
      ZcDbObjectId id;
      node->at(i, key, id);
      keys.emplace_back(key.GetString());
    }
    return keys;
  }

  // Gives the object and the manager the same untrimmed name, so any trimming seen in the tree is
  // the manager's work. The assembly is appended first because addObject files an id. The check is
  // EXPECT, as a fatal assertion cannot be used in a function that returns a value.
  ZcDbObjectId Assembly(const wchar_t* name) {
    auto* assembly = new KxDbAssembly();
    assembly->setName(CString(name));
    const ZcDbObjectId id = Append(assembly);
    EXPECT_EQ(objects().addObject(KxCr::kObjectAssembly, CString(name), id, db), 1);
    return id;
  }
};

TEST_F(CorridorManagers, ANewDrawingGetsTheTreeItsStylesAndSettings) {
  // Sixteen nodes, each classified by its code.
  const int codes[] = {1, 10, 15, 20, 21, 22, 23, 30, 31, 32, 33, 40, 41, 42, 50, 51};
  for (int code : codes) {
    // A round trip: the code leads to a node, and the node's id alone must lead back to the same
    // code.
    const ZcDbObjectId node = styles().styleRoot(static_cast<KxCr::StyleType>(code), db);
    ASSERT_FALSE(node.isNull()) << code;
    EXPECT_EQ(styles().styleType(node), code);
  }
  // 16 lies between used codes and belongs to no node, so the answer is a null id and not a
  // neighbouring node.
  EXPECT_TRUE(styles().styleRoot(static_cast<KxCr::StyleType>(16), db).isNull());
  EXPECT_EQ(Keys(styles().root(db)),
            (std::vector<std::wstring>{L"Common", L"Surface_description", L"Assembly", L"Corridor_Settings"}));
  // The codes that have a standard style. 1, 10, 20, 30, 40 and 50 from the list above are left
  // out.
  for (int leaf : {15, 21, 22, 23, 31, 32, 33, 41, 42, 51}) {
    const ZcDbObjectId standard = styles().styleStandard(static_cast<KxCr::StyleType>(leaf), db);
    ASSERT_FALSE(standard.isNull()) << leaf;
    // styleType takes the id of a style as well as that of a node, and both give the same code.
    EXPECT_EQ(styles().styleType(standard), leaf);
    Opened<KxDbStyleObject> style(standard);
    EXPECT_EQ(style->typeString(), KxCrStyleManager::styleTypeString(static_cast<KxCr::StyleType>(leaf)));
  }
  EXPECT_EQ(Keys(styles().styleRoot(KxCr::kStyleObjectPoint, db)),
            (std::vector<std::wstring>{L"Стандартный", L"Помеченная точка"}));
  EXPECT_EQ(Keys(styles().styleRoot(KxCr::kStyleObjectLink, db)),
            (std::vector<std::wstring>{L"Стандартный", L"Компоновка", L"Компоновка - да", L"Компоновка - нет"}));
  {
    Opened<KxDbCorridorLinkStyle> no(kxcr::styleInNode(KxCr::kStyleObjectLink, L"Компоновка - нет", db));
    EXPECT_EQ(no->displayStyle2dAt(0)->color().colorIndex(), 5);
    // The marked point: marker 3 with the additional marker 3, in red.
    Opened<KxDbCorridorPointStyle> marked(kxcr::styleInNode(KxCr::kStyleObjectPoint, L"Помеченная точка", db));
    EXPECT_EQ(marked->markerType(), 3);
    EXPECT_EQ(marked->additionalMarkerType(), 3);
    EXPECT_EQ(marked->displayStyle2dAt(0)->color().colorIndex(), 1);
    EXPECT_EQ(marked->typeString(), CString(L"Стиль объекта точка"));
  }
  // A code that only groups other nodes has no type name of its own and gets the general text.
  EXPECT_EQ(KxCrStyleManager::styleTypeString(KxCr::kStyleObjects), CString(L"Неизвестный стиль"));
  EXPECT_EQ(KxCrStyleManager::styleTypeString(KxCr::kStyleLabelLink), CString(L"Стиль подписи звено"));
  EXPECT_TRUE(KxCrStyleManager::styleHelpTheme(KxCr::kStyleSet).IsEmpty());
  EXPECT_EQ(styles().styleType(ZcDbObjectId::kNull), KxCr::kStyleUnknown);
  // The settings: one object under "Corridor_Settings".
  const ZcDbObjectId settings = styles().settings(db);
  ASSERT_FALSE(settings.isNull());
  Opened<KxDbSettingsCorridor> s(settings);
  // The settings name the very object filed in the tree, not a second style made for them.
  EXPECT_EQ(s->styleId(KxCr::kStyleSet), styles().styleStandard(KxCr::kStyleSet, db));
}

TEST_F(CorridorManagers, BuildingTwiceKeepsWhatTheDrawingHas) {
  const ZcDbObjectId link = styles().styleStandard(KxCr::kStyleObjectLink, db);
  {
    // The description serves as a mark: a style made anew or reset in place would lose it. The
    // block closes the style before createDatabase runs, so the managers do not meet it open for
    // write.
    Opened<KxDbCorridorLinkStyle> style(link, ZcDb::kForWrite);
    style->setDescription(CString(L"изменён"));
  }
  const ZcDbObjectId settings = styles().settings(db);
  EXPECT_EQ(styles().createDatabase(db), 1);
  EXPECT_EQ(objects().createDatabase(db), 1);
  // The same id shows that the style was not replaced; the description checked below shows that it
  // was not rewritten either.
  EXPECT_EQ(styles().styleStandard(KxCr::kStyleObjectLink, db), link);
  EXPECT_EQ(styles().settings(db), settings);
  Opened<KxDbCorridorLinkStyle> style(link);
  EXPECT_EQ(style->description(), CString(L"изменён"));
  // Still the four link styles of a new drawing, so the extra ones were not added a second time.
  EXPECT_EQ(Keys(styles().styleRoot(KxCr::kStyleObjectLink, db)).size(), 4u);
}

TEST_F(CorridorManagers, AStandardStyleInOtherCaseIsKeptWithoutExtras) {
  const ZcDbObjectId node = styles().styleRoot(KxCr::kStyleObjectPoint, db);
  {
    Opened<KxDbTreeNode> points(node, ZcDb::kForWrite);
    // Empties the node, the marked point included, so that whatever is found after the second
    // build was either filed here or put back by createDatabase.
    points->removeAll();
    auto* own = new KxDbCorridorPointStyle();
    ZcDbObjectId id;
    // The style needs an id before the node can file it, hence the order: add to the drawing,
    // close, then file.
    ASSERT_EQ(db->addZcDbObject(id, own), Zcad::eOk);
    own->close();
    points->setAt(CString(L"СТАНДАРТНЫЙ"), id, true);
  }
  EXPECT_EQ(styles().createDatabase(db), 1);
  // The upper-case key counts as the standard style, so no second one is made, and the marked
  // point is not put back beside it.
  EXPECT_EQ(Keys(node), std::vector<std::wstring>{L"СТАНДАРТНЫЙ"});
  // Without a "Dashed" line type in the drawing the extra link styles keep
  // the line type of a new component.
  ZcDbObjectId dashed;
  // Both conditions are needed: a lookup that reports success with a null id counts as no line
  // type. The expectation below follows whichever case holds, taking the fallback from a style
  // constructed on the spot.
  const bool hasDashed = kxdbGetLinetypeIdFromString(L"Dashed", dashed) == Zcad::eOk && !dashed.isNull();
  Opened<KxDbCorridorLinkStyle> layout(kxcr::styleInNode(KxCr::kStyleObjectLink, L"Компоновка", db));
  EXPECT_EQ(layout->displayStyle2dAt(0)->linetypeId(),
            hasDashed ? dashed : KxDbCorridorLinkStyle().displayStyle2dAt(0)->linetypeId());
  EXPECT_EQ(layout->displayStyle2dAt(0)->color().colorIndex(), 1);
}

TEST_F(CorridorManagers, DefaultLabelStylesCarryTheCurrentCode) {
  struct Case {
    KxCr::StyleType type;
    const wchar_t* component;
    const wchar_t* value;
    // The expected anchor point: 4 for the link's label, 0 for the point's and the shape's.
    int anchor;
  };
  for (const Case& c : {Case{KxCr::kStyleLabelPoint, L"Текст", L"Текущий код точки", 0},
                        Case{KxCr::kStyleLabelLink, L"Уклон (Текст)", L"Текущий код звена", 4},
                        Case{KxCr::kStyleLabelShape, L"Площадь (Текст)", L"Текущий код фигуры", 0}}) {
    // The style comes back outside any drawing, so the caller owns it and the unique_ptr deletes
    // it at the end of each pass.
    std::unique_ptr<KxDbLabelStyle> style(styles().createDefaultLabelStyle(c.type, CString(L"S")));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->name(), CString(L"S"));
    EXPECT_EQ(style->typeString(), KxCrStyleManager::styleTypeString(c.type));
    ASSERT_EQ(style->layout().count(), 1);
    EXPECT_EQ(style->layout().at(0)->name(), CString(c.component));
    // The layout hands out its components by a base type; the cast gives null if the single
    // component is not a text.
    const auto* text = dynamic_cast<const KxRsLabelEntityText*>(style->layout().at(0));
    ASSERT_NE(text, nullptr);
    // The expected contents are built from the value's name through the same value classes, so the
    // test does not spell out the format string.
    std::unique_ptr<KxStValue> field(kxstDefaultValue(KxSt::kValueString, c.value, nullptr));
    EXPECT_EQ(text->contents().value(), field->formatString());
    EXPECT_EQ(text->anchorEntity().value(), CString(L"<ОБЪЕКТ>"));
    EXPECT_EQ(text->anchorPoint().value(), c.anchor);
    EXPECT_EQ(text->attachment().value(), 7);
    EXPECT_DOUBLE_EQ(text->height().value(), 0.2);
    EXPECT_TRUE(text->color().value().isByBlock());
  }
  // Only label kinds have a default label style; an object kind gives null, and there is nothing
  // to delete.
  EXPECT_EQ(styles().createDefaultLabelStyle(KxCr::kStyleObjectLink, CString(L"S")), nullptr);
  // A label style filed in a label node is classified by the node.
  EXPECT_EQ(styles().styleType(styles().styleStandard(KxCr::kStyleLabelShape, db)), KxCr::kStyleLabelShape);
}

TEST_F(CorridorManagers, AssembliesAreFiledByTrimmedNamesAndMadeUnique) {
  ASSERT_FALSE(objects().root(KxCr::kObjectAssembly, db).isNull());
  // Red sections have no node in the tree, so asking for one gives a null id.
  EXPECT_TRUE(objects().root(KxCr::kObjectRedSection, db).isNull());
  const ZcDbObjectId a = Assembly(L"  Дорога  ");
  EXPECT_EQ(Keys(objects().root(KxCr::kObjectAssembly, db)), std::vector<std::wstring>{L"Дорога"});
  CString name(L"Дорога");
  EXPECT_EQ(objects().isObjectExist(KxCr::kObjectAssembly, name, 0), 1);
  // With 1 as the last argument the call looks for a free name and writes it back: "Дорога" is
  // taken, "Дорога (1)" is free, so the answer turns to 0. With 0, as above, it only answers and
  // leaves the name alone.
  EXPECT_EQ(objects().isObjectExist(KxCr::kObjectAssembly, name, 1), 0);
  EXPECT_EQ(name, CString(L"Дорога (1)"));
  Assembly(L"Дорога (1)");
  name = L"Дорога";
  EXPECT_EQ(objects().isObjectExist(KxCr::kObjectAssembly, name, 1), 0);
  EXPECT_EQ(name, CString(L"Дорога (2)"));
  // Names compare as the keys do: other case is taken, never a new key.
  name = L"ДОРОГА";
  // "ДОРОГА" meets the key "Дорога" and "ДОРОГА (1)" meets "Дорога (1)", so the first free number
  // is 2. The letters the caller passed keep their case.
  EXPECT_EQ(objects().isObjectExist(KxCr::kObjectAssembly, name, 1), 0);
  EXPECT_EQ(name, CString(L"ДОРОГА (2)"));
  // The assembly's own name, blanks included, in any case.
  EXPECT_EQ(objects().getAssembly(CString(L"  дорога  "), db), a);
  // The search goes by the name stored in the assembly, not by the trimmed key, so the name
  // without blanks finds nothing.
  EXPECT_TRUE(objects().getAssembly(CString(L"дорога"), db).isNull());
  // A change of case alone is allowed, since the only entry in the way is the one being renamed.
  // The next call is refused because "дорога (1)" meets another assembly's key.
  EXPECT_EQ(objects().renameObject(KxCr::kObjectAssembly, CString(L"Дорога"), CString(L"ДОРОГА"), db), 1);
  EXPECT_EQ(objects().renameObject(KxCr::kObjectAssembly, CString(L"Дорога"), CString(L"дорога (1)"), db), 0);
  // The key now reads "ДОРОГА", yet the old spelling still finds it. The renamed entry keeps its
  // place ahead of "Дорога (1)".
  EXPECT_EQ(objects().renameObject(KxCr::kObjectAssembly, CString(L"Дорога"), CString(L"Улица"), db), 1);
  EXPECT_EQ(Keys(objects().root(KxCr::kObjectAssembly, db)), (std::vector<std::wstring>{L"Улица", L"Дорога (1)"}));
  EXPECT_EQ(objects().renameObject(KxCr::kObjectRedSection, CString(L"a"), CString(L"b"), db), 0);
  // Removal goes by id, so the renames above do not matter; one of the two assemblies is left.
  EXPECT_EQ(objects().removeObject(KxCr::kObjectAssembly, a, db), 1);
  ZcArray<ZcDbObjectId> ids;
  EXPECT_EQ(objects().getObjectArray(KxCr::kObjectAssembly, ids, db), 1);
  EXPECT_EQ(ids.length(), 1);
  // A kind outside the table leaves the array as it was.
  EXPECT_EQ(objects().getObjectArray(static_cast<KxCr::ObjectType>(3), ids, db), 1);
  EXPECT_EQ(ids.length(), 1);
  // Unlike the kind above, this one empties the array, which held one id, although the answer is
  // 0.
  EXPECT_EQ(objects().getObjectArray(KxCr::kObjectRedSection, ids, db), 0);
  EXPECT_EQ(ids.length(), 0);
}

TEST_F(CorridorManagers, SubassemblyNamesOfAnAssemblyThatOpens) {
  // Appended to the drawing but not filed in the tree: isSubassemblyExist is given the assembly's
  // id and needs no entry there.
  const ZcDbObjectId assembly = Append(new KxDbAssembly());
  CString name(L"  Полоса ");
  // The name is free, yet it is written back without its blanks, so the caller's string can change
  // even when the answer is 0.
  EXPECT_EQ(objects().isSubassemblyExist(assembly, name, 1), 0);
  EXPECT_EQ(name, CString(L"Полоса"));
  // An assembly that cannot be opened answers 1, as if the name were taken.
  EXPECT_EQ(objects().isSubassemblyExist(ZcDbObjectId::kNull, name, 0), 1);
  {
    // Subassembly names compare with letter case: other case is free.
    auto* lane = new KxDbSubassembly;
    lane->setName(CString(L"Полоса"));
    lane->setIdAssembly(assembly);
    const ZcDbObjectId laneId = Append(lane);
    // The link is set on both sides: the subassembly names its assembly, and the assembly lists
    // the subassembly.
    ASSERT_EQ(Opened<KxDbAssembly>(assembly, ZcDb::kForWrite)->addSubassemblyId(laneId), 1);
    CString same(L"Полоса"), other(L"ПОЛОСА");
    EXPECT_EQ(objects().isSubassemblyExist(assembly, same, 1), 0);
    EXPECT_EQ(same, CString(L"Полоса (1)"));
    EXPECT_EQ(objects().isSubassemblyExist(assembly, other, 0), 0);
  }
  Opened<KxDbSettingsCorridor> settings(styles().settings(db));
  EXPECT_EQ(settings->formatSubassemblyName(CString(L"Полоса"), CString(L"Lane"), CString(), assembly),
            CString(L"Полоса(Серединный)"));
  // The counter is a static member, shared by all settings objects, and keeps the number of the
  // last try: 1 here, as the first name was free, and 2 after the call below, which tries once
  // more.
  EXPECT_EQ(KxDbSettingsCorridor::layout_data.counter, 1);
  // The assembly holds that name: the default template does not use the
  // counter, so one further try gives the same name, which comes back as it is.
  auto* held = new KxDbSubassembly;
  held->setName(CString(L"Полоса(Серединный)"));
  held->setIdAssembly(assembly);
  const ZcDbObjectId heldId = Append(held);
  ASSERT_EQ(Opened<KxDbAssembly>(assembly, ZcDb::kForWrite)->addSubassemblyId(heldId), 1);
  EXPECT_EQ(settings->formatSubassemblyName(CString(L"Полоса"), CString(L"Lane"), CString(), assembly),
            CString(L"Полоса(Серединный)"));
  EXPECT_EQ(KxDbSettingsCorridor::layout_data.counter, 2);
}

// Every assembly is drawn again: regenerated on screen and shown.
TEST_F(CorridorManagers, UpdatingAKindRegeneratesEveryObjectOfIt) {
  const ZcDbObjectId a = Assembly(L"A"), b = Assembly(L"B");
  // Clears what appending the two assemblies may have recorded, so the count of 1 below comes from
  // updateObjects alone.
  kxp::ResetEntityDisplay();
  objects().updateObjects(KxCr::kObjectAssembly, db);
  // Nothing is left waiting: the redraw has been carried out by the time the call returns.
  EXPECT_TRUE(kxp::PendingEntityUpdates().empty());
  for (const ZcDbObjectId& id : {a, b}) EXPECT_EQ(kxp::ShownGraphics(id).regenerations, 1);
  kxp::ResetEntityDisplay();
}

TEST_F(CorridorManagers, SettingsQuestionsFallBackWithoutSettings) {
  EXPECT_EQ(objects().objectLayer(KxCr::kObjectAssembly, db), CString(L"Т_КОРИДОРЫ_КОНСТРУКЦИИ"));
  EXPECT_EQ(objects().objectShowTooltip(KxCr::kObjectRedSection, db), 1);
  EXPECT_EQ(objects().objectShowTooltip(KxCr::kObjectAssembly, db), 0);
  EXPECT_EQ(objects().objectMaxTooltipStrings(KxCr::kObjectAssembly, db), 2);
  EXPECT_TRUE(objects().objectLayer(KxCr::kObjectVolumeSection, db).IsEmpty());
  // Without the settings entry (the drawing itself is damaged): defaults, no stop.
  {
    Opened<KxDbTreeNode> root(styles().root(db), ZcDb::kForWrite);
    // The block closes the root node before the questions below, which have to open it again to
    // look for the settings.
    root->remove(CString(KxCrStyleManager::kSettingsKey));
  }
  EXPECT_TRUE(objects().objectLayer(KxCr::kObjectAssembly, db).IsEmpty());
  EXPECT_EQ(objects().objectShowTooltip(KxCr::kObjectSubassembly, db), 0);
  EXPECT_EQ(objects().objectMaxTooltipStrings(KxCr::kObjectSubassembly, db), 2);
  EXPECT_EQ(kxcrOpenCorridorSettings(ZcDb::kForRead), nullptr);
  EXPECT_EQ(kxcrUseAutomaticalUpdate(), 0);
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
  // It is shown as a point, not as a number.
  EXPECT_EQ(kxcrIntegerToString(-2147483647 - 1), CString(L"."));
  EXPECT_FALSE(kxcrGradeToString(0.02, 0).IsEmpty());
}

// A node or settings object that exists but does not open (held open for
// write elsewhere) stops the host with the unit's name; a missing one (the
// drawing's own damage) is passed over, as the test above shows.
TEST_F(CorridorManagers, AnObjectThatMustOpenAndDoesNotStopsTheHost) {
  // All ids are fetched before anything is held open, because looking up the point node while its
  // parent is held would itself stop the host, as one of the cases shows.
  const ZcDbObjectId settingsId = styles().settings(db);
  const ZcDbObjectId objectNode = styles().styleRoot(KxCr::kStyleObjects, db);
  const ZcDbObjectId pointNode = styles().styleRoot(KxCr::kStyleObjectPoint, db);
  struct Case {
    ZcDbObjectId held;
    std::function<void()> call;
    const wchar_t* unit;
  };
  // The unit named is the one that tried to open the object: the same held settings give one name
  // through the converters and another through the object manager.
  const Case cases[] = {
      {settingsId, [] { kxcrDistanceToString(1.5, 0); }, L"!KxRoadwayModel@"},
      {settingsId, [] { double v = 0; kxcrStringToGrade(CString(L"1"), v); }, L"!KxRoadwayModel@"},
      {settingsId, [this] { objects().objectLayer(KxCr::kObjectAssembly, db); }, L"!KxCrObjectManager@"},
      {objectNode, [this] { styles().styleRoot(KxCr::kStyleObjectPoint, db); }, L"!KxCrStyleManager@"},
      {pointNode, [this] { styles().styleStandard(KxCr::kStyleObjectPoint, db); }, L"!KxCrStyleManager@"},
      {objectNode, [this] { styles().createDatabase(db); }, L"!KxCrStyleManager@"},
  };
  for (const Case& c : cases) {
    // Held until the end of the pass and closed before the next one. The case that holds the point
    // node needs this, since its parent must open again to reach it.
    Opened<ZcDbObject> held(c.held, ZcDb::kForWrite);
    ASSERT_NE(held.object, nullptr);
    const std::optional<CString> message = kxp::testing::CaptureAbort(c.call);
    ASSERT_TRUE(message.has_value()) << CString(c.unit).GetString();
    // Position 0 means that the message begins with the unit's name, not merely that it contains
    // it.
    EXPECT_EQ(message->Find(c.unit), 0) << CString(*message).GetString();
  }
  // Still answered without a settings object: the converters and the
  // settings questions only read it.
  EXPECT_FALSE(kxp::testing::CaptureAbort([] { kxcrIntegerToString(-2147483647 - 1); }).has_value());
}

// A label style is classified by the label node that files it; filed in any
// other node it is of no kind.
TEST_F(CorridorManagers, ALabelStyleFiledOutsideTheLabelNodesIsOfNoKind) {
  KxDbLabelStyle* style = styles().createDefaultLabelStyle(KxCr::kStyleLabelPoint, CString(L"Чужой"));
  ASSERT_NE(style, nullptr);
  ZcDbObjectId id;
  // From here the drawing owns the style, so it is closed and not deleted, unlike the styles in
  // the test of default label styles.
  ASSERT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
  style->close();
  {
    Opened<KxDbTreeNode> node(styles().styleRoot(KxCr::kStyleObjectPoint, db), ZcDb::kForWrite);
    node->setAt(CString(L"Чужой"), id, true);
  }
  EXPECT_EQ(styles().styleType(id), KxCr::kStyleUnknown);
  EXPECT_EQ(styles().styleType(styles().styleStandard(KxCr::kStyleLabelPoint, db)), KxCr::kStyleLabelPoint);
  // The point node itself still classifies its own styles, so the unknown kind above comes from
  // the label style being in the wrong place.
  EXPECT_EQ(styles().styleType(styles().styleStandard(KxCr::kStyleObjectPoint, db)), KxCr::kStyleObjectPoint);
}

// A corridor node that the drawing itself lost (erased) answers as missing:
// stopping the host on such a drawing would lose the user's work. A node
// that is there but held open still stops it (the test above).
TEST_F(CorridorManagers, ANodeTheDrawingLostIsMissingWithoutAStop) {
  const ZcDbObjectId objectNode = styles().styleRoot(KxCr::kStyleObjects, db);
  const ZcDbObjectId pointNode = styles().styleRoot(KxCr::kStyleObjectPoint, db);
  // Taken while the nodes are still there; once they are erased, these lookups could no longer
  // give the ids.
  const ZcDbObjectId labelStyle = styles().styleStandard(KxCr::kStyleLabelPoint, db);
  const ZcDbObjectId labelNode = styles().styleRoot(KxCr::kStyleLabelPoint, db);
  for (const ZcDbObjectId& id : {pointNode, objectNode, labelNode})
    ASSERT_EQ(Opened<ZcDbObject>(id, ZcDb::kForWrite)->erase(), Zcad::eOk);
  struct Case {
    const char* what;
    std::function<ZcDbObjectId()> call;
  };
  const Case cases[] = {
      {"standard style of an erased node", [this] { return styles().styleStandard(KxCr::kStyleObjectPoint, db); }},
      {"node under an erased parent", [this] { return styles().styleRoot(KxCr::kStyleObjectLink, db); }},
  };
  for (const Case& c : cases) {
    // Starts as a non-null id, so a null result can only come from the call itself.
    ZcDbObjectId found = objectNode;
    const std::optional<CString> stop = kxp::testing::CaptureAbort([&] { found = c.call(); });
    EXPECT_FALSE(stop.has_value()) << c.what;
    EXPECT_TRUE(found.isNull()) << c.what;
  }
  // Starts as a valid kind for the same reason. The label style itself is not erased here, only
  // the node that files it, and without that node its kind cannot be told.
  KxCr::StyleType kind = KxCr::kStyleObjectPoint;
  EXPECT_FALSE(kxp::testing::CaptureAbort([&] { kind = styles().styleType(labelStyle); }).has_value());
  EXPECT_EQ(kind, KxCr::kStyleUnknown);
}

}  // namespace
