// The chamber, fire hydrant and water seal: where pipes meet the chamber's
// walls, its rectangle, inside test and grips; the hydrant's direction,
// half disc, zone and grips; the water seal's record.
#include "KxDbChamberKinds.h"
#include "KxDbNet.h"

#include "NetworkTestSupport.h"

#include <db/MemoryDwgFiler.h>
#include <dbent/Polyline.h>
#include <primitives/KxGiWorldDraw.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using nttest::Build;
using nttest::Line;

std::vector<std::unique_ptr<ZcDbEntity>> CapturedPlan(const KxDbVertex& v) {
  KxGiWorldDraw capture;
  v.draw2d(&capture);
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  std::vector<std::unique_ptr<ZcDbEntity>> out;
  for (int i = 0; i < entities.length(); ++i) out.emplace_back(static_cast<ZcDbEntity*>(entities[i]));
  return out;
}

TEST(ChamberKind, IdentityAndDefaults) {
  KxDbNet net;
  Build(net, Line(3));
  auto* chamber = nttest::ChangeKind<KxDbChamber>(net, 1, KxDbVertex::kChamber);
  auto* hydrant = nttest::ChangeKind<KxDbFireHydrant>(net, 0, KxDbVertex::kFireHydrant);
  auto* seal = nttest::ChangeKind<KxDbHydroLock>(net, 2, KxDbVertex::kHydroLock);
  ASSERT_TRUE(chamber && hydrant && seal);
  struct Row {
    KxDbVertex* v;
    int number;
    int own;
  };
  for (const Row& r : {Row{chamber, 25, 3}, Row{hydrant, 2, 4}, Row{seal, 16, 15}}) {
    EXPECT_EQ(r.v->typeVertexNumber(), r.number);
    for (int t = 0; t <= 22; ++t)
      EXPECT_EQ(r.v->isKindOf(static_cast<KxDbVertex::TypeVertex>(t)), t <= 2 || t == r.own ? 1 : 0) << t;
  }
  const KxDbChamber fresh(&net);
  EXPECT_EQ(fresh.vectorAxis().x, 1.0);
  EXPECT_EQ(fresh.vectorInscription().x, 3.0);
  EXPECT_EQ(hydrant->vectorAxis().length(), 0.0);
}

TEST(ChamberKind, ConnectionPointsOnTheWalls) {
  KxDbNet net;
  Build(net, Line(3));  // (0,0) (10,0) (20,0)
  auto* chamber = nttest::ChangeKind<KxDbChamber>(net, 1, KxDbVertex::kChamber);
  ASSERT_NE(chamber, nullptr);
  // Sides A 2 along the axis, B 1 across it.
  EXPECT_TRUE(chamber->pointConnectSegment(0).isEqualTo(ZcGePoint3d(9.0, 0.0, 0.0)));
  EXPECT_TRUE(chamber->pointConnectSegment(1).isEqualTo(ZcGePoint3d(11.0, 0.0, 0.0)));
  // An offset beyond half the crossed wall goes to a third of it.
  chamber->setOffsetSegment(0, 0.8);
  chamber->setOffsetSegment(1, 0.3);
  EXPECT_TRUE(chamber->pointConnectSegment(0).isEqualTo(ZcGePoint3d(9.0, 1.0 / 3.0, 0.0)));
  EXPECT_TRUE(chamber->pointConnectSegment(1).isEqualTo(ZcGePoint3d(11.0, 0.3, 0.0)));
  // Turned a quarter: the pipes cross the B sides (top and bottom walls).
  chamber->setOffsetSegment(0, 0.0);
  chamber->setOffsetSegment(1, 0.0);
  chamber->setVectorAxis(ZcGeVector2d(0.0, 1.0));
  EXPECT_TRUE(chamber->pointConnectSegment(0).isEqualTo(ZcGePoint3d(9.5, 0.0, 0.0)));
  EXPECT_TRUE(chamber->pointConnectSegment(1).isEqualTo(ZcGePoint3d(10.5, 0.0, 0.0)));
  // At the ends of the net the missing side answers the plan point.
  auto* first = nttest::ChangeKind<KxDbChamber>(net, 0, KxDbVertex::kChamber);
  auto* last = nttest::ChangeKind<KxDbChamber>(net, 2, KxDbVertex::kChamber);
  EXPECT_TRUE(first->pointConnectSegment(0).isEqualTo(ZcGePoint3d(0.0, 0.0, 0.0)));
  EXPECT_TRUE(last->pointConnectSegment(1).isEqualTo(ZcGePoint3d(20.0, 0.0, 0.0)));
}

TEST(ChamberKind, RectangleInsideAndGrips) {
  KxDbNet net;
  Build(net, Line(3));
  auto* chamber = nttest::ChangeKind<KxDbChamber>(net, 1, KxDbVertex::kChamber);
  ASSERT_NE(chamber, nullptr);
  chamber->setVectorAxis(ZcGeVector2d(0.0, 1.0));
  // Turned a quarter, the 2 x 1 rectangle stands 1 wide and 2 high.
  EXPECT_EQ(chamber->isPointInside(ZcGePoint2d(10.4, 0.9)), 1);
  EXPECT_EQ(chamber->isPointInside(ZcGePoint2d(10.6, 0.0)), 0);
  const auto plan = CapturedPlan(*chamber);
  ASSERT_EQ(plan.size(), 1u);
  auto* pl = ZcDbPolyline::cast(plan[0].get());
  ASSERT_NE(pl, nullptr);
  ZcGePoint2d c;
  pl->getPointAt(0, c);
  EXPECT_TRUE(c.isEqualTo(ZcGePoint2d(10.5, -1.0)));

  ZcArray<ZcGePoint3d> grips;
  ZcArray<int> types, kinds, owners;
  ZcArray<ZcGeVector2d> directions;
  chamber->getGripPoints(grips, &types, &directions, &kinds, &owners);
  ASSERT_GE(grips.length(), 2);
  // The turn grip's direction is the way to it from the plan point turned a
  // quarter left; the size grip's is the X axis.
  EXPECT_TRUE(directions[0].isEqualTo(ZcGeVector2d(-1.0, 0.0)));
  EXPECT_TRUE(directions[1].isEqualTo(ZcGeVector2d(1.0, 0.0)));
  EXPECT_TRUE(ZcGePoint2d(grips[0].x, grips[0].y).isEqualTo(ZcGePoint2d(10.0, 1.0)));  // turn
  EXPECT_TRUE(ZcGePoint2d(grips[1].x, grips[1].y).isEqualTo(ZcGePoint2d(9.5, -1.0)));  // size
  EXPECT_EQ(types[0], 5);
  EXPECT_EQ(types[1], 3);
  EXPECT_EQ(kinds[0], 0);
  EXPECT_EQ(owners[1], 0);
  // Dragging the size grip across the centre still gives positive sides.
  const ZcGeVector3d inscription = chamber->vectorInscription();
  ZcArray<int> size;
  size.append(1);
  ASSERT_EQ(chamber->moveGripPoint(size, ZcGeVector3d(1.5, 2.5, 0.0)), 1);  // to (11, 1.5)
  double a = 0, b = 0;
  chamber->getDrawChamberSize(a, b);
  EXPECT_NEAR(a, 3.0, 1e-12);
  EXPECT_NEAR(b, 2.0, 1e-12);
  // The inscription moved out by half the growth of the larger side.
  EXPECT_NEAR(chamber->vectorInscription().length() - inscription.length(), 0.5, 1e-12);
  // Turning grip swept a quarter back: the axis is (1, 0) again.
  ZcArray<int> turn;
  turn.append(0);
  ASSERT_EQ(chamber->moveGripPoint(turn, ZcGeVector3d(1.5, -1.5, 0.0)), 1);
  EXPECT_NEAR(chamber->vectorAxis().x, 1.0, 1e-12);
  EXPECT_NEAR(chamber->vectorAxis().y, 0.0, 1e-12);
  // With side A 0 the turn grip lies on the plan point: no way to it, so
  // its direction is the zero vector.
  chamber->setDrawChamberSize(0.0, 1.0);
  ZcArray<ZcGePoint3d> flat;
  ZcArray<ZcGeVector2d> flatDirections;
  chamber->getGripPoints(flat, nullptr, &flatDirections, nullptr, nullptr);
  ASSERT_GE(flatDirections.length(), 1);
  EXPECT_TRUE(flatDirections[0].isEqualTo(ZcGeVector2d(0.0, 0.0)));
  chamber->setVirtualMode(1);
  ZcArray<ZcGePoint3d> none;
  chamber->getGripPoints(none, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(chamber->isPointInside(ZcGePoint2d(10.0, 0.0)), 0);
}

TEST(FireHydrantKind, DirectionFiledFromThePipes) {
  // Filing an unset direction fixes the incoming pipe's, the outgoing one's
  // at the first vertex, or (0, 2) turned by -3pi/4 alone.
  struct Row {
    std::vector<ZcGePoint2d> points;
    int index;
    ZcGeVector2d expected;
  };
  const Row rows[] = {
      {{{0, 0}, {3, 4}, {10, 4}}, 1, {0.6, 0.8}},
      {{{0, 0}, {0, -5}}, 0, {0.0, -1.0}},
      {{{0, 0}}, 0, {std::sqrt(2.0), -std::sqrt(2.0)}},
  };
  for (const Row& r : rows) {
    KxDbNet net;
    Build(net, r.points);
    auto* hydrant = nttest::ChangeKind<KxDbFireHydrant>(net, r.index, KxDbVertex::kFireHydrant);
    ASSERT_NE(hydrant, nullptr);
    const std::vector<std::uint8_t> bytes = nttest::Filed(net);
    // Filing fixes the direction in the hydrant itself.
    EXPECT_NEAR(hydrant->vectorAxis().x, r.expected.x, 1e-8);
    EXPECT_NEAR(hydrant->vectorAxis().y, r.expected.y, 1e-8);
    KxDbNet back;
    ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
    auto* read = dynamic_cast<KxDbFireHydrant*>(back.vertex(r.index));
    ASSERT_NE(read, nullptr);
    EXPECT_NEAR(read->vectorAxis().x, r.expected.x, 1e-8);
    EXPECT_NEAR(read->vectorAxis().y, r.expected.y, 1e-8);
  }
}

TEST(FireHydrantKind, HalfDiscZoneAndGrips) {
  KxDbNet net;
  Build(net, Line(2));
  auto* hydrant = nttest::ChangeKind<KxDbFireHydrant>(net, 1, KxDbVertex::kFireHydrant);
  ASSERT_NE(hydrant, nullptr);
  hydrant->setVectorAxis(ZcGeVector2d(0.0, 1.0));
  hydrant->setActionRadius(50.0);
  // The capture never holds the zone: ring and half disc only.
  const auto plan = CapturedPlan(*hydrant);
  ASSERT_EQ(plan.size(), 2u);
  auto* half = ZcDbPolyline::cast(plan[1].get());
  ASSERT_NE(half, nullptr);
  ZcGePoint2d a, b;
  half->getPointAt(0, a);
  half->getPointAt(1, b);
  // Diameter 1: a half circle of radius 0.25 across the axis, its middle
  // towards +Y (bulge 1 from (10.25, 0) to (9.75, 0)), width 0.5.
  EXPECT_TRUE(a.isEqualTo(ZcGePoint2d(10.25, 0.0)));
  EXPECT_TRUE(b.isEqualTo(ZcGePoint2d(9.75, 0.0)));
  double bulge = 0;
  half->getBulgeAt(0, bulge);
  EXPECT_EQ(bulge, 1.0);
  double width = 0;
  half->getConstantWidth(width);
  EXPECT_NEAR(width, 0.5, 1e-12);

  ZcArray<ZcGePoint3d> grips;
  ZcArray<int> kinds, owners;
  hydrant->getGripPoints(grips, nullptr, nullptr, &kinds, &owners);
  ASSERT_GE(grips.length(), 2);
  EXPECT_TRUE(ZcGePoint2d(grips[0].x, grips[0].y).isEqualTo(ZcGePoint2d(9.5, 0.0)));   // diameter
  EXPECT_TRUE(ZcGePoint2d(grips[1].x, grips[1].y).isEqualTo(ZcGePoint2d(10.0, 0.5)));  // direction
  EXPECT_EQ(kinds[0], 2);
  EXPECT_EQ(owners[0], hydrant->id());
  EXPECT_EQ(kinds[1], 0);
  ZcArray<int> both;
  both.append(0);
  both.append(1);
  ASSERT_EQ(hydrant->moveGripPoint(both, ZcGeVector3d(-1.0, 0.0, 0.0)), 1);
  EXPECT_NEAR(hydrant->drawShaftDiameter(), 3.0, 1e-12);
  EXPECT_NEAR(hydrant->vectorAxis().x, -1.0 / std::sqrt(1.25), 1e-12);
  EXPECT_NEAR(hydrant->vectorAxis().y, 0.5 / std::sqrt(1.25), 1e-12);
}

TEST(HydroLockKind, RecordVersionFirst) {
  KxDbNet net;
  Build(net, Line(2));
  auto* seal = nttest::ChangeKind<KxDbHydroLock>(net, 1, KxDbVertex::kHydroLock);
  ASSERT_NE(seal, nullptr);
  seal->setShaftDiameter(0.7);
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  seal->dwgOutFields(&out);
  std::vector<std::uint8_t> bytes = out.buffer();
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 0);
  KxDbHydroLock back(&net);
  {
    kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
    ASSERT_EQ(back.dwgInFields(&in), Zcad::eOk);
  }
  EXPECT_EQ(back.shaftDiameter(), 0.7);
  bytes[0] = 2;  // a newer record: any version is followed by the well's record
  KxDbHydroLock newer(&net);
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(newer.dwgInFields(&in), Zcad::eOk);
  EXPECT_EQ(newer.shaftDiameter(), 0.7);
  EXPECT_EQ(newer.versionKxDbHydroLock(), 2);
  // Inside its net it draws nothing on its own.
  EXPECT_EQ(seal->worldDraw(nullptr), 1);
}

}  // namespace
