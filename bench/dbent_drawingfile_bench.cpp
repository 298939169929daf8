// The native drawing file against the DXF file on drawings of 100,000 and
// 1,000,000 lines in model space: saving and loading the native file, and,
// as the reference, reading the DXF text of the same drawing. Counters: the
// objects per second and the bytes of the file; the DXF benchmarks give the
// size of the DXF text, so the sizes and rates compare within one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/entities/Line.h>

namespace {

// A drawing of n lines on four layers at arbitrary coordinates, with its
// native file and DXF text, made once per size.
struct Sample {
  std::unique_ptr<ZcDbDatabase> db;
  std::vector<std::uint8_t> native;
  std::string dxf;
};

Sample& sample(int lines) {
  static std::map<int, Sample> samples;
  Sample& s = samples[lines];
  if (s.db) return s;
  s.db = std::make_unique<ZcDbDatabase>(true, true);
  ZcDbDatabase& db = *s.db;
  std::vector<ZcDbObjectId> layers;
  {
    ZcDbLayerTable* lt = nullptr;
    db.getLayerTable(lt, ZcDb::kForWrite);
    for (const wchar_t* name : {L"Roads", L"Kerbs", L"Drains", L"Fences"}) {
      auto* layer = new ZcDbLayerTableRecord();
      layer->setName(name);
      ZcDbObjectId id;
      lt->add(id, layer);
      layer->close();
      layers.push_back(id);
    }
    lt->close();
  }
  ZcDbBlockTable* bt = nullptr;
  db.getBlockTable(bt, ZcDb::kForRead);
  ZcDbBlockTableRecord* ms = nullptr;
  bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite);
  bt->close();
  // Coordinates of a survey: arbitrary digits, as texts in the DXF file.
  std::uint64_t bits = 0x853C49E6748FEA9Bull;
  auto next = [&bits] {
    bits ^= bits << 13;
    bits ^= bits >> 7;
    bits ^= bits << 17;
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
  };
  for (int i = 0; i < lines; ++i) {
    const double x = 500000.0 + next() * 20000.0, y = 5600000.0 + next() * 20000.0;
    auto* line = new ZcDbLine(ZcGePoint3d(x, y, 0.0), ZcGePoint3d(x + next() * 50.0, y + next() * 50.0, 0.0));
    line->setDatabaseDefaults(&db);
    line->setLayer(layers[static_cast<std::size_t>(i) % layers.size()]);
    ms->appendZcDbEntity(line);
    line->close();
  }
  ms->close();
  kxp::WriteDrawingBytes(db, s.native);
  kxp::WriteDxfText(db, s.dxf);
  return s;
}

void counters(benchmark::State& state, std::size_t bytes) {
  state.counters["objects/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["file MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_NativeSave(benchmark::State& state) {
  Sample& s = sample(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    if (kxp::WriteDrawingBytes(*s.db, bytes) != Zcad::eOk) state.SkipWithError("save failed");
    benchmark::DoNotOptimize(bytes.data());
  }
  counters(state, bytes.size());
}

void BM_NativeLoad(benchmark::State& state) {
  Sample& s = sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto db = std::make_unique<ZcDbDatabase>(false, true);
    if (kxp::ReadDrawingBytes(*db, s.native.data(), s.native.size()) != Zcad::eOk) state.SkipWithError("load failed");
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  counters(state, s.native.size());
}

void BM_DxfRead(benchmark::State& state) {
  Sample& s = sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto db = std::make_unique<ZcDbDatabase>(false, true);
    if (kxp::ReadDxfText(*db, s.dxf) != Zcad::eOk) state.SkipWithError("DXF read failed");
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  counters(state, s.dxf.size());
}

BENCHMARK(BM_NativeSave)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NativeLoad)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxfRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
