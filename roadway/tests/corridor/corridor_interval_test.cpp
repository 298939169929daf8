// Corridor intervals and their sampling data: the stations each source
// gives (plan, profile, targets, additional stations), unique names, the
// targets taken from the assembly, and the inline records (round trips,
// newer versions read with the one layout, damaged records refused cleanly).
#include "RoadwayTestSupport.h"

#include "KxDbAssembly.h"
#include "KxDbCorridorData.h"
#include "KxRsAssemblyOffset.h"
#include "KxRsTarget.h"

#include <KxDbAlignment.h>
#include <KxDbProfile.h>
#include <KxRsProfilePVI.h>
#include <AlignmentTestKit.h>
#include <db/Dictionary.h>
#include <db/MemoryDwgFiler.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>
#include <dbent/Polyline.h>
#include <db/testing/RecordTesting.h>
#include <ge/GeTol.h>
#include <ge/Point2d.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

// Whether a corridor data record starts with its own version 2 (the layout
// of old drawings) rather than with the entity's fields.
bool VersionFirst(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 4 && bytes[0] == 2 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
}

std::vector<double> CiList(const ZcArray<double>& a) { return std::vector<double>(a.begin(), a.end()); }

// The stations equal to `expected` within 1e-9 (plan stations are sums of
// element lengths).
void CiExpectNear(const ZcArray<double>& stations, const std::vector<double>& expected) {
  ASSERT_EQ(stations.length(), static_cast<int>(expected.size())) << ::testing::PrintToString(CiList(stations));
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(stations[static_cast<int>(i)], expected[i], 1e-9) << i;
}

class CorridorIntervals : public crkit::Drawing {
protected:
  // An alignment along the x axis: a tangent 0 to `tangentEnd`, then, when
  // `curveLength` > 0, a left curve of radius 100 of that length.
  ZcDbObjectId AddAlignment(double tangentEnd, double curveLength = 0.0) {
    return Append(curveLength > 0.0 ? agkit::CurvedAlignment(tangentEnd, 100.0, curveLength)
                                    : agkit::StraightAlignment(tangentEnd));
  }
  // Corridor data of `alignment` with one interval from `start` to `end`.
  ZcDbObjectId AddData(const ZcDbObjectId& alignment, double start, double end) {
    auto* data = new KxDbCorridorData(alignment, 0);
    KxRsCorridorInterval* interval = data->appendInterval();
    EXPECT_NE(interval, nullptr);
    interval->setStationStart(start);
    interval->setStationEnd(end);
    return Append(data);
  }
  // PVIs at 0, 50 and 100, a parabolic curve of length 40 at 50 (30 to 70).
  ZcDbObjectId AddProfile() {
    auto* profile = new KxDbProfile();
    profile->pviAppend(0.0, 100.0);
    profile->pviAppend(50.0, 104.0);
    profile->pviAppend(100.0, 100.0);
    EXPECT_EQ(profile->pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 40.0, 0), 1);
    return Append(profile);
  }
};

TEST_F(CorridorIntervals, PlanStationsPerElementStepAndGeometryPoints) {
  const double tol = ZcGeContext::gTol.equalPoint();
  struct Row {
    const char* what;
    double curveLength, start, end, tangentStep, curveStep;
    int geometry;
    std::vector<double> expected;
  } rows[] = {
      {"tangent, step 25, points", 0, 0, 100, 25, 25, 1, {0, 25, 50, 75, 0, 100}},
      {"tangent, step 25, no points", 0, 0, 100, 25, 25, 0, {0, 25, 50, 75}},
      {"tangent, step 0: points only", 0, 0, 100, 0, 25, 1, {0, 100}},
      // The tangent 0..40 gives its ends; the curve 40..60 steps once from
      // 40 and gives its start again, not its end beyond the interval.
      {"curve 40..60 in 0..50", 20, 0, 50, 0, 25, 1, {0, 40, 40, 40}},
      {"curve starts within tol after the end", 20, 0, 40 - tol / 2, 0, 25, 1, {0, 40}},
      {"curve starts beyond tol: scan ends", 20, 0, 40 - 3 * tol, 0, 25, 1, {0}},
      {"interval inside one element", 0, 10, 60, 20, 25, 1, {10, 30, 50}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const ZcDbObjectId dataId = AddData(AddAlignment(r.curveLength > 0 ? 40 : 100, r.curveLength), r.start, r.end);
    Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
    KxRsCorridorIntervalSampleData& sampling = data->intervalAt(0)->intervalSampleData();
    sampling.setTangentStep(r.tangentStep);
    sampling.setCurveStep(r.curveStep);
    sampling.setUsePlanGeomPoints(r.geometry);
    ZcArray<double> stations;
    stations.append(-7.0);  // appended to, never cleared
    data->intervalAt(0)->getStationsForImaginaryRedSectionsByAligPlan(stations);
    std::vector<double> expected{-7.0};
    expected.insert(expected.end(), r.expected.begin(), r.expected.end());
    CiExpectNear(stations, expected);
  }
}

TEST_F(CorridorIntervals, StepsAreStoredAsGivenAndOnlyStepsAboveZeroWalk) {
  const ZcDbObjectId dataId = AddData(AddAlignment(100), 0, 100);
  Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
  KxRsCorridorIntervalSampleData& sampling = data->intervalAt(0)->intervalSampleData();
  sampling.setTangentStep(-25.0);
  sampling.setCurveStep(-1e-9);
  sampling.setSpiralStep(HUGE_VAL);
  sampling.setVerticalCurveStep(-3.0);
  EXPECT_EQ(sampling.tangentStep(), -25.0);
  EXPECT_EQ(sampling.curveStep(), -1e-9);
  EXPECT_EQ(sampling.spiralStep(), HUGE_VAL);
  EXPECT_EQ(sampling.vericalCurveStep(), -3.0);
  {
    // A step below 0 walks nothing: only the tangent's ends come.
    ZcArray<double> stations;
    data->intervalAt(0)->getStationsForImaginaryRedSectionsByAligPlan(stations);
    CiExpectNear(stations, {0, 100});
  }
  // A tiny step ends after a million stations.
  sampling.setTangentStep(1e-300);
  sampling.setUsePlanGeomPoints(0);
  ZcArray<double> stations;
  data->intervalAt(0)->getStationsForImaginaryRedSectionsByAligPlan(stations);
  EXPECT_EQ(stations.length(), 1000000);
}

TEST_F(CorridorIntervals, ProfileStationsFromVerticalCurvesAndPVIs) {
  const ZcDbObjectId profileId = AddProfile();
  struct Row {
    int geometry, pvis;
    double step;
    std::vector<double> expected;
  } rows[] = {
      {0, 0, 25, {30}},
      {1, 0, 25, {30, 30}},  // the curve end 70 lies outside 0..50
      {0, 1, 25, {0, 30, 50}},
      {0, 1, 0, {0, 50}},
      {0, 0, 5, {30, 35, 40, 45}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.step + 10 * r.geometry + 100 * r.pvis);
    const ZcDbObjectId dataId = AddData(AddAlignment(100), 0, 50);
    Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
    data->setProfileId(profileId);
    KxRsCorridorIntervalSampleData& sampling = data->intervalAt(0)->intervalSampleData();
    sampling.setUseProfileGeomPoints(r.geometry);
    sampling.setUsePVIPoints(r.pvis);
    sampling.setVerticalCurveStep(r.step);
    ZcArray<double> stations;
    data->intervalAt(0)->getStationsForImaginaryRedSectionsByAligProfile(stations);
    EXPECT_EQ(CiList(stations), r.expected);
  }
  // Without a profile nothing is appended.
  const ZcDbObjectId dataId = AddData(AddAlignment(100), 0, 50);
  Opened<KxDbCorridorData> data(dataId, ZcDb::kForRead);
  ZcArray<double> stations;
  data->intervalAt(0)->getStationsForImaginaryRedSectionsByAligProfile(stations);
  EXPECT_TRUE(stations.isEmpty());
}

TEST_F(CorridorIntervals, TargetStationsSortedInsideWithoutRepeats) {
  auto line = [&](std::initializer_list<double> xs, double y) {
    auto* poly = new ZcDbPolyline;
    int i = 0;
    for (double x : xs) poly->addVertexAt(i++, ZcGePoint2d(x, y));
    return Append(poly);
  };
  const ZcDbObjectId first = line({10, 5}, 5.0), second = line({10, 200}, -5.0);
  const ZcDbObjectId third = AddProfile();  // PVI 0, curve 30..70, PVI 100
  const ZcDbObjectId dataId = AddData(AddAlignment(300), 0, 100);
  Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
  KxRsCorridorInterval* interval = data->intervalAt(0);
  auto* offset = new KxRsTarget(L"Edge", L"", KxRsTarget::kTargetOffset, L"Edge");
  offset->addObjectId(first);
  offset->addObjectId(second);
  auto* elevation = new KxRsTarget(L"Top", L"", KxRsTarget::kTargetElevation, L"Top");
  elevation->addObjectId(third);
  interval->targets().append(offset);
  interval->targets().append(elevation);
  KxRsCorridorIntervalSampleData& sampling = interval->intervalSampleData();
  struct Row {
    int horizontal, vertical;
    std::vector<double> expected;
  } rows[] = {{0, 0, {}}, {1, 0, {5, 10}}, {0, 1, {0, 30, 70, 100}}, {1, 1, {0, 5, 10, 30, 70, 100}}};
  for (const Row& r : rows) {
    sampling.setUseHorisontalTargetGeomPoints(r.horizontal);
    sampling.setUseVerticalTargetGeomPoints(r.vertical);
    ZcArray<double> stations;
    interval->getStationsForImaginaryRedSectionsByTarget(stations);
    EXPECT_EQ(CiList(stations), r.expected) << r.horizontal << r.vertical;
  }
}

TEST_F(CorridorIntervals, AdditionalStationsKeepOrderAndTheirEnds) {
  KxRsCorridorInterval interval(0.0, 100.0, nullptr);
  KxRsCorridorIntervalSampleData& s = interval.intervalSampleData();
  EXPECT_EQ(s.addAdditionalStaion(30, L"c"), 0);
  EXPECT_EQ(s.addAdditionalStaion(10, L"a"), 0);
  EXPECT_EQ(s.addAdditionalStaion(20, L"b"), 1);
  EXPECT_EQ(s.addAdditionalStaion(20, L"again"), -1);
  EXPECT_EQ(s.addAdditionalStaion(100.5, L"out"), -1);
  EXPECT_EQ(s.addAdditionalStaion(-0.5, L"out"), -1);
  EXPECT_EQ(s.addAdditionalStaion(0, L"start"), 0);
  EXPECT_EQ(s.addAdditionalStaion(100, L"end"), 4);
  ASSERT_EQ(s.additionalStaionCount(), 5);
  const double order[] = {0, 10, 20, 30, 100};
  const wchar_t* texts[] = {L"start", L"a", L"b", L"c", L"end"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s.additionalStation(i), order[i]);
    EXPECT_EQ(s.additionalStationDesctription(i), CString(texts[i]));
  }
  EXPECT_EQ(s.additionalStationDesctription(20.0), CString(L"b"));
  EXPECT_EQ(s.additionalStationDesctription(25.0), CString());
  // Only stations strictly inside stay: the ends that adding accepted go
  // (the interval's own ends are sampled anyway), and so does what lies
  // outside after the interval shrank.
  s.removeOutsideAdditionalStations();
  ASSERT_EQ(s.additionalStaionCount(), 3);
  EXPECT_EQ(s.additionalStation(0), 10);
  EXPECT_EQ(s.additionalStationDesctription(10.0), CString(L"a"));
  interval.setStationStart(5);
  interval.setStationEnd(31);
  s.removeOutsideAdditionalStations();
  ASSERT_EQ(s.additionalStaionCount(), 3);
  EXPECT_EQ(s.additionalStation(0), 10);
  EXPECT_EQ(s.additionalStation(2), 30);
  EXPECT_EQ(s.additionalStationDesctription(30.0), CString(L"c"));
  interval.setStationEnd(30);
  s.removeOutsideAdditionalStations();
  ASSERT_EQ(s.additionalStaionCount(), 2);
  s.addAdditionalStaion(30, L"c");
  s.removeAdditionalStationAt(7);
  s.removeAdditionalStationAt(-1);
  s.removeAdditionalStationAt(15.0);
  s.setAdditionalStationSedDescription(9, L"x");
  EXPECT_EQ(s.additionalStaionCount(), 3);
  s.removeAdditionalStationAt(20.0);
  s.setAdditionalStationSedDescription(1, L"last");
  EXPECT_EQ(s.additionalStationDesctription(30.0), CString(L"last"));
  s.clearAdditionalStations();
  EXPECT_EQ(s.additionalStaionCount(), 0);
  // A station that is not a number is neither outside the interval nor equal
  // to a listed one, and no listed one is greater: it goes last.
  s.addAdditionalStaion(10, L"a");
  EXPECT_EQ(s.addAdditionalStaion(std::nan(""), L"not a number"), 1);
  EXPECT_EQ(s.additionalStationDesctription(1), CString(L"not a number"));
  // A copy has no parent interval: it takes any station, and keeps every
  // station when asked to drop those outside.
  KxRsCorridorIntervalSampleData copy(s);
  EXPECT_EQ(copy.addAdditionalStaion(500.0, L"far"), 2);
  copy.removeOutsideAdditionalStations();
  EXPECT_EQ(copy.additionalStaionCount(), 3);
}

TEST_F(CorridorIntervals, NamesUniqueInTheCorridorData) {
  const ZcDbObjectId alignment = AddAlignment(100);
  Opened<KxDbCorridorData> data(AddData(alignment, 0, 100), ZcDb::kForWrite);
  data->appendInterval();
  data->appendInterval();
  EXPECT_EQ(data->intervalAt(0)->name(), CString(L"Интервал"));
  EXPECT_EQ(data->intervalAt(1)->name(), CString(L"Интервал (1)"));
  EXPECT_EQ(data->intervalAt(2)->name(), CString(L"Интервал (2)"));
  data->intervalAt(2)->setName(L"Интервал");
  EXPECT_EQ(data->intervalAt(2)->name(), CString(L"Интервал (2)"));
  data->intervalAt(1)->setName(L"Интервал (1)");
  EXPECT_EQ(data->intervalAt(1)->name(), CString(L"Интервал (1)"));
  data->intervalAt(0)->setName(L"Основной");
  data->intervalAt(1)->setName(L"Основной");
  EXPECT_EQ(data->intervalAt(1)->name(), CString(L"Основной (1)"));
}

TEST_F(CorridorIntervals, TargetsFollowTheAssembly) {
  auto* assembly = new KxDbAssembly;
  assembly->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(3, 0), CString(L"Правая")));
  const ZcDbObjectId assemblyId = Append(assembly);
  Opened<KxDbCorridorData> data(AddData(AddAlignment(100), 0, 100), ZcDb::kForWrite);
  KxRsCorridorInterval* interval = data->intervalAt(0);
  interval->setAssemblyId(assemblyId);
  // The assembly's own targets, in its order.
  auto keysOfAssembly = [&] {
    Opened<KxDbAssembly> open(assemblyId);
    ZcArray<KxRsTarget*> all;
    open->getAllTargets(all, nullptr);
    std::vector<CString> keys;
    for (KxRsTarget* t : all) {
      keys.push_back(t->key());
      delete t;
    }
    return keys;
  };
  auto keysOfInterval = [&] {
    std::vector<CString> keys;
    for (const KxRsTarget* t : interval->targets()) keys.push_back(t->key());
    return keys;
  };
  const std::vector<CString> before = keysOfAssembly();
  ASSERT_GE(before.size(), 2u);
  EXPECT_EQ(keysOfInterval(), before);
  EXPECT_EQ(interval->targets()[0]->ownerDbObject(), data.object);
  const ZcDbObjectId chosen = AddAlignment(50);
  interval->targets()[0]->addObjectId(chosen);
  {
    Opened<KxDbAssembly> open(assemblyId, ZcDb::kForWrite);
    open->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(-3, 0), CString(L"Левая")));
  }
  data->updateTargetData();
  const std::vector<CString> after = keysOfAssembly();
  ASSERT_EQ(after.size(), before.size() + 2);
  // The kept targets first, the new ones appended.
  std::vector<CString> expected = before;
  for (const CString& k : after)
    if (std::find(before.begin(), before.end(), k) == before.end()) expected.push_back(k);
  EXPECT_EQ(keysOfInterval(), expected);
  EXPECT_EQ(interval->targets()[0]->objectIdCount(), 1);
  EXPECT_EQ(interval->targets()[0]->objectIdAt(0), chosen);
  ZcArray<KxRsTarget*> clones;
  interval->getTargetClones(clones, nullptr);
  ASSERT_EQ(clones.length(), static_cast<int>(after.size()));
  EXPECT_EQ(clones[0]->objectIdAt(0), chosen);
  EXPECT_EQ(clones[0]->ownerDbObject(), nullptr);
  for (KxRsTarget* t : clones) delete t;
  // An assembly that does not open leaves no targets.
  interval->setAssemblyId(ZcDbObjectId::kNull);
  EXPECT_EQ(interval->targets().length(), 0);
}

TEST_F(CorridorIntervals, CorridorDataIntervalsAppendInsertBreakRemove) {
  Opened<KxDbCorridorData> data(Append(new KxDbCorridorData(AddAlignment(100), 0)), ZcDb::kForWrite);
  KxRsCorridorInterval* first = data->appendInterval();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->number(), 1u);
  EXPECT_EQ(first->stationStart(), 0.0);
  EXPECT_EQ(first->stationEnd(), 100.0);
  KxRsCorridorInterval* second = data->appendInterval();
  EXPECT_EQ(second->number(), 2u);
  EXPECT_EQ(second->stationStart(), 100.0);
  EXPECT_EQ(second->stationEnd(), 100.0);
  data->removeIntervalAt(1);
  data->removeIntervalAt(5);
  ASSERT_EQ(data->intervalCount(), 1);
  struct Row {
    double station;
    int answer;
    double copyEnd, splitStart;
  } rows[] = {{40, 1, 40, 40}, {100, 1, 100, 100}, {100.5, 0, 0, 0}, {-0.5, 0, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.station);
    KxDbCorridorData copy(*data.object);
    // A copy carries no version check: outside any drawing it files the
    // current layout.
    EXPECT_FALSE(VersionFirst(filedBytes(copy)));
    copy.intervalAt(0)->intervalSampleData().setTangentStep(10.0);
    ASSERT_EQ(copy.breakInterval(0, r.station), r.answer);
    if (!r.answer) {
      EXPECT_EQ(copy.intervalCount(), 1);
      continue;
    }
    ASSERT_EQ(copy.intervalCount(), 2);
    const KxRsCorridorInterval* front = copy.intervalAt(0);
    const KxRsCorridorInterval* split = copy.intervalAt(1);
    EXPECT_EQ(front->stationStart(), 0.0);
    EXPECT_EQ(front->stationEnd(), r.copyEnd);
    EXPECT_EQ(front->number(), 3u);
    EXPECT_EQ(front->name(), CString(L"Интервал (1)"));
    EXPECT_EQ(front->intervalSampleData().tangentStep(), 10.0);
    EXPECT_EQ(split->stationStart(), r.splitStart);
    EXPECT_EQ(split->stationEnd(), 100.0);
    EXPECT_EQ(split->number(), 1u);
  }
  KxRsCorridorInterval* after = data->insertIntervalAfter(0);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->stationStart(), 100.0);
  EXPECT_EQ(data->intervalAt(1), after);
  KxRsCorridorInterval* before = data->insertIntervalBefore(0);
  EXPECT_EQ(before->stationEnd(), 0.0);
  EXPECT_EQ(data->intervalAt(0), before);
  EXPECT_EQ(data->insertIntervalBefore(3), nullptr);
  EXPECT_EQ(data->breakInterval(3, 50.0), 0);
  EXPECT_EQ(data->breakInterval(-1, 50.0), 0);
  EXPECT_EQ(data->intervalCount(), 3);
  EXPECT_EQ(data->intervalIndexByNumber(4), 0);
  EXPECT_EQ(data->intervalByNumber(9), nullptr);
  // Without an alignment nothing is appended.
  KxDbCorridorData lone;
  EXPECT_EQ(lone.appendInterval(), nullptr);
}

TEST_F(CorridorIntervals, ImplicitStationsSortedAndMerged) {
  const double tol = ZcGeContext::gTol.equalPoint();
  Opened<KxDbCorridorData> data(AddData(AddAlignment(100), 0, 50), ZcDb::kForWrite);
  data->appendInterval();  // 50..100, number 2
  KxRsCorridorIntervalSampleData& s = data->intervalAt(0)->intervalSampleData();
  s.setUsePlanGeomPoints(0);
  ASSERT_EQ(s.addAdditionalStaion(25.0, L"again"), 0);
  ASSERT_EQ(s.addAdditionalStaion(25.0 + tol / 2, L"within tol"), 1);
  auto numbers = [](std::initializer_list<int> n) {
    ZcArray<int> a;
    for (int x : n) a.append(x);
    return a;
  };
  EXPECT_EQ(CiList(data->implicitStations(numbers({1}))), (std::vector<double>{0, 25, 50}));
  EXPECT_TRUE(data->implicitStations(numbers({})).isEmpty());
  EXPECT_TRUE(data->implicitStations(numbers({9})).isEmpty());
  data->intervalAt(1)->intervalSampleData().setTangentStep(0.0);
  EXPECT_EQ(CiList(data->implicitStations(numbers({2, 9, 1}))), (std::vector<double>{0, 25, 50, 100}));
}

// --- records ---

KxRsCorridorInterval CiSampleInterval() {
  KxRsCorridorInterval interval(10.0, 90.0, nullptr);
  interval.setName(L"Участок");
  interval.setIsTransition(1);
  auto* target = new KxRsTarget(L"Edge", L"d", KxRsTarget::kTargetOffset, L"O1");
  target->addCode(L"ETW");
  interval.targets().append(target);
  KxRsCorridorIntervalSampleData& s = interval.intervalSampleData();
  s.setCurveStep(5.0);
  s.setTangentStep(12.5);
  s.setSpiralStep(0.0);
  s.setVerticalCurveStep(7.0);
  s.setUsePVIPoints(1);
  s.setInterpolate(0);
  s.addAdditionalStaion(20.0, L"мост");
  s.addAdditionalStaion(15.0, L"");
  return interval;
}

TEST(CorridorIntervalRecords, RoundTripNewerVersionsAndDamage) {
  const KxRsCorridorInterval sample = CiSampleInterval();
  const auto good = filedBytes(sample);
  KxRsCorridorInterval back;
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(filedBytes(back), good);
  EXPECT_EQ(back.name(), CString(L"Участок"));
  EXPECT_EQ(back.intervalSampleData().additionalStation(0), 15.0);
  EXPECT_EQ(back.intervalSampleData().tangentStep(), 12.5);
  ASSERT_EQ(back.targets().length(), 1);
  // A copy is the same record.
  KxRsCorridorInterval copy(sample);
  EXPECT_EQ(filedBytes(copy), good);

  {
    // The sampling data's layout, item by item.
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    out.writeUInt32(1);
    for (double step : {5.0, 12.5, 0.0, 7.0}) out.writeDouble(step);
    for (int flag : {1, 1, 1, 0, 0, 0}) out.writeBoolean(flag);
    out.writeUInt32(2);
    out.writeDouble(15.0);
    out.writeDouble(20.0);
    out.writeString(CString(L""));
    out.writeString(CString(L"мост"));
    EXPECT_EQ(out.buffer(), filedBytes(sample.intervalSampleData()));
  }
  // The interval's version leads; the sampling data's follows the target.
  // A newer stored version of either reads with the one layout there is.
  const auto sampling = filedBytes(sample.intervalSampleData());
  const std::size_t samplingAt = good.size() - sampling.size();
  for (std::size_t at : {std::size_t{0}, samplingAt}) {
    auto later = good;
    later[at] = 2;
    KxRsCorridorInterval kept;
    EXPECT_EQ(readBytesInto(kept, later), Zcad::eOk) << at;
    EXPECT_EQ(filedBytes(kept), good);
  }
  // A step below 0 in a record is read as stored, like every other value.
  kxp::MemoryDwgFiler negative(ZcDb::kCopyFiler, nullptr);
  negative.writeUInt32(1);
  for (double step : {5.0, -12.5, 0.0, 7.0}) negative.writeDouble(step);
  for (int i = 0; i < 6; ++i) negative.writeBoolean(1);
  negative.writeUInt32(0);
  KxRsCorridorIntervalSampleData data;
  EXPECT_EQ(readBytesInto(data, negative.buffer()), Zcad::eOk);
  EXPECT_EQ(data.tangentStep(), -12.5);

  // Damaged records: a clear status or a record that reads; the stations and
  // their descriptions stay in step.
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 1500, 988395u, [&](const std::vector<std::uint8_t>& b) {
    KxRsCorridorInterval target = CiSampleInterval();
    const Zcad::ErrorStatus es = readBytesInto(target, b);
    const KxRsCorridorIntervalSampleData& read = target.intervalSampleData();
    for (int i = 0; i < read.additionalStaionCount(); ++i) read.additionalStationDesctription(i);
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
}

// A cut record keeps what was read before the cut; the sampling data answers
// 0 and leaves the failure in the filer, which the interval answers.
TEST(CorridorIntervalRecords, CutRecordsKeepWhatWasRead) {
  {
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    out.writeUInt32(1);
    for (double step : {5.0, 6.0, 7.0, 8.0}) out.writeDouble(step);
    KxRsCorridorIntervalSampleData data;
    kxp::MemoryDwgFiler in(out.buffer().data(), out.buffer().size(), ZcDb::kCopyFiler, nullptr);
    EXPECT_EQ(data.dwgInFields(&in), Zcad::eOk);
    EXPECT_NE(in.filerStatus(), Zcad::eOk);
    EXPECT_EQ(data.curveStep(), 5.0);
    EXPECT_EQ(data.vericalCurveStep(), 8.0);
    EXPECT_EQ(data.usePlanGeomPoints(), 1);
  }
  {
    // Cut after the stations of fresh data: the station reads with an empty
    // description (no description storage was ever made, so reading past the
    // descriptions would crash).
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    out.writeUInt32(1);
    for (double step : {5.0, 6.0, 7.0, 8.0}) out.writeDouble(step);
    for (int i = 0; i < 6; ++i) out.writeBoolean(0);
    out.writeUInt32(1);
    out.writeDouble(15.0);
    out.writeUInt32(100);  // a text length past the record's end
    KxRsCorridorIntervalSampleData data;
    EXPECT_EQ(readBytesInto(data, out.buffer()), Zcad::eOk);
    ASSERT_EQ(data.additionalStaionCount(), 1);
    EXPECT_EQ(data.additionalStationDesctription(0), CString(L""));
  }
  {
    // Cut inside the descriptions: both stations read, one description.
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    out.writeUInt32(1);
    for (double step : {5.0, 6.0, 7.0, 8.0}) out.writeDouble(step);
    for (int i = 0; i < 6; ++i) out.writeBoolean(0);
    out.writeUInt32(2);
    out.writeDouble(15.0);
    out.writeDouble(20.0);
    out.writeString(CString(L"мост"));
    KxRsCorridorIntervalSampleData data;
    data.addAdditionalStaion(1.0, L"old");
    EXPECT_EQ(readBytesInto(data, out.buffer()), Zcad::eOk);
    ASSERT_EQ(data.additionalStaionCount(), 2);
    EXPECT_EQ(data.additionalStation(1), 20.0);
    EXPECT_EQ(data.additionalStationDesctription(0), CString(L"мост"));
    EXPECT_EQ(data.additionalStationDesctription(1), CString(L""));
    EXPECT_EQ(data.interpolate(), 0);
  }
  {
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    out.writeUInt32(1);
    out.writeUInt32(7);
    out.writeString(CString(L"Новый"));
    out.writeDouble(10.0);
    out.writeDouble(90.0);
    KxRsCorridorInterval interval = CiSampleInterval();
    EXPECT_NE(readBytesInto(interval, out.buffer()), Zcad::eOk);
    EXPECT_EQ(interval.name(), CString(L"Новый"));
    EXPECT_EQ(interval.number(), 7u);
    EXPECT_EQ(interval.stationStart(), 10.0);
    EXPECT_EQ(interval.stationEnd(), 90.0);
    EXPECT_EQ(interval.targets().length(), 0);  // deleted before reading
    EXPECT_EQ(interval.isTransition(), 1);      // not reached
  }
}


// Sets the drawing's "DRAWING_VERSION" record.
void CiSetDrawingVersion(ZcDbDatabase* db, int version) {
  ZcDbDictionary* nod = nullptr;
  ASSERT_EQ(db->getNamedObjectsDictionary(nod, ZcDb::kForRead), Zcad::eOk);
  ZcDbObject* product = nullptr;
  ASSERT_EQ(nod->getAt(L"ARDENTA", product, ZcDb::kForWrite), Zcad::eOk);
  nod->close();
  ZcDbObject* record = nullptr;
  ASSERT_EQ(ZcDbDictionary::cast(product)->getAt(L"DRAWING_VERSION", record, ZcDb::kForWrite), Zcad::eOk);
  resbuf* chain = zcutBuildList(90, version, 0);
  ZcDbXrecord::cast(record)->setFromRbChain(chain);
  zcutRelRb(chain);
  record->close();
  product->close();
}

// Files a version record again under its key.
void CiSetDrawingVersionRecord(ZcDbDatabase* db, const ZcDbObjectId& record) {
  ZcDbDictionary* nod = nullptr;
  ASSERT_EQ(db->getNamedObjectsDictionary(nod, ZcDb::kForRead), Zcad::eOk);
  ZcDbObject* product = nullptr;
  ASSERT_EQ(nod->getAt(L"ARDENTA", product, ZcDb::kForWrite), Zcad::eOk);
  nod->close();
  ZcDbObject* xrec = nullptr;
  if (zcdbOpenObject(xrec, record, ZcDb::kForWrite) == Zcad::eOk) {
    ZcDbObjectId id;
    ZcDbDictionary::cast(product)->setAt(L"DRAWING_VERSION", xrec, id);
    xrec->close();
  }
  product->close();
}

TEST_F(CorridorIntervals, CorridorDataRecordNumbersLayoutsAndDamage) {
  Opened<KxDbCorridorData> data(Append(new KxDbCorridorData(AddAlignment(100), 1)), ZcDb::kForWrite);
  for (int i = 0; i < 7; ++i) data->appendInterval();
  for (int index : {5, 3, 2, 0}) data->removeIntervalAt(index);  // numbers 2, 5, 7 stay
  data->intervalAt(0)->intervalSampleData().addAdditionalStaion(100.0, L"конец");
  data->setProfileId(AddProfile());
  const auto good = filedBytes(*data.object);
  KxDbCorridorData back(ZcDbObjectId::kNull, 0);
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  ASSERT_EQ(back.intervalCount(), 3);
  EXPECT_EQ(back.intervalAt(1)->number(), 5u);
  EXPECT_EQ(back.intervalAt(0)->ownerDbObject(), &back);
  EXPECT_EQ(back.intervalAt(0)->intervalSampleData().additionalStationDesctription(100.0), CString(L"конец"));
  EXPECT_EQ(filedBytes(back), good);
  // The next interval takes the largest number read plus one.
  EXPECT_EQ(back.insertIntervalAfter(0)->number(), 8u);
  data->removeIntervalAt(2);
  ASSERT_EQ(readBytesInto(back, filedBytes(*data.object)), Zcad::eOk);
  EXPECT_EQ(back.insertIntervalAfter(0)->number(), 6u);

  // Objects the host made (check flag set) in a drawing of version 30 or
  // less file their version before the entity's fields, through every
  // filer, and read it back by the same rule.
  CiSetDrawingVersion(db, 28);
  for (ZcDb::FilerType type : {ZcDb::kFileFiler, ZcDb::kCopyFiler, ZcDb::kUndoFiler}) {
    SCOPED_TRACE(static_cast<int>(type));
    const auto bytes = filedBytes(*data.object, type, db);
    EXPECT_TRUE(VersionFirst(bytes));
    ASSERT_EQ(readBytesInto(*data.object, bytes, type, db), Zcad::eOk);
    EXPECT_EQ(filedBytes(*data.object, type, db), bytes);
  }
  // A drawing whose version record cannot be read (-1), and no drawing at
  // all, count as current (see CorridorDataOfACurrentDrawingReadsBack).
  {
    ZcDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, ZcDb::kForRead), Zcad::eOk);
    ZcDbObject* product = nullptr;
    ASSERT_EQ(nod->getAt(L"ARDENTA", product, ZcDb::kForWrite), Zcad::eOk);
    nod->close();
    ZcDbObjectId removed;
    EXPECT_EQ(ZcDbDictionary::cast(product)->remove(L"DRAWING_VERSION", removed), Zcad::eOk);
    product->close();
    EXPECT_FALSE(VersionFirst(filedBytes(*data.object)));
    CiSetDrawingVersionRecord(db, removed);
    KxDbCorridorData loose(ZcDbObjectId::kNull, 1);
    EXPECT_FALSE(VersionFirst(filedBytes(loose)));
  }
  CiSetDrawingVersion(db, 41);
  EXPECT_FALSE(VersionFirst(filedBytes(*data.object)));
  CiSetDrawingVersion(db, 28);
  data->resetCheckDrawingVersion();
  EXPECT_FALSE(VersionFirst(filedBytes(*data.object)));
  CiSetDrawingVersion(db, 41);

  const auto current = filedBytes(*data.object);
  // The own version follows the entity's fields.
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(data->KxDbStyleEntity::dwgOutFields(&base), Zcad::eOk);
  const std::size_t versionAt = base.buffer().size();
  ASSERT_EQ(current[versionAt], 2);
  // Every stored version is read with this layout.
  auto later = current;
  later[versionAt] = 3;
  KxDbCorridorData newer(ZcDbObjectId::kNull, 0);
  ASSERT_EQ(readBytesInto(newer, later), Zcad::eOk);
  EXPECT_EQ(filedBytes(newer), current);
  EXPECT_EQ(newer.insertIntervalAfter(0)->number(), 6u);

  // A record cut inside the intervals keeps the ids read before the cut and
  // reports the damage.
  KxDbCorridorData cut(ZcDbObjectId::kNull, 0);
  EXPECT_NE(readBytesInto(cut, current, versionAt + 4 + 3 * 8 + 4 + 2), Zcad::eOk);
  EXPECT_EQ(cut.alignmentId(), data->alignmentId());
  EXPECT_EQ(cut.profileId(), data->profileId());
  const auto [ok, refused] = kxp::testing::mutateRecord(current, 1200, 460840u, [](const auto& bytes) {
    KxDbCorridorData target(ZcDbObjectId::kNull, 0);
    return readBytesInto(target, bytes);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
}

// A current drawing whose version record was made after its corridor data:
// while the drawing is read in handle order, the record cannot be read yet
// when the corridor data is. The corridor data must still read the layout
// it was saved with.
TEST_F(CorridorIntervals, CorridorDataOfACurrentDrawingReadsBack) {
  const ZcDbObjectId dataId = Append(new KxDbCorridorData(AddAlignment(100), 1));
  {
    Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
    data->appendInterval();
  }
  // The version record made anew, after the corridor data.
  {
    ZcDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, ZcDb::kForRead), Zcad::eOk);
    ZcDbObject* product = nullptr;
    ASSERT_EQ(nod->getAt(L"ARDENTA", product, ZcDb::kForWrite), Zcad::eOk);
    nod->close();
    ZcDbObjectId removed, made;
    ASSERT_EQ(ZcDbDictionary::cast(product)->remove(L"DRAWING_VERSION", removed), Zcad::eOk);
    auto* record = new ZcDbXrecord;
    resbuf* chain = zcutBuildList(90, 41, 0);
    record->setFromRbChain(chain);
    zcutRelRb(chain);
    ASSERT_EQ(ZcDbDictionary::cast(product)->setAt(L"DRAWING_VERSION", record, made), Zcad::eOk);
    record->close();
    product->close();
    ASSERT_GT(made.handle(), dataId.handle());
  }
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("corridor-data-" + std::to_string(::getpid()) + ".kxd");
  ASSERT_EQ(db->saveAs(file.wstring().c_str()), Zcad::eOk);
  ZcDbDatabase back(false);
  const Zcad::ErrorStatus read = back.readDwgFile(file.wstring().c_str());
  std::filesystem::remove(file);
  ASSERT_EQ(read, Zcad::eOk);
  ZcDbObjectId again;
  ASSERT_EQ(back.getZcDbObjectId(again, false, dataId.handle()), Zcad::eOk);
  KxDbCorridorData* data = nullptr;
  ASSERT_EQ(zcdbOpenObject(data, again, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(data->intervalCount(), 1);
  data->close();
}

}  // namespace
