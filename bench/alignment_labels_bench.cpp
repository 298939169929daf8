// The alignment's label set drawing its generators into a recording draw:
// major stations every 100 m, minor stations every 20 m and the PIs of an
// alignment of 1, 10 and 100 km whose plan has a PI about every 500 m
// (tangents of 400 m and curves of radius 1000 m turning 0.1 rad left and
// right in turn). The work is linear in the labels drawn (measured 1.8, 13,
// 136 ms for 71, 539, 5,219 labels).
#include <KxDbAlignment.h>
#include <KxDbAlignmentLabelSet.h>

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <gi/RecordingDraw.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

ZcDbDatabase* BenchDrawing() {
  static ZcDbDatabase* db = [] {
    if (!zcrxLoadModule(L"KxAlignmentModel20.zrx", false, false)) return static_cast<ZcDbDatabase*>(nullptr);
    auto* d = new ZcDbDatabase(true);
    zcdbHostApplicationServices()->setWorkingDatabase(d);
    return d;
  }();
  return db;
}

// A tick and one text with a value field at location `code`.
ZcDbObjectId BenchStyle(ZcDbDatabase* db, unsigned long code, KxSt::ValueType type, const wchar_t* name) {
  auto* style = new KxDbLabelStyle();
  auto* tick = new KxRsLabelEntityLine();
  tick->setName(CString(L"Штрих"));
  tick->startPointAnchorPoint().setValue(static_cast<int>(code));
  tick->length().setValue(4.0);
  style->layout().append(tick);
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(L"Текст"));
  text->anchorPoint().setValue(static_cast<int>(code));
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
  text->contents().setValue(value->formatString());
  text->height().setValue(3.0);
  style->layout().append(text);
  ZcDbObjectId id;
  db->addZcDbObject(id, style);
  style->close();
  return id;
}

void BenchPlan(KxRsAlignmentPlan& plan, double kilometres) {
  plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(400, 0)));
  for (int i = 0; plan.length() < kilometres * 1000.0; ++i) {
    const ZcGePoint2d s = plan.endPoint();
    const double d = plan.endDirection();
    const double sense = i % 2 == 0 ? 1.0 : -1.0;
    const ZcGePoint2d c = s + ZcGeVector2d(-std::sin(d), std::cos(d)) * (sense * 1000.0);
    ZcGePoint2d e = s;
    e.rotateBy(sense * 0.1, c);
    plan.append(new KxRsPlanEntityCurve(s, c, e, sense < 0 ? 1 : 0));
    const ZcGePoint2d t = plan.endPoint();
    const double out = plan.endDirection();
    plan.append(new KxRsPlanEntityTangent(t, t + ZcGeVector2d(std::cos(out), std::sin(out)) * 400.0));
  }
}

void BM_LabelSetDrawAll(benchmark::State& state) {
  ZcDbDatabase* db = BenchDrawing();
  if (db == nullptr) {
    state.SkipWithError("the alignments module does not load");
    return;
  }
  static const ZcDbObjectId station = BenchStyle(db, 10, KxSt::kValueStation, L"Значение пикета");
  static const ZcDbObjectId pi = BenchStyle(db, 20, KxSt::kValueInteger, L"ВУ - Номер");
  KxDbAlignment alignment;
  BenchPlan(alignment.plan(), static_cast<double>(state.range(0)));
  KxDbAlignmentLabelSet& set = alignment.labelSet();
  KxRsAlignmentGenerator* majors = set.append(KxRsAlignmentGenerator::kMajorStations, station);
  auto* minors = new KxRsAlignmentGenerator(nullptr);
  minors->setGeneratorType(KxRsAlignmentGenerator::kMinorStations);
  minors->setStyleId(station);
  minors->setStep(20.0);
  majors->minorAppend(minors);
  set.append(KxRsAlignmentGenerator::kPIs, pi);
  // One draw first, so that the recorder's own growth is not measured.
  kxp::RecordingDraw rec;
  set.drawAll(&rec, &alignment);
  std::int64_t labels = 0;
  for (auto _ : state) {
    rec.clear();
    set.drawAll(&rec, &alignment);
    labels = rec.count(kxp::GiCall::Polyline);
    benchmark::DoNotOptimize(labels);
  }
  state.counters["labels"] = static_cast<double>(labels);
  state.SetItemsProcessed(state.iterations() * labels);
}
BENCHMARK(BM_LabelSetDrawAll)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
