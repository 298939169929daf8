// The net drawn in space (cylinders of pipes, lines of cables, the ground
// section) recorded call by call, and the net as plain 2D and 3D entities.
#include "KxDbCase.h"
#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"

#include "NetworkTestSupport.h"

#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Text.h>
#include <gi/RecordingDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxObServices.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using nttest::Build;
using nttest::Line;

class NetSpaceDraw : public nttest::DrawingTest {};

std::vector<const kxp::RecordedCall*> TopCircles(const kxp::RecordingDraw& rec) {
  std::vector<const kxp::RecordedCall*> out;
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Circle))
    if (c->depth == 0) out.push_back(c);
  return out;
}

// A pipe net along X with a fall of 0.5 per 10 m, pipes of 0.2 m.
void SpacePipeNet(KxDbNet& net, int n) {
  Build(net, Line(n));
  net.setIsPipe(1);
  for (int i = 0; i < net.numSegments(); ++i) net.segmentInfo(i)->setPipeDiam(0.2);
}

TEST_F(NetSpaceDraw, PipeCylindersLieOnTheLiftedAxis) {
  KxDbNet net;
  SpacePipeNet(net, 3);
  // No draw context: nothing is drawn, and no crash.
  EXPECT_EQ(net.draw3d(nullptr), 1);
  kxp::RecordingDraw rec;
  EXPECT_EQ(net.draw3d(&rec), 1);
  EXPECT_EQ(net.is2dMode(), 0);
  const auto circles = TopCircles(rec);
  ASSERT_EQ(circles.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const kxp::RecordedCall& c = *circles[static_cast<std::size_t>(i)];
    // The axis runs D/2 above the stored bottom, from vertex to vertex.
    const ZcGePoint3d from(10.0 * i, 0.0, 100.0 - 0.5 * i + 0.1), to(10.0 * (i + 1), 0.0, 99.5 - 0.5 * i + 0.1);
    EXPECT_TRUE(c.points[0].isEqualTo(from)) << i;
    EXPECT_DOUBLE_EQ(c.radius, 0.1);
    EXPECT_NEAR(c.traits.thickness, from.distanceTo(to), 1e-9);
    EXPECT_TRUE(c.normal.isParallelTo(to - from)) << i;
  }
}

TEST_F(NetSpaceDraw, OutputScaleWidensTheCylinderButNotItsLift) {
  kxobSetOutputScale(2.0, db);
  KxDbNet net;
  SpacePipeNet(net, 2);
  kxp::RecordingDraw rec;
  net.draw3d(&rec);
  kxobSetOutputScale(1.0, db);
  const auto circles = TopCircles(rec);
  ASSERT_EQ(circles.size(), 1u);
  // The axis lies D/2 above the stored bottom whatever the scale; the drawn
  // radius is OS x D/2.
  EXPECT_NEAR(circles[0]->points[0].z, 100.1, 1e-9);
  EXPECT_DOUBLE_EQ(circles[0]->radius, 0.2);
}

TEST_F(NetSpaceDraw, ADropAtAWellGivesTwoCylindersAtTheStoredEnds) {
  KxDbNet net;
  SpacePipeNet(net, 3);
  ASSERT_NE(net.changeTypeVertex(1, KxDbVertex::kShaft), nullptr);
  net.segmentInfo(1)->setZInStartOfSegment(99.0);
  kxp::RecordingDraw rec;
  net.draw3d(&rec);
  // The pipes' circles, after the well's own.
  std::vector<const kxp::RecordedCall*> circles;
  for (const kxp::RecordedCall* c : TopCircles(rec))
    if (c->radius == 0.1) circles.push_back(c);
  ASSERT_EQ(circles.size(), 2u);
  // The pipes end at the well's rim (drawn diameter 1.0), each at its own
  // stored elevation lifted by D/2.
  const ZcGePoint3d in0(0.0, 0.0, 100.1), in1(9.5, 0.0, 99.6);
  EXPECT_TRUE(circles[0]->points[0].isEqualTo(in0));
  EXPECT_NEAR(circles[0]->traits.thickness, in0.distanceTo(in1), 1e-9);
  EXPECT_TRUE(circles[1]->points[0].isEqualTo(ZcGePoint3d(10.5, 0.0, 99.1)));
}

TEST_F(NetSpaceDraw, SeveralPipesSideBySide) {
  KxDbNet net;
  SpacePipeNet(net, 2);
  net.setDrawMultiPipe(1);
  net.segmentInfo(0)->setPipeCount(3);
  kxp::RecordingDraw rec;
  net.draw3d(&rec);
  const auto circles = TopCircles(rec);
  ASSERT_EQ(circles.size(), 3u);
  // Axes 2 x D apart, across the line.
  EXPECT_NEAR(circles[0]->points[0].y, -0.4, 1e-9);
  EXPECT_NEAR(circles[1]->points[0].y, 0.0, 1e-9);
  EXPECT_NEAR(circles[2]->points[0].y, 0.4, 1e-9);
}

TEST_F(NetSpaceDraw, ASpanWithoutPipeDataDrawsAsALine) {
  KxDbNet net;
  SpacePipeNet(net, 3);
  net.segmentInfo(1)->setTypePipe(CString());
  kxp::RecordingDraw rec;
  net.draw3d(&rec);
  const auto circles = TopCircles(rec);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_GT(circles[0]->radius, 0.0);
  EXPECT_GE(rec.count(kxp::GiCall::Draw), 1);
}

TEST_F(NetSpaceDraw, FourCablesAtTheirOffsets) {
  KxDbNet net;
  Build(net, Line(2));
  net.segmentInfo(0)->setTypePipe(CString());
  net.segmentInfo(0)->setCableCount(4);
  net.setDrawMultiPipe(1);
  kxp::RecordingDraw rec;
  net.draw3d(&rec);
  EXPECT_TRUE(TopCircles(rec).empty());
  std::vector<double> offsets;
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline))
    if (!c->worldPoints.empty()) offsets.push_back(c->worldPoints[0].y);
  std::sort(offsets.begin(), offsets.end());
  ASSERT_EQ(offsets.size(), 4u);
  const double W = net.pipeLineWidth();
  const double expected[] = {-0.3 * W, -0.1 * W, 0.1 * W, 0.3 * W};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(offsets[static_cast<std::size_t>(i)], expected[i], 1e-9) << i;
}

TEST_F(NetSpaceDraw, OneVertexNetsAndTheGroundLine) {
  KxDbNet plain;
  Build(plain, Line(1));
  kxp::RecordingDraw none;
  plain.draw3d(&none);
  EXPECT_TRUE(none.calls().empty());

  KxDbNet well;
  Build(well, Line(1));
  ASSERT_NE(well.changeTypeVertex(0, KxDbVertex::kShaft), nullptr);
  kxp::RecordingDraw shaft;
  well.draw3d(&shaft);
  // The well chooses its own drawing for the view.
  EXPECT_FALSE(shaft.calls().empty());

  KxDbNet net;
  Build(net, Line(3));
  net.setViewSrfSection(1);
  net.addViewPrfPoint(0.0, 102.0);
  net.addViewPrfPoint(20.0, 101.0);
  kxp::RecordingDraw drag;
  drag.setDragging(true);
  net.draw3d(&drag);
  kxp::RecordingDraw still;
  net.draw3d(&still);
  EXPECT_EQ(still.count(kxp::GiCall::Draw), drag.count(kxp::GiCall::Draw) + 1);
}

TEST_F(NetSpaceDraw, NameLiesAtTheNetsElevationNeverUpsideDown) {
  KxDbNet net;
  Build(net, {{40, 0}, {0, 0}}, 50.0, 0.0);
  net.setTypeNet(L"В1");
  ASSERT_EQ(net.addInscription(ZcGePoint3d(20.0, 0.0, 0.0)), 1);
  KxGiWorldDraw capture;
  net.draw3d(&capture);
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  int texts = 0;
  for (int i = 0; i < entities.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(entities[i]));
    if (auto* t = ZcDbText::cast(e.get())) {
      ++texts;
      // The line runs to -X: the text is turned to read from left to right.
      EXPECT_NEAR(t->rotation(), 0.0, 1e-9);
      EXPECT_NEAR(t->alignmentPoint().z, 50.0, 1e-9);
      EXPECT_NEAR(t->alignmentPoint().x, 20.0, 1e-9);
    }
  }
  EXPECT_EQ(texts, 1);
}

TEST_F(NetSpaceDraw, ModelsOfThePlanAndTheElevationLine) {
  KxDbNet net;
  Build(net, {{0, 0}, {10, 0}, {10, 10}, {20, 10}});
  net.setBulgeAt(1, 0.5);
  ZcDbVoidPtrArray plan;
  EXPECT_TRUE(net.model2d(plan));
  ASSERT_EQ(plan.length(), 1);
  std::unique_ptr<ZcDbPolyline> pl(ZcDbPolyline::cast(static_cast<ZcDbEntity*>(plan[0])));
  ASSERT_NE(pl, nullptr);
  EXPECT_EQ(pl->numVerts(), 4u);
  double bulge = 0.0;
  pl->getBulgeAt(1u, bulge);
  EXPECT_DOUBLE_EQ(bulge, 0.5);

  auto runs = [&net]() {
    ZcDbVoidPtrArray out;
    EXPECT_TRUE(net.model3d(out));
    std::vector<int> counts;
    for (int i = 0; i < out.length(); ++i) {
      std::unique_ptr<ZcDb3dPolyline> p(ZcDb3dPolyline::cast(static_cast<ZcDbEntity*>(out[i])));
      counts.push_back(p->numVertices());
    }
    return counts;
  };
  EXPECT_EQ(runs(), std::vector<int>({4}));
  // A drop at vertex 2 splits the line there.
  net.segmentInfo(2)->setZInStartOfSegment(98.0);
  EXPECT_EQ(runs(), std::vector<int>({3, 2}));
}

// A casing's cylinder runs along its own stretch of pipe, D/2 above the
// stored bottom, whichever span of the net it lies on: a net of plain
// vertices has no body whose outline would give the axis ends (taken as
// they are, a cylinder of no length at the plan origin).
TEST_F(NetSpaceDraw, ACasingCylinderLiesOnItsStretchOfPipe) {
  KxDbNet net;
  SpacePipeNet(net, 3);
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    auto* casing = new KxDbCase(net.segmentInfo(s));
    casing->setStartDist(2.0);
    casing->setEndDist(6.0);
    casing->setBulge(0.0);
    net.segmentInfo(s)->addCase(casing);
    kxp::RecordingDraw rec;
    EXPECT_EQ(casing->draw3d(&rec), 1);
    const auto circles = TopCircles(rec);
    ASSERT_EQ(circles.size(), 1u);
    // The casing's ends on the net, and their nearest points on the pipe's
    // axis (D/2 above the net's elevation line).
    auto onNet = [](double x) { return ZcGePoint3d(x, 0.0, 100.0 - 0.05 * x); };
    const ZcGePoint3d axisStart(0.0, 0.0, 100.1);
    const ZcGeVector3d along = ZcGeVector3d(10.0, 0.0, -0.5).normal();
    auto nearest = [&](const ZcGePoint3d& p) { return axisStart + along * (p - axisStart).dotProduct(along); };
    const ZcGePoint3d from = nearest(onNet(10.0 * s + 2.0)), to = nearest(onNet(10.0 * s + 6.0));
    EXPECT_LT(circles[0]->points[0].distanceTo(from), 1e-9);
    EXPECT_NEAR(circles[0]->traits.thickness, from.distanceTo(to), 1e-9);
    EXPECT_TRUE(circles[0]->normal.isParallelTo(to - from));
    EXPECT_DOUBLE_EQ(circles[0]->radius, 0.2 * 1.5 * 0.5);
  }
}

// Between wells a casing's cylinder lies on the pipe the net draws for its
// span, from the pipe's axis point nearest the casing's start to the one
// nearest its end: on a straight part of one grade (the line between the
// wells' outlines), and on a part that bends in plan or in grade (where
// that line runs off the pipe). A casing of no length has no axis to face:
// no circle is drawn for it.
TEST_F(NetSpaceDraw, ACasingBetweenWellsLiesOnTheDrawnPipe) {
  struct Row {
    const char* name;
    std::vector<ZcGePoint2d> plan;
    double lastZ, from, to;
  };
  const Row rows[] = {
      {"straight", {{0, 0}, {10, 0}, {20, 0}}, 99.0, 3.0, 6.0},
      {"bent in plan", {{0, 0}, {10, 0}, {10, 10}}, 99.0, 3.0, 6.0},
      {"bent in grade", {{0, 0}, {10, 0}, {20, 0}}, 97.0, 3.0, 6.0},
      {"of no length", {{0, 0}, {10, 0}, {20, 0}}, 99.0, 4.0, 4.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KxDbNet net;
    Build(net, r.plan);
    net.setIsPipe(1);
    for (int i = 0; i < net.numSegments(); ++i) net.segmentInfo(i)->setPipeDiam(0.2);
    ASSERT_EQ(net.setZInVertex(0, 100.0), 1);
    ASSERT_EQ(net.setZInVertex(1, 99.5), 1);
    ASSERT_EQ(net.setZInVertex(2, r.lastZ), 1);
    ASSERT_NE(net.changeTypeVertex(0, KxDbVertex::kShaft), nullptr);
    ASSERT_NE(net.changeTypeVertex(2, KxDbVertex::kShaft), nullptr);
    auto* casing = new KxDbCase(net.segmentInfo(0));
    casing->setStartDist(r.from);
    casing->setEndDist(r.to);
    casing->setBulge(0.0);
    net.segmentInfo(0)->addCase(casing);
    kxp::RecordingDraw rec;
    EXPECT_EQ(casing->draw3d(&rec), 1);
    const auto circles = TopCircles(rec);
    if (r.from == r.to) {
      EXPECT_TRUE(circles.empty());
      continue;
    }
    ASSERT_EQ(circles.size(), 1u);
    // The pipe of span 0 as the net draws it: its first circle of radius D/2.
    kxp::RecordingDraw whole;
    net.draw3d(&whole);
    const kxp::RecordedCall* pipe = nullptr;
    for (const kxp::RecordedCall* c : TopCircles(whole))
      if (pipe == nullptr && std::fabs(c->radius - 0.1) < 1e-12) pipe = c;
    ASSERT_NE(pipe, nullptr);
    const ZcGePoint3d a = pipe->points[0];
    const ZcGeVector3d along = pipe->normal.normal();
    auto nearest = [&](const ZcGePoint3d& p) { return a + along * (p - a).dotProduct(along); };
    const ZcGePoint3d from = nearest(casing->startPoint()), to = nearest(casing->endPoint());
    const kxp::RecordedCall& c = *circles[0];
    EXPECT_LT(c.points[0].distanceTo(from), 1e-9);
    EXPECT_NEAR(c.traits.thickness, from.distanceTo(to), 1e-9);
    EXPECT_TRUE(c.normal.isParallelTo(along));
    EXPECT_DOUBLE_EQ(c.radius, 0.2 * 1.5 * 0.5);
  }
}

// A span of no length (two vertices at one point and one elevation) has no
// axis: no circle facing nowhere is drawn for it.
TEST_F(NetSpaceDraw, ASpanOfNoLengthDrawsNoCylinder) {
  KxDbNet net;
  Build(net, {{0, 0}, {10, 0}, {10, 0}, {20, 0}});
  net.setIsPipe(1);
  for (int i = 0; i < net.numSegments(); ++i) net.segmentInfo(i)->setPipeDiam(0.2);
  ASSERT_EQ(net.setZInVertex(2, 99.5), 1);
  kxp::RecordingDraw rec;
  net.draw3d(&rec);
  const auto circles = TopCircles(rec);
  EXPECT_EQ(circles.size(), 2u);
  for (const kxp::RecordedCall* c : circles) {
    EXPECT_TRUE(std::isfinite(c->normal.x) && std::isfinite(c->normal.y) && std::isfinite(c->normal.z));
    EXPECT_NEAR(c->normal.length(), 1.0, 1e-9);
  }
}

}  // namespace
