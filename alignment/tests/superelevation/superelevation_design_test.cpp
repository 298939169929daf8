// The alignment's superelevation design: critical stations and their
// relative stations, curves and their station lists, the alignment's
// design with its station queries, the rebuild from the plan, and the
// records inside the alignment's record.
#include "SuperElevationTestSupport.h"

#include <appearance/KxRsPlanEntityTangent.h>
#include <db/MemoryDwgFiler.h>
#include <ge/GeTol.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using CS = KxRsSuperElevationCriticalStation;
using agkit::BuildPlan;
using agkit::CountEvents;
using agkit::StationOfType;
using agkit::Stations;

double Tol() { return ZcGeContext::gTol.equalPoint(); }

CS At(const KxRsSuperElevationCurve* curve, CS::StationType type, double station) {
  CS s(curve);
  s.setStationType(type);
  s.setStation(station);
  return s;
}

// The stored (relative) station of a record, as its record gives it.
double StoredStation(const CS& s) {
  kxp::MemoryDwgFiler f;
  s.dwgOutFields(&f);
  f.rewind();
  std::uint32_t version = 0;
  double stored = 0.0;
  f.readUInt32(&version);
  f.readDouble(&stored);
  return stored;
}

std::vector<double> Values(const CS& s) {
  return {s.gradeLaneInsideLeft(),      s.gradeLaneOutsideLeft(),      s.gradeLaneInsideRight(),
          s.gradeLaneOutsideRight(),    s.gradeShoulderInsideLeft(),   s.gradeShoulderOutsideLeft(),
          s.gradeShoulderInsideRight(), s.gradeShoulderOutsideRight(), s.widthLaneInsideLeft(),
          s.widthLaneOutsideLeft(),     s.widthLaneInsideRight(),      s.widthLaneOutsideRight(),
          s.widthShoulderInsideLeft(),  s.widthShoulderOutsideLeft(),  s.widthShoulderInsideRight(),
          s.widthShoulderOutsideRight()};
}

// The calculation's own removal of one side's stations.
struct Exposed : KxRsSuperElevationCurve {
  Exposed() : KxRsSuperElevationCurve(nullptr) {}
  using KxRsSuperElevationCurve::removeStationsOnEnd;
  using KxRsSuperElevationCurve::removeStationsOnStart;
};

void RemoveStations(KxRsSuperElevationCurve* curve) {
  while (curve->count() > 0) curve->removeAt(curve->at(0).station());
}

class Design : public agkit::SuperElevationFixture {
protected:
  void calculate(const std::vector<std::string>& plan) {
    BuildPlan(m_alignment.plan(), plan);
    KxRsSuperElevationCurve p = NormParameters();
    design().calculate(&p);
  }
  KxRsSuperElevation& design() { return m_alignment.superElevation(); }
  int numberAt(int index) { return m_alignment.plan().at(index)->number(); }

  // Curve A (left, 100 to 200) and curve B (right, 300 to 400), each with
  // its full superelevation at the ends of its element, B with a section of
  // its own (lanes 4 m at 0.04, shoulders at 0.06).
  void twoCurves() {
    calculate({"T100", "L200/100", "T100", "R300/100", "T100"});
    ASSERT_EQ(design().count(), 2);
    m_a = design().atIndex(0);
    m_b = design().atIndex(1);
    m_b->setLaneLeftNormalWidth(4.0);
    m_b->setLaneRightNormalWidth(4.0);
    m_b->setLaneLeftNormalGrade(0.04);
    m_b->setLaneRightNormalGrade(0.04);
    m_b->setShoulderLeftNormalGrade(0.06);
    m_b->setShoulderRightNormalGrade(0.06);
    for (KxRsSuperElevationCurve* curve : {m_a, m_b}) {
      RemoveStations(curve);
      const double start = curve == m_a ? 100 : 300;
      CS full = curve->createDefaultCriticalStation();
      full.setGradeLaneOutsideLeft(0.05);
      full.setStationType(CS::kFullSuperElevation);
      full.setStation(start);
      curve->append(full);
      full.setStationType(CS::kFullSuperElevationEnd);
      full.setGradeLaneOutsideLeft(0.07);
      full.setStation(start + 100);
      curve->append(full);
    }
  }

  KxDbAlignment m_alignment;
  KxRsSuperElevationCurve* m_a = nullptr;
  KxRsSuperElevationCurve* m_b = nullptr;
};

// --- critical stations ---

TEST_F(Design, CriticalStationsFollowTheirPlanElement) {
  twoCurves();
  EXPECT_EQ(CS().station(), 0.0);
  CS free;
  free.setStation(12.5);
  EXPECT_EQ(free.station(), 12.5);

  CS start = At(m_a, CS::kRunoffStart, 80);
  EXPECT_NEAR(StoredStation(start), -20, 1e-9);
  CS end = At(m_a, CS::kOneSidedEnd, 220);
  EXPECT_NEAR(StoredStation(end), 20, 1e-9);
  end.setStationType(CS::kRunoffStart);
  EXPECT_NEAR(end.station(), 120, 1e-9);
  // The element moves along: the records keep their place on it. The chain
  // stays closed, since the plan stations an element by its start point.
  KxRsPlanEntity* first = m_alignment.plan().at(0);
  const ZcGePoint2d oldEnd = first->endPoint(0);
  static_cast<KxRsPlanEntityTangent*>(first)->setLength(110, 0);
  const ZcGeVector2d shift = first->endPoint(0) - oldEnd;
  for (int i = 1; i < m_alignment.plan().count(); ++i) m_alignment.plan().at(i)->move(shift);
  EXPECT_NEAR(start.station(), 90, 1e-9);
  EXPECT_NEAR(At(m_a, CS::kOneSidedEnd, 0).station() - StoredStation(At(m_a, CS::kOneSidedEnd, 0)), 210, 1e-9);
  // Without the element the stored value stands.
  m_a->setAlignCurveNumber(-1);
  EXPECT_NEAR(start.station(), -20, 1e-9);
  m_a->setAlignCurveNumber(numberAt(1));
  m_alignment.plan().removeAt(1);
  EXPECT_NEAR(start.station(), -20, 1e-9);
}

TEST_F(Design, CriticalStationRecordRoundTrips) {
  twoCurves();
  CS s = At(m_b, CS::kHighLaneLevelEnd, 433.25);
  const double values[] = {-0.1, 0.2, -0.3, 0.4, -0.5, 0.6, -0.7, 0.8, 1, 2, 3, 4, 5, 6, 7, 8};
  s.setGradeLaneInsideLeft(values[0]);
  s.setGradeLaneOutsideLeft(values[1]);
  s.setGradeLaneInsideRight(values[2]);
  s.setGradeLaneOutsideRight(values[3]);
  s.setGradeShoulderInsideLeft(values[4]);
  s.setGradeShoulderOutsideLeft(values[5]);
  s.setGradeShoulderInsideRight(values[6]);
  s.setGradeShoulderOutsideRight(values[7]);
  s.setWidthLaneInsideLeft(values[8]);
  s.setWidthLaneOutsideLeft(values[9]);
  s.setWidthLaneInsideRight(values[10]);
  s.setWidthLaneOutsideRight(values[11]);
  s.setWidthShoulderInsideLeft(values[12]);
  s.setWidthShoulderOutsideLeft(values[13]);
  s.setWidthShoulderInsideRight(values[14]);
  s.setWidthShoulderOutsideRight(values[15]);
  s.setSmoothCurveLength(3.5);
  s.setDirection(-1);
  const auto bytes = agkit::Filed(s);
  EXPECT_EQ(bytes.size(), 4u + 18 * 8 + 4 + 4);
  CS read(m_b);
  ASSERT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  EXPECT_EQ(Values(read), std::vector<double>(std::begin(values), std::end(values)));
  EXPECT_NEAR(read.station(), 433.25, 1e-9);
  EXPECT_EQ(read.smoothCurveLength(), 3.5);
  EXPECT_EQ(read.stationType(), CS::kHighLaneLevelEnd);
  EXPECT_EQ(read.direction(), -1);
  EXPECT_EQ(read.superElevationCurve(), m_b);

  auto newer = bytes;
  newer[0] = 2;
  CS untouched(m_b);
  untouched.setSmoothCurveLength(9);
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(untouched.smoothCurveLength(), 9);
  // Version 0 holds nothing more: the fields stay.
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, std::vector<std::uint8_t>{0, 0, 0, 0}), Zcad::eOk);
  EXPECT_EQ(untouched.smoothCurveLength(), 9);
  // A record cut in its direction keeps what was read before the cut.
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 3);
  EXPECT_NE(kxp::testing::readBytesInto(untouched, cut), Zcad::eOk);
  EXPECT_EQ(untouched.smoothCurveLength(), 3.5);
  EXPECT_EQ(Values(untouched), std::vector<double>(std::begin(values), std::end(values)));
  EXPECT_EQ(untouched.stationType(), CS::kHighLaneLevelEnd);
}

// --- curves ---

TEST_F(Design, NewCurveDefaultsAndParameterState) {
  const KxRsSuperElevationCurve c(nullptr);
  EXPECT_EQ(agkit::IdentifierOf(c), 0u);
  EXPECT_EQ(c.alignCurveNumber(), -1);
  EXPECT_TRUE(c.name().IsEmpty());
  EXPECT_TRUE(c.tableSuperElevationName().IsEmpty());
  EXPECT_EQ(c.laneLeftCount(), 2);
  EXPECT_EQ(c.laneRightCount(), 2);
  EXPECT_EQ(c.laneLeftNormalWidth(), 5.0);
  EXPECT_EQ(c.laneRightNormalGrade(), 0.02);
  EXPECT_EQ(c.shoulderLeftNormalWidth(), 5.0);
  EXPECT_EQ(c.shoulderRightNormalGrade(), 0.04);
  EXPECT_EQ(c.startUserLength(), 10.0);
  EXPECT_EQ(c.endUserLength(), 10.0);
  EXPECT_EQ(c.startShift(), 0.0);
  EXPECT_EQ(c.useSmoothCurves() + c.isCalculated() + c.useUserLengthOnStart() + c.useUserLengthOnEnd() +
                c.useWidthChangingForOutsideLine(),
            0);
  EXPECT_EQ(c.count(), 0);
  EXPECT_EQ(c.stationStart(), 0.0);
  EXPECT_EQ(c.stationEnd(), 0.0);
  const CS normal = c.createDefaultCriticalStation();
  EXPECT_EQ(Values(normal), (std::vector<double>{-0.02, -0.02, -0.02, -0.02, -0.04, -0.04, -0.04, -0.04, 10, 10, 10, 10,
                                                 5, 5, 5, 5}));
  EXPECT_EQ(normal.direction(), 0);
  EXPECT_EQ(normal.superElevationCurve(), &c);

  calculate({"T200", "R400/150", "T300"});
  KxRsSuperElevationCurve* curve = design().first();
  ASSERT_EQ(curve->isCalculated(), 1);
  curve->setLaneLeftCount(3);
  curve->setName(CString(L"моя"));
  EXPECT_EQ(curve->isCalculated(), 1);
  curve->setStartShift(1.0);
  EXPECT_EQ(curve->isCalculated(), 0);

  // A copy: its own stations, pointing at it.
  const KxRsSuperElevationCurve copy(*curve);
  ASSERT_EQ(copy.count(), curve->count());
  for (int i = 0; i < copy.count(); ++i) {
    EXPECT_EQ(copy.at(i).superElevationCurve(), &copy);
    EXPECT_EQ(copy.at(i).station(), curve->at(i).station());
  }
  EXPECT_EQ(copy.name(), CString(L"моя"));
  EXPECT_EQ(copy.laneLeftCount(), 3);
}

TEST_F(Design, StationListKeepsOrderAndOneStationPerType) {
  twoCurves();
  KxRsSuperElevationCurve* c = m_a;
  RemoveStations(c);
  c->append(At(c, CS::kRunoffStart, 50));
  c->append(At(c, CS::kHighLaneLevel, 70));
  c->append(At(c, CS::kFullSuperElevation, 100));
  ASSERT_EQ(c->count(), 3);
  // A second type 3: the first goes, the new one takes its own place.
  EXPECT_EQ(c->append(At(c, CS::kRunoffStart, 80)), 1);
  EXPECT_EQ(Stations(*c), (std::vector<std::pair<int, double>>{{4, 70}, {3, 80}, {7, 100}}));
  // An equal station replaces, a hair away inserts.
  EXPECT_EQ(c->append(At(c, CS::kDefault, 80)), 1);
  EXPECT_EQ(c->count(), 3);
  c->append(At(c, CS::kDefault, 80 + 1e-12));
  EXPECT_EQ(c->count(), 4);
  // 0, 10 and 110 may repeat.
  c->append(At(c, CS::kAddedStart, 90));
  c->append(At(c, CS::kAddedStart, 95));
  c->append(At(c, CS::kAddedEnd, 150));
  c->append(At(c, CS::kAddedEnd, 160));
  c->append(At(c, CS::kEndSide, 170));
  EXPECT_EQ(c->count(), 9);
  EXPECT_EQ(c->findCriticalStationByType(CS::kAddedEnd), 7 - 1);
  EXPECT_EQ(c->findCriticalStationByStation(95), 4);
  c->removeAt(95);
  c->removeAt(12345);
  EXPECT_EQ(c->count(), 8);
  Exposed copy;
  static_cast<KxRsSuperElevationCurve&>(copy) = *c;
  copy.removeStationsOnStart();
  EXPECT_EQ(Stations(copy), (std::vector<std::pair<int, double>>{{110, 150}, {110, 160}, {100, 170}}));
  static_cast<KxRsSuperElevationCurve&>(copy) = *c;
  copy.removeStationsOnEnd();
  EXPECT_EQ(copy.count(), 6);
  EXPECT_EQ(copy.at(copy.count() - 1).stationType(), CS::kEndSide);
}

TEST_F(Design, InterpolatesInsideTheListOnly) {
  twoCurves();
  KxRsSuperElevationCurve* c = m_a;
  const double t = Tol();
  CS r;
  r.setStationType(CS::kAddedStart);
  ASSERT_EQ(c->createInterpolatedCriticalStation(150, r), 1);
  EXPECT_NEAR(r.gradeLaneOutsideLeft(), 0.06, 1e-12);
  EXPECT_NEAR(r.station(), 150, 1e-9);
  EXPECT_EQ(r.stationType(), CS::kAddedStart);
  EXPECT_EQ(r.direction(), -1);
  EXPECT_EQ(r.superElevationCurve(), c);
  // Just below the first station: extrapolated a little; further: nothing.
  ASSERT_EQ(c->createInterpolatedCriticalStation(100 - 0.5 * t, r), 1);
  EXPECT_NEAR(r.gradeLaneOutsideLeft(), 0.05 - 0.02 * 0.5 * t / 100, 1e-15);
  CS kept;
  kept.setSmoothCurveLength(7);
  EXPECT_EQ(c->createInterpolatedCriticalStation(100 - 2 * t, kept), 0);
  EXPECT_EQ(kept.smoothCurveLength(), 7);
  // On the first station: a copy of it, its type too; on a later one its
  // values with the caller's type.
  CS onFirst;
  ASSERT_EQ(c->createInterpolatedCriticalStation(100, onFirst), 1);
  EXPECT_EQ(onFirst.stationType(), CS::kFullSuperElevation);
  CS onLast;
  onLast.setStationType(CS::kAddedEnd);
  ASSERT_EQ(c->createInterpolatedCriticalStation(200, onLast), 1);
  EXPECT_EQ(onLast.stationType(), CS::kAddedEnd);
  EXPECT_NEAR(onLast.gradeLaneOutsideLeft(), 0.07, 1e-12);
  // The first two stations at one place bound nothing: a failure, nothing
  // made.
  c->append(At(c, CS::kHighLaneLevel, 140));
  c->at(1) = At(c, CS::kHighLaneLevel, 100);  // list: 7@100, 4@100, 101@200
  agkit::RaisedEvents().clear();
  CS none;
  EXPECT_EQ(c->createInterpolatedCriticalStation(100, none), 0);
  EXPECT_EQ(CountEvents(KxSt::kEventError), 1);
}

TEST_F(Design, CurvesAreNamedByTheirPlaceInThePlan) {
  BuildPlan(m_alignment.plan(), {"T50", "R400/50", "SR20", "R400/50", "SR20", "T50", "L300/50"});
  KxRsSuperElevationCurve c(nullptr);
  design().append(new KxRsSuperElevationCurve(nullptr));
  design().setOwnerDbObject(&m_alignment);
  KxRsSuperElevationCurve* third = design().first();
  third->setAlignCurveNumber(numberAt(6));
  third->createName();
  EXPECT_EQ(third->name(), CString(L"Кривая 3"));
  third->setAlignCurveNumber(999);
  third->createName();
  EXPECT_EQ(third->name(), CString(L"Кривая 4"));
  c.createName();  // no alignment: the name stays
  EXPECT_TRUE(c.name().IsEmpty());
}

// --- the alignment's design: queries ---

TEST_F(Design, EmptyDesignAnswersTheNormalSection) {
  BuildPlan(m_alignment.plan(), {"T100"});
  EXPECT_EQ(design().stationStart(), -1.0);
  EXPECT_EQ(design().stationEnd(), -1.0);
  for (const CS& s : {design().criticalDefaultAt(50), design().criticalInterpolatedAt(50)}) {
    EXPECT_EQ(s.direction(), 0);
    EXPECT_EQ(s.superElevationCurve(), nullptr);
    EXPECT_NEAR(s.gradeLaneOutsideLeft(), -0.02, 1e-12);
  }
  EXPECT_EQ(design().appendInterpolatedCriticalStation(50), 0);
}

TEST_F(Design, AnswersInsideBeforeBetweenAndAfterTheCurves) {
  twoCurves();
  const CS normalA = m_a->createDefaultCriticalStation();
  const CS normalB = m_b->createDefaultCriticalStation();
  // Between the curves: lanes blended half way, shoulders of A, on A.
  for (const CS& s : {design().criticalDefaultAt(250), design().criticalInterpolatedAt(250)}) {
    EXPECT_NEAR(s.gradeLaneOutsideLeft(), (-0.02 - 0.04) / 2, 1e-12);
    EXPECT_NEAR(s.gradeLaneInsideRight(), (-0.02 - 0.04) / 2, 1e-12);
    EXPECT_NEAR(s.widthLaneOutsideRight(), (10.0 + 8.0) / 2, 1e-12);
    EXPECT_NEAR(s.gradeShoulderOutsideLeft(), -0.04, 1e-12);
    EXPECT_EQ(s.superElevationCurve(), m_a);
    EXPECT_EQ(s.ownerDbObject(), nullptr);
    // The station is the blend of the two normal sections' stations, the
    // starts of the curves' elements (100 and 300), not the one asked for.
    EXPECT_NEAR(s.station(), 200, 1e-9);
    EXPECT_EQ(s.direction(), 0);  // the tangent that starts at 200
  }
  const CS quarter = design().criticalInterpolatedAt(225);
  EXPECT_NEAR(quarter.gradeLaneOutsideLeft(), -0.02 * 0.75 - 0.04 * 0.25, 1e-12);
  EXPECT_NEAR(quarter.station(), 150, 1e-9);
  EXPECT_EQ(quarter.direction(), -1);  // on curve A, which turns left
  // Before the first curve and after the last: their normal sections.
  const CS before = design().criticalInterpolatedAt(50);
  EXPECT_EQ(Values(before), Values(normalA));
  EXPECT_EQ(before.superElevationCurve(), m_a);
  EXPECT_EQ(before.direction(), -1);
  const CS after = design().criticalDefaultAt(450);
  EXPECT_EQ(Values(after), Values(normalB));
  EXPECT_EQ(after.direction(), 1);
  // Inside: the normal section at the station, or the interpolated one.
  const CS normal = design().criticalDefaultAt(150);
  EXPECT_EQ(Values(normal), Values(normalA));
  EXPECT_NEAR(normal.station(), 150, 1e-9);
  EXPECT_EQ(normal.ownerDbObject(), &m_alignment);
  EXPECT_NEAR(design().criticalInterpolatedAt(150).gradeLaneOutsideLeft(), 0.06, 1e-12);
  // The tolerance belongs to the curve.
  EXPECT_NEAR(design().criticalInterpolatedAt(300 - Tol()).gradeLaneOutsideLeft(), 0.05, 1e-9);
  EXPECT_EQ(design().stationStart(), 100.0);
  EXPECT_EQ(design().stationEnd(), 400.0);
}

TEST_F(Design, AddsInterpolatedStationsToTheirHalf) {
  twoCurves();
  const double middle = 150.0;
  ASSERT_EQ(design().appendInterpolatedCriticalStation(middle), 1);
  EXPECT_NE(m_a->findCriticalStationByType(CS::kAddedStart), -1);
  ASSERT_EQ(design().appendInterpolatedCriticalStation(std::nextafter(middle, 1e9)), 1);
  EXPECT_NE(m_a->findCriticalStationByType(CS::kAddedEnd), -1);
  // Between the curves the station goes to the earlier one.
  ASSERT_EQ(design().appendInterpolatedCriticalStation(250), 1);
  EXPECT_EQ(Stations(*m_a).back(), std::make_pair(110, 250.0));
  EXPECT_EQ(m_b->count(), 2);
}

TEST_F(Design, CurveListOperations) {
  twoCurves();
  const std::uint32_t counter = agkit::CounterOf(design());
  EXPECT_EQ(design().atNumber(numberAt(3)), m_b);
  EXPECT_EQ(design().atNumber(12345), nullptr);
  design().removeAtNumber(12345);
  EXPECT_EQ(design().count(), 2);
  EXPECT_EQ(m_a->count(), 2);
  // A curve that starts where B starts goes before it.
  auto* twin = new KxRsSuperElevationCurve(*m_b);
  design().append(twin);
  EXPECT_EQ(design().atIndex(1), twin);
  EXPECT_EQ(agkit::IdentifierOf(*twin), counter);
  EXPECT_EQ(agkit::CounterOf(design()), counter + 1);
  EXPECT_EQ(twin->prev(), m_a);
  EXPECT_EQ(m_a->next(), twin);
  EXPECT_EQ(m_b->next(), nullptr);
  design().removeAtIndex(1);
  design().removeAtIndex(7);
  EXPECT_EQ(design().count(), 2);
  design().removeFirst();
  EXPECT_EQ(design().first(), m_b);
  design().removeAll();
  EXPECT_EQ(design().count(), 0);
  design().removeLast();
  EXPECT_EQ(agkit::CounterOf(design()), counter + 1);
}

// Removing the first or the last curve by its element's number marks the
// alignment's start and end on the curve that remains.
TEST_F(Design, RemovingAnEndCurveMarksTheAlignmentEnds) {
  twoCurves();
  const std::vector<std::pair<int, double>> before = Stations(*m_b);
  design().removeAtNumber(numberAt(1));
  ASSERT_EQ(design().count(), 1);
  const std::vector<std::pair<int, double>> expected = {
      {CS::kAlignmentStart, 0.0}, before[0], before[1], {CS::kAlignmentEnd, 500.0}};
  EXPECT_EQ(Stations(*m_b), expected);
  design().removeAtNumber(12345);
  EXPECT_EQ(Stations(*m_b), expected);
}

// A station belongs to the first curve, in list order, whose stations reach
// it, even when a later curve ends before it.
TEST_F(Design, OverlappingCurvesAnswerTheFirstCurveThatHoldsTheStation) {
  twoCurves();
  CS added = m_a->createDefaultCriticalStation();
  added.setStationType(CS::kAddedEnd);
  added.setStation(350);
  m_a->append(added);
  m_b->removeAt(400);
  ASSERT_EQ(design().stationEnd(), 300.0);
  const CS s = design().criticalInterpolatedAt(340);
  EXPECT_EQ(s.superElevationCurve(), m_a);
  EXPECT_NEAR(s.gradeLaneOutsideLeft(), 0.07 + (-0.02 - 0.07) * 140 / 150, 1e-12);
  EXPECT_EQ(design().criticalDefaultAt(340).superElevationCurve(), m_a);
  EXPECT_EQ(design().criticalInterpolatedAt(360).superElevationCurve(), m_b);
}

// The queries against a walk over every curve as the design describes it.
TEST_F(Design, QueriesAnswerAsAWalkOverTheCurves) {
  editNorm([](KxAgTableSuperElevation& t) { t.setMinTangentLengthSameDir(20); });
  std::vector<std::string> plan = {"T100"};
  for (int i = 0; i < 24; ++i) {
    plan.push_back((i % 3 == 0 ? "L" : "R") + std::to_string(250 + 40 * (i % 5)) + "/" +
                   std::to_string(60 + 10 * (i % 4)));
    plan.push_back("T" + std::to_string(i % 4 == 0 ? 25 : 140 + 30 * (i % 3)));
  }
  calculate(plan);
  ASSERT_GT(design().count(), 20);
  // A curve whose calculation gave nothing sits among the others.
  RemoveStations(design().atIndex(7));
  const double t = Tol();
  const int n = design().count();
  for (double x = -5; x < m_alignment.plan().length() + 5; x += 3.7) {
    int place = -1;
    bool inside = false;
    for (int i = 0; i < n && place < 0; ++i) {
      const KxRsSuperElevationCurve* k = design().atIndex(i);
      if (k->stationStart() - t <= x && x <= k->stationEnd() + t) {
        place = i;
        inside = true;
      } else if (x < k->stationStart() + t || i == n - 1) {
        place = i;
      }
    }
    CS expected;
    const KxRsSuperElevationCurve* k = design().atIndex(place);
    if (inside) {
      if (k->createInterpolatedCriticalStation(x, expected) == 0) expected = design().criticalInterpolatedAt(-1e9);
    } else if (place > 0 && x < k->stationStart()) {
      const KxRsSuperElevationCurve* before = design().atIndex(place - 1);
      const CS a = before->createDefaultCriticalStation();
      const CS b = k->createDefaultCriticalStation();
      const double g = (x - before->stationEnd()) / (k->stationStart() - before->stationEnd());
      expected = a;
      expected.setGradeLaneOutsideLeft((1 - g) * a.gradeLaneOutsideLeft() + g * b.gradeLaneOutsideLeft());
      expected.setWidthLaneOutsideRight((1 - g) * a.widthLaneOutsideRight() + g * b.widthLaneOutsideRight());
      expected.setStation((1 - g) * a.station() + g * b.station());
    } else {
      expected = k->createDefaultCriticalStation();
    }
    const CS got = design().criticalInterpolatedAt(x);
    ASSERT_EQ(got.superElevationCurve(), expected.superElevationCurve()) << x;
    EXPECT_NEAR(got.station(), expected.station(), 1e-9) << x;
    EXPECT_NEAR(got.gradeLaneOutsideLeft(), expected.gradeLaneOutsideLeft(), 1e-12) << x;
    EXPECT_NEAR(got.widthLaneOutsideRight(), expected.widthLaneOutsideRight(), 1e-12) << x;
  }
}

// --- rebuilding ---

TEST_F(Design, RebuildKeepsCurvesThatApply) {
  calculate({"T100", "SR40", "SR40", "T100"});
  EXPECT_EQ(design().count(), 0);
  // A radius beyond the table's largest: no curve at all.
  calculate({"T200", "R4000/150", "T300", "R400/150", "T200"});
  ASSERT_EQ(design().count(), 1);
  EXPECT_EQ(design().first()->alignCurveNumber(), numberAt(3));
  EXPECT_EQ(design().first()->name(), CString(L"Кривая 2"));

  // The table shrinks below the curve's radius: clearEmpty takes it out.
  agkit::RaisedEvents().clear();
  KxRsSuperElevationCurve* curve = design().first();
  curve->setTableSuperElevationName(CString(L"nowhere"));
  design().clearEmpty();
  EXPECT_EQ(design().count(), 1) << "without its table only a lost element removes a curve";
  curve->setTableSuperElevationName(CString(L"Norm"));
  auto& grades = manager()->getTable(CString(L"Norm"))->superElevationGradeArray();
  grades.removeAll();
  grades.append(KxAgTableSuperElevation::SuperElevationGrade(300, 0.06));
  design().clearEmpty();
  EXPECT_EQ(design().count(), 0);
  ASSERT_EQ(CountEvents(KxSt::kEventWarning, L"Кривая Кривая 2 удалена из виража"), 1);
  EXPECT_NE(agkit::RaisedEvents().back().text2.Find(L"ее радиус превышает максимально допустимый"), -1);

  // The element goes: so does its curve.
  calculate({"T200", "R400/150", "T300", "R400/150", "T200"});
  ASSERT_EQ(design().count(), 2);
  agkit::RaisedEvents().clear();
  m_alignment.plan().removeLast();
  m_alignment.plan().removeLast();
  design().clearEmpty();
  ASSERT_EQ(design().count(), 1);
  EXPECT_EQ(CountEvents(KxSt::kEventWarning, L"Кривая Кривая 2 удалена из виража"), 1);
  EXPECT_NE(agkit::RaisedEvents().back().text2.Find(L"ее более не существует в трассе"), -1);
  EXPECT_FALSE(agkit::RaisedEvents().back().hasPoint);
}

// The names the rebuild gives, against each curve naming itself again: the
// circular elements ahead of its element, past a curve too flat for a design,
// and up to a tangent ahead that was given the same number (the first element
// of a number counts).
TEST_F(Design, RebuildNamesCurvesAsTheyNameThemselves) {
  calculate({"T200", "R400/150", "T300", "R4000/150", "T300", "L300/150", "T300", "R400/150", "T200", "L300/150",
             "T200"});
  ASSERT_EQ(design().count(), 4);
  m_alignment.plan().at(2)->setNumber(numberAt(7));
  KxRsSuperElevationCurve p = NormParameters();
  design().calculate(&p);
  ASSERT_EQ(design().count(), 4);
  std::vector<std::wstring> names;
  for (int i = 0; i < design().count(); ++i) {
    KxRsSuperElevationCurve* curve = design().atIndex(i);
    const CString given = curve->name();
    curve->createName();
    EXPECT_EQ(given, curve->name()) << "curve " << i;
    names.emplace_back(given.GetString());
  }
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Кривая 1", L"Кривая 3", L"Кривая 2", L"Кривая 5"}));
}

TEST_F(Design, RebuildReportsOverlappingRunoffsOnce) {
  editNorm([](KxAgTableSuperElevation& t) { t.setMinTangentLengthSameDir(50); });
  const std::vector<std::string> plan = {"T200", "R400/100", "T80", "R400/100", "T200"};
  agkit::RaisedEvents().clear();
  calculate(plan);
  ASSERT_EQ(design().count(), 2);
  const KxRsSuperElevationCurve* first = design().atIndex(0);
  const KxRsSuperElevationCurve* second = design().atIndex(1);
  ASSERT_GT(first->stationEnd(), second->stationStart());
  EXPECT_EQ(CountEvents(KxSt::kEventWarning, L"Наложение виражей Кривая 1 и Кривая 2"), 1);
  EXPECT_EQ(CountEvents(KxSt::kEventWarning), 1);

  struct Case {
    std::vector<int> indexes;
    const wchar_t* text;
  } cases[] = {{{3}, L"Наложение виражей Кривая 1 и Кривая 2"},
               {{1}, L"Наложение виражей Кривая 2 и Кривая 1"},
               {{1, 3}, L"Наложение виражей Кривая 1 и Кривая 2"}};
  for (const Case& c : cases) {
    agkit::RaisedEvents().clear();
    ZcArray<int> indexes;
    for (int i : c.indexes) indexes.append(i);
    design().refresh(indexes, 0, nullptr);
    EXPECT_EQ(CountEvents(KxSt::kEventWarning), 1) << c.indexes.size();
    EXPECT_EQ(CountEvents(KxSt::kEventWarning, c.text), 1) << c.indexes.size();
    // Reported at the middle of the chord of the refreshed curve's element,
    // with the text twice.
    const agkit::RaisedEvent& e = agkit::RaisedEvents().back();
    const KxRsPlanEntity* element = m_alignment.plan().at(c.indexes.back());
    ASSERT_TRUE(e.hasPoint);
    EXPECT_NEAR(e.point.x, (element->startPoint(0).x + element->endPoint(0).x) / 2, 1e-9);
    EXPECT_NEAR(e.point.y, (element->startPoint(0).y + element->endPoint(0).y) / 2, 1e-9);
    EXPECT_EQ(e.text2, e.text);
  }

  // Element numbers that are not the plan indexes: the next curve is
  // passed over only when its element's index is among those refreshed.
  std::vector<std::string> shifted = plan;
  shifted.insert(shifted.begin(), "T50");
  BuildPlan(m_alignment.plan(), shifted);
  m_alignment.plan().removeAt(0);
  KxRsSuperElevationCurve p = NormParameters();
  design().calculate(&p);
  ASSERT_EQ(design().count(), 2);
  ASSERT_NE(numberAt(3), 3);
  agkit::RaisedEvents().clear();
  ZcArray<int> firstAndNumberOfSecond;
  firstAndNumberOfSecond.append(1);
  firstAndNumberOfSecond.append(numberAt(3));
  design().refresh(firstAndNumberOfSecond, 0, nullptr);
  EXPECT_EQ(CountEvents(KxSt::kEventWarning, L"Наложение виражей Кривая 2 и Кривая 1"), 1);
}

TEST_F(Design, RefreshReplacesOrKeepsParameters) {
  calculate({"T200", "R400/100", "T300", "R400/100", "T200"});
  KxRsSuperElevationCurve* first = design().atIndex(0);
  first->setLaneLeftNormalWidth(3.5);
  first->setName(CString(L"Первая"));
  ZcArray<int> both;
  both.append(1);
  both.append(3);
  design().refresh(both, 0, nullptr);
  EXPECT_EQ(design().atIndex(0)->laneLeftNormalWidth(), 3.5);
  EXPECT_EQ(design().atIndex(0)->isCalculated(), 1);

  const std::uint32_t counter = agkit::CounterOf(design());
  KxRsSuperElevationCurve parameters = NormParameters();
  parameters.setLaneLeftNormalWidth(4.25);
  design().refresh(both, 1, &parameters);
  ASSERT_EQ(design().count(), 2);
  EXPECT_EQ(agkit::CounterOf(design()), counter);
  EXPECT_EQ(design().atIndex(0)->laneLeftNormalWidth(), 4.25);
  EXPECT_EQ(design().atIndex(0)->name(), CString(L"Первая"));
  EXPECT_EQ(design().atIndex(1)->name(), CString(L"Кривая 2"));
  // Each copy keeps its own identifier: the neighbours are right, and no
  // identifier is handed out.
  EXPECT_NE(agkit::IdentifierOf(*design().atIndex(0)), agkit::IdentifierOf(*design().atIndex(1)));
  EXPECT_EQ(design().atIndex(0)->next(), design().atIndex(1));
  EXPECT_EQ(design().atIndex(1)->prev(), design().atIndex(0));
  EXPECT_EQ(design().atIndex(0)->prev(), nullptr);
}

// --- records ---

TEST_F(Design, DesignRecordsRoundTripAndRefuseNewerVersions) {
  calculate({"T200", "R400/150", "T100", "SL30", "L300/80", "SL30", "T200"});
  ASSERT_EQ(design().count(), 2);
  design().atIndex(1)->setLaneRightCount(3);
  design().atIndex(1)->setRotationPoint(static_cast<KxRsSuperElevationCurve::RotationPoint>(1));
  const auto bytes = agkit::Filed(design());

  KxDbAlignment other;
  BuildPlan(other.plan(), {"T200", "R400/150", "T100", "SL30", "L300/80", "SL30", "T200"});
  ASSERT_EQ(kxp::testing::readBytesInto(other.superElevation(), bytes), Zcad::eOk);
  other.superElevation().setOwnerDbObject(&other);
  EXPECT_EQ(agkit::Filed(other.superElevation()), bytes);
  EXPECT_EQ(agkit::CounterOf(other.superElevation()), agkit::CounterOf(design()));
  ASSERT_EQ(other.superElevation().count(), 2);
  const KxRsSuperElevationCurve* read = other.superElevation().atIndex(1);
  EXPECT_EQ(read->prev(), other.superElevation().atIndex(0));
  EXPECT_EQ(read->laneRightCount(), 3);
  EXPECT_EQ(Stations(*read), Stations(*design().atIndex(1)));
  EXPECT_EQ(read->at(0).superElevationCurve(), read);

  // A copy of the alignment carries its own design.
  const KxDbAlignment copy(m_alignment);
  ASSERT_EQ(copy.superElevation().count(), 2);
  EXPECT_EQ(copy.superElevation().atIndex(0)->alignment(), &copy);
  EXPECT_EQ(Stations(*copy.superElevation().atIndex(1)), Stations(*design().atIndex(1)));

  // Newer versions of the design, a curve and a station: 301, nothing lost.
  auto newer = bytes;
  newer[0] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(other.superElevation(), newer), Zcad::eMakeMeProxy);
  const auto curveBytes = agkit::Filed(*design().atIndex(0));
  auto newerCurve = curveBytes;
  newerCurve[0] = 3;
  KxRsSuperElevationCurve curve(*design().atIndex(1));
  EXPECT_EQ(kxp::testing::readBytesInto(curve, newerCurve), Zcad::eMakeMeProxy);
  EXPECT_EQ(Stations(curve), Stations(*design().atIndex(1)));
  // A record cut short fails and keeps what was read before the cut.
  const std::vector<std::uint8_t> curveCut(curveBytes.begin(), curveBytes.end() - 2);
  EXPECT_NE(kxp::testing::readBytesInto(curve, curveCut), Zcad::eOk);
  EXPECT_EQ(Stations(curve), Stations(*design().atIndex(0)));
  EXPECT_EQ(curve.name(), design().atIndex(0)->name());
  EXPECT_EQ(agkit::Filed(other.superElevation()), bytes);
}

TEST_F(Design, OlderCurveRecordsRead) {
  // Version 1 ends before the lane counts, version 0 after the version.
  KxRsSuperElevationCurve source(nullptr);
  source.setName(CString(L"старая"));
  source.setLaneLeftCount(4);
  auto bytes = agkit::Filed(source);
  bytes.resize(bytes.size() - 8);
  bytes[0] = 1;
  KxRsSuperElevationCurve v1(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(v1, bytes), Zcad::eOk);
  EXPECT_EQ(v1.name(), CString(L"старая"));
  EXPECT_EQ(v1.laneLeftCount(), 2);
  // Version 0 empties the list and reads nothing more.
  const std::vector<std::uint8_t> v0 = {0, 0, 0, 0};
  KxRsSuperElevationCurve zero(nullptr);
  zero.setName(CString(L"как было"));
  zero.append(zero.createDefaultCriticalStation());
  ASSERT_EQ(zero.count(), 1);
  ASSERT_EQ(kxp::testing::readBytesInto(zero, v0), Zcad::eOk);
  EXPECT_EQ(zero.name(), CString(L"как было"));
  EXPECT_EQ(zero.laneLeftCount(), 2);
  EXPECT_EQ(zero.count(), 0);
  // A station of a newer version inside a sound record fails the record
  // rather than reading the fields behind it from the wrong bytes.
  calculate({"T200", "R400/150", "T300"});
  auto withNewerStation = agkit::Filed(*design().first());
  ASSERT_GT(design().first()->count(), 0);
  withNewerStation[16] = 2;  // version, identifier, number, count, then the first station's version
  KxRsSuperElevationCurve target(nullptr);
  EXPECT_EQ(kxp::testing::readBytesInto(target, withNewerStation), Zcad::eMakeMeProxy);
  EXPECT_EQ(target.count(), 0);
}

TEST_F(Design, DamagedDesignRecordsKeepTheCurvesReadBeforeTheDamage) {
  calculate({"T200", "R400/150", "T100", "SL30", "L300/80", "SL30", "T200"});
  ASSERT_EQ(design().count(), 2);
  const auto good = agkit::Filed(design());
  const std::size_t second = 12 + agkit::Filed(*design().atIndex(0)).size();
  KxRsSuperElevationCurve stranger(nullptr);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int curves;
  };
  std::vector<Case> cases;
  cases.push_back({"cut in the second curve", {good.begin(), good.begin() + second + 30}, 2});
  auto count = good;
  count[8] = count[9] = count[10] = count[11] = 0xFF;  // a damaged count: the record ends long before
  cases.push_back({"damaged count", count, 3});
  auto newer = good;
  newer[second] = 3;  // the second curve newer than the reader
  cases.push_back({"newer curve", newer, 2});
  for (const Case& c : cases) {
    KxRsSuperElevation read;
    read.append(new KxRsSuperElevationCurve(stranger));
    EXPECT_NE(kxp::testing::readBytesInto(read, c.bytes), Zcad::eOk) << c.what;
    ASSERT_EQ(read.count(), c.curves) << c.what;
    EXPECT_EQ(agkit::CounterOf(read), agkit::CounterOf(design())) << c.what;
    EXPECT_EQ(read.atIndex(0)->count(), design().atIndex(0)->count()) << c.what;
    EXPECT_EQ(read.atIndex(0)->next(), read.atIndex(1)) << c.what;
  }
  // An alignment record damaged anywhere never stops the host.
  BuildPlan(m_alignment.plan(), {"T200", "R400/150", "T100", "SL30", "L300/80", "SL30", "T200"});
  KxRsSuperElevationCurve p = NormParameters();
  design().calculate(&p);
  const auto record = agkit::Filed(m_alignment);
  const auto [ok, refused] = agkit::Mutate(record, 2000, [&](const std::vector<std::uint8_t>& bad) {
    KxDbAlignment a;
    return kxp::testing::readBytesInto(a, bad);
  });
  EXPECT_GT(refused, static_cast<int>(record.size()) - 1);
  EXPECT_GT(ok, 0);
  KxDbAlignment back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, record), Zcad::eOk);
  EXPECT_EQ(agkit::Filed(back.superElevation()), agkit::Filed(design()));
  EXPECT_EQ(back.superElevation().atIndex(1)->alignment(), &back);
}

// Calls outside what the design serves change nothing: a refresh of an
// index beyond the plan (reading the element there would read past the
// plan's elements and crash), and parameters taken from no template (a null
// template would be read through and crash).
TEST_F(Design, CallsOutsideTheDesignChangeNothing) {
  calculate({"T200", "R400/150", "T300"});
  const std::vector<std::uint8_t> before = agkit::Filed(design());
  ZcArray<int> beyond;
  beyond.append(1 << 28);
  design().refresh(beyond, 1, nullptr);
  EXPECT_EQ(agkit::Filed(design()), before);

  KxRsSuperElevationCurve c(nullptr);
  c.setLaneLeftNormalWidth(3.25);
  c.setTableSuperElevationName(CString(L"своя"));
  c.setParams(nullptr);
  EXPECT_EQ(c.laneLeftNormalWidth(), 3.25);
  EXPECT_EQ(c.tableSuperElevationName(), CString(L"своя"));
}

// A design without an alignment has no plan: no element bears any curve's
// number, so clearEmpty removes every curve.
TEST_F(Design, ClearEmptyWithoutAlignmentRemovesEveryCurve) {
  KxRsSuperElevation detached;
  detached.append(new KxRsSuperElevationCurve(nullptr));
  detached.append(new KxRsSuperElevationCurve(nullptr));
  ASSERT_EQ(detached.count(), 2);
  detached.clearEmpty();
  EXPECT_EQ(detached.count(), 0);
  EXPECT_EQ(CountEvents(KxSt::kEventWarning, L"Кривая "), 2);
}

// A station made for another curve, or for none, keeps its station when it
// is appended. Stored as it was (relative to the other curve's element, or
// as given) it would move by the distance between the elements as soon as
// the list points it at its new curve: in a copy, or read back from a file.
TEST_F(Design, AppendedStationsKeepTheirStation) {
  twoCurves();  // A's element 100 to 200, B's 300 to 400
  CS loose;
  loose.setStationType(CS::kAddedStart);
  loose.setStation(310.0);
  m_b->append(loose);
  m_b->append(At(m_a, CS::kAddedEnd, 390.0));
  const KxRsSuperElevationCurve copy(*m_b);
  const std::vector<std::uint8_t> bytes = agkit::Filed(design());
  KxDbAlignment other;
  BuildPlan(other.plan(), {"T100", "L200/100", "T100", "R300/100", "T100"});
  ASSERT_EQ(kxp::testing::readBytesInto(other.superElevation(), bytes), Zcad::eOk);
  other.superElevation().setOwnerDbObject(&other);
  const KxRsSuperElevationCurve* read = other.superElevation().atIndex(1);
  for (const KxRsSuperElevationCurve* curve : {static_cast<const KxRsSuperElevationCurve*>(m_b), &copy, read}) {
    const int at10 = curve->findCriticalStationByType(CS::kAddedStart);
    const int at110 = curve->findCriticalStationByType(CS::kAddedEnd);
    ASSERT_GE(at10, 0);
    ASSERT_GE(at110, 0);
    EXPECT_NEAR(curve->at(at10).station(), 310.0, 1e-9);
    EXPECT_NEAR(curve->at(at110).station(), 390.0, 1e-9);
  }
}

}  // namespace
