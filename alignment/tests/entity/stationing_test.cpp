// Stationing of the alignment: lengths and stations, the station alignment,
// points and offsets, picket positions, and the station texts built on them.
#include "KxAgStationText.h"
#include "KxDbAlignment.h"

#include "AlignmentTestSupport.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxStValueStation.h>
#include <db/HostApplicationServices.h>

#include <gtest/gtest.h>

namespace {

using agkit::IsUndefined;


TEST(Stationing, DecreasingOrderFromStartStation) {
  KxDbAlignment a;
  agkit::RoadPlan(a.plan());
  a.setStartInternalStation(1000.0);
  a.setStationOrder(KxSt::kStationDecreasing);
  EXPECT_DOUBLE_EQ(a.lengthToStation(250.0), 750.0);
  EXPECT_DOUBLE_EQ(a.stationToLength(750.0), 250.0);
  // The own equations follow the alignment on every request.
  a.setStartInternalStation(2000.0);
  EXPECT_DOUBLE_EQ(a.lengthToStation(250.0), 1750.0);
  EXPECT_DOUBLE_EQ(a.equations().startStation(), 2000.0);
  EXPECT_NEAR(a.equations().length(), a.plan().length(), 1e-9);
}

TEST(Stationing, WithoutStationAlignmentLengthsAndPointsAreTheOwnPlans) {
  KxDbAlignment a;
  agkit::RoadPlan(a.plan());
  for (double length : {-5.0, 0.0, 123.4, 1e6, KxSt::kNoValue}) {
    EXPECT_EQ(a.convertLength(length, 1), length);
    EXPECT_EQ(a.convertLength(length, 0), length);
  }
  const ZcGePoint2d p(150.0, 12.0);
  const ZcGePoint2d so = a.stationOffset(p);
  const ZcGePoint2d back = a.pointLocation(so);
  EXPECT_NEAR(back.x, p.x, 1e-7);
  EXPECT_NEAR(back.y, p.y, 1e-7);
  EXPECT_NEAR(a.degree(120.0), a.plan().degree(120.0), 1e-12);
}

// The own alignment is the road; the station alignment a straight line
// below it, so its stations are the x coordinates plus 50.
class StationAlignmentTest : public ::testing::Test {
protected:
  void SetUp() override {
    agkit::RoadPlan(a.plan());
    agkit::StartAt(a.stationAlignmentPlan(), ZcGePoint2d(-50, -20), 0.0, 600);
    a.setUseStationAlignment(1);
  }
  KxDbAlignment a;
};

TEST_F(StationAlignmentTest, PointLocationInvertsStationOffset) {
  for (const ZcGePoint2d& p : {ZcGePoint2d(10, 3), ZcGePoint2d(60, -4), ZcGePoint2d(95, 0.5)}) {
    const ZcGePoint2d so = a.stationOffset(p);
    ASSERT_FALSE(IsUndefined(so));
    const ZcGePoint2d back = a.pointLocation(so.x, so.y);
    EXPECT_NEAR(back.x, p.x, 1e-6);
    EXPECT_NEAR(back.y, p.y, 1e-6);
  }
  // On the first tangent (y = 0) the own length is x and the offset is
  // measured across the station alignment from the own alignment.
  const ZcGePoint2d so = a.stationOffset(ZcGePoint2d(40, 7));
  EXPECT_NEAR(so.x, 40.0, 1e-7);
  EXPECT_NEAR(std::fabs(so.y), 7.0, 1e-7);
  EXPECT_NEAR(a.convertLength(40.0, 1), 90.0, 1e-7);
  EXPECT_NEAR(a.convertLength(90.0, 0), 40.0, 1e-7);
}

TEST_F(StationAlignmentTest, BeyondTheStationAlignmentThereIsNoValue) {
  // The station alignment starts at x = -50: a length before it has none.
  a.stationAlignmentPlan().removeAll();
  agkit::StartAt(a.stationAlignmentPlan(), ZcGePoint2d(20, -20), 0.0, 50);
  EXPECT_EQ(a.convertLength(5.0, 1), KxSt::kNoValue);
  EXPECT_TRUE(IsUndefined(a.pointLocation(5.0, 1.0)));
  EXPECT_EQ(kxdbConvertLength(500.0, a.plan(), a.stationAlignmentPlan(), 1), KxSt::kNoValue);
  EXPECT_EQ(kxdbConvertLength(500.0, a.plan(), a.stationAlignmentPlan(), 0), KxSt::kNoValue);
  EXPECT_EQ(kxdbStationToString(5.0, &a, 0), CString(L"?????"));
  // Empty copies answer no value.
  a.stationAlignmentPlan().removeAll();
  EXPECT_EQ(a.convertLength(10.0, 1), KxSt::kNoValue);
  EXPECT_TRUE(IsUndefined(a.stationOffset(ZcGePoint2d(10, 0))));
}

TEST_F(StationAlignmentTest, PicketsFollowTheStationAlignment) {
  // The station alignment counts pickets of 20 from its own start; the own
  // picket length is ignored.
  a.setUseStationIndex(1);
  a.setStationIndex(7.0);
  a.setStationAlignmentUseStationIndex(1);
  a.setStationAlignmentStationIndex(20.0);
  a.stationAlignmentEquations().set(0.0, KxSt::kStationIncreasing, 600.0, 0);
  ZcArray<double> lengths;
  a.getStationLength(lengths, 0, 0, 0.0, KxSt::kStationDelimiter100);
  ASSERT_GT(lengths.length(), 3);
  // Picket 60 of the station alignment lies at x = 10 of the own plan.
  bool found = false;
  for (int i = 0; i < lengths.length(); ++i) found = found || std::fabs(lengths[i] - 10.0) < 1e-6;
  EXPECT_TRUE(found);
  // The pickets of the station alignment before the own start do not project.
  EXPECT_EQ(lengths[0], KxSt::kNoValue);
  ZcArray<double> starts, ends, spans;
  EXPECT_EQ(a.getIrregularStation(starts, ends, spans, 1e-6), 1);
}

TEST_F(StationAlignmentTest, IrregularStationsOfAStationAlignmentThatProjectsNowhere) {
  // A station alignment far beyond the road: none of its stations reaches
  // the own plan, the list empties and nothing is appended.
  a.stationAlignmentPlan().removeAll();
  agkit::StartAt(a.stationAlignmentPlan(), ZcGePoint2d(1e5, -20), 0.0, 300);
  a.stationAlignmentEquations().set(0.0, KxSt::kStationIncreasing, 300.0, 0);
  ZcArray<double> lengths;
  ASSERT_NE(a.getStationLength(lengths, 0, 0, 5.0, KxSt::kStationDelimiter100), 0);
  ASSERT_FALSE(lengths.isEmpty());
  for (int i = 0; i < lengths.length(); ++i) EXPECT_EQ(lengths[i], KxSt::kNoValue);
  ZcArray<double> starts, ends, spans;
  starts.append(-1.0);
  EXPECT_EQ(a.getIrregularStation(starts, ends, spans, 1e-6), 1);
  EXPECT_EQ(starts.length(), 1);  // appended to, never cleared
  EXPECT_TRUE(ends.isEmpty());
  EXPECT_TRUE(spans.isEmpty());
}

TEST(Stationing, StepZeroListsNoMinorStations) {
  KxDbAlignment a;
  agkit::RoadPlan(a.plan());
  ZcArray<double> lengths;
  a.getStationLength(lengths, 0, 1, 0.0, KxSt::kStationDelimiter100);
  ASSERT_FALSE(lengths.isEmpty());
  for (int i = 0; i < lengths.length(); ++i) EXPECT_GE(lengths[i], 0.0);
  ZcArray<double> minor;
  a.getStationLength(minor, 0, 1, 20.0, KxSt::kStationDelimiter100);
  EXPECT_GT(minor.length(), lengths.length());
  ZcArray<double> s, e, l;
  EXPECT_EQ(a.getIrregularStation(s, e, l, 1e-6), 0);
}

// --- station text ---

struct CountingCase {
  const char* name;
  int useStationIndex;
  int useStationAlignment;
  int stationAlignmentUseStationIndex;
};

class StationText : public ::testing::TestWithParam<CountingCase> {};

TEST_P(StationText, TextReadsBackToTheLength) {
  const CountingCase c = GetParam();
  KxDbAlignment a;
  agkit::RoadPlan(a.plan());
  a.setStartInternalStation(1000.0);
  a.setUseStationIndex(c.useStationIndex);
  a.setStationIndex(25.0);
  a.setNegativeSymbol(CString(L"минус"));
  if (c.useStationAlignment != 0) {
    agkit::StartAt(a.stationAlignmentPlan(), ZcGePoint2d(-50, -20), 0.0, 600);
    a.stationAlignmentEquations().set(500.0, KxSt::kStationIncreasing, 600.0, 0);
    a.setUseStationAlignment(1);
    a.setStationAlignmentUseStationIndex(c.stationAlignmentUseStationIndex);
    a.setStationAlignmentStationIndex(20.0);
  }
  for (double x : {0.0, 12.34, 75.5, 99.99}) {
    for (int prompt : {1, 0}) {
      const CString text = kxdbStationToString(x, &a, prompt);
      ASSERT_NE(text, CString(L"?????")) << c.name;
      double back = -1.0;
      EXPECT_EQ(kxdbStringToStation(text, back, &a), 1) << c.name << " " << text.GetString();
      EXPECT_NEAR(back, x, 0.006) << c.name << " " << text.GetString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Counting, StationText,
                         ::testing::Values(CountingCase{"equations", 0, 0, 0}, CountingCase{"pickets", 1, 0, 0},
                                           CountingCase{"station alignment", 0, 1, 0},
                                           CountingCase{"station alignment pickets", 1, 1, 1}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(StationTextCases, NoValueAndNegativeLengths) {
  KxDbAlignment a;
  agkit::RoadPlan(a.plan());
  EXPECT_EQ(kxdbStationToString(KxSt::kNoValue, &a, 0), CString(L"?????"));
  EXPECT_EQ(kxdbStationToString(KxSt::kNoValue, &a, 1), CString(L"?????"));
  // A text before the start reads, but is no length of the alignment; the
  // negative length stays in the out argument.
  // Pickets of 20 from station 1000: picket 40 is station 800, 200 before
  // the start.
  a.setStartInternalStation(1000.0);
  a.setUseStationIndex(1);
  a.setStationIndex(20.0);
  double back = 0.0;
  EXPECT_EQ(kxdbStringToStation(CString(L"40+00"), back, &a), 0);
  EXPECT_NEAR(back, -200.0, 1e-9);
  EXPECT_EQ(kxdbStringToStation(CString(L"51+00"), back, &a), 1);
  EXPECT_NEAR(back, 20.0, 1e-9);
  a.setUseStationIndex(0);
  EXPECT_EQ(kxdbStringToStation(CString(L"не пикет"), back, &a), 0);
  // Without an alignment the drawing's format alone reads the text.
  EXPECT_EQ(kxdbStringToStation(CString(L"1+50"), back, nullptr), 1);
  EXPECT_NEAR(back, 150.0, 1e-9);
}

TEST(StationTextCases, DisplayFormatDecidesTheForm) {
  KxDbAlignment a;
  agkit::RoadPlan(a.plan());
  a.setUseStationIndex(1);
  a.setStationIndex(20.0);
  KxStValueStation distance;
  distance.setFormat(KxSt::kStationDistance);
  // A plain-distance format shows the distance although the alignment counts
  // pickets; the format given is not changed.
  const CString plain = kxdbStationToString(45.0, &a, 0, &distance);
  EXPECT_EQ(plain, distance.valueString(45.0));
  EXPECT_EQ(distance.format(), KxSt::kStationDistance);
  KxStValueStation byIndex;
  byIndex.setFormat(KxSt::kStationInterval);
  a.setUseStationIndex(0);
  EXPECT_EQ(kxdbStationToString(45.0, &a, 0, &byIndex), byIndex.valueString(45.0, 20.0, CString(L"-")));
}

// Careless callers: without an alignment there is nothing to count from, and
// a drawing without settings has no station format to clone. Neither may
// take the host down: the placeholder answers the first, the default
// station format stands in for the second.
TEST(StationTextCases, NoAlignmentAndNoDrawingFormat) {
  for (int prompt : {0, 1}) EXPECT_EQ(kxdbStationToString(25.0, nullptr, prompt), CString(L"?????"));
  ZcDbDatabase* working = zcdbHostApplicationServices()->workingDatabase();
  ASSERT_EQ(kxstSettingsValue(KxSt::kValueStation, working, nullptr), nullptr);
  KxDbAlignment a;
  agkit::RoadPlan(a.plan());
  for (int prompt : {0, 1}) {
    const CString text = kxdbStationToString(75.5, &a, prompt);
    ASSERT_NE(text, CString(L"?????"));
    double back = -1.0;
    EXPECT_EQ(kxdbStringToStation(text, back, &a), 1) << text.GetString();
    EXPECT_NEAR(back, 75.5, 0.006) << text.GetString();
  }
}

}  // namespace
