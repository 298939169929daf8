// Stations of a net: texts, the range both ways, picket ticks (none on a
// well), turn texts and leaders.
#include "KxDbExtensionLine.h"
#include "KxDbNet.h"
#include "KxDbVertex.h"

#include "NetworkTestSupport.h"

#include <appearance/KxStNoValue.h>
#include <dbent/Polyline.h>
#include <dbent/Text.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using nttest::Build;
using nttest::Line;

// Drives an in-memory net through its station calls and compares the results with values worked
// out by hand. Each test builds its own net from plan points, then changes the start station,
// order, interval or vertex types and asks again, so later checks in a test depend on the settings
// made before them. Pickets and leaders come back as raw entities, which the tests take over and
// read for their texts.
class NetStations : public nttest::DrawingTest {};

// Every returned entity goes into a unique_ptr before the cast, so those that are not texts are
// freed as well. The order of the texts is kept, since callers compare whole vectors.
std::vector<CString> PicketTexts(const KxDbNet& net) {
  ZcArray<ZcDbEntity*> entities;
  EXPECT_EQ(net.getStation(L"", L"1", CString(), 2.0, entities), 1);
  std::vector<CString> texts;
  for (int i = 0; i < entities.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(entities[i]);
    if (auto* t = ZcDbText::cast(e.get())) texts.emplace_back(t->textStringConst());
  }
  return texts;
}

TEST_F(NetStations, TextsAndRange) {
  KxDbNet net;
  Build(net, {{0, 0}, {250, 0}});
  // The metres are cut, not rounded: 34.56 gives 34.
  EXPECT_EQ(net.stationToString(1234.56), CString(L"12+34"));
  EXPECT_EQ(KxDbNet::correctStationString(L"12+34м"), CString(L"ПК12+34"));
  double d = 0;
  EXPECT_EQ(net.stationEquationAtDist(100.0), 100.0);
  EXPECT_EQ(net.stationEquationAtDist(251.0), -1.0);
  net.setStartStation(1000.0);
  net.setStationOrder(1);
  // With order 1 stations fall along the net: 1000 + 250 - 0 = 1250 at its first point, and
  // station 1200 lies at 1250 - 1200 = 50.
  EXPECT_EQ(net.stationEquationAtDist(0.0), 1250.0);
  EXPECT_EQ(net.stationEquationAtDist(250.0), 1000.0);
  ASSERT_EQ(net.getDistAtStation(1200.0, d), 1);
  EXPECT_NEAR(d, 50.0, 1e-9);
  EXPECT_EQ(net.getDistAtStation(999.0, d), 0);
  EXPECT_NEAR(net.station(ZcGePoint3d(50, 0, 0)), 1200.0, 1e-9);
  EXPECT_EQ(net.station(ZcGePoint3d(50, 3, 0)), KxSt::kNoValue);  // off the net
  // Stored as given; a non-positive interval gives no pickets (and no endless loop).
  for (double bad : {-5.0, 0.0}) {
    net.setStationInterval(bad);
    EXPECT_EQ(net.stationInterval(), bad);
    ZcArray<double> distances;
    EXPECT_EQ(net.getStationDist(distances), 1);
    EXPECT_EQ(distances.length(), 0);
  }
}

TEST_F(NetStations, PicketsAtWholeIntervalsButNotOnWells) {
  KxDbNet net;
  Build(net, {{0, 0}, {100, 0}, {250, 0}});
  EXPECT_EQ(PicketTexts(net), (std::vector<CString>{L"ПК0", L"ПК1", L"ПК2"}));
  net.changeTypeVertex(1, KxDbVertex::kShaft);
  // The picket at distance 100 meets the well at vertex 1 and is left out; the next one keeps its
  // number.
  EXPECT_EQ(PicketTexts(net), (std::vector<CString>{L"ПК0", L"ПК2"}));
  // Counted from the end the pickets move: none falls on the well.
  net.setStationOrder(1);
  // Stations 0, 100 and 200 now lie at distances 250, 150 and 50, while the well at 100 has
  // station 150.
  EXPECT_EQ(PicketTexts(net), (std::vector<CString>{L"ПК0", L"ПК1", L"ПК2"}));
}

TEST_F(NetStations, TurnTextsAndSides) {
  // A right turn of 30 degrees at (100, 0).
  const double a = -30.0 * std::numbers::pi / 180.0;
  KxDbNet net;
  Build(net, {{0, 0}, {100, 0}, {100 + 100 * std::cos(a), 100 * std::sin(a)}});
  EXPECT_EQ(net.getStringCornerVertex(net.vertex(1), 1), CString(L"УП30@прав."));
  EXPECT_EQ(net.getStringCornerVertex(net.vertex(0), 1), CString());
  EXPECT_EQ(KxDbNet::directionTurn(ZcGePoint2d(0, 0), ZcGePoint2d(10, 0), ZcGePoint2d(20, -5)), 1);
  EXPECT_EQ(KxDbNet::directionTurn(ZcGePoint2d(0, 0), ZcGePoint2d(10, 0), ZcGePoint2d(20, 5)), -1);
  // The tolerance is exclusive: 2.9 off the line still counts as on it, 3.0 does not.
  EXPECT_EQ(KxDbNet::isPointOnLine(ZcGePoint2d(0, 0), ZcGePoint2d(20, 0), ZcGePoint2d(10, 2.9)), 1);
  EXPECT_EQ(KxDbNet::isPointOnLine(ZcGePoint2d(0, 0), ZcGePoint2d(20, 0), ZcGePoint2d(10, 3.0)), 0);
}

TEST_F(NetStations, LeadersAtTheEndsAndTurns) {
  KxDbNet net;
  // Two legs of 100 with a left turn between them put the end at station 200.
  Build(net, {{0, 0}, {100, 0}, {100, 100}});
  net.changeTypeVertex(1, KxDbVertex::kConnector);
  ZcArray<ZcDbEntity*> leaders;
  net.createStationObjects(leaders);
  std::vector<CString> first;
  for (int i = 0; i < leaders.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(leaders[i]);
    first.push_back(static_cast<KxDbExtensionLine*>(e.get())->GetFirstText());
  }
  // No leader at station 0; a turn text at the connector; the end station.
  EXPECT_EQ(first, (std::vector<CString>{L"УП90@лев.", L"ПК2+0"}));
}

}  // namespace
