// The geology module: the borehole analysis of a site of 10, 100 and 1,000
// boreholes of 8 element intervals each: one open per borehole, then the
// numerics' descriptive-adjectives routine over every interval. Linear (about
// 0.03 to 0.05, 0.35 to 0.5 and 3 to 4 ms): the routine's working arrays have
// a capacity of 2 x intervals x boreholes entries, but only the entries used
// are written and cleared; much of the time goes to filing the site for undo
// when it is opened for write.
#include <KxDbGeologyBorehole.h>
#include <KxDbGeologyElement.h>
#include <KxDbGeologySite.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <rx/AppMessages.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

struct GeologyBenchSite {
  ZcDbDatabase* db = nullptr;
  ZcDbObjectId site;

  ZcDbObjectId Append(ZcDbEntity* entity) {
    ZcDbBlockTable* table = nullptr;
    db->getBlockTable(table, ZcDb::kForRead);
    ZcDbBlockTableRecord* space = nullptr;
    table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite);
    table->close();
    ZcDbObjectId id;
    space->appendZcDbEntity(id, entity);
    space->close();
    entity->close();
    return id;
  }

  explicit GeologyBenchSite(int boreholes) {
    if (!zcrxLoadModule(L"KxSubsoilModel20.zrx", false, false)) return;
    ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
    zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
    db = doc->database();
    zcdbHostApplicationServices()->setWorkingDatabase(db);
    kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);
    auto* s = new KxDbGeologySite();
    db->addZcDbObject(site, s);
    s->close();
    // Four elements in a layered ground that thins along the line.
    ZcDbObjectId elements[4];
    for (int e = 0; e < 4; ++e) {
      auto* element = new KxDbGeologyElement();
      element->setGeologySiteId(site);
      elements[e] = Append(element);
    }
    ZcDbObjectIdArray ids;
    for (int b = 0; b < boreholes; ++b) {
      auto* borehole = new KxDbGeologyBorehole();
      borehole->setGeologySiteId(site);
      borehole->setPosition(ZcGePoint3d(20.0 * b, 0, 100.0 + std::sin(b * 0.1)));
      for (int i = 0; i < 8; ++i) borehole->elementAppend(elements[i % 4], 0.5 + 0.25 * ((b + i) % 5));
      ids.append(Append(borehole));
    }
    KxDbGeologySite* open = nullptr;
    zcdbOpenObject(open, site, ZcDb::kForWrite);
    for (int e = 0; e < 4; ++e) open->elementAppend(elements[e]);
    for (int i = 0; i < ids.length(); ++i) open->boreholeAppend(ids[i]);
    open->close();
  }
  ~GeologyBenchSite() {
    kxp::CloseAllDocuments();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  }
};

void BM_GeologySiteAnalysis(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  GeologyBenchSite drawing(n);
  if (drawing.db == nullptr) {
    state.SkipWithError("the geology module did not load");
    return;
  }
  for (auto _ : state) {
    KxDbGeologySite* site = nullptr;
    zcdbOpenObject(site, drawing.site, ZcDb::kForWrite);
    benchmark::DoNotOptimize(site->analysis());
    site->close();
  }
  state.SetComplexityN(n);
}
// One analysis of the whole site per iteration: linear in the boreholes.
BENCHMARK(BM_GeologySiteAnalysis)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
