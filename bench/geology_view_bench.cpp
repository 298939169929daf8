// Geology section views of a section line through 10, 100 and 1,000
// boreholes with the default band set (borehole and distance bands): the
// drawing of the view with both bands, and a grip lookup on it (the snap
// points of the last segment it drew and the label grips of its labels).
// The drawing grows linearly: the section line keeps its plan between
// look-ups and finds a station through a box tree of its pieces, so the
// stations of the borehole band and of every distance label cost log n
// each, not a plan build and a walk over every piece. The grip lookup
// reads what the draw kept and does not grow.
#include <KxDbGeologyBorehole.h>
#include <KxDbGeologyElement.h>
#include <KxDbGeologyExtendedData.h>
#include <KxDbGeologySampleLine.h>
#include <KxDbGeologySectionView.h>
#include <KxDbGeologySectionViewBandSet.h>
#include <KxDbGeologySectionViewStyle.h>
#include <KxDbGeologySite.h>
#include <KxDbGeologyViewLabel.h>
#include <KxRsGeologySectionViewLabelSet.h>

#include "BenchDrawing.h"

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/GripData.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

// The number of segments of the view's latest draw (the last positive marker).
struct KxDbGeologySectionViewTesting {
  static int segmentCount(const KxDbGeologySectionView& view) { return view.m_starts.length(); }
};

namespace {

struct GeologyViewBenchDrawing {
  ZcDbDatabase* db = nullptr;
  ZcDbObjectId view;

  ZcDbObjectId Append(ZcDbEntity* entity) { return kxbench::AppendToModelSpace(db, entity); }
  ZcDbObjectId Add(ZcDbObject* object) { return kxbench::AddObject(db, object); }

  GeologyViewBenchDrawing(int boreholes, int labels) {
    db = kxbench::OpenBenchDocument(L"KxSubsoilModel20.zrx");
    if (db == nullptr) return;
    const ZcDbObjectId site = Add(new KxDbGeologySite());
    auto* element = new KxDbGeologyElement();
    element->setGeologySiteId(site);
    const ZcDbObjectId elementId = Append(element);
    ZcDbObjectIdArray ids;
    for (int b = 0; b < boreholes; ++b) {
      auto* borehole = new KxDbGeologyBorehole();
      borehole->setGeologySiteId(site);
      borehole->setPosition(ZcGePoint3d(20.0 * b, 0, 100.0 + std::sin(b * 0.3)));
      borehole->elementAppend(elementId, 5.0);
      ids.append(Append(borehole));
    }
    KxDbGeologySite* open = nullptr;
    zcdbOpenObject(open, site, ZcDb::kForWrite);
    open->elementAppend(elementId);
    for (int i = 0; i < ids.length(); ++i) open->boreholeAppend(ids[i]);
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
    auto* v = new KxDbGeologySectionView();
    v->setSampleLineId(lineId);
    v->setStyleId(Add(new KxDbGeologySectionViewStyle()));
    v->setStationElevation(0, 90, 20.0 * boreholes, 110);
    v->bandSet().createDefault();
    view = Append(v);
    KxDbGeologySectionView* w = nullptr;
    zcdbOpenObject(w, view, ZcDb::kForWrite);
    w->updateReferences();
    for (int i = 0; i < labels; ++i) {
      auto* label = new KxDbGeologyViewLabel(ZcDbObjectId::kNull, ZcDbObjectId::kNull,
                                             ZcGePoint2d(20.0 * i, 100), view);
      w->labelSet().append(Append(label));
    }
    w->close();
  }
  ~GeologyViewBenchDrawing() {
    kxp::CloseAllDocuments();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  }
};

// Linear in the boreholes.
void BM_GeologyViewDraw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  GeologyViewBenchDrawing drawing(n, 0);
  KxDbGeologySectionView* view = nullptr;
  if (drawing.db == nullptr || zcdbOpenObject(view, drawing.view, ZcDb::kForRead) != Zcad::eOk) {
    state.SkipWithError("the geology module did not load");
    return;
  }
  for (auto _ : state) {
    kxp::RecordingDraw rec;
    view->worldDraw(&rec);
    benchmark::DoNotOptimize(rec.calls().size());
  }
  view->close();
  state.SetComplexityN(n);
}
BENCHMARK(BM_GeologyViewDraw)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

// After a draw: the end points of the last drawn segment and the grip of
// the last of as many labels as boreholes (constant in the boreholes).
void BM_GeologyViewGripLookup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  GeologyViewBenchDrawing drawing(n, n);
  KxDbGeologySectionView* view = nullptr;
  if (drawing.db == nullptr || zcdbOpenObject(view, drawing.view, ZcDb::kForRead) != Zcad::eOk) {
    state.SkipWithError("the geology module did not load");
    return;
  }
  kxp::RecordingDraw rec;
  view->worldDraw(&rec);
  const int last = KxDbGeologySectionViewTesting::segmentCount(*view);
  const ZcDbFullSubentPath path(drawing.view, ZcDb::kClassSubentType, -n);
  for (auto _ : state) {
    ZcGePoint3dArray points;
    ZcDbIntArray ids;
    view->getOsnapPoints(ZcDb::OsnapMode(1), last, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), points, ids);
    ZcDbGripDataPtrArray grips;
    view->getGripPointsAtSubentPath(path, grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
    view->subentGripStatus(ZcDb::kGripsToBeDeleted, ZcDbFullSubentPath());
    for (ZcDbGripData* grip : grips) delete grip;
    benchmark::DoNotOptimize(points.length());
  }
  view->close();
  state.SetComplexityN(n);
}
BENCHMARK(BM_GeologyViewGripLookup)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
