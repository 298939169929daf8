// The table of points along a curve: the stations it lists (worked
// values, the range, merging and the minimum distance), its rows and
// values, its settings and its record.
#include "KxDbTableDataCurveEntityPointOn.h"

#include "KxDb3dPolylineParam.h"
#include "KxTcCurveStations.h"

#include "SitePlanTestSupport.h"

#include <appearance/KxDbCurveDecorator.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxStCurveQueries.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using PointOn = KxDbTableDataCurveEntityPointOn;

// An open polyline with vertices at the stations 0, 12.5 and 50: along X
// to 12.5, then 37.5 up. A station s on the second leg lies at the
// parameter 1 + (s - 12.5) / 37.5.
ZcDbObjectId CpCurve(ZcDbDatabase* db) {
  auto* pline = new ZcDbPolyline();
  pline->addVertexAt(0, ZcGePoint2d(0, 0));
  pline->addVertexAt(1, ZcGePoint2d(12.5, 0));
  pline->addVertexAt(2, ZcGePoint2d(12.5, 37.5));
  return kxp::testing::AppendToModelSpace(db, pline);
}

double CpParam(double station) { return station <= 12.5 ? station / 12.5 : 1.0 + (station - 12.5) / 37.5; }

std::vector<double> CpParams(const PointOn& table) {
  ZcArray<double> params;
  table.getParamArray(params);
  return std::vector<double>(params.asArrayPtr(), params.asArrayPtr() + params.length());
}

void CpExpectStations(const PointOn& table, const std::vector<double>& stations) {
  const std::vector<double> params = CpParams(table);
  ASSERT_EQ(params.size(), stations.size());
  for (std::size_t i = 0; i < stations.size(); ++i) EXPECT_NEAR(params[i], CpParam(stations[i]), 1e-9) << i;
}

// Moves the row the value callbacks answer for.
struct CpRows : PointOn {
  using KxDbTableData::setCurrentItem;
  using PointOn::layout_FeatureGetDataObjectInfo;
};

class CurvePoints : public tctest::ModuleFixture {
protected:
  void SetUp() override {
    tctest::ModuleFixture::SetUp();
    db = tctest::OpenDrawing()->database();
    curve = CpCurve(db);
    table.setCurveEntityId(curve);
  }
  ZcDbDatabase* db = nullptr;
  ZcDbObjectId curve;
  PointOn table;
};

TEST_F(CurvePoints, DefaultSettingsListVerticesStepAndEnds) {
  CpExpectStations(table, {0, 12.5, 20, 40, 50});
  EXPECT_EQ(table.approximateItemCount(), 5);
  EXPECT_DOUBLE_EQ(table.rangeEndValue(), 50.0);
}

TEST_F(CurvePoints, SourcesRangeAndMinimumDistance) {
  struct Case {
    const char* what;
    void (*set)(PointOn&);
    std::vector<double> stations;
  };
  const Case cases[] = {
      {"fixed range 10..30 lists its bounds",
       [](PointOn& t) {
         t.setUseRangeAutoStart(0);
         t.setUseRangeAutoEnd(0);
         t.setRangeStartValue(10);
         t.setRangeEndValue(30);
       },
       {10, 12.5, 20, 30}},
      {"0.03 after the kept one is dropped, 0.0625 stays",
       [](PointOn& t) {
         t.setUseAdditionalStation(0);
         t.setUseManualStation(1);
         t.setArrayManualStation(ZcArray<double>{20.0, 20.03125, 20.0625});
       },
       {0, 12.5, 20, 20.0625, 50}},
      {"exactly the minimum distance stays",
       [](PointOn& t) {
         t.setUseAdditionalStation(0);
         t.setUseManualStation(1);
         t.setMinDistanceBetweenPoint(0.0625);
         t.setArrayManualStation(ZcArray<double>{20.0, 20.0625});
       },
       {0, 12.5, 20, 20.0625, 50}},
      {"two stations are never thinned",
       [](PointOn& t) {
         t.setUseVertexStation(0);
         t.setUseAdditionalStation(0);
         t.setUseRangeAutoStart(0);
         t.setUseRangeAutoEnd(0);
         t.setRangeStartValue(20);
         t.setRangeEndValue(20.03125);
       },
       {20, 20.03125}},
      {"the range end close to a station is dropped",
       [](PointOn& t) {
         t.setUseManualStation(1);
         t.setArrayManualStation(ZcArray<double>{49.97});
       },
       {0, 12.5, 20, 40, 49.97}},
      {"manual stations: a vertex once, outside the curve none",
       [](PointOn& t) {
         t.setUseAdditionalStation(0);
         t.setUseManualStation(1);
         t.setArrayManualStation(ZcArray<double>{12.5, -5.0, 60.0, 30.0});
       },
       {0, 12.5, 30, 50}},
      {"straights at a step: start, start + 20, end",
       [](PointOn& t) {
         t.setUseVertexStation(0);
         t.setUseAdditionalStation(0);
         t.setUseTangentStation(1);
       },
       {0, 12.5, 32.5, 50}},
      {"straights at a step longer than them: their ends",
       [](PointOn& t) {
         t.setUseVertexStation(0);
         t.setUseAdditionalStation(0);
         t.setUseTangentStation(1);
         t.setTangentPointStep(40);
       },
       {0, 12.5, 50}},
      {"regular stations from the range start",
       [](PointOn& t) {
         t.setUseVertexStation(0);
         t.setRangeStartValue(5);
         t.setAdditionalStationFromRange(1);
       },
       {0, 5, 25, 45, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PointOn t;
    t.setCurveEntityId(curve);
    c.set(t);
    CpExpectStations(t, c.stations);
  }
}

// A topographic polyline answers parameter queries only in its plan while
// its points carry the vertex elevations: the stations still come out.
TEST_F(CurvePoints, TopographicPolylineWithElevationsListsEveryStation) {
  struct Vertex {
    double x, y, z, bulge;
  };
  struct Case {
    const char* what;
    std::vector<Vertex> vertices;
    double planElevation;
    std::vector<double> params;  // at the stations worked by hand
  };
  const double halfCircle = 5.0 * std::numbers::pi;
  const Case cases[] = {
      // Stations 0, 12.5 (vertex), 20, 40 (step), 50 (end), as on the plain polyline.
      {"two straights", {{0, 0, 5, 0}, {12.5, 0, 7, 0}, {12.5, 37.5, 3, 0}}, 0.0,
       {0, 1, CpParam(20), CpParam(40), 2}},
      // 10 of straight, then a half circle of radius 5 (length 5 pi): stations
      // 0, 10 (vertex), 20 (step), 10 + 5 pi (end).
      {"a straight and a half circle on a raised plan", {{0, 0, 2, 0}, {10, 0, 4, 1}, {20, 0, 9, 0}}, 3.0,
       {0, 1, 1 + 10 / halfCircle, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* pl = new KxDb3dPolylineParam();
    for (const Vertex& v : c.vertices)
      ASSERT_EQ(pl->addVertexAt(pl->numVerts(), ZcGePoint3d(v.x, v.y, v.z), v.bulge), Zcad::eOk);
    pl->polyline()->setElevation(c.planElevation);
    PointOn t;
    t.setCurveEntityId(kxp::testing::AppendToModelSpace(db, pl));
    const std::vector<double> params = CpParams(t);
    ASSERT_EQ(params.size(), c.params.size());
    for (std::size_t i = 0; i < params.size(); ++i) EXPECT_NEAR(params[i], c.params[i], 1e-9) << i;
    EXPECT_EQ(t.approximateItemCount(), static_cast<int>(c.params.size()));
  }
}

// A closed square of side 10 with straights at a step of 4: the first three
// straights run from their start station to their end station; the closing
// one ends where the ring starts, at station 0, below its start station 30,
// so it gives that end station alone. The range end 40 closes the list.
TEST_F(CurvePoints, ClosingStraightOfARingGivesItsEndStationAlone) {
  auto* ring = new ZcDbPolyline();
  const ZcGePoint2d corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (int i = 0; i < 4; ++i) ring->addVertexAt(i, corners[i]);
  ring->setClosed(true);
  PointOn t;
  t.setCurveEntityId(kxp::testing::AppendToModelSpace(db, ring));
  t.setUseVertexStation(0);
  t.setUseAdditionalStation(0);
  t.setUseTangentStation(1);
  t.setTangentPointStep(4);
  const std::vector<double> params = CpParams(t);
  const double stations[] = {0, 4, 8, 10, 14, 18, 20, 24, 28, 30, 40};
  ASSERT_EQ(params.size(), std::size(stations));
  for (std::size_t i = 0; i < params.size(); ++i) EXPECT_NEAR(params[i], stations[i] / 10.0, 1e-9) << i;
}

// The summed lengths give what the adapter gives station by station: on an
// open polyline with arcs, a closed one with a doubled vertex, a raised 3D
// polyline off the plan and a line (asked through the adapter).
TEST_F(CurvePoints, SummedStationsAnswerAsTheAdapter) {
  std::vector<std::unique_ptr<ZcDbCurve>> curves;
  auto* wavy = new ZcDbPolyline();
  for (int i = 0; i < 40; ++i) wavy->addVertexAt(i, ZcGePoint2d(i * 2.0, std::sin(i * 0.7) * 3.0), i % 3 == 0 ? 0.4 : 0.0);
  wavy->setElevation(2.0);
  curves.emplace_back(wavy);
  auto* closed = new ZcDbPolyline();
  const ZcGePoint2d ring[] = {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (int i = 0; i < 5; ++i) closed->addVertexAt(i, ring[i], i == 3 ? -0.5 : 0.0);
  closed->setClosed(true);
  curves.emplace_back(closed);
  auto* raised = new KxDb3dPolylineParam();
  for (int i = 0; i < 12; ++i)
    raised->addVertexAt(i, ZcGePoint3d(i * 5.0, (i % 2) * 4.0, 100.0 + i * i), i % 2 == 0 ? -0.3 : 0.0);
  raised->polyline()->setElevation(-7.0);
  curves.emplace_back(raised);
  curves.emplace_back(new ZcDbLine(ZcGePoint3d(0, 0, 1), ZcGePoint3d(30, 40, 9)));

  const bool summed[] = {true, true, true, false};
  for (std::size_t c = 0; c < curves.size(); ++c) {
    SCOPED_TRACE(c);
    const KxDbCurveDecorator direct(curves[c].get());
    const KxTcCurveStations along(direct);
    EXPECT_EQ(along.summed(), summed[c]);
    const double length = direct.endStation();
    std::vector<double> stations = {-1.0, -1e-12, 0.0, length * 1e-3, length, length + 1e-12, length + 1.0};
    for (int k = 1; k < 97; ++k) stations.push_back(length * k / 97.0);
    ZcArray<double> vertices;
    EXPECT_EQ(along.vertexStations(vertices), 1);
    ZcArray<double> expected;
    direct.getVertexDistArray(expected);
    ASSERT_EQ(vertices.length(), expected.length());
    for (int i = 0; i < vertices.length(); ++i) {
      EXPECT_NEAR(vertices[i], expected[i], 1e-9) << i;
      stations.push_back(vertices[i]);
    }
    for (double s : stations) {
      const double want = direct.param3dAtStation(s);
      const double got = along.paramAtStation(s);
      if (want == KxSt::kNoValue)
        EXPECT_EQ(got, KxSt::kNoValue) << s;
      else
        EXPECT_NEAR(got, want, 1e-9) << s;
    }
    // Each straight's end stations from the summed lengths, against the
    // stations of its end points found on the curve. The closing straight
    // of a closed curve ends at the full length, where the search by point
    // answers the start.
    const int segments = kxgeGetCurveSegCount(curves[c].get());
    int straights = 0;
    for (int i = 0; i < segments + 1; ++i) {
      double v = 0.0, w = 0.0;
      const int known = along.straightStations(i, v, w);
      if (!summed[c] || i == segments) {
        EXPECT_EQ(known, -1) << i;
        continue;
      }
      int kind = -1;
      ZcGeLineSeg2d line;
      ZcGeCircArc2d arc;
      double s0 = 0, s1 = 0, z0 = 0, z1 = 0;
      ASSERT_EQ(kxgeGetCurveSegType(curves[c].get(), i + 0.5, kind, line, arc, s0, s1, z0, z1), 1);
      ASSERT_EQ(known, kind == 0 ? 1 : 0) << i;
      if (known == 0) continue;
      ++straights;
      const bool closing = curves[c]->isClosed() && i + 1 == segments;
      EXPECT_NEAR(v, direct.station(line.startPoint()), 1e-9) << i;
      EXPECT_NEAR(w, closing ? length : direct.station(line.endPoint()), 1e-9) << i;
    }
    if (summed[c]) {
      EXPECT_GT(straights, 1);
    }
    double from = 0.0, to = 0.0;
    curves[c]->getStartParam(from);
    curves[c]->getEndParam(to);
    ZcArray<double> samples, sampled;
    along.sampleStations(from, to, 0.05, samples);
    direct.getSamplePointsDist(from, to, 0.05, sampled);
    ASSERT_EQ(samples.length(), sampled.length());
    for (int i = 0; i < samples.length(); ++i) {
      // The closing point of a closed curve: the walk keeps it at the end,
      // a search by point answers the start (both merge with a bound).
      const bool closing = curves[c]->isClosed() && i + 1 == samples.length();
      EXPECT_NEAR(samples[i], closing ? length : sampled[i], 1e-9) << i;
      if (closing) {
        EXPECT_EQ(sampled[i], 0.0);
      }
    }
  }
}

// The setters store what they are given, and mark the table for update
// only when the value changes; steps that cannot walk still end the list.
TEST_F(CurvePoints, SettingsStoredAsGivenAndStepsThatCannotWalkEnd) {
  struct Case {
    const char* what;
    void (*set)(PointOn&);
    double (*get)(const PointOn&);
    double expected;
  };
  const Case cases[] = {
      {"zero regular step", [](PointOn& t) { t.setAdditionalStationStep(0.0); },
       [](const PointOn& t) { return t.additionalStationStep(); }, 0.0},
      {"negative regular step", [](PointOn& t) { t.setAdditionalStationStep(-2.0); },
       [](const PointOn& t) { return t.additionalStationStep(); }, -2.0},
      {"zero straight step", [](PointOn& t) { t.setTangentPointStep(0.0); },
       [](const PointOn& t) { return t.tangentPointStep(); }, 0.0},
      {"zero chord height", [](PointOn& t) { t.setCurveChordHeight(0.0); },
       [](const PointOn& t) { return t.curveChordHeight(); }, 0.0},
      {"negative minimum distance", [](PointOn& t) { t.setMinDistanceBetweenPoint(-1.0); },
       [](const PointOn& t) { return t.minDistanceBetweenPoint(); }, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PointOn t;
    t.setCurveEntityId(curve);
    t.setUseTangentStation(1);
    t.setUseCurveStation(1);
    t.setNeedUpdate(0);
    c.set(t);
    EXPECT_DOUBLE_EQ(c.get(t), c.expected);
    EXPECT_EQ(t.isNeedUpdate(), 1);
    t.setNeedUpdate(0);
    c.set(t);  // the same value again: nothing to update
    EXPECT_EQ(t.isNeedUpdate(), 0);
    // The list still ends, with at least the range ends.
    EXPECT_GE(t.approximateItemCount(), 2);
  }
  // Counting from a stored range start that is still no value.
  PointOn t;
  t.setCurveEntityId(curve);
  t.setAdditionalStationFromRange(1);
  EXPECT_EQ(t.additionalStationFromRange(), 1);
  EXPECT_GE(t.approximateItemCount(), 2);
  // Manual stations are kept as given; the ones at no point give no row.
  t.setNeedUpdate(0);
  t.setUseManualStation(1);
  t.setArrayManualStation(ZcArray<double>{1.0, INFINITY, NAN});
  EXPECT_EQ(t.arrayManualStation().length(), 3);
  EXPECT_EQ(t.isNeedUpdate(), 1);
  t.setNeedUpdate(0);
  t.setArrayManualStation(t.arrayManualStation());
  EXPECT_EQ(t.isNeedUpdate(), 1);  // always marked
  t.setUseAdditionalStation(0);
  t.setUseVertexStation(0);
  CpExpectStations(t, {0, 1, 50});
  // A tiny step on the curve stays bounded.
  t.setAdditionalStationFromRange(0);
  t.setUseAdditionalStation(1);
  t.setAdditionalStationStep(1e-9);
  t.setUseMinDistance(0);
  EXPECT_LE(t.approximateItemCount(), 10);
}

TEST_F(CurvePoints, RowsShowThePointsAndTheCurve) {
  KxDbTableStyle style;
  PointOn::makeDefaultTableStyle(&style);
  ASSERT_EQ(table.startCreateTable(&style), 1);
  EXPECT_EQ(table.itemCount(), 5);
  table.connectToTableStyle(&style);
  ASSERT_NE(PointOn::feature_current_curve_entity, nullptr);
  KxStFeatureData& data = style.featureData();
  // Row 3 lies at station 20: (12.5, 7.5).
  CpRows::setCurrentItem(2);
  COleVariant value;
  EXPECT_EQ(data.getValue(CString(L"Номер строки"), value, nullptr), 1);
  EXPECT_EQ(value.lVal, 3);
  ZcDbObjectId id;
  EXPECT_EQ(data.isSemanticDataExist(), 1);  // a data-object function is installed
  EXPECT_EQ(CpRows::layout_FeatureGetDataObjectInfo(id), 1);
  EXPECT_EQ(id, curve);
  CpRows::setCurrentItem(-1);
  table.finishCreateTable(&style);
  EXPECT_EQ(PointOn::feature_current_curve_entity, nullptr);
  EXPECT_EQ(table.itemCount(), 0);

  // A curve that does not open: no table.
  PointOn lost;
  lost.setCurveEntityId(ZcDbObjectId::kNull);
  EXPECT_EQ(lost.startCreateTable(&style), 0);
  EXPECT_EQ(lost.approximateItemCount(), 0);
  EXPECT_DOUBLE_EQ(lost.rangeEndValue(), KxSt::kNoValue);
}

TEST_F(CurvePoints, RecordRoundTripsRefusesNewerAndSurvivesDamage) {
  table.setUseTangentStation(1);
  table.setTangentPointStep(7.5);
  table.setUseManualStation(1);
  table.setArrayManualStation(ZcArray<double>{3.0, 33.0});
  table.setMinDistanceBetweenPoint(0.25);
  const std::vector<std::uint8_t> bytes = tctest::Filed(table);
  PointOn back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.useTangentStation(), 1);
  EXPECT_DOUBLE_EQ(back.tangentPointStep(), 7.5);
  EXPECT_EQ(back.arrayManualStation().length(), 2);
  EXPECT_DOUBLE_EQ(back.minDistanceBetweenPoint(), 0.25);
  EXPECT_EQ(tctest::Filed(back), bytes);

  // The version follows the base record: the byte after it is the first own field.
  const KxDbTableData plain(table);
  const std::vector<std::uint8_t> base = tctest::Filed(plain);
  ASSERT_LT(base.size(), bytes.size());
  std::vector<std::uint8_t> newer = bytes;
  newer[base.size()] = 2;
  PointOn untouched;
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(untouched.useTangentStation(), 0);

  const auto [accepted, refused] = tctest::Mutate(bytes, 200, [&](const std::vector<std::uint8_t>& b) {
    PointOn probe;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(probe, b);
    // Whatever steps were read, listing the points ends.
    EXPECT_GE(probe.approximateItemCount(), 0);
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
}

}  // namespace
