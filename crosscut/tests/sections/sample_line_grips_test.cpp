// Grip editing of sample lines across a straight alignment along +X: the
// crossing moves the station, the end grips change one width each (the left
// one stored negative), polyline vertices move one by one.
#include "CrossCutTestSupport.h"
#include "GripGlyphTesting.h"

#include <dbent/AlignedDimension.h>
#include <dbent/DimData.h>
#include <dbent/GripData.h>
#include <gi/RecordingDraw.h>
#include <primitives/KxObGrips.h>

namespace {

using sckit::Drawing;

class SampleLineGrips : public Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
    lineId = MakeLine(50.0, L"Л", 20.0, 30.0);
  }
  void TearDown() override {
    Release();
    Drawing::TearDown();
  }
  // The line's grips, handed out afresh.
  void Grab() {
    Release();
    Opened<KxDbSampleLine> line(lineId);
    ASSERT_EQ(line->getGripPoints(grips, 1.0, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  }
  void Release() {
    for (ZcDbGripData* g : grips) delete g;
    grips.setLogicalLength(0);
    Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
    line->gripStatus(ZcDb::kGripsToBeDeleted);
  }
  Zcad::ErrorStatus Move(int grip, const ZcGeVector3d& by) {
    ZcDbVoidPtrArray data;
    data.append(grips[grip]->appData());
    Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
    return line->moveGripPointsAt(data, by, 0);
  }
  ZcDbObjectId lineId;
  ZcDbGripDataPtrArray grips;
};

TEST_F(SampleLineGrips, TheCrossingMovesTheStationAndTheEndsTheirOwnWidth) {
  Grab();
  ASSERT_EQ(grips.length(), 3);
  const ZcGePoint3d expected[3] = {{50, 0, 0}, {50, 20, 0}, {50, -30, 0}};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(grips[i]->gripPoint().distanceTo(expected[i]), 0.0, 1e-9) << i;

  struct Case {
    int grip;
    ZcGeVector3d by;
    Zcad::ErrorStatus status;
    double station, left, right;
  };
  const Case cases[] = {
      {0, {10, 5, 0}, Zcad::eOk, 60, -20, 30},                 // along the alignment, off it sideways
      {1, {3, 5, 0}, Zcad::eOk, 60, -25, 30},                  // left end pulled out
      {2, {0, -10, 0}, Zcad::eOk, 60, -25, 40},                // right end pulled out
      {1, {0, -40, 0}, Zcad::eNotImplementedYet, 60, -25, 40},  // left end to the right side: nothing
      {2, {0, 50, 0}, Zcad::eNotImplementedYet, 60, -25, 40},   // right end to the left side: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grip);
    Grab();
    EXPECT_EQ(Move(c.grip, c.by), c.status);
    Opened<KxDbSampleLine> line(lineId);
    EXPECT_NEAR(line->station(), c.station, 1e-9);
    EXPECT_NEAR(line->leftWidth(), c.left, 1e-9);
    EXPECT_NEAR(line->rightWidth(), c.right, 1e-9);
    // The plan line follows: its ends lie at the widths across the crossing.
    const ZcArray<ZcGePoint2d> points = line->linePoints();
    ASSERT_EQ(points.length(), 2);
    EXPECT_NEAR(points[0].distanceTo(ZcGePoint2d(c.station, -c.left)), 0.0, 1e-9);
    EXPECT_NEAR(points[1].distanceTo(ZcGePoint2d(c.station, -c.right)), 0.0, 1e-9);
  }
}

TEST_F(SampleLineGrips, TypedWidthsChangeTheirOwnSideAndTheDimensionShowsThem) {
  Grab();
  ASSERT_EQ(grips.length(), 3);
  ZcDbDimDataPtrArray dims;
  // The crossing has no width to show.
  grips[0]->hotGripDimensionFunc()(grips[0], lineId, 2.0, dims);
  EXPECT_EQ(dims.length(), 0);
  for (int i : {1, 2}) {
    ASSERT_NE(grips[i]->hotGripDimensionFunc(), nullptr);
    grips[i]->hotGripDimensionFunc()(grips[i], lineId, 2.0, dims);
  }
  ASSERT_EQ(dims.length(), 2);
  auto* left = ZcDbAlignedDimension::cast(dims[0]->dimension());
  auto* right = ZcDbAlignedDimension::cast(dims[1]->dimension());
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  // From the crossing to each end, the line 0.2 x scale beyond the end.
  EXPECT_NEAR(left->xLine1Point().distanceTo(ZcGePoint3d(50, 0, 0)), 0.0, 1e-9);
  EXPECT_NEAR(left->xLine2Point().distanceTo(ZcGePoint3d(50, 20, 0)), 0.0, 1e-9);
  EXPECT_NEAR(right->xLine2Point().distanceTo(ZcGePoint3d(50, -30, 0)), 0.0, 1e-9);
  EXPECT_NEAR(left->dimLinePoint().distanceTo(ZcGePoint3d(49.6, 20, 0)), 0.0, 1e-9);
  EXPECT_EQ(CString(right->dimensionTextConst()), CString(L"30.00"));
  EXPECT_TRUE(dims[0]->isDimEditable());
  EXPECT_EQ(dims[0]->dimSetFunc(), &KxDbSampleLine::dim_setDimValueFunc);

  // Typing 12 into the left one stores -12; 45 into the right one 45.
  for (const auto& [index, value] : {std::pair{0, 12.0}, std::pair{1, 45.0}}) {
    Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
    const ZcGeVector3d back = dims[index]->dimSetFunc()(dims[index], line.object, value, ZcGeVector3d(1, 2, 0));
    EXPECT_EQ(back, ZcGeVector3d(1, 2, 0));
  }
  {
    Opened<KxDbSampleLine> line(lineId);
    EXPECT_DOUBLE_EQ(line->leftWidth(), -12.0);
    EXPECT_DOUBLE_EQ(line->rightWidth(), 45.0);
    EXPECT_NEAR(line->linePoints()[0].distanceTo(ZcGePoint2d(50, 12)), 0.0, 1e-9);
  }
  // Dragging the left end moves its dimension and shows the new width.
  EXPECT_EQ(Move(1, ZcGeVector3d(0, 5, 0)), Zcad::eOk);
  EXPECT_EQ(CString(left->dimensionTextConst()), CString(L"-25.00"));
  EXPECT_NEAR(left->xLine2Point().distanceTo(ZcGePoint3d(50, 25, 0)), 0.0, 1e-9);
  for (ZcDbDimData* d : dims) {
    delete d->dimension();
    delete d;
  }
}

TEST_F(SampleLineGrips, ALineByPointMovesItsCrossingPointAndShowsADiamond) {
  {
    Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
    line->setType(KxSc::kSampleLineByPoint);
  }
  Grab();
  ASSERT_GE(grips.length(), 1);
  // The glyph is the diamond along X (shape 2); by station it would be the
  // rhombus along the alignment (shape 5).
  kxp::RecordingDraw rec;
  grips[0]->worldDraw()(grips[0], &rec, lineId, ZcDbGripOperations::kWarmGrip, nullptr, 1.0);
  ZcGePoint3d diamond[4], rhombus[4];
  const int n = prtest::GripGlyphPoints(kKxObGripDiamond, grips[0]->gripPoint(), 1.0, ZcGeVector2d::kXAxis, diamond);
  prtest::GripGlyphPoints(kKxObGripRhombusAlong, grips[0]->gripPoint(), 1.0, ZcGeVector2d::kXAxis, rhombus);
  bool sawDiamond = false, sawRhombus = false;
  for (const auto& call : rec.calls()) {
    if (call.worldPoints.size() < static_cast<std::size_t>(n)) continue;
    bool d = true, r = true;
    for (int i = 0; i < n; ++i) {
      d = d && call.worldPoints[i].distanceTo(diamond[i]) < 1e-9;
      r = r && call.worldPoints[i].distanceTo(rhombus[i]) < 1e-9;
    }
    sawDiamond = sawDiamond || d;
    sawRhombus = sawRhombus || r;
  }
  EXPECT_TRUE(sawDiamond) << rec.dump();
  EXPECT_FALSE(sawRhombus);

  EXPECT_EQ(Move(0, ZcGeVector3d(7, 4, 0)), Zcad::eOk);
  Opened<KxDbSampleLine> line(lineId);
  EXPECT_NEAR(line->coordinate().distanceTo(ZcGePoint2d(57, 4)), 0.0, 1e-9);
  EXPECT_NEAR(line->station(), 57.0, 1e-9);
}

TEST_F(SampleLineGrips, PolylineVerticesMoveOneByOneAndNoCrossingGripIsShown) {
  ZcArray<ZcGePoint2d> vertices;
  for (const ZcGePoint2d& p : {ZcGePoint2d(40, 20), ZcGePoint2d(50, 0), ZcGePoint2d(60, -20)}) vertices.append(p);
  {
    Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
    ASSERT_NE(line->setGeometryPolyline(vertices), 0);
    line->updateLine();
  }
  Grab();
  ASSERT_EQ(grips.length(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(grips[i]->gripPoint().distanceTo(ZcGePoint3d(vertices[i].x, vertices[i].y, 0)), 0.0, 1e-9);
  EXPECT_EQ(Move(2, ZcGeVector3d(1, -2, 0)), Zcad::eOk);
  Opened<KxDbSampleLine> line(lineId);
  const ZcArray<ZcGePoint2d> moved = line->geometryPoints();
  ASSERT_EQ(moved.length(), 3);
  EXPECT_EQ(moved[0], vertices[0]);
  EXPECT_EQ(moved[1], vertices[1]);
  EXPECT_NEAR(moved[2].distanceTo(ZcGePoint2d(61, -22)), 0.0, 1e-9);
}

TEST_F(SampleLineGrips, ALineWithoutItsAlignmentHasNoGrips) {
  auto* loose = new KxDbSampleLine();
  loose->setStation(10.0);
  const ZcDbObjectId id = Append(loose);
  Opened<KxDbSampleLine> line(id, ZcDb::kForWrite);
  ZcDbGripDataPtrArray none;
  EXPECT_EQ(line->getGripPoints(none, 1.0, 5, ZcGeVector3d::kZAxis, 0), Zcad::eNotImplementedYet);
  EXPECT_EQ(none.length(), 0);
  ZcDbVoidPtrArray data;
  EXPECT_EQ(line->moveGripPointsAt(data, ZcGeVector3d(1, 0, 0), 0), Zcad::eNotImplementedYet);
}

}  // namespace
