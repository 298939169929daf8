// The network module's style tree: the folders and default styles of a new
// drawing, a second opening, the upgrade of older trees, the look-ups and
// kinds, and the settings object with its defaults and record.
#include "KxDbNetTrenchTableStyle.h"
#include "KxDbNetworkStyle.h"
#include "KxDbSettingsNetwork.h"
#include "KxNtExports.h"
#include "KxNtStyleManager.h"

#include "NetworkTestSupport.h"

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStDrawing.h>
#include <rx/testing/AbortCapture.h>

#include <rx/testing/AbortCapture.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using KxNt::StyleType;

// Shares one drawing, db, and one manager between the helpers and the tests. Each test starts with
// the module's tree taken out, so it decides for itself whether createDatabase builds a new tree
// or upgrades an older one planted beforehand.
class NetworkStyleTree : public nttest::DrawingTest {
protected:
  // A drawing without the module's tree (opening a drawing builds it).
  void SetUp() override {
    // The base goes first: db comes from it, and the styles root below is looked up in db.
    nttest::DrawingTest::SetUp();
    KxDbTreeNode* styles = nullptr;
    ASSERT_EQ(zcdbOpenObject(styles, kxstGetStylesRoot(db), ZcDb::kForWrite), Zcad::eOk);
    // Without this removal createDatabase would meet a finished tree, and the tests for a new
    // drawing and for older trees would both exercise a second opening instead.
    styles->remove(CString(L"Network_Root"));
    // An object open for write cannot be opened again, so the root is released before a test or
    // the manager needs it.
    styles->close();
  }

  // Lists the child keys in the node's own index order, so a comparison with a literal list checks
  // the order of the folders as well as their presence. A node that does not open gives an empty
  // list, the same as a node without children.
  static std::vector<std::wstring> Keys(const ZcDbObjectId& nodeId) {
    std::vector<std::wstring> keys;
    KxDbTreeNode* node = nullptr;
    if (zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return keys;
    for (int i = 0; i < node->count(); ++i) {
      CString key;
      ZcDbObjectId id;
      node->at(i, key, id);
      keys.emplace_back(static_cast<const wchar_t*>(key));
    }
    node->close();
    return keys;
  }
  static int ObjectCount(ZcDbDatabase* db) {
    ZcDbObjectIdArray ids;
    KxDbTreeNode* node = nullptr;
    // The -1 keeps a styles root that does not open apart from a root that holds no objects, which
    // gives 0.
    if (zcdbOpenObject(node, kxstGetStylesRoot(db), ZcDb::kForRead) != Zcad::eOk) return -1;
    node->getAllObjects(ids, 1);
    node->close();
    return ids.length();
  }
  // Kinds are written as numbers in the tests so that they can be looped over and computed, as in
  // 321 + table type, and so that numbers without a folder, such as 20, can be passed too.
  StyleType T(int t) const { return static_cast<StyleType>(t); }
  KxNtStyleManager manager;
};

TEST_F(NetworkStyleTree, NewDrawingGetsEveryFolderStyleAndTheSettings) {
  ASSERT_EQ(manager.createDatabase(db), 1);
  // The comparison is exact: a missing, extra or reordered folder fails it.
  EXPECT_EQ(Keys(manager.root(db)), (std::vector<std::wstring>{L"Network", L"Trench", L"Network_Settings"}));
  EXPECT_EQ(Keys(manager.styleRoot(T(30), db)),
            (std::vector<std::wstring>{L"Network_Label_Vertex", L"Network_Label_Segment", L"Network_Label_Point_On",
                                       L"Network_Label_Case", L"Network_Label_Intersection"}));
  for (int t : {31, 32, 33, 34, 35}) {
    SCOPED_TRACE(t);
    const ZcDbObjectId standard = manager.styleStandard(T(t), db);
    ASSERT_FALSE(standard.isNull());
    EXPECT_EQ(manager.styleType(standard), T(t));
    // The expression storage sits beside the styles of its kind and must answer the same kind as
    // they do, although it is not a label style itself.
    const ZcDbObjectId storage = manager.styleExpressionStorage(T(t), db);
    ASSERT_FALSE(storage.isNull());
    EXPECT_EQ(manager.styleType(storage), T(t));
    KxDbLabelStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, standard, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(style->typeString(), KxNtStyleManager::styleTypeString(T(t)));
    EXPECT_GT(style->layout().count(), 0);
    style->close();
  }
  EXPECT_EQ(Keys(manager.styleRoot(T(33), db)),
            (std::vector<std::wstring>{L"Стандартный", L"Тип сети", L"Пикет целый", L"Пикет дробный"}));
  for (int t : {321, 322, 323}) {
    SCOPED_TRACE(t);
    // A trench table folder holds its standard style alone.
    EXPECT_EQ(Keys(manager.styleRoot(T(t), db)), (std::vector<std::wstring>{L"Стандартный"}));
    EXPECT_EQ(manager.styleType(manager.styleStandard(T(t), db)), T(t));
    // Table types 0, 1 and 2 correspond to kinds 321, 322 and 323, so for t = 322 the function is
    // asked for type 1. The type 3 asked for after the loop is the first one past the end and
    // gives the null id.
    EXPECT_EQ(kxntGetNetTrenchTableStyle(t - 321), manager.styleStandard(T(t), db));
  }
  EXPECT_TRUE(kxntGetNetTrenchTableStyle(3).isNull());
  // Every folder tells its kind by its key.
  for (int t : {1, 10, 30, 31, 32, 33, 34, 35, 300, 320, 321, 322, 323})
    EXPECT_EQ(manager.styleType(manager.styleRoot(T(t), db)), T(t)) << t;
  // 20 is a number without a folder, so its look-up gives the null id rather than some nearby
  // folder.
  EXPECT_TRUE(manager.styleRoot(T(20), db).isNull());
  EXPECT_TRUE(manager.createDefaultNetworkObjectStyle(CString(L"А"), db).isNull());

  // A second opening makes nothing new.
  const int before = ObjectCount(db);
  // The result is 1 here too, although there is nothing left to create; callers cannot tell a new
  // tree from an existing one by it. The object count is what shows that nothing was added.
  ASSERT_EQ(manager.createDatabase(db), 1);
  EXPECT_EQ(ObjectCount(db), before);
}

// Checks that the upgrade moves the old objects instead of making new ones: the ids noted while
// the old tree is built must turn up again at the new places, with new keys, captions and names.
TEST_F(NetworkStyleTree, LegacyTrenchFolderMovesUnderTheModuleRoot) {
  // An older drawing: "Net" with "Net_Tables" and its three folders under
  // "Styles", each holding its own standard style with another name.
  KxDbTreeNode* styles = nullptr;
  ASSERT_EQ(zcdbOpenObject(styles, kxstGetStylesRoot(db), ZcDb::kForWrite), Zcad::eOk);
  // The old tree is built from the outside in. Each parent is closed before its child is opened,
  // and the ids returned by create are what the checks further down compare with.
  const ZcDbObjectId netId = styles->create(CString(L"Net"), CString(L"Сеть"), 0, 1, -1);
  styles->close();
  KxDbTreeNode* net = nullptr;
  ASSERT_EQ(zcdbOpenObject(net, netId, ZcDb::kForWrite), Zcad::eOk);
  const ZcDbObjectId tablesId = net->create(CString(L"Net_Tables"), CString(L"Таблицы"), 0, 1, -1);
  net->close();
  KxDbTreeNode* tables = nullptr;
  ASSERT_EQ(zcdbOpenObject(tables, tablesId, ZcDb::kForWrite), Zcad::eOk);
  const wchar_t* oldKeys[3] = {L"Net_Table_Trench_Ditch", L"Net_Table_Trench_Segment", L"Net_Table_Trench_Summary"};
  // Runs parallel to oldKeys: the ditch folder comes first but has table type 1, the segment
  // folder has type 0 and the summary folder type 2. Keep both arrays in step when changing
  // either.
  const int tableTypes[3] = {1, 0, 2};
  ZcDbObjectId folders[3], oldStyles[3];
  for (int i = 0; i < 3; ++i) folders[i] = tables->create(CString(oldKeys[i]), CString(L"x"), 0, 1, -1);
  tables->close();
  for (int i = 0; i < 3; ++i) {
    auto* style = new KxDbNetTrenchTableStyle(static_cast<KxDbNetTrenchTableStyle::TableType>(tableTypes[i]));
    style->setName(CString(L"Старый"));
    // The database owns the style from here on, so it is closed and not deleted.
    ASSERT_EQ(db->addZcDbObject(oldStyles[i], style), Zcad::eOk);
    style->close();
    KxDbTreeNode* folder = nullptr;
    ASSERT_EQ(zcdbOpenObject(folder, folders[i], ZcDb::kForWrite), Zcad::eOk);
    // The entry has the standard key while the style itself is still called otherwise. The upgrade
    // has to bring the style's name into line with the key, which is checked at the end.
    folder->setAt(CString(L"Стандартный"), oldStyles[i], true);
    folder->close();
  }

  ASSERT_EQ(manager.createDatabase(db), 1);
  EXPECT_EQ(Keys(manager.root(db)), (std::vector<std::wstring>{L"Network", L"Trench", L"Network_Settings"}));
  // The same id as before means that the old folder itself became the trench folder; a copy would
  // have another id and would lose references to the old one.
  EXPECT_EQ(manager.trenchRoot(db), netId);
  const std::vector<std::wstring> stylesKeys = Keys(kxstGetStylesRoot(db));
  EXPECT_EQ(std::find(stylesKeys.begin(), stylesKeys.end(), L"Net"), stylesKeys.end());
  // The folders were created as ditch, segment, summary and must come out as segment, ditch,
  // summary, so the upgrade sets their order as well as their keys.
  EXPECT_EQ(Keys(manager.styleRoot(T(320), db)),
            (std::vector<std::wstring>{L"Trench_Table_Segment", L"Trench_Table_Ditch", L"Trench_Table_Summary"}));
  for (int i = 0; i < 3; ++i) {
    // For i = 0, the ditch folder, this gives 321 + 1 = 322; for i = 1 it gives 321 and for i = 2
    // it gives 323.
    const int t = 321 + tableTypes[i];
    SCOPED_TRACE(t);
    // The user's old style stays the standard one under its old id. The single key checked next
    // shows that no second default was put beside it.
    EXPECT_EQ(manager.styleStandard(T(t), db), oldStyles[i]);
    EXPECT_EQ(Keys(manager.styleRoot(T(t), db)).size(), 1u);
    EXPECT_EQ(manager.styleType(manager.styleRoot(T(t), db)), T(t));
    KxDbNetTrenchTableStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, oldStyles[i], ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(style->name(), CString(L"Стандартный"));
    style->close();
  }
  KxDbTreeNode* trench = nullptr;
  ASSERT_EQ(zcdbOpenObject(trench, netId, ZcDb::kForRead), Zcad::eOk);
  // The folder was created with another caption, so the upgrade rewrites it.
  EXPECT_EQ(trench->caption(), CString(L"Траншея"));
  // The owner has to follow the move: the old parent was the styles root, the new one is the
  // module's root.
  EXPECT_EQ(trench->ownerId(), manager.root(db));
  trench->close();
}

TEST_F(NetworkStyleTree, LookupsKindsAndTexts) {
  ASSERT_EQ(manager.createDatabase(db), 1);
  const ZcDbObjectId integer = manager.styleByName(T(33), CString(L"Пикет целый"), db);
  EXPECT_FALSE(integer.isNull());
  // Rules out the fallback: an unknown name also gives a non-null id, that of the standard style,
  // so a non-null result alone would not prove that the name was found.
  EXPECT_NE(integer, manager.styleStandard(T(33), db));
  // An unknown name gives the standard style of the kind, not the null id.
  EXPECT_EQ(manager.styleByName(T(33), CString(L"Нет такого"), db), manager.styleStandard(T(33), db));
  EXPECT_EQ(manager.styleType(integer), T(33));
  // A network style and a folder keyed in another case are no kind.
  auto* networkStyle = new KxDbNetworkStyle();
  ZcDbObjectId networkStyleId;
  ASSERT_EQ(db->addZcDbObject(networkStyleId, networkStyle), Zcad::eOk);
  networkStyle->close();
  EXPECT_EQ(manager.styleType(networkStyleId), KxNt::kStyleNone);
  auto* lowerNode = new KxDbTreeNode(CString(L"x"));
  // The key differs from the real folder key in its first letter's case alone, so this fails if
  // keys are ever compared without regard to case.
  lowerNode->setKey(CString(L"network"));
  ZcDbObjectId lower;
  ASSERT_EQ(db->addZcDbObject(lower, lowerNode), Zcad::eOk);
  lowerNode->close();
  EXPECT_EQ(manager.styleType(lower), KxNt::kStyleNone);
  EXPECT_EQ(manager.styleType(ZcDbObjectId::kNull), KxNt::kStyleNone);
  // A label style nested in a label style takes the kind of the outer one.
  KxDbLabelStyle* caseStyle = nullptr;
  ASSERT_EQ(zcdbOpenObject(caseStyle, manager.styleStandard(T(34), db), ZcDb::kForWrite), Zcad::eOk);
  const ZcDbObjectId child = caseStyle->create(CString(L"Вложенный"));
  caseStyle->close();
  // The nested style is checked just when create returned one, so the test does not demand that
  // nesting be possible for this kind.
  if (!child.isNull()) {
    EXPECT_EQ(manager.styleType(child), T(34));
  }

  // Label styles of a damaged drawing that own each other: no kind, no hang.
  ZcDbObjectId looped[2];
  // Both styles must be in the database before the owners are set, since each one needs the
  // other's id.
  for (ZcDbObjectId& id : looped) {
    auto* style = new KxDbLabelStyle();
    ASSERT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
  }
  for (int i = 0; i < 2; ++i) {
    KxDbLabelStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, looped[i], ZcDb::kForWrite), Zcad::eOk);
    // 1 - i picks the other style: the first gets the second as its owner and the second gets the
    // first. Following owners upwards from either one thus goes round without reaching a folder.
    style->setOwnerId(looped[1 - i]);
    style->close();
  }
  // The look-up has to end by itself here. If it followed owners without a limit or a check for
  // repeats, this call would not return.
  EXPECT_EQ(manager.styleType(looped[0]), KxNt::kStyleNone);
  // A trench table style without a host table style of its name uses the
  // drawing's current one.
  KxDbNetTrenchTableStyle tableStyle(KxDbNetTrenchTableStyle::kTableSummary);
  tableStyle.setCadTableStyle(CString(L"Нет такого"));
  // The style was not added to a drawing, and still the answer is the current table style of db
  // rather than the null id.
  EXPECT_EQ(tableStyle.cadTableStyleId(), db->tablestyle());

  // A number that is no kind gets a readable text, not an empty string, so it can be shown as it
  // is.
  EXPECT_EQ(KxNtStyleManager::styleTypeString(T(20)), CString(L"Неизвестный стиль"));
  EXPECT_EQ(KxNtStyleManager::styleTypeString(T(322)), CString(L"Стиль таблицы траншеи - Котлован"));
  EXPECT_EQ(KxNtStyleManager::styleHelpTheme(T(321)), CString(L".htm"));
  EXPECT_EQ(KxNtStyleManager::styleHelpTheme(T(35)), CString(L"cug_labels24.htm"));
  EXPECT_EQ(KxNtStyleManager::styleHelpTheme(T(1)), CString());
  // Two different reasons for a null result: 20 has no folder to hold a style, while kind 31
  // already has a style of the name given in the next call. A free name in the same folder
  // succeeds.
  EXPECT_TRUE(manager.createDefault(T(20), CString(L"Новый"), db).isNull());
  EXPECT_TRUE(manager.createDefault(T(31), CString(L"Стандартный"), db).isNull());  // name taken
  EXPECT_FALSE(manager.createDefault(T(31), CString(L"Второй"), db).isNull());
  // 321 is a table kind, so there is no label style to make and the result is a null pointer,
  // which callers have to check.
  EXPECT_EQ(manager.createDefaultLabelStyle(T(321), CString(L"x")), nullptr);
}

TEST_F(NetworkStyleTree, DefaultLabelStylesCarryTheirTexts) {
  // The style returned is not in a database, so the caller owns it; the unique_ptr deletes it at
  // the end of the test.
  std::unique_ptr<KxDbLabelStyle> caseStyle(manager.createDefaultLabelStyle(T(34), CString(L"Стандартный")));
  ASSERT_NE(caseStyle, nullptr);
  ASSERT_EQ(caseStyle->layout().count(), 2);  // text and tick
  // The order of the layout matters: the text is component 0 and the tick component 1. The cast
  // gives null if another type of component comes first.
  auto* text = dynamic_cast<KxRsLabelEntityText*>(caseStyle->layout().at(0));
  ASSERT_NE(text, nullptr);
  const std::wstring contents = static_cast<const wchar_t*>(text->contents().value());
  // rfind with position 0 can match at the start alone, so this is a test for the beginning of the
  // text. The two searches after it accept their parts anywhere.
  EXPECT_EQ(contents.rfind(L"Футляр $", 0), 0u) << contents;
  EXPECT_NE(contents.find(L"Футляр.Наружный диаметр"), std::wstring::npos);
  EXPECT_NE(contents.find(L"мм L="), std::wstring::npos);
  EXPECT_DOUBLE_EQ(text->height().value(), 2.6);
  EXPECT_EQ(caseStyle->layout().at(1)->name(), CString(L"Риска"));
  EXPECT_TRUE(caseStyle->draggedState().canBeDragged().value());
  std::unique_ptr<KxDbLabelStyle> intersection(manager.createDefaultLabelStyle(T(35), CString(L"Стандартный")));
  EXPECT_EQ(intersection->layout().count(), 3);
}

// --- settings ---

// The "SavedSettingsVersion" value of the settings, read from their filed
// record by a settings object that registers only that name.
int SavedVersion(const KxDbSettingsNetwork& settings) {
  // Reads the whole settings record but picks out one value. The other names in the record are
  // unknown to this object and must not make the reading fail. The version keeps its -1 if the
  // record does not have the name, which sets that apart from a stored 0.
  struct VersionOnly : KxDbSettings {
    int version = -1;
    // The address of the member is registered, so reading writes straight into version; the
    // registration has to come before the read.
    VersionOnly() { registerValue(CString(L"SavedSettingsVersion"), &version); }
  } probe;
  // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns int.
  EXPECT_EQ(kxp::testing::readBytesInto(probe, nttest::Filed(settings)), Zcad::eOk);
  return probe.version;
}

TEST_F(NetworkStyleTree, SettingsDefaultsAndLookups) {
  ASSERT_EQ(manager.createDatabase(db), 1);
  KxDbSettingsNetwork* settings = nullptr;
  // Opened for write because the setters are tried further down on the same pointer.
  ASSERT_EQ(zcdbOpenObject(settings, manager.settings(db), ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(SavedVersion(*settings), 1);
  // Label kinds run from 0 to 10, and 2 and 3 share one layer. The indices 11 and -1 lie just
  // outside and give an empty name.
  EXPECT_EQ(settings->labelLayerName(2), CString(L"GP_ПОДПИСИ_ПИКЕТ"));
  EXPECT_EQ(settings->labelLayerName(3), CString(L"GP_ПОДПИСИ_ПИКЕТ"));
  EXPECT_EQ(settings->labelLayerName(10), CString(L"GP_ПОДПИСИ_ПЕРЕСЕЧКА"));
  EXPECT_EQ(settings->labelLayerName(8), CString(L"GP_ПОДПИСИ_ТОЧКА_НА_СЕТИ"));
  EXPECT_EQ(settings->labelLayerName(11), CString());
  EXPECT_EQ(settings->labelLayerName(-1), CString());
  // Kind 33 holds four styles, so the settings must choose among them by name: label kind 0 gets
  // the network type style and label kind 2 the fractional station style, not the standard one.
  EXPECT_EQ(settings->labelStyleId(0), manager.styleByName(T(33), CString(L"Тип сети"), db));
  EXPECT_EQ(settings->labelStyleId(2), manager.styleByName(T(33), CString(L"Пикет дробный"), db));
  EXPECT_EQ(settings->labelStyleId(9), manager.styleStandard(T(34), db));
  EXPECT_EQ(settings->networkLabelStyleStationMulti(), manager.styleByName(T(33), CString(L"Пикет целый"), db));
  EXPECT_EQ(settings->networkLabelStyleStationMultiEnd(), manager.styleByName(T(33), CString(L"Пикет дробный"), db));
  EXPECT_TRUE(settings->labelStyleId(11).isNull());
  for (int t = 31; t <= 35; ++t) EXPECT_EQ(settings->styleId(T(t)), manager.styleStandard(T(t), db)) << t;
  // A null id is stored as a choice of its own and is not replaced by the standard style.
  settings->setStyleId(T(31), ZcDbObjectId::kNull);
  EXPECT_TRUE(settings->styleId(T(31)).isNull());
  EXPECT_EQ(settings->styleId(T(321)), manager.styleStandard(T(321), db));
  settings->setStyleId(T(321), manager.styleStandard(T(31), db));  // ignored
  EXPECT_EQ(settings->styleId(T(321)), manager.styleStandard(T(321), db));
  EXPECT_EQ(settings->layerName(KxNt::kObjectNet), CString(L"0"));
  EXPECT_EQ(settings->showTooltip(KxNt::kObjectNet), 0);
  // Setting a name outside the range is dropped without a report; the read after it still gives an
  // empty name.
  settings->setLabelLayerName(12, CString(L"X"));
  EXPECT_EQ(settings->labelLayerName(12), CString());
  // The manager's look-ups below open the settings themselves, so the write access has to end
  // first.
  settings->close();
  // The choice cleared above shows through the manager: there is no fallback to the standard
  // style, while the untouched kind 32 still has it.
  EXPECT_TRUE(manager.styleDefault(T(31), db).isNull());
  EXPECT_EQ(manager.styleDefault(T(32), db), manager.styleStandard(T(32), db));
  EXPECT_EQ(kxntStylesRoot(T(33), db), manager.styleRoot(T(33), db));
}

TEST_F(NetworkStyleTree, SettingsUpgradeKeepsChosenValues) {
  ASSERT_EQ(manager.createDatabase(db), 1);
  KxDbSettingsNetwork* settings = nullptr;
  ASSERT_EQ(zcdbOpenObject(settings, manager.settings(db), ZcDb::kForWrite), Zcad::eOk);
  // An older drawing's settings: version 0 and a layer chosen by the user.
  KxDbSettingsNetwork older(nullptr);
  older.setLabelLayerName(4, CString(L"МОЙ"));
  *settings = older;
  // The assignment above replaced the contents of the stored object, not the object itself. It has
  // to be closed so that the next createDatabase can open it and see the old version.
  settings->close();
  ASSERT_EQ(manager.createDatabase(db), 1);
  ASSERT_EQ(zcdbOpenObject(settings, manager.settings(db), ZcDb::kForRead), Zcad::eOk);
  // The upgrade raises the version, so the next opening finds the settings up to date.
  EXPECT_EQ(SavedVersion(*settings), 1);
  EXPECT_EQ(settings->labelLayerName(4), CString(L"МОЙ"));
  // This layer name was empty in the older settings and stays so: the upgrade does not write the
  // layer names of a new drawing into existing settings.
  EXPECT_EQ(settings->labelLayerName(0), CString());
  settings->close();
}

TEST_F(NetworkStyleTree, SettingsRecordRoundTripNewerVersionAndMutations) {
  ASSERT_EQ(manager.createDatabase(db), 1);
  KxDbSettingsNetwork* stored = nullptr;
  ASSERT_EQ(zcdbOpenObject(stored, manager.settings(db), ZcDb::kForRead), Zcad::eOk);
  const std::vector<std::uint8_t> good = nttest::Filed(*stored);
  // Taken while the object is open, to be compared with the id that the copy reads from the
  // record.
  const ZcDbObjectId typeStyle = stored->labelStyleId(0);
  stored->close();
  KxDbSettingsNetwork copy(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(copy, good), Zcad::eOk);
  EXPECT_EQ(copy.labelLayerName(4), CString(L"GP_ПОДПИСИ_ВЕРШИНА"));
  EXPECT_EQ(copy.labelStyleId(0), typeStyle);
  EXPECT_EQ(SavedVersion(copy), 1);
  // Filing the copy again must give the same bytes, which also covers the values that have no
  // check of their own here.
  EXPECT_EQ(nttest::Filed(copy), good);
  // The record ends with its UInt32 version: a later one is refused with
  // 301; the values the settings record gave before it stay.
  std::vector<std::uint8_t> newer = good;
  ASSERT_GE(newer.size(), 4u);
  // The last four bytes are the version with its low byte first, so writing 2 at size - 4 turns 1
  // into 2 and leaves the rest of the record intact.
  newer[newer.size() - 4] = 2;
  KxDbSettingsNetwork fresh(nullptr);
  EXPECT_EQ(kxp::testing::readBytesInto(fresh, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(fresh.labelLayerName(4), CString(L"GP_ПОДПИСИ_ВЕРШИНА"));
  EXPECT_EQ(SavedVersion(fresh), 1);
  // A record cut off before its version is reported, not taken as read.
  std::vector<std::uint8_t> cut(good.begin(), good.end() - 4);
  KxDbSettingsNetwork shorter(nullptr);
  EXPECT_NE(kxp::testing::readBytesInto(shorter, cut), Zcad::eOk);
  const auto [accepted, refused] = nttest::Mutate(good, 2000, [&](const std::vector<std::uint8_t>& bytes) {
    // A new object for each damaged record, so that what one attempt left behind cannot affect the
    // next.
    KxDbSettingsNetwork target(nullptr);
    return kxp::testing::readBytesInto(target, bytes);
  });
  // At least one record must be refused, otherwise the damage would not have reached anything that
  // the reading checks. The total exceeds the 2000 asked for because Mutate also tries cases
  // beyond that number.
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted + refused, 2000);
}

// --- trench table style record ---

TEST(NetTrenchTableStyleRecord, RoundTripNewerVersionAndMutations) {
  KxDbNetTrenchTableStyle style(KxDbNetTrenchTableStyle::kTableDitch);
  style.setEmptyItemText(CString(L"-"));
  style.setRowHeight(7.5);
  style.setSeparator(CString(L", "));
  style.setSingleRow(1);
  style.setGroupByTypeNet(0);
  const std::vector<std::uint8_t> good = nttest::Filed(style);
  // Starts with table type -1, so the 1 checked below can have come from the record alone.
  KxDbNetTrenchTableStyle copy;
  ASSERT_EQ(kxp::testing::readBytesInto(copy, good), Zcad::eOk);
  EXPECT_EQ(copy.tableType(), 1);
  EXPECT_EQ(copy.emptyItemText(), CString(L"-"));
  EXPECT_DOUBLE_EQ(copy.rowHeight(), 7.5);
  EXPECT_EQ(copy.separator(), CString(L", "));
  EXPECT_EQ(copy.singleRow(), 1);
  EXPECT_EQ(copy.groupByTypeNet(), 0);
  // Not set on the source: the default of 1 has to survive the trip as well.
  EXPECT_EQ(copy.totalValuesEnabled(), 1);
  EXPECT_EQ(nttest::Filed(copy), good);
  // Defaults of a default-constructed style.
  KxDbNetTrenchTableStyle plain;
  EXPECT_EQ(plain.tableType(), -1);
  EXPECT_DOUBLE_EQ(plain.rowHeight(), 5.0);
  EXPECT_EQ(plain.separator(), CString(L"; "));
  // Damaged records: a status and no crash; what was read stays and files
  // a record that reads back.
  const auto [accepted, refused] = nttest::Mutate(good, 2000, [&](const std::vector<std::uint8_t>& bytes) {
    KxDbNetTrenchTableStyle target;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes);
    // A refused record leaves the style partly read. Such a style may still be saved, so whatever
    // it holds now has to file as a complete record that reads without error.
    if (es != Zcad::eOk) {
      KxDbNetTrenchTableStyle again;
      EXPECT_EQ(kxp::testing::readBytesInto(again, nttest::Filed(target)), Zcad::eOk);
    }
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted + refused, 2000);
}

}  // namespace

namespace {

TEST(NetTrenchTableColumns, DefaultColumnsByTableType) {
  struct Case {
    int tableType;
    int columns;
    int visible;
    std::vector<int> editable;
  };
  // Table type, column count, visible count and the indices of the editable columns. The segment
  // table has 29 columns with 3 hidden, the ditch table 26 with 1 hidden. The summary type and the
  // unset type -1 get no columns, and isInited stays 0 for them.
  const Case cases[] = {{0, 29, 26, {16, 27, 28}}, {1, 26, 25, {3, 7, 8, 10, 11, 25}}, {2, 0, 0, {}}, {-1, 0, 0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tableType);
    KxDbNetTrenchTableStyle style(static_cast<KxDbNetTrenchTableStyle::TableType>(c.tableType));
    style.createDefault();
    ASSERT_EQ(style.count(), c.columns);
    EXPECT_EQ(style.isInited(), c.columns > 0 ? 1 : 0);
    int visible = 0;
    std::vector<int> editable;
    for (int i = 0; i < style.count(); ++i) {
      const KxRsNetTrenchTableColumn* column = style.at(i);
      // Default columns stand in the order of their properties, so index and property number agree
      // until something is moved or removed.
      EXPECT_EQ(column->typeAsInt(), i);
      EXPECT_FALSE(column->caption().IsEmpty()) << i;
      EXPECT_DOUBLE_EQ(column->width(), 50.0);
      // Visibility is 0 or 1, so the sum is the number of visible columns.
      visible += column->visibility();
      if (column->editable() != 0) editable.push_back(i);
    }
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(editable, c.editable);
  }
  EXPECT_EQ(KxRsNetTrenchTableColumn::name(1, 15), CString(L"Объем котлована"));
  EXPECT_EQ(KxRsNetTrenchTableColumn::name(1, 17), CString(L"Объем колодца - объем котлована"));
  // Segment properties run from 0 to 28; 29 is the first without a name and gives an empty string.
  EXPECT_EQ(KxRsNetTrenchTableColumn::name(0, 29), CString());
  // Makes a column for any pair of table type and property, including pairs that no style would
  // create, such as the summary one below.
  struct ColumnOf : KxRsNetTrenchTableColumn {
    ColumnOf(int table, int property) : KxRsNetTrenchTableColumn(table, property) {}
  };
  ColumnOf summary(2, 3);
  EXPECT_EQ(summary.name(), CString());
  EXPECT_EQ(summary.typeAsTrenchSegment(), -1);
  EXPECT_EQ(summary.typeAsTrenchDitch(), -1);
  ColumnOf pit(1, 15);
  // A column built directly is hidden and has no value type; createDefault is what makes columns
  // visible.
  EXPECT_EQ(pit.valueType(), -1);
  EXPECT_EQ(pit.visibility(), 0);
  // An empty caption is kept as it is; it does not fall back to the property's name.
  pit.setCaption(CString());
  EXPECT_EQ(pit.caption(), CString());
  // Removing and moving in the column list: the moves stop at its ends.
  KxDbNetTrenchTableStyle style(KxDbNetTrenchTableStyle::kTableSegment);
  style.createDefault();
  style.removeAt(28);
  EXPECT_EQ(style.count(), 28);
  EXPECT_EQ(style.at(27)->typeAsInt(), 27);
  // Run on a list of 28 columns. It replaces them rather than adding to them: afterwards index 28
  // is the last one, which is why moving it down gives 0.
  style.createDefault();
  EXPECT_EQ(style.moveColumnUp(0), 0);
  EXPECT_EQ(style.moveColumnDown(28), 0);
  EXPECT_EQ(style.moveColumnDown(0), 1);
  // After the move the list begins with properties 1, 0, 2. Column 0 now holds property 1, and
  // columnByType(0) finds its column at index 1, so it searches by property and not by position.
  EXPECT_EQ(style.at(0)->typeAsInt(), 1);
  EXPECT_EQ(style.columnByType(0), style.at(1));
}

// New columns come unattached, of the table type their property belongs
// to; an insertion outside 0..count leaves the list as it was.
TEST(NetTrenchTableColumns, NewColumnsAndInsertion) {
  KxDbNetTrenchTableStyle style(KxDbNetTrenchTableStyle::kTableSegment);
  // The style does not hold a new column until it is appended or inserted, so until then the
  // caller has to delete it.
  std::unique_ptr<KxRsNetTrenchTableColumn> pipe(style.createNewSegmentColumn(KxRsNetTrenchSegment::kGrade));
  std::unique_ptr<KxRsNetTrenchTableColumn> pit(style.createNewDitchColumn(KxRsNetTrenchDitch::kShaftMark));
  EXPECT_EQ(pipe->typeAsTrenchSegment(), KxRsNetTrenchSegment::kGrade);
  EXPECT_EQ(pipe->typeAsTrenchDitch(), -1);
  // The column already points to the style that made it, although the style's list is still empty.
  EXPECT_EQ(pipe->ownerDbObject(), &style);
  EXPECT_EQ(pipe->visibility(), 0);
  EXPECT_EQ(pit->typeAsTrenchDitch(), KxRsNetTrenchDitch::kShaftMark);
  EXPECT_EQ(pit->name(), KxRsNetTrenchDitch::propertyName(KxRsNetTrenchDitch::kShaftMark));
  EXPECT_EQ(style.count(), 0);

  // Passing the pointer to append hands the column over; the style deletes it from then on.
  style.append(style.createNewSegmentColumn(KxRsNetTrenchSegment::kNumber));
  style.append(style.createNewSegmentColumn(KxRsNetTrenchSegment::kLength));
  struct Case {
    int index;
    std::vector<int> order;  // property types after the insertion
  };
  // The list starts as number and length, properties 0 and 5, and end station is property 4.
  // Inserted at 1 it gives 0, 4, 5; at 2, which equals the count, it goes to the end. With -1 and
  // 3 the list stays 0, 5.
  const Case cases[] = {{0, {4, 0, 5}}, {1, {0, 4, 5}}, {2, {0, 5, 4}}, {-1, {0, 5}}, {3, {0, 5}}};
  for (const Case& c : cases) {
    KxDbNetTrenchTableStyle copy(KxDbNetTrenchTableStyle::kTableSegment);
    copy.append(copy.createNewSegmentColumn(KxRsNetTrenchSegment::kNumber));
    copy.append(copy.createNewSegmentColumn(KxRsNetTrenchSegment::kLength));
    std::unique_ptr<KxRsNetTrenchTableColumn> column(copy.createNewSegmentColumn(KxRsNetTrenchSegment::kEndStation));
    copy.insertAt(c.index, column.get());
    // insertAt returns nothing, so the count tells whether the column was taken. Releasing after a
    // refused insertion would leak it, and keeping it after an accepted one would delete it twice.
    if (copy.count() == 3) column.release();  // the style took it
    std::vector<int> order;
    for (int i = 0; i < copy.count(); ++i) order.push_back(copy.at(i)->typeAsInt());
    EXPECT_EQ(order, c.order) << c.index;
  }
  EXPECT_EQ(style.count(), 2);
  EXPECT_EQ(style.at(1)->typeAsTrenchSegment(), KxRsNetTrenchSegment::kLength);
}

struct TrenchColumnRecord : KxRsNetTrenchTableColumn {
  TrenchColumnRecord(int table, int property) : KxRsNetTrenchTableColumn(table, property) {}
  // Builds a column without a property, whose type is -1 until a record is read into it.
  explicit TrenchColumnRecord(int table) : KxRsNetTrenchTableColumn(table) {}
};

// A column's own record: every field comes back, the table type is the
// reader's; a later version is refused and a record cut short keeps what
// was read before the cut.
TEST(NetTrenchTableColumns, ColumnRecord) {
  TrenchColumnRecord source(1, 15);
  source.setCaption(CString(L"Котлован"));
  source.setVisibility(1);
  source.setEditable(1);
  source.setWidth(72.5);
  source.setPrefix(CString(L"V="));
  source.setSuffix(CString(L" м3"));
  source.setFormatString(CString(L"%.2f"));
  source.setValueType(3);
  source.setTotalValueEnabled(1);
  const std::vector<std::uint8_t> good = nttest::Filed(source);
  // Another table type than the source on purpose. The record does not carry the table type, so
  // property 15 comes back as a segment property and the ditch look-up gives -1.
  TrenchColumnRecord back(0);
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(back.typeAsInt(), 15);
  EXPECT_EQ(back.typeAsTrenchSegment(), 15);
  EXPECT_EQ(back.typeAsTrenchDitch(), -1);
  EXPECT_EQ(back.caption(), CString(L"Котлован"));
  EXPECT_EQ(back.visibility(), 1);
  EXPECT_EQ(back.editable(), 1);
  EXPECT_EQ(back.width(), 72.5);
  EXPECT_EQ(back.prefix(), CString(L"V="));
  EXPECT_EQ(back.suffix(), CString(L" м3"));
  EXPECT_EQ(back.formatString(), CString(L"%.2f"));
  EXPECT_EQ(back.valueType(), 3);
  EXPECT_EQ(back.totalValueEnabled(), 1);

  std::vector<std::uint8_t> newer = good;
  const std::uint32_t two = 2;
  // In a column's record the version comes first, unlike the settings record, where it is the last
  // value.
  std::memcpy(newer.data(), &two, sizeof two);
  TrenchColumnRecord kept(1);
  EXPECT_EQ(kxp::testing::readBytesInto(kept, newer), Zcad::eMakeMeProxy);
  // The refusal comes before any field is read, so the column still has no property and has its
  // default width.
  EXPECT_EQ(kept.typeAsInt(), -1);
  EXPECT_EQ(kept.width(), 50.0);

  // Cut inside the last field (the total switch): the others were read.
  const std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
  TrenchColumnRecord partial(1);
  EXPECT_NE(kxp::testing::readBytesInto(partial, cut), Zcad::eOk);
  // The reader was made for table type 1, so here the same property number answers as a ditch
  // property.
  EXPECT_EQ(partial.typeAsTrenchDitch(), 15);
  EXPECT_EQ(partial.caption(), CString(L"Котлован"));
  EXPECT_EQ(partial.valueType(), 3);
}

TEST(NetTrenchTableColumns, StyleWithColumnsRoundTripAndMutations) {
  KxDbNetTrenchTableStyle style(KxDbNetTrenchTableStyle::kTableDitch);
  style.createDefault();
  // Three different columns each get a change to a different field, so a shift between columns or
  // fields would show in the copy.
  style.at(3)->setCaption(CString(L"Марка"));
  style.at(4)->setPrefix(CString(L"D="));
  style.at(5)->setTotalValueEnabled(1);
  const std::vector<std::uint8_t> good = nttest::Filed(style);
  KxDbNetTrenchTableStyle copy;
  ASSERT_EQ(kxp::testing::readBytesInto(copy, good), Zcad::eOk);
  // The copy had no table type and no columns; both come from the record.
  ASSERT_EQ(copy.count(), 26);
  EXPECT_EQ(copy.at(3)->caption(), CString(L"Марка"));
  EXPECT_EQ(copy.at(4)->prefix(), CString(L"D="));
  EXPECT_EQ(copy.at(5)->totalValueEnabled(), 1);
  // The columns answer as ditch columns, so they were made with the table type read from the
  // record, not with the -1 the copy began with.
  EXPECT_EQ(copy.at(15)->typeAsTrenchDitch(), 15);
  EXPECT_EQ(copy.at(1)->visibility(), 0);
  EXPECT_EQ(nttest::Filed(copy), good);
  const auto [accepted, refused] = nttest::Mutate(good, 3000, [&](const std::vector<std::uint8_t>& bytes) {
    // Starts with a full set of 29 segment columns, so each damaged record also has to cope with
    // old columns that are to be replaced.
    KxDbNetTrenchTableStyle target(KxDbNetTrenchTableStyle::kTableSegment);
    target.createDefault();
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes);
    if (es != Zcad::eOk) {
      KxDbNetTrenchTableStyle again;
      EXPECT_EQ(kxp::testing::readBytesInto(again, nttest::Filed(target)), Zcad::eOk);
    }
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted + refused, 3000);
  // Cut inside the last column: the style's fields and the 25 columns
  // before it are read, the old columns are gone.
  const std::vector<std::uint8_t> cut(good.begin(), good.end() - 4);
  KxDbNetTrenchTableStyle target(KxDbNetTrenchTableStyle::kTableSegment);
  target.createDefault();
  EXPECT_NE(kxp::testing::readBytesInto(target, cut), Zcad::eOk);
  EXPECT_EQ(target.tableType(), 1);
  // The count in the record still says 26, but the column that was cut is dropped, not kept half
  // read. None of the 29 old columns remain.
  EXPECT_EQ(target.count(), 25);
  EXPECT_EQ(target.at(3)->caption(), CString(L"Марка"));
}

}  // namespace

namespace {

// Reading replaces the columns: they are destroyed once the count is read,
// also when that read fails, while the fields before it stay as read.
TEST(NetTrenchTableStyleRecord, ColumnsAreDestroyedWhenTheCountIsCut) {
  KxDbNetTrenchTableStyle source(KxDbNetTrenchTableStyle::kTableSegment);
  source.setSeparator(CString(L"#"));
  const std::vector<std::uint8_t> bytes = nttest::Filed(source);  // no columns: the count ends it
  // Takes away the four bytes of the column count at the end; the fields before it are complete.
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 4);
  KxDbNetTrenchTableStyle target(KxDbNetTrenchTableStyle::kTableDitch);
  target.createDefault();
  ASSERT_EQ(target.count(), 26);
  EXPECT_NE(kxp::testing::readBytesInto(target, cut), Zcad::eOk);
  // The 26 old columns are gone although no new count was read, so the style is left without
  // columns rather than with a mixture of the old ones and the new fields.
  EXPECT_EQ(target.count(), 0);
  EXPECT_EQ(target.separator(), CString(L"#"));
  EXPECT_EQ(target.tableType(), 0);
  // Cut inside the third column: the two read columns stay, the third is
  // not added.
  KxDbNetTrenchTableStyle full(KxDbNetTrenchTableStyle::kTableDitch);
  full.createDefault();
  const std::vector<std::uint8_t> all = nttest::Filed(full);
  KxDbNetTrenchTableStyle twoOnly;
  ASSERT_EQ(kxp::testing::readBytesInto(twoOnly, all), Zcad::eOk);
  while (twoOnly.count() > 2) twoOnly.removeAt(2);
  // A style with the same fields and two columns files to just the length at which the third
  // column begins in the full record. The 2 extra bytes end inside that column's four-byte
  // version.
  const std::size_t upToThird = nttest::Filed(twoOnly).size() + 2;  // two columns and a bit of the third
  KxDbNetTrenchTableStyle partial;
  EXPECT_NE(kxp::testing::readBytesInto(
                partial, std::vector<std::uint8_t>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(upToThird))),
            Zcad::eOk);
  // The count read was 26, but just the columns that were read completely are in the list.
  EXPECT_EQ(partial.count(), 2);
}

// The style keeps the column it is given as it is, a null one included.
TEST(NetTrenchTableColumns, ColumnIsKeptAsGiven) {
  KxDbNetTrenchTableStyle style(KxDbNetTrenchTableStyle::kTableSegment);
  // A null entry counts as a column, so code that walks the list has to allow for at(i) being
  // null.
  style.append(nullptr);
  style.insertAt(0, nullptr);
  ASSERT_EQ(style.count(), 2);
  EXPECT_EQ(style.at(0), nullptr);
  EXPECT_EQ(style.at(1), nullptr);
  // Removing has to cope with a null entry too; the later index goes first so that the other keeps
  // its place.
  style.removeAt(1);
  style.removeAt(0);
  EXPECT_EQ(style.count(), 0);
}

// A drawing whose tree lacks a folder (damaged on file): the look-ups through
// it give the null id and the upgrade of an older tree passes over what does
// not open, instead of stopping the host.
TEST_F(NetworkStyleTree, DamagedTreesGiveNullIdsWithoutStoppingTheHost) {
  // An older tree whose tables folder was lost.
  KxDbTreeNode* styles = nullptr;
  ASSERT_EQ(zcdbOpenObject(styles, kxstGetStylesRoot(db), ZcDb::kForWrite), Zcad::eOk);
  const ZcDbObjectId netId = styles->create(CString(L"Net"), CString(L"Сеть"), 0, 1, -1);
  styles->close();
  KxDbTreeNode* net = nullptr;
  ASSERT_EQ(zcdbOpenObject(net, netId, ZcDb::kForWrite), Zcad::eOk);
  const ZcDbObjectId tablesId = net->create(CString(L"Net_Tables"), CString(L"Таблицы"), 0, 1, -1);
  net->close();
  ZcDbObject* tables = nullptr;
  ASSERT_EQ(zcdbOpenObject(tables, tablesId, ZcDb::kForWrite), Zcad::eOk);
  // Erased through the object itself and not through net->remove, to imitate a folder that was
  // lost without its parent taking part.
  ASSERT_EQ(tables->erase(true), Zcad::eOk);
  tables->close();
  // The captured value is empty when the call ran to its end and holds the message when it
  // aborted. The inner check also demands the normal result of 1 in spite of the missing folder.
  std::optional<CString> aborted = kxp::testing::CaptureAbort([&] { EXPECT_EQ(manager.createDatabase(db), 1); });
  EXPECT_FALSE(aborted.has_value());
  // The rest of the upgrade went on: the old folder still became the trench folder, and the label
  // styles were made as in a new drawing.
  EXPECT_EQ(manager.trenchRoot(db), netId);
  EXPECT_FALSE(manager.styleStandard(T(33), db).isNull());

  // The label styles folder goes: every look-up below it answers null.
  KxDbTreeNode* network = nullptr;
  ASSERT_EQ(zcdbOpenObject(network, manager.styleRoot(T(10), db), ZcDb::kForWrite), Zcad::eOk);
  network->remove(CString(L"Network_Label_Styles"));
  network->close();
  aborted = kxp::testing::CaptureAbort([&] {
    for (int t = 31; t <= 35; ++t) {
      EXPECT_TRUE(manager.styleRoot(T(t), db).isNull()) << t;
      EXPECT_TRUE(manager.styleStandard(T(t), db).isNull()) << t;
      // The name asked for is the standard one, so the usual fallback has nothing to offer either
      // and the answer must be null.
      EXPECT_TRUE(manager.styleByName(T(t), CString(L"Стандартный"), db).isNull()) << t;
      EXPECT_TRUE(manager.styleExpressionStorage(T(t), db).isNull()) << t;
    }
  });
  EXPECT_FALSE(aborted.has_value());
}

// A drawing whose module folder lacks its label folders and its settings (a
// damaged drawing) still opens: the settings are made with the layer names
// and without the styles that are not there, and the host goes on.
TEST_F(NetworkStyleTree, DamagedDrawingWithoutLabelFoldersStillOpens) {
  ASSERT_EQ(manager.createDatabase(db), 1);
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, manager.rootNetwork(db), ZcDb::kForWrite), Zcad::eOk);
  node->remove(CString(L"Network_Label_Styles"));
  node->close();
  // The settings lie under the module's root and the label folders under the network folder, so
  // two nodes are opened in turn through one pointer, each closed before the next.
  ASSERT_EQ(zcdbOpenObject(node, manager.root(db), ZcDb::kForWrite), Zcad::eOk);
  node->remove(CString(L"Network_Settings"));
  node->close();
  // Makes sure that the damage is in place; otherwise the opening below would pass without testing
  // anything.
  ASSERT_TRUE(manager.settings(db).isNull());
  ASSERT_TRUE(manager.styleRoot(T(33), db).isNull());
  // Sends the message for a loaded drawing instead of calling the manager, so the path that the
  // host takes on opening is tested along with createDatabase.
  const auto aborted = kxp::testing::CaptureAbort([] { kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr); });
  EXPECT_FALSE(aborted.has_value());
  KxDbSettingsNetwork* settings = nullptr;
  ASSERT_EQ(zcdbOpenObject(settings, manager.settings(db), ZcDb::kForRead), Zcad::eOk);
  // Layer names do not depend on the tree, so they are filled in even though none of the eleven
  // label styles checked next can be found.
  EXPECT_EQ(settings->labelLayerName(9), CString(L"GP_ПОДПИСИ_ФУТЛЯР"));
  for (int kind = 0; kind <= 10; ++kind) EXPECT_TRUE(settings->labelStyleId(kind).isNull()) << kind;
  // The version is current despite the missing styles, so the settings count as up to date from
  // now on.
  EXPECT_EQ(SavedVersion(*settings), 1);
  settings->close();
}

}  // namespace
