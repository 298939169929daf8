// The extents draw and the clipping of the tessellating draws.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include <ge/Scale.h>
#include <gi/ExtentsDraw.h>

#include "GiTestSupport.h"

using kxp::ExtentsDraw;

namespace {

void expectBox(const ZcDbExtents& e, double x0, double y0, double x1, double y1, double tol = 1e-9) {
  ASSERT_FALSE(e.isEmpty());
  EXPECT_NEAR(e.minPoint().x, x0, tol);
  EXPECT_NEAR(e.minPoint().y, y0, tol);
  EXPECT_NEAR(e.maxPoint().x, x1, tol);
  EXPECT_NEAR(e.maxPoint().y, y1, tol);
}

// Collects what a tessellating draw hands on.
struct Collect : kxp::PrimitiveSink {
  std::vector<std::vector<ZcGePoint3d>> chains;
  std::vector<std::vector<ZcGePoint3d>> rings;
  std::vector<kxp::PlacedText> texts;
  int lines = 0;
  void chain(const std::vector<ZcGePoint3d>& p, bool closed, const kxp::TraitsState&) override {
    chains.push_back(p);
    if (closed) chains.back().push_back(p.front());
  }
  void ring(const std::vector<ZcGePoint3d>& p, const kxp::TraitsState&) override { rings.push_back(p); }
  void text(const kxp::PlacedText& t, const kxp::TraitsState&) override { texts.push_back(t); }
  void infiniteLine(const ZcGePoint3d&, const ZcGeVector3d&, bool, const kxp::TraitsState&) override { ++lines; }
};

double area(const std::vector<ZcGePoint3d>& r) {
  double a = 0;
  for (std::size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) a += r[j].x * r[i].y - r[i].x * r[j].y;
  return std::fabs(a) / 2;
}
}  // namespace

TEST(ExtentsDraw, CirclesAndArcsAreExact) {
  GiTestDrawable circle([](ZcGiWorldDraw* wd) {
    return wd->geometry().circle(ZcGePoint3d(3, 4, 0), 5.0, ZcGeVector3d::kZAxis), true;
  });
  expectBox(ExtentsDraw::of(&circle), -2, -1, 8, 9);

  // A quarter arc from 45 to 135 degrees: the top of the circle is inside it.
  GiTestDrawable arc([](ZcGiWorldDraw* wd) {
    wd->geometry().circularArc(ZcGePoint3d(0, 0, 0), 2.0, ZcGeVector3d::kZAxis, ZcGeVector3d(1, 1, 0), std::numbers::pi / 2);
    return true;
  });
  const double s = std::sqrt(2.0);
  expectBox(ExtentsDraw::of(&arc), -s, s, s, 2.0);

  // The same arc through a non-uniform scale is a piece of an ellipse.
  GiTestDrawable scaled([](ZcGiWorldDraw* wd) {
    wd->geometry().pushModelTransform(ZcGeMatrix3d::scaling(ZcGeScale3d(3, 0.5, 1)));
    wd->geometry().circle(ZcGePoint3d(0, 0, 0), 2.0, ZcGeVector3d::kZAxis);
    return true;
  });
  expectBox(ExtentsDraw::of(&scaled), -6, -1, 6, 1);

  // A tilted circle (normal along X) spans y and z, not x.
  GiTestDrawable tilted([](ZcGiWorldDraw* wd) {
    wd->geometry().circle(ZcGePoint3d(1, 0, 0), 1.0, ZcGeVector3d::kXAxis);
    return true;
  });
  const ZcDbExtents t = ExtentsDraw::of(&tilted);
  EXPECT_NEAR(t.maxPoint().x - t.minPoint().x, 0.0, 1e-12);
  EXPECT_NEAR(t.maxPoint().z - t.minPoint().z, 2.0, 1e-12);
}

TEST(ExtentsDraw, TransformsDeclaredExtentsAndWhatAddsNothing) {
  GiTestDrawable d([](ZcGiWorldDraw* wd) {
    ZcGiWorldGeometry& g = wd->geometry();
    g.pushModelTransform(ZcGeMatrix3d::translation(ZcGeVector3d(100, 0, 0)));
    const ZcGePoint3d p[2] = {{0, 0, 0}, {1, 2, 0}};
    g.polyline(2, p);
    g.popModelTransform();
    g.xline(ZcGePoint3d(-1000, 0, 0), ZcGePoint3d(0, 1, 0));  // infinite: no extents
    g.polyline(1, p);                                          // one point: nothing
    ZcGePoint3d box[2] = {{100, -5, 0}, {101, -4, 0}};
    g.setExtents(box);
    return true;
  });
  expectBox(ExtentsDraw::of(&d), 100, -5, 101, 2);

  GiTestDrawable nothing([](ZcGiWorldDraw*) { return true; });
  EXPECT_TRUE(ExtentsDraw::of(&nothing).isEmpty());
}

TEST(TessellatingDraw, ClipBoundaryCutsChainsRingsLinesAndTexts) {
  Collect sink;
  kxp::TessellatingDraw draw(sink);
  ZcGiWorldGeometry& g = draw.geometry();
  ZcGiClipBoundary square;
  square.m_vNormal = ZcGeVector3d::kZAxis;
  square.m_aptPoints.append(ZcGePoint2d(0, 0));
  square.m_aptPoints.append(ZcGePoint2d(10, 10));  // two points: a rectangle
  ASSERT_TRUE(g.pushClipBoundary(&square));

  const ZcGePoint3d across[3] = {{-5, 5, 0}, {15, 5, 0}, {15, 20, 0}};
  g.polyline(3, across);
  ASSERT_EQ(sink.chains.size(), 1u);
  ASSERT_EQ(sink.chains[0].size(), 2u);
  EXPECT_TRUE(sink.chains[0][0].isEqualTo(ZcGePoint3d(0, 5, 0)));
  EXPECT_TRUE(sink.chains[0][1].isEqualTo(ZcGePoint3d(10, 5, 0)));

  draw.subEntityTraits().setFillType(kZcGiFillAlways);
  const ZcGePoint3d big[4] = {{5, 5, 0}, {20, 5, 0}, {20, 20, 0}, {5, 20, 0}};
  g.polygon(4, big);
  ASSERT_EQ(sink.rings.size(), 1u);
  EXPECT_NEAR(area(sink.rings[0]), 25.0, 1e-9);  // the overlap [5,10]x[5,10]

  g.xline(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0));  // the diagonal, cut to the square
  ASSERT_EQ(sink.chains.size(), 2u);
  EXPECT_NEAR(sink.chains[1][0].distanceTo(sink.chains[1][1]), 10 * std::sqrt(2.0), 1e-9);
  EXPECT_EQ(sink.lines, 0);

  g.text(ZcGePoint3d(1, 1, 0), ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, 1.0, 1.0, 0.0, L"in");
  g.text(ZcGePoint3d(8, 1, 0), ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, 1.0, 1.0, 0.0, L"crossing");
  EXPECT_EQ(sink.texts.size(), 1u);

  // A concave boundary (an L shape) splits a line into two runs.
  g.popClipBoundary();
  ZcGiClipBoundary ell;
  ell.m_vNormal = ZcGeVector3d::kZAxis;
  for (auto p : {ZcGePoint2d(0, 0), ZcGePoint2d(10, 0), ZcGePoint2d(10, 2), ZcGePoint2d(2, 2), ZcGePoint2d(2, 10),
                 ZcGePoint2d(0, 10)}) {
    ell.m_aptPoints.append(p);
  }
  ASSERT_TRUE(g.pushClipBoundary(&ell));
  sink.chains.clear();
  const ZcGePoint3d diag[2] = {{-1, 11, 0}, {11, -1, 0}};
  g.polyline(2, diag);
  EXPECT_EQ(sink.chains.size(), 2u);
}

TEST(TessellatingDraw, ShellFaceListsNeverReadPastTheirEnd) {
  // Deterministic mutations of a face list (counts, holes, indices): no crash,
  // and every drawn point is one of the vertices.
  const ZcGePoint3d verts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const Adesk::Int32 seed[] = {4, 0, 1, 2, 3, -3, 0, 1, 2, 3, 1, 2, 3};
  std::uint32_t state = 7;
  for (int round = 0; round < 3000; ++round) {
    std::vector<Adesk::Int32> faces(std::begin(seed), std::end(seed));
    for (int k = 0; k < 3; ++k) {
      state = state * 1103515245u + 12345u;
      const std::size_t pos = (state >> 8) % faces.size();
      state = state * 1103515245u + 12345u;
      const Adesk::Int32 pool[] = {0, 1, 3, 4, 5, -1, -7, 100, 2147483647, -2147483647 - 1};
      faces[pos] = pool[(state >> 8) % 10];
    }
    Collect sink;
    kxp::TessellatingDraw draw(sink);
    if (round % 2) draw.subEntityTraits().setFillType(kZcGiFillAlways);
    const Adesk::UInt32 size = static_cast<Adesk::UInt32>((state >> 4) % (faces.size() + 1));
    draw.geometry().shell(4, verts, size, faces.data());
    for (const auto& c : sink.chains) {
      for (const ZcGePoint3d& p : c) EXPECT_TRUE(p.x == 0 || p.x == 1);
    }
    for (const auto& r : sink.rings) EXPECT_GE(r.size(), 3u);
  }
}

// An entity that does not answer its own extents has those of its drawing:
// the box of the geometry it places, its viewport drawing included.
TEST(EntityExtents, AnEntityWithoutItsOwnAnswerHasTheExtentsOfItsDrawing) {
  GiTestShape shape(
      [](ZcGiWorldDraw* wd) {
        const ZcGePoint3d p[3] = {{-3, 1, 0}, {7, 4, 2}, {2, -6, 0}};
        wd->geometry().polyline(3, p);
        wd->geometry().circle(ZcGePoint3d(10, 0, 0), 1.5, ZcGeVector3d::kZAxis);
        return false;  // the viewport drawing follows
      },
      [](ZcGiViewportDraw* vd) {
        const ZcGePoint3d q[2] = {{0, 0, -1}, {0, 9, 0}};
        vd->geometry().polyline(2, q);
      });
  ZcDbExtents got;
  ASSERT_EQ(shape.getGeomExtents(got), Zcad::eOk);
  expectBox(got, -3, -6, 11.5, 9);
  EXPECT_DOUBLE_EQ(got.minPoint().z, -1.0);
  EXPECT_DOUBLE_EQ(got.maxPoint().z, 2.0);
}

TEST(EntityExtents, NothingDrawnAndADrawingThatAsksAgainGiveNoExtents) {
  ZcDbExtents got;
  GiTestShape nothing([](ZcGiWorldDraw*) { return true; });
  EXPECT_EQ(nothing.getGeomExtents(got), Zcad::eInvalidExtents);

  // Infinite lines have no extents either.
  GiTestShape ray([](ZcGiWorldDraw* wd) { return wd->geometry().ray(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)), true; });
  EXPECT_EQ(ray.getGeomExtents(got), Zcad::eInvalidExtents);

  // A drawing that sizes itself by its own extents is measured once: the
  // inner question gets none, and what was drawn still counts.
  int inner = -1;
  GiTestShape* self = nullptr;
  GiTestShape selfSized([&](ZcGiWorldDraw* wd) {
    ZcDbExtents mine;
    inner = self->getGeomExtents(mine);
    const ZcGePoint3d p[2] = {{1, 2, 0}, {4, 8, 0}};
    wd->geometry().polyline(2, p);
    return true;
  });
  self = &selfSized;
  ASSERT_EQ(selfSized.getGeomExtents(got), Zcad::eOk);
  EXPECT_EQ(inner, Zcad::eInvalidExtents);
  expectBox(got, 1, 2, 4, 8);
  // Asked again from outside, the entity is measured afresh.
  inner = -1;
  ASSERT_EQ(selfSized.getGeomExtents(got), Zcad::eOk);
  EXPECT_EQ(inner, Zcad::eInvalidExtents);
}
