// The horizontal-geometry band over plans of 100, 1,000 and 10,000
// elements (tangents and curves turning alternately right and left): the
// element, PI and PI-group lists, and the band drawn in extended mode with
// its default labels into a draw that keeps their extents. Measured: the
// lists are n log n, each element's stations asked of the plan through its
// tree of element boxes (0.53, 6.3, 75 ms at 100, 1,000, 10,000 elements); the
// band is about linear (5.2, 53, 606 ms).
#include <KxDbAlignment.h>
#include <KxDbProfileView.h>
#include <KxDbProfileViewBandStyleHG.h>
#include <KxMtProfile.h>

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <benchmark/benchmark.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <gi/ExtentsDraw.h>
#include <rx/ModuleLoader.h>

#include <cmath>

namespace {

ZcDbDatabase* HgBenchDrawing() {
  static ZcDbDatabase* db = [] {
    if (!zcrxLoadModule(L"KxProfileModel20.zrx", false, false)) return static_cast<ZcDbDatabase*>(nullptr);
    auto* d = new ZcDbDatabase(true);
    zcdbHostApplicationServices()->setWorkingDatabase(d);
    return d;
  }();
  return db;
}

// An alignment of `count` elements in the drawing, its plan length in
// `length`; held in the band slot open for read.
void HgBenchHold(ZcDbDatabase* db, int count, double& length) {
  auto* alignment = new KxDbAlignment();
  KxRsAlignmentPlan& plan = alignment->plan();
  ZcGePoint2d p(0.0, 0.0);
  double heading = 0.0;
  const double radius = 500.0, turn = 0.1;
  for (int i = 0; i < count; ++i) {
    const ZcGeVector2d dir(std::cos(heading), std::sin(heading));
    if (i % 2 == 0) {
      const ZcGePoint2d q = p + dir * 100.0;
      plan.append(new KxRsPlanEntityTangent(p, q));
      p = q;
    } else {
      const int clockwise = (i / 2) % 2 == 0 ? 1 : 0;
      const ZcGeVector2d normal = clockwise != 0 ? ZcGeVector2d(dir.y, -dir.x) : ZcGeVector2d(-dir.y, dir.x);
      const ZcGePoint2d centre = p + normal * radius;
      const double a = clockwise != 0 ? -turn : turn;
      ZcGeVector2d r = p - centre;
      r.rotateBy(a);
      const ZcGePoint2d end = centre + r;
      plan.append(new KxRsPlanEntityCurve(p, centre, end, clockwise));
      p = end;
      heading += a;
    }
  }
  length = plan.length();
  ZcDbObjectId id;
  db->addZcDbObject(id, alignment);
  alignment->close();
  KxDbAlignment* open = nullptr;
  zcdbOpenObject(open, id, ZcDb::kForRead);
  KxMtProfile::openAlignmentBandHG(open);
}

void BM_HorizontalGeometryLists(benchmark::State& state) {
  ZcDbDatabase* db = HgBenchDrawing();
  if (db == nullptr) {
    state.SkipWithError("module not loaded");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  double length = 0.0;
  HgBenchHold(db, count, length);
  ZcArray<int> kinds, indices, sides, numbers, curves, in, out, codes, positions;
  ZcArray<double> starts, ends, s0, s1, a, b, c0, c1, o0, o1;
  ZcArray<KxRsAlignmentPlan::PIInfo> pis, list;
  ZcArray<CString> descriptions;
  for (auto _ : state) {
    KxMtProfile::getAlignmentBandHG_Elements(kinds, starts, ends, indices);
    KxMtProfile::getAlignmentBandHG_PI_Data(pis, sides, numbers, descriptions, curves, in, out);
    KxMtProfile::getAlignmentBandHG_PI_Array(list, codes, s0, s1, positions, a, b, c0, c1, o0, o1);
    benchmark::DoNotOptimize(kinds.length() + pis.length() + list.length());
  }
  KxMtProfile::closeAlignmentBandHG();
  state.SetComplexityN(count);
}
BENCHMARK(BM_HorizontalGeometryLists)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_HorizontalGeometryBand(benchmark::State& state) {
  ZcDbDatabase* db = HgBenchDrawing();
  if (db == nullptr) {
    state.SkipWithError("module not loaded");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  double length = 0.0;
  HgBenchHold(db, count, length);
  KxDbProfileView view;
  view.setStationElevation(0.0, 90.0, length, 120.0);
  KxDbProfileViewBandStyleHG style;
  style.createDefault();
  style.setDrawLabelMode(KxPf::kDrawLabelExtended);
  for (int i : {3, 25, 26}) style.displayStyle2dAt(i)->setVisible(1);
  kxp::ExtentsDraw draw;
  for (auto _ : state) {
    draw.reset();
    style.drawBandFullExtend(&draw, 0.0, &view, nullptr, nullptr, nullptr, 0.0, length);
    benchmark::DoNotOptimize(draw.extents());
  }
  KxMtProfile::closeAlignmentBandHG();
  state.SetComplexityN(count);
}
BENCHMARK(BM_HorizontalGeometryBand)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
