// The drawing of a cross section of 100 to 10,000 points with its cut and
// fill against the ground into three section views (linear: one cut and
// fill sweep and one pass over the points per view); the projection of 10
// to 1,000 objects, half sewer nets and half 3D lines, onto one sample line
// (linear: one crossing per object).
#include <KxDbAlignment.h>
#include <KxDbCrossSection.h>
#include <KxDbCrossSectionSource.h>
#include <KxDbSampleLine.h>
#include <KxDbSectionStyleSection.h>
#include <KxDbSectionView.h>
#include <KxDbSections.h>
#include <KxDbNet.h>
#include <KxDbSegmentInfo.h>
#include <KxDbVertex.h>
#include <KxRsProjectionSection.h>

#include <appearance/KxRsPlanEntityTangent.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Line.h>
#include <appearance/KxRsProjectionSource.h>
#include <gi/ExtentsDraw.h>
#include <rx/AppMessages.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// The constructor builds one drawing in which each step uses ids from the step before: alignment,
// sections container, sample line, then either the projected objects or the two sources, their
// cross sections and three views. Benchmarks reach it through db, design and lineId. A null db
// means the build never started; design is set only when the fixture is built without projections.
struct SectionsDrawBench {
  ZcDbDatabase* db = nullptr;
  ZcDbObjectId design;

  // Puts the entity into model space and closes it, so from then on the database owns it. Callers
  // must keep the returned id and reopen the object for any change that needs it to be in the
  // drawing.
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

  // Creates a section source and links it to the container. updateReferences runs in a second
  // open, because the source has its object id only after Append, which also closes it.
  ZcDbObjectId Source(const ZcDbObjectId& container, const wchar_t* name, KxSc::SectionSourceType type,
                      const wchar_t* black) {
    auto* source = new KxDbCrossSectionSource();
    source->createDefault(type);
    source->setName(CString(name));
    source->setBlackSourceName(CString(black));
    source->setSectionsId(container);
    const ZcDbObjectId id = Append(source);
    KxDbCrossSectionSource* open = nullptr;
    zcdbOpenObject(open, id, ZcDb::kForWrite);
    open->updateReferences(nullptr);
    open->close();
    return id;
  }

  // Set in the constructor before AddProjections runs, which reopens the line by this id for each
  // object. The projection benchmark opens the same line.
  ZcDbObjectId lineId;

  // n objects across the line (x = 50, offsets -n .. n), each with its
  // projection in the line's set: sewer nets by their pipe tops and 3D
  // lines by their own elevations.
  void AddProjections(int n) {
    KxDbSampleLine* line = nullptr;
    for (int i = 0; i < n; ++i) {
      // Spacing just under 2 keeps all objects inside the line's half width n. For n = 10 the
      // offsets run from -9.5 to -9.5 + 1.998 * 9 = 8.482.
      const double y = -n + 0.5 + 1.998 * i;
      ZcDbObjectId id;
      KxRsProjectionSource source;
      // Even indices make nets and odd ones 3D lines. Both run from x = 45 to x = 55, so each
      // straddles the sample line at x = 50 and should give exactly one point, which the benchmark
      // checks by count.
      if (i % 2 == 0) {
        auto* net = new KxDbNet();
        net->addVertexAt(0, ZcGePoint2d(45, y), KxDbVertex::kVertex, KxDbNet::newVertexId());
        net->addVertexAt(1, ZcGePoint2d(55, y), KxDbVertex::kVertex, KxDbNet::newVertexId());
        net->setZInVertex(0, 100.0);
        net->setZInVertex(1, 99.0);
        net->setIsPipe(1);
        net->segmentInfo(0)->setTypePipe(CString(L"ПВХ"));
        net->segmentInfo(0)->setPipeDiam(0.3);
        id = Append(net);
        source.setObjectType(KxSt::kProjectionNetwork);
        source.setElevationType(KxSt::kProjectionElevationObjectTop);
      } else {
        id = Append(new ZcDbLine(ZcGePoint3d(45, y, 98), ZcGePoint3d(55, y, 99)));
        source.setObjectType(KxSt::kProjectionLine);
        source.setElevationType(KxSt::kProjectionElevationObject);
      }
      source.setProjectionEntityId(id);
      zcdbOpenObject(line, lineId, ZcDb::kForWrite);
      line->projectionSet().append(new KxRsProjectionSection(&source));
      line->close();
    }
  }

  // With projections set, the build stops after the projected objects, so that fixture has no
  // sources, cross sections or views and its design id stays null.
  explicit SectionsDrawBench(int n, bool projections = false) {
    // Leaving here keeps db null, which both benchmarks test before they open anything by id.
    if (!zcrxLoadModule(L"KxCrossCutModel20.zrx", false, false)) return;
    // The document takes over the new database, so db below is a borrowed pointer and must not be
    // deleted here.
    ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
    zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
    db = doc->database();
    zcdbHostApplicationServices()->setWorkingDatabase(db);
    kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);
    auto* a = new KxDbAlignment();
    a->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(100, 0)));
    const ZcDbObjectId alignment = Append(a);
    auto* c = new KxDbSections();
    c->setAlignmentId(alignment);
    const ZcDbObjectId container = Append(c);
    // Alignment and container refer to each other. The container could take the alignment's id
    // before it was appended, but the alignment must be reopened, since the container's id exists
    // only now.
    KxDbAlignment* open = nullptr;
    zcdbOpenObject(open, alignment, ZcDb::kForWrite);
    open->setSectionsId(container);
    open->close();
    auto* line = new KxDbSampleLine();
    line->setStation(50);
    // The angle is pi / 2, at right angles to an alignment that runs along X, so the line at
    // station 50 lies on x = 50 and reaches n to each side.
    line->setGeometryWidth(1.5707963267948966, n, n);
    line->setSectionsId(container);
    lineId = Append(line);
    KxDbSampleLine* openLine = nullptr;
    zcdbOpenObject(openLine, lineId, ZcDb::kForWrite);
    openLine->updateReferences();
    openLine->close();
    if (projections) {
      AddProjections(n);
      return;
    }
    const ZcDbObjectId ground = Source(container, L"Земля", KxSc::kSourceRelief, L"");
    // The last argument repeats the ground source's name, so the two strings must be changed
    // together.
    const ZcDbObjectId project = Source(container, L"Проект", KxSc::kSourceManual, L"Земля");
    // The design at 0 and a ground crossing it every tenth point.
    for (int which = 0; which < 2; ++which) {
      // Pass 0 builds the ground section and pass 1 the design, so the ground is already in the
      // drawing when the design updates its references.
      KxDbCrossSectionSource* source = nullptr;
      zcdbOpenObject(source, which == 0 ? ground : project, ZcDb::kForRead);
      auto* section = new KxDbCrossSection(source, lineId, ZcDbObjectId::kNull);
      source->close();
      // Offsets go in unit steps from -n / 2, for n = 100 from -50 to 49. The design stays at 100
      // while the ground changes side every ten points: i = 0 gives 100.5, i = 9 gives 100.95, i =
      // 10 gives 99.5 and i = 19 gives 99.05. Cut and fill therefore alternate along the whole
      // section.
      for (int i = 0; i < n; ++i)
        section->pointAppend(i - n / 2, which == 1 ? 100.0
                                                   : 100.0 + ((i / 10) % 2 == 0 ? 1.0 : -1.0) * (0.5 + 0.05 * (i % 10)));
      const ZcDbObjectId id = Append(section);
      KxDbCrossSection* s = nullptr;
      zcdbOpenObject(s, id, ZcDb::kForWrite);
      s->updateReferences(nullptr);
      // Only the design section is drawn by the benchmark, so only its id is kept and only its
      // style is changed. If the style does not open, its display settings stay as they were.
      if (which == 1) {
        design = id;
        KxDbSectionStyleSection* style = nullptr;
        if (zcdbOpenObject(style, s->styleId(), ZcDb::kForWrite) == Zcad::eOk) {
          for (int k : {6, 7}) style->displayStyle2dAt(k)->setVisible(1);
          style->close();
        }
      }
      s->close();
    }
    for (int v = 0; v < 3; ++v) {
      auto* view = new KxDbSectionView();
      view->setSampleLineId(lineId);
      // Views stand 3n apart and are n wide, for n = 100 at x = 0, 300 and 600, so they do not
      // overlap. The range 95 to 105 holds the design at 100 and the ground's 99.05 to 100.95.
      view->setPosition(ZcGePoint3d(v * 3.0 * n, 0, 0));
      view->setLeftOffset(-n / 2.0);
      view->setRightOffset(n / 2.0);
      view->setElevationRange(95, 105);
      view->setOffsetDynamic(0);
      view->setElevationDynamic(0);
      const ZcDbObjectId viewId = Append(view);
      // The view already names its sample line; the line learns of the view here, once Append has
      // given the view an id.
      zcdbOpenObject(openLine, lineId, ZcDb::kForWrite);
      openLine->viewAppend(viewId);
      openLine->close();
    }
  }
};

// The library may call a benchmark function several times while it settles the iteration count, so
// each size is built once and kept. The returned reference stays valid because the static map owns
// the fixture and nothing is erased.
SectionsDrawBench& Bench(int n) {
  static std::map<int, std::unique_ptr<SectionsDrawBench>> benches;
  std::unique_ptr<SectionsDrawBench>& b = benches[n];
  if (!b) b = std::make_unique<SectionsDrawBench>(n);
  return *b;
}

void BM_SectionsDrawCutFillThreeViews(benchmark::State& state) {
  SectionsDrawBench& b = Bench(static_cast<int>(state.range(0)));
  if (b.db == nullptr) {
    state.SkipWithError("the sections module does not load");
    return;
  }
  for (auto _ : state) {
    KxDbCrossSection* section = nullptr;
    zcdbOpenObject(section, b.design, ZcDb::kForRead);
    // DoNotOptimize keeps the compiler from dropping a result that nothing else reads.
    benchmark::DoNotOptimize(kxp::ExtentsDraw::of(section));
    section->close();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SectionsDrawCutFillThreeViews)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SectionsProjectNetsAndCurves(benchmark::State& state) {
  // This map is separate from the one in Bench because sizes 100 and 1000 occur in both
  // benchmarks, with different contents for the same key.
  static std::map<int, std::unique_ptr<SectionsDrawBench>> benches;
  const int n = static_cast<int>(state.range(0));
  std::unique_ptr<SectionsDrawBench>& b = benches[n];
  if (!b) b = std::make_unique<SectionsDrawBench>(n, true);
  if (b->db == nullptr) {
    state.SkipWithError("the sections module does not load");
    return;
  }
  int points = 0;
  for (auto _ : state) {
    KxDbSampleLine* line = nullptr;
    zcdbOpenObject(line, b->lineId, ZcDb::kForWrite);
    line->projectionSet().updateProjections();
    // Reset in each iteration, so the check after the loop sees the count of the last update alone
    // and not a running sum.
    points = 0;
    for (int i = 0; i < line->projectionSet().count(); ++i) points += line->projectionSet().at(i)->pointCount();
    line->close();
  }
  // Every object crosses the line once.
  if (points != n) state.SkipWithError("an object did not project");
  state.SetComplexityN(n);
}
BENCHMARK(BM_SectionsProjectNetsAndCurves)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
