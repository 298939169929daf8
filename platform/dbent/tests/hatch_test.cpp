// The hatch: pattern lines cut by the loops (count, spacing, islands,
// dashes, styles), areas against closed forms, drawing, transformation,
// explode, and filing (DWG and DXF round trips, corrupted data, a drawing
// with hatches and a wipeout that ezdxf opens and audits, a picture).
#include <win/testing/ExternalProgram.h>
#include <win/testing/ScratchFolder.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <db/SupportFiles.h>
#include <dbent/Hatch.h>
#include <dbent/HatchPattern.h>
#include <db/LinetypeFile.h>
#include <dbent/Circle.h>
#include <dbent/Leader.h>
#include <dbent/Polyline.h>
#include <dbent/Solid.h>
#include <dbent/Line.h>
#include <dbent/Wipeout.h>
#include <db/testing/BlockContents.h>
#include <ge/CircArc2d.h>
#include <ge/EllipArc2d.h>
#include <ge/LinearEnt2d.h>
#include <ge/NurbCurve2d.h>
#include <gi/RecordingDraw.h>
#include <gi/Renderer.h>
#include <mfc/Utf16.h>
#include <rx/ModuleLoader.h>

#include "CurveTestSupport.h"

// Builds hatches from small loops with known geometry and compares lines, areas, extents, drawing
// calls and pixels with values worked out by hand. Loops come from a few point and number
// builders, and the evaluated lines are read back as pairs of end points. For filing, a hatch is
// reduced to a flat list of numbers before and after the trip, and the two lists are compared
// within a tolerance. Patterns from files are parsed, written into a hatch's DXF groups and read
// in again, so they take the same way in as a drawing. Lines are often read without an explicit
// evaluation, so a changed hatch has to bring them up to date on demand.
extern char** environ;

namespace fs = std::filesystem;
using kxp::GiCall;
using kxtest::Near;

namespace {

// Used as a factor of the pattern scale: a spacing of 3.175 in the file at scale 8 * kInch becomes
// 3.175 * 8 / 25.4 = 1, which gives the round spacings the tests count on.
constexpr double kInch = 1.0 / 25.4;  // the shipped patterns are drawn in millimetres

ZcGePoint2dArray pts(std::initializer_list<ZcGePoint2d> list) {
  ZcGePoint2dArray a;
  for (const auto& p : list) a.append(p);
  return a;
}
ZcGeDoubleArray nums(std::initializer_list<double> list) {
  ZcGeDoubleArray a;
  for (double d : list) a.append(d);
  return a;
}
// Corners run counter-clockwise from the lower left and the first one isn't repeated, so the loop
// has to close itself.
ZcGePoint2dArray square(double x0, double y0, double side) {
  return pts({{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}});
}

// a[i] and b[i] are the two ends of line i. Which end comes first isn't relied on; the tests take
// the smaller or larger coordinate.
struct Lines {
  ZcGePoint2dArray a, b;
};
// EXPECT is used because the function returns a value and googletest's ASSERT macros need a void
// one; a failure is recorded and the arrays are returned as they are.
Lines linesOf(const ZcDbHatch& h) {
  Lines l;
  EXPECT_EQ(h.getHatchLinesData(l.a, l.b), Zcad::eOk);
  return l;
}

// Even-odd test: the result flips for each edge that crosses the horizontal through p to its
// right. Comparing both ends with > counts a shared vertex once, and it rules out horizontal
// edges, so the division by the difference in y can't be by zero.
bool inside(const ZcGePoint2dArray& poly, const ZcGePoint2d& p) {
  bool in = false;
  for (int i = 0, j = poly.length() - 1; i < poly.length(); j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < poly[i].x + (p.y - poly[i].y) * (poly[j].x - poly[i].x) / (poly[j].y - poly[i].y))
      in = !in;
  return in;
}

TEST(Hatch, UserLinesOnASquareHaveTheExpectedCountAndSpacing) {
  // Square (0.5, 0.5)-(10.5, 10.5); horizontal lines 1 apart through the
  // origin: y = 1 .. 10, each across the whole square.
  ZcDbHatch h;
  ASSERT_EQ(h.appendLoop(ZcDbHatch::kExternal, square(0.5, 0.5, 10), ZcGeDoubleArray()), Zcad::eOk);
  ASSERT_EQ(h.setPattern(ZcDbHatch::kUserDefined, L"_USER"), Zcad::eOk);
  ASSERT_EQ(h.setPatternSpace(1.0), Zcad::eOk);
  ASSERT_EQ(h.evaluateHatch(), Zcad::eOk);
  const Lines l = linesOf(h);
  ASSERT_EQ(l.a.length(), 10);
  std::vector<double> ys;
  for (int i = 0; i < l.a.length(); ++i) {
    EXPECT_NEAR(l.a[i].y, l.b[i].y, 1e-12);
    EXPECT_NEAR(std::fabs(l.b[i].x - l.a[i].x), 10.0, 1e-9);
    EXPECT_NEAR(std::min(l.a[i].x, l.b[i].x), 0.5, 1e-9);
    ys.push_back(l.a[i].y);
  }
  // The order in which lines are produced isn't part of the contract, so the heights are sorted
  // before being compared with 1 to 10.
  std::sort(ys.begin(), ys.end());
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(ys[i], i + 1.0, 1e-9);

  // Double crosses them with vertical lines x = 1 .. 10; an angle of 90
  // degrees with double gives the same set turned.
  ASSERT_EQ(h.setPatternDouble(true), Zcad::eOk);
  // Nothing is evaluated by hand after this change; the counts that follow have to come from the
  // new settings.
  EXPECT_EQ(h.numPatternDefinitions(), 2);
  EXPECT_EQ(h.numHatchLines(), 20);
  // Half the spacing: 20 lines per family.
  ASSERT_EQ(h.setPatternSpace(0.5), Zcad::eOk);
  // At 0.5 apart the heights 0.5, 1.0 ... 10.5 are 21 values, the first and last of them on the
  // square's edges. The expected 20 per family means that only one of the two edge lines counts.
  EXPECT_EQ(h.numHatchLines(), 40);
}

TEST(Hatch, Ansi31LeavesTheHoleEmptyAndCoversTheRest) {
  // 20 x 20 square with a 8 x 8 hole; ANSI31 at scale 8: 45-degree lines
  // 1 apart.
  ZcDbHatch h;
  const ZcGePoint2dArray outer = square(0, 0, 20), hole = square(6, 6, 8);
  ASSERT_EQ(h.appendLoop(ZcDbHatch::kExternal, outer, ZcGeDoubleArray()), Zcad::eOk);
  ASSERT_EQ(h.appendLoop(ZcDbHatch::kDefault, hole, ZcGeDoubleArray()), Zcad::eOk);
  ASSERT_EQ(h.setPattern(ZcDbHatch::kPreDefined, L"ansi31"), Zcad::eOk);
  // The pattern was asked for in lower case; the lookup ignores case and the hatch takes the name
  // as the file spells it.
  EXPECT_STREQ(h.patternName(), L"ANSI31");
  ASSERT_EQ(h.setPatternScale(8.0 * kInch), Zcad::eOk);
  ASSERT_EQ(h.evaluateHatch(), Zcad::eOk);
  const Lines l = linesOf(h);
  ASSERT_GT(l.a.length(), 30);
  double total = 0.0;
  for (int i = 0; i < l.a.length(); ++i) {
    const ZcGeVector2d d = l.b[i] - l.a[i];
    total += d.length();
    EXPECT_NEAR(std::fabs(d.x), std::fabs(d.y), 1e-9);  // 45 degrees
    // Each piece runs inside the outer square and outside the hole.
    for (double t : {0.01, 0.5, 0.99}) {
      // Samples at 1, 50 and 99 percent stay off the ends, which lie on the boundary itself, where
      // the inside test may go either way.
      const ZcGePoint2d p = l.a[i] + d * t;
      EXPECT_TRUE(inside(outer, p) && !inside(hole, p)) << p.x << ", " << p.y;
    }
  }
  // Lines 1 apart cover the hatched area (400 - 64) with length area / 1,
  // up to the rounding of the first and last line.
  EXPECT_NEAR(total, 336.0, 336.0 * 0.02);
  // The area comes from the loops and has to be exact to rounding, while the summed line length
  // above only comes within 2 percent of it.
  double area = 0;
  ASSERT_EQ(h.getArea(area), Zcad::eOk);
  EXPECT_NEAR(area, 336.0, 1e-9);
}

TEST(Hatch, AreaOfLoopsWithBulgesAndCurvedEdgesMatchesClosedForms) {
  // Each row builds its loops in a function, so polyline and edge loops can share one table with
  // their closed-form area.
  struct Case {
    const char* what;
    std::function<void(ZcDbHatch&)> build;
    double area;
  };
  const double r = 5;
  // A bulge is the tangent of a quarter of the arc's angle: 1 is a half circle, and positive
  // values run counter-clockwise. The clockwise rectangle therefore needs -1 for its half circles
  // to swell outwards. They sit on sides of length 10, so their radius is 5 and together they add
  // a whole disc of pi * 25 to the 40.
  std::vector<Case> cases = {
      {"disc of two half circles (bulges 1, 1)",
       [&](ZcDbHatch& h) { h.appendLoop(0, pts({{-r, 0}, {r, 0}, {-r, 0}}), nums({1, 1, 0})); }, std::numbers::pi * r * r},
      {"10 x 4 rectangle with half circles on its long sides, clockwise",
       [](ZcDbHatch& h) { h.appendLoop(0, pts({{0, 0}, {0, 4}, {10, 4}, {10, 0}}), nums({0, -1, 0, -1})); },
       40 + std::numbers::pi * 25},
      {"stadium: 10 x 4 rectangle with round ends, counter-clockwise",
       [](ZcDbHatch& h) { h.appendLoop(0, pts({{0, 0}, {10, 0}, {10, 4}, {0, 4}}), nums({0, 1, 0, 1})); },
       40 + std::numbers::pi * 4},
      {"square with a quarter-circle bite (negative bulge)",
       [](ZcDbHatch& h) {
         // tan(pi / 8) is the bulge of a quarter circle. With the minus sign the arc from (4, 2)
         // to (2, 4) bends around the corner (4, 4) and removes a quarter disc of radius 2, which
         // has the area pi.
         const double b = std::tan(std::numbers::pi / 8);
         h.appendLoop(0, pts({{0, 0}, {4, 0}, {4, 2}, {2, 4}, {0, 4}}), nums({0, 0, -b, 0, 0}));
       },
       16 - std::numbers::pi},  // the corner's quarter disc of radius 2 is cut away
      {"edge loop: full circle", [](ZcDbHatch& h) {
         ZcGeCircArc2d c(ZcGePoint2d(3, 4), 2.5);
         ZcGeVoidPointerArray e;
         // The edge array holds the address of a local curve that is gone when the function
         // returns, yet the area is asked for later. The hatch must therefore make its own copy
         // while appending.
         e.append(&c);
         ZcGeIntArray t;
         t.append(ZcDbHatch::kCirArc);
         h.appendLoop(0, e, t);
       },
       std::numbers::pi * 6.25},
      {"edge loop: half ellipse closed by its axis", [](ZcDbHatch& h) {
         ZcGeEllipArc2d el(ZcGePoint2d(0, 0), ZcGeVector2d(1, 1).normal(), ZcGeVector2d(-1, 1).normal(), 6, 2, 0, std::numbers::pi);
         // The line runs from the end of the arc back to its start, so the two edges meet head to
         // tail and close the loop.
         ZcGeLineSeg2d ln(el.endPoint(), el.startPoint());
         ZcGeVoidPointerArray e;
         e.append(&el);
         e.append(&ln);
         ZcGeIntArray t;
         t.append(ZcDbHatch::kEllArc);
         t.append(ZcDbHatch::kLine);
         h.appendLoop(0, e, t);
       },
       std::numbers::pi * 6 * 2 / 2},
      {"a wedge drawn as a figure of eight through its apex: both triangles count",
       [](ZcDbHatch& h) {
         // Both triangles run counter-clockwise: 30 * 2 / 2 = 30 for the right one and 20 * 3 / 2
         // = 30 for the left one, so the expected area is 60.
         h.appendLoop(ZcDbHatch::kPolyline, pts({{0, 0}, {30, 0}, {30, 2}, {0, 0}, {-20, 0}, {-20, -3}, {0, 0}}),
                      ZcGeDoubleArray());
       },
       30 + 30},
      {"disc with a square hole",
       [&](ZcDbHatch& h) {
         // Two vertices are enough for a loop when the bulges give it an area; here both segments
         // are half circles. The square appended next lies inside and is taken off.
         h.appendLoop(0, pts({{-r, 0}, {r, 0}}), nums({1, 1}));
         h.appendLoop(0, square(-1, -1, 2), ZcGeDoubleArray());
       },
       std::numbers::pi * r * r - 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZcDbHatch h;
    c.build(h);
    ASSERT_EQ(h.numLoops() > 0, true);
    double area = 0;
    ASSERT_EQ(h.getArea(area), Zcad::eOk);
    // The tolerance grows with the expected area, so large and small rows are held to the same
    // relative precision.
    EXPECT_NEAR(area, c.area, 1e-9 * c.area);
  }
}

// Extents come from the boundary loops themselves: closed forms for
// straight, bulged and curved loops (curves within the tessellation's
// deviation, 1e-5 of the loops' size), islands inside or not.
TEST(Hatch, ExtentsAreThoseOfTheBoundaryLoops) {
  // lo and hi are the expected corners and tol is the distance each corner may be off; straight
  // loops use 0 and are left with just the 1e-12 added at the comparison.
  struct Case {
    const char* what;
    std::function<void(ZcDbHatch&)> build;
    ZcGePoint3d lo, hi;
    double tol;
  };
  const std::vector<Case> cases = {
      {"square with an island", [](ZcDbHatch& h) {
         h.appendLoop(ZcDbHatch::kExternal, square(2, 3, 10), ZcGeDoubleArray());
         h.appendLoop(0, square(4, 5, 2), ZcGeDoubleArray());
       },
       {2, 3, 0}, {12, 13, 0}, 0.0},
      {"disc of two half circles", [](ZcDbHatch& h) { h.appendLoop(0, pts({{-5, 0}, {5, 0}}), nums({1, 1})); },
       {-5, -5, 0}, {5, 5, 0}, 1.5e-4},
      {"stadium with round ends", [](ZcDbHatch& h) { h.appendLoop(0, pts({{0, 0}, {10, 0}, {10, 4}, {0, 4}}), nums({0, 1, 0, 1})); },
       {-2, 0, 0}, {12, 4, 0}, 1.5e-4},
      {"circle edge beside a far square", [](ZcDbHatch& h) {
         ZcGeCircArc2d c(ZcGePoint2d(3, 4), 2.5);
         ZcGeVoidPointerArray e;
         e.append(&c);
         ZcGeIntArray t;
         t.append(ZcDbHatch::kCirArc);
         h.appendLoop(0, e, t);
         // Two separate loops set different sides: the circle gives x = 3 - 2.5 = 0.5 and y = 4 +
         // 2.5 = 6.5, the far square x = 21 and y = -10.
         h.appendLoop(0, square(20, -10, 1), ZcGeDoubleArray());
       },
       {0.5, -10, 0}, {21, 6.5, 0}, 4e-4},
      {"two hundred islands in a frame", [](ZcDbHatch& h) {
         h.appendLoop(ZcDbHatch::kExternal, square(-1, -1, 202), ZcGeDoubleArray());
         // Multiplying by 37 modulo 199 scatters the islands while keeping them inside the frame:
         // x ends at 199.5 at most and y at 198.5, so the frame alone decides the extents.
         for (int i = 0; i < 200; ++i) h.appendLoop(0, square(i, (i * 37) % 199, 0.5), ZcGeDoubleArray());
       },
       {-1, -1, 0}, {201, 201, 0}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZcDbHatch h;
    c.build(h);
    ZcDbExtents ext;
    ASSERT_EQ(h.getGeomExtents(ext), Zcad::eOk);
    EXPECT_LE(ext.minPoint().distanceTo(c.lo), c.tol + 1e-12);
    EXPECT_LE(ext.maxPoint().distanceTo(c.hi), c.tol + 1e-12);
  }
  ZcDbHatch empty;
  ZcDbExtents ext;
  // Without loops there is nothing to measure, and the call reports that instead of returning an
  // empty box as a success.
  EXPECT_EQ(empty.getGeomExtents(ext), Zcad::eInvalidExtents);
}

// The same three loops are hatched with each style; the area and the lines must agree on which
// rings are filled. Normal alternates (900 - 400 + 100 = 600), outer keeps just the first ring
// (500), and ignore fills everything inside the outermost loop (900).
TEST(Hatch, StylesChooseTheNestedLoops) {
  // Three nested squares of sides 30, 20, 10.
  struct Case {
    ZcDbHatch::HatchStyle style;
    double area;
    bool linesInCentre;
  } cases[] = {{ZcDbHatch::kNormal, 900 - 400 + 100, true},
               {ZcDbHatch::kOuter, 900 - 400, false},
               {ZcDbHatch::kIgnore, 900, true}};
  for (const Case& c : cases) {
    ZcDbHatch h;
    h.appendLoop(ZcDbHatch::kExternal, square(0, 0, 30), ZcGeDoubleArray());
    h.appendLoop(0, square(5, 5, 20), ZcGeDoubleArray());
    h.appendLoop(0, square(10, 10, 10), ZcGeDoubleArray());
    // A user-defined pattern needs no name, so a null pointer is accepted here.
    h.setPattern(ZcDbHatch::kUserDefined, nullptr);
    h.setPatternSpace(0.7);
    ASSERT_EQ(h.setHatchStyle(c.style), Zcad::eOk);
    double area = 0;
    h.getArea(area);
    EXPECT_NEAR(area, c.area, 1e-9);
    // Is the centre (15, 15) between the ends of some hatch line?
    bool hit = false;
    // Lines lie at multiples of 0.7. The nearest to the centre are 21 * 0.7 = 14.7 and 22 * 0.7 =
    // 15.4, both 0.35 away from 15.05, so the window of 0.36 takes in these two and no others. One
    // of them must span x = 15 for a hit.
    const Lines l = linesOf(h);
    for (int i = 0; i < l.a.length(); ++i)
      if (std::fabs(l.a[i].y - 15.05) < 0.36 && std::min(l.a[i].x, l.b[i].x) < 15 && std::max(l.a[i].x, l.b[i].x) > 15)
        hit = true;
    EXPECT_EQ(hit, c.linesInCentre) << c.style;
  }
  ZcDbHatch h;
  // A style value outside the enumeration, as damaged data might hold, is refused with a status.
  EXPECT_EQ(h.setHatchStyle(static_cast<ZcDbHatch::HatchStyle>(7)), Zcad::eInvalidInput);
}

TEST(Hatch, DashesAndDotsFollowThePattern) {
  // DASH at scale 8: horizontal dashes 1 long with gaps of 1, lines 1 apart,
  // each line shifted by 1 along itself.
  ZcDbHatch h;
  h.appendLoop(0, square(0.5, 0.5, 10), ZcGeDoubleArray());
  ASSERT_EQ(h.setPattern(ZcDbHatch::kPreDefined, L"DASH"), Zcad::eOk);
  h.setPatternScale(8 * kInch);
  const Lines l = linesOf(h);
  ASSERT_GT(l.a.length(), 40);
  double total = 0;
  for (int i = 0; i < l.a.length(); ++i) {
    const double len = l.a[i].distanceTo(l.b[i]);
    // Dashes cut by the square's sides are shorter than 1, so only an upper limit holds for all of
    // them.
    EXPECT_LE(len, 1.0 + 1e-9);
    total += len;
    // A whole dash starts at an even position on even lines (y even), at an
    // odd one on odd lines.
    if (len > 1 - 1e-9) {
      // Cut dashes are left out of this check, since they may start at the side of the square, x =
      // 0.5, and say nothing about the phase.
      const double start = std::min(l.a[i].x, l.b[i].x);
      // A whole dash starts at an x with the same parity as its y, so start - y is a multiple of
      // 2; a dash at x = 3 on y = 3 gives 1000 mod 2 = 0. Adding 1000 keeps the argument of fmod
      // positive, and rounding may leave the result just above 0 or just below 2, so both ends are
      // accepted.
      const double phase = std::fmod(start - l.a[i].y + 1000.0, 2.0);
      EXPECT_TRUE(phase < 1e-9 || phase > 2 - 1e-9) << start << " " << l.a[i].y;
    }
  }
  EXPECT_NEAR(total, 50.0, 1.0);  // half of 10 lines of 10

  // DOTS: zero-length lines, reported as such.
  ASSERT_EQ(h.setPattern(ZcDbHatch::kPreDefined, L"DOTS"), Zcad::eOk);
  ASSERT_GT(h.numHatchLines(), 100);
  for (int i = 0; i < h.numHatchLines(); ++i) {
    ZcGePoint2d a, b;
    // A dot comes back through the ordinary line call with both ends equal, so callers need
    // isHatchLineAt to tell it from a real line.
    ASSERT_EQ(h.getHatchLineDataAt(i, a, b), Zcad::eOk);
    EXPECT_TRUE(a.isEqualTo(b));
    EXPECT_FALSE(h.isHatchLineAt(i));
  }
  ZcGePoint2d a, b;
  // The count itself is one past the last valid index.
  EXPECT_EQ(h.getHatchLineDataAt(h.numHatchLines(), a, b), Zcad::eInvalidIndex);
}

TEST(Hatch, PatternDefinitionsAreTurnedAndScaled) {
  ZcDbHatch h;
  ASSERT_EQ(h.setPattern(ZcDbHatch::kPreDefined, L"ANSI31"), Zcad::eOk);
  h.setPatternAngle(std::numbers::pi / 6);
  // The spacing becomes 3.175 * 2 / 25.4 = 0.25. The step is perpendicular to the line, so for the
  // angle a it is 0.25 * (-sin a, cos a), the two values checked below.
  h.setPatternScale(2 * kInch);
  ASSERT_EQ(h.numPatternDefinitions(), 1);
  double angle, bx, by, ox, oy;
  ZcGeDoubleArray dashes;
  ASSERT_EQ(h.getPatternDefinitionAt(0, angle, bx, by, ox, oy, dashes), Zcad::eOk);
  const double a = std::numbers::pi / 4 + std::numbers::pi / 6;  // 75 degrees
  EXPECT_NEAR(angle, a, 1e-12);
  // The step 0.25 across the line, turned with it.
  EXPECT_NEAR(ox, -0.25 * std::sin(a), 1e-12);
  EXPECT_NEAR(oy, 0.25 * std::cos(a), 1e-12);
  EXPECT_EQ(dashes.length(), 0);
  // ANSI33's dashed family is scaled too.
  ASSERT_EQ(h.setPattern(ZcDbHatch::kPreDefined, L"ANSI33"), Zcad::eOk);
  ASSERT_EQ(h.getPatternDefinitionAt(1, angle, bx, by, ox, oy, dashes), Zcad::eOk);
  // Angle and scale survive the change of pattern: the lengths are already scaled although only
  // the name was set again. A positive number is a dash and a negative one a gap.
  ASSERT_EQ(dashes.length(), 2);
  EXPECT_NEAR(dashes[0], 0.25, 1e-12);
  EXPECT_NEAR(dashes[1], -0.125, 1e-12);
  EXPECT_EQ(h.getPatternDefinitionAt(2, angle, bx, by, ox, oy, dashes), Zcad::eInvalidIndex);
  // Unknown names and bad values change nothing.
  EXPECT_EQ(h.setPattern(ZcDbHatch::kPreDefined, L"NO_SUCH"), Zcad::eKeyNotFound);
  // A failed lookup must leave the earlier pattern in place, not a half-set one.
  EXPECT_STREQ(h.patternName(), L"ANSI33");
  EXPECT_EQ(h.setPatternScale(0), Zcad::eInvalidInput);
  EXPECT_EQ(h.setPatternSpace(-1), Zcad::eInvalidInput);
  EXPECT_EQ(h.setPatternAngle(NAN), Zcad::eInvalidInput);
  // The refused zero has not overwritten the scale set at the start of the test.
  EXPECT_DOUBLE_EQ(h.patternScale(), 2 * kInch);
  // SOLID fills: no definitions, no lines.
  ASSERT_EQ(h.setPattern(ZcDbHatch::kPreDefined, L"SOLID"), Zcad::eOk);
  EXPECT_TRUE(h.isSolidFill());
  EXPECT_EQ(h.numPatternDefinitions(), 0);
}

// First come loops that must be refused, then each stored form is read back in the other one.
TEST(Hatch, LoopsAreCheckedAndReadBackInBothForms) {
  ZcDbHatch h;
  EXPECT_EQ(h.appendLoop(0, ZcGePoint2dArray(), ZcGeDoubleArray()), Zcad::eInvalidInput);
  // Four vertices with two bulges don't match. An empty bulge array, used throughout these tests,
  // stands for straight segments.
  EXPECT_EQ(h.appendLoop(0, square(0, 0, 1), nums({1, 2})), Zcad::eInvalidInput);
  EXPECT_EQ(h.appendLoop(0, pts({{0, 0}, {NAN, 1}, {1, 1}}), ZcGeDoubleArray()), Zcad::eInvalidInput);
  ZcGeLineSeg2d seg(ZcGePoint2d(0, 0), ZcGePoint2d(1, 0));
  ZcGeVoidPointerArray e;
  e.append(&seg);
  ZcGeIntArray wrongType;
  // The type code has to agree with the curve behind the pointer; a line segment announced as a
  // circular arc is refused.
  wrongType.append(ZcDbHatch::kCirArc);
  EXPECT_EQ(h.appendLoop(0, e, wrongType), Zcad::eInvalidInput);
  // None of the refused loops may have been stored in part.
  EXPECT_EQ(h.numLoops(), 0);

  // The system's switch wedge: O, B, C, O with the first point repeated.
  ASSERT_EQ(h.appendLoop(ZcDbHatch::kPolyline, pts({{0, 0}, {30, 0}, {30, 2}, {0, 0}}), nums({0, 0, 0})), Zcad::eOk);
  double area = 0;
  h.getArea(area);
  EXPECT_NEAR(area, 30.0, 1e-12);
  std::int32_t type = 0;
  ZcGePoint2dArray v;
  ZcGeDoubleArray b;
  ASSERT_EQ(h.getLoopAt(0, type, v, b), Zcad::eOk);
  EXPECT_TRUE(type & ZcDbHatch::kPolyline);
  // Three bulges were given for four points, one per segment, which is accepted because the last
  // point repeats the first. On reading back there is one bulge for each stored vertex, and the
  // repeated point is kept.
  EXPECT_EQ(v.length(), 4);
  EXPECT_EQ(b.length(), 4);
  // The edge form of a polyline loop with an arc: a line and an arc whose
  // ends are the vertices.
  ZcDbHatch g;
  // Bulge i belongs to the segment from vertex i to the next one, and the last vertex leads back
  // to the first. So (0, 0) to (4, 0) is a line and the way back is a half circle of diameter 4.
  g.appendLoop(0, pts({{0, 0}, {4, 0}}), nums({0, 1}));
  ZcGeVoidPointerArray edges;
  ZcGeIntArray types;
  ASSERT_EQ(g.getLoopAt(0, type, edges, types), Zcad::eOk);
  ASSERT_EQ(types.length(), 2);
  EXPECT_EQ(types[0], ZcDbHatch::kLine);
  EXPECT_EQ(types[1], ZcDbHatch::kCirArc);
  // The edges come back as void pointers; the type code at the same index says which class to cast
  // to, so it is checked first.
  const auto* arc = static_cast<const ZcGeCircArc2d*>(edges[1]);
  EXPECT_NEAR(arc->radius(), 2.0, 1e-12);
  EXPECT_TRUE(arc->evalPoint(arc->startAng()).isEqualTo(ZcGePoint2d(4, 0)));
  // An edge loop of a line and an arc in polyline form.
  ZcGeCircArc2d half(ZcGePoint2d(2, 0), 2, 0, std::numbers::pi);  // (4,0) -> (0,0) counter-clockwise
  ZcGeLineSeg2d base(ZcGePoint2d(0, 0), ZcGePoint2d(4, 0));
  ZcGeVoidPointerArray e2;
  e2.append(&base);
  e2.append(&half);
  ZcGeIntArray t2;
  t2.append(ZcDbHatch::kLine);
  t2.append(ZcDbHatch::kCirArc);
  ASSERT_EQ(g.appendLoop(0, e2, t2), Zcad::eOk);
  ASSERT_EQ(g.getLoopAt(1, type, v, b), Zcad::eOk);
  ASSERT_EQ(v.length(), 2);
  // The second vertex, (4, 0), starts the arc. It spans 180 degrees, and tan(180 / 4) = 1.
  EXPECT_NEAR(b[1], 1.0, 1e-12);
  EXPECT_EQ(g.removeLoopAt(5), Zcad::eInvalidIndex);
  EXPECT_EQ(g.removeLoopAt(0), Zcad::eOk);
  EXPECT_EQ(g.numLoops(), 1);
}

// A pattern hatch with more lines than a drawing draws shows as its filled
// area, and the host hears of it once; one line fewer still draws its lines.
// The counts come from the geometry: horizontal lines 1 apart through the
// origin over the square (0.5, 0.5)-(n + 0.5, n + 0.5) are y = 1 .. n.
TEST(Hatch, TooManyLinesDrawSolidWithOneMessage) {
  std::vector<std::wstring> told;
  // The sink collects messages into a local list, so the previous sink is put back at the end of
  // the test.
  const kxp::HostMessageSink old = kxp::SetHostMessageSink([&](const std::wstring& t) { told.push_back(t); });
  struct Case {
    const char* what;
    int side;        // n: the square's side, and its line count at spacing 1
    double spacing;
    bool solid;
  };
  // The cases are built from the constant itself and keep straddling the limit if its value
  // changes.
  const int limit = ZcDbHatch::kMaxDrawnHatchLines;
  const Case cases[] = {
      {"at the limit", limit, 1.0, false},
      {"one line over", limit + 1, 1.0, true},
      // 1e8 lines: too many even to evaluate.
      {"far too dense", 1000, 1e-5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    told.clear();
    ZcDbHatch h;
    ASSERT_EQ(h.appendLoop(ZcDbHatch::kExternal, square(0.5, 0.5, c.side), ZcGeDoubleArray()), Zcad::eOk);
    ASSERT_EQ(h.setPattern(ZcDbHatch::kUserDefined, L"_USER"), Zcad::eOk);
    ASSERT_EQ(h.setPatternSpace(c.spacing), Zcad::eOk);
    // Only for spacing 1 does the side give the line count directly; the dense case would have
    // 1000 / 1e-5 = 1e8 lines.
    if (c.spacing == 1.0) {
      EXPECT_EQ(h.numHatchLines(), c.side);
    }
    kxp::RecordingDraw rec;
    // The second drawing of the unchanged hatch must look the same but must not send the message
    // again.
    for (int pass = 0; pass < 2; ++pass) {
      rec.clear();
      ASSERT_TRUE(h.worldDraw(&rec));
      if (c.solid) {
        ASSERT_EQ(rec.count(GiCall::Polygon), 1);
        EXPECT_EQ(rec.count(GiCall::Polyline), 0);
        const auto* fill = rec.first(GiCall::Polygon);
        EXPECT_EQ(fill->traits.fillType, kZcGiFillAlways);
        // The square's four corners and the closing point.
        ASSERT_EQ(fill->points.size(), 5u);
        // Each coordinate must equal one of the two side positions, which puts the point on a
        // corner of the square wherever the ring starts.
        auto onSide = [&](double v) { return std::fabs(v - 0.5) < 1e-9 || std::fabs(v - 0.5 - c.side) < 1e-9; };
        for (const auto& p : fill->points) EXPECT_TRUE(onSide(p.x) && onSide(p.y)) << p.x << "," << p.y;
      } else {
        EXPECT_EQ(rec.count(GiCall::Polyline), c.side);
        EXPECT_EQ(rec.count(GiCall::Polygon), 0);
      }
    }
    if (c.solid) {
      ASSERT_EQ(told.size(), 1u);  // once for the hatch, not once per drawing
      EXPECT_NE(told[0].find(L"drawn solid"), std::wstring::npos) << told[0];
    } else {
      EXPECT_TRUE(told.empty());
    }
    // A change of pattern is a new hatch to tell about.
    told.clear();
    // Halving the spacing doubles the lines, so the case at the limit now goes over it too. Every
    // case therefore expects a filled polygon and one new message here.
    ASSERT_EQ(h.setPatternSpace(c.spacing * 0.5), Zcad::eOk);
    rec.clear();
    ASSERT_TRUE(h.worldDraw(&rec));
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(rec.count(GiCall::Polygon), 1);
  }

  // A picture of the dense hatch is one filled ring, not ten thousand lines.
  ZcDbHatch dense;
  ASSERT_EQ(dense.appendLoop(ZcDbHatch::kExternal, square(0.5, 0.5, 1000), ZcGeDoubleArray()), Zcad::eOk);
  ASSERT_EQ(dense.setPattern(ZcDbHatch::kPreDefined, L"ANSI31"), Zcad::eOk);
  // The scale of 0.01 makes the spacing 3.175 * 0.01 = 0.03175. Across a diagonal of about 1414
  // that would be some 44,500 lines.
  ASSERT_EQ(dense.setPatternScale(0.01), Zcad::eOk);
  kxp::RenderOptions o;
  o.widthPx = 100;
  o.heightPx = 100;
  kxp::Renderer r(o);
  ASSERT_EQ(r.addEntity(&dense), Zcad::eOk);
  // One ring and no chains show that the renderer received the fill alone.
  EXPECT_EQ(r.stats().rings, 1);
  EXPECT_EQ(r.stats().chains, 0);
  std::vector<std::uint32_t> px;
  int w = 0, ht = 0;
  ASSERT_EQ(r.raster(px, w, ht), Zcad::eOk);
  kxp::SetHostMessageSink(old);
}

TEST(Hatch, DrawsLinesInItsPlaneAndSolidsAsOnePolygonWithHoles) {
  ZcDbHatch h;
  // In the plane of normal (0, 0, -1) the X axis is world Y cross the normal, (-1, 0, 0). The
  // square from 0.5 to 10.5 thus lies between x = -10.5 and -0.5, and the elevation of 2 becomes z
  // = -2.
  h.setNormal(ZcGeVector3d(0, 0, -1));
  h.setElevation(2.0);
  h.appendLoop(0, square(0.5, 0.5, 10), ZcGeDoubleArray());
  h.setPattern(ZcDbHatch::kUserDefined, nullptr);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(h.worldDraw(&rec));
  ASSERT_EQ(rec.count(GiCall::Polyline), h.numHatchLines());
  for (const auto* c : rec.callsOf(GiCall::Polyline)) {
    // Normal -Z: the plane is z = -2 and x runs the other way.
    EXPECT_NEAR(c->points[0].z, -2.0, 1e-12);
    EXPECT_LE(c->points[0].x, -0.5 + 1e-9);
  }

  ZcDbHatch s;
  s.setPattern(ZcDbHatch::kPreDefined, L"SOLID");
  s.appendLoop(0, square(0, 0, 10), ZcGeDoubleArray());
  s.appendLoop(0, square(2, 2, 2), ZcGeDoubleArray());
  s.appendLoop(0, square(6, 6, 2), ZcGeDoubleArray());
  rec.clear();
  ASSERT_TRUE(s.worldDraw(&rec));
  // The three loops must arrive as one polygon, because holes drawn as polygons of their own would
  // be filled as well.
  ASSERT_EQ(rec.count(GiCall::Polygon), 1);
  EXPECT_EQ(rec.first(GiCall::Polygon)->traits.fillType, kZcGiFillAlways);
  EXPECT_EQ(rec.count(GiCall::Polyline), 0);

  // In a picture the holes stay empty and the rest is filled.
  kxp::RenderOptions o;
  o.widthPx = 200;
  o.heightPx = 200;
  // A fixed window from -1 to 11 leaves a margin of one unit around the square, so a point outside
  // it can be sampled too. 200 pixels over 12 units are about 16.7 pixels per unit.
  o.useWindow = true;
  o.windowMin.set(-1, -1);
  o.windowMax.set(11, 11);
  kxp::Renderer r(o);
  s.setColorIndex(1);
  ASSERT_EQ(r.addEntity(&s), Zcad::eOk);
  std::vector<std::uint32_t> px;
  int w = 0, ht = 0;
  ASSERT_EQ(r.raster(px, w, ht), Zcad::eOk);
  // Pixels are stored row by row, so the index is y * width + x; worldToPixel already gives the
  // row and column.
  auto at = [&](double x, double y) {
    const ZcGePoint2d p = r.worldToPixel(ZcGePoint3d(x, y, 0));
    return px[static_cast<int>(p.y) * w + static_cast<int>(p.x)];
  };
  // 0xFFFFFF is the empty background. (3, 3) and (7, 7) lie in the two holes, the next two points
  // in the filled part and the last one outside the square.
  EXPECT_EQ(at(3, 3), 0xFFFFFFu);
  EXPECT_EQ(at(7, 7), 0xFFFFFFu);
  EXPECT_NE(at(5, 5), 0xFFFFFFu);
  EXPECT_NE(at(1, 8), 0xFFFFFFu);
  EXPECT_EQ(at(-0.5, 5), 0xFFFFFFu);
}

TEST(Hatch, TransformMovesLoopsAndPatternTogether) {
  ZcDbHatch h;
  h.appendLoop(0, pts({{0, 0}, {4, 0}, {4, 2}, {0, 2}}), nums({0, 0.5, 0, 0}));
  h.setPattern(ZcDbHatch::kPreDefined, L"ANSI31");
  h.setPatternScale(4 * kInch);
  double a0 = 0;
  h.getArea(a0);
  const int n0 = h.numHatchLines();
  // The product applies from right to left: scale by 2, turn by 90 degrees, then move. The corner
  // (4, 0) goes to (8, 0), then (0, 8), then (5, 5).
  const ZcGeMatrix3d m = ZcGeMatrix3d::translation(ZcGeVector3d(5, -3, 0)) *
                         ZcGeMatrix3d::rotation(std::numbers::pi / 2, ZcGeVector3d::kZAxis) * ZcGeMatrix3d::scaling(2.0);
  // Read before the transform, as the hatch is changed in place and these lines are the reference
  // afterwards.
  Lines before = linesOf(h);
  ASSERT_EQ(h.transformBy(m), Zcad::eOk);
  double a1 = 0;
  h.getArea(a1);
  // Doubling all lengths multiplies the area by 4, while the pattern scale only doubles, from 4 to
  // 8 * kInch.
  EXPECT_NEAR(a1, 4 * a0, 1e-9);
  EXPECT_NEAR(h.patternAngle(), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(h.patternScale(), 8 * kInch, 1e-12);
  // The same lines, carried by the transform.
  const Lines after = linesOf(h);
  ASSERT_EQ(after.a.length(), n0);
  // Lines are matched by position and not by index, and the moved start may meet either end of a
  // new line, so neither the order nor the direction has to survive.
  for (int i = 0; i < n0; ++i) {
    ZcGePoint3d p(before.a[i].x, before.a[i].y, 0);
    p.transformBy(m);
    bool found = false;
    for (int j = 0; j < n0 && !found; ++j)
      found = after.a[j].distanceTo(ZcGePoint2d(p.x, p.y)) < 1e-6 || after.b[j].distanceTo(ZcGePoint2d(p.x, p.y)) < 1e-6;
    EXPECT_TRUE(found) << i;
  }
  // A mirror keeps the area; a non-uniform scale of arcs is refused.
  ASSERT_EQ(h.transformBy(ZcGeMatrix3d::mirroring(ZcGePlane(ZcGePoint3d::kOrigin, ZcGeVector3d::kXAxis))), Zcad::eOk);
  double a2 = 0;
  h.getArea(a2);
  EXPECT_NEAR(a2, a1, 1e-9);
  ZcGeMatrix3d stretch;
  // Only x is stretched, by 3. The loop contains an arc, which would no longer be circular, so the
  // hatch refuses the matrix.
  stretch.entry[0][0] = 3;
  EXPECT_EQ(h.transformBy(stretch), Zcad::eCannotScaleNonUniformly);
}

TEST(Hatch, ExplodeGivesOneLinePerHatchLine) {
  ZcDbHatch h;
  h.appendLoop(0, square(0.5, 0.5, 10), ZcGeDoubleArray());
  h.setPattern(ZcDbHatch::kPreDefined, L"NET");
  h.setPatternScale(8 * kInch);
  h.setElevation(3);
  h.setColorIndex(5);
  kxtest::Owned pieces;
  ASSERT_EQ(h.explode(pieces.items), Zcad::eOk);
  ASSERT_EQ(pieces.items.length(), h.numHatchLines());
  for (int i = 0; i < pieces.items.length(); ++i) {
    auto* line = ZcDbLine::cast(static_cast<ZcDbEntity*>(pieces.items[i]));
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->startPoint().z, 3, 1e-12);
    // The square is 10 wide both ways, so lines of either direction in the pattern have the length
    // 10.
    EXPECT_NEAR(line->length(), 10, 1e-9);
    EXPECT_EQ(line->colorIndex(), 5);
  }
  // A solid disc with a square hole: trapezoids whose areas add up to the
  // hatch's area (to the tessellation of the circle).
  ZcDbHatch solid;
  solid.setPattern(ZcDbHatch::kPreDefined, L"SOLID");
  solid.appendLoop(0, pts({{-5, 0}, {5, 0}}), nums({1, 1}));
  solid.appendLoop(0, square(-1, -1, 2), ZcGeDoubleArray());
  kxtest::Owned fills;
  ASSERT_EQ(solid.explode(fills.items), Zcad::eOk);
  ASSERT_GT(fills.items.length(), 10);
  double sum = 0;
  // Each piece must be a four-point solid. Its area is half the sum of the two horizontal sides
  // times the height, and the pieces together have to fill the disc without the hole.
  for (int i = 0; i < fills.items.length(); ++i) {
    auto* s = ZcDbSolid::cast(static_cast<ZcDbEntity*>(fills.items[i]));
    ASSERT_NE(s, nullptr);
    ZcGePoint3d c[4];
    for (int k = 0; k < 4; ++k) s->getPointAt(k, c[k]);
    // Outline 0, 1, 3, 2: a trapezoid with horizontal sides.
    sum += 0.5 * ((c[1].x - c[0].x) + (c[3].x - c[2].x)) * (c[2].y - c[0].y);
    // Looks for a piece that overlaps the hole's height, -1 to 1, and whose lower side lies wholly
    // within its width.
    EXPECT_FALSE(c[0].y < 1 - 1e-9 && c[2].y > -1 + 1e-9 && c[0].x < 1 - 1e-9 && c[1].x > -1 + 1e-9 &&
                 c[0].x >= -1 - 1e-9 && c[1].x <= 1 + 1e-9)
        << "a piece inside the hole";
  }
  double area = 0;
  solid.getArea(area);
  EXPECT_NEAR(sum, area, area * 1e-4);  // the circle is drawn as chords 1e-4 off
}

// --- filing ---

// A hatch with a polyline loop and an edge loop of every edge kind.
ZcDbHatch* richHatch() {
  // Uses values unlike the defaults for as many settings as possible, so a field lost in filing
  // shows up in the comparison. The caller owns the returned hatch.
  auto* h = new ZcDbHatch();
  h->setNormal(ZcGeVector3d(0, 1, 1));
  h->setElevation(1.5);
  h->appendLoop(ZcDbHatch::kExternal, pts({{0, 0}, {40, 0}, {40, 30}, {0, 30}}), nums({0, 0.2, 0, -0.1}));
  // The four edges join head to tail: the line to (15, 5), the arc by way of (18, 8) to (15, 11),
  // the half ellipse through (10, 9) to (5, 11), and the spline back to (5, 5).
  ZcGeLineSeg2d l1(ZcGePoint2d(5, 5), ZcGePoint2d(15, 5));
  ZcGeCircArc2d arc(ZcGePoint2d(15, 8), 3, 0, std::numbers::pi, ZcGeVector2d(0, -1), false);  // (15,5) -> (15,11)
  ZcGeEllipArc2d el(ZcGePoint2d(10, 11), ZcGeVector2d(1, 0), ZcGeVector2d(0, -1), 5, 2, 0, std::numbers::pi);  // clockwise
  ZcGePoint2dArray fit = pts({{5, 11}, {3, 9}, {4, 7}, {5, 5}});
  ZcGeNurbCurve2d spl(fit);
  ZcGeVoidPointerArray e;
  e.append(&l1);
  e.append(&arc);
  e.append(&el);
  e.append(&spl);
  ZcGeIntArray t;
  // The codes must stand in the same order as the curves appended above, one for each.
  for (int k : {ZcDbHatch::kLine, ZcDbHatch::kCirArc, ZcDbHatch::kEllArc, ZcDbHatch::kSpline}) t.append(k);
  EXPECT_EQ(h->appendLoop(ZcDbHatch::kDefault, e, t), Zcad::eOk);
  h->setPattern(ZcDbHatch::kPreDefined, L"ANSI33");
  h->setPatternAngle(0.3);
  h->setPatternScale(6 * kInch);
  h->setHatchStyle(ZcDbHatch::kOuter);
  h->setAssociative(true);
  h->appendSeedPoint(ZcGePoint2d(1, 1));
  return h;
}

// What must survive filing: loops, pattern, area and the lines.
std::vector<double> fingerprint(const ZcDbHatch& h) {
  // Puts the settings, counts, area and sampled edge points into one flat list, so two hatches can
  // be compared without knowing how they store their loops. A different number of loops or edges
  // changes the length of the list.
  std::vector<double> f = {h.elevation(), h.normal().x, h.normal().y, h.normal().z, double(h.numLoops()),
                           double(h.patternType()), h.patternAngle(), h.patternScale(), double(h.hatchStyle()),
                           double(h.associative()), double(h.numSeedPoints()), double(h.numPatternDefinitions()),
                           double(h.numHatchLines())};
  double area = 0;
  h.getArea(area);
  f.push_back(area);
  for (int i = 0; i < h.numLoops(); ++i) {
    std::int32_t type;
    ZcGeVoidPointerArray e;
    ZcGeIntArray t;
    h.getLoopAt(i, type, e, t);
    f.push_back(type);
    for (int k = 0; k < e.length(); ++k) {
      const auto* c = static_cast<const ZcGeCurve2d*>(e[k]);
      ZcGeInterval iv;
      c->getInterval(iv);
      // Sampling at fractions of the curve's own interval works for each edge kind; 0 and 1 catch
      // moved ends and 0.3 a changed shape or direction.
      for (double s : {0.0, 0.3, 1.0}) {
        const ZcGePoint2d p = c->evalPoint(iv.lowerBound() + s * (iv.upperBound() - iv.lowerBound()));
        f.push_back(p.x);
        f.push_back(p.y);
      }
    }
  }
  return f;
}

void expectSame(const std::vector<double>& a, const std::vector<double>& b, double tol) {
  // Must come first, since the loop indexes both lists by the size of the first.
  ASSERT_EQ(a.size(), b.size());
  // The tolerance is absolute near zero and relative for large values: with 1e-9 a field of 200
  // may differ by 2.01e-7. Passing 0 asks for equal values.
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tol * (1 + std::fabs(a[i]))) << "field " << i;
}

TEST(HatchFiling, DwgAndDxfRoundTripsKeepEverything) {
  ZcDbDatabase db;
  std::unique_ptr<ZcDbHatch> src(richHatch());
  src->setDatabaseDefaults(&db);
  const auto want = fingerprint(*src);
  // Makes sure the line count in the fingerprint stands for a real pattern and not for an empty
  // one on both sides.
  EXPECT_GT(src->numHatchLines(), 20);
  {
    kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
    ASSERT_EQ(src->dwgOutFields(&out), Zcad::eOk);
    ZcDbHatch dst;
    kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
    ASSERT_EQ(dst.dwgInFields(&in), Zcad::eOk);
    // The binary form stores the numbers without conversion, so the limit is much tighter than for
    // DXF below.
    expectSame(want, fingerprint(dst), 1e-12);
  }
  {
    kxp::ResbufDxfFiler out(ZcDb::kFileFiler, &db);
    ASSERT_EQ(src->dxfOutFields(&out), Zcad::eOk);
    ZcDbHatch dst;
    kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
    in.setItems(out.items());
    ASSERT_EQ(dst.dxfInFields(&in), Zcad::eOk) << kxp::WideToUtf8(in.errorMessage());
    // Angles travel in degrees: a little rounding.
    expectSame(want, fingerprint(dst), 1e-9);
  }
}

TEST(HatchFiling, CorruptedDataGivesAStatusAndChangesNothing) {
  ZcDbDatabase db;
  std::unique_ptr<ZcDbHatch> src(richHatch());
  src->setDatabaseDefaults(&db);
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dwgOutFields(&out), Zcad::eOk);
  const std::vector<std::uint8_t> bytes = out.buffer();
  std::unique_ptr<ZcDbHatch> keep(richHatch());
  const auto before = fingerprint(*keep);
  // Tries each length up to 200 bytes and every seventh after that. The full length is never
  // reached, so each read sees a truncated record and has to fail.
  for (std::size_t len = 0; len < bytes.size(); len += (len < 200 ? 1 : 7)) {
    kxp::MemoryDwgFiler in(bytes.data(), len, ZcDb::kFileFiler, &db);
    EXPECT_NE(keep->dwgInFields(&in), Zcad::eOk) << len;
  }
  // Checked once after all the failed reads on the same object, with tolerance 0: a read that
  // fails must leave the earlier contents as they were.
  expectSame(before, fingerprint(*keep), 0);
  // A fixed start value makes the damage the same in each run, so a failure can be repeated.
  std::uint32_t seed = 7;
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> bad = bytes;
    for (int k = 0; k < 3; ++k) {
      seed = seed * 1103515245u + 12345u;
      // The remainder of the seed picks the byte and its upper half the bit to flip, so a round
      // makes three single-bit changes.
      bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u << ((seed >> 16) % 8));
    }
    ZcDbHatch dst;
    kxp::MemoryDwgFiler in(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
    // Some flips only alter a number and still read well. Then no particular result is expected,
    // just a finite area and an evaluation that ends.
    if (dst.dwgInFields(&in) == Zcad::eOk) {
      double area = 0;
      dst.getArea(area);
      EXPECT_TRUE(std::isfinite(area));
      dst.numHatchLines();  // evaluates without hanging
    }
  }
  // DXF: groups dropped or given other values.
  kxp::ResbufDxfFiler dxf(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dxfOutFields(&dxf), Zcad::eOk);
  const auto items = dxf.items();
  for (std::size_t k = 0; k < items.size(); ++k) {
    // Each group in turn is removed, given huge values, or given NaN and a negative integer. Only
    // the fields a group really uses make a difference to the reader.
    for (int variant = 0; variant < 3; ++variant) {
      auto bad = items;
      if (variant == 0) bad.erase(bad.begin() + k);
      else if (variant == 1) bad[k].i = variant == 1 ? 1000000000 : -1, bad[k].d[0] = 1e308;
      else bad[k].d[0] = NAN, bad[k].i = -5;
      ZcDbHatch dst;
      kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
      in.setItems(bad);
      // Either outcome is accepted; what counts is that reading, measuring and evaluating all come
      // to an end.
      if (dst.dxfInFields(&in) == Zcad::eOk) {
        double area = 0;
        dst.getArea(area);
        dst.numHatchLines();
      }
    }
  }
}

TEST(HatchFiling, LoopsFromDrawingObjectsKeepTheirIdsThroughFiling) {
  ZcDbDatabase db;
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite), Zcad::eOk);
  // The table is only needed to find model space, so it is closed as soon as the record is open.
  bt->close();
  auto* circle = new ZcDbCircle(ZcGePoint3d(5, 5, 0), ZcGeVector3d::kZAxis, 3);
  auto* pline = new ZcDbPolyline();
  const ZcGePoint2d corners[4] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
  for (unsigned i = 0; i < 4; ++i) pline->addVertexAt(i, corners[i]);
  pline->setClosed(true);
  ZcDbObjectId circleId, plineId;
  ASSERT_EQ(ms->appendZcDbEntity(circleId, circle), Zcad::eOk);
  ASSERT_EQ(ms->appendZcDbEntity(plineId, pline), Zcad::eOk);
  // Both entities and the record are closed before the hatch is built, because the hatch reaches
  // them through their ids and has to be able to open them.
  circle->close();
  pline->close();
  ms->close();

  ZcDbHatch h;
  h.setDatabaseDefaults(&db);
  h.setAssociative(true);
  ZcDbObjectIdArray outer, island;
  outer.append(plineId);
  island.append(circleId);
  // The loop is given as ids only; the hatch takes the outline from the drawing objects
  // themselves.
  ASSERT_EQ(h.appendLoop(ZcDbHatch::kExternal, outer), Zcad::eOk);
  ASSERT_EQ(h.appendLoop(ZcDbHatch::kDefault, island), Zcad::eOk);
  double area = 0;
  h.getArea(area);
  // The rectangle has 20 * 10 = 200 and the circle of radius 3 takes pi * 9 away.
  EXPECT_NEAR(area, 200 - std::numbers::pi * 9, 1e-9);
  ZcDbObjectIdArray all;
  ASSERT_EQ(h.getAssocObjIds(all), Zcad::eOk);
  ASSERT_EQ(all.length(), 2);
  // The ids come back in the order of the loops, the outer one first.
  EXPECT_EQ(all[0], plineId);
  EXPECT_EQ(all[1], circleId);
  // A null id is refused and changes nothing.
  ZcDbObjectIdArray bad;
  bad.append(ZcDbObjectId::kNull);
  EXPECT_NE(h.appendLoop(0, bad), Zcad::eOk);
  EXPECT_EQ(h.numLoops(), 2);

  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(h.dwgOutFields(&out), Zcad::eOk);
  ZcDbHatch back;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
  ASSERT_EQ(back.dwgInFields(&in), Zcad::eOk);
  ZcDbObjectIdArray ids;
  // Index 1 is the island, so this shows that ids stay with their own loop and aren't merged into
  // one list.
  back.getAssocObjIdsAt(1, ids);
  ASSERT_EQ(ids.length(), 1);
  EXPECT_EQ(ids[0], circleId);
  EXPECT_TRUE(back.associative());
}

// --- a drawing other programs read ---

using kxp::testing::runProgram;

// A small drawing: a patterned hatch with an island, a solid disc, a
// hatch of curved edges, and a wipeout over part of the first.
void buildDrawing(ZcDbDatabase& db) {
  auto* a = new ZcDbHatch();
  a->setDatabaseDefaults(&db);
  a->appendLoop(ZcDbHatch::kExternal, square(0, 0, 40), ZcGeDoubleArray());
  // The two vertices are a diameter, so the island is a disc of radius 8 around (20, 20).
  a->appendLoop(0, pts({{12, 20}, {28, 20}}), nums({1, 1}));
  a->setPattern(ZcDbHatch::kPreDefined, L"ANSI31");
  // Spacing 3.175 * 16 / 25.4 = 2.
  a->setPatternScale(16 * kInch);
  a->setColorIndex(1);
  kxp::testing::AppendToModelSpace(&db, a);
  auto* b = new ZcDbHatch();
  b->setDatabaseDefaults(&db);
  // Radius 6 around the same centre as the island, so the solid disc sits in the hole with a ring
  // of 2 left free around it.
  b->appendLoop(0, pts({{14, 20}, {26, 20}}), nums({1, 1}));
  b->setPattern(ZcDbHatch::kPreDefined, L"SOLID");
  b->setColorIndex(5);
  kxp::testing::AppendToModelSpace(&db, b);
  ZcDbHatch* c = richHatch();
  // The shared hatch is built in a tilted plane; it is laid flat at elevation 0 first and then
  // moved right, clear of the first hatch, so the drawing is a plan view.
  c->setNormal(ZcGeVector3d::kZAxis);
  c->setElevation(0);
  c->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(50, 5, 0)));
  c->setDatabaseDefaults(&db);
  c->setPattern(ZcDbHatch::kPreDefined, L"BRICK");
  c->setPatternScale(8 * kInch);
  c->setColorIndex(3);
  kxp::testing::AppendToModelSpace(&db, c);
  auto* w = new ZcDbWipeout();
  w->setDatabaseDefaults(&db);
  ZcGePoint2dArray outline = pts({{2, 2}, {10, 2}, {10, 8}, {6, 12}, {2, 8}, {2, 2}});
  ZcGePoint2d lowerLeft(0, 0);
  double scale = 1.0;
  // Fitting comes before the next two calls, which take the outline, corner and scale it worked
  // with: the outline becomes the clip boundary, and the corner and scale set the image's position
  // and axes.
  EXPECT_EQ(w->fitPointsToImage(outline, lowerLeft, scale, true), Zcad::eOk);
  EXPECT_EQ(w->setClipBoundary(ZcDbRasterImage::kPoly, outline), Zcad::eOk);
  EXPECT_TRUE(w->setOrientation(ZcGePoint3d(lowerLeft.x, lowerLeft.y, 0), ZcGeVector3d::kXAxis * scale,
                              ZcGeVector3d::kYAxis * scale));
  w->setFrameVisible(true);
  kxp::testing::AppendToModelSpace(&db, w);
  auto* l = new ZcDbLeader();
  l->setDatabaseDefaults(&db);
  l->appendVertex(ZcGePoint3d(20, 20, 0));
  l->appendVertex(ZcGePoint3d(35, 48, 0));
  l->appendVertex(ZcGePoint3d(50, 48, 0));
  l->setColorIndex(6);
  kxp::testing::AppendToModelSpace(&db, l);
}

// The hatch areas, wipeout and leader vertex counts of model space, in order.
std::vector<double> modelSpacePrint(ZcDbDatabase& db) {
  // Each entity adds a tag (1 hatch, 2 wipeout, 3 leader) followed by its numbers, so a changed
  // type or order shows up as well as a changed value. The wipeout's fourth vertex is read, which
  // needs at least four of them.
  std::vector<double> out;
  kxp::testing::ForEachInModelSpace(db, [&](ZcDbEntity* e) {
    if (auto* h = ZcDbHatch::cast(e)) {
      double a = 0;
      h->getArea(a);
      out.insert(out.end(), {1, a, double(h->numHatchLines())});
    } else if (auto* w = ZcDbWipeout::cast(e)) {
      ZcGePoint3dArray v;
      w->getVertices(v);
      out.insert(out.end(), {2, double(v.length()), v[3].x, v[3].y});
    } else if (auto* l = ZcDbLeader::cast(e)) {
      out.insert(out.end(), {3, double(l->numVertices()), l->lastVertex().x});
    }
  });
  return out;
}

TEST(HatchFiling, ADrawingWithHatchesReadsBackAndEzdxfAuditsIt) {
  ZcDbDatabase db;
  buildDrawing(db);
  // The process id in the name keeps test runs at the same time from writing to one file.
  const fs::path path = fs::temp_directory_path() / ("kxhatch-" + std::to_string(getpid()) + ".dxf");
  ASSERT_EQ(kxp::DxfOut(db, path.wstring().c_str()), Zcad::eOk);
  // Our own reader takes it back.
  ZcDbDatabase back(false);
  ASSERT_EQ(kxp::DxfIn(back, path.wstring().c_str()), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  const std::vector<double> want = modelSpacePrint(db);
  // Three hatches with 3 numbers each, one wipeout with 4 and one leader with 3 make 16; a missing
  // entity is noticed here before the comparison.
  EXPECT_EQ(want.size(), 3u * 3 + 4 + 3);
  expectSame(want, modelSpacePrint(back), 1e-9);
  std::string out;
  // The check by the outside library runs only where Python and ezdxf are both present; elsewhere
  // the test ends after our own round trip.
  if (fs::exists("/usr/bin/python3") && runProgram({"/usr/bin/python3", "-c", "import ezdxf"}, out) == 0) {
    const std::string script =
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "a = doc.audit()\n"
        "for e in a.errors: print('error', e.code, e.message)\n"
        "msp = doc.modelspace()\n"
        "h = msp.query('HATCH')\n"
        "w = msp.query('WIPEOUT')\n"
        "print('hatches', len(h), 'wipeouts', len(w), 'leaders', len(msp.query('LEADER')), 'errors', len(a.errors))\n"
        "print('names', sorted(x.dxf.pattern_name for x in h))\n"
        "print('paths', [len(x.paths) for x in h])\n"
        "print('lines', [len(x.pattern.lines) if x.pattern else 0 for x in h])\n"
        "print('wipeout', len(w[0].boundary_path) if len(w) else -1)\n";
    // The script gets the path as an argument, and its printed output is kept in out so that a
    // failure shows it.
    ASSERT_EQ(runProgram({"/usr/bin/python3", "-c", script, path.string()}, out), 0) << out;
    EXPECT_NE(out.find("hatches 3 wipeouts 1 leaders 1 errors 0"), std::string::npos) << out;
    EXPECT_NE(out.find("names ['ANSI31', 'BRICK', 'SOLID']"), std::string::npos) << out;
    // In drawing order: the square with its island has two loops, the solid disc one, the hatch of
    // curved edges two.
    EXPECT_NE(out.find("paths [2, 1, 2]"), std::string::npos) << out;
    // ANSI31 has one line family and BRICK two, while a solid fill carries no pattern lines. The
    // names above are sorted, but this list follows the drawing order.
    EXPECT_NE(out.find("lines [1, 0, 2]"), std::string::npos) << out;
    // The outline has five corners and repeats the first one, which makes six points.
    EXPECT_NE(out.find("wipeout 6"), std::string::npos) << out;
  }
  fs::remove(path);
}

TEST(HatchFiling, ADrawingRendersToAPicture) {
  ZcDbDatabase db;
  buildDrawing(db);
  kxp::RenderOptions o;
  o.widthPx = 900;
  o.heightPx = 450;
  kxp::Renderer r(o);
  ASSERT_EQ(r.addModelSpace(&db), Zcad::eOk);
  // Kept beside the test programs for a look; else in a folder of the test's own.
  const kxp::testing::ScratchFolder scratch("kx-hatch");
  const char* dir = std::getenv("KX_TEST_BIN");
  const fs::path png = (dir != nullptr ? fs::path(dir) : scratch.path()) / "hatch_drawing.png";
  ASSERT_EQ(r.writePng(png.wstring().c_str()), Zcad::eOk);
  // Inside the wipeout the hatch lines are masked; beside it they show.
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_EQ(r.raster(px, w, h), Zcad::eOk);
  // Counts the pixels in a world rectangle that differ from the white background. The minimum and
  // maximum are taken because y may run downwards in pixels, which turns the corners round.
  auto countInk = [&](double x0, double y0, double x1, double y1) {
    int ink = 0;
    const ZcGePoint2d a = r.worldToPixel(ZcGePoint3d(x0, y0, 0)), b = r.worldToPixel(ZcGePoint3d(x1, y1, 0));
    for (int y = static_cast<int>(std::min(a.y, b.y)); y < static_cast<int>(std::max(a.y, b.y)); ++y)
      for (int x = static_cast<int>(std::min(a.x, b.x)); x < static_cast<int>(std::max(a.x, b.x)); ++x)
        if (px[y * w + x] != 0xFFFFFF) ++ink;
    return ink;
  };
  // The rectangle keeps one unit away from the wipeout's sides at x = 2 and 10 and y = 2 and 8, so
  // its visible frame isn't counted as ink. The second rectangle lies in the same hatch, clear of
  // the wipeout and the island.
  EXPECT_EQ(countInk(3, 3, 9, 7), 0);
  EXPECT_GT(countInk(30, 3, 36, 7), 10);
}

TEST(HatchFiling, EveryShippedPatternHatchesASquare) {
  // A gallery: each pattern of the shipped file in a square of side 2 at
  // scale 1 (lines about 0.1 to 1 apart), side by side.
  const kxp::PatternFile& file = kxp::ShippedPatterns();
  ASSERT_GT(file.definitions().size(), 20u);
  // The hatches are kept until the end of the test, so they are still there when the picture is
  // written.
  std::vector<std::unique_ptr<ZcDbHatch>> hatches;
  kxp::RenderOptions o;
  o.widthPx = 1200;
  o.heightPx = 500;
  o.lineWeights = false;
  kxp::Renderer r(o);
  int i = 0;
  for (const auto& def : file.definitions()) {
    auto h = std::make_unique<ZcDbHatch>();
    // Eight squares to a row with a pitch of 2.5, which leaves 0.5 between squares of side 2;
    // number 9 goes to (2.5, -2.5).
    const double x = (i % 8) * 2.5, y = -(i / 8) * 2.5;
    ASSERT_EQ(h->appendLoop(0, square(x, y, 2), ZcGeDoubleArray()), Zcad::eOk);
    // Set before the pattern is chosen and still in force afterwards, as choosing a pattern keeps
    // the scale.
    h->setPatternScale(kInch);
    ASSERT_EQ(h->setPattern(ZcDbHatch::kPreDefined, def.name), Zcad::eOk) << kxp::WideToUtf8(def.name);
    if (!h->isSolidFill()) {
      // No line family of the file may be lost on the way into the hatch; solid fills have none
      // and are left out.
      EXPECT_EQ(h->numPatternDefinitions(), static_cast<int>(def.lines.size()));
      EXPECT_GT(h->numHatchLines(), 4) << kxp::WideToUtf8(def.name);
    }
    h->setColorIndex(static_cast<std::uint16_t>(1 + i % 6));
    r.addEntity(h.get());
    hatches.push_back(std::move(h));
    ++i;
  }
  // Kept beside the test programs for a look; else in a folder of the test's own.
  const kxp::testing::ScratchFolder scratch("kx-hatch");
  const char* dir = std::getenv("KX_TEST_BIN");
  const fs::path png = (dir != nullptr ? fs::path(dir) : scratch.path()) / "hatch_patterns.png";
  EXPECT_EQ(r.writePng(png.wstring().c_str()), Zcad::eOk);
}

// --- patterns read from files ---

// The outline the host's hatch command is shown with (35 by 30, at scale 1).
ZcGePoint2dArray hostOutline() { return pts({{20, 25}, {55, 25}, {55, 55}, {20, 55}}); }

// A hatch of the outline with a definition read from a file as its custom
// pattern (the definition's lines go in through the hatch's DXF groups), its
// lines evaluated.
Zcad::ErrorStatus hatchWith(const kxp::HatchPatternDefinition& def, ZcDbHatch& h) {
  // Writes a plain hatch to DXF groups, swaps the pattern section for the given definition and
  // reads the groups back into the same hatch. The final evaluation is a separate step, because
  // its status tells the caller whether the pattern was refused.
  EXPECT_EQ(h.appendLoop(ZcDbHatch::kExternal | ZcDbHatch::kPolyline, hostOutline(), nums({0, 0, 0, 0})), Zcad::eOk);
  EXPECT_EQ(h.setPattern(ZcDbHatch::kUserDefined, L"_USER"), Zcad::eOk);
  kxp::ResbufDxfFiler out;
  EXPECT_EQ(h.dxfOutFields(&out), Zcad::eOk);
  std::vector<kxp::DxfItem> items = out.items();
  // Group 78 holds the number of pattern lines and opens that section; 98, the number of seed
  // points, is the first group after it. The user-defined pattern set above makes sure the section
  // is there to be replaced.
  auto at = std::find_if(items.begin(), items.end(), [](const kxp::DxfItem& i) { return i.code == 78; });
  EXPECT_NE(at, items.end());
  auto stop = std::find_if(at, items.end(), [](const kxp::DxfItem& i) { return i.code == 98; });
  std::vector<kxp::DxfItem> lines;
  // Sets both the real and the integer value of a group; the code decides which of them counts,
  // and the other stays 0.
  auto add = [&lines](int code, double d, std::int64_t i) {
    kxp::DxfItem item;
    item.code = code;
    item.d[0] = d;
    item.i = i;
    lines.push_back(item);
  };
  add(78, 0.0, static_cast<std::int64_t>(def.lines.size()));
  for (const kxp::HatchPatternLine& l : def.lines) {
    // A pattern file gives the step along and across the line, while DXF wants it in drawing axes,
    // so it is turned by the line's angle. For 90 degrees and (0, 3.175) the result is (-3.175,
    // 0).
    const ZcGeVector2d offset = ZcGeVector2d(std::cos(l.angle), std::sin(l.angle)) * l.delta.x +
                                ZcGeVector2d(-std::sin(l.angle), std::cos(l.angle)) * l.delta.y;
    // DXF keeps this angle in degrees and the definition in radians.
    add(53, l.angle * 180.0 / std::numbers::pi, 0);
    add(43, l.base.x, 0);
    add(44, l.base.y, 0);
    add(45, offset.x, 0);
    add(46, offset.y, 0);
    // The dash count must come right before its lengths, since a reader uses it to know how many
    // 49 groups follow.
    add(79, 0.0, static_cast<std::int64_t>(l.dashes.size()));
    for (double d : l.dashes) add(49, d, 0);
  }
  // Erasing makes the old iterators invalid; the one it returns stands where the section was, and
  // the new groups go in there.
  at = items.erase(at, stop);
  items.insert(at, lines.begin(), lines.end());
  // The name, the pattern type and the scale must match the new lines. The scale is 1 because the
  // lengths are meant as they stand in the file.
  for (kxp::DxfItem& i : items) {
    if (i.code == 2) i.s = std::wstring(def.name.View());
    if (i.code == 76) i.i = ZcDbHatch::kCustomDefined;
    if (i.code == 41) i.d[0] = 1.0;
  }
  kxp::ResbufDxfFiler in;
  in.setItems(std::move(items));
  EXPECT_EQ(h.dxfInFields(&in), Zcad::eOk);
  EXPECT_EQ(h.numPatternDefinitions(), static_cast<int>(def.lines.size()));
  return h.evaluateHatch();
}

// A pattern file's text in the two encodings files come in.
std::string asUtf8(const std::wstring& text) { return kxp::WideToUtf8(text); }
// The two bytes FF FE in front mark the text as little-endian UTF-16. Their length is given
// explicitly, and the encoded bytes follow unchanged.
std::string asUtf16(const std::wstring& text) {
  const std::vector<std::uint8_t> bytes = kxp::WideToUtf16LE(text);
  return std::string("\xff\xfe", 2) + std::string(bytes.begin(), bytes.end());
}
// Takes raw bytes so that the decoding step is tested too; the encoding is worked out from the
// bytes alone.
kxp::PatternFile parsed(const std::string& bytes) {
  return kxp::PatternFile::parse(
      kxp::LinetypeFile::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Patterns far too dense for the outline, by a tiny offset between lines,
// tiny dashes, tiny gaps around dots, dashes too short to move a point
// along the line, or families each under the cap that pass it together:
// refused before any line is made, in both encodings. Patterns under the cap
// hatch as before.
TEST(HatchPatterns, DensePatternsAreRefusedBeforeFilling) {
  struct Case {
    const char* what;
    const wchar_t* text;
    bool refused;
  };
  // The outline is 35 by 30. A dash and gap of 1e-9 would give 35 / 2e-9 = 1.75e10 dashes on a
  // single line. Adding 1e-15 to 30.0 changes nothing, since doubles there are about 3.6e-15
  // apart, so such a dash has no length left. The accepted dense case has 30 / 0.01 = 3000 lines
  // of about 35 dashes.
  const Case cases[] = {
      {"tiny offset", L"*P\n45, 0,0, 0,1e-7\n", true},
      {"tiny offset with dashes", L"*P\n0, 0,0, 0,0.0001, 1,-1\n", true},
      {"tiny dash and gap", L"*P\n0, 0,0, 0,3.175, 1e-9,-1e-9\n", true},
      {"dots with a tiny gap", L"*P\n90, 0,0, 0,3.175, 0,-1e-9\n", true},
      {"dashes too short to move along the line", L"*P\n0, 0,0, 0,0.01, 1e-15,-1e-10\n", true},
      {"shifted dashes too short to move", L"*P\n30, 0,0, 1e-7,0.1, 1e-16,-1e-11\n", true},
      {"families under the cap, together above it",
       L"*P\n0, 0,0, 0,0.001, 0.05,-0.05\n90, 0,0, 0,0.001, 0.05,-0.05\n45, 0,0, 0,0.001, 0.05,-0.05\n", true},
      {"dense under the cap", L"*P\n0, 0,0, 0,0.01, 0.5,-0.5\n", false},
      {"plain lines", L"*P\n45, 0,0, 0,3.175\n", false},
  };
  for (const Case& c : cases) {
    for (const std::string& bytes : {asUtf8(c.text), asUtf16(c.text)}) {
      SCOPED_TRACE(std::string(c.what) + (bytes[0] == '\xff' ? " (UTF-16)" : " (UTF-8)"));
      const kxp::PatternFile file = parsed(bytes);
      // The text must parse as one definition, or the refusal below would be about something else
      // than density.
      ASSERT_EQ(file.definitions().size(), 1u);
      ZcDbHatch h;
      const Zcad::ErrorStatus es = hatchWith(file.definitions()[0], h);
      if (c.refused) {
        EXPECT_EQ(es, Zcad::eOutOfRange);
        // A refused hatch must hold no lines at all, not the part that would have fitted.
        EXPECT_EQ(h.numHatchLines(), 0);
        continue;
      }
      ASSERT_EQ(es, Zcad::eOk);
      // A second method: the lines of a family cover the area divided by the
      // spacing, less the gaps' share, within a line across the outline.
      const kxp::HatchPatternLine& l = file.definitions()[0].lines[0];
      double dash = 1.0;
      // The dash's share of one period: 0.5 / (0.5 + 0.5) = 0.5. Gaps are negative, hence the
      // absolute values.
      if (!l.dashes.empty()) dash = l.dashes[0] / (std::fabs(l.dashes[0]) + std::fabs(l.dashes[1]));
      double length = 0.0;
      const Lines got = linesOf(h);
      for (int i = 0; i < got.a.length(); ++i) length += got.a[i].distanceTo(got.b[i]);
      // For the dense case 35 * 30 / 0.01 * 0.5 = 52500. The allowance of two diagonals, about 92,
      // covers the rounding of the first and last lines.
      EXPECT_NEAR(length, 35.0 * 30.0 / l.delta.y * dash, 2 * std::hypot(35.0, 30.0));
    }
  }
}

// The shipped pattern file damaged in many ways (bytes flipped, numbers
// replaced by tiny, huge or zero values, junk put in, lines doubled or cut),
// in both encodings: every definition that reads and differs from the
// shipped one hatches the outline or is refused as too dense, quickly.
TEST(HatchPatterns, MutatedPatternFilesHatchOrAreRefused) {
  const CString path = kxp::FindSupportFile(L"ziviso.pat");
  ASSERT_FALSE(path.IsEmpty());
  // Opened in binary mode so that the bytes reach the decoder as they are in the file.
  std::ifstream in(kxp::WideToUtf8(path), std::ios::binary);
  const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const kxp::PatternFile original = parsed(shipped);
  ASSERT_GT(original.definitions().size(), 20u);
  // Definitions the damage didn't touch are skipped, which keeps the work down to what the round
  // changed. Values are compared exactly, and a definition under a new name or with another number
  // of lines counts as changed.
  auto unchanged = [&](const kxp::HatchPatternDefinition& d) {
    const kxp::HatchPatternDefinition* o = original.find(d.name);
    if (o == nullptr || o->lines.size() != d.lines.size()) return false;
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
      const kxp::HatchPatternLine &a = o->lines[i], &b = d.lines[i];
      if (a.angle != b.angle || a.base.x != b.base.x || a.base.y != b.base.y || a.delta.x != b.delta.x ||
          a.delta.y != b.delta.y || a.dashes != b.dashes)
        return false;
    }
    return true;
  };
  // Kept as text because they are put into the file's characters; the mix of tiny, huge, zero and
  // negative numbers aims at both offsets and dashes.
  const char* values[] = {"1e-9", "1e-12", "0.000001", "-1e-7", "1e-300", "1e9", "0", "-0", "3.175e-5", "1e-15",
                          "0.0001", "999999999", "-1e-11", "2e-8"};
  const char* junk[] = {",", "\n", ";", "*", "-", "e-9", "0", ".", ",1e-10", "\xd0"};
  std::uint32_t seed = 20260138;
  // Drops the lowest 8 bits, which repeat quickly in a generator of this kind, and returns a value
  // from 0 to n - 1. The fixed seed gives the same files each time.
  auto rnd = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  int hatched = 0, refused = 0, dense = 0;
  for (int round = 0; round < 300; ++round) {
    std::string text = shipped;
    const int edits = 1 + static_cast<int>(rnd(3));
    for (int e = 0; e < edits; ++e) {
      // The kind of damage depends on the round: two rounds in five replace numbers, the others
      // insert junk, flip a bit, or double or cut a stretch.
      switch (round % 5) {
        case 0:
        case 1: {  // a number of a pattern line replaced
          std::size_t at = rnd(static_cast<std::uint32_t>(text.size()));
          // Moves on from a random place to a digit on a line that starts with neither ';' nor
          // '*', so comments and pattern headers are passed over. The very first line has no line
          // break before it and is passed over as well.
          while (at < text.size() && !(std::isdigit(static_cast<unsigned char>(text[at])) && text.rfind('\n', at) != std::string::npos &&
                                       text[text.rfind('\n', at) + 1] != ';' && text[text.rfind('\n', at) + 1] != '*'))
            ++at;
          // This leaves the switch, so the edit is dropped when no number is found before the end
          // of the text.
          if (at >= text.size()) break;
          // Widened to both sides to cover the whole number; with at on the 1 of -3.175, from goes
          // back to the minus sign and to ends after the 5.
          std::size_t from = at, to = at;
          while (from > 0 && (std::isdigit(static_cast<unsigned char>(text[from - 1])) || text[from - 1] == '.' || text[from - 1] == '-')) --from;
          while (to < text.size() && (std::isdigit(static_cast<unsigned char>(text[to])) || text[to] == '.')) ++to;
          text.replace(from, to - from, values[rnd(sizeof values / sizeof *values)]);
          break;
        }
        case 2: text.insert(rnd(static_cast<std::uint32_t>(text.size())), junk[rnd(sizeof junk / sizeof *junk)]); break;
        case 3: text[rnd(static_cast<std::uint32_t>(text.size()))] ^= static_cast<char>(1u << rnd(8)); break;
        default: {  // a stretch doubled, or the end cut
          const std::size_t from = rnd(static_cast<std::uint32_t>(text.size()));
          if (rnd(2) == 0)
            text.insert(rnd(static_cast<std::uint32_t>(text.size())), text.substr(from, rnd(120)));
          else
            text.resize(from);
        }
      }
    }
    // Encoding alternates by 2 and the kind of damage by 5, so over ten rounds each kind is met in
    // both encodings.
    const bool utf16 = round % 2 == 1;
    std::string bytes = utf16 ? asUtf16(kxp::LinetypeFile::decode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
                              : text;
    // Happens in rounds 3, 13, 23 and so on. Skipping the first two bytes keeps the encoding mark,
    // so the damage hits the characters and the text is still taken as UTF-16.
    if (utf16 && round % 10 == 3) bytes[2 + rnd(static_cast<std::uint32_t>(bytes.size() - 2))] ^= 0x20;  // the UTF-16 bytes themselves
    const kxp::PatternFile file = parsed(bytes);
    for (const kxp::HatchPatternDefinition& def : file.definitions()) {
      if (def.lines.empty() || unchanged(def)) continue;
      ZcDbHatch h;
      const Zcad::ErrorStatus es = hatchWith(def, h);
      // Being refused as too dense is the only failure allowed; a definition the parser let
      // through must not fail for another reason.
      ASSERT_TRUE(es == Zcad::eOk || es == Zcad::eOutOfRange) << kxp::WideToUtf8(def.name) << " " << es;
      if (es == Zcad::eOk) {
        ++hatched;
        // An accepted pattern has to stay within the cap on evaluated lines.
        EXPECT_LE(h.numHatchLines(), ZcDbHatch::kMaxHatchLines);
      } else {
        ++refused;
        EXPECT_EQ(h.numHatchLines(), 0);
      }
      for (const kxp::HatchPatternLine& l : def.lines) {
        // Counts pattern lines with a step below 1e-4 or a dash below 1e-6, whether hatched or
        // refused. Zero dashes are dots and don't count as tiny.
        bool tiny = std::fabs(l.delta.y) < 1e-4;
        for (double d : l.dashes) tiny = tiny || (d != 0.0 && std::fabs(d) < 1e-6);
        dense += tiny ? 1 : 0;
      }
    }
  }
  // These totals show that the random damage really produced both outcomes; otherwise the loop
  // could pass with hardly a changed definition.
  EXPECT_GT(hatched, 50);
  EXPECT_GT(refused, 10);
  EXPECT_GT(dense, 20);  // the tiny offsets and dashes were among them
}

}  // namespace
