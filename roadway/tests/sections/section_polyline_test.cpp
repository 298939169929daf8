// Section polylines: the elevation at an offset and the crossings of rays
// and segments, through the class the outside modules call.
#include "RoadwayTestSupport.h"

#include "KxCrUtilities.h"

#include <ge/Point2d.h>
#include <ge/Polyline2d.h>
#include <ge/Vector2d.h>

namespace {

ZcGePolyline2d UtSection(std::initializer_list<ZcGePoint2d> points) {
  ZcGePoint2dArray fit;
  for (const ZcGePoint2d& p : points) fit.append(p);
  return ZcGePolyline2d(fit);
}

}  // namespace

TEST(SectionPolyline, SectionPolylineElevationsAndCrossings) {
  const ZcGePolyline2d section = UtSection({{0, 10}, {10, 20}});
  const struct {
    double offset, elevation;
  } rows[] = {{5, 15}, {0, 10}, {10, 20}, {-0.1, 1e20}, {10.1, 1e20}};
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(KxCrUtilities::getPolyElevationAt(section, r.offset), r.elevation) << r.offset;
  EXPECT_EQ(KxCrUtilities::getPolyElevationAt(UtSection({{0, 10}}), 0.0), 1e20);
  // At a vertical step the first segment reaching the offset answers.
  EXPECT_EQ(KxCrUtilities::getPolyElevationAt(UtSection({{0, 0}, {5, 0}, {5, 3}, {9, 3}}), 5.0), 0.0);

  // A V: the ray from above crosses both arms; the nearer crossing wins.
  const ZcGePolyline2d v = UtSection({{0, 10}, {10, 0}, {20, 10}});
  ZcGePoint2d at(-7, -7);
  ASSERT_EQ(KxCrUtilities::getIntersPointPolyRay(v, ZcGePoint2d(0, 5), ZcGeVector2d(1, 0), at), 1);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(5, 5)));
  at.set(-7, -7);
  EXPECT_EQ(KxCrUtilities::getIntersPointPolyRay(v, ZcGePoint2d(0, 20), ZcGeVector2d(1, 0), at), 0);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(-7, -7)));
  // Beyond the segment's end: 0, with the crossing written all the same.
  EXPECT_EQ(KxCrUtilities::getIntersPointPolyLineSeg(v, ZcGePoint2d(0, 5), ZcGePoint2d(2, 5), at), 0);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(5, 5)));
  EXPECT_EQ(KxCrUtilities::getIntersPointPolyLineSeg(v, ZcGePoint2d(0, 5), ZcGePoint2d(6, 5), at), 1);
  ZcArray<ZcGePoint2d> all;
  all.append(ZcGePoint2d(1, 1));
  ASSERT_EQ(KxCrUtilities::getIntersPointsPolyRay(v, ZcGePoint2d(0, 5), ZcGeVector2d(1, 0), all), 1);
  ASSERT_EQ(all.length(), 2);
  EXPECT_TRUE(all[1].isEqualTo(ZcGePoint2d(15, 5)));
  // Through the vertex: once for each arm.
  ASSERT_EQ(KxCrUtilities::getIntersPointsPolyRay(v, ZcGePoint2d(10, -5), ZcGeVector2d(0, 1), all), 1);
  EXPECT_EQ(all.length(), 2);
}
