// Distances along a polyline: the kept lengths to the vertices give the very
// numbers of a walk from the start, agree with segment lengths worked out
// from the bulge formula, and follow every kind of change of the polyline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Polyline.h>
#include <ge/LinearEnt3d.h>
#include <ge/Matrix3d.h>

namespace polyline_length {

struct Vert {
  double x, y, bulge;
};

std::unique_ptr<ZcDbPolyline> Make(const std::vector<Vert>& vs, bool closed) {
  auto pl = std::make_unique<ZcDbPolyline>();
  for (unsigned i = 0; i < vs.size(); ++i) pl->addVertexAt(i, ZcGePoint2d(vs[i].x, vs[i].y), vs[i].bulge);
  pl->setClosed(closed);
  return pl;
}

std::vector<Vert> VertsOf(const ZcDbPolyline& pl) {
  std::vector<Vert> vs;
  for (unsigned i = 0; i < pl.numVerts(); ++i) {
    ZcGePoint2d p;
    double b = 0.0;
    pl.getPointAt(i, p);
    pl.getBulgeAt(i, b);
    vs.push_back({p.x, p.y, b});
  }
  return vs;
}

// A random chain of lines and arcs, with some vertices repeated (segments
// of zero length).
std::vector<Vert> RandomChain(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> step(-20.0, 20.0), bulge(-1.5, 1.5), coin(0.0, 1.0);
  std::vector<Vert> vs;
  double x = 0.0, y = 0.0;
  for (int i = 0; i < n; ++i) {
    if (i > 0 && coin(rng) > 0.1) x += step(rng), y += step(rng);
    vs.push_back({x, y, coin(rng) < 0.4 ? bulge(rng) : 0.0});
  }
  return vs;
}

// The length of the segment from a to b by the bulge formula: the arc
// sweeps 4 atan(bulge) over its chord.
double BulgeLength(const Vert& a, const Vert& b) {
  const double chord = std::hypot(b.x - a.x, b.y - a.y);
  if (a.bulge == 0.0 || chord == 0.0) return chord;
  const double sweep = 4.0 * std::atan(a.bulge);
  return chord * std::fabs(sweep) / (2.0 * std::fabs(std::sin(sweep / 2.0)));
}

// The length of one segment as the polyline measures it alone.
double OwnLength(const Vert& a, const Vert& b) {
  auto one = Make({a, {b.x, b.y, 0.0}}, false);
  return one->length();
}

// Distances the plain way: the segments before the parameter summed from
// the start, then the part of the segment it lies in.
double WalkDist(const std::vector<Vert>& vs, bool closed, double param) {
  const std::size_t n = vs.size(), ns = closed ? n : n - 1;
  std::size_t seg = static_cast<std::size_t>(std::floor(param));
  if (seg >= ns) seg = ns - 1;
  double d = 0.0;
  for (std::size_t i = 0; i < seg; ++i) d += OwnLength(vs[i], vs[(i + 1) % n]);
  return d + (param - static_cast<double>(seg)) * OwnLength(vs[seg], vs[(seg + 1) % n]);
}

// The parameter at a distance the plain way: the first segment whose end
// is as far, else the last.
double WalkParam(const std::vector<Vert>& vs, bool closed, double dist) {
  const std::size_t n = vs.size(), ns = closed ? n : n - 1;
  double acc = 0.0;
  for (std::size_t i = 0; i < ns; ++i) {
    const double len = OwnLength(vs[i], vs[(i + 1) % n]);
    if (dist <= acc + len || i + 1 == ns) return i + (len > 0.0 ? std::clamp((dist - acc) / len, 0.0, 1.0) : 0.0);
    acc += len;
  }
  return static_cast<double>(ns);
}

TEST(PolylineLength, DistancesEqualTheWalkAndTheBulgeFormula) {
  std::mt19937 rng(20261215);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int round = 0; round < 40; ++round) {
    const bool closed = round % 3 == 0;
    const std::vector<Vert> vs = RandomChain(rng, 2 + round * 3);
    auto pl = Make(vs, closed);
    const std::size_t n = vs.size(), ns = closed ? n : n - 1;
    SCOPED_TRACE("round " + std::to_string(round));
    double formula = 0.0;
    for (std::size_t i = 0; i < ns; ++i) formula += BulgeLength(vs[i], vs[(i + 1) % n]);
    const double total = pl->length();
    EXPECT_NEAR(total, formula, 1e-12 * formula);
    EXPECT_EQ(total, WalkDist(vs, closed, static_cast<double>(ns)));
    // Vertices, random parameters and the end, in no particular order.
    std::vector<double> params;
    for (std::size_t i = 0; i <= ns; ++i) params.push_back(static_cast<double>(ns - i));
    for (int k = 0; k < 30; ++k) params.push_back(unit(rng) * static_cast<double>(ns));
    for (double p : params) {
      double d = -1.0;
      ASSERT_EQ(pl->getDistAtParam(p, d), Zcad::eOk) << p;
      EXPECT_EQ(d, WalkDist(vs, closed, p)) << p;
      double back = -1.0;
      ASSERT_EQ(pl->getParamAtDist(d, back), Zcad::eOk) << d;
      EXPECT_EQ(back, WalkParam(vs, closed, d)) << d;
      double again = -1.0;
      pl->getDistAtParam(back, again);
      EXPECT_NEAR(again, d, 1e-9 * (1.0 + total)) << p;
    }
    // Distances at the vertices (zero-length segments among them), before
    // the start and past the end within the tolerance, and beyond it.
    for (std::size_t i = 0; i <= ns; ++i) {
      const double d = WalkDist(vs, closed, static_cast<double>(i));
      double p = -1.0;
      ASSERT_EQ(pl->getParamAtDist(d, p), Zcad::eOk);
      EXPECT_EQ(p, WalkParam(vs, closed, d)) << i;
    }
    double p = -1.0;
    EXPECT_EQ(pl->getParamAtDist(-1e-13, p), Zcad::eOk);
    EXPECT_EQ(p, 0.0);
    EXPECT_EQ(pl->getParamAtDist(total + 1e-13, p), Zcad::eOk);
    EXPECT_EQ(p, WalkParam(vs, closed, total));
    EXPECT_EQ(pl->getParamAtDist(total + 1e-3 * (1.0 + total), p), Zcad::eInvalidInput);
    EXPECT_EQ(pl->getParamAtDist(-1e-3, p), Zcad::eInvalidInput);
    EXPECT_EQ(pl->getParamAtDist(std::nan(""), p), Zcad::eInvalidInput);
  }
}

// Each change of a polyline already asked for distances: afterwards its
// distances are those of a new polyline with the same vertices.
TEST(PolylineLength, DistancesFollowEveryChange) {
  ZcDbDatabase db;
  const std::vector<Vert> shape = {{0, 0, 0}, {10, 0, 0.5}, {14, 6, 0}, {8, 9, -1.2}, {2, 7, 0}, {-3, 4, 0}};
  const std::vector<Vert> other = {{5, 5, 0.3}, {25, 5, 0}, {25, 40, 0}};
  struct Change {
    const char* name;
    std::function<void(ZcDbPolyline&)> apply;
  };
  const std::vector<Change> changes = {
      {"setPointAt", [](ZcDbPolyline& pl) { pl.setPointAt(1, ZcGePoint2d(30, -5)); }},
      {"setBulgeAt", [](ZcDbPolyline& pl) { pl.setBulgeAt(0, 0.9); }},
      {"addVertexAt", [](ZcDbPolyline& pl) { pl.addVertexAt(2, ZcGePoint2d(20, 20), 0.2); }},
      {"removeVertexAt", [](ZcDbPolyline& pl) { pl.removeVertexAt(1); }},
      {"setClosed", [](ZcDbPolyline& pl) { pl.setClosed(true); }},
      {"reset", [](ZcDbPolyline& pl) { pl.reset(true, 3); }},
      {"transformBy", [](ZcDbPolyline& pl) { pl.transformBy(ZcGeMatrix3d::scaling(2.5)); }},
      {"reverseCurve", [](ZcDbPolyline& pl) { pl.reverseCurve(); }},
      {"extend", [](ZcDbPolyline& pl) { pl.extend(5.5); }},
      {"moveGripPointsAt",
       [](ZcDbPolyline& pl) {
         ZcDbIntArray grips;
         grips.append(2);  // the vertex 1
         pl.moveGripPointsAt(grips, ZcGeVector3d(0, 7, 0));
       }},
      {"moveStretchPointsAt",
       [](ZcDbPolyline& pl) {
         ZcDbIntArray points;
         points.append(3);
         pl.moveStretchPointsAt(points, ZcGeVector3d(-4, 2, 0));
       }},
      {"setFromZcGeCurve",
       [](ZcDbPolyline& pl) {
         const ZcGeLineSeg3d line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0));
         pl.setFromZcGeCurve(line);
       }},
      {"dwgInFields",
       [&](ZcDbPolyline& pl) {
         auto src = Make(other, false);
         kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, &db);
         src->dwgOutFields(&out);
         kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kCopyFiler, &db);
         pl.dwgInFields(&in);
       }},
  };
  auto distances = [](const ZcDbPolyline& pl) {
    std::vector<double> ds{pl.length()};
    double end = 0.0;
    pl.getEndParam(end);
    for (double p = 0.0; p <= end; p += 0.25) {
      double d = -1.0;
      pl.getDistAtParam(p, d);
      ds.push_back(d);
    }
    double p = -1.0;
    pl.getParamAtDist(0.5 * pl.length(), p);
    ds.push_back(p);
    return ds;
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    auto pl = Make(shape, false);
    const std::vector<double> before = distances(*pl);
    change.apply(*pl);
    const std::vector<double> after = distances(*pl);
    auto fresh = Make(VertsOf(*pl), pl->isClosed());
    EXPECT_NE(after, before);  // the change moved some distance
    EXPECT_EQ(after, distances(*fresh));
  }
}

}  // namespace polyline_length
