// Geological sections through 5, 50, 200 and 500 boreholes of four layered
// elements on a section line: the analysis, the polygon rebuild, the
// drawing into a view, and one step of a contact drag on the largest. The
// section line runs through the boreholes, so the analysis asks the station
// of n boreholes on a line of about n pieces: each is found through a box
// tree of the line's pieces (log n per borehole, not n). The rest of the
// analysis is linear: each change of a record asks the undo record once (a
// hashed look-up), the old points leave each border in one pass over it,
// and each point finds its column of the fit to the ground line by a binary
// search.
#include "BenchDrawing.h"

#include <KxDbGeologyBorehole.h>
#include <KxDbGeologyElement.h>
#include <KxDbGeologyExtendedData.h>
#include <KxDbGeologySampleLine.h>
#include <KxDbGeologySection.h>
#include <KxDbGeologySectionStyle.h>
#include <KxDbGeologySite.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxDbBaseView.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/UndoController.h>
#include <gi/RecordingDraw.h>
#include <rx/AppMessages.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

// The per-view grip steps of a section, measured without the host's grip
// machinery around them.
struct KxDbGeologySectionTesting {
  static void gripsInView(const KxDbGeologySection& s, KxDbBaseView* view, const KxDbGeologySectionStyle* style,
                          ZcArray<KxDbGeologySection::GripAppData>& grips, ZcArray<ZcGePoint3d>& points) {
    s.gripsInView(view, 0, style, grips, points);
  }
  static void moveGripInView(KxDbGeologySection& s, const KxDbGeologySection::GripAppData& grip, KxDbBaseView* view,
                             const ZcGeVector3d& offset) {
    s.moveGripInView(grip, view, offset);
  }
};

namespace {

// Station and elevation to the drawing at a vertical scale of 10.
class GeologySectionBenchView : public KxDbBaseView {
public:
  KxSt::ViewType type() override { return KxSt::ViewType(); }
  ZcDbObjectId planEntityId() override { return ZcDbObjectId::kNull; }
  double scaleHorizontal() const override { return 1.0; }
  double scaleVertical() const override { return 10.0; }
  double scaleGround() const override { return 10.0; }
  ZcGePoint3d position() override { return ZcGePoint3d::kOrigin; }
  int useFaults() const override { return 0; }
  int getFaultViews(ZcArray<void*>&) const override { return 0; }
  int showTooltip() const override { return 0; }
  ZcGePoint3d transToAcad(double s, double e, int) override { return ZcGePoint3d(s, 10 * (e - 80), 0); }
  ZcGePoint3d transToAcad(const ZcGePoint2d& p, int) override { return transToAcad(p.x, p.y, 0); }
  ZcGePoint2d transToView(const ZcGePoint3d& p) override { return ZcGePoint2d(p.x, p.y / 10 + 80); }
  ZcGeBoundBlock2d bound() override { return ZcGeBoundBlock2d(ZcGePoint2d(-100, 60), ZcGePoint2d(5000, 120)); }
  ZcGeBoundBlock2d acadBound() override { return ZcGeBoundBlock2d(ZcGePoint2d(-100, -200), ZcGePoint2d(5000, 400)); }
  ZcGeBoundBlock2d acadBoundFull() override { return acadBound(); }
  ZcGeLineSeg2d acadLeftAxe() override { return ZcGeLineSeg2d(ZcGePoint2d(-100, -200), ZcGePoint2d(-100, 400)); }
  ZcGeLineSeg2d acadRightAxe() override { return ZcGeLineSeg2d(ZcGePoint2d(5000, -200), ZcGePoint2d(5000, 400)); }
  ZcGeLineSeg2d acadTopAxe() override { return ZcGeLineSeg2d(ZcGePoint2d(-100, 400), ZcGePoint2d(5000, 400)); }
  ZcGeLineSeg2d acadBottomAxe() override { return ZcGeLineSeg2d(ZcGePoint2d(-100, -200), ZcGePoint2d(5000, -200)); }
  ZcGeLineSeg2d acadDiagonal() override { return ZcGeLineSeg2d(ZcGePoint2d(-100, -200), ZcGePoint2d(5000, 400)); }
  ZcGePoint2d acadLocationPoint(KxSt::AnchorLocationType) override { return ZcGePoint2d::kOrigin; }
  int showGeology() const override { return 1; }
  int overloadStyle() const override { return 0; }
  ZcDbObjectId sectionStyleId() override { return ZcDbObjectId::kNull; }
  ZcGePoint3d transToAcadForGeology(double s, double e) override { return transToAcad(s, e, 0); }
  ZcGePoint3d transToAcadForGeology(const ZcGePoint2d& p) override { return transToAcad(p, 0); }
  ZcGePoint2d transToViewForGeology(const ZcGePoint3d& p) override { return transToView(p); }
};

struct GeologySectionBenchDrawing {
  ZcDbDatabase* db = nullptr;
  ZcDbObjectId section;

  ZcDbObjectId Append(ZcDbEntity* entity) { return kxbench::AppendToModelSpace(db, entity); }
  ZcDbObjectId Add(ZcDbObject* object) { return kxbench::AddObject(db, object); }

  explicit GeologySectionBenchDrawing(int boreholes) {
    db = kxbench::OpenBenchDocument(L"KxSubsoilModel20.zrx");
    if (db == nullptr) return;
    const ZcDbObjectId site = Add(new KxDbGeologySite());
    // Four elements in layers that thicken and thin along the line.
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
      borehole->setPosition(ZcGePoint3d(20.0 * b, 0, 100.0 + std::sin(b * 0.3)));
      for (int i = 0; i < 4; ++i) borehole->elementAppend(elements[i], 1.0 + 0.5 * ((b + i) % 3));
      ids.append(Append(borehole));
    }
    KxDbGeologySite* open = nullptr;
    zcdbOpenObject(open, site, ZcDb::kForWrite);
    for (int e = 0; e < 4; ++e) open->elementAppend(elements[e]);
    for (int i = 0; i < ids.length(); ++i) open->boreholeAppend(ids[i]);
    open->analysis();
    open->close();
    auto* line = new KxDbGeologySampleLine();
    line->setStyleId(Add(new KxDbGeologySampleLineStyle()));
    const ZcDbObjectId lineId = Append(line);
    auto* data = new KxDbGeologyExtendedData(site, lineId);
    data->boreholeAppend(ids);
    const ZcDbObjectId dataId = Append(data);
    KxDbGeologyExtendedData* d = nullptr;
    zcdbOpenObject(d, dataId, ZcDb::kForWrite);
    d->updateReferences();
    d->close();
    KxDbGeologySampleLine* l = nullptr;
    zcdbOpenObject(l, lineId, ZcDb::kForWrite);
    l->setGeologySiteId(site);
    l->updateLine();
    l->close();
    auto* style = new KxDbGeologySectionStyle();
    style->setShowGripBoreholeElement(1);
    const ZcDbObjectId styleId = Add(style);
    section = Append(new KxDbGeologySection());
    KxDbGeologySection* s = nullptr;
    zcdbOpenObject(s, section, ZcDb::kForWrite);
    s->setStyleId(styleId);
    s->setGeologyExtendedDataId(dataId);
    s->analysis(1);
    s->createPolygon();
    s->close();
  }
  ~GeologySectionBenchDrawing() {
    kxp::CloseAllDocuments();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  }
};

template <class Step>
void GeologySectionBenchRun(benchmark::State& state, ZcDb::OpenMode mode, Step step) {
  const int n = static_cast<int>(state.range(0));
  GeologySectionBenchDrawing drawing(n);
  if (drawing.db == nullptr) {
    state.SkipWithError("the geology module did not load");
    return;
  }
  KxDbGeologySection* s = nullptr;
  zcdbOpenObject(s, drawing.section, mode);
  for (auto _ : state) step(s);
  s->close();
  state.SetComplexityN(n);
}

void BM_GeologySectionAnalysis(benchmark::State& state) {
  GeologySectionBenchRun(state, ZcDb::kForWrite, [](KxDbGeologySection* s) { benchmark::DoNotOptimize(s->analysis(1)); });
}
BENCHMARK(BM_GeologySectionAnalysis)->Arg(5)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond)->Complexity();

void BM_GeologySectionPolygon(benchmark::State& state) {
  GeologySectionBenchRun(state, ZcDb::kForWrite, [](KxDbGeologySection* s) { benchmark::DoNotOptimize(s->createPolygon()); });
}
BENCHMARK(BM_GeologySectionPolygon)->Arg(5)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond)->Complexity();

void BM_GeologySectionDraw(benchmark::State& state) {
  GeologySectionBenchRun(state, ZcDb::kForRead, [](KxDbGeologySection* s) {
    KxDbGeologySectionStyle* style = s->style();
    GeologySectionBenchView view;
    kxp::RecordingDraw rec;
    s->drawObject(&rec, style, &view);
    style->close();
    benchmark::DoNotOptimize(rec.calls().size());
  });
}
BENCHMARK(BM_GeologySectionDraw)->Arg(5)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond)->Complexity();

// One step of a contact drag: the grips of the view are made and the first
// interval boundary is dragged down by half a metre (the thicknesses are
// recorded and the aquifer borders rebuilt).
void BM_GeologySectionGripDrag(benchmark::State& state) {
  GeologySectionBenchRun(state, ZcDb::kForWrite, [](KxDbGeologySection* s) {
    KxDbGeologySectionStyle* style = s->style();
    GeologySectionBenchView view;
    ZcArray<KxDbGeologySection::GripAppData> grips;
    ZcArray<ZcGePoint3d> points;
    KxDbGeologySectionTesting::gripsInView(*s, &view, style, grips, points);
    style->close();
    if (!grips.isEmpty()) KxDbGeologySectionTesting::moveGripInView(*s, grips[0], &view, ZcGeVector3d(0, -5, 0));
    s->setBoreholeElementDraging(0);
    benchmark::DoNotOptimize(grips.length());
  });
}
BENCHMARK(BM_GeologySectionGripDrag)->Arg(200)->Unit(benchmark::kMillisecond);

// One command on the section through n boreholes, with undo recorded: an
// undo group around one open for write in which the point in the middle of
// the main list is raised and lowered again (what a node edit does). The
// edit costs what the point costs, not what the section costs (the
// reference files the whole section at every open, as an edit of the
// section as a whole, an analysis, does).
void GeologySectionBenchPointEdits(benchmark::State& state, bool whole) {
  const int n = static_cast<int>(state.range(0));
  GeologySectionBenchDrawing drawing(n);
  if (drawing.db == nullptr) {
    state.SkipWithError("the geology module did not load");
    return;
  }
  kxp::UndoController& undo = drawing.db->undoController();
  double lift = 0.25;
  for (auto _ : state) {
    undo.startUndoGroup();
    KxDbGeologySection* s = nullptr;
    if (zcdbOpenObject(s, drawing.section, ZcDb::kForWrite) == Zcad::eOk) {
      if (whole) s->assertWriteEnabled();
      KxRsGeologySectionPoint* point =
          s->pointAt(s->pointCount(KxGo::kSectionDrawModeMain) / 2, KxGo::kSectionDrawModeMain);
      point->setElevation(point->elevation() + lift);
      s->close();
    }
    undo.endUndoGroup();
    // Emptied now and then, as a save would.
    if (undo.numGroups() >= 256) undo.clear();
    lift = -lift;
  }
  undo.clear();
  state.SetComplexityN(n);
}

void BM_GeologySectionPointEditByCommand(benchmark::State& state) { GeologySectionBenchPointEdits(state, false); }
BENCHMARK(BM_GeologySectionPointEditByCommand)->Arg(25)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_GeologySectionPointEditWholeUndo(benchmark::State& state) { GeologySectionBenchPointEdits(state, true); }
BENCHMARK(BM_GeologySectionPointEditWholeUndo)->Arg(25)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
