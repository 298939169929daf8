// The general and topographic-plan settings: their values and defaults,
// the upgrade of older settings, and their records (older ones built value
// by value, newer ones refused, damaged ones refused without a change).
#include "KxDbSettingsGeneral.h"
#include "KxDbSettingsTopoplan.h"
#include "KxTcStyleManager.h"

#include "SitePlanTestSupport.h"

#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <appearance/KxDbTreeNode.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <db/testing/RecordTesting.h>
#include <cstring>

// The number of values a settings object files: the count after the
// version that follows the host object's fields in its record.
static int FiledValueCount(const KxDbSettings& settings) {
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  settings.ZcDbObject::dwgOutFields(&base);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(settings);
  std::int32_t count = -1;
  if (bytes.size() >= base.size() + 8) std::memcpy(&count, bytes.data() + base.size() + 4, sizeof(count));
  return count;
}


namespace {

using KxTc::ObjectType;
using KxTc::StyleType;

// A drawing without style trees as the working database while it lives.
struct TreelessWorkingDrawing {
  TreelessWorkingDrawing() { zcdbHostApplicationServices()->setWorkingDatabase(&db); }
  ~TreelessWorkingDrawing() { zcdbHostApplicationServices()->setWorkingDatabase(nullptr); }
  ZcDbDatabase db{true};
};

const std::pair<int, const wchar_t*> kGeneralLayers[] = {
    {11, L"A_ОБЩИЕ_ПОДПИСИ_ЗАМЕТКА"},
    {12, L"A_ОБЩИЕ_ПОДПИСИ_ДВЕ_ТОЧКИ"},
    {13, L"A_ОБЩИЕ_ПОДПИСИ_ОБЪЕКТ"},
    {20, L"A_ОБЩИЕ_ВЕДОМОСТИ_ТОЧЕЧНЫЕ_ОБЪЕКТЫ"},
    {21, L"A_ОБЩИЕ_ВЕДОМОСТИ_ЛИНЕЙНЫЕ_ОБЪЕКТЫ"},
    {22, L"A_ОБЩИЕ_ВЕДОМОСТИ_ПЛОЩАДНЫЕ_ОБЪЕКТЫ"},
    {23, L"A_ОБЩИЕ_ВЕДОМОСТИ_ОБЪЕКТЫ_ЧЕРТЕЖА"},
    {24, L"A_ОБЩИЕ_ВЕДОМОСТИ_СУММАРНАЯ_ПО_СЛОЯМ"},
    {25, L"A_ОБЩИЕ_ВЕДОМОСТИ_СЕГМЕНТЫ_ОБЪЕКТА"},
    {26, L"A_ОБЩИЕ_ВЕДОМОСТИ_ТОЧКИ_НА_ОБЪЕКТЕ"},
    {27, L"A_ОБЩИЕ_ВЕДОМОСТИ_ПЕРЕСЕЧЕНИЯ_С_ОБЪЕКТОМ"},
    {28, L"A_ОБЩИЕ_ВЕДОМОСТИ_СУММАРНАЯ_ПО_МАТЕРИАЛАМ"},
    {29, L"A_ОБЩИЕ_ВЕДОМОСТИ_ДЕТАЛЬНАЯ_ПО_ОБЪЕКТАМ"},
};

// A settings record of an older drawing: the base's fields with only the
// values given (key, then integer or text), then the class version.
struct Value {
  const wchar_t* key;
  int integer;
  const wchar_t* text;  // null: an integer value
};

std::vector<std::uint8_t> SettingsRecord(const std::vector<Value>& values, std::uint32_t version = 1) {
  KxDbSettingsGeneral probe(nullptr);
  kxp::MemoryDwgFiler f;
  probe.ZcDbObject::dwgOutFields(&f);
  f.writeUInt32(41);
  f.writeInt32(static_cast<std::int32_t>(values.size()));
  for (const Value& v : values) {
    f.writeString(CString(v.key));
    f.writeInt32(v.text != nullptr ? 2 : 0);
    if (v.text != nullptr) f.writeString(CString(v.text));
    else f.writeInt32(v.integer);
  }
  f.writeUInt32(version);
  return f.buffer();
}

TEST(Settings, GeneralDefaults) {
  KxDbSettingsGeneral fresh(nullptr);
  EXPECT_EQ(FiledValueCount(fresh), 36);
  EXPECT_EQ(fresh.layerName(KxTc::kObjectGeneralLabelNote), CString());  // empty before the defaults
  EXPECT_EQ(tctest::SavedSettingsVersion(fresh), 0);
  KxDbSettingsGeneral s(nullptr);
  s.setUseStationFormatForDistance(1);
  s.setGeneralMarkerStyleEntitySO(ZcDbObjectId::kNull);
  // Without a working drawing there is no node to open: the host stops.
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  EXPECT_ZCRX_ABORT(s.createDefault(nullptr), L"!KxDbSettingsGeneral@");
  TreelessWorkingDrawing working;
  s.createDefault(&working.db);  // no trees: every default style is null
  for (const auto& [type, name] : kGeneralLayers)
    EXPECT_EQ(s.layerName(static_cast<ObjectType>(type)), CString(name)) << type;
  for (int type : {0, 10, 14, 19, 30, 31})
    EXPECT_EQ(s.layerName(static_cast<ObjectType>(type)), CString(L"0")) << type;
  for (const auto& [type, name] : kGeneralLayers) EXPECT_EQ(CString(name)[0], L'A');  // Latin A
  EXPECT_EQ(s.useStationFormatForDistance(), 0);
  EXPECT_EQ(tctest::SavedSettingsVersion(s), 4);
  EXPECT_TRUE(s.styleId(static_cast<StyleType>(50)).isNull());
  // Setters act on the kinds the settings keep, and only on them.
  s.setLayerName(KxTc::kObjectSlope2d, CString(L"x"));
  EXPECT_EQ(s.layerName(KxTc::kObjectSlope2d), CString(L"0"));
  s.setLayerName(KxTc::kObjectTableSegment, CString(L"СЕГМЕНТЫ"));
  EXPECT_EQ(s.layerName(KxTc::kObjectTableSegment), CString(L"СЕГМЕНТЫ"));
  KxDbSettingsGeneral copy(s);
  EXPECT_EQ(tctest::Filed(copy), tctest::Filed(s));

  KxDbSettingsTopoplan t(nullptr);
  EXPECT_EQ(FiledValueCount(t), 3);
  t.createDefault(&working.db);
  EXPECT_EQ(t.layerName(KxTc::kObjectSlope2d), CString(L"А_2D_ОТКОС"));
  EXPECT_EQ(t.layerName(KxTc::kObjectSlope2d)[0], L'\x0410');  // Cyrillic А
  EXPECT_EQ(t.layerName(KxTc::kObjectGeneralLabelNote), CString(L"0"));
  EXPECT_EQ(tctest::SavedSettingsVersion(t), 1);
  t.setLayerName(KxTc::kObjectTableEntityPoint, CString(L"x"));
  EXPECT_TRUE(t.styleId(KxTc::kStyleGeneralObjectMarker).isNull());
}

TEST(Settings, UpgradeFillsWhatEachOlderVersionLacked) {
  struct Case {
    int saved;                      // the stored settings version; -1: none stored
    std::initializer_list<int> filled;  // object types whose layers get defaults
  };
  const Case cases[] = {
      {-1, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
      {1, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
      {2, {24, 28, 29}},
      {3, {28, 29}},
      {4, {}},
      {7, {}},
  };
  for (const Case& c : cases) {
    std::vector<Value> values = {{L"LayerNameGeneralLabelNote", 0, L"мои заметки"},
                                 {L"LayerNameTableCommonEntityPoint", 0, L"мои точки"},
                                 {L"LayerNameTableQuantityDetailed", 0, L"мои объемы"},
                                 {L"UseStationFormatForDistance", 1, nullptr}};
    if (c.saved >= 0) values.push_back({L"SavedSettingsVersion", c.saved, nullptr});
    const std::vector<std::uint8_t> bytes = SettingsRecord(values);
    KxDbSettingsGeneral s(nullptr);
    ASSERT_EQ(kxp::testing::readBytesInto(s, bytes), Zcad::eOk) << c.saved;
    EXPECT_EQ(tctest::SavedSettingsVersion(s), c.saved < 0 ? 0 : c.saved);
    s.upgradeDefault(nullptr);
    EXPECT_EQ(tctest::SavedSettingsVersion(s), 4) << c.saved;
    EXPECT_EQ(s.layerName(KxTc::kObjectGeneralLabelNote), CString(L"мои заметки"));  // labels never change
    EXPECT_EQ(s.layerName(KxTc::kObjectGeneralLabelTwoPoints), CString());
    for (const auto& [type, name] : kGeneralLayers) {
      if (type < 20) continue;
      const bool filled = std::find(c.filled.begin(), c.filled.end(), type) != c.filled.end();
      const CString kept = type == 20 ? CString(L"мои точки") : type == 29 ? CString(L"мои объемы") : CString();
      EXPECT_EQ(s.layerName(static_cast<ObjectType>(type)), filled ? CString(name) : kept)
          << "saved " << c.saved << ", type " << type;
    }
    EXPECT_EQ(s.useStationFormatForDistance(), c.saved < 2 ? 0 : 1) << c.saved;
  }
  KxDbSettingsTopoplan t(nullptr);
  t.upgradeDefault(nullptr);
  EXPECT_EQ(tctest::SavedSettingsVersion(t), 1);
  EXPECT_EQ(t.layerName(KxTc::kObjectSlope2d), CString());
}

TEST(Settings, RecordsRoundTripRefuseNewerVersionsAndDamage) {
  TreelessWorkingDrawing working;
  KxDbSettingsGeneral s(nullptr);
  s.createDefault(&working.db);
  s.setUseStationFormatForDistance(1);
  const std::vector<std::uint8_t> good = tctest::Filed(s);
  KxDbSettingsGeneral back(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(tctest::Filed(back), good);
  EXPECT_EQ(back.useStationFormatForDistance(), 1);

  // Class version 2: refused after the base record has set its values.
  KxDbSettingsGeneral newer(nullptr);
  EXPECT_EQ(kxp::testing::readBytesInto(newer, SettingsRecord({{L"SavedSettingsVersion", 3, nullptr}}, 2)),
            Zcad::eMakeMeProxy);
  EXPECT_EQ(tctest::SavedSettingsVersion(newer), 3);
  KxDbSettingsGeneral kept(nullptr);
  const std::vector<std::uint8_t> before = tctest::Filed(kept);
  // The base's version after 41 is refused as well.
  std::vector<std::uint8_t> newerBase = SettingsRecord({});
  KxDbSettingsGeneral probe(nullptr);
  kxp::MemoryDwgFiler head;
  probe.ZcDbObject::dwgOutFields(&head);
  newerBase[head.buffer().size()] = 42;
  EXPECT_EQ(kxp::testing::readBytesInto(kept, newerBase), Zcad::eMakeMeProxy);
  EXPECT_EQ(tctest::Filed(kept), before);

  KxDbSettingsTopoplan t(nullptr);
  t.createDefault(&working.db);
  const std::vector<std::uint8_t> topo = tctest::Filed(t);
  // A damaged record is read or refused with a clear status, never a crash;
  // a refused one keeps the values read before the damage.
  for (const std::vector<std::uint8_t>* record : {&good, &topo}) {
    const auto [ok, refused] = tctest::Mutate(*record, 3000, [&](const std::vector<std::uint8_t>& bad) {
      KxDbSettingsGeneral g(nullptr);
      KxDbSettingsTopoplan p(nullptr);
      return record == &good ? kxp::testing::readBytesInto(g, bad) : kxp::testing::readBytesInto(p, bad);
    });
    EXPECT_GT(refused, 0);
    EXPECT_GT(ok, 0);
  }
}

// In a drawing with its style trees, the defaults are the "Стандартный"
// styles of the nodes; the fixed entity style repeats node 35, and the
// intersection table style and the point marker style stay null.
using SettingsInDrawing = tctest::ModuleFixture;

TEST_F(SettingsInDrawing, DefaultStylesAreTheStandardStylesOfTheNodes) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const KxTcStyleManager styles;
  KxDbSettingsGeneral s(db);
  s.setGeneralMarkerStyleEntitySO(db->layerTableId());
  s.createDefault(db);
  for (int type : {21, 31, 32, 33, 34, 35, 36, 41, 42, 43, 44, 45, 46, 47, 73, 74})
    EXPECT_EQ(s.styleId(static_cast<StyleType>(type)), styles.styleStandard(static_cast<StyleType>(type), db))
        << type;
  EXPECT_FALSE(s.styleId(static_cast<StyleType>(35)).isNull());
  EXPECT_EQ(s.generalLabelStyleEntitySOFixed(), s.styleId(static_cast<StyleType>(35)));
  EXPECT_TRUE(s.styleId(static_cast<StyleType>(48)).isNull());
  EXPECT_TRUE(s.generalMarkerStyleEntityPointOn().isNull());
  EXPECT_TRUE(s.generalMarkerStyleEntitySO().isNull());
  EXPECT_TRUE(s.generalMarkerStyleEntitySOFixed().isNull());
  KxDbSettingsTopoplan t(db);
  t.createDefault(db);
  EXPECT_FALSE(t.styleId(KxTc::kStyleSlope2dStyles).isNull());
  EXPECT_EQ(t.styleId(KxTc::kStyleSlope2dStyles), styles.styleStandard(KxTc::kStyleSlope2dStyles, db));
}

// A drawing file whose general and topographic trees lost a style node and
// their settings objects: loading it makes new settings, whose defaults
// look the lost node up in that drawing. The load goes through without a
// stop of the host (which would end the session and lose the drawing), the
// lost node's style is null and the others are the nodes' standard styles.
TEST_F(SettingsInDrawing, ADrawingFileThatLostAStyleNodeLoadsWithItsSettingsMade) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const KxTcStyleManager styles;
  const auto drop = [](const ZcDbObjectId& id) {
    ZcDbObject* object = nullptr;
    ASSERT_EQ(zcdbOpenObject(object, id, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(object->erase(), Zcad::eOk);
    object->close();
  };
  for (const auto& [root, key] : {std::pair{styles.rootGeneral(db), L"General_Settings"},
                                  std::pair{styles.rootTopoplan(db), L"Topoplan_Settings"}}) {
    KxDbTreeNode* node = nullptr;
    ASSERT_EQ(zcdbOpenObject(node, root, ZcDb::kForWrite), Zcad::eOk);
    const ZcDbObjectId settings = node->at(CString(key));
    node->remove(CString(key));
    node->close();
    drop(settings);
  }
  drop(styles.styleRoot(KxTc::kStyleGeneralLabelNote, db));
  drop(styles.styleRoot(KxTc::kStyleSlope2dStyles, db));

  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kxtc-settings-" + std::to_string(getpid()) + ".kxd");
  ASSERT_EQ(db->saveAs(file.wstring().c_str()), Zcad::eOk);
  auto read = std::make_unique<ZcDbDatabase>(false, true);
  ASSERT_EQ(read->readDwgFile(file.wstring().c_str()), Zcad::eOk);
  std::filesystem::remove(file);
  ZcDbDatabase* back = nullptr;
  const std::optional<CString> stop =
      kxp::testing::CaptureAbort([&] { back = tctest::OpenDrawing(std::move(read))->database(); });
  ASSERT_FALSE(stop.has_value()) << ::testing::PrintToString(std::wstring(stop->GetString()));
  ASSERT_NE(back, nullptr);

  KxDbSettingsGeneral* general = nullptr;
  ASSERT_EQ(zcdbOpenObject(general, styles.settingsGeneral(back), ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(general->styleId(KxTc::kStyleGeneralLabelNote).isNull());
  EXPECT_FALSE(general->styleId(KxTc::kStyleGeneralLabelSO).isNull());
  EXPECT_EQ(general->styleId(KxTc::kStyleGeneralLabelSO), styles.styleStandard(KxTc::kStyleGeneralLabelSO, back));
  general->close();
  KxDbSettingsTopoplan* topoplan = nullptr;
  ASSERT_EQ(zcdbOpenObject(topoplan, styles.settingsTopoplan(back), ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(topoplan->styleId(KxTc::kStyleSlope2dStyles).isNull());
  EXPECT_EQ(topoplan->layerName(KxTc::kObjectSlope2d), CString(L"А_2D_ОТКОС"));
  topoplan->close();
}

}  // namespace
