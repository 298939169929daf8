// Closing open polylines and tracing boundaries through the host command.
#include <toolkit/KxUtContourClose.h>

#include "TkTestSupport.h"

#include <db/AdsNames.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ed/CommandLine.h>
#include <ed/SelectionSet.h>
#include <ed/SysVars.h>
#include <ed/ViewState.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Exercises contour closing and boundary tracing against a drawing that the base fixture sets up.
// Each test stores entities in model space and passes either an opened polyline or a picked point
// to the toolkit call, then checks the geometry that comes back. The command-line sink and the
// selection sets are shared state outside the fixture: SetUp installs a silent sink and keeps the
// old one, and TearDown restores it and clears the sets before the base fixture goes down.
class ContourCloseTest : public tktest::DrawingFixture {
protected:
  void SetUp() override {
    tktest::DrawingFixture::SetUp();
    oldSink = kxp::SetCommandLineSink([](const std::wstring&) {});
  }
  void TearDown() override {
    kxp::SetCommandLineSink(oldSink);
    kxp::ClearSelectionSets();
    tktest::DrawingFixture::TearDown();
  }
  ZcDbObjectId AddPolyline(const std::vector<ZcGePoint2d>& pts, bool closed = false) {
    auto* pl = new ZcDbPolyline();
    for (unsigned i = 0; i < pts.size(); ++i) pl->addVertexAt(i, pts[i]);
    pl->setClosed(closed);
    return kxp::testing::AppendToModelSpace(db, pl);
  }
  ZcDbPolyline* OpenForRead(ZcDbObjectId id) {
    ZcDbPolyline* pl = nullptr;
    EXPECT_EQ(Zcad::eOk, zcdbOpenObject(pl, id, ZcDb::kForRead));
    return pl;
  }
  kxp::CommandLineSink oldSink;
};

TEST_F(ContourCloseTest, ClosesAUThroughAPointBeyondItsOpenSide) {
  // Both end segments are vertical, along x = 0 and x = 10. The expected corner (10, 12) takes its
  // x from the last vertex (10, 10) and its y from the first vertex (0, 12), so one new segment
  // runs level and the other continues the right side upward.
  const ZcDbObjectId u = AddPolyline({{0, 12}, {0, 0}, {10, 0}, {10, 10}});
  ZcGePoint3d x;
  ASSERT_TRUE(kxutCloseContour(OpenForRead(u), x));
  EXPECT_TRUE(x.isEqualTo(ZcGePoint3d(10, 12, 0)));
  // The polyline was closed again: it opens for write.
  ZcDbPolyline* pl = nullptr;
  ASSERT_EQ(Zcad::eOk, zcdbOpenObject(pl, u, ZcDb::kForWrite));
  // The two new segments touch the polyline only at their ends.
  for (const auto& [from, to] : {std::pair{ZcGePoint3d(0, 12, 0), x}, std::pair{ZcGePoint3d(10, 10, 0), x}}) {
    ZcDbLine seg(from, to);
    ZcGePoint3dArray hits;
    pl->intersectWith(&seg, ZcDb::kOnBothOperands, hits);
    for (int i = 0; i < hits.length(); ++i) EXPECT_TRUE(hits[i].isEqualTo(from)) << hits[i].x << "," << hits[i].y;
  }
  pl->close();
}

TEST_F(ContourCloseTest, RefusesClosedAndShortPolylines) {
  // The odd start value makes a write visible: a refused call must leave the output point exactly
  // as it was.
  ZcGePoint3d x(7, 7, 7);
  EXPECT_FALSE(kxutCloseContour(OpenForRead(AddPolyline({{0, 0}, {10, 0}, {10, 10}}, true)), x));
  EXPECT_FALSE(kxutCloseContour(OpenForRead(AddPolyline({{0, 0}, {10, 0}})), x));
  EXPECT_FALSE(kxutCloseContour(OpenForRead(AddPolyline({{0, 0}, {10, 0}, {0, 0}})), x)) << "ends meet";
  EXPECT_TRUE(x.isEqualTo(ZcGePoint3d(7, 7, 7)));
  EXPECT_FALSE(kxutCloseContour(nullptr, x));
}

TEST_F(ContourCloseTest, BoundaryAroundAPoint) {
  const ZcDbObjectId a =
      kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0)));
  kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(10, 0, 0), ZcGePoint3d(10, 10, 0)));
  kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(10, 10, 0), ZcGePoint3d(0, 10, 0)));
  kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 10, 0), ZcGePoint3d(0, 0, 0)));
  kxp::ViewState view = kxp::GetViewState(db);
  // The square spans 0 to 10, and a view 30 high centred on (5, 5) covers y from -10 to 20, so all
  // four lines are on screen when the command looks for a boundary.
  view.center = ZcGePoint2d(5, 5);
  view.height = 30;
  ASSERT_TRUE(kxp::SetViewState(db, view));
  resbuf echo{};
  echo.restype = RTSHORT;
  // Echo is switched on beforehand, so a call that turned it off and did not restore it would show
  // up in the last check.
  echo.resval.rint = 1;
  ASSERT_EQ(RTNORM, zcedSetVar(L"CMDECHO", &echo));
  // The command locks the drawing for itself, as at the command prompt.
  if (locked) zcDocManager->unlockDocument(doc);
  // The flag must follow the lock that was just released.
  locked = false;

  const double inside[3] = {3, 4, 0};
  const ZcDbObjectId id = kxutBoundary(inside, nullptr);
  ASSERT_FALSE(id.isNull());
  ZcDbPolyline* pl = nullptr;
  ASSERT_EQ(Zcad::eOk, zcdbOpenObject(pl, id, ZcDb::kForRead));
  double area = 0;
  pl->getArea(area);
  // An area of 10 x 10 shows that the four separate lines were joined into one closed outline.
  EXPECT_NEAR(100.0, area, 1e-9);
  pl->close();

  // A boundary set of one line encloses nothing; a point outside neither.
  ads_name one;
  ads_name lineName;
  ASSERT_EQ(Zcad::eOk, zcdbGetZdsName(lineName, a));
  ASSERT_EQ(RTNORM, zcedSSAdd(lineName, nullptr, one));
  EXPECT_TRUE(kxutBoundary(inside, one).isNull());
  // The set made by zcedSSAdd belongs to the test, so it is freed as soon as the call has used it.
  zcedSSFree(one);
  const double outside[3] = {20, 4, 0};
  EXPECT_TRUE(kxutBoundary(outside, nullptr).isNull());

  resbuf after{};
  ASSERT_EQ(RTNORM, zcedGetVar(L"CMDECHO", &after));
  EXPECT_EQ(1, after.resval.rint) << "CMDECHO keeps its value";
}

}  // namespace
