// The offset computation's outputs at corners, the polylines built from it
// and their vertex widths: roundings of no radius, sharp corners, pieces
// that cannot be built.
#include "KxDbStreet.h"
#include "UrbanTestSupport.h"

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Polyline.h>
#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>
#include <numerics/KxGeFillet.h>
#include <primitives/KxGiWorldDraw.h>
#include <toolkit/KxUtTextHeight.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using cvtest::StreetVertex;

// A left turn at (50, 0): offset lines at 3 and 7 on both sides.
void LeftTurn(KxDbStreet& s, double radius, KxRsStreetVertex::KxJoinType join) {
  s.appendVertex(StreetVertex(0, 0, {0.0, 3.0, 4.0}));
  s.appendVertex(StreetVertex(50, 0, {0.0, 3.0, 4.0}, radius, join));
  s.appendVertex(StreetVertex(50, 60, {0.0, 3.0, 4.0}));
}

// The corner piece at vertex 1 of offset line A on SIDE, from the start.
int CornerPiece(const KxDbStreet& s, int a, int side, ZcGePoint3d& run, ZcGeLineSeg2d& seg, ZcGeCircArc2d& arc) {
  int vi = 0, sd = side;
  if (s.localCalcStreet(vi, run, a, sd, nullptr) != 1) return -1;
  vi = 1;
  sd = side;
  return s.localCalcStreet(vi, run, a, sd, nullptr, &seg, &arc);
}

}  // namespace

// The inner side of a turn is rounded whatever the join type, so at a
// vertex of radius 0 its innermost line (the outermost line on the inner
// side) has a rounding of radius 0, for which the fillet routine finds no
// arc. The piece still stands: its corner is the point X where the two
// offset lines cross. The inner line beside it keeps a rounding of the
// strip width between them, about the same centre.
TEST(StreetOffsetRules, ARoundingOfNoRadiusIsTheCornerPoint) {
  ZcGeCircArc2d none;
  EXPECT_NE(KxGeFillet::math_fillet_TT_arc_radius(ZcGePoint2d(0, 7), ZcGePoint2d(43, 7), ZcGePoint2d(43, 60), 0.0,
                                                  none),
            1);
  for (KxRsStreetVertex::KxJoinType join : {KxRsStreetVertex::kJoinRound, KxRsStreetVertex::kJoinSharp}) {
    KxDbStreet s;
    LeftTurn(s, 0.0, join);
    ZcGePoint3d run;
    ZcGeLineSeg2d seg;
    ZcGeCircArc2d arc;
    ASSERT_EQ(CornerPiece(s, 2, 1, run, seg, arc), 1) << join;
    EXPECT_NEAR(run.distanceTo(ZcGePoint3d(43, 7, 0)), 0.0, 1e-9) << join;
    EXPECT_NEAR(seg.endPoint().distanceTo(ZcGePoint2d(43, 7)), 0.0, 1e-9) << join;
    // Offset line 1 on the inner side: radius 7 - 3 = 4 about (43, 7).
    ASSERT_EQ(CornerPiece(s, 1, 1, run, seg, arc), 1) << join;
    EXPECT_NEAR(arc.radius(), 4.0, 1e-9) << join;
    EXPECT_NEAR(arc.center().distanceTo(ZcGePoint2d(43, 7)), 0.0, 1e-9) << join;
    EXPECT_NEAR(run.distanceTo(ZcGePoint3d(47, 7, 0)), 0.0, 1e-9) << join;
  }
}

// A sharp outer corner produces no arc: the caller's arc is left as it was;
// the segment runs to the corner point X and the running point is X for
// either sign of the offset index.
TEST(StreetOffsetRules, ASharpCornerSetsNoArc) {
  KxDbStreet s;
  LeftTurn(s, 5.0, KxRsStreetVertex::kJoinSharp);
  for (int a : {2, -2}) {
    ZcGePoint3d run;
    ZcGeLineSeg2d seg;
    const ZcGeCircArc2d sentinel(ZcGePoint2d(-100, -100), 2.5);
    ZcGeCircArc2d arc = sentinel;
    ASSERT_EQ(CornerPiece(s, a, -1, run, seg, arc), 1) << a;
    EXPECT_NEAR(run.distanceTo(ZcGePoint3d(57, -7, 0)), 0.0, 1e-9) << a;
    EXPECT_NEAR(seg.endPoint().distanceTo(ZcGePoint2d(57, -7)), 0.0, 1e-9) << a;
    EXPECT_EQ(arc.center(), sentinel.center()) << a;
    EXPECT_EQ(arc.radius(), sentinel.radius()) << a;
  }
}

class StreetPolylineRules : public cvtest::ModuleFixture {
protected:
  void SetUp() override {
    cvtest::ModuleFixture::SetUp();
    cvtest::OpenDrawing();
  }
  void TearDown() override {
    cvtest::CloseDrawings();
    cvtest::ModuleFixture::TearDown();
  }
};

// Polyline vertex widths are the line weight value itself at the drawing's
// output scale: twice the weight gives twice the width, and the axis and an
// offset line take the weights of their own lines.
TEST_F(StreetPolylineRules, VertexWidthsAreTheLineWeightsScaled) {
  KxDbStreet s;
  for (double x : {0.0, 50.0}) {
    KxRsStreetVertex* v = StreetVertex(x, 0, {0.0, 4.0});
    v->setThicknessAt(0, 25);
    v->setThicknessAt(1, 50);
    s.appendVertex(v);
  }
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbPolyline* axis = nullptr;
  ASSERT_EQ(s.CreateAxesPoly(axis), 1);
  std::unique_ptr<ZcDbPolyline> ownAxis(axis);
  ZcDbPolyline* line = nullptr;
  ASSERT_EQ(s.CreateOffsetPoly(line, -1, 1), 1);
  std::unique_ptr<ZcDbPolyline> ownLine(line);
  double a0 = 0, a1 = 0, o0 = 0, o1 = 0;
  ASSERT_EQ(axis->getWidthsAt(0, a0, a1), Zcad::eOk);
  ASSERT_EQ(line->getWidthsAt(0, o0, o1), Zcad::eOk);
  EXPECT_NEAR(a0, kxutCalculateTxtHeightToDrw(25, db), 1e-12);
  EXPECT_EQ(a0, a1);
  EXPECT_EQ(o0, o1);
  EXPECT_NEAR(o0, 2.0 * a0, 1e-12);
  EXPECT_GT(a0, 1.0);  // the weight value, not the weight in millimetres
}

// A piece that cannot be built (the street the end is joined to cannot be
// opened) does not stop the offset polyline: it is built from what the
// computation left, here the free end's point.
TEST_F(StreetPolylineRules, AnOffsetPolylineIsBuiltPastAPieceThatFails) {
  KxDbStreet s;
  s.appendVertex(StreetVertex(0, 0, {0.0, 3.0}));
  s.appendVertex(StreetVertex(50, 0, {0.0, 3.0}));
  ZcDbSoftPointerId nowhere;
  s.setEndId(nowhere);
  s.setEndJoin(KxDbStreet::kJoinStreet);
  ZcGePoint3d run;
  int vi = 0, sd = 1;
  ASSERT_EQ(s.localCalcStreet(vi, run, 1, sd, nullptr), 1);
  vi = 1;
  sd = 1;
  ASSERT_EQ(s.localCalcStreet(vi, run, 1, sd, nullptr), 0);
  ZcDbPolyline* line = nullptr;
  ASSERT_EQ(s.CreateOffsetPoly(line, 1, 1), 1);
  std::unique_ptr<ZcDbPolyline> own(line);
  ASSERT_EQ(line->numVerts(), 2u);
  ZcGePoint2d first, last;
  line->getPointAt(0, first);
  line->getPointAt(1, last);
  EXPECT_NEAR(first.distanceTo(ZcGePoint2d(0, 3)), 0.0, 1e-9);
  EXPECT_NEAR(last.distanceTo(ZcGePoint2d(50, 3)), 0.0, 1e-9);
  // Fewer than two vertices: no polyline.
  KxDbStreet lone;
  lone.appendVertex(StreetVertex(0, 0, {0.0, 3.0}));
  EXPECT_EQ(lone.CreateOffsetPoly(line, 1, 1), 0);
}

// A street built without offset colours (fewer colours than lines) draws
// every line in the current colour rather than reading past its colour
// list.
TEST_F(StreetPolylineRules, AStreetWithFewerColoursThanLinesStillDraws) {
  KxDbStreet s;
  s.appendVertex(StreetVertex(0, 0, {0.0, 3.0, 4.0}));
  s.appendVertex(StreetVertex(50, 0, {0.0, 3.0, 4.0}));
  ZcCmColor red;
  red.setColorIndex(1);
  s.addBorderColor(red);
  KxGiWorldDraw capture;
  ASSERT_TRUE(s.worldDraw(&capture));
  ZcDbVoidPtrArray drawn;
  capture.entityArray(drawn);
  EXPECT_GE(drawn.length(), 5);  // the axis and two lines on each side
  cvtest::FreeCaptured(capture);
}
