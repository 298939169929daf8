// A rule-driven line reads its rule and signs from the per-drawing cache at
// every regeneration: the cost of a cached rule or sign lookup by object id
// in drawings of 10 to 10,000 rules, and of loading such a drawing. The
// cache's hash tables widen as they fill, so a lookup does not grow with
// the drawing (beyond the memory it touches) and a load is linear.
#include <CTpDataRule.h>
#include <CTpDataTrait.h>
#include <KxDbRule.h>
#include <KxDbTrait.h>
#include <KxTcObDataCache.h>

#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/HostApplicationServices.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

ZcDbObjectId BenchSubDictionary(const ZcDbObjectId& parentId, const wchar_t* key) {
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

// A drawing with `count` rules of two views and `count` signs in "Topo".
struct TopoDrawing {
  std::unique_ptr<ZcDbDatabase> db = std::make_unique<ZcDbDatabase>(true);
  std::vector<ZcDbObjectId> rules, signs;

  explicit TopoDrawing(int count) {
    KxDbRule::rxInit();
    KxDbTrait::rxInit();
    const ZcDbObjectId topo = BenchSubDictionary(db->namedObjectsDictionaryId(), L"Topo");
    const ZcDbObjectId ruleDict = BenchSubDictionary(topo, L"Rule");
    const ZcDbObjectId signDict = BenchSubDictionary(topo, L"Sign");
    ZcDbDictionary* rd = nullptr;
    ZcDbDictionary* sd = nullptr;
    zcdbOpenObject(rd, ruleDict, ZcDb::kForWrite);
    zcdbOpenObject(sd, signDict, ZcDb::kForWrite);
    for (int i = 0; i < count; ++i) {
      const std::wstring key = std::to_wstring(i);
      CTpDataRule rule;
      rule.SetName(CString((L"Rule " + key).c_str()));
      for (int view = 1; view <= 2; ++view) {
        auto* v = new CTpDataRuleView();
        v->SetLineCount(2);
        v->GetLine(1)->SetOffset(-0.5 * view);
        CTpDataRuleSign* piece = new CTpDataRuleSign(1.0, 1);
        v->GetLine(0)->AddSubObject(piece);
        rule.SetView(view, v);
      }
      ZcDbObjectId id;
      auto* ro = new KxDbRule(&rule);
      rd->setAt(key.c_str(), ro, id);
      ro->close();
      rules.push_back(id);
      CTpDataTrait sign;
      sign.SetName(CString((L"Sign " + key).c_str()));
      auto* so = new KxDbTrait(&sign);
      sd->setAt(key.c_str(), so, id);
      so->close();
      signs.push_back(id);
    }
    rd->close();
    sd->close();
  }
};

void BM_CachedRuleLookup(benchmark::State& state) {
  TopoDrawing drawing(static_cast<int>(state.range(0)));
  KxTcObDataCache cache;
  cache.LoadData(drawing.db.get());
  std::mt19937 random(7);
  std::vector<ZcDbObjectId> order;
  for (int i = 0; i < 4096; ++i) order.push_back(drawing.rules[random() % drawing.rules.size()]);
  std::size_t k = 0;
  for (auto _ : state) {
    CTpDataRule* rule = nullptr;
    benchmark::DoNotOptimize(cache.GetDataRule(rule, order[k++ & 4095], drawing.db.get()));
    benchmark::DoNotOptimize(rule);
  }
}
// About constant in the rules.
BENCHMARK(BM_CachedRuleLookup)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

void BM_CachedSignLookup(benchmark::State& state) {
  TopoDrawing drawing(static_cast<int>(state.range(0)));
  KxTcObDataCache cache;
  cache.LoadData(drawing.db.get());
  std::mt19937 random(11);
  std::vector<ZcDbObjectId> order;
  for (int i = 0; i < 4096; ++i) order.push_back(drawing.signs[random() % drawing.signs.size()]);
  std::size_t k = 0;
  for (auto _ : state) {
    CTpDataTrait* sign = nullptr;
    benchmark::DoNotOptimize(cache.GetDataTrait(sign, order[k++ & 4095], drawing.db.get()));
    benchmark::DoNotOptimize(sign);
  }
}
// About constant in the signs.
BENCHMARK(BM_CachedSignLookup)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

void BM_LoadDrawing(benchmark::State& state) {
  TopoDrawing drawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    KxTcObDataCache cache;
    cache.LoadData(drawing.db.get());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Linear in the rules and signs in the work it does (10x the rules take
// about 5x to 6x the instructions, most of them the copies' allocations);
// measured, 10.8, 129, 1,404 and 29,301 us at 10, 100, 1,000 and 10,000
// (steps 1.19, 1.09, 2.1): at 10,000 the copies outgrow the processor's
// caches and each allocation and look-up waits on memory.
BENCHMARK(BM_LoadDrawing)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
