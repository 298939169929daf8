// Boundaries traced around points, and the -BOUNDARY command run from code
// with its answers.
#include <ed/BoundaryTrace.h>
#include <ed/CommandCall.h>
#include <ed/CommandLine.h>
#include <ed/InputScript.h>
#include <ed/SelectionSet.h>

#include <ap/DocManager.h>
#include <ap/DocumentServices.h>
#include <db/AdsNames.h>
#include <db/BlockTable.h>
#include <db/Database.h>
#include <db/BlockTableRecord.h>
#include <db/HostApplicationServices.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <db/testing/BlockContents.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Exercises kxp::TraceBoundary directly on lines, arcs and circles, then the -BOUNDARY command
// through zcedCommandS. The fixture opens a fresh document for each test, and its helpers append
// entities to that document's model space while collecting their ids in one shared vector, which
// most traces receive as their candidates. Outlines are judged by vertex count and area, not by
// exact vertices. Command-line text goes to a sink so that the command's message can be checked.
class BoundaryTest : public ::testing::Test {
protected:
  // Documents, selection sets and scripted input outlive a fixture, so leftovers are cleared
  // first. db is read after the new document is made, so that it refers to that document's
  // drawing.
  void SetUp() override {
    kxp::CloseAllDocuments();
    kxp::ClearSelectionSets();
    kxp::InputScript::instance().clear();
    ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    db = zcdbHostApplicationServices()->workingDatabase();
    oldSink = kxp::SetCommandLineSink([this](const std::wstring& t) { output += t; });
  }
  void TearDown() override {
    // The installed sink captures this, so the old one has to be back before the fixture is
    // destroyed.
    kxp::SetCommandLineSink(oldSink);
    kxp::ClearSelectionSets();
    kxp::InputScript::instance().clear();
    kxp::CloseAllDocuments();
  }
  // Whatever is added here joins ids and is seen by later traces that pass ids; a test that wants
  // a narrower set keeps the returned id in a vector of its own.
  ZcDbObjectId Add(ZcDbEntity* e) {
    ids.push_back(kxp::testing::AppendToModelSpace(db, e));
    return ids.back();
  }
  ZcDbObjectId AddLine(double x0, double y0, double x1, double y1) {
    return Add(new ZcDbLine(ZcGePoint3d(x0, y0, 0), ZcGePoint3d(x1, y1, 0)));
  }
  // Four separate lines laid head to tail, counter-clockwise from the lower left corner, so a
  // trace has to join them itself.
  void AddSquare(double x0, double y0, double size) {
    AddLine(x0, y0, x0 + size, y0);
    AddLine(x0 + size, y0, x0 + size, y0 + size);
    AddLine(x0 + size, y0 + size, x0, y0 + size);
    AddLine(x0, y0 + size, x0, y0);
  }
  // Area of a traced outline (positive: counter-clockwise).
  static double Area(const ZcDbPolyline& pl) {
    double area = 0;
    EXPECT_EQ(Zcad::eOk, pl.getArea(area));
    return area;
  }
  ZcDbDatabase* db = nullptr;
  std::vector<ZcDbObjectId> ids;
  std::wstring output;
  kxp::CommandLineSink oldSink;
};

TEST_F(BoundaryTest, SmallestAreaAroundThePoint) {
  AddSquare(0, 0, 10);
  AddLine(0, 0, 10, 10);  // a diagonal splits the square
  // (8, 2) lies below the diagonal, inside the triangle (0,0), (10,0), (10,10): 3 vertices and 10
  // * 10 / 2 = 50. The caller owns the returned polyline.
  std::unique_ptr<ZcDbPolyline> tri(kxp::TraceBoundary(ids, ZcGePoint3d(8, 2, 0)));
  ASSERT_NE(nullptr, tri);
  EXPECT_TRUE(tri->isClosed());
  EXPECT_EQ(3u, tri->numVerts());
  EXPECT_NEAR(50.0, Area(*tri), 1e-9);
  std::unique_ptr<ZcDbPolyline> other(kxp::TraceBoundary(ids, ZcGePoint3d(2, 8, 0)));
  ASSERT_NE(nullptr, other);
  EXPECT_NEAR(50.0, Area(*other), 1e-9);
  EXPECT_EQ(nullptr, kxp::TraceBoundary(ids, ZcGePoint3d(20, 5, 0))) << "outside every area";
  EXPECT_EQ(nullptr, kxp::TraceBoundary({}, ZcGePoint3d(5, 5, 0)));
}

TEST_F(BoundaryTest, CrossingLinesCirclesArcsAndIslands) {
  // A "#" of four long lines: the middle cell.
  AddLine(-5, 0, 15, 0);
  AddLine(-5, 10, 15, 10);
  AddLine(0, -5, 0, 15);
  AddLine(10, -5, 10, 15);
  // The lines overshoot by 5, so the cell's corners are crossings such as (10, 10), not endpoints
  // of a line.
  std::unique_ptr<ZcDbPolyline> cell(kxp::TraceBoundary(ids, ZcGePoint3d(5, 5, 0)));
  ASSERT_NE(nullptr, cell);
  EXPECT_EQ(4u, cell->numVerts());
  EXPECT_NEAR(100.0, Area(*cell), 1e-9);
  EXPECT_EQ(nullptr, kxp::TraceBoundary(ids, ZcGePoint3d(12, 5, 0))) << "the open side is no area";

  // An island inside the cell is not followed: the outline stays the cell's.
  Add(new ZcDbCircle(ZcGePoint3d(5, 5, 0), ZcGeVector3d::kZAxis, 2));
  // (8.5, 5) is 3.5 from the circle's centre, outside its radius of 2 but still in the cell.
  // Subtracting the island would give about 87.4 instead of 100.
  cell.reset(kxp::TraceBoundary(ids, ZcGePoint3d(8.5, 5, 0)));
  ASSERT_NE(nullptr, cell);
  EXPECT_NEAR(100.0, Area(*cell), 1e-9);
  // Inside the circle: the circle itself, as two arcs.
  std::unique_ptr<ZcDbPolyline> disc(kxp::TraceBoundary(ids, ZcGePoint3d(5.5, 5, 0)));
  ASSERT_NE(nullptr, disc);
  EXPECT_NEAR(M_PI * 4, Area(*disc), 1e-9);

  // A half disc from an arc and its chord.
  std::vector<ZcDbObjectId> d;
  d.push_back(Add(new ZcDbArc(ZcGePoint3d(50, 0, 0), 3, 0, M_PI)));
  d.push_back(AddLine(47, 0, 53, 0));
  // The separate vector d limits the trace to the arc and its chord, which meet at (47, 0) and
  // (53, 0).
  std::unique_ptr<ZcDbPolyline> half(kxp::TraceBoundary(d, ZcGePoint3d(50, 1, 0)));
  ASSERT_NE(nullptr, half);
  EXPECT_NEAR(M_PI * 9 / 2, Area(*half), 1e-9);
}

TEST_F(BoundaryTest, CommandRunsWithGivenAnswers) {
  AddSquare(0, 0, 10);
  AddLine(5, 0, 5, 10);
  AddSquare(100, 100, 4);  // not in the boundary set
  ads_name ss;
  // The window from (-1, -1) to (11, 11) takes in the first square and its divider but not the
  // square at 100. The temporary vectors live until the call returns.
  ASSERT_EQ(RTNORM, zcedSSGet(L"_W", std::vector<double>{-1, -1, 0}.data(), std::vector<double>{11, 11, 0}.data(),
                               nullptr, ss));
  ads_name before;
  ASSERT_EQ(RTNORM, zcdbEntLast(before));
  const double inside[3] = {7, 5, 0};
  ASSERT_EQ(RTNORM, zcedCommandS(RTSTR, L"_-BOUNDARY", RTSTR, L"_A", RTSTR, L"_O", RTSTR, L"_P", RTSTR, L"_B",
                                 RTSTR, L"_N", RTPICKS, ss, RTSTR, L"", RTSTR, L"", RT3DPOINT, inside, RTSTR, L"",
                                 RTNONE));
  zcedSSFree(ss);
  ads_name last;
  ASSERT_EQ(RTNORM, zcdbEntLast(last));
  EXPECT_FALSE(zds_name_equal(before, last)) << output;
  ZcDbObjectId id;
  ASSERT_EQ(Zcad::eOk, zcdbGetObjectId(id, last));
  ZcDbPolyline* pl = nullptr;
  ASSERT_EQ(Zcad::eOk, zcdbOpenObject(pl, id, ZcDb::kForRead));
  // (7, 5) is right of the divider at x = 5, so the outline is the 5 by 10 half.
  EXPECT_NEAR(50.0, Area(*pl), 1e-9);
  pl->close();
  EXPECT_TRUE(kxp::InputScript::instance().empty());

  // A point outside every area makes nothing; unused answers do not linger.
  const double outside[3] = {50, 50, 0};
  // No area surrounds (50, 50), so the last entity must stay the same, and the extra "spare" must
  // not be left in the script for a later command to read.
  ASSERT_EQ(RTNORM, zcedCommandS(RTSTR, L"_-BOUNDARY", RT3DPOINT, outside, RTSTR, L"", RTSTR, L"spare", RTNONE));
  ads_name after;
  ASSERT_EQ(RTNORM, zcdbEntLast(after));
  EXPECT_TRUE(zds_name_equal(last, after));
  EXPECT_NE(std::wstring::npos, output.find(L"Valid hatch boundary not found."));
  EXPECT_TRUE(kxp::InputScript::instance().empty());
  EXPECT_EQ(RTERROR, zcedCommandS(RTSTR, L"NOSUCHCOMMAND", RTNONE));
  EXPECT_EQ(RTERROR, zcedCmdS(nullptr));
}

}  // namespace
