// The volumes module: joining two lines across a cross section of 10 to
// 10,000 vertices each (two wavy lines crossing about once per eight
// vertices), with the regions between them (linear in the vertices); and a
// compute-materials object rebuilding its material sections over 100, 1,000
// and 10,000 sample lines (one material between two cross sections of 5
// points per line; linear in the lines).
#include "BenchDrawing.h"

#include <KxDbAlignment.h>
#include <KxDbCrossSection.h>
#include <KxDbSampleGroup.h>
#include <KxDbSampleLine.h>
#include <KxDbSections.h>
#include <KxDbVolumeComputeMaterials.h>
#include <KxDbVolumeMaterialSet.h>
#include <KxScTypes.h>
#include <KxVlObjectsApp.h>
#include <KxVlSurfaceLines.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <rx/AppMessages.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

ZcGePoint2dArray EarthworkBenchLine(int count, double phase) {
  ZcGePoint2dArray line;
  for (int i = 0; i < count; ++i) {
    const double x = -50.0 + 100.0 * i / (count - 1);
    // Sixteen vertices a wave: two lines out of phase cross every eighth.
    line.append(ZcGePoint2d(x, 2.0 * std::sin(i * 0.39269908169872414 + phase)));
  }
  return line;
}

void BM_JoinTwoLines(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const ZcGePoint2dArray first = EarthworkBenchLine(count, 0.0);
  const ZcGePoint2dArray second = EarthworkBenchLine(count, 1.3);
  int regions = 0;
  for (auto _ : state) {
    kxvl::LineList result, below, above;
    benchmark::DoNotOptimize(kxvl::joinSurfacePolyline(first, second, result, 1, &below, &above));
    regions = below.length() + above.length();
  }
  state.counters["regions"] = regions;
  state.SetComplexityN(count);
}
BENCHMARK(BM_JoinTwoLines)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();

struct EarthworkBenchDrawing {
  ZcDbDatabase* db = nullptr;
  ZcDbObjectId object, group;

  ZcDbObjectId Append(ZcDbEntity* entity) { return kxbench::AppendToModelSpace(db, entity); }
  template <class T>
  T* Open(const ZcDbObjectId& id) {
    T* object = nullptr;
    zcdbOpenObject(object, id, ZcDb::kForWrite);
    return object;
  }

  explicit EarthworkBenchDrawing(int lines) {
    db = kxbench::OpenBenchDocument(L"KxEarthworkModel20.zrx");
    if (db == nullptr) return;
    auto* alignment = new KxDbAlignment();
    alignment->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(2.0 * lines + 10, 0)));
    alignment->updateInfoPI(0);
    const ZcDbObjectId alignmentId = Append(alignment);
    auto* container = new KxDbSections();
    container->setAlignmentId(alignmentId);
    const ZcDbObjectId containerId = Append(container);
    KxDbAlignment* a = Open<KxDbAlignment>(alignmentId);
    a->setSectionsId(containerId);
    a->close();
    auto* g = new KxDbSampleGroup();
    g->setSectionsId(containerId);
    g->setType(KxSc::kSampleGroupSelected);
    group = Append(g);
    KxDbSampleGroup* openGroup = Open<KxDbSampleGroup>(group);
    openGroup->updateReferences(1, nullptr);
    for (int i = 0; i < lines; ++i) {
      auto* line = new KxDbSampleLine();
      line->setStation(2.0 * i + 5);
      line->setGeometryWidth(1.5707963267948966, 10, 10);
      line->setSectionsId(containerId);
      const ZcDbObjectId lineId = Append(line);
      KxDbSampleLine* openLine = Open<KxDbSampleLine>(lineId);
      openLine->updateReferences();
      openLine->close();
      openGroup->lineAppend(lineId);
      for (const wchar_t* name : {L"Ground", L"Design"}) {
        auto* section = new KxDbCrossSection();
        section->setSampleLineId(lineId);
        section->setName(CString(name));
        for (int k = 0; k < 5; ++k)
          section->pointAppend(-10 + 5 * k, 100 + (name[0] == L'G' ? std::sin(i * 0.1 + k) : 0.3 * k - 0.6));
        const ZcDbObjectId sectionId = Append(section);
        KxDbCrossSection* openSection = Open<KxDbCrossSection>(sectionId);
        openSection->updateReferences(nullptr);
        openSection->close();
      }
    }
    openGroup->close();
    auto* set = new KxDbVolumeMaterialSet();
    set->setName(CString(L"Set"));
    KxRsVolumeMaterial* cut = set->materialAppend(CString(L"Cut"));
    KxRsVolumeMaterialCriteria* c = cut->addCriteria(CString(L"C"));
    KxRsVolumeMaterialCriteria::Data d;
    d.type = KxRsVolumeMaterialCriteria::kDataSection;
    d.value = L"Design";
    c->addData(d);
    d.value = L"Ground";
    d.boundary = 1;
    c->addData(d);
    auto* compute = new KxDbVolumeComputeMaterials();
    compute->setName(CString(L"Volumes"));
    compute->setAlignmentId(alignmentId);
    compute->materialSetAppend(set);
    object = kxvlObjectManager()->kxdbAppendComputeMaterial(compute, ZcDbObjectId::kNull, db);
  }
  ~EarthworkBenchDrawing() {
    kxp::CloseAllDocuments();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  }
};

// The rebuild drops and makes one material section per line, and each line
// it changes is closed twice. The sections module answers every such close
// by ordering its container's lines and each group's by station; both keep
// the stations as last read and look again only at the line that changed,
// file a reordering alone for undo (not the whole container or group). What
// is left in the number of lines at each close is the group comparing its
// container's list of ids with the one it last saw, one sweep of memory,
// small next to the rest at 10,000 lines: the rebuild runs linear in the
// lines (about 6-10 ms, 60-90 ms and 0.56-0.9 s here on a loaded machine, steps
// about 0.7 to 1.1).
void BM_ComputeMaterialsCreate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EarthworkBenchDrawing drawing(n);
  if (drawing.db == nullptr || drawing.object.isNull()) {
    state.SkipWithError("the volumes module did not load");
    return;
  }
  for (auto _ : state) {
    KxDbVolumeComputeMaterials* object = drawing.Open<KxDbVolumeComputeMaterials>(drawing.object);
    object->create(drawing.group);
    benchmark::DoNotOptimize(object->volumeSectionCount());
    object->close();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ComputeMaterialsCreate)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
