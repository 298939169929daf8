// Undo and cancel of a net's part edits in a drawing: each edit of a vertex,
// a segment record or the vertex list files a record of what it changes,
// not the whole net, and undo or cancel gives back the filed bytes of the
// net as they were before it.
#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbShaft.h"
#include "KxDbVertex.h"

#include "NetworkTestSupport.h"

#include <db/Database.h>
#include <db/UndoController.h>
#include <db/testing/UndoTesting.h>

#include <string>
#include <vector>

namespace {

using NuEdit = kxp::testing::ObjectEdit<KxDbNet>;

// The net of the fixture has seven vertices (a well at 3), inscriptions on
// spans 1 and 4, a break in every span and a connection at its start.
const std::vector<NuEdit>& NuEdits() {
  static const std::vector<NuEdit> edits = {
      {"append a vertex",
       [](KxDbNet* n) { EXPECT_NE(n->addVertexAt(7, ZcGePoint2d(75, 5), KxDbVertex::kVertex, 900), nullptr); }},
      {"insert a vertex",
       [](KxDbNet* n) { EXPECT_NE(n->addVertexAt(2, ZcGePoint2d(15, 4), KxDbVertex::kVertex, 901), nullptr); }},
      {"remove the connected first vertex", [](KxDbNet* n) { EXPECT_EQ(n->removeVertexAt(0), 1); }},
      {"remove a middle vertex", [](KxDbNet* n) { EXPECT_EQ(n->removeVertexAt(4), 1); }},
      {"remove the last vertex", [](KxDbNet* n) { EXPECT_EQ(n->removeVertexAt(6), 1); }},
      {"move a vertex", [](KxDbNet* n) { EXPECT_EQ(n->setPointAt(2, ZcGePoint2d(22, -6)), 1); }},
      {"set an elevation", [](KxDbNet* n) { EXPECT_EQ(n->setZInVertex(5, 91.25), 1); }},
      {"rename a pipe", [](KxDbNet* n) { n->segmentInfo(2)->setTypePipe(CString(L"ПЭ 160")); }},
      {"set a vertex depth", [](KxDbNet* n) { n->vertex(1)->setDepthUnderPipe(2.5); }},
      {"set a vertex colour", [](KxDbNet* n) { n->vertex(2)->setColorIndex(3); }},
      {"make a vertex virtual", [](KxDbNet* n) { n->vertex(4)->setVirtualMode(1); }},
      {"set a vertex's design top", [](KxDbNet* n) { n->vertex(5)->setZRedTop(101.5); }},
      {"name a vertex's number", [](KxDbNet* n) { n->vertex(1)->setVertexNumberString(CString(L"К-7")); }},
      {"copy one vertex's data onto another", [](KxDbNet* n) {
         n->vertex(0)->setActionRadius(4.0);
         n->vertex(6)->copyFrom(n->vertex(0));
       }},
      {"give a vertex a node scheme", [](KxDbNet* n) { n->vertex(2)->nodeScheme()->setScheme(CString(L"узел 1")); }},
      {"set a well's ring and diameter", [](KxDbNet* n) {
         auto* well = static_cast<KxDbShaft*>(n->vertex(3));
         well->setTypeRing(CString(L"КЦ 15"));
         well->setShaftDiameter(1.5);
       }},
      {"turn a well", [](KxDbNet* n) { static_cast<KxDbShaft*>(n->vertex(3))->setVectorAxis(ZcGeVector2d(0, 1)); }},
      {"set a pipe's water", [](KxDbNet* n) { n->segmentInfo(1)->setWater(0.4); }},
      {"whole-net edit: case type and start station", [](KxDbNet* n) {
         n->setTypeCase(2);
         n->setStartStation(12.5);
       }},
      {"whole-net edit: delete a break", [](KxDbNet* n) { EXPECT_EQ(n->deleteBreakOfNet(2), 1); }},
      {"make a well", [](KxDbNet* n) { EXPECT_NE(n->changeTypeVertex(5, KxDbVertex::kShaft), nullptr); }},
      {"make the well a vertex again",
       [](KxDbNet* n) { EXPECT_NE(n->changeTypeVertex(3, KxDbVertex::kVertex), nullptr); }},
      {"several part edits",
       [](KxDbNet* n) {
         EXPECT_NE(n->addVertexAt(3, ZcGePoint2d(25, 8), KxDbVertex::kVertex, 903), nullptr);
         n->segmentInfo(3)->setTypePipe(CString(L"Ст 219"));
         EXPECT_EQ(n->setZInVertex(3, 99.0), 1);
         EXPECT_EQ(n->removeVertexAt(1), 1);
         EXPECT_EQ(n->setPointAt(2, ZcGePoint2d(26, 9)), 1);
         EXPECT_NE(n->changeTypeVertex(2, KxDbVertex::kShaft), nullptr);
         EXPECT_EQ(n->removeVertexAt(n->numVerts() - 1), 1);
       }},
      {"part edits around a whole-net edit",
       [](KxDbNet* n) {
         EXPECT_EQ(n->removeVertexAt(2), 1);
         n->setDescription(CString(L"магистраль"));
         EXPECT_EQ(n->setZInVertex(1, 97.0), 1);
         EXPECT_NE(n->addVertexAt(1, ZcGePoint2d(4, 4), KxDbVertex::kVertex, 904), nullptr);
       }},
      // A grip move files the whole net. Grips: plan grips 0 to 12 (vertex
      // k at 2k), the inscriptions 13 and 14, then the well's own.
      {"whole-net edit: drag a vertex, an inscription and the well's first grip",
       [](KxDbNet* n) {
         ZcDbIntArray grips;
         for (const int g : {4, 13, 15}) grips.append(g);
         EXPECT_EQ(n->moveGripPointsAt(grips, ZcGeVector3d(1.5, -1.0, 0.0)), Zcad::eOk);
       }},
      {"whole-net edit: drag a vertex keeping the grades",
       [](KxDbNet* n) {
         const KxDbNet::GripFixType kept = KxDbNet::m_eGripFixType;
         KxDbNet::m_eGripFixType = KxDbNet::kGripFixGrades;
         ZcDbIntArray grips;
         grips.append(6);
         EXPECT_EQ(n->moveGripPointsAt(grips, ZcGeVector3d(0.0, 3.0, 0.0)), Zcad::eOk);
         KxDbNet::m_eGripFixType = kept;
       }},
  };
  return edits;
}

class NetUndo : public kxp::testing::ObjectUndoTest<nttest::DrawingTest, KxDbNet> {
protected:
  void SetUp() override {
    ObjectUndoTest::SetUp();
    auto* net = new KxDbNet();
    std::vector<ZcGePoint2d> points;
    for (int i = 0; i < 7; ++i) points.emplace_back(10.0 * i, (i % 3) * 2.0);
    nttest::Build(*net, points);
    EXPECT_NE(net->changeTypeVertex(3, KxDbVertex::kShaft), nullptr);
    EXPECT_EQ(net->addInscription(ZcGePoint3d(15, 2, 0)), 1);
    EXPECT_EQ(net->addInscription(ZcGePoint3d(45, 2, 0)), 1);
    for (int k = 0; k + 1 < 7; ++k) EXPECT_EQ(net->addBreakOfNet(k + 0.25, k + 0.75), 1);
    EXPECT_EQ(net->connect(0, CString(L"Т-2"), 17), 1);
    Keep(net);
  }
};

TEST_F(NetUndo, EachPartEditIsUndoneToTheBytesOfBefore) { ExpectEachEditUndone(NuEdits(), false); }

TEST_F(NetUndo, EachPartEditIsCancelledToTheBytesOfBefore) { ExpectEachEditCancelled(NuEdits()); }

// A part edit files no whole net: after it the open still takes partial
// records (a whole state would have made them needless).
TEST_F(NetUndo, PartEditsFileNoWholeNet) {
  ExpectPartialRecordsOnly(
      NuEdits(), [](const NuEdit& edit) { return std::string(edit.name).find("whole-net edit") != std::string::npos; });
}

// Two edits in two groups come back one group at a time.
TEST_F(NetUndo, GroupsAreUndoneOneAtATime) {
  kxp::UndoController& undo = db->undoController();
  const std::vector<std::uint8_t> first = bytes();
  for (int step = 0; step < 2; ++step) {
    undo.startUndoGroup();
    KxDbNet* net = openForWrite();
    ASSERT_NE(net, nullptr);
    EXPECT_NE(net->addVertexAt(net->numVerts(), ZcGePoint2d(80.0 + 10 * step, 0), KxDbVertex::kVertex, 950 + step),
              nullptr);
    EXPECT_EQ(net->setZInVertex(net->numVerts() - 1, 90.0 - step), 1);
    net->close();
    undo.endUndoGroup();
  }
  ASSERT_TRUE(undo.undoLastGroup());
  {
    KxDbNet* net = openForWrite();
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->numVerts(), 8);
    double z = 0.0;
    EXPECT_EQ(net->getZInVertex(7, z), 1);
    EXPECT_EQ(z, 90.0);
    net->close();
  }
  ASSERT_TRUE(undo.undoLastGroup());
  EXPECT_EQ(bytes(), first);
}

}  // namespace
