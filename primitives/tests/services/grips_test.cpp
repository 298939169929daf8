// Grip glyphs: point tables, drawing order and traits.
#include <primitives/KxObGrips.h>

#include <db/AdsDefs.h>
#include <ed/SysVars.h>
#include <gi/RecordingDraw.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Draws grip glyphs through kxobGripWorldDraw into a recording draw and compares the captured
// calls with corner offsets held in a table. A table row gives the glyph number, its corners
// relative to the grip point and the elevation rule, and the tests scale and place those corners
// themselves to get the expected points. The fixture gives the three grip colour variables
// different values before each test, so a recorded colour shows which variable was read, and
// resets the session afterwards. Circles, turned directions, draw types and glyph numbers outside
// the range are covered by tests of their own.
struct Offset {
  double dx, dy;
};

struct GlyphCase {
  int glyph;
  // True for glyphs 6 to 10, which are expected at z = 0 whatever the z of the grip point.
  bool atZeroElevation;
  // The order counts: shell points and outline edges are compared index by index.
  std::vector<Offset> offsets;  // from the grip point, for size 1 and direction +Y
};

// Worked by hand from the glyph shapes with u = (0, 1), p = (-1, 0), s = 1.
const std::vector<GlyphCase>& Cases() {
  // Glyph 1 has no row because it is a circle without corners.
  static const std::vector<GlyphCase> cases = {
      {0, false, {{-1.1, 1.1}, {-1.1, -1.1}, {1.1, -1.1}, {1.1, 1.1}}},
      {2, false, {{0, 1.4}, {-1.4, 0}, {0, -1.4}, {1.4, 0}}},
      {3, false, {{-1.3, -1.3}, {0, 1.3}, {1.3, -1.3}}},
      {4, false, {{-1.1, -0.55}, {0, 2.31}, {1.1, -0.55}}},
      {5, false, {{-1, 0}, {0, 2.6}, {1, 0}, {0, -2.6}}},
      {6, true, {{-2, 0}, {0, 1}, {2, 0}, {0, -1}}},
      {7, true, {{-1.2, -1.2}, {-1.2, 1.2}, {1.2, 1.2}}},
      {8, true, {{-1.2, 1.2}, {-1.2, -1.2}, {1.2, -1.2}}},
      {9, true, {{-1.2, 1.2}, {1.2, 1.2}, {1.2, -1.2}}},
      {10, true, {{1.2, 1.2}, {1.2, -1.2}, {-1.2, -1.2}}},
      {11, false, {{-0.55, -1.1}, {0.55, -1.1}, {0.55, 1.1}, {-0.55, 1.1}}},
  };
  return cases;
}

// A failed ASSERT returns from this function only, so SetUp still goes on to the next variable.
void SetShortVar(const wchar_t* name, short value) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = value;
  ASSERT_EQ(zcedSetVar(name, &rb), RTNORM) << name;
}

class GripsTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetShortVar(L"GRIPCOLOR", 3);
    SetShortVar(L"GRIPHOVER", 4);
    SetShortVar(L"GRIPHOT", 5);
  }
  void TearDown() override { kxp::ResetSessionVariables(); }

  static bool Draw(kxp::RecordingDraw& rec, int glyph, const ZcGePoint3d& g, double size, const ZcGeVector2d& dir,
                   int drawType = 0) {
    return kxobGripWorldDraw(glyph, g, &rec, ZcDbObjectId::kNull, drawType, nullptr, size, dir);
  }
};

TEST_F(GripsTest, GlyphShellsMatchTheShapeTablesAndAreOutlinedEdgeByEdge) {
  const ZcGePoint3d g(10, 20, 5);
  const double size = 2.0;
  for (const GlyphCase& c : Cases()) {
    SCOPED_TRACE(c.glyph);
    kxp::RecordingDraw rec;
    ASSERT_TRUE(Draw(rec, c.glyph, g, size, ZcGeVector2d(0, 7)));  // any length: only the direction counts
    const int n = static_cast<int>(c.offsets.size());
    // One shell plus one polyline per corner. This is an ASSERT because the indexing below relies
    // on the count.
    ASSERT_EQ(rec.calls().size(), static_cast<size_t>(1 + n));

    const kxp::RecordedCall& shell = rec.calls()[0];
    ASSERT_EQ(shell.kind, kxp::GiCall::Shell);
    ASSERT_EQ(shell.points.size(), static_cast<size_t>(n));
    // Braces make a single element holding n, where parentheses would make n zeros. Four corners
    // give {4, 0, 1, 2, 3}: the corner count, then the indices.
    std::vector<Adesk::Int32> faces{n};
    for (int i = 0; i < n; ++i) faces.push_back(i);
    EXPECT_EQ(shell.faceList, faces);
    EXPECT_EQ(shell.traits.fillType, kZcGiFillAlways);
    EXPECT_DOUBLE_EQ(shell.traits.thickness, 3.0);
    EXPECT_EQ(shell.traits.colorIndex(), 3);

    const double z = c.atZeroElevation ? 0.0 : g.z;
    for (int i = 0; i < n; ++i) {
      // Glyph 2 has (0, 1.4) as its first corner, so size 2 at (10, 20, 5) expects (10, 22.8, 5).
      const ZcGePoint3d want(g.x + size * c.offsets[i].dx, g.y + size * c.offsets[i].dy, z);
      EXPECT_TRUE(shell.points[i].distanceTo(want) < 1e-9)
          << i << ": " << shell.points[i].x << "," << shell.points[i].y << "," << shell.points[i].z;
    }
    for (int i = 0; i < n; ++i) {
      const kxp::RecordedCall& edge = rec.calls()[1 + i];
      ASSERT_EQ(edge.kind, kxp::GiCall::Polyline);
      ASSERT_EQ(edge.points.size(), 2u);
      EXPECT_TRUE(edge.points[0].isEqualTo(shell.points[i]));
      // The modulo closes the outline: with three corners the last edge runs from point 2 back to
      // point 0.
      EXPECT_TRUE(edge.points[1].isEqualTo(shell.points[(i + 1) % n]));
      // The outline keeps colour 250 whatever the grip colour, and fill and thickness must no
      // longer be those of the shell.
      EXPECT_EQ(edge.traits.colorIndex(), 250);
      EXPECT_EQ(edge.traits.fillType, kZcGiFillNever);
      EXPECT_DOUBLE_EQ(edge.traits.thickness, 0.0);
    }
  }
}

TEST_F(GripsTest, CircleGlyphIsFilledThenOutlined) {
  kxp::RecordingDraw rec;
  const ZcGePoint3d g(1, 2, 3);
  ASSERT_TRUE(Draw(rec, 1, g, 0.5, ZcGeVector2d(1, 0), 2));
  ASSERT_EQ(rec.calls().size(), 2u);
  for (const kxp::RecordedCall& c : rec.calls()) {
    ASSERT_EQ(c.kind, kxp::GiCall::Circle);
    EXPECT_TRUE(c.points[0].isEqualTo(g));
    // The radius is 1.2 times the size: 0.5 gives 0.6.
    EXPECT_DOUBLE_EQ(c.radius, 0.6);
    EXPECT_TRUE(c.normal.isEqualTo(ZcGeVector3d::kZAxis));
  }
  EXPECT_EQ(rec.calls()[0].traits.colorIndex(), 5);  // hot grip
  EXPECT_EQ(rec.calls()[0].traits.fillType, kZcGiFillAlways);
  EXPECT_EQ(rec.calls()[1].traits.colorIndex(), 250);
  EXPECT_EQ(rec.calls()[1].traits.fillType, kZcGiFillNever);
}

// Turning the direction turns the directed glyphs about the grip point and
// leaves the axis-bound ones (3, 7 to 10) as they are.
TEST_F(GripsTest, DirectionTurnsOnlyTheDirectedGlyphs) {
  const ZcGePoint3d g(-4, 6, 1.5);
  const double angle = 0.7;
  const ZcGeVector2d base(0, 1);
  // The base direction (0, 1) rotated counter-clockwise by the angle.
  const ZcGeVector2d turned(-std::sin(angle), std::cos(angle));
  for (int glyph : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
    SCOPED_TRACE(glyph);
    kxp::RecordingDraw a, b;
    Draw(a, glyph, g, 1.3, base);
    // The factor 5 changes only the length, which must not affect the points.
    Draw(b, glyph, g, 1.3, turned * 5.0);
    const auto& pa = a.calls()[0].points;
    const auto& pb = b.calls()[0].points;
    ASSERT_EQ(pa.size(), pb.size());
    const bool fixed = glyph == 3 || (glyph >= 7 && glyph <= 10);
    for (size_t i = 0; i < pa.size(); ++i) {
      // Copying the whole point keeps its z, so the glyphs drawn at zero elevation need no special
      // case here.
      ZcGePoint3d want = pa[i];
      if (!fixed) {
        const double dx = pa[i].x - g.x, dy = pa[i].y - g.y;
        want.x = g.x + dx * std::cos(angle) - dy * std::sin(angle);
        want.y = g.y + dx * std::sin(angle) + dy * std::cos(angle);
      }
      EXPECT_TRUE(pb[i].distanceTo(want) < 1e-9) << i;
    }
  }
}

TEST_F(GripsTest, ColourFollowsTheDrawType) {
  // Draw types 0, 1 and 2 take the values SetUp stored in GRIPCOLOR, GRIPHOVER and GRIPHOT.
  for (auto [type, colour] : std::vector<std::pair<int, int>>{{0, 3}, {1, 4}, {2, 5}}) {
    kxp::RecordingDraw rec;
    Draw(rec, 0, ZcGePoint3d::kOrigin, 1, ZcGeVector2d(1, 0), type);
    EXPECT_EQ(rec.calls()[0].traits.colorIndex(), colour) << type;
  }
  // The drag image reads no variable: the colour stays what the draw had.
  kxp::RecordingDraw rec;
  rec.traits().setColor(77);
  Draw(rec, 0, ZcGePoint3d::kOrigin, 1, ZcGeVector2d(1, 0), 3);
  EXPECT_EQ(rec.calls()[0].traits.colorIndex(), 77);
}

TEST_F(GripsTest, GlyphOutOfRangeOnlySetsTheFillTraits) {
  // 12 and -1 lie just outside the valid range 0 to 11.
  for (int glyph : {12, -1, 1000}) {
    kxp::RecordingDraw rec;
    // The call still reports true, and draw type 1 leaves the hover colour 4 in the traits.
    EXPECT_TRUE(Draw(rec, glyph, ZcGePoint3d(1, 1, 1), 1, ZcGeVector2d(1, 0), 1));
    EXPECT_TRUE(rec.calls().empty());
    EXPECT_EQ(rec.subEntityTraits().fillType(), kZcGiFillAlways);
    EXPECT_DOUBLE_EQ(rec.subEntityTraits().thickness(), 3.0);
    EXPECT_EQ(rec.subEntityTraits().color(), 4);
  }
  EXPECT_TRUE(kxobGripWorldDraw(0, ZcGePoint3d::kOrigin, nullptr, ZcDbObjectId::kNull, 0, nullptr, 1,
                                ZcGeVector2d(1, 0)));
}

}  // namespace
