// Curve queries and the plan drawing of a net of n vertices with a well
// every tenth vertex. The net keeps its working polyline (with the working
// index of every vertex centre and a box tree over its plan segments) until
// it changes: a point at a parameter costs the same at every size, and a
// parameter or the closest point at a point grows no faster than log n.
// The plan drawing is linear in n; 1,000 conversions over one working
// polyline built per run stay linear in total.
// Crossing labels: n labels on a straight net, one at each of its n
// crossings with a zigzag net, placed again after the net changed (what the
// reactor does): linear in total (n log n at most), not the intersection of
// the whole nets per label.
// Edits as commands make them, on a net in the model space of the drawing
// with undo recorded: one undo group and one open for write per edit. A net
// built vertex by vertex, and one vertex of a net of n moved, raised and
// given another pipe: each edit costs what the vertex costs, not what the
// net costs, so the build is linear in n and the edit the same at every
// size (the reference files the whole net at every open, as an edit that
// changes the net as a whole does: its edit grows with n, its build about
// as n squared).
#include <KxDbNet.h>
#include <KxDbNetworkLabel.h>
#include <KxDbSegmentInfo.h>
#include <KxDbVertex.h>
#include <KxDbVertexKinds.h>

#include "BenchDrawing.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/UndoController.h>
#include <gi/RecordingDraw.h>
#include <primitives/KxDb3dPolyline.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The module loaded (its classes registered, as the host does), a current
// document's drawing to work in and the vertex kinds, once for the program.
// Without the module a net is no curve to the crossing search, and the
// crossing labels found no crossing.
struct NetBenchWorld {
  ZcDbDatabase* db = nullptr;
  NetBenchWorld() {
    db = kxbench::OpenBenchDocument(L"KxUtilityModel20.zrx");
    kxnt::registerVertexKinds();
  }
};

void NetBenchSetUp() { static NetBenchWorld world; }

std::unique_ptr<KxDbNet> NetBenchNet(int n) {
  NetBenchSetUp();
  auto net = std::make_unique<KxDbNet>();
  for (int i = 0; i < n; ++i)
    net->addVertexAt(i, ZcGePoint2d(10.0 * i, (i % 7) * 3.0), KxDbVertex::kVertex, KxDbNet::newVertexId());
  for (int i = 0; i < n; ++i) net->setZInVertex(i, 100.0 - 0.01 * i);
  for (int i = 0; i < net->numSegments(); ++i) net->segmentInfo(i)->setTypePipe(CString(L"ПЭ 110"));
  for (int i = 0; i < n; i += 10) net->changeTypeVertex(i, KxDbVertex::kShaft);
  net->setTypeNet(L"В1");
  for (int i = 5; i + 1 < n; i += 50) net->addInscription(ZcGePoint3d(10.0 * i + 5.0, 0.0, 0.0));
  return net;
}

// A point at a parameter: the same at every size.
void BM_PointAtParam(benchmark::State& state) {
  const auto net = NetBenchNet(static_cast<int>(state.range(0)));
  const double param = state.range(0) / 2 + 0.37;
  for (auto _ : state) {
    ZcGePoint3d p;
    benchmark::DoNotOptimize(net->getPointAtParam(param, p));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PointAtParam)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// The parameter at a point on the net: log n at most.
void BM_ParamAtPoint(benchmark::State& state) {
  const auto net = NetBenchNet(static_cast<int>(state.range(0)));
  ZcGePoint3d at;
  net->getPointAtParam(state.range(0) / 2 + 0.37, at);
  for (auto _ : state) {
    double param = 0.0;
    benchmark::DoNotOptimize(net->getParamAtPoint(at, param));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParamAtPoint)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// The closest point to a point off the net: log n at most.
void BM_ClosestPoint(benchmark::State& state) {
  const auto net = NetBenchNet(static_cast<int>(state.range(0)));
  const ZcGePoint3d given(5.0 * state.range(0), 40.0, 0.0);
  for (auto _ : state) {
    ZcGePoint3d on;
    benchmark::DoNotOptimize(net->getClosestPointTo(given, on));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ClosestPoint)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// 1,000 conversions both ways over one working polyline built once per
// run: linear in n in total (the build, and the conversions that take a
// built polyline walk its vertex flags).
void BM_ThousandConversions(benchmark::State& state) {
  const auto net = NetBenchNet(static_cast<int>(state.range(0)));
  const double last = static_cast<double>(state.range(0) - 1);
  for (auto _ : state) {
    KxDb3dPolyline poly(1.0, 0.0);
    ZcArray<int> flags, pipes;
    net->get3dPolyline(poly, &flags, &pipes);
    double sum = 0.0;
    for (int i = 0; i < 1000; ++i) {
      const double local = net->convertParamToLocal(last * i / 1000.0, poly, flags, pipes);
      sum += net->convertParamToGlobal(local, poly, flags, pipes);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ThousandConversions)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// The whole plan drawing: linear in n.
void BM_PlanDrawing(benchmark::State& state) {
  const auto net = NetBenchNet(static_cast<int>(state.range(0)));
  kxp::RecordingDraw draw;
  for (auto _ : state) {
    draw.clear();
    net->worldDraw(&draw);
    benchmark::DoNotOptimize(draw.calls().size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlanDrawing)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// A net through the points, appended to the model space of the drawing.
ZcDbObjectId NetBenchAppend(const std::vector<ZcGePoint2d>& points, double z) {
  NetBenchSetUp();
  auto* net = new KxDbNet();
  for (int i = 0; i < static_cast<int>(points.size()); ++i)
    net->addVertexAt(i, points[static_cast<std::size_t>(i)], KxDbVertex::kVertex, KxDbNet::newVertexId());
  for (int i = 0; i < net->numVerts(); ++i) net->setZInVertex(i, z);
  for (int i = 0; i < net->numSegments(); ++i) net->segmentInfo(i)->setTypePipe(CString(L"ПЭ 110"));
  net->setIsPipe(1);
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbBlockTable* bt = nullptr;
  db->getBlockTable(bt, ZcDb::kForRead);
  ZcDbBlockTableRecord* ms = nullptr;
  bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite);
  bt->close();
  ZcDbObjectId id;
  ms->appendZcDbEntity(id, net);
  net->close();
  ms->close();
  return id;
}

void BM_CrossingLabels(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<ZcGePoint2d> straight, zigzag;
  for (int i = 0; i <= n; ++i) {
    straight.emplace_back(10.0 * i, 0.0);
    zigzag.emplace_back(10.0 * i + 2.5, i % 2 == 0 ? -5.0 : 5.0);
  }
  const ZcDbObjectId a = NetBenchAppend(straight, 100.0), b = NetBenchAppend(zigzag, 101.2);
  int found = 0;
  {
    KxDbNet *na = nullptr, *nb = nullptr;
    zcdbOpenObject(na, a, ZcDb::kForRead);
    zcdbOpenObject(nb, b, ZcDb::kForRead);
    ZcGePoint3dArray crossings;
    if (na != nullptr && nb != nullptr) na->intersectWith(nb, ZcDb::kOnBothOperands, crossings);
    double pa = -1.0;
    ZcGePoint3d first = crossings.isEmpty() ? ZcGePoint3d() : crossings[0];
    if (na != nullptr) na->getParamAtPoint(ZcGePoint3d(first.x, first.y, 0.0), pa);
    if (na) na->close();
    if (nb) nb->close();
    if (crossings.length() != n) {
      state.SkipWithError(("crossings " + std::to_string(crossings.length()) + " param " + std::to_string(pa)).c_str());
      return;
    }
  }
  for (auto _ : state) {
    KxDbNet* na = nullptr;
    if (zcdbOpenObject(na, a, ZcDb::kForWrite) != Zcad::eOk) break;
    na->assertWriteEnabled();  // the net changed
    na->downgradeOpen();
    KxDbNet* nb = nullptr;
    if (zcdbOpenObject(nb, b, ZcDb::kForRead) != Zcad::eOk) break;
    found = 0;
    for (int i = 0; i < n; ++i) {
      ZcGePoint2d p;
      double pa = 0.0, pb = 0.0;
      found += KxDbNetworkLabel::findIntesectionPoint(na, nb, i + 0.75, 0.0, p, pa, pb);
    }
    nb->close();
    na->close();
  }
  if (found != n) state.SkipWithError(("labels without a crossing: " + std::to_string(n - found)).c_str());
  state.SetComplexityN(n);
}
BENCHMARK(BM_CrossingLabels)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);

// One command: an undo group around one open for write of the net. The
// undo list is emptied now and then, as a drawing's save would, so that the
// groups of a long run do not pile up.
template <class Edit>
void NetBenchCommand(ZcDbDatabase* db, ZcDbObjectId id, Edit edit) {
  kxp::UndoController& undo = db->undoController();
  undo.startUndoGroup();
  KxDbNet* net = nullptr;
  if (zcdbOpenObject(net, id, ZcDb::kForWrite) == Zcad::eOk) {
    edit(net);
    net->close();
  }
  undo.endUndoGroup();
  if (undo.numGroups() >= 256) undo.clear();
}

// A net of two vertices in model space, given n - 2 more one command each:
// the vertex appended at the end with its elevation and its pipe, every
// tenth a well; `whole` files the whole net first (the reference).
void NetBenchBuild(benchmark::State& state, bool whole) {
  const int n = static_cast<int>(state.range(0));
  NetBenchSetUp();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  for (auto _ : state) {
    state.PauseTiming();
    const ZcDbObjectId id = NetBenchAppend({ZcGePoint2d(0.0, 0.0), ZcGePoint2d(10.0, 0.0)}, 100.0);
    state.ResumeTiming();
    for (int i = 2; i < n; ++i)
      NetBenchCommand(db, id, [i, whole](KxDbNet* net) {
        if (whole) net->assertWriteEnabled();
        net->addVertexAt(i, ZcGePoint2d(10.0 * i, (i % 7) * 3.0), KxDbVertex::kVertex, KxDbNet::newVertexId());
        net->setZInVertex(i, 100.0 - 0.01 * i);
        net->segmentInfo(i - 1)->setTypePipe(CString(L"ПЭ 110"));
        if (i % 10 == 0) net->changeTypeVertex(i, KxDbVertex::kShaft);
      });
    state.PauseTiming();
    db->undoController().clear();
    KxDbNet* net = nullptr;
    if (zcdbOpenObject(net, id, ZcDb::kForWrite) == Zcad::eOk) {
      if (net->numVerts() != n) state.SkipWithError("the net did not take every vertex");
      net->erase();
      net->close();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (n - 2));
  state.SetComplexityN(n);
}

void BM_NetBuildByCommands(benchmark::State& state) { NetBenchBuild(state, false); }
BENCHMARK(BM_NetBuildByCommands)->Arg(100)->Arg(1000)->Arg(8000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_NetBuildWholeUndo(benchmark::State& state) { NetBenchBuild(state, true); }
// (At 8,000 vertices the reference takes minutes a run: 10 to 2,000 show its
// growth, about as n squared.)
BENCHMARK(BM_NetBuildWholeUndo)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One command on a net of n vertices in model space: the middle vertex
// moved, its elevation set and the pipe after it renamed; `whole` files the
// whole net first (the reference).
void NetBenchVertexEdits(benchmark::State& state, bool whole) {
  const int n = static_cast<int>(state.range(0));
  NetBenchSetUp();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  std::vector<ZcGePoint2d> points;
  for (int i = 0; i < n; ++i) points.emplace_back(10.0 * i, (i % 7) * 3.0);
  const ZcDbObjectId id = NetBenchAppend(points, 100.0);
  const int mid = n / 2;
  double sign = 1.0;
  for (auto _ : state) {
    NetBenchCommand(db, id, [&](KxDbNet* net) {
      if (whole) net->assertWriteEnabled();
      net->setPointAt(mid, ZcGePoint2d(10.0 * mid, sign));
      net->setZInVertex(mid, 100.0 + sign);
      net->segmentInfo(mid)->setTypePipe(sign > 0 ? CString(L"ПЭ 110") : CString(L"ПЭ 160"));
    });
    sign = -sign;
  }
  db->undoController().clear();
  KxDbNet* net = nullptr;
  if (zcdbOpenObject(net, id, ZcDb::kForWrite) == Zcad::eOk) {
    net->erase();
    net->close();
  }
  state.SetComplexityN(n);
}

void BM_NetVertexEditByCommand(benchmark::State& state) { NetBenchVertexEdits(state, false); }
BENCHMARK(BM_NetVertexEditByCommand)->Arg(100)->Arg(1000)->Arg(8000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_NetVertexEditWholeUndo(benchmark::State& state) { NetBenchVertexEdits(state, true); }
BENCHMARK(BM_NetVertexEditWholeUndo)->Arg(100)->Arg(1000)->Arg(8000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
