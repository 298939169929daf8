// The plan of an alignment rebuilt from its PI records, its plan checked
// against the design norms, and its drawing into a recording draw, for 100,
// 1,000 and 10,000 PIs. Measured: the rebuild is linear (0.29, 3.0, 31 ms);
// the check and the drawing, which ask the plan for the station of points
// through its tree of element boxes, are near n log n (check 2.3, 25, 281 ms;
// drawing 8.7, 91, 1,160 ms at 100, 1,000, 10,000 PIs).
#include <KxDbAlignment.h>
#include <KxDbAlignmentErrorStyle.h>
#include <KxDbAlignmentStyle.h>
#include <KxMtAlignment.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Polyline.h>
#include <gi/RecordingDraw.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// The plan calculation as the grip code reaches it.
class BenchAlignment : public KxDbAlignment {
public:
  using KxDbAlignment::calculatePlan;
};

// The module loaded and one drawing holding an object style and an error
// style that checks radii, lengths and the spiral table.
struct Drawing {
  ZcDbObjectId styleId, errorStyleId;
  bool ok = false;
  Drawing() {
    if (!zcrxLoadModule(L"KxAlignmentModel20.zrx", false, false)) return;
    ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
    zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
    zcdbHostApplicationServices()->setWorkingDatabase(doc->database());
    auto* style = new KxDbAlignmentStyle();
    style->display2dPI()->setVisible(1);
    if (doc->database()->addZcDbObject(styleId, style) != Zcad::eOk) return;
    style->close();
    auto* errors = new KxDbAlignmentErrorStyle();
    errors->setCurveCheckMinRadius(1);
    errors->setCurveCheckMinLength(1);
    errors->setCurveCheckMaxDeltaSameDegree(1);
    errors->setSpiralUseSpiralLengthArray(1);
    errors->setSpiralCheckSamplingStep(1);
    if (doc->database()->addZcDbObject(errorStyleId, errors) != Zcad::eOk) return;
    errors->close();
    ok = true;
  }
};

Drawing& TheDrawing() {
  static Drawing drawing;
  return drawing;
}

// A zigzag of PIs 200 m apart turning 0.3 rad left and right in turn, every
// other one rounded with clothoid, curve (R 400) and clothoid, the others
// with a curve of R 600.
std::unique_ptr<BenchAlignment> MakeAlignment(int pis) {
  ZcDbPolyline polyline;
  ZcGePoint2d p(0, 0);
  double direction = 0.0;
  polyline.addVertexAt(0, p);
  KxMtAlignment mt;
  for (int k = 1; k <= pis + 1; ++k) {
    p = p + ZcGeVector2d(std::cos(direction), std::sin(direction)) * 200.0;
    polyline.addVertexAt(static_cast<unsigned>(k), p);
    direction += k % 2 == 1 ? 0.3 : -0.3;
    if (k > pis) break;
    KxMtAlignment::VertexSmooth vs;
    vs.vertex = k;
    vs.curveRadius = k % 2 == 1 ? 400.0 : 600.0;
    if (k % 2 == 1) {
      vs.inSpiralLength = vs.outSpiralLength = 40.0;
      vs.useCurve = 1;
    }
    mt.getVertexes().append(vs);
  }
  auto a = std::make_unique<BenchAlignment>();
  if (!mt.setPolyline(&polyline)) return a;
  mt.savePlan(a->plan());
  a->setStyleId(TheDrawing().styleId);
  a->setErrorStyleId(TheDrawing().errorStyleId);
  a->setCheckError(1);
  return a;
}

void BM_CalculatePlan(benchmark::State& state) {
  if (!TheDrawing().ok) return state.SkipWithError("the module cannot be loaded");
  const auto a = MakeAlignment(static_cast<int>(state.range(0)));
  ZcArray<KxRsAlignmentPlan::PIInfo> records;
  a->plan().getTangentIntersectionPoints(records, 0, 1, 1);
  for (auto _ : state) {
    ZcArray<KxRsAlignmentPlan::PIInfo> pis = records;
    if (!a->calculatePlan(pis)) return state.SkipWithError("the plan was not rebuilt");
  }
  state.SetComplexityN(state.range(0));
}

void BM_ValidatePlan(benchmark::State& state) {
  if (!TheDrawing().ok) return state.SkipWithError("the module cannot be loaded");
  const auto a = MakeAlignment(static_cast<int>(state.range(0)));
  KxDbAlignmentErrorStyle* style = nullptr;
  if (zcdbOpenObject(style, TheDrawing().errorStyleId, ZcDb::kForRead) != Zcad::eOk)
    return state.SkipWithError("no error style");
  ZcArray<int> kinds;
  ZcArray<double> stations;
  ZcArray<CString> texts;
  for (auto _ : state) benchmark::DoNotOptimize(style->validatePlan(a.get(), kinds, stations, texts, 1));
  style->close();
  state.counters["violations"] = kinds.length();
  state.SetComplexityN(state.range(0));
}

void BM_WorldDraw(benchmark::State& state) {
  if (!TheDrawing().ok) return state.SkipWithError("the module cannot be loaded");
  const auto a = MakeAlignment(static_cast<int>(state.range(0)));
  kxp::RecordingDraw rec;
  // One drawing first, so that the record's storage is in place and the
  // timing is the drawing's rather than the growth of the record.
  a->worldDraw(&rec);
  for (auto _ : state) {
    rec.clear();
    benchmark::DoNotOptimize(a->worldDraw(&rec));
  }
  state.counters["calls"] = static_cast<double>(rec.calls().size());
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_CalculatePlan)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ValidatePlan)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_WorldDraw)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
