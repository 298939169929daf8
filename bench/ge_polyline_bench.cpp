// Point at a distance and closest point on long routes of lines and arcs
// (1,000 / 10,000 / 100,000 components, to show the cost grows with the
// logarithm of the size), on fit-point polylines, NURBS evaluation and
// curve/curve intersection.
#include <benchmark/benchmark.h>

#include <ge/CircArc2d.h>
#include <ge/CompositeCurve2d.h>
#include <ge/CurveCurveInt2d.h>
#include <ge/LinearEnt2d.h>
#include <ge/NurbCurve2d.h>
#include <ge/Polyline2d.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>

namespace {

// Alternating tangents and arcs, wandering across the plane like a road.
std::unique_ptr<ZcGeCompositeCurve2d> makeRoute(int n) {
  // The fixed seed gives the same route on each run, and a shorter route is the beginning of a
  // longer one.
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> len(5.0, 50.0), turn(-0.8, 0.8);
  ZcGeVoidPointerArray list;
  ZcGeIntArray own;
  ZcGePoint2d p(0, 0);
  // Heading in radians: lines keep it and arcs add their sweep, so each piece leaves in the
  // direction the last one ended.
  double dir = 0.0;
  for (int i = 0; i < n; ++i) {
    if (i % 2 == 0) {
      const ZcGePoint2d e = p + ZcGeVector2d(std::cos(dir), std::sin(dir)) * len(rng);
      list.append(new ZcGeLineSeg2d(p, e));
      p = e;
    } else {
      const double sweep = turn(rng), r = 10.0 * len(rng);
      // The chord of an arc is 2 r sin(sweep / 2) long and points half the sweep away from the
      // starting heading. With r = 100 and sweep = 0.8 it is about 77.9 long, at dir + 0.4.
      const double chord = 2.0 * r * std::sin(std::fabs(sweep) / 2.0);
      const ZcGePoint2d e = p + ZcGeVector2d(std::cos(dir + sweep / 2), std::sin(dir + sweep / 2)) * chord;
      // The bulge is the tangent of a quarter of the sweep, about 0.203 for 0.8, and its sign
      // carries the turning direction.
      list.append(new ZcGeCircArc2d(p, e, std::tan(sweep / 4.0), false));
      p = e;
      dir += sweep;
    }
    // One ownership flag per curve, in step with list: the composite takes over the curves
    // allocated here, which nothing else deletes.
    own.append(1);
  }
  return std::make_unique<ZcGeCompositeCurve2d>(list, own);
}

const ZcGeCompositeCurve2d& route(int n) {
  // Benchmarks asking for the same size share one route, kept until the program ends. The
  // reference is const, so a caller that wants to move the route must copy it first.
  static std::map<int, std::unique_ptr<ZcGeCompositeCurve2d>> cache;
  auto& r = cache[n];
  if (!r) {
    r = makeRoute(n);
    r->closestPointTo(ZcGePoint2d(0, 0));  // builds the search structures once
  }
  return *r;
}

void BM_RoutePointAtDistance(benchmark::State& state) {
  const ZcGeCompositeCurve2d& r = route(static_cast<int>(state.range(0)));
  const double total = r.length();
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> at(0.0, total);
  for (auto _ : state) {
    // The draw, the search from distance to parameter and the evaluation at that parameter are all
    // timed.
    const double t = r.paramAtLength(0.0, at(rng));
    benchmark::DoNotOptimize(r.evalPoint(t));
  }
}
BENCHMARK(BM_RoutePointAtDistance)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_RouteClosestPoint(benchmark::State& state) {
  const ZcGeCompositeCurve2d& r = route(static_cast<int>(state.range(0)));
  const double total = r.length();
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> at(0.0, total), off(-30.0, 30.0);
  for (auto _ : state) {
    // Making the query point needs a distance search of its own, so it is kept out of the timing.
    // The point lies at most 30 off in x and in y from a point on the route.
    state.PauseTiming();
    const double t = r.paramAtLength(0.0, at(rng));
    const ZcGePoint2d q = r.evalPoint(t) + ZcGeVector2d(off(rng), off(rng));
    state.ResumeTiming();
    benchmark::DoNotOptimize(r.closestPointTo(q));
  }
}
BENCHMARK(BM_RouteClosestPoint)->Arg(1000)->Arg(10000)->Arg(100000);

std::unique_ptr<ZcGePolyline2d> makePolyline(int n) {
  ZcGePoint2dArray p;
  // n + 1 points make n segments, 2 apart in x. The slow wave and the ripple together keep y
  // within 51 of zero.
  for (int i = 0; i <= n; ++i) p.append(ZcGePoint2d(i * 2.0, 50.0 * std::sin(i * 0.01) + std::sin(i * 1.3)));
  auto pl = std::make_unique<ZcGePolyline2d>(p);
  // As in route(), this first query is made before any timing; the polyline itself is not cached
  // but rebuilt for each call.
  pl->closestPointTo(ZcGePoint2d(0, 0));
  return pl;
}

void BM_PolylineClosestPoint(benchmark::State& state) {
  const auto pl = makePolyline(static_cast<int>(state.range(0)));
  std::mt19937 rng(3);
  // x covers the polyline's whole extent, 2 per segment, and y reaches beyond its 51 so that
  // queries fall both near and far.
  std::uniform_real_distribution<double> x(0.0, 2.0 * state.range(0)), y(-80.0, 80.0);
  for (auto _ : state) benchmark::DoNotOptimize(pl->closestPointTo(ZcGePoint2d(x(rng), y(rng))));
}
BENCHMARK(BM_PolylineClosestPoint)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_PolylinePointAtDistance(benchmark::State& state) {
  const auto pl = makePolyline(static_cast<int>(state.range(0)));
  const double total = pl->length();
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> at(0.0, total);
  for (auto _ : state) benchmark::DoNotOptimize(pl->evalPoint(pl->paramAtLength(0.0, at(rng))));
}
BENCHMARK(BM_PolylinePointAtDistance)->Arg(1000)->Arg(10000)->Arg(100000);

ZcGeNurbCurve2d makeSpline(int n) {
  ZcGePoint2dArray fit;
  for (int i = 0; i < n; ++i) fit.append(ZcGePoint2d(i, 3.0 * std::sin(i * 0.7)));
  return ZcGeNurbCurve2d(fit);
}

void BM_NurbsEvalWithDerivatives(benchmark::State& state) {
  const ZcGeNurbCurve2d c = makeSpline(200);
  ZcGeInterval iv;
  c.getInterval(iv);
  std::mt19937 rng(5);
  // Parameters are drawn from the curve's own interval, so no assumption about its range is
  // needed.
  std::uniform_real_distribution<double> at(iv.lowerBound(), iv.upperBound());
  ZcGeVector2dArray d;
  for (auto _ : state) benchmark::DoNotOptimize(c.evalPoint(at(rng), 2, d));
}
BENCHMARK(BM_NurbsEvalWithDerivatives);

void BM_NurbsFit(benchmark::State& state) {
  ZcGePoint2dArray fit;
  for (int i = 0; i < state.range(0); ++i) fit.append(ZcGePoint2d(i, 3.0 * std::sin(i * 0.7)));
  // Only the fit is timed, as the points are made beforehand; reading the control point count
  // keeps the result in use.
  for (auto _ : state) benchmark::DoNotOptimize(ZcGeNurbCurve2d(fit).numControlPoints());
}
BENCHMARK(BM_NurbsFit)->Arg(100)->Arg(1000)->Arg(10000);

void BM_SplineLineIntersection(benchmark::State& state) {
  const ZcGeNurbCurve2d c = makeSpline(60);
  // The spline spans x = 0 to 59 with waves about 3 high, so this line overshoots both ends and
  // crosses it about 14 times.
  const ZcGeLineSeg2d line(ZcGePoint2d(-1, 0.4), ZcGePoint2d(61, 0.9));
  for (auto _ : state) {
    // The intersection object is built anew in each pass, so its construction and the count are
    // timed together.
    ZcGeCurveCurveInt2d x(c, line);
    benchmark::DoNotOptimize(x.numIntPoints());
  }
}
BENCHMARK(BM_SplineLineIntersection);

void BM_RouteRouteIntersection(benchmark::State& state) {
  const ZcGeCompositeCurve2d& r = route(1000);
  ZcGeCompositeCurve2d other(r);
  // Turning the copy about the route's midpoint by length leaves that point on both curves, so
  // they share at least one point.
  other.rotateBy(0.3, r.evalPoint(r.paramAtLength(0.0, r.length() / 2)));
  for (auto _ : state) {
    ZcGeCurveCurveInt2d x(r, other);
    benchmark::DoNotOptimize(x.numIntPoints());
  }
}
BENCHMARK(BM_RouteRouteIntersection)->Unit(benchmark::kMillisecond);

}  // namespace
