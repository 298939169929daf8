// The wipeout: an outline fitted into the one-pixel image frame comes back
// at its world place; drawing (background fill, frame); transformation;
// filing round trips and corrupted data.
#include <cmath>
#include <memory>
#include <numbers>

#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <db/Extents.h>
#include <dbent/Wipeout.h>
#include <gi/RecordingDraw.h>

#include "CurveTestSupport.h"

using kxp::GiCall;
using kxtest::Near;

namespace {


ZcGePoint2dArray wipeoutPts(std::initializer_list<ZcGePoint2d> list) {
  ZcGePoint2dArray a;
  for (const auto& p : list) a.append(p);
  return a;
}

// The way the system makes a wipeout from a 2D outline.
std::unique_ptr<ZcDbWipeout> fromOutline(ZcGePoint2dArray outline) {
  // The parameter is a copy, so closing it leaves the caller's array alone. At least one point is
  // needed, because first() and last() are read straight away.
  if (!outline.first().isEqualTo(outline.last())) outline.append(outline.first());
  auto w = std::make_unique<ZcDbWipeout>();
  ZcGePoint2d lowerLeft(0, 0);
  double scale = 1.0;
  // Rewrites the outline in place from world to pixel coordinates and hands back the corner and
  // scale that undo the mapping. It must run first, since the clip boundary takes the pixel points
  // and the orientation takes the other two.
  EXPECT_EQ(w->fitPointsToImage(outline, lowerLeft, scale, true), Zcad::eOk);
  EXPECT_EQ(w->setClipBoundary(ZcDbRasterImage::kPoly, outline), Zcad::eOk);
  // Both axes get the same length, so the image is a square whose side is the larger side of the
  // outline's box and the shape is not stretched.
  EXPECT_TRUE(w->setOrientation(ZcGePoint3d(lowerLeft.x, lowerLeft.y, 0), ZcGeVector3d::kXAxis * scale,
                              ZcGeVector3d::kYAxis * scale));
  return w;
}

TEST(Wipeout, AFittedOutlineComesBackAtItsWorldPlace) {
  // The box runs from (10, 20) to (16, 25), 6 wide and 5 high, so the scale is 6 and the outline
  // does not fill the frame's height.
  const ZcGePoint2dArray outline = wipeoutPts({{10, 20}, {16, 20}, {16, 23}, {12, 25}});
  ZcGePoint2dArray fitted = outline;
  ZcDbWipeout w;
  ZcGePoint2d ll;
  double scale = 0;
  ASSERT_EQ(w.fitPointsToImage(fitted, ll, scale, true), Zcad::eOk);
  EXPECT_TRUE(ll.isEqualTo(ZcGePoint2d(10, 20)));
  EXPECT_DOUBLE_EQ(scale, 6.0);  // the larger side of the bounding box
  // Pixel coordinates of the one-pixel image: x right, y down, in [-0.5, 0.5].
  EXPECT_TRUE(fitted[0].isEqualTo(ZcGePoint2d(-0.5, 0.5)));
  // Point (12, 25) lies 2 right of and 5 above the corner: x = 2/6 - 0.5, about -0.167, and y =
  // 0.5 - 5/6, about -0.333. The subtraction in y comes from the downward pixel axis.
  EXPECT_TRUE(fitted[3].isEqualTo(ZcGePoint2d(2.0 / 6 - 0.5, 0.5 - 5.0 / 6)));

  std::unique_ptr<ZcDbWipeout> made = fromOutline(outline);
  ZcGePoint3dArray v;
  ASSERT_EQ(made->getVertices(v), Zcad::eOk);
  ASSERT_EQ(v.length(), 5);  // closed by the first point
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(v[i], ZcGePoint3d(outline[i].x, outline[i].y, 0), 1e-12)) << i;
  EXPECT_TRUE(Near(v[4], v[0]));
  // An outline already closed gets no extra point.
  ZcGePoint2dArray closed = outline;
  closed.append(outline.first());
  EXPECT_EQ(fromOutline(closed)->clipBoundary().length(), 5);

  // Bad input changes nothing.
  ZcGePoint2dArray one = wipeoutPts({{1, 1}}), same = wipeoutPts({{1, 1}, {1, 1}});
  EXPECT_EQ(w.fitPointsToImage(one, ll, scale), Zcad::eInvalidInput);
  // Two equal points span a box of size zero, which gives no scale to divide by.
  EXPECT_EQ(w.fitPointsToImage(same, ll, scale), Zcad::eInvalidInput);
  EXPECT_TRUE(same[1].isEqualTo(ZcGePoint2d(1, 1)));
  // A polygon needs more than two points, while a rectangle is given by two corners that must
  // differ in both x and y; the pair below has no width.
  EXPECT_EQ(w.setClipBoundary(ZcDbRasterImage::kPoly, wipeoutPts({{0, 0}, {1, 1}})), Zcad::eInvalidInput);
  EXPECT_EQ(w.setClipBoundary(ZcDbRasterImage::kRect, wipeoutPts({{0, 0}, {0, 1}})), Zcad::eInvalidInput);
  // Parallel axes span no plane.
  EXPECT_FALSE(w.setOrientation(ZcGePoint3d(), ZcGeVector3d(1, 0, 0), ZcGeVector3d(2, 0, 0)));
}

TEST(Wipeout, DrawsABackgroundPolygonAndAnOptionalFrame) {
  std::unique_ptr<ZcDbWipeout> w = fromOutline(wipeoutPts({{0, 0}, {4, 0}, {4, 3}}));
  kxp::RecordingDraw rec;
  ASSERT_TRUE(w->worldDraw(&rec));
  ASSERT_EQ(rec.count(GiCall::Polygon), 1);
  const auto* poly = rec.first(GiCall::Polygon);
  // The fill has the three corners without the closing point; the frame polyline further down has
  // four because it repeats the first.
  EXPECT_EQ(poly->points.size(), 3u);
  EXPECT_EQ(poly->traits.fillType, kZcGiFillAlways);
  EXPECT_EQ(poly->traits.color.red(), 255);
  EXPECT_EQ(poly->traits.color.blue(), 255);
  EXPECT_EQ(rec.count(GiCall::Polyline), 0);
  // The fill does not stay set for what is drawn next.
  EXPECT_NE(rec.subEntityTraits().fillType(), kZcGiFillAlways);

  w->setFrameVisible(true);
  // The recorder accumulates calls, so without clearing it the counts would include the previous
  // draw.
  rec.clear();
  ASSERT_TRUE(w->worldDraw(&rec));
  ASSERT_EQ(rec.count(GiCall::Polyline), 1);
  EXPECT_EQ(rec.first(GiCall::Polyline)->points.size(), 4u);
  // Not shown: only the frame.
  w->setDisplayOpt(ZcDbRasterImage::kShow, false);
  rec.clear();
  w->worldDraw(&rec);
  EXPECT_EQ(rec.count(GiCall::Polygon), 0);
}

TEST(Wipeout, TransformCarriesTheOutline) {
  std::unique_ptr<ZcDbWipeout> w = fromOutline(wipeoutPts({{0, 0}, {4, 0}, {4, 3}, {0, 3}}));
  // The factors apply from right to left: scale by 2.5, turn 60 degrees about (1, 1, 1), then
  // move. The turn takes the wipeout out of the XY plane, so all three coordinates are exercised.
  const ZcGeMatrix3d m = ZcGeMatrix3d::translation(ZcGeVector3d(1, 2, 3)) *
                         ZcGeMatrix3d::rotation(std::numbers::pi / 3, ZcGeVector3d(1, 1, 1)) * ZcGeMatrix3d::scaling(2.5);
  ZcGePoint3dArray before, after;
  w->getVertices(before);
  ASSERT_EQ(w->transformBy(m), Zcad::eOk);
  w->getVertices(after);
  ASSERT_EQ(before.length(), after.length());
  for (int i = 0; i < before.length(); ++i) {
    ZcGePoint3d p = before[i];
    p.transformBy(m);
    EXPECT_TRUE(Near(after[i], p, 1e-9)) << i;
  }
  ZcDbExtents ext;
  ASSERT_EQ(w->getGeomExtents(ext), Zcad::eOk);
  // Moving one grip moves that vertex only.
  ZcDbIntArray idx;
  idx.append(2);
  ZcGePoint3dArray grips;
  ZcDbIntArray modes, ids;
  w->getGripPoints(grips, modes, ids);
  // One grip per corner: the closing vertex, which getVertices returns as a fifth point, has none.
  ASSERT_EQ(grips.length(), 4);
  ZcGeVector3d u, v;
  ZcGePoint3d o;
  w->getOrientation(o, u, v);
  // Built from the image's own axes so that the moved vertex stays in the wipeout's plane, where a
  // 2D clip boundary can hold it.
  const ZcGeVector3d offset = u * 0.1 + v * 0.05;
  ASSERT_EQ(w->moveGripPointsAt(idx, offset), Zcad::eOk);
  ZcGePoint3dArray moved;
  w->getVertices(moved);
  EXPECT_TRUE(Near(moved[2], after[2] + offset, 1e-9));
  EXPECT_TRUE(Near(moved[1], after[1], 1e-9));
}

TEST(Wipeout, FilingRoundTripsAndRefusesCorruptedData) {
  ZcDbDatabase db;
  std::unique_ptr<ZcDbWipeout> src = fromOutline(wipeoutPts({{1, 1}, {5, 1}, {6, 4}, {2, 5}}));
  src->setDatabaseDefaults(&db);
  src->setFrameVisible(true);
  src->setFade(20);
  ZcGePoint3dArray want;
  src->getVertices(want);
  // Compares world vertices, boundary type and fade with the source. The length test comes first
  // so that want is not indexed past its end.
  auto same = [&](const ZcDbWipeout& w, double tol) {
    ZcGePoint3dArray got;
    w.getVertices(got);
    if (got.length() != want.length()) return false;
    for (int i = 0; i < got.length(); ++i)
      if (got[i].distanceTo(want[i]) > tol) return false;
    return w.clipBoundaryType() == ZcDbRasterImage::kPoly && w.fade() == 20;
  };
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dwgOutFields(&out), Zcad::eOk);
  {
    ZcDbWipeout dst;
    kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
    ASSERT_EQ(dst.dwgInFields(&in), Zcad::eOk);
    // Binary filing must return the doubles exactly, hence tolerance 0; the DXF trip below is
    // allowed 1e-12.
    EXPECT_TRUE(same(dst, 0));
    EXPECT_TRUE(dst.frameVisible());
  }
  kxp::ResbufDxfFiler dxf(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dxfOutFields(&dxf), Zcad::eOk);
  {
    ZcDbWipeout dst;
    kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
    in.setItems(dxf.items());
    ASSERT_EQ(dst.dxfInFields(&in), Zcad::eOk);
    EXPECT_TRUE(same(dst, 1e-12));
  }
  // Cut DWG data fails; the entity keeps its values.
  const std::vector<std::uint8_t> bytes = out.buffer();
  // Tries every proper prefix, from no bytes to all but the last. Reading into src itself, again
  // and again, means that a partly applied read would show in the comparison after the loop.
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    kxp::MemoryDwgFiler in(bytes.data(), len, ZcDb::kFileFiler, &db);
    EXPECT_NE(src->dwgInFields(&in), Zcad::eOk);
  }
  EXPECT_TRUE(same(*src, 0));
  // DXF groups with bad values are refused.
  const auto items = dxf.items();
  for (std::size_t k = 0; k < items.size(); ++k) {
    auto bad = items;
    // Spoils one group per pass and leaves the others valid. Real and integer values are both
    // overwritten, whichever the group uses.
    bad[k].d[0] = bad[k].d[1] = NAN;
    bad[k].i = 1000;
    ZcDbWipeout dst;
    kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
    in.setItems(bad);
    // Loading may still succeed, for instance when the reader does not use the spoiled value; then
    // no NaN may have reached the vertices.
    if (dst.dxfInFields(&in) == Zcad::eOk) {
      ZcGePoint3dArray v;
      dst.getVertices(v);
      // One NaN or infinite coordinate makes the whole sum non-finite, so a single test covers all
      // three.
      for (int i = 0; i < v.length(); ++i) EXPECT_TRUE(std::isfinite(v[i].x + v[i].y + v[i].z));
    }
  }
}

}  // namespace
