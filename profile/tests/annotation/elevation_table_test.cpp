// The profile elevation schedule (stations along a straight alignment,
// design values against the profile queries, work elevations from two flat
// profiles, its record) and the default label set of a started module.
#include "KxDbProfile.h"
#include "KxDbTableDataProfileElevation.h"
#include "KxRsProfilePVI.h"
#include "KxDbProfileLabelSet.h"
#include "KxRsProfileGenerator.h"
#include "KxPfModuleQueries.h"

#include <KxDbAlignment.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStNoValue.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Line.h>
#include <db/testing/RecordTesting.h>
#include <mfc/Variant.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Reaches the schedules' shared row state, which the tables keep protected.
struct ElevationRowState : KxDbTableData {
  using KxDbTableData::featureEntityIdArray;
  using KxDbTableData::setCurrentItem;
};


using EtBytes = std::vector<std::uint8_t>;
using EtTable = KxDbTableDataProfileElevation;

// Gives each test a drawing with one straight alignment of 100 m from the origin, plus helpers to
// add level profiles and to read back a table's rows. The rows live in a static array of the table
// class, so a test reads them between startCreateTable and finishCreateTable.
class ProfileElevationTable : public pfkit::DrawingTest {
protected:
  void SetUp() override {
    // The base fixture provides db; a fatal failure there has to stop this setup before db is
    // used.
    ASSERT_NO_FATAL_FAILURE(pfkit::DrawingTest::SetUp());
    auto* alignment = new KxDbAlignment();
    ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 0, 0));
    alignment->plan() = KxRsAlignmentPlan(&line, alignment);
    ASSERT_EQ(db->addZcDbObject(alignmentId, alignment), Zcad::eOk);
    // The database owns the alignment once it is added, so it is closed here and not deleted.
    alignment->close();
  }
  // A level profile at the elevation.
  ZcDbObjectId Flat(double elevation) {
    auto* p = new KxDbProfile();
    // Two points at one elevation span the whole alignment, so each station of the schedule has a
    // value.
    p->pviAppend(0.0, elevation);
    p->pviAppend(100.0, elevation);
    ZcDbObjectId id;
    // A function that returns a value cannot use the ASSERT macros, hence EXPECT.
    EXPECT_EQ(db->addZcDbObject(id, p), Zcad::eOk);
    p->close();
    return id;
  }
  // Starts the table and copies out the station of each row. The table stays started, so the
  // caller can look at the other columns and must then call finishCreateTable itself.
  std::vector<double> Stations(EtTable& table) {
    std::vector<double> out;
    EXPECT_EQ(table.startCreateTable(nullptr), 1);
    for (int i = 0; i < EtTable::feature_table_data.length(); ++i) out.push_back(EtTable::feature_table_data[i].station);
    return out;
  }
  ZcDbObjectId alignmentId;
};

TEST_F(ProfileElevationTable, StationsEveryStepToThePlanEnd) {
  EtTable table;
  table.setAlignmentId(alignmentId);
  // With major stations off, only the step and the range ends produce rows.
  table.setUseMajorStation(0);
  table.setAdditionalStationStep(30.0);
  EXPECT_EQ(Stations(table), (std::vector<double>{0, 30, 60, 90, 100}));
  // A row's distance runs to the next row, 30 - 0 here, so the last row has none.
  EXPECT_EQ(EtTable::feature_table_data[0].distance, 30.0);
  EXPECT_EQ(EtTable::feature_table_data[4].distance, KxSt::kNoValue);
  EXPECT_EQ(EtTable::feature_table_data[4].number, 5);
  table.finishCreateTable(nullptr);
  // Finishing empties the rows, yet the approximate count still answers 5.
  EXPECT_EQ(table.itemCount(), 0);
  EXPECT_EQ(table.approximateItemCount(), 5);

  // A step of 0 or less adds no station (it would never reach the end).
  for (double step : {0.0, -5.0}) {
    table.setAdditionalStationStep(step);
    EXPECT_EQ(Stations(table), (std::vector<double>{0, 100}));
    table.finishCreateTable(nullptr);
  }

  // Manual stations join once; a stored range end bounds the rows.
  table.setAdditionalStationStep(30.0);
  table.setUseManualStation(1);
  ZcArray<double> manual;
  // The 30 coincides with a step station and gives one row, while the two values 1e-9 apart stay
  // separate rows.
  for (double s : {30.0, 45.0, 45.000000001}) manual.append(s);
  table.setArrayManualStation(manual);
  // With the automatic end off, the stored 60 replaces the plan end; it is also a step station and
  // still appears once.
  table.setUseRangeAutoEnd(0);
  table.setRangeEndValue(60.0);
  EXPECT_EQ(Stations(table), (std::vector<double>{0, 30, 45, 45.000000001, 60}));
  table.finishCreateTable(nullptr);

  EtTable lost;
  EXPECT_EQ(lost.startCreateTable(nullptr), 0);  // no alignment
  EXPECT_EQ(lost.approximateItemCount(), 0);
}

TEST_F(ProfileElevationTable, WorkElevationSplitsIntoFillAndCut) {
  const ZcDbObjectId black = Flat(100.0);
  // Work elevation is red minus black: 101.20 - 100 is a fill of 1.20, and 99.50 - 100 is a cut
  // that keeps its minus sign. The other column stays empty.
  const struct { double red, work, fill, cut; } cases[] = {{101.20, 1.20, 1.20, KxSt::kNoValue},
                                                          {99.50, -0.50, KxSt::kNoValue, -0.50}};
  for (const auto& c : cases) {
    EtTable table;
    table.setAlignmentId(alignmentId);
    table.setUseMajorStation(0);
    table.setAdditionalStationStep(50.0);
    table.setProfileBlackId(black);
    table.setProfileRedId(Flat(c.red));
    ASSERT_EQ(table.startCreateTable(nullptr), 1);
    // A step of 50 over 100 m gives rows at 0, 50 and 100; the middle one is examined below.
    ASSERT_EQ(table.itemCount(), 3);
    const EtTable::TableItem row = EtTable::feature_table_data[1];
    EXPECT_NEAR(row.workElevation, c.work, 1e-9);
    // Whether a value is present is compared first, because a tolerance check against the no-value
    // marker would say nothing.
    EXPECT_EQ(row.fill == KxSt::kNoValue, c.fill == KxSt::kNoValue);
    EXPECT_EQ(row.cut == KxSt::kNoValue, c.cut == KxSt::kNoValue);
    if (c.fill != KxSt::kNoValue) {
      EXPECT_NEAR(row.fill, c.fill, 1e-9);
    }
    if (c.cut != KxSt::kNoValue) {
      EXPECT_NEAR(row.cut, c.cut, 1e-9);
    }
    // A level profile has a grade of zero, which is a real value, but no curve and so no radius.
    EXPECT_EQ(row.redGrade, 0.0);
    EXPECT_EQ(row.redRadius, KxSt::kNoValue);
    // Cell values: no value for an empty cell, the number as an integer.
    ElevationRowState::setCurrentItem(1);
    COleVariant value;
    EXPECT_EQ(EtTable::layout_FeatureGetValue(L"Номер строки", value, nullptr), 1);
    EXPECT_EQ(EtTable::layout_FeatureGetValue(L"Отметка - Рабочая насыпь", value, nullptr),
              c.fill != KxSt::kNoValue ? 1 : 0);
    ElevationRowState::setCurrentItem(-1);
    table.finishCreateTable(nullptr);
  }
}

TEST_F(ProfileElevationTable, DesignValuesAgreeWithTheProfileQueries) {
  auto* p = new KxDbProfile();
  p->pviAppend(0.0, 100.0);
  p->pviAppend(30.0, 101.5);
  p->pviAppend(60.0, 99.0);
  p->pviAppend(90.0, 102.0);
  EXPECT_EQ(p->pviAt(1)->setCurve(2, 0, 16.0, 0, 0), 1);
  EXPECT_EQ(p->pviAt(2)->setCurve(2, 0, 20.0, 0, 0), 1);
  ZcDbObjectId redId;
  ASSERT_EQ(db->addZcDbObject(redId, p), Zcad::eOk);
  p->close();
  EtTable table;
  table.setAlignmentId(alignmentId);
  table.setUseMajorStation(0);
  // A step of 3 lands on 30, 60 and 90, so rows fall exactly on the points of the profile. The
  // rows at 93, 96, 99 and 100 lie past its last point, and there too the table has to agree with
  // the profile.
  table.setAdditionalStationStep(3.0);
  table.setUseRedPVI(1);
  table.setProfileRedId(redId);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  KxDbProfile* red = nullptr;
  ASSERT_EQ(zcdbOpenObject(red, redId, ZcDb::kForRead), Zcad::eOk);
  int atPVIs = 0;
  for (int i = 0; i < table.itemCount(); ++i) {
    const EtTable::TableItem& row = EtTable::feature_table_data[i];
    // The comparison is exact on purpose: the table has to give the very number the profile query
    // gives, on curves as well as on tangents.
    EXPECT_EQ(row.redElevation, red->elevationAt(row.station)) << row.station;
    const KxRsProfilePVI* pvi = red->pviAt(row.station);
    // The incoming grade is filled only in rows that stand on a PVI.
    EXPECT_EQ(row.redGradeIn, pvi != nullptr ? pvi->gradeIn(0) : KxSt::kNoValue) << row.station;
    atPVIs += pvi != nullptr ? 1 : 0;
  }
  // All four points must have been met, each in one row; otherwise the grade check above could
  // pass on empty cells alone.
  EXPECT_EQ(atPVIs, 4);
  red->close();
  table.finishCreateTable(nullptr);
}

TEST_F(ProfileElevationTable, RecordRoundTripNewerAndDamage) {
  EtTable table;
  table.setAlignmentId(alignmentId);
  table.setUseRedPVI(1);
  table.setAdditionalStationStep(12.5);
  ZcArray<double> manual;
  manual.append(7.0);
  manual.append(77.0);
  table.setArrayManualStation(manual);
  const EtBytes good = kxp::testing::filedBytes(table);
  EtTable back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(back.additionalStationStep(), 12.5);
  EXPECT_EQ(back.useRedPVI(), 1);
  EXPECT_EQ(back.arrayManualStation().length(), 2);
  // Filing the copy again and comparing bytes also covers filed fields that the getters above do
  // not look at.
  EXPECT_EQ(kxp::testing::filedBytes(back), good);

  // Filing the base class fields alone gives the length of the base part, so the index used below
  // is the first byte of the table's own part. Setting it to 2 makes the record read as newer,
  // which must be answered with the proxy status.
  kxp::MemoryDwgFiler head(ZcDb::kCopyFiler);
  ASSERT_EQ(table.KxDbTableData::dwgOutFields(&head), Zcad::eOk);
  EtBytes newer = good;
  newer[head.buffer().size()] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(back, newer), Zcad::eMakeMeProxy);

  // Damaged bytes give an error status, never a crash.
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 300, 5308u, [&](const EtBytes& bytes) {
        // A fresh target for each damaged record keeps a half-read one from affecting the next.
        EtTable target;
        return kxp::testing::readBytesInto(target, bytes);
      });
  // At least one record must be refused, which shows that the damage does reach the reader's
  // checks.
  EXPECT_GT(refused, 0);
}

}  // namespace

namespace {

// A drawing of the started module.
class ProfileAnnotationDrawing : public ProfileElevationTable {};

// The default label set takes the drawing's standard PVI and tangent label
// styles.
TEST_F(ProfileAnnotationDrawing, DefaultLabelSetTakesTheStandardStyles) {
  // This set is never added to a database, unlike the one in the next test.
  KxDbProfileLabelSet set;
  set.createDefault();
  // The count is asserted before items 0 and 1 are read.
  ASSERT_EQ(set.count(), 2);
  EXPECT_EQ(set.at(0)->generatorType(), KxRsProfileGenerator::kPVI);
  EXPECT_EQ(set.at(1)->generatorType(), KxRsProfileGenerator::kTangent);
  EXPECT_FALSE(set.at(0)->styleId().isNull());
  EXPECT_NE(set.at(0)->styleId(), set.at(1)->styleId());
  EXPECT_EQ(set.at(0)->useStart(), 1);
  EXPECT_EQ(set.at(0)->end(), 0.0);
}

}  // namespace

namespace {

// A label set of a drawing that is not the working one takes the standard
// styles of its own drawing: those of the working drawing would be
// references into another drawing, lost or pointing elsewhere once the set's
// drawing is saved and opened again.
TEST_F(ProfileAnnotationDrawing, DefaultLabelSetOfAnotherDrawingTakesItsOwnStyles) {
  ZcApDocument* working = zcDocManager->curDocument();
  ZcDbDatabase* other = kxp::testing::OpenDrawing()->database();
  kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);
  // The first drawing is made current and working again, so that the set's drawing and the working
  // one differ when the defaults are created.
  zcDocManager->setCurDocument(working, ZcAp::kNone, true);
  zcdbHostApplicationServices()->setWorkingDatabase(db);
  ASSERT_NE(other, db);
  const ZcDbObjectId otherPVI = kxpfStandardStyleOf(33, other), otherTangent = kxpfStandardStyleOf(34, other);
  ASSERT_FALSE(otherPVI.isNull());
  // If both drawings answered with the same style id, the checks below could not tell which
  // drawing was asked.
  ASSERT_NE(otherPVI, kxpfStandardStyleOf(33, db));

  auto* set = new KxDbProfileLabelSet();
  ZcDbObjectId setId;
  // The set joins the other drawing before createDefault runs, since its database is what tells it
  // whose styles to take.
  ASSERT_EQ(other->addZcDbObject(setId, set), Zcad::eOk);
  set->createDefault();
  ASSERT_EQ(set->count(), 2);
  EXPECT_EQ(set->at(0)->styleId(), otherPVI);
  EXPECT_EQ(set->at(1)->styleId(), otherTangent);
  // The other drawing owns the set by now, so it is closed and not deleted.
  set->close();
}

}  // namespace
