// The default objects of the profile module's style kinds: a name already
// filed is never replaced, kinds without a maker make nothing, the
// expression storages of the label and table nodes, the default band set and
// the set-ups of the named band styles.
#include "KxDbProfile.h"
#include "KxDbProfileLabelSet.h"
#include "KxRsProfileGenerator.h"
#include "KxDbProfileStyle.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewBandSet.h"
#include "KxDbProfileViewBandStyleHG.h"
#include "KxDbProfileViewBandStyleProfile.h"
#include "KxDbProfileViewBandStyleVG.h"
#include "KxDbTableDataProfileElevation.h"
#include "KxDbTableDataProfileEntity.h"
#include "KxDbTableDataProfileStationData.h"
#include "KxPfObjectsApp.h"
#include "KxPfStyleManager.h"
#include "KxDbSettingsProfile.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"
#include "KxRsProfileViewBand.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxRsTableStyleColumn.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/testing/RecordTesting.h>
#include <gi/RecordingDraw.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The fixture works on the drawing `db` that its base class supplies, and the tests expect that
// drawing to carry the style tree with its "Стандартный" entries already filed. Most checks come
// in pairs: the style manager makes or names a style, then `entry` reads the kind's node directly,
// so a maker that returned an id without filing it would be caught.
class ProfileDefaultStyles : public pfkit::DrawingTest {
protected:
  // Dereferences the global manager without a null check, so a test run without the loaded module
  // would crash here instead of failing an expectation.
  KxPfStyleManager& styles() { return *kxpfStyleManager(); }
  // The entry of the name in the kind's node, and the node's entry count.
  ZcDbObjectId entry(KxPf::StyleType type, const wchar_t* name, int* count = nullptr) {
    // Starts as null because EXPECT lets the function run on after a failed open. ASSERT is not
    // usable here: it returns void, and this function returns an id. The null check below turns a
    // failed open into a null id, leaving the caller's count as it was.
    KxDbTreeNode* node = nullptr;
    EXPECT_EQ(zcdbOpenObject(node, styles().styleRoot(type, db), ZcDb::kForRead), Zcad::eOk);
    if (node == nullptr) return ZcDbObjectId::kNull;
    const ZcDbObjectId id = node->at(CString(name));
    if (count != nullptr) *count = node->count();
    // Closed before returning, since the callers go on to make styles in this same node, and an
    // object still open for read cannot be opened for write. The id stays usable after the close.
    node->close();
    return id;
  }
};

// The entry and count taken before the refused calls are the baseline. An unchanged id shows that
// the old style was not replaced, and an unchanged count shows that no second entry was filed
// under a case variant.
TEST_F(ProfileDefaultStyles, NamesAlreadyFiledAreKept) {
  int before = 0, after = 0;
  const ZcDbObjectId standard = entry(KxPf::kStyleProfileObject, L"Стандартный", &before);
  ASSERT_FALSE(standard.isNull());
  // Keys compare without case.
  for (const wchar_t* name : {L"Стандартный", L"СТАНДАРТНЫЙ"})
    EXPECT_TRUE(styles().createDefault(KxPf::kStyleProfileObject, CString(name), db).isNull()) << name;
  EXPECT_EQ(entry(KxPf::kStyleProfileObject, L"Стандартный", &after), standard);
  EXPECT_EQ(after, before);
  // A new name is filed in its kind's node.
  struct Case { int kind; };
  // The kinds are given as numbers and cast, as in most tables of these tests. Judging by the
  // makers in `KindMakersFileTheirOwnKind`, 95 and 94 are band styles (SD and HG), 20 is the
  // profile object style and 70 the view object style.
  for (const Case c : {Case{95}, Case{94}, Case{20}, Case{70}}) {
    const auto kind = static_cast<KxPf::StyleType>(c.kind);
    const ZcDbObjectId made = styles().createDefault(kind, CString(L"Новый"), db);
    ASSERT_FALSE(made.isNull()) << c.kind;
    EXPECT_EQ(entry(kind, L"Новый"), made) << c.kind;
    // The kind is worked out again from the new object's id, so a style filed in the right node
    // but made as another kind fails here.
    EXPECT_EQ(styles().styleType(made), kind) << c.kind;
  }
  // For these kinds `createDefault` must answer with a null id, even though the name is new.
  // Callers therefore have to test the id before opening it.
  for (int kind : {40, 10, 60, 0})
    EXPECT_TRUE(styles().createDefault(static_cast<KxPf::StyleType>(kind), CString(L"Другой"), db).isNull()) << kind;
}

TEST_F(ProfileDefaultStyles, ExpressionStoragesOfLabelAndTableNodes) {
  // Kinds 32 to 38 and 81 to 82 are the label kinds, 42 and 43 are table kinds. The remaining
  // table kind, `kStyleProfileTableEntity`, is checked separately below because its node starts
  // with no storage.
  for (int kind : {32, 33, 34, 35, 36, 37, 38, 81, 82, 42, 43})
    EXPECT_FALSE(styles().styleExpressionStorage(static_cast<KxPf::StyleType>(kind), db).isNull()) << kind;
  EXPECT_TRUE(styles().styleExpressionStorage(KxPf::kStyleProfileTableEntity, db).isNull());
  // Making another table style of the elements table attaches none.
  EXPECT_FALSE(styles().createDefault(KxPf::kStyleProfileTableEntity, CString(L"Ещё"), db).isNull());
  // Asked a second time because the creation just above wrote to the node. The null answer must
  // survive that, or making a style would have changed the node's expressions as a side effect.
  EXPECT_TRUE(styles().styleExpressionStorage(KxPf::kStyleProfileTableEntity, db).isNull());
}

// A node's expression storage is a built-in object owned by the node; a
// node that has one keeps it.
TEST_F(ProfileDefaultStyles, ExpressionStorageOfANodeIsBuiltInAndKept) {
  // The using-declaration makes the inherited member callable from the test whatever its access in
  // the base. This is a separate manager object; its work is visible to `styles()` because the
  // result is stored in the drawing, not in the manager.
  struct Exposed : KxPfStyleManager {
    using KxPfStyleManager::createDefaultExpressStorage;
  } manager;
  const ZcDbObjectId nodeId = styles().styleRoot(KxPf::kStyleProfileTableEntity, db);
  KxDbTreeNode* node = nullptr;
  // Opened for write because the maker receives the open node and attaches the storage to it. The
  // node stays open over both calls, so the second call sees what the first one set.
  ASSERT_EQ(zcdbOpenObject(node, nodeId, ZcDb::kForWrite), Zcad::eOk);
  // Precondition of the test: if the node already had a storage, the first call would keep it and
  // nothing would show that a new one can be made.
  ASSERT_TRUE(node->expressionStorageId().isNull());
  manager.createDefaultExpressStorage(node, db);
  const ZcDbObjectId made = node->expressionStorageId();
  manager.createDefaultExpressStorage(node, db);
  EXPECT_EQ(node->expressionStorageId(), made);
  // The node is closed before the assertion on `made`, so a failure there does not leave it open.
  // It also has to be closed before the manager looks the storage up through the database again.
  node->close();
  ASSERT_FALSE(made.isNull());
  KxDbExpressionStorage* storage = nullptr;
  ASSERT_EQ(zcdbOpenObject(storage, made, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(storage->ownerId(), nodeId);
  EXPECT_EQ(storage->createdName(), CString(L"ARDENTO"));
  storage->close();
  // The lookup through the global manager, which returned null for this kind in the test before,
  // now finds the storage made by the other manager object.
  EXPECT_EQ(styles().styleExpressionStorage(KxPf::kStyleProfileTableEntity, db), made);
}

// Each kind's maker files a new object of its kind under the name, keeps
// an existing entry, and makes nothing for a kind it does not make.
TEST_F(ProfileDefaultStyles, KindMakersFileTheirOwnKind) {
  // Publishes the maker of each kind so that it can be called directly, without the choice of
  // maker that `createDefault` makes from the kind.
  struct Exposed : KxPfStyleManager {
    using KxPfStyleManager::createDefaultProfileLabelStyle;
    using KxPfStyleManager::createDefaultProfileLabelSet;
    using KxPfStyleManager::createDefaultProfileObjectStyle;
    using KxPfStyleManager::createDefaultProfileStationDataSet;
    using KxPfStyleManager::createDefaultProfileTableStyle;
    using KxPfStyleManager::createDefaultProfileViewBandSet;
    using KxPfStyleManager::createDefaultProfileViewBandStyleError;
    using KxPfStyleManager::createDefaultProfileViewBandStyleHG;
    using KxPfStyleManager::createDefaultProfileViewBandStyleProfile;
    using KxPfStyleManager::createDefaultProfileViewBandStyleSD;
    using KxPfStyleManager::createDefaultProfileViewBandStyleVG;
    using KxPfStyleManager::createDefaultProfileViewObjectStyle;
  } m;
  using Maker = std::function<ZcDbObjectId(const CString&)>;
  // Pairs a kind number with the call that should produce it. The wrapper hides that the label and
  // table makers take the kind as an extra argument while the others take just the name and the
  // database.
  struct Case { int kind; Maker make; };
  const Case cases[] = {
      {20, [&](const CString& n) { return m.createDefaultProfileObjectStyle(n, db); }},
      {31, [&](const CString& n) { return m.createDefaultProfileLabelSet(n, db); }},
      {35, [&](const CString& n) { return m.createDefaultProfileLabelStyle(KxPf::kStyleProfileLabelCurve, n, db); }},
      {42, [&](const CString& n) { return m.createDefaultProfileTableStyle(KxPf::kStyleProfileTableElevation, n, db); }},
      {50, [&](const CString& n) { return m.createDefaultProfileStationDataSet(n, db); }},
      {70, [&](const CString& n) { return m.createDefaultProfileViewObjectStyle(n, db); }},
      {91, [&](const CString& n) { return m.createDefaultProfileViewBandSet(n, db); }},
      {92, [&](const CString& n) { return m.createDefaultProfileViewBandStyleProfile(n, db); }},
      {93, [&](const CString& n) { return m.createDefaultProfileViewBandStyleVG(n, db); }},
      {94, [&](const CString& n) { return m.createDefaultProfileViewBandStyleHG(n, db); }},
      {95, [&](const CString& n) { return m.createDefaultProfileViewBandStyleSD(n, db); }},
      {96, [&](const CString& n) { return m.createDefaultProfileViewBandStyleError(n, db); }},
  };
  // Each row goes through the same steps: make, check the kind, find the entry, make again under
  // the same name. The second call must return null and leave the first id in the node, so a null
  // result means "nothing made", not "nothing there".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto kind = static_cast<KxPf::StyleType>(c.kind);
    const ZcDbObjectId made = c.make(CString(L"Свой"));
    // A null id would make the later comparison with `entry` meaningless, because a missing entry
    // is expected to read as null as well and the two would match.
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(styles().styleType(made), kind);
    EXPECT_EQ(entry(kind, L"Свой"), made);
    EXPECT_TRUE(c.make(CString(L"Свой")).isNull());
    EXPECT_EQ(entry(kind, L"Свой"), made);
  }
  // The label and table makers accept only their own kinds.
  EXPECT_TRUE(m.createDefaultProfileLabelStyle(KxPf::kStyleProfileObject, CString(L"Чужой"), db).isNull());
  // The kind passed here does have a maker, but a different one: the curve label kind is refused
  // by the table maker. The two lines below look in the nodes of the kinds that were passed, to
  // show that a refused call filed nothing there.
  EXPECT_TRUE(m.createDefaultProfileTableStyle(KxPf::kStyleProfileLabelCurve, CString(L"Чужой"), db).isNull());
  EXPECT_TRUE(entry(KxPf::kStyleProfileObject, L"Чужой").isNull());
  EXPECT_TRUE(entry(KxPf::kStyleProfileLabelCurve, L"Чужой").isNull());
}

// The drawing's default style of a kind is the one its profile settings
// name; a drawing without the tree has none.
TEST_F(ProfileDefaultStyles, DefaultStyleIsTheSettingsChoice) {
  // A second view style is needed so that the settings can point at something other than their
  // present choice; otherwise a lookup that ignored the settings could still give the expected id.
  const ZcDbObjectId other = styles().createDefault(KxPf::kStyleViewObject, CString(L"Другой"), db);
  ASSERT_FALSE(other.isNull());
  KxDbSettingsProfile* settings = nullptr;
  ASSERT_EQ(zcdbOpenObject(settings, styles().settings(db), ZcDb::kForWrite), Zcad::eOk);
  // Read before the change and compared afterwards: setting the view object's style must not
  // disturb the choice held for the profile object.
  const ZcDbObjectId profileStyle = settings->styleId(KxPf::kStyleProfileObject);
  settings->setStyleId(KxPf::kStyleViewObject, other);
  // The settings are open for write up to here and must be closed before `styleDefault` can open
  // them to read the choice.
  settings->close();
  EXPECT_EQ(styles().styleDefault(KxPf::kStyleViewObject, db), other);
  EXPECT_EQ(styles().styleDefault(KxPf::kStyleProfileObject, db), profileStyle);
  // A database built on its own, which has not been given the style tree. The lookup must return a
  // null id for it and not fall back on the styles of `db`.
  ZcDbDatabase bare(true);
  EXPECT_TRUE(styles().styleDefault(KxPf::kStyleViewObject, &bare).isNull());
}

// Each of the three table kinds gets the columns of its own table, in the
// tree's default and in a style made later: the headers of a style filled
// directly by the table's maker.
TEST_F(ProfileDefaultStyles, TableStylesHaveTheColumnsOfTheirTables) {
  // Each row ties a table kind to the static function that fills a style for that table. The order
  // matters, because the closing comparisons address the collected headers by position.
  const struct {
    KxPf::StyleType kind;
    void (*make)(KxDbTableStyle*);
  } cases[] = {{KxPf::kStyleProfileTableEntity, &KxDbTableDataProfileEntity::makeDefaultTableStyle},
               {KxPf::kStyleProfileTableElevation, &KxDbTableDataProfileElevation::makeDefaultTableStyle},
               {KxPf::kStyleProfileTableStationData, &KxDbTableDataProfileStationData::makeDefaultTableStyle}};
  // Reduces a style to its column headers in column order, copied into wide strings, so that the
  // lists outlive the style objects they were read from and compare as whole vectors.
  auto headers = [](const KxDbTableStyle& style) {
    std::vector<std::wstring> out;
    for (int i = 0; i < style.count(); ++i) out.emplace_back(style.at(i)->headerText().GetString());
    return out;
  };
  std::vector<std::vector<std::wstring>> seen;
  for (const auto& c : cases) {
    // A style on the stack that is not added to the drawing. The table's own function fills it,
    // which gives the expected columns without repeating their headers in the test.
    KxDbTableStyle expected;
    c.make(&expected);
    // Two empty header lists would compare equal, so a maker that added no columns must fail here
    // before the comparison can pass for nothing.
    ASSERT_GT(expected.count(), 0) << c.kind;
    seen.push_back(headers(expected));
    // Covers both ways a style comes about: the one already in the tree and one made now under a
    // new name. A null id from either fails at the open.
    for (const ZcDbObjectId& id : {styles().styleStandard(c.kind, db), styles().createDefault(c.kind, CString(L"Новый"), db)}) {
      KxDbTableStyle* style = nullptr;
      ASSERT_EQ(zcdbOpenObject(style, id, ZcDb::kForRead), Zcad::eOk) << c.kind;
      EXPECT_EQ(headers(*style), headers(expected)) << c.kind;
      EXPECT_EQ(style->isMultiContent(), expected.isMultiContent()) << c.kind;
      style->close();
    }
  }
  // The three tables differ, so no kind took another's columns.
  EXPECT_NE(seen[0], seen[1]);
  // Without these checks the loop could pass even if all three functions filled the same columns,
  // and a mix-up between kinds would go unnoticed.
  EXPECT_NE(seen[0], seen[2]);
  EXPECT_NE(seen[1], seen[2]);
}

// The band is reached through the open set, so all checks on it come before the set is closed. The
// count is asserted before index 0 is used. The style is compared by id with the drawing's
// standard VG band style, so a set pointing at another style of that kind fails.
TEST_F(ProfileDefaultStyles, DefaultBandSetHoldsOneVerticalGeometryBand) {
  KxDbProfileViewBandSet* set = nullptr;
  ASSERT_EQ(zcdbOpenObject(set, styles().styleStandard(KxPf::kStyleViewBandSet, db), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(set->bandTopCount(), 0);
  ASSERT_EQ(set->bandBottomCount(), 1);
  const KxRsProfileViewBand* band = set->bandBottomAt(0);
  EXPECT_EQ(band->style(), styles().styleStandard(KxPf::kStyleViewBandVG, db));
  EXPECT_EQ(band->type(), KxRsProfileViewBand::kVerticalGeometry);
  EXPECT_EQ(band->gap(), 5.0);
  set->close();
}

// The default label set labels PVIs (generator kind 2) and tangents (kind 3)
// with the standard label styles of kinds 33 and 34 of its own drawing, in
// the tree's set and in one made later.
TEST_F(ProfileDefaultStyles, DefaultLabelSetUsesTheStandardPviAndTangentStyles) {
  const ZcDbObjectId made = styles().createDefault(KxPf::kStyleProfileLabelSet, CString(L"Новый"), db);
  // A null id for `made` would fail at the open, so the creation needs no assertion of its own.
  for (const ZcDbObjectId& id : {styles().styleStandard(KxPf::kStyleProfileLabelSet, db), made}) {
    KxDbProfileLabelSet* set = nullptr;
    ASSERT_EQ(zcdbOpenObject(set, id, ZcDb::kForRead), Zcad::eOk);
    // Asserted, not just expected, because the lines below index entries 0 and 1. The order is
    // part of the check: PVI labels first, tangent labels second.
    ASSERT_EQ(set->count(), 2);
    EXPECT_EQ(static_cast<int>(set->at(0)->generatorType()), 2);
    EXPECT_EQ(set->at(0)->styleId(), styles().styleStandard(KxPf::kStyleProfileLabelPVI, db));
    EXPECT_EQ(static_cast<int>(set->at(1)->generatorType()), 3);
    EXPECT_EQ(set->at(1)->styleId(), styles().styleStandard(KxPf::kStyleProfileLabelTangent, db));
    // The comparison above would hold if both the set entry and the standard style were null, so
    // the first entry is also checked to be a real id.
    EXPECT_FALSE(set->at(0)->styleId().isNull());
    set->close();
  }
}

// The nine default label styles, filed as "Стандартный" in their nodes:
// components in layout order, texts that anchor where the layout says and
// hold one value field (plus the fixed prefixes of the PVI and view labels),
// output-scale sizing off, dragging only for the two view kinds.
TEST_F(ProfileDefaultStyles, DefaultLabelStylesAndTheirComponents) {
  struct Case {
    int kind;
    std::vector<const wchar_t*> names;
    bool draggable;
  };
  // The names stand in layout order and are matched by index. The checks below for kinds 33 and 38
  // also use fixed positions, so reordering a list or a layout means changing those as well.
  const Case cases[] = {
      {32, {L"Пикет (Текст)"}, false},
      {33,
       {L"Отрезок к низу окна", L"Выноска", L"Отметка (Выноска)", L"Отметка (Полка)", L"Отметка (Текст)",
        L"Пикет (Выноска)", L"Пикет (Полка)", L"Пикет (Текст)"},
       false},
      {34, {L"Уклон (Текст)"}, false},
      {35, {L"Начальный отрезок", L"Конечный отрезок", L"Размерный отрезок", L"Радиус (Текст)"}, false},
      {36, {L"Пикет (Текст)"}, false},
      {37, {L"Отрезок между профилями", L"Рабочая отметка (Текст)"}, false},
      {38,
       {L"Отрезок на пикете (Точечные)", L"Значение данных (Точечные)", L"Отрезок на пикете начала (Диапазонные)",
        L"Отрезок на пикете конца (Диапазонные)", L"Отрезок для текста (Диапазонные)",
        L"Значение данных (Диапазонные)"},
       false},
      {81, {L"Пикет - Отметка (Текст)"}, true},
      {82, {L"Линия", L"Уклон (Текст)"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    KxDbLabelStyle* style = nullptr;
    // `entry` gives a null id when the name is not filed, and opening that fails the assertion, so
    // a missing default style is reported under its kind number.
    ASSERT_EQ(zcdbOpenObject(style, entry(static_cast<KxPf::StyleType>(c.kind), L"Стандартный"), ZcDb::kForRead),
              Zcad::eOk);
    const KxRsLabelLayout& layout = style->layout();
    // Must hold before the loop, which runs over the layout's count and indexes `names` with it; a
    // longer layout would read past the end of the list.
    ASSERT_EQ(layout.count(), static_cast<int>(c.names.size()));
    for (int i = 0; i < layout.count(); ++i) {
      EXPECT_EQ(layout.at(i)->name(), CString(c.names[i])) << i;
      // Every text holds one value field; the station-elevation text two.
      if (const auto* text = dynamic_cast<const KxRsLabelEntityText*>(layout.at(i)); text != nullptr) {
        const std::wstring contents(text->contents().value().GetString());
        std::size_t fields = 0;
        // Counts the "<[" that opens a value field, moving on one character after each hit. A text
        // such as "H = <[...]>" gives 1, while kind 81, with a station field and an elevation
        // field on two lines, gives 2.
        for (std::size_t at = contents.find(L"<["); at != std::wstring::npos; at = contents.find(L"<[", at + 1))
          ++fields;
        EXPECT_EQ(fields, c.kind == 81 ? 2u : 1u) << i << " " << text->contents().value().GetString();
      }
    }
    EXPECT_EQ(layout.useScale().value(), 0);
    EXPECT_EQ(style->canBeDragged().value() != 0, c.draggable);
    EXPECT_EQ(style->typeString(), KxPfStyleManager::styleTypeString(static_cast<KxPf::StyleType>(c.kind)));
    if (c.kind == 33) {
      // The PVI texts anchor on the shelves and carry their prefixes.
      const auto* elevation = dynamic_cast<const KxRsLabelEntityText*>(layout.at(4));
      // Counting from 0 in the row for kind 33, position 4 is "Отметка (Текст)" and position 7 is
      // "Пикет (Текст)". The cast gives null if either is not a text, which the assertions catch.
      const auto* station = dynamic_cast<const KxRsLabelEntityText*>(layout.at(7));
      ASSERT_NE(elevation, nullptr);
      ASSERT_NE(station, nullptr);
      EXPECT_EQ(elevation->anchorEntity().value(), CString(L"Отметка (Полка)"));
      EXPECT_EQ(station->anchorEntity().value(), CString(L"Пикет (Полка)"));
      // The trailing space belongs to the prefix: "H = " is four characters and "ПК " is three,
      // hence the two lengths.
      EXPECT_EQ(elevation->contents().value().Left(4), CString(L"H = "));
      EXPECT_EQ(station->contents().value().Left(3), CString(L"ПК "));
    }
    if (c.kind == 38) {
      const auto* span = dynamic_cast<const KxRsLabelEntityLine*>(layout.at(4));
      ASSERT_NE(span, nullptr);
      // The line at position 4 is hidden but still needed: the range text at position 5 anchors on
      // it, as the table in the next test shows. Removing it because it is not drawn would leave
      // that text without its anchor.
      EXPECT_EQ(span->visibility().value(), 0);
      EXPECT_NE(layout.allowStationData(), 0);
    }
    style->close();
  }
}

// The values of every component of the nine default label styles: anchors
// and their points, the end of each line (anchored, or its length and angle
// in radians), colours as colour indexes (256 by layer, 0 by block), and the
// texts' contents, height, angle, offsets and attachment.
TEST_F(ProfileDefaultStyles, DefaultLabelStyleComponentValues) {
  // Builds the expected field text from a value of the given type and name through the same
  // formatting call, so the table below does not spell out the field syntax. The value comes back
  // as a raw pointer that the caller must free.
  const auto field = [](KxSt::ValueType type, const wchar_t* name) {
    std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
    return value->formatString();
  };
  const wchar_t* const obj = L"<ОБЪЕКТ>";
  // One row describes a line or a text. `endAnchored` picks the reading: 1 is a line ending on an
  // anchor, 0 a line given by length and angle, -1 a text. `KxSt::kNoValue` in `length` or
  // `angleDeg`, and -1 in `aci` or `draggedVisible`, mean that the value is not compared.
  struct Comp {
    const wchar_t* name;
    const wchar_t* anchor;
    int point;
    int endAnchored;  // -1 for a text
    const wchar_t* endEntity;
    int endPoint;
    double length, angleDeg;
    int aci;  // -1: the component's own default
    double height, offX, offY;
    int attach;
    CString contents;
    int visible = 1, draggedVisible = -1;
  };
  // A line between two anchors. Its length and angle follow from the end points, so they are
  // marked as not compared. `visible` and `draggedVisible` keep their defaults, as in the two
  // helpers below.
  const auto line = [&](const wchar_t* n, const wchar_t* a, int p, const wchar_t* e, int ep, int aci) {
    return Comp{n, a, p, 1, e, ep, KxSt::kNoValue, KxSt::kNoValue, aci, 0, 0, 0, 0, CString()};
  };
  // A line given by length and angle. Its end anchor is switched off but still holds the object
  // and point 10, and the loop checks these values too.
  const auto leader = [&](const wchar_t* n, const wchar_t* a, int p, double len, double deg, int aci) {
    return Comp{n, a, p, 0, obj, 10, len, deg, aci, 0, 0, 0, 0, CString()};
  };
  const auto text = [&](const wchar_t* n, const wchar_t* a, int p, double h, double deg, double x, double y,
                        int attach, int aci, const CString& contents) {
    return Comp{n, a, p, -1, nullptr, 0, KxSt::kNoValue, deg, aci, h, x, y, attach, contents};
  };
  const CString data = field(KxSt::kValueString, L"Значение данных");
  // Joins the point where the range-start line ends (67) to the point where the range-end line
  // ends (71), which can be read from the two lines listed before it in kind 38.
  Comp span = line(L"Отрезок для текста (Диапазонные)", obj, 67, obj, 71, 256);
  span.visible = 0;
  // The one component whose visibility while dragged is compared; the -1 default skips that check
  // for the rest.
  Comp depthLine = line(L"Линия", obj, 92, obj, 94, 7);
  depthLine.draggedVisible = 1;
  // Components that anchor on another component name one listed earlier. In kind 33 the elevation
  // leader (4 long at 0 degrees) starts on "Выноска", its shelf (20 long at -90) starts on that
  // leader, and the text sits on the shelf. The station chain starts on the elevation leader and
  // repeats the same lengths and angles.
  const std::vector<std::pair<int, std::vector<Comp>>> expected = {
      {32, {text(L"Пикет (Текст)", obj, 20, 2.5, 90, 0, 0.75, 3, 0, field(KxSt::kValueStation, L"Значение пикета"))}},
      {33,
       {line(L"Отрезок к низу окна", obj, 10, obj, 13, 256), leader(L"Выноска", obj, 10, 30, 90, 6),
        leader(L"Отметка (Выноска)", L"Выноска", 2, 4, 0, 1),
        leader(L"Отметка (Полка)", L"Отметка (Выноска)", 0, 20, -90, 1),
        text(L"Отметка (Текст)", L"Отметка (Полка)", 0, 2.5, KxSt::kNoValue, 1, 1, 6, 7,
             CString(L"H = ") + field(KxSt::kValueElevation, L"Отметка точки перелома")),
        leader(L"Пикет (Выноска)", L"Отметка (Выноска)", 2, 4, 0, 5),
        leader(L"Пикет (Полка)", L"Пикет (Выноска)", 0, 20, -90, 5),
        text(L"Пикет (Текст)", L"Пикет (Полка)", 0, 2.5, KxSt::kNoValue, 1, 1, 6, 7,
             CString(L"ПК ") + field(KxSt::kValueStation, L"Пикет точки перелома"))}},
      {34, {text(L"Уклон (Текст)", obj, 31, 2.5, KxSt::kNoValue, 0, 0.75, 7, 0, field(KxSt::kValueGrade, L"Уклон"))}},
      {35,
       {line(L"Начальный отрезок", obj, 40, obj, 44, -1), line(L"Конечный отрезок", obj, 41, obj, 46, -1),
        line(L"Размерный отрезок", obj, 44, obj, 46, -1),
        text(L"Радиус (Текст)", L"Размерный отрезок", 1, 2.5, 0, 0, 0.75, 7, 0,
             field(KxSt::kValueDistance, L"Радиус кривой"))}},
      {36, {text(L"Пикет (Текст)", obj, 160, 2.5, 90, 0, 0.75, 3, 0, field(KxSt::kValueStation, L"Значение пикета"))}},
      {37,
       {line(L"Отрезок между профилями", obj, 50, obj, 52, 256),
        text(L"Рабочая отметка (Текст)", obj, 50, 2.0, 90, 0, 0.75, 3, 256,
             field(KxSt::kValueElevation, L"Разность отметок Этот - Другой"))}},
      {38,
       {line(L"Отрезок на пикете (Точечные)", obj, 60, obj, 63, 256),
        text(L"Значение данных (Точечные)", obj, 63, 2.0, 90, -1.0, 1.0, 6, 256, data),
        line(L"Отрезок на пикете начала (Диапазонные)", obj, 64, obj, 67, 256),
        line(L"Отрезок на пикете конца (Диапазонные)", obj, 68, obj, 71, 256), span,
        text(L"Значение данных (Диапазонные)", L"Отрезок для текста (Диапазонные)", 1, 2.0, 0, 0, 1.0, 7, 256, data)}},
      {81,
       {text(L"Пикет - Отметка (Текст)", obj, 90, 2.5, KxSt::kNoValue, 1, 1, 7, 7,
             CString(L"ПК ") + field(KxSt::kValueStation, L"Пикет точки вставки") + CString(L"\n") + CString(L"H = ") +
                 field(KxSt::kValueElevation, L"Отметка точки вставки"))}},
      {82,
       {depthLine, text(L"Уклон (Текст)", obj, 95, 2.5, KxSt::kNoValue, 0, 1.0, 7, 7,
                        CString(L"Уклон: ") + field(KxSt::kValueGrade, L"Уклон между Точкой 1 и Точкой 2"))}},
  };
  // The table gives angles in degrees while the styles hold radians: 90 becomes about 1.5708 and
  // -90 about -1.5708.
  const double degree = 3.14159265358979323846 / 180.0;
  for (const auto& [kind, comps] : expected) {
    // Unlike `createDefault`, this returns a raw pointer to a style that is not filed in the
    // drawing, so the test owns it and the unique pointer frees it.
    std::unique_ptr<KxDbLabelStyle> style(
        styles().createDefaultLabelStyle(static_cast<KxPf::StyleType>(kind), CString(L"Проба")));
    ASSERT_NE(style, nullptr) << kind;
    EXPECT_EQ(style->name(), CString(L"Проба")) << kind;
    EXPECT_NE(style->createdName(), CString()) << kind;
    const KxRsLabelLayout& layout = style->layout();
    ASSERT_EQ(layout.count(), static_cast<int>(comps.size())) << kind;
    for (int i = 0; i < layout.count(); ++i) {
      const Comp& c = comps[i];
      // Failure messages count components from 1, so "33 #5" is the entry at index 4, "Отметка
      // (Текст)".
      SCOPED_TRACE(testing::Message() << kind << " #" << i + 1);
      EXPECT_EQ(layout.at(i)->name(), CString(c.name));
      EXPECT_EQ(layout.at(i)->visibility().value(), c.visible);
      if (c.draggedVisible >= 0) { EXPECT_EQ(layout.at(i)->draggedVisibility().value(), c.draggedVisible); }
      // The sign of `endAnchored` separates the texts from both kinds of line. The cast in each
      // branch then proves that the component really has the expected class.
      if (c.endAnchored < 0) {
        const auto* t = dynamic_cast<const KxRsLabelEntityText*>(layout.at(i));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->anchorEntity().value(), CString(c.anchor));
        EXPECT_EQ(t->anchorPoint().value(), c.point);
        EXPECT_EQ(t->contents().value(), c.contents);
        EXPECT_DOUBLE_EQ(t->height().value(), c.height);
        // Texts marked with `KxSt::kNoValue`, such as those on the PVI shelves, have their angle
        // left unchecked.
        if (c.angleDeg != KxSt::kNoValue) { EXPECT_DOUBLE_EQ(t->angle().value(), c.angleDeg * degree); }
        EXPECT_DOUBLE_EQ(t->offsetX().value(), c.offX);
        EXPECT_DOUBLE_EQ(t->offsetY().value(), c.offY);
        EXPECT_EQ(t->attachment().value(), c.attach);
        EXPECT_EQ(t->color().value().colorIndex(), c.aci);
      } else {
        const auto* l = dynamic_cast<const KxRsLabelEntityLine*>(layout.at(i));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->startPointAnchorEntity().value(), CString(c.anchor));
        EXPECT_EQ(l->startPointAnchorPoint().value(), c.point);
        EXPECT_EQ(l->useEndPointAnchor().value(), c.endAnchored);
        EXPECT_EQ(l->endPointAnchorEntity().value(), CString(c.endEntity));
        EXPECT_EQ(l->endPointAnchorPoint().value(), c.endPoint);
        if (c.length != KxSt::kNoValue) { EXPECT_DOUBLE_EQ(l->length().value(), c.length); }
        if (c.angleDeg != KxSt::kNoValue) { EXPECT_DOUBLE_EQ(l->angle().value(), c.angleDeg * degree); }
        // Colour index 0 is a real value (by block), so the test is for not negative. The three
        // lines of the curve label, kind 35, carry -1 and are skipped. Texts have no such case and
        // are compared each time.
        if (c.aci >= 0) { EXPECT_EQ(l->color().value().colorIndex(), c.aci); }
      }
    }
  }
  // 31 and 39 lie just outside the first run of label kinds, 80 and 83 just outside the second,
  // and 41 is further off. For these the maker must return a null pointer.
  for (int kind : {31, 39, 41, 80, 83})
    EXPECT_EQ(styles().createDefaultLabelStyle(static_cast<KxPf::StyleType>(kind), CString(L"Проба")), nullptr)
        << kind;
}

// Every band style of the new tree holds the layout of its set-up: a copy of
// it run through that set-up again files the same bytes, and through another
// set-up of its kind different ones (so the set-ups are told apart). The
// horizontal-geometry band keeps its own defaults.
TEST_F(ProfileDefaultStyles, NamedBandStylesHoldTheirSetUps) {
  using Vg = KxDbProfileViewBandStyleVG;
  using Pr = KxDbProfileViewBandStyleProfile;
  // Turns a member function into a callback on the base class, so that set-ups of different
  // classes fit in one table. The cast result is used unchecked, so the kind in a row must match
  // the class of its set-up.
  const auto vg = [](void (Vg::*f)()) { return [f](ZcDbObject* o) { (Vg::cast(o)->*f)(); }; };
  const auto pr = [](void (Pr::*f)()) { return [f](ZcDbObject* o) { (Pr::cast(o)->*f)(); }; };
  const auto hg = [](ZcDbObject* o) { KxDbProfileViewBandStyleHG::cast(o)->createDefault(); };
  struct Case {
    int kind;
    const wchar_t* name;
    std::function<void(ZcDbObject*)> setUp, other;
    bool otherDiffers;
  };
  // "Стандартный" and "Красный профиль" share the FG set-up, while "Черный профиль" uses EG. For
  // kind 94 both columns hold the same set-up, so `otherDiffers` is false and the second
  // comparison expects equal bytes.
  const Case cases[] = {
      {93, L"Стандартный", vg(&Vg::createDefaultFG), vg(&Vg::createDefaultEG), true},
      {93, L"Красный профиль", vg(&Vg::createDefaultFG), vg(&Vg::createDefaultEG), true},
      {93, L"Черный профиль", vg(&Vg::createDefaultEG), vg(&Vg::createDefaultFG), true},
      {92, L"Стандартный", pr(&Pr::createDefault), pr(&Pr::createDefaultStation), true},
      {92, L"Пикеты", pr(&Pr::createDefaultStation), pr(&Pr::createDefaultElevation), true},
      {92, L"Отметки", pr(&Pr::createDefaultElevation), pr(&Pr::createDefaultStation), true},
      {92, L"Расстояния", pr(&Pr::createDefaultDistance), pr(&Pr::createDefaultStation), true},
      {94, L"Стандартный", hg, hg, false},
  };
  for (const Case& c : cases) {
    const ZcDbObjectId id = entry(static_cast<KxPf::StyleType>(c.kind), c.name);
    ASSERT_FALSE(id.isNull()) << c.name;
    ZcDbObject* stored = nullptr;
    ASSERT_EQ(zcdbOpenObject(stored, id, ZcDb::kForRead), Zcad::eOk) << c.name;
    // Three independent copies: one left as stored, one for the style's own set-up, one for the
    // contrasting set-up. The filed style is not modified and can be closed before the set-ups
    // run.
    std::unique_ptr<ZcDbObject> asStored(ZcDbObject::cast(stored->clone())), again(ZcDbObject::cast(stored->clone())),
        other(ZcDbObject::cast(stored->clone()));
    stored->close();
    ASSERT_TRUE(asStored && again && other) << c.name;
    c.setUp(again.get());
    c.other(other.get());
    // Equal bytes after repeating a set-up show two things at once: the stored style came from
    // that set-up, and running it on an already filled style replaces the contents without adding
    // to them.
    const auto bytes = kxp::testing::filedBytes(*asStored, ZcDb::kCopyFiler, db);
    EXPECT_EQ(bytes, kxp::testing::filedBytes(*again, ZcDb::kCopyFiler, db)) << c.kind << " " << c.name;
    // Compares two booleans: whether the bytes changed, and whether they should have. A VG row
    // needs true on both sides, the HG row false on both.
    EXPECT_EQ(bytes != kxp::testing::filedBytes(*other, ZcDb::kCopyFiler, db), c.otherDiffers) << c.kind << " " << c.name;
  }
  // The standard horizontal-geometry band style holds its 21 default labels.
  KxDbProfileViewBandStyleHG* standardHg = nullptr;
  ASSERT_EQ(zcdbOpenObject(standardHg, entry(KxPf::kStyleViewBandHG, L"Стандартный"), ZcDb::kForRead), Zcad::eOk);
  // Each registered layout once, whichever label modes use it.
  std::set<KxRsLabelLayout*> layouts;
  // The set keeps one copy of each pointer, so a layout listed under both modes counts once.
  // Adding up the counts per mode would give more than 21 if any layout were shared.
  for (KxPf::ViewBandDrawLabelMode mode : {KxPf::kDrawLabelSimple, KxPf::kDrawLabelExtended})
    for (int i = 0; i < standardHg->layoutCount(mode); ++i) layouts.insert(standardHg->layoutObjectAt(i, mode));
  int labels = 0;
  for (KxRsLabelLayout* layout : layouts) labels += layout->count();
  // The layout pointers were obtained from the open band style, so their counts are added up
  // before it is closed.
  standardHg->close();
  EXPECT_EQ(labels, 21);
}

}  // namespace

namespace {

// A station-data band whose style is named "#column" draws each row of its
// station data with the station-data band style that the row's text in that
// column names; a row naming no style is left out.
TEST_F(ProfileDefaultStyles, StationDataBandRowsTakeTheStylesTheirColumnNames) {
  // The part of the style name after "#" must equal the column name given to the station data
  // below, here "Тип". The "Колодец" style made next is the one that the cell text will name.
  const ZcDbObjectId byKind = styles().createDefault(KxPf::kStyleViewBandSD, CString(L"#Тип"), db);
  ASSERT_FALSE(byKind.isNull());
  ASSERT_FALSE(styles().createDefault(KxPf::kStyleViewBandSD, CString(L"Колодец"), db).isNull());
  auto* profile = new KxDbProfile();
  // The profile runs from station 0 to 1000, the same range as the view below, so the rows at 200
  // and 600 lie inside both.
  for (double s : {0.0, 500.0, 1000.0}) profile->pviAppend(s, 10.0);
  auto* wells = new KxRsProfileStationData();
  wells->setName(CString(L"Колодцы"));
  wells->columnAppend(L"Тип", KxSt::kValueString, L"");
  for (double s : {200.0, 600.0}) {
    KxRsProfileStationDataValue* well = wells->newValue();
    well->setStation(s);
    well->setValue(0, CString(L"Колодец"));
  }
  // Overwrites the second row's text with a name that is not filed, so the first drawing has one
  // row with a style and one without.
  wells->at(1)->setValue(0, CString(L"Нет такого стиля"));
  profile->stationDataSet().append(wells);
  ZcDbObjectId profileId, viewId;
  ASSERT_EQ(db->addZcDbObject(profileId, profile), Zcad::eOk);
  // The object is still open after being added. It is closed here so that it can be opened again
  // through its id, as the band's reference and the later change both need.
  profile->close();
  auto* view = new KxDbProfileView();
  view->setStationElevation(0, 0, 1000, 100);
  ASSERT_EQ(db->addZcDbObject(viewId, view), Zcad::eOk);
  auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kStationData);
  band->setStyle(byKind);
  band->setProfile1(profileId);
  // Must equal the name set on the station data, because the band refers to the data by profile id
  // and name and not by pointer.
  band->setStationDataName(CString(L"Колодцы"));
  view->bandSet().bandBottomAppend(band);
  // Each call draws into a fresh recorder with a fresh marker and fresh arrays, so the counts are
  // independent and can be subtracted from one another.
  const auto calls = [&]() {
    kxp::RecordingDraw rec;
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    band->worldDraw(&rec, marker, starts, ends);
    return rec.calls().size();
  };
  // With visibility 0 the call count gives a baseline of whatever is recorded without the rows.
  // Subtracting it isolates what the rows add.
  band->setVisibility(0);
  const std::size_t frame = calls();
  band->setVisibility(1);
  const std::size_t oneRow = calls();
  EXPECT_GT(oneRow, frame);
  // The profile is changed through its id, and the band is not told. The next drawing must read
  // the station data anew to notice that the second row now names a style.
  ASSERT_EQ(zcdbOpenObject(profile, profileId, ZcDb::kForWrite), Zcad::eOk);
  profile->stationDataSet().at(CString(L"Колодцы"))->at(1)->setValue(0, CString(L"Колодец"));
  profile->close();
  // Both rows now use the same style, so they should add equal numbers of calls. If the baseline
  // were 4 and one row brought it to 7, two rows must bring it to 10: 10 - 4 = 2 * (7 - 4).
  EXPECT_EQ(calls() - frame, 2 * (oneRow - frame));
  // The view has stayed open since it was added, which keeps `band` usable through all the
  // drawings above, so it is closed last.
  view->close();
}

}  // namespace
