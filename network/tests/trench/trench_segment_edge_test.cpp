// Trench segments at their edges: records the caller makes, pipes stacked
// one above the other, a pipe of no plan length, segments outside a trench
// and arguments that name nothing.
#include "TrenchTestSupport.h"

#include <db/Extents.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace trtest;

namespace {

// A record the caller made is appended as it is: a copy keeps its empty
// owner, and even a null record takes a place in the list.
TEST(TrenchSegmentEdges, RecordsTheCallerMakes) {
  KxDbNetTrench t;
  KxRsNetTrenchSegment* source = AddSegment(t, {ExamplePipe(0, 0, 10, 0)});
  KxRsNetTrenchSegment* s = t.createNewSegment();
  s->addParams(source->params(0)->getCopy());
  s->addParams(static_cast<Params*>(nullptr));
  ASSERT_EQ(s->numberPipes(), 2);
  EXPECT_EQ(s->params(0)->ownerDbObject(), nullptr);
  EXPECT_TRUE(s->params(0)->endPipeCoordinate().isEqualTo(ZcGePoint3d(10, 0, 98)));
  EXPECT_EQ(s->params(1), nullptr);
  s->removeParam(1);
  EXPECT_EQ(s->numberPipes(), 1);
}

// Two pipes one above the other merge into one segment. Their starts meet
// in plan, so the pipe-to-pipe direction is a zero vector; the contour
// keeps the width of the sections instead of collapsing onto the pipe, so
// the trench still draws and picks it.
TEST(TrenchSegmentEdges, StackedPipesKeepAContourAsWideAsTheirSection) {
  KxDbNetTrench t;
  AddSegment(t, {ExamplePipe(0, 0, 10, 0, 97.0)});
  AddSegment(t, {ExamplePipe(0, 0, 10, 0, 98.0)});
  t.mergeSegments();
  ASSERT_EQ(t.segmentNumber(), 1);
  KxRsNetTrenchSegment* s = t.segmentAt(0);
  ASSERT_EQ(s->numberPipes(), 2);
  // The deeper pipe sets the top: bottom 96.9, ground 100, grade 2.
  const double top = 1.0 + 2 * 3.1 / 2;
  ZcDbExtents ext;
  ASSERT_EQ(SectionOf(*s)->getGeomExtents(ext), Zcad::eOk);
  EXPECT_NEAR(ext.maxPoint().x - ext.minPoint().x, top, 1e-9);
  std::unique_ptr<ZcDbPolyline> c(s->upContour());
  ASSERT_NE(c, nullptr);
  const std::vector<ZcGePoint2d> v = Vertices(*c);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_NEAR((v[0] - v[1]).length(), top, 1e-9);
  EXPECT_NEAR((v[2] - v[3]).length(), top, 1e-9);
  EXPECT_TRUE(SegmentPlan::inside(*s, ZcGePoint3d(5, 1.0, 0), 0.0));
  EXPECT_EQ(t.segmentByPoint(ZcGePoint3d(5, -1.0, 0), 0.0), s);
}

// A pipe whose ends meet in plan has no direction: no length, and its
// contour is the pipe's point.
TEST(TrenchSegmentEdges, PipeOfNoPlanLength) {
  KxDbNetTrench t;
  PipeSpec p = ExamplePipe(2, 3, 2, 3);
  p.end.z = 97.0;
  KxRsNetTrenchSegment* s = AddSegment(t, {p});
  EXPECT_EQ(s->length(), 0.0);
  std::unique_ptr<ZcDbPolyline> c(s->upContour());
  ASSERT_NE(c, nullptr);
  for (const ZcGePoint2d& q : Vertices(*c)) EXPECT_TRUE(q.isEqualTo(ZcGePoint2d(2, 3))) << q.x << ", " << q.y;
  // Its elevation between two points of one place is 0 / 0.
  ZcGePoint3d x(2, 3, 0);
  SegmentPlan::calculateZInPoint(p.start, p.end, x);
  EXPECT_TRUE(std::isnan(x.z));
}

// Splitting and joining place segments in the segment's trench or take them
// out of it. A copy outside any trench has none: each does nothing instead
// of going through a null trench.
TEST(TrenchSegmentEdges, EditingASegmentOutsideATrenchDoesNothing) {
  KxDbNetTrench t;
  KxRsNetTrenchSegment* a = AddSegment(t, {ExamplePipe(0, 0, 10, 0)});
  KxRsNetTrenchSegment* b = AddSegment(t, {ExamplePipe(0, 3, 10, 3)});
  std::unique_ptr<KxRsNetTrenchSegment> loneA(a->getCopy()), loneB(b->getCopy());
  loneA->calculate();
  loneB->calculate();
  ASSERT_EQ(loneA->ownerDbObject(), nullptr);

  EXPECT_EQ(loneA->splitByPoint(ZcGePoint3d(5, 0, 0)), nullptr);
  EXPECT_NEAR(loneA->length(), 10.0, 1e-12);

  EXPECT_EQ(loneA->joinTo(loneB.get()), nullptr);
  EXPECT_EQ(loneA->numberPipes(), 1);
  EXPECT_EQ(loneB->numberPipes(), 1);
  EXPECT_EQ(t.segmentNumber(), 2);
}

// Joining no segment gives no segment.
TEST(TrenchSegmentEdges, JoiningNoSegmentGivesNone) {
  KxDbNetTrench t;
  KxRsNetTrenchSegment* s = AddSegment(t, {ExamplePipe(0, 0, 10, 0)});
  EXPECT_EQ(s->joinTo(nullptr), nullptr);
}

}  // namespace
