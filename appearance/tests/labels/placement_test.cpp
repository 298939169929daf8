// Label anchors: conversion of each placement kind to plan locations and
// directions on real curves, grip updates, module converters, equality, the
// location cache and the inline record.
#include <appearance/KxStNoValue.h>
#include <appearance/KxStPlacement.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/GeTol.h>
#include <rx/Abort.h>
#include <rx/testing/AbortCapture.h>

#include "AdapterTestSupport.h"
#include "AppearanceTestSupport.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

ZcDbDatabase* PlacementDb() { return zcdbHostApplicationServices()->workingDatabase(); }

void ExpectPoint(const ZcGePoint2d& got, double x, double y, const char* what) {
  EXPECT_NEAR(got.x, x, 1e-9) << what;
  EXPECT_NEAR(got.y, y, 1e-9) << what;
}

bool IsNoLocation(const ZcGePoint2d& p) { return p.x == KxSt::kNoValue && p.y == KxSt::kNoValue; }

// A profile-like converter for types 6 and 9: x is the station, y ten times
// the elevation (a vertical exaggeration), on any entity.
int g_profileCalls = 0;
int ProfileConverter(ZcDbEntity*, KxStPlacement& placement, ZcGePoint2d& point, int toLocation) {
  ++g_profileCalls;
  if (placement.placementType() != 6 && placement.placementType() != 9) return 0;
  if (toLocation == 1) {
    point = ZcGePoint2d(placement.station(), placement.elevation() * 10.0);
    return 1;
  }
  placement.setStation(point.x);
  placement.setElevation(point.y / 10.0);
  return 1;
}
int OtherConverter(ZcDbEntity*, KxStPlacement&, ZcGePoint2d& point, int) {
  point = ZcGePoint2d(-1, -1);
  return 1;
}

class Placement : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = ZcGeContext::gTol;
    ZcGeContext::gTol.setEqualPoint(1e-8);
    sttest::OpenDrawing();
    // An L: 300 along X, then 200 up Y; vertices at parameters 0, 1, 2.
    auto* pline = new ZcDbPolyline;
    pline->addVertexAt(0, ZcGePoint2d(0, 0));
    pline->addVertexAt(1, ZcGePoint2d(300, 0));
    pline->addVertexAt(2, ZcGePoint2d(300, 200));
    lId = kxp::testing::AppendToModelSpace(PlacementDb(), pline);
    auto* straight = new ZcDbPolyline;
    for (int i = 0; i < 4; ++i) straight->addVertexAt(i, ZcGePoint2d(10.0 * i, 0));
    straightId = kxp::testing::AppendToModelSpace(PlacementDb(), straight);
    lineId = kxp::testing::AppendToModelSpace(PlacementDb(), new ZcDbLine(ZcGePoint3d(0, 0, 3), ZcGePoint3d(40, 0, 7)));
  }
  void TearDown() override {
    KxStPlacement::isCaсhed = 0;
    sttest::CloseDrawings();
    ZcGeContext::gTol = saved_;
  }

  ZcDbObjectId lId, straightId, lineId;
  ZcGeTol saved_;
};

TEST_F(Placement, NoPlacementHasNoLocationAndEqualsNothing) {
  KxStPlacement p(nullptr);
  EXPECT_EQ(p.placementType(), -1);
  EXPECT_TRUE(IsNoLocation(p.locationFromPlacement(lId)));
  EXPECT_EQ(p.directionFromPlacement(lId), ZcGeVector2d(1, 0));
  EXPECT_EQ(p.locationFromPlacement3d(lId), ZcGePoint3d(0, 0, 0));
  KxStPlacement q(nullptr);
  EXPECT_FALSE(p == q);
  EXPECT_TRUE(p != q);
}

TEST_F(Placement, BetweenTwoPointsNeedsNoEntity) {
  KxStPlacement p = KxStPlacement::newTwoPoints(ZcGePoint3d(0, 0, 100), ZcGePoint3d(10, 0, 110), 0.5, nullptr);
  ExpectPoint(p.locationFromPlacement(static_cast<ZcDbEntity*>(nullptr)), 5, 0, "location");
  EXPECT_EQ(p.locationFromPlacement3d(ZcDbObjectId::kNull), ZcGePoint3d(5, 0, 105));
  EXPECT_EQ(p.directionFromPlacement(ZcDbObjectId::kNull), ZcGeVector2d(1, 0));
  ExpectPoint(p.startLocationFromPlacement(ZcDbObjectId::kNull), 0, 0, "start");
  ExpectPoint(p.endLocationFromPlacement(ZcDbObjectId::kNull), 10, 0, "end");

  struct Case {
    KxStPlacement::LocationPoint which;
    ZcGePoint3d to;
    ZcGePoint2d start, end;
    double param;
  };
  const Case cases[] = {
      {KxStPlacement::kLocationMiddle, ZcGePoint3d(5, 5, 0), ZcGePoint2d(0, 5), ZcGePoint2d(10, 5), 0.5},
      {KxStPlacement::kLocationPoint, ZcGePoint3d(2, 9, 0), ZcGePoint2d(0, 0), ZcGePoint2d(10, 0), 0.2},
      {KxStPlacement::kLocationStart, ZcGePoint3d(-4, 3, 0), ZcGePoint2d(-4, 3), ZcGePoint2d(10, 0), 0.5},
      {KxStPlacement::kLocationEnd, ZcGePoint3d(8, 8, 0), ZcGePoint2d(0, 0), ZcGePoint2d(8, 8), 0.5},
  };
  for (const Case& c : cases) {
    KxStPlacement m = p;
    EXPECT_EQ(m.updatePlacementFromLocation(c.to, ZcDbObjectId::kNull, c.which), 1);
    ExpectPoint(m.startPoint(), c.start.x, c.start.y, "start");
    ExpectPoint(m.endPoint(), c.end.x, c.end.y, "end");
    EXPECT_NEAR(m.param(), c.param, 1e-12);
    EXPECT_EQ(m.startElevation(), 100.0);  // elevations are not moved
  }
  // Direction of a slanted pair is the unit vector from start to end.
  KxStPlacement slant = KxStPlacement::newTwoPoints(ZcGePoint3d(1, 1, 0), ZcGePoint3d(4, 5, 0), 0, nullptr);
  const ZcGeVector2d d = slant.directionFromPlacement(ZcDbObjectId::kNull);
  EXPECT_NEAR(d.x, 0.6, 1e-12);
  EXPECT_NEAR(d.y, 0.8, 1e-12);
}

TEST_F(Placement, CurvePlacementsLocateAndFollowGrips) {
  // Distance along the L: 350 is 50 up the second leg; direction +Y.
  KxStPlacement dist = KxStPlacement::newDistance(350, nullptr);
  ExpectPoint(dist.locationFromPlacement(lId), 300, 50, "distance");
  const ZcGeVector2d up = dist.directionFromPlacement(lId);
  EXPECT_NEAR(up.x, 0, 1e-9);
  EXPECT_NEAR(up.y, 1, 1e-9);
  EXPECT_EQ(dist.updatePlacementFromLocation(ZcGePoint3d(305, 120, 0), lId, KxStPlacement::kLocationPoint), 1);
  EXPECT_NEAR(dist.distance(), 420, 1e-9);

  // Vertex index: the grip rounds the curve parameter to the nearest vertex.
  KxStPlacement vertex = KxStPlacement::newVertexIndex(1, nullptr);
  ExpectPoint(vertex.locationFromPlacement(straightId), 10, 0, "vertex");
  EXPECT_EQ(vertex.updatePlacementFromLocation(ZcGePoint3d(24, 3, 0), straightId, KxStPlacement::kLocationPoint), 1);
  EXPECT_EQ(vertex.vertexIndex(), 2);
  EXPECT_EQ(vertex.updatePlacementFromLocation(ZcGePoint3d(25, -3, 0), straightId, KxStPlacement::kLocationPoint), 1);
  EXPECT_EQ(vertex.vertexIndex(), 3);

  // Parameter: a line answers through the curve adapter with 0 at the start
  // and 1 at the end; the 3D location takes the line's elevation there.
  KxStPlacement param = KxStPlacement::newParam(0.25, nullptr);
  ExpectPoint(param.locationFromPlacement(lineId), 10, 0, "param");
  const ZcGePoint3d lifted = param.locationFromPlacement3d(lineId);
  EXPECT_NEAR(lifted.z, 4, 1e-9);
  EXPECT_EQ(param.updatePlacementFromLocation(ZcGePoint3d(30, 6, 0), lineId, KxStPlacement::kLocationPoint), 1);
  EXPECT_NEAR(param.param(), 0.75, 1e-9);

  // Coordinates need no entity and are moved as they are.
  KxStPlacement point = KxStPlacement::newPoint(ZcGePoint3d(7, 8, 9), nullptr);
  ExpectPoint(point.locationFromPlacement(static_cast<ZcDbEntity*>(nullptr)), 7, 8, "point");
  EXPECT_EQ(point.locationFromPlacement3d(ZcDbObjectId::kNull), ZcGePoint3d(7, 8, 9));
  EXPECT_EQ(point.updatePlacementFromLocation(ZcGePoint3d(1, 2, 3), ZcDbObjectId::kNull, KxStPlacement::kLocationPoint), 1);
  EXPECT_EQ(point.coordinate(), ZcGePoint2d(1, 2));
  EXPECT_EQ(point.elevation(), 9.0);
  KxStPlacement coord = KxStPlacement::newCoordinate(ZcGePoint2d(3, 4), nullptr);
  EXPECT_EQ(coord.locationFromPlacement3d(ZcDbObjectId::kNull), ZcGePoint3d(3, 4, 0));

  // A module's kind without its converter: no location, no update.
  KxStPlacement so = KxStPlacement::newStationOffset(100, 5, nullptr);
  EXPECT_TRUE(IsNoLocation(so.locationFromPlacement(lId)));
  EXPECT_EQ(so.updatePlacementFromLocation(ZcGePoint3d(1, 1, 0), lId, KxStPlacement::kLocationPoint), 0);
  EXPECT_EQ(so.directionFromPlacement(lId), ZcGeVector2d(1, 0));
}

TEST_F(Placement, DirectionIsAskedOfTheCurveEvenWithoutALocation) {
  // A distance beyond the curve's end has no location; the curve is asked
  // for its direction at the no-location point all the same and answers
  // with its direction nearest to it.
  const ZcDbObjectId north =
      kxp::testing::AppendToModelSpace(PlacementDb(), new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(0, 100, 0)));
  KxStPlacement beyond = KxStPlacement::newDistance(500, nullptr);
  EXPECT_TRUE(IsNoLocation(beyond.locationFromPlacement(north)));
  const ZcGeVector2d d = beyond.directionFromPlacement(north);
  EXPECT_NEAR(d.x, 0.0, 1e-9);
  EXPECT_NEAR(d.y, 1.0, 1e-9);
}

TEST_F(Placement, ModuleConvertersAndTheirRegistry) {
  ASSERT_EQ(KxStPlacement::appendPlacementConvertLocationFunc(KxSt::kPlacementStationElevation, &ProfileConverter), 1);
  KxStPlacement::appendPlacementConvertLocationFunc(KxSt::kPlacementGradeSE, &ProfileConverter);
  EXPECT_EQ(KxStPlacement::appendPlacementConvertLocationFunc(KxSt::kPlacementStationElevation, &OtherConverter), 0);
  EXPECT_EQ(KxStPlacement::placementConvertLocationFunc(6), &ProfileConverter);
  EXPECT_EQ(KxStPlacement::placementConvertLocationFunc(11), nullptr);

  KxStPlacement se = KxStPlacement::newStationElevation(120, 4.5, nullptr);
  ExpectPoint(se.locationFromPlacement(lId), 120, 45, "station/elevation");
  EXPECT_EQ(se.updatePlacementFromLocation(ZcGePoint3d(80, 30, 0), lId, KxStPlacement::kLocationPoint), 1);
  EXPECT_EQ(se.station(), 80.0);
  EXPECT_EQ(se.elevation(), 3.0);
  // A converter is never called without an entity.
  g_profileCalls = 0;
  EXPECT_TRUE(IsNoLocation(se.locationFromPlacement(static_cast<ZcDbEntity*>(nullptr))));
  EXPECT_EQ(g_profileCalls, 0);

  // A grade between (100, 2) and (200, 4): the point at 0.25 is station
  // 125, elevation 2.5; its ends go through the converter too.
  KxStPlacement grade = KxStPlacement::newGradeSE(ZcGePoint2d(100, 2), ZcGePoint2d(200, 4), 0.25, nullptr);
  ExpectPoint(grade.locationFromPlacement(lId), 125, 25, "grade");
  ExpectPoint(grade.startLocationFromPlacement(lId), 100, 20, "grade start");
  ExpectPoint(grade.endLocationFromPlacement(lId), 200, 40, "grade end");
  const ZcGeVector2d d = grade.directionFromPlacement(lId);
  EXPECT_NEAR(d.x, 100 / std::hypot(100.0, 20.0), 1e-12);
  EXPECT_NEAR(d.y, 20 / std::hypot(100.0, 20.0), 1e-12);
  // Moving the middle onto the drawing point (160, 50) = (station 160,
  // elevation 5) shifts both ends by (10, 2).
  EXPECT_EQ(grade.updatePlacementFromLocation(ZcGePoint3d(160, 50, 0), lId, KxStPlacement::kLocationMiddle), 1);
  ExpectPoint(grade.startPoint(), 110, 4, "moved start");
  ExpectPoint(grade.endPoint(), 210, 6, "moved end");
  EXPECT_EQ(grade.param(), 0.25);
  // The drawing point (135, 45) is station 135, elevation 4.5: a quarter
  // of the way along the moved grade.
  EXPECT_EQ(grade.updatePlacementFromLocation(ZcGePoint3d(135, 45, 0), lId, KxStPlacement::kLocationPoint), 1);
  EXPECT_NEAR(grade.param(), 0.25, 1e-12);
  // Off the grade: the parameter of the closest point in the
  // station/elevation plane, (25 * 100 + (-4) * 2) / (100^2 + 2^2).
  EXPECT_EQ(grade.updatePlacementFromLocation(ZcGePoint3d(135, 0, 0), lId, KxStPlacement::kLocationPoint), 1);
  EXPECT_NEAR(grade.param(), 2492.0 / 10004.0, 1e-12);
}

// A geology-like converter that records what it was handed and answers
// with `geologyReturn` after writing (1, 2) when asked for a location.
int g_geologyReturn = 0;
int g_geologyToLocation = -1;
ZcGePoint2d g_geologyArrived;
int GeologyConverter(ZcDbEntity*, KxStPlacement& placement, ZcGePoint2d& point, int toLocation) {
  g_geologyToLocation = toLocation;
  g_geologyArrived = point;
  if (placement.placementType() != KxSt::kPlacementGeologySE) return 0;
  if (g_geologyReturn < 0) return 0;  // cannot answer: writes nothing
  if (toLocation == 1) point = ZcGePoint2d(1, 2);
  else placement.setStation(point.x);
  return g_geologyReturn;
}

TEST_F(Placement, ConverterIsAskedWithTheNoLocationPointAndItsPointIsTheAnswer) {
  ASSERT_EQ(KxStPlacement::appendPlacementConvertLocationFunc(KxSt::kPlacementGeologySE, &GeologyConverter), 1);
  KxStPlacement geo = KxStPlacement::newGeologySE(5, 6, nullptr);
  // The point it writes is the location even when it answers 0.
  for (int answer : {1, 0}) {
    g_geologyReturn = answer;
    ExpectPoint(geo.locationFromPlacement(lId), 1, 2, "written");
    EXPECT_EQ(g_geologyToLocation, 1);
    EXPECT_TRUE(IsNoLocation(g_geologyArrived));
  }
  // A converter that cannot answer leaves the no-location point.
  g_geologyReturn = -1;
  EXPECT_TRUE(IsNoLocation(geo.locationFromPlacement(lId)));
  // Back from a drawing point: a refusal changes nothing, success takes the
  // converter's fields.
  EXPECT_EQ(geo.updatePlacementFromLocation(ZcGePoint3d(40, 0, 0), lId, KxStPlacement::kLocationPoint), 0);
  EXPECT_EQ(g_geologyToLocation, 0);
  EXPECT_EQ(geo.station(), 5.0);
  g_geologyReturn = 1;
  EXPECT_EQ(geo.updatePlacementFromLocation(ZcGePoint3d(40, 0, 0), lId, KxStPlacement::kLocationPoint), 1);
  EXPECT_EQ(geo.station(), 40.0);
  EXPECT_EQ(geo.elevation(), 6.0);
}

TEST_F(Placement, CurveStationOffsetConverterRoundTrips) {
  KxStPlacement::appendPlacementConvertLocationFunc(KxSt::kPlacementCurveSO, &kxstPlacementConvertCurveSO);
  KxStPlacement so = KxStPlacement::newCurveSO(350, 6, ZcGePoint2d(0, 0), nullptr);
  const ZcGePoint2d at = so.locationFromPlacement(lId);
  ASSERT_FALSE(IsNoLocation(at));
  // 350 along the L is (300, 50) on the second leg; 6 to either side.
  EXPECT_NEAR(at.y, 50, 1e-9);
  EXPECT_NEAR(std::fabs(at.x - 300), 6, 1e-9);

  KxStPlacement back = KxStPlacement::newCurveSO(0, 0, ZcGePoint2d(0, 0), nullptr);
  ASSERT_EQ(back.updatePlacementFromLocation(ZcGePoint3d(at.x, at.y, 0), lId, KxStPlacement::kLocationPoint), 1);
  EXPECT_NEAR(back.station(), 350, 1e-9);
  EXPECT_NEAR(back.offset(), 6, 1e-9);
  EXPECT_TRUE(so == back);

  // It refuses other kinds and entities that are not curves.
  KxStPlacement other = KxStPlacement::newStationOffset(1, 2, nullptr);
  ZcGePoint2d untouched(KxSt::kNoValue, KxSt::kNoValue);
  ZcDbEntity* notCurve = nullptr;
  EXPECT_EQ(kxstPlacementConvertCurveSO(notCurve, so, untouched, 1), 0);
  ZcDbEntity* curve = nullptr;
  ASSERT_EQ(zcdbOpenObject(curve, lId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(kxstPlacementConvertCurveSO(curve, other, untouched, 1), 0);
  EXPECT_TRUE(IsNoLocation(untouched));
  curve->close();
}

TEST_F(Placement, EqualityByKind) {
  struct Case {
    KxStPlacement a, b;
    bool equal;
    const char* what;
  };
  const Case cases[] = {
      {KxStPlacement::newElement(3, 0.5, nullptr), KxStPlacement::newElement(3, 0.5 + 1e-10, nullptr), true, "element"},
      {KxStPlacement::newElement(3, 0.5, nullptr), KxStPlacement::newElement(4, 0.5, nullptr), false, "element index"},
      {KxStPlacement::newDistance(10, nullptr), KxStPlacement::newParam(10, nullptr), false, "kinds differ"},
      {KxStPlacement::newCurveSO(1, 2, ZcGePoint2d(5, 5), nullptr), KxStPlacement::newCurveSO(1, 2, ZcGePoint2d(9, 9), nullptr),
       true, "reference point not compared"},
      {KxStPlacement::newPoint(ZcGePoint3d(1, 2, 3), nullptr), KxStPlacement::newPoint(ZcGePoint3d(1, 2, 4), nullptr), false,
       "point elevation"},
      {KxStPlacement::newCoordinate(ZcGePoint2d(1, 2), nullptr), KxStPlacement::newCoordinate(ZcGePoint2d(1, 2), nullptr), true,
       "coordinate"},
      {KxStPlacement::newTwoPoints(ZcGePoint3d(0, 0, 1), ZcGePoint3d(1, 0, 2), 0.5, nullptr),
       KxStPlacement::newTwoPoints(ZcGePoint3d(0, 0, 1), ZcGePoint3d(1, 0, 3), 0.5, nullptr), false, "end elevation"},
      {KxStPlacement::newPIIndex(2, nullptr), KxStPlacement::newPIIndex(2, nullptr), true, "PI"},
      {KxStPlacement::newGradeOE(ZcGePoint2d(0, 0), ZcGePoint2d(1, 1), 0.5, nullptr),
       KxStPlacement::newGradeOE(ZcGePoint2d(0, 0), ZcGePoint2d(1, 1), 0.6, nullptr), false, "grade param"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    EXPECT_EQ(c.a != c.b, !c.equal) << c.what;
  }
}

TEST_F(Placement, LocationCacheAnswersForEveryPlacement) {
  KxStPlacement::location = ZcGePoint2d(11, 22);
  KxStPlacement::direction = ZcGeVector2d(0, -1);
  KxStPlacement::isCaсhed = 1;
  for (const KxStPlacement& p : {KxStPlacement(nullptr), KxStPlacement::newDistance(5, nullptr),
                                 KxStPlacement::newCoordinate(ZcGePoint2d(1, 1), nullptr)}) {
    EXPECT_EQ(p.locationFromPlacement(lId), ZcGePoint2d(11, 22));
    EXPECT_EQ(p.directionFromPlacement(lId), ZcGeVector2d(0, -1));
  }
  KxStPlacement::isCaсhed = 0;
  EXPECT_TRUE(IsNoLocation(KxStPlacement(nullptr).locationFromPlacement(lId)));
}

TEST_F(Placement, AnEntityThatDoesNotOpenStopsTheHostInThePlanAnd3dLocation) {
  // The plan and 3D locations stop the host with the source and the status
  // text; the start/end, direction and update forms answer without stopping.
  sttest::Erase(lineId);
  const KxStPlacement p = KxStPlacement::newParam(0.5, nullptr);
  const std::optional<CString> plan = kxp::testing::CaptureAbort([&] { p.locationFromPlacement(lineId); });
  const std::optional<CString> spatial = kxp::testing::CaptureAbort([&] { p.locationFromPlacement3d(lineId); });
  for (const std::optional<CString>* stop : {&plan, &spatial}) {
    ASSERT_TRUE(stop->has_value());
    const std::wstring text((*stop)->GetString());
    EXPECT_EQ(text.rfind(L"!KxStPlacement@", 0), 0u) << ::testing::PrintToString(text);
    EXPECT_NE(text.find(std::wstring(L": ") + zcadErrorStatusText(Zcad::eWasErased)), std::wstring::npos)
        << ::testing::PrintToString(text);
  }
  KxStPlacement q = KxStPlacement::newParam(0.5, nullptr);
  const std::optional<CString> soft = kxp::testing::CaptureAbort([&] {
    EXPECT_TRUE(IsNoLocation(q.startLocationFromPlacement(lineId)));
    EXPECT_TRUE(IsNoLocation(q.endLocationFromPlacement(lineId)));
    EXPECT_EQ(q.directionFromPlacement(lineId), ZcGeVector2d(1, 0));
    EXPECT_EQ(q.updatePlacementFromLocation(ZcGePoint3d(1, 1, 0), lineId, KxStPlacement::kLocationPoint), 0);
  });
  EXPECT_FALSE(soft.has_value());
}

// --- the record ---

Bytes Record(std::uint32_t version, std::int16_t type, const std::function<void(kxp::MemoryDwgFiler&)>& body) {
  kxp::MemoryDwgFiler out;
  out.writeUInt32(version);
  out.writeInt16(type);
  body(out);
  return out.buffer();
}

TEST_F(Placement, RecordOfEveryKindRoundTrips) {
  const KxStPlacement kinds[] = {
      KxStPlacement(nullptr),
      KxStPlacement::newDistance(12.5, nullptr),
      KxStPlacement::newParam(0.3, nullptr),
      KxStPlacement::newVertexIndex(4, nullptr),
      KxStPlacement::newElement(2, 0.7, nullptr),
      KxStPlacement::newCoordinate(ZcGePoint2d(1, 2), nullptr),
      KxStPlacement::newStationOffset(100, -3, nullptr),
      KxStPlacement::newStationElevation(100, 55, nullptr),
      KxStPlacement::newOffsetElevation(-7, 55, nullptr),
      KxStPlacement::newPIIndex(6, nullptr),
      KxStPlacement::newGradeSE(ZcGePoint2d(0, 1), ZcGePoint2d(10, 2), 0.4, nullptr),
      KxStPlacement::newGradeOE(ZcGePoint2d(-5, 1), ZcGePoint2d(5, 2), 0.6, nullptr),
      KxStPlacement::newGeologySE(30, 40, nullptr),
      KxStPlacement::newPoint(ZcGePoint3d(1, 2, 3), nullptr),
      KxStPlacement::newTwoPoints(ZcGePoint3d(0, 0, 1), ZcGePoint3d(4, 4, 2), 0.5, nullptr),
      KxStPlacement::newCurveSO(8, 9, ZcGePoint2d(10, 11), nullptr),
      KxStPlacement::newNetworkCase(3, 0.9, nullptr),
  };
  // Bytes after version (4) and type (2): what each kind files.
  const std::size_t fieldBytes[] = {0, 8, 8, 4, 12, 16, 16, 16, 16, 4, 40, 40, 16, 24, 56, 32, 12};
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    const Bytes good = sttest::Filed(kinds[i]);
    EXPECT_EQ(good.size(), 6 + fieldBytes[i]) << "kind " << kinds[i].placementType();
    KxStPlacement read(nullptr);
    ASSERT_EQ(kxp::testing::readBytesInto(read, good), Zcad::eOk);
    EXPECT_EQ(read.placementType(), kinds[i].placementType());
    EXPECT_EQ(sttest::Filed(read), good);
    if (kinds[i].placementType() != -1) {
      EXPECT_TRUE(read == kinds[i]) << "kind " << kinds[i].placementType();
    }
    // Every prefix is refused; what was read before the cut is kept: the
    // type once its two bytes are in, nothing before that.
    for (std::size_t n = 0; n < good.size(); ++n) {
      KxStPlacement target = KxStPlacement::newDistance(1, nullptr);
      const Bytes part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_NE(kxp::testing::readBytesInto(target, part), Zcad::eOk);
      EXPECT_EQ(target.placementType(), n < 6 ? 0 : kinds[i].placementType()) << n;
      if (kinds[i].placementType() != 0) {
        EXPECT_EQ(target.distance(), 1.0);
      }
    }
  }
}

TEST_F(Placement, RecordVersionsAndForeignFields) {
  // A coordinate files no elevation: reading keeps the target's.
  KxStPlacement target = KxStPlacement::newPoint(ZcGePoint3d(0, 0, 77), nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(target, sttest::Filed(KxStPlacement::newCoordinate(ZcGePoint2d(5, 6), nullptr))),
            Zcad::eOk);
  EXPECT_EQ(target.placementType(), 4);
  EXPECT_EQ(target.coordinate(), ZcGePoint2d(5, 6));
  EXPECT_EQ(target.elevation(), 77.0);

  KxStPlacement p = KxStPlacement::newDistance(3, nullptr);
  EXPECT_EQ(kxp::testing::readBytesInto(p, Record(2, 0, [](auto&) {})), Zcad::eMakeMeProxy);
  EXPECT_EQ(p.distance(), 3.0);
  kxp::MemoryDwgFiler v0;
  v0.writeUInt32(0);
  EXPECT_EQ(kxp::testing::readBytesInto(p, v0.buffer()), Zcad::eOk);
  EXPECT_EQ(p.placementType(), 0);
  // A type beyond the known ones reads nothing more.
  EXPECT_EQ(kxp::testing::readBytesInto(p, Record(1, 40, [](auto&) {})), Zcad::eOk);
  EXPECT_EQ(p.placementType(), 40);
  EXPECT_TRUE(IsNoLocation(p.locationFromPlacement(lId)));

  const Bytes good = sttest::Filed(KxStPlacement::newTwoPoints(ZcGePoint3d(0, 0, 1), ZcGePoint3d(4, 4, 2), 0.5, nullptr));
  sttest::Mutate(good, 500, [&](const Bytes& bad) {
    KxStPlacement t(nullptr);
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(t, bad);
    // Whatever was read converts without an entity or a crash.
    t.locationFromPlacement(static_cast<ZcDbEntity*>(nullptr));
    t.directionFromPlacement(ZcDbObjectId::kNull);
    return es;
  });
}

// The registry is never emptied: a module unloaded and loaded again finds
// its first converter still registered, and registering it again neither
// replaces nor doubles the entry.
class PlacementOfAnUnloadedModule : public kxp::testing::ModuleTest {
protected:
  PlacementOfAnUnloadedModule() : kxp::testing::ModuleTest({L"KxAppearance20.zrx", L"KxAlignmentModel20.zrx"}) {}
};

TEST_F(PlacementOfAnUnloadedModule, ItsFirstConverterStaysAndIsNotDoubled) {
  const auto first = KxStPlacement::placementConvertLocationFunc(KxSt::kPlacementStationOffset);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(zcrxUnloadModule(L"KxAlignmentModel20.zrx", false));
  EXPECT_EQ(KxStPlacement::placementConvertLocationFunc(KxSt::kPlacementStationOffset), first);
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 0, 0));
  const KxStPlacement at = KxStPlacement::newStationOffset(50, 2, nullptr);
  ASSERT_TRUE(zcrxLoadModule(L"KxAlignmentModel20.zrx", false, false));
  EXPECT_EQ(KxStPlacement::placementConvertLocationFunc(KxSt::kPlacementStationOffset), first);
  // A second registration of the same type is refused: one entry, one call.
  EXPECT_EQ(KxStPlacement::appendPlacementConvertLocationFunc(KxSt::kPlacementStationOffset, first), 0);
  EXPECT_TRUE(IsNoLocation(at.locationFromPlacement(&line)));  // a line is no alignment
}

}  // namespace
