// Proxy graphics of drawings made with the host's entities: lightweight
// polylines drawn through pline() (as the leaders of the system draw their
// line, arrow and shelf) reach the captured commands as their lines and
// arcs, also when the polyline is a temporary of the drawing call.
#include <gi/ProxyGraphics.h>

#include <cstring>

#include <dbent/Polyline.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>

#include "CurveTestSupport.h"

namespace {

// An entity that draws a polyline of a straight segment and a half circle
// (bulge 1) through pline(): its own, or one made inside worldDraw.
class PlineShape : public ZcDbEntity {
public:
  explicit PlineShape(bool temporary) : mTemporary(temporary) { fill(mOwn); }

  bool worldDraw(ZcGiWorldDraw* wd) override {
    if (!mTemporary) return wd->geometry().pline(mOwn);
    ZcDbPolyline local;
    fill(local);
    return wd->geometry().pline(local);
  }

private:
  static void fill(ZcDbPolyline& p) {
    p.addVertexAt(0, ZcGePoint2d(0, 0), 0.0);
    p.addVertexAt(1, ZcGePoint2d(4, 0), 1.0);
    p.addVertexAt(2, ZcGePoint2d(8, 0), 0.0);
  }
  bool mTemporary;
  ZcDbPolyline mOwn;
};

std::int32_t I32(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t u = 0;
  for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(b.at(at + k)) << (8 * k);
  return static_cast<std::int32_t>(u);
}
double Real(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint64_t u = 0;
  for (int k = 0; k < 8; ++k) u |= static_cast<std::uint64_t>(b.at(at + k)) << (8 * k);
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

TEST(PlineProxyGraphicsTest, PolylinesDrawnThroughPlineAreCapturedAsLinesAndArcs) {
  for (bool temporary : {false, true}) {
    SCOPED_TRACE(temporary ? "temporary polyline" : "the entity's polyline");
    PlineShape shape(temporary);
    std::vector<std::uint8_t> b;
    ASSERT_TRUE(kxp::CaptureProxyGraphics(&shape, b));
    // The drawing commands after the header (the traits commands left
    // out): the line (polyline, 6) from (0,0) to (4,0), then the arc (4)
    // about (6,0) of radius 2 sweeping half a turn.
    std::vector<std::pair<int, std::size_t>> cmds;
    for (std::size_t at = 8; at < b.size(); at += static_cast<std::size_t>(I32(b, at)))
      if (I32(b, at + 4) < 14 || I32(b, at + 4) == 36) cmds.emplace_back(I32(b, at + 4), at + 8);
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].first, 6);
    EXPECT_EQ(I32(b, cmds[0].second), 2);
    EXPECT_EQ(Real(b, cmds[0].second + 4 + 24), 4.0);
    EXPECT_EQ(cmds[1].first, 4);
    EXPECT_NEAR(Real(b, cmds[1].second), 6.0, 1e-12);
    EXPECT_NEAR(Real(b, cmds[1].second + 24), 2.0, 1e-12);
    EXPECT_NEAR(std::fabs(Real(b, cmds[1].second + 80)), 3.14159265358979323846, 1e-12);
  }
}

}  // namespace
