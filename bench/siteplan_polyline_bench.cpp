// Topographic polylines drawn by a rule with signs: the layout and drawing
// of polylines of 100 to 10,000 vertices, the offset curve of 100 to 10,000
// pieces, and the element limit of a drawing ("nCountSubObj"), above which
// the plain polyline is drawn instead. All grow linearly.
//
// The first layout of a polyline of 10,000 vertices writes some 40 MB of
// dashes and signs into fresh pages; on this machine faulting them in costs
// about five times the layout itself. The host keeps freed memory (see
// BenchMemory.cpp), so later layouts reuse those pages. A run that timed
// only that first call (one iteration is enough at the largest size) and
// set it beside the many warm calls of a smaller size showed a growth of
// 40 times for 10 times the vertices. The layout and drawing runs therefore
// lay out or draw once before they time, so every size measures the same
// warm work.
#include <CTpDataRule.h>
#include <CTpDataTrait.h>
#include <KxDbRule.h>
#include <KxDbTrait.h>
#include <KxGeOffsetCurve3d.h>
#include <KxTcModuleState.h>
#include <KxTcObDataCache.h>
#include <KxTcRuleDrawing.h>

#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/HostApplicationServices.h>
#include <dbent/Line.h>
#include <gi/ExtentsDraw.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

ZcDbObjectId PlbDictionary(const ZcDbObjectId& parentId, const wchar_t* key) {
  ZcDbDictionary* parent = nullptr;
  if (zcdbOpenObject(parent, parentId, ZcDb::kForWrite) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  if (parent->getAt(key, id) != Zcad::eOk) {
    auto* dict = new ZcDbDictionary();
    if (parent->setAt(key, dict, id) == Zcad::eOk) dict->close();
    else delete dict;
  }
  parent->close();
  return id;
}

ZcDbObjectId PlbAdd(const ZcDbObjectId& dictId, const wchar_t* key, ZcDbObject* obj) {
  ZcDbDictionary* dict = nullptr;
  ZcDbObjectId id;
  if (zcdbOpenObject(dict, dictId, ZcDb::kForWrite) != Zcad::eOk) return id;
  dict->setAt(key, obj, id);
  obj->close();
  dict->close();
  return id;
}

// A drawing with a fence rule: a line of dashes with a sign every few
// units, and an offset line of short dashes.
struct PlbDrawing {
  std::unique_ptr<ZcDbDatabase> db = std::make_unique<ZcDbDatabase>(true);
  KxTcObDataCache cache;
  ZcDbObjectId rule;
  ZcDbLine owner;

  PlbDrawing() {
    KxDbRule::rxInit();
    KxDbTrait::rxInit();
    zcdbHostApplicationServices()->setWorkingDatabase(db.get());
    const ZcDbObjectId topo = PlbDictionary(db->namedObjectsDictionaryId(), L"Topo");
    CTpDataTrait sign;
    sign.SetName(L"Post");
    ZcArray<double> box;
    for (double v : {-0.3, -0.3, 0.3, 0.3}) box.append(v);
    sign.AddCommand(2, box);
    ZcArray<double> circle;
    for (double v : {0.0, 0.0, 0.3}) circle.append(v);
    sign.AddCommand(14, circle);
    const ZcDbObjectId signId = PlbAdd(PlbDictionary(topo, L"Sign"), L"Post", new KxDbTrait(&sign));
    CTpDataRule data;
    data.SetName(L"Fence");
    auto* view = new CTpDataRuleView();
    view->SetLineCount(2);
    auto* dash = new CTpDataRuleSign(2.0, CTpDataRuleSign::kSegment);
    view->GetLine(0)->AddSubObject(dash);
    auto* gap = new CTpDataRuleSign(-0.5, CTpDataRuleSign::kSegment);
    view->GetLine(0)->AddSubObject(gap);
    auto* post = new CTpDataRuleSign(L"Post", 1.0, 0.0, 0.0, 0.0, 0);
    post->SetID(signId);
    view->GetLine(0)->AddSubObject(post);
    view->GetLine(1)->SetOffset(-0.8);
    auto* shortDash = new CTpDataRuleSign(0.4, CTpDataRuleSign::kSegment);
    view->GetLine(1)->AddSubObject(shortDash);
    auto* shortGap = new CTpDataRuleSign(-0.4, CTpDataRuleSign::kSegment);
    view->GetLine(1)->AddSubObject(shortGap);
    data.SetView(1, view);
    rule = PlbAdd(PlbDictionary(topo, L"Rule"), L"Fence", new KxDbRule(&data));
    cache.LoadData(db.get());
    kxtc::setRuleCache(&cache);
  }
  ~PlbDrawing() {
    kxtc::setRuleCache(nullptr);
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  }

  // A meander of n vertices, segments 7 to 13 units long, every fifth a bulge.
  KxTcRuleDrawInput input(int n) {
    std::vector<ZcGePoint3d> points;
    std::vector<double> bulges;
    for (int i = 0; i < n; ++i) {
      points.emplace_back(10.0 * i, (i % 2) * 3.0 + std::sin(i * 0.7), 0.0);
      bulges.push_back(i % 5 == 4 ? 0.2 : 0.0);
    }
    KxTcRuleDrawInput in;
    in.entity = &owner;
    in.db = db.get();
    in.ruleId = rule;
    kxtcChainFromVertices(points, bulges, false, in.chain);
    return in;
  }
};

void BM_RuleLayout(benchmark::State& state) {
  PlbDrawing drawing;
  const KxTcRuleDrawInput in = drawing.input(static_cast<int>(state.range(0)));
  std::vector<KxTcRuleLineLayout> lines;
  int dashes = 0;
  kxtcLayOutRule(in, lines, dashes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(kxtcLayOutRule(in, lines, dashes));
  }
  state.counters["dashes"] = dashes;
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RuleLayout)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_RuleDrawing(benchmark::State& state) {
  PlbDrawing drawing;
  KxTcObDataCache::tagPolylineParamOptions options;
  drawing.cache.getOptionsPolylineParam(options);
  options.nCountSubObj = 1 << 30;
  drawing.cache.setOptionsPolylineParam(options);
  const KxTcRuleDrawInput in = drawing.input(static_cast<int>(state.range(0)));
  // A draw that only gathers extents: the cost is the drawing's own.
  kxp::ExtentsDraw draw;
  int drawn = kxtcDrawByRule(in, &draw);
  for (auto _ : state) {
    drawn = kxtcDrawByRule(in, &draw);
  }
  state.counters["drawn"] = drawn;
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RuleDrawing)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

// The drawing's element limit (default 10,000 dashes): a polyline above it
// is laid out and then drawn plainly by its caller (drawn = 0).
void BM_RuleDrawingElementLimit(benchmark::State& state) {
  PlbDrawing drawing;
  KxTcObDataCache::tagPolylineParamOptions options;
  drawing.cache.getOptionsPolylineParam(options);
  options.nCountSubObj = static_cast<int>(state.range(1));
  drawing.cache.setOptionsPolylineParam(options);
  const KxTcRuleDrawInput in = drawing.input(static_cast<int>(state.range(0)));
  kxp::ExtentsDraw draw;
  int drawn = kxtcDrawByRule(in, &draw);
  for (auto _ : state) {
    drawn = kxtcDrawByRule(in, &draw);
  }
  state.counters["drawn"] = drawn;
}
BENCHMARK(BM_RuleDrawingElementLimit)
    ->Args({10000, 10000})
    ->Args({10000, 1 << 30})
    ->Unit(benchmark::kMicrosecond);

void BM_OffsetCurve(benchmark::State& state) {
  PlbDrawing drawing;
  const KxTcRuleDrawInput in = drawing.input(static_cast<int>(state.range(0)) + 1);
  double d = 0.5;
  for (auto _ : state) {
    KxGeOffsetCurve3d offset(in.chain, d);
    benchmark::DoNotOptimize(&offset);
    d = -d;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OffsetCurve)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
