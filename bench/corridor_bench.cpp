// The coded corridor: worldDraw into a recording draw (and into a draw that
// only gathers extents) and getGeomExtents of one region of 1,000, 10,000
// and 100,000 string points (linear in the points). The region holds six strings along a straight plan (the road
// axis, lane edges, shoulders and embankment toes on both sides, a point
// every metre) with the surface strips between neighbouring strings: faces
// and borders everywhere, slope strokes every 1.5 m on the two embankments.
#include <KxDbCorridor.h>
#include <KxDbCorridorStylePolyline.h>
#include <KxDbCorridorStyleSurface.h>

#include <appearance/KxRsPlanEntityTangent.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <ge/Polyline3d.h>
#include <gi/ExtentsDraw.h>
#include <gi/RecordingDraw.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct CorridorBenchDrawing {
  std::unique_ptr<ZcDbDatabase> db;
  ZcDbObjectId line, surface, slope;
};

CorridorBenchDrawing& BenchDrawing() {
  static CorridorBenchDrawing drawing = [] {
    CorridorBenchDrawing d;
    zcrxLoadModule(L"KxAlignmentModel20.zrx", false, false);
    d.db = std::make_unique<ZcDbDatabase>(true);
    zcdbHostApplicationServices()->setWorkingDatabase(d.db.get());
    auto add = [&](ZcDbObject* style) {
      ZcDbObjectId id;
      d.db->addZcDbObject(id, style);
      style->close();
      return id;
    };
    d.line = add(new KxDbCorridorStylePolyline());
    d.surface = add(new KxDbCorridorStyleSurface());
    auto* slope = new KxDbCorridorStyleSurface();
    slope->display2dSlope()->setVisible(1);
    d.slope = add(slope);
    return d;
  }();
  return drawing;
}

// Offsets and elevations of the six strings across the road.
const double kBenchOffsets[] = {-9.0, -4.5, -3.5, 3.5, 4.5, 9.0};
const double kBenchHeights[] = {97.0, 99.9, 100.0, 100.0, 99.9, 97.0};

std::unique_ptr<KxDbCorridor> BenchCorridor(int points) {
  CorridorBenchDrawing& d = BenchDrawing();
  const int perString = points / 6;
  auto corridor = std::make_unique<KxDbCorridor>();
  auto* region = new KxRsCorridorRegion();
  region->styleSet().polylineCodeNoCodes()->setObjectStyleId(d.line);
  region->styleSet().surfaceCodeNoCodes()->setObjectStyleId(d.surface);
  region->styleSet().surfaceAppend(CString(L"Откос"))->setObjectStyleId(d.slope);
  region->alignPlan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(perString - 1, 0)));
  ZcGePoint3dArray rows[6];
  for (int k = 0; k < 6; ++k) {
    for (int i = 0; i < perString; ++i) rows[k].append(ZcGePoint3d(i, kBenchOffsets[k], kBenchHeights[k]));
    auto* s = new KxRsCorridorPolyline();
    s->setPolyline(rows[k]);
    ZcGePolyline3d segment(rows[k]);
    ZcArray<ZcGePolyline3d*> segments;
    segments.append(&segment);
    s->setSegments(segments);
    region->polylineAppend(s);
  }
  for (int k = 0; k + 1 < 6; ++k) {
    auto* strip = new KxRsCorridorSurface();
    strip->setName(CString(k == 0 || k == 4 ? L"Откос" : L"Полоса"));
    ZcArray<ZcGePoint3d> vertices;
    ZcArray<int> a, b, c;
    for (int i = 0; i < perString; ++i) {
      vertices.append(rows[k][i]);
      vertices.append(rows[k + 1][i]);
      if (i + 1 < perString) {
        a.append(2 * i), b.append(2 * i + 2), c.append(2 * i + 1);
        a.append(2 * i + 1), b.append(2 * i + 2), c.append(2 * i + 3);
      }
    }
    strip->setCoordinate(vertices);
    strip->setFaceIndex(a, b, c);
    strip->setStartBoundary(ZcGePolyline3d(rows[k]));
    strip->setEndBoundary(ZcGePolyline3d(rows[k + 1]));
    region->surfaceAppend(strip);
  }
  corridor->append(region);
  return corridor;
}

void BM_CorridorWorldDraw(benchmark::State& state) {
  std::unique_ptr<KxDbCorridor> corridor = BenchCorridor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    kxp::RecordingDraw rec;
    corridor->worldDraw(&rec);
    benchmark::DoNotOptimize(rec.calls().size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CorridorWorldDraw)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// The same drawing into a draw that only gathers the extents of what is
// drawn: the corridor's own work without the recorder's bookkeeping of every
// call (most of the recording draw's time at 100,000 points).
void BM_CorridorWorldDrawExtents(benchmark::State& state) {
  std::unique_ptr<KxDbCorridor> corridor = BenchCorridor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    kxp::ExtentsDraw draw;
    corridor->worldDraw(&draw);
    benchmark::DoNotOptimize(&draw);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CorridorWorldDrawExtents)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_CorridorExtents(benchmark::State& state) {
  std::unique_ptr<KxDbCorridor> corridor = BenchCorridor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ZcDbExtents box;
    benchmark::DoNotOptimize(corridor->getGeomExtents(box));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CorridorExtents)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
