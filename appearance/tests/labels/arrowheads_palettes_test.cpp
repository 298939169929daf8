// Arrowheads drawn into a capture (every type's shape and leader start) and
// the colour palettes' worked values and continuity.
#include <appearance/KxStArrowheads.h>
#include <appearance/KxStPalettes.h>

#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <primitives/KxGiWorldDraw.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace arrowtest {

// Allowed error for single coordinates and radii, kept equal to the tolerance of Tight.
constexpr double kTol = 1e-9;

// For comparing whole points with isEqualTo where the expected values come from sines and cosines,
// which are rarely exact to the last digit.
ZcGeTol Tight() {
  ZcGeTol tol;
  tol.setEqualPoint(1e-9);
  tol.setEqualVector(1e-9);
  return tol;
}

// Result of one arrow: the entities, owned here, and the point where the leader line has to begin.
struct Drawn {
  std::vector<std::unique_ptr<ZcDbEntity>> entities;
  ZcGePoint3d leaderStart;
  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> out;
    for (const auto& e : entities)
      if (T* t = T::cast(e.get()); t != nullptr) out.push_back(t);
    return out;
  }
};

// Runs one arrow through a fresh capture and takes its entities over, so they stay valid after the
// capture is gone. The arrow's length is size times scale, called f in the checks below.
Drawn DrawArrow(int type, const ZcGePoint3d& tip, double size, double angle, int side, double scale) {
  KxGiWorldDraw capture;
  Drawn drawn;
  // A point that no test expects, so an arrow type that leaves the leader start unset is noticed.
  drawn.leaderStart = ZcGePoint3d(-99, -99, -99);
  kxstDrawArrow(&capture, type, tip, size, angle, drawn.leaderStart, side, scale);
  ZcDbVoidPtrArray list;
  capture.entityArray(list);
  for (void* p : list) drawn.entities.emplace_back(static_cast<ZcDbEntity*>(p));
  return drawn;
}

void ExpectPoint(const ZcGePoint3d& actual, double x, double y, double z) {
  EXPECT_NEAR(actual.x, x, kTol);
  EXPECT_NEAR(actual.y, y, kTol);
  EXPECT_NEAR(actual.z, z, kTol);
}

// The single loop of a hatch as 2D points and bulges.
void Loop(const ZcDbHatch* hatch, ZcGePoint2dArray& vertices, ZcGeDoubleArray& bulges) {
  ASSERT_EQ(hatch->numLoops(), 1);
  std::int32_t type = 0;
  ASSERT_EQ(hatch->getLoopAt(0, type, vertices, bulges), Zcad::eOk);
}

// Whether the segment a-b is among the drawn lines (either direction).
bool HasLine(const Drawn& d, const ZcGePoint3d& a, const ZcGePoint3d& b) {
  // Both ends must match within this tolerance; a line that merely covers the segment does not
  // count.
  const ZcGeTol tol = Tight();
  for (ZcDbLine* line : d.all<ZcDbLine>()) {
    const ZcGePoint3d s = line->startPoint(), e = line->endPoint();
    if ((s.isEqualTo(a, tol) && e.isEqualTo(b, tol)) || (s.isEqualTo(b, tol) && e.isEqualTo(a, tol))) return true;
  }
  return false;
}

// The height 3 is there to tell elevations apart: lines, circles and the leader start keep it,
// while the filled triangle is expected at 0.
const ZcGePoint3d kTip(10, 5, 3);
constexpr double kF = 3.0;  // size 2 x scale 1.5

// With f = 3 the triangle runs from the tip (10, 5) to a base at x = 13 that is f/3 = 1 wide, so
// its corners are at y = 5.5 and 4.5. The leader begins at the middle of the base and keeps the
// tip's height.
TEST(Arrowheads, ClosedFilledIsASolidTriangleAtElevationZero) {
  const Drawn d = DrawArrow(KxSt::kArrowClosedFilled, kTip, 2.0, 0.0, 0, 1.5);
  ASSERT_EQ(d.entities.size(), 1u);
  const auto hatches = d.all<ZcDbHatch>();
  ASSERT_EQ(hatches.size(), 1u);
  EXPECT_TRUE(hatches[0]->isSolidFill());
  EXPECT_NEAR(hatches[0]->elevation(), 0.0, kTol);
  ZcGePoint2dArray v;
  ZcGeDoubleArray b;
  Loop(hatches[0], v, b);
  // At least three, because the loop may repeat its first point at the end.
  ASSERT_GE(v.length(), 3);
  EXPECT_TRUE(v[0].isEqualTo(ZcGePoint2d(10, 5)));
  EXPECT_TRUE(v[1].isEqualTo(ZcGePoint2d(13, 5.5)));
  EXPECT_TRUE(v[2].isEqualTo(ZcGePoint2d(13, 4.5)));
  ExpectPoint(d.leaderStart, 13, 5, 3);
  double area = 0;
  ASSERT_EQ(hatches[0]->getArea(area), Zcad::eOk);
  // Half of length 3 times width 1, which is 1.5. It would differ if further vertices changed the
  // outline.
  EXPECT_NEAR(area, 0.5 * kF * (kF / 3.0), 1e-9);
}

// A quarter turn sends an offset (x, y) from the tip to (-y, x): the base corner (3, 0.5) becomes
// (-0.5, 3), which is the point (9.5, 8).
TEST(Arrowheads, TurnWithTheLeaderAngle) {
  const Drawn d = DrawArrow(KxSt::kArrowClosedFilled, kTip, 2.0, M_PI / 2.0, 0, 1.5);
  ZcGePoint2dArray v;
  ZcGeDoubleArray b;
  Loop(d.all<ZcDbHatch>().at(0), v, b);
  EXPECT_TRUE(v[1].isEqualTo(ZcGePoint2d(9.5, 8), Tight()));
  EXPECT_TRUE(v[2].isEqualTo(ZcGePoint2d(10.5, 8), Tight()));
  ExpectPoint(d.leaderStart, 10, 8, 3);
}

TEST(Arrowheads, DiscsAreBulgedLoopsWithTheirArea) {
  struct Case {
    int type;
    // back is the distance from the tip to the leader start, measured along the leader angle. The
    // large dot has radius 1.5 and the leader begins on its rim; the small one has radius 0.375
    // and the leader runs to its centre.
    double radius, back;
  } cases[] = {{KxSt::kArrowDot, kF / 2, kF / 2}, {KxSt::kArrowDotSmall, kF / 8, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Drawn d = DrawArrow(c.type, kTip, 2.0, 0.3, 0, 1.5);
    const auto hatches = d.all<ZcDbHatch>();
    ASSERT_EQ(hatches.size(), 1u);
    ZcGePoint2dArray v;
    ZcGeDoubleArray b;
    Loop(hatches[0], v, b);
    double area = 0;
    ASSERT_EQ(hatches[0]->getArea(area), Zcad::eOk);
    // The exact disc area needs arcs between the vertices; straight segments through the same
    // points would enclose less.
    EXPECT_NEAR(area, M_PI * c.radius * c.radius, 1e-9);
    for (const ZcGePoint2d& p : v) EXPECT_NEAR(p.distanceTo(ZcGePoint2d(10, 5)), c.radius, 1e-9);
    ExpectPoint(d.leaderStart, 10 + c.back * std::cos(0.3), 5 + c.back * std::sin(0.3), 3);
  }
}

// The stroke is f long and centred on the tip, at 45 degrees to the leader. Its ends lie h = 1.5 x
// cos 45, about 1.06, away along each axis. Side 1 makes it rise from left to right and side 0
// makes it fall.
TEST(Arrowheads, ObliqueStrokeTurnsBySide) {
  const double h = kF / 2 * std::cos(M_PI / 4);
  const Drawn up = DrawArrow(KxSt::kArrowOblique, kTip, 2.0, 0.0, 1, 1.5);
  ASSERT_EQ(up.all<ZcDbLine>().size(), 1u);
  EXPECT_TRUE(HasLine(up, ZcGePoint3d(10 - h, 5 - h, 3), ZcGePoint3d(10 + h, 5 + h, 3)));
  const Drawn down = DrawArrow(KxSt::kArrowOblique, kTip, 2.0, 0.0, 0, 1.5);
  EXPECT_TRUE(HasLine(down, ZcGePoint3d(10 - h, 5 + h, 3), ZcGePoint3d(10 + h, 5 - h, 3)));
  ExpectPoint(down.leaderStart, 10, 5, 3);
}

// The bar is f long and f/10 thick, centred on the tip, so its area is 3 x 0.3 = 0.9. Side 1 turns
// it by +45 degrees.
TEST(Arrowheads, ArchTickIsABarAlongTheTurnedFrame) {
  const Drawn d = DrawArrow(KxSt::kArrowArchTick, kTip, 2.0, 0.0, 1, 1.5);
  const auto hatches = d.all<ZcDbHatch>();
  ASSERT_EQ(hatches.size(), 1u);
  double area = 0;
  ASSERT_EQ(hatches[0]->getArea(area), Zcad::eOk);
  EXPECT_NEAR(area, kF * kF / 10.0, 1e-9);
  ZcGePoint2dArray v;
  ZcGeDoubleArray b;
  Loop(hatches[0], v, b);
  // Corner (f/2, f/20) turned by +45 degrees about the tip.
  const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
  // The corner (1.5, 0.15) turned by 45 degrees is about (0.955, 1.167), which gives the point
  // (10.955, 6.167).
  EXPECT_TRUE(v[1].isEqualTo(ZcGePoint2d(10 + 1.5 * c - 0.15 * s, 5 + 1.5 * s + 0.15 * c), Tight()));
  ExpectPoint(d.leaderStart, 10, 5, 3);
}

TEST(Arrowheads, LineHeads) {
  // c15 and s15 are the two legs of a stroke of length f at 15 degrees to the leader, so the open
  // head spans 30 degrees in all. t is half the base of a triangle of height f with 60 degree
  // corners, about 1.73.
  const double c15 = kF * std::cos(M_PI / 12), s15 = kF * std::sin(M_PI / 12), t = kF * std::tan(M_PI / 6);
  // Expected lines of each head and the distance of its leader start from the tip. The box is
  // centred on the tip with side 3, so the leader begins on its edge at 1.5; the datum triangle
  // has its base on the tip and its apex at 3, where the leader begins.
  struct Case {
    int type;
    std::vector<std::pair<ZcGePoint3d, ZcGePoint3d>> lines;
    double back;
  } cases[] = {
      {KxSt::kArrowOpen, {{{10, 5, 3}, {13, 4.5, 3}}, {{10, 5, 3}, {13, 5.5, 3}}}, 0},
      {KxSt::kArrowRightAngle, {{{10, 5, 3}, {11.5, 3.5, 3}}, {{10, 5, 3}, {11.5, 6.5, 3}}}, 0},
      {KxSt::kArrowOpen30, {{{10, 5, 3}, {10 + c15, 5 - s15, 3}}, {{10, 5, 3}, {10 + c15, 5 + s15, 3}}}, 0},
      {KxSt::kArrowBox,
       {{{11.5, 6.5, 3}, {8.5, 6.5, 3}},
        {{8.5, 6.5, 3}, {8.5, 3.5, 3}},
        {{8.5, 3.5, 3}, {11.5, 3.5, 3}},
        {{11.5, 3.5, 3}, {11.5, 6.5, 3}}},
       1.5},
      {KxSt::kArrowDatumTriangle,
       {{{10, 5 + t, 3}, {13, 5, 3}}, {{13, 5, 3}, {10, 5 - t, 3}}, {{10, 5 - t, 3}, {10, 5 + t, 3}}},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Drawn d = DrawArrow(c.type, kTip, 2.0, 0.0, 0, 1.5);
    EXPECT_EQ(d.all<ZcDbLine>().size(), c.lines.size());
    // Equal to the number of lines, so nothing but lines was drawn.
    EXPECT_EQ(d.entities.size(), c.lines.size());
    for (const auto& [a, b] : c.lines) EXPECT_TRUE(HasLine(d, a, b));
    ExpectPoint(d.leaderStart, 10 + c.back, 5, 3);
  }
}

// The filled heads must enclose the same shapes as the line heads above: the box 3 x 3 = 9, the
// triangle half of its base 2t times its height 3, about 5.2. Their leader starts are the same as
// well.
TEST(Arrowheads, FilledBoxAndTriangleHaveTheOutlinesArea) {
  const double t = kF * std::tan(M_PI / 6);
  struct Case {
    int type;
    double area, back;
  } cases[] = {{KxSt::kArrowBoxFilled, kF * kF, 1.5}, {KxSt::kArrowDatumTriangleFilled, kF * t, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Drawn d = DrawArrow(c.type, kTip, 2.0, 0.0, 0, 1.5);
    const auto hatches = d.all<ZcDbHatch>();
    ASSERT_EQ(hatches.size(), 1u);
    double area = 0;
    ASSERT_EQ(hatches[0]->getArea(area), Zcad::eOk);
    EXPECT_NEAR(area, c.area, 1e-9);
    ExpectPoint(d.leaderStart, 10 + c.back, 5, 3);
  }
}

// Some heads differ in nothing but the leader start: the first two have the same circle of radius
// 1.5, but the leader runs to the centre of one and stops at the rim of the other.
TEST(Arrowheads, CircleHeadsAndTheirLeaderStarts) {
  struct Case {
    int type;
    std::vector<double> radii;
    double back;
  } cases[] = {{KxSt::kArrowOrigin, {1.5}, 0},
               {KxSt::kArrowDotBlank, {1.5}, 1.5},
               {KxSt::kArrowOrigin2, {1.5, 0.75}, 1.5},
               {KxSt::kArrowDotSmallBlank, {0.75}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Drawn d = DrawArrow(c.type, kTip, 2.0, 0.0, 0, 1.5);
    const auto circles = d.all<ZcDbCircle>();
    ASSERT_EQ(circles.size(), c.radii.size());
    // Compared index by index, so for the head with two circles the larger one has to be drawn
    // first.
    for (std::size_t i = 0; i < circles.size(); ++i) {
      EXPECT_NEAR(circles[i]->radius(), c.radii[i], kTol);
      ExpectPoint(circles[i]->center(), 10, 5, 3);
    }
    ExpectPoint(d.leaderStart, 10 + c.back, 5, 3);
  }
}

TEST(Arrowheads, IntegralIsTwoArcsBowingToOppositeSides) {
  for (int side : {0, 1}) {
    SCOPED_TRACE(side);
    const Drawn d = DrawArrow(KxSt::kArrowIntegral, kTip, 2.0, 0.0, side, 1.5);
    const auto arcs = d.all<ZcDbArc>();
    ASSERT_EQ(arcs.size(), 2u);
    // Each arc joins the tip to a point f/2 = 1.5 away. A chord of 2 r sin(33 degrees) has that
    // length when r is about 1.377, so an arc spans 66 degrees.
    const double r = kF / (4 * std::sin(33.0 * M_PI / 180.0));
    double cross[2];
    ZcGeVector3d diagonal;
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(arcs[i]->radius(), r, 1e-6);
      ZcGePoint3d s, e;
      arcs[i]->getStartPoint(s);
      arcs[i]->getEndPoint(e);
      // One end is the tip, the other f/2 away along the diagonal.
      const ZcGePoint3d far = s.distanceTo(ZcGePoint3d(10, 5, 3)) < 1e-6 ? e : s;
      EXPECT_NEAR(far.distanceTo(ZcGePoint3d(10, 5, 3)), kF / 2, 1e-6);
      EXPECT_NEAR(std::fabs(far.x - 10), std::fabs(far.y - 5), 1e-6);
      const double sgn = side ? 1.0 : -1.0;
      // On a 45 degree diagonal both offsets are 1.5 x cos 45 in size, so their product is 9/8 =
      // 1.125. It is positive when the diagonal rises (side 1) and negative when it falls (side
      // 0), for the far end on either side of the tip.
      EXPECT_NEAR((far.y - 5) * (far.x - 10) * sgn, kF * kF / 8, 1e-6);
      // Which side of the diagonal through the tip the arc's centre lies on:
      // an S-shaped stroke has its two centres on opposite sides.
      if (i == 0) diagonal = far - ZcGePoint3d(10, 5, 3);
      const ZcGePoint3d m = arcs[i]->center();
      cross[i] = diagonal.x * (m.y - 5) - diagonal.y * (m.x - 10);
    }
    // Opposite signs mean centres on opposite sides; two arcs bowing the same way would give a
    // positive product.
    EXPECT_LT(cross[0] * cross[1], 0.0);
    ExpectPoint(d.leaderStart, 10, 5, 3);
  }
}

TEST(Arrowheads, NoneAndUnknownTypesDrawNothing) {
  // 0 stands for no arrowhead, and the others are outside the known types. The leader start must
  // still be written, and it is the tip itself whatever the angle.
  for (int type : {0, 18, -1, 1000}) {
    SCOPED_TRACE(type);
    const Drawn d = DrawArrow(type, kTip, 2.0, 1.0, 1, 1.5);
    EXPECT_TRUE(d.entities.empty());
    ExpectPoint(d.leaderStart, 10, 5, 3);
  }
}

// Without a world draw nothing can be drawn (the heads would be drawn
// through a null pointer), yet the leader start is the type's own.
TEST(Arrowheads, WithoutAWorldDrawOnlyTheLeaderStartIsGiven) {
  struct Case {
    int type;
    double back;  // f = 3
  } cases[] = {{KxSt::kArrowClosedFilled, 3.0}, {KxSt::kArrowDot, 1.5},       {KxSt::kArrowOpen, 0.0},
               {KxSt::kArrowBox, 1.5},          {KxSt::kArrowIntegral, 0.0}, {KxSt::kArrowDotBlank, 1.5}};
  for (const Case& c : cases) {
    // Differs from each expected point, so a call that returned early without setting it would
    // fail.
    ZcGePoint3d leaderStart(0, 0, 0);
    kxstDrawArrow(nullptr, c.type, ZcGePoint3d(10, 5, 3), 2.0, 0.0, leaderStart, 0, 1.5);
    EXPECT_TRUE(leaderStart.isEqualTo(ZcGePoint3d(10 + c.back, 5, 3))) << c.type;
  }
}

struct Rgb {
  // Plain integers, so that differences between neighbouring colours can be negative without
  // wrapping round.
  int r, g, b;
};

// Returns the colours and, when result is not null, the function's return value too. The array
// passed in already holds one colour, so a palette that appended without clearing would come out
// one too long.
std::vector<Rgb> Palette(int type, int count, int* result = nullptr) {
  ZcArray<ZcCmColor> colours;
  colours.append(ZcCmColor());  // must be emptied
  const int rc = kxstGetColorPalette(type, count, colours);
  if (result != nullptr) *result = rc;
  std::vector<Rgb> out;
  for (const ZcCmColor& c : colours) out.push_back({c.red(), c.green(), c.blue()});
  return out;
}

void ExpectColours(const std::vector<Rgb>& actual, const std::vector<Rgb>& expected) {
  // The sizes are checked first because the loop reads both lists by the same index.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actual[i].r, expected[i].r);
    EXPECT_EQ(actual[i].g, expected[i].g);
    EXPECT_EQ(actual[i].b, expected[i].b);
  }
}

TEST(ColorPalette, WorkedValues) {
  // A palette of n colours takes n - 1 equal steps along its scale, fractions dropped: the middle
  // of three reds is 255/2 = 127. A single colour is the start of the scale. In the five blue
  // depths the first three go down to B = 76, and the last two share the remaining 57 + 38 = 95
  // levels: half of that leaves G at 9 with B still 76.
  struct Case {
    int type, count;
    std::vector<Rgb> colours;
  } cases[] = {
      {KxSt::kPaletteRed, 1, {{255, 0, 0}}},
      {KxSt::kPaletteRed, 3, {{255, 0, 0}, {127, 0, 0}, {0, 0, 0}}},
      {KxSt::kPaletteGreen, 3, {{0, 255, 0}, {0, 127, 0}, {0, 0, 0}}},
      {KxSt::kPaletteBlue, 2, {{0, 0, 255}, {0, 0, 0}}},
      {KxSt::kPaletteSpectrum, 2, {{255, 0, 127}, {127, 0, 255}}},
      // d = 0, 637, 1274.
      {KxSt::kPaletteSpectrum, 3, {{255, 0, 127}, {0, 255, 0}, {127, 0, 255}}},
      {KxSt::kPaletteMutedSpectrum, 2, {{127, 63, 95}, {95, 63, 127}}},
      // d = 0, 160, 320.
      {KxSt::kPaletteMutedSpectrum, 3, {{127, 63, 95}, {63, 127, 63}, {95, 63, 127}}},
      {KxSt::kPaletteOlive, 2, {{76, 19, 0}, {0, 76, 0}}},
      {KxSt::kPaletteBlueDepth, 5, {{0, 191, 255}, {0, 123, 165}, {0, 57, 76}, {0, 9, 76}, {0, 0, 38}}},
      {KxSt::kPaletteBlueDepth, 1, {{0, 191, 255}}},
      {KxSt::kPaletteBlueDepth, 2, {{0, 191, 255}, {0, 0, 38}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " count " << c.count);
    // Neither of the values the function returns in these tests, so the check cannot pass by
    // chance.
    int rc = -1;
    ExpectColours(Palette(c.type, c.count, &rc), c.colours);
    EXPECT_EQ(rc, 1);
  }
}

// At one colour per scale step every ramp changes each channel by at most
// one between neighbours: the pieces of the piecewise rules join.
TEST(ColorPalette, RampsAreContinuousAtFullResolution) {
  // Each count is the number of steps on that palette's scale plus one; the spectrum, for example,
  // runs from d = 0 to 1274, which needs 1275 colours.
  struct Case {
    int type, count;
  } cases[] = {{KxSt::kPaletteRed, 256},       {KxSt::kPaletteSpectrum, 1275}, {KxSt::kPaletteMutedSpectrum, 321},
               {KxSt::kPaletteOlive, 134}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::vector<Rgb> colours = Palette(c.type, c.count);
    // Without this a palette that came back empty would pass, since the loop below would not run.
    ASSERT_EQ(static_cast<int>(colours.size()), c.count);
    for (std::size_t i = 1; i < colours.size(); ++i) {
      // The largest change of the three channels; a gap where two pieces of a ramp meet would show
      // up as a jump above 1.
      const int jump = std::max({std::abs(colours[i].r - colours[i - 1].r), std::abs(colours[i].g - colours[i - 1].g),
                                 std::abs(colours[i].b - colours[i - 1].b)});
      EXPECT_LE(jump, 1) << "at " << i;
    }
  }
}

// Blue depth: the first half keeps G = floor(0.75 B) from (0, 191, 255) to
// (0, 57, 76); the second darkens G to 0 at B = 76, then B down to 38.
TEST(ColorPalette, BlueDepthHalves) {
  // Odd and even counts, down to 3, where the first half has two colours and the second just one.
  for (int count : {3, 4, 9, 40, 181}) {
    SCOPED_TRACE(count);
    const std::vector<Rgb> colours = Palette(KxSt::kPaletteBlueDepth, count);
    ASSERT_EQ(static_cast<int>(colours.size()), count);
    // The first half gets the extra colour when the count is odd: 9 gives 5 and 4, while 4 gives 2
    // and 2.
    const int n = (count + 1) / 2;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(colours[i].r, 0);
      if (i < n) {
        // Integer division drops the fraction as the palette does: B = 165 gives 495/4 = 123.
        EXPECT_EQ(colours[i].g, (colours[i].b * 3) / 4);
      } else {
        // The two stages of the second half: B waits at 76 while G falls, and B moves only once G
        // is 0.
        EXPECT_TRUE(colours[i].b == 76 || colours[i].g == 0);
      }
      // Neither channel may rise from one colour to the next, also where the two halves meet.
      if (i > 0) {
        EXPECT_LE(colours[i].g, colours[i - 1].g);
        EXPECT_LE(colours[i].b, colours[i - 1].b);
      }
    }
    // The first half has to end on its last colour exactly, so that the second half starts from G
    // = 57.
    EXPECT_EQ(colours[n - 1].g, n > 1 ? 57 : 191);
    EXPECT_EQ(colours.back().b, 38);
    EXPECT_EQ(colours.back().g, 0);
  }
}

// Each refused call must also empty the array, which Palette fills with one colour beforehand.
TEST(ColorPalette, RefusedCountsAndTypes) {
  int rc = -1;
  EXPECT_TRUE(Palette(KxSt::kPaletteRed, 0, &rc).empty());
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(Palette(7, 5, &rc).empty());
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(Palette(-1, 5, &rc).empty());
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(Palette(KxSt::kPaletteSpectrum, -3, &rc).empty());
  // A negative count with a known type gives 1 and no colours, unlike the count 0. A return value
  // of 1 therefore does not promise that the array has entries.
  EXPECT_EQ(rc, 1);
}

}  // namespace arrowtest
