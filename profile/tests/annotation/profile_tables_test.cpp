// The profile element schedule (tangent and curve rows in order, their
// values through the label answers, the range) and the station-data
// schedule (rows by visibility and range, cells by record kind and its
// elevation switches), with their records.
#include "KxDbProfile.h"
#include "KxDbProfileStationDataSet.h"
#include "KxDbTableDataProfileEntity.h"
#include "KxDbTableDataProfileStationData.h"
#include "KxPfModuleQueries.h"
#include "KxRsProfileGenerator.h"
#include "KxRsProfilePVI.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"

#include <KxDbAlignment.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Line.h>
#include <db/testing/RecordTesting.h>
#include <mfc/Variant.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using PtBytes = std::vector<std::uint8_t>;
using PtEntity = KxDbTableDataProfileEntity;
using PtData = KxDbTableDataProfileStationData;

// Row access for the tests: the framework's current row.
struct PtRows : KxDbTableData {
  // Needs no table instance: the current row is static state, so a row chosen here holds for
  // whichever table is being read, and it must be chosen before a cell is asked for.
  static void select(int row) { setCurrentItem(row); }
};

// Gives each test a drawing with one straight alignment 400 long, and builds profiles on it. The
// tables find both through their object ids, so whatever a test opens or adds must be closed
// before a table is built.
class ProfileTables : public pfkit::DrawingTest {
protected:
  void SetUp() override {
    // A fatal failure in the base set-up returns only from that function. The macro makes this one
    // return too, before db is used.
    ASSERT_NO_FATAL_FAILURE(pfkit::DrawingTest::SetUp());
    auto* alignment = new KxDbAlignment();
    ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(400, 0, 0));
    alignment->plan() = KxRsAlignmentPlan(&line, alignment);
    ASSERT_EQ(db->addZcDbObject(alignmentId, alignment), Zcad::eOk);
    // Adding an object to the database leaves it open, so it is closed here for the tables to open
    // it later.
    alignment->close();
  }
  void TearDown() override {
    // The row is static and would outlive this test, so it is put back to no row for the next one.
    PtRows::select(-1);
    pfkit::DrawingTest::TearDown();
  }
  // P0..P3 at 0, 100, 200, 300 with parabolic curves of `l1` and `l2` at P1, P2.
  ZcDbObjectId Profile(double l1, double l2, int pvis = 4) {
    auto* p = new KxDbProfile();
    const double elevations[] = {100, 110, 100, 105};
    // The grades between the PVIs are +0.10, -0.10 and +0.05, so P1 is a crest and P2 a sag. With
    // `pvis` of 1 only P0 at elevation 100 is made.
    for (int i = 0; i < pvis; ++i) p->pviAppend(100.0 * i, elevations[i]);
    // The curves need P1 and P2 to be inner points, so `l1` and `l2` are ignored for any other
    // count.
    if (pvis == 4) {
      EXPECT_EQ(p->pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, l1, 0), 1);
      EXPECT_EQ(p->pviAt(2)->setCurveParabolic(KxRsProfilePVI::kConditionLength, l2, 0), 1);
    }
    p->setAlignmentId(alignmentId);
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, p), Zcad::eOk);
    p->close();
    return id;
  }
  // The element table's rows as kind letters with their start stations.
  static std::vector<std::wstring> ElementRows(PtEntity& table) {
    std::vector<std::wstring> out;
    // EXPECT is used throughout because the ASSERT macros need a function that returns void. After
    // a failure the helper therefore runs on and still gives back the rows it read.
    EXPECT_EQ(table.startCreateTable(nullptr), 1);
    KxStFeatureData data;
    PtEntity::connectToTableStyleData(data);
    for (int i = 0; i < table.itemCount(); ++i) {
      PtRows::select(i);
      COleVariant number, start;
      EXPECT_EQ(data.getValue(L"Номер строки", number, nullptr), 1);
      EXPECT_EQ(number.lVal, i + 1);
      // Kind 1 is read as a curve and any other value as a tangent. The start of -1 shows whether
      // the call wrote an answer at all.
      int kind = -1;
      EXPECT_EQ(PtEntity::layout_FeatureGetMultiTypeFeatureIndex(kind), 1);
      const bool curve = kind == 1;
      // The two kinds name their start station differently, so the kind must be known before the
      // value is asked for.
      const CString name = curve ? L"Пикет начала кривой" : L"Пикет начала";
      EXPECT_EQ(PtEntity::layout_FeatureGetValue(name, start, nullptr), 1);
      // The kind letter comes first, so callers can test the order of the elements through
      // `rows[i][0]` alone.
      out.push_back((curve ? L"C " : L"T ") + std::wstring(start.bstrVal));
    }
    table.finishCreateTable(nullptr);
    return out;
  }
  ZcDbObjectId alignmentId;
};

TEST_F(ProfileTables, ElementTableListsTangentsAndCurvesInOrder) {
  PtEntity table;
  table.setAlignmentId(alignmentId);
  // A curve of length 40 reaches 20 to each side of its PVI, so the curves cover 80..120 and
  // 180..220. With the tangents 0..80, 120..180 and 220..300 that makes five rows.
  table.setProfileId(Profile(40.0, 40.0));
  const std::vector<std::wstring> rows = ElementRows(table);
  ASSERT_EQ(rows.size(), 5u);
  const wchar_t kinds[] = {L'T', L'C', L'T', L'C', L'T'};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][0], kinds[i]) << i;
  // Asked after ElementRows has finished its build, so the count must not depend on a build in
  // progress.
  EXPECT_EQ(table.approximateItemCount(), 5);

  // Tangent values: the first tangent runs 0..80; curve values for the curve row.
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  COleVariant v;
  PtRows::select(0);
  ASSERT_EQ(PtEntity::layout_FeatureGetValue(L"Длина горизонтальной проекции", v, nullptr), 1);
  EXPECT_NEAR(v.dblVal, 80.0, 1e-9);
  EXPECT_EQ(PtEntity::layout_FeatureGetValue(L"Тип элемента", v, nullptr), 1);
  // Kept only to be compared with the curve's caption, so the test does not depend on the wording
  // of either.
  const std::wstring tangentCaption(v.bstrVal);
  PtRows::select(1);
  ASSERT_EQ(PtEntity::layout_FeatureGetValue(L"Полная длина кривой", v, nullptr), 1);
  // The curve's horizontal projection is 40. Its length is measured along the sloping line and so
  // must come out slightly greater.
  EXPECT_GT(v.dblVal, 40.0);
  EXPECT_EQ(PtEntity::layout_FeatureGetValue(L"Тип элемента", v, nullptr), 1);
  EXPECT_NE(std::wstring(v.bstrVal), tangentCaption);
  table.finishCreateTable(nullptr);

  // Curves that meet leave no tangent between them; numbers stay consecutive.
  PtEntity meeting;
  meeting.setAlignmentId(alignmentId);
  // Curves of length 100 cover 50..150 and 150..250 and touch at 150. The rows are T, C, C, T.
  meeting.setProfileId(Profile(100.0, 100.0));
  const std::vector<std::wstring> met = ElementRows(meeting);
  ASSERT_EQ(met.size(), 4u);
  EXPECT_EQ(met[1][0], L'C');
  EXPECT_EQ(met[2][0], L'C');

  // A range ending inside the second curve keeps what lies before it.
  table.setUseRangeAutoEnd(0);
  // The set end counts only with the automatic end off. 200 falls within the curve 180..220, so
  // the tangent 0..80, the curve 80..120 and the tangent 120..180 remain.
  table.setRangeEndValue(200.0);
  EXPECT_EQ(ElementRows(table).size(), 3u);

  // One PVI: no rows; no profile or no alignment: no table.
  PtEntity single;
  // The build still starts, as ElementRows expects, but a single PVI bounds no tangent and so
  // gives no row.
  single.setProfileId(Profile(0, 0, 1));
  EXPECT_TRUE(ElementRows(single).empty());
  PtEntity lost;
  EXPECT_EQ(lost.startCreateTable(nullptr), 0);
  EXPECT_EQ(lost.approximateItemCount(), 0);
  // Two PVIs would be enough for a tangent, so the missing alignment is the only reason left for
  // the refusal.
  auto* orphan = new KxDbProfile();
  orphan->pviAppend(0, 0);
  orphan->pviAppend(10, 1);
  ZcDbObjectId orphanId;
  ASSERT_EQ(db->addZcDbObject(orphanId, orphan), Zcad::eOk);
  orphan->close();
  lost.setProfileId(orphanId);
  EXPECT_EQ(lost.startCreateTable(nullptr), 0);
  lost.finishCreateTable(nullptr);
}

TEST_F(ProfileTables, StationDataTableRowsAndCells) {
  const ZcDbObjectId profileId = Profile(40.0, 40.0);
  KxDbProfile* p = nullptr;
  ASSERT_EQ(zcdbOpenObject(p, profileId, ZcDb::kForWrite), Zcad::eOk);
  auto* record = new KxRsProfileStationData();
  record->setName(L"Трубы");
  record->columnAppend(L"Тип", KxSt::kValueString, L"");
  record->setUseElevation(0);
  // The row at 50 is hidden and also lies before the range start of 100 set below. The first build
  // therefore lists 120 and 300, and the later one without either limit lists all three.
  const struct {
    double station, elevation;
    int visible;
    const wchar_t* type;
  } values[] = {{50, 98.5, 0, L"А"}, {120, 97.0, 1, L"Б"}, {300, 96.0, 1, L"В"}};
  for (const auto& r : values) {
    KxRsProfileStationDataValue* value = record->newValue();
    value->setStation(r.station);
    value->setElevation(r.elevation);
    value->setVisibility(r.visible);
    value->setValue(0, CString(r.type));
  }
  // The set takes over the record made with new, so nothing here deletes it.
  p->stationDataSet().append(record);
  p->close();

  PtData table;
  EXPECT_EQ(table.name(), CString(L"Ведомость пикетажных данных"));
  table.setAlignmentId(alignmentId);
  table.setProfileId(profileId);
  table.setStationDataName(L"Трубы");
  table.setUseRangeAutoStart(0);
  table.setRangeStartValue(100.0);
  table.setNeedUpdate(0);
  table.setShowAllData(0);
  EXPECT_EQ(table.isNeedUpdate(), 0);  // the stored value changes nothing
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  ASSERT_EQ(table.itemCount(), 2);
  KxStFeatureData data;
  // Connected once and used for every later build in this test, even after the table has moved on
  // to another record.
  PtData::connectToTableStyleData(data);
  COleVariant v;
  PtRows::select(0);
  ASSERT_EQ(data.getValue(L"Номер строки", v, nullptr), 1);
  EXPECT_EQ(v.lVal, 1);
  EXPECT_EQ(data.getValue(L"Точечные - отметка на профиле", v, nullptr), 1);
  // From P1 at 100 with elevation 110 the grade is -0.10, so 20 further on the profile is at 110 -
  // 2 = 108. The row's own stored elevation, 97, is a separate cell.
  EXPECT_NEAR(v.dblVal, 108.0 - 0.0, 1e-9);  // 120 lies on the descent from the crest curve's end
  // This record holds point stations, so a cell for the start of a range answers 0. The range
  // record further down answers 0 for the point station in the same way.
  EXPECT_EQ(data.getValue(L"Начало диапазона - пикет", v, nullptr), 0);
  EXPECT_EQ(data.getValue(L"Точечные - отметка другого профиля", v, nullptr), 0);
  // The stored elevation shows although the record does not use it.
  ASSERT_EQ(data.getValue(L"Точечные - отметка", v, nullptr), 1);
  EXPECT_EQ(v.dblVal, 97.0);
  PtRows::select(1);
  EXPECT_EQ(data.getValue(L"Значение данных 1", v, nullptr), 1);
  // The column named after "Значение данных" (1-based, none: the first);
  // numbers out of int range clamp and so name no column of the record.
  const std::unique_ptr<KxStValue> text(kxstDefaultValue(KxSt::kValueString, L"Значение данных 1", nullptr));
  // Row 1, at station 300, is still selected, so a name that finds the column shows its text. Both
  // 4294967297 and -4294967295 would become 1 if cut to 32 bits and wrongly find the first column;
  // clamping prevents that. Spaces and a plus sign around the number are accepted, but trailing
  // letters or a space before the name are not.
  const struct {
    const wchar_t* name;
    int result;
    const wchar_t* shown;
  } columns[] = {
      {L"Значение данных", 1, L"В"},         {L"Значение данных  1 ", 1, L"В"},
      {L"Значение данных +1", 1, L"В"},      {L"Значение данных 2", 0, nullptr},
      {L"Значение данных 0", 0, nullptr},    {L"Значение данных 4294967297", 0, nullptr},
      {L"Значение данных -4294967295", 0, nullptr}, {L"Значение данных .", 0, nullptr},
      {L"Значение данных 1x", 0, nullptr},   {L" Значение данных 1", 0, nullptr},
  };
  for (const auto& c : columns) {
    // A new cell for each name, so a text left by an earlier hit cannot pass for this one.
    COleVariant cell;
    EXPECT_EQ(data.getValue(c.name, cell, text.get()), c.result) << c.name;
    if (c.shown != nullptr) {
      EXPECT_EQ(CString(cell.bstrVal), CString(c.shown)) << c.name;
    }
  }
  COleVariant untouched(3.5);
  // An unknown name answers 1 yet leaves the variant as it was, so a result of 1 alone does not
  // prove that a value was written.
  EXPECT_EQ(data.getValue(L"Другое имя", untouched, text.get()), 1);
  EXPECT_EQ(untouched.dblVal, 3.5);
  table.finishCreateTable(nullptr);

  ASSERT_EQ(zcdbOpenObject(p, profileId, ZcDb::kForWrite), Zcad::eOk);
  // With the switch now on, the elevation cell must answer as it did with the switch off.
  p->stationDataSet().at(L"Трубы")->setUseElevation(1);
  p->close();
  table.setShowAllData(1);
  table.setUseRangeAutoStart(1);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  ASSERT_EQ(table.itemCount(), 3);
  PtRows::select(2);
  ASSERT_EQ(data.getValue(L"Номер строки", v, nullptr), 1);
  EXPECT_EQ(v.lVal, 3);
  ASSERT_EQ(data.getValue(L"Точечные - отметка", v, nullptr), 1);
  EXPECT_EQ(v.dblVal, 96.0);
  table.finishCreateTable(nullptr);

  // A range record: both ends must lie in the range.
  ASSERT_EQ(zcdbOpenObject(p, profileId, ZcDb::kForWrite), Zcad::eOk);
  auto* spans = new KxRsProfileStationData();
  spans->setName(L"Мосты");
  spans->setIsValueRange(1);
  // The range start of 100 set earlier is still stored and counts again once the automatic start
  // is off. 80..150 begins before it and drops out, while 120..150 lies within 100..400 and is the
  // single row.
  for (auto [a, b] : {std::pair{80.0, 150.0}, std::pair{120.0, 150.0}}) {
    KxRsProfileStationDataValue* value = spans->newValue();
    value->setStartStation(a);
    value->setEndStation(b);
    value->setEndElevation(99.0);
  }
  spans->setUseStartElevation(0);
  spans->setUseEndElevation(1);
  p->stationDataSet().append(spans);
  p->close();
  table.setStationDataName(L"Мосты");
  table.setUseRangeAutoStart(0);
  table.setUseRangeAutoEnd(0);
  table.setRangeEndValue(400.0);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  ASSERT_EQ(table.itemCount(), 1);
  PtRows::select(0);
  EXPECT_EQ(data.getValue(L"Точечные - пикет", v, nullptr), 0);
  ASSERT_EQ(data.getValue(L"Конец диапазона - отметка", v, nullptr), 1);
  EXPECT_EQ(v.dblVal, 99.0);
  ASSERT_EQ(data.getValue(L"Начало диапазона - отметка", v, nullptr), 1);  // switch off, still listed
  EXPECT_EQ(v.dblVal, 0.0);
  table.finishCreateTable(nullptr);

  // An unknown record: no table and no count.
  table.setStationDataName(L"Нет");
  EXPECT_EQ(table.startCreateTable(nullptr), 0);
  EXPECT_EQ(table.approximateItemCount(), 0);
  // A refused build must not leave the static pointer to the current profile set, since later
  // label answers could read through it.
  EXPECT_EQ(PtData::feature_current_profile, nullptr);
  // The automatic end follows the alignment.
  table.setUseRangeAutoEnd(1);
  EXPECT_EQ(table.rangeEndValue(), 400.0);
}

TEST_F(ProfileTables, RecordsRoundTripNewerAndDamage) {
  PtEntity element;
  element.setAlignmentId(alignmentId);
  element.setProfileId(Profile(40.0, 40.0));
  PtData sd;
  sd.setAlignmentId(alignmentId);
  sd.setStationDataName(L"Трубы");
  sd.setShowAllData(1);
  // `fresh` makes an empty table of the tested class and `same` compares a few of its fields.
  // Filing the copy again and comparing the bytes covers the other stored fields.
  auto check = [](auto& table, auto fresh, auto same) {
    const PtBytes good = kxp::testing::filedBytes(table);
    auto back = fresh();
    ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
    EXPECT_TRUE(same(back, table));
    EXPECT_EQ(kxp::testing::filedBytes(back), good);
    kxp::MemoryDwgFiler head(ZcDb::kCopyFiler);
    // Files the base class part alone to learn its length. The byte after it is the first of the
    // derived class's own version, and setting it to 2 makes the record newer than the reader
    // knows.
    ASSERT_EQ(table.KxDbTableData::dwgOutFields(&head), Zcad::eOk);
    PtBytes newer = good;
    newer[head.buffer().size()] = 2;
    auto target = fresh();
    EXPECT_EQ(kxp::testing::readBytesInto(target, newer), Zcad::eMakeMeProxy);
    // Damaged bytes give an error status, never a crash.
    const auto [ok, refused] = kxp::testing::mutateRecord(good, 200, 7107u, [&](const PtBytes& bytes) {
      // Each damaged copy is read into a new table, so nothing left by one copy affects the next.
      auto damaged = fresh();
      return kxp::testing::readBytesInto(damaged, bytes);
    });
    // With no refusal at all, the damage would never have reached anything that the reader checks.
    EXPECT_GT(refused, 0);
  };
  check(element, [] { return PtEntity(); },
        [](const PtEntity& a, const PtEntity& b) { return a.profileId() == b.profileId(); });
  check(sd, [] { return PtData(); },
        [](const PtData& a, const PtData& b) {
          return a.stationDataName() == b.stationDataName() && a.showAllData() == b.showAllData() &&
                 a.alignmentId() == b.alignmentId();
        });
}

}  // namespace

namespace {

// A schedule cell of a column that the record has and its value lacks (a
// value given shorter lists) stays empty instead of stopping the host; the
// build of a table closes nothing of another build's objects.
TEST_F(ProfileTables, StationDataCellOfAColumnTheValueLacks) {
  const ZcDbObjectId profileId = Profile(40.0, 40.0);
  KxDbProfile* p = nullptr;
  ASSERT_EQ(zcdbOpenObject(p, profileId, ZcDb::kForWrite), Zcad::eOk);
  auto* record = new KxRsProfileStationData();
  record->setName(L"Колодцы");
  record->columnAppend(L"Тип", KxSt::kValueString, L"");
  record->columnAppend(L"Глубина", KxSt::kValueString, L"");
  KxRsProfileStationDataValue* value = record->newValue();
  value->setStation(150.0);
  double st, s0, s1, e, e0, e1;
  int pvi, pvi0, pvi1, visible;
  std::vector<int> integers;
  std::vector<double> reals;
  std::vector<CString> texts;
  // Reads every field first, so that setData can put them all back and only the three lists
  // change.
  value->getData(st, pvi, s0, pvi0, s1, pvi1, e, e0, e1, integers, reals, texts, visible);
  ASSERT_EQ(texts.size(), 2u);
  // The lists are cut to one entry each while the record keeps two columns, so column 2 exists in
  // the record but not in this value.
  texts = {CString(L"К-1")};
  integers.resize(1);
  reals.resize(1);
  value->setData(st, pvi, s0, pvi0, s1, pvi1, e, e0, e1, integers, reals, texts, visible);
  p->stationDataSet().append(record);
  p->close();

  PtData table;
  table.setAlignmentId(alignmentId);
  table.setProfileId(profileId);
  table.setStationDataName(L"Колодцы");
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  ASSERT_EQ(table.itemCount(), 1);
  KxStFeatureData data;
  PtData::connectToTableStyleData(data);
  const std::unique_ptr<KxStValue> format(kxstDefaultValue(KxSt::kValueString, L"Значение данных 1", nullptr));
  PtRows::select(0);
  COleVariant cell;
  ASSERT_EQ(data.getValue(L"Значение данных 1", cell, format.get()), 1);
  EXPECT_EQ(CString(cell.bstrVal), CString(L"К-1"));
  // The lacking cell is asked for with and without a format, as both cases must answer 0. The
  // casts give the list a single element type.
  for (const KxStValue* f : {static_cast<const KxStValue*>(format.get()), static_cast<const KxStValue*>(nullptr)}) {
    COleVariant lacking;
    // Starts at -1, so a call that throws cannot pass for the expected 0.
    int result = -1;
    EXPECT_NO_THROW(result = data.getValue(L"Значение данных 2", lacking, f));
    EXPECT_EQ(result, 0);
  }
  table.finishCreateTable(nullptr);
}

}  // namespace

namespace {

// A drawing whose profile settings entry names another kind of object (its
// load leaves such an entry as it is) builds no element table: no stop of
// the host, no rows, the profile and its alignment closed again.
TEST_F(ProfileTables, ElementTableWithoutItsSettingsIsNotBuilt) {
  PtEntity table;
  table.setAlignmentId(alignmentId);
  const ZcDbObjectId profileId = Profile(40.0, 40.0);
  table.setProfileId(profileId);
  KxDbTreeNode* root = nullptr;
  ASSERT_EQ(zcdbOpenObject(root, kxpfStyleRootOf(10, db), ZcDb::kForWrite), Zcad::eOk);
  ASSERT_TRUE(root->isKeyExist(CString(L"Profile_Settings")));
  // The entry gets a valid id of an object of the wrong class. The build thus meets an object that
  // exists but is not the settings, rather than a missing key or a null id.
  root->setAt(CString(L"Profile_Settings"), alignmentId, false);
  root->close();

  int result = -1;
  // Runs the build with the abort caught; an empty optional means that the host was not stopped.
  const std::optional<CString> stop = kxp::testing::CaptureAbort([&] { result = table.startCreateTable(nullptr); });
  EXPECT_FALSE(stop.has_value()) << stop.value_or(CString()).GetString();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(table.itemCount(), 0);
  EXPECT_EQ(PtEntity::feature_current_object, nullptr);
  for (const ZcDbObjectId& id : {profileId, alignmentId}) {
    ZcDbObject* object = nullptr;
    // Opening for write fails while an object is still open elsewhere, so success shows that the
    // refused build closed both the profile and the alignment.
    ASSERT_EQ(zcdbOpenObject(object, id, ZcDb::kForWrite), Zcad::eOk);
    object->close();
  }
  table.finishCreateTable(nullptr);
}

}  // namespace
