// The net's name inscriptions as the drawing sees them, the copy of drawing
// settings between nets, and the casing's grips and lengths.
#include "KxDbCase.h"
#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtHooks.h"

#include "NetworkTestSupport.h"

#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>

#include <cmath>
#include <memory>

namespace {

using nttest::Build;
using nttest::Line;

class NetInscriptions : public nttest::DrawingTest {};

TEST_F(NetInscriptions, CollisionsWithEachOtherAndWells) {
  KxDbNet net;
  Build(net, Line(5));  // 0 .. 40 along X
  net.setTypeNet(L"Водопровод");
  const double t = net.nameTextWidth(net.nameTextHeight() + net.pipeLineWidth());
  ASSERT_GT(t, 1.0);
  // Two positions closer than the text width: the second goes.
  ZcArray<double> list;
  list.append(0.5);
  list.append(0.5 + (t / 2.0) / 10.0);
  list.append(2.5);
  ZcArray<double> kept = list;
  EXPECT_EQ(net.testInscription(kept, 0), 0);
  EXPECT_EQ(kept.length(), 3);
  EXPECT_EQ(net.testInscription(kept, 1), 1);
  ASSERT_EQ(kept.length(), 2);
  EXPECT_EQ(kept[1], 2.5);
  // Beside plain vertices nothing goes; beside a well it does.
  ZcArray<double> nearVertex;
  nearVertex.append(3.05);
  EXPECT_EQ(net.testInscription(nearVertex, 1), 1);
  EXPECT_EQ(nearVertex.length(), 1);
  net.changeTypeVertex(3, KxDbVertex::kShaft);
  EXPECT_EQ(net.testInscription(nearVertex, 1), 1);
  EXPECT_EQ(nearVertex.length(), 0);
  EXPECT_EQ(net.numberInscriptions(), 0);  // the net itself is not touched
}

TEST_F(NetInscriptions, RemovalByPoint) {
  KxDbNet net;
  Build(net, Line(3));
  net.setTypeNet(L"К");
  ASSERT_EQ(net.addInscription(ZcGePoint3d(5, 4, 0)), 1);  // beside: its closest point
  EXPECT_NEAR(net.inscription(0), 0.5, 1e-9);
  EXPECT_EQ(net.delInscription(ZcGePoint3d(5, 4, 0)), 0);  // off the net
  EXPECT_EQ(net.delInscription(ZcGePoint3d(15, 0, 0)), 0);  // another span
  EXPECT_EQ(net.delInscription(ZcGePoint3d(5.2, 0, 0)), 1);
  EXPECT_EQ(net.numberInscriptions(), 0);
}

TEST_F(NetInscriptions, DrawingSettingsFollowTheSharedVertices) {
  KxDbNet source;
  Build(source, Line(4));
  source.setPipeLineWidth(0.9);
  source.setNameTextHeight(3.0);
  source.setDrawMultiPipe(1);  // not a drawing setting that is copied
  ASSERT_EQ(source.addInscription(ZcGePoint3d(15, 0, 0)), 1);
  ASSERT_EQ(source.addBreakOfNet(2.2, 2.6), 1);
  source.vertex(1)->setColorIndex(3);
  // A net holding vertices 1..3 of the source (same ids).
  std::unique_ptr<KxDbNet> part(source.getPartOfNetDrawing(1, 3));
  ASSERT_NE(part, nullptr);
  part->delAllInscriptions();
  part->copyDrawingParam(&source);
  EXPECT_EQ(part->pipeLineWidth(), 0.9);
  EXPECT_EQ(part->nameTextHeight(), 3.0);
  ASSERT_EQ(part->numberInscriptions(), 1);
  EXPECT_NEAR(part->inscription(0), 0.5, 1e-12);  // span 1 of the source is span 0 here
  double s = 0, e = 0;
  ASSERT_EQ(part->numBreakOfNet(), 2);  // its own copy of the break and the mapped one
  part->getBreakOfNet(1, s, e);
  EXPECT_NEAR(s, 1.2, 1e-12);
  EXPECT_EQ(part->vertex(0)->getColorIndex(), 3);
  // From a net whose vertices have other ids: properties, but no
  // inscription and no break.
  KxDbNet stranger;
  Build(stranger, Line(3));
  stranger.copyDrawingParam(&source);
  EXPECT_EQ(stranger.pipeLineWidth(), 0.9);
  EXPECT_EQ(stranger.numberInscriptions(), 0);
  EXPECT_EQ(stranger.numBreakOfNet(), 0);
}

// Each kind keeps its points in increasing x; an x within 1e-10 of a
// stored one replaces its y.
TEST_F(NetInscriptions, ProfilePointsStaySortedPerKind) {
  KxDbNet net;
  Build(net, Line(2));
  const double adds[][2] = {{5.0, 1.0}, {2.0, 2.0}, {8.0, 3.0}, {6.0, 4.0}, {6.0 + 1e-11, 5.0}, {1.0, 6.0}};
  for (const auto& a : adds) EXPECT_EQ(net.addPrfPoint(a[0], a[1], 7), 1);
  EXPECT_EQ(net.addPrfPoint(3.0, 9.0, 0), 1);  // the other list
  const double expected[][2] = {{1.0, 6.0}, {2.0, 2.0}, {5.0, 1.0}, {6.0, 5.0}, {8.0, 3.0}};
  ASSERT_EQ(net.numberPrfPoints(1), 5);
  for (int i = 0; i < 5; ++i) {
    double x = 0.0, y = 0.0;
    ASSERT_EQ(net.getPrfPoint(i, x, y, 1), 1);
    EXPECT_EQ(x, expected[i][0]) << i;
    EXPECT_EQ(y, expected[i][1]) << i;
  }
  EXPECT_EQ(net.numberPrfPoints(0), 1);
  double x = -1.0, y = -1.0;
  EXPECT_EQ(net.getPrfPoint(-1, x, y, 1), 0);
  EXPECT_EQ(net.getPrfPoint(5, x, y, 1), 0);
  EXPECT_EQ(x, -1.0);
  EXPECT_EQ(net.removePrfPoint(-1, 1), 0);
  EXPECT_EQ(net.removePrfPoint(1, 1), 1);
  ASSERT_EQ(net.getPrfPoint(1, x, y, 1), 1);
  EXPECT_EQ(x, 5.0);
  EXPECT_EQ(net.numberPrfPoints(1), 4);
}

TEST_F(NetInscriptions, CasingGripsAndLengths) {
  KxDbNet net;
  Build(net, Line(4));
  auto* casing = new KxDbCase(net.segmentInfo(1));
  casing->setId(7);
  casing->setStartDist(2.0);
  casing->setEndDist(6.0);
  net.segmentInfo(1)->addCase(casing);
  EXPECT_NEAR(casing->length2d(), 4.0, 1e-9);
  ZcArray<ZcGePoint3d> grips;
  ZcArray<int> kinds, ids;
  casing->getGripPoints(grips, nullptr, nullptr, &kinds, &ids);
  ASSERT_EQ(grips.length(), 3);
  EXPECT_NEAR(grips[2].x, 14.0, 1e-9);
  EXPECT_EQ(kinds[2], 4);
  EXPECT_EQ(ids[0], 7);
  // The start dragged back past the segment's first vertex stops at 0.
  casing->moveGripPoint(0, ZcGeVector3d(-5, 0, 0));
  EXPECT_EQ(casing->startDist(), 0.0);
  // The whole casing moves only while both ends stay on its segment.
  casing->moveGripPoint(2, ZcGeVector3d(2, 0, 0));
  EXPECT_NEAR(casing->startDist(), 2.0, 1e-9);
  EXPECT_NEAR(casing->endDist(), 8.0, 1e-9);
  casing->moveGripPoint(2, ZcGeVector3d(3, 0, 0));
  EXPECT_NEAR(casing->endDist(), 8.0, 1e-9);
  KxDbCase loose(nullptr);
  EXPECT_EQ(loose.moveGripPoint(0, ZcGeVector3d(1, 0, 0)), 0);
}

// A net whose text style is gone takes "Standard" when its inscriptions are
// tested, and measures with it.
TEST_F(NetInscriptions, MissingTextStyleBecomesStandard) {
  ZcDbTextStyleTable* table = nullptr;
  ASSERT_EQ(db->getTextStyleTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* record = new ZcDbTextStyleTableRecord();
  record->setName(L"NtInscGone");
  ZcDbObjectId gone;
  ASSERT_EQ(table->add(gone, record), Zcad::eOk);
  record->close();
  table->close();
  KxDbNet net;
  Build(net, Line(3));
  net.setTypeNet(L"В1");
  net.setTextStyle(CString(L"NtInscGone"));
  ZcArray<double> list;
  list.append(0.5);
  EXPECT_EQ(net.testInscription(list, 0), 1);
  EXPECT_EQ(net.textStyle(), CString(L"NtInscGone"));  // still there
  ZcDbTextStyleTableRecord* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, gone, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(open->erase(true), Zcad::eOk);
  open->close();
  EXPECT_EQ(net.testInscription(list, 0), 1);
  EXPECT_EQ(net.textStyle(), CString(L"Standard"));
}

// Copying a net's drawing settings onto itself keeps its inscriptions and
// breaks: emptying the list before reading it back from the same net would
// lose them all.
TEST_F(NetInscriptions, CopyOntoItselfKeepsInscriptionsAndBreaks) {
  KxDbNet net;
  Build(net, Line(3));
  net.setTypeNet(L"В1");
  ASSERT_EQ(net.addInscription(ZcGePoint3d(5.0, 0.0, 0.0)), 1);
  ASSERT_EQ(net.addInscription(ZcGePoint3d(15.0, 0.0, 0.0)), 1);
  ASSERT_EQ(net.addBreakOfNet(0.2, 0.4), 1);
  net.copyDrawingParam(&net);
  ASSERT_EQ(net.numberInscriptions(), 2);
  EXPECT_DOUBLE_EQ(net.inscription(0), 0.5);
  EXPECT_DOUBLE_EQ(net.inscription(1), 1.5);
  double start = 0.0, end = 0.0;
  EXPECT_EQ(net.getBreakOfNet(0, start, end), 1);
  EXPECT_EQ(net.getBreakOfNet(1, start, end), 0);
}

}  // namespace
