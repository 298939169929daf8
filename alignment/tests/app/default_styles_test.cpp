// The default styles the alignment module puts in every new drawing, the
// factory behind them, and the completion of style trees saved by older
// versions when such a drawing is loaded.
#include "KxAgExports.h"
#include "KxAgStyleManager.h"
#include "KxDbAlignmentErrorStyle.h"
#include "KxDbAlignmentLabelSet.h"
#include "KxDbAlignmentStyle.h"
#include "KxDbCorridorStylePolyline.h"
#include "KxDbCorridorStyleSet.h"
#include "KxDbCorridorStyleSurface.h"
#include "KxDbSettingsAlignment.h"

#include "AlignmentTestSupport.h"

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsTableStyleColumn.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStDrawing.h>
#include <toolkit/KxUtColor.h>
#include <db/Database.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using M = KxAgStyleManager;

// Returns -1 when the node does not open, so a missing folder differs from an empty one, which
// gives 0.
int DsNodeCount(const ZcDbObjectId& id) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, id, ZcDb::kForRead) != Zcad::eOk) return -1;
  const int n = node->count();
  node->close();
  return n;
}

// The tests use this number as the version of the alignment style tree, 0 to 3; -1 means the node
// did not open.
long DsNodeData(const ZcDbObjectId& id) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, id, ZcDb::kForRead) != Zcad::eOk) return -1;
  const long n = node->data();
  node->close();
  return n;
}

// Gives the key at a position, for checking the order of entries. The entry id is fetched only
// because the call returns both; a node that does not open gives an empty key.
CString DsKeyAt(const ZcDbObjectId& id, int index) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, id, ZcDb::kForRead) != Zcad::eOk) return CString();
  CString key;
  ZcDbObjectId entry;
  node->at(index, key, entry);
  node->close();
  return key;
}

// The text of all text components of a label style, joined by "|".
CString DsTexts(const ZcDbObjectId& styleId) {
  KxDbLabelStyle* style = nullptr;
  // A style that does not open gives a marker text, so it cannot pass for a style without text
  // components, which gives an empty string.
  if (zcdbOpenObject(style, styleId, ZcDb::kForRead) != Zcad::eOk) return CString(L"<none>");
  // Line components yield null from asText and are skipped. Two texts A and B come out as "A|B|",
  // with the bar after the last one too.
  CString all;
  for (int i = 0; i < style->layout().count(); ++i)
    if (KxRsLabelEntityText* text = style->layout().at(i)->asText(); text != nullptr)
      all += text->contents().value() + CString(L"|");
  style->close();
  return all;
}

// Base of the tests on a new drawing; the upgrade tests derive from it and add a file to save to
// and load from.
class AlignmentDefaultStyles : public agkit::ModuleFixture {
protected:
  KxAgStyleManager& styles() { return *kxagStyleManager(); }
};

// Looks up each default label style by kind and name and compares its component count,
// draggability, scale use and type string with the table.
TEST_F(AlignmentDefaultStyles, LabelStylesHaveTheirComponents) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  const struct {
    int type;
    const wchar_t* name;
    int components;
    int draggable;
  } cases[] = {
      {32, M::s_strNameStandard, 2, 0},           {32, M::s_strNameStationStartEnd, 2, 0},
      {33, M::s_strNameStandard, 2, 0},           {33, M::s_strNameHGPCaseTangentCurve, 2, 0},
      {33, M::s_strNameHGPCaseTangentSpiral, 3, 0}, {34, M::s_strNameStandard, 2, 1},
      {35, M::s_strNameStandard, 2, 0},           {38, M::s_strNameStandard, 1, 1},
      {39, M::s_strNameStandard, 2, 1},           {40, M::s_strNameStandard, 2, 1},
      {41, M::s_strNameStandard, 2, 1},           {42, M::s_strNameStandard, 1, 1},
      {43, M::s_strNameStandard, 3, 1},           {36, M::s_strNameStandard, 2, 0},
      {37, M::s_strNameStandard, 28, 0},
  };
  for (const auto& c : cases) {
    const auto type = static_cast<KxAg::StyleType>(c.type);
    const ZcDbObjectId id = styles().styleByName(type, CString(c.name), db);
    KxDbLabelStyle* style = nullptr;
    // A fatal check, because the lines below use the opened style; the kind is printed to tell
    // which row failed.
    ASSERT_EQ(zcdbOpenObject(style, id, ZcDb::kForRead), Zcad::eOk) << c.type;
    EXPECT_EQ(style->layout().count(), c.components) << c.type << " " << CString(c.name);
    // Both sides are reduced to yes or no, so that any nonzero setting counts as draggable.
    EXPECT_EQ(style->draggedState().canBeDragged().value() != 0, c.draggable != 0) << c.type;
    EXPECT_NE(style->layout().useScale().value(), 0) << c.type;
    EXPECT_EQ(style->typeString(), M::styleTypeString(type)) << c.type;
    style->close();
  }

  // The station labels differ only in the output part of the station.
  const CString station = DsTexts(styles().styleStandard(KxAg::kStyleLabelStation, db));
  const CString startEnd =
      DsTexts(styles().styleByName(KxAg::kStyleLabelStation, CString(M::s_strNameStationStartEnd), db));
  // The three characters include the space after the prefix, so the separator before the station
  // is checked as well.
  EXPECT_EQ(station.Left(3), CString(L"ПК "));
  EXPECT_EQ(startEnd.Left(3), CString(L"ПК "));
  EXPECT_NE(station.Find(L"l_s"), -1);
  EXPECT_EQ(startEnd.Find(L"l_s"), -1);
  EXPECT_NE(station, startEnd);
  // The PI text is the bare station of "ВУ - Пикет"; station/offset breaks
  // its line; the curve texts begin with Latin letters.
  EXPECT_EQ(DsTexts(styles().styleStandard(KxAg::kStyleLabelPI, db)).Left(5), CString(L"<[ВУ "));
  EXPECT_NE(DsTexts(styles().styleStandard(KxAg::kStyleLabelSO, db)).Find(L"\nСМЕЩЕНИЕ: "), -1);
  const CString curve = DsTexts(styles().styleStandard(KxAg::kStyleLabelCurve, db));
  // The prefix is checked as typed, in Latin letters: a Cyrillic letter of the same shape would
  // not compare equal.
  EXPECT_EQ(curve.Left(2), CString(L"Y-"));
  EXPECT_NE(curve.Find(L"<[Угол кривой"), -1);
  EXPECT_NE(curve.Find(L" P-"), -1);
  EXPECT_NE(DsTexts(styles().styleStandard(KxAg::kStyleLabelProfileVGP, db)).Find(L"<[Отметка Профиля 1"), -1);
}

// The 28 components are 2 ticks, then 13 for the down side at 2 to 14 and 13 for the up side at 15
// to 27. The two groups are compared pair by pair.
TEST_F(AlignmentDefaultStyles, GradeStyleMirrorsItsTwoGroups) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  KxDbLabelStyle* style = nullptr;
  ASSERT_EQ(zcdbOpenObject(style, styles().styleStandard(KxAg::kStyleLabelProfilePVI, db), ZcDb::kForRead),
            Zcad::eOk);
  KxRsLabelLayout& layout = style->layout();
  // Fatal, since the loops below index the components up to 27 without further checks.
  ASSERT_EQ(layout.count(), 28);
  EXPECT_EQ(layout.orientationReference().value(), 2);
  for (int i = 0; i < 28; ++i) {
    const KxRsLabelEntity* c = layout.at(i);
    // A component that is not a line is taken to be a text, the other sort used in this layout.
    const ZcCmColor color = c->asLine() != nullptr ? c->asLine()->color().value() : c->asText()->color().value();
    EXPECT_EQ(color.colorIndex(), 6) << i;
  }
  // Component k of the down group and k of the up group: same name after
  // the side word; the angles differ only for the leader and the two
  // grade shelves, and there by sign.
  int mirrored = 0;
  // For k = 0 this pairs component 2 with component 15, the two leaders; for k = 12 it pairs 14
  // with 27.
  for (int k = 0; k < 13; ++k) {
    const KxRsLabelEntity* down = layout.at(2 + k);
    const KxRsLabelEntity* up = layout.at(15 + k);
    CString downName = down->name();
    CString upName = up->name();
    // The side words differ in length, 7 and 8 characters with the dash and spaces, hence the
    // different cuts below. A wrong prefix ends the test, as the remainders could not be compared.
    ASSERT_EQ(downName.Left(7), CString(L"Вниз - "));
    ASSERT_EQ(upName.Left(8), CString(L"Вверх - "));
    EXPECT_EQ(downName.Mid(7), upName.Mid(8));
    if (down->asLine() != nullptr) {
      const double a = down->asLine()->angle().value();
      const double b = up->asLine()->angle().value();
      // Angles are in radians. Equal angles are passed over; unequal ones must be opposite, as
      // with the leader at -90 degrees on the down side and 90 on the up side.
      if (std::abs(a - b) > 1e-12) {
        EXPECT_NEAR(a, -b, 1e-12) << k;
        ++mirrored;
      }
    }
  }
  // The loop alone would also accept two groups with identical angles; the count proves that
  // mirroring takes place.
  EXPECT_EQ(mirrored, 3);
  style->close();
}

// Checks when createDefault makes nothing, and which table folders get an expression storage along
// with a new style.
TEST_F(AlignmentDefaultStyles, CreateDefaultRefusesTakenNamesAndKeepsStoragesPerKind) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  // Each of these kinds already holds its standard style, and the comparison ignores letter case,
  // so all three spellings count as taken.
  for (int t : {20, 31, 41, 52, 60})
    for (const wchar_t* name : {L"Стандартный", L"СТАНДАРТНЫЙ", L"стандартный"})
      EXPECT_TRUE(styles().createDefault(static_cast<KxAg::StyleType>(t), CString(name), db).isNull()) << t;
  // Kinds without styles, and corridor kinds in a drawing without their folder.
  for (int t : {1, 10, 30, 50, 70, 71, 72, 73, 99})
    EXPECT_TRUE(styles().createDefault(static_cast<KxAg::StyleType>(t), CString(L"Новый"), db).isNull()) << t;

  const ZcDbObjectId curve = styles().createDefault(KxAg::kStyleLabelCurve, CString(L"Новый"), db);
  ASSERT_FALSE(curve.isNull());
  EXPECT_EQ(styles().styleType(curve), KxAg::kStyleLabelCurve);
  // The folder now holds the standard style and the new one.
  EXPECT_EQ(DsNodeCount(styles().styleRoot(KxAg::kStyleLabelCurve, db)), 2);

  // The segment table folder never gets an expression storage; the
  // along-point folder gets one back when it lost it.
  EXPECT_FALSE(styles().createDefault(KxAg::kStyleTableSegment, CString(L"Новый"), db).isNull());
  EXPECT_TRUE(styles().styleExpressionStorage(KxAg::kStyleTableSegment, db).isNull());
  KxDbTreeNode* folder = nullptr;
  ASSERT_EQ(zcdbOpenObject(folder, styles().styleRoot(KxAg::kStyleTableAlongPoint, db), ZcDb::kForWrite), Zcad::eOk);
  // Takes the storage id away so that the next creation finds the folder without one.
  folder->setExpressionStorageId(ZcDbObjectId::kNull);
  // The folder has to be closed before the next call: while it is open for write it cannot be
  // opened again by id.
  folder->close();
  EXPECT_FALSE(styles().createDefault(KxAg::kStyleTableAlongPoint, CString(L"Новый"), db).isNull());
  EXPECT_FALSE(styles().styleExpressionStorage(KxAg::kStyleTableAlongPoint, db).isNull());

  // Asked for a kind that is not a label or table style, the builders return a null pointer
  // instead of a style of some other kind.
  EXPECT_EQ(styles().createDefaultLabelStyle(KxAg::kStyleLabelSet, CString(L"x")), nullptr);
  EXPECT_EQ(styles().createDefaultTableStyle(KxAg::kStyleError, CString(L"x")), nullptr);
}

namespace {

// The manager's creating operations of each kind, reached as the tree's
// construction and upgrade reach them.
class DsFactory : public KxAgStyleManager {
public:
  using KxAgStyleManager::createDefaultAlignmentErrorStyle;
  using KxAgStyleManager::createDefaultAlignmentLabelSet;
  using KxAgStyleManager::createDefaultAlignmentLabelStyle;
  using KxAgStyleManager::createDefaultAlignmentObjectStyle;
  using KxAgStyleManager::createDefaultAlignmentTableStyle;
  using KxAgStyleManager::createDefaultCorridorStylePolyline;
  using KxAgStyleManager::createDefaultCorridorStyleSet;
  using KxAgStyleManager::createDefaultCorridorStyleSurface;
  using KxAgStyleManager::createDefaultExpressStorage;
  using KxAgStyleManager::createDefaultTableStyleAlongPoint;
  using KxAgStyleManager::createDefaultTableStyleEntity;
  using KxAgStyleManager::createDefaultTableStylePI;
  using KxAgStyleManager::createDefaultTableStyleSegment;
  using KxAgStyleManager::createDefaultLabelStyleBreak;
  using KxAgStyleManager::createDefaultLabelStyleCurve;
  using KxAgStyleManager::createDefaultLabelStyleEquation;
  using KxAgStyleManager::createDefaultLabelStyleHGP;
  using KxAgStyleManager::createDefaultLabelStyleHGPCaseTangentCurve;
  using KxAgStyleManager::createDefaultLabelStyleHGPCaseTangentSpiral;
  using KxAgStyleManager::createDefaultLabelStylePI;
  using KxAgStyleManager::createDefaultLabelStylePointOn;
  using KxAgStyleManager::createDefaultLabelStyleProfilePVI;
  using KxAgStyleManager::createDefaultLabelStyleProfileVGP;
  using KxAgStyleManager::createDefaultLabelStyleSO;
  using KxAgStyleManager::createDefaultLabelStyleSpiral;
  using KxAgStyleManager::createDefaultLabelStyleStartEnd;
  using KxAgStyleManager::createDefaultLabelStyleStation;
  using KxAgStyleManager::createDefaultLabelStyleTangent;
};

// Makes a child folder whose key and name are the same text. The result is a null id when the
// parent does not open, which the callers can check.
ZcDbObjectId DsAddFolder(const ZcDbObjectId& parentId, const wchar_t* key) {
  KxDbTreeNode* parent = nullptr;
  if (zcdbOpenObject(parent, parentId, ZcDb::kForWrite) != Zcad::eOk) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = parent->create(CString(key), CString(key), 0, 0, -1);
  parent->close();
  return id;
}

}  // namespace

// Runs each creating operation once with a free name and once with a taken one, and examines the
// class, name, type string and owner of what was made.
TEST_F(AlignmentDefaultStyles, EachKindIsMadeByItsOwnOperation) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  // The corridor folders, as the corridors module makes them.
  const ZcDbObjectId corridor = DsAddFolder(styles().root(db), L"Corridor");
  for (const wchar_t* key : {L"Corridor_Style_Set", L"Corridor_Polyline", L"Corridor_Surface"})
    ASSERT_FALSE(DsAddFolder(corridor, key).isNull());
  // A separate manager object does the creating while the fixture's manager does the looking up;
  // they meet in the database passed to both.
  DsFactory f;
  const CString name(L"Проект");
  using Make = std::function<ZcDbObjectId(const CString&)>;
  // Each row pairs a kind with the operation for it, the class expected of the result and the type
  // string it must carry.
  const struct {
    KxAg::StyleType type;
    Make make;
    ZcRxClass* cls;
    const wchar_t* typeString;
  } cases[] = {
      {KxAg::kStyleAlignmentObject, [&](const CString& n) { return f.createDefaultAlignmentObjectStyle(n, db); },
       KxDbAlignmentStyle::desc(), L"Стиль трассы"},
      {KxAg::kStyleError, [&](const CString& n) { return f.createDefaultAlignmentErrorStyle(n, db); },
       KxDbAlignmentErrorStyle::desc(), L"Стиль отображения нарушений трассы"},
      {KxAg::kStyleLabelSet, [&](const CString& n) { return f.createDefaultAlignmentLabelSet(n, db); },
       KxDbAlignmentLabelSet::desc(), L"Набор подписей трассы"},
      {KxAg::kStyleLabelCurve,
       [&](const CString& n) { return f.createDefaultAlignmentLabelStyle(KxAg::kStyleLabelCurve, n, db); },
       KxDbLabelStyle::desc(), L"Стиль подписей трассы - Кривая"},
      {KxAg::kStyleTablePI,
       [&](const CString& n) { return f.createDefaultAlignmentTableStyle(KxAg::kStyleTablePI, n, db); },
       KxDbTableStyle::desc(), L"Стиль ведомостей трассы - Углы поворота"},
      {KxAg::kStyleCorridorPolyline, [&](const CString& n) { return f.createDefaultCorridorStylePolyline(n, db); },
       KxDbCorridorStylePolyline::desc(), L"Стиль объекта коридора - Струна"},
      {KxAg::kStyleCorridorSurface, [&](const CString& n) { return f.createDefaultCorridorStyleSurface(n, db); },
       KxDbCorridorStyleSurface::desc(), L"Стиль объекта коридора - Поверхность"},
      {KxAg::kStyleCorridorSet, [&](const CString& n) { return f.createDefaultCorridorStyleSet(n, db); },
       KxDbCorridorStyleSet::desc(), L"Набор стилей коридора"},
  };
  for (const auto& c : cases) {
    const ZcDbObjectId folderId = styles().styleRoot(c.type, db);
    ASSERT_FALSE(folderId.isNull()) << c.type;
    // The folders may start with different numbers of styles, so the test compares the growth by
    // one and not a fixed count.
    const int before = DsNodeCount(folderId);
    const ZcDbObjectId id = c.make(name);
    ASSERT_FALSE(id.isNull()) << c.type;
    EXPECT_EQ(DsNodeCount(folderId), before + 1) << c.type;
    // Found under capitals although created as "Проект": the lookup by name ignores letter case.
    EXPECT_EQ(styles().styleByName(c.type, CString(L"ПРОЕКТ"), db), id) << c.type;
    KxDbStyleObject* style = nullptr;
    // Opened through the common base class, so that one loop serves all kinds; the actual class is
    // then compared with the row's.
    ASSERT_EQ(zcdbOpenObject(style, id, ZcDb::kForRead), Zcad::eOk);
    EXPECT_TRUE(style->isKindOf(c.cls)) << c.type;
    EXPECT_EQ(style->name(), name) << c.type;
    EXPECT_EQ(style->typeString(), CString(c.typeString)) << c.type;
    EXPECT_EQ(style->createdName(), CString(L"ARDENTO")) << c.type;
    // The folder has to own the style as well as list it.
    EXPECT_EQ(style->ownerId(), folderId) << c.type;
    // The cast gives null for other classes, so this check concerns the label set alone: a new one
    // must not be empty.
    if (auto* set = KxDbAlignmentLabelSet::cast(style); set != nullptr) {
      EXPECT_GT(set->count(), 0);
    }
    if (auto* label = KxDbLabelStyle::cast(style); label != nullptr) {
      EXPECT_NE(label->layout().useScale().value(), 0);
    }
    style->close();
    // The name again, in other letters: nothing made.
    EXPECT_TRUE(c.make(CString(L"проект")).isNull()) << c.type;
    // The unchanged count shows that the refused call left no entry behind, which the null id
    // alone would not prove.
    EXPECT_EQ(DsNodeCount(folderId), before + 1) << c.type;
  }
  // A label or table operation asked for another kind makes nothing.
  EXPECT_TRUE(f.createDefaultAlignmentLabelStyle(KxAg::kStyleTablePI, CString(L"Другой"), db).isNull());
  EXPECT_TRUE(f.createDefaultAlignmentTableStyle(KxAg::kStyleLabelCurve, CString(L"Другой"), db).isNull());
}

// Checks the table builders without a database first, then the creation of expression storages in
// the folders of a drawing.
TEST_F(AlignmentDefaultStyles, TableBuildersAndFolderStorages) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  DsFactory f;
  // Each builder gives the named columns of its table class, the same as the
  // finished style of its kind.
  const struct {
    KxAg::StyleType type;
    // An ordinary function pointer suffices because these builders are static and take just the
    // style name; no drawing is involved.
    KxDbTableStyle* (*build)(const CString&);
    int columns;
  } cases[] = {{KxAg::kStyleTableEntity, &DsFactory::createDefaultTableStyleEntity, 14},
               {KxAg::kStyleTablePI, &DsFactory::createDefaultTableStylePI, 13},
               {KxAg::kStyleTableSegment, &DsFactory::createDefaultTableStyleSegment, 6},
               {KxAg::kStyleTableAlongPoint, &DsFactory::createDefaultTableStyleAlongPoint, 10}};
  for (const auto& c : cases) {
    // Neither style is put into a database, so the test owns both and the pointers free them.
    std::unique_ptr<KxDbTableStyle> built(c.build(CString(L"Ведомость")));
    std::unique_ptr<KxDbTableStyle> finished(f.createDefaultTableStyle(c.type, CString(L"Ведомость")));
    ASSERT_NE(built, nullptr);
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(built->name(), CString(L"Ведомость")) << c.type;
    // The count is compared with the table and not merely between the two styles, which could
    // agree on a wrong number.
    EXPECT_EQ(built->count(), c.columns) << c.type;
    EXPECT_EQ(finished->count(), c.columns) << c.type;
    for (int i = 0; i < built->count(); ++i)
      EXPECT_EQ(built->at(i)->headerText(), finished->at(i)->headerText()) << c.type << " " << i;
  }

  // The segment folder has no storage until one is asked for; then exactly one.
  EXPECT_TRUE(styles().styleExpressionStorage(KxAg::kStyleTableSegment, db).isNull());
  const ZcDbObjectId storage = f.createDefaultExpressStorage(KxAg::kStyleTableSegment, db);
  ASSERT_FALSE(storage.isNull());
  // The storage must also be entered in its folder, since the lookup goes by kind and not by the
  // returned id.
  EXPECT_EQ(styles().styleExpressionStorage(KxAg::kStyleTableSegment, db), storage);
  KxDbExpressionStorage* made = nullptr;
  ASSERT_EQ(zcdbOpenObject(made, storage, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(made->ownerId(), styles().styleRoot(KxAg::kStyleTableSegment, db));
  EXPECT_EQ(made->createdName(), CString(L"ARDENTO"));
  made->close();
  // Asking again returns the storage already there; a second one would leave two candidates for
  // one folder.
  EXPECT_EQ(f.createDefaultExpressStorage(KxAg::kStyleTableSegment, db), storage);
  KxDbTreeNode* folder = nullptr;
  ASSERT_EQ(zcdbOpenObject(folder, styles().styleRoot(KxAg::kStyleTableSegment, db), ZcDb::kForWrite), Zcad::eOk);
  // This form takes the folder already open and is called while the test holds it for write, when
  // opening it again by id would fail.
  EXPECT_EQ(f.createDefaultExpressStorage(folder, db), storage);
  folder->close();
  // No folder (the corridor kinds of a drawing without them): nothing.
  EXPECT_TRUE(f.createDefaultExpressStorage(KxAg::kStyleCorridorSet, db).isNull());
}

// Compares the finished table styles in the drawing: column count, sorting and shifting, and one
// sample column for each kind.
TEST_F(AlignmentDefaultStyles, TableStylesCarryTheirColumns) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  const struct {
    int type;
    int columns;
    int sorted;
    int shifted;
    // Counted from 0, so 3 means the fourth column. A null field in the table skips the content
    // check for that row.
    int column;  // one column checked in full
    const wchar_t* upper;
    const wchar_t* header;
    const wchar_t* field;
  } cases[] = {
      {51, 14, 0, 1, 3, L"Координаты точки", L"X", L"<[Точка - Восток"},
      {52, 13, 0, 1, 11, L"Пикет", L"K\u041a", L"<[Пикетаж - Конец кривой"},
      {53, 6, 1, 0, 3, L"Элемент", L"Радиус кривой", nullptr},
      {54, 10, 1, 0, 4, L"Пикетаж", L"плюс", L"<[Пикет"},
  };
  for (const auto& c : cases) {
    KxDbTableStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, styles().styleStandard(static_cast<KxAg::StyleType>(c.type), db), ZcDb::kForRead),
              Zcad::eOk);
    EXPECT_EQ(style->count(), c.columns) << c.type;
    EXPECT_EQ(style->canBeSorted() != 0, c.sorted != 0) << c.type;
    EXPECT_EQ(style->canBeShifted() != 0, c.shifted != 0) << c.type;
    // The count check above does not stop the test, so the sample column is read only if it
    // exists.
    if (style->count() > c.column) {
      const KxRsTableStyleColumn* column = style->at(c.column);
      EXPECT_EQ(column->upperHeaderText(), CString(c.upper)) << c.type;
      EXPECT_EQ(column->headerText(), CString(c.header)) << c.type;
      if (c.field != nullptr) {
        // Position 0 means the content starts with the field. The rest of the format string is
        // left open, which is why the expected texts have no closing part.
        EXPECT_EQ(column->contentValue().Find(c.field), 0) << c.type;
      }
    }
    // The segment table keeps its cell contents per element type, so its radius column is checked
    // through the three variants and not through a single content.
    if (c.type == 53) {
      ASSERT_EQ(style->arrayMultiContentName().GetSize(), 3);
      EXPECT_EQ(style->arrayMultiContentName()[2], CString(L"Клотоида"));
      // The radius column shows a value for circular curves only.
      const CStringArray& radius = style->at(3)->arrayMultiContentValue();
      // Fatal, because the three entries are read by index next: 0 tangent, 1 curve, 2 spiral.
      ASSERT_EQ(radius.GetSize(), 3);
      EXPECT_TRUE(radius[0].IsEmpty());
      EXPECT_EQ(radius[1].Find(L"<[Радиус"), 0);
      EXPECT_TRUE(radius[2].IsEmpty());
    }
    if (c.type == 54) {
      // Block number and remainder of one station.
      EXPECT_NE(style->at(3)->contentValue(), style->at(4)->contentValue());
      // The bracket right after the name pins down the exact field; without it, a longer name with
      // the same beginning, such as "Пикетаж", would match too.
      EXPECT_EQ(style->at(3)->contentValue().Find(L"<[Пикет("), 0);
    }
    style->close();
  }
}

// --- the upgrade of older trees, through a save and a load ---

class AlignmentStyleUpgrade : public AlignmentDefaultStyles {
protected:
  std::filesystem::path m_file;
  void SetUp() override {
    AlignmentDefaultStyles::SetUp();
    // The address of the fixture becomes part of the name, so two fixtures alive in one process do
    // not write to the same file.
    m_file = std::filesystem::temp_directory_path() /
             ("kx_alignment_upgrade_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".kxd");
  }
  void TearDown() override {
    // With an error code the removal does not throw, so a test that stopped before saving still
    // tears down normally.
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
    AlignmentDefaultStyles::TearDown();
  }

  // Saves the drawing, closes it and loads the file again as the host
  // does; the loaded drawing's database.
  ZcDbDatabase* SaveAndLoad(ZcDbDatabase* db) {
    EXPECT_EQ(db->saveAs(m_file.wstring().c_str()), Zcad::eOk);
    // Closing ends the life of the database passed in. Callers must go on with the returned one
    // and look up their ids again, as the old ids belong to the closed drawing.
    agkit::CloseDrawings();
    // The false argument creates the database without default contents, as readDwgFile requires of
    // the database it fills.
    auto loaded = std::make_unique<ZcDbDatabase>(false);
    EXPECT_EQ(loaded->readDwgFile(m_file.wstring().c_str()), Zcad::eOk);
    return agkit::OpenDatabase(std::move(loaded))->database();
  }
};

// Removes entries and erases the objects behind them, as if they had never been made. It returns
// void because the fatal checks of the test library can only be used in such functions.
void DsRemoveKeys(const ZcDbObjectId& nodeId, std::initializer_list<const wchar_t*> keys) {
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, nodeId, ZcDb::kForWrite), Zcad::eOk);
  for (const wchar_t* key : keys) {
    // The id is taken before the entry is removed, since the key leads nowhere afterwards.
    ZcDbObjectId id = node->at(CString(key));
    node->remove(CString(key));
    ZcDbObject* obj = nullptr;
    // A key that is not in the node gives a null id and is passed over.
    if (!id.isNull() && zcdbOpenObject(obj, id, ZcDb::kForWrite) == Zcad::eOk) {
      obj->erase();
      obj->close();
    }
  }
  node->close();
}

// Sets the stored version back, which makes a current tree look like an older one at the next
// load.
void DsSetData(const ZcDbObjectId& nodeId, long data) {
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, nodeId, ZcDb::kForWrite), Zcad::eOk);
  node->setData(data);
  node->close();
}

// Makes a tree of version 1 and then of version 2 by removing the table folder, and expects the
// load to restore it and raise the version to 3.
TEST_F(AlignmentStyleUpgrade, VersionsOneAndTwoGetTheirTableStyles) {
  for (long version : {1L, 2L}) {
    ZcDbDatabase* db = agkit::OpenDrawing()->database();
    const ZcDbObjectId alignment = styles().alignmentRoot(db);
    // Counted before the save so that the curve folder can be shown to have gained no duplicate.
    const int labelStyles = DsNodeCount(styles().styleRoot(KxAg::kStyleLabelCurve, db));
    DsRemoveKeys(alignment, {M::kNodeKey_Alignment_Table_Styles});
    DsSetData(alignment, version);
    // A label folder is not touched below version 3 unless the tree is of version 0.
    DsRemoveKeys(styles().styleRoot(KxAg::kStyleLabelFolder, db), {M::kNodeKey_Alignment_Label_Break});

    db = SaveAndLoad(db);
    EXPECT_EQ(DsNodeData(styles().alignmentRoot(db)), 3) << version;
    // Four folders, one for each table kind checked in the loop below.
    EXPECT_EQ(DsNodeCount(styles().styleRoot(KxAg::kStyleTableFolder, db)), 4) << version;
    for (int t : {51, 52, 53, 54}) {
      const auto type = static_cast<KxAg::StyleType>(t);
      EXPECT_FALSE(styles().styleStandard(type, db).isNull()) << t;
      // One comparison covers both cases: the storage must be missing for the segment table, 53,
      // and present for the other three.
      EXPECT_EQ(styles().styleExpressionStorage(type, db).isNull(), t == 53) << t;
    }
    // The folder removed above has to stay missing, which proves that the label part of the
    // upgrade did not run for these versions.
    EXPECT_TRUE(styles().styleRoot(KxAg::kStyleLabelBreak, db).isNull()) << version;
    EXPECT_EQ(DsNodeCount(styles().styleRoot(KxAg::kStyleLabelCurve, db)), labelStyles);
    // The second pass starts from a new drawing, not from the one just upgraded, and overwrites
    // the same file.
    agkit::CloseDrawings();
  }
}

// Ages a current drawing step by step: an old field name, undraggable labels, missing folders, a
// missing storage, version 0 and the old position of the node. One save and load must then put
// everything right.
TEST_F(AlignmentStyleUpgrade, VersionZeroUnderTheStylesRootIsCompleted) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  const ZcDbObjectId stylesRoot = kxstGetStylesRoot(db);
  const ZcDbObjectId alignment = styles().alignmentRoot(db);
  const ZcDbObjectId labels = styles().styleRoot(KxAg::kStyleLabelFolder, db);
  // An old curve style naming the curve angle as the break labels do,
  // not draggable; a tangent style that cannot be dragged either.
  const ZcDbObjectId curve = styles().styleStandard(KxAg::kStyleLabelCurve, db);
  {
    KxDbLabelStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, curve, ZcDb::kForWrite), Zcad::eOk);
    KxRsLabelEntityText* text = style->layout().at(0)->asText();
    CString contents = text->contents().value();
    // Just the beginning of the field is replaced, so its format attributes stay in the text and
    // can be compared after the upgrade.
    contents.Replace(L"<[Угол кривой", L"<[Угол поворота");
    text->contents().setValue(contents);
    style->draggedState().canBeDragged().setValue(0);
    style->layout().setAllowCurvedText(0);
    style->close();
    ASSERT_EQ(zcdbOpenObject(style, styles().styleStandard(KxAg::kStyleLabelTangent, db), ZcDb::kForWrite),
              Zcad::eOk);
    style->draggedState().canBeDragged().setValue(0);
    style->close();
  }
  // The expected text is worked out now, from the aged style with the field name put back, because
  // the id is of no use once the drawing is closed.
  const CString renamed = [&] {
    CString t = DsTexts(curve);
    t.Replace(L"<[Угол поворота", L"<[Угол кривой");
    return t;
  }();
  // Kept to show that renaming the field in the curve labels leaves the station labels alone.
  const CString stationTexts = DsTexts(styles().styleStandard(KxAg::kStyleLabelStation, db));
  // The removed folders come from the middle and the end of the list, so the upgrade has to put
  // them back in their places and not simply append them.
  DsRemoveKeys(labels, {M::kNodeKey_Alignment_Label_Profile_VGP, M::kNodeKey_Alignment_Label_Profile_PVI,
                        M::kNodeKey_Alignment_Label_Point_On, M::kNodeKey_Alignment_Label_Break});
  DsRemoveKeys(alignment, {M::kNodeKey_Alignment_Table_Styles, M::kNodeKey_Alignment_Error_Styles,
                           M::kNodeKey_Alignment_Settings});
  {
    KxDbTreeNode* folder = nullptr;
    ASSERT_EQ(zcdbOpenObject(folder, styles().styleRoot(KxAg::kStyleLabelStation, db), ZcDb::kForWrite), Zcad::eOk);
    // The folder itself stays and only its storage reference goes, a case apart from the folders
    // removed whole.
    folder->setExpressionStorageId(ZcDbObjectId::kNull);
    folder->close();
  }
  DsSetData(alignment, 0);
  // The oldest layout: the alignment node right under the styles root.
  {
    // The module node is looked up first, because the path to it is cut in the following steps.
    const ZcDbObjectId module = styles().root(db);
    KxDbTreeNode* node = nullptr;
    ASSERT_EQ(zcdbOpenObject(node, module, ZcDb::kForWrite), Zcad::eOk);
    // Only the entry is removed here, without erasing the object as DsRemoveKeys does: the same
    // alignment node is entered again under the styles root.
    node->remove(CString(M::kNodeKey_Alignment_Root));
    node->close();
    ASSERT_EQ(zcdbOpenObject(node, stylesRoot, ZcDb::kForWrite), Zcad::eOk);
    node->remove(CString(M::kNodeKey_Module_Root));
    node->setAt(CString(M::kNodeKey_Alignment_Root), alignment, true);
    node->close();
  }

  db = SaveAndLoad(db);
  // Every id is fetched anew from the loaded database; those taken before the save are no longer
  // valid.
  const ZcDbObjectId node = styles().alignmentRoot(db);
  // The two roots must differ again: the upgrade has to put the module node back between the
  // styles root and the alignment node.
  EXPECT_NE(styles().root(db), kxstGetStylesRoot(db));
  EXPECT_EQ(DsNodeData(node), 3);
  // Five entries, among them the table, error and settings entries that were removed above.
  EXPECT_EQ(DsNodeCount(node), 5);
  const ZcDbObjectId labelFolder = styles().styleRoot(KxAg::kStyleLabelFolder, db);
  ASSERT_EQ(DsNodeCount(labelFolder), 13);
  // The expected order of the label folders. The folder for breaks comes last, while the other
  // three restored ones stand between folders that were there all along.
  const wchar_t* order[] = {M::kNodeKey_Alignment_Label_Set,         M::kNodeKey_Alignment_Label_Station,
                            M::kNodeKey_Alignment_Label_HGP,         M::kNodeKey_Alignment_Label_PI,
                            M::kNodeKey_Alignment_Label_Equation,    M::kNodeKey_Alignment_Label_Profile_VGP,
                            M::kNodeKey_Alignment_Label_Profile_PVI, M::kNodeKey_Alignment_Label_SO,
                            M::kNodeKey_Alignment_Label_Point_On,    M::kNodeKey_Alignment_Label_Tangent,
                            M::kNodeKey_Alignment_Label_Curve,       M::kNodeKey_Alignment_Label_Spiral,
                            M::kNodeKey_Alignment_Label_Break};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(DsKeyAt(labelFolder, i), CString(order[i])) << i;
  // Covers all twelve label kinds, including the station kind whose storage was taken away and the
  // kinds whose folders were removed.
  for (int t = 32; t <= 43; ++t) {
    const auto type = static_cast<KxAg::StyleType>(t);
    EXPECT_FALSE(styles().styleStandard(type, db).isNull()) << t;
    EXPECT_FALSE(styles().styleExpressionStorage(type, db).isNull()) << t;
  }
  for (int t : {51, 52, 53, 54, 60}) EXPECT_FALSE(styles().styleStandard(static_cast<KxAg::StyleType>(t), db).isNull());
  EXPECT_FALSE(styles().settings(db).isNull());

  // The renamed field keeps its attributes; the other texts stay as they were.
  const ZcDbObjectId loadedCurve = styles().styleStandard(KxAg::kStyleLabelCurve, db);
  EXPECT_EQ(DsTexts(loadedCurve), renamed);
  EXPECT_EQ(DsTexts(styles().styleStandard(KxAg::kStyleLabelStation, db)), stationTexts);
  // These are the kinds listed as draggable in the component test. The curve and tangent styles
  // were switched off above, so they show that existing styles are corrected too.
  for (int t : {34, 38, 39, 40, 41, 42, 43}) {
    KxDbLabelStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, styles().styleStandard(static_cast<KxAg::StyleType>(t), db), ZcDb::kForRead),
              Zcad::eOk);
    EXPECT_NE(style->draggedState().canBeDragged().value(), 0) << t;
    style->close();
  }

  // Loading the upgraded drawing again creates nothing new.
  const int objects = DsNodeCount(labelFolder);
  const int curves = DsNodeCount(styles().styleRoot(KxAg::kStyleLabelCurve, db));
  db = SaveAndLoad(db);
  EXPECT_EQ(DsNodeCount(styles().styleRoot(KxAg::kStyleLabelFolder, db)), objects);
  EXPECT_EQ(DsNodeCount(styles().styleRoot(KxAg::kStyleLabelCurve, db)), curves);
  EXPECT_EQ(DsNodeCount(styles().alignmentRoot(db)), 5);
  EXPECT_EQ(DsNodeData(styles().alignmentRoot(db)), 3);
}

}  // namespace

namespace {

// A current tree is upgraded in place: a missing settings object is made
// and entered, nothing else appears, and the version is written again. A
// node that opens for read but not for write at the end stops the host.
TEST_F(AlignmentDefaultStyles, CurrentTreeGetsOnlyItsSettings) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  const ZcDbObjectId node = styles().alignmentRoot(db);
  DsRemoveKeys(node, {M::kNodeKey_Alignment_Settings});
  // Counted after the settings were removed, so the upgrade has to give exactly one entry more.
  const int entries = DsNodeCount(node);
  const int labelFolders = DsNodeCount(styles().styleRoot(KxAg::kStyleLabelFolder, db));
  // The upgrade is called directly on the open drawing, without a save and load, and reports
  // success with 1.
  EXPECT_EQ(styles().fixDatabaseOldStyles(db, node), 1);
  EXPECT_EQ(DsNodeCount(node), entries + 1);
  EXPECT_FALSE(styles().settings(db).isNull());
  EXPECT_EQ(DsNodeCount(styles().styleRoot(KxAg::kStyleLabelFolder, db)), labelFolders);
  EXPECT_EQ(DsNodeData(node), 3);

  // An object open for read can be opened for read again but not for write. Holding it here lets
  // the upgrade read the tree and fail at its final write.
  KxDbTreeNode* reader = nullptr;
  ASSERT_EQ(zcdbOpenObject(reader, node, ZcDb::kForRead), Zcad::eOk);
  EXPECT_ZCRX_ABORT(styles().fixDatabaseOldStyles(db, node), L"!KxAgStyleManager@");
  reader->close();
}

}  // namespace

namespace {

// One component of a default label style as the builders must make it:
// lines by length (length > 0) or anchored at both ends (length 0, with
// the Y offsets, and X offsets where given); texts with height, angle,
// offsets and attachment. Angles in degrees.
struct DsComponent {
  KxDbLabelStyle* (*build)(const CString&);
  // Position of the component in the layout, counted from 0.
  int index;
  const wchar_t* name;
  // Either the text that stands for the labelled object or the name of another component of the
  // same style, to which this one is attached.
  const wchar_t* anchor;
  int point;
  // For a line, 15, -90, 0, 0 means 15 long at -90 degrees, whereas 0, 0, 1, -1 means anchored at
  // both ends with Y offsets 1 and -1. For a text, 90, 1, 0, 1 means turned by 90 degrees, moved
  // by 1 in X, attachment 1.
  double a, b, c, d;  // line: length, angle, start offset, end offset; text: angle, offset X, offset Y, attachment
  const wchar_t* color;
};

// Builds each style anew and compares one component of it with its row, reading the four numbers
// according to whether the component is a line or a text.
TEST_F(AlignmentDefaultStyles, LabelComponentsHaveTheirGeometry) {
  using S = DsFactory;
  const wchar_t* const obj = L"<ОБЪЕКТ>";
  // In the rows of the grade style, index 2 is the leader of the down group and index 18 is the
  // fourth component of the up group, since that group begins at 15.
  const DsComponent cases[] = {
      {&S::createDefaultLabelStyleStation, 0, L"Риска", obj, 10, 0, 0, 1, -1, L"7"},
      {&S::createDefaultLabelStyleStation, 1, L"Пикет (Текст)", obj, 10, 0, 0, 1.5, 7, L"BYBLOCK"},
      {&S::createDefaultLabelStyleStartEnd, 1, L"Пикет (Текст)", obj, 10, 0, 0, 1.5, 7, L"BYBLOCK"},
      {&S::createDefaultLabelStyleHGP, 0, L"Полка", obj, 10, 20, 0, 0, 0, L"7"},
      {&S::createDefaultLabelStyleHGP, 1, L"Пикет (Текст)", obj, 10, 0, 1, 1, 6, L"BYBLOCK"},
      {&S::createDefaultLabelStyleHGPCaseTangentCurve, 0, L"Вертикальная риска", obj, 10, 1.5, 0, 0, 0, L"7"},
      {&S::createDefaultLabelStyleHGPCaseTangentCurve, 1, L"Горизонтальная риска", L"Вертикальная риска", 2, 0, 0,
       1.5, -1.5, L"7"},
      {&S::createDefaultLabelStyleHGPCaseTangentSpiral, 0, L"Вертикальная риска", obj, 10, 1, 0, 0, 0, L"7"},
      {&S::createDefaultLabelStyleHGPCaseTangentSpiral, 2, L"Горизонтальная риска 2", L"Вертикальная риска", 2, 0, 0,
       1.5, -1.5, L"7"},
      {&S::createDefaultLabelStylePI, 0, L"Полка", obj, 20, 20, 0, 0, 0, L"7"},
      {&S::createDefaultLabelStylePI, 1, L"Пикет (Текст)", obj, 20, 0, 1, 1, 6, L"BYBLOCK"},
      {&S::createDefaultLabelStyleEquation, 0, L"Полка", obj, 30, 50, 90, 0, 0, L"7"},
      {&S::createDefaultLabelStyleEquation, 1, L"Пикет (Текст)", obj, 30, 90, 1, 1, 0, L"BYBLOCK"},
      {&S::createDefaultLabelStyleSO, 0, L"Пикет - Смещение (Текст)", obj, 40, 0, 1, 1, 7, L"7"},
      {&S::createDefaultLabelStylePointOn, 0, L"Риска", obj, 10, 0, 0, 1, -1, L"7"},
      {&S::createDefaultLabelStylePointOn, 1, L"Пикет (Текст)", obj, 10, 0, 0, 1.5, 7, L"BYBLOCK"},
      {&S::createDefaultLabelStyleTangent, 0, L"Направление (Текст)", obj, 50, 0, 0, 1, 7, L"BYBLOCK"},
      {&S::createDefaultLabelStyleTangent, 1, L"Длина (Текст)", obj, 50, 0, 0, -1, 1, L"BYBLOCK"},
      {&S::createDefaultLabelStyleCurve, 0, L"Угол и радиус (Текст)", obj, 50, 0, 0, 1, 7, L"7"},
      {&S::createDefaultLabelStyleCurve, 1, L"Длина и тангенс (Текст)", obj, 50, 0, 0, -1, 1, L"7"},
      {&S::createDefaultLabelStyleSpiral, 0, L"Длина (Текст)", obj, 50, 0, 0, 1, 7, L"7"},
      {&S::createDefaultLabelStyleBreak, 0, L"Выноска", obj, 50, 15, 0, 0, 0, L"7"},
      {&S::createDefaultLabelStyleBreak, 1, L"Полка", L"Выноска", 2, 30, -90, 0, 0, L"7"},
      {&S::createDefaultLabelStyleBreak, 2, L"Угол излома (Текст)", L"Полка", 1, 0, 0, 1, 7, L"BYBLOCK"},
      {&S::createDefaultLabelStyleProfileVGP, 0, L"Риска", obj, 10, 0, 0, 1, -1, L"7"},
      {&S::createDefaultLabelStyleProfileVGP, 1, L"Отметка (Текст)", obj, 10, 0, 0, 1.5, 7, L"BYBLOCK"},
      {&S::createDefaultLabelStyleProfilePVI, 0, L"Засечка 1", obj, 10, 1.5, 45, 0, 0, L"6"},
      {&S::createDefaultLabelStyleProfilePVI, 1, L"Засечка 2", obj, 10, 1.5, -135, 0, 0, L"6"},
      {&S::createDefaultLabelStyleProfilePVI, 2, L"Вниз - Выноска", obj, 10, 200, -90, 0, 0, L"6"},
      {&S::createDefaultLabelStyleProfilePVI, 3, L"Вниз - Кривая (Текст радиуса)", L"Вниз - Выноска", 2, 180, -20, -1,
       6, L"6"},
      {&S::createDefaultLabelStyleProfilePVI, 4, L"Вниз - Кривая (Текст тангенса)", L"Вниз - Выноска", 2, 180, -20, 1,
       0, L"6"},
      {&S::createDefaultLabelStyleProfilePVI, 6, L"Вниз - Входной уклон (Текст уклона)",
       L"Вниз - Входной уклон (Полка)", 1, 0, 0, -1, 1, L"6"},
      {&S::createDefaultLabelStyleProfilePVI, 12, L"Вниз - Отметка (Полка влево)", L"Вниз - Отметка (Выноска)", 2, 15,
       -90, 0, 0, L"6"},
      {&S::createDefaultLabelStyleProfilePVI, 14, L"Вниз - Отметка (Текст)", L"Вниз - Отметка (Выноска)", 2, 90, 1, 0,
       1, L"6"},
      {&S::createDefaultLabelStyleProfilePVI, 18, L"Вверх - Входной уклон (Полка)", L"Вверх - Выноска", 2, 15, 90, 0, 0,
       L"6"},
      {&S::createDefaultLabelStyleProfilePVI, 21, L"Вверх - Выходной уклон (Полка)", L"Вверх - Выноска", 2, 15, -90, 0,
       0, L"6"},
  };
  // The table gives degrees and the components store radians: -90 becomes about -1.5708.
  const double degree = 3.14159265358979323846 / 180.0;
  for (const DsComponent& c : cases) {
    std::unique_ptr<KxDbLabelStyle> style(c.build(CString(L"Проба")));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->name(), CString(L"Проба"));
    // Fatal, because the component is fetched by this index straight afterwards.
    ASSERT_LT(c.index, style->layout().count()) << CString(c.name);
    KxRsLabelEntity* e = style->layout().at(c.index);
    EXPECT_EQ(e->name(), CString(c.name)) << c.index;
    // The expected colour is parsed from its text, so numbered colours and BYBLOCK are compared in
    // the same way.
    const ZcCmColor color = kxedStringToColor(CString(c.color));
    if (KxRsLabelEntityLine* line = e->asLine(); line != nullptr) {
      EXPECT_EQ(line->startPointAnchorEntity().value(), CString(c.anchor)) << CString(c.name);
      EXPECT_EQ(line->startPointAnchorPoint().value(), c.point) << CString(c.name);
      EXPECT_TRUE(line->color().value() == color) << CString(c.name);
      // A positive length marks a line drawn from one anchor by length and angle; its end anchor
      // must then be switched off.
      if (c.a > 0) {
        EXPECT_EQ(line->useEndPointAnchor().value(), 0) << CString(c.name);
        EXPECT_NEAR(line->length().value(), c.a, 1e-12) << CString(c.name);
        EXPECT_NEAR(line->angle().value(), c.b * degree, 1e-12) << CString(c.name);
      } else {
        EXPECT_EQ(line->useEndPointAnchor().value(), 1) << CString(c.name);
        // Both ends hang on the same point of the same anchor and only the Y offsets separate
        // them, so offsets 1 and -1 give a tick 2 long across that point.
        EXPECT_EQ(line->endPointAnchorEntity().value(), CString(c.anchor)) << CString(c.name);
        EXPECT_EQ(line->endPointAnchorPoint().value(), c.point) << CString(c.name);
        EXPECT_EQ(line->startPointYOffset().value(), c.c) << CString(c.name);
        EXPECT_EQ(line->endPointYOffset().value(), c.d) << CString(c.name);
      }
    } else {
      KxRsLabelEntityText* text = e->asText();
      // What is not a line must be a text; the check stops the test before a null pointer is used.
      ASSERT_NE(text, nullptr) << CString(c.name);
      EXPECT_EQ(text->anchorEntity().value(), CString(c.anchor)) << CString(c.name);
      EXPECT_EQ(text->anchorPoint().value(), c.point) << CString(c.name);
      EXPECT_EQ(text->height().value(), 2.5) << CString(c.name);
      EXPECT_NEAR(text->angle().value(), c.a * degree, 1e-12) << CString(c.name);
      EXPECT_EQ(text->offsetX().value(), c.b) << CString(c.name);
      EXPECT_EQ(text->offsetY().value(), c.c) << CString(c.name);
      // The attachment shares the array of doubles with the offsets. Such small whole numbers are
      // held exactly, so the cast loses nothing.
      EXPECT_EQ(text->attachment().value(), static_cast<int>(c.d)) << CString(c.name);
      EXPECT_TRUE(text->color().value() == color) << CString(c.name);
    }
  }
  // The second cross tick of the spiral transition is shifted by 0.5; the
  // point-on tick stays drawn while the label is dragged.
  std::unique_ptr<KxDbLabelStyle> spiral(S::createDefaultLabelStyleHGPCaseTangentSpiral(CString(L"x")));
  EXPECT_EQ(spiral->layout().at(2)->asLine()->startPointXOffset().value(), 0.5);
  // Both ends move by the same 0.5, so the tick is displaced without being slanted.
  EXPECT_EQ(spiral->layout().at(2)->asLine()->endPointXOffset().value(), 0.5);
  std::unique_ptr<KxDbLabelStyle> pointOn(S::createDefaultLabelStylePointOn(CString(L"x")));
  EXPECT_EQ(pointOn->layout().at(0)->draggedVisibility().value(), 1);
  EXPECT_NE(pointOn->layout().allowCurvedText(), 0);
}

}  // namespace

// A drawing file whose settings object was erased before it was saved reads
// back with a settings entry that does not open: asking it for a default
// style passes the damaged entry over (no default) instead of ending the
// session.
TEST_F(AlignmentStyleUpgrade, ErasedSettingsReadFromAFileGiveNoDefaultStyle) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  KxAgStyleManager& manager = *kxagStyleManager();
  const ZcDbObjectId settingsId = manager.settings(db);
  ASSERT_FALSE(settingsId.isNull());
  KxDbSettingsAlignment* settings = nullptr;
  ASSERT_EQ(zcdbOpenObject(settings, settingsId, ZcDb::kForWrite), Zcad::eOk);
  // The object is erased but its entry stays in the tree, unlike after DsRemoveKeys, so the saved
  // file keeps a reference that no longer opens.
  ASSERT_EQ(settings->erase(), Zcad::eOk);
  settings->close();
  ASSERT_EQ(db->saveAs(m_file.wstring().c_str()), Zcad::eOk);
  // Read into a database of its own that is not opened as a document; the test owns it, and the
  // first drawing stays open beside it.
  auto back = std::make_unique<ZcDbDatabase>(false);
  ASSERT_EQ(back->readDwgFile(m_file.wstring().c_str()), Zcad::eOk);
  // Declared outside the captured call so that the result can be examined after it.
  ZcDbObjectId found;
  // The capture turns a stop of the host into a returned message, so a failure is reported by this
  // test and does not end the whole run.
  const std::optional<CString> stop =
      kxp::testing::CaptureAbort([&] { found = manager.styleDefault(KxAg::kStyleLabelPI, back.get()); });
  EXPECT_FALSE(stop.has_value()) << (stop ? CString(*stop).GetString() : L"");
  EXPECT_TRUE(found.isNull());
}
