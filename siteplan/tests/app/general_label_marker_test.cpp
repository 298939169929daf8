// The marker of a station-offset or point-on label follows the module-wide
// layout record while it holds a point, whoever set it (a label that draws,
// a schedule row), and the placement otherwise.
#include "KxDbGeneralLabelEntity.h"
#include "SitePlanTestSupport.h"

#include <dbent/Line.h>

#include <gtest/gtest.h>

namespace {

using GeneralLabelMarker = tctest::ModuleFixture;

struct RowMaker : KxDbGeneralLabelEntity {
  using KxDbGeneralLabelEntity::layout_MakeFeatureDataPointOn;
};

TEST_F(GeneralLabelMarker, MarkerFollowsTheLayoutPointThenThePlacement) {
  tctest::OpenDrawing();
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
  const ZcDbObjectId none;
  KxDbGeneralLabelEntity pointOn(none, none, 0.5, none, none);
  ASSERT_EQ(pointOn.type(), KxDbGeneralLabelEntity::kPointOn);
  const ZcGePoint3d before = pointOn.markerPosition();

  // A schedule row fills the record (and never resets it): the label's
  // marker is that row's point, on the line.
  ASSERT_EQ(RowMaker::layout_MakeFeatureDataPointOn(&line, 0.5, nullptr), 1);
  const ZcGePoint2d row = KxDbGeneralLabelEntity::layout_data.point;
  EXPECT_NEAR(row.y, 0.0, 1e-9);
  EXPECT_GT(row.x, 0.0);
  EXPECT_LT(row.x, 10.0);
  const ZcGePoint3d marker = pointOn.markerPosition();
  EXPECT_TRUE(marker.isEqualTo(ZcGePoint3d(row.x, row.y, 0.0)));

  // After the record is reset the placement answers again.
  KxDbGeneralLabelEntity::layout_data.reset();
  EXPECT_TRUE(pointOn.markerPosition().isEqualTo(before));
  EXPECT_FALSE(pointOn.markerPosition().isEqualTo(marker));
}

}  // namespace
