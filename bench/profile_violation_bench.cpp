// The violation-control band style's check of a profile of 100, 1,000 and
// 10,000 PVIs against the default limits: grades alternating over the limit
// and under the least grade, with a short parabola at every inner PVI, so
// that every PVI has violations and every other tangent is a flat zone.
// Should grow linearly with the PVI count.
#include <KxDbProfile.h>
#include <KxDbProfileViewBandStyleError.h>
#include <KxRsProfilePVI.h>

#include <KxDbAlignment.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <benchmark/benchmark.h>
#include <db/Database.h>
#include <ge/Polyline2d.h>
#include <rx/ModuleLoader.h>

namespace {

void BM_ProfileViolationCheck(benchmark::State& state) {
  static const bool loaded = zcrxLoadModule(L"KxProfileModel20.zrx", false, false);
  if (!loaded) {
    state.SkipWithError("the profiles module does not load");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  ZcDbDatabase db(true);
  auto* alignment = new KxDbAlignment();
  ZcGePoint2dArray line;
  line.append(ZcGePoint2d(0, 0));
  line.append(ZcGePoint2d(100.0 * count, 0));
  alignment->plan().append(ZcGePolyline2d(line));
  ZcDbObjectId alignmentId, profileId;
  db.addZcDbObject(alignmentId, alignment);
  alignment->close();
  auto* profile = new KxDbProfile();
  profile->setAlignmentId(alignmentId);
  double elevation = 100.0;
  for (int i = 0; i < count; ++i) {
    profile->pviAppend(100.0 * i, elevation);
    elevation += i % 2 == 0 ? 2.0 : 0.3;
  }
  for (int i = 1; i + 1 < count; ++i)
    profile->pviAt(i)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 40.0, 0);
  db.addZcDbObject(profileId, profile);
  profile->close();
  zcdbOpenObject(profile, profileId, ZcDb::kForRead);
  const KxDbProfileViewBandStyleError style;
  ZcArray<int> kinds;
  ZcArray<double> stations;
  ZcArray<CString> messages, zoneTexts;
  ZcArray<ZcGePoint2d> zones;
  for (auto _ : state) {
    benchmark::DoNotOptimize(style.validateProfile(profile, kinds, stations, messages, 1, zones, zoneTexts));
    state.counters["marks"] = static_cast<double>(kinds.length());
    state.counters["zones"] = static_cast<double>(zones.length());
  }
  profile->close();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProfileViolationCheck)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
