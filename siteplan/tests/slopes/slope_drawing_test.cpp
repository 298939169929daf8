// The slope's picture: the selection markers of its border pieces and
// strokes, the error box of a slope without borders, and the style's
// refusal of another class.
#include "KxDbSlope2d.h"
#include "KxDbSlope2dStyle.h"
#include "Slope2dTesting.h"

#include "SitePlanTestSupport.h"

#include <db/Database.h>
#include <db/testing/RecordTesting.h>
#include <dbent/Line.h>
#include <gi/RecordingDraw.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using SlopeDrawingTest = tctest::ModuleFixture;

void SetBorders(KxDbSlope2d& s, const std::vector<std::pair<ZcGePoint2d, double>>& crest,
                const std::vector<ZcGePoint2d>& toe) {
  ZcDbPolyline upper, lower;
  for (unsigned i = 0; i < crest.size(); ++i) upper.addVertexAt(i, crest[i].first, crest[i].second);
  for (unsigned i = 0; i < toe.size(); ++i) lower.addVertexAt(i, toe[i]);
  s.SetPolyline(&upper, true);
  s.SetPolyline(&lower, false);
}

// The drawn pieces whose ends are a and b, with their selection markers.
std::vector<Adesk::LongPtr> MarkersOf(const kxp::RecordingDraw& rec, const ZcGePoint3d& a, const ZcGePoint3d& b) {
  std::vector<Adesk::LongPtr> found;
  for (const kxp::RecordedCall* call : rec.callsOf(kxp::GiCall::Polyline))
    if (call->points.size() == 2 && call->points[0].isEqualTo(a) && call->points[1].isEqualTo(b))
      found.push_back(call->traits.selectionMarker);
  for (const kxp::RecordedCall* call : rec.callsOf(kxp::GiCall::Arc))
    if (call->points.size() >= 2 && call->points.front().isEqualTo(a) && call->points.back().isEqualTo(b))
      found.push_back(call->traits.selectionMarker);
  return found;
}

// Crest pieces carry 1, 2, ...; toe pieces c, c + 1, ... (c crest vertices);
// strokes and dots c + t - 1 (t toe vertices). Grips and snaps read them.
TEST_F(SlopeDrawingTest, BorderPiecesAndStrokesCarryTheirMarkers) {
  struct Case {
    const char* what;
    bool crossing;
  };
  for (const Case& k : {Case{"computed", false}, Case{"borders crossing", true}}) {
    KxDbSlope2d s;
    s.setBackgroundFill(0);
    const std::vector<ZcGePoint2d> toe =
        k.crossing ? std::vector<ZcGePoint2d>{{0, -8}, {15, -8}, {30, 9}}
                   : std::vector<ZcGePoint2d>{{0, -8}, {15, -8}, {30, -6}};
    // Turns at every inner crest vertex, so that weeding keeps them all.
    SetBorders(s, {{{0, 0}, 0.0}, {{10, 0}, 0.0}, {{20, 4}, 0.0}, {{30, 4}, 0.0}}, toe);
    KxTcSlope2dTesting::calculate(s);
    ASSERT_EQ(s.modelShade().crossingError, k.crossing ? 1 : 0) << k.what;
    kxp::RecordingDraw rec;
    s.worldDraw(&rec);
    const int c = 4, t = 3;
    const ZcGePoint3d crest[4] = {{0, 0, 0}, {10, 0, 0}, {20, 4, 0}, {30, 4, 0}};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(MarkersOf(rec, crest[i], crest[i + 1]), std::vector<Adesk::LongPtr>{i + 1}) << k.what << " crest " << i;
    const ZcGePoint3d bottom[3] = {{toe[0].x, toe[0].y, 0}, {toe[1].x, toe[1].y, 0}, {toe[2].x, toe[2].y, 0}};
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(MarkersOf(rec, bottom[i], bottom[i + 1]), std::vector<Adesk::LongPtr>{c + i}) << k.what << " toe " << i;
    if (k.crossing) continue;
    const auto& ms = s.modelShade();
    ASSERT_GT(ms.longStrokes.length(), 0);
    for (int i = 0; i < ms.longStrokes.length(); ++i)
      for (Adesk::LongPtr m : MarkersOf(rec, ms.longStrokes[i]->startPoint(), ms.longStrokes[i]->endPoint()))
        EXPECT_EQ(m, c + t - 1) << "long stroke " << i;
  }
  // A line drawn on its own still marks its one edge.
  kxp::RecordingDraw alone;
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  line.worldDraw(&alone);
  ASSERT_NE(alone.first(kxp::GiCall::Polyline), nullptr);
  EXPECT_EQ(alone.first(kxp::GiCall::Polyline)->traits.selectionMarker, 1);
}

// A slope that has no border yet is uncalculated; the extents of its empty
// borders are no place, so it draws no error box (a box at the extents
// would be drawn at the far corners of the extents' empty state).
TEST_F(SlopeDrawingTest, ASlopeWithoutBordersDrawsNoErrorBox) {
  KxDbSlope2d s;
  ASSERT_EQ(s.modelShade().calculated, 0);
  kxp::RecordingDraw rec;
  s.worldDraw(&rec);
  EXPECT_EQ(rec.count(kxp::GiCall::Polygon), 0);
  // With one border the box spans that border.
  ZcDbPolyline toe;
  toe.addVertexAt(0, ZcGePoint2d(2, -3));
  toe.addVertexAt(1, ZcGePoint2d(12, 5));
  s.SetPolyline(&toe, false);
  kxp::RecordingDraw one;
  s.worldDraw(&one);
  const kxp::RecordedCall* box = one.first(kxp::GiCall::Polygon);
  ASSERT_NE(box, nullptr);
  const ZcGePoint3d want[4] = {{2, -3, 0}, {2, 5, 0}, {12, 5, 0}, {12, -3, 0}};
  ASSERT_EQ(box->points.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(box->points[i].isEqualTo(want[i])) << i;
}

TEST_F(SlopeDrawingTest, StyleCopiesOnlyFromAStyle) {
  KxDbSlope2dStyle from;
  from.setSlopeType(KxDbSlope2d::kDesign);
  from.setLengthLong(-40);
  KxDbSlope2dStyle to;
  EXPECT_EQ(to.copyFrom(&from), Zcad::eOk);
  EXPECT_EQ(to.slopeType(), KxDbSlope2d::kDesign);
  EXPECT_DOUBLE_EQ(to.lengthLong(), -40.0);
  ZcDbLine line;
  EXPECT_ZCRX_ABORT(to.copyFrom(&line), L"Class mismatch");
}

// A style's stroke step is read as filed, unchecked; a damaged drawing can
// hand a negative step to the slopes of the geometric method. Stepping by it
// would never pass the end of a crest element: such a step places no stroke
// and the computation ends.
TEST_F(SlopeDrawingTest, ADamagedStyleStepEndsTheGeometricStrokes) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  KxDbSlope2dStyle filed;
  filed.setBuildMethod(KxDbSlope2d::kBuildByGeometry);
  const double kStep = 7.25;
  ASSERT_EQ(filed.setStepShading(kStep), Zcad::eOk);
  std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(filed, ZcDb::kFileFiler, db);
  // Damage the step's bytes in the record: -7.25 where 7.25 was filed.
  std::uint8_t good[sizeof(double)], bad[sizeof(double)];
  const double negative = -kStep;
  std::memcpy(good, &kStep, sizeof good);
  std::memcpy(bad, &negative, sizeof bad);
  int damaged = 0;
  for (std::size_t i = 0; i + sizeof good <= bytes.size(); ++i)
    if (std::memcmp(&bytes[i], good, sizeof good) == 0) {
      std::memcpy(&bytes[i], bad, sizeof bad);
      ++damaged;
    }
  ASSERT_EQ(damaged, 1);
  auto* style = new KxDbSlope2dStyle();
  ZcDbObjectId styleId;
  ASSERT_EQ(db->addZcDbObject(styleId, style), Zcad::eOk);
  ASSERT_EQ(kxp::testing::readBytesInto(*style, bytes, ZcDb::kFileFiler, db), Zcad::eOk);
  EXPECT_DOUBLE_EQ(style->stepShading(), -kStep);
  style->close();

  auto* band = new KxDbSlope2d();
  SetBorders(*band, {{{0, 0}, 0.0}, {{10, 0}, 0.0}, {{20, 0}, 0.0}}, {{0, -8}, {20, -8}});
  const ZcDbObjectId slopeId = kxp::testing::AppendToModelSpace(db, band);
  KxDbSlope2d* slope = nullptr;
  ASSERT_EQ(zcdbOpenObject(slope, slopeId, ZcDb::kForWrite), Zcad::eOk);
  slope->setStyleId(styleId);
  EXPECT_EXIT(
      {
        alarm(20);
        slope->evaluateSlope();
        const bool fromStyle = slope->buildMethod() == KxDbSlope2d::kBuildByGeometry &&
                               slope->stepShading() == -kStep;
        std::exit(fromStyle ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  slope->close();
}

}  // namespace
