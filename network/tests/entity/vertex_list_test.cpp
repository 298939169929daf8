// The vertex list of a net: inserting, removing, retyping and moving
// vertices with the records, inscriptions and breaks in step; elevations at
// vertices; connections; wells; vertex ids.
#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtHooks.h"

#include "NetworkTestSupport.h"

#include <db/Database.h>

#include <vector>

namespace {

using nttest::Build;
using nttest::Line;

// Copies the parameters out in index order, so comparing with an expected vector checks count,
// order and exact values at once.
std::vector<double> Inscriptions(const KxDbNet& net) {
  std::vector<double> out;
  for (int i = 0; i < net.numberInscriptions(); ++i) out.push_back(net.inscription(i));
  return out;
}

// Gives the breaks as (start, end) pairs in index order, in the same parameter scale as the
// inscriptions: 1.25 is a quarter of the way along span 1.
std::vector<std::pair<double, double>> Breaks(const KxDbNet& net) {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < net.numBreakOfNet(); ++i) {
    // Both ends start from 0 on each round, so a read that wrote nothing would show up as (0, 0)
    // and not as a repeat of the previous pair.
    double s = 0, e = 0;
    net.getBreakOfNet(i, s, e);
    out.emplace_back(s, e);
  }
  return out;
}

// A net of n plain vertices 10 apart with inscriptions at the given
// parameters (placed by point) and a break inside every span.
void Prepare(KxDbNet& net, int n, const std::vector<double>& inscriptions) {
  Build(net, Line(n));
  // Parameter 1.5 is placed through the point (15, 3), which lies beside the line, and the tests
  // expect exactly 1.5 back. A failed ASSERT here leaves only this helper; the calling test goes
  // on.
  for (double p : inscriptions) ASSERT_EQ(net.addInscription(ZcGePoint3d(10.0 * p, 3.0, 0.0)), 1) << p;
  // The bound k + 1 < n gives one break per span: four vertices get breaks in spans 0, 1 and 2. A
  // net of one vertex would get none.
  for (int k = 0; k + 1 < n; ++k) ASSERT_EQ(net.addBreakOfNet(k + 0.25, k + 0.75), 1);
}

TEST(VertexList, InsertingKeepsTheListsInStep) {
  KxDbNet net;
  ASSERT_NE(net.addVertexAt(0, ZcGePoint2d(0, 0), KxDbVertex::kVertex, 1), nullptr);
  EXPECT_EQ(net.numVerts(), 1);
  // A segment record needs two vertices, so the first vertex adds none and the second adds one.
  EXPECT_EQ(net.numSegments(), 0);
  ASSERT_NE(net.addVertexAt(1, ZcGePoint2d(10, 0), KxDbVertex::kVertex, 2), nullptr);
  ASSERT_EQ(net.numSegments(), 1);
  // There is no earlier span to copy from, so this record holds the defaults: elevation 0 and an
  // empty material.
  EXPECT_EQ(net.segmentInfo(0)->zInStartOfSegment(), 0.0);
  EXPECT_EQ(net.segmentInfo(0)->materialPipe(), CString());

  // Inserting inside span 0 copies its record into both halves.
  net.segmentInfo(0)->setMaterialPipe(CString(L"ПВХ"));
  // Two different elevations show how the split treats them. Both halves keep 5 and 4 whole, with
  // nothing interpolated: the first half ends at 4 while the second starts at 5, although they
  // meet at the same vertex.
  net.setZInVertex(0, 5.0);
  net.setZInVertex(1, 4.0);
  KxDbVertex* middle = net.addVertexAt(1, ZcGePoint2d(5, 0), KxDbVertex::kVertex, 3);
  ASSERT_NE(middle, nullptr);
  ASSERT_EQ(net.numSegments(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(net.segmentInfo(i)->materialPipe(), CString(L"ПВХ")) << i;
    EXPECT_EQ(net.segmentInfo(i)->zInStartOfSegment(), 5.0) << i;
    EXPECT_EQ(net.segmentInfo(i)->zInEndOfSegment(), 4.0) << i;
  }
  int id = -1;
  EXPECT_EQ(net.getVertexId(1, id), 1);
  EXPECT_EQ(id, 3);
  // Ids stay with their vertices while positions move: the list now runs 1, 3, 2 by id, so the
  // vertex added at position 1 with id 2 is found at position 2.
  EXPECT_EQ(net.vertexById(2), net.vertex(2));

  // Refusals change nothing.
  EXPECT_EQ(net.addVertexAt(-1, ZcGePoint2d(0, 0), 0, 9), nullptr);
  // With three vertices the positions 0 to 3 are valid, 3 meaning append; 4 is the first one
  // refused.
  EXPECT_EQ(net.addVertexAt(4, ZcGePoint2d(0, 0), 0, 9), nullptr);
  EXPECT_EQ(net.numVerts(), 3);
}

// Inscriptions at or after the new vertex move on by one span; break pairs
// stay as they were.
TEST(VertexList, InsertingShiftsInscriptionsButNotBreaks) {
  KxDbNet net;
  Prepare(net, 4, {0.5, 1.5, 2.5});
  // The new vertex splits span 1. Parameter 1.5 is below the index 2 and stays, 2.5 becomes 3.5,
  // and the break at 2.25 to 2.75 keeps its numbers, so it now lies in the second half of the
  // split span.
  ASSERT_NE(net.addVertexAt(2, ZcGePoint2d(15, 5), KxDbVertex::kVertex, KxDbNet::newVertexId()), nullptr);
  EXPECT_EQ(Inscriptions(net), (std::vector<double>{0.5, 1.5, 3.5}));
  const std::vector<std::pair<double, double>> breaks = {{0.25, 0.75}, {1.25, 1.75}, {2.25, 2.75}};
  EXPECT_EQ(Breaks(net), breaks);
}

// Removal, unlike insertion, renumbers breaks as well as inscriptions. Taking out vertex 2 drops
// what lay on spans 1 and 2 and moves 3.5 to 2.5; the joined span starts empty. The rows for the
// last and the first vertex expect equal lists for different reasons: the last drops 3.5 and
// shifts nothing, the first drops 0.5 and moves the other three down by one.
TEST(VertexList, RemovingByPosition) {
  struct Case {
    int index;
    std::vector<double> inscriptions;
    std::vector<std::pair<double, double>> breaks;
  };
  // Five vertices, inscriptions in the middle of every span, one break in
  // every span.
  const Case cases[] = {
      {2, {0.5, 2.5}, {{0.25, 0.75}, {2.25, 2.75}}},                // inner: spans 1 and 2 go
      {4, {0.5, 1.5, 2.5}, {{0.25, 0.75}, {1.25, 1.75}, {2.25, 2.75}}},  // last: span 3 goes
      {0, {0.5, 1.5, 2.5}, {{0.25, 0.75}, {1.25, 1.75}, {2.25, 2.75}}},  // first: span 0 goes
  };
  for (const Case& c : cases) {
    KxDbNet net;
    Prepare(net, 5, {0.5, 1.5, 2.5, 3.5});
    ASSERT_EQ(net.removeVertexAt(c.index), 1) << c.index;
    EXPECT_EQ(net.numVerts(), 4) << c.index;
    EXPECT_EQ(net.numSegments(), 3) << c.index;
    // The polyline keeps a vertex count of its own, which has to fall together with the net's
    // list.
    EXPECT_EQ(net.polyline()->numVerts(), 4u) << c.index;
    EXPECT_EQ(Inscriptions(net), c.inscriptions) << c.index;
    EXPECT_EQ(Breaks(net), c.breaks) << c.index;
  }
  KxDbNet net;
  Prepare(net, 3, {});
  EXPECT_EQ(net.removeVertexAt(3), 0);
  EXPECT_EQ(net.removeVertexAt(-1), 0);
  EXPECT_EQ(net.numVerts(), 3);
}

TEST(VertexList, RemovingAnInnerVertexJoinsItsSpans) {
  KxDbNet net;
  Build(net, Line(4), 10.0, 1.0);  // 10, 9, 8, 7
  net.segmentInfo(1)->setMaterialPipe(CString(L"before"));
  net.segmentInfo(2)->setMaterialPipe(CString(L"after"));
  ASSERT_EQ(net.removeVertexAt(2), 1);
  ASSERT_EQ(net.numSegments(), 2);
  // The joined span takes its start from the earlier record and its end and material from the
  // later one: 9 to 8 and 8 to 7 become 9 to 7.
  EXPECT_EQ(net.segmentInfo(1)->zInStartOfSegment(), 9.0);
  EXPECT_EQ(net.segmentInfo(1)->zInEndOfSegment(), 7.0);
  EXPECT_EQ(net.segmentInfo(1)->materialPipe(), CString(L"after"));
  // Down to nothing.
  while (net.numVerts() > 0) ASSERT_EQ(net.removeVertexAt(0), 1);
  EXPECT_EQ(net.polyline()->numVerts(), 0u);
  // The last vertex has no span to take with it, so the segment count has to stop at 0.
  EXPECT_EQ(net.numSegments(), 0);
}

// Elevations are held by the segment records, not the vertices: a vertex reads the end of the span
// before it and the start of the span after it. Setting the last of three vertices therefore
// changes the end of record 1.
TEST(VertexList, ElevationsAtVertices) {
  KxDbNet net;
  Build(net, Line(3), 10.0, 1.0);
  double z = -1;
  EXPECT_EQ(net.getZInVertex(2, z), 1);
  EXPECT_EQ(z, 8.0);
  EXPECT_EQ(net.setZInVertex(2, 7.5), 1);
  EXPECT_EQ(net.segmentInfo(1)->zInEndOfSegment(), 7.5);
  EXPECT_EQ(net.getZInVertex(3, z), 0);
  // Records that disagree at an inner vertex: 0, the start of the next one.
  net.segmentInfo(0)->setZInEndOfSegment(9.5);
  // The -1 shows that the call still writes an elevation when it returns 0, so a caller has to
  // test the result and not the value.
  z = -1;
  EXPECT_EQ(net.getZInVertex(1, z), 0);
  EXPECT_EQ(z, 9.0);
  // A single vertex has no segment record to hold an elevation: reading returns 0 and writes 0.0,
  // and setting is refused.
  KxDbNet single;
  Build(single, Line(1));
  EXPECT_EQ(single.getZInVertex(0, z), 0);
  EXPECT_EQ(z, 0.0);
  EXPECT_EQ(single.setZInVertex(0, 3.0), 0);
}

TEST(VertexList, MovingAVertexMovesOnlyThePlanPoint) {
  KxDbNet net;
  Build(net, Line(3), 10.0, 1.0);
  net.setBulgeAt(0, 0.5);
  // The z of 55 is ignored: vertex 1 keeps its elevation of 9, and the span that ends at it keeps
  // its bulge of 0.5.
  ASSERT_EQ(net.setPointAt(1, ZcGePoint3d(12, 7, 55)), 1);
  ZcGePoint2d p;
  ASSERT_EQ(net.getPointAt(1, p), 1);
  EXPECT_EQ(p, ZcGePoint2d(12, 7));
  double z = 0;
  net.getZInVertex(1, z);
  EXPECT_EQ(z, 9.0);
  EXPECT_EQ(net.bulgeAt(0), 0.5);
  EXPECT_EQ(net.setPointAt(3, ZcGePoint2d(0, 0)), 0);
  EXPECT_EQ(net.getPointAt(-1, p), 0);
}

TEST(VertexList, RetypingKeepsTheIdAndData) {
  nttest::ConnectorKind kinds;
  KxDbNet net;
  Build(net, Line(3));
  KxDbVertex* old = net.vertex(1);
  old->setZRedTop(120.0);
  old->setVertexNumber(4);
  // The id is taken before retyping, because changeTypeVertex returns the object the list holds
  // from then on; old is not used after that call.
  const int id = old->id();
  EXPECT_EQ(net.changeTypeVertex(1, KxDbVertex::kVertex), nullptr);  // same type
  EXPECT_EQ(net.changeTypeVertex(3, KxDbVertex::kConnector), nullptr);
  KxDbVertex* made = net.changeTypeVertex(1, KxDbVertex::kConnector);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(net.vertex(1), made);
  EXPECT_EQ(made->typeVertex(), KxDbVertex::kConnector);
  EXPECT_EQ(made->id(), id);
  EXPECT_EQ(made->zRedTop(), 120.0);
  EXPECT_EQ(made->vertexNumber(), 4);
  // A kind that has no class of its own makes a plain vertex.
  KxDbVertex* plain = net.changeTypeVertex(1, 7);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->typeVertex(), KxDbVertex::kVertex);
}

TEST(VertexList, ConnectingByName) {
  KxDbNet net;
  net.setUniqueName(CString(L"K1"));
  Build(net, Line(3));
  KxDbNet single;
  Build(single, Line(1));
  // The first argument picks the end of the net: 0 is the first vertex, 1 the last. A net needs
  // two vertices to have ends that can be connected.
  EXPECT_EQ(single.connect(1, CString(L"B1"), 7), 0);  // one vertex
  EXPECT_EQ(net.connect(1, CString(L"k1"), 7), 0);     // itself, in any case
  ASSERT_EQ(net.connect(1, CString(L"B1"), 7), 1);
  EXPECT_EQ(net.connect(1, CString(L"B2"), 8), 0);  // that end is taken
  EXPECT_EQ(net.vertex(2)->isVirtualMode(), 1);
  EXPECT_EQ(net.vertex(0)->isVirtualMode(), 0);
  CString name;
  int vertexId = -1;
  ASSERT_EQ(net.getConnection(1, name, vertexId), 1);
  EXPECT_EQ(name, CString(L"B1"));
  EXPECT_EQ(vertexId, 7);
  EXPECT_EQ(net.getConnection(0, name, vertexId), 0);
  // Names are matched without regard to case here too. B3 gives null because that connection is
  // made only further down.
  EXPECT_EQ(net.connectedVertex(CString(L"b1")), net.vertex(2));
  EXPECT_EQ(net.connectedVertex(CString(L"B3")), nullptr);
  // The connected end takes no new vertex; its removal drops the connection.
  EXPECT_EQ(net.addVertexAt(3, ZcGePoint2d(40, 0), 0, 50), nullptr);
  ASSERT_EQ(net.connect(0, CString(L"B3"), 9), 1);
  EXPECT_EQ(net.addVertexAt(0, ZcGePoint2d(-10, 0), 0, 51), nullptr);
  // Removing the last vertex clears end 1 only. The connection at end 0 survives, which is why the
  // first delConnect(0) below succeeds and the second returns 0.
  ASSERT_EQ(net.removeVertexAt(2), 1);
  EXPECT_EQ(net.isConnected(1), 0);
  ASSERT_EQ(net.delConnect(0), 1);
  EXPECT_EQ(net.vertex(0)->isVirtualMode(), 0);
  EXPECT_EQ(net.delConnect(0), 0);
}

TEST(VertexList, ConnectingToAConnectorOfAnotherNet) {
  nttest::ConnectorKind kinds;
  nttest::OpenDrawing();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  auto* main = new KxDbNet();
  main->setUniqueName(CString(L"K1"));
  Build(*main, Line(3));
  KxDbVertex* connector = main->changeTypeVertex(1, KxDbVertex::kConnector);
  ASSERT_NE(connector, nullptr);
  // Both ids are read while the net is still open; after close the pointer must not be used until
  // the object is opened again.
  const int connectorId = connector->id();
  const int plainId = main->vertex(0)->id();
  const ZcDbObjectId mainId = nttest::Append(db, main);
  main->close();
  auto* branch = new KxDbNet();
  branch->setUniqueName(CString(L"K2"));
  // The last point, (10.5, 1), is deliberately off the connector at (10, 0), so the check of the
  // joint proves that connecting moves the end onto it.
  Build(*branch, {ZcGePoint2d(10, 30), ZcGePoint2d(10, 20), ZcGePoint2d(10.5, 1)});
  const ZcDbObjectId branchId = nttest::Append(db, branch);

  EXPECT_EQ(branch->connect(1, mainId, plainId), nullptr);     // not a connector
  EXPECT_EQ(branch->connect(1, branchId, connectorId), nullptr);  // itself
  EXPECT_EQ(branch->isConnected(1), 0);
  KxDbVertex* end = branch->connect(1, mainId, connectorId);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end, branch->vertex(2));
  // The branch's own end was a plain vertex and is now a connector as well, so the returned
  // pointer is the one to use.
  EXPECT_EQ(end->typeVertex(), KxDbVertex::kConnector);
  EXPECT_EQ(end->isVirtualMode(), 1);
  ZcGePoint2d joint;
  branch->getPointAt(2, joint);
  EXPECT_EQ(joint, ZcGePoint2d(10, 0));  // on the connector
  branch->close();

  ASSERT_EQ(zcdbOpenObject(main, mainId, ZcDb::kForRead), Zcad::eOk);
  const auto* c = static_cast<const nttest::TestConnector*>(main->vertexById(connectorId));
  // A single entry shows that the two refused calls left no trace on the connector. It names the
  // branch and the id of its end vertex.
  ASSERT_EQ(c->joined.size(), 1u);
  EXPECT_EQ(c->joined[0].first, CString(L"K2"));
  EXPECT_EQ(c->joined[0].second, end->id());
  main->close();
  nttest::CloseDrawings();
}

TEST(VertexList, Wells) {
  nttest::KindsKept kept{KxDbVertex::kShaft};
  // With no maker registered for wells, addShaft has nothing to build, and the checks below cover
  // a net without wells.
  kxnt::setVertexMaker(KxDbVertex::kShaft, nullptr);
  KxDbNet net;
  Build(net, Line(4));
  EXPECT_EQ(net.addShaft(1, 4), nullptr);  // not a well type
  EXPECT_EQ(net.removeShaft(1), 0);
  EXPECT_EQ(net.numShafts(), 0);
  EXPECT_EQ(net.shaft(0), nullptr);
  // Starting from 5 shows that a failed lookup overwrites the index with -1.
  int index = 5;
  EXPECT_EQ(net.getShaftIndex(net.vertex(1)->id(), index), 0);
  EXPECT_EQ(index, -1);

  // With a well kind: drawn defaults are handed to the new well.
  struct TestWell : KxDbVertex {
    explicit TestWell(KxDbNet* n) : KxDbVertex(n) {}
    TypeVertex typeVertex() const override { return kShaft; }
    // A well also answers as a connector and as a plain vertex, so code asking for either kind
    // accepts it.
    int isKindOf(TypeVertex t) const override { return t == kShaft || t == kConnector || t == kVertex; }
    double drawn = 0;
  };
  kxnt::setVertexMaker(KxDbVertex::kShaft, [](KxDbNet* n) -> KxDbVertex* { return new TestWell(n); });
  KxNtWellHooks hooks;
  hooks.setDrawnSize = [](KxDbVertex* w, double d, double, double) { static_cast<TestWell*>(w)->drawn = d; };
  kxnt::setWellHooks(hooks);
  // The default has to be set before addShaft, which passes it to the hook while making the well;
  // the hook stores it in drawn.
  net.setDrawShaftDiamDefault(1.5);
  KxDbVertex* well = net.addShaft(2, KxDbVertex::kShaft);
  ASSERT_NE(well, nullptr);
  EXPECT_EQ(static_cast<TestWell*>(well)->drawn, 1.5);
  EXPECT_EQ(net.addShaft(2, KxDbVertex::kShaft), nullptr);  // already a well
  EXPECT_EQ(net.numShafts(), 1);
  EXPECT_EQ(net.shaft(0), well);
  // This index counts wells alone: the well sits at vertex 2 but is well 0. addShaft and
  // removeShaft take the vertex position instead.
  EXPECT_EQ(net.getShaftIndex(well->id(), index), 1);
  EXPECT_EQ(index, 0);
  int id = -1;
  EXPECT_EQ(net.getShaftId(0, id), 1);
  EXPECT_EQ(id, well->id());
  EXPECT_EQ(net.getShaftId(1, id), 0);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(net.removeShaft(2), 1);
  EXPECT_EQ(net.numShafts(), 0);
}

TEST(VertexIds, FirstIsZeroAndReadIdsAreNeverReused) {
  // The counter is static and shared by the nets in the process, so it is reset to make the
  // expected ids independent of tests run earlier.
  KxDbNet::m_nVertexIdCounter = -1;
  EXPECT_EQ(KxDbNet::newVertexId(), 0);
  KxDbNet net;
  KxDbVertex* made = net.createVertex(KxDbVertex::kVertex, 1);
  EXPECT_EQ(made->id(), 1);
  // createVertex does not put the vertex into the net's list, so the caller deletes it.
  delete made;
  // A second argument of 0 draws no id from the counter and leaves the vertex at -1.
  KxDbVertex* bare = net.createVertex(KxDbVertex::kVertex, 0);
  EXPECT_EQ(bare->id(), -1);
  delete bare;
  // A net read with ids up to 41 moves the counter past them.
  Build(net, Line(3));
  net.setVertexId(0, 0);
  net.setVertexId(1, 41);
  const std::vector<std::uint8_t> record = nttest::Filed(net);
  // With the counter back at -1, only reading the record can raise it. The highest id read is 41,
  // so the next one is 42. The new id is drawn after the read; drawn before, it would be 0, which
  // vertex 0 already has.
  KxDbNet::m_nVertexIdCounter = -1;
  KxDbNet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, record), Zcad::eOk);
  // A vertex added afterwards takes an id no read vertex has.
  KxDbVertex* added = back.addVertexAt(3, ZcGePoint2d(99, 0), KxDbVertex::kVertex, KxDbNet::newVertexId());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->id(), 42);
  for (int i = 0; i < 3; ++i) EXPECT_NE(back.vertex(i)->id(), added->id()) << i;
}

}  // namespace
