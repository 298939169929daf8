// Elevations of a net at parameters and points, grades, parts between
// wells, the casing's inside test and the number helpers.
#include "KxDbCase.h"
#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtTypes.h"

#include "NetworkTestSupport.h"
#include "NetworkTestWell.h"

#include <dbent/Polyline.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxGiWorldDraw.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using nttest::Build;
using nttest::Line;

TEST(NetElevation, StoredElevationAlongSpansAndInsideWells) {
  nttest::WellKind wells;
  KxDbNet net;
  Build(net, Line(3), 100.0, 1.0);  // 100, 99, 98 at x = 0, 10, 20
  double z = 0;
  EXPECT_EQ(net.getZInParam(0.5, z), 1);
  EXPECT_NEAR(z, 99.5, 1e-9);
  EXPECT_EQ(net.getZInParam(1.0, z), 1);
  EXPECT_NEAR(z, 99.0, 1e-12);
  EXPECT_EQ(net.getZInParam(-0.5, z), 0);
  EXPECT_EQ(net.getZInParam(3.0, z), 0);

  // A well of radius 1 at x = 10: the pipe from 0 ends on its rim at x = 9
  // with the record's end elevation, which holds inside the body.
  nttest::MakeWells(net, {1});
  net.segmentInfo(0)->setZInEndOfSegment(98.0);
  ZcGePoint2d inside(10.5, 0.0);
  ASSERT_EQ(net.getZInPoint(ZcGePoint2d(9.5, 0.0), z), 1);
  EXPECT_NEAR(z, 98.0, 1e-9);
  ASSERT_EQ(net.getZInPoint(ZcGePoint2d(4.5, 0.0), z), 1);
  EXPECT_NEAR(z, 99.0, 1e-9);  // halfway from 0 to the rim at 9
  EXPECT_EQ(net.getZInPoint(ZcGePoint2d(4.5, 3.0), z), 0);
}

TEST(NetElevation, ArchedSpanStaysWithinItsEnds) {
  KxDbNet net;
  Build(net, Line(2), 10.0, 2.0);
  net.setBulgeAt(0, 1.0);  // a half circle: its path is longer than the chord
  for (double p : {0.1, 0.5, 0.9, 0.999}) {
    double z = 0;
    ASSERT_EQ(net.getZInParam(p, z), 1);
    EXPECT_TRUE(std::isfinite(z));
    EXPECT_LE(z, 10.0 + 1e-12);
    EXPECT_GE(z, 8.0 - 1e-12);
  }
}

TEST(NetElevation, KindsTopBottomTrayAndGround) {
  KxDbNet net;
  Build(net, Line(3), 100.0, 1.0);
  for (int i = 0; i < net.numSegments(); ++i) {
    net.segmentInfo(i)->setWallWidth(0.01);
    net.segmentInfo(i)->setPipeDiam(0.2);
  }
  const ZcGePoint3d at(5.0, 0.0, 0.0);
  EXPECT_NEAR(net.elevation(at, KxNt::kElevationOuterBottom), 99.5, 1e-9);
  EXPECT_NEAR(net.elevation(at, KxNt::kElevationAxis), 99.5 + 0.11, 1e-9);
  EXPECT_NEAR(net.elevation(0.5, KxNt::kElevationOuterTop), 99.5 + 0.22, 1e-9);
  EXPECT_EQ(net.elevation(ZcGePoint3d(5.0, 4.0, 0.0), KxNt::kElevationAxis), KxNt::kNoValue);
  EXPECT_NEAR(net.elevationTop(0.5, 0), 99.72, 1e-9);
  EXPECT_NEAR(net.elevationBottom(at, 0), 99.5, 1e-9);
  EXPECT_EQ(net.elevationTray(0.5), KxNt::kNoValue);
  net.setIsSelfFlowing(true);
  EXPECT_NEAR(net.elevationTray(0.5), 99.51, 1e-9);

  // A casing of outer diameter 0.5 around x = 5: top and bottom a quarter
  // from the axis when casings count.
  auto* casing = new KxDbCase(net.segmentInfo(0));
  casing->setStartDist(3.0);
  casing->setEndDist(7.0);
  casing->setDiameterOuter(0.5);
  net.segmentInfo(0)->addCase(casing);
  const double axis = net.elevation(at, KxNt::kElevationAxis);
  EXPECT_NEAR(net.elevationTop(0.5, 1), axis + 0.25, 1e-9);
  EXPECT_NEAR(net.elevationBottom(at, 1), axis - 0.25, 1e-9);
  EXPECT_NEAR(net.elevationTop(1.5, 1), net.elevationTop(1.5, 0), 1e-12);  // no casing there

  net.vertex(0)->setZRedTop(120.0);
  net.vertex(1)->setZRedTop(110.0);
  net.vertex(2)->setZRedTop(104.0);
  net.vertex(1)->setZBlackTop(50.0);
  EXPECT_NEAR(net.elevationRed(0.5), 115.0, 1e-12);
  EXPECT_NEAR(net.elevationRed(2.0), 104.0, 1e-12);
  EXPECT_NEAR(net.elevationBlack(ZcGePoint3d(15.0, 0.0, 0.0)), 25.0, 1e-9);
  EXPECT_NEAR(net.elevationRed(ZcGePoint3d(15.0, 8.0, 0.0)), 107.0, 1e-9);  // by its closest point
  // Past the last vertex the last span's line runs on.
  EXPECT_NEAR(net.elevationRed(2.5), 101.0, 1e-12);
  EXPECT_EQ(net.elevationRed(3.0), KxNt::kNoValue);
}

TEST(NetElevation, GradeFollowsTheFlow) {
  KxDbNet net;
  Build(net, {{0, 0}, {100, 0}, {100, 50}}, 10.0, 1.0);  // falls 1 over 100, then 1 over 50
  EXPECT_NEAR(net.grade(0.5), -std::atan(0.01), 1e-12);
  EXPECT_NEAR(net.grade(ZcGePoint3d(100, 25, 0)), -std::atan(0.02), 1e-12);
  net.setDirection(0);
  EXPECT_NEAR(net.grade(0.5), std::atan(0.01), 1e-12);
  EXPECT_EQ(net.grade(5.0), KxNt::kNoValue);
  // An arched span measures its arc: a half circle of chord 20 is 10 pi long.
  KxDbNet arc;
  Build(arc, Line(2, 20.0), 10.0, 1.0);
  arc.setBulgeAt(0, 1.0);
  EXPECT_NEAR(arc.grade(0.5), -std::atan(1.0 / (10.0 * std::numbers::pi)), 1e-9);
}

TEST(NetParts, CountBoundsAndNumbers) {
  nttest::WellKind wells;
  struct Case {
    std::vector<int> at;
    int parts;
  };
  for (const Case& c : {Case{{}, 1}, Case{{3}, 2}, Case{{0}, 1}, Case{{6}, 1}, Case{{0, 6}, 1}, Case{{0, 3, 6}, 2},
                        Case{{2, 4}, 3}, Case{{0, 2, 4}, 3}}) {
    KxDbNet net;
    Build(net, Line(7));
    for (int i : c.at) net.changeTypeVertex(i, KxDbVertex::kShaft);
    EXPECT_EQ(net.numPartOfNet(), c.parts) << c.at.size();
    KxDb3dPolyline part(1.0, 0.0);
    int first = 0, last = 0;
    EXPECT_EQ(net.getPartOfNet(c.parts - 1, part, first, last), 1);
    EXPECT_EQ(net.getPartOfNet(c.parts, part, first, last), 0);
  }
  KxDbNet net;
  Build(net, Line(7));
  nttest::MakeWells(net, {3});
  int number = -1;
  for (auto [param, expected] : std::vector<std::pair<double, int>>{{0.0, 0}, {2.9, 0}, {3.0, 1}, {6.0, 1}}) {
    ASSERT_EQ(net.getPartOfNetNumber(param, number), 1) << param;
    EXPECT_EQ(number, expected) << param;
  }
  EXPECT_EQ(net.getPartOfNetNumber(6.5, number), 0);
}

TEST(NetParts, PartRunsBetweenRimsWithRecordElevations) {
  nttest::WellKind wells;
  KxDbNet net;
  Build(net, Line(7), 100.0, 1.0);
  nttest::MakeWells(net, {0, 3, 6});
  KxDb3dPolyline part(1.0, 0.0);
  int first = -1, last = -1;
  ASSERT_EQ(net.getPartOfNet(1, part, first, last), 1);
  ASSERT_EQ(part.numVerts(), 4);
  ZcGePoint3d s, e;
  part.getPointAt(0, s);
  part.getPointAt(3, e);
  EXPECT_TRUE(s.isEqualTo(ZcGePoint3d(31, 0, net.segmentInfo(3)->zInStartOfSegment())));
  EXPECT_TRUE(e.isEqualTo(ZcGePoint3d(59, 0, net.segmentInfo(5)->zInEndOfSegment())));
  // The working polyline names the rim points by these indexes.
  KxDb3dPolyline working(1.0, 0.0);
  net.get3dPolyline(working);
  ZcGePoint3d wf, wl;
  working.getPointAt(first, wf);
  working.getPointAt(last, wl);
  EXPECT_NEAR(wf.x, 31.0, 1e-9);
  EXPECT_NEAR(wl.x, 59.0, 1e-9);

  std::unique_ptr<KxDbNet> piece(net.getPartOfNetDrawing(5, 2));
  ASSERT_NE(piece, nullptr);
  ASSERT_EQ(piece->numVerts(), 4);
  ZcGePoint2d p0, p3;
  piece->getPointAt(0, p0);
  piece->getPointAt(3, p3);
  EXPECT_TRUE(p0.isEqualTo(ZcGePoint2d(20, 0)));
  EXPECT_TRUE(p3.isEqualTo(ZcGePoint2d(50, 0)));
}

// The plan outline of a casing as captured polylines: their vertex counts
// and closed flags, and the largest |y| of any vertex.
struct CasingOutline {
  std::vector<unsigned int> counts;
  std::vector<bool> closed;
  double halfWidth = 0.0;
};

CasingOutline DrawnCasing(const KxDbCase& casing) {
  KxGiWorldDraw capture;
  casing.draw2d(&capture);
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  CasingOutline out;
  for (int i = 0; i < entities.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(entities[i]));
    auto* pl = ZcDbPolyline::cast(e.get());
    if (pl == nullptr) continue;
    out.counts.push_back(pl->numVerts());
    out.closed.push_back(pl->isClosed());
    for (unsigned int k = 0; k < pl->numVerts(); ++k) {
      ZcGePoint2d p;
      pl->getPointAt(k, p);
      out.halfWidth = std::max(out.halfWidth, std::fabs(p.y));
    }
  }
  return out;
}

TEST(NetCasing, HalfWidthAndDrawingKinds) {
  KxDbNet net;
  Build(net, Line(3));
  net.setDrawCaseWidth(1.0);
  net.setPipeLineWidth(0.5);
  auto* casing = new KxDbCase(net.segmentInfo(1));
  casing->setStartDist(2.0);
  casing->setEndDist(8.0);
  net.segmentInfo(1)->addCase(casing);
  // A closed band 1.0 to each side of the line.
  net.setTypeCase(0);
  CasingOutline band = DrawnCasing(*casing);
  ASSERT_EQ(band.counts, std::vector<unsigned int>({4u}));
  EXPECT_TRUE(band.closed[0]);
  EXPECT_NEAR(band.halfWidth, 1.0, 1e-9);
  // Three pipes drawn side by side widen it by (3 - 1) x 0.5; one pipe not.
  net.setDrawMultiPipe(1);
  EXPECT_NEAR(DrawnCasing(*casing).halfWidth, 1.0, 1e-9);
  net.segmentInfo(1)->setPipeCount(3);
  EXPECT_NEAR(DrawnCasing(*casing).halfWidth, 2.0, 1e-9);
  // The net's own line width adds half of it.
  net.setUseNetWidthInCase(1);
  EXPECT_NEAR(DrawnCasing(*casing).halfWidth, 2.25, 1e-9);
  // Kind 3: two bare sides; kind 2: two sides with their end ticks.
  net.setTypeCase(3);
  const CasingOutline sides = DrawnCasing(*casing);
  EXPECT_EQ(sides.counts, std::vector<unsigned int>({2u, 2u}));
  EXPECT_FALSE(sides.closed[0]);
  net.setTypeCase(2);
  EXPECT_EQ(DrawnCasing(*casing).counts, std::vector<unsigned int>({4u, 4u}));
}

TEST(NetCasing, InsideTestAgainstTheBand) {
  // A straight net along X; a casing from 20 to 35 with drawn half-width 1
  // is the rectangle 20 < x < 35, |y| < 1.
  KxDbNet net;
  Build(net, Line(5));
  net.setDrawCaseWidth(1.0);
  auto* casing = new KxDbCase(net.segmentInfo(2));
  casing->setStartDist(0.0);
  casing->setEndDist(15.0);
  net.segmentInfo(2)->addCase(casing);
  std::mt19937 gen(58u);
  std::uniform_real_distribution<double> xs(15.0, 40.0), ys(-2.0, 2.0);
  for (int i = 0; i < 300; ++i) {
    const ZcGePoint3d p(xs(gen), ys(gen), 0.0);
    const bool oracle = p.x > 20.0 && p.x < 35.0 && std::fabs(p.y) < 1.0;
    if (std::fabs(p.x - 20.0) < 1e-6 || std::fabs(p.x - 35.0) < 1e-6 || std::fabs(std::fabs(p.y) - 1.0) < 1e-6) continue;
    EXPECT_EQ(casing->isInside(p), oracle) << p.x << " " << p.y;
    EXPECT_EQ(net.findCase(p) == casing, oracle);
  }
}

TEST(NetHelpers, CeilWithSlack) {
  for (auto [x, expected] : std::vector<std::pair<double, double>>{
           {2.0000000000001, 2.0}, {2.1, 3.0}, {3.0, 3.0}, {0.0, 0.0}, {-2.5, -1.0}, {-2.0000000000001, -2.0}})
    EXPECT_EQ(KxDbNet::ceil(x), expected) << x;
}

TEST(NetHelpers, TextStyleParameters) {
  nttest::OpenDrawing();
  ZcDbObjectId id;
  double oblique = 9, width = 9;
  EXPECT_EQ(KxDbNet::getTextStyleParam(L"Standard", id, oblique, width), Zcad::eOk);
  EXPECT_FALSE(id.isNull());
  EXPECT_EQ(width, 1.0);
  ZcDbObjectId none;
  EXPECT_NE(KxDbNet::getTextStyleParam(L"нет такого", none, oblique, width), Zcad::eOk);
  EXPECT_TRUE(none.isNull());
  nttest::CloseDrawings();
}

}  // namespace
