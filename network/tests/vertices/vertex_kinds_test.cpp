// The vertex kinds: wells and inlets (sizes, elevations, symbols, grips),
// connectors and their joins, stays, gas fittings and the others' data.
#include "KxDbConnector.h"
#include "KxDbCornerVertex.h"
#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbShaft.h"
#include "KxDbShaftKinds.h"
#include "KxDbVertexKinds.h"

#include "NetworkTestSupport.h"

#include <dbent/Polyline.h>
#include <gi/RecordingDraw.h>
#include <primitives/KxGiWorldDraw.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using nttest::Build;
using nttest::Line;

// The plan drawing of a vertex as captured polylines' points.
std::vector<std::vector<ZcGePoint2d>> PlanStrokes(const KxDbVertex& v) {
  // Keeps only the vertices of each polyline. Widths, bulges and the closed flag are dropped, so a
  // ring appears as its two end points. Entities that are not polylines are freed and left out,
  // which means stroke counts do not include them.
  KxGiWorldDraw capture;
  v.draw2d(&capture);
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  std::vector<std::vector<ZcGePoint2d>> strokes;
  for (int i = 0; i < entities.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(entities[i]));
    if (auto* pl = ZcDbPolyline::cast(e.get())) {
      std::vector<ZcGePoint2d> points;
      for (unsigned int k = 0; k < pl->numVerts(); ++k) {
        ZcGePoint2d p;
        pl->getPointAt(k, p);
        points.push_back(p);
      }
      strokes.push_back(points);
    }
  }
  return strokes;
}

TEST(ShaftKind, DefaultsAndSizeRules) {
  KxDbNet net;
  Build(net, Line(3));
  auto* well = nttest::ChangeKind<KxDbShaft>(net, 1, KxDbVertex::kShaft);
  ASSERT_NE(well, nullptr);
  double a = 0, b = 0;
  EXPECT_EQ(well->shaftDiameter(), 1.0);
  EXPECT_EQ(well->drawShaftDiameter(), 1.0);
  well->getChamberSize(a, b);
  // The chamber's real size and its drawn size are separate values with different defaults, 2 x 2
  // and 2 x 1.
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(2.0, 2.0));
  well->getDrawChamberSize(a, b);
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(2.0, 1.0));
  EXPECT_EQ(well->isZLotkaDefined(), 0);
  EXPECT_TRUE(well->typeRing().IsEmpty());
  EXPECT_EQ(well->typeVertexNumber(), KxDbVertex::kNumberShaft);
  EXPECT_EQ(well->isBreakEntity(), 1);
  // A well answers to its own kind and to the kinds it is built on, but not to the chamber derived
  // from it.
  for (auto t : {KxDbVertex::kVertex, KxDbVertex::kConnector, KxDbVertex::kShaft}) EXPECT_EQ(well->isKindOf(t), 1);
  EXPECT_EQ(well->isKindOf(KxDbVertex::kChamber), 0);

  // A zero side is refused and the old 2.0 remains.
  well->setChamberSize(0.0, 3.0);
  well->getChamberSize(a, b);
  EXPECT_EQ(a, 2.0);
  // The diameter follows another rule than the chamber: zero is accepted, and only the negative
  // value is ignored.
  well->setShaftDiameter(0.0);
  EXPECT_EQ(well->shaftDiameter(), 0.0);
  well->setShaftDiameter(-1.0);
  EXPECT_EQ(well->shaftDiameter(), 0.0);

  // The inscription moves out with the symbol; a zero vector stays zero.
  well->setVectorInscription(ZcGeVector3d(2, 0, 0));
  // The inscription is pushed out by half the growth of the symbol: from diameter 1 to 3 the edge
  // moves by 1, so the vector goes from 2 to 3.
  well->setDrawShaftDiameter(3.0);
  EXPECT_TRUE(well->vectorInscription().isEqualTo(ZcGeVector3d(3, 0, 0)));
  // For a chamber the larger side decides. Half of the growth from 2 to 4 is 1, which takes the
  // vector from 3 to 4.
  well->setDrawChamberSize(4.0, 1.0);  // larger side 2 -> 4
  EXPECT_TRUE(well->vectorInscription().isEqualTo(ZcGeVector3d(4, 0, 0)));
  well->setVectorInscription(ZcGeVector3d(0, 0, 0));
  // A zero vector has no direction in which it could be lengthened, so only the diameter changes.
  well->setDrawShaftDiameter(5.0);
  EXPECT_TRUE(well->vectorInscription().isEqualTo(ZcGeVector3d(0, 0, 0)));
  EXPECT_EQ(well->drawShaftDiameter(), 5.0);
}

TEST(ShaftKind, TopBottomAndTray) {
  KxDbNet net;
  Build(net, Line(3));
  // The segments on either side of vertex 1 may meet it at different heights, here 10.0 arriving
  // and 9.5 leaving.
  net.segmentInfo(0)->setZInEndOfSegment(10.0);
  net.segmentInfo(1)->setZInStartOfSegment(9.5);
  auto* well = nttest::ChangeKind<KxDbShaft>(net, 1, KxDbVertex::kShaft);
  well->setZRedTop(12.0);
  // With no tray set, the bottom is the lower of the two pipe ends.
  EXPECT_EQ(well->zLotka(), 9.5);
  well->setZLotka(9.0);
  EXPECT_EQ(well->zLotka(), 9.0);
  // A tray above the pipes cannot raise the bottom. The 12.0 replaces the earlier 9.0, so the
  // result goes back to the lower pipe end, 9.5.
  well->setZLotka(12.0);
  EXPECT_EQ(well->zLotka(), 9.5);
  EXPECT_EQ(well->zTop(), 12.0);
  auto* first = nttest::ChangeKind<KxDbShaft>(net, 0, KxDbVertex::kShaft);
  first->setZRedTop(50.0);
  // The top is the higher of the set top and the pipe: 60 wins over 50, and later 70 wins over 60.
  net.segmentInfo(0)->setZInStartOfSegment(60.0);
  EXPECT_EQ(first->zTop(), 60.0);
  first->setZRedTop(70.0);
  EXPECT_EQ(first->zTop(), 70.0);
}

TEST(ShaftKind, HitGripAndSymbol) {
  KxDbNet net;
  Build(net, Line(3));
  auto* well = nttest::ChangeKind<KxDbShaft>(net, 1, KxDbVertex::kShaft);
  // The hit area reaches a whole drawn diameter from the centre, twice as far as the ring itself,
  // whose radius is 0.5.
  EXPECT_EQ(well->isPointInside(ZcGePoint2d(10.9, 0)), 1);  // 0.9 x drawn diameter away
  EXPECT_EQ(well->isPointInside(ZcGePoint2d(11.1, 0)), 0);
  ZcArray<ZcGePoint3d> grips;
  ZcArray<int> kinds, owners;
  well->getGripPoints(grips, nullptr, nullptr, &kinds, &owners);
  ASSERT_GE(grips.length(), 1);
  // The size grip sits on the ring to the left of the centre, at 10 - 1 / 2 = 9.5.
  EXPECT_NEAR(grips[0].x, 9.5, 1e-12);
  EXPECT_EQ(kinds[0], 2);
  EXPECT_EQ(owners[0], well->id());
  ZcArray<int> index;
  index.append(0);
  well->moveGripPoint(index, ZcGeVector3d(-1.0, 0, 0));  // the grip 1.5 from the centre
  // The grip ends at 8.5, and twice its distance of 1.5 from the centre is the new diameter.
  EXPECT_NEAR(well->drawShaftDiameter(), 3.0, 1e-12);

  // Drawn after the drag, so the ring has the new radius of 1.5.
  const auto strokes = PlanStrokes(*well);
  ASSERT_EQ(strokes.size(), 1u);  // a ring of two half circles
  ASSERT_EQ(strokes[0].size(), 2u);
  EXPECT_TRUE(strokes[0][0].isEqualTo(ZcGePoint2d(10, -1.5)));
  EXPECT_TRUE(strokes[0][1].isEqualTo(ZcGePoint2d(10, 1.5)));
}

TEST(ShaftKind, SolidCopiesAndInscriptionGrip) {
  KxDbNet net;
  Build(net, Line(3));
  net.setColorIndex(4);
  net.segmentInfo(0)->setZInEndOfSegment(10.0);
  net.segmentInfo(1)->setZInStartOfSegment(9.5);
  // This end belongs to vertex 2. It does not touch the well at vertex 1, whose bottom remains
  // min(10.0, 9.5) = 9.5.
  net.segmentInfo(1)->setZInEndOfSegment(8.0);
  auto* well = nttest::ChangeKind<KxDbShaft>(net, 1, KxDbVertex::kShaft);
  well->setZRedTop(12.0);
  // In 3D: a circle at the bottom, drawn with the well's height as
  // thickness in the net's colour; the thickness is reset afterwards.
  kxp::RecordingDraw draw;
  well->draw3d(&draw);
  ASSERT_EQ(draw.count(kxp::GiCall::Circle), 1);
  const kxp::RecordedCall* circle = draw.first(kxp::GiCall::Circle);
  EXPECT_TRUE(circle->points[0].isEqualTo(ZcGePoint3d(10, 0, 9.5)));
  // The solid uses the real diameter of 1, not the drawn one, and its thickness is top less
  // bottom, 12.0 - 9.5 = 2.5.
  EXPECT_NEAR(circle->radius, 0.5, 1e-12);
  EXPECT_NEAR(circle->traits.thickness, 2.5, 1e-12);
  EXPECT_EQ(circle->traits.colorIndex(), 4);
  // A thickness left in the traits would extrude whatever is drawn next through the same object.
  EXPECT_EQ(draw.subEntityTraits().thickness(), 0.0);

  // A copy takes the other well's bottom as its tray, but not its number.
  auto* other = nttest::ChangeKind<KxDbShaft>(net, 2, KxDbVertex::kShaft);
  // Below the pipe end of 8.0, so the tray decides the bottom of this well and is the value passed
  // on by the copy.
  other->setZLotka(7.0);
  other->setShaftNumber(9);
  other->setShaftDiameter(2.0);
  other->setVectorAxis(ZcGeVector2d(0, 1));
  other->setDrawShaftDiameter(4.0);
  // Unlike the 9 of the source, so that a copied number would be noticed.
  well->setShaftNumber(1);
  well->copyFrom(other);
  EXPECT_EQ(well->isZLotkaDefined(), 1);
  EXPECT_EQ(well->zLotka(), 7.0);
  EXPECT_EQ(well->shaftNumber(), 1);
  EXPECT_EQ(well->shaftDiameter(), 2.0);
  // Drawing parameters: axis and drawn sizes only.
  auto* third = nttest::ChangeKind<KxDbShaft>(net, 0, KxDbVertex::kShaft);
  // The source has a drawn diameter of 4 and a real one of 2. Only the 4 arrives, and the real
  // diameter stays at its default of 1.
  third->copyDrawingParam(other);
  EXPECT_EQ(third->vectorAxis(), ZcGeVector2d(0, 1));
  EXPECT_EQ(third->drawShaftDiameter(), 4.0);
  EXPECT_EQ(third->shaftDiameter(), 1.0);

  // The inscription grip moves the inscription by the offset.
  well->setVectorInscription(ZcGeVector3d(2, 0, 0));
  ZcArray<int> index;
  // On a round well grip 0 changes the size and grip 1 moves the inscription.
  index.append(1);
  well->moveGripPoint(index, ZcGeVector3d(1, 1, 0));
  EXPECT_TRUE(well->vectorInscription().isEqualTo(ZcGeVector3d(3, 1, 0)));
}

TEST(InletKinds, StormInletShapes) {
  KxDbNet net;
  Build(net, Line(3));
  // A vertex from createVertex belongs to the caller and must be freed, whereas one made by
  // ChangeKind stays in the net.
  std::unique_ptr<KxDbVertex> made(net.createVertex(KxDbVertex::kStormCollector));
  EXPECT_TRUE(made->vectorInscription().isEqualTo(ZcGeVector3d(3, 0, 0)));
  auto* inlet = nttest::ChangeKind<KxDbStormCollector>(net, 1, KxDbVertex::kStormCollector);
  ASSERT_NE(inlet, nullptr);
  EXPECT_EQ(inlet->isKindOf(KxDbVertex::kShaft), 1);
  inlet->setVectorAxis(ZcGeVector2d(0, 1));  // A = 2 across the axis, B = 1 along it
  auto strokes = PlanStrokes(*inlet);
  ASSERT_EQ(strokes.size(), 1u);
  // The extremes start far outside the drawing, so the first point replaces all four of them.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const ZcGePoint2d& p : strokes[0]) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // With the axis pointing up, the default 2 x 1 shape stands on end: 1 wide and 2 high.
  EXPECT_NEAR(maxX - minX, 1.0, 1e-9);
  EXPECT_NEAR(maxY - minY, 2.0, 1e-9);
  inlet->setType(1);
  EXPECT_EQ(PlanStrokes(*inlet).size(), 4u);  // the outline and three bars

  // Circular with crossing lines: their ends lie on the circle.
  inlet->setType(2);
  inlet->setVectorInscription(ZcGeVector3d(0, 0, 0));
  inlet->setDrawShaftDiameter(3.0);
  strokes = PlanStrokes(*inlet);
  // Four lines and the circle make five strokes. The first four are measured against the radius 3
  // / 2 = 1.5.
  ASSERT_EQ(strokes.size(), 5u);
  for (int i = 0; i < 4; ++i)
    for (const ZcGePoint2d& p : strokes[i]) EXPECT_NEAR(p.distanceTo(ZcGePoint2d(10, 0)), 1.5, 1e-9);
}

TEST(InletKinds, Solids) {
  KxDbNet net;
  Build(net, Line(3));
  net.segmentInfo(0)->setZInEndOfSegment(10.0);
  net.segmentInfo(1)->setZInStartOfSegment(9.0);
  auto* storm = nttest::ChangeKind<KxDbStormCollector>(net, 1, KxDbVertex::kStormCollector);
  storm->setZRedTop(12.0);
  storm->setType(1);
  storm->setDrawChamberSize(2.0, 1.0);
  kxp::RecordingDraw draw;
  storm->draw3d(&draw);
  // The outline at the bottom with the height as thickness, then the four
  // lines of the grate at the top.
  const std::vector<const kxp::RecordedCall*> lines = draw.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(lines.size(), 5u);
  ASSERT_EQ(lines[0]->points.size(), 5u);
  // The first corner is half a side from the centre both ways, (10 - 2 / 2, 0 - 1 / 2), at the
  // lower pipe end of 9. The outline is closed by repeating this point as the fifth.
  EXPECT_TRUE(lines[0]->points[0].isEqualTo(ZcGePoint3d(9, -0.5, 9)));
  EXPECT_TRUE(lines[0]->points[4].isEqualTo(lines[0]->points[0]));
  EXPECT_NEAR(lines[0]->traits.thickness, 3.0, 1e-12);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_NEAR(lines[i]->points[0].z, 12.0, 1e-12);
    // The grate lines must be flat. With the outline's thickness of 3 still set, they would be
    // drawn as walls above the top.
    EXPECT_EQ(lines[i]->traits.thickness, 0.0);
  }
  // A line one sixth of the side from the centre lies at a third of that side: 10 - 2 / 6 for the
  // side of 2, and 1 / 6 for the side of 1.
  EXPECT_NEAR(lines[1]->points[0].x, 10 - 2.0 / 6, 1e-12);
  EXPECT_NEAR(lines[3]->points[0].y, 1.0 / 6, 1e-12);

  // A tray with bars repeats its plan bars at the top.
  auto* tray = nttest::ChangeKind<KxDbWaterInlet>(net, 1, KxDbVertex::kWaterInlet);
  tray->setZRedTop(12.0);
  tray->setDrawChamberSize(1.0, 3.0);
  kxp::RecordingDraw trayDraw;
  tray->draw3d(&trayDraw);
  EXPECT_EQ(trayDraw.count(kxp::GiCall::Polyline), 1 + 5);
  // The same recorder goes on counting, so an unchanged total shows that worldDraw added no
  // polylines of its own.
  EXPECT_EQ(tray->worldDraw(&trayDraw), 1);
  EXPECT_EQ(trayDraw.count(kxp::GiCall::Polyline), 1 + 5);
}

TEST(InletKinds, RainTrayBarsOffsetAndGrips) {
  KxDbNet net;
  Build(net, Line(3));
  auto* tray = nttest::ChangeKind<KxDbWaterInlet>(net, 1, KxDbVertex::kWaterInlet);
  ASSERT_NE(tray, nullptr);
  struct Case {
    double a, b;
    std::size_t bars;
  };
  // The number of bars follows from the drawn size, and a tray as small as 0.4 x 0.4 gets none.
  // The outline is the extra stroke in each count.
  for (const Case& c : {Case{1.0, 3.0, 5}, Case{2.0, 1.0, 4}, Case{0.4, 0.4, 0}}) {
    tray->setDrawChamberSize(c.a, c.b);
    EXPECT_EQ(PlanStrokes(*tray).size(), 1 + c.bars) << c.a << "x" << c.b;
  }
  // Offsets are held within -100 to 100: 150 becomes 100 and -101 becomes -100, while the limit
  // itself and values inside it pass unchanged.
  for (auto [in, out] : std::vector<std::pair<int, double>>{{150, 100}, {-101, -100}, {-100, -100}, {37, 37}}) {
    tray->setOffset(static_cast<std::int16_t>(in));
    EXPECT_EQ(tray->getOffset(), out);
  }
  // Offset 50 of B = 2 shifts the tray by 0.5 along its axis.
  tray->setType(0);
  tray->setDrawChamberSize(1.0, 2.0);
  tray->setOffset(50);
  auto strokes = PlanStrokes(*tray);
  double minY = 1e9, maxY = -1e9;
  for (const ZcGePoint2d& p : strokes[0]) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  // Unshifted, the tray would reach from -1 to 1. The offset counts in hundredths of half of B, so
  // 50 moves both edges by 0.5.
  EXPECT_NEAR(minY, -0.5, 1e-9);
  EXPECT_NEAR(maxY, 1.5, 1e-9);

  // The corner grip dragged down to the unshifted corner's height:
  // B' = 2 |B / 2 - e| with the shift e = 0.5 of the old B.
  ZcArray<ZcGePoint3d> corner;
  tray->setVectorAxis(ZcGeVector2d(0, 0));
  tray->getGripPoints(corner, nullptr, nullptr, nullptr, nullptr);
  ASSERT_GE(corner.length(), 2);
  // The zero axis gives no direction, yet the corner is still found at 10 - 1 / 2 = 9.5 and 1 +
  // 0.5 = 1.5, the shift included.
  EXPECT_NEAR(corner[1].x, 9.5, 1e-12);
  EXPECT_NEAR(corner[1].y, 1.5, 1e-12);
  ZcArray<int> cornerIndex;
  cornerIndex.append(1);
  // Lowers the corner from 1.5 to 1.0. Measured from the shifted centre at 0.5, that leaves half a
  // side of 0.5, so B becomes 1. The corner does not move sideways, so A stays 1.
  tray->moveGripPoint(cornerIndex, ZcGeVector3d(0, -0.5, 0));
  double a = 0, b = 0;
  tray->getDrawChamberSize(a, b);
  EXPECT_NEAR(a, 1.0, 1e-12);
  EXPECT_NEAR(b, 1.0, 1e-12);

  // A quarter turn of the rotation grip turns the axis by 90 degrees.
  tray->setVectorAxis(ZcGeVector2d(1, 0));
  ZcArray<ZcGePoint3d> grips;
  // Read only after the axis is set, because the place of the rotation grip depends on it.
  tray->getGripPoints(grips, nullptr, nullptr, nullptr, nullptr);
  ASSERT_GE(grips.length(), 2);
  const ZcGeVector3d toGrip(grips[0].x - 10.0, grips[0].y, 0.0);
  // Turning (x, y) left by 90 degrees gives (-y, x). moveGripPoint takes an offset, not a target,
  // hence the difference passed below. Working from the grip's actual place keeps the test free of
  // its distance from the vertex.
  const ZcGeVector3d quarter(-toGrip.y, toGrip.x, 0.0);
  ZcArray<int> index;
  index.append(0);
  tray->moveGripPoint(index, quarter - toGrip);
  EXPECT_NEAR(tray->vectorAxis().x, 0.0, 1e-12);
  EXPECT_NEAR(tray->vectorAxis().y, 1.0, 1e-12);
}

TEST(ConnectorKind, Joins) {
  KxDbNet net;
  Build(net, Line(3));
  auto* c = nttest::ChangeKind<KxDbConnector>(net, 1, KxDbVertex::kConnector);
  // Any value but -1 will do, so that a failed search can be seen to reset it.
  int index = 7;
  EXPECT_EQ(c->numJoinNet(), 0);
  EXPECT_EQ(c->getJoinIndex(L"К1", 4, index), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(c->addJoinedNet(L"К1", 4), 1);
  // The same name with another id is a second join, since a join is found by name and id together.
  // Indexes follow the order of adding.
  EXPECT_EQ(c->addJoinedNet(L"К1", 9), 1);
  EXPECT_EQ(c->getJoinIndex(L"К1", 9, index), 1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(c->setJoinOffset(1, 2.5), 1);
  // With two joins the valid indexes are 0 and 1. An index on either side of that range is refused
  // with 0.
  EXPECT_EQ(c->setJoinOffset(2, 2.5), 0);
  EXPECT_EQ(c->setJoinOffset(-1, 2.5), 0);
  EXPECT_EQ(c->elevationJoinSegment(0), c->zBottom(1));

  KxDbNet other;
  Build(other, Line(3));
  auto* copy = nttest::ChangeKind<KxDbConnector>(other, 1, KxDbVertex::kConnector);
  copy->copyFrom(c);
  ASSERT_EQ(copy->numJoinNet(), 2);
  EXPECT_EQ(copy->joinOffset(1), 2.5);
  EXPECT_EQ(copy->elevationJoinSegment(0), 0.0);
  CString name;
  int id = 0;
  EXPECT_EQ(copy->getJoinedNet(1, name, id), 1);
  EXPECT_EQ(name, CString(L"К1"));
  EXPECT_EQ(id, 9);

  // Deletion goes by name alone, so it takes the join with id 4, the first of the two. The one
  // with id 9 moves from index 1 to 0, which makes any index kept from before the deletion stale.
  EXPECT_EQ(c->delJoinedNet(CString(L"К1")), 1);  // the first only
  EXPECT_EQ(c->numJoinNet(), 1);
  EXPECT_EQ(c->getJoinIndex(L"К1", 9, index), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(c->delJoinedNet(CString(L"нет")), 0);
}

TEST(ConnectorKind, ConnectingTwoNetsJoinsAtTheConnector) {
  ZcDbDatabase* db = nttest::OpenDrawing()->database();
  // Allocated with new and not freed here, because Append passes the net to the drawing.
  auto* main = new KxDbNet();
  Build(*main, Line(3));
  main->setUniqueName(L"В1");
  nttest::ChangeKind<KxDbConnector>(*main, 1, KxDbVertex::kConnector);
  const ZcDbObjectId mainId = nttest::Append(db, main);
  // connect looks for the vertex by its id, not by its index, so the id is fetched while the net
  // is still open.
  const int connectorId = main->vertex(1)->id();
  // An object open for writing cannot be opened again, so the net has to be closed before it is
  // reached through its object id.
  main->close();
  KxDbNet branch;
  // The branch begins at (10, 0), the place of the connector in the main net. It is never added to
  // the drawing itself.
  Build(branch, {{10, 0}, {10, 10}});
  branch.setUniqueName(L"В2");
  ASSERT_NE(branch.connect(0, mainId, connectorId), nullptr);
  ZcDbObject* obj = nullptr;
  // The main net is opened anew by its id, as its old pointer is not to be used after closing. The
  // join is then read from the stored object.
  ASSERT_EQ(zcdbOpenObject(obj, mainId, ZcDb::kForRead), Zcad::eOk);
  auto* joinedAt = dynamic_cast<KxDbConnector*>(static_cast<KxDbNet*>(obj)->vertex(1));
  ASSERT_NE(joinedAt, nullptr);
  EXPECT_EQ(joinedAt->numJoinNet(), 1);
  // Has to come before the drawings are closed, while the object still exists.
  obj->close();
  nttest::CloseDrawings();
}

TEST(OtherKinds, NumberTypesAndCopies) {
  KxDbNet net;
  Build(net, Line(4));
  auto* building = nttest::ChangeKind<KxDbConnectorToBuliding>(net, 1, KxDbVertex::kConnectorToBuilding);
  EXPECT_EQ(building->typeVertexNumber(), 3);
  // The direction of the connector selects its number type, 3 at first and 13 once it is set to 0.
  building->setDirectionConnector(0);
  EXPECT_EQ(building->typeVertexNumber(), 13);

  auto* comp = nttest::ChangeKind<KxDbCompensatorVertex>(net, 2, KxDbVertex::kCompensatorVertex);
  comp->setCompensatorNumber(7);
  KxDbNet other;
  Build(other, Line(3));
  auto* target = nttest::ChangeKind<KxDbCompensatorVertex>(other, 1, KxDbVertex::kCompensatorVertex);
  target->setCompensatorNumber(3);
  // Copying from another kind leaves the number alone, as the source has none to give. Only the
  // copy from a compensator below brings its 7.
  target->copyFrom(building);
  EXPECT_EQ(target->compensatorNumber(), 3);
  target->copyFrom(comp);
  EXPECT_EQ(target->compensatorNumber(), 7);
  EXPECT_EQ(target->isKindOf(KxDbVertex::kCornerVertex), 1);

  auto* construction = nttest::ChangeKind<KxDbConnectorToConstruction>(other, 2, KxDbVertex::kConnectorToConstruction);
  construction->setDwgInscription(L"ТК-1");
  EXPECT_EQ(construction->textInscription(), CString(L"ТК-1"));

  auto* regulator = nttest::ChangeKind<KxDbGasRegulator>(other, 0, KxDbVertex::kGasRegulator);
  EXPECT_EQ(regulator->isKindOf(KxDbVertex::kGasRegulator), 1);
  EXPECT_EQ(regulator->isKindOf(KxDbVertex::kGasTransition), 0);
}

TEST(OtherKinds, TheTableOfKinds) {
  // Type asked for -> type made, number type (-2: not fixed here), the
  // types it is a kind of.
  struct Row {
    int type, made, number;
    std::vector<int> kinds;
  };
  // Read {19, 19, 20, {19, 5, 0}} as: asking for 19 makes a 19 with number type 20, which is a
  // kind of 19, 5 and 0 and of nothing else. The types 7, 9 and 23 come back as the plain vertex 0
  // rather than as null.
  const Row rows[] = {
      {0, 0, -1, {0}},          {1, 1, -1, {1, 0}},         {2, 2, 0, {2, 1, 0}},       {3, 3, 25, {3, 2, 1, 0}},
      {4, 4, 2, {4, 2, 1, 0}},  {5, 5, 1, {5, 0}},          {6, 6, -2, {6, 0}},         {7, 0, -1, {0}},
      {8, 8, 3, {8, 0}},        {9, 0, -1, {0}},            {10, 10, -1, {10, 0}},      {11, 11, -1, {11, 0}},
      {12, 12, -1, {12, 0}},    {13, 13, -1, {13, 0}},      {14, 14, 15, {14, 2, 1, 0}}, {15, 15, 16, {15, 2, 1, 0}},
      {16, 16, 17, {16, 2, 1, 0}}, {17, 17, -2, {17, 1, 0}}, {18, 18, 19, {18, 0}},     {19, 19, 20, {19, 5, 0}},
      {20, 20, 21, {20, 5, 0}}, {21, 21, 22, {21, 5, 0}},   {22, 22, 26, {22, 2, 1, 0}}, {23, 0, -1, {0}},
  };
  KxDbNet net;
  for (const Row& row : rows) {
    std::unique_ptr<KxDbVertex> v(net.createVertex(row.type, 0));
    ASSERT_NE(v, nullptr) << row.type;
    EXPECT_EQ(static_cast<int>(v->typeVertex()), row.made) << row.type;
    if (row.number != -2) {
      EXPECT_EQ(static_cast<int>(v->typeVertexNumber()), row.number) << row.type;
    }
    // All 24 types are asked, not only the listed ones, so a kind claimed wrongly fails just as a
    // missing one does.
    for (int k = 0; k <= 23; ++k) {
      const bool expected = std::find(row.kinds.begin(), row.kinds.end(), k) != row.kinds.end();
      EXPECT_EQ(v->isKindOf(static_cast<KxDbVertex::TypeVertex>(k)) != 0, expected) << row.type << " of " << k;
    }
  }
}

TEST(StayKinds, BarCrossesAndCircle) {
  KxDbNet net;
  Build(net, Line(3));
  auto* stay = nttest::ChangeKind<KxDbFixedStay>(net, 1, KxDbVertex::kFixedStay);
  ASSERT_NE(stay, nullptr);
  auto strokes = PlanStrokes(*stay);
  ASSERT_EQ(strokes.size(), 5u);  // the bar and two strokes at each end
  EXPECT_NEAR(strokes[0][0].distanceTo(strokes[0][1]), 12.0, 1e-9);
  EXPECT_NEAR(std::fabs(strokes[0][0].x - 10.0), 0.0, 1e-9);  // across the net
  for (int i = 1; i < 5; ++i) {
    // Strokes 1 and 2 belong to the first end of the bar, strokes 3 and 4 to the second.
    const ZcGePoint2d end = i < 3 ? strokes[0][0] : strokes[0][1];
    const ZcGeVector2d stroke = strokes[i][1] - strokes[i][0];
    EXPECT_NEAR(strokes[i][0].distanceTo(end), 2.0, 1e-9);
    // Equal horizontal and vertical parts mean a diagonal, whichever way the stroke leans.
    EXPECT_NEAR(std::fabs(stroke.x), std::fabs(stroke.y), 1e-9);  // at 45 or 135 degrees
  }
  stay->setTypeDrawing(1);
  strokes = PlanStrokes(*stay);
  ASSERT_EQ(strokes.size(), 2u);
  for (const auto& s : strokes) EXPECT_NEAR(s[0].distanceTo(ZcGePoint2d(10, 0)), 4.0, 1e-9);
  stay->setTypeDrawing(2);
  // With drawing type 2 the stay has no symbol and does not break the pipe line either. Type 3
  // does both again.
  EXPECT_TRUE(PlanStrokes(*stay).empty());
  EXPECT_EQ(stay->isBreakEntity(), 0);
  stay->setTypeDrawing(3);
  EXPECT_EQ(stay->isBreakEntity(), 1);
  strokes = PlanStrokes(*stay);
  ASSERT_EQ(strokes.size(), 1u);
  // The circle comes as its two half-circle ends, so their distance is its diameter of 2.
  EXPECT_NEAR(strokes[0][0].distanceTo(strokes[0][1]), 2.0, 1e-9);

  auto* slide = nttest::ChangeKind<KxDbSlideStay>(net, 2, KxDbVertex::kSlideStay);
  // A value unlike the default shows that the copy from a fixed stay leaves it alone. The drawing
  // type is not taken over either: it stays 0 although the source has 3.
  slide->setSStayLength(9.0);
  slide->copyFrom(stay);
  EXPECT_EQ(slide->getSStayLength(), 9.0);
  EXPECT_EQ(slide->getTypeDrawing(), 0);
}

TEST(GasKinds, TriangleAndBar) {
  KxDbNet net;
  Build(net, Line(3));
  nttest::ChangeKind<KxDbGasRegulator>(net, 1, KxDbVertex::kGasRegulator);
  auto strokes = PlanStrokes(*net.vertex(1));
  ASSERT_EQ(strokes.size(), 1u);
  ASSERT_EQ(strokes[0].size(), 3u);
  // Base one unit behind the vertex, 3 wide; the apex 2.6 ahead of it.
  EXPECT_NEAR(strokes[0][0].distanceTo(strokes[0][1]), 3.0, 1e-9);
  // The vertex is at x = 10 and the net runs to the right, so the base lies at 10 - 1 = 9 and the
  // apex at 10 + 2.6 = 11.6. The apex is the last of the three points.
  EXPECT_NEAR(strokes[0][0].x, 9.0, 1e-9);
  EXPECT_NEAR(strokes[0][2].x, 11.6, 1e-9);
  EXPECT_NEAR(strokes[0][2].y, 0.0, 1e-9);

  nttest::ChangeKind<KxDbGasBibb>(net, 2, KxDbVertex::kGasBibb);
  strokes = PlanStrokes(*net.vertex(2));
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_NEAR(strokes[0][0].distanceTo(strokes[0][1]), 3.0, 1e-9);
  // The bibb's bar passes through the vertex itself, the last one of the net at x = 20.
  EXPECT_NEAR(strokes[0][0].x, 20.0, 1e-9);
}

}  // namespace
