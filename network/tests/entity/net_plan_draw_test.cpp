// The plan drawing of a net captured: the pipe line cut at wells, name
// inscriptions and breaks, parallel pipes, and the node scheme block.
#include "KxDbNet.h"
#include "KxDbNodeScheme.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtHooks.h"

#include "NetworkTestSupport.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Extents.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Line.h>
#include <dbent/MText.h>
#include <dbent/Polyline.h>
#include <dbent/Text.h>
#include <gi/RecordingDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObServices.h>
#include "KxDbChannel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using nttest::Build;
using nttest::Line;

class NetPlanDraw : public nttest::DrawingTest {};

struct Drawn {
  std::vector<std::pair<ZcGePoint2d, ZcGePoint2d>> spans;  // two-vertex polylines
  std::vector<CString> texts;
  int others = 0;
  std::vector<ZcDbExtents> boxes;  // extents of the others
};

// The net's own line pieces (two-vertex polylines on the X axis or offset
// from it), texts and the rest.
Drawn Capture(KxDbNet& net) {
  KxGiWorldDraw capture;
  net.worldDraw(&capture);
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  Drawn out;
  for (int i = 0; i < entities.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(entities[i]));
    if (auto* pl = ZcDbPolyline::cast(e.get()); pl != nullptr && pl->numVerts() == 2 && !pl->isClosed()) {
      ZcGePoint2d a, b;
      pl->getPointAt(0u, a);
      pl->getPointAt(1u, b);
      out.spans.emplace_back(a, b);
    } else if (auto* t = ZcDbText::cast(e.get())) {
      out.texts.emplace_back(t->textStringConst());
    } else {
      ++out.others;
      ZcDbExtents box;
      if (e->getGeomExtents(box) == Zcad::eOk) out.boxes.push_back(box);
    }
  }
  std::sort(out.spans.begin(), out.spans.end(), [](const auto& l, const auto& r) {
    return l.first.y != r.first.y ? l.first.y < r.first.y : l.first.x < r.first.x;
  });
  return out;
}

TEST_F(NetPlanDraw, LineIsCutAtWellsBreaksAndInscriptions) {
  KxDbNet net;
  Build(net, Line(4));  // 0, 10, 20, 30 on the X axis
  Drawn plain = Capture(net);
  ASSERT_EQ(plain.spans.size(), 3u);  // span by span
  EXPECT_NEAR(plain.spans.front().first.x, 0.0, 1e-9);
  EXPECT_NEAR(plain.spans.back().second.x, 30.0, 1e-9);

  // A well of drawn diameter 2 at x = 10: the line stops at its rim.
  auto* well = net.changeTypeVertex(1, KxDbVertex::kShaft);
  ASSERT_NE(well, nullptr);
  kxnt::wellHooks().setDrawnSize(well, 2.0, 2.0, 1.0);
  Drawn cut = Capture(net);
  bool beforeRim = false, afterRim = false;
  for (const auto& [a, b] : cut.spans) {
    if (std::fabs(b.x - 9.0) < 1e-6 && std::fabs(a.x) < 1e-9) beforeRim = true;
    if (std::fabs(a.x - 11.0) < 1e-6) afterRim = true;
    EXPECT_FALSE(a.x > 9.0 + 1e-6 && a.x < 11.0 - 1e-6) << a.x;  // nothing inside the well
  }
  EXPECT_TRUE(beforeRim);
  EXPECT_TRUE(afterRim);

  // A break from 2.25 to 2.75 leaves x 22.5 .. 27.5 undrawn.
  ASSERT_EQ(net.addBreakOfNet(2.25, 2.75), 1);
  Drawn broken = Capture(net);
  for (const auto& [a, b] : broken.spans) {
    const double lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
    EXPECT_FALSE(lo < 27.5 - 1e-6 && hi > 22.5 + 1e-6) << lo << " " << hi;
  }

  // The name written at 2.0 + ... leaves a gap as long as the text plus 0.3.
  net.deleteBreakOfNet(0);
  net.setTypeNet(L"В1");
  ASSERT_EQ(net.addInscription(ZcGePoint3d(25, 0, 0)), 1);
  Drawn named = Capture(net);
  ASSERT_EQ(named.texts.size(), 1u);
  EXPECT_EQ(named.texts[0], CString(L"В1"));
  double gapFrom = 0, gapTo = 0;
  for (const auto& [a, b] : named.spans) {
    if (std::fabs(b.x - 25.0) < 5.0 && b.x < 25.0) gapFrom = b.x;
    if (std::fabs(a.x - 25.0) < 5.0 && a.x > 25.0) gapTo = a.x;
  }
  EXPECT_NEAR((gapFrom + gapTo) / 2.0, 25.0, 1e-6);
  EXPECT_NEAR(gapTo - gapFrom, net.nameTextWidth(net.nameTextHeight() + net.pipeLineWidth()) + 0.3, 1e-6);
}

TEST_F(NetPlanDraw, NetsOfNoneOrOneVertex) {
  KxDbNet empty;
  KxGiWorldDraw capture;
  EXPECT_EQ(empty.draw2d(&capture), 1);
  ZcDbVoidPtrArray drawn;
  capture.entityArray(drawn);
  EXPECT_EQ(drawn.length(), 0);
  KxDbNet single;
  Build(single, Line(1));
  EXPECT_EQ(single.draw2d(&capture), 1);
  capture.entityArray(drawn);
  EXPECT_EQ(drawn.length(), 0);  // a plain vertex without a number draws nothing
}

TEST_F(NetPlanDraw, ParallelPipes) {
  KxDbNet net;
  Build(net, Line(2));
  net.setDrawMultiPipe(1);
  const double w = net.pipeLineWidth();
  struct Case {
    int pipes;
    std::vector<double> offsets;
  };
  for (const Case& c : {Case{1, {0.0}}, Case{2, {-w, w}}, Case{3, {-2 * w, 0.0, 2 * w}}}) {
    net.segmentInfo(0)->setPipeCount(c.pipes);
    Drawn d = Capture(net);
    std::vector<double> ys;
    for (const auto& [a, b] : d.spans) ys.push_back(a.y);
    // The offset lines draw themselves: a band W wide around each.
    for (const ZcDbExtents& box : d.boxes) {
      EXPECT_NEAR(box.maxPoint().y - box.minPoint().y, w, 1e-9) << c.pipes;
      ys.push_back((box.minPoint().y + box.maxPoint().y) / 2.0);
    }
    std::sort(ys.begin(), ys.end());
    ASSERT_EQ(ys.size(), c.offsets.size()) << c.pipes;
    for (std::size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], c.offsets[i], 1e-9) << c.pipes;
  }
}

TEST_F(NetPlanDraw, NodeSchemeBlockFitsTheWell) {
  // A block 2 wide at a well drawn 1.5 across: scale 0.75.
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* block = new ZcDbBlockTableRecord();
  block->setName(L"УЗЕЛ");
  ZcDbObjectId blockId;
  ASSERT_EQ(table->add(blockId, block), Zcad::eOk);
  table->close();
  auto* line = new ZcDbLine(ZcGePoint3d(-1, 0, 0), ZcGePoint3d(1, 0, 0));
  block->appendZcDbEntity(line);
  line->close();
  block->close();
  KxDbNet net;
  Build(net, Line(3));
  KxDbVertex* well = net.changeTypeVertex(1, KxDbVertex::kShaft);
  kxnt::wellHooks().setDrawnSize(well, 1.5, 2.0, 1.0);
  KxDbNodeScheme* scheme = well->nodeScheme();
  scheme->setBlockName(L"УЗЕЛ");
  EXPECT_EQ(scheme->blockScale(), 0.75);
  KxGiWorldDraw capture;
  EXPECT_EQ(scheme->draw2d(&capture), 0);  // not defined yet
  scheme->setScheme(L"У-1");
  EXPECT_EQ(scheme->draw2d(&capture), 1);
  ZcDbVoidPtrArray drawn;
  capture.entityArray(drawn);
  ASSERT_EQ(drawn.length(), 1);
  auto* l = ZcDbLine::cast(static_cast<ZcDbEntity*>(drawn[0]));
  ASSERT_NE(l, nullptr);
  EXPECT_NEAR(l->startPoint().distanceTo(l->endPoint()), 1.5, 1e-9);
  EXPECT_NEAR(l->startPoint().x, 10.0 - 0.75, 1e-9);
  delete static_cast<ZcDbEntity*>(drawn[0]);
  scheme->setBlockName(L"нет блока");
  EXPECT_EQ(scheme->draw2d(&capture), 0);
  // A block of no width cannot be fitted to the well: drawn unscaled.
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* flat = new ZcDbBlockTableRecord();
  flat->setName(L"ТОЧКА");
  ASSERT_EQ(table->add(blockId, flat), Zcad::eOk);
  table->close();
  auto* upright = new ZcDbLine(ZcGePoint3d(0, -1, 0), ZcGePoint3d(0, 1, 0));
  flat->appendZcDbEntity(upright);
  upright->close();
  flat->close();
  scheme->setBlockName(L"ТОЧКА");
  EXPECT_EQ(scheme->blockScale(), 1.0);
}

TEST_F(NetPlanDraw, NodeSchemeBlockLeavesOutTextsAndWidensPolylines) {
  // A block with a polyline, a line, a text and a multi-line text, shown at
  // a plain vertex turned by 90 degrees.
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* block = new ZcDbBlockTableRecord();
  block->setName(L"УЗЕЛ-Т");
  ZcDbObjectId blockId;
  ASSERT_EQ(table->add(blockId, block), Zcad::eOk);
  table->close();
  auto* pl = new ZcDbPolyline();
  pl->addVertexAt(0, ZcGePoint2d(0, 0));
  pl->addVertexAt(1, ZcGePoint2d(2, 0));
  auto* text = new ZcDbText(ZcGePoint3d(0, 1, 0), L"Т");
  auto* mtext = new ZcDbMText();
  mtext->setContents(L"М");
  auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(0, 1, 0));
  for (ZcDbEntity* e : std::initializer_list<ZcDbEntity*>{pl, text, mtext, line}) {
    ASSERT_EQ(block->appendZcDbEntity(e), Zcad::eOk);
    e->close();
  }
  block->close();
  KxDbNet net;
  Build(net, Line(3));
  net.setPipeLineWidth(0.4);
  net.setLinetypeScale(2.0);
  KxDbNodeScheme* scheme = net.vertex(1)->nodeScheme();
  scheme->setBlockName(L"УЗЕЛ-Т");
  scheme->setVectorMainWay(ZcGeVector2d(0, 1));
  scheme->setScheme(L"У-3");
  EXPECT_EQ(scheme->blockScale(), 1.0);  // not at a well
  KxGiWorldDraw capture;
  ASSERT_EQ(scheme->draw2d(&capture), 1);
  ZcDbVoidPtrArray drawn;
  capture.entityArray(drawn);
  int polylines = 0, lines = 0, others = 0;
  for (int i = 0; i < drawn.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(drawn[i]));
    if (auto* p = ZcDbPolyline::cast(e.get())) {
      ++polylines;
      double width = 0.0;
      ASSERT_EQ(p->getConstantWidth(width), Zcad::eOk);
      EXPECT_NEAR(width, kxobGetOutputScale(db) * 2.0 * 0.4, 1e-12);
      // Turned by 90 degrees about the vertex (10, 0).
      ZcGePoint3d end;
      p->getPointAt(1, end);
      EXPECT_TRUE(end.isEqualTo(ZcGePoint3d(10, 2, 0))) << end.x << " " << end.y;
    } else if (ZcDbLine::cast(e.get()) != nullptr) {
      ++lines;
    } else {
      ++others;
    }
  }
  EXPECT_EQ(polylines, 1);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(others, 0);
  // Explode gives the same plan drawing to the caller; nothing in 3D.
  ZcArray<void*> parts;
  EXPECT_EQ(scheme->explode(parts, 1), Zcad::eOk);
  EXPECT_EQ(parts.length(), 2);
  for (int i = 0; i < parts.length(); ++i) delete static_cast<ZcDbEntity*>(parts[i]);
  parts.setLogicalLength(0);
  EXPECT_EQ(scheme->explode(parts, 0), Zcad::eOk);
  EXPECT_EQ(parts.length(), 0);
}

TEST_F(NetPlanDraw, APlainVertexDrawsItsShownNodeScheme) {
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* block = new ZcDbBlockTableRecord();
  block->setName(L"УЗЕЛ-П");
  ZcDbObjectId blockId;
  ASSERT_EQ(table->add(blockId, block), Zcad::eOk);
  table->close();
  auto* line = new ZcDbLine(ZcGePoint3d(-1, 0, 0), ZcGePoint3d(1, 0, 0));
  block->appendZcDbEntity(line);
  line->close();
  block->close();
  KxDbNet net;
  Build(net, Line(3));
  KxDbVertex* plain = net.vertex(1);
  plain->nodeScheme()->setBlockName(L"УЗЕЛ-П");
  plain->nodeScheme()->setScheme(L"У-2");
  auto lines = [&] {
    KxGiWorldDraw capture;
    EXPECT_EQ(plain->draw2d(&capture), 1);
    ZcDbVoidPtrArray drawn;
    capture.entityArray(drawn);
    int count = 0;
    for (int i = 0; i < drawn.length(); ++i) {
      std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(drawn[i]));
      if (ZcDbLine::cast(e.get()) != nullptr) ++count;
    }
    return count;
  };
  EXPECT_EQ(lines(), 1);
  net.setViewNodeScheme(0);
  EXPECT_EQ(lines(), 0);
}

}  // namespace

namespace {

// The walls a channel draws, as plan segments.
std::vector<std::pair<ZcGePoint2d, ZcGePoint2d>> Walls(const KxDbNet& net, int span) {
  KxGiWorldDraw capture;
  net.segmentInfo(span)->getChannel()->draw2d(&capture);
  ZcDbVoidPtrArray drawn;
  capture.entityArray(drawn);
  std::vector<std::pair<ZcGePoint2d, ZcGePoint2d>> walls;
  for (int i = 0; i < drawn.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(drawn[i]));
    if (auto* l = ZcDbLine::cast(e.get()))
      walls.emplace_back(ZcGePoint2d(l->startPoint().x, l->startPoint().y),
                         ZcGePoint2d(l->endPoint().x, l->endPoint().y));
  }
  return walls;
}

TEST_F(NetPlanDraw, ChannelWallsEndAtWellsAndMeetAtCorners) {
  KxDbNet net;
  Build(net, {{0, 0}, {20, 0}, {20, 20}});
  net.setDrawChannelWidth(1.0);
  net.segmentInfo(0)->setInChannel(1);
  // Without wells the walls run the chord, one unit to each side.
  auto walls = Walls(net, 0);
  ASSERT_EQ(walls.size(), 2u);
  EXPECT_TRUE(walls[0].first.isEqualTo(ZcGePoint2d(0, -1)));
  EXPECT_TRUE(walls[1].second.isEqualTo(ZcGePoint2d(20, 1)));
  // A well of drawn diameter 4 at the start: the walls start on its ring.
  KxDbVertex* well = net.changeTypeVertex(0, KxDbVertex::kShaft);
  kxnt::wellHooks().setDrawnSize(well, 4.0, 2.0, 1.0);
  walls = Walls(net, 0);
  ASSERT_EQ(walls.size(), 2u);
  for (const auto& w : walls) EXPECT_NEAR(w.first.distanceTo(ZcGePoint2d(0, 0)), 2.0, 1e-6);
  // With the next span in a channel too, the outer (right) walls meet at
  // the mitre point (21, -1).
  net.segmentInfo(1)->setInChannel(1);
  walls = Walls(net, 0);
  EXPECT_TRUE(walls[0].second.isEqualTo(ZcGePoint2d(21, -1), ZcGeTol()))
      << walls[0].second.x << " " << walls[0].second.y;
  const auto after = Walls(net, 1);
  EXPECT_TRUE(after[0].first.isEqualTo(ZcGePoint2d(21, -1))) << after[0].first.x << " " << after[0].first.y;
  // The inner (left) walls end where they cross each other.
  EXPECT_TRUE(walls[1].second.isEqualTo(ZcGePoint2d(19, 1))) << walls[1].second.x << " " << walls[1].second.y;
  EXPECT_TRUE(after[1].first.isEqualTo(ZcGePoint2d(19, 1))) << after[1].first.x << " " << after[1].first.y;
  // In 3D the channel is a tube of four extruded edges along its span.
  kxp::RecordingDraw tube;
  EXPECT_EQ(net.segmentInfo(1)->getChannel()->draw3d(&tube), 1);
  EXPECT_EQ(tube.count(kxp::GiCall::Polyline), 4);
  KxDbChannel loose;
  EXPECT_EQ(loose.draw3d(&tube), 0);
  EXPECT_EQ(loose.draw2d(&tube), 0);
}

// The channel's size comes from the net's settings and the segment's
// pipes: in plan the half-width b grows by W / 2 with the net width and by
// (n - 1) W with parallel pipes; in 3D the tube is 0.2 high for a cable
// net and the inner diameter high for a pipe net, on the stored elevations.
TEST_F(NetPlanDraw, ChannelSizeFollowsTheNetSettings) {
  KxDbNet net;
  Build(net, Line(2));
  net.setDrawChannelWidth(1.0);
  net.setPipeLineWidth(0.2);
  KxDbSegmentInfo* seg = net.segmentInfo(0);
  seg->setInChannel(1);
  seg->setPipeCount(3);
  const double os = kxobGetOutputScale(db), w = os * net.linetypeScale() * 0.2;
  struct Case {
    int netWidth, multi;
    double b;
  };
  for (const Case& c : {Case{0, 0, os}, Case{1, 0, os + w / 2}, Case{1, 1, os + w / 2 + 2 * w}}) {
    net.setUseNetWidthInChannel(c.netWidth);
    net.setDrawMultiPipe(c.multi);
    const auto walls = Walls(net, 0);
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_NEAR(walls[0].first.y, -c.b, 1e-9) << c.netWidth << c.multi;  // the right wall first
    EXPECT_NEAR(walls[1].first.y, c.b, 1e-9) << c.netWidth << c.multi;
  }
  net.setDrawMultiPipe(0);
  seg->setZInStartOfSegment(100.0);
  seg->setZInEndOfSegment(99.0);
  seg->setPipeDiam(0.5);
  for (const int pipe : {0, 1}) {
    net.setIsPipe(pipe);
    kxp::RecordingDraw tube;
    ASSERT_EQ(seg->getChannel()->draw3d(&tube), 1);
    double low = 1e9, high = -1e9;
    for (const kxp::RecordedCall* call : tube.callsOf(kxp::GiCall::Polyline))
      for (const ZcGePoint3d& p : call->worldPoints) {
        if (std::fabs(p.x) > 1e-9) continue;  // the section at the start
        low = std::min(low, p.z);
        high = std::max(high, p.z);
      }
    EXPECT_NEAR(low, 100.0, 1e-9) << pipe;
    EXPECT_NEAR(high - low, pipe != 0 ? os * seg->pipeDiam() : 0.2, 1e-9) << pipe;
  }
}

}  // namespace

namespace {

TEST_F(NetPlanDraw, ACollidingInscriptionLeavesTheNet) {
  // Two inscriptions too close together: the second goes, from the drawing
  // and from the net.
  KxDbNet net;
  Build(net, Line(3));
  net.setTypeNet(L"Водопровод");
  ASSERT_EQ(net.addInscription(ZcGePoint3d(10.5, 0, 0)), 1);
  ASSERT_EQ(net.addInscription(ZcGePoint3d(11.0, 0, 0)), 1);
  Drawn d = Capture(net);
  EXPECT_EQ(d.texts.size(), 1u);
  ASSERT_EQ(net.numberInscriptions(), 1);
  EXPECT_NEAR(net.inscription(0), 1.05, 1e-9);
}

TEST_F(NetPlanDraw, AMissingTextStyleBecomesStandard) {
  ZcDbTextStyleTable* table = nullptr;
  ASSERT_EQ(db->getTextStyleTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* record = new ZcDbTextStyleTableRecord();
  record->setName(L"NtPlanGone");
  ZcDbObjectId gone;
  ASSERT_EQ(table->add(gone, record), Zcad::eOk);
  record->close();
  table->close();
  KxDbNet net;
  Build(net, Line(3));
  net.setTextStyle(CString(L"NtPlanGone"));
  ASSERT_EQ(net.textStyle(), CString(L"NtPlanGone"));
  Capture(net);
  EXPECT_EQ(net.textStyle(), CString(L"NtPlanGone"));  // still there
  ZcDbTextStyleTableRecord* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, gone, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(open->erase(true), Zcad::eOk);
  open->close();
  Capture(net);
  EXPECT_EQ(net.textStyle(), CString(L"Standard"));
}

TEST_F(NetPlanDraw, NameNeverReadsUpsideDown) {
  // A net running west: its name turns round to read from left to right.
  for (auto [to, expected] : std::vector<std::pair<double, double>>{{30.0, 0.0}, {-30.0, 0.0}}) {
    KxDbNet net;
    Build(net, {{0, 0}, {to, 0}});
    net.setTypeNet(L"В1");
    ASSERT_EQ(net.addInscription(ZcGePoint3d(to / 2, 0, 0)), 1);
    KxGiWorldDraw capture;
    net.worldDraw(&capture);
    ZcDbVoidPtrArray drawn;
    capture.entityArray(drawn);
    int texts = 0;
    for (int i = 0; i < drawn.length(); ++i) {
      std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(drawn[i]));
      if (auto* t = ZcDbText::cast(e.get())) {
        ++texts;
        EXPECT_NEAR(std::remainder(t->rotation() - expected, 2 * 3.141592653589793), 0.0, 1e-9) << to;
      }
    }
    EXPECT_EQ(texts, 1);
  }
}

}  // namespace

TEST_F(NetPlanDraw, AnInscriptionNearAnEndCutsOnlyItsGap) {
  // A name closer to an end of the line than half its gap: the gap runs to
  // that end and the rest of the line is still drawn.
  for (const double at : {1.0, 99.0}) {
    KxDbNet net;
    Build(net, Line(11));  // 0 .. 100 on the X axis
    net.setTypeNet(L"В1");
    ASSERT_EQ(net.addInscription(ZcGePoint3d(at, 0, 0)), 1);
    const double half = (net.nameTextWidth(net.nameTextHeight() + net.pipeLineWidth()) + 0.3) / 2.0;
    ASSERT_GT(half, 1.0);
    Drawn d = Capture(net);
    ASSERT_EQ(d.texts.size(), 1u) << at;
    double drawn = 0.0, lo = 100.0, hi = 0.0;
    for (const auto& [a, b] : d.spans) {
      drawn += std::fabs(b.x - a.x);
      lo = std::min({lo, a.x, b.x});
      hi = std::max({hi, a.x, b.x});
    }
    const double gapLo = std::max(0.0, at - half), gapHi = std::min(100.0, at + half);
    EXPECT_NEAR(drawn, 100.0 - (gapHi - gapLo), 1e-6) << at;
    EXPECT_NEAR(lo, at < 50 ? gapHi : 0.0, 1e-6) << at;
    EXPECT_NEAR(hi, at < 50 ? 100.0 : gapLo, 1e-6) << at;
  }
}
