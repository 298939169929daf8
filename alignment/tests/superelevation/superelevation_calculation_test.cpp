// The two-lane road calculation of superelevation curves: the choice of the
// runoff case on each side, the six runoff cases with their stations and
// grades, the widening, the alignment's start and end, and the failures.
#include "SuperElevationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using CS = KxRsSuperElevationCriticalStation;
using agkit::BuildPlan;
using agkit::CountEvents;
using agkit::StationOfType;
using agkit::Stations;

class TwoLane : public agkit::SuperElevationFixture {
protected:
  // The alignment of a plan with its design calculated by the table "Norm".
  void design(const std::vector<std::string>& plan) {
    BuildPlan(m_alignment.plan(), plan);
    KxRsSuperElevationCurve parameters = NormParameters();
    adjust(parameters);
    m_alignment.superElevation().calculate(&parameters);
  }
  virtual void adjust(KxRsSuperElevationCurve&) {}
  KxRsSuperElevation& design() { return m_alignment.superElevation(); }
  // The curve of the plan element at an index.
  const KxRsSuperElevationCurve* curveAt(int index) {
    return design().atNumber(m_alignment.plan().at(index)->number());
  }

  KxDbAlignment m_alignment;
};

TEST_F(TwoLane, FullRunoffOfTheWorkedExample) {
  editNorm([](KxAgTableSuperElevation& t) { t.setMinSuperElevationDist(60); });
  design({"T200", "R400/150", "T300"});
  ASSERT_EQ(design().count(), 1);
  const KxRsSuperElevationCurve& curve = *design().first();
  EXPECT_EQ(curve.name(), CString(L"Кривая 1"));
  EXPECT_EQ(curve.isCalculated(), 1);
  EXPECT_EQ(curve.direction(), 1);
  // Start side 2..7, end side 101..106, and the alignment's ends.
  const std::vector<std::pair<int, double>> expected = {
      {1, 0},     {2, 130},   {3, 140},   {4, 155},   {5, 170},   {6, 185},   {7, 200},
      {101, 350}, {102, 365}, {103, 380}, {104, 395}, {105, 410}, {106, 420}, {107, 650}};
  const auto got = Stations(curve);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, expected[i].first) << i;
    EXPECT_NEAR(got[i].second, expected[i].second, 1e-9) << i;
  }
  // Clockwise: the left side is raised.
  const CS* oneSided = StationOfType(curve, 5);
  EXPECT_NEAR(oneSided->gradeLaneOutsideLeft(), 0.02, 1e-12);
  EXPECT_NEAR(oneSided->gradeLaneOutsideRight(), -0.02, 1e-12);
  EXPECT_NEAR(oneSided->gradeShoulderOutsideRight(), -0.04, 1e-12);
  const CS* full = StationOfType(curve, 7);
  EXPECT_NEAR(full->gradeLaneOutsideLeft(), 0.06, 1e-12);
  EXPECT_NEAR(full->gradeShoulderOutsideLeft(), 0.06, 1e-12);
  EXPECT_NEAR(full->gradeLaneOutsideRight(), -0.06, 1e-12);
  EXPECT_NEAR(full->gradeShoulderOutsideRight(), -0.06, 1e-12);
  // The inside values keep the normal section.
  for (const auto& [type, station] : got) {
    const CS* s = StationOfType(curve, type);
    EXPECT_NEAR(s->gradeLaneInsideLeft(), -0.02, 1e-12);
    EXPECT_NEAR(s->gradeShoulderInsideRight(), -0.04, 1e-12);
  }
  const CS* lowShoulder = StationOfType(curve, 6);
  EXPECT_NEAR(lowShoulder->gradeLaneOutsideLeft(), 0.04, 1e-12);
  EXPECT_NEAR(lowShoulder->gradeShoulderOutsideRight(), -0.04, 1e-12);
  const CS* begin = StationOfType(curve, 2);
  EXPECT_NEAR(begin->gradeShoulderOutsideLeft(), -0.04, 1e-12);
  EXPECT_NEAR(StationOfType(curve, 3)->gradeShoulderOutsideLeft(), -0.02, 1e-12);
  EXPECT_EQ(CountEvents(KxSt::kEventInformation, L"Уклон внутренней обочины меньше уклона виража"), 2);
  EXPECT_EQ(CountEvents(KxSt::kEventInformation, L"Кривая 1: полный отгон виража в начале"), 1);
  EXPECT_EQ(CountEvents(KxSt::kEventError), 0);
  for (const agkit::RaisedEvent& e : agkit::RaisedEvents()) {
    EXPECT_EQ(e.title, CString(L"Вираж"));
    EXPECT_TRUE(e.nullId);
  }
}

TEST_F(TwoLane, SmallSuperelevationKeepsTheLowShoulder) {
  editNorm([](KxAgTableSuperElevation& t) { t.setMinSuperElevationDist(60); });
  design({"T200", "L800/150", "T300"});  // e = 0.03, counter-clockwise
  const KxRsSuperElevationCurve& curve = *design().first();
  EXPECT_EQ(curve.direction(), -1);
  EXPECT_EQ(StationOfType(curve, 6), nullptr);
  EXPECT_EQ(StationOfType(curve, 102), nullptr);
  const CS* full = StationOfType(curve, 7);
  ASSERT_NE(full, nullptr);
  // Counter-clockwise: the right side is raised, the left shoulder stays.
  EXPECT_NEAR(full->gradeLaneOutsideRight(), 0.03, 1e-12);
  EXPECT_NEAR(full->gradeLaneOutsideLeft(), -0.03, 1e-12);
  EXPECT_NEAR(full->gradeShoulderOutsideLeft(), -0.04, 1e-12);
  // d4 = 0.02 * 60 / 0.05, d5 = 0.04 * 60 / 0.05.
  EXPECT_NEAR(StationOfType(curve, 4)->station(), 140 + 24, 1e-9);
  EXPECT_NEAR(StationOfType(curve, 5)->station(), 140 + 48, 1e-9);
  EXPECT_EQ(CountEvents(KxSt::kEventInformation, L"Уклон внутренней обочины"), 0);
}

TEST_F(TwoLane, RunoffLengthByAlignmentStartSpiralAndUser) {
  struct Case {
    const char* what;
    std::vector<std::string> plan;
    bool user;
    double userLength;
    double firstStation;  // of the first runoff station (type 3)
    bool hasBegin;        // type 2 appended
  } cases[] = {
      {"close to the start", {"T40", "R400/100", "T300"}, false, 0, 0.0, false},
      {"after a spiral", {"T100", "SR80", "R400/100", "SR80", "T300"}, false, 0, 100.0, true},
      {"user length over the spiral", {"T100", "SR80", "R400/100", "SR80", "T300"}, true, 30, 150.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editNorm([](KxAgTableSuperElevation& t) { t.setMinSuperElevationDist(60); });
    BuildPlan(m_alignment.plan(), c.plan);
    KxRsSuperElevationCurve p = NormParameters();
    p.setUseUserLengthOnStart(c.user ? 1 : 0);
    p.setStartUserLength(c.userLength);
    design().calculate(&p);
    ASSERT_EQ(design().count(), 1);
    const KxRsSuperElevationCurve& curve = *design().first();
    ASSERT_NE(StationOfType(curve, 3), nullptr);
    EXPECT_NEAR(StationOfType(curve, 3)->station(), c.firstStation, 1e-9);
    EXPECT_EQ(StationOfType(curve, 2) != nullptr, c.hasBegin);
  }
  // A user length longer than the way to the start: only the failure.
  agkit::RaisedEvents().clear();
  BuildPlan(m_alignment.plan(), {"T40", "R400/100", "T300"});
  KxRsSuperElevationCurve p = NormParameters();
  p.setUseUserLengthOnStart(1);
  p.setStartUserLength(50);
  design().calculate(&p);
  const KxRsSuperElevationCurve& curve = *design().first();
  EXPECT_EQ(CountEvents(KxSt::kEventError, L"Выход отгона виража начала за пределы трассы"), 1);
  for (const auto& [type, station] : Stations(curve)) EXPECT_TRUE(type >= 100 || type == 1) << station;
  EXPECT_EQ(curve.isCalculated(), 1);
}

TEST_F(TwoLane, PartialRunoffTowardsAnOppositeCurve) {
  editNorm([](KxAgTableSuperElevation& t) {
    t.setMinSuperElevationDist(40);
    t.setShoulderElevationDistOppositeDir(10);
    t.superElevationGradeArray().removeAll();
    t.superElevationGradeArray().append(KxAgTableSuperElevation::SuperElevationGrade(500, 0.08));
  });
  // A short tangent (below 60) between curves turning opposite ways.
  design({"T100", "L300/100", "T50", "R300/100", "T200"});
  ASSERT_EQ(design().count(), 2);
  const KxRsSuperElevationCurve& second = *curveAt(3);
  // L = 40: level at S0 = 210, type 6 at S0 + dOpp with g = 10 * 0.08 / 40.
  const CS* level = StationOfType(second, 2);
  ASSERT_NE(level, nullptr);
  EXPECT_NEAR(level->station(), 210, 1e-9);
  EXPECT_NEAR(level->gradeLaneOutsideLeft(), 0.0, 1e-12);
  const CS* six = StationOfType(second, 6);
  ASSERT_NE(six, nullptr);
  EXPECT_NEAR(six->station(), 220, 1e-9);
  EXPECT_NEAR(six->gradeLaneOutsideLeft(), 0.02, 1e-12);
  EXPECT_NEAR(six->gradeLaneOutsideRight(), -0.02, 1e-12);
  EXPECT_NEAR(six->gradeShoulderOutsideRight(), -0.04, 1e-12);
  const KxRsSuperElevationCurve& first = *curveAt(1);
  EXPECT_NEAR(StationOfType(first, 102)->station(), 240 - 10, 1e-9);
  EXPECT_NEAR(StationOfType(first, 106)->station(), 240, 1e-9);
  EXPECT_EQ(CountEvents(KxSt::kEventInformation, L"Кривая 2: неполный отгон виража в начале"), 1);
  EXPECT_EQ(CountEvents(KxSt::kEventInformation, L"Кривая 1: неполный отгон виража в конце"), 1);
}

TEST_F(TwoLane, ChoosesTheCaseByTheNeighbours) {
  editNorm([](KxAgTableSuperElevation& t) { t.setMinSuperElevationDist(40); });
  struct Case {
    const char* what;
    std::vector<std::string> plan;
    int curveIndex;
    std::vector<int> startTypes;  // the curve's start-side types, in order
  } cases[] = {
      {"only curve", {"R400/100"}, 0, {0}},
      {"long tangent", {"T200", "R400/100", "T200"}, 1, {2, 3, 4, 5, 6, 7}},
      {"curve, spiral, same way", {"R400/100", "SR40", "R400/100", "T200"}, 2, {7}},
      {"curve, spiral, other way", {"R400/100", "SR40", "L400/100", "T200"}, 2, {}},
      {"short tangent, same way", {"T200", "R400/100", "T90", "R400/100", "T200"}, 3, {3, 7}},
      {"short tangent, spiral, other way", {"R400/100", "T30", "SL40", "L400/100", "T200"}, 3, {2, 6, 7}},
      {"flat curve before", {"T200", "R4000/100", "T50", "R400/100", "T200"}, 3, {2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    design(c.plan);
    const KxRsSuperElevationCurve* curve = curveAt(c.curveIndex);
    ASSERT_NE(curve, nullptr);
    std::vector<int> types;
    for (const auto& [type, station] : Stations(*curve))
      if (type < 100 && type != 1 && type != 8 && type != 9) types.push_back(type);
    EXPECT_EQ(types, c.startTypes);
  }
}

TEST_F(TwoLane, TangentOfTheMinimumLengthIsLongEnough) {
  editNorm([](KxAgTableSuperElevation& t) { t.setMinSuperElevationDist(40); });
  design({"T200", "R400/100", "T100", "R400/100", "T200"});
  const double tangent = m_alignment.plan().at(2)->length(0);
  KxRsSuperElevationCurve* second = design().atNumber(m_alignment.plan().at(3)->number());
  // The tables read by the design, edited in memory (a file keeps only 8
  // decimals), and the curve calculated again.
  KxAgTableSuperElevation* norm = manager()->getTable(CString(L"Norm"));
  struct Case {
    double minimum;
    std::vector<int> startTypes;
  } cases[] = {{tangent, {2, 3, 4, 5, 6, 7}}, {std::nextafter(tangent, 1e9), {3, 7}}};
  for (const Case& c : cases) {
    norm->setMinTangentLengthSameDir(c.minimum);
    second->calculate(1, 1);
    std::vector<int> types;
    for (const auto& [type, station] : Stations(*second))
      if (type < 100) types.push_back(type);
    EXPECT_EQ(types, c.startTypes) << c.minimum - tangent;
  }
}

TEST_F(TwoLane, DirectlyJoinedCurvesShareOneTransition) {
  editNorm([](KxAgTableSuperElevation& t) { t.setMinSuperElevationDist(40); });
  design({"T200", "R400/100", "R300/100", "T200"});
  const KxRsSuperElevationCurve& first = *curveAt(1);
  const KxRsSuperElevationCurve& second = *curveAt(2);
  EXPECT_NEAR(StationOfType(first, 101)->station(), 300 - 20, 1e-9);
  EXPECT_NEAR(StationOfType(second, 7)->station(), 300 + 20, 1e-9);
  EXPECT_EQ(StationOfType(first, 105), nullptr);
  EXPECT_EQ(StationOfType(second, 3), nullptr);
  // Reverse curves joined directly get no runoff on the joined sides.
  design({"T200", "R400/100", "L300/100", "T200"});
  for (const auto& [type, station] : Stations(*curveAt(1))) EXPECT_TRUE(type < 100 || type == 107) << type;
  for (const auto& [type, station] : Stations(*curveAt(2))) EXPECT_TRUE(type >= 100 || type == 1) << type;
}

TEST_F(TwoLane, EndRunoffKeepsItsShoulderEndBeyondTheAlignment) {
  editNorm([](KxAgTableSuperElevation& t) { t.setMinSuperElevationDist(60); });
  // 65 m after the curve: the runoff ends at 350 + 60 = 410 within the
  // alignment; its shoulder end (S1 + 10 = 420) lies beyond the end at 415
  // and is kept, so no normal section is added at the end.
  design({"T200", "R400/150", "T65"});
  const KxRsSuperElevationCurve& curve = *design().first();
  ASSERT_NE(StationOfType(curve, 105), nullptr);
  EXPECT_NEAR(StationOfType(curve, 105)->station(), 410, 1e-9);
  ASSERT_NE(StationOfType(curve, 106), nullptr);
  EXPECT_NEAR(StationOfType(curve, 106)->station(), 420, 1e-9);
  EXPECT_EQ(curve.last().stationType(), 106);
  EXPECT_EQ(StationOfType(curve, 107), nullptr);
  // Joined to a curve that leaves the way too short: only the failure.
  agkit::RaisedEvents().clear();
  KxRsSuperElevationCurve p = NormParameters();
  p.setUseUserLengthOnEnd(1);
  p.setEndUserLength(100);
  BuildPlan(m_alignment.plan(), {"T200", "R400/150", "T65"});
  design().calculate(&p);
  EXPECT_EQ(CountEvents(KxSt::kEventError, L"Выход отгона виража конца за пределы трассы"), 1);
  for (const auto& [type, station] : Stations(*design().first())) EXPECT_TRUE(type < 100 || type == 107);
}

TEST_F(TwoLane, WideningMovesShoulderWidthIntoTheLane) {
  editNorm([](KxAgTableSuperElevation& t) {
    t.setMinSuperElevationDist(60);
    t.setMinShoulderWidth(4.5);
    t.superElevationWidthArray().removeAll();
    t.superElevationWidthArray().append(KxAgTableSuperElevation::SuperElevationWidth(400, 1.0));
  });
  design({"T200", "R400/150", "T300"});
  const KxRsSuperElevationCurve& curve = *design().first();
  // From type 2 at 130 to type 7 at 200 the widening grows to 1.0; the low
  // (right) shoulder gives up 0.5 and stops at 4.5, at 130 + 0.5 * 70.
  const CS* control = StationOfType(curve, 8);
  ASSERT_NE(control, nullptr);
  EXPECT_NEAR(control->station(), 165, 1e-9);
  EXPECT_EQ(StationOfType(curve, 9), nullptr);
  for (int i = 0; i < curve.count(); ++i) {
    const CS& s = curve.at(i);
    if (s.stationType() > 9 || s.stationType() < 2) continue;
    const double w = (s.station() - 130) / 70.0;
    EXPECT_NEAR(s.widthLaneOutsideRight(), 10.0 + w, 1e-9) << s.stationType();
    EXPECT_NEAR(s.widthShoulderOutsideRight(), std::max(5.0 - w, 4.5), 1e-9) << s.stationType();
    EXPECT_NEAR(s.widthLaneOutsideLeft(), 10.0, 1e-12);
    EXPECT_NEAR(s.widthLaneInsideRight(), 10.0, 1e-12);
  }
  // Mirrored at the end, through the type-108 station.
  const CS* endControl = StationOfType(curve, 108);
  ASSERT_NE(endControl, nullptr);
  EXPECT_NEAR(endControl->station(), 420 - 35, 1e-9);
  EXPECT_NEAR(StationOfType(curve, 101)->widthLaneOutsideRight(), 11.0, 1e-9);
  EXPECT_EQ(CountEvents(KxSt::kEventInformation, L"Добавлено изменение общей ширины внутренней полосы"), 1);

  // The outside lane too: equal shoulders need no type 9, unequal ones do.
  struct Case {
    double leftShoulder;
    bool type9;
  } cases[] = {{5.0, false}, {4.8, true}};
  for (const Case& c : cases) {
    KxRsSuperElevationCurve p = NormParameters();
    p.setUseWidthChangingForOutsideLine(1);
    p.setShoulderLeftNormalWidth(c.leftShoulder);
    design().calculate(&p);
    const KxRsSuperElevationCurve& widened = *design().first();
    EXPECT_EQ(StationOfType(widened, 9) != nullptr, c.type9) << c.leftShoulder;
    EXPECT_EQ(StationOfType(widened, 109) != nullptr, c.type9) << c.leftShoulder;
    EXPECT_NEAR(StationOfType(widened, 7)->widthLaneOutsideLeft(), 11.0, 1e-9);
    EXPECT_NEAR(StationOfType(widened, 7)->widthShoulderOutsideLeft(), 4.5, 1e-9);
  }
}

TEST_F(TwoLane, RecalculatingOneSideKeepsTheOther) {
  editNorm([](KxAgTableSuperElevation& t) { t.setMinSuperElevationDist(60); });
  design({"T200", "R400/150", "T300"});
  KxRsSuperElevationCurve& curve = *design().first();
  const auto before = Stations(curve);
  curve.setStartShift(5.0);
  EXPECT_EQ(curve.isCalculated(), 0);
  curve.calculate(1, 0);
  EXPECT_EQ(curve.isCalculated(), 1);
  const auto after = Stations(curve);
  int endSide = 0;
  for (const auto& [type, station] : after) endSide += type > 100 && type != 107 ? 1 : 0;
  EXPECT_EQ(endSide, 6);
  EXPECT_NEAR(StationOfType(curve, 7)->station(), 205, 1e-9);
  EXPECT_NEAR(StationOfType(curve, 101)->station(), 350, 1e-9);
  // The new start side comes first, the kept end side behind it.
  std::size_t firstEnd = 0;
  while (firstEnd < after.size() && after[firstEnd].first < 100) ++firstEnd;
  for (std::size_t i = firstEnd; i < after.size(); ++i) EXPECT_GT(after[i].first, 100);
  EXPECT_EQ(after.size(), before.size());
}

TEST_F(TwoLane, TablesAreFoundByNameInAnyLetterCase) {
  KxRsSuperElevationCurve p = NormParameters();
  p.setTableSuperElevationName(CString(L"NORM"));
  BuildPlan(m_alignment.plan(), {"T200", "R400/150", "T300"});
  design().calculate(&p);
  EXPECT_EQ(design().first()->isCalculated(), 1);
  EXPECT_EQ(CountEvents(KxSt::kEventError), 0);

  p.setTableSuperElevationName(CString(L"Missing"));
  design().calculate(&p);
  ASSERT_EQ(design().count(), 1);
  // The calculation stores nothing; a curve without stations ends at 0, so
  // the alignment's end (650) is marked on it all the same.
  const std::vector<std::pair<int, double>> endOnly = {{107, 650.0}};
  EXPECT_EQ(Stations(*design().first()), endOnly);
  EXPECT_EQ(design().first()->isCalculated(), 0);
  ASSERT_EQ(CountEvents(KxSt::kEventError, L"Не задана таблица виражей для кривой \"Кривая 1\": ПК "), 1);
  EXPECT_TRUE(agkit::RaisedEvents().back().hasPoint);
  EXPECT_NE(agkit::RaisedEvents().back().text2.Find(L"Расчет виража по данной кривой прерван."), -1);
}

TEST_F(TwoLane, GradesWithoutSoundRunoffFailClearly) {
  // e = -gH, or e = gL with the low shoulder turned (e above its grade),
  // makes a runoff distance divide by zero: a failure and nothing stored for
  // the side; a table without grades gives no e.
  struct Case {
    const char* what;
    double grade;  // the table's one grade; none when negative
    double laneGrade;
  } cases[] = {{"e = -gH", -0.02, 0.02}, {"e = gL > sL", 0.05, 0.05}, {"no grade rows", -1, 0.02}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editNorm([&](KxAgTableSuperElevation& t) {
      t.superElevationGradeArray().removeAll();
      if (c.grade > -1) t.superElevationGradeArray().append(KxAgTableSuperElevation::SuperElevationGrade(500, c.grade));
    });
    agkit::RaisedEvents().clear();
    KxRsSuperElevationCurve p = NormParameters();
    p.setLaneLeftNormalGrade(c.laneGrade);
    p.setLaneRightNormalGrade(c.laneGrade);
    BuildPlan(m_alignment.plan(), {"T200", "R400/150", "T300"});
    design().calculate(&p);
    ASSERT_EQ(design().count(), 1);
    EXPECT_GE(CountEvents(KxSt::kEventError), 1);
    for (int i = 0; i < design().first()->count(); ++i) {
      const CS& s = design().first()->at(i);
      EXPECT_TRUE(std::isfinite(s.station()));
      EXPECT_TRUE(std::isfinite(s.gradeLaneOutsideLeft()));
      EXPECT_TRUE(std::isfinite(s.widthLaneOutsideRight()));
      EXPECT_TRUE(s.stationType() < 2 || s.stationType() == 107 || s.stationType() > 107) << s.stationType();
    }
  }
  // A road kind that is not calculated.
  agkit::RaisedEvents().clear();
  design().first()->setAlignType(static_cast<KxAg::SuperElevationType>(1));
  design().first()->calculate(1, 1);
  EXPECT_EQ(CountEvents(KxSt::kEventError, L"Кривая 1: ПК "), 1);
  EXPECT_NE(agkit::RaisedEvents().back().text.Find(L"Указанный тип виража не реализован! Создайте вираж заново."), -1);
}

// A partial runoff of no length towards a curve turning the other way has no
// grade (dOpp x e / 0 is infinite): the side fails clearly, and no infinite
// grade reaches the stations the corridors read.
TEST_F(TwoLane, PartialRunoffOfNoLengthFailsClearly) {
  editNorm([](KxAgTableSuperElevation& t) {
    t.setMinSuperElevationDist(40);
    t.setShoulderElevationDistOppositeDir(10);
    t.superElevationGradeArray().removeAll();
    t.superElevationGradeArray().append(KxAgTableSuperElevation::SuperElevationGrade(500, 0.08));
  });
  BuildPlan(m_alignment.plan(), {"T100", "L300/100", "T50", "R300/100", "T200"});
  KxRsSuperElevationCurve p = NormParameters();
  p.setUseUserLengthOnStart(1);
  p.setStartUserLength(0.0);
  design().calculate(&p);
  ASSERT_EQ(design().count(), 2);
  EXPECT_EQ(CountEvents(KxSt::kEventError, L"Отгон виража начала не может быть рассчитан"), 1);
  for (int k = 0; k < design().count(); ++k) {
    const KxRsSuperElevationCurve& curve = *design().atIndex(k);
    for (int i = 0; i < curve.count(); ++i) {
      const CS& s = curve.at(i);
      EXPECT_TRUE(std::isfinite(s.gradeLaneOutsideLeft()) && std::isfinite(s.gradeLaneOutsideRight()) &&
                  std::isfinite(s.gradeShoulderOutsideLeft()) && std::isfinite(s.gradeShoulderOutsideRight()))
          << "curve " << k << ", type " << s.stationType();
    }
  }
}

}  // namespace
