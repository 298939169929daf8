// Region booleans for boundaries that cross or share edges: areas checked
// against worked values and against inclusion-exclusion,
// area(A u B) = area(A) + area(B) - area(A n B), and perimeters of lenses
// from circle geometry.
#include <cmath>
#include <array>
#include <functional>
#include <memory>
#include <numbers>

#include <dbent/Circle.h>
#include <dbent/Polyline.h>
#include <dbent/Region.h>

#include "CurveTestSupport.h"

using kxtest::Owned;

namespace {


std::unique_ptr<ZcDbRegion> regionOf(ZcDbEntity* curve) {
  Owned in, out;
  in.items.append(curve);
  EXPECT_EQ(ZcDbRegion::createFromCurves(in.items, out.items), Zcad::eOk);
  if (out.items.length() != 1) return nullptr;
  auto* r = static_cast<ZcDbRegion*>(out.items[0]);
  out.items.setLogicalLength(0);
  return std::unique_ptr<ZcDbRegion>(r);
}

// A closed polyline through (x, y, bulge) vertices.
ZcDbPolyline* loop(std::initializer_list<std::array<double, 3>> verts) {
  auto* pl = new ZcDbPolyline();
  for (const auto& v : verts) pl->addVertexAt(pl->numVerts(), ZcGePoint2d(v[0], v[1]), v[2]);
  pl->setClosed(true);
  return pl;
}

ZcDbPolyline* rect(double x0, double y0, double x1, double y1) {
  return loop({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
}

double area(const ZcDbRegion& r) {
  double a = 0;
  EXPECT_EQ(r.getArea(a), Zcad::eOk);
  return a;
}

double perimeter(const ZcDbRegion& r) {
  double p = 0;
  EXPECT_EQ(r.getPerimeter(p), Zcad::eOk);
  return p;
}

using Maker = std::function<std::unique_ptr<ZcDbRegion>()>;

// a op b on fresh copies; the other operand ends empty.
std::unique_ptr<ZcDbRegion> combine(const Maker& a, const Maker& b, ZcDb::BoolOperType op) {
  auto ra = a();
  auto rb = b();
  EXPECT_EQ(ra->booleanOper(op, rb.get()), Zcad::eOk);
  EXPECT_TRUE(rb->isNull());
  return ra;
}

struct Case {
  const char* name;
  Maker a, b;
  double areaA, areaB, inter;  // worked values
};

}  // namespace

TEST(RegionBoolean, CrossingBoundariesAgreeWithWorkedAreasAndInclusionExclusion) {
  // Two discs of radius 2 with centres 2 apart: the lens is
  // 2 r^2 acos(d / 2r) - (d / 2) sqrt(4 r^2 - d^2).
  const double lens = 8 * std::acos(0.5) - 1.0 * std::sqrt(12.0);
  const Case cases[] = {
      {"overlapping squares", [] { return regionOf(rect(0, 0, 4, 4)); }, [] { return regionOf(rect(2, 2, 6, 6)); },
       16, 16, 4},
      {"a cross", [] { return regionOf(rect(0, 2, 6, 4)); }, [] { return regionOf(rect(2, 0, 4, 6)); }, 12, 12, 4},
      {"two discs", [] { return regionOf(new ZcDbCircle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 2)); },
       [] { return regionOf(new ZcDbCircle(ZcGePoint3d(2, 0, 0), ZcGeVector3d::kZAxis, 2)); }, 4 * std::numbers::pi, 4 * std::numbers::pi,
       lens},
      {"disc and half plane", [] { return regionOf(new ZcDbCircle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 2)); },
       [] { return regionOf(rect(0, -5, 5, 5)); }, 4 * std::numbers::pi, 50, 2 * std::numbers::pi},
      // A 2 x 4 bar drawn clockwise with a half disc of radius 1 bulging out
      // of its left side (inside the square) and one bitten into its right
      // side (touching the square's edge at (3, 2)), across the square's
      // right edge.
      {"arc polygon", [] { return regionOf(rect(0, 0, 3, 3)); },
       [] { return regionOf(loop({{2, 1, -1}, {2, 3, 0}, {2, 5, 0}, {4, 5, 0}, {4, 3, 1}, {4, 1, 0}})); }, 9, 8,
       2 + std::numbers::pi / 2},
      // A square with a square hole against a rectangle over the hole's edge.
      {"holed square",
       [] {
         auto r = regionOf(rect(0, 0, 10, 10));
         auto hole = regionOf(rect(4, 4, 6, 6));
         EXPECT_EQ(r->booleanOper(ZcDb::kBoolSubtract, hole.get()), Zcad::eOk);
         return r;
       },
       [] { return regionOf(rect(5, 2, 15, 8)); }, 96, 60, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(area(*c.a()), c.areaA, 1e-9);
    EXPECT_NEAR(area(*c.b()), c.areaB, 1e-9);
    const double inter = area(*combine(c.a, c.b, ZcDb::kBoolIntersect));
    const double uni = area(*combine(c.a, c.b, ZcDb::kBoolUnite));
    const double diff = area(*combine(c.a, c.b, ZcDb::kBoolSubtract));
    const double back = area(*combine(c.b, c.a, ZcDb::kBoolSubtract));
    EXPECT_NEAR(inter, c.inter, 1e-9);
    EXPECT_NEAR(uni, c.areaA + c.areaB - inter, 1e-9);
    EXPECT_NEAR(diff, c.areaA - inter, 1e-9);
    EXPECT_NEAR(back, c.areaB - inter, 1e-9);
    EXPECT_NEAR(uni, diff + back + inter, 1e-9);
  }
}

TEST(RegionBoolean, LoopsAndPerimetersOfTheResult) {
  auto disc = [](double x) { return regionOf(new ZcDbCircle(ZcGePoint3d(x, 0, 0), ZcGeVector3d::kZAxis, 2)); };
  // The lens of two discs 2 apart: two arcs of 120 degrees; the union: two
  // arcs of 240 degrees.
  auto lens = disc(0);
  auto other = disc(2);
  ASSERT_EQ(lens->booleanOper(ZcDb::kBoolIntersect, other.get()), Zcad::eOk);
  EXPECT_EQ(lens->numLoops(), 1);
  EXPECT_NEAR(perimeter(*lens), 2 * 2 * (2 * std::numbers::pi / 3), 1e-9);
  auto both = disc(0);
  other = disc(2);
  ASSERT_EQ(both->booleanOper(ZcDb::kBoolUnite, other.get()), Zcad::eOk);
  EXPECT_NEAR(perimeter(*both), 2 * 2 * (4 * std::numbers::pi / 3), 1e-9);

  // Subtracting a bar across a square cuts it in two loops; both outer.
  auto sq = regionOf(rect(0, 0, 6, 6));
  auto bar = regionOf(rect(-1, 2, 7, 4));
  ASSERT_EQ(sq->booleanOper(ZcDb::kBoolSubtract, bar.get()), Zcad::eOk);
  ASSERT_EQ(sq->numLoops(), 2);
  for (int i = 0; i < 2; ++i) {
    bool hole = true;
    std::unique_ptr<ZcDbPolyline> l(sq->loopAt(i, hole));
    EXPECT_FALSE(hole);
    double a = 0;
    l->getArea(a);
    EXPECT_NEAR(a, 12, 1e-9);
  }
  EXPECT_NEAR(perimeter(*sq), 2 * (6 + 6 + 2 + 2), 1e-9);

  // A region and its copy: every edge shared.
  for (auto op : {ZcDb::kBoolUnite, ZcDb::kBoolIntersect, ZcDb::kBoolSubtract}) {
    auto a = disc(0);
    auto same = disc(0);
    ASSERT_EQ(a->booleanOper(op, same.get()), Zcad::eOk);
    EXPECT_NEAR(area(*a), op == ZcDb::kBoolSubtract ? 0.0 : 4 * std::numbers::pi, 1e-9) << op;
  }
  // Discs touching at one point.
  auto one = disc(0);
  auto touching = disc(4);
  ASSERT_EQ(one->booleanOper(ZcDb::kBoolUnite, touching.get()), Zcad::eOk);
  EXPECT_NEAR(area(*one), 8 * std::numbers::pi, 1e-9);
  EXPECT_NEAR(perimeter(*one), 8 * std::numbers::pi, 1e-9);

  // In a tilted plane at a distance from the origin.
  auto tilted = [](double x0, double y0) {
    ZcDbPolyline* pl = rect(x0, y0, x0 + 4, y0 + 4);
    pl->setNormal(ZcGeVector3d(0, 1, 1).normal());
    pl->setElevation(2.5);
    return regionOf(pl);
  };
  auto ta = tilted(0, 0);
  auto tb = tilted(2, 2);
  ASSERT_EQ(ta->booleanOper(ZcDb::kBoolUnite, tb.get()), Zcad::eOk);
  EXPECT_NEAR(area(*ta), 28, 1e-9);
  ZcGeVector3d normal;
  ta->getNormal(normal);
  EXPECT_TRUE(normal.isParallelTo(ZcGeVector3d(0, 1, 1)));

  // Squares sharing an edge unite into one rectangle of four corners (the
  // shared edge disappears, the collinear edges join); their intersection
  // is empty and subtracting leaves the first.
  auto left = regionOf(rect(0, 0, 2, 2));
  auto right = regionOf(rect(2, 0, 4, 2));
  ASSERT_EQ(left->booleanOper(ZcDb::kBoolUnite, right.get()), Zcad::eOk);
  ASSERT_EQ(left->numLoops(), 1);
  bool hole = false;
  std::unique_ptr<ZcDbPolyline> outline(left->loopAt(0, hole));
  EXPECT_EQ(outline->numVerts(), 4u);
  EXPECT_NEAR(area(*left), 8, 1e-9);
  EXPECT_NEAR(perimeter(*left), 12, 1e-9);
  left = regionOf(rect(0, 0, 2, 2));
  right = regionOf(rect(2, 0, 4, 2));
  ASSERT_EQ(left->booleanOper(ZcDb::kBoolIntersect, right.get()), Zcad::eOk);
  EXPECT_NEAR(area(*left), 0, 1e-9);
  left = regionOf(rect(0, 0, 2, 2));
  right = regionOf(rect(1, 0, 4, 2));  // overlapping along two edges
  ASSERT_EQ(left->booleanOper(ZcDb::kBoolSubtract, right.get()), Zcad::eOk);
  EXPECT_NEAR(area(*left), 2, 1e-9);
  EXPECT_NEAR(perimeter(*left), 6, 1e-9);
}

namespace {

// A rectangle or a disc, with its vertical slices for the area oracle.
struct Shape {
  bool disc = false;
  double a = 0, b = 0, c = 0, d = 0;  // rectangle x0, y0, x1, y1; disc cx, cy, r
  std::unique_ptr<ZcDbRegion> region() const {
    return disc ? regionOf(new ZcDbCircle(ZcGePoint3d(a, b, 0), ZcGeVector3d::kZAxis, c)) : regionOf(rect(a, b, c, d));
  }
  // The shape's points above x: the interval [lo, hi]; false when none.
  bool slice(double x, double& lo, double& hi) const {
    if (!disc) {
      lo = b;
      hi = d;
      return x > a && x < c;
    }
    const double h = c * c - (x - a) * (x - a);
    if (h <= 0) return false;
    lo = b - std::sqrt(h);
    hi = b + std::sqrt(h);
    return true;
  }
  double xmin() const { return disc ? a - c : a; }
  double xmax() const { return disc ? a + c : c; }
};

// The area both convex shapes cover: the integral over x of the length the
// two slices share (midpoint rule).
double overlapArea(const Shape& s, const Shape& t) {
  const double x0 = std::max(s.xmin(), t.xmin()), x1 = std::min(s.xmax(), t.xmax());
  if (!(x1 > x0)) return 0.0;
  const int n = 200000;
  const double h = (x1 - x0) / n;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double x = x0 + (i + 0.5) * h;
    double l1, h1, l2, h2;
    if (s.slice(x, l1, h1) && t.slice(x, l2, h2)) sum += std::max(0.0, std::min(h1, h2) - std::max(l1, l2));
  }
  return sum * h;
}

}  // namespace

TEST(RegionBoolean, RandomRectanglesAndDiscsOnAHalfUnitGrid) {
  // Coordinates on a half-unit grid make shared edges, touching corners and
  // tangent circles common.
  std::uint32_t seed = 2024;
  auto next = [&](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  auto shape = [&] {
    Shape s;
    s.disc = next(3) == 0;
    if (s.disc) {
      s.a = next(9) * 0.5;
      s.b = next(9) * 0.5;
      s.c = 0.5 + next(5) * 0.5;
    } else {
      s.a = next(8) * 0.5;
      s.b = next(8) * 0.5;
      s.c = s.a + 0.5 + next(6) * 0.5;
      s.d = s.b + 0.5 + next(6) * 0.5;
    }
    return s;
  };
  for (int round = 0; round < 150; ++round) {
    const Shape s = shape(), t = shape();
    SCOPED_TRACE(testing::Message() << "round " << round << ": " << s.disc << " " << s.a << " " << s.b << " " << s.c
                                    << " " << s.d << " / " << t.disc << " " << t.a << " " << t.b << " " << t.c << " "
                                    << t.d);
    const double as = area(*s.region()), at = area(*t.region());
    const double expected = overlapArea(s, t);
    double got[3] = {0, 0, 0};
    const ZcDb::BoolOperType ops[3] = {ZcDb::kBoolIntersect, ZcDb::kBoolUnite, ZcDb::kBoolSubtract};
    for (int k = 0; k < 3; ++k) {
      auto a = s.region();
      auto b = t.region();
      ASSERT_EQ(a->booleanOper(ops[k], b.get()), Zcad::eOk) << k;
      got[k] = area(*a);
    }
    EXPECT_NEAR(got[0], expected, 1e-4);
    EXPECT_NEAR(got[1], as + at - got[0], 1e-9);
    EXPECT_NEAR(got[2], as - got[0], 1e-9);
  }
}
