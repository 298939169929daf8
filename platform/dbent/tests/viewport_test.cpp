// Paper-space viewports: the scale between paper and view, the frame they
// draw, and their filing.
#include <db/Database.h>
#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <db/entities/Viewport.h>
#include <ge/Matrix3d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

TEST(Viewport, ScaleTiesPaperAndViewHeights) {
  ZcDbViewport vp;
  ASSERT_EQ(Zcad::eOk, vp.setHeight(100));
  ASSERT_EQ(Zcad::eOk, vp.setViewHeight(400));
  EXPECT_DOUBLE_EQ(0.25, vp.customScale());
  ASSERT_EQ(Zcad::eOk, vp.setCustomScale(2));
  EXPECT_DOUBLE_EQ(50, vp.viewHeight());
  for (double bad : {0.0, -1.0, double(NAN), double(INFINITY)}) {
    EXPECT_EQ(Zcad::eInvalidInput, vp.setCustomScale(bad));
    EXPECT_EQ(Zcad::eInvalidInput, vp.setWidth(bad));
  }
  EXPECT_DOUBLE_EQ(50, vp.viewHeight()) << "refused values change nothing";
  vp.setCenterPoint(ZcGePoint3d(10, 20, 0));
  vp.setWidth(40);
  ZcDbExtents ext;
  ASSERT_EQ(Zcad::eOk, vp.getGeomExtents(ext));
  EXPECT_TRUE(ext.minPoint().isEqualTo(ZcGePoint3d(-10, -30, 0)));
  EXPECT_TRUE(ext.maxPoint().isEqualTo(ZcGePoint3d(30, 70, 0)));
  ASSERT_EQ(Zcad::eOk, vp.transformBy(ZcGeMatrix3d::scaling(2, ZcGePoint3d::kOrigin)));
  EXPECT_DOUBLE_EQ(80, vp.width());
  EXPECT_DOUBLE_EQ(50, vp.viewHeight()) << "the view stays, the frame grows";
}

TEST(Viewport, FilingRoundTripsAndRefusesCorruptedData) {
  ZcDbDatabase db;
  ZcDbViewport src;
  src.setDatabaseDefaults(&db);
  src.setCenterPoint(ZcGePoint3d(150, 100, 0));
  src.setWidth(200);
  src.setHeight(100);
  src.setViewCenter(ZcGePoint2d(500, 600));
  src.setViewHeight(250);
  src.setTwistAngle(0.5);
  src.setNumber(3);
  src.setOff();
  auto same = [&](const ZcDbViewport& v, double tol) {
    return v.centerPoint().distanceTo(src.centerPoint()) <= tol && std::fabs(v.width() - 200) <= tol &&
           std::fabs(v.height() - 100) <= tol && v.viewCenter().distanceTo(ZcGePoint2d(500, 600)) <= tol &&
           std::fabs(v.viewHeight() - 250) <= tol && std::fabs(v.twistAngle() - 0.5) <= tol && v.number() == 3 &&
           !v.isOn();
  };
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src.dwgOutFields(&out), Zcad::eOk);
  {
    ZcDbViewport dst;
    kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
    ASSERT_EQ(dst.dwgInFields(&in), Zcad::eOk);
    EXPECT_TRUE(same(dst, 0));
  }
  kxp::ResbufDxfFiler dxf(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src.dxfOutFields(&dxf), Zcad::eOk);
  {
    ZcDbViewport dst;
    kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
    in.setItems(dxf.items());
    ASSERT_EQ(dst.dxfInFields(&in), Zcad::eOk);
    EXPECT_TRUE(same(dst, 1e-12));
  }
  // Cut and mutated DWG data: a clear failure or values that make sense.
  const std::vector<std::uint8_t> bytes = out.buffer();
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    ZcDbViewport dst;
    kxp::MemoryDwgFiler in(bytes.data(), len, ZcDb::kFileFiler, &db);
    EXPECT_NE(dst.dwgInFields(&in), Zcad::eOk);
  }
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::uint8_t> bad = bytes;
    bad[rng() % bad.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
    ZcDbViewport dst;
    kxp::MemoryDwgFiler in(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
    if (dst.dwgInFields(&in) == Zcad::eOk) {
      EXPECT_GT(dst.height(), 0.0);
      EXPECT_GT(dst.viewHeight(), 0.0);
      EXPECT_TRUE(std::isfinite(dst.customScale()));
    }
  }
}

}  // namespace
